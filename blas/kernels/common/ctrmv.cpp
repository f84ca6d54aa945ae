// Single-complex triangular multiply with one vector, blocked: diagonal blocks of 64 go to the
// inner kernel, every off-diagonal rectangle to the set's own complex GEMV with alpha = beta = 1.
// The driver does no arithmetic and needs no work vector: the order of the calls alone keeps
// every element of x that a later call reads at its entry value. Without transpose each
// rectangle is added right before its block is multiplied (its source is that block); with
// transpose right after (its source lies in the blocks not yet visited). Blocks start at the end
// of the triangle where the updates flow from, so the short block comes last.
#include "blas/kernels/common/ref_common.h"
#include "blas/kernels/common/trmv_in.h"

QOR_CLASS_BEGIN
namespace {

typedef qor_complex8 c8;

const qor_int block = 64;
const c8 one = {1, 0};

void ctrmv(const char *uplo, const char *trans, const char *diag, qor_int n, const c8 *a, const qor_int *plda, c8 *x,
           const qor_int *pincx) {
  if (n <= 0) return;
  qor_int lda = *plda, incx = *pincx;
  bool upper = opt_is(uplo, 'U'), notrans = opt_is(trans, 'N');
  // Element i (1-based) at x1 + (i-1)*incx; a segment goes on as its lowest-addressed element.
  c8 *x1 = incx > 0 ? x : x - (n - 1) * incx;
  auto seg = [x1, incx](qor_int p, qor_int q) { return x1 + ((incx > 0 ? p : q) - 1) * incx; };
  auto at = [a, lda](qor_int i, qor_int j) { return a + (i - 1) + (j - 1) * lda; };
  auto inner = [&](qor_int js, qor_int je) {
    qor_int nb = je - js + 1;
    QOR_BLAS_NAME(ctrmv_in)(uplo, trans, diag, &nb, at(js, js), plda, seg(js, je), pincx, 1, 1, 1);
  };
  auto rect = [&](qor_int i, qor_int js, qor_int m, qor_int nb, c8 *xin, c8 *yout) {
    QOR_BLAS_NAME(xcgemv)(trans, &m, &nb, &one, at(i, js), plda, xin, pincx, &one, yout, pincx, 1);
  };

  // Visiting order: from the top for (N, upper) and (T/C, lower), from the bottom otherwise.
  bool from_top = notrans == upper;
  qor_int count = (n + block - 1) / block;
  for (qor_int k = 0; k < count; k++) {
    qor_int js, je;
    if (from_top) {
      js = k * block + 1;
      je = js + block - 1 < n ? js + block - 1 : n;
    } else {
      je = n - k * block;
      js = je - block + 1 > 1 ? je - block + 1 : 1;
    }
    qor_int nb = je - js + 1;
    if (notrans) {
      if (upper && js > 1) rect(1, js, js - 1, nb, seg(js, je), seg(1, js - 1));
      if (!upper && je < n) rect(je + 1, js, n - je, nb, seg(js, je), seg(je + 1, n));
      inner(js, je);
    } else {
      inner(js, je);
      if (upper && js > 1) rect(1, js, js - 1, nb, seg(1, js - 1), seg(js, je));
      if (!upper && je < n) rect(je + 1, js, n - je, nb, seg(je + 1, n), seg(js, je));
    }
  }
}

}  // namespace
QOR_CLASS_END

QOR_KERNEL_API void QOR_BLAS_NAME(xctrmv)(const char *uplo, const char *trans, const char *diag, const qor_int *n,
                                        const qor_complex8 *a, const qor_int *lda, qor_complex8 *x,
                                        const qor_int *incx, int uplo_len, int trans_len, int diag_len) {
  qor::QOR_CLASS::ctrmv(uplo, trans, diag, *n, a, lda, x, incx);
}
