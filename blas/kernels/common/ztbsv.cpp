// Complex triangular band solve op(A)*x = b in place: the thin complex entries and the complex
// double body. Band storage: column j of the matrix is column j of the array, A(i, j) at array
// row k+1+i-j (upper) or 1+i-j (lower); elements outside the band are never read.
#include "blas/kernels/common/ztpb_common.h"
#include "service/helpers.h"

#define QOR_SET QOR_CLASS
#include "blas/kernels/set_symbols.inc"
#undef QOR_SET

QOR_CLASS_BEGIN
namespace ztpb {
namespace {

// No transpose, column form (upper j = n..1, lower j = 1..n): x(j) is divided first and then
// removed from the band rows of its column.
template <bool Upper, class X> void tbsv_n(bool nonunit, qor_int n, band<Upper> A, X x) {
  qor_int k = A.k;
  for (qor_int step = 0; step < n; step++) {
    qor_int j = Upper ? n - step : step + 1;
    if (nonunit) x(j) = quot_ext(x(j), A(j, j));
    z16 t = x(j);
    qor_int lo = Upper ? (j - k > 1 ? j - k : 1) : j + 1;
    qor_int hi = Upper ? j - 1 : (j + k < n ? j + k : n);
    for (qor_int i = lo; i <= hi; i++) x(i) = sub(x(i), prod<false>(A(i, j), t));
  }
}

template <bool Upper, bool Conj, class X> struct tbsv_t {
  bool nonunit;
  qor_int n;
  band<Upper> A;
  X x;
  z16 p(qor_int i, qor_int j) const { return prod<Conj>(A(i, j), x(i)); }
  void finish(qor_int j, z16 s) const {
    x(j) = nonunit ? quot_ext(s, op<Conj>(A(j, j))) : s;
  }
  // Column j alone over rows lo..hi (ascending, or descending with Down).
  template <bool Down = false> void single(qor_int j, qor_int lo, qor_int hi) const {
    z16 s = col_sum<true, Conj>(x(j), hi - lo + 1,
                                [&](qor_int q) { return Down ? p(hi - q, j) : p(lo + q, j); });
    finish(j, s);
  }

  // Any stride other than 1: upper j = 1..n over ascending rows, lower j = n..1 over rows
  // taken from the far end of the band toward the diagonal.
  void strided() const {
    qor_int k = A.k;
    for (qor_int step = 0; step < n; step++) {
      if (Upper) {
        qor_int j = step + 1;
        single(j, j - k > 1 ? j - k : 1, j - 1);
      } else {
        qor_int j = n - step;
        single<true>(j, j + 1, j + k < n ? j + k : n);
      }
    }
  }

  // Unit stride: the columns cut by the matrix edge alone, the full columns in pairs over the
  // rows both hold (each shared x(i) read once), and a last full column alone if one is left.
  void contiguous() const {
    qor_int k = A.k;
    if (Upper) {
      qor_int cut = n < k ? n : k;
      for (qor_int j = 1; j <= cut; j++) single(j, 1, j - 1);
      qor_int j = k + 1;
      for (; j + 1 <= n; j += 2) {
        z16 s0 = x(j), s1 = x(j + 1);
        for (qor_int i = j + 1 - k; i <= j - 1; i++) {
          z16 xi = x(i);
          s0 = sub(s0, prod<Conj>(A(i, j), xi));
          s1 = sub(s1, prod<Conj>(A(i, j + 1), xi));
        }
        s0 = sub(s0, p(j - k, j));
        finish(j, s0);
        s1 = sub(s1, p(j, j + 1));
        finish(j + 1, s1);
      }
      if (j == n) single(n, n - k, n - 1);
    } else {
      qor_int last_cut = n - k + 1 > 1 ? n - k + 1 : 1;
      for (qor_int j = n; j >= last_cut; j--) single(j, j + 1, n);
      qor_int j = n - k;
      for (; j >= 2; j -= 2) {
        z16 s1 = sub(x(j), p(j + k, j)), s0 = x(j - 1);
        for (qor_int i = j + 1; i <= j + k - 1; i++) {
          z16 xi = x(i);
          s1 = sub(s1, prod<Conj>(A(i, j), xi));
          s0 = sub(s0, prod<Conj>(A(i, j - 1), xi));
        }
        finish(j, s1);
        s0 = sub(s0, p(j, j - 1));
        finish(j - 1, s0);
      }
      if (j == 1) single(1, 2, 1 + k);
    }
  }
};

template <bool Upper, bool Conj>
void tbsv_t_run(bool nonunit, qor_int n, band<Upper> A, z16 *x, qor_int incx) {
  if (incx == 1)
    tbsv_t<Upper, Conj, xunit>{nonunit, n, A, xunit{x}}.contiguous();
  else
    tbsv_t<Upper, Conj, xstrided>{nonunit, n, A, xstrided_of(x, n, incx)}.strided();
}
template <bool Upper>
void tbsv_nrun(bool nonunit, qor_int n, band<Upper> A, z16 *x, qor_int incx) {
  if (incx == 1)
    tbsv_n(nonunit, n, A, xunit{x});
  else
    tbsv_n(nonunit, n, A, xstrided_of(x, n, incx));
}

inline void tbsv(const char *uplo, const char *trans, const char *diag, qor_int n, qor_int k,
                 const z16 *a, qor_int lda, z16 *x, qor_int incx) {
  bool noconj = qor_serv_lsame(trans, "T", 1, 1);
  bool nonunit = qor_serv_lsame(diag, "N", 1, 1);
  if (n < 0) return;
  if (k == 0) {
    // A diagonal matrix: each entry divided by its own element; only the letter C conjugates.
    if (!nonunit) return;
    bool conj = byte_is(trans, 'C');
    xstrided xs = xstrided_of(x, n, incx);
    for (qor_int j = 1; j <= n; j++) {
      z16 d = a[(j - 1) * lda];
      xs(j) = quot_ext(xs(j), conj ? op<true>(d) : d);
    }
    return;
  }
  if (byte_is(trans, 'N')) {
    if (byte_is(uplo, 'U'))
      tbsv_nrun(nonunit, n, band<true>{a, lda, k}, x, incx);
    else
      tbsv_nrun(nonunit, n, band<false>{a, lda, k}, x, incx);
    return;
  }
  if (qor_serv_lsame(uplo, "U", 1, 1)) {
    band<true> A{a, lda, k};
    noconj ? tbsv_t_run<true, false>(nonunit, n, A, x, incx)
           : tbsv_t_run<true, true>(nonunit, n, A, x, incx);
  } else {
    band<false> A{a, lda, k};
    noconj ? tbsv_t_run<false, false>(nonunit, n, A, x, incx)
           : tbsv_t_run<false, true>(nonunit, n, A, x, incx);
  }
}

}  // namespace
}  // namespace ztpb
QOR_CLASS_END

