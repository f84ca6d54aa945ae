// TRSM on the caller's arrays that divides by every diagonal element, on both sides, and never
// forms a reciprocal: the x-level routines send a non-unit call here when its diagonal holds a
// value whose reciprocal the blocked path could not represent (a subnormal one, or one so large
// that its reciprocal is subnormal). Single complex quotients are evaluated in double.
#include "blas/kernels/common/trsm_kernels.h"
#include "blas/kernels/common/trsm_unblocked.h"
#include "service/helpers.h"

QOR_CLASS_BEGIN
namespace {

inline bool letter(const char *s, char upper) { return *s == upper || *s == upper - 'A' + 'a'; }

// lsame: the single and single-complex routines compare through the service, the double one
// directly; both read the first character only, case-insensitively.
template <class T> inline bool opt(const char *s, const char *u) {
  if constexpr (sizeof(T) == sizeof(double) && !is_complex_v<T>) return letter(s, u[0]);
  else return qor_serv_lsame(s, u, 1, 1) == 1;
}

template <class T>
void trsm_pst(const char *side, const char *uplo, const char *transa, const char *diag, qor_int m, qor_int n,
              const T *palpha, const T *a, qor_int lda, T *b, qor_int ldb) {
  trsm_case c;
  c.left = opt<T>(side, "L");
  c.upper = opt<T>(uplo, "U");
  c.unit = !opt<T>(diag, "N");
  c.trans = !opt<T>(transa, "N");
  c.conj = is_complex_v<T> && c.trans && !opt<T>(transa, "T");
  if (m == 0 || n == 0) return;
  T alpha = *palpha;
  if (is_zero(alpha)) {
    for (qor_int j = 0; j < n; j++)
      for (qor_int i = 0; i < m; i++) b[i + j * ldb] = zero<T>();
    return;
  }
  trsm_unblocked<false>(c, m, n, alpha, a, lda, b, ldb);
}

}  // namespace
QOR_CLASS_END

#define QOR_TRSM_PST(name, T)                                                             \
  QOR_TRSM_STD(name, T) { qor::QOR_CLASS::trsm_pst(side, uplo, transa, diag, *m, *n, alpha, a, *lda, b, *ldb); }
QOR_TRSM_PST(strsm_pst, float)
QOR_TRSM_PST(dtrsm_pst, double)
QOR_TRSM_PST(ctrsm_pst, qor_complex8)
