// Weak stand-ins for routines the GEMM drivers call before their own implementations exist: the
// complex double inner kernels, and the entries of the paths for the Barcelona and Bulldozer
// processor families (which compute through the generic driver). Each is a plain implementation
// of its contract; a strong definition elsewhere replaces it.
#include "blas/kernels/common/gemm_routines.h"
#include "blas/kernels/common/ref_common.h"

QOR_CLASS_BEGIN

// Complex double inner kernels: packed A steps (2 real parts, 2 imaginary parts), packed B
// steps of four (re, im) pairs. Each element sums from +0 in increasing k: re += br*ar,
// re -= bi*ai, im += br*ai, im += bi*ar; then the merge by kind (0 add, 1 store, 2 add beta*C,
// beta = (bv[0], bv[2])).
static void standin_zinner(int kind, qor_int m, qor_int n, qor_int k, const double *ap, const double *bp,
                           double *c, qor_int ldc, const double *bv) {
  typedef double R;
  const int MR = 2, BI = 2;
  for (qor_int g = 0; g < n / 4; g++) {
    for (qor_int i = 0; i < m; i++) {
      const R *as = ap + (i / MR) * 2 * MR * k;
      for (int col = 0; col < 4; col++) {
        R sr = 0, si = 0;
        for (qor_int t = 0; t < k; t++) {
          R ar = as[t * 2 * MR + i % MR], ai = as[t * 2 * MR + MR + i % MR];
          R br = bp[(g * k + t) * 8 + 2 * col], bi = bp[(g * k + t) * 8 + 2 * col + 1];
          sr = sr + rounded(br * ar);
          sr = sr - rounded(bi * ai);
          si = si + rounded(br * ai);
          si = si + rounded(bi * ar);
        }
        R *e = c + 2 * (i + (4 * g + col) * ldc);
        if (kind == 0) {
          e[0] = sr + e[0];
          e[1] = si + e[1];
        } else if (kind == 1) {
          e[0] = sr;
          e[1] = si;
        } else {
          R tr = rounded(e[0] * bv[0]) - rounded(e[1] * bv[BI]);
          R ti = rounded(e[1] * bv[0]) + rounded(e[0] * bv[BI]);
          e[0] = sr + tr;
          e[1] = si + ti;
        }
      }
    }
  }
}

QOR_CLASS_END

using namespace qor::QOR_CLASS;

#define QOR_STANDIN_ZINNER(name, kind, depth)                                                    \
  QOR_REF_ROUTINE void QOR_BLAS_NAME(name) QOR_GEMM_INNER_ARGS(double) {                         \
    standin_zinner(kind, *m, *n, depth, apack, bpack, (double *)c, *ldc, betavec);               \
  }
QOR_STANDIN_ZINNER(zgemm_inner, 0, 64)
QOR_STANDIN_ZINNER(zgemm_inner_roll, 0, *k)
QOR_STANDIN_ZINNER(zgemm_inner_z_roll, 1, *k)
QOR_STANDIN_ZINNER(zgemm_inner_b_roll, 2, *k)

#define QOR_STANDIN_VENDOR(name, T)                                                              \
  QOR_REF_ROUTINE void QOR_BLAS_NAME(name) QOR_GEMM_ARGS(T) {                                    \
    gemm_generic(transa, transb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc);                  \
  }
QOR_STANDIN_VENDOR(xdgemm1_brc, double)
QOR_STANDIN_VENDOR(xsgemm1_brc, float)
QOR_STANDIN_VENDOR(xzgemm_brc, qor_complex16)
QOR_STANDIN_VENDOR(xcgemm_brc, qor_complex8)
QOR_STANDIN_VENDOR(xdgemm_bdz, double)
QOR_STANDIN_VENDOR(xsgemm_bdz, float)
QOR_STANDIN_VENDOR(xzgemm_bdz, qor_complex16)
