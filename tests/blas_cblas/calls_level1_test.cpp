// Level-1 wrappers against the recorder: each calls the entry of its own name with the addresses
// of its by-value arguments, returns the entry's result, and the index searches give 0-based
// results without a call when there is nothing to search.
#include "calls_support.h"

namespace {

using ct::I;
using ct::P;
using ct::R;

double X[16], Y[16], Prm[5];
float Xf[16], Yf[16], Pf[5];
const double kZ[2] = {2, -3};

TEST(CblasLevel1Calls, EveryWrapperCallsItsEntry) {
  struct mapping {
    const char *entry;
    std::function<void()> run;
    std::vector<ct::want> args;
  };
  const mapping cases[] = {
      {"sdot", [] { cblas_sdot(5, Xf, 2, Yf, -1); }, {I(5), P(Xf), I(2), P(Yf), I(-1)}},
      {"ddot", [] { cblas_ddot(5, X, 2, Y, -1); }, {I(5), P(X), I(2), P(Y), I(-1)}},
      {"dsdot", [] { cblas_dsdot(-5, Xf, 0, Yf, 3); }, {I(-5), P(Xf), I(0), P(Yf), I(3)}},
      {"sdsdot", [] { cblas_sdsdot(4, 1.25f, Xf, 1, Yf, 2); }, {I(4), R(1.25), P(Xf), I(1), P(Yf), I(2)}},
      {"snrm2", [] { cblas_snrm2(3, Xf, -2); }, {I(3), P(Xf), I(-2)}},
      {"dnrm2", [] { cblas_dnrm2(3, X, -2); }, {I(3), P(X), I(-2)}},
      {"scnrm2", [] { cblas_scnrm2(3, X, 2); }, {I(3), P(X), I(2)}},
      {"dznrm2", [] { cblas_dznrm2(3, X, 2); }, {I(3), P(X), I(2)}},
      {"sasum", [] { cblas_sasum(3, Xf, 1); }, {I(3), P(Xf), I(1)}},
      {"dasum", [] { cblas_dasum(3, X, 1); }, {I(3), P(X), I(1)}},
      {"scasum", [] { cblas_scasum(3, X, 1); }, {I(3), P(X), I(1)}},
      {"dzasum", [] { cblas_dzasum(3, X, 1); }, {I(3), P(X), I(1)}},
      {"isamax", [] { cblas_isamax(3, Xf, 2); }, {I(3), P(Xf), I(2)}},
      {"idamax", [] { cblas_idamax(3, X, 2); }, {I(3), P(X), I(2)}},
      {"icamax", [] { cblas_icamax(3, X, 2); }, {I(3), P(X), I(2)}},
      {"izamax", [] { cblas_izamax(3, X, 2); }, {I(3), P(X), I(2)}},
      {"isamin", [] { cblas_isamin(3, Xf, 2); }, {I(3), P(Xf), I(2)}},
      {"idamin", [] { cblas_idamin(3, X, 2); }, {I(3), P(X), I(2)}},
      {"icamin", [] { cblas_icamin(3, X, 2); }, {I(3), P(X), I(2)}},
      {"izamin", [] { cblas_izamin(3, X, 2); }, {I(3), P(X), I(2)}},
      {"sswap", [] { cblas_sswap(3, Xf, 1, Yf, -1); }, {I(3), P(Xf), I(1), P(Yf), I(-1)}},
      {"dswap", [] { cblas_dswap(3, X, 1, Y, -1); }, {I(3), P(X), I(1), P(Y), I(-1)}},
      {"cswap", [] { cblas_cswap(3, X, 1, Y, -1); }, {I(3), P(X), I(1), P(Y), I(-1)}},
      {"zswap", [] { cblas_zswap(3, X, 1, Y, -1); }, {I(3), P(X), I(1), P(Y), I(-1)}},
      {"scopy", [] { cblas_scopy(3, Xf, 1, Yf, -1); }, {I(3), P(Xf), I(1), P(Yf), I(-1)}},
      {"dcopy", [] { cblas_dcopy(3, X, 1, Y, -1); }, {I(3), P(X), I(1), P(Y), I(-1)}},
      {"ccopy", [] { cblas_ccopy(3, X, 1, Y, -1); }, {I(3), P(X), I(1), P(Y), I(-1)}},
      {"zcopy", [] { cblas_zcopy(3, X, 1, Y, -1); }, {I(3), P(X), I(1), P(Y), I(-1)}},
      {"saxpy", [] { cblas_saxpy(3, 0.5f, Xf, 1, Yf, 2); }, {I(3), R(0.5), P(Xf), I(1), P(Yf), I(2)}},
      {"daxpy", [] { cblas_daxpy(3, 0.5, X, 1, Y, 2); }, {I(3), R(0.5), P(X), I(1), P(Y), I(2)}},
      {"caxpy", [] { cblas_caxpy(3, kZ, X, 1, Y, 2); }, {I(3), P(kZ), P(X), I(1), P(Y), I(2)}},
      {"zaxpy", [] { cblas_zaxpy(3, kZ, X, 1, Y, 2); }, {I(3), P(kZ), P(X), I(1), P(Y), I(2)}},
      {"saxpby", [] { cblas_saxpby(3, 0.5f, Xf, 1, 1.5f, Yf, 2); }, {I(3), R(0.5), P(Xf), I(1), R(1.5), P(Yf), I(2)}},
      {"daxpby", [] { cblas_daxpby(3, 0.5, X, 1, 1.5, Y, 2); }, {I(3), R(0.5), P(X), I(1), R(1.5), P(Y), I(2)}},
      {"srotg", [] { cblas_srotg(Xf, Xf + 1, Yf, Yf + 1); }, {P(Xf), P(Xf + 1), P(Yf), P(Yf + 1)}},
      {"drotg", [] { cblas_drotg(X, X + 1, Y, Y + 1); }, {P(X), P(X + 1), P(Y), P(Y + 1)}},
      {"crotg", [] { cblas_crotg(X, X + 2, Yf, Y + 2); }, {P(X), P(X + 2), P(Yf), P(Y + 2)}},
      {"zrotg", [] { cblas_zrotg(X, X + 2, Y, Y + 2); }, {P(X), P(X + 2), P(Y), P(Y + 2)}},
      {"srotmg", [] { cblas_srotmg(Xf, Xf + 1, Xf + 2, 2.5f, Pf); }, {P(Xf), P(Xf + 1), P(Xf + 2), R(2.5), P(Pf)}},
      {"drotmg", [] { cblas_drotmg(X, X + 1, X + 2, 2.5, Prm); }, {P(X), P(X + 1), P(X + 2), R(2.5), P(Prm)}},
      {"srot", [] { cblas_srot(3, Xf, 1, Yf, 2, 0.5f, 0.25f); }, {I(3), P(Xf), I(1), P(Yf), I(2), R(0.5), R(0.25)}},
      {"drot", [] { cblas_drot(3, X, 1, Y, 2, 0.5, 0.25); }, {I(3), P(X), I(1), P(Y), I(2), R(0.5), R(0.25)}},
      {"csrot", [] { cblas_csrot(3, X, 1, Y, 2, 0.5f, 0.25f); }, {I(3), P(X), I(1), P(Y), I(2), R(0.5), R(0.25)}},
      {"zdrot", [] { cblas_zdrot(3, X, 1, Y, 2, 0.5, 0.25); }, {I(3), P(X), I(1), P(Y), I(2), R(0.5), R(0.25)}},
      {"srotm", [] { cblas_srotm(3, Xf, 1, Yf, 2, Pf); }, {I(3), P(Xf), I(1), P(Yf), I(2), P(Pf)}},
      {"drotm", [] { cblas_drotm(3, X, 1, Y, 2, Prm); }, {I(3), P(X), I(1), P(Y), I(2), P(Prm)}},
      {"sscal", [] { cblas_sscal(3, 0.5f, Xf, 2); }, {I(3), R(0.5), P(Xf), I(2)}},
      {"dscal", [] { cblas_dscal(3, 0.5, X, 2); }, {I(3), R(0.5), P(X), I(2)}},
      {"cscal", [] { cblas_cscal(3, kZ, X, 2); }, {I(3), P(kZ), P(X), I(2)}},
      {"zscal", [] { cblas_zscal(3, kZ, X, 2); }, {I(3), P(kZ), P(X), I(2)}},
      {"csscal", [] { cblas_csscal(3, 0.5f, X, 2); }, {I(3), R(0.5), P(X), I(2)}},
      {"zdscal", [] { cblas_zdscal(3, 0.5, X, 2); }, {I(3), R(0.5), P(X), I(2)}},
  };
  EXPECT_EQ(sizeof cases / sizeof cases[0], 52u);
  for (const mapping &m : cases) {
    rec::call c = ct::OneCall(m.run, m.entry);
    EXPECT_EQ(c.name, m.entry);
    ct::ExpectArgs(c, m.args, m.entry);
  }
}

TEST(CblasLevel1Calls, Results) {
  rec::reset();
  rec::result = -2.5;
  EXPECT_EQ(cblas_ddot(0, X, 1, Y, 1), -2.5);
  EXPECT_EQ(cblas_sdsdot(0, 7.0f, Xf, 1, Yf, 1), -2.5f);
  EXPECT_EQ(cblas_dsdot(3, Xf, 1, Yf, 1), -2.5);
  EXPECT_EQ(cblas_scnrm2(3, X, 1), -2.5f);
  EXPECT_EQ(cblas_dzasum(3, X, 1), -2.5);
  EXPECT_EQ(rec::calls.size(), 5u) << "n = 0 still reaches the entry";
}

TEST(CblasLevel1Calls, IndexSearches) {
  typedef size_t (*search)(int, const double *, int);
  const search searches[] = {
      [](int n, const double *x, int inc) { return cblas_idamax(n, x, inc); },
      [](int n, const double *x, int inc) { return cblas_idamin(n, x, inc); },
      [](int n, const double *x, int inc) { return cblas_izamax(n, x, inc); },
      [](int n, const double *x, int inc) { return cblas_icamin(n, x, inc); },
      [](int n, const double *x, int inc) { return cblas_isamax(n, (const float *)x, inc); },
  };
  for (search s : searches) {
    for (int n : {0, -3}) {
      rec::reset();
      rec::result = 2;
      EXPECT_EQ(s(n, X, 1), 0u);
      EXPECT_TRUE(rec::calls.empty()) << "n = " << n;
    }
    for (int inc : {0, -1}) {
      rec::reset();
      rec::result = 2;
      EXPECT_EQ(s(4, X, inc), 0u);
      EXPECT_TRUE(rec::calls.empty()) << "incx = " << inc;
    }
    rec::reset();
    rec::result = 1;
    EXPECT_EQ(s(4, X, 2), 0u);
    rec::result = 4;
    EXPECT_EQ(s(4, X, 2), 3u);
    rec::result = 2147483647;
    EXPECT_EQ(s(2147483647, X, 1), 2147483646u);
    EXPECT_EQ(rec::calls.size(), 3u);
  }
}

}  // namespace
