// Element arithmetic shared by the kernel templates: one spelling for real and complex elements,
// so a kernel is written once over its element type. Complex operations are spelled out so that
// every product is rounded before it is added: u*v = (ur*vr - ui*vi, ur*vi + ui*vr).
#pragma once
#include <type_traits>
#include "blas/blas_types.h"
#include "service/class.h"

QOR_CLASS_BEGIN

template <class T> struct elem_traits {
  typedef T real;
  static constexpr bool is_complex = false;
};
template <> struct elem_traits<qor_complex8> {
  typedef float real;
  static constexpr bool is_complex = true;
};
template <> struct elem_traits<qor_complex16> {
  typedef double real;
  static constexpr bool is_complex = true;
};

template <class T> using real_t = typename elem_traits<T>::real;
template <class T> constexpr bool is_complex_v = elem_traits<T>::is_complex;
template <class T, class U = T> using if_real = typename std::enable_if<!is_complex_v<T>, U>::type;
template <class T, class U = T> using if_cplx = typename std::enable_if<is_complex_v<T>, U>::type;

// Construction and parts.
template <class T> inline if_real<T> make(real_t<T> re, real_t<T>) { return re; }
template <class T> inline if_cplx<T> make(real_t<T> re, real_t<T> im) { return T{re, im}; }
template <class T> inline T zero() { return make<T>(0, 0); }
template <class T> inline T one() { return make<T>(1, 0); }

template <class T> inline if_real<T> re(T a) { return a; }
template <class T> inline if_cplx<T, real_t<T>> re(T a) { return a.re; }
template <class T> inline if_real<T> im(T) { return 0; }
template <class T> inline if_cplx<T, real_t<T>> im(T a) { return a.im; }

// A product rounded on its own. The vectoriser fuses a product into the alternating subtract and
// add of complex lanes (fmaddsub) even when contraction is off; the barrier keeps it separate.
template <class R> inline R rounded(R p) { return __builtin_assoc_barrier(p); }

// Arithmetic.
template <class T> inline if_real<T> add(T a, T b) { return a + b; }
template <class T> inline if_cplx<T> add(T a, T b) { return T{a.re + b.re, a.im + b.im}; }
template <class T> inline if_real<T> sub(T a, T b) { return a - b; }
template <class T> inline if_cplx<T> sub(T a, T b) { return T{a.re - b.re, a.im - b.im}; }
template <class T> inline if_real<T> neg(T a) { return -a; }
template <class T> inline if_cplx<T> neg(T a) { return T{-a.re, -a.im}; }
template <class T> inline if_real<T> mul(T a, T b) { return a * b; }
template <class T> inline if_cplx<T> mul(T a, T b) {
  return T{rounded(a.re * b.re) - rounded(a.im * b.im), rounded(a.re * b.im) + rounded(a.im * b.re)};
}
template <class T> inline if_real<T> conj(T a) { return a; }
template <class T> inline if_cplx<T> conj(T a) { return T{a.re, -a.im}; }
template <bool C, class T> inline T conj_if(T a) { return C ? conj(a) : a; }

// Real scalar times element: both parts scaled, no cross terms.
template <class T> inline T smul(real_t<T> s, T a) { return make<T>(s * re(a), s * im(a)); }
// Element with its imaginary part cleared (the diagonal of a Hermitian matrix).
template <class T> inline T real_part(T a) { return make<T>(re(a), 0); }

// Magnitudes by clearing the sign bit (exact: -0 gives +0, a NaN stays a NaN).
inline float rabs(float a) { return __builtin_fabsf(a); }
inline double rabs(double a) { return __builtin_fabs(a); }
// Correctly rounded square roots in the element's own precision.
inline float sqroot(float a) { return __builtin_sqrtf(a); }
inline double sqroot(double a) { return __builtin_sqrt(a); }

// Quotient a / b. Complex: scaled by the larger part of b instead of dividing by |b|^2, which
// would overflow or underflow long before the quotient does.
template <class T> inline if_real<T> div(T a, T b) { return a / b; }
template <class T> inline if_cplx<T> div(T a, T b) {
  typedef real_t<T> R;
  R br = b.re, bi = b.im;
  if (rabs(br) >= rabs(bi)) {
    R r = bi / br, d = br + rounded(bi * r);
    return T{(a.re + rounded(a.im * r)) / d, (a.im - rounded(a.re * r)) / d};
  }
  R r = br / bi, d = bi + rounded(br * r);
  return T{(rounded(a.re * r) + a.im) / d, (rounded(a.im * r) - a.re) / d};
}

// Comparisons as the BLAS quick returns make them: a complex value equals a real one when both
// parts compare equal to it (-0 equals 0, a NaN part equals nothing).
template <class T> inline bool is_zero(T a) { return re(a) == 0 && im(a) == 0; }
template <class T> inline bool is_one(T a) { return re(a) == 1 && im(a) == 0; }

// |re| + |im|, the magnitude the index searches and absolute sums use.
template <class T> inline real_t<T> abs1(T a) { return rabs(re(a)) + rabs(im(a)); }
template <class T> inline bool has_nan(T a) { return re(a) != re(a) || im(a) != im(a); }

// Quotient t / a in x87 extended arithmetic (64-bit significand, exponent range far beyond the
// double range): d = ar^2 + ai^2 neither overflows nor underflows for any finite double a, each
// part is rounded to double once, and a zero divisor gives 0/0, NaN in both parts.
inline qor_complex16 quot_ext(qor_complex16 t, qor_complex16 a) {
  long double ar = a.re, ai = a.im, tr = t.re, ti = t.im;
  long double d = ar * ar + ai * ai;
  return qor_complex16{(double)((tr * ar + ti * ai) / d), (double)((ti * ar - tr * ai) / d)};
}

QOR_CLASS_END
