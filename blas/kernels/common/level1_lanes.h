// What the exact level-1 kernels share: 128-bit lane vectors of float and double, the
// alignment arithmetic that decides where a vector bulk begins, and element access that makes
// no alignment assumption (scalar paths also serve vectors that are not element-aligned).
#pragma once
#include <emmintrin.h>
#include <stdint.h>
#include <string.h>

#include "blas/kernels/common/ref_common.h"

QOR_CLASS_BEGIN
namespace level1 {

// Offset of an address from the 16-byte boundary below it.
inline unsigned off16(const void *p) { return (unsigned)((uintptr_t)p & 15); }

// Number of elements of the given size before p reaches a 16-byte boundary, at most n; n when
// it never does (p not a multiple of the element size).
inline qor_int peel16(const void *p, unsigned size, qor_int n) {
  unsigned o = off16(p);
  if (o == 0) return 0;
  if (o % size != 0) return n;
  qor_int k = (qor_int)((16 - o) / size);
  return k < n ? k : n;
}

// Element k of a vector by the addressing convention, for inc < 0 counted from the far end.
template <class T> inline T *first_elem(T *base, qor_int n, qor_int inc) {
  return inc < 0 ? base - (n - 1) * inc : base;
}

// Loads and stores of one element at any byte address.
template <class T> inline T ldu(const T *p) {
  T v;
  memcpy(&v, p, sizeof v);
  return v;
}
template <class T> inline void stu(T *p, T v) { memcpy(p, &v, sizeof v); }

// The parts of complex elements as an array of reals, real part first.
template <class T> inline real_t<T> *parts(T *p) { return (real_t<T> *)p; }
template <class T> inline const real_t<T> *parts(const T *p) { return (const real_t<T> *)p; }

// Sign bit flipped by an operation the compiler cannot see through: a product with the negated
// value then rounds as a product, not as the negated product, under every rounding mode.
template <class R> inline R opaque_neg(R a) {
  R r = -a;
  __asm__("" : "+x"(r));
  return r;
}

// One 128-bit vector of lanes of R.
template <class R> struct lanes;
template <> struct lanes<double> {
  typedef __m128d V;
  static constexpr int L = 2;
  static V zero() { return _mm_setzero_pd(); }
  static V set1(double a) { return _mm_set1_pd(a); }
  static V load(const double *p) { return _mm_load_pd(p); }
  static V loadu(const double *p) { return _mm_loadu_pd(p); }
  static void store(double *p, V v) { _mm_store_pd(p, v); }
  static void storeu(double *p, V v) { _mm_storeu_pd(p, v); }
  static V add(V a, V b) { return _mm_add_pd(a, b); }
  static V mul(V a, V b) { return _mm_mul_pd(a, b); }
  static V abs(V a) { return _mm_andnot_pd(_mm_set1_pd(-0.0), a); }
  // a with s added to lane 0 only.
  static V add0(V a, double s) { return _mm_add_sd(a, _mm_set_sd(s)); }
  static double lane0(V a) { return _mm_cvtsd_f64(a); }
  // Lanes summed by halving: lane 0 + lane 1.
  static double hsum(V a) { return _mm_cvtsd_f64(_mm_add_sd(a, _mm_unpackhi_pd(a, a))); }
};
template <> struct lanes<float> {
  typedef __m128 V;
  static constexpr int L = 4;
  static V zero() { return _mm_setzero_ps(); }
  static V set1(float a) { return _mm_set1_ps(a); }
  static V load(const float *p) { return _mm_load_ps(p); }
  static V loadu(const float *p) { return _mm_loadu_ps(p); }
  static void store(float *p, V v) { _mm_store_ps(p, v); }
  static void storeu(float *p, V v) { _mm_storeu_ps(p, v); }
  static V add(V a, V b) { return _mm_add_ps(a, b); }
  static V mul(V a, V b) { return _mm_mul_ps(a, b); }
  static V abs(V a) { return _mm_andnot_ps(_mm_set1_ps(-0.0f), a); }
  static V add0(V a, float s) { return _mm_add_ss(a, _mm_set_ss(s)); }
  static float lane0(V a) { return _mm_cvtss_f32(a); }
  // Lanes summed by halving: (lane 0 + lane 2) + (lane 1 + lane 3).
  static float hsum(V a) {
    V h = _mm_add_ps(a, _mm_movehl_ps(a, a));
    return _mm_cvtss_f32(_mm_add_ss(h, _mm_shuffle_ps(h, h, 1)));
  }
};

// ((A0 + A1) + A2) + A3 lane by lane, then the lanes summed by halving.
template <class R> inline R reduce4(const typename lanes<R>::V *a) {
  typedef lanes<R> W;
  return W::hsum(W::add(W::add(W::add(a[0], a[1]), a[2]), a[3]));
}

// The bulk shared by the dot products and the single-precision absolute sum, on m elements
// starting at a 16-byte boundary of the reference vector: group q of L elements with
// q*L < 8*floor(m/8) goes to A(q mod 4); every further whole group to A0; the last elements one
// at a time to lane 0 of A0. grp(i) gives the L values of elements i..i+L-1, one(i) element i.
template <class R, class G, class S>
inline void bulk_groups(qor_int m, typename lanes<R>::V *a, G grp, S one) {
  typedef lanes<R> W;
  const int L = W::L;
  qor_int b = m / 8 * 8, i = 0, q = 0;
  // Group q goes to accumulator q mod 4. The four are held in locals through the main loop:
  // indexed through the array they would make one chain through memory.
  typename W::V a0 = a[0], a1 = a[1], a2 = a[2], a3 = a[3];
  for (; i + 4 * L <= b; i += 4 * L, q += 4) {
    a0 = W::add(a0, grp(i));
    a1 = W::add(a1, grp(i + L));
    a2 = W::add(a2, grp(i + 2 * L));
    a3 = W::add(a3, grp(i + 3 * L));
  }
  a[0] = a0, a[1] = a1, a[2] = a2, a[3] = a3;
  for (; i < b; q++, i += L) a[q & 3] = W::add(a[q & 3], grp(i));
  for (; i + L <= m; i += L) a[0] = W::add(a[0], grp(i));
  for (; i < m; i++) a[0] = W::add0(a[0], one(i));
}

}  // namespace level1
QOR_CLASS_END
