// Temporary: weak placeholders for kernel-set routines that are still being written. A real
// definition overrides its placeholder; this file goes when every set defines every routine.
#include <stdio.h>
#include <stdlib.h>
#include "blas/kernels/kernel_set.h"

#define QOR_PASTE_(a, b, c) a##b##c
#define QOR_PASTE(a, b, c) QOR_PASTE_(a, b, c)
#define QOR_STR_(a) #a
#define QOR_STR(a) QOR_STR_(a)

static void qor_pending_kernel(const char *name) {
  fprintf(stderr, "qor: kernel %s is not built yet\n", name);
  abort();
}

#define QOR_KERNEL(ret, name, params, args)                                                    \
  extern "C" __attribute__((weak, visibility("hidden"))) ret QOR_PASTE(qor_blas_, QOR_SET, _##name) params { \
    qor_pending_kernel(QOR_STR(QOR_PASTE(qor_blas_, QOR_SET, _##name)));                       \
    return ret();                                                                              \
  }
#define QOR_SET def
#include "blas/kernels/exports.inc"
#undef QOR_SET
#define QOR_SET cnr_def
#include "blas/kernels/exports.inc"
#undef QOR_SET
#define QOR_SET vq
#include "blas/kernels/exports.inc"
#undef QOR_SET
#define QOR_SET vq3
#include "blas/kernels/exports.inc"
#undef QOR_SET
#define QOR_SET avx
#include "blas/kernels/exports.inc"
#undef QOR_SET
#define QOR_SET avx2
#include "blas/kernels/exports.inc"
#undef QOR_SET
#define QOR_SET avx512_dyr
#include "blas/kernels/exports.inc"
#undef QOR_SET
#define QOR_SET avx512
#include "blas/kernels/exports.inc"
#undef QOR_SET
