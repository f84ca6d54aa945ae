// GEMM on pre-packed operands: the packing and compute front ends and the format-1 adapters.
// A kernel set of interface version 1 always works on format 1; a set of version 2 packs into
// its own framework layout unless the shape is better served by format 1, and compute reads
// the layout mark of each packed operand.
#include <stdint.h>
#include "blas/interface/frontend_common.h"
#include "blas/interface/frontends.h"
#include "blas/interface/packed_gemm.h"
#include "service/serv.h"

namespace {

using qor::iface::option_letter;

// Format-1 data start this far past the first 2 MiB boundary at or after the header; a
// buffer must hold up to 2 MiB - 1 bytes of lead-in before that boundary.
constexpr uintptr_t format1_boundary = 2097152;
constexpr qor_int format1_data_gap = 4096;
constexpr qor_int format1_lead_in = 2097151 + format1_data_gap;

template <typename T> struct packed;

template <> struct packed<float> {
  static constexpr const char *pack_name = "SGEMM_PACK ";
  static constexpr const char *compute_name = "SGEMM_COMPUTE ";
  static constexpr float one = 1.0f;
  static constexpr auto xgemm_pack = qor_blas_xsgemm_pack;
  static constexpr auto gemm = qor_blas_sgemm;
  static constexpr auto pack_v1 = qor_blas_sgemm_pack_v1;
  static constexpr auto compute_v1 = qor_blas_sgemm_compute_v1;
  static constexpr auto pack_framework = qor_blas_sgemm_pack_framework;
  static constexpr auto compute_framework = qor_blas_sgemm_compute_framework;
};
template <> struct packed<double> {
  static constexpr const char *pack_name = "DGEMM_PACK ";
  static constexpr const char *compute_name = "DGEMM_COMPUTE ";
  static constexpr double one = 1.0;
  static constexpr auto xgemm_pack = qor_blas_xdgemm_pack;
  static constexpr auto gemm = qor_blas_dgemm;
  static constexpr auto pack_v1 = qor_blas_dgemm_pack_v1;
  static constexpr auto compute_v1 = qor_blas_dgemm_compute_v1;
  static constexpr auto pack_framework = qor_blas_dgemm_pack_framework;
  static constexpr auto compute_framework = qor_blas_dgemm_compute_framework;
};

// Format-1 leading dimension of an r-row operand. False when a buffer for it and its c
// columns (lead-in included) would need more bytes than a signed 64-bit count holds: no buffer
// can hold such an operand, so the caller reports instead of packing into, or reading from, a
// buffer whose size query wrapped.
template <typename T>
bool format1_ld(qor_int rows, qor_int cols, qor_int *ldp) {
  // 512 rounded up plus 128 in single precision, 256 plus 64 in double: 2 KiB and 512 bytes.
  constexpr qor_int round = 2048 / (qor_int)sizeof(T), pad = 512 / (qor_int)sizeof(T);
  qor_int r, bytes;
  if (__builtin_add_overflow(rows, round - 1, &r)) return false;
  r = (r & ~(round - 1)) + pad;
  if (__builtin_mul_overflow(r, cols, &bytes) || __builtin_mul_overflow(bytes, (qor_int)sizeof(T), &bytes) ||
      __builtin_add_overflow(bytes, format1_lead_in, &bytes))
    return false;
  *ldp = r;
  return true;
}

// An unservable size is reported as the larger of the two dimensions that set it.
void report_size(const char *name, int name_len, qor_int rows, qor_int cols, int rows_position,
                 int cols_position) {
  const int position = rows >= cols ? rows_position : cols_position;
  cdecl_xerbla(name, &position, name_len);
}

// Data address and leading dimension of a format-1 operand of rows x cols (A: m x k, B: k x n).
template <typename T>
bool format1_operand(const T *buffer, qor_int rows, qor_int cols, int rows_position, int cols_position,
                     const T **data, qor_int *ld) {
  if (!format1_ld<T>(rows, cols, ld)) {
    report_size(packed<T>::compute_name, 14, rows, cols, rows_position, cols_position);
    return false;
  }
  *data = buffer + qor_blas_pack_header(buffer)[QOR_PACK_WORD_DATA_OFFSET];
  return true;
}

template <typename T>
void pack_v1(const char *identifier, const char *trans, const qor_int *m, const qor_int *n, const qor_int *k,
             const T *alpha, const T *src, const qor_int *ld, T *dest) {
  using P = packed<T>;
  const bool holds_a = option_letter(identifier) == 'A';
  const qor_int rows = holds_a ? *m : *k, cols = holds_a ? *k : *n;
  qor_int ldp;
  if (!format1_ld<T>(rows, cols, &ldp)) {
    report_size(P::pack_name, 11, rows, cols, holds_a ? 3 : 5, holds_a ? 5 : 4);
    return;
  }
  qor_int *header = qor_blas_pack_header(dest);
  header[QOR_PACK_WORD_LAYOUT] = QOR_PACK_LAYOUT_GENERIC;
  const uintptr_t boundary = ((uintptr_t)header + format1_boundary - 1) & ~(format1_boundary - 1);
  const qor_int gap = (qor_int)(boundary - (uintptr_t)dest) / (qor_int)sizeof(T);
  const qor_int offset = gap + format1_data_gap / (qor_int)sizeof(T);
  header[QOR_PACK_WORD_DATA_OFFSET] = offset;
  P::xgemm_pack(identifier, trans, m, n, k, alpha, src, ld, dest + offset, &ldp, 1, 1);
}

template <typename T>
void compute_v1(const char *transa, const char *transb, const qor_int *m, const qor_int *n, const qor_int *k,
                const T *a, const qor_int *lda, const T *b, const qor_int *ldb, const T *beta, T *c,
                const qor_int *ldc) {
  const char *ta = transa, *tb = transb;
  const T *a_data = a, *b_data = b;
  qor_int lda_used, ldb_used;
  if (option_letter(transa) == 'P') {
    if (!format1_operand(a, *m, *k, 3, 5, &a_data, &lda_used)) return;
    ta = "N";
  } else {
    lda_used = *lda;
  }
  if (option_letter(transb) == 'P') {
    if (!format1_operand(b, *k, *n, 5, 4, &b_data, &ldb_used)) return;
    tb = "N";
  } else {
    ldb_used = *ldb;
  }
  // Each packed operand already carries the alpha it was packed with.
  packed<T>::gemm(ta, tb, m, n, k, &packed<T>::one, a_data, &lda_used, b_data, &ldb_used, beta, c, ldc, 1, 1);
}

template <typename T>
void gemm_pack(const char *identifier, const char *trans, const qor_int *m, const qor_int *n, const qor_int *k,
               const T *alpha, const T *src, const qor_int *ld, T *dest) {
  using P = packed<T>;
  if (qor_blas_get_kernel_api_version() == 2) {
    const char operand = option_letter(identifier);
    if (operand != 'A' && operand != 'B') return;
    if (qor_blas_gemm_pack_uses_framework(qor_serv_cpu_detect(), *m, *n, *k, qor_serv_domain_get_max_threads(1))) {
      P::pack_framework(identifier, trans, m, n, k, alpha, src, ld, dest);
      return;
    }
  }
  P::pack_v1(identifier, trans, m, n, k, alpha, src, ld, dest);
}

template <typename T>
void gemm_compute(const char *transa, const char *transb, const qor_int *m, const qor_int *n, const qor_int *k,
                  const T *a, const qor_int *lda, const T *b, const qor_int *ldb, const T *beta, T *c,
                  const qor_int *ldc) {
  using P = packed<T>;
  if (qor_blas_get_kernel_api_version() != 2) {
    P::compute_v1(transa, transb, m, n, k, a, lda, b, ldb, beta, c, ldc);
    return;
  }
  const bool a_packed = option_letter(transa) == 'P', b_packed = option_letter(transb) == 'P';
  if (!a_packed && !b_packed) {
    P::gemm(transa, transb, m, n, k, &P::one, a, lda, b, ldb, beta, c, ldc, 1, 1);
    return;
  }
  const bool a_framework =
      a_packed && qor_blas_pack_header(a)[QOR_PACK_WORD_LAYOUT] != QOR_PACK_LAYOUT_GENERIC;
  const bool b_framework =
      b_packed && qor_blas_pack_header(b)[QOR_PACK_WORD_LAYOUT] != QOR_PACK_LAYOUT_GENERIC;
  if (!a_framework && !b_framework) {
    P::compute_v1(transa, transb, m, n, k, a, lda, b, ldb, beta, c, ldc);
    return;
  }
  // Beside a framework operand, a format-1 operand is an ordinary untransposed matrix.
  const char *ta = transa, *tb = transb;
  const T *a_data = a, *b_data = b;
  const qor_int *lda_used = lda, *ldb_used = ldb;
  qor_int lda_generic, ldb_generic;
  if (a_packed && !a_framework) {
    if (!format1_operand(a, *m, *k, 3, 5, &a_data, &lda_generic)) return;
    ta = "N";
    lda_used = &lda_generic;
  }
  if (b_packed && !b_framework) {
    if (!format1_operand(b, *k, *n, 5, 4, &b_data, &ldb_generic)) return;
    tb = "N";
    ldb_used = &ldb_generic;
  }
  P::compute_framework(ta, tb, m, n, k, a_data, lda_used, b_data, ldb_used, beta, c, ldc);
}

}  // namespace

