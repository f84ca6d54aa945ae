// GEMM drivers of the generic set, C := alpha*op(A)*op(B) + beta*C in the four precisions.
//
// One scratch allocation per call holds a packed A block (alpha applied), a packed B panel and
// the inner kernel's work area; the loops pack and call the inner kernels on the rows that are a
// multiple of the kernel's row count R and the columns that are a multiple of 4. The other rows
// go to the unbuffered GEMM, the other columns to GEMV; a failed allocation sends the whole call
// to the unbuffered GEMM. Every size is bounded by the block constants and the panel width.
//
// Double: C is scaled by beta first, then every k block (ascending, partial block last) is added.
// Single and complex: beta is folded into the kernel of the first k block processed, which is the
// partial block at the end of k; the full blocks follow from k index 0 upward.
//
// On class 0, the Barcelona and Bulldozer processor families take their own paths.
#include <stdint.h>

#include "blas/kernels/common/complex_ops.h"
#include "blas/kernels/common/gemm_routines.h"
#include "blas/kernels/common/gemv_complex.h"
#include "blas/kernels/common/gemv_real.h"
#include "service/cpu.h"
#include "service/mem.h"
#include "service/msg.h"

QOR_CLASS_BEGIN

typedef qor_complex8 c8;
typedef qor_complex16 c16;

// Option letters with bit 5 cleared: 'n' reads as 'N'.
static inline char gemm_letter(const char *p) { return (char)(*p & ~0x20); }
static inline qor_int round4(qor_int k) { return (k + 3) & ~(qor_int)3; }
static inline qor_int min_int(qor_int a, qor_int b) { return a < b ? a : b; }

// Address of op(X)(i, l).
template <class T> static inline const T *op_at(const T *x, qor_int ld, bool trans, qor_int i, qor_int l) {
  return trans ? x + l + i * ld : x + i + l * ld;
}

// The scratch block: A pack on the first 4096-byte boundary above the base, the work area at a
// fixed offset from a 128-byte boundary after the A pack, the B pack on a 4096-byte boundary
// after the work area.
struct gemm_scratch {
  void *base;
  void *apack, *work, *bpack;
};
static inline gemm_scratch gemm_carve(void *p, uintptr_t asz, uintptr_t wsz, uintptr_t x) {
  uintptr_t base = (uintptr_t)p;
  gemm_scratch s;
  s.base = p;
  s.apack = (void *)((base & ~(uintptr_t)4095) + 4096);
  s.work = (void *)(((base + asz + 8704) & ~(uintptr_t)127) + x);
  s.bpack = (void *)(((base + asz + 8704 + wsz + 768) & ~(uintptr_t)4095) + 4096);
  return s;
}

static const int one_len = 1;

// ---- Double.

