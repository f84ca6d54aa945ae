// First blocking level of the complex TRMM (ctrmm_l1 single, ztrmm_l1 double), under the x-level
// routines: B := alpha*op(A)*B or alpha*B*op(A) in place, walking panels of B and diagonal blocks
// of A. Each diagonal block is multiplied by the second level (single) or by a per-case kernel
// (double), which applies alpha; one GEMM per block (caller's alpha, beta one) adds the part of
// the triangle beyond the block, read from rows or columns not yet overwritten. The double
// routine clears B for alpha zero; the single one leaves that to its caller.
#include "blas/kernels/common/trmm_complex_level.h"

QOR_CLASS_BEGIN
namespace {

typedef qor_complex8 c8;
typedef qor_complex16 c16;

#define QOR_L2 trsm_leaf_std<c8, QOR_BLAS_NAME(ctrmm_l2)>
// Panel / block sizes by case: LUN, LLN, LUT, LLT, RUN, RLN, RUT, RLT, LUC, LLC, RUC, RLC.
const walk_case<c8> c_cases[12] = {
    {1024, 128, QOR_L2, false}, {1024, 128, QOR_L2, false}, {1024, 64, QOR_L2, false},
    {1024, 128, QOR_L2, false}, {1024, 64, QOR_L2, false},  {1024, 64, QOR_L2, false},
    {1024, 32, QOR_L2, false},  {1024, 32, QOR_L2, false},  {1024, 64, QOR_L2, false},
    {1024, 64, QOR_L2, false},  {1024, 64, QOR_L2, false},  {1024, 64, QOR_L2, false}};
#undef QOR_L2

#define QOR_K(name) trmm_leaf_kernel<c16, QOR_BLAS_NAME(name)>
const walk_case<c16> z_cases[12] = {
    {256, 32, QOR_K(ztrmln), false},  {256, 32, QOR_K(ztrmln), false}, {256, 64, QOR_K(ztrmlt), false},
    {256, 32, QOR_K(ztrmlt), false},  {256, 32, QOR_K(ztrmrn), false}, {256, 32, QOR_K(ztrmrn), false},
    {512, 32, QOR_K(ztrmrt), false},  {256, 32, QOR_K(ztrmrt), false}, {512, 32, QOR_K(ztrmlc), false},
    {1024, 32, QOR_K(ztrmlc), false}, {512, 32, QOR_K(ztrmrc), false}, {256, 32, QOR_K(ztrmrc), false}};
#undef QOR_K

}  // namespace
QOR_CLASS_END

using namespace qor::QOR_CLASS;

QOR_TRSM_STD(ctrmm_l1, qor_complex8) {
  const trmm_options o = trmm_decode(side, uplo, transa);
  if (*n == 0) return;
  trmm_walk(c_cases, o, side, uplo, transa, diag, *m, *n, alpha, a, *lda, b, *ldb);
}

QOR_TRSM_STD(ztrmm_l1, qor_complex16) {
  const trmm_options o = trmm_decode(side, uplo, transa);
  const qor_int rows = *m, cols = *n, ld = *ldb;
  if (cols == 0) return;
  if (is_zero(*alpha)) {
    for (qor_int j = 0; j < cols; j++)
      for (qor_int i = 0; i < rows; i++) b[i + j * ld] = zero<qor_complex16>();
    return;
  }
  trmm_walk(z_cases, o, side, uplo, transa, diag, rows, cols, alpha, a, *lda, b, ld);
}
