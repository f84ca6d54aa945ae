#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <thread>
#include "capture.h"
#include "service/msg.h"

TEST(Getenv, ReadsAValueThatFits) {
  setenv("QOR_TEST_VALUE", "abc", 1);
  char buf[32];
  EXPECT_EQ(qor_serv_getenv("QOR_TEST_VALUE", buf, sizeof buf), 3);
  EXPECT_STREQ(buf, "abc");
  EXPECT_EQ(qor_serv_getenv("QOR_TEST_VALUE", buf, 4), 3);
  EXPECT_STREQ(buf, "abc");
}

TEST(Getenv, TooLongValueGivesTheNegatedLengthAndAnEmptyBuffer) {
  setenv("QOR_TEST_VALUE", std::string(40, 'x').c_str(), 1);
  char buf[32] = "junk";
  EXPECT_EQ(qor_serv_getenv("QOR_TEST_VALUE", buf, sizeof buf), -40);
  EXPECT_STREQ(buf, "");
  setenv("QOR_TEST_VALUE", "abc", 1);
  EXPECT_EQ(qor_serv_getenv("QOR_TEST_VALUE", buf, 3), -3);
  EXPECT_STREQ(buf, "");
  // The length is counted up to 4096 only.
  setenv("QOR_TEST_VALUE", std::string(5000, 'y').c_str(), 1);
  static char big[4096];
  EXPECT_EQ(qor_serv_getenv("QOR_TEST_VALUE", big, sizeof big), -4096);
  EXPECT_STREQ(big, "");
}

