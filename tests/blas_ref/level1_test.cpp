// Level-1 routines of every kernel set against a long-double reference.
#include "ref_test.h"

namespace {
using namespace rt;

const std::vector<int64_t> sizes = {0, 1, 2, 3, 7, 16, 33};

class Level1 : public SetTest {};
RT_SETS(Level1);

// Calls f(n, incx, incy) for every size and increment pair.
template <class F> void each_shape(F f) {
  for (int64_t n : sizes)
    for (auto inc : inc_pairs()) f(n, inc.first, inc.second);
}
std::string shape_str(int64_t n, int64_t incx, int64_t incy) {
  return "n=" + std::to_string(n) + " incx=" + std::to_string(incx) + " incy=" + std::to_string(incy);
}

template <class T> void check_axpy(const qor_blas_kernel_set &set, checker &c) {
  auto axpy = RT_FN(T, xsaxpy, xdaxpy, xcaxpy, xzaxpy);
  rng r(1);
  each_shape([&](int64_t n, int64_t incx, int64_t incy) {
    for (T alpha : scalars<T>()) {
      svec<T> x(n, incx, r), y(n, incy, r);
      c.context = [&] { return "axpy " + shape_str(n, incx, incy); };
      axpy(&n, &alpha, x.p(), &incx, y.p(), &incy);
      for (int64_t k = 0; k < n; k++)
        c.near(y.at(k), y.in(k) + to_ld(alpha) * x.in(k), mag(y.in(k)) + mag(to_ld(alpha)) * mag(x.in(k)), 1, "y");
      y.check_gaps(c);
    }
  });
}

template <class T> void check_axpby(const qor_blas_kernel_set &set, checker &c) {
  auto axpby = RT_FN2(T, xsaxpby, xdaxpby);
  rng r(2);
  each_shape([&](int64_t n, int64_t incx, int64_t incy) {
    for (T alpha : scalars<T>())
      for (T beta : scalars<T>()) {
        svec<T> x(n, incx, r), y(n, incy, r);
        bool beta0 = to_ld(beta).re == 0;
        if (beta0) y.fill(nan_value<T>());  // beta = 0 must not read y
        c.context = [&] { return "axpby " + shape_str(n, incx, incy); };
        axpby(&n, &alpha, x.p(), &incx, &beta, y.p(), &incy);
        for (int64_t k = 0; k < n; k++) {
          ld yk = beta0 ? ldr(0) : y.in(k);
          c.near(y.at(k), to_ld(alpha) * x.in(k) + to_ld(beta) * yk,
                 mag(to_ld(alpha)) * mag(x.in(k)) + mag(to_ld(beta)) * mag(yk), 1, "y");
        }
        y.check_gaps(c);
      }
  });
}

template <class T> void check_copy_swap(const qor_blas_kernel_set &set, checker &c) {
  auto copy = RT_FN(T, xscopy, xdcopy, xccopy, xzcopy);
  auto swap = RT_FN(T, xsswap, xdswap, xcswap, xzswap);
  rng r(3);
  each_shape([&](int64_t n, int64_t incx, int64_t incy) {
    c.context = [&] { return "copy/swap " + shape_str(n, incx, incy); };
    svec<T> x(n, incx, r), y(n, incy, r);
    copy(&n, x.p(), &incx, y.p(), &incy);
    for (int64_t k = 0; k < n; k++) c.same(y.at(k), x.at(k), "copied element");
    y.check_gaps(c);
    svec<T> u(n, incx, r), v(n, incy, r);
    swap(&n, u.p(), &incx, v.p(), &incy);
    for (int64_t k = 0; k < n; k++) {
      c.same(u.at(k), v.orig[vidx(k, n, incy)], "swapped x");
      c.same(v.at(k), u.orig[vidx(k, n, incx)], "swapped y");
    }
    u.check_gaps(c);
    v.check_gaps(c);
  });
}

// Scaling by an element (scal) and, for complex vectors, by a real (csscal, zdscal).
template <class T, class S, class F> void scal_case(F scal, checker &c, rng &r) {
  for (int64_t n : sizes)
    for (int64_t inc : {1, 2, -1, -3})
      for (S alpha : scalars<S>()) {
        svec<T> x(n, inc, r);
        c.context = [&] { return "scal " + shape_str(n, inc, 0); };
        scal(&n, &alpha, x.p(), &inc);
        for (int64_t k = 0; k < n; k++)
          c.near(x.at(k), to_ld(alpha) * x.in(k), mag(to_ld(alpha)) * mag(x.in(k)), 0, "x");
        x.check_gaps(c);
      }
}
template <class T> void check_scal(const qor_blas_kernel_set &set, checker &c) {
  rng r(4);
  scal_case<T, T>(RT_FN(T, xsscal, xdscal, xcscal, xzscal), c, r);
  if constexpr (is_cplx<T>) scal_case<T, real_of<T>>(RT_FN2(T, xcsscal, xzdscal), c, r);
}

template <class T> void check_rot(const qor_blas_kernel_set &set, checker &c) {
  typedef real_of<T> R;
  auto rot = RT_FN(T, xsrot, xdrot, xcsrot, xzdrot);
  const R cs[][2] = {{0.6f, 0.8f}, {1, 0}, {-0.28f, 0.96f}, {0, -1}};
  rng r(5);
  each_shape([&](int64_t n, int64_t incx, int64_t incy) {
    for (auto &p : cs) {
      R cc = p[0], ss = p[1];
      svec<T> x(n, incx, r), y(n, incy, r);
      c.context = [&] { return "rot " + shape_str(n, incx, incy); };
      rot(&n, x.p(), &incx, y.p(), &incy, &cc, &ss);
      for (int64_t k = 0; k < n; k++) {
        ld xk = x.in(k), yk = y.in(k);
        long double g = fabsl(cc) * mag(xk) + fabsl(ss) * mag(yk) + fabsl(cc) * mag(yk) + fabsl(ss) * mag(xk);
        c.near(x.at(k), ldr(cc) * xk + ldr(ss) * yk, g, 1, "x");
        c.near(y.at(k), ldr(cc) * yk - ldr(ss) * xk, g, 1, "y");
      }
      x.check_gaps(c);
      y.check_gaps(c);
    }
  });
}

template <class T> void check_rotm(const qor_blas_kernel_set &set, checker &c) {
  auto rotm = RT_FN2(T, xsrotm, xdrotm);
  rng r(6);
  each_shape([&](int64_t n, int64_t incx, int64_t incy) {
    for (T flag : {make<T>(-2), make<T>(-1), make<T>(0), make<T>(1)}) {
      T param[5] = {flag, random_value<T>(r), random_value<T>(r), random_value<T>(r), random_value<T>(r)};
      // The matrix the flag implies: -1 full, 0 unit diagonal, 1 unit anti-diagonal entries.
      long double h11 = param[1], h21 = param[2], h12 = param[3], h22 = param[4];
      if (flag == 0) h11 = h22 = 1;
      if (flag == 1) h21 = -1, h12 = 1;
      if (flag == -2) h11 = h22 = 1, h21 = h12 = 0;
      svec<T> x(n, incx, r), y(n, incy, r);
      c.context = [&] { return "rotm flag=" + std::to_string((double)flag) + " " + shape_str(n, incx, incy); };
      rotm(&n, x.p(), &incx, y.p(), &incy, param);
      for (int64_t k = 0; k < n; k++) {
        long double xk = x.in(k).re, yk = y.in(k).re;
        long double g = (fabsl(h11) + fabsl(h12) + fabsl(h21) + fabsl(h22)) * (fabsl(xk) + fabsl(yk));
        c.near(x.at(k), ldr(h11 * xk + h12 * yk), g, 1, "x");
        c.near(y.at(k), ldr(h21 * xk + h22 * yk), g, 1, "y");
      }
      x.check_gaps(c);
      y.check_gaps(c);
    }
  });
}

template <class T> void check_dot(const qor_blas_kernel_set &set, checker &c) {
  auto dot = RT_FN2(T, xsdot, xddot);
  rng r(7);
  each_shape([&](int64_t n, int64_t incx, int64_t incy) {
    svec<T> x(n, incx, r), y(n, incy, r);
    ld want = ldr(0);
    long double g = 0;
    for (int64_t k = 0; k < n; k++) want = want + x.in(k) * y.in(k), g += mag(x.in(k)) * mag(y.in(k));
    c.context = [&] { return "dot " + shape_str(n, incx, incy); };
    c.near(dot(&n, x.p(), &incx, y.p(), &incy), want, g, n, "dot");
    if constexpr (std::is_same_v<T, float>) {
      // The mixed-precision forms accumulate in double: only the final rounding is single.
      float sb = 0.75f;
      c.near(set.xsdsdot(&n, &sb, x.p(), &incx, y.p(), &incy), want + ldr(sb), g + sb, 0, "sdsdot", 1);
      double d = set.xdsdot(&n, x.p(), &incx, y.p(), &incy);
      if (!(fabsl(d - want.re) <= 0x1p-50L * (n + 2) * g)) c.fail("dsdot");
    }
  });
}

template <class T> void check_asum_nrm2(const qor_blas_kernel_set &set, checker &c) {
  auto asum = RT_FN(T, xsasum, xdasum, xscasum, xdzasum);
  auto nrm2 = RT_FN(T, xsnrm2, xdnrm2, xscnrm2, xdznrm2);
  rng r(8);
  // Values of ordinary size, values whose squares overflow and values whose squares underflow:
  // the norm must come out right in all three.
  const double big = std::is_same_v<real_of<T>, float> ? 1e37 : 1e306;
  const double tiny = std::is_same_v<real_of<T>, float> ? 1e-30 : 1e-300;
  for (double scale : {1.0, big, tiny})
    for (int64_t n : sizes)
      for (int64_t inc : {1, 2, -1, -3}) {
        svec<T> x(n, inc, r);
        for (int64_t k = 0; k < n; k++) {
          ld v = x.in(k);
          x.at(k) = make<T>(v.re * scale, v.im * scale);
        }
        x.orig = x.data;
        long double s = 0, q = 0;
        for (int64_t k = 0; k < n; k++) {
          ld v = x.in(k);
          s += mag(v);
          q += v.re * v.re + v.im * v.im;
        }
        c.context = [&] { return "asum/nrm2 scale=" + std::to_string(scale) + " " + shape_str(n, inc, 0); };
        if (scale == 1.0) c.near(asum(&n, x.p(), &inc), ldr(s), s, n, "asum");
        c.near(nrm2(&n, x.p(), &inc), ldr(sqrtl(q)), sqrtl(q), n, "nrm2");
      }
  // Infinity without NaN gives +Inf; any NaN gives NaN.
  T v[3] = {make<T>(1), make<T>(INFINITY), make<T>(2)};
  int64_t three = 3, one = 1;
  c.context = [] { return std::string("nrm2 special values"); };
  if (!(nrm2(&three, v, &one) == INFINITY)) c.fail("nrm2 with Inf");
  v[0] = make<T>(NAN);
  if (!isnan(nrm2(&three, v, &one))) c.fail("nrm2 with NaN and Inf");
}

// Index of the first extreme |re| + |im| (formed in the working precision); the first NaN wins.
template <class T> int64_t ref_iamax(bool max, const std::vector<T> &v) {
  int64_t at = 0;
  real_of<T> best = 0;
  for (size_t k = 0; k < v.size(); k++) {
    ld e = to_ld(v[k]);
    if (isnan((double)e.re) || isnan((double)e.im)) return (int64_t)k + 1;
    real_of<T> m = (real_of<T>)fabsl(e.re) + (real_of<T>)fabsl(e.im);
    if (k == 0 || (max ? m > best : m < best)) best = m, at = (int64_t)k;
  }
  return v.empty() ? 0 : at + 1;
}
template <class T> void check_iamax(const qor_blas_kernel_set &set, checker &c) {
  auto imax = RT_FN(T, xisamax, xidamax, xicamax, xizamax);
  auto imin = RT_FN(T, xisamin, xidamin, xicamin, xizamin);
  rng r(9);
  auto run = [&](std::vector<T> v, int64_t inc, const char *what) {
    int64_t n = (int64_t)v.size();
    std::vector<T> store(vlen(n, inc) + 1, make<T>(1e30));
    for (int64_t k = 0; k < n; k++) store[(size_t)(k * inc)] = v[(size_t)k];
    c.context = [&] { return std::string(what) + " " + shape_str(n, inc, 0); };
    if (imax(&n, store.data(), &inc) != ref_iamax(true, v)) c.fail("iamax");
    if (imin(&n, store.data(), &inc) != ref_iamax(false, v)) c.fail("iamin");
  };
  for (int64_t n : sizes)
    for (int64_t inc : {1, 2, 3}) {
      std::vector<T> v;
      for (int64_t k = 0; k < n; k++) v.push_back(random_value<T>(r));
      run(v, inc, "random");
      if (n > 2) {
        v[(size_t)n / 2] = make<T>(NAN, 0);
        v[(size_t)n - 1] = make<T>(0, NAN);
        run(v, inc, "NaN");
      }
    }
  run({make<T>(1), make<T>(3), make<T>(3)}, 1, "ties");
  run({make<T>(-0.0), make<T>(0)}, 1, "signed zeros");
  if constexpr (is_cplx<T>) run({make<T>(1, -2), make<T>(-3, 0), make<T>(0, 3)}, 1, "complex ties");
  // No element for n <= 0 or incx <= 0.
  T one = make<T>(1);
  for (int64_t n : {0, -1, 2})
    for (int64_t inc : {0, -1}) {
      int64_t nn = n, ii = inc;
      c.context = [&] { return "iamax empty " + shape_str(n, inc, 0); };
      if (imax(&nn, &one, &ii) != 0 || imin(&nn, &one, &ii) != 0) c.fail("empty request");
    }
}

TEST_P(Level1, Axpy) {
  const qor_blas_kernel_set &set = qor_blas_kernel_sets[GetParam()];
  checker c;
  RT_EACH_TYPE(check_axpy, set, c);
  RT_EACH_REAL(check_axpby, set, c);
  EXPECT_EQ(c.failures, 0);
}
TEST_P(Level1, CopySwapScal) {
  const qor_blas_kernel_set &set = qor_blas_kernel_sets[GetParam()];
  checker c;
  RT_EACH_TYPE(check_copy_swap, set, c);
  RT_EACH_TYPE(check_scal, set, c);
  EXPECT_EQ(c.failures, 0);
}
TEST_P(Level1, Rotations) {
  const qor_blas_kernel_set &set = qor_blas_kernel_sets[GetParam()];
  checker c;
  RT_EACH_TYPE(check_rot, set, c);
  RT_EACH_REAL(check_rotm, set, c);
  EXPECT_EQ(c.failures, 0);
}
TEST_P(Level1, DotSumNorm) {
  const qor_blas_kernel_set &set = qor_blas_kernel_sets[GetParam()];
  checker c;
  RT_EACH_REAL(check_dot, set, c);
  RT_EACH_TYPE(check_asum_nrm2, set, c);
  EXPECT_EQ(c.failures, 0);
}
TEST_P(Level1, IndexSearch) {
  const qor_blas_kernel_set &set = qor_blas_kernel_sets[GetParam()];
  checker c;
  RT_EACH_TYPE(check_iamax, set, c);
  EXPECT_EQ(c.failures, 0);
}

// Complex products round each product: (x, x)*(x, x) + (0, 0) has real part exactly 0.
template <class T> void check_unfused(const qor_blas_kernel_set &set, checker &c) {
  auto axpy = RT_FN(T, xsaxpy, xdaxpy, xcaxpy, xzaxpy);
  auto scal = RT_FN(T, xsscal, xdscal, xcscal, xzscal);
  const T p = fused_probe<T>();
  for (int64_t n : {1, 5, 16, 37}) {
    std::vector<T> x((size_t)n, p), y((size_t)n, make<T>(0)), z((size_t)n, p);
    int64_t one = 1;
    c.context = [&] { return "unfused products n=" + std::to_string(n); };
    axpy(&n, &p, x.data(), &one, y.data(), &one);
    scal(&n, &p, z.data(), &one);
    for (int64_t k = 0; k < n; k++)
      if (y[(size_t)k].re != 0 || z[(size_t)k].re != 0) c.fail("a product was fused");
  }
}
TEST_P(Level1, ComplexProductsAreNotFused) {
  const qor_blas_kernel_set &set = qor_blas_kernel_sets[GetParam()];
  checker c;
  check_unfused<qor_complex8>(set, c), check_unfused<qor_complex16>(set, c);
  EXPECT_EQ(c.failures, 0);
}

// Accumulation in double: 1e8 + 1 - 1e8 is 0 in single precision, 1 in double.
TEST_P(Level1, MixedPrecisionDotAccumulatesInDouble) {
  const qor_blas_kernel_set &set = qor_blas_kernel_sets[GetParam()];
  float x[3] = {1e8f, 1, -1e8f}, y[3] = {1, 1, 1}, sb = 0.5f;
  int64_t n = 3, one = 1;
  EXPECT_EQ(set.xsdsdot(&n, &sb, x, &one, y, &one), 1.5f);
  EXPECT_EQ(set.xdsdot(&n, x, &one, y, &one), 1.0);
}

}  // namespace
