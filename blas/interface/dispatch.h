// Declarations of the dispatchers (qor_blas_<name> for every routine of exports.inc).
#pragma once
#include "blas/blas_types.h"
#include "service/export.h"

#define QOR_KERNEL(ret, name, params, args) QOR_INTERNAL ret qor_blas_##name params;
#include "blas/kernels/exports.inc"
#undef QOR_KERNEL

// The target a dispatcher has cached (routine index in exports.inc order), null before its first
// call. For tests.
QOR_INTERNAL void *qor_blas_dispatch_cached(int index);
