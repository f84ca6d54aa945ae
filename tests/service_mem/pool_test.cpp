// The per-thread buffer pool: reuse rules, the five-slot limit, releases from other threads,
// threads that end holding buffers, the release paths and the switch that disables the pool.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "mem_test.h"
#include "service/life.h"

namespace {

void *pooled(uint64_t size, int alignment) {
  void *b = qor_serv_allocate(size, alignment);
  EXPECT_NE(b, nullptr);
  EXPECT_GE(mt::slot_of(mt::own_pool(), b), 0) << "not pooled: " << size;
  return b;
}

TEST(MemPool, LargestPooledRequest) {
  void *a = qor_serv_allocate(134217728, 64);
  ASSERT_NE(a, nullptr);
  mm_thread_pool *pool = mt::own_pool();
  int s = mt::slot_of(pool, a);
  ASSERT_GE(s, 0);
  EXPECT_EQ(pool->reserved[s], 134217728u + 64);
  EXPECT_EQ(pool->requested[s], 134217728u);
  mt::held h0 = mt::mem_stat();

  // One byte more is an ordinary block, with its header, and goes back through qor_serv_free.
  void *b = qor_serv_allocate(134217729, 64);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(mt::slot_of(pool, b), -1);
  EXPECT_EQ(mt::header(b)->total, 134217729u + 64 + 24);
  mt::held h1 = mt::mem_stat();
  EXPECT_EQ(h1.bytes - h0.bytes, (int64_t)(134217729 + 64 + 24));
  EXPECT_EQ(h1.blocks - h0.blocks, 1);
  qor_serv_deallocate(b);
  mt::held h2 = mt::mem_stat();
  EXPECT_EQ(h2.bytes, h0.bytes);
  EXPECT_EQ(h2.blocks, h0.blocks);
  qor_serv_deallocate(a);
}

TEST(MemPool, SameRequestAgainGetsTheSameAddress) {
  void *a = pooled(5000, 256);
  memset(a, 1, 5000);
  qor_serv_deallocate(a);
  void *b = qor_serv_allocate(5000, 256);
  EXPECT_EQ(b, a);
  EXPECT_EQ(mt::own_pool()->count, 1);
  qor_serv_deallocate(b);
}

TEST(MemPool, EqualReservedSizeIsReusedWithTheNewAlignment) {
  void *a = pooled(1000, 64);
  qor_serv_deallocate(a);
  void *b = qor_serv_allocate(936, 128);
  mm_thread_pool *pool = mt::own_pool();
  EXPECT_EQ(pool->count, 1);
  EXPECT_EQ(mt::slot_of(pool, b), 0);
  EXPECT_EQ(pool->reserved[0], 1064u);
  EXPECT_EQ(pool->requested[0], 936u);
  EXPECT_EQ((uintptr_t)b % 128, 0u);
  EXPECT_LE((char *)b + 936, (char *)pool->raw[0] + 1064);
  memset(b, 2, 936);
  qor_serv_deallocate(b);
}

TEST(MemPool, BestFitTakesTheSmallestLargerBuffer) {
  void *a = pooled(5000 - 64, 64);
  void *b = pooled(3000 - 64, 64);
  void *c = pooled(3000 - 64, 64);
  qor_serv_deallocate(a);
  qor_serv_deallocate(b);
  qor_serv_deallocate(c);
  void *d = qor_serv_allocate(2000 - 64, 64);
  mm_thread_pool *pool = mt::own_pool();
  EXPECT_EQ(mt::slot_of(pool, d), 1);
  EXPECT_EQ(pool->count, 3);
  EXPECT_EQ(pool->reserved[1], 3000u);  // the buffer keeps its size
  qor_serv_deallocate(d);
}

TEST(MemPool, SixthRequestWithAllSlotsInUseIsNotPooled) {
  void *b[5];
  for (int i = 0; i < 5; ++i) b[i] = pooled(100 * (i + 1), 64);
  mt::held h0 = mt::mem_stat();
  void *extra = qor_serv_allocate(100, 64);
  ASSERT_NE(extra, nullptr);
  EXPECT_EQ(mt::slot_of(mt::own_pool(), extra), -1);
  EXPECT_EQ(mt::header(extra)->total, 100u + 64 + 24);
  EXPECT_EQ(mt::mem_stat().bytes - h0.bytes, 100 + 64 + 24);
  qor_serv_deallocate(extra);
  EXPECT_EQ(mt::mem_stat().bytes, h0.bytes);
  for (void *p : b) qor_serv_deallocate(p);
}

TEST(MemPool, VictimIsReplacedInItsSlot) {
  qor_serv_peak_mem_usage(1);
  void *b[5];
  for (int i = 0; i < 5; ++i) b[i] = pooled(1000 + 100 * i, 64);
  for (void *p : b) qor_serv_deallocate(p);
  mm_thread_pool *pool = mt::own_pool();
  void *raw1 = pool->raw[1];
  qor_serv_peak_mem_usage(-1);
  int64_t before = qor_serv_peak_mem_usage(2);  // the current total
  void *big = qor_serv_allocate(10000, 64);
  EXPECT_EQ(mt::slot_of(pool, big), 0);
  EXPECT_EQ(pool->count, 5);
  EXPECT_EQ(pool->reserved[0], 10064u);
  EXPECT_EQ(pool->raw[1], raw1);
  qor_serv_peak_mem_usage(-1);
  EXPECT_EQ(qor_serv_peak_mem_usage(2) - before, 10064 - 1064);
  qor_serv_deallocate(big);
}

TEST(MemPool, FailedBufferGivesNullAndLeavesTheSlotEmpty) {
  mt::own_pool();  // entry and pool record exist
  mt::held h0 = mt::mem_stat();
  qor_serv_test_fail_allocations(1);
  EXPECT_EQ(qor_serv_allocate(1000, 64), nullptr);
  qor_serv_test_fail_allocations(0);
  mm_thread_pool *pool = mt::own_pool();
  EXPECT_EQ(pool->count, 0);
  EXPECT_EQ(pool->raw[0], nullptr);
  EXPECT_EQ(pool->in_use[0], 0);
  EXPECT_EQ(mt::mem_stat().bytes, h0.bytes);
  void *b = pooled(1000, 64);
  qor_serv_deallocate(b);
}

TEST(MemPool, ReleaseFromAnotherThreadFreesTheOwnersSlot) {
  void *a = pooled(4000, 64);
  mt::on_thread([a] { qor_serv_deallocate(a); });
  mm_thread_pool *pool = mt::own_pool();
  EXPECT_EQ(pool->in_use[0], 0);
  EXPECT_EQ(qor_serv_allocate(4000, 64), a);
  qor_serv_deallocate(a);
}

TEST(MemPool, ThreadEndingWithFreeBuffersLeavesNothing) {
  mt::held h0 = mt::mem_stat();
  int number = 0;
  mt::on_thread([&number] {
    for (int i = 0; i < 3; ++i) qor_serv_deallocate(pooled(1000 * (i + 1), 64));
    number = mm_thread_record()->number;
  });
  ASSERT_GT(number, 0);
  EXPECT_EQ(mt::entry_of(number)->pool, nullptr);
  mt::held h1 = mt::mem_stat();
  EXPECT_EQ(h1.bytes, h0.bytes);
  EXPECT_EQ(h1.blocks, h0.blocks);
}

TEST(MemPool, ThreadEndingWithABufferOutLeavesAnEndedPool) {
  mt::held h0 = mt::mem_stat();
  void *out = nullptr, *kept = nullptr;
  int number = 0;
  mt::on_thread([&] {
    out = pooled(2000, 64);
    qor_serv_deallocate(pooled(3000, 64));
    kept = qor_serv_malloc(500, 64);  // never released by this thread
    number = mm_thread_record()->number;
  });
  mm_thread_pool *pool = mt::entry_of(number)->pool;
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->ended, 1);
  EXPECT_EQ(pool->live_bytes, 0);  // carried over
  EXPECT_EQ(pool->raw[1], nullptr);  // the free buffer went at the thread's end
  mt::held h1 = mt::mem_stat();
  EXPECT_EQ(h1.bytes - h0.bytes, 2064 + 500 + 64 + 24);
  EXPECT_EQ(h1.blocks - h0.blocks, 2);

