// Real general matrix-vector product of the generic set, y := alpha*op(A)*x + beta*y, for the
// kernels that call it directly (GEMM leftover columns, triangular multiply). Instantiated for
// float and double in gemv_real.cpp; arguments as the set routines xsgemv and xdgemv take them.
#pragma once
#include "blas/blas_types.h"
#include "service/class.h"

QOR_CLASS_BEGIN

template <class T>
void gemv_real(const char *trans, const qor_int *m, const qor_int *n, const T *alpha, const T *a,
               const qor_int *lda, const T *x, const qor_int *incx, const T *beta, T *y,
               const qor_int *incy);

QOR_CLASS_END
