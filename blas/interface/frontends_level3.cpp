// Level-3 common front ends. They return when the call cannot change its output, hand shapes
// that are really level 2 (one row, one column, rank 1) to the level-2 front ends so that the
// blocked machinery (scratch, packing) is never started for them, and pass everything else
// unchanged to the dispatcher, whose kernels handle alpha = 0 and k = 0 themselves.
#include <stdint.h>
#include "blas/interface/frontend_common.h"
#include "blas/interface/frontends.h"
#include "service/serv.h"

namespace {

using qor::iface::is_one;
using qor::iface::is_zero;
using qor::iface::side_code;
using qor::iface::trans_code;

// What differs between the precisions of the GEMM, TRMM and TRSM front ends.
template <typename T> struct level3;

template <> struct level3<float> {
  static constexpr bool is_complex = false;
  static constexpr const char *gemm_name = "SGEMM";
  // Class 6 small-m path: m and ldc below rows, ldb a multiple of stride.
  static constexpr qor_int small_m_rows = 16, small_m_stride = 512;
  static constexpr bool has_k_split = true;
  static constexpr float one = 1.0f;
  static constexpr auto xgemm = qor_blas_xsgemm;
  static constexpr auto gemv = qor_blas_sgemv;
  static constexpr auto copy = qor_blas_scopy;
  static constexpr auto gemmger = qor_blas_sgemmger;
};
template <> struct level3<double> {
  static constexpr bool is_complex = false;
  static constexpr const char *gemm_name = "DGEMM";
  static constexpr qor_int small_m_rows = 8, small_m_stride = 256;
  static constexpr bool has_k_split = false;
  static constexpr double one = 1.0;
  static constexpr auto xgemm = qor_blas_xdgemm;
  static constexpr auto gemv = qor_blas_dgemv;
  static constexpr auto copy = qor_blas_dcopy;
  static constexpr auto gemmger = qor_blas_dgemmger;
};
template <> struct level3<qor_complex8> {
  static constexpr bool is_complex = true;
  static constexpr const char *gemm_name = "CGEMM";
  static constexpr qor_int small_m_rows = 0, small_m_stride = 0;
  static constexpr bool has_k_split = false;
  static constexpr qor_complex8 one = {1.0f, 0.0f};
  static constexpr auto xgemm = qor_blas_xcgemm;
  static constexpr auto gemv = qor_blas_cgemv;
  static constexpr auto copy = qor_blas_ccopy;
  static constexpr auto gemmger = qor_blas_cgemmger;
};
template <> struct level3<qor_complex16> {
  static constexpr bool is_complex = true;
  static constexpr const char *gemm_name = "ZGEMM";
  static constexpr qor_int small_m_rows = 0, small_m_stride = 0;
  static constexpr bool has_k_split = false;
  static constexpr qor_complex16 one = {1.0, 0.0};
  static constexpr auto xgemm = qor_blas_xzgemm;
  static constexpr auto gemv = qor_blas_zgemv;
  static constexpr auto copy = qor_blas_zcopy;
  static constexpr auto gemmger = qor_blas_zgemmger;
};

// GEMM with k = 1: C := alpha x y^T + beta C, x the single column of op(A), y the single row
// of op(B). A long strided x is first copied to contiguous scratch so the update reads it
// with unit stride; without scratch (refused, or a size that does not fit 64 bits) the
// update reads the strided column, which is slower but exact.
template <typename T>
void gemm_rank1(const char *transa, const char *transb, int ta, int tb, const qor_int *m, const qor_int *n,
                const T *alpha, const T *a, const qor_int *lda, const T *b, const qor_int *ldb, const T *beta, T *c,
                const qor_int *ldc) {
  using L = level3<T>;
  const qor_int unit = 1;
  const qor_int *incx = ta == 0 ? &unit : lda;
  const qor_int *incy = tb == 0 ? ldb : &unit;
  if (*incx != 1 && *m > 64) {
    T *x = nullptr;
    if ((uint64_t)*m <= UINT64_MAX / sizeof(T)) x = (T *)qor_serv_allocate((uint64_t)*m * sizeof(T), 128);
    if (!qor_serv_check_ptr_and_warn(x, L::gemm_name)) {
      L::copy(m, a, incx, x, &unit);
      L::gemmger(transa, transb, m, n, alpha, x, &unit, b, incy, beta, c, ldc);
      qor_serv_deallocate(x);
      return;
    }
  }
  L::gemmger(transa, transb, m, n, alpha, a, incx, b, incy, beta, c, ldc);
}

template <typename T>
void gemm(const char *transa, const char *transb, const qor_int *m, const qor_int *n, const qor_int *k,
          const T *alpha, const T *a, const qor_int *lda, const T *b, const qor_int *ldb, const T *beta, T *c,
          const qor_int *ldc) {
  using L = level3<T>;
  if (*m <= 0 || *n <= 0) return;
  const int ta = trans_code(transa), tb = trans_code(transb);
  const qor_int unit = 1;

  // Conjugated operands: only the rank-1 update knows how to conjugate its vectors.
  if (L::is_complex && (ta == 2 || tb == 2)) {
    if (*k == 1)
      gemm_rank1(transa, transb, ta, tb, m, n, alpha, a, lda, b, ldb, beta, c, ldc);
    else
      L::xgemm(transa, transb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc, 1, 1);
    return;
  }

  // k = 0 is C := beta C: the kernel's.
  if (*k == 0) {
    L::xgemm(transa, transb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc, 1, 1);
    return;
  }

  // One row of C: y^T := alpha x^T op(B) + beta y^T, x the row of op(A), y the row of C.
  if (*m == 1) {
    const qor_int *incx = ta == 0 ? lda : &unit;
    if (tb == 0)
      L::gemv("T", k, n, alpha, b, ldb, a, incx, beta, c, ldc, 1);
    else
      L::gemv("N", n, k, alpha, b, ldb, a, incx, beta, c, ldc, 1);
    return;
  }

  // Class 6: a few rows of C with small or large-power-of-two leading dimensions run faster
  // as one GEMV per row than through the blocked kernel.
  if constexpr (L::small_m_rows > 0) {
    const qor_int rows = L::small_m_rows, stride = L::small_m_stride;
    if (tb == 0 && *m < rows && (*lda < rows || *lda % stride == 0) && *ldc < rows && *ldb % stride == 0 &&
        qor_serv_cpu_detect() == 6) {
      for (qor_int i = 0; i < *m; i++) {
        const T *x = ta == 0 ? a + i : a + i * *lda;
        const qor_int *incx = ta == 0 ? lda : &unit;
        L::gemv("T", k, n, alpha, b, ldb, x, incx, beta, c + i, ldc, 1);
      }
      return;
    }
  }

  // Class 4, single precision, one thread: a tall transposed B against a few rows of A runs
  // as GEMVs over chunks of 100 columns of k, every row of one chunk before the next chunk.
  if constexpr (L::has_k_split) {
    if (ta == 0 && tb == 1 && *n >= 50 && *k >= 130 && *m < 8 && qor_serv_cpu_detect() == 4 &&
        qor_serv_domain_get_max_threads(1) == 1) {
      const qor_int chunk = 100;
      for (qor_int i = 0; i < *m; i++) L::gemv("N", n, &chunk, alpha, b, ldb, a + i, lda, beta, c + i, ldc, 1);
      for (qor_int t = chunk; t < *k; t += chunk) {
        const qor_int kc = *k - t < chunk ? *k - t : chunk;
        for (qor_int i = 0; i < *m; i++)
          L::gemv("N", n, &kc, alpha, b + t * *ldb, ldb, a + i + t * *lda, lda, &L::one, c + i, ldc, 1);
      }
      return;
    }
  }

  // One column of C: y := alpha op(A) x + beta y, x the column of op(B).
  if (*n == 1) {
    const qor_int *incx = tb == 0 ? &unit : ldb;
    if (ta == 0)
      L::gemv("N", m, k, alpha, a, lda, b, incx, beta, c, &unit, 1);
    else
      L::gemv("T", k, m, alpha, a, lda, b, incx, beta, c, &unit, 1);
    return;
  }

  if (*k == 1) {
    gemm_rank1(transa, transb, ta, tb, m, n, alpha, a, lda, b, ldb, beta, c, ldc);
    return;
  }

  L::xgemm(transa, transb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc, 1, 1);
}

// SYRK, HERK, SYR2K, HER2K, GEMMT: nothing changes when beta is one and there is no product
// to add (k <= 0 or alpha zero).
template <typename Alpha, typename Beta>
inline bool rank_update_is_noop(const qor_int *n, const qor_int *k, const Alpha *alpha, const Beta *beta) {
  return *n <= 0 || (is_one(*beta) && (*k <= 0 || is_zero(*alpha)));
}

template <typename T>
inline bool product_is_noop(const qor_int *m, const qor_int *n, const T *alpha, const T *beta) {
  return *m <= 0 || *n <= 0 || (is_zero(*alpha) && is_one(*beta));
}

// TRMM and TRSM with alpha one: a single column of B (side L) or a single row (side R) is
// one TRMV or TRSV. Any other alpha, zero included, goes to the kernel.
template <typename T>
void triangular(void (*level2)(const char *, const char *, const char *, const qor_int *, const T *, const qor_int *,
                               T *, const qor_int *, int, int, int),
                void (*dispatcher)(const char *, const char *, const char *, const char *, const qor_int *,
                                   const qor_int *, const T *, const T *, const qor_int *, T *, const qor_int *, int,
                                   int, int, int),
                const char *side, const char *uplo, const char *transa, const char *diag, const qor_int *m,
                const qor_int *n, const T *alpha, const T *a, const qor_int *lda, T *b, const qor_int *ldb) {
  if (*m <= 0 || *n <= 0) return;
  if (is_one(*alpha)) {
    static const char *const letters[3] = {"N", "T", "C"};
    const int sd = side_code(side), ta = trans_code(transa);
    const qor_int unit = 1;
    if (*n == 1 && sd == 0) {
      if (ta >= 0) {
        level2(uplo, letters[ta], diag, m, a, lda, b, &unit, 1, 1, 1);
        return;
      }
    } else if (*m == 1 && sd == 1 && (ta == 0 || ta == 1)) {
      // The row of B, stride ldb, against op(A) from the right: the transposed system.
      level2(uplo, ta == 0 ? "T" : "N", diag, n, a, lda, b, ldb, 1, 1, 1);
      return;
    }
  }
  dispatcher(side, uplo, transa, diag, m, n, alpha, a, lda, b, ldb, 1, 1, 1, 1);
}

}  // namespace

