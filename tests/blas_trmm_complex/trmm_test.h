// Helpers of the complex TRMM tests (levels and diagonal-block kernels below the x-level routine):
// the routines of all eight sets, matrices in exact-size buffers at chosen offsets, model
// arithmetic that rounds every product and every sum where it is written, test triangles and the
// long-double check of a product.
#pragma once
#include <gtest/gtest.h>
#include <math.h>

#include <string>
#include <vector>

#include "blas/kernels/kernel_set.h"
#include "common/blas_test.h"

typedef qor_complex8 c8;
typedef qor_complex16 c16;

template <class T>
using std_fn = void(const char *, const char *, const char *, const char *, const qor_int *, const qor_int *,
                    const T *, const T *, const qor_int *, T *, const qor_int *, int, int, int, int);
template <class T>
using kern_fn = void(const qor_int *, const qor_int *, const T *, const T *, const qor_int *, T *, const qor_int *,
                     const qor_int *, const qor_int *);

#define TM_DECLARE(set)                                                                                   \
  extern "C" {                                                                                            \
  std_fn<c8> qor_blas_##set##_ctrmm_l1, qor_blas_##set##_ctrmm_l2;                                         \
  std_fn<c16> qor_blas_##set##_ztrmm_l1;                                                                   \
  kern_fn<c16> qor_blas_##set##_ztrmln, qor_blas_##set##_ztrmlt, qor_blas_##set##_ztrmlc,                 \
      qor_blas_##set##_ztrmrn, qor_blas_##set##_ztrmrt, qor_blas_##set##_ztrmrc;                          \
  kern_fn<c8> qor_blas_##set##_ctrmln, qor_blas_##set##_ctrmlt, qor_blas_##set##_ctrmlc,                  \
      qor_blas_##set##_ctrmrn, qor_blas_##set##_ctrmrt, qor_blas_##set##_ctrmrc;                          \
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

namespace trt {
using namespace qt;

// One routine of the eight sets, in set-table order: TM_SETS(ztrmln)[set].
#define TM_SETS(name)                                                                             \
  {                                                                                               \
    qor_blas_def_##name, qor_blas_cnr_def_##name, qor_blas_vq_##name, qor_blas_vq3_##name,         \
        qor_blas_avx_##name, qor_blas_avx2_##name, qor_blas_avx512_dyr_##name, qor_blas_avx512_##name \
  }

template <class T> using real = typename elem<T>::real;

// Model arithmetic: each real product rounded on its own (volatile keeps the compiler from
// fusing or regrouping), each part of a sum rounded once.
template <class T> inline real<T> prod(real<T> x, real<T> y) {
  volatile real<T> p = x * y;
  return p;
}
template <class T> inline T add(T a, T b) { return T{a.re + b.re, a.im + b.im}; }
template <class T> inline T mul(T a, T b) {
  return T{prod<T>(a.re, b.re) - prod<T>(a.im, b.im), prod<T>(a.re, b.im) + prod<T>(a.im, b.re)};
}
template <class T> inline T conjv(T a) { return T{a.re, -a.im}; }
template <class T> inline T cj(T a, bool c) { return c ? conjv(a) : a; }
template <class T> inline T zero() { return T{0, 0}; }
template <class T> inline T nanv() { return T{NAN, NAN}; }

// Equal bits, or NaN on both sides (a NaN's payload is not part of any order).
template <class R> inline bool same_part(R a, R b) { return same_bits(a, b) || (a != a && b != b); }
template <class T> inline bool same_value(T a, T b) { return same_part(a.re, b.re) && same_part(a.im, b.im); }
template <class T> inline std::string str(T v) {
  char buf[96];
  snprintf(buf, sizeof buf, "(%.17g, %.17g)", (double)v.re, (double)v.im);
  return buf;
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
  // Random values; the rows between m and ld hold a sentinel that must survive.
  void fill(uint64_t seed) {
    rng r(seed);
    for (size_t k = 0; k < buf.count; k++)
      buf[k] = (int64_t)(k % ld) < m ? random_elem<T>(r) : T{(real<T>)1234.5, (real<T>)-6789.25};
  }
};

// A triangular A of order n: the stored triangle random, the other triangle, the rows past n
// and (for a unit diagonal) the diagonal NaN, which must never be read.
template <class T> inline void fill_triangle(mat<T> &a, bool upper, bool unit, uint64_t seed) {
  rng r(seed);
  for (size_t k = 0; k < a.buf.count; k++) a.buf[k] = nanv<T>();
  for (int64_t j = 0; j < a.n; j++)
    for (int64_t i = 0; i < a.n; i++)
      if ((i == j && !unit) || (i != j && upper == (i < j))) a.at(i, j) = random_elem<T>(r);
}

// op(A)(i, j) of a triangle: zero outside it, one on a unit diagonal; op is 'N', 'T' or 'C'.
template <class T> inline T op_a(const mat<T> &a, bool upper, int op, bool unit, int64_t i, int64_t j) {
  int64_t r = op == 'N' ? i : j, c = op == 'N' ? j : i;
  if (r == c) return unit ? T{1, 0} : cj(a.get(r, c), op == 'C');
  if (upper != (r < c)) return T{0, 0};
  return cj(a.get(r, c), op == 'C');
}

inline long double mag(ld v) { return fabsl(v.re) + fabsl(v.im); }
template <class T> inline long double eps() { return ldexpl(1, sizeof(real<T>) == 4 ? -24 : -53); }
template <class T> inline long double tiny() { return ldexpl(1, sizeof(real<T>) == 4 ? -149 + 24 : -1074 + 53); }

// Rows (right side) or columns (left side) whose product is checked: all of a small matrix, of
// a large one the first and last few and every 7th.
inline bool sampled(int64_t k, int64_t count) { return count <= 40 || k < 3 || k >= count - 3 || k % 7 == 0; }

// Componentwise check of B = alpha*op(A)*B0 (left) or alpha*B0*op(A) (right) in long double:
// |B - exact| <= tol * |alpha| * (|op(A)|*|B0|) + tol * tiny, tol = 4 * (order + 4) * eps and
// tiny the least positive subnormal over eps (results near underflow); a NaN expected
// where the exact value is not finite. The rows m..ld-1 must hold B0's values. Returns the first
// failing element as text.
template <class T>
std::string check_product(bool left, bool upper, int op, bool unit, T alpha, const mat<T> &a, const mat<T> &b0,
                          const mat<T> &b, int64_t m, int64_t n) {
  const int64_t order = left ? m : n;
  const long double tol = 4 * (order + 4) * eps<T>();
  char buf[200];
  for (int64_t j = 0; j < n; j++) {
    for (int64_t i = m; i < b.ld && j < n - 1; i++)
      if (!same_value(b.get(i, j), b0.get(i, j))) {
        snprintf(buf, sizeof buf, "row %lld past m of column %lld changed", (long long)i, (long long)j);
        return buf;
      }
    if (left && !sampled(j, n)) continue;
    for (int64_t i = 0; i < m; i++) {
      if (!left && !sampled(i, m)) continue;
      ld sum = {0, 0};
      long double bound = 0;
      for (int64_t k = 0; k < order; k++) {
        ld f = left ? to_ld(op_a(a, upper, op, unit, i, k)) : to_ld(b0.get(i, k));
        ld g = left ? to_ld(b0.get(k, j)) : to_ld(op_a(a, upper, op, unit, k, j));
        sum = sum + f * g;
        bound += mag(f) * mag(g);
      }
      const ld want = to_ld(alpha) * sum;
      bound *= mag(to_ld(alpha));
      const ld got = to_ld(b.get(i, j));
      bool ok;
      if (!isfinite(want.re) || !isfinite(want.im) || !isfinite(bound)) ok = true;  // checked bit for bit elsewhere
      else ok = mag(got - want) <= tol * (bound + tiny<T>());
      if (!ok) {
        snprintf(buf, sizeof buf, "element (%lld, %lld): got %s error %Lg bound %Lg", (long long)i, (long long)j,
                 str(b.get(i, j)).c_str(), mag(got - want), tol * (bound + tiny<T>()));
        return buf;
      }
    }
  }
  return "";
}

// A call's option letters.
struct letters {
  const char *side, *uplo, *transa, *diag;
  bool left() const { return side[0] == 'L' || side[0] == 'l'; }
  bool upper() const { return uplo[0] == 'U' || uplo[0] == 'u'; }
  bool unit() const { return !(diag[0] == 'N' || diag[0] == 'n'); }
  int op() const {
    char c = transa[0];
    return c == 'N' || c == 'n' ? 'N' : c == 'C' || c == 'c' ? 'C' : 'T';
  }
};
inline std::string str(const letters &l) { return std::string(l.side) + l.uplo + l.transa + l.diag; }

// Every combination of the letters, upper-case; with `others`, lower-case spellings and letters
// outside the lists as well (side 'R' and uplo 'L' being the defaults, transa 'T').
inline std::vector<letters> all_letters(bool others = false) {
  std::vector<letters> out;
  for (const char *side : {"L", "R"})
    for (const char *uplo : {"U", "L"})
      for (const char *op : {"N", "T", "C"})
        for (const char *diag : {"N", "U"}) out.push_back({side, uplo, op, diag});
  if (others)
    for (const char *side : {"l", "x"})
      for (const char *uplo : {"u", "q"})
        for (const char *op : {"n", "t", "c", "Z"})
          for (const char *diag : {"n", "?"}) out.push_back({side, uplo, op, diag});
  return out;
}

// The special alphas of every level-3 test, and complex ones.
template <class T> inline std::vector<T> special_alphas() {
  return {{0, 0}, {-0.0, 0}, {1, 0}, {-1, 0}, {2.5, 0}, {NAN, 0}, {INFINITY, 0}, {0, 1}, {0.75, -1.25}};
}

}  // namespace trt
