/* qor: the C interface of BLAS.

   Integers and real scalars are passed by value, arrays and complex scalars by address (a
   complex element is two consecutive reals, real part first: float for c, double for z).
   Matrices may be stored by rows (CblasRowMajor) or by columns (CblasColMajor).

   Level-2 and level-3 routines check their arguments and report the first invalid one through
   cblas_xerbla with its 1-based position in the C argument list (the layout being 1); the call
   then returns without computing and leaves the caller's arrays as they were. Level-1 and sparse
   routines check nothing. Index searches return a 0-based index, and 0 when n or incx is not
   positive. */
#ifndef QOR_CBLAS_H
#define QOR_CBLAS_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef enum CBLAS_LAYOUT { CblasRowMajor = 101, CblasColMajor = 102 } CBLAS_LAYOUT;
typedef enum CBLAS_TRANSPOSE { CblasNoTrans = 111, CblasTrans = 112, CblasConjTrans = 113 } CBLAS_TRANSPOSE;
typedef enum CBLAS_UPLO { CblasUpper = 121, CblasLower = 122 } CBLAS_UPLO;
typedef enum CBLAS_DIAG { CblasNonUnit = 131, CblasUnit = 132 } CBLAS_DIAG;
typedef enum CBLAS_SIDE { CblasLeft = 141, CblasRight = 142 } CBLAS_SIDE;
/* The earlier name of the layout type, as a tag and as a type name. */
#define CBLAS_ORDER CBLAS_LAYOUT

/* GEMM on packed operands: the operand a buffer holds, and the mark of a packed operand in
   cblas_?gemm_compute (given there in place of the transposition). */
typedef enum CBLAS_IDENTIFIER { CblasAMatrix = 161, CblasBMatrix = 162 } CBLAS_IDENTIFIER;
typedef enum CBLAS_STORAGE { CblasPacked = 151 } CBLAS_STORAGE;

/* Result of the index searches. */
#define CBLAS_INDEX size_t

/* ---- error reports ---- */

/* The library's reporter takes (routine name, 1-based position). Programs written for the
   standard C interface often define a cblas_xerbla of their own with another signature; through
   <cblas.h> they see no prototype of it, so they compile unchanged. */
#ifndef QOR_CBLAS_STANDARD_HEADER
/* Reports that argument `position` (1-based) of the routine `name` is invalid. */
void cblas_xerbla(const char *name, int position);
/* Reports that the routine `name` could not obtain its workspace. */
void cblas_xerbla_malloc_error(const char *name);
#endif

/* ---- Level 1 ---- */

float cblas_sdot(const int n, const float *x, const int incx, const float *y, const int incy);
double cblas_ddot(const int n, const double *x, const int incx, const double *y, const int incy);
/* dot product of float vectors, accumulated and returned in double */
double cblas_dsdot(const int n, const float *x, const int incx, const float *y, const int incy);
/* sb plus the dot product, accumulated in double */
float cblas_sdsdot(const int n, const float sb, const float *x, const int incx, const float *y,
                   const int incy);

float cblas_snrm2(const int n, const float *x, const int incx);
double cblas_dnrm2(const int n, const double *x, const int incx);
float cblas_scnrm2(const int n, const void *x, const int incx);
double cblas_dznrm2(const int n, const void *x, const int incx);

float cblas_sasum(const int n, const float *x, const int incx);
double cblas_dasum(const int n, const double *x, const int incx);
float cblas_scasum(const int n, const void *x, const int incx);
double cblas_dzasum(const int n, const void *x, const int incx);

CBLAS_INDEX cblas_isamax(const int n, const float *x, const int incx);
CBLAS_INDEX cblas_idamax(const int n, const double *x, const int incx);
CBLAS_INDEX cblas_icamax(const int n, const void *x, const int incx);
CBLAS_INDEX cblas_izamax(const int n, const void *x, const int incx);
CBLAS_INDEX cblas_isamin(const int n, const float *x, const int incx);
CBLAS_INDEX cblas_idamin(const int n, const double *x, const int incx);
CBLAS_INDEX cblas_icamin(const int n, const void *x, const int incx);
CBLAS_INDEX cblas_izamin(const int n, const void *x, const int incx);

void cblas_sswap(const int n, float *x, const int incx, float *y, const int incy);
void cblas_dswap(const int n, double *x, const int incx, double *y, const int incy);
void cblas_cswap(const int n, void *x, const int incx, void *y, const int incy);
void cblas_zswap(const int n, void *x, const int incx, void *y, const int incy);

