// The common front ends: what the Fortran entry bodies (and the library's own callers) call.
// Arguments by address, integers as 64-bit, then one int length per option letter (callers pass 1;
// nothing reads them). Front ends check nothing: they take the quick returns and degenerate-shape
// shortcuts and call the dispatchers (blas/interface/dispatch.h).
#pragma once
#include "blas/blas_types.h"
#include "service/export.h"

QOR_INTERNAL void qor_blas_saxpy(const qor_int *n, const float *alpha, const float *x, const qor_int *incx, float *y, const qor_int *incy);
QOR_INTERNAL void qor_blas_daxpy(const qor_int *n, const double *alpha, const double *x, const qor_int *incx, double *y, const qor_int *incy);
QOR_INTERNAL void qor_blas_caxpy(const qor_int *n, const qor_complex8 *alpha, const qor_complex8 *x, const qor_int *incx, qor_complex8 *y, const qor_int *incy);
QOR_INTERNAL void qor_blas_zaxpy(const qor_int *n, const qor_complex16 *alpha, const qor_complex16 *x, const qor_int *incx, qor_complex16 *y, const qor_int *incy);
QOR_INTERNAL void qor_blas_saxpby(const qor_int *n, const float *alpha, const float *x, const qor_int *incx, const float *beta, float *y, const qor_int *incy);
QOR_INTERNAL void qor_blas_daxpby(const qor_int *n, const double *alpha, const double *x, const qor_int *incx, const double *beta, double *y, const qor_int *incy);
QOR_INTERNAL void qor_blas_scopy(const qor_int *n, const float *x, const qor_int *incx, float *y, const qor_int *incy);
QOR_INTERNAL void qor_blas_sswap(const qor_int *n, float *x, const qor_int *incx, float *y, const qor_int *incy);
QOR_INTERNAL void qor_blas_sscal(const qor_int *n, const float *alpha, float *x, const qor_int *incx);
QOR_INTERNAL void qor_blas_dcopy(const qor_int *n, const double *x, const qor_int *incx, double *y, const qor_int *incy);
QOR_INTERNAL void qor_blas_dswap(const qor_int *n, double *x, const qor_int *incx, double *y, const qor_int *incy);
QOR_INTERNAL void qor_blas_dscal(const qor_int *n, const double *alpha, double *x, const qor_int *incx);
QOR_INTERNAL void qor_blas_ccopy(const qor_int *n, const qor_complex8 *x, const qor_int *incx, qor_complex8 *y, const qor_int *incy);
QOR_INTERNAL void qor_blas_cswap(const qor_int *n, qor_complex8 *x, const qor_int *incx, qor_complex8 *y, const qor_int *incy);
QOR_INTERNAL void qor_blas_cscal(const qor_int *n, const qor_complex8 *alpha, qor_complex8 *x, const qor_int *incx);
QOR_INTERNAL void qor_blas_zcopy(const qor_int *n, const qor_complex16 *x, const qor_int *incx, qor_complex16 *y, const qor_int *incy);
QOR_INTERNAL void qor_blas_zswap(const qor_int *n, qor_complex16 *x, const qor_int *incx, qor_complex16 *y, const qor_int *incy);
QOR_INTERNAL void qor_blas_zscal(const qor_int *n, const qor_complex16 *alpha, qor_complex16 *x, const qor_int *incx);
QOR_INTERNAL void qor_blas_csscal(const qor_int *n, const float *alpha, qor_complex8 *x, const qor_int *incx);
QOR_INTERNAL void qor_blas_zdscal(const qor_int *n, const double *alpha, qor_complex16 *x, const qor_int *incx);
QOR_INTERNAL void qor_blas_srot(const qor_int *n, float *x, const qor_int *incx, float *y, const qor_int *incy, const float *c, const float *s);
QOR_INTERNAL void qor_blas_drot(const qor_int *n, double *x, const qor_int *incx, double *y, const qor_int *incy, const double *c, const double *s);
QOR_INTERNAL void qor_blas_csrot(const qor_int *n, qor_complex8 *x, const qor_int *incx, qor_complex8 *y, const qor_int *incy, const float *c, const float *s);
QOR_INTERNAL void qor_blas_zdrot(const qor_int *n, qor_complex16 *x, const qor_int *incx, qor_complex16 *y, const qor_int *incy, const double *c, const double *s);
QOR_INTERNAL void qor_blas_srotm(const qor_int *n, float *x, const qor_int *incx, float *y, const qor_int *incy, const float *param);
QOR_INTERNAL float qor_blas_sdot(const qor_int *n, const float *x, const qor_int *incx, const float *y, const qor_int *incy);
QOR_INTERNAL void qor_blas_drotm(const qor_int *n, double *x, const qor_int *incx, double *y, const qor_int *incy, const double *param);
QOR_INTERNAL double qor_blas_ddot(const qor_int *n, const double *x, const qor_int *incx, const double *y, const qor_int *incy);
QOR_INTERNAL float qor_blas_sdsdot(const qor_int *n, const float *sb, const float *x, const qor_int *incx, const float *y, const qor_int *incy);
QOR_INTERNAL double qor_blas_dsdot(const qor_int *n, const float *x, const qor_int *incx, const float *y, const qor_int *incy);
QOR_INTERNAL float qor_blas_snrm2(const qor_int *n, const float *x, const qor_int *incx);
QOR_INTERNAL double qor_blas_dnrm2(const qor_int *n, const double *x, const qor_int *incx);
QOR_INTERNAL float qor_blas_sasum(const qor_int *n, const float *x, const qor_int *incx);
QOR_INTERNAL double qor_blas_dasum(const qor_int *n, const double *x, const qor_int *incx);
QOR_INTERNAL float qor_blas_scnrm2(const qor_int *n, const qor_complex8 *x, const qor_int *incx);
QOR_INTERNAL float qor_blas_scasum(const qor_int *n, const qor_complex8 *x, const qor_int *incx);
QOR_INTERNAL double qor_blas_dznrm2(const qor_int *n, const qor_complex16 *x, const qor_int *incx);
QOR_INTERNAL double qor_blas_dzasum(const qor_int *n, const qor_complex16 *x, const qor_int *incx);
QOR_INTERNAL qor_int qor_blas_isamax(const qor_int *n, const float *x, const qor_int *incx);
QOR_INTERNAL qor_int qor_blas_isamin(const qor_int *n, const float *x, const qor_int *incx);
QOR_INTERNAL qor_int qor_blas_idamax(const qor_int *n, const double *x, const qor_int *incx);
QOR_INTERNAL qor_int qor_blas_idamin(const qor_int *n, const double *x, const qor_int *incx);
QOR_INTERNAL qor_int qor_blas_icamax(const qor_int *n, const qor_complex8 *x, const qor_int *incx);
QOR_INTERNAL qor_int qor_blas_icamin(const qor_int *n, const qor_complex8 *x, const qor_int *incx);
QOR_INTERNAL qor_int qor_blas_izamax(const qor_int *n, const qor_complex16 *x, const qor_int *incx);
QOR_INTERNAL qor_int qor_blas_izamin(const qor_int *n, const qor_complex16 *x, const qor_int *incx);
QOR_INTERNAL void qor_blas_sgemv(const char *trans, const qor_int *m, const qor_int *n, const float *alpha, const float *a, const qor_int *lda, const float *x, const qor_int *incx, const float *beta, float *y, const qor_int *incy, int trans_len);
QOR_INTERNAL void qor_blas_dgemv(const char *trans, const qor_int *m, const qor_int *n, const double *alpha, const double *a, const qor_int *lda, const double *x, const qor_int *incx, const double *beta, double *y, const qor_int *incy, int trans_len);
QOR_INTERNAL void qor_blas_cgemv(const char *trans, const qor_int *m, const qor_int *n, const qor_complex8 *alpha, const qor_complex8 *a, const qor_int *lda, const qor_complex8 *x, const qor_int *incx, const qor_complex8 *beta, qor_complex8 *y, const qor_int *incy, int trans_len);
QOR_INTERNAL void qor_blas_zgemv(const char *trans, const qor_int *m, const qor_int *n, const qor_complex16 *alpha, const qor_complex16 *a, const qor_int *lda, const qor_complex16 *x, const qor_int *incx, const qor_complex16 *beta, qor_complex16 *y, const qor_int *incy, int trans_len);
QOR_INTERNAL void qor_blas_sger(const qor_int *m, const qor_int *n, const float *alpha, const float *x, const qor_int *incx, const float *y, const qor_int *incy, float *a, const qor_int *lda);
QOR_INTERNAL void qor_blas_dger(const qor_int *m, const qor_int *n, const double *alpha, const double *x, const qor_int *incx, const double *y, const qor_int *incy, double *a, const qor_int *lda);
QOR_INTERNAL void qor_blas_cgeru(const qor_int *m, const qor_int *n, const qor_complex8 *alpha, const qor_complex8 *x, const qor_int *incx, const qor_complex8 *y, const qor_int *incy, qor_complex8 *a, const qor_int *lda);
QOR_INTERNAL void qor_blas_cgerc(const qor_int *m, const qor_int *n, const qor_complex8 *alpha, const qor_complex8 *x, const qor_int *incx, const qor_complex8 *y, const qor_int *incy, qor_complex8 *a, const qor_int *lda);
QOR_INTERNAL void qor_blas_zgeru(const qor_int *m, const qor_int *n, const qor_complex16 *alpha, const qor_complex16 *x, const qor_int *incx, const qor_complex16 *y, const qor_int *incy, qor_complex16 *a, const qor_int *lda);
QOR_INTERNAL void qor_blas_zgerc(const qor_int *m, const qor_int *n, const qor_complex16 *alpha, const qor_complex16 *x, const qor_int *incx, const qor_complex16 *y, const qor_int *incy, qor_complex16 *a, const qor_int *lda);
QOR_INTERNAL void qor_blas_ssymv(const char *uplo, const qor_int *n, const float *alpha, const float *a, const qor_int *lda, const float *x, const qor_int *incx, const float *beta, float *y, const qor_int *incy, int uplo_len);
QOR_INTERNAL void qor_blas_ssyr(const char *uplo, const qor_int *n, const float *alpha, const float *x, const qor_int *incx, float *a, const qor_int *lda, int uplo_len);
QOR_INTERNAL void qor_blas_ssyr2(const char *uplo, const qor_int *n, const float *alpha, const float *x, const qor_int *incx, const float *y, const qor_int *incy, float *a, const qor_int *lda, int uplo_len);
QOR_INTERNAL void qor_blas_dsymv(const char *uplo, const qor_int *n, const double *alpha, const double *a, const qor_int *lda, const double *x, const qor_int *incx, const double *beta, double *y, const qor_int *incy, int uplo_len);
QOR_INTERNAL void qor_blas_dsyr(const char *uplo, const qor_int *n, const double *alpha, const double *x, const qor_int *incx, double *a, const qor_int *lda, int uplo_len);
QOR_INTERNAL void qor_blas_dsyr2(const char *uplo, const qor_int *n, const double *alpha, const double *x, const qor_int *incx, const double *y, const qor_int *incy, double *a, const qor_int *lda, int uplo_len);
QOR_INTERNAL void qor_blas_strmv(const char *uplo, const char *trans, const char *diag, const qor_int *n, const float *a, const qor_int *lda, float *x, const qor_int *incx, int uplo_len, int trans_len, int diag_len);
QOR_INTERNAL void qor_blas_strsv(const char *uplo, const char *trans, const char *diag, const qor_int *n, const float *a, const qor_int *lda, float *x, const qor_int *incx, int uplo_len, int trans_len, int diag_len);
QOR_INTERNAL void qor_blas_dtrmv(const char *uplo, const char *trans, const char *diag, const qor_int *n, const double *a, const qor_int *lda, double *x, const qor_int *incx, int uplo_len, int trans_len, int diag_len);
QOR_INTERNAL void qor_blas_dtrsv(const char *uplo, const char *trans, const char *diag, const qor_int *n, const double *a, const qor_int *lda, double *x, const qor_int *incx, int uplo_len, int trans_len, int diag_len);
QOR_INTERNAL void qor_blas_ctrmv(const char *uplo, const char *trans, const char *diag, const qor_int *n, const qor_complex8 *a, const qor_int *lda, qor_complex8 *x, const qor_int *incx, int uplo_len, int trans_len, int diag_len);
QOR_INTERNAL void qor_blas_ctrsv(const char *uplo, const char *trans, const char *diag, const qor_int *n, const qor_complex8 *a, const qor_int *lda, qor_complex8 *x, const qor_int *incx, int uplo_len, int trans_len, int diag_len);
QOR_INTERNAL void qor_blas_ztrmv(const char *uplo, const char *trans, const char *diag, const qor_int *n, const qor_complex16 *a, const qor_int *lda, qor_complex16 *x, const qor_int *incx, int uplo_len, int trans_len, int diag_len);
QOR_INTERNAL void qor_blas_ztrsv(const char *uplo, const char *trans, const char *diag, const qor_int *n, const qor_complex16 *a, const qor_int *lda, qor_complex16 *x, const qor_int *incx, int uplo_len, int trans_len, int diag_len);
QOR_INTERNAL void qor_blas_sgemm(const char *transa, const char *transb, const qor_int *m, const qor_int *n, const qor_int *k, const float *alpha, const float *a, const qor_int *lda, const float *b, const qor_int *ldb, const float *beta, float *c, const qor_int *ldc, int transa_len, int transb_len);
QOR_INTERNAL void qor_blas_dgemm(const char *transa, const char *transb, const qor_int *m, const qor_int *n, const qor_int *k, const double *alpha, const double *a, const qor_int *lda, const double *b, const qor_int *ldb, const double *beta, double *c, const qor_int *ldc, int transa_len, int transb_len);
QOR_INTERNAL void qor_blas_cgemm(const char *transa, const char *transb, const qor_int *m, const qor_int *n, const qor_int *k, const qor_complex8 *alpha, const qor_complex8 *a, const qor_int *lda, const qor_complex8 *b, const qor_int *ldb, const qor_complex8 *beta, qor_complex8 *c, const qor_int *ldc, int transa_len, int transb_len);
QOR_INTERNAL void qor_blas_zgemm(const char *transa, const char *transb, const qor_int *m, const qor_int *n, const qor_int *k, const qor_complex16 *alpha, const qor_complex16 *a, const qor_int *lda, const qor_complex16 *b, const qor_int *ldb, const qor_complex16 *beta, qor_complex16 *c, const qor_int *ldc, int transa_len, int transb_len);
QOR_INTERNAL void qor_blas_sgemmt(const char *uplo, const char *transa, const char *transb, const qor_int *n, const qor_int *k, const float *alpha, const float *a, const qor_int *lda, const float *b, const qor_int *ldb, const float *beta, float *c, const qor_int *ldc, int uplo_len, int transa_len, int transb_len);
QOR_INTERNAL void qor_blas_dgemmt(const char *uplo, const char *transa, const char *transb, const qor_int *n, const qor_int *k, const double *alpha, const double *a, const qor_int *lda, const double *b, const qor_int *ldb, const double *beta, double *c, const qor_int *ldc, int uplo_len, int transa_len, int transb_len);
QOR_INTERNAL void qor_blas_sgemmger(const char *transa, const char *transb, const qor_int *m, const qor_int *n, const float *alpha, const float *x, const qor_int *incx, const float *y, const qor_int *incy, const float *beta, float *c, const qor_int *ldc);
QOR_INTERNAL void qor_blas_dgemmger(const char *transa, const char *transb, const qor_int *m, const qor_int *n, const double *alpha, const double *x, const qor_int *incx, const double *y, const qor_int *incy, const double *beta, double *c, const qor_int *ldc);
QOR_INTERNAL void qor_blas_cgemmger(const char *transa, const char *transb, const qor_int *m, const qor_int *n, const qor_complex8 *alpha, const qor_complex8 *x, const qor_int *incx, const qor_complex8 *y, const qor_int *incy, const qor_complex8 *beta, qor_complex8 *c, const qor_int *ldc);
QOR_INTERNAL void qor_blas_zgemmger(const char *transa, const char *transb, const qor_int *m, const qor_int *n, const qor_complex16 *alpha, const qor_complex16 *x, const qor_int *incx, const qor_complex16 *y, const qor_int *incy, const qor_complex16 *beta, qor_complex16 *c, const qor_int *ldc);
QOR_INTERNAL void qor_blas_sgemm_pack(const char *identifier, const char *trans, const qor_int *m, const qor_int *n, const qor_int *k, const float *alpha, const float *src, const qor_int *ld, float *dest, int identifier_len, int trans_len);
QOR_INTERNAL void qor_blas_dgemm_pack(const char *identifier, const char *trans, const qor_int *m, const qor_int *n, const qor_int *k, const double *alpha, const double *src, const qor_int *ld, double *dest, int identifier_len, int trans_len);
QOR_INTERNAL void qor_blas_ssymm(const char *side, const char *uplo, const qor_int *m, const qor_int *n, const float *alpha, const float *a, const qor_int *lda, const float *b, const qor_int *ldb, const float *beta, float *c, const qor_int *ldc, int side_len, int uplo_len);
QOR_INTERNAL void qor_blas_ssyrk(const char *uplo, const char *trans, const qor_int *n, const qor_int *k, const float *alpha, const float *a, const qor_int *lda, const float *beta, float *c, const qor_int *ldc, int uplo_len, int trans_len);
QOR_INTERNAL void qor_blas_ssyr2k(const char *uplo, const char *trans, const qor_int *n, const qor_int *k, const float *alpha, const float *a, const qor_int *lda, const float *b, const qor_int *ldb, const float *beta, float *c, const qor_int *ldc, int uplo_len, int trans_len);
QOR_INTERNAL void qor_blas_strmm(const char *side, const char *uplo, const char *transa, const char *diag, const qor_int *m, const qor_int *n, const float *alpha, const float *a, const qor_int *lda, float *b, const qor_int *ldb, int side_len, int uplo_len, int transa_len, int diag_len);
QOR_INTERNAL void qor_blas_strsm(const char *side, const char *uplo, const char *transa, const char *diag, const qor_int *m, const qor_int *n, const float *alpha, const float *a, const qor_int *lda, float *b, const qor_int *ldb, int side_len, int uplo_len, int transa_len, int diag_len);
QOR_INTERNAL void qor_blas_dsymm(const char *side, const char *uplo, const qor_int *m, const qor_int *n, const double *alpha, const double *a, const qor_int *lda, const double *b, const qor_int *ldb, const double *beta, double *c, const qor_int *ldc, int side_len, int uplo_len);
QOR_INTERNAL void qor_blas_dsyrk(const char *uplo, const char *trans, const qor_int *n, const qor_int *k, const double *alpha, const double *a, const qor_int *lda, const double *beta, double *c, const qor_int *ldc, int uplo_len, int trans_len);
QOR_INTERNAL void qor_blas_dsyr2k(const char *uplo, const char *trans, const qor_int *n, const qor_int *k, const double *alpha, const double *a, const qor_int *lda, const double *b, const qor_int *ldb, const double *beta, double *c, const qor_int *ldc, int uplo_len, int trans_len);
QOR_INTERNAL void qor_blas_dtrmm(const char *side, const char *uplo, const char *transa, const char *diag, const qor_int *m, const qor_int *n, const double *alpha, const double *a, const qor_int *lda, double *b, const qor_int *ldb, int side_len, int uplo_len, int transa_len, int diag_len);
QOR_INTERNAL void qor_blas_dtrsm(const char *side, const char *uplo, const char *transa, const char *diag, const qor_int *m, const qor_int *n, const double *alpha, const double *a, const qor_int *lda, double *b, const qor_int *ldb, int side_len, int uplo_len, int transa_len, int diag_len);
QOR_INTERNAL void qor_blas_csymm(const char *side, const char *uplo, const qor_int *m, const qor_int *n, const qor_complex8 *alpha, const qor_complex8 *a, const qor_int *lda, const qor_complex8 *b, const qor_int *ldb, const qor_complex8 *beta, qor_complex8 *c, const qor_int *ldc, int side_len, int uplo_len);
QOR_INTERNAL void qor_blas_chemm(const char *side, const char *uplo, const qor_int *m, const qor_int *n, const qor_complex8 *alpha, const qor_complex8 *a, const qor_int *lda, const qor_complex8 *b, const qor_int *ldb, const qor_complex8 *beta, qor_complex8 *c, const qor_int *ldc, int side_len, int uplo_len);
QOR_INTERNAL void qor_blas_csyrk(const char *uplo, const char *trans, const qor_int *n, const qor_int *k, const qor_complex8 *alpha, const qor_complex8 *a, const qor_int *lda, const qor_complex8 *beta, qor_complex8 *c, const qor_int *ldc, int uplo_len, int trans_len);
QOR_INTERNAL void qor_blas_cherk(const char *uplo, const char *trans, const qor_int *n, const qor_int *k, const float *alpha, const qor_complex8 *a, const qor_int *lda, const float *beta, qor_complex8 *c, const qor_int *ldc, int uplo_len, int trans_len);
QOR_INTERNAL void qor_blas_csyr2k(const char *uplo, const char *trans, const qor_int *n, const qor_int *k, const qor_complex8 *alpha, const qor_complex8 *a, const qor_int *lda, const qor_complex8 *b, const qor_int *ldb, const qor_complex8 *beta, qor_complex8 *c, const qor_int *ldc, int uplo_len, int trans_len);
QOR_INTERNAL void qor_blas_cher2k(const char *uplo, const char *trans, const qor_int *n, const qor_int *k, const qor_complex8 *alpha, const qor_complex8 *a, const qor_int *lda, const qor_complex8 *b, const qor_int *ldb, const float *beta, qor_complex8 *c, const qor_int *ldc, int uplo_len, int trans_len);
QOR_INTERNAL void qor_blas_ctrmm(const char *side, const char *uplo, const char *transa, const char *diag, const qor_int *m, const qor_int *n, const qor_complex8 *alpha, const qor_complex8 *a, const qor_int *lda, qor_complex8 *b, const qor_int *ldb, int side_len, int uplo_len, int transa_len, int diag_len);
QOR_INTERNAL void qor_blas_ctrsm(const char *side, const char *uplo, const char *transa, const char *diag, const qor_int *m, const qor_int *n, const qor_complex8 *alpha, const qor_complex8 *a, const qor_int *lda, qor_complex8 *b, const qor_int *ldb, int side_len, int uplo_len, int transa_len, int diag_len);
QOR_INTERNAL void qor_blas_zsymm(const char *side, const char *uplo, const qor_int *m, const qor_int *n, const qor_complex16 *alpha, const qor_complex16 *a, const qor_int *lda, const qor_complex16 *b, const qor_int *ldb, const qor_complex16 *beta, qor_complex16 *c, const qor_int *ldc, int side_len, int uplo_len);
QOR_INTERNAL void qor_blas_zhemm(const char *side, const char *uplo, const qor_int *m, const qor_int *n, const qor_complex16 *alpha, const qor_complex16 *a, const qor_int *lda, const qor_complex16 *b, const qor_int *ldb, const qor_complex16 *beta, qor_complex16 *c, const qor_int *ldc, int side_len, int uplo_len);
QOR_INTERNAL void qor_blas_zsyrk(const char *uplo, const char *trans, const qor_int *n, const qor_int *k, const qor_complex16 *alpha, const qor_complex16 *a, const qor_int *lda, const qor_complex16 *beta, qor_complex16 *c, const qor_int *ldc, int uplo_len, int trans_len);
QOR_INTERNAL void qor_blas_zherk(const char *uplo, const char *trans, const qor_int *n, const qor_int *k, const double *alpha, const qor_complex16 *a, const qor_int *lda, const double *beta, qor_complex16 *c, const qor_int *ldc, int uplo_len, int trans_len);
QOR_INTERNAL void qor_blas_zsyr2k(const char *uplo, const char *trans, const qor_int *n, const qor_int *k, const qor_complex16 *alpha, const qor_complex16 *a, const qor_int *lda, const qor_complex16 *b, const qor_int *ldb, const qor_complex16 *beta, qor_complex16 *c, const qor_int *ldc, int uplo_len, int trans_len);
QOR_INTERNAL void qor_blas_zher2k(const char *uplo, const char *trans, const qor_int *n, const qor_int *k, const qor_complex16 *alpha, const qor_complex16 *a, const qor_int *lda, const qor_complex16 *b, const qor_int *ldb, const double *beta, qor_complex16 *c, const qor_int *ldc, int uplo_len, int trans_len);
QOR_INTERNAL void qor_blas_ztrmm(const char *side, const char *uplo, const char *transa, const char *diag, const qor_int *m, const qor_int *n, const qor_complex16 *alpha, const qor_complex16 *a, const qor_int *lda, qor_complex16 *b, const qor_int *ldb, int side_len, int uplo_len, int transa_len, int diag_len);
QOR_INTERNAL void qor_blas_ztrsm(const char *side, const char *uplo, const char *transa, const char *diag, const qor_int *m, const qor_int *n, const qor_complex16 *alpha, const qor_complex16 *a, const qor_int *lda, qor_complex16 *b, const qor_int *ldb, int side_len, int uplo_len, int transa_len, int diag_len);

// Packed GEMM on operands packed by ?gemm_pack ("P" marks a packed operand).
QOR_INTERNAL void qor_blas_sgemm_compute(const char *transa, const char *transb, const qor_int *m, const qor_int *n, const qor_int *k, const float *a, const qor_int *lda, const float *b, const qor_int *ldb, const float *beta, float *c, const qor_int *ldc, int transa_len, int transb_len);
QOR_INTERNAL void qor_blas_dgemm_compute(const char *transa, const char *transb, const qor_int *m, const qor_int *n, const qor_int *k, const double *a, const qor_int *lda, const double *b, const qor_int *ldb, const double *beta, double *c, const qor_int *ldc, int transa_len, int transb_len);

// Self-dispatching front ends (qor_blas_dgbmv, qor_blas_drotg, qor_blas_dgemm_pack_get_size, ...)
// are the dispatchers themselves.
#include "blas/interface/dispatch.h"
