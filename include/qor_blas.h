/* qor: the BLAS routines under the Fortran calling convention.

   Every routine has one body exported under four names: lower case (dgemm), lower case with a
   trailing underscore (dgemm_), upper case (DGEMM) and qor_blas__dgemm. Every argument is passed
   by address: integers as 32-bit int, option letters as the address of their first character
   (no hidden length is read), complex scalars and arrays as untyped addresses of (real, imaginary)
   pairs of float (c) or double (z).

   Level-2 and level-3 routines check their arguments and report the first invalid one through
   xerbla (define xerbla, xerbla_, XERBLA_ or XERBLA to receive the reports) and then return
   without computing; a function whose check fails returns 0. With QOR_VERBOSE=1 every call
   prints one line. */
#ifndef QOR_BLAS_H
#define QOR_BLAS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Level 1: vector operations (no argument errors; degenerate arguments return at once) ---- */

/* dot product of x and y (dsdot: of float vectors, accumulated and returned in double) */
float sdot(const int *n, const float *x, const int *incx, const float *y, const int *incy);
float sdot_(const int *n, const float *x, const int *incx, const float *y, const int *incy);
float SDOT(const int *n, const float *x, const int *incx, const float *y, const int *incy);
float qor_blas__sdot(const int *n, const float *x, const int *incx, const float *y,
                     const int *incy);
double ddot(const int *n, const double *x, const int *incx, const double *y, const int *incy);
double ddot_(const int *n, const double *x, const int *incx, const double *y, const int *incy);
double DDOT(const int *n, const double *x, const int *incx, const double *y, const int *incy);
double qor_blas__ddot(const int *n, const double *x, const int *incx, const double *y,
                      const int *incy);
double dsdot(const int *n, const float *x, const int *incx, const float *y, const int *incy);
double dsdot_(const int *n, const float *x, const int *incx, const float *y, const int *incy);
double DSDOT(const int *n, const float *x, const int *incx, const float *y, const int *incy);
double qor_blas__dsdot(const int *n, const float *x, const int *incx, const float *y,
                       const int *incy);

/* sb plus the dot product of x and y, accumulated in double */
float sdsdot(const int *n, const float *sb, const float *x, const int *incx, const float *y,
             const int *incy);
float sdsdot_(const int *n, const float *sb, const float *x, const int *incx, const float *y,
              const int *incy);
float SDSDOT(const int *n, const float *sb, const float *x, const int *incx, const float *y,
             const int *incy);
float qor_blas__sdsdot(const int *n, const float *sb, const float *x, const int *incx,
                       const float *y, const int *incy);

/* y := alpha*x + y */
void saxpy(const int *n, const float *alpha, const float *x, const int *incx, float *y,
           const int *incy);
void saxpy_(const int *n, const float *alpha, const float *x, const int *incx, float *y,
            const int *incy);
void SAXPY(const int *n, const float *alpha, const float *x, const int *incx, float *y,
           const int *incy);
void qor_blas__saxpy(const int *n, const float *alpha, const float *x, const int *incx, float *y,
                     const int *incy);
void daxpy(const int *n, const double *alpha, const double *x, const int *incx, double *y,
           const int *incy);
void daxpy_(const int *n, const double *alpha, const double *x, const int *incx, double *y,
            const int *incy);
void DAXPY(const int *n, const double *alpha, const double *x, const int *incx, double *y,
           const int *incy);
void qor_blas__daxpy(const int *n, const double *alpha, const double *x, const int *incx, double *y,
                     const int *incy);
void caxpy(const int *n, const void *alpha, const void *x, const int *incx, void *y,
           const int *incy);
void caxpy_(const int *n, const void *alpha, const void *x, const int *incx, void *y,
            const int *incy);
void CAXPY(const int *n, const void *alpha, const void *x, const int *incx, void *y,
           const int *incy);
void qor_blas__caxpy(const int *n, const void *alpha, const void *x, const int *incx, void *y,
                     const int *incy);
void zaxpy(const int *n, const void *alpha, const void *x, const int *incx, void *y,
           const int *incy);
void zaxpy_(const int *n, const void *alpha, const void *x, const int *incx, void *y,
            const int *incy);
void ZAXPY(const int *n, const void *alpha, const void *x, const int *incx, void *y,
           const int *incy);
void qor_blas__zaxpy(const int *n, const void *alpha, const void *x, const int *incx, void *y,
                     const int *incy);

/* y := alpha*x + beta*y */
void saxpby(const int *n, const float *alpha, const float *x, const int *incx, const float *beta,
            float *y, const int *incy);
void saxpby_(const int *n, const float *alpha, const float *x, const int *incx, const float *beta,
             float *y, const int *incy);
void SAXPBY(const int *n, const float *alpha, const float *x, const int *incx, const float *beta,
            float *y, const int *incy);
void qor_blas__saxpby(const int *n, const float *alpha, const float *x, const int *incx,
                      const float *beta, float *y, const int *incy);
void daxpby(const int *n, const double *alpha, const double *x, const int *incx, const double *beta,
            double *y, const int *incy);
void daxpby_(const int *n, const double *alpha, const double *x, const int *incx,
             const double *beta, double *y, const int *incy);
void DAXPBY(const int *n, const double *alpha, const double *x, const int *incx, const double *beta,
            double *y, const int *incy);
void qor_blas__daxpby(const int *n, const double *alpha, const double *x, const int *incx,
                      const double *beta, double *y, const int *incy);

/* y := x */
void scopy(const int *n, const float *x, const int *incx, float *y, const int *incy);
void scopy_(const int *n, const float *x, const int *incx, float *y, const int *incy);
void SCOPY(const int *n, const float *x, const int *incx, float *y, const int *incy);
void qor_blas__scopy(const int *n, const float *x, const int *incx, float *y, const int *incy);
void dcopy(const int *n, const double *x, const int *incx, double *y, const int *incy);
void dcopy_(const int *n, const double *x, const int *incx, double *y, const int *incy);
void DCOPY(const int *n, const double *x, const int *incx, double *y, const int *incy);
void qor_blas__dcopy(const int *n, const double *x, const int *incx, double *y, const int *incy);
void ccopy(const int *n, const void *x, const int *incx, void *y, const int *incy);
void ccopy_(const int *n, const void *x, const int *incx, void *y, const int *incy);
void CCOPY(const int *n, const void *x, const int *incx, void *y, const int *incy);
void qor_blas__ccopy(const int *n, const void *x, const int *incx, void *y, const int *incy);
void zcopy(const int *n, const void *x, const int *incx, void *y, const int *incy);
void zcopy_(const int *n, const void *x, const int *incx, void *y, const int *incy);
void ZCOPY(const int *n, const void *x, const int *incx, void *y, const int *incy);
void qor_blas__zcopy(const int *n, const void *x, const int *incx, void *y, const int *incy);

/* exchange x and y */
void sswap(const int *n, float *x, const int *incx, float *y, const int *incy);
void sswap_(const int *n, float *x, const int *incx, float *y, const int *incy);
void SSWAP(const int *n, float *x, const int *incx, float *y, const int *incy);
void qor_blas__sswap(const int *n, float *x, const int *incx, float *y, const int *incy);
void dswap(const int *n, double *x, const int *incx, double *y, const int *incy);
void dswap_(const int *n, double *x, const int *incx, double *y, const int *incy);
void DSWAP(const int *n, double *x, const int *incx, double *y, const int *incy);
void qor_blas__dswap(const int *n, double *x, const int *incx, double *y, const int *incy);
void cswap(const int *n, void *x, const int *incx, void *y, const int *incy);
void cswap_(const int *n, void *x, const int *incx, void *y, const int *incy);
void CSWAP(const int *n, void *x, const int *incx, void *y, const int *incy);
void qor_blas__cswap(const int *n, void *x, const int *incx, void *y, const int *incy);
void zswap(const int *n, void *x, const int *incx, void *y, const int *incy);
void zswap_(const int *n, void *x, const int *incx, void *y, const int *incy);
void ZSWAP(const int *n, void *x, const int *incx, void *y, const int *incy);
void qor_blas__zswap(const int *n, void *x, const int *incx, void *y, const int *incy);

/* x := alpha*x (csscal, zdscal: real alpha) */
void sscal(const int *n, const float *alpha, float *x, const int *incx);
void sscal_(const int *n, const float *alpha, float *x, const int *incx);
void SSCAL(const int *n, const float *alpha, float *x, const int *incx);
void qor_blas__sscal(const int *n, const float *alpha, float *x, const int *incx);
void dscal(const int *n, const double *alpha, double *x, const int *incx);
void dscal_(const int *n, const double *alpha, double *x, const int *incx);
void DSCAL(const int *n, const double *alpha, double *x, const int *incx);
void qor_blas__dscal(const int *n, const double *alpha, double *x, const int *incx);
void cscal(const int *n, const void *alpha, void *x, const int *incx);
void cscal_(const int *n, const void *alpha, void *x, const int *incx);
void CSCAL(const int *n, const void *alpha, void *x, const int *incx);
void qor_blas__cscal(const int *n, const void *alpha, void *x, const int *incx);
void zscal(const int *n, const void *alpha, void *x, const int *incx);
void zscal_(const int *n, const void *alpha, void *x, const int *incx);
void ZSCAL(const int *n, const void *alpha, void *x, const int *incx);
void qor_blas__zscal(const int *n, const void *alpha, void *x, const int *incx);
void csscal(const int *n, const float *alpha, void *x, const int *incx);
void csscal_(const int *n, const float *alpha, void *x, const int *incx);
void CSSCAL(const int *n, const float *alpha, void *x, const int *incx);
void qor_blas__csscal(const int *n, const float *alpha, void *x, const int *incx);
void zdscal(const int *n, const double *alpha, void *x, const int *incx);
void zdscal_(const int *n, const double *alpha, void *x, const int *incx);
void ZDSCAL(const int *n, const double *alpha, void *x, const int *incx);
void qor_blas__zdscal(const int *n, const double *alpha, void *x, const int *incx);