void cblas_scopy(const int n, const float *x, const int incx, float *y, const int incy);
void cblas_dcopy(const int n, const double *x, const int incx, double *y, const int incy);
void cblas_ccopy(const int n, const void *x, const int incx, void *y, const int incy);
void cblas_zcopy(const int n, const void *x, const int incx, void *y, const int incy);

void cblas_saxpy(const int n, const float alpha, const float *x, const int incx, float *y,
                 const int incy);
void cblas_daxpy(const int n, const double alpha, const double *x, const int incx, double *y,
                 const int incy);
void cblas_caxpy(const int n, const void *alpha, const void *x, const int incx, void *y,
                 const int incy);
void cblas_zaxpy(const int n, const void *alpha, const void *x, const int incx, void *y,
                 const int incy);

void cblas_saxpby(const int n, const float alpha, const float *x, const int incx, const float beta,
                  float *y, const int incy);
void cblas_daxpby(const int n, const double alpha, const double *x, const int incx,
                  const double beta, double *y, const int incy);

void cblas_srotg(float *a, float *b, float *c, float *s);
void cblas_drotg(double *a, double *b, double *c, double *s);
void cblas_crotg(void *a, void *b, float *c, void *s);
void cblas_zrotg(void *a, void *b, double *c, void *s);

void cblas_srotmg(float *d1, float *d2, float *b1, const float b2, float *param);
void cblas_drotmg(double *d1, double *d2, double *b1, const double b2, double *param);

void cblas_srot(const int n, float *x, const int incx, float *y, const int incy, const float c,
                const float s);
void cblas_drot(const int n, double *x, const int incx, double *y, const int incy, const double c,
                const double s);
void cblas_csrot(const int n, void *x, const int incx, void *y, const int incy, const float c,
                 const float s);
void cblas_zdrot(const int n, void *x, const int incx, void *y, const int incy, const double c,
                 const double s);

void cblas_srotm(const int n, float *x, const int incx, float *y, const int incy,
                 const float *param);
void cblas_drotm(const int n, double *x, const int incx, double *y, const int incy,
                 const double *param);

void cblas_sscal(const int n, const float alpha, float *x, const int incx);
void cblas_dscal(const int n, const double alpha, double *x, const int incx);
void cblas_cscal(const int n, const void *alpha, void *x, const int incx);
void cblas_zscal(const int n, const void *alpha, void *x, const int incx);
void cblas_csscal(const int n, const float alpha, void *x, const int incx);
void cblas_zdscal(const int n, const double alpha, void *x, const int incx);

/* ---- Level 2 ---- */

void cblas_sgemv(const CBLAS_LAYOUT layout, const CBLAS_TRANSPOSE trans, const int m, const int n,
                 const float alpha, const float *a, const int lda, const float *x, const int incx,
                 const float beta, float *y, const int incy);
void cblas_dgemv(const CBLAS_LAYOUT layout, const CBLAS_TRANSPOSE trans, const int m, const int n,
                 const double alpha, const double *a, const int lda, const double *x,
                 const int incx, const double beta, double *y, const int incy);
void cblas_cgemv(const CBLAS_LAYOUT layout, const CBLAS_TRANSPOSE trans, const int m, const int n,
                 const void *alpha, const void *a, const int lda, const void *x, const int incx,
                 const void *beta, void *y, const int incy);
void cblas_zgemv(const CBLAS_LAYOUT layout, const CBLAS_TRANSPOSE trans, const int m, const int n,
                 const void *alpha, const void *a, const int lda, const void *x, const int incx,
                 const void *beta, void *y, const int incy);

void cblas_sgbmv(const CBLAS_LAYOUT layout, const CBLAS_TRANSPOSE trans, const int m, const int n,
                 const int kl, const int ku, const float alpha, const float *a, const int lda,
                 const float *x, const int incx, const float beta, float *y, const int incy);
void cblas_dgbmv(const CBLAS_LAYOUT layout, const CBLAS_TRANSPOSE trans, const int m, const int n,
                 const int kl, const int ku, const double alpha, const double *a, const int lda,
                 const double *x, const int incx, const double beta, double *y, const int incy);
void cblas_cgbmv(const CBLAS_LAYOUT layout, const CBLAS_TRANSPOSE trans, const int m, const int n,
                 const int kl, const int ku, const void *alpha, const void *a, const int lda,
                 const void *x, const int incx, const void *beta, void *y, const int incy);
