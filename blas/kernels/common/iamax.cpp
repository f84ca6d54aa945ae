// Index of the first element of largest or smallest magnitude (|x|, or |Re x| + |Im x| rounded
// to the working precision), with the rule that a vector holding a NaN gives the position of its
// first NaN. The search itself has no NaN test: its comparisons raise the invalid-operation flag
// when an operand is a NaN, and only then is the vector scanned for one.
#include "blas/kernels/common/iamax_nonan.h"
#include "blas/kernels/common/level1_lanes.h"

QOR_CLASS_BEGIN
using namespace level1;

// NaN test on the bits, so the scan itself raises nothing.
static inline bool nan_bits(float v) {
  uint32_t b;
  memcpy(&b, &v, 4);
  return (b & 0x7fffffffu) > 0x7f800000u;
}
static inline bool nan_bits(double v) {
  uint64_t b;
  memcpy(&b, &v, 8);
  return (b & 0x7fffffffffffffffull) > 0x7ff0000000000000ull;
}
template <class T> static inline bool holds_nan(const T *p) {
  T v = ldu(p);
  if constexpr (is_complex_v<T>)
    return nan_bits(v.re) || nan_bits(v.im);
  else
    return nan_bits(v);
}

// MXCSR exception flags (invalid, denormal, divide by zero, overflow, underflow, precision).
static const unsigned csr_flags = 0x3f;
static const unsigned csr_invalid = 0x01;

// The caller's flags are set aside and cleared, so that the invalid flag after the search
// tells whether a NaN was compared; on return the caller's flags and those raised during the
// call are both set, and the control fields are as found.
template <class T> static qor_int iamax_nan_rule(qor_int n, const T *x, qor_int incx,
                                                 qor_int (*search)(const qor_int *, const T *, const qor_int *)) {
  unsigned csr = _mm_getcsr(), saved = csr & csr_flags;
  _mm_setcsr(csr & ~csr_flags);
  qor_int r = search(&n, x, &incx);
  unsigned now = _mm_getcsr();
  if (now & csr_invalid) {
    const T *p = x;
    for (qor_int k = 0; k < n; k++, p += incx)
      if (holds_nan(p)) {
        r = k + 1;
        break;
      }
  }
  _mm_setcsr(now | saved);
  return r;
}

QOR_CLASS_END

using namespace qor::QOR_CLASS;

#define QOR_IAMAX(max_name, min_name, max_nonan, min_nonan, T)                                       \
  QOR_KERNEL_API qor_int QOR_BLAS_NAME(max_name)(const qor_int *n, const T *x, const qor_int *incx) {  \
    return iamax_nan_rule<T>(*n, x, *incx, QOR_BLAS_NAME(max_nonan));                                \
  }                                                                                                  \
  QOR_KERNEL_API qor_int QOR_BLAS_NAME(min_name)(const qor_int *n, const T *x, const qor_int *incx) {  \
    return iamax_nan_rule<T>(*n, x, *incx, QOR_BLAS_NAME(min_nonan));                                \
  }
QOR_IAMAX(xisamax, xisamin, xisamax_nonan, xisamin_nonan, float)
QOR_IAMAX(xidamax, xidamin, xidamax_nonan, xidamin_nonan, double)
QOR_IAMAX(xicamax, xicamin, xicamax_nonan, xicamin_nonan, qor_complex8)
QOR_IAMAX(xizamax, xizamin, xizamax_nonan, xizamin_nonan, qor_complex16)
