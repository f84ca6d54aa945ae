// Right-side diagonal-block kernels of the complex TRMM: B := alpha*B*op(A) in place for one
// n x n triangular block, op(A) = A (c/ztrmrn), A^T (c/ztrmrt) or A^H (c/ztrmrc).
//
// Every element is one inner product along its row of B: S(i, j) = diagonal term + the terms
// B(i, k)*op(A)(k, j) with k moving away from the diagonal, and the result alpha*S. Columns are
// computed in the order in which no column is overwritten while a later one still needs it, so
// rows are independent; each row is finished before the next. How a sum is accumulated depends
// on the kernel and on whether the row is one of the first 4*floor(m/4) rows (block rows) or a
// leftover row, following the register layout the kernels stand for:
//   running   one sum, each product added whole
//   four      four interleaved partial sums, merged, then the remaining terms
//   lanes     two interleaved partial sums, merged, then an odd last term
//   staged    lanes over the terms in multiples of eight, then lanes over the rest
//   termwise  each of the four real products added on its own
#include "blas/kernels/common/trmm_complex.h"
#include "blas/kernels/common/complex_ops.h"

QOR_CLASS_BEGIN
namespace {

enum trmr_form { TRMR_N, TRMR_T, TRMR_C };
enum trmr_scheme { SUM_RUNNING, SUM_FOUR, SUM_LANES, SUM_STAGED, SUM_TERMWISE };

// b*op(a) for the stored element a of the form's term.
template <int F, class T> inline T term(T b, T a) {
  typedef real_t<T> R;
  if (F == TRMR_C) {
    R re = rounded(b.re * a.re) + rounded(b.im * a.im);
    R im = rounded(b.im * a.re) - rounded(b.re * a.im);
    return T{re, im};
  }
  return T{rounded(b.re * a.re) - rounded(b.im * a.im), rounded(b.re * a.im) + rounded(b.im * a.re)};
}

// S + b*op(a), one real product at a time; `block` selects the order of the imaginary part.
template <int F, class T> inline T termwise(T s, T b, T a, bool block) {
  if (F == TRMR_C) s.re = (s.re + rounded(a.re * b.re)) + rounded(a.im * b.im);
  else s.re = (s.re + rounded(a.re * b.re)) - rounded(a.im * b.im);
  if (block) {
    if (F == TRMR_C) s.im = (s.im - rounded(b.re * a.im)) + rounded(b.im * a.re);
    else s.im = (s.im + rounded(b.re * a.im)) + rounded(b.im * a.re);
  } else {
    if (F == TRMR_C) s.im = (s.im + rounded(b.im * a.re)) - rounded(b.re * a.im);
    else s.im = (s.im + rounded(b.im * a.re)) + rounded(b.re * a.im);
  }
  return s;
}

// The terms of one sum in walking order: B(i, k) and the stored element of A for k = k0,
// k0 + dk, ... (count of them).
template <class T> struct trmr_terms {
  const T *brow;  // B(i, 0)
  qor_int ldb;
  const T *arow;  // A(j, 0) (t, c) or A(0, j) (n)
  qor_int astride;
  qor_int k0, dk, count;
  T b(qor_int e) const { return brow[(k0 + e * dk) * ldb]; }
  T a(qor_int e) const { return arow[(k0 + e * dk) * astride]; }
};

// Terms [from, to) summed as two lanes onto `start`, an odd last one added after the merge.
template <int F, class T> T lanes(T start, const trmr_terms<T> &t, qor_int from, qor_int to) {
  const qor_int count = to - from;
  if (count < 2) {
    for (qor_int e = from; e < to; e++) start = add(start, term<F>(t.b(e), t.a(e)));
    return start;
  }
  T l0 = start, l1 = zero<T>();
  qor_int e = from;
  for (; e + 1 < to; e += 2) {
    l0 = add(l0, term<F>(t.b(e), t.a(e)));
    l1 = add(l1, term<F>(t.b(e + 1), t.a(e + 1)));
  }
  T s = add(l0, l1);
  if (e < to) s = add(s, term<F>(t.b(e), t.a(e)));
  return s;
}

template <int F, class T> T sum(trmr_scheme scheme, T diag, const trmr_terms<T> &t, bool block) {
  const qor_int c = t.count;
  T s = diag;
  switch (scheme) {
    case SUM_RUNNING:
      for (qor_int e = 0; e < c; e++) s = add(s, term<F>(t.b(e), t.a(e)));
      return s;
    case SUM_FOUR: {
      if (c < 4) return sum<F>(SUM_RUNNING, diag, t, block);
      T p[4] = {diag, zero<T>(), zero<T>(), zero<T>()};
      const qor_int q4 = c - c % 4;
      for (qor_int e = 0; e < q4; e++) p[e % 4] = add(p[e % 4], term<F>(t.b(e), t.a(e)));
      s = add(add(add(p[0], p[1]), p[2]), p[3]);
      for (qor_int e = q4; e < c; e++) s = add(s, term<F>(t.b(e), t.a(e)));
      return s;
    }
    case SUM_LANES:
      return lanes<F>(diag, t, 0, c);
    case SUM_STAGED: {
      if (c < 8) return lanes<F>(diag, t, 0, c);
      const qor_int q8 = c - c % 8;
      return lanes<F>(lanes<F>(diag, t, 0, q8), t, q8, c);
    }
    case SUM_TERMWISE:
      for (qor_int e = 0; e < c; e++) s = termwise<F>(s, t.b(e), t.a(e), block);
      return s;
  }
  return s;
}

template <int F, class T>
void trmr(qor_int m, qor_int n, T alpha, const T *a, qor_int lda, T *b, qor_int ldb, bool upper, bool nonunit,
          trmr_scheme block_scheme, trmr_scheme leftover_scheme) {
  // Columns left to right when op(A) is lower triangular, right to left when upper.
  const bool forward = (F != TRMR_N) == upper;
  const qor_int block_rows = m - m % 4;
  for (qor_int i = 0; i < m; i++) {
    const bool block = i < block_rows;
    const trmr_scheme scheme = block ? block_scheme : leftover_scheme;
    for (qor_int c = 0; c < n; c++) {
      const qor_int j = forward ? c : n - 1 - c;
      trmr_terms<T> t;
      t.brow = b + i, t.ldb = ldb;
      if (F == TRMR_N) t.arow = a + j * lda, t.astride = 1;
      else t.arow = a + j, t.astride = lda;
      t.dk = forward ? 1 : -1;
      t.k0 = j + t.dk;
      t.count = forward ? n - 1 - j : j;
      const T bij = b[i + j * ldb];
      const T diag = nonunit ? term<F>(bij, a[j + j * lda]) : bij;
      const T s = sum<F>(scheme, diag, t, block);
      b[i + j * ldb] = mul(alpha, s);
    }
  }
}

}  // namespace
QOR_CLASS_END

