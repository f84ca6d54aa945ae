// Complex single Hermitian matrix-vector products y := alpha*A*x + beta*y, A in full storage
// (CHEMV) or in Hermitian band storage (CHBMV), one triangle read; the imaginary part of a
// diagonal element is never read. No element of x is skipped for being zero.
//
// CHEMV works on panels of four columns: one pass over the rows outside the panel's 4 x 4
// diagonal block updates each y_i with the four products A(i, q)*t_q (t_q = alpha*x_q) and
// advances the four dot products s_q += conj(A(i, q))*x_i; the block itself is done once per
// panel; the n mod 4 leftover columns follow one at a time. CHBMV goes column by column.
//
// Dot products run in two lanes (alternate rows into two partial sums, added when the blocks of
// four rows are exhausted) in the CHEMV panel loops and, with unit strides, in the leftover
// CHEMV columns and the CHBMV columns; elsewhere, and for runs of fewer than four rows after
// the alignment row, in plain row order. A run whose first matrix element lies 8 bytes past a
// 16-byte boundary takes its first row on its own first (into the first partial sum; in a
// CHEMV panel that row adds its four y terms from the last column back). A run whose first
// matrix element is not 8-byte aligned stays in plain row order. So the last bits of a dot
// product can depend on where A lies; the updates of y, one rounded addition per term in
// column order, cannot.
#include "blas/kernels/common/complex_ops.h"
#include "blas/kernels/common/level1_lanes.h"
#include "service/helpers.h"

