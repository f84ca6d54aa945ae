// The diagonal-block leaves of the blocked TRSM, bit for bit against scalar models of their
// order of operations, in every set: the left-side leaves of single (strsmlun, strsmlln,
// strsmlt), single complex (ctrsmlun, ctrsmlln, ctrsmlt), double complex (ztrsmlun, ztrsmlln,
// ztrsmlt) and double precision (dtrsml_*, dtrsml2x2_*), and the right-side single-complex
// leaves (ctrsmrn, ctrsmrt). Sizes cross the row groups and the reciprocal table; the unread
// triangle, the unit diagonal, the rows of A past m and alpha hold NaN; B's padding must stay.
#include "trsm_test.h"

namespace {
using namespace tt;

// Reciprocal of op(d) as each precision forms it.
inline float recip(float d, bool) { return 1.0f / d; }
inline double recip(double d, bool) { return 1.0 / d; }
inline c8 recip(c8 d, bool conj) {
  double dr = d.re, di = conj ? -(double)d.im : d.im, den = dr * dr + di * di;
  return c8{(float)((1.0 * dr + 0.0 * di) / den), (float)((0.0 * dr - 1.0 * di) / den)};
}
inline c16 recip(c16 d, bool conj) {
  long double dr = d.re, di = conj ? -(long double)d.im : d.im, den = dr * dr + di * di;
  return c16{(double)((1.0L * dr + 0.0L * di) / den), (double)((0.0L * dr - 1.0L * di) / den)};
}

// Partial sums of the left leaves: complete rounds of ns terms into sums (position mod ns), the
// sums added in order, the rest ascending or from the last.
template <class T> T psum(const std::vector<T> &t, int ns, bool rev) {
  std::vector<T> s((size_t)ns, mk<T>(0));
  size_t full = t.size() - t.size() % (size_t)ns;
  for (size_t k = 0; k < full; k++) s[k % (size_t)ns] = add(s[k % (size_t)ns], t[k]);
  T total = s[0];
  for (int v = 1; v < ns; v++) total = add(total, s[(size_t)v]);
  if (rev)
    for (size_t k = t.size(); k-- > full;) total = add(total, t[k]);
  else
    for (size_t k = full; k < t.size(); k++) total = add(total, t[k]);
  return total;
}

// Left leaf of every precision: rows in substitution order, groups of four (double: two),
// then a pair, then one row.
template <class T> void left_model(bool upper, bool trans, bool conj, bool unit, int64_t m, int64_t n, const mat<T> &a, mat<T> &b) {
  const bool fwd = upper == trans, dbl = std::is_same_v<T, double>;
  auto coef = [&](int64_t r, int64_t k) { return trans ? cj(a.get(k, r), conj) : a.get(r, k); };
  const int64_t G = dbl ? 2 : 4;
  for (int64_t j = 0; j < n; j++) {
    for (int64_t p = 0; p < m;) {
      int64_t q = m - p >= G ? G : m - p >= 2 ? 2 : 1;
      std::vector<int64_t> rows, solved;
      for (int64_t g = 0; g < q; g++) rows.push_back(fwd ? p + g : m - 1 - p - g);
      for (int64_t k = 0; k < m; k++)
        if (fwd ? k < p : k >= m - p) solved.push_back(k);
      for (int64_t g = 0; g < q; g++) {
        int64_t r = rows[(size_t)g];
        T x;
        if (dbl) {
          x = b.get(r, j);
          for (int64_t k : solved) x = sub(x, mul(coef(r, k), b.get(k, j)));
          for (int64_t h = 0; h < g; h++) x = sub(x, mul(coef(r, rows[(size_t)h]), b.get(rows[(size_t)h], j)));
        } else {
          std::vector<T> terms;
          for (int64_t k : solved) terms.push_back(mul(coef(r, k), b.get(k, j)));
          int ns = 1;
          bool rev = false;
          if (std::is_same_v<T, float>) ns = trans ? 4 : q == 4 ? 1 : q == 2 ? 2 : 8, rev = !trans && q == 1;
          if (std::is_same_v<T, c16>) ns = q == 1 && !conj ? 4 : 1;
          T s = psum(terms, ns, rev);
          if (std::is_same_v<T, c8>) {
            for (int64_t h = 0; h < g; h++) s = add(s, mul(coef(r, rows[(size_t)h]), b.get(rows[(size_t)h], j)));
            x = sub(b.get(r, j), s);
          } else {
            x = sub(b.get(r, j), s);
            for (int64_t h = 0; h < g; h++) x = sub(x, mul(coef(r, rows[(size_t)h]), b.get(rows[(size_t)h], j)));
          }
        }
        b.at(r, j) = unit ? x : mul(x, recip(a.get(r, r), conj));
      }
      p += q;
    }
  }
}

// Right leaf: each row across the columns in substitution order, sums from zero ascending.
template <class T> void right_model(bool upper, bool trans, bool conj, bool unit, int64_t m, int64_t n, const mat<T> &a, mat<T> &b) {
  const bool fwd = upper != trans;
  auto coef = [&](int64_t k, int64_t j) { return trans ? cj(a.get(j, k), conj) : a.get(k, j); };
  for (int64_t i = 0; i < m; i++)
    for (int64_t t = 0; t < n; t++) {
      int64_t j = fwd ? t : n - 1 - t;
      T s = mk<T>(0);
      for (int64_t k = fwd ? 0 : j + 1; k < (fwd ? j : n); k++) s = add(s, mul(b.get(i, k), coef(k, j)));
      T d = sub(b.get(i, j), s);
      b.at(i, j) = unit ? d : mul(d, recip(a.get(j, j), conj));
    }
}

// A leaf under test: its routine in every set and how it reads its options.
template <class T> struct leaf {
  const char *name;
  std::vector<std_fn<T> *> fns;
  bool right, fixed_upper, upper, trans;
};

template <class T> std::vector<leaf<T>> leaves() {
  if constexpr (std::is_same_v<T, float>)
    return {{"strsmlun", TT_SETS(strsmlun), false, true, true, false},
            {"strsmlln", TT_SETS(strsmlln), false, true, false, false},
            {"strsmlt", TT_SETS(strsmlt), false, false, false, true}};
  else if constexpr (std::is_same_v<T, c8>)
    return {{"ctrsmlun", TT_SETS(ctrsmlun), false, true, true, false},
            {"ctrsmlln", TT_SETS(ctrsmlln), false, true, false, false},
            {"ctrsmlt", TT_SETS(ctrsmlt), false, false, false, true},
            {"ctrsmrn", TT_SETS(ctrsmrn), true, false, false, false},
            {"ctrsmrt", TT_SETS(ctrsmrt), true, false, false, true}};
  else
    return {{"ztrsmlun", TT_SETS(ztrsmlun), false, true, true, false},
            {"ztrsmlln", TT_SETS(ztrsmlln), false, true, false, false},
            {"ztrsmlt", TT_SETS(ztrsmlt), false, false, false, true}};
}

template <class T> bool compare(const mat<T> &got, const mat<T> &want, const std::string &what) {
  for (size_t k = 0; k < got.buf.count; k++)
    if (!same_value(got.buf[k], want.buf[k])) {
      ADD_FAILURE() << what << " element " << k << ": got " << str(got.buf[k]) << " want " << str(want.buf[k]);
      return false;
    }
  return true;
}

template <class T> void check_std_leaves() {
  const int64_t sizes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 13, 16, 17, 31, 32, 33};
  std::vector<size_t> offs = sizeof(T) == 4 ? std::vector<size_t>{0, 4, 8} : std::vector<size_t>{0, 8};
  uint64_t seed = 1;
  T nan_alpha = nanv<T>();
  for (const leaf<T> &lf : leaves<T>())
    for (const char *uplo : lf.fixed_upper ? std::vector<const char *>{"N"} : std::vector<const char *>{"U", "u", "L"})
      for (const char *transa : lf.trans ? std::vector<const char *>{"T", "t", "C", "c", "N"} : std::vector<const char *>{"N", "C"})
        for (const char *diag : {"N", "n", "U", "x"})
          for (int64_t order : sizes)
            for (int64_t other : {1, 2, 5})
              for (size_t off : offs) {
                bool upper = lf.fixed_upper ? lf.upper : (uplo[0] | 0x20) == 'u';
                bool conj = is_cplx<T> && lf.trans && (transa[0] | 0x20) == 'c';
                bool unit = (diag[0] | 0x20) != 'n';
                int64_t m = lf.right ? other : order, n = lf.right ? order : other;
                int64_t lda = order + 3, ldb = m + 1 + (m % 2);
                mat<T> a(order, order, lda, off), b(m, n, ldb, off), want(m, n, ldb, off);
                fill_triangle(a, upper, unit, seed);
                fill_random(b, seed + 7);
                seed++;
                want.load(b.copy());
                if (lf.right) right_model(upper, lf.trans, conj, unit, m, n, a, want);
                else left_model(upper, lf.trans, conj, unit, m, n, a, want);
                for (size_t set = 0; set < lf.fns.size(); set++) {
                  mat<T> got(m, n, ldb, off);
                  got.load(b.copy());
                  lf.fns[set]("?", uplo, transa, diag, &m, &n, &nan_alpha, a.p(), &lda, got.p(), &ldb, 1, 1, 1, 1);
                  if (!compare(got, want,
                               std::string(lf.name) + " " + set_names()[set] + " uplo=" + uplo + " transa=" + transa +
                                   " diag=" + diag + " m=" + std::to_string(m) + " n=" + std::to_string(n) +
                                   " off=" + std::to_string(off)))
                    return;
                }
              }
}

