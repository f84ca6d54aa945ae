// A host linked against libqor.so that defines XERBLA, the last public link.
#include <gtest/gtest.h>
#include <string>
#include "capture.h"
#include "service/msg.h"

namespace {
std::string got_name;
int got_info, got_len, got_calls;
}  // namespace

extern "C" void XERBLA(const char *name, const int *info, int len) {
  got_name.assign(name, len);
  got_info = *info;
  got_len = len;
  ++got_calls;
}

TEST(HostXerbla, UpperCaseTakesTheReport) {
  int code = 3;
  std::string out = Captured(1, [&] { cdecl_xerbla("STRMV ", &code, 6); });
  EXPECT_EQ(out, "");
  EXPECT_EQ(got_calls, 1);
  EXPECT_EQ(got_name, "STRMV ");
  EXPECT_EQ(got_info, 3);
  EXPECT_EQ(got_len, 6);
}
