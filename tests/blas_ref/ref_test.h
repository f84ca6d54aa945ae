// Helpers of the kernel-set tests: every routine of every set, taken from the set table, against a
// naive long-double reference over tables of shapes, option letters, increments and scalars.
#pragma once
#include <gtest/gtest.h>
#include <math.h>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "blas/kernels/kernel_set.h"
#include "common/blas_test.h"

namespace rt {
using namespace qt;

template <class T> using real_of = typename elem<T>::real;
template <class T> constexpr bool is_cplx = elem<T>::complex;

// The routine of a set for element type T: pick<T>(&set::xs.., &set::xd.., &set::xc.., &set::xz..).
template <class T, class S, class D, class C, class Z> constexpr auto pick(S s, D d, C c, Z z) {
  if constexpr (std::is_same_v<T, float>) return s;
  else if constexpr (std::is_same_v<T, double>) return d;
  else if constexpr (std::is_same_v<T, qor_complex8>) return c;
  else return z;
}
// Routines in two precisions only: by the real type.
template <class T, class S, class D> constexpr auto pick2(S s, D d) {
  if constexpr (std::is_same_v<real_of<T>, float>) return s;
  else return d;
}
#define RT_FN(T, s, d, c, z) \
  (set.*rt::pick<T>(&qor_blas_kernel_set::s, &qor_blas_kernel_set::d, &qor_blas_kernel_set::c, &qor_blas_kernel_set::z))
#define RT_FN2(T, a, b) (set.*rt::pick2<T>(&qor_blas_kernel_set::a, &qor_blas_kernel_set::b))

// fn<T>(args...) for the four element types, or for the two real ones.
#define RT_EACH_TYPE(fn, ...)                                              \
  do {                                                                     \
    fn<float>(__VA_ARGS__), fn<double>(__VA_ARGS__);                       \
    fn<qor_complex8>(__VA_ARGS__), fn<qor_complex16>(__VA_ARGS__);         \
  } while (0)
#define RT_EACH_REAL(fn, ...) fn<float>(__VA_ARGS__), fn<double>(__VA_ARGS__)

// One suite per family, instantiated for the eight sets.
class SetTest : public ::testing::TestWithParam<int> {};
#define RT_SETS(suite)                                                                              \
  INSTANTIATE_TEST_SUITE_P(Sets, suite, ::testing::Range(0, 8),                                   \
                           [](const ::testing::TestParamInfo<int> &i) {                           \
                             return std::string(qor_blas_kernel_sets[i.param].name);              \
                           })

template <class T> T make(double re, double im = 0) {
  if constexpr (is_cplx<T>) return T{(real_of<T>)re, (real_of<T>)im};
  else return (T)re;
}
inline long double mag(ld a) { return fabsl(a.re) + fabsl(a.im); }
inline ld ldr(long double v) { return ld{v, 0}; }
inline ld operator/(ld a, ld b) {
  long double d = b.re * b.re + b.im * b.im;
  return ld{(a.re * b.re + a.im * b.im) / d, (a.im * b.re - a.re * b.im) / d};
}
inline ld real_part(ld a) { return ld{a.re, 0}; }
template <class T> long double eps() { return std::is_same_v<real_of<T>, float> ? 0x1p-24L : 0x1p-53L; }

// alpha and beta of the tables: 0, 1, -1 and 2.5 (complex: -1 and a genuinely complex value).
template <class T> std::vector<T> scalars() {
  return {make<T>(0), make<T>(1), make<T>(-1), is_cplx<T> ? make<T>(2.5, -0.75) : make<T>(2.5)};
}
template <class T> T random_value(rng &r) { return random_elem<T>(r); }
template <class T> T nan_value() {
  real_of<T> q = NAN;
  return make<T>(q, q);
}

// (x, x) with x = 1 + 2^-30 (double) or 1 + 2^-13 (single): x*x is inexact, so the real part of
// (x, x)*(x, x) is exactly 0 when both products are rounded and the rounding error of x*x when
// one of them is fused into the subtraction.
template <class T> T fused_probe() {
  double x = std::is_same_v<real_of<T>, float> ? 1 + 0x1p-13 : 1 + 0x1p-30;
  return make<T>(x, x);
}

// Increment pairs: every one of 1, 2, -1, -3 for x and for y.
inline const std::vector<std::pair<int64_t, int64_t>> &inc_pairs() {
  static const std::vector<std::pair<int64_t, int64_t>> p = {{1, 1}, {2, -1}, {-1, -3}, {-3, 2}};
  return p;
}
// Transposition letters, both cases.
inline const std::vector<const char *> &trans_letters() {
  static const std::vector<const char *> t = {"N", "T", "C", "n", "t", "c"};
  return t;
}

// Counts mismatches and reports the first few with the call that produced them.
struct checker {
  int failures = 0;
  std::function<std::string()> context;
  void fail(const std::string &what) {
    if (++failures <= 5) ADD_FAILURE() << what << " in " << (context ? context() : std::string());
  }
  // |got - want| <= tol * eps * (inner + 2) * gauge (gauge: the sum of the magnitudes of the terms).
  template <class T> void near(T got, ld want, long double gauge, int64_t inner, const char *what,
                               long double tol = 8) {
    ld g = to_ld(got);
    long double err = mag(g - want), bound = tol * eps<T>() * (long double)(inner + 2) * gauge;
    if (!(err <= bound) && !(isnan((double)want.re) && isnan((double)g.re))) {
      char msg[200];
      snprintf(msg, sizeof msg, "%s (%zu-byte element): got (%.17Lg, %.17Lg) want (%.17Lg, %.17Lg)", what,
               sizeof(T), g.re, g.im, want.re, want.im);
      fail(msg);
    }
  }
  template <class T> void same(const T &got, const T &want, const char *what) {
    if (!same_bits(got, want)) fail(std::string(what) + " changed or differs bitwise");
  }
};

// A strided vector in its storage; storage between the elements must stay untouched.
template <class T> struct svec {
  int64_t n, inc;
  std::vector<T> data, orig;
  svec(int64_t n_, int64_t inc_, rng &r) : n(n_), inc(inc_), data(vlen(n_, inc_) + 1) {
    for (T &v : data) v = random_value<T>(r);
    orig = data;
  }
  T &at(int64_t k) { return data[vidx(k, n, inc)]; }
  ld in(int64_t k) const { return to_ld(orig[vidx(k, n, inc)]); }
  T *p() { return data.data(); }
  void fill(T v) {
    for (int64_t k = 0; k < n; k++) at(k) = v;
    orig = data;
  }
  // The storage that is not an element must not change.
  void check_gaps(checker &c) const {
    for (size_t i = 0; i < data.size(); i++) {
      bool element = n > 0 && i < vlen(n, inc) && i % (size_t)(inc < 0 ? -inc : inc) == 0;
      if (!element) c.same(data[i], orig[i], "vector gap");
    }
  }
};

// Long-double dense matrices and op().
struct dmat {
  int64_t r = 0, c = 0;
  std::vector<ld> v;
  dmat() {}
  dmat(int64_t r_, int64_t c_) : r(r_), c(c_), v((size_t)(r_ * c_), ld{0, 0}) {}
  ld &operator()(int64_t i, int64_t j) { return v[(size_t)(i + j * r)]; }
  ld operator()(int64_t i, int64_t j) const { return v[(size_t)(i + j * r)]; }
};
// Element (i, j) of op(A) for a transposition letter.
inline ld op_at(const dmat &a, const char *t, int64_t i, int64_t j, bool complex) {
  char l = (char)(*t & ~0x20);
  if (l == 'N') return a(i, j);
  if (l == 'T' || !complex) return a(j, i);
  return conj(a(j, i));
}
inline bool is_trans(const char *t) { return (*t & ~0x20) != 'N'; }

// Column-major storage with padding rows below the matrix that must stay untouched.
template <class T> struct smat {
  int64_t rows, cols, lead;
  std::vector<T> data, orig;
  smat(int64_t r_, int64_t c_, int64_t pad, rng &r) : rows(r_), cols(c_), lead((r_ > 1 ? r_ : 1) + pad) {
    data.resize((size_t)(lead * (c_ > 0 ? c_ : 0) + 1));
    for (T &v : data) v = random_value<T>(r);
    orig = data;
  }
  T &at(int64_t i, int64_t j) { return data[(size_t)(i + j * lead)]; }
  ld in(int64_t i, int64_t j) const { return to_ld(orig[(size_t)(i + j * lead)]); }
  T *p() { return data.data(); }
  void commit() { orig = data; }
  dmat dense() const {
    dmat d(rows, cols);
    for (int64_t j = 0; j < cols; j++)
      for (int64_t i = 0; i < rows; i++) d(i, j) = in(i, j);
    return d;
  }
  void check_padding(checker &c) const {
    for (size_t idx = 0; idx < data.size(); idx++) {
      int64_t i = (int64_t)idx % lead, j = (int64_t)idx / lead;
      if (i >= rows || j >= cols) c.same(data[idx], orig[idx], "matrix padding");
    }
  }
};

}  // namespace rt
