// Shared helpers of the BLAS tests: buffers at chosen offsets from a 16-byte boundary with
// exact-size allocations (so AddressSanitizer catches a read past the data), strided vector
// views, reproducible random data, element types and a long-double reference scalar.
#pragma once
#include <math.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "blas/blas_types.h"

namespace qt {

// Real part type and long-double reference type of an element type.
template <typename T> struct elem;
template <> struct elem<float> { typedef float real; static const bool complex = false; };
template <> struct elem<double> { typedef double real; static const bool complex = false; };
template <> struct elem<qor_complex8> { typedef float real; static const bool complex = true; };
template <> struct elem<qor_complex16> { typedef double real; static const bool complex = true; };

// A complex long double for references; real types use .im = 0.
struct ld { long double re, im; };
inline ld to_ld(float v) { return {v, 0}; }
inline ld to_ld(double v) { return {v, 0}; }
inline ld to_ld(qor_complex8 v) { return {v.re, v.im}; }
inline ld to_ld(qor_complex16 v) { return {v.re, v.im}; }
inline ld operator+(ld a, ld b) { return {a.re + b.re, a.im + b.im}; }
inline ld operator-(ld a, ld b) { return {a.re - b.re, a.im - b.im}; }
inline ld operator*(ld a, ld b) { return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re}; }
inline ld conj(ld a) { return {a.re, -a.im}; }

template <typename T> T from_ld(ld v);
template <> inline float from_ld<float>(ld v) { return (float)v.re; }
template <> inline double from_ld<double>(ld v) { return (double)v.re; }
template <> inline qor_complex8 from_ld<qor_complex8>(ld v) { return {(float)v.re, (float)v.im}; }
template <> inline qor_complex16 from_ld<qor_complex16>(ld v) { return {(double)v.re, (double)v.im}; }

// Deterministic generator (xorshift) so every failure reproduces.
struct rng {
  uint64_t s;
  explicit rng(uint64_t seed) : s(seed * 0x9E3779B97F4A7C15ull + 1) {}
  uint64_t next() { s ^= s << 13; s ^= s >> 7; s ^= s << 17; return s; }
  // Uniform in [-1, 1).
  double uniform() { return (double)(next() >> 11) * (2.0 / 9007199254740992.0) - 1.0; }
};
template <typename T> T random_elem(rng &r);
template <> inline float random_elem<float>(rng &r) { return (float)r.uniform(); }
template <> inline double random_elem<double>(rng &r) { return r.uniform(); }
template <> inline qor_complex8 random_elem<qor_complex8>(rng &r) { return {(float)r.uniform(), (float)r.uniform()}; }
template <> inline qor_complex16 random_elem<qor_complex16>(rng &r) { return {r.uniform(), r.uniform()}; }

// Storage of `count` elements starting `offset` bytes past a 16-byte boundary. The allocation
// ends exactly after the last element, so a sanitizer sees any read or write beyond it.
template <typename T> struct buffer {
  unsigned char *raw = nullptr;
  T *data = nullptr;
  size_t count = 0;
  buffer() {}
  buffer(size_t n, size_t offset) { reset(n, offset); }
  buffer(const buffer &) = delete;
  buffer &operator=(const buffer &) = delete;
  ~buffer() { free(raw); }
  void reset(size_t n, size_t offset) {
    free(raw);
    count = n;
    // malloc returns 16-byte aligned blocks on x86-64; the block is exactly offset + data long.
    raw = (unsigned char *)malloc(offset + (n ? n : 1) * sizeof(T));
    data = (T *)(raw + offset);
  }
  T &operator[](size_t i) { return data[i]; }
  const T &operator[](size_t i) const { return data[i]; }
  void fill_random(uint64_t seed) {
    rng r(seed);
    for (size_t i = 0; i < count; ++i) data[i] = random_elem<T>(r);
  }
  void fill_nan() { memset((void *)data, 0xff, count * sizeof(T)); }
};

// Element k of a BLAS vector with n elements and increment inc (negative increments count from
// the far end), as an index into its storage.
inline size_t vidx(int64_t k, int64_t n, int64_t inc) {
  return inc >= 0 ? (size_t)(k * inc) : (size_t)((n - 1 - k) * -inc);
}
// Storage length of such a vector.
inline size_t vlen(int64_t n, int64_t inc) {
  return n <= 0 ? 0 : (size_t)(1 + (n - 1) * (inc < 0 ? -inc : inc));
}

// Bit-for-bit comparison that treats every NaN as equal to itself only in its exact bits.
template <typename T> bool same_bits(const T &a, const T &b) { return memcmp(&a, &b, sizeof(T)) == 0; }

// Distance in units of the last place between two reals (0 when equal, huge across NaN).
inline double ulps(double got, long double want) {
  if (isnan(got) || isnan((double)want)) return (isnan(got) && isnan((double)want)) ? 0 : 1e30;
  long double err = fabsl((long double)got - want);
  double scale = fabs((double)want);
  double u = scale > 0 ? ldexp(1.0, ilogb(scale) - 52) : 4.9406564584124654e-324;
  return (double)(err / u);
}
inline double ulps(float got, long double want) {
  if (isnan(got) || isnan((double)want)) return (isnan(got) && isnan((double)want)) ? 0 : 1e30;
  long double err = fabsl((long double)got - want);
  float scale = fabsf((float)want);
  double u = scale > 0 ? ldexp(1.0, ilogb(scale) - 23) : 1.4012984643e-45;
  return (double)(err / u);
}

// The eight kernel sets in dispatcher order, for parameterised suites.
inline const char *const *set_names() {
  static const char *const names[] = {"def", "cnr_def", "vq", "vq3", "avx", "avx2", "avx512_dyr", "avx512"};
  return names;
}

}  // namespace qt
