// x-level complex double TRSM: op(A)*X = alpha*B (side 'L') or X*op(A) = alpha*B, X over B. No
// scratch memory. A non-unit diagonal that holds a subnormal part, or a value whose reciprocal
// would be subnormal (and flushed under flush-to-zero), sends the whole call unchanged to the
// solver that divides (the block kernels multiply by reciprocals). Otherwise B is cleared for
// alpha = 0, or the triangle is walked in diagonal blocks of 32 in substitution order: each block
// is solved unscaled by its kernel, removed from the part of B still to be solved by one GEMM
// (alpha -1, beta 1), and only then multiplied by alpha, so every update uses unscaled values.
#include "blas/kernels/common/reciprocal_scan.h"
#include "blas/kernels/common/ztrsm_kernels.h"

#define QOR_SET QOR_CLASS
#include "blas/kernels/set_symbols.inc"
#undef QOR_SET

QOR_CLASS_BEGIN
namespace {

typedef qor_complex16 c16;

constexpr qor_int block = 32;
const c16 minus_one = {-1, -0.0}, plus_one = {1, 0};

inline bool letter(const char *s, char upper) { return *s == upper || *s == upper - 'A' + 'a'; }

typedef void kernel_fn(const char *, const char *, const char *, const char *, const qor_int *, const qor_int *,
                       const c16 *, const c16 *, const qor_int *, c16 *, const qor_int *, int, int, int, int);

void gemm(const char *ta, const char *tb, qor_int m, qor_int n, qor_int k, const c16 *a, qor_int lda, const c16 *b,
          qor_int ldb, c16 *c, qor_int ldc) {
  QOR_BLAS_NAME(xzgemm)(ta, tb, &m, &n, &k, &minus_one, a, &lda, b, &ldb, &plus_one, c, &ldc, 1, 1);
}

void xztrsm(const char *side, const char *uplo, const char *transa, const char *diag, const qor_int *pm,
            const qor_int *pn, const c16 *palpha, const c16 *a, const qor_int *plda, c16 *b, const qor_int *pldb) {
  const bool left = letter(side, 'L'), upper = letter(uplo, 'U'), nonunit = letter(diag, 'N');
  const int op = letter(transa, 'N') ? 'N' : letter(transa, 'T') ? 'T' : 'C';
  const qor_int n = *pn;
  if (n == 0) return;
  const qor_int m = *pm, lda = *plda, ldb = *pldb;
  if (nonunit) {
    const qor_int order = left ? m : n, stride = lda + 1;
    if (QOR_BLAS_NAME(ztrsm_has_denormal)(&order, a, &stride) == 1 ||
        diagonal_reciprocal_underflows(order, a, stride)) {
      QOR_BLAS_NAME(ztrsm_pst)(side, uplo, transa, diag, pm, pn, palpha, a, plda, b, pldb, 1, 1, 1, 1);
      return;
    }
  }
  const c16 alpha = *palpha;
  if (is_zero(alpha)) {
    for (qor_int j = 0; j < n; j++)
      for (qor_int i = 0; i < m; i++) b[i + j * ldb] = zero<c16>();
    return;
  }
  // The kernels read 'C' (either case) as the conjugate transpose and any other letter as the
  // transpose; a letter outside N, T and C is the conjugate transpose here, so they get "C".
  const char *kernel_trans = op == 'C' && !letter(transa, 'C') ? "C" : transa;
  const char *gemm_trans = op == 'T' ? "T" : "C";
  kernel_fn *kernel = left ? (op != 'N' ? QOR_BLAS_NAME(ztrsmlt) : upper ? QOR_BLAS_NAME(ztrsmlun) : QOR_BLAS_NAME(ztrsmlln))
                           : (op != 'N' ? QOR_BLAS_NAME(ztrsmrt) : QOR_BLAS_NAME(ztrsmrn));
  // Forward when op(A) is lower triangular (left) or upper triangular (right).
  const bool forward = left ? upper == (op != 'N') : upper != (op != 'N');
  const qor_int size = left ? m : n;
  auto A = [a, lda](qor_int i, qor_int j) { return a + i + j * lda; };
  auto B = [b, ldb](qor_int i, qor_int j) { return b + i + j * ldb; };
  const qor_int blocks = size > 0 ? (size - 1) / block + 1 : 0;
  for (qor_int bi = 0; bi < blocks; bi++) {
    qor_int f, e;  // the block is [f, e)
    if (forward) {
      f = bi * block;
      e = size - f < block ? size : f + block;
    } else {
      e = size - bi * block;
      f = e > block ? e - block : 0;
    }
    const qor_int nb = e - f;
    // Solve, then remove the block from the rows (columns) after it (forward) or before it.
    const qor_int r0 = forward ? e : 0, rn = forward ? size - e : f;
    if (left) {
      kernel(side, uplo, kernel_trans, diag, &nb, pn, palpha, A(f, f), plda, B(f, 0), pldb, 1, 1, 1, 1);
      if (op == 'N') gemm("N", "N", rn, n, nb, A(r0, f), lda, B(f, 0), ldb, B(r0, 0), ldb);
      else gemm(gemm_trans, "N", rn, n, nb, A(f, r0), lda, B(f, 0), ldb, B(r0, 0), ldb);
      for (qor_int j = 0; j < n; j++)
        for (qor_int i = f; i < e; i++) *B(i, j) = mul(*B(i, j), alpha);
    } else {
      kernel(side, uplo, kernel_trans, diag, pm, &nb, palpha, A(f, f), plda, B(0, f), pldb, 1, 1, 1, 1);
      if (op == 'N') gemm("N", "N", m, rn, nb, B(0, f), ldb, A(f, r0), lda, B(0, r0), ldb);
      else gemm("N", gemm_trans, m, rn, nb, B(0, f), ldb, A(r0, f), lda, B(0, r0), ldb);
      for (qor_int j = f; j < e; j++)
        for (qor_int i = 0; i < m; i++) *B(i, j) = mul(*B(i, j), alpha);
    }
  }
}

}  // namespace
QOR_CLASS_END

QOR_KERNEL_API void QOR_BLAS_NAME(xztrsm)(const char *side, const char *uplo, const char *transa, const char *diag,
                                          const qor_int *m, const qor_int *n, const qor_complex16 *alpha,
                                          const qor_complex16 *a, const qor_int *lda, qor_complex16 *b,
                                          const qor_int *ldb, int side_len, int uplo_len, int transa_len,
                                          int diag_len) {
  qor::QOR_CLASS::xztrsm(side, uplo, transa, diag, m, n, alpha, a, lda, b, ldb);
}
