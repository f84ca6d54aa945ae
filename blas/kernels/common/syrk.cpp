// SYRK drivers of the generic set: C := alpha*A*A^T + beta*C (trans 'N') or alpha*A^T*A + beta*C
// (any other letter) on one triangle of C, nothing conjugated, by the blocked rank-update driver.
#include "blas/kernels/common/rank_update_driver.h"

QOR_CLASS_BEGIN

namespace {

//                                 element        herm   2k     NB 'N' NB other  order of W
struct ssyrk_row : rank_shape<float, false, false, 128, 64, 128> {
  static constexpr bool heap = false;
};
struct dsyrk_row : rank_shape<double, false, false, 128, 64, 128> {
  static constexpr bool heap = true;
  static constexpr const char *check_name = "DSYRK";
  static constexpr auto *fallback = &QOR_BLAS_NAME(dsyrk_nobufs);
};
struct csyrk_row : rank_shape<qor_complex8, false, false, 128, 128, 128> {
  static constexpr bool heap = true;
  static constexpr const char *check_name = "CSYRK";
  static constexpr auto *fallback = &QOR_BLAS_NAME(csyrk_nobufs);
};
struct zsyrk_row : rank_shape<qor_complex16, false, false, 128, 32, 128> {
  static constexpr bool heap = true;
  static constexpr const char *check_name = "ZSYRK";
  static constexpr auto *fallback = &QOR_BLAS_NAME(zsyrk_nobufs);
};

}  // namespace

QOR_CLASS_END

using namespace qor::QOR_CLASS;

QOR_KERNEL_API void QOR_BLAS_NAME(xssyrk)(const char *uplo, const char *trans, const qor_int *n, const qor_int *k,
                                          const float *alpha, const float *a, const qor_int *lda, const float *beta,
                                          float *c, const qor_int *ldc, int uplo_len, int trans_len) {
  rank_update<ssyrk_row>(uplo, trans, n, k, alpha, a, lda, nullptr, nullptr, beta, c, ldc);
}

QOR_KERNEL_API void QOR_BLAS_NAME(xdsyrk)(const char *uplo, const char *trans, const qor_int *n, const qor_int *k,
                                          const double *alpha, const double *a, const qor_int *lda,
                                          const double *beta, double *c, const qor_int *ldc, int uplo_len,
                                          int trans_len) {
  rank_update<dsyrk_row>(uplo, trans, n, k, alpha, a, lda, nullptr, nullptr, beta, c, ldc);
}

QOR_KERNEL_API void QOR_BLAS_NAME(xcsyrk)(const char *uplo, const char *trans, const qor_int *n, const qor_int *k,
                                          const qor_complex8 *alpha, const qor_complex8 *a, const qor_int *lda,
                                          const qor_complex8 *beta, qor_complex8 *c, const qor_int *ldc,
                                          int uplo_len, int trans_len) {
  rank_update<csyrk_row>(uplo, trans, n, k, alpha, a, lda, nullptr, nullptr, beta, c, ldc);
}

QOR_KERNEL_API void QOR_BLAS_NAME(xzsyrk)(const char *uplo, const char *trans, const qor_int *n, const qor_int *k,
                                          const qor_complex16 *alpha, const qor_complex16 *a, const qor_int *lda,
                                          const qor_complex16 *beta, qor_complex16 *c, const qor_int *ldc,
                                          int uplo_len, int trans_len) {
  rank_update<zsyrk_row>(uplo, trans, n, k, alpha, a, lda, nullptr, nullptr, beta, c, ldc);
}
