// Packed symmetric rank-1 and rank-2 updates (SSPR, DSPR, SSPR2, DSPR2) of every kernel set: bit
// for bit against a scalar model (column skip tests, the two orders of the rank-2 update), and
// against a long-double update.
#include "spsb_check.h"

namespace {
using namespace sp;

template <class T> struct spr_args {
  bool rank2;
  char uplo;
  int64_t n;
  T alpha;
  int64_t incx, incy;
};

template <class T> void model(const spr_args<T> &c, const T *x, const T *y, T *ap) {
  int64_t n = c.n;
  if (n == 0 || c.alpha == 0) return;
  bool up = c.uplo == 'U' || c.uplo == 'u';
  bool unit = c.incx == 1 && (!c.rank2 || c.incy == 1);
  auto X = [&](int64_t i) { return x[vidx(i - 1, n, c.incx)]; };
  auto Y = [&](int64_t i) { return y[vidx(i - 1, n, c.incy)]; };
  int64_t kk = 1;
  for (int64_t j = 1; j <= n; j++) {
    int64_t i0 = up ? 1 : j, i1 = up ? j : n;
    T *col = ap + (kk - 1) - (i0 - 1);  // col[i - 1] is A(i, j)
    if (!c.rank2) {
      if (X(j) != 0) {
        T temp = c.alpha * X(j);
        for (int64_t i = i0; i <= i1; i++) col[i - 1] = col[i - 1] + X(i) * temp;
      }
    } else if (X(j) != 0 || Y(j) != 0) {
      T temp1 = c.alpha * Y(j), temp2 = c.alpha * X(j);
      for (int64_t i = i0; i <= i1; i++)
        col[i - 1] = unit ? (col[i - 1] + X(i) * temp1) + Y(i) * temp2 : col[i - 1] + (X(i) * temp1 + Y(i) * temp2);
    }
    kk += i1 - i0 + 1;
  }
}

template <class T> void call(int s, const spr_args<T> &c, const T *x, const T *y, T *ap) {
  const qor_blas_kernel_set &k = qor_blas_kernel_sets[s];
  if constexpr (std::is_same<T, float>::value) {
    if (c.rank2) k.sspr2(&c.uplo, &c.n, &c.alpha, x, &c.incx, y, &c.incy, ap, 1);
    else k.sspr(&c.uplo, &c.n, &c.alpha, x, &c.incx, ap, 1);
  } else {
    if (c.rank2) k.dspr2(&c.uplo, &c.n, &c.alpha, x, &c.incx, y, &c.incy, ap, 1);
    else k.dspr(&c.uplo, &c.n, &c.alpha, x, &c.incx, ap, 1);
  }
}

// Vector data with exact zeros of both signs at fixed places: x and y both zero at j = 1 mod 8,
// only x zero at j = 5 mod 8 (as -0 at j = 13 mod 16), only y zero at j = 3 mod 6.
template <class T> void plant_zeros(buffer<T> &x, int64_t incx, buffer<T> &y, int64_t incy, int64_t n) {
  for (int64_t j = 1; j <= n; j++) {
    T &xj = x[vidx(j - 1, n, incx)];
    T &yj = y[vidx(j - 1, n, incy)];
    if (j % 8 == 1) xj = 0, yj = T(-0.0);
    if (j % 8 == 5) xj = j % 16 == 13 ? T(-0.0) : T(0);
    if (j % 6 == 3) yj = 0;
  }
}

template <class T>
void run(const spr_args<T> &c, const std::vector<size_t> &off, uint64_t seed, fail_count &fc, bool specials_in_x = false) {
  int64_t n = c.n, np = n * (n + 1) / 2;
  buffer<T> ap0(np, off[2]), x(vlen(n, c.incx), off[0]), y(vlen(n, c.incy), off[1]);
  ap0.fill_random(seed);
  x.fill_random(seed + 1);
  y.fill_random(seed + 2);
  plant_zeros(x, c.incx, y, c.incy, n);
  if (specials_in_x && n >= 3) {
    x[vidx(1, n, c.incx)] = T(NAN);
    y[vidx(2, n, c.incy)] = T(INFINITY);
  }
  buffer<T> am;
  copy_to(am, ap0);
  model(c, x.data, y.data, am.data);
  char what[200];
  snprintf(what, sizeof what, "%s uplo=%c n=%lld alpha=%g incx=%lld incy=%lld offsets x,y,ap=%zu,%zu,%zu",
           c.rank2 ? "spr2" : "spr", c.uplo, (long long)n, (double)c.alpha, (long long)c.incx, (long long)c.incy,
           off[0], off[1], off[2]);
  for (int s = 0; s < 8 && fc.more(); s++) {
    buffer<T> ak;
    copy_to(ak, ap0);
    call(s, c, x.data, y.data, ak.data);
    std::string d = diff(ak.data, am.data, ak.count);
    if (!d.empty()) {
      fc.n++;
      ADD_FAILURE() << set_name(s) << " " << what << ": " << d;
    }
  }
  if (!finite(c.alpha) || specials_in_x) return;
  bool up = c.uplo == 'U' || c.uplo == 'u';
  int64_t k = 0;
  for (int64_t j = 1; j <= n; j++)
    for (int64_t i = up ? 1 : j; i <= (up ? j : n); i++, k++) {
      long double xi = x[vidx(i - 1, n, c.incx)], xj = x[vidx(j - 1, n, c.incx)];
      long double yi = y[vidx(i - 1, n, c.incy)], yj = y[vidx(j - 1, n, c.incy)];
      long double al = c.alpha, a = ap0[k];
      long double upd = c.rank2 ? al * (xi * yj + yi * xj) : al * xi * xj;
      long double mag = fabsl(a) + (c.rank2 ? fabsl(al * xi * yj) + fabsl(al * yi * xj) : fabsl(al * xi * xj));
      if (!within(am[k], a + upd, mag, 2) && fc.more()) {
        fc.n++;
        ADD_FAILURE() << "reference " << what << ": element " << k;
      }
    }
}

template <class T> void table() {
  fail_count fc;
  uint64_t seed = 1;
  const int64_t sizes[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 12, 16, 17, 24, 33};
  const char letters[] = {'U', 'u', 'L', 'l', 'x'};
  for (bool r2 : {false, true})
    for (int64_t n : sizes)
      for (char u : letters)
        for (const inc_pair &ic : inc_pairs())
          for (const auto &o : offset_triples<T>()) {
            run(spr_args<T>{r2, u, n, T(2.5), ic.x, ic.y}, o, seed++, fc);
            run(spr_args<T>{r2, u, n, T(-0.625), ic.x, ic.y}, o, seed++, fc, n % 2 == 1);
          }
  for (bool r2 : {false, true})
    for (int64_t n : {0, 1, 3, 9})
      for (const inc_pair &ic : {inc_pair{1, 1}, inc_pair{-3, 2}})
        for (T al : specials<T>()) {
          run(spr_args<T>{r2, 'U', n, al, ic.x, ic.y}, offset_triples<T>()[1], seed++, fc);
          run(spr_args<T>{r2, 'L', n, al, ic.x, ic.y}, offset_triples<T>()[2], seed++, fc, true);
        }
}

TEST(Spr, SingleAgainstModelAndReference) { table<float>(); }
TEST(Spr, DoubleAgainstModelAndReference) { table<double>(); }

// n = 0 and alpha = +-0 read neither x nor y (null here) and leave AP alone. A NaN alpha spoils
// exactly the columns whose x(j) (SPR2: x(j) or y(j)) is nonzero; a NaN x(j) is not skipped.
TEST(Spr, SkipsAndNaN) {
  for (int s = 0; s < 8; s++) {
    const qor_blas_kernel_set &k = qor_blas_kernel_sets[s];
    int64_t n = 0, one = 1;
    double al = 1, ap[6] = {1, 2, 3, 4, 5, 6};
    k.dspr("U", &n, &al, nullptr, &one, nullptr, 1);
    n = 3;
    for (double z : {0.0, -0.0}) {
      k.dspr("U", &n, &z, nullptr, &one, ap, 1);
      k.dspr2("L", &n, &z, nullptr, &one, nullptr, &one, ap, 1);
    }
    for (int i = 0; i < 6; i++) EXPECT_EQ(ap[i], i + 1) << set_name(s);
    // Upper, columns 1 | 2 3 | 4 5 6; x = (0, 1, 0).
    double x[3] = {0, 1, 0}, nan = NAN;
    k.dspr("U", &n, &nan, x, &one, ap, 1);
    EXPECT_EQ(ap[0], 1) << set_name(s);
    EXPECT_TRUE(isnan(ap[1]) && isnan(ap[2])) << set_name(s);
    EXPECT_EQ(ap[3], 4) << set_name(s);
    EXPECT_EQ(ap[5], 6) << set_name(s);
    // Lower SPR2, columns 1 2 3 | 4 5 | 6; x = (0, 0, 0), y = (-0, 2, inf): column 1 is
    // skipped; column 2 has temp2 = 0, so A(2, 2) keeps its value while y(3)*0 makes A(3, 2)
    // NaN; column 3 (temp1 = inf) becomes NaN.
    float fap[6] = {1, 2, 3, 4, 5, 6}, fx[3] = {0, 0, 0}, fy[3] = {-0.0f, 2, INFINITY}, fal = 1;
    k.sspr2("L", &n, &fal, fx, &one, fy, &one, fap, 1);
    EXPECT_TRUE(fap[0] == 1 && fap[1] == 2 && fap[2] == 3) << set_name(s);
    EXPECT_EQ(fap[3], 4) << set_name(s);
    EXPECT_TRUE(isnan(fap[4]) && isnan(fap[5])) << set_name(s);
    // A NaN x(j) updates its column.
    float gx[3] = {0, NAN, 0}, gap[6] = {1, 2, 3, 4, 5, 6};
    k.sspr("L", &n, &fal, gx, &one, gap, 1);
    EXPECT_TRUE(isnan(gap[3]) && isnan(gap[4])) << set_name(s);
  }
}

// Rank 1 gives the same bits on the unit and the strided path; the model holds rank 2 to its
// two orders (covered by the table), and here x = 3 with a negative increment addresses x(1)
// two places after the pointer.
TEST(Spr, NegativeIncrement) {
  for (int s = 0; s < 8; s++) {
    const qor_blas_kernel_set &k = qor_blas_kernel_sets[s];
    int64_t n = 3, one = 1, minus = -1;
    double al = 1, x[3] = {3, 2, 1}, xr[3] = {1, 2, 3};
    double a1[6] = {0}, a2[6] = {0};
    k.dspr("U", &n, &al, x, &minus, a1, 1);
    k.dspr("U", &n, &al, xr, &one, a2, 1);
    EXPECT_EQ(0, memcmp(a1, a2, sizeof a1)) << set_name(s);
    EXPECT_EQ(a1[0], 1) << set_name(s);
    EXPECT_EQ(a1[5], 9) << set_name(s);
  }
}

}  // namespace
