// The generic set's members of the packed-GEMM interface. The set reports kernel interface
// version 1: a packed operand is a plain column-major copy of alpha*op(A) (m x k) or alpha*op(B)
// (k x n) with the padded leading dimension r(rows), r(x) being x rounded up to 256 plus 64
// (double) or to 512 plus 128 (single), which the common layer computes with an ordinary GEMM.
// The entries of the version-2 design exist here only as empty routines.
//
// Sizes are products of caller dimensions: every multiply and add is checked, and a size that
// does not fit in 64 bits (or a negative dimension) gives 0 from the size query, a null block
// from the allocation and no packing, so no caller is handed a buffer smaller than the operand.
#include "blas/kernels/common/gemm_pack_copies.h"
#include "blas/kernels/common/ref_common.h"
#include "service/mem.h"
#include "service/msg.h"

QOR_CLASS_BEGIN

// Block sizes of the layout: the 4 MiB + 128 bytes that cover the header and the lead-in to the
// 2 MiB boundary the data follow, plus the 4096 bytes between that boundary and the data.
static const qor_int pack_lead_in = 4194432, pack_alloc_lead_in = 4194304, pack_gap = 4096;
static const uintptr_t pack_boundary = 2097152;

template <class R> struct pack_traits;
template <> struct pack_traits<double> {
  static constexpr qor_int round = 256, pad = 64, gap_elems = 512;
  static constexpr const char *alloc_name = "DGEMM_ALLOC";
};
template <> struct pack_traits<float> {
  static constexpr qor_int round = 512, pad = 128, gap_elems = 1024;
  static constexpr const char *alloc_name = "SGEMM_ALLOC";
};

// r(x); false when x is negative or r(x) does not fit.
template <class R> static bool padded(qor_int x, qor_int *r) {
  typedef pack_traits<R> P;
  if (x < 0 || x > INT64_MAX - (P::round - 1) - P::pad) return false;
  *r = (x + P::round - 1) / P::round * P::round + P::pad;
  return true;
}

// r(rows)*sizeof(R)*r(k) + extra, rows being m for identifier A and n otherwise.
template <class R> static bool operand_bytes(const char *identifier, qor_int m, qor_int n, qor_int k, qor_int extra,
                                             qor_int *bytes) {
  qor_int rr, rk, b;
  if (!padded<R>(opt_is(identifier, 'A') ? m : n, &rr) || !padded<R>(k, &rk)) return false;
  if (__builtin_mul_overflow(rr, (qor_int)sizeof(R), &b) || __builtin_mul_overflow(b, rk, &b) ||
      __builtin_add_overflow(b, extra, &b))
    return false;
  *bytes = b;
  return true;
}

template <class R> static qor_int pack_get_size(const char *identifier, qor_int m, qor_int n, qor_int k) {
  qor_int bytes;
  return operand_bytes<R>(identifier, m, n, k, pack_gap + pack_lead_in, &bytes) ? bytes : 0;
}

// One block with the header of seven words: the offset of the data in elements (4096 bytes
// past the first 2 MiB boundary at or above the block), m, n, k, r(m), r(n), r(k).
template <class R> static R *pack_alloc(const char *identifier, qor_int m, qor_int n, qor_int k) {
  qor_int bytes, rm, rn, rk;
  if (!operand_bytes<R>(identifier, m, n, k, pack_gap + pack_alloc_lead_in, &bytes) || !padded<R>(m, &rm) ||
      !padded<R>(n, &rn) || !padded<R>(k, &rk))
    return nullptr;
  void *p = qor_serv_allocate((uint64_t)bytes, 128);
  if (qor_serv_check_ptr_and_warn(p, pack_traits<R>::alloc_name)) return nullptr;
  uintptr_t base = (uintptr_t)p, boundary = (base + pack_boundary - 1) & ~(pack_boundary - 1);
  qor_int *header = (qor_int *)p;
  header[0] = (qor_int)((boundary - base) / sizeof(R)) + pack_traits<R>::gap_elems;
  header[1] = m;
  header[2] = n;
  header[3] = k;
  header[4] = rm;
  header[5] = rn;
  header[6] = rk;
  return (R *)p;
}

// dest := alpha*op(src) with leading dimension ldp: m x k for identifier A, k x n otherwise,
// through the copy of the transposition ('N' plain, any other letter transposed). An operand
// whose buffer size cannot be expressed has no buffer to go to and is not packed.
template <class R>
static void gemm_pack(const char *identifier, const char *trans, const qor_int *m, const qor_int *n,
                      const qor_int *k, const R *alpha, const R *src, const qor_int *ld, R *dest, const qor_int *ldp) {
  if (pack_get_size<R>(identifier, *m, *n, *k) == 0) return;
  bool is_a = opt_is(identifier, 'A');
  const qor_int *rows = is_a ? m : k, *cols = is_a ? k : n;
  qor_int ldp_copy = *ldp;
  bool plain = opt_is(trans, 'N');
  if constexpr (sizeof(R) == 8)
    (plain ? QOR_BLAS_NAME(dgemm_dcopy_notrans) : QOR_BLAS_NAME(dgemm_dcopy_trans))(rows, cols, src, ld, alpha, dest,
                                                                                    &ldp_copy);
  else
    (plain ? QOR_BLAS_NAME(sgemm_scopy_notrans) : QOR_BLAS_NAME(sgemm_scopy_trans))(rows, cols, src, ld, alpha, dest,
                                                                                    &ldp_copy);
}

