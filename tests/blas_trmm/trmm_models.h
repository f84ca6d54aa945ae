// Scalar models of the real TRMM routines, each written from its stated order of operations and
// independent of the library's code: the unblocked loops, the left diagonal-block kernels, and
// the blocked walk of every level (x-level, first and second level) down to those leaves, with
// the off-diagonal products taken from the set's own GEMM (its order is GEMM's business).
#pragma once
#include <algorithm>

#include "trmm_test.h"

namespace tm_test {

// t + sum of a[k]*x[k] over k < c, grouped as the alignment of x (its address) decides: fewer
// than eight terms, an x not aligned to its element size, or fewer than h + 8 terms (h elements
// up to the next 16-byte boundary) run one by one; otherwise h terms one by one, then groups of
// eight in partial sums, then the rest one by one.
template <class T> T model_sum(T t, const T *a, const T *x, int64_t c) {
  const uintptr_t addr = (uintptr_t)x;
  const int64_t e = sizeof(T);
  const int64_t h = addr % 16 == 0 ? 0 : (int64_t)(16 - addr % 16) / e;
  auto term = [&](int64_t k) { return mul(a[k], x[k]); };
  if (c <= 7 || addr % e != 0 || c < h + 8) {
    for (int64_t k = 0; k < c; k++) t = add(t, term(k));
    return t;
  }
  int64_t k = 0;
  for (; k < h; k++) t = add(t, term(k));
  const int64_t groups = (c - h) / 8;
  if (sizeof(T) == 8) {
    // Four accumulators of two lanes: terms 2p, 2p + 1 of a group into accumulator p.
    T acc[4][2] = {{t, 0}, {0, 0}, {0, 0}, {0, 0}};
    for (int64_t g = 0; g < groups; g++, k += 8)
      for (int p = 0; p < 8; p++) acc[p / 2][p % 2] = add(acc[p / 2][p % 2], term(k + p));
    T v[2];
    for (int l = 0; l < 2; l++) v[l] = add(add(acc[0][l], acc[1][l]), add(acc[2][l], acc[3][l]));
    t = add(v[0], v[1]);
  } else {
    // Two accumulators of four lanes: terms 0-3 of a group into the first, 4-7 into the second.
    T acc[2][4] = {{t, 0, 0, 0}, {0, 0, 0, 0}};
    for (int64_t g = 0; g < groups; g++, k += 8)
      for (int p = 0; p < 8; p++) acc[p / 4][p % 4] = add(acc[p / 4][p % 4], term(k + p));
    T v[4];
    for (int l = 0; l < 4; l++) v[l] = add(acc[0][l], acc[1][l]);
    t = add(add(v[0], v[2]), add(v[1], v[3]));
  }
  for (; k < c; k++) t = add(t, term(k));
  return t;
}

// The unblocked routine: the eight cases as the loops of the standard algorithm, every product
// formed, alpha not tested.
template <class T>
void model_inn(const call_shape &c, int64_t m, int64_t n, T alpha, const T *A, int64_t lda, T *B, int64_t ldb) {
  if (n <= 0 || m <= 0) return;
  auto a = [&](int64_t i, int64_t j) { return A[i + j * lda]; };
  auto b = [&](int64_t i, int64_t j) -> T & { return B[i + j * ldb]; };
  const bool nounit = !c.unit;
  if (c.left) {
    for (int64_t j = 0; j < n; j++) {
      T *x = &b(0, j);
      if (c.op == 'N' && c.upper) {
        for (int64_t k = 0; k < m; k++) {
          T t = mul(alpha, x[k]);
          for (int64_t i = 0; i < k; i++) x[i] = add(x[i], mul(t, a(i, k)));
          x[k] = nounit ? mul(t, a(k, k)) : t;
        }
      } else if (c.op == 'N') {
        for (int64_t k = m - 1; k >= 0; k--) {
          T t = mul(alpha, x[k]);
          x[k] = nounit ? mul(t, a(k, k)) : t;
          for (int64_t i = k + 1; i < m; i++) x[i] = add(x[i], mul(t, a(i, k)));
        }
      } else if (c.upper) {
        for (int64_t i = m - 1; i >= 0; i--) {
          T t = nounit ? mul(x[i], a(i, i)) : x[i];
          x[i] = mul(alpha, model_sum(t, A + i * lda, x, i));
        }
      } else {
        for (int64_t i = 0; i < m; i++) {
          T t = nounit ? mul(x[i], a(i, i)) : x[i];
          x[i] = mul(alpha, model_sum(t, A + (i + 1) + i * lda, x + i + 1, m - i - 1));
        }
      }
    }
    return;
  }
  auto col_add = [&](int64_t dst, T f, int64_t src) {
    for (int64_t i = 0; i < m; i++) b(i, dst) = add(b(i, dst), mul(f, b(i, src)));
  };
  auto col_scale = [&](int64_t j, T f) {
    for (int64_t i = 0; i < m; i++) b(i, j) = mul(f, b(i, j));
  };
  if (c.op == 'N') {
    for (int64_t t = 0; t < n; t++) {
      const int64_t j = c.upper ? n - 1 - t : t;
      col_scale(j, nounit ? mul(alpha, a(j, j)) : alpha);
      if (c.upper)
        for (int64_t k = 0; k < j; k++) col_add(j, mul(alpha, a(k, j)), k);
      else
        for (int64_t k = j + 1; k < n; k++) col_add(j, mul(alpha, a(k, j)), k);
    }
  } else {
    for (int64_t t = 0; t < n; t++) {
      const int64_t k = c.upper ? t : n - 1 - t;
      if (c.upper)
        for (int64_t j = 0; j < k; j++) col_add(j, mul(alpha, a(j, k)), k);
      else
        for (int64_t j = k + 1; j < n; j++) col_add(j, mul(alpha, a(j, k)), k);
      const T f = nounit ? mul(alpha, a(k, k)) : alpha;
      if (f != 1) col_scale(k, f);
    }
  }
}

// t + the terms in order, in 16-byte lanes: term q of every full group of L = 16 / sizeof(T)
// into lane q mod L (lane 0 starting from t, the others from -0), the lanes combined as l0 + l1
// (double) or (l0 + l2) + (l1 + l3) (single), then the terms past the last full group one by one.
template <class T> T model_lanes(T t, const std::vector<T> &terms) {
  const size_t L = 16 / sizeof(T), full = terms.size() / L * L;
  T acc[4] = {t, (T)-0.0, (T)-0.0, (T)-0.0};
  for (size_t q = 0; q < full; q++) acc[q % L] = add(acc[q % L], terms[q]);
  T s = L == 2 ? add(acc[0], acc[1]) : add(add(acc[0], acc[2]), add(acc[1], acc[3]));
  for (size_t q = full; q < terms.size(); q++) s = add(s, terms[q]);
  return s;
}

// A left diagonal-block kernel, B := alpha*op(A)*B for the form (upper, trans): B scaled by alpha
// first (cleared for alpha = 0, untouched for 1); then each row pair {r, r+1} from the old
// values: the row u that the coupling element c does not reach starts at its diagonal product,
// the other row v at its diagonal product plus c*B(u); both add op(A)(row, k)*B(k) over the rows
// k the pair couples to, ascending; an odd row left over is multiplied by its diagonal.
template <class T>
void model_block(bool upper, bool trans, const char *diag, int64_t m, int64_t n, T alpha, const T *A, int64_t lda, T *B,
                 int64_t ldb) {
  if (n <= 0) return;
  auto b = [&](int64_t i, int64_t j) -> T & { return B[i + j * ldb]; };
  if (alpha == 0) {
    for (int64_t j = 0; j < n; j++)
      for (int64_t i = 0; i < m; i++) b(i, j) = 0;
    return;
  }
  if (!(alpha == 1))
    for (int64_t j = 0; j < n; j++)
      for (int64_t i = 0; i < m; i++) b(i, j) = mul(alpha, b(i, j));
  const bool unit = diag[0] == 'U' || diag[0] == 'u';
  auto a = [&](int64_t i, int64_t k) { return A[i + k * lda]; };
  auto op = [&](int64_t i, int64_t k) { return trans ? a(k, i) : a(i, k); };
  const bool down = upper != trans;  // op(A) upper triangular: a row needs the rows below it
  std::vector<T> old((size_t)m);
  for (int64_t j = 0; j < n; j++) {
    for (int64_t i = 0; i < m; i++) old[(size_t)i] = b(i, j);
    auto o = [&](int64_t i) { return old[(size_t)i]; };
    for (int64_t p = 0; p + 1 < m; p += 2) {
      const int64_t r = down ? p : m - 2 - p, u = down ? r + 1 : r, v = down ? r : r + 1;
      const T c = upper ? a(r, r + 1) : a(r + 1, r);
      const T tu = unit ? o(u) : mul(a(u, u), o(u));
      const T tv = add(unit ? o(v) : mul(a(v, v), o(v)), mul(c, o(u)));
      std::vector<T> su, sv;
      for (int64_t k = down ? r + 2 : 0; k < (down ? m : r); k++) {
        su.push_back(mul(op(u, k), o(k)));
        sv.push_back(mul(op(v, k), o(k)));
      }
      b(u, j) = model_lanes(tu, su);
      b(v, j) = model_lanes(tv, sv);
    }
    if (m % 2 && !unit) {
      const int64_t i = down ? m - 1 : 0;
      b(i, j) = mul(a(i, i), o(i));
    }
  }
}

// ---- the blocked walk ---------------------------------------------------------------------------
enum level_id { LX, L1, L2 };
// Panel (chunk) size P, diagonal block size S, and whether the GEMM after the last block of a
// panel (k = 0) is issued.
struct level_sizes {
  int64_t P, S;
  bool always;
};
// Cases: LUN, LLN, LUT, LLT, RUN, RLN, RUT, RLT, then (complex x-level) LUC, LLC, RUC, RLC.
inline int case_index(const call_shape &c) {
  if (c.op == 'C') return 8 + (c.left ? 0 : 2) + (c.upper ? 0 : 1);
  return (c.left ? 0 : 4) + (c.upper ? 0 : 1) + (c.op != 'N' ? 2 : 0);
}
inline const char *case_name(int k) {
  static const char *const names[] = {"LUN", "LLN", "LUT", "LLT", "RUN", "RLN", "RUT", "RLT", "LUC", "LLC", "RUC", "RLC"};
  return names[k];
}
template <class T> const level_sizes &sizes(level_id level, int cas) {
  static const level_sizes xs[8] = {{1024, 512, 0}, {1024, 512, 0}, {1024, 512, 0}, {1024, 256, 0},
                                    {1024, 128, 0}, {1024, 128, 0}, {1024, 128, 0}, {512, 256, 0}};
  static const level_sizes xd[8] = {{2048, 256, 0}, {2048, 256, 0}, {1024, 256, 0}, {1024, 512, 0},
                                    {1024, 128, 0}, {1024, 128, 0}, {1024, 128, 0}, {1024, 128, 0}};
  static const level_sizes xc[12] = {{1024, 256, 0}, {1024, 256, 0}, {1024, 256, 0}, {1024, 256, 0},
                                     {1024, 128, 0}, {1024, 128, 0}, {1024, 128, 0}, {1024, 128, 0},
                                     {1024, 256, 0}, {1024, 128, 0}, {1024, 256, 0}, {1024, 128, 0}};
  static const level_sizes xz[12] = {{512, 128, 0},  {512, 128, 0},  {1024, 128, 0}, {512, 128, 0},
                                     {1024, 128, 0}, {1024, 128, 0}, {1024, 64, 0},  {1024, 128, 0},
                                     {1024, 128, 0}, {1024, 128, 0}, {1024, 64, 0},  {1024, 128, 0}};
  static const level_sizes s1[8] = {{512, 256, 0}, {512, 256, 1}, {256, 256, 0}, {256, 128, 1},
                                    {512, 64, 1},  {512, 64, 1},  {512, 64, 1},  {128, 64, 1}};
  static const level_sizes s2[8] = {{128, 128, 0}, {256, 128, 1}, {256, 64, 0}, {128, 128, 0},
                                    {64, 8, 1},    {64, 8, 1},    {64, 8, 1},   {64, 8, 1}};
  static const level_sizes d1[8] = {{512, 128, 1}, {512, 128, 1}, {512, 128, 0}, {512, 64, 1},
                                    {128, 64, 1},  {128, 64, 1},  {128, 64, 1},  {128, 64, 1}};
  static const level_sizes d2[8] = {{128, 128, 1}, {128, 128, 1}, {128, 64, 0}, {32, 64, 0},
                                    {32, 8, 1},    {32, 8, 1},    {32, 16, 1},  {32, 16, 1}};
  if constexpr (std::is_same_v<T, float>) return level == LX ? xs[cas] : level == L1 ? s1[cas] : s2[cas];
  else if constexpr (std::is_same_v<T, double>) return level == LX ? xd[cas] : level == L1 ? d1[cas] : d2[cas];
  else if constexpr (std::is_same_v<T, c8>) return xc[cas];
  else return xz[cas];
}
// Blocks visited downwards (rightwards) from the first row (column): LUN, LLT, RLN, RUT and the
// conjugate transposes LLC, RUC; the others upwards (leftwards) from the last.
inline bool forward_walk(int cas) {
  static const bool fw[12] = {true, false, false, true, false, true, true, false, false, true, true, false};
  return fw[cas];
}

template <class T> using gemm_fn = void(const char *, const char *, const qor_int *, const qor_int *, const qor_int *,
                                        const T *, const T *, const qor_int *, const T *, const qor_int *, const T *, T *,
                                        const qor_int *, int, int);
template <class T> gemm_fn<T> *set_gemm(int s) {
  const qor_blas_kernel_set &k = qor_blas_kernel_sets[s];
  if constexpr (std::is_same_v<T, float>) return k.xsgemm;
  else if constexpr (std::is_same_v<T, double>) return k.xdgemm;
  else if constexpr (std::is_same_v<T, c8>) return k.xcgemm;
  else return k.xzgemm;
}
// The complex first levels, the leaves of the complex x-level routine.
template <class T> std_fn<T> *complex_l1(int s) {
  if constexpr (std::is_same_v<T, c8>) return TM_SETS(ctrmm_l1)[(size_t)s];
  else return TM_SETS(ztrmm_l1)[(size_t)s];
}

// One level of the walk on (m, n, alpha, A, B) for the case c with the letters l (handed on to
// the leaves), in set s: panels outside, blocks inside; each block first through the level below
// (or the leaf), then GEMM adds alpha*op(A)(block, rest)*B(rest) (left) or
// alpha*B(rest)*op(A)(rest, block) (right), beta one, the rest being the rows or columns the walk
// has not reached yet. The x-level clears B for alpha = 0.
template <class T>
void model_level(level_id level, const letters &l, const call_shape &c, int64_t m, int64_t n, T alpha, const T *A,
                 int64_t lda, T *B, int64_t ldb, int s) {
  if (n == 0) return;
  if (level == LX && is_zero(alpha)) {
    for (int64_t j = 0; j < n; j++)
      for (int64_t i = 0; i < m; i++) B[i + j * ldb] = mk<T>(0);
    return;
  }
  const int cas = case_index(c);
  const level_sizes &z = sizes<T>(level, cas);
  const bool fw = forward_walk(cas);
  const int64_t order = c.left ? m : n, width = c.left ? n : m;
  auto Aat = [&](int64_t i, int64_t j) { return A + i + j * lda; };
  auto Bat = [&](int64_t i, int64_t j) { return B + i + j * ldb; };
  for (int64_t p0 = 0; p0 < width; p0 += z.P) {
    const int64_t w = std::min(z.P, width - p0);
    std::vector<std::pair<int64_t, int64_t>> blocks;  // (first, size), from 0
    if (fw)
      for (int64_t b0 = 0; b0 < order; b0 += z.S) blocks.push_back({b0, std::min(z.S, order - b0)});
    else
      for (int64_t b1 = order; b1 > 0; b1 -= z.S) blocks.push_back({b1 - std::min(z.S, b1), std::min(z.S, b1)});
    for (auto [b0, sz] : blocks) {
      const int64_t rows = c.left ? sz : w, cols = c.left ? w : sz;
      T *bb = c.left ? Bat(b0, p0) : Bat(p0, b0);
      if constexpr (is_cplx<T>) {
        qor_int mm = rows, nn = cols, la = lda, lb = ldb;
        complex_l1<T>(s)(l.side, l.uplo, l.transa, l.diag, &mm, &nn, &alpha, Aat(b0, b0), &la, bb, &lb, 1, 1, 1, 1);
      } else if (level != L2) {
        model_level(level == LX ? L1 : L2, l, c, rows, cols, alpha, Aat(b0, b0), lda, bb, ldb, s);
      } else if (c.left) {
        model_block(c.upper, c.op != 'N', l.diag, rows, cols, alpha, Aat(b0, b0), lda, bb, ldb);
      } else {
        model_inn(c, rows, cols, alpha, Aat(b0, b0), lda, bb, ldb);
      }
      const int64_t k0 = fw ? b0 + sz : 0, k = fw ? order - b0 - sz : b0;
      if (k == 0 && !z.always) continue;
      const char none[] = "N", tr[] = {(char)c.op, 0};
      const T one = mk<T>(1);
      qor_int gm = rows, gn = cols, gk = k, la = lda, lb = ldb;
      if (c.left) {
        const T *op = c.op == 'N' ? Aat(b0, k0) : Aat(k0, b0);
        set_gemm<T>(s)(c.op == 'N' ? none : tr, none, &gm, &gn, &gk, &alpha, op, &la, Bat(k0, p0), &lb, &one, bb, &lb,
                       1, 1);
      } else {
        const T *op = c.op == 'N' ? Aat(k0, b0) : Aat(b0, k0);
        set_gemm<T>(s)(none, c.op == 'N' ? none : tr, &gm, &gn, &gk, &alpha, Bat(p0, k0), &lb, op, &la, &one, bb, &lb,
                       1, 1);
      }
    }
  }
}

}  // namespace tm_test