QOR_CLASS_BEGIN
namespace {

typedef qor_complex8 c8;

inline c8 cmul(c8 u, c8 v) { return c8{rounded(u.re * v.re) - rounded(u.im * v.im), rounded(u.re * v.im) + rounded(u.im * v.re)}; }
// conj(a)*x, the dot-product term.
inline c8 cterm(c8 a, c8 x) { return c8{rounded(a.re * x.re) + rounded(a.im * x.im), rounded(a.re * x.im) - rounded(a.im * x.re)}; }
// Re(a)*t: both parts of t scaled by the real diagonal.
inline c8 rmul(c8 a, c8 t) { return c8{a.re * t.re, a.re * t.im}; }
inline c8 cadd(c8 a, c8 b) { return c8{a.re + b.re, a.im + b.im}; }
inline bool czero(c8 v) { return v.re == 0 && v.im == 0; }

// Element i (1-based) of a strided vector by the standard's rule.
template <class T> struct svec {
  T *p1;
  qor_int inc;
  T &operator()(qor_int i) const { return p1[(i - 1) * inc]; }
};
template <class T> svec<T> svec_of(T *p, qor_int n, qor_int inc) { return svec<T>{level1::first_elem(p, n, inc), inc}; }

// The rows lo..hi of a loop with NC dot products s[]. row(i, reversed, terms) applies the row's
// y update (reversed: the alignment row of a CHEMV panel) and returns its NC dot terms.
template <int NC, class Row> void run_rows(qor_int lo, qor_int hi, c8 *s, bool lanes, const void *first_elem_addr, Row row) {
  qor_int rows = hi - lo + 1;
  if (rows <= 0) return;
  c8 terms[NC];
  uintptr_t ad = (uintptr_t)first_elem_addr;
  qor_int h = ad % 16 == 0 ? 0 : 1;
  if (!lanes || ad % 8 != 0 || rows - h < 4) {
    for (qor_int i = lo; i <= hi; i++) {
      row(i, false, terms);
      for (int q = 0; q < NC; q++) s[q] = cadd(s[q], terms[q]);
    }
    return;
  }
  c8 lane0[NC], lane1[NC];
  for (int q = 0; q < NC; q++) lane0[q] = s[q], lane1[q] = c8{0, 0};
  qor_int i = lo;
  if (h == 1) {
    row(i++, true, terms);
    for (int q = 0; q < NC; q++) lane0[q] = cadd(lane0[q], terms[q]);
  }
  for (; i + 3 <= hi; i += 4)
    for (int r = 0; r < 4; r++) {
      row(i + r, false, terms);
      c8 *lane = r % 2 == 0 ? lane0 : lane1;
      for (int q = 0; q < NC; q++) lane[q] = cadd(lane[q], terms[q]);
    }
  for (int q = 0; q < NC; q++) s[q] = cadd(lane0[q], lane1[q]);
  for (; i <= hi; i++) {
    row(i, false, terms);
    for (int q = 0; q < NC; q++) s[q] = cadd(s[q], terms[q]);
  }
}

struct hemv_args {
  qor_int n;
  c8 alpha, beta;
  svec<const c8> x;
  svec<c8> y;
  bool unit;
};

// Steps shared by both routines: the quick returns and the beta pass. False when nothing more
// is to be done.
inline bool hemv_start(hemv_args &g) {
  if (g.n == 0) return false;
  bool alpha_zero = czero(g.alpha), beta_one = g.beta.re == 1 && g.beta.im == 0;
  if (alpha_zero && beta_one) return false;
  if (!beta_one) {
    if (czero(g.beta))
      for (qor_int i = 1; i <= g.n; i++) g.y(i) = c8{0, 0};
    else
      for (qor_int i = 1; i <= g.n; i++) g.y(i) = cmul(g.beta, g.y(i));
  }
  return !alpha_zero;
}

struct full_mat {
  const c8 *a;
  qor_int lda;
  const c8 *at(qor_int i, qor_int j) const { return a + (i - 1) + (j - 1) * lda; }
  c8 operator()(qor_int i, qor_int j) const { return *at(i, j); }
};

// One column j on its own: y_i += A(i, j)*t_j and s_j += conj(A(i, j))*x_i over rows lo..hi,
// then the diagonal. A(i, j) comes from get(i), its address from at(i).
template <class Get> void single_column(const hemv_args &g, qor_int j, qor_int lo, qor_int hi, c8 diag, Get at) {
  c8 t = cmul(g.alpha, g.x(j)), s[1] = {c8{0, 0}};
  run_rows<1>(lo, hi, s, g.unit, at(lo), [&](qor_int i, bool, c8 *terms) {
    c8 a = *at(i);
    g.y(i) = cadd(g.y(i), cmul(a, t));
    terms[0] = cterm(a, g.x(i));
  });
  g.y(j) = cadd(cadd(g.y(j), rmul(diag, t)), cmul(g.alpha, s[0]));
}

void chemv_upper(const hemv_args &g, full_mat A) {
  qor_int n = g.n, np = n - n % 4;
  for (qor_int p = 1; p + 3 <= np; p += 4) {
    c8 t[4], s[4];
    for (int q = 0; q < 4; q++) t[q] = cmul(g.alpha, g.x(p + q));
    auto c = [&](qor_int i, qor_int j) { return cterm(A(i, j), g.x(i)); };
    s[0] = c8{0, 0};
    s[1] = c(p, p + 1);
    s[2] = cadd(c(p, p + 2), c(p + 1, p + 2));
    s[3] = cadd(cadd(c(p, p + 3), c(p + 1, p + 3)), c(p + 2, p + 3));
    run_rows<4>(1, p - 1, s, true, A.at(1, p), [&](qor_int i, bool reversed, c8 *terms) {
      c8 v = g.y(i), xi = g.x(i);
      for (int k = 0; k < 4; k++) {
        int q = reversed ? 3 - k : k;
        v = cadd(v, cmul(A(i, p + q), t[q]));
      }
      g.y(i) = v;
      for (int q = 0; q < 4; q++) terms[q] = cterm(A(i, p + q), xi);
    });
    c8 yp = g.y(p);
    if (g.unit)
      yp = cadd(cadd(cadd(cadd(yp, cmul(A(p, p + 1), t[1])), cmul(A(p, p + 2), t[2])), cmul(A(p, p + 3), t[3])),
                rmul(A(p, p), t[0]));
    else
      yp = cadd(cadd(cadd(cadd(yp, rmul(A(p, p), t[0])), cmul(A(p, p + 1), t[1])), cmul(A(p, p + 2), t[2])),
                cmul(A(p, p + 3), t[3]));
    g.y(p) = cadd(yp, cmul(g.alpha, s[0]));
    g.y(p + 1) = cadd(cadd(cadd(cadd(g.y(p + 1), rmul(A(p + 1, p + 1), t[1])), cmul(A(p + 1, p + 2), t[2])),
                           cmul(A(p + 1, p + 3), t[3])),
                      cmul(g.alpha, s[1]));
    g.y(p + 2) = cadd(cadd(cadd(g.y(p + 2), rmul(A(p + 2, p + 2), t[2])), cmul(A(p + 2, p + 3), t[3])),
                      cmul(g.alpha, s[2]));
    g.y(p + 3) = cadd(cadd(g.y(p + 3), rmul(A(p + 3, p + 3), t[3])), cmul(g.alpha, s[3]));
  }
  for (qor_int j = np + 1; j <= n; j++)
    single_column(g, j, 1, j - 1, A(j, j), [&](qor_int i) { return A.at(i, j); });
}

void chemv_lower(const hemv_args &g, full_mat A) {
  qor_int n = g.n, np = n - n % 4;
  for (qor_int p = 1; p + 3 <= np; p += 4) {
    c8 t[4], s[4];
    for (int q = 0; q < 4; q++) t[q] = cmul(g.alpha, g.x(p + q));
    auto c = [&](qor_int i, qor_int j) { return cterm(A(i, j), g.x(i)); };
    s[0] = cadd(cadd(c(p + 1, p), c(p + 2, p)), c(p + 3, p));
    s[1] = cadd(c(p + 2, p + 1), c(p + 3, p + 1));
    s[2] = c(p + 3, p + 2);
    s[3] = c8{0, 0};
    run_rows<4>(p + 4, n, s, true, A.at(p + 4, p), [&](qor_int i, bool reversed, c8 *terms) {
      c8 v = g.y(i), xi = g.x(i);
      for (int k = 0; k < 4; k++) {
        int q = reversed ? 3 - k : k;
        v = cadd(v, cmul(A(i, p + q), t[q]));
      }
      g.y(i) = v;
      for (int q = 0; q < 4; q++) terms[q] = cterm(A(i, p + q), xi);
    });
    g.y(p) = cadd(cadd(g.y(p), rmul(A(p, p), t[0])), cmul(g.alpha, s[0]));
    g.y(p + 1) = cadd(cadd(cadd(g.y(p + 1), cmul(A(p + 1, p), t[0])), rmul(A(p + 1, p + 1), t[1])),
                      cmul(g.alpha, s[1]));
    g.y(p + 2) = cadd(cadd(cadd(cadd(g.y(p + 2), cmul(A(p + 2, p), t[0])), cmul(A(p + 2, p + 1), t[1])),
                           rmul(A(p + 2, p + 2), t[2])),
                      cmul(g.alpha, s[2]));
    g.y(p + 3) = cadd(cadd(cadd(cadd(cadd(g.y(p + 3), cmul(A(p + 3, p), t[0])), cmul(A(p + 3, p + 1), t[1])),
                                cmul(A(p + 3, p + 2), t[2])),
                           rmul(A(p + 3, p + 3), t[3])),
                      cmul(g.alpha, s[3]));
  }
  for (qor_int j = np + 1; j <= n; j++)
    single_column(g, j, j + 1, n, A(j, j), [&](qor_int i) { return A.at(i, j); });
}

inline bool letter_is(const char *p, char upper) { return *p == upper || *p == upper + ('a' - 'A'); }

}  // namespace
QOR_CLASS_END

