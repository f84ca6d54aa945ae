// Argument checks of the level-2 and level-3 entries, observed through a host-defined xerbla_
// (which the library's report chain must reach): the position reported for every rule of every
// checked routine, the name and its length, the first failing rule winning, and no computation
// after a report.
#include <gtest/gtest.h>
#include <limits.h>
#include <string.h>
#include <map>
#include <string>
#include <vector>
#include "entry_support.h"
#include "qor.h"

namespace {

struct Report {
  std::string name;
  int info;
  int len;
};
std::vector<Report> g_reports;

}  // namespace

// The host's own reporter: it must receive every report of the library's checks. (Default
// visibility: the tests are compiled with hidden visibility, and a host's reporter is exported.)
extern "C" __attribute__((visibility("default"))) void xerbla_(const char *name, const int *info, int len) {
  g_reports.push_back({std::string(name, len > 0 ? len : 0), *info, len});
}

extern "C" void cdecl_xerbla(const char *name, const int *info, int name_len);

namespace {

// One argument of a family's valid baseline: an option letter, an integer, or an address
// (null: the checks never read scalars or arrays).
struct Arg {
  char kind;  // 'c', 'i', 'p'
  int value;
};
// Setting position pos (1-based) to bad makes that rule, and only that rule, fail.
struct Rule {
  int pos;
  int bad;
};
struct Family {
  std::vector<Arg> base;
  std::vector<Rule> rules;
};

constexpr Arg P{'p', 0};
Arg C(char c) { return {'c', c}; }
Arg I(int v) { return {'i', v}; }

// Baselines in which every rule holds, with their rules in the reference order.
const std::map<std::string, Family> &Families() {
  static const std::map<std::string, Family> f = {
      {"GEMM",
       {{C('N'), C('N'), I(4), I(3), I(2), P, P, I(4), P, I(2), P, P, I(4)},
        {{1, 'X'}, {2, 'X'}, {3, -1}, {4, -1}, {5, -1}, {8, 3}, {10, 1}, {13, 3}}}},
      {"GEMMT",
       {{C('U'), C('N'), C('N'), I(4), I(2), P, P, I(4), P, I(2), P, P, I(4)},
        {{1, 'X'}, {2, 'X'}, {3, 'X'}, {4, -1}, {5, -1}, {8, 3}, {10, 1}, {13, 3}}}},
      {"SYMM",
       {{C('L'), C('U'), I(4), I(3), P, P, I(4), P, I(4), P, P, I(4)},
        {{1, 'X'}, {2, 'X'}, {3, -1}, {4, -1}, {7, 3}, {9, 3}, {12, 3}}}},
      {"SYRK",
       {{C('U'), C('N'), I(4), I(2), P, P, I(4), P, P, I(4)},
        {{1, 'X'}, {2, 'X'}, {3, -1}, {4, -1}, {7, 3}, {10, 3}}}},
      {"SYR2K",
       {{C('U'), C('N'), I(4), I(2), P, P, I(4), P, I(4), P, P, I(4)},
        {{1, 'X'}, {2, 'X'}, {3, -1}, {4, -1}, {7, 3}, {9, 3}, {12, 3}}}},
      {"TRMM",
       {{C('L'), C('U'), C('N'), C('N'), I(4), I(3), P, P, I(4), P, I(4)},
        {{1, 'X'}, {2, 'X'}, {3, 'X'}, {4, 'X'}, {5, -1}, {6, -1}, {9, 3}, {11, 3}}}},
      {"GEMM_PACK",
       {{C('A'), C('N'), I(4), I(3), I(2), P, P, I(4), P},
        {{1, 'X'}, {2, 'X'}, {3, -1}, {4, -1}, {5, -1}, {8, 3}}}},
      {"GEMM_COMPUTE",
       {{C('N'), C('N'), I(4), I(3), I(2), P, I(4), P, I(2), P, P, I(4)},
        {{1, 'X'}, {2, 'X'}, {3, -1}, {4, -1}, {5, -1}, {7, 3}, {9, 1}, {12, 3}}}},
      {"GEMM_PACK_GET_SIZE", {{C('A'), I(4), I(3), I(2)}, {{1, 'X'}, {2, -1}, {3, -1}, {4, -1}}}},
      {"GEMV",
       {{C('N'), I(4), I(3), P, P, I(4), P, I(1), P, P, I(1)},
        {{1, 'X'}, {2, -1}, {3, -1}, {6, 3}, {8, 0}, {11, 0}}}},
      {"GBMV",
       {{C('N'), I(4), I(3), I(1), I(1), P, P, I(3), P, I(1), P, P, I(1)},
        {{1, 'X'}, {2, -1}, {3, -1}, {4, -1}, {5, -1}, {8, 2}, {10, 0}, {13, 0}}}},
      {"SYMV",
       {{C('U'), I(4), P, P, I(4), P, I(1), P, P, I(1)},
        {{1, 'X'}, {2, -1}, {5, 3}, {7, 0}, {10, 0}}}},
      {"SBMV",
       {{C('U'), I(4), I(1), P, P, I(2), P, I(1), P, P, I(1)},
        {{1, 'X'}, {2, -1}, {3, -1}, {6, 1}, {8, 0}, {11, 0}}}},
      {"SPMV", {{C('U'), I(4), P, P, P, I(1), P, P, I(1)}, {{1, 'X'}, {2, -1}, {6, 0}, {9, 0}}}},
      {"TRMV",
       {{C('U'), C('N'), C('N'), I(4), P, I(4), P, I(1)},
        {{1, 'X'}, {2, 'X'}, {3, 'X'}, {4, -1}, {6, 3}, {8, 0}}}},
      {"TBMV",
       {{C('U'), C('N'), C('N'), I(4), I(1), P, I(2), P, I(1)},
        {{1, 'X'}, {2, 'X'}, {3, 'X'}, {4, -1}, {5, -1}, {7, 1}, {9, 0}}}},
      {"TPMV",
       {{C('U'), C('N'), C('N'), I(4), P, P, I(1)}, {{1, 'X'}, {2, 'X'}, {3, 'X'}, {4, -1}, {7, 0}}}},
      {"GER",
       {{I(4), I(3), P, P, I(1), P, I(1), P, I(4)}, {{1, -1}, {2, -1}, {5, 0}, {7, 0}, {9, 3}}}},
      {"SYR", {{C('U'), I(4), P, P, I(1), P, I(4)}, {{1, 'X'}, {2, -1}, {5, 0}, {7, 3}}}},
      {"SPR", {{C('U'), I(4), P, P, I(1), P}, {{1, 'X'}, {2, -1}, {5, 0}}}},
      {"SYR2",
       {{C('U'), I(4), P, P, I(1), P, I(1), P, I(4)}, {{1, 'X'}, {2, -1}, {5, 0}, {7, 0}, {9, 3}}}},
      {"SPR2", {{C('U'), I(4), P, P, I(1), P, I(1), P}, {{1, 'X'}, {2, -1}, {5, 0}, {7, 0}}}},
  };
  return f;
}

constexpr int kNull = INT_MIN;  // set an argument's address to null

// The addresses an entry receives, built from a baseline and overrides.
struct Call {
  char letters[16] = {};
  int ints[16] = {};
  void *args[16] = {};

