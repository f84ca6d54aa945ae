// Level-2 common front ends: no shortcuts at all (every shape, n = 0 included, is the
// kernel's); each passes the caller's addresses on and supplies the length 1 for each of
// its option letters, which no kernel reads.
#include "blas/interface/frontends.h"

QOR_INTERNAL void qor_blas_sgemv(const char *trans, const qor_int *m, const qor_int *n, const float *alpha, const float *a, const qor_int *lda, const float *x, const qor_int *incx, const float *beta, float *y, const qor_int *incy, int trans_len) {
  qor_blas_xsgemv(trans, m, n, alpha, a, lda, x, incx, beta, y, incy, 1);
}
QOR_INTERNAL void qor_blas_dgemv(const char *trans, const qor_int *m, const qor_int *n, const double *alpha, const double *a, const qor_int *lda, const double *x, const qor_int *incx, const double *beta, double *y, const qor_int *incy, int trans_len) {
  qor_blas_xdgemv(trans, m, n, alpha, a, lda, x, incx, beta, y, incy, 1);
}
QOR_INTERNAL void qor_blas_cgemv(const char *trans, const qor_int *m, const qor_int *n, const qor_complex8 *alpha, const qor_complex8 *a, const qor_int *lda, const qor_complex8 *x, const qor_int *incx, const qor_complex8 *beta, qor_complex8 *y, const qor_int *incy, int trans_len) {
  qor_blas_xcgemv(trans, m, n, alpha, a, lda, x, incx, beta, y, incy, 1);
}
QOR_INTERNAL void qor_blas_zgemv(const char *trans, const qor_int *m, const qor_int *n, const qor_complex16 *alpha, const qor_complex16 *a, const qor_int *lda, const qor_complex16 *x, const qor_int *incx, const qor_complex16 *beta, qor_complex16 *y, const qor_int *incy, int trans_len) {
  qor_blas_xzgemv(trans, m, n, alpha, a, lda, x, incx, beta, y, incy, 1);
}

QOR_INTERNAL void qor_blas_ssymv(const char *uplo, const qor_int *n, const float *alpha, const float *a, const qor_int *lda, const float *x, const qor_int *incx, const float *beta, float *y, const qor_int *incy, int uplo_len) {
  qor_blas_xssymv(uplo, n, alpha, a, lda, x, incx, beta, y, incy, 1);
}
QOR_INTERNAL void qor_blas_dsymv(const char *uplo, const qor_int *n, const double *alpha, const double *a, const qor_int *lda, const double *x, const qor_int *incx, const double *beta, double *y, const qor_int *incy, int uplo_len) {
  qor_blas_xdsymv(uplo, n, alpha, a, lda, x, incx, beta, y, incy, 1);
}

QOR_INTERNAL void qor_blas_ssyr(const char *uplo, const qor_int *n, const float *alpha, const float *x, const qor_int *incx, float *a, const qor_int *lda, int uplo_len) {
  qor_blas_xssyr(uplo, n, alpha, x, incx, a, lda, 1);
}
QOR_INTERNAL void qor_blas_dsyr(const char *uplo, const qor_int *n, const double *alpha, const double *x, const qor_int *incx, double *a, const qor_int *lda, int uplo_len) {
  qor_blas_xdsyr(uplo, n, alpha, x, incx, a, lda, 1);
}

QOR_INTERNAL void qor_blas_ssyr2(const char *uplo, const qor_int *n, const float *alpha, const float *x, const qor_int *incx, const float *y, const qor_int *incy, float *a, const qor_int *lda, int uplo_len) {
  qor_blas_xssyr2(uplo, n, alpha, x, incx, y, incy, a, lda, 1);
}
QOR_INTERNAL void qor_blas_dsyr2(const char *uplo, const qor_int *n, const double *alpha, const double *x, const qor_int *incx, const double *y, const qor_int *incy, double *a, const qor_int *lda, int uplo_len) {
  qor_blas_xdsyr2(uplo, n, alpha, x, incx, y, incy, a, lda, 1);
}

QOR_INTERNAL void qor_blas_strmv(const char *uplo, const char *trans, const char *diag, const qor_int *n, const float *a, const qor_int *lda, float *x, const qor_int *incx, int uplo_len, int trans_len, int diag_len) {
  qor_blas_xstrmv(uplo, trans, diag, n, a, lda, x, incx, 1, 1, 1);
}
QOR_INTERNAL void qor_blas_dtrmv(const char *uplo, const char *trans, const char *diag, const qor_int *n, const double *a, const qor_int *lda, double *x, const qor_int *incx, int uplo_len, int trans_len, int diag_len) {
  qor_blas_xdtrmv(uplo, trans, diag, n, a, lda, x, incx, 1, 1, 1);
}
QOR_INTERNAL void qor_blas_ctrmv(const char *uplo, const char *trans, const char *diag, const qor_int *n, const qor_complex8 *a, const qor_int *lda, qor_complex8 *x, const qor_int *incx, int uplo_len, int trans_len, int diag_len) {
  qor_blas_xctrmv(uplo, trans, diag, n, a, lda, x, incx, 1, 1, 1);
}
QOR_INTERNAL void qor_blas_ztrmv(const char *uplo, const char *trans, const char *diag, const qor_int *n, const qor_complex16 *a, const qor_int *lda, qor_complex16 *x, const qor_int *incx, int uplo_len, int trans_len, int diag_len) {
  qor_blas_xztrmv(uplo, trans, diag, n, a, lda, x, incx, 1, 1, 1);
}

