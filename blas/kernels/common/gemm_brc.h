// The GEMM paths for the Barcelona processor family (class 0 only): blocking queries, scratch
// queries, panel copies and micro-kernels. Every argument by address unless stated.
//
// Packs, with kp the k block's length rounded up to a multiple of 4 (the added steps zero):
// - A: strips of MR rows (4 double, 8 single, 2 complex double, 4 complex single), strip s at
//   element s*ldp; step l of a strip holds its MR values alpha*op(A)(row, l) together; rows past
//   the block are zero, so every strip is full.
// - B, double: strips of 4 columns at element s*ldp, step l holding the 4 values of row l; a last
//   strip of r = n mod 4 columns holds r values per step.
// - B, single: as double, but a full strip stores every value twice (8 floats per step); the
//   narrow strip holds its r values once each.
// - B, complex double: column pairs at complex element q*ldp, step l holding two complex values
//   (the second zero in a last odd pair).
// - B, complex single: column pairs at 8-byte unit q*ldp, step l holding re, re, im, im of the
//   first column, then of the second (zero in a last odd pair).
// No copy applies alpha to B; the conjugating copies flip the sign bit of imaginary parts.
#pragma once
#include "blas/blas_types.h"
#include "blas/kernels/common/gemm_routines.h"
#include "service/class.h"
#include "service/export.h"

#define QOR_BRC_QUERY_ARGS                                                                        \
  (const qor_int *m, const qor_int *n, const qor_int *k, qor_int *mb, qor_int *nb, qor_int *kb,   \
   qor_int *mr, qor_int *nr, qor_int *kr)
#define QOR_BRC_BUFS_ARGS                                                                         \
  (const qor_int *mb, const qor_int *nb, const qor_int *kb, void **base, void **apack, void **bpack, \
   void **work)
#define QOR_BRC_COPYA_ARGS(T)                                                                     \
  (const qor_int *m, const qor_int *k, const T *a, const qor_int *lda, void *pack, const qor_int *ldp, \
   const T *alpha)
#define QOR_BRC_COPYB_ARGS(T)                                                                     \
  (const qor_int *k, const qor_int *n, const T *b, const qor_int *ldb, void *pack, const qor_int *ldp, \
   const void *unused)
// The GEMM argument order: the option letters, alpha and beta positions are not read.
#define QOR_BRC_KERNEL_ARGS(T)                                                                    \
  (const void *transa, const void *transb, const qor_int *m, const qor_int *n, const qor_int *k,  \
   const void *alpha, const void *apack, const qor_int *ldpa, const void *bpack, const qor_int *ldpb, \
   const void *beta, T *c, const qor_int *ldc, void *work)

// Path drivers behind the entries xdgemm1_brc and xsgemm1_brc (gemm_routines.h).
QOR_KERNEL_API void QOR_BLAS_NAME(xdgemm1_0_brc) QOR_GEMM_ARGS(double);
QOR_KERNEL_API void QOR_BLAS_NAME(xsgemm1_0_brc) QOR_GEMM_ARGS(float);

// Blocking queries: mr, nr, kr always; the real queries fill mb, nb, kb only where they hold 0,
// the complex ones always.
QOR_KERNEL_API void QOR_BLAS_NAME(dgemm_blk_info_1_brc) QOR_BRC_QUERY_ARGS;
QOR_KERNEL_API void QOR_BLAS_NAME(sgemm_blk_info_1_brc) QOR_BRC_QUERY_ARGS;
QOR_KERNEL_API void QOR_BLAS_NAME(zgemm_get_blks_size_brc) QOR_BRC_QUERY_ARGS;
QOR_KERNEL_API void QOR_BLAS_NAME(cgemm_get_blks_size_brc) QOR_BRC_QUERY_ARGS;

// Scratch queries: one qor_serv_allocate carved into the A pack, the kernel work area and the B
// pack; base stays null when it fails. The real paths release through their freebufs.
QOR_KERNEL_API void QOR_BLAS_NAME(dgemm_getbufs_brc) QOR_BRC_BUFS_ARGS;
QOR_KERNEL_API void QOR_BLAS_NAME(sgemm_getbufs_brc) QOR_BRC_BUFS_ARGS;
QOR_KERNEL_API void QOR_BLAS_NAME(zgemm_get_bufs_brc) QOR_BRC_BUFS_ARGS;
QOR_KERNEL_API void QOR_BLAS_NAME(cgemm_get_bufs_brc) QOR_BRC_BUFS_ARGS;
QOR_KERNEL_API void QOR_BLAS_NAME(dgemm_freebufs_brc)(void *base);
QOR_KERNEL_API void QOR_BLAS_NAME(sgemm_freebufs_brc)(void *base);

