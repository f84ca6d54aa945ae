// Packed symmetric matrix-vector product of the generic set, y := alpha*A*x + beta*y, single
// and double precision, one triangle of A packed column after column.
//
// y is scaled by beta in a pass of its own. Each stored off-diagonal element then enters y
// twice in one visit: through the update of y(i) by the column multiplier t = alpha*x(j) and
// through the column's dot product u with x, which alpha scales at the end. With both
// increments 1 the columns go in pairs, so each row of a pair reads y(i) and x(i) once; the row
// loop of a pair keeps its dot products in register lanes after a head that brings y to a
// 16-byte boundary, and its lane rows add the two products to y(i) one after the other instead
// of summing them first. So the last bits of y follow the alignment of y. With other increments
// every column goes alone, its dot product in two partial sums over alternate rows.
#include "blas/kernels/common/row_lanes.h"

QOR_CLASS_BEGIN
namespace {
using namespace rowl;

// Column j (0-based) of the packed triangle: upper from A(0, j), lower from A(j, j).
template <class T> inline const T *spmv_ucol(const T *ap, qor_int j) {
  return ap + j * (j + 1) / 2;
}
template <class T> inline const T *spmv_lcol(const T *ap, qor_int n, qor_int j) {
  return ap + j * (2 * n - j + 1) / 2;
}

// One column at a time, any increments. c[i] = A(i, j).
template <class T>
void spmv_single_upper(qor_int n, T alpha, const T *ap, vec<const T> x, vec<T> y) {
  for (qor_int j = 0; j < n; j++) {
    const T *c = spmv_ucol(ap, j);
    T t = x[j] * alpha, s0 = 0, s1 = 0;
    qor_int i = 0;
    for (; i + 1 < j; i += 2) {
      y[i] = t * c[i] + y[i];
      y[i + 1] = t * c[i + 1] + y[i + 1];
      s0 = s0 + x[i] * c[i];
      s1 = s1 + x[i + 1] * c[i + 1];
    }
    T u = s0 + s1;
    if (i < j) {
      y[i] = t * c[i] + y[i];
      u = u + x[i] * c[i];
    }
    y[j] = (c[j] * t + y[j]) + u * alpha;
  }
}

template <class T>
void spmv_single_lower(qor_int n, T alpha, const T *ap, vec<const T> x, vec<T> y) {
  for (qor_int j = 0; j < n; j++) {
    const T *c = spmv_lcol(ap, n, j) - j;
    T t = x[j] * alpha, s0 = 0, s1 = 0;
    y[j] = c[j] * t + y[j];
    qor_int i = j + 1;
    for (; i + 1 < n; i += 2) {
      y[i] = t * c[i] + y[i];
      y[i + 1] = t * c[i + 1] + y[i + 1];
      s0 = s0 + x[i] * c[i];
      s1 = s1 + x[i + 1] * c[i + 1];
    }
    T u = s0 + s1;
    if (i < n) {
      y[i] = t * c[i] + y[i];
      u = u + x[i] * c[i];
    }
    y[j] = y[j] + u * alpha;
  }
}

// Paired columns, both increments 1.
template <class T> void spmv_pair_upper(qor_int n, T alpha, const T *ap, const T *x, T *y) {
  for (qor_int j0 = 0; j0 + 1 < n; j0 += 2) {
    qor_int j1 = j0 + 1;
    const T *a0 = spmv_ucol(ap, j0), *a1 = spmv_ucol(ap, j1);
    T t0 = alpha * x[j0], t1 = x[j1] * alpha;
    T u0 = 0, u1 = x[j0] * a1[j0];
    row_split sp = split_rows(y, j0, lanes16<T>);
    qor_int i = 0;
    for (; i < sp.head; i++) {
      y[i] = (t0 * a0[i] + t1 * a1[i]) + y[i];
      u1 = u1 + a1[i] * x[i];
      u0 = u0 + a0[i] * x[i];
    }
    if (sp.lanes) {
      lane_acc<T, 1> l0, l1;
      lane_seed(l0, u0);
      lane_seed(l1, u1);
      for (qor_int q = 0; q < sp.body; q++, i++) {
        y[i] = (t0 * a0[i] + y[i]) + t1 * a1[i];
        lane_add(l1, q, a1[i] * x[i]);
        lane_add(l0, q, a0[i] * x[i]);
      }
      u0 = lane_fold(l0);
      u1 = lane_fold(l1);
      for (; i < j0; i++) {
        y[i] = (t0 * a0[i] + t1 * a1[i]) + y[i];
        u1 = u1 + a1[i] * x[i];
        u0 = u0 + a0[i] * x[i];
      }
    }
    y[j1] = (a1[j1] * t1 + y[j1]) + u1 * alpha;
    y[j0] = ((a0[j0] * t0 + y[j0]) + t1 * a1[j0]) + u0 * alpha;
  }
  if (n % 2 == 0) return;
  // The odd last column: eight rows a step, in two registers.
  qor_int j = n - 1;
  const T *c = spmv_ucol(ap, j);
  T t = x[j] * alpha, u = 0;
  row_split sp = split_rows(y, j, 8);
  qor_int i = 0;
  for (; i < sp.head; i++) {
    y[i] = t * c[i] + y[i];
    u = u + x[i] * c[i];
  }
  if (sp.lanes) {
    lane_acc<T, 2> l;
    lane_seed(l, u);
    for (qor_int q = 0; q < sp.body; q++, i++) {
      y[i] = t * c[i] + y[i];
      lane_add(l, q, x[i] * c[i]);
    }
    u = lane_fold(l);
    for (; i < j; i++) {
      y[i] = t * c[i] + y[i];
      u = u + x[i] * c[i];
    }
  }
  y[j] = (c[j] * t + y[j]) + alpha * u;
}

template <class T> void spmv_pair_lower(qor_int n, T alpha, const T *ap, const T *x, T *y) {
  for (qor_int j0 = 0; j0 + 1 < n; j0 += 2) {
    qor_int j1 = j0 + 1;
    const T *a0 = spmv_lcol(ap, n, j0) - j0, *a1 = spmv_lcol(ap, n, j1) - j1;
    T t0 = x[j0] * alpha, t1 = alpha * x[j1];
    T u0 = x[j1] * a0[j1], u1 = 0;
    y[j1] = (a1[j1] * t1 + a0[j1] * t0) + y[j1];
    y[j0] = a0[j0] * t0 + y[j0];
    qor_int i = j1 + 1;
    row_split sp = split_rows(y + i, n - i, lanes16<T>);
    for (qor_int e = i + sp.head; i < e; i++) {
      y[i] = (t1 * a1[i] + t0 * a0[i]) + y[i];
      u1 = u1 + a1[i] * x[i];
      u0 = u0 + a0[i] * x[i];
    }
    if (sp.lanes) {
      lane_acc<T, 1> l0, l1;
      lane_seed(l0, u0);
      lane_seed(l1, u1);
      for (qor_int q = 0; q < sp.body; q++, i++) {
        y[i] = (t1 * a1[i] + y[i]) + t0 * a0[i];
        lane_add(l1, q, a1[i] * x[i]);
        lane_add(l0, q, a0[i] * x[i]);
      }
      u0 = lane_fold(l0);
      u1 = lane_fold(l1);
      for (; i < n; i++) {
        y[i] = (t1 * a1[i] + t0 * a0[i]) + y[i];
        u1 = u1 + a1[i] * x[i];
        u0 = u0 + a0[i] * x[i];
      }
    }
    y[j1] = y[j1] + u1 * alpha;
    y[j0] = y[j0] + u0 * alpha;
  }
  if (n % 2 == 1) y[n - 1] = (x[n - 1] * alpha) * ap[n * (n + 1) / 2 - 1] + y[n - 1];
}

template <class T>
void spmv(const char *uplo, qor_int n, const T *alpha, const T *ap, const T *x, qor_int incx,
          const T *beta, T *y, qor_int incy) {
  if (n == 0) return;
  T al = *alpha, be = *beta;
  if (al == 0 && be == 1) return;
  vec<T> yv = vec_of(y, n, incy);
  scale_vec(n, be, yv);
  if (al == 0) return;
  bool upper = opt_is(uplo, 'U');
  if (incx == 1 && incy == 1) {
    if (upper)
      spmv_pair_upper(n, al, ap, x, y);
    else
      spmv_pair_lower(n, al, ap, x, y);
    return;
  }
  vec<const T> xv = vec_of(x, n, incx);
  if (upper)
    spmv_single_upper(n, al, ap, xv, yv);
  else
    spmv_single_lower(n, al, ap, xv, yv);
}

}  // namespace
QOR_CLASS_END

QOR_KERNEL_API void QOR_BLAS_NAME(sspmv)(const char *uplo, const qor_int *n, const float *alpha,
                                         const float *ap, const float *x, const qor_int *incx,
                                         const float *beta, float *y, const qor_int *incy,
                                         int uplo_len) {
  qor::QOR_CLASS::spmv(uplo, *n, alpha, ap, x, *incx, beta, y, *incy);
}
QOR_KERNEL_API void QOR_BLAS_NAME(dspmv)(const char *uplo, const qor_int *n, const double *alpha,
                                         const double *ap, const double *x, const qor_int *incx,
                                         const double *beta, double *y, const qor_int *incy,
                                         int uplo_len) {
  qor::QOR_CLASS::spmv(uplo, *n, alpha, ap, x, *incx, beta, y, *incy);
}
