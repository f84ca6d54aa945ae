// High-bandwidth memory through the stand-in "libtarmek.so" (found on LD_LIBRARY_PATH): the
// processor condition, the version check, the page kinds, the budget and its limits.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "mem_test.h"
#include "service/cpu.h"

namespace {

const uint64_t F = 1ull << 27, ER = 1ull << 32, PF = 1ull << 33, CD = 1ull << 34;
const uint64_t ALL = F | ER | PF | CD;

// The processor is given by the feature word, filled before the memory manager's first use.
void processor(uint64_t features) { __oskri_qor_feature_indicator_x = 1 | features; }

struct standin {
  int allocs_2m, allocs_4k, frees;
};
standin counts() {
  standin s = {-1, -1, -1};
  void *lib = dlopen("libtarmek.so", RTLD_NOW | RTLD_NOLOAD);
  if (!lib) return s;
  s.allocs_2m = *(int *)dlsym(lib, "tarmek_standin_allocs_2m");
  s.allocs_4k = *(int *)dlsym(lib, "tarmek_standin_allocs_4k");
  s.frees = *(int *)dlsym(lib, "tarmek_standin_frees");
  dlclose(lib);
  return s;
}

// What fn writes to standard output.
std::string stdout_of(std::function<void()> fn) {
  fflush(nullptr);
  FILE *tmp = tmpfile();
  int saved = dup(1);
  dup2(fileno(tmp), 1);
  fn();
  fflush(nullptr);
  dup2(saved, 1);
  close(saved);
  std::string text;
  rewind(tmp);
  char buf[512];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, tmp)) > 0) text.append(buf, n);
  fclose(tmp);
  return text;
}

bool library_loaded() {
  void *lib = dlopen("libtarmek.so", RTLD_NOW | RTLD_NOLOAD);
  if (lib) dlclose(lib);
  return lib != nullptr;
}

// The region (of the internal allocator) under a block of qor_serv_malloc.
mm_internal_header *region_of(void *block) { return mt::region(mt::header(block)->raw); }

class MemHbwMissingExtension : public ::testing::TestWithParam<uint64_t> {};

TEST_P(MemHbwMissingExtension, LibraryNeverOpened) {
  processor(ALL & ~GetParam());
  void *b = qor_serv_malloc(1000, 64);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(region_of(b)->hbw, 0);
  EXPECT_EQ(region_of(b)->page_size, 4096u);
  EXPECT_FALSE(library_loaded());
  EXPECT_EQ(mm_fast_memory_initialized, 0);
  EXPECT_EQ(qor_serv_set_memory_limit(1, 64), 0);
  EXPECT_EQ(qor_serv_check_fast_memory_size(), -1);
  qor_serv_free(b);
}

INSTANTIATE_TEST_SUITE_P(Each, MemHbwMissingExtension, ::testing::Values(F, ER, PF, CD));

TEST(MemHbw, RegionsOnLargePages) {
  processor(ALL);
  void *b = qor_serv_malloc(1000, 64);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(mm_fast_memory_initialized, 1);
  mm_internal_header *r = region_of(b);
  EXPECT_EQ(r->hbw, 1);
  EXPECT_EQ(r->page_size, 2097152u);
  EXPECT_EQ((uintptr_t)r->self % 2097152, 0u);
  EXPECT_EQ(r->size, 1000u + 64 + 24 + 32);
  standin s0 = counts();
  EXPECT_GE(s0.allocs_2m, 1);
  qor_serv_free(b);
  EXPECT_EQ(counts().frees, s0.frees + 1);
  // Pooled buffers and the registry's own records are regions too.
  void *p = qor_serv_allocate(5000, 64);
  mm_thread_pool *pool = mt::own_pool();
  EXPECT_EQ(mt::region(pool)->hbw, 1);
  EXPECT_EQ(mt::region(pool->raw[0])->hbw, 1);
  qor_serv_deallocate(p);
  qor_serv_free_buffers();
  standin s1 = counts();
  EXPECT_EQ(s1.frees, s1.allocs_2m + s1.allocs_4k);
}

TEST(MemHbw, FallsBackToSmallPagesThenToMalloc) {
  processor(ALL);
  setenv("TARMEK_STANDIN_NO_2M", "1", 1);
  void *b = qor_serv_malloc(100, 64);
  EXPECT_EQ(region_of(b)->hbw, 1);
  EXPECT_EQ(region_of(b)->page_size, 4096u);
  setenv("TARMEK_STANDIN_NO_HBW", "1", 1);
  void *c = qor_serv_malloc(100, 64);
  EXPECT_EQ(region_of(c)->hbw, 0);
  EXPECT_EQ(region_of(c)->page_size, 4096u);
  standin s0 = counts();
  EXPECT_EQ(s0.allocs_2m, 0);
  qor_serv_free(c);
  EXPECT_EQ(counts().frees, s0.frees);  // a malloc region goes back through free
  qor_serv_free(b);
  EXPECT_EQ(counts().frees, s0.frees + 1);
}

