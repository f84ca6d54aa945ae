// Conventions shared by the straightforward kernels: option letters, vector addressing, scaling.
#pragma once
#include "blas/kernels/common/complex_ops.h"
#include "service/export.h"

// The C-linkage declarations of this class's set routines: every definition below them is
// checked against its line of exports.inc.
// Reference routines are weak: an exact kernel of the same name, written elsewhere in
// blas/kernels/common, takes precedence at link time until the reference one is deleted.
#define QOR_REF_ROUTINE QOR_KERNEL_API __attribute__((weak))
#define QOR_SET QOR_CLASS
#include "blas/kernels/set_symbols.inc"
#undef QOR_SET

QOR_CLASS_BEGIN

// An option letter is its first character, compared case-insensitively.
inline bool opt_is(const char *p, char upper) {
  char c = *p;
  if (c >= 'a' && c <= 'z') c = (char)(c - ('a' - 'A'));
  return c == upper;
}

// Transposition letter: 'N' none, 'T' transpose, any other letter the conjugate transpose (the
// plain transpose for real elements).
struct op_code {
  bool trans, conj;
};
template <class T> inline op_code op_of(const char *letter) {
  if (opt_is(letter, 'N')) return op_code{false, false};
  return op_code{true, is_complex_v<T> && !opt_is(letter, 'T')};
}

// A vector of n elements with a signed increment: element k lies at base + k*inc for inc >= 0
// and at base + (n-1-k)*|inc| for inc < 0, so p points at element 0 in both cases.
template <class T> struct vec {
  T *p;
  qor_int inc;
  T &operator[](qor_int k) const { return p[k * inc]; }
};
template <class T> inline vec<T> vec_of(T *base, qor_int n, qor_int inc) {
  return vec<T>{inc < 0 && n > 0 ? base - (n - 1) * inc : base, inc};
}

// Scalar times element for a scalar of the element's type or of its real type.
template <class T> inline T scl(T s, T a) { return mul(s, a); }
template <class T> inline if_cplx<T> scl(real_t<T> s, T a) { return smul(s, a); }

// v[lo..hi) := beta*v[lo..hi); beta = 0 stores zeros without reading v, so NaNs there vanish.
template <class T, class S> inline void scale_range(T *v, qor_int lo, qor_int hi, S beta) {
  if (is_one(beta)) return;
  if (is_zero(beta)) {
    for (qor_int i = lo; i < hi; i++) v[i] = zero<T>();
  } else {
    for (qor_int i = lo; i < hi; i++) v[i] = scl(beta, v[i]);
  }
}
template <class T> inline void scale_vec(qor_int n, T beta, vec<T> v) {
  if (is_one(beta)) return;
  if (is_zero(beta)) {
    for (qor_int k = 0; k < n; k++) v[k] = zero<T>();
  } else {
    for (qor_int k = 0; k < n; k++) v[k] = mul(beta, v[k]);
  }
}

QOR_CLASS_END
