// GEMM paths for the Barcelona processor family, C := alpha*op(A)*op(B) + beta*C, which the
// generic drivers take on class 0 for such a processor.
//
// Each path scales C by beta first (unless beta is 1) and then only adds: alpha 0 ends the call,
// small shapes go to the unbuffered GEMM with beta one, and the rest is blocked with the path's
// own sizes into one scratch allocation holding the A pack, the kernel work area and the B pack.
// Column blocks outermost, then k blocks in increasing k (B packed once per pair), then row
// blocks (A packed with alpha, one micro-kernel call each), so every element of C receives its
// k-block sums in increasing k. A failed allocation takes the unbuffered GEMM silently.
#include <stdint.h>

#include "blas/kernels/common/complex_ops.h"
#include "blas/kernels/common/gemm_brc.h"
#include "blas/kernels/common/gemm_routines.h"
#include "service/mem.h"
#include "service/msg.h"

QOR_CLASS_BEGIN

typedef qor_complex8 c8;
typedef qor_complex16 c16;

static inline qor_int brc_min(qor_int a, qor_int b) { return a < b ? a : b; }
// x rounded up to a multiple of the power of two u; the caps are applied before rounding, so
// nothing here can wrap.
static inline qor_int brc_round(qor_int x, qor_int u) { return x + ((u - (x & (u - 1))) & (u - 1)); }
static inline qor_int brc_capped(qor_int x, qor_int u, qor_int cap) { return x >= cap ? cap : brc_round(x, u); }

// k block of the real paths: up to 255, k rounded up to 4 but at least 128; 257 .. 511, half of
// k rounded up to 4; otherwise 256.
static inline qor_int brc_kb_real(qor_int k) {
  if (k < 256) {
    const qor_int x = brc_round(k, 4);
    return x < 128 ? 128 : x;
  }
  if (k >= 257 && k <= 511) return brc_round(k / 2, 4);
  return 256;
}
// k block of the complex paths: 256 from k = 256 on, else k rounded up to 4 but at least 128.
static inline qor_int brc_kb_cplx(qor_int k) {
  if (k >= 256) return 256;
  const qor_int x = brc_round(k, 4);
  return x < 128 ? 128 : x;
}

// Carving constants of a scratch query: bytes per A and per B element slot, work offset o from
// its 128-byte boundary, gap g and bytes per k index w before the B pack, bytes per k index c1
// of the work area; partial_any_kb: a request for one pack only is served even with kb 0.
struct brc_carve {
  uint64_t ea, eb, o, g, w, c1;
  bool partial_any_kb;
};
static const brc_carve brc_carve_d = {8, 8, 256, 768, 64, 64, false};
static const brc_carve brc_carve_s = {4, 8, 128, 640, 64, 64, false};
static const brc_carve brc_carve_z = {16, 16, 512, 1024, 128, 128, true};
static const brc_carve brc_carve_c = {8, 16, 256, 768, 64, 64, false};

static inline uintptr_t brc_up(uintptr_t x, uintptr_t a) { return (x + a - 1) & ~(a - 1); }

// x*y + z in 64 bits, false on wrap.
static inline bool brc_size(uint64_t x, uint64_t y, uint64_t z, uint64_t *out) {
  uint64_t p;
  return !__builtin_mul_overflow(x, y, &p) && !__builtin_add_overflow(p, z, out);
}

