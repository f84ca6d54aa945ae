// The complex double triangular multiply block kernel ztrmv_in of every kernel set: bit for bit
// against a model of its fixed orders (four columns or outputs at a time with their values
// held, the n mod 4 leftover at its fixed end, sums left to right), against a long-double
// reference, every letter in both cases and others, increments 1, 2, -1 and -3, offsets and odd
// leading dimensions; the unit diagonal never read; and the blocked ZTRMV, whose diagonal
// blocks it now computes.
#include "l4_test.h"

L4_DECLARE(void, ztrmv_in,
           (const char *uplo, const char *trans, const char *diag, const int64_t *n, const qor_complex16 *a,
            const int64_t *lda, qor_complex16 *x, const int64_t *incx))

namespace {
using namespace l4;

typedef void ztrmv_in_fn(const char *, const char *, const char *, const int64_t *, const c16 *, const int64_t *,
                         c16 *, const int64_t *);
ztrmv_in_fn *const ztrmv_in_of[8] = L4_PER_SET(ztrmv_in);

// The model on logical x (1-based positions through X).
void model(bool upper, char op, bool unit, int64_t n, const c16 *a, int64_t lda, std::vector<c16> &xv) {
  auto A = [&](int64_t r, int64_t c) { return a[(r - 1) + (c - 1) * lda]; };
  auto X = [&](int64_t k) -> c16 & { return xv[(size_t)(k - 1)]; };
  auto P = [&](int64_t r, int64_t c, c16 v) { return op == 'C' ? cjmul(A(r, c), v) : mul(A(r, c), v); };
  int64_t q = 4 * (n / 4), r = n - q;
  if (op == 'N' && upper) {
    for (int64_t c = 1; c <= r; c++) {
      c16 v = X(c);
      for (int64_t m = 1; m < c; m++) X(m) = add(X(m), P(m, c, v));
      if (!unit) X(c) = P(c, c, v);
    }
    for (int64_t c0 = r + 1; c0 <= n - 3; c0 += 4) {
      c16 y0 = X(c0), y1 = X(c0 + 1), y2 = X(c0 + 2), y3 = X(c0 + 3);
      for (int64_t m = 1; m < c0; m++)
        X(m) = add(add(add(add(X(m), P(m, c0, y0)), P(m, c0 + 1, y1)), P(m, c0 + 2, y2)), P(m, c0 + 3, y3));
      if (unit) {
        X(c0) = add(add(add(P(c0, c0 + 1, y1), P(c0, c0 + 2, y2)), P(c0, c0 + 3, y3)), y0);
        X(c0 + 1) = add(add(y1, P(c0 + 1, c0 + 2, y2)), P(c0 + 1, c0 + 3, y3));
        X(c0 + 2) = add(y2, P(c0 + 2, c0 + 3, y3));
      } else {
        X(c0) = add(add(add(P(c0, c0, y0), P(c0, c0 + 1, y1)), P(c0, c0 + 2, y2)), P(c0, c0 + 3, y3));
        X(c0 + 1) = add(add(P(c0 + 1, c0 + 1, y1), P(c0 + 1, c0 + 2, y2)), P(c0 + 1, c0 + 3, y3));
        X(c0 + 2) = add(P(c0 + 2, c0 + 2, y2), P(c0 + 2, c0 + 3, y3));
        X(c0 + 3) = P(c0 + 3, c0 + 3, y3);
      }
    }
  } else if (op == 'N') {
    for (int64_t c = n; c >= q + 1; c--) {
      c16 v = X(c);
      for (int64_t m = c + 1; m <= n; m++) X(m) = add(X(m), P(m, c, v));
      if (!unit) X(c) = P(c, c, v);
    }
    for (int64_t c3 = q; c3 >= 4; c3 -= 4) {
      int64_t c0 = c3 - 3;
      c16 y0 = X(c0), y1 = X(c0 + 1), y2 = X(c0 + 2), y3 = X(c0 + 3);
      for (int64_t m = c0 + 4; m <= n; m++)
        X(m) = add(add(add(add(X(m), P(m, c0 + 3, y3)), P(m, c0 + 2, y2)), P(m, c0 + 1, y1)), P(m, c0, y0));
      c16 s3 = add(add(P(c0 + 3, c0 + 2, y2), P(c0 + 3, c0 + 1, y1)), P(c0 + 3, c0, y0));
      if (unit) {
        X(c0 + 3) = add(s3, y3);
        X(c0 + 2) = add(add(y2, P(c0 + 2, c0 + 1, y1)), P(c0 + 2, c0, y0));
        X(c0 + 1) = add(y1, P(c0 + 1, c0, y0));
      } else {
        X(c0 + 3) = add(s3, P(c0 + 3, c0 + 3, y3));
        X(c0 + 2) = add(add(P(c0 + 2, c0 + 2, y2), P(c0 + 2, c0 + 1, y1)), P(c0 + 2, c0, y0));
        X(c0 + 1) = add(P(c0 + 1, c0 + 1, y1), P(c0 + 1, c0, y0));
        X(c0) = P(c0, c0, y0);
      }
    }
  } else if (upper) {
    for (int64_t c3 = n; c3 >= r + 4; c3 -= 4) {
      int64_t c0 = c3 - 3;
      c16 y[4] = {X(c0), X(c0 + 1), X(c0 + 2), X(c0 + 3)}, s[4];
      auto D = [&](int k) { return unit ? y[k] : P(c0 + k, c0 + k, y[k]); };
      s[3] = add(add(add(D(3), P(c0 + 2, c0 + 3, y[2])), P(c0 + 1, c0 + 3, y[1])), P(c0, c0 + 3, y[0]));
      s[2] = add(add(D(2), P(c0 + 1, c0 + 2, y[1])), P(c0, c0 + 2, y[0]));
      s[1] = add(D(1), P(c0, c0 + 1, y[0]));
      s[0] = D(0);
      for (int64_t m = 1; m < c0; m++)
        for (int k = 0; k < 4; k++) s[k] = add(s[k], P(m, c0 + k, X(m)));
      for (int k = 0; k < 4; k++) X(c0 + k) = s[k];
    }
    for (int64_t c = r; c >= 1; c--) {
      c16 s = unit ? X(c) : P(c, c, X(c));
      for (int64_t m = 1; m < c; m++) s = add(s, P(m, c, X(m)));
      X(c) = s;
    }
  } else {
    for (int64_t c0 = 1; c0 <= q - 3; c0 += 4) {
      c16 y[4] = {X(c0), X(c0 + 1), X(c0 + 2), X(c0 + 3)}, s[4];
      auto D = [&](int k) { return unit ? y[k] : P(c0 + k, c0 + k, y[k]); };
      s[0] = add(add(add(D(0), P(c0 + 1, c0, y[1])), P(c0 + 2, c0, y[2])), P(c0 + 3, c0, y[3]));
      s[1] = add(add(D(1), P(c0 + 2, c0 + 1, y[2])), P(c0 + 3, c0 + 1, y[3]));
      s[2] = add(D(2), P(c0 + 3, c0 + 2, y[3]));
      s[3] = D(3);
      for (int64_t m = c0 + 4; m <= n; m++)
        for (int k = 0; k < 4; k++) s[k] = add(s[k], P(m, c0 + k, X(m)));
      for (int k = 0; k < 4; k++) X(c0 + k) = s[k];
    }
    for (int64_t c = q + 1; c <= n; c++) {
      c16 s = unit ? X(c) : P(c, c, X(c));
      for (int64_t m = c + 1; m <= n; m++) s = add(s, P(m, c, X(m)));
      X(c) = s;
    }
  }
}

struct tcase {
  char uplo, trans, diag;
  int64_t n, lda, inc;
  size_t oa, ox;
};

// Calls f(letters, x storage pointer) on a fresh problem and checks the model, the reference
// and the untouched storage.
void check(const tcase &c, rng &r, tally &t, bool blocked, int set) {
  const bool upper = c.uplo == 'U' || c.uplo == 'u', unit = !(c.diag == 'N' || c.diag == 'n');
  const char op = c.trans == 'N' || c.trans == 'n' ? 'N' : c.trans == 'T' || c.trans == 't' ? 'T' : 'C';
  held<c16> a(mat_len(c.n, c.n, c.lda), c.oa, r), x(vlen(c.n, c.inc), c.ox, r);
  for (int64_t j = 0; j < c.n; j++)
    for (int64_t i = 0; i < c.n; i++) {
      bool in = upper ? i <= j : i >= j;
      if (!in || (i == j && unit)) a.b[(size_t)(i + j * c.lda)] = a.orig[(size_t)(i + j * c.lda)] = c16{NAN, NAN};
    }
  std::vector<c16> xl(c.n);
  for (int64_t k = 0; k < c.n; k++) xl[k] = x.orig[vidx(k, c.n, c.inc)];
  std::vector<c16> want = xl;
  model(upper, op, unit, c.n, a.p(), c.lda, want);
  const char u[2] = {c.uplo, 0}, tr[2] = {c.trans, 0}, dg[2] = {c.diag, 0};
  if (blocked)
    qor_blas_kernel_sets[set].xztrmv(u, tr, dg, &c.n, a.p(), &c.lda, x.p(), &c.inc, 1, 1, 1);
  else
    ztrmv_in_of[set](u, tr, dg, &c.n, a.p(), &c.lda, x.p(), &c.inc);
  char what[160];
  snprintf(what, sizeof what, "%s uplo=%c trans=%c diag=%c n=%lld lda=%lld inc=%lld off a=%zu x=%zu",
           blocked ? "xztrmv" : "ztrmv_in", c.uplo, c.trans, c.diag, (long long)c.n, (long long)c.lda,
           (long long)c.inc, c.oa, c.ox);
  std::vector<bool> hit(x.b.count, false);
  for (int64_t k = 0; k < c.n; k++) {
    size_t at = vidx(k, c.n, c.inc);
    hit[at] = true;
    if (!blocked || c.n <= 32)
      if (!same(x.b[at], want[k]))
        t.fail(std::string(what) + ": x(" + std::to_string(k + 1) + ") = " + show(x.b[at]) + ", model " + show(want[k]));
    ld s = {0, 0};
    long double g = 0;
    for (int64_t i = 0; i < c.n; i++) {
      int64_t ri = op == 'N' ? k : i, ci = op == 'N' ? i : k;
      if (!(upper ? ri <= ci : ri >= ci)) continue;
      ld e = ri == ci && unit ? ld{1, 0} : to_ld(a.orig[(size_t)(ri + ci * c.lda)]);
      if (op == 'C') e = conj(e);
      s = s + e * to_ld(xl[i]);
      g += mag(e) * mag(to_ld(xl[i]));
    }
    if (!near(x.b[at], s, g, c.n)) t.fail(std::string(what) + ": beyond the error bound");
  }
  for (size_t k = 0; k < x.b.count; k++)
    if (!hit[k] && !x.unchanged(k)) t.fail(std::string(what) + ": x storage between elements changed");
  for (size_t k = 0; k < a.b.count; k++)
    if (!a.unchanged(k)) t.fail(std::string(what) + ": A changed");
}

using Ztrmv = SetTest;
TEST_P(Ztrmv, BlockKernelAgainstModel) {
  rng r(61);
  tally t;
  int count = 0;
  for (char uplo : {'U', 'u', 'L', 'l', 'X'})
    for (char trans : {'N', 'n', 'T', 't', 'C', 'c', 'X'})
      for (char diag : {'N', 'n', 'U', 'u', 'X'})
        for (int64_t n : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 17, 32, 33})
          for (int64_t inc : {1, 2, -1, -3}) {
            if ((count++ % 3) != 0 && n > 9) continue;
            check({uplo, trans, diag, n, n + (count % 2) + (n == 0), inc, (size_t)(count % 2) * 8,
                   (size_t)(count / 2 % 2) * 8},
                  r, t, false, set_index());
          }
  EXPECT_EQ(t.failures, 0);
}

