// Level 2 through the whole road: a row-major call gives the result of the column-major call on
// the same logical matrix stored by columns, in every precision, for every routine.
#include "results_support.h"

namespace {

using rt::api;
using rt::sc;

const CBLAS_LAYOUT kRow = CblasRowMajor, kCol = CblasColMajor;
const CBLAS_TRANSPOSE kTrans[] = {CblasNoTrans, CblasTrans, CblasConjTrans};
const CBLAS_UPLO kUplo[] = {CblasUpper, CblasLower};
const CBLAS_DIAG kDiag[] = {CblasNonUnit, CblasUnit};
const int kIncs[][2] = {{1, 1}, {2, -1}, {-3, 2}};

template <class E>
class CblasLevel2 : public rt::Forced {};
typedef ::testing::Types<float, double, qor_complex8, qor_complex16> AllTypes;
TYPED_TEST_SUITE(CblasLevel2, AllTypes);

rt::layout_map Full(bool row, int ld) { return {rt::full, row, 0, ld, 0, 0}; }

std::string Label(const char *what, std::initializer_list<long> values) {
  std::string s = what;
  for (long v : values) s += " " + std::to_string(v);
  return s;
}

// Both vectors bit for bit as they were: nothing but the output may change.
template <class E>
void ExpectUnchanged(const std::vector<E> &now, const std::vector<E> &before, const std::string &label) {
  EXPECT_EQ(memcmp(now.data(), before.data(), now.size() * sizeof(E)), 0) << label << ": input changed";
}

TYPED_TEST(CblasLevel2, Gemv) {
  typedef TypeParam E;
  const E alpha = rt::scalar<E>(1.5, -0.5), beta = rt::scalar<E>(0.5, 0.25);
  const int shapes[][2] = {{3, 4}, {5, 2}, {1, 1}};
  for (CBLAS_TRANSPOSE t : kTrans)
    for (auto &mn : shapes)
      for (auto &inc : kIncs) {
        const int m = mn[0], n = mn[1], nx = t == CblasNoTrans ? n : m, ny = t == CblasNoTrans ? m : n;
        const std::string label = Label("gemv", {t, m, n, inc[0], inc[1]});
        rt::stored<E> a(m, n, Full(true, n + 2), Full(false, m + 1), (size_t)(m + 1) * (n + 2), 1);
        const std::vector<E> x = rt::random_vector<E>(qt::vlen(nx, inc[0]), 2), y0 = rt::random_vector<E>(qt::vlen(ny, inc[1]), 3);
        std::vector<E> xr = x, yr = y0, yc = y0;
        api<E>::gemv(kRow, t, m, n, sc(alpha), a.row.data(), n + 2, xr.data(), inc[0], sc(beta), yr.data(), inc[1]);
        api<E>::gemv(kCol, t, m, n, sc(alpha), a.col.data(), m + 1, x.data(), inc[0], sc(beta), yc.data(), inc[1]);
        rt::ExpectSameVector(yr, yc, label);
        ExpectUnchanged(xr, x, label);
      }
}

TYPED_TEST(CblasLevel2, Gbmv) {
  typedef TypeParam E;
  const E alpha = rt::scalar<E>(-1.0, 0.75), beta = rt::scalar<E>(2.0, -1.0);
  const int shapes[][4] = {{5, 4, 1, 2}, {3, 6, 2, 0}, {4, 4, 0, 1}};
  for (CBLAS_TRANSPOSE t : kTrans)
    for (auto &s : shapes)
      for (auto &inc : kIncs) {
        const int m = s[0], n = s[1], kl = s[2], ku = s[3];
        const int nx = t == CblasNoTrans ? n : m, ny = t == CblasNoTrans ? m : n;
        const int ldr = kl + ku + 2, ldc = kl + ku + 1;
        const std::string label = Label("gbmv", {t, m, n, kl, ku, inc[0], inc[1]});
        rt::stored<E> a(m, n, {rt::band_general, true, m, ldr, kl, ku},
                        {rt::band_general, false, m, ldc, kl, ku}, (size_t)(m + n) * ldr, 4);
        const std::vector<E> x = rt::random_vector<E>(qt::vlen(nx, inc[0]), 5), y0 = rt::random_vector<E>(qt::vlen(ny, inc[1]), 6);
        std::vector<E> xr = x, yr = y0, yc = y0;
        api<E>::gbmv(kRow, t, m, n, kl, ku, sc(alpha), a.row.data(), ldr, xr.data(), inc[0], sc(beta), yr.data(), inc[1]);
        api<E>::gbmv(kCol, t, m, n, kl, ku, sc(alpha), a.col.data(), ldc, x.data(), inc[0], sc(beta), yc.data(), inc[1]);
        rt::ExpectSameVector(yr, yc, label);
        ExpectUnchanged(xr, x, label);
      }
}

// Symmetric (real) and Hermitian (complex) products in full, band and packed storage.
TYPED_TEST(CblasLevel2, SymmetricProducts) {
  typedef TypeParam E;
  const E alpha = rt::scalar<E>(1.25, 0.5), beta = rt::scalar<E>(-0.5, 1.0);
  for (CBLAS_UPLO uplo : kUplo)
    for (int n : {1, 5})
      for (auto &inc : kIncs)
        for (int kind = 0; kind < 3; ++kind)
          for (int k : {0, 1, 3}) {
            if (kind != 1 && k) continue;
            const bool up = uplo == CblasUpper;
            const std::string label = Label(kind == 0 ? "symv" : kind == 1 ? "sbmv" : "spmv", {uplo, n, k, inc[0], inc[1]});
            rt::layout_map mr = Full(true, n + 1), mc = Full(false, n + 2);
            if (kind == 1) {
              mr = {up ? rt::band_upper : rt::band_lower, true, n, k + 2, 0, k};
              mc = {up ? rt::band_upper : rt::band_lower, false, n, k + 1, 0, k};
            } else if (kind == 2) {
              mr = {up ? rt::packed_upper : rt::packed_lower, true, n, 0, 0, 0};
              mc = {up ? rt::packed_upper : rt::packed_lower, false, n, 0, 0, 0};
            }
            rt::stored<E> a(n, n, mr, mc, (size_t)(n + 2) * (n + 2), 7);
            const std::vector<E> x = rt::random_vector<E>(qt::vlen(n, inc[0]), 8), y0 = rt::random_vector<E>(qt::vlen(n, inc[1]), 9);
            std::vector<E> xr = x, yr = y0, yc = y0;
            if (kind == 0) {
              api<E>::symv(kRow, uplo, n, sc(alpha), a.row.data(), n + 1, xr.data(), inc[0], sc(beta), yr.data(), inc[1]);
              api<E>::symv(kCol, uplo, n, sc(alpha), a.col.data(), n + 2, x.data(), inc[0], sc(beta), yc.data(), inc[1]);
            } else if (kind == 1) {
              api<E>::sbmv(kRow, uplo, n, k, sc(alpha), a.row.data(), k + 2, xr.data(), inc[0], sc(beta), yr.data(), inc[1]);
              api<E>::sbmv(kCol, uplo, n, k, sc(alpha), a.col.data(), k + 1, x.data(), inc[0], sc(beta), yc.data(), inc[1]);
            } else {
              api<E>::spmv(kRow, uplo, n, sc(alpha), a.row.data(), xr.data(), inc[0], sc(beta), yr.data(), inc[1]);
              api<E>::spmv(kCol, uplo, n, sc(alpha), a.col.data(), x.data(), inc[0], sc(beta), yc.data(), inc[1]);
            }
            rt::ExpectSameVector(yr, yc, label);
            ExpectUnchanged(xr, x, label);
          }
}

// Triangular products and solves in full, band and packed storage.
TYPED_TEST(CblasLevel2, Triangular) {
  typedef TypeParam E;
  const int n = 5;
  for (CBLAS_UPLO uplo : kUplo)
    for (CBLAS_TRANSPOSE t : kTrans)
      for (CBLAS_DIAG d : kDiag)
        for (int incx : {1, -2})
          for (int kind = 0; kind < 6; ++kind)
            for (int k : {0, 2}) {
              const bool band = kind == 2 || kind == 3, packed = kind >= 4;
              if (!band && k) continue;
              const bool up = uplo == CblasUpper;
              const char *names[] = {"trmv", "trsv", "tbmv", "tbsv", "tpmv", "tpsv"};
              const std::string label = Label(names[kind], {uplo, t, d, incx, k});
              rt::layout_map mr = Full(true, n + 1), mc = Full(false, n + 2);
              if (band) {
                mr = {up ? rt::band_upper : rt::band_lower, true, n, k + 2, 0, k};
                mc = {up ? rt::band_upper : rt::band_lower, false, n, k + 1, 0, k};
              } else if (packed) {
                mr = {up ? rt::packed_upper : rt::packed_lower, true, n, 0, 0, 0};
                mc = {up ? rt::packed_upper : rt::packed_lower, false, n, 0, 0, 0};
              }
              rt::stored<E> a(n, n, mr, mc, (size_t)(n + 2) * (n + 2), 10);
              // A dominant diagonal keeps the solves well conditioned.
              for (int i = 0; i < n; ++i) a.at(i, i) = rt::scalar<E>(4.0 + i, -1.0);
              a.write();
              const std::vector<E> x0 = rt::random_vector<E>(qt::vlen(n, incx), 11);
              std::vector<E> xr = x0, xc = x0;
              const E *ar = a.row.data(), *ac = a.col.data();
              switch (kind) {
                case 0:
                  api<E>::trmv(kRow, uplo, t, d, n, ar, n + 1, xr.data(), incx);
                  api<E>::trmv(kCol, uplo, t, d, n, ac, n + 2, xc.data(), incx);
                  break;
                case 1:
                  api<E>::trsv(kRow, uplo, t, d, n, ar, n + 1, xr.data(), incx);
                  api<E>::trsv(kCol, uplo, t, d, n, ac, n + 2, xc.data(), incx);
                  break;
                case 2:
                  api<E>::tbmv(kRow, uplo, t, d, n, k, ar, k + 2, xr.data(), incx);
                  api<E>::tbmv(kCol, uplo, t, d, n, k, ac, k + 1, xc.data(), incx);
                  break;
                case 3:
                  api<E>::tbsv(kRow, uplo, t, d, n, k, ar, k + 2, xr.data(), incx);
                  api<E>::tbsv(kCol, uplo, t, d, n, k, ac, k + 1, xc.data(), incx);
                  break;
                case 4:
                  api<E>::tpmv(kRow, uplo, t, d, n, ar, xr.data(), incx);
                  api<E>::tpmv(kCol, uplo, t, d, n, ac, xc.data(), incx);
                  break;
                case 5:
                  api<E>::tpsv(kRow, uplo, t, d, n, ar, xr.data(), incx);
                  api<E>::tpsv(kCol, uplo, t, d, n, ac, xc.data(), incx);
                  break;
              }
              rt::ExpectSameVector(xr, xc, label);
            }
}

TYPED_TEST(CblasLevel2, GeneralRank1) {
  typedef TypeParam E;
  const E alpha = rt::scalar<E>(0.75, -1.25);
  const int shapes[][2] = {{3, 4}, {4, 1}, {1, 3}};
  for (auto &mn : shapes)
    for (auto &inc : kIncs)
      for (bool conj : {false, true}) {
        const int m = mn[0], n = mn[1];
        const std::string label = Label(conj ? "gerc" : "geru", {m, n, inc[0], inc[1]});
        rt::stored<E> a(m, n, Full(true, n + 1), Full(false, m + 2), (size_t)(m + 2) * (n + 1), 12);
        const std::vector<E> x = rt::random_vector<E>(qt::vlen(m, inc[0]), 13), y = rt::random_vector<E>(qt::vlen(n, inc[1]), 14);
        std::vector<E> xr = x, yr = y;
        auto ger = conj ? api<E>::gerc : api<E>::geru;
        ger(kRow, m, n, sc(alpha), xr.data(), inc[0], yr.data(), inc[1], a.row.data(), n + 1);
        ger(kCol, m, n, sc(alpha), x.data(), inc[0], y.data(), inc[1], a.col.data(), m + 2);
        rt::ExpectSameMatrix(a, label);
        ExpectUnchanged(xr, x, label);
        ExpectUnchanged(yr, y, label);
      }
}

// Symmetric and Hermitian rank-1 and rank-2 updates in full and packed storage.
TYPED_TEST(CblasLevel2, SymmetricUpdates) {
  typedef TypeParam E;
  typedef typename api<E>::real R;
  const E alpha = rt::scalar<E>(0.75, -1.25);
  const R alpha_real = (R)-0.625;
  for (CBLAS_UPLO uplo : kUplo)
    for (int n : {1, 4})
      for (auto &inc : kIncs)
        for (int kind = 0; kind < 4; ++kind) {
          const bool packed = kind % 2 == 1, up = uplo == CblasUpper;
          const char *names[] = {"syr", "spr", "syr2", "spr2"};
          const std::string label = Label(names[kind], {uplo, n, inc[0], inc[1]});
          rt::layout_map mr = Full(true, n + 1), mc = Full(false, n + 2);
          if (packed) {
            mr = {up ? rt::packed_upper : rt::packed_lower, true, n, 0, 0, 0};
            mc = {up ? rt::packed_upper : rt::packed_lower, false, n, 0, 0, 0};
          }
          rt::stored<E> a(n, n, mr, mc, (size_t)(n + 2) * (n + 2), 15);
          const std::vector<E> x = rt::random_vector<E>(qt::vlen(n, inc[0]), 16), y = rt::random_vector<E>(qt::vlen(n, inc[1]), 17);
          std::vector<E> xr = x, yr = y;
          switch (kind) {
            case 0:
              api<E>::syr(kRow, uplo, n, alpha_real, xr.data(), inc[0], a.row.data(), n + 1);
              api<E>::syr(kCol, uplo, n, alpha_real, x.data(), inc[0], a.col.data(), n + 2);
              break;
            case 1:
              api<E>::spr(kRow, uplo, n, alpha_real, xr.data(), inc[0], a.row.data());
              api<E>::spr(kCol, uplo, n, alpha_real, x.data(), inc[0], a.col.data());
              break;
            case 2:
              api<E>::syr2(kRow, uplo, n, sc(alpha), xr.data(), inc[0], yr.data(), inc[1], a.row.data(), n + 1);
              api<E>::syr2(kCol, uplo, n, sc(alpha), x.data(), inc[0], y.data(), inc[1], a.col.data(), n + 2);
              break;
            case 3:
              api<E>::spr2(kRow, uplo, n, sc(alpha), xr.data(), inc[0], yr.data(), inc[1], a.row.data());
              api<E>::spr2(kCol, uplo, n, sc(alpha), x.data(), inc[0], y.data(), inc[1], a.col.data());
              break;
          }
          rt::ExpectSameMatrix(a, label);
          ExpectUnchanged(xr, x, label);
          ExpectUnchanged(yr, y, label);
        }
}

}  // namespace
