// First blocking level of the blocked real TRMM: cuts the problem it is given into panels and
// diagonal blocks, hands each diagonal block to the second level and adds the rest of its block
// row (left) or block column (right) with the set's GEMM. Panel / block sizes by case, and whether
// the GEMM after the last block of a panel (k = 0) is issued.
#include "blas/kernels/common/trmm_level.h"

QOR_CLASS_BEGIN
namespace {

#define QOR_L2(p, T) trsm_leaf_std<T, QOR_BLAS_NAME(p##trmm_l2)>
// LUN, LLN, LUT, LLT, RUN, RLN, RUT, RLT.
const walk_case<float> s_cases[8] = {
    {512, 256, QOR_L2(s, float), false}, {512, 256, QOR_L2(s, float), true},  {256, 256, QOR_L2(s, float), false},
    {256, 128, QOR_L2(s, float), true},  {512, 64, QOR_L2(s, float), true},   {512, 64, QOR_L2(s, float), true},
    {512, 64, QOR_L2(s, float), true},   {128, 64, QOR_L2(s, float), true}};
const walk_case<double> d_cases[8] = {
    {512, 128, QOR_L2(d, double), true}, {512, 128, QOR_L2(d, double), true}, {512, 128, QOR_L2(d, double), false},
    {512, 64, QOR_L2(d, double), true},  {128, 64, QOR_L2(d, double), true},  {128, 64, QOR_L2(d, double), true},
    {128, 64, QOR_L2(d, double), true},  {128, 64, QOR_L2(d, double), true}};
#undef QOR_L2

}  // namespace
QOR_CLASS_END

#define QOR_TRMM_L1(name, T, table)                                                               \
  QOR_TRSM_STD(name, T) {                                                                         \
    qor::QOR_CLASS::trmm_level(qor::QOR_CLASS::table, side, uplo, transa, diag, *m, *n, alpha, a, *lda, b, *ldb); \
  }
QOR_TRMM_L1(strmm_l1, float, s_cases)
QOR_TRMM_L1(dtrmm_l1, double, d_cases)
