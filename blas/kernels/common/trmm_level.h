// The blocked real TRMM levels (first and second) over the walker: decoding of the options and
// the multiply walk of one case of an eight-row table, the caller's alpha going to every leaf and
// to every GEMM update (beta one), so that it reaches each term once.
#pragma once
#include "blas/kernels/common/trmm_kernels.h"
#include "blas/kernels/common/trsm_level.h"

QOR_CLASS_BEGIN

// A blocking level below the x-level: returns for n = 0, walks the case of `table` otherwise.
template <class T>
void trmm_level(const walk_case<T> *table, const char *side, const char *uplo, const char *transa, const char *diag,
                qor_int m, qor_int n, const T *alpha, const T *a, qor_int lda, T *b, qor_int ldb) {
  const bool left = trsm_lsame(side, "L"), upper = trsm_lsame(uplo, "U");
  if (n == 0) return;
  walk_args<T> w;
  w.side = side, w.uplo = uplo, w.transa = transa, w.diag = diag;
  w.left = left, w.upper = upper, w.trans = !trsm_lsame(transa, "N");
  w.m = m, w.n = n;
  w.alpha = alpha, w.gemm_alpha = alpha;
  w.gemm_trans = "T";
  w.a = a, w.lda = lda, w.b = b, w.ldb = ldb;
  walk(WALK_MULTIPLY, table[walk_case_index(left, upper, w.trans)], w);
}

QOR_CLASS_END
