// Left-side diagonal-block kernels of the complex single TRMM: B := alpha*op(A)*B in place for
// one m x m triangular block, op(A) = A (ctrmln), A^T (ctrmlt) or A^H (ctrmlc).
//
// Rows are taken in groups of four, from the top when op(A) is upper triangular (each row needs
// the rows below it) and from the bottom when lower, then the m mod 4 leftover rows; every sum
// reads only rows not yet overwritten. The terms of each sum and their order are fixed; the
// grouping into partial sums follows the vector layout this kernel stands for:
//   - ctrmln, ctrmlt: a group row adds the terms outside its group in two interleaved partial
//     sums when the operand walked in pairs (B for ctrmln upper, A for ctrmlt) sits on an
//     8-byte boundary, after one leading term when it is 8 but not 16 bytes off; results can
//     therefore depend on the arrays' offsets from 16-byte boundaries.
//   - ctrmlc: the term next to the diagonal is one complex product; every further term is
//     added by its four real products, so the conjugated product never exists as a value. The
//     columns go in pairs and a last single one: the pair pass adds a few terms with their
//     real part formed first.
#include <stdint.h>

#include "blas/kernels/common/trmm_complex.h"
#include "blas/kernels/common/complex_ops.h"

QOR_CLASS_BEGIN
namespace {

typedef qor_complex8 c8;
enum trml_form { TRML_N, TRML_T, TRML_C };

// a*b with a the stored element, conjugated: the whole product.
inline c8 conj_product(c8 a, c8 b) { return mul(conj(a), b); }
// s + conj(a)*b by the four real products, one at a time.
inline c8 conj_split(c8 s, c8 a, c8 b) {
  s.re = (s.re + rounded(a.re * b.re)) + rounded(a.im * b.im);
  s.im = (s.im + rounded(a.re * b.im)) - rounded(a.im * b.re);
  return s;
}
// The same with the real part of the product formed before it is added.
inline c8 conj_real_whole(c8 s, c8 a, c8 b) {
  s.re = s.re + (rounded(a.re * b.re) + rounded(a.im * b.im));
  s.im = (s.im + rounded(a.re * b.im)) - rounded(a.im * b.re);
  return s;
}

// ctrmln and ctrmlt.
template <int F>
void ctrml_nt(qor_int m, qor_int n, c8 alpha, const c8 *a, qor_int lda, c8 *b, qor_int ldb, bool upper,
              bool nonunit) {
  const bool down = (F == TRML_N) == upper;
  const qor_int r = m % 4;
  auto elem = [=](qor_int i, qor_int k) { return F == TRML_N ? a[i + k * lda] : a[k + i * lda]; };
  for (qor_int j = 0; j < n; j++) {
    c8 *bj = b + j * ldb;
    auto t = [=](qor_int i, qor_int k) { return mul(elem(i, k), bj[k]); };
    auto d = [=](qor_int i) { return nonunit ? mul(elem(i, i), bj[i]) : bj[i]; };
    auto group = [&](qor_int i0) {
      // Terms outside the group: u(1) .. u(L).
      qor_int L, first, step;
      uintptr_t ref = 0;
      bool referenced = true;
      if (down) {
        L = m - i0 - 4, first = i0 + 4, step = 1;
        ref = F == TRML_N ? (uintptr_t)b + (uintptr_t)((i0 + 4) + j * ldb) * sizeof(c8)
                          : (uintptr_t)a + (uintptr_t)((i0 + 4) + (i0 + 3) * lda) * sizeof(c8);
      } else if (F == TRML_N) {
        L = i0, first = i0 - 1, step = -1, referenced = false;
      } else {
        L = i0, first = 0, step = 1;
        ref = (uintptr_t)a + (uintptr_t)(i0 * lda) * sizeof(c8);
      }
      qor_int lead = 0;
      bool pairs = true;
      if (referenced) {
        if (ref % 8 != 0) pairs = false;
        else lead = ref % 16 == 0 ? 0 : 1;
      }
      if (L < lead + 2) pairs = false;
      c8 s[4];
      for (int q = 0; q < 4; q++) {
        const qor_int i = i0 + q;
        const int terms = down ? 3 - q : q;
        const qor_int dir = down ? 1 : -1;
        c8 P = zero<c8>();
        if (terms > 0) {
          P = t(i, i + dir);
          for (int e = 2; e <= terms; e++) P = add(P, t(i, i + e * dir));
        }
        auto u = [&](qor_int e) { return t(i, first + e * step); };  // e counts from 0
        c8 R;
        if (!pairs) {
          R = P;
          for (qor_int e = 0; e < L; e++) R = add(R, u(e));
        } else {
          c8 s0 = P, s1 = zero<c8>();
          qor_int e = 0;
          if (lead == 1) s0 = add(s0, u(e++));
          for (; e + 1 < L; e += 2) {
            s0 = add(s0, u(e));
            s1 = add(s1, u(e + 1));
          }
          R = add(s0, s1);
          if (e < L) R = add(R, u(e));
        }
        s[q] = add(d(i), R);
      }
      for (int q = 0; q < 4; q++) bj[i0 + q] = mul(alpha, s[q]);
    };
    if (down) {
      for (qor_int i0 = 0; i0 + 4 <= m; i0 += 4) group(i0);
      for (qor_int i = m - r; i < m; i++) {
        c8 S = d(i);
        for (qor_int k = i + 1; k < m; k++) S = add(S, t(i, k));
        bj[i] = mul(alpha, S);
      }
    } else {
      for (qor_int i0 = m - 4; i0 >= r; i0 -= 4) group(i0);
      for (qor_int i = r - 1; i >= 0; i--) {
        c8 T = zero<c8>();
        if (i > 0) {
          T = t(i, 0);
          for (qor_int k = 1; k < i; k++) T = add(T, t(i, k));
        }
        bj[i] = mul(alpha, add(d(i), T));
      }
    }
  }
}

// ctrmlc, one column; `pair` tells the pass that takes two columns at a time.
void ctrmlc_column(qor_int m, c8 alpha, const c8 *a, qor_int lda, c8 *bj, bool upper, bool nonunit, bool pair) {
  const bool down = !upper;
  const qor_int r = m % 4;
  auto A = [=](qor_int k, qor_int i) { return a[k + i * lda]; };
  auto d = [=](qor_int i) { return nonunit ? conj_product(A(i, i), bj[i]) : bj[i]; };
  auto group = [&](qor_int i0) {
    c8 out[4];
    for (int q = 0; q < 4; q++) {
      const qor_int i = i0 + q;
      // Sum of the off-diagonal terms, from the diagonal outwards.
      c8 S;
      qor_int k;
      const bool alone = down ? q == 3 : q == 0;  // no term inside the group
      const qor_int dir = down ? 1 : -1;
      if (alone) {
        S = zero<c8>();
        k = i + dir;
      } else {
        S = conj_product(A(i + dir, i), bj[i + dir]);
        k = i + 2 * dir;
      }
      const bool whole = pair && upper && !nonunit && q == 3;
      if (down) {
        for (; k < m; k++) S = conj_split(S, A(k, i), bj[k]);
      } else {
        for (; k >= 0; k--)
          S = whole && k < i0 ? conj_real_whole(S, A(k, i), bj[k]) : conj_split(S, A(k, i), bj[k]);
      }
      // The diagonal part alpha*conj(A(i, i))*b(i).
      c8 D;
      if (!nonunit) D = mul(alpha, bj[i]);
      else if (q == (down ? 2 : 1)) D = mul(conj(A(i, i)), mul(alpha, bj[i]));
      else D = mul(mul(conj(A(i, i)), alpha), bj[i]);
      out[q] = add(D, mul(alpha, S));
    }
    for (int q = 0; q < 4; q++) bj[i0 + q] = out[q];
  };
  if (down) {
    for (qor_int i0 = 0; i0 + 4 <= m; i0 += 4) group(i0);
    for (qor_int i = m - r; i < m; i++) {
      c8 S = d(i);
      if (i + 1 < m) S = pair ? conj_real_whole(S, A(i + 1, i), bj[i + 1]) : conj_split(S, A(i + 1, i), bj[i + 1]);
      if (i + 2 < m) S = conj_split(S, A(i + 2, i), bj[i + 2]);
      bj[i] = mul(alpha, S);
    }
  } else {
    for (qor_int i0 = m - 4; i0 >= r; i0 -= 4) group(i0);
    for (qor_int i = r - 1; i >= 0; i--) {
      c8 T = zero<c8>();
      if (i == 1) {
        T = conj_product(A(0, 1), bj[0]);
      } else if (i == 2) {
        if (pair) T = conj_real_whole(conj_product(A(0, 2), bj[0]), A(1, 2), bj[1]);
        else T = conj_split(conj_product(A(1, 2), bj[1]), A(0, 2), bj[0]);
      }
      bj[i] = mul(alpha, add(d(i), T));
    }
  }
}

void ctrmlc(qor_int m, qor_int n, c8 alpha, const c8 *a, qor_int lda, c8 *b, qor_int ldb, bool upper, bool nonunit) {
  const qor_int paired = n - n % 2;
  for (qor_int j = 0; j < n; j++) ctrmlc_column(m, alpha, a, lda, b + j * ldb, upper, nonunit, j < paired);
}

}  // namespace
QOR_CLASS_END

using namespace qor::QOR_CLASS;

QOR_TRM_KERNEL(ctrmln, qor_complex8) {
  if (*m <= 0 || *n <= 0) return;
  ctrml_nt<TRML_N>(*m, *n, *alpha, a, *lda, b, *ldb, *upper != 0, *nonunit != 0);
}
QOR_TRM_KERNEL(ctrmlt, qor_complex8) {
  if (*m <= 0 || *n <= 0) return;
  ctrml_nt<TRML_T>(*m, *n, *alpha, a, *lda, b, *ldb, *upper != 0, *nonunit != 0);
}
QOR_TRM_KERNEL(ctrmlc, qor_complex8) {
  if (*m <= 0 || *n <= 0) return;
  ctrmlc(*m, *n, *alpha, a, *lda, b, *ldb, *upper != 0, *nonunit != 0);
}
