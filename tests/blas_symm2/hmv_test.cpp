// Hermitian matrix-vector products of every kernel set, in full (zhemv), packed (zhpmv, chpmv)
// and band (zhbmv) storage, against scalar models of their order of operations (bit for bit) and
// against a long-double reference. The imaginary parts of the diagonal and everything outside
// the stored triangle hold NaN, which must not reach y.
#include "symm2_test.h"

namespace {
using namespace s2;

// ---- Common driver of the models: quick returns and the beta pass; false when done.
template <class T> bool model_start(int64_t n, T alpha, T beta, T *y, int64_t incy) {
  if (n == 0) return false;
  bool beta_one = beta.re == 1 && beta.im == 0;
  if (czero(alpha) && beta_one) return false;
  if (!beta_one)
    for (int64_t k = 0; k < n; k++) {
      T &v = y[vidx(k, n, incy)];
      v = czero(beta) ? T{0, 0} : cmul(beta, v);
    }
  return !czero(alpha);
}

// ---- zhemv: blocks of four columns, every dot product one sequential sum.
void model_zhemv(const char *uplo, int64_t n, c16 alpha, const c16 *a, int64_t lda, const c16 *x, int64_t incx,
                 c16 beta, c16 *y, int64_t incy) {
  if (!model_start(n, alpha, beta, y, incy)) return;
  auto X = [&](int64_t k) { return x[vidx(k, n, incx)]; };
  auto Y = [&](int64_t k) -> c16 & { return y[vidx(k, n, incy)]; };
  auto A = [&](int64_t i, int64_t j) { return a[i + j * lda]; };
  bool upper = is_upper(uplo), unit = incx == 1 && incy == 1;
  int64_t nb = n - n % 4;
  for (int64_t j = 0; j < nb; j += 4) {
    c16 t[4], s[4];
    for (int k = 0; k < 4; k++) t[k] = cmul(alpha, X(j + k));
    auto row = [&](int64_t i) {
      c16 v = Y(i);
      for (int k = 3; k >= 0; k--) v = cadd(v, cmul(t[k], A(i, j + k)));
      Y(i) = v;
      for (int k = 0; k < 4; k++) s[k] = cadd(s[k], cjmul(A(i, j + k), X(i)));
    };
    if (upper) {
      s[0] = c16{0, 0};
      s[1] = cjmul(A(j, j + 1), X(j));
      s[2] = cadd(cjmul(A(j, j + 2), X(j)), cjmul(A(j + 1, j + 2), X(j + 1)));
      s[3] = cadd(cadd(cjmul(A(j, j + 3), X(j)), cjmul(A(j + 1, j + 3), X(j + 1))), cjmul(A(j + 2, j + 3), X(j + 2)));
      for (int64_t i = 0; i < j; i++) row(i);
      c16 d0 = rmul(A(j, j).re, t[0]), v = Y(j);
      if (!unit) v = cadd(v, d0);
      for (int k = 1; k < 4; k++) v = cadd(v, cmul(t[k], A(j, j + k)));
      if (unit) v = cadd(v, d0);
      Y(j) = cadd(v, cmul(alpha, s[0]));
      for (int r = 1; r < 4; r++) {
        c16 w = cadd(Y(j + r), rmul(A(j + r, j + r).re, t[r]));
        for (int k = r + 1; k < 4; k++) w = cadd(w, cmul(t[k], A(j + r, j + k)));
        Y(j + r) = cadd(w, cmul(alpha, s[r]));
      }
    } else {
      for (int r = 0; r < 4; r++) {
        c16 w = Y(j + r);
        for (int k = 0; k < r; k++) w = cadd(w, cmul(t[k], A(j + r, j + k)));
        Y(j + r) = cadd(w, rmul(A(j + r, j + r).re, t[r]));
      }
      s[0] = cadd(cadd(cjmul(A(j + 1, j), X(j + 1)), cjmul(A(j + 2, j), X(j + 2))), cjmul(A(j + 3, j), X(j + 3)));
      s[1] = cadd(cjmul(A(j + 2, j + 1), X(j + 2)), cjmul(A(j + 3, j + 1), X(j + 3)));
      s[2] = cjmul(A(j + 3, j + 2), X(j + 3));
      s[3] = c16{0, 0};
      for (int64_t i = j + 4; i < n; i++) row(i);
      for (int k = 0; k < 4; k++) Y(j + k) = cadd(Y(j + k), cmul(alpha, s[k]));
    }
  }
  for (int64_t j = nb; j < n; j++) {
    c16 temp1 = cmul(alpha, X(j)), temp2 = {0, 0};
    if (!upper) Y(j) = cadd(Y(j), rmul(A(j, j).re, temp1));
    for (int64_t i = upper ? 0 : j + 1; i < (upper ? j : n); i++) {
      Y(i) = cadd(Y(i), cmul(temp1, A(i, j)));
      temp2 = cadd(temp2, cjmul(A(i, j), X(i)));
    }
    if (upper) Y(j) = cadd(cadd(Y(j), rmul(A(j, j).re, temp1)), cmul(alpha, temp2));
    else Y(j) = cadd(Y(j), cmul(alpha, temp2));
  }
}

// ---- zhpmv and chpmv: block widths by path, row chains by width, and in single precision the
// unit-stride sections with two lanes in their bodies.
template <class T>
void model_hpmv(const char *uplo, int64_t n, T alpha, const T *ap, const T *x, int64_t incx, T beta, T *y,
                int64_t incy) {
  if (!model_start(n, alpha, beta, y, incy)) return;
  const bool dbl = sizeof(T) == 16, upper = is_upper(uplo), unit = incx == 1 && incy == 1;
  tri st{PACKED, upper, n, 0, 0};
  auto X = [&](int64_t k) { return x[vidx(k, n, incx)]; };
  auto Y = [&](int64_t k) -> T & { return y[vidx(k, n, incy)]; };
  auto A = [&](int64_t i, int64_t j) { return ap[st.pos(i, j)]; };
  const T zero = {0, 0};
  int w = unit && (upper || !dbl) ? 4 : 2;
  bool lanes = unit && !dbl;  // vector sections
  bool pairs = unit && dbl && !upper;
  // Section [r0, r1) of a unit-stride path: body [b, e), none when b == e == r1.
  auto section = [&](int64_t r0, int64_t r1, int64_t g, int64_t &b, int64_t &e) {
    b = e = r1;
    if (!lanes) return;
    uintptr_t off = (uintptr_t)(y + r0) % 16;
    int64_t p = off == 0 ? 0 : off == 8 ? 1 : -1;
    if (p < 0 || r1 - r0 < g || r1 - r0 < p + g) return;
    b = r0 + p, e = b + (r1 - r0 - p) / g * g;
  };
  int64_t nb = n - n % w;
  for (int64_t j = 0; j < nb; j += w) {
    T t[4], s[4] = {zero, zero, zero, zero}, lane1[4] = {zero, zero, zero, zero};
    for (int k = 0; k < w; k++) t[k] = cmul(alpha, X(j + k));
    // The rows outside the block.
    int64_t r0 = upper ? 0 : j + w, r1 = upper ? j : n;
    if (!upper) {
      if (w == 4) {
        Y(j) = cadd(Y(j), rmul(A(j, j).re, t[0]));
        Y(j + 1) = cadd(Y(j + 1), cadd(rmul(A(j + 1, j + 1).re, t[1]), cmul(t[0], A(j + 1, j))));
        Y(j + 2) = cadd(Y(j + 2), cadd(cadd(cmul(t[1], A(j + 2, j + 1)), cmul(t[0], A(j + 2, j))),
                                       rmul(A(j + 2, j + 2).re, t[2])));
        Y(j + 3) = cadd(Y(j + 3), cadd(cadd(cadd(cmul(t[1], A(j + 3, j + 1)), cmul(t[0], A(j + 3, j))),
                                            cmul(t[2], A(j + 3, j + 2))),
                                       rmul(A(j + 3, j + 3).re, t[3])));
        s[0] = cadd(cadd(cjmul(A(j + 1, j), X(j + 1)), cjmul(A(j + 2, j), X(j + 2))), cjmul(A(j + 3, j), X(j + 3)));
        s[1] = cadd(cjmul(A(j + 2, j + 1), X(j + 2)), cjmul(A(j + 3, j + 1), X(j + 3)));
        s[2] = cjmul(A(j + 3, j + 2), X(j + 3));
      } else {
        Y(j) = cadd(Y(j), rmul(A(j, j).re, t[0]));
        Y(j + 1) = cadd(Y(j + 1), cadd(rmul(A(j + 1, j + 1).re, t[1]), cmul(t[0], A(j + 1, j))));
        s[0] = cjmul(A(j + 1, j), X(j + 1));
      }
    }
    int64_t b, e;
    section(r0, r1, 2, b, e);
    for (int64_t i = r0; i < r1; i++) {
      if (pairs && i + 1 < r1 && (i - r0) % 2 == 0) {
        // Rows i and i + 1 together.
        Y(i) = cadd(Y(i), cadd(cmul(t[0], A(i, j)), cmul(t[1], A(i, j + 1))));
        Y(i + 1) = cadd(cadd(Y(i + 1), cmul(t[1], A(i + 1, j + 1))), cmul(t[0], A(i + 1, j)));
        for (int k = 0; k < 2; k++) {
          T p = A(i, j + k), q = A(i + 1, j + k), xi = X(i), xn = X(i + 1);
          s[k].re = s[k].re + (p.re * xi.re + p.im * xi.im + q.re * xn.re + q.im * xn.im);
          s[k].im = s[k].im + p.re * xi.im - p.im * xi.re + q.re * xn.im - q.im * xn.re;
        }
        i++;
        continue;
      }
      bool body = i >= b && i < e;
      T v = Y(i);
      if (w == 2) {
        v = cadd(v, cadd(cmul(t[0], A(i, j)), cmul(t[1], A(i, j + 1))));
      } else if (body) {
        static const int order[4] = {1, 0, 2, 3};
        for (int k : order) v = cadd(v, cmul(t[k], A(i, j + k)));
      } else {
        T sum = cmul(t[0], A(i, j));
        for (int k = 1; k < 4; k++) sum = cadd(sum, cmul(t[k], A(i, j + k)));
        v = cadd(v, sum);
      }
      Y(i) = v;
      T *acc = body && (i - b) % 2 == 1 ? lane1 : s;
      for (int k = 0; k < w; k++) acc[k] = cadd(acc[k], cjmul(A(i, j + k), X(i)));
      if (i + 1 == e && b < e)
        for (int k = 0; k < w; k++) s[k] = cadd(s[k], lane1[k]);
    }
    if (upper && w == 4) {
      T v = Y(j);
      for (int k = 1; k < 4; k++) v = cadd(v, cmul(t[k], A(j, j + k)));
      Y(j) = cadd(cadd(v, cmul(alpha, s[0])), rmul(A(j, j).re, t[0]));
      Y(j + 1) = cadd(cadd(cadd(cadd(Y(j + 1), rmul(A(j + 1, j + 1).re, t[1])), cmul(t[2], A(j + 1, j + 2))),
                           cmul(t[3], A(j + 1, j + 3))),
                      cmul(alpha, cadd(s[1], cjmul(A(j, j + 1), X(j)))));
      Y(j + 2) = cadd(cadd(cadd(Y(j + 2), rmul(A(j + 2, j + 2).re, t[2])), cmul(t[3], A(j + 2, j + 3))),
                      cmul(alpha, cadd(cadd(cjmul(A(j + 1, j + 2), X(j + 1)), cjmul(A(j, j + 2), X(j))), s[2])));
      Y(j + 3) = cadd(cadd(Y(j + 3), rmul(A(j + 3, j + 3).re, t[3])),
                      cmul(alpha, cadd(cadd(cadd(cjmul(A(j + 1, j + 3), X(j + 1)), cjmul(A(j + 2, j + 3), X(j + 2))),
                                            cjmul(A(j, j + 3), X(j))),
                                       s[3])));
    } else if (upper) {
      T d0 = rmul(A(j, j).re, t[0]), c01 = cmul(t[1], A(j, j + 1));
      if (dbl) Y(j) = cadd(cadd(cadd(Y(j), d0), c01), cmul(alpha, s[0]));
      else Y(j) = cadd(cadd(cadd(Y(j), cmul(alpha, s[0])), d0), c01);
      Y(j + 1) = cadd(cadd(Y(j + 1), rmul(A(j + 1, j + 1).re, t[1])), cmul(alpha, cadd(s[1], cjmul(A(j, j + 1), X(j)))));
    } else {
      for (int k = 0; k < w; k++) Y(j + k) = cadd(Y(j + k), cmul(alpha, s[k]));
    }
  }
  for (int64_t j = nb; j < n; j++) {
    T temp1 = cmul(alpha, X(j)), temp2 = zero, lane = zero;
    if (!upper && w == 2) {
      Y(j) = cadd(Y(j), rmul(A(j, j).re, temp1));
      continue;
    }
    if (!upper) Y(j) = cadd(Y(j), rmul(A(j, j).re, temp1));
    int64_t r0 = upper ? 0 : j + 1, r1 = upper ? j : n, b, e;
    section(r0, r1, 4, b, e);
    for (int64_t i = r0; i < r1; i++) {
      Y(i) = cadd(Y(i), cmul(temp1, A(i, j)));
      T &acc = i >= b && i < e && (i - b) % 2 == 1 ? lane : temp2;
      acc = cadd(acc, cjmul(A(i, j), X(i)));
      if (i + 1 == e && b < e) temp2 = cadd(temp2, lane);
    }
    if (!upper) Y(j) = cadd(Y(j), cmul(alpha, temp2));
    else if (dbl && !unit) Y(j) = cadd(cadd(Y(j), rmul(A(j, j).re, temp1)), cmul(alpha, temp2));
    else Y(j) = cadd(cadd(Y(j), cmul(alpha, temp2)), rmul(A(j, j).re, temp1));
  }
}

// ---- zhbmv: one column at a time, the band's rows only.
void model_zhbmv(const char *uplo, int64_t n, int64_t k, c16 alpha, const c16 *a, int64_t lda, const c16 *x,
                 int64_t incx, c16 beta, c16 *y, int64_t incy) {
  if (!model_start(n, alpha, beta, y, incy)) return;
  bool upper = is_upper(uplo);
  tri st{BAND, upper, n, lda, k};
  auto X = [&](int64_t q) { return x[vidx(q, n, incx)]; };
  auto Y = [&](int64_t q) -> c16 & { return y[vidx(q, n, incy)]; };
  auto A = [&](int64_t i, int64_t j) { return a[st.pos(i, j)]; };
  for (int64_t j = 0; j < n; j++) {
    c16 temp1 = cmul(alpha, X(j)), temp2 = {0, 0};
    if (!upper) Y(j) = cadd(Y(j), rmul(A(j, j).re, temp1));
    int64_t lo = upper ? (j - k > 0 ? j - k : 0) : j + 1, hi = upper ? j : (j + k + 1 < n ? j + k + 1 : n);
    for (int64_t i = lo; i < hi; i++) {
      Y(i) = cadd(Y(i), cmul(temp1, A(i, j)));
      temp2 = cadd(temp2, cjmul(A(i, j), X(i)));
    }
    if (upper) Y(j) = cadd(cadd(Y(j), rmul(A(j, j).re, temp1)), cmul(alpha, temp2));
    else Y(j) = cadd(Y(j), cmul(alpha, temp2));
  }
}

// ---- One call, kernel against model.
enum which_t { ZHEMV, ZHPMV, CHPMV, ZHBMV };
template <class T> struct mv_case {
  which_t which;
  const char *uplo;
  int64_t n, k, lda, incx, incy;
  size_t off_a, off_x, off_y;
  T alpha, beta;
  bool nan_y;
  uint64_t seed;
  tri storage() const {
    kind_t kind = which == ZHEMV ? FULL : which == ZHBMV ? BAND : PACKED;
    return tri{kind, is_upper(uplo), n, lda, k};
  }
};
const char *name_of(which_t w) {
  static const char *names[] = {"zhemv", "zhpmv", "chpmv", "zhbmv"};
  return names[w];
}

template <class T> void call(const qor_blas_kernel_set &set, const mv_case<T> &c, bool model, T *a, T *x, T *y) {
  if constexpr (std::is_same_v<T, c8>) {
    if (model) model_hpmv(c.uplo, c.n, c.alpha, a, x, c.incx, c.beta, y, c.incy);
    else set.chpmv(c.uplo, &c.n, &c.alpha, a, x, &c.incx, &c.beta, y, &c.incy, 1);
  } else if (c.which == ZHEMV) {
    if (model) model_zhemv(c.uplo, c.n, c.alpha, a, c.lda, x, c.incx, c.beta, y, c.incy);
    else set.zhemv(c.uplo, &c.n, &c.alpha, a, &c.lda, x, &c.incx, &c.beta, y, &c.incy, 1);
  } else if (c.which == ZHPMV) {
    if (model) model_hpmv(c.uplo, c.n, c.alpha, a, x, c.incx, c.beta, y, c.incy);
    else set.zhpmv(c.uplo, &c.n, &c.alpha, a, x, &c.incx, &c.beta, y, &c.incy, 1);
  } else {
    if (model) model_zhbmv(c.uplo, c.n, c.k, c.alpha, a, c.lda, x, c.incx, c.beta, y, c.incy);
    else set.zhbmv(c.uplo, &c.n, &c.k, &c.alpha, a, &c.lda, x, &c.incx, &c.beta, y, &c.incy, 1);
  }
}

template <class T> void run_case(const qor_blas_kernel_set &set, const mv_case<T> &c, report &rep) {
  tri t = c.storage();
  buffer<T> a((size_t)t.size(), c.off_a), x(vlen(c.n, c.incx), c.off_x), y(vlen(c.n, c.incy), c.off_y);
  auto fill = [&] {
    fill_triangle(a, t, c.seed);
    fill_vector(x, c.seed + 1);
    fill_vector(y, c.seed + 2);
    if (c.nan_y) y.fill_nan();
  };
  fill();
  auto a0 = snap(a), x0 = snap(x);
  call(set, c, true, a.data, x.data, y.data);
  auto want = snap(y);
  fill();
  call(set, c, false, a.data, x.data, y.data);
  rep.ctx = std::string(name_of(c.which)) + " " + t.describe() + " incx=" + std::to_string(c.incx) +
            " incy=" + std::to_string(c.incy) + " offsets " + std::to_string(c.off_a) + "/" +
            std::to_string(c.off_x) + "/" + std::to_string(c.off_y) + " alpha=" + str(c.alpha) +
            " beta=" + str(c.beta);
  rep.same(snap(y), want, "y");
  rep.same(snap(a), a0, "A");
  rep.same(snap(x), x0, "x");
}

// Sizes across the blocks of four and two, the row pairs and the single-precision bodies.
const int64_t sizes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 21, 26, 33};

