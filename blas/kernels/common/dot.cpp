// Real dot products with four accumulators of lane vectors. Where the vector bulk begins is
// decided by y's offset from a 16-byte boundary, so the rounding of the result depends on the
// placement of the arrays: the order below is fixed for given addresses.
#include "blas/kernels/common/level1_lanes.h"

QOR_CLASS_BEGIN
using namespace level1;

template <class R> static R dot(qor_int n, const R *x, qor_int incx, const R *y, qor_int incy) {
  typedef lanes<R> W;
  const int L = W::L;
  if (n <= 0) return 0;
  if ((incx == 1 && incy == 1) || (incx == -1 && incy == -1)) {
    // Increments -1 pair the same elements; both vectors are read from their bases upward.
    typename W::V a[4] = {W::zero(), W::zero(), W::zero(), W::zero()};
    qor_int p = peel16(y, sizeof(R), n);
    for (qor_int k = 0; k < p; k++) a[0] = W::add0(a[0], ldu(x + k) * ldu(y + k));
    if (p == n) return W::lane0(a[0]);
    x += p;
    y += p;
    qor_int m = n - p;
    auto one = [&](qor_int i) { return ldu(x + i) * y[i]; };
    // The double kernel runs its bulk at any relative offset of x; the single kernel only
    // when x and y sit at the same offset, else one group of four goes to A0 and the rest
    // are added one at a time.
    if (L == 2 || off16(x) == off16(y)) {
      bulk_groups<R>(
          m, a, [&](qor_int i) { return W::mul(W::loadu(x + i), W::load(y + i)); }, one);
    } else {
      qor_int i = 0;
      if (m >= L) {
        a[0] = W::add(a[0], W::mul(W::loadu(x), W::load(y)));
        i = L;
      }
      for (; i < m; i++) a[0] = W::add0(a[0], one(i));
    }
    return reduce4<R>(a);
  }
  const R *px = first_elem(x, n, incx), *py = first_elem(y, n, incy);
  if constexpr (L == 2) {
    // Logical elements 2J and 2J+1 go to two partial sums.
    R s0 = 0, s1 = 0;
    qor_int k = 0;
    for (; k + 2 <= n; k += 2, px += 2 * incx, py += 2 * incy) {
      s0 += ldu(px) * ldu(py);
      s1 += ldu(px + incx) * ldu(py + incy);
    }
    if (k < n) s0 += ldu(px) * ldu(py);
    return s0 + s1;
  } else {
    R s = 0;
    for (qor_int k = 0; k < n; k++, px += incx, py += incy) s += ldu(px) * ldu(py);
    return s;
  }
}

QOR_CLASS_END

using namespace qor::QOR_CLASS;

QOR_KERNEL_API float QOR_BLAS_NAME(xsdot)(const qor_int *n, const float *x, const qor_int *incx, const float *y,
                                        const qor_int *incy) {
  return dot<float>(*n, x, *incx, y, *incy);
}
QOR_KERNEL_API double QOR_BLAS_NAME(xddot)(const qor_int *n, const double *x, const qor_int *incx,
                                         const double *y, const qor_int *incy) {
  return dot<double>(*n, x, *incx, y, *incy);
}
