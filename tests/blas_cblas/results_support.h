// Helpers of the result tests: the C wrappers of each precision under common names, logical
// matrices written into row-major or column-major storage (full, band, packed), and comparison.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <limits>
#include <string>
#include <vector>

#include "common/blas_test.h"
#include "qor.h"
#include "qor_cblas.h"

namespace rt {

// Every case runs under a forced processor class: make sure it is the active one.
class Forced : public ::testing::Test {
 protected:
  void SetUp() override {
    const char *forced = getenv("QOR_CPU_CLASS");
    ASSERT_NE(forced, nullptr);
    ASSERT_EQ(qor_serv_cpu_detect(), atoi(forced));
  }
};

template <class E>
struct api;

// Scalars as the wrappers take them: reals by value, complex by address.
inline float sc(const float &v) { return v; }
inline double sc(const double &v) { return v; }
inline const void *sc(const qor_complex8 &v) { return &v; }
inline const void *sc(const qor_complex16 &v) { return &v; }

// symv, sbmv, spmv, syr, spr, syr2, spr2 and syrk, syr2k name the symmetric kinds in real and
// the Hermitian ones in complex precision; csymv does not exist, the complex symmetric level-3
// kinds are sy_mm, sy_rk, sy_r2k.
#define RT_API(E, p, herm_mv, herm_bmv, herm_pmv, herm_r, herm_pr, herm_r2, herm_pr2, ger_u, ger_c,   \
               herm_mm, herm_rk, herm_r2k, REAL)                                                     \
  template <>                                                                                       \
  struct api<E> {                                                                                   \
    typedef REAL real;                                                                              \
    static constexpr auto gemv = &cblas_##p##gemv;                                                  \
    static constexpr auto gbmv = &cblas_##p##gbmv;                                                  \
    static constexpr auto symv = &cblas_##herm_mv;                                                  \
    static constexpr auto sbmv = &cblas_##herm_bmv;                                                 \
    static constexpr auto spmv = &cblas_##herm_pmv;                                                 \
    static constexpr auto trmv = &cblas_##p##trmv;                                                  \
    static constexpr auto trsv = &cblas_##p##trsv;                                                  \
    static constexpr auto tbmv = &cblas_##p##tbmv;                                                  \
    static constexpr auto tbsv = &cblas_##p##tbsv;                                                  \
    static constexpr auto tpmv = &cblas_##p##tpmv;                                                  \
    static constexpr auto tpsv = &cblas_##p##tpsv;                                                  \
    static constexpr auto geru = &cblas_##ger_u;                                                    \
    static constexpr auto gerc = &cblas_##ger_c;                                                    \
    static constexpr auto syr = &cblas_##herm_r;                                                    \
    static constexpr auto spr = &cblas_##herm_pr;                                                   \
    static constexpr auto syr2 = &cblas_##herm_r2;                                                  \
    static constexpr auto spr2 = &cblas_##herm_pr2;                                                 \
    static constexpr auto gemm = &cblas_##p##gemm;                                                  \
    static constexpr auto sy_mm = &cblas_##p##symm;                                                 \
    static constexpr auto he_mm = &cblas_##herm_mm;                                                 \
    static constexpr auto sy_rk = &cblas_##p##syrk;                                                 \
    static constexpr auto he_rk = &cblas_##herm_rk;                                                 \
    static constexpr auto sy_r2k = &cblas_##p##syr2k;                                               \
    static constexpr auto he_r2k = &cblas_##herm_r2k;                                               \
    static constexpr auto trmm = &cblas_##p##trmm;                                                  \
    static constexpr auto trsm = &cblas_##p##trsm;                                                  \
  };
RT_API(float, s, ssymv, ssbmv, sspmv, ssyr, sspr, ssyr2, sspr2, sger, sger, ssymm, ssyrk, ssyr2k, float)
RT_API(double, d, dsymv, dsbmv, dspmv, dsyr, dspr, dsyr2, dspr2, dger, dger, dsymm, dsyrk, dsyr2k, double)
RT_API(qor_complex8, c, chemv, chbmv, chpmv, cher, chpr, cher2, chpr2, cgeru, cgerc, chemm, cherk, cher2k, float)
RT_API(qor_complex16, z, zhemv, zhbmv, zhpmv, zher, zhpr, zher2, zhpr2, zgeru, zgerc, zhemm, zherk, zher2k, double)
#undef RT_API

template <class E>
constexpr bool is_complex = qt::elem<E>::complex;

// A scalar with a nonzero imaginary part in complex precision.
template <class E>
E scalar(double re, double im) {
  qt::ld v = {re, is_complex<E> ? im : 0};
  return qt::from_ld<E>(v);
}

// Where element (i, j) of a logical matrix lives in each storage.
enum storage_kind { full, band_general, band_upper, band_lower, packed_upper, packed_lower };

