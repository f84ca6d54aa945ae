// Left-side diagonal-block kernels of the complex double TRMM: B := alpha*op(A)*B in place for
// one m x m triangular block, op(A) = A (ztrmln), A^T (ztrmlt) or A^H (ztrmlc).
//
// Column by column, the rows are taken in groups of four, moving away from the rows that op(A)
// reaches, so every row is computed from rows not yet overwritten; the m mod 4 leftover rows
// come last. A group row sums its terms inside the group first (nearest the diagonal first),
// then the terms outside it in a fixed order, then its diagonal term; the four results are
// stored only when all four sums are complete. alpha multiplies each finished sum.
#include "blas/kernels/common/trmm_complex.h"
#include "blas/kernels/common/complex_ops.h"

QOR_CLASS_BEGIN
namespace {

typedef qor_complex16 c16;
enum trml_form { TRML_N, TRML_T, TRML_C };

template <int F>
void ztrml(qor_int m, qor_int n, c16 alpha, const c16 *a, qor_int lda, c16 *b, qor_int ldb, bool upper,
           bool nonunit) {
  // Groups from the top when op(A) is upper triangular, from the bottom when lower.
  const bool down = (F == TRML_N) == upper;
  const qor_int r = m % 4;
  // The element of op(A) in row i, position k (conjugated for A^H).
  auto opa = [=](qor_int i, qor_int k) {
    c16 x = F == TRML_N ? a[i + k * lda] : a[k + i * lda];
    return F == TRML_C ? conj(x) : x;
  };
  for (qor_int j = 0; j < n; j++) {
    c16 *bj = b + j * ldb;
    auto p = [=](qor_int i, qor_int k) { return mul(opa(i, k), bj[k]); };
    auto d = [=](qor_int i) { return nonunit ? mul(opa(i, i), bj[i]) : bj[i]; };
    // Outer positions of a group starting at row g: away from the diagonal for A, in increasing
    // position for A^T and A^H.
    auto group = [&](qor_int g) {
      c16 s[4];
      for (int q = 0; q < 4; q++) {
        const qor_int i = g + q;
        const int terms = down ? 3 - q : q;
        if (terms == 0) {
          s[q] = zero<c16>();
          continue;
        }
        const qor_int step = down ? 1 : -1;
        s[q] = p(i, i + step);
        for (int t = 2; t <= terms; t++) s[q] = add(s[q], p(i, i + t * step));
      }
      if (down) {
        for (qor_int k = g + 4; k < m; k++)
          for (int q = 0; q < 4; q++) s[q] = add(s[q], p(g + q, k));
      } else if (F == TRML_N) {
        for (qor_int k = g - 1; k >= 0; k--)
          for (int q = 0; q < 4; q++) s[q] = add(s[q], p(g + q, k));
      } else {
        for (qor_int k = 0; k < g; k++)
          for (int q = 0; q < 4; q++) s[q] = add(s[q], p(g + q, k));
      }
      for (int q = 0; q < 4; q++) s[q] = add(s[q], d(g + q));
      for (int q = 0; q < 4; q++) bj[g + q] = mul(alpha, s[q]);
    };
    if (down) {
      for (qor_int g = 0; g + 4 <= m; g += 4) group(g);
      // Leftover rows at the bottom: the diagonal term, then the terms to their right.
      for (qor_int i = m - r; i < m; i++) {
        c16 s = d(i);
        for (qor_int k = i + 1; k < m; k++) s = add(s, p(i, k));
        bj[i] = mul(alpha, s);
      }
    } else {
      for (qor_int g = m - 4; g >= r; g -= 4) group(g);
      // Leftover rows at the top: the terms in increasing position, then the diagonal term.
      for (qor_int i = r - 1; i >= 0; i--) {
        c16 s = i == 0 ? zero<c16>() : p(i, 0);
        for (qor_int k = 1; k < i; k++) s = add(s, p(i, k));
        s = add(s, d(i));
        bj[i] = mul(alpha, s);
      }
    }
  }
}

}  // namespace
QOR_CLASS_END

#define QOR_ZTRML(name, form)                                                                    \
  QOR_TRM_KERNEL(name, qor_complex16) {                                                          \
    if (*n <= 0 || *m <= 0) return;                                                              \
    qor::QOR_CLASS::ztrml<qor::QOR_CLASS::form>(*m, *n, *alpha, a, *lda, b, *ldb, *upper != 0, *nonunit != 0); \
  }
QOR_ZTRML(ztrmln, TRML_N)
QOR_ZTRML(ztrmlt, TRML_T)
QOR_ZTRML(ztrmlc, TRML_C)
