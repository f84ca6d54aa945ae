// The single, double and single-complex triangular-solve leaves: x := inv(op(A))*x in place for
// one small triangle, one kernel per precision (s, d, c), triangle (u, l), operation (n, t, and
// c for complex) and diagonal (u unit, n non-unit). The blocked solves call them on their
// diagonal blocks of at most 32; they accept any order.
//
// x is passed as the address of element 1 (element i at (i-1)*incx from it, whatever the sign
// of incx), except for the upper transposed leaves (ut*, uc*), which take the BLAS standard's
// lowest-addressed element, like the blocked solve's panel operands.
#pragma once
#include "blas/blas_types.h"
#include "service/class.h"
#include "service/export.h"

#define QOR_TRSV_LEAF(name, T)                                                                   \
  QOR_KERNEL_API void QOR_BLAS_NAME(name)(const qor_int *n, const T *a, const qor_int *lda, T *x,  \
                                        const qor_int *incx)
#define QOR_TRSV_LEAVES(p, T)                                                                    \
  QOR_TRSV_LEAF(p##trsv_unu, T);                                                                 \
  QOR_TRSV_LEAF(p##trsv_unn, T);                                                                 \
  QOR_TRSV_LEAF(p##trsv_lnu, T);                                                                 \
  QOR_TRSV_LEAF(p##trsv_lnn, T);                                                                 \
  QOR_TRSV_LEAF(p##trsv_utu, T);                                                                 \
  QOR_TRSV_LEAF(p##trsv_utn, T);                                                                 \
  QOR_TRSV_LEAF(p##trsv_ltu, T);                                                                 \
  QOR_TRSV_LEAF(p##trsv_ltn, T)
QOR_TRSV_LEAVES(s, float);
QOR_TRSV_LEAVES(d, double);
QOR_TRSV_LEAVES(c, qor_complex8);
QOR_TRSV_LEAF(ctrsv_ucu, qor_complex8);
QOR_TRSV_LEAF(ctrsv_ucn, qor_complex8);
QOR_TRSV_LEAF(ctrsv_lcu, qor_complex8);
QOR_TRSV_LEAF(ctrsv_lcn, qor_complex8);
#undef QOR_TRSV_LEAVES