void cblas_zgbmv(const CBLAS_LAYOUT layout, const CBLAS_TRANSPOSE trans, const int m, const int n,
                 const int kl, const int ku, const void *alpha, const void *a, const int lda,
                 const void *x, const int incx, const void *beta, void *y, const int incy);

void cblas_strmv(const CBLAS_LAYOUT layout, const CBLAS_UPLO uplo, const CBLAS_TRANSPOSE trans,
                 const CBLAS_DIAG diag, const int n, const float *a, const int lda, float *x,
                 const int incx);
void cblas_dtrmv(const CBLAS_LAYOUT layout, const CBLAS_UPLO uplo, const CBLAS_TRANSPOSE trans,
                 const CBLAS_DIAG diag, const int n, const double *a, const int lda, double *x,
                 const int incx);
void cblas_ctrmv(const CBLAS_LAYOUT layout, const CBLAS_UPLO uplo, const CBLAS_TRANSPOSE trans,
                 const CBLAS_DIAG diag, const int n, const void *a, const int lda, void *x,
                 const int incx);
void cblas_ztrmv(const CBLAS_LAYOUT layout, const CBLAS_UPLO uplo, const CBLAS_TRANSPOSE trans,
                 const CBLAS_DIAG diag, const int n, const void *a, const int lda, void *x,
                 const int incx);

void cblas_stbmv(const CBLAS_LAYOUT layout, const CBLAS_UPLO uplo, const CBLAS_TRANSPOSE trans,
                 const CBLAS_DIAG diag, const int n, const int k, const float *a, const int lda,
                 float *x, const int incx);
void cblas_dtbmv(const CBLAS_LAYOUT layout, const CBLAS_UPLO uplo, const CBLAS_TRANSPOSE trans,
                 const CBLAS_DIAG diag, const int n, const int k, const double *a, const int lda,
                 double *x, const int incx);
void cblas_ctbmv(const CBLAS_LAYOUT layout, const CBLAS_UPLO uplo, const CBLAS_TRANSPOSE trans,
                 const CBLAS_DIAG diag, const int n, const int k, const void *a, const int lda,
                 void *x, const int incx);
void cblas_ztbmv(const CBLAS_LAYOUT layout, const CBLAS_UPLO uplo, const CBLAS_TRANSPOSE trans,
                 const CBLAS_DIAG diag, const int n, const int k, const void *a, const int lda,
                 void *x, const int incx);

void cblas_stpmv(const CBLAS_LAYOUT layout, const CBLAS_UPLO uplo, const CBLAS_TRANSPOSE trans,
                 const CBLAS_DIAG diag, const int n, const float *ap, float *x, const int incx);
void cblas_dtpmv(const CBLAS_LAYOUT layout, const CBLAS_UPLO uplo, const CBLAS_TRANSPOSE trans,
                 const CBLAS_DIAG diag, const int n, const double *ap, double *x, const int incx);
void cblas_ctpmv(const CBLAS_LAYOUT layout, const CBLAS_UPLO uplo, const CBLAS_TRANSPOSE trans,
                 const CBLAS_DIAG diag, const int n, const void *ap, void *x, const int incx);
void cblas_ztpmv(const CBLAS_LAYOUT layout, const CBLAS_UPLO uplo, const CBLAS_TRANSPOSE trans,
                 const CBLAS_DIAG diag, const int n, const void *ap, void *x, const int incx);

void cblas_strsv(const CBLAS_LAYOUT layout, const CBLAS_UPLO uplo, const CBLAS_TRANSPOSE trans,
                 const CBLAS_DIAG diag, const int n, const float *a, const int lda, float *x,
                 const int incx);
void cblas_dtrsv(const CBLAS_LAYOUT layout, const CBLAS_UPLO uplo, const CBLAS_TRANSPOSE trans,
                 const CBLAS_DIAG diag, const int n, const double *a, const int lda, double *x,
                 const int incx);
void cblas_ctrsv(const CBLAS_LAYOUT layout, const CBLAS_UPLO uplo, const CBLAS_TRANSPOSE trans,
                 const CBLAS_DIAG diag, const int n, const void *a, const int lda, void *x,
                 const int incx);
void cblas_ztrsv(const CBLAS_LAYOUT layout, const CBLAS_UPLO uplo, const CBLAS_TRANSPOSE trans,
                 const CBLAS_DIAG diag, const int n, const void *a, const int lda, void *x,
                 const int incx);

