// The right-side complex double diagonal-block kernels (ztrsmrn: X*A = B; ztrsmrt: X*A^T = B, or
// X*A^H = B for 'C'): bit for bit against a scalar model of their order (extended-precision
// reciprocals, rows in groups of four with one running sum, single rows with four partial sums
// except for the conjugate transpose), over rows crossing every group and tail, orders up to 32,
// every letter in both cases, odd leading dimensions and offsets 0 and 8, in every set; what is
// never read or written; the reciprocals of extreme and zero diagonal elements.
#include "ztrsm_test.h"

namespace {
using namespace zt;

// X*op(A) = B for the m x n block b, written from the description: columns forward when op(A)
// is upper triangular; a row that belongs to a group of four (counted from the end the columns
// start from) sums its terms in one running sum, a single row in four (position mod 4, joined in
// order, then the rest ascending) unless the transpose is conjugated.
void model(bool trans, bool conj, bool upper, bool unit, int64_t m, int64_t n, const mat &a, mat &b) {
  const bool fwd = upper != trans;
  const int64_t q = m / 4, t = m % 4;
  std::vector<c16> r(n);
  for (int64_t j = 0; j < n; j++) r[j] = ext_reciprocal(cj(a.get(j, j), trans && conj));
  auto c = [&](int64_t k, int64_t j) { return trans ? cj(a.get(j, k), conj) : a.get(k, j); };
  for (int64_t i = 0; i < m; i++) {
    const bool grouped = fwd ? i < 4 * q : i >= t;
    for (int64_t s = 0; s < n; s++) {
      const int64_t j = fwd ? s : n - 1 - s;
      std::vector<c16> terms;
      for (int64_t k = fwd ? 0 : j + 1; k < (fwd ? j : n); k++) terms.push_back(mul(b.get(i, k), c(k, j)));
      c16 sum = {0, 0};
      if (grouped || (trans && conj)) {
        for (c16 v : terms) sum = add(sum, v);
      } else {
        c16 p[4] = {{0, 0}, {0, 0}, {0, 0}, {0, 0}};
        const size_t full = terms.size() / 4 * 4;
        for (size_t u = 0; u < full; u++) p[u % 4] = add(p[u % 4], terms[u]);
        sum = add(add(add(p[0], p[1]), p[2]), p[3]);
        for (size_t u = full; u < terms.size(); u++) sum = add(sum, terms[u]);
      }
      c16 x = sub(b.get(i, j), sum);
      b.at(i, j) = unit ? x : mul(x, r[j]);
    }
  }
}

struct kernel_case {
  const char *name;
  std_fn *fn[8];
  bool trans;
};
std::vector<kernel_case> kernels() {
  std::vector<kernel_case> out(2);
  out[0].name = "ztrsmrn";
  out[1].name = "ztrsmrt";
  out[1].trans = true;
  std::vector<std_fn *> rn = ZT_SETS(ztrsmrn), rt = ZT_SETS(ztrsmrt);
  for (int s = 0; s < 8; s++) out[0].fn[s] = rn[s], out[1].fn[s] = rt[s];
  return out;
}

TEST(RightBlocks, BitsAgainstModel) {
  const int64_t ms[] = {0, 1, 2, 3, 4, 5, 7, 8, 11, 13};
  const int64_t ns[] = {0, 1, 2, 4, 5, 8, 9, 13, 32};
  const c16 nan_alpha = nanv();
  uint64_t seed = 1;
  for (const kernel_case &k : kernels())
    for (const letters &l : all_letters(true)) {
      const bool conj = k.trans && (l.transa[0] == 'C' || l.transa[0] == 'c');
      // ztrsmrn reads no transa: one letter of each case is enough.
      if (!k.trans && l.op() != 'N') continue;
      for (int64_t m : ms)
        for (int64_t n : ns) {
          const size_t off = (seed & 1) ? 8 : 0;
          const int64_t lda = n + 3, ldb = m + (seed % 3 == 0 ? 2 : 1);
          mat a(n, n, lda, off), b(m, n, ldb, 8 - off);
          fill_triangle(a, l.upper(), l.unit(), seed);
          b.fill(seed + 1000);
          mat want(m, n, ldb, 0);
          want.load(b.copy());
          model(k.trans, conj, l.upper(), l.unit(), m, n, a, want);
          for (int s = 0; s < 8; s++) {
            mat got(m, n, ldb, 8 - off);
            got.load(b.copy());
            // side and alpha are not read: a wrong side letter and a NaN alpha.
            k.fn[s]("L", l.uplo, l.transa, l.diag, &m, &n, &nan_alpha, a.p(), &lda, got.p(), &ldb, 1, 1, 1, 1);
            // Rows m .. ldb-1 keep their values as well: the whole buffer is compared.
            for (size_t e = 0; e < got.buf.count; e++)
              ASSERT_TRUE(same_value(got.buf[e], want.buf[e]))
                  << k.name << " " << set_names()[s] << " " << str(l) << " m=" << m << " n=" << n << " element " << e
                  << ": " << str(got.buf[e]) << " want " << str(want.buf[e]);
          }
          seed++;
        }
    }
}

// From eight terms on, the association of a single row differs from a running sum: the model's
// grouping is the one the kernels use. Large off-diagonal values make the difference visible.
TEST(RightBlocks, SingleRowsUseFourSums) {
  int64_t m = 5, n = 12, lda = 12, ldb = 5;
  int differing = 0;
  for (const char *ta : {"N", "T"}) {
    mat a(n, n, lda, 0), b(m, n, ldb, 0);
    rng r(7);
    for (int64_t j = 0; j < n; j++)
      for (int64_t i = 0; i < n; i++)
        a.at(i, j) = i == j ? c16{1, 0} : c16{r.uniform() * 1e3, r.uniform() * 1e-3};
    b.fill(8);
    mat got(m, n, ldb, 0), run(m, n, ldb, 0);
    got.load(b.copy());
    run.load(b.copy());
    const c16 one = {1, 0};
    std_fn *fn = ta[0] == 'N' ? qor_blas_def_ztrsmrn : qor_blas_def_ztrsmrt;
    // Upper with 'N' runs forward (the single row is row 4), upper with 'T' backward (row 0).
    fn("R", "U", ta, "U", &m, &n, &one, a.p(), &lda, got.p(), &ldb, 1, 1, 1, 1);
    const bool fwd = ta[0] == 'N';
    const int64_t single = fwd ? 4 : 0;
    // The single row once more with one running sum.
    for (int64_t s = 0; s < n; s++) {
      const int64_t j = fwd ? s : n - 1 - s;
      c16 sum = {0, 0};
      for (int64_t k = fwd ? 0 : j + 1; k < (fwd ? j : n); k++)
        sum = add(sum, mul(run.get(single, k), fwd ? a.get(k, j) : a.get(j, k)));
      run.at(single, j) = sub(run.get(single, j), sum);
    }
    for (int64_t j = 0; j < n; j++) differing += !same_value(got.get(single, j), run.get(single, j));
  }
  EXPECT_GT(differing, 0);
}

TEST(RightBlocks, ExtremeAndZeroDiagonals) {
  int64_t m = 3, n = 1, ld = 3, lda = 1;
  const c16 one = {1, 0};
  struct row {
    c16 d, want;  // X for B = (1, 0)
  } rows[] = {
      {{1e300, 1e300}, {5e-301, -5e-301}},
      {{1e-300, -1e-300}, {5e299, 5e299}},
      {{0x1p-1022, 0}, {0x1p1022, 0}},
  };
  for (const row &r : rows)
    for (std_fn *fn : {qor_blas_def_ztrsmrn, qor_blas_def_ztrsmrt}) {
      mat a(1, 1, lda, 0), b(m, n, ld, 8);
      a.at(0, 0) = r.d;
      for (int64_t i = 0; i < m; i++) b.at(i, 0) = one;
      fn("R", "U", "T", "N", &m, &n, &one, a.p(), &lda, b.p(), &ld, 1, 1, 1, 1);
      for (int64_t i = 0; i < m; i++) {
        EXPECT_LE(ulps(b.get(i, 0).re, (long double)r.want.re), 1.0) << str(r.d);
        EXPECT_LE(ulps(b.get(i, 0).im, (long double)r.want.im), 1.0) << str(r.d);
      }
    }
  // A zero or infinite diagonal element gives NaN in both parts; the conjugate transpose
  // conjugates the diagonal.
  for (c16 d : {c16{0, 0}, c16{INFINITY, 1}, c16{1, -INFINITY}}) {
    mat a(1, 1, lda, 0), b(m, n, ld, 0);
    a.at(0, 0) = d;
    for (int64_t i = 0; i < m; i++) b.at(i, 0) = c16{2, 3};
    qor_blas_def_ztrsmrn("R", "L", "N", "N", &m, &n, &one, a.p(), &lda, b.p(), &ld, 1, 1, 1, 1);
    for (int64_t i = 0; i < m; i++) EXPECT_TRUE(isnan(b.get(i, 0).re) && isnan(b.get(i, 0).im)) << str(d);
  }
  mat a(1, 1, lda, 0), b(m, n, ld, 0), c(m, n, ld, 0);
  a.at(0, 0) = c16{0, 2};
  for (int64_t i = 0; i < m; i++) b.at(i, 0) = c.at(i, 0) = c16{1, 0};
  qor_blas_def_ztrsmrt("R", "U", "C", "N", &m, &n, &one, a.p(), &lda, b.p(), &ld, 1, 1, 1, 1);
  qor_blas_def_ztrsmrt("R", "U", "c", "N", &m, &n, &one, a.p(), &lda, c.p(), &ld, 1, 1, 1, 1);
  EXPECT_TRUE(same_value(b.get(0, 0), c16{0, 0.5})) << str(b.get(0, 0));  // 1 / conj(2i)
  EXPECT_TRUE(same_value(c.get(0, 0), c16{0, 0.5})) << str(c.get(0, 0));
  qor_blas_def_ztrsmrt("R", "U", "T", "N", &m, &n, &one, a.p(), &lda, b.p(), &ld, 1, 1, 1, 1);
  EXPECT_TRUE(same_value(b.get(0, 0), c16{0.25, 0})) << str(b.get(0, 0));  // (i/2) / (2i)
}

// ztrsmrt with 'N' is its transpose; ztrsmrn gives the same for every transa; the solution
// satisfies X*op(A) = B in long double.
TEST(RightBlocks, LettersAndResidual) {
  int64_t m = 9, n = 32, lda = 33, ldb = 11;
  const c16 one = {1, 0};
  uint64_t seed = 90;
  for (const char *uplo : {"U", "L"})
    for (const char *diag : {"N", "U"}) {
      mat a(n, n, lda, 8), b(m, n, ldb, 0);
      fill_triangle(a, uplo[0] == 'U', diag[0] == 'U', seed++);
      b.fill(seed++);
      mat t1(m, n, ldb, 0), t2(m, n, ldb, 0);
      t1.load(b.copy());
      t2.load(b.copy());
      qor_blas_def_ztrsmrt("R", uplo, "N", diag, &m, &n, &one, a.p(), &lda, t1.p(), &ldb, 1, 1, 1, 1);
      qor_blas_def_ztrsmrt("R", uplo, "T", diag, &m, &n, &one, a.p(), &lda, t2.p(), &ldb, 1, 1, 1, 1);
      for (size_t e = 0; e < t1.buf.count; e++) ASSERT_TRUE(same_value(t1.buf[e], t2.buf[e]));
      EXPECT_EQ(residual(false, uplo[0] == 'U', 'T', diag[0] == 'U', one, a, b, t2, m, n), "");
      for (const char *ta : {"N", "T", "C"}) {
        mat x(m, n, ldb, 0);
        x.load(b.copy());
        qor_blas_def_ztrsmrn("R", uplo, ta, diag, &m, &n, &one, a.p(), &lda, x.p(), &ldb, 1, 1, 1, 1);
        EXPECT_EQ(residual(false, uplo[0] == 'U', 'N', diag[0] == 'U', one, a, b, x, m, n), "") << ta;
      }
      mat x(m, n, ldb, 0);
      x.load(b.copy());
      qor_blas_def_ztrsmrt("R", uplo, "C", diag, &m, &n, &one, a.p(), &lda, x.p(), &ldb, 1, 1, 1, 1);
      EXPECT_EQ(residual(false, uplo[0] == 'U', 'C', diag[0] == 'U', one, a, b, x, m, n), "");
    }
}

}  // namespace
