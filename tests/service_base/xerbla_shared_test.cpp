// A host linked against libqor.so that defines no link of the chain: the library's default
// reporter prints the report.
#include <gtest/gtest.h>
#include <string>
#include "capture.h"
#include "service/msg.h"

TEST(SharedChain, DefaultReporterPrintsThroughEveryLink) {
  int code = 1;
  std::string out = Captured(1, [&] { cdecl_xerbla("DGEMM ", &code, 6); });
  EXPECT_EQ(out, "\nOskri QOR ERROR: Parameter 1 was incorrect on entry to DGEMM .\n");
  code = 1000;
  out = Captured(1, [&] { xerbla_("DSYEVD", &code, 6); });
  EXPECT_EQ(out, "\nOskri QOR INTERNAL ERROR: Insufficient workspace available in function DSYEVD.\n");
}

TEST(SharedChain, SetXerblaIsExported) {
  qor_xerbla_fn first = qor_serv_set_xerbla(nullptr);
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(qor_serv_set_xerbla(nullptr), first);  // nothing installed: the default again
}
