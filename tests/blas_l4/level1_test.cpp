// DSWAP, ZSWAP, SSCAL, SAXPY, SDSDOT, DSDOT, DCOPY, DNRM2 and DZNRM2 of every kernel set: bit for
// bit against models of their fixed walks, shortcuts and summation orders, over sizes that
// cross the unrolling, increments 1, 2, -1, -3 and 0, and array offsets; known examples;
// and the norm of a vector holding infinities.
#include "l4_test.h"

namespace {
using namespace l4;

const int64_t sizes[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 12, 13, 15, 16, 17, 24, 31, 32, 33, 47, 64, 65};

// Index of walk element i (0-based): the standard's walk, or |inc| from x[0] for SCAL and NRM2.
size_t walk(int64_t i, int64_t n, int64_t inc) { return inc == 0 ? 0 : vidx(i, n, inc); }
size_t abs_walk(int64_t i, int64_t inc) { return (size_t)(i * (inc < 0 ? -inc : inc)); }
size_t len_of(int64_t n, int64_t inc) { return n <= 0 ? 0 : inc == 0 ? 1 : vlen(n, inc); }

template <class T> bool all_same(const held<T> &h, const std::vector<T> &want) {
  for (size_t k = 0; k < h.b.count; k++)
    if (!same(h.b[k], want[k])) return false;
  return true;
}

using Level1 = SetTest;

template <class T> void check_swap(const qor_blas_kernel_set &set, tally &t) {
  rng r(21);
  for (int64_t n : sizes)
    for (int64_t ix : {1, 2, -1, -3, 0})
      for (int64_t iy : {1, -1, 2, 0})
        for (size_t ox : offsets<T>()) {
          held<T> x(len_of(n, ix), ox, r), y(len_of(n, iy), 8 - ox % 16 % 8, r);
          std::vector<T> mx(x.orig), my(y.orig);
          for (int64_t i = 0; i < n; i++) std::swap(mx[walk(i, n, ix)], my[walk(i, n, iy)]);
          if constexpr (is_cplx<T>) set.xzswap(&n, x.p(), &ix, y.p(), &iy);
          else set.xdswap(&n, x.p(), &ix, y.p(), &iy);
          if (!all_same(x, mx) || !all_same(y, my))
            t.fail(std::string(is_cplx<T> ? "zswap" : "dswap") + " n=" + std::to_string(n) + " incx=" + std::to_string(ix) +
                   " incy=" + std::to_string(iy));
        }
}

TEST_P(Level1, SwapAndCopy) {
  tally t;
  check_swap<double>(set(), t);
  check_swap<c16>(set(), t);
  rng r(22);
  for (int64_t n : sizes)
    for (int64_t ix : {1, 2, -1, -3, 0})
      for (int64_t iy : {1, -1, 3, 0})
        for (size_t ox : offsets<double>()) {
          held<double> x(len_of(n, ix), ox, r), y(len_of(n, iy), 8 - ox, r);
          std::vector<double> my(y.orig);
          for (int64_t i = 0; i < n; i++) my[walk(i, n, iy)] = x.orig[walk(i, n, ix)];
          set().xdcopy(&n, x.p(), &ix, y.p(), &iy);
          if (!all_same(y, my)) t.fail("dcopy n=" + std::to_string(n) + " incx=" + std::to_string(ix) + " incy=" + std::to_string(iy));
        }
  EXPECT_EQ(t.failures, 0);
}

TEST_P(Level1, ScalAndAxpy) {
  tally t;
  rng r(23);
  for (int64_t n : sizes)
    for (int64_t ix : {1, 2, -1, -3})
      for (size_t ox : offsets<float>())
        for (float alpha : {0.0f, -0.0f, 1.0f, -1.0f, 2.5f, NAN, INFINITY, 0.3f}) {
          held<float> x(len_of(n, ix), ox, r);
          if (n > 2) x.b[abs_walk(1, ix)] = x.orig[abs_walk(1, ix)] = INFINITY;
          std::vector<float> m(x.orig);
          for (int64_t i = 0; i < n; i++) m[abs_walk(i, ix)] = m[abs_walk(i, ix)] * alpha;
          set().xsscal(&n, &alpha, x.p(), &ix);
          if (!all_same(x, m)) t.fail("sscal n=" + std::to_string(n) + " incx=" + std::to_string(ix) + " alpha=" + show(alpha));
        }
  for (int64_t n : sizes)
    for (int64_t ix : {1, 2, -1, -3, 0})
      for (int64_t iy : {1, -1, 2, 0})
        for (size_t ox : offsets<float>())
          for (float alpha : {0.0f, -0.0f, 1.0f, 2.5f, NAN, -0.3f}) {
            held<float> x(len_of(n, ix), ox, r), y(len_of(n, iy), (ox + 4) % 16, r);
            if (n > 3) x.b[walk(3, n, ix)] = x.orig[walk(3, n, ix)] = NAN;
            std::vector<float> m(y.orig);
            if (n > 0 && alpha != 0) {
              if (iy == 0) {
                float odd = m[0], even = 0;
                int64_t i = 0;
                for (; i + 2 <= n; i += 2) odd = odd + x.orig[walk(i, n, ix)] * alpha, even = even + x.orig[walk(i + 1, n, ix)] * alpha;
                float v = odd + even;
                if (i < n) v = v + x.orig[walk(n - 1, n, ix)] * alpha;
                m[0] = v;
              } else {
                for (int64_t i = 0; i < n; i++) m[walk(i, n, iy)] = x.orig[walk(i, n, ix)] * alpha + m[walk(i, n, iy)];
              }
            }
            set().xsaxpy(&n, &alpha, x.p(), &ix, y.p(), &iy);
            if (!all_same(y, m))
              t.fail("saxpy n=" + std::to_string(n) + " incx=" + std::to_string(ix) + " incy=" + std::to_string(iy) +
                     " alpha=" + show(alpha));
          }
  EXPECT_EQ(t.failures, 0);
}

TEST_P(Level1, MixedPrecisionDots) {
  tally t;
  rng r(24);
  for (int64_t n : sizes)
    for (int64_t ix : {1, 2, -1, -3, 0})
      for (int64_t iy : {1, 2, -1, 3})
        for (size_t ox : offsets<float>()) {
          held<float> x(len_of(n, ix), ox, r), y(len_of(n, iy), (ox + 8) % 16, r);
          // Exponents far apart, so the order of the double additions shows.
          for (size_t k = 0; k < x.b.count; k++) x.b[k] = x.orig[k] = ldexpf(x.orig[k], (int)(k % 5) * 12 - 24);
          float sb = rnd<float>(r) * 1e3f;
          auto prod = [&](int64_t i) { return (double)x.orig[walk(i, n, ix)] * (double)y.orig[walk(i, n, iy)]; };
          auto model = [&](double start) {
            double acc = start;
            int64_t i = 0;
            if (n >= 8) {
              double s[8] = {start, 0, 0, 0, 0, 0, 0, 0};
              for (; i < n / 8 * 8; i++) s[i % 8] = s[i % 8] + prod(i);
              acc = ((s[0] + s[2]) + (s[4] + s[6])) + ((s[1] + s[3]) + (s[5] + s[7]));
            }
            for (; i < n; i++) acc = acc + prod(i);
            return acc;
          };
          double d = set().xdsdot(&n, x.p(), &ix, y.p(), &iy);
          float f = set().xsdsdot(&n, &sb, x.p(), &ix, y.p(), &iy);
          if (!same(d, model(0.0)) || !same(f, (float)model((double)sb)))
            t.fail("dsdot/sdsdot n=" + std::to_string(n) + " incx=" + std::to_string(ix) + " incy=" + std::to_string(iy));
        }
  EXPECT_EQ(t.failures, 0);
}

// The scaled sum of squares, a complex element's real part before its imaginary part, zeros
// skipped; an infinite value once scale is infinite adds 1.
template <class T> double model_nrm2(int64_t n, const T *x, int64_t inc) {
  double scale = 0, ssq = 1;
  auto one = [&](double v) {
    if (v == 0) return;
    double a = fabs(v);
    if (a > scale) {
      ssq = (ssq * (scale / a)) * (scale / a) + 1;
      scale = a;
    } else if (isinf(a)) {
      ssq = ssq + 1;
    } else {
      ssq = ssq + (a / scale) * (a / scale);
    }
  };
  for (int64_t i = 0; i < n; i++) {
    T v = x[abs_walk(i, inc)];
    one(re_of(v));
    if constexpr (is_cplx<T>) one(im_of(v));
  }
  return scale * sqrt(ssq);
}

TEST_P(Level1, Norms) {
  tally t;
  rng r(25);
  for (int64_t n : sizes)
    for (int64_t ix : {1, 2, -1, -3})
      for (size_t ox : offsets<double>())
        for (int variant = 0; variant < 4; variant++) {
          held<double> x(len_of(n, ix), ox, r);
          held<c16> z(len_of(n, ix), ox, r);
          for (int64_t i = 0; i < n; i++) {
            size_t k = abs_walk(i, ix);
            double big = variant == 1 ? 1e300 : variant == 2 ? 1e-300 : 1;
            x.b[k] = x.orig[k] = i % 4 == 2 ? 0.0 : x.orig[k] * big;
            z.b[k] = z.orig[k] = c16{z.orig[k].re * big, i % 3 == 1 ? -0.0 : z.orig[k].im * big};
          }
          if (variant == 3 && n > 2) {
            x.b[abs_walk(1, ix)] = x.orig[abs_walk(1, ix)] = -INFINITY;
            x.b[abs_walk(n - 1, ix)] = x.orig[abs_walk(n - 1, ix)] = INFINITY;
            z.b[abs_walk(2, ix)].im = z.orig[abs_walk(2, ix)].im = INFINITY;
          }
          double want = n <= 0 ? 0 : n == 1 ? fabs(x.orig[0]) : model_nrm2(n, x.orig.data(), ix);
          double got = set().xdnrm2(&n, x.p(), &ix), gz = set().xdznrm2(&n, z.p(), &ix);
          if (!same(got, want)) t.fail("dnrm2 n=" + std::to_string(n) + " inc=" + std::to_string(ix) + " variant " + std::to_string(variant));
          if (!same(gz, model_nrm2(n, z.orig.data(), ix)))
            t.fail("dznrm2 n=" + std::to_string(n) + " inc=" + std::to_string(ix) + " variant " + std::to_string(variant));
          // The long-double range holds every square of a double.
          long double ref = 0;
          for (int64_t i = 0; i < n; i++) ref += (long double)x.orig[abs_walk(i, ix)] * x.orig[abs_walk(i, ix)];
          if (variant < 3 && fabsl((long double)got - sqrtl(ref)) > 1e-14L * sqrtl(ref))
            t.fail("dnrm2 beyond the error bound, n=" + std::to_string(n));
        }
  EXPECT_EQ(t.failures, 0);
}
L4_SETS(Level1);

TEST(Level1Rules, KnownExamples) {
  const qor_blas_kernel_set &set = qor_blas_kernel_sets[0];
  // SCAL by 0: NaN and Inf become NaN; incx = -2 scales x[0], x[2], x[4].
  float xs[5] = {NAN, 1, INFINITY, 1, 2}, zero = 0, two = 2;
  int64_t n3 = 3, m2 = -2, one = 1, zinc = 0;
  set.xsscal(&n3, &zero, xs, &m2);
  EXPECT_TRUE(isnan(xs[0]) && isnan(xs[2]) && xs[4] == 0 && xs[1] == 1 && xs[3] == 1);
  // AXPY: alpha = 0 leaves y alone even with NaN in x; incy = 0 sums into y(1) in two runs.
  float xa[4] = {NAN, 1, 2, 3}, ya[4] = {5, 6, 7, 8};
  int64_t n4 = 4;
  set.xsaxpy(&n4, &zero, xa, &one, ya, &one);
  EXPECT_EQ(ya[0], 5.0f);
  float xb[4] = {0x1p24f, 1, -0x1p24f, 1}, yb[1] = {1};
  set.xsaxpy(&n4, &two, xb, &one, yb, &zinc);
  volatile float o = 1, e = 0;
  o = o + 0x1p25f, o = o - 0x1p25f, e = e + 2, e = e + 2;
  EXPECT_EQ(yb[0], o + e);
  // SDSDOT: n = 0 gives sb; eight products of 1 after sb = 2^25 give exactly 2^25 + 8.
  float ones[8] = {1, 1, 1, 1, 1, 1, 1, 1}, sb = 0x1p25f;
  int64_t n0 = 0, n8 = 8;
  EXPECT_EQ(set.xsdsdot(&n0, &sb, ones, &one, ones, &one), sb);
  EXPECT_EQ(set.xsdsdot(&n8, &sb, ones, &one, ones, &one), 0x1p25f + 8);
  // NRM2.
  double xn[2] = {-3, 0};
  int64_t n1 = 1, n2 = 2;
  EXPECT_EQ(set.xdnrm2(&n1, xn, &one), 3.0);
  xn[0] = 0;
  EXPECT_EQ(set.xdnrm2(&n2, xn, &one), 0.0);
  double hb[2] = {1e300, 1e300};
  EXPECT_NEAR(set.xdnrm2(&n2, hb, &one) / 1e300, sqrt(2.0), 1e-15);
  c16 z = {3, 4};
  EXPECT_EQ(set.xdznrm2(&n1, &z, &one), 5.0);
  EXPECT_EQ(set.xdznrm2(&n0, &z, &one), 0.0);
  // COPY with incy = 0 leaves x(n) in y(1).
  double xc[13], yc[1] = {0};
  for (int i = 0; i < 13; i++) xc[i] = i + 1;
  int64_t n13 = 13;
  set.xdcopy(&n13, xc, &one, yc, &zinc);
  EXPECT_EQ(yc[0], 13.0);
}

// A vector holding infinities and no NaN has norm +Inf (a plain scaled sum of squares adds
// (Inf/Inf)^2, NaN, for the second infinity); any NaN still gives NaN.
TEST(Level1Rules, NormOfInfinities) {
  const qor_blas_kernel_set &set = qor_blas_kernel_sets[0];
  int64_t one = 1, n = 4;
  double a[4] = {1, INFINITY, -INFINITY, 2};
  EXPECT_EQ(set.xdnrm2(&n, a, &one), INFINITY);
  c16 z[2] = {{INFINITY, INFINITY}, {1, -INFINITY}};
  int64_t two = 2;
  EXPECT_EQ(set.xdznrm2(&two, z, &one), INFINITY);
  a[3] = NAN;
  EXPECT_TRUE(isnan(set.xdnrm2(&n, a, &one)));
  double b[3] = {NAN, INFINITY, INFINITY};
  int64_t n3 = 3;
  EXPECT_TRUE(isnan(set.xdnrm2(&n3, b, &one)));
}

}  // namespace
