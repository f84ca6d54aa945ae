// Complex single band triangular multiply, x := op(A)*x in place, A n x n with k off-diagonals
// in the standard's band storage; x is passed as its lowest-addressed element.
//
// The order of every sum is fixed. Without transposition each x(i) is its diagonal term s(i)
// followed by its off-diagonal terms: upper, columns ascending; lower, columns descending, or
// with unit stride in the order the columns are processed there (corner columns from n down
// one at a time, then the full-band columns in pairs from the bottom, the lower column of a
// pair first, then column 1 alone when the count of full-band columns is odd).
//
// Transposed, with other strides, each output sums its terms from the diagonal outwards in
// pair sums, eight at a time into two accumulators. With unit stride the terms run in
// ascending row order and are summed in two lanes whose split follows the alignment of a
// deciding matrix element (the SSE2 loop peels one element to reach a 16-byte boundary): the
// first term of the pair's lower (upper triangle) or higher (lower triangle) column for the
// full-band columns taken in pairs, whose blocks are 4 terms, and the column's own first term
// otherwise, with blocks of 8. So those results can change in the last bits when A moves by 8
// bytes; nothing else depends on an address.
#include "blas/kernels/common/complex_ops.h"
#include "blas/kernels/common/level1_lanes.h"

QOR_KERNEL_API void QOR_BLAS_NAME(ctbmv_f)(const char *uplo, const char *trans, const char *diag, const qor_int *n,
                                         const qor_int *k, const qor_complex8 *a, const qor_int *lda,
                                         qor_complex8 *x, const qor_int *incx, int uplo_len, int trans_len,
                                         int diag_len);