static void dgemm_blocked(const char *transa, const char *transb, const qor_int *mp, const qor_int *np,
                          const qor_int *kp, const double *alpha, const double *a, const qor_int *lda,
                          const double *b, const qor_int *ldb, const double *beta, double *c,
                          const qor_int *ldc) {
  const qor_int m = *mp, n = *np, k = *kp;
  const double one = 1.0;
  if (*beta != 1.0) QOR_BLAS_NAME(dgemm_scalm)(mp, np, beta, c, ldc);
  if (*alpha == 0.0) return;
  if (m < 2 || n < 2 || k < 2) {
    QOR_BLAS_NAME(dgemm_pst)(transa, transb, mp, np, kp, alpha, a, lda, b, ldb, &one, c, ldc, one_len, one_len);
    return;
  }
  qor_int kb = 128;
  if (k > 128 && k <= 256) kb = 4 * (k / 8);
  qor_int mb = 512;
  if (k <= 256 && m + n >= 10000) {
    qor_int x = min_int(k, kb);
    mb = x <= 16 ? 1536 : x <= 32 ? 1024 : x <= 64 ? 768 : 512;
  }
  const qor_int u = min_int(n, 4992);
  const uintptr_t asz = (uintptr_t)(mb * kb * 8), wsz = (uintptr_t)(kb * 192);
  void *p = qor_serv_allocate((uint64_t)(asz + wsz + kb * 8 * u + 18176), 128);
  if (qor_serv_check_ptr_and_warn(p, "DGEMM")) {
    QOR_BLAS_NAME(dgemm_pst)(transa, transb, mp, np, kp, alpha, a, lda, b, ldb, &one, c, ldc, one_len, one_len);
    return;
  }
  const gemm_scratch s = gemm_carve(p, asz, wsz, 640);
  const bool ta = gemm_letter(transa) != 'N', tb = gemm_letter(transb) != 'N';
  void (*copya) QOR_GEMM_COPYA_ARGS(double) = ta ? QOR_BLAS_NAME(dgemm_copyat) : QOR_BLAS_NAME(dgemm_copyan);
  void (*copyb)(const qor_int *, const qor_int *, const double *, const qor_int *, void *, const qor_int *) =
      tb ? QOR_BLAS_NAME(dgemm_copybt) : QOR_BLAS_NAME(dgemm_copybn);
  const qor_int zero = 0, ione = 1;
  alignas(16) const double betapair[2] = {*beta, *beta};
  const qor_int t = n - n % 4, m2 = m - m % 2;
  for (qor_int c0 = 0; c0 < t; c0 += u) {
    const qor_int ncur = min_int(c0 + u, t) - c0;
    for (qor_int k0 = 0; k0 < k; k0 += kb) {
      const qor_int kcur = min_int(k, k0 + kb) - k0, kpad = round4(kcur);
      void (*kernel) QOR_GEMM_INNER_ARGS(double) =
          kpad == 128 ? QOR_BLAS_NAME(dgemm_inner_general) : QOR_BLAS_NAME(dgemm_inner);
      const double *bblk = op_at(b, *ldb, !tb, c0, k0);
      copyb(&kcur, &ncur, bblk, ldb, s.bpack, &zero);
      for (qor_int r0 = 0; r0 < m2; r0 += mb) {
        const qor_int mcur = min_int(r0 + mb, m2) - r0;
        copya(&mcur, &kcur, op_at(a, *lda, ta, r0, k0), lda, s.apack, alpha);
        kernel(&mcur, &ncur, &kpad, (const double *)s.apack, (const double *)s.bpack, &zero,
               c + r0 + c0 * *ldc, ldc, (double *)s.work, betapair);
      }
      if (m % 2) {
        QOR_BLAS_NAME(dgemm_pst)(transa, transb, &ione, &ncur, &kcur, alpha, op_at(a, *lda, ta, m - 1, k0), lda,
                                 bblk, ldb, &one, c + (m - 1) + c0 * *ldc, ldc, one_len, one_len);
      }
    }
  }
  // The columns beyond the last multiple of 4, one GEMV each over all of k.
  const qor_int rows = ta ? k : m, cols = ta ? m : k;
  for (qor_int j = t; j < n; j++) {
    const double *x = tb ? b + j : b + j * *ldb;
    gemv_real<double>(transa, &rows, &cols, alpha, a, lda, x, tb ? ldb : &ione, &one, c + j * *ldc, &ione);
  }
  qor_serv_deallocate(p);
}

// ---- Single and complex.

