// Leaves of the generic set's complex GEMV: y := y + alpha*op(A)*x for an m x n column-major A,
// with m, n >= 1 and alpha nonzero (the drivers in gemv_complex.cpp take the quick returns and
// apply beta). Arguments as the drivers': trans, beta and the trailing length are not read.
// The plain forms walk x and y contiguously and do not read the increments; the _any forms step
// from element 0 of each traversal (the highest address for a negative increment). Internal
// entry points of the set, not exported.
#pragma once
#include "blas/blas_types.h"
#include "service/class.h"
#include "service/export.h"

#define QOR_GEMV_LEAF(name, T)                                                                   \
  QOR_INTERNAL void QOR_BLAS_NAME(name)(const char *trans, const qor_int *m, const qor_int *n,     \
                                      const T *alpha, const T *a, const qor_int *lda, const T *x, \
                                      const qor_int *incx, const T *beta, T *y,                  \
                                      const qor_int *incy, int trans_len)
QOR_GEMV_LEAF(zgemv_n, qor_complex16);
QOR_GEMV_LEAF(zgemv_t, qor_complex16);
QOR_GEMV_LEAF(zgemv_c, qor_complex16);
QOR_GEMV_LEAF(zgemv_n_any, qor_complex16);
QOR_GEMV_LEAF(zgemv_t_any, qor_complex16);
QOR_GEMV_LEAF(zgemv_c_any, qor_complex16);
QOR_GEMV_LEAF(cgemv_n, qor_complex8);
QOR_GEMV_LEAF(cgemv_t, qor_complex8);
QOR_GEMV_LEAF(cgemv_c, qor_complex8);
QOR_GEMV_LEAF(cgemv_n_any, qor_complex8);
QOR_GEMV_LEAF(cgemv_t_any, qor_complex8);
QOR_GEMV_LEAF(cgemv_c_any, qor_complex8);

QOR_CLASS_BEGIN

template <class T>
using gemv_leaf_fn = void(const char *trans, const qor_int *m, const qor_int *n, const T *alpha,
                          const T *a, const qor_int *lda, const T *x, const qor_int *incx,
                          const T *beta, T *y, const qor_int *incy, int trans_len);

// The leaves of this class by their operation names, for the drivers.
constexpr gemv_leaf_fn<qor_complex16> *zgemv_n = QOR_BLAS_NAME(zgemv_n), *zgemv_t = QOR_BLAS_NAME(zgemv_t),
                                      *zgemv_c = QOR_BLAS_NAME(zgemv_c), *zgemv_n_any = QOR_BLAS_NAME(zgemv_n_any),
                                      *zgemv_t_any = QOR_BLAS_NAME(zgemv_t_any),
                                      *zgemv_c_any = QOR_BLAS_NAME(zgemv_c_any);
constexpr gemv_leaf_fn<qor_complex8> *cgemv_n = QOR_BLAS_NAME(cgemv_n), *cgemv_t = QOR_BLAS_NAME(cgemv_t),
                                     *cgemv_c = QOR_BLAS_NAME(cgemv_c), *cgemv_n_any = QOR_BLAS_NAME(cgemv_n_any),
                                     *cgemv_t_any = QOR_BLAS_NAME(cgemv_t_any),
                                     *cgemv_c_any = QOR_BLAS_NAME(cgemv_c_any);

QOR_CLASS_END