/* Euclidean norm, sum of magnitudes, 1-based index of the largest or smallest magnitude (0 when nothing is searched) */
float snrm2(const int *n, const float *x, const int *incx);
float snrm2_(const int *n, const float *x, const int *incx);
float SNRM2(const int *n, const float *x, const int *incx);
float qor_blas__snrm2(const int *n, const float *x, const int *incx);
double dnrm2(const int *n, const double *x, const int *incx);
double dnrm2_(const int *n, const double *x, const int *incx);
double DNRM2(const int *n, const double *x, const int *incx);
double qor_blas__dnrm2(const int *n, const double *x, const int *incx);
float scnrm2(const int *n, const void *x, const int *incx);
float scnrm2_(const int *n, const void *x, const int *incx);
float SCNRM2(const int *n, const void *x, const int *incx);
float qor_blas__scnrm2(const int *n, const void *x, const int *incx);
double dznrm2(const int *n, const void *x, const int *incx);
double dznrm2_(const int *n, const void *x, const int *incx);
double DZNRM2(const int *n, const void *x, const int *incx);
double qor_blas__dznrm2(const int *n, const void *x, const int *incx);
float sasum(const int *n, const float *x, const int *incx);
float sasum_(const int *n, const float *x, const int *incx);
float SASUM(const int *n, const float *x, const int *incx);
float qor_blas__sasum(const int *n, const float *x, const int *incx);
double dasum(const int *n, const double *x, const int *incx);
double dasum_(const int *n, const double *x, const int *incx);
double DASUM(const int *n, const double *x, const int *incx);
double qor_blas__dasum(const int *n, const double *x, const int *incx);
float scasum(const int *n, const void *x, const int *incx);
float scasum_(const int *n, const void *x, const int *incx);
float SCASUM(const int *n, const void *x, const int *incx);
float qor_blas__scasum(const int *n, const void *x, const int *incx);
double dzasum(const int *n, const void *x, const int *incx);
double dzasum_(const int *n, const void *x, const int *incx);
double DZASUM(const int *n, const void *x, const int *incx);
double qor_blas__dzasum(const int *n, const void *x, const int *incx);
int isamax(const int *n, const float *x, const int *incx);
int isamax_(const int *n, const float *x, const int *incx);
int ISAMAX(const int *n, const float *x, const int *incx);
int qor_blas__isamax(const int *n, const float *x, const int *incx);
int idamax(const int *n, const double *x, const int *incx);
int idamax_(const int *n, const double *x, const int *incx);
int IDAMAX(const int *n, const double *x, const int *incx);
int qor_blas__idamax(const int *n, const double *x, const int *incx);
int icamax(const int *n, const void *x, const int *incx);
int icamax_(const int *n, const void *x, const int *incx);
int ICAMAX(const int *n, const void *x, const int *incx);
int qor_blas__icamax(const int *n, const void *x, const int *incx);
int izamax(const int *n, const void *x, const int *incx);
int izamax_(const int *n, const void *x, const int *incx);
int IZAMAX(const int *n, const void *x, const int *incx);
int qor_blas__izamax(const int *n, const void *x, const int *incx);
int isamin(const int *n, const float *x, const int *incx);
int isamin_(const int *n, const float *x, const int *incx);
int ISAMIN(const int *n, const float *x, const int *incx);
int qor_blas__isamin(const int *n, const float *x, const int *incx);
int idamin(const int *n, const double *x, const int *incx);
int idamin_(const int *n, const double *x, const int *incx);
int IDAMIN(const int *n, const double *x, const int *incx);
int qor_blas__idamin(const int *n, const double *x, const int *incx);
int icamin(const int *n, const void *x, const int *incx);
int icamin_(const int *n, const void *x, const int *incx);
int ICAMIN(const int *n, const void *x, const int *incx);
int qor_blas__icamin(const int *n, const void *x, const int *incx);
int izamin(const int *n, const void *x, const int *incx);
int izamin_(const int *n, const void *x, const int *incx);
int IZAMIN(const int *n, const void *x, const int *incx);
int qor_blas__izamin(const int *n, const void *x, const int *incx);

/* apply a plane rotation (c, s real) */
void srot(const int *n, float *x, const int *incx, float *y, const int *incy, const float *c,
          const float *s);
void srot_(const int *n, float *x, const int *incx, float *y, const int *incy, const float *c,
           const float *s);
void SROT(const int *n, float *x, const int *incx, float *y, const int *incy, const float *c,
          const float *s);
void qor_blas__srot(const int *n, float *x, const int *incx, float *y, const int *incy,
                    const float *c, const float *s);
void drot(const int *n, double *x, const int *incx, double *y, const int *incy, const double *c,
          const double *s);
void drot_(const int *n, double *x, const int *incx, double *y, const int *incy, const double *c,
           const double *s);
void DROT(const int *n, double *x, const int *incx, double *y, const int *incy, const double *c,
          const double *s);
void qor_blas__drot(const int *n, double *x, const int *incx, double *y, const int *incy,
                    const double *c, const double *s);
void csrot(const int *n, void *x, const int *incx, void *y, const int *incy, const float *c,
           const float *s);
void csrot_(const int *n, void *x, const int *incx, void *y, const int *incy, const float *c,
            const float *s);
void CSROT(const int *n, void *x, const int *incx, void *y, const int *incy, const float *c,
           const float *s);
void qor_blas__csrot(const int *n, void *x, const int *incx, void *y, const int *incy,
                     const float *c, const float *s);
void zdrot(const int *n, void *x, const int *incx, void *y, const int *incy, const double *c,
           const double *s);
void zdrot_(const int *n, void *x, const int *incx, void *y, const int *incy, const double *c,
            const double *s);
void ZDROT(const int *n, void *x, const int *incx, void *y, const int *incy, const double *c,
           const double *s);
void qor_blas__zdrot(const int *n, void *x, const int *incx, void *y, const int *incy,
                     const double *c, const double *s);

/* apply a modified plane rotation */
void srotm(const int *n, float *x, const int *incx, float *y, const int *incy, const float *param);
void srotm_(const int *n, float *x, const int *incx, float *y, const int *incy, const float *param);
void SROTM(const int *n, float *x, const int *incx, float *y, const int *incy, const float *param);
void qor_blas__srotm(const int *n, float *x, const int *incx, float *y, const int *incy,
                     const float *param);
void drotm(const int *n, double *x, const int *incx, double *y, const int *incy,
           const double *param);
void drotm_(const int *n, double *x, const int *incx, double *y, const int *incy,
            const double *param);
void DROTM(const int *n, double *x, const int *incx, double *y, const int *incy,
           const double *param);
void qor_blas__drotm(const int *n, double *x, const int *incx, double *y, const int *incy,
                     const double *param);

/* construct a plane rotation */
void srotg(float *a, float *b, float *c, float *s);
void srotg_(float *a, float *b, float *c, float *s);
void SROTG(float *a, float *b, float *c, float *s);
void qor_blas__srotg(float *a, float *b, float *c, float *s);
void drotg(double *a, double *b, double *c, double *s);
void drotg_(double *a, double *b, double *c, double *s);
void DROTG(double *a, double *b, double *c, double *s);
void qor_blas__drotg(double *a, double *b, double *c, double *s);
void crotg(void *a, void *b, float *c, void *s);
void crotg_(void *a, void *b, float *c, void *s);
void CROTG(void *a, void *b, float *c, void *s);
void qor_blas__crotg(void *a, void *b, float *c, void *s);
void zrotg(void *a, void *b, double *c, void *s);
void zrotg_(void *a, void *b, double *c, void *s);
void ZROTG(void *a, void *b, double *c, void *s);
void qor_blas__zrotg(void *a, void *b, double *c, void *s);

/* construct a modified plane rotation */
void srotmg(float *d1, float *d2, float *x1, const float *y1, float *param);
void srotmg_(float *d1, float *d2, float *x1, const float *y1, float *param);
void SROTMG(float *d1, float *d2, float *x1, const float *y1, float *param);
void qor_blas__srotmg(float *d1, float *d2, float *x1, const float *y1, float *param);
void drotmg(double *d1, double *d2, double *x1, const double *y1, double *param);
void drotmg_(double *d1, double *d2, double *x1, const double *y1, double *param);
void DROTMG(double *d1, double *d2, double *x1, const double *y1, double *param);
void qor_blas__drotmg(double *d1, double *d2, double *x1, const double *y1, double *param);

/* ---- Level 2: matrix-vector operations ---- */

/* y := alpha*op(A)*x + beta*y */
void sgemv(const char *trans, const int *m, const int *n, const float *alpha, const float *a,
           const int *lda, const float *x, const int *incx, const float *beta, float *y,
           const int *incy);
void sgemv_(const char *trans, const int *m, const int *n, const float *alpha, const float *a,
            const int *lda, const float *x, const int *incx, const float *beta, float *y,
            const int *incy);
void SGEMV(const char *trans, const int *m, const int *n, const float *alpha, const float *a,
           const int *lda, const float *x, const int *incx, const float *beta, float *y,
           const int *incy);
void qor_blas__sgemv(const char *trans, const int *m, const int *n, const float *alpha,
                     const float *a, const int *lda, const float *x, const int *incx,
                     const float *beta, float *y, const int *incy);
void dgemv(const char *trans, const int *m, const int *n, const double *alpha, const double *a,
           const int *lda, const double *x, const int *incx, const double *beta, double *y,
           const int *incy);
void dgemv_(const char *trans, const int *m, const int *n, const double *alpha, const double *a,
            const int *lda, const double *x, const int *incx, const double *beta, double *y,
            const int *incy);
void DGEMV(const char *trans, const int *m, const int *n, const double *alpha, const double *a,
           const int *lda, const double *x, const int *incx, const double *beta, double *y,
           const int *incy);
void qor_blas__dgemv(const char *trans, const int *m, const int *n, const double *alpha,
                     const double *a, const int *lda, const double *x, const int *incx,
                     const double *beta, double *y, const int *incy);
void cgemv(const char *trans, const int *m, const int *n, const void *alpha, const void *a,
           const int *lda, const void *x, const int *incx, const void *beta, void *y,
           const int *incy);
void cgemv_(const char *trans, const int *m, const int *n, const void *alpha, const void *a,
            const int *lda, const void *x, const int *incx, const void *beta, void *y,
            const int *incy);
void CGEMV(const char *trans, const int *m, const int *n, const void *alpha, const void *a,
           const int *lda, const void *x, const int *incx, const void *beta, void *y,
           const int *incy);
void qor_blas__cgemv(const char *trans, const int *m, const int *n, const void *alpha,
                     const void *a, const int *lda, const void *x, const int *incx,
                     const void *beta, void *y, const int *incy);
void zgemv(const char *trans, const int *m, const int *n, const void *alpha, const void *a,
           const int *lda, const void *x, const int *incx, const void *beta, void *y,
           const int *incy);
void zgemv_(const char *trans, const int *m, const int *n, const void *alpha, const void *a,
            const int *lda, const void *x, const int *incx, const void *beta, void *y,
            const int *incy);
void ZGEMV(const char *trans, const int *m, const int *n, const void *alpha, const void *a,
           const int *lda, const void *x, const int *incx, const void *beta, void *y,
           const int *incy);
void qor_blas__zgemv(const char *trans, const int *m, const int *n, const void *alpha,
                     const void *a, const int *lda, const void *x, const int *incx,
                     const void *beta, void *y, const int *incy);

/* y := alpha*op(A)*x + beta*y, A banded */
void sgbmv(const char *trans, const int *m, const int *n, const int *kl, const int *ku,
           const float *alpha, const float *a, const int *lda, const float *x, const int *incx,
           const float *beta, float *y, const int *incy);
void sgbmv_(const char *trans, const int *m, const int *n, const int *kl, const int *ku,
            const float *alpha, const float *a, const int *lda, const float *x, const int *incx,
            const float *beta, float *y, const int *incy);
void SGBMV(const char *trans, const int *m, const int *n, const int *kl, const int *ku,
           const float *alpha, const float *a, const int *lda, const float *x, const int *incx,
           const float *beta, float *y, const int *incy);
void qor_blas__sgbmv(const char *trans, const int *m, const int *n, const int *kl, const int *ku,
                     const float *alpha, const float *a, const int *lda, const float *x,
                     const int *incx, const float *beta, float *y, const int *incy);
void dgbmv(const char *trans, const int *m, const int *n, const int *kl, const int *ku,
           const double *alpha, const double *a, const int *lda, const double *x, const int *incx,
           const double *beta, double *y, const int *incy);
