// Index searches: the first position of the largest or smallest magnitude (|x|, or |Re| + |Im|
// rounded to the working precision), or of the first NaN when the vector holds one; and the
// exception flags: the caller's flags kept, the flags raised by the comparisons merged in, the
// control fields (rounding, masks, flush-to-zero, denormals-are-zero) untouched.
#include <xmmintrin.h>

#include "level1_model.h"

extern "C" {
int64_t qor_blas_def_xisamax_nonan(const int64_t *, const float *, const int64_t *);
int64_t qor_blas_def_xidamin_nonan(const int64_t *, const double *, const int64_t *);
int64_t qor_blas_def_xicamax_nonan(const int64_t *, const qor_complex8 *, const int64_t *);
int64_t qor_blas_def_xizamin_nonan(const int64_t *, const qor_complex16 *, const int64_t *);
}

namespace {
using namespace l1;

const unsigned flag_invalid = 0x01, flag_denormal = 0x02, flag_overflow = 0x08, flags = 0x3f;

template <class R> bool nan_of(R v) { return v != v; }
template <class T> bool holds_nan(T v) {
  if constexpr (is_cplx<T>)
    return nan_of(v.re) || nan_of(v.im);
  else
    return nan_of(v);
}
template <class T> real_of<T> magnitude(T v) {
  if constexpr (is_cplx<T>)
    return (real_of<T>)(fabs(v.re) + fabs(v.im));
  else
    return (real_of<T>)fabs(v);
}

// Element k at x + k*inc (only positive increments search).
template <class T> int64_t model_iamax(bool max, int64_t n, const T *x, int64_t inc) {
  if (n <= 0 || inc <= 0) return 0;
  if (n == 1) return 1;
  for (int64_t k = 0; k < n; k++)
    if (holds_nan(x[k * inc])) return k + 1;
  int64_t at = 0;
  for (int64_t k = 1; k < n; k++) {
    real_of<T> m = magnitude(x[k * inc]), b = magnitude(x[at * inc]);
    if (max ? m > b : m < b) at = k;
  }
  return at + 1;
}

template <class T> struct search {
  int64_t (*max)(const int64_t *, const T *, const int64_t *);
  int64_t (*min)(const int64_t *, const T *, const int64_t *);
};
template <class T> search<T> searches(const qor_blas_kernel_set &set) {
  return {L1_FN(T, xisamax, xidamax, xicamax, xizamax), L1_FN(T, xisamin, xidamin, xicamin, xizamin)};
}

// MXCSR with the flags cleared and the default control fields, restored afterwards.
struct csr_guard {
  unsigned saved = _mm_getcsr();
  csr_guard() { _mm_setcsr(0x1f80); }
  ~csr_guard() { _mm_setcsr(saved); }
};

class Iamax : public SetTest {};
L1_SETS(Iamax);

// Random magnitudes drawn from few values, so ties are common; a NaN at a chosen position.
template <class T> T tie_value(rng &r) {
  typedef real_of<T> R;
  R a = (R)((int)(r.next() % 7) - 3) * (R)0.25, b = (R)((int)(r.next() % 5) - 2) * (R)0.5;
  if constexpr (is_cplx<T>)
    return T{a, b};
  else
    return a;
}

template <class T> void check_search(const qor_blas_kernel_set &set) {
  typedef real_of<T> R;
  search<T> s = searches<T>(set);
  rng r(41);
  int bad = 0;
  for (int64_t n : sizes())
    for (int64_t inc : {1, 2, 3, -1, 0})
      for (size_t off : offsets())
        for (int variant = 0; variant < 5; variant++) {
          // 0 random, 1 many ties, 2 a NaN, 3 a NaN in the imaginary part or a signalling NaN,
          // 4 two NaNs.
          placed<T> x(n, inc > 0 ? inc : 1, off, r);
          for (int64_t k = 0; k < n; k++)
            if (variant == 1) x.set_elem(k, tie_value<T>(r));
          if (variant >= 2 && n > 0) {
            int64_t pos = (int64_t)(r.next() % (uint64_t)n);
            T v = x.orig[x.at(pos)];
            R q = NAN, sn;
            uint64_t sbits = sizeof(R) == 4 ? 0x7f800001ull : 0x7ff0000000000001ull;
            memcpy(&sn, &sbits, sizeof(R));
            if constexpr (is_cplx<T>)
              (variant == 3 ? v.im : v.re) = variant == 3 ? sn : q;
            else
              v = variant == 3 ? sn : q;
            x.set_elem(pos, v);
            if (variant == 4) x.set_elem(n - 1, x.orig[x.at(pos)]);
          }
          bool any_nan = false;
          for (int64_t k = 0; k < n; k++) any_nan = any_nan || holds_nan(x.orig[x.at(k)]);
          for (bool max : {true, false}) {
            unsigned after;
            int64_t got;
            {
              csr_guard g;
              got = (max ? s.max : s.min)(&n, x.p(), &inc);
              after = _mm_getcsr();
            }
            int64_t want = model_iamax(max, n, x.orig.data(), inc);
            // The invalid flag is raised exactly when a NaN took part in a comparison.
            bool compared = n >= 2 && inc > 0;
            bool ok = got == want && x.matches_model() && (after & ~flags) == 0x1f80 &&
                      ((after & flag_invalid) != 0) == (compared && any_nan);
            if (!ok && ++bad <= 5)
              ADD_FAILURE() << (max ? "max " : "min ") << sizeof(T) << "-byte " << x.describe()
                            << " inc=" << inc << " variant " << variant << " got " << got << " want " << want
                            << " mxcsr " << std::hex << after;
          }
        }
}
TEST_P(Iamax, MatchesModelAndFlags) {
  check_search<float>(set_);
  check_search<double>(set_);
  check_search<qor_complex8>(set_);
  check_search<qor_complex16>(set_);
}

TEST_P(Iamax, EdgeCases) {
  const qor_blas_kernel_set &set = set_;
  int64_t n = 3, one = 1;
  buffer<double> a(3, 8);
  a[0] = 1, a[1] = 3, a[2] = -3;
  EXPECT_EQ(set.xidamax(&n, a.data, &one), 2);
  EXPECT_EQ(set.xidamin(&n, a.data, &one), 1);
  buffer<float> b(3, 4);
  b[0] = 2, b[1] = NAN, b[2] = 5;
  EXPECT_EQ(set.xisamax(&n, b.data, &one), 2);
  EXPECT_EQ(set.xisamin(&n, b.data, &one), 2);
  n = 2;
  a[0] = NAN, a[1] = 7;
  EXPECT_EQ(set.xidamin(&n, a.data, &one), 1);
  // All magnitudes 3: both kernels return 1.
  n = 3;
  buffer<qor_complex16> c(3, 0);
  c[0] = {1, -2}, c[1] = {-3, 0}, c[2] = {0, 3};
  EXPECT_EQ(set.xizamax(&n, c.data, &one), 1);
  EXPECT_EQ(set.xizamin(&n, c.data, &one), 1);
  n = 2;
  buffer<qor_complex8> d(2, 12);
  d[0] = {1, 1}, d[1] = {2, NAN};
  EXPECT_EQ(set.xicamax(&n, d.data, &one), 2);
  EXPECT_EQ(set.xicamin(&n, d.data, &one), 2);
  // Signed zeros have one magnitude.
  b[0] = -0.0f, b[1] = 0.0f;
  EXPECT_EQ(set.xisamax(&n, b.data, &one), 1);
  EXPECT_EQ(set.xisamin(&n, b.data, &one), 1);
  // n = 1 and incx <= 0 read nothing.
  int64_t zero = 0, m1 = -1;
  n = 1;
  EXPECT_EQ(set.xizamax(&n, nullptr, &one), 1);
  n = 5;
  EXPECT_EQ(set.xisamin(&n, nullptr, &zero), 0);
  EXPECT_EQ(set.xicamax(&n, nullptr, &m1), 0);
  n = 0;
  EXPECT_EQ(set.xidamax(&n, nullptr, &one), 0);
}

// Flags: an earlier overflow flag survives, a NaN leaves the invalid flag raised, comparisons
// with subnormals leave the denormal flag raised, and no control field changes, whatever the
// caller set (round up, round toward zero, round down with division by zero unmasked,
// flush-to-zero, denormals-are-zero).
TEST_P(Iamax, ExceptionFlagsAndControlFields) {
  const qor_blas_kernel_set &set = set_;
  const unsigned controls[] = {0x1f80, 0x1f80 | 0x4000, 0x1f80 | 0x6000 | 0x8000,
                               0x1d80 | 0x2000 | 0x8000 | 0x0040};
  int64_t n = 4, one = 1, two = 2;
  buffer<double> clean(4, 8), nan(4, 0);
  clean[0] = 1, clean[1] = -2, clean[2] = 0.5, clean[3] = 2;
  nan[0] = 1, nan[1] = 2, nan[2] = NAN, nan[3] = 1;
  buffer<float> sub(7, 4);
  for (int i = 0; i < 7; i++) sub[i] = 0x1p-140f * (float)(i + 1);
  for (unsigned ctl : controls) {
    csr_guard g;
    _mm_setcsr(ctl | flag_overflow);
    EXPECT_EQ(set.xidamax(&n, clean.data, &one), 2);
    unsigned after = _mm_getcsr();
    EXPECT_EQ(after & ~flags, ctl);
    EXPECT_EQ(after & flags, flag_overflow) << std::hex << after;

    _mm_setcsr(ctl | flag_overflow);
    EXPECT_EQ(set.xidamin(&n, nan.data, &one), 3);
    after = _mm_getcsr();
    EXPECT_EQ(after & ~flags, ctl);
    EXPECT_EQ(after & (flag_invalid | flag_overflow), flag_invalid | flag_overflow) << std::hex << after;

    // Subnormal comparisons raise the denormal flag unless denormals are read as zero.
    _mm_setcsr(ctl);
    int64_t got = set.xisamax(&n, sub.data, &two);
    after = _mm_getcsr();
    EXPECT_EQ(after & ~flags, ctl);
    if (!(ctl & 0x0040)) {
      EXPECT_EQ(got, 4);
      EXPECT_TRUE(after & flag_denormal) << std::hex << after;
    }
    EXPECT_FALSE(after & flag_invalid);
  }
}

// The NaN-free searches themselves: their result for NaN-free data, 0 and 1 without reading x,
// and the invalid flag raised by any NaN operand, quiet or signalling.
TEST(IamaxSearch, NanFreeSearches) {
  int64_t n = 5, one = 1, two = 2, zero = 0;
  buffer<float> x(9, 4);
  const float xv[9] = {1, -3, 2, 5, -5, 0, 4, 7, -1};
  for (int i = 0; i < 9; i++) x[i] = xv[i];
  EXPECT_EQ(qor_blas_def_xisamax_nonan(&n, x.data, &one), 4);
  EXPECT_EQ(qor_blas_def_xisamax_nonan(&n, x.data, &two), 3);
  EXPECT_EQ(qor_blas_def_xisamax_nonan(&zero, nullptr, &one), 0);
  EXPECT_EQ(qor_blas_def_xidamin_nonan(&n, nullptr, &zero), 0);
  int64_t n1 = 1;
  EXPECT_EQ(qor_blas_def_xizamin_nonan(&n1, nullptr, &one), 1);
  uint32_t snan = 0x7fa00000u;
  buffer<qor_complex8> c(3, 8);
  c[0] = {1, 1}, c[1] = {0, 0}, c[2] = {3, 0};
  memcpy(&c[1].im, &snan, 4);
  int64_t n3 = 3;
  csr_guard g;
  qor_blas_def_xicamax_nonan(&n3, c.data, &one);
  EXPECT_TRUE(_mm_getcsr() & flag_invalid);
  _mm_setcsr(0x1f80);
  buffer<double> d(3, 0);
  d[0] = 2, d[1] = 1, d[2] = NAN;
  qor_blas_def_xidamin_nonan(&n3, d.data, &one);
  EXPECT_TRUE(_mm_getcsr() & flag_invalid);
}

}  // namespace