template <class T> void table(which_t which, const qor_blas_kernel_set &set, report &rep) {
  std::vector<std::vector<size_t>> offs;
  for (size_t oa : data_offsets<T>())
    for (size_t ox : data_offsets<T>())
      for (size_t oy : data_offsets<T>()) offs.push_back({oa, ox, oy});
  size_t k = 0;
  for (int64_t n : sizes)
    for (const char *uplo : uplo_letters())
      for (int64_t incx : increments())
        for (int64_t incy : increments()) {
          bool unit = incx == 1 && incy == 1;
          for (size_t q = unit ? 0 : k % offs.size(); q < (unit ? offs.size() : k % offs.size() + 1); q++) {
            k++;
            // Band widths: none, narrow, and reaching past the matrix.
            int64_t bw = which == ZHBMV ? std::vector<int64_t>{0, 1, 2, 3, n, n + 2}[k % 6] : 0;
            int64_t lda = (which == ZHBMV ? bw + 1 : (n > 1 ? n : 1)) + (int64_t)(k % 3);
            run_case<T>(set, {which, uplo, n, bw, lda, incx, incy, offs[q][0], offs[q][1], offs[q][2],
                              ordinary_alpha<T>(k), ordinary_beta<T>(k), false, k},
                        rep);
          }
        }
}

