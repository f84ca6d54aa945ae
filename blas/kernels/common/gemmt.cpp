// GEMMT in single and double precision: C := alpha*op(A)*op(B) + beta*C on one triangle of the
// n x n matrix C, diagonal included; the other triangle is neither read nor written.
//
// The blocked routine does no arithmetic of its own. The set's SYRK with alpha zero scales the
// triangle by beta first; then the matrix is halved recursively down to diagonal blocks of order
// at most 32. Each off-diagonal rectangle is one GEMM into C with beta one; each diagonal block is
// computed whole by GEMM (beta zero) into a 32 x 32 tile, and its wanted triangle added into C
// column by column with AXPY. Without the tile the unbuffered routine does the whole product.
#include <stdint.h>

#include "blas/kernels/common/gemm_call.h"
#include "service/helpers.h"
#include "service/mem.h"

#define QOR_GEMMT_ARGS(T)                                                                        \
  (const char *uplo, const char *transa, const char *transb, const qor_int *n, const qor_int *k, \
   const T *alpha, const T *a, const qor_int *lda, const T *b, const qor_int *ldb, const T *beta, \
   T *c, const qor_int *ldc, int uplo_len, int transa_len, int transb_len)

QOR_KERNEL_API void QOR_BLAS_NAME(sgemmt_nobufs) QOR_GEMMT_ARGS(float);
QOR_KERNEL_API void QOR_BLAS_NAME(dgemmt_nobufs) QOR_GEMMT_ARGS(double);

