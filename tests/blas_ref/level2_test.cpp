// Level-2 routines of every kernel set, on full, band and packed storage, against a long-double
// reference. Storage the routine must not read holds NaN (the other triangle, band corners, the
// imaginary part of a Hermitian diagonal, a unit diagonal) and must come back unchanged.
#include "ref_test.h"

namespace {
using namespace rt;

const std::vector<int64_t> sizes = {0, 1, 2, 3, 5, 8};
const std::vector<const char *> uplos = {"U", "L", "u", "l"};
const std::vector<const char *> diags = {"N", "U", "n", "u"};

class Level2 : public SetTest {};
RT_SETS(Level2);

enum kind_t { FULL, BAND, PACKED };

// Where element (i, j) of the matrix lives in its storage, or -1 when it is not stored.
struct layout {
  kind_t kind;
  bool general, upper;
  int64_t m, n, kl, ku, lda;
  int64_t size() const { return kind == PACKED ? n * (n + 1) / 2 : lda * n; }
  int64_t pos(int64_t i, int64_t j) const {
    if (i < 0 || i >= m || j < 0 || j >= n) return -1;
    if (kind == PACKED) {
      if (upper) return i <= j ? i + j * (j + 1) / 2 : -1;
      return i >= j ? i - j + j * (2 * n - j + 1) / 2 : -1;
    }
    bool in = general ? (i >= j - ku && i <= j + kl) : upper ? (i <= j && i >= j - ku) : (i >= j && i <= j + kl);
    if (!in) return -1;
    return kind == FULL ? i + j * lda : (general || upper ? ku : 0) + i - j + j * lda;
  }
};
layout general_full(int64_t m, int64_t n, int64_t pad) {
  return layout{FULL, true, false, m, n, m, n, (m > 1 ? m : 1) + pad};
}
layout general_band(int64_t m, int64_t n, int64_t kl, int64_t ku, int64_t pad) {
  return layout{BAND, true, false, m, n, kl, ku, kl + ku + 1 + pad};
}
layout triangle(kind_t kind, bool upper, int64_t n, int64_t k, int64_t pad) {
  int64_t lda = kind == FULL ? (n > 1 ? n : 1) + pad : k + 1 + pad;
  return layout{kind, false, upper, n, n, upper ? 0 : (kind == BAND ? k : n), upper ? (kind == BAND ? k : n) : 0, lda};
}
std::string layout_str(const layout &l) {
  static const char *kinds[] = {"full", "band", "packed"};
  return std::string(kinds[l.kind]) + (l.general ? "" : l.upper ? " upper" : " lower") + " m=" + std::to_string(l.m) +
         " n=" + std::to_string(l.n) + " kl=" + std::to_string(l.kl) + " ku=" + std::to_string(l.ku) +
         " lda=" + std::to_string(l.lda);
}

// A matrix in its storage: stored elements from gen(i, j), everything else NaN.
template <class T> struct stored {
  layout l;
  std::vector<T> data, orig;
  template <class G> stored(const layout &l_, G gen) : l(l_), data((size_t)l_.size() + 1, nan_value<T>()) {
    for (int64_t j = 0; j < l.n; j++)
      for (int64_t i = 0; i < l.m; i++)
        if (l.pos(i, j) >= 0) data[(size_t)l.pos(i, j)] = gen(i, j);
    orig = data;
  }
  T *p() { return data.data(); }
  ld in(int64_t i, int64_t j) const {
    int64_t q = l.pos(i, j);
    return q < 0 ? ldr(0) : to_ld(orig[(size_t)q]);
  }
  // The matrix a general routine sees.
  dmat general() const {
    dmat d(l.m, l.n);
    for (int64_t j = 0; j < l.n; j++)
      for (int64_t i = 0; i < l.m; i++) d(i, j) = in(i, j);
    return d;
  }
  // The Hermitian (complex) or symmetric (real) matrix a triangle stands for: the diagonal's
  // imaginary part is not part of it.
  dmat hermitian() const {
    dmat d(l.n, l.n);
    for (int64_t j = 0; j < l.n; j++)
      for (int64_t i = 0; i < l.n; i++) {
        if (l.pos(i, j) < 0) continue;
        d(i, j) = i == j ? real_part(in(i, j)) : in(i, j);
        if (i != j) d(j, i) = conj(in(i, j));
      }
    return d;
  }
  dmat triangular(bool unit) const {
    dmat d = general();
    if (unit)
      for (int64_t i = 0; i < l.n; i++) d(i, i) = ldr(1);
    return d;
  }
  // Storage outside the stored elements must not change.
  void check_unstored(checker &c) const {
    std::vector<char> used(data.size(), 0);
    for (int64_t j = 0; j < l.n; j++)
      for (int64_t i = 0; i < l.m; i++)
        if (l.pos(i, j) >= 0) used[(size_t)l.pos(i, j)] = 1;
    for (size_t q = 0; q < data.size(); q++)
      if (!used[q]) c.same(data[q], orig[q], "unstored element");
  }
  void check_unchanged(checker &c) const {
    for (size_t q = 0; q < data.size(); q++) c.same(data[q], orig[q], "read-only matrix");
  }
};

// Random elements; a Hermitian diagonal gets a NaN imaginary part, which must never be read.
template <class T> auto random_gen(rng &r, bool nan_diag_im) {
  return [&r, nan_diag_im](int64_t i, int64_t j) {
    T v = random_value<T>(r);
    if constexpr (is_cplx<T>)
      if (nan_diag_im && i == j) v.im = NAN;
    return v;
  };
}

// y := alpha*op(A)*x + beta*y checked against the dense product; beta = 0 on a NaN-filled y.
template <class T>
void expect_gemv(checker &c, const dmat &a, const char *trans, T alpha, svec<T> &x, T beta, svec<T> &y,
                 bool quick) {
  int64_t rows = is_trans(trans) ? a.c : a.r, cols = is_trans(trans) ? a.r : a.c;
  bool beta0 = to_ld(beta).re == 0 && to_ld(beta).im == 0;
  for (int64_t i = 0; i < rows; i++) {
    if (quick) {
      c.same(y.at(i), y.orig[vidx(i, y.n, y.inc)], "y after a quick return");
      continue;
    }
    ld s = ldr(0);
    long double g = 0;
    for (int64_t j = 0; j < cols; j++) {
      ld e = op_at(a, trans, i, j, is_cplx<T>);
      s = s + e * x.in(j);
      g += mag(e) * mag(x.in(j));
    }
    ld yi = beta0 ? ldr(0) : y.in(i);
    c.near(y.at(i), to_ld(alpha) * s + to_ld(beta) * yi, mag(to_ld(alpha)) * g + mag(to_ld(beta)) * mag(yi), cols, "y");
  }
  y.check_gaps(c);
}

template <class T> void check_gemv(const qor_blas_kernel_set &set, checker &c, bool band) {
  auto gemv = RT_FN(T, xsgemv, xdgemv, xcgemv, xzgemv);
  auto gbmv = RT_FN(T, sgbmv, dgbmv, cgbmv, zgbmv);
  const std::vector<std::pair<int64_t, int64_t>> bands = band ? std::vector<std::pair<int64_t, int64_t>>{{0, 0}, {1, 2}, {3, 1}, {9, 0}}
                                                             : std::vector<std::pair<int64_t, int64_t>>{{0, 0}};
  rng r(11);
  for (const char *trans : trans_letters())
    for (int64_t m : sizes)
      for (int64_t n : sizes)
        for (auto b : bands)
          for (auto inc : inc_pairs())
            for (T alpha : scalars<T>())
              for (T beta : scalars<T>()) {
                layout l = band ? general_band(m, n, b.first, b.second, inc.first > 0 ? 0 : 2) : general_full(m, n, inc.first > 0 ? 0 : 3);
                stored<T> a(l, random_gen<T>(r, false));
                int64_t lenx = is_trans(trans) ? m : n, leny = is_trans(trans) ? n : m;
                int64_t incx = inc.first, incy = inc.second;
                svec<T> x(lenx, incx, r), y(leny, incy, r);
                if (to_ld(beta).re == 0) y.fill(nan_value<T>());
                c.context = [&] {
                  return std::string(band ? "gbmv" : "gemv") + " trans=" + trans + " " + layout_str(l) +
                         " incx=" + std::to_string(incx) + " incy=" + std::to_string(incy);
                };
                if (band) gbmv(trans, &m, &n, &l.kl, &l.ku, &alpha, a.p(), &l.lda, x.p(), &incx, &beta, y.p(), &incy, 1);
                else gemv(trans, &m, &n, &alpha, a.p(), &l.lda, x.p(), &incx, &beta, y.p(), &incy, 1);
                bool quick = m == 0 || n == 0 || (to_ld(alpha).re == 0 && to_ld(alpha).im == 0 && to_ld(beta).re == 1 && to_ld(beta).im == 0);
                expect_gemv(c, a.general(), trans, alpha, x, beta, y, quick);
                a.check_unchanged(c);
                x.check_gaps(c);
              }
}

template <class T> void check_ger(const qor_blas_kernel_set &set, checker &c) {
  rng r(12);
  auto run = [&](auto ger, bool conjugate) {
    for (int64_t m : sizes)
      for (int64_t n : sizes)
        for (auto inc : inc_pairs())
          for (T alpha : scalars<T>()) {
            int64_t incx = inc.first, incy = inc.second;
            smat<T> a(m, n, 2, r);
            svec<T> x(m, incx, r), y(n, incy, r);
            c.context = [&] { return "ger m=" + std::to_string(m) + " n=" + std::to_string(n) + " conj=" + std::to_string(conjugate); };
            ger(&m, &n, &alpha, x.p(), &incx, y.p(), &incy, a.p(), &a.lead);
            for (int64_t j = 0; j < n; j++)
              for (int64_t i = 0; i < m; i++) {
                ld yj = conjugate ? conj(y.in(j)) : y.in(j);
                c.near(a.at(i, j), a.in(i, j) + to_ld(alpha) * x.in(i) * yj,
                       mag(a.in(i, j)) + mag(to_ld(alpha)) * mag(x.in(i)) * mag(yj), 1, "A");
              }
            a.check_padding(c);
          }
  };
  if constexpr (is_cplx<T>) {
    run(RT_FN2(T, xcgeru, xzgeru), false);
    run(RT_FN2(T, xcgerc, xzgerc), true);
  } else {
    run(RT_FN2(T, xsger, xdger), false);
  }
}

// SYMV/HEMV (full), SBMV/HBMV (band), SPMV/HPMV (packed).
template <class T> void check_hemv(const qor_blas_kernel_set &set, checker &c, kind_t kind) {
  auto full = RT_FN(T, xssymv, xdsymv, chemv, zhemv);
  auto band = RT_FN(T, ssbmv, dsbmv, chbmv, zhbmv);
  auto packed = RT_FN(T, sspmv, dspmv, chpmv, zhpmv);
  rng r(13);
  for (const char *uplo : uplos)
    for (int64_t n : sizes)
      for (int64_t k : kind == BAND ? std::vector<int64_t>{0, 1, 3, 9} : std::vector<int64_t>{0})
        for (auto inc : inc_pairs())
          for (T alpha : scalars<T>())
            for (T beta : scalars<T>()) {
              layout l = triangle(kind, (*uplo & ~0x20) == 'U', n, k, 1);
              stored<T> a(l, random_gen<T>(r, true));
              int64_t incx = inc.first, incy = inc.second;
              svec<T> x(n, incx, r), y(n, incy, r);
              if (to_ld(beta).re == 0) y.fill(nan_value<T>());
              c.context = [&] { return std::string("hemv uplo=") + uplo + " " + layout_str(l); };
              if (kind == FULL) full(uplo, &n, &alpha, a.p(), &l.lda, x.p(), &incx, &beta, y.p(), &incy, 1);
              if (kind == BAND) band(uplo, &n, &k, &alpha, a.p(), &l.lda, x.p(), &incx, &beta, y.p(), &incy, 1);
              if (kind == PACKED) packed(uplo, &n, &alpha, a.p(), x.p(), &incx, &beta, y.p(), &incy, 1);
              bool quick = n == 0 || (to_ld(alpha).re == 0 && to_ld(alpha).im == 0 && to_ld(beta).re == 1 && to_ld(beta).im == 0);
              expect_gemv(c, a.hermitian(), "N", alpha, x, beta, y, quick);
              a.check_unchanged(c);
            }
}

// A := alpha*x*x^H + A (SYR/HER, SPR/HPR) or alpha*x*y^H + conj(alpha)*y*x^H + A (SYR2/HER2,
// SPR2/HPR2) on the stored triangle; diagonal imaginary parts become exactly 0.
template <class T> void check_her(const qor_blas_kernel_set &set, checker &c, kind_t kind, bool two) {
  auto her_full = RT_FN(T, xssyr, xdsyr, cher, zher);
  auto her_packed = RT_FN(T, sspr, dspr, chpr, zhpr);
  auto her2_full = RT_FN(T, xssyr2, xdsyr2, cher2, zher2);
  auto her2_packed = RT_FN(T, sspr2, dspr2, chpr2, zhpr2);
  rng r(14);
  for (const char *uplo : uplos)
    for (int64_t n : sizes)
      for (auto inc : inc_pairs())
        for (T alpha : scalars<T>()) {
          layout l = triangle(kind, (*uplo & ~0x20) == 'U', n, 0, 2);
          stored<T> a(l, random_gen<T>(r, true));
          int64_t incx = inc.first, incy = inc.second;
          svec<T> x(n, incx, r), y(n, incy, r);
          real_of<T> ra = (real_of<T>)to_ld(alpha).re;
          c.context = [&] { return std::string(two ? "her2" : "her") + " uplo=" + uplo + " " + layout_str(l); };
          if (!two && kind == FULL) her_full(uplo, &n, &ra, x.p(), &incx, a.p(), &l.lda, 1);
          if (!two && kind == PACKED) her_packed(uplo, &n, &ra, x.p(), &incx, a.p(), 1);
          if (two && kind == FULL) her2_full(uplo, &n, &alpha, x.p(), &incx, y.p(), &incy, a.p(), &l.lda, 1);
          if (two && kind == PACKED) her2_packed(uplo, &n, &alpha, x.p(), &incx, y.p(), &incy, a.p(), 1);
          ld al = two ? to_ld(alpha) : ldr(ra);
          bool quick = al.re == 0 && al.im == 0;
          for (int64_t j = 0; j < n; j++)
            for (int64_t i = 0; i < n; i++) {
              int64_t q = l.pos(i, j);
              if (q < 0) continue;
              if (quick) {
                c.same(a.data[(size_t)q], a.orig[(size_t)q], "A after a quick return");
                continue;
              }
              ld old = i == j ? real_part(a.in(i, j)) : a.in(i, j);
              ld upd = two ? al * x.in(i) * conj(y.in(j)) + conj(al) * y.in(i) * conj(x.in(j)) : al * x.in(i) * conj(x.in(j));
              long double g = mag(old) + mag(al) * (mag(x.in(i)) * mag(two ? y.in(j) : x.in(j)) +
                                                    (two ? mag(y.in(i)) * mag(x.in(j)) : 0));
              c.near(a.data[(size_t)q], old + upd, g, 2, "A");
              if constexpr (is_cplx<T>)
                if (i == j && a.data[(size_t)q].im != 0) c.fail("Hermitian diagonal keeps an imaginary part");
            }
          a.check_unstored(c);
        }
}

// Triangular matrices for the solves: diagonal of magnitude 1 to 2 and small off-diagonal
// entries keep them well conditioned; a unit diagonal holds NaN, which must never be read.
template <class T> auto triangular_gen(rng &r, bool unit, int64_t n) {
  return [&r, unit, n](int64_t i, int64_t j) {
    if (i == j) {
      if (unit) return nan_value<T>();
      ld v = to_ld(random_value<T>(r));
      return make<T>(v.re < 0 ? v.re - 1 : v.re + 1, v.im);
    }
    ld v = to_ld(random_value<T>(r));
    double s = 0.5 / (double)(n > 1 ? n : 1);
    return make<T>((double)v.re * s, (double)v.im * s);
  };
}

// TRMV/TRSV (full), TBMV/TBSV (band), TPMV/TPSV (packed).
template <class T> void check_tri(const qor_blas_kernel_set &set, checker &c, kind_t kind, bool solve) {
  auto mv_full = RT_FN(T, xstrmv, xdtrmv, xctrmv, xztrmv);
  auto sv_full = RT_FN(T, xstrsv, xdtrsv, xctrsv, xztrsv);
  auto mv_band = RT_FN(T, stbmv, dtbmv, ctbmv, ztbmv);
  auto sv_band = RT_FN(T, stbsv, dtbsv, ctbsv, ztbsv);
  auto mv_packed = RT_FN(T, stpmv, dtpmv, ctpmv, ztpmv);
  auto sv_packed = RT_FN(T, stpsv, dtpsv, ctpsv, ztpsv);
  rng r(15);
  for (const char *uplo : uplos)
    for (const char *trans : trans_letters())
      for (const char *diag : diags)
        for (int64_t n : sizes)
          for (int64_t k : kind == BAND ? std::vector<int64_t>{0, 1, 3, 9} : std::vector<int64_t>{0})
            for (int64_t incx : {1, 2, -1, -3}) {
              bool unit = (*diag & ~0x20) == 'U';
              layout l = triangle(kind, (*uplo & ~0x20) == 'U', n, k, 1);
              stored<T> a(l, triangular_gen<T>(r, unit, n));
              svec<T> x(n, incx, r);
              c.context = [&] {
                return std::string(solve ? "trsv" : "trmv") + " uplo=" + uplo + " trans=" + trans + " diag=" + diag + " " +
                       layout_str(l) + " incx=" + std::to_string(incx);
              };
              if (kind == FULL) (solve ? sv_full : mv_full)(uplo, trans, diag, &n, a.p(), &l.lda, x.p(), &incx, 1, 1, 1);
              if (kind == BAND) (solve ? sv_band : mv_band)(uplo, trans, diag, &n, &k, a.p(), &l.lda, x.p(), &incx, 1, 1, 1);
              if (kind == PACKED) (solve ? sv_packed : mv_packed)(uplo, trans, diag, &n, a.p(), x.p(), &incx, 1, 1, 1);
              dmat t = a.triangular(unit);
              if (!solve) {
                for (int64_t i = 0; i < n; i++) {
                  ld s = ldr(0);
                  long double g = 0;
                  for (int64_t j = 0; j < n; j++) {
                    ld e = op_at(t, trans, i, j, is_cplx<T>);
                    s = s + e * x.in(j);
                    g += mag(e) * mag(x.in(j));
                  }
                  c.near(x.at(i), s, g, n, "x");
                }
              } else {
                // The residual of the computed solution, relative to the data.
                long double xmax = 0;
                for (int64_t j = 0; j < n; j++) xmax = fmaxl(xmax, mag(to_ld(x.at(j))));
                for (int64_t i = 0; i < n; i++) {
                  ld s = ldr(0);
                  for (int64_t j = 0; j < n; j++) s = s + op_at(t, trans, i, j, is_cplx<T>) * to_ld(x.at(j));
                  c.near(from_ld<T>(s), x.in(i), mag(x.in(i)) + 4 * xmax, n, "residual", 32);
                }
              }
              a.check_unchanged(c);
              x.check_gaps(c);
            }
}

TEST_P(Level2, Gemv) {
  const qor_blas_kernel_set &set = qor_blas_kernel_sets[GetParam()];
  checker c;
  RT_EACH_TYPE(check_gemv, set, c, false);
  EXPECT_EQ(c.failures, 0);
}
TEST_P(Level2, Gbmv) {
  const qor_blas_kernel_set &set = qor_blas_kernel_sets[GetParam()];
  checker c;
  RT_EACH_TYPE(check_gemv, set, c, true);
  EXPECT_EQ(c.failures, 0);
}
TEST_P(Level2, Ger) {
  const qor_blas_kernel_set &set = qor_blas_kernel_sets[GetParam()];
  checker c;
  RT_EACH_TYPE(check_ger, set, c);
  EXPECT_EQ(c.failures, 0);
}
TEST_P(Level2, SymvHemv) {
  const qor_blas_kernel_set &set = qor_blas_kernel_sets[GetParam()];
  checker c;
  for (kind_t kind : {FULL, BAND, PACKED}) {
    RT_EACH_TYPE(check_hemv, set, c, kind);
  }
  EXPECT_EQ(c.failures, 0);
}
TEST_P(Level2, RankUpdates) {
  const qor_blas_kernel_set &set = qor_blas_kernel_sets[GetParam()];
  checker c;
  for (kind_t kind : {FULL, PACKED})
    for (bool two : {false, true}) {
      RT_EACH_TYPE(check_her, set, c, kind, two);
    }
  EXPECT_EQ(c.failures, 0);
}
TEST_P(Level2, TriangularMultiply) {
  const qor_blas_kernel_set &set = qor_blas_kernel_sets[GetParam()];
  checker c;
  for (kind_t kind : {FULL, BAND, PACKED}) {
    RT_EACH_TYPE(check_tri, set, c, kind, false);
  }
  EXPECT_EQ(c.failures, 0);
}
TEST_P(Level2, TriangularSolve) {
  const qor_blas_kernel_set &set = qor_blas_kernel_sets[GetParam()];
  checker c;
  for (kind_t kind : {FULL, BAND, PACKED}) {
    RT_EACH_TYPE(check_tri, set, c, kind, true);
  }
  EXPECT_EQ(c.failures, 0);
}

}  // namespace
