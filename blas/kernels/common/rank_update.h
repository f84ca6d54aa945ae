// Pieces shared by the symmetric and Hermitian rank-k and rank-2k updates of one triangle of C:
// the unbuffered routines (rank_k_nobuf.cpp, rank_2k_nobuf.cpp) that the blocked drivers fall
// back on when their work area cannot be had, the beta step on a column of the triangle, and the
// grouping of the transposed forms' dot products.
#pragma once
#include <stdint.h>

#include "blas/kernels/common/ref_common.h"

QOR_KERNEL_API void QOR_BLAS_NAME(dsyrk_nobufs)(const char *uplo, const char *trans, const qor_int *n,
                                                const qor_int *k, const double *alpha, const double *a,
                                                const qor_int *lda, const double *beta, double *c,
                                                const qor_int *ldc, int uplo_len, int trans_len);
QOR_KERNEL_API void QOR_BLAS_NAME(csyrk_nobufs)(const char *uplo, const char *trans, const qor_int *n,
                                                const qor_int *k, const qor_complex8 *alpha,
                                                const qor_complex8 *a, const qor_int *lda,
                                                const qor_complex8 *beta, qor_complex8 *c, const qor_int *ldc,
                                                int uplo_len, int trans_len);
QOR_KERNEL_API void QOR_BLAS_NAME(zsyrk_nobufs)(const char *uplo, const char *trans, const qor_int *n,
                                                const qor_int *k, const qor_complex16 *alpha,
                                                const qor_complex16 *a, const qor_int *lda,
                                                const qor_complex16 *beta, qor_complex16 *c, const qor_int *ldc,
                                                int uplo_len, int trans_len);
QOR_KERNEL_API void QOR_BLAS_NAME(cherk_nobufs)(const char *uplo, const char *trans, const qor_int *n,
                                                const qor_int *k, const float *alpha, const qor_complex8 *a,
                                                const qor_int *lda, const float *beta, qor_complex8 *c,
                                                const qor_int *ldc, int uplo_len, int trans_len);
QOR_KERNEL_API void QOR_BLAS_NAME(dsyr2k_nobufs)(const char *uplo, const char *trans, const qor_int *n,
                                                 const qor_int *k, const double *alpha, const double *a,
                                                 const qor_int *lda, const double *b, const qor_int *ldb,
                                                 const double *beta, double *c, const qor_int *ldc, int uplo_len,
                                                 int trans_len);
QOR_KERNEL_API void QOR_BLAS_NAME(csyr2k_nobufs)(const char *uplo, const char *trans, const qor_int *n,
                                                 const qor_int *k, const qor_complex8 *alpha,
                                                 const qor_complex8 *a, const qor_int *lda, const qor_complex8 *b,
                                                 const qor_int *ldb, const qor_complex8 *beta, qor_complex8 *c,
                                                 const qor_int *ldc, int uplo_len, int trans_len);
QOR_KERNEL_API void QOR_BLAS_NAME(cher2k_nobufs)(const char *uplo, const char *trans, const qor_int *n,
                                                 const qor_int *k, const qor_complex8 *alpha,
                                                 const qor_complex8 *a, const qor_int *lda, const qor_complex8 *b,
                                                 const qor_int *ldb, const float *beta, qor_complex8 *c,
                                                 const qor_int *ldc, int uplo_len, int trans_len);

QOR_CLASS_BEGIN

// Rows [lo, hi) of column j of the triangle (the diagonal row j among them) times beta; beta = 0
// stores zeros without reading C, so NaNs there vanish. A Hermitian diagonal element is real:
// it becomes (beta*re, 0), and with beta one it keeps its value unless clear_at_one asks for its
// imaginary part to be dropped.
template <bool Herm, class T, class S>
inline void scale_triangle_column(T *cj, qor_int lo, qor_int hi, qor_int j, S beta, bool clear_at_one) {
  if (is_zero(beta)) {
    for (qor_int i = lo; i < hi; i++) cj[i] = zero<T>();
    return;
  }
  if (!is_one(beta)) {
    for (qor_int i = lo; i < hi; i++) cj[i] = scl(beta, cj[i]);
  } else if (!clear_at_one) {
    return;
  }
  if (Herm) cj[j] = make<T>(re(cj[j]), 0);
}