void dgbmv_(const char *trans, const int *m, const int *n, const int *kl, const int *ku,
            const double *alpha, const double *a, const int *lda, const double *x, const int *incx,
            const double *beta, double *y, const int *incy);
void DGBMV(const char *trans, const int *m, const int *n, const int *kl, const int *ku,
           const double *alpha, const double *a, const int *lda, const double *x, const int *incx,
           const double *beta, double *y, const int *incy);
void qor_blas__dgbmv(const char *trans, const int *m, const int *n, const int *kl, const int *ku,
                     const double *alpha, const double *a, const int *lda, const double *x,
                     const int *incx, const double *beta, double *y, const int *incy);
void cgbmv(const char *trans, const int *m, const int *n, const int *kl, const int *ku,
           const void *alpha, const void *a, const int *lda, const void *x, const int *incx,
           const void *beta, void *y, const int *incy);
void cgbmv_(const char *trans, const int *m, const int *n, const int *kl, const int *ku,
            const void *alpha, const void *a, const int *lda, const void *x, const int *incx,
            const void *beta, void *y, const int *incy);
void CGBMV(const char *trans, const int *m, const int *n, const int *kl, const int *ku,
           const void *alpha, const void *a, const int *lda, const void *x, const int *incx,
           const void *beta, void *y, const int *incy);
void qor_blas__cgbmv(const char *trans, const int *m, const int *n, const int *kl, const int *ku,
                     const void *alpha, const void *a, const int *lda, const void *x,
                     const int *incx, const void *beta, void *y, const int *incy);
void zgbmv(const char *trans, const int *m, const int *n, const int *kl, const int *ku,
           const void *alpha, const void *a, const int *lda, const void *x, const int *incx,
           const void *beta, void *y, const int *incy);
void zgbmv_(const char *trans, const int *m, const int *n, const int *kl, const int *ku,
            const void *alpha, const void *a, const int *lda, const void *x, const int *incx,
            const void *beta, void *y, const int *incy);
void ZGBMV(const char *trans, const int *m, const int *n, const int *kl, const int *ku,
           const void *alpha, const void *a, const int *lda, const void *x, const int *incx,
           const void *beta, void *y, const int *incy);
void qor_blas__zgbmv(const char *trans, const int *m, const int *n, const int *kl, const int *ku,
                     const void *alpha, const void *a, const int *lda, const void *x,
                     const int *incx, const void *beta, void *y, const int *incy);

/* y := alpha*A*x + beta*y, A symmetric or Hermitian */
void ssymv(const char *uplo, const int *n, const float *alpha, const float *a, const int *lda,
           const float *x, const int *incx, const float *beta, float *y, const int *incy);
void ssymv_(const char *uplo, const int *n, const float *alpha, const float *a, const int *lda,
            const float *x, const int *incx, const float *beta, float *y, const int *incy);
void SSYMV(const char *uplo, const int *n, const float *alpha, const float *a, const int *lda,
           const float *x, const int *incx, const float *beta, float *y, const int *incy);
void qor_blas__ssymv(const char *uplo, const int *n, const float *alpha, const float *a,
                     const int *lda, const float *x, const int *incx, const float *beta, float *y,
                     const int *incy);
void dsymv(const char *uplo, const int *n, const double *alpha, const double *a, const int *lda,
           const double *x, const int *incx, const double *beta, double *y, const int *incy);
void dsymv_(const char *uplo, const int *n, const double *alpha, const double *a, const int *lda,
            const double *x, const int *incx, const double *beta, double *y, const int *incy);
void DSYMV(const char *uplo, const int *n, const double *alpha, const double *a, const int *lda,
           const double *x, const int *incx, const double *beta, double *y, const int *incy);
void qor_blas__dsymv(const char *uplo, const int *n, const double *alpha, const double *a,
                     const int *lda, const double *x, const int *incx, const double *beta,
                     double *y, const int *incy);
void chemv(const char *uplo, const int *n, const void *alpha, const void *a, const int *lda,
           const void *x, const int *incx, const void *beta, void *y, const int *incy);
void chemv_(const char *uplo, const int *n, const void *alpha, const void *a, const int *lda,
            const void *x, const int *incx, const void *beta, void *y, const int *incy);
void CHEMV(const char *uplo, const int *n, const void *alpha, const void *a, const int *lda,
           const void *x, const int *incx, const void *beta, void *y, const int *incy);
void qor_blas__chemv(const char *uplo, const int *n, const void *alpha, const void *a,
                     const int *lda, const void *x, const int *incx, const void *beta, void *y,
                     const int *incy);
void zhemv(const char *uplo, const int *n, const void *alpha, const void *a, const int *lda,
           const void *x, const int *incx, const void *beta, void *y, const int *incy);
void zhemv_(const char *uplo, const int *n, const void *alpha, const void *a, const int *lda,
            const void *x, const int *incx, const void *beta, void *y, const int *incy);
void ZHEMV(const char *uplo, const int *n, const void *alpha, const void *a, const int *lda,
           const void *x, const int *incx, const void *beta, void *y, const int *incy);
void qor_blas__zhemv(const char *uplo, const int *n, const void *alpha, const void *a,
                     const int *lda, const void *x, const int *incx, const void *beta, void *y,
                     const int *incy);

/* y := alpha*A*x + beta*y, A symmetric or Hermitian banded */
void ssbmv(const char *uplo, const int *n, const int *k, const float *alpha, const float *a,
           const int *lda, const float *x, const int *incx, const float *beta, float *y,
           const int *incy);
void ssbmv_(const char *uplo, const int *n, const int *k, const float *alpha, const float *a,
            const int *lda, const float *x, const int *incx, const float *beta, float *y,
            const int *incy);
void SSBMV(const char *uplo, const int *n, const int *k, const float *alpha, const float *a,
           const int *lda, const float *x, const int *incx, const float *beta, float *y,
           const int *incy);
void qor_blas__ssbmv(const char *uplo, const int *n, const int *k, const float *alpha,
                     const float *a, const int *lda, const float *x, const int *incx,
                     const float *beta, float *y, const int *incy);
void dsbmv(const char *uplo, const int *n, const int *k, const double *alpha, const double *a,
           const int *lda, const double *x, const int *incx, const double *beta, double *y,
           const int *incy);
void dsbmv_(const char *uplo, const int *n, const int *k, const double *alpha, const double *a,
            const int *lda, const double *x, const int *incx, const double *beta, double *y,
            const int *incy);
void DSBMV(const char *uplo, const int *n, const int *k, const double *alpha, const double *a,
           const int *lda, const double *x, const int *incx, const double *beta, double *y,
           const int *incy);
void qor_blas__dsbmv(const char *uplo, const int *n, const int *k, const double *alpha,
                     const double *a, const int *lda, const double *x, const int *incx,
                     const double *beta, double *y, const int *incy);
void chbmv(const char *uplo, const int *n, const int *k, const void *alpha, const void *a,
           const int *lda, const void *x, const int *incx, const void *beta, void *y,
           const int *incy);
void chbmv_(const char *uplo, const int *n, const int *k, const void *alpha, const void *a,
            const int *lda, const void *x, const int *incx, const void *beta, void *y,
            const int *incy);
void CHBMV(const char *uplo, const int *n, const int *k, const void *alpha, const void *a,
           const int *lda, const void *x, const int *incx, const void *beta, void *y,
           const int *incy);
void qor_blas__chbmv(const char *uplo, const int *n, const int *k, const void *alpha, const void *a,
                     const int *lda, const void *x, const int *incx, const void *beta, void *y,
                     const int *incy);
void zhbmv(const char *uplo, const int *n, const int *k, const void *alpha, const void *a,
           const int *lda, const void *x, const int *incx, const void *beta, void *y,
           const int *incy);
void zhbmv_(const char *uplo, const int *n, const int *k, const void *alpha, const void *a,
            const int *lda, const void *x, const int *incx, const void *beta, void *y,
            const int *incy);
void ZHBMV(const char *uplo, const int *n, const int *k, const void *alpha, const void *a,
           const int *lda, const void *x, const int *incx, const void *beta, void *y,
           const int *incy);
void qor_blas__zhbmv(const char *uplo, const int *n, const int *k, const void *alpha, const void *a,
                     const int *lda, const void *x, const int *incx, const void *beta, void *y,
                     const int *incy);

/* y := alpha*A*x + beta*y, A symmetric or Hermitian packed */
void sspmv(const char *uplo, const int *n, const float *alpha, const float *ap, const float *x,
           const int *incx, const float *beta, float *y, const int *incy);
void sspmv_(const char *uplo, const int *n, const float *alpha, const float *ap, const float *x,
            const int *incx, const float *beta, float *y, const int *incy);
void SSPMV(const char *uplo, const int *n, const float *alpha, const float *ap, const float *x,
           const int *incx, const float *beta, float *y, const int *incy);
void qor_blas__sspmv(const char *uplo, const int *n, const float *alpha, const float *ap,
                     const float *x, const int *incx, const float *beta, float *y, const int *incy);
void dspmv(const char *uplo, const int *n, const double *alpha, const double *ap, const double *x,
           const int *incx, const double *beta, double *y, const int *incy);
void dspmv_(const char *uplo, const int *n, const double *alpha, const double *ap, const double *x,
            const int *incx, const double *beta, double *y, const int *incy);
void DSPMV(const char *uplo, const int *n, const double *alpha, const double *ap, const double *x,
           const int *incx, const double *beta, double *y, const int *incy);
void qor_blas__dspmv(const char *uplo, const int *n, const double *alpha, const double *ap,
                     const double *x, const int *incx, const double *beta, double *y,
                     const int *incy);
void chpmv(const char *uplo, const int *n, const void *alpha, const void *ap, const void *x,
           const int *incx, const void *beta, void *y, const int *incy);
void chpmv_(const char *uplo, const int *n, const void *alpha, const void *ap, const void *x,
            const int *incx, const void *beta, void *y, const int *incy);
void CHPMV(const char *uplo, const int *n, const void *alpha, const void *ap, const void *x,
           const int *incx, const void *beta, void *y, const int *incy);
void qor_blas__chpmv(const char *uplo, const int *n, const void *alpha, const void *ap,
                     const void *x, const int *incx, const void *beta, void *y, const int *incy);
void zhpmv(const char *uplo, const int *n, const void *alpha, const void *ap, const void *x,
           const int *incx, const void *beta, void *y, const int *incy);
void zhpmv_(const char *uplo, const int *n, const void *alpha, const void *ap, const void *x,
            const int *incx, const void *beta, void *y, const int *incy);
void ZHPMV(const char *uplo, const int *n, const void *alpha, const void *ap, const void *x,
           const int *incx, const void *beta, void *y, const int *incy);
void qor_blas__zhpmv(const char *uplo, const int *n, const void *alpha, const void *ap,
                     const void *x, const int *incx, const void *beta, void *y, const int *incy);

/* x := op(A)*x, or solve op(A)*x = b, A triangular */
void strmv(const char *uplo, const char *trans, const char *diag, const int *n, const float *a,
           const int *lda, float *x, const int *incx);
void strmv_(const char *uplo, const char *trans, const char *diag, const int *n, const float *a,
            const int *lda, float *x, const int *incx);
