// Helpers of the TRMM tests: the set routines that are not in the set table (blocking levels,
// unblocked routines, left block kernels, the complex first levels) for all eight sets, matrices in exact-size buffers at
// chosen offsets, element arithmetic for the scalar models (every product and sum rounded where
// it is written), and the long-double reference of a product with its error bound.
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
template <class T>
using left_fn = void(const char *, const qor_int *, const qor_int *, const T *, const T *, const qor_int *, T *,
                     const qor_int *, int);

#define TM_DECLARE(set)                                                                                      \
  extern "C" {                                                                                               \
  std_fn<float> qor_blas_##set##_strmm_l1, qor_blas_##set##_strmm_l2, qor_blas_##set##_strmm_inn;            \
  std_fn<double> qor_blas_##set##_dtrmm_l1, qor_blas_##set##_dtrmm_l2, qor_blas_##set##_dtrmm_inn;           \
  std_fn<c8> qor_blas_##set##_ctrmm_l1;                                                                      \
  std_fn<c16> qor_blas_##set##_ztrmm_l1;                                                                     \
  left_fn<float> qor_blas_##set##_strmml_lun, qor_blas_##set##_strmml_lln, qor_blas_##set##_strmml_lut,      \
      qor_blas_##set##_strmml_llt;                                                                           \
  left_fn<double> qor_blas_##set##_dtrmml_lun, qor_blas_##set##_dtrmml_lln, qor_blas_##set##_dtrmml_lut,     \
      qor_blas_##set##_dtrmml_llt, qor_blas_##set##_dtrmml2x2_lun, qor_blas_##set##_dtrmml2x2_lln,           \
      qor_blas_##set##_dtrmml2x2_lut, qor_blas_##set##_dtrmml2x2_llt;                                        \
  }
TM_DECLARE(def)
TM_DECLARE(cnr_def)
TM_DECLARE(vq)
TM_DECLARE(vq3)
TM_DECLARE(avx)
TM_DECLARE(avx2)
TM_DECLARE(avx512_dyr)
TM_DECLARE(avx512)
#undef TM_DECLARE

