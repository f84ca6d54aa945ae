// Unbuffered real GEMM, C := alpha*op(A)*op(B) + beta*C on the caller's arrays: the fallback of
// the GEMM drivers for small shapes, leftover rows and failed scratch allocations.
//
// A not transposed: column-update form. Each column of C is first scaled by beta (cleared without
// being read for a zero beta, left alone for beta one), then receives t*A(:, l) with
// t = alpha*op(B)(l, j) for l ascending, each element one addition at a time. A transposed:
// dot-product form, s = sum over l ascending from +0 of A(l, i)*op(B)(l, j), then
// C := alpha*s (beta zero) or beta*C + alpha*s. The sums are sequential, so the bits do not depend
// on where the arrays lie. Every product and sum is rounded on its own; alpha is never tested.
#include "blas/kernels/common/complex_ops.h"
#include "blas/kernels/common/gemm_routines.h"

QOR_CLASS_BEGIN

template <bool TransB, class T> static inline T b_elem(const T *b, qor_int ldb, qor_int l, qor_int j) {
  return TransB ? b[j + l * ldb] : b[l + j * ldb];
}

// Updates l0 .. l0+NL-1 of column cj in one pass: each element loaded and stored once, its terms
// still added one at a time in ascending l.
template <int NL, class T>
static inline void column_pass(qor_int m, T *cj, const T *a, qor_int lda, qor_int l0, const T *t) {
  const T *al[NL];
  for (int q = 0; q < NL; q++) al[q] = a + (l0 + q) * lda;
  for (qor_int i = 0; i < m; i++) {
    T v = cj[i];
    for (int q = 0; q < NL; q++) v = v + t[q] * al[q][i];
    cj[i] = v;
  }
}

template <bool TransB, class T>
static void gemm_columns(qor_int m, qor_int n, qor_int k, T alpha, const T *a, qor_int lda,
                         const T *b, qor_int ldb, T beta, T *c, qor_int ldc) {
  for (qor_int j = 0; j < n; j++) {
    T *cj = c + j * ldc;
    if (beta == 0) {
      for (qor_int i = 0; i < m; i++) cj[i] = 0;
    } else if (beta != 1) {
      for (qor_int i = 0; i < m; i++) cj[i] = beta * cj[i];
    }
    T t[8];
    qor_int l = 0;
    for (; l + 8 <= k; l += 8) {
      for (int q = 0; q < 8; q++) t[q] = alpha * b_elem<TransB>(b, ldb, l + q, j);
      column_pass<8>(m, cj, a, lda, l, t);
    }
    for (; l + 4 <= k; l += 4) {
      for (int q = 0; q < 4; q++) t[q] = alpha * b_elem<TransB>(b, ldb, l + q, j);
      column_pass<4>(m, cj, a, lda, l, t);
    }
    for (; l + 2 <= k; l += 2) {
      for (int q = 0; q < 2; q++) t[q] = alpha * b_elem<TransB>(b, ldb, l + q, j);
      column_pass<2>(m, cj, a, lda, l, t);
    }
    for (; l < k; l++) {
      t[0] = alpha * b_elem<TransB>(b, ldb, l, j);
      column_pass<1>(m, cj, a, lda, l, t);
    }
  }
}

template <class T> static inline void dot_store(T *cij, T s, T alpha, T beta) {
  *cij = beta == 0 ? alpha * s : beta * *cij + alpha * s;
}

// Rows in groups of four (one pass over op(B)'s column for four sums), then one at a time.
template <bool TransB, class T>
static void gemm_dots(qor_int m, qor_int n, qor_int k, T alpha, const T *a, qor_int lda,
                      const T *b, qor_int ldb, T beta, T *c, qor_int ldc) {
  for (qor_int j = 0; j < n; j++) {
    T *cj = c + j * ldc;
    qor_int i = 0;
    for (; i + 4 <= m; i += 4) {
      const T *a0 = a + i * lda, *a1 = a0 + lda, *a2 = a1 + lda, *a3 = a2 + lda;
      T s0 = 0, s1 = 0, s2 = 0, s3 = 0;
      for (qor_int l = 0; l < k; l++) {
        T bl = b_elem<TransB>(b, ldb, l, j);
        s0 = s0 + a0[l] * bl;
        s1 = s1 + a1[l] * bl;
        s2 = s2 + a2[l] * bl;
        s3 = s3 + a3[l] * bl;
      }
      dot_store(cj + i, s0, alpha, beta);
      dot_store(cj + i + 1, s1, alpha, beta);
      dot_store(cj + i + 2, s2, alpha, beta);
      dot_store(cj + i + 3, s3, alpha, beta);
    }
    for (; i < m; i++) {
      const T *ai = a + i * lda;
      T s = 0;
      for (qor_int l = 0; l < k; l++) s = s + ai[l] * b_elem<TransB>(b, ldb, l, j);
      dot_store(cj + i, s, alpha, beta);
    }
  }
}

// Only the first character of an option counts; 'N' or 'n' is no transposition, anything else
// (real data) the transpose.
static inline bool letter_is_n(const char *p) { return *p == 'N' || *p == 'n'; }

template <class T>
static void gemm_base(const char *transa, const char *transb, qor_int m, qor_int n, qor_int k,
                      T alpha, const T *a, qor_int lda, const T *b, qor_int ldb, T beta, T *c,
                      qor_int ldc) {
  if (n <= 0 || m <= 0) return;
  bool ta = !letter_is_n(transa), tb = !letter_is_n(transb);
  if (!ta) {
    if (tb) gemm_columns<true>(m, n, k, alpha, a, lda, b, ldb, beta, c, ldc);
    else gemm_columns<false>(m, n, k, alpha, a, lda, b, ldb, beta, c, ldc);
  } else {
    if (tb) gemm_dots<true>(m, n, k, alpha, a, lda, b, ldb, beta, c, ldc);
    else gemm_dots<false>(m, n, k, alpha, a, lda, b, ldb, beta, c, ldc);
  }
}

QOR_CLASS_END

using namespace qor::QOR_CLASS;

#define QOR_GEMM_BASE(name, T)                                                                   \
  QOR_KERNEL_API void QOR_BLAS_NAME(name) QOR_GEMM_ARGS(T) {                                     \
    gemm_base<T>(transa, transb, *m, *n, *k, *alpha, a, *lda, b, *ldb, *beta, c, *ldc);          \
  }
QOR_GEMM_BASE(dgemm_pst, double)
QOR_GEMM_BASE(dgemm_pst_brc, double)
QOR_GEMM_BASE(sgemm_pst, float)
QOR_GEMM_BASE(sgemm_pst_brc, float)
