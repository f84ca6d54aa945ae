// Level-1 common front ends: the degenerate cases of the BLAS standard return here, so a
// level-1 kernel only ever sees n >= 1. Everything else is a tail call of the dispatcher
// with the caller's addresses, so the kernel's result reaches the caller unchanged.
#include "blas/interface/frontends.h"
#include "blas/interface/frontend_common.h"

namespace {

using qor::iface::is_one;
using qor::iface::is_zero;

// n <= 0: nothing to do. An empty reduction is +0 (R() is +0.0 for float and double).
template <typename R, typename... P, typename... A>
inline R when_n_positive(R (*dispatcher)(const qor_int *, P...), const qor_int *n, A... args) {
  if (*n <= 0) return R();
  return dispatcher(n, args...);
}

// Index searches: nothing to search for n <= 0 or incx <= 0; a single element is the answer
// without being read.
template <typename X>
inline qor_int index_search(qor_int (*dispatcher)(const qor_int *, const X *, const qor_int *),
                            const qor_int *n, const X *x, const qor_int *incx) {
  if (*n <= 0) return 0;
  if (*incx <= 0) return 0;
  if (*n == 1) return 1;
  return dispatcher(n, x, incx);
}

// y += alpha x changes nothing when alpha is zero (a NaN part counts as nonzero).
template <typename T>
inline void axpy(void (*dispatcher)(const qor_int *, const T *, const T *, const qor_int *, T *, const qor_int *),
                 const qor_int *n, const T *alpha, const T *x, const qor_int *incx, T *y, const qor_int *incy) {
  if (*n <= 0) return;
  if (is_zero(*alpha)) return;
  dispatcher(n, alpha, x, incx, y, incy);
}

template <typename T>
inline void axpby(void (*dispatcher)(const qor_int *, const T *, const T *, const qor_int *, const T *, T *, const qor_int *),
                  const qor_int *n, const T *alpha, const T *x, const qor_int *incx, const T *beta, T *y,
                  const qor_int *incy) {
  if (*n <= 0) return;
  if (is_zero(*alpha) && is_one(*beta)) return;
  dispatcher(n, alpha, x, incx, beta, y, incy);
}

// Flag -2 is the identity; the test adds 2 in the routine's own precision, so a NaN flag
// goes on to the kernel.
template <typename T>
inline void rotm(void (*dispatcher)(const qor_int *, T *, const qor_int *, T *, const qor_int *, const T *),
                 const qor_int *n, T *x, const qor_int *incx, T *y, const qor_int *incy, const T *param) {
  if (*n <= 0) return;
  if (param[0] + (T)2 == (T)0) return;
  dispatcher(n, x, incx, y, incy, param);
}

}  // namespace

QOR_INTERNAL void qor_blas_saxpy(const qor_int *n, const float *alpha, const float *x, const qor_int *incx, float *y, const qor_int *incy) {
  axpy(qor_blas_xsaxpy, n, alpha, x, incx, y, incy);
}
QOR_INTERNAL void qor_blas_daxpy(const qor_int *n, const double *alpha, const double *x, const qor_int *incx, double *y, const qor_int *incy) {
  axpy(qor_blas_xdaxpy, n, alpha, x, incx, y, incy);
}
QOR_INTERNAL void qor_blas_caxpy(const qor_int *n, const qor_complex8 *alpha, const qor_complex8 *x, const qor_int *incx, qor_complex8 *y, const qor_int *incy) {
  axpy(qor_blas_xcaxpy, n, alpha, x, incx, y, incy);
}
QOR_INTERNAL void qor_blas_zaxpy(const qor_int *n, const qor_complex16 *alpha, const qor_complex16 *x, const qor_int *incx, qor_complex16 *y, const qor_int *incy) {
  axpy(qor_blas_xzaxpy, n, alpha, x, incx, y, incy);
}

QOR_INTERNAL void qor_blas_saxpby(const qor_int *n, const float *alpha, const float *x, const qor_int *incx, const float *beta, float *y, const qor_int *incy) {
  axpby(qor_blas_xsaxpby, n, alpha, x, incx, beta, y, incy);
}
QOR_INTERNAL void qor_blas_daxpby(const qor_int *n, const double *alpha, const double *x, const qor_int *incx, const double *beta, double *y, const qor_int *incy) {
  axpby(qor_blas_xdaxpby, n, alpha, x, incx, beta, y, incy);
}

