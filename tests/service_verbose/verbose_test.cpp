// Verbose mode: the flag and its variable, the output file, the header and the call lines.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <regex>
#include <string>
#include <thread>
#include <vector>
#include "verbose_support.h"

namespace {

const char kSettings[] = "CNR:OFF Dyn:1 FastMM:1 TID:0  NThr:1";
const char kHeaderHere[] =
    R"(QOR_VERBOSE Oskri\(R\) QOR 2019\.0 Update 1 Product build 20180928 for Oskri\(R\) 64 )"
    R"(architecture Oskri\(R\) Architecture processors, Lnx [0-9]+\.[0-9][0-9]GHz lp64 sequential)";
const char kWarnOpen[] = "QOR_VERBOSE WARNING: Unable to open verbose output file.\n";
const char kWarnName[] = "QOR_VERBOSE WARNING: incorrect output filename: too long or empty\n";
const char kWarnPrint[] = "QOR_VERBOSE WARNING: unable to open output file. Print to STDOUT\n";

bool Matches(const std::string &text, const std::string &pattern) {
  return std::regex_match(text, std::regex(pattern));
}

std::string Line(const std::string &call, const std::string &time) {
  return "QOR_VERBOSE " + call + " " + time + " " + kSettings;
}

// Prints traced calls with the given times and returns what reached stdout and stderr.
Capture Trace(int iface, const std::vector<double> &times, const char *call = "DGEMM(N,N,1)") {
  Capture c;
  c.Start();
  for (double t : times) qor_serv_print_verbose_info(iface, call, t);
  c.Stop();
  return c;
}

// ---- the flag ----

struct EnvCase {
  const char *value;  // null: unset
  int flag;
};

void PrintTo(const EnvCase &c, std::ostream *os) {
  *os << (c.value ? "\"" + std::string(c.value).substr(0, 20) + "\"" : std::string("unset"));
}

class VerboseEnv : public ::testing::TestWithParam<EnvCase> {};

TEST_P(VerboseEnv, SettlesFlag) {
  if (GetParam().value) setenv("QOR_VERBOSE", GetParam().value, 1);
  else unsetenv("QOR_VERBOSE");
  int *flag = qor_serv_verbose_mode();
  EXPECT_EQ(*flag, GetParam().flag);
  EXPECT_EQ(qor_serv_iface_verbose_mode(), flag);
}

const std::string kLongOne = std::string(130, '0') + "1";  // does not fit the 128-byte read

INSTANTIATE_TEST_SUITE_P(
    Values, VerboseEnv,
    ::testing::Values(EnvCase{"1", 1}, EnvCase{"0x1", 1}, EnvCase{"01", 1}, EnvCase{" 1", 1},
                      EnvCase{"+1", 1}, EnvCase{"1 ", 0}, EnvCase{"true", 0}, EnvCase{"yes", 0},
                      EnvCase{"2", 0}, EnvCase{"1x", 0}, EnvCase{"0", 0}, EnvCase{"-1", 0},
                      EnvCase{"", 0}, EnvCase{nullptr, 0}, EnvCase{kLongOne.c_str(), 0}));

TEST(VerboseFlag, SetterRefusesOtherValues) {
  setenv("QOR_VERBOSE", "1", 1);
  EXPECT_EQ(qor_serv_verbose(2), -1);
  EXPECT_EQ(qor_serv_verbose(-1), -1);
  EXPECT_EQ(*qor_serv_verbose_mode(), 1);
}

TEST(VerboseFlag, SettingWinsOverVariableAndReachesKeptAddress) {
  setenv("QOR_VERBOSE", "1", 1);
  EXPECT_EQ(qor_serv_verbose(0), 0);
  int *kept = qor_serv_verbose_mode();
  EXPECT_EQ(*kept, 0);
  EXPECT_EQ(qor_serv_verbose(1), 1);
  EXPECT_EQ(*kept, 1);
  EXPECT_EQ(qor_serv_verbose(1), 1);
  EXPECT_EQ(qor_serv_verbose(0), 0);
  EXPECT_EQ(*kept, 0);
}

TEST(VerboseFlag, EnabledByCallThenTraced) {
  unsetenv("QOR_VERBOSE");
  unsetenv("QOR_VERBOSE_OUTPUT_FILE");
  ASSERT_EQ(qor_serv_verbose(1), 1);
  Capture c = Trace(1, {2.5});
  auto lines = Lines(c.out_text);
  ASSERT_EQ(lines.size(), 2u) << c.out_text;
  EXPECT_TRUE(Matches(lines[0], kHeaderHere)) << lines[0];
  EXPECT_EQ(lines[1], Line("DGEMM(N,N,1)", "2.50s"));
  EXPECT_EQ(c.err_text, "");
}

// ---- the call line ----

struct TimeCase {
  double seconds;
  const char *text;
};

void PrintTo(const TimeCase &c, std::ostream *os) { *os << c.seconds << " s"; }

class VerboseTime : public ::testing::TestWithParam<TimeCase> {};

TEST_P(VerboseTime, Formatted) {
  Capture c = Trace(1, {GetParam().seconds});
  auto lines = Lines(c.out_text);
  ASSERT_EQ(lines.size(), 2u) << c.out_text;
  EXPECT_EQ(lines[1], Line("DGEMM(N,N,1)", GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(
    Seconds, VerboseTime,
    ::testing::Values(TimeCase{0, "0.00s"}, TimeCase{-3, "0.00s"}, TimeCase{2.5, "2.50s"},
                      TimeCase{1.0, "1000.00ms"}, TimeCase{0.5, "500.00ms"},
                      TimeCase{0.0005, "500.00us"}, TimeCase{0.0000005, "500ns"},
                      TimeCase{0.001, "1000.00us"}, TimeCase{1e-9, "1ns"},
                      TimeCase{125.004, "125.00s"}));

TEST(VerboseLine, HeaderOnceThenOneLinePerCall) {
  unsetenv("QOR_VERBOSE_OUTPUT_FILE");
  Capture c = Trace(1, {0.5, 2.5});
  auto lines = Lines(c.out_text);
  ASSERT_EQ(lines.size(), 3u) << c.out_text;
  EXPECT_TRUE(Matches(lines[0], kHeaderHere)) << lines[0];
  EXPECT_EQ(lines[1], Line("DGEMM(N,N,1)", "500.00ms"));
  EXPECT_EQ(lines[2], Line("DGEMM(N,N,1)", "2.50s"));
}

TEST(VerboseLine, DisabledFastMemoryManager) {
  setenv("QOR_DISABLE_FAST_MM", "1", 1);
  Capture c = Trace(1, {2.5});
  auto lines = Lines(c.out_text);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], "QOR_VERBOSE DGEMM(N,N,1) 2.50s CNR:OFF Dyn:1 FastMM:0 TID:0  NThr:1");
}

TEST(VerboseLine, OverlongLinePrintsNothing) {
  // The message buffer holds 511 characters; a longer line is dropped whole, newline included.
  std::string call(520, 'x');
  Capture c = Trace(1, {0.5, 0.5}, call.c_str());
  auto lines = Lines(c.out_text);
  ASSERT_EQ(lines.size(), 1u) << c.out_text;
  EXPECT_TRUE(Matches(lines[0], kHeaderHere));
}

TEST(VerboseLine, LongestCallTextOfEntriesFits) {
  std::string call(199, 'c');
  Capture c = Trace(1, {0.5}, call.c_str());
  auto lines = Lines(c.out_text);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], Line(call, "500.00ms"));
}

