// The C wrappers of level 1. Each keeps its by-value arguments as its own parameters and calls
// the Fortran entry body with their addresses, so a C call is widened and traced as a Fortran
// call is. Only the index searches add something: a 0-based result, and no call at all when
// there is nothing to search.
#include "blas/interface/cblas_frame.h"

// T: the element type of the C prototype (float, double, or void for complex); R: the result.
#define QOR_CBLAS_DOT(name, R, T)                                                               \
  QOR_API R cblas_##name(const int n, const T *x, const int incx, const T *y, const int incy) { \
    return qor_blas__##name(&n, x, &incx, y, &incy);                                            \
  }
QOR_CBLAS_DOT(sdot, float, float)
QOR_CBLAS_DOT(ddot, double, double)
QOR_CBLAS_DOT(dsdot, double, float)

QOR_API float cblas_sdsdot(const int n, const float sb, const float *x, const int incx,
                           const float *y, const int incy) {
  return qor_blas__sdsdot(&n, &sb, x, &incx, y, &incy);
}

// Norms and sums of magnitudes.
#define QOR_CBLAS_VEC(name, R, T)                                                               \
  QOR_API R cblas_##name(const int n, const T *x, const int incx) {                             \
    return qor_blas__##name(&n, x, &incx);                                                      \
  }
QOR_CBLAS_VEC(snrm2, float, float)
QOR_CBLAS_VEC(dnrm2, double, double)
QOR_CBLAS_VEC(scnrm2, float, void)
QOR_CBLAS_VEC(dznrm2, double, void)
QOR_CBLAS_VEC(sasum, float, float)
QOR_CBLAS_VEC(dasum, double, double)
QOR_CBLAS_VEC(scasum, float, void)
QOR_CBLAS_VEC(dzasum, double, void)

// The entry's position is 1-based; the C one 0-based.
#define QOR_CBLAS_INDEX(name, T)                                                                \
  QOR_API size_t cblas_##name(const int n, const T *x, const int incx) {                        \
    if (n <= 0 || incx <= 0) return 0;                                                          \
    return (size_t)((int64_t)qor_blas__##name(&n, x, &incx) - 1);                               \
  }
QOR_CBLAS_INDEX(isamax, float)
QOR_CBLAS_INDEX(idamax, double)
QOR_CBLAS_INDEX(icamax, void)
QOR_CBLAS_INDEX(izamax, void)
QOR_CBLAS_INDEX(isamin, float)
QOR_CBLAS_INDEX(idamin, double)
QOR_CBLAS_INDEX(icamin, void)
QOR_CBLAS_INDEX(izamin, void)

// Copy and exchange.
#define QOR_CBLAS_COPY(name, T, X)                                                              \
  QOR_API void cblas_##name(const int n, X T *x, const int incx, T *y, const int incy) {        \
    qor_blas__##name(&n, x, &incx, y, &incy);                                                   \
  }
QOR_CBLAS_COPY(scopy, float, const)
QOR_CBLAS_COPY(dcopy, double, const)
QOR_CBLAS_COPY(ccopy, void, const)
QOR_CBLAS_COPY(zcopy, void, const)
QOR_CBLAS_COPY(sswap, float, )
QOR_CBLAS_COPY(dswap, double, )
QOR_CBLAS_COPY(cswap, void, )
QOR_CBLAS_COPY(zswap, void, )

// y := alpha*x + y. S: how alpha arrives (a real by value, or the address of a complex).
#define QOR_CBLAS_AXPY(name, T, S, alpha_addr)                                                  \
  QOR_API void cblas_##name(const int n, S alpha, const T *x, const int incx, T *y,       \
                            const int incy) {                                                   \
    qor_blas__##name(&n, alpha_addr, x, &incx, y, &incy);                                       \
  }
QOR_CBLAS_AXPY(saxpy, float, const float, &alpha)
QOR_CBLAS_AXPY(daxpy, double, const double, &alpha)
QOR_CBLAS_AXPY(caxpy, void, const void *, alpha)
QOR_CBLAS_AXPY(zaxpy, void, const void *, alpha)

#define QOR_CBLAS_AXPBY(name, T)                                                                \
  QOR_API void cblas_##name(const int n, const T alpha, const T *x, const int incx,             \
                            const T beta, T *y, const int incy) {                               \
    qor_blas__##name(&n, &alpha, x, &incx, &beta, y, &incy);                                    \
  }
QOR_CBLAS_AXPBY(saxpby, float)
QOR_CBLAS_AXPBY(daxpby, double)

// x := alpha*x.
#define QOR_CBLAS_SCAL(name, T, S, alpha_addr)                                                  \
  QOR_API void cblas_##name(const int n, S alpha, T *x, const int incx) {                 \
    qor_blas__##name(&n, alpha_addr, x, &incx);                                                 \
  }
QOR_CBLAS_SCAL(sscal, float, const float, &alpha)
QOR_CBLAS_SCAL(dscal, double, const double, &alpha)
QOR_CBLAS_SCAL(cscal, void, const void *, alpha)
QOR_CBLAS_SCAL(zscal, void, const void *, alpha)
QOR_CBLAS_SCAL(csscal, void, const float, &alpha)
QOR_CBLAS_SCAL(zdscal, void, const double, &alpha)

// Plane rotations; R: the type of c and s.
#define QOR_CBLAS_ROT(name, T, R)                                                               \
  QOR_API void cblas_##name(const int n, T *x, const int incx, T *y, const int incy, const R c, \
                            const R s) {                                                        \
    qor_blas__##name(&n, x, &incx, y, &incy, &c, &s);                                           \
  }
QOR_CBLAS_ROT(srot, float, float)
QOR_CBLAS_ROT(drot, double, double)
QOR_CBLAS_ROT(csrot, void, float)
QOR_CBLAS_ROT(zdrot, void, double)

#define QOR_CBLAS_ROTM(name, T)                                                                 \
  QOR_API void cblas_##name(const int n, T *x, const int incx, T *y, const int incy,            \
                            const T *param) {                                                   \
    qor_blas__##name(&n, x, &incx, y, &incy, param);                                            \
  }
QOR_CBLAS_ROTM(srotm, float)
QOR_CBLAS_ROTM(drotm, double)

// Constructors: every argument is already an address.
#define QOR_CBLAS_ROTG(name, T, R)                                                              \
  QOR_API void cblas_##name(T *a, T *b, R *c, T *s) { qor_blas__##name(a, b, c, s); }
QOR_CBLAS_ROTG(srotg, float, float)
QOR_CBLAS_ROTG(drotg, double, double)
QOR_CBLAS_ROTG(crotg, void, float)
QOR_CBLAS_ROTG(zrotg, void, double)

#define QOR_CBLAS_ROTMG(name, T)                                                                \
  QOR_API void cblas_##name(T *d1, T *d2, T *b1, const T b2, T *param) {                        \
    qor_blas__##name(d1, d2, b1, &b2, param);                                                   \
  }
QOR_CBLAS_ROTMG(srotmg, float)
QOR_CBLAS_ROTMG(drotmg, double)
