// Clearing and scaling of the m x n block of C for the GEMM drivers: C := 0, C := beta*C, and the
// guarded form that clears for a zero beta. Clearing stores +0 without reading C, so NaN and
// infinity there do not survive; scaling rounds one product per element (complex: four rounded
// products, then the difference and the sum). Every element gets one operation, so the order of
// the walk does not show in the result.
#include "blas/kernels/common/complex_ops.h"
#include "blas/kernels/common/gemm_routines.h"

QOR_CLASS_BEGIN

template <class T> static void gemm_zero_block(qor_int m, qor_int n, T *c, qor_int ldc) {
  if (m <= 0 || n <= 0) return;
  for (qor_int j = 0; j < n; j++) {
    T *cj = c + j * ldc;
    for (qor_int i = 0; i < m; i++) cj[i] = zero<T>();
  }
}

// Four columns per pass, then the remaining columns one by one.
template <class T> static void gemm_scale_block(qor_int m, qor_int n, T beta, T *c, qor_int ldc) {
  if (m <= 0 || n <= 0) return;
  qor_int j = 0;
  for (; j + 4 <= n; j += 4) {
    T *c0 = c + j * ldc, *c1 = c0 + ldc, *c2 = c1 + ldc, *c3 = c2 + ldc;
    for (qor_int i = 0; i < m; i++) {
      c0[i] = mul(beta, c0[i]);
      c1[i] = mul(beta, c1[i]);
      c2[i] = mul(beta, c2[i]);
      c3[i] = mul(beta, c3[i]);
    }
  }
  for (; j < n; j++) {
    T *cj = c + j * ldc;
    for (qor_int i = 0; i < m; i++) cj[i] = mul(beta, cj[i]);
  }
}

template <class T> static void gemm_scale_guarded(qor_int m, qor_int n, T beta, T *c, qor_int ldc) {
  if (is_zero(beta)) gemm_zero_block(m, n, c, ldc);
  else gemm_scale_block(m, n, beta, c, ldc);
}

QOR_CLASS_END

using namespace qor::QOR_CLASS;

#define QOR_ZEROM(name, T)                                                                       \
  QOR_KERNEL_API void QOR_BLAS_NAME(name) QOR_GEMM_ZEROM_ARGS(T) { gemm_zero_block(*m, *n, c, *ldc); }
#define QOR_SCALM(name, T, body)                                                                 \
  QOR_KERNEL_API void QOR_BLAS_NAME(name) QOR_GEMM_SCALE_ARGS(T) { body(*m, *n, *beta, c, *ldc); }

QOR_ZEROM(sgemm_zerom, float)
QOR_ZEROM(cgemm_zerom, qor_complex8)
QOR_ZEROM(zgemm_zerom, qor_complex16)
QOR_SCALM(sgemm_scalm, float, gemm_scale_block)
QOR_SCALM(cgemm_scalm, qor_complex8, gemm_scale_block)
QOR_SCALM(zgemm_scalm, qor_complex16, gemm_scale_block)
QOR_SCALM(dgemm_scalm, double, gemm_scale_guarded)
QOR_SCALM(dgemm_mscale_brc, double, gemm_scale_guarded)
QOR_SCALM(sgemm_mscale_brc, float, gemm_scale_guarded)
QOR_SCALM(cgemm_mscale, qor_complex8, gemm_scale_guarded)
QOR_SCALM(sgemm_mscale, float, gemm_scale_guarded)
QOR_SCALM(zgemm_mscale, qor_complex16, gemm_scale_guarded)