template <class T> struct gemm_sc;
template <> struct gemm_sc<float> {
  typedef float R;
  static constexpr qor_int KB = 112, MB = 640, RM = 8, M0 = 8;
  static constexpr uintptr_t ASZ = 286720, WSZ = 7168, BPER = 448, EXTRA = 311552, X = 256;
  static constexpr const char *name = "SGEMM";
  typedef void (*kernel_fn) QOR_GEMM_INNER_ARGS(float);
  static kernel_fn inner() { return QOR_BLAS_NAME(sgemm_inner); }
  static kernel_fn roll() { return QOR_BLAS_NAME(sgemm_inner_roll); }
  static kernel_fn zroll() { return QOR_BLAS_NAME(sgemm_inner_z_roll); }
  static kernel_fn broll() { return QOR_BLAS_NAME(sgemm_inner_b_roll); }
};
template <> struct gemm_sc<c16> {
  typedef double R;
  static constexpr qor_int KB = 64, MB = 320, RM = 2, M0 = 4;
  static constexpr uintptr_t ASZ = 327680, WSZ = 8192, BPER = 1024, EXTRA = 353536, X = 640;
  static constexpr const char *name = "ZGEMM";
  typedef void (*kernel_fn) QOR_GEMM_INNER_ARGS(double);
  static kernel_fn inner() { return QOR_BLAS_NAME(zgemm_inner); }
  static kernel_fn roll() { return QOR_BLAS_NAME(zgemm_inner_roll); }
  static kernel_fn zroll() { return QOR_BLAS_NAME(zgemm_inner_z_roll); }
  static kernel_fn broll() { return QOR_BLAS_NAME(zgemm_inner_b_roll); }
};
template <> struct gemm_sc<c8> {
  typedef float R;
  static constexpr qor_int KB = 64, MB = 320, RM = 4, M0 = 4;
  static constexpr uintptr_t ASZ = 163840, WSZ = 8192, BPER = 512, EXTRA = 189696, X = 384;
  static constexpr const char *name = "CGEMM";
  typedef void (*kernel_fn) QOR_GEMM_INNER_ARGS(float);
  static kernel_fn inner() { return QOR_BLAS_NAME(cgemm_inner); }
  static kernel_fn roll() { return QOR_BLAS_NAME(cgemm_inner_roll); }
  static kernel_fn zroll() { return QOR_BLAS_NAME(cgemm_inner_z_roll); }
  static kernel_fn broll() { return QOR_BLAS_NAME(cgemm_inner_b_roll); }
};

// Per-precision routines by overload.
static inline void gemm_pst(const char *ta, const char *tb, const qor_int *m, const qor_int *n, const qor_int *k,
                            const float *al, const float *a, const qor_int *lda, const float *b,
                            const qor_int *ldb, const float *be, float *c, const qor_int *ldc) {
  QOR_BLAS_NAME(sgemm_pst)(ta, tb, m, n, k, al, a, lda, b, ldb, be, c, ldc, one_len, one_len);
}
static inline void gemm_pst(const char *ta, const char *tb, const qor_int *m, const qor_int *n, const qor_int *k,
                            const c16 *al, const c16 *a, const qor_int *lda, const c16 *b,
                            const qor_int *ldb, const c16 *be, c16 *c, const qor_int *ldc) {
  QOR_BLAS_NAME(zgemm_pst)(ta, tb, m, n, k, al, a, lda, b, ldb, be, c, ldc, one_len, one_len);
}
static inline void gemm_pst(const char *ta, const char *tb, const qor_int *m, const qor_int *n, const qor_int *k,
                            const c8 *al, const c8 *a, const qor_int *lda, const c8 *b,
                            const qor_int *ldb, const c8 *be, c8 *c, const qor_int *ldc) {
  QOR_BLAS_NAME(cgemm_pst)(ta, tb, m, n, k, al, a, lda, b, ldb, be, c, ldc, one_len, one_len);
}
static inline void gemm_zerom(const qor_int *m, const qor_int *n, float *c, const qor_int *ldc) {
  QOR_BLAS_NAME(sgemm_zerom)(m, n, c, ldc);
}
static inline void gemm_zerom(const qor_int *m, const qor_int *n, c16 *c, const qor_int *ldc) {
  QOR_BLAS_NAME(zgemm_zerom)(m, n, c, ldc);
}
static inline void gemm_zerom(const qor_int *m, const qor_int *n, c8 *c, const qor_int *ldc) {
  QOR_BLAS_NAME(cgemm_zerom)(m, n, c, ldc);
}
static inline void gemm_scalm(const qor_int *m, const qor_int *n, const float *be, float *c, const qor_int *ldc) {
  QOR_BLAS_NAME(sgemm_scalm)(m, n, be, c, ldc);
}
static inline void gemm_scalm(const qor_int *m, const qor_int *n, const c16 *be, c16 *c, const qor_int *ldc) {
  QOR_BLAS_NAME(zgemm_scalm)(m, n, be, c, ldc);
}
static inline void gemm_scalm(const qor_int *m, const qor_int *n, const c8 *be, c8 *c, const qor_int *ldc) {
  QOR_BLAS_NAME(cgemm_scalm)(m, n, be, c, ldc);
}

