// Band triangular kernels of every kernel set: STBSV, DTBSV, the single-complex TBSV body, STBMV
// and DTBMV bit for bit against scalar models of their stated order of operations (paired
// columns, the clipped and full-band blocks, the three phases of the transposed solves, the
// register lanes of every dot and their dependence on the alignment of x or of a column of A),
// over a table of shapes crossing every block edge, every option letter in both cases, strides
// 1, 2, -1, -3, data at every offset from a 16-byte boundary the element allows and odd leading
// dimensions; against long-double references; and the special cases: empty calls, columns
// applied through zero elements, zero and extreme diagonals, the conjugate transpose.
//
// The band arrays end exactly after the last element the kernel may read, and every stored
// element it must not read (outside the matrix, padding rows, a unit diagonal) holds NaN.
#include <gtest/gtest.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "blas/kernels/kernel_set.h"
#include "common/blas_test.h"

typedef qor_complex8 c8;

#define TB_CBODY(set)                                                                                  \
  extern "C" void qor_blas_##set##_ctbsv_f(const char *, const char *, const char *, const qor_int *, \
                                           const qor_int *, const c8 *, const qor_int *, c8 *,        \
                                           const qor_int *, int, int, int);
TB_CBODY(def)
TB_CBODY(cnr_def)
TB_CBODY(vq)
TB_CBODY(vq3)
TB_CBODY(avx)
TB_CBODY(avx2)
TB_CBODY(avx512_dyr)
TB_CBODY(avx512)