struct BranchCase {
  const char *cpu_class;  // forced class on a processor answering as Oskri; null: no pretence
  const char *cbwr_env;   // "QOR_CBWR" value, or null
  int set;                // branch passed to qor_serv_cbwr_set, or 0
  const char *name;
};

void PrintTo(const BranchCase &c, std::ostream *os) { *os << "CNR:" << c.name; }

class VerboseBranch : public ::testing::TestWithParam<BranchCase> {};

TEST_P(VerboseBranch, Named) {
  const BranchCase &p = GetParam();
  if (p.cpu_class) {
    setenv("QOR_CPU_CLASS", p.cpu_class, 1);
    PretendOskri();
  }
  if (p.cbwr_env) setenv("QOR_CBWR", p.cbwr_env, 1);
  if (p.set) {
    ASSERT_EQ(qor_serv_cbwr_set(p.set), 0);
  }
  Capture c = Trace(1, {2.5});
  auto lines = Lines(c.out_text);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], std::string("QOR_VERBOSE DGEMM(N,N,1) 2.50s CNR:") + p.name +
                          " Dyn:1 FastMM:1 TID:0  NThr:1");
}

// Branch 5 has no keyword; a forced class 8 or 9 gives the auto branch that admits 11 or 14.
INSTANTIATE_TEST_SUITE_P(
    Branches, VerboseBranch,
    ::testing::Values(BranchCase{nullptr, nullptr, 0, "OFF"},
                      BranchCase{nullptr, "COMPATIBLE", 0, "COMPATIBLE"},
                      BranchCase{nullptr, "bogus", 0, "AUTO"},
                      BranchCase{"9", nullptr, 5, "?5"},
                      BranchCase{"9", nullptr, 14, "AVX512_E1"},
                      BranchCase{"8", nullptr, 11, "AVX512_DYR"},
                      BranchCase{"8", nullptr, 13, "AVX512_DYR_E1"},
                      BranchCase{"5", "AVX2", 0, "AVX2"}));