QOR_CLASS_END

using namespace qor::QOR_CLASS;

QOR_KERNEL_API qor_int QOR_BLAS_NAME(dgemm_pack_get_size)(const char *identifier, const qor_int *m, const qor_int *n,
                                                        const qor_int *k, int identifier_len) {
  return pack_get_size<double>(identifier, *m, *n, *k);
}
QOR_KERNEL_API qor_int QOR_BLAS_NAME(sgemm_pack_get_size)(const char *identifier, const qor_int *m, const qor_int *n,
                                                        const qor_int *k, int identifier_len) {
  return pack_get_size<float>(identifier, *m, *n, *k);
}
QOR_KERNEL_API double *QOR_BLAS_NAME(dgemm_alloc)(const char *identifier, const qor_int *m, const qor_int *n,
                                                const qor_int *k) {
  return pack_alloc<double>(identifier, *m, *n, *k);
}
QOR_KERNEL_API float *QOR_BLAS_NAME(sgemm_alloc)(const char *identifier, const qor_int *m, const qor_int *n,
                                               const qor_int *k) {
  return pack_alloc<float>(identifier, *m, *n, *k);
}
QOR_KERNEL_API void QOR_BLAS_NAME(xdgemm_pack)(const char *identifier, const char *trans, const qor_int *m,
                                             const qor_int *n, const qor_int *k, const double *alpha,
                                             const double *src, const qor_int *ld, double *dest, const qor_int *ldp,
                                             int identifier_len, int trans_len) {
  gemm_pack(identifier, trans, m, n, k, alpha, src, ld, dest, ldp);
}
QOR_KERNEL_API void QOR_BLAS_NAME(xsgemm_pack)(const char *identifier, const char *trans, const qor_int *m,
                                             const qor_int *n, const qor_int *k, const float *alpha, const float *src,
                                             const qor_int *ld, float *dest, const qor_int *ldp, int identifier_len,
                                             int trans_len) {
  gemm_pack(identifier, trans, m, n, k, alpha, src, ld, dest, ldp);
}
QOR_KERNEL_API void QOR_BLAS_NAME(dgemm_free)(double *dest) { qor_serv_deallocate(dest); }
QOR_KERNEL_API void QOR_BLAS_NAME(sgemm_free)(float *dest) { qor_serv_deallocate(dest); }

// Interface version 1: the common layer never takes the version-2 path with this set, so the
// version-2 set-up routines and the internal GEMM entries have nothing to do.
QOR_KERNEL_API int QOR_BLAS_NAME(get_kernel_api_version)(void) { return 1; }
QOR_KERNEL_API int QOR_BLAS_NAME(get_ikernel_api_version)(void) { return 1; }
QOR_KERNEL_API void QOR_BLAS_NAME(dgemm_map_thread_to_kernel)(qor_blas_thread_options *opts,
                                                            qor_blas_gemm_strategy *strategy) {}
QOR_KERNEL_API void QOR_BLAS_NAME(sgemm_map_thread_to_kernel)(qor_blas_thread_options *opts,
                                                            qor_blas_gemm_strategy *strategy) {}
QOR_KERNEL_API void QOR_BLAS_NAME(dgemm_initialize_kernel_info)(qor_blas_l3_args *args, qor_blas_matrix_desc *a,
                                                              qor_blas_matrix_desc *b, qor_blas_matrix_desc *c,
                                                              qor_blas_gemm_strategy *strategy,
                                                              qor_blas_gemm_kernel_info *info) {}
QOR_KERNEL_API void QOR_BLAS_NAME(sgemm_initialize_kernel_info)(qor_blas_l3_args *args, qor_blas_matrix_desc *a,
                                                              qor_blas_matrix_desc *b, qor_blas_matrix_desc *c,
                                                              qor_blas_gemm_strategy *strategy,
                                                              qor_blas_gemm_kernel_info *info) {}
QOR_KERNEL_API void QOR_BLAS_NAME(dgemm_initialize_buffers)(qor_blas_matrix_desc *a, qor_blas_matrix_desc *b,
                                                          qor_blas_gemm_strategy *strategy,
                                                          qor_blas_gemm_buffers *buffers) {}
QOR_KERNEL_API void QOR_BLAS_NAME(sgemm_initialize_buffers)(qor_blas_matrix_desc *a, qor_blas_matrix_desc *b,
                                                          qor_blas_gemm_strategy *strategy,
                                                          qor_blas_gemm_buffers *buffers) {}
QOR_KERNEL_API void QOR_BLAS_NAME(xdgemm_internal)(void) {}
QOR_KERNEL_API void QOR_BLAS_NAME(xdgemm_internal_team)(void) {}
QOR_KERNEL_API void QOR_BLAS_NAME(xsgemm_internal)(void) {}
QOR_KERNEL_API void QOR_BLAS_NAME(xsgemm_internal_team)(void) {}
