// The blocked TRMM routines (x-level of every precision, real first and second levels): bit for
// bit against the model of the walk (down to the scalar models of the leaves, the off-diagonal
// products from the set's own GEMM) over shapes that cross every panel and block size, every
// case, both diagonals, the special values of alpha, data offsets and odd leading dimensions, in
// every set; the long-double product within its error bound; every spelling of the option
// letters; failed scratch allocations (GEMM's unbuffered path); and the public entries on every
// processor class.
#include <stdlib.h>

#include "qor_blas.h"
#include "qor_cblas.h"
#include "service/cpu.h"
#include "service/mem.h"
#include "trmm_models.h"

namespace {
using namespace tm_test;

// The routine of a level in set s.
template <class T> std_fn<T> *routine(level_id level, int s) {
  if (level == LX) return xlevel<T>(s);
  if constexpr (std::is_same_v<T, float>) return (level == L1 ? TM_SETS(strmm_l1) : TM_SETS(strmm_l2))[(size_t)s];
  else if constexpr (std::is_same_v<T, double>) return (level == L1 ? TM_SETS(dtrmm_l1) : TM_SETS(dtrmm_l2))[(size_t)s];
  else return nullptr;
}

// The eight (real) or twelve (complex) cases as letters.
template <class T> std::vector<letters> case_letters() {
  std::vector<letters> out;
  for (const char *side : {"L", "R"})
    for (const char *uplo : {"U", "L"})
      for (const char *op : {"N", "T", "C"})
        if (is_cplx<T> || op[0] != 'C') out.push_back({side, uplo, op, "N"});
  return out;
}
template <class T> call_shape decode(const letters &l) {
  auto is = [](const char *s, char c) { return s[0] == c || s[0] == c - 'A' + 'a'; };
  const char op = is(l.transa, 'N') ? 'N' : is_cplx<T> && is(l.transa, 'C') ? 'C' : 'T';
  return {is(l.side, 'L'), is(l.uplo, 'U'), !is(l.diag, 'N'), op};
}

// One run: the routine of `level` in set s against the model, and (for a finite nonzero alpha)
// against the long-double product on sampled columns (left) or rows (right). Returns "" or the
// first difference.
template <class T>
std::string run(level_id level, int s, const letters &l, int64_t m, int64_t n, T alpha, size_t off, uint64_t seed,
                bool specials, bool reference) {
  const call_shape c = decode<T>(l);
  const int64_t order = c.left ? m : n;
  const int64_t lda = order + 2 - order % 2, ldb = m + 1 + m % 2;  // both odd
  mat<T> a(order, order, lda, off), b(m, n, ldb, (off + 8) % 16), want(m, n, ldb, (off + 8) % 16);
  fill_triangle(a, c.upper, c.unit, seed);
  fill_random(b, seed + 1);
  if (specials && m > 3 && n > 3) b.at(m - 2, n / 2) = mk<T>(INFINITY), b.at(1, n - 1) = nanv<T>();
  const std::vector<T> b0 = b.copy();
  want.load(b0);
  model_level(level, l, c, m, n, alpha, a.p(), lda, want.p(), ldb, s);
  routine<T>(level, s)(l.side, l.uplo, l.transa, l.diag, &m, &n, &alpha, a.p(), &lda, b.p(), &ldb, 1, 1, 1, 1);
  for (size_t k = 0; k < b.buf.count; k++)
    if (!same_value(b.buf[k], want.buf[k]))
      return "element " + std::to_string(k) + ": got " + str(b.buf[k]) + " want " + str(want.buf[k]);
  if (reference) {
    mat<T> orig(m, n, ldb, 0);
    orig.load(b0);
    const int64_t width = c.left ? n : m, step = std::max<int64_t>(1, width / 12);
    return check_product(c, alpha, a, orig, b, m, n, [&](int64_t v) { return v % step == 0 || v == width - 1; });
  }
  return "";
}

// Shapes of a level and case: a triangle past two blocks with a short one by a width past one
// panel (the levels below see full and short blocks and panels), one short block by two full
// panels, and a medium one (the only one run in every set and with every alpha).
std::vector<std::pair<int64_t, int64_t>> shapes(const level_sizes &z, level_id level) {
  if (level == LX) return {{z.S + 3, z.P + 5}, {45, 19}};
  return {{2 * z.S + 3, z.P + 5}, {z.S - 1, 2 * z.P}, {45, 19}};
}

template <class T> void chain_bits(const std::vector<level_id> &levels) {
  const double alphas[][2] = {{2.5, -1}, {-1, 0}, {1, 0}, {0, 0}, {-0.0, -0.0}, {NAN, 0}, {INFINITY, 0}, {0, 1}};
  const std::vector<size_t> offs = sizeof(real_of<T>) == 4 ? std::vector<size_t>{0, 4, 8, 12} : std::vector<size_t>{0, 8};
  uint64_t seed = 1;
  int failures = 0;
  for (level_id level : levels)
    for (letters l : case_letters<T>())
      for (const char *diag : {"N", "U"}) {
        l.diag = diag;
        const call_shape c = decode<T>(l);
        const level_sizes &z = sizes<T>(level, case_index(c));
        const auto sh = shapes(z, level);
        for (size_t v = 0; v < sh.size(); v++) {
          const int64_t order = sh[v].first, width = sh[v].second;
          const int64_t m = c.left ? order : width, n = c.left ? width : order;
          const bool big = v + 1 < sh.size();
          for (const auto &al : alphas) {
            const T alpha = mk<T>(al[0], al[1]);
            if (!is_cplx<T> && al[1] != 0 && al[0] == 0) continue;
            const bool plain = al[0] == 2.5;
            if (big && !plain) continue;
            // The big shapes on the generic set, the medium ones on every set.
            for (int s = 0; s < (big ? 1 : 8); s++) {
              if (s > 0 && !plain) continue;
              const size_t off = offs[(seed++) % offs.size()];
              const std::string err = run<T>(level, s, l, m, n, alpha, off, seed, !big && !plain, plain && s == 0);
              if (!err.empty() && failures++ < 5)
                ADD_FAILURE() << "set " << s << " level " << level << " " << str(l) << " m=" << m << " n=" << n
                              << " alpha=" << str(alpha) << " off=" << off << ": " << err;
            }
          }
        }
      }
  EXPECT_EQ(failures, 0);
}
TEST(Blocked, SingleLevelsBits) { chain_bits<float>({L2, L1}); }
TEST(Blocked, DoubleLevelsBits) { chain_bits<double>({L2, L1}); }
TEST(Blocked, SingleXLevelBits) { chain_bits<float>({LX}); }
TEST(Blocked, DoubleXLevelBits) { chain_bits<double>({LX}); }
TEST(Blocked, ComplexXLevelBits) {
  chain_bits<c8>({LX});
  chain_bits<c16>({LX});
}

// Every spelling of the letters gives the bits of the plain upper-case call (diag: only the
// letters the leaves of both sides read alike).
template <class T> void spellings(level_id level) {
  const char *sides[] = {"L", "l", "R", "r", "x"}, *uplos[] = {"U", "u", "L", "l", "x"},
             *ops[] = {"N", "n", "T", "t", "C", "c", "x"}, *diags[] = {"N", "n", "U", "u"};
  uint64_t seed = 300;
  int failures = 0;
  for (const char *side : sides)
    for (const char *uplo : uplos)
      for (const char *op : ops)
        for (const char *diag : diags) {
          const letters l = {side, uplo, op, diag};
          const call_shape c = decode<T>(l);
          const letters plain = {c.left ? "L" : "R", c.upper ? "U" : "L", c.op == 'N' ? "N" : c.op == 'C' ? "C" : "T",
                                 c.unit ? "U" : "N"};
          int64_t m = c.left ? 20 : 9, n = c.left ? 9 : 20;
          const int64_t order = c.left ? m : n, lda = order + 1, ldb = m + 2;
          mat<T> a(order, order, lda, 8), b(m, n, ldb, 0), want(m, n, ldb, 0);
          fill_triangle(a, c.upper, c.unit, seed);
          fill_random(b, seed + 1);
          seed++;
          want.load(b.copy());
          const T alpha = mk<T>(-1.5, 0.25);
          routine<T>(level, 0)(plain.side, plain.uplo, plain.transa, plain.diag, &m, &n, &alpha, a.p(), &lda, want.p(),
                               &ldb, 1, 1, 1, 1);
          routine<T>(level, 0)(side, uplo, op, diag, &m, &n, &alpha, a.p(), &lda, b.p(), &ldb, 1, 1, 1, 1);
          if (memcmp(b.p(), want.p(), b.buf.count * sizeof(T)) != 0 && failures++ < 5)
            ADD_FAILURE() << "level " << level << " " << str(l) << " differs from " << str(plain);
        }
  EXPECT_EQ(failures, 0);
}
TEST(Blocked, EverySpellingOfTheLetters) {
  spellings<float>(LX);
  spellings<float>(L1);
  spellings<float>(L2);
  spellings<double>(LX);
  spellings<double>(L1);
  spellings<double>(L2);
  spellings<c8>(LX);
  spellings<c16>(LX);
}

// With every scratch allocation failing (no pooled buffer left), the GEMM updates take GEMM's
// unbuffered path (whose sums round otherwise than its blocked path) and the walk is unchanged:
// the bits of the model run under the same condition, and the product within its bound.
TEST(Blocked, FailedAllocations) {
  qor_serv_free_buffers();
  qor_serv_test_fail_allocations(1);
  ASSERT_EQ(qor_serv_allocate(4096, 128), nullptr);
  int failures = 0;
  auto each = [&](auto tag, level_id level, int64_t order, int64_t width) {
    typedef decltype(tag) T;
    for (const letters &l : case_letters<T>()) {
      const call_shape c = decode<T>(l);
      const int64_t m = c.left ? order : width, n = c.left ? width : order;
      const std::string err = run<T>(level, 0, l, m, n, mk<T>(2.5, -1), 8, 77, false, true);
      if (!err.empty() && failures++ < 5) ADD_FAILURE() << "level " << level << " " << str(l) << ": " << err;
    }
  };
  each(0.0f, LX, 300, 70);
  each(0.0, LX, 300, 70);
  each(0.0f, L1, 140, 40);
  each(0.0, L1, 140, 40);
  each(0.0, L2, 140, 40);
  each(c8{}, LX, 270, 20);
  each(c16{}, LX, 140, 20);
  qor_serv_test_fail_allocations(0);
  EXPECT_EQ(failures, 0);
}

// ---- the public entries on every processor class ------------------------------------------------
template <class T> struct entry;
template <> struct entry<float> {
  static constexpr auto fortran = strmm_;
  static void cblas(CBLAS_LAYOUT o, CBLAS_SIDE s, CBLAS_UPLO u, CBLAS_TRANSPOSE t, CBLAS_DIAG d, int m, int n,
                    float al, const float *a, int lda, float *b, int ldb) {
    cblas_strmm(o, s, u, t, d, m, n, al, a, lda, b, ldb);
  }
};
template <> struct entry<double> {
  static constexpr auto fortran = dtrmm_;
  static void cblas(CBLAS_LAYOUT o, CBLAS_SIDE s, CBLAS_UPLO u, CBLAS_TRANSPOSE t, CBLAS_DIAG d, int m, int n,
                    double al, const double *a, int lda, double *b, int ldb) {
    cblas_dtrmm(o, s, u, t, d, m, n, al, a, lda, b, ldb);
  }
};
template <> struct entry<c8> {
  static constexpr auto fortran = ctrmm_;
  static void cblas(CBLAS_LAYOUT o, CBLAS_SIDE s, CBLAS_UPLO u, CBLAS_TRANSPOSE t, CBLAS_DIAG d, int m, int n, c8 al,
                    const c8 *a, int lda, c8 *b, int ldb) {
    cblas_ctrmm(o, s, u, t, d, m, n, &al, a, lda, b, ldb);
  }
};
template <> struct entry<c16> {
  static constexpr auto fortran = ztrmm_;
  static void cblas(CBLAS_LAYOUT o, CBLAS_SIDE s, CBLAS_UPLO u, CBLAS_TRANSPOSE t, CBLAS_DIAG d, int m, int n,
                    c16 al, const c16 *a, int lda, c16 *b, int ldb) {
    cblas_ztrmm(o, s, u, t, d, m, n, &al, a, lda, b, ldb);
  }
};

// Every case through the Fortran entry and the C entry in both layouts (a row-major B is the
// transpose of the column-major one; A's triangle and the side swap with it) against the
// long-double product. Returns the number of failures, each printed.
template <class T> int public_entries(uint64_t seed) {
  int failures = 0;
  for (letters l : case_letters<T>())
    for (const char *diag : {"N", "U"}) {
      l.diag = diag;
      const call_shape c = decode<T>(l);
      const int im = c.left ? 140 : 11, in = c.left ? 11 : 140;
      const int64_t m = im, n = in, order = c.left ? m : n;
      const int lda = (int)order + 3, ldb = im + 1;
      const T alpha = mk<T>(-1.25, 0.5);
      mat<T> a(order, order, lda, 8), b0(m, n, ldb, 0), b(m, n, ldb, 0);
      fill_triangle(a, c.upper, c.unit, seed);
      fill_random(b0, seed + 1);
      seed += 2;
      for (int way = 0; way < 3; way++) {
        if (way == 0) {
          b.load(b0.copy());
          entry<T>::fortran(l.side, l.uplo, l.transa, l.diag, &im, &in, &alpha, a.p(), &lda,
                            b.p(), &ldb);
        } else if (way == 1) {
          b.load(b0.copy());
          entry<T>::cblas(CblasColMajor, c.left ? CblasLeft : CblasRight, c.upper ? CblasUpper : CblasLower,
                          c.op == 'N' ? CblasNoTrans : c.op == 'C' ? CblasConjTrans : CblasTrans,
                          c.unit ? CblasUnit : CblasNonUnit, im, in, alpha, a.p(), lda, b.p(), ldb);
        } else {
          // Row-major: B is stored as its transpose and A(i, j) at a[i * lda + j], so the stored
          // triangle is the other one of the column-major view.
          const int ldr = in + 2;
          mat<T> bt(n, m, ldr, 0), ar(order, order, lda, 8), at_(order, order, lda, 0);
          fill_triangle(ar, !c.upper, c.unit, seed);
          for (int64_t j = 0; j < order; j++)
            for (int64_t i = 0; i < order; i++) at_.at(i, j) = ar.get(j, i);
          for (int64_t j = 0; j < n; j++)
            for (int64_t i = 0; i < m; i++) bt.at(j, i) = b0.get(i, j);
          entry<T>::cblas(CblasRowMajor, c.left ? CblasLeft : CblasRight, c.upper ? CblasUpper : CblasLower,
                          c.op == 'N' ? CblasNoTrans : c.op == 'C' ? CblasConjTrans : CblasTrans,
                          c.unit ? CblasUnit : CblasNonUnit, im, in, alpha, ar.p(), lda, bt.p(), ldr);
          for (int64_t j = 0; j < n; j++)
            for (int64_t i = 0; i < m; i++) b.at(i, j) = bt.get(j, i);
          const std::string err = check_product(c, alpha, at_, b0, b, m, n, every);
          if (!err.empty()) {
            fprintf(stderr, "row-major %s: %s\n", str(l).c_str(), err.c_str());
            failures++;
          }
          continue;
        }
        const std::string err = check_product(c, alpha, a, b0, b, m, n, every);
        if (!err.empty()) {
          fprintf(stderr, "%s %s: %s\n", way == 0 ? "fortran" : "cblas", str(l).c_str(), err.c_str());
          failures++;
        }
      }
    }
  return failures;
}

// Runs in a child process: forces class k, then exits with 0 when every check passed.
void in_class(int k) {
  char v[2] = {(char)('0' + k), 0};
  setenv("QOR_CPU_CLASS", v, 1);
  if (qor_serv_cpu_detect() != k) {
    fprintf(stderr, "class %d not taken\n", k);
    exit(100);
  }
  const int bad = public_entries<float>(1) + public_entries<double>(2) + public_entries<c8>(3) + public_entries<c16>(4);
  exit(bad ? 1 : 0);
}
TEST(Blocked, PublicEntriesOnEveryClass) {
  for (int k = 0; k < 8; k++) EXPECT_EXIT(in_class(k), ::testing::ExitedWithCode(0), "") << "class " << k;
}

}  // namespace
