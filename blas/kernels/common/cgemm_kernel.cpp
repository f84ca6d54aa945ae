// Inner kernels of the generic complex single GEMM: a C block op= (packed alpha*op(A)) times
// (packed op(B)), m and n multiples of 4, depth k a multiple of 4 up to 64:
//   cgemm_inner          64 steps (k not read), C := P + C
//   cgemm_inner_roll     k steps,               C := P + C
//   cgemm_inner_z_roll   k steps,               C := P (C not read)
//   cgemm_inner_b_roll   k steps,               C := P + beta*C, betavec = Re beta x4, Im beta x4
// Packed A: one group per 4 rows, 32 bytes per step (4 real parts, then 4 imaginary parts),
// 16-byte aligned. Packed B: one group per 4 columns, 32 bytes per step (4 complex values).
// work: 128*k bytes, left holding the last group's expansion. p6 is not read.
//
// Each column group of packed B is first expanded into the work area, every float broadcast to a
// 4-lane vector, so the step needs no shuffles. A 4 x 4 tile of C lives in eight accumulators, per column one of
// the four rows' real parts and one of their imaginary parts (row r in lane r); each step does,
// per column,
//   Re := (Re + ar*br) - ai*bi;  Im := (Im + ai*br) + ar*bi
// with every product and sum rounded on its own. The finished tile P meets C once.
#include <emmintrin.h>
#include <stdint.h>

#include "blas/kernels/common/gemm_routines.h"

QOR_CLASS_BEGIN

enum ck_update { CK_ADD, CK_STORE, CK_BETA };

// Group expansion: per step, the 8 floats of the packed row as 8 broadcast vectors. The plain
// kernel prefetches once per 4 steps, 128 bytes ahead; the others twice, 64 and 128 bytes ahead.
template <bool Full> static inline void ck_expand(qor_int k, const float *b, float *work) {
  for (qor_int s = 0; s < k; s += 4) {
    if (!Full) _mm_prefetch((const char *)(b + 8 * s) + 64, _MM_HINT_NTA);
    _mm_prefetch((const char *)(b + 8 * s) + 128, _MM_HINT_NTA);
    for (qor_int p = s; p < s + 4; p++) {
      __m128 lo = _mm_loadu_ps(b + 8 * p), hi = _mm_loadu_ps(b + 8 * p + 4);
      float *w = work + 32 * p;
      _mm_storeu_ps(w, _mm_shuffle_ps(lo, lo, 0x00));
      _mm_storeu_ps(w + 4, _mm_shuffle_ps(lo, lo, 0x55));
      _mm_storeu_ps(w + 8, _mm_shuffle_ps(lo, lo, 0xAA));
      _mm_storeu_ps(w + 12, _mm_shuffle_ps(lo, lo, 0xFF));
      _mm_storeu_ps(w + 16, _mm_shuffle_ps(hi, hi, 0x00));
      _mm_storeu_ps(w + 20, _mm_shuffle_ps(hi, hi, 0x55));
      _mm_storeu_ps(w + 24, _mm_shuffle_ps(hi, hi, 0xAA));
      _mm_storeu_ps(w + 28, _mm_shuffle_ps(hi, hi, 0xFF));
    }
  }
}

// One step of one column: br, bi the broadcast parts of B(p, j) from the expanded area at w.
static inline void ck_column(__m128 &re, __m128 &im, const float *w, __m128 ar, __m128 ai) {
  __m128 br = _mm_loadu_ps(w), bi = _mm_loadu_ps(w + 4);
  re = _mm_sub_ps(_mm_add_ps(re, _mm_mul_ps(ar, br)), _mm_mul_ps(ai, bi));
  im = _mm_add_ps(_mm_add_ps(im, _mm_mul_ps(ai, br)), _mm_mul_ps(ar, bi));
}

// 16 bytes of C (two complex values): aligned, or as two 8-byte halves.
static inline __m128 ck_load(bool aligned, const float *p) {
  if (aligned) return _mm_load_ps(p);
  __m128 z = _mm_setzero_ps();
  return _mm_loadh_pi(_mm_loadl_pi(z, (const __m64 *)p), (const __m64 *)(p + 2));
}
static inline void ck_store(bool aligned, float *p, __m128 v) {
  if (aligned) {
    _mm_store_ps(p, v);
  } else {
    _mm_storel_pi((__m64 *)p, v);
    _mm_storeh_pi((__m64 *)(p + 2), v);
  }
}

