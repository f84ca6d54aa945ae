// The walk of the blocked triangular routines (TRSM and TRMM, every level): the triangle of A is
// cut into diagonal blocks of S rows (side 'L') or columns (side 'R'), the other dimension of B
// into panels of P columns (left) or rows (right). For each block and panel a leaf handles the
// diagonal block of A against that block of B, and one GEMM (beta one) carries the coupling with
// the part of the triangle the walk has not reached yet. Nothing is allocated or copied: the
// leaf and the GEMM get sub-matrices of the caller's A and B with the caller's leading dimensions.
//
// The level routine fixes a case (side, uplo, transposition) and hands the walk its row of a
// case table, walk_case: P, S, the leaf (an adapter of uniform signature that calls the next
// level or a kernel with the arguments it needs), and for a multiply whether a GEMM with k = 0
// is issued. Everything else follows from the kind of walk:
//
//                     solve (WALK_SOLVE)                   multiply (WALK_MULTIPLY)
//   direction         forward when op(A) is lower (left)   the opposite of the solve
//                     or upper (right) triangular
//   loops             blocks outside, panels inside        panels outside, blocks inside
//   leaf, then GEMM   rest -= op(A)(rest, block) * block   block += op(A)(block, rest) * rest
//                     (alpha -1: the rows or columns      (caller's alpha: the rows or
//                     still to solve)                       columns not yet overwritten)
//
// "rest" is the part of the triangle beyond the block in the walk's direction: after it when the
// walk runs forward (downwards, rightwards), before it when backward. Blocks run forward from the
// first row (the short one last, at the far end) or backward aligned to the last row (the short
// one last, at the first rows). The GEMM operand of A lies strictly inside the triangle, outside
// the diagonal blocks, so the other triangle and the diagonal reach only the leaves.
//
// A solve issues every GEMM, also with m or n zero for the last block (GEMM returns at once); a
// multiply issues it only when k >= 1 unless its case says it is issued always.
#pragma once
#include "blas/kernels/common/complex_ops.h"
#include "service/export.h"

#define QOR_SET QOR_CLASS
#include "blas/kernels/set_symbols.inc"
#undef QOR_SET

QOR_CLASS_BEGIN

enum walk_kind { WALK_SOLVE, WALK_MULTIPLY };

// The call being walked. side .. diag are the caller's strings, handed on unchanged to leaves
// that take them; alpha is what the leaves receive (one for a solve, the caller's alpha for a
// multiply), gemm_alpha what the GEMM calls receive (minus one, or the caller's alpha);
// gemm_trans is the GEMM letter of a transposed operand of A ("T", "C" or the caller's transa),
// gemm_none that of an operand as stored (some callers hand over whole words).
template <class T> struct walk_args {
  const char *side, *uplo, *transa, *diag;
  bool left, upper, trans;
  qor_int m, n;
  const T *alpha, *gemm_alpha;
  const char *gemm_trans;
  const T *a;
  qor_int lda;
  T *b;
  qor_int ldb;
  const char *gemm_none = "N";
};

// Leaf adapter: the diagonal block of A at a, the rows x cols block of B at b.
template <class T> using walk_leaf = void (*)(const walk_args<T> &w, qor_int rows, qor_int cols, const T *a, T *b);

template <class T> struct walk_case {
  qor_int panel, block;
  walk_leaf<T> leaf;
  bool gemm_always;
};

// The constants handed to GEMM by address.
template <class T> struct walk_const {
  static constexpr T one = T(1), minus_one = T(-1);
};
template <> struct walk_const<qor_complex8> {
  static constexpr qor_complex8 one = {1, 0}, minus_one = {-1, -0.0f};
};
template <> struct walk_const<qor_complex16> {
  static constexpr qor_complex16 one = {1, 0}, minus_one = {-1, -0.0};
};

// The set's GEMM of the element type, C := alpha*op(A)*op(B) + beta*C.
#define QOR_WALK_GEMM(name, T)                                                                    \
  inline void walk_gemm(const char *ta, const char *tb, qor_int m, qor_int n, qor_int k, const T *alpha, const T *a, \
                        qor_int lda, const T *b, qor_int ldb, T *c, qor_int ldc) {                \
    QOR_BLAS_NAME(name)(ta, tb, &m, &n, &k, alpha, a, &lda, b, &ldb, &walk_const<T>::one, c, &ldc, 1, 1); \
  }
QOR_WALK_GEMM(xsgemm, float)
QOR_WALK_GEMM(xdgemm, double)
QOR_WALK_GEMM(xcgemm, qor_complex8)
QOR_WALK_GEMM(xzgemm, qor_complex16)
#undef QOR_WALK_GEMM