QOR_INTERNAL void qor_blas_strsv(const char *uplo, const char *trans, const char *diag, const qor_int *n, const float *a, const qor_int *lda, float *x, const qor_int *incx, int uplo_len, int trans_len, int diag_len) {
  qor_blas_xstrsv(uplo, trans, diag, n, a, lda, x, incx, 1, 1, 1);
}
QOR_INTERNAL void qor_blas_dtrsv(const char *uplo, const char *trans, const char *diag, const qor_int *n, const double *a, const qor_int *lda, double *x, const qor_int *incx, int uplo_len, int trans_len, int diag_len) {
  qor_blas_xdtrsv(uplo, trans, diag, n, a, lda, x, incx, 1, 1, 1);
}
QOR_INTERNAL void qor_blas_ctrsv(const char *uplo, const char *trans, const char *diag, const qor_int *n, const qor_complex8 *a, const qor_int *lda, qor_complex8 *x, const qor_int *incx, int uplo_len, int trans_len, int diag_len) {
  qor_blas_xctrsv(uplo, trans, diag, n, a, lda, x, incx, 1, 1, 1);
}
QOR_INTERNAL void qor_blas_ztrsv(const char *uplo, const char *trans, const char *diag, const qor_int *n, const qor_complex16 *a, const qor_int *lda, qor_complex16 *x, const qor_int *incx, int uplo_len, int trans_len, int diag_len) {
  qor_blas_xztrsv(uplo, trans, diag, n, a, lda, x, incx, 1, 1, 1);
}

QOR_INTERNAL void qor_blas_sger(const qor_int *m, const qor_int *n, const float *alpha, const float *x, const qor_int *incx, const float *y, const qor_int *incy, float *a, const qor_int *lda) {
  qor_blas_xsger(m, n, alpha, x, incx, y, incy, a, lda);
}
QOR_INTERNAL void qor_blas_dger(const qor_int *m, const qor_int *n, const double *alpha, const double *x, const qor_int *incx, const double *y, const qor_int *incy, double *a, const qor_int *lda) {
  qor_blas_xdger(m, n, alpha, x, incx, y, incy, a, lda);
}
QOR_INTERNAL void qor_blas_cgeru(const qor_int *m, const qor_int *n, const qor_complex8 *alpha, const qor_complex8 *x, const qor_int *incx, const qor_complex8 *y, const qor_int *incy, qor_complex8 *a, const qor_int *lda) {
  qor_blas_xcgeru(m, n, alpha, x, incx, y, incy, a, lda);
}
QOR_INTERNAL void qor_blas_cgerc(const qor_int *m, const qor_int *n, const qor_complex8 *alpha, const qor_complex8 *x, const qor_int *incx, const qor_complex8 *y, const qor_int *incy, qor_complex8 *a, const qor_int *lda) {
  qor_blas_xcgerc(m, n, alpha, x, incx, y, incy, a, lda);
}
QOR_INTERNAL void qor_blas_zgeru(const qor_int *m, const qor_int *n, const qor_complex16 *alpha, const qor_complex16 *x, const qor_int *incx, const qor_complex16 *y, const qor_int *incy, qor_complex16 *a, const qor_int *lda) {
  qor_blas_xzgeru(m, n, alpha, x, incx, y, incy, a, lda);
}
QOR_INTERNAL void qor_blas_zgerc(const qor_int *m, const qor_int *n, const qor_complex16 *alpha, const qor_complex16 *x, const qor_int *incx, const qor_complex16 *y, const qor_int *incy, qor_complex16 *a, const qor_int *lda) {
  qor_blas_xzgerc(m, n, alpha, x, incx, y, incy, a, lda);
}

// The k = 1 case of GEMM as a rank-1 update; the complex kernels read transa and transb to
// decide on conjugation.
QOR_INTERNAL void qor_blas_sgemmger(const char *transa, const char *transb, const qor_int *m, const qor_int *n, const float *alpha, const float *x, const qor_int *incx, const float *y, const qor_int *incy, const float *beta, float *c, const qor_int *ldc) {
  qor_blas_xsgemmger(transa, transb, m, n, alpha, x, incx, y, incy, beta, c, ldc, 1, 1);
}
QOR_INTERNAL void qor_blas_dgemmger(const char *transa, const char *transb, const qor_int *m, const qor_int *n, const double *alpha, const double *x, const qor_int *incx, const double *y, const qor_int *incy, const double *beta, double *c, const qor_int *ldc) {
  qor_blas_xdgemmger(transa, transb, m, n, alpha, x, incx, y, incy, beta, c, ldc, 1, 1);
}
QOR_INTERNAL void qor_blas_cgemmger(const char *transa, const char *transb, const qor_int *m, const qor_int *n, const qor_complex8 *alpha, const qor_complex8 *x, const qor_int *incx, const qor_complex8 *y, const qor_int *incy, const qor_complex8 *beta, qor_complex8 *c, const qor_int *ldc) {
  qor_blas_xcgemmger(transa, transb, m, n, alpha, x, incx, y, incy, beta, c, ldc, 1, 1);
}
QOR_INTERNAL void qor_blas_zgemmger(const char *transa, const char *transb, const qor_int *m, const qor_int *n, const qor_complex16 *alpha, const qor_complex16 *x, const qor_int *incx, const qor_complex16 *y, const qor_int *incy, const qor_complex16 *beta, qor_complex16 *c, const qor_int *ldc) {
  qor_blas_xzgemmger(transa, transb, m, n, alpha, x, incx, y, incy, beta, c, ldc, 1, 1);
}
