// Single-complex triangular multiply inner kernel, x := op(A)*x in place, op = A, A^T or A^H.
//
// Columns are taken in groups of four with the n mod 4 remaining columns one at a time at the
// narrow end of the triangle; the single columns come before the groups without transpose and
// after them with. Every product is t*b = (tr*br - ti*bi, tr*bi + ti*br) with each of the four
// products rounded on its own, and no element is tested for zero. A group's own rows use fixed
// association orders; without transpose every row outside the block takes the group's four
// products one after the other, element-wise, so stride and alignment do not matter. The
// transposed forms start a group's four sums from the diagonal term, inside the block, and
// then add the rows outside it, split into two alternating partial sums (the two halves of a
// 16-byte register) when the group's first column element lies on an 8-byte boundary: their
// rounding follows the 16-byte alignment of A. Both strides run the same orders, except the
// last row of a lower unit-diagonal group without transpose, which the unit-stride copy adds
// onto x from the start.
#include <stdint.h>

#include "blas/kernels/common/ref_common.h"
#include "blas/kernels/common/trmv_in.h"

QOR_CLASS_BEGIN
namespace {

typedef qor_complex8 c8;

// Element k (0-based) of x; Contig builds in the unit stride.
template <bool Contig> struct xvec {
  c8 *p;
  qor_int inc;
  c8 &operator[](qor_int k) const { return Contig ? p[k] : p[k * inc]; }
};

// Upper, no transpose: single columns, then the groups from the left.
template <bool Unit, class X> void col_upper(qor_int n, const c8 *a, qor_int lda, X x) {
  qor_int o = n % 4;
  for (qor_int j = 0; j < o; j++) {
    const c8 *c = a + j * lda;
    c8 xj = x[j];
    for (qor_int i = 0; i < j; i++) x[i] = add(x[i], mul(c[i], xj));
    x[j] = Unit ? xj : mul(c[j], xj);
  }
  for (qor_int c0 = o; c0 < n; c0 += 4) {
    qor_int c1 = c0 + 1, c2 = c0 + 2, c3 = c0 + 3;
    const c8 *a0 = a + c0 * lda, *a1 = a0 + lda, *a2 = a1 + lda, *a3 = a2 + lda;
    c8 x0 = x[c0], x1 = x[c1], x2 = x[c2], x3 = x[c3];
    for (qor_int i = 0; i < c0; i++)
      x[i] = add(add(add(add(x[i], mul(a0[i], x0)), mul(a1[i], x1)), mul(a2[i], x2)), mul(a3[i], x3));
    c8 p01 = mul(a1[c0], x1), p02 = mul(a2[c0], x2), p03 = mul(a3[c0], x3);
    c8 p12 = mul(a2[c1], x2), p13 = mul(a3[c1], x3), p23 = mul(a3[c2], x3);
    if (Unit) {
      x[c0] = add(add(add(p01, p02), p03), x0);
      x[c1] = add(add(x1, p12), p13);
      x[c2] = add(x2, p23);
    } else {
      x[c0] = add(add(add(mul(a0[c0], x0), p01), p02), p03);
      x[c1] = add(add(mul(a1[c1], x1), p12), p13);
      x[c2] = add(mul(a2[c2], x2), p23);
      x[c3] = mul(a3[c3], x3);
    }
  }
}

// Lower, no transpose: single columns from the last, then the groups from the right.
template <bool Unit, bool Contig> void col_lower(qor_int n, const c8 *a, qor_int lda, xvec<Contig> x) {
  qor_int s = n - n % 4;
  for (qor_int j = n - 1; j >= s; j--) {
    const c8 *c = a + j * lda;
    c8 xj = x[j];
    for (qor_int i = j + 1; i < n; i++) x[i] = add(x[i], mul(c[i], xj));
    x[j] = Unit ? xj : mul(c[j], xj);
  }
  for (qor_int c0 = s - 4; c0 >= 0; c0 -= 4) {
    qor_int c1 = c0 + 1, c2 = c0 + 2, c3 = c0 + 3;
    const c8 *a0 = a + c0 * lda, *a1 = a0 + lda, *a2 = a1 + lda, *a3 = a2 + lda;
    c8 x0 = x[c0], x1 = x[c1], x2 = x[c2], x3 = x[c3];
    c8 p32 = mul(a2[c3], x2), p31 = mul(a1[c3], x1), p30 = mul(a0[c3], x0);
    c8 p21 = mul(a1[c2], x1), p20 = mul(a0[c2], x0), p10 = mul(a0[c1], x0);
    if (Unit) {
      x[c3] = Contig ? add(add(add(x3, p32), p31), p30) : add(x3, add(add(p32, p31), p30));
      x[c2] = add(add(x2, p21), p20);
      x[c1] = add(x1, p10);
    } else {
      x[c3] = add(add(add(p32, p31), p30), mul(a3[c3], x3));
      x[c2] = add(add(mul(a2[c2], x2), p21), p20);
      x[c1] = add(mul(a1[c1], x1), p10);
      x[c0] = mul(a0[c0], x0);
    }
    for (qor_int i = c3 + 1; i < n; i++)
      x[i] = add(add(add(add(x[i], mul(a3[i], x3)), mul(a2[i], x2)), mul(a1[i], x1)), mul(a0[i], x0));
  }
}

// s[k] += op(c[k][i])*x[i] for the m rows i of a group's run. With the tested element e on an
// 8-byte boundary and at least two rows after the head that brings it to a 16-byte boundary:
// the head row one at a time, then pairs of rows into two partial sums (s and a zero), which
// are added, and a last odd row; otherwise every row one at a time.
template <bool Conj, class X> void group_dot(c8 s[4], const c8 *const c[4], X x, qor_int m, const c8 *e) {
  uintptr_t addr = (uintptr_t)e;
  qor_int h = (addr & 15) ? 1 : 0, i = 0;
  if (addr % 8 == 0 && m >= h + 2) {
    qor_int end = h + (m - h) / 2 * 2;
    for (; i < h; i++)
      for (int k = 0; k < 4; k++) s[k] = add(s[k], mul(conj_if<Conj>(c[k][i]), x[i]));
    c8 v[4] = {};
    for (; i < end; i += 2)
      for (int k = 0; k < 4; k++) {
        s[k] = add(s[k], mul(conj_if<Conj>(c[k][i]), x[i]));
        v[k] = add(v[k], mul(conj_if<Conj>(c[k][i + 1]), x[i + 1]));
      }
    for (int k = 0; k < 4; k++) s[k] = add(s[k], v[k]);
  }
  for (; i < m; i++)
    for (int k = 0; k < 4; k++) s[k] = add(s[k], mul(conj_if<Conj>(c[k][i]), x[i]));
}

// Upper, (conjugate) transposed: the groups from the right, then the single columns.
template <bool Conj, bool Unit, class X> void dot_upper(qor_int n, const c8 *a, qor_int lda, X x) {
  qor_int o = n % 4;
  for (qor_int c0 = n - 4; c0 >= o; c0 -= 4) {
    qor_int c1 = c0 + 1, c2 = c0 + 2, c3 = c0 + 3;
    const c8 *a0 = a + c0 * lda, *a1 = a0 + lda, *a2 = a1 + lda, *a3 = a2 + lda;
    c8 x0 = x[c0], x1 = x[c1], x2 = x[c2], x3 = x[c3];
    auto p = [](const c8 &av, c8 xv) { return mul(conj_if<Conj>(av), xv); };
    c8 d0 = Unit ? x0 : p(a0[c0], x0), d1 = Unit ? x1 : p(a1[c1], x1);
    c8 d2 = Unit ? x2 : p(a2[c2], x2), d3 = Unit ? x3 : p(a3[c3], x3);
    c8 s[4] = {d0, add(d1, p(a1[c0], x0)), add(add(d2, p(a2[c1], x1)), p(a2[c0], x0)),
               add(add(add(d3, p(a3[c2], x2)), p(a3[c1], x1)), p(a3[c0], x0))};
    const c8 *const c[4] = {a0, a1, a2, a3};
    group_dot<Conj>(s, c, x, c0, a0);
    for (int k = 0; k < 4; k++) x[c0 + k] = s[k];
  }
  for (qor_int j = o - 1; j >= 0; j--) {
    const c8 *c = a + j * lda;
    c8 s = Unit ? x[j] : mul(conj_if<Conj>(c[j]), x[j]);
    for (qor_int i = 0; i < j; i++) s = add(s, mul(conj_if<Conj>(c[i]), x[i]));
    x[j] = s;
  }
}

// Lower, (conjugate) transposed: the groups from the left, then the single columns.
template <bool Conj, bool Unit, bool Contig> void dot_lower(qor_int n, const c8 *a, qor_int lda, xvec<Contig> x) {
  qor_int sn = n - n % 4;
  for (qor_int c0 = 0; c0 < sn; c0 += 4) {
    qor_int c1 = c0 + 1, c2 = c0 + 2, c3 = c0 + 3, r = c3 + 1;
    const c8 *a0 = a + c0 * lda, *a1 = a0 + lda, *a2 = a1 + lda, *a3 = a2 + lda;
    c8 x0 = x[c0], x1 = x[c1], x2 = x[c2], x3 = x[c3];
    auto p = [](const c8 &av, c8 xv) { return mul(conj_if<Conj>(av), xv); };
    c8 d0 = Unit ? x0 : p(a0[c0], x0), d1 = Unit ? x1 : p(a1[c1], x1);
    c8 d2 = Unit ? x2 : p(a2[c2], x2), d3 = Unit ? x3 : p(a3[c3], x3);
    c8 s[4] = {add(add(add(d0, p(a0[c1], x1)), p(a0[c2], x2)), p(a0[c3], x3)),
               add(add(d1, p(a1[c2], x2)), p(a1[c3], x3)), add(d2, p(a2[c3], x3)), d3};
    const c8 *const c[4] = {a0 + r, a1 + r, a2 + r, a3 + r};
    group_dot<Conj>(s, c, xvec<Contig>{&x[r], x.inc}, n - r, a3 + r);
    for (int k = 0; k < 4; k++) x[c0 + k] = s[k];
  }
  for (qor_int j = sn; j < n; j++) {
    const c8 *c = a + j * lda;
    c8 s = Unit ? x[j] : mul(conj_if<Conj>(c[j]), x[j]);
    for (qor_int i = j + 1; i < n; i++) s = add(s, mul(conj_if<Conj>(c[i]), x[i]));
    x[j] = s;
  }
}

template <bool Unit, bool Contig> void run(bool upper, char op, qor_int n, const c8 *a, qor_int lda, xvec<Contig> x) {
  if (op == 'N') {
    if (upper) col_upper<Unit>(n, a, lda, x);
    else col_lower<Unit>(n, a, lda, x);
  } else if (op == 'T') {
    if (upper) dot_upper<false, Unit>(n, a, lda, x);
    else dot_lower<false, Unit>(n, a, lda, x);
  } else {
    if (upper) dot_upper<true, Unit>(n, a, lda, x);
    else dot_lower<true, Unit>(n, a, lda, x);
  }
}

template <bool Unit> void run(bool upper, char op, qor_int n, const c8 *a, qor_int lda, c8 *x1, qor_int incx) {
  if (incx == 1) run<Unit>(upper, op, n, a, lda, xvec<true>{x1, 1});
  else run<Unit>(upper, op, n, a, lda, xvec<false>{x1, incx});
}

}  // namespace
QOR_CLASS_END

QOR_TRMV_IN(ctrmv_in, qor_complex8) {
  using namespace qor::QOR_CLASS;
  qor_int nn = *n, incx_ = *incx;
  if (nn <= 0) return;
  bool upper = opt_is(uplo, 'U');
  char op = opt_is(trans, 'N') ? 'N' : opt_is(trans, 'T') ? 'T' : 'C';
  // Element 1 first: the highest address for a negative increment.
  c8 *x1 = incx_ > 0 ? x : x - (nn - 1) * incx_;
  if (opt_is(diag, 'N')) run<false>(upper, op, nn, a, *lda, x1, incx_);
  else run<true>(upper, op, nn, a, *lda, x1, incx_);
}