using namespace qor::QOR_CLASS;

#define QOR_TRMR(name, T, form, block_scheme, leftover_scheme)                                   \
  QOR_TRM_KERNEL(name, T) {                                                                      \
    if (*m <= 0 || *n <= 0) return;                                                              \
    trmr<form>(*m, *n, *alpha, a, *lda, b, *ldb, *upper != 0, *nonunit != 0, block_scheme, leftover_scheme); \
  }
QOR_TRMR(ztrmrn, qor_complex16, TRMR_N, SUM_RUNNING, SUM_FOUR)
QOR_TRMR(ztrmrt, qor_complex16, TRMR_T, SUM_RUNNING, SUM_FOUR)
QOR_TRMR(ztrmrc, qor_complex16, TRMR_C, SUM_RUNNING, SUM_RUNNING)
QOR_TRMR(ctrmrn, qor_complex8, TRMR_N, SUM_TERMWISE, SUM_TERMWISE)
QOR_TRMR(ctrmrt, qor_complex8, TRMR_T, SUM_LANES, SUM_STAGED)
QOR_TRM_KERNEL(ctrmrc, qor_complex8) {
  if (*m <= 0 || *n <= 0) return;
  if (*nonunit != 0) trmr<TRMR_C>(*m, *n, *alpha, a, *lda, b, *ldb, *upper != 0, true, SUM_LANES, SUM_STAGED);
  else trmr<TRMR_C>(*m, *n, *alpha, a, *lda, b, *ldb, *upper != 0, false, SUM_TERMWISE, SUM_TERMWISE);
}
