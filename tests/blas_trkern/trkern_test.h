// Helpers of the triangular kernel tests: the set routines that are not in the set table (the
// multiply inner kernels and the solve leaves) for all eight sets, strided matrices and vectors
// in exact-size buffers at chosen offsets, element arithmetic for the scalar models, and the
// long-double error bound.
#pragma once
#include <gtest/gtest.h>
#include <math.h>

#include <string>
#include <type_traits>
#include <vector>

#include "blas/kernels/kernel_set.h"
#include "common/blas_test.h"

template <class T>
using trmv_in_fn = void(const char *, const char *, const char *, const qor_int *, const T *, const qor_int *, T *,
                        const qor_int *, int, int, int);
template <class T> using leaf_fn = void(const qor_int *, const T *, const qor_int *, T *, const qor_int *);

#define TK_LEAVES(set, p, T)                                                         \
  QOR_INTERNAL leaf_fn<T> qor_blas_##set##_##p##trsv_unu, qor_blas_##set##_##p##trsv_unn, \
      qor_blas_##set##_##p##trsv_lnu, qor_blas_##set##_##p##trsv_lnn, qor_blas_##set##_##p##trsv_utu, \
      qor_blas_##set##_##p##trsv_utn, qor_blas_##set##_##p##trsv_ltu, qor_blas_##set##_##p##trsv_ltn;
#define TK_DECLARE(set)                                                                    \
  QOR_INTERNAL trmv_in_fn<float> qor_blas_##set##_strmv_in;                                \
  QOR_INTERNAL trmv_in_fn<double> qor_blas_##set##_dtrmv_in;                               \
  QOR_INTERNAL trmv_in_fn<qor_complex8> qor_blas_##set##_ctrmv_in;                         \
  TK_LEAVES(set, s, float)                                                                 \
  TK_LEAVES(set, d, double)                                                                \
  TK_LEAVES(set, c, qor_complex8)                                                          \
  QOR_INTERNAL leaf_fn<qor_complex8> qor_blas_##set##_ctrsv_ucu, qor_blas_##set##_ctrsv_ucn, \
      qor_blas_##set##_ctrsv_lcu, qor_blas_##set##_ctrsv_lcn;
TK_DECLARE(def)
TK_DECLARE(cnr_def)
TK_DECLARE(vq)
TK_DECLARE(vq3)
TK_DECLARE(avx)
TK_DECLARE(avx2)
TK_DECLARE(avx512_dyr)
TK_DECLARE(avx512)
#undef TK_DECLARE
#undef TK_LEAVES