QOR_INTERNAL qor_int *qor_blas_pack_header(const void *buffer) {
  return (qor_int *)(((uintptr_t)buffer + QOR_PACK_HEADER_ALIGN - 1) & ~(uintptr_t)(QOR_PACK_HEADER_ALIGN - 1));
}

QOR_INTERNAL int qor_blas_gemm_pack_uses_framework(int cpu_class, qor_int m, qor_int n, qor_int k, int threads) {
  if (cpu_class == 6) return 1;
  if (cpu_class != 5 && cpu_class != 7) return 0;
  if (m == 1 || n == 1) return 0;
  const qor_int t = threads;
  return (m <= 378 && n <= 378 && k >= 378 * t) || (m >= 96 * t && k >= 96 * t) ||
         ((m > 128 || n > 128) && n > t && k > t);
}

QOR_INTERNAL void qor_blas_sgemm_pack_v1(const char *identifier, const char *trans, const qor_int *m, const qor_int *n, const qor_int *k, const float *alpha, const float *src, const qor_int *ld, float *dest) {
  pack_v1(identifier, trans, m, n, k, alpha, src, ld, dest);
}
QOR_INTERNAL void qor_blas_dgemm_pack_v1(const char *identifier, const char *trans, const qor_int *m, const qor_int *n, const qor_int *k, const double *alpha, const double *src, const qor_int *ld, double *dest) {
  pack_v1(identifier, trans, m, n, k, alpha, src, ld, dest);
}
QOR_INTERNAL void qor_blas_sgemm_compute_v1(const char *transa, const char *transb, const qor_int *m, const qor_int *n, const qor_int *k, const float *a, const qor_int *lda, const float *b, const qor_int *ldb, const float *beta, float *c, const qor_int *ldc) {
  compute_v1(transa, transb, m, n, k, a, lda, b, ldb, beta, c, ldc);
}
QOR_INTERNAL void qor_blas_dgemm_compute_v1(const char *transa, const char *transb, const qor_int *m, const qor_int *n, const qor_int *k, const double *a, const qor_int *lda, const double *b, const qor_int *ldb, const double *beta, double *c, const qor_int *ldc) {
  compute_v1(transa, transb, m, n, k, a, lda, b, ldb, beta, c, ldc);
}