QOR_INTERNAL void qor_blas_scopy(const qor_int *n, const float *x, const qor_int *incx, float *y, const qor_int *incy) {
  when_n_positive(qor_blas_xscopy, n, x, incx, y, incy);
}
QOR_INTERNAL void qor_blas_dcopy(const qor_int *n, const double *x, const qor_int *incx, double *y, const qor_int *incy) {
  when_n_positive(qor_blas_xdcopy, n, x, incx, y, incy);
}
QOR_INTERNAL void qor_blas_ccopy(const qor_int *n, const qor_complex8 *x, const qor_int *incx, qor_complex8 *y, const qor_int *incy) {
  when_n_positive(qor_blas_xccopy, n, x, incx, y, incy);
}
QOR_INTERNAL void qor_blas_zcopy(const qor_int *n, const qor_complex16 *x, const qor_int *incx, qor_complex16 *y, const qor_int *incy) {
  when_n_positive(qor_blas_xzcopy, n, x, incx, y, incy);
}

QOR_INTERNAL void qor_blas_sswap(const qor_int *n, float *x, const qor_int *incx, float *y, const qor_int *incy) {
  when_n_positive(qor_blas_xsswap, n, x, incx, y, incy);
}
QOR_INTERNAL void qor_blas_dswap(const qor_int *n, double *x, const qor_int *incx, double *y, const qor_int *incy) {
  when_n_positive(qor_blas_xdswap, n, x, incx, y, incy);
}
QOR_INTERNAL void qor_blas_cswap(const qor_int *n, qor_complex8 *x, const qor_int *incx, qor_complex8 *y, const qor_int *incy) {
  when_n_positive(qor_blas_xcswap, n, x, incx, y, incy);
}
QOR_INTERNAL void qor_blas_zswap(const qor_int *n, qor_complex16 *x, const qor_int *incx, qor_complex16 *y, const qor_int *incy) {
  when_n_positive(qor_blas_xzswap, n, x, incx, y, incy);
}

// SCAL tests no alpha: alpha = 1 and alpha = 0 are the kernel's business.
QOR_INTERNAL void qor_blas_sscal(const qor_int *n, const float *alpha, float *x, const qor_int *incx) {
  when_n_positive(qor_blas_xsscal, n, alpha, x, incx);
}
QOR_INTERNAL void qor_blas_dscal(const qor_int *n, const double *alpha, double *x, const qor_int *incx) {
  when_n_positive(qor_blas_xdscal, n, alpha, x, incx);
}
QOR_INTERNAL void qor_blas_cscal(const qor_int *n, const qor_complex8 *alpha, qor_complex8 *x, const qor_int *incx) {
  when_n_positive(qor_blas_xcscal, n, alpha, x, incx);
}
QOR_INTERNAL void qor_blas_zscal(const qor_int *n, const qor_complex16 *alpha, qor_complex16 *x, const qor_int *incx) {
  when_n_positive(qor_blas_xzscal, n, alpha, x, incx);
}
QOR_INTERNAL void qor_blas_csscal(const qor_int *n, const float *alpha, qor_complex8 *x, const qor_int *incx) {
  when_n_positive(qor_blas_xcsscal, n, alpha, x, incx);
}
QOR_INTERNAL void qor_blas_zdscal(const qor_int *n, const double *alpha, qor_complex16 *x, const qor_int *incx) {
  when_n_positive(qor_blas_xzdscal, n, alpha, x, incx);
}

QOR_INTERNAL void qor_blas_srot(const qor_int *n, float *x, const qor_int *incx, float *y, const qor_int *incy, const float *c, const float *s) {
  when_n_positive(qor_blas_xsrot, n, x, incx, y, incy, c, s);
}
QOR_INTERNAL void qor_blas_drot(const qor_int *n, double *x, const qor_int *incx, double *y, const qor_int *incy, const double *c, const double *s) {
  when_n_positive(qor_blas_xdrot, n, x, incx, y, incy, c, s);
}
QOR_INTERNAL void qor_blas_csrot(const qor_int *n, qor_complex8 *x, const qor_int *incx, qor_complex8 *y, const qor_int *incy, const float *c, const float *s) {
  when_n_positive(qor_blas_xcsrot, n, x, incx, y, incy, c, s);
}
QOR_INTERNAL void qor_blas_zdrot(const qor_int *n, qor_complex16 *x, const qor_int *incx, qor_complex16 *y, const qor_int *incy, const double *c, const double *s) {
  when_n_positive(qor_blas_xzdrot, n, x, incx, y, incy, c, s);
}

