// Sparse level-1 routines against plain loops, and the C header compiled as C.
#include <gtest/gtest.h>
#include <math.h>
#include <string.h>

#include <vector>

#include "blas/blas_types.h"
#include "common/blas_test.h"
#include "qor_cblas.h"

extern "C" int qor_cblas_header_check(void);

namespace {

const int kIndx[] = {4, 0, 7, 2, 9, 5};  // unsorted, distinct
const int kRepeated[] = {3, 1, 3, 3};

template <class T>
std::vector<T> Random(size_t n, uint64_t seed) {
  std::vector<T> v(n);
  qt::rng r(seed);
  for (T &e : v) e = qt::random_elem<T>(r);
  return v;
}

template <class T>
bool Same(const std::vector<T> &a, const std::vector<T> &b) {
  return a.size() == b.size() && memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0;
}

template <class T>
class Sparse : public ::testing::Test {};
typedef ::testing::Types<float, double, qor_complex8, qor_complex16> AllTypes;
TYPED_TEST_SUITE(Sparse, AllTypes);

// Gather, gather-and-zero and scatter by element type.
void gthr(int nz, const float *y, float *x, const int *i) { cblas_sgthr(nz, y, x, i); }
void gthr(int nz, const double *y, double *x, const int *i) { cblas_dgthr(nz, y, x, i); }
void gthr(int nz, const qor_complex8 *y, qor_complex8 *x, const int *i) { cblas_cgthr(nz, y, x, i); }
void gthr(int nz, const qor_complex16 *y, qor_complex16 *x, const int *i) { cblas_zgthr(nz, y, x, i); }
void gthrz(int nz, float *y, float *x, const int *i) { cblas_sgthrz(nz, y, x, i); }
void gthrz(int nz, double *y, double *x, const int *i) { cblas_dgthrz(nz, y, x, i); }
void gthrz(int nz, qor_complex8 *y, qor_complex8 *x, const int *i) { cblas_cgthrz(nz, y, x, i); }
void gthrz(int nz, qor_complex16 *y, qor_complex16 *x, const int *i) { cblas_zgthrz(nz, y, x, i); }
void sctr(int nz, const float *x, const int *i, float *y) { cblas_ssctr(nz, x, i, y); }
void sctr(int nz, const double *x, const int *i, double *y) { cblas_dsctr(nz, x, i, y); }
void sctr(int nz, const qor_complex8 *x, const int *i, qor_complex8 *y) { cblas_csctr(nz, x, i, y); }
void sctr(int nz, const qor_complex16 *x, const int *i, qor_complex16 *y) { cblas_zsctr(nz, x, i, y); }

TYPED_TEST(Sparse, GatherScatter) {
  typedef TypeParam T;
  const std::vector<T> y0 = Random<T>(10, 1), x0 = Random<T>(6, 2);
  // Elements move whole, bit for bit (a NaN with a payload included).
  std::vector<T> y = y0;
  memset((void *)&y[7], 0xff, sizeof(T));
  const std::vector<T> ynan = y;
  std::vector<T> x(6);
  gthr(6, y.data(), x.data(), kIndx);
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(qt::same_bits(x[i], ynan[kIndx[i]])) << i;
  EXPECT_TRUE(Same(y, ynan));

  std::vector<T> xz(6);
  gthrz(6, y.data(), xz.data(), kIndx);
  EXPECT_TRUE(Same(xz, x));
  std::vector<T> want = ynan;
  for (int i : kIndx) memset((void *)&want[i], 0, sizeof(T));
  EXPECT_TRUE(Same(y, want));

  y = y0;
  sctr(6, x0.data(), kIndx, y.data());
  want = y0;
  for (int i = 0; i < 6; ++i) want[kIndx[i]] = x0[i];
  EXPECT_TRUE(Same(y, want));

  // Nothing is read or written for nz <= 0.
  for (int nz : {0, -1}) {
    y = y0;
    std::vector<T> xs = x0;
    gthr(nz, (const T *)nullptr, xs.data(), kIndx);
    gthrz(nz, y.data(), xs.data(), kIndx);
    sctr(nz, (const T *)nullptr, kIndx, y.data());
    EXPECT_TRUE(Same(y, y0) && Same(xs, x0));
  }
}

TYPED_TEST(Sparse, RepeatedIndices) {
  typedef TypeParam T;
  const std::vector<T> y0 = Random<T>(5, 3), x0 = Random<T>(4, 4);
  // The last scattered value wins.
  std::vector<T> y = y0;
  sctr(4, x0.data(), kRepeated, y.data());
  EXPECT_TRUE(qt::same_bits(y[3], x0[3]));
  EXPECT_TRUE(qt::same_bits(y[1], x0[1]));
  // A second gather of a zeroed position reads the zero.
  y = y0;
  std::vector<T> x(4);
  gthrz(4, y.data(), x.data(), kRepeated);
  EXPECT_TRUE(qt::same_bits(x[0], y0[3]));
  T zero;
  memset((void *)&zero, 0, sizeof zero);
  EXPECT_TRUE(qt::same_bits(x[2], zero));
  EXPECT_TRUE(qt::same_bits(x[3], zero));
  EXPECT_TRUE(qt::same_bits(y[3], zero));
}

TEST(SparseReal, Axpyi) {
  const std::vector<double> x = Random<double>(6, 5), y0 = Random<double>(10, 6);
  std::vector<double> y = y0, want = y0;
  cblas_daxpyi(6, 1.75, x.data(), kIndx, y.data());
  for (int i = 0; i < 6; ++i) want[kIndx[i]] = x[i] * 1.75 + want[kIndx[i]];
  EXPECT_TRUE(Same(y, want));

  const std::vector<float> xf = Random<float>(6, 7), yf0 = Random<float>(10, 8);
  std::vector<float> yf = yf0, wantf = yf0;
  cblas_saxpyi(6, -0.5f, xf.data(), kIndx, yf.data());
  for (int i = 0; i < 6; ++i) wantf[kIndx[i]] = xf[i] * -0.5f + wantf[kIndx[i]];
  EXPECT_TRUE(Same(yf, wantf));

  // Repeated indices accumulate.
  double yr[4] = {0, 0, 1, 0};
  const double xr[2] = {2, 3};
  const int twice[2] = {2, 2};
  cblas_daxpyi(2, 1.0, xr, twice, yr);
  EXPECT_EQ(yr[2], 6.0);

  // alpha = 0 returns without touching y, even a NaN there; a NaN alpha runs.
  double ynan[3] = {NAN, 1, 2};
  const double ones[3] = {1, 1, 1};
  const int idx[3] = {0, 1, 2};
  cblas_daxpyi(3, 0.0, ones, idx, ynan);
  EXPECT_TRUE(isnan(ynan[0]));
  EXPECT_EQ(ynan[1], 1.0);
  cblas_daxpyi(3, NAN, ones, idx, ynan);
  EXPECT_TRUE(isnan(ynan[1]));
  cblas_daxpyi(-1, 1.0, nullptr, nullptr, nullptr);
}

template <class E, class R>
void ComplexAxpyi(void (*axpyi)(int, const void *, const void *, const int *, void *)) {
  const std::vector<E> x = Random<E>(6, 9), y0 = Random<E>(10, 10);
  const E alpha = {(R)0.75, (R)-1.5};
  std::vector<E> y = y0, want = y0;
  axpyi(6, &alpha, x.data(), kIndx, y.data());
  for (int i = 0; i < 6; ++i) {
    E &w = want[kIndx[i]];
    const E v = x[i];
    // Products rounded separately, in this order.
    const R re = (alpha.re * v.re + w.re) - alpha.im * v.im;
    const R im = (alpha.re * v.im + w.im) + alpha.im * v.re;
    w.re = re;
    w.im = im;
  }
  EXPECT_TRUE(Same(y, want));

  const E zero = {0, 0}, i1 = {0, 1};
  y = y0;
  axpyi(6, &zero, x.data(), kIndx, y.data());
  EXPECT_TRUE(Same(y, y0));
  E target[1] = {{0, 0}};
  const E one[1] = {{1, 0}};
  const int at0[1] = {0};
  axpyi(1, &i1, one, at0, target);
  EXPECT_EQ(target[0].re, (R)0);
  EXPECT_EQ(target[0].im, (R)1);
  const E nan_part = {0, (R)NAN};
  axpyi(1, &nan_part, one, at0, target);
  EXPECT_TRUE(isnan(target[0].re) || isnan(target[0].im)) << "a NaN part counts as nonzero";
}

TEST(SparseComplex, Axpyi) {
  ComplexAxpyi<qor_complex8, float>(cblas_caxpyi);
  ComplexAxpyi<qor_complex16, double>(cblas_zaxpyi);
}

TEST(SparseReal, Doti) {
  const std::vector<double> x = Random<double>(6, 11), y = Random<double>(10, 12);
  long double sum = 0;
  for (int i = 0; i < 6; ++i) sum += (long double)x[i] * y[kIndx[i]];
  EXPECT_NEAR(cblas_ddoti(6, x.data(), kIndx, y.data()), (double)sum, 1e-15);
  const std::vector<float> xf = Random<float>(6, 13), yf = Random<float>(10, 14);
  long double sumf = 0;
  for (int i = 0; i < 6; ++i) sumf += (long double)xf[i] * yf[kIndx[i]];
  EXPECT_NEAR(cblas_sdoti(6, xf.data(), kIndx, yf.data()), (float)sumf, 2e-6);
  EXPECT_EQ(cblas_ddoti(0, x.data(), kIndx, y.data()), 0.0);
  EXPECT_EQ(cblas_ddoti(-1, nullptr, nullptr, nullptr), 0.0);
  EXPECT_EQ(cblas_sdoti(0, nullptr, nullptr, nullptr), 0.0f);
}

TEST(SparseReal, Roti) {
  const std::vector<double> x0 = Random<double>(6, 15), y0 = Random<double>(10, 16);
  std::vector<double> x = x0, y = y0, wx = x0, wy = y0;
  const double c = 0.6, s = -0.8;
  cblas_droti(6, x.data(), kIndx, y.data(), c, s);
  for (int i = 0; i < 6; ++i) {
    const double t = wx[i], u = wy[kIndx[i]];
    wx[i] = c * t + s * u;
    wy[kIndx[i]] = c * u - s * t;
  }
  EXPECT_TRUE(Same(x, wx) && Same(y, wy));

  // c = 1, s = 0 is the identity and touches nothing, NaNs included.
  x = x0;
  y = y0;
  y[kIndx[0]] = NAN;
  const std::vector<double> ynan = y;
  cblas_droti(6, x.data(), kIndx, y.data(), 1.0, 0.0);
  EXPECT_TRUE(Same(x, x0) && Same(y, ynan));
  // c = 0, s = 1 swaps in y and moves -x to y.
  x = x0;
  y = y0;
  cblas_droti(6, x.data(), kIndx, y.data(), 0.0, 1.0);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(x[i], y0[kIndx[i]]);
    EXPECT_EQ(y[kIndx[i]], -x0[i]);
  }
  // A repeated index rotates the already rotated element again.
  float xf[2] = {1, 1}, yf[3] = {0, 0, 1};
  const int twice[2] = {2, 2};
  cblas_sroti(2, xf, twice, yf, 0.0f, 1.0f);
  EXPECT_EQ(xf[0], 1.0f);
  EXPECT_EQ(yf[2], -1.0f);
  EXPECT_EQ(xf[1], -1.0f);
  cblas_sroti(0, nullptr, nullptr, nullptr, 0.5f, 0.5f);
}

// The C header compiles as C and its codes have their standard values.
TEST(CblasHeader, CompilesAsC) { EXPECT_EQ(qor_cblas_header_check(), 0); }

}  // namespace