using namespace qor::QOR_CLASS;

// uplo U or u selects the upper triangle, any other letter the lower.
QOR_KERNEL_API void QOR_BLAS_NAME(chemv)(const char *uplo, const qor_int *n, const qor_complex8 *alpha,
                                       const qor_complex8 *a, const qor_int *lda, const qor_complex8 *x,
                                       const qor_int *incx, const qor_complex8 *beta, qor_complex8 *y,
                                       const qor_int *incy, int uplo_len) {
  hemv_args g = {*n, *alpha, *beta, svec_of(x, *n, *incx), svec_of(y, *n, *incy), *incx == 1 && *incy == 1};
  if (!hemv_start(g)) return;
  full_mat A = {a, *lda};
  if (letter_is(uplo, 'U')) chemv_upper(g, A);
  else chemv_lower(g, A);
}

// uplo matched against "u" by the option-letter service: upper on a match, else lower.
QOR_KERNEL_API void QOR_BLAS_NAME(chbmv)(const char *uplo, const qor_int *n, const qor_int *k,
                                       const qor_complex8 *alpha, const qor_complex8 *a, const qor_int *lda,
                                       const qor_complex8 *x, const qor_int *incx, const qor_complex8 *beta,
                                       qor_complex8 *y, const qor_int *incy, int uplo_len) {
  hemv_args g = {*n, *alpha, *beta, svec_of(x, *n, *incx), svec_of(y, *n, *incy), *incx == 1 && *incy == 1};
  if (!hemv_start(g)) return;
  bool upper = qor_serv_lsame(uplo, "u", 1, 1) != 0;
  qor_int kk = *k, ld = *lda;
  // Band element (i, j): row k+1+i-j (upper) or 1+i-j (lower) of column j, 1-based.
  auto band = [&](qor_int i, qor_int j) { return a + (upper ? kk + i - j : i - j) + (j - 1) * ld; };
  for (qor_int j = 1; j <= g.n; j++) {
    qor_int lo = upper ? (j - kk > 1 ? j - kk : 1) : j + 1, hi = upper ? j - 1 : (j + kk < g.n ? j + kk : g.n);
    single_column(g, j, lo, hi, *band(j, j), [&](qor_int i) { return band(i, j); });
  }
}
