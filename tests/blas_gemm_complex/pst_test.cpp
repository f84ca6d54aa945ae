// Unbuffered complex GEMM (zgemm_pst, cgemm_pst) of every kernel set against a per-element scalar
// model of the generic order of the additions, bit for bit, and against a long-double reference;
// all nine transposition cases, the passes of 8/4/2/1 and the four-row groups crossed by the shape
// table, alpha and beta specials, NaN-prefilled C for beta zero, offsets and odd leading
// dimensions.
#include "gemm_complex_check.h"

namespace {
using namespace gc;

// ---- The model, one element at a time.

template <class T> struct problem {
  char oa, ob;  // 'N', 'T' or 'C' after decoding
  int64_t m, n, k;
  T alpha, beta;
  const T *a;
  int64_t lda;
  const T *b;
  int64_t ldb;
  const T *c;  // where C lies (its address decides the single-precision grouping)
  int64_t ldc;
};

char decode(const char *s) { return (*s == 'N' || *s == 'n') ? 'N' : (*s == 'T' || *s == 't') ? 'T' : 'C'; }

template <class T> T op_a(const problem<T> &p, int64_t i, int64_t l) {
  if (p.oa == 'N') return p.a[i + l * p.lda];
  T v = p.a[l + i * p.lda];
  return p.oa == 'T' ? v : cj(v);
}
template <class T> T op_b(const problem<T> &p, int64_t l, int64_t j) {
  if (p.ob == 'N') return p.b[l + j * p.ldb];
  T v = p.b[j + l * p.ldb];
  return p.ob == 'T' ? v : cj(v);
}

// Sum of terms l0..l1-1 added one at a time to s.
template <class T, class F> T seq(T s, int64_t l0, int64_t l1, F term) {
  for (int64_t l = l0; l < l1; l++) s = ca(s, term(l));
  return s;
}

// New C(i, j) given its old value c.
template <class T> T model(const problem<T> &p, int64_t i, int64_t j, T c) {
  const int64_t k = p.k;
  bool column_update = p.oa == 'N' || (p.oa == 'T' && p.ob == 'C');
  if (column_update) {
    T v = zero_c(p.beta) ? T{0, 0} : one_c(p.beta) ? c : cm(p.beta, c);
    auto term = [&](int64_t l) { return cm(op_a(p, i, l), cm(p.alpha, op_b(p, l, j))); };
    if (p.oa == 'T') return seq(v, 0, k, term);
    // Passes of eight over the first 4*floor(k/4) steps: double groups the last four products
    // apart; single only on the head element of a column at 8 mod 16 with a pair loop behind it.
    uintptr_t col = (uintptr_t)(p.c + j * p.ldc);
    bool grouped = !is_single<T> || (i == 0 && (col & 15) == 8 && p.m >= 3);
    int64_t kq = k / 4 * 4, l = 0;
    for (; kq - l >= 8; l += 8) {
      if (grouped) {
        T lo = seq(v, l, l + 4, term);
        T hi = ca(ca(ca(term(l + 4), term(l + 5)), term(l + 6)), term(l + 7));
        v = ca(hi, lo);
      } else {
        v = seq(v, l, l + 8, term);
      }
    }
    return seq(v, l, k, term);
  }
  auto term = [&](int64_t l) { return cm(op_a(p, i, l), op_b(p, l, j)); };
  T s{0, 0};
  bool in_group = p.ob == 'N' && i < p.m / 4 * 4;
  if (!is_single<T>) {
    if (p.oa == 'T' && !in_group) {
      T part[4] = {{0, 0}, {0, 0}, {0, 0}, {0, 0}};
      int64_t kq = k / 4 * 4;
      for (int64_t l = 0; l < kq; l++) part[l % 4] = ca(part[l % 4], term(l));
      s = seq(ca(ca(ca(part[0], part[1]), part[2]), part[3]), kq, k, term);
    } else {
      s = seq(s, 0, k, term);
    }
  } else {
    uintptr_t col = (uintptr_t)(p.a + i * p.lda);
    int64_t lead = (col & 15) == 8 ? 1 : 0;
    if (in_group || (col & 7) != 0 || k - lead < 3) {
      s = seq(s, 0, k, term);
    } else {
      // Lead-in, two interleaved sums over pairs, then the last one or two terms.
      s = seq(s, 0, lead, term);
      int64_t pairs = (k - lead - 1) / 2;
      T v0{0, 0}, v1{0, 0};
      for (int64_t q = 0; q < pairs; q++) {
        v0 = ca(v0, term(lead + 2 * q));
        v1 = ca(v1, term(lead + 2 * q + 1));
      }
      s = seq(ca(s, ca(v0, v1)), lead + 2 * pairs, k, term);
    }
  }
  return zero_c(p.beta) ? cm(p.alpha, s) : ca(cm(p.beta, c), cm(p.alpha, s));
}

// Long-double reference and its bound: a few ulps per term of the magnitudes involved.
template <class T> void check_reference(const problem<T> &p, const std::vector<T> &c0, const T *got) {
  typedef real_of<T> R;
  const long double eps = std::numeric_limits<R>::epsilon();
  auto mag = [](qt::ld v) { return fabsl(v.re) + fabsl(v.im); };
  for (int64_t j = 0; j < p.n; j++)
    for (int64_t i = 0; i < p.m; i++) {
      qt::ld s{0, 0};
      long double scale = 0;
      for (int64_t l = 0; l < p.k; l++) {
        qt::ld x = qt::to_ld(op_a(p, i, l)), y = qt::to_ld(op_b(p, l, j));
        s = s + x * y;
        scale += mag(x) * mag(y);
      }
      qt::ld al = qt::to_ld(p.alpha), be = qt::to_ld(p.beta), c = qt::to_ld(c0[i + j * p.ldc]);
      qt::ld want = al * s;
      scale *= mag(al);
      if (!zero_c(p.beta)) {
        want = want + be * c;
        scale += mag(be) * mag(c);
      }
      long double tol = 8 * (p.k + 4) * eps * scale + 1e-30L;
      T g = got[i + j * p.ldc];
      ASSERT_LE(fabsl(g.re - want.re), tol) << "re at (" << i << "," << j << ")";
      ASSERT_LE(fabsl(g.im - want.im), tol) << "im at (" << i << "," << j << ")";
    }
}

const char *letter_of(char op, int v) {
  static const char *const n[] = {"N", "n"}, *const t[] = {"T", "t"}, *const c[] = {"C", "c", "X"};
  return op == 'N' ? n[v % 2] : op == 'T' ? t[v % 2] : c[v % 3];
}

// Runs one call on every set: the block against the model, the rest of C unchanged; the def
// result against the reference when asked.
template <class T>
void run(const char *ta, const char *tb, int64_t m, int64_t n, int64_t k, T alpha, T beta, size_t offa,
         size_t offb, size_t offc, int64_t pad, uint64_t seed, bool nan_c, bool reference) {
  problem<T> p{decode(ta), decode(tb), m, n, k, alpha, beta, nullptr, 0, nullptr, 0, nullptr, 0};
  int64_t ra = p.oa == 'N' ? m : k, ca_ = p.oa == 'N' ? k : m;
  int64_t rb = p.ob == 'N' ? k : n, cb = p.ob == 'N' ? n : k;
  matrix<T> A(ra, ca_, (ra > 0 ? ra : 1) + pad, offa), B(rb, cb, (rb > 0 ? rb : 1) + pad, offb),
      C(m, n, m + pad, offc);
  A.fill(seed);
  B.fill(seed + 1);
  if (nan_c) C.buf.fill_nan();
  else C.fill(seed + 2);
  std::vector<T> c0(C.buf.data, C.buf.data + C.buf.count);
  p.a = A.p();
  p.lda = A.ld;
  p.b = B.p();
  p.ldb = B.ld;
  p.c = C.p();
  p.ldc = C.ld;
  std::vector<T> want(c0);
  for (int64_t j = 0; j < n; j++)
    for (int64_t i = 0; i < m; i++) want[i + j * C.ld] = model(p, i, j, c0[i + j * C.ld]);
  for (int s = 0; s < 8; s++) {
    std::copy(c0.begin(), c0.end(), C.buf.data);
    qor_int M = m, N = n, K = k, LDA = A.ld, LDB = B.ld, LDC = C.ld;
    pst_of<T>(s)(ta, tb, &M, &N, &K, &alpha, A.p(), &LDA, B.p(), &LDB, &beta, C.p(), &LDC, 1, 1);
    for (size_t e = 0; e < c0.size(); e++)
      ASSERT_TRUE(same_elem(C.buf[e], want[e]))
          << qt::set_names()[s] << " " << ta << tb << " m=" << m << " n=" << n << " k=" << k << " offsets " << offa
          << "/" << offb << "/" << offc << " pad " << pad << " element " << e << ": got " << show(C.buf[e])
          << " want " << show(want[e]) << " alpha " << show(alpha) << " beta " << show(beta);
    if (s == 0 && reference) check_reference(p, c0, C.p());
  }
}

template <class T> T rand_scalar(uint64_t seed) {
  qt::rng r(seed);
  return qt::random_elem<T>(r);
}

// Shapes crossing the passes (k = 4q + 0..3 around 8 and 16, the passes of eight) and the row
// groups of four, all nine cases with several spellings of the letters, offsets and leading
// dimensions odd and even.
template <class T> void shape_table() {
  const int64_t ms[] = {1, 2, 3, 4, 5, 7, 9};
  const int64_t ks[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 12, 13, 16, 17, 19, 24, 27};
  std::vector<std::array<size_t, 3>> offsets = {{0, 0, 0}, {8, 8, 8}, {0, 8, 8}, {8, 0, 0}};
  if (is_single<T>) {
    offsets.push_back({4, 12, 4});
    offsets.push_back({12, 4, 12});
  }
  const char ops[] = {'N', 'T', 'C'};
  int v = 0;
  for (char oa : ops)
    for (char ob : ops)
      for (int64_t m : ms)
        for (int64_t k : ks)
          for (const auto &off : offsets) {
            v++;
            T alpha = rand_scalar<T>(v), beta = rand_scalar<T>(v + 7777);
            int kind = v % 4;
            if (kind == 1) beta = T{0, 0};
            if (kind == 2) beta = T{1, 0};
            run<T>(letter_of(oa, v), letter_of(ob, v / 3), m, 1 + v % 3, k, alpha, beta, off[0], off[1], off[2],
                   1 + v % 2, (uint64_t)v, kind == 1, true);
            if (::testing::Test::HasFatalFailure()) return;
          }
}

TEST(GemmPst, ComplexDoubleShapesAgainstModelAndReference) { shape_table<c16>(); }
TEST(GemmPst, ComplexSingleShapesAgainstModelAndReference) { shape_table<c8>(); }

// Every pair of special alpha and beta in all nine cases; C full of NaN where beta is zero.
template <class T> void special_table() {
  std::vector<T> sc = special_scalars<T>();
  const char *const la[] = {"N", "T", "C"};
  int v = 0;
  for (const T &alpha : sc)
    for (const T &beta : sc)
      for (const char *ta : la)
        for (const char *tb : la) {
          v++;
          bool finite = !isnan(alpha.re) && !isnan(alpha.im) && !isnan(beta.re) && !isnan(beta.im) &&
                        !isinf(alpha.re) && !isinf(beta.re);
          int64_t k = v % 2 ? 9 : 0;
          run<T>(ta, tb, 5, 2, k, alpha, beta, v % 2 ? 8 : 0, 0, v % 3 ? 8 : 0, 1, (uint64_t)v, zero_c(beta),
                 finite);
          if (::testing::Test::HasFatalFailure()) return;
        }
}

TEST(GemmPst, ComplexDoubleSpecialScalars) { special_table<c16>(); }
TEST(GemmPst, ComplexSingleSpecialScalars) { special_table<c8>(); }

// The edge cases that single values decide.
template <class T> void edge_cases() {
  typedef real_of<T> R;
  const R inf = (R)INFINITY;
  for (int s = 0; s < 8; s++) {
    pst_fn<T> *f = pst_of<T>(s);
    T one{1, 0}, zero{0, 0}, alpha{0.5, 0.25};
    // n <= 0: nothing is read (null arrays); m <= 0: C untouched.
    {
      qor_int m = 3, n = 0, k = 2, ld = 3, nn = -1;
      f("N", "N", &m, &n, &k, &alpha, nullptr, &ld, nullptr, &ld, &one, nullptr, &ld, 1, 1);
      f("T", "C", &m, &nn, &k, &alpha, nullptr, &ld, nullptr, &ld, &zero, nullptr, &ld, 1, 1);
      T c[4] = {{1, 2}, {3, 4}, {5, 6}, {7, 8}};
      qor_int m0 = 0, mneg = -2, n2 = 2, ldc = 2;
      f("N", "N", &m0, &n2, &k, &alpha, nullptr, &ld, nullptr, &ld, &zero, c, &ldc, 1, 1);
      f("C", "T", &mneg, &n2, &k, &alpha, nullptr, &ld, nullptr, &ld, &zero, c, &ldc, 1, 1);
      EXPECT_TRUE(c[0].re == 1 && c[3].im == 8);
    }
    // Dot-product form with beta (1, 0): C is multiplied, so an infinite part of the old C turns
    // the other part of the result into NaN. Column-update form: the column is left alone.
    {
      qor_int m = 1, n = 1, k = 1, ld = 1;
      T a{1, 0}, b{1, 0}, c{inf, 1};
      f("T", "N", &m, &n, &k, &alpha, &a, &ld, &b, &ld, &one, &c, &ld, 1, 1);
      EXPECT_TRUE(isinf(c.re) && isnan(c.im)) << show(c);
      c = T{1, inf};
      f("N", "N", &m, &n, &k, &alpha, &a, &ld, &b, &ld, &one, &c, &ld, 1, 1);
      EXPECT_TRUE(c.re == 1.5 && isinf(c.im)) << show(c);
    }
    // k = 0 in a dot-product case: alpha*(0, 0), NaN when a part of alpha is infinite.
    {
      qor_int m = 2, n = 1, k = 0, ld = 2;
      T c[2] = {{1, 1}, {2, 2}}, ainf{inf, 0};
      f("C", "C", &m, &n, &k, &ainf, nullptr, &ld, nullptr, &ld, &zero, c, &ld, 1, 1);
      EXPECT_TRUE(isnan(c[0].re) && isnan(c[1].im)) << show(c[0]);
      T c2[2] = {{1, 1}, {2, 2}};
      f("N", "T", &m, &n, &k, &ainf, nullptr, &ld, nullptr, &ld, &one, c2, &ld, 1, 1);
      EXPECT_TRUE(c2[0].re == 1 && c2[1].im == 2);
    }
    // alpha = 0 is no shortcut, and a zero of B is not skipped: an infinite A gives NaN.
    {
      qor_int m = 2, n = 1, k = 1, ld = 2, ldb = 1;
      T a[2] = {{inf, 0}, {1, 0}}, b{1, 1}, c[2] = {{1, 1}, {1, 1}};
      f("N", "N", &m, &n, &k, &zero, a, &ld, &b, &ldb, &one, c, &ld, 1, 1);
      EXPECT_TRUE(isnan(c[0].re) && c[1].re == 1 && c[1].im == 1) << show(c[0]);
      T bz{0, 0}, c2[2] = {{1, 1}, {1, 1}};
      f("N", "N", &m, &n, &k, &alpha, a, &ld, &bz, &ldb, &one, c2, &ld, 1, 1);
      EXPECT_TRUE(isnan(c2[0].re)) << show(c2[0]);
    }
  }
}

TEST(GemmPst, EdgeCasesComplexDouble) { edge_cases<c16>(); }
TEST(GemmPst, EdgeCasesComplexSingle) { edge_cases<c8>(); }

// Complex double: the same data at other offsets from a 16-byte boundary give the same bits
// (chosen so that the single-precision grouping would differ).
TEST(GemmPst, ComplexDoubleDoesNotDependOnPlacement) {
  const char *const la[] = {"N", "T", "C"};
  for (const char *ta : la)
    for (const char *tb : la) {
      const int64_t m = 7, n = 3, k = 21;
      std::vector<c16> results[2];
      for (int o = 0; o < 2; o++) {
        size_t off = o ? 8 : 0;
        int64_t ra = *ta == 'N' ? m : k, ca_ = *ta == 'N' ? k : m, rb = *tb == 'N' ? k : n, cb = *tb == 'N' ? n : k;
        matrix<c16> A(ra, ca_, ra + 1, off), B(rb, cb, rb + 1, off), C(m, n, m + 1, off);
        // Magnitudes spread over many binades, so that the grouping shows in the bits.
        qt::rng r(5);
        for (size_t e = 0; e < A.buf.count; e++) A.buf[e] = c16{ldexp(r.uniform(), (int)(e % 40)), r.uniform()};
        B.fill(6);
        C.fill(7);
        c16 alpha{0.75, -0.5}, beta{1.5, 0.25};
        qor_int M = m, N = n, K = k, LDA = A.ld, LDB = B.ld, LDC = C.ld;
        qor_blas_def_zgemm_pst(ta, tb, &M, &N, &K, &alpha, A.p(), &LDA, B.p(), &LDB, &beta, C.p(), &LDC, 1, 1);
        results[o].assign(C.buf.data, C.buf.data + C.buf.count);
      }
      for (size_t e = 0; e < results[0].size(); e++)
        ASSERT_TRUE(qt::same_bits(results[0][e], results[1][e])) << ta << tb << " element " << e;
    }
}

}  // namespace
