// Triangular-solve leaves in single, double and single-complex precision. The no-transpose
// leaves work column by column (a solved entry is divided by its diagonal element, then its
// products are subtracted from every open row); the transposed leaves entry by entry (the
// products with the entries solved before are subtracted one at a time, in increasing row
// order, then the diagonal divides). Nothing is tested for zero, so a zero diagonal gives
// infinities or NaNs that travel on by ordinary arithmetic.
#include "blas/kernels/common/complex_ops.h"
#include "blas/kernels/common/trsv_leaves.h"

QOR_CLASS_BEGIN
namespace {

// t / op(d). Real: one true division. Single complex: both operands widened to double, where
// t*conj(d) / (dr^2 + di^2) cannot overflow or underflow for any finite single-precision d (the
// squares stay within 2^+-300), then each part rounded once to single.
template <bool Conj> inline float leaf_div(float t, float d) { return t / d; }
template <bool Conj> inline double leaf_div(double t, double d) { return t / d; }
template <bool Conj> inline qor_complex8 leaf_div(qor_complex8 t, qor_complex8 d) {
  double dr = d.re, di = Conj ? -(double)d.im : (double)d.im, tr = t.re, ti = t.im;
  double den = rounded(dr * dr) + rounded(di * di);
  return qor_complex8{(float)((rounded(tr * dr) + rounded(ti * di)) / den),
                      (float)((rounded(ti * dr) - rounded(tr * di)) / den)};
}

// Element k (0-based) of x, k*inc from element 1; Contig builds in inc = 1.
template <class T, bool Contig> struct xvec {
  T *p;
  qor_int inc;
  T &operator[](qor_int k) const { return Contig ? p[k] : p[k * inc]; }
};

// Upper, no transpose: columns from the last.
template <class T, bool Unit, class X> void col_upper(qor_int n, const T *a, qor_int lda, X x) {
  for (qor_int j = n - 1; j >= 0; j--) {
    const T *c = a + j * lda;
    if (!Unit) x[j] = leaf_div<false>(x[j], c[j]);
    T t = x[j];
    for (qor_int i = 0; i < j; i++) x[i] = sub(x[i], mul(t, c[i]));
  }
}

// Lower, no transpose: columns from the first.
template <class T, bool Unit, class X> void col_lower(qor_int n, const T *a, qor_int lda, X x) {
  for (qor_int j = 0; j < n; j++) {
    const T *c = a + j * lda;
    if (!Unit) x[j] = leaf_div<false>(x[j], c[j]);
    T t = x[j];
    for (qor_int i = j + 1; i < n; i++) x[i] = sub(x[i], mul(t, c[i]));
  }
}

// Upper, (conjugate) transpose: entries from the first.
template <class T, bool Conj, bool Unit, class X> void dot_upper(qor_int n, const T *a, qor_int lda, X x) {
  for (qor_int j = 0; j < n; j++) {
    const T *c = a + j * lda;
    T t = x[j];
    for (qor_int i = 0; i < j; i++) t = sub(t, mul(conj_if<Conj>(c[i]), x[i]));
    if (!Unit) t = leaf_div<Conj>(t, c[j]);
    x[j] = t;
  }
}

// Lower, (conjugate) transpose: entries from the last.
template <class T, bool Conj, bool Unit, class X> void dot_lower(qor_int n, const T *a, qor_int lda, X x) {
  for (qor_int j = n - 1; j >= 0; j--) {
    const T *c = a + j * lda;
    T t = x[j];
    for (qor_int i = j + 1; i < n; i++) t = sub(t, mul(conj_if<Conj>(c[i]), x[i]));
    if (!Unit) t = leaf_div<Conj>(t, c[j]);
    x[j] = t;
  }
}

template <class T, bool Upper, char Op, bool Unit, class X> void solve(qor_int n, const T *a, qor_int lda, X x) {
  if (Op == 'N') {
    if (Upper) col_upper<T, Unit>(n, a, lda, x);
    else col_lower<T, Unit>(n, a, lda, x);
  } else if (Upper) {
    dot_upper<T, Op == 'C', Unit>(n, a, lda, x);
  } else {
    dot_lower<T, Op == 'C', Unit>(n, a, lda, x);
  }
}

template <class T, bool Upper, char Op, bool Unit>
void leaf(const qor_int *pn, const T *a, const qor_int *plda, T *x, const qor_int *pincx) {
  qor_int n = *pn, lda = *plda, incx = *pincx;
  if (n <= 0) return;
  // The upper transposed leaves are handed the lowest-addressed element.
  if (Upper && Op != 'N' && incx < 0) x -= (n - 1) * incx;
  if (incx == 1) solve<T, Upper, Op, Unit>(n, a, lda, xvec<T, true>{x, 1});
  else solve<T, Upper, Op, Unit>(n, a, lda, xvec<T, false>{x, incx});
}

}  // namespace
QOR_CLASS_END

using namespace qor::QOR_CLASS;

#define QOR_TRSV_LEAF_DEF(p, T, tri, op, dg, Upper, Op, Unit) \
  QOR_TRSV_LEAF(p##trsv_##tri##op##dg, T) { leaf<T, Upper, Op, Unit>(n, a, lda, x, incx); }
#define QOR_TRSV_LEAF_DEFS(p, T)                                \
  QOR_TRSV_LEAF_DEF(p, T, u, n, u, true, 'N', true)             \
  QOR_TRSV_LEAF_DEF(p, T, u, n, n, true, 'N', false)            \
  QOR_TRSV_LEAF_DEF(p, T, l, n, u, false, 'N', true)            \
  QOR_TRSV_LEAF_DEF(p, T, l, n, n, false, 'N', false)           \
  QOR_TRSV_LEAF_DEF(p, T, u, t, u, true, 'T', true)             \
  QOR_TRSV_LEAF_DEF(p, T, u, t, n, true, 'T', false)            \
  QOR_TRSV_LEAF_DEF(p, T, l, t, u, false, 'T', true)            \
  QOR_TRSV_LEAF_DEF(p, T, l, t, n, false, 'T', false)
QOR_TRSV_LEAF_DEFS(s, float)
QOR_TRSV_LEAF_DEFS(d, double)
QOR_TRSV_LEAF_DEFS(c, qor_complex8)
QOR_TRSV_LEAF_DEF(c, qor_complex8, u, c, u, true, 'C', true)
QOR_TRSV_LEAF_DEF(c, qor_complex8, u, c, n, true, 'C', false)
QOR_TRSV_LEAF_DEF(c, qor_complex8, l, c, u, false, 'C', true)
QOR_TRSV_LEAF_DEF(c, qor_complex8, l, c, n, false, 'C', false)
