// The front ends on the real kernels of the class under test: a shortcut computes exactly what
// the level-2 routine it stands for computes, the result is the product, and the quick
// returns leave the output alone.
#include "front_results.h"

namespace {

using fr::fe;
using fr::ForcedClass;
using fr::gemm_matches;
using fr::same_array;
using fr::scalar;

template <typename T> struct FrontResults : ForcedClass {};
using AllPrecisions = ::testing::Types<float, double, qor_complex8, qor_complex16>;
TYPED_TEST_SUITE(FrontResults, AllPrecisions);

TYPED_TEST(FrontResults, GemmWithOneRowIsGemvOnBBitForBit) {
  using T = TypeParam;
  const T alpha = scalar<T>(0.75, -0.25), beta = scalar<T>(-1.5, 0.5);
  // transa, transb, k, lda, ldb: B is k x n (N) or n x k (T); x is row 0 of op(A).
  struct row { const char *ta, *tb; qor_int k, lda, ldb; };
  const row rows[] = {{"N", "N", 9, 3, 10}, {"T", "N", 9, 9, 9}, {"N", "T", 9, 2, 7}, {"t", "t", 1, 1, 7}};
  for (const row &r : rows) {
    SCOPED_TRACE(testing::Message() << r.ta << r.tb << " k " << r.k);
    const qor_int m = 1, n = 7, ldc = 2, unit = 1;
    qt::buffer<T> a(r.lda * r.k, 0), b(r.ldb * (r.k > n ? r.k : n), 8), c0(ldc * n, 0), c1(ldc * n, 0),
        c2(ldc * n, 0);
    a.fill_random(1);
    b.fill_random(2);
    c0.fill_random(3);
    memcpy(c1.data, c0.data, ldc * n * sizeof(T));
    memcpy(c2.data, c0.data, ldc * n * sizeof(T));
    fe<T>::gemm(r.ta, r.tb, &m, &n, &r.k, &alpha, a.data, &r.lda, b.data, &r.ldb, &beta, c1.data, &ldc, 1, 1);
    const qor_int *incx = (*r.ta & ~0x20) == 'N' ? &r.lda : &unit;
    if ((*r.tb & ~0x20) == 'N')
      fe<T>::gemv("T", &r.k, &n, &alpha, b.data, &r.ldb, a.data, incx, &beta, c2.data, &ldc, 1);
    else
      fe<T>::gemv("N", &n, &r.k, &alpha, b.data, &r.ldb, a.data, incx, &beta, c2.data, &ldc, 1);
    EXPECT_TRUE(same_array(c1.data, c2.data, ldc * n));
    EXPECT_TRUE(gemm_matches(r.ta, r.tb, m, n, r.k, alpha, a.data, r.lda, b.data, r.ldb, beta, c0.data, c1.data, ldc));
  }
}

TYPED_TEST(FrontResults, GemmWithOneColumnIsGemvOnABitForBit) {
  using T = TypeParam;
  const qor_int m = 11, n = 1, k = 6, ldc = 11, unit = 1;
  const T alpha = scalar<T>(1.25, 0.5), beta = scalar<T>(0.5);
  struct row { const char *ta, *tb; qor_int lda, ldb; };
  const row rows[] = {{"N", "N", 12, 6}, {"T", "T", 6, 4}, {"n", "t", 11, 1}};
  for (const row &r : rows) {
    SCOPED_TRACE(testing::Message() << r.ta << r.tb);
    qt::buffer<T> a(r.lda * 11, 8), b(r.ldb * k, 0), c0(m, 0), c1(m, 0), c2(m, 0);
    a.fill_random(4);
    b.fill_random(5);
    c0.fill_random(6);
    memcpy(c1.data, c0.data, m * sizeof(T));
    memcpy(c2.data, c0.data, m * sizeof(T));
    fe<T>::gemm(r.ta, r.tb, &m, &n, &k, &alpha, a.data, &r.lda, b.data, &r.ldb, &beta, c1.data, &ldc, 1, 1);
    const qor_int *incx = (*r.tb & ~0x20) == 'N' ? &unit : &r.ldb;
    if ((*r.ta & ~0x20) == 'N')
      fe<T>::gemv("N", &m, &k, &alpha, a.data, &r.lda, b.data, incx, &beta, c2.data, &unit, 1);
    else
      fe<T>::gemv("T", &k, &m, &alpha, a.data, &r.lda, b.data, incx, &beta, c2.data, &unit, 1);
    EXPECT_TRUE(same_array(c1.data, c2.data, m));
    EXPECT_TRUE(gemm_matches(r.ta, r.tb, m, n, k, alpha, a.data, r.lda, b.data, r.ldb, beta, c0.data, c1.data, ldc));
  }
}

// k = 1: the rank-1 update, from a contiguous copy of a long strided column (m > 64) or from
// the column in place; either way the same numbers as the rank-1 routine on the same vector.
TYPED_TEST(FrontResults, GemmWithKOneIsTheRankOneUpdateBitForBit) {
  using T = TypeParam;
  const T alpha = scalar<T>(-0.5, 1.5), beta = scalar<T>(2, -1);
  for (qor_int m : {(qor_int)64, (qor_int)65, (qor_int)200}) {
    SCOPED_TRACE(testing::Message() << "m " << m);
    const qor_int n = 5, k = 1, lda = 3, ldb = 5, ldc = m + 1, unit = 1;
    qt::buffer<T> a(lda * m, 0), b(ldb * n, 0), c0(ldc * n, 0), c1(ldc * n, 0), c2(ldc * n, 0);
    a.fill_random(7);
    b.fill_random(8);
    c0.fill_random(9);
    memcpy(c1.data, c0.data, ldc * n * sizeof(T));
    memcpy(c2.data, c0.data, ldc * n * sizeof(T));
    fe<T>::gemm("T", "N", &m, &n, &k, &alpha, a.data, &lda, b.data, &ldb, &beta, c1.data, &ldc, 1, 1);
    // x is row 0 of the stored 1 x m A: stride lda; the front end copies it to 128-aligned
    // scratch when long, so the reference call does the same.
    T *x = (T *)aligned_alloc(128, ((m * sizeof(T) + 127) / 128) * 128);
    for (qor_int i = 0; i < m; ++i) x[i] = a[i * lda];
    if (m > 64)
      fe<T>::gemmger("T", "N", &m, &n, &alpha, x, &unit, b.data, &ldb, &beta, c2.data, &ldc);
    else
      fe<T>::gemmger("T", "N", &m, &n, &alpha, a.data, &lda, b.data, &ldb, &beta, c2.data, &ldc);
    free(x);
    EXPECT_TRUE(same_array(c1.data, c2.data, ldc * n));
    EXPECT_TRUE(gemm_matches("T", "N", m, n, k, alpha, a.data, lda, b.data, ldb, beta, c0.data, c1.data, ldc));
  }
}

TYPED_TEST(FrontResults, GemmOfOtherShapesIsTheProduct) {
  using T = TypeParam;
  const qor_int m = 9, n = 7, k = 5, ld = 9;
  const T alpha = scalar<T>(0.5, 0.25), beta = scalar<T>(-1, 0.5);
  for (const char *ta : {"N", "T", "C"}) {
    for (const char *tb : {"N", "T", "C"}) {
      SCOPED_TRACE(testing::Message() << ta << tb);
      qt::buffer<T> a(ld * 9, 0), b(ld * 9, 8), c0(ld * n, 0), c1(ld * n, 0);
      a.fill_random(10);
      b.fill_random(11);
      c0.fill_random(12);
      memcpy(c1.data, c0.data, ld * n * sizeof(T));
      fe<T>::gemm(ta, tb, &m, &n, &k, &alpha, a.data, &ld, b.data, &ld, &beta, c1.data, &ld, 1, 1);
      EXPECT_TRUE(gemm_matches(ta, tb, m, n, k, alpha, a.data, ld, b.data, ld, beta, c0.data, c1.data, ld));
    }
  }
}

// Conjugated operands in complex precision: k = 1 goes to the rank-1 update, which conjugates.
struct ComplexFrontResults : ForcedClass {};

TEST_F(ComplexFrontResults, ConjugatedRankOneIsTheConjugatedProduct) {
  const qor_int m = 70, n = 4, k = 1, lda = 2, ldb = 3, ldc = 70;
  qt::buffer<qor_complex16> a(lda * m, 0), b(ldb * n, 0), c0(ldc * n, 0), c1(ldc * n, 0);
  a.fill_random(13);
  b.fill_random(14);
  c0.fill_random(15);
  const qor_complex16 alpha = {0.5, -2}, beta = {0, 1};
  for (const char *tb : {"N", "C", "T"}) {
    memcpy(c1.data, c0.data, ldc * n * sizeof(qor_complex16));
    qor_blas_zgemm("C", tb, &m, &n, &k, &alpha, a.data, &lda, b.data, &ldb, &beta, c1.data, &ldc, 1, 1);
    EXPECT_TRUE(gemm_matches("C", tb, m, n, k, alpha, a.data, lda, b.data, ldb, beta, c0.data, c1.data, ldc))
        << tb;
  }
}

TYPED_TEST(FrontResults, TriangularWithAlphaOneAndOneColumnOrRowIsTheLevel2RoutineBitForBit) {
  using T = TypeParam;
  const qor_int m = 6, lda = 7, ldb = 4, unit = 1;
  const T one = scalar<T>(1);
  qt::buffer<T> a(lda * m, 0), b0(ldb * m, 0), b1(ldb * m, 0), b2(ldb * m, 0);
  a.fill_random(16);
  for (qor_int i = 0; i < m; ++i) a[i + i * lda] = scalar<T>(3, 0.5);  // well-conditioned solves
  b0.fill_random(17);
  for (const char *ta : {"N", "T", "C"}) {
    for (int solve = 0; solve < 2; ++solve) {
      SCOPED_TRACE(testing::Message() << ta << (solve ? " trsm" : " trmm"));
      auto l3 = solve ? fe<T>::trsm : fe<T>::trmm;
      auto l2 = solve ? fe<T>::trsv : fe<T>::trmv;
      // Side L, one column.
      const qor_int one_col = 1;
      memcpy(b1.data, b0.data, ldb * m * sizeof(T));
      memcpy(b2.data, b0.data, ldb * m * sizeof(T));
      l3("L", "U", ta, "N", &m, &one_col, &one, a.data, &lda, b1.data, &m, 1, 1, 1, 1);
      l2("U", ta, "N", &m, a.data, &lda, b2.data, &unit, 1, 1, 1);
      EXPECT_TRUE(same_array(b1.data, b2.data, ldb * m));
      if (*ta == 'C') continue;
      // Side R, one row with stride ldb: the transposed system.
      const qor_int one_row = 1;
      memcpy(b1.data, b0.data, ldb * m * sizeof(T));
      memcpy(b2.data, b0.data, ldb * m * sizeof(T));
      l3("R", "L", ta, "U", &one_row, &m, &one, a.data, &lda, b1.data, &ldb, 1, 1, 1, 1);
      l2("L", *ta == 'N' ? "T" : "N", "U", &m, a.data, &lda, b2.data, &ldb, 1, 1, 1);
      EXPECT_TRUE(same_array(b1.data, b2.data, ldb * m));
    }
  }
}

struct FrontScalarResults : ForcedClass {};

TEST_F(FrontScalarResults, QuickReturnsLeaveTheOutputUntouched) {
  qt::buffer<double> a(64, 0), c(64, 0), keep(64, 0);
  a.fill_nan();  // any computation with A would show
  c.fill_random(18);
  memcpy(keep.data, c.data, 64 * sizeof(double));
  const qor_int zero = 0, three = 3, four = 4, minus = -1;
  const double alpha0 = 0, beta1 = 1, alpha1 = 1;
  qor_blas_dgemm("N", "N", &zero, &three, &three, &alpha1, a.data, &four, a.data, &four, &alpha0, c.data, &four, 1, 1);
  qor_blas_dgemm("N", "N", &three, &minus, &three, &alpha1, a.data, &four, a.data, &four, &alpha0, c.data, &four, 1, 1);
  qor_blas_dsyrk("U", "N", &three, &three, &alpha0, a.data, &four, &beta1, c.data, &four, 1, 1);
  qor_blas_dsyr2k("L", "T", &three, &zero, &alpha1, a.data, &four, a.data, &four, &beta1, c.data, &four, 1, 1);
  qor_blas_dsymm("L", "U", &three, &three, &alpha0, a.data, &four, a.data, &four, &beta1, c.data, &four, 1, 1);
  qor_blas_dtrsm("L", "U", "N", "N", &zero, &three, &alpha1, a.data, &four, c.data, &four, 1, 1, 1, 1);
  qor_blas_daxpy(&three, &alpha0, a.data, &three, c.data, &three);
  qor_blas_daxpby(&three, &alpha0, a.data, &three, &beta1, c.data, &three);
  qt::buffer<qor_complex16> z(32, 0), zkeep(32, 0);
  z.fill_random(19);
  memcpy(zkeep.data, z.data, 32 * sizeof(qor_complex16));
  const double half = 0.5;
  qor_blas_zherk("U", "C", &three, &zero, &half, (const qor_complex16 *)a.data, &four, &beta1, z.data, &four, 1, 1);
  EXPECT_TRUE(same_array(c.data, keep.data, 64));
  EXPECT_TRUE(same_array(z.data, zkeep.data, 32));
}

TEST_F(FrontScalarResults, ANaNAlphaIsNotZero) {
  const qor_int n = 3, k = 2, ld = 3;
  qt::buffer<double> a(ld * k, 0), c(ld * n, 0);
  a.fill_random(20);
  c.fill_random(21);
  const double nan = NAN, one = 1;
  qor_blas_dsyrk("U", "N", &n, &k, &nan, a.data, &ld, &one, c.data, &ld, 1, 1);
  for (qor_int j = 0; j < n; ++j)
    for (qor_int i = 0; i <= j; ++i) EXPECT_TRUE(isnan(c[i + j * ld])) << i << "," << j;
  qt::buffer<double> x(4, 0), y(4, 0);
  x.fill_random(22);
  y.fill_random(23);
  const qor_int four = 4, unit = 1;
  qor_blas_daxpy(&four, &nan, x.data, &unit, y.data, &unit);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(isnan(y[i]));
}

}  // namespace
