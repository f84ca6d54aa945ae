// Real symmetric matrix-vector product of every kernel set against a scalar model of its order
// of operations (bit for bit) and against a long-double reference.
#include "symm2_test.h"

namespace {
using namespace s2;

// ---- The model: column blocks of four, the unit-stride sections split at an alignment
// reference into head, body (partial sums in lanes) and tail.

// Head rows before the body of a unit-stride section of rows [r0, r1), or -1 for no body.
template <class R> int64_t model_head(const void *ref, int64_t rows, int64_t group) {
  uintptr_t off = (uintptr_t)ref % 16;
  int64_t p;
  if (sizeof(R) == 4) {
    if (off == 0) p = 0;
    else if (off % 4 == 0) p = (int64_t)(16 - off) / 4;
    else return -1;
  } else {
    if (off == 0) p = 0;
    else if (off % 8 == 0) p = 1;
    else return -1;
  }
  return rows >= group && rows >= p + group ? p : -1;
}
// Lanes of a vector sum combined: four as (l0 + l2) + (l1 + l3), two as l0 + l1.
template <class R> R combine(const R *l, int lanes) { return lanes == 4 ? (l[0] + l[2]) + (l[1] + l[3]) : l[0] + l[1]; }

template <class R>
void model_symv(const char *uplo, int64_t n, R alpha, const R *a, int64_t lda, const R *x, int64_t incx, R beta, R *y,
                int64_t incy) {
  if (n == 0) return;
  if (alpha == 0 && beta == 1) return;
  auto X = [&](int64_t k) { return x[vidx(k, n, incx)]; };
  auto Y = [&](int64_t k) -> R & { return y[vidx(k, n, incy)]; };
  auto A = [&](int64_t i, int64_t j) { return a[i + j * lda]; };
  if (beta != 1)
    for (int64_t k = 0; k < n; k++) Y(k) = beta == 0 ? (R)0 : beta * Y(k);
  if (alpha == 0) return;
  const bool upper = is_upper(uplo), unit = incx == 1 && incy == 1, single = sizeof(R) == 4;
  const int lanes = single ? 4 : 2;
  // Row chain orders (columns of the block, left to right) and the upper diagonal-block order.
  static const int strided_row[4] = {3, 2, 1, 0}, asc[4] = {0, 1, 2, 3}, dbl_upper_row[4] = {2, 3, 0, 1};
  static const int single_diag[4] = {1, 2, 3, 0}, dbl_diag[4] = {2, 3, 1, 0};
  const int *row = !unit ? strided_row : (single || !upper) ? asc : dbl_upper_row;
  const int *diag = !unit ? asc : single ? single_diag : dbl_diag;
  int64_t nb = n - n % 4;
  for (int64_t j = 0; j < nb; j += 4) {
    R t[4], s[4];
    for (int k = 0; k < 4; k++) t[k] = alpha * X(j + k);
    int64_t r0, r1;
    const void *ref;
    if (upper) {
      s[0] = 0;
      s[1] = X(j) * A(j, j + 1);
      s[2] = X(j) * A(j, j + 2) + X(j + 1) * A(j + 1, j + 2);
      s[3] = X(j) * A(j, j + 3) + X(j + 1) * A(j + 1, j + 3) + X(j + 2) * A(j + 2, j + 3);
      r0 = 0, r1 = j;
      ref = single ? (const void *)y : (const void *)(a + (j + 3) * lda);
    } else {
      for (int r = 0; r < 4; r++) {
        R v = Y(j + r);
        for (int k = 0; k <= r; k++) v = v + t[k] * A(j + r, j + k);
        Y(j + r) = v;
      }
      s[0] = X(j + 1) * A(j + 1, j) + X(j + 2) * A(j + 2, j) + X(j + 3) * A(j + 3, j);
      s[1] = X(j + 2) * A(j + 2, j + 1) + X(j + 3) * A(j + 3, j + 1);
      s[2] = X(j + 3) * A(j + 3, j + 2);
      s[3] = 0;
      r0 = j + 4, r1 = n;
      ref = single ? (const void *)(y + r0) : (const void *)(a + r0 + (j + 3) * lda);
    }
    int64_t p = unit ? model_head<R>(ref, r1 - r0, lanes) : -1;
    int64_t body = p < 0 ? r1 : r0 + p, end = p < 0 ? r1 : body + (r1 - r0 - p) / lanes * lanes;
    R lane[4][4];
    for (int64_t i = r0; i < r1; i++) {
      R v = Y(i);
      for (int q = 0; q < 4; q++) v = v + t[row[q]] * A(i, j + row[q]);
      Y(i) = v;
      if (i == body)
        for (int k = 0; k < 4; k++)
          for (int l = 0; l < 4; l++) lane[k][l] = l == 0 ? s[k] : 0;
      for (int k = 0; k < 4; k++) {
        R prod = A(i, j + k) * X(i);
        if (i >= body && i < end) lane[k][(i - body) % lanes] += prod;
        else s[k] = s[k] + prod;
      }
      if (i + 1 == end && body < end)
        for (int k = 0; k < 4; k++) s[k] = combine(lane[k], lanes);
    }
    if (upper) {
      for (int r = 0; r < 4; r++) {
        R v = Y(j + r);
        for (int q = 0; q < 4; q++)
          if (diag[q] >= r) v = v + t[diag[q]] * A(j + r, j + diag[q]);
        Y(j + r) = v + alpha * s[r];
      }
    } else {
      for (int k = 0; k < 4; k++) Y(j + k) = Y(j + k) + alpha * s[k];
    }
  }
  for (int64_t j = nb; j < n; j++) {
    R temp1 = alpha * X(j), temp2 = 0;
    int64_t r0 = upper ? 0 : j + 1, r1 = upper ? j : n;
    if (!upper) Y(j) = Y(j) + temp1 * A(j, j);
    for (int64_t i = r0; i < r1; i++) Y(i) = Y(i) + temp1 * A(i, j);
    if (!unit) {
      R sa = 0, sb = 0;
      int64_t i = r0;
      for (; i + 1 < r1; i += 2) {
        sa = sa + A(i, j) * X(i);
        sb = sb + A(i + 1, j) * X(i + 1);
      }
      temp2 = sa + sb;
      if (i < r1) temp2 = temp2 + A(i, j) * X(i);
    } else {
      int64_t p = model_head<R>(y + r0, r1 - r0, 8);
      int64_t body = p < 0 ? r1 : r0 + p, end = p < 0 ? r1 : body + (r1 - r0 - p) / 8 * 8;
      R P[4] = {0, 0, 0, 0}, Q[4] = {0, 0, 0, 0};
      for (int64_t i = r0; i < r1; i++) {
        R prod = A(i, j) * X(i);
        if (i == body) P[0] = temp2;
        if (i >= body && i < end) {
          int64_t g = (i - body) % 8;
          R *acc = (g / lanes) % 2 == 0 ? P : Q;
          acc[g % lanes] += prod;
        } else {
          temp2 = temp2 + prod;
        }
        if (i + 1 == end && body < end) {
          R c[4];
          for (int l = 0; l < lanes; l++) c[l] = P[l] + Q[l];
          temp2 = combine(c, lanes);
        }
      }
    }
    if (upper) Y(j) = Y(j) + temp1 * A(j, j) + alpha * temp2;
    else Y(j) = Y(j) + alpha * temp2;
  }
}

// ---- One call on buffers at chosen offsets, kernel against model.
template <class R> struct symv_case {
  const char *uplo;
  int64_t n, lda, incx, incy;
  size_t off_a, off_x, off_y;
  R alpha, beta;
  bool nan_y;  // y prefilled with NaN (beta = 0 must not read it)
  uint64_t seed;
};

template <class R> auto symv_fn(const qor_blas_kernel_set &set) {
  if constexpr (std::is_same_v<R, float>) return set.xssymv;
  else return set.xdsymv;
}

template <class R> void run_case(const qor_blas_kernel_set &set, const symv_case<R> &c, report &rep) {
  tri t{FULL, is_upper(c.uplo), c.n, c.lda, 0};
  buffer<R> a((size_t)t.size(), c.off_a), x(vlen(c.n, c.incx), c.off_x), y(vlen(c.n, c.incy), c.off_y);
  auto fill = [&] {
    fill_triangle(a, t, c.seed);
    fill_vector(x, c.seed + 1);
    fill_vector(y, c.seed + 2);
    if (c.nan_y) y.fill_nan();
  };
  fill();
  auto a0 = snap(a), x0 = snap(x);
  model_symv<R>(c.uplo, c.n, c.alpha, a.data, c.lda, x.data, c.incx, c.beta, y.data, c.incy);
  auto want = snap(y);
  fill();
  symv_fn<R>(set)(c.uplo, &c.n, &c.alpha, a.data, &c.lda, x.data, &c.incx, &c.beta, y.data, &c.incy, 1);
  rep.ctx = std::string(sizeof(R) == 4 ? "ssymv " : "dsymv ") + t.describe() + " incx=" + std::to_string(c.incx) +
            " incy=" + std::to_string(c.incy) + " offsets " + std::to_string(c.off_a) + "/" +
            std::to_string(c.off_x) + "/" + std::to_string(c.off_y) + " alpha=" + str(c.alpha) +
            " beta=" + str(c.beta);
  rep.same(snap(y), want, "y");
  rep.same(snap(a), a0, "A");
  rep.same(snap(x), x0, "x");
}

// Sizes crossing the block of four, the body groups (4 rows single, 2 double, 8 for a single
// column) and every head length.
const int64_t sizes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 19, 20, 23, 24, 27, 33, 40};