// ---- the header ----

struct IfaceCase {
  int code;
  const char *text;
};

void PrintTo(const IfaceCase &c, std::ostream *os) { *os << "iface " << c.code; }

class VerboseIface : public ::testing::TestWithParam<IfaceCase> {};

TEST_P(VerboseIface, NamedInHeader) {
  Capture c = Trace(GetParam().code, {2.5});
  auto lines = Lines(c.out_text);
  ASSERT_EQ(lines.size(), 2u);
  std::string tail = std::string("GHz") + GetParam().text + " sequential";
  ASSERT_GE(lines[0].size(), tail.size());
  EXPECT_EQ(lines[0].substr(lines[0].size() - tail.size()), tail) << lines[0];
}

INSTANTIATE_TEST_SUITE_P(Codes, VerboseIface,
                         ::testing::Values(IfaceCase{0, ""}, IfaceCase{1, " lp64"},
                                           IfaceCase{2, " ilp64"}, IfaceCase{-1, " cdecl"},
                                           IfaceCase{-2, " stdcall"}, IfaceCase{7, " iface7"},
                                           IfaceCase{255, " ifaceff"}));

TEST(VerboseHeader, ProcessorTextOfForcedClass) {
  setenv("QOR_CPU_CLASS", "5", 1);
  PretendOskri();
  Capture c = Trace(1, {2.5});
  auto lines = Lines(c.out_text);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(Matches(lines[0],
                      R"(QOR_VERBOSE Oskri\(R\) QOR 2019\.0 Update 1 Product build 20180928 for )"
                      R"(Oskri\(R\) 64 architecture Oskri\(R\) Advanced Vector Extensions 2 )"
                      R"(\(Oskri\(R\) AVX2\) enabled processors, Lnx [0-9]+\.[0-9][0-9]GHz lp64 )"
                      R"(sequential)"))
      << lines[0];
}

// ---- the output file ----

TEST(VerboseFile, VariableNamesFileThatLinesAreAppendedTo) {
  ScratchDir dir;
  std::string path = dir.File("trace.log");
  WriteFile(path, "earlier\n");
  setenv("QOR_VERBOSE_OUTPUT_FILE", path.c_str(), 1);
  Capture c = Trace(1, {0.5, 2.5});
  EXPECT_EQ(c.out_text, "");
  EXPECT_EQ(c.err_text, "");
  auto lines = Lines(ReadFile(path));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "earlier");
  EXPECT_TRUE(Matches(lines[1], kHeaderHere)) << lines[1];
  EXPECT_EQ(lines[2], Line("DGEMM(N,N,1)", "500.00ms"));
  EXPECT_EQ(lines[3], Line("DGEMM(N,N,1)", "2.50s"));
  EXPECT_EQ(std::string(qor_serv_verbose_output_file_mode()), path);
}

TEST(VerboseFile, FirstQueryCreatesMissingFile) {
  ScratchDir dir;
  std::string path = dir.File("new.log");
  setenv("QOR_VERBOSE_OUTPUT_FILE", path.c_str(), 1);
  EXPECT_EQ(std::string(qor_serv_verbose_output_file_mode()), path);
  EXPECT_TRUE(Exists(path));
  EXPECT_EQ(ReadFile(path), "");
}

