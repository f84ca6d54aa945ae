// Complex double triangular solve with one vector, blocked: diagonal blocks of 32 go to the
// leaves, every off-diagonal panel to GEMV through the common front end (so the panels run in
// whatever GEMV the dispatcher picks for the process). The driver itself does no arithmetic.
//
// The full blocks are aligned with the row at which the solve starts; the n mod 32 rows left
// over are solved last. The no-transpose solves apply each panel right after its diagonal block
// (the solved block updates every open row); the transposed solves right before it (every
// solved row updates the block).
#include "blas/interface/frontends.h"
#include "blas/kernels/common/ref_common.h"
#include "blas/kernels/common/ztrsv_leaves.h"

QOR_CLASS_BEGIN
namespace {

typedef qor_complex16 c16;
typedef void leaf_fn(const qor_int *n, const c16 *a, const qor_int *lda, c16 *x, const qor_int *incx);

const qor_int block = 32;
const c16 minus_one = {-1, 0}, one = {1, 0};

leaf_fn *leaf_of(bool upper, const char *trans, bool unit) {
  if (opt_is(trans, 'N')) {
    if (upper) return unit ? QOR_BLAS_NAME(ztrsv_unu) : QOR_BLAS_NAME(ztrsv_unn);
    return unit ? QOR_BLAS_NAME(ztrsv_lnu) : QOR_BLAS_NAME(ztrsv_lnn);
  }
  if (opt_is(trans, 'T')) {
    if (upper) return unit ? QOR_BLAS_NAME(ztrsv_utu) : QOR_BLAS_NAME(ztrsv_utn);
    return unit ? QOR_BLAS_NAME(ztrsv_ltu) : QOR_BLAS_NAME(ztrsv_ltn);
  }
  if (upper) return unit ? QOR_BLAS_NAME(ztrsv_ucu) : QOR_BLAS_NAME(ztrsv_ucn);
  return unit ? QOR_BLAS_NAME(ztrsv_lcu) : QOR_BLAS_NAME(ztrsv_lcn);
}

// x with the BLAS-standard addressing: element i (1-based) at x0 + (i-1)*inc, x0 being the
// address of element 1 (the highest address when inc < 0).
struct xvec {
  c16 *x0;
  qor_int inc;
  c16 *at(qor_int i) const { return x0 + (i - 1) * inc; }
  // Lowest-addressed element of elements i1 .. i2, the form GEMV and the upper transposed leaves
  // take.
  c16 *low(qor_int i1, qor_int i2) const { return inc > 0 ? at(i1) : at(i2); }
};

void ztrsv(const char *uplo, const char *trans, const char *diag, qor_int n, const c16 *a, const qor_int *plda,
           c16 *x, const qor_int *pincx) {
  if (n <= 0) return;
  qor_int lda = *plda, incx = *pincx;
  bool upper = opt_is(uplo, 'U');
  leaf_fn *leaf = leaf_of(upper, trans, !opt_is(diag, 'N'));
  xvec v{incx > 0 ? x : x - (n - 1) * incx, incx};
  auto at = [a, lda](qor_int i, qor_int j) { return a + (i - 1) + (j - 1) * lda; };

  if (opt_is(trans, 'N')) {
    qor_int nb = n / block, r = n % block;
    if (upper) {
      for (qor_int k = 1; k <= nb; k++) {
        qor_int s = n - block * k + 1, m = s - 1;
        leaf(&block, at(s, s), &lda, v.at(s), &incx);
        if (m > 0)
          qor_blas_zgemv(trans, &m, &block, &minus_one, at(1, s), &lda, v.low(s, s + block - 1), &incx, &one,
                         v.low(1, m), &incx, 1);
      }
      if (r > 0) leaf(&r, at(1, 1), &lda, v.at(1), &incx);
    } else {
      for (qor_int k = 1; k <= nb; k++) {
        qor_int s = block * (k - 1) + 1, m = n - block * k;
        leaf(&block, at(s, s), &lda, v.at(s), &incx);
        if (m > 0)
          qor_blas_zgemv(trans, &m, &block, &minus_one, at(block * k + 1, s), &lda, v.low(s, s + block - 1), &incx,
                         &one, v.low(block * k + 1, n), &incx, 1);
      }
      if (r > 0) leaf(&r, at(block * nb + 1, block * nb + 1), &lda, v.at(block * nb + 1), &incx);
    }
    return;
  }
  if (upper) {
    for (qor_int j1 = 1; j1 <= n; j1 += block) {
      qor_int j2 = j1 + block - 1 < n ? j1 + block - 1 : n, b = j2 - j1 + 1, m = j1 - 1;
      if (m > 0)
        qor_blas_zgemv(trans, &m, &b, &minus_one, at(1, j1), &lda, v.low(1, m), &incx, &one, v.low(j1, j2), &incx, 1);
      leaf(&b, at(j1, j1), &lda, v.low(j1, j2), &incx);
    }
  } else {
    for (qor_int j2 = n; j2 >= 1; j2 -= block) {
      qor_int j1 = j2 - block + 1 > 1 ? j2 - block + 1 : 1, b = j2 - j1 + 1, m = n - j2;
      if (m > 0)
        qor_blas_zgemv(trans, &m, &b, &minus_one, at(j2 + 1, j1), &lda, v.low(j2 + 1, n), &incx, &one, v.low(j1, j2),
                       &incx, 1);
      leaf(&b, at(j1, j1), &lda, v.at(j1), &incx);
    }
  }
}

}  // namespace
QOR_CLASS_END

QOR_KERNEL_API void QOR_BLAS_NAME(xztrsv)(const char *uplo, const char *trans, const char *diag, const qor_int *n,
                                        const qor_complex16 *a, const qor_int *lda, qor_complex16 *x,
                                        const qor_int *incx, int uplo_len, int trans_len, int diag_len) {
  qor::QOR_CLASS::ztrsv(uplo, trans, diag, *n, a, lda, x, incx);
}