// One allocation of the size the request asks for, carved; base null when the size wraps or
// the memory cannot be had (the region addresses then follow from a null base, unused).
static void brc_getbufs(const brc_carve &K, qor_int mbv, qor_int nbv, qor_int kbv, void **base, void **apack,
                        void **bpack, void **work) {
  *base = nullptr;
  *work = nullptr;
  const uint64_t mb = (uint64_t)mbv, nb = (uint64_t)nbv, kb = (uint64_t)kbv;
  uint64_t row, size = 0;
  bool ok = mbv >= 0 && nbv >= 0 && kbv >= 0;
  enum { BOTH, AONLY, BONLY, WORK } kind;
  if (mb && nb && kb) kind = BOTH;
  else if (mb && !nb && (kb || K.partial_any_kb)) kind = AONLY;
  else if (!mb && nb && (kb || K.partial_any_kb)) kind = BONLY;
  else kind = WORK;
  switch (kind) {
  case BOTH:
    ok = ok && brc_size(mb, K.ea, K.c1, &row) && brc_size(nb, K.eb, row, &row) && brc_size(row, kb, 21760, &size);
    break;
  case AONLY: ok = ok && brc_size(mb, K.ea, K.c1, &row) && brc_size(row, kb, 13056, &size); break;
  case BONLY: ok = ok && brc_size(nb, K.eb, K.c1, &row) && brc_size(row, kb, 13568, &size); break;
  case WORK: ok = ok && brc_size(kb, K.c1, 4864, &size); break;
  }
  void *p = ok ? qor_serv_allocate(size, 128) : nullptr;
  *base = p;
  const uintptr_t pb = (uintptr_t)p;
  switch (kind) {
  case BOTH:
  case AONLY: {
    const uintptr_t a = brc_up(pb, 4096), e = brc_up(a + (uintptr_t)(mb * kb * K.ea), 128);
    *apack = (void *)a;
    *work = (void *)(e + K.o);
    if (kind == BOTH) *bpack = (void *)brc_up(e + K.g + (uintptr_t)(kb * K.w), 4096);
    break;
  }
  case BONLY: {
    const uintptr_t e = brc_up(pb, 128);
    *work = (void *)(e + K.o);
    *bpack = (void *)brc_up(e + K.g + (uintptr_t)(kb * K.w), 4096);
    break;
  }
  case WORK: *work = (void *)(brc_up(pb, 128) + K.o); break;
  }
}

