// Level-2 kernels on band and packed matrices: complex GBMV, HBMV, HPR, HPR2, TBMV.
#include "blas/kernels/common/ref_level2.h"

using namespace qor::QOR_CLASS;
typedef qor_complex8 c8;
typedef qor_complex16 c16;

#define GBMV(name, T)                                                                            \
  QOR_REF_ROUTINE void QOR_BLAS_NAME(name)(const char *trans, const qor_int *m, const qor_int *n,   \
                                        const qor_int *kl, const qor_int *ku, const T *alpha,    \
                                        const T *a, const qor_int *lda, const T *x,              \
                                        const qor_int *incx, const T *beta, T *y,                \
                                        const qor_int *incy, int trans_len) {                    \
    gemv(op_of<T>(trans), *m, *n, *alpha, band_general(a, *lda, *m, *kl, *ku), x, *incx, *beta,  \
         y, *incy);                                                                              \
  }
GBMV(cgbmv, c8)

// Symmetric (real) and Hermitian (complex) forms share one template, as for full storage.
#define HBMV(name, T)                                                                            \
  QOR_REF_ROUTINE void QOR_BLAS_NAME(name)(const char *uplo, const qor_int *n, const qor_int *k,    \
                                        const T *alpha, const T *a, const qor_int *lda,          \
                                        const T *x, const qor_int *incx, const T *beta, T *y,    \
                                        const qor_int *incy, int uplo_len) {                     \
    bool upper = opt_is(uplo, 'U');                                                              \
    hemv(upper, *n, *alpha, band_triangle(a, *lda, *n, *k, upper), x, *incx, *beta, y, *incy);   \
  }
HBMV(chbmv, c8)

#define HPR(name, T)                                                                             \
  QOR_REF_ROUTINE void QOR_BLAS_NAME(name)(const char *uplo, const qor_int *n,                      \
                                        const real_t<T> *alpha, const T *x, const qor_int *incx, \
                                        T *ap, int uplo_len) {                                   \
    bool upper = opt_is(uplo, 'U');                                                              \
    her<T>(upper, *n, *alpha, x, *incx, packed_cols<T>{ap, *n, upper});                          \
  }
HPR(chpr, c8)

#define HPR2(name, T)                                                                            \
  QOR_REF_ROUTINE void QOR_BLAS_NAME(name)(const char *uplo, const qor_int *n, const T *alpha,      \
                                        const T *x, const qor_int *incx, const T *y,             \
                                        const qor_int *incy, T *ap, int uplo_len) {              \
    bool upper = opt_is(uplo, 'U');                                                              \
    her2(upper, *n, *alpha, x, *incx, y, *incy, packed_cols<T>{ap, *n, upper});                  \
  }
HPR2(chpr2, c8)

#define TBMV(name, T)                                                                            \
  QOR_REF_ROUTINE void QOR_BLAS_NAME(name)(const char *uplo, const char *trans, const char *diag,   \
                                        const qor_int *n, const qor_int *k, const T *a,          \
                                        const qor_int *lda, T *x, const qor_int *incx,           \
                                        int uplo_len, int trans_len, int diag_len) {             \
    bool upper = opt_is(uplo, 'U');                                                              \
    trmv(upper, op_of<T>(trans), !opt_is(diag, 'N'), *n, band_triangle(a, *lda, *n, *k, upper),  \
         x, *incx);                                                                              \
  }
TBMV(ctbmv_f, c8)