  // Other threads' release paths leave an ended pool alone.
  qor_serv_free_buffers();
  EXPECT_EQ(mt::entry_of(number)->pool, pool);

  // The release of its last buffer discards it; the memory the thread kept is still counted.
  qor_serv_deallocate(out);
  EXPECT_EQ(mt::entry_of(number)->pool, nullptr);
  mt::held h2 = mt::mem_stat();
  EXPECT_EQ(h2.bytes - h0.bytes, 500 + 64 + 24);
  EXPECT_EQ(h2.blocks - h0.blocks, 1);
  qor_serv_free(kept);
  mt::held h3 = mt::mem_stat();
  EXPECT_EQ(h3.bytes, h0.bytes);
  EXPECT_EQ(h3.blocks, h0.blocks);
}

TEST(MemPool, DisabledByTheEnvironment) {
  setenv("QOR_DISABLE_FAST_MM", "1", 1);
  EXPECT_EQ(qor_serv_get_fast_mm_status(), 1);
  void *b = qor_serv_allocate(1000, 128);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(mt::header(b)->total, 1000u + 128 + 24);
  EXPECT_EQ(mt::own_pool()->count, 0);
  EXPECT_EQ(mt::mem_stat().bytes, 1000 + 128 + 24);
  qor_serv_deallocate(b);
  EXPECT_EQ(mt::mem_stat().bytes, 0);
}

