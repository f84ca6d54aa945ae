// The twelve complex double triangular-solve leaves: op(A)*x = b in place for a small triangle,
// one kernel per triangle (u, l), operation (n, t, c) and diagonal (u unit, n non-unit). The
// blocked solve calls them on its diagonal blocks of at most 32; they accept any order.
//
// x is passed as the address of element 1 (element i at (i-1)*incx from it, whatever the sign
// of incx), except for the upper transposed leaves (utu, utn, ucu, ucn), which take the BLAS
// standard lowest-addressed element like the blocked solve's panel operands.
#pragma once
#include "blas/blas_types.h"
#include "service/class.h"
#include "service/export.h"

#define QOR_ZTRSV_LEAF(name)                                                                    \
  QOR_KERNEL_API void QOR_BLAS_NAME(name)(const qor_int *n, const qor_complex16 *a, const qor_int *lda, \
                                        qor_complex16 *x, const qor_int *incx)
QOR_ZTRSV_LEAF(ztrsv_unu);
QOR_ZTRSV_LEAF(ztrsv_unn);
QOR_ZTRSV_LEAF(ztrsv_utu);
QOR_ZTRSV_LEAF(ztrsv_utn);
QOR_ZTRSV_LEAF(ztrsv_ucu);
QOR_ZTRSV_LEAF(ztrsv_ucn);
QOR_ZTRSV_LEAF(ztrsv_lnu);
QOR_ZTRSV_LEAF(ztrsv_lnn);
QOR_ZTRSV_LEAF(ztrsv_ltu);
QOR_ZTRSV_LEAF(ztrsv_ltn);
QOR_ZTRSV_LEAF(ztrsv_lcu);
QOR_ZTRSV_LEAF(ztrsv_lcn);
