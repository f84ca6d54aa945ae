// Complex triangular band multiply x := op(A)*x in place: the thin complex entries and the
// complex double body. Band storage as for the band solve; elements outside the band are never
// read.
#include "blas/kernels/common/ztpb_common.h"

#define QOR_SET QOR_CLASS
#include "blas/kernels/set_symbols.inc"
#undef QOR_SET

QOR_CLASS_BEGIN
namespace ztpb {
namespace {

template <bool Upper, class X> struct tbmv_case {
  bool nonunit;
  qor_int n;
  band<Upper> A;
  X x;
  qor_int lo(qor_int j) const { return Upper ? (j - A.k > 1 ? j - A.k : 1) : j + 1; }
  qor_int hi(qor_int j) const { return Upper ? j - 1 : (j + A.k < n ? j + A.k : n); }

  // No transpose, column j: t = x(j) added into the band rows, then x(j) = A(j, j)*t.
  void column(qor_int j) const {
    z16 t = x(j);
    for (qor_int i = lo(j); i <= hi(j); i++) x(i) = add(x(i), prod<false>(A(i, j), t));
    if (nonunit) x(j) = prod<false>(A(j, j), t);
  }
  void notrans() const {
    if (Upper) {
      for (qor_int j = 1; j <= n; j++) column(j);
      return;
    }
    if (!X::unit) {
      for (qor_int j = n; j >= 1; j--) column(j);
      return;
    }
    // Unit stride, lower: the columns cut by the bottom edge alone, then pairs of full columns
    // (j-1, j), each shared row read and written once with column j-1 added first.
    qor_int k = A.k;
    qor_int last_cut = n - k + 1 > 1 ? n - k + 1 : 1;
    for (qor_int j = n; j >= last_cut; j--) column(j);
    qor_int j = n - k;
    for (; j >= 2; j -= 2) {
      z16 t0 = x(j - 1), t1 = x(j);
      for (qor_int i = j + 1; i <= j + k - 1; i++)
        x(i) = add(add(x(i), prod<false>(A(i, j - 1), t0)), prod<false>(A(i, j), t1));
      x(j + k) = add(x(j + k), prod<false>(A(j + k, j), t1));
      z16 dj = nonunit ? prod<false>(A(j, j), t1) : t1;
      x(j) = add(dj, prod<false>(A(j, j - 1), t0));
      x(j - 1) = nonunit ? prod<false>(A(j - 1, j - 1), t0) : t0;
    }
    if (j == 1) column(1);
  }

  // (Conjugate) transpose: every x(j) from input values only, so upper runs j = n..1 and lower
  // j = 1..n. Any stride other than 1: D(j), then the band rows in pairs outward from the
  // diagonal, each pair summed before it is added, an odd farthest row last.
  template <bool Conj> z16 diag_term(qor_int j) const {
    return nonunit ? prod<Conj>(A(j, j), x(j)) : x(j);
  }
  template <bool Conj> void trans_strided() const {
    for (qor_int step = 0; step < n; step++) {
      qor_int j = Upper ? n - step : step + 1;
      z16 s = diag_term<Conj>(j);
      qor_int m = hi(j) - lo(j) + 1;
      auto row = [&](qor_int q) { return Upper ? j - 1 - q : j + 1 + q; };
      qor_int q = 0;
      for (; q + 2 <= m; q += 2)
        s = add(s, add(prod<Conj>(A(row(q), j), x(row(q))), prod<Conj>(A(row(q + 1), j), x(row(q + 1)))));
      if (q < m) s = add(s, prod<Conj>(A(row(q), j), x(row(q))));
      x(j) = s;
    }
  }
  // Unit stride: rows ascending; the full columns the pairs cover (upper: the last 2h, lower:
  // the first 2h, h = (n-k)/2) sum sequentially, the others four-way for the plain transpose.
  template <bool Conj> void trans_contiguous() const {
    qor_int k = A.k;
    qor_int h = n > k ? (n - k) / 2 : 0;
    for (qor_int step = 0; step < n; step++) {
      qor_int j = Upper ? n - step : step + 1;
      qor_int l = lo(j), m = hi(j) - l + 1;
      auto p = [&](qor_int q) { return prod<Conj>(A(l + q, j), x(l + q)); };
      bool paired = Upper ? j > n - 2 * h : j <= 2 * h;
      x(j) = paired ? sum_seq<false>(diag_term<Conj>(j), m, p)
                    : col_sum<false, Conj>(diag_term<Conj>(j), m, p);
    }
  }
  template <bool Conj> void trans() const {
    if (X::unit)
      trans_contiguous<Conj>();
    else
      trans_strided<Conj>();
  }
};

template <bool Upper, class X>
void tbmv_run(int op_kind, bool nonunit, qor_int n, band<Upper> A, X x) {
  tbmv_case<Upper, X> c{nonunit, n, A, x};
  if (op_kind == 0)
    c.notrans();
  else if (op_kind == 1)
    c.template trans<false>();
  else
    c.template trans<true>();
}
template <class X>
void tbmv_dispatch(bool upper, int op_kind, bool nonunit, qor_int n, qor_int k, const z16 *a,
                   qor_int lda, X x) {
  if (upper)
    tbmv_run(op_kind, nonunit, n, band<true>{a, lda, k}, x);
  else
    tbmv_run(op_kind, nonunit, n, band<false>{a, lda, k}, x);
}

inline void tbmv(const char *uplo, const char *trans, const char *diag, qor_int n, qor_int k,
                 const z16 *a, qor_int lda, z16 *x, qor_int incx) {
  bool upper = byte_is(uplo, 'U');
  int op_kind = byte_is(trans, 'N') ? 0 : byte_is(trans, 'T') ? 1 : 2;
  bool nonunit = byte_is(diag, 'N');
  if (n < 0) return;
  if (k == 0) {
    // A diagonal matrix: each entry multiplied by its own element.
    if (!nonunit) return;
    xstrided xs = xstrided_of(x, n, incx);
    for (qor_int j = 1; j <= n; j++) {
      const z16 &d = a[(j - 1) * lda];
      xs(j) = op_kind == 2 ? prod<true>(d, xs(j)) : prod<false>(d, xs(j));
    }
    return;
  }
  if (incx == 1)
    tbmv_dispatch(upper, op_kind, nonunit, n, k, a, lda, xunit{x});
  else
    tbmv_dispatch(upper, op_kind, nonunit, n, k, a, lda, xstrided_of(x, n, incx));
}

}  // namespace
}  // namespace ztpb
QOR_CLASS_END

