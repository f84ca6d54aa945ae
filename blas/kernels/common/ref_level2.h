// Level-2 kernels written once over the storage of the matrix. Every storage keeps each column
// contiguous: col(j)[i] is element (i, j), and rows [lo(j), hi(j)) of column j are stored. Full,
// band and packed matrices differ only in where a column starts and which rows it holds, so one
// loop nest serves GEMV and GBMV, HEMV, SBMV and SPMV, TRMV, TBMV and TPMV, and so on.
#pragma once
#include "blas/kernels/common/ref_common.h"

QOR_CLASS_BEGIN

// Columns at a constant step: column j starts at a + j*step + off and holds the rows
// [max(0, j - ku), min(m, j + kl + 1)). A full m x n matrix is the band with kl = m, ku = n.
template <class T> struct band_cols {
  T *a;
  qor_int step, off, m, kl, ku;
  T *col(qor_int j) const { return a + j * step + off; }
  qor_int lo(qor_int j) const { return j > ku ? j - ku : 0; }
  qor_int hi(qor_int j) const { return j + kl + 1 < m ? j + kl + 1 : m; }
};

// Full m x n matrix with leading dimension lda.
template <class T> inline band_cols<T> full_general(T *a, qor_int lda, qor_int m, qor_int n) {
  return band_cols<T>{a, lda, 0, m, m, n};
}
// The upper or lower triangle of a full n x n matrix.
template <class T> inline band_cols<T> full_triangle(T *a, qor_int lda, qor_int n, bool upper) {
  return band_cols<T>{a, lda, 0, n, upper ? 0 : n, upper ? n : 0};
}
// General band storage: element (i, j) at a[ku + i - j + j*lda].
template <class T>
inline band_cols<T> band_general(T *a, qor_int lda, qor_int m, qor_int kl, qor_int ku) {
  return band_cols<T>{a, lda - 1, ku, m, kl, ku};
}
// Triangular or symmetric band with k off-diagonals: upper (i, j) at a[k + i - j + j*lda],
// lower at a[i - j + j*lda].
template <class T> inline band_cols<T> band_triangle(T *a, qor_int lda, qor_int n, qor_int k, bool upper) {
  return band_cols<T>{a, lda - 1, upper ? k : 0, n, upper ? 0 : k, upper ? k : 0};
}

// Packed triangle, column by column: upper column j holds rows 0..j from ap + j(j+1)/2, lower
// column j rows j..n-1 from ap + j*n - j(j-1)/2.
template <class T> struct packed_cols {
  T *ap;
  qor_int n;
  bool upper;
  T *col(qor_int j) const { return upper ? ap + j * (j + 1) / 2 : ap + j * (2 * n - j - 1) / 2; }
  qor_int lo(qor_int j) const { return upper ? 0 : j; }
  qor_int hi(qor_int j) const { return upper ? j + 1 : n; }
};

// y := alpha*op(A)*x + beta*y for an m x n matrix A (full or band).
template <bool Conj, class T, class S>
static void gemv_trans(qor_int n, T alpha, S a, vec<const T> x, vec<T> y) {
  for (qor_int j = 0; j < n; j++) {
    const T *c = a.col(j);
    T temp = zero<T>();
    for (qor_int i = a.lo(j), hi = a.hi(j); i < hi; i++) temp = add(temp, mul(conj_if<Conj>(c[i]), x[i]));
    y[j] = add(y[j], mul(alpha, temp));
  }
}
template <class T, class S>
static void gemv(op_code op, qor_int m, qor_int n, T alpha, S a, const T *x, qor_int incx, T beta, T *y,
                 qor_int incy) {
  if (m <= 0 || n <= 0 || (is_zero(alpha) && is_one(beta))) return;
  qor_int lenx = op.trans ? m : n, leny = op.trans ? n : m;
  vec<const T> vx = vec_of(x, lenx, incx);
  vec<T> vy = vec_of(y, leny, incy);
  scale_vec(leny, beta, vy);
  if (is_zero(alpha)) return;
  if (!op.trans) {
    for (qor_int j = 0; j < n; j++) {
      const T *c = a.col(j);
      T temp = mul(alpha, vx[j]);
      for (qor_int i = a.lo(j), hi = a.hi(j); i < hi; i++) vy[i] = add(vy[i], mul(temp, c[i]));
    }
  } else if (op.conj) {
    gemv_trans<true>(n, alpha, a, vx, vy);
  } else {
    gemv_trans<false>(n, alpha, a, vx, vy);
  }
}

// y := alpha*A*x + beta*y, A Hermitian (symmetric for real elements) stored as its upper or
// lower triangle; only the real part of a diagonal element is read.
template <class T, class S>
static void hemv(bool upper, qor_int n, T alpha, S a, const T *x, qor_int incx, T beta, T *y, qor_int incy) {
  if (n <= 0 || (is_zero(alpha) && is_one(beta))) return;
  vec<const T> vx = vec_of(x, n, incx);
  vec<T> vy = vec_of(y, n, incy);
  scale_vec(n, beta, vy);
  if (is_zero(alpha)) return;
  for (qor_int j = 0; j < n; j++) {
    const T *c = a.col(j);
    T temp1 = mul(alpha, vx[j]), temp2 = zero<T>();
    qor_int lo = upper ? a.lo(j) : j + 1, hi = upper ? j : a.hi(j);
    if (!upper) vy[j] = add(vy[j], smul(re(c[j]), temp1));
    for (qor_int i = lo; i < hi; i++) {
      vy[i] = add(vy[i], mul(temp1, c[i]));
      temp2 = add(temp2, mul(conj(c[i]), vx[i]));
    }
    if (upper) vy[j] = add(add(vy[j], smul(re(c[j]), temp1)), mul(alpha, temp2));
    else vy[j] = add(vy[j], mul(alpha, temp2));
  }
}

