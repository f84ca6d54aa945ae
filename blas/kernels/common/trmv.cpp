// Triangular multiply with one vector, blocked, in single, double and complex double: diagonal
// blocks of NB (32, 64 for double) are multiplied in place by the unblocked kernel, every
// off-diagonal panel is added by the set's own GEMV with alpha = beta = 1. The driver itself
// does no arithmetic.
//
// Every GEMV source is read before it is multiplied: without transpose the source is the block
// about to be multiplied (panels added right before it), transposed the rows not yet visited
// (panels added right after it). Sub-vectors are always handed on as their lowest-addressed
// element with the caller's increment.
#include "blas/kernels/common/gemv_complex.h"
#include "blas/kernels/common/gemv_real.h"
#include "blas/kernels/common/ref_common.h"
#include "blas/kernels/common/trmv_in.h"
#include "blas/kernels/common/ztrmv_in.h"

QOR_CLASS_BEGIN
namespace {

const float one_s = 1;
const double one_d = 1;
const qor_complex16 one_z = {1, 0};

template <class T> const T *one_ptr() {
  if constexpr (is_complex_v<T>) return &one_z;
  else if constexpr (sizeof(T) == sizeof(float)) return &one_s;
  else return &one_d;
}

// target := target + op(panel)*source, the set's own GEMV called directly.
template <class T>
void panel(const char *trans, qor_int m, qor_int b, const T *a, qor_int lda, const T *src, T *dst, qor_int incx) {
  if constexpr (is_complex_v<T>)
    gemv_complex<T>(trans, &m, &b, one_ptr<T>(), a, &lda, src, &incx, one_ptr<T>(), dst, &incx);
  else
    gemv_real<T>(trans, &m, &b, one_ptr<T>(), a, &lda, src, &incx, one_ptr<T>(), dst, &incx);
}

// x := op(A)*x on one diagonal block, by the unblocked kernel of the precision.
template <class T>
void block(const char *uplo, const char *trans, const char *diag, qor_int b, const T *a, qor_int lda, T *x,
           qor_int incx) {
  if constexpr (std::is_same_v<T, float>) {
    QOR_BLAS_NAME(strmv_in)(uplo, trans, diag, &b, a, &lda, x, &incx, 1, 1, 1);
  } else if constexpr (std::is_same_v<T, double>) {
    QOR_BLAS_NAME(dtrmv_in)(uplo, trans, diag, &b, a, &lda, x, &incx, 1, 1, 1);
  } else {
    QOR_BLAS_NAME(ztrmv_in)(uplo, trans, diag, &b, a, &lda, x, &incx);
  }
}

template <class T, qor_int NB>
void trmv_blocked(const char *uplo, const char *trans, const char *diag, const qor_int *pn, const T *a,
                  const qor_int *plda, T *x, const qor_int *pincx) {
  qor_int n = *pn;
  if (n <= 0) return;
  qor_int lda = *plda, incx = *pincx;
  bool upper = opt_is(uplo, 'U');
  // Element i (1-based) at x1 + (i-1)*incx; x1 is the highest address when incx < 0.
  T *x1 = incx > 0 ? x : x - (n - 1) * incx;
  auto low = [x1, incx](qor_int i1, qor_int i2) { return x1 + ((incx > 0 ? i1 : i2) - 1) * incx; };
  auto at = [a, lda](qor_int i, qor_int j) { return a + (i - 1) + (j - 1) * lda; };

  // Blocks aligned at the top, visited downwards, or aligned at the bottom, visited upwards.
  bool top_down = opt_is(trans, 'N') == upper;
  qor_int count = (n + NB - 1) / NB;
  for (qor_int k = 0; k < count; k++) {
    qor_int j1, j2;
    if (top_down) {
      j1 = k * NB + 1;
      j2 = j1 + NB - 1 < n ? j1 + NB - 1 : n;
    } else {
      j2 = n - k * NB;
      j1 = j2 - NB + 1 > 1 ? j2 - NB + 1 : 1;
    }
    qor_int b = j2 - j1 + 1;
    if (opt_is(trans, 'N')) {
      if (upper && j1 > 1) panel(trans, j1 - 1, b, at(1, j1), lda, low(j1, j2), low(1, j1 - 1), incx);
      if (!upper && j2 < n) panel(trans, n - j2, b, at(j2 + 1, j1), lda, low(j1, j2), low(j2 + 1, n), incx);
      block(uplo, trans, diag, b, at(j1, j1), lda, low(j1, j2), incx);
    } else {
      block(uplo, trans, diag, b, at(j1, j1), lda, low(j1, j2), incx);
      if (upper && j1 > 1) panel(trans, j1 - 1, b, at(1, j1), lda, low(1, j1 - 1), low(j1, j2), incx);
      if (!upper && j2 < n) panel(trans, n - j2, b, at(j2 + 1, j1), lda, low(j2 + 1, n), low(j1, j2), incx);
    }
  }
}

}  // namespace
QOR_CLASS_END

using namespace qor::QOR_CLASS;

QOR_KERNEL_API void QOR_BLAS_NAME(xstrmv)(const char *uplo, const char *trans, const char *diag, const qor_int *n,
                                        const float *a, const qor_int *lda, float *x, const qor_int *incx,
                                        int uplo_len, int trans_len, int diag_len) {
  trmv_blocked<float, 32>(uplo, trans, diag, n, a, lda, x, incx);
}
QOR_KERNEL_API void QOR_BLAS_NAME(xdtrmv)(const char *uplo, const char *trans, const char *diag, const qor_int *n,
                                        const double *a, const qor_int *lda, double *x, const qor_int *incx,
                                        int uplo_len, int trans_len, int diag_len) {
  trmv_blocked<double, 64>(uplo, trans, diag, n, a, lda, x, incx);
}
QOR_KERNEL_API void QOR_BLAS_NAME(xztrmv)(const char *uplo, const char *trans, const char *diag, const qor_int *n,
                                        const qor_complex16 *a, const qor_int *lda, qor_complex16 *x,
                                        const qor_int *incx, int uplo_len, int trans_len, int diag_len) {
  trmv_blocked<qor_complex16, 32>(uplo, trans, diag, n, a, lda, x, incx);
}
