// Complex single Hermitian rank-1 and rank-2 updates of one triangle, in full (CHER, CHER2) and
// packed (CHPR, CHPR2) storage. Every element of the triangle receives one update, so the
// cutting of the column loops does not show in the result. A column whose x element (both the x
// and the y element for rank 2) is zero is skipped, but its diagonal element still gets its
// imaginary part set to +0: that part is never read and always written as zero. The rank-2
// updates add their two products to an off-diagonal element as (A + p) + q with unit strides
// and as A + (p + q) otherwise.
#include "blas/kernels/common/complex_ops.h"
#include "blas/kernels/common/level1_lanes.h"

QOR_CLASS_BEGIN
namespace {

typedef qor_complex8 c8;

inline c8 cmul(c8 u, c8 v) { return c8{rounded(u.re * v.re) - rounded(u.im * v.im), rounded(u.re * v.im) + rounded(u.im * v.re)}; }
inline c8 cadd(c8 a, c8 b) { return c8{a.re + b.re, a.im + b.im}; }
inline bool czero(c8 v) { return v.re == 0 && v.im == 0; }

// Column j (1-based) of the triangle: a pointer to its element in row 1 (upper) or row j (lower)
// minus that row, so that element (i, j) is col[i - 1] in both storages.
struct full_cols {
  c8 *a;
  qor_int lda;
  c8 *col(qor_int j, bool) const { return a + (j - 1) * lda; }
};
struct packed_cols {
  c8 *ap;
  qor_int n;
  c8 *col(qor_int j, bool upper) const {
    return upper ? ap + j * (j - 1) / 2 : ap + (2 * n - j) * (j - 1) / 2;
  }
};

inline bool letter_is(const char *p, char upper) { return *p == upper || *p == upper + ('a' - 'A'); }

template <class S> void her(bool upper, qor_int n, float alpha, const c8 *x, qor_int incx, S a) {
  if (n == 0 || alpha == 0) return;
  const c8 *x1 = level1::first_elem(x, n, incx);
  auto X = [&](qor_int i) { return x1[(i - 1) * incx]; };
  for (qor_int j = 1; j <= n; j++) {
    c8 *c = a.col(j, upper), xj = X(j);
    if (czero(xj)) {
      c[j - 1].im = 0;
      continue;
    }
    c8 temp = {alpha * xj.re, alpha * -xj.im};
    qor_int lo = upper ? 1 : j + 1, hi = upper ? j - 1 : n;
    for (qor_int i = lo; i <= hi; i++) c[i - 1] = cadd(c[i - 1], cmul(X(i), temp));
    c[j - 1].re = cmul(xj, temp).re + c[j - 1].re;
    c[j - 1].im = 0;
  }
}

template <class S>
void her2(bool upper, qor_int n, c8 alpha, const c8 *x, qor_int incx, const c8 *y, qor_int incy, S a) {
  if (n == 0 || czero(alpha)) return;
  const c8 *x1 = level1::first_elem(x, n, incx), *y1 = level1::first_elem(y, n, incy);
  auto X = [&](qor_int i) { return x1[(i - 1) * incx]; };
  auto Y = [&](qor_int i) { return y1[(i - 1) * incy]; };
  bool unit = incx == 1 && incy == 1;
  for (qor_int j = 1; j <= n; j++) {
    c8 *c = a.col(j, upper), xj = X(j), yj = Y(j);
    if (czero(xj) && czero(yj)) {
      c[j - 1].im = 0;
      continue;
    }
    c8 temp1 = cmul(alpha, c8{yj.re, -yj.im}), ax = cmul(alpha, xj), temp2 = {ax.re, -ax.im};
    qor_int lo = upper ? 1 : j + 1, hi = upper ? j - 1 : n;
    for (qor_int i = lo; i <= hi; i++) {
      c8 p = cmul(X(i), temp1), q = cmul(Y(i), temp2);
      c[i - 1] = unit ? cadd(cadd(c[i - 1], p), q) : cadd(c[i - 1], cadd(p, q));
    }
    c[j - 1].re = (cmul(xj, temp1).re + c[j - 1].re) + cmul(yj, temp2).re;
    c[j - 1].im = 0;
  }
}

}  // namespace
QOR_CLASS_END

using namespace qor::QOR_CLASS;

// uplo U or u selects the upper triangle, any other letter the lower.
QOR_KERNEL_API void QOR_BLAS_NAME(cher)(const char *uplo, const qor_int *n, const float *alpha,
                                      const qor_complex8 *x, const qor_int *incx, qor_complex8 *a,
                                      const qor_int *lda, int uplo_len) {
  her(letter_is(uplo, 'U'), *n, *alpha, x, *incx, full_cols{a, *lda});
}
QOR_KERNEL_API void QOR_BLAS_NAME(chpr)(const char *uplo, const qor_int *n, const float *alpha,
                                      const qor_complex8 *x, const qor_int *incx, qor_complex8 *ap,
                                      int uplo_len) {
  her(letter_is(uplo, 'U'), *n, *alpha, x, *incx, packed_cols{ap, *n});
}
QOR_KERNEL_API void QOR_BLAS_NAME(cher2)(const char *uplo, const qor_int *n, const qor_complex8 *alpha,
                                       const qor_complex8 *x, const qor_int *incx, const qor_complex8 *y,
                                       const qor_int *incy, qor_complex8 *a, const qor_int *lda, int uplo_len) {
  her2(letter_is(uplo, 'U'), *n, *alpha, x, *incx, y, *incy, full_cols{a, *lda});
}
QOR_KERNEL_API void QOR_BLAS_NAME(chpr2)(const char *uplo, const qor_int *n, const qor_complex8 *alpha,
                                       const qor_complex8 *x, const qor_int *incx, const qor_complex8 *y,
                                       const qor_int *incy, qor_complex8 *ap, int uplo_len) {
  her2(letter_is(uplo, 'U'), *n, *alpha, x, *incx, y, *incy, packed_cols{ap, *n});
}
