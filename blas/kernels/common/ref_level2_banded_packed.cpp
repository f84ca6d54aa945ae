// Level-2 kernels on band and packed matrices: GBMV, SBMV and HBMV, SPMV and HPMV, SPR and HPR,
// SPR2 and HPR2, TBMV, TBSV, TPMV, TPSV.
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
GBMV(sgbmv, float)
GBMV(dgbmv, double)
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
HBMV(ssbmv, float)
HBMV(dsbmv, double)
HBMV(chbmv, c8)
HBMV(zhbmv, c16)

#define HPMV(name, T)                                                                            \
  QOR_REF_ROUTINE void QOR_BLAS_NAME(name)(const char *uplo, const qor_int *n, const T *alpha,      \
                                        const T *ap, const T *x, const qor_int *incx,            \
                                        const T *beta, T *y, const qor_int *incy, int uplo_len) { \
    bool upper = opt_is(uplo, 'U');                                                              \
    hemv(upper, *n, *alpha, packed_cols<const T>{ap, *n, upper}, x, *incx, *beta, y, *incy);     \
  }
HPMV(sspmv, float)
HPMV(dspmv, double)
HPMV(chpmv, c8)
HPMV(zhpmv, c16)

#define HPR(name, T)                                                                             \
  QOR_REF_ROUTINE void QOR_BLAS_NAME(name)(const char *uplo, const qor_int *n,                      \
                                        const real_t<T> *alpha, const T *x, const qor_int *incx, \
                                        T *ap, int uplo_len) {                                   \
    bool upper = opt_is(uplo, 'U');                                                              \
    her<T>(upper, *n, *alpha, x, *incx, packed_cols<T>{ap, *n, upper});                          \
  }
HPR(sspr, float)
HPR(dspr, double)
HPR(chpr, c8)
HPR(zhpr, c16)

#define HPR2(name, T)                                                                            \
  QOR_REF_ROUTINE void QOR_BLAS_NAME(name)(const char *uplo, const qor_int *n, const T *alpha,      \
                                        const T *x, const qor_int *incx, const T *y,             \
                                        const qor_int *incy, T *ap, int uplo_len) {              \
    bool upper = opt_is(uplo, 'U');                                                              \
    her2(upper, *n, *alpha, x, *incx, y, *incy, packed_cols<T>{ap, *n, upper});                  \
  }
HPR2(sspr2, float)
HPR2(dspr2, double)
HPR2(chpr2, c8)
HPR2(zhpr2, c16)

#define TB(mv_name, sv_name, T)                                                                  \
  QOR_REF_ROUTINE void QOR_BLAS_NAME(mv_name)(const char *uplo, const char *trans, const char *diag, \
                                           const qor_int *n, const qor_int *k, const T *a,       \
                                           const qor_int *lda, T *x, const qor_int *incx,        \
                                           int uplo_len, int trans_len, int diag_len) {          \
    bool upper = opt_is(uplo, 'U');                                                              \
    trmv(upper, op_of<T>(trans), !opt_is(diag, 'N'), *n, band_triangle(a, *lda, *n, *k, upper),  \
         x, *incx);                                                                              \
  }                                                                                              \
  QOR_REF_ROUTINE void QOR_BLAS_NAME(sv_name)(const char *uplo, const char *trans, const char *diag, \
                                           const qor_int *n, const qor_int *k, const T *a,       \
                                           const qor_int *lda, T *x, const qor_int *incx,        \
                                           int uplo_len, int trans_len, int diag_len) {          \
    bool upper = opt_is(uplo, 'U');                                                              \
    trsv(upper, op_of<T>(trans), !opt_is(diag, 'N'), *n, band_triangle(a, *lda, *n, *k, upper),  \
         x, *incx);                                                                              \
  }
TB(stbmv, stbsv, float)
TB(dtbmv, dtbsv, double)
TB(ctbmv_f, ctbsv_f, c8)
TB(ztbmv, ztbsv, c16)

#define TP(mv_name, sv_name, T)                                                                  \
  QOR_REF_ROUTINE void QOR_BLAS_NAME(mv_name)(const char *uplo, const char *trans, const char *diag, \
                                           const qor_int *n, const T *ap, T *x,                  \
                                           const qor_int *incx, int uplo_len, int trans_len,     \
                                           int diag_len) {                                       \
    bool upper = opt_is(uplo, 'U');                                                              \
    trmv(upper, op_of<T>(trans), !opt_is(diag, 'N'), *n, packed_cols<const T>{ap, *n, upper}, x, \
         *incx);                                                                                 \
  }                                                                                              \
  QOR_REF_ROUTINE void QOR_BLAS_NAME(sv_name)(const char *uplo, const char *trans, const char *diag, \
                                           const qor_int *n, const T *ap, T *x,                  \
                                           const qor_int *incx, int uplo_len, int trans_len,     \
                                           int diag_len) {                                       \
    bool upper = opt_is(uplo, 'U');                                                              \
    trsv(upper, op_of<T>(trans), !opt_is(diag, 'N'), *n, packed_cols<const T>{ap, *n, upper}, x, \
         *incx);                                                                                 \
  }
TP(stpmv, stpsv, float)
TP(dtpmv, dtpsv, double)
TP(ctpmv, ctpsv, c8)
TP(ztpmv, ztpsv, c16)
