// Complex single band matrix-vector product y := alpha*op(A)*x + beta*y, A m x n with kl sub-
// and ku super-diagonals in the standard's band storage. No element of x is skipped for zero.
//
// Without transposition every y_i receives t_j*A(i, j) (t_j = alpha*x_j) column by column in
// increasing order, one rounded addition each, so the result is the same on both paths however
// the columns are paired. Transposed, each column j forms a sum t_j of its terms A(i, j)*x_i (or
// conj(A(i, j))*x_i) and y_j += alpha*t_j, for an empty column too. The columns fall into three
// ranges by the shape of the band: leading columns 1..c1 (band from row 1), full-band columns
// c1+1..c2 and trailing columns c2+1..n, with c1 = min(n, ku) and c2 = max(c1, min(m, n) - kl).
// How a sum is formed depends on the path and the range:
// - other strides: leading and trailing columns by the two-lane blocked sum (split by the
//   alignment of the column's first matrix element), full-band columns by the pair-of-terms sum;
// - unit strides: in every range, columns in pairs by the column-pair sum (split by the
//   alignment of the second column's element in the first shared row), and a last odd column by
//   the two-lane blocked sum (split by the alignment of x at the column's first row).
// The two-lane sums follow how the SSE2 loops lay two complex numbers in a register, so their
// last bits can depend on where A or x lies.
#include "blas/kernels/common/complex_ops.h"
#include "blas/kernels/common/level1_lanes.h"

QOR_CLASS_BEGIN
namespace {

typedef qor_complex8 c8;

inline c8 cmul(c8 u, c8 v) { return c8{rounded(u.re * v.re) - rounded(u.im * v.im), rounded(u.re * v.im) + rounded(u.im * v.re)}; }
inline c8 cjmul(c8 u, c8 v) { return c8{rounded(u.re * v.re) + rounded(u.im * v.im), rounded(u.re * v.im) - rounded(u.im * v.re)}; }
inline c8 cadd(c8 a, c8 b) { return c8{a.re + b.re, a.im + b.im}; }
inline bool czero(c8 v) { return v.re == 0 && v.im == 0; }
const c8 c8_zero = {0, 0};

struct gb {
  qor_int m, n, kl, ku;
  const c8 *a;
  qor_int lda;
  qor_int r0(qor_int j) const { return j - ku > 1 ? j - ku : 1; }
  qor_int r1(qor_int j) const { return j + kl < m ? j + kl : m; }
  const c8 *at(qor_int i, qor_int j) const { return a + (ku + i - j) + (j - 1) * lda; }
};

// Two-lane blocked sum of the terms p(1..c), split by the tested address.
template <class P> c8 two_lane_sum(qor_int c, const void *tested, P p) {
  uintptr_t ad = (uintptr_t)tested;
  qor_int h = ad % 16 == 0 ? 0 : 1;
  c8 t = c8_zero;
  if (c < 8 || ad % 8 != 0 || c < h + 8) {
    for (qor_int q = 1; q <= c; q++) t = cadd(t, p(q));
    return t;
  }
  c8 e = h == 1 ? cadd(c8_zero, p(1)) : c8_zero, o = c8_zero;
  qor_int blocks = (c - h) / 8, q = h + 1;
  for (qor_int b = 0; b < blocks; b++, q += 8)
    for (int r = 0; r < 8; r += 2) {
      e = cadd(e, p(q + r));
      o = cadd(o, p(q + r + 1));
    }
  t = cadd(e, o);
  qor_int rest = c - h - 8 * blocks;
  if (rest >= 2) {
    e = t;
    o = c8_zero;
    for (qor_int k = 0; k < rest / 2; k++, q += 2) {
      e = cadd(e, p(q));
      o = cadd(o, p(q + 1));
    }
    t = cadd(e, o);
  }
  if (rest % 2 == 1) t = cadd(t, p(c));
  return t;
}

// Pair-of-terms sum of the terms p(1..len) of a full-band column.
template <class P> c8 pair_terms_sum(qor_int len, P p) {
  qor_int pairs = len / 2, k = 1;
  auto s = [&](qor_int kk) { return cadd(p(2 * kk - 1), p(2 * kk)); };
  c8 t = c8_zero;
  if (pairs >= 4) {
    c8 e = c8_zero, o = c8_zero;
    for (; k + 3 <= pairs; k += 4) {
      e = cadd(cadd(e, s(k)), s(k + 2));
      o = cadd(cadd(o, s(k + 1)), s(k + 3));
    }
    t = cadd(e, o);
  }
  for (; k <= pairs; k++) t = cadd(t, s(k));
  if (len % 2 == 1) t = cadd(t, p(len));
  return t;
}

template <bool Conj, class X, class Y>
void gbmv_trans(const gb &A, c8 alpha, X x, Y y, bool unit) {
  auto term = [&](qor_int i, qor_int j) { return Conj ? cjmul(*A.at(i, j), x(i)) : cmul(*A.at(i, j), x(i)); };
  auto finish = [&](qor_int j, c8 t) { y(j) = cadd(y(j), cmul(alpha, t)); };
  qor_int c1 = A.n < A.ku ? A.n : A.ku, mn = A.m < A.n ? A.m : A.n;
  qor_int c2 = mn - A.kl > c1 ? mn - A.kl : c1;
  // Two-lane blocked sum of column j with the given tested address.
  auto blocked = [&](qor_int j, const void *tested) {
    qor_int lo = A.r0(j), c = A.r1(j) - lo + 1;
    if (c < 0) c = 0;
    return two_lane_sum(c, tested, [&](qor_int q) { return term(lo + q - 1, j); });
  };
  if (!unit) {
    for (qor_int j = 1; j <= A.n; j++) {
      if (j > c1 && j <= c2) {
        qor_int lo = A.r0(j);
        finish(j, pair_terms_sum(A.kl + A.ku + 1, [&](qor_int q) { return term(lo + q - 1, j); }));
      } else {
        finish(j, blocked(j, A.at(A.r0(j), j)));
      }
    }
    return;
  }
  // Column-pair sums over (j, j+1) of one range; leading says whether both start at row 1.
  auto column_pair = [&](qor_int j, bool leading) {
    qor_int first = leading ? 1 : A.r0(j) + 1, last = A.r1(j), c = last - first + 1;
    if (c < 0) c = 0;
    bool j_empty = A.r0(j) > A.r1(j);
    c8 ta = !leading && !j_empty ? term(A.r0(j), j) : c8_zero, tb = c8_zero;
    qor_int q = first;
    uintptr_t ad = c > 0 ? (uintptr_t)A.at(first, j + 1) : 0;
    qor_int h = ad % 16 == 0 ? 0 : 1;
    if (c < 4 || ad % 8 != 0 || c < h + 4) {
      for (; q <= last; q++) {
        ta = cadd(ta, term(q, j));
        tb = cadd(tb, term(q, j + 1));
      }
    } else {
      if (h == 1) {
        ta = cadd(ta, term(q, j));
        tb = cadd(tb, term(q, j + 1));
        q++;
      }
      c8 ea = ta, oa = c8_zero, eb = tb, ob = c8_zero;
      for (qor_int b = 0; b < (c - h) / 4; b++, q += 4) {
        ea = cadd(cadd(ea, term(q, j)), term(q + 2, j));
        oa = cadd(cadd(oa, term(q + 1, j)), term(q + 3, j));
        eb = cadd(cadd(eb, term(q, j + 1)), term(q + 2, j + 1));
        ob = cadd(cadd(ob, term(q + 1, j + 1)), term(q + 3, j + 1));
      }
      ta = cadd(ea, oa);
      tb = cadd(eb, ob);
      for (; q <= last; q++) {
        ta = cadd(ta, term(q, j));
        tb = cadd(tb, term(q, j + 1));
      }
    }
    if (A.r1(j + 1) != A.r1(j)) tb = cadd(tb, term(A.r1(j + 1), j + 1));
    finish(j, ta);
    finish(j + 1, tb);
  };
  auto range = [&](qor_int from, qor_int to, bool leading) {
    qor_int j = from;
    for (; j + 1 <= to; j += 2) column_pair(j, leading);
    if (j == to) finish(j, blocked(j, &x(A.r0(j))));
  };
  range(1, c1, true);
  range(c1 + 1, c2, false);
  range(c2 + 1, A.n, false);
}

inline bool letter_is(const char *p, char upper) { return *p == upper || *p == upper + ('a' - 'A'); }

template <class T> struct svec {
  T *p1;
  qor_int inc;
  T &operator()(qor_int i) const { return p1[(i - 1) * inc]; }
};

}  // namespace
QOR_CLASS_END

