// General band matrix-vector product of the generic set, y := alpha*op(A)*x + beta*y, single
// and double precision, A m x n with kl sub- and ku super-diagonals in band storage.
//
// y is scaled by beta in a pass of its own. The columns split into three ranges: the leading
// columns whose band the top edge cuts, the middle columns holding all kl + ku + 1 rows, and the
// trailing ones the bottom edge cuts (possibly without rows). Without transposition every y
// element receives the column products in column order, one rounded update each, whatever the
// path. Transposed, each column's dot product has a fixed shape: with both increments 1 the
// columns of a range go in pairs and the sums run in register lanes after a head that brings
// one operand to a 16-byte boundary, so their last bits follow its alignment; with other
// increments the middle range sums its rows in pairs and the other ranges use partial sums
// (single precision: eight fixed ones; double: lanes keyed to the alignment of the column).
#include "blas/kernels/common/row_lanes.h"

QOR_CLASS_BEGIN
namespace {
using namespace rowl;

template <class T> struct gbmv_band {
  const T *a;
  qor_int lda, m, kl, ku;
  // c[i] = A(i, j), 0-based.
  const T *col(qor_int j) const { return a + j * lda + ku - j; }
  qor_int lo(qor_int j) const { return j > ku ? j - ku : 0; }
  qor_int hi(qor_int j) const { return m - j > kl ? j + kl + 1 : m; }
};

// ---- op(A) = A: y(i) := y(i) + t*A(i, j), column after column.

template <class T>
void gbmv_n_general(qor_int n, T alpha, gbmv_band<T> A, vec<const T> x, vec<T> y) {
  for (qor_int j = 0; j < n; j++) {
    const T *c = A.col(j);
    T t = alpha * x[j];
    for (qor_int i = A.lo(j), h = A.hi(j); i < h; i++) y[i] = y[i] + t * c[i];
  }
}

// Columns [j0, j1) of one range in pairs, the odd last one alone.
template <class T>
void gbmv_n_unit_range(qor_int j0, qor_int j1, T alpha, gbmv_band<T> A, const T *x, T *y) {
  qor_int j = j0;
  for (; j + 1 < j1; j += 2) {
    const T *c0 = A.col(j), *c1 = A.col(j + 1);
    T t1 = alpha * x[j], t2 = alpha * x[j + 1];
    qor_int lo = A.lo(j), first = A.lo(j + 1), h = A.hi(j), r = A.hi(j + 1);
    if (lo < first && lo < h) y[lo] = y[lo] + t1 * c0[lo];
    for (qor_int i = first; i < h; i++) y[i] = (y[i] + t1 * c0[i]) + t2 * c1[i];
    if (r != h) y[r - 1] = y[r - 1] + t2 * c1[r - 1];
  }
  if (j < j1) {
    const T *c = A.col(j);
    T t = alpha * x[j];
    for (qor_int i = A.lo(j), h = A.hi(j); i < h; i++) y[i] = y[i] + t * c[i];
  }
}

// ---- op(A) = A^T: y(j) := y(j) + alpha*(column j . x).

// Unit increments, columns [j0, j1) of one range in pairs, the odd last one alone. A pair's
// common rows: head to the boundary of column j+1, eight rows a step, t1 in two registers and
// t2 in one; the top row of column j starts t1, the bottom row of column j+1 ends t2.
template <class T>
void gbmv_t_unit_range(qor_int j0, qor_int j1, T alpha, gbmv_band<T> A, const T *x, T *y) {
  constexpr int L = lanes16<T>;
  qor_int j = j0;
  for (; j + 1 < j1; j += 2) {
    const T *c0 = A.col(j), *c1 = A.col(j + 1);
    qor_int lo = A.lo(j), first = A.lo(j + 1), h = A.hi(j), r = A.hi(j + 1);
    T t1 = lo < first && lo < h ? x[lo] * c0[lo] : T(0), t2 = 0;
    qor_int len = h > first ? h - first : 0;
    row_split sp = split_rows(c1 + first, len, 8);
    qor_int i = first;
    for (qor_int e = first + sp.head; i < e; i++) {
      t1 = t1 + c0[i] * x[i];
      t2 = t2 + c1[i] * x[i];
    }
    if (sp.lanes) {
      lane_acc<T, 2> l1;
      lane_acc<T, 1> l2;
      lane_seed(l1, t1);
      lane_seed(l2, t2);
      for (qor_int q = 0; q < sp.body; q++, i++) {
        lane_add(l1, q, c0[i] * x[i]);
        lane_add(l2, q, c1[i] * x[i]);
      }
      t1 = lane_fold(l1);
      t2 = lane_fold(l2);
      for (; i < h; i++) {
        t1 = t1 + c0[i] * x[i];
        t2 = t2 + c1[i] * x[i];
      }
    }
    if (r != h) t2 = t2 + x[r - 1] * c1[r - 1];
    y[j] = y[j] + alpha * t1;
    y[j + 1] = y[j + 1] + alpha * t2;
  }
  if (j < j1) {
    // A lone column: head to the boundary of x, eight rows a step in 8/L registers.
    const T *c = A.col(j);
    qor_int lo = A.lo(j), h = A.hi(j), len = h > lo ? h - lo : 0;
    row_split sp = split_rows(x + lo, len, 8);
    T t = 0;
    qor_int i = lo;
    for (qor_int e = lo + sp.head; i < e; i++) t = t + c[i] * x[i];
    if (sp.lanes) {
      lane_acc<T, 8 / L> l;
      lane_seed(l, t);
      for (qor_int q = 0; q < sp.body; q++, i++) lane_add(l, q, c[i] * x[i]);
      t = lane_fold(l);
      for (; i < h; i++) t = t + c[i] * x[i];
    }
    y[j] = y[j] + alpha * t;
  }
}

// Other increments, leading and trailing columns: rows [lo, h) of c with x.
inline float gbmv_t_edge(const float *c, qor_int lo, qor_int h, vec<const float> x) {
  // Eight partial sums over whole groups of eight, summed in order; the remaining products from
  // the last row up.
  qor_int len = h > lo ? h - lo : 0, nb = len / 8 * 8;
  float s[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  for (qor_int q = 0; q < nb; q += 8)
    for (int u = 0; u < 8; u++) s[u] = s[u] + c[lo + q + u] * x[lo + q + u];
  float t = ((((((s[0] + s[1]) + s[2]) + s[3]) + s[4]) + s[5]) + s[6]) + s[7];
  for (qor_int i = h - 1; i >= lo + nb; i--) t = t + c[i] * x[i];
  return t;
}
inline double gbmv_t_edge(const double *c, qor_int lo, qor_int h, vec<const double> x) {
  // Lanes with x gathered: head to the boundary of the column, four registers of two lanes.
  qor_int len = h > lo ? h - lo : 0;
  row_split sp = split_rows(c + lo, len, 8);
  double t = 0;
  qor_int i = lo;
  for (qor_int e = lo + sp.head; i < e; i++) t = t + c[i] * x[i];
  if (sp.lanes) {
    lane_acc<double, 4> l;
    lane_seed(l, t);
    for (qor_int q = 0; q < sp.body; q++, i++) lane_add(l, q, c[i] * x[i]);
    t = lane_fold(l);
    for (; i < h; i++) t = t + c[i] * x[i];
  }
  return t;
}

// Other increments, middle columns: the pair sums q_k of rows lo + 2k and lo + 2k + 1, then the
// odd last row.
inline float gbmv_t_middle(const float *c, qor_int lo, qor_int h, vec<const float> x) {
  qor_int np = (h - lo) / 2, i = lo;
  float f = 0, g = 0;
  for (qor_int k = 0; k + 1 < np; k += 2, i += 4) {
    f = f + (c[i] * x[i] + c[i + 1] * x[i + 1]);
    g = g + (c[i + 2] * x[i + 2] + c[i + 3] * x[i + 3]);
  }
  float t = f + g;
  if (np % 2 == 1) {
    t = t + (c[i] * x[i] + c[i + 1] * x[i + 1]);
    i += 2;
  }
  if (i < h) t = t + c[i] * x[i];
  return t;
}
inline double gbmv_t_middle(const double *c, qor_int lo, qor_int h, vec<const double> x) {
  qor_int np = (h - lo) / 2, i = lo, k = 0;
  double t = 0;
  if (np >= 8) {
    double s[4] = {0, 0, 0, 0};
    for (; k < np / 8 * 8; k++, i += 2) s[k % 4] = s[k % 4] + (c[i] * x[i] + c[i + 1] * x[i + 1]);
    t = (s[0] + s[2]) + (s[1] + s[3]);
  }
  for (; k < np; k++, i += 2) t = t + (c[i] * x[i] + c[i + 1] * x[i + 1]);
  if (i < h) t = t + c[i] * x[i];
  return t;
}

template <class T>
void gbmv_t_general(qor_int n, qor_int n1, qor_int n2, T alpha, gbmv_band<T> A, vec<const T> x,
                    vec<T> y) {
  for (qor_int j = 0; j < n; j++) {
    const T *c = A.col(j);
    qor_int lo = A.lo(j), h = A.hi(j);
    T t = j >= n1 && j < n2 ? gbmv_t_middle(c, lo, h, x) : gbmv_t_edge(c, lo, h, x);
    y[j] = y[j] + alpha * t;
  }
}

template <class T>
void gbmv(const char *trans, qor_int m, qor_int n, qor_int kl, qor_int ku, const T *alpha,
          const T *a, qor_int lda, const T *x, qor_int incx, const T *beta, T *y, qor_int incy) {
  if (m == 0 || n == 0) return;
  T al = *alpha, be = *beta;
  if (al == 0 && be == 1) return;
  bool notrans = opt_is(trans, 'N');
  qor_int lenx = notrans ? n : m, leny = notrans ? m : n;
  vec<T> yv = vec_of(y, leny, incy);
  scale_vec(leny, be, yv);
  if (al == 0) return;
  gbmv_band<T> A{a, lda, m, kl, ku};
  qor_int mn = m < n ? m : n, n1 = n < ku ? n : ku;
  qor_int n2 = mn - kl > n1 ? mn - kl : n1;
  vec<const T> xv = vec_of(x, lenx, incx);
  if (incx == 1 && incy == 1) {
    auto range = notrans ? gbmv_n_unit_range<T> : gbmv_t_unit_range<T>;
    range(0, n1, al, A, x, y);
    range(n1, n2, al, A, x, y);
    range(n2, n, al, A, x, y);
  } else if (notrans) {
    gbmv_n_general(n, al, A, xv, yv);
  } else {
    gbmv_t_general(n, n1, n2, al, A, xv, yv);
  }
}

}  // namespace
QOR_CLASS_END

QOR_KERNEL_API void QOR_BLAS_NAME(sgbmv)(const char *trans, const qor_int *m, const qor_int *n,
                                         const qor_int *kl, const qor_int *ku, const float *alpha,
                                         const float *a, const qor_int *lda, const float *x,
                                         const qor_int *incx, const float *beta, float *y,
                                         const qor_int *incy, int trans_len) {
  qor::QOR_CLASS::gbmv(trans, *m, *n, *kl, *ku, alpha, a, *lda, x, *incx, beta, y, *incy);
}
QOR_KERNEL_API void QOR_BLAS_NAME(dgbmv)(const char *trans, const qor_int *m, const qor_int *n,
                                         const qor_int *kl, const qor_int *ku, const double *alpha,
                                         const double *a, const qor_int *lda, const double *x,
                                         const qor_int *incx, const double *beta, double *y,
                                         const qor_int *incy, int trans_len) {
  qor::QOR_CLASS::gbmv(trans, *m, *n, *kl, *ku, alpha, a, *lda, x, *incx, beta, y, *incy);
}
