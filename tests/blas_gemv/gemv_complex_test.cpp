// Complex GEMV (xcgemv, xzgemv: driver and leaves) of every kernel set against a scalar model of
// the generic set's order of operations, bit for bit, and against a long-double reference.
#include "gemv_check.h"

namespace {
using namespace gt;

template <class T> auto gemv_of(const qor_blas_kernel_set &s) {
  if constexpr (std::is_same<T, qor_complex8>::value) return s.xcgemv;
  else return s.xzgemv;
}

// ---- The model.

// u*v with every product rounded before the sum.
template <class T> T cmul(T u, T v) { return T{u.re * v.re - u.im * v.im, u.re * v.im + u.im * v.re}; }
template <class T> T cadd(T u, T v) { return T{u.re + v.re, u.im + v.im}; }

// Column order of the no-transposed product: ascending, except that single complex takes each
// block of four as j+2, j, j+1, j+3.
template <class T> std::vector<int64_t> column_order(int64_t n) {
  std::vector<int64_t> order;
  int64_t j = 0;
  for (; n - j >= 4; j += 4) {
    if (is_single<T>) order.insert(order.end(), {j + 2, j, j + 1, j + 3});
    else order.insert(order.end(), {j, j + 1, j + 2, j + 3});
  }
  for (; j < n; j++) order.push_back(j);
  return order;
}

// Returns false when y is untouched; otherwise y holds the leny results in visiting order.
template <class T>
bool model_gemv(const char *trans, int64_t m, int64_t n, T alpha, const T *a, int64_t lda,
                const T *xbase, int64_t incx, T beta, const T *ybase, int64_t incy, std::vector<T> &y) {
  typedef real_of<T> R;
  char op = (*trans == 'N' || *trans == 'n') ? 'N' : (*trans == 'T' || *trans == 't') ? 'T' : 'C';
  if (m == 0 || n == 0 || (is_zero(alpha) && is_one(beta))) return false;
  int64_t lenx = op == 'N' ? n : m, leny = op == 'N' ? m : n;
  y.resize(leny);
  for (int64_t i = 0; i < leny; i++) {
    T v = ybase[vidx(i, leny, incy)];
    y[i] = is_one(beta) ? v : is_zero(beta) ? T{0, 0} : T{beta.re * v.re - beta.im * v.im, beta.re * v.im + beta.im * v.re};
  }
  if (is_zero(alpha)) return true;
  auto X = [&](int64_t k) { return xbase[vidx(k, lenx, incx)]; };
  auto A = [&](int64_t i, int64_t j) { return a[i + j * lda]; };
  if (op == 'N') {
    std::vector<T> t(n);
    for (int64_t j = 0; j < n; j++) {
      T xj = X(j);
      t[j] = T{xj.re * alpha.re - xj.im * alpha.im, xj.re * alpha.im + xj.im * alpha.re};
    }
    std::vector<int64_t> order = column_order<T>(n);
    for (int64_t i = 0; i < m; i++)
      for (int64_t j : order) y[i] = cadd(y[i], cmul(A(i, j), t[j]));
    return true;
  }
  for (int64_t j = 0; j < n; j++) {
    // Four real sums; double complex one chain each from row 0, single complex two chains
    // (row 0 and the odd rows; +0 and the even rows from 2) added at the end.
    R sum[2][4] = {{0, 0, 0, 0}, {0, 0, 0, 0}};
    for (int64_t i = 0; i < m; i++) {
      T e = A(i, j), v = X(i);
      R prod[4] = {e.re * v.re, e.im * v.im, e.re * v.im, e.im * v.re};
      int chain = (is_single<T> && i > 0 && i % 2 == 0) ? 1 : 0;
      for (int q = 0; q < 4; q++) sum[chain][q] = i == 0 ? prod[q] : sum[chain][q] + prod[q];
    }
    if (is_single<T>)
      for (int q = 0; q < 4; q++) sum[0][q] = sum[0][q] + sum[1][q];
    R rr = sum[0][0], ii = sum[0][1], ri = sum[0][2], ir = sum[0][3];
    T s = op == 'T' ? T{rr - ii, ri + ir} : T{rr + ii, ri - ir};
    y[j] = cadd(y[j], T{s.re * alpha.re - s.im * alpha.im, s.im * alpha.re + s.re * alpha.im});
  }
  return true;
}

// ---- One case.

template <class T> struct gemv_case {
  const char *trans;
  int64_t m, n, lda, incx, incy;
  size_t off_a, off_x, off_y;
  T alpha, beta;
};

template <class T> std::string describe(const gemv_case<T> &c) {
  char s[256];
  snprintf(s, sizeof s, "%s trans=%s m=%lld n=%lld lda=%lld incx=%lld incy=%lld offsets a=%zu x=%zu y=%zu",
           is_single<T> ? "cgemv" : "zgemv", c.trans, (long long)c.m, (long long)c.n, (long long)c.lda,
           (long long)c.incx, (long long)c.incy, c.off_a, c.off_x, c.off_y);
  return std::string(s) + " alpha=" + show(c.alpha) + " beta=" + show(c.beta);
}

template <class T> void run_case(const qor_blas_kernel_set &set, const gemv_case<T> &c, rng &r, tally &t) {
  char op = (*c.trans == 'N' || *c.trans == 'n') ? 'N' : (*c.trans == 'T' || *c.trans == 't') ? 'T' : 'C';
  int64_t lenx = op == 'N' ? c.n : c.m, leny = op == 'N' ? c.m : c.n;
  filled<T> a(mat_len(c.m, c.n, c.lda), c.off_a, r), x(vlen(lenx, c.incx), c.off_x, r);
  filled<T> y(vlen(leny, c.incy), c.off_y, r);
  if (is_zero(c.beta)) y.fill_nan();
  bool skip_ax = is_zero(c.alpha);
  std::vector<T> want;
  bool touched = model_gemv(c.trans, c.m, c.n, c.alpha, a.p(), c.lda, x.p(), c.incx, c.beta, y.p(), c.incy, want);
  gemv_of<T>(set)(c.trans, &c.m, &c.n, &c.alpha, skip_ax ? nullptr : a.p(), &c.lda, skip_ax ? nullptr : x.p(),
                  &c.incx, &c.beta, y.p(), &c.incy, 1);
  std::vector<bool> visited(y.b.count, false);
  if (touched)
    for (int64_t i = 0; i < leny; i++) {
      size_t at = vidx(i, leny, c.incy);
      visited[at] = true;
      if (!same(y.b[at], want[i]))
        t.fail(describe(c) + ": y(" + std::to_string(i + 1) + ") = " + show(y.b[at]) + ", model " + show(want[i]));
      if (finite(c.alpha) && finite(c.beta)) {
        ld s = {0, 0};
        long double g = 0;
        for (int64_t k = 0; k < lenx; k++) {
          ld e = to_ld(op == 'N' ? a.orig[i + k * c.lda] : a.orig[k + i * c.lda]);
          if (op == 'C') e = conj(e);
          ld xv = to_ld(x.orig[vidx(k, lenx, c.incx)]);
          s = s + e * xv;
          g += mag(e) * mag(xv);
        }
        ld y0 = is_zero(c.beta) ? ld{0, 0} : to_ld(y.orig[at]);
        ld ref = to_ld(c.alpha) * s + to_ld(c.beta) * y0;
        if (!near(y.b[at], ref, 2 * (mag(to_ld(c.alpha)) * g + mag(to_ld(c.beta)) * mag(y0)), lenx))
          t.fail(describe(c) + ": y(" + std::to_string(i + 1) + ") beyond the error bound");
      }
    }
  for (size_t k = 0; k < y.b.count; k++)
    if (!visited[k] && !y.unchanged(k)) t.fail(describe(c) + ": y storage changed at " + std::to_string(k));
  for (size_t k = 0; k < a.b.count; k++)
    if (!a.unchanged(k)) t.fail(describe(c) + ": A changed");
  for (size_t k = 0; k < x.b.count; k++)
    if (!x.unchanged(k)) t.fail(describe(c) + ": x changed");
}

// Column blocks of 4, 2 and 1; rows in groups of 4, 2, 1 after row 0, and both chains.
const int64_t ms[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 13};
const int64_t ns[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12};

template <class T> void sweep_order(const qor_blas_kernel_set &set) {
  rng r(sizeof(T) * 11 + 1);
  tally t;
  const T alpha = mk<T>(1.25, -0.5), beta = mk<T>(-0.75, 0.25);
  for (const char *trans : {"N", "T", "C"})
    for (int64_t m : ms)
      for (int64_t n : ns)
        for (const inc_pair &ip : incs())
          for (size_t oa : offsets<T>())
            for (size_t oxy : offsets<T>())
              for (int64_t extra : {0, 1})
                run_case<T>(set, {trans, m, n, m + extra, ip.x, ip.y, oa, oxy, (oxy + 8) % 16, alpha, beta}, r, t);
  EXPECT_EQ(t.failures, 0);
}

template <class T> void sweep_scalars(const qor_blas_kernel_set &set) {
  rng r(sizeof(T) * 11 + 2);
  tally t;
  const int64_t shapes[][2] = {{0, 3}, {3, 0}, {1, 1}, {5, 6}, {6, 5}};
  for (const char *trans : {"N", "n", "T", "t", "C", "c", "R"})
    for (auto &s : shapes)
      for (const inc_pair &ip : incs())
        for (T alpha : specials<T>())
          for (T beta : specials<T>()) {
            int64_t lda = s[0] > 0 ? s[0] + 1 : 1;
            run_case<T>(set, {trans, s[0], s[1], lda, ip.x, ip.y, 0, 8, 0, alpha, beta}, r, t);
          }
  EXPECT_EQ(t.failures, 0);
}

using ComplexGemv = SetTest;
TEST_P(ComplexGemv, OrderSingle) { sweep_order<qor_complex8>(set()); }
TEST_P(ComplexGemv, OrderDouble) { sweep_order<qor_complex16>(set()); }
TEST_P(ComplexGemv, Scalars) {
  sweep_scalars<qor_complex8>(set());
  sweep_scalars<qor_complex16>(set());
}
GT_SETS(ComplexGemv);

// ---- Known answers for the single-complex orders.

// n = 4, one row: y receives columns 3, 1, 2, 4 in that order.
TEST(ComplexGemvRules, SingleBlockOfFourOrder) {
  const float re[4] = {0x1p24f, 1, 1, -0x1p24f};
  buffer<qor_complex8> a(4, 0), x(4, 0), y(1, 0);
  for (int j = 0; j < 4; j++) a[j] = {re[j], 0}, x[j] = {1, 0};
  y[0] = {1, 0};
  int64_t m = 1, n = 4, lda = 1, inc = 1;
  qor_complex8 alpha = {1, 0}, beta = {1, 0};
  qor_blas_kernel_sets[QOR_SET_DEF].xcgemv("N", &m, &n, &alpha, a.data, &lda, x.data, &inc, &beta, y.data, &inc, 1);
  volatile float y0 = 1, c0 = re[0], c1 = re[1], c2 = re[2], c3 = re[3];
  float want = (((y0 + c2) + c0) + c1) + c3, ascending = (((y0 + c0) + c1) + c2) + c3;
  ASSERT_NE(want, ascending);
  EXPECT_EQ(y[0].re, want);
}

// m = 6, transposed: (((r0 + r1) + r3) + r5) + ((+0 + r2) + r4) for each real sum.
TEST(ComplexGemvRules, SingleTransposedTwoChains) {
  const float re[6] = {1, 0x1p-24f, 0x1p24f, 0x1p-24f, -0x1p24f, 0};
  buffer<qor_complex8> a(6, 0), x(6, 0), y(1, 0);
  for (int i = 0; i < 6; i++) a[i] = {re[i], 0}, x[i] = {1, 0};
  y[0] = {0, 0};
  int64_t m = 6, n = 1, lda = 6, inc = 1;
  qor_complex8 alpha = {1, 0}, beta = {1, 0};
  qor_blas_kernel_sets[QOR_SET_DEF].xcgemv("T", &m, &n, &alpha, a.data, &lda, x.data, &inc, &beta, y.data, &inc, 1);
  volatile float r0 = re[0], r1 = re[1], r2 = re[2], r3 = re[3], r4 = re[4], r5 = re[5], zero = 0;
  float chains = (((r0 + r1) + r3) + r5) + ((zero + r2) + r4);
  float one_chain = ((((r0 + r1) + r2) + r3) + r4) + r5;
  ASSERT_NE(chains, one_chain);
  EXPECT_EQ(y[0].re, chains);
}

}  // namespace
