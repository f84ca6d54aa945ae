// Copies behind the packed-GEMM pack entries: dst[i + j*ldd] := alpha*src(i, j) for i < rows,
// j < cols, src(i, j) being src[i + j*ld] (notrans) or src[j + i*ld] (trans). Only those
// values are written; every argument by address.
#pragma once
#include "blas/blas_types.h"
#include "service/class.h"
#include "service/export.h"

#define QOR_GEMM_PACK_COPY(name, R)                                                                \
  QOR_KERNEL_API void QOR_BLAS_NAME(name)(const qor_int *rows, const qor_int *cols, const R *src,   \
                                        const qor_int *ld, const R *alpha, R *dst, const qor_int *ldd)
QOR_GEMM_PACK_COPY(dgemm_dcopy_notrans, double);
QOR_GEMM_PACK_COPY(dgemm_dcopy_trans, double);
QOR_GEMM_PACK_COPY(sgemm_scopy_notrans, float);
QOR_GEMM_PACK_COPY(sgemm_scopy_trans, float);
