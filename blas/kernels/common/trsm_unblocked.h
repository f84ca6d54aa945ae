// The whole TRSM with the column loops of the standard algorithm, on the caller's arrays:
// op(A)*X = alpha*B (left) or X*op(A) = alpha*B (right), X over B. Shared by the unblocked
// solvers (which multiply right-side columns by a reciprocal of the diagonal) and the solvers
// that divide by every diagonal element, on both sides.
//
// No update is skipped for a zero multiplier, so infinities and NaNs elsewhere always reach B;
// every product is rounded before it is subtracted. Only the inner products of the left-side
// transposed cases regroup their terms, by the 16-byte alignment of the B column (tdot below).
#pragma once
#include <stdint.h>

#include "blas/kernels/common/complex_ops.h"

QOR_CLASS_BEGIN

struct trsm_case {
  bool left, upper, trans, conj, unit;
};

// x / op(d). Real: one division. Single complex: both operands widened to double, where the
// products are exact and dr^2 + di^2 can neither overflow nor underflow; each part rounded once.
template <bool Conj> inline float trsm_quot(float x, float d) { return x / d; }
template <bool Conj> inline double trsm_quot(double x, double d) { return x / d; }
template <bool Conj> inline qor_complex8 trsm_quot(qor_complex8 x, qor_complex8 d) {
  double dr = d.re, di = Conj ? -(double)d.im : (double)d.im, xr = x.re, xi = x.im;
  double den = rounded(dr * dr) + rounded(di * di);
  return qor_complex8{(float)((rounded(xr * dr) + rounded(xi * di)) / den),
                      (float)((rounded(xi * dr) - rounded(xr * di)) / den)};
}

// t - sum over k < len of op(a[k])*x[k], every term a rounded product. Real single: after the p
// elements that bring x to a 16-byte boundary, blocks of eight terms go to two four-lane partial
// sums (term l and term 4+l of a block into lane l of the first and of the second), combined as
// (s0 + s2) + (s1 + s3) with s = first + second; the rest one by one.
template <bool Conj> inline float tdot(float t, const float *a, const float *x, qor_int len) {
  uintptr_t q = (uintptr_t)x % 16;
  qor_int p = q ? (qor_int)(16 - q) / 4 : 0, k = 0;
  if (len < 8 || q % 4 || len < p + 8) {
    for (; k < len; k++) t -= a[k] * x[k];
    return t;
  }
  for (; k < p; k++) t -= a[k] * x[k];
  float v[4] = {t, 0, 0, 0}, w[4] = {0, 0, 0, 0};
  for (; k + 8 <= len; k += 8)
    for (int l = 0; l < 4; l++) {
      v[l] -= a[k + l] * x[k + l];
      w[l] -= a[k + 4 + l] * x[k + 4 + l];
    }
  float s0 = v[0] + w[0], s1 = v[1] + w[1], s2 = v[2] + w[2], s3 = v[3] + w[3];
  t = (s0 + s2) + (s1 + s3);
  for (; k < len; k++) t -= a[k] * x[k];
  return t;
}
// Real double: one term alone when x lies 8 bytes past a 16-byte boundary, then blocks of eight
// as four two-lane partial sums (pair l of a block into sum l, lane 0 of sum 0 starting from t),
// combined lane by lane as (U0 + U1) + (U2 + U3), then lane 0 + lane 1; the rest one by one.
template <bool Conj> inline double tdot(double t, const double *a, const double *x, qor_int len) {
  uintptr_t q = (uintptr_t)x % 16;
  qor_int p = q == 8 ? 1 : 0, k = 0;
  if (len < 8 || q % 8 || len < p + 8) {
    for (; k < len; k++) t -= a[k] * x[k];
    return t;
  }
  for (; k < p; k++) t -= a[k] * x[k];
  double u[4][2] = {{t, 0}, {0, 0}, {0, 0}, {0, 0}};
  for (; k + 8 <= len; k += 8)
    for (int l = 0; l < 4; l++) {
      u[l][0] -= a[k + 2 * l] * x[k + 2 * l];
      u[l][1] -= a[k + 2 * l + 1] * x[k + 2 * l + 1];
    }
  double w0 = (u[0][0] + u[1][0]) + (u[2][0] + u[3][0]);
  double w1 = (u[0][1] + u[1][1]) + (u[2][1] + u[3][1]);
  t = w0 + w1;
  for (; k < len; k++) t -= a[k] * x[k];
  return t;
}
// Single complex: one term alone when x lies 8 bytes past a 16-byte boundary, then blocks of
// eight alternating between two partial sums P (from t) and Q (from 0), t = P + Q after the
// last block; of the rest, the pairs alternate the same way once more and a last odd term
// comes alone.
template <bool Conj> inline qor_complex8 tdot(qor_complex8 t, const qor_complex8 *a, const qor_complex8 *x, qor_int len) {
  auto term = [a, x](qor_int k) { return mul(conj_if<Conj>(a[k]), x[k]); };
  uintptr_t q = (uintptr_t)x % 16;
  qor_int p = q == 8 ? 1 : 0, k = 0;
  if (len < 8 || q % 8 || len < p + 8) {
    for (; k < len; k++) t = sub(t, term(k));
    return t;
  }
  for (; k < p; k++) t = sub(t, term(k));
  qor_complex8 P = t, Q = {0, 0};
  for (; k + 8 <= len; k += 8)
    for (int l = 0; l < 8; l += 2) {
      P = sub(P, term(k + l));
      Q = sub(Q, term(k + l + 1));
    }
  t = add(P, Q);
  if (len - k >= 2) {
    P = t;
    Q = qor_complex8{0, 0};
    for (; k + 2 <= len; k += 2) {
      P = sub(P, term(k));
      Q = sub(Q, term(k + 1));
    }
    t = add(P, Q);
  }
  for (; k < len; k++) t = sub(t, term(k));
  return t;
}

