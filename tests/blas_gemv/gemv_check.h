// Shared pieces of the GEMV, GBMV and GER kernel tests: the set suite, the tables of sizes,
// increments, offsets and special scalars, bitwise comparison and the long-double bound.
#pragma once
#include <gtest/gtest.h>
#include <math.h>

#include <string>
#include <type_traits>
#include <vector>

#include "blas/kernels/kernel_set.h"
#include "common/blas_test.h"

namespace gt {
using namespace qt;

template <class T> using real_of = typename elem<T>::real;
template <class T> constexpr bool is_cplx = elem<T>::complex;
template <class T> constexpr bool is_single = std::is_same<real_of<T>, float>::value;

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

// One suite per kernel family, instantiated for the eight sets: while a set instantiates the
// generic templates it must give the generic set's bits.
class SetTest : public ::testing::TestWithParam<int> {
 protected:
  const qor_blas_kernel_set &set() const { return qor_blas_kernel_sets[GetParam()]; }
};
#define GT_SETS(suite)                                                                    \
  INSTANTIATE_TEST_SUITE_P(Sets, suite, ::testing::Range(0, 8),                            \
                           [](const ::testing::TestParamInfo<int> &i) {                   \
                             return std::string(qor_blas_kernel_sets[i.param].name);    \
                           })

// Offsets from a 16-byte boundary an array of T can start at.
template <class T> std::vector<size_t> offsets() {
  if (is_single<T>) return {0, 4, 8, 12};
  return {0, 8};
}

struct inc_pair {
  int64_t x, y;
};
// 1, 2, -1 and -3 for both vectors, the unit pair and the two half-unit pairs.
inline const std::vector<inc_pair> &incs() {
  static const std::vector<inc_pair> v = {{1, 1}, {2, -1}, {-1, -3}, {-3, 2}, {1, 2}, {-1, 1}};
  return v;
}

// alpha and beta: 0, -0, 1, -1, 2.5, NaN, Inf; complex adds a genuinely complex value and the
// NaN-in-one-part cases that must count as nonzero and as not one.
template <class T> std::vector<T> specials() {
  const double nan = NAN, inf = INFINITY;
  if constexpr (is_cplx<T>) {
    return {mk<T>(0, 0),   mk<T>(-0.0, -0.0), mk<T>(0, -0.0), mk<T>(1, 0),  mk<T>(-1, 0),
            mk<T>(2.5, 0), mk<T>(2.5, -0.75), mk<T>(nan, 0),  mk<T>(inf, 0), mk<T>(0, nan),
            mk<T>(1, nan)};
  } else {
    return {mk<T>(0), mk<T>(-0.0), mk<T>(1), mk<T>(-1), mk<T>(2.5), mk<T>(nan), mk<T>(inf)};
  }
}
template <class T> bool is_zero(T v) { return re_of(v) == 0 && im_of(v) == 0; }
template <class T> bool is_one(T v) { return re_of(v) == 1 && im_of(v) == 0; }
template <class T> bool finite(T v) { return isfinite(re_of(v)) && isfinite(im_of(v)); }

// Bit for bit, except that any NaN equals any NaN: the payload and sign of a NaN depend on the
// operand order of commutative operations, which the order of operations leaves open.
inline bool same_real(float a, float b) { return (isnan(a) && isnan(b)) || same_bits(a, b); }
inline bool same_real(double a, double b) { return (isnan(a) && isnan(b)) || same_bits(a, b); }
template <class T> bool same(T a, T b) {
  return same_real(re_of(a), re_of(b)) && same_real(im_of(a), im_of(b));
}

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
  ld g = to_ld(got);
  return mag(g - want) <= 8 * eps<T>() * (long double)(inner + 2) * gauge;
}

// Counts failures of a sweep and reports the first few with their case.
struct tally {
  int failures = 0;
  void fail(const std::string &what) {
    if (++failures <= 8) ADD_FAILURE() << what;
  }
};

// A matrix buffer that ends exactly at element (m - 1, n - 1) of its leading dimension.
inline size_t mat_len(int64_t rows, int64_t cols, int64_t ld) {
  return rows <= 0 || cols <= 0 ? 0 : (size_t)(ld * (cols - 1) + rows);
}

// Fills a buffer with random values and keeps a copy, so untouched storage can be checked.
template <class T> struct filled {
  buffer<T> b;
  std::vector<T> orig;
  filled(size_t n, size_t off, rng &r) : b(n, off), orig(n) {
    for (size_t i = 0; i < n; i++) b[i] = orig[i] = random_elem<T>(r);
  }
  void fill_nan() {
    b.fill_nan();
    for (size_t i = 0; i < b.count; i++) orig[i] = b[i];
  }
  T *p() { return b.count ? b.data : nullptr; }
  bool unchanged(size_t i) const { return same_bits(b.data[i], orig[i]); }
};

}  // namespace gt
