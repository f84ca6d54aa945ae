// Level-2 wrappers against the recorder: the order and positions of their checks, what the
// Fortran entry receives in each layout, and the conjugated copies and in-place conjugations of
// the complex row-major calls, which must leave the caller's vectors bit for bit as they were.
#include <math.h>

#include "blas/blas_types.h"
#include "calls_support.h"
#include "common/blas_test.h"

namespace {

using ct::Any;
using ct::C;
using ct::I;
using ct::L;
using ct::P;
using ct::R;

const CBLAS_LAYOUT kCol = CblasColMajor, kRow = CblasRowMajor;
const CBLAS_TRANSPOSE kN = CblasNoTrans, kT = CblasTrans, kC = CblasConjTrans;
const CBLAS_UPLO kU = CblasUpper, kL = CblasLower;
const CBLAS_DIAG kNU = CblasNonUnit, kUD = CblasUnit;

template <class E>
E Code(int v) {
  return static_cast<E>(v);
}

double A[512], X[64], Y[64];
float Af[512], Xf[64], Yf[64];
const double kZ1[2] = {1.5, -2.5}, kZ2[2] = {0.5, 0.25};
const double kZeroOne[2][2] = {{0, 0}, {1, 0}};

// ---- argument checks ----

TEST(CblasLevel2Calls, LayoutFirst) {
  const CBLAS_LAYOUT bad = Code<CBLAS_LAYOUT>(0);
  const CBLAS_TRANSPOSE bt = Code<CBLAS_TRANSPOSE>(0);
  const CBLAS_UPLO bu = Code<CBLAS_UPLO>(0);
  const CBLAS_DIAG bd = Code<CBLAS_DIAG>(0);
  ct::ExpectReports({
      {"dgemv", [&] { cblas_dgemv(bad, bt, -1, -1, 1, A, 0, X, 0, 1, Y, 0); }, "cblas_dgemv", 1},
      {"zgemv", [&] { cblas_zgemv(bad, bt, -1, -1, kZ1, A, 0, X, 0, kZ2, Y, 0); }, "cblas_zgemv", 1},
      {"sgbmv", [&] { cblas_sgbmv(bad, bt, -1, -1, -1, -1, 1, Af, 0, Xf, 0, 1, Yf, 0); }, "cblas_sgbmv", 1},
      {"chemv", [&] { cblas_chemv(bad, bu, -1, kZ1, A, 0, X, 0, kZ2, Y, 0); }, "cblas_chemv", 1},
      {"zhbmv", [&] { cblas_zhbmv(bad, bu, 3, -1, kZ1, A, 0, X, 0, kZ2, Y, 0); }, "cblas_zhbmv", 1},
      {"dspmv", [&] { cblas_dspmv(bad, bu, -1, 1, A, X, 0, 1, Y, 0); }, "cblas_dspmv", 1},
      {"ztrsv", [&] { cblas_ztrsv(bad, bu, bt, bd, -1, A, 0, X, 0); }, "cblas_ztrsv", 1},
      {"ctbmv", [&] { cblas_ctbmv(bad, bu, kC, bd, 3, -1, A, 0, X, 0); }, "cblas_ctbmv", 1},
      {"dtpsv", [&] { cblas_dtpsv(bad, bu, bt, bd, -1, A, X, 0); }, "cblas_dtpsv", 1},
      {"zgerc", [&] { cblas_zgerc(bad, -1, 3, kZ1, X, 0, Y, 0, A, 0); }, "cblas_zgerc", 1},
      {"cher", [&] { cblas_cher(bad, bu, 3, 1, X, 0, A, 0); }, "cblas_cher", 1},
      {"dspr", [&] { cblas_dspr(bad, bu, -1, 1, X, 0, A); }, "cblas_dspr", 1},
      {"zher2", [&] { cblas_zher2(bad, bu, 3, kZ1, X, 0, Y, 0, A, 0); }, "cblas_zher2", 1},
      {"chpr2", [&] { cblas_chpr2(bad, bu, 3, kZ1, X, 0, Y, 0, A); }, "cblas_chpr2", 1},
  });
  EXPECT_TRUE(rec::allocations.empty());
}

TEST(CblasLevel2Calls, CheckOrder) {
  ct::ExpectReports({
      {"gemv trans", [] { cblas_dgemv(kCol, Code<CBLAS_TRANSPOSE>(114), -1, 2, 1, A, 0, X, 1, 1, Y, 1); }, "cblas_dgemv", 2},
      {"gemv trans with nothing to do", [] { cblas_zgemv(kCol, Code<CBLAS_TRANSPOSE>(0), 0, 0, kZ1, A, 1, X, 1, kZ2, Y, 1); }, "cblas_zgemv", 2},
      {"complex row-major gemv tests trans after the sizes", [] { cblas_cgemv(kRow, Code<CBLAS_TRANSPOSE>(0), 2, 2, kZ1, A, 1, X, 1, kZ2, Y, 1); }, "cblas_cgemv", 7},
      {"complex row-major gemv trans", [] { cblas_cgemv(kRow, Code<CBLAS_TRANSPOSE>(0), 2, 2, kZ1, A, 2, X, 1, kZ2, Y, 1); }, "cblas_cgemv", 2},
      {"complex row-major gbmv trans", [] { cblas_zgbmv(kRow, Code<CBLAS_TRANSPOSE>(0), 2, 2, 0, 0, kZ1, A, 1, X, 1, kZ2, Y, 1); }, "cblas_zgbmv", 2},
      {"gemv m", [] { cblas_dgemv(kRow, kN, -1, -2, 1, A, 0, X, 0, 1, Y, 0); }, "cblas_dgemv", 3},
      {"gemv n", [] { cblas_dgemv(kCol, kN, 2, -2, 1, A, 0, X, 0, 1, Y, 0); }, "cblas_dgemv", 4},
      {"gemv column-major lda >= m", [] { cblas_dgemv(kCol, kN, 3, 2, 1, A, 2, X, 1, 1, Y, 1); }, "cblas_dgemv", 7},
      {"gemv row-major lda >= n", [] { cblas_dgemv(kRow, kN, 2, 3, 1, A, 2, X, 1, 1, Y, 1); }, "cblas_dgemv", 7},
      {"gemv lda >= 1 when m is 0", [] { cblas_dgemv(kCol, kN, 0, 3, 1, A, 0, X, 1, 1, Y, 1); }, "cblas_dgemv", 7},
      {"gemv incx", [] { cblas_sgemv(kCol, kT, 2, 2, 1, Af, 2, Xf, 0, 1, Yf, 0); }, "cblas_sgemv", 9},
      {"gemv incy", [] { cblas_dgemv(kCol, kN, 2, 2, 1, A, 2, X, -1, 1, Y, 0); }, "cblas_dgemv", 12},
      {"gbmv m", [] { cblas_dgbmv(kCol, kN, -1, -1, -1, -1, 1, A, 0, X, 0, 1, Y, 0); }, "cblas_dgbmv", 3},
      {"gbmv n", [] { cblas_dgbmv(kCol, kN, 1, -1, -1, -1, 1, A, 0, X, 0, 1, Y, 0); }, "cblas_dgbmv", 4},
      {"gbmv kl", [] { cblas_dgbmv(kCol, kN, 1, 1, -1, -1, 1, A, 0, X, 0, 1, Y, 0); }, "cblas_dgbmv", 5},
      {"gbmv ku", [] { cblas_dgbmv(kCol, kN, 1, 1, 1, -1, 1, A, 0, X, 0, 1, Y, 0); }, "cblas_dgbmv", 6},
      {"gbmv row-major lda >= kl + ku + 1", [] { cblas_dgbmv(kRow, kN, 4, 5, 2, 1, 1, A, 3, X, 1, 1, Y, 1); }, "cblas_dgbmv", 9},
      {"gbmv lda without overflow", [] { cblas_dgbmv(kCol, kN, 4, 5, 2147483647, 2147483647, 1, A, 2147483647, X, 1, 1, Y, 1); }, "cblas_dgbmv", 9},
      {"gbmv incx", [] { cblas_dgbmv(kCol, kN, 4, 5, 2, 1, 1, A, 4, X, 0, 1, Y, 0); }, "cblas_dgbmv", 11},
      {"gbmv incy", [] { cblas_zgbmv(kCol, kC, 4, 5, 2, 1, kZ1, A, 4, X, 1, kZ2, Y, 0); }, "cblas_zgbmv", 14},
      {"symv uplo", [] { cblas_dsymv(kCol, Code<CBLAS_UPLO>(0), -1, 1, A, 0, X, 0, 1, Y, 0); }, "cblas_dsymv", 2},
      {"symv n", [] { cblas_dsymv(kCol, kU, -1, 1, A, 0, X, 0, 1, Y, 0); }, "cblas_dsymv", 3},
      {"symv lda", [] { cblas_dsymv(kRow, kU, 3, 1, A, 2, X, 0, 1, Y, 0); }, "cblas_dsymv", 6},
      {"symv incx", [] { cblas_ssymv(kRow, kU, 3, 1, Af, 3, Xf, 0, 1, Yf, 0); }, "cblas_ssymv", 8},
      {"symv incy", [] { cblas_zhemv(kCol, kL, 3, kZ1, A, 3, X, 1, kZ2, Y, 0); }, "cblas_zhemv", 11},
      {"sbmv k", [] { cblas_dsbmv(kCol, kU, 3, -1, 1, A, 0, X, 0, 1, Y, 0); }, "cblas_dsbmv", 4},
      {"sbmv lda >= k + 1", [] { cblas_dsbmv(kCol, kU, 3, 2, 1, A, 2, X, 0, 1, Y, 0); }, "cblas_dsbmv", 7},
      {"sbmv lda >= k + 1 without overflow", [] { cblas_dsbmv(kCol, kU, 3, 2147483647, 1, A, 2147483647, X, 1, 1, Y, 1); }, "cblas_dsbmv", 7},
      {"sbmv incx", [] { cblas_chbmv(kCol, kU, 3, 2, kZ1, A, 3, X, 0, kZ2, Y, 0); }, "cblas_chbmv", 9},
      {"sbmv incy", [] { cblas_dsbmv(kRow, kL, 3, 2, 1, A, 3, X, 1, 1, Y, 0); }, "cblas_dsbmv", 12},
      {"spmv n", [] { cblas_sspmv(kRow, kL, -3, 1, Af, Xf, 0, 1, Yf, 0); }, "cblas_sspmv", 3},
      {"spmv incx", [] { cblas_dspmv(kCol, kL, 3, 1, A, X, 0, 1, Y, 0); }, "cblas_dspmv", 7},
      {"spmv incy", [] { cblas_zhpmv(kCol, kL, 3, kZ1, A, X, 1, kZ2, Y, 0); }, "cblas_zhpmv", 10},
      {"trmv uplo", [] { cblas_dtrmv(kCol, Code<CBLAS_UPLO>(0), Code<CBLAS_TRANSPOSE>(0), kNU, -1, A, 0, X, 0); }, "cblas_dtrmv", 2},
      {"trmv trans", [] { cblas_dtrmv(kCol, kU, Code<CBLAS_TRANSPOSE>(0), Code<CBLAS_DIAG>(0), -1, A, 0, X, 0); }, "cblas_dtrmv", 3},
      {"trmv diag", [] { cblas_dtrsv(kRow, kU, kN, Code<CBLAS_DIAG>(0), -1, A, 0, X, 0); }, "cblas_dtrsv", 4},
      {"trmv n", [] { cblas_strsv(kRow, kU, kN, kUD, -1, Af, 0, Xf, 0); }, "cblas_strsv", 5},
      {"trmv lda", [] { cblas_ztrmv(kCol, kU, kT, kUD, 3, A, 2, X, 0); }, "cblas_ztrmv", 7},
      {"trmv incx", [] { cblas_ctrsv(kCol, kL, kC, kNU, 3, A, 3, X, 0); }, "cblas_ctrsv", 9},
      {"tbmv n", [] { cblas_dtbmv(kRow, kU, kN, kNU, -1, -1, A, 0, X, 0); }, "cblas_dtbmv", 5},
      {"tbmv k", [] { cblas_dtbmv(kRow, kU, kN, kNU, 3, -1, A, 0, X, 0); }, "cblas_dtbmv", 6},
      {"tbmv lda >= k + 1", [] { cblas_dtbsv(kCol, kU, kN, kNU, 3, 1, A, 1, X, 0); }, "cblas_dtbsv", 8},
      {"tbmv incx", [] { cblas_ztbsv(kCol, kU, kN, kNU, 3, 1, A, 2, X, 0); }, "cblas_ztbsv", 10},
      {"tpmv n", [] { cblas_dtpmv(kCol, kU, kN, kNU, -1, A, X, 0); }, "cblas_dtpmv", 5},
      {"tpmv incx", [] { cblas_ctpsv(kCol, kU, kN, kNU, 2, A, X, 0); }, "cblas_ctpsv", 8},
      {"ger m", [] { cblas_dger(kCol, -1, -1, 1, X, 0, Y, 0, A, 0); }, "cblas_dger", 2},
      {"ger n", [] { cblas_dger(kCol, 1, -1, 1, X, 0, Y, 0, A, 0); }, "cblas_dger", 3},
      {"ger lda before the increments", [] { cblas_dger(kCol, 2, 2, 1, X, 0, Y, 0, A, 1); }, "cblas_dger", 10},
      {"ger row-major lda >= n", [] { cblas_dger(kRow, 2, 5, 1, X, 1, Y, 1, A, 4); }, "cblas_dger", 10},
      {"ger incx", [] { cblas_zgeru(kCol, 2, 5, kZ1, X, 0, Y, 0, A, 2); }, "cblas_zgeru", 6},
      {"ger incy", [] { cblas_cgerc(kCol, 2, 5, kZ1, X, 1, Y, 0, A, 2); }, "cblas_cgerc", 8},
      {"syr uplo", [] { cblas_dsyr(kCol, Code<CBLAS_UPLO>(0), -1, 1, X, 0, A, 0); }, "cblas_dsyr", 2},
      {"syr n", [] { cblas_dsyr(kCol, kU, -1, 1, X, 0, A, 0); }, "cblas_dsyr", 3},
      {"syr lda before incx", [] { cblas_dsyr(kCol, kU, 2, 1, X, 0, A, 0); }, "cblas_dsyr", 8},
      {"syr incx", [] { cblas_zher(kCol, kU, 2, 1, X, 0, A, 2); }, "cblas_zher", 6},
      {"spr incx", [] { cblas_chpr(kCol, kU, 2, 1, X, 0, A); }, "cblas_chpr", 6},
      {"syr2 lda", [] { cblas_dsyr2(kCol, kU, 2, 1, X, 0, Y, 0, A, 1); }, "cblas_dsyr2", 10},
      {"syr2 incx", [] { cblas_dsyr2(kCol, kU, 2, 1, X, 0, Y, 0, A, 2); }, "cblas_dsyr2", 6},
      {"syr2 incy", [] { cblas_cher2(kCol, kU, 2, kZ1, X, 1, Y, 0, A, 2); }, "cblas_cher2", 8},
      {"spr2 n", [] { cblas_sspr2(kCol, kU, -2, 1, Xf, 0, Yf, 0, Af); }, "cblas_sspr2", 3},
      {"spr2 incy", [] { cblas_zhpr2(kCol, kU, 2, kZ1, X, 1, Y, 0, A); }, "cblas_zhpr2", 8},
  });
}

// Negative increments pass; a zero dimension reaches the entry except in gemv and gbmv, which
// return at once when there is nothing to do.
TEST(CblasLevel2Calls, QuickReturns) {
  ct::ExpectNoCall([] { cblas_dgemv(kCol, kN, 0, 3, 1, A, 1, X, 1, 1, Y, 1); }, "gemv m = 0");
  ct::ExpectNoCall([] { cblas_dgemv(kRow, kT, 3, 0, 1, A, 1, X, 1, 1, Y, 1); }, "gemv n = 0");
  ct::ExpectNoCall([] { cblas_dgemv(kCol, kN, 2, 2, 0, A, 2, X, 1, 1, Y, 1); }, "alpha 0, beta 1");
  ct::ExpectNoCall([] { cblas_sgbmv(kRow, kN, 2, 2, 0, 0, 0, Af, 1, Xf, 1, 1, Yf, 1); },
                   "sgbmv alpha 0, beta 1");
  ct::ExpectNoCall([] { cblas_zgemv(kCol, kC, 2, 2, kZeroOne[0], A, 2, X, 1, kZeroOne[1], Y, 1); },
                   "zgemv alpha 0, beta 1");
  const float zero8[2] = {0, -0.0f}, one8[2] = {1, 0};
  ct::ExpectNoCall([&] { cblas_cgbmv(kRow, kC, 2, 2, 1, 1, zero8, A, 3, X, -1, one8, Y, -1); },
                   "cgbmv alpha 0, beta 1");
  // A complex row-major gemv or gbmv looks at its transposition code only when there is work.
  ct::ExpectNoCall([] { cblas_cgemv(kRow, Code<CBLAS_TRANSPOSE>(0), 0, 0, kZ1, A, 1, X, 1, kZ2, Y, 1); },
                   "complex row-major gemv, bad trans, m = n = 0");
  ct::ExpectNoCall([] { cblas_zgbmv(kRow, Code<CBLAS_TRANSPOSE>(0), 2, 0, 0, 0, kZ1, A, 1, X, 1, kZ2, Y, 1); },
                   "complex row-major gbmv, bad trans, n = 0");
  ct::OneCall([] { cblas_dgemv(kCol, kN, 2, 2, 0, A, 2, X, 1, 0, Y, 1); }, "alpha 0, beta 0");
  ct::OneCall([] { cblas_dgemv(kCol, kN, 2, 2, NAN, A, 2, X, 1, 1, Y, 1); }, "alpha NaN");
  ct::OneCall([] { cblas_dgemv(kCol, kN, 2, 2, 0, A, 2, X, 1, NAN, Y, 1); }, "beta NaN");
  const double beta_i[2] = {1, 1e-300}, alpha_nan[2] = {0, NAN};
  ct::OneCall([&] { cblas_zgemv(kCol, kN, 2, 2, kZeroOne[0], A, 2, X, 1, beta_i, Y, 1); },
              "beta with an imaginary part");
  ct::OneCall([&] { cblas_zgemv(kCol, kN, 2, 2, alpha_nan, A, 2, X, 1, kZeroOne[1], Y, 1); },
              "alpha with a NaN part");
  ct::OneCall([] { cblas_dsymv(kCol, kU, 0, 1, A, 1, X, 1, 1, Y, 1); }, "symv n = 0");
  ct::OneCall([] { cblas_dtrsv(kRow, kL, kT, kUD, 0, A, 1, X, -3); }, "trsv n = 0");
  ct::OneCall([] { cblas_dger(kRow, 0, 0, 1, X, -1, Y, -2, A, 1); }, "ger m = n = 0");
}

// ---- what the entry receives ----

TEST(CblasLevel2Calls, Mapping) {
  struct mapping {
    const char *label;
    std::function<void()> run;
    const char *entry;
    std::vector<ct::want> args;
  };
  const mapping cases[] = {
      {"dgemv column-major", [] { cblas_dgemv(kCol, kC, 3, 2, 1.5, A, 3, X, -1, 2.5, Y, 2); }, "dgemv",
       {L('C'), I(3), I(2), R(1.5), P(A), I(3), P(X), I(-1), R(2.5), P(Y), I(2)}},
      {"dgemv row-major", [] { cblas_dgemv(kRow, kN, 3, 2, 1.5, A, 2, X, -1, 2.5, Y, 2); }, "dgemv",
       {L('T'), I(2), I(3), R(1.5), P(A), I(2), P(X), I(-1), R(2.5), P(Y), I(2)}},
      {"sgemv row-major 113", [] { cblas_sgemv(kRow, kC, 3, 2, 1.5f, Af, 2, Xf, 1, 2.5f, Yf, 1); }, "sgemv",
       {L('N'), I(2), I(3), R(1.5), P(Af), I(2), P(Xf), I(1), R(2.5), P(Yf), I(1)}},
      {"zgemv row-major 112", [] { cblas_zgemv(kRow, kT, 3, 2, kZ1, A, 2, X, 1, kZ2, Y, 1); }, "zgemv",
       {L('N'), I(2), I(3), P(kZ1), P(A), I(2), P(X), I(1), P(kZ2), P(Y), I(1)}},
      {"cgemv row-major 111", [] { cblas_cgemv(kRow, kN, 3, 2, kZ1, A, 2, X, 1, kZ2, Y, 1); }, "cgemv",
       {L('T'), I(2), I(3), P(kZ1), P(A), I(2), P(X), I(1), P(kZ2), P(Y), I(1)}},
      {"dgbmv row-major", [] { cblas_dgbmv(kRow, kT, 4, 5, 2, 1, 1.5, A, 4, X, 1, 2.5, Y, -1); }, "dgbmv",
       {L('N'), I(5), I(4), I(1), I(2), R(1.5), P(A), I(4), P(X), I(1), R(2.5), P(Y), I(-1)}},
      {"zgbmv column-major", [] { cblas_zgbmv(kCol, kC, 4, 5, 2, 1, kZ1, A, 4, X, 1, kZ2, Y, -1); }, "zgbmv",
       {L('C'), I(4), I(5), I(2), I(1), P(kZ1), P(A), I(4), P(X), I(1), P(kZ2), P(Y), I(-1)}},
      {"dsymv row-major", [] { cblas_dsymv(kRow, kU, 3, 1.5, A, 4, X, 2, 2.5, Y, -2); }, "dsymv",
       {L('L'), I(3), R(1.5), P(A), I(4), P(X), I(2), R(2.5), P(Y), I(-2)}},
      {"zhemv column-major", [] { cblas_zhemv(kCol, kL, 3, kZ1, A, 4, X, 2, kZ2, Y, -2); }, "zhemv",
       {L('L'), I(3), P(kZ1), P(A), I(4), P(X), I(2), P(kZ2), P(Y), I(-2)}},
      {"ssbmv row-major", [] { cblas_ssbmv(kRow, kL, 3, 1, 1.5f, Af, 2, Xf, 1, 2.5f, Yf, 1); }, "ssbmv",
       {L('U'), I(3), I(1), R(1.5), P(Af), I(2), P(Xf), I(1), R(2.5), P(Yf), I(1)}},
      {"chbmv column-major", [] { cblas_chbmv(kCol, kU, 3, 1, kZ1, A, 2, X, 1, kZ2, Y, 1); }, "chbmv",
       {L('U'), I(3), I(1), P(kZ1), P(A), I(2), P(X), I(1), P(kZ2), P(Y), I(1)}},
      {"dspmv row-major", [] { cblas_dspmv(kRow, kL, 3, 1.5, A, X, 1, 2.5, Y, 1); }, "dspmv",
       {L('U'), I(3), R(1.5), P(A), P(X), I(1), R(2.5), P(Y), I(1)}},
      {"strmv row-major 113", [] { cblas_strmv(kRow, kU, kC, kUD, 3, Af, 3, Xf, 1); }, "strmv",
       {L('L'), L('N'), L('U'), I(3), P(Af), I(3), P(Xf), I(1)}},
      {"dtrsv row-major 111", [] { cblas_dtrsv(kRow, kL, kN, kNU, 3, A, 3, X, -1); }, "dtrsv",
       {L('U'), L('T'), L('N'), I(3), P(A), I(3), P(X), I(-1)}},
      {"ztrmv row-major 112", [] { cblas_ztrmv(kRow, kL, kT, kNU, 3, A, 3, X, -1); }, "ztrmv",
       {L('U'), L('N'), L('N'), I(3), P(A), I(3), P(X), I(-1)}},
      {"ctrsv column-major 113", [] { cblas_ctrsv(kCol, kL, kC, kUD, 3, A, 3, X, 2); }, "ctrsv",
       {L('L'), L('C'), L('U'), I(3), P(A), I(3), P(X), I(2)}},
      {"dtbmv row-major", [] { cblas_dtbmv(kRow, kU, kT, kUD, 4, 2, A, 3, X, 1); }, "dtbmv",
       {L('L'), L('N'), L('U'), I(4), I(2), P(A), I(3), P(X), I(1)}},
      {"ztbsv column-major", [] { cblas_ztbsv(kCol, kU, kC, kNU, 4, 2, A, 3, X, 1); }, "ztbsv",
       {L('U'), L('C'), L('N'), I(4), I(2), P(A), I(3), P(X), I(1)}},
      {"dtpsv row-major", [] { cblas_dtpsv(kRow, kL, kN, kNU, 4, A, X, 3); }, "dtpsv",
       {L('U'), L('T'), L('N'), I(4), P(A), P(X), I(3)}},
      {"ctpmv column-major", [] { cblas_ctpmv(kCol, kL, kT, kNU, 4, A, X, 3); }, "ctpmv",
       {L('L'), L('T'), L('N'), I(4), P(A), P(X), I(3)}},
      {"dger column-major", [] { cblas_dger(kCol, 2, 5, 1.5, X, 1, Y, -1, A, 2); }, "dger",
       {I(2), I(5), R(1.5), P(X), I(1), P(Y), I(-1), P(A), I(2)}},
      {"dger row-major", [] { cblas_dger(kRow, 2, 5, 1.5, X, 1, Y, -1, A, 5); }, "dger",
       {I(5), I(2), R(1.5), P(Y), I(-1), P(X), I(1), P(A), I(5)}},
      {"zgeru row-major", [] { cblas_zgeru(kRow, 2, 5, kZ1, X, 2, Y, 3, A, 5); }, "zgeru",
       {I(5), I(2), P(kZ1), P(Y), I(3), P(X), I(2), P(A), I(5)}},
      {"cgerc column-major", [] { cblas_cgerc(kCol, 2, 5, kZ1, X, 2, Y, 3, A, 2); }, "cgerc",
       {I(2), I(5), P(kZ1), P(X), I(2), P(Y), I(3), P(A), I(2)}},
      {"dsyr row-major", [] { cblas_dsyr(kRow, kU, 3, 1.5, X, 2, A, 3); }, "dsyr",
       {L('L'), I(3), R(1.5), P(X), I(2), P(A), I(3)}},
      {"zher column-major", [] { cblas_zher(kCol, kU, 3, 1.5, X, 2, A, 3); }, "zher",
       {L('U'), I(3), R(1.5), P(X), I(2), P(A), I(3)}},
      {"sspr row-major", [] { cblas_sspr(kRow, kL, 3, 1.5f, Xf, 2, Af); }, "sspr",
       {L('U'), I(3), R(1.5), P(Xf), I(2), P(Af)}},
      {"dsyr2 row-major keeps x and y in place", [] { cblas_dsyr2(kRow, kU, 3, 1.5, X, 2, Y, -1, A, 3); }, "dsyr2",
       {L('L'), I(3), R(1.5), P(X), I(2), P(Y), I(-1), P(A), I(3)}},
      {"zher2 column-major", [] { cblas_zher2(kCol, kL, 3, kZ1, X, 2, Y, -1, A, 3); }, "zher2",
       {L('L'), I(3), P(kZ1), P(X), I(2), P(Y), I(-1), P(A), I(3)}},
      {"dspr2 row-major", [] { cblas_dspr2(kRow, kL, 3, 1.5, X, 2, Y, -1, A); }, "dspr2",
       {L('U'), I(3), R(1.5), P(X), I(2), P(Y), I(-1), P(A)}},
      {"chpr2 column-major", [] { cblas_chpr2(kCol, kU, 3, kZ1, X, 2, Y, -1, A); }, "chpr2",
       {L('U'), I(3), P(kZ1), P(X), I(2), P(Y), I(-1), P(A)}},
  };
  for (const mapping &m : cases) {
    rec::call c = ct::OneCall(m.run, m.label);
    EXPECT_EQ(c.name, m.entry) << m.label;
    ct::ExpectArgs(c, m.args, m.label);
  }
  EXPECT_TRUE(rec::allocations.empty());
}

// ---- conjugation around the complex row-major calls ----

// Bit patterns that a floating-point operation would change or that compare equal to others:
// NaNs with payloads (quiet and signalling, both signs), signed zeros, a subnormal, infinity.
const uint64_t kBits64[] = {0x7ff8000000000123ull, 0xfff4000000000abcull, 0x8000000000000000ull,
                            0x0000000000000000ull, 0x0000000000000001ull, 0x3ff8000000000000ull,
                            0xc008000000000000ull, 0xfff0000000000000ull, 0x7ff00000000f0001ull};
const uint32_t kBits32[] = {0x7fc00123u, 0xffa00abcu, 0x80000000u, 0x00000000u, 0x00000001u,
                            0x3fc00000u, 0xc0400000u, 0xff800000u, 0x7f80f001u};

template <class E>
struct vec {
  std::vector<E> v;  // stored elements, and two more past the last that must stay untouched
  std::vector<E> orig;
  int n, inc;
  vec(int n_, int inc_, int seed) : n(n_), inc(inc_) {
    v.resize(qt::vlen(n, inc) + 2);
    for (size_t k = 0; k < v.size(); ++k) {
      set(v[k].re, (2 * k + seed) % 9);
      set(v[k].im, (5 * k + 2 * seed + 1) % 9);
    }
    orig = v;
  }
  static void set(float &r, size_t i) { memcpy(&r, &kBits32[i], 4); }
  static void set(double &r, size_t i) { memcpy(&r, &kBits64[i], 8); }
  E *data() { return v.data(); }
  // Logical element i as first stored.
  E logical(int i) const { return orig[qt::vidx(i, n, inc)]; }
  bool unchanged() const { return memcmp(v.data(), orig.data(), v.size() * sizeof(E)) == 0; }
};

template <class E>
E conj_bits(E e) {
  if (sizeof(e.im) == 4) {
    uint32_t b;
    memcpy(&b, &e.im, 4);
    b ^= 0x80000000u;
    memcpy(&e.im, &b, 4);
  } else {
    uint64_t b;
    memcpy(&b, &e.im, 8);
    b ^= 0x8000000000000000ull;
    memcpy(&e.im, &b, 8);
  }
  return e;
}

// While the entry runs, the stored elements of w are conjugated and nothing else is touched.
template <class E>
void ExpectConjugatedInPlace(const vec<E> &w, const std::string &label) {
  std::vector<bool> hit(w.v.size());
  for (int i = 0; i < w.n; ++i) hit[qt::vidx(i, w.n, w.inc)] = true;
  for (size_t k = 0; k < w.v.size(); ++k) {
    const E want = hit[k] ? conj_bits(w.orig[k]) : w.orig[k];
    EXPECT_TRUE(qt::same_bits(w.v[k], want)) << label << ": stored element " << k;
  }
}

// The copy holds the conjugated logical elements of w in order (increment 1), or in address
// order (for the packed rank-2 update, passed with increment 1 or -1).
template <class E>
void ExpectConjugatedCopy(const void *copy, const vec<E> &w, bool address_order,
                          const std::string &label) {
  const E *c = static_cast<const E *>(copy);
  const int64_t step = w.inc < 0 ? -(int64_t)w.inc : w.inc;
  for (int i = 0; i < w.n; ++i) {
    const E src = address_order ? w.orig[(size_t)(i * step)] : w.logical(i);
    EXPECT_TRUE(qt::same_bits(c[i], conj_bits(src))) << label << ": copy element " << i;
  }
}

std::function<void(const rec::call &)> g_inspect;
void Inspect(const rec::call &c) { g_inspect(c); }

// Runs the wrapper with `inspect` looking at the state during the entry call.
void RunInspected(const std::function<void()> &run, const std::function<void(const rec::call &)> &inspect) {
  rec::reset();
  g_inspect = inspect;
  rec::on_call = Inspect;
  run();
}

// Each scratch block was asked for with the exact size and 128-byte alignment and given back.
void ExpectScratch(std::initializer_list<uint64_t> sizes, const std::string &label) {
  ASSERT_EQ(rec::allocations.size(), sizes.size()) << label;
  size_t k = 0;
  for (uint64_t size : sizes) {
    EXPECT_EQ(rec::allocations[k].size, size) << label;
    EXPECT_EQ(rec::allocations[k].alignment, 128) << label;
    EXPECT_NE(rec::allocations[k].block, nullptr) << label;
    ++k;
  }
  ASSERT_EQ(rec::releases.size(), sizes.size()) << label;
  for (size_t j = 0; j < sizes.size(); ++j) EXPECT_EQ(rec::releases[j], rec::allocations[j].block) << label;
}

// The complex element and real types, and the wrappers, of one precision.
template <class E>
struct cz;
template <>
struct cz<qor_complex8> {
  typedef float real;
  static constexpr const char *p = "c";
  static constexpr auto gemv = &cblas_cgemv;
  static constexpr auto gbmv = &cblas_cgbmv;
  static constexpr auto hemv = &cblas_chemv;
  static constexpr auto hbmv = &cblas_chbmv;
  static constexpr auto hpmv = &cblas_chpmv;
  static constexpr auto trmv = &cblas_ctrmv;
  static constexpr auto trsv = &cblas_ctrsv;
  static constexpr auto tbmv = &cblas_ctbmv;
  static constexpr auto tbsv = &cblas_ctbsv;
  static constexpr auto tpmv = &cblas_ctpmv;
  static constexpr auto tpsv = &cblas_ctpsv;
  static constexpr auto gerc = &cblas_cgerc;
  static constexpr auto her = &cblas_cher;
  static constexpr auto hpr = &cblas_chpr;
  static constexpr auto her2 = &cblas_cher2;
  static constexpr auto hpr2 = &cblas_chpr2;
};
template <>
struct cz<qor_complex16> {
  typedef double real;
  static constexpr const char *p = "z";
  static constexpr auto gemv = &cblas_zgemv;
  static constexpr auto gbmv = &cblas_zgbmv;
  static constexpr auto hemv = &cblas_zhemv;
  static constexpr auto hbmv = &cblas_zhbmv;
  static constexpr auto hpmv = &cblas_zhpmv;
  static constexpr auto trmv = &cblas_ztrmv;
  static constexpr auto trsv = &cblas_ztrsv;
  static constexpr auto tbmv = &cblas_ztbmv;
  static constexpr auto tbsv = &cblas_ztbsv;
  static constexpr auto tpmv = &cblas_ztpmv;
  static constexpr auto tpsv = &cblas_ztpsv;
  static constexpr auto gerc = &cblas_zgerc;
  static constexpr auto her = &cblas_zher;
  static constexpr auto hpr = &cblas_zhpr;
  static constexpr auto her2 = &cblas_zher2;
  static constexpr auto hpr2 = &cblas_zhpr2;
};

template <class E>
std::string Name(const char *op) {
  return std::string(cz<E>::p) + op;
}

template <class E>
class CblasConj : public ::testing::Test {};
typedef ::testing::Types<qor_complex8, qor_complex16> ComplexTypes;
TYPED_TEST_SUITE(CblasConj, ComplexTypes);

// y := alpha*A^H*x + beta*y for the row-major A: conj(y) := conj(alpha)*B*conj(x) + conj(beta)*conj(y)
// with B the stored matrix read by columns.
TYPED_TEST(CblasConj, GeneralConjTrans) {
  typedef TypeParam E;
  typedef typename cz<E>::real T;
  const T alpha[2] = {1.5, -2.5}, beta[2] = {0.5, 0.25};
  for (int incx : {2, -2}) {
    for (int incy : {1, -3}) {
      for (bool band : {false, true}) {
        const std::string label = Name<E>(band ? "gbmv" : "gemv") + " incx " +
                                  std::to_string(incx) + " incy " + std::to_string(incy);
        const int m = 3, n = 4;
        vec<E> x(m, incx, 1), y(n, incy, 2);
        E a[64] = {};
        RunInspected(
            [&] {
              if (band)
                cz<E>::gbmv(kRow, kC, m, n, 1, 2, alpha, a, 4, x.data(), incx, beta, y.data(), incy);
              else
                cz<E>::gemv(kRow, kC, m, n, alpha, a, 4, x.data(), incx, beta, y.data(), incy);
            },
            [&](const rec::call &c) {
              ASSERT_EQ(rec::allocations.size(), 1u);
              const void *copy = rec::allocations[0].block;
              if (band)
                ct::ExpectArgs(c, {L('N'), I(n), I(m), I(2), I(1), C(1.5, 2.5), P(a), I(4), P(copy), I(1),
                                   C(0.5, -0.25), P(y.data()), I(incy)},
                               label);
              else
                ct::ExpectArgs(c, {L('N'), I(n), I(m), C(1.5, 2.5), P(a), I(4), P(copy), I(1),
                                   C(0.5, -0.25), P(y.data()), I(incy)},
                               label);
              ExpectConjugatedCopy(copy, x, false, label);
              ExpectConjugatedInPlace(y, label);
            });
        ASSERT_EQ(rec::calls.size(), 1u) << label;
        EXPECT_EQ(rec::calls[0].name, Name<E>(band ? "gbmv" : "gemv"));
        EXPECT_TRUE(rec::reports.empty()) << label;
        ExpectScratch({m * sizeof(E)}, label);
        EXPECT_TRUE(x.unchanged()) << label;
        EXPECT_TRUE(y.unchanged()) << label;
      }
    }
  }
}

// The complex row-major general kinds look at the transposition after every other check and the
// early return.
TYPED_TEST(CblasConj, GeneralTransLast) {
  typedef TypeParam E;
  typedef typename cz<E>::real T;
  const T alpha[2] = {1, 0}, beta[2] = {1, 0}, zero[2] = {0, 0};
  vec<E> x(3, 1, 1), y(3, 1, 2);
  E a[64] = {};
  const CBLAS_TRANSPOSE bad = Code<CBLAS_TRANSPOSE>(114);
  const std::string gemv = "cblas_" + Name<E>("gemv"), gbmv = "cblas_" + Name<E>("gbmv");
  ct::ExpectNoCall([&] { cz<E>::gemv(kRow, kC, 0, 3, alpha, a, 3, x.data(), 1, beta, y.data(), 1); },
                   "m = 0");
  ct::ExpectNoCall([&] { cz<E>::gemv(kRow, bad, 0, 3, alpha, a, 3, x.data(), 1, beta, y.data(), 1); },
                   "m = 0 with a bad code");
  ct::ExpectNoCall([&] { cz<E>::gbmv(kRow, bad, 3, 3, 0, 0, zero, a, 1, x.data(), 1, beta, y.data(), 1); },
                   "alpha 0, beta 1 with a bad code");
  EXPECT_TRUE(rec::allocations.empty());
  ct::ExpectReports({
      {"bad code", [&] { cz<E>::gemv(kRow, bad, 3, 3, alpha, a, 3, x.data(), 1, beta, y.data(), 1); }, gemv.c_str(), 2},
      {"incx before the code", [&] { cz<E>::gemv(kRow, bad, 3, 3, alpha, a, 3, x.data(), 0, beta, y.data(), 1); }, gemv.c_str(), 9},
      {"column-major: the code first", [&] { cz<E>::gemv(kCol, bad, 3, 3, alpha, a, 3, x.data(), 0, beta, y.data(), 1); }, gemv.c_str(), 2},
      {"gbmv lda before the code", [&] { cz<E>::gbmv(kRow, bad, 3, 3, 1, 1, alpha, a, 2, x.data(), 1, beta, y.data(), 1); }, gbmv.c_str(), 9},
      {"gbmv bad code", [&] { cz<E>::gbmv(kRow, bad, 3, 3, 1, 1, alpha, a, 3, x.data(), 1, beta, y.data(), 1); }, gbmv.c_str(), 2},
  });
  EXPECT_TRUE(rec::allocations.empty());
  EXPECT_TRUE(x.unchanged());
  EXPECT_TRUE(y.unchanged());
}

// Hermitian products: conj(y) := conj(alpha)*conj(A)*conj(x) + conj(beta)*conj(y) with the copy
// made before the triangle code is looked at.
TYPED_TEST(CblasConj, HermitianProducts) {
  typedef TypeParam E;
  typedef typename cz<E>::real T;
  const T alpha[2] = {1.5, -2.5}, beta[2] = {-0.0, 0.0};
  E a[64] = {};
  for (int kind = 0; kind < 3; ++kind) {
    for (int incx : {3, -2}) {
      const int n = 4, incy = -1;
      const std::string op = Name<E>(kind == 0 ? "hemv" : kind == 1 ? "hbmv" : "hpmv");
      const std::string label = op + " incx " + std::to_string(incx);
      vec<E> x(n, incx, 3), y(n, incy, 4);
      auto run = [&](CBLAS_UPLO uplo, int incx_arg) {
        if (kind == 0) cz<E>::hemv(kRow, uplo, n, alpha, a, 4, x.data(), incx_arg, beta, y.data(), incy);
        if (kind == 1) cz<E>::hbmv(kRow, uplo, n, 2, alpha, a, 3, x.data(), incx_arg, beta, y.data(), incy);
        if (kind == 2) cz<E>::hpmv(kRow, uplo, n, alpha, a, x.data(), incx_arg, beta, y.data(), incy);
      };
      RunInspected([&] { run(kU, incx); },
                   [&](const rec::call &c) {
                     const void *copy = rec::allocations.at(0).block;
                     if (kind == 0)
                       ct::ExpectArgs(c, {L('L'), I(n), C(1.5, 2.5), P(a), I(4), P(copy), I(1),
                                          C(-0.0, -0.0), P(y.data()), I(incy)}, label);
                     if (kind == 1)
                       ct::ExpectArgs(c, {L('L'), I(n), I(2), C(1.5, 2.5), P(a), I(3), P(copy), I(1),
                                          C(-0.0, -0.0), P(y.data()), I(incy)}, label);
                     if (kind == 2)
                       ct::ExpectArgs(c, {L('L'), I(n), C(1.5, 2.5), P(a), P(copy), I(1),
                                          C(-0.0, -0.0), P(y.data()), I(incy)}, label);
                     EXPECT_TRUE(std::signbit(c.args[kind == 2 ? 6 : kind == 1 ? 8 : 7].im)) << label;
                     ExpectConjugatedCopy(copy, x, false, label);
                     ExpectConjugatedInPlace(y, label);
                   });
      ASSERT_EQ(rec::calls.size(), 1u) << label;
      ExpectScratch({n * sizeof(E)}, label);
      EXPECT_TRUE(x.unchanged()) << label;
      EXPECT_TRUE(y.unchanged()) << label;

      // A bad triangle code and a bad increment are found after the copy; y is restored.
      const std::string name = "cblas_" + op;
      const int incx_position = kind == 0 ? 8 : kind == 1 ? 9 : 7;
      ct::ExpectReports({{"bad uplo", [&] { run(Code<CBLAS_UPLO>(0), incx); }, name.c_str(), 2}});
      ExpectScratch({n * sizeof(E)}, label + " bad uplo");
      EXPECT_TRUE(y.unchanged()) << label;
      ct::ExpectReports({{"incx 0", [&] { run(kU, 0); }, name.c_str(), incx_position}});
      ExpectScratch({n * sizeof(E)}, label + " incx 0");
      EXPECT_TRUE(y.unchanged()) << label;
      EXPECT_TRUE(x.unchanged()) << label;
    }
  }
}

TYPED_TEST(CblasConj, HermitianProductEmpty) {
  typedef TypeParam E;
  typedef typename cz<E>::real T;
  const T alpha[2] = {1, 2}, beta[2] = {3, 4};
  E a[4] = {}, x[2] = {}, y[2] = {};
  // No copy for n = 0: the caller's x and increment, with the conjugated scalars.
  rec::call c = ct::OneCall([&] { cz<E>::hemv(kRow, kL, 0, alpha, a, 1, x, -5, beta, y, 7); }, "n = 0");
  ct::ExpectArgs(c, {L('U'), I(0), C(1, -2), P(a), I(1), P(x), I(-5), C(3, -4), P(y), I(7)}, "n = 0");
  EXPECT_TRUE(rec::allocations.empty());
  ct::ExpectReports({{"n < 0", [&] { cz<E>::hpmv(kRow, kL, -1, alpha, a, x, 1, beta, y, 1); },
                      ("cblas_" + Name<E>("hpmv")).c_str(), 3}});
  EXPECT_TRUE(rec::allocations.empty());
}

// Triangular kinds with 113: x conjugated in place around the plain call, after the
// transposition code and before the diagonal code.
TYPED_TEST(CblasConj, TriangularConjTrans) {
  typedef TypeParam E;
  E a[64] = {};
  for (int kind = 0; kind < 6; ++kind) {
    const char *ops[] = {"trmv", "trsv", "tbmv", "tbsv", "tpmv", "tpsv"};
    const int diag_pos = 4, incx_pos[] = {9, 9, 10, 10, 8, 8};
    const std::string label = Name<E>(ops[kind]), name = "cblas_" + label;
    for (int incx : {2, -3}) {
      const int n = 3;
      vec<E> x(n, incx, 5);
      auto run = [&](CBLAS_TRANSPOSE t, CBLAS_DIAG d, int inc) {
        switch (kind) {
          case 0: cz<E>::trmv(kRow, kL, t, d, n, a, 3, x.data(), inc); break;
          case 1: cz<E>::trsv(kRow, kL, t, d, n, a, 3, x.data(), inc); break;
          case 2: cz<E>::tbmv(kRow, kL, t, d, n, 1, a, 2, x.data(), inc); break;
          case 3: cz<E>::tbsv(kRow, kL, t, d, n, 1, a, 2, x.data(), inc); break;
          case 4: cz<E>::tpmv(kRow, kL, t, d, n, a, x.data(), inc); break;
          case 5: cz<E>::tpsv(kRow, kL, t, d, n, a, x.data(), inc); break;
        }
      };
      RunInspected([&] { run(kC, kNU, incx); },
                   [&](const rec::call &c) {
                     EXPECT_EQ(c.name, label);
                     EXPECT_EQ(c.args[0].ch, 'U') << label;
                     EXPECT_EQ(c.args[1].ch, 'N') << label;
                     EXPECT_EQ(c.args[2].ch, 'N') << label;
                     EXPECT_EQ(c.args.back().i, incx) << label;
                     EXPECT_EQ(c.args[c.args.size() - 2].ptr, (uintptr_t)x.data()) << label;
                     ExpectConjugatedInPlace(x, label);
                   });
      ASSERT_EQ(rec::calls.size(), 1u) << label;
      EXPECT_TRUE(rec::allocations.empty()) << label << ": conjugated in place, no scratch";
      EXPECT_TRUE(x.unchanged()) << label;

      // 111 and 112 need no conjugation.
      RunInspected([&] { run(kT, kUD, incx); },
                   [&](const rec::call &c) {
                     EXPECT_EQ(c.args[1].ch, 'N') << label;
                     EXPECT_TRUE(x.unchanged()) << label;
                   });
      ct::ExpectReports({
          {"bad diag after the conjugation", [&] { run(kC, Code<CBLAS_DIAG>(0), incx); }, name.c_str(), diag_pos},
          {"incx 0", [&] { run(kC, kNU, 0); }, name.c_str(), incx_pos[kind]},
          {"bad trans", [&] { run(Code<CBLAS_TRANSPOSE>(0), kNU, incx); }, name.c_str(), 3},
      });
      EXPECT_TRUE(x.unchanged()) << label;
    }
  }
}

// Hermitian rank-1 updates: conj(A) receives alpha*conj(x)*conj(x)^H, alpha unchanged.
TYPED_TEST(CblasConj, HermitianRank1) {
  typedef TypeParam E;
  typedef typename cz<E>::real T;
  E a[64] = {};
  const T alpha = -0.0;
  for (bool packed : {false, true}) {
    const std::string label = Name<E>(packed ? "hpr" : "her"), name = "cblas_" + label;
    const int n = 3, incx = -2;
    vec<E> x(n, incx, 6);
    auto run = [&](CBLAS_UPLO uplo, int nn, int inc, int lda) {
      if (packed)
        cz<E>::hpr(kRow, uplo, nn, alpha, x.data(), inc, a);
      else
        cz<E>::her(kRow, uplo, nn, alpha, x.data(), inc, a, lda);
    };
    RunInspected([&] { run(kL, n, incx, 3); },
                 [&](const rec::call &c) {
                   const void *copy = rec::allocations.at(0).block;
                   if (packed)
                     ct::ExpectArgs(c, {L('U'), I(n), Any(), P(copy), I(1), P(a)}, label);
                   else
                     ct::ExpectArgs(c, {L('U'), I(n), Any(), P(copy), I(1), P(a), I(3)}, label);
                   EXPECT_TRUE(std::signbit(c.args[2].re)) << label << ": alpha unchanged";
                   ExpectConjugatedCopy(copy, x, false, label);
                 });
    ASSERT_EQ(rec::calls.size(), 1u) << label;
    ExpectScratch({n * sizeof(E)}, label);
    EXPECT_TRUE(x.unchanged()) << label;

    // The triangle code comes before the copy, the other checks after it.
    ct::ExpectReports({{"bad uplo", [&] { run(Code<CBLAS_UPLO>(0), n, incx, 3); }, name.c_str(), 2}});
    EXPECT_TRUE(rec::allocations.empty()) << label;
    ct::ExpectReports({{"incx 0", [&] { run(kU, n, 0, 3); }, name.c_str(), 6}});
    ExpectScratch({n * sizeof(E)}, label + " incx 0");
    if (!packed) {
      ct::ExpectReports({{"lda", [&] { run(kU, n, 0, 2); }, name.c_str(), 8}});
      ExpectScratch({n * sizeof(E)}, label + " lda");
    }
    // n = 0: no copy, the call goes on with n = 0.
    rec::call c = ct::OneCall([&] { run(kU, 0, 1, 1); }, label + " n = 0");
    EXPECT_EQ(c.args[1].i, 0);
    EXPECT_EQ(c.args[3].ptr, (uintptr_t)x.data());
    EXPECT_TRUE(rec::allocations.empty()) << label;
  }
}

// Hermitian rank-2 updates: conjugated copies of x and y passed in exchanged places.
TYPED_TEST(CblasConj, HermitianRank2) {
  typedef TypeParam E;
  typedef typename cz<E>::real T;
  E a[64] = {};
  const T alpha[2] = {1.5, -2.5};
  for (bool packed : {false, true}) {
    for (int incx : {-2, 2}) {
      const std::string label = Name<E>(packed ? "hpr2" : "her2") + " incx " + std::to_string(incx);
      const std::string name = "cblas_" + Name<E>(packed ? "hpr2" : "her2");
      const int n = 4, incy = 3;
      vec<E> x(n, incx, 7), y(n, incy, 8);
      auto run = [&](int nn, int ix, int iy, int lda) {
        if (packed)
          cz<E>::hpr2(kRow, kU, nn, alpha, x.data(), ix, y.data(), iy, a);
        else
          cz<E>::her2(kRow, kU, nn, alpha, x.data(), ix, y.data(), iy, a, lda);
      };
      RunInspected([&] { run(n, incx, incy, 4); },
                   [&](const rec::call &c) {
                     ASSERT_EQ(rec::allocations.size(), 2u);
                     const void *xc = rec::allocations[0].block, *yc = rec::allocations[1].block;
                     // her2 passes its copies with increment 1; hpr2 in address order with 1 or -1.
                     const int xi = packed ? (incx > 0 ? 1 : -1) : 1;
                     if (packed)
                       ct::ExpectArgs(c, {L('L'), I(n), P(alpha), P(yc), I(1), P(xc), I(xi), P(a)}, label);
                     else
                       ct::ExpectArgs(c, {L('L'), I(n), P(alpha), P(yc), I(1), P(xc), I(xi), P(a), I(4)}, label);
                     ExpectConjugatedCopy(xc, x, packed, label);
                     ExpectConjugatedCopy(yc, y, packed, label);
                   });
      ASSERT_EQ(rec::calls.size(), 1u) << label;
      ExpectScratch({n * sizeof(E), n * sizeof(E)}, label);
      EXPECT_TRUE(x.unchanged() && y.unchanged()) << label;

      ct::ExpectReports({{"incy 0", [&] { run(n, incx, 0, 4); }, name.c_str(), 8}});
      ExpectScratch({n * sizeof(E), n * sizeof(E)}, label + " incy 0");
      if (!packed) {
        ct::ExpectReports({{"lda before incx", [&] { run(n, 0, incy, 3); }, name.c_str(), 10}});
        ExpectScratch({n * sizeof(E), n * sizeof(E)}, label + " lda");
      }
      // n = 0: the caller's vectors and increments, exchanged.
      rec::call c = ct::OneCall([&] { run(0, incx, incy, 1); }, label + " n = 0");
      EXPECT_EQ(c.args[3].ptr, (uintptr_t)y.data()) << label;
      EXPECT_EQ(c.args[4].i, incy) << label;
      EXPECT_EQ(c.args[5].ptr, (uintptr_t)x.data()) << label;
      EXPECT_EQ(c.args[6].i, incx) << label;
      EXPECT_TRUE(rec::allocations.empty()) << label;
    }
  }
}

// Conjugated general rank-1 update: (x*y^H)^T = conj(y)*x^T through the unconjugated entry.
TYPED_TEST(CblasConj, GercRowMajor) {
  typedef TypeParam E;
  typedef typename cz<E>::real T;
  E a[64] = {};
  const T alpha[2] = {1.5, -2.5};
  const int m = 2, n = 3, incx = 1, incy = -2;
  vec<E> x(m, incx, 9), y(n, incy, 10);
  const std::string name = "cblas_" + Name<E>("gerc");
  RunInspected([&] { cz<E>::gerc(kRow, m, n, alpha, x.data(), incx, y.data(), incy, a, 3); },
               [&](const rec::call &c) {
                 const void *copy = rec::allocations.at(0).block;
                 EXPECT_EQ(c.name, Name<E>("geru"));
                 ct::ExpectArgs(c, {I(n), I(m), P(alpha), P(copy), I(1), P(x.data()), I(incx), P(a), I(3)},
                                "gerc");
                 ExpectConjugatedCopy(copy, y, false, "gerc");
               });
  ASSERT_EQ(rec::calls.size(), 1u);
  ExpectScratch({n * sizeof(E)}, "gerc");
  EXPECT_TRUE(x.unchanged() && y.unchanged());
  // The copy is made before the checks.
  ct::ExpectReports({{"m < 0", [&] { cz<E>::gerc(kRow, -1, n, alpha, x.data(), incx, y.data(), incy, a, 3); }, name.c_str(), 2}});
  ExpectScratch({n * sizeof(E)}, "m < 0");
  ct::ExpectReports({{"row-major lda >= n", [&] { cz<E>::gerc(kRow, m, n, alpha, x.data(), incx, y.data(), incy, a, 2); }, name.c_str(), 10}});
  ExpectScratch({n * sizeof(E)}, "lda");
  rec::call c = ct::OneCall([&] { cz<E>::gerc(kRow, m, 0, alpha, x.data(), incx, y.data(), incy, a, 1); }, "n = 0");
  EXPECT_EQ(c.name, Name<E>("geru"));
  ct::ExpectArgs(c, {I(0), I(m), P(alpha), P(y.data()), I(incy), P(x.data()), I(incx), P(a), I(1)}, "n = 0");
  EXPECT_TRUE(rec::allocations.empty());
}

// When no scratch is available the call reports code 1000 and changes nothing.
TYPED_TEST(CblasConj, NoScratch) {
  typedef TypeParam E;
  typedef typename cz<E>::real T;
  E a[64] = {};
  const T alpha[2] = {1, 2}, beta[2] = {3, 4};
  vec<E> x(3, -1, 11), y(3, 2, 12);
  struct fail_case {
    const char *op;
    int fail_at;
    std::function<void()> run;
    int released;
  };
  const fail_case cases[] = {
      {"gemv", 1, [&] { cz<E>::gemv(kRow, kC, 3, 3, alpha, a, 3, x.data(), -1, beta, y.data(), 2); }, 0},
      {"hemv", 1, [&] { cz<E>::hemv(kRow, Code<CBLAS_UPLO>(0), 3, alpha, a, 3, x.data(), -1, beta, y.data(), 2); }, 0},
      {"hbmv", 1, [&] { cz<E>::hbmv(kRow, kU, 3, 1, alpha, a, 2, x.data(), -1, beta, y.data(), 2); }, 0},
      {"her", 1, [&] { cz<E>::her(kRow, kU, 3, 1, x.data(), 0, a, 3); }, 0},
      {"her2", 1, [&] { cz<E>::her2(kRow, kU, 3, alpha, x.data(), -1, y.data(), 2, a, 3); }, 0},
      {"her2", 2, [&] { cz<E>::her2(kRow, kU, 3, alpha, x.data(), -1, y.data(), 2, a, 3); }, 1},
      {"hpr2", 2, [&] { cz<E>::hpr2(kRow, kU, 3, alpha, x.data(), -1, y.data(), 2, a); }, 1},
      {"gerc", 1, [&] { cz<E>::gerc(kRow, -1, 3, alpha, x.data(), -1, y.data(), 2, a, 3); }, 0},
  };
  for (const fail_case &f : cases) {
    const std::string name = "cblas_" + Name<E>(f.op);
    const std::string label = name + " allocation " + std::to_string(f.fail_at) + " fails";
    rec::reset();
    rec::fail_allocation = f.fail_at;
    f.run();
    ASSERT_EQ(rec::reports.size(), 1u) << label;
    EXPECT_EQ(rec::reports[0].name, name) << label;
    EXPECT_EQ(rec::reports[0].position, 1000) << label;
    EXPECT_EQ(rec::reports[0].wide, 1000) << label;
    EXPECT_TRUE(rec::calls.empty()) << label;
    EXPECT_EQ(rec::allocations.size(), (size_t)f.fail_at) << label;
    ASSERT_EQ(rec::releases.size(), (size_t)f.released) << label;
    if (f.released) {
      EXPECT_EQ(rec::releases[0], rec::allocations[0].block) << label;
    }
    EXPECT_TRUE(x.unchanged() && y.unchanged()) << label;
  }
}

}  // namespace
