// Panel copies of the Barcelona GEMM paths (layouts in gemm_brc.h). Every packed value is
// written once and nothing accumulates, so the walk order does not show in the panel; the only
// arithmetic is alpha times an A value, one rounded product (complex: four rounded products,
// then the difference and the sum). Strips lie at the caller's stride: elements between the end
// of a strip and the start of the next are not written.
#include "blas/kernels/common/complex_ops.h"
#include "blas/kernels/common/gemm_brc.h"

QOR_CLASS_BEGIN

typedef qor_complex8 c8;
typedef qor_complex16 c16;

static inline qor_int brc_round4(qor_int k) { return k + ((4 - (k & 3)) & 3); }

// Source element op(X)(i, l): stored as is, transposed, or conjugate-transposed (sign bit of
// the imaginary part flipped).
enum brc_op { BRC_N, BRC_T, BRC_C };
template <brc_op Op, class T> static inline T brc_src(const T *x, qor_int ld, qor_int i, qor_int l) {
  if constexpr (Op == BRC_N) {
    return x[i + l * ld];
  } else {
    T v = x[l + i * ld];
    if constexpr (Op == BRC_C) v = conj(v);
    return v;
  }
}

// alpha times an A value as stored. Real: alpha = 1 may store the value as read (Unit).
// Complex conjugating copy: alpha*conj(x) = (xr*ar + xi*ai, xr*ai - xi*ar).
template <brc_op Op, bool Unit, class T> static inline T brc_scale(T x, T alpha) {
  if constexpr (is_complex_v<T>) {
    if constexpr (Op == BRC_C)
      return T{rounded(x.re * alpha.re) + rounded(x.im * alpha.im), rounded(x.re * alpha.im) - rounded(x.im * alpha.re)};
    else
      return T{rounded(x.re * alpha.re) - rounded(x.im * alpha.im), rounded(x.re * alpha.im) + rounded(x.im * alpha.re)};
  } else {
    return Unit ? x : alpha * x;
  }
}

// A block of m rows: ceil(m/MR) strips at stride ldp, step l of a strip holding its MR rows of
// alpha*op(A)(., l); rows past m and steps k .. kp-1 zero. The conjugation is the scaling's.
template <int MR, brc_op Op, bool Unit, class T>
static void brc_pack_a(qor_int m, qor_int k, const T *a, qor_int lda, T *buf, qor_int ldp, T alpha) {
  constexpr brc_op Read = Op == BRC_C ? BRC_T : Op;
  const qor_int kp = brc_round4(k);
  for (qor_int r0 = 0; r0 < m; r0 += MR) {
    T *s = buf + (r0 / MR) * ldp;
    const int rows = m - r0 < MR ? (int)(m - r0) : MR;
    if (Op == BRC_N) {
      for (qor_int l = 0; l < k; l++) {
        T *d = s + l * MR;
        for (int i = 0; i < rows; i++) d[i] = brc_scale<Op, Unit>(brc_src<Read>(a, lda, r0 + i, l), alpha);
        for (int i = rows; i < MR; i++) d[i] = zero<T>();
      }
    } else {
      // Row i of op(A) is column i of A: read it contiguously.
      for (int i = 0; i < rows; i++)
        for (qor_int l = 0; l < k; l++) s[l * MR + i] = brc_scale<Op, Unit>(brc_src<Read>(a, lda, r0 + i, l), alpha);
      for (int i = rows; i < MR; i++)
        for (qor_int l = 0; l < k; l++) s[l * MR + i] = zero<T>();
    }
    for (qor_int e = k * MR; e < kp * MR; e++) s[e] = zero<T>();
  }
}

