// Panel copies of the generic GEMM inner kernels. A panels hold alpha*op(A) in strips of MR rows
// (8 single, 2 double, 4 complex single, 2 complex double), one step of MR values per k index;
// complex steps hold the MR real parts, then the MR imaginary parts. B panels hold op(B) unscaled
// in strips of 4 columns (double: 12, then one of 8 or 4), one step of w values per k index,
// complex values as (re, im) pairs. k is padded with +0 steps to a multiple of 4; rows or columns
// beyond the last whole strip are neither read nor written. Each element is written once, so the
// order of the walk does not show in the panel.
#include "blas/kernels/common/complex_ops.h"
#include "blas/kernels/common/gemm_routines.h"

QOR_CLASS_BEGIN

static inline qor_int round4(qor_int k) { return (k + 3) & ~(qor_int)3; }

// Element (i, kk) of op(X), X stored column-major with leading dimension ld.
template <bool Trans, class T> static inline T op_elem(const T *x, qor_int ld, qor_int i, qor_int kk) {
  return Trans ? x[kk + i * ld] : x[i + kk * ld];
}

// alpha*x, and alpha*conj(x) for the conjugating copies: each real product rounded on its own.
template <bool Conj, class T> static inline if_real<T> scale_elem(T alpha, T x) { return alpha * x; }
template <bool Conj, class T> static inline if_cplx<T> scale_elem(T alpha, T x) {
  if (Conj)
    return T{rounded(alpha.re * x.re) + rounded(alpha.im * x.im),
             rounded(x.re * alpha.im) - rounded(x.im * alpha.re)};
  return T{rounded(alpha.re * x.re) - rounded(alpha.im * x.im),
           rounded(x.re * alpha.im) + rounded(x.im * alpha.re)};
}

template <class T, int MR, bool Trans, bool Conj>
static void pack_a(qor_int m, qor_int k, const T *a, qor_int lda, real_t<T> *buf, T alpha) {
  typedef real_t<T> R;
  const qor_int kp = round4(k);
  const int W = is_complex_v<T> ? 2 * MR : MR;  // reals per step
  for (qor_int p = 0; p < m / MR; p++) {
    R *strip = buf + p * kp * W;
    for (qor_int kk = 0; kk < k; kk++) {
      R *step = strip + kk * W;
      for (int l = 0; l < MR; l++) {
        T v = scale_elem<Conj>(alpha, op_elem<Trans>(a, lda, p * MR + l, kk));
        step[l] = re(v);
        if constexpr (is_complex_v<T>) step[MR + l] = im(v);
      }
    }
    for (qor_int i = k * W; i < kp * W; i++) strip[i] = 0;
  }
}

// One B strip of width w starting at column j0 into dst.
template <class T, bool Trans, bool Conj>
static void pack_b_strip(qor_int k, qor_int kp, int w, qor_int j0, const T *b, qor_int ldb, T *dst) {
  for (qor_int kk = 0; kk < k; kk++) {
    T *step = dst + kk * w;
    for (int l = 0; l < w; l++) {
      T v = op_elem<Trans>(b, ldb, kk, j0 + l);
      if constexpr (Conj) v = make<T>(re(v), -im(v));
      step[l] = v;
    }
  }
  for (qor_int i = k * w; i < kp * w; i++) dst[i] = zero<T>();
}

template <class T, bool Trans, bool Conj>
static void pack_b(qor_int k, qor_int n, const T *b, qor_int ldb, T *buf) {
  const qor_int kp = round4(k);
  qor_int j0 = 0;
  if constexpr (std::is_same<T, double>::value) {
    // Double panels: 12-wide strips, then one of 8 or 4.
    for (; j0 + 12 <= n; j0 += 12) pack_b_strip<T, Trans, Conj>(k, kp, 12, j0, b, ldb, buf + j0 * kp);
    int w = n - j0 >= 8 ? 8 : n - j0 >= 4 ? 4 : 0;
    if (w) pack_b_strip<T, Trans, Conj>(k, kp, w, j0, b, ldb, buf + j0 * kp);
    return;
  }
  for (; j0 + 4 <= n; j0 += 4) pack_b_strip<T, Trans, Conj>(k, kp, 4, j0, b, ldb, buf + j0 * kp);
}

QOR_CLASS_END

using namespace qor::QOR_CLASS;
typedef qor_complex8 c8;
typedef qor_complex16 c16;

#define QOR_COPYA(name, T, MR, Trans, Conj)                                                      \
  QOR_KERNEL_API void QOR_BLAS_NAME(name) QOR_GEMM_COPYA_ARGS(T) {                               \
    pack_a<T, MR, Trans, Conj>(*m, *k, a, *lda, (real_t<T> *)buf, *alpha);                       \
  }
#define QOR_COPYB(name, T, Trans, Conj)                                                          \
  QOR_KERNEL_API void QOR_BLAS_NAME(name) QOR_GEMM_COPYB_ARGS(T) {                               \
    pack_b<T, Trans, Conj>(*k, *n, b, *ldb, (T *)buf);                                           \
  }

QOR_COPYA(sgemm_copyan, float, 8, false, false)
QOR_COPYA(sgemm_copyat, float, 8, true, false)
QOR_COPYB(sgemm_copybn, float, false, false)
QOR_COPYB(sgemm_copybt, float, true, false)
QOR_COPYA(dgemm_copyan, double, 2, false, false)
QOR_COPYA(dgemm_copyat, double, 2, true, false)
QOR_KERNEL_API void QOR_BLAS_NAME(dgemm_copybn)(const qor_int *k, const qor_int *n, const double *b,
                                              const qor_int *ldb, void *buf, const qor_int *) {
  pack_b<double, false, false>(*k, *n, b, *ldb, (double *)buf);
}
QOR_KERNEL_API void QOR_BLAS_NAME(dgemm_copybt)(const qor_int *k, const qor_int *n, const double *b,
                                              const qor_int *ldb, void *buf, const qor_int *) {
  pack_b<double, true, false>(*k, *n, b, *ldb, (double *)buf);
}
QOR_COPYA(cgemm_copyan, c8, 4, false, false)
QOR_COPYA(cgemm_copyat, c8, 4, true, false)
QOR_COPYA(cgemm_copyac, c8, 4, true, true)
QOR_COPYB(cgemm_copybn, c8, false, false)
QOR_COPYB(cgemm_copybt, c8, true, false)
QOR_COPYB(cgemm_copybc, c8, true, true)
QOR_COPYA(zgemm_copyan, c16, 2, false, false)
QOR_COPYA(zgemm_copyat, c16, 2, true, false)
QOR_COPYA(zgemm_copyac, c16, 2, true, true)
QOR_COPYB(zgemm_copybn, c16, false, false)
QOR_COPYB(zgemm_copybt, c16, true, false)
QOR_COPYB(zgemm_copybc, c16, true, true)
