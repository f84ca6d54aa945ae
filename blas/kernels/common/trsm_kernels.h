// The triangular-solve (TRSM) routines of a kernel set below its x-level entries: the two
// blocking levels (l1, l2), the unblocked solvers (strsm_i, dtrsm_i), the solvers that divide by
// the diagonal on the caller's arrays (*trsm_pst), the diagonal-block leaves of both sides and
// the subnormal scans of a strided vector.
//
// Every routine takes its arguments by address; the option strings are read by their first
// character only and are followed by their lengths, which are not read.
#pragma once
#include "blas/blas_types.h"
#include "service/class.h"
#include "service/export.h"

// (side, uplo, transa, diag, m, n, alpha, a, lda, b, ldb): the standard TRSM argument list.
#define QOR_TRSM_STD(name, T)                                                                    \
  QOR_KERNEL_API void QOR_BLAS_NAME(name)(const char *side, const char *uplo, const char *transa,  \
                                        const char *diag, const qor_int *m, const qor_int *n,      \
                                        const T *alpha, const T *a, const qor_int *lda, T *b,      \
                                        const qor_int *ldb, int side_len, int uplo_len,            \
                                        int transa_len, int diag_len)
// (diag, m, n, alpha, a, lda, b, ldb): the double left-side block kernels.
#define QOR_TRSM_DLEAF(name)                                                                     \
  QOR_KERNEL_API void QOR_BLAS_NAME(name)(const char *diag, const qor_int *m, const qor_int *n,    \
                                        const double *alpha, const double *a, const qor_int *lda,  \
                                        double *b, const qor_int *ldb, int diag_len)
// (n, x, incx): 1 when one of the n strided elements (or a part of it) is subnormal, else 0.
#define QOR_TRSM_SCAN(name, T)                                                                   \
  QOR_KERNEL_API int QOR_BLAS_NAME(name)(const qor_int *n, const T *x, const qor_int *incx)

QOR_TRSM_STD(strsm_l1, float);
QOR_TRSM_STD(strsm_l2, float);
QOR_TRSM_STD(dtrsm_l1, double);
QOR_TRSM_STD(dtrsm_l2, double);
QOR_TRSM_STD(ctrsm_l1, qor_complex8);
QOR_TRSM_STD(ctrsm_l2, qor_complex8);

QOR_TRSM_STD(strsm_i, float);
QOR_TRSM_STD(dtrsm_i, double);
QOR_TRSM_STD(strsm_pst, float);
QOR_TRSM_STD(dtrsm_pst, double);
QOR_TRSM_STD(ctrsm_pst, qor_complex8);

QOR_TRSM_STD(strsmlun, float);
QOR_TRSM_STD(strsmlln, float);
QOR_TRSM_STD(strsmlt, float);
QOR_TRSM_STD(ctrsmlun, qor_complex8);
QOR_TRSM_STD(ctrsmlln, qor_complex8);
QOR_TRSM_STD(ctrsmlt, qor_complex8);
QOR_TRSM_STD(ztrsmlun, qor_complex16);
QOR_TRSM_STD(ztrsmlln, qor_complex16);
QOR_TRSM_STD(ztrsmlt, qor_complex16);
QOR_TRSM_STD(ctrsmrn, qor_complex8);
QOR_TRSM_STD(ctrsmrt, qor_complex8);

QOR_TRSM_DLEAF(dtrsml_lun);
QOR_TRSM_DLEAF(dtrsml_lln);
QOR_TRSM_DLEAF(dtrsml_lut);
QOR_TRSM_DLEAF(dtrsml_llt);
QOR_TRSM_DLEAF(dtrsml2x2_lun);
QOR_TRSM_DLEAF(dtrsml2x2_lln);
QOR_TRSM_DLEAF(dtrsml2x2_lut);
QOR_TRSM_DLEAF(dtrsml2x2_llt);

QOR_TRSM_SCAN(strsm_has_denormal, float);
QOR_TRSM_SCAN(dtrsm_has_denormal, double);
QOR_TRSM_SCAN(ctrsm_has_denormal, qor_complex8);
QOR_TRSM_SCAN(ztrsm_has_denormal, qor_complex16);
