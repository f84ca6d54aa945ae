// Double and complex double Euclidean norms by the scaled sum of squares: scale is the largest
// magnitude seen so far and ssq the sum of squares divided by scale^2, so nothing overflows
// before the final product scale*sqrt(ssq). A complex element contributes its real part, then
// its imaginary part. Zeros are skipped; a NaN is processed and reaches the result.
//
// Once scale is infinite, a further infinite value adds 1 to ssq (its ratio to scale, taken as
// 1) instead of (Inf/Inf)^2 = NaN: a vector holding infinities and no NaN has norm +Inf.
#include "blas/kernels/common/level1_lanes.h"

QOR_CLASS_BEGIN
using namespace level1;

struct scaled_ssq {
  double scale, ssq;
};

static inline void ssq_add(scaled_ssq &s, double v) {
  if (v == 0) return;
  double a = rabs(v);
  if (a > s.scale) {
    double r = s.scale / a;
    s.ssq = (s.ssq * r) * r + 1;
    s.scale = a;
  } else if (a == __builtin_inf()) {
    s.ssq = s.ssq + 1;
  } else {
    double r = a / s.scale;
    s.ssq = s.ssq + r * r;
  }
}

// The walk takes |incx| from x[0] whatever the sign of the increment.
template <class T> static double nrm2(qor_int n, const T *x, qor_int incx) {
  scaled_ssq s = {0, 1};
  qor_int step = incx < 0 ? -incx : incx;
  for (qor_int i = 0; i < n; i++, x += step) {
    T v = ldu(x);
    ssq_add(s, re(v));
    if constexpr (is_complex_v<T>) ssq_add(s, im(v));
  }
  return s.scale * sqroot(s.ssq);
}

QOR_CLASS_END

using namespace qor::QOR_CLASS;

QOR_KERNEL_API double QOR_BLAS_NAME(xdnrm2)(const qor_int *n, const double *x, const qor_int *incx) {
  if (*n <= 0) return 0;
  if (*n == 1) return rabs(level1::ldu(x));
  return nrm2(*n, x, *incx);
}
QOR_KERNEL_API double QOR_BLAS_NAME(xdznrm2)(const qor_int *n, const qor_complex16 *x, const qor_int *incx) {
  return nrm2(*n, x, *incx);
}