// The members: register blocks, B values per k index of a full strip (doubled in single and
// complex single), when the call is blocked, and the routines they call.
template <class T> struct brc_path;
template <> struct brc_path<double> {
  static constexpr qor_int dup = 1;
  static constexpr const char *name = "DGEMM";
  static bool blocked(qor_int m, qor_int n, qor_int k) { return m >= 3 && n >= 5 && k >= 5; }
  static void query(const qor_int *m, const qor_int *n, const qor_int *k, qor_int *mb, qor_int *nb, qor_int *kb,
                    qor_int *mr, qor_int *nr, qor_int *kr) {
    QOR_BLAS_NAME(dgemm_blk_info_1_brc)(m, n, k, mb, nb, kb, mr, nr, kr);
  }
  static void bufs(const qor_int *mb, const qor_int *nb, const qor_int *kb, void **base, void **ap, void **bp,
                   void **w) {
    QOR_BLAS_NAME(dgemm_getbufs_brc)(mb, nb, kb, base, ap, bp, w);
  }
  static void release(void *base) { QOR_BLAS_NAME(dgemm_freebufs_brc)(base); }
  static void scale(const qor_int *m, const qor_int *n, const double *beta, double *c, const qor_int *ldc) {
    QOR_BLAS_NAME(dgemm_mscale_brc)(m, n, beta, c, ldc);
  }
  static constexpr auto pst = QOR_BLAS_NAME(dgemm_pst_brc);
  static constexpr auto kernel = QOR_BLAS_NAME(dgemm_kernel1_0_brc);
  typedef void(*copya_fn) QOR_BRC_COPYA_ARGS(double);
  typedef void(*copyb_fn) QOR_BRC_COPYB_ARGS(double);
  static copya_fn copya(char l) { return l == 'N' ? QOR_BLAS_NAME(dgemm_copyan_1_brc) : QOR_BLAS_NAME(dgemm_copyat_1_brc); }
  static copyb_fn copyb(char l) { return l == 'N' ? QOR_BLAS_NAME(dgemm_copybn_brc) : QOR_BLAS_NAME(dgemm_copybt_brc); }
};
template <> struct brc_path<float> {
  static constexpr qor_int dup = 2;
  static constexpr const char *name = "SGEMM";
  static bool blocked(qor_int m, qor_int n, qor_int k) { return m >= 5 && n >= 3 && k >= 3; }
  static void query(const qor_int *m, const qor_int *n, const qor_int *k, qor_int *mb, qor_int *nb, qor_int *kb,
                    qor_int *mr, qor_int *nr, qor_int *kr) {
    QOR_BLAS_NAME(sgemm_blk_info_1_brc)(m, n, k, mb, nb, kb, mr, nr, kr);
  }
  static void bufs(const qor_int *mb, const qor_int *nb, const qor_int *kb, void **base, void **ap, void **bp,
                   void **w) {
    QOR_BLAS_NAME(sgemm_getbufs_brc)(mb, nb, kb, base, ap, bp, w);
  }
  static void release(void *base) { QOR_BLAS_NAME(sgemm_freebufs_brc)(base); }
  static void scale(const qor_int *m, const qor_int *n, const float *beta, float *c, const qor_int *ldc) {
    QOR_BLAS_NAME(sgemm_mscale_brc)(m, n, beta, c, ldc);
  }
  static constexpr auto pst = QOR_BLAS_NAME(sgemm_pst_brc);
  static constexpr auto kernel = QOR_BLAS_NAME(sgemm_kernel1_0_brc);
  typedef void(*copya_fn) QOR_BRC_COPYA_ARGS(float);
  typedef void(*copyb_fn) QOR_BRC_COPYB_ARGS(float);
  static copya_fn copya(char l) { return l == 'N' ? QOR_BLAS_NAME(sgemm_copyan_1_brc) : QOR_BLAS_NAME(sgemm_copyat_1_brc); }
  static copyb_fn copyb(char l) { return l == 'N' ? QOR_BLAS_NAME(sgemm_copybn_brc) : QOR_BLAS_NAME(sgemm_copybt_brc); }
};
template <> struct brc_path<c16> {
  static constexpr qor_int dup = 1;
  static constexpr const char *name = "ZGEMM";
  static bool blocked(qor_int m, qor_int n, qor_int k) { return m >= 3 && n >= 3 && k >= 5; }
  static void query(const qor_int *m, const qor_int *n, const qor_int *k, qor_int *mb, qor_int *nb, qor_int *kb,
                    qor_int *mr, qor_int *nr, qor_int *kr) {
    QOR_BLAS_NAME(zgemm_get_blks_size_brc)(m, n, k, mb, nb, kb, mr, nr, kr);
  }
  static void bufs(const qor_int *mb, const qor_int *nb, const qor_int *kb, void **base, void **ap, void **bp,
                   void **w) {
    QOR_BLAS_NAME(zgemm_get_bufs_brc)(mb, nb, kb, base, ap, bp, w);
  }
  static void release(void *base) { qor_serv_deallocate(base); }
  static void scale(const qor_int *m, const qor_int *n, const c16 *beta, c16 *c, const qor_int *ldc) {
    QOR_BLAS_NAME(zgemm_mscale)(m, n, beta, c, ldc);
  }
  static constexpr auto pst = QOR_BLAS_NAME(zgemm_pst);
  static constexpr auto kernel = QOR_BLAS_NAME(zgemm_kernel_0_brc);
  typedef void(*copya_fn) QOR_BRC_COPYA_ARGS(c16);
  typedef void(*copyb_fn) QOR_BRC_COPYB_ARGS(c16);
  static copya_fn copya(char l) {
    return l == 'N' ? QOR_BLAS_NAME(zgemm_copyan_brc) : l == 'T' ? QOR_BLAS_NAME(zgemm_copyat_brc) : QOR_BLAS_NAME(zgemm_copyac_brc);
  }
  static copyb_fn copyb(char l) {
    return l == 'N' ? QOR_BLAS_NAME(zgemm_copybn_brc) : l == 'T' ? QOR_BLAS_NAME(zgemm_copybt_brc) : QOR_BLAS_NAME(zgemm_copybc_brc);
  }
};
template <> struct brc_path<c8> {
  static constexpr qor_int dup = 2;
  static constexpr const char *name = "CGEMM";
  static bool blocked(qor_int m, qor_int n, qor_int k) { return m >= 5 && n >= 3 && k >= 5; }
  static void query(const qor_int *m, const qor_int *n, const qor_int *k, qor_int *mb, qor_int *nb, qor_int *kb,
                    qor_int *mr, qor_int *nr, qor_int *kr) {
    QOR_BLAS_NAME(cgemm_get_blks_size_brc)(m, n, k, mb, nb, kb, mr, nr, kr);
  }
  static void bufs(const qor_int *mb, const qor_int *nb, const qor_int *kb, void **base, void **ap, void **bp,
                   void **w) {
    QOR_BLAS_NAME(cgemm_get_bufs_brc)(mb, nb, kb, base, ap, bp, w);
  }
  static void release(void *base) { qor_serv_deallocate(base); }
  static void scale(const qor_int *m, const qor_int *n, const c8 *beta, c8 *c, const qor_int *ldc) {
    QOR_BLAS_NAME(cgemm_mscale)(m, n, beta, c, ldc);
  }
  static constexpr auto pst = QOR_BLAS_NAME(cgemm_pst);
  static constexpr auto kernel = QOR_BLAS_NAME(cgemm_kernel_0_brc);
  typedef void(*copya_fn) QOR_BRC_COPYA_ARGS(c8);
  typedef void(*copyb_fn) QOR_BRC_COPYB_ARGS(c8);
  static copya_fn copya(char l) {
    return l == 'N' ? QOR_BLAS_NAME(cgemm_copyan_brc) : l == 'T' ? QOR_BLAS_NAME(cgemm_copyat_brc) : QOR_BLAS_NAME(cgemm_copyac_brc);
  }
  static copyb_fn copyb(char l) {
    return l == 'N' ? QOR_BLAS_NAME(cgemm_copybn_brc) : l == 'T' ? QOR_BLAS_NAME(cgemm_copybt_brc) : QOR_BLAS_NAME(cgemm_copybc_brc);
  }
};