TEST(VerboseFile, UnopenableVariableWarnsOnceAndUsesStdout) {
  setenv("QOR_VERBOSE_OUTPUT_FILE", "/nonexistent-qor-dir/trace.log", 1);
  Capture c = Trace(1, {0.5, 2.5});
  EXPECT_EQ(c.err_text, kWarnOpen);
  auto lines = Lines(c.out_text);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_TRUE(Matches(lines[0], kHeaderHere));
  EXPECT_EQ(lines[2], Line("DGEMM(N,N,1)", "2.50s"));
  EXPECT_STREQ(qor_serv_verbose_output_file_mode(), "");
}

TEST(VerboseFile, OverlongVariableIsIgnoredSilently) {
  std::string name(5000, 'a');
  setenv("QOR_VERBOSE_OUTPUT_FILE", name.c_str(), 1);
  Capture c;
  c.Start();
  const char *got = qor_serv_verbose_output_file_mode();
  c.Stop();
  EXPECT_STREQ(got, "");
  EXPECT_EQ(c.err_text, "");
}

class VerboseBadName : public ::testing::TestWithParam<int> {};

TEST_P(VerboseBadName, SetterRefuses) {
  std::string longname(4096, 'a');
  const char *name = GetParam() == 0 ? nullptr : GetParam() == 1 ? "" : longname.c_str();
  Capture c;
  c.Start();
  int rc = qor_serv_verbose_output_file(name);
  c.Stop();
  EXPECT_EQ(rc, 1);
  EXPECT_EQ(c.err_text, kWarnName);
  EXPECT_EQ(c.out_text, "");
}

INSTANTIATE_TEST_SUITE_P(NullEmptyTooLong, VerboseBadName, ::testing::Values(0, 1, 2));

TEST(VerboseFile, SetterNamesFileWithoutReadingVariable) {
  ScratchDir dir;
  std::string from_env = dir.File("env.log"), from_host = dir.File("host.log");
  setenv("QOR_VERBOSE_OUTPUT_FILE", from_env.c_str(), 1);
  ASSERT_EQ(qor_serv_verbose_output_file(from_host.c_str()), 0);
  EXPECT_TRUE(Exists(from_host));
  EXPECT_EQ(std::string(qor_serv_verbose_output_file_mode()), from_host);
  EXPECT_FALSE(Exists(from_env));

  Capture c = Trace(1, {2.5});
  EXPECT_EQ(c.out_text, "");
  EXPECT_EQ(Lines(ReadFile(from_host)).size(), 2u);

  // A failed setting empties the name; the variable, never read so far, is read now.
  c.Start();
  EXPECT_EQ(qor_serv_verbose_output_file(""), 1);
  c.Stop();
  EXPECT_EQ(std::string(qor_serv_verbose_output_file_mode()), from_env);
  EXPECT_TRUE(Exists(from_env));
}

TEST(VerboseFile, SetterWithUnopenableNameFallsBackToStdout) {
  Capture c;
  c.Start();
  EXPECT_EQ(qor_serv_verbose_output_file("/nonexistent-qor-dir/x.log"), 1);
  qor_serv_print_verbose_info(1, "DGEMM(N,N,1)", 2.5);
  c.Stop();
  EXPECT_EQ(c.err_text, kWarnOpen);
  EXPECT_EQ(Lines(c.out_text).size(), 2u);
}

TEST(VerboseFile, FileLostAfterSettingGoesToStdoutWithWarnings) {
  ScratchDir dir;
  std::string sub = dir.File("sub");
  mkdir(sub.c_str(), 0700);
  std::string path = sub + "/trace.log";
  ASSERT_EQ(qor_serv_verbose_output_file(path.c_str()), 0);
  unlink(path.c_str());
  rmdir(sub.c_str());
  Capture c = Trace(1, {0.5, 2.5});
  EXPECT_EQ(c.err_text, std::string(kWarnPrint) + kWarnPrint + kWarnPrint);
  auto lines = Lines(c.out_text);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_TRUE(Matches(lines[0], kHeaderHere));
  EXPECT_EQ(lines[1], Line("DGEMM(N,N,1)", "500.00ms"));
}

