// Real symmetric rank-1 and rank-2 updates of every kernel set against scalar models of their
// order of operations (bit for bit) and against a long-double reference.
#include <float.h>

#include "symm2_test.h"

namespace {
using namespace s2;

// ---- Models.
template <class R> void model_syr(const char *uplo, int64_t n, R alpha, const R *x, int64_t incx, R *a, int64_t lda) {
  if (n == 0 || alpha == 0) return;
  bool upper = is_upper(uplo);
  for (int64_t j = 0; j < n; j++) {
    R xj = x[vidx(j, n, incx)];
    if (xj == 0) continue;
    R temp = alpha * xj;
    for (int64_t i = upper ? 0 : j; i < (upper ? j + 1 : n); i++)
      a[i + j * lda] = a[i + j * lda] + x[vidx(i, n, incx)] * temp;
  }
}

// Form P: (x_i*temp1 + y_i*temp2) + A; form R: (A + x_i*temp1) + y_i*temp2.
template <class R>
void model_syr2(const char *uplo, int64_t n, R alpha, const R *x, int64_t incx, const R *y, int64_t incy, R *a,
                int64_t lda) {
  if (n == 0 || alpha == 0) return;
  bool upper = is_upper(uplo);
  auto X = [&](int64_t k) { return x[vidx(k, n, incx)]; };
  auto Y = [&](int64_t k) { return y[vidx(k, n, incy)]; };
  auto A = [&](int64_t i, int64_t j) -> R & { return a[i + j * lda]; };
  auto active = [&](int64_t j) { return !(X(j) == 0 && Y(j) == 0); };
  auto form_p = [&](int64_t i, int64_t j) { A(i, j) = (X(i) * (alpha * Y(j)) + Y(i) * (alpha * X(j))) + A(i, j); };
  auto form_r = [&](int64_t i, int64_t j) { A(i, j) = (A(i, j) + X(i) * (alpha * Y(j))) + Y(i) * (alpha * X(j)); };
  auto lo = [&](int64_t j) { return upper ? 0 : j; };
  auto hi = [&](int64_t j) { return upper ? j + 1 : n; };
  if (incx != 1 || incy != 1) {
    for (int64_t j = 0; j < n; j++)
      if (active(j))
        for (int64_t i = lo(j); i < hi(j); i++) form_p(i, j);
    return;
  }
  int64_t j = 0;
  for (; j + 1 < n; j += 2) {
    if (active(j) && active(j + 1)) {
      if (upper) {
        for (int64_t i = 0; i <= j; i++) form_p(i, j), form_p(i, j + 1);
        form_r(j + 1, j + 1);
      } else {
        for (int64_t i = j + 1; i < n; i++) form_p(i, j), form_p(i, j + 1);
        form_r(j, j);
      }
    } else {
      for (int64_t c = j; c < j + 2; c++)
        if (active(c))
          for (int64_t i = lo(c); i < hi(c); i++) form_r(i, c);
    }
  }
  if (j < n && active(j)) {
    if (upper)
      for (int64_t i = 0; i < n; i++) form_r(i, j);
    else
      A(j, j) = ((2 * X(j)) * Y(j)) * alpha + A(j, j);
  }
}

template <class R> auto syr_fn(const qor_blas_kernel_set &set) {
  if constexpr (std::is_same_v<R, float>) return set.xssyr;
  else return set.xdsyr;
}
template <class R> auto syr2_fn(const qor_blas_kernel_set &set) {
  if constexpr (std::is_same_v<R, float>) return set.xssyr2;
  else return set.xdsyr2;
}

template <class R> struct upd_case {
  bool rank2;
  const char *uplo;
  int64_t n, lda, incx, incy;
  size_t off_a, off_x, off_y;
  R alpha;
  unsigned zeros;  // one element in `zeros` of x and y exactly zero (0: none)
  uint64_t seed;
};

template <class R> void run_case(const qor_blas_kernel_set &set, const upd_case<R> &c, report &rep) {
  tri t{FULL, is_upper(c.uplo), c.n, c.lda, 0};
  buffer<R> a((size_t)t.size(), c.off_a), x(vlen(c.n, c.incx), c.off_x), y(vlen(c.n, c.incy), c.off_y);
  auto fill = [&] {
    fill_triangle(a, t, c.seed);
    fill_vector(x, c.seed + 1, c.zeros);
    fill_vector(y, c.seed + 2, c.zeros);
  };
  fill();
  auto x0 = snap(x), y0 = snap(y);
  if (c.rank2) model_syr2<R>(c.uplo, c.n, c.alpha, x.data, c.incx, y.data, c.incy, a.data, c.lda);
  else model_syr<R>(c.uplo, c.n, c.alpha, x.data, c.incx, a.data, c.lda);
  auto want = snap(a);
  fill();
  if (c.rank2) syr2_fn<R>(set)(c.uplo, &c.n, &c.alpha, x.data, &c.incx, y.data, &c.incy, a.data, &c.lda, 1);
  else syr_fn<R>(set)(c.uplo, &c.n, &c.alpha, x.data, &c.incx, a.data, &c.lda, 1);
  rep.ctx = std::string(c.rank2 ? "syr2 " : "syr ") + (sizeof(R) == 4 ? "single " : "double ") + t.describe() +
            " incx=" + std::to_string(c.incx) + " incy=" + std::to_string(c.incy) + " offsets " +
            std::to_string(c.off_a) + "/" + std::to_string(c.off_x) + "/" + std::to_string(c.off_y) +
            " alpha=" + str(c.alpha) + " zeros=1/" + std::to_string(c.zeros);
  rep.same(snap(a), want, "A");
  rep.same(snap(x), x0, "x");
  rep.same(snap(y), y0, "y");
}

const int64_t sizes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16, 17, 19, 24, 33};

