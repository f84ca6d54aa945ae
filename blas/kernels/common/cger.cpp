// Rank-one updates of a general single-complex matrix in the generic set:
//   CGERU  A := alpha*x*y^T + A
//   CGERC  A := alpha*x*y^H + A
// Column j takes A(i, j) + x(i)*t(j) element by element, with t(j) = alpha*y(j) (CGERC:
// alpha*conj(y(j))) formed once; every product part is rounded before the addition. Which
// columns are skipped for a zero y element differs between the two routines on the unit-stride
// path: CGERC skips every zero column, CGERU tests only what chooses its four-column sweep (and
// then the first column of a group swept one by one), so it adds x(i)*0 elsewhere, which shows
// only through the sign of a zero or a NaN from an infinite x(i).
#include "blas/kernels/common/ref_common.h"

QOR_CLASS_BEGIN
namespace {

typedef qor_complex8 cger_c8;

// t = y*alpha, conjugated y for CGERC.
template <bool Conj> inline cger_c8 cger_factor(cger_c8 al, cger_c8 y) {
  return mul(conj_if<Conj>(y), al);
}

// Column c (rows [0, m)) += x*t.
inline void cger_column(qor_int m, cger_c8 t, vec<const cger_c8> x, cger_c8 *c) {
  for (qor_int i = 0; i < m; i++) c[i] = add(c[i], mul(t, x[i]));
}

template <bool Conj>
void cger(qor_int m, qor_int n, const cger_c8 *alpha, const cger_c8 *x, qor_int incx,
          const cger_c8 *y, qor_int incy, cger_c8 *a, qor_int lda) {
  if (m == 0 || n == 0) return;
  cger_c8 al = *alpha;
  if (is_zero(al)) return;
  vec<const cger_c8> xv = vec_of(x, m, incx), yv = vec_of(y, n, incy);
  auto column = [&](qor_int j) { cger_column(m, cger_factor<Conj>(al, yv[j]), xv, a + j * lda); };
  if (incx != 1 || incy != 1) {
    for (qor_int j = 0; j < n; j++)
      if (!is_zero(yv[j])) column(j);
    return;
  }
  qor_int j = 0;
  for (qor_int nb = n - n % 4; j < nb; j += 4) {
    if (!is_zero(y[j]) && !is_zero(y[j + 1]) && !is_zero(y[j + 2]) && !is_zero(y[j + 3])) {
      cger_c8 t[4];
      for (int k = 0; k < 4; k++) t[k] = cger_factor<Conj>(al, y[j + k]);
      cger_c8 *c = a + j * lda;
      for (qor_int i = 0; i < m; i++) {
        cger_c8 xi = x[i];
        for (int k = 0; k < 4; k++) c[i + k * lda] = add(c[i + k * lda], mul(t[k], xi));
      }
    } else {
      for (int k = 0; k < 4; k++)
        if ((!Conj && k > 0) || !is_zero(y[j + k])) column(j + k);
    }
  }
  for (; j < n; j++)
    if (!Conj || !is_zero(y[j])) column(j);
}

}  // namespace
QOR_CLASS_END

QOR_KERNEL_API void QOR_BLAS_NAME(xcgeru)(const qor_int *m, const qor_int *n,
                                          const qor_complex8 *alpha, const qor_complex8 *x,
                                          const qor_int *incx, const qor_complex8 *y,
                                          const qor_int *incy, qor_complex8 *a,
                                          const qor_int *lda) {
  qor::QOR_CLASS::cger<false>(*m, *n, alpha, x, *incx, y, *incy, a, *lda);
}
QOR_KERNEL_API void QOR_BLAS_NAME(xcgerc)(const qor_int *m, const qor_int *n,
                                          const qor_complex8 *alpha, const qor_complex8 *x,
                                          const qor_int *incx, const qor_complex8 *y,
                                          const qor_int *incy, qor_complex8 *a,
                                          const qor_int *lda) {
  qor::QOR_CLASS::cger<true>(*m, *n, alpha, x, *incx, y, *incy, a, *lda);
}
