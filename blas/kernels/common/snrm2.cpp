// Single-precision Euclidean norms as a plain sum of squares in double: a float converted to
// double squares exactly and inside the double range (subnormals included), and no 64-bit count
// of such squares can overflow, so there is no scaling and no test for zero, Inf or NaN. Eight
// accumulators of two double lanes; only the additions round.
#include "blas/kernels/common/level1_lanes.h"

QOR_CLASS_BEGIN
using namespace level1;

typedef lanes<double> W;

// Squares of the two floats at p, as (p[0]^2, p[1]^2).
static inline W::V sq2(const float *p) {
  W::V v = _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64((const __m128i *)p)));
  return W::mul(v, v);
}
static inline double sq(float v) { return (double)v * (double)v; }

// One item of the vector: a real element's square into lane 0, a complex element's squares
// into lanes 0 (real part) and 1 (imaginary part).
static inline W::V add_item(W::V a, const float *p) { return W::add0(a, sq(ldu(p))); }
static inline W::V add_item(W::V a, const qor_complex8 *p) { return W::add(a, sq2(parts(p))); }

// ((A0 + A1) + (A2 + A3)) + ((A4 + A5) + (A6 + A7)) lane by lane, lane 0 + lane 1, then the
// correctly rounded double square root rounded to single.
static float nrm2_final(const W::V *a) {
  W::V f =
      W::add(W::add(W::add(a[0], a[1]), W::add(a[2], a[3])), W::add(W::add(a[4], a[5]), W::add(a[6], a[7])));
  return (float)__builtin_sqrt(W::hsum(f));
}

// Increments other than 1 and -1: increment 0 adds element 0 to A0 n times; any other visits
// the elements by the addressing convention, four at a time to A0..A3, then two to A0 and A1,
// then one to A0.
template <class T> static float nrm2_strided(qor_int n, const T *x, qor_int incx, W::V *a) {
  if (incx == 0) {
    for (qor_int k = 0; k < n; k++) a[0] = add_item(a[0], x);
    return nrm2_final(a);
  }
  const T *p = first_elem(x, n, incx);
  qor_int k = 0;
  for (; n - k >= 4; k += 4, p += 4 * incx)
    for (int j = 0; j < 4; j++) a[j] = add_item(a[j], p + j * incx);
  if (n - k >= 2) {
    a[0] = add_item(a[0], p);
    a[1] = add_item(a[1], p + incx);
    k += 2;
    p += 2 * incx;
  }
  if (k < n) a[0] = add_item(a[0], p);
  return nrm2_final(a);
}

// Real: increment 1 or -1 reads x upward. Elements before the boundary go to lane 0 of A0; pair
// P with 2P < 8*floor(m/8) to A(P mod 8); then two pairs to A0 and A1, a pair to A0, a last
// element to lane 0 of A0.
static float snrm2(qor_int n, const float *x, qor_int incx) {
  if (n <= 0) return 0;
  W::V a[8];
  for (int j = 0; j < 8; j++) a[j] = W::zero();
  if (incx != 1 && incx != -1) return nrm2_strided(n, x, incx, a);
  qor_int i = peel16(x, sizeof(float), n);
  for (qor_int k = 0; k < i; k++) a[0] = add_item(a[0], x + k);
  qor_int b = i + (n - i) / 8 * 8;
  for (qor_int pr = 0; i < b; pr++, i += 2) a[pr & 7] = W::add(a[pr & 7], sq2(x + i));
  if (n - i >= 4) {
    a[0] = W::add(a[0], sq2(x + i));
    a[1] = W::add(a[1], sq2(x + i + 2));
    i += 4;
  }
  if (n - i >= 2) {
    a[0] = W::add(a[0], sq2(x + i));
    i += 2;
  }
  if (i < n) a[0] = add_item(a[0], x + i);
  return nrm2_final(a);
}

// Complex: increment 1 or -1 reads x upward. From a 16-byte boundary (after one element to A0
// when x is 8 bytes past one): element E < 4*floor(m/4) to A(E mod 8), then two to A0 and A1,
// then one to A0. Not 8-byte aligned: the same bulk, then the rest one at a time to A0.
static float scnrm2(qor_int n, const qor_complex8 *x, qor_int incx) {
  if (n <= 0) return 0;
  W::V a[8];
  for (int j = 0; j < 8; j++) a[j] = W::zero();
  if (incx != 1 && incx != -1) return nrm2_strided(n, x, incx, a);
  unsigned o = off16(x);
  bool aligned = o % 8 == 0;
  qor_int i = 0;
  if (o == 8) a[0] = add_item(a[0], x + i++);
  qor_int b = i + (n - i) / 4 * 4;
  for (qor_int e = 0; i < b; e++, i++) a[e & 7] = add_item(a[e & 7], x + i);
  if (aligned && n - i >= 2) {
    a[0] = add_item(a[0], x + i);
    a[1] = add_item(a[1], x + i + 1);
    i += 2;
  }
  for (; i < n; i++) a[0] = add_item(a[0], x + i);
  return nrm2_final(a);
}

QOR_CLASS_END

using namespace qor::QOR_CLASS;

QOR_KERNEL_API float QOR_BLAS_NAME(xsnrm2)(const qor_int *n, const float *x, const qor_int *incx) {
  return snrm2(*n, x, *incx);
}
QOR_KERNEL_API float QOR_BLAS_NAME(xscnrm2)(const qor_int *n, const qor_complex8 *x, const qor_int *incx) {
  return scnrm2(*n, x, *incx);
}