template <class R> void table(bool rank2, const qor_blas_kernel_set &set, report &rep) {
  const unsigned zeros[] = {0, 2, 3, 5};
  size_t k = 0;
  for (int64_t n : sizes)
    for (const char *uplo : uplo_letters())
      for (int64_t incx : increments())
        for (int64_t incy : rank2 ? increments() : std::vector<int64_t>{1})
          for (size_t oa : data_offsets<R>())
            for (size_t ox : data_offsets<R>()) {
              k++;
              int64_t lda = (n > 1 ? n : 1) + (int64_t)(k % 3);
              size_t oy = data_offsets<R>()[k % data_offsets<R>().size()];
              run_case<R>(set, {rank2, uplo, n, lda, incx, incy, oa, ox, oy, ordinary_alpha<R>(k), zeros[k % 4], k}, rep);
            }
}

template <class R> void scalars(bool rank2, const qor_blas_kernel_set &set, report &rep) {
  size_t k = 0;
  for (R alpha : special_scalars<R>())
    for (int64_t n : {1, 2, 5, 8})
      for (const char *uplo : {"u", "L"})
        for (auto inc : {std::pair<int64_t, int64_t>{1, 1}, {-1, 2}, {1, -3}}) {
          k++;
          run_case<R>(set, {rank2, uplo, n, n + 2, inc.first, inc.second, 0, 8, 4 % sizeof(R), alpha, 3, k}, rep);
        }
}

class Syr : public SetTest {};
S2_SETS(Syr);

TEST_P(Syr, MatchesModelBitForBit) {
  report rep;
  for (bool rank2 : {false, true}) {
    table<float>(rank2, set(), rep);
    table<double>(rank2, set(), rep);
  }
  EXPECT_EQ(rep.failures, 0);
}

TEST_P(Syr, SpecialAlpha) {
  report rep;
  for (bool rank2 : {false, true}) {
    scalars<float>(rank2, set(), rep);
    scalars<double>(rank2, set(), rep);
  }
  EXPECT_EQ(rep.failures, 0);
}

// Skipped columns are not read: an infinity elsewhere in x would turn them into NaN.
TEST_P(Syr, ZeroColumnsUntouched) {
  int64_t n = 4, lda = 4, one = 1;
  double alpha = 2, x[4] = {INFINITY, 0, -0.0, 1}, y[4] = {1, 0, 0, 0};
  double a[16], a0[16];
  for (int q = 0; q < 16; q++) a[q] = a0[q] = q == 5 || q == 10 ? NAN : 0.5 + q;
  syr2_fn<double>(set())("U", &n, &alpha, x, &one, y, &one, a, &lda, 1);
  // Columns 1 and 2 have x_j = y_j = 0 (-0 included).
  for (int q = 4; q < 12; q++) EXPECT_TRUE(same_real(a[q], a0[q])) << q;
  EXPECT_TRUE(isinf(a[0]));
  for (int q = 0; q < 16; q++) a[q] = a0[q];
  syr_fn<double>(set())("L", &n, &alpha, x, &one, a, &lda, 1);
  for (int q = 4; q < 12; q++) EXPECT_TRUE(same_real(a[q], a0[q])) << q;
  float xf = NAN, af = 1, alphaf = 1;
  int64_t n1 = 1;
  syr_fn<float>(set())("U", &n1, &alphaf, &xf, &one, &af, &n1, 1);
  EXPECT_TRUE(isnan(af));  // a NaN x_j is not skipped
}

