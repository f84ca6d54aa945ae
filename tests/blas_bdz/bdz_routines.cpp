// The routines of the GEMM paths for processors with FMA4 in the eight kernel sets, by their
// exported names.
#include <type_traits>

#include "bdz_test.h"

#define BZ_DECL(set, name) extern "C" std::remove_pointer<decltype(bdz_routines::name)>::type qor_blas_##set##_##name;
#define BZ_DECL_def(name) BZ_DECL(def, name)
#define BZ_DECL_cnr_def(name) BZ_DECL(cnr_def, name)
#define BZ_DECL_vq(name) BZ_DECL(vq, name)
#define BZ_DECL_vq3(name) BZ_DECL(vq3, name)
#define BZ_DECL_avx(name) BZ_DECL(avx, name)
#define BZ_DECL_avx2(name) BZ_DECL(avx2, name)
#define BZ_DECL_avx512_dyr(name) BZ_DECL(avx512_dyr, name)
#define BZ_DECL_avx512(name) BZ_DECL(avx512, name)
BDZ_ROUTINES(BZ_DECL_def)
BDZ_ROUTINES(BZ_DECL_cnr_def)
BDZ_ROUTINES(BZ_DECL_vq)
BDZ_ROUTINES(BZ_DECL_vq3)
BDZ_ROUTINES(BZ_DECL_avx)
BDZ_ROUTINES(BZ_DECL_avx2)
BDZ_ROUTINES(BZ_DECL_avx512_dyr)
BDZ_ROUTINES(BZ_DECL_avx512)

#define BZ_ENTRY(set, name) p.name = qor_blas_##set##_##name;
#define BZ_ENTRY_def(name) BZ_ENTRY(def, name)
#define BZ_ENTRY_cnr_def(name) BZ_ENTRY(cnr_def, name)
#define BZ_ENTRY_vq(name) BZ_ENTRY(vq, name)
#define BZ_ENTRY_vq3(name) BZ_ENTRY(vq3, name)
#define BZ_ENTRY_avx(name) BZ_ENTRY(avx, name)
#define BZ_ENTRY_avx2(name) BZ_ENTRY(avx2, name)
#define BZ_ENTRY_avx512_dyr(name) BZ_ENTRY(avx512_dyr, name)
#define BZ_ENTRY_avx512(name) BZ_ENTRY(avx512, name)

static bdz_routines make_routines(int set) {
  bdz_routines p;
  switch (set) {
  case 0: BDZ_ROUTINES(BZ_ENTRY_def) break;
  case 1: BDZ_ROUTINES(BZ_ENTRY_cnr_def) break;
  case 2: BDZ_ROUTINES(BZ_ENTRY_vq) break;
  case 3: BDZ_ROUTINES(BZ_ENTRY_vq3) break;
  case 4: BDZ_ROUTINES(BZ_ENTRY_avx) break;
  case 5: BDZ_ROUTINES(BZ_ENTRY_avx2) break;
  case 6: BDZ_ROUTINES(BZ_ENTRY_avx512_dyr) break;
  default: BDZ_ROUTINES(BZ_ENTRY_avx512) break;
  }
  return p;
}

const bdz_routines &bdz_of(int set) {
  static bdz_routines table[8];
  static bool filled = false;
  if (!filled) {
    for (int s = 0; s < 8; s++) table[s] = make_routines(s);
    filled = true;
  }
  return table[set];
}
