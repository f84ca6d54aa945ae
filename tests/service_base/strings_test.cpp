#include <gtest/gtest.h>
#include <stdint.h>
#include <string.h>
#include <string>
#include <vector>
#include "capture.h"
#include "service/strings.h"

namespace {
struct Report {
  std::string msg;
  void *ptr;
  int code;
};
std::vector<Report> reports;
void Record(const char *msg, void *ptr, int code) { reports.push_back({msg, ptr, code}); }

class Bounded : public ::testing::Test {
 protected:
  void SetUp() override {
    reports.clear();
    qor_serv_set_str_constraint_handler_s(Record);
    qor_serv_set_mem_constraint_handler_s(Record);
  }
  // The one report a refusal must make.
  void ExpectReport(const char *msg, int code) {
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].msg, msg);
    EXPECT_EQ(reports[0].ptr, nullptr);
    EXPECT_EQ(reports[0].code, code);
  }
};
}  // namespace

TEST(ConstraintHandler, DefaultIsSilentAndSetReturnsThePrevious) {
  std::string err = Captured(2, [] {
    std::string out = Captured(1, [] {
      char d[4];
      EXPECT_EQ(qor_serv_strncpy_s(d, sizeof d, nullptr, 3), QOR_ESNULLP);
      EXPECT_EQ(qor_serv_memcpy_s(nullptr, 4, d, 4), QOR_ESNULLP);
    });
    EXPECT_EQ(out, "");
  });
  EXPECT_EQ(err, "");
  EXPECT_EQ(qor_serv_set_str_constraint_handler_s(Record), nullptr);
  EXPECT_EQ(qor_serv_set_str_constraint_handler_s(nullptr), (qor_constraint_handler)Record);
  EXPECT_EQ(qor_serv_set_str_constraint_handler_s(Record), (qor_constraint_handler)qor_serv_ignore_handler_s);
  EXPECT_EQ(qor_serv_set_mem_constraint_handler_s(Record), nullptr);
}

TEST_F(Bounded, HandlerSeesANullSourceOnce) {
  char d[8] = "xyz";
  EXPECT_EQ(qor_serv_strncpy_s(d, sizeof d, nullptr, 3), 400);
  ExpectReport("strncpy_s: src is null", 400);
  EXPECT_EQ(d[0], '\0');
}

TEST_F(Bounded, Strnlen) {
  const char *ten = "0123456789";
  EXPECT_EQ(qor_serv_strnlen_s(ten, 4), 4u);
  EXPECT_EQ(qor_serv_strnlen_s(ten, 4096), 10u);
  EXPECT_EQ(qor_serv_strnlen_s(nullptr, 10), 0u);
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(qor_serv_strnlen_s(ten, 4097), 0u);
  ExpectReport("strnlen_s: dmax exceeds max", 403);
  reports.clear();
  EXPECT_EQ(qor_serv_strnlen_s(ten, 0), 0u);
  ExpectReport("strnlen_s: dmax is 0", 401);
}

namespace {
struct CopyCase {
  size_t dmax;
  const char *src;
  size_t slen;
  int code;
  const char *msg;     // nullptr: no report
  const char *result;  // dest afterwards (the buffer starts as "########")
};
}  // namespace

TEST_F(Bounded, StrncpyCases) {
  const CopyCase cases[] = {
      {22, "DGEMM", 6, 0, nullptr, "DGEMM"},
      {22, "DGEMM", 5, 0, nullptr, "DGEMM"},
      {5, "DGEMM", 5, 406, "strncpy_s: not enough space for src", ""},
      {6, "DGEMM", 9, 0, nullptr, "DGEMM"},
      {10, "abc", 2, 0, nullptr, "ab"},
      {3, "abc", 2, 0, nullptr, "ab"},
      {1, "", 1, 0, nullptr, ""},
      {0, "abc", 3, 401, "strncpy_s: dmax is 0", "########"},
      {4097, "abc", 3, 403, "strncpy_s: dmax exceeds max", "########"},
      {10, nullptr, 3, 400, "strncpy_s: src is null", ""},
      {10, "abc", 0, 401, "strncpy_s: slen is zero", ""},
      {10, "abc", 4097, 403, "strncpy_s: slen exceeds max", ""},
  };
  for (const CopyCase &c : cases) {
    SCOPED_TRACE(testing::Message() << "dmax " << c.dmax << " src " << (c.src ? c.src : "null") << " slen " << c.slen);
    reports.clear();
    char dest[32];
    memset(dest, 0, sizeof dest);
    memset(dest, '#', 8);
    EXPECT_EQ(qor_serv_strncpy_s(dest, c.dmax, c.src, c.slen), c.code);
    EXPECT_STREQ(dest, c.result);
    if (c.msg)
      ExpectReport(c.msg, c.code);
    else
      EXPECT_TRUE(reports.empty());
  }
  reports.clear();
  EXPECT_EQ(qor_serv_strncpy_s(nullptr, 10, "abc", 3), 400);
  ExpectReport("strncpy_s: dest is null", 400);
}

