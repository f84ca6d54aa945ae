// Real symmetric rank-1 and rank-2 updates on one stored triangle of a column-major matrix:
// A := alpha*x*x^T + A and A := alpha*x*y^T + alpha*y*x^T + A. Every element is updated on its
// own; for the rank-2 update the grouping of its two products with A depends on the path:
//   form P: A := (x_i*temp1 + y_i*temp2) + A,   form R: A := (A + x_i*temp1) + y_i*temp2,
// with temp1 = alpha*y_j and temp2 = alpha*x_j of column j.
#include "blas/kernels/common/ref_common.h"

QOR_CLASS_BEGIN

namespace {

template <class R> inline R syr2_form_p(R a, R xi, R yi, R temp1, R temp2) { return (xi * temp1 + yi * temp2) + a; }
template <class R> inline R syr2_form_r(R a, R xi, R yi, R temp1, R temp2) { return (a + xi * temp1) + yi * temp2; }

// Rows [r0, r1) of column c, one form for all of them.
template <bool P, class R, class VX, class VY>
inline void syr2_rows(R *c, qor_int r0, qor_int r1, VX x, VY y, R temp1, R temp2) {
  for (qor_int i = r0; i < r1; i++)
    c[i] = P ? syr2_form_p(c[i], x[i], y[i], temp1, temp2) : syr2_form_r(c[i], x[i], y[i], temp1, temp2);
}

// The lone last diagonal element of the lower unit-stride path, 2*alpha*x*y + a. The doubling
// goes first, ((2*x)*y)*alpha, which is exact while nothing overflows; but 2*x, or the product
// with y, can overflow where the true result is finite (a large x against a small y or alpha,
// or a y of zero giving inf*0). When that order overflows with finite factors, the product is
// taken again largest-by-smallest first, which cannot overflow unless alpha*x*y does, and is
// added twice, so that an a of the other sign can still bring the sum back into range.
template <class R> R syr2_last_diagonal(R alpha, R x, R y, R a) {
  R v = ((2 * x) * y) * alpha;
  if (__builtin_isfinite(v) || !__builtin_isfinite(alpha) || !__builtin_isfinite(x) || !__builtin_isfinite(y))
    return v + a;
  R f[3] = {alpha, x, y};
  int big = 0, small = 0;
  for (int k = 1; k < 3; k++) {
    if (rabs(f[k]) > rabs(f[big])) big = k;
    if (rabs(f[k]) < rabs(f[small])) small = k;
  }
  if (big == small) small = big == 0 ? 1 : 0;
  R p = (f[big] * f[small]) * f[3 - big - small];
  return (a + p) + p;
}

template <class R>
void syr2(const char *uplo, qor_int n, R alpha, const R *x, qor_int incx, const R *y, qor_int incy, R *a,
          qor_int lda) {
  if (n == 0 || alpha == 0) return;
  bool upper = opt_is(uplo, 'U');
  if (incx != 1 || incy != 1) {
    vec<const R> vx = vec_of(x, n, incx), vy = vec_of(y, n, incy);
    for (qor_int j = 0; j < n; j++) {
      if (vx[j] == 0 && vy[j] == 0) continue;
      R temp1 = alpha * vy[j], temp2 = alpha * vx[j];
      R *c = a + j * lda;
      if (upper)
        syr2_rows<true>(c, 0, j + 1, vx, vy, temp1, temp2);
      else
        syr2_rows<true>(c, j, n, vx, vy, temp1, temp2);
    }
    return;
  }
  // Unit stride: columns in pairs, so that x and y are read once for both columns of a pair.
  qor_int j = 0;
  for (; j + 1 < n; j += 2) {
    R *c0 = a + j * lda, *c1 = c0 + lda;
    bool act0 = !(x[j] == 0 && y[j] == 0), act1 = !(x[j + 1] == 0 && y[j + 1] == 0);
    R t10 = alpha * y[j], t20 = alpha * x[j], t11 = alpha * y[j + 1], t21 = alpha * x[j + 1];
    if (act0 && act1) {
      if (upper) {
        for (qor_int i = 0; i <= j; i++) {
          R xi = x[i], yi = y[i];
          c0[i] = syr2_form_p(c0[i], xi, yi, t10, t20);
          c1[i] = syr2_form_p(c1[i], xi, yi, t11, t21);
        }
        c1[j + 1] = syr2_form_r(c1[j + 1], x[j + 1], y[j + 1], t11, t21);
      } else {
        for (qor_int i = j + 1; i < n; i++) {
          R xi = x[i], yi = y[i];
          c0[i] = syr2_form_p(c0[i], xi, yi, t10, t20);
          c1[i] = syr2_form_p(c1[i], xi, yi, t11, t21);
        }
        c0[j] = syr2_form_r(c0[j], x[j], y[j], t10, t20);
      }
      continue;
    }
    if (act0) {
      if (upper)
        syr2_rows<false>(c0, 0, j + 1, x, y, t10, t20);
      else
        syr2_rows<false>(c0, j, n, x, y, t10, t20);
    }
    if (act1) {
      if (upper)
        syr2_rows<false>(c1, 0, j + 2, x, y, t11, t21);
      else
        syr2_rows<false>(c1, j + 1, n, x, y, t11, t21);
    }
  }
  if (j < n && !(x[j] == 0 && y[j] == 0)) {
    R *c = a + j * lda;
    if (upper)
      syr2_rows<false>(c, 0, n, x, y, alpha * y[j], alpha * x[j]);
    else
      c[j] = syr2_last_diagonal(alpha, x[j], y[j], c[j]);
  }
}

template <class R>
void syr(const char *uplo, qor_int n, R alpha, const R *x, qor_int incx, R *a, qor_int lda) {
  if (n == 0 || alpha == 0) return;
  bool upper = opt_is(uplo, 'U');
  vec<const R> vx = vec_of(x, n, incx);
  for (qor_int j = 0; j < n; j++) {
    if (vx[j] == 0) continue;
    R temp = alpha * vx[j];
    R *c = a + j * lda;
    qor_int lo = upper ? 0 : j, hi = upper ? j + 1 : n;
    if (incx == 1) {
      for (qor_int i = lo; i < hi; i++) c[i] = c[i] + x[i] * temp;
    } else {
      for (qor_int i = lo; i < hi; i++) c[i] = c[i] + vx[i] * temp;
    }
  }
}

}  // namespace