// A := alpha*x*x^H + A on one triangle, alpha real; diagonal elements become real.
template <class T, class S> static void her(bool upper, qor_int n, real_t<T> alpha, const T *x, qor_int incx, S a) {
  if (n <= 0 || alpha == 0) return;
  vec<const T> vx = vec_of(x, n, incx);
  for (qor_int j = 0; j < n; j++) {
    T *c = a.col(j);
    T temp = smul(alpha, conj(vx[j]));
    qor_int lo = upper ? a.lo(j) : j + 1, hi = upper ? j : a.hi(j);
    for (qor_int i = lo; i < hi; i++) c[i] = add(c[i], mul(vx[i], temp));
    c[j] = make<T>(re(c[j]) + re(mul(vx[j], temp)), 0);
  }
}

// A := alpha*x*y^H + conj(alpha)*y*x^H + A on one triangle; diagonal elements become real.
template <class T, class S>
static void her2(bool upper, qor_int n, T alpha, const T *x, qor_int incx, const T *y, qor_int incy, S a) {
  if (n <= 0 || is_zero(alpha)) return;
  vec<const T> vx = vec_of(x, n, incx), vy = vec_of(y, n, incy);
  for (qor_int j = 0; j < n; j++) {
    T *c = a.col(j);
    T temp1 = mul(alpha, conj(vy[j])), temp2 = conj(mul(alpha, vx[j]));
    qor_int lo = upper ? a.lo(j) : j + 1, hi = upper ? j : a.hi(j);
    for (qor_int i = lo; i < hi; i++) c[i] = add(add(c[i], mul(vx[i], temp1)), mul(vy[i], temp2));
    c[j] = make<T>(re(c[j]) + re(add(mul(vx[j], temp1), mul(vy[j], temp2))), 0);
  }
}

// x := op(A)*x, A triangular.
template <bool Conj, class T, class S>
static void trmv_trans(bool upper, bool unit, qor_int n, S a, vec<T> x) {
  for (qor_int t = 0; t < n; t++) {
    qor_int j = upper ? n - 1 - t : t;
    const T *c = a.col(j);
    T temp = x[j];
    if (!unit) temp = mul(temp, conj_if<Conj>(c[j]));
    qor_int lo = upper ? a.lo(j) : j + 1, hi = upper ? j : a.hi(j);
    for (qor_int i = lo; i < hi; i++) temp = add(temp, mul(conj_if<Conj>(c[i]), x[i]));
    x[j] = temp;
  }
}
template <class T, class S>
static void trmv(bool upper, op_code op, bool unit, qor_int n, S a, T *x, qor_int incx) {
  if (n <= 0) return;
  vec<T> vx = vec_of(x, n, incx);
  if (op.trans) {
    if (op.conj) trmv_trans<true>(upper, unit, n, a, vx);
    else trmv_trans<false>(upper, unit, n, a, vx);
    return;
  }
  // Upper: columns left to right, each adding into the rows above it; lower: right to left.
  for (qor_int t = 0; t < n; t++) {
    qor_int j = upper ? t : n - 1 - t;
    const T *c = a.col(j);
    T temp = vx[j];
    qor_int lo = upper ? a.lo(j) : j + 1, hi = upper ? j : a.hi(j);
    for (qor_int i = lo; i < hi; i++) vx[i] = add(vx[i], mul(temp, c[i]));
    if (!unit) vx[j] = mul(vx[j], c[j]);
  }
}

// Solves op(A)*z = x in place, A triangular.
template <bool Conj, class T, class S>
static void trsv_trans(bool upper, bool unit, qor_int n, S a, vec<T> x) {
  for (qor_int t = 0; t < n; t++) {
    qor_int j = upper ? t : n - 1 - t;
    const T *c = a.col(j);
    T temp = x[j];
    qor_int lo = upper ? a.lo(j) : j + 1, hi = upper ? j : a.hi(j);
    for (qor_int i = lo; i < hi; i++) temp = sub(temp, mul(conj_if<Conj>(c[i]), x[i]));
    if (!unit) temp = div(temp, conj_if<Conj>(c[j]));
    x[j] = temp;
  }
}
template <class T, class S>
static void trsv(bool upper, op_code op, bool unit, qor_int n, S a, T *x, qor_int incx) {
  if (n <= 0) return;
  vec<T> vx = vec_of(x, n, incx);
  if (op.trans) {
    if (op.conj) trsv_trans<true>(upper, unit, n, a, vx);
    else trsv_trans<false>(upper, unit, n, a, vx);
    return;
  }
  // Upper: back substitution from the last column; lower: forward from the first.
  for (qor_int t = 0; t < n; t++) {
    qor_int j = upper ? n - 1 - t : t;
    const T *c = a.col(j);
    if (!unit) vx[j] = div(vx[j], c[j]);
    T temp = vx[j];
    qor_int lo = upper ? a.lo(j) : j + 1, hi = upper ? j : a.hi(j);
    for (qor_int i = lo; i < hi; i++) vx[i] = sub(vx[i], mul(temp, c[i]));
  }
}

QOR_CLASS_END
