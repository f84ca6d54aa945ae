// Single-precision SCAL and AXPY. Both compute each element from its own inputs (x_i*alpha,
// then + y_i for AXPY, the product rounded first), so the cutting of the loops changes nothing;
// elements are read and written through unaligned accesses, so any byte address is served.
// SCAL has no shortcut: alpha = 0 turns NaN and infinity into NaN.
#include "blas/kernels/common/level1_lanes.h"

QOR_CLASS_BEGIN
using namespace level1;

// SCAL walks |incx| from x[0] whatever the sign of the increment.
static void sscal(qor_int n, float alpha, float *x, qor_int incx) {
  if (n <= 0) return;
  qor_int step = incx < 0 ? -incx : incx;
  for (qor_int i = 0; i < n; i++, x += step) stu(x, ldu(x) * alpha);
}

// AXPY by the standard's walk. With incy = 0 every term lands on y(1): the odd-numbered terms
// run from y(1), the even-numbered ones from 0, and the two are added before a last odd term.
static void saxpy(qor_int n, float alpha, const float *x, qor_int incx, float *y, qor_int incy) {
  if (n <= 0 || alpha == 0) return;
  const float *px = first_elem(x, n, incx);
  if (incy == 0) {
    float odd = ldu(y), even = 0;
    qor_int i = 0;
    for (; i + 2 <= n; i += 2, px += 2 * incx) {
      odd = odd + ldu(px) * alpha;
      even = even + ldu(px + incx) * alpha;
    }
    float r = odd + even;
    if (i < n) r = r + ldu(px) * alpha;
    stu(y, r);
    return;
  }
  float *py = first_elem(y, n, incy);
  for (qor_int i = 0; i < n; i++, px += incx, py += incy) stu(py, ldu(px) * alpha + ldu(py));
}

QOR_CLASS_END

using namespace qor::QOR_CLASS;

QOR_KERNEL_API void QOR_BLAS_NAME(xsscal)(const qor_int *n, const float *alpha, float *x, const qor_int *incx) {
  sscal(*n, *alpha, x, *incx);
}
QOR_KERNEL_API void QOR_BLAS_NAME(xsaxpy)(const qor_int *n, const float *alpha, const float *x,
                                        const qor_int *incx, float *y, const qor_int *incy) {
  saxpy(*n, *alpha, x, *incx, y, *incy);
}
