// The twelve complex GEMV leaves called directly, y := y + alpha*op(A)*x: bit for bit against a
// model of their fixed orders (double complex columns ascending; single complex blocks of four
// as j+2, j, j+1, j+3; transposed sums as one chain, or in single complex two chains), the plain
// and the any-stride form on the same logical data, beta, trans and the plain forms' increments
// never read, storage between strided elements untouched, and NaN from 0*Inf.
#include "l4_test.h"

#define L4_GEMV_LEAF_PARAMS(T)                                                                    \
  (const char *trans, const int64_t *m, const int64_t *n, const T *alpha, const T *a, const int64_t *lda, \
   const T *x, const int64_t *incx, const T *beta, T *y, const int64_t *incy, int trans_len)
L4_DECLARE(void, zgemv_n, L4_GEMV_LEAF_PARAMS(qor_complex16))
L4_DECLARE(void, zgemv_t, L4_GEMV_LEAF_PARAMS(qor_complex16))
L4_DECLARE(void, zgemv_c, L4_GEMV_LEAF_PARAMS(qor_complex16))
L4_DECLARE(void, zgemv_n_any, L4_GEMV_LEAF_PARAMS(qor_complex16))
L4_DECLARE(void, zgemv_t_any, L4_GEMV_LEAF_PARAMS(qor_complex16))
L4_DECLARE(void, zgemv_c_any, L4_GEMV_LEAF_PARAMS(qor_complex16))
L4_DECLARE(void, cgemv_n, L4_GEMV_LEAF_PARAMS(qor_complex8))
L4_DECLARE(void, cgemv_t, L4_GEMV_LEAF_PARAMS(qor_complex8))
L4_DECLARE(void, cgemv_c, L4_GEMV_LEAF_PARAMS(qor_complex8))
L4_DECLARE(void, cgemv_n_any, L4_GEMV_LEAF_PARAMS(qor_complex8))
L4_DECLARE(void, cgemv_t_any, L4_GEMV_LEAF_PARAMS(qor_complex8))
L4_DECLARE(void, cgemv_c_any, L4_GEMV_LEAF_PARAMS(qor_complex8))

