// Helpers of the TRSM tests: the set routines that are not in the set table (blocking levels,
// leaves, unblocked solvers, scans) for all eight sets, matrices in exact-size buffers at chosen
// offsets, element arithmetic for the scalar models (every product and sum rounded where it is
// written), and the long-double residual check of a solve.
#pragma once
#include <gtest/gtest.h>
#include <math.h>

#include <string>
#include <type_traits>
#include <vector>

#include "blas/kernels/kernel_set.h"
#include "common/blas_test.h"

typedef qor_complex8 c8;
typedef qor_complex16 c16;

template <class T>
using std_fn = void(const char *, const char *, const char *, const char *, const qor_int *, const qor_int *,
                    const T *, const T *, const qor_int *, T *, const qor_int *, int, int, int, int);
using dleaf_fn = void(const char *, const qor_int *, const qor_int *, const double *, const double *,
                      const qor_int *, double *, const qor_int *, int);
template <class T> using scan_fn = int(const qor_int *, const T *, const qor_int *);

#define TT_DECLARE(set)                                                                                       \
  extern "C" {                                                                                                \
  std_fn<float> qor_blas_##set##_strsm_l1, qor_blas_##set##_strsm_l2, qor_blas_##set##_strsm_i,             \
      qor_blas_##set##_strsm_pst, qor_blas_##set##_strsmlun, qor_blas_##set##_strsmlln,                      \
      qor_blas_##set##_strsmlt;                                                                               \
  std_fn<double> qor_blas_##set##_dtrsm_l1, qor_blas_##set##_dtrsm_l2, qor_blas_##set##_dtrsm_i,             \
      qor_blas_##set##_dtrsm_pst;                                                                             \
  std_fn<c8> qor_blas_##set##_ctrsm_l1, qor_blas_##set##_ctrsm_l2, qor_blas_##set##_ctrsm_pst,               \
      qor_blas_##set##_ctrsmlun, qor_blas_##set##_ctrsmlln, qor_blas_##set##_ctrsmlt, qor_blas_##set##_ctrsmrn, \
      qor_blas_##set##_ctrsmrt;                                                                               \
  std_fn<c16> qor_blas_##set##_ztrsmlun, qor_blas_##set##_ztrsmlln, qor_blas_##set##_ztrsmlt;                 \
  dleaf_fn qor_blas_##set##_dtrsml_lun, qor_blas_##set##_dtrsml_lln, qor_blas_##set##_dtrsml_lut,             \
      qor_blas_##set##_dtrsml_llt, qor_blas_##set##_dtrsml2x2_lun, qor_blas_##set##_dtrsml2x2_lln,            \
      qor_blas_##set##_dtrsml2x2_lut, qor_blas_##set##_dtrsml2x2_llt;                                         \
  scan_fn<float> qor_blas_##set##_strsm_has_denormal;                                                         \
  scan_fn<double> qor_blas_##set##_dtrsm_has_denormal;                                                        \
  scan_fn<c8> qor_blas_##set##_ctrsm_has_denormal;                                                            \
  scan_fn<c16> qor_blas_##set##_ztrsm_has_denormal;                                                           \
  }
TT_DECLARE(def)
TT_DECLARE(cnr_def)
TT_DECLARE(vq)
TT_DECLARE(vq3)
TT_DECLARE(avx)
TT_DECLARE(avx2)
TT_DECLARE(avx512_dyr)
TT_DECLARE(avx512)
#undef TT_DECLARE

