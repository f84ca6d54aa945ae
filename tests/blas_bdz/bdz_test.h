// Shared helpers of the tests of the GEMM paths for processors with FMA4: their routines in every
// kernel set by exported name, the panel and pack layouts, and scalar models of the packs, the
// micro-kernels and the three drivers written from their order of operations (fma in the
// models wherever the path fuses).
#pragma once
#include <math.h>

#include <vector>

#include "blas/kernels/kernel_set.h"
#include "blas_gemm/gemm_test.h"

typedef void (*bdz_blk_fn)(const qor_int *, const qor_int *, const qor_int *, qor_int *, qor_int *, qor_int *,
                           qor_int *, qor_int *, qor_int *);
typedef void (*bdz_bufs_fn)(const qor_int *, const qor_int *, const qor_int *, void **, void **, void **, void **);
typedef void (*bdz_free_fn)(void *);
template <class T>
using bdz_copy_fn = void (*)(const qor_int *, const qor_int *, const T *, const qor_int *, T *, const void *,
                             const T *);
template <class T>
using bdz_pack_fn = void (*)(const qor_int *, const qor_int *, const T *, const qor_int *, const T *, T *,
                             const void *);
template <class T>
using bdz_kernel_fn = void (*)(const qor_int *, const qor_int *, const qor_int *, const T *, const T *, const T *,
                               T *, qor_int);
// The double micro-kernel's record: seven 64-bit fields.
struct dgemm_bdz_record {
  const double *apack, *bpack;
  double *c;
  qor_int rows, cols, kcur, ldc;
};
typedef void (*bdz_dkernel_fn)(const dgemm_bdz_record *, const void *);

struct bdz_routines {
  gemm_fn<double> xdgemm_bdz, dgemm_pst_brc;
  gemm_fn<float> xsgemm_bdz, sgemm_pst;
  gemm_fn<c16> xzgemm_bdz, zgemm_pst;
  bdz_blk_fn dgemm_blk_info_bdz, sgemm_blk_info_bdz, zgemm_blk_info_bdz;
  bdz_bufs_fn dgemm_getbufs_bdz, sgemm_getbufs_bdz, zgemm_getbufs_bdz;
  bdz_free_fn dgemm_freebufs_bdz, sgemm_freebufs_bdz, zgemm_freebufs_bdz;
  copya_fn<double> dgemm_copyan_bdz, dgemm_copyat_bdz;
  copyb6_fn dgemm_copybn_bdz, dgemm_copybt_bdz;
  bdz_dkernel_fn dgemm_kernel_bdz;
  bdz_pack_fn<float> sgemm_scopy_down24_bdz, sgemm_scopy_right24_bdz, sgemm_scopy_right4_bdz, sgemm_scopy_down4_bdz;
  bdz_copy_fn<float> sgemm_copyan_bdz, sgemm_copyat_bdz, sgemm_copybn_bdz, sgemm_copybt_bdz;
  bdz_kernel_fn<float> sgemm_kernel_0_bdz;
  bdz_pack_fn<c16> zgemm_zcopy_down6_bdz, zgemm_zcopy_right6_bdz, zgemm_zccopy_right6_bdz, zgemm_zcopy_right1_bdz,
      zgemm_zcopy_down1_bdz, zgemm_zccopy_down1_bdz;
  bdz_copy_fn<c16> zgemm_copyan_bdz, zgemm_copyat_bdz, zgemm_copyac_bdz, zgemm_copybn_bdz, zgemm_copybt_bdz,
      zgemm_copybc_bdz;
  bdz_kernel_fn<c16> zgemm_kernel_0_bdz;
  // The Barcelona entries, which the routing must prefer when both family tests pass.
  gemm_fn<double> xdgemm1_brc;
  gemm_fn<float> xsgemm1_brc;
  gemm_fn<c16> xzgemm_brc;
  gemm_fn<c8> xcgemm_brc;
};

#define BDZ_ROUTINES(X)                                                                             \
  X(xdgemm_bdz) X(dgemm_pst_brc) X(xsgemm_bdz) X(sgemm_pst) X(xzgemm_bdz) X(zgemm_pst)           \
  X(dgemm_blk_info_bdz) X(sgemm_blk_info_bdz) X(zgemm_blk_info_bdz) X(dgemm_getbufs_bdz)         \
  X(sgemm_getbufs_bdz) X(zgemm_getbufs_bdz) X(dgemm_freebufs_bdz) X(sgemm_freebufs_bdz)          \
  X(zgemm_freebufs_bdz) X(dgemm_copyan_bdz) X(dgemm_copyat_bdz) X(dgemm_copybn_bdz)              \
  X(dgemm_copybt_bdz) X(dgemm_kernel_bdz) X(sgemm_scopy_down24_bdz) X(sgemm_scopy_right24_bdz)   \
  X(sgemm_scopy_right4_bdz) X(sgemm_scopy_down4_bdz) X(sgemm_copyan_bdz) X(sgemm_copyat_bdz)     \
  X(sgemm_copybn_bdz) X(sgemm_copybt_bdz) X(sgemm_kernel_0_bdz) X(zgemm_zcopy_down6_bdz)         \
  X(zgemm_zcopy_right6_bdz) X(zgemm_zccopy_right6_bdz) X(zgemm_zcopy_right1_bdz)                 \
  X(zgemm_zcopy_down1_bdz) X(zgemm_zccopy_down1_bdz) X(zgemm_copyan_bdz) X(zgemm_copyat_bdz)     \
  X(zgemm_copyac_bdz) X(zgemm_copybn_bdz) X(zgemm_copybt_bdz) X(zgemm_copybc_bdz)                \
  X(zgemm_kernel_0_bdz) X(xdgemm1_brc) X(xsgemm1_brc) X(xzgemm_brc) X(xcgemm_brc)