void cblas_stbsv(const CBLAS_LAYOUT layout, const CBLAS_UPLO uplo, const CBLAS_TRANSPOSE trans,
                 const CBLAS_DIAG diag, const int n, const int k, const float *a, const int lda,
                 float *x, const int incx);
void cblas_dtbsv(const CBLAS_LAYOUT layout, const CBLAS_UPLO uplo, const CBLAS_TRANSPOSE trans,
                 const CBLAS_DIAG diag, const int n, const int k, const double *a, const int lda,
                 double *x, const int incx);
void cblas_ctbsv(const CBLAS_LAYOUT layout, const CBLAS_UPLO uplo, const CBLAS_TRANSPOSE trans,
                 const CBLAS_DIAG diag, const int n, const int k, const void *a, const int lda,
                 void *x, const int incx);
void cblas_ztbsv(const CBLAS_LAYOUT layout, const CBLAS_UPLO uplo, const CBLAS_TRANSPOSE trans,
                 const CBLAS_DIAG diag, const int n, const int k, const void *a, const int lda,
                 void *x, const int incx);

void cblas_stpsv(const CBLAS_LAYOUT layout, const CBLAS_UPLO uplo, const CBLAS_TRANSPOSE trans,
                 const CBLAS_DIAG diag, const int n, const float *ap, float *x, const int incx);
void cblas_dtpsv(const CBLAS_LAYOUT layout, const CBLAS_UPLO uplo, const CBLAS_TRANSPOSE trans,
                 const CBLAS_DIAG diag, const int n, const double *ap, double *x, const int incx);
void cblas_ctpsv(const CBLAS_LAYOUT layout, const CBLAS_UPLO uplo, const CBLAS_TRANSPOSE trans,
                 const CBLAS_DIAG diag, const int n, const void *ap, void *x, const int incx);
void cblas_ztpsv(const CBLAS_LAYOUT layout, const CBLAS_UPLO uplo, const CBLAS_TRANSPOSE trans,
                 const CBLAS_DIAG diag, const int n, const void *ap, void *x, const int incx);

void cblas_ssymv(const CBLAS_LAYOUT layout, const CBLAS_UPLO uplo, const int n, const float alpha,
                 const float *a, const int lda, const float *x, const int incx, const float beta,
                 float *y, const int incy);
void cblas_dsymv(const CBLAS_LAYOUT layout, const CBLAS_UPLO uplo, const int n,
                 const double alpha, const double *a, const int lda, const double *x,
                 const int incx, const double beta, double *y, const int incy);
void cblas_chemv(const CBLAS_LAYOUT layout, const CBLAS_UPLO uplo, const int n, const void *alpha,
                 const void *a, const int lda, const void *x, const int incx, const void *beta,
                 void *y, const int incy);
void cblas_zhemv(const CBLAS_LAYOUT layout, const CBLAS_UPLO uplo, const int n, const void *alpha,
                 const void *a, const int lda, const void *x, const int incx, const void *beta,
                 void *y, const int incy);

void cblas_ssbmv(const CBLAS_LAYOUT layout, const CBLAS_UPLO uplo, const int n, const int k,
                 const float alpha, const float *a, const int lda, const float *x, const int incx,
                 const float beta, float *y, const int incy);
void cblas_dsbmv(const CBLAS_LAYOUT layout, const CBLAS_UPLO uplo, const int n, const int k,
                 const double alpha, const double *a, const int lda, const double *x,
                 const int incx, const double beta, double *y, const int incy);
void cblas_chbmv(const CBLAS_LAYOUT layout, const CBLAS_UPLO uplo, const int n, const int k,
                 const void *alpha, const void *a, const int lda, const void *x, const int incx,
                 const void *beta, void *y, const int incy);
void cblas_zhbmv(const CBLAS_LAYOUT layout, const CBLAS_UPLO uplo, const int n, const int k,
                 const void *alpha, const void *a, const int lda, const void *x, const int incx,
                 const void *beta, void *y, const int incy);

void cblas_sspmv(const CBLAS_LAYOUT layout, const CBLAS_UPLO uplo, const int n, const float alpha,
                 const float *ap, const float *x, const int incx, const float beta, float *y,
                 const int incy);
void cblas_dspmv(const CBLAS_LAYOUT layout, const CBLAS_UPLO uplo, const int n,
                 const double alpha, const double *ap, const double *x, const int incx,
                 const double beta, double *y, const int incy);
void cblas_chpmv(const CBLAS_LAYOUT layout, const CBLAS_UPLO uplo, const int n, const void *alpha,
                 const void *ap, const void *x, const int incx, const void *beta, void *y,
                 const int incy);
