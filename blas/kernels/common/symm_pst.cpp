// The unbuffered SYMM of every precision: the whole product on the caller's arrays, without
// scratch memory and without GEMM, for the blocked drivers whose scratch block cannot be had.
#include "blas/kernels/common/symm.h"
#include "blas/kernels/common/symm_direct.h"

using namespace qor::QOR_CLASS;

#define QOR_SYMM_PST(name, T)                                                                    \
  QOR_KERNEL_API void QOR_BLAS_NAME(name) QOR_SYMM_ARGS(T) {                                     \
    symm_direct<false>(side, uplo, *m, *n, alpha, a, *lda, b, *ldb, beta, c, *ldc);            \
  }
QOR_SYMM_PST(ssymm_pst, float)
QOR_SYMM_PST(dsymm_pst, double)
QOR_SYMM_PST(csymm_pst, qor_complex8)
QOR_SYMM_PST(zsymm_pst, qor_complex16)