QOR_CLASS_END

using namespace qor::QOR_CLASS;

QOR_KERNEL_API void QOR_BLAS_NAME(xssyr)(const char *uplo, const qor_int *n, const float *alpha, const float *x,
                                       const qor_int *incx, float *a, const qor_int *lda, int uplo_len) {
  syr<float>(uplo, *n, *alpha, x, *incx, a, *lda);
}

QOR_KERNEL_API void QOR_BLAS_NAME(xdsyr)(const char *uplo, const qor_int *n, const double *alpha, const double *x,
                                       const qor_int *incx, double *a, const qor_int *lda, int uplo_len) {
  syr<double>(uplo, *n, *alpha, x, *incx, a, *lda);
}

QOR_KERNEL_API void QOR_BLAS_NAME(xssyr2)(const char *uplo, const qor_int *n, const float *alpha, const float *x,
                                        const qor_int *incx, const float *y, const qor_int *incy, float *a,
                                        const qor_int *lda, int uplo_len) {
  syr2<float>(uplo, *n, *alpha, x, *incx, y, *incy, a, *lda);
}

QOR_KERNEL_API void QOR_BLAS_NAME(xdsyr2)(const char *uplo, const qor_int *n, const double *alpha, const double *x,
                                        const qor_int *incx, const double *y, const qor_int *incy, double *a,
                                        const qor_int *lda, int uplo_len) {
  syr2<double>(uplo, *n, *alpha, x, *incx, y, *incy, a, *lda);
}
