// Packed GEMM of the generic layout: the buffer size, the pack of alpha*op(source) into the data
// area, the release; and the packed-GEMM kernel interface, which these sets answer as version 1.
#include "blas/kernels/common/ref_common.h"
#include "service/mem.h"

QOR_CLASS_BEGIN

// Padded leading dimension of the data area: x rounded up to 512 (single) or 256 (double), plus a
// quarter of that, so that columns do not map to the same cache sets. 0 when x is negative or
// the padding would overflow.
template <class R> static inline qor_int packed_ld(qor_int x) {
  const qor_int round = sizeof(R) == 4 ? 512 : 256;
  if (x < 0 || x > INT64_MAX - round - round / 4) return 0;
  return ((x + round - 1) & ~(round - 1)) + round / 4;
}

// Bytes a buffer for op(A) (m x k) or op(B) (k x n) needs: the padded matrix, the 4096 bytes
// after the 2 MiB boundary the data starts behind, and up to 4 MiB + 128 bytes for the header
// and that boundary. 0 when a dimension is negative or the size does not fit in 64 bits, so a
// caller never gets a buffer smaller than the pack would fill.
template <class R> static qor_int pack_size(const char *identifier, qor_int m, qor_int n, qor_int k) {
  qor_int rows = packed_ld<R>(opt_is(identifier, 'A') ? m : n), cols = packed_ld<R>(k), size;
  if (rows == 0 || cols == 0) return 0;
  if (__builtin_mul_overflow(rows, (qor_int)sizeof(R), &size) || __builtin_mul_overflow(size, cols, &size) ||
      __builtin_add_overflow(size, (qor_int)(4096 + 4194432), &size))
    return 0;
  return size;
}

// dest := alpha*op(src) with leading dimension ldp: m x k for A, k x n for B. A shape whose
// buffer size cannot be expressed is refused, since no buffer can hold it.
template <class R>
static void pack(const char *identifier, const char *trans, qor_int m, qor_int n, qor_int k, R alpha,
                 const R *src, qor_int ld, R *dest, qor_int ldp) {
  if (pack_size<R>(identifier, m, n, k) == 0) return;
  bool is_a = opt_is(identifier, 'A');
  qor_int rows = is_a ? m : k, cols = is_a ? k : n;
  bool trans_src = !opt_is(trans, 'N');
  for (qor_int j = 0; j < cols; j++) {
    R *d = dest + j * ldp;
    if (!trans_src) {
      const R *s = src + j * ld;
      for (qor_int i = 0; i < rows; i++) d[i] = alpha * s[i];
    } else {
      for (qor_int i = 0; i < rows; i++) d[i] = alpha * src[j + i * ld];
    }
  }
}

QOR_CLASS_END

using namespace qor::QOR_CLASS;

#define PACK(pack_name, size_name, free_name, R)                                                 \
  QOR_REF_ROUTINE void QOR_BLAS_NAME(pack_name)(const char *identifier, const char *trans,          \
                                             const qor_int *m, const qor_int *n,                 \
                                             const qor_int *k, const R *alpha, const R *src,     \
                                             const qor_int *ld, R *dest, const qor_int *ldp,     \
                                             int identifier_len, int trans_len) {                \
    pack<R>(identifier, trans, *m, *n, *k, *alpha, src, *ld, dest, *ldp);                        \
  }                                                                                              \
  QOR_REF_ROUTINE qor_int QOR_BLAS_NAME(size_name)(const char *identifier, const qor_int *m,        \
                                                const qor_int *n, const qor_int *k,              \
                                                int identifier_len) {                            \
    return pack_size<R>(identifier, *m, *n, *k);                                                 \
  }                                                                                              \
  QOR_REF_ROUTINE void QOR_BLAS_NAME(free_name)(R *dest) { qor_serv_deallocate(dest); }
PACK(xsgemm_pack, sgemm_pack_get_size, sgemm_free, float)
PACK(xdgemm_pack, dgemm_pack_get_size, dgemm_free, double)

// Kernel interface version 1: the packed-GEMM front ends use the generic layout above and never
// call the set-up routines of the version-2 design, which are therefore empty.
QOR_REF_ROUTINE int QOR_BLAS_NAME(get_kernel_api_version)(void) { return 1; }
QOR_REF_ROUTINE void QOR_BLAS_NAME(sgemm_map_thread_to_kernel)(qor_blas_thread_options *opts,
                                                            qor_blas_gemm_strategy *strategy) {}
QOR_REF_ROUTINE void QOR_BLAS_NAME(dgemm_map_thread_to_kernel)(qor_blas_thread_options *opts,
                                                            qor_blas_gemm_strategy *strategy) {}
QOR_REF_ROUTINE void QOR_BLAS_NAME(sgemm_initialize_kernel_info)(qor_blas_l3_args *args, qor_blas_matrix_desc *a,
                                                              qor_blas_matrix_desc *b, qor_blas_matrix_desc *c,
                                                              qor_blas_gemm_strategy *strategy,
                                                              qor_blas_gemm_kernel_info *info) {}
QOR_REF_ROUTINE void QOR_BLAS_NAME(dgemm_initialize_kernel_info)(qor_blas_l3_args *args, qor_blas_matrix_desc *a,
                                                              qor_blas_matrix_desc *b, qor_blas_matrix_desc *c,
                                                              qor_blas_gemm_strategy *strategy,
                                                              qor_blas_gemm_kernel_info *info) {}
QOR_REF_ROUTINE void QOR_BLAS_NAME(sgemm_initialize_buffers)(qor_blas_matrix_desc *a, qor_blas_matrix_desc *b,
                                                          qor_blas_gemm_strategy *strategy,
                                                          qor_blas_gemm_buffers *buffers) {}
QOR_REF_ROUTINE void QOR_BLAS_NAME(dgemm_initialize_buffers)(qor_blas_matrix_desc *a, qor_blas_matrix_desc *b,
                                                          qor_blas_gemm_strategy *strategy,
                                                          qor_blas_gemm_buffers *buffers) {}
