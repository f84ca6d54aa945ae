#include <gtest/gtest.h>
#include <string>
#include "capture.h"
#include "service/msg.h"

namespace {
struct Received {
  std::string name;
  int info;
  int len;
  int calls;
} received;

void Recorder(const char *name, const int *info, int len) {
  received.name.assign(name, len);
  received.info = *info;
  received.len = len;
  ++received.calls;
}

std::string DefaultReport(const char *name, const int *info, int len) {
  return Captured(1, [&] { qor_serv_default_xerbla(name, info, len); });
}
}  // namespace

TEST(DefaultXerbla, PrintsAnEmptyLineAndTheMessageOfTheCode) {
  struct {
    const char *name;
    int len, code;
    const char *line;
  } const cases[] = {
      {"DGEMM", 5, 3, "Oskri QOR ERROR: Parameter 3 was incorrect on entry to DGEMM."},
      {"DGEMM ", 6, 1, "Oskri QOR ERROR: Parameter 1 was incorrect on entry to DGEMM ."},
      {"dgemm_extra", 5, 13, "Oskri QOR ERROR: Parameter 13 was incorrect on entry to dgemm."},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 26, 2, "Oskri QOR ERROR: Parameter 2 was incorrect on entry to ABCDEFGHIJKLMNOPQRST."},
      {"DG\0MM", 5, 2, "Oskri QOR ERROR: Parameter 2 was incorrect on entry to DG."},
      {"DGEMM", 0, 4, "Oskri QOR ERROR: Parameter 4 was incorrect on entry to ."},
      {"DPOTRF", 6, 0, "Oskri QOR INTERNAL ERROR: Condition 0 detected in function DPOTRF."},
      {"DPOTRF", 6, -4, "Oskri QOR INTERNAL ERROR: Condition 4 detected in function DPOTRF."},
      {"DSYEV", 5, 1000, "Oskri QOR INTERNAL ERROR: Insufficient workspace available in function DSYEV."},
      {"DSYEV", 5, 1001, "Oskri QOR ERROR: Incompatible optional parameters on entry to DSYEV."},
      {"ZSYRK", 5, 1089, "Oskri QOR INTERNAL ERROR: Not enough work memory in function ZSYRK"},
      {"MIC", 3, 1212, "Oskri QOR INTERNAL ERROR: Issue accessing coprocessor MIC."},
      {"DGEMM", 5, 999, "Oskri QOR ERROR: Parameter 999 was incorrect on entry to DGEMM."},
      {"DGEMM", 5, 1002, "Oskri QOR ERROR: Parameter 1002 was incorrect on entry to DGEMM."},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(DefaultReport(c.name, &c.code, c.len), std::string("\n") + c.line + "\n") << c.code;
  }
}

TEST(DefaultXerbla, IgnoresNullPointersAndNegativeLengths) {
  int code = 3;
  EXPECT_EQ(DefaultReport(nullptr, &code, 5), "");
  EXPECT_EQ(DefaultReport("DGEMM", nullptr, 5), "");
  EXPECT_EQ(DefaultReport("DGEMM", &code, -1), "");
}

TEST(Chain, CdeclXerblaReachesTheDefaultReporter) {
  int code = 7;
  std::string out = Captured(1, [&] { cdecl_xerbla("DTRSM ", &code, 6); });
  EXPECT_EQ(out, "\nOskri QOR ERROR: Parameter 7 was incorrect on entry to DTRSM .\n");
}

TEST(SetXerbla, ReturnsTheDefaultFirstAndThenTheInstalledReporter) {
  EXPECT_EQ(qor_serv_set_xerbla(Recorder), (qor_xerbla_fn)qor_serv_default_xerbla);
  EXPECT_EQ(qor_serv_set_xerbla(nullptr), (qor_xerbla_fn)Recorder);
  EXPECT_EQ(qor_serv_set_xerbla(nullptr), (qor_xerbla_fn)qor_serv_default_xerbla);
}

TEST(SetXerbla, InternalReportsGoToTheInstalledReporter) {
  qor_serv_set_xerbla(Recorder);
  int code = 1089;
  std::string out = Captured(1, [&] { qor_serv_xerbla("ZGEMM", &code, 5); });
  EXPECT_EQ(out, "");
  EXPECT_EQ(received.calls, 1);
  EXPECT_EQ(received.name, "ZGEMM");
  EXPECT_EQ(received.info, 1089);
  EXPECT_EQ(received.len, 5);
  qor_serv_xerbla(nullptr, &code, 5);
  qor_serv_xerbla("ZGEMM", nullptr, 5);
  EXPECT_EQ(received.calls, 1);
  // Argument-check reports still take the public chain, not the installed reporter.
  code = 2;
  out = Captured(1, [&] { cdecl_xerbla("SGEMV", &code, 5); });
  EXPECT_EQ(out, "\nOskri QOR ERROR: Parameter 2 was incorrect on entry to SGEMV.\n");
  EXPECT_EQ(received.calls, 1);
}

TEST(SetXerbla, InterfaceInstallsOnlyWhenNothingIsInstalled) {
  qor_serv_set_xerbla_interface(Recorder);
  qor_serv_set_xerbla_interface(cdecl_xerbla);
  int code = 4;
  qor_serv_xerbla("DSYRK", &code, 5);
  EXPECT_EQ(received.calls, 1);
  EXPECT_EQ(qor_serv_set_xerbla(nullptr), (qor_xerbla_fn)Recorder);
  qor_serv_set_xerbla_interface(cdecl_xerbla);
  std::string out = Captured(1, [&] { qor_serv_xerbla("DSYRK", &code, 5); });
  EXPECT_EQ(out, "\nOskri QOR ERROR: Parameter 4 was incorrect on entry to DSYRK.\n");
}

TEST(SetXerbla, WithoutReporterInternalReportsGoToTheDefault) {
  int code = -2;
  std::string out = Captured(1, [&] { qor_serv_xerbla("DGEQRF", &code, 6); });
  EXPECT_EQ(out, "\nOskri QOR INTERNAL ERROR: Condition 2 detected in function DGEQRF.\n");
}

TEST(CheckPtr, ReportsANullPointerAsCode1089) {
  int x = 0;
  std::string out = Captured(1, [&] { EXPECT_EQ(qor_serv_check_ptr(&x, "ZSYRK"), 0); });
  EXPECT_EQ(out, "");
  out = Captured(1, [&] { EXPECT_EQ(qor_serv_check_ptr(nullptr, "ZSYRK"), 1); });
  EXPECT_EQ(out, "\nOskri QOR INTERNAL ERROR: Not enough work memory in function ZSYRK\n");
  qor_serv_set_xerbla(Recorder);
  EXPECT_EQ(qor_serv_check_ptr(nullptr, "rank2k"), 1);
  EXPECT_EQ(received.name, "rank2k");
  EXPECT_EQ(received.len, 6);
  EXPECT_EQ(received.info, 1089);
}

TEST(CheckPtr, AndWarnNeverPrints) {
  int x = 0;
  std::string err;
  std::string out = Captured(1, [&] {
    err = Captured(2, [&] {
      EXPECT_EQ(qor_serv_check_ptr_and_warn(nullptr, "DGEMM"), 1);
      EXPECT_EQ(qor_serv_check_ptr_and_warn(&x, "DGEMM"), 0);
      EXPECT_EQ(qor_serv_check_ptr_and_warn(nullptr, nullptr), 1);
    });
  });
  EXPECT_EQ(out, "");
  EXPECT_EQ(err, "");
}