void cblas_zhpmv(const CBLAS_LAYOUT layout, const CBLAS_UPLO uplo, const int n, const void *alpha,
                 const void *ap, const void *x, const int incx, const void *beta, void *y,
                 const int incy);

void cblas_sger(const CBLAS_LAYOUT layout, const int m, const int n, const float alpha,
                const float *x, const int incx, const float *y, const int incy, float *a,
                const int lda);
void cblas_dger(const CBLAS_LAYOUT layout, const int m, const int n, const double alpha,
                const double *x, const int incx, const double *y, const int incy, double *a,
                const int lda);
void cblas_cgeru(const CBLAS_LAYOUT layout, const int m, const int n, const void *alpha,
                 const void *x, const int incx, const void *y, const int incy, void *a,
                 const int lda);
void cblas_zgeru(const CBLAS_LAYOUT layout, const int m, const int n, const void *alpha,
                 const void *x, const int incx, const void *y, const int incy, void *a,
                 const int lda);
void cblas_cgerc(const CBLAS_LAYOUT layout, const int m, const int n, const void *alpha,
                 const void *x, const int incx, const void *y, const int incy, void *a,
                 const int lda);
void cblas_zgerc(const CBLAS_LAYOUT layout, const int m, const int n, const void *alpha,
                 const void *x, const int incx, const void *y, const int incy, void *a,
                 const int lda);

void cblas_ssyr(const CBLAS_LAYOUT layout, const CBLAS_UPLO uplo, const int n, const float alpha,
                const float *x, const int incx, float *a, const int lda);
void cblas_dsyr(const CBLAS_LAYOUT layout, const CBLAS_UPLO uplo, const int n, const double alpha,
                const double *x, const int incx, double *a, const int lda);
void cblas_cher(const CBLAS_LAYOUT layout, const CBLAS_UPLO uplo, const int n, const float alpha,
                const void *x, const int incx, void *a, const int lda);
void cblas_zher(const CBLAS_LAYOUT layout, const CBLAS_UPLO uplo, const int n, const double alpha,
                const void *x, const int incx, void *a, const int lda);

void cblas_sspr(const CBLAS_LAYOUT layout, const CBLAS_UPLO uplo, const int n, const float alpha,
                const float *x, const int incx, float *ap);
void cblas_dspr(const CBLAS_LAYOUT layout, const CBLAS_UPLO uplo, const int n, const double alpha,
                const double *x, const int incx, double *ap);
void cblas_chpr(const CBLAS_LAYOUT layout, const CBLAS_UPLO uplo, const int n, const float alpha,
                const void *x, const int incx, void *ap);
void cblas_zhpr(const CBLAS_LAYOUT layout, const CBLAS_UPLO uplo, const int n, const double alpha,
                const void *x, const int incx, void *ap);

void cblas_ssyr2(const CBLAS_LAYOUT layout, const CBLAS_UPLO uplo, const int n, const float alpha,
                 const float *x, const int incx, const float *y, const int incy, float *a,
                 const int lda);
void cblas_dsyr2(const CBLAS_LAYOUT layout, const CBLAS_UPLO uplo, const int n,
                 const double alpha, const double *x, const int incx, const double *y,
                 const int incy, double *a, const int lda);
void cblas_cher2(const CBLAS_LAYOUT layout, const CBLAS_UPLO uplo, const int n, const void *alpha,
                 const void *x, const int incx, const void *y, const int incy, void *a,
                 const int lda);
void cblas_zher2(const CBLAS_LAYOUT layout, const CBLAS_UPLO uplo, const int n, const void *alpha,
                 const void *x, const int incx, const void *y, const int incy, void *a,
                 const int lda);

void cblas_sspr2(const CBLAS_LAYOUT layout, const CBLAS_UPLO uplo, const int n, const float alpha,
                 const float *x, const int incx, const float *y, const int incy, float *ap);
void cblas_dspr2(const CBLAS_LAYOUT layout, const CBLAS_UPLO uplo, const int n,
                 const double alpha, const double *x, const int incx, const double *y,
                 const int incy, double *ap);
void cblas_chpr2(const CBLAS_LAYOUT layout, const CBLAS_UPLO uplo, const int n, const void *alpha,
                 const void *x, const int incx, const void *y, const int incy, void *ap);
void cblas_zhpr2(const CBLAS_LAYOUT layout, const CBLAS_UPLO uplo, const int n, const void *alpha,
                 const void *x, const int incx, const void *y, const int incy, void *ap);

