// Left-side TRSM leaves: op(A)*X = B in place for one triangular diagonal block of order m and
// n columns of B, alpha not applied (except by the double kernels, which scale B first). One
// template for every precision: the columns are solved one after another; inside a column the
// rows go in substitution order (forward when op(A) is lower triangular) in groups of four (or
// two), then a pair, then a single row. Each group first forms its rows' products with the rows
// solved before it, in ascending row order, then resolves its own small triangle row by row and
// multiplies by the reciprocal of the diagonal element.
//
// Kernels: single strsmlun, strsmlln, strsmlt; single complex ctrsmlun, ctrsmlln, ctrsmlt;
// double complex ztrsmlun, ztrsmlln, ztrsmlt (the lt leaves read uplo, the complex ones 'C'
// from transa); double dtrsml_<case> and dtrsml2x2_<case>, the latter for even m and n (both
// solve identically). Options are compared directly with the upper- and lower-case letter.
#include "blas/kernels/common/trsm_kernels.h"
#include "blas/kernels/common/trsm_leaf.h"

QOR_CLASS_BEGIN
namespace {

inline bool letter(const char *s, char upper) { return *s == upper || *s == upper - 'A' + 'a'; }

template <class T, bool Fwd, bool Trans, bool Conj, bool Unit>
void left_solve(qor_int m, qor_int n, const T *a, qor_int lda, T *b, qor_int ldb) {
  typedef leaf_traits<T> K;
  leaf_recips<T, Conj> rec;
  if (!Unit) rec.fill(a, lda, m);
  // op(A)(r, k): the factor of x_k in equation r.
  auto coef = [a, lda](qor_int r, qor_int k) { return Trans ? conj_if<Conj>(a[k + r * lda]) : a[r + k * lda]; };
  for (qor_int j = 0; j < n; j++) {
    T *x = b + j * ldb;
    for (qor_int pos = 0; pos < m;) {
      const qor_int rest = m - pos;
      const qor_int q = rest >= K::group ? K::group : rest >= 2 ? 2 : 1;
      // Rows of the group in solve order, and the rows [klo, khi) solved before it.
      qor_int row[4];
      for (qor_int g = 0; g < q; g++) row[g] = Fwd ? pos + g : m - 1 - pos - g;
      const qor_int klo = Fwd ? 0 : m - pos, khi = Fwd ? pos : m;
      T s[4];
      if (K::acc == ACC_FROM_B) {
        for (qor_int g = 0; g < q; g++) s[g] = x[row[g]];
        for (qor_int k = klo; k < khi; k++)
          for (qor_int g = 0; g < q; g++) s[g] = sub(s[g], mul(coef(row[g], k), x[k]));
      } else {
        const int ns = K::sums(Trans, Conj, q);
        if (ns == 1) {
          for (qor_int g = 0; g < q; g++) s[g] = zero<T>();
          for (qor_int k = klo; k < khi; k++)
            for (qor_int g = 0; g < q; g++) s[g] = add(s[g], mul(coef(row[g], k), x[k]));
        } else {
          for (qor_int g = 0; g < q; g++) {
            const qor_int r = row[g];
            s[g] = partial_sums<T>(ns, K::tail_reversed(Trans, q), khi - klo,
                                   [&](qor_int p) { return mul(coef(r, klo + p), x[klo + p]); });
          }
        }
      }
      for (qor_int g = 0; g < q; g++) {
        const qor_int r = row[g];
        T t;
        if (K::acc == ACC_GROUP_IN_SUM) {
          T acc = s[g];
          for (qor_int h = 0; h < g; h++) acc = add(acc, mul(coef(r, row[h]), x[row[h]]));
          t = sub(x[r], acc);
        } else {
          t = K::acc == ACC_FROM_B ? s[g] : sub(x[r], s[g]);
          for (qor_int h = 0; h < g; h++) t = sub(t, mul(coef(r, row[h]), x[row[h]]));
        }
        x[r] = Unit ? t : mul(t, rec[r]);
      }
      pos += q;
    }
  }
}

template <class T, bool Trans, bool Conj>
void left_dispatch(bool fwd, bool unit, qor_int m, qor_int n, const T *a, qor_int lda, T *b, qor_int ldb) {
  if (fwd) {
    if (unit) left_solve<T, true, Trans, Conj, true>(m, n, a, lda, b, ldb);
    else left_solve<T, true, Trans, Conj, false>(m, n, a, lda, b, ldb);
  } else {
    if (unit) left_solve<T, false, Trans, Conj, true>(m, n, a, lda, b, ldb);
    else left_solve<T, false, Trans, Conj, false>(m, n, a, lda, b, ldb);
  }
}

// The leaf of triangle `upper` and operation (trans, conj): op(A) is lower triangular, and the
// substitution runs forward, when upper == trans.
template <class T>
void left_leaf(bool upper, bool trans, bool conj, bool unit, qor_int m, qor_int n, const T *a, qor_int lda, T *b,
               qor_int ldb) {
  const bool fwd = upper == trans;
  if (!trans) left_dispatch<T, false, false>(fwd, unit, m, n, a, lda, b, ldb);
  else if (!conj) left_dispatch<T, true, false>(fwd, unit, m, n, a, lda, b, ldb);
  else if constexpr (is_complex_v<T>) left_dispatch<T, true, true>(fwd, unit, m, n, a, lda, b, ldb);
}

// Standard argument list: side and alpha are not read; uplo only by the transposed leaves,
// transa only by the complex transposed ones ('C' conjugates).
template <class T>
void left_std(int kind, const char *uplo, const char *transa, const char *diag, qor_int m, qor_int n, const T *a,
              qor_int lda, T *b, qor_int ldb) {
  const bool unit = !letter(diag, 'N');
  if (kind == 'U') left_leaf(true, false, false, unit, m, n, a, lda, b, ldb);
  else if (kind == 'L') left_leaf(false, false, false, unit, m, n, a, lda, b, ldb);
  else left_leaf(letter(uplo, 'U'), true, is_complex_v<T> && letter(transa, 'C'), unit, m, n, a, lda, b, ldb);
}

// Double kernels: B is scaled by alpha before the solve (zeroed for alpha = 0, without reading
// diag or A).
void left_double(bool upper, bool trans, const char *diag, const qor_int *pm, qor_int n, const double *palpha,
                 const double *a, const qor_int *plda, double *b, const qor_int *pldb) {
  if (n == 0) return;
  const qor_int m = *pm, lda = *plda, ldb = *pldb;
  const double alpha = *palpha;
  if (alpha == 0) {
    for (qor_int j = 0; j < n; j++)
      for (qor_int i = 0; i < m; i++) b[i + j * ldb] = 0;
    return;
  }
  const bool unit = !letter(diag, 'N');
  if (alpha != 1)
    for (qor_int j = 0; j < n; j++)
      for (qor_int i = 0; i < m; i++) b[i + j * ldb] *= alpha;
  left_leaf(upper, trans, false, unit, m, n, a, lda, b, ldb);
}

}  // namespace
QOR_CLASS_END

