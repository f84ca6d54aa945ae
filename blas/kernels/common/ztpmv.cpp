// Complex double triangular multiply x := op(A)*x in place, A in packed storage. Every case
// walks the matrix four columns at a time (a group c0 < c1 < c2 < c3) and takes the n mod 4
// columns that do not fill a group one by one; the unit-stride and general paths differ only
// in the order in which a group's own triangle is summed.
#include "blas/kernels/common/ztpb_common.h"

#define QOR_SET QOR_CLASS
#include "blas/kernels/set_symbols.inc"
#undef QOR_SET

QOR_CLASS_BEGIN
namespace ztpb {
namespace {

// A(i, j) of the upper triangle, column j holding rows 1..j.
inline const z16 &pu(const z16 *ap, qor_int i, qor_int j) { return ap[(i - 1) + j * (j - 1) / 2]; }
// A(i, j) of the lower triangle, column j holding rows j..n.
inline const z16 &pl(const z16 *ap, qor_int n, qor_int i, qor_int j) {
  return ap[(i - 1) + (j - 1) * (2 * n - j) / 2];
}

// Upper, no transpose: groups from the top, rows above a group get its four products summed in
// column order and then their own value; single columns last, in increasing order.
template <class X> void tpmv_un(bool nonunit, qor_int n, const z16 *ap, X x) {
  qor_int g = n / 4;
  for (qor_int c0 = 1; c0 <= 4 * g; c0 += 4) {
    z16 t[4];
    const z16 *col[4];
    for (int s = 0; s < 4; s++) {
      t[s] = x(c0 + s);
      col[s] = ap + (c0 + s) * (c0 + s - 1) / 2;
    }
    for (qor_int i = 1; i < c0; i++) {
      z16 v = add(add(add(prod<false>(col[0][i - 1], t[0]), prod<false>(col[1][i - 1], t[1])),
                      prod<false>(col[2][i - 1], t[2])),
                  prod<false>(col[3][i - 1], t[3]));
      x(i) = add(v, x(i));
    }
    auto q = [&](int r, int s) { return prod<false>(col[s][c0 + r - 1], t[s]); };
    auto d = [&](int r) { return nonunit ? q(r, r) : t[r]; };
    x(c0) = X::unit ? add(add(add(q(0, 1), q(0, 2)), q(0, 3)), d(0))
                    : add(add(add(d(0), q(0, 1)), q(0, 2)), q(0, 3));
    x(c0 + 1) = add(add(d(1), q(1, 2)), q(1, 3));
    x(c0 + 2) = add(d(2), q(2, 3));
    x(c0 + 3) = d(3);
  }
  for (qor_int j = 4 * g + 1; j <= n; j++) {
    z16 t = x(j);
    for (qor_int i = 1; i < j; i++) x(i) = add(x(i), prod<false>(pu(ap, i, j), t));
    if (nonunit) x(j) = prod<false>(pu(ap, j, j), t);
  }
}

// Lower, no transpose: groups from the bottom, rows below a group as above; single columns
// r..1 last.
template <class X> void tpmv_ln(bool nonunit, qor_int n, const z16 *ap, X x) {
  qor_int r = n % 4;
  for (qor_int c3 = n; c3 > r; c3 -= 4) {
    qor_int c0 = c3 - 3;
    z16 t[4];
    const z16 *col[4];  // A(i, c_s) = col[s][i - c_s]
    for (int s = 0; s < 4; s++) {
      t[s] = x(c0 + s);
      col[s] = &pl(ap, n, c0 + s, c0 + s);
    }
    for (qor_int i = c3 + 1; i <= n; i++) {
      z16 v = add(add(add(prod<false>(col[0][i - c0], t[0]), prod<false>(col[1][i - c0 - 1], t[1])),
                      prod<false>(col[2][i - c0 - 2], t[2])),
                  prod<false>(col[3][i - c3], t[3]));
      x(i) = add(v, x(i));
    }
    auto q = [&](int rr, int s) { return prod<false>(col[s][rr - s], t[s]); };
    auto d = [&](int rr) { return nonunit ? q(rr, rr) : t[rr]; };
    if (!X::unit)
      x(c3) = add(add(add(q(3, 0), q(3, 1)), q(3, 2)), d(3));
    else if (nonunit)
      x(c3) = add(add(add(q(3, 1), q(3, 2)), d(3)), q(3, 0));
    else
      x(c3) = add(add(add(q(3, 1), q(3, 2)), q(3, 0)), d(3));
    x(c0 + 2) = add(add(q(2, 0), q(2, 1)), d(2));
    x(c0 + 1) = add(q(1, 0), d(1));
    x(c0) = d(0);
  }
  for (qor_int j = r; j >= 1; j--) {
    z16 t = x(j);
    for (qor_int i = j + 1; i <= n; i++) x(i) = add(x(i), prod<false>(pl(ap, n, i, j), t));
    if (nonunit) x(j) = prod<false>(pl(ap, n, j, j), t);
  }
}

// Upper, (conjugate) transpose: groups from the bottom, four running values started from the
// group's triangle and then fed the rows above in increasing order; single columns r..1 last.
template <bool Conj, class X> void tpmv_ut(bool nonunit, qor_int n, const z16 *ap, X x) {
  qor_int r = n % 4;
  for (qor_int c3 = n; c3 > r; c3 -= 4) {
    qor_int c0 = c3 - 3;
    const z16 *col[4];  // A(i, c_s) = col[s][i - 1]
    z16 xc[4];
    for (int s = 0; s < 4; s++) {
      col[s] = ap + (c0 + s) * (c0 + s - 1) / 2;
      xc[s] = x(c0 + s);
    }
    auto p = [&](int rr, int s) { return prod<Conj>(col[s][c0 + rr - 1], xc[rr]); };
    auto d = [&](int s) { return nonunit ? p(s, s) : xc[s]; };
    z16 a[4];
    if (X::unit) {
      a[3] = nonunit ? add(add(add(p(1, 3), p(2, 3)), d(3)), p(0, 3))
                     : add(add(add(d(3), p(1, 3)), p(2, 3)), p(0, 3));
      a[2] = add(add(p(1, 2), d(2)), p(0, 2));
    } else {
      a[3] = nonunit ? add(add(add(p(0, 3), p(1, 3)), p(2, 3)), d(3))
                     : add(add(add(d(3), p(0, 3)), p(1, 3)), p(2, 3));
      a[2] = nonunit ? add(add(p(0, 2), p(1, 2)), d(2)) : add(add(d(2), p(0, 2)), p(1, 2));
    }
    a[1] = add(d(1), p(0, 1));
    a[0] = d(0);
    for (qor_int i = 1; i < c0; i++) {
      z16 xi = x(i);
      for (int s = 0; s < 4; s++) a[s] = add(a[s], prod<Conj>(col[s][i - 1], xi));
    }
    for (int s = 0; s < 4; s++) x(c0 + s) = a[s];
  }
  for (qor_int j = r; j >= 1; j--) {
    z16 a = nonunit ? prod<Conj>(pu(ap, j, j), x(j)) : x(j);
    for (qor_int i = 1; i < j; i++) a = add(a, prod<Conj>(pu(ap, i, j), x(i)));
    x(j) = a;
  }
}

// Lower, (conjugate) transpose: x(j) = D(j) plus the products of rows j+1..n in increasing
// order, on both paths; j increasing, so every x(i) read is still an input value.
template <bool Conj, class X> void tpmv_lt(bool nonunit, qor_int n, const z16 *ap, X x) {
  for (qor_int j = 1; j <= n; j++) {
    const z16 *col = &pl(ap, n, j, j);  // A(i, j) = col[i - j]
    z16 a = nonunit ? prod<Conj>(col[0], x(j)) : x(j);
    for (qor_int i = j + 1; i <= n; i++) a = add(a, prod<Conj>(col[i - j], x(i)));
    x(j) = a;
  }
}

template <class X> void tpmv(bool upper, int op_kind, bool nonunit, qor_int n, const z16 *ap, X x) {
  if (op_kind == 0)
    upper ? tpmv_un(nonunit, n, ap, x) : tpmv_ln(nonunit, n, ap, x);
  else if (op_kind == 1)
    upper ? tpmv_ut<false>(nonunit, n, ap, x) : tpmv_lt<false>(nonunit, n, ap, x);
  else
    upper ? tpmv_ut<true>(nonunit, n, ap, x) : tpmv_lt<true>(nonunit, n, ap, x);
}

}  // namespace
}  // namespace ztpb
QOR_CLASS_END

QOR_KERNEL_API void QOR_BLAS_NAME(ztpmv)(const char *uplo, const char *trans, const char *diag,
                                       const qor_int *n, const qor_complex16 *ap, qor_complex16 *x,
                                       const qor_int *incx, int uplo_len, int trans_len,
                                       int diag_len) {
  using namespace qor::QOR_CLASS::ztpb;
  bool upper = byte_is(uplo, 'U');
  int op_kind = byte_is(trans, 'N') ? 0 : byte_is(trans, 'T') ? 1 : 2;
  bool nonunit = byte_is(diag, 'N');
  qor_int nn = *n;
  if (nn == 0) return;
  qor_int inc = *incx;
  if (nn < 0) return;
  if (inc == 1)
    tpmv(upper, op_kind, nonunit, nn, ap, xunit{x});
  else
    tpmv(upper, op_kind, nonunit, nn, ap, xstrided_of(x, nn, inc));
}
