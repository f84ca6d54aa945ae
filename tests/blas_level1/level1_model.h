// Helpers of the exact level-1 kernel tests: vectors placed at chosen offsets from a 16-byte
// boundary, the table of sizes, increments and offsets, and the scalar models of the kernels'
// stated orders of operations. The models are written from the order alone, element by element
// and partial sum by partial sum, and share nothing with the kernels' code.
#pragma once
#include <fenv.h>
#include <gtest/gtest.h>
#include <math.h>
#include <string.h>

#include <string>
#include <type_traits>
#include <vector>

#include "blas/kernels/kernel_set.h"
#include "common/blas_test.h"

namespace l1 {
using namespace qt;

template <class T> using real_of = typename elem<T>::real;
template <class T> constexpr bool is_cplx = elem<T>::complex;

// Sizes crossing every peel, group, block and tail edge of the kernels (groups of 2, 4 and 8,
// blocks of 8, 16, 24 and 32, the complex single AXPY's 16-element threshold).
inline const std::vector<int64_t> &sizes() {
  static const std::vector<int64_t> s = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,  14, 15,
                                         16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 31, 32,  33, 34,
                                         35, 36, 40, 47, 48, 49, 50, 51, 63, 64, 65, 66, 67, 100, 129};
  return s;
}
// Increments; with_zero adds 0 for vectors where it is meaningful (read-only ones).
inline std::vector<int64_t> incs(bool with_zero) {
  std::vector<int64_t> v = {1, 2, -1, -3};
  if (with_zero) v.push_back(0);
  return v;
}
// Byte offsets from a 16-byte boundary. Doubles and complex doubles at 4 and 12 bytes are not
// element-aligned: the kernels must still compute (their not-aligned paths), so they are tested.
inline const std::vector<size_t> &offsets() {
  static const std::vector<size_t> o = {0, 4, 8, 12};
  return o;
}

// Elements and their bits, through memcpy: storage may sit at any byte offset.
template <class T> T getu(const T *p, size_t i) {
  T v;
  memcpy(&v, (const char *)p + i * sizeof(T), sizeof v);
  return v;
}
template <class T> void setu(T *p, size_t i, T v) { memcpy((char *)p + i * sizeof(T), &v, sizeof v); }

// Random values of varied exponents (2^-8 to 2^8), so that a different order of additions
// shows in the last bits.
template <class R> R random_real(rng &r) {
  int e = (int)(r.next() % 17) - 8;
  return (R)ldexp(r.uniform(), e);
}
template <class T> T random_value(rng &r) {
  if constexpr (is_cplx<T>) {
    real_of<T> a = random_real<real_of<T>>(r);
    return T{a, random_real<real_of<T>>(r)};
  } else {
    return random_real<T>(r);
  }
}

// A vector of n elements with increment inc whose storage starts `off` bytes past a 16-byte
// boundary and ends exactly at its last element. `model` is a plain copy of the storage for the
// model to work on; `orig` keeps it as filled.
template <class T> struct placed {
  int64_t n, inc;
  size_t off, len;
  buffer<T> buf;
  std::vector<T> orig, model;
  placed(int64_t n_, int64_t inc_, size_t off_, rng &r)
      : n(n_), inc(inc_), off(off_), len(vlen(n_, inc_)), buf(len, off_) {
    for (size_t i = 0; i < len; i++) {
      T v = random_value<T>(r);
      setu(buf.data, i, v);
      orig.push_back(v);
    }
    model = orig;
  }
  T *p() { return buf.data; }
  size_t at(int64_t k) const { return vidx(k, n, inc); }
  void set_elem(int64_t k, T v) {
    setu(buf.data, at(k), v);
    orig[at(k)] = v;
    model[at(k)] = v;
  }
  // The kernel's storage equals the model's bit for bit.
  bool matches_model() const {
    return len == 0 || memcmp((const void *)buf.data, model.data(), len * sizeof(T)) == 0;
  }
  std::string describe() const {
    return "n=" + std::to_string(n) + " inc=" + std::to_string(inc) + " off=" + std::to_string(off);
  }
};

// The n elements of a contiguous case are read from the storage base upward; k-th in that order.
// Elements before a vector at byte offset `off` reaches a 16-byte boundary, at most n; n when it
// never does.
inline int64_t to_boundary(size_t off, size_t size, int64_t n) {
  if (off % 16 == 0) return 0;
  if (off % size != 0) return n;
  int64_t k = (int64_t)((16 - off % 16) / size);
  return k < n ? k : n;
}
inline bool unit(int64_t inc) { return inc == 1 || inc == -1; }

// The kernel set routine of element type T among four.
template <class T, class S, class D, class C, class Z> constexpr auto pick(S s, D d, C c, Z z) {
  if constexpr (std::is_same_v<T, float>)
    return s;
  else if constexpr (std::is_same_v<T, double>)
    return d;
  else if constexpr (std::is_same_v<T, qor_complex8>)
    return c;
  else
    return z;
}
#define L1_FN(T, s, d, c, z)                                                                   \
  (set.*l1::pick<T>(&qor_blas_kernel_set::s, &qor_blas_kernel_set::d, &qor_blas_kernel_set::c, \
                    &qor_blas_kernel_set::z))

// One suite per family, instantiated for the eight sets: every set still runs the generic
// algorithm, so every set must give the model's bits.
class SetTest : public ::testing::TestWithParam<int> {
 protected:
  const qor_blas_kernel_set &set_ = qor_blas_kernel_sets[GetParam()];
};
#define L1_SETS(suite)                                                                                       \
  INSTANTIATE_TEST_SUITE_P(Sets, suite, ::testing::Range(0, 8), [](const ::testing::TestParamInfo<int> &i) { \
    return std::string(qor_blas_kernel_sets[i.param].name);                                                  \
  })

// The four rounding modes, and one set for the life of an object (the test sources that switch
// modes are compiled with -frounding-math, so no arithmetic moves across the switch).
const int rounding_modes[] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
struct rounding {
  explicit rounding(int mode) { fesetround(mode); }
  ~rounding() { fesetround(FE_TONEAREST); }
};

// Relative error bound of a sum of `terms` rounded terms against a long-double reference.
template <class R> long double sum_bound(int64_t terms, long double gauge) {
  long double eps = std::is_same_v<R, float> ? 0x1p-24L : 0x1p-53L;
  return 2 * eps * (long double)(terms + 2) * gauge;
}

}  // namespace l1