// Column helpers, m elements: x := alpha*x, x := x / d, x := r*x, y := y - s*x.
template <class T> inline void col_scale(qor_int m, T alpha, T *x) {
  for (qor_int i = 0; i < m; i++) x[i] = mul(alpha, x[i]);
}
template <bool Conj, class T> inline void col_divide(qor_int m, T d, T *x) {
  for (qor_int i = 0; i < m; i++) x[i] = trsm_quot<Conj>(x[i], d);
}
template <class T> inline void col_update(qor_int m, T s, const T *x, T *y) {
  for (qor_int i = 0; i < m; i++) y[i] = sub(y[i], mul(s, x[i]));
}

// The eight (complex: twelve) cases. Recip: the right side forms 1 / op(A(j,j)) once per column
// and multiplies by it (the unblocked solvers); otherwise it divides.
template <bool Recip, bool Conj, class T>
void trsm_columns(const trsm_case &c, qor_int m, qor_int n, T alpha, const T *a, qor_int lda, T *b, qor_int ldb) {
  auto A = [a, lda](qor_int i, qor_int j) { return a[i + j * lda]; };
  auto col = [b, ldb](qor_int j) { return b + j * ldb; };
  const bool scale = !is_one(alpha);
  auto diag_right = [&](qor_int j, T d) {
    if (c.unit) return;
    if (Recip) col_scale(m, trsm_quot<Conj>(one<T>(), d), col(j));
    else col_divide<Conj>(m, d, col(j));
  };
  if (c.left && !c.trans) {
    for (qor_int j = 0; j < n; j++) {
      T *x = col(j);
      if (scale) col_scale(m, alpha, x);
      for (qor_int t = 0; t < m; t++) {
        qor_int k = c.upper ? m - 1 - t : t;
        if (!c.unit) x[k] = trsm_quot<false>(x[k], A(k, k));
        if (c.upper) col_update(k, x[k], a + k * lda, x);
        else col_update(m - k - 1, x[k], a + k + 1 + k * lda, x + k + 1);
      }
    }
  } else if (c.left) {
    for (qor_int j = 0; j < n; j++) {
      T *x = col(j);
      for (qor_int t = 0; t < m; t++) {
        qor_int i = c.upper ? t : m - 1 - t;
        const T *ai = a + i * lda;
        T v = mul(alpha, x[i]);
        if (c.upper) v = tdot<Conj>(v, ai, x, i);
        else v = tdot<Conj>(v, ai + i + 1, x + i + 1, m - i - 1);
        if (!c.unit) v = trsm_quot<Conj>(v, ai[i]);
        x[i] = v;
      }
    }
  } else if (!c.trans) {
    for (qor_int t = 0; t < n; t++) {
      qor_int j = c.upper ? t : n - 1 - t;
      if (scale) col_scale(m, alpha, col(j));
      qor_int lo = c.upper ? 0 : j + 1, hi = c.upper ? j : n;
      for (qor_int k = lo; k < hi; k++) col_update(m, A(k, j), col(k), col(j));
      diag_right(j, A(j, j));
    }
  } else {
    for (qor_int t = 0; t < n; t++) {
      qor_int k = c.upper ? n - 1 - t : t;
      diag_right(k, A(k, k));
      qor_int lo = c.upper ? 0 : k + 1, hi = c.upper ? k : n;
      for (qor_int j = lo; j < hi; j++) col_update(m, conj_if<Conj>(A(j, k)), col(k), col(j));
      if (scale) col_scale(m, alpha, col(k));
    }
  }
}

template <bool Recip, class T>
void trsm_unblocked(const trsm_case &c, qor_int m, qor_int n, T alpha, const T *a, qor_int lda, T *b, qor_int ldb) {
  if (c.conj) trsm_columns<Recip, true>(c, m, n, alpha, a, lda, b, ldb);
  else trsm_columns<Recip, false>(c, m, n, alpha, a, lda, b, ldb);
}

QOR_CLASS_END
