// Level-1 kernels: vector updates, copies, rotations, dot products, sums, norms, index searches.
#include "blas/kernels/common/ref_common.h"

QOR_CLASS_BEGIN

template <class T> static void axpy(qor_int n, T alpha, const T *x, qor_int incx, T *y, qor_int incy) {
  if (n <= 0 || is_zero(alpha)) return;
  vec<const T> vx = vec_of(x, n, incx);
  vec<T> vy = vec_of(y, n, incy);
  for (qor_int k = 0; k < n; k++) vy[k] = add(vy[k], mul(alpha, vx[k]));
}

template <class T> static void copy(qor_int n, const T *x, qor_int incx, T *y, qor_int incy) {
  if (n <= 0) return;
  vec<const T> vx = vec_of(x, n, incx);
  vec<T> vy = vec_of(y, n, incy);
  for (qor_int k = 0; k < n; k++) vy[k] = vx[k];
}

template <class T> static void swap(qor_int n, T *x, qor_int incx, T *y, qor_int incy) {
  if (n <= 0) return;
  vec<T> vx = vec_of(x, n, incx), vy = vec_of(y, n, incy);
  for (qor_int k = 0; k < n; k++) {
    T t = vx[k];
    vx[k] = vy[k];
    vy[k] = t;
  }
}

// x := alpha*x with alpha of the element's type or of its real type (csscal, zdscal).
template <class T, class S> static void scal(qor_int n, S alpha, T *x, qor_int incx) {
  if (n <= 0) return;
  vec<T> vx = vec_of(x, n, incx);
  for (qor_int k = 0; k < n; k++) vx[k] = scl(alpha, vx[k]);
}

// Plane rotation with real c and s, applied to every real component.
template <class T>
static void rot(qor_int n, T *x, qor_int incx, T *y, qor_int incy, real_t<T> c, real_t<T> s) {
  if (n <= 0) return;
  vec<T> vx = vec_of(x, n, incx), vy = vec_of(y, n, incy);
  for (qor_int k = 0; k < n; k++) {
    T xk = vx[k], yk = vy[k];
    vx[k] = add(smul(c, xk), smul(s, yk));
    vy[k] = sub(smul(c, yk), smul(s, xk));
  }
}

// Modified rotation; param = (flag, h11, h21, h12, h22), flag -2 the identity, -1 the full
// matrix, 0 and any other value the two forms with implied unit entries.
template <class R> static void rotm(qor_int n, R *x, qor_int incx, R *y, qor_int incy, const R *param) {
  R flag = param[0];
  if (n <= 0 || flag + 2 == 0) return;
  R h11 = param[1], h21 = param[2], h12 = param[3], h22 = param[4];
  vec<R> vx = vec_of(x, n, incx), vy = vec_of(y, n, incy);
  for (qor_int k = 0; k < n; k++) {
    R w = vx[k], z = vy[k];
    if (flag < 0) {
      vx[k] = w * h11 + z * h12;
      vy[k] = w * h21 + z * h22;
    } else if (flag == 0) {
      vx[k] = w + z * h12;
      vy[k] = w * h21 + z;
    } else {
      vx[k] = w * h11 + z;
      vy[k] = -w + h22 * z;
    }
  }
}

// Dot product accumulated in A, starting from init.
template <class A, class T>
static A dot(qor_int n, A init, const T *x, qor_int incx, const T *y, qor_int incy) {
  A sum = init;
  if (n <= 0) return sum;
  vec<const T> vx = vec_of(x, n, incx), vy = vec_of(y, n, incy);
  for (qor_int k = 0; k < n; k++) sum += (A)vx[k] * (A)vy[k];
  return sum;
}

// Thresholds of the three-accumulator norm: squares of values between tsml and tbig neither
// overflow nor underflow; smaller values are scaled up by ssml, larger ones down by sbig.
template <class R> struct nrm2_consts;
template <> struct nrm2_consts<double> {
  static constexpr double tsml = 0x1p-511, tbig = 0x1p486, ssml = 0x1p537, sbig = 0x1p-538;
};

template <class R> struct nrm2_acc {
  R asml, amed, abig;
  bool notbig;
};
template <class R> static inline void nrm2_add(nrm2_acc<R> &a, R v) {
  typedef nrm2_consts<R> K;
  R ax = rabs(v);
  if (ax > K::tbig) {
    R t = ax * K::sbig;
    a.abig += t * t;
    a.notbig = false;
  } else if (ax < K::tsml) {
    if (a.notbig) {
      R t = ax * K::ssml;
      a.asml += t * t;
    }
  } else {
    a.amed += ax * ax;
  }
}

