// Complex double TRSM on the caller's arrays without blocking: op(A)*X = alpha*B (side 'L') or
// X*op(A) = alpha*B, X over B. The x-level routine sends a non-unit call here when a diagonal
// element is subnormal (or so large that its reciprocal would be): every division by the diagonal
// is a true quotient evaluated in the 80-bit extended format, whose exponent range holds |a|^2 for
// every finite double a, so no reciprocal is formed and nothing underflows on the way. No element
// is skipped for being zero. The left transposed inner products run in four partial sums.
#include "blas/kernels/common/complex_ops.h"
#include "blas/kernels/common/ztrsm_kernels.h"
#include "service/helpers.h"

QOR_CLASS_BEGIN
namespace {

typedef qor_complex16 c16;

// b / a, or b / conj(a): every intermediate extended, each part rounded once to double.
template <bool Conj> inline c16 quotient(c16 b, c16 a) {
  const long double ar = a.re, ai = Conj ? -(long double)a.im : (long double)a.im;
  const long double br = b.re, bi = b.im;
  const long double d = ar * ar + ai * ai;
  return c16{(double)((ar * br + ai * bi) / d), (double)((ar * bi - ai * br) / d)};
}

struct pst_args {
  qor_int m, n;
  c16 alpha;
  bool scale;  // alpha is not one
  const c16 *a;
  qor_int lda;
  c16 *b;
  qor_int ldb;
};

inline void scale_column(qor_int m, c16 alpha, c16 *v) {
  for (qor_int i = 0; i < m; i++) v[i] = mul(alpha, v[i]);
}

// op(A)*X = alpha*B, op(A) = A: column by column, each solved row removed from the rows below
// (lower) or above (upper) it.
template <bool Upper, bool Unit> void left_n(const pst_args &g) {
  const qor_int m = g.m, lda = g.lda;
  const c16 *a = g.a;
  for (qor_int j = 0; j < g.n; j++) {
    c16 *bj = g.b + j * g.ldb;
    if (g.scale) scale_column(m, g.alpha, bj);
    for (qor_int t = 0; t < m; t++) {
      const qor_int k = Upper ? m - 1 - t : t;
      const c16 *ak = a + k * lda;
      if (!Unit) bj[k] = quotient<false>(bj[k], ak[k]);
      const c16 xk = bj[k];
      const qor_int lo = Upper ? 0 : k + 1, hi = Upper ? k : m;
      for (qor_int i = lo; i < hi; i++) bj[i] = sub(bj[i], mul(xk, ak[i]));
    }
  }
}

// op(A)*X = alpha*B, op(A) = A^T or A^H: each row of X is alpha*B(i,j) less the inner product of
// column i of A with the rows already solved. The transpose subtracts the terms of complete
// groups of four in four partial sums (the first starting from alpha*B(i,j)), joined in order,
// then the rest one by one; the conjugate transpose subtracts them one by one.
template <bool Upper, bool Conj, bool Unit> void left_t(const pst_args &g) {
  const qor_int m = g.m, lda = g.lda;
  const c16 *a = g.a;
  for (qor_int j = 0; j < g.n; j++) {
    c16 *bj = g.b + j * g.ldb;
    for (qor_int t = 0; t < m; t++) {
      const qor_int i = Upper ? t : m - 1 - t;
      const c16 *ai = a + i * lda;
      const qor_int lo = Upper ? 0 : i + 1, hi = Upper ? i : m;
      c16 temp = mul(g.alpha, bj[i]);
      qor_int k = lo;
      if (!Conj && hi - lo >= 4) {
        c16 s1 = zero<c16>(), s2 = zero<c16>(), s3 = zero<c16>();
        for (; k + 4 <= hi; k += 4) {
          temp = sub(temp, mul(ai[k], bj[k]));
          s1 = sub(s1, mul(ai[k + 1], bj[k + 1]));
          s2 = sub(s2, mul(ai[k + 2], bj[k + 2]));
          s3 = sub(s3, mul(ai[k + 3], bj[k + 3]));
        }
        temp = add(add(add(temp, s1), s2), s3);
      }
      for (; k < hi; k++) temp = sub(temp, mul(conj_if<Conj>(ai[k]), bj[k]));
      if (!Unit) temp = quotient<Conj>(temp, ai[i]);
      bj[i] = temp;
    }
  }
}

// X*A = alpha*B: column j of X is alpha*B(:,j) less the solved columns k times A(k,j), divided
// by A(j,j); forward for upper, backward for lower.
template <bool Upper, bool Unit> void right_n(const pst_args &g) {
  const qor_int m = g.m, n = g.n, lda = g.lda, ldb = g.ldb;
  for (qor_int t = 0; t < n; t++) {
    const qor_int j = Upper ? t : n - 1 - t;
    c16 *bj = g.b + j * ldb;
    const c16 *aj = g.a + j * lda;
    if (g.scale) scale_column(m, g.alpha, bj);
    const qor_int lo = Upper ? 0 : j + 1, hi = Upper ? j : n;
    for (qor_int k = lo; k < hi; k++) {
      const c16 f = aj[k], *bk = g.b + k * ldb;
      for (qor_int i = 0; i < m; i++) bj[i] = sub(bj[i], mul(f, bk[i]));
    }
    if (!Unit)
      for (qor_int i = 0; i < m; i++) bj[i] = quotient<false>(bj[i], aj[j]);
  }
}

// X*op(A) = alpha*B, op(A) = A^T or A^H: column k of X is divided by op(A)(k,k), removed from
// the columns it couples to, and only then scaled by alpha; backward for upper, forward for lower.
template <bool Upper, bool Conj, bool Unit> void right_t(const pst_args &g) {
  const qor_int m = g.m, n = g.n, lda = g.lda, ldb = g.ldb;
  for (qor_int t = 0; t < n; t++) {
    const qor_int k = Upper ? n - 1 - t : t;
    c16 *bk = g.b + k * ldb;
    const c16 *ak = g.a + k * lda;
    if (!Unit)
      for (qor_int i = 0; i < m; i++) bk[i] = quotient<Conj>(bk[i], ak[k]);
    const qor_int lo = Upper ? 0 : k + 1, hi = Upper ? k : n;
    for (qor_int j = lo; j < hi; j++) {
      const c16 f = conj_if<Conj>(ak[j]);
      c16 *bj = g.b + j * ldb;
      for (qor_int i = 0; i < m; i++) bj[i] = sub(bj[i], mul(f, bk[i]));
    }
    if (g.scale) scale_column(m, g.alpha, bk);
  }
}

template <bool Upper, bool Unit> void run_case(bool left, int op, const pst_args &g) {
  if (left) {
    if (op == 'N') left_n<Upper, Unit>(g);
    else if (op == 'T') left_t<Upper, false, Unit>(g);
    else left_t<Upper, true, Unit>(g);
  } else {
    if (op == 'N') right_n<Upper, Unit>(g);
    else if (op == 'T') right_t<Upper, false, Unit>(g);
    else right_t<Upper, true, Unit>(g);
  }
}

void ztrsm_pst(const char *side, const char *uplo, const char *transa, const char *diag, qor_int m, qor_int n,
               const c16 *palpha, const c16 *a, qor_int lda, c16 *b, qor_int ldb) {
  const bool left = qor_serv_lsame(side, "L", 1, 1) == 1, upper = qor_serv_lsame(uplo, "U", 1, 1) == 1;
  const bool unit = qor_serv_lsame(diag, "N", 1, 1) != 1;
  const int op = qor_serv_lsame(transa, "N", 1, 1) == 1 ? 'N' : qor_serv_lsame(transa, "T", 1, 1) == 1 ? 'T' : 'C';
  if (m == 0 || n == 0) return;
  const c16 alpha = *palpha;
  if (is_zero(alpha)) {
    for (qor_int j = 0; j < n; j++)
      for (qor_int i = 0; i < m; i++) b[i + j * ldb] = zero<c16>();
    return;
  }
  const pst_args g = {m, n, alpha, !is_one(alpha), a, lda, b, ldb};
  if (upper) {
    if (unit) run_case<true, true>(left, op, g);
    else run_case<true, false>(left, op, g);
  } else {
    if (unit) run_case<false, true>(left, op, g);
    else run_case<false, false>(left, op, g);
  }
}

}  // namespace
QOR_CLASS_END

QOR_TRSM_STD(ztrsm_pst, qor_complex16) {
  qor::QOR_CLASS::ztrsm_pst(side, uplo, transa, diag, *m, *n, alpha, a, *lda, b, *ldb);
}