#define QOR_LEFT_LEAF(name, T, kind)                                                            \
  QOR_TRSM_STD(name, T) { qor::QOR_CLASS::left_std<T>(kind, uplo, transa, diag, *m, *n, a, *lda, b, *ldb); }
QOR_LEFT_LEAF(strsmlun, float, 'U')
QOR_LEFT_LEAF(strsmlln, float, 'L')
QOR_LEFT_LEAF(strsmlt, float, 'T')
QOR_LEFT_LEAF(ctrsmlun, qor_complex8, 'U')
QOR_LEFT_LEAF(ctrsmlln, qor_complex8, 'L')
QOR_LEFT_LEAF(ctrsmlt, qor_complex8, 'T')
QOR_LEFT_LEAF(ztrsmlun, qor_complex16, 'U')
QOR_LEFT_LEAF(ztrsmlln, qor_complex16, 'L')
QOR_LEFT_LEAF(ztrsmlt, qor_complex16, 'T')

#define QOR_LEFT_DLEAF(name, upper, trans)                                                      \
  QOR_TRSM_DLEAF(name) { qor::QOR_CLASS::left_double(upper, trans, diag, m, *n, alpha, a, lda, b, ldb); }
QOR_LEFT_DLEAF(dtrsml_lun, true, false)
QOR_LEFT_DLEAF(dtrsml_lln, false, false)
QOR_LEFT_DLEAF(dtrsml_lut, true, true)
QOR_LEFT_DLEAF(dtrsml_llt, false, true)
QOR_LEFT_DLEAF(dtrsml2x2_lun, true, false)
QOR_LEFT_DLEAF(dtrsml2x2_lln, false, false)
QOR_LEFT_DLEAF(dtrsml2x2_lut, true, true)
QOR_LEFT_DLEAF(dtrsml2x2_llt, false, true)