typedef void (*copya_fn_s) QOR_GEMM_COPYA_ARGS(float);
typedef void (*copyb_fn_s) QOR_GEMM_COPYB_ARGS(float);
typedef void (*copya_fn_z) QOR_GEMM_COPYA_ARGS(c16);
typedef void (*copyb_fn_z) QOR_GEMM_COPYB_ARGS(c16);
typedef void (*copya_fn_c) QOR_GEMM_COPYA_ARGS(c8);
typedef void (*copyb_fn_c) QOR_GEMM_COPYB_ARGS(c8);

// The copies by letter: 'N' as stored, 'T' transposed, any other letter conjugate-transposed
// (single: transposed).
static copya_fn_s gemm_copya(char l, const float *) {
  return l == 'N' ? QOR_BLAS_NAME(sgemm_copyan) : QOR_BLAS_NAME(sgemm_copyat);
}
static copyb_fn_s gemm_copyb(char l, const float *) {
  return l == 'N' ? QOR_BLAS_NAME(sgemm_copybn) : QOR_BLAS_NAME(sgemm_copybt);
}
static copya_fn_z gemm_copya(char l, const c16 *) {
  return l == 'N' ? QOR_BLAS_NAME(zgemm_copyan) : l == 'T' ? QOR_BLAS_NAME(zgemm_copyat) : QOR_BLAS_NAME(zgemm_copyac);
}
static copyb_fn_z gemm_copyb(char l, const c16 *) {
  return l == 'N' ? QOR_BLAS_NAME(zgemm_copybn) : l == 'T' ? QOR_BLAS_NAME(zgemm_copybt) : QOR_BLAS_NAME(zgemm_copybc);
}
static copya_fn_c gemm_copya(char l, const c8 *) {
  return l == 'N' ? QOR_BLAS_NAME(cgemm_copyan) : l == 'T' ? QOR_BLAS_NAME(cgemm_copyat) : QOR_BLAS_NAME(cgemm_copyac);
}
static copyb_fn_c gemm_copyb(char l, const c8 *) {
  return l == 'N' ? QOR_BLAS_NAME(cgemm_copybn) : l == 'T' ? QOR_BLAS_NAME(cgemm_copybt) : QOR_BLAS_NAME(cgemm_copybc);
}

// The beta vector of the kernels: single, four copies of beta; complex double,
// (Re beta, Re beta, Im beta, -Im beta); complex single, four Re beta then four Im beta.
static inline void gemm_betavec(float beta, float *v) {
  for (int i = 0; i < 4; i++) v[i] = beta;
}
static inline void gemm_betavec(c16 beta, double *v) {
  v[0] = beta.re;
  v[1] = beta.re;
  v[2] = beta.im;
  v[3] = -beta.im;
}
static inline void gemm_betavec(c8 beta, float *v) {
  for (int i = 0; i < 4; i++) v[i] = beta.re, v[4 + i] = beta.im;
}

static inline void gemm_gemv(const char *trans, const qor_int *m, const qor_int *n, const float *al,
                             const float *a, const qor_int *lda, const float *x, const qor_int *incx,
                             const float *be, float *y, const qor_int *incy) {
  gemv_real<float>(trans, m, n, al, a, lda, x, incx, be, y, incy);
}
template <class T>
static inline if_cplx<T, void> gemm_gemv(const char *trans, const qor_int *m, const qor_int *n, const T *al,
                                         const T *a, const qor_int *lda, const T *x, const qor_int *incx,
                                         const T *be, T *y, const qor_int *incy) {
  gemv_complex<T>(trans, m, n, al, a, lda, x, incx, be, y, incy);
}

