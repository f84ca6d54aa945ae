// CHER, CHER2, CHPR and CHPR2 of every kernel set: bit for bit against a model (a column whose
// x element, or x and y elements for rank 2, is zero skipped except for its diagonal's
// imaginary part, which is always written as +0 and never read; rank 2 adding (A + p) + q with
// unit strides and A + (p + q) otherwise), against a long-double reference, with every other
// element of the storage untouched; both triangles, increments 1, 2, -1 and -3, offsets, odd
// leading dimensions and the special values of alpha.
#include "l4_test.h"

namespace {
using namespace l4;

struct rcase {
  bool rank2, packed;
  char uplo;
  int64_t n, lda, incx, incy;
  size_t oa, ox, oy;
  c8 alpha;  // rank 1 uses alpha.re
};

std::string describe(const rcase &c) {
  char s[200];
  snprintf(s, sizeof s, "%s uplo=%c n=%lld lda=%lld incx=%lld incy=%lld off a=%zu x=%zu y=%zu alpha=(%g,%g)",
           c.rank2 ? (c.packed ? "chpr2" : "cher2") : (c.packed ? "chpr" : "cher"), c.uplo, (long long)c.n,
           (long long)c.lda, (long long)c.incx, (long long)c.incy, c.oa, c.ox, c.oy, (double)c.alpha.re,
           (double)c.alpha.im);
  return s;
}

// Storage index of element (i, j) of the triangle (1-based).
int64_t index_of(const rcase &c, bool upper, int64_t i, int64_t j) {
  if (!c.packed) return (i - 1) + (j - 1) * c.lda;
  if (upper) return i + j * (j - 1) / 2 - 1;
  return i + (2 * c.n - j) * (j - 1) / 2 - 1;
}

void run_case(const qor_blas_kernel_set &set, const rcase &c, rng &r, tally &t, bool zero_some) {
  const int64_t n = c.n;
  const bool upper = c.uplo == 'U' || c.uplo == 'u';
  size_t len = c.packed ? (size_t)(n * (n + 1) / 2) : mat_len(n, n, c.lda);
  held<c8> a(len, c.oa, r), x(vlen(n, c.incx), c.ox, r), y(vlen(n, c.incy), c.oy, r);
  auto X = [&](int64_t i) -> c8 & { return x.b[vidx(i - 1, n, c.incx)]; };
  auto Y = [&](int64_t i) -> c8 & { return y.b[vidx(i - 1, n, c.incy)]; };
  if (zero_some)
    for (int64_t i = 1; i <= n; i += 3) {
      X(i) = c8{i % 2 ? 0.0f : -0.0f, 0};
      if (i % 2) Y(i) = c8{0, -0.0f};
      x.orig[vidx(i - 1, n, c.incx)] = X(i);
      y.orig[vidx(i - 1, n, c.incy)] = Y(i);
    }
  for (int64_t j = 1; j <= n; j++) {
    size_t d = (size_t)index_of(c, upper, j, j);
    a.b[d].im = NAN;
    a.orig[d] = a.b[d];
  }
  // The model on a copy of the storage.
  std::vector<c8> want(a.orig);
  auto W = [&](int64_t i, int64_t j) -> c8 & { return want[(size_t)index_of(c, upper, i, j)]; };
  const bool unit = c.incx == 1 && c.incy == 1;
  bool quick = n == 0 || (c.rank2 ? is_zero(c.alpha) : c.alpha.re == 0);
  if (!quick)
    for (int64_t j = 1; j <= n; j++) {
      c8 xj = X(j), yj = c.rank2 ? Y(j) : c8{0, 0};
      if (is_zero(xj) && (!c.rank2 || is_zero(yj))) {
        W(j, j).im = 0;
        continue;
      }
      int64_t lo = upper ? 1 : j + 1, hi = upper ? j - 1 : n;
      if (!c.rank2) {
        c8 temp = {c.alpha.re * xj.re, c.alpha.re * -xj.im};
        for (int64_t i = lo; i <= hi; i++) W(i, j) = add(W(i, j), mul(X(i), temp));
        W(j, j).re = mul(xj, temp).re + W(j, j).re;
      } else {
        c8 temp1 = mul(c.alpha, c8{yj.re, -yj.im}), ax = mul(c.alpha, xj), temp2 = {ax.re, -ax.im};
        for (int64_t i = lo; i <= hi; i++) {
          c8 p = mul(X(i), temp1), q = mul(Y(i), temp2);
          W(i, j) = unit ? add(add(W(i, j), p), q) : add(W(i, j), add(p, q));
        }
        W(j, j).re = (mul(xj, temp1).re + W(j, j).re) + mul(yj, temp2).re;
      }
      W(j, j).im = 0;
    }
  const char uplo[2] = {c.uplo, 0};
  const float alpha_r = c.alpha.re;
  if (!c.rank2 && !c.packed) set.cher(uplo, &c.n, &alpha_r, x.p(), &c.incx, a.p(), &c.lda, 1);
  if (!c.rank2 && c.packed) set.chpr(uplo, &c.n, &alpha_r, x.p(), &c.incx, a.p(), 1);
  if (c.rank2 && !c.packed) set.cher2(uplo, &c.n, &c.alpha, x.p(), &c.incx, y.p(), &c.incy, a.p(), &c.lda, 1);
  if (c.rank2 && c.packed) set.chpr2(uplo, &c.n, &c.alpha, x.p(), &c.incx, y.p(), &c.incy, a.p(), 1);
  for (size_t k = 0; k < len; k++)
    if (!same(a.b[k], want[k])) {
      t.fail(describe(c) + ": storage " + std::to_string(k) + " = " + show(a.b[k]) + ", model " + show(want[k]));
      break;
    }
  for (size_t k = 0; k < x.b.count; k++)
    if (!x.unchanged(k)) t.fail(describe(c) + ": x changed");
  // Long-double reference of the updated triangle.
  if (quick || !finite_v(c.alpha)) return;
  ld al = c.rank2 ? to_ld(c.alpha) : ld{c.alpha.re, 0};
  for (int64_t j = 1; j <= n; j++)
    for (int64_t i = upper ? 1 : j; i <= (upper ? j : n); i++) {
      ld xi = to_ld(X(i)), xj = to_ld(X(j)), a0 = to_ld(a.orig[(size_t)index_of(c, upper, i, j)]);
      if (i == j) a0.im = 0;
      ld upd = al * (xi * conj(xj));
      long double g = mag(al) * mag(xi) * mag(xj);
      if (c.rank2) {
        ld yi = to_ld(Y(i)), yj = to_ld(Y(j));
        upd = al * (xi * conj(yj)) + conj(al) * (yi * conj(xj));
        g = mag(al) * (mag(xi) * mag(yj) + mag(yi) * mag(xj));
      }
      ld ref = a0 + upd;
      if (i == j) ref.im = 0;
      if (!near(a.b[(size_t)index_of(c, upper, i, j)], ref, 2 * (g + mag(a0)), 2))
        t.fail(describe(c) + ": A(" + std::to_string(i) + "," + std::to_string(j) + ") beyond the error bound");
    }
}

const int64_t inc_pairs[][2] = {{1, 1}, {2, -1}, {-1, -3}, {-3, 2}, {1, 2}};

void sweep(const qor_blas_kernel_set &set, bool rank2, bool packed) {
  rng r(rank2 * 2 + packed + 80);
  tally t;
  int count = 0;
  for (char uplo : {'U', 'u', 'L', 'l', 'X'})
    for (int64_t n : {0, 1, 2, 3, 4, 5, 6, 7, 9, 13})
      for (auto &ip : inc_pairs)
        for (bool zero_some : {false, true}) {
          size_t oa = offsets<c8>()[(size_t)count % 4], ox = offsets<c8>()[(size_t)(count / 4) % 4];
          run_case(set, {rank2, packed, uplo, n, n + count % 2 + (n == 0), ip[0], ip[1], oa, ox, (size_t)(count % 2) * 8,
                         c8{1.25f, -0.5f}},
                   r, t, zero_some);
          count++;
        }
  for (char uplo : {'U', 'L'})
    for (c8 alpha : specials<c8>())
      for (auto &ip : inc_pairs) run_case(set, {rank2, packed, uplo, 5, 6, ip[0], ip[1], 8, 0, 8, alpha}, r, t, true);
  EXPECT_EQ(t.failures, 0);
}

using Cher = SetTest;
TEST_P(Cher, Cher) { sweep(set(), false, false); }
TEST_P(Cher, Chpr) { sweep(set(), false, true); }
TEST_P(Cher, Cher2) { sweep(set(), true, false); }
TEST_P(Cher, Chpr2) { sweep(set(), true, true); }
L4_SETS(Cher);

// With x = 0 (and y = 0) and alpha not zero only the diagonal's imaginary parts change, to +0;
// with alpha = 0 nothing changes at all; a column with x_j = 0 but y_j not zero is updated in
// full by the rank-2 routines.
TEST(CherRules, ZeroVectorsAndZeroAlpha) {
  const qor_blas_kernel_set &set = qor_blas_kernel_sets[0];
  int64_t n = 3, lda = 3, one = 1;
  std::vector<c8> a(9, c8{2, 7}), x(3, c8{0, 0}), y(3, c8{0, -0.0f});
  float alpha = 2;
  set.cher("U", &n, &alpha, x.data(), &one, a.data(), &lda, 1);
  for (int j = 0; j < 3; j++)
    for (int i = 0; i < 3; i++) {
      c8 v = a[(size_t)(i + 3 * j)];
      EXPECT_EQ(v.re, 2.0f);
      EXPECT_EQ(v.im, i == j ? 0.0f : 7.0f);
      EXPECT_FALSE(i == j && signbit(v.im));
    }
  std::vector<c8> b(9, c8{2, 7});
  c8 zero = {-0.0f, 0};
  set.cher2("L", &n, &zero, x.data(), &one, y.data(), &one, b.data(), &lda, 1);
  for (c8 v : b) EXPECT_EQ(v.im, 7.0f);
  y[1] = c8{1, 1};
  c8 al = {1, 0};
  x[2] = c8{INFINITY, 0};
  set.cher2("U", &n, &al, x.data(), &one, y.data(), &one, b.data(), &lda, 1);
  // Column 2 (x_2 = 0, y_2 = 1 + i) updated in full: A(1, 2) += x_1*temp1 + y_1*conj(alpha*x_2).
  EXPECT_EQ(b[3].re, 2.0f);
  EXPECT_EQ(b[4].im, 0.0f);
  // Column 3: conj(alpha*x_3) is not finite (x_3 infinite), and y_1 = 0 times it is NaN.
  EXPECT_TRUE(isnan(b[6].re));
}

}  // namespace