QOR_INTERNAL void qor_blas_sgemm(const char *transa, const char *transb, const qor_int *m, const qor_int *n, const qor_int *k, const float *alpha, const float *a, const qor_int *lda, const float *b, const qor_int *ldb, const float *beta, float *c, const qor_int *ldc, int transa_len, int transb_len) {
  gemm(transa, transb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc);
}
QOR_INTERNAL void qor_blas_dgemm(const char *transa, const char *transb, const qor_int *m, const qor_int *n, const qor_int *k, const double *alpha, const double *a, const qor_int *lda, const double *b, const qor_int *ldb, const double *beta, double *c, const qor_int *ldc, int transa_len, int transb_len) {
  gemm(transa, transb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc);
}
QOR_INTERNAL void qor_blas_cgemm(const char *transa, const char *transb, const qor_int *m, const qor_int *n, const qor_int *k, const qor_complex8 *alpha, const qor_complex8 *a, const qor_int *lda, const qor_complex8 *b, const qor_int *ldb, const qor_complex8 *beta, qor_complex8 *c, const qor_int *ldc, int transa_len, int transb_len) {
  gemm(transa, transb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc);
}
QOR_INTERNAL void qor_blas_zgemm(const char *transa, const char *transb, const qor_int *m, const qor_int *n, const qor_int *k, const qor_complex16 *alpha, const qor_complex16 *a, const qor_int *lda, const qor_complex16 *b, const qor_int *ldb, const qor_complex16 *beta, qor_complex16 *c, const qor_int *ldc, int transa_len, int transb_len) {
  gemm(transa, transb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc);
}

