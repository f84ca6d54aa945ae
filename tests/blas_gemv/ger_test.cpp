// Rank-one updates (xsger, xdger, xzgeru, xzgerc) of every kernel set against a scalar model of
// the generic set's operations, bit for bit, and against a long-double reference.
#include "gemv_check.h"

namespace {
using namespace gt;
typedef qor_complex16 Z;

enum ger_kind { GER, GERU, GERC };

template <class T, ger_kind K> auto ger_of(const qor_blas_kernel_set &s) {
  if constexpr (std::is_same<T, float>::value) return s.xsger;
  else if constexpr (std::is_same<T, double>::value) return s.xdger;
  else if constexpr (K == GERU) return s.xzgeru;
  else return s.xzgerc;
}

// The new value of A(i, j), or false when column j stays untouched.
template <class T, ger_kind K> bool column_factor(T alpha, T y, T &t) {
  if constexpr (is_cplx<T>) {
    if (is_zero(y)) return false;
    if (K == GERU) t = T{alpha.re * y.re - alpha.im * y.im, alpha.im * y.re + alpha.re * y.im};
    else t = T{alpha.re * y.re + alpha.im * y.im, alpha.im * y.re - alpha.re * y.im};
    return true;
  } else {
    if (y == 0) return false;
    t = alpha * y;
    return t != 0;  // the AXPY leaves the column alone when its factor is zero
  }
}
template <class T> T update(T a, T x, T t) {
  if constexpr (is_cplx<T>) return T{a.re + (x.re * t.re - x.im * t.im), a.im + (x.im * t.re + x.re * t.im)};
  else return a + t * x;
}

template <class T> struct ger_case {
  int64_t m, n, lda, incx, incy;
  size_t off_a, off_x;
  T alpha;
};

template <class T, ger_kind K> std::string describe(const ger_case<T> &c) {
  static const char *names[] = {"ger", "geru", "gerc"};
  char s[200];
  snprintf(s, sizeof s, "%s%s m=%lld n=%lld lda=%lld incx=%lld incy=%lld offsets a=%zu x=%zu", is_cplx<T> ? "z" : is_single<T> ? "s" : "d",
           names[K], (long long)c.m, (long long)c.n, (long long)c.lda, (long long)c.incx, (long long)c.incy, c.off_a, c.off_x);
  return std::string(s) + " alpha=" + show(c.alpha);
}

// Runs one case on buffers the caller may prepare (prep sees A, x and y before the call).
template <class T, ger_kind K, class Prep>
void run_case(const qor_blas_kernel_set &set, const ger_case<T> &c, rng &r, tally &t, Prep prep) {
  filled<T> a(mat_len(c.m, c.n, c.lda), c.off_a, r), x(vlen(c.m, c.incx), c.off_x, r), y(vlen(c.n, c.incy), c.off_x, r);
  prep(a, x, y);
  ger_of<T, K>(set)(&c.m, &c.n, &c.alpha, x.p(), &c.incx, y.p(), &c.incy, a.p(), &c.lda);
  bool quick = c.m == 0 || c.n == 0 || is_zero(c.alpha);
  std::vector<bool> inside(a.b.count, false);
  for (int64_t j = 0; j < c.n; j++) {
    T f;
    bool changes = !quick && column_factor<T, K>(c.alpha, y.orig[vidx(j, c.n, c.incy)], f);
    for (int64_t i = 0; i < c.m; i++) {
      size_t at = (size_t)(i + j * c.lda);
      inside[at] = true;
      T xi = x.orig[vidx(i, c.m, c.incx)];
      T want = changes ? update(a.orig[at], xi, f) : a.orig[at];
      if (!same(a.b[at], want))
        t.fail(describe<T, K>(c) + ": A(" + std::to_string(i + 1) + ", " + std::to_string(j + 1) + ") = " +
               show(a.b[at]) + ", model " + show(want));
      if (!quick && finite(c.alpha)) {
        ld yj = to_ld(y.orig[vidx(j, c.n, c.incy)]);
        if (K == GERC) yj = conj(yj);
        ld ref = to_ld(a.orig[at]) + to_ld(c.alpha) * to_ld(xi) * yj;
        long double g = mag(to_ld(a.orig[at])) + mag(to_ld(c.alpha)) * mag(to_ld(xi)) * mag(yj);
        if (!near(a.b[at], ref, 2 * g, 1) && finite(xi) && finite(y.orig[vidx(j, c.n, c.incy)]))
          t.fail(describe<T, K>(c) + ": A beyond the error bound");
      }
    }
  }
  for (size_t k = 0; k < a.b.count; k++)
    if (!inside[k] && !a.unchanged(k)) t.fail(describe<T, K>(c) + ": padding of A changed");
  for (size_t k = 0; k < x.b.count; k++)
    if (!x.unchanged(k)) t.fail(describe<T, K>(c) + ": x changed");
  for (size_t k = 0; k < y.b.count; k++)
    if (!y.unchanged(k)) t.fail(describe<T, K>(c) + ": y changed");
}

// Random data, with zeros and NaNs planted in y and a NaN in x, over blocks of four columns and
// their leftovers, every increment pair and the special alphas.
template <class T, ger_kind K> void sweep(const qor_blas_kernel_set &set) {
  rng r(31 + K + sizeof(T));
  tally t;
  const int64_t dims[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 13};
  for (int64_t m : dims)
    for (int64_t n : dims)
      for (const inc_pair &ip : incs())
        for (T alpha : specials<T>())
          for (int plant = 0; plant < 3; plant++) {
            ger_case<T> c = {m, n, m + 1, ip.x, ip.y, (size_t)(plant * 8) % 16, (size_t)(plant * 4) % 16, alpha};
            if (!is_single<T>) c.off_x = c.off_x / 8 * 8;
            run_case<T, K>(set, c, r, t, [&](filled<T> &a, filled<T> &x, filled<T> &y) {
              // plant 1: zero y elements (both zeros and -0) and a NaN in x; plant 2: NaN in y.
              if (plant == 1) {
                for (int64_t j = 0; j < n; j += 3) y.orig[vidx(j, n, ip.y)] = y.b[vidx(j, n, ip.y)] = mk<T>(j % 2 ? -0.0 : 0.0);
                if (m > 1) x.orig[vidx(1, m, ip.x)] = x.b[vidx(1, m, ip.x)] = mk<T>(NAN, 0);
              } else if (plant == 2 && n > 1) {
                y.orig[vidx(1, n, ip.y)] = y.b[vidx(1, n, ip.y)] = is_cplx<T> ? mk<T>(0, NAN) : mk<T>(NAN);
              }
            });
          }
  EXPECT_EQ(t.failures, 0);
}

using Ger = SetTest;
TEST_P(Ger, Single) { sweep<float, GER>(set()); }
TEST_P(Ger, Double) { sweep<double, GER>(set()); }
TEST_P(Ger, ComplexU) { sweep<Z, GERU>(set()); }
TEST_P(Ger, ComplexC) { sweep<Z, GERC>(set()); }
GT_SETS(Ger);

// Real: a factor alpha*y(j) that underflows to zero leaves its column alone, NaN in x included.
TEST(GerRules, UnderflowingFactorLeavesTheColumn) {
  buffer<double> a(4, 0), x(2, 0), y(2, 0);
  a[0] = a[1] = a[2] = a[3] = 1;
  x[0] = NAN, x[1] = 1;
  y[0] = 0x1p-600, y[1] = 1;
  int64_t m = 2, n = 2, lda = 2, inc = 1;
  double alpha = 0x1p-600;
  qor_blas_kernel_sets[QOR_SET_DEF].xdger(&m, &n, &alpha, x.data, &inc, y.data, &inc, a.data, &lda);
  EXPECT_EQ(a[0], 1.0);
  EXPECT_EQ(a[1], 1.0);
  EXPECT_EQ(a[3], 1.0 + 0x1p-600);
}

// GERU, unit strides, n = 6, y(1) = y(3) = 0: columns 1 and 3 stay, the others take the NaN of x
// in that row; incy = 2 with the same visited values gives the same matrix.
TEST(GerRules, ZeroColumnsInABlockOfFour) {
  for (int64_t incy : {1, 2}) {
    buffer<Z> a(3 * 6, 0), x(3, 0), y(vlen(6, incy), 0);
    for (size_t k = 0; k < a.count; k++) a[k] = {1, 1};
    x[0] = {1, 0}, x[1] = {NAN, 0}, x[2] = {0, 1};
    for (size_t k = 0; k < y.count; k++) y[k] = {2, 0};
    y[vidx(0, 6, incy)] = {0, 0}, y[vidx(2, 6, incy)] = {0, -0.0};
    int64_t m = 3, n = 6, lda = 3, incx = 1;
    Z alpha = {1, 0};
    qor_blas_kernel_sets[QOR_SET_DEF].xzgeru(&m, &n, &alpha, x.data, &incx, y.data, &incy, a.data, &lda);
    for (int j = 0; j < 6; j++) {
      bool zero = j == 0 || j == 2;
      EXPECT_EQ(a[1 + 3 * j].re != a[1 + 3 * j].re, !zero) << "column " << j + 1 << " incy " << incy;
      EXPECT_EQ(a[0 + 3 * j].re, zero ? 1.0 : 3.0);
    }
  }
}

// GERC with y(j) = (0, 1) and alpha = (1, 0): the factor is (0, -1).
TEST(GerRules, ConjugatedFactor) {
  buffer<Z> a(1, 0), x(1, 0), y(1, 0);
  a[0] = {0, 0}, x[0] = {1, 0}, y[0] = {0, 1};
  int64_t one = 1;
  Z alpha = {1, 0};
  qor_blas_kernel_sets[QOR_SET_DEF].xzgerc(&one, &one, &alpha, x.data, &one, y.data, &one, a.data, &one);
  EXPECT_EQ(a[0].re, 0.0);
  EXPECT_EQ(a[0].im, -1.0);
}

}  // namespace
