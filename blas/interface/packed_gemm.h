// GEMM on pre-packed operands: buffer header, the format-1 (generic column-major) adapters and
// the version-2 (kernel-set framework) layout choice.
//
// Every packed buffer starts its header at the buffer address rounded up to 128 bytes:
// 64-bit words 0 (offset of the packed data from the buffer address, in elements), 1-3 (m, n
// and k blocks), 4-6 (extents covered), 11 (operand: 0 A, 1 B) and 12 (layout: 1 format 1,
// 0 the framework layout of the kernel sets of interface version 2). Format 1 writes words 0
// and 12 only; its data begin 4096 bytes after the first 2 MiB boundary at or after the
// header, as an r x c column-major matrix (A: m x k, B: k x n) with leading dimension r
// rounded up to 256 plus 64 (double) or to 512 plus 128 (single). A buffer therefore needs at
// most 2 MiB - 1 + 4096 bytes before the data, whatever its alignment.
#pragma once
#include "blas/blas_types.h"
#include "service/export.h"

enum {
  QOR_PACK_HEADER_ALIGN = 128,
  QOR_PACK_WORD_DATA_OFFSET = 0,
  QOR_PACK_WORD_LAYOUT = 12,
  QOR_PACK_LAYOUT_GENERIC = 1
};

// Header of the packed buffer at buffer.
QOR_INTERNAL qor_int *qor_blas_pack_header(const void *buffer);

// Format 1: pack alpha * op(src) (identifier A or B, any other letter taken as B) into dest
// through the pack dispatcher, and compute from such buffers (letter P) through the GEMM
// front end with alpha 1. An operand too large for any buffer (its byte count does not fit 64
// bits) is reported through the error hook as the larger of its two dimensions, in the
// positions of ?GEMM_PACK or ?GEMM_COMPUTE, and nothing is packed or computed.
QOR_INTERNAL void qor_blas_sgemm_pack_v1(const char *identifier, const char *trans, const qor_int *m, const qor_int *n, const qor_int *k, const float *alpha, const float *src, const qor_int *ld, float *dest);
QOR_INTERNAL void qor_blas_dgemm_pack_v1(const char *identifier, const char *trans, const qor_int *m, const qor_int *n, const qor_int *k, const double *alpha, const double *src, const qor_int *ld, double *dest);
QOR_INTERNAL void qor_blas_sgemm_compute_v1(const char *transa, const char *transb, const qor_int *m, const qor_int *n, const qor_int *k, const float *a, const qor_int *lda, const float *b, const qor_int *ldb, const float *beta, float *c, const qor_int *ldc);
QOR_INTERNAL void qor_blas_dgemm_compute_v1(const char *transa, const char *transb, const qor_int *m, const qor_int *n, const qor_int *k, const double *a, const qor_int *lda, const double *b, const qor_int *ldb, const double *beta, double *c, const qor_int *ldc);

// Layout choice of the packing front end on a kernel set of interface version 2: 1 when the
// operand goes into the framework layout, 0 when format 1 serves (small and skinny shapes on
// classes 5 and 7, every shape on classes without a framework).
QOR_INTERNAL int qor_blas_gemm_pack_uses_framework(int cpu_class, qor_int m, qor_int n, qor_int k, int threads);

// Framework layout (interface version 2): pack into, and compute from, the blocked layout of
// the running kernel set, through its strategy, kernel-info and buffer records. In compute, the
// letter P marks the operands held in the framework layout.
QOR_INTERNAL void qor_blas_sgemm_pack_framework(const char *identifier, const char *trans, const qor_int *m, const qor_int *n, const qor_int *k, const float *alpha, const float *src, const qor_int *ld, float *dest);
QOR_INTERNAL void qor_blas_dgemm_pack_framework(const char *identifier, const char *trans, const qor_int *m, const qor_int *n, const qor_int *k, const double *alpha, const double *src, const qor_int *ld, double *dest);
QOR_INTERNAL void qor_blas_sgemm_compute_framework(const char *transa, const char *transb, const qor_int *m, const qor_int *n, const qor_int *k, const float *a, const qor_int *lda, const float *b, const qor_int *ldb, const float *beta, float *c, const qor_int *ldc);
QOR_INTERNAL void qor_blas_dgemm_compute_framework(const char *transa, const char *transb, const qor_int *m, const qor_int *n, const qor_int *k, const double *a, const qor_int *lda, const double *b, const qor_int *ldb, const double *beta, double *c, const qor_int *ldc);