TEST_F(Bounded, StrncpyRefusesOverlapInBothDirections) {
  char buf[16] = "abcdefghijk";
  EXPECT_EQ(qor_serv_strncpy_s(buf, 10, buf, 10), 404);
  ExpectReport("strncpy_s: overlapping objects", 404);
  EXPECT_EQ(buf[0], '\0');

  reports.clear();
  strcpy(buf, "abcdefghijk");
  EXPECT_EQ(qor_serv_strncpy_s(buf, 10, buf + 3, 10), 404);  // dest before src
  ExpectReport("strncpy_s: overlapping objects", 404);
  EXPECT_EQ(buf[0], '\0');

  reports.clear();
  strcpy(buf, "abcdefghijk");
  EXPECT_EQ(qor_serv_strncpy_s(buf + 2, 10, buf, 10), 404);  // src before dest
  ExpectReport("strncpy_s: overlapping objects", 404);
  EXPECT_EQ(buf[2], '\0');

  // Areas that lie apart within one buffer are no overlap.
  reports.clear();
  strcpy(buf, "ab");
  EXPECT_EQ(qor_serv_strncpy_s(buf + 5, 5, buf, 5), 0);
  EXPECT_STREQ(buf + 5, "ab");
}

TEST_F(Bounded, StrncatCases) {
  struct CatCase {
    const char *start;
    size_t dmax;
    const char *src;
    size_t slen;
    int code;
    const char *msg;
    const char *result;
  } const cases[] = {
      {"ab", 10, "cd", 5, 0, nullptr, "abcd"},
      {"ab", 10, "cdef", 2, 0, nullptr, "abcd"},
      {"ab", 10, "cdef", 0, 0, nullptr, "ab"},
      {"abc", 6, "de", 2, 0, nullptr, "abcde"},
      {"abc", 5, "de", 2, 406, "strncat_s: not enough space for src", ""},
      {"abcde", 5, "x", 1, 407, "strncat_s: dest unterminated", ""},
      {"ab", 10, nullptr, 2, 400, "strncat_s: src is null", "ab"},
      {"ab", 10, "cd", 4097, 403, "strncat_s: slen exceeds max", "ab"},
      {"ab", 0, "cd", 2, 401, "strncat_s: dmax is 0", "ab"},
      {"ab", 4097, "cd", 2, 403, "strncat_s: dmax exceeds max", "ab"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " + " << (c.src ? c.src : "null") << " dmax " << c.dmax);
    reports.clear();
    char dest[32];
    memset(dest, 0, sizeof dest);
    strcpy(dest, c.start);
    EXPECT_EQ(qor_serv_strncat_s(dest, c.dmax, c.src, c.slen), c.code);
    EXPECT_STREQ(dest, c.result);
    if (c.msg)
      ExpectReport(c.msg, c.code);
    else
      EXPECT_TRUE(reports.empty());
  }
  reports.clear();
  char buf[16] = "abcdef";
  EXPECT_EQ(qor_serv_strncat_s(buf, 16, buf + 2, 3), 404);  // src inside dest's text
  ExpectReport("strncat_s: overlapping objects", 404);
  EXPECT_EQ(buf[0], '\0');
}

TEST_F(Bounded, MemcpyCopiesAtEveryAlignment) {
  unsigned char src[300], dest[300], want[300];
  for (int i = 0; i < 300; ++i) src[i] = (unsigned char)(i * 37 + 11);
  for (size_t so = 0; so < 17; ++so)
    for (size_t doff = 0; doff < 17; ++doff)
      for (size_t n : {1u, 2u, 6u, 7u, 15u, 16u, 17u, 31u, 64u, 255u}) {
        memset(dest, 0xEE, sizeof dest);
        memcpy(want, dest, sizeof want);
        memcpy(want + doff, src + so, n);
        ASSERT_EQ(qor_serv_memcpy_s(dest + doff, n + 3, src + so, n), 0);
        ASSERT_EQ(memcmp(dest, want, sizeof dest), 0) << so << " " << doff << " " << n;
      }
  EXPECT_TRUE(reports.empty());
}