template <class R> void table(const qor_blas_kernel_set &set, report &rep) {
  std::vector<std::vector<size_t>> offs;
  for (size_t oa : data_offsets<R>())
    for (size_t ox : data_offsets<R>())
      for (size_t oy : data_offsets<R>()) offs.push_back({oa, ox, oy});
  size_t k = 0;
  for (int64_t n : sizes)
    for (const char *uplo : uplo_letters())
      for (int64_t incx : increments())
        for (int64_t incy : increments()) {
          // Offsets matter to the unit-stride path only; a strided case takes one of them.
          bool unit = incx == 1 && incy == 1;
          for (size_t q = unit ? 0 : k % offs.size(); q < (unit ? offs.size() : k % offs.size() + 1); q++) {
            k++;
            int64_t lda = (n > 1 ? n : 1) + (int64_t)(k % 4);
            run_case<R>(set, {uplo, n, lda, incx, incy, offs[q][0], offs[q][1], offs[q][2], ordinary_alpha<R>(k),
                              ordinary_beta<R>(k), false, k},
                        rep);
          }
        }
}

template <class R> void scalars(const qor_blas_kernel_set &set, report &rep) {
  size_t k = 0;
  for (R alpha : special_scalars<R>())
    for (R beta : special_scalars<R>())
      for (int64_t n : {1, 4, 9, 13})
        for (const char *uplo : {"U", "l"})
          for (auto inc : {std::pair<int64_t, int64_t>{1, 1}, {-3, 2}}) {
            k++;
            size_t off = data_offsets<R>()[k % data_offsets<R>().size()];
            run_case<R>(set, {uplo, n, n + 1, inc.first, inc.second, off, off, off, alpha, beta, beta == 0, k}, rep);
          }
}

