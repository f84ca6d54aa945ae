// Subnormal scans of a strided vector: does one of x(0), x(inc), ..., x((n-1)*inc) (for complex
// elements: its real or its imaginary part) have a zero exponent field and a nonzero fraction?
// The x-level TRSM routines run them on the diagonal of A. The test reads the bit patterns, so
// it does not depend on the caller's denormals-are-zero mode; every element is read.
#include <string.h>

#include "blas/kernels/common/complex_ops.h"
#include "blas/kernels/common/trsm_kernels.h"

QOR_CLASS_BEGIN
namespace {

inline bool subnormal(float v) {
  uint32_t u;
  memcpy(&u, &v, sizeof u);
  return (u & 0x7f800000u) == 0 && (u & 0x007fffffu) != 0;
}
// On the two 32-bit halves: exponent bits 20..30 of the high half zero, and the low half or
// fraction bits 0..19 of the high half nonzero.
inline bool subnormal(double v) {
  uint64_t u;
  memcpy(&u, &v, sizeof u);
  uint32_t hi = (uint32_t)(u >> 32), lo = (uint32_t)u;
  return (hi & 0x7ff00000u) == 0 && ((hi & 0x000fffffu) != 0 || lo != 0);
}
template <class T> inline bool subnormal_elem(T v) {
  if constexpr (is_complex_v<T>) return subnormal(v.re) | subnormal(v.im);
  else return subnormal(v);
}

template <class T> int has_denormal(qor_int n, const T *x, qor_int inc) {
  if (n <= 0) return 0;
  bool found = false;
  for (qor_int i = 0; i < n; i++) found |= subnormal_elem(x[i * inc]);
  return found ? 1 : 0;
}

}  // namespace
QOR_CLASS_END

#define QOR_SCAN_DEF(name, T)                                                     \
  QOR_TRSM_SCAN(name, T) { return qor::QOR_CLASS::has_denormal(*n, x, *incx); }
QOR_SCAN_DEF(strsm_has_denormal, float)
QOR_SCAN_DEF(dtrsm_has_denormal, double)
QOR_SCAN_DEF(ctrsm_has_denormal, qor_complex8)
QOR_SCAN_DEF(ztrsm_has_denormal, qor_complex16)
