// Double GEMM path for processors with FMA4, C := alpha*op(A)*op(B) + beta*C: its packs, its
// micro-kernel and its driver.
//
// C is scaled by beta first; the micro-kernel then fuses every product into C itself, step by
// step in ascending k (one rounding per product-and-add), on blocks of 12 rows by 4 columns. The
// rows beyond the last multiple of 12 go to the unbuffered GEMM once per (n block, k block), the
// columns beyond the last multiple of 4 to one GEMV each; a failed allocation sends the whole
// call to the unbuffered GEMM without a message.
#include <stdint.h>

#include "blas/kernels/common/fma4.h"
#include "blas/kernels/common/gemm_bdz.h"
#include "blas/kernels/common/gemv_real.h"
#include "service/msg.h"

QOR_CLASS_BEGIN

static inline qor_int dgemm_bdz_kpad(qor_int kcur) { return kcur + (kcur & 1); }

// A pack: strips of 12 rows of alpha*op(A), back to back; in a strip the 12 values of each k index
// in turn (pairs of k indices, 24 values each), an odd last index followed by 12 zeros.
template <bool Trans>
static void dgemm_bdz_pack_a(qor_int mcur, qor_int kcur, const double *a, qor_int lda, double *pack,
                             double alpha) {
  const qor_int kpad = dgemm_bdz_kpad(kcur);
  for (qor_int r0 = 0; mcur - r0 >= 12; r0 += 12) {
    for (qor_int l = 0; l < kpad; l++, pack += 12) {
      for (int i = 0; i < 12; i++)
        pack[i] = l < kcur ? alpha * (Trans ? a[l + (r0 + i) * lda] : a[(r0 + i) + l * lda]) : 0.0;
    }
  }
}

// B pack: strips of 4 columns of op(B), back to back; in a strip the 4 values of each k index in
// turn, an odd last index followed by 4 zeros. No factor.
template <bool Trans>
static void dgemm_bdz_pack_b(qor_int kcur, qor_int ncur, const double *b, qor_int ldb, double *pack) {
  const qor_int kpad = dgemm_bdz_kpad(kcur);
  for (qor_int c0 = 0; ncur - c0 >= 4; c0 += 4) {
    for (qor_int l = 0; l < kpad; l++, pack += 4) {
      for (int j = 0; j < 4; j++)
        pack[j] = l < kcur ? (Trans ? b[(c0 + j) + l * ldb] : b[l + (c0 + j) * ldb]) : 0.0;
    }
  }
}

// For each 4-column strip of the B pack and, inside, each 12-row strip of the A pack: the 12 x 4
// block of C is loaded, each pair of k indices fuses first index l, then l + 1 into every element,
// and the block is stored back.
static void dgemm_bdz_kernel(const dgemm_bdz_kernel_args &r) {
  const qor_int kpad = dgemm_bdz_kpad(r.kcur);
  const double *bs = r.bpack;
  for (qor_int j0 = 0; r.cols - j0 >= 4; j0 += 4, bs += kpad * 4) {
    const double *as = r.apack;
    for (qor_int i0 = 0; r.rows - i0 >= 12; i0 += 12, as += kpad * 12) {
      double *cb = r.c + i0 + j0 * r.ldc;
      double acc[4][12];
      for (int j = 0; j < 4; j++)
        for (int i = 0; i < 12; i++) acc[j][i] = cb[i + j * r.ldc];
      for (qor_int l = 0; l < kpad; l++)
        for (int j = 0; j < 4; j++) {
          const double bv = bs[l * 4 + j];
          for (int i = 0; i < 12; i++) acc[j][i] = fma4_madd(as[l * 12 + i], bv, acc[j][i]);
        }
      for (int j = 0; j < 4; j++)
        for (int i = 0; i < 12; i++) cb[i + j * r.ldc] = acc[j][i];
    }
  }
}

static const int one_len = 1;

