// The complex double TRSM routines below the x-level entry: the solver that divides by the
// stored diagonal on the caller's arrays (ztrsm_pst) and the right-side diagonal-block kernels
// (ztrsmrn: X*A = B; ztrsmrt: X*A^T = B, or X*A^H = B for transa 'C'). The left-side kernels and
// the subnormal scan are declared with the other precisions' in trsm_kernels.h.
#pragma once
#include "blas/kernels/common/trsm_kernels.h"

QOR_TRSM_STD(ztrsm_pst, qor_complex16);
QOR_TRSM_STD(ztrsmrn, qor_complex16);
QOR_TRSM_STD(ztrsmrt, qor_complex16);
