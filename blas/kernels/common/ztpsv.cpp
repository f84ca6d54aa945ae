// Complex double triangular solve op(A)*x = b in place, A in packed storage (columns one after
// another, upper: rows 1..j of column j, lower: rows j..n).
#include "blas/kernels/common/ztpb_common.h"

#define QOR_SET QOR_CLASS
#include "blas/kernels/set_symbols.inc"
#undef QOR_SET

QOR_CLASS_BEGIN
namespace ztpb {
namespace {

// Start of column j in the packed array: A(i, j) = col[i - 1] (upper) or col[i - j] (lower).
inline const z16 *packed_col(const z16 *ap, qor_int n, qor_int j, bool upper) {
  return upper ? ap + j * (j - 1) / 2 : ap + (j - 1) + (j - 1) * (2 * n - j) / 2;
}

// No transpose, column form: x(j) is divided first, then removed from the rows it reaches.
// Every x(i) receives its subtractions in column order whatever the stride.
template <class X> void tpsv_n(bool upper, bool nonunit, qor_int n, const z16 *ap, X x) {
  if (upper) {
    for (qor_int j = n; j >= 1; j--) {
      const z16 *col = packed_col(ap, n, j, true);
      if (nonunit) x(j) = quot_ext(x(j), col[j - 1]);
      z16 t = x(j);
      for (qor_int i = j - 1; i >= 1; i--) x(i) = sub(x(i), prod<false>(col[i - 1], t));
    }
  } else {
    for (qor_int j = 1; j <= n; j++) {
      const z16 *col = packed_col(ap, n, j, false);
      if (nonunit) x(j) = quot_ext(x(j), col[0]);
      z16 t = x(j);
      for (qor_int i = j + 1; i <= n; i++) x(i) = sub(x(i), prod<false>(col[i - j], t));
    }
  }
}

// Unit stride, transposed: s = x(j) minus the m products p(q) of column j in processing order.
// Four chains over blocks of eight positions (a_r takes 8b+r, then 8b+r+4); the remainder goes
// in a form that depends on the case; then s = a0 + ((a1 + a2) + a3).
enum rem_form { rem_four, rem_pairs, rem_single };
template <rem_form Rem, class F> inline z16 tp_unit_sum(z16 xj, qor_int m, F p) {
  z16 a[4] = {xj, zero<z16>(), zero<z16>(), zero<z16>()};
  qor_int q0 = m - m % 8;
  for (qor_int b = 0; b < q0; b += 8)
    for (int r = 0; r < 4; r++) a[r] = sub(sub(a[r], p(b + r)), p(b + r + 4));
  qor_int q = q0;
  if (Rem == rem_four && m - q0 >= 4) {
    z16 c1 = zero<z16>(), c2 = zero<z16>(), c3 = zero<z16>();
    a[0] = sub(a[0], p(q));
    c1 = sub(c1, p(q + 1));
    c2 = sub(c2, p(q + 2));
    c3 = sub(c3, p(q + 3));
    a[0] = add(add(add(a[0], c1), c2), c3);
    q += 4;
  } else if (Rem == rem_pairs && m - q0 >= 2) {
    z16 c = zero<z16>();
    for (; q + 2 <= m; q += 2) {
      a[0] = sub(a[0], p(q));
      c = sub(c, p(q + 1));
    }
    a[0] = add(a[0], c);
  }
  for (; q < m; q++) a[0] = sub(a[0], p(q));
  return add(a[0], add(add(a[1], a[2]), a[3]));
}

// Transposed and conjugate-transposed, row form. Upper runs j = 1..n over rows 1..j-1, lower
// j = n..1 over rows n..j+1. Unit stride takes the blocked sums and the extended quotient,
// any other stride one running value and the scaled double quotient.
template <bool Upper, bool Conj, class X> void tpsv_t(bool nonunit, qor_int n, const z16 *ap, X x) {
  constexpr rem_form rem = Conj ? rem_single : Upper ? rem_four : rem_pairs;
  for (qor_int step = 0; step < n; step++) {
    qor_int j = Upper ? step + 1 : n - step;
    const z16 *col = packed_col(ap, n, j, Upper);
    qor_int m = Upper ? j - 1 : n - j;
    // Position q is row q+1 (upper) or row n-q (lower).
    auto p = [&](qor_int q) {
      return Upper ? prod<Conj>(col[q], x(q + 1)) : prod<Conj>(col[n - q - j], x(n - q));
    };
    z16 s = X::unit ? tp_unit_sum<rem>(x(j), m, p) : sum_seq<true>(x(j), m, p);
    if (nonunit) {
      z16 d = op<Conj>(Upper ? col[j - 1] : col[0]);
      s = X::unit ? quot_ext(s, d) : quot_scaled(s, d);
    }
    x(j) = s;
  }
}

template <class X> void tpsv(bool upper, int op_kind, bool nonunit, qor_int n, const z16 *ap, X x) {
  if (op_kind == 0)
    tpsv_n(upper, nonunit, n, ap, x);
  else if (upper)
    op_kind == 1 ? tpsv_t<true, false>(nonunit, n, ap, x) : tpsv_t<true, true>(nonunit, n, ap, x);
  else
    op_kind == 1 ? tpsv_t<false, false>(nonunit, n, ap, x) : tpsv_t<false, true>(nonunit, n, ap, x);
}

}  // namespace
}  // namespace ztpb
QOR_CLASS_END

QOR_KERNEL_API void QOR_BLAS_NAME(ztpsv)(const char *uplo, const char *trans, const char *diag,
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
    tpsv(upper, op_kind, nonunit, nn, ap, xunit{x});
  else
    tpsv(upper, op_kind, nonunit, nn, ap, xstrided_of(x, nn, inc));
}