// The lone last diagonal element of the lower unit-stride rank-2 update is 2*alpha*x*y + a. The
// doubling first, ((2*x)*y)*alpha, overflows where the true result is finite; the kernel then
// takes the product largest-by-smallest first and adds it twice.
template <class R> void last_diagonal(const qor_blas_kernel_set &set) {
  const R big = std::is_same_v<R, float> ? FLT_MAX : DBL_MAX;
  const int e = std::is_same_v<R, float> ? 100 : 900;
  struct probe {
    R alpha, x, y, a;
  } probes[] = {
      {1, (R)0.75 * big, 0, (R)1.5},                                    // inf*0 in the doubling order
      {ldexp((R)1, -e / 4), ldexp((R)1, e + 20), ldexp((R)1, e / 8), 1}, // (2x)*y overflows, result finite
      {1, (R)0.75 * big, 1, -big},                                      // the term overflows, the sum does not
      {(R)0.25, -(R)0.75 * big, ldexp((R)1, -10), (R)3},                // small factors on both sides
      {1, (R)0.75 * big, 1, 0},                                         // a true overflow stays one
      {-1, (R)0.75 * big, 1, 0},
      {NAN, (R)0.75 * big, 1, 0},                                       // non-finite factors keep their result
      {INFINITY, 1, 0, 0},
  };
  for (const probe &p : probes)
    for (int64_t n : {1, 3}) {
      std::vector<R> x((size_t)n, (R)0.5), y((size_t)n, (R)0.25), a((size_t)(n * n), (R)0);
      x[(size_t)n - 1] = p.x, y[(size_t)n - 1] = p.y, a[(size_t)(n * n - 1)] = p.a;
      R alpha = p.alpha;
      int64_t one = 1;
      syr2_fn<R>(set)("L", &n, &alpha, x.data(), &one, y.data(), &one, a.data(), &n, 1);
      long double exact = (long double)p.a + 2.0L * p.alpha * (long double)p.x * p.y;
      R want = (R)exact;
      if (isnan(p.alpha) || (isinf(p.alpha) && p.y == 0)) want = NAN;
      EXPECT_TRUE(same_real(a[(size_t)(n * n - 1)], want))
          << sizeof(R) << "-byte n=" << n << " alpha=" << str(p.alpha) << " x=" << str(p.x) << " y=" << str(p.y)
          << " a=" << str(p.a) << ": got " << str(a[(size_t)(n * n - 1)]) << " want " << str(want);
    }
}

TEST_P(Syr, LastDiagonalDoesNotOverflowSpuriously) {
  last_diagonal<float>(set());
  last_diagonal<double>(set());
}

template <class R> void long_double_check(bool rank2, const qor_blas_kernel_set &set, report &rep) {
  for (int64_t n : {1, 7, 16, 33})
    for (const char *uplo : {"U", "L"})
      for (auto inc : {std::pair<int64_t, int64_t>{1, 1}, {2, -1}, {-3, 1}}) {
        tri t{FULL, is_upper(uplo), n, n + 1, 0};
        buffer<R> a((size_t)t.size(), 8), x(vlen(n, inc.first), 4 % sizeof(R)), y(vlen(n, inc.second), 0);
        fill_triangle(a, t, (uint64_t)n);
        fill_vector(x, (uint64_t)n + 1, 4);
        fill_vector(y, (uint64_t)n + 2, 4);
        auto a0 = snap(a);
        R alpha = (R)-1.25;
        if (rank2) syr2_fn<R>(set)(uplo, &n, &alpha, x.data, &inc.first, y.data, &inc.second, a.data, &t.lda, 1);
        else syr_fn<R>(set)(uplo, &n, &alpha, x.data, &inc.first, a.data, &t.lda, 1);
        rep.ctx = std::string(rank2 ? "syr2" : "syr") + " long double " + t.describe();
        for (int64_t j = 0; j < n; j++)
          for (int64_t i = 0; i < n; i++) {
            int64_t q = t.pos(i, j);
            if (q < 0) continue;
            long double xi = x[vidx(i, n, inc.first)], xj = x[vidx(j, n, inc.first)];
            long double yi = rank2 ? y[vidx(i, n, inc.second)] : xi, yj = rank2 ? y[vidx(j, n, inc.second)] : xj;
            long double term = rank2 ? alpha * (xi * yj + yi * xj) : alpha * xi * xj;
            long double gauge = fabsl((long double)a0[(size_t)q]) + fabsl(alpha) * (fabsl(xi * yj) + fabsl(yi * xj));
            near(rep, a[(size_t)q], ld{(long double)a0[(size_t)q] + term, 0}, gauge, 2, "A");
          }
      }
}

TEST_P(Syr, LongDoubleReference) {
  report rep;
  for (bool rank2 : {false, true}) {
    long_double_check<float>(rank2, set(), rep);
    long_double_check<double>(rank2, set(), rep);
  }
  EXPECT_EQ(rep.failures, 0);
}

}  // namespace
