// Reports of the checks through the library's default reporter (the host defines no xerbla).
#include <gtest/gtest.h>
#include <limits.h>
#include <string>
#include "entry_support.h"

namespace {

std::string Message(int position, const char *name) {
  return "\nOskri QOR ERROR: Parameter " + std::to_string(position) +
         " was incorrect on entry to " + name + ".\n";
}

TEST(DefaultReport, Gemm) {
  const char bad = 'X', n = 'N';
  const int two = 2;
  const double alpha = 1, x[4] = {};
  double c[4] = {};
  StdoutCapture out;
  out.Start();
  dgemm_(&bad, &n, &two, &two, &two, &alpha, x, &two, x, &two, &alpha, c, &two);
  EXPECT_EQ(out.Stop(), "\nOskri QOR ERROR: Parameter 1 was incorrect on entry to DGEMM .\n");
}

TEST(DefaultReport, PaddedNames) {
  const char u = 'U', t = 'T';
  const int m = -1, two = 2, one = 1;
  const double alpha = 1, x[4] = {};
  double a[4] = {};
  StdoutCapture out;
  out.Start();
  DGER(&m, &two, &alpha, x, &one, x, &one, a, &two);
  zherk(&u, &t, &two, &two, &alpha, x, &two, &alpha, a, &two);
  const char id = 'A';
  const int big = INT_MAX;
  EXPECT_EQ(qor_blas__dgemm_pack_get_size(&id, &big, &one, &big), 0);
  EXPECT_EQ(out.Stop(), Message(1, "DGER  ") + Message(2, "ZHERK ") +
                            Message(2, "DGEMM_PACK_GET_SIZE "));
}

}  // namespace
