// Unblocked real TRSM, the leaf of the right-side diagonal blocks of the blocked solve: the
// column loops of the standard algorithm for all eight cases and any alpha, the right side
// multiplying each column by the reciprocal of its diagonal element.
#include "blas/kernels/common/trsm_kernels.h"
#include "blas/kernels/common/trsm_unblocked.h"
#include "service/helpers.h"

QOR_CLASS_BEGIN
namespace {

template <class T>
void trsm_i(const char *side, const char *uplo, const char *transa, const char *diag, qor_int m, qor_int n,
            T alpha, const T *a, qor_int lda, T *b, qor_int ldb) {
  trsm_case c;
  c.left = qor_serv_lsame(side, "L", 1, 1) == 1;
  c.unit = qor_serv_lsame(diag, "N", 1, 1) != 1;
  c.upper = qor_serv_lsame(uplo, "U", 1, 1) == 1;
  if (n == 0) return;
  c.trans = qor_serv_lsame(transa, "N", 1, 1) != 1;
  c.conj = false;
  trsm_unblocked<true>(c, m, n, alpha, a, lda, b, ldb);
}

}  // namespace
QOR_CLASS_END

#define QOR_TRSM_I(name, T)                                                              \
  QOR_TRSM_STD(name, T) { qor::QOR_CLASS::trsm_i(side, uplo, transa, diag, *m, *n, *alpha, a, *lda, b, *ldb); }
QOR_TRSM_I(strsm_i, float)
QOR_TRSM_I(dtrsm_i, double)
