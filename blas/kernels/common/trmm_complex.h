// The complex triangular-multiply (TRMM) routines below the first blocking levels (ctrmm_l1 and
// ztrmm_l1, declared with the other levels in trmm_kernels.h): the second level of the single
// precision (ctrmm_l2, standard TRMM list) and the diagonal-block kernels, B := alpha*op(A)*B
// (left: c/ztrml[ntc]) or alpha*B*op(A) (right: c/ztrmr[ntc]) in place for one triangular block
// of A, the last letter naming op(A): n for A, t for A^T, c for A^H.
//
// The kernels take (m, n, alpha, a, lda, b, ldb, upper, nonunit), all by address: the triangle
// and the diagonal kind as 64-bit flags (nonzero: upper triangle; nonzero: stored diagonal,
// zero: unit diagonal, never read), and they apply alpha themselves.
#pragma once
#include "blas/kernels/common/trmm_kernels.h"

#define QOR_TRM_KERNEL(name, T)                                                                  \
  QOR_KERNEL_API void QOR_BLAS_NAME(name)(const qor_int *m, const qor_int *n, const T *alpha,      \
                                        const T *a, const qor_int *lda, T *b, const qor_int *ldb,  \
                                        const qor_int *upper, const qor_int *nonunit)

QOR_TRSM_STD(ctrmm_l2, qor_complex8);

QOR_TRM_KERNEL(ztrmln, qor_complex16);
QOR_TRM_KERNEL(ztrmlt, qor_complex16);
QOR_TRM_KERNEL(ztrmlc, qor_complex16);
QOR_TRM_KERNEL(ctrmln, qor_complex8);
QOR_TRM_KERNEL(ctrmlt, qor_complex8);
QOR_TRM_KERNEL(ctrmlc, qor_complex8);

QOR_TRM_KERNEL(ztrmrn, qor_complex16);
QOR_TRM_KERNEL(ztrmrt, qor_complex16);
QOR_TRM_KERNEL(ztrmrc, qor_complex16);
QOR_TRM_KERNEL(ctrmrn, qor_complex8);
QOR_TRM_KERNEL(ctrmrt, qor_complex8);
QOR_TRM_KERNEL(ctrmrc, qor_complex8);
