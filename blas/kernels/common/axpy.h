// The set's AXPY kernels for the kernels that apply them column by column (rank-one updates,
// Hermitian rank-1 updates, GEMMT): y := alpha*x + y in the set's exact order, returning at
// once for n <= 0 or alpha equal to zero.
#pragma once
#include "blas/blas_types.h"
#include "service/class.h"

QOR_CLASS_BEGIN

void daxpy(qor_int n, double alpha, const double *x, qor_int incx, double *y, qor_int incy);
void zaxpy(qor_int n, qor_complex16 alpha, const qor_complex16 *x, qor_int incx, qor_complex16 *y,
           qor_int incy);

QOR_CLASS_END
