// The packed-GEMM copies: alpha times the source (or its transpose) into a plain column-major
// destination. Each value is one product in the working precision, alpha = 0 and 1 included
// (a signalling NaN comes out quiet, 0 times Inf is NaN), so the order of work is free: the
// destination is filled column by column, which for the transposed source reads along a row.
#include "blas/kernels/common/gemm_pack_copies.h"

QOR_CLASS_BEGIN

template <bool Trans, class R>
static void pack_copy(qor_int rows, qor_int cols, const R *src, qor_int ld, R alpha, R *dst, qor_int ldd) {
  for (qor_int j = 0; j < cols; j++) {
    R *d = dst + j * ldd;
    if (Trans) {
      const R *s = src + j;
      for (qor_int i = 0; i < rows; i++) d[i] = alpha * s[i * ld];
    } else {
      const R *s = src + j * ld;
      for (qor_int i = 0; i < rows; i++) d[i] = alpha * s[i];
    }
  }
}

QOR_CLASS_END

using namespace qor::QOR_CLASS;

QOR_GEMM_PACK_COPY(dgemm_dcopy_notrans, double) { pack_copy<false>(*rows, *cols, src, *ld, *alpha, dst, *ldd); }
QOR_GEMM_PACK_COPY(dgemm_dcopy_trans, double) { pack_copy<true>(*rows, *cols, src, *ld, *alpha, dst, *ldd); }
QOR_GEMM_PACK_COPY(sgemm_scopy_notrans, float) { pack_copy<false>(*rows, *cols, src, *ld, *alpha, dst, *ldd); }
QOR_GEMM_PACK_COPY(sgemm_scopy_trans, float) { pack_copy<true>(*rows, *cols, src, *ld, *alpha, dst, *ldd); }
