// The table of the Barcelona paths' routines of the eight kernel sets, by their exported names.
#include <type_traits>

#include "brc_test.h"

#define BT_DECL(set, name) extern "C" std::remove_pointer<decltype(brc_parts::name)>::type qor_blas_##set##_##name;
#define BT_DECL_def(name) BT_DECL(def, name)
#define BT_DECL_cnr_def(name) BT_DECL(cnr_def, name)
#define BT_DECL_vq(name) BT_DECL(vq, name)
#define BT_DECL_vq3(name) BT_DECL(vq3, name)
#define BT_DECL_avx(name) BT_DECL(avx, name)
#define BT_DECL_avx2(name) BT_DECL(avx2, name)
#define BT_DECL_avx512_dyr(name) BT_DECL(avx512_dyr, name)
#define BT_DECL_avx512(name) BT_DECL(avx512, name)
BRC_PARTS(BT_DECL_def)
BRC_PARTS(BT_DECL_cnr_def)
BRC_PARTS(BT_DECL_vq)
BRC_PARTS(BT_DECL_vq3)
BRC_PARTS(BT_DECL_avx)
BRC_PARTS(BT_DECL_avx2)
BRC_PARTS(BT_DECL_avx512_dyr)
BRC_PARTS(BT_DECL_avx512)

#define BT_ENTRY(set, name) p.name = qor_blas_##set##_##name;
#define BT_ENTRY_def(name) BT_ENTRY(def, name)
#define BT_ENTRY_cnr_def(name) BT_ENTRY(cnr_def, name)
#define BT_ENTRY_vq(name) BT_ENTRY(vq, name)
#define BT_ENTRY_vq3(name) BT_ENTRY(vq3, name)
#define BT_ENTRY_avx(name) BT_ENTRY(avx, name)
#define BT_ENTRY_avx2(name) BT_ENTRY(avx2, name)
#define BT_ENTRY_avx512_dyr(name) BT_ENTRY(avx512_dyr, name)
#define BT_ENTRY_avx512(name) BT_ENTRY(avx512, name)

static brc_parts make_parts(int set) {
  brc_parts p;
  switch (set) {
  case 0: BRC_PARTS(BT_ENTRY_def) break;
  case 1: BRC_PARTS(BT_ENTRY_cnr_def) break;
  case 2: BRC_PARTS(BT_ENTRY_vq) break;
  case 3: BRC_PARTS(BT_ENTRY_vq3) break;
  case 4: BRC_PARTS(BT_ENTRY_avx) break;
  case 5: BRC_PARTS(BT_ENTRY_avx2) break;
  case 6: BRC_PARTS(BT_ENTRY_avx512_dyr) break;
  default: BRC_PARTS(BT_ENTRY_avx512) break;
  }
  return p;
}

const brc_parts &brc_of(int set) {
  static brc_parts table[8];
  static bool filled = false;
  if (!filled) {
    for (int s = 0; s < 8; s++) table[s] = make_parts(s);
    filled = true;
  }
  return table[set];
}
