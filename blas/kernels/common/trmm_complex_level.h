// The blocking levels of the complex TRMM over the walker: option decoding by direct letter
// comparison, the leaf adapter of the diagonal-block kernels, and the multiply walk of one case
// of a twelve-row table with the caller's alpha for leaves and GEMM updates.
#pragma once
#include "blas/kernels/common/trmm_complex.h"
#include "blas/kernels/common/trsm_level.h"

QOR_CLASS_BEGIN

inline bool trmm_letter(const char *s, char upper) { return *s == upper || *s == upper - 'A' + 'a'; }

// The decoded options of a complex TRMM call: transa 'N' is no transpose, 'C' the conjugate
// transpose, any other letter the transpose.
struct trmm_options {
  bool left, upper, trans, conj;
};
inline trmm_options trmm_decode(const char *side, const char *uplo, const char *transa) {
  trmm_options o;
  o.left = trmm_letter(side, 'L');
  o.upper = trmm_letter(uplo, 'U');
  o.trans = !trmm_letter(transa, 'N');
  o.conj = trmm_letter(transa, 'C');
  return o;
}

template <class T>
using trm_kernel_fn = void(const qor_int *, const qor_int *, const T *, const T *, const qor_int *, T *,
                           const qor_int *, const qor_int *, const qor_int *);

namespace {
// Leaf adapter of a diagonal-block kernel: the block's sizes, the caller's alpha and the two
// flags (1 or 0) of uplo 'U' and diag 'N'.
template <class T, trm_kernel_fn<T> *K>
void trmm_leaf_kernel(const walk_args<T> &w, qor_int rows, qor_int cols, const T *a, T *b) {
  const qor_int upper = w.upper ? 1 : 0, nonunit = trmm_letter(w.diag, 'N') ? 1 : 0;
  K(&rows, &cols, w.alpha, a, &w.lda, b, &w.ldb, &upper, &nonunit);
}
}  // namespace

// Walks the case of `table` (LUN, LLN, LUT, LLT, RUN, RLN, RUT, RLT, LUC, LLC, RUC, RLC): the
// leaves and the GEMM updates get the caller's alpha; the GEMM letter of a transposed operand of
// A is "C" or "T", never the caller's string.
template <class T>
void trmm_walk(const walk_case<T> *table, const trmm_options &o, const char *side, const char *uplo,
               const char *transa, const char *diag, qor_int m, qor_int n, const T *alpha, const T *a, qor_int lda,
               T *b, qor_int ldb) {
  walk_args<T> w;
  w.side = side, w.uplo = uplo, w.transa = transa, w.diag = diag;
  w.left = o.left, w.upper = o.upper, w.trans = o.trans;
  w.m = m, w.n = n;
  w.alpha = alpha, w.gemm_alpha = alpha;
  w.gemm_trans = o.conj ? "C" : "T";
  w.a = a, w.lda = lda, w.b = b, w.ldb = ldb;
  walk(WALK_MULTIPLY, table[walk_case_index(o.left, o.upper, o.trans, o.conj)], w);
}

QOR_CLASS_END
