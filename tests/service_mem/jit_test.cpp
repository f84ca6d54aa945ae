// Executable mappings for generated code.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include "mem_test.h"

namespace {

TEST(MemJit, OneByteMapsAPageAndIsAccounted) {
  qor_serv_peak_mem_usage(1);
  mt::held h0 = mt::mem_stat();
  unsigned char *p = (unsigned char *)qor_serv_jit_alloc(1);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ((uintptr_t)p % 4096, 0u);
  memset(p, 0xcc, 4096);
  mt::held h1 = mt::mem_stat();
  EXPECT_EQ(h1.bytes - h0.bytes, 4096);
  EXPECT_EQ(h1.blocks - h0.blocks, 1);
  EXPECT_EQ(qor_serv_peak_mem_usage(2), 4096);
  qor_serv_jit_free(p, 1);
  mt::held h2 = mt::mem_stat();
  EXPECT_EQ(h2.bytes, h0.bytes);
  EXPECT_EQ(h2.blocks, h0.blocks);
  qor_serv_peak_mem_usage(-1);
  EXPECT_EQ(qor_serv_peak_mem_usage(2), 0);
}

TEST(MemJit, ZeroSizeGivesNull) { EXPECT_EQ(qor_serv_jit_alloc(0), nullptr); }

TEST(MemJit, GeneratedCodeRuns) {
  unsigned char *p = (unsigned char *)qor_serv_jit_alloc(5000);
  ASSERT_NE(p, nullptr);
  const unsigned char code[] = {0xb8, 0x2a, 0x00, 0x00, 0x00, 0xc3};  // mov eax, 42; ret
  memcpy(p + 4096, code, sizeof code);
  ASSERT_EQ(qor_serv_jit_set_exec(p, 8192, 1), 1);
  int (*fn)(void) = (int (*)(void))(p + 4096);
  EXPECT_EQ(fn(), 42);
  ASSERT_EQ(qor_serv_jit_set_exec(p, 8192, 0), 1);
  p[4097] = 7;  // writable again
  ASSERT_EQ(qor_serv_jit_set_exec(p + 4096, 4096, 1), 1);
  EXPECT_EQ(fn(), 7);
  qor_serv_jit_free(p, 5000);
  EXPECT_EQ(mt::mem_stat().bytes, 0);
}

TEST(MemJit, ProtectionOfAnUnmappedRangeFails) {
  void *p = qor_serv_jit_alloc(8192);
  ASSERT_NE(p, nullptr);
  qor_serv_jit_free(p, 8192);
  EXPECT_EQ(qor_serv_jit_set_exec(p, 4096, 1), 0);
  EXPECT_EQ(qor_serv_jit_set_exec(p, 4096, 0), 0);
}

// Sizes within one page of the 64-bit limit have no whole-page length: rounding them up must
// not wrap to a short (or empty) mapping, and a release with such a size must not unbalance
// the statistics.
TEST(MemJit, SizesThatWouldWrapWhenRounded) {
  for (uint64_t s : {UINT64_MAX, UINT64_MAX - 4094, UINT64_MAX - 1}) EXPECT_EQ(qor_serv_jit_alloc(s), nullptr) << s;
  unsigned char *p = (unsigned char *)qor_serv_jit_alloc(100);
  ASSERT_NE(p, nullptr);
  mt::held h0 = mt::mem_stat();
  qor_serv_jit_free(p, UINT64_MAX);
  mt::held h1 = mt::mem_stat();
  EXPECT_EQ(h1.bytes, h0.bytes);
  EXPECT_EQ(h1.blocks, h0.blocks);
  p[100] = 1;  // still mapped
  qor_serv_jit_free(p, 100);
  EXPECT_EQ(mt::mem_stat().bytes, 0);
}

TEST(MemJit, RegisterMemoryDoesNothing) {
  qor_serv_dyr_register_memory();
  EXPECT_EQ(mt::mem_stat().bytes, 0);
}

}  // namespace
