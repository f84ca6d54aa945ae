// Right-side single-complex TRSM leaves: X*op(A) = B in place for one triangular diagonal block
// of order n and m rows of B, alpha not applied. ctrsmrn solves with A, ctrsmrt with A^T, or A^H
// when transa is 'C'. Rows are independent: each is solved across all n columns in substitution
// order (forward when op(A) is upper triangular), X(i,j) = (B(i,j) - S(i,j)) * r(j), S(i,j) summed
// from zero over the columns solved before j in ascending column order, r(j) the reciprocal of
// op(A)(j,j) formed once per call. Four rows at a time share every coefficient they load.
#include "blas/kernels/common/trsm_kernels.h"
#include "blas/kernels/common/trsm_leaf.h"

QOR_CLASS_BEGIN
namespace {

inline bool letter(const char *s, char upper) { return *s == upper || *s == upper - 'A' + 'a'; }

template <class T, bool Fwd, bool Trans, bool Conj, bool Unit>
void right_solve(qor_int m, qor_int n, const T *a, qor_int lda, T *b, qor_int ldb) {
  leaf_recips<T, Conj> rec;
  if (!Unit) rec.fill(a, lda, n);
  // op(A)(k, j): the factor of X(i, k) in the equation of column j.
  auto coef = [a, lda](qor_int k, qor_int j) { return Trans ? conj_if<Conj>(a[j + k * lda]) : a[k + j * lda]; };
  for (qor_int i0 = 0; i0 < m; i0 += 4) {
    const qor_int rows = m - i0 < 4 ? m - i0 : 4;
    T *x = b + i0;
    for (qor_int t = 0; t < n; t++) {
      const qor_int j = Fwd ? t : n - 1 - t;
      const qor_int klo = Fwd ? 0 : j + 1, khi = Fwd ? j : n;
      T s[4];
      for (qor_int r = 0; r < rows; r++) s[r] = zero<T>();
      for (qor_int k = klo; k < khi; k++) {
        const T c = coef(k, j);
        for (qor_int r = 0; r < rows; r++) s[r] = add(s[r], mul(x[r + k * ldb], c));
      }
      for (qor_int r = 0; r < rows; r++) {
        T d = sub(x[r + j * ldb], s[r]);
        x[r + j * ldb] = Unit ? d : mul(d, rec[j]);
      }
    }
  }
}

template <class T, bool Trans, bool Conj>
void right_dispatch(bool fwd, bool unit, qor_int m, qor_int n, const T *a, qor_int lda, T *b, qor_int ldb) {
  if (fwd) {
    if (unit) right_solve<T, true, Trans, Conj, true>(m, n, a, lda, b, ldb);
    else right_solve<T, true, Trans, Conj, false>(m, n, a, lda, b, ldb);
  } else {
    if (unit) right_solve<T, false, Trans, Conj, true>(m, n, a, lda, b, ldb);
    else right_solve<T, false, Trans, Conj, false>(m, n, a, lda, b, ldb);
  }
}

// op(A) is upper triangular, and the substitution runs forward, when upper != trans.
template <class T>
void right_leaf(bool trans, const char *uplo, const char *transa, const char *diag, qor_int m, qor_int n, const T *a,
                qor_int lda, T *b, qor_int ldb) {
  const bool upper = letter(uplo, 'U'), unit = !letter(diag, 'N'), fwd = upper != trans;
  if (!trans) right_dispatch<T, false, false>(fwd, unit, m, n, a, lda, b, ldb);
  else if (!letter(transa, 'C')) right_dispatch<T, true, false>(fwd, unit, m, n, a, lda, b, ldb);
  else right_dispatch<T, true, true>(fwd, unit, m, n, a, lda, b, ldb);
}

}  // namespace
QOR_CLASS_END

QOR_TRSM_STD(ctrsmrn, qor_complex8) {
  qor::QOR_CLASS::right_leaf<qor_complex8>(false, uplo, transa, diag, *m, *n, a, *lda, b, *ldb);
}
QOR_TRSM_STD(ctrsmrt, qor_complex8) {
  qor::QOR_CLASS::right_leaf<qor_complex8>(true, uplo, transa, diag, *m, *n, a, *lda, b, *ldb);
}
