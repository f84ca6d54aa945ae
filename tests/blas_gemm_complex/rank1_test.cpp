// Complex single GEMM with k = 1 (xcgemmger) of every kernel set against a scalar model of
// C := beta*C + (alpha*y(j))*x(i), bit for bit, and a long-double reference: every spelling of the
// option letters (four conjugation combinations), strided and contiguous x, the three beta forms,
// alpha zero, special scalars and NaN-prefilled C where it must not be read.
#include "gemm_complex_check.h"

namespace {
using namespace gc;

bool conjugates(const char *s) { return !(*s == 'N' || *s == 'n' || *s == 'T' || *s == 't'); }

c8 model(const char *ta, const char *tb, c8 alpha, c8 beta, c8 x, c8 y, c8 c) {
  if (zero_c(alpha)) return zero_c(beta) ? c8{0, 0} : one_c(beta) ? c : cm(beta, c);
  c8 t = cm(alpha, conjugates(tb) ? cj(y) : y);
  c8 p = cm(t, conjugates(ta) ? cj(x) : x);
  if (zero_c(beta)) return p;
  if (one_c(beta)) return ca(c, p);
  return ca(cm(beta, c), p);
}

void run(const char *ta, const char *tb, int64_t m, int64_t n, int64_t incx, int64_t incy, c8 alpha, c8 beta,
         int64_t pad, size_t off, uint64_t seed) {
  qt::buffer<c8> x(qt::vlen(m, incx), off), y(qt::vlen(n, incy), 8 - off);
  x.fill_random(seed);
  y.fill_random(seed + 1);
  int64_t ldc = (m > 0 ? m : 1) + pad;
  matrix<c8> C(m, n, ldc, off);
  bool nan_c = zero_c(beta);
  if (nan_c) C.buf.fill_nan();
  else C.fill(seed + 2);
  std::vector<c8> c0(C.buf.data, C.buf.data + C.buf.count), want(c0);
  for (int64_t j = 0; j < n; j++)
    for (int64_t i = 0; i < m; i++)
      want[i + j * ldc] = model(ta, tb, alpha, beta, x[(size_t)(i * incx)], y[(size_t)(j * incy)], c0[i + j * ldc]);
  bool finite = std::isfinite(alpha.re) && std::isfinite(alpha.im) && std::isfinite(beta.re) && std::isfinite(beta.im);
  for (int s = 0; s < 8; s++) {
    std::copy(c0.begin(), c0.end(), C.buf.data);
    qor_int M = m, N = n, IX = incx, IY = incy, LDC = ldc;
    // Empty shapes get null vectors: nothing may be read.
    bool empty = m <= 0 || n <= 0;
    qor_blas_kernel_sets[s].xcgemmger(ta, tb, &M, &N, &alpha, empty ? nullptr : x.data, &IX,
                                      empty ? nullptr : y.data, &IY, &beta, C.p(), &LDC, 1, 1);
    for (size_t e = 0; e < c0.size(); e++)
      ASSERT_TRUE(same_elem(C.buf[e], want[e]))
          << qt::set_names()[s] << " " << ta << tb << " m=" << m << " n=" << n << " incx=" << incx << " element " << e
          << ": got " << show(C.buf[e]) << " want " << show(want[e]) << " alpha " << show(alpha) << " beta "
          << show(beta);
    if (s != 0 || !finite) continue;
    for (int64_t j = 0; j < n; j++)
      for (int64_t i = 0; i < m; i++) {
        qt::ld xv = qt::to_ld(x[(size_t)(i * incx)]), yv = qt::to_ld(y[(size_t)(j * incy)]);
        if (conjugates(ta)) xv = qt::conj(xv);
        if (conjugates(tb)) yv = qt::conj(yv);
        qt::ld al = qt::to_ld(alpha), be = qt::to_ld(beta), c = qt::to_ld(c0[i + j * ldc]);
        qt::ld want_ld = al * xv * yv;
        long double scale = (fabsl(al.re) + fabsl(al.im)) * (fabsl(xv.re) + fabsl(xv.im)) * (fabsl(yv.re) + fabsl(yv.im));
        if (!zero_c(beta)) {
          want_ld = want_ld + be * c;
          scale += (fabsl(be.re) + fabsl(be.im)) * (fabsl(c.re) + fabsl(c.im));
        }
        long double tol = 8 * (long double)std::numeric_limits<float>::epsilon() * scale + 1e-40L;
        c8 g = C.buf[(size_t)(i + j * ldc)];
        ASSERT_LE(fabsl(g.re - want_ld.re), tol);
        ASSERT_LE(fabsl(g.im - want_ld.im), tol);
      }
  }
}

TEST(GemmRank1, ComplexSingleLettersShapesAndIncrements) {
  const char *const letters[] = {"N", "n", "T", "t", "C", "c", "X"};
  const int64_t ms[] = {-1, 0, 1, 2, 5, 17, 70};
  const int64_t ns[] = {0, 1, 3};
  const int64_t incs[] = {1, 2, 5};
  std::vector<c8> sc = special_scalars<c8>();
  int v = 0;
  for (const char *ta : letters)
    for (const char *tb : letters)
      for (int64_t m : ms)
        for (int64_t n : ns) {
          v++;
          // Mostly ordinary scalars; every fourth call takes the beta 0, 1 or special forms.
          qt::rng r((uint64_t)v);
          c8 alpha = qt::random_elem<c8>(r), beta = qt::random_elem<c8>(r);
          if (v % 4 == 1) beta = c8{0, 0};
          if (v % 4 == 2) beta = c8{1, 0};
          if (v % 4 == 3) beta = sc[(size_t)v % sc.size()];
          run(ta, tb, m, n, incs[v % 3], 1 + v % 2 * 2, alpha, beta, v % 2, v % 3 ? 0 : 8, (uint64_t)v);
          if (HasFatalFailure()) return;
        }
}

TEST(GemmRank1, ComplexSingleSpecialScalars) {
  std::vector<c8> sc = special_scalars<c8>();
  const char *const letters[][2] = {{"N", "T"}, {"t", "C"}, {"c", "n"}, {"X", "x"}};
  int v = 0;
  for (const c8 &alpha : sc)
    for (const c8 &beta : sc)
      for (const auto &l : letters) {
        v++;
        run(l[0], l[1], 5, 3, 1 + v % 2, 2, alpha, beta, 1, v % 2 ? 8 : 0, (uint64_t)v);
        if (HasFatalFailure()) return;
      }
}

// alpha zero and beta one: C untouched bit for bit, NaN payloads included.
TEST(GemmRank1, AlphaZeroBetaOneLeavesCAlone) {
  c8 c[6], x[3] = {{1, 1}, {2, 2}, {3, 3}}, y[2] = {{1, 0}, {0, 1}};
  for (int s = 0; s < 8; s++) {
    memset(c, 0x7f, sizeof c);
    unsigned char before[sizeof c];
    memcpy(before, c, sizeof c);
    qor_int m = 3, n = 2, inc = 1, ldc = 3;
    c8 alpha{-0.0f, -0.0f}, beta{1, 0};
    qor_blas_kernel_sets[s].xcgemmger("C", "C", &m, &n, &alpha, x, &inc, y, &inc, &beta, c, &ldc, 1, 1);
    EXPECT_EQ(memcmp(before, c, sizeof c), 0) << qt::set_names()[s];
  }
}

}  // namespace
