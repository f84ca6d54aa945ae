// The unblocked real solvers (strsm_i, dtrsm_i: right-side columns multiplied by a reciprocal)
// and the solvers that divide (strsm_pst, dtrsm_pst, ctrsm_pst): bit for bit against a scalar
// model of the column loops and of the alignment-dependent grouping of the transposed inner
// products, in every set, for every option letter, offsets from 16-byte boundaries, odd leading
// dimensions and the special values of alpha; plus edge cases.
#include "trsm_test.h"

namespace {
using namespace tt;

struct ucase {
  bool left, upper, trans, conj, unit;
};

// Quotient x / op(d): real one division; single complex widened to double.
inline float quot(float x, float d, bool) { return x / d; }
inline double quot(double x, double d, bool) { return x / d; }
inline c8 quot(c8 x, c8 d, bool conj) {
  double dr = d.re, di = conj ? -(double)d.im : d.im, xr = x.re, xi = x.im;
  double den = dr * dr + di * di, nr = xr * dr + xi * di, ni = xi * dr - xr * di;
  return c8{(float)(nr / den), (float)(ni / den)};
}

// t - sum of the terms, grouped as the address of the first B element decides.
inline float tdot(float t, const std::vector<float> &tau, uintptr_t addr) {
  size_t L = tau.size(), q = addr % 16, p = q ? (16 - q) / 4 : 0, k = 0;
  if (L < 8 || q % 4 || L < p + 8) {
    for (float v : tau) t = t - v;
    return t;
  }
  for (; k < p; k++) t = t - tau[k];
  float v[4] = {t, 0, 0, 0}, w[4] = {0, 0, 0, 0};
  for (; k + 8 <= L; k += 8)
    for (int l = 0; l < 4; l++) v[l] = v[l] - tau[k + l], w[l] = w[l] - tau[k + 4 + l];
  float s[4];
  for (int l = 0; l < 4; l++) s[l] = v[l] + w[l];
  t = (s[0] + s[2]) + (s[1] + s[3]);
  for (; k < L; k++) t = t - tau[k];
  return t;
}
inline double tdot(double t, const std::vector<double> &tau, uintptr_t addr) {
  size_t L = tau.size(), q = addr % 16, p = q == 8 ? 1 : 0, k = 0;
  if (L < 8 || q % 8 || L < p + 8) {
    for (double v : tau) t = t - v;
    return t;
  }
  for (; k < p; k++) t = t - tau[k];
  double U[4][2] = {{t, 0}, {0, 0}, {0, 0}, {0, 0}};
  for (; k + 8 <= L; k += 8)
    for (int l = 0; l < 4; l++) U[l][0] = U[l][0] - tau[k + 2 * l], U[l][1] = U[l][1] - tau[k + 2 * l + 1];
  double w0 = (U[0][0] + U[1][0]) + (U[2][0] + U[3][0]), w1 = (U[0][1] + U[1][1]) + (U[2][1] + U[3][1]);
  t = w0 + w1;
  for (; k < L; k++) t = t - tau[k];
  return t;
}
inline c8 tdot(c8 t, const std::vector<c8> &tau, uintptr_t addr) {
  size_t L = tau.size(), q = addr % 16, p = q == 8 ? 1 : 0, k = 0;
  if (L < 8 || q % 8 || L < p + 8) {
    for (c8 v : tau) t = sub(t, v);
    return t;
  }
  for (; k < p; k++) t = sub(t, tau[k]);
  c8 P = t, Q = {0, 0};
  for (; k + 8 <= L; k += 8)
    for (int l = 0; l < 8; l++) (l % 2 ? Q : P) = sub(l % 2 ? Q : P, tau[k + l]);
  t = add(P, Q);
  if (L - k >= 2) {
    P = t, Q = c8{0, 0};
    for (; k + 2 <= L; k += 2) P = sub(P, tau[k]), Q = sub(Q, tau[k + 1]);
    t = add(P, Q);
  }
  for (; k < L; k++) t = sub(t, tau[k]);
  return t;
}

// The column loops of the standard algorithm, on 0-based indices. recip: the right side multiplies by
// 1/op(A(j,j)); otherwise it divides.
template <class T>
void model(const ucase &c, bool recip, int64_t m, int64_t n, T alpha, const mat<T> &a, mat<T> &b) {
  auto A = [&](int64_t i, int64_t j) { return a.get(i, j); };
  auto B = [&](int64_t i, int64_t j) -> T & { return b.at(i, j); };
  auto scale_col = [&](int64_t j) {
    if (!is_one(alpha))
      for (int64_t i = 0; i < m; i++) B(i, j) = mul(alpha, B(i, j));
  };
  auto diag_col = [&](int64_t j, T d) {
    if (c.unit) return;
    if (recip) {
      T r = quot(mk<T>(1), d, c.conj && c.trans);
      for (int64_t i = 0; i < m; i++) B(i, j) = mul(r, B(i, j));
    } else {
      for (int64_t i = 0; i < m; i++) B(i, j) = quot(B(i, j), d, c.conj && c.trans);
    }
  };
  if (c.left && !c.trans) {
    for (int64_t j = 0; j < n; j++) {
      scale_col(j);
      for (int64_t t = 0; t < m; t++) {
        int64_t k = c.upper ? m - 1 - t : t;
        if (!c.unit) B(k, j) = quot(B(k, j), A(k, k), false);
        for (int64_t i = c.upper ? 0 : k + 1; i < (c.upper ? k : m); i++) B(i, j) = sub(B(i, j), mul(A(i, k), B(k, j)));
      }
    }
  } else if (c.left) {
    for (int64_t j = 0; j < n; j++)
      for (int64_t t = 0; t < m; t++) {
        int64_t i = c.upper ? t : m - 1 - t, lo = c.upper ? 0 : i + 1, hi = c.upper ? i : m;
        T v = mul(alpha, B(i, j));
        std::vector<T> tau;
        for (int64_t k = lo; k < hi; k++) tau.push_back(mul(cj(A(k, i), c.conj), B(k, j)));
        v = tdot(v, tau, (uintptr_t)&B(lo, j));
        if (!c.unit) v = quot(v, A(i, i), c.conj);
        B(i, j) = v;
      }
  } else if (!c.trans) {
    for (int64_t t = 0; t < n; t++) {
      int64_t j = c.upper ? t : n - 1 - t;
      scale_col(j);
      for (int64_t k = c.upper ? 0 : j + 1; k < (c.upper ? j : n); k++)
        for (int64_t i = 0; i < m; i++) B(i, j) = sub(B(i, j), mul(A(k, j), B(i, k)));
      diag_col(j, A(j, j));
    }
  } else {
    for (int64_t t = 0; t < n; t++) {
      int64_t k = c.upper ? n - 1 - t : t;
      diag_col(k, A(k, k));
      for (int64_t j = c.upper ? 0 : k + 1; j < (c.upper ? k : n); j++)
        for (int64_t i = 0; i < m; i++) B(i, j) = sub(B(i, j), mul(cj(A(j, k), c.conj), B(i, k)));
      scale_col(k);
    }
  }
}

template <class T> std::vector<std_fn<T> *> routines(bool pst) {
  if constexpr (std::is_same_v<T, float>) return pst ? TT_SETS(strsm_pst) : TT_SETS(strsm_i);
  else if constexpr (std::is_same_v<T, double>) return pst ? TT_SETS(dtrsm_pst) : TT_SETS(dtrsm_i);
  else return TT_SETS(ctrsm_pst);
}

// Option strings of every case, letters in both cases of the alphabet.
template <class T> std::vector<letters> all_letters() {
  std::vector<letters> out;
  const char *transas[] = {"N", "t", "C", "c"};
  int ntrans = is_cplx<T> ? 4 : 3;
  for (const char *side : {"L", "r"})
    for (const char *uplo : {"U", "l"})
      for (int t = 0; t < ntrans; t++)
        for (const char *diag : {"N", "u"}) out.push_back({side, uplo, transas[t], diag});
  return out;
}
inline ucase decode(const letters &l, bool complex) {
  auto is = [](const char *s, char c) { return (s[0] | 0x20) == (c | 0x20); };
  bool trans = !is(l.transa, 'N');
  return ucase{is(l.side, 'L'), is(l.uplo, 'U'), trans, complex && trans && !is(l.transa, 'T'), !is(l.diag, 'N')};
}

// One call of every set against the model; returns false after the first difference.
template <class T>
bool run_case(bool pst, const letters &l, int64_t m, int64_t n, T alpha, size_t off, uint64_t seed, bool nan_b) {
  ucase c = decode(l, is_cplx<T>);
  int64_t order = c.left ? m : n, lda = order + 1 + (order % 2), ldb = m + (m % 2 ? 2 : 3);
  mat<T> a(order, order, lda, off), b(m, n, ldb, off), want(m, n, ldb, off);
  fill_triangle(a, c.upper, c.unit, seed);
  fill_random(b, seed + 1);
  if (nan_b)
    for (size_t k = 0; k < b.buf.count; k++) b.buf[k] = nanv<T>();
  want.load(b.copy());
  bool recip = !pst;
  if (pst && (m == 0 || n == 0)) {
  } else if (pst && is_zero(alpha)) {
    for (int64_t j = 0; j < n; j++)
      for (int64_t i = 0; i < m; i++) want.at(i, j) = mk<T>(0);
  } else if (n != 0) {
    model(c, recip, m, n, alpha, a, want);
  }
  const auto fns = routines<T>(pst);
  for (size_t set = 0; set < fns.size(); set++) {
    mat<T> got(m, n, ldb, off);
    got.load(b.copy());
    fns[set](l.side, l.uplo, l.transa, l.diag, &m, &n, &alpha, a.p(), &lda, got.p(), &ldb, 1, 1, 1, 1);
    for (size_t k = 0; k < got.buf.count; k++)
      if (!same_value(got.buf[k], want.buf[k])) {
        ADD_FAILURE() << (pst ? "pst " : "i ") << set_names()[set] << " " << str(l) << " m=" << m << " n=" << n
                      << " alpha=" << str(alpha) << " off=" << off << " element " << k << ": got "
                      << str(got.buf[k]) << " want " << str(want.buf[k]);
        return false;
      }
  }
  return true;
}

template <class T> void check_all(bool pst) {
  const int64_t shapes[][2] = {{1, 1}, {3, 2}, {7, 5}, {8, 3}, {9, 4}, {13, 7}, {20, 3}, {21, 9}, {0, 3}, {4, 0}, {2, 21}};
  std::vector<size_t> offs = sizeof(T) == 4 ? std::vector<size_t>{0, 4, 8, 12} : std::vector<size_t>{0, 8};
  uint64_t seed = 1;
  for (const letters &l : all_letters<T>())
    for (auto &s : shapes)
      for (size_t off : offs)
        if (!run_case<T>(pst, l, s[0], s[1], mk<T>(2.5, -0.5), off, seed++, false)) return;
  std::vector<T> alphas = {mk<T>(0), mk<T>(-0.0), mk<T>(1), mk<T>(-1), mk<T>(2.5), mk<T>(NAN), mk<T>(INFINITY)};
  if (is_cplx<T>) alphas.push_back(mk<T>(0.5, -1.5)), alphas.push_back(mk<T>(0, NAN)), alphas.push_back(mk<T>(1, -0.0));
  for (const letters &l : all_letters<T>())
    for (T alpha : alphas)
      for (bool nan_b : {false, true}) {
        if (nan_b && !is_zero(alpha)) continue;
        if (!run_case<T>(pst, l, 10, 6, alpha, 8, seed++, nan_b)) return;
      }
}

TEST(Unblocked, SingleModelAllSets) { check_all<float>(false); }
TEST(Unblocked, DoubleModelAllSets) { check_all<double>(false); }
TEST(Divide, SingleModelAllSets) { check_all<float>(true); }
TEST(Divide, DoubleModelAllSets) { check_all<double>(true); }
TEST(Divide, ComplexModelAllSets) { check_all<c8>(true); }

// Edge cases.
TEST(Divide, EdgeCases) {
  int64_t one = 1, zero = 0;
  {
    // A subnormal diagonal divides exactly: 2^-130 / 2^-130 = 1 (its reciprocal would overflow).
    float a = ldexpf(1, -130), b = a, alpha = 1;
    qor_blas_def_strsm_pst("L", "U", "N", "N", &one, &one, &alpha, &a, &one, &b, &one, 1, 1, 1, 1);
    EXPECT_EQ(b, 1.0f);
    float br = a;
    qor_blas_def_strsm_pst("R", "L", "T", "N", &one, &one, &alpha, &a, &one, &br, &one, 1, 1, 1, 1);
    EXPECT_EQ(br, 1.0f);
  }
  {
    // The denominator is formed in double: (2^-140, 0) / (2^-140, 2^-140).
    const float t = ldexpf(1, -140);
    c8 a = {t, t}, alpha = {1, 0};
    for (const char *op : {"N", "T", "C"}) {
      c8 b = {t, 0};
      qor_blas_def_ctrsm_pst("L", "U", op, "N", &one, &one, &alpha, &a, &one, &b, &one, 1, 1, 1, 1);
      EXPECT_EQ(b.re, 0.5f) << op;
      EXPECT_EQ(b.im, op[0] == 'C' ? 0.5f : -0.5f) << op;
    }
  }
  {
    // alpha one: the transposed left cases still form alpha*B (1 + inf i -> NaN + inf i), the
    // no-transpose ones skip the scaling.
    c8 a = {1, 0}, alpha = {1, 0}, bt = {1, INFINITY}, bn = {1, INFINITY};
    qor_blas_def_ctrsm_pst("L", "U", "T", "U", &one, &one, &alpha, &a, &one, &bt, &one, 1, 1, 1, 1);
    qor_blas_def_ctrsm_pst("L", "U", "N", "U", &one, &one, &alpha, &a, &one, &bn, &one, 1, 1, 1, 1);
    EXPECT_TRUE(std::isnan(bt.re) && bt.im == INFINITY);
    EXPECT_TRUE(bn.re == 1 && bn.im == INFINITY);
  }
  {
    // No update is skipped: B(2) = 0 meets A(1,2) = inf.
    int64_t two = 2;
    double a[4] = {1, NAN, INFINITY, 1}, b[2] = {1, 0}, alpha = 1;
    qor_blas_def_dtrsm_pst("L", "U", "N", "N", &two, &one, &alpha, a, &two, b, &two, 1, 1, 1, 1);
    EXPECT_TRUE(std::isnan(b[0]));
    double bi[2] = {1, 0};
    qor_blas_def_dtrsm_i("L", "U", "N", "N", &two, &one, &alpha, a, &two, bi, &two, 1, 1, 1, 1);
    EXPECT_TRUE(std::isnan(bi[0]));
  }
  {
    // alpha = -0 with a NaN diagonal: B becomes +0 without A being read; m or n zero: nothing.
    double a = NAN, b = NAN, alpha = -0.0;
    qor_blas_def_dtrsm_pst("L", "U", "N", "N", &one, &one, &alpha, &a, &one, &b, &one, 1, 1, 1, 1);
    EXPECT_TRUE(b == 0 && !std::signbit(b));
    double keep = 3, two = 2;
    qor_blas_def_dtrsm_pst("L", "U", "N", "N", &zero, &one, &two, nullptr, &one, &keep, &one, 1, 1, 1, 1);
    qor_blas_def_dtrsm_pst("R", "U", "N", "N", &one, &zero, &two, nullptr, &one, &keep, &one, 1, 1, 1, 1);
    qor_blas_def_dtrsm_i("L", "U", "N", "N", &one, &zero, &two, nullptr, &one, &keep, &one, 1, 1, 1, 1);
    EXPECT_EQ(keep, 3);
  }
}

// The inner products of the transposed left cases regroup by the alignment of the B column:
// the same data one element further on gives other bits for some system (and the model above
// follows each).
TEST(Unblocked, AlignmentChangesRounding) {
  for (int which = 0; which < 2; which++) {
    bool differ = false;
    for (uint64_t seed = 1; seed < 40 && !differ; seed++) {
      int64_t m = 21, n = 1, lda = 21, ldb = 21;
      mat<float> a(m, m, lda, 0);
      fill_triangle(a, true, false, seed);
      mat<float> b0(m, n, ldb, 0), b8(m, n, ldb, 8);
      fill_random(b0, seed + 100);
      b8.load(b0.copy());
      float alpha = 1;
      auto f = which ? qor_blas_def_strsm_pst : qor_blas_def_strsm_i;
      f("L", "U", "T", "N", &m, &n, &alpha, a.p(), &lda, b0.p(), &ldb, 1, 1, 1, 1);
      f("L", "U", "T", "N", &m, &n, &alpha, a.p(), &lda, b8.p(), &ldb, 1, 1, 1, 1);
      for (int64_t i = 0; i < m; i++) differ |= !same_bits(b0.get(i, 0), b8.get(i, 0));
    }
    EXPECT_TRUE(differ) << which;
  }
}

}  // namespace
