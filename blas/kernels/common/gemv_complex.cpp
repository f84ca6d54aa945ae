// Complex GEMV drivers of the generic set: quick returns, one pass scaling y by beta, then one
// leaf (gemv_complex_leaves.cpp) adds alpha*op(A)*x. The plain leaf is taken exactly when both
// increments are 1, whatever the alignment; otherwise the _any leaf gets element 0 of each
// traversal.
#include "blas/kernels/common/gemv_complex.h"
#include "blas/kernels/common/gemv_complex_leaves.h"
#include "blas/kernels/common/ref_common.h"

QOR_CLASS_BEGIN

static const qor_int gemv_unit_inc = 1;

// Leaves of each precision by case (N, T, C), plain and any-stride, and the beta they are
// handed (already applied).
template <class T> struct gemv_leaves;
template <> struct gemv_leaves<qor_complex16> {
  static constexpr gemv_leaf_fn<qor_complex16> *plain[3] = {zgemv_n, zgemv_t, zgemv_c};
  static constexpr gemv_leaf_fn<qor_complex16> *any[3] = {zgemv_n_any, zgemv_t_any, zgemv_c_any};
  static constexpr qor_complex16 one = {1, 0};
};
template <> struct gemv_leaves<qor_complex8> {
  static constexpr gemv_leaf_fn<qor_complex8> *plain[3] = {cgemv_n, cgemv_t, cgemv_c};
  static constexpr gemv_leaf_fn<qor_complex8> *any[3] = {cgemv_n_any, cgemv_t_any, cgemv_c_any};
  static constexpr qor_complex8 one = {1, 0};
};

template <class T>
void gemv_complex(const char *trans, const qor_int *m, const qor_int *n, const T *alpha,
                  const T *a, const qor_int *lda, const T *x, const qor_int *incx, const T *beta,
                  T *y, const qor_int *incy) {
  int op = opt_is(trans, 'N') ? 0 : opt_is(trans, 'T') ? 1 : 2;
  if (*m == 0) return;
  if (*n == 0) return;
  T al = *alpha, be = *beta;
  bool alpha_zero = al.re == 0 && al.im == 0, beta_one = be.re == 1 && be.im == 0;
  if (alpha_zero && beta_one) return;
  qor_int lenx = op == 0 ? *n : *m, leny = op == 0 ? *m : *n;
  qor_int ix = *incx, iy = *incy;
  qor_int kx = ix > 0 ? 0 : -(lenx - 1) * ix, ky = iy > 0 ? 0 : -(leny - 1) * iy;
  if (!beta_one) {
    T *yp = y + ky;
    // beta = 0 stores exact zeros without reading y, so NaN and infinity there vanish.
    if (be.re == 0 && be.im == 0) {
      for (qor_int k = 0; k < leny; k++) yp[k * iy] = T{0, 0};
    } else {
      for (qor_int k = 0; k < leny; k++) yp[k * iy] = mul(be, yp[k * iy]);
    }
  }
  if (alpha_zero) return;
  const T *one = &gemv_leaves<T>::one;
  if (iy == 1 && ix == 1)
    gemv_leaves<T>::plain[op](trans, m, n, alpha, a, lda, x, &gemv_unit_inc, one, y,
                              &gemv_unit_inc, 1);
  else
    gemv_leaves<T>::any[op](trans, m, n, alpha, a, lda, x + kx, incx, one, y + ky, incy, 1);
}

template void gemv_complex<qor_complex8>(const char *, const qor_int *, const qor_int *,
                                         const qor_complex8 *, const qor_complex8 *,
                                         const qor_int *, const qor_complex8 *, const qor_int *,
                                         const qor_complex8 *, qor_complex8 *, const qor_int *);
template void gemv_complex<qor_complex16>(const char *, const qor_int *, const qor_int *,
                                          const qor_complex16 *, const qor_complex16 *,
                                          const qor_int *, const qor_complex16 *, const qor_int *,
                                          const qor_complex16 *, qor_complex16 *, const qor_int *);

QOR_CLASS_END

QOR_KERNEL_API void QOR_BLAS_NAME(xcgemv)(const char *trans, const qor_int *m, const qor_int *n,
                                        const qor_complex8 *alpha, const qor_complex8 *a,
                                        const qor_int *lda, const qor_complex8 *x,
                                        const qor_int *incx, const qor_complex8 *beta,
                                        qor_complex8 *y, const qor_int *incy, int trans_len) {
  qor::QOR_CLASS::gemv_complex(trans, m, n, alpha, a, lda, x, incx, beta, y, incy);
}
QOR_KERNEL_API void QOR_BLAS_NAME(xzgemv)(const char *trans, const qor_int *m, const qor_int *n,
                                        const qor_complex16 *alpha, const qor_complex16 *a,
                                        const qor_int *lda, const qor_complex16 *x,
                                        const qor_int *incx, const qor_complex16 *beta,
                                        qor_complex16 *y, const qor_int *incy, int trans_len) {
  qor::QOR_CLASS::gemv_complex(trans, m, n, alpha, a, lda, x, incx, beta, y, incy);
}
