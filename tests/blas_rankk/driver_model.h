// Model of the blocked SYRK, HERK, SYR2K and HER2K drivers, written from their stated walk: the
// beta step, then per diagonal block of NB a square product by the set's own GEMM (beta zero)
// into a 128-byte aligned work area whose wanted triangle is added into C element by element,
// and the panels after the block by the same GEMM with beta one; complex double HERK forms its
// diagonal blocks of 32 from chunk sums over 32 values of l instead. The GEMM is whatever the
// set has: the model fixes the drivers' own steps, not GEMM's order.
#pragma once
#include "rankk_test.h"

namespace rk {

template <class T> auto gemm_of(int set) {
  const qor_blas_kernel_set &s = qor_blas_kernel_sets[set];
  if constexpr (std::is_same_v<T, float>) return s.xsgemm;
  else if constexpr (std::is_same_v<T, double>) return s.xdgemm;
  else if constexpr (std::is_same_v<T, c8>) return s.xcgemm;
  else return s.xzgemm;
}
template <class T>
void set_gemm(int set, const char *ta, const char *tb, int64_t m, int64_t n, int64_t k, T alpha, const T *a,
              int64_t lda, const T *b, int64_t ldb, T beta, T *c, int64_t ldc) {
  gemm_of<T>(set)(ta, tb, &m, &n, &k, &alpha, a, &lda, b, &ldb, &beta, c, &ldc, 1, 1);
}

// The drivers' table: NB for trans 'N', NB otherwise, order of the work area.
struct driver_row {
  int64_t nb_n, nb_t, ldw;
};
template <class T, op_kind Op> driver_row row_of() {
  constexpr bool z = std::is_same_v<T, c16>, c = std::is_same_v<T, c8>;
  if (Op == SYRK) return z ? driver_row{128, 32, 128} : c ? driver_row{128, 128, 128} : driver_row{128, 64, 128};
  if (Op == HERK) return z ? driver_row{32, 32, 0} : driver_row{128, 64, 128};
  return z ? driver_row{64, 64, 64} : driver_row{128, 128, 128};
}

// The driver of a set by operation and element type.
template <class T, op_kind Op>
void call_driver(int set, const char *uplo, const char *trans, int64_t n, int64_t k, alpha_of<T, Op> alpha,
                 const T *a, int64_t lda, const T *b, int64_t ldb, beta_of<T, Op> beta, T *c, int64_t ldc) {
  const qor_blas_kernel_set &s = qor_blas_kernel_sets[set];
  if constexpr (Op == SYRK) {
    if constexpr (std::is_same_v<T, float>) s.xssyrk(uplo, trans, &n, &k, &alpha, a, &lda, &beta, c, &ldc, 1, 1);
    else if constexpr (std::is_same_v<T, double>) s.xdsyrk(uplo, trans, &n, &k, &alpha, a, &lda, &beta, c, &ldc, 1, 1);
    else if constexpr (std::is_same_v<T, c8>) s.xcsyrk(uplo, trans, &n, &k, &alpha, a, &lda, &beta, c, &ldc, 1, 1);
    else s.xzsyrk(uplo, trans, &n, &k, &alpha, a, &lda, &beta, c, &ldc, 1, 1);
  } else if constexpr (Op == HERK) {
    if constexpr (std::is_same_v<T, c8>) s.xcherk(uplo, trans, &n, &k, &alpha, a, &lda, &beta, c, &ldc, 1, 1);
    else s.xzherk(uplo, trans, &n, &k, &alpha, a, &lda, &beta, c, &ldc, 1, 1);
  } else if constexpr (Op == SYR2K) {
    if constexpr (std::is_same_v<T, float>)
      s.xssyr2k(uplo, trans, &n, &k, &alpha, a, &lda, b, &ldb, &beta, c, &ldc, 1, 1);
    else if constexpr (std::is_same_v<T, double>)
      s.xdsyr2k(uplo, trans, &n, &k, &alpha, a, &lda, b, &ldb, &beta, c, &ldc, 1, 1);
    else if constexpr (std::is_same_v<T, c8>)
      s.xcsyr2k(uplo, trans, &n, &k, &alpha, a, &lda, b, &ldb, &beta, c, &ldc, 1, 1);
    else s.xzsyr2k(uplo, trans, &n, &k, &alpha, a, &lda, b, &ldb, &beta, c, &ldc, 1, 1);
  } else {
    if constexpr (std::is_same_v<T, c8>) s.xcher2k(uplo, trans, &n, &k, &alpha, a, &lda, b, &ldb, &beta, c, &ldc, 1, 1);
    else s.xzher2k(uplo, trans, &n, &k, &alpha, a, &lda, b, &ldb, &beta, c, &ldc, 1, 1);
  }
}

// Work area of the model: 128-byte aligned like the drivers' own, garbage on every use.
template <class T> struct work_area {
  T *w = nullptr;
  size_t count;
  explicit work_area(size_t n) : count(n) {
    void *p = nullptr;
    if (posix_memalign(&p, 128, (n ? n : 1) * sizeof(T)) == 0) w = (T *)p;
  }
  ~work_area() { free(w); }
  void spoil() {
    for (size_t q = 0; q < count; q++) w[q] = mk<T>(NAN, -INFINITY);
  }
};

// Complex double HERK's diagonal blocks: per chunk of 32 values of l, each element of the
// block's triangle gets alpha times its chunk sum (a plain ascending sum from zero); the
// diagonal its real part only, summed as re^2 + im^2.
inline void model_zherk_block(bool upper, bool notrans, int64_t p, int64_t nb, int64_t k, double alpha,
                              const c16 *a, int64_t lda, c16 *c, int64_t ldc) {
  auto A = [&](int64_t i, int64_t l) { return a[i + l * lda]; };
  for (int64_t q = 0; q < k; q += 32) {
    int64_t kc = k - q < 32 ? k - q : 32;
    for (int64_t j = 0; j < nb; j++)
      for (int64_t i = 0; i < nb; i++) {
        if (!in_triangle(upper, i, j)) continue;
        c16 &e = c[(p + i) + (p + j) * ldc];
        if (i == j) {
          double s = 0;
          for (int64_t l = q; l < q + kc; l++) {
            c16 v = notrans ? A(p + j, l) : A(l, p + j);
            s = s + (v.re * v.re + v.im * v.im);
          }
          e = c16{e.re + alpha * s, 0};
        } else {
          c16 s = {0, 0};
          for (int64_t l = q; l < q + kc; l++)
            s = add(s, notrans ? mul(A(p + i, l), cj(A(p + j, l))) : mul(cj(A(l, p + i)), A(l, p + j)));
          e = add(e, c16{alpha * s.re, alpha * s.im});
        }
      }
  }
}

template <class T, op_kind Op>
void model_driver(int set, const char *uplo, const char *trans, int64_t n, int64_t k, alpha_of<T, Op> alpha,
                  const T *a, int64_t lda, const T *b, int64_t ldb, beta_of<T, Op> beta, T *c, int64_t ldc) {
  const bool herm = herm_op<Op>, two = two_op<Op>;
  bool upper = letter_is(uplo, 'U'), notrans = letter_is(trans, 'N');
  if (n == 0) return;
  if ((is_zero(alpha) || k == 0) && is_one(beta)) return;
  model_beta_step(upper, n, beta, c, ldc, herm, Op == HER2K);
  if (is_zero(alpha)) return;
  const T ga = mk<T>(rp(alpha), ip(alpha)), zero = mk<T>(0, 0), one = mk<T>(1, 0);
  const char *tl = herm ? "C" : "T";
  driver_row row = row_of<T, Op>();
  int64_t nbm = notrans ? row.nb_n : row.nb_t;
  const T *x = two ? b : a;
  int64_t ldx = two ? ldb : lda;
  work_area<T> w((size_t)(row.ldw * row.ldw));
  for (int64_t p = 0; p < n; p += nbm) {
    int64_t nb = n - p < nbm ? n - p : nbm, r = n - p - nb;
    if constexpr (Op == HERK && std::is_same_v<T, c16>) {
      if (k > 0) model_zherk_block(upper, notrans, p, nb, k, rp(alpha), a, lda, c, ldc);
    } else {
      w.spoil();
      int64_t ldw = row.ldw;
      if (notrans) set_gemm(set, "N", tl, nb, nb, k, ga, a + p, lda, x + p, ldx, zero, w.w, ldw);
      else set_gemm(set, tl, "N", nb, nb, k, ga, a + p * lda, lda, x + p * ldx, ldx, zero, w.w, ldw);
      for (int64_t j = 0; j < nb; j++)
        for (int64_t i = 0; i < nb; i++) {
          if (!in_triangle(upper, i, j)) continue;
          T &e = c[(p + i) + (p + j) * ldc];
          T wij = w.w[i + j * ldw], wji = w.w[j + i * ldw];
          if (Op == SYRK) {
            e = add(e, i >= j ? wij : wji);
          } else if (Op == HERK) {
            e = i == j ? mk<T>(rp(e) + rp(wij), 0) : add(e, wij);
          } else if (Op == SYR2K) {
            e = add(add(e, wij), wji);
          } else if (i == j) {
            e = add(e, mk<T>(rp(wij) + rp(wij), 0));
          } else if (upper && nb >= 3 && nb <= 5) {
            e = add(add(wij, cj(wji)), e);
          } else {
            e = add(add(e, wij), cj(wji));
          }
        }
    }
    if (r > 0) {
      int64_t rows = upper ? nb : r, cols = upper ? r : nb, iu = upper ? p : p + nb, iv = upper ? p + nb : p;
      T *cb = c + iu + iv * ldc;
      auto panel = [&](T al, const T *u, int64_t ldu, const T *v, int64_t ldv) {
        if (notrans) set_gemm(set, "N", tl, rows, cols, k, al, u + iu, ldu, v + iv, ldv, one, cb, ldc);
        else set_gemm(set, tl, "N", rows, cols, k, al, u + iu * ldu, ldu, v + iv * ldv, ldv, one, cb, ldc);
      };
      panel(ga, a, lda, x, ldx);
      if (two) panel(herm ? cj(ga) : ga, x, ldx, a, lda);
    }
  }
}

}  // namespace rk
