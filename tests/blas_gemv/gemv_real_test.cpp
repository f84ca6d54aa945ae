// Real GEMV (xsgemv, xdgemv) of every kernel set against a scalar model of the generic set's
// order of operations, bit for bit, and against a long-double reference.
#include <stdint.h>

#include "gemv_check.h"

namespace {
using namespace gt;

template <class T> auto gemv_of(const qor_blas_kernel_set &s) {
  if constexpr (std::is_same<T, float>::value) return s.xsgemv;
  else return s.xdgemv;
}

// ---- The model, written from the stated order row by row and column by column.

// Elements from address r to the next 16-byte boundary, or -1 off an element boundary.
template <class T> int64_t lead_in(const void *r) {
  uintptr_t o = (uintptr_t)r % 16;
  if (o == 0) return 0;
  if (o % sizeof(T)) return -1;
  return (int64_t)((16 - o) / sizeof(T));
}

// The partial-sum layout of one column kind: group size, partial sum of each group position,
// combination, and whether the tail runs backwards.
template <class T> struct layout {
  int g;
  int (*slot)(int pos);
  T (*combine)(const T *p);
  bool reverse_tail;
};
inline int same_pos(int p) { return p; }
inline int pos_mod4(int p) { return p % 4; }
inline int pos_mod2(int p) { return p % 2; }
template <class T> T comb_pair(const T *p) { return p[0] + p[1]; }
template <class T> T comb_four(const T *p) { return (p[0] + p[2]) + (p[1] + p[3]); }
template <class T> T comb_eight_tree(const T *p) {
  return ((p[0] + p[2]) + (p[4] + p[6])) + ((p[1] + p[3]) + (p[5] + p[7]));
}
template <class T> T comb_eight_seq(const T *p) {
  T s = p[0];
  for (int i = 1; i < 8; i++) s = s + p[i];
  return s;
}
template <class T> T comb_eight_quad(const T *p) {
  T q0 = p[0] + p[4], q1 = p[1] + p[5], q2 = p[2] + p[6], q3 = p[3] + p[7];
  return (q0 + q2) + (q1 + q3);
}

enum kind { BLOCK, STRIDED_SINGLE, PAIR_FIRST, PAIR_SECOND, UNIT_SINGLE };

template <class T> layout<T> layout_of(kind k) {
  if (!is_single<T>) {
    switch (k) {
      case BLOCK: return {2, same_pos, comb_pair<T>, false};
      case PAIR_FIRST: return {8, pos_mod4, comb_four<T>, false};
      case PAIR_SECOND: return {8, pos_mod2, comb_pair<T>, false};
      default: return {8, same_pos, comb_eight_tree<T>, false};
    }
  }
  switch (k) {
    case BLOCK: return {4, same_pos, comb_four<T>, false};
    case STRIDED_SINGLE: return {8, same_pos, comb_eight_seq<T>, true};
    case PAIR_SECOND: return {8, pos_mod4, comb_four<T>, false};
    default: return {8, same_pos, comb_eight_quad<T>, false};
  }
}

// y (leny values in visiting order, already through the beta pass) after the product.
template <class T>
void model_product(bool notrans, int64_t m, int64_t n, T alpha, const T *a, int64_t lda,
                   const T *xbase, int64_t incx, T *ybase, int64_t incy, std::vector<T> &y) {
  int64_t lenx = notrans ? n : m;
  auto X = [&](int64_t k) { return xbase[vidx(k, lenx, incx)]; };
  auto A = [&](int64_t i, int64_t j) { return a[i + j * lda]; };
  bool unit = incx == 1 && incy == 1;
  int64_t nb = n / 4 * 4;
  if (notrans) {
    std::vector<T> t(n);
    for (int64_t j = 0; j < n; j++) t[j] = X(j) * alpha;
    int64_t eights = unit ? nb / 8 : 0, head = 0;
    int64_t k = lead_in<T>(ybase);
    if (unit && k > 0 && m >= k + (int64_t)(16 / sizeof(T))) head = k;
    for (int64_t i = 0; i < m; i++) {
      T v = y[i];
      int64_t j = 0;
      for (int64_t b = 0; b < eights; b++, j += 8) {
        if (i < head) {
          T p[8];
          for (int c = 0; c < 8; c++) p[c] = A(i, j + c) * t[j + c];
          v = (((p[4] + p[5]) + p[6]) + p[7]) + ((((p[0] + v) + p[1]) + p[2]) + p[3]);
        } else {
          for (int c = 0; c < 8; c++) v = A(i, j + c) * t[j + c] + v;
        }
      }
      for (; j < n; j++) v = A(i, j) * t[j] + v;
      y[i] = v;
    }
    return;
  }
  for (int64_t j = 0; j < n; j++) {
    kind kd;
    const void *ref;
    if (j < nb) {
      kd = BLOCK, ref = &a[1 + (j / 4 * 4 + 3) * lda];
    } else if (unit) {
      int64_t pairs = (n - nb) / 2, pos = j - nb;
      kd = pos / 2 < pairs ? (pos % 2 == 0 ? PAIR_FIRST : PAIR_SECOND) : UNIT_SINGLE;
      ref = xbase + 1;
    } else {
      kd = STRIDED_SINGLE, ref = &a[1 + j * lda];
    }
    layout<T> L = layout_of<T>(kd);
    int64_t k = (kd == STRIDED_SINGLE && is_single<T>) ? 0 : lead_in<T>(ref);
    auto p = [&](int64_t i) { return A(i, j) * X(i); };
    T s = p(0);
    int64_t i = 1;
    if (k >= 0 && m - 1 >= k + L.g) {
      for (; i <= k; i++) s = s + p(i);
      T P[8] = {s, 0, 0, 0, 0, 0, 0, 0};
      int64_t groups = (m - 1 - k) / L.g;
      for (int64_t q = 0; q < groups; q++)
        for (int pos = 0; pos < L.g; pos++, i++) P[L.slot(pos)] = P[L.slot(pos)] + p(i);
      s = L.combine(P);
      if (L.reverse_tail) {
        for (int64_t r = m - 1; r >= i; r--) s = s + p(r);
        i = m;
      }
    }
    for (; i < m; i++) s = s + p(i);
    y[j] = s * alpha + y[j];
  }
}

// The whole routine: quick returns, beta pass, product. Returns false when y is untouched.
template <class T>
bool model_gemv(const char *trans, int64_t m, int64_t n, T alpha, const T *a, int64_t lda,
                const T *x, int64_t incx, T beta, T *ybase, int64_t incy, std::vector<T> &y) {
  if (m == 0 || n == 0 || (alpha == 0 && beta == 1)) return false;
  bool notrans = *trans == 'N' || *trans == 'n';
  int64_t leny = notrans ? m : n;
  y.resize(leny);
  for (int64_t i = 0; i < leny; i++) {
    T v = ybase[vidx(i, leny, incy)];
    y[i] = beta == 1 ? v : beta == 0 ? 0 : beta * v;
  }
  if (alpha != 0) model_product(notrans, m, n, alpha, a, lda, x, incx, ybase, incy, y);
  return true;
}

// ---- One case: run the set's routine and compare.

template <class T> struct gemv_case {
  const char *trans;
  int64_t m, n, lda, incx, incy;
  size_t off_a, off_x, off_y;
  T alpha, beta;
};

template <class T> std::string describe(const gemv_case<T> &c) {
  char s[256];
  snprintf(s, sizeof s, "%s trans=%s m=%lld n=%lld lda=%lld incx=%lld incy=%lld offsets a=%zu x=%zu y=%zu",
           is_single<T> ? "sgemv" : "dgemv", c.trans, (long long)c.m, (long long)c.n, (long long)c.lda,
           (long long)c.incx, (long long)c.incy, c.off_a, c.off_x, c.off_y);
  return std::string(s) + " alpha=" + show(c.alpha) + " beta=" + show(c.beta);
}

template <class T>
void run_case(const qor_blas_kernel_set &set, const gemv_case<T> &c, rng &r, tally &t, bool reference) {
  bool notrans = *c.trans == 'N' || *c.trans == 'n';
  int64_t lenx = notrans ? c.n : c.m, leny = notrans ? c.m : c.n;
  filled<T> a(mat_len(c.m, c.n, c.lda), c.off_a, r), x(vlen(lenx, c.incx), c.off_x, r);
  filled<T> y(vlen(leny, c.incy), c.off_y, r);
  // beta = 0 must not read y; alpha = 0 must read neither A nor x.
  if (c.beta == 0) y.fill_nan();
  bool skip_ax = c.alpha == 0;
  std::vector<T> want;
  bool touched = model_gemv(c.trans, c.m, c.n, c.alpha, a.p(), c.lda, x.p(), c.incx, c.beta, y.p(), c.incy, want);
  gemv_of<T>(set)(c.trans, &c.m, &c.n, &c.alpha, skip_ax ? nullptr : a.p(), &c.lda, skip_ax ? nullptr : x.p(),
                  &c.incx, &c.beta, y.p(), &c.incy, 1);
  std::vector<bool> visited(y.b.count, false);
  if (touched)
    for (int64_t i = 0; i < leny; i++) {
      size_t at = vidx(i, leny, c.incy);
      visited[at] = true;
      if (!same(y.b[at], want[i]))
        t.fail(describe(c) + ": y(" + std::to_string(i + 1) + ") = " + show(y.b[at]) + ", model " + show(want[i]));
      if (reference && finite(c.alpha) && finite(c.beta)) {
        ld s = {0, 0};
        long double g = 0;
        for (int64_t k = 0; k < lenx; k++) {
          ld e = to_ld(notrans ? a.orig[i + k * c.lda] : a.orig[k + i * c.lda]);
          ld xv = to_ld(x.orig[vidx(k, lenx, c.incx)]);
          s = s + e * xv;
          g += mag(e) * mag(xv);
        }
        ld y0 = c.beta == 0 ? ld{0, 0} : to_ld(y.orig[at]);
        ld ref = to_ld(c.alpha) * s + to_ld(c.beta) * y0;
        if (!near(y.b[at], ref, fabsl((long double)c.alpha) * g + fabsl((long double)c.beta) * mag(y0), lenx))
          t.fail(describe(c) + ": y(" + std::to_string(i + 1) + ") beyond the error bound");
      }
    }
  for (size_t k = 0; k < y.b.count; k++)
    if (!visited[k] && !y.unchanged(k)) t.fail(describe(c) + ": y storage changed at " + std::to_string(k));
  for (size_t k = 0; k < a.b.count; k++)
    if (!a.unchanged(k)) t.fail(describe(c) + ": A changed");
  for (size_t k = 0; k < x.b.count; k++)
    if (!x.unchanged(k)) t.fail(describe(c) + ": x changed");
}

// Sizes across every block edge: column blocks of 8, 4, 2 and 1, row groups of 2, 4 and 8 after
// a lead-in of up to 3 rows.
const int64_t ms[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 17, 20};
const int64_t ns[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 16, 17, 20, 24};

// Every shape, increment pair, offset triple and leading dimension (m and m + 1, so odd ones
// too) for both cases, with random alpha and beta.
template <class T> void sweep_order(const qor_blas_kernel_set &set) {
  rng r(sizeof(T) * 7 + 1);
  tally t;
  const T alpha = (T)1.25, beta = (T)-0.75;
  for (const char *trans : {"N", "T"})
    for (int64_t m : ms)
      for (int64_t n : ns)
        for (const inc_pair &ip : incs())
          for (size_t oa : offsets<T>())
            for (size_t ox : offsets<T>())
              for (size_t oy : offsets<T>())
                for (int64_t extra : {0, 1})
                  run_case<T>(set, {trans, m, n, m + extra, ip.x, ip.y, oa, ox, oy, alpha, beta}, r, t, true);
  EXPECT_EQ(t.failures, 0);
}

// Every pair of special scalars with every letter, including empty shapes.
template <class T> void sweep_scalars(const qor_blas_kernel_set &set) {
  rng r(sizeof(T) * 7 + 2);
  tally t;
  const int64_t shapes[][2] = {{0, 3}, {3, 0}, {0, 0}, {1, 1}, {3, 8}, {13, 9}, {9, 13}};
  for (const char *trans : {"N", "n", "T", "t", "C", "c"})
    for (auto &s : shapes)
      for (const inc_pair &ip : incs())
        for (T alpha : specials<T>())
          for (T beta : specials<T>())
            for (size_t off : {(size_t)0, (size_t)8}) {
              int64_t lda = s[0] > 0 ? s[0] + 1 : 1;
              run_case<T>(set, {trans, s[0], s[1], lda, ip.x, ip.y, off, off, off + 8 - off, alpha, beta}, r, t, true);
            }
  EXPECT_EQ(t.failures, 0);
}

using RealGemv = SetTest;
TEST_P(RealGemv, OrderSingle) { sweep_order<float>(set()); }
TEST_P(RealGemv, OrderDouble) { sweep_order<double>(set()); }
TEST_P(RealGemv, Scalars) {
  sweep_scalars<float>(set());
  sweep_scalars<double>(set());
}
GT_SETS(RealGemv);

// ---- Known answers for the alignment rules, with data where the groupings round differently.

// Double, unit strides, n = 8, m = 3: y(1) takes the grouped form only when y is 8 mod 16.
TEST(RealGemvRules, FirstElementOfABlockOfEight) {
  const double cols[8] = {0x1p53, 1, 1, 1, 1, 1, 1, -0x1p53};
  for (size_t off : {(size_t)0, (size_t)8}) {
    buffer<double> a(3 * 8, 0), x(8, 0), y(3, off);
    for (int j = 0; j < 8; j++)
      for (int i = 0; i < 3; i++) a[i + 3 * j] = cols[j];
    for (int j = 0; j < 8; j++) x[j] = 1;
    for (int i = 0; i < 3; i++) y[i] = 1;
    int64_t m = 3, n = 8, lda = 3, inc = 1;
    double alpha = 1, beta = 1;
    qor_blas_kernel_sets[QOR_SET_DEF].xdgemv("N", &m, &n, &alpha, a.data, &lda, x.data, &inc, &beta, y.data, &inc, 1);
    // Grouped: the upper four columns apart, (((1 + 1) + 1) - 2^53) + ((((2^53 + 1) + 1) + 1) + 1);
    // plain: y, then the columns in order.
    volatile double p0 = 0x1p53, one = 1, p7 = -0x1p53;
    double grouped = (((one + one) + one) + p7) + ((((p0 + one) + one) + one) + one);
    double plain = ((((((((one + p0) + one) + one) + one) + one) + one) + one) + p7);
    ASSERT_NE(grouped, plain);
    EXPECT_EQ(y[0], off == 8 ? grouped : plain) << "offset " << off;
    EXPECT_EQ(y[1], plain);
    EXPECT_EQ(y[2], plain);
  }
}

// Double transposed block of four, m = 5: rows 2..5 in two pairs when a(2, 4) is on a 16-byte
// boundary, sequential otherwise.
TEST(RealGemvRules, BlockOfFourFollowsTheFourthColumn) {
  const double col[5] = {1, 0x1p-53, 0x1p-53, 0x1p-53, 0x1p-53};
  for (int64_t lda : {5, 6}) {
    buffer<double> a(lda * 3 + 5, 0), x(5, 0), y(4, 0);
    for (int j = 0; j < 4; j++)
      for (int i = 0; i < 5; i++) a[i + lda * j] = col[i];
    for (int i = 0; i < 5; i++) x[i] = 1;
    for (int j = 0; j < 4; j++) y[j] = 0;
    int64_t m = 5, n = 4, inc = 1;
    double alpha = 1, beta = 1;
    qor_blas_kernel_sets[QOR_SET_DEF].xdgemv("T", &m, &n, &alpha, a.data, &lda, x.data, &inc, &beta, y.data, &inc, 1);
    volatile double p1 = 1, h = 0x1p-53;
    double pairs = ((p1 + h) + h) + (h + h), sequential = (((p1 + h) + h) + h) + h;
    ASSERT_NE(pairs, sequential);
    // a(2, 4) lies 1 + 3 lda elements in: 16 elements (aligned) for lda 5, 19 for lda 6.
    for (int j = 0; j < 4; j++) EXPECT_EQ(y[j], lda == 5 ? pairs : sequential) << "lda " << lda;
  }
}

// Single transposed strided column, m = 12: rows 2..9 in eight sums left to right, then rows
// 12, 11, 10.
TEST(RealGemvRules, SingleStridedColumnTailRunsBackwards) {
  float col[12] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0x1p-24f, 0x1p-24f, -1};
  buffer<float> a(12, 0), x(23, 0), y(1, 0);
  for (int i = 0; i < 23; i++) x[i] = 0;
  for (int i = 0; i < 12; i++) a[i] = col[i], x[2 * i] = 1;
  y[0] = 0;
  int64_t m = 12, n = 1, lda = 12, incx = 2, incy = 1;
  float alpha = 1, beta = 1;
  qor_blas_kernel_sets[QOR_SET_DEF].xsgemv("T", &m, &n, &alpha, a.data, &lda, x.data, &incx, &beta, y.data, &incy, 1);
  volatile float s = 1, e = 0x1p-24f, last = -1;
  float backwards = ((s + last) + e) + e, forwards = ((s + e) + e) + last;
  ASSERT_NE(backwards, forwards);
  EXPECT_EQ(y[0], backwards);
}

}  // namespace
