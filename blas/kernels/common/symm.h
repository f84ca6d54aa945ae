// The pieces of the blocked SYMM drivers (s, d, c, z): the unbuffered product, the beta
// scaling of C, the expansion of one stored diagonal block of A into a full square times alpha,
// and the recursive routine that does the work of a call with the caller's scratch block. All
// arguments by address; option letters are followed by their lengths, never read.
#pragma once
#include "blas/blas_types.h"
#include "service/class.h"
#include "service/export.h"

#define QOR_SYMM_ARGS(T)                                                                         \
  (const char *side, const char *uplo, const qor_int *m, const qor_int *n, const T *alpha,       \
   const T *a, const qor_int *lda, const T *b, const qor_int *ldb, const T *beta, T *c,          \
   const qor_int *ldc, int side_len, int uplo_len)
#define QOR_SYMM_RECURSIVE_ARGS(T)                                                               \
  (const char *side, const char *uplo, const qor_int *m, const qor_int *n, const T *alpha,       \
   const T *a, const qor_int *lda, T *scratch, const T *b, const qor_int *ldb, const T *beta,    \
   T *c, const qor_int *ldc, int side_len, int uplo_len)
#define QOR_SYMM_SCAL_ARGS(T) (const qor_int *m, const qor_int *n, const T *beta, T *c, const qor_int *ldc)
#define QOR_SYMM_COPY_ARGS(T)                                                                    \
  (const qor_int *nb, const T *adiag, const qor_int *lda, T *scratch, const T *alpha)

QOR_KERNEL_API void QOR_BLAS_NAME(ssymm_pst) QOR_SYMM_ARGS(float);
QOR_KERNEL_API void QOR_BLAS_NAME(xssymm_recursive) QOR_SYMM_RECURSIVE_ARGS(float);
QOR_KERNEL_API void QOR_BLAS_NAME(ssymm_scal) QOR_SYMM_SCAL_ARGS(float);
QOR_KERNEL_API void QOR_BLAS_NAME(ssymm_copyau) QOR_SYMM_COPY_ARGS(float);
QOR_KERNEL_API void QOR_BLAS_NAME(ssymm_copyal) QOR_SYMM_COPY_ARGS(float);
QOR_KERNEL_API void QOR_BLAS_NAME(dsymm_pst) QOR_SYMM_ARGS(double);
QOR_KERNEL_API void QOR_BLAS_NAME(xdsymm_recursive) QOR_SYMM_RECURSIVE_ARGS(double);
QOR_KERNEL_API void QOR_BLAS_NAME(dsymm_scal) QOR_SYMM_SCAL_ARGS(double);
QOR_KERNEL_API void QOR_BLAS_NAME(dsymm_copyau) QOR_SYMM_COPY_ARGS(double);
QOR_KERNEL_API void QOR_BLAS_NAME(dsymm_copyal) QOR_SYMM_COPY_ARGS(double);
QOR_KERNEL_API void QOR_BLAS_NAME(csymm_pst) QOR_SYMM_ARGS(qor_complex8);
QOR_KERNEL_API void QOR_BLAS_NAME(xcsymm_recursive) QOR_SYMM_RECURSIVE_ARGS(qor_complex8);
QOR_KERNEL_API void QOR_BLAS_NAME(csymm_scal) QOR_SYMM_SCAL_ARGS(qor_complex8);
QOR_KERNEL_API void QOR_BLAS_NAME(csymm_copyau) QOR_SYMM_COPY_ARGS(qor_complex8);
QOR_KERNEL_API void QOR_BLAS_NAME(csymm_copyal) QOR_SYMM_COPY_ARGS(qor_complex8);
QOR_KERNEL_API void QOR_BLAS_NAME(zsymm_pst) QOR_SYMM_ARGS(qor_complex16);
QOR_KERNEL_API void QOR_BLAS_NAME(xzsymm_recursive) QOR_SYMM_RECURSIVE_ARGS(qor_complex16);
QOR_KERNEL_API void QOR_BLAS_NAME(zsymm_scal) QOR_SYMM_SCAL_ARGS(qor_complex16);
QOR_KERNEL_API void QOR_BLAS_NAME(zsymm_copyau) QOR_SYMM_COPY_ARGS(qor_complex16);
QOR_KERNEL_API void QOR_BLAS_NAME(zsymm_copyal) QOR_SYMM_COPY_ARGS(qor_complex16);