QOR_INTERNAL void qor_blas_sgemmt(const char *uplo, const char *transa, const char *transb, const qor_int *n, const qor_int *k, const float *alpha, const float *a, const qor_int *lda, const float *b, const qor_int *ldb, const float *beta, float *c, const qor_int *ldc, int uplo_len, int transa_len, int transb_len) {
  if (rank_update_is_noop(n, k, alpha, beta)) return;
  qor_blas_xsgemmt(uplo, transa, transb, n, k, alpha, a, lda, b, ldb, beta, c, ldc, 1, 1, 1);
}
QOR_INTERNAL void qor_blas_dgemmt(const char *uplo, const char *transa, const char *transb, const qor_int *n, const qor_int *k, const double *alpha, const double *a, const qor_int *lda, const double *b, const qor_int *ldb, const double *beta, double *c, const qor_int *ldc, int uplo_len, int transa_len, int transb_len) {
  if (rank_update_is_noop(n, k, alpha, beta)) return;
  qor_blas_xdgemmt(uplo, transa, transb, n, k, alpha, a, lda, b, ldb, beta, c, ldc, 1, 1, 1);
}

QOR_INTERNAL void qor_blas_ssymm(const char *side, const char *uplo, const qor_int *m, const qor_int *n, const float *alpha, const float *a, const qor_int *lda, const float *b, const qor_int *ldb, const float *beta, float *c, const qor_int *ldc, int side_len, int uplo_len) {
  if (product_is_noop(m, n, alpha, beta)) return;
  qor_blas_xssymm(side, uplo, m, n, alpha, a, lda, b, ldb, beta, c, ldc, 1, 1);
}
QOR_INTERNAL void qor_blas_dsymm(const char *side, const char *uplo, const qor_int *m, const qor_int *n, const double *alpha, const double *a, const qor_int *lda, const double *b, const qor_int *ldb, const double *beta, double *c, const qor_int *ldc, int side_len, int uplo_len) {
  if (product_is_noop(m, n, alpha, beta)) return;
  qor_blas_xdsymm(side, uplo, m, n, alpha, a, lda, b, ldb, beta, c, ldc, 1, 1);
}
QOR_INTERNAL void qor_blas_csymm(const char *side, const char *uplo, const qor_int *m, const qor_int *n, const qor_complex8 *alpha, const qor_complex8 *a, const qor_int *lda, const qor_complex8 *b, const qor_int *ldb, const qor_complex8 *beta, qor_complex8 *c, const qor_int *ldc, int side_len, int uplo_len) {
  if (product_is_noop(m, n, alpha, beta)) return;
  qor_blas_xcsymm(side, uplo, m, n, alpha, a, lda, b, ldb, beta, c, ldc, 1, 1);
}
QOR_INTERNAL void qor_blas_zsymm(const char *side, const char *uplo, const qor_int *m, const qor_int *n, const qor_complex16 *alpha, const qor_complex16 *a, const qor_int *lda, const qor_complex16 *b, const qor_int *ldb, const qor_complex16 *beta, qor_complex16 *c, const qor_int *ldc, int side_len, int uplo_len) {
  if (product_is_noop(m, n, alpha, beta)) return;
  qor_blas_xzsymm(side, uplo, m, n, alpha, a, lda, b, ldb, beta, c, ldc, 1, 1);
}
QOR_INTERNAL void qor_blas_chemm(const char *side, const char *uplo, const qor_int *m, const qor_int *n, const qor_complex8 *alpha, const qor_complex8 *a, const qor_int *lda, const qor_complex8 *b, const qor_int *ldb, const qor_complex8 *beta, qor_complex8 *c, const qor_int *ldc, int side_len, int uplo_len) {
  if (product_is_noop(m, n, alpha, beta)) return;
  qor_blas_xchemm(side, uplo, m, n, alpha, a, lda, b, ldb, beta, c, ldc, 1, 1);
}
QOR_INTERNAL void qor_blas_zhemm(const char *side, const char *uplo, const qor_int *m, const qor_int *n, const qor_complex16 *alpha, const qor_complex16 *a, const qor_int *lda, const qor_complex16 *b, const qor_int *ldb, const qor_complex16 *beta, qor_complex16 *c, const qor_int *ldc, int side_len, int uplo_len) {
  if (product_is_noop(m, n, alpha, beta)) return;
  qor_blas_xzhemm(side, uplo, m, n, alpha, a, lda, b, ldb, beta, c, ldc, 1, 1);
}

