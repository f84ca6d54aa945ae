// The wrappers report through the library's own cblas_xerbla: a host's definition of the
// standard cblas_xerbla (another argument list) is never called with this library's arguments,
// and the report reaches the host's xerbla_ down the error chain.
#include <gtest/gtest.h>

#include "qor_cblas.h"

extern "C" int host_cblas_xerbla_calls;
extern "C" char host_xerbla_name[32];
extern "C" int host_xerbla_info, host_xerbla_len;

namespace {

TEST(CblasHostReporter, HostCblasXerblaIsNotCalled) {
  double a[16] = {}, c[16] = {};
  cblas_dgemm(CblasRowMajor, CblasNoTrans, CblasNoTrans, 3, 2, 5, 1, a, 4, a, 2, 0, c, 2);
  EXPECT_EQ(host_cblas_xerbla_calls, 0);
  EXPECT_STREQ(host_xerbla_name, "cblas_dgemm");
  EXPECT_EQ(host_xerbla_info, 9);
  EXPECT_EQ(host_xerbla_len, 11);
  const double alpha[2] = {1, 0};
  cblas_zhemv(CblasRowMajor, static_cast<CBLAS_UPLO>(0), 2, alpha, a, 2, a, 1, alpha, c, 1);
  EXPECT_EQ(host_cblas_xerbla_calls, 0);
  EXPECT_STREQ(host_xerbla_name, "cblas_zhemv");
  EXPECT_EQ(host_xerbla_info, 2);
}

}  // namespace
