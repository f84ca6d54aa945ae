// The complex double TRSM that divides (ztrsm_pst): bit for bit against a scalar model of its
// loops (extended-precision quotients, the four partial sums of the left transposed case), every
// letter in both cases, the special alphas, odd leading dimensions and offsets 0 and 8, in every
// set; against the long-double residual; the examples of its description.
#include "ztrsm_test.h"

namespace {
using namespace zt;

// The loops of the description, 1-based as written there.
void model(const letters &l, int64_t m, int64_t n, c16 alpha, const mat &am, mat &bm) {
  const bool left = l.left(), upper = l.upper(), unit = l.unit();
  const int op = l.op();
  if (m == 0 || n == 0) return;
  auto A = [&](int64_t i, int64_t j) { return am.get(i - 1, j - 1); };
  auto B = [&](int64_t i, int64_t j) -> c16 & { return bm.at(i - 1, j - 1); };
  if (is_zero(alpha)) {
    for (int64_t j = 1; j <= n; j++)
      for (int64_t i = 1; i <= m; i++) B(i, j) = c16{0, 0};
    return;
  }
  const bool c = op == 'C';
  if (left && op == 'N') {
    for (int64_t j = 1; j <= n; j++) {
      if (!is_one(alpha))
        for (int64_t i = 1; i <= m; i++) B(i, j) = mul(alpha, B(i, j));
      for (int64_t s = 1; s <= m; s++) {
        const int64_t k = upper ? m + 1 - s : s;
        if (!unit) B(k, j) = ext_quotient(B(k, j), A(k, k));
        for (int64_t i = upper ? 1 : k + 1; i <= (upper ? k - 1 : m); i++) B(i, j) = sub(B(i, j), mul(B(k, j), A(i, k)));
      }
    }
  } else if (left) {
    for (int64_t j = 1; j <= n; j++)
      for (int64_t s = 1; s <= m; s++) {
        const int64_t i = upper ? s : m + 1 - s;
        c16 temp = mul(alpha, B(i, j));
        std::vector<c16> t;
        for (int64_t k = upper ? 1 : i + 1; k <= (upper ? i - 1 : m); k++) t.push_back(mul(cj(A(k, i), c), B(k, j)));
        const size_t r = t.size(), g = r / 4;
        size_t next = 0;
        if (!c && g >= 1) {
          c16 s0 = temp, s1 = {0, 0}, s2 = {0, 0}, s3 = {0, 0};
          for (size_t q = 0; q < g; q++) {
            s0 = sub(s0, t[4 * q]);
            s1 = sub(s1, t[4 * q + 1]);
            s2 = sub(s2, t[4 * q + 2]);
            s3 = sub(s3, t[4 * q + 3]);
          }
          temp = add(add(add(s0, s1), s2), s3);
          next = 4 * g;
        }
        for (; next < r; next++) temp = sub(temp, t[next]);
        if (!unit) temp = ext_quotient(temp, cj(A(i, i), c));
        B(i, j) = temp;
      }
  } else if (op == 'N') {
    for (int64_t s = 1; s <= n; s++) {
      const int64_t j = upper ? s : n + 1 - s;
      if (!is_one(alpha))
        for (int64_t i = 1; i <= m; i++) B(i, j) = mul(alpha, B(i, j));
      for (int64_t k = upper ? 1 : j + 1; k <= (upper ? j - 1 : n); k++)
        for (int64_t i = 1; i <= m; i++) B(i, j) = sub(B(i, j), mul(A(k, j), B(i, k)));
      if (!unit)
        for (int64_t i = 1; i <= m; i++) B(i, j) = ext_quotient(B(i, j), A(j, j));
    }
  } else {
    for (int64_t s = 1; s <= n; s++) {
      const int64_t k = upper ? n + 1 - s : s;
      if (!unit)
        for (int64_t i = 1; i <= m; i++) B(i, k) = ext_quotient(B(i, k), cj(A(k, k), c));
      for (int64_t j = upper ? 1 : k + 1; j <= (upper ? k - 1 : n); j++)
        for (int64_t i = 1; i <= m; i++) B(i, j) = sub(B(i, j), mul(cj(A(j, k), c), B(i, k)));
      if (!is_one(alpha))
        for (int64_t i = 1; i <= m; i++) B(i, k) = mul(alpha, B(i, k));
    }
  }
}

std::vector<std_fn *> pst() { return ZT_SETS(ztrsm_pst); }

TEST(Base, BitsAgainstModel) {
  const int64_t shapes[][2] = {{1, 1}, {3, 2}, {4, 7}, {7, 4}, {9, 8}, {13, 5}, {5, 13}, {33, 3}, {2, 33}};
  uint64_t seed = 11;
  for (const letters &l : all_letters(true))
    for (auto &sh : shapes)
      for (c16 alpha : special_alphas()) {
        int64_t m = sh[0], n = sh[1], order = l.left() ? m : n;
        const size_t off = (seed & 1) ? 8 : 0;
        int64_t lda = order + 2, ldb = m + 1 + (seed % 2);
        mat a(order, order, lda, off), b(m, n, ldb, 8 - off);
        fill_triangle(a, l.upper(), l.unit(), seed);
        b.fill(seed + 500);
        if (is_zero(alpha)) b.buf.fill_nan();
        mat want(m, n, ldb, 0);
        want.load(b.copy());
        model(l, m, n, alpha, a, want);
        for (int s = 0; s < 8; s++) {
          mat got(m, n, ldb, 8 - off);
          got.load(b.copy());
          pst()[s](l.side, l.uplo, l.transa, l.diag, &m, &n, &alpha, a.p(), &lda, got.p(), &ldb, 1, 1, 1, 1);
          for (size_t e = 0; e < got.buf.count; e++)
            ASSERT_TRUE(same_value(got.buf[e], want.buf[e]))
                << set_names()[s] << " " << str(l) << " m=" << m << " n=" << n << " alpha " << str(alpha)
                << " element " << e << ": " << str(got.buf[e]) << " want " << str(want.buf[e]);
          if (is_zero(alpha)) {
            for (int64_t j = 0; j < n; j++)
              for (int64_t i = 0; i < m; i++) ASSERT_TRUE(same_bits(got.get(i, j), c16{0, 0}));
          }
        }
        if (!is_zero(alpha) && isfinite(alpha.re)) {
          EXPECT_EQ(residual(l.left(), l.upper(), l.op(), l.unit(), alpha, a, b, want, m, n), "")
              << str(l) << " m=" << m << " n=" << n;
        }
        seed++;
      }
}

// A subnormal diagonal divides without underflow: |a|^2 = 1e-620 lives in the extended format.
TEST(Base, SubnormalDiagonalDividesExactly) {
  int64_t one_i = 1;
  const c16 one = {1, 0};
  for (const letters &l : all_letters()) {
    if (l.unit()) continue;
    c16 a = {1e-310, 0}, b = {1e-310, 1e-310};
    qor_blas_def_ztrsm_pst(l.side, l.uplo, l.transa, l.diag, &one_i, &one_i, &one, &a, &one_i, &b, &one_i, 1, 1, 1, 1);
    EXPECT_TRUE(same_value(b, c16{1, 1})) << str(l) << " " << str(b);
  }
  // Both parts subnormal, a conjugated divisor: (1e-310 i) / conj(1e-310 (1 + i)) = (-0.5 + 0.5 i).
  int64_t m = 1;
  c16 a = {1e-310, 1e-310}, b = {0, 1e-310};
  qor_blas_def_ztrsm_pst("R", "U", "C", "N", &m, &m, &one, &a, &m, &b, &m, 1, 1, 1, 1);
  EXPECT_LE(ulps(b.re, -0.5L), 1.0) << str(b);
  EXPECT_LE(ulps(b.im, 0.5L), 1.0) << str(b);
}

// m or n zero reads nothing (null pointers everywhere); alpha zero reads no A.
TEST(Base, QuickReturnsReadNothing) {
  int64_t zero = 0, five = 5, ld = 5;
  for (const letters &l : all_letters()) {
    qor_blas_def_ztrsm_pst(l.side, l.uplo, l.transa, l.diag, &zero, &five, nullptr, nullptr, &ld, nullptr, &ld, 1, 1,
                           1, 1);
    qor_blas_def_ztrsm_pst(l.side, l.uplo, l.transa, l.diag, &five, &zero, nullptr, nullptr, &ld, nullptr, &ld, 1, 1,
                           1, 1);
    mat b(5, 5, ld, 8);
    b.buf.fill_nan();
    const c16 alpha = {0, -0.0};
    qor_blas_def_ztrsm_pst(l.side, l.uplo, l.transa, l.diag, &five, &five, &alpha, nullptr, &ld, b.p(), &ld, 1, 1, 1,
                           1);
    for (size_t e = 0; e < b.buf.count; e++) ASSERT_TRUE(same_bits(b.buf[e], c16{0, 0})) << str(l);
  }
}

// Zero times infinity is formed: on the left with a transpose, alpha one still multiplies and an
// element with one infinite part gets NaN in the other; without the transpose, alpha one is
// skipped and the element keeps its value (a unit diagonal and m = 1: nothing else touches it).
// No zero of A is skipped either.
TEST(Base, InfinitiesMeetEveryProduct) {
  int64_t m = 1, n = 1;
  const c16 one = {1, 0};
  c16 a = {NAN, NAN};
  c16 b = {INFINITY, 1};
  qor_blas_def_ztrsm_pst("L", "U", "T", "U", &m, &n, &one, &a, &m, &b, &m, 1, 1, 1, 1);
  EXPECT_TRUE(isnan(b.im)) << str(b);
  b = {INFINITY, 1};
  qor_blas_def_ztrsm_pst("L", "U", "N", "U", &m, &n, &one, &a, &m, &b, &m, 1, 1, 1, 1);
  EXPECT_TRUE(same_value(b, c16{INFINITY, 1})) << str(b);
  // X*A = B with A = [1 0; 0 1] (upper, unit) and an infinite X(1,1): the zero A(1,2) still meets
  // it, so X(1,2) is NaN.
  int64_t two = 2;
  c16 a2[4] = {{1, 0}, {NAN, NAN}, {0, 0}, {1, 0}};
  c16 b2[2] = {{INFINITY, 0}, {3, 4}};
  int64_t one_i = 1;
  qor_blas_def_ztrsm_pst("R", "U", "N", "U", &one_i, &two, &one, a2, &two, b2, &one_i, 1, 1, 1, 1);
  EXPECT_TRUE(isnan(b2[1].re)) << str(b2[1]);
}

// The worked example of eight terms: temp := (((temp - t1 - t5) + (-t2 - t6)) + (-t3 - t7)) +
// (-t4 - t8), evaluated here with magnitudes at which it differs from sequential subtraction.
TEST(Base, EightTermsInFourSums) {
  int64_t m = 9, n = 1, lda = 9, ldb = 9;
  mat a(m, m, lda, 0), b(m, n, ldb, 0);
  // Upper triangle: zeros, ones on the diagonal (not read), the eight terms in the last column;
  // NaN below it.
  for (int64_t j = 0; j < m; j++)
    for (int64_t i = 0; i < m; i++) a.at(i, j) = i < j ? c16{0, 0} : i == j ? c16{1, 0} : nanv();
  const double col[8] = {1e16, 1, -1e16, 1, 3, 1, 5, 1};
  for (int64_t k = 0; k < 8; k++) a.at(k, 8) = c16{col[k], 0};
  for (int64_t k = 0; k < 8; k++) b.at(k, 0) = c16{1, 0};
  b.at(8, 0) = c16{0.5, 0};
  const c16 one = {1, 0};
  // Rows 0..7 are not coupled among themselves (zeros), so they stay 1; row 8 sums the eight
  // terms col[k] * 1.
  qor_blas_def_ztrsm_pst("L", "U", "T", "U", &m, &n, &one, a.p(), &lda, b.p(), &ldb, 1, 1, 1, 1);
  volatile double t[8];
  for (int k = 0; k < 8; k++) t[k] = col[k];
  const double want = (((0.5 - t[0] - t[4]) + (-t[1] - t[5])) + (-t[2] - t[6])) + (-t[3] - t[7]);
  double seq = 0.5;
  for (int k = 0; k < 8; k++) seq -= t[k];
  ASSERT_NE(want, seq);
  EXPECT_EQ(b.get(8, 0).re, want);
  // The conjugate transpose subtracts one by one.
  for (int64_t k = 0; k < 8; k++) b.at(k, 0) = c16{1, 0};
  b.at(8, 0) = c16{0.5, 0};
  qor_blas_def_ztrsm_pst("L", "U", "C", "U", &m, &n, &one, a.p(), &lda, b.p(), &ldb, 1, 1, 1, 1);
  EXPECT_EQ(b.get(8, 0).re, seq);
}

// A unit diagonal gives the same result whatever is stored there (zeros here).
TEST(Base, UnitDiagonalIsNotRead) {
  int64_t m = 6, n = 5, lda = 7, ldb = 7;
  const c16 alpha = {0.5, 2};
  for (const letters &l : all_letters()) {
    if (!l.unit()) continue;
    const int64_t order = l.left() ? m : n;
    mat a(order, order, lda, 0), b(m, n, ldb, 8);
    fill_triangle(a, l.upper(), true, 3);
    b.fill(4);
    mat x1(m, n, ldb, 0), x2(m, n, ldb, 0);
    x1.load(b.copy());
    x2.load(b.copy());
    qor_blas_def_ztrsm_pst(l.side, l.uplo, l.transa, l.diag, &m, &n, &alpha, a.p(), &lda, x1.p(), &ldb, 1, 1, 1, 1);
    for (int64_t i = 0; i < order; i++) a.at(i, i) = c16{0, 0};
    qor_blas_def_ztrsm_pst(l.side, l.uplo, l.transa, l.diag, &m, &n, &alpha, a.p(), &lda, x2.p(), &ldb, 1, 1, 1, 1);
    for (size_t e = 0; e < x1.buf.count; e++) ASSERT_TRUE(same_value(x1.buf[e], x2.buf[e])) << str(l);
  }
}

}  // namespace
