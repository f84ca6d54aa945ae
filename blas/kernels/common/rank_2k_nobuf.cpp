// Symmetric (double, complex single) and Hermitian (complex single) rank-2k update of one
// triangle of C with direct loops and no work memory: C := alpha*A*B^T + alpha*B*A^T + beta*C or
// alpha*A^T*B + alpha*B^T*A + beta*C; the Hermitian form uses B^H, A^H and conj(alpha) on the
// second term, with a real beta and a real diagonal. The blocked drivers come here, with beta one
// after scaling C themselves, when their work area cannot be had.
//   trans 'N': column j of C is scaled by beta and then takes, for each l with A(j, l) or B(j, l)
//              nonzero, A(:, l)*temp1 + B(:, l)*temp2 in that order.
//   otherwise: two dot products per element, grouped as the precision's plans say; the symmetric
//              form multiplies their sum by alpha once, the Hermitian form each by its own alpha.
#include "blas/kernels/common/rank_update.h"
#include "service/helpers.h"

QOR_CLASS_BEGIN

namespace {

// Double: four sums over blocks of eight for A^T*B, two for B^T*A; complex single: two
// alternating sums over blocks of four for both.
typedef sum_plan<8, 4, COMBINE_HALVES4, true, false> dsyr2k_plan_ab;
typedef sum_plan<8, 2, COMBINE_PAIR, true, false> dsyr2k_plan_ba;
typedef sum_plan<4, 2, COMBINE_PAIR, true, false> csyr2k_plan;

template <bool Herm, class PlanAB, class PlanBA, class T, class S>
void rank_2k_nobuf(const char *uplo, const char *trans, qor_int n, qor_int k, T alpha, const T *a, qor_int lda,
                   const T *b, qor_int ldb, S beta, T *c, qor_int ldc) {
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
  T alpha2 = conj_if<Herm>(alpha);
  for (qor_int j = 0; j < n; j++) {
    T *cj = c + j * ldc;
    qor_int lo = triangle_lo(upper, j), hi = triangle_hi(upper, n, j);
    if (notrans) {
      scale_triangle_column<Herm>(cj, lo, hi, j, beta, true);
      for (qor_int l = 0; l < k; l++) {
        const T *al = a + l * lda, *bl = b + l * ldb;
        if (is_zero(al[j]) && is_zero(bl[j])) continue;
        T temp1 = mul(alpha, conj_if<Herm>(bl[j]));
        T temp2 = conj_if<Herm>(mul(alpha, al[j]));
        for (qor_int i = lo; i < hi; i++) cj[i] = add(add(cj[i], mul(al[i], temp1)), mul(bl[i], temp2));
        // The diagonal takes the real part of its update only.
        if (Herm) cj[j] = make<T>(re(cj[j]), 0);
      }
    } else {
      const T *aj = a + j * lda, *bj = b + j * ldb;
      for (qor_int i = lo; i < hi; i++) {
        const T *ai = a + i * lda, *bi = b + i * ldb;
        // Both sums take their grouping from where column j of A lies.
        T s1 = planned_sum<PlanAB, T>(k, aj, [&](qor_int l) { return mul(conj_if<Herm>(ai[l]), bj[l]); });
        T s2 = planned_sum<PlanBA, T>(k, aj, [&](qor_int l) { return mul(conj_if<Herm>(bi[l]), aj[l]); });
        if constexpr (Herm) {
          T v1 = mul(alpha, s1), v2 = mul(alpha2, s2);
          if (i != j)
            cj[i] = beta0 ? add(v1, v2) : add(add(smul(beta, cj[i]), v1), v2);
          else
            cj[i] = make<T>(beta0 ? v1.re + v2.re : (beta * cj[i].re + v1.re) + v2.re, 0);
        } else {
          T v = mul(alpha, add(s1, s2));
          cj[i] = beta0 ? v : add(v, mul(beta, cj[i]));
        }
      }
    }
  }
}

}  // namespace

QOR_CLASS_END

using namespace qor::QOR_CLASS;

QOR_KERNEL_API void QOR_BLAS_NAME(dsyr2k_nobufs)(const char *uplo, const char *trans, const qor_int *n,
                                                 const qor_int *k, const double *alpha, const double *a,
                                                 const qor_int *lda, const double *b, const qor_int *ldb,
                                                 const double *beta, double *c, const qor_int *ldc, int uplo_len,
                                                 int trans_len) {
  rank_2k_nobuf<false, dsyr2k_plan_ab, dsyr2k_plan_ba>(uplo, trans, *n, *k, *alpha, a, *lda, b, *ldb, *beta, c,
                                                       *ldc);
}

QOR_KERNEL_API void QOR_BLAS_NAME(csyr2k_nobufs)(const char *uplo, const char *trans, const qor_int *n,
                                                 const qor_int *k, const qor_complex8 *alpha,
                                                 const qor_complex8 *a, const qor_int *lda, const qor_complex8 *b,
                                                 const qor_int *ldb, const qor_complex8 *beta, qor_complex8 *c,
                                                 const qor_int *ldc, int uplo_len, int trans_len) {
  rank_2k_nobuf<false, csyr2k_plan, csyr2k_plan>(uplo, trans, *n, *k, *alpha, a, *lda, b, *ldb, *beta, c, *ldc);
}

QOR_KERNEL_API void QOR_BLAS_NAME(cher2k_nobufs)(const char *uplo, const char *trans, const qor_int *n,
                                                 const qor_int *k, const qor_complex8 *alpha,
                                                 const qor_complex8 *a, const qor_int *lda, const qor_complex8 *b,
                                                 const qor_int *ldb, const float *beta, qor_complex8 *c,
                                                 const qor_int *ldc, int uplo_len, int trans_len) {
  rank_2k_nobuf<true, csyr2k_plan, csyr2k_plan>(uplo, trans, *n, *k, *alpha, a, *lda, b, *ldb, *beta, c, *ldc);
}
