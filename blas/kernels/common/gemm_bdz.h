// Building blocks of the GEMM paths for processors with FMA4 (double, single and complex double):
// blocking queries, pack buffers, panel packs and their copy entries, micro-kernels. Integers
// and scalars by address; the single and complex micro-kernels take ldc by value.
#pragma once
#include "blas/kernels/common/gemm_routines.h"

QOR_CLASS_BEGIN

// The double micro-kernel's argument record: seven 64-bit fields.
struct dgemm_bdz_kernel_args {
  const double *apack;
  const double *bpack;
  double *c;
  qor_int rows;  // a multiple of 12
  qor_int cols;  // a multiple of 4
  qor_int kcur;
  qor_int ldc;
};

QOR_CLASS_END

#define QOR_BDZ_BLK_ARGS                                                                         \
  (const qor_int *m, const qor_int *n, const qor_int *k, qor_int *mb, qor_int *nb, qor_int *kb,  \
   qor_int *mr, qor_int *nr, qor_int *kr)
#define QOR_BDZ_BUFS_ARGS                                                                        \
  (const qor_int *mb, const qor_int *nb, const qor_int *kb, void **base, void **apack,           \
   void **bpack, void **spare)
// Copy entries: (rows, columns, source, ld, pack, unread, alpha).
#define QOR_BDZ_COPY_ARGS(T)                                                                     \
  (const qor_int *m, const qor_int *n, const T *src, const qor_int *ld, T *dst, const void *z,   \
   const T *alpha)
// Panel packs: (steps, extent cut into panels, source, ld, scale, pack, unread).
#define QOR_BDZ_PACK_ARGS(T)                                                                     \
  (const qor_int *k, const qor_int *mn, const T *src, const qor_int *ld, const T *alpha, T *dst, \
   const void *z)
#define QOR_BDZ_KERNEL_ARGS(T)                                                                   \
  (const qor_int *m, const qor_int *n, const qor_int *k, const T *alpha, const T *a, const T *b, \
   T *c, qor_int ldc)

QOR_KERNEL_API void QOR_BLAS_NAME(dgemm_blk_info_bdz) QOR_BDZ_BLK_ARGS;
QOR_KERNEL_API void QOR_BLAS_NAME(sgemm_blk_info_bdz) QOR_BDZ_BLK_ARGS;
QOR_KERNEL_API void QOR_BLAS_NAME(zgemm_blk_info_bdz) QOR_BDZ_BLK_ARGS;
QOR_KERNEL_API void QOR_BLAS_NAME(dgemm_getbufs_bdz) QOR_BDZ_BUFS_ARGS;
QOR_KERNEL_API void QOR_BLAS_NAME(sgemm_getbufs_bdz) QOR_BDZ_BUFS_ARGS;
QOR_KERNEL_API void QOR_BLAS_NAME(zgemm_getbufs_bdz) QOR_BDZ_BUFS_ARGS;
QOR_KERNEL_API void QOR_BLAS_NAME(dgemm_freebufs_bdz)(void *base);
QOR_KERNEL_API void QOR_BLAS_NAME(sgemm_freebufs_bdz)(void *base);
QOR_KERNEL_API void QOR_BLAS_NAME(zgemm_freebufs_bdz)(void *base);

// Double: 12-row A strips and 4-column B strips in pairs of k indices, zero-padded to an even k.
QOR_KERNEL_API void QOR_BLAS_NAME(dgemm_copyan_bdz) QOR_GEMM_COPYA_ARGS(double);
QOR_KERNEL_API void QOR_BLAS_NAME(dgemm_copyat_bdz) QOR_GEMM_COPYA_ARGS(double);
QOR_KERNEL_API void QOR_BLAS_NAME(dgemm_copybn_bdz)(const qor_int *k, const qor_int *n, const double *b,
                                                  const qor_int *ldb, void *buf, const qor_int *unused);
QOR_KERNEL_API void QOR_BLAS_NAME(dgemm_copybt_bdz)(const qor_int *k, const qor_int *n, const double *b,
                                                  const qor_int *ldb, void *buf, const qor_int *unused);
