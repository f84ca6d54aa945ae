// Symmetric (double, complex single, complex double) and Hermitian (complex single) rank-k
// update of one triangle of C with direct loops and no work memory: C := alpha*A*A^T + beta*C
// or alpha*A^T*A + beta*C (A^H for the Hermitian form, alpha and beta real). The blocked drivers
// come here when their work area cannot be had.
//   trans 'N': column j of C is scaled by beta and then takes, for each l with A(j, l) nonzero,
//              temp*A(:, l) with temp = alpha*A(j, l) (alpha*conj(A(j, l))), AXPY-wise.
//   otherwise: C(i, j) := alpha*dot(A(:, i), A(:, j)) + beta*C(i, j), the dot product grouped as
//              the precision's plan says; a Hermitian diagonal is a sequential sum of |a|^2.
#include "blas/kernels/common/rank_update.h"
#include "service/helpers.h"

QOR_CLASS_BEGIN

namespace {

// Eight sums over blocks of eight terms for double; two alternating sums for complex single,
// which split the tail once more; four sums from the first term for complex double.
typedef sum_plan<8, 8, COMBINE_TREE8, true, false> dsyrk_plan;
typedef sum_plan<8, 2, COMBINE_PAIR, true, true> csyrk_plan;
typedef sum_plan<4, 4, COMBINE_CHAIN4, false, false> zsyrk_plan;

template <bool Herm, class Plan, class T, class S>
void rank_k_nobuf(const char *uplo, const char *trans, qor_int n, qor_int k, S alpha, const T *a, qor_int lda,
                  S beta, T *c, qor_int ldc) {
  if (n <= 0) return;
  if ((is_zero(alpha) || k == 0) && is_one(beta)) return;
  bool upper = qor_serv_lsame(uplo, "U", 1, 1) == 1;
  bool notrans = qor_serv_lsame(trans, "N", 1, 1) == 1;
  if (is_zero(alpha)) {
    for (qor_int j = 0; j < n; j++)
      scale_triangle_column<Herm>(c + j * ldc, triangle_lo(upper, j), triangle_hi(upper, n, j), j, beta, true);
    return;
  }
  bool beta0 = is_zero(beta);
  for (qor_int j = 0; j < n; j++) {
    T *cj = c + j * ldc;
    qor_int lo = triangle_lo(upper, j), hi = triangle_hi(upper, n, j);
    if (notrans) {
      scale_triangle_column<Herm>(cj, lo, hi, j, beta, true);
      for (qor_int l = 0; l < k; l++) {
        const T *al = a + l * lda;
        if (is_zero(al[j])) continue;
        T temp = scl(alpha, conj_if<Herm>(al[j]));
        for (qor_int i = lo; i < hi; i++) cj[i] = add(cj[i], mul(temp, al[i]));
        // The diagonal takes the real part of its update only.
        if (Herm) cj[j] = make<T>(re(cj[j]), 0);
      }
    } else {
      const T *aj = a + j * lda;
      for (qor_int i = lo; i < hi; i++) {
        const T *ai = a + i * lda;
        if constexpr (Herm) {
          if (i == j) {
            S r = 0;
            for (qor_int l = 0; l < k; l++) r = r + (aj[l].re * aj[l].re + aj[l].im * aj[l].im);
            cj[j] = make<T>(beta0 ? alpha * r : alpha * r + beta * cj[j].re, 0);
            continue;
          }
        }
        T s = planned_sum<Plan, T>(k, aj, [&](qor_int l) { return mul(conj_if<Herm>(ai[l]), aj[l]); });
        T v = scl(alpha, s);
        cj[i] = beta0 ? v : add(v, scl(beta, cj[i]));
      }
    }
  }
}

}  // namespace

QOR_CLASS_END

using namespace qor::QOR_CLASS;

QOR_KERNEL_API void QOR_BLAS_NAME(dsyrk_nobufs)(const char *uplo, const char *trans, const qor_int *n,
                                                const qor_int *k, const double *alpha, const double *a,
                                                const qor_int *lda, const double *beta, double *c,
                                                const qor_int *ldc, int uplo_len, int trans_len) {
  rank_k_nobuf<false, dsyrk_plan>(uplo, trans, *n, *k, *alpha, a, *lda, *beta, c, *ldc);
}

QOR_KERNEL_API void QOR_BLAS_NAME(csyrk_nobufs)(const char *uplo, const char *trans, const qor_int *n,
                                                const qor_int *k, const qor_complex8 *alpha,
                                                const qor_complex8 *a, const qor_int *lda,
                                                const qor_complex8 *beta, qor_complex8 *c, const qor_int *ldc,
                                                int uplo_len, int trans_len) {
  rank_k_nobuf<false, csyrk_plan>(uplo, trans, *n, *k, *alpha, a, *lda, *beta, c, *ldc);
}

QOR_KERNEL_API void QOR_BLAS_NAME(zsyrk_nobufs)(const char *uplo, const char *trans, const qor_int *n,
                                                const qor_int *k, const qor_complex16 *alpha,
                                                const qor_complex16 *a, const qor_int *lda,
                                                const qor_complex16 *beta, qor_complex16 *c, const qor_int *ldc,
                                                int uplo_len, int trans_len) {
  rank_k_nobuf<false, zsyrk_plan>(uplo, trans, *n, *k, *alpha, a, *lda, *beta, c, *ldc);
}

QOR_KERNEL_API void QOR_BLAS_NAME(cherk_nobufs)(const char *uplo, const char *trans, const qor_int *n,
                                                const qor_int *k, const float *alpha, const qor_complex8 *a,
                                                const qor_int *lda, const float *beta, qor_complex8 *c,
                                                const qor_int *ldc, int uplo_len, int trans_len) {
  rank_k_nobuf<true, csyrk_plan>(uplo, trans, *n, *k, *alpha, a, *lda, *beta, c, *ldc);
}