template <class T>
static void gemm_blocked_sc(const char *transa, const char *transb, const qor_int *mp, const qor_int *np,
                            const qor_int *kp, const T *alpha, const T *a, const qor_int *lda, const T *b,
                            const qor_int *ldb, const T *beta, T *c, const qor_int *ldc) {
  typedef gemm_sc<T> P;
  typedef typename P::R R;
  const qor_int m = *mp, n = *np, k = *kp;
  if (is_zero(*alpha)) {
    if (is_zero(*beta)) gemm_zerom(mp, np, c, ldc);
    else if (!is_one(*beta)) gemm_scalm(mp, np, beta, c, ldc);
    return;
  }
  if (m < P::M0 || k < 8 || n < 8) {
    gemm_pst(transa, transb, mp, np, kp, alpha, a, lda, b, ldb, beta, c, ldc);
    return;
  }
  const qor_int u = min_int(n, 2000);
  void *p = qor_serv_allocate((uint64_t)(P::BPER * u + P::EXTRA), 128);
  if (qor_serv_check_ptr_and_warn(p, P::name)) {
    gemm_pst(transa, transb, mp, np, kp, alpha, a, lda, b, ldb, beta, c, ldc);
    return;
  }
  const gemm_scratch s = gemm_carve(p, P::ASZ, P::WSZ, P::X);
  typename P::kernel_fn first = is_one(*beta) ? P::roll() : is_zero(*beta) ? P::zroll() : P::broll();
  typename P::kernel_fn inner = P::inner();
  const char la = gemm_letter(transa), lb = gemm_letter(transb);
  const bool ta = la != 'N', tb = lb != 'N';
  auto copya = gemm_copya(la, a);
  auto copyb = gemm_copyb(lb, b);
  alignas(16) R betavec[8];
  gemm_betavec(*beta, betavec);
  const T one = make<T>(1, 0);
  const qor_int KB = P::KB, p6 = P::KB;
  const qor_int kr = k % KB ? k % KB : KB, krpad = round4(kr);
  const qor_int mrest = m % P::RM, mR = m - mrest, nR = n - n % 4;
  const qor_int ldav = *lda, ldbv = *ldb, ldcv = *ldc;
  const R *ap = (const R *)s.apack, *bp = (const R *)s.bpack;
  R *work = (R *)s.work;
  for (qor_int c0 = 0; c0 < nR; c0 += u) {
    const qor_int ncur = min_int(c0 + u, nR) - c0;
    // The partial block at the end of k first, merged into C by beta.
    copyb(&kr, &ncur, op_at(b, ldbv, !tb, c0, k - kr), ldb, s.bpack);
    for (qor_int r0 = 0; r0 < mR; r0 += P::MB) {
      const qor_int mcur = min_int(r0 + P::MB, mR) - r0;
      copya(&mcur, &kr, op_at(a, ldav, ta, r0, k - kr), lda, s.apack, alpha);
      first(&mcur, &ncur, &krpad, ap, bp, &p6, c + r0 + c0 * ldcv, ldc, work, betavec);
    }
    if (mrest) {
      gemm_pst(transa, transb, &mrest, &ncur, &kr, alpha, op_at(a, ldav, ta, mR, k - kr), lda,
               op_at(b, ldbv, !tb, c0, k - kr), ldb, beta, c + mR + c0 * ldcv, ldc);
    }
    // Then the full blocks from k index 0 upward, added.
    for (qor_int k0 = 0; k0 < k - kr; k0 += KB) {
      copyb(&KB, &ncur, op_at(b, ldbv, !tb, c0, k0), ldb, s.bpack);
      for (qor_int r0 = 0; r0 < mR; r0 += P::MB) {
        const qor_int mcur = min_int(r0 + P::MB, mR) - r0;
        copya(&mcur, &KB, op_at(a, ldav, ta, r0, k0), lda, s.apack, alpha);
        inner(&mcur, &ncur, &KB, ap, bp, &p6, c + r0 + c0 * ldcv, ldc, work, betavec);
      }
      if (mrest) {
        gemm_pst(transa, transb, &mrest, &ncur, &KB, alpha, op_at(a, ldav, ta, mR, k0), lda,
                 op_at(b, ldbv, !tb, c0, k0), ldb, &one, c + mR + c0 * ldcv, ldc);
      }
    }
  }
  if (nR < n) {
    if (is_complex_v<T> && lb != 'N' && lb != 'T') {
      // Conjugated B: the last columns as one unbuffered GEMM over all of k.
      const qor_int nrest = n - nR;
      gemm_pst(transa, transb, mp, &nrest, kp, alpha, a, lda, b + nR, ldb, beta, c + nR * ldcv, ldc);
    } else {
      const qor_int rows = ta ? k : m, cols = ta ? m : k, ione = 1;
      for (qor_int j = nR; j < n; j++) {
        const T *x = tb ? b + j : b + j * ldbv;
        gemm_gemv(transa, &rows, &cols, alpha, a, lda, x, tb ? ldb : &ione, beta, c + j * ldcv, &ione);
      }
    }
  }
  qor_serv_deallocate(p);
}

