// Helpers of the triangular solve and multiply tests: model arithmetic in the kernels' exact
// rounding, triangles in exact-size storage (everything the kernel must not read holds NaN),
// strided vectors, and the long-double checks.
#pragma once
#include <gtest/gtest.h>
#include <math.h>
#include <stdio.h>

#include <string>
#include <type_traits>
#include <vector>

#include "blas/interface/frontends.h"
#include "blas/kernels/kernel_set.h"
#include "common/blas_test.h"

namespace tv {
using namespace qt;
typedef qor_complex16 z;

template <class T> constexpr bool is_cplx = elem<T>::complex;
template <class T> using real_of = typename elem<T>::real;

// s := s - op(a)*v, each part one rounded sum of two rounded products, subtracted as a whole.
inline void msub(z &s, z a, z v, bool conj) {
  double pr, pi;
  if (conj) {
    pr = a.re * v.re + a.im * v.im;
    pi = a.re * v.im - a.im * v.re;
  } else {
    pr = a.re * v.re - a.im * v.im;
    pi = a.re * v.im + a.im * v.re;
  }
  s.re = s.re - pr;
  s.im = s.im - pi;
}
// t / op(a) with every intermediate in the x87 extended format.
inline z mdiv(z t, z a, bool conj) {
  long double ar = a.re, ai = conj ? -(long double)a.im : (long double)a.im;
  long double d = ar * ar + ai * ai;
  long double re = ((long double)t.re * ar + (long double)t.im * ai) / d;
  long double im = ((long double)t.im * ar - (long double)t.re * ai) / d;
  return z{(double)re, (double)im};
}

template <class T> T nan_elem() {
  T v;
  memset((void *)&v, 0xff, sizeof v);
  return v;
}
template <class T> T elem_of(double re, double im) {
  if constexpr (is_cplx<T>) return T{(real_of<T>)re, (real_of<T>)im};
  else return (T)re;
}
inline long double mag(ld a) { return fabsl(a.re) + fabsl(a.im); }
template <class T> long double eps() { return std::is_same_v<real_of<T>, float> ? 0x1p-24L : 0x1p-53L; }

// An n x n triangle, column-major with leading dimension lda, in storage that ends exactly after
// element (n, n). The other triangle, the padding rows and (unit) the diagonal hold NaN.
template <class T> struct tri {
  qor_int n, lda;
  bool upper, unit;
  buffer<T> buf;
  tri(qor_int n_, qor_int lda_, bool upper_, bool unit_, size_t off, uint64_t seed, double diag)
      : n(n_), lda(lda_), upper(upper_), unit(unit_), buf(n_ > 0 ? (size_t)(lda_ * (n_ - 1) + n_) : 0, off) {
    rng r(seed);
    for (size_t k = 0; k < buf.count; k++) buf[k] = nan_elem<T>();
    for (qor_int j = 1; j <= n; j++)
      for (qor_int i = 1; i <= n; i++) {
        if (i == j) {
          if (!unit) at(i, j) = elem_of<T>(diag + r.uniform(), is_cplx<T> ? r.uniform() : 0);
        } else if (upper ? i < j : i > j) {
          at(i, j) = random_elem<T>(r);
        }
      }
  }
  T &at(qor_int i, qor_int j) { return buf[(size_t)((i - 1) + (j - 1) * lda)]; }
  T *p() { return buf.data; }
  // Element (i, j) of op(A), 1-based, zero outside the triangle.
  ld op(char trans, qor_int i, qor_int j) {
    char t = (char)(trans & ~0x20);
    qor_int r = t == 'N' ? i : j, c = t == 'N' ? j : i;
    if (r == c && unit) return ld{1, 0};
    if (upper ? r > c : r < c) return ld{0, 0};
    ld v = to_ld(at(r, c));
    return t == 'C' ? conj(v) : v;
  }
};

// A BLAS vector of n elements with increment inc in exact-size storage at a chosen offset;
// the gaps between elements hold random values that must survive.
template <class T> struct vec {
  qor_int n, inc;
  buffer<T> buf;
  vec(qor_int n_, qor_int inc_, size_t off, uint64_t seed) : n(n_), inc(inc_), buf(vlen(n_, inc_), off) {
    buf.fill_random(seed);
  }
  // Element i, 1-based.
  T &el(qor_int i) { return buf[vidx(i - 1, n, inc)]; }
  T *low() { return buf.data; }
  T *first() { return &el(1); }
};
template <class T> bool same_storage(const buffer<T> &a, const buffer<T> &b) {
  return a.count == b.count && memcmp(a.data, b.data, a.count * sizeof(T)) == 0;
}
template <class T> void copy_storage(buffer<T> &dst, const buffer<T> &src) {
  memcpy(dst.data, src.data, src.count * sizeof(T));
}

// Counts failures and reports the first few with their case.
struct failures {
  int count = 0;
  std::string where;
  void add(const std::string &what) {
    if (++count <= 5) ADD_FAILURE() << what << " [" << where << "]";
  }
};

// Leading dimensions are odd and larger than n.
inline qor_int odd_lda(qor_int n) { return n + 1 + n % 2; }

inline const std::vector<qor_int> &incs() {
  static const std::vector<qor_int> v = {1, 2, -1, -3};
  return v;
}
// (x offset, A offset) in bytes from a 16-byte boundary.
template <class T> const std::vector<std::pair<size_t, size_t>> &offsets() {
  static const std::vector<std::pair<size_t, size_t>> d = {{0, 0}, {8, 8}, {0, 8}, {8, 0}};
  static const std::vector<std::pair<size_t, size_t>> s = {{0, 0}, {8, 8}, {0, 8}, {8, 0}, {4, 12}, {12, 4}};
  return std::is_same_v<real_of<T>, float> ? s : d;
}

class SetTest : public ::testing::TestWithParam<int> {};
#define TV_SETS(suite)                                                                              \
  INSTANTIATE_TEST_SUITE_P(Sets, suite, ::testing::Range(0, (int)QOR_SET_COUNT),                   \
                           [](const ::testing::TestParamInfo<int> &i) {                           \
                             return std::string(qor_blas_kernel_sets[i.param].name);              \
                           })

}  // namespace tv
