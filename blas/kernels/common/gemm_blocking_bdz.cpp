// Blocking queries and pack buffers of the GEMM paths for processors with FMA4 (double, single,
// complex double). One rule each, with per-precision constants.
#include <stdint.h>

#include "blas/kernels/common/gemm_bdz.h"
#include "service/mem.h"

QOR_CLASS_BEGIN

// Register block mr x nr and k granularity kr; the m block is m rounded up to mr, capped; the n
// block is n, at least nb_min, capped. ea and eb are the bytes the scratch size counts per A-pack
// element and per B-pack element slot.
struct bdz_blocking {
  qor_int mr, nr, kr, mb_max, nb_min, nb_max;
  uint64_t ea, eb;
};
static constexpr bdz_blocking bdz_double = {12, 4, 2, 504, 4, 5000, 8, 8};
static constexpr bdz_blocking bdz_single = {24, 4, 1, 10000, 4, 512, 4, 8};
static constexpr bdz_blocking bdz_complex16 = {6, 1, 1, 2500, 1, 128, 16, 16};

static inline qor_int bdz_round_up(qor_int x, qor_int r) { return (x + r - 1) / r * r; }

// Each block size is filled only when it holds 0. k block: 128 up to k = 128, k (rounded up to
// kr) below 256, half of k (rounded up to kr) from 257 to 511, else 256.
static void bdz_blk_info(const bdz_blocking &p, qor_int m, qor_int n, qor_int k, qor_int *mb, qor_int *nb,
                         qor_int *kb, qor_int *mr, qor_int *nr, qor_int *kr) {
  *mr = p.mr;
  *nr = p.nr;
  *kr = p.kr;
  if (*kb == 0) {
    if (k <= 128) *kb = 128;
    else if (k < 256) *kb = bdz_round_up(k, p.kr);
    else if (k >= 257 && k <= 511) *kb = bdz_round_up(k / 2, p.kr);
    else *kb = 256;
  }
  if (*mb == 0) {
    const qor_int r = m >= p.mb_max ? p.mb_max : bdz_round_up(m, p.mr);
    *mb = r < p.mb_max ? r : p.mb_max;
  }
  if (*nb == 0) *nb = n <= p.nb_min ? p.nb_min : n < p.nb_max ? n : p.nb_max;
}

static inline uintptr_t bdz_page_up(uintptr_t x) { return (x + 4095) & ~(uintptr_t)4095; }

// One block of kx*(mb*ea + nb*eb) + 16896 bytes: the A pack on the first 4096-byte boundary at or
// after the base, the B pack on the first one at or after the end of the mb*kx A elements. base
// and spare are cleared first; nothing is requested when a block size is 0. A negative size or
// one past 64 bits is never requested either: base stays null and the caller falls back.
static void bdz_getbufs(const bdz_blocking &p, qor_int mb, qor_int nb, qor_int kx, void **base, void **apack,
                        void **bpack, void **spare) {
  *base = nullptr;
  *spare = nullptr;
  if (mb == 0 || nb == 0 || kx == 0) return;
  uint64_t arow, brow, asz, bsz, size;
  if (mb < 0 || nb < 0 || kx < 0 || __builtin_mul_overflow((uint64_t)mb, p.ea, &arow) ||
      __builtin_mul_overflow(arow, (uint64_t)kx, &asz) || __builtin_mul_overflow((uint64_t)nb, p.eb, &brow) ||
      __builtin_mul_overflow(brow, (uint64_t)kx, &bsz) || __builtin_add_overflow(asz, bsz, &size) ||
      __builtin_add_overflow(size, (uint64_t)16896, &size)) {
    *apack = nullptr;
    *bpack = nullptr;
    return;
  }
  *base = qor_serv_allocate(size, 128);
  const uintptr_t a = bdz_page_up((uintptr_t)*base);
  *apack = (void *)a;
  *bpack = (void *)bdz_page_up(a + (uintptr_t)asz);
}

QOR_CLASS_END

using namespace qor::QOR_CLASS;

#define QOR_BDZ_BLOCKING(prefix, consts)                                                         \
  QOR_KERNEL_API void QOR_BLAS_NAME(prefix##_blk_info_bdz) QOR_BDZ_BLK_ARGS {                    \
    bdz_blk_info(consts, *m, *n, *k, mb, nb, kb, mr, nr, kr);                                    \
  }                                                                                              \
  QOR_KERNEL_API void QOR_BLAS_NAME(prefix##_getbufs_bdz) QOR_BDZ_BUFS_ARGS {                    \
    bdz_getbufs(consts, *mb, *nb, *kb, base, apack, bpack, spare);                               \
  }                                                                                              \
  QOR_KERNEL_API void QOR_BLAS_NAME(prefix##_freebufs_bdz)(void *base) { qor_serv_deallocate(base); }

QOR_BDZ_BLOCKING(dgemm, bdz_double)
QOR_BDZ_BLOCKING(sgemm, bdz_single)
QOR_BDZ_BLOCKING(zgemm, bdz_complex16)
