// Tests shared by the common front ends: scalar comparisons and option-letter codes.
#pragma once
#include "blas/blas_types.h"

namespace qor {
namespace iface {

// Ordered equality: -0 equals 0, a NaN equals neither 0 nor 1. A complex scalar is zero when
// both parts are, and one when it is 1 + 0i.
inline bool is_zero(float x) { return x == 0.0f; }
inline bool is_zero(double x) { return x == 0.0; }
inline bool is_zero(const qor_complex8 &x) { return x.re == 0.0f && x.im == 0.0f; }
inline bool is_zero(const qor_complex16 &x) { return x.re == 0.0 && x.im == 0.0; }
inline bool is_one(float x) { return x == 1.0f; }
inline bool is_one(double x) { return x == 1.0; }
inline bool is_one(const qor_complex8 &x) { return x.re == 1.0f && x.im == 0.0f; }
inline bool is_one(const qor_complex16 &x) { return x.re == 1.0 && x.im == 0.0; }

// Only the first character of an option is significant; bit 0x20 cleared folds the case.
inline char option_letter(const char *option) { return (char)(*option & ~0x20); }

// Transposition: N 0, T 1, C 2, any other letter -1 (treated as transposed wherever only
// "not N" matters).
inline int trans_code(const char *trans) {
  switch (option_letter(trans)) {
    case 'N': return 0;
    case 'T': return 1;
    case 'C': return 2;
    default: return -1;
  }
}

// Side: L 0, R 1, any other letter -1.
inline int side_code(const char *side) {
  switch (option_letter(side)) {
    case 'L': return 0;
    case 'R': return 1;
    default: return -1;
  }
}

}  // namespace iface
}  // namespace qor