// Leaf and GEMM of the diagonal block at b0 (s rows or columns of the triangle) and the panel at
// p0 (pw columns or rows of B), all counted from 0.
template <class T>
inline void walk_step(walk_kind kind, bool forward, const walk_case<T> &c, const walk_args<T> &w, qor_int b0, qor_int s,
                      qor_int p0, qor_int pw) {
  const qor_int order = w.left ? w.m : w.n;
  const T *a = w.a;
  T *b = w.b;
  const qor_int lda = w.lda, ldb = w.ldb;
  auto A = [a, lda](qor_int i, qor_int j) { return a + i + j * lda; };
  auto B = [b, ldb](qor_int i, qor_int j) { return b + i + j * ldb; };

  if (w.left) c.leaf(w, s, pw, A(b0, b0), B(b0, p0));
  else c.leaf(w, pw, s, A(b0, b0), B(p0, b0));

  const qor_int rest0 = forward ? b0 + s : 0, rest = forward ? order - b0 - s : b0;
  qor_int t0, tn, k0, kn;  // the GEMM's target range of the triangle and its source range
  if (kind == WALK_SOLVE) {
    t0 = rest0, tn = rest, k0 = b0, kn = s;
  } else {
    t0 = b0, tn = s, k0 = rest0, kn = rest;
    if (kn < 1 && !c.gemm_always) return;
  }
  const char *ta = w.trans ? w.gemm_trans : w.gemm_none;
  if (w.left) {
    walk_gemm(ta, w.gemm_none, tn, pw, kn, w.gemm_alpha, w.trans ? A(k0, t0) : A(t0, k0), lda, B(k0, p0), ldb, B(t0, p0),
              ldb);
  } else {
    walk_gemm(w.gemm_none, ta, pw, tn, kn, w.gemm_alpha, B(p0, k0), ldb, w.trans ? A(t0, k0) : A(k0, t0), lda, B(p0, t0),
              ldb);
  }
}

template <class T> void walk(walk_kind kind, const walk_case<T> &c, const walk_args<T> &w) {
  const qor_int order = w.left ? w.m : w.n, width = w.left ? w.n : w.m;
  const qor_int S = c.block, P = c.panel;
  bool forward = w.left ? w.upper == w.trans : w.upper != w.trans;
  if (kind == WALK_MULTIPLY) forward = !forward;
  const qor_int blocks = order > 0 ? (order - 1) / S + 1 : 0, panels = width > 0 ? (width - 1) / P + 1 : 0;
  // Block bi of the walk: its first row (column) and size.
  auto block = [=](qor_int bi, qor_int *b0, qor_int *s) {
    if (forward) {
      *b0 = bi * S;
      *s = order - *b0 < S ? order - *b0 : S;
    } else {
      qor_int b1 = order - bi * S;
      *s = b1 < S ? b1 : S;
      *b0 = b1 - *s;
    }
  };
  auto panel = [=](qor_int pi, qor_int *p0, qor_int *pw) {
    *p0 = pi * P;
    *pw = width - *p0 < P ? width - *p0 : P;
  };
  qor_int b0, s, p0, pw;
  if (kind == WALK_SOLVE) {
    for (qor_int bi = 0; bi < blocks; bi++) {
      block(bi, &b0, &s);
      for (qor_int pi = 0; pi < panels; pi++) {
        panel(pi, &p0, &pw);
        walk_step(kind, forward, c, w, b0, s, p0, pw);
      }
    }
  } else {
    for (qor_int pi = 0; pi < panels; pi++) {
      panel(pi, &p0, &pw);
      for (qor_int bi = 0; bi < blocks; bi++) {
        block(bi, &b0, &s);
        walk_step(kind, forward, c, w, b0, s, p0, pw);
      }
    }
  }
}

// Case of a TRSM or real TRMM call, the row of an eight-row case table: LUN, LLN, LUT, LLT, RUN,
// RLN, RUT, RLT.
inline int walk_case_index(bool left, bool upper, bool trans) {
  return (left ? 0 : 4) + (upper ? 0 : 1) + (trans ? 2 : 0);
}
// Case of a complex call, the row of a twelve-row table: the eight above, then the conjugate
// transposes LUC, LLC, RUC, RLC.
inline int walk_case_index(bool left, bool upper, bool trans, bool conj) {
  return conj ? 8 + (left ? 0 : 2) + (upper ? 0 : 1) : walk_case_index(left, upper, trans);
}

QOR_CLASS_END