void gemm_generic(const char *transa, const char *transb, const qor_int *m, const qor_int *n,
                  const qor_int *k, const double *alpha, const double *a, const qor_int *lda,
                  const double *b, const qor_int *ldb, const double *beta, double *c,
                  const qor_int *ldc) {
  if (*m <= 0 || *n <= 0) return;
  dgemm_blocked(transa, transb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc);
}
void gemm_generic(const char *transa, const char *transb, const qor_int *m, const qor_int *n,
                  const qor_int *k, const float *alpha, const float *a, const qor_int *lda,
                  const float *b, const qor_int *ldb, const float *beta, float *c,
                  const qor_int *ldc) {
  if (*m <= 0 || *n <= 0) return;
  gemm_blocked_sc(transa, transb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc);
}
void gemm_generic(const char *transa, const char *transb, const qor_int *m, const qor_int *n,
                  const qor_int *k, const c16 *alpha, const c16 *a, const qor_int *lda,
                  const c16 *b, const qor_int *ldb, const c16 *beta, c16 *c, const qor_int *ldc) {
  if (*m <= 0 || *n <= 0) return;
  gemm_blocked_sc(transa, transb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc);
}
void gemm_generic(const char *transa, const char *transb, const qor_int *m, const qor_int *n,
                  const qor_int *k, const c8 *alpha, const c8 *a, const qor_int *lda,
                  const c8 *b, const qor_int *ldb, const c8 *beta, c8 *c, const qor_int *ldc) {
  if (*m <= 0 || *n <= 0) return;
  gemm_blocked_sc(transa, transb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc);
}

// Class 0 on a processor of the Barcelona family, then of the Bulldozer family (both answers
// cached by the service layer).
static inline int gemm_vendor_path() {
  if (qor_serv_cpu_detect() != 0) return 0;
  if (qor_serv_cpuisitbarcelona()) return 1;
  if (qor_serv_cpuisbulldozer()) return 2;
  return 0;
}

QOR_CLASS_END

using namespace qor::QOR_CLASS;

QOR_KERNEL_API void QOR_BLAS_NAME(xdgemm) QOR_GEMM_ARGS(double) {
  if (*m <= 0 || *n <= 0) return;
  switch (gemm_vendor_path()) {
  case 1: QOR_BLAS_NAME(xdgemm1_brc)(transa, transb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc, 1, 1); return;
  case 2: QOR_BLAS_NAME(xdgemm_bdz)(transa, transb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc, 1, 1); return;
  }
  dgemm_blocked(transa, transb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc);
}
QOR_KERNEL_API void QOR_BLAS_NAME(xsgemm) QOR_GEMM_ARGS(float) {
  if (*m <= 0 || *n <= 0) return;
  switch (gemm_vendor_path()) {
  case 1: QOR_BLAS_NAME(xsgemm1_brc)(transa, transb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc, 1, 1); return;
  case 2: QOR_BLAS_NAME(xsgemm_bdz)(transa, transb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc, 1, 1); return;
  }
  gemm_blocked_sc(transa, transb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc);
}
QOR_KERNEL_API void QOR_BLAS_NAME(xzgemm) QOR_GEMM_ARGS(qor_complex16) {
  if (*m <= 0 || *n <= 0) return;
  switch (gemm_vendor_path()) {
  case 1: QOR_BLAS_NAME(xzgemm_brc)(transa, transb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc, 1, 1); return;
  case 2: QOR_BLAS_NAME(xzgemm_bdz)(transa, transb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc, 1, 1); return;
  }
  gemm_blocked_sc(transa, transb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc);
}
// No Bulldozer path in complex single.
QOR_KERNEL_API void QOR_BLAS_NAME(xcgemm) QOR_GEMM_ARGS(qor_complex8) {
  if (*m <= 0 || *n <= 0) return;
  if (qor_serv_cpu_detect() == 0 && qor_serv_cpuisitbarcelona()) {
    QOR_BLAS_NAME(xcgemm_brc)(transa, transb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc, 1, 1);
    return;
  }
  gemm_blocked_sc(transa, transb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc);
}
