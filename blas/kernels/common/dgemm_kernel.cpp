// Inner kernels of the generic double GEMM: C(i, j) := S(i, j) + C(i, j) for a block of even R
// rows and the columns of N that lie in whole groups of four, S being the depth sum of a packed
// A block (row pairs, alpha applied) against a packed B chunk (panels of 12, then 8 or 4 columns).
//
// Order of operations, which fixes every bit: each element has one accumulator starting at +0,
// adding the rounded products b*a' in increasing depth, no fused multiply-add; the block sum is
// then added to C once. dgemm_inner runs Kr steps (a multiple of 4, at most 128), testing after
// each group of four; dgemm_inner_general always runs 128 steps without a test. Both come from
// one template, so at depth 128 they give the same bits.
//
// Each B value of the current panel is staged twice side by side in the 16-byte-aligned work
// area, so a depth step is one aligned load, one multiply by the A pair and one add per column.
#include <emmintrin.h>
#include <stdint.h>

#include "blas/kernels/common/gemm_routines.h"

QOR_CLASS_BEGIN

#define QOR_INLINE inline __attribute__((always_inline))

// Copies the panel's Kr x W values into the work area, each in both halves of a 16-byte slot.
template <int W> static QOR_INLINE void dgemm_stage(qor_int kr, const double *bp, double *work) {
  for (qor_int g = 0; g < kr / 4; g++) {
    const double *src = bp + g * 4 * W;
    double *dst = work + g * 8 * W;
    for (int ln = 0; ln < W / 2; ln++) _mm_prefetch((const char *)src + 64 * ln + 128, _MM_HINT_NTA);
    for (int q = 0; q < 4 * W; q++) _mm_store_pd(dst + 2 * q, _mm_load1_pd(src + q));
  }
}

// Holds the accumulators in registers at the end of a depth step, so the compiler keeps the
// steps in order instead of running one column's whole chain after another (which would make
// every addition wait for the previous one).
template <int W> static QOR_INLINE void dgemm_pin(__m128d (&acc)[W]) {
  if constexpr (W == 4) {
    __asm__("" : "+x"(acc[0]), "+x"(acc[1]), "+x"(acc[2]), "+x"(acc[3]));
  } else if constexpr (W == 8) {
    __asm__("" : "+x"(acc[0]), "+x"(acc[1]), "+x"(acc[2]), "+x"(acc[3]), "+x"(acc[4]), "+x"(acc[5]),
            "+x"(acc[6]), "+x"(acc[7]));
  } else {
    __asm__("" : "+x"(acc[0]), "+x"(acc[1]), "+x"(acc[2]), "+x"(acc[3]), "+x"(acc[4]), "+x"(acc[5]),
            "+x"(acc[6]), "+x"(acc[7]), "+x"(acc[8]), "+x"(acc[9]), "+x"(acc[10]), "+x"(acc[11]));
  }
}

// Depth steps 4G .. 4G+3 of one row pair.
template <int W, int G>
static QOR_INLINE void dgemm_group(__m128d (&acc)[W], const double *ap, const double *work) {
  _mm_prefetch((const char *)ap + 128 + 64 * G, _MM_HINT_T0);
  for (int s = 0; s < 4; s++) {
    const int t = 4 * G + s;
    const __m128d a = _mm_load_pd(ap + 2 * t);
    for (int j = 0; j < W; j++) acc[j] = _mm_add_pd(acc[j], _mm_mul_pd(_mm_load_pd(work + 2 * (t * W + j)), a));
    dgemm_pin(acc);
  }
}

// Groups G .. 31, written out; with Exit the walk ends after the group that reaches Kr.
template <int W, bool Exit, int G>
static QOR_INLINE void dgemm_groups(__m128d (&acc)[W], qor_int kr, const double *ap, const double *work) {
  if constexpr (G < 32) {
    dgemm_group<W, G>(acc, ap, work);
    if (Exit && kr <= 4 * (G + 1)) return;
    dgemm_groups<W, Exit, G + 1>(acc, kr, ap, work);
  }
}

// One row pair against a panel of width W: accumulate, then add into C. The aligned form needs
// both the pair's address and the column stride on 16-byte boundaries, each tested on its own.
template <int W, bool Exit>
static void dgemm_pair(qor_int kr, const double *ap, const double *work, double *cp, qor_int ldc) {
  __m128d acc[W];
  for (int j = 0; j < W; j++) acc[j] = _mm_setzero_pd();
  for (int j = 0; j < W; j++) _mm_prefetch((const char *)(cp + j * ldc), _MM_HINT_T0);
  dgemm_groups<W, Exit, 0>(acc, kr, ap, work);
  if (((uintptr_t)cp & 15) == 0 && (ldc & 1) == 0) {
    for (int j = 0; j < W; j++) {
      double *q = cp + j * ldc;
      _mm_store_pd(q, _mm_add_pd(acc[j], _mm_load_pd(q)));
    }
  } else {
    for (int j = 0; j < W; j++) {
      double *q = cp + j * ldc;
      __m128d v = _mm_add_pd(acc[j], _mm_loadh_pd(_mm_load_sd(q), q + 1));
      _mm_storel_pd(q, v);
      _mm_storeh_pd(q + 1, v);
    }
  }
}

template <int W, bool Exit>
static void dgemm_panel(qor_int m, qor_int kr, const double *ap, const double *bp, double *c,
                        qor_int ldc, double *work) {
  dgemm_stage<W>(kr, bp, work);
  for (qor_int p = 0; p < m / 2; p++) dgemm_pair<W, Exit>(kr, ap + 2 * p * kr, work, c + 2 * p, ldc);
}

template <bool Exit>
static void dgemm_kernel(qor_int m, qor_int n, qor_int kr, const double *ap, const double *bp,
                         double *c, qor_int ldc, double *work) {
  qor_int col = 0;
  for (; n - col >= 12; col += 12, bp += 12 * kr)
    dgemm_panel<12, Exit>(m, kr, ap, bp, c + col * ldc, ldc, work);
  if (n - col >= 8) dgemm_panel<8, Exit>(m, kr, ap, bp, c + col * ldc, ldc, work);
  else if (n - col >= 4) dgemm_panel<4, Exit>(m, kr, ap, bp, c + col * ldc, ldc, work);
}

QOR_CLASS_END

QOR_KERNEL_API void QOR_BLAS_NAME(dgemm_inner) QOR_GEMM_INNER_ARGS(double) {
  qor::QOR_CLASS::dgemm_kernel<true>(*m, *n, *k, apack, bpack, (double *)c, *ldc, work);
}
QOR_KERNEL_API void QOR_BLAS_NAME(dgemm_inner_general) QOR_GEMM_INNER_ARGS(double) {
  qor::QOR_CLASS::dgemm_kernel<false>(*m, *n, *k, apack, bpack, (double *)c, *ldc, work);
}
