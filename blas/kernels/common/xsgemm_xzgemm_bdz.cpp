// Single and complex double GEMM paths for processors with FMA4, C := alpha*op(A)*op(B) + beta*C.
//
// C is scaled by beta first and then only added to. The k blocks are outermost (ascending), then
// the m blocks, whose A block (alpha applied) is packed once, then the n blocks, whose B block is
// packed anew for every m block; the micro-kernel takes any block shape, so all of m and n go
// through it. A failed allocation is reported (code 1089 through the internal error hook) before
// the unbuffered GEMM computes the whole call.
#include "blas/kernels/common/complex_ops.h"
#include "blas/kernels/common/gemm_bdz.h"
#include "service/msg.h"

QOR_CLASS_BEGIN

static const int one_len = 1;

template <class T> struct bdz_path;
template <> struct bdz_path<float> {
  typedef float T;
  static constexpr const char *name = "SGEMM";
  typedef void (*copy_fn) QOR_BDZ_COPY_ARGS(T);
  static void mscale(const qor_int *m, const qor_int *n, const T *beta, T *c, const qor_int *ldc) {
    QOR_BLAS_NAME(sgemm_mscale)(m, n, beta, c, ldc);
  }
  static void pst(const char *ta, const char *tb, const qor_int *m, const qor_int *n, const qor_int *k, const T *al,
                  const T *a, const qor_int *lda, const T *b, const qor_int *ldb, const T *be, T *c,
                  const qor_int *ldc) {
    QOR_BLAS_NAME(sgemm_pst)(ta, tb, m, n, k, al, a, lda, b, ldb, be, c, ldc, one_len, one_len);
  }
  // 'N' as stored, any other letter transposed.
  static copy_fn copya(char l) { return l == 'N' ? QOR_BLAS_NAME(sgemm_copyan_bdz) : QOR_BLAS_NAME(sgemm_copyat_bdz); }
  static copy_fn copyb(char l) { return l == 'N' ? QOR_BLAS_NAME(sgemm_copybn_bdz) : QOR_BLAS_NAME(sgemm_copybt_bdz); }
  static constexpr auto blk_info = QOR_BLAS_NAME(sgemm_blk_info_bdz);
  static constexpr auto getbufs = QOR_BLAS_NAME(sgemm_getbufs_bdz);
  static constexpr auto freebufs = QOR_BLAS_NAME(sgemm_freebufs_bdz);
  static constexpr auto kernel = QOR_BLAS_NAME(sgemm_kernel_0_bdz);
};
template <> struct bdz_path<qor_complex16> {
  typedef qor_complex16 T;
  static constexpr const char *name = "ZGEMM";
  typedef void (*copy_fn) QOR_BDZ_COPY_ARGS(T);
  static void mscale(const qor_int *m, const qor_int *n, const T *beta, T *c, const qor_int *ldc) {
    QOR_BLAS_NAME(zgemm_mscale)(m, n, beta, c, ldc);
  }
  static void pst(const char *ta, const char *tb, const qor_int *m, const qor_int *n, const qor_int *k, const T *al,
                  const T *a, const qor_int *lda, const T *b, const qor_int *ldb, const T *be, T *c,
                  const qor_int *ldc) {
    QOR_BLAS_NAME(zgemm_pst)(ta, tb, m, n, k, al, a, lda, b, ldb, be, c, ldc, one_len, one_len);
  }
  // 'N' as stored, 'C' conjugate-transposed, any other letter transposed.
  static copy_fn copya(char l) {
    return l == 'N' ? QOR_BLAS_NAME(zgemm_copyan_bdz) : l == 'C' ? QOR_BLAS_NAME(zgemm_copyac_bdz) : QOR_BLAS_NAME(zgemm_copyat_bdz);
  }
  static copy_fn copyb(char l) {
    return l == 'N' ? QOR_BLAS_NAME(zgemm_copybn_bdz) : l == 'C' ? QOR_BLAS_NAME(zgemm_copybc_bdz) : QOR_BLAS_NAME(zgemm_copybt_bdz);
  }
  static constexpr auto blk_info = QOR_BLAS_NAME(zgemm_blk_info_bdz);
  static constexpr auto getbufs = QOR_BLAS_NAME(zgemm_getbufs_bdz);
  static constexpr auto freebufs = QOR_BLAS_NAME(zgemm_freebufs_bdz);
  static constexpr auto kernel = QOR_BLAS_NAME(zgemm_kernel_0_bdz);
};

template <class T>
static void gemm_bdz(const char *transa, const char *transb, const qor_int *mp, const qor_int *np, const qor_int *kp,
                     const T *alpha, const T *a, const qor_int *lda, const T *b, const qor_int *ldb, const T *beta,
                     T *c, const qor_int *ldc) {
  typedef bdz_path<T> P;
  const qor_int m = *mp, n = *np, k = *kp;
  const T one = qor::QOR_CLASS::one<T>();
  if (!is_one(*beta)) P::mscale(mp, np, beta, c, ldc);
  if (is_zero(*alpha)) return;
  if (m < 12 || n < 4 || k < 2) {
    P::pst(transa, transb, mp, np, kp, alpha, a, lda, b, ldb, &one, c, ldc);
    return;
  }
  qor_int mb = 0, nb = 0, kb = 0, mr, nr, kr;
  P::blk_info(mp, np, kp, &mb, &nb, &kb, &mr, &nr, &kr);
  void *base, *apack, *bpack, *spare;
  P::getbufs(&mb, &nb, &kb, &base, &apack, &bpack, &spare);
  if (qor_serv_check_ptr(base, P::name)) {
    P::pst(transa, transb, mp, np, kp, alpha, a, lda, b, ldb, &one, c, ldc);
    return;
  }
  const char la = (char)(*transa & ~0x20), lb = (char)(*transb & ~0x20);
  const bool ta = la != 'N', tb = lb != 'N';
  const typename P::copy_fn copya = P::copya(la), copyb = P::copyb(lb);
  const qor_int ldav = *lda, ldbv = *ldb, ldcv = *ldc;
  T *ap = (T *)apack, *bp = (T *)bpack;
  for (qor_int l0 = 0; l0 < k; l0 += kb) {
    const qor_int kk = kb < k - l0 ? kb : k - l0;
    for (qor_int i0 = 0; i0 < m; i0 += mb) {
      const qor_int mm = mb < m - i0 ? mb : m - i0;
      copya(&mm, &kk, ta ? a + (i0 * ldav + l0) : a + (l0 * ldav + i0), lda, ap, nullptr, alpha);
      for (qor_int j0 = 0; j0 < n; j0 += nb) {
        const qor_int nn = nb < n - j0 ? nb : n - j0;
        copyb(&kk, &nn, tb ? b + (l0 * ldbv + j0) : b + (j0 * ldbv + l0), ldb, bp, nullptr, alpha);
        P::kernel(&mm, &nn, &kk, alpha, ap, bp, c + (j0 * ldcv + i0), ldcv);
      }
    }
  }
  P::freebufs(base);
}

QOR_CLASS_END

using namespace qor::QOR_CLASS;

QOR_KERNEL_API void QOR_BLAS_NAME(xsgemm_bdz) QOR_GEMM_ARGS(float) {
  gemm_bdz(transa, transb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc);
}
QOR_KERNEL_API void QOR_BLAS_NAME(xzgemm_bdz) QOR_GEMM_ARGS(qor_complex16) {
  gemm_bdz(transa, transb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc);
}
