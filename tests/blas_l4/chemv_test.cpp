// CHEMV and CHBMV of every kernel set: bit for bit against a model of the fixed orders
// (CHEMV panels of four columns with their seeded dot products and their 4 x 4 diagonal block,
// the leftover columns after them; CHBMV column by column; the two-lane dot products with the
// alignment row), against a long-double reference, for both triangles, increments 1, 2, -1 and
// -3, array offsets, odd leading dimensions and the alpha and beta special values; y prefilled
// with NaN where beta = 0; the imaginary part of the diagonal never read.
#include "l4_test.h"

namespace {
using namespace l4;

// The model's two-lane rule: a run of rows whose first matrix element is 8-byte aligned and
// holds at least 4 rows after its alignment row (taken first, on its own, when that element is
// 8 bytes past a 16-byte boundary) sums in two lanes over blocks of 4 rows (rows 1 and 3 of a
// block into lane 0, 2 and 4 into lane 1), then adds the lanes and the up to 3 rows left.
// row(i, reversed) updates y_i and returns the run's NC dot terms.
template <int NC, class Row> void model_run(int64_t lo, int64_t hi, c8 *s, bool lanes, uintptr_t first, Row row) {
  int64_t rows = hi - lo + 1;
  if (rows <= 0) return;
  int64_t h = first % 16 ? 1 : 0;
  if (!lanes || first % 8 || rows - h < 4) {
    for (int64_t i = lo; i <= hi; i++) {
      std::vector<c8> e = row(i, false);
      for (int q = 0; q < NC; q++) s[q] = add(s[q], e[q]);
    }
    return;
  }
  c8 l0[NC], l1[NC];
  for (int q = 0; q < NC; q++) l0[q] = s[q], l1[q] = c8{0, 0};
  int64_t i = lo;
  if (h) {
    std::vector<c8> e = row(i++, true);
    for (int q = 0; q < NC; q++) l0[q] = add(l0[q], e[q]);
  }
  for (int64_t b = 0; b < (rows - h) / 4; b++)
    for (int r = 0; r < 4; r++) {
      std::vector<c8> e = row(i++, false);
      for (int q = 0; q < NC; q++) (r % 2 ? l1 : l0)[q] = add((r % 2 ? l1 : l0)[q], e[q]);
    }
  for (int q = 0; q < NC; q++) s[q] = add(l0[q], l1[q]);
  for (; i <= hi; i++) {
    std::vector<c8> e = row(i, false);
    for (int q = 0; q < NC; q++) s[q] = add(s[q], e[q]);
  }
}

c8 re_times(c8 a, c8 t) { return c8{a.re * t.re, a.re * t.im}; }

struct hcase {
  bool band;
  char uplo;
  int64_t n, k, lda, incx, incy;
  size_t oa, ox, oy;
  c8 alpha, beta;
};

std::string describe(const hcase &c) {
  char s[220];
  snprintf(s, sizeof s, "%s uplo=%c n=%lld k=%lld lda=%lld incx=%lld incy=%lld off a=%zu x=%zu y=%zu alpha=(%g,%g) beta=(%g,%g)",
           c.band ? "chbmv" : "chemv", c.uplo, (long long)c.n, (long long)c.k, (long long)c.lda, (long long)c.incx,
           (long long)c.incy, c.oa, c.ox, c.oy, (double)c.alpha.re, (double)c.alpha.im, (double)c.beta.re,
           (double)c.beta.im);
  return s;
}

// Model of either routine on logical x and y. A(i, j) (1-based, in the triangle) from get,
// its address from at.
template <class Get, class At>
bool model(const hcase &c, Get A, At at, const std::vector<c8> &x, std::vector<c8> &y) {
  const int64_t n = c.n;
  if (n == 0) return false;
  bool alpha_zero = is_zero(c.alpha), beta_one = is_one(c.beta);
  if (alpha_zero && beta_one) return false;
  for (auto &v : y) v = beta_one ? v : is_zero(c.beta) ? c8{0, 0} : mul(c.beta, v);
  if (alpha_zero) return true;
  const bool upper = c.uplo == 'U' || c.uplo == 'u', unit = c.incx == 1 && c.incy == 1;
  auto X = [&](int64_t i) { return x[(size_t)(i - 1)]; };
  auto Y = [&](int64_t i) -> c8 & { return y[(size_t)(i - 1)]; };
  auto cterm = [&](int64_t i, int64_t j) { return cjmul(A(i, j), X(i)); };
  auto column = [&](int64_t j, int64_t lo, int64_t hi) {
    c8 t = mul(c.alpha, X(j)), s[1] = {c8{0, 0}};
    model_run<1>(lo, hi, s, unit, lo <= hi ? (uintptr_t)at(lo, j) : 0, [&](int64_t i, bool) {
      Y(i) = add(Y(i), mul(A(i, j), t));
      return std::vector<c8>{cterm(i, j)};
    });
    Y(j) = add(add(Y(j), re_times(A(j, j), t)), mul(c.alpha, s[0]));
  };
  if (c.band) {
    for (int64_t j = 1; j <= n; j++) {
      if (upper) column(j, std::max<int64_t>(1, j - c.k), j - 1);
      else column(j, j + 1, std::min(n, j + c.k));
    }
    return true;
  }
  int64_t np = n - n % 4;
  for (int64_t p = 1; p + 3 <= np; p += 4) {
    c8 t[4], s[4];
    for (int q = 0; q < 4; q++) t[q] = mul(c.alpha, X(p + q));
    auto panel_row = [&](int64_t i, bool reversed) {
      c8 v = Y(i);
      for (int k = 0; k < 4; k++) {
        int q = reversed ? 3 - k : k;
        v = add(v, mul(A(i, p + q), t[q]));
      }
      Y(i) = v;
      std::vector<c8> e(4);
      for (int q = 0; q < 4; q++) e[q] = cterm(i, p + q);
      return e;
    };
    if (upper) {
      s[0] = c8{0, 0};
      s[1] = cterm(p, p + 1);
      s[2] = add(cterm(p, p + 2), cterm(p + 1, p + 2));
      s[3] = add(add(cterm(p, p + 3), cterm(p + 1, p + 3)), cterm(p + 2, p + 3));
      model_run<4>(1, p - 1, s, true, p > 1 ? (uintptr_t)at(1, p) : 0, panel_row);
      c8 d0 = re_times(A(p, p), t[0]), e1 = mul(A(p, p + 1), t[1]), e2 = mul(A(p, p + 2), t[2]),
         e3 = mul(A(p, p + 3), t[3]);
      Y(p) = unit ? add(add(add(add(Y(p), e1), e2), e3), d0) : add(add(add(add(Y(p), d0), e1), e2), e3);
      Y(p) = add(Y(p), mul(c.alpha, s[0]));
      Y(p + 1) = add(add(add(add(Y(p + 1), re_times(A(p + 1, p + 1), t[1])), mul(A(p + 1, p + 2), t[2])),
                         mul(A(p + 1, p + 3), t[3])),
                     mul(c.alpha, s[1]));
      Y(p + 2) = add(add(add(Y(p + 2), re_times(A(p + 2, p + 2), t[2])), mul(A(p + 2, p + 3), t[3])),
                     mul(c.alpha, s[2]));
      Y(p + 3) = add(add(Y(p + 3), re_times(A(p + 3, p + 3), t[3])), mul(c.alpha, s[3]));
    } else {
      s[0] = add(add(cterm(p + 1, p), cterm(p + 2, p)), cterm(p + 3, p));
      s[1] = add(cterm(p + 2, p + 1), cterm(p + 3, p + 1));
      s[2] = cterm(p + 3, p + 2);
      s[3] = c8{0, 0};
      model_run<4>(p + 4, n, s, true, p + 4 <= n ? (uintptr_t)at(p + 4, p) : 0, panel_row);
      Y(p) = add(add(Y(p), re_times(A(p, p), t[0])), mul(c.alpha, s[0]));
      Y(p + 1) = add(add(add(Y(p + 1), mul(A(p + 1, p), t[0])), re_times(A(p + 1, p + 1), t[1])), mul(c.alpha, s[1]));
      Y(p + 2) = add(add(add(add(Y(p + 2), mul(A(p + 2, p), t[0])), mul(A(p + 2, p + 1), t[1])),
                         re_times(A(p + 2, p + 2), t[2])),
                     mul(c.alpha, s[2]));
      Y(p + 3) = add(add(add(add(add(Y(p + 3), mul(A(p + 3, p), t[0])), mul(A(p + 3, p + 1), t[1])),
                             mul(A(p + 3, p + 2), t[2])),
                         re_times(A(p + 3, p + 3), t[3])),
                     mul(c.alpha, s[3]));
    }
  }
  for (int64_t j = np + 1; j <= n; j++) {
    if (upper) column(j, 1, j - 1);
    else column(j, j + 1, n);
  }
  return true;
}

void run_case(const qor_blas_kernel_set &set, const hcase &c, rng &r, tally &t) {
  const int64_t n = c.n;
  const bool upper = c.uplo == 'U' || c.uplo == 'u';
  const int64_t rows = c.band ? c.k + 1 : n;
  held<c8> a(mat_len(rows, n, c.lda), c.oa, r), x(vlen(n, c.incx), c.ox, r), y(vlen(n, c.incy), c.oy, r);
  // Diagonal imaginary parts are never read: NaN there.
  auto at = [&](int64_t i, int64_t j) -> c8 * {
    int64_t row = c.band ? (upper ? c.k + i - j : i - j) : i - 1;
    return a.b.data + row + (j - 1) * c.lda;
  };
  for (int64_t j = 1; j <= n; j++) at(j, j)->im = NAN, a.orig[(size_t)(at(j, j) - a.b.data)] = *at(j, j);
  if (is_zero(c.beta)) y.fill_nan();
  auto A = [&](int64_t i, int64_t j) { return *at(i, j); };
  std::vector<c8> xl(n), yl(n);
  for (int64_t k = 0; k < n; k++) xl[k] = x.orig[vidx(k, n, c.incx)], yl[k] = y.orig[vidx(k, n, c.incy)];
  std::vector<c8> want = yl;
  bool touched = model(c, A, at, xl, want);
  bool reads = !is_zero(c.alpha);
  const char uplo[2] = {c.uplo, 0};
  if (c.band)
    set.chbmv(uplo, &c.n, &c.k, &c.alpha, reads ? a.p() : nullptr, &c.lda, reads ? x.p() : nullptr, &c.incx, &c.beta,
              y.p(), &c.incy, 1);
  else
    set.chemv(uplo, &c.n, &c.alpha, reads ? a.p() : nullptr, &c.lda, reads ? x.p() : nullptr, &c.incx, &c.beta, y.p(),
              &c.incy, 1);
  std::vector<bool> hit(y.b.count, false);
  if (touched)
    for (int64_t i = 1; i <= n; i++) {
      size_t p = vidx(i - 1, n, c.incy);
      hit[p] = true;
      if (!same(y.b[p], want[i - 1]))
        t.fail(describe(c) + ": y(" + std::to_string(i) + ") = " + show(y.b[p]) + ", model " + show(want[i - 1]));
      if (finite_v(c.alpha) && finite_v(c.beta)) {
        ld s = {0, 0};
        long double g = 0;
        for (int64_t j = 1; j <= n; j++) {
          // Element (i, j) is stored as itself or as the conjugate of its mirror (ii, jj).
          bool stored = upper ? i <= j : i >= j;
          int64_t ii = stored ? i : j, jj = stored ? j : i;
          if (c.band && !(upper ? jj - ii <= c.k : ii - jj <= c.k)) continue;
          ld e = to_ld(A(ii, jj));
          if (ii == jj) e.im = 0;
          else if (!stored) e = conj(e);
          ld xv = to_ld(xl[j - 1]);
          s = s + e * xv;
          g += mag(e) * mag(xv);
        }
        ld y0 = is_zero(c.beta) ? ld{0, 0} : to_ld(yl[i - 1]);
        ld ref = to_ld(c.alpha) * s + to_ld(c.beta) * y0;
        if (!near(y.b[p], ref, 2 * (mag(to_ld(c.alpha)) * g + mag(to_ld(c.beta)) * mag(y0)), n))
          t.fail(describe(c) + ": y(" + std::to_string(i) + ") beyond the error bound");
      }
    }
  for (size_t k = 0; k < y.b.count; k++)
    if (!hit[k] && !y.unchanged(k)) t.fail(describe(c) + ": y storage changed at " + std::to_string(k));
  for (size_t k = 0; k < a.b.count; k++)
    if (!a.unchanged(k)) t.fail(describe(c) + ": A changed");
}

const int64_t inc_pairs[][2] = {{1, 1}, {2, -1}, {-1, -3}, {-3, 2}, {1, 2}};
const char uplos[] = {'U', 'u', 'L', 'l', 'X'};

// Panels, leftover columns, runs below and above the two-lane threshold, both alignments.
void sweep_order(const qor_blas_kernel_set &set, bool band) {
  rng r(band ? 71 : 72);
  tally t;
  const c8 alpha = {1.25f, -0.5f}, beta = {-0.75f, 0.25f};
  std::vector<int64_t> ns = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16, 17, 19, 24};
  int count = 0;
  for (char uplo : uplos)
    for (int64_t n : ns)
      for (auto &ip : inc_pairs) {
        std::vector<int64_t> ks = band ? std::vector<int64_t>{0, 1, 3, 4, 5, 9, n - 1, n + 2} : std::vector<int64_t>{0};
        for (int64_t k : ks) {
          if (k < 0) continue;
          // Offsets drawn at random: a counter would tie them to the band width.
          size_t oa = offsets<c8>()[r.next() % 4], ox = offsets<c8>()[r.next() % 4];
          int64_t rows = band ? k + 1 : n;
          c8 be = count % 3 == 0 ? c8{1, 0} : beta;
          run_case(set, {band, uplo, n, k, rows + count % 2, ip[0], ip[1], oa, ox, (size_t)(count % 2) * 8, alpha, be},
                   r, t);
          count++;
        }
      }
  EXPECT_EQ(t.failures, 0);
}

