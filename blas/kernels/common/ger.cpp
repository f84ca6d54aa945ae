// Rank-one updates of a general matrix in the generic set: A := alpha*x*y^T + A (real GER,
// complex GERU) and A := alpha*x*y^H + A (complex GERC). Column j changes only when its element
// of y is nonzero (a NaN counts as nonzero), and then by A(i, j) + x(i)*t(j) with the factor
// t(j) = alpha*y(j) (conjugated y for GERC) formed once. The real forms hand each column to the
// set's AXPY, which also leaves a column alone when its factor underflows to zero.
#include "blas/kernels/common/axpy.h"
#include "blas/kernels/common/ref_common.h"

QOR_CLASS_BEGIN

static const qor_int ger_unit_inc = 1;

// The set's AXPY of the precision on one column (increment 1).
static void ger_axpy(const qor_int *n, const float *alpha, const float *x, const qor_int *incx,
                     float *y) {
  QOR_BLAS_NAME(xsaxpy)(n, alpha, x, incx, y, &ger_unit_inc);
}
static void ger_axpy(const qor_int *n, const double *alpha, const double *x, const qor_int *incx,
                     double *y) {
  daxpy(*n, *alpha, x, *incx, y, 1);
}

template <class T>
static void ger_real(const qor_int *m, const qor_int *n, const T *alpha, const T *x,
                     const qor_int *incx, const T *y, const qor_int *incy, T *a,
                     const qor_int *lda) {
  qor_int M = *m, N = *n;
  if (M == 0 || N == 0 || *alpha == 0 || N < 0) return;
  qor_int iy = *incy, ld = *lda;
  const T *yp = iy > 0 ? y : y - (N - 1) * iy;
  for (qor_int j = 0; j < N; j++) {
    T yj = yp[j * iy];
    if (yj != 0) {
      T t = *alpha * yj;
      ger_axpy(m, &t, x, incx, a + j * ld);
    }
  }
}

// t(j): alpha*y(j), or alpha*conj(y(j)); each part one rounded sum of two rounded products.
template <bool Conj> static inline qor_complex16 ger_factor(qor_complex16 al, qor_complex16 y) {
  if (!Conj) return mul(al, y);
  return qor_complex16{rounded(al.re * y.re) + rounded(al.im * y.im),
                       rounded(al.im * y.re) - rounded(al.re * y.im)};
}
static inline bool ger_nonzero(qor_complex16 v) { return !(v.re == 0 && v.im == 0); }

template <bool Conj>
static void ger_complex(const qor_int *m, const qor_int *n, const qor_complex16 *alpha,
                        const qor_complex16 *x, const qor_int *incx, const qor_complex16 *y,
                        const qor_int *incy, qor_complex16 *a, const qor_int *lda) {
  qor_int M = *m, N = *n;
  qor_complex16 al = *alpha;
  if (M == 0 || N == 0 || !ger_nonzero(al)) return;
  qor_int ix = *incx, iy = *incy, ld = *lda;
  const qor_complex16 *xp = ix > 0 ? x : x - (M - 1) * ix;
  const qor_complex16 *yp = iy > 0 ? y : y - (N - 1) * iy;
  auto column = [&](qor_int j) {
    qor_complex16 t = ger_factor<Conj>(al, yp[j * iy]);
    qor_complex16 *c = a + j * ld;
    for (qor_int i = 0; i < M; i++) c[i] = add(c[i], mul(xp[i * ix], t));
  };
  qor_int j = 0;
  if (ix == 1 && iy == 1) {
    // Four columns with nonzero y elements in one sweep, reading x once; same values as four
    // single-column updates.
    for (qor_int nb = N - N % 4; j < nb; j += 4) {
      if (ger_nonzero(yp[j]) && ger_nonzero(yp[j + 1]) && ger_nonzero(yp[j + 2]) &&
          ger_nonzero(yp[j + 3])) {
        qor_complex16 t[4];
        qor_complex16 *c = a + j * ld;
        for (int k = 0; k < 4; k++) t[k] = ger_factor<Conj>(al, yp[j + k]);
        for (qor_int i = 0; i < M; i++) {
          qor_complex16 xi = xp[i];
          for (int k = 0; k < 4; k++) c[i + k * ld] = add(c[i + k * ld], mul(xi, t[k]));
        }
      } else {
        for (int k = 0; k < 4; k++)
          if (ger_nonzero(yp[j + k])) column(j + k);
      }
    }
  }
  for (; j < N; j++)
    if (ger_nonzero(yp[j * iy])) column(j);
}

QOR_CLASS_END

QOR_KERNEL_API void QOR_BLAS_NAME(xsger)(const qor_int *m, const qor_int *n, const float *alpha,
                                       const float *x, const qor_int *incx, const float *y,
                                       const qor_int *incy, float *a, const qor_int *lda) {
  qor::QOR_CLASS::ger_real(m, n, alpha, x, incx, y, incy, a, lda);
}
QOR_KERNEL_API void QOR_BLAS_NAME(xdger)(const qor_int *m, const qor_int *n, const double *alpha,
                                       const double *x, const qor_int *incx, const double *y,
                                       const qor_int *incy, double *a, const qor_int *lda) {
  qor::QOR_CLASS::ger_real(m, n, alpha, x, incx, y, incy, a, lda);
}
QOR_KERNEL_API void QOR_BLAS_NAME(xzgeru)(const qor_int *m, const qor_int *n,
                                        const qor_complex16 *alpha, const qor_complex16 *x,
                                        const qor_int *incx, const qor_complex16 *y,
                                        const qor_int *incy, qor_complex16 *a,
                                        const qor_int *lda) {
  qor::QOR_CLASS::ger_complex<false>(m, n, alpha, x, incx, y, incy, a, lda);
}
QOR_KERNEL_API void QOR_BLAS_NAME(xzgerc)(const qor_int *m, const qor_int *n,
                                        const qor_complex16 *alpha, const qor_complex16 *x,
                                        const qor_int *incx, const qor_complex16 *y,
                                        const qor_int *incy, qor_complex16 *a,
                                        const qor_int *lda) {
  qor::QOR_CLASS::ger_complex<true>(m, n, alpha, x, incx, y, incy, a, lda);
}
