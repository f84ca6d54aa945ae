// Scaling kernels: real, complex and complex-by-real. Every element gets a fixed formula of its
// own value, so the paths below (aligned bulk, peeled elements, strided) differ only in speed,
// save the one complex-single formula noted at scal_cplx.
#include "blas/kernels/common/level1_lanes.h"

QOR_CLASS_BEGIN
using namespace level1;

// x_k := alpha*x_k, one rounded product each; no shortcut for alpha = 0 or 1 (0*Inf is NaN).
template <class R> static void scal_real(qor_int n, R alpha, R *x, qor_int incx) {
  typedef lanes<R> W;
  const int L = W::L;
  if (n <= 0) return;
  if ((incx == 1 || incx == -1) && off16(x) % sizeof(R) == 0) {
    qor_int i = peel16(x, sizeof(R), n);
    for (qor_int k = 0; k < i; k++) x[k] = alpha * x[k];
    typename W::V va = W::set1(alpha);
    for (; i + 4 * L <= n; i += 4 * L)
      for (int j = 0; j < 4 * L; j += L) W::store(x + i + j, W::mul(va, W::load(x + i + j)));
    for (; i + L <= n; i += L) W::store(x + i, W::mul(va, W::load(x + i)));
    for (; i < n; i++) x[i] = alpha * x[i];
    return;
  }
  R *p = first_elem(x, n, incx);
  for (qor_int k = 0; k < n; k++, p += incx) stu(p, alpha * ldu(p));
}

// Complex scaling by alpha = (ar, ai): (ar*xr + (-ai)*xi, ar*xi + ai*xr), -ai by flipping the
// sign bit. The complex single kernel's single-element steps form the imaginary part as
// ar*xi - (-ai)*xr, the same value under rounding to nearest.
template <class T> struct cscal_shape;
// Complex double: one element per vector, only from a 16-byte boundary (else the strided path).
template <> struct cscal_shape<qor_complex16> {
  static constexpr int per_vec = 1;
  static constexpr int block = 8;
  static constexpr bool single_sub = false;
};
// Complex single: two elements per vector after the elements before the first boundary.
template <> struct cscal_shape<qor_complex8> {
  static constexpr int per_vec = 2;
  static constexpr int block = 24;
  static constexpr bool single_sub = true;
};

template <class T> static inline T cscal_one(T v, real_t<T> ar, real_t<T> ai, real_t<T> nai) {
  T r;
  r.re = rounded(ar * v.re) + rounded(nai * v.im);
  if constexpr (cscal_shape<T>::single_sub)
    r.im = rounded(ar * v.im) - rounded(nai * v.re);
  else
    r.im = rounded(ar * v.im) + rounded(ai * v.re);
  return r;
}

template <class T> static void scal_cplx(qor_int n, const T *alpha, T *x, qor_int incx) {
  typedef real_t<T> R;
  typedef lanes<R> W;
  typedef cscal_shape<T> S;
  if (n <= 0) return;
  R ar = alpha->re, ai = alpha->im, nai = opaque_neg(ai);
  if ((incx == 1 || incx == -1) && (S::per_vec > 1 || off16(x) == 0)) {
    qor_int i = peel16(x, sizeof(T), n);
    for (qor_int k = 0; k < i; k++) stu(x + k, cscal_one(ldu(x + k), ar, ai, nai));
    typename W::V va = W::set1(ar), vc;
    if constexpr (S::per_vec == 1)
      vc = _mm_set_pd(ai, nai);
    else
      vc = _mm_set_ps(ai, nai, ai, nai);
    // v * ar + swap(v) * (-ai, ai): the two products of each part added once.
    auto step = [&](T *p) {
      typename W::V v = W::load(parts(p)), sw;
      if constexpr (S::per_vec == 1)
        sw = _mm_shuffle_pd(v, v, 1);
      else
        sw = _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 3, 0, 1));
      W::store(parts(p), W::add(W::mul(va, v), W::mul(vc, sw)));
    };
    for (; i + S::block <= n; i += S::block)
      for (int j = 0; j < S::block; j += S::per_vec) step(x + i + j);
    for (; i + S::per_vec <= n; i += S::per_vec) step(x + i);
    for (; i < n; i++) stu(x + i, cscal_one(ldu(x + i), ar, ai, nai));
    return;
  }
  T *p = first_elem(x, n, incx);
  for (qor_int k = 0; k < n; k++, p += incx) stu(p, cscal_one(ldu(p), ar, ai, nai));
}

// Both parts of each element times a real alpha. Increment 1 scales the 2n reals as one real
// vector; any other increment steps |incx| elements from x upward, alpha read for each element.
template <class T, class F>
static void scal_cplx_real(qor_int n, const real_t<T> *alpha, T *x, qor_int incx, F real_scal) {
  if (n <= 0) return;
  if (incx == 1) {
    qor_int n2 = 2 * n, one = 1;
    real_scal(&n2, alpha, parts(x), &one);
    return;
  }
  qor_int step = incx < 0 ? -incx : incx;
  T *p = x;
  for (qor_int k = 0; k < n; k++, p += step) {
    real_t<T> a = *alpha;
    T v = ldu(p);
    v.re = a * v.re;
    v.im = a * v.im;
    stu(p, v);
  }
}

QOR_CLASS_END

using namespace qor::QOR_CLASS;

QOR_KERNEL_API void QOR_BLAS_NAME(xdscal)(const qor_int *n, const double *alpha, double *x,
                                        const qor_int *incx) {
  scal_real<double>(*n, *alpha, x, *incx);
}
QOR_KERNEL_API void QOR_BLAS_NAME(xzscal)(const qor_int *n, const qor_complex16 *alpha, qor_complex16 *x,
                                        const qor_int *incx) {
  scal_cplx<qor_complex16>(*n, alpha, x, *incx);
}
QOR_KERNEL_API void QOR_BLAS_NAME(xcscal)(const qor_int *n, const qor_complex8 *alpha, qor_complex8 *x,
                                        const qor_int *incx) {
  scal_cplx<qor_complex8>(*n, alpha, x, *incx);
}

QOR_KERNEL_API void QOR_BLAS_NAME(xzdscal)(const qor_int *n, const double *alpha, qor_complex16 *x,
                                         const qor_int *incx) {
  scal_cplx_real<qor_complex16>(*n, alpha, x, *incx, QOR_BLAS_NAME(xdscal));
}
QOR_KERNEL_API void QOR_BLAS_NAME(xcsscal)(const qor_int *n, const float *alpha, qor_complex8 *x,
                                         const qor_int *incx) {
  scal_cplx_real<qor_complex8>(*n, alpha, x, *incx, QOR_BLAS_NAME(xsscal));
}
