// Helpers of the rank-k and rank-2k update tests: the routines of every set (the drivers from
// the set table, the unbuffered routines by name), matrices in exact-size buffers at chosen
// offsets, element arithmetic for the scalar models, the beta step, and the long-double
// reference with its error bound.
#pragma once
#include <gtest/gtest.h>
#include <math.h>
#include <stdlib.h>

#include <string>
#include <type_traits>
#include <vector>

#include "blas/kernels/kernel_set.h"
#include "common/blas_test.h"

template <class T, class S>
using rk_nobuf_fn = void(const char *, const char *, const qor_int *, const qor_int *, const S *, const T *,
                         const qor_int *, const S *, T *, const qor_int *, int, int);
template <class T, class A, class B>
using r2k_nobuf_fn = void(const char *, const char *, const qor_int *, const qor_int *, const A *, const T *,
                          const qor_int *, const T *, const qor_int *, const B *, T *, const qor_int *, int, int);

#define RK_DECLARE(set)                                                                             \
  QOR_KERNEL_API rk_nobuf_fn<double, double> qor_blas_##set##_dsyrk_nobufs;                         \
  QOR_KERNEL_API rk_nobuf_fn<qor_complex8, qor_complex8> qor_blas_##set##_csyrk_nobufs;             \
  QOR_KERNEL_API rk_nobuf_fn<qor_complex16, qor_complex16> qor_blas_##set##_zsyrk_nobufs;           \
  QOR_KERNEL_API rk_nobuf_fn<qor_complex8, float> qor_blas_##set##_cherk_nobufs;                    \
  QOR_KERNEL_API r2k_nobuf_fn<double, double, double> qor_blas_##set##_dsyr2k_nobufs;               \
  QOR_KERNEL_API r2k_nobuf_fn<qor_complex8, qor_complex8, qor_complex8> qor_blas_##set##_csyr2k_nobufs; \
  QOR_KERNEL_API r2k_nobuf_fn<qor_complex8, qor_complex8, float> qor_blas_##set##_cher2k_nobufs;
RK_DECLARE(def)
RK_DECLARE(cnr_def)
RK_DECLARE(vq)
RK_DECLARE(vq3)
RK_DECLARE(avx)
RK_DECLARE(avx2)
RK_DECLARE(avx512_dyr)
RK_DECLARE(avx512)
#undef RK_DECLARE

