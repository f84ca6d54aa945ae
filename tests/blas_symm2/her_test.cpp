// Hermitian rank-1 and rank-2 updates of every kernel set, in full (zher, zher2) and packed
// (zhpr, zhpr2) storage, against scalar models of their order of operations (bit for bit) and
// against a long-double reference. The diagonal's imaginary parts start as NaN: every processed
// column must leave +0 there, and a call that returns early must leave them alone.
#include "symm2_test.h"

namespace {
using namespace s2;

// ---- Models.
struct storage {
  bool packed, upper;
  int64_t n, lda;
  int64_t pos(int64_t i, int64_t j) const { return tri{packed ? PACKED : FULL, upper, n, lda, 0}.pos(i, j); }
};

// The complex AXPY the rank-1 updates hand their unit-stride columns to: y_i := temp*x_i + y_i
// with q = 0 - Im(temp), in one of two orders, V when both x and y lie on 16-byte boundaries
// (nothing at all when temp is zero):
//   S: (yr + ((tr*xr) + (q*xi)), yi + ((tr*xi) + (ti*xr)))
//   V: ((yr + tr*xr) + q*xi, (yi + tr*xi) + ti*xr)
void model_axpy(int64_t count, c16 temp, const c16 *x, c16 *y) {
  if (count <= 0 || czero(temp)) return;
  bool v = (uintptr_t)x % 16 == 0 && (uintptr_t)y % 16 == 0;
  double q = 0 - temp.im;
  for (int64_t i = 0; i < count; i++) {
    c16 xi = x[i], &yi = y[i];
    if (v) yi = c16{(yi.re + temp.re * xi.re) + q * xi.im, (yi.im + temp.re * xi.im) + temp.im * xi.re};
    else yi = c16{yi.re + ((temp.re * xi.re) + (q * xi.im)), yi.im + ((temp.re * xi.im) + (temp.im * xi.re))};
  }
}

void model_her(storage s, double alpha, const c16 *x, int64_t incx, c16 *a) {
  int64_t n = s.n;
  if (n == 0 || alpha == 0) return;
  auto X = [&](int64_t k) { return x[vidx(k, n, incx)]; };
  auto A = [&](int64_t i, int64_t j) -> c16 & { return a[s.pos(i, j)]; };
  for (int64_t j = 0; j < n; j++) {
    c16 xj = X(j);
    if (czero(xj)) {
      A(j, j).im = 0;
      continue;
    }
    c16 temp = {alpha * xj.re, alpha * -xj.im};
    c16 diag = {A(j, j).re + (xj.re * temp.re - xj.im * temp.im), 0};
    int64_t lo = s.upper ? 0 : j + 1, hi = s.upper ? j : n;
    if (!s.upper) A(j, j) = diag;
    if (incx == 1) {
      if (hi > lo) model_axpy(hi - lo, temp, x + lo, &A(lo, j));
    } else {
      for (int64_t i = lo; i < hi; i++) A(i, j) = cadd(A(i, j), cmul(X(i), temp));
    }
    if (s.upper) A(j, j) = diag;
  }
}

void model_her2(storage s, c16 alpha, const c16 *x, int64_t incx, const c16 *y, int64_t incy, c16 *a) {
  int64_t n = s.n;
  if (n == 0 || czero(alpha)) return;
  auto X = [&](int64_t k) { return x[vidx(k, n, incx)]; };
  auto Y = [&](int64_t k) { return y[vidx(k, n, incy)]; };
  auto A = [&](int64_t i, int64_t j) -> c16 & { return a[s.pos(i, j)]; };
  auto active = [&](int64_t j) { return !czero(X(j)) || !czero(Y(j)); };
  auto t1 = [&](int64_t j) { return cmul(alpha, cconj(Y(j))); };
  auto t2 = [&](int64_t j) { return cconj(cmul(alpha, X(j))); };
  // Element (i, j) with the factors of column f: grouped A + (x*t1 + y*t2), or in turn.
  auto grouped = [&](int64_t i, int64_t j, int64_t f) {
    A(i, j) = cadd(A(i, j), cadd(cmul(X(i), t1(f)), cmul(Y(i), t2(f))));
  };
  auto in_turn = [&](int64_t i, int64_t j, int64_t f) {
    A(i, j) = cadd(cadd(A(i, j), cmul(X(i), t1(f))), cmul(Y(i), t2(f)));
  };
  auto diag = [&](int64_t j) {
    c16 p = t1(j), q = t2(j);
    A(j, j) = c16{((X(j).re * p.re - X(j).im * p.im) + A(j, j).re) + (Y(j).re * q.re - Y(j).im * q.im), 0};
  };
  auto alone = [&](int64_t j, bool group) {
    if (!active(j)) {
      A(j, j).im = 0;
      return;
    }
    for (int64_t i = s.upper ? 0 : j + 1; i < (s.upper ? j : n); i++) {
      if (group) grouped(i, j, j);
      else in_turn(i, j, j);
    }
    diag(j);
  };
  if (incx != 1 || incy != 1) {
    for (int64_t j = 0; j < n; j++) alone(j, true);
    return;
  }
  if (s.packed) {
    for (int64_t j = 0; j < n; j++) alone(j, false);
    return;
  }
  int64_t j = 0;
  if (s.upper) alone(j++, false);
  for (; j + 1 < n; j += 2) {
    if (!(active(j) && active(j + 1))) {
      alone(j, false);
      alone(j + 1, false);
      continue;
    }
    for (int64_t i = s.upper ? 0 : j + 2; i < (s.upper ? j : n); i++) grouped(i, j, j), grouped(i, j + 1, j + 1);
    diag(j);
    diag(j + 1);
    if (s.upper) in_turn(j, j + 1, j + 1);
    else in_turn(j + 1, j, j);
  }
  if (j < n) alone(j, false);
}

// ---- One call, kernel against model.
struct upd_case {
  bool rank2, packed;
  const char *uplo;
  int64_t n, lda, incx, incy;
  size_t off_a, off_x, off_y;
  c16 alpha;  // rank-1: the real part
  unsigned zeros;
  bool nan_x;  // one element of x (NaN, 0)
  uint64_t seed;
};

void call(const qor_blas_kernel_set &set, const upd_case &c, bool model, c16 *a, c16 *x, c16 *y) {
  storage s{c.packed, is_upper(c.uplo), c.n, c.lda};
  double ar = c.alpha.re;
  if (model) {
    if (c.rank2) model_her2(s, c.alpha, x, c.incx, y, c.incy, a);
    else model_her(s, ar, x, c.incx, a);
  } else if (c.rank2) {
    if (c.packed) set.zhpr2(c.uplo, &c.n, &c.alpha, x, &c.incx, y, &c.incy, a, 1);
    else set.zher2(c.uplo, &c.n, &c.alpha, x, &c.incx, y, &c.incy, a, &c.lda, 1);
  } else {
    if (c.packed) set.zhpr(c.uplo, &c.n, &ar, x, &c.incx, a, 1);
    else set.zher(c.uplo, &c.n, &ar, x, &c.incx, a, &c.lda, 1);
  }
}

std::string describe(const upd_case &c) {
  static const char *names[2][2] = {{"zher", "zhpr"}, {"zher2", "zhpr2"}};
  tri t{c.packed ? PACKED : FULL, is_upper(c.uplo), c.n, c.lda, 0};
  return std::string(names[c.rank2][c.packed]) + " uplo=" + c.uplo + " " + t.describe() + " incx=" +
         std::to_string(c.incx) + " incy=" + std::to_string(c.incy) + " offsets " + std::to_string(c.off_a) + "/" +
         std::to_string(c.off_x) + "/" + std::to_string(c.off_y) + " alpha=" + str(c.alpha) +
         " zeros=1/" + std::to_string(c.zeros) + (c.nan_x ? " NaN in x" : "");
}

void run_case(const qor_blas_kernel_set &set, const upd_case &c, report &rep) {
  tri t{c.packed ? PACKED : FULL, is_upper(c.uplo), c.n, c.lda, 0};
  buffer<c16> a((size_t)t.size(), c.off_a), x(vlen(c.n, c.incx), c.off_x), y(vlen(c.n, c.incy), c.off_y);
  auto fill = [&] {
    fill_triangle(a, t, c.seed);
    fill_vector(x, c.seed + 1, c.zeros);
    fill_vector(y, c.seed + 2, c.zeros);
    if (c.nan_x && c.n > 0) x[vidx(c.n / 2, c.n, c.incx)] = c16{NAN, 0};
  };
  fill();
  auto x0 = snap(x), y0 = snap(y);
  call(set, c, true, a.data, x.data, y.data);
  auto want = snap(a);
  fill();
  call(set, c, false, a.data, x.data, y.data);
  rep.ctx = describe(c);
  // Bitwise, the diagonal's imaginary parts (+0, or the NaN an early return leaves) included.
  rep.same(snap(a), want, "A");
  rep.same(snap(x), x0, "x");
  rep.same(snap(y), y0, "y");
}

const int64_t sizes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 13, 17};

