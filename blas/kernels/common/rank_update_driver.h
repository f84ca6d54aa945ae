// The blocked SYRK, HERK, SYR2K and HER2K drivers, written once; each routine is a row of the
// table in syrk.cpp, herk.cpp, syr2k.cpp or her2k.cpp (element type, Hermitian or not, rank k or
// 2k, block sizes, work area on the stack or from the memory manager, unbuffered fallback).
//
// The triangle of C is scaled by beta first. Then the diagonal is walked in blocks of NB: each
// diagonal block is computed in full, both halves, by the set's GEMM into the work area W (beta
// zero) and its wanted triangle added into C; the rest of the block's rows (upper) or columns
// (lower) is computed by GEMM straight into C with beta one (two calls for rank 2k, the A*B' term
// first). Every product goes through GEMM, and alpha goes to each partial product.
#pragma once
#include <type_traits>

#include "blas/kernels/common/rank_update.h"
#include "service/helpers.h"
#include "service/mem.h"
#include "service/msg.h"

QOR_CLASS_BEGIN

// The set's GEMM driver of each precision, options as single letters.
inline void set_gemm(const char *ta, const char *tb, qor_int m, qor_int n, qor_int k, const float *alpha,
                     const float *a, qor_int lda, const float *b, qor_int ldb, const float *beta, float *c,
                     qor_int ldc) {
  QOR_BLAS_NAME(xsgemm)(ta, tb, &m, &n, &k, alpha, a, &lda, b, &ldb, beta, c, &ldc, 1, 1);
}
inline void set_gemm(const char *ta, const char *tb, qor_int m, qor_int n, qor_int k, const double *alpha,
                     const double *a, qor_int lda, const double *b, qor_int ldb, const double *beta, double *c,
                     qor_int ldc) {
  QOR_BLAS_NAME(xdgemm)(ta, tb, &m, &n, &k, alpha, a, &lda, b, &ldb, beta, c, &ldc, 1, 1);
}
inline void set_gemm(const char *ta, const char *tb, qor_int m, qor_int n, qor_int k, const qor_complex8 *alpha,
                     const qor_complex8 *a, qor_int lda, const qor_complex8 *b, qor_int ldb,
                     const qor_complex8 *beta, qor_complex8 *c, qor_int ldc) {
  QOR_BLAS_NAME(xcgemm)(ta, tb, &m, &n, &k, alpha, a, &lda, b, &ldb, beta, c, &ldc, 1, 1);
}
inline void set_gemm(const char *ta, const char *tb, qor_int m, qor_int n, qor_int k, const qor_complex16 *alpha,
                     const qor_complex16 *a, qor_int lda, const qor_complex16 *b, qor_int ldb,
                     const qor_complex16 *beta, qor_complex16 *c, qor_int ldc) {
  QOR_BLAS_NAME(xzgemm)(ta, tb, &m, &n, &k, alpha, a, &lda, b, &ldb, beta, c, &ldc, 1, 1);
}

// One row of the drivers' table: element type, Hermitian (conjugate transposes, real diagonal),
// rank 2k (a second operand B), NB for trans 'N' and for the other form, and the order of the
// square work area. A row adds `heap` (W from the memory manager rather than the stack) and,
// when it is set, the name for the allocation check and the unbuffered fallback.
template <class E, bool H, bool Two, qor_int NBN, qor_int NBT, qor_int LDW> struct rank_shape {
  typedef E T;
  // HERK takes a real alpha; every Hermitian form a real beta.
  typedef typename std::conditional<H && !Two, real_t<E>, E>::type alpha_t;
  typedef typename std::conditional<H, real_t<E>, E>::type beta_t;
  static constexpr bool herm = H, two = Two;
  static constexpr qor_int nb_notrans = NBN, nb_trans = NBT, ldw = LDW;
};

// The beta step on the whole triangle. The Hermitian rank-2k forms make the diagonal real even
// when beta is one (clear_at_one); HERK leaves it to the block additions.
template <bool Herm, class T, class S>
void scale_triangle(bool upper, qor_int n, S beta, T *c, qor_int ldc, bool clear_at_one) {
  for (qor_int j = 0; j < n; j++)
    scale_triangle_column<Herm>(c + j * ldc, triangle_lo(upper, j), triangle_hi(upper, n, j), j, beta,
                                clear_at_one);
}

// The block rows after the diagonal block [p, p + nb) (upper) or the block columns below it
// (lower), r of them, += alpha*op(U)*op(V)' with beta one; op(U) and op(V) are n x k.
template <class T>
void rank_panel(bool upper, bool notrans, const char *tl, qor_int p, qor_int nb, qor_int r, qor_int k,
                const T *alpha, const T *u, qor_int ldu, const T *v, qor_int ldv, T *c, qor_int ldc) {
  const T one_c = one<T>();
  qor_int rows = upper ? nb : r, cols = upper ? r : nb;
  qor_int iu = upper ? p : p + nb, iv = upper ? p + nb : p;
  T *cb = c + iu + iv * ldc;
  if (notrans)
    set_gemm("N", tl, rows, cols, k, alpha, u + iu, ldu, v + iv, ldv, &one_c, cb, ldc);
  else
    set_gemm(tl, "N", rows, cols, k, alpha, u + iu * ldu, ldu, v + iv * ldv, ldv, &one_c, cb, ldc);
}

