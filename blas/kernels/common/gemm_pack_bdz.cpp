// Panel packs of the single and complex double GEMM paths for processors with FMA4, and the copy
// entries through which the paths reach them.
//
// The extent mn (rows of op(A), or columns of op(B)) is cut into panels of width W while W remain,
// then into one panel of each power of two whose bit is set in the rest, largest first (W = 24:
// 16, 8, 4, 2, 1; W = 6: 4, 2, 1; W = 4: 2, 1). A panel of width w starting at p0 holds, step by
// step, the w values (p0, l) ... (p0 + w - 1, l); panels follow each other without gap or
// padding, exactly mn*k values in all, and nothing outside the block is read. A "down" pack reads
// value (p, l) at src[p + l*ld], a "right" pack at src[l + p*ld].
//
// Scaling, chosen once per call: a scale of exactly 1 copies the bits (the conjugating packs flip
// the sign of the imaginary part), exactly -1 flips the sign bits (conjugating: the real part's
// only, giving -conj(x)), any other scale, NaN included, multiplies: one rounding per real
// value, and for complex values four rounded products, then one rounded sum each.
#include "blas/kernels/common/complex_ops.h"
#include "blas/kernels/common/gemm_bdz.h"

QOR_CLASS_BEGIN

enum bdz_scaling { BDZ_COPY, BDZ_NEGATE, BDZ_MULTIPLY };

template <class T> static inline bdz_scaling bdz_scaling_of(T alpha) {
  if (re(alpha) == 1 && im(alpha) == 0) return BDZ_COPY;
  if (re(alpha) == -1 && im(alpha) == 0) return BDZ_NEGATE;
  return BDZ_MULTIPLY;
}

template <bool Conj, class T> static inline if_real<T> bdz_scaled(bdz_scaling s, T alpha, T x) {
  return s == BDZ_COPY ? x : s == BDZ_NEGATE ? -x : alpha * x;
}
template <bool Conj, class T> static inline if_cplx<T> bdz_scaled(bdz_scaling s, T alpha, T x) {
  if (s == BDZ_COPY) return Conj ? T{x.re, -x.im} : x;
  if (s == BDZ_NEGATE) return Conj ? T{-x.re, x.im} : T{-x.re, -x.im};
  if (Conj)
    return T{rounded(x.re * alpha.re) + rounded(x.im * alpha.im), rounded(x.re * alpha.im) - rounded(x.im * alpha.re)};
  return T{rounded(x.re * alpha.re) - rounded(x.im * alpha.im), rounded(x.im * alpha.re) + rounded(x.re * alpha.im)};
}

// One panel of width w starting at p0; returns the end of what it wrote.
template <bool Down, bool Conj, class T>
static T *bdz_panel(qor_int w, qor_int k, const T *src, qor_int ld, qor_int p0, bdz_scaling s, T alpha, T *dst) {
  if (Down) {
    for (qor_int l = 0; l < k; l++) {
      const T *col = src + p0 + l * ld;
      for (qor_int i = 0; i < w; i++) dst[l * w + i] = bdz_scaled<Conj>(s, alpha, col[i]);
    }
  } else {
    for (qor_int i = 0; i < w; i++) {
      const T *row = src + (p0 + i) * ld;
      for (qor_int l = 0; l < k; l++) dst[l * w + i] = bdz_scaled<Conj>(s, alpha, row[l]);
    }
  }
  return dst + w * k;
}

// The largest power of two below W (0 for W = 1): the widest remainder panel.
static constexpr qor_int bdz_top_remainder(qor_int w) {
  qor_int t = 1;
  while (2 * t < w) t *= 2;
  return w > 1 ? t : 0;
}

