// The four-operand fused multiply-add of the GEMM paths for processors with FMA4: a*b + c with a
// single rounding. Every lane of such an instruction is one independent fused operation, so the
// kernels spell them per element; classes with FMA3 compile this to the instruction, the others
// to the C library's correctly rounded fma (the same result on every processor).
#pragma once
#include "service/class.h"

QOR_CLASS_BEGIN

static inline float fma4_madd(float a, float b, float c) { return __builtin_fmaf(a, b, c); }
static inline double fma4_madd(double a, double b, double c) { return __builtin_fma(a, b, c); }

QOR_CLASS_END