TEST(MemHbw, OldLibraryIsRejectedWithOneMessageInVerboseMode) {
  processor(ALL);
  setenv("TARMEK_STANDIN_VERSION", "1000999", 1);
  setenv("QOR_VERBOSE", "1", 1);
  void *b = nullptr, *c = nullptr;
  std::string out = stdout_of([&] {
    b = qor_serv_malloc(100, 64);
    c = qor_serv_malloc(100, 64);
  });
  EXPECT_EQ(out, "Minimal supported version of the tarmek library is 1.1.0\n");
  EXPECT_EQ(region_of(b)->hbw, 0);
  EXPECT_EQ(mm_fast_memory_initialized, 0);
  qor_serv_free(b);
  qor_serv_free(c);
}

TEST(MemHbw, OldLibraryIsRejectedSilently) {
  processor(ALL);
  setenv("TARMEK_STANDIN_VERSION", "1000999", 1);
  unsetenv("QOR_VERBOSE");
  void *b = nullptr;
  std::string out = stdout_of([&] { b = qor_serv_malloc(100, 64); });
  EXPECT_EQ(out, "");
  EXPECT_EQ(region_of(b)->hbw, 0);
  qor_serv_free(b);
}

TEST(MemHbw, LowestAcceptedVersion) {
  processor(ALL);
  setenv("TARMEK_STANDIN_VERSION", "1001000", 1);
  void *b = qor_serv_malloc(100, 64);
  EXPECT_EQ(region_of(b)->hbw, 1);
  qor_serv_free(b);
}

// Budget of 1 MB: regions smaller than what is left go to high-bandwidth memory; one of exactly
// what is left goes to malloc; a region given back returns its full size.
TEST(MemHbw, BudgetFromTheEnvironment) {
  processor(ALL);
  setenv("QOR_FAST_MEMORY_LIMIT", "1", 1);
  mt::own_pool();  // the registry's records draw on the budget first
  int64_t left = qor_serv_check_fast_memory_size();
  ASSERT_GT(left, 0);
  ASSERT_LT(left, 1048576);
  void *a = qor_serv_malloc(100000, 64);
  uint64_t sa = 100000 + 64 + 24 + 32;
  EXPECT_EQ(region_of(a)->hbw, 1);
  EXPECT_EQ(qor_serv_check_fast_memory_size(), left - (int64_t)sa);
  left -= (int64_t)sa;
  void *exact = qor_serv_malloc((uint64_t)left - 64 - 24 - 32, 64);
  EXPECT_EQ(region_of(exact)->hbw, 0);
  EXPECT_EQ(qor_serv_check_fast_memory_size(), left);
  void *below = qor_serv_malloc((uint64_t)left - 64 - 24 - 33, 64);
  EXPECT_EQ(region_of(below)->hbw, 1);
  EXPECT_EQ(qor_serv_check_fast_memory_size(), 1);
  qor_serv_free(below);
  qor_serv_free(exact);
  EXPECT_EQ(qor_serv_check_fast_memory_size(), left);
  qor_serv_free(a);
  EXPECT_EQ(qor_serv_check_fast_memory_size(), left + (int64_t)sa);
}

TEST(MemHbw, ZeroBudgetUsesNoHighBandwidthMemory) {
  processor(ALL);
  setenv("QOR_FAST_MEMORY_LIMIT", "0", 1);
  void *b = qor_serv_malloc(100, 64);
  EXPECT_EQ(region_of(b)->hbw, 0);
  EXPECT_EQ(counts().allocs_2m + counts().allocs_4k, 0);
  EXPECT_EQ(qor_serv_set_memory_limit(1, 64), 1);  // a budget applies already
  EXPECT_EQ(qor_serv_check_fast_memory_size(), 0);
  qor_serv_free(b);
}

TEST(MemHbw, SetMemoryLimitOnce) {
  processor(ALL);
  EXPECT_EQ(qor_serv_set_memory_limit(2, 64), 0);
  EXPECT_EQ(qor_serv_check_fast_memory_size(), -1);
  EXPECT_EQ(qor_serv_set_memory_limit(1, 64), 1);
  EXPECT_EQ(qor_serv_check_fast_memory_size(), 67108864);
  EXPECT_EQ(qor_serv_set_memory_limit(1, 5), 1);
  EXPECT_EQ(qor_serv_check_fast_memory_size(), 67108864);
}

