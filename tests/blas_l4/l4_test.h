// Shared pieces of the tests of the generic set's complex level-2 kernels, rotations, level-1
// kernels, index searches and packed-GEMM entries: the suite over the eight kernel sets, the
// per-set C names of routines outside the set table, exact model arithmetic, bitwise comparison
// (any NaN equal to any NaN) and the long-double error bound.
#pragma once
#include <gtest/gtest.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <type_traits>
#include <vector>

#include "blas/kernels/kernel_set.h"
#include "common/blas_test.h"

namespace l4 {
using namespace qt;

typedef qor_complex8 c8;
typedef qor_complex16 c16;
template <class T> using real_of = typename elem<T>::real;
template <class T> constexpr bool is_cplx = elem<T>::complex;
template <class T> constexpr bool is_single = std::is_same<real_of<T>, float>::value;

// One suite per family over the eight sets: while a set instantiates the generic templates it
// must give the generic set's bits.
class SetTest : public ::testing::TestWithParam<int> {
 protected:
  int set_index() const { return GetParam(); }
  const qor_blas_kernel_set &set() const { return qor_blas_kernel_sets[GetParam()]; }
};
#define L4_SETS(suite)                                                                    \
  INSTANTIATE_TEST_SUITE_P(Sets, suite, ::testing::Range(0, 8),                           \
                           [](const ::testing::TestParamInfo<int> &i) {                  \
                             return std::string(qor_blas_kernel_sets[i.param].name);   \
                           })

// Routines outside the set table: their C names in set-table order.
#define L4_DECLARE(ret, fn, params)                                                              \
  extern "C" ret qor_blas_def_##fn params;                                                       \
  extern "C" ret qor_blas_cnr_def_##fn params;                                                   \
  extern "C" ret qor_blas_vq_##fn params;                                                        \
  extern "C" ret qor_blas_vq3_##fn params;                                                       \
  extern "C" ret qor_blas_avx_##fn params;                                                       \
  extern "C" ret qor_blas_avx2_##fn params;                                                      \
  extern "C" ret qor_blas_avx512_dyr_##fn params;                                                \
  extern "C" ret qor_blas_avx512_##fn params;
#define L4_PER_SET(fn)                                                                           \
  {                                                                                              \
    qor_blas_def_##fn, qor_blas_cnr_def_##fn, qor_blas_vq_##fn, qor_blas_vq3_##fn, qor_blas_avx_##fn, \
        qor_blas_avx2_##fn, qor_blas_avx512_dyr_##fn, qor_blas_avx512_##fn                       \
  }

template <class T> T mk(double re, double im = 0) {
  if constexpr (is_cplx<T>) return T{(real_of<T>)re, (real_of<T>)im};
  else return (T)re;
}
template <class T> real_of<T> re_of(T v) {
  if constexpr (is_cplx<T>) return v.re;
  else return v;
}
template <class T> real_of<T> im_of(T v) {
  if constexpr (is_cplx<T>) return v.im;
  else return 0;
}

// Model arithmetic, each operation rounded on its own in the element's precision (the tests are
// compiled without contraction): u*v = (ur*vr - ui*vi, ur*vi + ui*vr), conj(u)*v.
template <class T> T add(T a, T b) {
  if constexpr (is_cplx<T>) return T{a.re + b.re, a.im + b.im};
  else return a + b;
}
template <class T> T sub(T a, T b) {
  if constexpr (is_cplx<T>) return T{a.re - b.re, a.im - b.im};
  else return a - b;
}
template <class T> T mul(T u, T v) {
  if constexpr (is_cplx<T>) return T{u.re * v.re - u.im * v.im, u.re * v.im + u.im * v.re};
  else return u * v;
}
template <class T> T cjmul(T u, T v) {
  if constexpr (is_cplx<T>) return T{u.re * v.re + u.im * v.im, u.re * v.im - u.im * v.re};
  else return u * v;
}
template <class T> bool is_zero(T v) { return re_of(v) == 0 && im_of(v) == 0; }
template <class T> bool is_one(T v) { return re_of(v) == 1 && im_of(v) == 0; }
template <class T> bool finite_v(T v) { return isfinite(re_of(v)) && isfinite(im_of(v)); }

// Bit for bit, except that any NaN equals any NaN (payload and sign of a NaN follow the operand
// order of commutative operations, which no order of operations fixes).
inline bool same_real(float a, float b) { return (isnan(a) && isnan(b)) || same_bits(a, b); }
inline bool same_real(double a, double b) { return (isnan(a) && isnan(b)) || same_bits(a, b); }
template <class T> bool same(T a, T b) { return same_real(re_of(a), re_of(b)) && same_real(im_of(a), im_of(b)); }

template <class T> std::string show(T v) {
  char s[96];
  if constexpr (is_cplx<T>) snprintf(s, sizeof s, "(%a, %a)", (double)v.re, (double)v.im);
  else snprintf(s, sizeof s, "%a", (double)v);
  return s;
}

inline long double mag(ld a) { return fabsl(a.re) + fabsl(a.im); }
template <class T> long double eps() { return is_single<T> ? 0x1p-24L : 0x1p-53L; }
// |got - want| <= 8 eps (inner + 2) gauge, gauge the sum of the magnitudes of the terms.
template <class T> bool near(T got, ld want, long double gauge, int64_t inner) {
  return mag(to_ld(got) - want) <= 8 * eps<T>() * (long double)(inner + 2) * gauge;
}

// Counts failures of a sweep and reports the first few with their case.
struct tally {
  int failures = 0;
  void fail(const std::string &what) {
    if (++failures <= 8) ADD_FAILURE() << what;
  }
};

// Random values of varied exponents (2^-6 to 2^6), so that another order of additions shows
// in the last bits.
template <class T> T rnd(rng &r) {
  auto one = [&] { return (real_of<T>)ldexp(r.uniform(), (int)(r.next() % 13) - 6); };
  if constexpr (is_cplx<T>) {
    real_of<T> a = one();
    return T{a, one()};
  } else {
    return one();
  }
}

// A buffer of random elements at a byte offset from a 16-byte boundary, ending exactly at its
// data, with a copy of what it held.
template <class T> struct held {
  buffer<T> b;
  std::vector<T> orig;
  held(size_t n, size_t off, rng &r) : b(n, off), orig(n) {
    for (size_t i = 0; i < n; i++) b[i] = orig[i] = rnd<T>(r);
  }
  void fill_nan() {
    b.fill_nan();
    for (size_t i = 0; i < b.count; i++) orig[i] = b[i];
  }
  void reset() {
    for (size_t i = 0; i < b.count; i++) b[i] = orig[i];
  }
  T *p() { return b.count ? b.data : nullptr; }
  bool unchanged(size_t i) const { return same_bits(b.data[i], orig[i]); }
};

// Offsets from a 16-byte boundary an array of T can start at: 0, 4, 8, 12 bytes for single
// precision (real or complex), 0 and 8 for double precision.
template <class T> std::vector<size_t> offsets() {
  if (is_single<T>) return {0, 4, 8, 12};
  return {0, 8};
}

// Column-major matrix storage of rows x cols with leading dimension ld, ending at its data.
inline size_t mat_len(int64_t rows, int64_t cols, int64_t ld) {
  return rows <= 0 || cols <= 0 ? 0 : (size_t)(ld * (cols - 1) + rows);
}

// alpha and beta: 0, -0, 1, -1, 2.5, NaN, Inf, and for complex a genuinely complex value and a
// NaN in one part.
template <class T> std::vector<T> specials() {
  const double nan = NAN, inf = INFINITY;
  if constexpr (is_cplx<T>)
    return {mk<T>(0, 0), mk<T>(-0.0, -0.0), mk<T>(0, -0.0), mk<T>(1, 0),  mk<T>(-1, 0),
            mk<T>(2.5, 0), mk<T>(2.5, -0.75), mk<T>(nan, 0), mk<T>(inf, 0), mk<T>(0, nan)};
  else
    return {mk<T>(0), mk<T>(-0.0), mk<T>(1), mk<T>(-1), mk<T>(2.5), mk<T>(nan), mk<T>(inf)};
}

}  // namespace l4