QOR_KERNEL_API void QOR_BLAS_NAME(dgemm_kernel_bdz)(const qor::QOR_CLASS::dgemm_bdz_kernel_args *args,
                                                  const void *unused);

// Single: panels of 24 rows of A and 4 columns of B, narrower panels for the rest, no padding.
QOR_KERNEL_API void QOR_BLAS_NAME(sgemm_scopy_down24_bdz) QOR_BDZ_PACK_ARGS(float);
QOR_KERNEL_API void QOR_BLAS_NAME(sgemm_scopy_right24_bdz) QOR_BDZ_PACK_ARGS(float);
QOR_KERNEL_API void QOR_BLAS_NAME(sgemm_scopy_right4_bdz) QOR_BDZ_PACK_ARGS(float);
QOR_KERNEL_API void QOR_BLAS_NAME(sgemm_scopy_down4_bdz) QOR_BDZ_PACK_ARGS(float);
QOR_KERNEL_API void QOR_BLAS_NAME(sgemm_copyan_bdz) QOR_BDZ_COPY_ARGS(float);
QOR_KERNEL_API void QOR_BLAS_NAME(sgemm_copyat_bdz) QOR_BDZ_COPY_ARGS(float);
QOR_KERNEL_API void QOR_BLAS_NAME(sgemm_copybn_bdz) QOR_BDZ_COPY_ARGS(float);
QOR_KERNEL_API void QOR_BLAS_NAME(sgemm_copybt_bdz) QOR_BDZ_COPY_ARGS(float);
QOR_KERNEL_API void QOR_BLAS_NAME(sgemm_kernel_0_bdz) QOR_BDZ_KERNEL_ARGS(float);

// Complex double: panels of 6 rows of A and single columns of B, no padding.
QOR_KERNEL_API void QOR_BLAS_NAME(zgemm_zcopy_down6_bdz) QOR_BDZ_PACK_ARGS(qor_complex16);
QOR_KERNEL_API void QOR_BLAS_NAME(zgemm_zcopy_right6_bdz) QOR_BDZ_PACK_ARGS(qor_complex16);
QOR_KERNEL_API void QOR_BLAS_NAME(zgemm_zccopy_right6_bdz) QOR_BDZ_PACK_ARGS(qor_complex16);
QOR_KERNEL_API void QOR_BLAS_NAME(zgemm_zcopy_right1_bdz) QOR_BDZ_PACK_ARGS(qor_complex16);
QOR_KERNEL_API void QOR_BLAS_NAME(zgemm_zcopy_down1_bdz) QOR_BDZ_PACK_ARGS(qor_complex16);
QOR_KERNEL_API void QOR_BLAS_NAME(zgemm_zccopy_down1_bdz) QOR_BDZ_PACK_ARGS(qor_complex16);
QOR_KERNEL_API void QOR_BLAS_NAME(zgemm_copyan_bdz) QOR_BDZ_COPY_ARGS(qor_complex16);
QOR_KERNEL_API void QOR_BLAS_NAME(zgemm_copyat_bdz) QOR_BDZ_COPY_ARGS(qor_complex16);
QOR_KERNEL_API void QOR_BLAS_NAME(zgemm_copyac_bdz) QOR_BDZ_COPY_ARGS(qor_complex16);
QOR_KERNEL_API void QOR_BLAS_NAME(zgemm_copybn_bdz) QOR_BDZ_COPY_ARGS(qor_complex16);
QOR_KERNEL_API void QOR_BLAS_NAME(zgemm_copybt_bdz) QOR_BDZ_COPY_ARGS(qor_complex16);
QOR_KERNEL_API void QOR_BLAS_NAME(zgemm_copybc_bdz) QOR_BDZ_COPY_ARGS(qor_complex16);
QOR_KERNEL_API void QOR_BLAS_NAME(zgemm_kernel_0_bdz) QOR_BDZ_KERNEL_ARGS(qor_complex16);