QOR_CLASS_BEGIN
namespace {

const qor_int gemmt_leaf = 32;

// Rows of column j in the triangle.
inline qor_int tri_lo(bool upper, qor_int j) { return upper ? 0 : j; }
inline qor_int tri_hi(bool upper, qor_int n, qor_int j) { return upper ? j + 1 : n; }

// Sum over l < k of x[l]*y[l] (column i of A against column j of B). Long sums run in partial
// sums after a peel that brings y to a 16-byte boundary, so the grouping of the terms, and the
// last bits, depend on where column j of B lies: single precision in two groups of four lanes,
// double precision in four pairs of lanes, eight terms a step.
template <class T> T dot_tn(qor_int k, const T *x, const T *y) {
  const uintptr_t q = (uintptr_t)y % 16;
  const qor_int peel = q == 0 ? 0 : (sizeof(T) == 4 ? (qor_int)(16 - q) / 4 : 1);
  T s = 0;
  qor_int l = 0;
  if (k >= 8 && q % sizeof(T) == 0 && k >= peel + 8) {
    for (; l < peel; l++) s += x[l] * y[l];
    qor_int end = l + (k - peel) / 8 * 8;
    if (sizeof(T) == 4) {
      T v[4] = {s, 0, 0, 0}, w[4] = {0, 0, 0, 0};
      for (; l < end; l += 8)
        for (int t = 0; t < 4; t++) {
          v[t] += x[l + t] * y[l + t];
          w[t] += x[l + 4 + t] * y[l + 4 + t];
        }
      T u[4];
      for (int t = 0; t < 4; t++) u[t] = v[t] + w[t];
      s = (u[0] + u[2]) + (u[1] + u[3]);
    } else {
      T u[4][2] = {{s, 0}, {0, 0}, {0, 0}, {0, 0}};
      for (; l < end; l += 8)
        for (int r = 0; r < 4; r++)
          for (int t = 0; t < 2; t++) u[r][t] += x[l + 2 * r + t] * y[l + 2 * r + t];
      T w[2];
      for (int t = 0; t < 2; t++) w[t] = (u[0][t] + u[1][t]) + (u[2][t] + u[3][t]);
      s = w[0] + w[1];
    }
  }
  for (; l < k; l++) s += x[l] * y[l];
  return s;
}

// The whole update by direct loops: column updates (AXPY form) when A is not transposed, dot
// products otherwise. Letters other than N, T and C leave C alone past the alpha-zero scaling.
template <class T>
void gemmt_direct(const char *uplo, const char *transa, const char *transb, qor_int n, qor_int k, T alpha,
                  const T *a, qor_int lda, const T *b, qor_int ldb, T beta, T *c, qor_int ldc) {
  if (n <= 0) return;
  if ((alpha == 0 || k == 0) && beta == 1) return;
  bool upper = qor_serv_lsame(uplo, "U", 1, 1) != 0;
  if (alpha == 0) {
    for (qor_int j = 0; j < n; j++) {
      T *cj = c + j * ldc;
      for (qor_int i = tri_lo(upper, j); i < tri_hi(upper, n, j); i++) cj[i] = beta == 0 ? 0 : beta * cj[i];
    }
    return;
  }
  bool an = qor_serv_lsame(transa, "N", 1, 1), bn = qor_serv_lsame(transb, "N", 1, 1);
  bool at = qor_serv_lsame(transa, "T", 1, 1) || qor_serv_lsame(transa, "C", 1, 1);
  bool bt = qor_serv_lsame(transb, "T", 1, 1) || qor_serv_lsame(transb, "C", 1, 1);
  if (!(an || at) || !(bn || bt)) return;
  for (qor_int j = 0; j < n; j++) {
    T *cj = c + j * ldc;
    qor_int lo = tri_lo(upper, j), hi = tri_hi(upper, n, j);
    if (an) {
      if (beta == 0) {
        for (qor_int i = lo; i < hi; i++) cj[i] = 0;
      } else if (beta != 1) {
        for (qor_int i = lo; i < hi; i++) cj[i] = beta * cj[i];
      }
      for (qor_int l = 0; l < k; l++) {
        T temp = alpha * (bn ? b[l + j * ldb] : b[j + l * ldb]);
        const T *al = a + l * lda;
        for (qor_int i = lo; i < hi; i++) cj[i] = cj[i] + temp * al[i];
      }
    } else {
      for (qor_int i = lo; i < hi; i++) {
        const T *ai = a + i * lda;
        T s;
        if (bn) {
          s = dot_tn(k, ai, b + j * ldb);
        } else {
          s = 0;
          for (qor_int l = 0; l < k; l++) s += ai[l] * b[j + l * ldb];
        }
        cj[i] = beta == 0 ? alpha * s : alpha * s + beta * cj[i];
      }
    }
  }
}

inline void gemmt_syrk(const char *uplo, const qor_int *n, const qor_int *k, const float *zero_c, const float *beta,
                       float *c, const qor_int *ldc) {
  QOR_BLAS_NAME(xssyrk)(uplo, "N", n, k, zero_c, nullptr, n, beta, c, ldc, 1, 1);
}
inline void gemmt_syrk(const char *uplo, const qor_int *n, const qor_int *k, const double *zero_c,
                       const double *beta, double *c, const qor_int *ldc) {
  QOR_BLAS_NAME(xdsyrk)(uplo, "N", n, k, zero_c, nullptr, n, beta, c, ldc, 1, 1);
}
inline void gemmt_axpy(qor_int n, const float *one_c, const float *x, float *y) {
  const qor_int inc = 1;
  QOR_BLAS_NAME(xsaxpy)(&n, one_c, x, &inc, y, &inc);
}
inline void gemmt_axpy(qor_int n, const double *one_c, const double *x, double *y) {
  const qor_int inc = 1;
  QOR_BLAS_NAME(xdaxpy)(&n, one_c, x, &inc, y, &inc);
}
inline void gemmt_nobufs(const char *uplo, const char *transa, const char *transb, const qor_int *n,
                         const qor_int *k, const float *alpha, const float *a, const qor_int *lda, const float *b,
                         const qor_int *ldb, const float *beta, float *c, const qor_int *ldc) {
  QOR_BLAS_NAME(sgemmt_nobufs)(uplo, transa, transb, n, k, alpha, a, lda, b, ldb, beta, c, ldc, 1, 1, 1);
}
inline void gemmt_nobufs(const char *uplo, const char *transa, const char *transb, const qor_int *n,
                         const qor_int *k, const double *alpha, const double *a, const qor_int *lda,
                         const double *b, const qor_int *ldb, const double *beta, double *c, const qor_int *ldc) {
  QOR_BLAS_NAME(dgemmt_nobufs)(uplo, transa, transb, n, k, alpha, a, lda, b, ldb, beta, c, ldc, 1, 1, 1);
}

// Adds alpha*op(A)*op(B) to the triangle of the order-n block at c; a and b are positioned on the
// block's first row of op(A) and first column of op(B). Leading block, rectangle, trailing block,
// depth first; a block of order 32 or less is a leaf.
template <class T>
void large_gemmt(const char *uplo, const char *transa, const char *transb, qor_int n, qor_int k, const T *alpha,
                 const T *a, qor_int lda, const T *b, qor_int ldb, T *c, qor_int ldc, T *tile) {
  const bool upper = (*uplo & ~0x20) == 'U';
  const bool a_notrans = (*transa & ~0x20) == 'N', b_notrans = (*transb & ~0x20) == 'N';
  const T zero_c = 0, one_c = 1;
  if (n <= gemmt_leaf) {
    // The whole square goes to the tile (GEMM does not read it with beta zero); only the wanted
    // triangle reaches C.
    gemm_call(transa, transb, n, n, k, alpha, a, lda, b, ldb, &zero_c, tile, n);
    for (qor_int j = 0; j < n; j++) {
      if (upper) gemmt_axpy(j + 1, &one_c, tile + j * n, c + j * ldc);
      else gemmt_axpy(n - j, &one_c, tile + j + j * n, c + j + j * ldc);
    }
    return;
  }
  const qor_int h = (n + 1) / 2, t = n - h;
  const T *a_h = a_notrans ? a + h : a + h * lda;
  const T *b_h = b_notrans ? b + h * ldb : b + h;
  large_gemmt(uplo, transa, transb, h, k, alpha, a, lda, b, ldb, c, ldc, tile);
  if (upper) gemm_call(transa, transb, h, t, k, alpha, a, lda, b_h, ldb, &one_c, c + h * ldc, ldc);
  else gemm_call(transa, transb, t, h, k, alpha, a_h, lda, b, ldb, &one_c, c + h, ldc);
  large_gemmt(uplo, transa, transb, t, k, alpha, a_h, lda, b_h, ldb, c + h + h * ldc, ldc, tile);
}

template <class T>
void gemmt_blocked(const char *uplo, const char *transa, const char *transb, const qor_int *n, const qor_int *k,
                   const T *alpha, const T *a, const qor_int *lda, const T *b, const qor_int *ldb, const T *beta,
                   T *c, const qor_int *ldc) {
  const T zero_c = 0, one_c = 1;
  if (*n <= 0) return;
  if (!(*beta == 1)) gemmt_syrk(uplo, n, k, &zero_c, beta, c, ldc);
  if (*k <= 0 || *alpha == 0) return;
  T *tile = (T *)qor_serv_allocate(gemmt_leaf * gemmt_leaf * sizeof(T), 128);
  if (!tile) {
    gemmt_nobufs(uplo, transa, transb, n, k, alpha, a, lda, b, ldb, &one_c, c, ldc);
    return;
  }
  large_gemmt(uplo, transa, transb, *n, *k, alpha, a, *lda, b, *ldb, c, *ldc, tile);
  qor_serv_deallocate(tile);
}

}  // namespace
QOR_CLASS_END

using namespace qor::QOR_CLASS;

#define QOR_GEMMT(name, nobufs, T)                                                               \
  QOR_KERNEL_API void QOR_BLAS_NAME(name) QOR_GEMMT_ARGS(T) {                                    \
    gemmt_blocked(uplo, transa, transb, n, k, alpha, a, lda, b, ldb, beta, c, ldc);              \
  }                                                                                              \
  QOR_KERNEL_API void QOR_BLAS_NAME(nobufs) QOR_GEMMT_ARGS(T) {                                  \
    gemmt_direct(uplo, transa, transb, *n, *k, *alpha, a, *lda, b, *ldb, *beta, c, *ldc);        \
  }
QOR_GEMMT(xsgemmt, sgemmt_nobufs, float)
QOR_GEMMT(xdgemmt, dgemmt_nobufs, double)
