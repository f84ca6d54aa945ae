// Helpers of the complex double TRSM tests: the set routines below the x-level entry for all
// eight sets, matrices in exact-size buffers at chosen offsets, model arithmetic (every product
// and sum rounded where it is written, extended-precision quotients), test matrices and the
// long-double residual check of a solve.
#pragma once
#include <gtest/gtest.h>
#include <math.h>

#include <string>
#include <vector>

#include "blas/kernels/kernel_set.h"
#include "common/blas_test.h"

typedef qor_complex16 c16;

using std_fn = void(const char *, const char *, const char *, const char *, const qor_int *, const qor_int *,
                    const c16 *, const c16 *, const qor_int *, c16 *, const qor_int *, int, int, int, int);
using scan_fn = int(const qor_int *, const c16 *, const qor_int *);

#define ZT_DECLARE(set)                                                                                     \
  extern "C" {                                                                                              \
  std_fn qor_blas_##set##_ztrsmrn, qor_blas_##set##_ztrsmrt, qor_blas_##set##_ztrsm_pst,                    \
      qor_blas_##set##_ztrsmlun, qor_blas_##set##_ztrsmlln, qor_blas_##set##_ztrsmlt;                       \
  scan_fn qor_blas_##set##_ztrsm_has_denormal;                                                              \
  }
ZT_DECLARE(def)
ZT_DECLARE(cnr_def)
ZT_DECLARE(vq)
ZT_DECLARE(vq3)
ZT_DECLARE(avx)
ZT_DECLARE(avx2)
ZT_DECLARE(avx512_dyr)
ZT_DECLARE(avx512)
#undef ZT_DECLARE