template <class T> void scalars(which_t which, const qor_blas_kernel_set &set, report &rep) {
  size_t k = 0;
  for (T alpha : special_scalars<T>())
    for (T beta : special_scalars<T>())
      for (int64_t n : {1, 5, 12})
        for (const char *uplo : {"u", "L"})
          for (auto inc : {std::pair<int64_t, int64_t>{1, 1}, {1, -1}}) {
            k++;
            size_t off = data_offsets<T>()[k % data_offsets<T>().size()];
            int64_t bw = which == ZHBMV ? (int64_t)(k % 4) : 0;
            int64_t lda = which == ZHBMV ? bw + 2 : n + 1;
            run_case<T>(set, {which, uplo, n, bw, lda, inc.first, inc.second, off, off, off, alpha, beta, czero(beta), k},
                        rep);
          }
}

class Hmv : public SetTest {};
S2_SETS(Hmv);

TEST_P(Hmv, FullMatchesModelBitForBit) {
  report rep;
  table<c16>(ZHEMV, set(), rep);
  EXPECT_EQ(rep.failures, 0);
}
TEST_P(Hmv, PackedMatchesModelBitForBit) {
  report rep;
  table<c16>(ZHPMV, set(), rep);
  table<c8>(CHPMV, set(), rep);
  EXPECT_EQ(rep.failures, 0);
}
TEST_P(Hmv, BandMatchesModelBitForBit) {
  report rep;
  table<c16>(ZHBMV, set(), rep);
  EXPECT_EQ(rep.failures, 0);
}
TEST_P(Hmv, SpecialScalars) {
  report rep;
  for (which_t w : {ZHEMV, ZHPMV, ZHBMV}) scalars<c16>(w, set(), rep);
  scalars<c8>(CHPMV, set(), rep);
  EXPECT_EQ(rep.failures, 0);
}