// Adds the wanted triangle of the diagonal block W (nb x nb, W(i, j) the alpha*A*B' term of
// block element (i, j)) into the block of C at cb.
template <class R, class T>
void add_diagonal_block(bool upper, qor_int nb, const T *w, T *cb, qor_int ldc) {
  const qor_int ldw = R::ldw;
  // The Hermitian rank-2k form adds its two terms first in a short upper block.
  bool terms_first = R::herm && R::two && upper && nb >= 3 && nb <= 5;
  for (qor_int j = 0; j < nb; j++) {
    T *cj = cb + j * ldc;
    for (qor_int i = triangle_lo(upper, j); i < triangle_hi(upper, nb, j); i++) {
      T wij = w[i + j * ldw], wji = w[j + i * ldw];
      if (!R::two && !R::herm) {
        // Both triangles read the lower half of W, the one GEMM rounded for it.
        cj[i] = add(cj[i], upper ? wji : wij);
      } else if (!R::two) {
        cj[i] = i == j ? make<T>(re(cj[i]) + re(wij), 0) : add(cj[i], wij);
      } else if (!R::herm) {
        cj[i] = add(add(cj[i], wij), wji);
      } else if (i == j) {
        cj[i] = add(cj[i], make<T>(re(wij) + re(wij), 0));
      } else {
        cj[i] = terms_first ? add(add(wij, conj(wji)), cj[i]) : add(add(cj[i], wij), conj(wji));
      }
    }
  }
}

// The walk over the diagonal blocks, C already scaled; alpha as GEMM takes it ((alpha, 0) for
// HERK). For rank k, B is A.
template <class R, class T>
void rank_blocks(bool upper, bool notrans, qor_int n, qor_int k, T alpha, const T *a, qor_int lda, const T *b,
                 qor_int ldb, T *c, qor_int ldc, T *w) {
  const T zero_c = zero<T>();
  const char *tl = R::herm ? "C" : "T";
  qor_int nb_max = notrans ? R::nb_notrans : R::nb_trans;
  T alpha2 = conj_if<R::herm>(alpha);
  for (qor_int p = 0; p < n; p += nb_max) {
    qor_int nb = n - p < nb_max ? n - p : nb_max, r = n - p - nb;
    if (notrans)
      set_gemm("N", tl, nb, nb, k, &alpha, a + p, lda, b + p, ldb, &zero_c, w, R::ldw);
    else
      set_gemm(tl, "N", nb, nb, k, &alpha, a + p * lda, lda, b + p * ldb, ldb, &zero_c, w, R::ldw);
    add_diagonal_block<R>(upper, nb, w, c + p + p * ldc, ldc);
    if (r > 0) {
      rank_panel(upper, notrans, tl, p, nb, r, k, &alpha, a, lda, b, ldb, c, ldc);
      if (R::two) rank_panel(upper, notrans, tl, p, nb, r, k, &alpha2, b, ldb, a, lda, c, ldc);
    }
  }
}

// The part after the quick returns that needs W: rank k scales C here (so a failed allocation
// hands the call over unscaled), rank 2k has done it already.
template <class R, class T>
void rank_with_work(bool upper, bool notrans, qor_int n, qor_int k, typename R::alpha_t alpha, const T *a,
                    qor_int lda, const T *b, qor_int ldb, typename R::beta_t beta, T *c, qor_int ldc, T *w) {
  if (!R::two) {
    scale_triangle<R::herm>(upper, n, beta, c, ldc, false);
    if (is_zero(alpha)) return;
    rank_blocks<R>(upper, notrans, n, k, make<T>(re(alpha), im(alpha)), a, lda, a, lda, c, ldc, w);
  } else {
    rank_blocks<R>(upper, notrans, n, k, make<T>(re(alpha), im(alpha)), a, lda, b, ldb, c, ldc, w);
  }
}

template <class R>
void rank_update(const char *uplo, const char *trans, const qor_int *n, const qor_int *k,
                 const typename R::alpha_t *alpha, const typename R::T *a, const qor_int *lda,
                 const typename R::T *b, const qor_int *ldb, const typename R::beta_t *beta, typename R::T *c,
                 const qor_int *ldc) {
  typedef typename R::T T;
  bool upper = qor_serv_lsame(uplo, "U", 1, 1) == 1;
  bool notrans = qor_serv_lsame(trans, "N", 1, 1) == 1;
  if (*n == 0) return;
  if ((is_zero(*alpha) || *k == 0) && is_one(*beta)) return;
  if (R::two) {
    scale_triangle<R::herm>(upper, *n, *beta, c, *ldc, true);
    if (is_zero(*alpha)) return;
  }
  if constexpr (R::heap) {
    T *w = (T *)qor_serv_allocate(sizeof(T) * R::ldw * R::ldw, 128);
    if (qor_serv_check_ptr_and_warn(w, R::check_name)) {
      if constexpr (R::two) {
        // C has been scaled already: the fallback gets beta one.
        const typename R::beta_t one_b = one<typename R::beta_t>();
        R::fallback(uplo, trans, n, k, alpha, a, lda, b, ldb, &one_b, c, ldc, 1, 1);
      } else {
        R::fallback(uplo, trans, n, k, alpha, a, lda, beta, c, ldc, 1, 1);
      }
      return;
    }
    rank_with_work<R>(upper, notrans, *n, *k, *alpha, a, *lda, b, R::two ? *ldb : 0, *beta, c, *ldc, w);
    qor_serv_deallocate(w);
  } else {
    alignas(128) T w[R::ldw * R::ldw];
    rank_with_work<R>(upper, notrans, *n, *k, *alpha, a, *lda, b, R::two ? *ldb : 0, *beta, c, *ldc, w);
  }
}

QOR_CLASS_END