TEST(Getenv, UnsetAndEmptyReadAsZero) {
  unsetenv("QOR_TEST_VALUE");
  char buf[32] = "junk";
  EXPECT_EQ(qor_serv_getenv("QOR_TEST_VALUE", buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "");
  setenv("QOR_TEST_VALUE", "", 1);
  strcpy(buf, "junk");
  EXPECT_EQ(qor_serv_getenv("QOR_TEST_VALUE", buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "");
}

TEST(Getenv, ZeroSizeLeavesTheBufferAlone) {
  setenv("QOR_TEST_VALUE", "abc", 1);
  char buf[8] = "keep";
  EXPECT_EQ(qor_serv_getenv("QOR_TEST_VALUE", buf, 0), -3);
  EXPECT_STREQ(buf, "keep");
  unsetenv("QOR_TEST_VALUE");
  EXPECT_EQ(qor_serv_getenv("QOR_TEST_VALUE", buf, 0), 0);
  EXPECT_STREQ(buf, "keep");
}

TEST(Getenv, RestrictedModeReadsOnlyTheFourVariables) {
  setenv("QOR_VERBOSE", "1", 1);
  setenv("LANG", "C", 1);
  setenv("LD_LIBRARY_PATH", "/x", 1);
  setenv("DYR_LD_LIBRARY_PATH", "/y", 1);
  setenv("QORROOT", "/z", 1);
  setenv("lang", "lower", 1);
  EXPECT_EQ(qor_serv_get_envmode_variable(), 0);
  qor_serv_set_envmode_variable(1);
  EXPECT_EQ(qor_serv_get_envmode_variable(), 1);
  char buf[32] = "junk";
  EXPECT_EQ(qor_serv_getenv("QOR_VERBOSE", buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(qor_serv_getenv("lang", buf, sizeof buf), 0);
  EXPECT_EQ(qor_serv_getenv("LANG", buf, sizeof buf), 1);
  EXPECT_STREQ(buf, "C");
  EXPECT_EQ(qor_serv_getenv("LD_LIBRARY_PATH", buf, sizeof buf), 2);
  EXPECT_EQ(qor_serv_getenv("DYR_LD_LIBRARY_PATH", buf, sizeof buf), 2);
  EXPECT_EQ(qor_serv_getenv("QORROOT", buf, sizeof buf), 2);
  qor_serv_set_envmode_variable(0);
  EXPECT_EQ(qor_serv_getenv("QOR_VERBOSE", buf, sizeof buf), 1);
}

TEST(MsgTable, HoldsOneRecordPerIdWithTheKindCounts) {
  int kinds[5] = {0, 0, 0, 0, 0};
  for (int k = 0; k < QOR_MSG_COUNT; ++k) {
    ASSERT_EQ(qor_msgtab[k].id, k);
    ASSERT_NE(qor_msgtab[k].text, nullptr);
    ASSERT_TRUE(qor_msgtab[k].kind == 1 || qor_msgtab[k].kind == 2 || qor_msgtab[k].kind == 4) << k;
    ++kinds[qor_msgtab[k].kind];
  }
  EXPECT_EQ(QOR_MSG_COUNT, 1416);
  EXPECT_EQ(kinds[1], 37);
  EXPECT_EQ(kinds[2], 5);
  EXPECT_EQ(kinds[4], 1374);
}

TEST(MsgTable, BuiltInTexts) {
  struct {
    int id;
    const char *text;
  } const texts[] = {
      {0, ""},
      {1, "Oskri QOR FATAL ERROR: Cannot load %s."},
      {6, "Oskri QOR ERROR: Parameter %d was incorrect on entry to %s."},
      {7, "Oskri QOR INTERNAL ERROR: Condition %d detected in function %s."},
      {8, "Oskri QOR INTERNAL ERROR: Insufficient workspace available in function %s."},
      {9, "Oskri QOR ERROR: Incompatible optional parameters on entry to %s."},
      {735, "Error (ZEK_STATUS_BADSIZE) in %s: array size %d is not positive."},
      {736, "Error (ZEK_STATUS_BADMEM) in %s: NULL pointer is passed."},
      {737, "Error (ZEK_STATUS_ERRDOM) in %s: argument is out of domain."},
      {738, "Error (ZEK_STATUS_SING) in %s: argument caused singularity."},
      {739, "Error (ZEK_STATUS_OVERFLOW) in %s: argument caused overflow."},
      {740, "Error (ZEK_STATUS_UNDERFLOW) in %s: argument caused underflow."},
      {741, "Unknown error in %s."},
      {742, "a(%d)=%g"}, {743, "r(%d)=%g"}, {744, "a(%d)=%g"}, {745, "y(%d)=%g"},
      {746, "z(%d)=%g"}, {747, "a(%d)=%g"}, {748, "b(%d)=%g"}, {749, "y(%d)=%g"},
      {750, "a(%d)=%g"}, {751, "b(%d)=%g"}, {752, "y(%d)=%g"}, {753, "z(%d)=%g"},
      {1089, "Oskri QOR INTERNAL ERROR: Not enough work memory in function %s"},
      {1207, "Conditional numerical reproducibility mode is turned ON"},
      {1208, "Conditional numerical reproducibility mode is turned OFF"},
      {1209, "Oskri QOR WARNING: incorrect conditional numerical reproducibility mode, QOR_CBWR_AUTO is set"},
      {1210, "Oskri QOR FATAL ERROR: This system does not meet the minimum requirements for use of the Oskri(R) Qorvane."},
      {1211, "The processor must support the Oskri(R) Streaming SIMD 2 Extensions (Oskri(R) SSE2) instructions."},
      {1212, "Oskri QOR INTERNAL ERROR: Issue accessing coprocessor %s."},
      {1213, "Oskri QOR ERROR: CPU %d is not supported."},
  };
  for (const auto &t : texts) EXPECT_STREQ(qor_msgtab[t.id].text, t.text) << t.id;
  EXPECT_EQ(qor_msgtab[1213].kind, 4);
  EXPECT_EQ(qor_msgtab[735].kind, 4);
  EXPECT_EQ(qor_msgtab[753].kind, 4);
}

TEST(Print, IdZeroPrintsOneNewline) {
  std::string err;
  std::string out = Captured(1, [&] { err = Captured(2, [] { qor_serv_print(0, 0, 0); }); });
  EXPECT_EQ(out, "\n");
  EXPECT_EQ(err, "");
}

TEST(Print, StreamOneIsStandardError) {
  std::string err;
  std::string out = Captured(1, [&] { err = Captured(2, [] { qor_serv_print(1, 6, 2, 3, "DGEMM"); }); });
  EXPECT_EQ(err, "Oskri QOR ERROR: Parameter 3 was incorrect on entry to DGEMM.\n");
  EXPECT_EQ(out, "");
}

TEST(Print, OtherStreamsAreStandardOutput) {
  std::string out = Captured(1, [] {
    qor_serv_print(0, 1213, 1, 8);
    qor_serv_print(7, 743, 2, 5, 0.5);
  });
  EXPECT_EQ(out, "Oskri QOR ERROR: CPU 8 is not supported.\nr(5)=0.5\n");
}

TEST(Print, OverlongMessagePrintsAsAnEmptyLine) {
  std::string name(480, 'N');
  std::string out = Captured(1, [&] { qor_serv_print(0, 1, 1, name.c_str()); });
  EXPECT_EQ(out, "\n");
  std::string fits(511 - strlen("Oskri QOR FATAL ERROR: Cannot load ."), 'F');
  out = Captured(1, [&] { qor_serv_print(0, 1, 1, fits.c_str()); });
  EXPECT_EQ(out, "Oskri QOR FATAL ERROR: Cannot load " + fits + ".\n");
}

TEST(Print, IdsOutsideTheTablePrintOnlyTheNewline) {
  std::string out = Captured(1, [] {
    qor_serv_print(0, 1416, 0);
    qor_serv_print(0, -1, 0);
  });
  EXPECT_EQ(out, "\n\n");
  EXPECT_STREQ(qor_serv_get_msg(1416, 0), "");
  EXPECT_STREQ(qor_serv_get_msg(-5, 1, 3), "");
}

TEST(FormatPrint, CountZeroPrintsNothing) {
  std::string out = Captured(1, [] {
    qor_serv_format_print(0, "plain", 0);
    qor_serv_format_print(0, "plain", -1);
  });
  EXPECT_EQ(out, "");
}

TEST(FormatPrint, FormatsWithoutANewline) {
  std::string err;
  std::string out = Captured(1, [&] {
    err = Captured(2, [] {
      qor_serv_format_print(0, "QOR_VERBOSE %s,%d", 2, "x", 4);
      qor_serv_format_print(1, "to %s", 1, "stderr");
      qor_serv_format_print(0, nullptr, 1, 3);
    });
  });
  EXPECT_EQ(out, "QOR_VERBOSE x,4");
  EXPECT_EQ(err, "to stderr");
}

TEST(FormatPrint, FileGetsTheFormattedTextAsItStands) {
  FILE *f = tmpfile();
  qor_serv_file_format_print(f, "%s|%d", 2, "100%d%n", 7);
  qor_serv_file_format_print(f, "never", 0);
  qor_serv_file_format_print(nullptr, "%d", 1, 1);
  rewind(f);
  char got[64] = "";
  size_t n = fread(got, 1, sizeof got - 1, f);
  got[n] = '\0';
  fclose(f);
  EXPECT_STREQ(got, "100%d%n|7");
}

TEST(GetMsg, UnformattedAndFormatted) {
  EXPECT_STREQ(qor_serv_get_msg(6, 0), "Oskri QOR ERROR: Parameter %d was incorrect on entry to %s.");
  EXPECT_STREQ(qor_serv_get_msg(0, 0), "");
  EXPECT_STREQ(qor_serv_get_msg(6, 2, 4, "SGEMV"), "Oskri QOR ERROR: Parameter 4 was incorrect on entry to SGEMV.");
  EXPECT_STREQ(qor_serv_get_msg(1089, 1, "ZSYRK"), "Oskri QOR INTERNAL ERROR: Not enough work memory in function ZSYRK");
}

TEST(GetMsg, EachThreadHasItsOwnBuffer) {
  const char *mine = qor_serv_get_msg(1213, 1, 1);
  const char *theirs = nullptr;
  std::string their_text;
  std::thread t([&] {
    theirs = qor_serv_get_msg(1213, 1, 2);
    their_text = theirs;
  });
  t.join();
  EXPECT_NE(mine, theirs);
  EXPECT_STREQ(mine, "Oskri QOR ERROR: CPU 1 is not supported.");
  EXPECT_EQ(their_text, "Oskri QOR ERROR: CPU 2 is not supported.");
}
