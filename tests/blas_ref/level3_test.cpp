// Level-3 routines of every kernel set against a long-double reference. The triangle a routine
// must not read holds NaN (and a Hermitian diagonal a NaN imaginary part); C with beta = 0 and B
// with alpha = 0 are NaN-filled, since they must be set without being read.
#include "ref_test.h"

namespace {
using namespace rt;

const std::vector<int64_t> sizes = {0, 1, 2, 5, 9};
const std::vector<const char *> uplos = {"U", "L", "u", "l"};
const std::vector<const char *> sides = {"L", "R", "l", "r"};
const std::vector<const char *> diags = {"N", "U", "n", "u"};

class Level3 : public SetTest {};
RT_SETS(Level3);

bool letter(const char *p, char upper) { return (char)(*p & ~0x20) == upper; }
template <class T> bool is0(T v) { return to_ld(v).re == 0 && to_ld(v).im == 0; }
template <class T> bool is1(T v) { return to_ld(v).re == 1 && to_ld(v).im == 0; }

// op(A) as a dense matrix, and products with their gauges (the same products of magnitudes).
dmat op_dense(const dmat &a, const char *t, bool complex) {
  dmat d(is_trans(t) ? a.c : a.r, is_trans(t) ? a.r : a.c);
  for (int64_t j = 0; j < d.c; j++)
    for (int64_t i = 0; i < d.r; i++) d(i, j) = op_at(a, t, i, j, complex);
  return d;
}
struct product {
  dmat v, g;
};
product multiply(const dmat &a, const dmat &b) {
  product p{dmat(a.r, b.c), dmat(a.r, b.c)};
  for (int64_t j = 0; j < b.c; j++)
    for (int64_t i = 0; i < a.r; i++)
      for (int64_t l = 0; l < a.c; l++) {
        p.v(i, j) = p.v(i, j) + a(i, l) * b(l, j);
        p.g(i, j).re += mag(a(i, l)) * mag(b(l, j));
      }
  return p;
}
void accumulate(product &p, const product &q, ld s) {
  for (size_t i = 0; i < p.v.v.size(); i++) {
    p.v.v[i] = p.v.v[i] + s * q.v.v[i];
    p.g.v[i].re += mag(s) * q.g.v[i].re;
  }
}

// Stores NaN where a triangular or symmetric routine must not look: the other triangle, the
// imaginary part of a Hermitian diagonal, a unit diagonal.
template <class T> void poison(smat<T> &a, bool upper, bool herm_diag, bool unit_diag) {
  for (int64_t j = 0; j < a.cols; j++)
    for (int64_t i = 0; i < a.rows; i++) {
      if (upper ? i > j : i < j) a.at(i, j) = nan_value<T>();
      if constexpr (is_cplx<T>)
        if (i == j && herm_diag) a.at(i, j).im = NAN;
      if (i == j && unit_diag) a.at(i, j) = nan_value<T>();
    }
  a.commit();
}
// The full matrix a stored triangle stands for (Hermitian or symmetric).
template <class T> dmat symmetric(const smat<T> &a, bool upper, bool herm) {
  dmat d(a.rows, a.cols);
  for (int64_t j = 0; j < a.cols; j++)
    for (int64_t i = 0; i < a.rows; i++) {
      if (upper ? i > j : i < j) continue;
      ld v = a.in(i, j);
      d(i, j) = i == j && herm ? real_part(v) : v;
      if (i != j) d(j, i) = herm ? conj(v) : v;
    }
  return d;
}
template <class T> dmat triangular(const smat<T> &a, bool upper, bool unit) {
  dmat d(a.rows, a.cols);
  for (int64_t j = 0; j < a.cols; j++)
    for (int64_t i = 0; i < a.rows; i++)
      if (!(upper ? i > j : i < j)) d(i, j) = i == j && unit ? ldr(1) : a.in(i, j);
  return d;
}

// C against alpha*P + beta*C on the rows selected by part (0 all, 1 upper, 2 lower); the rest of C
// must not change; quick: C must not change at all. herm: the diagonal must come out real.
template <class T>
void expect_c(checker &c, smat<T> &cm, const product &p, ld alpha, ld beta, int64_t inner, int part, bool quick,
              bool herm) {
  bool beta0 = beta.re == 0 && beta.im == 0;
  for (int64_t j = 0; j < cm.cols; j++)
    for (int64_t i = 0; i < cm.rows; i++) {
      bool in = part == 0 || (part == 1 ? i <= j : i >= j);
      if (!in || quick) {
        c.same(cm.at(i, j), cm.orig[(size_t)(i + j * cm.lead)], quick ? "C after a quick return" : "C outside the triangle");
        continue;
      }
      ld old = beta0 ? ldr(0) : (herm && i == j ? real_part(cm.in(i, j)) : cm.in(i, j));
      c.near(cm.at(i, j), alpha * p.v(i, j) + beta * old, mag(alpha) * p.g(i, j).re + mag(beta) * mag(old), inner, "C");
      if constexpr (is_cplx<T>)
        if (herm && i == j && cm.at(i, j).im != 0) c.fail("Hermitian diagonal keeps an imaginary part");
    }
  cm.check_padding(c);
}

template <class T> void check_gemm(const qor_blas_kernel_set &set, checker &c, bool triangle) {
  auto gemm = RT_FN(T, xsgemm, xdgemm, xcgemm, xzgemm);
  rng r(21);
  for (const char *ta : trans_letters())
    for (const char *tb : trans_letters())
      for (const char *uplo : triangle ? uplos : std::vector<const char *>{"-"})
        for (int64_t m : sizes)
          for (int64_t n : triangle ? std::vector<int64_t>{m} : sizes)
            for (int64_t k : sizes)
              for (T alpha : scalars<T>())
                for (T beta : scalars<T>()) {
                  smat<T> a(is_trans(ta) ? k : m, is_trans(ta) ? m : k, 1, r);
                  smat<T> b(is_trans(tb) ? n : k, is_trans(tb) ? k : n, 2, r);
                  smat<T> cm(m, n, 3, r);
                  if (is0(beta)) {
                    for (T &v : cm.data) v = nan_value<T>();
                    cm.commit();
                  }
                  c.context = [&] {
                    return std::string(triangle ? "gemmt uplo=" : "gemm") + (triangle ? uplo : "") + " transa=" + ta +
                           " transb=" + tb + " m=" + std::to_string(m) + " n=" + std::to_string(n) + " k=" + std::to_string(k);
                  };
                  if constexpr (!is_cplx<T>)
                    if (triangle) RT_FN2(T, xsgemmt, xdgemmt)(uplo, ta, tb, &n, &k, &alpha, a.p(), &a.lead, b.p(), &b.lead, &beta, cm.p(), &cm.lead, 1, 1, 1);
                  if (!triangle) gemm(ta, tb, &m, &n, &k, &alpha, a.p(), &a.lead, b.p(), &b.lead, &beta, cm.p(), &cm.lead, 1, 1);
                  product p = multiply(op_dense(a.dense(), ta, is_cplx<T>), op_dense(b.dense(), tb, is_cplx<T>));
                  bool quick = m == 0 || n == 0 || ((is0(alpha) || k == 0) && is1(beta));
                  expect_c(c, cm, p, to_ld(alpha), to_ld(beta), k, triangle ? (letter(uplo, 'U') ? 1 : 2) : 0, quick, false);
                }
}

// C := alpha*x*y^T + beta*C, x conjugated when transa is neither N nor T, y likewise for transb.
template <class T> void check_gemmger(const qor_blas_kernel_set &set, checker &c) {
  auto ger = RT_FN(T, xsgemmger, xdgemmger, xcgemmger, xzgemmger);
  rng r(22);
  for (const char *ta : trans_letters())
    for (const char *tb : trans_letters())
      for (int64_t m : sizes)
        for (int64_t n : sizes)
          for (auto inc : inc_pairs())
            for (T alpha : scalars<T>())
              for (T beta : scalars<T>()) {
                int64_t incx = inc.first, incy = inc.second;
                svec<T> x(m, incx, r), y(n, incy, r);
                smat<T> cm(m, n, 1, r);
                if (is0(beta)) {
                  for (T &v : cm.data) v = nan_value<T>();
                  cm.commit();
                }
                c.context = [&] {
                  return std::string("gemmger transa=") + ta + " transb=" + tb + " m=" + std::to_string(m) +
                         " n=" + std::to_string(n) + " incx=" + std::to_string(incx) + " incy=" + std::to_string(incy);
                };
                ger(ta, tb, &m, &n, &alpha, x.p(), &incx, y.p(), &incy, &beta, cm.p(), &cm.lead, 1, 1);
                dmat xd(m, 1), yd(1, n);
                bool cx = is_cplx<T> && !letter(ta, 'N') && !letter(ta, 'T');
                bool cy = is_cplx<T> && !letter(tb, 'N') && !letter(tb, 'T');
                for (int64_t i = 0; i < m; i++) xd(i, 0) = cx ? conj(x.in(i)) : x.in(i);
                for (int64_t j = 0; j < n; j++) yd(0, j) = cy ? conj(y.in(j)) : y.in(j);
                bool quick = m == 0 || n == 0 || (is0(alpha) && is1(beta));
                expect_c(c, cm, multiply(xd, yd), to_ld(alpha), to_ld(beta), 1, 0, quick, false);
              }
}

// SYMM (symmetric, every precision) and HEMM (Hermitian, complex).
template <class T> void check_symm(const qor_blas_kernel_set &set, checker &c) {
  rng r(23);
  auto run = [&](auto symm, bool herm) {
    for (const char *side : sides)
      for (const char *uplo : uplos)
        for (int64_t m : sizes)
          for (int64_t n : sizes)
            for (T alpha : scalars<T>())
              for (T beta : scalars<T>()) {
                bool left = letter(side, 'L'), upper = letter(uplo, 'U');
                int64_t na = left ? m : n;
                smat<T> a(na, na, 1, r), b(m, n, 2, r), cm(m, n, 1, r);
                poison(a, upper, herm, false);
                if (is0(beta)) {
                  for (T &v : cm.data) v = nan_value<T>();
                  cm.commit();
                }
                c.context = [&] { return std::string(herm ? "hemm" : "symm") + " side=" + side + " uplo=" + uplo + " m=" + std::to_string(m) + " n=" + std::to_string(n); };
                symm(side, uplo, &m, &n, &alpha, a.p(), &a.lead, b.p(), &b.lead, &beta, cm.p(), &cm.lead, 1, 1);
                dmat s = symmetric(a, upper, herm);
                product p = left ? multiply(s, b.dense()) : multiply(b.dense(), s);
                bool quick = m == 0 || n == 0 || (is0(alpha) && is1(beta));
                expect_c(c, cm, p, to_ld(alpha), to_ld(beta), na, 0, quick, false);
              }
  };
  run(RT_FN(T, xssymm, xdsymm, xcsymm, xzsymm), false);
  if constexpr (is_cplx<T>) run(RT_FN2(T, xchemm, xzhemm), true);
}

// SYRK and SYR2K (every precision), HERK and HER2K (complex): the uplo triangle of C only.
// call(uplo, trans, n, k, alpha, a, b, beta, c) runs the routine; the Hermitian forms take the
// real parts of the scalars they declare real.
template <class T> void check_rank_k(const qor_blas_kernel_set &set, checker &c, bool two) {
  rng r(24);
  auto run = [&](auto call, bool herm, std::vector<const char *> transes) {
    for (const char *uplo : uplos)
      for (const char *trans : transes)
        for (int64_t n : sizes)
          for (int64_t k : sizes)
            for (T alpha : scalars<T>())
              for (T beta : scalars<T>()) {
                bool upper = letter(uplo, 'U'), tr = !letter(trans, 'N');
                ld al = herm && !two ? ldr(to_ld(alpha).re) : to_ld(alpha), be = herm ? ldr(to_ld(beta).re) : to_ld(beta);
                smat<T> a(tr ? k : n, tr ? n : k, 1, r), b(tr ? k : n, tr ? n : k, 2, r), cm(n, n, 1, r);
                poison(cm, upper, herm, false);
                if (be.re == 0 && be.im == 0) {
                  for (T &v : cm.data) v = nan_value<T>();
                  cm.commit();
                }
                c.context = [&] {
                  return std::string(herm ? "her" : "syr") + (two ? "2k" : "k") + " uplo=" + uplo + " trans=" + trans +
                         " n=" + std::to_string(n) + " k=" + std::to_string(k);
                };
                call(uplo, trans, &n, &k, alpha, a, b, beta, cm);
                // op(A) is n x k: A itself, or its transpose (conjugate transpose for the Hermitian
                // forms); the update is alpha*op(A)*op(B)^T, plus alpha*op(B)*op(A)^T for the rank-2k
                // forms (conj(alpha) and ^H for the Hermitian ones).
                const char *t = tr ? (herm ? "C" : "T") : "N", *tt = herm ? "C" : "T";
                dmat ao = op_dense(a.dense(), t, is_cplx<T>), bo = op_dense(b.dense(), t, is_cplx<T>);
                product p{dmat(n, n), dmat(n, n)};
                accumulate(p, multiply(ao, op_dense(two ? bo : ao, tt, is_cplx<T>)), al);
                if (two) accumulate(p, multiply(bo, op_dense(ao, tt, is_cplx<T>)), herm ? conj(al) : al);
                bool quick = n == 0 || ((mag(al) == 0 || k == 0) && be.re == 1 && be.im == 0);
                expect_c(c, cm, p, ldr(1), be, 2 * k, upper ? 1 : 2, quick, herm);
              }
  };
  typedef real_of<T> R;
  std::vector<const char *> sym_trans = is_cplx<T> ? std::vector<const char *>{"N", "T", "n", "t"} : trans_letters();
  auto syrk = RT_FN(T, xssyrk, xdsyrk, xcsyrk, xzsyrk);
  auto syr2k = RT_FN(T, xssyr2k, xdsyr2k, xcsyr2k, xzsyr2k);
  if (!two)
    run([&](const char *u, const char *t, int64_t *n, int64_t *k, T al, smat<T> &a, smat<T> &, T be, smat<T> &cm) {
      syrk(u, t, n, k, &al, a.p(), &a.lead, &be, cm.p(), &cm.lead, 1, 1);
    }, false, sym_trans);
  else
    run([&](const char *u, const char *t, int64_t *n, int64_t *k, T al, smat<T> &a, smat<T> &b, T be, smat<T> &cm) {
      syr2k(u, t, n, k, &al, a.p(), &a.lead, b.p(), &b.lead, &be, cm.p(), &cm.lead, 1, 1);
    }, false, sym_trans);
  if constexpr (is_cplx<T>) {
    auto herk = RT_FN2(T, xcherk, xzherk);
    auto her2k = RT_FN2(T, xcher2k, xzher2k);
    if (!two)
      run([&](const char *u, const char *t, int64_t *n, int64_t *k, T al, smat<T> &a, smat<T> &, T be, smat<T> &cm) {
        R ra = al.re, rb = be.re;
        herk(u, t, n, k, &ra, a.p(), &a.lead, &rb, cm.p(), &cm.lead, 1, 1);
      }, true, {"N", "C", "n", "c"});
    else
      run([&](const char *u, const char *t, int64_t *n, int64_t *k, T al, smat<T> &a, smat<T> &b, T be, smat<T> &cm) {
        R rb = be.re;
        her2k(u, t, n, k, &al, a.p(), &a.lead, b.p(), &b.lead, &rb, cm.p(), &cm.lead, 1, 1);
      }, true, {"N", "C", "n", "c"});
  }
}

// TRMM and TRSM; the solve is checked through its residual op(A)*X - alpha*B (or X*op(A)).
template <class T> void check_trmm_trsm(const qor_blas_kernel_set &set, checker &c, bool solve) {
  auto trmm = RT_FN(T, xstrmm, xdtrmm, xctrmm, xztrmm);
  auto trsm = RT_FN(T, xstrsm, xdtrsm, xctrsm, xztrsm);
  rng r(25);
  for (const char *side : sides)
    for (const char *uplo : uplos)
      for (const char *ta : trans_letters())
        for (const char *diag : diags)
          for (int64_t m : sizes)
            for (int64_t n : sizes)
              for (T alpha : scalars<T>()) {
                bool left = letter(side, 'L'), upper = letter(uplo, 'U'), unit = letter(diag, 'U');
                int64_t na = left ? m : n;
                smat<T> a(na, na, 1, r), b(m, n, 2, r);
                // Well conditioned: diagonal of magnitude 1 to 2, small off-diagonal entries.
                for (int64_t j = 0; j < na; j++)
                  for (int64_t i = 0; i < na; i++) {
                    ld v = a.in(i, j);
                    double s = 0.5 / (double)na;
                    a.at(i, j) = i == j ? make<T>(v.re < 0 ? v.re - 1 : v.re + 1, v.im) : make<T>((double)v.re * s, (double)v.im * s);
                  }
                poison(a, upper, false, unit);
                if (is0(alpha)) {
                  for (T &v : b.data) v = nan_value<T>();
                  b.commit();
                }
                c.context = [&] { return std::string(solve ? "trsm" : "trmm") + " side=" + side + " uplo=" + uplo + " transa=" + ta + " diag=" + diag + " m=" + std::to_string(m) + " n=" + std::to_string(n); };
                (solve ? trsm : trmm)(side, uplo, ta, diag, &m, &n, &alpha, a.p(), &a.lead, b.p(), &b.lead, 1, 1, 1, 1);
                dmat t = op_dense(triangular(a, upper, unit), ta, is_cplx<T>);
                if (!solve && is0(alpha)) {
                  for (int64_t j = 0; j < n; j++)
                    for (int64_t i = 0; i < m; i++) c.same(b.at(i, j), make<T>(0), "B for alpha = 0");
                  b.check_padding(c);
                  continue;
                }
                if (!solve) {
                  product p = left ? multiply(t, b.dense()) : multiply(b.dense(), t);
                  expect_c(c, b, p, to_ld(alpha), ldr(0), na, 0, m == 0 || n == 0, false);
                  continue;
                }
                dmat x(m, n);
                long double xmax = 0;
                for (int64_t j = 0; j < n; j++)
                  for (int64_t i = 0; i < m; i++) x(i, j) = to_ld(b.at(i, j)), xmax = fmaxl(xmax, mag(x(i, j)));
                product p = left ? multiply(t, x) : multiply(x, t);
                for (int64_t j = 0; j < n; j++)
                  for (int64_t i = 0; i < m; i++) {
                    ld want = is0(alpha) ? ldr(0) : to_ld(alpha) * b.in(i, j);
                    c.near(from_ld<T>(p.v(i, j)), want, mag(want) + 4 * xmax, na, "residual", 32);
                  }
                b.check_padding(c);
              }
}

// Complex products round each product: with every element (x, x), alpha = 1 and k = 1 the real
// part of C = (x, x)*(x, x) is exactly 0, in every transposition case and in GEMV.
template <class T> void check_unfused(const qor_blas_kernel_set &set, checker &c) {
  auto gemm = RT_FN(T, xsgemm, xdgemm, xcgemm, xzgemm);
  auto gemv = RT_FN(T, xsgemv, xdgemv, xcgemv, xzgemv);
  const T p = fused_probe<T>(), one = make<T>(1), zero = make<T>(0);
  int64_t m = 19, n = 5, k = 1, inc = 1;
  for (const char *ta : {"N", "T"})
    for (const char *tb : {"N", "T"}) {
      std::vector<T> a((size_t)(m * 19), p), b((size_t)(n * 19), p), cm((size_t)(m * n), zero);
      int64_t lda = 19, ldb = 19;
      c.context = [&] { return std::string("unfused gemm transa=") + ta + " transb=" + tb; };
      gemm(ta, tb, &m, &n, &k, &one, a.data(), &lda, b.data(), &ldb, &zero, cm.data(), &m, 1, 1);
      for (const T &v : cm)
        if (v.re != 0) c.fail("a product was fused");
    }
  std::vector<T> a((size_t)(m * m), p), x((size_t)m, p), y((size_t)m, zero);
  int64_t one_col = 1;
  c.context = [] { return std::string("unfused gemv"); };
  gemv("N", &m, &one_col, &one, a.data(), &m, x.data(), &inc, &zero, y.data(), &inc, 1);
  for (const T &v : y)
    if (v.re != 0) c.fail("a product was fused");
}
TEST_P(Level3, ComplexProductsAreNotFused) {
  const qor_blas_kernel_set &set = qor_blas_kernel_sets[GetParam()];
  checker c;
  check_unfused<qor_complex8>(set, c), check_unfused<qor_complex16>(set, c);
  EXPECT_EQ(c.failures, 0);
}

TEST_P(Level3, Gemm) {
  const qor_blas_kernel_set &set = qor_blas_kernel_sets[GetParam()];
  checker c;
  RT_EACH_TYPE(check_gemm, set, c, false);
  RT_EACH_REAL(check_gemm, set, c, true);
  EXPECT_EQ(c.failures, 0);
}
TEST_P(Level3, Gemmger) {
  const qor_blas_kernel_set &set = qor_blas_kernel_sets[GetParam()];
  checker c;
  RT_EACH_TYPE(check_gemmger, set, c);
  EXPECT_EQ(c.failures, 0);
}
TEST_P(Level3, SymmHemm) {
  const qor_blas_kernel_set &set = qor_blas_kernel_sets[GetParam()];
  checker c;
  RT_EACH_TYPE(check_symm, set, c);
  EXPECT_EQ(c.failures, 0);
}
TEST_P(Level3, RankK) {
  const qor_blas_kernel_set &set = qor_blas_kernel_sets[GetParam()];
  checker c;
  RT_EACH_TYPE(check_rank_k, set, c, false);
  RT_EACH_TYPE(check_rank_k, set, c, true);
  EXPECT_EQ(c.failures, 0);
}
TEST_P(Level3, Trmm) {
  const qor_blas_kernel_set &set = qor_blas_kernel_sets[GetParam()];
  checker c;
  RT_EACH_TYPE(check_trmm_trsm, set, c, false);
  EXPECT_EQ(c.failures, 0);
}
TEST_P(Level3, Trsm) {
  const qor_blas_kernel_set &set = qor_blas_kernel_sets[GetParam()];
  checker c;
  RT_EACH_TYPE(check_trmm_trsm, set, c, true);
  EXPECT_EQ(c.failures, 0);
}

}  // namespace
