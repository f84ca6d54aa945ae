// Triangular level-3 kernels: TRMM (B := alpha*op(A)*B or alpha*B*op(A)) and TRSM (solves
// op(A)*X = alpha*B or X*op(A) = alpha*B, X overwriting B). alpha = 0 zeroes B without reading it.
#include "blas/kernels/common/ref_common.h"

QOR_CLASS_BEGIN

// Arguments common to both: side, triangle, transposition, diagonal, the m x n matrix B and the
// triangular A (m x m on the left, n x n on the right).
template <class T> struct tri_args {
  bool left, upper, trans, unit;
  qor_int m, n;
  T alpha;
  const T *a;
  qor_int lda;
  T *b;
  qor_int ldb;
};

// B(:, dst) += s*B(:, src) and B(:, j) := s*B(:, j), columns of length m.
template <class T> static inline void col_axpy(qor_int m, T s, const T *src, T *dst) {
  for (qor_int i = 0; i < m; i++) dst[i] = add(dst[i], mul(s, src[i]));
}
template <class T> static inline void col_scale(qor_int m, T s, T *v) {
  for (qor_int i = 0; i < m; i++) v[i] = mul(s, v[i]);
}

template <bool Conj, class T> static void trmm(const tri_args<T> &g) {
  const qor_int m = g.m, n = g.n, lda = g.lda, ldb = g.ldb;
  const T *a = g.a;
  const T alpha = g.alpha;
  T *b = g.b;
  if (g.left) {
    for (qor_int j = 0; j < n; j++) {
      T *bj = b + j * ldb;
      if (!g.trans) {
        // Column k of A scatters alpha*B(k, j) into the rows it holds.
        for (qor_int t = 0; t < m; t++) {
          qor_int k = g.upper ? t : m - 1 - t;
          const T *ak = a + k * lda;
          T temp = mul(alpha, bj[k]);
          qor_int lo = g.upper ? 0 : k + 1, hi = g.upper ? k : m;
          for (qor_int i = lo; i < hi; i++) bj[i] = add(bj[i], mul(temp, ak[i]));
          bj[k] = g.unit ? temp : mul(temp, ak[k]);
        }
      } else {
        // B(i, j) becomes a dot product down column i of A with the rows not yet overwritten.
        for (qor_int t = 0; t < m; t++) {
          qor_int i = g.upper ? m - 1 - t : t;
          const T *ai = a + i * lda;
          T temp = bj[i];
          if (!g.unit) temp = mul(temp, conj_if<Conj>(ai[i]));
          qor_int lo = g.upper ? 0 : i + 1, hi = g.upper ? i : m;
          for (qor_int k = lo; k < hi; k++) temp = add(temp, mul(conj_if<Conj>(ai[k]), bj[k]));
          bj[i] = mul(alpha, temp);
        }
      }
    }
  } else if (!g.trans) {
    // Column j of the result combines columns k of B with A(k, j), taken in the order that
    // leaves every column it reads unchanged.
    for (qor_int t = 0; t < n; t++) {
      qor_int j = g.upper ? n - 1 - t : t;
      T *bj = b + j * ldb;
      const T *aj = a + j * lda;
      col_scale(m, g.unit ? alpha : mul(alpha, aj[j]), bj);
      qor_int lo = g.upper ? 0 : j + 1, hi = g.upper ? j : n;
      for (qor_int k = lo; k < hi; k++) col_axpy(m, mul(alpha, aj[k]), b + k * ldb, bj);
    }
  } else {
    // Column k of B feeds the columns j that op(A)(k, j) reaches, then is scaled.
    for (qor_int t = 0; t < n; t++) {
      qor_int k = g.upper ? t : n - 1 - t;
      T *bk = b + k * ldb;
      const T *ak = a + k * lda;
      qor_int lo = g.upper ? 0 : k + 1, hi = g.upper ? k : n;
      for (qor_int j = lo; j < hi; j++) col_axpy(m, mul(alpha, conj_if<Conj>(ak[j])), bk, b + j * ldb);
      T temp = g.unit ? alpha : mul(alpha, conj_if<Conj>(ak[k]));
      if (!is_one(temp)) col_scale(m, temp, bk);
    }
  }
}