template <class T>
static void gemm_brc(const char *transa, const char *transb, const qor_int *mp, const qor_int *np, const qor_int *kp,
                     const T *alpha, const T *a, const qor_int *lda, const T *b, const qor_int *ldb, const T *beta,
                     T *c, const qor_int *ldc) {
  typedef brc_path<T> P;
  const qor_int m = *mp, n = *np, k = *kp;
  if (m <= 0 || n <= 0) return;
  if (!is_one(*beta)) P::scale(mp, np, beta, c, ldc);
  if (is_zero(*alpha)) return;
  const T unit = one<T>();
  if (!P::blocked(m, n, k)) {
    P::pst(transa, transb, mp, np, kp, alpha, a, lda, b, ldb, &unit, c, ldc, 1, 1);
    return;
  }
  qor_int mb = 0, nb = 0, kb = 0, mr, nr, kr;
  P::query(mp, np, kp, &mb, &nb, &kb, &mr, &nr, &kr);
  // One B strip stride for every k block, room for the longest one.
  const qor_int ldpb = (k >= kb ? kb : brc_round(k, kr)) * nr * P::dup;
  void *base, *apack = nullptr, *bpack = nullptr, *work;
  P::bufs(&mb, &nb, &kb, &base, &apack, &bpack, &work);
  if (qor_serv_check_ptr_and_warn(base, P::name)) {
    P::pst(transa, transb, mp, np, kp, alpha, a, lda, b, ldb, &unit, c, ldc, 1, 1);
    return;
  }
  const char la = (char)(*transa & ~0x20), lb = (char)(*transb & ~0x20);
  const bool ta = la != 'N', tb = lb != 'N';
  const typename P::copya_fn copya = P::copya(la);
  const typename P::copyb_fn copyb = P::copyb(lb);
  const qor_int ldav = *lda, ldbv = *ldb, ldcv = *ldc;
  qor_int ncur, kcur, mcur;
  for (qor_int j0 = 0; j0 < n; j0 += ncur) {
    ncur = brc_min(nb, n - j0);
    for (qor_int l0 = 0; l0 < k; l0 += kcur) {
      kcur = brc_min(kb, k - l0);
      const qor_int kpad = brc_round(kcur, kr), ldpa = kpad * mr;
      copyb(&kcur, &ncur, tb ? b + l0 * ldbv + j0 : b + j0 * ldbv + l0, ldb, bpack, &ldpb, nullptr);
      for (qor_int i0 = 0; i0 < m; i0 += mcur) {
        mcur = brc_min(mb, m - i0);
        copya(&mcur, &kcur, ta ? a + i0 * ldav + l0 : a + l0 * ldav + i0, lda, apack, &ldpa, alpha);
        P::kernel(nullptr, nullptr, &mcur, &ncur, &kpad, nullptr, apack, &ldpa, bpack, &ldpb, nullptr,
                  c + i0 + j0 * ldcv, ldc, work);
      }
    }
  }
  P::release(base);
}