QOR_KERNEL_API void QOR_BLAS_NAME(ztbsv_f)(const char *uplo, const char *trans, const char *diag,
                                         const qor_int *n, const qor_int *k,
                                         const qor_complex16 *a, const qor_int *lda,
                                         qor_complex16 *x, const qor_int *incx, int uplo_len,
                                         int trans_len, int diag_len) {
  if (*n == 0) return;
  qor::QOR_CLASS::ztpb::tbsv(uplo, trans, diag, *n, *k, a, *lda, x, *incx);
}

QOR_KERNEL_API void QOR_BLAS_NAME(ztbsv)(const char *uplo, const char *trans, const char *diag,
                                       const qor_int *n, const qor_int *k, const qor_complex16 *a,
                                       const qor_int *lda, qor_complex16 *x, const qor_int *incx,
                                       int uplo_len, int trans_len, int diag_len) {
  if (*n == 0) return;
  QOR_BLAS_NAME(ztbsv_f)(uplo, trans, diag, n, k, a, lda, x, incx, uplo_len, trans_len, diag_len);
}

QOR_KERNEL_API void QOR_BLAS_NAME(ctbsv)(const char *uplo, const char *trans, const char *diag,
                                       const qor_int *n, const qor_int *k, const qor_complex8 *a,
                                       const qor_int *lda, qor_complex8 *x, const qor_int *incx,
                                       int uplo_len, int trans_len, int diag_len) {
  if (*n == 0) return;
  QOR_BLAS_NAME(ctbsv_f)(uplo, trans, diag, n, k, a, lda, x, incx, uplo_len, trans_len, diag_len);
}
