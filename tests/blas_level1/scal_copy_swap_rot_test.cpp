// Scaling, copy, swap and the complex single rotation: every element against its formula (the
// complex scalings also under the directed rounding modes, where the complex single kernel's
// single elements round differently from its paired ones), storage outside the elements
// untouched, and the edge cases of these kernels.
#include "level1_model.h"

namespace {
using namespace l1;

// -a as a value the compiler cannot fold into the product it feeds.
template <class R> R negated(R a) {
  volatile R v = -a;
  return v;
}

// ---- models ------------------------------------------------------------------------------

// Complex scaling: paired elements (ar*xr + (-ai)*xi, ar*xi + ai*xr); the complex single kernel's
// single elements (before x's boundary, the odd last one, every strided one) take the imaginary
// part as ar*xi - (-ai)*xr. Complex double has no such difference.
template <class T> void model_cscal(int64_t n, T alpha, T *x, int64_t inc, size_t off) {
  typedef real_of<T> R;
  R ar = alpha.re, ai = alpha.im, nai = negated(ai);
  const bool single = sizeof(T) == 8;
  auto paired = [&](T v) { return T{ar * v.re + nai * v.im, ar * v.im + ai * v.re}; };
  auto alone = [&](T v) { return single ? T{ar * v.re + nai * v.im, ar * v.im - nai * v.re} : paired(v); };
  if (unit(inc) && (single || off % 16 == 0)) {
    int64_t p = single ? to_boundary(off, 8, n) : 0, pairs_end = p + (n - p) / 2 * 2;
    for (int64_t i = 0; i < n; i++)
      x[i] = (i >= p && (i < pairs_end || !single)) ? paired(x[i]) : alone(x[i]);
    return;
  }
  for (int64_t k = 0; k < n; k++) x[vidx(k, n, inc)] = alone(x[vidx(k, n, inc)]);
}

class ScalCopySwapRot : public SetTest {};
L1_SETS(ScalCopySwapRot);

// ---- scaling ------------------------------------------------------------------------------

TEST_P(ScalCopySwapRot, RealAndComplexByRealScaling) {
  const qor_blas_kernel_set &set = set_;
  rng r(21);
  int bad = 0;
  for (int64_t n : sizes())
    for (int64_t inc : incs(true))
      for (size_t off : offsets()) {
        double a = random_real<double>(r);
        float as = random_real<float>(r);
        placed<double> x(n, inc, off, r);
        placed<qor_complex16> z(n, inc, off, r);
        placed<qor_complex8> c(n, inc, off, r);
        set.xdscal(&n, &a, x.p(), &inc);
        set.xzdscal(&n, &a, z.p(), &inc);
        set.xcsscal(&n, &as, c.p(), &inc);
        // x_k := a*x_k once per visit; increment 0 visits element 0 n times.
        for (int64_t k = 0; k < n; k++) x.model[x.at(k)] *= a;
        int64_t step = inc < 0 ? -inc : inc;
        for (int64_t k = 0; k < n; k++) {
          qor_complex16 &v = z.model[(size_t)(k * step)];
          v = {a * v.re, a * v.im};
          qor_complex8 &w = c.model[(size_t)(k * step)];
          w = {as * w.re, as * w.im};
        }
        if (!(x.matches_model() && z.matches_model() && c.matches_model()) && ++bad <= 5)
          ADD_FAILURE() << "real scaling " << x.describe();
      }
}

template <class T> void check_cscal(const qor_blas_kernel_set &set, int mode) {
  auto scal = L1_FN(T, xcscal, xzscal, xcscal, xzscal);
  rng r(22);
  int bad = 0;
  for (int64_t n : sizes())
    for (int64_t inc : incs(true))
      for (size_t off : offsets()) {
        T alpha = random_value<T>(r);
        placed<T> x(n, inc, off, r);
        {
          rounding rm(mode);
          scal(&n, &alpha, x.p(), &inc);
          model_cscal(n, alpha, x.model.data(), inc, off);
        }
        bool ok = x.matches_model();
        // Against long double: each part within two roundings.
        for (int64_t k = 0; ok && k < n && inc != 0; k++) {
          ld v = to_ld(x.orig[x.at(k)]), a = to_ld(alpha), w = a * v;
          ld got = to_ld(getu(x.p(), x.at(k)));
          long double g = (fabsl(a.re) + fabsl(a.im)) * (fabsl(v.re) + fabsl(v.im));
          ok = fabsl(got.re - w.re) <= sum_bound<real_of<T>>(2, g) &&
               fabsl(got.im - w.im) <= sum_bound<real_of<T>>(2, g);
        }
        if (!ok && ++bad <= 5)
          ADD_FAILURE() << "complex scaling " << sizeof(T) << "-byte " << x.describe() << " mode " << mode;
      }
}
TEST_P(ScalCopySwapRot, ComplexScalingInEveryRoundingMode) {
  for (int mode : rounding_modes) {
    check_cscal<qor_complex8>(set_, mode);
    check_cscal<qor_complex16>(set_, mode);
  }
}

TEST_P(ScalCopySwapRot, ScalingEdgeCases) {
  const qor_blas_kernel_set &set = set_;
  int64_t n = 0, one = 1, zero = 0;
  double a0 = 0;
  set.xdscal(&n, &a0, nullptr, &one);
  qor_complex8 c1 = {1, 0};
  set.xcscal(&n, &c1, nullptr, &one);
  n = -1;
  set.xzdscal(&n, &a0, nullptr, &one);
  // alpha = 0 has no shortcut: NaN, +Inf and -1 become NaN, NaN and -0.
  n = 3;
  buffer<double> x(3, 8);
  x[0] = NAN, x[1] = INFINITY, x[2] = -1;
  set.xdscal(&n, &a0, x.data, &one);
  EXPECT_TRUE(isnan(x[0]));
  EXPECT_TRUE(isnan(x[1]));
  EXPECT_TRUE(same_bits(x[2], -0.0));
  // Increment 0 multiplies element 0 n times, rounding each time.
  n = 4;
  double a3 = 1 + 0x1p-40;
  buffer<double> y(1, 0);
  y[0] = 1 + 0x1p-30;
  double want = y[0];
  for (int i = 0; i < 4; i++) want *= a3;
  set.xdscal(&n, &a3, y.data, &zero);
  EXPECT_TRUE(same_bits(y[0], want));
  // Complex by real with increment 1 is the real scaling of the 2n parts, bit for bit.
  rng r(23);
  for (size_t off : {0, 8}) {
    int64_t m = 37, m2 = 74;
    placed<qor_complex16> z(m, 1, off, r);
    placed<double> d(m2, 1, off, r);
    memcpy((void *)d.p(), z.p(), 74 * sizeof(double));
    double a = 0.7;
    set.xzdscal(&m, &a, z.p(), &one);
    set.xdscal(&m2, &a, d.p(), &one);
    EXPECT_EQ(memcmp(z.p(), d.p(), 74 * sizeof(double)), 0);
  }
}

// ---- copies ----------------------------------------------------------------------------------

template <class T> void check_copy(const qor_blas_kernel_set &set) {
  auto copy = L1_FN(T, xscopy, xdcopy, xccopy, xzcopy);
  rng r(24);
  int bad = 0;
  for (int64_t n : sizes())
    for (int64_t incx : incs(true))
      for (int64_t incy : incs(true))
        for (size_t ox : offsets())
          for (size_t oy : offsets()) {
            placed<T> x(n, incx, ox, r), y(n, incy, oy, r);
            copy(&n, x.p(), &incx, y.p(), &incy);
            for (int64_t k = 0; k < n; k++) y.model[y.at(k)] = x.orig[x.at(k)];
            if (!(x.matches_model() && y.matches_model()) && ++bad <= 5)
              ADD_FAILURE() << "copy " << sizeof(T) << "-byte x: " << x.describe() << " y: " << y.describe();
          }
}
TEST_P(ScalCopySwapRot, Copy) {
  check_copy<float>(set_);
  check_copy<qor_complex8>(set_);
  check_copy<qor_complex16>(set_);
}

TEST_P(ScalCopySwapRot, CopyEdgeCases) {
  const qor_blas_kernel_set &set = set_;
  int64_t n = 0, one = 1, two = 2, m1 = -1;
  set.xscopy(&n, nullptr, &one, nullptr, &one);
  set.xzcopy(&n, nullptr, &one, nullptr, &two);
  // x with increment 2 into y with increment -1: y's highest element gets x0, its lowest x at
  // base + 2(n-1).
  n = 4;
  buffer<float> x(7, 4), y(4, 8);
  for (int i = 0; i < 7; i++) x[i] = (float)i;
  set.xscopy(&n, x.data, &two, y.data, &m1);
  EXPECT_EQ(y[3], 0.0f);
  EXPECT_EQ(y[0], 6.0f);
  // Signalling NaNs and signed zeros of complex parts pass unchanged, on every path.
  uint32_t snan_s = 0x7f800001u;
  uint64_t snan_d = 0x7ff0000000000001ull;
  for (int64_t inc : {1, 2, -1}) {
    buffer<qor_complex8> c(5, 4), d(5, 0);
    buffer<qor_complex16> z(5, 8), w(5, 0);
    for (int i = 0; i < 5; i++) {
      memcpy(&c[i].re, &snan_s, 4);
      c[i].im = -0.0f;
      memcpy(&z[i].im, &snan_d, 8);
      z[i].re = -0.0;
    }
    n = inc == 2 ? 3 : 5;
    set.xccopy(&n, c.data, &inc, d.data, &inc);
    set.xzcopy(&n, z.data, &inc, w.data, &inc);
    for (int64_t k = 0; k < n; k++) {
      size_t i = vidx(k, n, inc);
      EXPECT_TRUE(same_bits(c[i], d[i]));
      EXPECT_TRUE(same_bits(z[i], w[i]));
    }
  }
  // Increment 0 for y leaves the last element copied in y's first element.
  n = 3;
  int64_t zero = 0;
  buffer<qor_complex16> a(3, 0), b(1, 8);
  for (int i = 0; i < 3; i++) a[i] = {(double)i, -(double)i};
  set.xzcopy(&n, a.data, &one, b.data, &zero);
  EXPECT_TRUE(same_bits(b[0], a[2]));
}

// ---- swaps -----------------------------------------------------------------------------------

template <class T> void check_swap(const qor_blas_kernel_set &set) {
  auto swap = L1_FN(T, xsswap, xdswap, xcswap, xzswap);
  rng r(25);
  int bad = 0;
  for (int64_t n : sizes())
    for (int64_t incx : incs(false))
      for (int64_t incy : incs(false))
        for (size_t ox : offsets())
          for (size_t oy : offsets()) {
            placed<T> x(n, incx, ox, r), y(n, incy, oy, r);
            swap(&n, x.p(), &incx, y.p(), &incy);
            for (int64_t k = 0; k < n; k++) {
              x.model[x.at(k)] = y.orig[y.at(k)];
              y.model[y.at(k)] = x.orig[x.at(k)];
            }
            if (!(x.matches_model() && y.matches_model()) && ++bad <= 5)
              ADD_FAILURE() << "swap " << sizeof(T) << "-byte x: " << x.describe() << " y: " << y.describe();
          }
}
TEST_P(ScalCopySwapRot, Swap) {
  check_swap<float>(set_);
  check_swap<qor_complex8>(set_);
  // NaN payloads are exchanged as raw bits; n <= 0 touches nothing.
  const qor_blas_kernel_set &set = set_;
  int64_t n = 0, one = 1;
  set.xsswap(&n, nullptr, &one, nullptr, &one);
  n = 3;
  buffer<float> x(3, 4), y(3, 8);
  uint32_t snan = 0x7f800005u, qnan = 0xffc00007u;
  for (int i = 0; i < 3; i++) {
    memcpy(&x[i], &snan, 4);
    memcpy(&y[i], &qnan, 4);
  }
  set.xsswap(&n, x.data, &one, y.data, &one);
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(memcmp(&x[i], &qnan, 4), 0);
    EXPECT_EQ(memcmp(&y[i], &snan, 4), 0);
  }
}

