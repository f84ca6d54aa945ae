// Shared by the band triangular solve and multiply of real and single-complex elements: the
// band addressing and the register-lane sums whose shape (head to a 16-byte boundary, slots,
// folding tree) fixes the rounding of every transposed dot. The x view, the alignment helpers,
// the products and the quotients are those of the packed triangular kernels.
#pragma once
#include "blas/kernels/common/tp_packed.h"

QOR_CLASS_BEGIN
namespace tb {
namespace {

using tp::acc;
using tp::divd;
using tp::elem_aligned;
using tp::prod;
using tp::to_boundary;
using tp::xview;
using tp::xview_of;

// A(i, j) (1-based) of a band triangle with k off-diagonals: column j of the matrix is column j
// of the array, A(i, j) at band row k+1+i-j (upper) or 1+i-j (lower). Only rows inside the
// matrix and the band are ever addressed.
template <class T, bool Upper> struct band {
  const T *a;
  qor_int lda, k;
  const T *at(qor_int i, qor_int j) const { return a + ((Upper ? k + i - j : i - j) + (j - 1) * lda); }
  T operator()(qor_int i, qor_int j) const { return *at(i, j); }
};

inline qor_int imin(qor_int a, qor_int b) { return a < b ? a : b; }
inline qor_int imax(qor_int a, qor_int b) { return a > b ? a : b; }

// How a dot splits its terms: `head` terms one at a time, then blocks in register lanes; when
// `packed` is false every term is taken one at a time in its order.
struct split {
  qor_int head;
  bool packed;
};
// Split keyed to the alignment of element e of the aligning array: the head reaches the next
// 16-byte boundary; lanes only when e is aligned to its element size and at least the head plus
// one block of terms remain.
template <class T> inline split split_at(const T *e, qor_int len, qor_int block) {
  qor_int h = to_boundary(e);
  return split{h, elem_aligned(e) && len >= h + block};
}
// Split without a head: lanes as soon as one block is there.
inline split split_plain(qor_int len, qor_int block) { return split{0, len >= block}; }

// Register lanes of the packed dots, as W slots: term q of a block (counted from the block's
// start) goes to slot q mod W, slot 0 starts from the running value, the others from zero, and
// the slots are folded by the tree of their registers.
//   single, dot or first column of a pair: two 4-lane registers, slot = 4*register + lane;
//     registers added lane by lane, then (l0 + l2) + (l1 + l3).
//   double, dot: four 2-lane registers, slot = 2*register + lane; (r0 + r1) + (r2 + r3) lane
//     by lane, then l0 + l1.
//   double, first column of a pair: register (q/2) mod 2, lane q mod 2, i.e. slot q mod 4;
//     r0 + r1 lane by lane, then l0 + l1.
//   second column of a pair: one register, lane q mod L, folded as one register.
//   single complex: one register of two complex lanes, l0 + l1.
template <class T> struct fold_dot8;
template <> struct fold_dot8<float> {
  static constexpr int W = 8;
  static float fold(const float *s) {
    float u0 = s[0] + s[4], u1 = s[1] + s[5], u2 = s[2] + s[6], u3 = s[3] + s[7];
    return (u0 + u2) + (u1 + u3);
  }
};
template <> struct fold_dot8<double> {
  static constexpr int W = 8;
  static double fold(const double *s) { return ((s[0] + s[2]) + (s[4] + s[6])) + ((s[1] + s[3]) + (s[5] + s[7])); }
};
struct fold_two_regs4 {  // double, first column of a pair
  static constexpr int W = 4;
  static double fold(const double *s) { return (s[0] + s[2]) + (s[1] + s[3]); }
};
struct fold_one_reg4 {  // single, second column of a pair
  static constexpr int W = 4;
  static float fold(const float *s) { return (s[0] + s[2]) + (s[1] + s[3]); }
};
template <class T> struct fold_one_reg2 {  // double second column; single complex
  static constexpr int W = 2;
  static T fold(const T *s) { return add(s[0], s[1]); }
};

// Lane layouts of the real pair loops (first column, second column).
template <class T> struct pair_folds;
template <> struct pair_folds<float> {
  typedef fold_dot8<float> first;
  typedef fold_one_reg4 second;
};
template <> struct pair_folds<double> {
  typedef fold_two_regs4 first;
  typedef fold_one_reg2<double> second;
};

// Terms [from, to) of a dot in the lanes of Fold, the block counted from `from`.
template <class Fold, bool Sub, class T, class F> inline T lane_block(T s, qor_int from, qor_int to, F term) {
  T l[Fold::W];
  l[0] = s;
  for (int u = 1; u < Fold::W; u++) l[u] = zero<T>();
  for (qor_int q = from; q < to; q += Fold::W)
    for (int u = 0; u < Fold::W; u++) l[u] = acc<Sub>(l[u], term(q + u));
  return Fold::fold(l);
}

// One dot: head one at a time, the largest multiple of Block terms in lanes, the rest one at a
// time in order.
template <class Fold, int Block, bool Sub, class T, class F> inline T lane_dot(T s, qor_int len, split sp, F term) {
  qor_int q = 0;
  if (sp.packed) {
    for (; q < sp.head; q++) s = acc<Sub>(s, term(q));
    qor_int end = sp.head + (len - sp.head) / Block * Block;
    s = lane_block<Fold, Sub>(s, q, end, term);
    q = end;
  }
  for (; q < len; q++) s = acc<Sub>(s, term(q));
  return s;
}

// Two dots over the same rows in one pass, term(q, c) for column c: the head goes to both one
// at a time, then each column into its own lanes, then the rest one at a time.
template <class Fold0, class Fold1, int Block, bool Sub, class T, class F>
inline void lane_pair(T &s0, T &s1, qor_int len, split sp, F term) {
  qor_int q = 0;
  if (sp.packed) {
    for (; q < sp.head; q++) {
      s0 = acc<Sub>(s0, term(q, 0));
      s1 = acc<Sub>(s1, term(q, 1));
    }
    qor_int end = sp.head + (len - sp.head) / Block * Block;
    s0 = lane_block<Fold0, Sub>(s0, q, end, [&](qor_int r) { return term(r, 0); });
    s1 = lane_block<Fold1, Sub>(s1, q, end, [&](qor_int r) { return term(r, 1); });
    q = end;
  }
  for (; q < len; q++) {
    s0 = acc<Sub>(s0, term(q, 0));
    s1 = acc<Sub>(s1, term(q, 1));
  }
}

// Eight scalar partial sums over groups of eight terms (term t of a group into sum t, sum 0
// starting from s) folded left to right; the terms after the last group are then taken one at
// a time from the last back to the first. Without a group there is no fold.
template <bool Sub, class T, class F> inline T eight_scalars(T s, qor_int len, F term) {
  qor_int g = len / 8 * 8;
  if (g > 0) {
    T p[8];
    p[0] = s;
    for (int u = 1; u < 8; u++) p[u] = zero<T>();
    for (qor_int q = 0; q < g; q += 8)
      for (int u = 0; u < 8; u++) p[u] = acc<Sub>(p[u], term(q + u));
    s = p[0];
    for (int u = 1; u < 8; u++) s = add(s, p[u]);
  }
  for (qor_int q = len - 1; q >= g; q--) s = acc<Sub>(s, term(q));
  return s;
}

}  // namespace
}  // namespace tb
QOR_CLASS_END
