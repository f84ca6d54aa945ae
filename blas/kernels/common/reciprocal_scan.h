// Does the reciprocal of one of the n strided diagonal elements fall below the normal range?
// The diagonal-block leaves multiply by reciprocals; for a diagonal that large the reciprocal is
// subnormal (and flushed to zero under flush-to-zero), which would turn a solvable system into
// zeros. The x-level TRSM routines therefore send such a diagonal, like a subnormal one, to the
// solver that divides. Zeros, infinities and NaNs do not count: the leaves meet those exactly as
// a division would.
//
// Real: |d| > 2^(emin) in magnitude, i.e. 1/|d| below the smallest normal. Complex: both parts of
// conj(d)/|d|^2 below the smallest normal, with |d|^2 formed as the leaves form it (double for
// single elements, extended for double ones), where it neither overflows nor underflows.
#pragma once
#include <float.h>

#include "blas/kernels/common/complex_ops.h"

QOR_CLASS_BEGIN

inline bool reciprocal_underflows(float d) { return rabs(d) > 0x1p126f && rabs(d) <= FLT_MAX; }
inline bool reciprocal_underflows(double d) { return rabs(d) > 0x1p1022 && rabs(d) <= DBL_MAX; }
inline bool reciprocal_underflows(qor_complex8 d) {
  double dr = __builtin_fabs((double)d.re), di = __builtin_fabs((double)d.im);
  double den = rounded(dr * dr) + rounded(di * di);
  return (dr > di ? dr : di) < den * 0x1p-126;
}
inline bool reciprocal_underflows(qor_complex16 d) {
  long double dr = __builtin_fabsl(d.re), di = __builtin_fabsl(d.im);
  long double den = dr * dr + di * di;
  return (dr > di ? dr : di) < den * 0x1p-1022L;
}

template <class T> bool diagonal_reciprocal_underflows(qor_int n, const T *x, qor_int inc) {
  bool found = false;
  for (qor_int i = 0; i < n; i++) found |= reciprocal_underflows(x[i * inc]);
  return found;
}

QOR_CLASS_END
