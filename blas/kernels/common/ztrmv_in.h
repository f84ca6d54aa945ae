// The complex double triangular multiply of one diagonal block, x := op(A)*x in place, under
// the blocked ZTRMV. x is passed as its lowest-addressed element (element k at (k-1)*incx past
// it, counted from the far end for a negative increment); every argument by address.
#pragma once
#include "blas/blas_types.h"
#include "service/class.h"
#include "service/export.h"

QOR_KERNEL_API void QOR_BLAS_NAME(ztrmv_in)(const char *uplo, const char *trans, const char *diag, const qor_int *n,
                                          const qor_complex16 *a, const qor_int *lda, qor_complex16 *x,
                                          const qor_int *incx);
