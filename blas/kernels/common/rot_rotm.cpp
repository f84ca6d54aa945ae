// Application of a plane rotation (single, double, and double to complex double vectors) and of
// a modified rotation. Each pair of elements is computed from its own old values with every
// product rounded on its own, so the traversal does not change the result; the walk is the
// standard's (element i at x[(n-1-i)*|inc|] for a negative increment), and an increment of 0
// applies the rotation again and again to the same element, in walk order.
#include "blas/kernels/common/level1_lanes.h"

QOR_CLASS_BEGIN
using namespace level1;

template <class R> static inline void rot_pair(R *px, R *py, R c, R s) {
  R x = ldu(px), y = ldu(py);
  stu(px, x * c + y * s);
  stu(py, c * y - s * x);
}

template <class T> static void rot(qor_int n, T *x, qor_int incx, T *y, qor_int incy, real_t<T> c, real_t<T> s) {
  if (n <= 0) return;
  T *px = first_elem(x, n, incx), *py = first_elem(y, n, incy);
  for (qor_int i = 0; i < n; i++, px += incx, py += incy) {
    rot_pair(parts(px), parts(py), c, s);
    if constexpr (is_complex_v<T>) rot_pair(parts(px) + 1, parts(py) + 1, c, s);
  }
}

// param = (flag, h11, h21, h12, h22); flag -2 the identity, a negative flag the full matrix,
// 0 the form with unit diagonal, any other flag (positive or NaN) the form with h12 = 1 and
// h21 = -1. Only the entries of the chosen form are read.
template <class R> static void rotm(qor_int n, R *x, qor_int incx, R *y, qor_int incy, const R *param) {
  R flag = param[0];
  if (n <= 0 || flag + 2 == 0) return;
  R *px = first_elem(x, n, incx), *py = first_elem(y, n, incy);
  if (flag < 0) {
    R h11 = param[1], h21 = param[2], h12 = param[3], h22 = param[4];
    for (qor_int i = 0; i < n; i++, px += incx, py += incy) {
      R w = ldu(px), z = ldu(py);
      stu(px, h11 * w + h12 * z);
      stu(py, w * h21 + z * h22);
    }
  } else if (flag == 0) {
    R h21 = param[2], h12 = param[3];
    for (qor_int i = 0; i < n; i++, px += incx, py += incy) {
      R w = ldu(px), z = ldu(py);
      stu(px, w + h12 * z);
      stu(py, w * h21 + z);
    }
  } else {
    R h11 = param[1], h22 = param[4];
    for (qor_int i = 0; i < n; i++, px += incx, py += incy) {
      R w = ldu(px), z = ldu(py);
      stu(px, h11 * w + z);
      stu(py, z * h22 - w);
    }
  }
}

QOR_CLASS_END

using namespace qor::QOR_CLASS;

QOR_KERNEL_API void QOR_BLAS_NAME(xsrot)(const qor_int *n, float *x, const qor_int *incx, float *y,
                                       const qor_int *incy, const float *c, const float *s) {
  rot(*n, x, *incx, y, *incy, *c, *s);
}
QOR_KERNEL_API void QOR_BLAS_NAME(xdrot)(const qor_int *n, double *x, const qor_int *incx, double *y,
                                       const qor_int *incy, const double *c, const double *s) {
  rot(*n, x, *incx, y, *incy, *c, *s);
}
QOR_KERNEL_API void QOR_BLAS_NAME(xzdrot)(const qor_int *n, qor_complex16 *x, const qor_int *incx,
                                        qor_complex16 *y, const qor_int *incy, const double *c,
                                        const double *s) {
  rot(*n, x, *incx, y, *incy, *c, *s);
}
QOR_KERNEL_API void QOR_BLAS_NAME(xsrotm)(const qor_int *n, float *x, const qor_int *incx, float *y,
                                        const qor_int *incy, const float *param) {
  rotm(*n, x, *incx, y, *incy, param);
}
QOR_KERNEL_API void QOR_BLAS_NAME(xdrotm)(const qor_int *n, double *x, const qor_int *incx, double *y,
                                        const qor_int *incy, const double *param) {
  rotm(*n, x, *incx, y, *incy, param);
}
