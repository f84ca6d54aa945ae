// ctrmm and ztrmm through the public entries (the Fortran entry ?trmm_ and cblas_?trmm in both
// layouts) on each kernel set, forced through the processor class (and, for the reproducible
// set, the reproducibility branch) of the process: against the long-double product, and bit for
// bit against the set's own x-level routine on the same data.
#include <stdlib.h>

#include "qor_blas.h"
#include "qor_cblas.h"
#include "service/cpu.h"
#include "trmm_test.h"

namespace {
using namespace trt;

struct forced_set {
  const char *cls, *branch;
  int set;
};

// Forces the set before the first BLAS call of the process (each case runs in its own).
void force(const forced_set &f) {
  unsetenv("QOR_CBWR");
  setenv("QOR_CPU_CLASS", f.cls, 1);
  if (f.branch) setenv("QOR_CBWR", f.branch, 1);
  const int cls = qor_serv_cpu_detect();
  ASSERT_EQ(qor_blas_set_for_class(cls, cls <= 2 ? qor_serv_cbwr_get(1) : 1), f.set)
      << "the class is fixed once per process: run this case on its own";
}

template <class T> struct entries;
template <> struct entries<c8> {
  static void fortran(const char *s, const char *u, const char *t, const char *d, const int *m, const int *n,
                      const c8 *alpha, const c8 *a, const int *lda, c8 *b, const int *ldb) {
    ctrmm_(s, u, t, d, m, n, alpha, a, lda, b, ldb);
  }
  static void cblas(CBLAS_LAYOUT o, CBLAS_SIDE s, CBLAS_UPLO u, CBLAS_TRANSPOSE t, CBLAS_DIAG d, int m, int n,
                    const c8 *alpha, const c8 *a, int lda, c8 *b, int ldb) {
    cblas_ctrmm(o, s, u, t, d, m, n, alpha, a, lda, b, ldb);
  }
  static void xlevel(int set, const char *s, const char *u, const char *t, const char *d, const qor_int *m,
                     const qor_int *n, const c8 *alpha, const c8 *a, const qor_int *lda, c8 *b, const qor_int *ldb) {
    qor_blas_kernel_sets[set].xctrmm(s, u, t, d, m, n, alpha, a, lda, b, ldb, 1, 1, 1, 1);
  }
};
template <> struct entries<c16> {
  static void fortran(const char *s, const char *u, const char *t, const char *d, const int *m, const int *n,
                      const c16 *alpha, const c16 *a, const int *lda, c16 *b, const int *ldb) {
    ztrmm_(s, u, t, d, m, n, alpha, a, lda, b, ldb);
  }
  static void cblas(CBLAS_LAYOUT o, CBLAS_SIDE s, CBLAS_UPLO u, CBLAS_TRANSPOSE t, CBLAS_DIAG d, int m, int n,
                    const c16 *alpha, const c16 *a, int lda, c16 *b, int ldb) {
    cblas_ztrmm(o, s, u, t, d, m, n, alpha, a, lda, b, ldb);
  }
  static void xlevel(int set, const char *s, const char *u, const char *t, const char *d, const qor_int *m,
                     const qor_int *n, const c16 *alpha, const c16 *a, const qor_int *lda, c16 *b,
                     const qor_int *ldb) {
    qor_blas_kernel_sets[set].xztrmm(s, u, t, d, m, n, alpha, a, lda, b, ldb, 1, 1, 1, 1);
  }
};

enum road { FORTRAN, CBLAS_COLUMNS, CBLAS_ROWS };
const char *road_name(road r) { return r == FORTRAN ? "fortran" : r == CBLAS_COLUMNS ? "cblas col" : "cblas row"; }

// One call through one road. A row-major call on B (m x n, stored by rows) is checked as the
// column-major product it stands for: B^T := alpha * B^T * op(A)^T (left) with the stored A
// read by columns, so side and triangle swap and op stays.
template <class T>
void check_road(int set, road r, const letters &l, int64_t m, int64_t n, T alpha, uint64_t seed) {
  const bool rows = r == CBLAS_ROWS;
  // The column-major problem that is checked and run through the x-level routine.
  const bool left = rows ? !l.left() : l.left(), upper = rows ? !l.upper() : l.upper();
  const int64_t cm = rows ? n : m, cn = rows ? m : n;
  const int64_t order = left ? cm : cn, lda = order + 1 + order % 2, ldb = cm + 1 + cm % 2;
  mat<T> a(order, order, lda, seed % 2 * 8), b(cm, cn, ldb, seed / 2 % 2 * 8), x(cm, cn, ldb, seed / 2 % 2 * 8);
  fill_triangle(a, upper, l.unit(), seed);
  b.fill(seed + 1);
  const bool zero = alpha.re == 0 && alpha.im == 0;
  if (zero) b.at(0, 0) = T{NAN, INFINITY};  // not read
  const std::vector<T> b0 = b.copy();
  const std::string what = std::string(road_name(r)) + " " + str(l) + " m=" + std::to_string(m) +
                           " n=" + std::to_string(n) + " alpha=" + str(alpha);
  const int im = (int)m, in = (int)n, ilda = (int)lda, ildb = (int)ldb;
  if (r == FORTRAN) {
    entries<T>::fortran(l.side, l.uplo, l.transa, l.diag, &im, &in, &alpha, a.p(), &ilda, b.p(), &ildb);
  } else {
    const CBLAS_SIDE side = l.left() ? CblasLeft : CblasRight;
    const CBLAS_UPLO uplo = l.upper() ? CblasUpper : CblasLower;
    const CBLAS_TRANSPOSE t = l.op() == 'N' ? CblasNoTrans : l.op() == 'T' ? CblasTrans : CblasConjTrans;
    const CBLAS_DIAG d = l.unit() ? CblasUnit : CblasNonUnit;
    entries<T>::cblas(rows ? CblasRowMajor : CblasColMajor, side, uplo, t, d, im, in, &alpha, a.p(), ilda, b.p(), ildb);
  }
  mat<T> orig(cm, cn, ldb, 0);
  orig.load(b0);
  if (zero) {
    for (int64_t j = 0; j < cn; j++)
      for (int64_t i = 0; i < ldb && i + j * ldb < (int64_t)b.buf.count; i++)
        ASSERT_TRUE(same_value(b.at(i, j), i < cm ? T{0, 0} : orig.at(i, j))) << what << " at " << i << "," << j;
    return;
  }
  ASSERT_EQ(check_product(left, upper, l.op(), l.unit(), alpha, a, orig, b, cm, cn), "") << what;
  // The same bits as the set's own x-level routine on the column-major problem.
  const char *cs = left ? "L" : "R", *cu = upper ? "U" : "L";
  x.load(b0);
  const qor_int qm = cm, qn = cn, qlda = lda, qldb = ldb;
  entries<T>::xlevel(set, cs, cu, l.transa, l.diag, &qm, &qn, &alpha, a.p(), &qlda, x.p(), &qldb);
  for (size_t e = 0; e < b.buf.count; e++) ASSERT_TRUE(same_value(b.buf[e], x.buf[e])) << what << " element " << e;
}

// Shapes (order of the triangle, other dimension) crossing the x-level's diagonal blocks of 256
// and 128 (complex single) and 128 and 64 (complex double) and its panels of 512 and 1024.
template <class T> void run_entries(int set) {
  const std::vector<std::pair<int64_t, int64_t>> shapes = {{1, 1}, {7, 3}, {130, 5}, {260, 3}, {20, 1030}};
  std::vector<letters> both;
  for (const letters &l : all_letters()) both.push_back(l);
  static const char *lower[] = {"l", "r", "u", "l", "n", "t", "c", "u"};
  auto low = [](const char *s) {
    for (const char *c : lower)
      if (c[0] == s[0] - 'A' + 'a') return c;
    return s;
  };
  for (const letters &l : all_letters()) both.push_back({low(l.side), low(l.uplo), low(l.transa), low(l.diag)});
  uint64_t seed = 7;
  for (const letters &l : both)
    for (auto s : shapes)
      for (road r : {FORTRAN, CBLAS_COLUMNS, CBLAS_ROWS}) {
        const int64_t m = l.left() ? s.first : s.second, n = l.left() ? s.second : s.first;
        const T alpha = seed % 5 == 0 ? T{0, 0} : seed % 5 == 1 ? T{1, 0} : T{0.75, -1.25};
        check_road<T>(set, r, l, m, n, alpha, seed++);
        if (::testing::Test::HasFatalFailure()) return;
      }
}

void run_set(const forced_set &f) {
  force(f);
  if (::testing::Test::HasFatalFailure()) return;
  run_entries<c16>(f.set);
  run_entries<c8>(f.set);
}

TEST(Entries, SetDef) { run_set({"0", nullptr, QOR_SET_DEF}); }
TEST(Entries, SetCnrDef) { run_set({"0", "COMPATIBLE", QOR_SET_CNR_DEF}); }
TEST(Entries, SetVq) { run_set({"2", nullptr, QOR_SET_VQ}); }
TEST(Entries, SetVq3) { run_set({"3", nullptr, QOR_SET_VQ3}); }
TEST(Entries, SetAvx) { run_set({"4", nullptr, QOR_SET_AVX}); }
TEST(Entries, SetAvx2) { run_set({"5", nullptr, QOR_SET_AVX2}); }
TEST(Entries, SetAvx512Dyr) { run_set({"6", nullptr, QOR_SET_AVX512_DYR}); }
TEST(Entries, SetAvx512) { run_set({"7", nullptr, QOR_SET_AVX512}); }

}  // namespace
