// Temporary: weak placeholders for the framework-layout pack and compute, which come with the
// level-3 framework (strategy, kernel-info and buffer records) of the kernel sets of interface
// version 2. No set answers version 2 before then, so nothing reaches these; the real
// definitions override them, and this file goes when they exist.
#include <stdio.h>
#include <stdlib.h>
#include "blas/interface/packed_gemm.h"

static void qor_packed_pending(const char *name) {
  fprintf(stderr, "qor: %s is not built yet\n", name);
  abort();
}

extern "C" __attribute__((weak, visibility("hidden"))) void qor_blas_sgemm_pack_framework(const char *identifier, const char *trans, const qor_int *m, const qor_int *n, const qor_int *k, const float *alpha, const float *src, const qor_int *ld, float *dest) {
  qor_packed_pending("qor_blas_sgemm_pack_framework");
}
extern "C" __attribute__((weak, visibility("hidden"))) void qor_blas_dgemm_pack_framework(const char *identifier, const char *trans, const qor_int *m, const qor_int *n, const qor_int *k, const double *alpha, const double *src, const qor_int *ld, double *dest) {
  qor_packed_pending("qor_blas_dgemm_pack_framework");
}
extern "C" __attribute__((weak, visibility("hidden"))) void qor_blas_sgemm_compute_framework(const char *transa, const char *transb, const qor_int *m, const qor_int *n, const qor_int *k, const float *a, const qor_int *lda, const float *b, const qor_int *ldb, const float *beta, float *c, const qor_int *ldc) {
  qor_packed_pending("qor_blas_sgemm_compute_framework");
}
extern "C" __attribute__((weak, visibility("hidden"))) void qor_blas_dgemm_compute_framework(const char *transa, const char *transb, const qor_int *m, const qor_int *n, const qor_int *k, const double *a, const qor_int *lda, const double *b, const qor_int *ldb, const double *beta, double *c, const qor_int *ldc) {
  qor_packed_pending("qor_blas_dgemm_compute_framework");
}