TEST_F(Bounded, MemcpyRefusals) {
  unsigned char buf[64];
  struct MemCase {
    size_t dmax, smax;
    int src_kind;  // 0 separate, 1 null, 2 overlapping (src inside dest)
    int code;
    const char *msg;
    int cleared;  // 1: dmax bytes zeroed, 0: nothing written
  } const cases[] = {
      {16, 0, 0, 401, "memcpy_s: smax is 0", 1},
      {16, 17, 0, 403, "memcpy_s: smax exceeds dmax", 1},
      {16, 8, 1, 400, "memcpy_s: src is NULL", 1},
      {16, 8, 2, 404, "memcpy_s: overlap undefined", 1},
      {0, 8, 0, 401, "memcpy_s: dmax is 0", 0},
      {(size_t)268435457, 8, 0, 403, "memcpy_s: dmax exceeds max", 0},
  };
  const unsigned char other[32] = {1, 2, 3};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.msg);
    reports.clear();
    memset(buf, 0x5A, sizeof buf);
    const void *src = c.src_kind == 0 ? (const void *)other : c.src_kind == 1 ? nullptr : (const void *)(buf + 8);
    EXPECT_EQ(qor_serv_memcpy_s(buf, c.dmax, src, c.smax), c.code);
    ExpectReport(c.msg, c.code);
    size_t zeroed = c.cleared ? c.dmax : 0;
    for (size_t i = 0; i < sizeof buf; ++i) ASSERT_EQ(buf[i], i < zeroed ? 0 : 0x5A) << i;
  }
  reports.clear();
  EXPECT_EQ(qor_serv_memcpy_s(nullptr, 8, other, 8), 400);
  ExpectReport("memcpy_s: dest is NULL", 400);
}