template <int W, bool Down, bool Conj, class T>
static void bdz_pack(qor_int k, qor_int mn, const T *src, qor_int ld, T alpha, T *dst) {
  if (k <= 0 || mn <= 0) return;
  const bdz_scaling s = bdz_scaling_of(alpha);
  qor_int p0 = 0;
  for (; mn - p0 >= W; p0 += W) dst = bdz_panel<Down, Conj>(W, k, src, ld, p0, s, alpha, dst);
  const qor_int rest = mn - p0;
  for (qor_int w = bdz_top_remainder(W); w >= 1; w /= 2) {
    if (rest & w) {
      dst = bdz_panel<Down, Conj>(w, k, src, ld, p0, s, alpha, dst);
      p0 += w;
    }
  }
}

QOR_CLASS_END

using namespace qor::QOR_CLASS;

#define QOR_BDZ_PACK(name, T, W, Down, Conj)                                                     \
  QOR_KERNEL_API void QOR_BLAS_NAME(name) QOR_BDZ_PACK_ARGS(T) {                                 \
    bdz_pack<W, Down, Conj>(*k, *mn, src, *ld, *alpha, dst);                                     \
  }
QOR_BDZ_PACK(sgemm_scopy_down24_bdz, float, 24, true, false)
QOR_BDZ_PACK(sgemm_scopy_right24_bdz, float, 24, false, false)
QOR_BDZ_PACK(sgemm_scopy_right4_bdz, float, 4, false, false)
QOR_BDZ_PACK(sgemm_scopy_down4_bdz, float, 4, true, false)
QOR_BDZ_PACK(zgemm_zcopy_down6_bdz, qor_complex16, 6, true, false)
QOR_BDZ_PACK(zgemm_zcopy_right6_bdz, qor_complex16, 6, false, false)
QOR_BDZ_PACK(zgemm_zccopy_right6_bdz, qor_complex16, 6, false, true)
QOR_BDZ_PACK(zgemm_zcopy_right1_bdz, qor_complex16, 1, false, false)
QOR_BDZ_PACK(zgemm_zcopy_down1_bdz, qor_complex16, 1, true, false)
QOR_BDZ_PACK(zgemm_zccopy_down1_bdz, qor_complex16, 1, true, true)

// Copy entries. A: (rows m, steps n) of op(A), packed with the path's alpha. B: (steps m,
// columns n) of op(B), packed with the factor 1 whatever alpha they receive.
#define QOR_BDZ_COPY_A(name, pack, T)                                                            \
  QOR_KERNEL_API void QOR_BLAS_NAME(name) QOR_BDZ_COPY_ARGS(T) {                                 \
    QOR_BLAS_NAME(pack)(n, m, src, ld, alpha, dst, z);                                           \
  }
#define QOR_BDZ_COPY_B(name, pack, T)                                                            \
  QOR_KERNEL_API void QOR_BLAS_NAME(name) QOR_BDZ_COPY_ARGS(T) {                                 \
    const T one = qor::QOR_CLASS::one<T>();                                                      \
    QOR_BLAS_NAME(pack)(m, n, src, ld, &one, dst, z);                                            \
  }
QOR_BDZ_COPY_A(sgemm_copyan_bdz, sgemm_scopy_down24_bdz, float)
QOR_BDZ_COPY_A(sgemm_copyat_bdz, sgemm_scopy_right24_bdz, float)
QOR_BDZ_COPY_B(sgemm_copybn_bdz, sgemm_scopy_right4_bdz, float)
QOR_BDZ_COPY_B(sgemm_copybt_bdz, sgemm_scopy_down4_bdz, float)
QOR_BDZ_COPY_A(zgemm_copyan_bdz, zgemm_zcopy_down6_bdz, qor_complex16)
QOR_BDZ_COPY_A(zgemm_copyat_bdz, zgemm_zcopy_right6_bdz, qor_complex16)
QOR_BDZ_COPY_A(zgemm_copyac_bdz, zgemm_zccopy_right6_bdz, qor_complex16)
QOR_BDZ_COPY_B(zgemm_copybn_bdz, zgemm_zcopy_right1_bdz, qor_complex16)
QOR_BDZ_COPY_B(zgemm_copybt_bdz, zgemm_zcopy_down1_bdz, qor_complex16)
QOR_BDZ_COPY_B(zgemm_copybc_bdz, zgemm_zccopy_down1_bdz, qor_complex16)