QOR_INTERNAL void qor_blas_ssyrk(const char *uplo, const char *trans, const qor_int *n, const qor_int *k, const float *alpha, const float *a, const qor_int *lda, const float *beta, float *c, const qor_int *ldc, int uplo_len, int trans_len) {
  if (rank_update_is_noop(n, k, alpha, beta)) return;
  qor_blas_xssyrk(uplo, trans, n, k, alpha, a, lda, beta, c, ldc, 1, 1);
}
QOR_INTERNAL void qor_blas_dsyrk(const char *uplo, const char *trans, const qor_int *n, const qor_int *k, const double *alpha, const double *a, const qor_int *lda, const double *beta, double *c, const qor_int *ldc, int uplo_len, int trans_len) {
  if (rank_update_is_noop(n, k, alpha, beta)) return;
  qor_blas_xdsyrk(uplo, trans, n, k, alpha, a, lda, beta, c, ldc, 1, 1);
}
QOR_INTERNAL void qor_blas_csyrk(const char *uplo, const char *trans, const qor_int *n, const qor_int *k, const qor_complex8 *alpha, const qor_complex8 *a, const qor_int *lda, const qor_complex8 *beta, qor_complex8 *c, const qor_int *ldc, int uplo_len, int trans_len) {
  if (rank_update_is_noop(n, k, alpha, beta)) return;
  qor_blas_xcsyrk(uplo, trans, n, k, alpha, a, lda, beta, c, ldc, 1, 1);
}
QOR_INTERNAL void qor_blas_zsyrk(const char *uplo, const char *trans, const qor_int *n, const qor_int *k, const qor_complex16 *alpha, const qor_complex16 *a, const qor_int *lda, const qor_complex16 *beta, qor_complex16 *c, const qor_int *ldc, int uplo_len, int trans_len) {
  if (rank_update_is_noop(n, k, alpha, beta)) return;
  qor_blas_xzsyrk(uplo, trans, n, k, alpha, a, lda, beta, c, ldc, 1, 1);
}
QOR_INTERNAL void qor_blas_cherk(const char *uplo, const char *trans, const qor_int *n, const qor_int *k, const float *alpha, const qor_complex8 *a, const qor_int *lda, const float *beta, qor_complex8 *c, const qor_int *ldc, int uplo_len, int trans_len) {
  if (rank_update_is_noop(n, k, alpha, beta)) return;
  qor_blas_xcherk(uplo, trans, n, k, alpha, a, lda, beta, c, ldc, 1, 1);
}
QOR_INTERNAL void qor_blas_zherk(const char *uplo, const char *trans, const qor_int *n, const qor_int *k, const double *alpha, const qor_complex16 *a, const qor_int *lda, const double *beta, qor_complex16 *c, const qor_int *ldc, int uplo_len, int trans_len) {
  if (rank_update_is_noop(n, k, alpha, beta)) return;
  qor_blas_xzherk(uplo, trans, n, k, alpha, a, lda, beta, c, ldc, 1, 1);
}