// Rows of column j inside the upper or lower triangle of an n x n matrix.
inline qor_int triangle_lo(bool upper, qor_int j) { return upper ? 0 : j; }
inline qor_int triangle_hi(bool upper, qor_int n, qor_int j) { return upper ? j + 1 : n; }

// How a dot product of the transposed forms groups its k terms t(0..k-1). The terms after the
// peel go in blocks of Block to Lanes partial sums (term o after the peel to sum o mod Lanes,
// each sum adding its terms in increasing l), combined as Combine says; the rest are added one
// by one. With Peel, the address of column j of A decides: one peel term (it starts sum 0) when
// the column lies 8 bytes past a 16-byte boundary, none at a boundary, and a plain sequential
// sum when the column is not 8-byte aligned or too short for one block. Without Peel the blocks
// start at the first term wherever A lies. PairedTail: at least two tail terms are added in
// pairs to two fresh sums (the combined sum and zero) before the last odd one.
enum sum_combine {
  COMBINE_TREE8,   // ((S0 + S2) + (S4 + S6)) + ((S1 + S3) + (S5 + S7))
  COMBINE_HALVES4, // (S0 + S2) + (S1 + S3)
  COMBINE_CHAIN4,  // ((S0 + S1) + S2) + S3
  COMBINE_PAIR     // S0 + S1
};
template <int B, int L, sum_combine C, bool P, bool PT> struct sum_plan {
  static constexpr int block = B, lanes = L;
  static constexpr sum_combine combine = C;
  static constexpr bool peel = P, paired_tail = PT;
};

template <class Plan, class T> inline T combine_lanes(const T *s) {
  switch (Plan::combine) {
    case COMBINE_TREE8: return add(add(add(s[0], s[2]), add(s[4], s[6])), add(add(s[1], s[3]), add(s[5], s[7])));
    case COMBINE_HALVES4: return add(add(s[0], s[2]), add(s[1], s[3]));
    case COMBINE_CHAIN4: return add(add(add(s[0], s[1]), s[2]), s[3]);
    default: return add(s[0], s[1]);
  }
}

template <class Plan, class T, class Term> inline T planned_sum(qor_int k, const void *column, Term t) {
  if (k < 1) return zero<T>();
  qor_int p = 0;
  bool blocked = true;
  if (Plan::peel) {
    uintptr_t addr = (uintptr_t)column;
    blocked = addr % 8 == 0;
    p = addr % 16 != 0;
  }
  if (!blocked || k < p + Plan::block) {
    T s = t(0);
    for (qor_int l = 1; l < k; l++) s = add(s, t(l));
    return s;
  }
  T acc[Plan::lanes];
  for (int r = 0; r < Plan::lanes; r++) acc[r] = zero<T>();
  if (p) acc[0] = t(0);
  qor_int u = k - (k - p) % Plan::block;
  for (qor_int l = p; l < u; l += Plan::block)
    for (int o = 0; o < Plan::block; o++) acc[o % Plan::lanes] = add(acc[o % Plan::lanes], t(l + o));
  T s = combine_lanes<Plan>(acc);
  qor_int l = u;
  if (Plan::paired_tail && k - u >= 2) {
    T even = s, odd = zero<T>();
    for (; l + 1 < k; l += 2) {
      even = add(even, t(l));
      odd = add(odd, t(l + 1));
    }
    s = add(even, odd);
  }
  for (; l < k; l++) s = add(s, t(l));
  return s;
}

QOR_CLASS_END
