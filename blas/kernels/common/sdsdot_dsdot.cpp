// Single-precision dot products accumulated in double. The products of two widened floats are
// exact; only the additions round, in a fixed order: eight partial sums over the first
// 8*floor(n/8) products (product i into sum i mod 8; SDSDOT's sb seeds sum 0), combined as
// ((s0 + s2) + (s4 + s6)) + ((s1 + s3) + (s5 + s7)), then the remaining products one by one.
// Every traversal visits the products in the same order, so the result does not depend on it.
#include "blas/kernels/common/level1_lanes.h"

QOR_CLASS_BEGIN
using namespace level1;

static double dot_in_double(qor_int n, double start, const float *x, qor_int incx, const float *y,
                            qor_int incy) {
  if (n <= 0) return start;
  const float *px = first_elem(x, n, incx), *py = first_elem(y, n, incy);
  double acc = start;
  qor_int i = 0;
  if (n >= 8) {
    double s[8] = {start, 0, 0, 0, 0, 0, 0, 0};
    for (; i + 8 <= n; i += 8)
      for (int q = 0; q < 8; q++, px += incx, py += incy) s[q] = s[q] + (double)ldu(px) * (double)ldu(py);
    acc = ((s[0] + s[2]) + (s[4] + s[6])) + ((s[1] + s[3]) + (s[5] + s[7]));
  }
  for (; i < n; i++, px += incx, py += incy) acc = acc + (double)ldu(px) * (double)ldu(py);
  return acc;
}

QOR_CLASS_END

using namespace qor::QOR_CLASS;

QOR_KERNEL_API float QOR_BLAS_NAME(xsdsdot)(const qor_int *n, const float *sb, const float *x, const qor_int *incx,
                                          const float *y, const qor_int *incy) {
  return (float)dot_in_double(*n, (double)*sb, x, *incx, y, *incy);
}
QOR_KERNEL_API double QOR_BLAS_NAME(xdsdot)(const qor_int *n, const float *x, const qor_int *incx, const float *y,
                                          const qor_int *incy) {
  return dot_in_double(*n, 0.0, x, *incx, y, *incy);
}
