// The generic set's GEMM building blocks, as the set's drivers call them: unbuffered GEMM, the
// scaling and clearing of C, the panel copies, the inner kernels and the entries of the paths
// for the other vendor's processor families. All take their arguments by address; option letters
// are followed by their lengths (never read).
#pragma once
#include "blas/blas_types.h"
#include "service/class.h"
#include "service/export.h"

#define QOR_GEMM_ARGS(T)                                                                         \
  (const char *transa, const char *transb, const qor_int *m, const qor_int *n, const qor_int *k, \
   const T *alpha, const T *a, const qor_int *lda, const T *b, const qor_int *ldb, const T *beta, \
   T *c, const qor_int *ldc, int transa_len, int transb_len)
#define QOR_GEMM_INNER_ARGS(R)                                                                   \
  (const qor_int *m, const qor_int *n, const qor_int *k, const R *apack, const R *bpack,         \
   const qor_int *p6, void *c, const qor_int *ldc, R *work, const R *betavec)
#define QOR_GEMM_COPYA_ARGS(T)                                                                   \
  (const qor_int *m, const qor_int *k, const T *a, const qor_int *lda, void *buf, const T *alpha)
#define QOR_GEMM_COPYB_ARGS(T)                                                                   \
  (const qor_int *k, const qor_int *n, const T *b, const qor_int *ldb, void *buf)
#define QOR_GEMM_ZEROM_ARGS(T) (const qor_int *m, const qor_int *n, T *c, const qor_int *ldc)
#define QOR_GEMM_SCALE_ARGS(T)                                                                   \
  (const qor_int *m, const qor_int *n, const T *beta, T *c, const qor_int *ldc)

// Unbuffered GEMM: C := alpha*op(A)*op(B) + beta*C on the caller's arrays.
QOR_KERNEL_API void QOR_BLAS_NAME(dgemm_pst) QOR_GEMM_ARGS(double);
QOR_KERNEL_API void QOR_BLAS_NAME(dgemm_pst_brc) QOR_GEMM_ARGS(double);
QOR_KERNEL_API void QOR_BLAS_NAME(sgemm_pst) QOR_GEMM_ARGS(float);
QOR_KERNEL_API void QOR_BLAS_NAME(sgemm_pst_brc) QOR_GEMM_ARGS(float);
QOR_KERNEL_API void QOR_BLAS_NAME(zgemm_pst) QOR_GEMM_ARGS(qor_complex16);
QOR_KERNEL_API void QOR_BLAS_NAME(cgemm_pst) QOR_GEMM_ARGS(qor_complex8);

// C := 0, C := beta*C without a test of beta, and the guarded form (zeros for a zero beta).
QOR_KERNEL_API void QOR_BLAS_NAME(sgemm_zerom) QOR_GEMM_ZEROM_ARGS(float);
QOR_KERNEL_API void QOR_BLAS_NAME(cgemm_zerom) QOR_GEMM_ZEROM_ARGS(qor_complex8);
QOR_KERNEL_API void QOR_BLAS_NAME(zgemm_zerom) QOR_GEMM_ZEROM_ARGS(qor_complex16);
QOR_KERNEL_API void QOR_BLAS_NAME(sgemm_scalm) QOR_GEMM_SCALE_ARGS(float);
QOR_KERNEL_API void QOR_BLAS_NAME(cgemm_scalm) QOR_GEMM_SCALE_ARGS(qor_complex8);
QOR_KERNEL_API void QOR_BLAS_NAME(zgemm_scalm) QOR_GEMM_SCALE_ARGS(qor_complex16);
QOR_KERNEL_API void QOR_BLAS_NAME(dgemm_scalm) QOR_GEMM_SCALE_ARGS(double);
QOR_KERNEL_API void QOR_BLAS_NAME(dgemm_mscale_brc) QOR_GEMM_SCALE_ARGS(double);
QOR_KERNEL_API void QOR_BLAS_NAME(sgemm_mscale_brc) QOR_GEMM_SCALE_ARGS(float);
QOR_KERNEL_API void QOR_BLAS_NAME(cgemm_mscale) QOR_GEMM_SCALE_ARGS(qor_complex8);
QOR_KERNEL_API void QOR_BLAS_NAME(sgemm_mscale) QOR_GEMM_SCALE_ARGS(float);
QOR_KERNEL_API void QOR_BLAS_NAME(zgemm_mscale) QOR_GEMM_SCALE_ARGS(qor_complex16);