namespace tt {
using namespace qt;

// One routine of the eight sets, in set-table order: TT_SETS(strsm_l1)[set].
#define TT_SETS(name)                                                                                   \
  std::vector<decltype(&qor_blas_def_##name)> {                                                          \
    qor_blas_def_##name, qor_blas_cnr_def_##name, qor_blas_vq_##name, qor_blas_vq3_##name,               \
        qor_blas_avx_##name, qor_blas_avx2_##name, qor_blas_avx512_dyr_##name, qor_blas_avx512_##name    \
  }

template <class T> constexpr bool is_cplx = elem<T>::complex;
template <class T> using real_of = typename elem<T>::real;

// Model arithmetic: every product rounded on its own (volatile), complex as four products and
// two sums.
inline float add(float a, float b) { return a + b; }
inline double add(double a, double b) { return a + b; }
template <class T> inline std::enable_if_t<is_cplx<T>, T> add(T a, T b) { return T{a.re + b.re, a.im + b.im}; }
inline float sub(float a, float b) { return a - b; }
inline double sub(double a, double b) { return a - b; }
template <class T> inline std::enable_if_t<is_cplx<T>, T> sub(T a, T b) { return T{a.re - b.re, a.im - b.im}; }
inline float mul(float a, float b) { volatile float p = a * b; return p; }
inline double mul(double a, double b) { volatile double p = a * b; return p; }
template <class T> inline std::enable_if_t<is_cplx<T>, T> mul(T a, T b) {
  typedef real_of<T> R;
  volatile R rr = a.re * b.re, ii = a.im * b.im, ri = a.re * b.im, ir = a.im * b.re;
  return T{rr - ii, ri + ir};
}
inline float conjv(float a) { return a; }
inline double conjv(double a) { return a; }
template <class T> inline std::enable_if_t<is_cplx<T>, T> conjv(T a) { return T{a.re, -a.im}; }
template <class T> T cj(T a, bool c) { return c ? conjv(a) : a; }

template <class T> T mk(double re, double im = 0) {
  if constexpr (is_cplx<T>) return T{(real_of<T>)re, (real_of<T>)im};
  else return (T)re;
}
template <class T> T nanv() { return mk<T>(NAN, NAN); }
template <class T> bool is_one(T a) {
  if constexpr (is_cplx<T>) return a.re == 1 && a.im == 0;
  else return a == 1;
}
template <class T> bool is_zero(T a) {
  if constexpr (is_cplx<T>) return a.re == 0 && a.im == 0;
  else return a == 0;
}

// Equal bits, or NaN on both sides (which NaN payload survives is not part of any order).
template <class T> bool same_value(T a, T b) {
  if constexpr (is_cplx<T>) return same_value(a.re, b.re) && same_value(a.im, b.im);
  else return same_bits(a, b) || (a != a && b != b);
}
template <class T> std::string str(T v) {
  char buf[96];
  if constexpr (is_cplx<T>) snprintf(buf, sizeof buf, "(%.10g, %.10g)", (double)v.re, (double)v.im);
  else snprintf(buf, sizeof buf, "%.17g", (double)v);
  return buf;
}
template <class T> T rnd(rng &r) { return random_elem<T>(r); }
template <class T> T scaled(T v, double s) {
  if constexpr (is_cplx<T>) return T{(real_of<T>)(v.re * s), (real_of<T>)(v.im * s)};
  else return (T)(v * s);
}

// An m x n column-major matrix with leading dimension ld, in a buffer that ends exactly at
// element (m-1, n-1), `off` bytes past a 16-byte boundary.
template <class T> struct mat {
  int64_t m, n, ld;
  buffer<T> buf;
  mat(int64_t m_, int64_t n_, int64_t ld_, size_t off)
      : m(m_), n(n_), ld(ld_), buf(m_ > 0 && n_ > 0 ? (size_t)((n_ - 1) * ld_ + m_) : 0, off) {}
  T &at(int64_t i, int64_t j) { return buf[(size_t)(i + j * ld)]; }
  T get(int64_t i, int64_t j) const { return buf[(size_t)(i + j * ld)]; }
  T *p() { return buf.data; }
  std::vector<T> copy() const { return std::vector<T>(buf.data, buf.data + buf.count); }
  void load(const std::vector<T> &v) {
    for (size_t k = 0; k < buf.count; k++) buf[k] = v[k];
  }
};

// A triangular A of order n for the tests: the stored triangle random with diagonal entries of
// magnitude 1 .. 2 and off-diagonal ones scaled by 1/n (well conditioned); the other triangle,
// the rows past n and (for a unit diagonal) the diagonal hold NaN, which must never be read.
template <class T> void fill_triangle(mat<T> &a, bool upper, bool unit, uint64_t seed) {
  rng r(seed);
  for (size_t k = 0; k < a.buf.count; k++) a.buf[k] = nanv<T>();
  const int64_t n = a.n;
  for (int64_t j = 0; j < n; j++)
    for (int64_t i = 0; i < n; i++) {
      if (i == j) {
        if (!unit) {
          double re = 1 + fabs(r.uniform()), im = r.uniform();
          a.at(i, j) = mk<T>(r.uniform() < 0 ? -re : re, im);
        }
      } else if (upper == (i < j)) {
        a.at(i, j) = scaled(rnd<T>(r), 1.0 / (double)n);
      }
    }
}
template <class T> void fill_random(mat<T> &b, uint64_t seed) {
  rng r(seed);
  for (size_t k = 0; k < b.buf.count; k++) b.buf[k] = rnd<T>(r);
}

// op(A)(i, j) of the triangle, zero outside it, one on a unit diagonal.
template <class T> T op_a(const mat<T> &a, bool upper, int op, bool unit, int64_t i, int64_t j) {
  int64_t r = op == 'N' ? i : j, c = op == 'N' ? j : i;
  if (r == c) return unit ? mk<T>(1) : cj(a.get(r, c), op == 'C');
  if (upper != (r < c)) return mk<T>(0);
  return cj(a.get(r, c), op == 'C');
}

inline long double eps_of(float) { return ldexpl(1, -24); }
inline long double eps_of(double) { return ldexpl(1, -53); }
inline long double eps_of(c8) { return ldexpl(1, -24); }
inline long double eps_of(c16) { return ldexpl(1, -53); }
inline long double mag(ld v) { return fabsl(v.re) + fabsl(v.im); }

// Componentwise backward check of a solve: |op(A)*X - alpha*B0| <= tol * (|op(A)|*|X| + |alpha*B0|)
// for X*op(A) likewise, tol = c * order * eps. Returns the first failing element as text.
template <class T>
std::string residual(bool left, bool upper, int op, bool unit, T alpha, const mat<T> &a, const mat<T> &b0,
                     const mat<T> &x, int64_t m, int64_t n, double c = 4) {
  const int64_t order = left ? m : n;
  const long double tol = c * (order + 2) * eps_of(T());
  for (int64_t j = 0; j < n; j++)
    for (int64_t i = 0; i < m; i++) {
      ld sum = {0, 0};
      long double bound = 0;
      for (int64_t k = 0; k < order; k++) {
        ld f = left ? to_ld(op_a(a, upper, op, unit, i, k)) : to_ld(x.get(i, k));
        ld g = left ? to_ld(x.get(k, j)) : to_ld(op_a(a, upper, op, unit, k, j));
        ld p = f * g;
        sum = sum + p;
        bound += mag(f) * mag(g);
      }
      ld rhs = to_ld(alpha) * to_ld(b0.get(i, j));
      ld r = sum - rhs;
      bound += mag(rhs);
      if (!(mag(r) <= tol * bound)) {
        char buf[160];
        snprintf(buf, sizeof buf, "element (%lld, %lld): residual %Lg bound %Lg", (long long)i, (long long)j, mag(r),
                 tol * bound);
        return buf;
      }
    }
  return "";
}

// Cases as letter strings.
struct letters {
  const char *side, *uplo, *transa, *diag;
};
inline std::string str(const letters &l) {
  return std::string(l.side) + l.uplo + l.transa + l.diag;
}

}  // namespace tt
