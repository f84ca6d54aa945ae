// Level-3 front ends: quick returns, the shapes handed to level 2, and the arguments the
// dispatchers receive.
#include <gtest/gtest.h>
#include <math.h>

#include <string>

#include "blas/interface/frontends.h"
#include "call_recorder.h"

namespace {

template <typename T> struct prec;
template <> struct prec<float> {
  static constexpr char p = 's';
  static constexpr auto gemm = qor_blas_sgemm;
  static constexpr auto trmm = qor_blas_strmm;
  static constexpr auto trsm = qor_blas_strsm;
  static float value(double re, double = 0) { return (float)re; }
};
template <> struct prec<double> {
  static constexpr char p = 'd';
  static constexpr auto gemm = qor_blas_dgemm;
  static constexpr auto trmm = qor_blas_dtrmm;
  static constexpr auto trsm = qor_blas_dtrsm;
  static double value(double re, double = 0) { return re; }
};
template <> struct prec<qor_complex8> {
  static constexpr char p = 'c';
  static constexpr auto gemm = qor_blas_cgemm;
  static constexpr auto trmm = qor_blas_ctrmm;
  static constexpr auto trsm = qor_blas_ctrsm;
  static qor_complex8 value(double re, double im = 0) { return {(float)re, (float)im}; }
};
template <> struct prec<qor_complex16> {
  static constexpr char p = 'z';
  static constexpr auto gemm = qor_blas_zgemm;
  static constexpr auto trmm = qor_blas_ztrmm;
  static constexpr auto trsm = qor_blas_ztrsm;
  static qor_complex16 value(double re, double im = 0) { return {re, im}; }
};

template <typename T> std::string op(const char *name) { return std::string("x") + prec<T>::p + name; }

// Storage big enough for every shape below; only addresses matter, nothing is computed.
template <typename T> struct arrays {
  T a[4096], b[4096], c[4096];
};

template <typename T> struct GemmCalls : ::testing::Test {
  arrays<T> s;
  T alpha = prec<T>::value(1.5), beta = prec<T>::value(0.5);
  void SetUp() override { rec::reset(); }
  void gemm(const char *ta, const char *tb, qor_int m, qor_int n, qor_int k, qor_int lda, qor_int ldb, qor_int ldc) {
    prec<T>::gemm(ta, tb, &m, &n, &k, &alpha, s.a, &lda, s.b, &ldb, &beta, s.c, &ldc, 1, 1);
  }
  // A recorded GEMV call: trans, m, n, alpha, a, lda, x, incx, beta, y, incy, length.
  void expect_gemv(const rec::call &g, char trans, qor_int m, qor_int n, const T *a, qor_int lda, const T *x,
                   qor_int incx, const T *y, qor_int incy) {
    EXPECT_EQ(g.name, op<T>("gemv"));
    ASSERT_EQ(g.args.size(), 12u);
    EXPECT_EQ(g.args[0].ch, trans);
    EXPECT_EQ(g.args[1].i, m);
    EXPECT_EQ(g.args[2].i, n);
    EXPECT_EQ(g.args[3].ptr, (uintptr_t)&alpha);
    EXPECT_EQ(g.args[4].ptr, (uintptr_t)a);
    EXPECT_EQ(g.args[5].i, lda);
    EXPECT_EQ(g.args[6].ptr, (uintptr_t)x);
    EXPECT_EQ(g.args[7].i, incx);
    EXPECT_EQ(g.args[8].ptr, (uintptr_t)&beta);
    EXPECT_EQ(g.args[9].ptr, (uintptr_t)y);
    EXPECT_EQ(g.args[10].i, incy);
    EXPECT_EQ(g.args[11].i, 1);
  }
  // A recorded rank-1 call: transa, transb, m, n, alpha, x, incx, y, incy, beta, c, ldc, lengths.
  void expect_gemmger(const rec::call &g, char ta, char tb, qor_int m, qor_int n, const T *x, qor_int incx,
                      qor_int incy, qor_int ldc) {
    EXPECT_EQ(g.name, op<T>("gemmger"));
    ASSERT_EQ(g.args.size(), 14u);
    EXPECT_EQ(g.args[0].ch, ta);
    EXPECT_EQ(g.args[1].ch, tb);
    EXPECT_EQ(g.args[2].i, m);
    EXPECT_EQ(g.args[3].i, n);
    EXPECT_EQ(g.args[4].ptr, (uintptr_t)&alpha);
    EXPECT_EQ(g.args[5].ptr, (uintptr_t)x);
    EXPECT_EQ(g.args[6].i, incx);
    EXPECT_EQ(g.args[7].ptr, (uintptr_t)s.b);
    EXPECT_EQ(g.args[8].i, incy);
    EXPECT_EQ(g.args[9].ptr, (uintptr_t)&beta);
    EXPECT_EQ(g.args[10].ptr, (uintptr_t)s.c);
    EXPECT_EQ(g.args[11].i, ldc);
  }
  void expect_only_gemm() {
    ASSERT_EQ(rec::calls.size(), 1u);
    EXPECT_EQ(rec::calls[0].name, op<T>("gemm"));
  }
};

using AllPrecisions = ::testing::Types<float, double, qor_complex8, qor_complex16>;
TYPED_TEST_SUITE(GemmCalls, AllPrecisions);

TYPED_TEST(GemmCalls, EmptyCReturnsWithoutACall) {
  this->gemm("N", "N", 0, 5, 3, 1, 3, 1);
  this->gemm("N", "N", 5, 0, 3, 5, 3, 5);
  this->gemm("N", "N", -1, 5, 3, 1, 3, 1);
  this->gemm("C", "N", 3, -2, 1, 1, 1, 3);
  EXPECT_TRUE(rec::calls.empty());
}

TYPED_TEST(GemmCalls, KZeroGoesToTheKernelEvenForOneRow) {
  qor_int m = 1, n = 3, k = 0, lda = 1, ldb = 1, ldc = 1;
  prec<TypeParam>::gemm("N", "T", &m, &n, &k, &this->alpha, this->s.a, &lda, this->s.b, &ldb, &this->beta,
                        this->s.c, &ldc, 1, 1);
  this->expect_only_gemm();
  const std::vector<rec::arg> &a = rec::calls[0].args;
  ASSERT_EQ(a.size(), 15u);
  const void *want[] = {&m, &n, &k, &this->alpha, this->s.a, &lda, this->s.b, &ldb, &this->beta, this->s.c, &ldc};
  for (int i = 0; i < 11; ++i) EXPECT_EQ(a[i + 2].ptr, (uintptr_t)want[i]) << "argument " << i + 3;
  EXPECT_EQ(a[13].i, 1);
  EXPECT_EQ(a[14].i, 1);
}

TYPED_TEST(GemmCalls, OneRowIsGemvOnB) {
  // op(B) = B (k x n): y^T = x^T B is GEMV "T" on the k x n B; x is row 0 of A, stride lda.
  this->gemm("N", "N", 1, 3, 4, 2, 5, 7);
  ASSERT_EQ(rec::calls.size(), 1u);
  this->expect_gemv(rec::calls[0], 'T', 4, 3, this->s.b, 5, this->s.a, 2, this->s.c, 7);
  // op(A) = A^T: x is column 0 of the k x 1 A, unit stride; op(B) = B^T: GEMV "N" on n x k B.
  rec::reset();
  this->gemm("T", "t", 1, 3, 4, 4, 3, 1);
  ASSERT_EQ(rec::calls.size(), 1u);
  this->expect_gemv(rec::calls[0], 'N', 3, 4, this->s.b, 3, this->s.a, 1, this->s.c, 1);
  // m = n = 1 is a dot product through GEMV "T".
  rec::reset();
  this->gemm("N", "N", 1, 1, 6, 1, 6, 1);
  ASSERT_EQ(rec::calls.size(), 1u);
  this->expect_gemv(rec::calls[0], 'T', 6, 1, this->s.b, 6, this->s.a, 1, this->s.c, 1);
}

TYPED_TEST(GemmCalls, OneColumnIsGemvOnA) {
  this->gemm("N", "N", 5, 1, 3, 6, 3, 8);
  ASSERT_EQ(rec::calls.size(), 1u);
  this->expect_gemv(rec::calls[0], 'N', 5, 3, this->s.a, 6, this->s.b, 1, this->s.c, 1);
  rec::reset();
  this->gemm("T", "T", 5, 1, 3, 4, 2, 8);
  ASSERT_EQ(rec::calls.size(), 1u);
  this->expect_gemv(rec::calls[0], 'T', 3, 5, this->s.a, 4, this->s.b, 2, this->s.c, 1);
}

TYPED_TEST(GemmCalls, KOneIsARankOneUpdate) {
  this->gemm("N", "N", 5, 4, 1, 5, 3, 9);
  ASSERT_EQ(rec::calls.size(), 1u);
  this->expect_gemmger(rec::calls[0], 'N', 'N', 5, 4, this->s.a, 1, 3, 9);
  // A transposed: x has stride lda; B transposed: y has unit stride. Short: no copy.
  rec::reset();
  this->gemm("T", "T", 64, 4, 1, 3, 4, 64);
  ASSERT_EQ(rec::calls.size(), 1u);
  this->expect_gemmger(rec::calls[0], 'T', 'T', 64, 4, this->s.a, 3, 1, 64);
}

TYPED_TEST(GemmCalls, KOneWithALongStridedColumnCopiesItToScratchFirst) {
  this->gemm("T", "N", 65, 3, 1, 3, 1, 65);
  ASSERT_EQ(rec::calls.size(), 5u);
  EXPECT_EQ(rec::calls[0].name, "allocate");
  EXPECT_EQ(rec::calls[0].args[0].i, (qor_int)(65 * sizeof(TypeParam)));
  EXPECT_EQ(rec::calls[0].args[1].i, 128);
  EXPECT_EQ(rec::calls[1].name, "check_ptr_and_warn");
  EXPECT_EQ(rec::calls[1].text, std::string(1, (char)toupper(prec<TypeParam>::p)) + "GEMM");
  const uintptr_t scratch = rec::calls[1].args[0].ptr;
  ASSERT_NE(scratch, 0u);
  const rec::call &copy = rec::calls[2];
  EXPECT_EQ(copy.name, op<TypeParam>("copy"));
  EXPECT_EQ(copy.args[0].i, 65);
  EXPECT_EQ(copy.args[1].ptr, (uintptr_t)this->s.a);
  EXPECT_EQ(copy.args[2].i, 3);
  EXPECT_EQ(copy.args[3].ptr, scratch);
  EXPECT_EQ(copy.args[4].i, 1);
  this->expect_gemmger(rec::calls[3], 'T', 'N', 65, 3, (const TypeParam *)scratch, 1, 1, 65);
  EXPECT_EQ(rec::calls[4].name, "deallocate");
  EXPECT_EQ(rec::calls[4].args[0].ptr, scratch);
}

TYPED_TEST(GemmCalls, KOneWithoutScratchUpdatesFromTheStridedColumn) {
  rec::answer.refuse_allocation = true;
  this->gemm("T", "N", 100, 3, 1, 2, 1, 100);
  ASSERT_EQ(rec::calls.size(), 3u);
  EXPECT_EQ(rec::calls[0].name, "allocate");
  EXPECT_EQ(rec::calls[1].name, "check_ptr_and_warn");
  this->expect_gemmger(rec::calls[2], 'T', 'N', 100, 3, this->s.a, 2, 1, 100);
}

// Mend: m elements of scratch must not wrap the 64-bit byte count into a small allocation that
// the copy would then overrun; such a column is used in place instead.
TYPED_TEST(GemmCalls, KOneScratchWhoseSizeWouldWrapIsNotAllocated) {
  const qor_int huge = (qor_int)(((uint64_t)1 << 63) / sizeof(TypeParam) * 2);  // huge * size == 2^64
  this->gemm("T", "N", huge, 3, 1, 2, 1, huge);
  EXPECT_TRUE(rec::named("allocate").empty());
  ASSERT_EQ(rec::named(op<TypeParam>("gemmger")).size(), 1u);
  this->expect_gemmger(rec::named(op<TypeParam>("gemmger"))[0], 'T', 'N', huge, 3, this->s.a, 2, 1, huge);
}

TYPED_TEST(GemmCalls, OtherShapesGoToTheKernel) {
  this->gemm("N", "T", 5, 4, 3, 5, 4, 5);
  this->expect_only_gemm();
  rec::reset();
  this->gemm("T", "N", 2, 2, 2, 2, 2, 2);
  this->expect_only_gemm();
}

using ComplexPrecisions = ::testing::Types<qor_complex8, qor_complex16>;
template <typename T> struct ComplexGemmCalls : GemmCalls<T> {};
TYPED_TEST_SUITE(ComplexGemmCalls, ComplexPrecisions);

TYPED_TEST(ComplexGemmCalls, ConjugatedOperandsTakeOnlyTheRankOnePath) {
  this->gemm("C", "N", 1, 4, 7, 7, 7, 1);  // one row, but A conjugated
  this->expect_only_gemm();
  rec::reset();
  this->gemm("N", "c", 5, 1, 2, 5, 1, 5);  // one column, B conjugated
  this->expect_only_gemm();
  rec::reset();
  this->gemm("C", "N", 1, 4, 0, 1, 1, 1);
  this->expect_only_gemm();
  // k = 1: the rank-1 update gets the letters and conjugates itself.
  rec::reset();
  this->gemm("C", "N", 3, 4, 1, 1, 1, 3);
  ASSERT_EQ(rec::calls.size(), 1u);
  this->expect_gemmger(rec::calls[0], 'C', 'N', 3, 4, this->s.a, 1, 1, 3);
  rec::reset();
  this->gemm("N", "c", 3, 4, 1, 3, 4, 3);
  ASSERT_EQ(rec::calls.size(), 1u);
  this->expect_gemmger(rec::calls[0], 'N', 'c', 3, 4, this->s.a, 1, 1, 3);
}

using RealPrecisions = ::testing::Types<float, double>;
template <typename T> struct RealGemmCalls : GemmCalls<T> {
  static constexpr qor_int rows = sizeof(T) == 4 ? 16 : 8, stride = sizeof(T) == 4 ? 512 : 256;
};
TYPED_TEST_SUITE(RealGemmCalls, RealPrecisions);

TYPED_TEST(RealGemmCalls, FewRowsOnClassSixAreOneGemvPerRow) {
  const qor_int L = TestFixture::stride, S = TestFixture::rows;
  rec::answer.cpu_class = 6;
  this->gemm("N", "N", 5, 3, 4, 5, L, 5);
  auto gemvs = rec::named(op<TypeParam>("gemv"));
  ASSERT_EQ(gemvs.size(), 5u);
  for (int i = 0; i < 5; ++i)
    this->expect_gemv(gemvs[i], 'T', 4, 3, this->s.b, L, this->s.a + i, 5, this->s.c + i, 5);
  EXPECT_TRUE(rec::named(op<TypeParam>("gemm")).empty());
  // A transposed: row i of op(A) is column i of A, unit stride. lda a multiple of L qualifies.
  rec::reset();
  rec::answer.cpu_class = 6;
  this->gemm("T", "N", 3, 2, 4, L, 2 * L, 3);
  gemvs = rec::named(op<TypeParam>("gemv"));
  ASSERT_EQ(gemvs.size(), 3u);
  for (int i = 0; i < 3; ++i)
    this->expect_gemv(gemvs[i], 'T', 4, 2, this->s.b, 2 * L, this->s.a + i * L, 1, this->s.c + i, 3);
  // Any condition missed: the kernel.
  struct row { const char *tb; qor_int m, lda, ldb, ldc; int cls; };
  const row others[] = {{"N", 5, 5, L - 4, 5, 6}, {"N", 5, 5, L, 5, 5},    {"T", 5, 5, L, 5, 6},
                        {"N", S, S, L, S, 6},     {"N", 5, S, L, 5, 6},    {"N", 5, 5, L, S, 6}};
  for (const row &r : others) {
    rec::reset();
    rec::answer.cpu_class = r.cls;
    this->gemm("N", r.tb, r.m, 3, 4, r.lda, r.ldb, r.ldc);
    EXPECT_EQ(rec::named(op<TypeParam>("gemm")).size(), 1u) << "m " << r.m << " lda " << r.lda << " ldb " << r.ldb;
    EXPECT_TRUE(rec::named(op<TypeParam>("gemv")).empty());
  }
}

TEST(SgemmCalls, TallTransposedBOnClassFourRunsAsChunkedGemv) {
  rec::reset();
  rec::answer.cpu_class = 4;
  rec::answer.threads = 1;
  static float a[4096], b[60 * 250], c[64];
  float alpha = 1.5f, beta = 0.25f;
  qor_int m = 3, n = 60, k = 250, lda = 3, ldb = 60, ldc = 3;
  qor_blas_sgemm("N", "T", &m, &n, &k, &alpha, a, &lda, b, &ldb, &beta, c, &ldc, 1, 1);
  const auto gemvs = rec::named("xsgemv");
  ASSERT_EQ(gemvs.size(), 9u);
  EXPECT_EQ(rec::named("xsgemm").size(), 0u);
  const qor_int chunks[3] = {100, 100, 50};
  for (int t = 0; t < 3; ++t) {
    for (int i = 0; i < 3; ++i) {
      const rec::call &g = gemvs[t * 3 + i];
      SCOPED_TRACE(testing::Message() << "chunk " << t << " row " << i);
      EXPECT_EQ(g.args[0].ch, 'N');
      EXPECT_EQ(g.args[1].i, 60);
      EXPECT_EQ(g.args[2].i, chunks[t]);
      EXPECT_EQ(g.args[3].ptr, (uintptr_t)&alpha);
      EXPECT_EQ(g.args[4].ptr, (uintptr_t)(b + t * 100 * ldb));
      EXPECT_EQ(g.args[5].i, ldb);
      EXPECT_EQ(g.args[6].ptr, (uintptr_t)(a + i + t * 100 * lda));
      EXPECT_EQ(g.args[7].i, lda);
      // The first chunk applies beta; later chunks add to what is there.
      if (t == 0) {
        EXPECT_EQ(g.args[8].ptr, (uintptr_t)&beta);
      }
      EXPECT_EQ(g.args[8].re, t == 0 ? 0.25 : 1.0);
      EXPECT_EQ(g.args[9].ptr, (uintptr_t)(c + i));
      EXPECT_EQ(g.args[10].i, ldc);
    }
  }
  // Any condition missed: the kernel.
  struct row { qor_int m, n, k; int cls, threads; const char *ta, *tb; };
  const row others[] = {{8, 60, 250, 4, 1, "N", "T"}, {3, 60, 250, 5, 1, "N", "T"}, {3, 60, 250, 4, 2, "N", "T"},
                        {3, 49, 250, 4, 1, "N", "T"}, {3, 60, 129, 4, 1, "N", "T"}, {3, 60, 250, 4, 1, "T", "T"},
                        {3, 60, 250, 4, 1, "N", "C"}};
  for (const row &r : others) {
    rec::reset();
    rec::answer.cpu_class = r.cls;
    rec::answer.threads = r.threads;
    qor_int ld = 250;
    qor_blas_sgemm(r.ta, r.tb, &r.m, &r.n, &r.k, &alpha, a, &ld, b, &ld, &beta, c, &ld, 1, 1);
    EXPECT_EQ(rec::named("xsgemm").size(), 1u) << "m " << r.m << " n " << r.n << " k " << r.k;
    EXPECT_TRUE(rec::named("xsgemv").empty());
  }
  // Double precision has no such path.
  rec::reset();
  rec::answer.cpu_class = 4;
  static double ad[4096], bd[60 * 250], cd[64];
  double dalpha = 1, dbeta = 0;
  qor_blas_dgemm("N", "T", &m, &n, &k, &dalpha, ad, &lda, bd, &ldb, &dbeta, cd, &ldc, 1, 1);
  EXPECT_EQ(rec::named("xdgemm").size(), 1u);
}

template <typename T> struct TriangularCalls : GemmCalls<T> {
  qor_int unit = 1;
  void trsm(const char *side, const char *ta, qor_int m, qor_int n, T alpha_value, qor_int lda, qor_int ldb) {
    T al = alpha_value;
    prec<T>::trsm(side, "U", ta, "N", &m, &n, &al, this->s.a, &lda, this->s.b, &ldb, 1, 1, 1, 1);
  }
  void trmm(const char *side, const char *ta, qor_int m, qor_int n, T alpha_value, qor_int lda, qor_int ldb) {
    T al = alpha_value;
    prec<T>::trmm(side, "L", ta, "U", &m, &n, &al, this->s.a, &lda, this->s.b, &ldb, 1, 1, 1, 1);
  }
  // trans, n, lda, incx of a recorded TRSV/TRMV (uplo, trans, diag, n, a, lda, x, incx, 3 lengths).
  void expect_level2(const std::string &name, char uplo, char trans, char diag, qor_int n, qor_int lda, qor_int incx) {
    ASSERT_EQ(rec::calls.size(), 1u);
    const rec::call &g = rec::calls[0];
    EXPECT_EQ(g.name, name);
    ASSERT_EQ(g.args.size(), 11u);
    EXPECT_EQ(g.args[0].ch, uplo);
    EXPECT_EQ(g.args[1].ch, trans);
    EXPECT_EQ(g.args[2].ch, diag);
    EXPECT_EQ(g.args[3].i, n);
    EXPECT_EQ(g.args[4].ptr, (uintptr_t)this->s.a);
    EXPECT_EQ(g.args[5].i, lda);
    EXPECT_EQ(g.args[6].ptr, (uintptr_t)this->s.b);
    EXPECT_EQ(g.args[7].i, incx);
    EXPECT_EQ(g.args[8].i + g.args[9].i + g.args[10].i, 3);
  }
};
TYPED_TEST_SUITE(TriangularCalls, AllPrecisions);

TYPED_TEST(TriangularCalls, AlphaOneWithOneColumnOnTheLeftIsOneTrsvOrTrmv) {
  const TypeParam one = prec<TypeParam>::value(1);
  this->trsm("L", "t", 4, 1, one, 4, 4);
  this->expect_level2(op<TypeParam>("trsv"), 'U', 'T', 'N', 4, 4, 1);
  rec::reset();
  this->trmm("l", "C", 4, 1, one, 5, 6);
  this->expect_level2(op<TypeParam>("trmv"), 'L', 'C', 'U', 4, 5, 1);
  rec::reset();
  this->trsm("L", "n", 3, 1, one, 3, 3);
  this->expect_level2(op<TypeParam>("trsv"), 'U', 'N', 'N', 3, 3, 1);
}

TYPED_TEST(TriangularCalls, AlphaOneWithOneRowOnTheRightIsTheTransposedSystem) {
  const TypeParam one = prec<TypeParam>::value(1);
  this->trsm("R", "T", 1, 4, one, 4, 3);
  this->expect_level2(op<TypeParam>("trsv"), 'U', 'N', 'N', 4, 4, 3);
  rec::reset();
  this->trmm("r", "n", 1, 4, one, 4, 2);
  this->expect_level2(op<TypeParam>("trmv"), 'L', 'T', 'U', 4, 4, 2);
  // Conjugate transpose from the right has no TRSV form: the kernel, in every precision.
  rec::reset();
  this->trsm("R", "C", 1, 4, one, 4, 3);
  ASSERT_EQ(rec::calls.size(), 1u);
  EXPECT_EQ(rec::calls[0].name, op<TypeParam>("trsm"));
}

TYPED_TEST(TriangularCalls, OtherAlphasAndShapesGoToTheKernel) {
  struct row { const char *side, *ta; qor_int m, n; double re, im; };
  const row rows[] = {{"L", "N", 4, 1, 2, 0},  {"L", "N", 4, 1, 0, 0},   {"L", "N", 4, 1, NAN, 0},
                      {"L", "N", 4, 2, 1, 0},  {"R", "N", 4, 1, 1, 0},   {"L", "X", 4, 1, 1, 0},
                      {"R", "X", 1, 4, 1, 0},  {"X", "N", 4, 1, 1, 0}};
  for (const row &r : rows) {
    rec::reset();
    const TypeParam al = prec<TypeParam>::value(r.re, r.im);
    this->trsm(r.side, r.ta, r.m, r.n, al, 4, 4);
    this->trmm(r.side, r.ta, r.m, r.n, al, 4, 4);
    ASSERT_EQ(rec::calls.size(), 2u) << r.side << r.ta << " " << r.m << "x" << r.n << " alpha " << r.re;
    EXPECT_EQ(rec::calls[0].name, op<TypeParam>("trsm"));
    EXPECT_EQ(rec::calls[1].name, op<TypeParam>("trmm"));
    EXPECT_EQ(rec::calls[0].args.size(), 15u);
  }
  rec::reset();
  this->trsm("L", "N", 0, 1, prec<TypeParam>::value(1), 1, 1);
  this->trmm("R", "N", 3, -1, prec<TypeParam>::value(1), 3, 3);
  EXPECT_TRUE(rec::calls.empty());
}

TEST(ComplexTriangularCalls, AlphaWithAnImaginaryPartIsNotOne) {
  rec::reset();
  static qor_complex16 a[16], b[16];
  const qor_int m = 4, n = 1, ld = 4;
  const qor_complex16 alphas[] = {{1, 1e-300}, {1, NAN}};
  for (const qor_complex16 &al : alphas) qor_blas_ztrsm("L", "U", "N", "N", &m, &n, &al, a, &ld, b, &ld, 1, 1, 1, 1);
  ASSERT_EQ(rec::calls.size(), 2u);
  EXPECT_EQ(rec::calls[0].name, "xztrsm");
  const qor_complex16 minus_zero = {1, -0.0};
  qor_blas_ztrmm("L", "U", "N", "N", &m, &n, &minus_zero, a, &ld, b, &ld, 1, 1, 1, 1);
  EXPECT_EQ(rec::calls.back().name, "xztrmv");
}

// Rank-k updates: nothing to do for n <= 0, or for beta one with k <= 0 or alpha zero.
TEST(RankUpdateCalls, ReturnOnlyWhenBetaIsOneAndThereIsNoProduct) {
  static float s[64];
  static qor_complex8 c[64];
  static qor_complex16 z[64];
  static double d[64];
  struct row { qor_int n, k; double alpha, beta; bool calls; };
  const row rows[] = {{3, 2, 0, 1, false},   {3, 2, -0.0, 1, false}, {3, 2, NAN, 1, true}, {3, 2, 0, 0.5, true},
                      {3, 0, 3, 1, false},   {3, -1, 3, 1, false},   {3, 0, 3, 2, true},   {0, 2, 1, 0, false},
                      {-2, 2, 1, 0, false},  {3, 2, 1, 1, true},     {3, 0, 0, NAN, true}};
  for (const row &r : rows) {
    rec::reset();
    const qor_int ld = 8;
    const float sa = (float)r.alpha, sb = (float)r.beta;
    const double da = r.alpha, db = r.beta;
    const qor_complex8 ca = {sa, 0}, cb = {sb, 0};
    const qor_complex16 za = {da, 0}, zb = {db, 0};
    qor_blas_ssyrk("U", "N", &r.n, &r.k, &sa, s, &ld, &sb, s, &ld, 1, 1);
    qor_blas_dsyr2k("L", "T", &r.n, &r.k, &da, d, &ld, d, &ld, &db, d, &ld, 1, 1);
    qor_blas_csyrk("U", "T", &r.n, &r.k, &ca, c, &ld, &cb, c, &ld, 1, 1);
    qor_blas_zsyr2k("U", "N", &r.n, &r.k, &za, z, &ld, z, &ld, &zb, z, &ld, 1, 1);
    qor_blas_cherk("L", "C", &r.n, &r.k, &sa, c, &ld, &sb, c, &ld, 1, 1);
    qor_blas_zherk("U", "N", &r.n, &r.k, &da, z, &ld, &db, z, &ld, 1, 1);
    qor_blas_cher2k("U", "N", &r.n, &r.k, &ca, c, &ld, c, &ld, &sb, c, &ld, 1, 1);
    qor_blas_zher2k("L", "C", &r.n, &r.k, &za, z, &ld, z, &ld, &db, z, &ld, 1, 1);
    qor_blas_sgemmt("U", "N", "T", &r.n, &r.k, &sa, s, &ld, s, &ld, &sb, s, &ld, 1, 1, 1);
    qor_blas_dgemmt("L", "T", "N", &r.n, &r.k, &da, d, &ld, d, &ld, &db, d, &ld, 1, 1, 1);
    EXPECT_EQ(rec::calls.size(), r.calls ? 10u : 0u) << "n " << r.n << " k " << r.k << " alpha " << r.alpha
                                                     << " beta " << r.beta;
  }
  // Complex alpha and beta compare both parts.
  // HER2K's beta is real: it sees only the real part of the beta given here.
  struct crow { double ar, ai, br, bi; size_t calls; };
  const crow crows[] = {{0, 0, 1, 0, 0}, {0, -0.0, 1, -0.0, 0}, {0, 1, 1, 0, 2},
                        {0, 0, 1, 1, 1}, {0, NAN, 1, 0, 2},     {0, 0, 1, NAN, 1}};
  for (const crow &r : crows) {
    rec::reset();
    const qor_int n = 3, k = 2, ld = 8;
    const qor_complex16 za = {r.ar, r.ai}, zb = {r.br, r.bi};
    qor_blas_zsyrk("U", "N", &n, &k, &za, z, &ld, &zb, z, &ld, 1, 1);
    qor_blas_zher2k("U", "N", &n, &k, &za, z, &ld, z, &ld, &zb.re, z, &ld, 1, 1);
    EXPECT_EQ(rec::calls.size(), r.calls) << r.ar << "," << r.ai << " " << r.br << "," << r.bi;
  }
}

TEST(RankUpdateCalls, DispatcherGetsTheArgumentsUnchangedAndLengthsOne) {
  rec::reset();
  static double a[16], c[16];
  const qor_int n = 3, k = 2, lda = 4, ldc = 5;
  const double alpha = 2, beta = 0;
  qor_blas_dsyrk("u", "t", &n, &k, &alpha, a, &lda, &beta, c, &ldc, 7, 7);
  ASSERT_EQ(rec::calls.size(), 1u);
  const std::vector<rec::arg> &g = rec::calls[0].args;
  ASSERT_EQ(g.size(), 12u);
  EXPECT_EQ(g[0].ch, 'u');
  EXPECT_EQ(g[1].ch, 't');
  const void *want[] = {&n, &k, &alpha, a, &lda, &beta, c, &ldc};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(g[i + 2].ptr, (uintptr_t)want[i]);
  EXPECT_EQ(g[10].i, 1);
  EXPECT_EQ(g[11].i, 1);
}

TEST(SymmetricProductCalls, ReturnOnlyForAnEmptyCOrAlphaZeroWithBetaOne) {
  static double d[64];
  static qor_complex8 c[64];
  struct row { qor_int m, n; double ar, ai, br, bi; bool calls; };
  const row rows[] = {{0, 3, 1, 0, 0, 0, false},  {3, -1, 1, 0, 0, 0, false}, {3, 3, 0, 0, 1, 0, false},
                      {3, 3, -0.0, 0, 1, -0.0, false}, {3, 3, 0, 0, 0, 0, true},  {3, 3, NAN, 0, 1, 0, true},
                      {3, 3, 0, 1, 1, 0, true},  {3, 3, 0, 0, 1, 1, true}};
  for (const row &r : rows) {
    rec::reset();
    const qor_int ld = 8;
    const qor_complex8 ca = {(float)r.ar, (float)r.ai}, cb = {(float)r.br, (float)r.bi};
    qor_blas_chemm("L", "U", &r.m, &r.n, &ca, c, &ld, c, &ld, &cb, c, &ld, 1, 1);
    qor_blas_csymm("R", "L", &r.m, &r.n, &ca, c, &ld, c, &ld, &cb, c, &ld, 1, 1);
    EXPECT_EQ(rec::calls.size(), r.calls ? 2u : 0u) << r.m << "x" << r.n << " alpha " << r.ar << "," << r.ai;
    if (r.ai == 0 && r.bi == 0) {
      rec::reset();
      const double da = r.ar, db = r.br;
      qor_blas_dsymm("L", "U", &r.m, &r.n, &da, d, &ld, d, &ld, &db, d, &ld, 1, 1);
      EXPECT_EQ(rec::calls.size(), r.calls ? 1u : 0u);
    }
  }
}

}  // namespace