static void dgemm_bdz(const char *transa, const char *transb, const qor_int *mp, const qor_int *np,
                      const qor_int *kp, const double *alpha, const double *a, const qor_int *lda,
                      const double *b, const qor_int *ldb, const double *beta, double *c, const qor_int *ldc) {
  const qor_int m = *mp, n = *np, k = *kp;
  const double one = 1.0;
  if (*beta != 1.0) QOR_BLAS_NAME(dgemm_mscale_brc)(mp, np, beta, c, ldc);
  if (*alpha == 0.0) return;
  if (m < 12 || n < 4 || k < 2) {
    QOR_BLAS_NAME(dgemm_pst_brc)(transa, transb, mp, np, kp, alpha, a, lda, b, ldb, &one, c, ldc, one_len, one_len);
    return;
  }
  qor_int mb = 0, nb = 0, kb = 0, mr, nr, kr;
  QOR_BLAS_NAME(dgemm_blk_info_bdz)(mp, np, kp, &mb, &nb, &kb, &mr, &nr, &kr);
  // The scratch is sized by the whole k rounded up to kr (a k whose rounding passes the largest
  // integer wraps negative, which the query refuses).
  const qor_int kx = (qor_int)(((uint64_t)k + (uint64_t)kr - 1) / (uint64_t)kr * (uint64_t)kr);
  void *base, *apack, *bpack, *spare;
  QOR_BLAS_NAME(dgemm_getbufs_bdz)(&mb, &nb, &kx, &base, &apack, &bpack, &spare);
  if (qor_serv_check_ptr_and_warn(base, "DGEMM")) {
    QOR_BLAS_NAME(dgemm_pst_brc)(transa, transb, mp, np, kp, alpha, a, lda, b, ldb, &one, c, ldc, one_len, one_len);
    return;
  }
  const bool ta = (*transa & ~0x20) != 'N', tb = (*transb & ~0x20) != 'N';
  void (*copya) QOR_GEMM_COPYA_ARGS(double) = ta ? QOR_BLAS_NAME(dgemm_copyat_bdz) : QOR_BLAS_NAME(dgemm_copyan_bdz);
  void (*copyb)(const qor_int *, const qor_int *, const double *, const qor_int *, void *, const qor_int *) =
      tb ? QOR_BLAS_NAME(dgemm_copybt_bdz) : QOR_BLAS_NAME(dgemm_copybn_bdz);
  const qor_int ldav = *lda, ldbv = *ldb, ldcv = *ldc, zero = 0;
  const qor_int mfull = m - m % 12, nfull = n - n % 4, mrest = m - mfull;
  for (qor_int j0 = 0; j0 < nfull; j0 += nb) {
    const qor_int ncur = nb < nfull - j0 ? nb : nfull - j0;
    for (qor_int l0 = 0; l0 < k; l0 += kb) {
      const qor_int kcur = kb < k - l0 ? kb : k - l0;
      const double *bblk = tb ? b + (l0 * ldbv + j0) : b + (j0 * ldbv + l0);
      copyb(&kcur, &ncur, bblk, ldb, bpack, &zero);
      for (qor_int i0 = 0; i0 < mfull; i0 += mb) {
        const qor_int mcur = mb < mfull - i0 ? mb : mfull - i0;
        copya(&mcur, &kcur, ta ? a + (i0 * ldav + l0) : a + (l0 * ldav + i0), lda, apack, alpha);
        const dgemm_bdz_kernel_args rec = {(const double *)apack, (const double *)bpack, c + (j0 * ldcv + i0),
                                           mcur, ncur, kcur, ldcv};
        QOR_BLAS_NAME(dgemm_kernel_bdz)(&rec, nullptr);
      }
      if (mrest) {
        QOR_BLAS_NAME(dgemm_pst_brc)(transa, transb, &mrest, &ncur, &kcur, alpha,
                                     ta ? a + (mfull * ldav + l0) : a + (l0 * ldav + mfull), lda, bblk, ldb, &one,
                                     c + (j0 * ldcv + mfull), ldc, one_len, one_len);
      }
    }
  }
  // The last n mod 4 columns over all m rows, one GEMV each.
  const qor_int rows = ta ? k : m, cols = ta ? m : k, ione = 1;
  for (qor_int j = nfull; j < n; j++) {
    const double *x = tb ? b + j : b + j * ldbv;
    gemv_real<double>(transa, &rows, &cols, alpha, a, lda, x, tb ? ldb : &ione, &one, c + j * ldcv, &ione);
  }
  QOR_BLAS_NAME(dgemm_freebufs_bdz)(base);
}

QOR_CLASS_END

using namespace qor::QOR_CLASS;

QOR_KERNEL_API void QOR_BLAS_NAME(dgemm_copyan_bdz) QOR_GEMM_COPYA_ARGS(double) {
  dgemm_bdz_pack_a<false>(*m, *k, a, *lda, (double *)buf, *alpha);
}
QOR_KERNEL_API void QOR_BLAS_NAME(dgemm_copyat_bdz) QOR_GEMM_COPYA_ARGS(double) {
  dgemm_bdz_pack_a<true>(*m, *k, a, *lda, (double *)buf, *alpha);
}
QOR_KERNEL_API void QOR_BLAS_NAME(dgemm_copybn_bdz)(const qor_int *k, const qor_int *n, const double *b,
                                                  const qor_int *ldb, void *buf, const qor_int *unused) {
  dgemm_bdz_pack_b<false>(*k, *n, b, *ldb, (double *)buf);
}
QOR_KERNEL_API void QOR_BLAS_NAME(dgemm_copybt_bdz)(const qor_int *k, const qor_int *n, const double *b,
                                                  const qor_int *ldb, void *buf, const qor_int *unused) {
  dgemm_bdz_pack_b<true>(*k, *n, b, *ldb, (double *)buf);
}
QOR_KERNEL_API void QOR_BLAS_NAME(dgemm_kernel_bdz)(const dgemm_bdz_kernel_args *args, const void *unused) {
  dgemm_bdz_kernel(*args);
}
QOR_KERNEL_API void QOR_BLAS_NAME(xdgemm_bdz) QOR_GEMM_ARGS(double) {
  dgemm_bdz(transa, transb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc);
}
