// Triangular band multiply x := op(A)*x in place, single and double real.
//
// Unit stride splits the columns into the clipped block (the band cut by the matrix edge) and
// the full-band block and takes two columns per pass: without transposition both columns'
// products in one pass over their shared rows, with transposition two results whose dots share
// one pass. Other strides take one column at a time. The transposed dots run in register lanes
// (tb_band.h) whose split follows the 16-byte alignment of a column of A, so their last bits
// depend on it. No element is tested for zero.
#include "blas/kernels/common/tb_band.h"

QOR_CLASS_BEGIN
namespace tb {
namespace {

template <class T, bool Upper, bool Nonunit> struct multiplier {
  qor_int n, k;
  band<T, Upper> A;
  // x_j^0*A(j, j), or x_j^0 itself for a unit diagonal (which is not read).
  T dterm(T v, qor_int j) const { return Nonunit ? v * A(j, j) : v; }

  // One column without transposition: its products added to the other rows in ascending
  // order, then the diagonal.
  template <bool Unit> void column(xview<T, Unit> x, qor_int j) const {
    T t = x(j);
    qor_int lo = Upper ? imax(1, j - k) : j + 1, hi = Upper ? j - 1 : imin(n, j + k);
    for (qor_int i = lo; i <= hi; i++) x(i) += A(i, j) * t;
    if (Nonunit) x(j) = x(j) * A(j, j);
  }

  // No transposition, unit stride.
  void n_pairs(xview<T, true> x) const {
    if (Upper) {
      // Clipped block: columns 1..m in pairs, column m alone when m is odd.
      qor_int m = imin(n, k);
      for (qor_int j = 1; j + 1 <= m; j += 2) {
        T t1 = x(j), t2 = x(j + 1);
        for (qor_int i = 1; i <= j - 1; i++) x(i) = (x(i) + A(i, j) * t1) + A(i, j + 1) * t2;
        if (Nonunit) {
          x(j) = t1 * A(j, j);
          x(j + 1) = t2 * A(j + 1, j + 1);
        }
        x(j) = x(j) + A(j, j + 1) * t2;
      }
      if (m % 2) column(x, m);
      // Full-band block: columns k+1..n in pairs, column n alone when n-k is odd.
      for (qor_int j = k + 1; j + 1 <= n; j += 2) {
        T t1 = x(j), t2 = x(j + 1);
        if (k > 0) x(j - k) += A(j - k, j) * t1;
        for (qor_int i = j - k + 1; i <= j - 1; i++) x(i) = (x(i) + A(i, j) * t1) + A(i, j + 1) * t2;
        if (Nonunit) {
          x(j) = t1 * A(j, j);
          x(j + 1) = t2 * A(j + 1, j + 1);
        }
        if (k > 0) x(j) = x(j) + A(j, j + 1) * t2;
      }
      if (n > k && (n - k) % 2) column(x, n);
    } else {
      // Clipped block: the last min(n, k) columns one at a time, from the last.
      for (qor_int j = n; j >= imax(1, n - k + 1); j--) column(x, j);
      // Full-band block: columns n-k..1 in pairs (j-1, j), the lower-numbered column's term
      // first in the shared rows; column 1 alone when n-k is odd.
      for (qor_int j = n - k; j >= 2; j -= 2) {
        T thi = x(j), tlo = x(j - 1);
        if (Nonunit) {
          x(j - 1) = tlo * A(j - 1, j - 1);
          x(j) = thi * A(j, j);
        }
        for (qor_int i = j + 1; i <= j + k - 1; i++) x(i) = (x(i) + A(i, j - 1) * tlo) + A(i, j) * thi;
        if (k > 0) {
          x(j + k) += A(j + k, j) * thi;
          x(j) = x(j) + A(j, j - 1) * tlo;
        }
      }
      if (n > k && (n - k) % 2) column(x, 1);
    }
  }

  // No transposition, other strides: upper columns 1..n, lower n..1.
  void n_columns(xview<T, false> x) const {
    for (qor_int s = 0; s < n; s++) column(x, Upper ? s + 1 : n - s);
  }

  // Transposed, unit stride: d_j plus the dot of column j over rows lo..hi ascending, the head
  // aligning the column of A.
  T t_single(xview<T, true> x, qor_int j, qor_int lo, qor_int hi) const {
    T s = dterm(x(j), j);
    qor_int len = hi - lo + 1;
    if (len > 0)
      s = lane_dot<fold_dot8<T>, 8, false>(s, len, split_at(A.at(lo, j), len, 8),
                                           [&](qor_int q) { return A(lo + q, j) * x(lo + q); });
    return s;
  }

  // Transposed, unit stride. Every result is formed from entry values only, so results are
  // stored from the bottom up (upper) or the top down (lower).
  void t_pairs(xview<T, true> x) const {
    typedef typename pair_folds<T>::first first;
    typedef typename pair_folds<T>::second second;
    if (Upper) {
      // Full-band block from the bottom: columns j (lanes of a first column) and j-1 over k
      // rows each, the head aligning A(j-k-1, j-1).
      qor_int j = n;
      for (; j >= k + 2; j -= 2) {
        T shi = dterm(x(j), j), slo = dterm(x(j - 1), j - 1);
        if (k > 0)
          lane_pair<first, second, 8, false>(shi, slo, k, split_at(A.at(j - k - 1, j - 1), k, 8),
                                             [&](qor_int q, int c) {
                                               qor_int i = j - k + q - c;
                                               return A(i, j - c) * x(i);
                                             });
        x(j - 1) = slo;
        x(j) = shi;
      }
      if (j == k + 1) x(j) = t_single(x, j, 1, k);
      for (j = imin(n, k); j >= 1; j--) x(j) = t_single(x, j, 1, j - 1);
    } else {
      // Full-band block from the top: columns j (lanes of a first column) and j+1, the head
      // aligning A(j+2, j+1).
      qor_int j = 1;
      for (; j + 1 <= n - k; j += 2) {
        T slo = dterm(x(j), j), shi = dterm(x(j + 1), j + 1);
        if (k > 0)
          lane_pair<first, second, 8, false>(slo, shi, k, split_at(A.at(j + 2, j + 1), k, 8),
                                             [&](qor_int q, int c) {
                                               qor_int i = j + 1 + q + c;
                                               return A(i, j + c) * x(i);
                                             });
        x(j) = slo;
        x(j + 1) = shi;
      }
      if (j == n - k) x(j) = t_single(x, j, j + 1, n);
      for (j = imax(1, n - k + 1); j <= n; j++) x(j) = t_single(x, j, j + 1, n);
    }
  }

  // Transposed, other strides: upper j = n..1 over rows j-1 down to the band's top, lower
  // j = 1..n over rows j+1 upward. Single precision: eight scalar sums, independent of
  // alignment. Double: four two-lane registers; the lower form first adds one product when the
  // column of A is 8- but not 16-byte aligned.
  void t_strided(xview<T, false> x) const {
    for (qor_int s = 0; s < n; s++) {
      qor_int j = Upper ? n - s : s + 1;
      T sum = dterm(x(j), j);
      qor_int lo = Upper ? imax(1, j - k) : j + 1, hi = Upper ? j - 1 : imin(n, j + k);
      qor_int len = hi - lo + 1;
      if (len > 0) {
        auto term = [&](qor_int q) {
          qor_int i = Upper ? hi - q : lo + q;
          return A(i, j) * x(i);
        };
        if constexpr (std::is_same<T, float>::value)
          sum = eight_scalars<false>(sum, len, term);
        else if (Upper)
          sum = lane_dot<fold_dot8<T>, 8, false>(sum, len, split_plain(len, 8), term);
        else
          sum = lane_dot<fold_dot8<T>, 8, false>(sum, len, split_at(A.at(lo, j), len, 8), term);
      }
      x(j) = sum;
    }
  }
};

template <class T, bool Upper, bool Nonunit>
void tbmv_run(bool trans, qor_int n, qor_int k, const T *a, qor_int lda, T *x, qor_int incx) {
  multiplier<T, Upper, Nonunit> m{n, k, band<T, Upper>{a, lda, k}};
  if (incx == 1) {
    xview<T, true> xv = xview_of<T, true>(x, n, incx);
    if (trans)
      m.t_pairs(xv);
    else
      m.n_pairs(xv);
  } else {
    xview<T, false> xv = xview_of<T, false>(x, n, incx);
    if (trans)
      m.t_strided(xv);
    else
      m.n_columns(xv);
  }
}

// Letters compared inline with one letter in its two cases: 'N' no transposition (every other
// character the transpose), 'U' upper, 'N' non-unit.
template <class T>
void tbmv(const char *uplo, const char *trans, const char *diag, qor_int n, qor_int k, const T *a, qor_int lda,
          T *x, qor_int incx) {
  bool tr = !(*trans == 'N' || *trans == 'n');
  bool upper = *uplo == 'U' || *uplo == 'u';
  bool nonunit = *diag == 'N' || *diag == 'n';
  if (upper) {
    if (nonunit)
      tbmv_run<T, true, true>(tr, n, k, a, lda, x, incx);
    else
      tbmv_run<T, true, false>(tr, n, k, a, lda, x, incx);
  } else {
    if (nonunit)
      tbmv_run<T, false, true>(tr, n, k, a, lda, x, incx);
    else
      tbmv_run<T, false, false>(tr, n, k, a, lda, x, incx);
  }
}

}  // namespace
}  // namespace tb
QOR_CLASS_END

#define QOR_TBMV(name, T)                                                                               \
  QOR_KERNEL_API void QOR_BLAS_NAME(name)(const char *uplo, const char *trans, const char *diag,          \
                                        const qor_int *n, const qor_int *k, const T *a, const qor_int *lda, \
                                        T *x, const qor_int *incx, int uplo_len, int trans_len,         \
                                        int diag_len) {                                                 \
    if (*n <= 0) return;                                                                                \
    qor::QOR_CLASS::tb::tbmv<T>(uplo, trans, diag, *n, *k, a, *lda, x, *incx);                           \
  }
QOR_TBMV(stbmv, float)
QOR_TBMV(dtbmv, double)
