// The inner kernels of the blocked triangular multiplies: x := op(A)*x for one triangle in full
// storage (single, double and single complex), in place, reading only the triangle (and the
// diagonal only when it is not unit) and only the n elements of x. They accept any order; the
// blocked entries hand them diagonal blocks. Columns go four at a time, with the n mod 4 short
// columns at the narrow end of the triangle, and every sum has a fixed order, which in the
// transposed forms depends on the 16-byte alignment of A (and, in the real kernels, of x).
//
// x is passed as its lowest-addressed element, element i (1-based) being at
// (i-1)*incx past it for incx > 0 and (n-i)*|incx| past it for incx < 0.
#pragma once
#include "blas/blas_types.h"
#include "service/class.h"
#include "service/export.h"

#define QOR_TRMV_IN(name, T)                                                                     \
  QOR_KERNEL_API void QOR_BLAS_NAME(name)(const char *uplo, const char *trans, const char *diag,   \
                                        const qor_int *n, const T *a, const qor_int *lda, T *x,  \
                                        const qor_int *incx, int uplo_len, int trans_len,        \
                                        int diag_len)
QOR_TRMV_IN(strmv_in, float);
QOR_TRMV_IN(dtrmv_in, double);
QOR_TRMV_IN(ctrmv_in, qor_complex8);
