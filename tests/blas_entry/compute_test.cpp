// Every Fortran spelling computes: representative routines of each level and kind of argument
// (real and complex, real scalars of complex routines, negative increments, function results),
// each called through its four names and compared with a naive loop.
#include <gtest/gtest.h>
#include <math.h>
#include <complex>
#include <vector>
#include "entry_support.h"
#include "qor.h"

namespace {

using cd = std::complex<double>;

template <class F>
std::vector<F> Names(F lower, F underscore, F upper, F prefixed) {
  return {lower, underscore, upper, prefixed};
}
#define QOR_TEST_NAMES(lname, UNAME) Names(&lname, &lname##_, &UNAME, &qor_blas__##lname)

std::vector<double> Seq(int n, double start, double step) {
  std::vector<double> v(n);
  for (int i = 0; i < n; ++i) v[i] = start + step * i;
  return v;
}

std::vector<cd> CSeq(int n, double start) {
  std::vector<cd> v(n);
  for (int i = 0; i < n; ++i) v[i] = cd(start + 0.5 * i, 1.0 - 0.25 * i);
  return v;
}

// ---- level 1 ----

TEST(Compute, Ddot) {
  const int n = 5, inc = 1, back = -1;
  const std::vector<double> x = Seq(5, 1, 1), y = Seq(5, 0.5, -0.25);
  long double forward = 0, reversed = 0;
  for (int i = 0; i < n; ++i) {
    forward += (long double)x[i] * y[i];
    reversed += (long double)x[i] * y[n - 1 - i];  // a negative increment walks y backwards
  }
  for (auto f : QOR_TEST_NAMES(ddot, DDOT)) {
    EXPECT_DOUBLE_EQ(f(&n, x.data(), &inc, y.data(), &inc), (double)forward);
    EXPECT_DOUBLE_EQ(f(&n, x.data(), &inc, y.data(), &back), (double)reversed);
  }
}

TEST(Compute, SdsdotAndDsdot) {
  const int n = 3, inc = 1;
  const float x[3] = {1, 2, 3}, y[3] = {4, 5, 6}, sb = 0.5f;
  for (auto f : QOR_TEST_NAMES(sdsdot, SDSDOT)) EXPECT_FLOAT_EQ(f(&n, &sb, x, &inc, y, &inc), 32.5f);
  for (auto f : QOR_TEST_NAMES(dsdot, DSDOT)) EXPECT_DOUBLE_EQ(f(&n, x, &inc, y, &inc), 32.0);
  const int zero = 0;
  EXPECT_EQ(sdsdot(&zero, &sb, x, &inc, y, &inc), 0.5f);
}

TEST(Compute, DaxpyNegativeIncrement) {
  const int n = 3, inc = 1, back = -1;
  const double alpha = 2, x[3] = {1, 2, 3};
  for (auto f : QOR_TEST_NAMES(daxpy, DAXPY)) {
    double y[3] = {10, 20, 30};
    f(&n, &alpha, x, &back, y, &inc);
    EXPECT_EQ(y[0], 16.0);
    EXPECT_EQ(y[1], 24.0);
    EXPECT_EQ(y[2], 32.0);
  }
}

TEST(Compute, Zaxpy) {
  const int n = 2, inc = 1;
  const cd x[2] = {{1, 2}, {3, -1}}, zero = 0, i1(0, 1);
  for (auto f : QOR_TEST_NAMES(zaxpy, ZAXPY)) {
    cd y[2] = {{5, 5}, {6, 6}};
    f(&n, &zero, x, &inc, y, &inc);
    EXPECT_EQ(y[0], cd(5, 5));
    f(&n, &i1, x, &inc, y, &inc);
    EXPECT_EQ(y[0], cd(5, 5) + i1 * x[0]);
    EXPECT_EQ(y[1], cd(6, 6) + i1 * x[1]);
  }
}

TEST(Compute, ScalCopySwap) {
  const int n = 3, inc = 1;
  const float alpha = 2;
  for (auto f : QOR_TEST_NAMES(csscal, CSSCAL)) {
    std::complex<float> x[3] = {{1, 2}, {3, 4}, {5, 6}};
    f(&n, &alpha, x, &inc);
    EXPECT_EQ(x[2], std::complex<float>(10, 12));
  }
  for (auto f : QOR_TEST_NAMES(dcopy, DCOPY)) {
    const double x[3] = {1, 2, 3};
    double y[3] = {};
    f(&n, x, &inc, y, &inc);
    EXPECT_EQ(y[2], 3.0);
  }
  for (auto f : QOR_TEST_NAMES(zswap, ZSWAP)) {
    cd x[3] = {{1, 1}, {2, 2}, {3, 3}}, y[3] = {{4, 4}, {5, 5}, {6, 6}};
    f(&n, x, &inc, y, &inc);
    EXPECT_EQ(x[0], cd(4, 4));
    EXPECT_EQ(y[2], cd(3, 3));
  }
}

TEST(Compute, NormsSumsIndices) {
  const int n = 4, inc = 1, one = 1;
  const double x[4] = {3, -4, 1, -2};
  const cd z[2] = {{3, -4}, {-1, 0.5}};
  const int two = 2;
  for (auto f : QOR_TEST_NAMES(dnrm2, DNRM2)) EXPECT_DOUBLE_EQ(f(&n, x, &inc), sqrt(30.0));
  for (auto f : QOR_TEST_NAMES(dzasum, DZASUM)) EXPECT_DOUBLE_EQ(f(&two, z, &inc), 8.5);
  for (auto f : QOR_TEST_NAMES(idamax, IDAMAX)) EXPECT_EQ(f(&n, x, &inc), 2);
  for (auto f : QOR_TEST_NAMES(izamin, IZAMIN)) EXPECT_EQ(f(&two, z, &inc), 2);
  const double nan = NAN;
  EXPECT_EQ(idamax_(&one, &nan, &inc), 1);
}

TEST(Compute, Rotations) {
  for (auto f : QOR_TEST_NAMES(drotg, DROTG)) {
    double a = 3, b = 4, c = 0, s = 0;
    f(&a, &b, &c, &s);
    EXPECT_DOUBLE_EQ(a, 5.0);
    EXPECT_DOUBLE_EQ(c, 0.6);
    EXPECT_DOUBLE_EQ(s, 0.8);
  }
  const int n = 2, inc = 1;
  const double c = 0.6, s = 0.8;
  for (auto f : QOR_TEST_NAMES(drot, DROT)) {
    double x[2] = {1, 2}, y[2] = {3, 4};
    f(&n, x, &inc, y, &inc, &c, &s);
    EXPECT_DOUBLE_EQ(x[0], 0.6 * 1 + 0.8 * 3);
    EXPECT_DOUBLE_EQ(y[1], 0.6 * 4 - 0.8 * 2);
  }
  const double identity[5] = {-2, 9, 9, 9, 9};
  for (auto f : QOR_TEST_NAMES(drotm, DROTM)) {
    double x[2] = {1, 2}, y[2] = {3, 4};
    f(&n, x, &inc, y, &inc, identity);
    EXPECT_EQ(x[1], 2.0);
    EXPECT_EQ(y[0], 3.0);
  }
}

// ---- level 2 ----

TEST(Compute, DgemvTransposed) {
  const char t = 'T';
  const int m = 3, n = 2, lda = 4, inc = 1, back = -1;
  const double alpha = 2, beta = 0.5;
  const std::vector<double> a = Seq(8, 1, 1), x = Seq(3, 1, -0.5);
  for (auto f : QOR_TEST_NAMES(dgemv, DGEMV)) {
    double y[2] = {1, -1};
    f(&t, &m, &n, &alpha, a.data(), &lda, x.data(), &inc, &beta, y, &back);
    // y is walked backwards: y[1] holds element 0 of the result.
    for (int j = 0; j < n; ++j) {
      long double s = 0;
      for (int i = 0; i < m; ++i) s += (long double)a[i + j * lda] * x[i];
      const double before = j == 0 ? -1 : 1;
      EXPECT_DOUBLE_EQ(y[n - 1 - j], (double)(alpha * s + beta * before));
    }
  }
}

TEST(Compute, ZgemvConjugate) {
  const char c = 'C';
  const int m = 2, n = 2, lda = 2, inc = 1;
  const cd alpha(1, 1), beta(0, 0);
  const std::vector<cd> a = CSeq(4, 1), x = CSeq(2, -1);
  for (auto f : QOR_TEST_NAMES(zgemv, ZGEMV)) {
    cd y[2] = {{9, 9}, {9, 9}};
    f(&c, &m, &n, &alpha, a.data(), &lda, x.data(), &inc, &beta, y, &inc);
    for (int j = 0; j < n; ++j) {
      cd s = 0;
      for (int i = 0; i < m; ++i) s += std::conj(a[i + j * lda]) * x[i];
      EXPECT_NEAR(std::abs(y[j] - alpha * s), 0, 1e-14);
    }
  }
}

TEST(Compute, DgerAndZher) {
  const int m = 2, n = 3, inc = 1, lda = 2;
  const double alpha = 2, x[2] = {1, 2}, y[3] = {3, 4, 5};
  for (auto f : QOR_TEST_NAMES(dger, DGER)) {
    double a[6] = {};
    f(&m, &n, &alpha, x, &inc, y, &inc, a, &lda);
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < m; ++i) EXPECT_EQ(a[i + j * lda], alpha * x[i] * y[j]);
  }
  const char u = 'U';
  const int two = 2;
  const double ralpha = 0.5;
  const cd zx[2] = {{1, 2}, {3, -1}};
  for (auto f : QOR_TEST_NAMES(zher, ZHER)) {
    cd a[4] = {};
    f(&u, &two, &ralpha, zx, &inc, a, &two);
    EXPECT_NEAR(std::abs(a[0] - ralpha * zx[0] * std::conj(zx[0])), 0, 1e-15);
    EXPECT_NEAR(std::abs(a[2] - ralpha * zx[0] * std::conj(zx[1])), 0, 1e-15);
  }
}