// Panel copies of the generic inner kernels: alpha*op(A) and op(B), k padded to a multiple of 4.
// The double B copies take a sixth argument that they do not read.
QOR_KERNEL_API void QOR_BLAS_NAME(sgemm_copyan) QOR_GEMM_COPYA_ARGS(float);
QOR_KERNEL_API void QOR_BLAS_NAME(sgemm_copyat) QOR_GEMM_COPYA_ARGS(float);
QOR_KERNEL_API void QOR_BLAS_NAME(sgemm_copybn) QOR_GEMM_COPYB_ARGS(float);
QOR_KERNEL_API void QOR_BLAS_NAME(sgemm_copybt) QOR_GEMM_COPYB_ARGS(float);
QOR_KERNEL_API void QOR_BLAS_NAME(dgemm_copyan) QOR_GEMM_COPYA_ARGS(double);
QOR_KERNEL_API void QOR_BLAS_NAME(dgemm_copyat) QOR_GEMM_COPYA_ARGS(double);
QOR_KERNEL_API void QOR_BLAS_NAME(dgemm_copybn)(const qor_int *k, const qor_int *n, const double *b,
                                              const qor_int *ldb, void *buf, const qor_int *unused);
QOR_KERNEL_API void QOR_BLAS_NAME(dgemm_copybt)(const qor_int *k, const qor_int *n, const double *b,
                                              const qor_int *ldb, void *buf, const qor_int *unused);
QOR_KERNEL_API void QOR_BLAS_NAME(cgemm_copyan) QOR_GEMM_COPYA_ARGS(qor_complex8);
QOR_KERNEL_API void QOR_BLAS_NAME(cgemm_copyat) QOR_GEMM_COPYA_ARGS(qor_complex8);
QOR_KERNEL_API void QOR_BLAS_NAME(cgemm_copyac) QOR_GEMM_COPYA_ARGS(qor_complex8);
QOR_KERNEL_API void QOR_BLAS_NAME(cgemm_copybn) QOR_GEMM_COPYB_ARGS(qor_complex8);
QOR_KERNEL_API void QOR_BLAS_NAME(cgemm_copybt) QOR_GEMM_COPYB_ARGS(qor_complex8);
QOR_KERNEL_API void QOR_BLAS_NAME(cgemm_copybc) QOR_GEMM_COPYB_ARGS(qor_complex8);
QOR_KERNEL_API void QOR_BLAS_NAME(zgemm_copyan) QOR_GEMM_COPYA_ARGS(qor_complex16);
QOR_KERNEL_API void QOR_BLAS_NAME(zgemm_copyat) QOR_GEMM_COPYA_ARGS(qor_complex16);
QOR_KERNEL_API void QOR_BLAS_NAME(zgemm_copyac) QOR_GEMM_COPYA_ARGS(qor_complex16);
QOR_KERNEL_API void QOR_BLAS_NAME(zgemm_copybn) QOR_GEMM_COPYB_ARGS(qor_complex16);
QOR_KERNEL_API void QOR_BLAS_NAME(zgemm_copybt) QOR_GEMM_COPYB_ARGS(qor_complex16);
QOR_KERNEL_API void QOR_BLAS_NAME(zgemm_copybc) QOR_GEMM_COPYB_ARGS(qor_complex16);