TEST_F(Bounded, MemcpyUnboundedHasNoMaximumAndNeverClears) {
  unsigned char buf[32];
  const unsigned char src[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  memset(buf, 0x5A, sizeof buf);
  // A destination size above 256 MiB is accepted; only smax bytes are written.
  EXPECT_EQ(qor_serv_memcpy_unbounded_s(buf, (size_t)268435457, src, 8), 0);
  EXPECT_EQ(memcmp(buf, src, 8), 0);
  EXPECT_EQ(buf[8], 0x5A);
  memset(buf, 0x5A, sizeof buf);
  EXPECT_EQ(qor_serv_memcpy_unbounded_s(buf, 4, src, 8), 403);
  ExpectReport("memcpy_s: smax exceeds dmax", 403);
  reports.clear();
  EXPECT_EQ(qor_serv_memcpy_unbounded_s(buf, 16, buf + 4, 8), 404);
  ExpectReport("memcpy_s: overlap undefined", 404);
  for (unsigned char b : buf) ASSERT_EQ(b, 0x5A);
}

TEST_F(Bounded, MemmoveUnboundedMovesOverlappingAreasBothWays) {
  for (int shift : {-9, -3, -1, 1, 2, 5, 17}) {
    unsigned char buf[128], want[128];
    for (int i = 0; i < 128; ++i) buf[i] = want[i] = (unsigned char)(i * 7 + 1);
    unsigned char *d = buf + 40 + shift, *s = buf + 40;
    memmove(want + 40 + shift, want + 40, 50);
    EXPECT_EQ(qor_serv_memmove_unbounded_s(d, 50, s, 50), 0);
    EXPECT_EQ(memcmp(buf, want, sizeof buf), 0) << shift;
  }
  struct {
    void *dest;
    size_t dmax, smax;
    bool null_src;
    int code;
    const char *msg;
  } const cases[] = {
      {nullptr, 8, 8, false, 400, "memmove_s: dest is null"},
      {(void *)1, 0, 8, false, 401, "memmove_s: dmax is 0"},
      {(void *)1, 8, 0, false, 401, "memmove_s: smax is 0"},
      {(void *)1, 8, 9, false, 403, "memmove_s: smax exceeds max"},
      {(void *)1, 8, 8, true, 400, "memmove_s: src is null"},
  };
  const char src[16] = "abc";
  for (const auto &c : cases) {
    reports.clear();
    EXPECT_EQ(qor_serv_memmove_unbounded_s(c.dest, c.dmax, c.null_src ? nullptr : src, c.smax), c.code);
    ExpectReport(c.msg, c.code);
  }
}

// Every offset, length and direction, including overlap at every distance, against memmove.
TEST(MemPrim, MoveMatchesMemmove) {
  unsigned char buf[200], want[200];
  for (int so = 0; so < 40; ++so)
    for (int doff = 0; doff < 40; ++doff)
      for (uint32_t n = 0; n < 90; n += (n < 20 ? 1 : 7)) {
        for (int i = 0; i < 200; ++i) buf[i] = want[i] = (unsigned char)(i * 13 + 5);
        memmove(want + 50 + doff, want + 50 + so, n);
        qor_serv_mem_prim_move(buf + 50 + doff, buf + 50 + so, n);
        ASSERT_EQ(memcmp(buf, want, sizeof buf), 0) << so << " " << doff << " " << n;
      }
}

TEST(MemPrim, SetMatchesMemset) {
  unsigned char buf[100], want[100];
  for (int off = 0; off < 9; ++off)
    for (uint32_t n = 0; n < 40; ++n) {
      memset(buf, 0x11, sizeof buf);
      memset(want, 0x11, sizeof want);
      memset(want + off, 0xC3, n);
      qor_serv_mem_prim_set(buf + off, n, 0xC3);
      ASSERT_EQ(memcmp(buf, want, sizeof buf), 0) << off << " " << n;
    }
}

TEST(Format, SprintfEmptiesACutText) {
  char buf[8] = "zzzzzzz";
  EXPECT_EQ(qor_serv_sprintf_s(buf, 4, "%s", "abcde"), -1);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(qor_serv_sprintf_s(buf, 6, "%s", "abcde"), 5);
  EXPECT_STREQ(buf, "abcde");
  strcpy(buf, "zzzzzzz");
  EXPECT_EQ(qor_serv_sprintf_s(buf, 8, nullptr), -1);
  EXPECT_EQ(qor_serv_sprintf_s(buf, 0, "%d", 1), -1);
  EXPECT_STREQ(buf, "zzzzzzz");
  EXPECT_EQ(qor_serv_sprintf_s(nullptr, 8, "%d", 1), -1);
}

TEST(Format, SnprintfKeepsACutTextWhenCountIsBelowSize) {
  std::string text(300, 'q');
  for (int i = 0; i < 300; ++i) text[i] = (char)('a' + i % 26);
  char buf[200];
  EXPECT_EQ(qor_serv_snprintf_s(buf, 200, 199, "%s", text.c_str()), -1);
  EXPECT_EQ(std::string(buf), text.substr(0, 199));
  EXPECT_EQ(qor_serv_snprintf_s(buf, 200, 5, "%s", text.c_str()), -1);
  EXPECT_EQ(std::string(buf), text.substr(0, 5));
  EXPECT_EQ(qor_serv_snprintf_s(buf, 200, 199, "%d-%s", 42, "x"), 4);
  EXPECT_STREQ(buf, "42-x");
  // Count at or above the size and a text that does not fit: emptied, unless the count is
  // the largest size value, which keeps the cut text.
  EXPECT_EQ(qor_serv_snprintf_s(buf, 10, 10, "%s", text.c_str()), -1);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(qor_serv_snprintf_s(buf, 10, SIZE_MAX, "%s", text.c_str()), -1);
  EXPECT_EQ(std::string(buf), text.substr(0, 9));
  EXPECT_EQ(qor_serv_snprintf_s(buf, 10, 50, "%s", "short"), 5);
  EXPECT_STREQ(buf, "short");
  strcpy(buf, "keep");
  EXPECT_EQ(qor_serv_snprintf_s(buf, 10, 5, nullptr), -1);
  EXPECT_STREQ(buf, "keep");
}

TEST(Format, FprintfWritesNothingForATextOf1024OrMore) {
  FILE *f = tmpfile();
  std::string fits(1023, 'a'), too_long(1024, 'b');
  EXPECT_EQ(qor_serv_fprintf_s(f, "%s", fits.c_str()), 1023);
  EXPECT_EQ(qor_serv_fprintf_s(f, "%s", too_long.c_str()), -1);
  EXPECT_EQ(qor_serv_fprintf_s(f, "[%d]", 7), 3);
  rewind(f);
  std::string got(2000, '\0');
  got.resize(fread(&got[0], 1, got.size(), f));
  fclose(f);
  EXPECT_EQ(got, fits + "[7]");
}

TEST(Format, StreamWrappersAndScan) {
  std::string out = Captured(1, [] {
    EXPECT_EQ(qor_serv_printf_s("%d;", 1), 2);
    EXPECT_EQ(qor_serv_fprintf_stdout_s("%s;", "two"), 4);
  });
  EXPECT_EQ(out, "1;two;");
  std::string err = Captured(2, [] { EXPECT_EQ(qor_serv_fprintf_stderr_s("%x", 255), 2); });
  EXPECT_EQ(err, "ff");
  int a = 0;
  char word[8] = "";
  EXPECT_EQ(qor_serv_sscanf_s("17 abc", "%d %7s", &a, word), 2);
  EXPECT_EQ(a, 17);
  EXPECT_STREQ(word, "abc");
}
