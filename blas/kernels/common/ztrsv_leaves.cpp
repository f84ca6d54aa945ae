// Complex double triangular-solve leaves. Entries are solved in groups of four against the
// group's 4x4 triangle, the n mod 4 entries of the shortest columns one at a time. The
// no-transpose leaves work column by column (a solved group updates every open row with its
// four products, lowest column first; the groups come first, the short columns last); the
// transposed leaves row by row (every solved entry updates the four running values of a group;
// the short columns come first). Nothing is skipped or tested, so NaNs and infinities travel by
// ordinary arithmetic.
//
// The order of the subtractions is part of the result. Inside a column-form group the products
// with the entries solved before are subtracted in solve order, or with the first-solved entry's
// product last: unn (strided), lnn (both paths) and lnu (contiguous) take the latter. The
// long sums run over increasing indices, except in the lower transposed leaves' strided path,
// which starts from entry n. Every row-form group subtracts its in-group products in solve
// order.
#include "blas/kernels/common/complex_ops.h"
#include "blas/kernels/common/ztrsv_leaves.h"

QOR_CLASS_BEGIN
namespace {

typedef qor_complex16 c16;

// s := s - op(a)*v: each part of the product is one rounded sum of two rounded products, and
// is subtracted from s as a whole.
template <bool Conj> inline void sub_prod(c16 &s, c16 a, c16 v) {
  double pr, pi;
  if (Conj) {
    pr = rounded(a.re * v.re) + rounded(a.im * v.im);
    pi = rounded(a.re * v.im) - rounded(a.im * v.re);
  } else {
    pr = rounded(a.re * v.re) - rounded(a.im * v.im);
    pi = rounded(a.re * v.im) + rounded(a.im * v.re);
  }
  s.re -= pr;
  s.im -= pi;
}

// t / op(a) in the x87 extended format (quot_ext), each part rounded to double once.
template <bool Conj> inline c16 ext_div(c16 t, c16 a) { return quot_ext(t, Conj ? c16{a.re, -a.im} : a); }

// Element k (0-based) of x, k*incx from element 1; the contiguous path has incx = 1 built in.
template <bool Contig> struct xvec {
  c16 *p;
  qor_int inc;
  c16 &operator[](qor_int k) const { return Contig ? p[k] : p[k * inc]; }
};

// Upper, no transpose: groups from the bottom up, then the short columns r-1 .. 0.
template <bool Unit, bool FirstLast, bool Contig>
void col_upper(qor_int n, const c16 *a, qor_int lda, xvec<Contig> x) {
  qor_int r = n % 4;
  for (qor_int c0 = n - 4; c0 >= r; c0 -= 4) {
    const c16 *a0 = a + c0 * lda, *a1 = a0 + lda, *a2 = a1 + lda, *a3 = a2 + lda;
    c16 x0 = x[c0], x1 = x[c0 + 1], x2 = x[c0 + 2], x3 = x[c0 + 3];
    if (!Unit) x3 = ext_div<false>(x3, a3[c0 + 3]);
    sub_prod<false>(x2, a3[c0 + 2], x3);
    if (!Unit) x2 = ext_div<false>(x2, a2[c0 + 2]);
    if (FirstLast) {
      sub_prod<false>(x1, a2[c0 + 1], x2);
      sub_prod<false>(x1, a3[c0 + 1], x3);
    } else {
      sub_prod<false>(x1, a3[c0 + 1], x3);
      sub_prod<false>(x1, a2[c0 + 1], x2);
    }
    if (!Unit) x1 = ext_div<false>(x1, a1[c0 + 1]);
    if (FirstLast) {
      sub_prod<false>(x0, a2[c0], x2);
      sub_prod<false>(x0, a1[c0], x1);
      sub_prod<false>(x0, a3[c0], x3);
    } else {
      sub_prod<false>(x0, a3[c0], x3);
      sub_prod<false>(x0, a2[c0], x2);
      sub_prod<false>(x0, a1[c0], x1);
    }
    if (!Unit) x0 = ext_div<false>(x0, a0[c0]);
    x[c0] = x0;
    x[c0 + 1] = x1;
    x[c0 + 2] = x2;
    x[c0 + 3] = x3;
    for (qor_int i = 0; i < c0; i++) {
      c16 t = x[i];
      sub_prod<false>(t, a0[i], x0);
      sub_prod<false>(t, a1[i], x1);
      sub_prod<false>(t, a2[i], x2);
      sub_prod<false>(t, a3[i], x3);
      x[i] = t;
    }
  }
  for (qor_int c = r - 1; c >= 0; c--) {
    const c16 *ac = a + c * lda;
    c16 xc = x[c];
    if (!Unit) {
      xc = ext_div<false>(xc, ac[c]);
      x[c] = xc;
    }
    for (qor_int i = 0; i < c; i++) {
      c16 t = x[i];
      sub_prod<false>(t, ac[i], xc);
      x[i] = t;
    }
  }
}

// Lower, no transpose: groups from the top down, then the short columns at the bottom.
template <bool Unit, bool FirstLast, bool Contig>
void col_lower(qor_int n, const c16 *a, qor_int lda, xvec<Contig> x) {
  qor_int full = n - n % 4;
  for (qor_int c0 = 0; c0 < full; c0 += 4) {
    const c16 *a0 = a + c0 * lda, *a1 = a0 + lda, *a2 = a1 + lda, *a3 = a2 + lda;
    c16 x0 = x[c0], x1 = x[c0 + 1], x2 = x[c0 + 2], x3 = x[c0 + 3];
    if (!Unit) x0 = ext_div<false>(x0, a0[c0]);
    sub_prod<false>(x1, a0[c0 + 1], x0);
    if (!Unit) x1 = ext_div<false>(x1, a1[c0 + 1]);
    if (FirstLast) {
      sub_prod<false>(x2, a1[c0 + 2], x1);
      sub_prod<false>(x2, a0[c0 + 2], x0);
    } else {
      sub_prod<false>(x2, a0[c0 + 2], x0);
      sub_prod<false>(x2, a1[c0 + 2], x1);
    }
    if (!Unit) x2 = ext_div<false>(x2, a2[c0 + 2]);
    if (FirstLast) {
      sub_prod<false>(x3, a1[c0 + 3], x1);
      sub_prod<false>(x3, a2[c0 + 3], x2);
      sub_prod<false>(x3, a0[c0 + 3], x0);
    } else {
      sub_prod<false>(x3, a0[c0 + 3], x0);
      sub_prod<false>(x3, a1[c0 + 3], x1);
      sub_prod<false>(x3, a2[c0 + 3], x2);
    }
    if (!Unit) x3 = ext_div<false>(x3, a3[c0 + 3]);
    x[c0] = x0;
    x[c0 + 1] = x1;
    x[c0 + 2] = x2;
    x[c0 + 3] = x3;
    for (qor_int i = c0 + 4; i < n; i++) {
      c16 t = x[i];
      sub_prod<false>(t, a0[i], x0);
      sub_prod<false>(t, a1[i], x1);
      sub_prod<false>(t, a2[i], x2);
      sub_prod<false>(t, a3[i], x3);
      x[i] = t;
    }
  }
  for (qor_int c = full; c < n; c++) {
    const c16 *ac = a + c * lda;
    c16 xc = x[c];
    if (!Unit) {
      xc = ext_div<false>(xc, ac[c]);
      x[c] = xc;
    }
    for (qor_int i = c + 1; i < n; i++) {
      c16 t = x[i];
      sub_prod<false>(t, ac[i], xc);
      x[i] = t;
    }
  }
}

// Upper, (conjugate) transpose, forward: the short columns 0 .. r-1, then the groups.
template <bool Conj, bool Unit, bool Contig>
void row_upper(qor_int n, const c16 *a, qor_int lda, xvec<Contig> x) {
  qor_int r = n % 4;
  for (qor_int c = 0; c < r; c++) {
    const c16 *ac = a + c * lda;
    c16 s = x[c];
    for (qor_int i = 0; i < c; i++) sub_prod<Conj>(s, ac[i], x[i]);
    if (!Unit) s = ext_div<Conj>(s, ac[c]);
    x[c] = s;
  }
  for (qor_int c0 = r; c0 < n; c0 += 4) {
    const c16 *a0 = a + c0 * lda, *a1 = a0 + lda, *a2 = a1 + lda, *a3 = a2 + lda;
    c16 s0 = x[c0], s1 = x[c0 + 1], s2 = x[c0 + 2], s3 = x[c0 + 3];
    for (qor_int i = 0; i < c0; i++) {
      c16 xi = x[i];
      sub_prod<Conj>(s0, a0[i], xi);
      sub_prod<Conj>(s1, a1[i], xi);
      sub_prod<Conj>(s2, a2[i], xi);
      sub_prod<Conj>(s3, a3[i], xi);
    }
    if (!Unit) s0 = ext_div<Conj>(s0, a0[c0]);
    sub_prod<Conj>(s1, a1[c0], s0);
    if (!Unit) s1 = ext_div<Conj>(s1, a1[c0 + 1]);
    sub_prod<Conj>(s2, a2[c0], s0);
    sub_prod<Conj>(s2, a2[c0 + 1], s1);
    if (!Unit) s2 = ext_div<Conj>(s2, a2[c0 + 2]);
    sub_prod<Conj>(s3, a3[c0], s0);
    sub_prod<Conj>(s3, a3[c0 + 1], s1);
    sub_prod<Conj>(s3, a3[c0 + 2], s2);
    if (!Unit) s3 = ext_div<Conj>(s3, a3[c0 + 3]);
    x[c0] = s0;
    x[c0 + 1] = s1;
    x[c0 + 2] = s2;
    x[c0 + 3] = s3;
  }
}

// Lower, (conjugate) transpose, backward: the short columns n-1 .. n-r, then the groups.
// Desc runs the long sums from entry n-1 down instead of from the nearest solved entry up.
template <bool Conj, bool Unit, bool Desc, bool Contig>
void row_lower(qor_int n, const c16 *a, qor_int lda, xvec<Contig> x) {
  qor_int top = n - n % 4;
  for (qor_int c = n - 1; c >= top; c--) {
    const c16 *ac = a + c * lda;
    c16 s = x[c];
    if (Desc) {
      for (qor_int i = n - 1; i > c; i--) sub_prod<Conj>(s, ac[i], x[i]);
    } else {
      for (qor_int i = c + 1; i < n; i++) sub_prod<Conj>(s, ac[i], x[i]);
    }
    if (!Unit) s = ext_div<Conj>(s, ac[c]);
    x[c] = s;
  }
  for (qor_int c0 = top - 4; c0 >= 0; c0 -= 4) {
    const c16 *a0 = a + c0 * lda, *a1 = a0 + lda, *a2 = a1 + lda, *a3 = a2 + lda;
    c16 s0 = x[c0], s1 = x[c0 + 1], s2 = x[c0 + 2], s3 = x[c0 + 3];
    for (qor_int k = 0; k < n - c0 - 4; k++) {
      qor_int i = Desc ? n - 1 - k : c0 + 4 + k;
      c16 xi = x[i];
      sub_prod<Conj>(s3, a3[i], xi);
      sub_prod<Conj>(s2, a2[i], xi);
      sub_prod<Conj>(s1, a1[i], xi);
      sub_prod<Conj>(s0, a0[i], xi);
    }
    if (!Unit) s3 = ext_div<Conj>(s3, a3[c0 + 3]);
    sub_prod<Conj>(s2, a2[c0 + 3], s3);
    if (!Unit) s2 = ext_div<Conj>(s2, a2[c0 + 2]);
    sub_prod<Conj>(s1, a1[c0 + 3], s3);
    sub_prod<Conj>(s1, a1[c0 + 2], s2);
    if (!Unit) s1 = ext_div<Conj>(s1, a1[c0 + 1]);
    sub_prod<Conj>(s0, a0[c0 + 3], s3);
    sub_prod<Conj>(s0, a0[c0 + 2], s2);
    sub_prod<Conj>(s0, a0[c0 + 1], s1);
    if (!Unit) s0 = ext_div<Conj>(s0, a0[c0]);
    x[c0] = s0;
    x[c0 + 1] = s1;
    x[c0 + 2] = s2;
    x[c0 + 3] = s3;
  }
}

// One path of one leaf; Op is 'N', 'T' or 'C'.
template <bool Upper, char Op, bool Unit, bool Contig>
void solve(qor_int n, const c16 *a, qor_int lda, xvec<Contig> x) {
  constexpr bool conj = Op == 'C';
  if constexpr (Op == 'N' && Upper) col_upper<Unit, !Unit && !Contig>(n, a, lda, x);
  else if constexpr (Op == 'N') col_lower<Unit, !Unit || Contig>(n, a, lda, x);
  else if constexpr (Upper) row_upper<conj, Unit>(n, a, lda, x);
  else row_lower<conj, Unit, !Contig>(n, a, lda, x);
}

template <bool Upper, char Op, bool Unit>
void leaf(const qor_int *pn, const c16 *a, const qor_int *plda, c16 *x, const qor_int *pincx) {
  qor_int n = *pn, lda = *plda, incx = *pincx;
  if (n <= 0) return;
  // The upper transposed leaves are handed the lowest-addressed element.
  if (Upper && Op != 'N' && incx < 0) x -= (n - 1) * incx;
  if (incx == 1) solve<Upper, Op, Unit>(n, a, lda, xvec<true>{x, 1});
  else solve<Upper, Op, Unit>(n, a, lda, xvec<false>{x, incx});
}

}  // namespace
QOR_CLASS_END

