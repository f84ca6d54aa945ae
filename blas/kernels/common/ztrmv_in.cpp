// Complex double triangular multiply of one block, x := op(A)*x, in a fixed order of operations
// that depends only on n and the three letters, never on the increment or the placement.
//
// Columns (trans N) or outputs (transposed) go four at a time, their four old x values held;
// the n mod 4 leftover is done one at a time, at the narrow end of the triangle (the first
// columns of an upper, the last of a lower triangle; for the transposed forms, after the groups).
// Without transposition each row receives the group's products in one chain (columns ascending
// in the upper, descending in the lower triangle); transposed, four accumulators start from
// the group's own triangle and then take the rows outside it in ascending order. Every product
// is rounded before it is added; every sum is one rounded addition, left to right.
#include "blas/kernels/common/complex_ops.h"
#include "blas/kernels/common/ref_common.h"
#include "blas/kernels/common/ztrmv_in.h"

QOR_CLASS_BEGIN
namespace {

typedef qor_complex16 z16;

// A(r, c)*v, or conj(A(r, c))*v for the conjugate transpose.
template <bool Conj> inline z16 prod(z16 a, z16 v) {
  if (Conj) return z16{rounded(a.re * v.re) + rounded(a.im * v.im), rounded(a.re * v.im) - rounded(a.im * v.re)};
  return z16{rounded(a.re * v.re) - rounded(a.im * v.im), rounded(a.re * v.im) + rounded(a.im * v.re)};
}
inline z16 plus(z16 a, z16 b) { return z16{a.re + b.re, a.im + b.im}; }

// Element k (1-based) of x (the contiguous form has its own type, so that its loops see unit
// stride), and A(r, c).
template <bool Contig> struct zx {
  z16 *x1;
  qor_int inc;
  z16 &operator()(qor_int k) const { return x1[(k - 1) * (Contig ? 1 : inc)]; }
};
struct za {
  const z16 *a;
  qor_int lda;
  z16 operator()(qor_int r, qor_int c) const { return a[(r - 1) + (c - 1) * lda]; }
};

template <bool Unit, class X> void upper_n(qor_int n, za A, X x) {
  qor_int r = n % 4;
  for (qor_int c = 1; c <= r; c++) {
    z16 v = x(c);
    for (qor_int m = 1; m < c; m++) x(m) = plus(x(m), prod<false>(A(m, c), v));
    if (!Unit) x(c) = prod<false>(A(c, c), v);
  }
  for (qor_int c0 = r + 1; c0 + 3 <= n; c0 += 4) {
    z16 y0 = x(c0), y1 = x(c0 + 1), y2 = x(c0 + 2), y3 = x(c0 + 3);
    for (qor_int m = 1; m < c0; m++)
      x(m) = plus(plus(plus(plus(x(m), prod<false>(A(m, c0), y0)), prod<false>(A(m, c0 + 1), y1)),
                       prod<false>(A(m, c0 + 2), y2)),
                  prod<false>(A(m, c0 + 3), y3));
    z16 p01 = prod<false>(A(c0, c0 + 1), y1), p02 = prod<false>(A(c0, c0 + 2), y2),
        p03 = prod<false>(A(c0, c0 + 3), y3), p12 = prod<false>(A(c0 + 1, c0 + 2), y2),
        p13 = prod<false>(A(c0 + 1, c0 + 3), y3), p23 = prod<false>(A(c0 + 2, c0 + 3), y3);
    if (Unit) {
      x(c0) = plus(plus(plus(p01, p02), p03), y0);
      x(c0 + 1) = plus(plus(y1, p12), p13);
      x(c0 + 2) = plus(y2, p23);
    } else {
      x(c0) = plus(plus(plus(prod<false>(A(c0, c0), y0), p01), p02), p03);
      x(c0 + 1) = plus(plus(prod<false>(A(c0 + 1, c0 + 1), y1), p12), p13);
      x(c0 + 2) = plus(prod<false>(A(c0 + 2, c0 + 2), y2), p23);
      x(c0 + 3) = prod<false>(A(c0 + 3, c0 + 3), y3);
    }
  }
}

template <bool Unit, class X> void lower_n(qor_int n, za A, X x) {
  qor_int q = n - n % 4;
  for (qor_int c = n; c > q; c--) {
    z16 v = x(c);
    for (qor_int m = c + 1; m <= n; m++) x(m) = plus(x(m), prod<false>(A(m, c), v));
    if (!Unit) x(c) = prod<false>(A(c, c), v);
  }
  for (qor_int c0 = q - 3; c0 >= 1; c0 -= 4) {
    z16 y0 = x(c0), y1 = x(c0 + 1), y2 = x(c0 + 2), y3 = x(c0 + 3);
    for (qor_int m = c0 + 4; m <= n; m++)
      x(m) = plus(plus(plus(plus(x(m), prod<false>(A(m, c0 + 3), y3)), prod<false>(A(m, c0 + 2), y2)),
                       prod<false>(A(m, c0 + 1), y1)),
                  prod<false>(A(m, c0), y0));
    z16 p32 = prod<false>(A(c0 + 3, c0 + 2), y2), p31 = prod<false>(A(c0 + 3, c0 + 1), y1),
        p30 = prod<false>(A(c0 + 3, c0), y0), p21 = prod<false>(A(c0 + 2, c0 + 1), y1),
        p20 = prod<false>(A(c0 + 2, c0), y0), p10 = prod<false>(A(c0 + 1, c0), y0);
    if (Unit) {
      x(c0 + 3) = plus(plus(plus(p32, p31), p30), y3);
      x(c0 + 2) = plus(plus(y2, p21), p20);
      x(c0 + 1) = plus(y1, p10);
    } else {
      x(c0 + 3) = plus(plus(plus(p32, p31), p30), prod<false>(A(c0 + 3, c0 + 3), y3));
      x(c0 + 2) = plus(plus(prod<false>(A(c0 + 2, c0 + 2), y2), p21), p20);
      x(c0 + 1) = plus(prod<false>(A(c0 + 1, c0 + 1), y1), p10);
      x(c0) = prod<false>(A(c0, c0), y0);
    }
  }
}

// The diagonal term of output c: A(c, c)*v with a stored diagonal, v itself with a unit one.
template <bool Conj, bool Unit> inline z16 diag_term(za A, qor_int c, z16 v) {
  return Unit ? v : prod<Conj>(A(c, c), v);
}

template <bool Conj, bool Unit, class X> void upper_t(qor_int n, za A, X x) {
  qor_int r = n % 4;
  for (qor_int c0 = n - 3; c0 > r; c0 -= 4) {
    z16 y0 = x(c0), y1 = x(c0 + 1), y2 = x(c0 + 2), y3 = x(c0 + 3);
    z16 s[4];
    s[3] = plus(plus(plus(diag_term<Conj, Unit>(A, c0 + 3, y3), prod<Conj>(A(c0 + 2, c0 + 3), y2)),
                     prod<Conj>(A(c0 + 1, c0 + 3), y1)),
                prod<Conj>(A(c0, c0 + 3), y0));
    s[2] = plus(plus(diag_term<Conj, Unit>(A, c0 + 2, y2), prod<Conj>(A(c0 + 1, c0 + 2), y1)),
                prod<Conj>(A(c0, c0 + 2), y0));
    s[1] = plus(diag_term<Conj, Unit>(A, c0 + 1, y1), prod<Conj>(A(c0, c0 + 1), y0));
    s[0] = diag_term<Conj, Unit>(A, c0, y0);
    for (qor_int m = 1; m < c0; m++) {
      z16 v = x(m);
      for (int k = 0; k < 4; k++) s[k] = plus(s[k], prod<Conj>(A(m, c0 + k), v));
    }
    for (int k = 0; k < 4; k++) x(c0 + k) = s[k];
  }
  for (qor_int c = r; c >= 1; c--) {
    z16 s = diag_term<Conj, Unit>(A, c, x(c));
    for (qor_int m = 1; m < c; m++) s = plus(s, prod<Conj>(A(m, c), x(m)));
    x(c) = s;
  }
}

template <bool Conj, bool Unit, class X> void lower_t(qor_int n, za A, X x) {
  qor_int q = n - n % 4;
  for (qor_int c0 = 1; c0 + 3 <= q; c0 += 4) {
    z16 y0 = x(c0), y1 = x(c0 + 1), y2 = x(c0 + 2), y3 = x(c0 + 3);
    z16 s[4];
    s[0] = plus(plus(plus(diag_term<Conj, Unit>(A, c0, y0), prod<Conj>(A(c0 + 1, c0), y1)),
                     prod<Conj>(A(c0 + 2, c0), y2)),
                prod<Conj>(A(c0 + 3, c0), y3));
    s[1] = plus(plus(diag_term<Conj, Unit>(A, c0 + 1, y1), prod<Conj>(A(c0 + 2, c0 + 1), y2)),
                prod<Conj>(A(c0 + 3, c0 + 1), y3));
    s[2] = plus(diag_term<Conj, Unit>(A, c0 + 2, y2), prod<Conj>(A(c0 + 3, c0 + 2), y3));
    s[3] = diag_term<Conj, Unit>(A, c0 + 3, y3);
    for (qor_int m = c0 + 4; m <= n; m++) {
      z16 v = x(m);
      for (int k = 0; k < 4; k++) s[k] = plus(s[k], prod<Conj>(A(m, c0 + k), v));
    }
    for (int k = 0; k < 4; k++) x(c0 + k) = s[k];
  }
  for (qor_int c = q + 1; c <= n; c++) {
    z16 s = diag_term<Conj, Unit>(A, c, x(c));
    for (qor_int m = c + 1; m <= n; m++) s = plus(s, prod<Conj>(A(m, c), x(m)));
    x(c) = s;
  }
}

inline bool letter_is(const char *p, char upper) { return *p == upper || *p == upper + ('a' - 'A'); }

template <bool Unit, class X> void ztrmv_block(bool upper, char op, qor_int n, za A, X x) {
  if (op == 'N') {
    if (upper) upper_n<Unit>(n, A, x);
    else lower_n<Unit>(n, A, x);
  } else if (op == 'T') {
    if (upper) upper_t<false, Unit>(n, A, x);
    else lower_t<false, Unit>(n, A, x);
  } else {
    if (upper) upper_t<true, Unit>(n, A, x);
    else lower_t<true, Unit>(n, A, x);
  }
}

}  // namespace
QOR_CLASS_END

using namespace qor::QOR_CLASS;

// Letters in both cases: trans N, T, anything else the conjugate transpose; uplo U, anything
// else lower; diag N a stored diagonal, anything else a unit one (never read).
QOR_KERNEL_API void QOR_BLAS_NAME(ztrmv_in)(const char *uplo, const char *trans, const char *diag, const qor_int *n,
                                          const qor_complex16 *a, const qor_int *lda, qor_complex16 *x,
                                          const qor_int *incx) {
  qor_int nn = *n, inc = *incx;
  if (nn <= 0) return;
  bool upper = letter_is(uplo, 'U'), unit = !letter_is(diag, 'N');
  char op = letter_is(trans, 'N') ? 'N' : letter_is(trans, 'T') ? 'T' : 'C';
  za A{a, *lda};
  if (inc == 1) {
    zx<true> xv{x, 1};
    if (unit) ztrmv_block<true>(upper, op, nn, A, xv);
    else ztrmv_block<false>(upper, op, nn, A, xv);
  } else {
    zx<false> xv{inc > 0 ? x : x - (nn - 1) * inc, inc};
    if (unit) ztrmv_block<true>(upper, op, nn, A, xv);
    else ztrmv_block<false>(upper, op, nn, A, xv);
  }
}
