// HER2K drivers of the generic set: C := alpha*A*B^H + conj(alpha)*B*A^H + beta*C (trans 'N') or
// alpha*A^H*B + conj(alpha)*B^H*A + beta*C (any other letter) on one triangle of C, beta real and
// the diagonal kept real, by the blocked rank-update driver.
#include "blas/kernels/common/rank_update_driver.h"

QOR_CLASS_BEGIN

namespace {

//                                  element        herm  2k    NB 'N' NB other  order of W
struct cher2k_row : rank_shape<qor_complex8, true, true, 128, 128, 128> {
  static constexpr bool heap = true;
  static constexpr const char *check_name = "CHER2K";
  static constexpr auto *fallback = &QOR_BLAS_NAME(cher2k_nobufs);
};
// 64 x 64 complex doubles: 64 KiB, kept on the stack.
struct zher2k_row : rank_shape<qor_complex16, true, true, 64, 64, 64> {
  static constexpr bool heap = false;
};

}  // namespace

QOR_CLASS_END

using namespace qor::QOR_CLASS;

QOR_KERNEL_API void QOR_BLAS_NAME(xcher2k)(const char *uplo, const char *trans, const qor_int *n, const qor_int *k,
                                           const qor_complex8 *alpha, const qor_complex8 *a, const qor_int *lda,
                                           const qor_complex8 *b, const qor_int *ldb, const float *beta,
                                           qor_complex8 *c, const qor_int *ldc, int uplo_len, int trans_len) {
  rank_update<cher2k_row>(uplo, trans, n, k, alpha, a, lda, b, ldb, beta, c, ldc);
}

QOR_KERNEL_API void QOR_BLAS_NAME(xzher2k)(const char *uplo, const char *trans, const qor_int *n, const qor_int *k,
                                           const qor_complex16 *alpha, const qor_complex16 *a, const qor_int *lda,
                                           const qor_complex16 *b, const qor_int *ldb, const double *beta,
                                           qor_complex16 *c, const qor_int *ldc, int uplo_len, int trans_len) {
  rank_update<zher2k_row>(uplo, trans, n, k, alpha, a, lda, b, ldb, beta, c, ldc);
}