QOR_CLASS_END

using namespace qor::QOR_CLASS;

QOR_KERNEL_API void QOR_BLAS_NAME(dgemm_blk_info_1_brc) QOR_BRC_QUERY_ARGS {
  *mr = 4, *nr = 4, *kr = 4;
  if (*kb == 0) *kb = brc_kb_real(*k);
  if (*mb == 0) *mb = brc_capped(*m, 4, 128);
  if (*nb == 0) *nb = *n >= 384 ? 384 : *n < 4 ? 4 : *n;
}
QOR_KERNEL_API void QOR_BLAS_NAME(sgemm_blk_info_1_brc) QOR_BRC_QUERY_ARGS {
  *mr = 8, *nr = 4, *kr = 4;
  if (*kb == 0) *kb = brc_kb_real(*k);
  if (*mb == 0) *mb = brc_capped(*m, 8, 256);
  if (*nb == 0) *nb = *n >= 512 ? 512 : *n < 4 ? 4 : *n;
}
QOR_KERNEL_API void QOR_BLAS_NAME(zgemm_get_blks_size_brc) QOR_BRC_QUERY_ARGS {
  *mr = 2, *nr = 2, *kr = 4;
  *kb = brc_kb_cplx(*k);
  *nb = 192;
  *mb = brc_capped(*m, 2, 64);
}
QOR_KERNEL_API void QOR_BLAS_NAME(cgemm_get_blks_size_brc) QOR_BRC_QUERY_ARGS {
  *mr = 4, *nr = 2, *kr = 4;
  *kb = brc_kb_cplx(*k);
  *nb = 192;
  *mb = brc_capped(*m, 4, 128);
}

QOR_KERNEL_API void QOR_BLAS_NAME(dgemm_getbufs_brc) QOR_BRC_BUFS_ARGS {
  brc_getbufs(brc_carve_d, *mb, *nb, *kb, base, apack, bpack, work);
}
QOR_KERNEL_API void QOR_BLAS_NAME(sgemm_getbufs_brc) QOR_BRC_BUFS_ARGS {
  brc_getbufs(brc_carve_s, *mb, *nb, *kb, base, apack, bpack, work);
}
QOR_KERNEL_API void QOR_BLAS_NAME(zgemm_get_bufs_brc) QOR_BRC_BUFS_ARGS {
  brc_getbufs(brc_carve_z, *mb, *nb, *kb, base, apack, bpack, work);
}
QOR_KERNEL_API void QOR_BLAS_NAME(cgemm_get_bufs_brc) QOR_BRC_BUFS_ARGS {
  brc_getbufs(brc_carve_c, *mb, *nb, *kb, base, apack, bpack, work);
}
QOR_KERNEL_API void QOR_BLAS_NAME(dgemm_freebufs_brc)(void *base) { qor_serv_deallocate(base); }
QOR_KERNEL_API void QOR_BLAS_NAME(sgemm_freebufs_brc)(void *base) { qor_serv_deallocate(base); }

QOR_KERNEL_API void QOR_BLAS_NAME(xdgemm1_0_brc) QOR_GEMM_ARGS(double) {
  gemm_brc(transa, transb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc);
}
QOR_KERNEL_API void QOR_BLAS_NAME(xsgemm1_0_brc) QOR_GEMM_ARGS(float) {
  gemm_brc(transa, transb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc);
}
QOR_KERNEL_API void QOR_BLAS_NAME(xdgemm1_brc) QOR_GEMM_ARGS(double) {
  QOR_BLAS_NAME(xdgemm1_0_brc)(transa, transb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc, transa_len, transb_len);
}
QOR_KERNEL_API void QOR_BLAS_NAME(xsgemm1_brc) QOR_GEMM_ARGS(float) {
  QOR_BLAS_NAME(xsgemm1_0_brc)(transa, transb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc, transa_len, transb_len);
}
QOR_KERNEL_API void QOR_BLAS_NAME(xzgemm_brc) QOR_GEMM_ARGS(qor_complex16) {
  gemm_brc(transa, transb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc);
}
QOR_KERNEL_API void QOR_BLAS_NAME(xcgemm_brc) QOR_GEMM_ARGS(qor_complex8) {
  gemm_brc(transa, transb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc);
}