void STRMV(const char *uplo, const char *trans, const char *diag, const int *n, const float *a,
           const int *lda, float *x, const int *incx);
void qor_blas__strmv(const char *uplo, const char *trans, const char *diag, const int *n,
                     const float *a, const int *lda, float *x, const int *incx);
void dtrmv(const char *uplo, const char *trans, const char *diag, const int *n, const double *a,
           const int *lda, double *x, const int *incx);
void dtrmv_(const char *uplo, const char *trans, const char *diag, const int *n, const double *a,
            const int *lda, double *x, const int *incx);
void DTRMV(const char *uplo, const char *trans, const char *diag, const int *n, const double *a,
           const int *lda, double *x, const int *incx);
void qor_blas__dtrmv(const char *uplo, const char *trans, const char *diag, const int *n,
                     const double *a, const int *lda, double *x, const int *incx);
void ctrmv(const char *uplo, const char *trans, const char *diag, const int *n, const void *a,
           const int *lda, void *x, const int *incx);
void ctrmv_(const char *uplo, const char *trans, const char *diag, const int *n, const void *a,
            const int *lda, void *x, const int *incx);
void CTRMV(const char *uplo, const char *trans, const char *diag, const int *n, const void *a,
           const int *lda, void *x, const int *incx);
void qor_blas__ctrmv(const char *uplo, const char *trans, const char *diag, const int *n,
                     const void *a, const int *lda, void *x, const int *incx);
void ztrmv(const char *uplo, const char *trans, const char *diag, const int *n, const void *a,
           const int *lda, void *x, const int *incx);
void ztrmv_(const char *uplo, const char *trans, const char *diag, const int *n, const void *a,
            const int *lda, void *x, const int *incx);
void ZTRMV(const char *uplo, const char *trans, const char *diag, const int *n, const void *a,
           const int *lda, void *x, const int *incx);
void qor_blas__ztrmv(const char *uplo, const char *trans, const char *diag, const int *n,
                     const void *a, const int *lda, void *x, const int *incx);
void strsv(const char *uplo, const char *trans, const char *diag, const int *n, const float *a,
           const int *lda, float *x, const int *incx);
void strsv_(const char *uplo, const char *trans, const char *diag, const int *n, const float *a,
            const int *lda, float *x, const int *incx);
void STRSV(const char *uplo, const char *trans, const char *diag, const int *n, const float *a,
           const int *lda, float *x, const int *incx);
void qor_blas__strsv(const char *uplo, const char *trans, const char *diag, const int *n,
                     const float *a, const int *lda, float *x, const int *incx);
void dtrsv(const char *uplo, const char *trans, const char *diag, const int *n, const double *a,
           const int *lda, double *x, const int *incx);
void dtrsv_(const char *uplo, const char *trans, const char *diag, const int *n, const double *a,
            const int *lda, double *x, const int *incx);
void DTRSV(const char *uplo, const char *trans, const char *diag, const int *n, const double *a,
           const int *lda, double *x, const int *incx);
void qor_blas__dtrsv(const char *uplo, const char *trans, const char *diag, const int *n,
                     const double *a, const int *lda, double *x, const int *incx);
void ctrsv(const char *uplo, const char *trans, const char *diag, const int *n, const void *a,
           const int *lda, void *x, const int *incx);
void ctrsv_(const char *uplo, const char *trans, const char *diag, const int *n, const void *a,
            const int *lda, void *x, const int *incx);
void CTRSV(const char *uplo, const char *trans, const char *diag, const int *n, const void *a,
           const int *lda, void *x, const int *incx);
void qor_blas__ctrsv(const char *uplo, const char *trans, const char *diag, const int *n,
                     const void *a, const int *lda, void *x, const int *incx);
void ztrsv(const char *uplo, const char *trans, const char *diag, const int *n, const void *a,
           const int *lda, void *x, const int *incx);
void ztrsv_(const char *uplo, const char *trans, const char *diag, const int *n, const void *a,
            const int *lda, void *x, const int *incx);
void ZTRSV(const char *uplo, const char *trans, const char *diag, const int *n, const void *a,
           const int *lda, void *x, const int *incx);
void qor_blas__ztrsv(const char *uplo, const char *trans, const char *diag, const int *n,
                     const void *a, const int *lda, void *x, const int *incx);

/* x := op(A)*x, or solve op(A)*x = b, A triangular banded */
void stbmv(const char *uplo, const char *trans, const char *diag, const int *n, const int *k,
           const float *a, const int *lda, float *x, const int *incx);
void stbmv_(const char *uplo, const char *trans, const char *diag, const int *n, const int *k,
            const float *a, const int *lda, float *x, const int *incx);
void STBMV(const char *uplo, const char *trans, const char *diag, const int *n, const int *k,
           const float *a, const int *lda, float *x, const int *incx);
void qor_blas__stbmv(const char *uplo, const char *trans, const char *diag, const int *n,
                     const int *k, const float *a, const int *lda, float *x, const int *incx);
void dtbmv(const char *uplo, const char *trans, const char *diag, const int *n, const int *k,
           const double *a, const int *lda, double *x, const int *incx);
void dtbmv_(const char *uplo, const char *trans, const char *diag, const int *n, const int *k,
            const double *a, const int *lda, double *x, const int *incx);
void DTBMV(const char *uplo, const char *trans, const char *diag, const int *n, const int *k,
           const double *a, const int *lda, double *x, const int *incx);
void qor_blas__dtbmv(const char *uplo, const char *trans, const char *diag, const int *n,
                     const int *k, const double *a, const int *lda, double *x, const int *incx);
void ctbmv(const char *uplo, const char *trans, const char *diag, const int *n, const int *k,
           const void *a, const int *lda, void *x, const int *incx);
void ctbmv_(const char *uplo, const char *trans, const char *diag, const int *n, const int *k,
            const void *a, const int *lda, void *x, const int *incx);
void CTBMV(const char *uplo, const char *trans, const char *diag, const int *n, const int *k,
           const void *a, const int *lda, void *x, const int *incx);
void qor_blas__ctbmv(const char *uplo, const char *trans, const char *diag, const int *n,
                     const int *k, const void *a, const int *lda, void *x, const int *incx);
void ztbmv(const char *uplo, const char *trans, const char *diag, const int *n, const int *k,
           const void *a, const int *lda, void *x, const int *incx);
void ztbmv_(const char *uplo, const char *trans, const char *diag, const int *n, const int *k,
            const void *a, const int *lda, void *x, const int *incx);
void ZTBMV(const char *uplo, const char *trans, const char *diag, const int *n, const int *k,
           const void *a, const int *lda, void *x, const int *incx);
void qor_blas__ztbmv(const char *uplo, const char *trans, const char *diag, const int *n,
                     const int *k, const void *a, const int *lda, void *x, const int *incx);
void stbsv(const char *uplo, const char *trans, const char *diag, const int *n, const int *k,
           const float *a, const int *lda, float *x, const int *incx);
void stbsv_(const char *uplo, const char *trans, const char *diag, const int *n, const int *k,
            const float *a, const int *lda, float *x, const int *incx);
void STBSV(const char *uplo, const char *trans, const char *diag, const int *n, const int *k,
           const float *a, const int *lda, float *x, const int *incx);
void qor_blas__stbsv(const char *uplo, const char *trans, const char *diag, const int *n,
                     const int *k, const float *a, const int *lda, float *x, const int *incx);
void dtbsv(const char *uplo, const char *trans, const char *diag, const int *n, const int *k,
           const double *a, const int *lda, double *x, const int *incx);
void dtbsv_(const char *uplo, const char *trans, const char *diag, const int *n, const int *k,
            const double *a, const int *lda, double *x, const int *incx);
void DTBSV(const char *uplo, const char *trans, const char *diag, const int *n, const int *k,
           const double *a, const int *lda, double *x, const int *incx);
void qor_blas__dtbsv(const char *uplo, const char *trans, const char *diag, const int *n,
                     const int *k, const double *a, const int *lda, double *x, const int *incx);
void ctbsv(const char *uplo, const char *trans, const char *diag, const int *n, const int *k,
           const void *a, const int *lda, void *x, const int *incx);
void ctbsv_(const char *uplo, const char *trans, const char *diag, const int *n, const int *k,
            const void *a, const int *lda, void *x, const int *incx);
void CTBSV(const char *uplo, const char *trans, const char *diag, const int *n, const int *k,
           const void *a, const int *lda, void *x, const int *incx);
void qor_blas__ctbsv(const char *uplo, const char *trans, const char *diag, const int *n,
                     const int *k, const void *a, const int *lda, void *x, const int *incx);
void ztbsv(const char *uplo, const char *trans, const char *diag, const int *n, const int *k,
           const void *a, const int *lda, void *x, const int *incx);
void ztbsv_(const char *uplo, const char *trans, const char *diag, const int *n, const int *k,
            const void *a, const int *lda, void *x, const int *incx);
void ZTBSV(const char *uplo, const char *trans, const char *diag, const int *n, const int *k,
           const void *a, const int *lda, void *x, const int *incx);
void qor_blas__ztbsv(const char *uplo, const char *trans, const char *diag, const int *n,
                     const int *k, const void *a, const int *lda, void *x, const int *incx);

/* x := op(A)*x, or solve op(A)*x = b, A triangular packed */
void stpmv(const char *uplo, const char *trans, const char *diag, const int *n, const float *ap,
           float *x, const int *incx);
void stpmv_(const char *uplo, const char *trans, const char *diag, const int *n, const float *ap,
            float *x, const int *incx);
void STPMV(const char *uplo, const char *trans, const char *diag, const int *n, const float *ap,
           float *x, const int *incx);
void qor_blas__stpmv(const char *uplo, const char *trans, const char *diag, const int *n,
                     const float *ap, float *x, const int *incx);
void dtpmv(const char *uplo, const char *trans, const char *diag, const int *n, const double *ap,
           double *x, const int *incx);
void dtpmv_(const char *uplo, const char *trans, const char *diag, const int *n, const double *ap,
            double *x, const int *incx);
void DTPMV(const char *uplo, const char *trans, const char *diag, const int *n, const double *ap,
           double *x, const int *incx);
void qor_blas__dtpmv(const char *uplo, const char *trans, const char *diag, const int *n,
                     const double *ap, double *x, const int *incx);
void ctpmv(const char *uplo, const char *trans, const char *diag, const int *n, const void *ap,
           void *x, const int *incx);
void ctpmv_(const char *uplo, const char *trans, const char *diag, const int *n, const void *ap,
            void *x, const int *incx);
void CTPMV(const char *uplo, const char *trans, const char *diag, const int *n, const void *ap,
           void *x, const int *incx);
void qor_blas__ctpmv(const char *uplo, const char *trans, const char *diag, const int *n,
                     const void *ap, void *x, const int *incx);
void ztpmv(const char *uplo, const char *trans, const char *diag, const int *n, const void *ap,
           void *x, const int *incx);
void ztpmv_(const char *uplo, const char *trans, const char *diag, const int *n, const void *ap,
            void *x, const int *incx);
void ZTPMV(const char *uplo, const char *trans, const char *diag, const int *n, const void *ap,
           void *x, const int *incx);
void qor_blas__ztpmv(const char *uplo, const char *trans, const char *diag, const int *n,
                     const void *ap, void *x, const int *incx);
