// Inner kernels of the generic complex double GEMM: a C block op= (packed alpha*op(A)) times
// (packed op(B)), m even, n a multiple of 4 (a remainder of columns is left alone), depth k a
// multiple of 4 up to 64:
//   zgemm_inner          64 steps (k not read), C := S + C
//   zgemm_inner_roll     k steps,               C := S + C
//   zgemm_inner_z_roll   k steps,               C := S (C not read)
//   zgemm_inner_b_roll   k steps,               C := S + beta*C, betavec = (Re, Re, Im, -Im)
// Packed A: one panel per row pair, 32 bytes per step (Re r0, Re r1, Im r0, Im r1), 16-byte
// aligned. Packed B: one group per 4 columns, 64 bytes per step (4 complex values). work: 128*k
// bytes, left holding the last group's expansion. p6 is not read.
//
// Each column group of packed B is first expanded into the work area, every double stored twice
// side by side, so one two-wide multiply scales both rows of an A record by the same B value. A 2 x 4 block of C
// lives in eight accumulators, for each column one of the two rows' real parts and one of their
// imaginary parts; each step does, per column,
//   R += br*ar;  R -= bi*ai;  I += br*ai;  I += bi*ar
// with every product and sum rounded on its own. The finished block sum S meets C once.
#include <emmintrin.h>
#include <stdint.h>

#include "blas/kernels/common/gemm_routines.h"

QOR_CLASS_BEGIN

enum zk_update { ZK_ADD, ZK_STORE, ZK_BETA };

// Group expansion: 4 steps (256 bytes of packed B, 512 bytes out) per pass.
static inline void zk_expand(qor_int k, const double *b, double *work) {
  for (qor_int s = 0; s < k; s += 4, b += 32, work += 64) {
    _mm_prefetch((const char *)b + 128, _MM_HINT_NTA);
    for (int q = 0; q < 16; q += 2) {
      __m128d v = _mm_loadu_pd(b + q);
      _mm_storeu_pd(work + 2 * q, _mm_unpacklo_pd(v, v));
      _mm_storeu_pd(work + 2 * q + 2, _mm_unpackhi_pd(v, v));
    }
    _mm_prefetch((const char *)b + 192, _MM_HINT_NTA);
    for (int q = 16; q < 32; q += 2) {
      __m128d v = _mm_loadu_pd(b + q);
      _mm_storeu_pd(work + 2 * q, _mm_unpacklo_pd(v, v));
      _mm_storeu_pd(work + 2 * q + 2, _mm_unpackhi_pd(v, v));
    }
  }
}

// One element of C meets its block sum s.
template <zk_update U> static inline __m128d zk_combine(__m128d s, __m128d c, __m128d bre, __m128d bim) {
  if (U == ZK_ADD) return _mm_add_pd(s, c);
  if (U == ZK_STORE) return s;
  // beta*C as (Re c*Re b, Im c*Re b) + swap(Re c*Im b, Im c*(-Im b)).
  __m128d t1 = _mm_mul_pd(c, bre), t2 = _mm_mul_pd(c, bim);
  return _mm_add_pd(s, _mm_add_pd(t1, _mm_shuffle_pd(t2, t2, 1)));
}

// C element at p: aligned 16-byte access when the block start is 16-byte aligned, else two
// 8-byte halves (same values either way).
template <zk_update U>
static inline void zk_update_elem(bool aligned, double *p, __m128d s, __m128d bre, __m128d bim) {
  if (aligned) {
    __m128d c = U == ZK_STORE ? s : _mm_load_pd(p);
    _mm_store_pd(p, zk_combine<U>(s, c, bre, bim));
  } else {
    __m128d c = U == ZK_STORE ? s : _mm_loadh_pd(_mm_load_sd(p), p + 1);
    __m128d r = zk_combine<U>(s, c, bre, bim);
    _mm_storel_pd(p, r);
    _mm_storeh_pd(p + 1, r);
  }
}

// One step of one column: br = (Re y, Re y), bi = (Im y, Im y) from the expanded entry at w.
static inline void zk_column(__m128d &r, __m128d &i, const double *w, __m128d ar, __m128d ai) {
  __m128d br = _mm_loadu_pd(w), bi = _mm_loadu_pd(w + 2);
  r = _mm_add_pd(r, _mm_mul_pd(br, ar));
  r = _mm_sub_pd(r, _mm_mul_pd(bi, ai));
  i = _mm_add_pd(i, _mm_mul_pd(br, ai));
  i = _mm_add_pd(i, _mm_mul_pd(bi, ar));
}

