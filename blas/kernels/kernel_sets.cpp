// The const tables of the eight kernel sets.
#include "blas/kernels/kernel_set.h"

#define QOR_PASTE_(a, b, c) a##b##c
#define QOR_PASTE(a, b, c) QOR_PASTE_(a, b, c)

#define QOR_SET def
#include "blas/kernels/set_symbols.inc"
#undef QOR_SET
#define QOR_SET cnr_def
#include "blas/kernels/set_symbols.inc"
#undef QOR_SET
#define QOR_SET vq
#include "blas/kernels/set_symbols.inc"
#undef QOR_SET
#define QOR_SET vq3
#include "blas/kernels/set_symbols.inc"
#undef QOR_SET
#define QOR_SET avx
#include "blas/kernels/set_symbols.inc"
#undef QOR_SET
#define QOR_SET avx2
#include "blas/kernels/set_symbols.inc"
#undef QOR_SET
#define QOR_SET avx512_dyr
#include "blas/kernels/set_symbols.inc"
#undef QOR_SET
#define QOR_SET avx512
#include "blas/kernels/set_symbols.inc"
#undef QOR_SET

#define QOR_KERNEL(ret, name, params, args) QOR_PASTE(qor_blas_, QOR_SET, _##name),

const qor_blas_kernel_set qor_blas_kernel_sets[QOR_SET_COUNT] = {
#define QOR_SET def
    {"def",
#include "blas/kernels/exports.inc"
    },
#undef QOR_SET
#define QOR_SET cnr_def
    {"cnr_def",
#include "blas/kernels/exports.inc"
    },
#undef QOR_SET
#define QOR_SET vq
    {"vq",
#include "blas/kernels/exports.inc"
    },
#undef QOR_SET
#define QOR_SET vq3
    {"vq3",
#include "blas/kernels/exports.inc"
    },
#undef QOR_SET
#define QOR_SET avx
    {"avx",
#include "blas/kernels/exports.inc"
    },
#undef QOR_SET
#define QOR_SET avx2
    {"avx2",
#include "blas/kernels/exports.inc"
    },
#undef QOR_SET
#define QOR_SET avx512_dyr
    {"avx512_dyr",
#include "blas/kernels/exports.inc"
    },
#undef QOR_SET
#define QOR_SET avx512
    {"avx512",
#include "blas/kernels/exports.inc"
    },
#undef QOR_SET
};

int qor_blas_set_for_class(int cpu_class, int branch) {
  switch (cpu_class) {
    case 0:
    case 1: return branch == 1 ? QOR_SET_DEF : QOR_SET_CNR_DEF;
    case 2: return branch == 1 ? QOR_SET_VQ : QOR_SET_CNR_DEF;
    case 3: return QOR_SET_VQ3;
    case 4: return QOR_SET_AVX;
    case 5: return QOR_SET_AVX2;
    case 6: return QOR_SET_AVX512_DYR;
    case 7: return QOR_SET_AVX512;
    default: return -1;
  }
}