TEST(MemPool, FreeBuffersKeepsPoolsWithBuffersOut) {
  mt::on_thread([] { qor_serv_deallocate(pooled(1000, 64)); });
  void *held = pooled(700, 64);
  qor_serv_deallocate(pooled(900, 64));
  mm_thread_id_record *rec = mm_thread_record();
  int number = rec->number, generation = mm_book.generation, count = mm_book.thread_count;

  qor_serv_free_buffers();
  mm_thread_pool *pool = mt::entry_of(number)->pool;
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->block[mt::slot_of(pool, held)], held);
  EXPECT_EQ(pool->raw[1], nullptr);
  EXPECT_EQ(mm_book.generation, generation);
  EXPECT_EQ(mm_book.thread_count, count);
  EXPECT_EQ(mt::mem_stat().bytes, 764);

  // With every buffer free the registry is emptied and threads are numbered afresh.
  qor_serv_deallocate(held);
  qor_serv_free_buffers();
  EXPECT_EQ(mm_book.generation, generation + 1);
  EXPECT_EQ(mm_book.thread_count, 0);
  for (mm_book_entry *a : mm_book.arrays) EXPECT_EQ(a, nullptr);
  EXPECT_EQ(mt::mem_stat().bytes, 0);
  void *again = pooled(700, 64);
  EXPECT_EQ(rec->number, 1);
  EXPECT_EQ(rec->generation, generation + 1);
  qor_serv_deallocate(again);
}

TEST(MemPool, ThreadFreeBuffersGivesBackOnlyTheCallersFreeBuffers) {
  std::atomic<int> stage{0};
  std::thread other([&stage] {
    qor_serv_deallocate(pooled(1000, 64));
    stage = 1;
    while (stage != 2) std::this_thread::yield();
    EXPECT_EQ(mt::own_pool()->count, 1);  // untouched by the other thread's call
    qor_serv_thread_free_buffers();
  });
  while (stage != 1) std::this_thread::yield();
  void *held = pooled(300, 64);
  qor_serv_deallocate(pooled(400, 64));
  void *m = qor_serv_malloc(50, 64);
  qor_serv_thread_free_buffers();
  mm_thread_pool *pool = mt::own_pool();
  EXPECT_EQ(pool->count, 2);  // one buffer is out
  EXPECT_EQ(pool->raw[1], nullptr);
  EXPECT_EQ(pool->live_bytes, 50 + 64 + 24);
  qor_serv_deallocate(held);
  qor_serv_thread_free_buffers();
  EXPECT_EQ(pool->count, 0);
  EXPECT_EQ(mt::own_pool(), pool);  // the record and its counters stay
  EXPECT_EQ(pool->live_bytes, 50 + 64 + 24);
  stage = 2;
  other.join();
  qor_serv_free(m);
  EXPECT_EQ(mt::mem_stat().bytes, 0);
}

