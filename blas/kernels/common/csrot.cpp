// Real plane rotation of complex single vectors: on each real component, from the old values,
// x := c*x + s*y and y := c*y - s*x, two rounded products and one rounded sum each; no shortcut
// for c = 1, s = 0 (an infinite y still turns x into NaN).
#include "blas/kernels/common/level1_lanes.h"

QOR_CLASS_BEGIN
using namespace level1;

static inline void csrot_one(qor_complex8 *px, qor_complex8 *py, float c, float s) {
  qor_complex8 a = ldu(px), b = ldu(py);
  stu(px, qor_complex8{rounded(c * a.re) + rounded(s * b.re), rounded(c * a.im) + rounded(s * b.im)});
  stu(py, qor_complex8{rounded(c * b.re) - rounded(s * a.re), rounded(c * b.im) - rounded(s * a.im)});
}

// Equal increments of 1 or -1: the n elements from x and y upward, single elements until y
// reaches a 16-byte boundary, then two elements per vector; otherwise ascending k by the
// addressing convention.
static void csrot(qor_int n, qor_complex8 *x, qor_int incx, qor_complex8 *y, qor_int incy, float c, float s) {
  if (n <= 0) return;
  if (incx == incy && (incx == 1 || incx == -1)) {
    qor_int i = peel16(y, sizeof(qor_complex8), n);
    for (qor_int k = 0; k < i; k++) csrot_one(x + k, y + k, c, s);
    __m128 vc = _mm_set1_ps(c), vs = _mm_set1_ps(s);
    for (; i + 2 <= n; i += 2) {
      __m128 a = _mm_loadu_ps(&x[i].re), b = _mm_load_ps(&y[i].re);
      _mm_storeu_ps(&x[i].re, _mm_add_ps(_mm_mul_ps(vc, a), _mm_mul_ps(vs, b)));
      _mm_store_ps(&y[i].re, _mm_sub_ps(_mm_mul_ps(vc, b), _mm_mul_ps(vs, a)));
    }
    for (; i < n; i++) csrot_one(x + i, y + i, c, s);
    return;
  }
  qor_complex8 *px = first_elem(x, n, incx), *py = first_elem(y, n, incy);
  for (qor_int k = 0; k < n; k++, px += incx, py += incy) csrot_one(px, py, c, s);
}

QOR_CLASS_END

using namespace qor::QOR_CLASS;

QOR_KERNEL_API void QOR_BLAS_NAME(xcsrot)(const qor_int *n, qor_complex8 *x, const qor_int *incx,
                                        qor_complex8 *y, const qor_int *incy, const float *c,
                                        const float *s) {
  csrot(*n, x, *incx, y, *incy, *c, *s);
}
