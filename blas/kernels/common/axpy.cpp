// Vector updates y := alpha*x + y and y := alpha*x + beta*y. Every output element depends only
// on its own inputs; for the complex kernels the order of its two additions depends on the path
// (see cplx_axpy), the real kernels use one formula everywhere.
#include "blas/kernels/common/axpy.h"

#include "blas/kernels/common/level1_lanes.h"

QOR_CLASS_BEGIN
using namespace level1;

// y_k := y_k + alpha*x_k. Increments both 1 or both -1: the n elements from the bases upward,
// single elements until y reaches a 16-byte boundary, then 128-bit blocks with y aligned.
template <class R> static void axpy_real(qor_int n, R alpha, const R *x, qor_int incx, R *y, qor_int incy) {
  typedef lanes<R> W;
  const int L = W::L;
  if (n <= 0 || alpha == 0) return;
  if ((incx == 1 && incy == 1) || (incx == -1 && incy == -1)) {
    qor_int i = peel16(y, sizeof(R), n);
    for (qor_int k = 0; k < i; k++) stu(y + k, ldu(y + k) + alpha * ldu(x + k));
    typename W::V va = W::set1(alpha);
    for (; i + 4 * L <= n; i += 4 * L)
      for (int j = 0; j < 4 * L; j += L)
        W::store(y + i + j, W::add(W::load(y + i + j), W::mul(va, W::loadu(x + i + j))));
    for (; i + L <= n; i += L) W::store(y + i, W::add(W::load(y + i), W::mul(va, W::loadu(x + i))));
    for (; i < n; i++) y[i] = y[i] + alpha * ldu(x + i);
    return;
  }
  const R *px = first_elem(x, n, incx);
  R *py = first_elem(y, n, incy);
  for (qor_int k = 0; k < n; k++, px += incx, py += incy) stu(py, ldu(py) + alpha * ldu(px));
}

void daxpy(qor_int n, double alpha, const double *x, qor_int incx, double *y, qor_int incy) {
  axpy_real<double>(n, alpha, x, incx, y, incy);
}

// y_k := alpha*x_k + beta*y_k, or alpha*x_k without reading y when beta equals zero; alpha = 0 is
// not special (0*Inf gives NaN). Contiguous only for increments (1, 1).
template <class R>
static void axpby(qor_int n, R alpha, const R *x, qor_int incx, R beta, R *y, qor_int incy) {
  typedef lanes<R> W;
  const int L = W::L;
  if (n <= 0 || (alpha == 0 && beta == 1)) return;
  const bool b0 = beta == 0;
  auto one = [&](const R *px, R *py) {
    R v = alpha * ldu(px);
    stu(py, b0 ? v : v + beta * ldu(py));
  };
  if (incx == 1 && incy == 1) {
    qor_int i = peel16(y, sizeof(R), n);
    for (qor_int k = 0; k < i; k++) one(x + k, y + k);
    typename W::V va = W::set1(alpha), vb = W::set1(beta);
    if (b0) {
      for (; i + L <= n; i += L) W::store(y + i, W::mul(va, W::loadu(x + i)));
    } else {
      for (; i + L <= n; i += L)
        W::store(y + i, W::add(W::mul(va, W::loadu(x + i)), W::mul(vb, W::load(y + i))));
    }
    for (; i < n; i++) one(x + i, y + i);
    return;
  }
  const R *px = first_elem(x, n, incx);
  R *py = first_elem(y, n, incy);
  for (qor_int k = 0; k < n; k++, px += incx, py += incy) one(px, py);
}

// Complex AXPY with alpha = (ar, ai) and q = 0 - ai, in one of two orders per element:
//   S: yr + ((ar*xr) + (q*xi)),   yi + ((ar*xi) + (ai*xr))  [complex single: yi + ((ar*xi) - (q*xr))]
//   V: (yr + (ar*xr)) + (q*xi),   (yi + (ar*xi)) + (ai*xr)
// The vector blocks add the two products to y one after the other (V); single elements add the
// products together first (S). The strided path uses S throughout.
template <class T> struct caxpy_coef { real_t<T> ar, ai, q; };

template <class T> static inline T axpy_s(T x, T y, caxpy_coef<T> c) {
  T r;
  r.re = y.re + (rounded(c.ar * x.re) + rounded(c.q * x.im));
  if constexpr (sizeof(T) == 8)
    r.im = y.im + (rounded(c.ar * x.im) - rounded(c.q * x.re));
  else
    r.im = y.im + (rounded(c.ar * x.im) + rounded(c.ai * x.re));
  return r;
}
template <class T> static inline void axpy_s_at(const T *x, T *y, caxpy_coef<T> c) {
  stu(y, axpy_s(ldu(x), ldu(y), c));
}