TEST(MemPool, FinalisationGivesBackPooledBuffers) {
  qor_serv_deallocate(pooled(1000, 64));
  qor_serv_deallocate(pooled(2000, 64));
  EXPECT_EQ(mt::mem_stat().blocks, 2);
  int generation = mm_book.generation;
  qor_serv_finalize();
  EXPECT_EQ(mt::mem_stat().bytes, 0);
  EXPECT_EQ(mt::mem_stat().blocks, 0);
  EXPECT_EQ(mm_book.generation, generation + 1);
  // The library can be used again afterwards (a new thread key and a new number).
  void *b = pooled(1000, 64);
  EXPECT_EQ(mm_thread_record()->number, 1);
  qor_serv_deallocate(b);
  mt::on_thread([] { qor_serv_deallocate(pooled(10, 64)); });
  EXPECT_EQ(mt::mem_stat().bytes, 1064);
}

// Many threads allocate, fill, check and release buffers of mixed shapes, hand blocks to one
// another for release, and end while others still hold their buffers; a watcher reads the
// statistics meanwhile. Everything given back, nothing is left.
TEST(MemPool, ManyThreadsAtOnce) {
  const int threads = 8, rounds = 600;
  std::mutex mu;
  std::vector<std::pair<unsigned char *, uint64_t>> handoff;
  std::atomic<bool> done{false};
  std::thread watcher([&done] {
    while (!done) {
      int blocks;
      qor_serv_mem_stat(&blocks);
      std::this_thread::yield();
    }
  });
  auto fill = [](unsigned char *p, uint64_t n, unsigned char v) { memset(p, v, n); };
  auto check = [](const unsigned char *p, uint64_t n, unsigned char v) {
    for (uint64_t i = 0; i < n; i += 61)
      if (p[i] != v) return false;
    return p[n - 1] == v;
  };
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) {
    pool.emplace_back([&, t] {
      std::mt19937 rng(1234 + t);
      const uint64_t sizes[] = {64, 1000, 4096, 20000, 100000};
      const int aligns[] = {0, 64, 128, 4096};
      for (int r = 0; r < rounds; ++r) {
        int k = 1 + (int)(rng() % 6);
        std::vector<std::pair<unsigned char *, uint64_t>> mine;
        for (int i = 0; i < k; ++i) {
          uint64_t n = sizes[rng() % 5] + rng() % 3;
          int a = aligns[rng() % 4];
          unsigned char *p = (unsigned char *)(rng() % 8 ? qor_serv_allocate(n, a) : qor_serv_malloc(n, a));
          ASSERT_NE(p, nullptr);
          ASSERT_EQ((uintptr_t)p % (uintptr_t)mm_normalise_alignment(a), 0u);
          fill(p, n, (unsigned char)(t * 16 + i));
          mine.push_back({p, n});
        }
        for (int i = 0; i < k; ++i) {
          ASSERT_TRUE(check(mine[i].first, mine[i].second, (unsigned char)(t * 16 + i)));
          fill(mine[i].first, mine[i].second, 0xee);
        }
        std::vector<std::pair<unsigned char *, uint64_t>> theirs;
        {
          std::lock_guard<std::mutex> g(mu);
          if (rng() % 2) {
            handoff.push_back(mine.back());
            mine.pop_back();
          }
          if (!handoff.empty() && rng() % 2) {
            theirs.push_back(handoff.front());
            handoff.erase(handoff.begin());
          }
        }
        for (auto &b : theirs) {
          ASSERT_TRUE(check(b.first, b.second, 0xee));
          qor_serv_deallocate(b.first);
        }
        for (auto &b : mine) qor_serv_deallocate(b.first);
        if (r % 100 == 99) qor_serv_thread_free_buffers();
      }
    });
  }
  for (auto &th : pool) th.join();
  done = true;
  watcher.join();
  // Several of the threads ended while others still held their buffers: the last releases
  // discard those pools.
  for (auto &b : handoff) qor_serv_deallocate(b.first);
  qor_serv_free_buffers();
  mt::held h = mt::mem_stat();
  EXPECT_EQ(h.bytes, 0);
  EXPECT_EQ(h.blocks, 0);
  EXPECT_EQ(mm_book.thread_count, 0);
}

}  // namespace
