// Second blocking level of the blocked real TRMM: the same walk as the first level with smaller
// blocks, each diagonal block going to a leaf. Left side: the per-case block kernels (double: the
// two-by-two kernel when the block's rows and columns are both even); right side: the unblocked
// routine.
#include "blas/kernels/common/trmm_level.h"

QOR_CLASS_BEGIN
namespace {

template <class T>
using left_fn = void(const char *, const qor_int *, const qor_int *, const T *, const T *, const qor_int *, T *,
                     const qor_int *, int);

template <class T, left_fn<T> *F>
void left_leaf(const walk_args<T> &w, qor_int rows, qor_int cols, const T *a, T *b) {
  F(w.diag, &rows, &cols, w.alpha, a, &w.lda, b, &w.ldb, 1);
}
template <left_fn<double> *Even, left_fn<double> *Odd>
void dleft_leaf(const walk_args<double> &w, qor_int rows, qor_int cols, const double *a, double *b) {
  (rows % 2 == 0 && cols % 2 == 0 ? Even : Odd)(w.diag, &rows, &cols, w.alpha, a, &w.lda, b, &w.ldb, 1);
}

#define QOR_SLEFT(c) left_leaf<float, QOR_BLAS_NAME(strmml_##c)>
#define QOR_DLEFT(c) dleft_leaf<QOR_BLAS_NAME(dtrmml2x2_##c), QOR_BLAS_NAME(dtrmml_##c)>
#define QOR_INN(name, T) trsm_leaf_std<T, QOR_BLAS_NAME(name)>
// LUN, LLN, LUT, LLT, RUN, RLN, RUT, RLT.
const walk_case<float> s_cases[8] = {
    {128, 128, QOR_SLEFT(lun), false},        {256, 128, QOR_SLEFT(lln), true},
    {256, 64, QOR_SLEFT(lut), false},         {128, 128, QOR_SLEFT(llt), false},
    {64, 8, QOR_INN(strmm_inn, float), true}, {64, 8, QOR_INN(strmm_inn, float), true},
    {64, 8, QOR_INN(strmm_inn, float), true}, {64, 8, QOR_INN(strmm_inn, float), true}};
const walk_case<double> d_cases[8] = {
    {128, 128, QOR_DLEFT(lun), true},           {128, 128, QOR_DLEFT(lln), true},
    {128, 64, QOR_DLEFT(lut), false},           {32, 64, QOR_DLEFT(llt), false},
    {32, 8, QOR_INN(dtrmm_inn, double), true},  {32, 8, QOR_INN(dtrmm_inn, double), true},
    {32, 16, QOR_INN(dtrmm_inn, double), true}, {32, 16, QOR_INN(dtrmm_inn, double), true}};
#undef QOR_SLEFT
#undef QOR_DLEFT
#undef QOR_INN

}  // namespace
QOR_CLASS_END

#define QOR_TRMM_L2(name, T, table)                                                               \
  QOR_TRSM_STD(name, T) {                                                                         \
    qor::QOR_CLASS::trmm_level(qor::QOR_CLASS::table, side, uplo, transa, diag, *m, *n, alpha, a, *lda, b, *ldb); \
  }
QOR_TRMM_L2(strmm_l2, float, s_cases)
QOR_TRMM_L2(dtrmm_l2, double, d_cases)
