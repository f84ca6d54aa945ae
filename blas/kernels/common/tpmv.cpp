// Packed triangular multiply x := op(A)*x in place, single and double real and single complex.
//
// The triangle is walked four columns (or rows) at a time with the 4-by-4 diagonal block of a
// group formed by fixed formulas, and the n mod 4 columns or rows left over one at a time after
// the groups. Without transposition every x(i) outside a block takes the group's four products
// summed first and its own value last, so alignment plays no part; with a general stride the
// single-complex upper case goes by pairs of columns. The transposed inner products start from
// the block terms (or, on the single-complex upper unit-stride path, are summed from zero and
// joined to them) and run in register lanes whose split follows the 16-byte alignment of ap.
#include <type_traits>

#include "blas/kernels/common/tp_packed.h"

QOR_CLASS_BEGIN
namespace tp {
namespace {

template <class T> constexpr bool is_single_real = std::is_same<T, float>::value;

// The reference column of the lower transposed lane split: the first element below the block
// of column j+3 in single real precision, of column j+2 otherwise.
template <class T> constexpr int lower_ref_col = is_single_real<T> ? 3 : 2;

// Upper, x := A*x: groups of four from column 1 (pairs of columns for single complex with a
// general stride), then columns ng+1..n.
template <class T, bool Nonunit, bool Unit> void tpmv_un(qor_int n, const T *ap, xview<T, Unit> x) {
  qor_int ng = n - n % 4;
  if constexpr (is_complex_v<T> && !Unit) {
    for (qor_int j = 1; j < ng; j += 2) {
      const T *a0 = pcol<true>(ap, n, j), *a1 = pcol<true>(ap, n, j + 1);
      T t0 = x(j), t1 = x(j + 1);
      for (qor_int i = 1; i < j; i++) x(i) = add(add(mul(a0[i - 1], t0), mul(a1[i - 1], t1)), x(i));
      T d0 = Nonunit ? mul(a0[j - 1], t0) : t0;
      T d1 = Nonunit ? mul(a1[j], t1) : t1;
      x(j) = add(d0, mul(a1[j - 1], t1));
      x(j + 1) = d1;
    }
  } else {
    for (qor_int j = 1; j < ng; j += 4) {
      const T *a0 = pcol<true>(ap, n, j), *a1 = pcol<true>(ap, n, j + 1);
      const T *a2 = pcol<true>(ap, n, j + 2), *a3 = pcol<true>(ap, n, j + 3);
      T t0 = x(j), t1 = x(j + 1), t2 = x(j + 2), t3 = x(j + 3);
      for (qor_int i = 1; i < j; i++)
        x(i) = add(add(add(add(mul(a0[i - 1], t0), mul(a1[i - 1], t1)), mul(a2[i - 1], t2)), mul(a3[i - 1], t3)),
                   x(i));
      T d0 = Nonunit ? mul(a0[j - 1], t0) : t0, d1 = Nonunit ? mul(a1[j], t1) : t1;
      T d2 = Nonunit ? mul(a2[j + 1], t2) : t2, d3 = Nonunit ? mul(a3[j + 2], t3) : t3;
      T p01 = mul(a1[j - 1], t1), p02 = mul(a2[j - 1], t2), p03 = mul(a3[j - 1], t3);
      if (!Unit)
        x(j) = add(add(add(d0, p01), p02), p03);
      else if (is_complex_v<T>)
        x(j) = add(add(add(p01, p02), p03), d0);
      else
        x(j) = add(d0, add(add(p01, p02), p03));
      x(j + 1) = add(add(d1, mul(a2[j], t2)), mul(a3[j], t3));
      x(j + 2) = add(d2, mul(a3[j + 1], t3));
      x(j + 3) = d3;
    }
  }
  for (qor_int j = ng + 1; j <= n; j++) {
    const T *aj = pcol<true>(ap, n, j);
    T t = x(j);
    for (qor_int i = 1; i < j; i++) x(i) = add(mul(aj[i - 1], t), x(i));
    if (Nonunit) {
      if constexpr (is_complex_v<T>)
        x(j) = mul(aj[j - 1], t);
      else
        x(j) = t * aj[j - 1];
    }
  }
}

// Lower, x := A*x: groups of four from column n-3 down, each block first and then the rows below
// it, then columns r..1.
template <class T, bool Nonunit, bool Unit> void tpmv_ln(qor_int n, const T *ap, xview<T, Unit> x) {
  qor_int r = n % 4;
  for (qor_int j = n - 3; j > r; j -= 4) {
    const T *a0 = pcol<false>(ap, n, j), *a1 = pcol<false>(ap, n, j + 1);
    const T *a2 = pcol<false>(ap, n, j + 2), *a3 = pcol<false>(ap, n, j + 3);
    T t0 = x(j), t1 = x(j + 1), t2 = x(j + 2), t3 = x(j + 3);
    T d0 = Nonunit ? mul(a0[j - 1], t0) : t0, d1 = Nonunit ? mul(a1[j], t1) : t1;
    T d2 = Nonunit ? mul(a2[j + 1], t2) : t2, d3 = Nonunit ? mul(a3[j + 2], t3) : t3;
    x(j + 3) = add(add(add(mul(a0[j + 2], t0), mul(a1[j + 2], t1)), mul(a2[j + 2], t2)), d3);
    x(j + 2) = add(add(mul(a0[j + 1], t0), mul(a1[j + 1], t1)), d2);
    x(j + 1) = add(d1, mul(a0[j], t0));
    x(j) = d0;
    for (qor_int i = j + 4; i <= n; i++)
      x(i) = add(add(add(add(mul(a0[i - 1], t0), mul(a1[i - 1], t1)), mul(a2[i - 1], t2)), mul(a3[i - 1], t3)),
                 x(i));
  }
  for (qor_int j = r; j >= 1; j--) {
    const T *aj = pcol<false>(ap, n, j);
    T t = x(j);
    if (Nonunit) x(j) = mul(aj[j - 1], t);
    for (qor_int i = j + 1; i <= n; i++) x(i) = add(mul(aj[i - 1], t), x(i));
  }
}

// Upper, transposed, real: groups of four rows from n-3 down, each started from its block and
// fed the rows 1..j-1 in lanes keyed to the alignment of A(1, j+3); then rows r..1.
template <class T, bool Nonunit, bool Unit> void tpmv_ut_real(qor_int n, const T *ap, xview<T, Unit> x) {
  constexpr int L = lanes_of<T>::L;
  qor_int r = n % 4;
  for (qor_int j = n - 3; j > r; j -= 4) {
    const T *a[4];
    T t[4], d[4];
    for (int k = 0; k < 4; k++) {
      a[k] = pcol<true>(ap, n, j + k);
      t[k] = x(j + k);
      d[k] = Nonunit ? mul(a[k][j + k - 1], t[k]) : t[k];
    }
    // p(r, c) = A(j+r, j+c)*t_r
    auto p = [&](int rr, int cc) { return mul(a[cc][j + rr - 1], t[rr]); };
    T s[4];
    s[0] = d[0];
    s[1] = add(d[1], p(0, 1));
    if (Nonunit && Unit) {
      s[2] = add(add(d[2], p(1, 2)), p(0, 2));
      s[3] = add(add(d[3], add(p(2, 3), p(1, 3))), p(0, 3));
    } else if (Nonunit) {
      s[2] = add(d[2], add(p(1, 2), p(0, 2)));
      s[3] = add(add(add(p(1, 3), p(0, 3)), p(2, 3)), d[3]);
    } else if (Unit) {
      s[2] = add(add(d[2], p(1, 2)), p(0, 2));
      s[3] = add(add(add(d[3], p(1, 3)), p(2, 3)), p(0, 3));
    } else {
      s[2] = add(add(d[2], p(0, 2)), p(1, 2));
      s[3] = add(add(add(d[3], p(0, 3)), p(1, 3)), p(2, 3));
    }
    qor_int len = j - 1;
    split sp = split_at<L>(a[3], len);
    lane_sum4<L, false>(s, len, sp.head, sp.lanes, [&](qor_int q, int k) { return mul(a[k][q], x(q + 1)); });
    for (int k = 0; k < 4; k++) x(j + k) = s[k];
  }
  for (qor_int j = r; j >= 1; j--) {
    const T *aj = pcol<true>(ap, n, j);
    T s = Nonunit ? mul(aj[j - 1], x(j)) : x(j);
    if (is_single_real<T> && !Unit)
      for (qor_int i = j - 1; i >= 1; i--) s = add(s, mul(aj[i - 1], x(i)));
    else
      for (qor_int i = 1; i < j; i++) s = add(s, mul(aj[i - 1], x(i)));
    x(j) = s;
  }
}

// Upper, transposed or conjugate, single complex. General stride: the block terms first, then
// the rows j-1 down to 1 in two lanes (lane 0 starting at the block term). Unit stride: the rows
// 1..j-1 summed from zero in lanes keyed to the alignment of A(1, j+3), joined to the block terms
// at fixed points. Then rows r..1.
template <class T, bool Nonunit, bool Conj, bool Unit> void tpmv_ut_cplx(qor_int n, const T *ap, xview<T, Unit> x) {
  qor_int r = n % 4;
  for (qor_int j = n - 3; j > r; j -= 4) {
    const T *a[4];
    T t[4], d[4];
    for (int k = 0; k < 4; k++) {
      a[k] = pcol<true>(ap, n, j + k);
      t[k] = x(j + k);
      d[k] = Nonunit ? prod<Conj>(a[k][j + k - 1], t[k]) : t[k];
    }
    auto p = [&](int rr, int cc) { return prod<Conj>(a[cc][j + rr - 1], t[rr]); };
    qor_int c = j - 1;
    T s[4];
    if (!Unit) {
      s[0] = d[0];
      s[1] = add(d[1], p(0, 1));
      if (Nonunit) {
        s[2] = add(add(p(0, 2), p(1, 2)), d[2]);
        s[3] = add(add(add(p(0, 3), p(1, 3)), p(2, 3)), d[3]);
      } else {
        s[2] = add(add(d[2], p(0, 2)), p(1, 2));
        s[3] = add(add(add(d[3], p(0, 3)), p(1, 3)), p(2, 3));
      }
      lane_sum4<2, false>(s, c, 0, c >= 2, [&](qor_int q, int k) { return prod<Conj>(a[k][j - 2 - q], x(j - 1 - q)); });
    } else {
      T b3;
      if (!Nonunit)
        b3 = add(add(add(d[3], p(1, 3)), p(2, 3)), p(0, 3));
      else if (Conj)
        b3 = add(add(add(p(1, 3), p(2, 3)), d[3]), p(0, 3));
      else
        b3 = add(add(d[3], p(1, 3)), add(p(0, 3), p(2, 3)));
      if (c == 0) {
        s[0] = d[0];
        s[1] = add(d[1], p(0, 1));
        s[2] = add(add(d[2], p(1, 2)), p(0, 2));
        s[3] = b3;
      } else {
        T o[4] = {zero<T>(), zero<T>(), zero<T>(), zero<T>()};
        split sp = split_at<2>(a[3], c);
        lane_sum4<2, false>(o, c, sp.head, sp.lanes, [&](qor_int q, int k) { return prod<Conj>(a[k][q], x(q + 1)); });
        s[0] = add(d[0], o[0]);
        s[1] = add(add(d[1], o[1]), p(0, 1));
        s[2] = add(add(add(d[2], p(1, 2)), o[2]), p(0, 2));
        s[3] = add(b3, o[3]);
      }
    }
    for (int k = 0; k < 4; k++) x(j + k) = s[k];
  }
  for (qor_int j = r; j >= 1; j--) {
    const T *aj = pcol<true>(ap, n, j);
    T s = Nonunit ? prod<Conj>(aj[j - 1], x(j)) : x(j);
    if (!Unit)
      for (qor_int i = j - 1; i >= 1; i--) s = add(s, prod<Conj>(aj[i - 1], x(i)));
    else
      for (qor_int i = 1; i < j; i++) s = add(s, prod<Conj>(aj[i - 1], x(i)));
    x(j) = s;
  }
}

// Lower, transposed or conjugate: groups of four rows from 1 up, each started from its block and
// fed the rows j+4..n in lanes keyed to the alignment of the reference column; then rows ng+1..n.
template <class T, bool Nonunit, bool Conj, bool Unit> void tpmv_lt(qor_int n, const T *ap, xview<T, Unit> x) {
  constexpr int L = lanes_of<T>::L;
  qor_int ng = n - n % 4;
  for (qor_int j = 1; j < ng; j += 4) {
    const T *a[4];
    T t[4], d[4];
    for (int k = 0; k < 4; k++) {
      a[k] = pcol<false>(ap, n, j + k);
      t[k] = x(j + k);
      d[k] = Nonunit ? prod<Conj>(a[k][j + k - 1], t[k]) : t[k];
    }
    auto p = [&](int rr, int cc) { return prod<Conj>(a[cc][j + rr - 1], t[rr]); };
    T s[4];
    s[0] = add(add(add(d[0], p(1, 0)), p(2, 0)), p(3, 0));
    s[1] = add(add(d[1], p(2, 1)), p(3, 1));
    s[2] = add(d[2], p(3, 2));
    s[3] = d[3];
    qor_int len = n - j - 3;
    split sp = split_at<L>(a[lower_ref_col<T>] + j + 3, len);
    lane_sum4<L, false>(s, len, sp.head, sp.lanes,
                        [&](qor_int q, int k) { return prod<Conj>(a[k][j + 3 + q], x(j + 4 + q)); });
    for (int k = 0; k < 4; k++) x(j + k) = s[k];
  }
  for (qor_int j = ng + 1; j <= n; j++) {
    const T *aj = pcol<false>(ap, n, j);
    T s = Nonunit ? prod<Conj>(aj[j - 1], x(j)) : x(j);
    if (is_single_real<T> && !Unit)
      for (qor_int i = n; i > j; i--) s = add(s, prod<Conj>(aj[i - 1], x(i)));
    else
      for (qor_int i = j + 1; i <= n; i++) s = add(s, prod<Conj>(aj[i - 1], x(i)));
    x(j) = s;
  }
}

template <class T, bool Nonunit, bool Conj, bool Unit>
void tpmv_trans(bool upper, qor_int n, const T *ap, xview<T, Unit> x) {
  if (!upper)
    tpmv_lt<T, Nonunit, Conj>(n, ap, x);
  else if constexpr (is_complex_v<T>)
    tpmv_ut_cplx<T, Nonunit, Conj>(n, ap, x);
  else
    tpmv_ut_real<T, Nonunit>(n, ap, x);
}

// op: 0 no transpose, 1 transpose, 2 conjugate transpose (complex only).
template <class T, bool Nonunit, bool Unit>
void tpmv_path(bool upper, int op, qor_int n, const T *ap, xview<T, Unit> x) {
  if (op == 0) {
    if (upper)
      tpmv_un<T, Nonunit>(n, ap, x);
    else
      tpmv_ln<T, Nonunit>(n, ap, x);
    return;
  }
  if constexpr (is_complex_v<T>) {
    if (op == 2) {
      tpmv_trans<T, Nonunit, true>(upper, n, ap, x);
      return;
    }
  }
  tpmv_trans<T, Nonunit, false>(upper, n, ap, x);
}

// Letters as for the packed solve. n = 0 returns before any other argument is read.
template <class T>
void tpmv(const char *uplo, const char *trans, const char *diag, const qor_int *n, const T *ap, T *x,
          const qor_int *incx) {
  qor_int nn = *n;
  if (nn <= 0) return;
  bool upper = opt_is(uplo, 'U');
  int op = opt_is(trans, 'N') ? 0 : opt_is(trans, 'T') ? 1 : 2;
  bool nonunit = opt_is(diag, 'N');
  qor_int inc = *incx;
  if (inc == 1) {
    if (nonunit)
      tpmv_path<T, true>(upper, op, nn, ap, xview_of<T, true>(x, nn, inc));
    else
      tpmv_path<T, false>(upper, op, nn, ap, xview_of<T, true>(x, nn, inc));
  } else {
    if (nonunit)
      tpmv_path<T, true>(upper, op, nn, ap, xview_of<T, false>(x, nn, inc));
    else
      tpmv_path<T, false>(upper, op, nn, ap, xview_of<T, false>(x, nn, inc));
  }
}

}  // namespace
}  // namespace tp
QOR_CLASS_END

#define QOR_TPMV(name, T)                                                                           \
  QOR_KERNEL_API void QOR_BLAS_NAME(name)(const char *uplo, const char *trans, const char *diag,      \
                                        const qor_int *n, const T *ap, T *x, const qor_int *incx,   \
                                        int uplo_len, int trans_len, int diag_len) {                \
    qor::QOR_CLASS::tp::tpmv<T>(uplo, trans, diag, n, ap, x, incx);                                 \
  }
QOR_TPMV(stpmv, float)
QOR_TPMV(dtpmv, double)
QOR_TPMV(ctpmv, qor_complex8)