// A copies. copyan_0_brc and copyan_1_0_brc pack only the whole strips of the first m rows.
QOR_KERNEL_API void QOR_BLAS_NAME(dgemm_copyan_0_brc) QOR_BRC_COPYA_ARGS(double);
QOR_KERNEL_API void QOR_BLAS_NAME(sgemm_copyan_1_0_brc) QOR_BRC_COPYA_ARGS(float);
QOR_KERNEL_API void QOR_BLAS_NAME(dgemm_copyan_1_brc) QOR_BRC_COPYA_ARGS(double);
QOR_KERNEL_API void QOR_BLAS_NAME(dgemm_copyat_1_brc) QOR_BRC_COPYA_ARGS(double);
QOR_KERNEL_API void QOR_BLAS_NAME(sgemm_copyan_1_brc) QOR_BRC_COPYA_ARGS(float);
QOR_KERNEL_API void QOR_BLAS_NAME(sgemm_copyat_1_brc) QOR_BRC_COPYA_ARGS(float);
QOR_KERNEL_API void QOR_BLAS_NAME(zgemm_copyan_brc) QOR_BRC_COPYA_ARGS(qor_complex16);
QOR_KERNEL_API void QOR_BLAS_NAME(zgemm_copyat_brc) QOR_BRC_COPYA_ARGS(qor_complex16);
QOR_KERNEL_API void QOR_BLAS_NAME(zgemm_copyac_brc) QOR_BRC_COPYA_ARGS(qor_complex16);
QOR_KERNEL_API void QOR_BLAS_NAME(cgemm_copyan_brc) QOR_BRC_COPYA_ARGS(qor_complex8);
QOR_KERNEL_API void QOR_BLAS_NAME(cgemm_copyat_brc) QOR_BRC_COPYA_ARGS(qor_complex8);
QOR_KERNEL_API void QOR_BLAS_NAME(cgemm_copyac_brc) QOR_BRC_COPYA_ARGS(qor_complex8);

// B copies.
QOR_KERNEL_API void QOR_BLAS_NAME(dgemm_copybn_brc) QOR_BRC_COPYB_ARGS(double);
QOR_KERNEL_API void QOR_BLAS_NAME(dgemm_copybt_brc) QOR_BRC_COPYB_ARGS(double);
QOR_KERNEL_API void QOR_BLAS_NAME(sgemm_copybn_brc) QOR_BRC_COPYB_ARGS(float);
QOR_KERNEL_API void QOR_BLAS_NAME(sgemm_copybt_brc) QOR_BRC_COPYB_ARGS(float);
QOR_KERNEL_API void QOR_BLAS_NAME(zgemm_copybn_brc) QOR_BRC_COPYB_ARGS(qor_complex16);
QOR_KERNEL_API void QOR_BLAS_NAME(zgemm_copybt_brc) QOR_BRC_COPYB_ARGS(qor_complex16);
QOR_KERNEL_API void QOR_BLAS_NAME(zgemm_copybc_brc) QOR_BRC_COPYB_ARGS(qor_complex16);
QOR_KERNEL_API void QOR_BLAS_NAME(cgemm_copybn_brc) QOR_BRC_COPYB_ARGS(qor_complex8);
QOR_KERNEL_API void QOR_BLAS_NAME(cgemm_copybt_brc) QOR_BRC_COPYB_ARGS(qor_complex8);
QOR_KERNEL_API void QOR_BLAS_NAME(cgemm_copybc_brc) QOR_BRC_COPYB_ARGS(qor_complex8);

// Micro-kernels: C block += A pack times B pack over k steps (a multiple of 4).
QOR_KERNEL_API void QOR_BLAS_NAME(dgemm_kernel1_0_brc) QOR_BRC_KERNEL_ARGS(double);
QOR_KERNEL_API void QOR_BLAS_NAME(sgemm_kernel1_0_brc) QOR_BRC_KERNEL_ARGS(float);
QOR_KERNEL_API void QOR_BLAS_NAME(zgemm_kernel_0_brc) QOR_BRC_KERNEL_ARGS(qor_complex16);
QOR_KERNEL_API void QOR_BLAS_NAME(cgemm_kernel_0_brc) QOR_BRC_KERNEL_ARGS(qor_complex8);
