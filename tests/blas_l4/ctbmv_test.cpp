// The complex single band triangular multiply ctbmv_f of every kernel set (and the set entry
// ctbmv that hands it every call with n > 0): bit for bit against a model of its fixed
// orders (trans N columns ascending or descending, or in the unit-stride lower case the
// processing order of corner columns, column pairs and the lone first column; transposed, the
// pair sums of the strided path and the two-lane sums of the unit-stride path with their block
// sizes and deciding addresses), against a long-double reference; every letter, band widths
// from 0 to beyond n, increments 1, 2, -1 and -3, matrix offsets 0, 4, 8 and 12 bytes.
#include "l4_test.h"

L4_DECLARE(void, ctbmv_f,
           (const char *uplo, const char *trans, const char *diag, const int64_t *n, const int64_t *k,
            const qor_complex8 *a, const int64_t *lda, qor_complex8 *x, const int64_t *incx, int uplo_len,
            int trans_len, int diag_len))

namespace {
using namespace l4;

typedef void ctbmv_fn(const char *, const char *, const char *, const int64_t *, const int64_t *, const c8 *,
                      const int64_t *, c8 *, const int64_t *, int, int, int);
ctbmv_fn *const ctbmv_f_of[8] = L4_PER_SET(ctbmv_f);

struct bcase {
  char uplo, trans, diag;
  int64_t n, k, lda, inc;
  size_t oa, ox;
};

// Two-lane sum of the terms e(1..c) after s, blocks of b, split by the deciding address.
template <class E> c8 lanes(c8 s, int64_t c, int b, uintptr_t ad, E e) {
  int64_t p = ad % 16 == 0 ? 0 : 1;
  if (ad % 8 != 0 || c - p < b) {
    for (int64_t q = 1; q <= c; q++) s = add(s, e(q));
    return s;
  }
  int64_t q = 0;
  if (p) s = add(s, e(++q));
  int64_t main_len = (c - p) / b * b;
  c8 l0 = add(s, e(q + 1)), l1 = e(q + 2);
  for (int64_t w = 3; w < main_len; w += 2) l0 = add(l0, e(q + w)), l1 = add(l1, e(q + w + 1));
  s = add(l0, l1);
  q += main_len;
  if (b == 8) {
    int64_t even = (c - q) / 2 * 2;
    if (even > 0) {
      l0 = add(s, e(q + 1)), l1 = e(q + 2);
      for (int64_t w = 3; w < even; w += 2) l0 = add(l0, e(q + w)), l1 = add(l1, e(q + w + 1));
      s = add(l0, l1);
      q += even;
    }
  }
  for (q = q + 1; q <= c; q++) s = add(s, e(q));
  return s;
}

void model(const bcase &c, const c8 *a, std::vector<c8> &xv) {
  const bool upper = c.uplo == 'U' || c.uplo == 'u', unit = !(c.diag == 'N' || c.diag == 'n');
  const char op = c.trans == 'N' || c.trans == 'n' ? 'N' : c.trans == 'T' || c.trans == 't' ? 'T' : 'C';
  const int64_t n = c.n, k = c.k, f = std::max<int64_t>(n - k, 0);
  auto at = [&](int64_t i, int64_t j) { return a + (upper ? k + i - j : i - j) + (j - 1) * c.lda; };
  const std::vector<c8> x0 = xv;
  auto X0 = [&](int64_t i) { return x0[(size_t)(i - 1)]; };
  auto P = [&](int64_t i, int64_t j, c8 v) { return op == 'C' ? cjmul(*at(i, j), v) : mul(*at(i, j), v); };
  auto s = [&](int64_t j) { return unit ? X0(j) : P(j, j, X0(j)); };
  auto in_band = [&](int64_t i, int64_t j) { return upper ? (i < j && j - i <= k) : (i > j && i - j <= k); };
  if (op == 'N') {
    std::vector<int64_t> order;  // columns in the order their terms reach each x(i)
    if (upper) {
      for (int64_t j = 1; j <= n; j++) order.push_back(j);
    } else if (c.inc != 1) {
      for (int64_t j = n; j >= 1; j--) order.push_back(j);
    } else {
      for (int64_t j = n; j > f; j--) order.push_back(j);
      int64_t j = f - 1;
      for (; j >= 1; j -= 2) order.push_back(j), order.push_back(j + 1);
      if (j == 0) order.push_back(1);
    }
    for (int64_t i = 1; i <= n; i++) {
      c8 v = s(i);
      for (int64_t j : order)
        if (in_band(i, j)) v = add(v, P(i, j, X0(j)));
      xv[(size_t)(i - 1)] = v;
    }
    return;
  }
  auto cnt = [&](int64_t j) { return upper ? std::min(j - 1, k) : std::min(n - j, k); };
  if (c.inc != 1) {
    for (int64_t j = 1; j <= n; j++) {
      int64_t cc = cnt(j);
      auto e = [&](int64_t q) {
        int64_t i = upper ? j - q : j + q;
        return P(i, j, X0(i));
      };
      int64_t m = 8 * (cc / 8), q = 0;
      c8 sum = s(j);
      if (m > 0) {
        c8 a0 = sum, a1 = {0, 0};
        for (; q < m; q += 4) a0 = add(a0, add(e(q + 1), e(q + 2))), a1 = add(a1, add(e(q + 3), e(q + 4)));
        sum = add(a0, a1);
      }
      for (; q + 2 <= cc; q += 2) sum = add(sum, add(e(q + 1), e(q + 2)));
      if (q < cc) sum = add(sum, e(cc));
      xv[(size_t)(j - 1)] = sum;
    }
    return;
  }
  auto first_row = [&](int64_t j) { return upper ? std::max<int64_t>(1, j - k) : j + 1; };
  auto output = [&](int64_t j, int b, uintptr_t ad) {
    int64_t r0 = first_row(j);
    xv[(size_t)(j - 1)] = lanes(s(j), cnt(j), b, ad, [&](int64_t q) { return P(r0 + q - 1, j, X0(r0 + q - 1)); });
  };
  auto own = [&](int64_t j) { return (uintptr_t)at(first_row(j), j); };
  if (upper) {
    int64_t j = n;
    for (; j - 1 >= k + 1; j -= 2) output(j, 4, own(j - 1)), output(j - 1, 4, own(j - 1));
    if (j == k + 1) output(j, 8, own(j));
    for (j = std::min(k, n); j >= 1; j--) output(j, 8, own(j));
  } else {
    int64_t j = 1;
    for (; j + 1 <= f; j += 2) output(j, 4, own(j + 1)), output(j + 1, 4, own(j + 1));
    if (j == f) output(j, 8, own(j));
    for (j = f + 1; j <= n; j++) output(j, 8, own(j));
  }
}

void check(int set, const bcase &c, rng &r, tally &t, bool via_entry) {
  const bool upper = c.uplo == 'U' || c.uplo == 'u', unit = !(c.diag == 'N' || c.diag == 'n');
  const char op = c.trans == 'N' || c.trans == 'n' ? 'N' : c.trans == 'T' || c.trans == 't' ? 'T' : 'C';
  held<c8> a(mat_len(c.k + 1, c.n, c.lda), c.oa, r), x(vlen(c.n, c.inc), c.ox, r);
  // Entries outside the triangle's band and a unit diagonal are never read: NaN there.
  for (int64_t j = 1; j <= c.n; j++)
    for (int64_t row = 0; row <= c.k; row++) {
      int64_t i = upper ? row - c.k + j : row + j;
      bool inside = i >= 1 && i <= c.n && !(i == j && unit);
      size_t idx = (size_t)(row + (j - 1) * c.lda);
      if (!inside) a.b[idx] = a.orig[idx] = c8{NAN, NAN};
    }
  std::vector<c8> xl(c.n);
  for (int64_t q = 0; q < c.n; q++) xl[q] = x.orig[vidx(q, c.n, c.inc)];
  std::vector<c8> want = xl;
  model(c, a.p(), want);
  const char u[2] = {c.uplo, 0}, tr[2] = {c.trans, 0}, dg[2] = {c.diag, 0};
  if (via_entry) qor_blas_kernel_sets[set].ctbmv(u, tr, dg, &c.n, &c.k, a.p(), &c.lda, x.p(), &c.inc, 1, 1, 1);
  else ctbmv_f_of[set](u, tr, dg, &c.n, &c.k, a.p(), &c.lda, x.p(), &c.inc, 1, 1, 1);
  char what[160];
  snprintf(what, sizeof what, "ctbmv uplo=%c trans=%c diag=%c n=%lld k=%lld lda=%lld inc=%lld off a=%zu x=%zu",
           c.uplo, c.trans, c.diag, (long long)c.n, (long long)c.k, (long long)c.lda, (long long)c.inc, c.oa, c.ox);
  std::vector<bool> hit(x.b.count, false);
  for (int64_t q = 1; q <= c.n; q++) {
    size_t p = vidx(q - 1, c.n, c.inc);
    hit[p] = true;
    if (!same(x.b[p], want[(size_t)(q - 1)]))
      t.fail(std::string(what) + ": x(" + std::to_string(q) + ") = " + show(x.b[p]) + ", model " +
             show(want[(size_t)(q - 1)]));
    ld sum = {0, 0};
    long double g = 0;
    for (int64_t i = 1; i <= c.n; i++) {
      int64_t ri = op == 'N' ? q : i, ci = op == 'N' ? i : q;
      bool in = upper ? (ri <= ci && ci - ri <= c.k) : (ri >= ci && ri - ci <= c.k);
      if (!in) continue;
      ld e = ri == ci && unit ? ld{1, 0} : to_ld(a.orig[(size_t)((upper ? c.k + ri - ci : ri - ci) + (ci - 1) * c.lda)]);
      if (op == 'C') e = conj(e);
      sum = sum + e * to_ld(xl[(size_t)(i - 1)]);
      g += mag(e) * mag(to_ld(xl[(size_t)(i - 1)]));
    }
    if (!near(x.b[p], sum, g, c.k + 1)) t.fail(std::string(what) + ": beyond the error bound");
  }
  for (size_t q = 0; q < x.b.count; q++)
    if (!hit[q] && !x.unchanged(q)) t.fail(std::string(what) + ": x storage between elements changed");
  for (size_t q = 0; q < a.b.count; q++)
    if (!a.unchanged(q)) t.fail(std::string(what) + ": A changed");
}

using Ctbmv = SetTest;
TEST_P(Ctbmv, AgainstModel) {
  rng r(51);
  tally t;
  int count = 0;
  for (char uplo : {'U', 'u', 'L', 'l', 'X'})
    for (char trans : {'N', 'n', 'T', 't', 'C', 'c', 'X'})
      for (char diag : {'N', 'n', 'U', 'X'})
        for (int64_t n : {1, 2, 3, 5, 8, 9, 12, 17, 26})
          for (int64_t k : {0, 1, 3, 4, 5, 8, 9, 15, 16, 25, 30})
            for (int64_t inc : {1, 2, -1, -3}) {
              count++;
              if (k > n + 4 || (inc != 1 && count % 3)) continue;
              // Offsets drawn at random: a counter would tie them to the increment.
              size_t oa = offsets<c8>()[r.next() % 4], ox = (size_t)(r.next() % 2) * 8;
              check(set_index(), {uplo, trans, diag, n, k, k + 1 + (int64_t)(r.next() % 2), inc, oa, ox}, r, t,
                    count % 5 == 0);
            }
  EXPECT_EQ(t.failures, 0);
}
L4_SETS(Ctbmv);

// Empty calls read nothing; a zero x element still meets an infinite matrix element.
TEST(CtbmvRules, EdgeCases) {
  // n = 0 reads nothing, through the entry and the body.
  int64_t zero = 0, one = 1, k = 2, lda = 3;
  qor_blas_def_ctbmv_f("U", "N", "N", &zero, &k, nullptr, &lda, nullptr, &one, 1, 1, 1);
  qor_blas_kernel_sets[0].ctbmv("L", "T", "U", &zero, &k, nullptr, &lda, nullptr, &one, 1, 1, 1);
  // A zero x element still contributes: 0*Inf = NaN.
  int64_t n = 4;
  std::vector<c8> a(12, c8{0.5f, 0}), x(4, c8{1, 0});
  a[0 + 2 * lda] = c8{INFINITY, 0};  // upper band row 1 of column 3: A(1, 3)
  x[2] = c8{0, 0};
  qor_blas_def_ctbmv_f("U", "N", "N", &n, &k, a.data(), &lda, x.data(), &one, 1, 1, 1);
  EXPECT_TRUE(isnan(x[0].re));
}

}  // namespace
