// Memory statistics: per-thread live counters, the process-wide current and peak pair, and
// what qor_serv_mem_stat reports.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "mem_test.h"

namespace {

TEST(MemStat, PeakModesWhileOff) {
  EXPECT_EQ(qor_serv_peak_mem_usage(2), -1);
  EXPECT_EQ(qor_serv_peak_mem_usage(-1), -1);
  EXPECT_EQ(qor_serv_peak_mem_usage(3), -1);
  EXPECT_EQ(qor_serv_peak_mem_usage(-2), -1);
  EXPECT_EQ(qor_serv_peak_mem_usage(0), 0);
  EXPECT_EQ(qor_serv_peak_mem_usage(2), -1);
  EXPECT_EQ(qor_serv_peak_mem_usage(1), 0);
  EXPECT_EQ(qor_serv_peak_mem_usage(2), 0);
  EXPECT_EQ(qor_serv_peak_mem_usage(3), -1);
}

TEST(MemStat, OneBlockMovesPeakAndTotal) {
  EXPECT_EQ(qor_serv_peak_mem_usage(1), 0);
  mt::held h0 = mt::mem_stat();
  void *b = qor_serv_malloc(1000, 64);
  EXPECT_EQ(qor_serv_peak_mem_usage(2), 1088);
  mt::held h1 = mt::mem_stat();
  EXPECT_EQ(h1.bytes - h0.bytes, 1088);
  EXPECT_EQ(h1.blocks - h0.blocks, 1);
  qor_serv_free(b);
  EXPECT_EQ(qor_serv_peak_mem_usage(2), 1088);
  EXPECT_EQ(qor_serv_peak_mem_usage(-1), 1088);
  EXPECT_EQ(qor_serv_peak_mem_usage(2), 0);  // the current total
  mt::held h2 = mt::mem_stat();
  EXPECT_EQ(h2.bytes, h0.bytes);
  EXPECT_EQ(h2.blocks, h0.blocks);
}

TEST(MemStat, GrowthIsCountedOnce) {
  qor_serv_peak_mem_usage(1);
  void *b = qor_serv_malloc(1000, 64);
  b = qor_serv_realloc(b, 900);  // fits: nothing changes
  EXPECT_EQ(qor_serv_peak_mem_usage(2), 1088);
  b = qor_serv_realloc(b, 5000);
  EXPECT_EQ(qor_serv_peak_mem_usage(2), 5088);
  mt::held h = mt::mem_stat();
  EXPECT_EQ(h.bytes, 5088);
  EXPECT_EQ(h.blocks, 1);
  qor_serv_free(b);
  EXPECT_EQ(mt::mem_stat().bytes, 0);
  EXPECT_EQ(qor_serv_peak_mem_usage(-1), 5088);
  EXPECT_EQ(qor_serv_peak_mem_usage(2), 0);
}

TEST(MemStat, PooledBufferCountedWhenMadeNotWhenReused) {
  qor_serv_peak_mem_usage(1);
  void *a = qor_serv_allocate(1000, 64);
  EXPECT_EQ(qor_serv_peak_mem_usage(2), 1064);
  qor_serv_deallocate(a);
  void *b = qor_serv_allocate(1000, 64);
  EXPECT_EQ(b, a);
  EXPECT_EQ(qor_serv_peak_mem_usage(-1), 1064);
  EXPECT_EQ(qor_serv_peak_mem_usage(2), 1064);
  // qor_serv_mem_stat counts the buffer whether it is out or free, until a release path runs.
  mt::held out = mt::mem_stat();
  EXPECT_EQ(out.bytes, 1064);
  EXPECT_EQ(out.blocks, 1);
  qor_serv_deallocate(b);
  mt::held free_ = mt::mem_stat();
  EXPECT_EQ(free_.bytes, 1064);
  EXPECT_EQ(free_.blocks, 1);
  qor_serv_thread_free_buffers();
  mt::held gone = mt::mem_stat();
  EXPECT_EQ(gone.bytes, 0);
  EXPECT_EQ(gone.blocks, 0);
  qor_serv_peak_mem_usage(-1);
  EXPECT_EQ(qor_serv_peak_mem_usage(2), 0);
}

TEST(MemStat, OffFreezesOnResumes) {
  qor_serv_peak_mem_usage(1);
  void *a = qor_serv_malloc(100, 64);  // 188
  qor_serv_peak_mem_usage(0);
  void *b = qor_serv_malloc(200, 64);  // not counted by the pair
  EXPECT_EQ(qor_serv_peak_mem_usage(2), -1);
  qor_serv_peak_mem_usage(1);  // peak restarts at 0, current is still 188
  EXPECT_EQ(qor_serv_peak_mem_usage(2), 0);
  void *c = qor_serv_malloc(10, 64);  // 98: current 286
  EXPECT_EQ(qor_serv_peak_mem_usage(2), 286);
  mt::held h = mt::mem_stat();  // independent of the pair
  EXPECT_EQ(h.bytes, 188 + 288 + 98);
  EXPECT_EQ(h.blocks, 3);
  qor_serv_free(a);
  qor_serv_free(b);
  qor_serv_free(c);
  EXPECT_EQ(mt::mem_stat().bytes, 0);
}

TEST(MemStat, ReleaseByAnotherThreadMovesCountersNotTheSum) {
  void *b = qor_serv_malloc(1000, 64);
  mm_thread_pool *mine = mt::own_pool();
  EXPECT_EQ(mine->live_bytes, 1088);
  EXPECT_EQ(mine->live_blocks, 1);
  mt::held h0 = mt::mem_stat();
  std::atomic<int> stage{0};
  std::thread other([&] {
    qor_serv_free(b);
    mm_thread_pool *theirs = mt::own_pool();
    EXPECT_EQ(theirs->live_bytes, -1088);
    EXPECT_EQ(theirs->live_blocks, -1);
    stage = 1;
    while (stage != 2) std::this_thread::yield();
  });
  while (stage != 1) std::this_thread::yield();
  EXPECT_EQ(mine->live_bytes, 1088);
  mt::held h1 = mt::mem_stat();
  EXPECT_EQ(h1.bytes, h0.bytes - 1088);
  EXPECT_EQ(h1.blocks, h0.blocks - 1);
  stage = 2;
  other.join();
  // The ended thread's counters are carried over.
  mt::held h2 = mt::mem_stat();
  EXPECT_EQ(h2.bytes, 0);
  EXPECT_EQ(h2.blocks, 0);
}

TEST(MemStat, NullCountPointerGivesZero) {
  void *b = qor_serv_malloc(100, 64);
  EXPECT_EQ(qor_serv_mem_stat(nullptr), 0);
  qor_serv_free(b);
}

TEST(MemStat, EveryThreadIsCounted) {
  const int n = 6;
  std::vector<void *> kept(n);
  std::vector<std::thread> ts;
  for (int i = 0; i < n; ++i)
    ts.emplace_back([&kept, i] {
      kept[i] = qor_serv_malloc(100 * (i + 1), 64);
      qor_serv_deallocate(qor_serv_allocate(1000, 64));
    });
  for (auto &t : ts) t.join();
  int64_t expected = 0;
  for (int i = 0; i < n; ++i) expected += 100 * (i + 1) + 88;
  mt::held h = mt::mem_stat();
  EXPECT_EQ(h.bytes, expected);
  EXPECT_EQ(h.blocks, n);
  for (void *p : kept) qor_serv_free(p);
  EXPECT_EQ(mt::mem_stat().bytes, 0);
}

}  // namespace