  Call(const Family &f, const std::vector<std::pair<int, int>> &set) {
    for (size_t i = 0; i < f.base.size(); ++i) {
      if (f.base[i].kind == 'c') {
        letters[i] = static_cast<char>(f.base[i].value);
        args[i] = &letters[i];
      } else if (f.base[i].kind == 'i') {
        ints[i] = f.base[i].value;
        args[i] = &ints[i];
      }
    }
    for (auto [pos, value] : set) {
      const size_t i = pos - 1;
      if (value == kNull) args[i] = nullptr;
      else if (f.base[i].kind == 'c') letters[i] = static_cast<char>(value);
      else ints[i] = value;
    }
  }
};

const EntryRow &Row(const std::string &name) {
  for (const EntryRow &r : kEntryRows)
    if (name == r.name) return r;
  ADD_FAILURE() << "no entry " << name;
  return kEntryRows[0];
}

// Runs a call that must fail and returns its single report.
Report CallExpectingOneReport(const EntryRow &row, const std::vector<std::pair<int, int>> &set) {
  const auto fam = Families().find(row.family);
  EXPECT_NE(fam, Families().end()) << row.family;
  Call call(fam->second, set);
  g_reports.clear();
  row.invoke(call.args);
  EXPECT_EQ(g_reports.size(), 1u) << row.name;
  return g_reports.empty() ? Report{"", 0, 0} : g_reports[0];
}

// ---- every rule of every checked routine ----

class EveryCheck : public ::testing::TestWithParam<const EntryRow *> {};

// For each rule: that argument and every later one bad; the rule's own position is reported
// (later rules are not tested once one fails), with the routine's padded name and length.
TEST_P(EveryCheck, ReportsFirstFailingPosition) {
  const EntryRow &row = *GetParam();
  const Family &fam = Families().at(row.family);
  for (size_t r = 0; r < fam.rules.size(); ++r) {
    std::vector<std::pair<int, int>> set;
    for (size_t later = r; later < fam.rules.size(); ++later)
      set.push_back({fam.rules[later].pos, fam.rules[later].bad});
    const Report rep = CallExpectingOneReport(row, set);
    EXPECT_EQ(rep.info, fam.rules[r].pos) << row.name << " rule " << r;
    EXPECT_EQ(rep.name, ReportedName(row.upper)) << row.name;
    EXPECT_EQ(rep.len, static_cast<int>(ReportedName(row.upper).size())) << row.name;
  }
}

// Each rule alone.
TEST_P(EveryCheck, ReportsEachRuleAlone) {
  const EntryRow &row = *GetParam();
  const Family &fam = Families().at(row.family);
  for (const Rule &rule : fam.rules) {
    const Report rep = CallExpectingOneReport(row, {{rule.pos, rule.bad}});
    EXPECT_EQ(rep.info, rule.pos) << row.name;
  }
}

std::vector<const EntryRow *> CheckedRows() {
  std::vector<const EntryRow *> rows;
  for (const EntryRow &r : kEntryRows)
    if (r.checked) rows.push_back(&r);
  return rows;
}

INSTANTIATE_TEST_SUITE_P(Entries, EveryCheck, ::testing::ValuesIn(CheckedRows()),
                         [](const auto &info) { return std::string(info.param->name); });

TEST(Checks, HundredAndFourCheckedRoutines) { EXPECT_EQ(CheckedRows().size(), 104u); }

// ---- particular cases: letters, row counts, band widths, accepted transpositions ----

struct Case {
  const char *routine;
  std::vector<std::pair<int, int>> set;
  int expected;
};

void PrintTo(const Case &c, std::ostream *os) {
  *os << c.routine;
  for (auto [p, v] : c.set) *os << " " << p << "=" << v;
}

class Particular : public ::testing::TestWithParam<Case> {};

TEST_P(Particular, Position) {
  const Case &c = GetParam();
  EXPECT_EQ(CallExpectingOneReport(Row(c.routine), c.set).info, c.expected);
}

// A case that must pass a rule sets a later argument bad and expects that later position.
INSTANTIATE_TEST_SUITE_P(
    Level3, Particular,
    ::testing::Values(
        // Letters in lower case pass; an invalid letter wins over a negative count.
        Case{"dgemm", {{1, 'n'}, {2, 't'}, {10, 3}, {13, 3}}, 13},
        Case{"dgemm", {{1, 'c'}, {8, 2}, {13, 3}}, 13},
        Case{"dgemm", {{1, 'X'}, {3, -1}}, 1},
        Case{"dgemm", {{1, kNull}}, 1},
        // No integer is read past the first failing rule, row counts included.
        Case{"dgemm", {{1, 'X'}, {3, kNull}, {5, kNull}}, 1},
        Case{"dgemm", {{3, -1}, {8, kNull}}, 3},
        // nrowa is k for a transposed A: lda 3 >= k 3 passes, and fails for transa N.
        Case{"dgemm", {{1, 'T'}, {3, 5}, {5, 3}, {8, 3}, {10, 3}, {13, 4}}, 13},
        Case{"dgemm", {{1, 'N'}, {3, 5}, {5, 3}, {8, 3}, {10, 3}, {13, 4}}, 8},
        Case{"dgemm", {{3, 0}, {4, 0}, {5, 0}, {8, 0}, {10, 1}, {13, 1}}, 8},
        Case{"dgemm", {{2, 'T'}, {10, 2}, {13, 3}}, 10},  // nrowb is n (3) for a transposed B
        Case{"zgemm", {{1, 'C'}, {2, 'C'}, {8, 2}, {10, 3}, {13, 3}}, 13},
        // The accepted transpositions of the rank updates.
        Case{"zherk", {{2, 'T'}}, 2},
        Case{"cherk", {{2, 't'}}, 2},
        Case{"zherk", {{2, 'C'}, {7, 2}, {10, 3}}, 10},
        Case{"zsyrk", {{2, 'C'}}, 2},
        Case{"csyrk", {{2, 'c'}}, 2},
        Case{"zsyrk", {{2, 'T'}, {7, 2}, {10, 3}}, 10},
        Case{"dsyrk", {{2, 'C'}, {7, 2}, {10, 3}}, 10},
        Case{"ssyrk", {{2, 'T'}, {7, 2}, {10, 3}}, 10},
        Case{"zher2k", {{2, 'T'}}, 2},
        Case{"cher2k", {{2, 'C'}, {7, 2}, {9, 2}, {12, 3}}, 12},
        Case{"zsyr2k", {{2, 'C'}}, 2},
        Case{"dsyr2k", {{2, 'C'}, {7, 2}, {9, 2}, {12, 3}}, 12},
        Case{"dsyr2k", {{2, 'T'}, {7, 2}, {9, 1}}, 9},
        // Side R: nrowa is n.
        Case{"dtrsm", {{1, 'R'}, {5, 10}, {6, 4}, {9, 4}, {11, 4}}, 11},
        Case{"dtrsm", {{1, 'R'}, {5, 10}, {6, 4}, {9, 3}, {11, 4}}, 9},
        Case{"ztrmm", {{3, 'C'}, {4, 'u'}, {11, 3}}, 11},
        Case{"dsymm", {{1, 'R'}, {3, 5}, {4, 2}, {7, 2}, {9, 5}, {12, 4}}, 12},
        Case{"chemm", {{1, 'r'}, {3, 5}, {4, 2}, {7, 1}}, 7},
        // gemmt: nrowa n for transa N, and ldc >= n.
        Case{"dgemmt", {{4, 6}, {5, 2}, {8, 5}, {10, 2}, {13, 6}}, 8},
        Case{"dgemmt", {{4, 6}, {5, 2}, {8, 6}, {10, 2}, {13, 5}}, 13},
        Case{"sgemmt", {{1, 'X'}}, 1},
        // Packed operands skip their leading-dimension rule.
        Case{"dgemm_compute", {{1, 'P'}, {7, 0}, {12, 3}}, 12},
        Case{"dgemm_compute", {{1, 'p'}, {2, 'P'}, {7, 0}, {9, 0}, {12, 3}}, 12},
        Case{"dgemm_compute", {{1, 'N'}, {7, 0}}, 7},
        Case{"sgemm_compute", {{2, 'P'}, {9, 0}, {12, 1}}, 12},
        Case{"dgemm_compute", {{1, 'Q'}}, 1},
        // Rows of the packed operand: A/N m, A/T k, B/N k, B/T n.
        Case{"dgemm_pack", {{1, 'B'}, {2, 'T'}, {4, 7}, {8, 6}}, 8},
        Case{"dgemm_pack", {{1, 'B'}, {2, 'N'}, {4, 7}, {8, 1}}, 8},
        Case{"dgemm_pack", {{1, 'a'}, {2, 'T'}, {5, 3}, {8, 2}}, 8},
        Case{"sgemm_pack", {{1, 'C'}}, 1},
        Case{"dgemm_pack_get_size", {{1, 'C'}}, 1},
        Case{"dgemm_pack_get_size", {{2, -1}}, 2},
        // The identifier is reported before m is read.
        Case{"dgemm_pack_get_size", {{1, 'X'}, {2, kNull}}, 1}));

INSTANTIATE_TEST_SUITE_P(
    Level2, Particular,
    ::testing::Values(
        Case{"dgemv", {{1, 'n'}, {6, 3}}, 6},
        Case{"dgemv", {{1, 't'}, {6, 3}}, 6},
        Case{"dgemv", {{1, 'c'}, {6, 3}}, 6},
        Case{"sgemv", {{1, 'C'}, {6, 3}}, 6},
        Case{"dgemv", {{1, 'X'}, {2, -1}}, 1},
        Case{"dgemv", {{2, 0}, {3, 0}, {6, 0}}, 6},  // max(1, 0) is 1
        Case{"dgemv", {{8, 0}, {11, 0}}, 8},
        Case{"dgemv", {{8, -1}, {11, -2}, {6, 3}}, 6},  // negative increments pass
        Case{"dgbmv", {{4, 2}, {5, 1}, {8, 3}}, 8},
        Case{"dgbmv", {{2, 100}, {4, 2}, {5, 1}, {8, 4}, {10, 0}}, 10},  // lda >= kl + ku + 1 only
        Case{"zgbmv", {{4, INT_MAX}, {5, INT_MAX}, {8, INT_MAX}}, 8},     // no 32-bit wrap
        Case{"dsbmv", {{3, 0}, {6, 1}, {8, 0}}, 8},
        Case{"dsbmv", {{3, 0}, {6, 0}}, 6},
        Case{"zhbmv", {{3, INT_MAX}, {6, INT_MAX}}, 6},
        Case{"dtbsv", {{5, 3}, {7, 3}}, 7},
        Case{"ctbmv", {{5, INT_MAX}, {7, INT_MAX}}, 7},
        Case{"dger", {{1, 5}, {9, 2}, {5, 0}}, 5},  // the lda rule comes last
        Case{"zgerc", {{1, 5}, {9, 4}}, 9},
        Case{"dtrmv", {{3, 'C'}}, 3},
        Case{"dtrmv", {{3, 'n'}, {6, 3}}, 6},
        Case{"ztrsv", {{1, 'l'}, {2, 'c'}, {3, 'u'}, {8, 0}}, 8},
        Case{"zher", {{2, -1}}, 2},
        Case{"zher", {{7, 3}}, 7},
        Case{"zhpr", {{5, 0}}, 5},
        Case{"chpr2", {{7, 0}}, 7},
        // m is reported before the null address of n would be read.
        Case{"dger", {{1, -1}, {2, kNull}}, 1},
        Case{"dsymv", {{1, kNull}}, 1}));

// ---- the name handed to the reporter ----

TEST(Checks, NameAndLength) {
  struct {
    const char *routine;
    std::vector<std::pair<int, int>> set;
    const char *name;
  } cases[] = {{"dgemm", {{1, 'X'}}, "DGEMM "},
               {"sgemmt", {{1, 'X'}}, "SGEMMT"},
               {"dsyr2k", {{1, 'X'}}, "DSYR2K"},
               {"dger", {{1, -1}}, "DGER  "},
               {"zgerc", {{1, -1}}, "ZGERC "},
               {"dgemm_pack", {{1, 'X'}}, "DGEMM_PACK "},
               {"sgemm_compute", {{1, 'X'}}, "SGEMM_COMPUTE "},
               {"dgemm_pack_get_size", {{1, 'X'}}, "DGEMM_PACK_GET_SIZE "}};
  for (const auto &c : cases) {
    const Report rep = CallExpectingOneReport(Row(c.routine), c.set);
    EXPECT_EQ(rep.name, c.name);
    EXPECT_EQ(rep.len, static_cast<int>(strlen(c.name)));
  }
}

// ---- the road around the check ----

TEST(Checks, AllFourNamesReport) {
  const char transa = 'X', transb = 'N';
  const int m = 2, n = 2, k = 2, ld = 2;
  const double alpha = 1, beta = 0, a[4] = {}, b[4] = {};
  double c[4] = {};
  using F = decltype(&dgemm);
  for (F f : {F(dgemm), F(dgemm_), F(DGEMM), F(qor_blas__dgemm)}) {
    g_reports.clear();
    f(&transa, &transb, &m, &n, &k, &alpha, a, &ld, b, &ld, &beta, c, &ld);
    ASSERT_EQ(g_reports.size(), 1u);
    EXPECT_EQ(g_reports[0].name, "DGEMM ");
    EXPECT_EQ(g_reports[0].info, 1);
  }
}

// A failed check computes nothing: the output keeps the caller's values.
TEST(Checks, FailedCheckLeavesOutput) {
  const char t = 'N';
  const int m = 2, n = 2, k = 2, ld = 2, bad_ldc = 1;
  const double alpha = 1, beta = 0, a[4] = {1, 2, 3, 4}, b[4] = {1, 2, 3, 4};
  double c[4] = {7, 7, 7, 7};
  g_reports.clear();
  dgemm_(&t, &t, &m, &n, &k, &alpha, a, &ld, b, &ld, &beta, c, &bad_ldc);
  ASSERT_EQ(g_reports.size(), 1u);
  EXPECT_EQ(g_reports[0].info, 13);
  for (double v : c) EXPECT_EQ(v, 7.0);

  const int inc = 1, zero_inc = 0;
  double y[2] = {5, 5};
  g_reports.clear();
  dgemv_(&t, &m, &n, &alpha, a, &ld, b, &inc, &beta, y, &zero_inc);
  ASSERT_EQ(g_reports.size(), 1u);
  EXPECT_EQ(g_reports[0].info, 11);
  EXPECT_EQ(y[0], 5.0);
  EXPECT_EQ(y[1], 5.0);
}

TEST(Checks, SizeQueryReturnsZeroAfterReport) {
  const char id = 'C';
  const int m = 3, n = 3, k = 3;
  g_reports.clear();
  EXPECT_EQ(dgemm_pack_get_size(&id, &m, &n, &k), 0);
  EXPECT_EQ(sgemm_pack_get_size_(&id, &m, &n, &k), 0);
  EXPECT_EQ(g_reports.size(), 2u);
}

// A checked entry installs the library's reporter when none is installed; level-1 entries and
// the release of a packed buffer never do, and never report.
TEST(Checks, Level1NeitherReportsNorInstalls) {
  const int n = -1, n0 = 0, inc = 1, zero_inc = 0, three = 3;
  const double x[3] = {1, 2, 3}, alpha = 2;
  double y[3] = {4, 5, 6};
  g_reports.clear();
  EXPECT_EQ(ddot_(&n, x, &inc, y, &inc), 0.0);
  EXPECT_EQ(dnrm2_(&n0, x, &inc), 0.0);
  EXPECT_EQ(idamax_(&three, x, &zero_inc), 0);
  daxpy_(&n, &alpha, x, &inc, y, &inc);
  dgemm_free_(nullptr);
  EXPECT_TRUE(g_reports.empty());
  EXPECT_EQ(y[0], 4.0);

  qor_xerbla_fn before = qor_serv_set_xerbla(nullptr);
  EXPECT_NE(before, &cdecl_xerbla);

  const char bad = 'X';
  const int two = 2;
  double c[4] = {};
  dgemm_(&bad, &bad, &two, &two, &two, &alpha, x, &two, x, &two, &alpha, c, &two);
  EXPECT_EQ(qor_serv_set_xerbla(nullptr), &cdecl_xerbla);
}

// A reporter installed by the host stays: the entries only fill an empty slot.
void HostReporter(const char *, const int *, int) {}
TEST(Checks, InstalledReporterStays) {
  qor_serv_set_xerbla(&HostReporter);
  const char bad = 'X';
  const int two = 2;
  const double alpha = 1, x[4] = {};
  double c[4] = {};
  g_reports.clear();
  dgemm_(&bad, &bad, &two, &two, &two, &alpha, x, &two, x, &two, &alpha, c, &two);
  EXPECT_EQ(g_reports.size(), 1u);  // argument reports still go down the exported chain
  EXPECT_EQ(qor_serv_set_xerbla(nullptr), &HostReporter);
}

// ---- a packed-buffer size that no 64-bit count can hold is reported, not wrapped ----

struct SizeCase {
  char id;
  int m, n, k;
  int expected;
};

void PrintTo(const SizeCase &c, std::ostream *os) {
  *os << c.id << " " << c.m << " " << c.n << " " << c.k;
}

class PackSizeWrap : public ::testing::TestWithParam<SizeCase> {};

TEST_P(PackSizeWrap, ReportsLargerDimension) {
  const SizeCase &c = GetParam();
  g_reports.clear();
  EXPECT_EQ(dgemm_pack_get_size_(&c.id, &c.m, &c.n, &c.k), 0);
  ASSERT_EQ(g_reports.size(), 1u);
  EXPECT_EQ(g_reports[0].info, c.expected);
  EXPECT_EQ(g_reports[0].name, "DGEMM_PACK_GET_SIZE ");
  g_reports.clear();
  EXPECT_EQ(sgemm_pack_get_size_(&c.id, &c.m, &c.n, &c.k), 0);
  ASSERT_EQ(g_reports.size(), 1u);
  EXPECT_EQ(g_reports[0].info, c.expected);
  EXPECT_EQ(g_reports[0].name, "SGEMM_PACK_GET_SIZE ");
}

// (2^31 - 1)^2 elements need about 2^64 bytes even in single precision.
INSTANTIATE_TEST_SUITE_P(Entries, PackSizeWrap,
                         ::testing::Values(SizeCase{'A', INT_MAX, 1, INT_MAX, 2},
                                           SizeCase{'a', INT_MAX, 1, INT_MAX - 1, 2},
                                           SizeCase{'A', INT_MAX - 1, 1, INT_MAX, 4},
                                           SizeCase{'B', 1, INT_MAX, INT_MAX, 3},
                                           SizeCase{'b', 1, INT_MAX - 1, INT_MAX, 4}));

// ---- verbose mode switched on between two calls ----

TEST(Checks, VerboseOffPrintsNothingThenOn) {
  const char bad = 'X';
  const int two = 2;
  const double alpha = 1, x[4] = {};
  double c[4] = {};
  StdoutCapture off;
  off.Start();
  dgemm_(&bad, &bad, &two, &two, &two, &alpha, x, &two, x, &two, &alpha, c, &two);
  EXPECT_EQ(off.Stop(), "");

  ASSERT_EQ(qor_serv_verbose(1), 1);
  StdoutCapture on;
  on.Start();
  dgemm_(&bad, &bad, &two, &two, &two, &alpha, x, &two, x, &two, &alpha, c, &two);
  EXPECT_NE(on.Stop().find("QOR_VERBOSE DGEMM(X,X,2,2,2,"), std::string::npos) << on.text;
}

}  // namespace