void stpsv(const char *uplo, const char *trans, const char *diag, const int *n, const float *ap,
           float *x, const int *incx);
void stpsv_(const char *uplo, const char *trans, const char *diag, const int *n, const float *ap,
            float *x, const int *incx);
void STPSV(const char *uplo, const char *trans, const char *diag, const int *n, const float *ap,
           float *x, const int *incx);
void qor_blas__stpsv(const char *uplo, const char *trans, const char *diag, const int *n,
                     const float *ap, float *x, const int *incx);
void dtpsv(const char *uplo, const char *trans, const char *diag, const int *n, const double *ap,
           double *x, const int *incx);
void dtpsv_(const char *uplo, const char *trans, const char *diag, const int *n, const double *ap,
            double *x, const int *incx);
void DTPSV(const char *uplo, const char *trans, const char *diag, const int *n, const double *ap,
           double *x, const int *incx);
void qor_blas__dtpsv(const char *uplo, const char *trans, const char *diag, const int *n,
                     const double *ap, double *x, const int *incx);
void ctpsv(const char *uplo, const char *trans, const char *diag, const int *n, const void *ap,
           void *x, const int *incx);
void ctpsv_(const char *uplo, const char *trans, const char *diag, const int *n, const void *ap,
            void *x, const int *incx);
void CTPSV(const char *uplo, const char *trans, const char *diag, const int *n, const void *ap,
           void *x, const int *incx);
void qor_blas__ctpsv(const char *uplo, const char *trans, const char *diag, const int *n,
                     const void *ap, void *x, const int *incx);
void ztpsv(const char *uplo, const char *trans, const char *diag, const int *n, const void *ap,
           void *x, const int *incx);
void ztpsv_(const char *uplo, const char *trans, const char *diag, const int *n, const void *ap,
            void *x, const int *incx);
void ZTPSV(const char *uplo, const char *trans, const char *diag, const int *n, const void *ap,
           void *x, const int *incx);
void qor_blas__ztpsv(const char *uplo, const char *trans, const char *diag, const int *n,
                     const void *ap, void *x, const int *incx);

/* A := alpha*x*y**T + A (gerc: y conjugated) */
void sger(const int *m, const int *n, const float *alpha, const float *x, const int *incx,
          const float *y, const int *incy, float *a, const int *lda);
void sger_(const int *m, const int *n, const float *alpha, const float *x, const int *incx,
           const float *y, const int *incy, float *a, const int *lda);
void SGER(const int *m, const int *n, const float *alpha, const float *x, const int *incx,
          const float *y, const int *incy, float *a, const int *lda);
void qor_blas__sger(const int *m, const int *n, const float *alpha, const float *x, const int *incx,
                    const float *y, const int *incy, float *a, const int *lda);
void dger(const int *m, const int *n, const double *alpha, const double *x, const int *incx,
          const double *y, const int *incy, double *a, const int *lda);
void dger_(const int *m, const int *n, const double *alpha, const double *x, const int *incx,
           const double *y, const int *incy, double *a, const int *lda);
void DGER(const int *m, const int *n, const double *alpha, const double *x, const int *incx,
          const double *y, const int *incy, double *a, const int *lda);
void qor_blas__dger(const int *m, const int *n, const double *alpha, const double *x,
                    const int *incx, const double *y, const int *incy, double *a, const int *lda);
void cgeru(const int *m, const int *n, const void *alpha, const void *x, const int *incx,
           const void *y, const int *incy, void *a, const int *lda);
void cgeru_(const int *m, const int *n, const void *alpha, const void *x, const int *incx,
            const void *y, const int *incy, void *a, const int *lda);
void CGERU(const int *m, const int *n, const void *alpha, const void *x, const int *incx,
           const void *y, const int *incy, void *a, const int *lda);
void qor_blas__cgeru(const int *m, const int *n, const void *alpha, const void *x, const int *incx,
                     const void *y, const int *incy, void *a, const int *lda);
void zgeru(const int *m, const int *n, const void *alpha, const void *x, const int *incx,
           const void *y, const int *incy, void *a, const int *lda);
void zgeru_(const int *m, const int *n, const void *alpha, const void *x, const int *incx,
            const void *y, const int *incy, void *a, const int *lda);
void ZGERU(const int *m, const int *n, const void *alpha, const void *x, const int *incx,
           const void *y, const int *incy, void *a, const int *lda);
void qor_blas__zgeru(const int *m, const int *n, const void *alpha, const void *x, const int *incx,
                     const void *y, const int *incy, void *a, const int *lda);
void cgerc(const int *m, const int *n, const void *alpha, const void *x, const int *incx,
           const void *y, const int *incy, void *a, const int *lda);
void cgerc_(const int *m, const int *n, const void *alpha, const void *x, const int *incx,
            const void *y, const int *incy, void *a, const int *lda);
void CGERC(const int *m, const int *n, const void *alpha, const void *x, const int *incx,
           const void *y, const int *incy, void *a, const int *lda);
void qor_blas__cgerc(const int *m, const int *n, const void *alpha, const void *x, const int *incx,
                     const void *y, const int *incy, void *a, const int *lda);
void zgerc(const int *m, const int *n, const void *alpha, const void *x, const int *incx,
           const void *y, const int *incy, void *a, const int *lda);
void zgerc_(const int *m, const int *n, const void *alpha, const void *x, const int *incx,
            const void *y, const int *incy, void *a, const int *lda);
void ZGERC(const int *m, const int *n, const void *alpha, const void *x, const int *incx,
           const void *y, const int *incy, void *a, const int *lda);
void qor_blas__zgerc(const int *m, const int *n, const void *alpha, const void *x, const int *incx,
                     const void *y, const int *incy, void *a, const int *lda);

/* A := alpha*x*x**T + A, or alpha*x*x**H + A with real alpha */
void ssyr(const char *uplo, const int *n, const float *alpha, const float *x, const int *incx,
          float *a, const int *lda);
void ssyr_(const char *uplo, const int *n, const float *alpha, const float *x, const int *incx,
           float *a, const int *lda);
void SSYR(const char *uplo, const int *n, const float *alpha, const float *x, const int *incx,
          float *a, const int *lda);
void qor_blas__ssyr(const char *uplo, const int *n, const float *alpha, const float *x,
                    const int *incx, float *a, const int *lda);
void dsyr(const char *uplo, const int *n, const double *alpha, const double *x, const int *incx,
          double *a, const int *lda);
void dsyr_(const char *uplo, const int *n, const double *alpha, const double *x, const int *incx,
           double *a, const int *lda);
void DSYR(const char *uplo, const int *n, const double *alpha, const double *x, const int *incx,
          double *a, const int *lda);
void qor_blas__dsyr(const char *uplo, const int *n, const double *alpha, const double *x,
                    const int *incx, double *a, const int *lda);
void cher(const char *uplo, const int *n, const float *alpha, const void *x, const int *incx,
          void *a, const int *lda);
void cher_(const char *uplo, const int *n, const float *alpha, const void *x, const int *incx,
           void *a, const int *lda);
void CHER(const char *uplo, const int *n, const float *alpha, const void *x, const int *incx,
          void *a, const int *lda);
void qor_blas__cher(const char *uplo, const int *n, const float *alpha, const void *x,
                    const int *incx, void *a, const int *lda);
void zher(const char *uplo, const int *n, const double *alpha, const void *x, const int *incx,
          void *a, const int *lda);
void zher_(const char *uplo, const int *n, const double *alpha, const void *x, const int *incx,
           void *a, const int *lda);
void ZHER(const char *uplo, const int *n, const double *alpha, const void *x, const int *incx,
          void *a, const int *lda);
void qor_blas__zher(const char *uplo, const int *n, const double *alpha, const void *x,
                    const int *incx, void *a, const int *lda);

/* packed A := alpha*x*x**T + A, or alpha*x*x**H + A with real alpha */
void sspr(const char *uplo, const int *n, const float *alpha, const float *x, const int *incx,
          float *ap);
void sspr_(const char *uplo, const int *n, const float *alpha, const float *x, const int *incx,
           float *ap);
void SSPR(const char *uplo, const int *n, const float *alpha, const float *x, const int *incx,
          float *ap);
void qor_blas__sspr(const char *uplo, const int *n, const float *alpha, const float *x,
                    const int *incx, float *ap);
void dspr(const char *uplo, const int *n, const double *alpha, const double *x, const int *incx,
          double *ap);
void dspr_(const char *uplo, const int *n, const double *alpha, const double *x, const int *incx,
           double *ap);
void DSPR(const char *uplo, const int *n, const double *alpha, const double *x, const int *incx,
          double *ap);
void qor_blas__dspr(const char *uplo, const int *n, const double *alpha, const double *x,
                    const int *incx, double *ap);
void chpr(const char *uplo, const int *n, const float *alpha, const void *x, const int *incx,
          void *ap);
void chpr_(const char *uplo, const int *n, const float *alpha, const void *x, const int *incx,
           void *ap);
void CHPR(const char *uplo, const int *n, const float *alpha, const void *x, const int *incx,
          void *ap);
void qor_blas__chpr(const char *uplo, const int *n, const float *alpha, const void *x,
                    const int *incx, void *ap);
void zhpr(const char *uplo, const int *n, const double *alpha, const void *x, const int *incx,
          void *ap);
void zhpr_(const char *uplo, const int *n, const double *alpha, const void *x, const int *incx,
           void *ap);
void ZHPR(const char *uplo, const int *n, const double *alpha, const void *x, const int *incx,
          void *ap);
void qor_blas__zhpr(const char *uplo, const int *n, const double *alpha, const void *x,
                    const int *incx, void *ap);

/* rank-2 update of a symmetric or Hermitian A */
void ssyr2(const char *uplo, const int *n, const float *alpha, const float *x, const int *incx,
           const float *y, const int *incy, float *a, const int *lda);
void ssyr2_(const char *uplo, const int *n, const float *alpha, const float *x, const int *incx,
            const float *y, const int *incy, float *a, const int *lda);
void SSYR2(const char *uplo, const int *n, const float *alpha, const float *x, const int *incx,
           const float *y, const int *incy, float *a, const int *lda);
void qor_blas__ssyr2(const char *uplo, const int *n, const float *alpha, const float *x,
                     const int *incx, const float *y, const int *incy, float *a, const int *lda);
void dsyr2(const char *uplo, const int *n, const double *alpha, const double *x, const int *incx,
           const double *y, const int *incy, double *a, const int *lda);
void dsyr2_(const char *uplo, const int *n, const double *alpha, const double *x, const int *incx,
            const double *y, const int *incy, double *a, const int *lda);
void DSYR2(const char *uplo, const int *n, const double *alpha, const double *x, const int *incx,
           const double *y, const int *incy, double *a, const int *lda);
void qor_blas__dsyr2(const char *uplo, const int *n, const double *alpha, const double *x,
                     const int *incx, const double *y, const int *incy, double *a, const int *lda);
void cher2(const char *uplo, const int *n, const void *alpha, const void *x, const int *incx,
           const void *y, const int *incy, void *a, const int *lda);
void cher2_(const char *uplo, const int *n, const void *alpha, const void *x, const int *incx,
            const void *y, const int *incy, void *a, const int *lda);
