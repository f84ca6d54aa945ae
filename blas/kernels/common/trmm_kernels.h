// The triangular-multiply (TRMM) routines of a kernel set below its x-level entries: the real
// blocking levels (l1, l2), the real unblocked routines (strmm_inn, dtrmm_inn), the real left-side
// diagonal-block kernels, and the complex first levels that the x-level routines call.
//
// Every routine takes its arguments by address; the option strings are read by their first
// character only and are followed by their lengths, which are not read.
#pragma once
#include "blas/kernels/common/trsm_kernels.h"

// (diag, m, n, alpha, a, lda, b, ldb): the real left-side block kernels, B := alpha*op(A)*B.
#define QOR_TRMM_LEFT(name, T)                                                                   \
  QOR_KERNEL_API void QOR_BLAS_NAME(name)(const char *diag, const qor_int *m, const qor_int *n,    \
                                        const T *alpha, const T *a, const qor_int *lda, T *b,      \
                                        const qor_int *ldb, int diag_len)

QOR_TRSM_STD(strmm_l1, float);
QOR_TRSM_STD(strmm_l2, float);
QOR_TRSM_STD(dtrmm_l1, double);
QOR_TRSM_STD(dtrmm_l2, double);
QOR_TRSM_STD(ctrmm_l1, qor_complex8);
QOR_TRSM_STD(ztrmm_l1, qor_complex16);

QOR_TRSM_STD(strmm_inn, float);
QOR_TRSM_STD(dtrmm_inn, double);

QOR_TRMM_LEFT(strmml_lun, float);
QOR_TRMM_LEFT(strmml_lln, float);
QOR_TRMM_LEFT(strmml_lut, float);
QOR_TRMM_LEFT(strmml_llt, float);
QOR_TRMM_LEFT(dtrmml_lun, double);
QOR_TRMM_LEFT(dtrmml_lln, double);
QOR_TRMM_LEFT(dtrmml_lut, double);
QOR_TRMM_LEFT(dtrmml_llt, double);
QOR_TRMM_LEFT(dtrmml2x2_lun, double);
QOR_TRMM_LEFT(dtrmml2x2_lln, double);
QOR_TRMM_LEFT(dtrmml2x2_lut, double);
QOR_TRMM_LEFT(dtrmml2x2_llt, double);
