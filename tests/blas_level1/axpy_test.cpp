// AXPY and AXPBY: every element against its formula; for the complex AXPY kernels the order of
// the two additions of each element (S: the products summed first; V: added to y one after the
// other) follows the path and the position, so the model picks the order per element and the
// table runs in every rounding mode.
#include "level1_model.h"

namespace {
using namespace l1;

class Axpy : public SetTest {};
L1_SETS(Axpy);

// ---- real ---------------------------------------------------------------------------------

TEST_P(Axpy, DoubleAxpy) {
  const qor_blas_kernel_set &set = set_;
  rng r(31);
  int bad = 0;
  for (int64_t n : sizes())
    for (int64_t incx : incs(true))
      for (int64_t incy : incs(false))
        for (size_t ox : offsets())
          for (size_t oy : offsets())
            for (double a : {0.0, -0.0, 1.0, -1.0, 2.5, 0.7}) {
              placed<double> x(n, incx, ox, r), y(n, incy, oy, r);
              set.xdaxpy(&n, &a, x.p(), &incx, y.p(), &incy);
              bool ok = true;
              if (a != 0)
                for (int64_t k = 0; k < n; k++) {
                  double xk = x.orig[x.at(k)], yk = y.orig[y.at(k)];
                  y.model[y.at(k)] = yk + a * xk;
                  long double want = (long double)yk + (long double)a * xk;
                  ok = ok &&
                       fabsl(getu(y.p(), y.at(k)) - want) <= sum_bound<double>(1, fabsl(yk) + fabsl(a * xk));
                }
              if (!(ok && x.matches_model() && y.matches_model()) && ++bad <= 5)
                ADD_FAILURE() << "daxpy a=" << a << " x: " << x.describe() << " y: " << y.describe();
            }
}

template <class R> void check_axpby(const qor_blas_kernel_set &set) {
  auto axpby = L1_FN(R, xsaxpby, xdaxpby, xsaxpby, xdaxpby);
  const R pairs[][2] = {{0, 1}, {0, 2}, {0, 0}, {1.5, -0.0}, {-1, 1}, {2.5, -0.5}, {1, 1}, {-0.0, 1}};
  rng r(32);
  int bad = 0;
  for (int64_t n : sizes())
    for (int64_t incx : incs(true))
      for (int64_t incy : incs(false))
        for (size_t ox : offsets())
          for (size_t oy : offsets())
            for (auto &ab : pairs) {
              R a = ab[0], b = ab[1];
              placed<R> x(n, incx, ox, r), y(n, incy, oy, r);
              // beta = 0 must not read y.
              if (b == 0)
                for (int64_t k = 0; k < n; k++) y.set_elem(k, (R)NAN);
              axpby(&n, &a, x.p(), &incx, &b, y.p(), &incy);
              if (!(a == 0 && b == 1))
                for (int64_t k = 0; k < n; k++) {
                  R xk = x.orig[x.at(k)], yk = y.orig[y.at(k)];
                  y.model[y.at(k)] = b == 0 ? a * xk : a * xk + b * yk;
                }
              if (!(x.matches_model() && y.matches_model()) && ++bad <= 5)
                ADD_FAILURE() << "axpby " << sizeof(R) << "-byte a=" << a << " b=" << b
                              << " x: " << x.describe() << " y: " << y.describe();
            }
}
TEST_P(Axpy, Axpby) {
  check_axpby<float>(set_);
  check_axpby<double>(set_);
}

TEST_P(Axpy, RealEdgeCases) {
  const qor_blas_kernel_set &set = set_;
  int64_t n = 0, one = 1, m1 = -1;
  double a = 2;
  set.xdaxpy(&n, &a, nullptr, &one, nullptr, &one);
  set.xdaxpby(&n, &a, nullptr, &one, &a, nullptr, &one);
  n = 3;
  // alpha = -0 with a NaN in x: y unchanged; alpha = NaN: every y_k NaN.
  buffer<double> x(3, 0), y(3, 8);
  x[0] = 1, x[1] = NAN, x[2] = 3;
  y[0] = 1, y[1] = 2, y[2] = 3;
  double mz = -0.0, qn = NAN;
  set.xdaxpy(&n, &mz, x.data, &one, y.data, &one);
  EXPECT_EQ(y[1], 2.0);
  set.xdaxpy(&n, &qn, x.data, &one, y.data, &one);
  for (int i = 0; i < 3; i++) EXPECT_TRUE(isnan(y[i]));
  // Increments (1, -1): y's highest-addressed element receives alpha*x0.
  y[0] = 0, y[1] = 0, y[2] = 0;
  x[1] = 2;
  a = 1;
  set.xdaxpy(&n, &a, x.data, &one, y.data, &m1);
  EXPECT_EQ(y[2], 1.0);
  EXPECT_EQ(y[0], 3.0);
  // AXPBY: alpha = 0 and beta = 1 leave y even where x holds NaN; alpha = 0 and beta = 2 give
  // NaN where x is NaN or infinite; beta = -0 drops a NaN of y.
  buffer<float> u(4, 4), v(4, 12);
  u[0] = NAN, u[1] = INFINITY, u[2] = 1, u[3] = 2;
  v[0] = 1, v[1] = 2, v[2] = NAN, v[3] = 4;
  float a0 = 0, b1 = 1, b2 = 2, bm0 = -0.0f, a1 = 1;
  n = 4;
  set.xsaxpby(&n, &a0, u.data, &one, &b1, v.data, &one);
  EXPECT_EQ(v[0], 1.0f);
  EXPECT_TRUE(isnan(v[2]));
  set.xsaxpby(&n, &a0, u.data, &one, &b2, v.data, &one);
  EXPECT_TRUE(isnan(v[0]));
  EXPECT_TRUE(isnan(v[1]));
  EXPECT_EQ(v[3], 8.0f);
  set.xsaxpby(&n, &a1, u.data, &one, &bm0, v.data, &one);
  EXPECT_EQ(v[2], 1.0f);
  EXPECT_EQ(v[3], 2.0f);
}

// ---- complex ------------------------------------------------------------------------------

// The two orders of a complex AXPY element with q = 0 - ai.
template <class T> T form_s(T x, T y, T alpha) {
  typedef real_of<T> R;
  R ar = alpha.re, ai = alpha.im, q = (R)0 - ai;
  T r;
  r.re = y.re + ((ar * x.re) + (q * x.im));
  r.im = sizeof(T) == 8 ? y.im + ((ar * x.im) - (q * x.re)) : y.im + ((ar * x.im) + (ai * x.re));
  return r;
}
template <class T> T form_v(T x, T y, T alpha) {
  typedef real_of<T> R;
  R ar = alpha.re, ai = alpha.im, q = (R)0 - ai;
  return T{(y.re + (ar * x.re)) + (q * x.im), (y.im + (ar * x.im)) + (ai * x.re)};
}

// Which order element i (counted from the base) takes on a contiguous path: complex double V
// throughout when x and y are both on a boundary; complex single S before y's boundary and,
// of the m elements after it, V for all but the last one (m odd) or two (m even) once m > 16.
template <class T> bool takes_v(int64_t i, int64_t n, size_t ox, size_t oy) {
  if (sizeof(T) == 16) return ox % 16 == 0 && oy % 16 == 0;
  int64_t p = to_boundary(oy, 8, n), m = n - p;
  if (m <= 16) return false;
  return i >= p && i < p + m - (m % 2 ? 1 : 2);
}

template <class T> void check_caxpy(const qor_blas_kernel_set &set, int mode) {
  typedef real_of<T> R;
  auto axpy = L1_FN(T, xcaxpy, xzaxpy, xcaxpy, xzaxpy);
  // The directed modes only need genuinely complex alphas and one with a zero imaginary part.
  const std::vector<T> alphas =
      mode == FE_TONEAREST ? std::vector<T>{{0, 0}, {0, -0.0}, {0, 1}, {1, 0}, {-2.5, 0.75}, {0.3, -0.0}}
                           : std::vector<T>{{-2.5, 0.75}, {0.3, -0.0}};
  rng r(33);
  int bad = 0;
  for (int64_t n : sizes())
    for (int64_t incx : incs(true))
      for (int64_t incy : incs(false))
        for (size_t ox : offsets())
          for (size_t oy : offsets())
            for (T alpha : alphas) {
              placed<T> x(n, incx, ox, r), y(n, incy, oy, r);
              bool contiguous = incx == incy && unit(incx);
              {
                rounding rm(mode);
                axpy(&n, &alpha, x.p(), &incx, y.p(), &incy);
                if (!(alpha.re == 0 && alpha.im == 0))
                  for (int64_t k = 0; k < n; k++) {
                    // Contiguous paths go from the base upward: storage index = position.
                    size_t i = contiguous ? (size_t)k : y.at(k), j = contiguous ? (size_t)k : x.at(k);
                    bool v = contiguous && takes_v<T>((int64_t)i, n, ox, oy);
                    y.model[i] =
                        v ? form_v(x.orig[j], y.orig[i], alpha) : form_s(x.orig[j], y.orig[i], alpha);
                  }
              }
              bool ok = true;
              for (int64_t k = 0; k < n && !(alpha.re == 0 && alpha.im == 0); k++) {
                ld xk = to_ld(x.orig[x.at(k)]), yk = to_ld(y.orig[y.at(k)]), a = to_ld(alpha);
                ld want = yk + a * xk, got = to_ld(getu(y.p(), y.at(k)));
                long double g =
                    fabsl(yk.re) + fabsl(yk.im) + (fabsl(a.re) + fabsl(a.im)) * (fabsl(xk.re) + fabsl(xk.im));
                ok = ok && fabsl(got.re - want.re) <= sum_bound<R>(3, g) &&
                     fabsl(got.im - want.im) <= sum_bound<R>(3, g);
              }
              if (!(ok && x.matches_model() && y.matches_model()) && ++bad <= 5)
                ADD_FAILURE() << "complex axpy " << sizeof(T) << "-byte alpha=(" << alpha.re << ","
                              << alpha.im << ") mode " << mode << " x: " << x.describe()
                              << " y: " << y.describe();
            }
}
TEST_P(Axpy, ComplexAxpyInEveryRoundingMode) {
  for (int mode : rounding_modes) {
    check_caxpy<qor_complex8>(set_, mode);
    check_caxpy<qor_complex16>(set_, mode);
  }
}

// The orders named for the complex single kernel with y on a boundary: n = 16 all S; n = 17
// elements 0-15 V and 16 S; n = 18 elements 0-15 V, 16 and 17 S. The data make S and V differ.
TEST_P(Axpy, ComplexOrderEdgeCases) {
  const qor_blas_kernel_set &set = set_;
  int64_t one = 1;
  // Both products are half an ulp of y: added one after the other they round away, summed
  // first they make a whole ulp.
  qor_complex8 alpha = {0x1p-24f, -0x1p-24f}, xv = {1, 1}, yv = {1, 1};
  for (int64_t n : {16, 17, 18}) {
    buffer<qor_complex8> x(n, 8), y(n, 0);
    for (int64_t i = 0; i < n; i++) x[i] = xv, y[i] = yv;
    set.xcaxpy(&n, &alpha, x.data, &one, y.data, &one);
    for (int64_t i = 0; i < n; i++) {
      bool v = n > 16 && i < 16;
      qor_complex8 want = v ? form_v(xv, yv, alpha) : form_s(xv, yv, alpha);
      EXPECT_TRUE(same_bits(y[i], want)) << "n=" << n << " i=" << i;
    }
  }
  ASSERT_FALSE(same_bits(form_v(xv, yv, alpha), form_s(xv, yv, alpha)));
  // alpha = (0, -0) leaves y; alpha = (0, 1) updates it.
  int64_t n = 2;
  buffer<qor_complex16> x(2, 0), y(2, 8);
  x[0] = {1, 2}, x[1] = {NAN, 0}, y[0] = {5, 6}, y[1] = {7, 8};
  qor_complex16 z = {0, -0.0}, i1 = {0, 1};
  set.xzaxpy(&n, &z, x.data, &one, y.data, &one);
  EXPECT_EQ(y[1].re, 7.0);
  set.xzaxpy(&n, &i1, x.data, &one, y.data, &one);
  EXPECT_EQ(y[0].re, 3.0);
  EXPECT_EQ(y[0].im, 7.0);
  // q = 0 - ai is +0 for ai = +0 (not -0): with alpha = (1, 0), x = (-0, 1) and y = (-0, 0) the
  // real part is -0 + (-0 + +0) (S) or (-0 + -0) + +0 (V), +0 either way, on every path.
  for (int64_t inc : {1, 2}) {
    buffer<qor_complex8> u(3, 0), v(3, 0);
    buffer<qor_complex16> w(3, 0), t(3, 0);
    for (int i = 0; i < 3; i++) {
      u[i] = {-0.0f, 1}, v[i] = {-0.0f, 0};
      w[i] = {-0.0, 1}, t[i] = {-0.0, 0};
    }
    qor_complex8 a8 = {1, 0};
    qor_complex16 a16 = {1, 0};
    int64_t m = inc == 1 ? 3 : 2;
    set.xcaxpy(&m, &a8, u.data, &inc, v.data, &inc);
    set.xzaxpy(&m, &a16, w.data, &inc, t.data, &inc);
    for (int64_t k = 0; k < m; k++) {
      EXPECT_TRUE(same_bits(v[k * inc].re, 0.0f));
      EXPECT_TRUE(same_bits(t[k * inc].re, 0.0));
    }
  }
}

}  // namespace
