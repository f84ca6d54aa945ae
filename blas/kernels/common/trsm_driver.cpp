// x-level TRSM of single, double and single complex precision: op(A)*X = alpha*B (side 'L') or
// X*op(A) = alpha*B, X over B. No scratch memory. A non-unit diagonal that holds a subnormal
// value, or a value whose reciprocal would be subnormal, sends the whole call unchanged to the
// solver that divides (the blocked path multiplies by reciprocals). Otherwise B is cleared for
// alpha = 0, or multiplied by alpha once, and the triangle is walked in large diagonal blocks
// handed to a blocking level, the coupling going to the set's GEMM (alpha -1, beta 1).
#include "blas/kernels/common/reciprocal_scan.h"
#include "blas/kernels/common/trsm_level.h"

QOR_CLASS_BEGIN
namespace {

typedef qor_complex8 c8;

#define QOR_LEVEL(name, T) trsm_leaf_std<T, QOR_BLAS_NAME(name)>
// LUN, LLN, LUT, LLT, RUN, RLN, RUT, RLT: panel / block and the level below.
const walk_case<float> s_cases[8] = {
    {1024, 256, QOR_LEVEL(strsm_l2, float), true}, {2048, 256, QOR_LEVEL(strsm_l2, float), true},
    {2048, 256, QOR_LEVEL(strsm_l2, float), true}, {2048, 256, QOR_LEVEL(strsm_l2, float), true},
    {1024, 256, QOR_LEVEL(strsm_l1, float), true}, {1024, 256, QOR_LEVEL(strsm_l1, float), true},
    {1024, 256, QOR_LEVEL(strsm_l1, float), true}, {1024, 256, QOR_LEVEL(strsm_l1, float), true}};
const walk_case<double> d_cases[8] = {
    {512, 1024, QOR_LEVEL(dtrsm_l1, double), true}, {512, 1024, QOR_LEVEL(dtrsm_l1, double), true},
    {1024, 256, QOR_LEVEL(dtrsm_l1, double), true}, {1024, 512, QOR_LEVEL(dtrsm_l1, double), true},
    {1024, 256, QOR_LEVEL(dtrsm_l1, double), true}, {1024, 256, QOR_LEVEL(dtrsm_l1, double), true},
    {1024, 256, QOR_LEVEL(dtrsm_l1, double), true}, {1024, 256, QOR_LEVEL(dtrsm_l1, double), true}};
const walk_case<c8> c_cases[8] = {
    {1024, 256, QOR_LEVEL(ctrsm_l1, c8), true}, {1024, 256, QOR_LEVEL(ctrsm_l2, c8), true},
    {1024, 256, QOR_LEVEL(ctrsm_l2, c8), true}, {1024, 256, QOR_LEVEL(ctrsm_l2, c8), true},
    {1024, 256, QOR_LEVEL(ctrsm_l1, c8), true}, {1024, 256, QOR_LEVEL(ctrsm_l1, c8), true},
    {1024, 256, QOR_LEVEL(ctrsm_l1, c8), true}, {1024, 256, QOR_LEVEL(ctrsm_l1, c8), true}};
#undef QOR_LEVEL

// The precision's scan, solver that divides and case table.
inline int has_denormal(qor_int n, const float *x, qor_int inc) { return QOR_BLAS_NAME(strsm_has_denormal)(&n, x, &inc); }
inline int has_denormal(qor_int n, const double *x, qor_int inc) { return QOR_BLAS_NAME(dtrsm_has_denormal)(&n, x, &inc); }
inline int has_denormal(qor_int n, const c8 *x, qor_int inc) { return QOR_BLAS_NAME(ctrsm_has_denormal)(&n, x, &inc); }
inline trsm_std_fn<float> *divider(const float *) { return QOR_BLAS_NAME(strsm_pst); }
inline trsm_std_fn<double> *divider(const double *) { return QOR_BLAS_NAME(dtrsm_pst); }
inline trsm_std_fn<c8> *divider(const c8 *) { return QOR_BLAS_NAME(ctrsm_pst); }
inline const walk_case<float> *cases(const float *) { return s_cases; }
inline const walk_case<double> *cases(const double *) { return d_cases; }
inline const walk_case<c8> *cases(const c8 *) { return c_cases; }

template <class T>
void xtrsm(const char *side, const char *uplo, const char *transa, const char *diag, const qor_int *pm,
           const qor_int *pn, const T *palpha, const T *a, const qor_int *plda, T *b, const qor_int *pldb) {
  const bool left = trsm_lsame(side, "L"), nonunit = trsm_lsame(diag, "N"), upper = trsm_lsame(uplo, "U");
  const qor_int n = *pn;
  if (n == 0) return;
  const qor_int m = *pm, lda = *plda, ldb = *pldb;
  if (nonunit) {
    const qor_int order = left ? m : n;
    if (has_denormal(order, a, lda + 1) == 1 || diagonal_reciprocal_underflows(order, a, lda + 1)) {
      divider(a)(side, uplo, transa, diag, pm, pn, palpha, a, plda, b, pldb, 1, 1, 1, 1);
      return;
    }
  }
  const T alpha = *palpha;
  if (is_zero(alpha)) {
    for (qor_int j = 0; j < n; j++)
      for (qor_int i = 0; i < m; i++) b[i + j * ldb] = zero<T>();
    return;
  }
  walk_args<T> w = trsm_walk_args(side, uplo, transa, diag, left, upper, m, n, a, lda, b, ldb);
  if (!is_one(alpha))
    for (qor_int j = 0; j < n; j++)
      for (qor_int i = 0; i < m; i++) b[i + j * ldb] = mul(alpha, b[i + j * ldb]);
  walk(WALK_SOLVE, cases(a)[walk_case_index(left, upper, w.trans)], w);
}

}  // namespace
QOR_CLASS_END

#define QOR_XTRSM(name, T)                                                                       \
  QOR_KERNEL_API void QOR_BLAS_NAME(name)(const char *side, const char *uplo, const char *transa,  \
                                        const char *diag, const qor_int *m, const qor_int *n,      \
                                        const T *alpha, const T *a, const qor_int *lda, T *b,      \
                                        const qor_int *ldb, int side_len, int uplo_len,            \
                                        int transa_len, int diag_len) {                            \
    qor::QOR_CLASS::xtrsm(side, uplo, transa, diag, m, n, alpha, a, lda, b, ldb);                  \
  }
QOR_XTRSM(xstrsm, float)
QOR_XTRSM(xdtrsm, double)
QOR_XTRSM(xctrsm, qor_complex8)