void table(bool rank2, bool packed, const qor_blas_kernel_set &set, report &rep) {
  const unsigned zeros[] = {0, 2, 3, 5};
  size_t k = 0;
  for (int64_t n : sizes)
    for (const char *uplo : uplo_letters())
      for (int64_t incx : increments())
        for (int64_t incy : rank2 ? increments() : std::vector<int64_t>{1})
          for (size_t oa : data_offsets<c16>())
            for (size_t ox : data_offsets<c16>()) {
              k++;
              int64_t lda = (n > 1 ? n : 1) + (int64_t)(k % 3);
              size_t oy = data_offsets<c16>()[k % 2];
              run_case(set, {rank2, packed, uplo, n, lda, incx, incy, oa, ox, oy, ordinary_alpha<c16>(k), zeros[k % 4],
                             false, k},
                       rep);
            }
}

void scalars(bool rank2, bool packed, const qor_blas_kernel_set &set, report &rep) {
  size_t k = 0;
  for (c16 alpha : special_scalars<c16>()) {
    if (!rank2 && alpha.im != 0) continue;
    for (int64_t n : {0, 1, 2, 5, 8})
      for (const char *uplo : {"U", "l"})
        for (auto inc : {std::pair<int64_t, int64_t>{1, 1}, {1, -1}, {-3, 1}})
          for (bool nan_x : {false, true}) {
            k++;
            run_case(set, {rank2, packed, uplo, n, n + 1, inc.first, inc.second, 8 * (k % 2), 0, 8, alpha, 3, nan_x, k},
                     rep);
          }
  }
}

