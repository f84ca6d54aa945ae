// Right-side complex double TRSM diagonal-block kernels: X*op(A) = B in place for one triangular
// block A of order n (at most 32 from the x-level routine) and m rows of B, alpha not applied.
// ztrsmrn solves with A, ztrsmrt with A^T, or A^H when transa is 'C'. Every row of B is an
// independent substitution across the n columns, forward when op(A) is upper triangular:
// X(i,j) = (B(i,j) - S(i,j)) * r(j), S(i,j) the sum of X(i,k)*op(A)(k,j) over the columns k solved
// before j (ascending k) and r(j) the reciprocal of op(A)(j,j), formed once per call in extended
// precision. Rows go in groups of four that share every coefficient they load (one running sum
// per row), then single rows (four partial sums, or one running sum for the conjugate
// transpose); the groups start from the end the columns start from.
#include "blas/kernels/common/trsm_leaf.h"
#include "blas/kernels/common/ztrsm_kernels.h"

QOR_CLASS_BEGIN
namespace {

typedef qor_complex16 c16;

inline bool letter(const char *s, char upper) { return *s == upper || *s == upper - 'A' + 'a'; }

template <bool Fwd, bool Trans, bool Conj, bool Unit>
void right_block(qor_int m, qor_int n, const c16 *a, qor_int lda, c16 *b, qor_int ldb) {
  if (m <= 0 || n <= 0) return;
  leaf_recips<c16, Conj> rec;
  if (!Unit) rec.fill(a, lda, n);
  // op(A)(k, j): the factor of X(i, k) in the equation of column j.
  auto coef = [a, lda](qor_int k, qor_int j) { return Trans ? conj_if<Conj>(a[j + k * lda]) : a[k + j * lda]; };
  // Column j in solving order t, and its terms k in [klo, khi).
  auto column = [n](qor_int t, qor_int *j, qor_int *klo, qor_int *khi) {
    *j = Fwd ? t : n - 1 - t;
    *klo = Fwd ? 0 : *j + 1;
    *khi = Fwd ? *j : n;
  };
  const qor_int q = m / 4, tail = m % 4;
  for (qor_int g = 0; g < q; g++) {
    c16 *x = b + (Fwd ? 4 * g : m - 4 * (g + 1));
    for (qor_int t = 0; t < n; t++) {
      qor_int j, klo, khi;
      column(t, &j, &klo, &khi);
      c16 s[4] = {zero<c16>(), zero<c16>(), zero<c16>(), zero<c16>()};
      for (qor_int k = klo; k < khi; k++) {
        const c16 c = coef(k, j);
        for (int r = 0; r < 4; r++) s[r] = add(s[r], mul(x[r + k * ldb], c));
      }
      for (int r = 0; r < 4; r++) {
        const c16 d = sub(x[r + j * ldb], s[r]);
        x[r + j * ldb] = Unit ? d : mul(d, rec[j]);
      }
    }
  }
  // The conjugate transpose keeps one running sum; the other cases spread the terms over four.
  const int sums = Trans && Conj ? 1 : 4;
  for (qor_int p = 0; p < tail; p++) {
    c16 *x = b + (Fwd ? 4 * q + p : tail - 1 - p);
    for (qor_int t = 0; t < n; t++) {
      qor_int j, klo, khi;
      column(t, &j, &klo, &khi);
      const c16 s = partial_sums<c16>(sums, false, khi - klo, [&](qor_int u) {
        return mul(x[(klo + u) * ldb], coef(klo + u, j));
      });
      const c16 d = sub(x[j * ldb], s);
      x[j * ldb] = Unit ? d : mul(d, rec[j]);
    }
  }
}

template <bool Trans, bool Conj>
void right_dispatch(bool fwd, bool unit, qor_int m, qor_int n, const c16 *a, qor_int lda, c16 *b, qor_int ldb) {
  if (fwd) {
    if (unit) right_block<true, Trans, Conj, true>(m, n, a, lda, b, ldb);
    else right_block<true, Trans, Conj, false>(m, n, a, lda, b, ldb);
  } else {
    if (unit) right_block<false, Trans, Conj, true>(m, n, a, lda, b, ldb);
    else right_block<false, Trans, Conj, false>(m, n, a, lda, b, ldb);
  }
}

// side and alpha are never read; transa only by the transposed kernel. op(A) is upper
// triangular, and the columns run forward, when the triangle is upper and not transposed or
// lower and transposed.
void right_kernel(bool trans, const char *uplo, const char *transa, const char *diag, qor_int m, qor_int n,
                  const c16 *a, qor_int lda, c16 *b, qor_int ldb) {
  const bool upper = letter(uplo, 'U'), unit = !letter(diag, 'N'), fwd = upper != trans;
  if (!trans) right_dispatch<false, false>(fwd, unit, m, n, a, lda, b, ldb);
  else if (!letter(transa, 'C')) right_dispatch<true, false>(fwd, unit, m, n, a, lda, b, ldb);
  else right_dispatch<true, true>(fwd, unit, m, n, a, lda, b, ldb);
}

}  // namespace
QOR_CLASS_END

QOR_TRSM_STD(ztrsmrn, qor_complex16) {
  qor::QOR_CLASS::right_kernel(false, uplo, transa, diag, *m, *n, a, *lda, b, *ldb);
}
QOR_TRSM_STD(ztrsmrt, qor_complex16) {
  qor::QOR_CLASS::right_kernel(true, uplo, transa, diag, *m, *n, a, *lda, b, *ldb);
}