TEST(LeftLeaves, Single) { check_std_leaves<float>(); }
TEST(Leaves, SingleComplex) { check_std_leaves<c8>(); }
TEST(LeftLeaves, DoubleComplex) { check_std_leaves<c16>(); }

// Past the 128 entries of the reciprocal table (orders the blocked levels never pass).
TEST(Leaves, BeyondReciprocalTable) {
  auto run = [](auto tag, auto fn, bool right, const char *uplo, const char *transa) {
    typedef decltype(tag) T;
    int64_t order = 133, other = 3, m = right ? other : order, n = right ? order : other, lda = order, ldb = m;
    bool upper = uplo[0] == 'U', trans = transa[0] != 'N', conj = transa[0] == 'C';
    mat<T> a(order, order, lda, 0), b(m, n, ldb, 0), want(m, n, ldb, 0);
    fill_triangle(a, upper, false, 5);
    fill_random(b, 6);
    want.load(b.copy());
    if (right) right_model(upper, trans, conj, false, m, n, a, want);
    else left_model(upper, trans, conj, false, m, n, a, want);
    T one = mk<T>(1);
    fn("L", uplo, transa, "N", &m, &n, &one, a.p(), &lda, b.p(), &ldb, 1, 1, 1, 1);
    compare(b, want, std::string("order 133 ") + uplo + transa);
  };
  run(0.0f, qor_blas_def_strsmlun, false, "U", "N");
  run(0.0f, qor_blas_def_strsmlt, false, "L", "T");
  run(c8{}, qor_blas_def_ctrsmlln, false, "L", "N");
  run(c8{}, qor_blas_def_ctrsmlt, false, "U", "C");
  run(c8{}, qor_blas_def_ctrsmrn, true, "U", "N");
  run(c8{}, qor_blas_def_ctrsmrt, true, "L", "C");
  run(c16{}, qor_blas_def_ztrsmlt, false, "L", "C");
  run(c16{}, qor_blas_def_ztrsmlun, false, "U", "N");
}

