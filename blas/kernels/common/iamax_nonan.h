// Searches for the first element of largest or smallest magnitude in a vector that holds no
// NaN (|x|, or |Re x| + |Im x| rounded to the working precision). Their comparisons raise the
// invalid-operation flag whenever a NaN takes part, which is how the calling searches learn
// that they must look for one. 0 for n <= 0 or incx <= 0, 1 for n = 1, without reading x.
#pragma once
#include "blas/blas_types.h"
#include "service/class.h"
#include "service/export.h"

#define QOR_IAMAX_NONAN(name, T) \
  QOR_KERNEL_API qor_int QOR_BLAS_NAME(name)(const qor_int *n, const T *x, const qor_int *incx)
QOR_IAMAX_NONAN(xisamax_nonan, float);
QOR_IAMAX_NONAN(xisamin_nonan, float);
QOR_IAMAX_NONAN(xidamax_nonan, double);
QOR_IAMAX_NONAN(xidamin_nonan, double);
QOR_IAMAX_NONAN(xicamax_nonan, qor_complex8);
QOR_IAMAX_NONAN(xicamin_nonan, qor_complex8);
QOR_IAMAX_NONAN(xizamax_nonan, qor_complex16);
QOR_IAMAX_NONAN(xizamin_nonan, qor_complex16);