QOR_INTERNAL void qor_blas_ssyr2k(const char *uplo, const char *trans, const qor_int *n, const qor_int *k, const float *alpha, const float *a, const qor_int *lda, const float *b, const qor_int *ldb, const float *beta, float *c, const qor_int *ldc, int uplo_len, int trans_len) {
  if (rank_update_is_noop(n, k, alpha, beta)) return;
  qor_blas_xssyr2k(uplo, trans, n, k, alpha, a, lda, b, ldb, beta, c, ldc, 1, 1);
}
QOR_INTERNAL void qor_blas_dsyr2k(const char *uplo, const char *trans, const qor_int *n, const qor_int *k, const double *alpha, const double *a, const qor_int *lda, const double *b, const qor_int *ldb, const double *beta, double *c, const qor_int *ldc, int uplo_len, int trans_len) {
  if (rank_update_is_noop(n, k, alpha, beta)) return;
  qor_blas_xdsyr2k(uplo, trans, n, k, alpha, a, lda, b, ldb, beta, c, ldc, 1, 1);
}
QOR_INTERNAL void qor_blas_csyr2k(const char *uplo, const char *trans, const qor_int *n, const qor_int *k, const qor_complex8 *alpha, const qor_complex8 *a, const qor_int *lda, const qor_complex8 *b, const qor_int *ldb, const qor_complex8 *beta, qor_complex8 *c, const qor_int *ldc, int uplo_len, int trans_len) {
  if (rank_update_is_noop(n, k, alpha, beta)) return;
  qor_blas_xcsyr2k(uplo, trans, n, k, alpha, a, lda, b, ldb, beta, c, ldc, 1, 1);
}
QOR_INTERNAL void qor_blas_zsyr2k(const char *uplo, const char *trans, const qor_int *n, const qor_int *k, const qor_complex16 *alpha, const qor_complex16 *a, const qor_int *lda, const qor_complex16 *b, const qor_int *ldb, const qor_complex16 *beta, qor_complex16 *c, const qor_int *ldc, int uplo_len, int trans_len) {
  if (rank_update_is_noop(n, k, alpha, beta)) return;
  qor_blas_xzsyr2k(uplo, trans, n, k, alpha, a, lda, b, ldb, beta, c, ldc, 1, 1);
}
QOR_INTERNAL void qor_blas_cher2k(const char *uplo, const char *trans, const qor_int *n, const qor_int *k, const qor_complex8 *alpha, const qor_complex8 *a, const qor_int *lda, const qor_complex8 *b, const qor_int *ldb, const float *beta, qor_complex8 *c, const qor_int *ldc, int uplo_len, int trans_len) {
  if (rank_update_is_noop(n, k, alpha, beta)) return;
  qor_blas_xcher2k(uplo, trans, n, k, alpha, a, lda, b, ldb, beta, c, ldc, 1, 1);
}
QOR_INTERNAL void qor_blas_zher2k(const char *uplo, const char *trans, const qor_int *n, const qor_int *k, const qor_complex16 *alpha, const qor_complex16 *a, const qor_int *lda, const qor_complex16 *b, const qor_int *ldb, const double *beta, qor_complex16 *c, const qor_int *ldc, int uplo_len, int trans_len) {
  if (rank_update_is_noop(n, k, alpha, beta)) return;
  qor_blas_xzher2k(uplo, trans, n, k, alpha, a, lda, b, ldb, beta, c, ldc, 1, 1);
}

