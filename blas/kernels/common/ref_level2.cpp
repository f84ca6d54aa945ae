// Level-2 kernels on full matrices: SYMV and HEMV, SYR, SYR2, HER, HER2.
#include "blas/kernels/common/ref_level2.h"

using namespace qor::QOR_CLASS;
typedef qor_complex8 c8;
typedef qor_complex16 c16;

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
HEMV(chemv, c8)

#define HER(name, T)                                                                             \
  QOR_REF_ROUTINE void QOR_BLAS_NAME(name)(const char *uplo, const qor_int *n,                      \
                                        const real_t<T> *alpha, const T *x, const qor_int *incx, \
                                        T *a, const qor_int *lda, int uplo_len) {                \
    bool upper = opt_is(uplo, 'U');                                                              \
    her<T>(upper, *n, *alpha, x, *incx, full_triangle(a, *lda, *n, upper));                      \
  }
HER(cher, c8)

#define HER2(name, T)                                                                            \
  QOR_REF_ROUTINE void QOR_BLAS_NAME(name)(const char *uplo, const qor_int *n, const T *alpha,      \
                                        const T *x, const qor_int *incx, const T *y,             \
                                        const qor_int *incy, T *a, const qor_int *lda,           \
                                        int uplo_len) {                                          \
    bool upper = opt_is(uplo, 'U');                                                              \
    her2(upper, *n, *alpha, x, *incx, y, *incy, full_triangle(a, *lda, *n, upper));              \
  }
HER2(cher2, c8)