QOR_CLASS_BEGIN
namespace {

typedef qor_complex8 c8;

// a*v, or conj(a)*v; each real product rounded, then each two-term sum.
template <bool Conj> inline c8 prod(c8 a, c8 v) {
  if (Conj) return c8{rounded(a.re * v.re) + rounded(a.im * v.im), rounded(a.re * v.im) - rounded(a.im * v.re)};
  return c8{rounded(a.re * v.re) - rounded(a.im * v.im), rounded(a.re * v.im) + rounded(a.im * v.re)};
}
inline c8 plus(c8 a, c8 b) { return c8{a.re + b.re, a.im + b.im}; }

// The band: A(i, j) and its address; column j starts lda elements after column j - 1.
template <bool Upper> struct cband {
  const c8 *a;
  qor_int lda, k;
  const c8 *at(qor_int i, qor_int j) const { return a + (Upper ? k + i - j : i - j) + (j - 1) * lda; }
  c8 operator()(qor_int i, qor_int j) const { return *at(i, j); }
};

// Element i (1-based) of x.
template <bool Contig> struct cx {
  c8 *x1;
  qor_int inc;
  c8 &operator()(qor_int i) const { return x1[(i - 1) * (Contig ? 1 : inc)]; }
};

template <bool Upper, bool Conj, bool Unit, class X> inline c8 diag_term(const cband<Upper> &A, X x, qor_int j) {
  return Unit ? x(j) : prod<Conj>(A(j, j), x(j));
}

// Trans N, upper: x(i) = s(i) + t(i, i+1) + ... in ascending columns, rows ascending so that
// every x(j) read is still the old one.
template <bool Unit, class X> void n_upper(qor_int n, const cband<true> &A, X x) {
  for (qor_int i = 1; i <= n; i++) {
    c8 s = diag_term<true, false, Unit>(A, x, i);
    qor_int last = i + A.k < n ? i + A.k : n;
    for (qor_int j = i + 1; j <= last; j++) s = plus(s, prod<false>(A(i, j), x(j)));
    x(i) = s;
  }
}

// Trans N, lower, other strides: columns descending for each row, rows descending.
template <bool Unit, class X> void n_lower_rows(qor_int n, const cband<false> &A, X x) {
  for (qor_int i = n; i >= 1; i--) {
    c8 s = diag_term<false, false, Unit>(A, x, i);
    qor_int first = i - A.k > 1 ? i - A.k : 1;
    for (qor_int j = i - 1; j >= first; j--) s = plus(s, prod<false>(A(i, j), x(j)));
    x(i) = s;
  }
}

// Trans N, lower, unit stride, by columns in their processing order.
template <bool Unit, class X> void n_lower_cols(qor_int n, const cband<false> &A, X x) {
  qor_int k = A.k, f = n - k > 0 ? n - k : 0;
  auto single = [&](qor_int j) {
    c8 v = x(j);
    x(j) = Unit ? v : prod<false>(A(j, j), v);
    qor_int last = j + k < n ? j + k : n;
    for (qor_int i = j + 1; i <= last; i++) x(i) = plus(x(i), prod<false>(A(i, j), v));
  };
  for (qor_int j = n; j > f; j--) single(j);
  qor_int j = f - 1;
  for (; j >= 1; j -= 2) {
    // Columns j and j+1, both full-band: rows j+1 .. j+k from column j, j+2 .. j+1+k from j+1.
    c8 v0 = x(j), v1 = x(j + 1);
    x(j) = Unit ? v0 : prod<false>(A(j, j), v0);
    x(j + 1) = Unit ? v1 : prod<false>(A(j + 1, j + 1), v1);
    if (k == 0) continue;
    x(j + 1) = plus(x(j + 1), prod<false>(A(j + 1, j), v0));
    for (qor_int i = j + 2; i <= j + k; i++)
      x(i) = plus(plus(x(i), prod<false>(A(i, j), v0)), prod<false>(A(i, j + 1), v1));
    x(j + 1 + k) = plus(x(j + 1 + k), prod<false>(A(j + 1 + k, j + 1), v1));
  }
  if (j == 0) single(1);
}

// Transposed, other strides: output j from its c terms nearest the diagonal first, e(q) for
// q = 1..c; pair sums, four terms at a time into two accumulators while a block of eight
// remains, then the rest in pairs and a last single term.
template <class E> c8 pair_sum(c8 s, qor_int c, E e) {
  qor_int m = c / 8 * 8, q = 0;
  if (m > 0) {
    c8 a0 = s, a1 = c8{0, 0};
    for (; q < m; q += 4) {
      a0 = plus(a0, plus(e(q + 1), e(q + 2)));
      a1 = plus(a1, plus(e(q + 3), e(q + 4)));
    }
    s = plus(a0, a1);
  }
  for (; q + 2 <= c; q += 2) s = plus(s, plus(e(q + 1), e(q + 2)));
  if (q < c) s = plus(s, e(c));
  return s;
}

template <bool Upper, bool Conj, bool Unit, class X> void t_strided(qor_int n, const cband<Upper> &A, X x) {
  for (qor_int jj = 1; jj <= n; jj++) {
    qor_int j = Upper ? n + 1 - jj : jj;
    qor_int c = Upper ? (j - 1 < A.k ? j - 1 : A.k) : (n - j < A.k ? n - j : A.k);
    auto e = [&](qor_int q) {
      qor_int i = Upper ? j - q : j + q;
      return prod<Conj>(A(i, j), x(i));
    };
    x(j) = pair_sum(diag_term<Upper, Conj, Unit>(A, x, j), c, e);
  }
}

// Transposed, unit stride: the c terms e(1..c) of one output in ascending row order, summed
// after s in two lanes with blocks of b terms, the peel p set by the deciding address.
template <class E> c8 lane_sum(c8 s, qor_int c, int b, const void *deciding, E e) {
  uintptr_t ad = (uintptr_t)deciding;
  qor_int p = ad % 16 == 0 ? 0 : 1, q = 0;
  if (ad % 8 != 0 || c - p < b) {
    for (q = 1; q <= c; q++) s = plus(s, e(q));
    return s;
  }
  if (p == 1) s = plus(s, e(++q));
  // The main part, then (blocks of 8 only) the largest even stretch of what remains.
  qor_int main_len = (c - p) / b * b;
  for (int stretch = 0; stretch < (b == 8 ? 2 : 1); stretch++) {
    qor_int len = stretch == 0 ? main_len : (c - q) / 2 * 2;
    if (len == 0) continue;
    c8 lane0 = plus(s, e(q + 1)), lane1 = e(q + 2);
    for (qor_int r = 3; r <= len; r += 2) {
      lane0 = plus(lane0, e(q + r));
      lane1 = plus(lane1, e(q + r + 1));
    }
    s = plus(lane0, lane1);
    q += len;
  }
  for (q = q + 1; q <= c; q++) s = plus(s, e(q));
  return s;
}

template <bool Upper, bool Conj, bool Unit, class X> void t_unit(qor_int n, const cband<Upper> &A, X x) {
  qor_int k = A.k, f = n - k > 0 ? n - k : 0;
  // Output j with block size b and the given deciding address.
  auto output = [&](qor_int j, int b, const c8 *deciding) {
    qor_int first = Upper ? (j - k > 1 ? j - k : 1) : j + 1;
    qor_int c = Upper ? j - first : (n - j < k ? n - j : k);
    auto e = [&](qor_int q) {
      qor_int i = first + q - 1;
      return prod<Conj>(A(i, j), x(i));
    };
    x(j) = lane_sum(diag_term<Upper, Conj, Unit>(A, x, j), c, b, deciding, e);
  };
  auto own = [&](qor_int j) {
    qor_int first = Upper ? (j - k > 1 ? j - k : 1) : j + 1;
    return A.at(first, j);
  };
  if (Upper) {
    qor_int j = n;
    for (; j - 1 >= k + 1; j -= 2) {
      const c8 *d = own(j - 1);
      output(j, 4, d);
      output(j - 1, 4, d);
    }
    if (j == k + 1) output(j, 8, own(j));
    for (j = k < n ? k : n; j >= 1; j--) output(j, 8, own(j));
  } else {
    qor_int j = 1;
    for (; j + 1 <= f; j += 2) {
      const c8 *d = own(j + 1);
      output(j, 4, d);
      output(j + 1, 4, d);
    }
    if (j == f) output(j, 8, own(j));
    for (j = f + 1; j <= n; j++) output(j, 8, own(j));
  }
}

inline bool letter_is(const char *p, char upper) { return *p == upper || *p == upper + ('a' - 'A'); }

template <bool Upper, bool Unit, class X> void tbmv_op(char op, qor_int n, const cband<Upper> &A, X x, bool contig) {
  if (op == 'N') {
    if constexpr (Upper) n_upper<Unit>(n, A, x);
    else if (contig) n_lower_cols<Unit>(n, A, x);
    else n_lower_rows<Unit>(n, A, x);
  } else if (op == 'T') {
    if (contig) t_unit<Upper, false, Unit>(n, A, x);
    else t_strided<Upper, false, Unit>(n, A, x);
  } else {
    if (contig) t_unit<Upper, true, Unit>(n, A, x);
    else t_strided<Upper, true, Unit>(n, A, x);
  }
}

template <bool Upper, class X> void tbmv_diag(char op, bool unit, qor_int n, const cband<Upper> &A, X x, bool contig) {
  if (unit) tbmv_op<Upper, true>(op, n, A, x, contig);
  else tbmv_op<Upper, false>(op, n, A, x, contig);
}

template <class X> void tbmv(bool upper, char op, bool unit, qor_int n, const c8 *a, qor_int lda, qor_int k, X x,
                             bool contig) {
  if (upper) tbmv_diag(op, unit, n, cband<true>{a, lda, k}, x, contig);
  else tbmv_diag(op, unit, n, cband<false>{a, lda, k}, x, contig);
}

}  // namespace
QOR_CLASS_END

using namespace qor::QOR_CLASS;

// Letters in both cases: trans N, T, anything else the conjugate transpose; uplo U, anything
// else lower; diag N a stored diagonal, anything else a unit one (never read).
QOR_KERNEL_API void QOR_BLAS_NAME(ctbmv_f)(const char *uplo, const char *trans, const char *diag, const qor_int *n,
                                         const qor_int *k, const qor_complex8 *a, const qor_int *lda,
                                         qor_complex8 *x, const qor_int *incx, int uplo_len, int trans_len,
                                         int diag_len) {
  qor_int nn = *n, inc = *incx;
  if (nn <= 0) return;
  bool upper = letter_is(uplo, 'U'), unit = !letter_is(diag, 'N');
  char op = letter_is(trans, 'N') ? 'N' : letter_is(trans, 'T') ? 'T' : 'C';
  if (inc == 1) tbmv(upper, op, unit, nn, a, *lda, *k, cx<true>{x, 1}, true);
  else tbmv(upper, op, unit, nn, a, *lda, *k, cx<false>{inc > 0 ? x : x - (nn - 1) * inc, inc}, false);
}
