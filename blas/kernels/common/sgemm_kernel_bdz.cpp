// Single-precision micro-kernel of the GEMM path for processors with FMA4:
// C(0:m-1, 0:n-1) += Apack * Bpack, alpha already in the A pack (the alpha argument is not read).
//
// Rows go in blocks of 24, then one block of each of 16, 8, 4, 2 and 1 rows whose bit is set in
// m mod 24, each reading the next A panel; inside each, columns go in blocks of 4, then 2, then 1,
// reading the B panels from the start. Every element of a block is summed from +0 by fused
// multiply-adds in step order and added to C once, with one rounding, at the end of the block.
// Seven of the eighteen block shapes keep two partial sums through the groups of four steps
// (even steps on one, odd on the other), add them, and fuse the last k mod 4 steps onto the total.
#include "blas/kernels/common/fma4.h"
#include "blas/kernels/common/gemm_bdz.h"

QOR_CLASS_BEGIN

static constexpr bool sgemm_bdz_two_sums(int rows, int cols) {
  return (rows == 8 || rows == 4 || rows == 2) ? cols != 2 : rows == 1 && cols == 1;
}

// acc(i, j) := fma(A(i, l), B(l, j), acc(i, j)) over the block, for step l.
template <int R, int NC>
static inline void sgemm_bdz_step(qor_int l, const float *a, const float *b, float (&acc)[NC][R]) {
  for (int j = 0; j < NC; j++) {
    const float bv = b[l * NC + j];
    for (int i = 0; i < R; i++) acc[j][i] = fma4_madd(a[l * R + i], bv, acc[j][i]);
  }
}

// One block of R rows and NC columns: a is its A panel (R values per step), b its B panel (NC).
template <int R, int NC>
static void sgemm_bdz_block(qor_int k, const float *a, const float *b, float *c, qor_int ldc) {
  float sum[NC][R] = {}, odd[NC][R] = {};
  qor_int l = 0;
  if (sgemm_bdz_two_sums(R, NC)) {
    const qor_int grouped = k / 4 * 4;
    for (; l < grouped; l += 2) {
      sgemm_bdz_step<R, NC>(l, a, b, sum);
      sgemm_bdz_step<R, NC>(l + 1, a, b, odd);
    }
    if (grouped > 0)
      for (int j = 0; j < NC; j++)
        for (int i = 0; i < R; i++) sum[j][i] = sum[j][i] + odd[j][i];
  }
  for (; l < k; l++) sgemm_bdz_step<R, NC>(l, a, b, sum);
  for (int j = 0; j < NC; j++)
    for (int i = 0; i < R; i++) c[i + j * ldc] = c[i + j * ldc] + sum[j][i];
}

// One row block against every column block; returns the next A panel.
template <int R>
static const float *sgemm_bdz_rows(qor_int n, qor_int k, const float *a, const float *b, float *c, qor_int ldc) {
  qor_int j = 0;
  for (; n - j >= 4; j += 4) sgemm_bdz_block<R, 4>(k, a, b + j * k, c + j * ldc, ldc);
  if (n & 2) {
    sgemm_bdz_block<R, 2>(k, a, b + j * k, c + j * ldc, ldc);
    j += 2;
  }
  if (n & 1) sgemm_bdz_block<R, 1>(k, a, b + j * k, c + j * ldc, ldc);
  return a + R * k;
}

static void sgemm_bdz_kernel(qor_int m, qor_int n, qor_int k, const float *a, const float *b, float *c,
                             qor_int ldc) {
  qor_int i = 0;
  for (; m - i >= 24; i += 24) a = sgemm_bdz_rows<24>(n, k, a, b, c + i, ldc);
  const qor_int rest = m - i;
  if (rest & 16) a = sgemm_bdz_rows<16>(n, k, a, b, c + i, ldc), i += 16;
  if (rest & 8) a = sgemm_bdz_rows<8>(n, k, a, b, c + i, ldc), i += 8;
  if (rest & 4) a = sgemm_bdz_rows<4>(n, k, a, b, c + i, ldc), i += 4;
  if (rest & 2) a = sgemm_bdz_rows<2>(n, k, a, b, c + i, ldc), i += 2;
  if (rest & 1) sgemm_bdz_rows<1>(n, k, a, b, c + i, ldc);
}

QOR_CLASS_END

using namespace qor::QOR_CLASS;

QOR_KERNEL_API void QOR_BLAS_NAME(sgemm_kernel_0_bdz) QOR_BDZ_KERNEL_ARGS(float) {
  sgemm_bdz_kernel(*m, *n, *k, a, b, c, ldc);
}
