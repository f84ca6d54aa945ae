// Shared by the complex double packed and band triangular kernels (TPSV, TPMV, TBSV, TBMV):
// the option letters, the x addressing, the complex product and the two quotients whose exact
// form decides every rounding. Nothing is tested for zero; no fused multiply-add anywhere.
#pragma once
#include "blas/blas_types.h"
#include "blas/kernels/common/complex_ops.h"
#include "service/class.h"
#include "service/export.h"

// The band bodies behind the thin TBSV and TBMV entries; the trailing lengths are not read.
#define QOR_TB_BODY(name, T)                                                                     \
  QOR_KERNEL_API void QOR_BLAS_NAME(name)(const char *uplo, const char *trans, const char *diag,   \
                                        const qor_int *n, const qor_int *k, const T *a,          \
                                        const qor_int *lda, T *x, const qor_int *incx,           \
                                        int uplo_len, int trans_len, int diag_len)
QOR_TB_BODY(ztbsv_f, qor_complex16);
QOR_TB_BODY(ztbmv_f, qor_complex16);
QOR_TB_BODY(ctbsv_f, qor_complex8);
QOR_TB_BODY(ctbmv_f, qor_complex8);

// Internal linkage: nothing here is a global of the class object.
QOR_CLASS_BEGIN
namespace ztpb {
namespace {

typedef qor_complex16 z16;

// An option byte against an upper-case letter and its lower-case twin, nothing else folded.
inline bool byte_is(const char *p, char upper) { return *p == upper || *p == upper + ('a' - 'A'); }

// Logical element i (1-based) of x. The caller passes the lowest-addressed element, so for
// incx <= 0 element 1 lies (n-1)*|incx| above it; incx = 0 makes every element the first one.
// The contiguous form (incx = 1) is a separate type so that its loops see unit stride.
struct xunit {
  static constexpr bool unit = true;
  z16 *p;
  z16 &operator()(qor_int i) const { return p[i - 1]; }
};
struct xstrided {
  static constexpr bool unit = false;
  z16 *p;
  qor_int inc;
  z16 &operator()(qor_int i) const { return p[(i - 1) * inc]; }
};
inline xstrided xstrided_of(z16 *x, qor_int n, qor_int incx) {
  return xstrided{incx <= 0 ? x - (n - 1) * incx : x, incx};
}

// A(i, j) of a band triangle with k off-diagonals: column j of the matrix is column j of the
// array, A(i, j) at array row k+1+i-j (upper) or 1+i-j (lower), both 1-based.
template <bool Upper> struct band {
  const z16 *a;
  qor_int lda, k;
  const z16 &operator()(qor_int i, qor_int j) const {
    return a[(Upper ? k + i - j : i - j) + (j - 1) * lda];
  }
};

// op(a): the conjugate for the conjugate transpose, a itself otherwise.
template <bool Conj> inline z16 op(z16 a) { return Conj ? z16{a.re, -a.im} : a; }
// P(op(a), b): each part one rounded sum of two rounded products.
template <bool Conj> inline z16 prod(z16 a, z16 b) { return mul(op<Conj>(a), b); }


// The double form of t / a: s = 1/m with m the larger part of |a|, then
// ((tr*ar + ti*ai)*s) / ((ar^2 + ai^2)*s) and ((ti*ar - tr*ai)*s) / ((ar^2 + ai^2)*s).
// `bad` tells whether a product of nonzero factors left the normal range or a sum overflowed
// (sums of products are exact when they fall below it, so only overflow matters there).
struct qs_parts {
  z16 q;
  bool bad;
};
constexpr double dbl_max = 1.7976931348623157e+308;
constexpr double dbl_min = 2.2250738585072014e-308;
inline bool bad_prod(double p, double u, double v) {
  double m = rabs(p);
  return !(m >= dbl_min && m <= dbl_max) && u != 0 && v != 0;
}
inline bool over(double v) { return rabs(v) > dbl_max; }
inline qs_parts quot_dbl_parts(z16 t, z16 a) {
  double ar = a.re, ai = a.im, tr = t.re, ti = t.im;
  double m = rabs(ar) > rabs(ai) ? rabs(ar) : rabs(ai);
  double s = 1.0 / m;
  double rr = rounded(ar * ar), ii = rounded(ai * ai);
  double d0 = rr + ii;
  double d = rounded(d0 * s);
  double p1 = rounded(tr * ar), p2 = rounded(ti * ai), p3 = rounded(ti * ar), p4 = rounded(tr * ai);
  double n1 = p1 + p2, n2 = p3 - p4;
  double u1 = rounded(n1 * s), u2 = rounded(n2 * s);
  bool bad = bad_prod(s, 1, m) || bad_prod(rr, ar, ar) || bad_prod(ii, ai, ai) || over(d0) ||
             bad_prod(d, d0, s) || bad_prod(p1, tr, ar) || bad_prod(p2, ti, ai) ||
             bad_prod(p3, ti, ar) || bad_prod(p4, tr, ai) || over(n1) || over(n2) ||
             bad_prod(u1, n1, s) || bad_prod(u2, n2, s);
  return qs_parts{z16{u1 / d, u2 / d}, bad};
}

// Scaled quotient t / a in double. Where the formula above keeps every intermediate in the
// normal range its result is returned as it stands. Otherwise (squares of a divisor beyond
// 2^512 or below 2^-511, say) a and t are first brought to magnitude [1, 2) by powers of two,
// the same formula runs on them and the quotient is scaled back once; power-of-two scaling
// commutes with every rounding in range, so only the out-of-range cases change. Non-finite
// operands and a zero divisor keep the plain formula's NaN and infinity propagation.
inline z16 quot_scaled(z16 t, z16 a) {
  qs_parts r = quot_dbl_parts(t, a);
  if (!r.bad) return r.q;
  double ma = rabs(a.re) > rabs(a.im) ? rabs(a.re) : rabs(a.im);
  double mt = rabs(t.re) > rabs(t.im) ? rabs(t.re) : rabs(t.im);
  if (!(ma != 0 && ma <= dbl_max && mt <= dbl_max)) return r.q;
  int ea = __builtin_ilogb(ma), et = mt != 0 ? __builtin_ilogb(mt) : 0;
  z16 as{__builtin_scalbn(a.re, -ea), __builtin_scalbn(a.im, -ea)};
  z16 ts{__builtin_scalbn(t.re, -et), __builtin_scalbn(t.im, -et)};
  z16 q = quot_dbl_parts(ts, as).q;
  return z16{__builtin_scalbn(q.re, et - ea), __builtin_scalbn(q.im, et - ea)};
}

// Column sums of the transposed band kernels over a list of m rows, p(q) giving the product of
// list position q. With Sub the products are subtracted (solve), else added (multiply).
// Four-way: start in a0, positions 4b+t into a_t, combined ((a0 + a1) + a2) + a3, the m mod 4
// positions left over added one at a time. Sequential: one running value in list order.
template <bool Sub> inline z16 acc(z16 s, z16 p) { return Sub ? sub(s, p) : add(s, p); }
template <bool Sub, class F> inline z16 sum_seq(z16 s, qor_int m, F p) {
  for (qor_int q = 0; q < m; q++) s = acc<Sub>(s, p(q));
  return s;
}
template <bool Sub, class F> inline z16 sum_four(z16 start, qor_int m, F p) {
  z16 a0 = start, a1 = zero<z16>(), a2 = zero<z16>(), a3 = zero<z16>();
  qor_int q = 0;
  for (; q + 4 <= m; q += 4) {
    a0 = acc<Sub>(a0, p(q));
    a1 = acc<Sub>(a1, p(q + 1));
    a2 = acc<Sub>(a2, p(q + 2));
    a3 = acc<Sub>(a3, p(q + 3));
  }
  z16 s = add(add(add(a0, a1), a2), a3);
  for (; q < m; q++) s = acc<Sub>(s, p(q));
  return s;
}
// The four-way form serves the plain transpose with at least four rows, the sequential form
// the conjugate transpose and short lists.
template <bool Sub, bool Conj, class F> inline z16 col_sum(z16 start, qor_int m, F p) {
  if (!Conj && m >= 4) return sum_four<Sub>(start, m, p);
  return sum_seq<Sub>(start, m, p);
}

}  // namespace
}  // namespace ztpb
QOR_CLASS_END