TEST(Compute, DtrsvUpper) {
  const char u = 'U', n_ = 'N';
  const int n = 3, lda = 3, inc = 1;
  const double a[9] = {2, 0, 0, 1, 3, 0, -1, 2, 4};  // column-major upper triangle
  for (auto f : QOR_TEST_NAMES(dtrsv, DTRSV)) {
    double x[3] = {2 * 1 + 1 * 2 - 1 * 3, 3 * 2 + 2 * 3, 4 * 3};  // A * (1, 2, 3)
    f(&u, &n_, &n_, &n, a, &lda, x, &inc);
    EXPECT_DOUBLE_EQ(x[0], 1.0);
    EXPECT_DOUBLE_EQ(x[1], 2.0);
    EXPECT_DOUBLE_EQ(x[2], 3.0);
  }
}

// ---- level 3 ----

TEST(Compute, Dgemm) {
  const char n_ = 'N', t = 'T';
  const int m = 3, n = 2, k = 4, lda = 3, ldb = 2, ldc = 4;
  const double alpha = 1.5, beta = -1;
  const std::vector<double> a = Seq(12, 1, 0.5), b = Seq(8, -1, 0.25);
  for (auto f : QOR_TEST_NAMES(dgemm, DGEMM)) {
    std::vector<double> c = Seq(8, 2, 1);
    const std::vector<double> c0 = c;
    f(&n_, &t, &m, &n, &k, &alpha, a.data(), &lda, b.data(), &ldb, &beta, c.data(), &ldc);
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < m; ++i) {
        long double s = 0;
        for (int p = 0; p < k; ++p) s += (long double)a[i + p * lda] * b[j + p * ldb];
        EXPECT_NEAR(c[i + j * ldc], (double)(alpha * s + beta * c0[i + j * ldc]), 1e-12);
      }
    EXPECT_EQ(c[3], c0[3]);  // outside the m rows
  }
}

