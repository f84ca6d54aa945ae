// The blocked TRSM levels (x-level, first and second level) over the walker: decoding of the
// options and the walk of one case of an eight-row table, with alpha one for the leaves and
// minus one for the GEMM updates. B must already carry alpha.
#pragma once
#include "blas/kernels/common/trsm_kernels.h"
#include "blas/kernels/common/trsm_walker.h"
#include "service/helpers.h"

QOR_CLASS_BEGIN

template <class T>
using trsm_std_fn = void(const char *, const char *, const char *, const char *, const qor_int *, const qor_int *,
                         const T *, const T *, const qor_int *, T *, const qor_int *, int, int, int, int);

// Leaf adapter of a routine with the standard list: the caller's four strings, the block's sizes
// and the walk's alpha (one). Local to each source (its mangled name would carry the routine's
// C name, which differs in length from class to class).
namespace {
template <class T, trsm_std_fn<T> *F>
void trsm_leaf_std(const walk_args<T> &w, qor_int rows, qor_int cols, const T *a, T *b) {
  F(w.side, w.uplo, w.transa, w.diag, &rows, &cols, w.alpha, a, &w.lda, b, &w.ldb, 1, 1, 1, 1);
}
}  // namespace

inline bool trsm_lsame(const char *s, const char *letter) { return qor_serv_lsame(s, letter, 1, 1) == 1; }

// Fills the walk of a solve with B already scaled. The GEMM letter of a transposed operand of A
// is "T" for real data and the caller's transa for complex data ('C' conjugates there).
template <class T>
walk_args<T> trsm_walk_args(const char *side, const char *uplo, const char *transa, const char *diag, bool left,
                            bool upper, qor_int m, qor_int n, const T *a, qor_int lda, T *b, qor_int ldb) {
  walk_args<T> w;
  w.side = side, w.uplo = uplo, w.transa = transa, w.diag = diag;
  w.left = left, w.upper = upper, w.trans = !trsm_lsame(transa, "N");
  w.m = m, w.n = n;
  w.alpha = &walk_const<T>::one, w.gemm_alpha = &walk_const<T>::minus_one;
  w.gemm_trans = is_complex_v<T> ? transa : "T";
  w.a = a, w.lda = lda, w.b = b, w.ldb = ldb;
  return w;
}

// A blocking level below the x-level: returns for n = 0, walks the case of `table` otherwise.
// alpha is not read.
template <class T>
void trsm_level(const walk_case<T> *table, const char *side, const char *uplo, const char *transa, const char *diag,
                qor_int m, qor_int n, const T *a, qor_int lda, T *b, qor_int ldb) {
  const bool left = trsm_lsame(side, "L"), upper = trsm_lsame(uplo, "U");
  if (n == 0) return;
  walk_args<T> w = trsm_walk_args(side, uplo, transa, diag, left, upper, m, n, a, lda, b, ldb);
  walk(WALK_SOLVE, table[walk_case_index(left, upper, w.trans)], w);
}

QOR_CLASS_END