// Double kernels: alpha is applied first (zero clears without reading diag or A), the 2x2 form
// equals the general one for even sizes, orders up to 256 and beyond.
TEST(LeftLeaves, Double) {
  struct dk {
    const char *name;
    std::vector<dleaf_fn *> gen, two;
    bool upper, trans;
  };
  const dk ks[] = {{"lun", TT_SETS(dtrsml_lun), TT_SETS(dtrsml2x2_lun), true, false},
                   {"lln", TT_SETS(dtrsml_lln), TT_SETS(dtrsml2x2_lln), false, false},
                   {"lut", TT_SETS(dtrsml_lut), TT_SETS(dtrsml2x2_lut), true, true},
                   {"llt", TT_SETS(dtrsml_llt), TT_SETS(dtrsml2x2_llt), false, true}};
  const int64_t sizes[][2] = {{1, 1}, {2, 2}, {3, 1}, {3, 4}, {4, 3}, {5, 5}, {8, 6}, {13, 7}, {64, 64}, {65, 3}, {128, 2}, {257, 3}};
  const double alphas[] = {1, 2, -0.5, 0, -0.0, NAN, INFINITY};
  uint64_t seed = 1;
  for (const dk &k : ks)
    for (const char *diag : {"N", "n", "U"})
      for (auto &s : sizes)
        for (double alpha : alphas)
          for (size_t off : {0, 8}) {
            if ((alpha != 1 && alpha != 2) && s[0] > 13) continue;
            int64_t m = s[0], n = s[1], lda = m + 1, ldb = m + 2 - m % 2;
            bool unit = diag[0] == 'U';
            mat<double> a(m, m, lda, off), b(m, n, ldb, off), want(m, n, ldb, off);
            fill_triangle(a, k.upper, unit, seed);
            fill_random(b, seed + 3);
            seed++;
            if (alpha == 0)
              for (size_t i = 0; i < b.buf.count; i++) b.buf[i] = NAN;
            want.load(b.copy());
            if (alpha == 0) {
              for (int64_t j = 0; j < n; j++)
                for (int64_t i = 0; i < m; i++) want.at(i, j) = 0;
            } else {
              if (alpha != 1)
                for (int64_t j = 0; j < n; j++)
                  for (int64_t i = 0; i < m; i++) want.at(i, j) = alpha * want.at(i, j);
              left_model(k.upper, k.trans, false, unit, m, n, a, want);
            }
            for (int set = 0; set < 8; set++)
              for (int form = 0; form < (m % 2 == 0 && n % 2 == 0 ? 2 : 1); form++) {
                mat<double> got(m, n, ldb, off);
                got.load(b.copy());
                (form ? k.two : k.gen)[(size_t)set](diag, &m, &n, &alpha, a.p(), &lda, got.p(), &ldb, 1);
                if (!compare(got, want,
                             std::string(form ? "dtrsml2x2_" : "dtrsml_") + k.name + " " + set_names()[set] +
                                 " diag=" + diag + " m=" + std::to_string(m) + " n=" + std::to_string(n) +
                                 " alpha=" + str(alpha)))
                  return;
              }
          }
  // n = 0: nothing else is read.
  int64_t n0 = 0;
  double b[4] = {1, 2, 3, 4};
  qor_blas_def_dtrsml_lun("N", nullptr, &n0, nullptr, nullptr, nullptr, b, nullptr, 1);
  EXPECT_EQ(b[0], 1);
}

