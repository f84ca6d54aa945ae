// Real symmetric matrix-vector product y := alpha*A*x + beta*y, A stored as one triangle of a
// column-major array. Columns go four at a time: one pass over the rows outside a 4x4 diagonal
// block updates y for the four columns and accumulates their four dot products. The order of
// every product and sum is fixed (it differs between the strided and unit-stride paths and,
// in the unit-stride path, between the precisions), and in the unit-stride path the partial
// sums of the vector body depend on where the reference address sits from a 16-byte boundary.
#include <emmintrin.h>
#include <stdint.h>

#include "blas/kernels/common/ref_common.h"

QOR_CLASS_BEGIN

namespace {

// 128-bit lanes of the element type: the vector body of the unit-stride path keeps its partial
// sums in them, so a lane holds every L-th row of the body.
template <class R> struct symv_lanes;
template <> struct symv_lanes<float> {
  typedef __m128 v;
  static constexpr int L = 4;
  static v load(const float *p) { return _mm_loadu_ps(p); }
  static void store(float *p, v a) { _mm_storeu_ps(p, a); }
  static v set1(float a) { return _mm_set1_ps(a); }
  static v first(float a) { return _mm_set_ss(a); }  // lane 0 = a, the others +0
  static v zero() { return _mm_setzero_ps(); }
  static v add(v a, v b) { return _mm_add_ps(a, b); }
  static v mul(v a, v b) { return _mm_mul_ps(a, b); }
  // (l0 + l2) + (l1 + l3)
  static float sum(v a) {
    v t = _mm_add_ps(a, _mm_movehl_ps(a, a));
    return _mm_cvtss_f32(_mm_add_ss(t, _mm_shuffle_ps(t, t, 1)));
  }
};
template <> struct symv_lanes<double> {
  typedef __m128d v;
  static constexpr int L = 2;
  static v load(const double *p) { return _mm_loadu_pd(p); }
  static void store(double *p, v a) { _mm_storeu_pd(p, a); }
  static v set1(double a) { return _mm_set1_pd(a); }
  static v first(double a) { return _mm_set_sd(a); }
  static v zero() { return _mm_setzero_pd(); }
  static v add(v a, v b) { return _mm_add_pd(a, b); }
  static v mul(v a, v b) { return _mm_mul_pd(a, b); }
  // l0 + l1
  static double sum(v a) { return _mm_cvtsd_f64(_mm_add_sd(a, _mm_unpackhi_pd(a, a))); }
};

// Orders of the terms, as column indices k of the block. A row of y outside the block receives
// its four products t_k*A(i, c_k) in `row` order; row r of an upper diagonal block receives
// t_k*a_rk for the k >= r of `diag`, in that order.
struct symv_order {
  int k[4];
};
template <class R> struct symv_unit_orders;
template <> struct symv_unit_orders<float> {
  static constexpr symv_order upper_row = {{0, 1, 2, 3}}, lower_row = {{0, 1, 2, 3}};
  static constexpr symv_order upper_diag = {{1, 2, 3, 0}};
};
template <> struct symv_unit_orders<double> {
  static constexpr symv_order upper_row = {{2, 3, 0, 1}}, lower_row = {{0, 1, 2, 3}};
  static constexpr symv_order upper_diag = {{2, 3, 1, 0}};
};
constexpr symv_order symv_strided_row = {{3, 2, 1, 0}};
constexpr symv_order symv_strided_upper_diag = {{0, 1, 2, 3}};

// Rows of a unit-stride section before the vector body, or -1 when the section has no body:
// the head brings the reference address to a 16-byte boundary, and an address off the element
// size never gets there.
template <class R> inline qor_int symv_head(const void *ref, qor_int rows, qor_int group) {
  uintptr_t off = (uintptr_t)ref % 16;
  if (off % sizeof(R) != 0) return -1;
  qor_int p = off ? (qor_int)((16 - off) / sizeof(R)) : 0;
  return rows >= p + group ? p : -1;
}

// One block row on its own: y_i gets the row chain, each s_k one more product.
template <class R, class VX, class VY>
inline void symv_row(const R *const col[4], qor_int i, const R t[4], const symv_order &o, VX x, VY y,
                     R s[4]) {
  R yi = y[i];
  for (int q = 0; q < 4; q++) yi = yi + t[o.k[q]] * col[o.k[q]][i];
  y[i] = yi;
  R xi = x[i];
  for (int k = 0; k < 4; k++) s[k] = s[k] + col[k][i] * xi;
}

// Rows [r0, r1) of the four block columns col[0..3] (each pointing at row 0 of its column).
// The unit-stride path splits them into head, vector body and tail; the body keeps one vector
// of partial sums per column, lane l taking the body rows at offset l modulo L.
template <class R>
void symv_block_unit(const R *const col[4], qor_int r0, qor_int r1, const R t[4], const symv_order &o,
                     const R *x, R *y, const void *ref, R s[4]) {
  typedef symv_lanes<R> V;
  qor_int rows = r1 - r0, p = symv_head<R>(ref, rows, V::L);
  if (p < 0) {
    for (qor_int i = r0; i < r1; i++) symv_row(col, i, t, o, x, y, s);
    return;
  }
  qor_int body = r0 + p, end = body + (rows - p) / V::L * V::L;
  for (qor_int i = r0; i < body; i++) symv_row(col, i, t, o, x, y, s);
  typename V::v acc[4], tv[4];
  for (int k = 0; k < 4; k++) {
    acc[k] = V::first(s[k]);
    tv[k] = V::set1(t[k]);
  }
  for (qor_int i = body; i < end; i += V::L) {
    typename V::v yv = V::load(y + i), xv = V::load(x + i);
    for (int q = 0; q < 4; q++) yv = V::add(yv, V::mul(tv[o.k[q]], V::load(col[o.k[q]] + i)));
    V::store(y + i, yv);
    for (int k = 0; k < 4; k++) acc[k] = V::add(acc[k], V::mul(V::load(col[k] + i), xv));
  }
  for (int k = 0; k < 4; k++) s[k] = V::sum(acc[k]);
  for (qor_int i = end; i < r1; i++) symv_row(col, i, t, o, x, y, s);
}

// Rows [r0, r1) of a single column c: y_i += temp1*c_i, and the dot product returned. The body
// takes groups of eight rows; their vectors go alternately to the partial sums P and Q.
template <class R>
R symv_column_unit(const R *c, qor_int r0, qor_int r1, R temp1, const R *x, R *y) {
  typedef symv_lanes<R> V;
  constexpr int G = 8;
  R temp2 = 0;
  qor_int rows = r1 - r0, p = symv_head<R>(y + r0, rows, G);
  qor_int body = p < 0 ? r1 : r0 + p, end = p < 0 ? r1 : body + (rows - p) / G * G;
  for (qor_int i = r0; i < body; i++) {
    y[i] = y[i] + temp1 * c[i];
    temp2 = temp2 + c[i] * x[i];
  }
  if (p < 0) return temp2;
  typename V::v pq[2] = {V::first(temp2), V::zero()}, tv = V::set1(temp1);
  for (qor_int i = body; i < end; i += G) {
    for (int v = 0; v < G / V::L; v++) {
      qor_int r = i + v * V::L;
      typename V::v cv = V::load(c + r);
      V::store(y + r, V::add(V::load(y + r), V::mul(tv, cv)));
      pq[v & 1] = V::add(pq[v & 1], V::mul(cv, V::load(x + r)));
    }
  }
  temp2 = V::sum(V::add(pq[0], pq[1]));
  for (qor_int i = end; i < r1; i++) {
    y[i] = y[i] + temp1 * c[i];
    temp2 = temp2 + c[i] * x[i];
  }
  return temp2;
}

// The strided form of the same: two running sums over the rows taken in pairs.
template <class R, class VX, class VY>
R symv_column_strided(const R *c, qor_int r0, qor_int r1, R temp1, VX x, VY y) {
  R a = 0, b = 0;
  qor_int i = r0;
  for (; i + 1 < r1; i += 2) {
    y[i] = y[i] + temp1 * c[i];
    a = a + c[i] * x[i];
    y[i + 1] = y[i + 1] + temp1 * c[i + 1];
    b = b + c[i + 1] * x[i + 1];
  }
  R temp2 = a + b;
  if (i < r1) {
    y[i] = y[i] + temp1 * c[i];
    temp2 = temp2 + c[i] * x[i];
  }
  return temp2;
}

template <bool Unit, class R, class VX, class VY>
void symv_upper(qor_int n, R alpha, const R *a, qor_int lda, VX x, VY y) {
  const symv_order &row_o = Unit ? symv_unit_orders<R>::upper_row : symv_strided_row;
  const symv_order &diag_o = Unit ? symv_unit_orders<R>::upper_diag : symv_strided_upper_diag;
  qor_int nb = n - n % 4;
  for (qor_int j = 0; j < nb; j += 4) {
    const R *col[4] = {a + j * lda, a + (j + 1) * lda, a + (j + 2) * lda, a + (j + 3) * lda};
    R t[4], s[4];
    for (int k = 0; k < 4; k++) t[k] = alpha * x[j + k];
    // a_rk = col[k][j + r], r <= k.
    s[0] = 0;
    s[1] = x[j] * col[1][j];
    s[2] = x[j] * col[2][j] + x[j + 1] * col[2][j + 1];
    s[3] = x[j] * col[3][j] + x[j + 1] * col[3][j + 1] + x[j + 2] * col[3][j + 2];
    if constexpr (Unit) {
      // Single precision aligns on y, double on the top of the block's last column.
      const void *ref = sizeof(R) == 4 ? (const void *)y : (const void *)col[3];
      symv_block_unit<R>(col, 0, j, t, row_o, x, y, ref, s);
    } else {
      for (qor_int i = 0; i < j; i++) symv_row(col, i, t, row_o, x, y, s);
    }
    for (int r = 0; r < 4; r++) {
      R yr = y[j + r];
      for (int q = 0; q < 4; q++) {
        int k = diag_o.k[q];
        if (k >= r) yr = yr + t[k] * col[k][j + r];
      }
      y[j + r] = yr + alpha * s[r];
    }
  }
  for (qor_int j = nb; j < n; j++) {
    const R *c = a + j * lda;
    R temp1 = alpha * x[j];
    R temp2;
    if constexpr (Unit)
      temp2 = symv_column_unit<R>(c, 0, j, temp1, x, y);
    else
      temp2 = symv_column_strided<R>(c, 0, j, temp1, x, y);
    y[j] = y[j] + temp1 * c[j] + alpha * temp2;
  }
}

template <bool Unit, class R, class VX, class VY>
void symv_lower(qor_int n, R alpha, const R *a, qor_int lda, VX x, VY y) {
  const symv_order &row_o = Unit ? symv_unit_orders<R>::lower_row : symv_strided_row;
  qor_int nb = n - n % 4;
  for (qor_int j = 0; j < nb; j += 4) {
    const R *col[4] = {a + j * lda, a + (j + 1) * lda, a + (j + 2) * lda, a + (j + 3) * lda};
    R t[4], s[4];
    for (int k = 0; k < 4; k++) t[k] = alpha * x[j + k];
    // a_rk = col[k][j + r], r >= k.
    for (int r = 0; r < 4; r++) {
      R yr = y[j + r];
      for (int k = 0; k <= r; k++) yr = yr + t[k] * col[k][j + r];
      y[j + r] = yr;
    }
    s[0] = x[j + 1] * col[0][j + 1] + x[j + 2] * col[0][j + 2] + x[j + 3] * col[0][j + 3];
    s[1] = x[j + 2] * col[1][j + 2] + x[j + 3] * col[1][j + 3];
    s[2] = x[j + 3] * col[2][j + 3];
    s[3] = 0;
    if constexpr (Unit) {
      const void *ref = sizeof(R) == 4 ? (const void *)(y + j + 4) : (const void *)(col[3] + j + 4);
      symv_block_unit<R>(col, j + 4, n, t, row_o, x, y, ref, s);
    } else {
      for (qor_int i = j + 4; i < n; i++) symv_row(col, i, t, row_o, x, y, s);
    }
    for (int k = 0; k < 4; k++) y[j + k] = y[j + k] + alpha * s[k];
  }
  for (qor_int j = nb; j < n; j++) {
    const R *c = a + j * lda;
    R temp1 = alpha * x[j];
    y[j] = y[j] + temp1 * c[j];
    R temp2;
    if constexpr (Unit)
      temp2 = symv_column_unit<R>(c, j + 1, n, temp1, x, y);
    else
      temp2 = symv_column_strided<R>(c, j + 1, n, temp1, x, y);
    y[j] = y[j] + alpha * temp2;
  }
}

template <class R>
void symv(const char *uplo, qor_int n, R alpha, const R *a, qor_int lda, const R *x, qor_int incx, R beta, R *y,
          qor_int incy) {
  if (n == 0) return;
  if (alpha == 0 && beta == 1) return;
  vec<const R> vx = vec_of(x, n, incx);
  vec<R> vy = vec_of(y, n, incy);
  if (beta != 1) {
    if (beta == 0) {
      for (qor_int k = 0; k < n; k++) vy[k] = 0;
    } else {
      for (qor_int k = 0; k < n; k++) vy[k] = beta * vy[k];
    }
  }
  if (alpha == 0) return;
  bool unit = incx == 1 && incy == 1;
  if (opt_is(uplo, 'U')) {
    if (unit)
      symv_upper<true>(n, alpha, a, lda, x, y);
    else
      symv_upper<false>(n, alpha, a, lda, vx, vy);
  } else {
    if (unit)
      symv_lower<true>(n, alpha, a, lda, x, y);
    else
      symv_lower<false>(n, alpha, a, lda, vx, vy);
  }
}

}  // namespace

QOR_CLASS_END

using namespace qor::QOR_CLASS;

QOR_KERNEL_API void QOR_BLAS_NAME(xssymv)(const char *uplo, const qor_int *n, const float *alpha, const float *a,
                                        const qor_int *lda, const float *x, const qor_int *incx, const float *beta,
                                        float *y, const qor_int *incy, int uplo_len) {
  symv<float>(uplo, *n, *alpha, a, *lda, x, *incx, *beta, y, *incy);
}

QOR_KERNEL_API void QOR_BLAS_NAME(xdsymv)(const char *uplo, const qor_int *n, const double *alpha, const double *a,
                                        const qor_int *lda, const double *x, const qor_int *incx, const double *beta,
                                        double *y, const qor_int *incy, int uplo_len) {
  symv<double>(uplo, *n, *alpha, a, *lda, x, *incx, *beta, y, *incy);
}
