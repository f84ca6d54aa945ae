// Scalar models of the triangular multiply inner kernels, written from their stated orders: the
// four-column groups with the n mod 4 single columns at the narrow end of the triangle, the
// association inside a group's block, and the partial sums of the dot forms with their
// dependence on the addresses of A. x is given as its logical entry values; the model returns
// the logical results.
#pragma once
#include <stdint.h>

#include "trkern_test.h"

namespace tk {

// Sum rules of the dot forms: start value s, then the products p[0..m) in ascending row order.

// One at a time in ascending order.
template <class T> T rule_plain(T s, const std::vector<T> &p) {
  for (const T &v : p) s = add(s, v);
  return s;
}

// Real unit-stride groups: lanes of a 16-byte register behind a head that brings the tested
// element e to a 16-byte boundary.
template <class T> T rule_lanes(T s, const std::vector<T> &p, const void *e) {
  const size_t L = 16 / sizeof(T), m = p.size();
  uintptr_t ad = (uintptr_t)e;
  size_t h = ((16 - ad % 16) % 16) / sizeof(T);
  if (ad % sizeof(T) != 0 || m < h + L) return rule_plain(s, p);
  size_t k = 0;
  for (; k < h; k++) s = add(s, p[k]);
  std::vector<T> lane(L, T(0));
  lane[0] = s;
  size_t packed = L * ((m - h) / L);
  for (size_t t = 0; t < packed; t++, k++) lane[t % L] = add(lane[t % L], p[k]);
  s = L == 4 ? add(add(lane[0], lane[2]), add(lane[1], lane[3])) : add(lane[0], lane[1]);
  for (; k < m; k++) s = add(s, p[k]);
  return s;
}

// Single precision, general stride: eight partial sums, the rest from the last product back.
inline float rule_eight(float s, const std::vector<float> &p) {
  size_t m = p.size(), full = m / 8 * 8;
  if (full > 0) {
    float part[8] = {s, 0, 0, 0, 0, 0, 0, 0};
    for (size_t k = 0; k < full; k++) part[k % 8] = part[k % 8] + p[k];
    s = part[0];
    for (int k = 1; k < 8; k++) s = s + part[k];
  }
  for (size_t k = m; k > full; k--) s = s + p[k - 1];
  return s;
}

// Double precision, general stride: an aligning head, then four two-lane accumulators.
inline double rule_four_pairs(double s, const std::vector<double> &p, const void *col) {
  uintptr_t ad = (uintptr_t)col;
  size_t m = p.size(), h = ad % 16 == 8 ? 1 : 0;
  if (ad % 8 != 0 || m < h + 8) return rule_plain(s, p);
  size_t k = 0;
  if (h) s = s + p[k++];
  double acc[4][2] = {{s, 0}, {0, 0}, {0, 0}, {0, 0}};
  size_t steps = (m - h) / 8;
  for (size_t q = 0; q < steps; q++)
    for (int j = 0; j < 8; j++, k++) acc[j / 2][j % 2] = acc[j / 2][j % 2] + p[k];
  double l0 = (acc[0][0] + acc[1][0]) + (acc[2][0] + acc[3][0]);
  double l1 = (acc[0][1] + acc[1][1]) + (acc[2][1] + acc[3][1]);
  s = l0 + l1;
  for (; k < m; k++) s = s + p[k];
  return s;
}

// Complex groups: with e on an 8-byte boundary, a head of one product when e is 8 past a
// 16-byte boundary, then two alternating partial sums over the largest even count.
inline c8 rule_pairs(c8 s, const std::vector<c8> &p, const void *e) {
  uintptr_t ad = (uintptr_t)e;
  size_t m = p.size(), h = ad % 16 == 8 ? 1 : 0;
  if (ad % 8 != 0 || m < h + 2) return rule_plain(s, p);
  size_t k = 0;
  if (h) s = add(s, p[k++]);
  c8 u = s, v = {0, 0};
  size_t even = (m - h) / 2 * 2;
  for (size_t t = 0; t < even; t++, k++) {
    if (t % 2 == 0) u = add(u, p[k]);
    else v = add(v, p[k]);
  }
  s = add(u, v);
  if (k < m) s = add(s, p[k]);
  return s;
}

// One call: the letters decoded, and the triangle as its first element and leading dimension.
template <class T> struct trmv_case {
  bool upper, trans, conj, unit;
  int64_t n, inc, lda;
  const T *a0;
  T get(int64_t i, int64_t j) const { return a0[i + j * lda]; }
  const T *ptr(int64_t i, int64_t j) const { return a0 + i + j * lda; }
};

template <class T> trmv_case<T> decode(const letters &l, int64_t n, int64_t inc, const T *a0, int64_t lda) {
  char t = l.trans[0];
  bool trans = !(t == 'N' || t == 'n');
  bool conj = is_cplx<T> && trans && !(t == 'T' || t == 't');
  return trmv_case<T>{l.uplo[0] == 'U' || l.uplo[0] == 'u', trans, conj, !(l.diag[0] == 'N' || l.diag[0] == 'n'),
                      n, inc, lda, a0};
}

// op(A(i, j)), 0-based.
template <class T> T opa(const trmv_case<T> &c, int64_t i, int64_t j) {
  T v = c.get(i, j);
  return c.conj ? conjv(v) : v;
}

// The model. Without transpose the real kernels equal column-at-a-time application; the complex
// kernel has its own association inside a group's block.
template <class T> std::vector<T> model_trmv_in(const trmv_case<T> &c, const std::vector<T> &x) {
  const int64_t n = c.n, o = n % 4, S = n - o;
  std::vector<T> w = x;
  auto d = [&](int64_t j) { return c.unit ? x[(size_t)j] : mul(opa(c, j, j), x[(size_t)j]); };
  if (n <= 0) return w;
  if (!c.trans) {
    // Pnt(r, k) = A(r, k)*x_k with entry values.
    auto P = [&](int64_t r, int64_t k) { return mul(c.get(r, k), x[(size_t)k]); };
    auto column = [&](int64_t j) {
      int64_t lo = c.upper ? 0 : j + 1, hi = c.upper ? j : n;
      for (int64_t i = lo; i < hi; i++) w[(size_t)i] = add(w[(size_t)i], P(i, j));
      w[(size_t)j] = d(j);
    };
    if (!is_cplx<T>) {
      for (int64_t t = 0; t < n; t++) column(c.upper ? t : n - 1 - t);
      return w;
    }
    if (c.upper) {
      for (int64_t j = 0; j < o; j++) column(j);
      for (int64_t c0 = o; c0 < n; c0 += 4) {
        for (int64_t i = 0; i < c0; i++)
          for (int64_t k = c0; k < c0 + 4; k++) w[(size_t)i] = add(w[(size_t)i], P(i, k));
        auto Q = [&](int a, int b) { return P(c0 + a, c0 + b); };
        T *r = &w[(size_t)c0];
        if (c.unit) {
          r[0] = add(add(add(Q(0, 1), Q(0, 2)), Q(0, 3)), x[(size_t)c0]);
          r[1] = add(add(x[(size_t)c0 + 1], Q(1, 2)), Q(1, 3));
          r[2] = add(x[(size_t)c0 + 2], Q(2, 3));
        } else {
          r[0] = add(add(add(Q(0, 0), Q(0, 1)), Q(0, 2)), Q(0, 3));
          r[1] = add(add(Q(1, 1), Q(1, 2)), Q(1, 3));
          r[2] = add(Q(2, 2), Q(2, 3));
          r[3] = Q(3, 3);
        }
      }
    } else {
      for (int64_t j = n - 1; j >= S; j--) column(j);
      for (int64_t c0 = S - 4; c0 >= 0; c0 -= 4) {
        auto Q = [&](int a, int b) { return P(c0 + a, c0 + b); };
        T *r = &w[(size_t)c0];
        if (c.unit) {
          r[3] = c.inc == 1 ? add(add(add(x[(size_t)c0 + 3], Q(3, 2)), Q(3, 1)), Q(3, 0))
                            : add(x[(size_t)c0 + 3], add(add(Q(3, 2), Q(3, 1)), Q(3, 0)));
          r[2] = add(add(x[(size_t)c0 + 2], Q(2, 1)), Q(2, 0));
          r[1] = add(x[(size_t)c0 + 1], Q(1, 0));
        } else {
          r[3] = add(add(add(Q(3, 2), Q(3, 1)), Q(3, 0)), Q(3, 3));
          r[2] = add(add(Q(2, 2), Q(2, 1)), Q(2, 0));
          r[1] = add(Q(1, 1), Q(1, 0));
          r[0] = Q(0, 0);
        }
        for (int64_t i = c0 + 4; i < n; i++)
          for (int64_t k = c0 + 3; k >= c0; k--) w[(size_t)i] = add(w[(size_t)i], P(i, k));
      }
    }
    return w;
  }

  // Transposed: every result is a dot product of entry values, Pt(r, k) = op(A(r, k))*x_r.
  auto P = [&](int64_t r, int64_t k) { return mul(opa(c, r, k), x[(size_t)r]); };
  auto outside = [&](int64_t k, int64_t lo, int64_t hi) {
    std::vector<T> p;
    for (int64_t r = lo; r < hi; r++) p.push_back(P(r, k));
    return p;
  };
  bool groups = is_cplx<T> || c.inc == 1;
  for (int64_t j = 0; j < n; j++) {
    bool single = c.upper ? j < o : j >= S;
    if (!groups || single) {
      int64_t lo = c.upper ? 0 : j + 1, hi = c.upper ? j : n;
      std::vector<T> p = outside(j, lo, hi);
      if constexpr (std::is_same_v<T, float>) w[(size_t)j] = c.inc == 1 ? rule_plain(d(j), p) : rule_eight(d(j), p);
      else if constexpr (std::is_same_v<T, double>)
        w[(size_t)j] = c.inc == 1 ? rule_plain(d(j), p) : rule_four_pairs(d(j), p, c.ptr(lo, j));
      else w[(size_t)j] = rule_plain(d(j), p);
      continue;
    }
    // Group member: start inside the block, moving away from the diagonal.
    int64_t c0 = c.upper ? o + (j - o) / 4 * 4 : j / 4 * 4, c3 = c0 + 3;
    T s = d(j);
    if (c.upper) {
      for (int64_t r = j - 1; r >= c0; r--) s = add(s, P(r, j));
    } else {
      for (int64_t r = j + 1; r <= c3; r++) s = add(s, P(r, j));
    }
    int64_t lo = c.upper ? 0 : c3 + 1, hi = c.upper ? c0 : n;
    const void *e = c.upper ? (const void *)c.ptr(0, c0) : (const void *)c.ptr(c3 + 1, c3);
    std::vector<T> p = outside(j, lo, hi);
    if constexpr (is_cplx<T>) w[(size_t)j] = rule_pairs(s, p, e);
    else w[(size_t)j] = rule_lanes(s, p, e);
  }
  return w;
}

// Long-double op(A)*x with the magnitude sums that bound its rounding.
template <class T> void reference_trmv(const trmv_case<T> &c, const std::vector<T> &x, std::vector<ld> &want,
                                       std::vector<long double> &scale) {
  int64_t n = c.n;
  want.assign((size_t)n, ld{0, 0});
  scale.assign((size_t)n, 0);
  for (int64_t j = 0; j < n; j++)
    for (int64_t i = 0; i < n; i++) {
      if (c.upper ? i > j : i < j) continue;
      ld aij = i == j && c.unit ? ld{1, 0} : to_ld(c.get(i, j));
      if (c.conj) aij = conjl(aij);
      // No transpose: row i gets A(i, j)*x_j; transposed: row j gets op(A(i, j))*x_i.
      int64_t row = c.trans ? j : i, col = c.trans ? i : j;
      ld p = aij * to_ld(x[(size_t)col]);
      want[(size_t)row] = want[(size_t)row] + p;
      scale[(size_t)row] += mag(aij) * mag(to_ld(x[(size_t)col]));
    }
}

}  // namespace tk
