// The table of one kernel set: a pointer to every routine of exports.inc.
#pragma once
#include "blas/blas_types.h"
#include "service/export.h"

struct qor_blas_kernel_set {
  const char *name;
#define QOR_KERNEL(ret, name, params, args) ret (*name) params;
#include "blas/kernels/exports.inc"
#undef QOR_KERNEL
};

// Kernel sets in the order the dispatchers index them.
enum qor_blas_set_index {
  QOR_SET_DEF = 0,
  QOR_SET_CNR_DEF = 1,
  QOR_SET_VQ = 2,
  QOR_SET_VQ3 = 3,
  QOR_SET_AVX = 4,
  QOR_SET_AVX2 = 5,
  QOR_SET_AVX512_DYR = 6,
  QOR_SET_AVX512 = 7,
  QOR_SET_COUNT = 8
};

QOR_INTERNAL const qor_blas_kernel_set qor_blas_kernel_sets[QOR_SET_COUNT];

// The set the dispatchers choose for a processor class and reproducibility branch, or -1 for
// a class outside 0-7.
QOR_INTERNAL int qor_blas_set_for_class(int cpu_class, int branch);
