// The table of the GEMM building blocks of the eight kernel sets, by their exported names.
#include <type_traits>

#include "gemm_test.h"

#define GT_DECL(set, name) extern "C" std::remove_pointer<decltype(gemm_parts::name)>::type qor_blas_##set##_##name;
#define GT_DECL_def(name) GT_DECL(def, name)
#define GT_DECL_cnr_def(name) GT_DECL(cnr_def, name)
#define GT_DECL_vq(name) GT_DECL(vq, name)
#define GT_DECL_vq3(name) GT_DECL(vq3, name)
#define GT_DECL_avx(name) GT_DECL(avx, name)
#define GT_DECL_avx2(name) GT_DECL(avx2, name)
#define GT_DECL_avx512_dyr(name) GT_DECL(avx512_dyr, name)
#define GT_DECL_avx512(name) GT_DECL(avx512, name)
GT_GEMM_PARTS(GT_DECL_def)
GT_GEMM_PARTS(GT_DECL_cnr_def)
GT_GEMM_PARTS(GT_DECL_vq)
GT_GEMM_PARTS(GT_DECL_vq3)
GT_GEMM_PARTS(GT_DECL_avx)
GT_GEMM_PARTS(GT_DECL_avx2)
GT_GEMM_PARTS(GT_DECL_avx512_dyr)
GT_GEMM_PARTS(GT_DECL_avx512)

#define GT_ENTRY(set, name) p.name = qor_blas_##set##_##name;
#define GT_ENTRY_def(name) GT_ENTRY(def, name)
#define GT_ENTRY_cnr_def(name) GT_ENTRY(cnr_def, name)
#define GT_ENTRY_vq(name) GT_ENTRY(vq, name)
#define GT_ENTRY_vq3(name) GT_ENTRY(vq3, name)
#define GT_ENTRY_avx(name) GT_ENTRY(avx, name)
#define GT_ENTRY_avx2(name) GT_ENTRY(avx2, name)
#define GT_ENTRY_avx512_dyr(name) GT_ENTRY(avx512_dyr, name)
#define GT_ENTRY_avx512(name) GT_ENTRY(avx512, name)

static gemm_parts make_parts(int set) {
  gemm_parts p;
  switch (set) {
  case 0: GT_GEMM_PARTS(GT_ENTRY_def) break;
  case 1: GT_GEMM_PARTS(GT_ENTRY_cnr_def) break;
  case 2: GT_GEMM_PARTS(GT_ENTRY_vq) break;
  case 3: GT_GEMM_PARTS(GT_ENTRY_vq3) break;
  case 4: GT_GEMM_PARTS(GT_ENTRY_avx) break;
  case 5: GT_GEMM_PARTS(GT_ENTRY_avx2) break;
  case 6: GT_GEMM_PARTS(GT_ENTRY_avx512_dyr) break;
  default: GT_GEMM_PARTS(GT_ENTRY_avx512) break;
  }
  return p;
}

const gemm_parts &parts_of(int set) {
  static gemm_parts table[8];
  static bool filled = false;
  if (!filled) {
    for (int s = 0; s < 8; s++) table[s] = make_parts(s);
    filled = true;
  }
  return table[set];
}