class Her : public SetTest {};
S2_SETS(Her);

TEST_P(Her, Rank1MatchesModelBitForBit) {
  report rep;
  table(false, false, set(), rep);
  table(false, true, set(), rep);
  EXPECT_EQ(rep.failures, 0);
}
TEST_P(Her, Rank2MatchesModelBitForBit) {
  report rep;
  table(true, false, set(), rep);
  table(true, true, set(), rep);
  EXPECT_EQ(rep.failures, 0);
}
TEST_P(Her, SpecialAlpha) {
  report rep;
  for (bool rank2 : {false, true})
    for (bool packed : {false, true}) scalars(rank2, packed, set(), rep);
  EXPECT_EQ(rep.failures, 0);
}

// A zero column only has its diagonal's imaginary part cleared: an infinity elsewhere in x or y
// would otherwise make NaNs in it.
TEST_P(Her, ZeroColumnsOnlyClearTheDiagonal) {
  int64_t n = 3, lda = 3, one = 1;
  c16 x[3] = {{INFINITY, 0}, {0, -0.0}, {1, 0}}, y[3] = {{0, 0}, {-0.0, 0}, {INFINITY, 1}};
  c16 a[9];
  for (bool rank2 : {false, true})
    for (const char *uplo : {"U", "L"}) {
      for (int q = 0; q < 9; q++) a[q] = c16{0.5 + q, NAN};
      c16 alpha = {1.5, -0.5};
      if (rank2) set().zher2(uplo, &n, &alpha, x, &one, y, &one, a, &lda, 1);
      else set().zher(uplo, &n, &alpha.re, x, &one, a, &lda, 1);
      // Column 1: its stored off-diagonal element unchanged, its diagonal (4.5, +0).
      int q1 = is_upper(uplo) ? 3 : 5;
      EXPECT_EQ(a[q1].re, 0.5 + q1) << rank2 << uplo;
      EXPECT_TRUE(isnan(a[q1].im)) << rank2 << uplo;
      EXPECT_EQ(a[4].re, 4.5);
      EXPECT_TRUE(a[4].im == 0 && !signbit(a[4].im));
    }
}

void long_double_check(bool rank2, bool packed, const qor_blas_kernel_set &set, report &rep) {
  for (int64_t n : {1, 6, 17})
    for (const char *uplo : {"U", "L"})
      for (auto inc : {std::pair<int64_t, int64_t>{1, 1}, {2, -1}, {-3, 1}}) {
        upd_case c{rank2, packed, uplo, n, n + 2, inc.first, inc.second, 0, 0, 8, c16{-1.25, 0.5}, 4, false, (uint64_t)n};
        tri t{packed ? PACKED : FULL, is_upper(uplo), n, c.lda, 0};
        buffer<c16> a((size_t)t.size(), c.off_a), x(vlen(n, c.incx), c.off_x), y(vlen(n, c.incy), c.off_y);
        fill_triangle(a, t, c.seed);
        fill_vector(x, c.seed + 1, c.zeros);
        fill_vector(y, c.seed + 2, c.zeros);
        auto a0 = snap(a);
        call(set, c, false, a.data, x.data, y.data);
        rep.ctx = describe(c) + " long double";
        ld alpha = rank2 ? to_ld(c.alpha) : ld{c.alpha.re, 0};
        for (int64_t j = 0; j < n; j++)
          for (int64_t i = 0; i < n; i++) {
            int64_t q = t.pos(i, j);
            if (q < 0) continue;
            ld xi = to_ld(x[vidx(i, n, c.incx)]), xj = to_ld(x[vidx(j, n, c.incx)]);
            ld yi = rank2 ? to_ld(y[vidx(i, n, c.incy)]) : xi, yj = rank2 ? to_ld(y[vidx(j, n, c.incy)]) : xj;
            ld p1 = alpha * xi * conj(yj), p2 = rank2 ? conj(alpha) * yi * conj(xj) : ld{0, 0};
            ld old = to_ld(a0[(size_t)q]);
            if (i == j) old.im = 0;
            ld want = old + p1 + p2;
            if (i == j) want.im = 0;
            near(rep, a[(size_t)q], want, mag(old) + mag(p1) + mag(p2), 4, "A");
          }
      }
}

TEST_P(Her, LongDoubleReference) {
  report rep;
  for (bool rank2 : {false, true})
    for (bool packed : {false, true}) long_double_check(rank2, packed, set(), rep);
  EXPECT_EQ(rep.failures, 0);
}

}  // namespace
