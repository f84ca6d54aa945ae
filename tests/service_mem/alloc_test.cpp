// Aligned blocks and their headers, the region layer, settings and the replaceable allocator.
#include <gtest/gtest.h>
#include <limits.h>

#include <string>
#include <vector>

#include "mem_test.h"

namespace {

TEST(MemAlloc, ZeroSizeGivesNullBeforeSetUp) {
  EXPECT_EQ(qor_serv_malloc(0, 64), nullptr);
  EXPECT_EQ(mm_init_done, -1);
}

struct AlignCase {
  int requested;
  int normalised;
};

class MemAlign : public ::testing::TestWithParam<AlignCase> {};

TEST_P(MemAlign, BlockAndHeader) {
  const AlignCase c = GetParam();
  for (uint64_t size : {(uint64_t)1, (uint64_t)1000, (uint64_t)65539}) {
    char *b = (char *)qor_serv_malloc(size, c.requested);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ((uintptr_t)b % (uintptr_t)c.normalised, 0u);
    mm_block_header *h = mt::header(b);
    char *raw = (char *)h->raw;
    EXPECT_EQ(h->total, size + (uint64_t)c.normalised + 24);
    EXPECT_EQ(h->zero, 0u);
    EXPECT_EQ(h->alignment, c.normalised);
    EXPECT_LE(raw + 25, b);
    EXPECT_LE(b + size, raw + h->total);
    // Region of the internal allocator around the raw area.
    mm_internal_header *r = mt::region(raw);
    EXPECT_EQ(r->self, (void *)r);
    EXPECT_EQ(r->hbw, 0);
    EXPECT_EQ(r->size, h->total + 32);
    EXPECT_EQ(r->page_size, 4096u);
    memset(b, 0x5a, size);
    qor_serv_free(b);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, MemAlign,
                         ::testing::Values(AlignCase{0, 64}, AlignCase{1, 64}, AlignCase{63, 64}, AlignCase{96, 64},
                                           AlignCase{-64, 64}, AlignCase{INT_MIN, 64}, AlignCase{64, 64},
                                           AlignCase{128, 128}, AlignCase{4096, 4096}, AlignCase{4097, 64},
                                           AlignCase{1 << 20, 1 << 20}));

TEST(MemAlloc, ReallocThatFitsKeepsBlockAndHeader) {
  char *b = (char *)qor_serv_malloc(1000, 64);
  ASSERT_NE(b, nullptr);
  mm_block_header before = *mt::header(b);
  uint64_t usable = before.total - (uint64_t)(b - (char *)before.raw);
  for (uint64_t size : {(uint64_t)1, (uint64_t)500, (uint64_t)1000, usable}) {
    EXPECT_EQ(qor_serv_realloc(b, size), b) << size;
    EXPECT_EQ(memcmp(mt::header(b), &before, sizeof before), 0) << size;
  }
  qor_serv_free(b);
}

TEST(MemAlloc, ReallocOfNullIsMallocWith64) {
  char *b = (char *)qor_serv_realloc(nullptr, 100);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ((uintptr_t)b % 64, 0u);
  EXPECT_EQ(mt::header(b)->total, 100u + 64 + 24);
  EXPECT_EQ(mt::header(b)->alignment, 64);
  qor_serv_free(b);
}

TEST(MemAlloc, MovedBlockKeepsContentsAndAlignment) {
  unsigned char *b = (unsigned char *)qor_serv_malloc(1000, 4096);
  ASSERT_NE(b, nullptr);
  for (int i = 0; i < 1000; ++i) b[i] = (unsigned char)(i * 7 + 1);
  unsigned char *m = (unsigned char *)qor_serv_realloc(b, 100000);
  ASSERT_NE(m, nullptr);
  EXPECT_NE(m, b);  // the internal allocator always moves
  EXPECT_EQ((uintptr_t)m % 4096, 0u);
  mm_block_header *h = mt::header(m);
  EXPECT_EQ(h->total, 100000u + 4096 + 24);
  EXPECT_EQ(h->alignment, 4096);
  EXPECT_EQ(h->zero, 0u);
  EXPECT_LE(m + 100000, (unsigned char *)h->raw + h->total);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(m[i], (unsigned char)(i * 7 + 1)) << i;
  memset(m, 1, 100000);
  qor_serv_free(m);
}

TEST(MemAlloc, FailedGrowthKeepsOldBlock) {
  unsigned char *b = (unsigned char *)qor_serv_malloc(256, 128);
  ASSERT_NE(b, nullptr);
  for (int i = 0; i < 256; ++i) b[i] = (unsigned char)i;
  mm_block_header before = *mt::header(b);
  mt::held h0 = mt::mem_stat();
  qor_serv_test_fail_allocations(1);
  EXPECT_EQ(qor_serv_realloc(b, 1 << 20), nullptr);
  EXPECT_EQ(qor_serv_malloc(10, 64), nullptr);
  qor_serv_test_fail_allocations(0);
  EXPECT_EQ(memcmp(mt::header(b), &before, sizeof before), 0);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(b[i], (unsigned char)i);
  mt::held h1 = mt::mem_stat();
  EXPECT_EQ(h1.bytes, h0.bytes);
  EXPECT_EQ(h1.blocks, h0.blocks);
  qor_serv_free(b);
}

// Sizes whose total (size + alignment + 24, plus the 32-byte region header) does not fit in
// 64 bits must not wrap to a small allocation.
TEST(MemAlloc, SizesNearTheLimitGiveNull) {
  char *keep = (char *)qor_serv_malloc(64, 64);
  ASSERT_NE(keep, nullptr);
  mt::held h0 = mt::mem_stat();
  const uint64_t sizes[] = {UINT64_MAX, UINT64_MAX - 87, UINT64_MAX - 88, UINT64_MAX - 88 - 31};
  for (uint64_t s : sizes) {
    EXPECT_EQ(qor_serv_malloc(s, 64), nullptr) << s;
    EXPECT_EQ(qor_serv_malloc(s, 4096), nullptr) << s;
    EXPECT_EQ(qor_serv_realloc(keep, s), nullptr) << s;
    EXPECT_EQ(qor_serv_calloc(1, s, 64), nullptr) << s;
    EXPECT_EQ(qor_serv_allocate(s, 64), nullptr) << s;
  }
  EXPECT_EQ(mm_internal_malloc(UINT64_MAX - 31), nullptr);
  EXPECT_EQ(mm_internal_malloc(UINT64_MAX), nullptr);
  mt::held h1 = mt::mem_stat();
  EXPECT_EQ(h1.bytes, h0.bytes);
  EXPECT_EQ(h1.blocks, h0.blocks);
  EXPECT_EQ(mt::header(keep)->total, 64u + 64 + 24);
  qor_serv_free(keep);
}

TEST(MemAlloc, CallocOverflowGivesNull) {
  EXPECT_EQ(qor_serv_calloc(1ull << 33, 1ull << 31, 64), nullptr);
  EXPECT_EQ(qor_serv_calloc(UINT64_MAX, 2, 64), nullptr);
  EXPECT_EQ(qor_serv_calloc(3, (UINT64_MAX / 3) + 1, 64), nullptr);
  EXPECT_EQ(qor_serv_calloc(0, 100, 64), nullptr);
}

TEST(MemAlloc, CallocZeroesTheBlock) {
  // Leave dirty memory behind for the allocator to hand out again.
  for (int k = 0; k < 4; ++k) {
    void *d = qor_serv_malloc(3000, 128);
    memset(d, 0xff, 3000);
    qor_serv_free(d);
  }
  unsigned char *b = (unsigned char *)qor_serv_calloc(30, 100, 128);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ((uintptr_t)b % 128, 0u);
  EXPECT_EQ(mt::header(b)->total, 3000u + 128 + 24);
  for (int i = 0; i < 3000; ++i) ASSERT_EQ(b[i], 0) << i;
  qor_serv_free(b);
}

TEST(MemAlloc, FreeIgnoresNullAndEmptyHeader) {
  qor_serv_free(nullptr);
  // A block whose header names no raw area has nothing to release.
  alignas(64) unsigned char fake[128] = {};
  qor_serv_free(fake + 64);
  EXPECT_EQ(qor_serv_realloc(fake + 64, 10), nullptr);
}

TEST(MemAlloc, PublicSpellings) {
  EXPECT_EQ((void *)&qor_malloc_, (void *)&qor_malloc);
  EXPECT_EQ((void *)&QOR_MALLOC, (void *)&qor_malloc);
  EXPECT_EQ((void *)&qor_free_, (void *)&qor_free);
  EXPECT_EQ((void *)&QOR_FREE, (void *)&qor_free);
  uint64_t size = 777;
  int align = 256;
  void *a = QOR_MALLOC(&size, &align);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ((uintptr_t)a % 256, 0u);
  EXPECT_EQ(mt::header(a)->total, 777u + 256 + 24);
  void *b = QOR_malloc(5, 3);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(mt::header(b)->alignment, 64);
  mt::held h = mt::mem_stat();
  EXPECT_EQ(h.bytes, (int64_t)(777 + 256 + 24 + 5 + 64 + 24));
  EXPECT_EQ(h.blocks, 2);
  QOR_FREE(&a);
  QOR_free(b);
  h = mt::mem_stat();
  EXPECT_EQ(h.bytes, 0);
  EXPECT_EQ(h.blocks, 0);
}

// ---- settings, read once from the environment ----

struct EnvCase {
  const char *value;  // null: unset
  int64_t expected;
};

class MemDisableFastMm : public ::testing::TestWithParam<EnvCase> {};

TEST_P(MemDisableFastMm, ReadOnce) {
  const EnvCase c = GetParam();
  if (c.value)
    setenv("QOR_DISABLE_FAST_MM", c.value, 1);
  else
    unsetenv("QOR_DISABLE_FAST_MM");
  EXPECT_EQ(qor_serv_get_fast_mm_status(), c.expected);
  // Later changes of the environment have no effect.
  setenv("QOR_DISABLE_FAST_MM", c.expected ? "" : "1", 1);
  EXPECT_EQ(qor_serv_get_fast_mm_status(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Values, MemDisableFastMm,
                         ::testing::Values(EnvCase{nullptr, 0}, EnvCase{"", 0}, EnvCase{"0", 1}, EnvCase{"1", 1},
                                           EnvCase{"no", 1}, EnvCase{"0123456789012345678901234567890", 1},
                                           EnvCase{"01234567890123456789012345678901", 0}));

class MemFastMemoryLimit : public ::testing::TestWithParam<EnvCase> {};

TEST_P(MemFastMemoryLimit, Budget) {
  const EnvCase c = GetParam();
  if (c.value)
    setenv("QOR_FAST_MEMORY_LIMIT", c.value, 1);
  else
    unsetenv("QOR_FAST_MEMORY_LIMIT");
  EXPECT_EQ(qor_serv_check_fast_memory_size(), -1);  // nothing read before set-up
  qor_serv_get_fast_mm_status();
  EXPECT_EQ(qor_serv_check_fast_memory_size(), c.expected);
}

// Megabyte counts beyond the 64-bit byte range saturate instead of wrapping (2^43 MB would
// wrap to a negative budget, 2^44 MB to 0, i.e. no high-bandwidth memory at all).
INSTANTIATE_TEST_SUITE_P(Values, MemFastMemoryLimit,
                         ::testing::Values(EnvCase{nullptr, -1}, EnvCase{"-5", -1}, EnvCase{"100", 104857600},
                                           EnvCase{"abc", 0}, EnvCase{"0", 0}, EnvCase{" +7MB", 7 << 20},
                                           EnvCase{"8796093022207", INT64_C(8796093022207) << 20},
                                           EnvCase{"8796093022208", INT64_MAX},
                                           EnvCase{"17592186044416", INT64_MAX},
                                           EnvCase{"99999999999999999999", INT64_MAX},
                                           EnvCase{"-99999999999999999999", -1}));

TEST(MemSettings, DisableBeforeFirstUse) {
  setenv("QOR_FAST_MEMORY_LIMIT", "100", 1);
  EXPECT_EQ(qor_serv_disable_fast_mm(), 1);
  EXPECT_EQ(qor_serv_get_fast_mm_status(), 1);
  EXPECT_EQ(qor_serv_disable_fast_mm(), 0);
  qor_serv_free(qor_serv_malloc(10, 64));
  // The settings were fixed by the call: the budget variable is never read.
  EXPECT_EQ(qor_serv_check_fast_memory_size(), -1);
}

TEST(MemSettings, DisableAfterFirstUseIsTooLate) {
  unsetenv("QOR_DISABLE_FAST_MM");
  void *b = qor_serv_allocate(100, 64);
  EXPECT_EQ(qor_serv_disable_fast_mm(), 0);
  EXPECT_EQ(qor_serv_get_fast_mm_status(), 0);
  qor_serv_deallocate(b);
}

// ---- the replaceable allocator ----

struct host_log {
  std::vector<uint64_t> malloc_sizes;
  std::vector<void *> malloc_results;
  std::vector<void *> freed;
  std::vector<std::pair<void *, uint64_t>> reallocs;
  int callocs = 0;
};
host_log *host;

// They log only while a test is watching.
void *host_malloc(size_t n) {
  void *p = malloc(n);
  if (host) {
    host->malloc_sizes.push_back(n);
    host->malloc_results.push_back(p);
  }
  return p;
}
void *host_calloc(size_t n, size_t s) {
  if (host) ++host->callocs;
  return calloc(n, s);
}
void *host_realloc(void *p, size_t n) {
  if (host) host->reallocs.push_back({p, n});
  return realloc(p, n);
}
void host_free(void *p) {
  if (host) host->freed.push_back(p);
  free(p);
}

class MemHostAllocator : public ::testing::Test {
 protected:
  void SetUp() override { host = &log; }
  void TearDown() override { host = nullptr; }
  bool mallocated(uint64_t size, void *raw) {
    for (size_t i = 0; i < log.malloc_sizes.size(); ++i)
      if (log.malloc_sizes[i] == size && log.malloc_results[i] == raw) return true;
    return false;
  }
  bool was_freed(void *raw) {
    for (void *p : log.freed)
      if (p == raw) return true;
    return false;
  }
  host_log log;
};

TEST_F(MemHostAllocator, InstalledBeforeFirstUseServesEveryRawArea) {
  i_malloc = host_malloc;
  i_calloc = host_calloc;
  i_realloc = host_realloc;
  i_free = host_free;
  unsigned char *b = (unsigned char *)qor_serv_malloc(1000, 64);
  ASSERT_NE(b, nullptr);
  void *raw = mt::header(b)->raw;
  EXPECT_TRUE(mallocated(1000 + 64 + 24, raw));
  for (int i = 0; i < 1000; ++i) b[i] = (unsigned char)(i ^ 0x33);

  unsigned char *m = (unsigned char *)qor_serv_realloc(b, 50000);
  ASSERT_NE(m, nullptr);
  ASSERT_FALSE(log.reallocs.empty());
  EXPECT_EQ(log.reallocs.back().first, raw);
  EXPECT_EQ(log.reallocs.back().second, 50000u + 64 + 24);
  EXPECT_EQ((uintptr_t)m % 64, 0u);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(m[i], (unsigned char)(i ^ 0x33)) << i;
  void *new_raw = mt::header(m)->raw;
  qor_serv_free(m);
  EXPECT_TRUE(was_freed(new_raw));

  void *z = qor_serv_calloc(10, 10, 64);
  ASSERT_NE(z, nullptr);
  EXPECT_TRUE(mallocated(100 + 64 + 24, mt::header(z)->raw));
  qor_serv_free(z);

  void *p = qor_serv_allocate(1000, 64);
  ASSERT_NE(p, nullptr);
  mm_thread_pool *pool = mt::own_pool();
  int s = mt::slot_of(pool, p);
  ASSERT_GE(s, 0);
  EXPECT_TRUE(mallocated(1064, pool->raw[s]));
  void *pool_raw = pool->raw[s];
  qor_serv_deallocate(p);
  qor_serv_free_buffers();
  EXPECT_TRUE(was_freed(pool_raw));
  EXPECT_EQ(log.callocs, 0);
}

TEST_F(MemHostAllocator, OneReplacedPointerSelectsTheHostFunctions) {
  i_free = host_free;
  void *b = qor_serv_malloc(10, 64);
  ASSERT_NE(b, nullptr);
  void *raw = mt::header(b)->raw;
  qor_serv_free(b);
  EXPECT_TRUE(was_freed(raw));
}

TEST_F(MemHostAllocator, ReplacedAfterFirstUseIsNeverUsed) {
  qor_serv_free(qor_serv_malloc(10, 64));
  i_malloc = host_malloc;
  i_calloc = host_calloc;
  i_realloc = host_realloc;
  i_free = host_free;
  void *b = qor_serv_malloc(100, 64);
  b = qor_serv_realloc(b, 10000);
  qor_serv_free(b);
  qor_serv_deallocate(qor_serv_allocate(100, 64));
  qor_serv_free_buffers();
  i_malloc = malloc;
  i_calloc = calloc;
  i_realloc = realloc;
  i_free = free;
  EXPECT_TRUE(log.malloc_sizes.empty());
  EXPECT_TRUE(log.reallocs.empty());
  EXPECT_TRUE(log.freed.empty());
}

}  // namespace