QOR_INTERNAL void qor_blas_strmm(const char *side, const char *uplo, const char *transa, const char *diag, const qor_int *m, const qor_int *n, const float *alpha, const float *a, const qor_int *lda, float *b, const qor_int *ldb, int side_len, int uplo_len, int transa_len, int diag_len) {
  triangular(qor_blas_strmv, qor_blas_xstrmm, side, uplo, transa, diag, m, n, alpha, a, lda, b, ldb);
}
QOR_INTERNAL void qor_blas_dtrmm(const char *side, const char *uplo, const char *transa, const char *diag, const qor_int *m, const qor_int *n, const double *alpha, const double *a, const qor_int *lda, double *b, const qor_int *ldb, int side_len, int uplo_len, int transa_len, int diag_len) {
  triangular(qor_blas_dtrmv, qor_blas_xdtrmm, side, uplo, transa, diag, m, n, alpha, a, lda, b, ldb);
}
QOR_INTERNAL void qor_blas_ctrmm(const char *side, const char *uplo, const char *transa, const char *diag, const qor_int *m, const qor_int *n, const qor_complex8 *alpha, const qor_complex8 *a, const qor_int *lda, qor_complex8 *b, const qor_int *ldb, int side_len, int uplo_len, int transa_len, int diag_len) {
  triangular(qor_blas_ctrmv, qor_blas_xctrmm, side, uplo, transa, diag, m, n, alpha, a, lda, b, ldb);
}
QOR_INTERNAL void qor_blas_ztrmm(const char *side, const char *uplo, const char *transa, const char *diag, const qor_int *m, const qor_int *n, const qor_complex16 *alpha, const qor_complex16 *a, const qor_int *lda, qor_complex16 *b, const qor_int *ldb, int side_len, int uplo_len, int transa_len, int diag_len) {
  triangular(qor_blas_ztrmv, qor_blas_xztrmm, side, uplo, transa, diag, m, n, alpha, a, lda, b, ldb);
}