struct layout_map {
  storage_kind kind;
  bool row;
  int n;        // order (packed), or number of rows (full, band)
  int ld;
  int kl, ku;   // band widths (band_general), or k in ku (band_upper/lower)
  // Index into the storage, or -1 when (i, j) is not stored.
  long at(int i, int j) const {
    switch (kind) {
      case full: return row ? (long)i * ld + j : i + (long)j * ld;
      case band_general:
        if (j - i > ku || i - j > kl) return -1;
        return row ? (long)i * ld + (kl + j - i) : (ku + i - j) + (long)j * ld;
      case band_upper:
        if (j < i || j - i > ku) return -1;
        return row ? (long)i * ld + (j - i) : (ku + i - j) + (long)j * ld;
      case band_lower:
        if (j > i || i - j > ku) return -1;
        return row ? (long)i * ld + (ku + j - i) : (i - j) + (long)j * ld;
      case packed_upper:
        if (j < i) return -1;
        return row ? (long)j - i + (long)i * (2L * n - i + 1) / 2 : i + (long)j * (j + 1) / 2;
      case packed_lower:
        if (j > i) return -1;
        return row ? j + (long)i * (i + 1) / 2 : (long)i - j + (long)j * (2L * n - j + 1) / 2;
    }
    return -1;
  }
};

// A logical rows x cols matrix and its two storages (each first filled with its own garbage).
template <class E>
struct stored {
  int rows, cols;
  std::vector<E> logical;
  layout_map map_row, map_col;
  std::vector<E> row, col;

  stored(int rows_, int cols_, layout_map mr, layout_map mc, size_t size, uint64_t seed)
      : rows(rows_), cols(cols_), logical((size_t)rows_ * cols_), map_row(mr), map_col(mc),
        row(size), col(size) {
    qt::rng r(seed);
    for (E &e : logical) e = qt::random_elem<E>(r);
    for (E &e : row) e = qt::random_elem<E>(r);
    for (E &e : col) e = qt::random_elem<E>(r);
    write();
  }
  E &at(int i, int j) { return logical[(size_t)i + (size_t)j * rows]; }
  void write() {
    for (int j = 0; j < cols; ++j)
      for (int i = 0; i < rows; ++i) {
        const long r = map_row.at(i, j), c = map_col.at(i, j);
        if (r >= 0) row[(size_t)r] = at(i, j);
        if (c >= 0) col[(size_t)c] = at(i, j);
      }
  }
};

template <class E>
double tolerance() {
  return 512 * (double)std::numeric_limits<typename qt::elem<E>::real>::epsilon();
}

inline bool close(qt::ld a, qt::ld b, double tol) {
  const long double scale = 1 + fabsl(a.re) + fabsl(a.im) + fabsl(b.re) + fabsl(b.im);
  return fabsl(a.re - b.re) <= tol * scale && fabsl(a.im - b.im) <= tol * scale;
}

// Both storages hold the same logical matrix (the elements both store).
template <class E>
void ExpectSameMatrix(const stored<E> &s, const std::string &label) {
  int bad = 0;
  for (int j = 0; j < s.cols; ++j)
    for (int i = 0; i < s.rows; ++i) {
      const long r = s.map_row.at(i, j), c = s.map_col.at(i, j);
      if (r < 0 || c < 0) continue;
      const qt::ld a = qt::to_ld(s.row[(size_t)r]), b = qt::to_ld(s.col[(size_t)c]);
      if (!close(a, b, tolerance<E>()) && bad++ < 5)
        ADD_FAILURE() << label << ": element (" << i << ", " << j << "): row-major " << (double)a.re
                      << "," << (double)a.im << " column-major " << (double)b.re << ","
                      << (double)b.im;
    }
}

template <class E>
void ExpectSameVector(const std::vector<E> &a, const std::vector<E> &b, const std::string &label) {
  ASSERT_EQ(a.size(), b.size());
  int bad = 0;
  for (size_t k = 0; k < a.size(); ++k)
    if (!close(qt::to_ld(a[k]), qt::to_ld(b[k]), tolerance<E>()) && bad++ < 5)
      ADD_FAILURE() << label << ": element " << k << ": row-major " << (double)qt::to_ld(a[k]).re
                    << "," << (double)qt::to_ld(a[k]).im << " column-major "
                    << (double)qt::to_ld(b[k]).re << "," << (double)qt::to_ld(b[k]).im;
}

template <class E>
std::vector<E> random_vector(size_t len, uint64_t seed) {
  std::vector<E> v(len);
  qt::rng r(seed);
  for (E &e : v) e = qt::random_elem<E>(r);
  return v;
}

inline const char *trans_name(CBLAS_TRANSPOSE t) { return t == CblasNoTrans ? "N" : t == CblasTrans ? "T" : "C"; }

}  // namespace rt
