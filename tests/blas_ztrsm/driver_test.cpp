// The x-level complex double TRSM (xztrsm, through the set table): bit for bit against a model
// of its walk (blocks of 32 in substitution order, each solved by the set's block kernel, removed
// from the rest of B by the set's GEMM, then multiplied by alpha) over shapes crossing 32 and the
// GEMM's own thresholds, every letter in both cases, the special alphas, odd leading dimensions
// and offsets 0 and 8, in every set; against the long-double residual; alpha zero over NaN; the
// routing of subnormal diagonals, and of diagonals whose reciprocal would be subnormal, to the
// solver that divides; failing allocations.
#include <xmmintrin.h>

#include <algorithm>

#include "service/mem.h"
#include "ztrsm_test.h"

namespace {
using namespace zt;

// The twelve cases: kernel, walk direction, GEMM letters (t: "T" or "C").
struct walk_row {
  bool left;
  int op;  // 'N', or 'T' standing for T and C
  bool upper;
  std_fn *kernel;
  bool forward;
};
const walk_row walk_table[] = {
    {true, 'N', true, qor_blas_def_ztrsmlun, false},  {true, 'N', false, qor_blas_def_ztrsmlln, true},
    {true, 'T', true, qor_blas_def_ztrsmlt, true},    {true, 'T', false, qor_blas_def_ztrsmlt, false},
    {false, 'N', true, qor_blas_def_ztrsmrn, true},   {false, 'N', false, qor_blas_def_ztrsmrn, false},
    {false, 'T', true, qor_blas_def_ztrsmrt, false},  {false, 'T', false, qor_blas_def_ztrsmrt, true},
};

// Blocks [first, last] in the order they are solved.
std::vector<std::pair<int64_t, int64_t>> blocks(int64_t size, bool forward) {
  std::vector<std::pair<int64_t, int64_t>> out;
  if (forward) {
    for (int64_t k = 0; 32 * k <= size - 1; k++) out.push_back({32 * k, std::min(32 * k + 31, size - 1)});
  } else {
    for (int64_t e = size - 1; e >= 0; e -= 32) out.push_back({std::max<int64_t>(0, e - 31), e});
  }
  return out;
}

// The blocked path as described, on the def set's kernels and GEMM (alpha nonzero, no routing).
void model(const letters &l, int64_t m, int64_t n, c16 alpha, mat &a, mat &b) {
  const bool left = l.left(), upper = l.upper();
  const int op = l.op();
  const walk_row *row = nullptr;
  for (const walk_row &w : walk_table)
    if (w.left == left && w.upper == upper && (w.op == 'N') == (op == 'N')) row = &w;
  const c16 minus_one = {-1, -0.0}, one = {1, 0};
  const char *t = op == 'T' ? "T" : "C";
  auto gemm = qor_blas_kernel_sets[0].xzgemm;
  const int64_t size = left ? m : n, lda = a.ld, ldb = b.ld;
  auto A = [&](int64_t i, int64_t j) { return a.p() + i + j * lda; };
  auto B = [&](int64_t i, int64_t j) { return b.p() + i + j * ldb; };
  for (auto blk : blocks(size, row->forward)) {
    const int64_t F = blk.first, e = blk.second + 1, nb = e - F;
    // Rows (columns) still to be solved: after the block when forward, before it otherwise.
    const int64_t r0 = row->forward ? e : 0, rn = row->forward ? size - e : F;
    if (left) {
      row->kernel(l.side, l.uplo, l.transa, l.diag, &nb, &n, &alpha, A(F, F), &lda, B(F, 0), &ldb, 1, 1, 1, 1);
      if (op == 'N') gemm("N", "N", &rn, &n, &nb, &minus_one, A(r0, F), &lda, B(F, 0), &ldb, &one, B(r0, 0), &ldb, 1, 1);
      else gemm(t, "N", &rn, &n, &nb, &minus_one, A(F, r0), &lda, B(F, 0), &ldb, &one, B(r0, 0), &ldb, 1, 1);
      for (int64_t j = 0; j < n; j++)
        for (int64_t i = F; i < e; i++) b.at(i, j) = mul(b.at(i, j), alpha);
    } else {
      row->kernel(l.side, l.uplo, l.transa, l.diag, &m, &nb, &alpha, A(F, F), &lda, B(0, F), &ldb, 1, 1, 1, 1);
      if (op == 'N') gemm("N", "N", &m, &rn, &nb, &minus_one, B(0, F), &ldb, A(F, r0), &lda, &one, B(0, r0), &ldb, 1, 1);
      else gemm("N", t, &m, &rn, &nb, &minus_one, B(0, F), &ldb, A(r0, F), &lda, &one, B(0, r0), &ldb, 1, 1);
      for (int64_t j = F; j < e; j++)
        for (int64_t i = 0; i < m; i++) b.at(i, j) = mul(b.at(i, j), alpha);
    }
  }
}

// One call on every set against the model (or against `divider` when it is given: the call
// must then reach the solver that divides with its arguments unchanged).
void run_case(const letters &l, int64_t m, int64_t n, c16 alpha, mat &a, const mat &b, bool routed,
              const std::string &what) {
  int64_t lda = a.ld, ldb = b.ld;
  mat want(m, n, ldb, 0);
  want.load(b.copy());
  if (routed)
    qor_blas_def_ztrsm_pst(l.side, l.uplo, l.transa, l.diag, &m, &n, &alpha, a.p(), &lda, want.p(), &ldb, 1, 1, 1, 1);
  else if (is_zero(alpha))
    for (int64_t j = 0; j < n; j++)
      for (int64_t i = 0; i < m; i++) want.at(i, j) = c16{0, 0};
  else
    model(l, m, n, alpha, a, want);
  for (int s = 0; s < 8; s++) {
    mat got(m, n, ldb, b.buf.data ? ((uintptr_t)b.buf.data & 15) : 0);
    got.load(b.copy());
    xztrsm(s)(l.side, l.uplo, l.transa, l.diag, &m, &n, &alpha, a.p(), &lda, got.p(), &ldb, 1, 1, 1, 1);
    for (size_t k = 0; k < got.buf.count; k++)
      ASSERT_TRUE(same_value(got.buf[k], want.buf[k]))
          << set_names()[s] << " " << str(l) << " m=" << m << " n=" << n << " alpha " << str(alpha) << " " << what
          << " element " << k << ": " << str(got.buf[k]) << " want " << str(want.buf[k]);
  }
}

TEST(Driver, BitsAgainstModelAndResidual) {
  const int64_t shapes[][2] = {{1, 1},  {3, 9},  {8, 8},   {31, 5}, {32, 9}, {33, 12}, {64, 4}, {70, 9},
                               {97, 6}, {9, 70}, {5, 33},  {12, 65}, {6, 97}, {2, 32}, {40, 40}};
  uint64_t seed = 21;
  int shape_index = 0;
  for (auto &sh : shapes) {
    // Every alpha on a few shapes, two alphas on the rest; lower-case letters on a few.
    const bool full = shape_index % 4 == 0;
    std::vector<c16> alphas = full ? special_alphas() : std::vector<c16>{{1, 0}, {0.75, -1.25}};
    for (const letters &l : all_letters(full))
      for (c16 alpha : alphas) {
        int64_t m = sh[0], n = sh[1], order = l.left() ? m : n;
        const size_t off = (seed & 1) ? 8 : 0;
        mat a(order, order, order + 1 + (seed % 2) * 2, off), b(m, n, m + 2 - (seed % 2), 8 - off);
        fill_triangle(a, l.upper(), l.unit(), seed);
        b.fill(seed + 300);
        if (is_zero(alpha)) b.buf.fill_nan();
        run_case(l, m, n, alpha, a, b, false, "");
        if (HasFatalFailure()) return;
        if (!is_zero(alpha) && isfinite(alpha.re)) {
          mat x(m, n, b.ld, 0);
          x.load(b.copy());
          int64_t lda = a.ld, ldb = b.ld;
          xztrsm(0)(l.side, l.uplo, l.transa, l.diag, &m, &n, &alpha, a.p(), &lda, x.p(), &ldb, 1, 1, 1, 1);
          ASSERT_EQ(residual(l.left(), l.upper(), l.op(), l.unit(), alpha, a, b, x, m, n), "")
              << str(l) << " m=" << m << " n=" << n << " alpha " << str(alpha);
        }
        seed++;
      }
    shape_index++;
  }
}

// A tall panel on the right (m past the GEMM's row block) and a wide one on the left.
TEST(Driver, LargePanels) {
  const int64_t shapes[][2] = {{340, 40}, {40, 340}};
  uint64_t seed = 400;
  for (auto &sh : shapes)
    for (const letters &l : all_letters()) {
      int64_t m = sh[0], n = sh[1], order = l.left() ? m : n;
      if (order > 40) continue;
      mat a(order, order, order + 3, 8), b(m, n, m + 1, 0);
      fill_triangle(a, l.upper(), l.unit(), seed);
      b.fill(seed + 1);
      run_case(l, m, n, c16{-1.5, 0.25}, a, b, false, "");
      if (HasFatalFailure()) return;
      seed++;
    }
}

// alpha zero: exact +0 over NaN. With a unit diagonal A is not read at all (null); with a
// stored one only its diagonal is examined (a NaN diagonal is neither subnormal nor huge).
TEST(Driver, AlphaZero) {
  int64_t m = 37, n = 35, ld = 39;
  for (const letters &l : all_letters(true))
    for (c16 alpha : {c16{0, 0}, c16{-0.0, -0.0}}) {
      mat b(m, n, ld, 8);
      b.buf.fill_nan();
      const int64_t order = l.left() ? m : n;
      mat a(order, order, ld, 0);
      a.buf.fill_nan();
      xztrsm(0)(l.side, l.uplo, l.transa, l.diag, &m, &n, &alpha, l.unit() ? nullptr : a.p(), &ld, b.p(), &ld, 1, 1,
                1, 1);
      for (int64_t j = 0; j < n; j++)
        for (int64_t i = 0; i < m; i++) ASSERT_TRUE(same_bits(b.get(i, j), c16{0, 0})) << str(l);
      for (int64_t j = 0; j + 1 < n; j++)
        for (int64_t i = m; i < ld; i++) ASSERT_TRUE(isnan(b.get(i, j).re)) << "padding " << str(l);
    }
  // (0, NaN) and (NaN, 0) are not zero: the blocked path runs and NaN spreads.
  for (c16 alpha : {c16{0, NAN}, c16{NAN, 0}}) {
    int64_t k = 3;
    mat a(k, k, k, 0), b(k, k, k, 0);
    fill_triangle(a, true, false, 5);
    b.fill(6);
    xztrsm(0)("L", "U", "N", "N", &k, &k, &alpha, a.p(), &k, b.p(), &k, 1, 1, 1, 1);
    EXPECT_TRUE(isnan(b.get(0, 0).re) || isnan(b.get(0, 0).im));
  }
}

// n = 0 returns before anything else is read.
TEST(Driver, EmptyReadsNothing) {
  int64_t zero = 0;
  for (const letters &l : all_letters())
    xztrsm(0)(l.side, l.uplo, l.transa, l.diag, nullptr, &zero, nullptr, nullptr, nullptr, nullptr, nullptr, 1, 1, 1, 1);
}

// A subnormal part on the diagonal (real or imaginary, first, middle or last element) with a
// stored diagonal sends the unchanged call to the solver that divides, alpha zero included;
// with a unit diagonal the same A takes the blocked path, as does a subnormal off the diagonal.
TEST(Driver, SubnormalDiagonal) {
  const double tiny = ldexp(1, -1070);
  int64_t m = 45, n = 38;
  uint64_t seed = 600;
  for (const letters &l : all_letters()) {
    const int64_t order = l.left() ? m : n;
    for (int where = 0; where < 3; where++) {
      const int64_t p = where == 0 ? 0 : where == 1 ? order / 2 : order - 1;
      mat a(order, order, order + 2, 8), b(m, n, m + 1, 0);
      fill_triangle(a, l.upper(), l.unit(), seed);
      b.fill(seed + 1);
      c16 &d = a.at(p, p);
      d = where == 1 ? c16{tiny, 0} : c16{d.re, -tiny};
      run_case(l, m, n, c16{0.5, 0.5}, a, b, !l.unit(), "subnormal diagonal");
      if (HasFatalFailure()) return;
      if (where == 2) run_case(l, m, n, c16{0, 0}, a, b, !l.unit(), "subnormal diagonal, alpha 0");
      seed++;
    }
    // Off the diagonal, in the triangle: not examined.
    mat a(order, order, order + 2, 0), b(m, n, m + 1, 0);
    fill_triangle(a, l.upper(), l.unit(), seed);
    b.fill(seed + 1);
    a.at(l.upper() ? 0 : order - 1, l.upper() ? order - 1 : 0) = c16{tiny, tiny};
    run_case(l, m, n, c16{0.5, 0.5}, a, b, false, "subnormal off the diagonal");
    if (HasFatalFailure()) return;
    seed++;
  }
}

struct csr_scope {
  unsigned saved;
  explicit csr_scope(unsigned bits) : saved(_mm_getcsr()) { _mm_setcsr(saved | bits); }
  ~csr_scope() { _mm_setcsr(saved); }
};
const unsigned ftz_daz = 0x8040;

// A diagonal element so large that its reciprocal is subnormal: the block kernels would
// multiply by that reciprocal, which flush-to-zero and denormals-are-zero turn into zero, and a
// solvable system would give zeros. Such a diagonal goes to the solver that divides, like a
// subnormal one; one whose reciprocal is still normal stays on the blocked path.
TEST(Driver, HugeDiagonal) {
  struct huge {
    c16 d;
    bool routed;
  } cases[] = {
      {{ldexp(1.5, 1022), 0}, true},
      {{0, -ldexp(1.5, 1022)}, true},
      {{ldexp(1, 1022), ldexp(1, 1022)}, true},  // reciprocal (2^-1023, -2^-1023)
      {{1.7e308, -1e300}, true},
      {{ldexp(1, 1022), 0}, false},              // reciprocal 2^-1022, the smallest normal
      {{ldexp(1, 1021), ldexp(1, 1021)}, false},  // reciprocal (2^-1022, -2^-1022)
  };
  int64_t m = 35, n = 34;
  uint64_t seed = 700;
  for (const huge &h : cases)
    for (const letters &l : all_letters()) {
      if (l.unit()) continue;
      const int64_t order = l.left() ? m : n, p = 33;
      mat a(order, order, order + 1, 0), b(m, n, m + 2, 8);
      fill_triangle(a, l.upper(), false, seed);
      // The huge element, and B = op(A)*X (X*op(A)) for an X of moderate size, so that the
      // solution is normal although the element is huge.
      a.at(p, p) = h.d;
      mat x(m, n, m + 2, 8);
      x.fill(seed + 1);
      for (int64_t j = 0; j < n; j++)
        for (int64_t i = 0; i < m; i++) {
          ld s = {0, 0};
          for (int64_t k = 0; k < order; k++)
            s = s + (l.left() ? to_ld(op_a(a, l.upper(), l.op(), false, i, k)) * to_ld(x.get(k, j))
                              : to_ld(x.get(i, k)) * to_ld(op_a(a, l.upper(), l.op(), false, k, j)));
          b.at(i, j) = from_ld<c16>(s);
        }
      run_case(l, m, n, c16{1, 0}, a, b, h.routed, "huge diagonal " + str(h.d));
      if (HasFatalFailure()) return;
      if (h.routed) {
        // Under flush-to-zero and denormals-are-zero the result is still the solution; the
        // kernel alone gives zeros in the huge element's row (left) or column (right).
        int64_t lda = a.ld, ldb = b.ld;
        const c16 one = {1, 0};
        mat got(m, n, ldb, 8), kern(m, n, ldb, 8);
        got.load(b.copy());
        kern.load(b.copy());
        {
          csr_scope scope(ftz_daz);
          xztrsm(0)(l.side, l.uplo, l.transa, l.diag, &m, &n, &one, a.p(), &lda, got.p(), &ldb, 1, 1, 1, 1);
          const walk_row *row = nullptr;
          for (const walk_row &w : walk_table)
            if (w.left == l.left() && w.upper == l.upper() && (w.op == 'N') == (l.op() == 'N')) row = &w;
          row->kernel(l.side, l.uplo, l.transa, l.diag, &m, &n, &one, a.p(), &lda, kern.p(), &ldb, 1, 1, 1, 1);
        }
        for (int64_t k = 0; k < (l.left() ? n : m); k++) {
          c16 v = l.left() ? got.get(p, k) : got.get(k, p), w = l.left() ? x.get(p, k) : x.get(k, p);
          ASSERT_LE(ulps(v.re, w.re) + ulps(v.im, w.im), 1e6) << str(l) << " " << str(h.d) << " " << str(v);
          c16 z = l.left() ? kern.get(p, k) : kern.get(k, p);
          ASSERT_TRUE(is_zero(z)) << str(l) << " " << str(h.d) << " " << str(z);
        }
        ASSERT_EQ(residual(l.left(), l.upper(), l.op(), false, one, a, b, got, m, n), "") << str(l) << str(h.d);
      }
      seed++;
    }
}

// With every allocation failing, the set's GEMM takes its unbuffered road, which sums in another
// order: the solves are the same up to rounding, and right.
TEST(Driver, FailingAllocations) {
  const int64_t shapes[][2] = {{70, 40}, {40, 70}, {97, 9}};
  uint64_t seed = 800;
  for (auto &sh : shapes)
    for (const letters &l : all_letters()) {
      int64_t m = sh[0], n = sh[1], order = l.left() ? m : n;
      mat a(order, order, order + 1, 8), b(m, n, m + 3, 0);
      fill_triangle(a, l.upper(), l.unit(), seed);
      b.fill(seed + 1);
      int64_t lda = a.ld, ldb = b.ld;
      const c16 alpha = {2.5, -1};
      mat normal(m, n, ldb, 0), failing(m, n, ldb, 0);
      normal.load(b.copy());
      failing.load(b.copy());
      xztrsm(0)(l.side, l.uplo, l.transa, l.diag, &m, &n, &alpha, a.p(), &lda, normal.p(), &ldb, 1, 1, 1, 1);
      qor_serv_free_buffers();
      qor_serv_test_fail_allocations(1);
      ASSERT_EQ(qor_serv_allocate(4096, 64), nullptr);
      xztrsm(0)(l.side, l.uplo, l.transa, l.diag, &m, &n, &alpha, a.p(), &lda, failing.p(), &ldb, 1, 1, 1, 1);
      qor_serv_test_fail_allocations(0);
      // The same solution up to the rounding of the GEMM's other order of summation: normwise
      // within a few units of the last place of the largest element.
      double big = 0, diff = 0;
      for (size_t k = 0; k < normal.buf.count; k++) {
        big = std::max(big, fabs(normal.buf[k].re) + fabs(normal.buf[k].im));
        diff = std::max(diff, fabs(failing.buf[k].re - normal.buf[k].re) + fabs(failing.buf[k].im - normal.buf[k].im));
      }
      ASSERT_LE(diff, 4 * order * 0x1p-52 * big) << str(l) << " m=" << m << " n=" << n;
      ASSERT_EQ(residual(l.left(), l.upper(), l.op(), l.unit(), alpha, a, b, failing, m, n), "") << str(l);
      seed++;
    }
}

// transa 'C', 'c' and any letter other than N, n, T, t solve with the conjugate transpose, in the
// kernels as in the GEMM updates.
TEST(Driver, OtherLettersConjugate) {
  int64_t m = 41, n = 37;
  uint64_t seed = 900;
  for (const char *side : {"L", "R"})
    for (const char *uplo : {"U", "L"})
      for (const char *diag : {"N", "U"}) {
        const int64_t order = side[0] == 'L' ? m : n;
        mat a(order, order, order, 0), b(m, n, m, 0);
        fill_triangle(a, uplo[0] == 'U', diag[0] == 'U', seed);
        b.fill(seed + 1);
        int64_t lda = a.ld, ldb = b.ld;
        const c16 alpha = {0.5, 1};
        mat want(m, n, ldb, 0);
        want.load(b.copy());
        xztrsm(0)(side, uplo, "C", diag, &m, &n, &alpha, a.p(), &lda, want.p(), &ldb, 1, 1, 1, 1);
        for (const char *ta : {"c", "x", "Q"}) {
          mat got(m, n, ldb, 8);
          got.load(b.copy());
          xztrsm(0)(side, uplo, ta, diag, &m, &n, &alpha, a.p(), &lda, got.p(), &ldb, 1, 1, 1, 1);
          for (size_t k = 0; k < got.buf.count; k++)
            ASSERT_TRUE(same_value(got.buf[k], want.buf[k])) << side << uplo << ta << diag << " element " << k;
        }
        seed++;
      }
}

}  // namespace