using namespace qor::QOR_CLASS;

QOR_ZTRSV_LEAF(ztrsv_unu) { leaf<true, 'N', true>(n, a, lda, x, incx); }
QOR_ZTRSV_LEAF(ztrsv_unn) { leaf<true, 'N', false>(n, a, lda, x, incx); }
QOR_ZTRSV_LEAF(ztrsv_utu) { leaf<true, 'T', true>(n, a, lda, x, incx); }
QOR_ZTRSV_LEAF(ztrsv_utn) { leaf<true, 'T', false>(n, a, lda, x, incx); }
QOR_ZTRSV_LEAF(ztrsv_ucu) { leaf<true, 'C', true>(n, a, lda, x, incx); }
QOR_ZTRSV_LEAF(ztrsv_ucn) { leaf<true, 'C', false>(n, a, lda, x, incx); }
QOR_ZTRSV_LEAF(ztrsv_lnu) { leaf<false, 'N', true>(n, a, lda, x, incx); }
QOR_ZTRSV_LEAF(ztrsv_lnn) { leaf<false, 'N', false>(n, a, lda, x, incx); }
QOR_ZTRSV_LEAF(ztrsv_ltu) { leaf<false, 'T', true>(n, a, lda, x, incx); }
QOR_ZTRSV_LEAF(ztrsv_ltn) { leaf<false, 'T', false>(n, a, lda, x, incx); }
QOR_ZTRSV_LEAF(ztrsv_lcu) { leaf<false, 'C', true>(n, a, lda, x, incx); }
QOR_ZTRSV_LEAF(ztrsv_lcn) { leaf<false, 'C', false>(n, a, lda, x, incx); }