// Euclidean norm over every real component. A NaN gives NaN, an infinity without NaN +Inf.
template <class T> static real_t<T> nrm2(qor_int n, const T *x, qor_int incx) {
  typedef real_t<T> R;
  typedef nrm2_consts<R> K;
  if (n <= 0) return 0;
  nrm2_acc<R> a = {0, 0, 0, true};
  vec<const T> vx = vec_of(x, n, incx);
  for (qor_int k = 0; k < n; k++) {
    nrm2_add(a, re(vx[k]));
    if constexpr (is_complex_v<T>) nrm2_add(a, im(vx[k]));
  }
  R scale, sumsq;
  if (a.abig > 0) {
    if (a.amed > 0 || a.amed != a.amed) a.abig += (a.amed * K::sbig) * K::sbig;
    scale = 1 / K::sbig;
    sumsq = a.abig;
  } else if (a.asml > 0) {
    if (a.amed > 0 || a.amed != a.amed) {
      R amed = sqroot(a.amed), asml = sqroot(a.asml) / K::ssml;
      R ymin = asml > amed ? amed : asml, ymax = asml > amed ? asml : amed;
      R q = ymin / ymax;
      scale = 1;
      sumsq = ymax * ymax * (1 + q * q);
    } else {
      scale = 1 / K::ssml;
      sumsq = a.asml;
    }
  } else {
    scale = 1;
    sumsq = a.amed;
  }
  return scale * sqroot(sumsq);
}

QOR_CLASS_END

using namespace qor::QOR_CLASS;
typedef qor_complex8 c8;
typedef qor_complex16 c16;

#define AXPY(name, T)                                                                            \
  QOR_REF_ROUTINE void QOR_BLAS_NAME(name)(const qor_int *n, const T *alpha, const T *x,            \
                                        const qor_int *incx, T *y, const qor_int *incy) {         \
    axpy<T>(*n, *alpha, x, *incx, y, *incy);                                                     \
  }
AXPY(xsaxpy, float)

#define COPY(name, T)                                                                            \
  QOR_REF_ROUTINE void QOR_BLAS_NAME(name)(const qor_int *n, const T *x, const qor_int *incx,    \
                                           T *y, const qor_int *incy) {                          \
    copy<T>(*n, x, *incx, y, *incy);                                                             \
  }
COPY(xdcopy, double)

#define SWAP(name, T)                                                                            \
  QOR_REF_ROUTINE void QOR_BLAS_NAME(name)(const qor_int *n, T *x, const qor_int *incx, T *y,    \
                                           const qor_int *incy) {                                \
    swap<T>(*n, x, *incx, y, *incy);                                                             \
  }
SWAP(xdswap, double)
SWAP(xzswap, c16)

#define SCAL(name, S, T)                                                                         \
  QOR_REF_ROUTINE void QOR_BLAS_NAME(name)(const qor_int *n, const S *alpha, T *x,                  \
                                        const qor_int *incx) {                                   \
    scal<T, S>(*n, *alpha, x, *incx);                                                            \
  }
SCAL(xsscal, float, float)

#define ROT(name, T)                                                                             \
  QOR_REF_ROUTINE void QOR_BLAS_NAME(name)(const qor_int *n, T *x, const qor_int *incx, T *y,       \
                                        const qor_int *incy, const real_t<T> *c,                 \
                                        const real_t<T> *s) {                                    \
    rot<T>(*n, x, *incx, y, *incy, *c, *s);                                                      \
  }
ROT(xsrot, float)
ROT(xdrot, double)
ROT(xzdrot, c16)

#define ROTM(name, R)                                                                            \
  QOR_REF_ROUTINE void QOR_BLAS_NAME(name)(const qor_int *n, R *x, const qor_int *incx, R *y,       \
                                        const qor_int *incy, const R *param) {                   \
    rotm<R>(*n, x, *incx, y, *incy, param);                                                      \
  }
ROTM(xsrotm, float)
ROTM(xdrotm, double)

// The mixed-precision products accumulate in double.
QOR_REF_ROUTINE float QOR_BLAS_NAME(xsdsdot)(const qor_int *n, const float *sb, const float *x,
                                          const qor_int *incx, const float *y, const qor_int *incy) {
  return (float)dot<double>(*n, (double)*sb, x, *incx, y, *incy);
}
QOR_REF_ROUTINE double QOR_BLAS_NAME(xdsdot)(const qor_int *n, const float *x, const qor_int *incx,
                                          const float *y, const qor_int *incy) {
  return dot<double>(*n, 0.0, x, *incx, y, *incy);
}

#define NRM2(name, T)                                                                            \
  QOR_REF_ROUTINE real_t<T> QOR_BLAS_NAME(name)(const qor_int *n, const T *x,                    \
                                                const qor_int *incx) {                           \
    return nrm2<T>(*n, x, *incx);                                                                \
  }
NRM2(xdnrm2, double)
NRM2(xdznrm2, c16)
