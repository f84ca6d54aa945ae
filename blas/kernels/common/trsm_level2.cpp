// Second blocking level of the blocked TRSM (single, double, single complex): the same walk as
// the first level with smaller blocks, each diagonal block going to a leaf. Left side: the
// per-case left leaves (double: the two-by-two kernel when the block's rows and columns are
// both even); right side: the unblocked solver (real) or the right-side leaves (complex).
#include "blas/kernels/common/trsm_level.h"

QOR_CLASS_BEGIN
namespace {

typedef qor_complex8 c8;
typedef void dleaf_fn(const char *, const qor_int *, const qor_int *, const double *, const double *, const qor_int *,
                      double *, const qor_int *, int);

template <dleaf_fn *Even, dleaf_fn *Odd>
void dleaf(const walk_args<double> &w, qor_int rows, qor_int cols, const double *a, double *b) {
  (rows % 2 == 0 && cols % 2 == 0 ? Even : Odd)(w.diag, &rows, &cols, w.alpha, a, &w.lda, b, &w.ldb, 1);
}

#define QOR_LEAF(name, T) trsm_leaf_std<T, QOR_BLAS_NAME(name)>
#define QOR_DLEAF(c) dleaf<QOR_BLAS_NAME(dtrsml2x2_##c), QOR_BLAS_NAME(dtrsml_##c)>
// LUN, LLN, LUT, LLT, RUN, RLN, RUT, RLT.
const walk_case<float> s_cases[8] = {
    {1024, 64, QOR_LEAF(strsmlun, float), true}, {2048, 64, QOR_LEAF(strsmlln, float), true},
    {2048, 64, QOR_LEAF(strsmlt, float), true},  {2048, 64, QOR_LEAF(strsmlt, float), true},
    {256, 64, QOR_LEAF(strsm_i, float), true},   {256, 64, QOR_LEAF(strsm_i, float), true},
    {256, 64, QOR_LEAF(strsm_i, float), true},   {256, 64, QOR_LEAF(strsm_i, float), true}};
const walk_case<double> d_cases[8] = {
    {64, 64, QOR_DLEAF(lun), true},             {128, 128, QOR_DLEAF(lln), true},
    {128, 64, QOR_DLEAF(lut), true},            {64, 64, QOR_DLEAF(llt), true},
    {256, 64, QOR_LEAF(dtrsm_i, double), true}, {256, 64, QOR_LEAF(dtrsm_i, double), true},
    {256, 64, QOR_LEAF(dtrsm_i, double), true}, {256, 64, QOR_LEAF(dtrsm_i, double), true}};
const walk_case<c8> c_cases[8] = {
    {1024, 32, QOR_LEAF(ctrsmlun, c8), true}, {1024, 32, QOR_LEAF(ctrsmlln, c8), true},
    {1024, 32, QOR_LEAF(ctrsmlt, c8), true},  {1024, 32, QOR_LEAF(ctrsmlt, c8), true},
    {1024, 32, QOR_LEAF(ctrsmrn, c8), true},  {1024, 32, QOR_LEAF(ctrsmrn, c8), true},
    {1024, 32, QOR_LEAF(ctrsmrt, c8), true},  {1024, 32, QOR_LEAF(ctrsmrt, c8), true}};
#undef QOR_LEAF
#undef QOR_DLEAF

}  // namespace
QOR_CLASS_END

#define QOR_TRSM_L2(name, T, table)                                                               \
  QOR_TRSM_STD(name, T) {                                                                         \
    qor::QOR_CLASS::trsm_level(qor::QOR_CLASS::table, side, uplo, transa, diag, *m, *n, a, *lda, b, *ldb); \
  }
QOR_TRSM_L2(strsm_l2, float, s_cases)
QOR_TRSM_L2(dtrsm_l2, double, d_cases)
QOR_TRSM_L2(ctrsm_l2, qor_complex8, c_cases)