// The routines of set i (0..7, the dispatchers' order).
const bdz_routines &bdz_of(int set);

namespace bz {
using namespace gg;

inline float fused(float a, float b, float c) { return fmaf(a, b, c); }
inline double fused(double a, double b, double c) { return fma(a, b, c); }

// Widths of the panels an extent is cut into: full panels of w, then the listed remainder widths
// whose bit is set in what is left, largest first.
inline std::vector<qor_int> panel_widths(qor_int extent, qor_int w, std::initializer_list<qor_int> rest) {
  std::vector<qor_int> out;
  qor_int left = extent;
  for (; left >= w; left -= w) out.push_back(w);
  for (qor_int r : rest)
    if (left & r) out.push_back(r);
  return out;
}
inline std::vector<qor_int> panels24(qor_int m) { return panel_widths(m, 24, {16, 8, 4, 2, 1}); }
inline std::vector<qor_int> panels4(qor_int n) { return panel_widths(n, 4, {2, 1}); }
inline std::vector<qor_int> panels6(qor_int m) { return panel_widths(m, 6, {4, 2, 1}); }

// Offset of value (p, l) in a panel pack with these widths and k steps.
inline size_t panel_offset(const std::vector<qor_int> &widths, qor_int k, qor_int p, qor_int l) {
  qor_int p0 = 0;
  for (qor_int w : widths) {
    if (p < p0 + w) return (size_t)(p0 * k + l * w + (p - p0));
    p0 += w;
  }
  return (size_t)-1;
}
// Width of the panel holding index p.
inline qor_int panel_width_at(const std::vector<qor_int> &widths, qor_int p) {
  qor_int p0 = 0;
  for (qor_int w : widths) {
    if (p < p0 + w) return w;
    p0 += w;
  }
  return 0;
}

// A value as the packs store it: scale exactly 1 copies, exactly -1 negates (sign bits), any other
// scale multiplies; the conjugating packs take alpha*conj(x).
template <class T> T pack_value(T alpha, T x, bool conj) {
  if constexpr (is_cplx<T>) {
    typedef real_of<T> R;
    if (alpha.re == 1 && alpha.im == 0) return conj ? T{x.re, -x.im} : x;
    if (alpha.re == -1 && alpha.im == 0) return conj ? T{-x.re, x.im} : T{-x.re, -x.im};
    R rr = x.re * alpha.re, ii = x.im * alpha.im, ri = x.re * alpha.im, ir = x.im * alpha.re;
    return conj ? T{rr + ii, ri - ir} : T{rr - ii, ir + ri};
  } else {
    if (alpha == 1) return x;
    if (alpha == -1) return -x;
    return alpha * x;
  }
}

// Two partial sums (even and odd steps of the groups of four) in these single-kernel blocks.
inline bool single_two_sums(qor_int rows, qor_int cols) {
  static const struct { qor_int rows; bool c4, c2, c1; } table[] = {
      {24, false, false, false}, {16, false, false, false}, {8, true, false, true},
      {4, true, false, true},    {2, true, false, true},    {1, false, false, true}};
  for (auto &t : table)
    if (t.rows == rows) return cols == 4 ? t.c4 : cols == 2 ? t.c2 : t.c1;
  return false;
}

// The sum of one element of a single-kernel block, from the step values x(l) * y(l).
template <class GetA, class GetB> float single_chain(qor_int k, bool two, GetA ga, GetB gb) {
  float s = 0;
  qor_int l = 0;
  if (two) {
    float e = 0, o = 0;
    const qor_int q = k / 4;
    for (; l < 4 * q; l++) {
      if (l % 2 == 0) e = fused(ga(l), gb(l), e);
      else o = fused(ga(l), gb(l), o);
    }
    s = q >= 1 ? e + o : e;
  }
  for (; l < k; l++) s = fused(ga(l), gb(l), s);
  return s;
}

// The complex kernel's four fused chains and their combination into C.
template <class GetA, class GetB> c16 complex_update(c16 c, qor_int k, GetA ga, GetB gb) {
  double p = 0, q = 0, r = 0, s = 0;
  for (qor_int l = 0; l < k; l++) {
    c16 a = ga(l), b = gb(l);
    p = fused(a.re, b.re, p);
    q = fused(a.im, b.im, q);
    r = fused(a.im, b.re, r);
    s = fused(a.re, b.im, s);
  }
  double re = p - q, im = r + s;
  return c16{c.re + re, c.im + im};
}

// Beta first, as the paths scale C: exact zeros for a zero beta, one product otherwise.
template <class T> void model_scale(qor_int m, qor_int n, T beta, T *c, qor_int ldc) {
  if (is_one(beta)) return;
  for (qor_int j = 0; j < n; j++)
    for (qor_int i = 0; i < m; i++) c[i + j * ldc] = is_zero(beta) ? mk<T>(0, 0) : mul(beta, c[i + j * ldc]);
}

}  // namespace bz
