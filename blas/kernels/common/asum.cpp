// Sums of magnitudes. A magnitude clears the sign bit (exact: -0 gives +0, a NaN stays NaN).
// The real kernels keep lane-vector partial sums whose assignment depends on where x meets a
// 16-byte boundary; the complex kernels hand unit stride to them and otherwise keep two
// alternating scalar sums.
#include "blas/kernels/common/level1_lanes.h"

QOR_CLASS_BEGIN
using namespace level1;

// Double: contiguous for increment 1 or -1 on an 8-byte-aligned x (read from x upward). An
// element before the boundary goes to lane 0 of A0; blocks of 16 send their pairs alternately
// to A0 and A1; then a block of 8 sends its pairs P0..P3 to A0, A1, A3, A2; then two pairs to
// A0 and A1, a pair to A0, a last element to lane 0 of A0.
static double dasum(qor_int n, const double *x, qor_int incx) {
  typedef lanes<double> W;
  if (n <= 0) return 0;
  if ((incx == 1 || incx == -1) && off16(x) % 8 == 0) {
    W::V a[4] = {W::zero(), W::zero(), W::zero(), W::zero()};
    qor_int i = 0;
    if (off16(x) == 8) a[0] = W::add0(a[0], rabs(x[i++]));
    auto pair = [&](qor_int k) { return W::abs(W::load(x + k)); };
    for (; n - i >= 16; i += 16)
      for (int j = 0; j < 8; j++) a[j & 1] = W::add(a[j & 1], pair(i + 2 * j));
    if (n - i >= 8) {
      a[0] = W::add(a[0], pair(i));
      a[1] = W::add(a[1], pair(i + 2));
      a[2] = W::add(a[2], pair(i + 6));
      a[3] = W::add(a[3], pair(i + 4));
      i += 8;
    }
    if (n - i >= 4) {
      a[0] = W::add(a[0], pair(i));
      a[1] = W::add(a[1], pair(i + 2));
      i += 4;
    }
    if (n - i >= 2) {
      a[0] = W::add(a[0], pair(i));
      i += 2;
    }
    if (i < n) a[0] = W::add0(a[0], rabs(x[i]));
    return reduce4<double>(a);
  }
  const double *p = first_elem(x, n, incx);
  double s = 0;
  for (qor_int k = 0; k < n; k++, p += incx) s += rabs(ldu(p));
  return s;
}

// Single: contiguous for increment 1 or -1 (read from x upward): elements before the boundary
// one at a time to lane 0 of A0, then the shared group bulk. Otherwise one running sum.
static float sasum(qor_int n, const float *x, qor_int incx) {
  typedef lanes<float> W;
  if (n <= 0) return 0;
  if (incx == 1 || incx == -1) {
    W::V a[4] = {W::zero(), W::zero(), W::zero(), W::zero()};
    qor_int p = peel16(x, sizeof(float), n);
    for (qor_int k = 0; k < p; k++) a[0] = W::add0(a[0], rabs(ldu(x + k)));
    if (p == n) return W::lane0(a[0]);
    x += p;
    bulk_groups<float>(
        n - p, a, [&](qor_int i) { return W::abs(W::load(x + i)); }, [&](qor_int i) { return rabs(x[i]); });
    return reduce4<float>(a);
  }
  const float *p = first_elem(x, n, incx);
  float s = 0;
  for (qor_int k = 0; k < n; k++, p += incx) s += rabs(ldu(p));
  return s;
}

// Complex: increment 1 sums the 2n parts as one real vector. Any other increment: c(k) =
// |Re x_k| + |Im x_k| rounded; even k to S0, odd k to S1, then S0 + S1, then a last odd element.
template <class T, class F> static real_t<T> cplx_asum(qor_int n, const T *x, qor_int incx, F real_asum) {
  typedef real_t<T> R;
  if (n <= 0) return 0;
  if (incx == 1) return real_asum(2 * n, parts(x), 1);
  const T *p = first_elem(x, n, incx);
  auto c = [](const T *q) {
    T v = ldu(q);
    return rabs(v.re) + rabs(v.im);
  };
  R s0 = 0, s1 = 0;
  qor_int k = 0;
  for (; k + 2 <= n; k += 2, p += 2 * incx) {
    s0 += c(p);
    s1 += c(p + incx);
  }
  if (n >= 2) s0 += s1;
  if (k < n) s0 += c(p);
  return s0;
}

QOR_CLASS_END

using namespace qor::QOR_CLASS;

QOR_KERNEL_API double QOR_BLAS_NAME(xdasum)(const qor_int *n, const double *x, const qor_int *incx) {
  return dasum(*n, x, *incx);
}
QOR_KERNEL_API float QOR_BLAS_NAME(xsasum)(const qor_int *n, const float *x, const qor_int *incx) {
  return sasum(*n, x, *incx);
}
QOR_KERNEL_API double QOR_BLAS_NAME(xdzasum)(const qor_int *n, const qor_complex16 *x, const qor_int *incx) {
  return cplx_asum(*n, x, *incx, dasum);
}
QOR_KERNEL_API float QOR_BLAS_NAME(xscasum)(const qor_int *n, const qor_complex8 *x, const qor_int *incx) {
  return cplx_asum(*n, x, *incx, sasum);
}