void CHER2(const char *uplo, const int *n, const void *alpha, const void *x, const int *incx,
           const void *y, const int *incy, void *a, const int *lda);
void qor_blas__cher2(const char *uplo, const int *n, const void *alpha, const void *x,
                     const int *incx, const void *y, const int *incy, void *a, const int *lda);
void zher2(const char *uplo, const int *n, const void *alpha, const void *x, const int *incx,
           const void *y, const int *incy, void *a, const int *lda);
void zher2_(const char *uplo, const int *n, const void *alpha, const void *x, const int *incx,
            const void *y, const int *incy, void *a, const int *lda);
void ZHER2(const char *uplo, const int *n, const void *alpha, const void *x, const int *incx,
           const void *y, const int *incy, void *a, const int *lda);
void qor_blas__zher2(const char *uplo, const int *n, const void *alpha, const void *x,
                     const int *incx, const void *y, const int *incy, void *a, const int *lda);

/* rank-2 update of a symmetric or Hermitian packed A */
void sspr2(const char *uplo, const int *n, const float *alpha, const float *x, const int *incx,
           const float *y, const int *incy, float *ap);
void sspr2_(const char *uplo, const int *n, const float *alpha, const float *x, const int *incx,
            const float *y, const int *incy, float *ap);
void SSPR2(const char *uplo, const int *n, const float *alpha, const float *x, const int *incx,
           const float *y, const int *incy, float *ap);
void qor_blas__sspr2(const char *uplo, const int *n, const float *alpha, const float *x,
                     const int *incx, const float *y, const int *incy, float *ap);
void dspr2(const char *uplo, const int *n, const double *alpha, const double *x, const int *incx,
           const double *y, const int *incy, double *ap);
void dspr2_(const char *uplo, const int *n, const double *alpha, const double *x, const int *incx,
            const double *y, const int *incy, double *ap);
void DSPR2(const char *uplo, const int *n, const double *alpha, const double *x, const int *incx,
           const double *y, const int *incy, double *ap);
void qor_blas__dspr2(const char *uplo, const int *n, const double *alpha, const double *x,
                     const int *incx, const double *y, const int *incy, double *ap);
void chpr2(const char *uplo, const int *n, const void *alpha, const void *x, const int *incx,
           const void *y, const int *incy, void *ap);
void chpr2_(const char *uplo, const int *n, const void *alpha, const void *x, const int *incx,
            const void *y, const int *incy, void *ap);
void CHPR2(const char *uplo, const int *n, const void *alpha, const void *x, const int *incx,
           const void *y, const int *incy, void *ap);
void qor_blas__chpr2(const char *uplo, const int *n, const void *alpha, const void *x,
                     const int *incx, const void *y, const int *incy, void *ap);
void zhpr2(const char *uplo, const int *n, const void *alpha, const void *x, const int *incx,
           const void *y, const int *incy, void *ap);
void zhpr2_(const char *uplo, const int *n, const void *alpha, const void *x, const int *incx,
            const void *y, const int *incy, void *ap);
void ZHPR2(const char *uplo, const int *n, const void *alpha, const void *x, const int *incx,
           const void *y, const int *incy, void *ap);
void qor_blas__zhpr2(const char *uplo, const int *n, const void *alpha, const void *x,
                     const int *incx, const void *y, const int *incy, void *ap);

/* ---- Level 3 and GEMM on packed operands ---- */

/* C := alpha*op(A)*op(B) + beta*C */
void sgemm(const char *transa, const char *transb, const int *m, const int *n, const int *k,
           const float *alpha, const float *a, const int *lda, const float *b, const int *ldb,
           const float *beta, float *c, const int *ldc);
void sgemm_(const char *transa, const char *transb, const int *m, const int *n, const int *k,
            const float *alpha, const float *a, const int *lda, const float *b, const int *ldb,
            const float *beta, float *c, const int *ldc);
void SGEMM(const char *transa, const char *transb, const int *m, const int *n, const int *k,
           const float *alpha, const float *a, const int *lda, const float *b, const int *ldb,
           const float *beta, float *c, const int *ldc);
void qor_blas__sgemm(const char *transa, const char *transb, const int *m, const int *n,
                     const int *k, const float *alpha, const float *a, const int *lda,
                     const float *b, const int *ldb, const float *beta, float *c, const int *ldc);
void dgemm(const char *transa, const char *transb, const int *m, const int *n, const int *k,
           const double *alpha, const double *a, const int *lda, const double *b, const int *ldb,
           const double *beta, double *c, const int *ldc);
void dgemm_(const char *transa, const char *transb, const int *m, const int *n, const int *k,
            const double *alpha, const double *a, const int *lda, const double *b, const int *ldb,
            const double *beta, double *c, const int *ldc);
void DGEMM(const char *transa, const char *transb, const int *m, const int *n, const int *k,
           const double *alpha, const double *a, const int *lda, const double *b, const int *ldb,
           const double *beta, double *c, const int *ldc);
void qor_blas__dgemm(const char *transa, const char *transb, const int *m, const int *n,
                     const int *k, const double *alpha, const double *a, const int *lda,
                     const double *b, const int *ldb, const double *beta, double *c,
                     const int *ldc);
void cgemm(const char *transa, const char *transb, const int *m, const int *n, const int *k,
           const void *alpha, const void *a, const int *lda, const void *b, const int *ldb,
           const void *beta, void *c, const int *ldc);
void cgemm_(const char *transa, const char *transb, const int *m, const int *n, const int *k,
            const void *alpha, const void *a, const int *lda, const void *b, const int *ldb,
            const void *beta, void *c, const int *ldc);
void CGEMM(const char *transa, const char *transb, const int *m, const int *n, const int *k,
           const void *alpha, const void *a, const int *lda, const void *b, const int *ldb,
           const void *beta, void *c, const int *ldc);
void qor_blas__cgemm(const char *transa, const char *transb, const int *m, const int *n,
                     const int *k, const void *alpha, const void *a, const int *lda, const void *b,
                     const int *ldb, const void *beta, void *c, const int *ldc);
void zgemm(const char *transa, const char *transb, const int *m, const int *n, const int *k,
           const void *alpha, const void *a, const int *lda, const void *b, const int *ldb,
           const void *beta, void *c, const int *ldc);
void zgemm_(const char *transa, const char *transb, const int *m, const int *n, const int *k,
            const void *alpha, const void *a, const int *lda, const void *b, const int *ldb,
            const void *beta, void *c, const int *ldc);
void ZGEMM(const char *transa, const char *transb, const int *m, const int *n, const int *k,
           const void *alpha, const void *a, const int *lda, const void *b, const int *ldb,
           const void *beta, void *c, const int *ldc);
void qor_blas__zgemm(const char *transa, const char *transb, const int *m, const int *n,
                     const int *k, const void *alpha, const void *a, const int *lda, const void *b,
                     const int *ldb, const void *beta, void *c, const int *ldc);

/* the uplo triangle of C := alpha*op(A)*op(B) + beta*C */
void sgemmt(const char *uplo, const char *transa, const char *transb, const int *n, const int *k,
            const float *alpha, const float *a, const int *lda, const float *b, const int *ldb,
            const float *beta, float *c, const int *ldc);
void sgemmt_(const char *uplo, const char *transa, const char *transb, const int *n, const int *k,
             const float *alpha, const float *a, const int *lda, const float *b, const int *ldb,
             const float *beta, float *c, const int *ldc);
void SGEMMT(const char *uplo, const char *transa, const char *transb, const int *n, const int *k,
            const float *alpha, const float *a, const int *lda, const float *b, const int *ldb,
            const float *beta, float *c, const int *ldc);
void qor_blas__sgemmt(const char *uplo, const char *transa, const char *transb, const int *n,
                      const int *k, const float *alpha, const float *a, const int *lda,
                      const float *b, const int *ldb, const float *beta, float *c, const int *ldc);
void dgemmt(const char *uplo, const char *transa, const char *transb, const int *n, const int *k,
            const double *alpha, const double *a, const int *lda, const double *b, const int *ldb,
            const double *beta, double *c, const int *ldc);
void dgemmt_(const char *uplo, const char *transa, const char *transb, const int *n, const int *k,
             const double *alpha, const double *a, const int *lda, const double *b, const int *ldb,
             const double *beta, double *c, const int *ldc);
void DGEMMT(const char *uplo, const char *transa, const char *transb, const int *n, const int *k,
            const double *alpha, const double *a, const int *lda, const double *b, const int *ldb,
            const double *beta, double *c, const int *ldc);
void qor_blas__dgemmt(const char *uplo, const char *transa, const char *transb, const int *n,
                      const int *k, const double *alpha, const double *a, const int *lda,
                      const double *b, const int *ldb, const double *beta, double *c,
                      const int *ldc);

/* C := alpha*A*B + beta*C or alpha*B*A + beta*C, A symmetric or Hermitian */
void ssymm(const char *side, const char *uplo, const int *m, const int *n, const float *alpha,
           const float *a, const int *lda, const float *b, const int *ldb, const float *beta,
           float *c, const int *ldc);
void ssymm_(const char *side, const char *uplo, const int *m, const int *n, const float *alpha,
            const float *a, const int *lda, const float *b, const int *ldb, const float *beta,
            float *c, const int *ldc);
void SSYMM(const char *side, const char *uplo, const int *m, const int *n, const float *alpha,
           const float *a, const int *lda, const float *b, const int *ldb, const float *beta,
           float *c, const int *ldc);
void qor_blas__ssymm(const char *side, const char *uplo, const int *m, const int *n,
                     const float *alpha, const float *a, const int *lda, const float *b,
                     const int *ldb, const float *beta, float *c, const int *ldc);
void dsymm(const char *side, const char *uplo, const int *m, const int *n, const double *alpha,
           const double *a, const int *lda, const double *b, const int *ldb, const double *beta,
           double *c, const int *ldc);
void dsymm_(const char *side, const char *uplo, const int *m, const int *n, const double *alpha,
            const double *a, const int *lda, const double *b, const int *ldb, const double *beta,
            double *c, const int *ldc);
void DSYMM(const char *side, const char *uplo, const int *m, const int *n, const double *alpha,
           const double *a, const int *lda, const double *b, const int *ldb, const double *beta,
           double *c, const int *ldc);
void qor_blas__dsymm(const char *side, const char *uplo, const int *m, const int *n,
                     const double *alpha, const double *a, const int *lda, const double *b,
                     const int *ldb, const double *beta, double *c, const int *ldc);
void csymm(const char *side, const char *uplo, const int *m, const int *n, const void *alpha,
           const void *a, const int *lda, const void *b, const int *ldb, const void *beta, void *c,
           const int *ldc);
void csymm_(const char *side, const char *uplo, const int *m, const int *n, const void *alpha,
            const void *a, const int *lda, const void *b, const int *ldb, const void *beta, void *c,
            const int *ldc);
void CSYMM(const char *side, const char *uplo, const int *m, const int *n, const void *alpha,
           const void *a, const int *lda, const void *b, const int *ldb, const void *beta, void *c,
           const int *ldc);
void qor_blas__csymm(const char *side, const char *uplo, const int *m, const int *n,
                     const void *alpha, const void *a, const int *lda, const void *b,
                     const int *ldb, const void *beta, void *c, const int *ldc);
