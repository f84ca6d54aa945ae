// Level-3 and packed-GEMM wrappers against the recorder: the order and positions of their checks,
// and what the Fortran entry receives in each layout.
#include <cmath>

#include "calls_support.h"

namespace {

using ct::Any;
using ct::C;
using ct::I;
using ct::L;
using ct::P;
using ct::R;

const CBLAS_LAYOUT kCol = CblasColMajor, kRow = CblasRowMajor;
const CBLAS_TRANSPOSE kN = CblasNoTrans, kT = CblasTrans, kC = CblasConjTrans;

template <class E>
E Code(int v) {
  return static_cast<E>(v);
}

double A[256], B[256], Cm[256];
const double kZ1[2] = {1, 2}, kZ2[2] = {3, -4};

// dgemm with every argument chosen by the case.
struct Gemm {
  int layout = kCol, ta = kN, tb = kN, m = 3, n = 2, k = 5, lda = 3, ldb = 5, ldc = 3;
  void operator()() const {
    cblas_dgemm(Code<CBLAS_LAYOUT>(layout), Code<CBLAS_TRANSPOSE>(ta), Code<CBLAS_TRANSPOSE>(tb), m,
                n, k, 1.5, A, lda, B, ldb, 2.5, Cm, ldc);
  }
};
template <class F>
std::function<void()> With(F change) {
  return [change] {
    Gemm g;
    change(g);
    g();
  };
}

TEST(CblasLevel3Calls, GemmCheckOrder) {
  ct::ExpectReports({
      {"transa before layout", With([](Gemm &g) { g.layout = 100; g.ta = 114; }), "cblas_dgemm", 2},
      {"transb", With([](Gemm &g) { g.layout = 100; g.tb = 110; }), "cblas_dgemm", 3},
      {"m before layout", With([](Gemm &g) { g.layout = 100; g.m = -1; }), "cblas_dgemm", 4},
      {"n", With([](Gemm &g) { g.layout = 0; g.n = -1; g.lda = 0; }), "cblas_dgemm", 5},
      {"k", With([](Gemm &g) { g.k = -1; g.lda = 0; }), "cblas_dgemm", 6},
      {"layout after codes and dimensions", With([](Gemm &g) { g.layout = 100; g.lda = 0; }),
       "cblas_dgemm", 1},
      {"row-major lda >= k", With([](Gemm &g) { g.layout = kRow; g.lda = 4; g.ldb = 2; g.ldc = 2; }),
       "cblas_dgemm", 9},
      {"row-major lda >= m when transposed",
       With([](Gemm &g) { g.layout = kRow; g.ta = kT; g.lda = 2; g.ldb = 2; g.ldc = 2; }),
       "cblas_dgemm", 9},
      {"row-major ldb >= n", With([](Gemm &g) { g.layout = kRow; g.lda = 5; g.ldb = 1; g.ldc = 2; }),
       "cblas_dgemm", 11},
      {"row-major ldb >= k when transposed",
       With([](Gemm &g) { g.layout = kRow; g.tb = kC; g.lda = 5; g.ldb = 4; g.ldc = 2; }),
       "cblas_dgemm", 11},
      {"row-major ldc >= n", With([](Gemm &g) { g.layout = kRow; g.lda = 5; g.ldb = 2; g.ldc = 1; }),
       "cblas_dgemm", 14},
      {"column-major lda >= m", With([](Gemm &g) { g.lda = 2; }), "cblas_dgemm", 9},
      {"column-major lda >= k when transposed", With([](Gemm &g) { g.ta = kT; g.lda = 4; }),
       "cblas_dgemm", 9},
      {"column-major ldb >= k", With([](Gemm &g) { g.ldb = 4; }), "cblas_dgemm", 11},
      {"column-major ldb >= n when transposed", With([](Gemm &g) { g.tb = kT; g.ldb = 1; }),
       "cblas_dgemm", 11},
      {"column-major ldc >= m", With([](Gemm &g) { g.ldc = 2; }), "cblas_dgemm", 14},
      {"ldc >= 1 when m is 0", With([](Gemm &g) { g.m = 0; g.lda = 1; g.ldc = 0; }), "cblas_dgemm",
       14},
      {"lda before ldb and ldc", With([](Gemm &g) { g.lda = 0; g.ldb = 0; g.ldc = 0; }),
       "cblas_dgemm", 9},
  });
  // The column-major bound of lda is m: lda 4 is enough for m 3, k 5.
  ct::OneCall(With([](Gemm &g) { g.lda = 4; }), "column-major lda 4");
  ct::OneCall(With([](Gemm &g) { g.m = 0; g.n = 0; g.k = 0; g.lda = 1; g.ldb = 1; g.ldc = 1; }),
              "empty product");
}

TEST(CblasLevel3Calls, GemmMapping) {
  rec::call c = ct::OneCall(With([](Gemm &g) { g.ta = kT; g.tb = kC; g.lda = 5; g.ldb = 2; }),
                            "column-major");
  EXPECT_EQ(c.name, "dgemm");
  ct::ExpectArgs(c, {L('T'), L('C'), I(3), I(2), I(5), R(1.5), P(A), I(5), P(B), I(2), R(2.5),
                     P(Cm), I(3)},
                 "column-major");
  // Row-major: C^T = op(B)^T*op(A)^T on the same storage.
  c = ct::OneCall(With([](Gemm &g) {
                    g.layout = kRow;
                    g.ta = kT;
                    g.tb = kC;
                    g.lda = 3;
                    g.ldb = 5;
                    g.ldc = 2;
                  }),
                  "row-major");
  ct::ExpectArgs(c, {L('C'), L('T'), I(2), I(3), I(5), R(1.5), P(B), I(5), P(A), I(3), R(2.5),
                     P(Cm), I(2)},
                 "row-major");

  c = ct::OneCall([] { cblas_zgemm(kRow, kN, kT, 2, 3, 4, kZ1, A, 4, B, 4, kZ2, Cm, 3); },
                  "zgemm row-major");
  EXPECT_EQ(c.name, "zgemm");
  ct::ExpectArgs(c, {L('T'), L('N'), I(3), I(2), I(4), P(kZ1), P(B), I(4), P(A), I(4), P(kZ2),
                     P(Cm), I(3)},
                 "zgemm row-major");
  c = ct::OneCall([] { cblas_cgemm(kCol, kC, kN, 2, 3, 4, kZ1, A, 4, B, 4, kZ2, Cm, 2); },
                  "cgemm column-major");
  EXPECT_EQ(c.name, "cgemm");
  c = ct::OneCall([] { cblas_sgemm(kCol, kN, kN, 1, 1, 1, 2.0f, (float *)A, 1, (float *)B, 1, 0.5f,
                                   (float *)Cm, 1); },
                  "sgemm");
  ct::ExpectArgs(c, {L('N'), L('N'), I(1), I(1), I(1), R(2.0), P(A), I(1), P(B), I(1), R(0.5),
                     P(Cm), I(1)},
                 "sgemm");
}

TEST(CblasLevel3Calls, Gemmt) {
  ct::ExpectReports({
      {"uplo", [] { cblas_dgemmt(kCol, Code<CBLAS_UPLO>(120), kN, kN, 2, 2, 1, A, 2, B, 2, 1, Cm, 2); },
       "cblas_dgemmt", 2},
      {"transa", [] { cblas_dgemmt(kCol, CblasUpper, Code<CBLAS_TRANSPOSE>(0), kN, 2, 2, 1, A, 2, B, 2, 1, Cm, 2); },
       "cblas_dgemmt", 3},
      {"transb", [] { cblas_sgemmt(kCol, CblasUpper, kN, Code<CBLAS_TRANSPOSE>(114), 2, 2, 1, (float *)A, 2, (float *)B, 2, 1, (float *)Cm, 2); },
       "cblas_sgemmt", 4},
      {"n", [] { cblas_dgemmt(Code<CBLAS_LAYOUT>(7), CblasUpper, kN, kN, -1, 2, 1, A, 2, B, 2, 1, Cm, 2); },
       "cblas_dgemmt", 5},
      {"k", [] { cblas_dgemmt(kCol, CblasUpper, kN, kN, 2, -2, 1, A, 2, B, 2, 1, Cm, 2); },
       "cblas_dgemmt", 6},
      {"layout", [] { cblas_dgemmt(Code<CBLAS_LAYOUT>(7), CblasUpper, kN, kN, 2, 2, 1, A, 2, B, 2, 1, Cm, 2); },
       "cblas_dgemmt", 1},
      {"column-major lda >= n", [] { cblas_dgemmt(kCol, CblasUpper, kN, kN, 6, 2, 1, A, 5, B, 2, 1, Cm, 6); },
       "cblas_dgemmt", 9},
      {"column-major ldc >= n", [] { cblas_dgemmt(kCol, CblasUpper, kN, kN, 6, 2, 1, A, 6, B, 2, 1, Cm, 5); },
       "cblas_dgemmt", 14},
      {"row-major lda >= k", [] { cblas_dgemmt(kRow, CblasUpper, kN, kN, 6, 2, 1, A, 1, B, 6, 1, Cm, 6); },
       "cblas_dgemmt", 9},
      {"row-major ldb >= n", [] { cblas_dgemmt(kRow, CblasUpper, kN, kN, 6, 2, 1, A, 2, B, 5, 1, Cm, 6); },
       "cblas_dgemmt", 11},
      {"row-major ldb >= k when transposed", [] { cblas_dgemmt(kRow, CblasUpper, kN, kT, 6, 2, 1, A, 2, B, 1, 1, Cm, 6); },
       "cblas_dgemmt", 11},
  });
  rec::call c = ct::OneCall(
      [] { cblas_dgemmt(kRow, CblasUpper, kT, kN, 4, 3, 1.5, A, 4, B, 4, 2.5, Cm, 4); }, "row-major");
  EXPECT_EQ(c.name, "dgemmt");
  ct::ExpectArgs(c, {L('L'), L('N'), L('T'), I(4), I(3), R(1.5), P(B), I(4), P(A), I(4), R(2.5),
                     P(Cm), I(4)},
                 "row-major");
  c = ct::OneCall([] { cblas_dgemmt(kCol, CblasLower, kT, kN, 4, 3, 1.5, A, 3, B, 3, 2.5, Cm, 4); },
                  "column-major");
  ct::ExpectArgs(c, {L('L'), L('T'), L('N'), I(4), I(3), R(1.5), P(A), I(3), P(B), I(3), R(2.5),
                     P(Cm), I(4)},
                 "column-major");
}

TEST(CblasLevel3Calls, SymmHemm) {
  ct::ExpectReports({
      {"side", [] { cblas_dsymm(kCol, Code<CBLAS_SIDE>(143), CblasUpper, 2, 2, 1, A, 2, B, 2, 1, Cm, 2); }, "cblas_dsymm", 2},
      {"uplo", [] { cblas_zhemm(kCol, CblasLeft, Code<CBLAS_UPLO>(123), 2, 2, kZ1, A, 2, B, 2, kZ2, Cm, 2); }, "cblas_zhemm", 3},
      {"m", [] { cblas_chemm(Code<CBLAS_LAYOUT>(0), CblasLeft, CblasUpper, -2, 2, kZ1, A, 2, B, 2, kZ2, Cm, 2); }, "cblas_chemm", 4},
      {"n", [] { cblas_csymm(kCol, CblasLeft, CblasUpper, 2, -2, kZ1, A, 2, B, 2, kZ2, Cm, 2); }, "cblas_csymm", 5},
      {"layout", [] { cblas_zsymm(Code<CBLAS_LAYOUT>(0), CblasLeft, CblasUpper, 2, 2, kZ1, A, 0, B, 2, kZ2, Cm, 2); }, "cblas_zsymm", 1},
      {"lda >= m for the left side", [] { cblas_ssymm(kRow, CblasLeft, CblasUpper, 5, 2, 1, (float *)A, 4, (float *)B, 2, 1, (float *)Cm, 2); }, "cblas_ssymm", 8},
      {"lda >= n for the right side", [] { cblas_dsymm(kCol, CblasRight, CblasUpper, 5, 3, 1, A, 2, B, 5, 1, Cm, 5); }, "cblas_dsymm", 8},
      {"column-major ldb >= m", [] { cblas_dsymm(kCol, CblasRight, CblasUpper, 5, 3, 1, A, 3, B, 4, 1, Cm, 5); }, "cblas_dsymm", 10},
      {"row-major ldb >= n", [] { cblas_dsymm(kRow, CblasRight, CblasUpper, 5, 3, 1, A, 3, B, 2, 1, Cm, 3); }, "cblas_dsymm", 10},
      {"row-major ldc >= n", [] { cblas_dsymm(kRow, CblasRight, CblasUpper, 5, 3, 1, A, 3, B, 3, 1, Cm, 2); }, "cblas_dsymm", 13},
  });
  rec::call c = ct::OneCall(
      [] { cblas_zhemm(kRow, CblasLeft, CblasUpper, 5, 3, kZ1, A, 5, B, 3, kZ2, Cm, 4); }, "row-major");
  EXPECT_EQ(c.name, "zhemm");
  ct::ExpectArgs(c, {L('R'), L('L'), I(3), I(5), P(kZ1), P(A), I(5), P(B), I(3), P(kZ2), P(Cm),
                     I(4)},
                 "row-major");
  c = ct::OneCall([] { cblas_dsymm(kCol, CblasRight, CblasLower, 5, 3, 1.5, A, 3, B, 5, 2.5, Cm, 5); },
                  "column-major");
  ct::ExpectArgs(c, {L('R'), L('L'), I(5), I(3), R(1.5), P(A), I(3), P(B), I(5), R(2.5), P(Cm),
                     I(5)},
                 "column-major");
}

// Which transposition codes each rank-k update accepts, and the letter a row-major call passes.
TEST(CblasLevel3Calls, RankKTranspositions) {
  struct row {
    const char *name;
    std::function<void(CBLAS_LAYOUT, CBLAS_TRANSPOSE)> run;
    const char *row_letters;  // for 111, 112, 113; '-' where the code is rejected
    const char *col_letters;
  };
  const row rows[] = {
      {"cblas_ssyrk", [](CBLAS_LAYOUT l, CBLAS_TRANSPOSE t) { cblas_ssyrk(l, CblasUpper, t, 2, 2, 1, (float *)A, 2, 1, (float *)Cm, 2); }, "TNN", "NTC"},
      {"cblas_dsyrk", [](CBLAS_LAYOUT l, CBLAS_TRANSPOSE t) { cblas_dsyrk(l, CblasUpper, t, 2, 2, 1, A, 2, 1, Cm, 2); }, "TNN", "NTC"},
      {"cblas_csyrk", [](CBLAS_LAYOUT l, CBLAS_TRANSPOSE t) { cblas_csyrk(l, CblasUpper, t, 2, 2, kZ1, A, 2, kZ2, Cm, 2); }, "TN-", "NT-"},
      {"cblas_zsyrk", [](CBLAS_LAYOUT l, CBLAS_TRANSPOSE t) { cblas_zsyrk(l, CblasUpper, t, 2, 2, kZ1, A, 2, kZ2, Cm, 2); }, "TN-", "NT-"},
      {"cblas_cherk", [](CBLAS_LAYOUT l, CBLAS_TRANSPOSE t) { cblas_cherk(l, CblasUpper, t, 2, 2, 1, A, 2, 1, Cm, 2); }, "C-N", "N-C"},
      {"cblas_zherk", [](CBLAS_LAYOUT l, CBLAS_TRANSPOSE t) { cblas_zherk(l, CblasUpper, t, 2, 2, 1, A, 2, 1, Cm, 2); }, "C-N", "N-C"},
      {"cblas_ssyr2k", [](CBLAS_LAYOUT l, CBLAS_TRANSPOSE t) { cblas_ssyr2k(l, CblasUpper, t, 2, 2, 1, (float *)A, 2, (float *)B, 2, 1, (float *)Cm, 2); }, "TNN", "NTC"},
      {"cblas_dsyr2k", [](CBLAS_LAYOUT l, CBLAS_TRANSPOSE t) { cblas_dsyr2k(l, CblasUpper, t, 2, 2, 1, A, 2, B, 2, 1, Cm, 2); }, "TNN", "NTC"},
      {"cblas_csyr2k", [](CBLAS_LAYOUT l, CBLAS_TRANSPOSE t) { cblas_csyr2k(l, CblasUpper, t, 2, 2, kZ1, A, 2, B, 2, kZ2, Cm, 2); }, "TN-", "NT-"},
      {"cblas_zsyr2k", [](CBLAS_LAYOUT l, CBLAS_TRANSPOSE t) { cblas_zsyr2k(l, CblasUpper, t, 2, 2, kZ1, A, 2, B, 2, kZ2, Cm, 2); }, "TN-", "NT-"},
      {"cblas_cher2k", [](CBLAS_LAYOUT l, CBLAS_TRANSPOSE t) { cblas_cher2k(l, CblasUpper, t, 2, 2, kZ1, A, 2, B, 2, 1, Cm, 2); }, "C-N", "N-C"},
      {"cblas_zher2k", [](CBLAS_LAYOUT l, CBLAS_TRANSPOSE t) { cblas_zher2k(l, CblasUpper, t, 2, 2, kZ1, A, 2, B, 2, 1, Cm, 2); }, "C-N", "N-C"},
  };
  for (const row &r : rows) {
    for (int code = 110; code <= 114; ++code) {
      for (CBLAS_LAYOUT layout : {kRow, kCol}) {
        const std::string label = std::string(r.name) + " trans " + std::to_string(code) +
                                  (layout == kRow ? " row-major" : " column-major");
        const char want = code < 111 || code > 113
                              ? '-'
                              : (layout == kRow ? r.row_letters : r.col_letters)[code - 111];
        if (want == '-') {
          ct::ExpectReports({{label.c_str(), [&] { r.run(layout, Code<CBLAS_TRANSPOSE>(code)); }, r.name, 3}});
        } else {
          rec::call c = ct::OneCall([&] { r.run(layout, Code<CBLAS_TRANSPOSE>(code)); }, label);
          EXPECT_EQ("cblas_" + c.name, r.name) << label;
          ASSERT_GE(c.args.size(), 2u) << label;
          EXPECT_EQ(c.args[0].ch, layout == kRow ? 'L' : 'U') << label;
          EXPECT_EQ(c.args[1].ch, want) << label;
        }
      }
    }
  }
}

TEST(CblasLevel3Calls, SyrkHerk) {
  ct::ExpectReports({
      {"uplo", [] { cblas_dsyrk(kCol, Code<CBLAS_UPLO>(0), kN, 2, 2, 1, A, 2, 1, Cm, 2); }, "cblas_dsyrk", 2},
      {"n", [] { cblas_zherk(Code<CBLAS_LAYOUT>(0), CblasUpper, kN, -1, 2, 1, A, 2, 1, Cm, 2); }, "cblas_zherk", 4},
      {"k", [] { cblas_zherk(kCol, CblasUpper, kN, 2, -1, 1, A, 2, 1, Cm, 2); }, "cblas_zherk", 5},
      {"layout", [] { cblas_zherk(Code<CBLAS_LAYOUT>(0), CblasUpper, kN, 2, 2, 1, A, 0, 1, Cm, 0); }, "cblas_zherk", 1},
      {"row-major lda >= k", [] { cblas_dsyrk(kRow, CblasUpper, kN, 6, 2, 1, A, 1, 1, Cm, 6); }, "cblas_dsyrk", 8},
      {"row-major lda >= n when transposed", [] { cblas_dsyrk(kRow, CblasUpper, kT, 6, 2, 1, A, 5, 1, Cm, 6); }, "cblas_dsyrk", 8},
      {"column-major lda >= n", [] { cblas_dsyrk(kCol, CblasUpper, kN, 6, 2, 1, A, 5, 1, Cm, 6); }, "cblas_dsyrk", 8},
      {"ldc >= n", [] { cblas_dsyrk(kCol, CblasUpper, kN, 6, 2, 1, A, 6, 1, Cm, 5); }, "cblas_dsyrk", 11},
      {"syr2k ldb", [] { cblas_dsyr2k(kCol, CblasUpper, kN, 6, 2, 1, A, 6, B, 5, 1, Cm, 6); }, "cblas_dsyr2k", 10},
      {"syr2k lda before ldb", [] { cblas_dsyr2k(kRow, CblasUpper, kN, 6, 2, 1, A, 1, B, 1, 1, Cm, 6); }, "cblas_dsyr2k", 8},
      {"syr2k ldc", [] { cblas_zher2k(kRow, CblasUpper, kC, 6, 2, kZ1, A, 6, B, 6, 1, Cm, 5); }, "cblas_zher2k", 13},
  });
  rec::call c = ct::OneCall([] { cblas_zherk(kRow, CblasLower, kN, 4, 3, 1.5, A, 3, 2.5, Cm, 4); },
                            "zherk row-major");
  ct::ExpectArgs(c, {L('U'), L('C'), I(4), I(3), R(1.5), P(A), I(3), R(2.5), P(Cm), I(4)},
                 "zherk row-major");
  c = ct::OneCall([] { cblas_dsyrk(kCol, CblasLower, kC, 4, 3, 1.5, A, 3, 2.5, Cm, 4); },
                  "dsyrk column-major");
  ct::ExpectArgs(c, {L('L'), L('C'), I(4), I(3), R(1.5), P(A), I(3), R(2.5), P(Cm), I(4)},
                 "dsyrk column-major");
}

// Row-major HER2K passes the conjugate of alpha, as a copy; column-major the caller's alpha.
TEST(CblasLevel3Calls, Her2kAlpha) {
  rec::call c = ct::OneCall(
      [] { cblas_zher2k(kRow, CblasUpper, kN, 3, 2, kZ1, A, 2, B, 2, 0.5, Cm, 3); }, "row-major");
  ct::ExpectArgs(c, {L('L'), L('C'), I(3), I(2), C(1, -2), P(A), I(2), P(B), I(2), R(0.5), P(Cm),
                     I(3)},
                 "row-major");
  EXPECT_NE(c.args[4].ptr, (uintptr_t)kZ1);
  const float alpha8[2] = {-0.0f, 0.0f};
  c = ct::OneCall([&] { cblas_cher2k(kRow, CblasLower, kC, 3, 2, alpha8, A, 3, B, 3, 0.5f, Cm, 3); },
                  "cher2k row-major");
  EXPECT_EQ(c.args[1].ch, 'N');
  EXPECT_TRUE(std::signbit(c.args[4].re));
  EXPECT_TRUE(std::signbit(c.args[4].im)) << "the conjugate flips the sign of a zero too";
  c = ct::OneCall([] { cblas_zher2k(kCol, CblasUpper, kN, 3, 2, kZ1, A, 3, B, 3, 0.5, Cm, 3); },
                  "column-major");
  ct::ExpectArgs(c, {L('U'), L('N'), I(3), I(2), P(kZ1), P(A), I(3), P(B), I(3), R(0.5), P(Cm),
                     I(3)},
                 "column-major");
}

TEST(CblasLevel3Calls, TrmmTrsm) {
  ct::ExpectReports({
      {"side", [] { cblas_dtrsm(kCol, Code<CBLAS_SIDE>(0), CblasUpper, kN, CblasUnit, 2, 2, 1, A, 2, B, 2); }, "cblas_dtrsm", 2},
      {"uplo", [] { cblas_dtrmm(kCol, CblasLeft, Code<CBLAS_UPLO>(0), kN, CblasUnit, 2, 2, 1, A, 2, B, 2); }, "cblas_dtrmm", 3},
      {"transa", [] { cblas_ztrsm(kCol, CblasLeft, CblasUpper, Code<CBLAS_TRANSPOSE>(0), CblasUnit, 2, 2, kZ1, A, 2, B, 2); }, "cblas_ztrsm", 4},
      {"diag", [] { cblas_ctrmm(kCol, CblasLeft, CblasUpper, kN, Code<CBLAS_DIAG>(133), 2, 2, kZ1, A, 2, B, 2); }, "cblas_ctrmm", 5},
      {"m", [] { cblas_strsm(Code<CBLAS_LAYOUT>(0), CblasLeft, CblasUpper, kN, CblasUnit, -1, 2, 1, (float *)A, 2, (float *)B, 2); }, "cblas_strsm", 6},
      {"n", [] { cblas_dtrsm(kCol, CblasLeft, CblasUpper, kN, CblasUnit, 2, -1, 1, A, 2, B, 2); }, "cblas_dtrsm", 7},
      {"layout", [] { cblas_dtrsm(Code<CBLAS_LAYOUT>(0), CblasLeft, CblasUpper, kN, CblasUnit, 2, 2, 1, A, 0, B, 0); }, "cblas_dtrsm", 1},
      {"lda >= m on the left", [] { cblas_dtrsm(kRow, CblasLeft, CblasUpper, kN, CblasUnit, 10, 4, 1, A, 9, B, 4); }, "cblas_dtrsm", 10},
      {"lda >= n on the right", [] { cblas_dtrsm(kCol, CblasRight, CblasUpper, kN, CblasUnit, 10, 4, 1, A, 3, B, 10); }, "cblas_dtrsm", 10},
      {"column-major ldb >= m", [] { cblas_dtrsm(kCol, CblasRight, CblasUpper, kN, CblasUnit, 10, 4, 1, A, 4, B, 4); }, "cblas_dtrsm", 12},
      {"row-major ldb >= n", [] { cblas_dtrsm(kRow, CblasRight, CblasUpper, kN, CblasUnit, 10, 4, 1, A, 4, B, 3); }, "cblas_dtrsm", 12},
  });
  rec::call c = ct::OneCall(
      [] { cblas_dtrsm(kRow, CblasLeft, CblasUpper, kT, CblasUnit, 10, 4, 1.5, A, 10, B, 4); },
      "row-major");
  EXPECT_EQ(c.name, "dtrsm");
  ct::ExpectArgs(c, {L('R'), L('L'), L('T'), L('U'), I(4), I(10), R(1.5), P(A), I(10), P(B), I(4)},
                 "row-major");
  c = ct::OneCall(
      [] { cblas_ztrmm(kCol, CblasRight, CblasLower, kC, CblasNonUnit, 10, 4, kZ1, A, 4, B, 10); },
      "column-major");
  EXPECT_EQ(c.name, "ztrmm");
  ct::ExpectArgs(c, {L('R'), L('L'), L('C'), L('N'), I(10), I(4), P(kZ1), P(A), I(4), P(B), I(10)},
                 "column-major");
}

TEST(CblasLevel3Calls, PackedGemm) {
  const CBLAS_IDENTIFIER kA = CblasAMatrix, kB = CblasBMatrix;
  ct::ExpectReports({
      {"identifier", [] { cblas_dgemm_pack(kCol, Code<CBLAS_IDENTIFIER>(160), Code<CBLAS_TRANSPOSE>(0), 2, 2, 2, 1, A, 2, B); }, "cblas_dgemm_pack", 2},
      {"trans", [] { cblas_dgemm_pack(kCol, kA, Code<CBLAS_TRANSPOSE>(0), 2, 2, 2, 1, A, 2, B); }, "cblas_dgemm_pack", 3},
      {"m n k", [] { cblas_sgemm_pack(Code<CBLAS_LAYOUT>(0), kA, kN, 2, 2, -2, 1, (float *)A, 2, (float *)B); }, "cblas_sgemm_pack", 6},
      {"layout", [] { cblas_dgemm_pack(Code<CBLAS_LAYOUT>(0), kA, kN, 2, 2, 2, 1, A, 0, B); }, "cblas_dgemm_pack", 1},
      {"A column-major ld >= m", [] { cblas_dgemm_pack(kCol, kA, kN, 5, 9, 3, 1, A, 4, B); }, "cblas_dgemm_pack", 9},
      {"A row-major ld >= k", [] { cblas_dgemm_pack(kRow, kA, kN, 5, 9, 3, 1, A, 2, B); }, "cblas_dgemm_pack", 9},
      {"A row-major transposed ld >= m", [] { cblas_dgemm_pack(kRow, kA, kT, 5, 9, 3, 1, A, 4, B); }, "cblas_dgemm_pack", 9},
      {"B column-major transposed ld >= n", [] { cblas_dgemm_pack(kCol, kB, kT, 5, 7, 3, 1, A, 6, B); }, "cblas_dgemm_pack", 9},
      {"B row-major ld >= n", [] { cblas_dgemm_pack(kRow, kB, kN, 5, 7, 3, 1, A, 6, B); }, "cblas_dgemm_pack", 9},
      {"compute transa", [] { cblas_dgemm_compute(kCol, 150, kN, 2, 2, 2, A, 2, B, 2, 1, Cm, 2); }, "cblas_dgemm_compute", 2},
      {"compute transb", [] { cblas_dgemm_compute(kCol, CblasPacked, 152, 2, 2, 2, A, 2, B, 2, 1, Cm, 2); }, "cblas_dgemm_compute", 3},
      {"compute k", [] { cblas_sgemm_compute(kCol, kN, kN, 2, 2, -1, (float *)A, 2, (float *)B, 2, 1, (float *)Cm, 2); }, "cblas_sgemm_compute", 6},
      {"compute lda", [] { cblas_dgemm_compute(kCol, kN, CblasPacked, 3, 2, 2, A, 2, B, 0, 1, Cm, 3); }, "cblas_dgemm_compute", 8},
      {"compute ldb", [] { cblas_dgemm_compute(kRow, CblasPacked, kN, 3, 2, 2, A, 0, B, 1, 1, Cm, 2); }, "cblas_dgemm_compute", 10},
      {"compute ldc", [] { cblas_dgemm_compute(kRow, CblasPacked, CblasPacked, 3, 2, 2, A, 0, B, 0, 1, Cm, 1); }, "cblas_dgemm_compute", 13},
      {"size identifier", [] { EXPECT_EQ(cblas_dgemm_pack_get_size(Code<CBLAS_IDENTIFIER>(160), 2, 2, 2), 0u); }, "cblas_dgemm_pack_get_size", 1},
      {"size m", [] { EXPECT_EQ(cblas_sgemm_pack_get_size(kB, -1, 2, 2), 0u); }, "cblas_sgemm_pack_get_size", 2},
      {"size k", [] { EXPECT_EQ(cblas_dgemm_pack_get_size(kB, 1, 2, -2), 0u); }, "cblas_dgemm_pack_get_size", 4},
  });

  rec::call c = ct::OneCall([&] { cblas_dgemm_pack(kRow, kA, kT, 5, 9, 3, 1.5, A, 5, B); },
                            "pack row-major");
  EXPECT_EQ(c.name, "dgemm_pack");
  ct::ExpectArgs(c, {L('B'), L('T'), I(9), I(5), I(3), R(1.5), P(A), I(5), P(B)}, "pack row-major");
  c = ct::OneCall([&] { cblas_sgemm_pack(kCol, kB, kN, 5, 9, 3, 1.5f, (float *)A, 3, (float *)B); },
                  "pack column-major");
  EXPECT_EQ(c.name, "sgemm_pack");
  ct::ExpectArgs(c, {L('B'), L('N'), I(5), I(9), I(3), R(1.5), P(A), I(3), P(B)},
                 "pack column-major");

  // A packed operand's leading dimension is not checked and is passed on as given.
  c = ct::OneCall([] { cblas_dgemm_compute(kCol, CblasPacked, kT, 3, 2, 4, A, 0, B, 2, 2.5, Cm, 3); },
                  "compute column-major");
  EXPECT_EQ(c.name, "dgemm_compute");
  ct::ExpectArgs(c, {L('P'), L('T'), I(3), I(2), I(4), P(A), I(0), P(B), I(2), R(2.5), P(Cm), I(3)},
                 "compute column-major");
  c = ct::OneCall([] { cblas_dgemm_compute(kRow, kC, CblasPacked, 3, 2, 4, A, 3, B, 0, 2.5, Cm, 2); },
                  "compute row-major");
  ct::ExpectArgs(c, {L('P'), L('C'), I(2), I(3), I(4), P(B), I(0), P(A), I(3), R(2.5), P(Cm), I(2)},
                 "compute row-major");

  // The size has no layout; a size above 2^32 arrives whole.
  rec::reset();
  rec::result = 5e9;
  EXPECT_EQ(cblas_dgemm_pack_get_size(kB, 7, 8, 9), (size_t)5000000000ull);
  ASSERT_EQ(rec::calls.size(), 1u);
  EXPECT_EQ(rec::calls[0].name, "dgemm_pack_get_size");
  ct::ExpectArgs(rec::calls[0], {L('B'), I(7), I(8), I(9)}, "size");
  rec::reset();
  rec::result = 64;
  EXPECT_EQ(cblas_sgemm_pack_get_size(kA, 0, 0, 0), 64u);
  ct::ExpectArgs(rec::calls[0], {L('A'), I(0), I(0), I(0)}, "size of nothing");

  c = ct::OneCall([] { cblas_dgemm_free(B); }, "free");
  EXPECT_EQ(c.name, "dgemm_free");
  ct::ExpectArgs(c, {P(B)}, "free");
  c = ct::OneCall([] { cblas_sgemm_free(nullptr); }, "free null");
  EXPECT_EQ(c.name, "sgemm_free");
  ct::ExpectArgs(c, {P(nullptr)}, "free null");
}

}  // namespace
