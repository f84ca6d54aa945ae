// Packed symmetric rank-1 and rank-2 updates of the generic set, single and double precision:
//   SPR   A := alpha*x*x^T + A
//   SPR2  A := alpha*x*y^T + alpha*y*x^T + A
// with one triangle of A packed column after column. Column j is left alone when x(j) (SPR2:
// both x(j) and y(j)) compares equal to zero; a NaN is not zero. Every stored element of an
// updated column takes one element-wise update, so neither the row order nor the vector width
// changes a bit. SPR2 adds its two products to A one after the other when both increments are
// 1 and adds their sum otherwise: the two paths may differ in the last bit.
#include "blas/kernels/common/ref_common.h"

QOR_CLASS_BEGIN
namespace {

// Rows [lo, hi) of column j and the packed length of the column.
struct spr_rows {
  qor_int lo, hi;
};
inline spr_rows spr_column(bool upper, qor_int n, qor_int j) {
  return upper ? spr_rows{0, j + 1} : spr_rows{j, n};
}

template <class T>
void spr(const char *uplo, qor_int n, const T *alpha, const T *x, qor_int incx, T *ap) {
  if (n == 0 || *alpha == 0) return;
  T al = *alpha;
  bool upper = opt_is(uplo, 'U');
  vec<const T> xv = vec_of(x, n, incx);
  T *col = ap;
  for (qor_int j = 0; j < n; j++) {
    spr_rows r = spr_column(upper, n, j);
    T *c = col - r.lo;
    T xj = xv[j];
    if (xj != 0) {
      T t = al * xj;
      if (incx == 1) {
        for (qor_int i = r.lo; i < r.hi; i++) c[i] = c[i] + x[i] * t;
      } else {
        for (qor_int i = r.lo; i < r.hi; i++) c[i] = c[i] + xv[i] * t;
      }
    }
    col += r.hi - r.lo;
  }
}

template <class T>
void spr2(const char *uplo, qor_int n, const T *alpha, const T *x, qor_int incx, const T *y,
          qor_int incy, T *ap) {
  if (n == 0 || *alpha == 0) return;
  T al = *alpha;
  bool upper = opt_is(uplo, 'U');
  vec<const T> xv = vec_of(x, n, incx), yv = vec_of(y, n, incy);
  bool unit = incx == 1 && incy == 1;
  T *col = ap;
  for (qor_int j = 0; j < n; j++) {
    spr_rows r = spr_column(upper, n, j);
    T *c = col - r.lo;
    T xj = xv[j], yj = yv[j];
    if (xj != 0 || yj != 0) {
      T t1 = al * yj, t2 = al * xj;
      if (unit) {
        for (qor_int i = r.lo; i < r.hi; i++) c[i] = (c[i] + x[i] * t1) + y[i] * t2;
      } else {
        for (qor_int i = r.lo; i < r.hi; i++) c[i] = c[i] + (xv[i] * t1 + yv[i] * t2);
      }
    }
    col += r.hi - r.lo;
  }
}

}  // namespace
QOR_CLASS_END

QOR_KERNEL_API void QOR_BLAS_NAME(sspr)(const char *uplo, const qor_int *n, const float *alpha,
                                        const float *x, const qor_int *incx, float *ap,
                                        int uplo_len) {
  qor::QOR_CLASS::spr(uplo, *n, alpha, x, *incx, ap);
}
QOR_KERNEL_API void QOR_BLAS_NAME(dspr)(const char *uplo, const qor_int *n, const double *alpha,
                                        const double *x, const qor_int *incx, double *ap,
                                        int uplo_len) {
  qor::QOR_CLASS::spr(uplo, *n, alpha, x, *incx, ap);
}
QOR_KERNEL_API void QOR_BLAS_NAME(sspr2)(const char *uplo, const qor_int *n, const float *alpha,
                                         const float *x, const qor_int *incx, const float *y,
                                         const qor_int *incy, float *ap, int uplo_len) {
  qor::QOR_CLASS::spr2(uplo, *n, alpha, x, *incx, y, *incy, ap);
}
QOR_KERNEL_API void QOR_BLAS_NAME(dspr2)(const char *uplo, const qor_int *n, const double *alpha,
                                         const double *x, const qor_int *incx, const double *y,
                                         const qor_int *incy, double *ap, int uplo_len) {
  qor::QOR_CLASS::spr2(uplo, *n, alpha, x, *incx, y, *incy, ap);
}