void zsymm(const char *side, const char *uplo, const int *m, const int *n, const void *alpha,
           const void *a, const int *lda, const void *b, const int *ldb, const void *beta, void *c,
           const int *ldc);
void zsymm_(const char *side, const char *uplo, const int *m, const int *n, const void *alpha,
            const void *a, const int *lda, const void *b, const int *ldb, const void *beta, void *c,
            const int *ldc);
void ZSYMM(const char *side, const char *uplo, const int *m, const int *n, const void *alpha,
           const void *a, const int *lda, const void *b, const int *ldb, const void *beta, void *c,
           const int *ldc);
void qor_blas__zsymm(const char *side, const char *uplo, const int *m, const int *n,
                     const void *alpha, const void *a, const int *lda, const void *b,
                     const int *ldb, const void *beta, void *c, const int *ldc);
void chemm(const char *side, const char *uplo, const int *m, const int *n, const void *alpha,
           const void *a, const int *lda, const void *b, const int *ldb, const void *beta, void *c,
           const int *ldc);
void chemm_(const char *side, const char *uplo, const int *m, const int *n, const void *alpha,
            const void *a, const int *lda, const void *b, const int *ldb, const void *beta, void *c,
            const int *ldc);
void CHEMM(const char *side, const char *uplo, const int *m, const int *n, const void *alpha,
           const void *a, const int *lda, const void *b, const int *ldb, const void *beta, void *c,
           const int *ldc);
void qor_blas__chemm(const char *side, const char *uplo, const int *m, const int *n,
                     const void *alpha, const void *a, const int *lda, const void *b,
                     const int *ldb, const void *beta, void *c, const int *ldc);
void zhemm(const char *side, const char *uplo, const int *m, const int *n, const void *alpha,
           const void *a, const int *lda, const void *b, const int *ldb, const void *beta, void *c,
           const int *ldc);
void zhemm_(const char *side, const char *uplo, const int *m, const int *n, const void *alpha,
            const void *a, const int *lda, const void *b, const int *ldb, const void *beta, void *c,
            const int *ldc);
void ZHEMM(const char *side, const char *uplo, const int *m, const int *n, const void *alpha,
           const void *a, const int *lda, const void *b, const int *ldb, const void *beta, void *c,
           const int *ldc);
void qor_blas__zhemm(const char *side, const char *uplo, const int *m, const int *n,
                     const void *alpha, const void *a, const int *lda, const void *b,
                     const int *ldb, const void *beta, void *c, const int *ldc);

/* rank-k update of a symmetric or Hermitian C (herk: real alpha and beta) */
void ssyrk(const char *uplo, const char *trans, const int *n, const int *k, const float *alpha,
           const float *a, const int *lda, const float *beta, float *c, const int *ldc);
void ssyrk_(const char *uplo, const char *trans, const int *n, const int *k, const float *alpha,
            const float *a, const int *lda, const float *beta, float *c, const int *ldc);
void SSYRK(const char *uplo, const char *trans, const int *n, const int *k, const float *alpha,
           const float *a, const int *lda, const float *beta, float *c, const int *ldc);
void qor_blas__ssyrk(const char *uplo, const char *trans, const int *n, const int *k,
                     const float *alpha, const float *a, const int *lda, const float *beta,
                     float *c, const int *ldc);
void dsyrk(const char *uplo, const char *trans, const int *n, const int *k, const double *alpha,
           const double *a, const int *lda, const double *beta, double *c, const int *ldc);
void dsyrk_(const char *uplo, const char *trans, const int *n, const int *k, const double *alpha,
            const double *a, const int *lda, const double *beta, double *c, const int *ldc);
void DSYRK(const char *uplo, const char *trans, const int *n, const int *k, const double *alpha,
           const double *a, const int *lda, const double *beta, double *c, const int *ldc);
void qor_blas__dsyrk(const char *uplo, const char *trans, const int *n, const int *k,
                     const double *alpha, const double *a, const int *lda, const double *beta,
                     double *c, const int *ldc);
void csyrk(const char *uplo, const char *trans, const int *n, const int *k, const void *alpha,
           const void *a, const int *lda, const void *beta, void *c, const int *ldc);
void csyrk_(const char *uplo, const char *trans, const int *n, const int *k, const void *alpha,
            const void *a, const int *lda, const void *beta, void *c, const int *ldc);
void CSYRK(const char *uplo, const char *trans, const int *n, const int *k, const void *alpha,
           const void *a, const int *lda, const void *beta, void *c, const int *ldc);
void qor_blas__csyrk(const char *uplo, const char *trans, const int *n, const int *k,
                     const void *alpha, const void *a, const int *lda, const void *beta, void *c,
                     const int *ldc);
void zsyrk(const char *uplo, const char *trans, const int *n, const int *k, const void *alpha,
           const void *a, const int *lda, const void *beta, void *c, const int *ldc);
void zsyrk_(const char *uplo, const char *trans, const int *n, const int *k, const void *alpha,
            const void *a, const int *lda, const void *beta, void *c, const int *ldc);
void ZSYRK(const char *uplo, const char *trans, const int *n, const int *k, const void *alpha,
           const void *a, const int *lda, const void *beta, void *c, const int *ldc);
void qor_blas__zsyrk(const char *uplo, const char *trans, const int *n, const int *k,
                     const void *alpha, const void *a, const int *lda, const void *beta, void *c,
                     const int *ldc);
void cherk(const char *uplo, const char *trans, const int *n, const int *k, const float *alpha,
           const void *a, const int *lda, const float *beta, void *c, const int *ldc);
void cherk_(const char *uplo, const char *trans, const int *n, const int *k, const float *alpha,
            const void *a, const int *lda, const float *beta, void *c, const int *ldc);
void CHERK(const char *uplo, const char *trans, const int *n, const int *k, const float *alpha,
           const void *a, const int *lda, const float *beta, void *c, const int *ldc);
void qor_blas__cherk(const char *uplo, const char *trans, const int *n, const int *k,
                     const float *alpha, const void *a, const int *lda, const float *beta, void *c,
                     const int *ldc);
void zherk(const char *uplo, const char *trans, const int *n, const int *k, const double *alpha,
           const void *a, const int *lda, const double *beta, void *c, const int *ldc);
void zherk_(const char *uplo, const char *trans, const int *n, const int *k, const double *alpha,
            const void *a, const int *lda, const double *beta, void *c, const int *ldc);
void ZHERK(const char *uplo, const char *trans, const int *n, const int *k, const double *alpha,
           const void *a, const int *lda, const double *beta, void *c, const int *ldc);
void qor_blas__zherk(const char *uplo, const char *trans, const int *n, const int *k,
                     const double *alpha, const void *a, const int *lda, const double *beta,
                     void *c, const int *ldc);

/* rank-2k update of a symmetric or Hermitian C (her2k: real beta) */
void ssyr2k(const char *uplo, const char *trans, const int *n, const int *k, const float *alpha,
            const float *a, const int *lda, const float *b, const int *ldb, const float *beta,
            float *c, const int *ldc);
void ssyr2k_(const char *uplo, const char *trans, const int *n, const int *k, const float *alpha,
             const float *a, const int *lda, const float *b, const int *ldb, const float *beta,
             float *c, const int *ldc);
void SSYR2K(const char *uplo, const char *trans, const int *n, const int *k, const float *alpha,
            const float *a, const int *lda, const float *b, const int *ldb, const float *beta,
            float *c, const int *ldc);
void qor_blas__ssyr2k(const char *uplo, const char *trans, const int *n, const int *k,
                      const float *alpha, const float *a, const int *lda, const float *b,
                      const int *ldb, const float *beta, float *c, const int *ldc);
void dsyr2k(const char *uplo, const char *trans, const int *n, const int *k, const double *alpha,
            const double *a, const int *lda, const double *b, const int *ldb, const double *beta,
            double *c, const int *ldc);
void dsyr2k_(const char *uplo, const char *trans, const int *n, const int *k, const double *alpha,
             const double *a, const int *lda, const double *b, const int *ldb, const double *beta,
             double *c, const int *ldc);
void DSYR2K(const char *uplo, const char *trans, const int *n, const int *k, const double *alpha,
            const double *a, const int *lda, const double *b, const int *ldb, const double *beta,
            double *c, const int *ldc);
void qor_blas__dsyr2k(const char *uplo, const char *trans, const int *n, const int *k,
                      const double *alpha, const double *a, const int *lda, const double *b,
                      const int *ldb, const double *beta, double *c, const int *ldc);
void csyr2k(const char *uplo, const char *trans, const int *n, const int *k, const void *alpha,
            const void *a, const int *lda, const void *b, const int *ldb, const void *beta, void *c,
            const int *ldc);
void csyr2k_(const char *uplo, const char *trans, const int *n, const int *k, const void *alpha,
             const void *a, const int *lda, const void *b, const int *ldb, const void *beta,
             void *c, const int *ldc);
void CSYR2K(const char *uplo, const char *trans, const int *n, const int *k, const void *alpha,
            const void *a, const int *lda, const void *b, const int *ldb, const void *beta, void *c,
            const int *ldc);
void qor_blas__csyr2k(const char *uplo, const char *trans, const int *n, const int *k,
                      const void *alpha, const void *a, const int *lda, const void *b,
                      const int *ldb, const void *beta, void *c, const int *ldc);
void zsyr2k(const char *uplo, const char *trans, const int *n, const int *k, const void *alpha,
            const void *a, const int *lda, const void *b, const int *ldb, const void *beta, void *c,
            const int *ldc);
void zsyr2k_(const char *uplo, const char *trans, const int *n, const int *k, const void *alpha,
             const void *a, const int *lda, const void *b, const int *ldb, const void *beta,
             void *c, const int *ldc);
void ZSYR2K(const char *uplo, const char *trans, const int *n, const int *k, const void *alpha,
            const void *a, const int *lda, const void *b, const int *ldb, const void *beta, void *c,
            const int *ldc);
void qor_blas__zsyr2k(const char *uplo, const char *trans, const int *n, const int *k,
                      const void *alpha, const void *a, const int *lda, const void *b,
                      const int *ldb, const void *beta, void *c, const int *ldc);
void cher2k(const char *uplo, const char *trans, const int *n, const int *k, const void *alpha,
            const void *a, const int *lda, const void *b, const int *ldb, const float *beta,
            void *c, const int *ldc);
void cher2k_(const char *uplo, const char *trans, const int *n, const int *k, const void *alpha,
             const void *a, const int *lda, const void *b, const int *ldb, const float *beta,
             void *c, const int *ldc);
void CHER2K(const char *uplo, const char *trans, const int *n, const int *k, const void *alpha,
            const void *a, const int *lda, const void *b, const int *ldb, const float *beta,
            void *c, const int *ldc);
void qor_blas__cher2k(const char *uplo, const char *trans, const int *n, const int *k,
                      const void *alpha, const void *a, const int *lda, const void *b,
                      const int *ldb, const float *beta, void *c, const int *ldc);
void zher2k(const char *uplo, const char *trans, const int *n, const int *k, const void *alpha,
            const void *a, const int *lda, const void *b, const int *ldb, const double *beta,
            void *c, const int *ldc);
