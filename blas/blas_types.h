// Types of the BLAS common layer and its kernels.
#pragma once
#include <stdint.h>

// Integers below the public entry points are 64-bit (the entries widen 32-bit arguments).
typedef int64_t qor_int;

// Complex elements: two consecutive reals, real part first. Plain structs, so every complex
// operation is spelled out and rounds exactly where the algorithm says.
typedef struct qor_complex8 { float re, im; } qor_complex8;
typedef struct qor_complex16 { double re, im; } qor_complex16;

// Records of the packed-GEMM kernel interface (version 2 kernel sets); opaque at this level.
typedef struct qor_blas_thread_options qor_blas_thread_options;
typedef struct qor_blas_gemm_strategy qor_blas_gemm_strategy;
typedef struct qor_blas_l3_args qor_blas_l3_args;
typedef struct qor_blas_matrix_desc qor_blas_matrix_desc;
typedef struct qor_blas_gemm_kernel_info qor_blas_gemm_kernel_info;
typedef struct qor_blas_gemm_buffers qor_blas_gemm_buffers;