TEST(Compute, Zgemm) {
  const char c_ = 'C', n_ = 'N';
  const int m = 2, n = 2, k = 3, lda = 3, ldb = 3, ldc = 2;
  const cd alpha(0.5, -1), beta(0, 1);
  const std::vector<cd> a = CSeq(6, 1), b = CSeq(6, -2);
  for (auto f : QOR_TEST_NAMES(zgemm, ZGEMM)) {
    std::vector<cd> c = CSeq(4, 3);
    const std::vector<cd> c0 = c;
    f(&c_, &n_, &m, &n, &k, &alpha, a.data(), &lda, b.data(), &ldb, &beta, c.data(), &ldc);
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < m; ++i) {
        cd s = 0;
        for (int p = 0; p < k; ++p) s += std::conj(a[p + i * lda]) * b[p + j * ldb];
        EXPECT_NEAR(std::abs(c[i + j * ldc] - (alpha * s + beta * c0[i + j * ldc])), 0, 1e-13);
      }
  }
}

// Real alpha and beta of the Hermitian rank-k update.
TEST(Compute, Zherk) {
  const char l = 'L', n_ = 'N';
  const int n = 2, k = 2, lda = 2, ldc = 2;
  const double alpha = 2, beta = 0;
  const std::vector<cd> a = CSeq(4, 1);
  for (auto f : QOR_TEST_NAMES(zherk, ZHERK)) {
    cd c[4] = {};
    f(&l, &n_, &n, &k, &alpha, a.data(), &lda, &beta, c, &ldc);
    cd s10 = 0;
    double s00 = 0;
    for (int p = 0; p < k; ++p) {
      s00 += std::norm(a[0 + p * lda]);
      s10 += a[1 + p * lda] * std::conj(a[0 + p * lda]);
    }
    EXPECT_NEAR(c[0].real(), alpha * s00, 1e-13);
    EXPECT_EQ(c[0].imag(), 0.0);
    EXPECT_NEAR(std::abs(c[1] - alpha * s10), 0, 1e-13);
  }
}