void sweep_scalars(const qor_blas_kernel_set &set, bool band) {
  rng r(band ? 73 : 74);
  tally t;
  for (char uplo : {'U', 'L'})
    for (int64_t n : {0, 1, 5, 9})
      for (auto &ip : inc_pairs)
        for (c8 alpha : specials<c8>())
          for (c8 beta : specials<c8>())
            run_case(set, {band, uplo, n, band ? 2 : 0, (band ? 3 : n) + 1, ip[0], ip[1], 8, 0, 8, alpha, beta}, r, t);
  EXPECT_EQ(t.failures, 0);
}

using Chemv = SetTest;
TEST_P(Chemv, FullStorageOrder) { sweep_order(set(), false); }
TEST_P(Chemv, BandStorageOrder) { sweep_order(set(), true); }
TEST_P(Chemv, Scalars) {
  sweep_scalars(set(), false);
  sweep_scalars(set(), true);
}
L4_SETS(Chemv);

// An infinite element of the referenced triangle meets a zero x element: 0*Inf = NaN in y.
TEST(ChemvRules, ZeroTimesInfinity) {
  const qor_blas_kernel_set &set = qor_blas_kernel_sets[0];
  int64_t n = 6, lda = 6, one = 1, k = 2;
  std::vector<c8> a(36, c8{0.5f, 0.25f}), x(6, c8{1, 0}), y(6, c8{0, 0});
  a[1 + 3 * lda] = c8{INFINITY, 0};  // A(2, 4), upper
  x[3] = c8{0, 0};
  c8 alpha = {1, 0}, beta = {1, 0};
  set.chemv("U", &n, &alpha, a.data(), &lda, x.data(), &one, &beta, y.data(), &one, 1);
  EXPECT_TRUE(isnan(y[1].re));
  std::vector<c8> ab(18, c8{0.5f, 0.25f}), yb(6, c8{0, 0});
  lda = 3;
  ab[0 + 3 * lda] = c8{INFINITY, 0};  // band row 1 of column 4: A(2, 4)
  set.chbmv("U", &n, &k, &alpha, ab.data(), &lda, x.data(), &one, &beta, yb.data(), &one, 1);
  EXPECT_TRUE(isnan(yb[1].re));
}

}  // namespace