template <zk_update U>
static void zgemm_inner_body(qor_int m, qor_int n, qor_int k, const double *a, const double *b,
                             qor_complex16 *c, qor_int ldc, double *work, const double *beta) {
  qor_int pairs = m / 2, groups = n / 4;
  __m128d bre = _mm_setzero_pd(), bim = _mm_setzero_pd();
  if (U == ZK_BETA) {
    bre = _mm_loadu_pd(beta);
    bim = _mm_loadu_pd(beta + 2);
  }
  for (qor_int g = 0; g < groups; g++) {
    zk_expand(k, b + g * 8 * k, work);
    qor_complex16 *cg = c + 4 * g * ldc;
    for (qor_int p = 0; p < pairs; p++) {
      const double *ap = a + p * 4 * k;
      double *cp = (double *)(cg + 2 * p);
      for (int col = 0; col < 4; col++) _mm_prefetch((const char *)(cp + 2 * col * ldc) + 32, _MM_HINT_NTA);
      __m128d r0 = _mm_setzero_pd(), r1 = r0, r2 = r0, r3 = r0, i0 = r0, i1 = r0, i2 = r0, i3 = r0;
      for (qor_int s = 0; s < k; s += 4) {
        for (int u = 0; u < 4; u++) {
          qor_int kk = s + u;
          const double *rec = ap + 4 * kk;
          // One line of the panel ahead (64 bytes past every even record).
          if ((u & 1) == 0) _mm_prefetch((const char *)rec + 64, _MM_HINT_T0);
          __m128d ar = _mm_loadu_pd(rec), ai = _mm_loadu_pd(rec + 2);
          const double *w = work + 16 * kk;
          zk_column(r0, i0, w, ar, ai);
          zk_column(r1, i1, w + 4, ar, ai);
          zk_column(r2, i2, w + 8, ar, ai);
          zk_column(r3, i3, w + 12, ar, ai);
          // Keep the steps apart: left to itself the compiler runs each accumulator through
          // four steps at once, holding all their A pairs and spilling; the sums are the same.
          __asm__("" : "+x"(r0), "+x"(r1), "+x"(r2), "+x"(r3), "+x"(i0), "+x"(i1), "+x"(i2), "+x"(i3));
        }
      }
      bool aligned = ((uintptr_t)cp & 15) == 0;
      double *c0 = cp, *c1 = cp + 2 * ldc, *c2 = cp + 4 * ldc, *c3 = cp + 6 * ldc;
      zk_update_elem<U>(aligned, c0, _mm_unpacklo_pd(r0, i0), bre, bim);
      zk_update_elem<U>(aligned, c1, _mm_unpacklo_pd(r1, i1), bre, bim);
      zk_update_elem<U>(aligned, c2, _mm_unpacklo_pd(r2, i2), bre, bim);
      zk_update_elem<U>(aligned, c3, _mm_unpacklo_pd(r3, i3), bre, bim);
      zk_update_elem<U>(aligned, c0 + 2, _mm_unpackhi_pd(r0, i0), bre, bim);
      zk_update_elem<U>(aligned, c1 + 2, _mm_unpackhi_pd(r1, i1), bre, bim);
      zk_update_elem<U>(aligned, c2 + 2, _mm_unpackhi_pd(r2, i2), bre, bim);
      zk_update_elem<U>(aligned, c3 + 2, _mm_unpackhi_pd(r3, i3), bre, bim);
    }
  }
}

QOR_CLASS_END

#define QOR_ZGEMM_INNER(name, update, depth)                                                     \
  QOR_KERNEL_API void QOR_BLAS_NAME(name) QOR_GEMM_INNER_ARGS(double) {                           \
    qor::QOR_CLASS::zgemm_inner_body<qor::QOR_CLASS::update>(*m, *n, depth, apack, bpack,         \
                                                            (qor_complex16 *)c, *ldc, work, betavec); \
  }
QOR_ZGEMM_INNER(zgemm_inner, ZK_ADD, 64)
QOR_ZGEMM_INNER(zgemm_inner_roll, ZK_ADD, *k)
QOR_ZGEMM_INNER(zgemm_inner_z_roll, ZK_STORE, *k)
QOR_ZGEMM_INNER(zgemm_inner_b_roll, ZK_BETA, *k)
