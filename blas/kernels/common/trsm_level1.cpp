// First blocking level of the blocked TRSM (single, double, single complex): cuts the problem it
// is given into diagonal blocks and panels and hands each diagonal block to the second level,
// updating the rows or columns still to solve with the set's GEMM. Panel / block sizes by case.
#include "blas/kernels/common/trsm_level.h"

QOR_CLASS_BEGIN
namespace {

typedef qor_complex8 c8;

#define QOR_L2(p, T) trsm_leaf_std<T, QOR_BLAS_NAME(p##trsm_l2)>
// LUN, LLN, LUT, LLT, RUN, RLN, RUT, RLT.
const walk_case<float> s_cases[8] = {
    {1024, 1024, QOR_L2(s, float), true}, {128, 256, QOR_L2(s, float), true},   {2048, 256, QOR_L2(s, float), true},
    {512, 256, QOR_L2(s, float), true},   {1024, 128, QOR_L2(s, float), true},  {1024, 128, QOR_L2(s, float), true},
    {1024, 128, QOR_L2(s, float), true},  {1024, 128, QOR_L2(s, float), true}};
const walk_case<double> d_cases[8] = {
    {128, 256, QOR_L2(d, double), true},  {128, 256, QOR_L2(d, double), true},  {512, 128, QOR_L2(d, double), true},
    {512, 256, QOR_L2(d, double), true},  {1024, 128, QOR_L2(d, double), true}, {1024, 128, QOR_L2(d, double), true},
    {1024, 128, QOR_L2(d, double), true}, {1024, 128, QOR_L2(d, double), true}};
const walk_case<c8> c_cases[8] = {
    {1024, 64, QOR_L2(c, c8), true}, {1024, 64, QOR_L2(c, c8), true}, {1024, 64, QOR_L2(c, c8), true},
    {1024, 64, QOR_L2(c, c8), true}, {1024, 64, QOR_L2(c, c8), true}, {1024, 64, QOR_L2(c, c8), true},
    {1024, 64, QOR_L2(c, c8), true}, {1024, 64, QOR_L2(c, c8), true}};
#undef QOR_L2

}  // namespace
QOR_CLASS_END

#define QOR_TRSM_L1(name, T, table)                                                               \
  QOR_TRSM_STD(name, T) {                                                                         \
    qor::QOR_CLASS::trsm_level(qor::QOR_CLASS::table, side, uplo, transa, diag, *m, *n, a, *lda, b, *ldb); \
  }
QOR_TRSM_L1(strsm_l1, float, s_cases)
QOR_TRSM_L1(dtrsm_l1, double, d_cases)
QOR_TRSM_L1(ctrsm_l1, qor_complex8, c_cases)
