// CGBMV of every kernel set: bit for bit against a model of its fixed orders (no-transpose
// column by column; transposed, per column range and path, the two-lane blocked sum, the
// pair-of-terms sum and the column-pair sum with their alignment tests), against a long-double
// reference; shapes whose ranges are empty, short and long, every trans letter, increments 1,
// 2, -1 and -3, array offsets, odd leading dimensions, the alpha and beta special values, y
// prefilled with NaN where beta = 0.
#include "l4_test.h"

namespace {
using namespace l4;

struct gcase {
  char trans;
  int64_t m, n, kl, ku, lda, incx, incy;
  size_t oa, ox, oy;
  c8 alpha, beta;
};

std::string describe(const gcase &c) {
  char s[240];
  snprintf(s, sizeof s,
           "cgbmv trans=%c m=%lld n=%lld kl=%lld ku=%lld lda=%lld incx=%lld incy=%lld off a=%zu x=%zu y=%zu "
           "alpha=(%g,%g) beta=(%g,%g)",
           c.trans, (long long)c.m, (long long)c.n, (long long)c.kl, (long long)c.ku, (long long)c.lda,
           (long long)c.incx, (long long)c.incy, c.oa, c.ox, c.oy, (double)c.alpha.re, (double)c.alpha.im,
           (double)c.beta.re, (double)c.beta.im);
  return s;
}

// Two-lane blocked sum of p(1..c) with the tested address.
template <class P> c8 blocked_sum(int64_t c, uintptr_t ad, P p) {
  c8 t = {0, 0};
  int64_t h = ad % 16 == 0 ? 0 : 1;
  if (c < 8 || ad % 8 != 0 || c < h + 8) {
    for (int64_t q = 1; q <= c; q++) t = add(t, p(q));
    return t;
  }
  c8 E = h ? add(c8{0, 0}, p(1)) : c8{0, 0}, O = {0, 0};
  int64_t B = (c - h) / 8;
  for (int64_t b = 0; b < B; b++) {
    int64_t q = h + 1 + 8 * b;
    E = add(add(add(add(E, p(q)), p(q + 2)), p(q + 4)), p(q + 6));
    O = add(add(add(add(O, p(q + 1)), p(q + 3)), p(q + 5)), p(q + 7));
  }
  t = add(E, O);
  int64_t rest = c - h - 8 * B, s = h + 8 * B + 1;
  if (rest >= 2) {
    E = t, O = c8{0, 0};
    for (int64_t k = 0; k < rest / 2; k++, s += 2) E = add(E, p(s)), O = add(O, p(s + 1));
    t = add(E, O);
  }
  if (rest % 2) t = add(t, p(c));
  return t;
}

// Pair-of-terms sum of p(1..L).
template <class P> c8 pairs_sum(int64_t L, P p) {
  int64_t Q = L / 2;
  auto s = [&](int64_t k) { return add(p(2 * k - 1), p(2 * k)); };
  c8 t = {0, 0};
  int64_t k = 1;
  if (Q >= 4) {
    c8 E = {0, 0}, O = {0, 0};
    for (; k + 3 <= 4 * (Q / 4); k += 4) E = add(add(E, s(k)), s(k + 2)), O = add(add(O, s(k + 1)), s(k + 3));
    t = add(E, O);
  }
  for (; k <= Q; k++) t = add(t, s(k));
  if (L % 2) t = add(t, p(L));
  return t;
}

// Returns false when y is untouched; y holds the leny logical results.
bool model(const gcase &c, const c8 *a, const std::vector<c8> &x, std::vector<c8> &y, uintptr_t xbase) {
  if (c.m == 0 || c.n == 0) return false;
  if (is_zero(c.alpha) && is_one(c.beta)) return false;
  for (auto &v : y) v = is_one(c.beta) ? v : is_zero(c.beta) ? c8{0, 0} : mul(c.beta, v);
  if (is_zero(c.alpha)) return true;
  auto A = [&](int64_t i, int64_t j) { return a[(c.ku + i - j) + (j - 1) * c.lda]; };
  auto Aat = [&](int64_t i, int64_t j) { return (uintptr_t)(a + (c.ku + i - j) + (j - 1) * c.lda); };
  auto r0 = [&](int64_t j) { return std::max<int64_t>(1, j - c.ku); };
  auto r1 = [&](int64_t j) { return std::min(c.m, j + c.kl); };
  auto X = [&](int64_t i) { return x[(size_t)(i - 1)]; };
  auto Y = [&](int64_t i) -> c8 & { return y[(size_t)(i - 1)]; };
  if (c.trans == 'N' || c.trans == 'n') {
    for (int64_t j = 1; j <= c.n; j++) {
      c8 t = mul(c.alpha, X(j));
      for (int64_t i = r0(j); i <= r1(j); i++) Y(i) = add(Y(i), mul(t, A(i, j)));
    }
    return true;
  }
  const bool cj = !(c.trans == 'T' || c.trans == 't');
  auto p = [&](int64_t i, int64_t j) { return cj ? cjmul(A(i, j), X(i)) : mul(A(i, j), X(i)); };
  auto finish = [&](int64_t j, c8 t) { Y(j) = add(Y(j), mul(c.alpha, t)); };
  const int64_t c1 = std::min(c.n, c.ku), c2 = std::max(c1, std::min(c.m, c.n) - c.kl);
  const bool unit = c.incx == 1 && c.incy == 1;
  auto count = [&](int64_t j) { return std::max<int64_t>(0, r1(j) - r0(j) + 1); };
  auto blocked_col = [&](int64_t j, uintptr_t ad) {
    return blocked_sum(count(j), ad, [&](int64_t q) { return p(r0(j) + q - 1, j); });
  };
  if (!unit) {
    for (int64_t j = 1; j <= c.n; j++) {
      if (j > c1 && j <= c2) finish(j, pairs_sum(c.kl + c.ku + 1, [&](int64_t q) { return p(j - c.ku + q - 1, j); }));
      else finish(j, blocked_col(j, Aat(r0(j), j)));
    }
    return true;
  }
  auto pair = [&](int64_t j, bool leading) {
    int64_t first = leading ? 1 : r0(j) + 1, last = r1(j), cc = std::max<int64_t>(0, last - first + 1);
    bool empty = r0(j) > r1(j);
    c8 TA = !leading && !empty ? p(r0(j), j) : c8{0, 0}, TB = {0, 0};
    uintptr_t ad = cc > 0 ? Aat(first, j + 1) : 0;
    int64_t h = ad % 16 == 0 ? 0 : 1, q = first;
    if (cc < 4 || ad % 8 != 0 || cc < h + 4) {
      for (; q <= last; q++) TA = add(TA, p(q, j)), TB = add(TB, p(q, j + 1));
    } else {
      if (h) TA = add(TA, p(q, j)), TB = add(TB, p(q, j + 1)), q++;
      c8 EA = TA, OA = {0, 0}, EB = TB, OB = {0, 0};
      for (int64_t b = 0; b < (cc - h) / 4; b++, q += 4) {
        EA = add(add(EA, p(q, j)), p(q + 2, j));
        OA = add(add(OA, p(q + 1, j)), p(q + 3, j));
        EB = add(add(EB, p(q, j + 1)), p(q + 2, j + 1));
        OB = add(add(OB, p(q + 1, j + 1)), p(q + 3, j + 1));
      }
      TA = add(EA, OA), TB = add(EB, OB);
      for (; q <= last; q++) TA = add(TA, p(q, j)), TB = add(TB, p(q, j + 1));
    }
    if (std::min(c.m, j + 1 + c.kl) != std::min(c.m, j + c.kl)) TB = add(TB, p(std::min(c.m, j + 1 + c.kl), j + 1));
    finish(j, TA);
    finish(j + 1, TB);
  };
  auto range = [&](int64_t from, int64_t to, bool leading) {
    int64_t j = from;
    for (; j + 1 <= to; j += 2) pair(j, leading);
    if (j == to) finish(j, blocked_col(j, xbase + (uintptr_t)(r0(j) - 1) * sizeof(c8)));
  };
  range(1, c1, true);
  range(c1 + 1, c2, false);
  range(c2 + 1, c.n, false);
  return true;
}

void run_case(const qor_blas_kernel_set &set, const gcase &c, rng &r, tally &t) {
  const bool notrans = c.trans == 'N' || c.trans == 'n';
  const int64_t lenx = notrans ? c.n : c.m, leny = notrans ? c.m : c.n;
  held<c8> a(mat_len(c.kl + c.ku + 1, c.n, c.lda), c.oa, r), x(vlen(lenx, c.incx), c.ox, r);
  held<c8> y(vlen(leny, c.incy), c.oy, r);
  if (is_zero(c.beta)) y.fill_nan();
  std::vector<c8> xl(lenx), yl(leny);
  for (int64_t k = 0; k < lenx; k++) xl[k] = x.orig[vidx(k, lenx, c.incx)];
  for (int64_t k = 0; k < leny; k++) yl[k] = y.orig[vidx(k, leny, c.incy)];
  std::vector<c8> want = yl;
  bool touched = model(c, a.p(), xl, want, (uintptr_t)x.p());
  bool reads = !is_zero(c.alpha);
  const char trans[2] = {c.trans, 0};
  set.cgbmv(trans, &c.m, &c.n, &c.kl, &c.ku, &c.alpha, reads ? a.p() : nullptr, &c.lda, reads ? x.p() : nullptr,
            &c.incx, &c.beta, y.p(), &c.incy, 1);
  std::vector<bool> hit(y.b.count, false);
  if (touched)
    for (int64_t i = 1; i <= leny; i++) {
      size_t at = vidx(i - 1, leny, c.incy);
      hit[at] = true;
      if (!same(y.b[at], want[i - 1]))
        t.fail(describe(c) + ": y(" + std::to_string(i) + ") = " + show(y.b[at]) + ", model " + show(want[i - 1]));
      if (finite_v(c.alpha) && finite_v(c.beta)) {
        ld s = {0, 0};
        long double g = 0;
        for (int64_t k = 1; k <= lenx; k++) {
          int64_t ii = notrans ? i : k, jj = notrans ? k : i;
          if (ii < jj - c.ku || ii > jj + c.kl) continue;
          ld e = to_ld(a.orig[(size_t)((c.ku + ii - jj) + (jj - 1) * c.lda)]);
          if (c.trans != 'N' && c.trans != 'n' && c.trans != 'T' && c.trans != 't') e = conj(e);
          ld xv = to_ld(xl[k - 1]);
          s = s + e * xv;
          g += mag(e) * mag(xv);
        }
        ld y0 = is_zero(c.beta) ? ld{0, 0} : to_ld(yl[i - 1]);
        ld ref = to_ld(c.alpha) * s + to_ld(c.beta) * y0;
        if (!near(y.b[at], ref, 2 * (mag(to_ld(c.alpha)) * g + mag(to_ld(c.beta)) * mag(y0)), lenx))
          t.fail(describe(c) + ": y(" + std::to_string(i) + ") beyond the error bound");
      }
    }
  for (size_t k = 0; k < y.b.count; k++)
    if (!hit[k] && !y.unchanged(k)) t.fail(describe(c) + ": y storage changed at " + std::to_string(k));
  for (size_t k = 0; k < a.b.count; k++)
    if (!a.unchanged(k)) t.fail(describe(c) + ": A changed");
}

const int64_t inc_pairs[][2] = {{1, 1}, {2, -1}, {-1, -3}, {-3, 2}};

void sweep_order(const qor_blas_kernel_set &set, const char *letters) {
  rng r(91);
  tally t;
  const int64_t shapes[][2] = {{1, 1}, {3, 2}, {2, 5}, {7, 7}, {9, 4}, {4, 11}, {13, 13}, {20, 17}, {17, 24}, {30, 9}};
  const int64_t bands[][2] = {{0, 0}, {1, 0}, {0, 2}, {2, 1}, {3, 4}, {5, 3}, {9, 8}, {12, 2}};
  int count = 0;
  for (const char *tr = letters; *tr; tr++)
    for (auto &s : shapes)
      for (auto &b : bands)
        for (auto &ip : inc_pairs) {
          // Offsets drawn at random: a counter would tie them to the increments.
          size_t oa = offsets<c8>()[r.next() % 4], ox = offsets<c8>()[r.next() % 4];
          c8 beta = count % 3 == 0 ? c8{1, 0} : c8{-0.75f, 0.25f};
          run_case(set, {*tr, s[0], s[1], b[0], b[1], b[0] + b[1] + 1 + count % 2, ip[0], ip[1], oa, ox,
                         (size_t)(count % 2) * 8, c8{1.25f, -0.5f}, beta},
                   r, t);
          count++;
        }
  EXPECT_EQ(t.failures, 0);
}

using Cgbmv = SetTest;
TEST_P(Cgbmv, NoTranspose) { sweep_order(set(), "Nn"); }
TEST_P(Cgbmv, Transpose) { sweep_order(set(), "Tt"); }
TEST_P(Cgbmv, ConjugateTranspose) { sweep_order(set(), "CcX"); }
TEST_P(Cgbmv, Scalars) {
  rng r(92);
  tally t;
  const int64_t shapes[][2] = {{0, 3}, {3, 0}, {1, 1}, {5, 6}, {12, 9}};
  for (char tr : {'N', 'T', 'C'})
    for (auto &s : shapes)
      for (auto &ip : inc_pairs)
        for (c8 alpha : specials<c8>())
          for (c8 beta : specials<c8>())
            run_case(set(), {tr, s[0], s[1], 1, 2, 5, ip[0], ip[1], 8, 0, 8, alpha, beta}, r, t);
  EXPECT_EQ(t.failures, 0);
}
L4_SETS(Cgbmv);

// A column below the matrix adds alpha*0 on the transposed paths (a non-finite alpha reaches
// it); on the no-transpose path an infinite element meets a zero x element as NaN.
TEST(CgbmvRules, EmptyColumnsAndZeroTimesInfinity) {
  const qor_blas_kernel_set &set = qor_blas_kernel_sets[0];
  int64_t m = 2, n = 6, kl = 0, ku = 1, lda = 2, one = 1;
  std::vector<c8> a(12, c8{1, 0}), x(6, c8{1, 0}), y(6, c8{0, 0});
  c8 alpha = {INFINITY, 0}, beta = {1, 0};
  set.cgbmv("T", &m, &n, &kl, &ku, &alpha, a.data(), &lda, x.data(), &one, &beta, y.data(), &one, 1);
  // Columns 4 to 6 lie below row 2: their sum is 0 and Inf*0 is NaN.
  for (int j = 3; j < 6; j++) EXPECT_TRUE(isnan(y[(size_t)j].re)) << j;
  alpha = c8{1, 0};
  std::fill(y.begin(), y.end(), c8{0, 0});
  a[1 + 1 * lda] = c8{INFINITY, 0};  // A(2, 2)
  x[1] = c8{0, 0};
  set.cgbmv("N", &m, &n, &kl, &ku, &alpha, a.data(), &lda, x.data(), &one, &beta, y.data(), &one, 1);
  EXPECT_TRUE(isnan(y[1].re));
}

}  // namespace