/* ---- Level 3 ---- */

void cblas_sgemm(const CBLAS_LAYOUT layout, const CBLAS_TRANSPOSE transa,
                 const CBLAS_TRANSPOSE transb, const int m, const int n, const int k,
                 const float alpha, const float *a, const int lda, const float *b, const int ldb,
                 const float beta, float *c, const int ldc);
void cblas_dgemm(const CBLAS_LAYOUT layout, const CBLAS_TRANSPOSE transa,
                 const CBLAS_TRANSPOSE transb, const int m, const int n, const int k,
                 const double alpha, const double *a, const int lda, const double *b,
                 const int ldb, const double beta, double *c, const int ldc);
void cblas_cgemm(const CBLAS_LAYOUT layout, const CBLAS_TRANSPOSE transa,
                 const CBLAS_TRANSPOSE transb, const int m, const int n, const int k,
                 const void *alpha, const void *a, const int lda, const void *b, const int ldb,
                 const void *beta, void *c, const int ldc);
void cblas_zgemm(const CBLAS_LAYOUT layout, const CBLAS_TRANSPOSE transa,
                 const CBLAS_TRANSPOSE transb, const int m, const int n, const int k,
                 const void *alpha, const void *a, const int lda, const void *b, const int ldb,
                 const void *beta, void *c, const int ldc);

/* C := alpha*op(A)*op(B) + beta*C on the uplo triangle of the n-by-n C only */
void cblas_sgemmt(const CBLAS_LAYOUT layout, const CBLAS_UPLO uplo, const CBLAS_TRANSPOSE transa,
                  const CBLAS_TRANSPOSE transb, const int n, const int k, const float alpha,
                  const float *a, const int lda, const float *b, const int ldb, const float beta,
                  float *c, const int ldc);
void cblas_dgemmt(const CBLAS_LAYOUT layout, const CBLAS_UPLO uplo, const CBLAS_TRANSPOSE transa,
                  const CBLAS_TRANSPOSE transb, const int n, const int k, const double alpha,
                  const double *a, const int lda, const double *b, const int ldb,
                  const double beta, double *c, const int ldc);

void cblas_ssymm(const CBLAS_LAYOUT layout, const CBLAS_SIDE side, const CBLAS_UPLO uplo,
                 const int m, const int n, const float alpha, const float *a, const int lda,
                 const float *b, const int ldb, const float beta, float *c, const int ldc);
void cblas_dsymm(const CBLAS_LAYOUT layout, const CBLAS_SIDE side, const CBLAS_UPLO uplo,
                 const int m, const int n, const double alpha, const double *a, const int lda,
                 const double *b, const int ldb, const double beta, double *c, const int ldc);
void cblas_csymm(const CBLAS_LAYOUT layout, const CBLAS_SIDE side, const CBLAS_UPLO uplo,
                 const int m, const int n, const void *alpha, const void *a, const int lda,
                 const void *b, const int ldb, const void *beta, void *c, const int ldc);
void cblas_zsymm(const CBLAS_LAYOUT layout, const CBLAS_SIDE side, const CBLAS_UPLO uplo,
                 const int m, const int n, const void *alpha, const void *a, const int lda,
                 const void *b, const int ldb, const void *beta, void *c, const int ldc);
void cblas_chemm(const CBLAS_LAYOUT layout, const CBLAS_SIDE side, const CBLAS_UPLO uplo,
                 const int m, const int n, const void *alpha, const void *a, const int lda,
                 const void *b, const int ldb, const void *beta, void *c, const int ldc);
void cblas_zhemm(const CBLAS_LAYOUT layout, const CBLAS_SIDE side, const CBLAS_UPLO uplo,
                 const int m, const int n, const void *alpha, const void *a, const int lda,
                 const void *b, const int ldb, const void *beta, void *c, const int ldc);

void cblas_ssyrk(const CBLAS_LAYOUT layout, const CBLAS_UPLO uplo, const CBLAS_TRANSPOSE trans,
                 const int n, const int k, const float alpha, const float *a, const int lda,
                 const float beta, float *c, const int ldc);
void cblas_dsyrk(const CBLAS_LAYOUT layout, const CBLAS_UPLO uplo, const CBLAS_TRANSPOSE trans,
                 const int n, const int k, const double alpha, const double *a, const int lda,
                 const double beta, double *c, const int ldc);
void cblas_csyrk(const CBLAS_LAYOUT layout, const CBLAS_UPLO uplo, const CBLAS_TRANSPOSE trans,
                 const int n, const int k, const void *alpha, const void *a, const int lda,
                 const void *beta, void *c, const int ldc);
