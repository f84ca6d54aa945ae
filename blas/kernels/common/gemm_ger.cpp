// GEMM with inner dimension 1 in all four precisions: C := alpha*x*y^T + beta*C, x the column of
// op(A) and y the row of op(B) as the front end hands them over (positive increments; a negative
// one addresses the vector from its far end, as the BLAS standard does, so nothing outside it is
// read). alpha meets y first: the term added to C(i, j) is x(i)*(alpha*y(j)), formed once per
// column (the order of the factors of one product does not change its bits). The complex
// members conjugate x or y when its letter is neither 'N' nor 'T'. Rows are independent, so the
// order of the walk does not show in the result.
#include "blas/kernels/common/complex_ops.h"
#include "blas/kernels/common/gemm_routines.h"

QOR_CLASS_BEGIN

enum ger_beta { GER_ZERO, GER_ONE, GER_ANY };

template <int B, bool Cx, class T>
static inline void gemmger_column(qor_int m, const T *x, qor_int incx, T temp, T beta, T *cj) {
  if (incx == 1) {
    for (qor_int i = 0; i < m; i++) {
      T p = mul(conj_if<Cx>(x[i]), temp);
      cj[i] = B == GER_ZERO ? p : B == GER_ONE ? add(cj[i], p) : add(mul(beta, cj[i]), p);
    }
  } else {
    for (qor_int i = 0; i < m; i++) {
      T p = mul(conj_if<Cx>(x[i * incx]), temp);
      cj[i] = B == GER_ZERO ? p : B == GER_ONE ? add(cj[i], p) : add(mul(beta, cj[i]), p);
    }
  }
}

template <int B, bool Cx, bool Cy, class T>
static void gemmger_columns(qor_int m, qor_int n, T alpha, const T *x, qor_int incx, const T *y,
                            qor_int incy, T beta, T *c, qor_int ldc) {
  for (qor_int j = 0; j < n; j++) {
    T temp = mul(conj_if<Cy>(y[j * incy]), alpha);
    gemmger_column<B, Cx>(m, x, incx, temp, beta, c + j * ldc);
  }
}

template <bool Cx, bool Cy, class T>
static void gemmger_conj(qor_int m, qor_int n, T alpha, const T *x, qor_int incx, const T *y,
                         qor_int incy, T beta, T *c, qor_int ldc) {
  if (is_zero(beta)) gemmger_columns<GER_ZERO, Cx, Cy>(m, n, alpha, x, incx, y, incy, beta, c, ldc);
  else if (is_one(beta)) gemmger_columns<GER_ONE, Cx, Cy>(m, n, alpha, x, incx, y, incy, beta, c, ldc);
  else gemmger_columns<GER_ANY, Cx, Cy>(m, n, alpha, x, incx, y, incy, beta, c, ldc);
}

// x (y) is conjugated when its letter is not 'N', 'n', 'T' or 't' (complex only).
static inline bool ger_conj(const char *p) { return !(*p == 'N' || *p == 'n' || *p == 'T' || *p == 't'); }

template <class T>
static void gemmger(const char *transa, const char *transb, qor_int m, qor_int n, T alpha, const T *x,
                    qor_int incx, const T *y, qor_int incy, T beta, T *c, qor_int ldc) {
  if (m <= 0 || n <= 0) return;
  if (is_zero(alpha)) {
    if (is_one(beta)) return;
    for (qor_int j = 0; j < n; j++) {
      T *cj = c + j * ldc;
      if (is_zero(beta)) {
        for (qor_int i = 0; i < m; i++) cj[i] = zero<T>();
      } else {
        for (qor_int i = 0; i < m; i++) cj[i] = mul(beta, cj[i]);
      }
    }
    return;
  }
  if (incx < 0) x -= (m - 1) * incx;
  if (incy < 0) y -= (n - 1) * incy;
  const bool cx = is_complex_v<T> && ger_conj(transa), cy = is_complex_v<T> && ger_conj(transb);
  if (cx) {
    if (cy) gemmger_conj<true, true>(m, n, alpha, x, incx, y, incy, beta, c, ldc);
    else gemmger_conj<true, false>(m, n, alpha, x, incx, y, incy, beta, c, ldc);
  } else {
    if (cy) gemmger_conj<false, true>(m, n, alpha, x, incx, y, incy, beta, c, ldc);
    else gemmger_conj<false, false>(m, n, alpha, x, incx, y, incy, beta, c, ldc);
  }
}

QOR_CLASS_END

using namespace qor::QOR_CLASS;

#define QOR_GEMMGER(name, T)                                                                     \
  QOR_KERNEL_API void QOR_BLAS_NAME(name)(const char *transa, const char *transb, const qor_int *m, \
                                        const qor_int *n, const T *alpha, const T *x,            \
                                        const qor_int *incx, const T *y, const qor_int *incy,    \
                                        const T *beta, T *c, const qor_int *ldc, int transa_len, \
                                        int transb_len) {                                        \
    gemmger<T>(transa, transb, *m, *n, *alpha, x, *incx, y, *incy, *beta, c, *ldc);              \
  }
QOR_GEMMGER(xdgemmger, double)
QOR_GEMMGER(xsgemmger, float)
QOR_GEMMGER(xcgemmger, qor_complex8)
QOR_GEMMGER(xzgemmger, qor_complex16)