TEST(Compute, DtrsmRight) {
  const char r = 'R', u = 'U', n_ = 'N';
  const int m = 2, n = 2, lda = 2, ldb = 2;
  const double alpha = 1, a[4] = {2, 0, 1, 4};  // upper: [[2, 1], [0, 4]]
  for (auto f : QOR_TEST_NAMES(dtrsm, DTRSM)) {
    // B = X * A with X = [[1, 2], [3, 4]] (column-major below)
    double b[4] = {2, 6, 1 + 8, 3 + 16};
    f(&r, &u, &n_, &n_, &m, &n, &alpha, a, &lda, b, &ldb);
    EXPECT_DOUBLE_EQ(b[0], 1.0);
    EXPECT_DOUBLE_EQ(b[1], 3.0);
    EXPECT_DOUBLE_EQ(b[2], 2.0);
    EXPECT_DOUBLE_EQ(b[3], 4.0);
  }
}

// Pack A once, then compute with it; the size query's count holds the packed operand.
TEST(Compute, PackedGemm) {
  const char a_id = 'A', n_ = 'N', p = 'P';
  const int m = 5, n = 3, k = 4, lda = 5, ldb = 4, ldc = 5;
  const double alpha = 2, beta = 1;
  const std::vector<double> a = Seq(20, 1, 0.5), b = Seq(12, -1, 0.25);
  for (auto size : QOR_TEST_NAMES(dgemm_pack_get_size, DGEMM_PACK_GET_SIZE))
    EXPECT_GE(size(&a_id, &m, &n, &k), int64_t{m} * k * 8);
  const int64_t bytes = dgemm_pack_get_size(&a_id, &m, &n, &k);
  for (auto pack : QOR_TEST_NAMES(dgemm_pack, DGEMM_PACK)) {
    double *buf = static_cast<double *>(qor_serv_iface_allocate(bytes, 64));
    ASSERT_NE(buf, nullptr);
    pack(&a_id, &n_, &m, &n, &k, &alpha, a.data(), &lda, buf);
    std::vector<double> c = Seq(15, 1, 1);
    const std::vector<double> c0 = c;
    DGEMM_COMPUTE(&p, &n_, &m, &n, &k, buf, &lda, b.data(), &ldb, &beta, c.data(), &ldc);
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < m; ++i) {
        long double s = 0;
        for (int q = 0; q < k; ++q) s += (long double)a[i + q * lda] * b[q + j * ldb];
        EXPECT_NEAR(c[i + j * ldc], (double)(alpha * s + c0[i + j * ldc]), 1e-12);
      }
    dgemm_free_(buf);
  }
  sgemm_free(nullptr);
}

// A size above 2^32 bytes reaches a caller of the 64-bit result whole.
TEST(Compute, LargePackSizeWhole) {
  const char a_id = 'A';
  const int m = 70000, n = 1, k = 70000;
  const int64_t bytes = qor_blas__dgemm_pack_get_size(&a_id, &m, &n, &k);
  EXPECT_GE(bytes, int64_t{m} * k * 8);
  EXPECT_GT(bytes, int64_t{1} << 32);
  EXPECT_EQ(dgemm_pack_get_size_(&a_id, &m, &n, &k), bytes);
}

}  // namespace