// The blocked multiply: one block up to order 32 gives the block kernel's bits; larger orders
// (blocks of 32 coupled by GEMV) against the reference.
TEST_P(Ztrmv, BlockedUsesTheBlockKernel) {
  rng r(62);
  tally t;
  int count = 0;
  for (char uplo : {'U', 'L'})
    for (char trans : {'N', 'T', 'C'})
      for (char diag : {'N', 'U'})
        for (int64_t n : {5, 31, 32, 33, 70})
          for (int64_t inc : {1, -2}) {
            count++;
            check({uplo, trans, diag, n, n + 1, inc, (size_t)(count % 2) * 8, 0}, r, t, true, set_index());
          }
  EXPECT_EQ(t.failures, 0);
}
L4_SETS(Ztrmv);

// A zero x element still contributes its products: 0*Inf = NaN.
TEST(ZtrmvRules, ZeroTimesInfinity) {
  int64_t n = 5, lda = 5, one = 1;
  std::vector<c16> a(25, c16{0.5, 0.25}), x(5, c16{1, 0});
  a[0 + 4 * lda] = c16{INFINITY, 0};  // A(1, 5)
  x[4] = c16{0, 0};
  qor_blas_def_ztrmv_in("U", "N", "N", &n, a.data(), &lda, x.data(), &one);
  EXPECT_TRUE(isnan(x[0].re));
  int64_t zero = 0;
  qor_blas_def_ztrmv_in("U", "N", "N", &zero, nullptr, &lda, nullptr, &one);
}

}  // namespace
