// Hermitian rank-2 update A := alpha*x*y^H + conj(alpha)*y*x^H + A in complex double precision,
// on one stored triangle in full (column-major) or packed storage. A column whose x and y
// elements are both zero is skipped; the diagonal of every column leaves with imaginary part +0.
// An off-diagonal element receives x_i*temp1 and y_i*temp2 of its column, grouped by path:
//   paired:  A + (x_i*temp1 + y_i*temp2)   (strided path, rows shared by a pair of columns)
//   in turn: (A + x_i*temp1) + y_i*temp2   (unit stride, a column on its own, a pair's corner)
// The full-storage unit-stride path pairs columns so that one pass over the shared rows serves
// both columns.
#include "blas/kernels/common/ref_common.h"

QOR_CLASS_BEGIN

namespace {

typedef qor_complex16 z;

// Column j of the stored triangle as a pointer indexed by row: col(j)[i] is element (i, j).
struct her2_storage {
  z *a;
  qor_int lda, n;
  bool packed, upper;
  z *col(qor_int j) const {
    if (!packed) return a + j * lda;
    return upper ? a + j * (j + 1) / 2 : a + j * (2 * n - j - 1) / 2;
  }
};

// The factors of column j: temp1 = alpha*conj(y_j), temp2 = conj(alpha*x_j).
struct her2_factors {
  z t1, t2;
};
inline her2_factors her2_factors_of(z alpha, z xj, z yj) { return her2_factors{mul(alpha, conj(yj)), conj(mul(alpha, xj))}; }

template <bool Paired> inline z her2_elem(z a, z xi, z yi, her2_factors f) {
  if (Paired) return add(a, add(mul(xi, f.t1), mul(yi, f.t2)));
  return add(add(a, mul(xi, f.t1)), mul(yi, f.t2));
}

// (Re(x_j*temp1) + Re(A(j, j))) + Re(y_j*temp2), imaginary part +0.
inline z her2_diag(z a, z xj, z yj, her2_factors f) {
  double px = rounded(xj.re * f.t1.re) - rounded(xj.im * f.t1.im);
  double py = rounded(yj.re * f.t2.re) - rounded(yj.im * f.t2.im);
  return z{(px + a.re) + py, 0};
}

// Column j on its own: inactive, only its diagonal's imaginary part is cleared.
template <bool Paired, class VX, class VY>
void her2_column(const her2_storage &s, qor_int j, z alpha, VX x, VY y) {
  z *c = s.col(j);
  z xj = x[j], yj = y[j];
  if (is_zero(xj) && is_zero(yj)) {
    c[j] = z{c[j].re, 0};
    return;
  }
  her2_factors f = her2_factors_of(alpha, xj, yj);
  qor_int lo = s.upper ? 0 : j + 1, hi = s.upper ? j : s.n;
  for (qor_int i = lo; i < hi; i++) c[i] = her2_elem<Paired>(c[i], x[i], y[i], f);
  c[j] = her2_diag(c[j], xj, yj, f);
}

// Columns j and j + 1 of full storage, unit stride: both active share one pass over their
// common rows; otherwise each goes on its own.
void her2_pair(const her2_storage &s, qor_int j, z alpha, const z *x, const z *y) {
  bool act0 = !(is_zero(x[j]) && is_zero(y[j])), act1 = !(is_zero(x[j + 1]) && is_zero(y[j + 1]));
  if (!(act0 && act1)) {
    her2_column<false>(s, j, alpha, x, y);
    her2_column<false>(s, j + 1, alpha, x, y);
    return;
  }
  z *c0 = s.col(j), *c1 = s.col(j + 1);
  her2_factors f0 = her2_factors_of(alpha, x[j], y[j]), f1 = her2_factors_of(alpha, x[j + 1], y[j + 1]);
  qor_int lo = s.upper ? 0 : j + 2, hi = s.upper ? j : s.n;
  for (qor_int i = lo; i < hi; i++) {
    z xi = x[i], yi = y[i];
    c0[i] = her2_elem<true>(c0[i], xi, yi, f0);
    c1[i] = her2_elem<true>(c1[i], xi, yi, f1);
  }
  c0[j] = her2_diag(c0[j], x[j], y[j], f0);
  c1[j + 1] = her2_diag(c1[j + 1], x[j + 1], y[j + 1], f1);
  if (s.upper)
    c1[j] = her2_elem<false>(c1[j], x[j], y[j], f1);
  else
    c0[j + 1] = her2_elem<false>(c0[j + 1], x[j + 1], y[j + 1], f0);
}

void her2(qor_int n, z alpha, const z *x, qor_int incx, const z *y, qor_int incy, const her2_storage &s) {
  if (n == 0 || is_zero(alpha)) return;
  if (incx != 1 || incy != 1) {
    vec<const z> vx = vec_of(x, n, incx), vy = vec_of(y, n, incy);
    for (qor_int j = 0; j < n; j++) her2_column<true>(s, j, alpha, vx, vy);
    return;
  }
  if (s.packed) {
    for (qor_int j = 0; j < n; j++) her2_column<false>(s, j, alpha, x, y);
    return;
  }
  // Upper: column 0 alone (only its diagonal), then pairs; lower: pairs from column 0. A column
  // left over at the end goes alone.
  qor_int j = 0;
  if (s.upper) her2_column<false>(s, j++, alpha, x, y);
  for (; j + 1 < n; j += 2) her2_pair(s, j, alpha, x, y);
  if (j < n) her2_column<false>(s, j, alpha, x, y);
}

}  // namespace

QOR_CLASS_END

using namespace qor::QOR_CLASS;

QOR_KERNEL_API void QOR_BLAS_NAME(zher2)(const char *uplo, const qor_int *n, const qor_complex16 *alpha,
                                       const qor_complex16 *x, const qor_int *incx, const qor_complex16 *y,
                                       const qor_int *incy, qor_complex16 *a, const qor_int *lda, int uplo_len) {
  her2(*n, *alpha, x, *incx, y, *incy, her2_storage{a, *lda, *n, false, opt_is(uplo, 'U')});
}

QOR_KERNEL_API void QOR_BLAS_NAME(zhpr2)(const char *uplo, const qor_int *n, const qor_complex16 *alpha,
                                       const qor_complex16 *x, const qor_int *incx, const qor_complex16 *y,
                                       const qor_int *incy, qor_complex16 *ap, int uplo_len) {
  her2(*n, *alpha, x, *incx, y, *incy, her2_storage{ap, 0, *n, true, opt_is(uplo, 'U')});
}
