// Level-2 front ends: one dispatcher call, every shape passed on, the caller's addresses
// unchanged and length 1 for each option letter, whatever length the caller gave.
#include <gtest/gtest.h>

#include <functional>

#include "blas/interface/frontends.h"
#include "call_recorder.h"

namespace {

float s[16];
double d[16];
qor_complex8 c[16];
qor_complex16 z[16];
const float sa = 2;
const double da = 2;
const qor_complex8 ca = {2, 0};
const qor_complex16 za = {2, 0};

struct level2_case {
  const char *dispatcher;
  size_t explicit_args, letters;
  std::function<void(const qor_int *dim)> call;  // dim goes to every dimension
};

const std::vector<level2_case> &all_level2() {
  static const qor_int inc = 1;
  static const std::vector<level2_case> cases = {
      {"xsgemv", 11, 1, [](const qor_int *k) { qor_blas_sgemv("N", k, k, &sa, s, &inc, s, &inc, &sa, s, &inc, 9); }},
      {"xdgemv", 11, 1, [](const qor_int *k) { qor_blas_dgemv("T", k, k, &da, d, &inc, d, &inc, &da, d, &inc, 9); }},
      {"xcgemv", 11, 1, [](const qor_int *k) { qor_blas_cgemv("C", k, k, &ca, c, &inc, c, &inc, &ca, c, &inc, 9); }},
      {"xzgemv", 11, 1, [](const qor_int *k) { qor_blas_zgemv("N", k, k, &za, z, &inc, z, &inc, &za, z, &inc, 9); }},
      {"xssymv", 10, 1, [](const qor_int *k) { qor_blas_ssymv("U", k, &sa, s, &inc, s, &inc, &sa, s, &inc, 5); }},
      {"xdsymv", 10, 1, [](const qor_int *k) { qor_blas_dsymv("L", k, &da, d, &inc, d, &inc, &da, d, &inc, 5); }},
      {"xssyr", 7, 1, [](const qor_int *k) { qor_blas_ssyr("U", k, &sa, s, &inc, s, &inc, 5); }},
      {"xdsyr", 7, 1, [](const qor_int *k) { qor_blas_dsyr("L", k, &da, d, &inc, d, &inc, 5); }},
      {"xssyr2", 9, 1, [](const qor_int *k) { qor_blas_ssyr2("U", k, &sa, s, &inc, s, &inc, s, &inc, 5); }},
      {"xdsyr2", 9, 1, [](const qor_int *k) { qor_blas_dsyr2("L", k, &da, d, &inc, d, &inc, d, &inc, 5); }},
      {"xstrsv", 8, 3, [](const qor_int *k) { qor_blas_strsv("U", "N", "U", k, s, &inc, s, &inc, 5, 12, 8); }},
      {"xdtrsv", 8, 3, [](const qor_int *k) { qor_blas_dtrsv("L", "T", "N", k, d, &inc, d, &inc, 5, 12, 8); }},
      {"xctrsv", 8, 3, [](const qor_int *k) { qor_blas_ctrsv("U", "C", "U", k, c, &inc, c, &inc, 5, 12, 8); }},
      {"xztrsv", 8, 3, [](const qor_int *k) { qor_blas_ztrsv("L", "N", "N", k, z, &inc, z, &inc, 5, 12, 8); }},
      {"xstrmv", 8, 3, [](const qor_int *k) { qor_blas_strmv("U", "N", "U", k, s, &inc, s, &inc, 5, 12, 8); }},
      {"xdtrmv", 8, 3, [](const qor_int *k) { qor_blas_dtrmv("L", "T", "N", k, d, &inc, d, &inc, 5, 12, 8); }},
      {"xctrmv", 8, 3, [](const qor_int *k) { qor_blas_ctrmv("U", "C", "U", k, c, &inc, c, &inc, 5, 12, 8); }},
      {"xztrmv", 8, 3, [](const qor_int *k) { qor_blas_ztrmv("L", "N", "N", k, z, &inc, z, &inc, 5, 12, 8); }},
      {"xsger", 9, 0, [](const qor_int *k) { qor_blas_sger(k, k, &sa, s, &inc, s, &inc, s, &inc); }},
      {"xdger", 9, 0, [](const qor_int *k) { qor_blas_dger(k, k, &da, d, &inc, d, &inc, d, &inc); }},
      {"xcgeru", 9, 0, [](const qor_int *k) { qor_blas_cgeru(k, k, &ca, c, &inc, c, &inc, c, &inc); }},
      {"xcgerc", 9, 0, [](const qor_int *k) { qor_blas_cgerc(k, k, &ca, c, &inc, c, &inc, c, &inc); }},
      {"xzgeru", 9, 0, [](const qor_int *k) { qor_blas_zgeru(k, k, &za, z, &inc, z, &inc, z, &inc); }},
      {"xzgerc", 9, 0, [](const qor_int *k) { qor_blas_zgerc(k, k, &za, z, &inc, z, &inc, z, &inc); }},
      {"xsgemmger", 12, 2, [](const qor_int *k) { qor_blas_sgemmger("N", "T", k, k, &sa, s, &inc, s, &inc, &sa, s, &inc); }},
      {"xdgemmger", 12, 2, [](const qor_int *k) { qor_blas_dgemmger("T", "N", k, k, &da, d, &inc, d, &inc, &da, d, &inc); }},
      {"xcgemmger", 12, 2, [](const qor_int *k) { qor_blas_cgemmger("C", "N", k, k, &ca, c, &inc, c, &inc, &ca, c, &inc); }},
      {"xzgemmger", 12, 2, [](const qor_int *k) { qor_blas_zgemmger("N", "C", k, k, &za, z, &inc, z, &inc, &za, z, &inc); }},
  };
  return cases;
}

TEST(Level2Calls, EveryShapeReachesTheDispatcherWithLengthOnePerLetter) {
  ASSERT_EQ(all_level2().size(), 28u);
  for (const level2_case &lc : all_level2()) {
    SCOPED_TRACE(lc.dispatcher);
    // No shortcut: an empty or negative shape is the kernel's too.
    for (qor_int dim : {(qor_int)0, (qor_int)-3, (qor_int)4}) {
      rec::reset();
      lc.call(&dim);
      ASSERT_EQ(rec::calls.size(), 1u);
      const rec::call &got = rec::calls[0];
      EXPECT_EQ(got.name, lc.dispatcher);
      ASSERT_EQ(got.args.size(), lc.explicit_args + lc.letters);
      for (size_t i = lc.explicit_args; i < got.args.size(); ++i) EXPECT_EQ(got.args[i].i, 1) << "length " << i;
      bool dim_passed = false;
      for (const rec::arg &a : got.args) dim_passed |= a.ptr == (uintptr_t)&dim;
      EXPECT_TRUE(dim_passed);
    }
  }
}

TEST(Level2Calls, GemvPassesEveryAddressUnchanged) {
  rec::reset();
  const qor_int m = 3, n = 2, lda = 4, incx = -2, incy = 3;
  const double alpha = 0, beta = 1;
  qor_blas_dgemv("t", &m, &n, &alpha, d, &lda, d + 1, &incx, &beta, d + 2, &incy, 1);
  ASSERT_EQ(rec::calls.size(), 1u);
  const std::vector<rec::arg> &a = rec::calls[0].args;
  EXPECT_EQ(a[0].ch, 't');
  const void *want[] = {&m, &n, &alpha, d, &lda, d + 1, &incx, &beta, d + 2, &incy};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(a[i + 1].ptr, (uintptr_t)want[i]) << "argument " << i + 2;
}

}  // namespace
