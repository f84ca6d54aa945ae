// Double and complex double swaps, double copy. Every output element is one input element, so
// the result does not depend on how the loops are cut; elements are moved through unaligned
// loads and stores, so a vector that is not element-aligned is served as well. With an
// increment of 0 the walk names the same element n times and the steps happen in walk order.
#include "blas/kernels/common/level1_lanes.h"

QOR_CLASS_BEGIN
using namespace level1;

// Element i (0-based) by the standard's walk: x[i*inc] for inc >= 0, x[(n-1-i)*|inc|] for
// inc < 0.
template <class T> static void swap_walk(qor_int n, T *x, qor_int incx, T *y, qor_int incy) {
  if (n <= 0) return;
  T *px = first_elem(x, n, incx), *py = first_elem(y, n, incy);
  for (qor_int i = 0; i < n; i++, px += incx, py += incy) {
    T a = ldu(px), b = ldu(py);
    stu(px, b);
    stu(py, a);
  }
}

// Increment 0 for y leaves there the last element of x in walk order.
static void dcopy(qor_int n, const double *x, qor_int incx, double *y, qor_int incy) {
  if (n <= 0) return;
  if (incx == 1 && incy == 1) {
    memmove(y, x, (size_t)n * sizeof(double));
    return;
  }
  const double *px = first_elem(x, n, incx);
  double *py = first_elem(y, n, incy);
  for (qor_int i = 0; i < n; i++, px += incx, py += incy) stu(py, ldu(px));
}

QOR_CLASS_END

using namespace qor::QOR_CLASS;

QOR_KERNEL_API void QOR_BLAS_NAME(xdswap)(const qor_int *n, double *x, const qor_int *incx, double *y,
                                        const qor_int *incy) {
  swap_walk(*n, x, *incx, y, *incy);
}
QOR_KERNEL_API void QOR_BLAS_NAME(xzswap)(const qor_int *n, qor_complex16 *x, const qor_int *incx,
                                        qor_complex16 *y, const qor_int *incy) {
  swap_walk(*n, x, *incx, y, *incy);
}
QOR_KERNEL_API void QOR_BLAS_NAME(xdcopy)(const qor_int *n, const double *x, const qor_int *incx, double *y,
                                        const qor_int *incy) {
  dcopy(*n, x, *incx, y, *incy);
}
