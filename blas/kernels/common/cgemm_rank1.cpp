// Complex single GEMM with an inner dimension of one: C := alpha*x^*y^T + beta*C, x the column of
// op(A) and y the row of op(B) as strided vectors (element i at x[i*incx]), each conjugated when
// its option letter is not N, n, T or t. alpha meets y once per column, t = alpha*y(j), and each
// element adds t*x(i); beta 0 stores without reading C, beta 1 only adds.
#include "blas/kernels/common/ref_common.h"

QOR_CLASS_BEGIN

enum ger_beta { GER_BETA_ZERO, GER_BETA_ONE, GER_BETA_ANY };

static inline bool ger_conj(const char *p) {
  char c = *p;
  return !(c == 'N' || c == 'n' || c == 'T' || c == 't');
}

template <bool CX, ger_beta B, bool Unit, class T>
static inline void ger_column(qor_int m, T t, const T *x, qor_int incx, T beta, T *cj) {
  for (qor_int i = 0; i < m; i++) {
    T xi = x[Unit ? i : i * incx];
    T p = mul(t, CX ? conj(xi) : xi);
    if (B == GER_BETA_ZERO) cj[i] = p;
    else if (B == GER_BETA_ONE) cj[i] = add(cj[i], p);
    else cj[i] = add(mul(beta, cj[i]), p);
  }
}

template <bool CX, bool CY, ger_beta B, class T>
static void ger_loops(qor_int m, qor_int n, T alpha, const T *x, qor_int incx, const T *y, qor_int incy, T beta,
                      T *c, qor_int ldc) {
  for (qor_int j = 0; j < n; j++) {
    T yj = y[j * incy];
    T t = mul(alpha, CY ? conj(yj) : yj);
    if (incx == 1) ger_column<CX, B, true>(m, t, x, incx, beta, c + j * ldc);
    else ger_column<CX, B, false>(m, t, x, incx, beta, c + j * ldc);
  }
}

template <bool CX, bool CY, class T>
static void ger_beta_case(qor_int m, qor_int n, T alpha, const T *x, qor_int incx, const T *y, qor_int incy,
                          T beta, T *c, qor_int ldc) {
  if (is_zero(beta)) ger_loops<CX, CY, GER_BETA_ZERO>(m, n, alpha, x, incx, y, incy, beta, c, ldc);
  else if (is_one(beta)) ger_loops<CX, CY, GER_BETA_ONE>(m, n, alpha, x, incx, y, incy, beta, c, ldc);
  else ger_loops<CX, CY, GER_BETA_ANY>(m, n, alpha, x, incx, y, incy, beta, c, ldc);
}

template <class T>
static void gemm_rank1(const char *transa, const char *transb, qor_int m, qor_int n, T alpha, const T *x,
                       qor_int incx, const T *y, qor_int incy, T beta, T *c, qor_int ldc) {
  if (m <= 0 || n <= 0) return;
  if (is_zero(alpha)) {
    if (is_one(beta)) return;
    bool beta0 = is_zero(beta);
    for (qor_int j = 0; j < n; j++) {
      T *cj = c + j * ldc;
      for (qor_int i = 0; i < m; i++) cj[i] = beta0 ? zero<T>() : mul(beta, cj[i]);
    }
    return;
  }
  bool cx = ger_conj(transa), cy = ger_conj(transb);
  if (!cx && !cy) ger_beta_case<false, false>(m, n, alpha, x, incx, y, incy, beta, c, ldc);
  else if (!cx) ger_beta_case<false, true>(m, n, alpha, x, incx, y, incy, beta, c, ldc);
  else if (!cy) ger_beta_case<true, false>(m, n, alpha, x, incx, y, incy, beta, c, ldc);
  else ger_beta_case<true, true>(m, n, alpha, x, incx, y, incy, beta, c, ldc);
}

QOR_CLASS_END

QOR_KERNEL_API void QOR_BLAS_NAME(xcgemmger)(const char *transa, const char *transb, const qor_int *m,
                                           const qor_int *n, const qor_complex8 *alpha, const qor_complex8 *x,
                                           const qor_int *incx, const qor_complex8 *y, const qor_int *incy,
                                           const qor_complex8 *beta, qor_complex8 *c, const qor_int *ldc,
                                           int transa_len, int transb_len) {
  qor::QOR_CLASS::gemm_rank1(transa, transb, *m, *n, *alpha, x, *incx, y, *incy, *beta, c, *ldc);
}
