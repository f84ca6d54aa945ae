// HEMM in single and double complex precision: C := alpha*A*B + beta*C (left) or alpha*B*A +
// beta*C (right), A Hermitian with one triangle stored and its diagonal taken as real.
//
// The blocked driver scales C by beta once, then walks A in diagonal blocks of 128: each block is
// expanded into a full Hermitian square in the work block and multiplied by the set's GEMM, and
// the stored panel beside it (the coupling with the earlier blocks) is multiplied twice straight
// from A, once as stored and once conjugate-transposed. Every GEMM gets the caller's alpha and
// beta one. Without the work block the unbuffered routine does the whole call.
#include "blas/kernels/common/complex_ops.h"
#include "blas/kernels/common/gemm_call.h"
#include "blas/kernels/common/symm.h"
#include "blas/kernels/common/symm_direct.h"
#include "service/mem.h"
#include "service/msg.h"

QOR_KERNEL_API void QOR_BLAS_NAME(chemm_nobufs) QOR_SYMM_ARGS(qor_complex8);
QOR_KERNEL_API void QOR_BLAS_NAME(zhemm_nobufs) QOR_SYMM_ARGS(qor_complex16);

QOR_CLASS_BEGIN
namespace {

const qor_int hemm_block = 128;

// The work block: a 128 x 128 square with room to spare beyond it.
template <class T> struct hemm_shape;
template <> struct hemm_shape<qor_complex8> {
  static constexpr uint64_t work_bytes = 132096;
  static constexpr const char *name = "CHEMM";
};
template <> struct hemm_shape<qor_complex16> {
  static constexpr uint64_t work_bytes = 264192;
  static constexpr const char *name = "ZHEMM";
};

template <class T, class Nobufs>
void hemm_blocked(const char *side, const char *uplo, const qor_int *m, const qor_int *n, const T *alpha,
                  const T *a, const qor_int *lda, const T *b, const qor_int *ldb, const T *beta, T *c,
                  const qor_int *ldc, Nobufs nobufs) {
  const bool left = qor_serv_lsame(side, "L", 1, 1) != 0, upper = qor_serv_lsame(uplo, "U", 1, 1) != 0;
  const qor_int M = *m, N = *n, LDA = *lda, LDB = *ldb, LDC = *ldc;
  if (M <= 0 || N <= 0) return;
  if (is_zero(*alpha) && is_one(*beta)) return;
  T *w = (T *)qor_serv_allocate(hemm_shape<T>::work_bytes, 128);
  if (qor_serv_check_ptr_and_warn(w, hemm_shape<T>::name)) {
    nobufs(side, uplo, m, n, alpha, a, lda, b, ldb, beta, c, ldc, 1, 1);
    return;
  }
  if (!is_one(*beta)) {
    const bool beta0 = is_zero(*beta);
    for (qor_int j = 0; j < N; j++) {
      T *cj = c + j * LDC;
      for (qor_int i = 0; i < M; i++) cj[i] = beta0 ? zero<T>() : mul(*beta, cj[i]);
    }
  }
  auto A = [&](qor_int r, qor_int col) { return a + r + col * LDA; };
  auto B = [&](qor_int r, qor_int col) { return b + r + col * LDB; };
  auto C = [&](qor_int r, qor_int col) { return c + r + col * LDC; };
  const T one_c = one<T>();
  const qor_int order = left ? M : N;
  for (qor_int p0 = 0; p0 < order; p0 += hemm_block) {
    const qor_int pb = order - p0 < hemm_block ? order - p0 : hemm_block;
    // The diagonal block as a full Hermitian square: the stored triangle, its conjugate mirror
    // and the real parts of the diagonal.
    for (qor_int k = 0; k < pb; k++) {
      for (qor_int l = 0; l < k; l++) {
        if (upper) {
          T v = *A(p0 + l, p0 + k);
          w[l + k * hemm_block] = v;
          w[k + l * hemm_block] = conj(v);
        } else {
          T v = *A(p0 + k, p0 + l);
          w[k + l * hemm_block] = v;
          w[l + k * hemm_block] = conj(v);
        }
      }
      w[k + k * hemm_block] = real_part(*A(p0 + k, p0 + k));
    }
    if (left) gemm_call("N", "N", pb, N, pb, alpha, w, hemm_block, B(p0, 0), LDB, &one_c, C(p0, 0), LDC);
    else gemm_call("N", "N", M, pb, pb, alpha, B(0, p0), LDB, w, hemm_block, &one_c, C(0, p0), LDC);
    if (p0 == 0) continue;
    // The stored panel beside the block couples it with the rows or columns 0 .. p0-1.
    if (left && upper) {
      gemm_call("N", "N", p0, N, pb, alpha, A(0, p0), LDA, B(p0, 0), LDB, &one_c, C(0, 0), LDC);
      gemm_call("C", "N", pb, N, p0, alpha, A(0, p0), LDA, B(0, 0), LDB, &one_c, C(p0, 0), LDC);
    } else if (left) {
      gemm_call("N", "N", pb, N, p0, alpha, A(p0, 0), LDA, B(0, 0), LDB, &one_c, C(p0, 0), LDC);
      gemm_call("C", "N", p0, N, pb, alpha, A(p0, 0), LDA, B(p0, 0), LDB, &one_c, C(0, 0), LDC);
    } else if (upper) {
      gemm_call("N", "N", M, pb, p0, alpha, B(0, 0), LDB, A(0, p0), LDA, &one_c, C(0, p0), LDC);
      gemm_call("N", "C", M, p0, pb, alpha, B(0, p0), LDB, A(0, p0), LDA, &one_c, C(0, 0), LDC);
    } else {
      gemm_call("N", "N", M, p0, pb, alpha, B(0, p0), LDB, A(p0, 0), LDA, &one_c, C(0, 0), LDC);
      gemm_call("N", "C", M, pb, p0, alpha, B(0, 0), LDB, A(p0, 0), LDA, &one_c, C(0, p0), LDC);
    }
  }
  qor_serv_deallocate(w);
}

}  // namespace
QOR_CLASS_END

using namespace qor::QOR_CLASS;

#define QOR_HEMM(name, nobufs, T)                                                                \
  QOR_KERNEL_API void QOR_BLAS_NAME(nobufs) QOR_SYMM_ARGS(T) {                                   \
    symm_direct<true>(side, uplo, *m, *n, alpha, a, *lda, b, *ldb, beta, c, *ldc);               \
  }                                                                                              \
  QOR_KERNEL_API void QOR_BLAS_NAME(name) QOR_SYMM_ARGS(T) {                                     \
    hemm_blocked(side, uplo, m, n, alpha, a, lda, b, ldb, beta, c, ldc, QOR_BLAS_NAME(nobufs));  \
  }
QOR_HEMM(xchemm, chemm_nobufs, qor_complex8)
QOR_HEMM(xzhemm, zhemm_nobufs, qor_complex16)
