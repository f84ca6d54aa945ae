// A host linked against libqor.so that defines its own xerbla_: every report that enters at
// cdecl_xerbla reaches it, and the library prints nothing.
#include <gtest/gtest.h>
#include <string>
#include "capture.h"
#include "service/msg.h"

namespace {
std::string got_name;
int got_info, got_len, got_calls;
}  // namespace

extern "C" void xerbla_(const char *name, const int *info, int len) {
  got_name.assign(name, len);
  got_info = *info;
  got_len = len;
  ++got_calls;
}

TEST(HostXerbla, LowerCaseUnderscoreTakesTheReport) {
  int code = 8;
  std::string out = Captured(1, [&] { cdecl_xerbla("DGEMM ", &code, 6); });
  EXPECT_EQ(out, "");
  EXPECT_EQ(got_calls, 1);
  EXPECT_EQ(got_name, "DGEMM ");
  EXPECT_EQ(got_info, 8);
  EXPECT_EQ(got_len, 6);
  code = 2;
  out = Captured(1, [&] { xerbla("ZHEMV ", &code, 6); });
  EXPECT_EQ(out, "");
  EXPECT_EQ(got_calls, 2);
  EXPECT_EQ(got_name, "ZHEMV ");
}
