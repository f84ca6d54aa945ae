// The NaN-free index searches of every kernel set (largest and smallest magnitude, single,
// double, single complex and double complex): the first index of the extreme for any cut into
// peel, lanes and tail; ties between lanes and with element 1; magnitudes that round to
// infinity; and the exception flags: a NaN anywhere, element 1 included, raises the
// invalid-operation flag; NaN-free data raise none of it; flags set before stay set; the
// control fields are untouched.
#include <xmmintrin.h>

#include "l4_test.h"

#define L4_IAMAX_PARAMS(T) (const int64_t *n, const T *x, const int64_t *incx)
L4_DECLARE(int64_t, xisamax_nonan, L4_IAMAX_PARAMS(float))
L4_DECLARE(int64_t, xisamin_nonan, L4_IAMAX_PARAMS(float))
L4_DECLARE(int64_t, xidamax_nonan, L4_IAMAX_PARAMS(double))
L4_DECLARE(int64_t, xidamin_nonan, L4_IAMAX_PARAMS(double))
L4_DECLARE(int64_t, xicamax_nonan, L4_IAMAX_PARAMS(qor_complex8))
L4_DECLARE(int64_t, xicamin_nonan, L4_IAMAX_PARAMS(qor_complex8))
L4_DECLARE(int64_t, xizamax_nonan, L4_IAMAX_PARAMS(qor_complex16))
L4_DECLARE(int64_t, xizamin_nonan, L4_IAMAX_PARAMS(qor_complex16))

