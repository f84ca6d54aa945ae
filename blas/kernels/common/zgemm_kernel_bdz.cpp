// Complex double micro-kernel of the GEMM path for processors with FMA4:
// C(0:m-1, 0:n-1) += Apack * Bpack, alpha and any conjugation already in the packs (the alpha
// argument is not read).
//
// Rows go in blocks of 6, then one block of each of 4, 2 and 1 rows whose bit is set in m mod 6,
// each reading the next A panel; inside each, the columns one at a time, each reading its column of
// the B pack. Per element, with a = A(i, l) and b = B(l, j), four real sums start at +0 and take
// one fused multiply-add per step in step order: P += Re a Re b, Q += Im a Im b, R += Im a Re b,
// S += Re a Im b. Then C(i, j) += (P - Q, R + S), each part one subtraction or addition and one
// addition into C.
#include "blas/kernels/common/fma4.h"
#include "blas/kernels/common/gemm_bdz.h"

QOR_CLASS_BEGIN

// One column of a block of R rows: a is the A panel (R values per step), b the column (k values).
template <int R>
static void zgemm_bdz_column(qor_int k, const qor_complex16 *a, const qor_complex16 *b, qor_complex16 *c) {
  double p[R] = {}, q[R] = {}, r[R] = {}, s[R] = {};
  for (qor_int l = 0; l < k; l++) {
    const double br = b[l].re, bi = b[l].im;
    for (int i = 0; i < R; i++) {
      const double ar = a[l * R + i].re, ai = a[l * R + i].im;
      p[i] = fma4_madd(ar, br, p[i]);
      q[i] = fma4_madd(ai, bi, q[i]);
      r[i] = fma4_madd(ai, br, r[i]);
      s[i] = fma4_madd(ar, bi, s[i]);
    }
  }
  for (int i = 0; i < R; i++) {
    const double sr = p[i] - q[i], si = r[i] + s[i];
    c[i].re = c[i].re + sr;
    c[i].im = c[i].im + si;
  }
}

// One row block against every column; returns the next A panel.
template <int R>
static const qor_complex16 *zgemm_bdz_rows(qor_int n, qor_int k, const qor_complex16 *a, const qor_complex16 *b,
                                           qor_complex16 *c, qor_int ldc) {
  for (qor_int j = 0; j < n; j++) zgemm_bdz_column<R>(k, a, b + j * k, c + j * ldc);
  return a + R * k;
}

static void zgemm_bdz_kernel(qor_int m, qor_int n, qor_int k, const qor_complex16 *a, const qor_complex16 *b,
                             qor_complex16 *c, qor_int ldc) {
  qor_int i = 0;
  for (; m - i >= 6; i += 6) a = zgemm_bdz_rows<6>(n, k, a, b, c + i, ldc);
  const qor_int rest = m - i;
  if (rest & 4) a = zgemm_bdz_rows<4>(n, k, a, b, c + i, ldc), i += 4;
  if (rest & 2) a = zgemm_bdz_rows<2>(n, k, a, b, c + i, ldc), i += 2;
  if (rest & 1) zgemm_bdz_rows<1>(n, k, a, b, c + i, ldc);
}

QOR_CLASS_END

using namespace qor::QOR_CLASS;

QOR_KERNEL_API void QOR_BLAS_NAME(zgemm_kernel_0_bdz) QOR_BDZ_KERNEL_ARGS(qor_complex16) {
  zgemm_bdz_kernel(*m, *n, *k, a, b, c, ldc);
}
