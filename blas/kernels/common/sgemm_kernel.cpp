// Inner kernels of the generic single GEMM: the product S of a packed A block (strips of 8 rows,
// alpha applied) and a packed B panel (strips of 4 columns) merged into a block of C, m a
// multiple of 8, the first 4*floor(n/4) columns. One loop nest, four merges:
//   sgemm_inner         112 steps, C := S + C
//   sgemm_inner_roll    kp steps,  C := S + C
//   sgemm_inner_z_roll  kp steps,  C := S (C not read)
//   sgemm_inner_b_roll  kp steps,  C := S + beta*C (beta from the 16-byte beta vector)
// Each lane sums its rounded products from +0 in increasing k (no fused multiply-add); the
// merge is one more rounded operation per element.
//
// Each B strip is expanded into the work area as 4-float vectors of one value, so the 8 x 4 block
// needs only aligned loads in its k loop.
#include <emmintrin.h>
#include <stdint.h>

#include "blas/kernels/common/gemm_routines.h"

QOR_CLASS_BEGIN

#define QOR_INLINE inline __attribute__((always_inline))

enum sgemm_merge { SGEMM_FULL, SGEMM_ROLL, SGEMM_ZERO, SGEMM_BETA };

// Steps 4G .. 4G+3 of one 8 x 4 block: rows 0-3 in acc[0..3], rows 4-7 in acc[4..7].
template <int G>
static QOR_INLINE void sgemm_group(__m128 (&acc)[8], const float *ap, const float *work) {
  for (int s = 0; s < 4; s++) {
    const int p = 4 * G + s;
    if (p % 2 == 0) _mm_prefetch((const char *)(ap + 8 * p) + 64, _MM_HINT_T0);
    const __m128 a0 = _mm_load_ps(ap + 8 * p), a1 = _mm_load_ps(ap + 8 * p + 4);
    for (int c = 0; c < 4; c++) acc[c] = _mm_add_ps(acc[c], _mm_mul_ps(a0, _mm_load_ps(work + 16 * p + 4 * c)));
    for (int c = 0; c < 4; c++) acc[4 + c] = _mm_add_ps(acc[4 + c], _mm_mul_ps(a1, _mm_load_ps(work + 16 * p + 4 * c)));
    // Keeps the steps in order (see the double kernel): all eight sums in registers here.
    __asm__("" : "+x"(acc[0]), "+x"(acc[1]), "+x"(acc[2]), "+x"(acc[3]), "+x"(acc[4]), "+x"(acc[5]),
            "+x"(acc[6]), "+x"(acc[7]));
  }
}

// Groups G .. 27, written out; the run-time-depth members leave after the group that reaches kp.
template <bool Exit, int G>
static QOR_INLINE void sgemm_groups(__m128 (&acc)[8], qor_int groups, const float *ap, const float *work) {
  if constexpr (G < 28) {
    sgemm_group<G>(acc, ap, work);
    if (Exit && groups <= G + 1) return;
    sgemm_groups<Exit, G + 1>(acc, groups, ap, work);
  }
}

template <int Merge> static QOR_INLINE __m128 sgemm_merge_vec(__m128 s, __m128 cv, __m128 beta) {
  if constexpr (Merge == SGEMM_BETA) return _mm_add_ps(s, _mm_mul_ps(cv, beta));
  else return _mm_add_ps(s, cv);
}

// Merge of one 8 x 4 block; aligned vectors only when the block start and the column stride are
// both multiples of 16 bytes, else each vector as two 8-byte halves.
template <int Merge>
static QOR_INLINE void sgemm_store(const __m128 (&acc)[8], float *cb, qor_int ldc, __m128 beta) {
  const bool aligned = ((uintptr_t)cb & 15) == 0 && (ldc & 3) == 0;
  for (int c = 0; c < 4; c++) {
    for (int h = 0; h < 2; h++) {
      float *q = cb + c * ldc + 4 * h;
      const __m128 s = acc[4 * h + c];
      __m128 v;
      if (aligned) {
        v = Merge == SGEMM_ZERO ? s : sgemm_merge_vec<Merge>(s, _mm_load_ps(q), beta);
        _mm_store_ps(q, v);
      } else {
        if (Merge == SGEMM_ZERO) {
          v = s;
        } else {
          __m128 cv = _mm_loadl_pi(_mm_setzero_ps(), (const __m64 *)q);
          cv = _mm_loadh_pi(cv, (const __m64 *)(q + 2));
          v = sgemm_merge_vec<Merge>(s, cv, beta);
        }
        _mm_storel_pi((__m64 *)q, v);
        _mm_storeh_pi((__m64 *)(q + 2), v);
      }
    }
  }
}

template <int Merge>
static void sgemm_kernel(qor_int m, qor_int n, const qor_int *kp_arg, const float *ap, const float *bp,
                         float *c, qor_int ldc, float *work, const float *betavec) {
  const qor_int kp = Merge == SGEMM_FULL ? 112 : *kp_arg;
  const qor_int groups = kp / 4;
  const int bpf = Merge == SGEMM_FULL ? 32 : 64;  // B prefetch distance, bytes
  const __m128 beta = Merge == SGEMM_BETA ? _mm_load_ps(betavec) : _mm_setzero_ps();
  for (qor_int t = 0; t < n / 4; t++) {
    for (qor_int q = 0; q < groups; q++, bp += 16) {
      _mm_prefetch((const char *)bp + bpf, _MM_HINT_NTA);
      for (int v = 0; v < 16; v++) _mm_store_ps(work + 64 * q + 4 * v, _mm_set1_ps(bp[v]));
    }
    float *cb = c + 4 * t * ldc;
    const float *as = ap;
    for (qor_int s = 0; s < m / 8; s++, cb += 8, as += 8 * kp) {
      __m128 acc[8];
      for (int r = 0; r < 8; r++) acc[r] = _mm_setzero_ps();
      for (int cc = 0; cc < 4; cc++) _mm_prefetch((const char *)(cb + cc * ldc) + 32, _MM_HINT_NTA);
      sgemm_groups<Merge != SGEMM_FULL, 0>(acc, groups, as, work);
      sgemm_store<Merge>(acc, cb, ldc, beta);
    }
  }
}

QOR_CLASS_END

#define QOR_SGEMM_INNER(name, merge)                                                             \
  QOR_KERNEL_API void QOR_BLAS_NAME(name) QOR_GEMM_INNER_ARGS(float) {                           \
    qor::QOR_CLASS::sgemm_kernel<qor::QOR_CLASS::merge>(*m, *n, k, apack, bpack, (float *)c,    \
                                                        *ldc, work, betavec);                    \
  }
QOR_SGEMM_INNER(sgemm_inner, SGEMM_FULL)
QOR_SGEMM_INNER(sgemm_inner_roll, SGEMM_ROLL)
QOR_SGEMM_INNER(sgemm_inner_z_roll, SGEMM_ZERO)
QOR_SGEMM_INNER(sgemm_inner_b_roll, SGEMM_BETA)