namespace {
using namespace l4;

template <class T> using search_fn = int64_t L4_IAMAX_PARAMS(T);

template <class T> search_fn<T> *search_of(int set, bool max) {
  static search_fn<float> *const s[2][8] = {L4_PER_SET(xisamin_nonan), L4_PER_SET(xisamax_nonan)};
  static search_fn<double> *const d[2][8] = {L4_PER_SET(xidamin_nonan), L4_PER_SET(xidamax_nonan)};
  static search_fn<c8> *const c[2][8] = {L4_PER_SET(xicamin_nonan), L4_PER_SET(xicamax_nonan)};
  static search_fn<c16> *const z[2][8] = {L4_PER_SET(xizamin_nonan), L4_PER_SET(xizamax_nonan)};
  if constexpr (std::is_same<T, float>::value) return s[max][set];
  else if constexpr (std::is_same<T, double>::value) return d[max][set];
  else if constexpr (std::is_same<T, c8>::value) return c[max][set];
  else return z[max][set];
}

const unsigned flag_invalid = 0x01, all_flags = 0x3f;

// MXCSR with no flags and the default control fields for the duration, restored afterwards.
struct csr_guard {
  unsigned saved = _mm_getcsr();
  csr_guard() { _mm_setcsr(0x1f80); }
  ~csr_guard() { _mm_setcsr(saved); }
};

// Elements at any byte offset, through memcpy.
template <class T> void put(buffer<T> &b, size_t i, T v) { memcpy((char *)b.data + i * sizeof(T), &v, sizeof v); }
template <class T> T get(const buffer<T> &b, size_t i) {
  T v;
  memcpy(&v, (const char *)b.data + i * sizeof(T), sizeof v);
  return v;
}

template <class T> real_of<T> magnitude(T v) {
  if constexpr (is_cplx<T>) return fabs(v.re) + fabs(v.im);  // rounded once in the element's precision
  else return fabs(v);
}

// Values from a few magnitudes, so that ties are common.
template <class T> T tie_value(rng &r) {
  typedef real_of<T> R;
  R a = (R)((int)(r.next() % 7) - 3) * (R)0.5, b = (R)((int)(r.next() % 5) - 2) * (R)0.25;
  if constexpr (is_cplx<T>) return T{a, b};
  else return a;
}

template <class T> void sweep(int set, tally &t) {
  rng r(sizeof(T) + 5);
  const int64_t ns[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16, 17, 31, 32, 33, 64, 65};
  for (int64_t n : ns)
    for (int64_t inc : {1, 2, 3, 0, -1})
      for (size_t off : {0, 4, 8, 12})
        for (int variant = 0; variant < 4; variant++) {
          size_t len = n <= 0 ? 1 : (size_t)(1 + (n - 1) * (inc > 0 ? inc : 1));
          buffer<T> x(len, off);
          for (size_t k = 0; k < len; k++) put(x, k, variant == 0 ? rnd<T>(r) : tie_value<T>(r));
          // Variant 2: the extreme at element 1 and again later; variant 3: a NaN somewhere.
          int64_t nan_at = -1;
          if (variant == 2 && n >= 2) put(x, (size_t)((n - 1) * (inc > 0 ? inc : 1)), get(x, 0));
          if (variant == 3 && n >= 1) {
            nan_at = (int64_t)(r.next() % (uint64_t)n);
            T v = get(x, (size_t)(nan_at * (inc > 0 ? inc : 1)));
            if constexpr (is_cplx<T>) (r.next() % 2 ? v.re : v.im) = NAN;
            else v = NAN;
            put(x, (size_t)(nan_at * (inc > 0 ? inc : 1)), v);
          }
          for (bool max : {true, false}) {
            int64_t want = 0;
            if (n == 1 && inc > 0) want = 1;
            if (n >= 2 && inc > 0) {
              want = 1;
              for (int64_t k = 1; k < n; k++) {
                real_of<T> m = magnitude(get(x, (size_t)(k * inc))), b = magnitude(get(x, (size_t)((want - 1) * inc)));
                if (max ? m > b : m < b) want = k + 1;
              }
            }
            unsigned after;
            int64_t got;
            {
              csr_guard g;
              got = search_of<T>(set, max)(&n, x.data, &inc);
              after = _mm_getcsr();
            }
            bool nan_compared = nan_at >= 0 && n >= 2 && inc > 0;
            bool ok = (after & ~all_flags) == 0x1f80 && ((after & flag_invalid) != 0) == nan_compared;
            if (!nan_compared) ok = ok && got == want;
            else ok = ok && got >= 1 && got <= n;
            if (!ok) {
              char s[200];
              snprintf(s, sizeof s, "%zu-byte %s n=%lld inc=%lld off=%zu variant %d: got %lld want %lld mxcsr %x",
                       sizeof(T), max ? "max" : "min", (long long)n, (long long)inc, off, variant, (long long)got,
                       (long long)want, after);
              t.fail(s);
            }
          }
        }
}

using IamaxNonan = SetTest;
TEST_P(IamaxNonan, FirstExtremeAndInvalidFlag) {
  tally t;
  sweep<float>(set_index(), t);
  sweep<double>(set_index(), t);
  sweep<c8>(set_index(), t);
  sweep<c16>(set_index(), t);
  EXPECT_EQ(t.failures, 0);
}

// A NaN at each position in turn, for each unit-stride cut: the invalid flag always rises.
template <class T> void nan_everywhere(int set, tally &t) {
  for (int64_t n : {2, 3, 5, 8, 9, 13})
    for (size_t off : {0, 4, 8, 12})
      for (int64_t pos = 0; pos < n; pos++)
        for (bool max : {true, false}) {
          buffer<T> x((size_t)n, off);
          for (int64_t k = 0; k < n; k++) put(x, (size_t)k, mk<T>(1, 0));
          put(x, (size_t)pos, mk<T>(NAN, 0));
          int64_t one = 1;
          unsigned after;
          {
            csr_guard g;
            search_of<T>(set, max)(&n, x.data, &one);
            after = _mm_getcsr();
          }
          if (!(after & flag_invalid))
            t.fail(std::to_string(sizeof(T)) + "-byte n=" + std::to_string(n) + " NaN at " + std::to_string(pos + 1) +
                   " off=" + std::to_string(off) + ": no invalid flag");
        }
}
TEST_P(IamaxNonan, NanAtEveryPosition) {
  tally t;
  nan_everywhere<float>(set_index(), t);
  nan_everywhere<double>(set_index(), t);
  nan_everywhere<c8>(set_index(), t);
  nan_everywhere<c16>(set_index(), t);
  EXPECT_EQ(t.failures, 0);
}
L4_SETS(IamaxNonan);

TEST(IamaxNonanRules, TiesAndEdges) {
  int64_t one = 1, two = 2, zero = 0, neg = -1, n;
  // Element 2 is the peel, the lanes start at element 3: the maximum is reached in lane 1
  // (element 4) and again in lane 0 (element 5); the smaller index wins though its lane is
  // the higher-numbered one.
  buffer<double> d(9, 0);
  const double dv[9] = {1, 2, 3, 5, 5, 4, 1, 0, 2};
  for (int i = 0; i < 9; i++) d[i] = dv[i];
  n = 9;
  EXPECT_EQ(qor_blas_def_xidamax_nonan(&n, d.data, &one), 4);
  // The extreme at element 1, repeated: 1.
  buffer<float> f(10, 0);
  for (int i = 0; i < 10; i++) f[i] = i % 3 == 0 ? -7.0f : 1.0f;
  n = 10;
  EXPECT_EQ(qor_blas_def_xisamax_nonan(&n, f.data, &one), 1);
  // (3, -4) and (-4, 3) have magnitude 7: the first wins.
  c16 z[2] = {{3, -4}, {-4, 3}};
  EXPECT_EQ(qor_blas_def_xizamax_nonan(&two, z, &one), 1);
  EXPECT_EQ(qor_blas_def_xizamin_nonan(&two, z, &one), 1);
  // Single complex parts near the largest float: both magnitudes round to +Inf.
  c8 c[6] = {{1, 1}, {3e38f, 3e38f}, {3.2e38f, 3.1e38f}, {1, 1}, {1, 1}, {1, 1}};
  n = 6;
  EXPECT_EQ(qor_blas_def_xicamax_nonan(&n, c, &one), 2);
  // Signed zeros have equal magnitudes.
  float zz[5] = {-0.0f, 0.0f, -0.0f, 0.0f, 0.0f};
  n = 5;
  EXPECT_EQ(qor_blas_def_xisamax_nonan(&n, zz, &one), 1);
  EXPECT_EQ(qor_blas_def_xisamin_nonan(&n, zz, &one), 1);
  // Plain results without a search, reading nothing.
  n = 1;
  EXPECT_EQ(qor_blas_def_xizamin_nonan(&n, nullptr, &one), 1);
  EXPECT_EQ(qor_blas_def_xidamax_nonan(&zero, nullptr, &one), 0);
  n = 4;
  EXPECT_EQ(qor_blas_def_xicamin_nonan(&n, nullptr, &zero), 0);
  EXPECT_EQ(qor_blas_def_xisamax_nonan(&n, nullptr, &neg), 0);
  EXPECT_EQ(qor_blas_def_xisamax_nonan(&neg, nullptr, &one), 0);
}

// Flags set before the call stay set; the control fields (rounding, masks, flush-to-zero,
// denormals-are-zero) are left as found.
TEST(IamaxNonanRules, FlagsOnlyAdded) {
  const unsigned controls[] = {0x1f80, 0x1f80 | 0x6000, 0x1d80 | 0x8000 | 0x0040};
  buffer<float> x(9, 4);
  for (int i = 0; i < 9; i++) x[i] = (float)(i % 4);
  int64_t n = 9, one = 1;
  for (unsigned ctl : controls) {
    csr_guard g;
    _mm_setcsr(ctl | 0x08 | 0x20);
    EXPECT_EQ(qor_blas_def_xisamax_nonan(&n, x.data, &one), 4);
    unsigned after = _mm_getcsr();
    EXPECT_EQ(after & ~all_flags, ctl);
    EXPECT_EQ(after & (0x08 | 0x20), 0x08u | 0x20u);
    EXPECT_FALSE(after & flag_invalid);
  }
}

}  // namespace