// Real B block: strips of 4 columns (each value Dup times in a row), then a narrow strip of the
// last n mod 4 columns, once each; steps k .. kp-1 zero in every strip's own width.
template <int Dup, brc_op Op, class R>
static void brc_pack_b(qor_int k, qor_int n, const R *b, qor_int ldb, R *buf, qor_int ldp) {
  if (k <= 0 || n <= 0) return;
  const qor_int kp = brc_round4(k), q = n / 4;
  const int r = (int)(n % 4);
  for (qor_int s = 0; s < q; s++) {
    R *d = buf + s * ldp;
    for (qor_int l = 0; l < k; l++)
      for (int j = 0; j < 4; j++) {
        const R v = brc_src<Op>(b, ldb, l, 4 * s + j);
        for (int t = 0; t < Dup; t++) d[(4 * l + j) * Dup + t] = v;
      }
    for (qor_int e = 4 * Dup * k; e < 4 * Dup * kp; e++) d[e] = 0;
  }
  if (r) {
    R *d = buf + q * ldp;
    for (qor_int l = 0; l < k; l++)
      for (int j = 0; j < r; j++) d[r * l + j] = brc_src<Op>(b, ldb, l, 4 * q + j);
    for (qor_int e = r * k; e < r * kp; e++) d[e] = 0;
  }
}

// Complex B block in column pairs at stride ldp (complex elements, or 8-byte units in single
// precision); the second column of an odd last pair and steps k .. kp-1 zero. Complex double
// stores each value once, complex single each part twice: re, re, im, im.
template <brc_op Op, class T>
static void brc_pack_cb(qor_int k, qor_int n, const T *b, qor_int ldb, T *buf, qor_int ldp) {
  typedef real_t<T> R;
  constexpr int W = sizeof(R) == 8 ? 4 : 8;  // reals per step
  if (k <= 0 || n <= 0) return;
  const qor_int kp = brc_round4(k);
  for (qor_int j0 = 0; j0 < n; j0 += 2) {
    R *d = (R *)(buf + (j0 / 2) * ldp);
    const bool pair = j0 + 1 < n;
    for (qor_int l = 0; l < k; l++) {
      const T v0 = brc_src<Op>(b, ldb, l, j0), v1 = pair ? brc_src<Op>(b, ldb, l, j0 + 1) : zero<T>();
      R *e = d + W * l;
      if constexpr (W == 4) {
        e[0] = v0.re, e[1] = v0.im, e[2] = v1.re, e[3] = v1.im;
      } else {
        e[0] = e[1] = v0.re, e[2] = e[3] = v0.im, e[4] = e[5] = v1.re, e[6] = e[7] = v1.im;
      }
    }
    for (qor_int e = W * k; e < W * kp; e++) d[e] = 0;
  }
}

QOR_CLASS_END

using namespace qor::QOR_CLASS;

// Whole 4-row (8-row) strips of the first m rows of alpha*A, A as stored.
QOR_KERNEL_API void QOR_BLAS_NAME(dgemm_copyan_0_brc) QOR_BRC_COPYA_ARGS(double) {
  if (*m <= 0 || *k <= 0) return;
  brc_pack_a<4, BRC_N, false>(*m - *m % 4, *k, a, *lda, (double *)pack, *ldp, *alpha);
}
QOR_KERNEL_API void QOR_BLAS_NAME(sgemm_copyan_1_0_brc) QOR_BRC_COPYA_ARGS(float) {
  if (*m <= 0 || *k <= 0) return;
  brc_pack_a<8, BRC_N, false>(*m - *m % 8, *k, a, *lda, (float *)pack, *ldp, *alpha);
}

// The whole strips through the strip kernels, then the last 1 .. MR-1 rows here, padded.
QOR_KERNEL_API void QOR_BLAS_NAME(dgemm_copyan_1_brc) QOR_BRC_COPYA_ARGS(double) {
  if (*m <= 0 || *k <= 0) return;
  const qor_int mw = *m - *m % 4;
  QOR_BLAS_NAME(dgemm_copyan_0_brc)(&mw, k, a, lda, pack, ldp, alpha);
  if (*m > mw) brc_pack_a<4, BRC_N, false>(*m - mw, *k, a + mw, *lda, (double *)pack + (mw / 4) * *ldp, *ldp, *alpha);
}
QOR_KERNEL_API void QOR_BLAS_NAME(sgemm_copyan_1_brc) QOR_BRC_COPYA_ARGS(float) {
  if (*m <= 0 || *k <= 0) return;
  const qor_int mw = *m - *m % 8;
  QOR_BLAS_NAME(sgemm_copyan_1_0_brc)(&mw, k, a, lda, pack, ldp, alpha);
  if (*m > mw) brc_pack_a<8, BRC_N, false>(*m - mw, *k, a + mw, *lda, (float *)pack + (mw / 8) * *ldp, *ldp, *alpha);
}

