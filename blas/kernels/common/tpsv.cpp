// Packed triangular solve x := inv(op(A))*x in place, single and double real and single complex.
//
// Unknowns are solved four at a time (a group c..c+3 aligned to index n for an upper triangle,
// to index 1 for a lower one): its own 4-by-4 block is solved by fixed formulas and one pass over
// the rest of the triangle serves all four columns or inner products. The n mod 4 unknowns left
// over sit at the narrow end and are solved one at a time, last without transposition, first
// with it. Column sweeps give every x(i) its own chain, so they do not depend on alignment; the
// inner products of the transposed cases run in register lanes whose split follows the 16-byte
// alignment of the group's last column (upper) or pairs rows from n downward (lower).
#include <type_traits>

#include "blas/kernels/common/tp_packed.h"

QOR_CLASS_BEGIN
namespace tp {
namespace {

// v*a as the column sweeps write it (the vector value first for reals, the matrix element first
// for complex products).
template <class T> inline T xa(T v, T a) {
  if constexpr (is_complex_v<T>)
    return mul(a, v);
  else
    return v * a;
}

// Single precision subtracts the products of the short upper transposed rows in descending
// order on its general-stride path; its lower transposed inner products run one at a time.
template <class T> constexpr bool is_single_real = std::is_same<T, float>::value;

// Upper, no transpose: groups from c = n-3 down, then columns r..1.
template <class T, bool Nonunit, bool Unit> void tpsv_un(qor_int n, const T *ap, xview<T, Unit> x) {
  qor_int r = n % 4;
  for (qor_int c = n - 3; c > r; c -= 4) {
    const T *a0 = pcol<true>(ap, n, c), *a1 = pcol<true>(ap, n, c + 1);
    const T *a2 = pcol<true>(ap, n, c + 2), *a3 = pcol<true>(ap, n, c + 3);
    T b0 = x(c), b1 = x(c + 1), b2 = x(c + 2), b3 = x(c + 3);
    T x3 = divd<Nonunit, false>(b3, &a3[c + 2]);
    T x2 = divd<Nonunit, false>(sub(b2, mul(a3[c + 1], x3)), &a2[c + 1]);
    T x1, x0;
    if (Unit) {
      x1 = divd<Nonunit, false>(sub(sub(b1, mul(a3[c], x3)), mul(a2[c], x2)), &a1[c]);
      x0 = divd<Nonunit, false>(sub(sub(sub(b0, mul(a3[c - 1], x3)), mul(a2[c - 1], x2)), mul(a1[c - 1], x1)),
                                &a0[c - 1]);
    } else {
      x1 = divd<Nonunit, false>(sub(sub(b1, mul(a2[c], x2)), mul(a3[c], x3)), &a1[c]);
      x0 = divd<Nonunit, false>(sub(sub(sub(b0, mul(a2[c - 1], x2)), mul(a1[c - 1], x1)), mul(a3[c - 1], x3)),
                                &a0[c - 1]);
    }
    x(c) = x0;
    x(c + 1) = x1;
    x(c + 2) = x2;
    x(c + 3) = x3;
    for (qor_int i = 1; i < c; i++)
      x(i) = sub(sub(sub(sub(x(i), xa(x0, a0[i - 1])), xa(x1, a1[i - 1])), xa(x2, a2[i - 1])), xa(x3, a3[i - 1]));
  }
  for (qor_int j = r; j >= 1; j--) {
    const T *aj = pcol<true>(ap, n, j);
    T t = divd<Nonunit, false>(x(j), &aj[j - 1]);
    x(j) = t;
    for (qor_int i = 1; i < j; i++) x(i) = sub(x(i), xa(t, aj[i - 1]));
  }
}

// Lower, no transpose: groups from c = 1 up, then columns ng+1..n.
template <class T, bool Nonunit, bool Unit> void tpsv_ln(qor_int n, const T *ap, xview<T, Unit> x) {
  qor_int ng = n - n % 4;
  for (qor_int c = 1; c < ng; c += 4) {
    const T *a0 = pcol<false>(ap, n, c), *a1 = pcol<false>(ap, n, c + 1);
    const T *a2 = pcol<false>(ap, n, c + 2), *a3 = pcol<false>(ap, n, c + 3);
    T b0 = x(c), b1 = x(c + 1), b2 = x(c + 2), b3 = x(c + 3);
    T x0 = divd<Nonunit, false>(b0, &a0[c - 1]);
    T x1 = divd<Nonunit, false>(sub(b1, mul(a0[c], x0)), &a1[c]);
    T x2 = divd<Nonunit, false>(sub(sub(b2, mul(a1[c + 1], x1)), mul(a0[c + 1], x0)), &a2[c + 1]);
    T x3 = divd<Nonunit, false>(sub(sub(sub(b3, mul(a2[c + 2], x2)), mul(a1[c + 2], x1)), mul(a0[c + 2], x0)),
                                &a3[c + 2]);
    x(c) = x0;
    x(c + 1) = x1;
    x(c + 2) = x2;
    x(c + 3) = x3;
    for (qor_int i = c + 4; i <= n; i++)
      x(i) = sub(sub(sub(sub(x(i), xa(x0, a0[i - 1])), xa(x1, a1[i - 1])), xa(x2, a2[i - 1])), xa(x3, a3[i - 1]));
  }
  for (qor_int j = ng + 1; j <= n; j++) {
    const T *aj = pcol<false>(ap, n, j);
    T t = divd<Nonunit, false>(x(j), &aj[j - 1]);
    x(j) = t;
    for (qor_int i = j + 1; i <= n; i++) x(i) = sub(x(i), xa(t, aj[i - 1]));
  }
}

// Upper, transposed or conjugate: rows 1..r, then groups from c = r+1 up, each four inner
// products over rows 1..c-1 in lanes keyed to the alignment of A(1, c+3), then its block.
template <class T, bool Nonunit, bool Conj, bool Unit> void tpsv_ut(qor_int n, const T *ap, xview<T, Unit> x) {
  constexpr int L = lanes_of<T>::L;
  qor_int r = n % 4;
  for (qor_int j = 1; j <= r; j++) {
    const T *aj = pcol<true>(ap, n, j);
    T s = x(j);
    if (is_single_real<T> && !Unit)
      for (qor_int i = j - 1; i >= 1; i--) s = sub(s, prod<Conj>(aj[i - 1], x(i)));
    else
      for (qor_int i = 1; i < j; i++) s = sub(s, prod<Conj>(aj[i - 1], x(i)));
    x(j) = divd<Nonunit, Conj>(s, &aj[j - 1]);
  }
  for (qor_int c = r + 1; c + 3 <= n; c += 4) {
    const T *a[4];
    T s[4];
    for (int k = 0; k < 4; k++) {
      a[k] = pcol<true>(ap, n, c + k);
      s[k] = x(c + k);
    }
    qor_int len = c - 1;
    split sp = split_at<L>(a[3], len);
    lane_sum4<L, true>(s, len, sp.head, sp.lanes, [&](qor_int q, int k) { return prod<Conj>(a[k][q], x(q + 1)); });
    T x0 = divd<Nonunit, Conj>(s[0], &a[0][c - 1]);
    T x1 = divd<Nonunit, Conj>(sub(s[1], prod<Conj>(a[1][c - 1], x0)), &a[1][c]);
    T x2 = divd<Nonunit, Conj>(sub(sub(s[2], prod<Conj>(a[2][c - 1], x0)), prod<Conj>(a[2][c], x1)), &a[2][c + 1]);
    T x3 = divd<Nonunit, Conj>(
        sub(sub(sub(s[3], prod<Conj>(a[3][c - 1], x0)), prod<Conj>(a[3][c], x1)), prod<Conj>(a[3][c + 1], x2)),
        &a[3][c + 2]);
    x(c) = x0;
    x(c + 1) = x1;
    x(c + 2) = x2;
    x(c + 3) = x3;
  }
}

// Lower, transposed or conjugate: rows n..ng+1, then groups from c = ng-3 down, each four inner
// products over rows n..c+4 (descending; in pairs of lanes except in single real precision), then
// its block.
template <class T, bool Nonunit, bool Conj, bool Unit> void tpsv_lt(qor_int n, const T *ap, xview<T, Unit> x) {
  qor_int ng = n - n % 4;
  for (qor_int j = n; j > ng; j--) {
    const T *aj = pcol<false>(ap, n, j);
    T s = x(j);
    for (qor_int i = n; i > j; i--) s = sub(s, prod<Conj>(aj[i - 1], x(i)));
    x(j) = divd<Nonunit, Conj>(s, &aj[j - 1]);
  }
  for (qor_int c = ng - 3; c >= 1; c -= 4) {
    const T *a[4];
    T s[4];
    for (int k = 0; k < 4; k++) {
      a[k] = pcol<false>(ap, n, c + k);
      s[k] = x(c + k);
    }
    qor_int len = n - c - 3;
    lane_sum4<2, true>(s, len, 0, !is_single_real<T> && len >= 2,
                       [&](qor_int q, int k) { return prod<Conj>(a[k][n - q - 1], x(n - q)); });
    T x3 = divd<Nonunit, Conj>(s[3], &a[3][c + 2]);
    T x2 = divd<Nonunit, Conj>(sub(s[2], prod<Conj>(a[2][c + 2], x3)), &a[2][c + 1]);
    T x1 = divd<Nonunit, Conj>(sub(sub(s[1], prod<Conj>(a[1][c + 2], x3)), prod<Conj>(a[1][c + 1], x2)), &a[1][c]);
    T x0 = divd<Nonunit, Conj>(
        sub(sub(sub(s[0], prod<Conj>(a[0][c + 2], x3)), prod<Conj>(a[0][c + 1], x2)), prod<Conj>(a[0][c], x1)),
        &a[0][c - 1]);
    x(c) = x0;
    x(c + 1) = x1;
    x(c + 2) = x2;
    x(c + 3) = x3;
  }
}

template <class T, bool Nonunit, bool Conj, bool Unit>
void tpsv_trans(bool upper, qor_int n, const T *ap, xview<T, Unit> x) {
  if (upper)
    tpsv_ut<T, Nonunit, Conj>(n, ap, x);
  else
    tpsv_lt<T, Nonunit, Conj>(n, ap, x);
}

// op: 0 no transpose, 1 transpose, 2 conjugate transpose (complex only).
template <class T, bool Nonunit, bool Unit>
void tpsv_path(bool upper, int op, qor_int n, const T *ap, xview<T, Unit> x) {
  if (op == 0) {
    if (upper)
      tpsv_un<T, Nonunit>(n, ap, x);
    else
      tpsv_ln<T, Nonunit>(n, ap, x);
    return;
  }
  if constexpr (is_complex_v<T>) {
    if (op == 2) {
      tpsv_trans<T, Nonunit, true>(upper, n, ap, x);
      return;
    }
  }
  tpsv_trans<T, Nonunit, false>(upper, n, ap, x);
}

// Letters: 'U'/'u' upper, else lower; 'N'/'n' no transpose, 'T'/'t' transpose (complex), any
// other letter the (conjugate) transpose; 'N'/'n' non-unit diagonal, else unit. n = 0 returns
// before incx, ap or x is touched.
template <class T>
void tpsv(const char *uplo, const char *trans, const char *diag, const qor_int *n, const T *ap, T *x,
          const qor_int *incx) {
  bool upper = opt_is(uplo, 'U');
  int op = opt_is(trans, 'N') ? 0 : opt_is(trans, 'T') ? 1 : 2;
  bool nonunit = opt_is(diag, 'N');
  qor_int nn = *n;
  if (nn <= 0) return;
  qor_int inc = *incx;
  if (inc == 1) {
    if (nonunit)
      tpsv_path<T, true>(upper, op, nn, ap, xview_of<T, true>(x, nn, inc));
    else
      tpsv_path<T, false>(upper, op, nn, ap, xview_of<T, true>(x, nn, inc));
  } else {
    if (nonunit)
      tpsv_path<T, true>(upper, op, nn, ap, xview_of<T, false>(x, nn, inc));
    else
      tpsv_path<T, false>(upper, op, nn, ap, xview_of<T, false>(x, nn, inc));
  }
}

}  // namespace
}  // namespace tp
QOR_CLASS_END

#define QOR_TPSV(name, T)                                                                           \
  QOR_KERNEL_API void QOR_BLAS_NAME(name)(const char *uplo, const char *trans, const char *diag,      \
                                        const qor_int *n, const T *ap, T *x, const qor_int *incx,   \
                                        int uplo_len, int trans_len, int diag_len) {                \
    qor::QOR_CLASS::tp::tpsv<T>(uplo, trans, diag, n, ap, x, incx);                                 \
  }
QOR_TPSV(stpsv, float)
QOR_TPSV(dtpsv, double)
QOR_TPSV(ctpsv, qor_complex8)
