// Shared by the packed triangular solve and multiply of real and single-complex elements: the
// packed column addressing, the x view, the products and quotients, and the lane-split sums
// whose shape (head to a 16-byte boundary, L lanes, lane combination) fixes the rounding of
// every transposed inner product.
#pragma once
#include <stdint.h>

#include "blas/kernels/common/ref_common.h"

QOR_CLASS_BEGIN
namespace tp {
namespace {

// Element k (1-based) of x. The caller passes the lowest address; for incx < 0 element 1 lies
// at the far end. Unit builds in the stride 1.
template <class T, bool Unit> struct xview {
  T *p;
  qor_int inc;
  T &operator()(qor_int k) const { return Unit ? p[k - 1] : p[(k - 1) * inc]; }
};
template <class T, bool Unit> inline xview<T, Unit> xview_of(T *x, qor_int n, qor_int incx) {
  return xview<T, Unit>{incx < 0 ? x - (n - 1) * incx : x, incx};
}

// Column j of a packed triangle as a pointer c with A(i, j) = c[i - 1]. Upper columns hold rows
// 1..j, lower columns rows j..n; the pointer always lies inside the array.
template <bool Upper, class T> inline const T *pcol(const T *ap, qor_int n, qor_int j) {
  return Upper ? ap + j * (j - 1) / 2 : ap + (j - 1) * (2 * n - j) / 2;
}

template <class T> inline bool elem_aligned(const T *p) { return (uintptr_t)p % sizeof(T) == 0; }
// Elements from p to the next 16-byte boundary (0 on one).
template <class T> inline qor_int to_boundary(const T *p) {
  return (qor_int)(((16 - ((uintptr_t)p & 15)) & 15) / sizeof(T));
}

// op(a)*v with the matrix element first; the conjugate for the conjugate transpose.
template <bool Conj, class T> inline T prod(T a, T v) { return mul(conj_if<Conj>(a), v); }

// b / op(d). Real: one true division. Single complex: both operands widened to double,
// b*conj(d) / |d|^2 there (the squares cannot overflow or underflow for single inputs, so no
// scaling and no test of the denominator), each quotient rounded once to single.
template <bool Conj> inline float quot(float b, float d) { return b / d; }
template <bool Conj> inline double quot(double b, double d) { return b / d; }
template <bool Conj> inline qor_complex8 quot(qor_complex8 b, qor_complex8 d) {
  qor_complex8 e = conj_if<Conj>(d);
  double br = b.re, bi = b.im, dr = e.re, di = e.im;
  double re = rounded(dr * br) + rounded(di * bi);
  double im = rounded(dr * bi) - rounded(di * br);
  double den = rounded(dr * dr) + rounded(di * di);
  return qor_complex8{(float)(re / den), (float)(im / den)};
}
// With a unit diagonal the diagonal element is not read.
template <bool Nonunit, bool Conj, class T> inline T divd(T b, const T *d) {
  if constexpr (Nonunit)
    return quot<Conj>(b, *d);
  else
    return b;
}

template <bool Sub, class T> inline T acc(T s, T t) { return Sub ? sub(s, t) : add(s, t); }

// Four running values s[k] take the terms term(q, k), q = 0..len-1. Without lanes every term is
// taken one at a time. With lanes: the first `head` terms one at a time; s[k] then moves to lane
// 0 of L lanes started at zero and the next L*floor((len-head)/L) terms go to lane q mod L
// (counted from the head); the lanes are combined, (l0 + l2) + (l1 + l3) or l0 + l1; the rest
// one at a time.
template <int L, bool Sub, class T, class F>
inline void lane_sum4(T s[4], qor_int len, qor_int head, bool lanes, F term) {
  qor_int q = 0;
  qor_int h = lanes ? head : len;
  for (; q < h; q++)
    for (int k = 0; k < 4; k++) s[k] = acc<Sub>(s[k], term(q, k));
  if (lanes) {
    T l[4][L];
    for (int k = 0; k < 4; k++) {
      l[k][0] = s[k];
      for (int u = 1; u < L; u++) l[k][u] = zero<T>();
    }
    qor_int end = head + (len - head) / L * L;
    for (; q < end; q += L)
      for (int u = 0; u < L; u++)
        for (int k = 0; k < 4; k++) l[k][u] = acc<Sub>(l[k][u], term(q + u, k));
    for (int k = 0; k < 4; k++) {
      if constexpr (L == 4)
        s[k] = add(add(l[k][0], l[k][2]), add(l[k][1], l[k][3]));
      else
        s[k] = add(l[k][0], l[k][1]);
    }
  }
  for (; q < len; q++)
    for (int k = 0; k < 4; k++) s[k] = acc<Sub>(s[k], term(q, k));
}

// The lane split keyed to the alignment of element e: head = elements to the next 16-byte
// boundary; lanes only when len >= L, len >= head + L and e is aligned to its element size.
struct split {
  qor_int head;
  bool lanes;
};
template <int L, class T> inline split split_at(const T *e, qor_int len) {
  qor_int h = to_boundary(e);
  return split{h, len >= L && len >= h + L && elem_aligned(e)};
}

// Per precision: lanes of a 16-byte register (4 single reals, 2 doubles, 2 single complexes).
template <class T> struct lanes_of {
  static constexpr int L = 16 / sizeof(T);
};

}  // namespace
}  // namespace tp
QOR_CLASS_END
