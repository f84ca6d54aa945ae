// Hermitian band matrix-vector product y := alpha*A*x + beta*y in complex double precision, A
// with k super- (upper form) or sub-diagonals (lower form) in band storage. One column at a
// time, each dot product one sequential sum; only the real part of a diagonal is read.
#include "blas/kernels/common/ref_common.h"
#include "service/helpers.h"

QOR_CLASS_BEGIN

namespace {

typedef qor_complex16 z;

template <class VX, class VY>
void hbmv_columns(bool upper, qor_int n, qor_int k, z alpha, const z *a, qor_int lda, VX x, VY y) {
  for (qor_int j = 0; j < n; j++) {
    // c[i] is element (i, j): the diagonal sits in band row k (upper) or 0 (lower).
    const z *c = a + j * lda + (upper ? k - j : -j);
    z temp1 = mul(alpha, x[j]), temp2 = zero<z>();
    qor_int lo = upper ? (j > k ? j - k : 0) : j + 1, hi = upper ? j : (n - 1 - j > k ? j + k + 1 : n);
    if (!upper) y[j] = add(y[j], smul(c[j].re, temp1));
    for (qor_int i = lo; i < hi; i++) {
      z ci = c[i];
      y[i] = add(y[i], mul(temp1, ci));
      temp2 = add(temp2, mul(conj(ci), x[i]));
    }
    if (upper)
      y[j] = add(add(y[j], smul(c[j].re, temp1)), mul(alpha, temp2));
    else
      y[j] = add(y[j], mul(alpha, temp2));
  }
}

void zhbmv(const char *uplo, qor_int n, qor_int k, z alpha, const z *a, qor_int lda, const z *x, qor_int incx, z beta,
           z *y, qor_int incy) {
  if (n == 0) return;
  if (is_zero(alpha) && is_one(beta)) return;
  vec<const z> vx = vec_of(x, n, incx);
  vec<z> vy = vec_of(y, n, incy);
  scale_vec(n, beta, vy);
  if (is_zero(alpha)) return;
  bool upper = qor_serv_lsame(uplo, "U", 1, 1) != 0;
  if (incx == 1 && incy == 1)
    hbmv_columns(upper, n, k, alpha, a, lda, x, y);
  else
    hbmv_columns(upper, n, k, alpha, a, lda, vx, vy);
}

}  // namespace

QOR_CLASS_END

using namespace qor::QOR_CLASS;

QOR_KERNEL_API void QOR_BLAS_NAME(zhbmv)(const char *uplo, const qor_int *n, const qor_int *k,
                                       const qor_complex16 *alpha, const qor_complex16 *a, const qor_int *lda,
                                       const qor_complex16 *x, const qor_int *incx, const qor_complex16 *beta,
                                       qor_complex16 *y, const qor_int *incy, int uplo_len) {
  zhbmv(uplo, *n, *k, *alpha, a, *lda, x, *incx, *beta, y, *incy);
}
