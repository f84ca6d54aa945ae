// What the TRSM diagonal-block leaves of each precision differ in: the reciprocal of a diagonal
// element, how many rows a left-side leaf solves together, and how it sums the products with
// the rows solved before. The leaves multiply by reciprocals formed once per call (no division
// in the solve loops) and read only the triangle they solve with.
#pragma once
#include "blas/kernels/common/complex_ops.h"

QOR_CLASS_BEGIN

// How a left-side leaf forms row r of a group: DIFF_THEN_GROUP, x = ((b - s) - g1) - g2 ...,
// s being the dot product with the rows solved before the group and g1, g2, ... the terms of
// the group's rows solved before r; GROUP_IN_SUM, x = b - (((s + g1) + g2) ...); FROM_B,
// x = ((b - t1) - t2) ... over the earlier rows in ascending order, then the group's terms.
enum leaf_acc { ACC_DIFF_THEN_GROUP, ACC_GROUP_IN_SUM, ACC_FROM_B };

// Capacity of the reciprocal table of one call; reciprocals past it are formed where they are
// needed (the same value).
constexpr qor_int leaf_table = 128;

template <class T> struct leaf_traits;

// Single: one correctly rounded division. Groups of four rows; the dot products of the
// no-transpose leaf run in one sum per row in a group of four, two (even and odd positions) in a
// pair and eight in a trailing single row (its last n mod 8 terms added from the last), those
// of the transposed leaf in four lanes.
template <> struct leaf_traits<float> {
  static constexpr int group = 4;
  static constexpr leaf_acc acc = ACC_DIFF_THEN_GROUP;
  static constexpr int sums(bool trans, bool, qor_int rows) { return trans ? 4 : rows == 4 ? 1 : rows == 2 ? 2 : 8; }
  static constexpr bool tail_reversed(bool trans, qor_int rows) { return !trans && rows == 1; }
  template <bool Conj> static float recip(float d) { return 1.0f / d; }
};

// Double: one division per diagonal element; rows in pairs, each sum taken from b term by term.
template <> struct leaf_traits<double> {
  static constexpr int group = 2;
  static constexpr leaf_acc acc = ACC_FROM_B;
  static constexpr int sums(bool, bool, qor_int) { return 1; }
  static constexpr bool tail_reversed(bool, qor_int) { return false; }
  template <bool Conj> static double recip(double d) { return 1.0 / d; }
};

// Single complex: (1 + 0i) / op(d) by the textbook formula in double, where |d|^2 neither
// overflows nor underflows for a finite nonzero single d, each part rounded once. Groups of
// four rows, one running sum per row.
template <> struct leaf_traits<qor_complex8> {
  static constexpr int group = 4;
  static constexpr leaf_acc acc = ACC_GROUP_IN_SUM;
  static constexpr int sums(bool, bool, qor_int) { return 1; }
  static constexpr bool tail_reversed(bool, qor_int) { return false; }
  template <bool Conj> static qor_complex8 recip(qor_complex8 d) {
    double dr = d.re, di = Conj ? -(double)d.im : (double)d.im;
    double den = rounded(dr * dr) + rounded(di * di);
    return qor_complex8{(float)((rounded(1.0 * dr) + rounded(0.0 * di)) / den),
                        (float)((rounded(0.0 * dr) - rounded(1.0 * di)) / den)};
  }
};

// Double complex: the same formula in the 80-bit extended format, whose exponent range holds
// |d|^2 for every finite nonzero double d. Groups of four rows, one running sum per row except in
// a trailing single row, which keeps four (position mod 4) unless the leaf conjugates.
template <> struct leaf_traits<qor_complex16> {
  static constexpr int group = 4;
  static constexpr leaf_acc acc = ACC_DIFF_THEN_GROUP;
  static constexpr int sums(bool, bool conj, qor_int rows) { return rows == 1 && !conj ? 4 : 1; }
  static constexpr bool tail_reversed(bool, qor_int) { return false; }
  template <bool Conj> static qor_complex16 recip(qor_complex16 d) {
    long double dr = d.re, di = Conj ? -(long double)d.im : (long double)d.im;
    long double den = dr * dr + di * di;
    return qor_complex16{(double)((1.0L * dr + 0.0L * di) / den), (double)((0.0L * dr - 1.0L * di) / den)};
  }
};

// Sum of term(0 .. len-1) in ns partial sums: complete rounds of ns terms go to sum (position
// mod ns), the sums are added in order, then the remaining terms one by one, ascending or from
// the last. ns = 1 is a running sum. Every sum starts from zero.
template <class T, class F> inline T partial_sums(int ns, bool reversed, qor_int len, F term) {
  T s[8];
  for (int v = 0; v < ns; v++) s[v] = zero<T>();
  qor_int full = len - len % ns, k = 0;
  for (; k < full; k += ns)
    for (int v = 0; v < ns; v++) s[v] = add(s[v], term(k + v));
  T total = s[0];
  for (int v = 1; v < ns; v++) total = add(total, s[v]);
  if (reversed) {
    for (qor_int p = len - 1; p >= full; p--) total = add(total, term(p));
  } else {
    for (qor_int p = full; p < len; p++) total = add(total, term(p));
  }
  return total;
}

// The reciprocals of op(d_0) .. op(d_{order-1}), d_i = a[i*(lda+1)]; past the table's capacity
// they are formed on use.
template <class T, bool Conj> struct leaf_recips {
  T table[leaf_table];
  const T *a;
  qor_int lda;
  void fill(const T *a_, qor_int lda_, qor_int order) {
    a = a_;
    lda = lda_;
    qor_int filled = order < leaf_table ? order : leaf_table;
    for (qor_int i = 0; i < filled; i++) table[i] = leaf_traits<T>::template recip<Conj>(a[i * (lda + 1)]);
  }
  T operator[](qor_int i) const {
    return i < leaf_table ? table[i] : leaf_traits<T>::template recip<Conj>(a[i * (lda + 1)]);
  }
};

QOR_CLASS_END