// One column of the tile meets C at p (rows 0 and 1, then rows 2 and 3).
template <ck_update U>
static inline void ck_update_col(bool aligned, float *p, __m128 re, __m128 im, __m128 bre, __m128 bim) {
  if (U == CK_BETA) {
    __m128 c01 = ck_load(aligned, p), c23 = ck_load(aligned, p + 4);
    __m128 cr = _mm_shuffle_ps(c01, c23, _MM_SHUFFLE(2, 0, 2, 0));
    __m128 ci = _mm_shuffle_ps(c01, c23, _MM_SHUFFLE(3, 1, 3, 1));
    __m128 tr = _mm_sub_ps(_mm_mul_ps(cr, bre), _mm_mul_ps(ci, bim));
    __m128 ti = _mm_add_ps(_mm_mul_ps(ci, bre), _mm_mul_ps(cr, bim));
    re = _mm_add_ps(re, tr);
    im = _mm_add_ps(im, ti);
  }
  __m128 lo = _mm_unpacklo_ps(re, im), hi = _mm_unpackhi_ps(re, im);
  if (U == CK_ADD) {
    lo = _mm_add_ps(lo, ck_load(aligned, p));
    hi = _mm_add_ps(hi, ck_load(aligned, p + 4));
  }
  ck_store(aligned, p, lo);
  ck_store(aligned, p + 4, hi);
}

template <ck_update U, bool Full>
static void cgemm_inner_body(qor_int m, qor_int n, qor_int k, const float *a, const float *b, qor_complex8 *c,
                             qor_int ldc, float *work, const float *beta) {
  qor_int rgroups = m / 4, cgroups = n / 4;
  __m128 bre = _mm_setzero_ps(), bim = _mm_setzero_ps();
  if (U == CK_BETA) {
    bre = _mm_loadu_ps(beta);
    bim = _mm_loadu_ps(beta + 4);
  }
  // Tiles lie 32 bytes apart down a column and column groups 32*ldc bytes apart, so one test
  // holds for the whole call.
  bool aligned = ((uintptr_t)c & 15) == 0 && (ldc & 1) == 0;
  for (qor_int h = 0; h < cgroups; h++) {
    ck_expand<Full>(k, b + h * 8 * k, work);
    float *cg = (float *)(c + 4 * h * ldc);
    for (qor_int g = 0; g < rgroups; g++) {
      const float *ag = a + g * 8 * k;
      float *ct = cg + 8 * g;
      for (int j = 0; j < 4; j++) _mm_prefetch((const char *)(ct + 2 * j * ldc) + 32, _MM_HINT_NTA);
      __m128 re0 = _mm_setzero_ps(), re1 = re0, re2 = re0, re3 = re0, im0 = re0, im1 = re0, im2 = re0, im3 = re0;
      for (qor_int s = 0; s < k; s += 4) {
        for (int u = 0; u < 4; u++) {
          qor_int p = s + u;
          const float *st = ag + 8 * p;
          // Two steps of the panel ahead on every even step.
          if ((u & 1) == 0) _mm_prefetch((const char *)st + 64, _MM_HINT_T0);
          __m128 ar = _mm_loadu_ps(st), ai = _mm_loadu_ps(st + 4);
          const float *w = work + 32 * p;
          ck_column(re0, im0, w, ar, ai);
          ck_column(re1, im1, w + 8, ar, ai);
          ck_column(re2, im2, w + 16, ar, ai);
          ck_column(re3, im3, w + 24, ar, ai);
          // Keep the steps apart (see the complex double kernel): same sums, no spills.
          __asm__("" : "+x"(re0), "+x"(re1), "+x"(re2), "+x"(re3), "+x"(im0), "+x"(im1), "+x"(im2), "+x"(im3));
        }
      }
      ck_update_col<U>(aligned, ct, re0, im0, bre, bim);
      ck_update_col<U>(aligned, ct + 2 * ldc, re1, im1, bre, bim);
      ck_update_col<U>(aligned, ct + 4 * ldc, re2, im2, bre, bim);
      ck_update_col<U>(aligned, ct + 6 * ldc, re3, im3, bre, bim);
    }
  }
}

QOR_CLASS_END

#define QOR_CGEMM_INNER(name, update, full, depth)                                               \
  QOR_KERNEL_API void QOR_BLAS_NAME(name) QOR_GEMM_INNER_ARGS(float) {                            \
    qor::QOR_CLASS::cgemm_inner_body<qor::QOR_CLASS::update, full>(*m, *n, depth, apack, bpack,   \
                                                                  (qor_complex8 *)c, *ldc, work,  \
                                                                  betavec);                       \
  }
QOR_CGEMM_INNER(cgemm_inner, CK_ADD, true, 64)
QOR_CGEMM_INNER(cgemm_inner_roll, CK_ADD, false, *k)
QOR_CGEMM_INNER(cgemm_inner_z_roll, CK_STORE, false, *k)
QOR_CGEMM_INNER(cgemm_inner_b_roll, CK_BETA, false, *k)
