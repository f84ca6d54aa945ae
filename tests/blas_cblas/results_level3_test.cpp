// Level 3 and packed GEMM through the whole road: a row-major call gives the result of the
// column-major call on the same logical matrices stored by columns.
#include "results_support.h"

namespace {

using rt::api;
using rt::sc;

const CBLAS_LAYOUT kRow = CblasRowMajor, kCol = CblasColMajor;
const CBLAS_TRANSPOSE kTrans[] = {CblasNoTrans, CblasTrans, CblasConjTrans};
const CBLAS_UPLO kUplo[] = {CblasUpper, CblasLower};
const CBLAS_SIDE kSide[] = {CblasLeft, CblasRight};
const CBLAS_DIAG kDiag[] = {CblasNonUnit, CblasUnit};

template <class E>
class CblasLevel3 : public rt::Forced {};
typedef ::testing::Types<float, double, qor_complex8, qor_complex16> AllTypes;
TYPED_TEST_SUITE(CblasLevel3, AllTypes);

std::string Label(const char *what, std::initializer_list<long> values) {
  std::string s = what;
  for (long v : values) s += " " + std::to_string(v);
  return s;
}

// A rows x cols matrix stored by rows with ld cols + 1 and by columns with ld rows + 2.
template <class E>
struct general : rt::stored<E> {
  general(int rows, int cols, uint64_t seed)
      : rt::stored<E>(rows, cols, {rt::full, true, 0, cols + 1, 0, 0}, {rt::full, false, 0, rows + 2, 0, 0},
                      (size_t)(rows + 2) * (cols + 1), seed) {}
  int ldr() const { return this->cols + 1; }
  int ldc() const { return this->rows + 2; }
};

TYPED_TEST(CblasLevel3, Gemm) {
  typedef TypeParam E;
  const E alpha = rt::scalar<E>(1.5, -0.5), beta = rt::scalar<E>(-0.75, 0.25);
  const int shapes[][3] = {{3, 4, 5}, {1, 5, 2}, {4, 1, 3}, {2, 3, 0}};
  for (CBLAS_TRANSPOSE ta : kTrans)
    for (CBLAS_TRANSPOSE tb : kTrans)
      for (auto &s : shapes) {
        const int m = s[0], n = s[1], k = s[2];
        const bool na = ta == CblasNoTrans, nb = tb == CblasNoTrans;
        general<E> a(na ? m : k, na ? k : m, 1), b(nb ? k : n, nb ? n : k, 2), c(m, n, 3);
        api<E>::gemm(kRow, ta, tb, m, n, k, sc(alpha), a.row.data(), a.ldr(), b.row.data(), b.ldr(), sc(beta), c.row.data(), c.ldr());
        api<E>::gemm(kCol, ta, tb, m, n, k, sc(alpha), a.col.data(), a.ldc(), b.col.data(), b.ldc(), sc(beta), c.col.data(), c.ldc());
        rt::ExpectSameMatrix(c, Label("gemm", {ta, tb, m, n, k}));
      }
}

// SYMM in every precision, HEMM in complex (the real rows repeat SYMM).
TYPED_TEST(CblasLevel3, SymmHemm) {
  typedef TypeParam E;
  const E alpha = rt::scalar<E>(1.5, -0.5), beta = rt::scalar<E>(-0.75, 0.25);
  const int shapes[][2] = {{3, 4}, {4, 1}};
  for (CBLAS_SIDE side : kSide)
    for (CBLAS_UPLO uplo : kUplo)
      for (auto &s : shapes)
        for (bool herm : {false, true}) {
          const int m = s[0], n = s[1], na = side == CblasLeft ? m : n;
          general<E> a(na, na, 4), b(m, n, 5), c(m, n, 6);
          auto mm = herm ? api<E>::he_mm : api<E>::sy_mm;
          mm(kRow, side, uplo, m, n, sc(alpha), a.row.data(), a.ldr(), b.row.data(), b.ldr(), sc(beta), c.row.data(), c.ldr());
          mm(kCol, side, uplo, m, n, sc(alpha), a.col.data(), a.ldc(), b.col.data(), b.ldc(), sc(beta), c.col.data(), c.ldc());
          rt::ExpectSameMatrix(c, Label(herm ? "hemm" : "symm", {side, uplo, m, n}));
        }
}

TYPED_TEST(CblasLevel3, RankK) {
  typedef TypeParam E;
  typedef typename api<E>::real R;
  const E alpha = rt::scalar<E>(1.5, -0.5), beta = rt::scalar<E>(-0.75, 0.25);
  const R alpha_r = (R)1.25, beta_r = (R)-0.5;
  for (CBLAS_UPLO uplo : kUplo)
    for (CBLAS_TRANSPOSE t : kTrans)
      for (int k : {3, 0})
        for (int kind = 0; kind < 4; ++kind) {
          const bool herm = kind % 2 == 1;
          // Complex SYRK takes N and T, HERK N and C; real ones all three.
          if (rt::is_complex<E> && t == (herm ? CblasTrans : CblasConjTrans)) continue;
          const int n = 4;
          const bool nt = t == CblasNoTrans;
          general<E> a(nt ? n : k, nt ? k : n, 7), b(nt ? n : k, nt ? k : n, 8), c(n, n, 9);
          const char *names[] = {"syrk", "herk", "syr2k", "her2k"};
          switch (kind) {
            case 0:
              api<E>::sy_rk(kRow, uplo, t, n, k, sc(alpha), a.row.data(), a.ldr(), sc(beta), c.row.data(), c.ldr());
              api<E>::sy_rk(kCol, uplo, t, n, k, sc(alpha), a.col.data(), a.ldc(), sc(beta), c.col.data(), c.ldc());
              break;
            case 1:
              api<E>::he_rk(kRow, uplo, t, n, k, alpha_r, a.row.data(), a.ldr(), beta_r, c.row.data(), c.ldr());
              api<E>::he_rk(kCol, uplo, t, n, k, alpha_r, a.col.data(), a.ldc(), beta_r, c.col.data(), c.ldc());
              break;
            case 2:
              api<E>::sy_r2k(kRow, uplo, t, n, k, sc(alpha), a.row.data(), a.ldr(), b.row.data(), b.ldr(), sc(beta), c.row.data(), c.ldr());
              api<E>::sy_r2k(kCol, uplo, t, n, k, sc(alpha), a.col.data(), a.ldc(), b.col.data(), b.ldc(), sc(beta), c.col.data(), c.ldc());
              break;
            case 3:
              api<E>::he_r2k(kRow, uplo, t, n, k, sc(alpha), a.row.data(), a.ldr(), b.row.data(), b.ldr(), beta_r, c.row.data(), c.ldr());
              api<E>::he_r2k(kCol, uplo, t, n, k, sc(alpha), a.col.data(), a.ldc(), b.col.data(), b.ldc(), beta_r, c.col.data(), c.ldc());
              break;
          }
          rt::ExpectSameMatrix(c, Label(names[kind], {uplo, t, k}));
        }
}

TYPED_TEST(CblasLevel3, Triangular) {
  typedef TypeParam E;
  const E alpha = rt::scalar<E>(1.5, -0.5);
  const int m = 3, n = 4;
  for (CBLAS_SIDE side : kSide)
    for (CBLAS_UPLO uplo : kUplo)
      for (CBLAS_TRANSPOSE t : kTrans)
        for (CBLAS_DIAG d : kDiag)
          for (bool solve : {false, true}) {
            const int na = side == CblasLeft ? m : n;
            general<E> a(na, na, 10), b(m, n, 11);
            // A dominant diagonal keeps the solves well conditioned.
            for (int i = 0; i < na; ++i) a.at(i, i) = rt::scalar<E>(4.0 + i, 1.0);
            a.write();
            auto tr = solve ? api<E>::trsm : api<E>::trmm;
            tr(kRow, side, uplo, t, d, m, n, sc(alpha), a.row.data(), a.ldr(), b.row.data(), b.ldr());
            tr(kCol, side, uplo, t, d, m, n, sc(alpha), a.col.data(), a.ldc(), b.col.data(), b.ldc());
            rt::ExpectSameMatrix(b, Label(solve ? "trsm" : "trmm", {side, uplo, t, d}));
          }
}

// ---- real-only routines: GEMMT and GEMM on packed operands ----

template <class E>
class CblasLevel3Real : public rt::Forced {};
typedef ::testing::Types<float, double> RealTypes;
TYPED_TEST_SUITE(CblasLevel3Real, RealTypes);

void gemmt(CBLAS_LAYOUT l, CBLAS_UPLO u, CBLAS_TRANSPOSE ta, CBLAS_TRANSPOSE tb, int n, int k, float alpha,
           const float *a, int lda, const float *b, int ldb, float beta, float *c, int ldc) {
  cblas_sgemmt(l, u, ta, tb, n, k, alpha, a, lda, b, ldb, beta, c, ldc);
}
void gemmt(CBLAS_LAYOUT l, CBLAS_UPLO u, CBLAS_TRANSPOSE ta, CBLAS_TRANSPOSE tb, int n, int k, double alpha,
           const double *a, int lda, const double *b, int ldb, double beta, double *c, int ldc) {
  cblas_dgemmt(l, u, ta, tb, n, k, alpha, a, lda, b, ldb, beta, c, ldc);
}

TYPED_TEST(CblasLevel3Real, Gemmt) {
  typedef TypeParam E;
  const int n = 4;
  for (CBLAS_UPLO uplo : kUplo)
    for (CBLAS_TRANSPOSE ta : kTrans)
      for (CBLAS_TRANSPOSE tb : kTrans)
        for (int k : {3, 0}) {
          const bool na = ta == CblasNoTrans, nb = tb == CblasNoTrans;
          general<E> a(na ? n : k, na ? k : n, 12), b(nb ? k : n, nb ? n : k, 13), c(n, n, 14);
          gemmt(kRow, uplo, ta, tb, n, k, (E)1.5, a.row.data(), a.ldr(), b.row.data(), b.ldr(), (E)-0.5, c.row.data(), c.ldr());
          gemmt(kCol, uplo, ta, tb, n, k, (E)1.5, a.col.data(), a.ldc(), b.col.data(), b.ldc(), (E)-0.5, c.col.data(), c.ldc());
          rt::ExpectSameMatrix(c, Label("gemmt", {uplo, ta, tb, k}));
        }
}

template <class E>
struct packed_api;
template <>
struct packed_api<float> {
  static constexpr auto size = &cblas_sgemm_pack_get_size;
  static constexpr auto pack = &cblas_sgemm_pack;
  static constexpr auto compute = &cblas_sgemm_compute;
};
template <>
struct packed_api<double> {
  static constexpr auto size = &cblas_dgemm_pack_get_size;
  static constexpr auto pack = &cblas_dgemm_pack;
  static constexpr auto compute = &cblas_dgemm_compute;
};

// A buffer of the size the query gives, followed by guard bytes that must stay as they were.
struct pack_buffer {
  std::vector<unsigned char> bytes;
  size_t size;
  explicit pack_buffer(size_t s) : bytes(s + 256, 0xa5), size(s) {}
  template <class E>
  E *data() { return reinterpret_cast<E *>(bytes.data()); }
  bool guard_intact() const {
    for (size_t i = size; i < bytes.size(); ++i)
      if (bytes[i] != 0xa5) return false;
    return true;
  }
};

// Row-major packing and compute against column-major GEMM on the transposed data.
TYPED_TEST(CblasLevel3Real, PackedGemm) {
  typedef TypeParam E;
  typedef packed_api<E> pk;
  const int shapes[][3] = {{3, 4, 5}, {7, 2, 3}};
  for (CBLAS_TRANSPOSE ta : {CblasNoTrans, CblasTrans})
    for (CBLAS_TRANSPOSE tb : {CblasNoTrans, CblasConjTrans})
      for (auto &s : shapes)
        for (int which = 1; which <= 3; ++which) {  // bit 0: A packed, bit 1: B packed
          const int m = s[0], n = s[1], k = s[2];
          const bool na = ta == CblasNoTrans, nb = tb == CblasNoTrans;
          const bool pa = which & 1, pb = which & 2;
          const std::string label = Label("packed gemm", {ta, tb, m, n, k, which});
          general<E> a(na ? m : k, na ? k : m, 15), b(nb ? k : n, nb ? n : k, 16), c(m, n, 17);
          const E alpha = (E)1.25, beta = (E)-0.5;
          pack_buffer ba(pk::size(CblasAMatrix, m, n, k)), bb(pk::size(CblasBMatrix, m, n, k));
          if (pa) pk::pack(kRow, CblasAMatrix, ta, m, n, k, alpha, a.row.data(), a.ldr(), ba.data<E>());
          // alpha belongs to the packed operand; with A unpacked, B carries it.
          if (pb) pk::pack(kRow, CblasBMatrix, tb, m, n, k, pa ? (E)1 : alpha, b.row.data(), b.ldr(), bb.data<E>());
          EXPECT_TRUE(ba.guard_intact() && bb.guard_intact()) << label << ": the pack overran its buffer";
          if (!pb) {
            // Only A is packed: B enters unpacked, alpha already in A.
            pk::compute(kRow, CblasPacked, tb, m, n, k, ba.data<E>(), 0, b.row.data(), b.ldr(), beta, c.row.data(), c.ldr());
          } else {
            pk::compute(kRow, pa ? (int)CblasPacked : (int)ta, CblasPacked, m, n, k, pa ? ba.data<E>() : a.row.data(),
                        pa ? 0 : a.ldr(), bb.data<E>(), 0, beta, c.row.data(), c.ldr());
          }
          api<E>::gemm(kCol, ta, tb, m, n, k, alpha, a.col.data(), a.ldc(), b.col.data(), b.ldc(), beta, c.col.data(), c.ldc());
          rt::ExpectSameMatrix(c, label);
        }
}

}  // namespace
