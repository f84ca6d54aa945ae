// Shared pieces of the packed, band and rank-update kernel tests: the special scalars, offsets
// and increments of the tables, the comparison that holds every set to the model's bits, the
// lane-sum model and the long-double bound.
#pragma once
#include <gtest/gtest.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <type_traits>
#include <vector>

#include "blas/kernels/kernel_set.h"
#include "common/blas_test.h"

namespace sp {
using namespace qt;

template <class T> constexpr bool is_single = std::is_same<typename elem<T>::real, float>::value;

// alpha and beta values that each take their own path: the zeros, one, minus one, a general
// value and the two non-finite ones.
template <class T> std::vector<T> specials() {
  return {T(0), T(-0.0), T(1), T(-1), T(2.5), T(NAN), T(INFINITY)};
}
template <class T> bool finite(T v) { return isfinite((double)v); }

// Offsets from a 16-byte boundary: every element position for single, both for double.
template <class T> std::vector<size_t> offsets() {
  if (is_single<T>) return {0, 4, 8, 12};
  return {0, 8};
}
// Offset triples for three arrays: all aligned, then rotations so that every array meets every
// offset against different offsets of the others.
template <class T> std::vector<std::vector<size_t>> offset_triples() {
  std::vector<size_t> o = offsets<T>();
  std::vector<std::vector<size_t>> r = {{0, 0, 0}};
  for (size_t k = 0; k < o.size(); k++) r.push_back({o[k], o[(k + 1) % o.size()], o[(k + 3) % o.size()]});
  if (!is_single<T>) r.push_back({8, 8, 8});
  return r;
}

struct inc_pair {
  int64_t x, y;
};
// Both unit (the paired forms), one unit (strided forms), negatives on either side.
inline const std::vector<inc_pair> &inc_pairs() {
  static const std::vector<inc_pair> v = {{1, 1}, {1, 2}, {2, 1}, {-1, -1}, {-3, 2}, {1, -3}, {2, -1}};
  return v;
}

// The same value: identical bits, or NaN on both sides (a NaN's sign and payload follow operand
// order in the hardware, which no order of operations fixes).
inline bool same_val(float a, float b) { return memcmp(&a, &b, sizeof a) == 0 || (isnan(a) && isnan(b)); }
inline bool same_val(double a, double b) { return memcmp(&a, &b, sizeof a) == 0 || (isnan(a) && isnan(b)); }
inline bool same_val(qor_complex8 a, qor_complex8 b) { return same_val(a.re, b.re) && same_val(a.im, b.im); }

inline std::string show(float v) {
  char b[64];
  snprintf(b, sizeof b, "%.9g", (double)v);
  return b;
}
inline std::string show(double v) {
  char b[64];
  snprintf(b, sizeof b, "%.17g", v);
  return b;
}
inline std::string show(qor_complex8 v) { return "(" + show(v.re) + ", " + show(v.im) + ")"; }

// First difference between two arrays of n elements, as "index: got vs want", or "".
template <class T> std::string diff(const T *got, const T *want, size_t n) {
  for (size_t i = 0; i < n; i++)
    if (!same_val(got[i], want[i])) return "element " + std::to_string(i) + ": " + show(got[i]) + " vs " + show(want[i]);
  return "";
}

// Limits the failures reported by one table walk.
struct fail_count {
  int n = 0;
  bool more() const { return n < 12; }
};

// The sum s + p[0] + ... + p[len-1] as the kernels keep it in 16-byte lanes of L elements: the
// head rows up to the 16-byte boundary of `first` one at a time into s; when at least one step
// of rows follows the head (and `first` lies on an element boundary) s seeds lane 0 of register
// 0 and row q of the body (whole steps) goes to register (q / L) mod R, lane q mod L; registers
// added r0 + r1 or (r0 + r1) + (r2 + r3), lanes folded (l0 + l2) + (l1 + l3) or l0 + l1; the
// tail one at a time. Without lanes every row one at a time.
struct lane_shape {
  int64_t head, body;
  bool laned;
};
template <class T> lane_shape shape_of(const void *first, int64_t len, int64_t step) {
  uintptr_t a = (uintptr_t)first;
  int64_t h = (int64_t)((16 - a % 16) % 16 / sizeof(T));
  if (a % sizeof(T) != 0 || len < h + step) return {len, 0, false};
  return {h, (len - h) / step * step, true};
}
// Row r of a loop with this shape lies in the lane body.
inline bool in_body(const lane_shape &s, int64_t r) { return s.laned && r >= s.head && r < s.head + s.body; }

template <class T> T lane_model(T s, const std::vector<T> &p, const void *first, int64_t step, int R) {
  const int L = 16 / sizeof(T);
  int64_t len = (int64_t)p.size();
  lane_shape sh = shape_of<T>(first, len, step);
  int64_t i = 0;
  for (; i < sh.head; i++) s = s + p[i];
  if (!sh.laned) return s;
  T reg[4][4] = {};
  reg[0][0] = s;
  for (int64_t q = 0; q < sh.body; q++) {
    T &d = reg[(q / L) % R][q % L];
    d = d + p[sh.head + q];
  }
  T w[4];
  for (int l = 0; l < L; l++) {
    if (R == 1) w[l] = reg[0][l];
    else if (R == 2) w[l] = reg[0][l] + reg[1][l];
    else w[l] = (reg[0][l] + reg[1][l]) + (reg[2][l] + reg[3][l]);
  }
  s = L == 4 ? (w[0] + w[2]) + (w[1] + w[3]) : w[0] + w[1];
  for (i = sh.head + sh.body; i < len; i++) s = s + p[i];
  return s;
}

// Unit roundoff of the precision, with a margin.
template <class T> long double eps_of() { return is_single<T> ? ldexpl(1, -23) : ldexpl(1, -52); }

// |got - want| within (terms + 4) eps times the magnitude of what was summed.
template <class T> bool within(T got, long double want, long double mag, int64_t terms) {
  if (!isfinite((double)got)) return false;
  long double tol = (long double)(terms + 4) * eps_of<T>() * mag + (is_single<T> ? 1e-37L : 1e-300L);
  return fabsl((long double)got - want) <= tol;
}

// Copies of an array at the same offset, for the runs of the eight sets and the model.
template <class T> void copy_to(buffer<T> &dst, const buffer<T> &src) {
  dst.reset(src.count, (size_t)((unsigned char *)src.data - src.raw));
  if (src.count) memcpy((void *)dst.data, (const void *)src.data, src.count * sizeof(T));
}

inline const char *set_name(int s) { return qor_blas_kernel_sets[s].name; }

}  // namespace sp
