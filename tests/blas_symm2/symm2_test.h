// Helpers of the symmetric and Hermitian level-2 kernel tests: scalar element arithmetic for the
// models (every product rounded before it is added), bitwise comparison, the tables of scalars,
// offsets and increments, triangle storage, and the runner that puts a kernel and its model
// on identical buffers at identical addresses.
#pragma once
#include <gtest/gtest.h>
#include <math.h>
#include <stdint.h>
#include <string.h>

#include <string>
#include <type_traits>
#include <vector>

#include "blas/kernels/kernel_set.h"
#include "common/blas_test.h"

namespace s2 {
using namespace qt;

typedef qor_complex8 c8;
typedef qor_complex16 c16;
template <class T> using real_of = typename elem<T>::real;
template <class T> constexpr bool is_cplx = elem<T>::complex;

// ---- Element arithmetic of the models.
template <class C> inline C cadd(C a, C b) { return C{a.re + b.re, a.im + b.im}; }
template <class C> inline C cmul(C u, C v) { return C{u.re * v.re - u.im * v.im, u.re * v.im + u.im * v.re}; }
// conj(u)*v
template <class C> inline C cjmul(C u, C v) { return C{u.re * v.re + u.im * v.im, u.re * v.im - u.im * v.re}; }
// Re(u)*v
template <class C> inline C rmul(decltype(C{}.re) r, C v) { return C{r * v.re, r * v.im}; }
template <class C> inline C cconj(C a) { return C{a.re, -a.im}; }
template <class C> inline bool czero(C a) { return a.re == 0 && a.im == 0; }

template <class T> inline T mk(double re, double im = 0) {
  if constexpr (is_cplx<T>) return T{(real_of<T>)re, (real_of<T>)im};
  else return (T)re;
}
template <class T> inline T nan_elem() { return mk<T>(NAN, NAN); }

// ---- Comparison: the same bits, or NaN on both sides (a NaN's payload is not part of a result).
template <class R> inline bool same_real(R a, R b) { return (a != a && b != b) || memcmp(&a, &b, sizeof(R)) == 0; }
template <class T> inline bool same_elem(T a, T b) {
  if constexpr (is_cplx<T>) return same_real(a.re, b.re) && same_real(a.im, b.im);
  else return same_real(a, b);
}
inline std::string str(float v) { char b[40]; snprintf(b, sizeof b, "%.9g", v); return b; }
inline std::string str(double v) { char b[40]; snprintf(b, sizeof b, "%.17g", v); return b; }
inline std::string str(c8 v) { return "(" + str(v.re) + "," + str(v.im) + ")"; }
inline std::string str(c16 v) { return "(" + str(v.re) + "," + str(v.im) + ")"; }

// Counts mismatches and reports the first few with the case that produced them.
struct report {
  int failures = 0;
  std::string ctx;
  void fail(const std::string &what) {
    if (++failures <= 6) ADD_FAILURE() << what << " in " << ctx;
  }
  template <class T> void same(const std::vector<T> &got, const std::vector<T> &want, const char *what) {
    for (size_t i = 0; i < got.size(); i++)
      if (!same_elem(got[i], want[i])) {
        fail(std::string(what) + "[" + std::to_string(i) + "]: got " + str(got[i]) + " want " + str(want[i]));
        return;
      }
  }
};

// ---- Tables.
// alpha and beta: 0, -0, 1, -1, 2.5, NaN, Inf (complex: as real parts, plus values that test
// that both parts take part in the comparisons with 0 and 1).
template <class T> std::vector<T> special_scalars() {
  std::vector<T> v = {mk<T>(0), mk<T>(-0.0), mk<T>(1), mk<T>(-1), mk<T>(2.5), mk<T>(NAN), mk<T>(INFINITY)};
  if constexpr (is_cplx<T>) {
    v.push_back(mk<T>(0, -0.0));
    v.push_back(mk<T>(0, 1));
    v.push_back(mk<T>(1, -0.0));
    v.push_back(mk<T>(2.5, -0.75));
    v.push_back(mk<T>(0, NAN));
  }
  return v;
}
// Ordinary scalars for the bulk of the cases.
template <class T> T ordinary_alpha(size_t k) {
  static const double re[] = {2.5, -1, 0.75, 1};
  static const double im[] = {-0.75, 0.5, 0, 1.25};
  return mk<T>(re[k % 4], im[k % 4]);
}
template <class T> T ordinary_beta(size_t k) {
  static const double re[] = {-1.5, 1, 0.5, 0};
  static const double im[] = {0.25, 0, -1, 0};
  return mk<T>(re[k % 4], im[k % 4]);
}
// Offsets of the data from a 16-byte boundary: every multiple of the real part's size.
template <class T> std::vector<size_t> data_offsets() {
  if (sizeof(real_of<T>) == 4) return {0, 4, 8, 12};
  return {0, 8};
}
inline const std::vector<int64_t> &increments() {
  static const std::vector<int64_t> v = {1, 2, -1, -3};
  return v;
}
inline const std::vector<const char *> &uplo_letters() {
  static const std::vector<const char *> v = {"U", "L", "u", "l"};
  return v;
}
inline bool is_upper(const char *uplo) { return *uplo == 'U' || *uplo == 'u'; }

// ---- Triangle storage. pos(i, j) is the storage index of element (i, j), -1 when not stored;
// size() ends exactly at the last stored element, so a read past it is caught by the sanitizer.
enum kind_t { FULL, PACKED, BAND };
struct tri {
  kind_t kind;
  bool upper;
  int64_t n, lda, k;
  int64_t size() const {
    if (n == 0) return 0;
    if (kind == PACKED) return n * (n + 1) / 2;
    if (kind == FULL) return lda * (n - 1) + n;
    return lda * (n - 1) + (upper ? k + 1 : 1);
  }
  int64_t pos(int64_t i, int64_t j) const {
    if (i < 0 || j < 0 || i >= n || j >= n || (upper ? i > j : i < j)) return -1;
    if (kind == FULL) return i + j * lda;
    if (kind == PACKED) return upper ? i + j * (j + 1) / 2 : i + j * (2 * n - j - 1) / 2;
    if ((upper ? j - i : i - j) > k) return -1;
    return (upper ? k + i - j : i - j) + j * lda;
  }
  std::string describe() const {
    static const char *kinds[] = {"full", "packed", "band"};
    return std::string(kinds[kind]) + (upper ? " upper" : " lower") + " n=" + std::to_string(n) +
           " lda=" + std::to_string(lda) + " k=" + std::to_string(k);
  }
};

// Stored elements random (some exactly zero when zeros > 0, one in `zeros`), everything else of
// the storage NaN, the imaginary part of a diagonal element NaN too (it is never read).
template <class T> void fill_triangle(buffer<T> &a, const tri &t, uint64_t seed) {
  rng r(seed);
  for (size_t q = 0; q < a.count; q++) a[q] = nan_elem<T>();
  for (int64_t j = 0; j < t.n; j++)
    for (int64_t i = 0; i < t.n; i++) {
      int64_t q = t.pos(i, j);
      if (q < 0) continue;
      a[(size_t)q] = random_elem<T>(r);
      if constexpr (is_cplx<T>)
        if (i == j) a[(size_t)q].im = NAN;
    }
}
// A vector's storage: random, with one element in `zeros` made exactly zero (0 for none).
template <class T> void fill_vector(buffer<T> &v, uint64_t seed, unsigned zeros = 0) {
  rng r(seed);
  for (size_t q = 0; q < v.count; q++) {
    v[q] = random_elem<T>(r);
    if (zeros && r.next() % zeros == 0) v[q] = mk<T>(0);
  }
}
template <class T> std::vector<T> snap(const buffer<T> &b) { return std::vector<T>(b.data, b.data + b.count); }

// Suites run once per kernel set; every set gives the generic algorithm's bits.
class SetTest : public ::testing::TestWithParam<int> {
 protected:
  const qor_blas_kernel_set &set() const { return qor_blas_kernel_sets[GetParam()]; }
};
#define S2_SETS(suite)                                                                            \
  INSTANTIATE_TEST_SUITE_P(Sets, suite, ::testing::Range(0, 8),                                   \
                           [](const ::testing::TestParamInfo<int> &i) {                           \
                             return std::string(qor_blas_kernel_sets[i.param].name);              \
                           })

template <class T> long double eps_of() { return sizeof(real_of<T>) == 4 ? 0x1p-24L : 0x1p-53L; }
inline long double mag(ld a) { return fabsl(a.re) + fabsl(a.im); }
// |got - want| within tol*eps*(terms + 2)*gauge, gauge the sum of the magnitudes of the terms.
template <class T> void near(report &r, T got, ld want, long double gauge, int64_t terms, const char *what) {
  ld g = to_ld(got);
  long double bound = 8 * eps_of<T>() * (long double)(terms + 2) * gauge;
  if (!(mag(g - want) <= bound))
    r.fail(std::string(what) + ": got " + str(got) + " want (" + std::to_string((double)want.re) + "," +
           std::to_string((double)want.im) + ")");
}

}  // namespace s2