// ---- rotation --------------------------------------------------------------------------------

TEST_P(ScalCopySwapRot, ComplexSingleRotation) {
  const qor_blas_kernel_set &set = set_;
  rng r(26);
  int bad = 0;
  for (int64_t n : sizes())
    for (int64_t incx : incs(false))
      for (int64_t incy : incs(false))
        for (size_t ox : offsets())
          for (size_t oy : offsets()) {
            float c = random_real<float>(r), s = random_real<float>(r);
            placed<qor_complex8> x(n, incx, ox, r), y(n, incy, oy, r);
            set.xcsrot(&n, x.p(), &incx, y.p(), &incy, &c, &s);
            bool ok = true;
            for (int64_t k = 0; k < n; k++) {
              qor_complex8 a = x.orig[x.at(k)], b = y.orig[y.at(k)];
              x.model[x.at(k)] = {c * a.re + s * b.re, c * a.im + s * b.im};
              y.model[y.at(k)] = {c * b.re - s * a.re, c * b.im - s * a.im};
              long double g = (fabsl(c) * fabsl(a.re) + fabsl(s) * fabsl(b.re));
              ok = ok && fabsl((long double)getu(x.p(), x.at(k)).re -
                               ((long double)c * a.re + (long double)s * b.re)) <= sum_bound<float>(2, g);
            }
            if (!(ok && x.matches_model() && y.matches_model()) && ++bad <= 5)
              ADD_FAILURE() << "csrot x: " << x.describe() << " y: " << y.describe();
          }
  // c = 1, s = 0 still computes 1*x + 0*y: an infinite y turns x into NaN; n <= 0 reads nothing.
  int64_t n = 2, one = 1, m1 = -1;
  float c = 1, s = 0;
  buffer<qor_complex8> x(2, 8), y(2, 0);
  x[0] = {1, 2}, x[1] = {3, 4};
  y[0] = {INFINITY, 0}, y[1] = {0, -INFINITY};
  set.xcsrot(&n, x.data, &m1, y.data, &m1, &c, &s);
  EXPECT_TRUE(isnan(x[0].re));
  EXPECT_EQ(x[0].im, 2.0f);
  EXPECT_TRUE(isnan(x[1].im));
  EXPECT_EQ(y[0].re, INFINITY);
  n = 0;
  set.xcsrot(&n, nullptr, &one, nullptr, &one, &c, &s);
}

}  // namespace