// V on the elements of one vector: y + ar*x, then + (q, ai)*swap(x). y is aligned.
template <class T> static inline void axpy_v_at(const T *x, T *y, caxpy_coef<T> c) {
  typedef real_t<T> R;
  typedef lanes<R> W;
  typename W::V vx = W::loadu(parts(x)), sw, vq;
  if constexpr (sizeof(T) == 16) {
    sw = _mm_shuffle_pd(vx, vx, 1);
    vq = _mm_set_pd(c.ai, c.q);
  } else {
    sw = _mm_shuffle_ps(vx, vx, _MM_SHUFFLE(2, 3, 0, 1));
    vq = _mm_set_ps(c.ai, c.q, c.ai, c.q);
  }
  typename W::V v = W::add(W::load(parts(y)), W::mul(W::set1(c.ar), vx));
  W::store(parts(y), W::add(v, W::mul(vq, sw)));
}

template <class T> static void cplx_axpy(qor_int n, T alpha, const T *x, qor_int incx, T *y, qor_int incy) {
  typedef real_t<T> R;
  if (n <= 0 || is_zero(alpha)) return;
  caxpy_coef<T> c = {alpha.re, alpha.im, R(0) - alpha.im};
  if (incx == incy && (incx == 1 || incx == -1)) {
    qor_int i = 0, nv = 0;
    if constexpr (sizeof(T) == 16) {
      // Complex double: V throughout when both vectors lie on 16-byte boundaries, else S.
      if (off16(x) == 0 && off16(y) == 0) nv = n;
    } else {
      // Complex single: S before y's first boundary; of the m elements after it, V for all but
      // the last one (m odd) or two (m even) once m exceeds 16, else S.
      i = peel16(y, sizeof(T), n);
      for (qor_int k = 0; k < i; k++) axpy_s_at(x + k, y + k, c);
      qor_int m = n - i;
      if (m > 16) nv = i + m - (m % 2 ? 1 : 2);
    }
    const qor_int per = 16 / (qor_int)sizeof(T);
    for (; i < nv; i += per) axpy_v_at(x + i, y + i, c);
    for (; i < n; i++) axpy_s_at(x + i, y + i, c);
    return;
  }
  const T *px = first_elem(x, n, incx);
  T *py = first_elem(y, n, incy);
  for (qor_int k = 0; k < n; k++, px += incx, py += incy) axpy_s_at(px, py, c);
}

void zaxpy(qor_int n, qor_complex16 alpha, const qor_complex16 *x, qor_int incx, qor_complex16 *y,
           qor_int incy) {
  cplx_axpy(n, alpha, x, incx, y, incy);
}

QOR_CLASS_END

using namespace qor::QOR_CLASS;

QOR_KERNEL_API void QOR_BLAS_NAME(xdaxpy)(const qor_int *n, const double *alpha, const double *x,
                                        const qor_int *incx, double *y, const qor_int *incy) {
  daxpy(*n, *alpha, x, *incx, y, *incy);
}
QOR_KERNEL_API void QOR_BLAS_NAME(xzaxpy)(const qor_int *n, const qor_complex16 *alpha, const qor_complex16 *x,
                                        const qor_int *incx, qor_complex16 *y, const qor_int *incy) {
  zaxpy(*n, *alpha, x, *incx, y, *incy);
}
QOR_KERNEL_API void QOR_BLAS_NAME(xcaxpy)(const qor_int *n, const qor_complex8 *alpha, const qor_complex8 *x,
                                        const qor_int *incx, qor_complex8 *y, const qor_int *incy) {
  cplx_axpy(*n, *alpha, x, *incx, y, *incy);
}
QOR_KERNEL_API void QOR_BLAS_NAME(xdaxpby)(const qor_int *n, const double *alpha, const double *x,
                                         const qor_int *incx, const double *beta, double *y,
                                         const qor_int *incy) {
  axpby<double>(*n, *alpha, x, *incx, *beta, y, *incy);
}
QOR_KERNEL_API void QOR_BLAS_NAME(xsaxpby)(const qor_int *n, const float *alpha, const float *x,
                                         const qor_int *incx, const float *beta, float *y,
                                         const qor_int *incy) {
  axpby<float>(*n, *alpha, x, *incx, *beta, y, *incy);
}
