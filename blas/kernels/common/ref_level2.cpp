// Level-2 kernels on full matrices: CGERU and CGERC, SYMV and HEMV, SYR, SYR2, HER, HER2, TRMV, TRSV.
#include "blas/kernels/common/ref_level2.h"

using namespace qor::QOR_CLASS;
typedef qor_complex8 c8;
typedef qor_complex16 c16;

#define GER(name, conj, T)                                                                       \
  QOR_REF_ROUTINE void QOR_BLAS_NAME(name)(const qor_int *m, const qor_int *n, const T *alpha,      \
                                        const T *x, const qor_int *incx, const T *y,             \
                                        const qor_int *incy, T *a, const qor_int *lda) {         \
    ger<conj>(*m, *n, *alpha, x, *incx, y, *incy, a, *lda);                                      \
  }
GER(xcgeru, false, c8)
GER(xcgerc, true, c8)

// Symmetric (real) and Hermitian (complex) products and updates share one template each: for
// real elements conjugation is the identity and every element is its own real part.
#define HEMV(name, T)                                                                            \
  QOR_REF_ROUTINE void QOR_BLAS_NAME(name)(const char *uplo, const qor_int *n, const T *alpha,      \
                                        const T *a, const qor_int *lda, const T *x,              \
                                        const qor_int *incx, const T *beta, T *y,                \
                                        const qor_int *incy, int uplo_len) {                     \
    bool upper = opt_is(uplo, 'U');                                                              \
    hemv(upper, *n, *alpha, full_triangle(a, *lda, *n, upper), x, *incx, *beta, y, *incy);       \
  }
HEMV(xssymv, float)
HEMV(xdsymv, double)
HEMV(chemv, c8)
HEMV(zhemv, c16)

#define HER(name, T)                                                                             \
  QOR_REF_ROUTINE void QOR_BLAS_NAME(name)(const char *uplo, const qor_int *n,                      \
                                        const real_t<T> *alpha, const T *x, const qor_int *incx, \
                                        T *a, const qor_int *lda, int uplo_len) {                \
    bool upper = opt_is(uplo, 'U');                                                              \
    her<T>(upper, *n, *alpha, x, *incx, full_triangle(a, *lda, *n, upper));                      \
  }
HER(xssyr, float)
HER(xdsyr, double)
HER(cher, c8)
HER(zher, c16)

#define HER2(name, T)                                                                            \
  QOR_REF_ROUTINE void QOR_BLAS_NAME(name)(const char *uplo, const qor_int *n, const T *alpha,      \
                                        const T *x, const qor_int *incx, const T *y,             \
                                        const qor_int *incy, T *a, const qor_int *lda,           \
                                        int uplo_len) {                                          \
    bool upper = opt_is(uplo, 'U');                                                              \
    her2(upper, *n, *alpha, x, *incx, y, *incy, full_triangle(a, *lda, *n, upper));              \
  }
HER2(xssyr2, float)
HER2(xdsyr2, double)
HER2(cher2, c8)
HER2(zher2, c16)

#define TRMV(mv_name, T)                                                                         \
  QOR_REF_ROUTINE void QOR_BLAS_NAME(mv_name)(const char *uplo, const char *trans, const char *diag, \
                                           const qor_int *n, const T *a, const qor_int *lda,     \
                                           T *x, const qor_int *incx, int uplo_len,              \
                                           int trans_len, int diag_len) {                        \
    bool upper = opt_is(uplo, 'U');                                                              \
    trmv(upper, op_of<T>(trans), !opt_is(diag, 'N'), *n, full_triangle(a, *lda, *n, upper), x,   \
         *incx);                                                                                 \
  }
#define TRSV(sv_name, T)                                                                         \
  QOR_REF_ROUTINE void QOR_BLAS_NAME(sv_name)(const char *uplo, const char *trans, const char *diag, \
                                           const qor_int *n, const T *a, const qor_int *lda,     \
                                           T *x, const qor_int *incx, int uplo_len,              \
                                           int trans_len, int diag_len) {                        \
    bool upper = opt_is(uplo, 'U');                                                              \
    trsv(upper, op_of<T>(trans), !opt_is(diag, 'N'), *n, full_triangle(a, *lda, *n, upper), x,   \
         *incx);                                                                                 \
  }
TRMV(xctrmv, c8)
TRSV(xstrsv, float)
TRSV(xdtrsv, double)
TRSV(xctrsv, c8)