void zher2k_(const char *uplo, const char *trans, const int *n, const int *k, const void *alpha,
             const void *a, const int *lda, const void *b, const int *ldb, const double *beta,
             void *c, const int *ldc);
void ZHER2K(const char *uplo, const char *trans, const int *n, const int *k, const void *alpha,
            const void *a, const int *lda, const void *b, const int *ldb, const double *beta,
            void *c, const int *ldc);
void qor_blas__zher2k(const char *uplo, const char *trans, const int *n, const int *k,
                      const void *alpha, const void *a, const int *lda, const void *b,
                      const int *ldb, const double *beta, void *c, const int *ldc);

/* B := alpha*op(A)*B or alpha*B*op(A), or the solution of the triangular system */
void strmm(const char *side, const char *uplo, const char *transa, const char *diag, const int *m,
           const int *n, const float *alpha, const float *a, const int *lda, float *b,
           const int *ldb);
void strmm_(const char *side, const char *uplo, const char *transa, const char *diag, const int *m,
            const int *n, const float *alpha, const float *a, const int *lda, float *b,
            const int *ldb);
void STRMM(const char *side, const char *uplo, const char *transa, const char *diag, const int *m,
           const int *n, const float *alpha, const float *a, const int *lda, float *b,
           const int *ldb);
void qor_blas__strmm(const char *side, const char *uplo, const char *transa, const char *diag,
                     const int *m, const int *n, const float *alpha, const float *a, const int *lda,
                     float *b, const int *ldb);
void dtrmm(const char *side, const char *uplo, const char *transa, const char *diag, const int *m,
           const int *n, const double *alpha, const double *a, const int *lda, double *b,
           const int *ldb);
void dtrmm_(const char *side, const char *uplo, const char *transa, const char *diag, const int *m,
            const int *n, const double *alpha, const double *a, const int *lda, double *b,
            const int *ldb);
void DTRMM(const char *side, const char *uplo, const char *transa, const char *diag, const int *m,
           const int *n, const double *alpha, const double *a, const int *lda, double *b,
           const int *ldb);
void qor_blas__dtrmm(const char *side, const char *uplo, const char *transa, const char *diag,
                     const int *m, const int *n, const double *alpha, const double *a,
                     const int *lda, double *b, const int *ldb);
void ctrmm(const char *side, const char *uplo, const char *transa, const char *diag, const int *m,
           const int *n, const void *alpha, const void *a, const int *lda, void *b, const int *ldb);
void ctrmm_(const char *side, const char *uplo, const char *transa, const char *diag, const int *m,
            const int *n, const void *alpha, const void *a, const int *lda, void *b,
            const int *ldb);
void CTRMM(const char *side, const char *uplo, const char *transa, const char *diag, const int *m,
           const int *n, const void *alpha, const void *a, const int *lda, void *b, const int *ldb);
void qor_blas__ctrmm(const char *side, const char *uplo, const char *transa, const char *diag,
                     const int *m, const int *n, const void *alpha, const void *a, const int *lda,
                     void *b, const int *ldb);
void ztrmm(const char *side, const char *uplo, const char *transa, const char *diag, const int *m,
           const int *n, const void *alpha, const void *a, const int *lda, void *b, const int *ldb);
void ztrmm_(const char *side, const char *uplo, const char *transa, const char *diag, const int *m,
            const int *n, const void *alpha, const void *a, const int *lda, void *b,
            const int *ldb);
void ZTRMM(const char *side, const char *uplo, const char *transa, const char *diag, const int *m,
           const int *n, const void *alpha, const void *a, const int *lda, void *b, const int *ldb);
void qor_blas__ztrmm(const char *side, const char *uplo, const char *transa, const char *diag,
                     const int *m, const int *n, const void *alpha, const void *a, const int *lda,
                     void *b, const int *ldb);
void strsm(const char *side, const char *uplo, const char *transa, const char *diag, const int *m,
           const int *n, const float *alpha, const float *a, const int *lda, float *b,
           const int *ldb);
void strsm_(const char *side, const char *uplo, const char *transa, const char *diag, const int *m,
            const int *n, const float *alpha, const float *a, const int *lda, float *b,
            const int *ldb);
void STRSM(const char *side, const char *uplo, const char *transa, const char *diag, const int *m,
           const int *n, const float *alpha, const float *a, const int *lda, float *b,
           const int *ldb);
void qor_blas__strsm(const char *side, const char *uplo, const char *transa, const char *diag,
                     const int *m, const int *n, const float *alpha, const float *a, const int *lda,
                     float *b, const int *ldb);
void dtrsm(const char *side, const char *uplo, const char *transa, const char *diag, const int *m,
           const int *n, const double *alpha, const double *a, const int *lda, double *b,
           const int *ldb);
void dtrsm_(const char *side, const char *uplo, const char *transa, const char *diag, const int *m,
            const int *n, const double *alpha, const double *a, const int *lda, double *b,
            const int *ldb);
void DTRSM(const char *side, const char *uplo, const char *transa, const char *diag, const int *m,
           const int *n, const double *alpha, const double *a, const int *lda, double *b,
           const int *ldb);
void qor_blas__dtrsm(const char *side, const char *uplo, const char *transa, const char *diag,
                     const int *m, const int *n, const double *alpha, const double *a,
                     const int *lda, double *b, const int *ldb);
void ctrsm(const char *side, const char *uplo, const char *transa, const char *diag, const int *m,
           const int *n, const void *alpha, const void *a, const int *lda, void *b, const int *ldb);
void ctrsm_(const char *side, const char *uplo, const char *transa, const char *diag, const int *m,
            const int *n, const void *alpha, const void *a, const int *lda, void *b,
            const int *ldb);
void CTRSM(const char *side, const char *uplo, const char *transa, const char *diag, const int *m,
           const int *n, const void *alpha, const void *a, const int *lda, void *b, const int *ldb);
void qor_blas__ctrsm(const char *side, const char *uplo, const char *transa, const char *diag,
                     const int *m, const int *n, const void *alpha, const void *a, const int *lda,
                     void *b, const int *ldb);
void ztrsm(const char *side, const char *uplo, const char *transa, const char *diag, const int *m,
           const int *n, const void *alpha, const void *a, const int *lda, void *b, const int *ldb);
void ztrsm_(const char *side, const char *uplo, const char *transa, const char *diag, const int *m,
            const int *n, const void *alpha, const void *a, const int *lda, void *b,
            const int *ldb);
void ZTRSM(const char *side, const char *uplo, const char *transa, const char *diag, const int *m,
           const int *n, const void *alpha, const void *a, const int *lda, void *b, const int *ldb);
void qor_blas__ztrsm(const char *side, const char *uplo, const char *transa, const char *diag,
                     const int *m, const int *n, const void *alpha, const void *a, const int *lda,
                     void *b, const int *ldb);

/* pack alpha*op(A) or op(B) into dest, sized by ?gemm_pack_get_size */
void sgemm_pack(const char *identifier, const char *trans, const int *m, const int *n, const int *k,
                const float *alpha, const float *src, const int *ld, float *dest);
void sgemm_pack_(const char *identifier, const char *trans, const int *m, const int *n,
                 const int *k, const float *alpha, const float *src, const int *ld, float *dest);
void SGEMM_PACK(const char *identifier, const char *trans, const int *m, const int *n, const int *k,
                const float *alpha, const float *src, const int *ld, float *dest);
void qor_blas__sgemm_pack(const char *identifier, const char *trans, const int *m, const int *n,
                          const int *k, const float *alpha, const float *src, const int *ld,
                          float *dest);
void dgemm_pack(const char *identifier, const char *trans, const int *m, const int *n, const int *k,
                const double *alpha, const double *src, const int *ld, double *dest);
void dgemm_pack_(const char *identifier, const char *trans, const int *m, const int *n,
                 const int *k, const double *alpha, const double *src, const int *ld, double *dest);
void DGEMM_PACK(const char *identifier, const char *trans, const int *m, const int *n, const int *k,
                const double *alpha, const double *src, const int *ld, double *dest);
void qor_blas__dgemm_pack(const char *identifier, const char *trans, const int *m, const int *n,
                          const int *k, const double *alpha, const double *src, const int *ld,
                          double *dest);

/* C := op(A)*op(B) + beta*C, "P" marking a packed operand */
void sgemm_compute(const char *transa, const char *transb, const int *m, const int *n, const int *k,
                   const float *a, const int *lda, const float *b, const int *ldb,
                   const float *beta, float *c, const int *ldc);
void sgemm_compute_(const char *transa, const char *transb, const int *m, const int *n,
                    const int *k, const float *a, const int *lda, const float *b, const int *ldb,
                    const float *beta, float *c, const int *ldc);
void SGEMM_COMPUTE(const char *transa, const char *transb, const int *m, const int *n, const int *k,
                   const float *a, const int *lda, const float *b, const int *ldb,
                   const float *beta, float *c, const int *ldc);
void qor_blas__sgemm_compute(const char *transa, const char *transb, const int *m, const int *n,
                             const int *k, const float *a, const int *lda, const float *b,
                             const int *ldb, const float *beta, float *c, const int *ldc);
void dgemm_compute(const char *transa, const char *transb, const int *m, const int *n, const int *k,
                   const double *a, const int *lda, const double *b, const int *ldb,
                   const double *beta, double *c, const int *ldc);
void dgemm_compute_(const char *transa, const char *transb, const int *m, const int *n,
                    const int *k, const double *a, const int *lda, const double *b, const int *ldb,
                    const double *beta, double *c, const int *ldc);
void DGEMM_COMPUTE(const char *transa, const char *transb, const int *m, const int *n, const int *k,
                   const double *a, const int *lda, const double *b, const int *ldb,
                   const double *beta, double *c, const int *ldc);
void qor_blas__dgemm_compute(const char *transa, const char *transb, const int *m, const int *n,
                             const int *k, const double *a, const int *lda, const double *b,
                             const int *ldb, const double *beta, double *c, const int *ldc);

/* bytes of the packed buffer for operand "A" or "B" (64-bit result) */
int64_t sgemm_pack_get_size(const char *identifier, const int *m, const int *n, const int *k);
int64_t sgemm_pack_get_size_(const char *identifier, const int *m, const int *n, const int *k);
int64_t SGEMM_PACK_GET_SIZE(const char *identifier, const int *m, const int *n, const int *k);
int64_t qor_blas__sgemm_pack_get_size(const char *identifier, const int *m, const int *n,
                                      const int *k);
int64_t dgemm_pack_get_size(const char *identifier, const int *m, const int *n, const int *k);
int64_t dgemm_pack_get_size_(const char *identifier, const int *m, const int *n, const int *k);
int64_t DGEMM_PACK_GET_SIZE(const char *identifier, const int *m, const int *n, const int *k);
int64_t qor_blas__dgemm_pack_get_size(const char *identifier, const int *m, const int *n,
                                      const int *k);

/* release a packed buffer */
void sgemm_free(float *dest);
void sgemm_free_(float *dest);
void SGEMM_FREE(float *dest);
void qor_blas__sgemm_free(float *dest);
void dgemm_free(double *dest);
void dgemm_free_(double *dest);
void DGEMM_FREE(double *dest);
void qor_blas__dgemm_free(double *dest);

#ifdef __cplusplus
}
#endif
#endif