QOR_INTERNAL void qor_blas_sgemm_pack(const char *identifier, const char *trans, const qor_int *m, const qor_int *n, const qor_int *k, const float *alpha, const float *src, const qor_int *ld, float *dest, int identifier_len, int trans_len) {
  gemm_pack(identifier, trans, m, n, k, alpha, src, ld, dest);
}
QOR_INTERNAL void qor_blas_dgemm_pack(const char *identifier, const char *trans, const qor_int *m, const qor_int *n, const qor_int *k, const double *alpha, const double *src, const qor_int *ld, double *dest, int identifier_len, int trans_len) {
  gemm_pack(identifier, trans, m, n, k, alpha, src, ld, dest);
}
QOR_INTERNAL void qor_blas_sgemm_compute(const char *transa, const char *transb, const qor_int *m, const qor_int *n, const qor_int *k, const float *a, const qor_int *lda, const float *b, const qor_int *ldb, const float *beta, float *c, const qor_int *ldc, int transa_len, int transb_len) {
  gemm_compute(transa, transb, m, n, k, a, lda, b, ldb, beta, c, ldc);
}
QOR_INTERNAL void qor_blas_dgemm_compute(const char *transa, const char *transb, const qor_int *m, const qor_int *n, const qor_int *k, const double *a, const qor_int *lda, const double *b, const qor_int *ldb, const double *beta, double *c, const qor_int *ldc, int transa_len, int transb_len) {
  gemm_compute(transa, transb, m, n, k, a, lda, b, ldb, beta, c, ldc);
}
