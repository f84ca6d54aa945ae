// Real triangular multiply inner kernels, x := op(A)*x in place, single and double precision.
//
// Columns are taken in groups of four with the n mod 4 remaining columns one at a time at the
// narrow end of the triangle (columns 1 .. n mod 4 of an upper triangle, the last ones of a lower
// triangle). No element is tested for zero: every product is formed and added.
//
// Without transpose a group adds its four products to every row outside the block in column
// order, then forms its own rows; the result equals applying the columns one at a time and does
// not depend on the stride or on alignment. The transposed forms are dot products started from
// the diagonal term: a group's four sums first take the products inside the block, moving away
// from the diagonal, then the rows outside it in lane-wise partial sums (register lanes of 16
// bytes) whose split depends on the 16-byte alignment of the group's first column element. With a
// general stride every column is a single dot product with partial sums of its own (eight
// scalar ones in single precision, four two-lane ones behind an aligning head in double).
#include <stdint.h>

#include "blas/kernels/common/ref_common.h"
#include "blas/kernels/common/trmv_in.h"

QOR_CLASS_BEGIN
namespace {

// Element k (0-based) of x; Contig builds in the unit stride.
template <class T, bool Contig> struct xvec {
  T *p;
  qor_int inc;
  T &operator[](qor_int k) const { return Contig ? p[k] : p[k * inc]; }
};

template <class T> inline bool elem_aligned(const T *p) { return (uintptr_t)p % sizeof(T) == 0; }
// Elements from p up to the next 16-byte boundary (0 when p lies on one).
template <class T> inline qor_int to_boundary(const T *p) {
  return (qor_int)(((16 - ((uintptr_t)p & 15)) & 15) / sizeof(T));
}

// Upper, no transpose: single columns, then the groups from the left.
template <class T, bool Unit, class X> void col_upper(qor_int n, const T *a, qor_int lda, X x) {
  qor_int o = n % 4;
  for (qor_int j = 0; j < o; j++) {
    const T *c = a + j * lda;
    T xj = x[j];
    for (qor_int i = 0; i < j; i++) x[i] = x[i] + c[i] * xj;
    x[j] = Unit ? xj : c[j] * xj;
  }
  for (qor_int c0 = o; c0 < n; c0 += 4) {
    const T *a0 = a + c0 * lda, *a1 = a0 + lda, *a2 = a1 + lda, *a3 = a2 + lda;
    T x0 = x[c0], x1 = x[c0 + 1], x2 = x[c0 + 2], x3 = x[c0 + 3];
    for (qor_int i = 0; i < c0; i++) x[i] = (((x[i] + a0[i] * x0) + a1[i] * x1) + a2[i] * x2) + a3[i] * x3;
    T d0 = Unit ? x0 : a0[c0] * x0, d1 = Unit ? x1 : a1[c0 + 1] * x1;
    T d2 = Unit ? x2 : a2[c0 + 2] * x2, d3 = Unit ? x3 : a3[c0 + 3] * x3;
    x[c0] = ((d0 + a1[c0] * x1) + a2[c0] * x2) + a3[c0] * x3;
    x[c0 + 1] = (d1 + a2[c0 + 1] * x2) + a3[c0 + 1] * x3;
    x[c0 + 2] = d2 + a3[c0 + 2] * x3;
    x[c0 + 3] = d3;
  }
}

// Lower, no transpose: single columns from the last, then the groups from the right.
template <class T, bool Unit, class X> void col_lower(qor_int n, const T *a, qor_int lda, X x) {
  qor_int s = n - n % 4;
  for (qor_int j = n - 1; j >= s; j--) {
    const T *c = a + j * lda;
    T xj = x[j];
    for (qor_int i = j + 1; i < n; i++) x[i] = x[i] + c[i] * xj;
    x[j] = Unit ? xj : c[j] * xj;
  }
  for (qor_int c0 = s - 4; c0 >= 0; c0 -= 4) {
    qor_int c1 = c0 + 1, c2 = c0 + 2, c3 = c0 + 3;
    const T *a0 = a + c0 * lda, *a1 = a0 + lda, *a2 = a1 + lda, *a3 = a2 + lda;
    T x0 = x[c0], x1 = x[c1], x2 = x[c2], x3 = x[c3];
    T d0 = Unit ? x0 : a0[c0] * x0, d1 = Unit ? x1 : a1[c1] * x1;
    T d2 = Unit ? x2 : a2[c2] * x2, d3 = Unit ? x3 : a3[c3] * x3;
    x[c3] = ((d3 + a2[c3] * x2) + a1[c3] * x1) + a0[c3] * x0;
    x[c2] = (d2 + a1[c2] * x1) + a0[c2] * x0;
    x[c1] = d1 + a0[c1] * x0;
    x[c0] = d0;
    for (qor_int i = c3 + 1; i < n; i++) x[i] = (((x[i] + a3[i] * x3) + a2[i] * x2) + a1[i] * x1) + a0[i] * x0;
  }
}

// s[k] += c[k][i]*xr[i] for the m rows i of a group's run, unit stride. When the tested element e
// lies on its element size and at least one full register of rows follows the head that brings
// e to a 16-byte boundary, the head goes one at a time, then each sum becomes lane 0 of a
// register of zeros, row h + t goes to lane t mod L, the lanes are folded and the rows left go
// one at a time; otherwise every row goes one at a time.
template <class T> void group_dot(T s[4], const T *const c[4], const T *xr, qor_int m, const T *e) {
  constexpr int L = 16 / sizeof(T);
  qor_int i = 0;
  if (elem_aligned(e) && m >= to_boundary(e) + L) {
    qor_int h = to_boundary(e), end = h + (m - h) / L * L;
    for (; i < h; i++)
      for (int k = 0; k < 4; k++) s[k] = s[k] + c[k][i] * xr[i];
    T acc[4][L] = {};
    for (int k = 0; k < 4; k++) acc[k][0] = s[k];
    for (; i < end; i += L)
      for (int k = 0; k < 4; k++)
        for (int l = 0; l < L; l++) acc[k][l] = acc[k][l] + c[k][i + l] * xr[i + l];
    for (int k = 0; k < 4; k++) {
      if constexpr (L == 4) s[k] = (acc[k][0] + acc[k][2]) + (acc[k][1] + acc[k][3]);
      else s[k] = acc[k][0] + acc[k][1];
    }
  }
  for (; i < m; i++)
    for (int k = 0; k < 4; k++) s[k] = s[k] + c[k][i] * xr[i];
}

// Upper, transposed, unit stride: the groups from the right, then the single columns.
template <class T, bool Unit> void dot_upper_unit(qor_int n, const T *a, qor_int lda, T *x) {
  qor_int o = n % 4;
  for (qor_int c0 = n - 4; c0 >= o; c0 -= 4) {
    const T *a0 = a + c0 * lda, *a1 = a0 + lda, *a2 = a1 + lda, *a3 = a2 + lda;
    T x0 = x[c0], x1 = x[c0 + 1], x2 = x[c0 + 2], x3 = x[c0 + 3];
    T d0 = Unit ? x0 : a0[c0] * x0, d1 = Unit ? x1 : a1[c0 + 1] * x1;
    T d2 = Unit ? x2 : a2[c0 + 2] * x2, d3 = Unit ? x3 : a3[c0 + 3] * x3;
    T s[4] = {d0, d1 + a1[c0] * x0, (d2 + a2[c0 + 1] * x1) + a2[c0] * x0,
              ((d3 + a3[c0 + 2] * x2) + a3[c0 + 1] * x1) + a3[c0] * x0};
    const T *const c[4] = {a0, a1, a2, a3};
    group_dot(s, c, x, c0, a0);
    for (int k = 0; k < 4; k++) x[c0 + k] = s[k];
  }
  // At most two rows each: always one at a time.
  for (qor_int j = o - 1; j >= 0; j--) {
    const T *c = a + j * lda;
    T s = Unit ? x[j] : c[j] * x[j];
    for (qor_int i = 0; i < j; i++) s = s + c[i] * x[i];
    x[j] = s;
  }
}

// Lower, transposed, unit stride: the groups from the left, then the single columns.
template <class T, bool Unit> void dot_lower_unit(qor_int n, const T *a, qor_int lda, T *x) {
  qor_int sn = n - n % 4;
  for (qor_int c0 = 0; c0 < sn; c0 += 4) {
    qor_int c1 = c0 + 1, c2 = c0 + 2, c3 = c0 + 3, r = c3 + 1;
    const T *a0 = a + c0 * lda, *a1 = a0 + lda, *a2 = a1 + lda, *a3 = a2 + lda;
    T x0 = x[c0], x1 = x[c1], x2 = x[c2], x3 = x[c3];
    T d0 = Unit ? x0 : a0[c0] * x0, d1 = Unit ? x1 : a1[c1] * x1;
    T d2 = Unit ? x2 : a2[c2] * x2, d3 = Unit ? x3 : a3[c3] * x3;
    T s[4] = {((d0 + a0[c1] * x1) + a0[c2] * x2) + a0[c3] * x3, (d1 + a1[c2] * x2) + a1[c3] * x3,
              d2 + a2[c3] * x3, d3};
    const T *const c[4] = {a0 + r, a1 + r, a2 + r, a3 + r};
    group_dot(s, c, x + r, n - r, a3 + r);
    for (int k = 0; k < 4; k++) x[c0 + k] = s[k];
  }
  for (qor_int j = sn; j < n; j++) {
    const T *c = a + j * lda;
    T s = Unit ? x[j] : c[j] * x[j];
    for (qor_int i = j + 1; i < n; i++) s = s + c[i] * x[i];
    x[j] = s;
  }
}

// s + sum of c[i]*x[i*inc] over m rows, general stride.
//  single: eight partial sums over the first 8*floor(m/8) products (the first seeded with s,
//    product i to sum i mod 8), added in order of their offset; then the rest from the last.
//  double: a head of at most one product brings c to a 16-byte boundary; then four two-lane
//    accumulators over eight products per step (products 2p and 2p+1 of a step to accumulator
//    p, s seeded in the first lane), combined ((0 + 1) + (2 + 3)) and then lane 0 + lane 1; the
//    rest in ascending order. Fewer than eight products after the head, or c off its element
//    size: everything in ascending order.
template <class T> T strided_dot(T s, const T *c, const T *x, qor_int inc, qor_int m) {
  if constexpr (sizeof(T) == 4) {
    qor_int full = m / 8 * 8;
    if (full > 0) {
      T p[8] = {s};
      for (qor_int i = 0; i < full; i += 8)
        for (int k = 0; k < 8; k++) p[k] = p[k] + c[i + k] * x[(i + k) * inc];
      s = p[0];
      for (int k = 1; k < 8; k++) s = s + p[k];
    }
    for (qor_int i = m - 1; i >= full; i--) s = s + c[i] * x[i * inc];
  } else {
    qor_int i = 0;
    if (elem_aligned(c) && m - to_boundary(c) >= 8) {
      qor_int h = to_boundary(c), end = h + (m - h) / 8 * 8;
      for (; i < h; i++) s = s + c[i] * x[i * inc];
      T acc[4][2] = {};
      acc[0][0] = s;
      for (; i < end; i += 8)
        for (int p = 0; p < 4; p++)
          for (int l = 0; l < 2; l++) acc[p][l] = acc[p][l] + c[i + 2 * p + l] * x[(i + 2 * p + l) * inc];
      T r0 = (acc[0][0] + acc[1][0]) + (acc[2][0] + acc[3][0]);
      T r1 = (acc[0][1] + acc[1][1]) + (acc[2][1] + acc[3][1]);
      s = r0 + r1;
    }
    for (; i < m; i++) s = s + c[i] * x[i * inc];
  }
  return s;
}

// Transposed, general stride: every column a single dot product, upper from the last column,
// lower from the first.
template <class T, bool Upper, bool Unit> void dot_strided(qor_int n, const T *a, qor_int lda, T *x, qor_int inc) {
  for (qor_int t = 0; t < n; t++) {
    qor_int j = Upper ? n - 1 - t : t, r = Upper ? 0 : j + 1, m = Upper ? j : n - 1 - j;
    const T *c = a + j * lda;
    T d = Unit ? x[j * inc] : c[j] * x[j * inc];
    x[j * inc] = strided_dot(d, c + r, x + r * inc, inc, m);
  }
}

template <class T, bool Unit>
void trmv_in(bool upper, bool trans, qor_int n, const T *a, qor_int lda, T *x, qor_int incx) {
  if (!trans) {
    if (incx == 1) {
      if (upper) col_upper<T, Unit>(n, a, lda, xvec<T, true>{x, 1});
      else col_lower<T, Unit>(n, a, lda, xvec<T, true>{x, 1});
    } else {
      if (upper) col_upper<T, Unit>(n, a, lda, xvec<T, false>{x, incx});
      else col_lower<T, Unit>(n, a, lda, xvec<T, false>{x, incx});
    }
  } else if (incx == 1) {
    if (upper) dot_upper_unit<T, Unit>(n, a, lda, x);
    else dot_lower_unit<T, Unit>(n, a, lda, x);
  } else {
    if (upper) dot_strided<T, true, Unit>(n, a, lda, x, incx);
    else dot_strided<T, false, Unit>(n, a, lda, x, incx);
  }
}

template <class T>
void trmv_in(const char *uplo, const char *trans, const char *diag, qor_int n, const T *a, qor_int lda, T *x,
             qor_int incx) {
  if (n <= 0) return;
  bool upper = opt_is(uplo, 'U'), tr = !opt_is(trans, 'N');
  // Element 1 first: the highest address for a negative increment.
  T *x1 = incx > 0 ? x : x - (n - 1) * incx;
  if (opt_is(diag, 'N')) trmv_in<T, false>(upper, tr, n, a, lda, x1, incx);
  else trmv_in<T, true>(upper, tr, n, a, lda, x1, incx);
}

}  // namespace
QOR_CLASS_END

QOR_TRMV_IN(strmv_in, float) { qor::QOR_CLASS::trmv_in(uplo, trans, diag, *n, a, *lda, x, *incx); }
QOR_TRMV_IN(dtrmv_in, double) { qor::QOR_CLASS::trmv_in(uplo, trans, diag, *n, a, *lda, x, *incx); }