// alpha = 0 with beta = 1 reads nothing, alpha = 0 with beta = 0 neither A nor x (null pointers
// would fault); n = 0 touches nothing whatever beta.
TEST_P(Hmv, QuickReturnsReadNothing) {
  int64_t n = 6, k = 2, lda = 6, inc = 1, n0 = 0;
  c16 zero = {0, -0.0}, one = {1, 0}, two = {2, 0};
  c8 zf = {-0.0f, 0}, onef = {1, 0};
  set().zhemv("U", &n, &zero, nullptr, &lda, nullptr, &inc, &one, nullptr, &inc, 1);
  set().zhpmv("L", &n, &zero, nullptr, nullptr, &inc, &one, nullptr, &inc, 1);
  set().chpmv("U", &n, &zf, nullptr, nullptr, &inc, &onef, nullptr, &inc, 1);
  set().zhbmv("l", &n, &k, &zero, nullptr, &lda, nullptr, &inc, &one, nullptr, &inc, 1);
  set().zhemv("U", &n0, &two, nullptr, &lda, nullptr, &inc, &two, nullptr, &inc, 1);
  c16 y[6];
  memset(y, 0xff, sizeof y);
  set().zhbmv("U", &n, &k, &zero, nullptr, &lda, nullptr, &inc, &zero, y, &inc, 1);
  for (c16 v : y) EXPECT_TRUE(v.re == 0 && v.im == 0 && !signbit(v.re) && !signbit(v.im));
}

