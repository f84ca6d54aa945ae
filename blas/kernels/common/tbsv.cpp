// Triangular band solve x := inv(op(A))*x in place: single and double real, and the body of the
// single-complex solve behind its thin entry.
//
// Without transposition, unit stride solves two columns per pass over the rows both reach; each
// x(i) still receives its products in column order, so every stride gives the same bits. With
// transposition, unit stride solves the columns cut by the matrix edge one at a time, then the
// full-band columns in pairs whose dots share one pass, then an odd column; other strides take
// one column at a time. The dots run in register lanes (tb_band.h) whose split follows the
// 16-byte alignment of x or of a column of A, so their last bits depend on it. No element is
// tested for zero; a non-unit diagonal costs one true division per column.
#include "blas/kernels/common/tb_band.h"
#include "blas/kernels/common/ztpb_common.h"
#include "service/helpers.h"

QOR_CLASS_BEGIN
namespace tb {
namespace {

template <class T> constexpr bool is_single_real = std::is_same<T, float>::value;

// The dot of a single-complex column: the head one at a time, blocks of eight rows alternating
// between two lanes, the lanes added; then the remaining rows two at a time in the same way,
// the lanes added again; a last odd row alone. Unpacked: every row one at a time.
template <class F> inline qor_complex8 cdot(qor_complex8 s, qor_int len, split sp, F term) {
  typedef fold_one_reg2<qor_complex8> two;
  qor_int q = 0;
  if (!sp.packed) {
    for (; q < len; q++) s = sub(s, term(q));
    return s;
  }
  for (; q < sp.head; q++) s = sub(s, term(q));
  qor_int end = q + (len - q) / 8 * 8;
  if (end > q) s = lane_block<two, true>(s, q, end, term);
  q = end;
  qor_int pend = q + (len - q) / 2 * 2;
  if (pend > q) s = lane_block<two, true>(s, q, pend, term);
  q = pend;
  if (q < len) s = sub(s, term(q));
  return s;
}

// Dots of the transposed solves: t minus the terms term(q), q = 0..len-1 in row order.
// Unit stride: the head brings x (the element of term 0, at xe) to a 16-byte boundary.
template <class T, class F> inline T dot_unit(T t, qor_int len, const T *xe, F term) {
  if constexpr (is_complex_v<T>)
    return cdot(t, len, split_at(xe, len, 8), term);
  else
    return lane_dot<fold_dot8<T>, 8, true>(t, len, split_at(xe, len, 8), term);
}
// Other strides, upper (rows ascending; ae is the column element of term 0): single real in
// eight scalar sums, double and single complex with a head aligning the column of A.
template <class T, class F> inline T dot_strided_up(T t, qor_int len, const T *ae, F term) {
  if constexpr (is_complex_v<T>)
    return cdot(t, len, split_at(ae, len, 8), term);
  else if constexpr (is_single_real<T>)
    return eight_scalars<true>(t, len, term);
  else
    return lane_dot<fold_dot8<T>, 8, true>(t, len, split_at(ae, len, 8), term);
}
// Other strides, lower (rows descending): no head.
template <class T, class F> inline T dot_strided_lo(T t, qor_int len, F term) {
  if constexpr (is_complex_v<T>)
    return cdot(t, len, split{0, true}, term);
  else if constexpr (is_single_real<T>)
    return eight_scalars<true>(t, len, term);
  else
    return lane_dot<fold_dot8<T>, 8, true>(t, len, split_plain(len, 8), term);
}
// The shared rows of a pair, term(q, 0) for the column finished first and term(q, 1) for the
// other; the head aligns that other column's entries (element of term 0 at ae).
template <class T, class F> inline void dot_pair(T &t0, T &t1, qor_int len, const T *ae, F term) {
  if constexpr (is_complex_v<T>) {
    typedef fold_one_reg2<T> two;
    lane_pair<two, two, 4, true>(t0, t1, len, split_at(ae, len, 4), term);
  } else {
    lane_pair<typename pair_folds<T>::first, typename pair_folds<T>::second, 8, true>(t0, t1, len,
                                                                                    split_at(ae, len, 8), term);
  }
}

template <class T, bool Upper, bool Nonunit, bool Conj> struct solver {
  qor_int n, k;
  band<T, Upper> A;
  T fin(T t, qor_int j) const { return divd<Nonunit, Conj>(t, A.at(j, j)); }
  // e(i, j)*v: the element conjugated for the conjugate transpose.
  T ev(qor_int i, qor_int j, T v) const { return prod<Conj>(A(i, j), v); }

  // No transposition, one column at a time: upper j = n..1, lower j = 1..n.
  template <bool Unit> void n_columns(xview<T, Unit> x) const {
    for (qor_int s = 0; s < n; s++) {
      qor_int j = Upper ? n - s : s + 1;
      T t = fin(x(j), j);
      x(j) = t;
      if (Upper)
        for (qor_int i = j - 1; i >= imax(1, j - k); i--) x(i) = sub(x(i), ev(i, j, t));
      else
        for (qor_int i = j + 1; i <= imin(n, j + k); i++) x(i) = sub(x(i), ev(i, j, t));
    }
  }

  // No transposition, unit stride: columns in pairs from the far end, the rows both columns
  // reach updated in one pass (the first column's product first), the one row only the second
  // column reaches after it; an odd column last.
  void n_pairs(xview<T, true> x) const {
    if (Upper) {
      for (qor_int j = n; j >= 2; j -= 2) {
        T t1 = fin(x(j), j);
        x(j) = t1;
        T t2 = k >= 1 ? sub(x(j - 1), ev(j - 1, j, t1)) : x(j - 1);
        t2 = fin(t2, j - 1);
        x(j - 1) = t2;
        for (qor_int i = imax(1, j - k); i <= j - 2; i++) x(i) = sub(sub(x(i), ev(i, j, t1)), ev(i, j - 1, t2));
        if (k >= 1 && j - 1 - k >= 1) x(j - 1 - k) = sub(x(j - 1 - k), ev(j - 1 - k, j - 1, t2));
      }
      if (n % 2) x(1) = fin(x(1), 1);
    } else {
      for (qor_int j = 1; j + 1 <= n; j += 2) {
        T t1 = fin(x(j), j);
        x(j) = t1;
        T t2 = k >= 1 ? sub(x(j + 1), ev(j + 1, j, t1)) : x(j + 1);
        t2 = fin(t2, j + 1);
        x(j + 1) = t2;
        for (qor_int i = j + 2; i <= imin(n, j + k); i++) x(i) = sub(sub(x(i), ev(i, j, t1)), ev(i, j + 1, t2));
        if (k >= 1 && j + 1 + k <= n) x(j + 1 + k) = sub(x(j + 1 + k), ev(j + 1 + k, j + 1, t2));
      }
      if (n % 2) x(n) = fin(x(n), n);
    }
  }

  // Transposed, unit stride: column j alone over rows lo..hi ascending.
  void t_single(xview<T, true> x, qor_int j, qor_int lo, qor_int hi) const {
    qor_int len = hi - lo + 1;
    T t = x(j);
    if (len > 0) t = dot_unit(t, len, &x(lo), [&](qor_int q) { return ev(lo + q, j, x(lo + q)); });
    x(j) = fin(t, j);
  }

  // Transposed, unit stride, three phases: the columns whose band the matrix edge cuts, the
  // full-band columns in pairs, an odd full-band column.
  void t_phases(xview<T, true> x) const {
    qor_int cut = imin(k, n);
    if (Upper) {
      for (qor_int j = 1; j <= cut; j++) t_single(x, j, 1, j - 1);
      for (qor_int j = k + 1; j + 1 <= n; j += 2) {
        // Shared rows j-k+1..j-1; the top row of column j after them, the cross term after
        // column j is solved.
        T t1 = x(j), t2 = x(j + 1);
        qor_int lo = j - k + 1, len = k - 1;
        if (len > 0)
          dot_pair(t1, t2, len, A.at(lo, j + 1), [&](qor_int q, int c) {
            qor_int i = lo + q;
            return ev(i, j + c, x(i));
          });
        if (k >= 1) t1 = sub(t1, ev(j - k, j, x(j - k)));
        t1 = fin(t1, j);
        x(j) = t1;
        if (k >= 1) t2 = sub(t2, ev(j, j + 1, t1));
        x(j + 1) = fin(t2, j + 1);
      }
      if ((n - cut) % 2) t_single(x, n, imax(1, n - k), n - 1);
    } else {
      for (qor_int j = n; j >= imax(1, n - k + 1); j--) t_single(x, j, j + 1, n);
      for (qor_int j = n - k; j >= 2; j -= 2) {
        // The bottom row of column j before the shared rows j+1..j+k-1, the cross term after
        // column j is solved.
        T t2 = x(j), t1 = x(j - 1);
        if (k >= 1) t2 = sub(t2, ev(j + k, j, x(j + k)));
        qor_int lo = j + 1, len = k - 1;
        if (len > 0)
          dot_pair(t2, t1, len, A.at(lo, j - 1), [&](qor_int q, int c) {
            qor_int i = lo + q;
            return ev(i, j - c, x(i));
          });
        t2 = fin(t2, j);
        x(j) = t2;
        if (k >= 1) t1 = sub(t1, ev(j, j - 1, t2));
        x(j - 1) = fin(t1, j - 1);
      }
      if ((n - cut) % 2) t_single(x, 1, 2, imin(k + 1, n));
    }
  }

  // Transposed, other strides: upper j = 1..n over rows ascending, lower j = n..1 over rows
  // from the far end of the band down to j+1.
  void t_strided(xview<T, false> x) const {
    for (qor_int s = 0; s < n; s++) {
      qor_int j = Upper ? s + 1 : n - s;
      T t = x(j);
      if (Upper) {
        qor_int lo = imax(1, j - k), len = j - lo;
        if (len > 0) t = dot_strided_up(t, len, A.at(lo, j), [&](qor_int q) { return ev(lo + q, j, x(lo + q)); });
      } else {
        qor_int hi = imin(n, j + k), len = hi - j;
        if (len > 0) t = dot_strided_lo(t, len, [&](qor_int q) { return ev(hi - q, j, x(hi - q)); });
      }
      x(j) = fin(t, j);
    }
  }
};

template <class T, bool Upper, bool Nonunit, bool Conj>
void tbsv_run(bool trans, qor_int n, qor_int k, const T *a, qor_int lda, T *x, qor_int incx) {
  solver<T, Upper, Nonunit, Conj> s{n, k, band<T, Upper>{a, lda, k}};
  if (incx == 1) {
    xview<T, true> xv = xview_of<T, true>(x, n, incx);
    if (trans)
      s.t_phases(xv);
    else
      s.n_pairs(xv);
  } else {
    xview<T, false> xv = xview_of<T, false>(x, n, incx);
    if (trans)
      s.t_strided(xv);
    else
      s.n_columns(xv);
  }
}

template <class T, bool Nonunit, bool Conj>
void tbsv_uplo(bool upper, bool trans, qor_int n, qor_int k, const T *a, qor_int lda, T *x, qor_int incx) {
  if (upper)
    tbsv_run<T, true, Nonunit, Conj>(trans, n, k, a, lda, x, incx);
  else
    tbsv_run<T, false, Nonunit, Conj>(trans, n, k, a, lda, x, incx);
}

template <class T, bool Conj>
void tbsv_diag(bool nonunit, bool upper, bool trans, qor_int n, qor_int k, const T *a, qor_int lda, T *x,
               qor_int incx) {
  if (nonunit)
    tbsv_uplo<T, true, Conj>(upper, trans, n, k, a, lda, x, incx);
  else
    tbsv_uplo<T, false, Conj>(upper, trans, n, k, a, lda, x, incx);
}

// Real letters, each compared inline with one letter in its two cases: 'N' non-unit, 'N' no
// transposition (every other character the transpose), 'U' upper.
template <class T>
void tbsv_real(const char *uplo, const char *trans, const char *diag, qor_int n, qor_int k, const T *a,
               qor_int lda, T *x, qor_int incx) {
  bool nonunit = ztpb::byte_is(diag, 'N');
  bool tr = !ztpb::byte_is(trans, 'N');
  bool upper = ztpb::byte_is(uplo, 'U');
  tbsv_diag<T, false>(nonunit, upper, tr, n, k, a, lda, x, incx);
}

// Single complex: the transpose and the diagonal through the letter service; a diagonal-only
// band (k = 0) divides element by element, by the conjugate only for 'C'; the conjugate
// transpose for every character other than 'N' and 'T'.
void tbsv_c(const char *uplo, const char *trans, const char *diag, qor_int n, qor_int k, const qor_complex8 *a,
            qor_int lda, qor_complex8 *x, qor_int incx) {
  typedef qor_complex8 c8;
  bool transposed = qor_serv_lsame(trans, "T", 1, 1) != 0;
  bool nonunit = qor_serv_lsame(diag, "N", 1, 1) != 0;
  if (k == 0) {
    if (!nonunit) return;
    bool cj = ztpb::byte_is(trans, 'C');
    xview<c8, false> xv = xview_of<c8, false>(x, n, incx);
    for (qor_int i = 1; i <= n; i++) {
      const c8 *d = a + (i - 1) * lda;
      xv(i) = cj ? tp::quot<true>(xv(i), *d) : tp::quot<false>(xv(i), *d);
    }
    return;
  }
  if (ztpb::byte_is(trans, 'N')) {
    tbsv_diag<c8, false>(nonunit, ztpb::byte_is(uplo, 'U'), false, n, k, a, lda, x, incx);
    return;
  }
  bool upper = qor_serv_lsame(uplo, "U", 1, 1) != 0;
  if (transposed)
    tbsv_diag<c8, false>(nonunit, upper, true, n, k, a, lda, x, incx);
  else
    tbsv_diag<c8, true>(nonunit, upper, true, n, k, a, lda, x, incx);
}

}  // namespace
}  // namespace tb
QOR_CLASS_END

#define QOR_TBSV(name, T)                                                                               \
  QOR_KERNEL_API void QOR_BLAS_NAME(name)(const char *uplo, const char *trans, const char *diag,          \
                                        const qor_int *n, const qor_int *k, const T *a, const qor_int *lda, \
                                        T *x, const qor_int *incx, int uplo_len, int trans_len,         \
                                        int diag_len) {                                                 \
    if (*n <= 0) return;                                                                                \
    qor::QOR_CLASS::tb::tbsv_real<T>(uplo, trans, diag, *n, *k, a, *lda, x, *incx);                      \
  }
QOR_TBSV(stbsv, float)
QOR_TBSV(dtbsv, double)

QOR_TB_BODY(ctbsv_f, qor_complex8) {
  if (*n <= 0) return;
  qor::QOR_CLASS::tb::tbsv_c(uplo, trans, diag, *n, *k, a, *lda, x, *incx);
}
