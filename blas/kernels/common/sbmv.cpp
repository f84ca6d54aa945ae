// Symmetric band matrix-vector product of the generic set, y := alpha*A*x + beta*y, single and
// double precision, A of order n with k super-diagonals given by its upper or lower band.
//
// y is scaled by beta in a pass of its own. Every stored off-diagonal element enters y twice
// in one visit: through the update of y(i) by t = alpha*x(j) and through the column's dot sum
// with x, scaled by alpha at the end. With both increments 1 the columns whose band the edge
// of the matrix cuts (the clipped block) and those holding the whole band (the full block) go
// two at a time where they can; the element coupling the two columns of a pair reaches the
// second column's y directly in the upper clipped block but through the dot sum in the upper
// full block, so the two blocks may differ in the last bits. The dot sums of these row loops
// run in register lanes after a head that brings y to a 16-byte boundary: their rounding follows
// the alignment of y. With other increments each column goes alone, its dot sum in two partial
// sums over alternate rows.
#include "blas/kernels/common/row_lanes.h"

QOR_CLASS_BEGIN
namespace {
using namespace rowl;

// Column j of the band array as c with c[i] = A(i, j) (0-based rows of the matrix).
template <class T> struct sbmv_band {
  const T *a;
  qor_int lda, k;
  bool upper;
  const T *col(qor_int j) const { return a + j * lda + (upper ? k - j : -j); }
};

// One column with eight rows a step in two registers; rows [lo, hi), y and x unit-stride.
// Returns the dot sum after the y updates y(i) := y(i) + t*A(i, j).
template <class T> T sbmv_column_rows(const T *c, qor_int lo, qor_int hi, T t, const T *x, T *y) {
  row_split sp = split_rows(y + lo, hi - lo, 8);
  T s = 0;
  qor_int i = lo;
  for (qor_int e = lo + sp.head; i < e; i++) {
    y[i] = y[i] + t * c[i];
    s = s + c[i] * x[i];
  }
  if (sp.lanes) {
    lane_acc<T, 2> l;
    lane_seed(l, s);
    for (qor_int q = 0; q < sp.body; q++, i++) {
      y[i] = y[i] + t * c[i];
      lane_add(l, q, c[i] * x[i]);
    }
    s = lane_fold(l);
    for (; i < hi; i++) {
      y[i] = y[i] + t * c[i];
      s = s + c[i] * x[i];
    }
  }
  return s;
}

// Rows [lo, hi) common to columns c0 and c1, one register a step: y(i) := (y(i) + t1*A(i, j))
// + t2*A(i, j+1); the dot sums s1 and s2 continue from their values.
template <class T>
void sbmv_pair_rows(const T *c0, const T *c1, qor_int lo, qor_int hi, T t1, T t2, const T *x,
                    T *y, T &s1, T &s2) {
  row_split sp = split_rows(y + lo, hi - lo, lanes16<T>);
  qor_int i = lo;
  for (qor_int e = lo + sp.head; i < e; i++) {
    y[i] = (y[i] + t1 * c0[i]) + t2 * c1[i];
    s1 = s1 + c0[i] * x[i];
    s2 = s2 + c1[i] * x[i];
  }
  if (sp.lanes) {
    lane_acc<T, 1> l1, l2;
    lane_seed(l1, s1);
    lane_seed(l2, s2);
    for (qor_int q = 0; q < sp.body; q++, i++) {
      y[i] = (y[i] + t1 * c0[i]) + t2 * c1[i];
      lane_add(l1, q, c0[i] * x[i]);
      lane_add(l2, q, c1[i] * x[i]);
    }
    s1 = lane_fold(l1);
    s2 = lane_fold(l2);
    for (; i < hi; i++) {
      y[i] = (y[i] + t1 * c0[i]) + t2 * c1[i];
      s1 = s1 + c0[i] * x[i];
      s2 = s2 + c1[i] * x[i];
    }
  }
}

template <class T> void sbmv_unit_upper(qor_int n, T alpha, sbmv_band<T> A, const T *x, T *y) {
  qor_int k = A.k, m = n < k ? n : k;
  auto single = [&](qor_int j) {
    const T *c = A.col(j);
    T t = alpha * x[j];
    T s = sbmv_column_rows(c, j > k ? j - k : 0, j, t, x, y);
    y[j] = (y[j] + t * c[j]) + alpha * s;
  };
  // Clipped block, columns [0, m): the coupling element goes to y(j+1) directly.
  for (qor_int j = 0; j + 1 < m; j += 2) {
    const T *c0 = A.col(j), *c1 = A.col(j + 1);
    T t1 = alpha * x[j], t2 = alpha * x[j + 1], c = c1[j];
    T s1 = x[j + 1] * c, s2 = 0;
    sbmv_pair_rows(c0, c1, 0, j, t1, t2, x, y, s1, s2);
    y[j] = (y[j] + t1 * c0[j]) + alpha * s1;
    y[j + 1] = ((y[j + 1] + t1 * c) + t2 * c1[j + 1]) + alpha * s2;
  }
  if (m % 2 == 1) single(m - 1);
  // Full block, columns [k, n): the coupling element goes to both through the dot sums.
  qor_int j = k;
  for (; j + 1 < n; j += 2) {
    const T *c0 = A.col(j), *c1 = A.col(j + 1);
    T t1 = alpha * x[j], t2 = alpha * x[j + 1], s1 = 0, s2 = 0;
    if (k > 0) {
      T c = c1[j];
      y[j - k] = y[j - k] + t1 * c0[j - k];
      s1 = x[j - k] * c0[j - k] + x[j + 1] * c;
      s2 = x[j] * c;
      sbmv_pair_rows(c0, c1, j - k + 1, j, t1, t2, x, y, s1, s2);
    }
    y[j] = (y[j] + t1 * c0[j]) + alpha * s1;
    y[j + 1] = (y[j + 1] + t2 * c1[j + 1]) + alpha * s2;
  }
  if (j < n) single(j);
}

template <class T> void sbmv_unit_lower(qor_int n, T alpha, sbmv_band<T> A, const T *x, T *y) {
  qor_int k = A.k;
  auto single = [&](qor_int j) {
    const T *c = A.col(j);
    T t = alpha * x[j];
    y[j] = y[j] + t * c[j];
    T s = sbmv_column_rows(c, j + 1, n - j > k ? j + k + 1 : n, t, x, y);
    y[j] = y[j] + alpha * s;
  };
  // Full block, columns [0, n - k), in pairs; then the clipped block one column at a time.
  qor_int nf = n > k ? n - k : 0, j = 0;
  for (; j + 1 < nf; j += 2) {
    const T *c0 = A.col(j), *c1 = A.col(j + 1);
    T t1 = alpha * x[j], t2 = alpha * x[j + 1], s1 = 0, s2 = 0;
    y[j] = y[j] + t1 * c0[j];
    y[j + 1] = y[j + 1] + t2 * c1[j + 1];
    if (k > 0) {
      T c = c0[j + 1], e = c1[j + k + 1];
      s1 = x[j + 1] * c;
      s2 = x[j + k + 1] * e + x[j] * c;
      y[j + k + 1] = y[j + k + 1] + t2 * e;
      sbmv_pair_rows(c0, c1, j + 2, j + k + 1, t1, t2, x, y, s1, s2);
    }
    y[j] = y[j] + alpha * s1;
    y[j + 1] = y[j + 1] + alpha * s2;
  }
  for (; j < n; j++) single(j);
}

// Any increments: one column at a time, the dot sum over alternate rows in two partial sums.
template <class T>
void sbmv_strided(qor_int n, T alpha, sbmv_band<T> A, vec<const T> x, vec<T> y) {
  qor_int k = A.k;
  for (qor_int j = 0; j < n; j++) {
    const T *c = A.col(j);
    T t = alpha * x[j];
    qor_int lo, hi;
    if (A.upper) {
      lo = j > k ? j - k : 0;
      hi = j;
    } else {
      y[j] = y[j] + t * c[j];
      lo = j + 1;
      hi = n - j > k ? j + k + 1 : n;
    }
    T f = 0, g = 0;
    qor_int i = lo;
    for (; i + 1 < hi; i += 2) {
      y[i] = y[i] + t * c[i];
      f = f + c[i] * x[i];
      y[i + 1] = y[i + 1] + t * c[i + 1];
      g = g + c[i + 1] * x[i + 1];
    }
    T s = f + g;
    if (i < hi) {
      y[i] = y[i] + t * c[i];
      s = s + c[i] * x[i];
    }
    if (A.upper)
      y[j] = (y[j] + t * c[j]) + alpha * s;
    else
      y[j] = y[j] + alpha * s;
  }
}

template <class T>
void sbmv(const char *uplo, qor_int n, qor_int k, const T *alpha, const T *a, qor_int lda,
          const T *x, qor_int incx, const T *beta, T *y, qor_int incy) {
  if (n == 0) return;
  T al = *alpha, be = *beta;
  if (al == 0 && be == 1) return;
  vec<T> yv = vec_of(y, n, incy);
  scale_vec(n, be, yv);
  if (al == 0) return;
  sbmv_band<T> A{a, lda, k, opt_is(uplo, 'U')};
  if (incx == 1 && incy == 1) {
    if (A.upper)
      sbmv_unit_upper(n, al, A, x, y);
    else
      sbmv_unit_lower(n, al, A, x, y);
    return;
  }
  sbmv_strided(n, al, A, vec_of(x, n, incx), yv);
}

}  // namespace
QOR_CLASS_END

QOR_KERNEL_API void QOR_BLAS_NAME(ssbmv)(const char *uplo, const qor_int *n, const qor_int *k,
                                         const float *alpha, const float *a, const qor_int *lda,
                                         const float *x, const qor_int *incx, const float *beta,
                                         float *y, const qor_int *incy, int uplo_len) {
  qor::QOR_CLASS::sbmv(uplo, *n, *k, alpha, a, *lda, x, *incx, beta, y, *incy);
}
QOR_KERNEL_API void QOR_BLAS_NAME(dsbmv)(const char *uplo, const qor_int *n, const qor_int *k,
                                         const double *alpha, const double *a, const qor_int *lda,
                                         const double *x, const qor_int *incx, const double *beta,
                                         double *y, const qor_int *incy, int uplo_len) {
  qor::QOR_CLASS::sbmv(uplo, *n, *k, alpha, a, *lda, x, *incx, beta, y, *incy);
}