TEST(VerboseFile, HeaderGoesWhereOutputWentAtFirstCall) {
  ScratchDir dir;
  std::string first = dir.File("a.log"), second = dir.File("b.log");
  ASSERT_EQ(qor_serv_verbose_output_file(first.c_str()), 0);
  Trace(1, {0.5});
  ASSERT_EQ(qor_serv_verbose_output_file(second.c_str()), 0);
  Trace(1, {2.5});
  auto a = Lines(ReadFile(first)), b = Lines(ReadFile(second));
  ASSERT_EQ(a.size(), 2u);
  EXPECT_TRUE(Matches(a[0], kHeaderHere));
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0], Line("DGEMM(N,N,1)", "2.50s"));
}

// ---- the file is opened safely ----

TEST(VerboseFileSafety, NewFileIsPrivateToOwner) {
  ScratchDir dir;
  std::string path = dir.File("trace.log");
  mode_t old = umask(0);
  setenv("QOR_VERBOSE_OUTPUT_FILE", path.c_str(), 1);
  qor_serv_verbose_output_file_mode();
  umask(old);
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(VerboseFileSafety, SymbolicLinkFromVariableIsNotFollowed) {
  ScratchDir dir;
  std::string target = dir.File("target"), link = dir.File("link");
  WriteFile(target, "keep\n");
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  setenv("QOR_VERBOSE_OUTPUT_FILE", link.c_str(), 1);
  Capture c = Trace(1, {2.5});
  EXPECT_EQ(c.err_text, kWarnOpen);
  EXPECT_EQ(Lines(c.out_text).size(), 2u);
  EXPECT_EQ(ReadFile(target), "keep\n");
}

TEST(VerboseFileSafety, SymbolicLinkFromSetterIsRefused) {
  ScratchDir dir;
  std::string target = dir.File("target"), link = dir.File("link");
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  Capture c;
  c.Start();
  EXPECT_EQ(qor_serv_verbose_output_file(link.c_str()), 1);
  c.Stop();
  EXPECT_EQ(c.err_text, kWarnOpen);
  EXPECT_FALSE(Exists(target));
}

// ---- concurrency ----

void TraceFromThreads(int threads, int calls) {
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t)
    pool.emplace_back([t, calls] {
      std::string call = "CALL" + std::to_string(t);
      for (int i = 0; i < calls; ++i) qor_serv_print_verbose_info(1, call.c_str(), 0.5);
    });
  for (auto &th : pool) th.join();
}

void ExpectIntactTrace(const std::vector<std::string> &lines, int threads, int calls) {
  ASSERT_EQ(lines.size(), (size_t)(threads * calls + 1));
  EXPECT_TRUE(Matches(lines[0], kHeaderHere)) << lines[0];
  std::vector<int> count(threads, 0);
  for (size_t i = 1; i < lines.size(); ++i) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines[i], m, std::regex("QOR_VERBOSE CALL([0-9]+) 500\\.00ms " +
                                                         std::string(kSettings))))
        << lines[i];
    ++count[std::stoi(m[1])];
  }
  for (int t = 0; t < threads; ++t) EXPECT_EQ(count[t], calls);
}

TEST(VerboseConcurrency, ThreadsToStdout) {
  Capture c;
  c.Start();
  TraceFromThreads(8, 40);
  c.Stop();
  ExpectIntactTrace(Lines(c.out_text), 8, 40);
}

TEST(VerboseConcurrency, ThreadsToFile) {
  ScratchDir dir;
  std::string path = dir.File("trace.log");
  setenv("QOR_VERBOSE_OUTPUT_FILE", path.c_str(), 1);
  TraceFromThreads(8, 40);
  ExpectIntactTrace(Lines(ReadFile(path)), 8, 40);
}

TEST(VerboseConcurrency, FlagSettledOnceUnderRace) {
  setenv("QOR_VERBOSE", "1", 1);
  std::vector<std::thread> pool;
  std::vector<int *> seen(8);
  for (int t = 0; t < 8; ++t) pool.emplace_back([&seen, t] { seen[t] = qor_serv_verbose_mode(); });
  for (auto &th : pool) th.join();
  for (int *p : seen) {
    EXPECT_EQ(p, seen[0]);
    EXPECT_EQ(*p, 1);
  }
}

}  // namespace
