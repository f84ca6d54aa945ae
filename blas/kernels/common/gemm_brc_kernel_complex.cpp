// Micro-kernels of the complex Barcelona GEMM paths: C(i, j) := s(i, j) + C(i, j) over an m x n
// block, s(i, j) being the complex sum over the k steps of Apack(i, l) * Bpack(l, j).
//
// Order of operations, which fixes every bit: per element four real sums, each starting at +0
// and adding its rounded products in increasing l: P1 = sum Re a*Re b, P2 = sum Im a*Re b,
// Q1 = sum Re a*Im b, Q2 = sum Im a*Im b. After the last step Re s = P1 - Q2 and Im s = P2 + Q1,
// each rounded once, and then C is added. No fused multiply-add.
//
// Register block: two vectors of A per step (complex double: rows 2p and 2p+1, one value each;
// complex single: rows 4p .. 4p+3, two values each) times a column pair, with one accumulator
// per (vector, column, real or imaginary part of b). An odd last row or column is computed from
// the packs' zero padding; only elements inside the block are read and written in C.
#include <emmintrin.h>

#include "blas/kernels/common/gemm_brc.h"

QOR_CLASS_BEGIN

template <class T> struct brc_cplx;
template <> struct brc_cplx<qor_complex16> {
  typedef double R;
  typedef __m128d V;
  // lanes; reals per A and per B step; offsets of Re b and Im b of column j in a B step.
  static constexpr int L = 2, S = 4, RE = 2, IM = 1;
  static V zero() { return _mm_setzero_pd(); }
  static V load(const R *p) { return _mm_load_pd(p); }
  static void store(R *p, V v) { _mm_store_pd(p, v); }
  static V bcast(R v) { return _mm_set1_pd(v); }
  static V add(V a, V b) { return _mm_add_pd(a, b); }
  static V mul(V a, V b) { return _mm_mul_pd(a, b); }
};
template <> struct brc_cplx<qor_complex8> {
  typedef float R;
  typedef __m128 V;
  // A B step holds re, re, im, im of each column.
  static constexpr int L = 4, S = 8, RE = 4, IM = 2;
  static V zero() { return _mm_setzero_ps(); }
  static V load(const R *p) { return _mm_load_ps(p); }
  static void store(R *p, V v) { _mm_store_ps(p, v); }
  static V bcast(R v) { return _mm_set1_ps(v); }
  static V add(V a, V b) { return _mm_add_ps(a, b); }
  static V mul(V a, V b) { return _mm_mul_ps(a, b); }
};

// One block of `rows` rows (at most L: two vectors of L/2 complex values) and W columns.
template <class T, int W>
static void brc_cblock(int rows, qor_int k, const typename brc_cplx<T>::R *ap, const typename brc_cplx<T>::R *bp,
                       T *c, qor_int ldc) {
  typedef brc_cplx<T> P;
  typedef typename P::R R;
  typedef typename P::V V;
  constexpr int L = P::L, EPV = L / 2;
  V pr[2][W], qi[2][W];
  for (int v = 0; v < 2; v++)
    for (int j = 0; j < W; j++) pr[v][j] = qi[v][j] = P::zero();
  __builtin_prefetch((const char *)c + 40, 1);
  __builtin_prefetch((const char *)(c + ldc) + 40, 1);
  for (qor_int l = 0; l < k; l++) {
    const V a0 = P::load(ap + P::S * l), a1 = P::load(ap + P::S * l + L);
    const R *bs = bp + P::S * l;
    for (int j = 0; j < W; j++) {
      const V br = P::bcast(bs[P::RE * j]), bi = P::bcast(bs[P::RE * j + P::IM]);
      pr[0][j] = P::add(pr[0][j], P::mul(a0, br));
      pr[1][j] = P::add(pr[1][j], P::mul(a1, br));
      qi[0][j] = P::add(qi[0][j], P::mul(a0, bi));
      qi[1][j] = P::add(qi[1][j], P::mul(a1, bi));
    }
  }
  alignas(16) R ps[L], qs[L];
  for (int j = 0; j < W; j++) {
    T *q = c + j * ldc;
    for (int v = 0; v < 2; v++) {
      P::store(ps, pr[v][j]);
      P::store(qs, qi[v][j]);
      for (int e = 0; e < EPV; e++) {
        const int i = v * EPV + e;
        if (i >= rows) break;
        const R sr = ps[2 * e] - qs[2 * e + 1], si = ps[2 * e + 1] + qs[2 * e];
        q[i].re = sr + q[i].re;
        q[i].im = si + q[i].im;
      }
    }
  }
}

// Every strip of the A pack (the last one possibly partial) against one B panel.
template <class T, int W>
static void brc_cpanel(qor_int m, qor_int k, const typename brc_cplx<T>::R *a, qor_int lda,
                       const typename brc_cplx<T>::R *b, T *c, qor_int ldc) {
  constexpr int MR = brc_cplx<T>::L;
  for (qor_int i0 = 0; i0 < m; i0 += MR)
    brc_cblock<T, W>(m - i0 < MR ? (int)(m - i0) : MR, k, a + 2 * (i0 / MR) * lda, b, c + i0, ldc);
}

// lda in complex elements, ldb in complex elements (double) or 8-byte units (single): both are
// two reals.
template <class T>
static void brc_cplx_kernel(qor_int m, qor_int n, qor_int k, const void *a, qor_int lda, const void *b,
                            qor_int ldb, T *c, qor_int ldc) {
  typedef typename brc_cplx<T>::R R;
  const R *ar = (const R *)a, *br = (const R *)b;
  const qor_int q = n / 2;
  for (qor_int s = 0; s < q; s++) brc_cpanel<T, 2>(m, k, ar, lda, br + 2 * s * ldb, c + 2 * s * ldc, ldc);
  if (n % 2) brc_cpanel<T, 1>(m, k, ar, lda, br + 2 * q * ldb, c + 2 * q * ldc, ldc);
}

QOR_CLASS_END

using namespace qor::QOR_CLASS;

QOR_KERNEL_API void QOR_BLAS_NAME(zgemm_kernel_0_brc) QOR_BRC_KERNEL_ARGS(qor_complex16) {
  brc_cplx_kernel<qor_complex16>(*m, *n, *k, apack, *ldpa, bpack, *ldpb, c, *ldc);
}
QOR_KERNEL_API void QOR_BLAS_NAME(cgemm_kernel_0_brc) QOR_BRC_KERNEL_ARGS(qor_complex8) {
  brc_cplx_kernel<qor_complex8>(*m, *n, *k, apack, *ldpa, bpack, *ldpb, c, *ldc);
}
