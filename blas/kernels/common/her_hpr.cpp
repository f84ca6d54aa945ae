// Hermitian rank-1 update A := alpha*x*x^H + A, alpha real, in complex double precision, on one
// stored triangle in full (column-major) or packed storage. A column whose x element is zero is
// skipped; the diagonal of every column leaves with imaginary part +0. With unit stride the
// off-diagonal part of a column goes to the set's complex AXPY, whose element order it takes.
#include "blas/kernels/common/axpy.h"
#include "blas/kernels/common/ref_common.h"

QOR_CLASS_BEGIN

namespace {

typedef qor_complex16 z;

// Column j of the stored triangle as a pointer indexed by row: col(j)[i] is element (i, j).
struct her_storage {
  z *a;
  qor_int lda, n;
  bool packed, upper;
  z *col(qor_int j) const {
    if (!packed) return a + j * lda;
    return upper ? a + j * (j + 1) / 2 : a + j * (2 * n - j - 1) / 2;
  }
};

void her(qor_int n, double alpha, const z *x, qor_int incx, her_storage s) {
  if (n == 0 || alpha == 0) return;
  vec<const z> vx = vec_of(x, n, incx);
  for (qor_int j = 0; j < n; j++) {
    z *c = s.col(j);
    z xj = vx[j];
    if (is_zero(xj)) {
      c[j] = z{c[j].re, 0};
      continue;
    }
    z temp = {alpha * xj.re, alpha * -xj.im};
    qor_int lo = s.upper ? 0 : j + 1, hi = s.upper ? j : n;
    if (!s.upper) c[j] = z{c[j].re + (rounded(xj.re * temp.re) - rounded(xj.im * temp.im)), 0};
    if (incx == 1) {
      zaxpy(hi - lo, temp, x + lo, 1, c + lo, 1);
    } else {
      for (qor_int i = lo; i < hi; i++) c[i] = add(c[i], mul(vx[i], temp));
    }
    if (s.upper) c[j] = z{c[j].re + (rounded(xj.re * temp.re) - rounded(xj.im * temp.im)), 0};
  }
}

}  // namespace

QOR_CLASS_END

using namespace qor::QOR_CLASS;

QOR_KERNEL_API void QOR_BLAS_NAME(zher)(const char *uplo, const qor_int *n, const double *alpha,
                                      const qor_complex16 *x, const qor_int *incx, qor_complex16 *a,
                                      const qor_int *lda, int uplo_len) {
  her(*n, *alpha, x, *incx, her_storage{a, *lda, *n, false, opt_is(uplo, 'U')});
}

QOR_KERNEL_API void QOR_BLAS_NAME(zhpr)(const char *uplo, const qor_int *n, const double *alpha,
                                      const qor_complex16 *x, const qor_int *incx, qor_complex16 *ap,
                                      int uplo_len) {
  her(*n, *alpha, x, *incx, her_storage{ap, 0, *n, true, opt_is(uplo, 'U')});
}