namespace tm_test {
using namespace qt;

// One routine of the eight sets, in set-table order: TM_SETS(strmm_l1)[set].
#define TM_SETS(name)                                                                                   \
  std::vector<decltype(&qor_blas_def_##name)> {                                                          \
    qor_blas_def_##name, qor_blas_cnr_def_##name, qor_blas_vq_##name, qor_blas_vq3_##name,               \
        qor_blas_avx_##name, qor_blas_avx2_##name, qor_blas_avx512_dyr_##name, qor_blas_avx512_##name    \
  }

template <class T> constexpr bool is_cplx = elem<T>::complex;
template <class T> using real_of = typename elem<T>::real;

// The x-level routine of a precision in set s.
template <class T> std_fn<T> *xlevel(int s) {
  const qor_blas_kernel_set &k = qor_blas_kernel_sets[s];
  if constexpr (std::is_same_v<T, float>) return k.xstrmm;
  else if constexpr (std::is_same_v<T, double>) return k.xdtrmm;
  else if constexpr (std::is_same_v<T, c8>) return k.xctrmm;
  else return k.xztrmm;
}

// Model arithmetic: every product rounded on its own (volatile).
inline float mul(float a, float b) { volatile float p = a * b; return p; }
inline double mul(double a, double b) { volatile double p = a * b; return p; }
inline float add(float a, float b) { volatile float s = a + b; return s; }
inline double add(double a, double b) { volatile double s = a + b; return s; }

template <class T> T mk(double re, double im = 0) {
  if constexpr (is_cplx<T>) return T{(real_of<T>)re, (real_of<T>)im};
  else return (T)re;
}
template <class T> T nanv() { return mk<T>(NAN, NAN); }
template <class T> bool is_zero(T a) {
  if constexpr (is_cplx<T>) return a.re == 0 && a.im == 0;
  else return a == 0;
}
template <class T> T cj(T a, bool c) {
  if constexpr (is_cplx<T>) return c ? T{a.re, -a.im} : a;
  else return a;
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

// A triangular A of order n: the stored triangle random (diagonal of magnitude 0.5 .. 1.5, the
// rest in [-1, 1)); the other triangle, the rows past n and, for a unit diagonal, the diagonal
// hold NaN, which must never reach B.
template <class T> void fill_triangle(mat<T> &a, bool upper, bool unit, uint64_t seed) {
  rng r(seed);
  for (size_t k = 0; k < a.buf.count; k++) a.buf[k] = nanv<T>();
  for (int64_t j = 0; j < a.n; j++)
    for (int64_t i = 0; i < a.n; i++) {
      if (i == j) {
        if (!unit) a.at(i, j) = mk<T>(r.uniform() < 0 ? -1 + 0.5 * r.uniform() : 1 + 0.5 * r.uniform(), r.uniform());
      } else if (upper == (i < j)) {
        a.at(i, j) = rnd<T>(r);
      }
    }
}
template <class T> void fill_random(mat<T> &b, uint64_t seed) {
  rng r(seed);
  for (size_t k = 0; k < b.buf.count; k++) b.buf[k] = rnd<T>(r);
}

// Cases as letter strings.
struct letters {
  const char *side, *uplo, *transa, *diag;
};
inline std::string str(const letters &l) { return std::string(l.side) + l.uplo + l.transa + l.diag; }
struct call_shape {
  bool left, upper, unit;
  int op;  // 'N', 'T' or 'C'
};

// op(A)(i, j) of the triangle: zero outside it, one on a unit diagonal.
template <class T> ld op_a(const mat<T> &a, const call_shape &c, int64_t i, int64_t j) {
  int64_t r = c.op == 'N' ? i : j, k = c.op == 'N' ? j : i;
  if (r == k && c.unit) return {1, 0};
  if (r != k && c.upper != (r < k)) return {0, 0};
  ld v = to_ld(a.get(r, k));
  return c.op == 'C' ? conj(v) : v;
}

inline long double eps_of(float) { return ldexpl(1, -24); }
inline long double eps_of(double) { return ldexpl(1, -53); }
inline long double eps_of(c8) { return ldexpl(1, -24); }
inline long double eps_of(c16) { return ldexpl(1, -53); }
inline long double mag(ld v) { return fabsl(v.re) + fabsl(v.im); }

// Checks the product X = alpha*op(A)*B0 (left) or alpha*B0*op(A) elementwise against the
// long-double value: |X - exact| <= c*(order + 2)*eps*|alpha|*(|op(A)|*|B0|). Only the rows
// (right) or columns (left) that `keep` selects are checked. Returns the first failure as text.
template <class T, class Keep>
std::string check_product(const call_shape &c, T alpha, const mat<T> &a, const mat<T> &b0, const mat<T> &x, int64_t m,
                          int64_t n, Keep keep, double factor = 4) {
  const int64_t order = c.left ? m : n;
  const long double tol = factor * (order + 2) * eps_of(T());
  const ld al = to_ld(alpha);
  for (int64_t j = 0; j < n; j++)
    for (int64_t i = 0; i < m; i++) {
      if (!keep(c.left ? j : i)) continue;
      ld sum = {0, 0};
      long double bound = 0;
      for (int64_t k = 0; k < order; k++) {
        ld f = c.left ? op_a(a, c, i, k) : to_ld(b0.get(i, k));
        ld g = c.left ? to_ld(b0.get(k, j)) : op_a(a, c, k, j);
        sum = sum + f * g;
        bound += mag(f) * mag(g);
      }
      ld want = al * sum;
      ld got = to_ld(x.get(i, j));
      long double err = mag(got - want);
      if (!(err <= tol * mag(al) * bound + 4 * ldexpl(1, -1000))) {
        char buf[200];
        snprintf(buf, sizeof buf, "element (%lld, %lld): got %s want %Lg err %Lg bound %Lg", (long long)i,
                 (long long)j, str(x.get(i, j)).c_str(), want.re, err, tol * mag(al) * bound);
        return buf;
      }
    }
  return "";
}
inline bool every(int64_t) { return true; }

}  // namespace tm_test