class Symv : public SetTest {};
S2_SETS(Symv);

TEST_P(Symv, MatchesModelBitForBit) {
  report rep;
  table<float>(set(), rep);
  table<double>(set(), rep);
  EXPECT_EQ(rep.failures, 0);
}

TEST_P(Symv, SpecialScalars) {
  report rep;
  scalars<float>(set(), rep);
  scalars<double>(set(), rep);
  EXPECT_EQ(rep.failures, 0);
}

// alpha = 0 with beta = 1 reads nothing; alpha = 0 with beta = 0 reads neither A nor x (null
// pointers would fault).
TEST_P(Symv, QuickReturnsReadNothing) {
  int64_t n = 5, lda = 5, inc = 1;
  double zero = 0, one = 1, mzero = -0.0;
  symv_fn<double>(set())("U", &n, &zero, nullptr, &lda, nullptr, &inc, &one, nullptr, &inc, 1);
  symv_fn<double>(set())("L", &n, &mzero, nullptr, &lda, nullptr, &inc, &one, nullptr, &inc, 1);
  double y[5];
  memset(y, 0xff, sizeof y);
  symv_fn<double>(set())("U", &n, &mzero, nullptr, &lda, nullptr, &inc, &mzero, y, &inc, 1);
  for (double v : y) EXPECT_TRUE(v == 0 && !signbit(v));
  int64_t n0 = 0;
  double two = 2;
  symv_fn<double>(set())("U", &n0, &two, nullptr, &lda, nullptr, &inc, &zero, nullptr, &inc, 1);
}

template <class R> void long_double_check(const qor_blas_kernel_set &set, report &rep) {
  for (int64_t n : {1, 6, 17, 40})
    for (const char *uplo : {"U", "L"})
      for (auto inc : {std::pair<int64_t, int64_t>{1, 1}, {2, -1}, {-3, 1}}) {
        tri t{FULL, is_upper(uplo), n, n + 3, 0};
        buffer<R> a((size_t)t.size(), 4 % sizeof(R)), x(vlen(n, inc.first), 8), y(vlen(n, inc.second), 0);
        fill_triangle(a, t, (uint64_t)n);
        fill_vector(x, (uint64_t)n + 1);
        fill_vector(y, (uint64_t)n + 2);
        R alpha = (R)2.5, beta = (R)-1.5;
        std::vector<ld> want((size_t)n);
        std::vector<long double> gauge((size_t)n);
        for (int64_t i = 0; i < n; i++) {
          long double s = 0, g = 0;
          for (int64_t j = 0; j < n; j++) {
            long double aij = a[(size_t)(t.pos(i, j) >= 0 ? t.pos(i, j) : t.pos(j, i))];
            long double xj = x[vidx(j, n, inc.first)];
            s += aij * xj;
            g += fabsl(aij * xj);
          }
          long double yi = y[vidx(i, n, inc.second)];
          want[(size_t)i] = ld{(long double)alpha * s + (long double)beta * yi, 0};
          gauge[(size_t)i] = fabsl((long double)alpha) * g + fabsl((long double)beta * yi);
        }
        symv_fn<R>(set)(uplo, &n, &alpha, a.data, &t.lda, x.data, &inc.first, &beta, y.data, &inc.second, 1);
        rep.ctx = std::string("symv long double ") + t.describe();
        for (int64_t i = 0; i < n; i++) near(rep, y[vidx(i, n, inc.second)], want[(size_t)i], gauge[(size_t)i], n, "y");
      }
}

TEST_P(Symv, LongDoubleReference) {
  report rep;
  long_double_check<float>(set(), rep);
  long_double_check<double>(set(), rep);
  EXPECT_EQ(rep.failures, 0);
}

}  // namespace
