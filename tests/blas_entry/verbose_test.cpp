// Verbose lines of the entries on the real library (run with QOR_VERBOSE=1).
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <vector>
#include "entry_support.h"

namespace {

std::string Ptr(const void *p) {
  char buf[32];
  snprintf(buf, sizeof buf, "%p", p);
  return buf;
}

// The lines of out that start with "QOR_VERBOSE " + call text, without the time and settings.
std::vector<std::string> Calls(const std::string &out) {
  std::vector<std::string> calls;
  static const std::regex line(R"(QOR_VERBOSE ([A-Z0-9_]+\([^)]*\)) ([0-9.]+(s|ms|us|ns)) CNR:.*)");
  size_t start = 0;
  while (start < out.size()) {
    size_t end = out.find('\n', start);
    if (end == std::string::npos) end = out.size();
    std::smatch m;
    const std::string l = out.substr(start, end - start);
    if (std::regex_match(l, m, line)) calls.push_back(m[1]);
    start = end + 1;
  }
  return calls;
}

struct Gemm {
  char transa = 'X', transb = 'N';
  int m = 2, n = 2, k = 2, ld = 2;
  double alpha = 1, beta = 0, a[4] = {}, b[4] = {}, c[4] = {};
  std::string Line() const {
    return std::string("DGEMM(") + transa + "," + transb + ",2,2,2," + Ptr(&alpha) + "," + Ptr(a) +
           ",2," + Ptr(b) + ",2," + Ptr(&beta) + "," + Ptr(c) + ",2)";
  }
};

// A failing call prints its report first, then its line with the invalid letter; the four names
// print the same line, naming DGEMM.
TEST(VerboseEntries, FailedCallLineAfterReport) {
  Gemm g;
  StdoutCapture out;
  out.Start();
  using F = decltype(&dgemm);
  for (F f : {F(dgemm), F(dgemm_), F(DGEMM), F(qor_blas__dgemm)})
    f(&g.transa, &g.transb, &g.m, &g.n, &g.k, &g.alpha, g.a, &g.ld, g.b, &g.ld, &g.beta, g.c, &g.ld);
  const std::string text = out.Stop();
  const std::vector<std::string> calls = Calls(text);
  ASSERT_EQ(calls.size(), 4u) << text;
  for (const std::string &c : calls) EXPECT_EQ(c, g.Line());
  const size_t report = text.find("Oskri QOR ERROR: Parameter 1 was incorrect on entry to DGEMM .");
  ASSERT_NE(report, std::string::npos);
  EXPECT_LT(report, text.find("QOR_VERBOSE DGEMM("));
}

// Scalars print as addresses: the same value from another variable gives another line.
TEST(VerboseEntries, ScalarsAsAddresses) {
  Gemm g1, g2;
  StdoutCapture out;
  out.Start();
  for (Gemm *g : {&g1, &g2})
    dgemm_(&g->transa, &g->transb, &g->m, &g->n, &g->k, &g->alpha, g->a, &g->ld, g->b, &g->ld,
           &g->beta, g->c, &g->ld);
  const std::vector<std::string> calls = Calls(out.Stop());
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0], g1.Line());
  EXPECT_EQ(calls[1], g2.Line());
  EXPECT_NE(calls[0], calls[1]);
}

// A null option letter is reported and shown as a placeholder, not read.
TEST(VerboseEntries, NullLetter) {
  Gemm g;
  StdoutCapture out;
  out.Start();
  dgemm_(nullptr, &g.transb, &g.m, &g.n, &g.k, &g.alpha, g.a, &g.ld, g.b, &g.ld, &g.beta, g.c, &g.ld);
  const std::string text = out.Stop();
  const std::vector<std::string> calls = Calls(text);
  ASSERT_EQ(calls.size(), 1u) << text;
  EXPECT_EQ(calls[0].rfind("DGEMM(?,N,2,2,2,", 0), 0u) << calls[0];
  EXPECT_NE(text.find("Parameter 1 was incorrect on entry to DGEMM ."), std::string::npos);
}

// The identifier fails before m is read; the line shows the null m as 0.
TEST(VerboseEntries, SizeQueryWithNullDimension) {
  const char id = 'X';
  const int n = 3, k = 2;
  StdoutCapture out;
  out.Start();
  EXPECT_EQ(dgemm_pack_get_size_(&id, nullptr, &n, &k), 0);
  const std::vector<std::string> calls = Calls(out.Stop());
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], "DGEMM_PACK_GET_SIZE(X,0,3,2)");
}

TEST(VerboseEntries, GerNullDimension) {
  const int m = -1, inc = 1, lda = 1;
  const double alpha = 1, x[1] = {};
  double a[1] = {};
  StdoutCapture out;
  out.Start();
  dger_(&m, nullptr, &alpha, x, &inc, x, &inc, a, &lda);
  const std::vector<std::string> calls = Calls(out.Stop());
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], "DGER(-1,0," + Ptr(&alpha) + "," + Ptr(x) + ",1," + Ptr(x) + ",1," + Ptr(a) + ",1)");
}

// Level 1 traces every call, degenerate ones included, and returns the front end's result.
TEST(VerboseEntries, Level1Lines) {
  const int zero = 0, minus5 = -5, one = 1;
  const double x[2] = {1, 2};
  StdoutCapture out;
  out.Start();
  const double dot = ddot_(&zero, x, &one, x, &one);
  const double nrm = dnrm2(&minus5, x, &one);
  const int index = IDAMAX(&minus5, x, &one);
  const std::vector<std::string> calls = Calls(out.Stop());
  EXPECT_EQ(dot, 0.0);
  EXPECT_EQ(nrm, 0.0);
  EXPECT_EQ(index, 0);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0], "DDOT(0," + Ptr(x) + ",1," + Ptr(x) + ",1)");
  EXPECT_EQ(calls[1], "DNRM2(-5," + Ptr(x) + ",1)");
  EXPECT_EQ(calls[2], "IDAMAX(-5," + Ptr(x) + ",1)");
}

// Only the first traced call prints the header.
TEST(VerboseEntries, HeaderOnce) {
  const int zero = 0, one = 1;
  const float x[1] = {};
  StdoutCapture out;
  out.Start();
  sasum(&zero, x, &one);
  sasum(&zero, x, &one);
  const std::string text = out.Stop();
  EXPECT_EQ(Calls(text).size(), 2u);
  const size_t first = text.find("QOR_VERBOSE Oskri(R) QOR");
  ASSERT_NE(first, std::string::npos) << text;
  EXPECT_EQ(text.find("QOR_VERBOSE Oskri(R) QOR", first + 1), std::string::npos);
  EXPECT_NE(text.find(" lp64 "), std::string::npos);
}

}  // namespace