void cblas_zsyrk(const CBLAS_LAYOUT layout, const CBLAS_UPLO uplo, const CBLAS_TRANSPOSE trans,
                 const int n, const int k, const void *alpha, const void *a, const int lda,
                 const void *beta, void *c, const int ldc);
void cblas_cherk(const CBLAS_LAYOUT layout, const CBLAS_UPLO uplo, const CBLAS_TRANSPOSE trans,
                 const int n, const int k, const float alpha, const void *a, const int lda,
                 const float beta, void *c, const int ldc);
void cblas_zherk(const CBLAS_LAYOUT layout, const CBLAS_UPLO uplo, const CBLAS_TRANSPOSE trans,
                 const int n, const int k, const double alpha, const void *a, const int lda,
                 const double beta, void *c, const int ldc);

void cblas_ssyr2k(const CBLAS_LAYOUT layout, const CBLAS_UPLO uplo, const CBLAS_TRANSPOSE trans,
                  const int n, const int k, const float alpha, const float *a, const int lda,
                  const float *b, const int ldb, const float beta, float *c, const int ldc);
void cblas_dsyr2k(const CBLAS_LAYOUT layout, const CBLAS_UPLO uplo, const CBLAS_TRANSPOSE trans,
                  const int n, const int k, const double alpha, const double *a, const int lda,
                  const double *b, const int ldb, const double beta, double *c, const int ldc);
void cblas_csyr2k(const CBLAS_LAYOUT layout, const CBLAS_UPLO uplo, const CBLAS_TRANSPOSE trans,
                  const int n, const int k, const void *alpha, const void *a, const int lda,
                  const void *b, const int ldb, const void *beta, void *c, const int ldc);
void cblas_zsyr2k(const CBLAS_LAYOUT layout, const CBLAS_UPLO uplo, const CBLAS_TRANSPOSE trans,
                  const int n, const int k, const void *alpha, const void *a, const int lda,
                  const void *b, const int ldb, const void *beta, void *c, const int ldc);
void cblas_cher2k(const CBLAS_LAYOUT layout, const CBLAS_UPLO uplo, const CBLAS_TRANSPOSE trans,
                  const int n, const int k, const void *alpha, const void *a, const int lda,
                  const void *b, const int ldb, const float beta, void *c, const int ldc);
void cblas_zher2k(const CBLAS_LAYOUT layout, const CBLAS_UPLO uplo, const CBLAS_TRANSPOSE trans,
                  const int n, const int k, const void *alpha, const void *a, const int lda,
                  const void *b, const int ldb, const double beta, void *c, const int ldc);

void cblas_strmm(const CBLAS_LAYOUT layout, const CBLAS_SIDE side, const CBLAS_UPLO uplo,
                 const CBLAS_TRANSPOSE transa, const CBLAS_DIAG diag, const int m, const int n,
                 const float alpha, const float *a, const int lda, float *b, const int ldb);
void cblas_dtrmm(const CBLAS_LAYOUT layout, const CBLAS_SIDE side, const CBLAS_UPLO uplo,
                 const CBLAS_TRANSPOSE transa, const CBLAS_DIAG diag, const int m, const int n,
                 const double alpha, const double *a, const int lda, double *b, const int ldb);
void cblas_ctrmm(const CBLAS_LAYOUT layout, const CBLAS_SIDE side, const CBLAS_UPLO uplo,
                 const CBLAS_TRANSPOSE transa, const CBLAS_DIAG diag, const int m, const int n,
                 const void *alpha, const void *a, const int lda, void *b, const int ldb);
void cblas_ztrmm(const CBLAS_LAYOUT layout, const CBLAS_SIDE side, const CBLAS_UPLO uplo,
                 const CBLAS_TRANSPOSE transa, const CBLAS_DIAG diag, const int m, const int n,
                 const void *alpha, const void *a, const int lda, void *b, const int ldb);

void cblas_strsm(const CBLAS_LAYOUT layout, const CBLAS_SIDE side, const CBLAS_UPLO uplo,
                 const CBLAS_TRANSPOSE transa, const CBLAS_DIAG diag, const int m, const int n,
                 const float alpha, const float *a, const int lda, float *b, const int ldb);
void cblas_dtrsm(const CBLAS_LAYOUT layout, const CBLAS_SIDE side, const CBLAS_UPLO uplo,
                 const CBLAS_TRANSPOSE transa, const CBLAS_DIAG diag, const int m, const int n,
                 const double alpha, const double *a, const int lda, double *b, const int ldb);
