// Complex double band GEMV (zgbmv) of every kernel set against a scalar model of the generic
// set's order of operations, bit for bit, and against a long-double reference.
#include "gemv_check.h"

namespace {
using namespace gt;
typedef qor_complex16 Z;

Z cmul(Z u, Z v) { return Z{u.re * v.re - u.im * v.im, u.re * v.im + u.im * v.re}; }
Z cmul_conj(Z u, Z v) { return Z{u.re * v.re + u.im * v.im, u.re * v.im - u.im * v.re}; }  // conj(u)*v
Z cadd(Z u, Z v) { return Z{u.re + v.re, u.im + v.im}; }

enum sum_kind { RUNNING, FOUR, PAIRS };

// Returns false when y is untouched; otherwise y holds the leny results in visiting order.
bool model_zgbmv(char op, int64_t m, int64_t n, int64_t kl, int64_t ku, Z alpha, const Z *a, int64_t lda,
                 const Z *xbase, int64_t incx, Z beta, const Z *ybase, int64_t incy, std::vector<Z> &y) {
  if (m == 0 || n == 0 || (is_zero(alpha) && is_one(beta))) return false;
  int64_t lenx = op == 'N' ? n : m, leny = op == 'N' ? m : n;
  y.resize(leny);
  for (int64_t i = 0; i < leny; i++) {
    Z v = ybase[vidx(i, leny, incy)];
    y[i] = is_one(beta) ? v : is_zero(beta) ? Z{0, 0} : cmul(beta, v);
  }
  if (is_zero(alpha)) return true;
  auto X = [&](int64_t k) { return xbase[vidx(k, lenx, incx)]; };
  auto first = [&](int64_t j) { return j - ku > 0 ? j - ku : 0; };
  auto last = [&](int64_t j) { return j + kl < m - 1 ? j + kl : m - 1; };
  auto A = [&](int64_t i, int64_t j) { return a[ku + i - j + j * lda]; };
  if (op == 'N') {
    for (int64_t j = 0; j < n; j++) {
      Z t = cmul(alpha, X(j));
      for (int64_t i = first(j); i <= last(j); i++) y[i] = cadd(y[i], cmul(A(i, j), t));
    }
    return true;
  }
  // Ranges of columns: [0, c1) cut at the top, [c1, c2) full height, [c2, n) cut at row m.
  int64_t c1 = n < ku ? n : ku, c2 = (m < n ? m : n) - kl;
  if (c2 < c1) c2 = c1;
  bool unit = incx == 1 && incy == 1;
  for (int64_t j = 0; j < n; j++) {
    bool range2 = j >= c1 && j < c2;
    int64_t start = j < c1 ? 0 : range2 ? c1 : c2, end = j < c1 ? c1 : range2 ? c2 : n;
    sum_kind kind;
    if (!unit) kind = range2 ? PAIRS : op == 'T' ? FOUR : RUNNING;
    else kind = (op == 'T' && (end - start) % 2 == 1 && j == end - 1) ? FOUR : RUNNING;
    std::vector<Z> p;
    for (int64_t i = first(j); i <= last(j); i++) p.push_back(op == 'T' ? cmul(A(i, j), X(i)) : cmul_conj(A(i, j), X(i)));
    size_t rows = p.size(), r = 0;
    Z s = {0, 0};
    if (kind == FOUR) {
      Z P[4] = {{0, 0}, {0, 0}, {0, 0}, {0, 0}};
      for (; r + 4 <= rows; r += 4)
        for (int q = 0; q < 4; q++) P[q] = cadd(P[q], p[r + q]);
      s = cadd(cadd(cadd(P[0], P[1]), P[2]), P[3]);
    } else if (kind == PAIRS) {
      for (; r + 2 <= rows; r += 2) s = cadd(s, cadd(p[r], p[r + 1]));
    }
    for (; r < rows; r++) s = cadd(s, p[r]);
    y[j] = cadd(y[j], cmul(alpha, s));
  }
  return true;
}

struct gbmv_case {
  const char *trans;
  int64_t m, n, kl, ku, lda, incx, incy;
  size_t off;
  Z alpha, beta;
};

std::string describe(const gbmv_case &c) {
  char s[256];
  snprintf(s, sizeof s, "zgbmv trans=%s m=%lld n=%lld kl=%lld ku=%lld lda=%lld incx=%lld incy=%lld offset=%zu",
           c.trans, (long long)c.m, (long long)c.n, (long long)c.kl, (long long)c.ku, (long long)c.lda,
           (long long)c.incx, (long long)c.incy, c.off);
  return std::string(s) + " alpha=" + show(c.alpha) + " beta=" + show(c.beta);
}

void run_case(const qor_blas_kernel_set &set, const gbmv_case &c, rng &r, tally &t) {
  char op = (*c.trans == 'N' || *c.trans == 'n') ? 'N' : (*c.trans == 'T' || *c.trans == 't') ? 'T' : 'C';
  int64_t lenx = op == 'N' ? c.n : c.m, leny = op == 'N' ? c.m : c.n;
  // The band array ends exactly after the last stored row of the last column.
  filled<Z> a(c.n > 0 ? (size_t)((c.n - 1) * c.lda + c.kl + c.ku + 1) : 0, c.off, r);
  filled<Z> x(vlen(lenx, c.incx), 8 - c.off, r), y(vlen(leny, c.incy), c.off, r);
  if (is_zero(c.beta)) y.fill_nan();
  bool skip_ax = is_zero(c.alpha);
  std::vector<Z> want;
  bool touched = model_zgbmv(op, c.m, c.n, c.kl, c.ku, c.alpha, a.p(), c.lda, x.p(), c.incx, c.beta, y.p(), c.incy, want);
  set.zgbmv(c.trans, &c.m, &c.n, &c.kl, &c.ku, &c.alpha, skip_ax ? nullptr : a.p(), &c.lda,
            skip_ax ? nullptr : x.p(), &c.incx, &c.beta, y.p(), &c.incy, 1);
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
          int64_t row = op == 'N' ? i : k, col = op == 'N' ? k : i;
          if (row < col - c.ku || row > col + c.kl) continue;
          ld e = to_ld(a.orig[c.ku + row - col + col * c.lda]);
          if (op == 'C') e = conj(e);
          ld xv = to_ld(x.orig[vidx(k, lenx, c.incx)]);
          s = s + e * xv;
          g += mag(e) * mag(xv);
        }
        ld y0 = is_zero(c.beta) ? ld{0, 0} : to_ld(y.orig[at]);
        ld ref = to_ld(c.alpha) * s + to_ld(c.beta) * y0;
        if (!near(y.b[at], ref, 2 * (mag(to_ld(c.alpha)) * g + mag(to_ld(c.beta)) * mag(y0)), c.kl + c.ku + 1))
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

// Shapes with every range empty or not, odd and even range lengths, columns past row m + ku
// without band rows, and bands of every parity of height.
const int64_t dims[] = {1, 2, 3, 4, 5, 6, 7, 9, 12};
const int64_t bands[][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {2, 1}, {1, 3}, {3, 2}, {0, 4}, {5, 0}, {2, 6}};

using Zgbmv = SetTest;
TEST_P(Zgbmv, Order) {
  rng r(21);
  tally t;
  const Z alpha = {1.25, -0.5}, beta = {-0.75, 0.25};
  for (const char *trans : {"N", "T", "C"})
    for (int64_t m : dims)
      for (int64_t n : dims)
        for (auto &b : bands)
          for (const inc_pair &ip : incs())
            for (int64_t extra : {0, 1})
              run_case(set(), {trans, m, n, b[0], b[1], b[0] + b[1] + 1 + extra, ip.x, ip.y, (size_t)(extra * 8), alpha, beta}, r, t);
  EXPECT_EQ(t.failures, 0);
}

TEST_P(Zgbmv, Scalars) {
  rng r(22);
  tally t;
  const int64_t shapes[][2] = {{0, 3}, {3, 0}, {1, 1}, {4, 7}, {7, 4}};
  for (const char *trans : {"N", "n", "T", "t", "C", "c"})
    for (auto &s : shapes)
      for (const inc_pair &ip : incs())
        for (Z alpha : specials<Z>())
          for (Z beta : specials<Z>())
            run_case(set(), {trans, s[0], s[1], 1, 2, 5, ip.x, ip.y, 8, alpha, beta}, r, t);
  EXPECT_EQ(t.failures, 0);
}
GT_SETS(Zgbmv);

// 'T', unit strides, n = 3 <= ku: one range of three columns, so columns 1 and 2 take running
// sums and column 3 four partial sums; with incx = 2 every column takes four partial sums; with
// 'C' and unit strides all take running sums.
TEST(ZgbmvRules, LoneLastColumnOfARange) {
  // Column 3 holds rows 1..8 (kl = 5): rows 1 and 5 cancel, the others add ones.
  const int64_t m = 8, n = 3, kl = 5, ku = 3, lda = 9;
  const double col3[8] = {0x1p53, 1, 1, 0, -0x1p53, 1, 1, 0};
  for (const char *trans : {"T", "C"})
    for (int64_t incx : {1, 2}) {
      buffer<Z> a(lda * 3, 0), x(vlen(m, incx), 0), y(3, 0);
      for (size_t k = 0; k < a.count; k++) a[k] = {0, 0};
      for (size_t k = 0; k < x.count; k++) x[k] = {1, 0};
      for (int i = 0; i < 8; i++) a[ku + i - 2 + 2 * lda] = {col3[i], 0};
      for (int j = 0; j < 3; j++) y[j] = {0, 0};
      Z alpha = {1, 0}, beta = {1, 0};
      int64_t incy = 1;
      qor_blas_kernel_sets[QOR_SET_DEF].zgbmv(trans, &m, &n, &kl, &ku, &alpha, a.data, &lda, x.data, &incx, &beta,
                                               y.data, &incy, 1);
      // Four partial sums: (2^53 - 2^53) + (1 + 1) + (1 + 1) + 0 = 4; a running sum loses the
      // first two ones to rounding and gives 2.
      bool four = *trans == 'T';
      EXPECT_EQ(y[2].re, four ? 4.0 : 2.0) << trans << " incx " << incx;
    }
}

}  // namespace