// Reciprocals: the extended (double complex) and double (single complex) evaluation keeps
// extreme diagonals finite; a zero diagonal gives infinities (single) or NaNs (complex).
TEST(Leaves, ExtremeDiagonals) {
  int64_t one = 1;
  auto z = [&](c16 d) {
    c16 b = {1, 0}, alpha = {NAN, NAN};
    qor_blas_def_ztrsmlun("L", "U", "N", "N", &one, &one, &alpha, &d, &one, &b, &one, 1, 1, 1, 1);
    return b;
  };
  c16 r1 = z({1e300, 1e300}), r2 = z({1e-300, -1e-300}), r0 = z({0, 0});
  EXPECT_NEAR(r1.re / 5e-301, 1, 1e-15);
  EXPECT_NEAR(r1.im / -5e-301, 1, 1e-15);
  EXPECT_NEAR(r2.re / 5e299, 1, 1e-15);
  EXPECT_NEAR(r2.im / 5e299, 1, 1e-15);
  EXPECT_TRUE(std::isnan(r0.re) && std::isnan(r0.im));
  auto c = [&](c8 d, bool right) {
    c8 b = {1, 0}, alpha = {1, 0};
    (right ? qor_blas_def_ctrsmrn : qor_blas_def_ctrsmlln)("L", "U", "N", "N", &one, &one, &alpha, &d, &one, &b, &one, 1, 1, 1, 1);
    return b;
  };
  for (bool right : {false, true}) {
    c8 a = c({3.0e38f, 3.0e38f}, right), bb = c({1.2e-38f, 0}, right), d = c({1e30f, 0}, right);
    EXPECT_NEAR(a.re / 1.6667e-39, 1, 1e-3);
    EXPECT_NEAR(a.im / -1.6667e-39, 1, 1e-3);
    EXPECT_NEAR(bb.re / 8.3333e37, 1, 1e-4);
    EXPECT_NEAR(d.re / 1e-30, 1, 1e-6);
    c8 e = c({1e-40f, 0}, right), zero = c({0, 0}, right);
    EXPECT_TRUE(std::isinf(e.re));
    EXPECT_TRUE(std::isnan(zero.re) && std::isnan(zero.im));
  }
  float b = 1, d = -0.0f, alpha = 1;
  qor_blas_def_strsmlt("L", "U", "T", "N", &one, &one, &alpha, &d, &one, &b, &one, 1, 1, 1, 1);
  EXPECT_EQ(b, -INFINITY);
}

}  // namespace
