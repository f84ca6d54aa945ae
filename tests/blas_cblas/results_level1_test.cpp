// Level 1 through the whole road: results, and 0-based index searches.
#include <complex>

#include "results_support.h"

namespace {

class CblasLevel1 : public rt::Forced {};

TEST_F(CblasLevel1, IndexSearchesAreZeroBased) {
  const double x[] = {-9, 1, 2, 3, 4, 5, 6, 8};
  EXPECT_EQ(cblas_idamax(4, x, 1), 0u) << "largest first";
  EXPECT_EQ(cblas_idamin(4, x, 1), 1u);
  const double last[] = {1, -2, 3, -4};
  EXPECT_EQ(cblas_idamax(4, last, 1), 3u) << "largest last";
  EXPECT_EQ(cblas_idamax(4, x + 1, 2), 3u) << "with a stride: elements 1, 3, 5, 8";
  EXPECT_EQ(cblas_idamax(1, x, 1), 0u);
  for (int n : {0, -3}) EXPECT_EQ(cblas_idamax(n, x, 1), 0u);
  for (int inc : {0, -1}) EXPECT_EQ(cblas_idamax(3, x, inc), 0u);

  const float xf[] = {1, -7, 3, 0.5f};
  EXPECT_EQ(cblas_isamax(4, xf, 1), 1u);
  EXPECT_EQ(cblas_isamin(4, xf, 1), 3u);
  // Complex magnitudes are |re| + |im|.
  const float xc[] = {3, 0, 2, -2, 0, 0.5f};
  EXPECT_EQ(cblas_icamax(3, xc, 1), 1u);
  EXPECT_EQ(cblas_icamin(3, xc, 1), 2u);
  const double xz[] = {0, 0, 5, 5, -11, 0};
  EXPECT_EQ(cblas_izamax(3, xz, 1), 2u);
  EXPECT_EQ(cblas_izamin(3, xz, 1), 0u);
}

TEST_F(CblasLevel1, Results) {
  const double x[] = {1, 2, 3, 4}, y[] = {0.5, -1, 2, 0.25};
  EXPECT_EQ(cblas_ddot(4, x, 1, y, 1), 0.5 - 2 + 6 + 1);
  EXPECT_EQ(cblas_ddot(2, x, 2, y, -1), 1 * -1.0 + 3 * 0.5) << "y read from its far end";
  EXPECT_EQ(cblas_ddot(0, x, 1, y, 1), 0.0);
  const float xf[] = {1, 2, 3}, yf[] = {4, 5, 6};
  EXPECT_EQ(cblas_sdsdot(0, 2.5f, xf, 1, yf, 1), 2.5f);
  EXPECT_EQ(cblas_sdsdot(3, 2.5f, xf, 1, yf, 1), 34.5f);
  EXPECT_EQ(cblas_dsdot(3, xf, 1, yf, 1), 32.0);
  EXPECT_EQ(cblas_dasum(4, y, 1), 3.75);
  EXPECT_DOUBLE_EQ(cblas_dnrm2(2, x + 2, 1), 5.0);
  const double z[] = {3, -4, 0, 1};
  EXPECT_EQ(cblas_dzasum(2, z, 1), 8.0);
  EXPECT_DOUBLE_EQ(cblas_dznrm2(2, z, 1), sqrt(26.0));

  double v[] = {1, 2, 3}, w[] = {1, 1, 1};
  cblas_daxpy(3, 2.0, v, 1, w, -1);
  EXPECT_EQ(w[0], 7.0);
  EXPECT_EQ(w[2], 3.0);
  cblas_daxpby(3, 1.0, v, 1, 0.5, w, 1);
  EXPECT_EQ(w[0], 4.5);
  cblas_dscal(3, -2.0, v, 1);
  EXPECT_EQ(v[2], -6.0);
  const double alpha[2] = {0, 1};
  double zv[4] = {1, 2, 3, 4};
  cblas_zscal(2, alpha, zv, 1);  // multiply by i
  EXPECT_EQ(zv[0], -2.0);
  EXPECT_EQ(zv[1], 1.0);
  cblas_zdscal(2, 2.0, zv, 1);
  EXPECT_EQ(zv[3], 6.0);
  double a[] = {1, 2}, b[] = {3, 4};
  cblas_drot(2, a, 1, b, 1, 0.0, 1.0);
  EXPECT_EQ(a[0], 3.0);
  EXPECT_EQ(b[0], -1.0);
  cblas_dswap(2, a, 1, b, 1);
  EXPECT_EQ(a[1], -2.0);
  double ra = 3, rb = 4, c, s;
  cblas_drotg(&ra, &rb, &c, &s);
  EXPECT_DOUBLE_EQ(ra, 5.0);
  EXPECT_DOUBLE_EQ(c, 0.6);
  EXPECT_DOUBLE_EQ(s, 0.8);
  double d1 = 1, d2 = 1, b1 = 1, param[5];
  cblas_drotmg(&d1, &d2, &b1, 0.0, param);
  EXPECT_EQ(param[0], -2.0) << "b2 = 0 gives the identity";
}

}  // namespace
