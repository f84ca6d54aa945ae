// Parameter lists of the kernel-set routines that the walk tests wrap at link time
// (-Wl,--wrap=qor_blas_def_<name>): the TRSM/TRMM shape and GEMM's.
#pragma once

#define STD_ARGS(T)                                                                                            \
  const char *side, const char *uplo, const char *transa, const char *diag, const qor_int *m, const qor_int *n, \
      const T *alpha, const T *a, const qor_int *lda, T *b, const qor_int *ldb, int l1, int l2, int l3, int l4
#define STD_PASS side, uplo, transa, diag, m, n, alpha, a, lda, b, ldb, l1, l2, l3, l4
#define GEMM_ARGS(T)                                                                                           \
  const char *ta, const char *tb, const qor_int *m, const qor_int *n, const qor_int *k, const T *alpha, const T *a, \
      const qor_int *lda, const T *b, const qor_int *ldb, const T *beta, T *c, const qor_int *ldc, int l1, int l2
