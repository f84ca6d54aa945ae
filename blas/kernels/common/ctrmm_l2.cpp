// Second blocking level of the complex single TRMM, under ctrmm_l1: the same walk with diagonal
// blocks of 32 rows (left) or 16 columns (right) and chunks of 1024 columns or rows of B (256
// rows for the right-side lower 'N' case), each diagonal block multiplied by a per-case kernel
// that applies alpha, the rest of the triangle added by one GEMM per block (beta one). alpha is
// not tested.
#include "blas/kernels/common/trmm_complex_level.h"

QOR_CLASS_BEGIN
namespace {

typedef qor_complex8 c8;

#define QOR_K(name) trmm_leaf_kernel<c8, QOR_BLAS_NAME(name)>
// LUN, LLN, LUT, LLT, RUN, RLN, RUT, RLT, LUC, LLC, RUC, RLC.
const walk_case<c8> c_cases[12] = {
    {1024, 32, QOR_K(ctrmln), false}, {1024, 32, QOR_K(ctrmln), false}, {1024, 32, QOR_K(ctrmlt), false},
    {1024, 32, QOR_K(ctrmlt), false}, {1024, 16, QOR_K(ctrmrn), false}, {256, 16, QOR_K(ctrmrn), false},
    {1024, 16, QOR_K(ctrmrt), false}, {1024, 16, QOR_K(ctrmrt), false}, {1024, 32, QOR_K(ctrmlc), false},
    {1024, 32, QOR_K(ctrmlc), false}, {1024, 16, QOR_K(ctrmrc), false}, {1024, 16, QOR_K(ctrmrc), false}};
#undef QOR_K

}  // namespace
QOR_CLASS_END

using namespace qor::QOR_CLASS;

QOR_TRSM_STD(ctrmm_l2, qor_complex8) {
  const trmm_options o = trmm_decode(side, uplo, transa);
  if (*n == 0) return;
  trmm_walk(c_cases, o, side, uplo, transa, diag, *m, *n, alpha, a, *lda, b, *ldb);
}
