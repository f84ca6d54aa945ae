// HERK drivers of the generic set: C := alpha*A*A^H + beta*C (trans 'N') or alpha*A^H*A + beta*C
// (any other letter) on one triangle of C, alpha and beta real, the diagonal left real.
// Complex single runs the blocked rank-update driver. Complex double has no work area: its
// diagonal blocks of 32 are formed in place from chunk sums over 32 values of l, only for the
// wanted triangle, and GEMM computes the rest of each block row (column).
#include "blas/kernels/common/rank_update_driver.h"

QOR_CLASS_BEGIN

namespace {

//                                 element       herm  2k     NB 'N' NB other  order of W
struct cherk_row : rank_shape<qor_complex8, true, false, 128, 64, 128> {
  static constexpr bool heap = true;
  static constexpr const char *check_name = "CHERK";
  static constexpr auto *fallback = &QOR_BLAS_NAME(cherk_nobufs);
};

typedef qor_complex16 z;
const qor_int zherk_nb = 32;

// Diagonal block [p, p + nb) of C += alpha*(chunk sum), one addition per chunk of 32 values of
// l in ascending order, each chunk sum formed completely (in ascending l) before alpha. The
// diagonal takes the real part of its sum only: the real part of a*conj(a) is exactly
// re(a)^2 + im(a)^2.
void zherk_diagonal_block(bool upper, bool notrans, qor_int p, qor_int nb, qor_int k, double alpha, const z *a,
                          qor_int lda, z *c, qor_int ldc) {
  // Chunk sums of the block's triangle, s[i + 32*j].
  z s[zherk_nb * zherk_nb];
  for (qor_int q = 0; q < k; q += zherk_nb) {
    qor_int kc = k - q < zherk_nb ? k - q : zherk_nb;
    if (notrans) {
      // Column l of A updates the whole triangle, unit stride down the rows.
      for (qor_int j = 0; j < nb; j++)
        for (qor_int i = triangle_lo(upper, j); i < triangle_hi(upper, nb, j); i++) s[i + j * zherk_nb] = zero<z>();
      for (qor_int l = q; l < q + kc; l++) {
        const z *al = a + p + l * lda;
        for (qor_int j = 0; j < nb; j++) {
          z t = conj(al[j]);
          z *sj = s + j * zherk_nb;
          for (qor_int i = triangle_lo(upper, j); i < triangle_hi(upper, nb, j); i++) sj[i] = add(sj[i], mul(al[i], t));
        }
      }
    } else {
      for (qor_int j = 0; j < nb; j++) {
        const z *aj = a + q + (p + j) * lda;
        for (qor_int i = triangle_lo(upper, j); i < triangle_hi(upper, nb, j); i++) {
          const z *ai = a + q + (p + i) * lda;
          z sum = zero<z>();
          for (qor_int l = 0; l < kc; l++) sum = add(sum, mul(conj(ai[l]), aj[l]));
          s[i + j * zherk_nb] = sum;
        }
      }
    }
    for (qor_int j = 0; j < nb; j++) {
      z *cj = c + p + (p + j) * ldc;
      for (qor_int i = triangle_lo(upper, j); i < triangle_hi(upper, nb, j); i++) {
        z sij = s[i + j * zherk_nb];
        cj[i] = i == j ? z{cj[i].re + alpha * sij.re, 0} : add(cj[i], smul(alpha, sij));
      }
    }
  }
}

void zherk(const char *uplo, const char *trans, qor_int n, qor_int k, double alpha, const z *a, qor_int lda,
           double beta, z *c, qor_int ldc) {
  bool upper = qor_serv_lsame(uplo, "U", 1, 1) == 1;
  bool notrans = qor_serv_lsame(trans, "N", 1, 1) == 1;
  if (n == 0) return;
  if ((alpha == 0 || k == 0) && beta == 1) return;
  scale_triangle<true>(upper, n, beta, c, ldc, false);
  if (alpha == 0) return;
  const z alpha_c = {alpha, 0};
  for (qor_int p = 0; p < n; p += zherk_nb) {
    qor_int nb = n - p < zherk_nb ? n - p : zherk_nb, r = n - p - nb;
    if (k > 0) zherk_diagonal_block(upper, notrans, p, nb, k, alpha, a, lda, c, ldc);
    if (r > 0) rank_panel(upper, notrans, "C", p, nb, r, k, &alpha_c, a, lda, a, lda, c, ldc);
  }
}

}  // namespace

QOR_CLASS_END

using namespace qor::QOR_CLASS;

QOR_KERNEL_API void QOR_BLAS_NAME(xcherk)(const char *uplo, const char *trans, const qor_int *n, const qor_int *k,
                                          const float *alpha, const qor_complex8 *a, const qor_int *lda,
                                          const float *beta, qor_complex8 *c, const qor_int *ldc, int uplo_len,
                                          int trans_len) {
  rank_update<cherk_row>(uplo, trans, n, k, alpha, a, lda, nullptr, nullptr, beta, c, ldc);
}

QOR_KERNEL_API void QOR_BLAS_NAME(xzherk)(const char *uplo, const char *trans, const qor_int *n, const qor_int *k,
                                          const double *alpha, const qor_complex16 *a, const qor_int *lda,
                                          const double *beta, qor_complex16 *c, const qor_int *ldc, int uplo_len,
                                          int trans_len) {
  zherk(uplo, trans, *n, *k, *alpha, a, *lda, *beta, c, *ldc);
}
