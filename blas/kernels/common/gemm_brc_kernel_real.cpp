// Micro-kernels of the real Barcelona GEMM paths: C(i, j) := s(i, j) + C(i, j) over an m x n
// block, s(i, j) being the sum over the k steps of Apack(i, l) * Bpack(l, j).
//
// Order of operations, which fixes every bit: each element has one accumulator that starts at
// +0 and adds the rounded products in increasing l (no fused multiply-add); C is added once after
// the last step. Register block: MR rows (4 double, 8 single) as two vectors, times 4 columns.
// The last n mod 4 columns are staged from their narrow panel into the work area with every
// value spread over a whole vector, so that path computes the same bits from aligned loads. A
// partial last strip is computed in full from its zero rows; only the rows inside the block are
// read and written in C.
#include <emmintrin.h>

#include "blas/kernels/common/gemm_brc.h"

QOR_CLASS_BEGIN

template <class R> struct brc_real;
template <> struct brc_real<double> {
  typedef __m128d V;
  static constexpr int L = 2, SB = 4, CS = 1;  // lanes; B reals per step; B column spacing
  static V zero() { return _mm_setzero_pd(); }
  static V load(const double *p) { return _mm_load_pd(p); }
  static V loadu(const double *p) { return _mm_loadu_pd(p); }
  static void storeu(double *p, V v) { _mm_storeu_pd(p, v); }
  static void store(double *p, V v) { _mm_store_pd(p, v); }
  static V bcast(double v) { return _mm_set1_pd(v); }
  static V add(V a, V b) { return _mm_add_pd(a, b); }
  static V mul(V a, V b) { return _mm_mul_pd(a, b); }
};
template <> struct brc_real<float> {
  typedef __m128 V;
  static constexpr int L = 4, SB = 8, CS = 2;  // a full single B strip holds every value twice
  static V zero() { return _mm_setzero_ps(); }
  static V load(const float *p) { return _mm_load_ps(p); }
  static V loadu(const float *p) { return _mm_loadu_ps(p); }
  static void storeu(float *p, V v) { _mm_storeu_ps(p, v); }
  static void store(float *p, V v) { _mm_store_ps(p, v); }
  static V bcast(float v) { return _mm_set1_ps(v); }
  static V add(V a, V b) { return _mm_add_ps(a, b); }
  static V mul(V a, V b) { return _mm_mul_ps(a, b); }
};

// One block of `rows` (at most 2L) rows and W columns. B values come either broadcast from a
// full 4-column panel, or (Staged) as whole vectors from the work area.
template <class R, int W, bool Staged>
static void brc_rblock(int rows, qor_int k, const R *ap, const R *bsrc, R *c, qor_int ldc) {
  typedef brc_real<R> P;
  typedef typename P::V V;
  constexpr int L = P::L;
  V lo[W], hi[W];
  for (int j = 0; j < W; j++) lo[j] = hi[j] = P::zero();
  for (int j = 0; j < W; j++) __builtin_prefetch((const char *)(c + j * ldc) + 40, 1);
  for (qor_int l = 0; l < k; l++) {
    const R *as = ap + 2 * L * l;
    if (Staged && (l & 1) == 0) _mm_prefetch((const char *)as + 192, _MM_HINT_T2);
    const V a0 = P::load(as), a1 = P::load(as + L);
    for (int j = 0; j < W; j++) {
      const V b = Staged ? P::load(bsrc + L * (W * l + j)) : P::bcast(bsrc[P::SB * l + P::CS * j]);
      lo[j] = P::add(lo[j], P::mul(a0, b));
      hi[j] = P::add(hi[j], P::mul(a1, b));
    }
  }
  if (rows == 2 * L) {
    for (int j = 0; j < W; j++) {
      R *q = c + j * ldc;
      P::storeu(q, P::add(lo[j], P::loadu(q)));
      P::storeu(q + L, P::add(hi[j], P::loadu(q + L)));
    }
  } else {
    alignas(16) R s[2 * L];
    for (int j = 0; j < W; j++) {
      R *q = c + j * ldc;
      P::store(s, lo[j]);
      P::store(s + L, hi[j]);
      for (int i = 0; i < rows; i++) q[i] = s[i] + q[i];
    }
  }
}

// Every strip of the A pack (the last one possibly partial) against one B panel.
template <class R, int W, bool Staged>
static void brc_rpanel(qor_int m, qor_int k, const R *a, qor_int lda, const R *bsrc, R *c, qor_int ldc) {
  constexpr int MR = 2 * brc_real<R>::L;
  for (qor_int i0 = 0; i0 < m; i0 += MR)
    brc_rblock<R, W, Staged>(m - i0 < MR ? (int)(m - i0) : MR, k, a + (i0 / MR) * lda, bsrc, c + i0, ldc);
}

template <class R>
static void brc_real_kernel(qor_int m, qor_int n, qor_int k, const R *a, qor_int lda, const R *b, qor_int ldb,
                            R *c, qor_int ldc, R *work) {
  constexpr int L = brc_real<R>::L;
  const qor_int q = n / 4;
  for (qor_int s = 0; s < q; s++) brc_rpanel<R, 4, false>(m, k, a, lda, b + s * ldb, c + 4 * s * ldc, ldc);
  const int w = (int)(n % 4);
  if (!w) return;
  // The narrow panel, each value spread over a vector: (step l, column j) at L*(w*l + j).
  const R *bn = b + q * ldb;
  for (qor_int e = 0; e < w * k; e++)
    for (int t = 0; t < L; t++) work[L * e + t] = bn[e];
  R *ct = c + 4 * q * ldc;
  switch (w) {
  case 1: brc_rpanel<R, 1, true>(m, k, a, lda, work, ct, ldc); break;
  case 2: brc_rpanel<R, 2, true>(m, k, a, lda, work, ct, ldc); break;
  default: brc_rpanel<R, 3, true>(m, k, a, lda, work, ct, ldc); break;
  }
}

QOR_CLASS_END

using namespace qor::QOR_CLASS;

QOR_KERNEL_API void QOR_BLAS_NAME(dgemm_kernel1_0_brc) QOR_BRC_KERNEL_ARGS(double) {
  brc_real_kernel<double>(*m, *n, *k, (const double *)apack, *ldpa, (const double *)bpack, *ldpb, c, *ldc,
                          (double *)work);
}
QOR_KERNEL_API void QOR_BLAS_NAME(sgemm_kernel1_0_brc) QOR_BRC_KERNEL_ARGS(float) {
  brc_real_kernel<float>(*m, *n, *k, (const float *)apack, *ldpa, (const float *)bpack, *ldpb, c, *ldc,
                         (float *)work);
}