namespace {

using qt::vidx;
using qt::vlen;

template <class T>
using tb_fn = void (*)(const char *, const char *, const char *, const qor_int *, const qor_int *, const T *,
                       const qor_int *, T *, const qor_int *, int, int, int);

// The single-complex solve bodies in set-table order.
const tb_fn<c8> ctbsv_body[8] = {qor_blas_def_ctbsv_f, qor_blas_cnr_def_ctbsv_f, qor_blas_vq_ctbsv_f,
                                 qor_blas_vq3_ctbsv_f, qor_blas_avx_ctbsv_f, qor_blas_avx2_ctbsv_f,
                                 qor_blas_avx512_dyr_ctbsv_f, qor_blas_avx512_ctbsv_f};

template <class T> tb_fn<T> solve_of(int s);
template <> tb_fn<float> solve_of<float>(int s) { return qor_blas_kernel_sets[s].stbsv; }
template <> tb_fn<double> solve_of<double>(int s) { return qor_blas_kernel_sets[s].dtbsv; }
template <> tb_fn<c8> solve_of<c8>(int s) { return ctbsv_body[s]; }
template <class T> tb_fn<T> mult_of(int s);
template <> tb_fn<float> mult_of<float>(int s) { return qor_blas_kernel_sets[s].stbmv; }
template <> tb_fn<double> mult_of<double>(int s) { return qor_blas_kernel_sets[s].dtbmv; }

template <class T> constexpr bool is_c = std::is_same<T, c8>::value;

// ---- Model arithmetic: one rounding per operation in the element's precision; the complex
// product as four rounded products and two rounded sums, the complex quotient in double.
inline float add(float a, float b) { return a + b; }
inline double add(double a, double b) { return a + b; }
inline c8 add(c8 a, c8 b) { return c8{a.re + b.re, a.im + b.im}; }
inline float sub(float a, float b) { return a - b; }
inline double sub(double a, double b) { return a - b; }
inline c8 sub(c8 a, c8 b) { return c8{a.re - b.re, a.im - b.im}; }
inline float mul(float a, float v, bool) { return a * v; }
inline double mul(double a, double v, bool) { return a * v; }
// conj(a)*v when cj.
inline c8 mul(c8 a, c8 v, bool cj) {
  if (cj) return c8{a.re * v.re + a.im * v.im, a.re * v.im - a.im * v.re};
  return c8{a.re * v.re - a.im * v.im, a.re * v.im + a.im * v.re};
}
inline float quo(float t, float d, bool) { return t / d; }
inline double quo(double t, double d, bool) { return t / d; }
// t / conj(d) when cj: widened to double, t*conj(D) / (Dr^2 + Di^2), each part rounded to single.
inline c8 quo(c8 t, c8 d, bool cj) {
  double dr = d.re, di = cj ? -(double)d.im : (double)d.im;
  double q = dr * dr + di * di;
  return c8{(float)(((double)t.re * dr + (double)t.im * di) / q), (float)(((double)t.im * dr - (double)t.re * di) / q)};
}
bool is2(char c, char up) { return c == up || c == up + 32; }
bool lsame(char c, char up) { return (c >= 'a' && c <= 'z' ? c - 32 : c) == up; }

template <class T> T nan_elem() {
  T v;
  memset((void *)&v, 0xff, sizeof v);
  return v;
}

// ---- A band triangle in storage that ends after the last element a kernel may read: the
// diagonal of column n (upper: band row k+1; lower: band row 1). Everything outside the band
// part of the matrix, and the diagonal when it is unit, holds NaN.
template <class T> struct bandm {
  qor_int n, k, lda;
  bool upper;
  qt::buffer<T> buf;
  bandm(qor_int n_, qor_int k_, qor_int lda_, bool upper_, bool unit, size_t off, uint64_t seed, double dbase)
      : n(n_), k(k_), lda(lda_), upper(upper_) {
    buf.reset(n > 0 ? (size_t)(lda * (n - 1) + (upper ? k + 1 : 1)) : 0, off);
    for (size_t t = 0; t < buf.count; t++) buf[t] = nan_elem<T>();
    qt::rng r(seed);
    for (qor_int j = 1; j <= n; j++)
      for (qor_int i = upper ? (j - k > 1 ? j - k : 1) : j; i <= (upper ? j : (j + k < n ? j + k : n)); i++) {
        if (i != j) {
          at(i, j) = qt::random_elem<T>(r);
        } else if (!unit) {
          double re = dbase + 0.5 * r.uniform(), im = 0.5 * r.uniform();
          if constexpr (is_c<T>)
            at(i, j) = c8{(float)re, (float)im};
          else
            at(i, j) = (T)re;
        }
      }
  }
  T &at(qor_int i, qor_int j) { return buf[(size_t)((upper ? k + i - j : i - j) + (j - 1) * lda)]; }
  const T *ptr(qor_int i, qor_int j) { return &at(i, j); }
};

// ---- Lanes as the register descriptions state them. The running value starts register 0,
// lane 0; the other lanes start at zero.
enum layout { DOT, FIRST, SECOND };
template <class T> T real_lanes(T start, const T *p, size_t cnt, layout L, bool subtract) {
  const int W = 16 / (int)sizeof(T);
  T r[4][4] = {};
  r[0][0] = start;
  for (size_t q = 0; q < cnt; q++) {
    int lane = (int)(q % W), reg;
    if (L == DOT)
      reg = (int)(q % 8) / W;  // single: (q mod 8)/4; double: (q mod 8)/2
    else if (L == FIRST)
      reg = W == 4 ? (int)(q % 8) / 4 : (int)(q / 2) % 2;
    else
      reg = 0;
    r[reg][lane] = subtract ? r[reg][lane] - p[q] : r[reg][lane] + p[q];
  }
  if (W == 4) {
    if (L == SECOND) return (r[0][0] + r[0][2]) + (r[0][1] + r[0][3]);
    T v[4];
    for (int l = 0; l < 4; l++) v[l] = r[0][l] + r[1][l];
    return (v[0] + v[2]) + (v[1] + v[3]);
  }
  if (L == SECOND) return r[0][0] + r[0][1];
  if (L == FIRST) return (r[0][0] + r[1][0]) + (r[0][1] + r[1][1]);
  T v0 = (r[0][0] + r[1][0]) + (r[2][0] + r[3][0]);
  T v1 = (r[0][1] + r[1][1]) + (r[2][1] + r[3][1]);
  return v0 + v1;
}
// One register of two complex lanes, rows alternating, then the lanes added.
c8 cplx_lanes(c8 start, const c8 *p, size_t cnt) {
  c8 l[2] = {start, c8{0, 0}};
  for (size_t q = 0; q < cnt; q++) l[q % 2] = sub(l[q % 2], p[q]);
  return add(l[0], l[1]);
}
template <class T> T seq(T s, const T *p, size_t cnt, bool subtract) {
  for (size_t q = 0; q < cnt; q++) s = subtract ? sub(s, p[q]) : add(s, p[q]);
  return s;
}
// Elements from e to the next 16-byte boundary, and whether e is aligned to `unit` bytes.
size_t head_of(const void *e, size_t es) { return ((16 - (uintptr_t)e % 16) % 16) / es; }
bool aligned_to(const void *e, size_t unit) { return (uintptr_t)e % unit == 0; }

// A real dot with a head aligning element e: the head one at a time, eight-row blocks in the
// DOT lanes, the rest one at a time; all one at a time when e is not aligned to the element or
// fewer than head + 8 rows remain. e = null: no head.
template <class T> T real_dot(T s, const std::vector<T> &p, const T *e, bool subtract) {
  size_t cnt = p.size(), h = e ? head_of(e, sizeof(T)) : 0;
  if ((e && !aligned_to(e, sizeof(T))) || cnt < h + 8) return seq(s, p.data(), cnt, subtract);
  s = seq(s, p.data(), h, subtract);
  size_t m = (cnt - h) / 8 * 8;
  s = real_lanes(s, p.data() + h, m, DOT, subtract);
  return seq(s, p.data() + h + m, cnt - h - m, subtract);
}
// Eight scalar sums (row t of every group of eight into sum t, sum 0 from s), added in order,
// then the rows left over one at a time from the last to the first.
template <class T> T eight_sums(T s, const std::vector<T> &p, bool subtract) {
  size_t cnt = p.size(), g = cnt / 8 * 8;
  if (g) {
    T sums[8] = {};
    sums[0] = s;
    for (size_t q = 0; q < g; q++) sums[q % 8] = subtract ? sums[q % 8] - p[q] : sums[q % 8] + p[q];
    s = sums[0];
    for (int t = 1; t < 8; t++) s = s + sums[t];
  }
  for (size_t q = cnt; q > g; q--) s = subtract ? s - p[q - 1] : s + p[q - 1];
  return s;
}
// The single-complex dot: with a head (e given), all one at a time when e is not 8-byte aligned
// or fewer than head + 8 rows remain; else the head, eight-row blocks in two lanes, the lanes
// added, the remaining pairs in two lanes again, the lanes added, a last odd row alone.
// Without a head the eight-row blocks (if any) and then the pairs directly.
c8 cplx_dot(c8 s, const std::vector<c8> &p, const c8 *e) {
  size_t cnt = p.size(), h = e ? head_of(e, 8) : 0;
  if (e && (!aligned_to(e, 8) || cnt < h + 8)) return seq(s, p.data(), cnt, true);
  s = seq(s, p.data(), h, true);
  size_t q = h, m = (cnt - h) / 8 * 8;
  if (m) s = cplx_lanes(s, p.data() + q, m);
  q += m;
  size_t pr = (cnt - q) / 2 * 2;
  if (pr) s = cplx_lanes(s, p.data() + q, pr);
  q += pr;
  if (q < cnt) s = sub(s, p[q]);
  return s;
}
// Two dots over the same rows, the head aligning element e of the second column: real, blocks
// of eight in the FIRST and SECOND lanes; single complex, blocks of four in two lanes each.
template <class T> void pair_dot(T &s0, T &s1, const std::vector<T> &p0, const std::vector<T> &p1, const T *e,
                                 bool subtract) {
  size_t cnt = p0.size(), h = head_of(e, sizeof(T)), blk = is_c<T> ? 4 : 8;
  if (!aligned_to(e, sizeof(T)) || cnt < h + blk) {
    s0 = seq(s0, p0.data(), cnt, subtract);
    s1 = seq(s1, p1.data(), cnt, subtract);
    return;
  }
  s0 = seq(s0, p0.data(), h, subtract);
  s1 = seq(s1, p1.data(), h, subtract);
  size_t m = (cnt - h) / blk * blk;
  if constexpr (is_c<T>) {
    s0 = cplx_lanes(s0, p0.data() + h, m);
    s1 = cplx_lanes(s1, p1.data() + h, m);
  } else {
    s0 = real_lanes(s0, p0.data() + h, m, FIRST, subtract);
    s1 = real_lanes(s1, p1.data() + h, m, SECOND, subtract);
  }
  s0 = seq(s0, p0.data() + h + m, cnt - h - m, subtract);
  s1 = seq(s1, p1.data() + h + m, cnt - h - m, subtract);
}

// ---- The model of the solve. xs is the storage of x (lowest address first).
template <class T>
void model_tbsv(char uplo, char trans, char diag, qor_int n, qor_int k, const T *a, qor_int lda, T *xs, qor_int inc) {
  if (n == 0) return;
  bool up, tr, cj = false, nonunit;
  tr = !is2(trans, 'N');
  if constexpr (is_c<T>) {
    nonunit = lsame(diag, 'N');
    if (k == 0) {
      if (!nonunit) return;
      for (qor_int i = 1; i <= n; i++) {
        T &xi = xs[vidx(i - 1, n, inc)];
        xi = quo(xi, a[(i - 1) * lda], is2(trans, 'C'));
      }
      return;
    }
    up = tr ? lsame(uplo, 'U') : is2(uplo, 'U');
    cj = tr && !lsame(trans, 'T');
  } else {
    nonunit = is2(diag, 'N');
    up = is2(uplo, 'U');
  }
  auto ap = [&](qor_int i, qor_int j) { return a + ((up ? k + i - j : i - j) + (j - 1) * lda); };
  auto X = [&](qor_int i) -> T & { return xs[vidx(i - 1, n, inc)]; };
  auto fin = [&](T t, qor_int j) { return nonunit ? quo(t, *ap(j, j), cj) : t; };
  auto P = [&](qor_int i, qor_int j, T v) { return mul(*ap(i, j), v, cj); };
  auto lo_of = [&](qor_int j) { return j - k > 1 ? j - k : 1; };
  auto hi_of = [&](qor_int j) { return j + k < n ? j + k : n; };
  if (!tr) {
    // Column by column; the paired unit-stride form gives every element the same operations.
    for (qor_int s = 0; s < n; s++) {
      qor_int j = up ? n - s : s + 1;
      T t = fin(X(j), j);
      X(j) = t;
      if (up)
        for (qor_int i = j - 1; i >= lo_of(j); i--) X(i) = sub(X(i), P(i, j, t));
      else
        for (qor_int i = j + 1; i <= hi_of(j); i++) X(i) = sub(X(i), P(i, j, t));
    }
    return;
  }
  auto prods = [&](qor_int j, qor_int from, qor_int to, int dir) {
    std::vector<T> p;
    for (qor_int i = from; dir > 0 ? i <= to : i >= to; i += dir) p.push_back(P(i, j, X(i)));
    return p;
  };
  if (inc != 1) {
    for (qor_int s = 0; s < n; s++) {
      qor_int j = up ? s + 1 : n - s;
      T t = X(j);
      if (up) {
        std::vector<T> p = prods(j, lo_of(j), j - 1, 1);
        if (!p.empty()) {
          if constexpr (is_c<T>)
            t = cplx_dot(t, p, ap(lo_of(j), j));
          else if constexpr (std::is_same<T, float>::value)
            t = eight_sums(t, p, true);
          else
            t = real_dot(t, p, ap(lo_of(j), j), true);
        }
      } else {
        std::vector<T> p = prods(j, hi_of(j), j + 1, -1);
        if constexpr (is_c<T>)
          t = cplx_dot(t, p, nullptr);
        else if constexpr (std::is_same<T, float>::value)
          t = eight_sums(t, p, true);
        else
          t = real_dot(t, p, (const T *)nullptr, true);
      }
      X(j) = fin(t, j);
    }
    return;
  }
  // Unit stride, three phases.
  auto single = [&](qor_int j, qor_int from, qor_int to) {
    T t = X(j);
    std::vector<T> p = prods(j, from, to, 1);
    if (!p.empty()) {
      if constexpr (is_c<T>)
        t = cplx_dot(t, p, &X(from));
      else
        t = real_dot(t, p, &X(from), true);
    }
    X(j) = fin(t, j);
  };
  qor_int m = k < n ? k : n;
  if (up) {
    for (qor_int j = 1; j <= m; j++) single(j, 1, j - 1);
    if (n >= k + 2)
      for (qor_int p = 0; p < (n - k) / 2; p++) {
        qor_int j = k + 1 + 2 * p;
        T t1 = X(j), t2 = X(j + 1);
        if (k >= 2) pair_dot(t1, t2, prods(j, j - k + 1, j - 1, 1), prods(j + 1, j - k + 1, j - 1, 1), ap(j - k + 1, j + 1), true);
        if (k >= 1) t1 = sub(t1, P(j - k, j, X(j - k)));
        t1 = fin(t1, j);
        X(j) = t1;
        if (k >= 1) t2 = sub(t2, P(j, j + 1, t1));
        X(j + 1) = fin(t2, j + 1);
      }
    if ((n - m) % 2) single(n, lo_of(n), n - 1);
  } else {
    for (qor_int j = n; j >= (n - k + 1 > 1 ? n - k + 1 : 1); j--) single(j, j + 1, n);
    if (n - k >= 2)
      for (qor_int p = 0; p < (n - k) / 2; p++) {
        qor_int j = n - k - 2 * p;
        T t2 = X(j), t1 = X(j - 1);
        if (k >= 1) t2 = sub(t2, P(j + k, j, X(j + k)));
        if (k >= 2) pair_dot(t2, t1, prods(j, j + 1, j + k - 1, 1), prods(j - 1, j + 1, j + k - 1, 1), ap(j + 1, j - 1), true);
        t2 = fin(t2, j);
        X(j) = t2;
        if (k >= 1) t1 = sub(t1, P(j, j - 1, t2));
        X(j - 1) = fin(t1, j - 1);
      }
    if ((n - m) % 2) single(1, 2, k + 1 < n ? k + 1 : n);
  }
}

// ---- The model of the multiply (real).
template <class T>
void model_tbmv(char uplo, char trans, char diag, qor_int n, qor_int k, const T *a, qor_int lda, T *xs, qor_int inc) {
  if (n == 0) return;
  bool up = is2(uplo, 'U'), tr = !is2(trans, 'N'), nonunit = is2(diag, 'N');
  auto A = [&](qor_int i, qor_int j) { return a[(up ? k + i - j : i - j) + (j - 1) * lda]; };
  auto ap = [&](qor_int i, qor_int j) { return a + ((up ? k + i - j : i - j) + (j - 1) * lda); };
  auto X = [&](qor_int i) -> T & { return xs[vidx(i - 1, n, inc)]; };
  auto lo_of = [&](qor_int j) { return up ? (j - k > 1 ? j - k : 1) : j + 1; };
  auto hi_of = [&](qor_int j) { return up ? j - 1 : (j + k < n ? j + k : n); };
  auto column = [&](qor_int j) {
    T t = X(j);
    for (qor_int i = lo_of(j); i <= hi_of(j); i++) X(i) = X(i) + A(i, j) * t;
    if (nonunit) X(j) = X(j) * A(j, j);
  };
  auto d = [&](qor_int j) { return nonunit ? X(j) * A(j, j) : X(j); };
  if (!tr) {
    if (up || inc != 1) {
      // Every element receives its terms in column order (upper 1..n, lower n..1).
      for (qor_int s = 0; s < n; s++) column(up ? s + 1 : n - s);
      return;
    }
    for (qor_int j = n; j >= (n - k + 1 > 1 ? n - k + 1 : 1); j--) column(j);
    for (qor_int p = 0; n - k >= 2 && p < (n - k) / 2; p++) {
      qor_int j = n - k - 2 * p;
      T thi = X(j), tlo = X(j - 1);
      if (nonunit) {
        X(j - 1) = tlo * A(j - 1, j - 1);
        X(j) = thi * A(j, j);
      }
      for (qor_int i = j + 1; i <= j + k - 1; i++) X(i) = (X(i) + A(i, j - 1) * tlo) + A(i, j) * thi;
      if (k > 0) {
        X(j + k) = X(j + k) + A(j + k, j) * thi;
        X(j) = X(j) + A(j, j - 1) * tlo;
      }
    }
    if (n - k > 0 && (n - k) % 2) column(1);
    return;
  }
  auto prods = [&](qor_int j, qor_int from, qor_int to, int dir) {
    std::vector<T> p;
    for (qor_int i = from; dir > 0 ? i <= to : i >= to; i += dir) p.push_back(A(i, j) * X(i));
    return p;
  };
  if (inc != 1) {
    std::vector<T> res(n + 1);
    for (qor_int j = 1; j <= n; j++) {
      std::vector<T> p = up ? prods(j, j - 1, lo_of(j), -1) : prods(j, j + 1, hi_of(j), 1);
      T s = d(j);
      if (p.empty())
        res[j] = s;
      else if (std::is_same<T, float>::value)
        res[j] = eight_sums(s, p, false);
      else
        res[j] = real_dot(s, p, up ? nullptr : ap(j + 1, j), false);
    }
    for (qor_int j = 1; j <= n; j++) X(j) = res[j];
    return;
  }
  auto single = [&](qor_int j) {
    std::vector<T> p = prods(j, up ? lo_of(j) : j + 1, hi_of(j), 1);
    return p.empty() ? d(j) : real_dot(d(j), p, ap(up ? lo_of(j) : j + 1, j), false);
  };
  std::vector<T> res(n + 1);
  std::vector<bool> done(n + 1, false);
  qor_int P = n - k >= 2 ? (n - k) / 2 : 0;
  for (qor_int p = 0; p < P; p++) {
    qor_int j = up ? n - 2 * p : 1 + 2 * p;
    qor_int o = up ? j - 1 : j + 1;  // the other column of the pass
    T s0 = d(j), s1 = d(o);
    if (k > 0)
      pair_dot(s0, s1, prods(j, up ? j - k : j + 1, up ? j - 1 : j + k, 1), prods(o, up ? o - k : o + 1, up ? o - 1 : o + k, 1),
               ap(up ? j - k - 1 : j + 2, o), false);
    res[j] = s0;
    res[o] = s1;
    done[j] = done[o] = true;
  }
  for (qor_int j = 1; j <= n; j++)
    if (!done[j]) res[j] = single(j);
  for (qor_int j = 1; j <= n; j++) X(j) = res[j];
}

// ---- The table.
struct letters {
  char uplo, trans, diag;
};
// The twelve canonical cases; `lower` gives the same letters in lower case.
std::vector<letters> cases(bool lower) {
  std::vector<letters> v;
  for (char u : {'U', 'L'})
    for (char t : {'N', 'T', 'C'})
      for (char d : {'N', 'U'}) v.push_back(lower ? letters{(char)(u + 32), (char)(t + 32), (char)(d + 32)} : letters{u, t, d});
  return v;
}
// Orders and band widths: 0, 1, small, around the eight-row blocks plus every head, k = n-1, n,
// n+2 (the band holds the whole triangle), n-k odd and even.
std::vector<std::pair<int, int>> shapes() {
  std::vector<std::pair<int, int>> v;
  for (int n : {1, 2, 3, 4, 5, 7, 9, 10, 16, 19, 28, 35}) {
    std::vector<int> ks;
    for (int k : {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 17, 20, 26, n - 1, n, n + 2})
      if (k >= 0 && k <= n + 2) {
        bool seen = false;
        for (int e : ks) seen = seen || e == k;
        if (!seen) ks.push_back(k);
      }
    for (int k : ks) v.push_back({n, k});
  }
  return v;
}
const qor_int incs[] = {1, 2, -1, -3};
// (offset of A, offset of x) in bytes past a 16-byte boundary: every offset the element allows.
template <class T> std::vector<std::pair<size_t, size_t>> offsets() {
  if (std::is_same<T, double>::value) return {{0, 0}, {8, 8}, {0, 8}, {8, 0}};
  return {{0, 0}, {4, 12}, {8, 4}, {12, 8}};
}

std::string describe(const char *what, letters L, qor_int n, qor_int k, qor_int lda, qor_int inc, size_t ao, size_t xo) {
  char b[200];
  snprintf(b, sizeof b, "%s uplo=%c trans=%c diag=%c n=%ld k=%ld lda=%ld inc=%ld a_off=%zu x_off=%zu", what, L.uplo,
           L.trans, L.diag, (long)n, (long)k, (long)lda, (long)inc, ao, xo);
  return b;
}

// Runs the kernel of set s and the model over the whole table and compares the storage of x
// bit for bit (gaps of a strided x included).
template <class T, bool Solve> void model_table(int s) {
  tb_fn<T> fn = Solve ? solve_of<T>(s) : mult_of<T>(s);
  int fails = 0, si = 0;
  uint64_t seed = 1;
  for (auto nk : shapes()) {
    si++;
    for (int li = 0; li < 2; li++) {
      qor_int n = nk.first, k = nk.second, lda = li ? (k + 2) | 1 : k + 1;
      // Upper- and lower-case letters alternate between the leading dimensions shape by shape.
      for (letters L : cases((si + li) % 2 == 1))
        for (qor_int inc : incs)
          for (auto off : offsets<T>()) {
            bandm<T> A(n, k, lda, lsame(L.uplo, 'U'), !is2(L.diag, 'N'), off.first, seed++, 2.0);
            qt::buffer<T> x1(vlen(n, inc), off.second), x2(vlen(n, inc), off.second);
            x1.fill_random(seed++);
            memcpy((void *)x2.data, x1.data, x1.count * sizeof(T));
            fn(&L.uplo, &L.trans, &L.diag, &n, &k, A.buf.data, &lda, x1.data, &inc, 1, 1, 1);
            if constexpr (Solve)
              model_tbsv(L.uplo, L.trans, L.diag, n, k, A.buf.data, lda, x2.data, inc);
            else
              model_tbmv(L.uplo, L.trans, L.diag, n, k, A.buf.data, lda, x2.data, inc);
            if (memcmp(x1.data, x2.data, x1.count * sizeof(T)) != 0) {
              ADD_FAILURE() << describe(Solve ? "solve" : "multiply", L, n, k, lda, inc, off.first, off.second);
              if (++fails >= 5) return;
            }
          }
    }
  }
}

class Tb : public ::testing::TestWithParam<int> {};

TEST_P(Tb, StbsvMatchesModel) { model_table<float, true>(GetParam()); }
TEST_P(Tb, DtbsvMatchesModel) { model_table<double, true>(GetParam()); }
TEST_P(Tb, CtbsvMatchesModel) { model_table<c8, true>(GetParam()); }
TEST_P(Tb, StbmvMatchesModel) { model_table<float, false>(GetParam()); }
TEST_P(Tb, DtbmvMatchesModel) { model_table<double, false>(GetParam()); }

// n = 0 returns before anything is read: every pointer may be null.
TEST_P(Tb, EmptyOrderReadsNothing) {
  int s = GetParam();
  qor_int zero = 0;
  solve_of<float>(s)(nullptr, nullptr, nullptr, &zero, nullptr, nullptr, nullptr, nullptr, nullptr, 1, 1, 1);
  solve_of<double>(s)(nullptr, nullptr, nullptr, &zero, nullptr, nullptr, nullptr, nullptr, nullptr, 1, 1, 1);
  solve_of<c8>(s)(nullptr, nullptr, nullptr, &zero, nullptr, nullptr, nullptr, nullptr, nullptr, 1, 1, 1);
  mult_of<float>(s)(nullptr, nullptr, nullptr, &zero, nullptr, nullptr, nullptr, nullptr, nullptr, 1, 1, 1);
  mult_of<double>(s)(nullptr, nullptr, nullptr, &zero, nullptr, nullptr, nullptr, nullptr, nullptr, 1, 1, 1);
  qor_blas_kernel_sets[s].ctbsv(nullptr, nullptr, nullptr, &zero, nullptr, nullptr, nullptr, nullptr, nullptr, 1, 1, 1);
}

// The set's complex entry passes every argument to the body unchanged.
TEST_P(Tb, ComplexEntryIsTheBody) {
  int s = GetParam();
  for (letters L : cases(false))
    for (qor_int inc : {1, -3}) {
      qor_int n = 13, k = 9, lda = 11;
      bandm<c8> A(n, k, lda, L.uplo == 'U', L.diag == 'U', 4, 7, 2.0);
      qt::buffer<c8> x1(vlen(n, inc), 8), x2(vlen(n, inc), 8);
      x1.fill_random(3);
      memcpy((void *)x2.data, x1.data, x1.count * sizeof(c8));
      qor_blas_kernel_sets[s].ctbsv(&L.uplo, &L.trans, &L.diag, &n, &k, A.buf.data, &lda, x1.data, &inc, 1, 1, 1);
      ctbsv_body[s](&L.uplo, &L.trans, &L.diag, &n, &k, A.buf.data, &lda, x2.data, &inc, 1, 1, 1);
      EXPECT_EQ(0, memcmp(x1.data, x2.data, x1.count * sizeof(c8))) << L.uplo << L.trans << L.diag << inc;
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, Tb, ::testing::Range(0, 8),
                         [](const ::testing::TestParamInfo<int> &i) { return std::string(qt::set_names()[i.param]); });

// ---- Long-double references on the generic set.
template <class T> long double eps_of() { return std::is_same<typename qt::elem<T>::real, float>::value ? 0x1p-24L : 0x1p-53L; }
inline long double mag(qt::ld a) { return fabsl(a.re) + fabsl(a.im); }

// Element (i, j) of op(A) in long double: zero outside the band triangle, 1 on a unit diagonal.
template <class T> qt::ld op_elem(bandm<T> &A, letters L, qor_int i, qor_int j) {
  bool tr = !is2(L.trans, 'N');
  qor_int r = tr ? j : i, c = tr ? i : j;
  if (r == c && !is2(L.diag, 'N')) return qt::ld{1, 0};
  if (A.upper ? (r > c || c - r > A.k) : (r < c || r - c > A.k)) return qt::ld{0, 0};
  qt::ld v = qt::to_ld(A.at(r, c));
  return is_c<T> && tr && !lsame(L.trans, 'T') ? qt::conj(v) : v;
}

// Componentwise bounds: multiply, |x - op(A)x0| <= c (k+2) eps (|op(A)||x0|); solve,
// |x - inv(op(A))b| <= c (k+2) eps M^-1 (|op(A)||x|), M the comparison matrix of op(A) (which
// bounds |inv(op(A))| from above).
template <class T, bool Solve> void reference_table() {
  tb_fn<T> fn = Solve ? solve_of<T>(0) : mult_of<T>(0);
  long double c = is_c<T> ? 8 : 4;
  int fails = 0;
  uint64_t seed = 77;
  for (auto nk : shapes())
    for (letters L : cases(false))
      for (qor_int inc : incs)
        for (auto off : offsets<T>()) {
          qor_int n = nk.first, k = nk.second, lda = (k + 2) | 1;
          bandm<T> A(n, k, lda, L.uplo == 'U', L.diag == 'U', off.first, seed++, Solve ? 2.0 : 0.0);
          qt::buffer<T> x(vlen(n, inc), off.second);
          x.fill_random(seed++);
          std::vector<qt::ld> x0(n + 1), want(n + 1);
          std::vector<long double> bound(n + 1);
          for (qor_int i = 1; i <= n; i++) x0[i] = qt::to_ld(x[vidx(i - 1, n, inc)]);
          fn(&L.uplo, &L.trans, &L.diag, &n, &k, A.buf.data, &lda, x.data, &inc, 1, 1, 1);
          bool upper_op = (L.uplo == 'U') == (L.trans == 'N');
          if (!Solve) {
            for (qor_int i = 1; i <= n; i++) {
              qt::ld s{0, 0};
              long double b = 0;
              for (qor_int j = 1; j <= n; j++) {
                qt::ld e = op_elem(A, L, i, j);
                s = s + e * x0[j];
                b += mag(e) * mag(x0[j]);
              }
              want[i] = s;
              bound[i] = c * (k + 2) * eps_of<T>() * b;
            }
          } else {
            // Forward or back substitution in long double, and M^-1 (|op(A)||x|).
            std::vector<long double> v(n + 1), w(n + 1);
            for (qor_int t = 0; t < n; t++) {
              qor_int i = upper_op ? n - t : t + 1;
              qt::ld s = x0[i];
              for (qor_int j = 1; j <= n; j++)
                if (j != i && (upper_op ? j > i : j < i)) s = s - op_elem(A, L, i, j) * want[j];
              qt::ld d = op_elem(A, L, i, i);
              long double q = d.re * d.re + d.im * d.im;
              want[i] = qt::ld{(s.re * d.re + s.im * d.im) / q, (s.im * d.re - s.re * d.im) / q};
            }
            for (qor_int i = 1; i <= n; i++) {
              v[i] = 0;
              for (qor_int j = 1; j <= n; j++) v[i] += mag(op_elem(A, L, i, j)) * mag(want[j]);
            }
            for (qor_int t = 0; t < n; t++) {
              qor_int i = upper_op ? n - t : t + 1;
              long double s = v[i];
              for (qor_int j = 1; j <= n; j++)
                if (j != i && (upper_op ? j > i : j < i)) s += mag(op_elem(A, L, i, j)) * w[j];
              qt::ld d = op_elem(A, L, i, i);
              w[i] = s / sqrtl(d.re * d.re + d.im * d.im);
              bound[i] = c * (k + 2) * eps_of<T>() * w[i];
            }
          }
          for (qor_int i = 1; i <= n; i++) {
            qt::ld got = qt::to_ld(x[vidx(i - 1, n, inc)]);
            long double err = mag(got - want[i]);
            if (!(err <= bound[i] + 1e-300L)) {
              ADD_FAILURE() << describe(Solve ? "solve" : "multiply", L, n, k, lda, inc, off.first, off.second) << " i=" << i
                            << " err=" << (double)err << " bound=" << (double)bound[i];
              if (++fails >= 5) return;
              break;
            }
          }
        }
}

TEST(TbReference, Stbsv) { reference_table<float, true>(); }
TEST(TbReference, Dtbsv) { reference_table<double, true>(); }
TEST(TbReference, Ctbsv) { reference_table<c8, true>(); }
TEST(TbReference, Stbmv) { reference_table<float, false>(); }
TEST(TbReference, Dtbmv) { reference_table<double, false>(); }

// ---- Special cases.

// A column is applied even when its element of x is zero: an infinity in it makes NaN.
TEST(TbSpecial, ZeroElementStillAppliesItsColumn) {
  const float inf = __builtin_inff();
  qor_int n = 2, k = 1, lda = 2, one = 1;
  char t = 'N', d = 'N';
  for (char u : {'U', 'L'}) {
    // x(z) is zero (also after its division in the solve); column z holds an infinity in row r.
    qor_int z = u == 'U' ? 2 : 1, r = 3 - z;
    bandm<float> A(n, k, lda, u == 'U', false, 0, 5, 2.0);
    A.at(r, z) = inf;
    float xs[2], xm[2];
    xs[z - 1] = xm[z - 1] = 0;
    xs[r - 1] = xm[r - 1] = 1;
    solve_of<float>(0)(&u, &t, &d, &n, &k, A.buf.data, &lda, xs, &one, 1, 1, 1);
    EXPECT_TRUE(isnan(xs[r - 1])) << u;
    mult_of<float>(0)(&u, &t, &d, &n, &k, A.buf.data, &lda, xm, &one, 1, 1, 1);
    EXPECT_TRUE(isnan(xm[r - 1])) << u;
    bandm<c8> C(n, k, lda, u == 'U', false, 0, 5, 2.0);
    C.at(r, z) = c8{inf, 0};
    c8 xc[2];
    xc[z - 1] = c8{0, 0};
    xc[r - 1] = c8{1, 1};
    solve_of<c8>(0)(&u, &t, &d, &n, &k, C.buf.data, &lda, xc, &one, 1, 1, 1);
    EXPECT_TRUE(isnan(xc[r - 1].re)) << u;
  }
}

// A zero diagonal element: the real solve divides by it (an infinity, later elements still
// computed); the complex solve gives NaN in both parts, never an infinity.
TEST(TbSpecial, ZeroDiagonal) {
  qor_int n = 4, k = 1, lda = 2, one = 1;
  char u = 'L', t = 'N', d = 'N';
  bandm<double> A(n, k, lda, false, false, 0, 9, 2.0);
  A.at(1, 1) = 0;
  double x[4] = {1, 1, 1, 1};
  solve_of<double>(0)(&u, &t, &d, &n, &k, A.buf.data, &lda, x, &one, 1, 1, 1);
  EXPECT_TRUE(isinf(x[0]));
  for (int i = 1; i < 4; i++) EXPECT_FALSE(isfinite(x[i])) << i;
  for (char tc : {'N', 'T', 'C'})
    for (qor_int kk : {0, 1}) {
      bandm<c8> C(n, kk, lda, false, false, 0, 9, 2.0);
      C.at(1, 1) = c8{0, 0};
      c8 xc[4] = {{1, 2}, {1, 0}, {0, 1}, {1, 1}};
      solve_of<c8>(0)(&u, &tc, &d, &n, &kk, C.buf.data, &lda, xc, &one, 1, 1, 1);
      EXPECT_TRUE(isnan(xc[0].re) && isnan(xc[0].im)) << tc << kk;
    }
}

// Complex diagonals near the single-precision limits divide without intermediate overflow or
// underflow (the squares are formed in double).
TEST(TbSpecial, ComplexExtremeDiagonals) {
  struct row {
    c8 d, x;
  } rows[] = {{{1e38f, 1e38f}, {1e38f, 0}},
              {{3e38f, -2e38f}, {1e30f, 3e37f}},
              {{1e-38f, 0}, {5e-39f, 0}},
              {{2e-38f, -1e-38f}, {1e-38f, 1e-38f}},
              {{1e-30f, 1e-30f}, {1e-5f, 0}}};
  for (const row &r : rows)
    for (char tc : {'N', 'T', 'C'})
      for (qor_int kk : {0, 2}) {
        qor_int n = 1, lda = kk + 1, one = 1;
        char u = 'U', d = 'N';
        std::vector<c8> a(kk + 1, c8{0, 0});
        a[kk] = r.d;
        c8 x = r.x;
        solve_of<c8>(0)(&u, &tc, &d, &n, &kk, a.data(), &lda, &x, &one, 1, 1, 1);
        long double dr = r.d.re, di = tc == 'C' ? -(long double)r.d.im : (long double)r.d.im;
        long double q = dr * dr + di * di;
        long double wr = (r.x.re * dr + r.x.im * di) / q, wi = (r.x.im * dr - r.x.re * di) / q;
        EXPECT_TRUE(isfinite(x.re) && isfinite(x.im)) << tc << kk;
        EXPECT_LE(fabsl(x.re - wr), 0x1p-23L * (fabsl(wr) + fabsl(wi))) << tc << kk;
        EXPECT_LE(fabsl(x.im - wi), 0x1p-23L * (fabsl(wr) + fabsl(wi))) << tc << kk;
      }
}

// 'C' is the transpose for the real kernels; for the complex solve 'C' and 'T' agree in value on
// a band with real elements (zeros may differ in sign).
TEST(TbSpecial, ConjugateTransposeLetters) {
  for (qor_int inc : incs)
    for (char u : {'U', 'L'})
      for (char d : {'N', 'U'}) {
        qor_int n = 21, k = 10, lda = 13;
        bandm<double> A(n, k, lda, u == 'U', d == 'U', 8, 11, 2.0);
        qt::buffer<double> x1(vlen(n, inc), 0), x2(vlen(n, inc), 0);
        x1.fill_random(2);
        memcpy(x2.data, x1.data, x1.count * sizeof(double));
        char t = 'T', c = 'C';
        solve_of<double>(0)(&u, &t, &d, &n, &k, A.buf.data, &lda, x1.data, &inc, 1, 1, 1);
        solve_of<double>(0)(&u, &c, &d, &n, &k, A.buf.data, &lda, x2.data, &inc, 1, 1, 1);
        EXPECT_EQ(0, memcmp(x1.data, x2.data, x1.count * sizeof(double)));
        mult_of<double>(0)(&u, &t, &d, &n, &k, A.buf.data, &lda, x1.data, &inc, 1, 1, 1);
        mult_of<double>(0)(&u, &c, &d, &n, &k, A.buf.data, &lda, x2.data, &inc, 1, 1, 1);
        EXPECT_EQ(0, memcmp(x1.data, x2.data, x1.count * sizeof(double)));

        bandm<c8> C(n, k, lda, u == 'U', d == 'U', 8, 11, 2.0);
        for (size_t i = 0; i < C.buf.count; i++)
          if (C.buf[i].re == C.buf[i].re) C.buf[i].im = 0;
        qt::buffer<c8> c1(vlen(n, inc), 8), c2(vlen(n, inc), 8);
        c1.fill_random(4);
        memcpy((void *)c2.data, c1.data, c1.count * sizeof(c8));
        solve_of<c8>(0)(&u, &t, &d, &n, &k, C.buf.data, &lda, c1.data, &inc, 1, 1, 1);
        solve_of<c8>(0)(&u, &c, &d, &n, &k, C.buf.data, &lda, c2.data, &inc, 1, 1, 1);
        for (size_t i = 0; i < c1.count; i++) EXPECT_TRUE(c1[i].re == c2[i].re && c1[i].im == c2[i].im) << i;
      }
}

// Without transposition a negative unit stride gives the bits of the unit stride on the
// reversed array (the paired form equals the one-column form).
TEST(TbSpecial, ReversedStrideMatchesUnitStride) {
  for (char u : {'U', 'L'})
    for (char d : {'N', 'U'})
      for (qor_int k : {0, 1, 3, 12, 40}) {
        qor_int n = 37, lda = k + 2, one = 1, minus = -1;
        char t = 'N';
        bandm<float> A(n, k, lda, u == 'U', d == 'U', 4, 13, 2.0);
        bandm<c8> C(n, k, lda, u == 'U', d == 'U', 4, 13, 2.0);
        qt::buffer<float> x1(n, 4), x2(n, 12);
        qt::buffer<c8> c1(n, 4), c2(n, 12);
        x1.fill_random(6);
        c1.fill_random(6);
        for (qor_int i = 0; i < n; i++) {
          x2[n - 1 - i] = x1[i];
          c2[n - 1 - i] = c1[i];
        }
        solve_of<float>(0)(&u, &t, &d, &n, &k, A.buf.data, &lda, x1.data, &one, 1, 1, 1);
        solve_of<float>(0)(&u, &t, &d, &n, &k, A.buf.data, &lda, x2.data, &minus, 1, 1, 1);
        solve_of<c8>(0)(&u, &t, &d, &n, &k, C.buf.data, &lda, c1.data, &one, 1, 1, 1);
        solve_of<c8>(0)(&u, &t, &d, &n, &k, C.buf.data, &lda, c2.data, &minus, 1, 1, 1);
        for (qor_int i = 0; i < n; i++) {
          EXPECT_TRUE(qt::same_bits(x1[i], x2[n - 1 - i])) << u << d << k << i;
          EXPECT_TRUE(qt::same_bits(c1[i], c2[n - 1 - i])) << u << d << k << i;
        }
        if (u == 'U') {  // the upper multiply adds in column order in every form
          x1.fill_random(8);
          for (qor_int i = 0; i < n; i++) x2[n - 1 - i] = x1[i];
          mult_of<float>(0)(&u, &t, &d, &n, &k, A.buf.data, &lda, x1.data, &one, 1, 1, 1);
          mult_of<float>(0)(&u, &t, &d, &n, &k, A.buf.data, &lda, x2.data, &minus, 1, 1, 1);
          for (qor_int i = 0; i < n; i++) EXPECT_TRUE(qt::same_bits(x1[i], x2[n - 1 - i])) << u << d << k << i;
        }
      }
}

}  // namespace