template <bool Conj, class T> static void trsm(const tri_args<T> &g) {
  const qor_int m = g.m, n = g.n, lda = g.lda, ldb = g.ldb;
  const T *a = g.a;
  const T alpha = g.alpha;
  T *b = g.b;
  if (g.left) {
    for (qor_int j = 0; j < n; j++) {
      T *bj = b + j * ldb;
      if (!g.trans) {
        // Substitution by columns of A: back for upper, forward for lower.
        if (!is_one(alpha)) col_scale(m, alpha, bj);
        for (qor_int t = 0; t < m; t++) {
          qor_int k = g.upper ? m - 1 - t : t;
          const T *ak = a + k * lda;
          if (!g.unit) bj[k] = div(bj[k], ak[k]);
          T temp = bj[k];
          qor_int lo = g.upper ? 0 : k + 1, hi = g.upper ? k : m;
          for (qor_int i = lo; i < hi; i++) bj[i] = sub(bj[i], mul(temp, ak[i]));
        }
      } else {
        // Substitution by dot products down the columns of A.
        for (qor_int t = 0; t < m; t++) {
          qor_int i = g.upper ? t : m - 1 - t;
          const T *ai = a + i * lda;
          T temp = mul(alpha, bj[i]);
          qor_int lo = g.upper ? 0 : i + 1, hi = g.upper ? i : m;
          for (qor_int k = lo; k < hi; k++) temp = sub(temp, mul(conj_if<Conj>(ai[k]), bj[k]));
          if (!g.unit) temp = div(temp, conj_if<Conj>(ai[i]));
          bj[i] = temp;
        }
      }
    }
  } else if (!g.trans) {
    // X*A = alpha*B column by column: forward for upper, back for lower.
    for (qor_int t = 0; t < n; t++) {
      qor_int j = g.upper ? t : n - 1 - t;
      T *bj = b + j * ldb;
      const T *aj = a + j * lda;
      if (!is_one(alpha)) col_scale(m, alpha, bj);
      qor_int lo = g.upper ? 0 : j + 1, hi = g.upper ? j : n;
      for (qor_int k = lo; k < hi; k++) col_axpy(m, neg(aj[k]), b + k * ldb, bj);
      if (!g.unit) col_scale(m, div(one<T>(), aj[j]), bj);
    }
  } else {
    // X*op(A) = alpha*B: each solved column k is removed from the columns op(A) couples it to.
    for (qor_int t = 0; t < n; t++) {
      qor_int k = g.upper ? n - 1 - t : t;
      T *bk = b + k * ldb;
      const T *ak = a + k * lda;
      if (!g.unit) col_scale(m, div(one<T>(), conj_if<Conj>(ak[k])), bk);
      qor_int lo = g.upper ? 0 : k + 1, hi = g.upper ? k : n;
      for (qor_int j = lo; j < hi; j++) col_axpy(m, neg(conj_if<Conj>(ak[j])), bk, b + j * ldb);
      if (!is_one(alpha)) col_scale(m, alpha, bk);
    }
  }
}

template <class T>
static void tri3(bool solve, const char *side, const char *uplo, const char *transa, const char *diag,
                 qor_int m, qor_int n, T alpha, const T *a, qor_int lda, T *b, qor_int ldb) {
  if (m <= 0 || n <= 0) return;
  if (is_zero(alpha)) {
    for (qor_int j = 0; j < n; j++) scale_range(b + j * ldb, 0, m, alpha);
    return;
  }
  op_code op = op_of<T>(transa);
  tri_args<T> g = {opt_is(side, 'L'), opt_is(uplo, 'U'), op.trans, !opt_is(diag, 'N'), m, n, alpha, a, lda, b, ldb};
  if (solve) {
    if (op.conj) trsm<true>(g);
    else trsm<false>(g);
  } else {
    if (op.conj) trmm<true>(g);
    else trmm<false>(g);
  }
}

QOR_CLASS_END

using namespace qor::QOR_CLASS;
typedef qor_complex8 c8;
typedef qor_complex16 c16;

#define TRI3(name, solve, T)                                                                     \
  QOR_REF_ROUTINE void QOR_BLAS_NAME(name)(const char *side, const char *uplo, const char *transa,  \
                                        const char *diag, const qor_int *m, const qor_int *n,    \
                                        const T *alpha, const T *a, const qor_int *lda, T *b,    \
                                        const qor_int *ldb, int side_len, int uplo_len,          \
                                        int transa_len, int diag_len) {                          \
    tri3(solve, side, uplo, transa, diag, *m, *n, *alpha, a, *lda, b, *ldb);                     \
  }
TRI3(xstrmm, false, float)
TRI3(xdtrmm, false, double)
TRI3(xctrmm, false, c8)
TRI3(xztrmm, false, c16)
TRI3(xztrsm, true, c16)