template <class T> void long_double_check(which_t which, const qor_blas_kernel_set &set, report &rep) {
  for (int64_t n : {1, 6, 17, 33})
    for (const char *uplo : {"U", "L"})
      for (auto inc : {std::pair<int64_t, int64_t>{1, 1}, {2, -1}, {-3, 1}}) {
        int64_t bw = which == ZHBMV ? n / 3 : 0;
        mv_case<T> c{which, uplo, n, bw, which == ZHBMV ? bw + 2 : n + 1, inc.first, inc.second, 8, 0, 8,
                     mk<T>(2.5, -0.75), mk<T>(-1.5, 0.25), false, (uint64_t)n};
        tri t = c.storage();
        buffer<T> a((size_t)t.size(), c.off_a), x(vlen(n, c.incx), c.off_x), y(vlen(n, c.incy), c.off_y);
        fill_triangle(a, t, c.seed);
        fill_vector(x, c.seed + 1);
        fill_vector(y, c.seed + 2);
        std::vector<ld> want((size_t)n);
        std::vector<long double> gauge((size_t)n);
        for (int64_t i = 0; i < n; i++) {
          ld s = {0, 0};
          long double g = 0;
          for (int64_t j = 0; j < n; j++) {
            ld aij = {0, 0};
            if (i == j) aij = ld{to_ld(a[(size_t)t.pos(i, i)]).re, 0};
            else if (t.pos(i, j) >= 0) aij = to_ld(a[(size_t)t.pos(i, j)]);
            else if (t.pos(j, i) >= 0) aij = conj(to_ld(a[(size_t)t.pos(j, i)]));
            ld p = aij * to_ld(x[vidx(j, n, c.incx)]);
            s = s + p;
            g += mag(p);
          }
          ld yi = to_ld(y[vidx(i, n, c.incy)]);
          want[(size_t)i] = to_ld(c.alpha) * s + to_ld(c.beta) * yi;
          gauge[(size_t)i] = mag(to_ld(c.alpha)) * g + mag(to_ld(c.beta) * yi);
        }
        call(set, c, false, a.data, x.data, y.data);
        rep.ctx = std::string(name_of(which)) + " long double " + t.describe();
        for (int64_t i = 0; i < n; i++) near(rep, y[vidx(i, n, c.incy)], want[(size_t)i], gauge[(size_t)i], n, "y");
      }
}

TEST_P(Hmv, LongDoubleReference) {
  report rep;
  for (which_t w : {ZHEMV, ZHPMV, ZHBMV}) long_double_check<c16>(w, set(), rep);
  long_double_check<c8>(CHPMV, set(), rep);
  EXPECT_EQ(rep.failures, 0);
}

}  // namespace
