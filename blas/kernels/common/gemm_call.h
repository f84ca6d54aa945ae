// The set's GEMM driver of each precision under one name, sizes by value and option letters as
// single-letter strings, so that the level-3 drivers built on GEMM (SYMM, HEMM, GEMMT) are written
// once over the element type.
#pragma once
#include "blas/blas_types.h"
#include "service/class.h"
#include "service/export.h"

#define QOR_SET QOR_CLASS
#include "blas/kernels/set_symbols.inc"
#undef QOR_SET

QOR_CLASS_BEGIN

inline void gemm_call(const char *ta, const char *tb, qor_int m, qor_int n, qor_int k, const float *alpha,
                      const float *a, qor_int lda, const float *b, qor_int ldb, const float *beta, float *c,
                      qor_int ldc) {
  QOR_BLAS_NAME(xsgemm)(ta, tb, &m, &n, &k, alpha, a, &lda, b, &ldb, beta, c, &ldc, 1, 1);
}
inline void gemm_call(const char *ta, const char *tb, qor_int m, qor_int n, qor_int k, const double *alpha,
                      const double *a, qor_int lda, const double *b, qor_int ldb, const double *beta,
                      double *c, qor_int ldc) {
  QOR_BLAS_NAME(xdgemm)(ta, tb, &m, &n, &k, alpha, a, &lda, b, &ldb, beta, c, &ldc, 1, 1);
}
inline void gemm_call(const char *ta, const char *tb, qor_int m, qor_int n, qor_int k,
                      const qor_complex8 *alpha, const qor_complex8 *a, qor_int lda, const qor_complex8 *b,
                      qor_int ldb, const qor_complex8 *beta, qor_complex8 *c, qor_int ldc) {
  QOR_BLAS_NAME(xcgemm)(ta, tb, &m, &n, &k, alpha, a, &lda, b, &ldb, beta, c, &ldc, 1, 1);
}
inline void gemm_call(const char *ta, const char *tb, qor_int m, qor_int n, qor_int k,
                      const qor_complex16 *alpha, const qor_complex16 *a, qor_int lda,
                      const qor_complex16 *b, qor_int ldb, const qor_complex16 *beta, qor_complex16 *c,
                      qor_int ldc) {
  QOR_BLAS_NAME(xzgemm)(ta, tb, &m, &n, &k, alpha, a, &lda, b, &ldb, beta, c, &ldc, 1, 1);
}

QOR_CLASS_END