// Inner kernels: add (or, for the first k block of the single and complex drivers, merge by
// beta) the product of two packed panels into a block of C. Packs and work areas are passed as
// pointers to the real type of the precision.
QOR_KERNEL_API void QOR_BLAS_NAME(dgemm_inner) QOR_GEMM_INNER_ARGS(double);
QOR_KERNEL_API void QOR_BLAS_NAME(dgemm_inner_general) QOR_GEMM_INNER_ARGS(double);
QOR_KERNEL_API void QOR_BLAS_NAME(sgemm_inner) QOR_GEMM_INNER_ARGS(float);
QOR_KERNEL_API void QOR_BLAS_NAME(sgemm_inner_roll) QOR_GEMM_INNER_ARGS(float);
QOR_KERNEL_API void QOR_BLAS_NAME(sgemm_inner_z_roll) QOR_GEMM_INNER_ARGS(float);
QOR_KERNEL_API void QOR_BLAS_NAME(sgemm_inner_b_roll) QOR_GEMM_INNER_ARGS(float);
QOR_KERNEL_API void QOR_BLAS_NAME(zgemm_inner) QOR_GEMM_INNER_ARGS(double);
QOR_KERNEL_API void QOR_BLAS_NAME(zgemm_inner_roll) QOR_GEMM_INNER_ARGS(double);
QOR_KERNEL_API void QOR_BLAS_NAME(zgemm_inner_z_roll) QOR_GEMM_INNER_ARGS(double);
QOR_KERNEL_API void QOR_BLAS_NAME(zgemm_inner_b_roll) QOR_GEMM_INNER_ARGS(double);
QOR_KERNEL_API void QOR_BLAS_NAME(cgemm_inner) QOR_GEMM_INNER_ARGS(float);
QOR_KERNEL_API void QOR_BLAS_NAME(cgemm_inner_roll) QOR_GEMM_INNER_ARGS(float);
QOR_KERNEL_API void QOR_BLAS_NAME(cgemm_inner_z_roll) QOR_GEMM_INNER_ARGS(float);
QOR_KERNEL_API void QOR_BLAS_NAME(cgemm_inner_b_roll) QOR_GEMM_INNER_ARGS(float);

// Whole-call paths for the Barcelona and Bulldozer processor families (class 0 only).
QOR_KERNEL_API void QOR_BLAS_NAME(xdgemm1_brc) QOR_GEMM_ARGS(double);
QOR_KERNEL_API void QOR_BLAS_NAME(xsgemm1_brc) QOR_GEMM_ARGS(float);
QOR_KERNEL_API void QOR_BLAS_NAME(xzgemm_brc) QOR_GEMM_ARGS(qor_complex16);
QOR_KERNEL_API void QOR_BLAS_NAME(xcgemm_brc) QOR_GEMM_ARGS(qor_complex8);
QOR_KERNEL_API void QOR_BLAS_NAME(xdgemm_bdz) QOR_GEMM_ARGS(double);
QOR_KERNEL_API void QOR_BLAS_NAME(xsgemm_bdz) QOR_GEMM_ARGS(float);
QOR_KERNEL_API void QOR_BLAS_NAME(xzgemm_bdz) QOR_GEMM_ARGS(qor_complex16);

QOR_CLASS_BEGIN

// The generic drivers after their vendor-path routing: the whole GEMM on this set's own blocking,
// packing and inner kernels.
void gemm_generic(const char *transa, const char *transb, const qor_int *m, const qor_int *n,
                  const qor_int *k, const double *alpha, const double *a, const qor_int *lda,
                  const double *b, const qor_int *ldb, const double *beta, double *c,
                  const qor_int *ldc);
void gemm_generic(const char *transa, const char *transb, const qor_int *m, const qor_int *n,
                  const qor_int *k, const float *alpha, const float *a, const qor_int *lda,
                  const float *b, const qor_int *ldb, const float *beta, float *c,
                  const qor_int *ldc);
void gemm_generic(const char *transa, const char *transb, const qor_int *m, const qor_int *n,
                  const qor_int *k, const qor_complex16 *alpha, const qor_complex16 *a,
                  const qor_int *lda, const qor_complex16 *b, const qor_int *ldb,
                  const qor_complex16 *beta, qor_complex16 *c, const qor_int *ldc);
void gemm_generic(const char *transa, const char *transb, const qor_int *m, const qor_int *n,
                  const qor_int *k, const qor_complex8 *alpha, const qor_complex8 *a,
                  const qor_int *lda, const qor_complex8 *b, const qor_int *ldb,
                  const qor_complex8 *beta, qor_complex8 *c, const qor_int *ldc);

QOR_CLASS_END