namespace tk {
using namespace qt;

typedef qor_complex8 c8;
template <class T> constexpr bool is_cplx = elem<T>::complex;
template <class T> using real_of = typename elem<T>::real;

#define TK_SETS(name) \
  { qor_blas_def_##name, qor_blas_cnr_def_##name, qor_blas_vq_##name, qor_blas_vq3_##name, qor_blas_avx_##name, \
    qor_blas_avx2_##name, qor_blas_avx512_dyr_##name, qor_blas_avx512_##name }

// The inner kernels of the eight sets, in set-table order.
template <class T> inline trmv_in_fn<T> *trmv_in_of(int set) {
  static trmv_in_fn<float> *const s[8] = TK_SETS(strmv_in);
  static trmv_in_fn<double> *const d[8] = TK_SETS(dtrmv_in);
  static trmv_in_fn<c8> *const c[8] = TK_SETS(ctrmv_in);
  if constexpr (std::is_same_v<T, float>) return s[set];
  else if constexpr (std::is_same_v<T, double>) return d[set];
  else return c[set];
}

// Element arithmetic of the models: every complex product is four rounded products and two
// rounded sums, (ar*br - ai*bi, ar*bi + ai*br); volatile stores keep each rounding in place.
inline float add(float a, float b) { return a + b; }
inline double add(double a, double b) { return a + b; }
inline c8 add(c8 a, c8 b) { return c8{a.re + b.re, a.im + b.im}; }
inline float sub(float a, float b) { return a - b; }
inline double sub(double a, double b) { return a - b; }
inline c8 sub(c8 a, c8 b) { return c8{a.re - b.re, a.im - b.im}; }
inline float mul(float a, float b) { return a * b; }
inline double mul(double a, double b) { return a * b; }
inline c8 mul(c8 a, c8 b) {
  volatile float rr = a.re * b.re, ii = a.im * b.im, ri = a.re * b.im, ir = a.im * b.re;
  return c8{rr - ii, ri + ir};
}
inline float conjv(float a) { return a; }
inline double conjv(double a) { return a; }
inline c8 conjv(c8 a) { return c8{a.re, -a.im}; }
template <class T> T zero() { return T{}; }

// Equal bits, or NaN on both sides (which NaN survives an operation is not part of the order).
template <class T> bool same_value(T a, T b) {
  if constexpr (is_cplx<T>) {
    return same_value(a.re, b.re) && same_value(a.im, b.im);
  } else {
    return same_bits(a, b) || (a != a && b != b);
  }
}
template <class T> std::string str(T v) {
  char buf[96];
  if constexpr (is_cplx<T>) snprintf(buf, sizeof buf, "(%.9g, %.9g)", (double)v.re, (double)v.im);
  else snprintf(buf, sizeof buf, "%.17g", (double)v);
  return buf;
}
template <class T> T mk(double re, double im = 0) {
  if constexpr (is_cplx<T>) return T{(real_of<T>)re, (real_of<T>)im};
  else return (T)re;
}
template <class T> T nanv() { return mk<T>(NAN, NAN); }

// An n x n matrix with leading dimension lda in a buffer that ends at element (n, n), at `off`
// bytes past a 16-byte boundary.
template <class T> struct matrix {
  int64_t n, lda;
  buffer<T> buf;
  matrix(int64_t n_, int64_t lda_, size_t off) : n(n_), lda(lda_), buf(n_ > 0 ? (size_t)((n_ - 1) * lda_ + n_) : 0, off) {}
  T &at(int64_t i, int64_t j) { return buf[(size_t)(i + j * lda)]; }
  T get(int64_t i, int64_t j) const { return buf[(size_t)(i + j * lda)]; }
  const T *ptr(int64_t i, int64_t j) const { return buf.data + i + j * lda; }
};

// A triangle for the tests: the stored triangle from gen(i, j), the opposite triangle, the rows
// past n and (for a unit diagonal) the diagonal NaN.
template <class T, class G> void fill_triangle(matrix<T> &a, bool upper, bool unit, G gen) {
  for (size_t k = 0; k < a.buf.count; k++) a.buf[k] = nanv<T>();
  for (int64_t j = 0; j < a.n; j++)
    for (int64_t i = 0; i < a.n; i++)
      if ((upper ? i < j : i > j) || (i == j && !unit)) a.at(i, j) = gen(i, j);
}

// A vector with increment inc in a buffer that ends at its last element; the gaps hold a
// sentinel that must survive.
template <class T> struct vector {
  int64_t n, inc;
  buffer<T> buf;
  vector(int64_t n_, int64_t inc_, size_t off) : n(n_), inc(inc_), buf(vlen(n_, inc_), off) {
    for (size_t k = 0; k < buf.count; k++) buf[k] = mk<T>(-777.0, 777.0);
  }
  T &operator[](int64_t k) { return buf[vidx(k, n, inc)]; }
  T *ptr() { return buf.data; }
  std::vector<T> logical() {
    std::vector<T> v((size_t)n);
    for (int64_t k = 0; k < n; k++) v[(size_t)k] = (*this)[k];
    return v;
  }
  void set(const std::vector<T> &v) {
    for (int64_t k = 0; k < n; k++) (*this)[k] = v[(size_t)k];
  }
  // The gaps between elements still hold the sentinel.
  bool gaps_intact() const {
    int64_t step = inc < 0 ? -inc : inc;
    for (size_t k = 0; k < buf.count; k++)
      if (k % (size_t)step != 0 && !same_bits(buf[k], mk<T>(-777.0, 777.0))) return false;
    return true;
  }
};

// Long-double check of one computed element: |got - want| <= tol * scale in each part.
template <class T> bool within(T got, ld want, long double scale, long double tol) {
  ld g = to_ld(got);
  long double bound = tol * scale;
  return fabsl(g.re - want.re) <= bound && fabsl(g.im - want.im) <= bound;
}
template <class T> long double eps() { return std::is_same_v<real_of<T>, float> ? 0x1p-24L : 0x1p-53L; }
inline long double mag(ld a) { return fabsl(a.re) + fabsl(a.im); }
inline ld conjl(ld a) { return ld{a.re, -a.im}; }

// Random elements in [-1, 1) (both parts for complex).
template <class T> T rnd(rng &r) { return random_elem<T>(r); }

// Option letters: each meaning in every spelling the kernels accept.
struct letters {
  const char *uplo, *trans, *diag;
};
inline std::string letters_str(const letters &l) {
  return std::string("uplo=") + l.uplo + " trans=" + l.trans + " diag=" + l.diag;
}
// Upper/lower x operation x diagonal, the spelling of each letter rotating with k.
inline std::vector<letters> letter_table() {
  static const char *const up[] = {"U", "u"}, *const lo[] = {"L", "l"};
  static const char *const n[] = {"N", "n"}, *const t[] = {"T", "t"}, *const c[] = {"C", "c"};
  static const char *const nu[] = {"N", "n"}, *const un[] = {"U", "u"};
  std::vector<letters> out;
  int k = 0;
  for (int u = 0; u < 2; u++)
    for (int o = 0; o < 3; o++)
      for (int d = 0; d < 2; d++)
        for (int s = 0; s < 2; s++, k++) {
          const char *tr = o == 0 ? n[s] : o == 1 ? t[s] : c[s];
          out.push_back({u == 0 ? up[(k / 2) % 2] : lo[(k / 2) % 2], tr, d == 0 ? nu[(k / 4) % 2] : un[(k / 4) % 2]});
        }
  return out;
}

}  // namespace tk