// Transposed A; the double copy stores the values as read when alpha is 1.
QOR_KERNEL_API void QOR_BLAS_NAME(dgemm_copyat_1_brc) QOR_BRC_COPYA_ARGS(double) {
  if (*m <= 0 || *k <= 0) return;
  if (*alpha == 1.0) brc_pack_a<4, BRC_T, true>(*m, *k, a, *lda, (double *)pack, *ldp, *alpha);
  else brc_pack_a<4, BRC_T, false>(*m, *k, a, *lda, (double *)pack, *ldp, *alpha);
}
QOR_KERNEL_API void QOR_BLAS_NAME(sgemm_copyat_1_brc) QOR_BRC_COPYA_ARGS(float) {
  if (*m <= 0 || *k <= 0) return;
  brc_pack_a<8, BRC_T, false>(*m, *k, a, *lda, (float *)pack, *ldp, *alpha);
}

#define QOR_BRC_COPYA(name, T, MR, Op)                                                            \
  QOR_KERNEL_API void QOR_BLAS_NAME(name) QOR_BRC_COPYA_ARGS(T) {                                 \
    if (*m <= 0 || *k <= 0) return;                                                               \
    brc_pack_a<MR, Op, false>(*m, *k, a, *lda, (T *)pack, *ldp, *alpha);                          \
  }
QOR_BRC_COPYA(zgemm_copyan_brc, c16, 2, BRC_N)
QOR_BRC_COPYA(zgemm_copyat_brc, c16, 2, BRC_T)
QOR_BRC_COPYA(zgemm_copyac_brc, c16, 2, BRC_C)
QOR_BRC_COPYA(cgemm_copyan_brc, c8, 4, BRC_N)
QOR_BRC_COPYA(cgemm_copyat_brc, c8, 4, BRC_T)
QOR_BRC_COPYA(cgemm_copyac_brc, c8, 4, BRC_C)

#define QOR_BRC_COPYB_REAL(name, R, Dup, Op)                                                      \
  QOR_KERNEL_API void QOR_BLAS_NAME(name) QOR_BRC_COPYB_ARGS(R) {                                 \
    brc_pack_b<Dup, Op>(*k, *n, b, *ldb, (R *)pack, *ldp);                                        \
  }
QOR_BRC_COPYB_REAL(dgemm_copybn_brc, double, 1, BRC_N)
QOR_BRC_COPYB_REAL(dgemm_copybt_brc, double, 1, BRC_T)
QOR_BRC_COPYB_REAL(sgemm_copybn_brc, float, 2, BRC_N)
QOR_BRC_COPYB_REAL(sgemm_copybt_brc, float, 2, BRC_T)

#define QOR_BRC_COPYB_CPLX(name, T, Op)                                                           \
  QOR_KERNEL_API void QOR_BLAS_NAME(name) QOR_BRC_COPYB_ARGS(T) {                                 \
    brc_pack_cb<Op>(*k, *n, b, *ldb, (T *)pack, *ldp);                                            \
  }
QOR_BRC_COPYB_CPLX(zgemm_copybn_brc, c16, BRC_N)
QOR_BRC_COPYB_CPLX(zgemm_copybt_brc, c16, BRC_T)
QOR_BRC_COPYB_CPLX(zgemm_copybc_brc, c16, BRC_C)
QOR_BRC_COPYB_CPLX(cgemm_copybn_brc, c8, BRC_N)
QOR_BRC_COPYB_CPLX(cgemm_copybt_brc, c8, BRC_T)
QOR_BRC_COPYB_CPLX(cgemm_copybc_brc, c8, BRC_C)
