// SYR2K drivers of the generic set: C := alpha*A*B^T + alpha*B*A^T + beta*C (trans 'N') or
// alpha*A^T*B + alpha*B^T*A + beta*C (any other letter) on one triangle of C, nothing
// conjugated, by the blocked rank-update driver.
#include "blas/kernels/common/rank_update_driver.h"

QOR_CLASS_BEGIN

namespace {

//                                  element        herm   2k    NB 'N' NB other  order of W
struct ssyr2k_row : rank_shape<float, false, true, 128, 128, 128> {
  static constexpr bool heap = false;
};
struct dsyr2k_row : rank_shape<double, false, true, 128, 128, 128> {
  static constexpr bool heap = true;
  static constexpr const char *check_name = "DSYR2K";
  static constexpr auto *fallback = &QOR_BLAS_NAME(dsyr2k_nobufs);
};
struct csyr2k_row : rank_shape<qor_complex8, false, true, 128, 128, 128> {
  static constexpr bool heap = true;
  static constexpr const char *check_name = "CSYR2K";
  static constexpr auto *fallback = &QOR_BLAS_NAME(csyr2k_nobufs);
};
// 64 x 64 complex doubles: 64 KiB, kept on the stack like the single-precision area.
struct zsyr2k_row : rank_shape<qor_complex16, false, true, 64, 64, 64> {
  static constexpr bool heap = false;
};

}  // namespace

QOR_CLASS_END

using namespace qor::QOR_CLASS;

QOR_KERNEL_API void QOR_BLAS_NAME(xssyr2k)(const char *uplo, const char *trans, const qor_int *n, const qor_int *k,
                                           const float *alpha, const float *a, const qor_int *lda, const float *b,
                                           const qor_int *ldb, const float *beta, float *c, const qor_int *ldc,
                                           int uplo_len, int trans_len) {
  rank_update<ssyr2k_row>(uplo, trans, n, k, alpha, a, lda, b, ldb, beta, c, ldc);
}

QOR_KERNEL_API void QOR_BLAS_NAME(xdsyr2k)(const char *uplo, const char *trans, const qor_int *n, const qor_int *k,
                                           const double *alpha, const double *a, const qor_int *lda,
                                           const double *b, const qor_int *ldb, const double *beta, double *c,
                                           const qor_int *ldc, int uplo_len, int trans_len) {
  rank_update<dsyr2k_row>(uplo, trans, n, k, alpha, a, lda, b, ldb, beta, c, ldc);
}

QOR_KERNEL_API void QOR_BLAS_NAME(xcsyr2k)(const char *uplo, const char *trans, const qor_int *n, const qor_int *k,
                                           const qor_complex8 *alpha, const qor_complex8 *a, const qor_int *lda,
                                           const qor_complex8 *b, const qor_int *ldb, const qor_complex8 *beta,
                                           qor_complex8 *c, const qor_int *ldc, int uplo_len, int trans_len) {
  rank_update<csyr2k_row>(uplo, trans, n, k, alpha, a, lda, b, ldb, beta, c, ldc);
}

QOR_KERNEL_API void QOR_BLAS_NAME(xzsyr2k)(const char *uplo, const char *trans, const qor_int *n, const qor_int *k,
                                           const qor_complex16 *alpha, const qor_complex16 *a, const qor_int *lda,
                                           const qor_complex16 *b, const qor_int *ldb, const qor_complex16 *beta,
                                           qor_complex16 *c, const qor_int *ldc, int uplo_len, int trans_len) {
  rank_update<zsyr2k_row>(uplo, trans, n, k, alpha, a, lda, b, ldb, beta, c, ldc);
}