void cblas_ctrsm(const CBLAS_LAYOUT layout, const CBLAS_SIDE side, const CBLAS_UPLO uplo,
                 const CBLAS_TRANSPOSE transa, const CBLAS_DIAG diag, const int m, const int n,
                 const void *alpha, const void *a, const int lda, void *b, const int ldb);
void cblas_ztrsm(const CBLAS_LAYOUT layout, const CBLAS_SIDE side, const CBLAS_UPLO uplo,
                 const CBLAS_TRANSPOSE transa, const CBLAS_DIAG diag, const int m, const int n,
                 const void *alpha, const void *a, const int lda, void *b, const int ldb);

/* ---- GEMM on packed operands ----
   cblas_?gemm_pack_get_size gives the bytes of the buffer that holds one operand (0 after a
   reported error); cblas_?gemm_pack stores alpha*op(X) there; cblas_?gemm_compute computes
   C := op(A)*op(B) + beta*C, where transa or transb may be CblasPacked for an operand held in
   such a buffer (its leading dimension is then not used); cblas_?gemm_free releases a buffer
   the library allocated. */
size_t cblas_sgemm_pack_get_size(const CBLAS_IDENTIFIER identifier, const int m, const int n,
                                 const int k);
size_t cblas_dgemm_pack_get_size(const CBLAS_IDENTIFIER identifier, const int m, const int n,
                                 const int k);
void cblas_sgemm_pack(const CBLAS_LAYOUT layout, const CBLAS_IDENTIFIER identifier,
                      const CBLAS_TRANSPOSE trans, const int m, const int n, const int k,
                      const float alpha, const float *src, const int ld, float *dest);
void cblas_dgemm_pack(const CBLAS_LAYOUT layout, const CBLAS_IDENTIFIER identifier,
                      const CBLAS_TRANSPOSE trans, const int m, const int n, const int k,
                      const double alpha, const double *src, const int ld, double *dest);
void cblas_sgemm_compute(const CBLAS_LAYOUT layout, const int transa, const int transb,
                         const int m, const int n, const int k, const float *a, const int lda,
                         const float *b, const int ldb, const float beta, float *c,
                         const int ldc);
void cblas_dgemm_compute(const CBLAS_LAYOUT layout, const int transa, const int transb,
                         const int m, const int n, const int k, const double *a, const int lda,
                         const double *b, const int ldb, const double beta, double *c,
                         const int ldc);
void cblas_sgemm_free(float *dest);
void cblas_dgemm_free(double *dest);

/* ---- Sparse level 1: x holds nz values at the 0-based positions indx of the dense y ---- */

void cblas_saxpyi(const int nz, const float alpha, const float *x, const int *indx, float *y);
void cblas_daxpyi(const int nz, const double alpha, const double *x, const int *indx, double *y);
void cblas_caxpyi(const int nz, const void *alpha, const void *x, const int *indx, void *y);
void cblas_zaxpyi(const int nz, const void *alpha, const void *x, const int *indx, void *y);

float cblas_sdoti(const int nz, const float *x, const int *indx, const float *y);
double cblas_ddoti(const int nz, const double *x, const int *indx, const double *y);

/* gathers: the dense vector comes first */
void cblas_sgthr(const int nz, const float *y, float *x, const int *indx);
void cblas_dgthr(const int nz, const double *y, double *x, const int *indx);
void cblas_cgthr(const int nz, const void *y, void *x, const int *indx);
void cblas_zgthr(const int nz, const void *y, void *x, const int *indx);

void cblas_sgthrz(const int nz, float *y, float *x, const int *indx);
void cblas_dgthrz(const int nz, double *y, double *x, const int *indx);
void cblas_cgthrz(const int nz, void *y, void *x, const int *indx);
void cblas_zgthrz(const int nz, void *y, void *x, const int *indx);

void cblas_ssctr(const int nz, const float *x, const int *indx, float *y);
void cblas_dsctr(const int nz, const double *x, const int *indx, double *y);
void cblas_csctr(const int nz, const void *x, const int *indx, void *y);
void cblas_zsctr(const int nz, const void *x, const int *indx, void *y);

void cblas_sroti(const int nz, float *x, const int *indx, float *y, const float c, const float s);
void cblas_droti(const int nz, double *x, const int *indx, double *y, const double c,
                 const double s);

#ifdef __cplusplus
}
#endif
#endif