using namespace qor::QOR_CLASS;

// trans N or n: no transpose; T or t: transpose; any other letter: conjugate transpose.
QOR_KERNEL_API void QOR_BLAS_NAME(cgbmv)(const char *trans, const qor_int *m, const qor_int *n, const qor_int *kl,
                                       const qor_int *ku, const qor_complex8 *alpha, const qor_complex8 *a,
                                       const qor_int *lda, const qor_complex8 *x, const qor_int *incx,
                                       const qor_complex8 *beta, qor_complex8 *y, const qor_int *incy,
                                       int trans_len) {
  gb A = {*m, *n, *kl, *ku, a, *lda};
  if (A.m == 0 || A.n == 0) return;
  c8 al = *alpha, be = *beta;
  bool alpha_zero = czero(al), beta_one = be.re == 1 && be.im == 0;
  if (alpha_zero && beta_one) return;
  bool no_trans = letter_is(trans, 'N');
  qor_int lenx = no_trans ? A.n : A.m, leny = no_trans ? A.m : A.n, ix = *incx, iy = *incy;
  svec<const c8> xv = {level1::first_elem(x, lenx, ix), ix};
  svec<c8> yv = {level1::first_elem(y, leny, iy), iy};
  if (!beta_one) {
    if (czero(be))
      for (qor_int k = 1; k <= leny; k++) yv(k) = c8_zero;
    else
      for (qor_int k = 1; k <= leny; k++) yv(k) = cmul(be, yv(k));
  }
  if (alpha_zero) return;
  bool unit = ix == 1 && iy == 1;
  if (no_trans) {
    for (qor_int j = 1; j <= A.n; j++) {
      c8 t = cmul(al, xv(j));
      for (qor_int i = A.r0(j); i <= A.r1(j); i++) yv(i) = cadd(yv(i), cmul(t, *A.at(i, j)));
    }
  } else if (letter_is(trans, 'T')) {
    gbmv_trans<false>(A, al, xv, yv, unit);
  } else {
    gbmv_trans<true>(A, al, xv, yv, unit);
  }
}