QOR_INTERNAL void qor_blas_strsm(const char *side, const char *uplo, const char *transa, const char *diag, const qor_int *m, const qor_int *n, const float *alpha, const float *a, const qor_int *lda, float *b, const qor_int *ldb, int side_len, int uplo_len, int transa_len, int diag_len) {
  triangular(qor_blas_strsv, qor_blas_xstrsm, side, uplo, transa, diag, m, n, alpha, a, lda, b, ldb);
}
QOR_INTERNAL void qor_blas_dtrsm(const char *side, const char *uplo, const char *transa, const char *diag, const qor_int *m, const qor_int *n, const double *alpha, const double *a, const qor_int *lda, double *b, const qor_int *ldb, int side_len, int uplo_len, int transa_len, int diag_len) {
  triangular(qor_blas_dtrsv, qor_blas_xdtrsm, side, uplo, transa, diag, m, n, alpha, a, lda, b, ldb);
}
QOR_INTERNAL void qor_blas_ctrsm(const char *side, const char *uplo, const char *transa, const char *diag, const qor_int *m, const qor_int *n, const qor_complex8 *alpha, const qor_complex8 *a, const qor_int *lda, qor_complex8 *b, const qor_int *ldb, int side_len, int uplo_len, int transa_len, int diag_len) {
  triangular(qor_blas_ctrsv, qor_blas_xctrsm, side, uplo, transa, diag, m, n, alpha, a, lda, b, ldb);
}
QOR_INTERNAL void qor_blas_ztrsm(const char *side, const char *uplo, const char *transa, const char *diag, const qor_int *m, const qor_int *n, const qor_complex16 *alpha, const qor_complex16 *a, const qor_int *lda, qor_complex16 *b, const qor_int *ldb, int side_len, int uplo_len, int transa_len, int diag_len) {
  triangular(qor_blas_ztrsv, qor_blas_xztrsm, side, uplo, transa, diag, m, n, alpha, a, lda, b, ldb);
}