namespace rk {
using namespace qt;

typedef qor_complex8 c8;
typedef qor_complex16 c16;
template <class T> constexpr bool is_cplx = elem<T>::complex;
template <class T> using real_of = typename elem<T>::real;

enum op_kind { SYRK, HERK, SYR2K, HER2K };
template <op_kind Op> constexpr bool herm_op = Op == HERK || Op == HER2K;
template <op_kind Op> constexpr bool two_op = Op == SYR2K || Op == HER2K;
// HERK takes a real alpha, both Hermitian forms a real beta.
template <class T, op_kind Op> using alpha_of = typename std::conditional<Op == HERK, real_of<T>, T>::type;
template <class T, op_kind Op> using beta_of = typename std::conditional<herm_op<Op>, real_of<T>, T>::type;

inline const char *op_name(op_kind op) {
  static const char *const names[] = {"syrk", "herk", "syr2k", "her2k"};
  return names[op];
}
template <class T> const char *prec_name() {
  if constexpr (std::is_same_v<T, float>) return "s";
  else if constexpr (std::is_same_v<T, double>) return "d";
  else if constexpr (std::is_same_v<T, c8>) return "c";
  else return "z";
}

// ---- element arithmetic of the models: each product and each sum rounded on its own ----
template <class T> T mk(double re, double im = 0) {
  if constexpr (is_cplx<T>) return T{(real_of<T>)re, (real_of<T>)im};
  else return (T)re;
}
template <class T> T add(T a, T b) {
  if constexpr (is_cplx<T>) return T{a.re + b.re, a.im + b.im};
  else return a + b;
}
template <class T> T mul(T a, T b) {
  if constexpr (is_cplx<T>) {
    real_of<T> rr = a.re * b.re, ii = a.im * b.im, ri = a.re * b.im, ir = a.im * b.re;
    return T{rr - ii, ri + ir};
  } else {
    return a * b;
  }
}
template <class T> T cj(T a) {
  if constexpr (is_cplx<T>) return T{a.re, -a.im};
  else return a;
}
template <class T> real_of<T> rp(T a) {
  if constexpr (is_cplx<T>) return a.re;
  else return a;
}
template <class T> real_of<T> ip(T a) {
  if constexpr (is_cplx<T>) return a.im;
  else return 0;
}
// Scalar (of the element type or its real type) times element.
template <class T, class S> T scale(S s, T a) {
  if constexpr (std::is_same_v<S, T>) return mul(s, a);
  else return T{s * a.re, s * a.im};
}
template <class S> bool is_zero(S a) {
  if constexpr (is_cplx<S>) return a.re == 0 && a.im == 0;
  else return a == 0;
}
template <class S> bool is_one(S a) {
  if constexpr (is_cplx<S>) return a.re == 1 && a.im == 0;
  else return a == 1;
}
template <class S> bool finite(S a) {
  if constexpr (is_cplx<S>) return isfinite(a.re) && isfinite(a.im);
  else return isfinite(a);
}
template <class T> T nan_pattern() {
  // A quiet NaN with a payload no computation produces.
  if constexpr (std::is_same_v<real_of<T>, float>) {
    uint32_t u = 0x7fc5a5a5u;
    float f;
    memcpy(&f, &u, 4);
    return mk<T>(f, f);
  } else {
    uint64_t u = 0x7ff8a5a5a5a5a5a5ull;
    double d;
    memcpy(&d, &u, 8);
    return mk<T>(d, d);
  }
}

// Equal bits, or NaN in the same parts (which NaN survives an operation is not part of the order).
template <class T> bool same_value(T a, T b) {
  if constexpr (is_cplx<T>) {
    return same_value(a.re, b.re) && same_value(a.im, b.im);
  } else {
    return same_bits(a, b) || (a != a && b != b);
  }
}
template <class T> std::string str(T v) {
  char buf[96];
  if constexpr (is_cplx<T>) snprintf(buf, sizeof buf, "(%.17g, %.17g)", (double)v.re, (double)v.im);
  else snprintf(buf, sizeof buf, "%.17g", (double)v);
  return buf;
}

// A scalar given as (re, im), cast to the routine's scalar type.
struct sval {
  double re, im;
};
template <class S> S to_scalar(sval v) { return mk<S>(v.re, v.im); }

// ---- matrices ----
// rows x cols with leading dimension ld in a buffer that ends at its last element, `off` bytes
// past a 16-byte boundary.
template <class T> struct mat {
  int64_t rows, cols, ld;
  buffer<T> buf;
  mat(int64_t r, int64_t c, int64_t l, size_t off)
      : rows(r), cols(c), ld(l), buf(r > 0 && c > 0 ? (size_t)((c - 1) * l + r) : 0, off) {}
  T &at(int64_t i, int64_t j) { return buf[(size_t)(i + j * ld)]; }
  T get(int64_t i, int64_t j) const { return buf[(size_t)(i + j * ld)]; }
  T *ptr() { return buf.data; }
  void copy_from(const mat &o) { memcpy((void *)buf.data, o.buf.data, buf.count * sizeof(T)); }
};
// An odd leading dimension of at least `rows` (column addresses then alternate between the two
// 8-byte positions of a 16-byte block).
inline int64_t odd_ld(int64_t rows) { return rows < 1 ? 1 : rows % 2 ? rows + 2 : rows + 1; }

inline bool in_triangle(bool upper, int64_t i, int64_t j) { return upper ? i <= j : i >= j; }
inline bool letter_is(const char *s, char up) { return s[0] == up || s[0] == up + ('a' - 'A'); }

// C for a test: the triangle random (NaN when beta is zero, so that it must not be read), the
// other triangle and the rows past n alternately a NaN pattern and a finite sentinel (an
// addition would keep the NaN's bits, not the sentinel's) that must survive bit for bit, a
// Hermitian diagonal with nonzero imaginary parts.
template <class T> void fill_c(mat<T> &c, bool upper, bool beta_zero, rng &r) {
  for (size_t q = 0; q < c.buf.count; q++) c.buf[q] = q % 2 ? mk<T>(-777.25, 333.5) : nan_pattern<T>();
  for (int64_t j = 0; j < c.cols; j++)
    for (int64_t i = 0; i < c.rows; i++)
      if (in_triangle(upper, i, j)) c.at(i, j) = beta_zero ? mk<T>(NAN, NAN) : random_elem<T>(r);
}

// The beta step of every route: the triangle times beta, zeros without reading C for beta zero.
// A Hermitian diagonal becomes (beta*re, 0); with beta one it is left alone unless
// clear_at_one.
template <class T, class S>
void model_beta_step(bool upper, int64_t n, S beta, T *c, int64_t ldc, bool herm, bool clear_at_one) {
  for (int64_t j = 0; j < n; j++)
    for (int64_t i = 0; i < n; i++) {
      if (!in_triangle(upper, i, j)) continue;
      T &e = c[i + j * ldc];
      if (is_zero(beta)) e = mk<T>(0, 0);
      else if (!is_one(beta)) e = scale(beta, e);
      if (herm && i == j && (!is_one(beta) || clear_at_one)) e = mk<T>(rp(e), 0);
    }
}

// ---- long-double reference ----
// op(X)(i, l) of an n x k operand: X itself for 'N', its transpose otherwise, conjugated for the
// Hermitian forms.
template <class T> ld op_elem(const mat<T> &x, bool notrans, bool herm, int64_t i, int64_t l) {
  return notrans ? to_ld(x.get(i, l)) : herm ? conj(to_ld(x.get(l, i))) : to_ld(x.get(l, i));
}
inline long double mag(ld a) { return fabsl(a.re) + fabsl(a.im); }

// The update of the triangle of C0 for finite inputs; false (with a message) when an element of
// c lies outside the error bound.
template <class T, op_kind Op>
bool check_reference(bool upper, bool notrans, int64_t n, int64_t k, alpha_of<T, Op> alpha, const mat<T> &a,
                     const mat<T> *b, beta_of<T, Op> beta, const mat<T> &c0, const mat<T> &c, std::string &why) {
  const bool herm = herm_op<Op>;
  const long double eps = std::is_same_v<real_of<T>, float> ? 0x1p-24L : 0x1p-53L;
  ld al = to_ld(alpha), be = to_ld(beta);
  for (int64_t j = 0; j < n; j++)
    for (int64_t i = 0; i < n; i++) {
      if (!in_triangle(upper, i, j)) continue;
      ld s1 = {0, 0}, s2 = {0, 0};
      long double m = 0;
      for (int64_t l = 0; l < k; l++) {
        ld ai = op_elem(a, notrans, herm, i, l), aj = op_elem(a, notrans, herm, j, l);
        if (!two_op<Op>) {
          ld t = herm ? ai * conj(aj) : ai * aj;
          s1 = s1 + t;
          m += mag(ai) * mag(aj);
        } else {
          ld bi = op_elem(*b, notrans, herm, i, l), bj = op_elem(*b, notrans, herm, j, l);
          s1 = s1 + (herm ? ai * conj(bj) : ai * bj);
          s2 = s2 + (herm ? bi * conj(aj) : bi * aj);
          m += mag(ai) * mag(bj) + mag(bi) * mag(aj);
        }
      }
      ld want = al * s1;
      if (two_op<Op>) want = want + (herm ? conj(al) : al) * s2;
      ld old = to_ld(c0.get(i, j));
      if (herm && i == j) old.im = 0;
      long double scale = mag(al) * m;
      if (!is_zero(beta)) {
        want = want + be * old;
        scale += mag(be) * mag(old);
      }
      if (herm && i == j) want.im = 0;
      long double bound = eps * (2 * k + 16) * scale + 4 * eps * 1e-300L;
      ld got = to_ld(c.get(i, j));
      if (!(fabsl(got.re - want.re) <= bound && fabsl(got.im - want.im) <= bound)) {
        char buf[256];
        snprintf(buf, sizeof buf, "C(%lld, %lld) = (%.17Lg, %.17Lg), reference (%.17Lg, %.17Lg), bound %.3Lg",
                 (long long)i, (long long)j, got.re, got.im, want.re, want.im, bound);
        why = buf;
        return false;
      }
    }
  return true;
}

// Compares C after a call with the model's C: the triangle by value, everything else (the
// other triangle, the rows past n) bit for bit against C before the call; a Hermitian
// diagonal that went past the quick returns must be real.
template <class T>
bool check_against_model(bool upper, int64_t n, const mat<T> &c0, const mat<T> &got, const mat<T> &want,
                         bool real_diag, std::string &why) {
  for (int64_t j = 0; j < n; j++)
    for (int64_t i = 0; i < got.ld && (size_t)(i + j * got.ld) < got.buf.count; i++) {
      T g = got.get(i, j), w = want.get(i, j);
      bool inside = i < n && in_triangle(upper, i, j);
      bool ok = inside ? same_value(g, w) : same_bits(g, c0.get(i, j));
      if (ok && inside && real_diag && i == j && ip(g) != 0) ok = false;
      if (!ok) {
        why = "C(" + std::to_string(i) + ", " + std::to_string(j) + ") = " + str(g) + ", expected " +
              str(inside ? w : c0.get(i, j)) + (inside ? "" : " (outside the triangle)");
        return false;
      }
    }
  return true;
}

// ---- the unbuffered routines of every set, by operation and element type ----
#define RK_SETS(name)                                                                                   \
  {                                                                                                     \
    qor_blas_def_##name, qor_blas_cnr_def_##name, qor_blas_vq_##name, qor_blas_vq3_##name,              \
        qor_blas_avx_##name, qor_blas_avx2_##name, qor_blas_avx512_dyr_##name, qor_blas_avx512_##name   \
  }
template <class T, op_kind Op>
void call_nobuf(int set, const char *uplo, const char *trans, int64_t n, int64_t k, alpha_of<T, Op> alpha,
                const T *a, int64_t lda, const T *b, int64_t ldb, beta_of<T, Op> beta, T *c, int64_t ldc) {
  if constexpr (Op == SYRK && std::is_same_v<T, double>) {
    static rk_nobuf_fn<double, double> *const f[8] = RK_SETS(dsyrk_nobufs);
    f[set](uplo, trans, &n, &k, &alpha, a, &lda, &beta, c, &ldc, 1, 1);
  } else if constexpr (Op == SYRK && std::is_same_v<T, c8>) {
    static rk_nobuf_fn<c8, c8> *const f[8] = RK_SETS(csyrk_nobufs);
    f[set](uplo, trans, &n, &k, &alpha, a, &lda, &beta, c, &ldc, 1, 1);
  } else if constexpr (Op == SYRK && std::is_same_v<T, c16>) {
    static rk_nobuf_fn<c16, c16> *const f[8] = RK_SETS(zsyrk_nobufs);
    f[set](uplo, trans, &n, &k, &alpha, a, &lda, &beta, c, &ldc, 1, 1);
  } else if constexpr (Op == HERK && std::is_same_v<T, c8>) {
    static rk_nobuf_fn<c8, float> *const f[8] = RK_SETS(cherk_nobufs);
    f[set](uplo, trans, &n, &k, &alpha, a, &lda, &beta, c, &ldc, 1, 1);
  } else if constexpr (Op == SYR2K && std::is_same_v<T, double>) {
    static r2k_nobuf_fn<double, double, double> *const f[8] = RK_SETS(dsyr2k_nobufs);
    f[set](uplo, trans, &n, &k, &alpha, a, &lda, b, &ldb, &beta, c, &ldc, 1, 1);
  } else if constexpr (Op == SYR2K && std::is_same_v<T, c8>) {
    static r2k_nobuf_fn<c8, c8, c8> *const f[8] = RK_SETS(csyr2k_nobufs);
    f[set](uplo, trans, &n, &k, &alpha, a, &lda, b, &ldb, &beta, c, &ldc, 1, 1);
  } else {
    static_assert(Op == HER2K && std::is_same_v<T, c8>, "no unbuffered routine");
    static r2k_nobuf_fn<c8, c8, float> *const f[8] = RK_SETS(cher2k_nobufs);
    f[set](uplo, trans, &n, &k, &alpha, a, &lda, b, &ldb, &beta, c, &ldc, 1, 1);
  }
}
#undef RK_SETS

// Spellings of the option letters, rotating with the case number.
inline const char *uplo_letter(bool upper, int rot) {
  static const char *const up[] = {"U", "u"}, *const lo[] = {"L", "l", "X"};
  return upper ? up[rot % 2] : lo[rot % 3];
}
// The trans letters a routine may be given: 'N' and the transposed forms (every letter other
// than 'N' selects the transposed form).
template <class T, op_kind Op> std::vector<const char *> trans_letters(int rot) {
  static const char *const n[] = {"N", "n"}, *const t[] = {"T", "t"}, *const c[] = {"C", "c"};
  if (herm_op<Op>) return {n[rot % 2], c[rot % 2], t[(rot + 1) % 2]};
  if (is_cplx<T>) return {n[rot % 2], t[rot % 2], c[(rot + 1) % 2]};
  return {n[rot % 2], t[rot % 2], c[rot % 2]};
}

}  // namespace rk