QOR_INTERNAL void qor_blas_srotm(const qor_int *n, float *x, const qor_int *incx, float *y, const qor_int *incy, const float *param) {
  rotm(qor_blas_xsrotm, n, x, incx, y, incy, param);
}
QOR_INTERNAL void qor_blas_drotm(const qor_int *n, double *x, const qor_int *incx, double *y, const qor_int *incy, const double *param) {
  rotm(qor_blas_xdrotm, n, x, incx, y, incy, param);
}

QOR_INTERNAL float qor_blas_sdot(const qor_int *n, const float *x, const qor_int *incx, const float *y, const qor_int *incy) {
  return when_n_positive(qor_blas_xsdot, n, x, incx, y, incy);
}
QOR_INTERNAL double qor_blas_ddot(const qor_int *n, const double *x, const qor_int *incx, const double *y, const qor_int *incy) {
  return when_n_positive(qor_blas_xddot, n, x, incx, y, incy);
}
QOR_INTERNAL double qor_blas_dsdot(const qor_int *n, const float *x, const qor_int *incx, const float *y, const qor_int *incy) {
  return when_n_positive(qor_blas_xdsdot, n, x, incx, y, incy);
}
// An empty SDSDOT is sb itself.
QOR_INTERNAL float qor_blas_sdsdot(const qor_int *n, const float *sb, const float *x, const qor_int *incx, const float *y, const qor_int *incy) {
  if (*n <= 0) return *sb;
  return qor_blas_xsdsdot(n, sb, x, incx, y, incy);
}

QOR_INTERNAL float qor_blas_snrm2(const qor_int *n, const float *x, const qor_int *incx) {
  return when_n_positive(qor_blas_xsnrm2, n, x, incx);
}
QOR_INTERNAL double qor_blas_dnrm2(const qor_int *n, const double *x, const qor_int *incx) {
  return when_n_positive(qor_blas_xdnrm2, n, x, incx);
}
QOR_INTERNAL float qor_blas_scnrm2(const qor_int *n, const qor_complex8 *x, const qor_int *incx) {
  return when_n_positive(qor_blas_xscnrm2, n, x, incx);
}
QOR_INTERNAL double qor_blas_dznrm2(const qor_int *n, const qor_complex16 *x, const qor_int *incx) {
  return when_n_positive(qor_blas_xdznrm2, n, x, incx);
}

QOR_INTERNAL float qor_blas_sasum(const qor_int *n, const float *x, const qor_int *incx) {
  return when_n_positive(qor_blas_xsasum, n, x, incx);
}
QOR_INTERNAL double qor_blas_dasum(const qor_int *n, const double *x, const qor_int *incx) {
  return when_n_positive(qor_blas_xdasum, n, x, incx);
}
QOR_INTERNAL float qor_blas_scasum(const qor_int *n, const qor_complex8 *x, const qor_int *incx) {
  return when_n_positive(qor_blas_xscasum, n, x, incx);
}
QOR_INTERNAL double qor_blas_dzasum(const qor_int *n, const qor_complex16 *x, const qor_int *incx) {
  return when_n_positive(qor_blas_xdzasum, n, x, incx);
}

QOR_INTERNAL qor_int qor_blas_isamax(const qor_int *n, const float *x, const qor_int *incx) {
  return index_search(qor_blas_xisamax, n, x, incx);
}
QOR_INTERNAL qor_int qor_blas_idamax(const qor_int *n, const double *x, const qor_int *incx) {
  return index_search(qor_blas_xidamax, n, x, incx);
}
QOR_INTERNAL qor_int qor_blas_icamax(const qor_int *n, const qor_complex8 *x, const qor_int *incx) {
  return index_search(qor_blas_xicamax, n, x, incx);
}
QOR_INTERNAL qor_int qor_blas_izamax(const qor_int *n, const qor_complex16 *x, const qor_int *incx) {
  return index_search(qor_blas_xizamax, n, x, incx);
}
QOR_INTERNAL qor_int qor_blas_isamin(const qor_int *n, const float *x, const qor_int *incx) {
  return index_search(qor_blas_xisamin, n, x, incx);
}
QOR_INTERNAL qor_int qor_blas_idamin(const qor_int *n, const double *x, const qor_int *incx) {
  return index_search(qor_blas_xidamin, n, x, incx);
}
QOR_INTERNAL qor_int qor_blas_icamin(const qor_int *n, const qor_complex8 *x, const qor_int *incx) {
  return index_search(qor_blas_xicamin, n, x, incx);
}
QOR_INTERNAL qor_int qor_blas_izamin(const qor_int *n, const qor_complex16 *x, const qor_int *incx) {
  return index_search(qor_blas_xizamin, n, x, incx);
}
