// Helpers of the complex GEMM kernel tests: the set routines that are not in the set table (the
// unbuffered GEMM and the inner kernels) for all eight sets, matrices in exact-size buffers at
// chosen offsets, complex arithmetic for the scalar models (each product rounded, then summed),
// comparisons and the long-double error bound.
#pragma once
#include <gtest/gtest.h>
#include <math.h>
#include <stdint.h>

#include <algorithm>
#include <array>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "blas/kernels/kernel_set.h"
#include "common/blas_test.h"

namespace gc {

typedef qor_complex8 c8;
typedef qor_complex16 c16;
template <class T> using real_of = typename qt::elem<T>::real;
template <class T> constexpr bool is_single = std::is_same<T, c8>::value;

template <class T>
using pst_fn = void(const char *, const char *, const qor_int *, const qor_int *, const qor_int *, const T *,
                    const T *, const qor_int *, const T *, const qor_int *, const T *, T *, const qor_int *, int,
                    int);
template <class T>
using inner_fn = void(const qor_int *, const qor_int *, const qor_int *, const real_of<T> *, const real_of<T> *,
                      const qor_int *, T *, const qor_int *, real_of<T> *, const real_of<T> *);

}  // namespace gc

#define GC_DECLARE(set)                                                                          \
  QOR_INTERNAL gc::pst_fn<gc::c16> qor_blas_##set##_zgemm_pst;                                   \
  QOR_INTERNAL gc::pst_fn<gc::c8> qor_blas_##set##_cgemm_pst;                                    \
  QOR_INTERNAL gc::inner_fn<gc::c16> qor_blas_##set##_zgemm_inner, qor_blas_##set##_zgemm_inner_roll, \
      qor_blas_##set##_zgemm_inner_z_roll, qor_blas_##set##_zgemm_inner_b_roll;                 \
  QOR_INTERNAL gc::inner_fn<gc::c8> qor_blas_##set##_cgemm_inner, qor_blas_##set##_cgemm_inner_roll, \
      qor_blas_##set##_cgemm_inner_z_roll, qor_blas_##set##_cgemm_inner_b_roll;
GC_DECLARE(def)
GC_DECLARE(cnr_def)
GC_DECLARE(vq)
GC_DECLARE(vq3)
GC_DECLARE(avx)
GC_DECLARE(avx2)
GC_DECLARE(avx512_dyr)
GC_DECLARE(avx512)
#undef GC_DECLARE

namespace gc {

// Set routines in dispatcher order (def, cnr_def, vq, vq3, avx, avx2, avx512_dyr, avx512).
#define GC_SETS(p, suffix)                                                                       \
  {qor_blas_def_##p##suffix, qor_blas_cnr_def_##p##suffix, qor_blas_vq_##p##suffix,              \
   qor_blas_vq3_##p##suffix, qor_blas_avx_##p##suffix, qor_blas_avx2_##p##suffix,               \
   qor_blas_avx512_dyr_##p##suffix, qor_blas_avx512_##p##suffix}
template <class T> pst_fn<T> *pst_of(int set) {
  static pst_fn<c16> *const z[8] = GC_SETS(z, gemm_pst);
  static pst_fn<c8> *const c[8] = GC_SETS(c, gemm_pst);
  if constexpr (is_single<T>) return c[set];
  else return z[set];
}
// Members: 0 plain (64 steps), 1 _roll, 2 _z_roll, 3 _b_roll.
template <class T> inner_fn<T> *inner_of(int set, int member) {
  static inner_fn<c16> *const z[4][8] = {GC_SETS(z, gemm_inner), GC_SETS(z, gemm_inner_roll),
                                         GC_SETS(z, gemm_inner_z_roll), GC_SETS(z, gemm_inner_b_roll)};
  static inner_fn<c8> *const c[4][8] = {GC_SETS(c, gemm_inner), GC_SETS(c, gemm_inner_roll),
                                        GC_SETS(c, gemm_inner_z_roll), GC_SETS(c, gemm_inner_b_roll)};
  if constexpr (is_single<T>) return c[member][set];
  else return z[member][set];
}
#undef GC_SETS

// ---- Element arithmetic of the models: u*v = (ur*vr - ui*vi, ur*vi + ui*vr), each product
// rounded to the element precision before the sums (the tests compile without FMA).
template <class T> inline T cm(T u, T v) {
  real_of<T> rr = u.re * v.re, ii = u.im * v.im, ri = u.re * v.im, ir = u.im * v.re;
  return T{rr - ii, ri + ir};
}
template <class T> inline T ca(T u, T v) { return T{u.re + v.re, u.im + v.im}; }
template <class T> inline T cj(T u) { return T{u.re, -u.im}; }
template <class T> inline bool zero_c(T u) { return u.re == 0 && u.im == 0; }
template <class T> inline bool one_c(T u) { return u.re == 1 && u.im == 0; }

// A column-major matrix of rows x cols with leading dimension ld, stored in a buffer that ends at
// its last element, starting `offset` bytes past a 16-byte boundary.
template <class T> struct matrix {
  int64_t rows = 0, cols = 0, ld = 1;
  qt::buffer<T> buf;
  matrix(int64_t r, int64_t c, int64_t l, size_t offset) : rows(r), cols(c), ld(l) {
    buf.reset(r > 0 && c > 0 ? (size_t)(l * (c - 1) + r) : 0, offset);
  }
  T *p() { return buf.data; }
  T &at(int64_t i, int64_t j) { return buf[(size_t)(i + j * ld)]; }
  void fill(uint64_t seed) { buf.fill_random(seed); }
};

// Same bits, or NaN in both (payloads of NaNs are not part of the contract).
template <class R> inline bool same_real(R a, R b) {
  if (isnan(a) || isnan(b)) return isnan(a) && isnan(b);
  return memcmp(&a, &b, sizeof(R)) == 0;
}
template <class T> inline bool same_elem(T a, T b) { return same_real(a.re, b.re) && same_real(a.im, b.im); }
template <class T> inline std::string show(T v) {
  char s[96];
  snprintf(s, sizeof s, "(%a, %a)", (double)v.re, (double)v.im);
  return s;
}

// Interesting scalars: the real specials as complex values, and complex values with one zero or
// NaN part.
template <class T> std::vector<T> special_scalars() {
  typedef real_of<T> R;
  R nan = (R)NAN, inf = (R)INFINITY;
  return {T{0, 0},   T{-0.0f, 0}, T{0, -0.0f}, T{-0.0f, -0.0f}, T{1, 0},  T{-1, 0},
          T{2.5, 0}, T{nan, 0},   T{inf, 0},   T{0, 1},         T{0, nan}, T{1, nan},
          T{nan, 1}, T{0.5, -1.25}, T{1, (R)1e-30}};
}

}  // namespace gc