namespace {
using namespace l4;

template <class T> using leaf_fn = void L4_GEMV_LEAF_PARAMS(T);

// The plain and any-stride leaf of one operation (0 N, 1 T, 2 C) of a set.
template <class T> leaf_fn<T> *leaf_of(int set, int op, bool any) {
  static leaf_fn<c16> *const z[6][8] = {L4_PER_SET(zgemv_n),     L4_PER_SET(zgemv_t),     L4_PER_SET(zgemv_c),
                                        L4_PER_SET(zgemv_n_any), L4_PER_SET(zgemv_t_any), L4_PER_SET(zgemv_c_any)};
  static leaf_fn<c8> *const c[6][8] = {L4_PER_SET(cgemv_n),     L4_PER_SET(cgemv_t),     L4_PER_SET(cgemv_c),
                                       L4_PER_SET(cgemv_n_any), L4_PER_SET(cgemv_t_any), L4_PER_SET(cgemv_c_any)};
  if constexpr (is_single<T>) return c[op + (any ? 3 : 0)][set];
  else return z[op + (any ? 3 : 0)][set];
}

// The model: y (leny logical elements) += alpha*op(A)*x in the fixed orders.
template <class T>
void model(int op, int64_t m, int64_t n, T alpha, const T *a, int64_t lda, const std::vector<T> &x, std::vector<T> &y) {
  typedef real_of<T> R;
  auto A = [&](int64_t i, int64_t j) { return a[i + j * lda]; };
  if (op == 0) {
    std::vector<int64_t> order;
    int64_t j = 0;
    for (; n - j >= 4; j += 4) {
      if (is_single<T>) order.insert(order.end(), {j + 2, j, j + 1, j + 3});
      else order.insert(order.end(), {j, j + 1, j + 2, j + 3});
    }
    for (; j < n; j++) order.push_back(j);
    for (int64_t i = 0; i < m; i++)
      for (int64_t c : order) {
        T xj = x[c], t = {xj.re * alpha.re - xj.im * alpha.im, xj.re * alpha.im + xj.im * alpha.re};
        T e = A(i, c);
        y[i] = T{y[i].re + (e.re * t.re - e.im * t.im), y[i].im + (e.re * t.im + e.im * t.re)};
      }
    return;
  }
  for (int64_t j = 0; j < n; j++) {
    // rr, ii, ri, ir: chain 0 from row 0 (and, single complex, the odd rows), chain 1 from +0
    // over the even rows from 2.
    R s[2][4] = {{0, 0, 0, 0}, {0, 0, 0, 0}};
    for (int64_t i = 0; i < m; i++) {
      T e = A(i, j), v = x[i];
      R p[4] = {e.re * v.re, e.im * v.im, e.re * v.im, e.im * v.re};
      int ch = is_single<T> && i >= 2 && i % 2 == 0 ? 1 : 0;
      for (int q = 0; q < 4; q++) s[ch][q] = i == 0 ? p[q] : s[ch][q] + p[q];
    }
    R rr = s[0][0], ii = s[0][1], ri = s[0][2], ir = s[0][3];
    if (is_single<T>) rr = rr + s[1][0], ii = ii + s[1][1], ri = ri + s[1][2], ir = ir + s[1][3];
    T sum = op == 1 ? T{rr - ii, ri + ir} : T{rr + ii, ri - ir};
    T as = {sum.re * alpha.re - sum.im * alpha.im, sum.im * alpha.re + sum.re * alpha.im};
    y[j] = T{y[j].re + as.re, y[j].im + as.im};
  }
}

struct leaf_case {
  int op;
  int64_t m, n, lda, incx, incy;
  size_t off_a, off_x, off_y;
};

template <class T> std::string describe(const leaf_case &c) {
  char s[200];
  snprintf(s, sizeof s, "%cgemv_%c m=%lld n=%lld lda=%lld incx=%lld incy=%lld off a=%zu x=%zu y=%zu",
           is_single<T> ? 'c' : 'z', "ntc"[c.op], (long long)c.m, (long long)c.n, (long long)c.lda,
           (long long)c.incx, (long long)c.incy, c.off_a, c.off_x, c.off_y);
  return s;
}

// One shape: the plain leaf on contiguous copies and the any-stride leaf on strided storage,
// both against the model and the long-double reference.
template <class T> void run_case(int set, const leaf_case &c, T alpha, rng &r, tally &t) {
  int64_t lenx = c.op == 0 ? c.n : c.m, leny = c.op == 0 ? c.m : c.n;
  held<T> a(mat_len(c.m, c.n, c.lda), c.off_a, r);
  held<T> xs(vlen(lenx, c.incx), c.off_x, r), ys(vlen(leny, c.incy), c.off_y, r);
  held<T> xc((size_t)lenx, c.off_x, r), yc((size_t)leny, c.off_y, r);
  std::vector<T> xl(lenx), yl(leny);
  for (int64_t k = 0; k < lenx; k++) xc.b[k] = xc.orig[k] = xl[k] = xs.orig[vidx(k, lenx, c.incx)];
  for (int64_t k = 0; k < leny; k++) yc.b[k] = yc.orig[k] = yl[k] = ys.orig[vidx(k, leny, c.incy)];
  std::vector<T> want = yl;
  model(c.op, c.m, c.n, alpha, a.p(), c.lda, xl, want);
  // beta, trans and the plain forms' increments are not read: garbage behind each.
  buffer<T> beta(1, 0);
  beta.fill_nan();
  const int64_t junk_inc = 0;
  const char junk_trans = 'X';
  leaf_of<T>(set, c.op, false)(&junk_trans, &c.m, &c.n, &alpha, a.p(), &c.lda, xc.p(), &junk_inc, beta.data,
                               yc.p(), &junk_inc, 7);
  T *x0 = xs.p() + (c.incx < 0 ? (lenx - 1) * -c.incx : 0), *y0 = ys.p() + (c.incy < 0 ? (leny - 1) * -c.incy : 0);
  leaf_of<T>(set, c.op, true)(&junk_trans, &c.m, &c.n, &alpha, a.p(), &c.lda, x0, &c.incx, beta.data, y0, &c.incy, 7);
  std::vector<bool> hit(ys.b.count, false);
  for (int64_t i = 0; i < leny; i++) {
    size_t at = vidx(i, leny, c.incy);
    hit[at] = true;
    if (!same(yc.b[i], want[i]))
      t.fail(describe<T>(c) + " plain: y(" + std::to_string(i) + ") = " + show(yc.b[i]) + ", model " + show(want[i]));
    if (!same(ys.b[at], want[i]))
      t.fail(describe<T>(c) + " any: y(" + std::to_string(i) + ") = " + show(ys.b[at]) + ", model " + show(want[i]));
    ld s = to_ld(yl[i]);
    long double g = mag(s);
    for (int64_t k = 0; k < lenx; k++) {
      ld e = to_ld(c.op == 0 ? a.orig[i + k * c.lda] : a.orig[k + i * c.lda]);
      if (c.op == 2) e = conj(e);
      ld term = to_ld(alpha) * (e * to_ld(xl[k]));
      s = s + term;
      g += mag(to_ld(alpha)) * mag(e) * mag(to_ld(xl[k]));
    }
    if (!near(ys.b[at], s, g, lenx)) t.fail(describe<T>(c) + ": beyond the error bound");
  }
  for (size_t k = 0; k < ys.b.count; k++)
    if (!hit[k] && !ys.unchanged(k)) t.fail(describe<T>(c) + ": y storage between elements changed");
  for (size_t k = 0; k < a.b.count; k++)
    if (!a.unchanged(k)) t.fail(describe<T>(c) + ": A changed");
  for (size_t k = 0; k < xs.b.count; k++)
    if (!xs.unchanged(k)) t.fail(describe<T>(c) + ": x changed");
}

// Column blocks of 4, 2 and 1; row groups of 4, 2 and 1 after row 0; both chains.
template <class T> void sweep(int set) {
  rng r(sizeof(T) * 7 + 3);
  tally t;
  const int64_t ms[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 13}, ns[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 12};
  const int64_t inc_pairs[][2] = {{1, 1}, {2, -1}, {-1, -3}, {-3, 2}};
  const T alphas[] = {mk<T>(1.25, -0.5), mk<T>(-1, 0), mk<T>(0, 2)};
  int k = 0;
  for (int op = 0; op < 3; op++)
    for (int64_t m : ms)
      for (int64_t n : ns)
        for (auto &ip : inc_pairs)
          for (size_t oa : offsets<T>()) {
            size_t ox = offsets<T>()[(k + 1) % offsets<T>().size()], oy = offsets<T>()[(k + 2) % offsets<T>().size()];
            run_case<T>(set, {op, m, n, m + (k % 2), ip[0], ip[1], oa, ox, oy}, alphas[k % 3], r, t);
            k++;
          }
  EXPECT_EQ(t.failures, 0);
}

using GemvLeaves = SetTest;
TEST_P(GemvLeaves, DoubleComplexAgainstModel) { sweep<c16>(set_index()); }
TEST_P(GemvLeaves, SingleComplexAgainstModel) { sweep<c8>(set_index()); }
L4_SETS(GemvLeaves);

// An infinite matrix element meets a zero x element: 0*Inf is NaN and reaches y, in every
// operation and both precisions; a NaN alpha reaches every updated element.
template <class T> void nan_paths() {
  for (int op = 0; op < 3; op++)
    for (bool any : {false, true}) {
      int64_t m = 5, n = 6, lda = 5, one = 1, two = 2;
      std::vector<T> a((size_t)(m * n), mk<T>(1, 0.5)), x(12, mk<T>(1, 0)), y(12, mk<T>(0, 0));
      a[2 + 3 * lda] = mk<T>(INFINITY, 0);
      x[(size_t)((op == 0 ? 3 : 2) * (any ? 2 : 1))] = mk<T>(0, 0);
      T alpha = mk<T>(1, 0), beta = mk<T>(1, 0);
      leaf_of<T>(0, op, any)("N", &m, &n, &alpha, a.data(), &lda, x.data(), any ? &two : &one, &beta, y.data(),
                             any ? &two : &one, 1);
      int64_t hit = (op == 0 ? 2 : 3) * (any ? 2 : 1);
      EXPECT_TRUE(isnan(re_of(y[(size_t)hit])) || isnan(im_of(y[(size_t)hit]))) << "op " << op << " any " << any;
      alpha = mk<T>(NAN, 0);
      std::fill(y.begin(), y.end(), mk<T>(0, 0));
      std::fill(a.begin(), a.end(), mk<T>(1, 0.5));
      leaf_of<T>(0, op, any)("N", &m, &n, &alpha, a.data(), &lda, x.data(), any ? &two : &one, &beta, y.data(),
                             any ? &two : &one, 1);
      int64_t leny = op == 0 ? m : n;
      for (int64_t i = 0; i < leny; i++) EXPECT_TRUE(isnan(y[(size_t)(i * (any ? 2 : 1))].re)) << "op " << op;
    }
}
TEST(GemvLeavesRules, NanAndInfinityPropagate) {
  nan_paths<c16>();
  nan_paths<c8>();
}

// Known answers of the single-complex orders, on the leaves themselves.
TEST(GemvLeavesRules, SingleComplexOrders) {
  // n = 8, one row: columns 2, 0, 1, 3, 6, 4, 5, 7 in that order.
  const float re[8] = {1, 0x1p-24f, 0x1p24f, 1, -0x1p24f, 0x1p-24f, 0x1p24f, 3};
  int64_t m = 1, n = 8, lda = 1, one = 1;
  c8 a[8], x[8], y[1] = {{1, 0}}, alpha = {1, 0}, beta = {1, 0};
  for (int j = 0; j < 8; j++) a[j] = {re[j], 0}, x[j] = {1, 0};
  qor_blas_def_cgemv_n("N", &m, &n, &alpha, a, &lda, x, &one, &beta, y, &one, 1);
  volatile float v = 1;
  for (int j : {2, 0, 1, 3, 6, 4, 5, 7}) v = v + re[j];
  EXPECT_EQ(y[0].re, (float)v);
  // m = 6: each real sum (((r0 + r1) + r3) + r5) + ((+0 + r2) + r4).
  const float rt[6] = {1, 0x1p-24f, 0x1p24f, 0x1p-24f, -0x1p24f, 0};
  c8 at[6], xt[6], yt[1] = {{0, 0}};
  for (int i = 0; i < 6; i++) at[i] = {rt[i], 0}, xt[i] = {1, 0};
  m = 6, n = 1, lda = 6;
  qor_blas_def_cgemv_t("T", &m, &n, &alpha, at, &lda, xt, &one, &beta, yt, &one, 1);
  volatile float r0 = rt[0], r1 = rt[1], r2 = rt[2], r3 = rt[3], r4 = rt[4], r5 = rt[5], zero = 0;
  float chains = (((r0 + r1) + r3) + r5) + ((zero + r2) + r4);
  EXPECT_EQ(yt[0].re, chains);
  // m = 1: the single product plus the second chain's +0, so a -0 product reaches y as +0
  // (one chain would leave -0, and -0 + -0 stays -0).
  c8 a1 = {-0.0f, 0}, x1 = {1, 0}, y1 = {-0.0f, 0};
  m = 1, lda = 1;
  qor_blas_def_cgemv_t("T", &m, &n, &alpha, &a1, &lda, &x1, &one, &beta, &y1, &one, 1);
  EXPECT_FALSE(signbit(y1.re));
}

}  // namespace
