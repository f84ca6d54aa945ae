// Level-1 front ends: which calls reach the dispatcher, and what the quick returns answer.
#include <gtest/gtest.h>
#include <math.h>

#include <functional>

#include "blas/interface/frontends.h"
#include "call_recorder.h"

namespace {

struct Level1Calls : ::testing::Test {
  void SetUp() override { rec::reset(); }
};

float xs[8] = {1, 2, 3, 4, 5, 6, 7, 8}, ys[8] = {1, 2, 3, 4, 5, 6, 7, 8};
double xd[8] = {1, 2, 3, 4, 5, 6, 7, 8}, yd[8] = {1, 2, 3, 4, 5, 6, 7, 8};
qor_complex8 xc[8], yc[8];
qor_complex16 xz[8], yz[8];
const qor_int one = 1;
const float s_two = 2, s_cos = 0.6f, s_sin = 0.8f;
const double d_two = 2, d_cos = 0.6, d_sin = 0.8;
const qor_complex8 c_two = {2, 0};
const qor_complex16 z_two = {2, 0};
const float s_param[5] = {-1, 1, 2, 3, 4};
const double d_param[5] = {-1, 1, 2, 3, 4};

// Every level-1 front end with arguments that pass every test except the one on n.
struct level1_case {
  const char *dispatcher;
  std::function<void(const qor_int *n)> call;
};

const std::vector<level1_case> &all_level1() {
  static const std::vector<level1_case> cases = {
      {"xsaxpy", [](const qor_int *n) { qor_blas_saxpy(n, &s_two, xs, &one, ys, &one); }},
      {"xdaxpy", [](const qor_int *n) { qor_blas_daxpy(n, &d_two, xd, &one, yd, &one); }},
      {"xcaxpy", [](const qor_int *n) { qor_blas_caxpy(n, &c_two, xc, &one, yc, &one); }},
      {"xzaxpy", [](const qor_int *n) { qor_blas_zaxpy(n, &z_two, xz, &one, yz, &one); }},
      {"xsaxpby", [](const qor_int *n) { qor_blas_saxpby(n, &s_two, xs, &one, &s_two, ys, &one); }},
      {"xdaxpby", [](const qor_int *n) { qor_blas_daxpby(n, &d_two, xd, &one, &d_two, yd, &one); }},
      {"xscopy", [](const qor_int *n) { qor_blas_scopy(n, xs, &one, ys, &one); }},
      {"xdcopy", [](const qor_int *n) { qor_blas_dcopy(n, xd, &one, yd, &one); }},
      {"xccopy", [](const qor_int *n) { qor_blas_ccopy(n, xc, &one, yc, &one); }},
      {"xzcopy", [](const qor_int *n) { qor_blas_zcopy(n, xz, &one, yz, &one); }},
      {"xsswap", [](const qor_int *n) { qor_blas_sswap(n, xs, &one, ys, &one); }},
      {"xdswap", [](const qor_int *n) { qor_blas_dswap(n, xd, &one, yd, &one); }},
      {"xcswap", [](const qor_int *n) { qor_blas_cswap(n, xc, &one, yc, &one); }},
      {"xzswap", [](const qor_int *n) { qor_blas_zswap(n, xz, &one, yz, &one); }},
      {"xsscal", [](const qor_int *n) { qor_blas_sscal(n, &s_two, xs, &one); }},
      {"xdscal", [](const qor_int *n) { qor_blas_dscal(n, &d_two, xd, &one); }},
      {"xcscal", [](const qor_int *n) { qor_blas_cscal(n, &c_two, xc, &one); }},
      {"xzscal", [](const qor_int *n) { qor_blas_zscal(n, &z_two, xz, &one); }},
      {"xcsscal", [](const qor_int *n) { qor_blas_csscal(n, &s_two, xc, &one); }},
      {"xzdscal", [](const qor_int *n) { qor_blas_zdscal(n, &d_two, xz, &one); }},
      {"xsrot", [](const qor_int *n) { qor_blas_srot(n, xs, &one, ys, &one, &s_cos, &s_sin); }},
      {"xdrot", [](const qor_int *n) { qor_blas_drot(n, xd, &one, yd, &one, &d_cos, &d_sin); }},
      {"xcsrot", [](const qor_int *n) { qor_blas_csrot(n, xc, &one, yc, &one, &s_cos, &s_sin); }},
      {"xzdrot", [](const qor_int *n) { qor_blas_zdrot(n, xz, &one, yz, &one, &d_cos, &d_sin); }},
      {"xsrotm", [](const qor_int *n) { qor_blas_srotm(n, xs, &one, ys, &one, s_param); }},
      {"xdrotm", [](const qor_int *n) { qor_blas_drotm(n, xd, &one, yd, &one, d_param); }},
      {"xsdot", [](const qor_int *n) { qor_blas_sdot(n, xs, &one, ys, &one); }},
      {"xddot", [](const qor_int *n) { qor_blas_ddot(n, xd, &one, yd, &one); }},
      {"xsdsdot", [](const qor_int *n) { qor_blas_sdsdot(n, &s_two, xs, &one, ys, &one); }},
      {"xdsdot", [](const qor_int *n) { qor_blas_dsdot(n, xs, &one, ys, &one); }},
      {"xsnrm2", [](const qor_int *n) { qor_blas_snrm2(n, xs, &one); }},
      {"xdnrm2", [](const qor_int *n) { qor_blas_dnrm2(n, xd, &one); }},
      {"xscnrm2", [](const qor_int *n) { qor_blas_scnrm2(n, xc, &one); }},
      {"xdznrm2", [](const qor_int *n) { qor_blas_dznrm2(n, xz, &one); }},
      {"xsasum", [](const qor_int *n) { qor_blas_sasum(n, xs, &one); }},
      {"xdasum", [](const qor_int *n) { qor_blas_dasum(n, xd, &one); }},
      {"xscasum", [](const qor_int *n) { qor_blas_scasum(n, xc, &one); }},
      {"xdzasum", [](const qor_int *n) { qor_blas_dzasum(n, xz, &one); }},
      {"xisamax", [](const qor_int *n) { qor_blas_isamax(n, xs, &one); }},
      {"xidamax", [](const qor_int *n) { qor_blas_idamax(n, xd, &one); }},
      {"xicamax", [](const qor_int *n) { qor_blas_icamax(n, xc, &one); }},
      {"xizamax", [](const qor_int *n) { qor_blas_izamax(n, xz, &one); }},
      {"xisamin", [](const qor_int *n) { qor_blas_isamin(n, xs, &one); }},
      {"xidamin", [](const qor_int *n) { qor_blas_idamin(n, xd, &one); }},
      {"xicamin", [](const qor_int *n) { qor_blas_icamin(n, xc, &one); }},
      {"xizamin", [](const qor_int *n) { qor_blas_izamin(n, xz, &one); }},
  };
  return cases;
}

TEST_F(Level1Calls, EveryFrontEndReturnsForNonPositiveNAndOtherwiseCallsItsDispatcherOnce) {
  ASSERT_EQ(all_level1().size(), 46u);
  for (const level1_case &c : all_level1()) {
    SCOPED_TRACE(c.dispatcher);
    for (qor_int n : {(qor_int)0, (qor_int)-1, INT64_MIN}) {
      rec::reset();
      c.call(&n);
      EXPECT_TRUE(rec::calls.empty()) << "n = " << n;
    }
    rec::reset();
    const qor_int n = 3;
    c.call(&n);
    ASSERT_EQ(rec::calls.size(), 1u);
    EXPECT_EQ(rec::calls[0].name, c.dispatcher);
    // The caller's own addresses reach the kernel.
    EXPECT_EQ(rec::calls[0].args[0].ptr, (uintptr_t)&n);
  }
}

TEST_F(Level1Calls, EmptyReductionsArePositiveZero) {
  const qor_int n = 0;
  rec::answer.result = -9;
  EXPECT_EQ(qor_blas_sdot(&n, xs, &one, ys, &one), 0.0f);
  EXPECT_FALSE(signbit(qor_blas_sdot(&n, xs, &one, ys, &one)));
  EXPECT_FALSE(signbit(qor_blas_ddot(&n, xd, &one, yd, &one)));
  EXPECT_FALSE(signbit(qor_blas_dsdot(&n, xs, &one, ys, &one)));
  EXPECT_EQ(qor_blas_dsdot(&n, xs, &one, ys, &one), 0.0);
  EXPECT_FALSE(signbit(qor_blas_snrm2(&n, xs, &one)));
  EXPECT_FALSE(signbit(qor_blas_dznrm2(&n, xz, &one)));
  EXPECT_FALSE(signbit(qor_blas_scasum(&n, xc, &one)));
  EXPECT_FALSE(signbit(qor_blas_dasum(&n, xd, &one)));
  EXPECT_TRUE(rec::calls.empty());
}

TEST_F(Level1Calls, KernelResultsComeBackUnchanged) {
  const qor_int n = 3;
  rec::answer.result = -0.375;
  EXPECT_EQ(qor_blas_sdot(&n, xs, &one, ys, &one), -0.375f);
  EXPECT_EQ(qor_blas_ddot(&n, xd, &one, yd, &one), -0.375);
  EXPECT_EQ(qor_blas_sdsdot(&n, &s_two, xs, &one, ys, &one), -0.375f);
  EXPECT_EQ(qor_blas_dzasum(&n, xz, &one), -0.375);
  rec::answer.result = 7;
  EXPECT_EQ(qor_blas_izamin(&n, xz, &one), 7);
}

TEST_F(Level1Calls, SdsdotOfNothingIsSb) {
  const float sb = 2.5f;
  for (qor_int n : {(qor_int)0, (qor_int)-4}) EXPECT_EQ(qor_blas_sdsdot(&n, &sb, xs, &one, ys, &one), 2.5f);
  EXPECT_TRUE(rec::calls.empty());
}

// n, incx, then the expected answer (-1: the dispatcher's, which is 7 here).
TEST_F(Level1Calls, IndexSearchesTestNThenIncxThenASingleElement) {
  struct row { qor_int n, incx, want; };
  const row rows[] = {{0, 1, 0}, {-1, 1, 0}, {1, 0, 0}, {1, -2, 0}, {2, 0, 0}, {1, 3, 1}, {1, 1, 1}, {2, 1, -1}, {5, 2, -1}};
  using search = qor_int (*)(const qor_int *, const void *, const qor_int *);
  const search searches[] = {
      (search)qor_blas_isamax, (search)qor_blas_idamax, (search)qor_blas_icamax, (search)qor_blas_izamax,
      (search)qor_blas_isamin, (search)qor_blas_idamin, (search)qor_blas_icamin, (search)qor_blas_izamin};
  rec::answer.result = 7;
  for (search f : searches) {
    for (const row &r : rows) {
      rec::calls.clear();
      // A single element is answered without reading x: give it no array at all.
      const void *x = r.n == 1 ? nullptr : (const void *)xz;
      const qor_int got = f(&r.n, x, &r.incx);
      if (r.want < 0) {
        EXPECT_EQ(got, 7) << "n " << r.n << " incx " << r.incx;
        EXPECT_EQ(rec::calls.size(), 1u);
      } else {
        EXPECT_EQ(got, r.want) << "n " << r.n << " incx " << r.incx;
        EXPECT_TRUE(rec::calls.empty());
      }
    }
  }
}

TEST_F(Level1Calls, AxpyReturnsOnlyForAnAlphaEqualToZero) {
  const qor_int n = 4;
  struct real_row { double alpha; bool calls; };
  const real_row reals[] = {{0.0, false}, {-0.0, false}, {NAN, true}, {1e-30, true}, {-1, true}};
  for (const real_row &r : reals) {
    rec::calls.clear();
    const double da = r.alpha;
    const float sa = (float)r.alpha;
    qor_blas_daxpy(&n, &da, xd, &one, yd, &one);
    qor_blas_saxpy(&n, &sa, xs, &one, ys, &one);
    EXPECT_EQ(rec::calls.size(), r.calls ? 2u : 0u) << "alpha " << r.alpha;
  }
  struct complex_row { double re, im; bool calls; };
  const complex_row complexes[] = {{0, 0, false}, {0, -0.0, false}, {-0.0, 0, false}, {0, 1, true},
                                   {1, 0, true},   {NAN, 0, true},   {0, NAN, true}};
  for (const complex_row &r : complexes) {
    rec::calls.clear();
    const qor_complex16 za = {r.re, r.im};
    const qor_complex8 ca = {(float)r.re, (float)r.im};
    qor_blas_zaxpy(&n, &za, xz, &one, yz, &one);
    qor_blas_caxpy(&n, &ca, xc, &one, yc, &one);
    EXPECT_EQ(rec::calls.size(), r.calls ? 2u : 0u) << "alpha " << r.re << "," << r.im;
  }
}

TEST_F(Level1Calls, AxpbyReturnsOnlyForAlphaZeroAndBetaOne) {
  const qor_int n = 4;
  struct row { double alpha, beta; bool calls; };
  const row rows[] = {{0, 1, false}, {-0.0, 1, false}, {0, 2, true}, {1, 1, true},
                      {NAN, 1, true}, {0, NAN, true},  {0, 0, true}};
  for (const row &r : rows) {
    rec::calls.clear();
    const double da = r.alpha, db = r.beta;
    const float sa = (float)r.alpha, sb = (float)r.beta;
    qor_blas_daxpby(&n, &da, xd, &one, &db, yd, &one);
    qor_blas_saxpby(&n, &sa, xs, &one, &sb, ys, &one);
    EXPECT_EQ(rec::calls.size(), r.calls ? 2u : 0u) << "alpha " << r.alpha << " beta " << r.beta;
  }
}

TEST_F(Level1Calls, RotmReturnsOnlyForTheIdentityFlag) {
  const qor_int n = 4;
  for (double flag : {-2.0, -1.0, 0.0, 1.0, (double)NAN, -2.0000001}) {
    rec::calls.clear();
    const double dp[5] = {flag, 1, 2, 3, 4};
    const float sp[5] = {(float)flag, 1, 2, 3, 4};
    qor_blas_drotm(&n, xd, &one, yd, &one, dp);
    const size_t after_d = rec::calls.size();
    qor_blas_srotm(&n, xs, &one, ys, &one, sp);
    EXPECT_EQ(after_d, flag == -2.0 ? 0u : 1u) << "flag " << flag;
    // In single precision -2.0000001 rounds to -2: the identity there.
    EXPECT_EQ(rec::calls.size() - after_d, (float)flag == -2.0f ? 0u : 1u) << "flag " << flag;
  }
}

TEST_F(Level1Calls, ScalAndRotTestNoScalar) {
  const qor_int n = 2;
  const double zero = 0, unit = 1;
  qor_blas_dscal(&n, &zero, xd, &one);
  qor_blas_dscal(&n, &unit, xd, &one);
  qor_blas_drot(&n, xd, &one, yd, &one, &unit, &zero);
  EXPECT_EQ(rec::calls.size(), 3u);
}

}  // namespace