namespace zt {
using namespace qt;

// One routine of the eight sets, in set-table order: ZT_SETS(ztrsmrn)[set].
#define ZT_SETS(name)                                                                                   \
  std::vector<std_fn *> {                                                                                \
    qor_blas_def_##name, qor_blas_cnr_def_##name, qor_blas_vq_##name, qor_blas_vq3_##name,               \
        qor_blas_avx_##name, qor_blas_avx2_##name, qor_blas_avx512_dyr_##name, qor_blas_avx512_##name    \
  }

inline std_fn *xztrsm(int set) { return qor_blas_kernel_sets[set].xztrsm; }

// Model arithmetic: each real product rounded on its own (volatile keeps the compiler from
// fusing or regrouping), each part of a sum rounded once.
inline c16 add(c16 a, c16 b) { return c16{a.re + b.re, a.im + b.im}; }
inline c16 sub(c16 a, c16 b) { return c16{a.re - b.re, a.im - b.im}; }
inline c16 mul(c16 a, c16 b) {
  volatile double rr = a.re * b.re, ii = a.im * b.im, ri = a.re * b.im, ir = a.im * b.re;
  return c16{rr - ii, ri + ir};
}
inline c16 conjv(c16 a) { return c16{a.re, -a.im}; }
inline c16 cj(c16 a, bool c) { return c ? conjv(a) : a; }
inline bool is_zero(c16 a) { return a.re == 0 && a.im == 0; }
inline bool is_one(c16 a) { return a.re == 1 && a.im == 0; }
inline c16 nanv() { return c16{NAN, NAN}; }

// b / a in the 80-bit format, each part rounded once: d = ar^2 + ai^2, ((ar br + ai bi) / d,
// (ar bi - ai br) / d).
inline c16 ext_quotient(c16 b, c16 a) {
  volatile long double ar = a.re, ai = a.im, br = b.re, bi = b.im;
  volatile long double arar = ar * ar, aiai = ai * ai;
  volatile long double d = arar + aiai;
  volatile long double p1 = ar * br, p2 = ai * bi, p3 = ar * bi, p4 = ai * br;
  volatile long double nr = p1 + p2, ni = p3 - p4;
  return c16{(double)(nr / d), (double)(ni / d)};
}
inline c16 ext_reciprocal(c16 a) { return ext_quotient(c16{1, 0}, a); }

// Equal bits, or NaN on both sides (the payload a NaN carries is not part of any order).
inline bool same_part(double a, double b) { return same_bits(a, b) || (a != a && b != b); }
inline bool same_value(c16 a, c16 b) { return same_part(a.re, b.re) && same_part(a.im, b.im); }
inline std::string str(c16 v) {
  char buf[96];
  snprintf(buf, sizeof buf, "(%.17g, %.17g)", v.re, v.im);
  return buf;
}

// An m x n column-major matrix with leading dimension ld, in a buffer that ends exactly at
// element (m-1, n-1), `off` bytes past a 16-byte boundary.
struct mat {
  int64_t m, n, ld;
  buffer<c16> buf;
  mat(int64_t m_, int64_t n_, int64_t ld_, size_t off)
      : m(m_), n(n_), ld(ld_), buf(m_ > 0 && n_ > 0 ? (size_t)((n_ - 1) * ld_ + m_) : 0, off) {}
  c16 &at(int64_t i, int64_t j) { return buf[(size_t)(i + j * ld)]; }
  c16 get(int64_t i, int64_t j) const { return buf[(size_t)(i + j * ld)]; }
  c16 *p() { return buf.data; }
  std::vector<c16> copy() const { return std::vector<c16>(buf.data, buf.data + buf.count); }
  void load(const std::vector<c16> &v) {
    for (size_t k = 0; k < buf.count; k++) buf[k] = v[k];
  }
  void fill(uint64_t seed) {
    rng r(seed);
    for (size_t k = 0; k < buf.count; k++) buf[k] = random_elem<c16>(r);
  }
};

// A triangular A of order n: the stored triangle random with diagonal entries of magnitude 1 to
// 2 and off-diagonal ones scaled by 1/n (well conditioned); the other triangle, the rows past n
// and (for a unit diagonal) the diagonal hold NaN, which must never be read.
inline void fill_triangle(mat &a, bool upper, bool unit, uint64_t seed) {
  rng r(seed);
  for (size_t k = 0; k < a.buf.count; k++) a.buf[k] = nanv();
  const int64_t n = a.n;
  for (int64_t j = 0; j < n; j++)
    for (int64_t i = 0; i < n; i++) {
      if (i == j) {
        if (!unit) {
          double re = 1 + fabs(r.uniform()), im = r.uniform();
          a.at(i, j) = c16{r.uniform() < 0 ? -re : re, im};
        }
      } else if (upper == (i < j)) {
        a.at(i, j) = c16{r.uniform() / (double)n, r.uniform() / (double)n};
      }
    }
}

// op(A)(i, j) of the triangle: zero outside it, one on a unit diagonal.
inline c16 op_a(const mat &a, bool upper, int op, bool unit, int64_t i, int64_t j) {
  int64_t r = op == 'N' ? i : j, c = op == 'N' ? j : i;
  if (r == c) return unit ? c16{1, 0} : cj(a.get(r, c), op == 'C');
  if (upper != (r < c)) return c16{0, 0};
  return cj(a.get(r, c), op == 'C');
}

inline long double mag(ld v) { return fabsl(v.re) + fabsl(v.im); }

// The columns (left side) or rows (right side) whose residual is checked: all of a small matrix,
// of a large one the first and last few and every 7th.
inline bool sampled(int64_t k, int64_t count) { return count <= 40 || k < 3 || k >= count - 3 || k % 7 == 0; }

// Componentwise backward check of a solve: |op(A)*X - alpha*B0| <= tol * (|op(A)|*|X| + |alpha*B0|)
// (X*op(A) likewise), tol = 4 * (order + 2) * eps. Returns the first failing element as text.
inline std::string residual(bool left, bool upper, int op, bool unit, c16 alpha, const mat &a, const mat &b0,
                            const mat &x, int64_t m, int64_t n) {
  const int64_t order = left ? m : n;
  const long double tol = 4 * (order + 2) * ldexpl(1, -53);
  for (int64_t j = 0; j < n; j++) {
    if (left && !sampled(j, n)) continue;
    for (int64_t i = 0; i < m; i++) {
      if (!left && !sampled(i, m)) continue;
      ld sum = {0, 0};
      long double bound = 0;
      for (int64_t k = 0; k < order; k++) {
        ld f = left ? to_ld(op_a(a, upper, op, unit, i, k)) : to_ld(x.get(i, k));
        ld g = left ? to_ld(x.get(k, j)) : to_ld(op_a(a, upper, op, unit, k, j));
        sum = sum + f * g;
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
    return c == 'N' || c == 'n' ? 'N' : c == 'T' || c == 't' ? 'T' : 'C';
  }
};
inline std::string str(const letters &l) { return std::string(l.side) + l.uplo + l.transa + l.diag; }

// Every combination of the letters, upper-case; with `lower_too`, the lower-case spellings as
// well.
inline std::vector<letters> all_letters(bool lower_too = false) {
  std::vector<letters> out;
  for (const char *side : {"L", "R"})
    for (const char *uplo : {"U", "L"})
      for (const char *op : {"N", "T", "C"})
        for (const char *diag : {"N", "U"}) out.push_back({side, uplo, op, diag});
  if (lower_too)
    for (const char *side : {"l", "r"})
      for (const char *uplo : {"u", "l"})
        for (const char *op : {"n", "t", "c"})
          for (const char *diag : {"n", "u"}) out.push_back({side, uplo, op, diag});
  return out;
}

// The special alphas of every level-3 test, and two complex ones.
inline std::vector<c16> special_alphas() {
  return {{0, 0}, {-0.0, 0}, {1, 0}, {-1, 0}, {2.5, 0}, {NAN, 0}, {INFINITY, 0}, {0, 1}, {0.75, -1.25}};
}

}  // namespace zt