QOR_KERNEL_API void QOR_BLAS_NAME(ztbmv_f)(const char *uplo, const char *trans, const char *diag,
                                         const qor_int *n, const qor_int *k,
                                         const qor_complex16 *a, const qor_int *lda,
                                         qor_complex16 *x, const qor_int *incx, int uplo_len,
                                         int trans_len, int diag_len) {
  if (*n == 0) return;
  qor::QOR_CLASS::ztpb::tbmv(uplo, trans, diag, *n, *k, a, *lda, x, *incx);
}

QOR_KERNEL_API void QOR_BLAS_NAME(ztbmv)(const char *uplo, const char *trans, const char *diag,
                                       const qor_int *n, const qor_int *k, const qor_complex16 *a,
                                       const qor_int *lda, qor_complex16 *x, const qor_int *incx,
                                       int uplo_len, int trans_len, int diag_len) {
  if (*n == 0) return;
  QOR_BLAS_NAME(ztbmv_f)(uplo, trans, diag, n, k, a, lda, x, incx, uplo_len, trans_len, diag_len);
}

QOR_KERNEL_API void QOR_BLAS_NAME(ctbmv)(const char *uplo, const char *trans, const char *diag,
                                       const qor_int *n, const qor_int *k, const qor_complex8 *a,
                                       const qor_int *lda, qor_complex8 *x, const qor_int *incx,
                                       int uplo_len, int trans_len, int diag_len) {
  if (*n == 0) return;
  QOR_BLAS_NAME(ctbmv_f)(uplo, trans, diag, n, k, a, lda, x, incx, uplo_len, trans_len, diag_len);
}