// Megabyte counts beyond the 64-bit byte range saturate: 2^44 MB would wrap to a budget of 0.
TEST(MemHbw, SetMemoryLimitSaturates) {
  processor(ALL);
  EXPECT_EQ(qor_serv_set_memory_limit(1, 1ull << 44), 1);
  EXPECT_EQ(qor_serv_check_fast_memory_size(), INT64_MAX);
  mt::own_pool();  // the registry's records draw on the budget first
  int64_t budget = qor_serv_check_fast_memory_size();
  EXPECT_GT(budget, INT64_MAX - (1 << 20));
  void *b = qor_serv_malloc(100, 64);
  EXPECT_EQ(region_of(b)->hbw, 1);
  EXPECT_EQ(qor_serv_check_fast_memory_size(), budget - (100 + 64 + 24 + 32));
  qor_serv_free(b);
  EXPECT_EQ(qor_serv_check_fast_memory_size(), budget);
}

// A region taken before any budget existed comes back after a budget was set: the budget grows
// by the region's size, and must not wrap past the 64-bit range.
TEST(MemHbw, ReturnedRegionDoesNotWrapTheBudget) {
  processor(ALL);
  void *b = qor_serv_malloc(100, 64);
  ASSERT_EQ(region_of(b)->hbw, 1);
  EXPECT_EQ(qor_serv_set_memory_limit(1, UINT64_MAX), 1);
  EXPECT_EQ(qor_serv_check_fast_memory_size(), INT64_MAX);
  qor_serv_free(b);
  EXPECT_EQ(qor_serv_check_fast_memory_size(), INT64_MAX);
}

TEST(MemHbw, ReturnedRegionRaisesAPositiveBudget) {
  processor(ALL);
  void *b = qor_serv_malloc(1000, 64);
  ASSERT_EQ(region_of(b)->hbw, 1);
  EXPECT_EQ(qor_serv_set_memory_limit(1, 1), 1);
  qor_serv_free(b);
  EXPECT_EQ(qor_serv_check_fast_memory_size(), 1048576 + 1000 + 64 + 24 + 32);
}

TEST(MemHbw, ReallocMovesBetweenRegions) {
  processor(ALL);
  unsigned char *b = (unsigned char *)qor_serv_malloc(3000, 128);
  for (int i = 0; i < 3000; ++i) b[i] = (unsigned char)(i * 13);
  unsigned char *m = (unsigned char *)qor_serv_realloc(b, 300000);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(region_of(m)->hbw, 1);
  EXPECT_EQ((uintptr_t)m % 128, 0u);
  for (int i = 0; i < 3000; ++i) ASSERT_EQ(m[i], (unsigned char)(i * 13));
  qor_serv_free(m);
  qor_serv_free_buffers();
  standin s = counts();
  EXPECT_EQ(s.frees, s.allocs_2m + s.allocs_4k);
}

// Threads drawing on a small budget at once never overdraw it, and it is whole again when
// every region is back.
TEST(MemHbw, ConcurrentRegionsNeverOverdrawTheBudget) {
  processor(ALL);
  setenv("QOR_FAST_MEMORY_LIMIT", "4", 1);
  qor_serv_get_fast_mm_status();
  const int threads = 8, each = 12;
  std::vector<std::vector<void *>> kept(threads);
  std::vector<std::thread> ts;
  for (int t = 0; t < threads; ++t)
    ts.emplace_back([&kept, t] {
      for (int i = 0; i < each; ++i) kept[t].push_back(qor_serv_malloc(100000, 64));
    });
  for (auto &th : ts) th.join();
  // Only blocks are left (the threads' pool records went with them).
  int64_t in_hbw = 0;
  for (auto &v : kept)
    for (void *b : v)
      if (region_of(b)->hbw) in_hbw += (int64_t)region_of(b)->size;
  int64_t left = qor_serv_check_fast_memory_size();
  EXPECT_GT(in_hbw, 0);
  EXPECT_GE(left, 0);
  int64_t registry = 0;
  mm_book_lock_exclusive();
  for (mm_book_entry *a : mm_book.arrays)
    if (a && mt::region(((void **)a)[-1])->hbw) registry += (int64_t)mt::region(((void **)a)[-1])->size;
  mm_book_unlock_exclusive();
  EXPECT_EQ(in_hbw + registry + left, 4 << 20);
  for (auto &v : kept)
    for (void *b : v) qor_serv_free(b);
  qor_serv_free_buffers();
  EXPECT_EQ(qor_serv_check_fast_memory_size(), 4 << 20);
}

}  // namespace
