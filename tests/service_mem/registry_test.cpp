// The thread registry: numbering, lock words, entry arrays, emptying and renumbering.
#include <gtest/gtest.h>
#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "mem_test.h"

namespace {

mm_book_entry *entry_from_field(mm_thread_pool **field) {
  return (mm_book_entry *)((char *)field - offsetof(mm_book_entry, pool));
}

TEST(MemRegistry, FirstCallUsesTheSharedWordThenTheSlot) {
  mm_setup();
  mm_thread_id_record *rec = mm_thread_record();
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->number, 0);
  mm_thread_pool **field = mm_account_ptr_by_tid(rec->number, rec->generation, MM_BOOK_CREATE);
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(rec->number, 1);
  EXPECT_EQ(mm_book.thread_count, 1);
  EXPECT_EQ(entry_from_field(field), &mm_book.arrays[0][0]);
  EXPECT_EQ(entry_from_field(field)->lock_number, 0);
  EXPECT_EQ(mm_book.shared.word, 2);
  EXPECT_NE(*field, nullptr);  // a pool record was created
  mm_book_release(field);
  EXPECT_EQ(mm_book.shared.word, 0);

  field = mm_account_ptr_by_tid(rec->number, rec->generation, MM_BOOK_CREATE);
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(entry_from_field(field)->lock_number, 1);
  EXPECT_EQ(mm_book.slot[0].word, 1);
  EXPECT_EQ(mm_book.shared.word, 0);
  mm_book_release(field);
  EXPECT_EQ(mm_book.slot[0].word, 0);
}

struct Placement {
  int number;
  int array;
  int index;
};

class MemRegistryPlacement : public ::testing::TestWithParam<Placement> {};

TEST_P(MemRegistryPlacement, EntryOfANumber) {
  const Placement p = GetParam();
  mm_setup();
  mm_book.thread_count = p.number - 1;
  mt::on_thread([p] {
    void *b = qor_serv_allocate(100, 64);
    mm_thread_id_record *rec = mm_thread_record();
    EXPECT_EQ(rec->number, p.number);
    mm_book_entry *array = mm_book.arrays[p.array];
    ASSERT_NE(array, nullptr);
    EXPECT_EQ((uintptr_t)array % 4096, 0u);
    EXPECT_NE(array[p.index].pool, nullptr);
    EXPECT_EQ(mt::slot_of(array[p.index].pool, b), 0);
    qor_serv_deallocate(b);
  });
  qor_serv_free_buffers();
  EXPECT_EQ(mm_book.arrays[p.array], nullptr);
}

INSTANTIATE_TEST_SUITE_P(Table, MemRegistryPlacement,
                         ::testing::Values(Placement{1, 0, 0}, Placement{1024, 0, 1023}, Placement{1025, 1, 0},
                                           Placement{2048, 1, 1023}, Placement{2049, 2, 0},
                                           Placement{4096, 2, 2047}, Placement{4097, 3, 0}));

TEST(MemRegistry, StaleNumberAfterEmptying) {
  void *b = qor_serv_allocate(100, 64);
  qor_serv_deallocate(b);
  mm_thread_id_record *rec = mm_thread_record();
  int old_number = rec->number, old_generation = rec->generation;
  ASSERT_EQ(old_number, 1);
  qor_serv_free_buffers();
  ASSERT_EQ(mm_book.generation, old_generation + 1);

  // Look-up-only modes give null and leave every lock word free.
  EXPECT_EQ(mm_account_ptr_by_tid(old_number, old_generation, MM_BOOK_LOOKUP_ONLY), nullptr);
  EXPECT_EQ(mm_account_ptr_by_tid(old_number, old_generation, MM_BOOK_EXCLUSIVE | MM_BOOK_LOOKUP_ONLY), nullptr);
  EXPECT_EQ(mm_book.shared.word, 0);
  for (const mm_lock_line &l : mm_book.slot) ASSERT_EQ(l.word, 0);
  EXPECT_EQ(mm_book.thread_count, 0);

  // Mode 1 renumbers; the lock taken is the old number's, recorded for the release.
  mm_book.thread_count = 4;
  mm_thread_pool **field = mm_account_ptr_by_tid(rec->number, rec->generation, MM_BOOK_CREATE);
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(rec->number, 5);
  EXPECT_EQ(rec->generation, old_generation + 1);
  EXPECT_EQ(entry_from_field(field)->lock_number, old_number);
  EXPECT_EQ(mm_book.slot[old_number - 1].word, 1);
  mm_book_release(field);
  EXPECT_EQ(mm_book.slot[old_number - 1].word, 0);
}

TEST(MemRegistry, LookUpOnlyCreatesNothing) {
  mm_setup();
  mm_thread_id_record *rec = mm_thread_record();
  EXPECT_EQ(mm_account_ptr_by_tid(0, 0, MM_BOOK_LOOKUP_ONLY), nullptr);
  // A current number whose entry array does not exist yet.
  mm_book.thread_count = 3000;
  rec->number = 3000;
  rec->generation = mm_book.generation;
  EXPECT_EQ(mm_account_ptr_by_tid(rec->number, rec->generation, MM_BOOK_LOOKUP_ONLY), nullptr);
  EXPECT_EQ(mm_book.arrays[2], nullptr);
  EXPECT_EQ(mm_book.shared.word, 0);
  qor_serv_thread_free_buffers();
  EXPECT_EQ(mm_book.arrays[2], nullptr);
  // An entry without pool: its thread never allocated.
  mm_book.thread_count = 3;
  mm_thread_pool **field = mm_account_ptr_by_tid(0, 0, MM_BOOK_CREATE);  // creates array 0 for number 4
  ASSERT_NE(field, nullptr);
  mm_book_release(field);
  rec->number = 2;
  rec->generation = mm_book.generation;
  field = mm_account_ptr_by_tid(rec->number, rec->generation, MM_BOOK_LOOKUP_ONLY);
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(*field, nullptr);
  mm_book_release(field);
  EXPECT_EQ(mm_book.slot[1].word, 0);
}

TEST(MemRegistry, FailedArrayAllocationGivesNullUntilItSucceeds) {
  mm_setup();
  mm_thread_id_record *rec = mm_thread_record();
  qor_serv_test_fail_allocations(1);
  for (int i = 0; i < 3; ++i) {
    rec->number = 0;
    EXPECT_EQ(mm_account_ptr_by_tid(rec->number, rec->generation, MM_BOOK_CREATE), nullptr);
    EXPECT_EQ(mm_book.arrays[0], nullptr);
  }
  qor_serv_test_fail_allocations(0);
  mm_thread_pool **field = mm_account_ptr_by_tid(rec->number, rec->generation, MM_BOOK_CREATE);
  ASSERT_NE(field, nullptr);
  EXPECT_NE(*field, nullptr);
  mm_book_release(field);
  EXPECT_EQ(mm_book.shared.word, 0);
}

// A failed pool-record allocation leaves the entry without pool; the next call tries again.
TEST(MemRegistry, FailedPoolRecordIsRetried) {
  mt::own_entry();
  mm_book_entry *e = mt::own_entry();
  mm_thread_pool *pool = e->pool;
  mm_book_lock_exclusive();
  e->pool = nullptr;
  mm_book_unlock_exclusive();
  qor_serv_test_fail_allocations(1);
  EXPECT_EQ(mt::own_pool(), nullptr);
  qor_serv_test_fail_allocations(0);
  EXPECT_NE(mt::own_pool(), nullptr);
  mm_internal_free(pool);
}

// Thread numbers are 32-bit: once they are exhausted no thread gets a number (a wrapped count
// would hand out negative numbers and entries before the first array), and requests are served
// unpooled.
TEST(MemRegistry, ExhaustedNumbers) {
  mm_setup();
  mm_book.thread_count = INT_MAX;
  for (int t = 0; t < 2; ++t) {
    mt::on_thread([] {
      void *b = qor_serv_allocate(100, 64);
      ASSERT_NE(b, nullptr);
      EXPECT_EQ(mt::header(b)->total, 100u + 64 + 24);
      EXPECT_EQ(mm_thread_record()->number, 0);
      qor_serv_free(b);
    });
    EXPECT_EQ(mm_book.thread_count, INT_MAX);
  }
  EXPECT_EQ(mm_book.shared.word, 0);
  mm_book.thread_count = 0;
}

// Without a thread key a record could not be found again: requests are served unpooled and no
// call hands out a number (or an entry and a pool record) that nobody could find later.
TEST(MemRegistry, NoThreadKey) {
  std::vector<pthread_key_t> keys;
  pthread_key_t k;
  while (pthread_key_create(&k, nullptr) == 0) keys.push_back(k);
  for (int i = 0; i < 3; ++i) {
    void *b = qor_serv_allocate(100, 64);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(mt::header(b)->total, 100u + 64 + 24);
    qor_serv_free(b);
  }
  EXPECT_EQ(mm_thread_record(), nullptr);
  EXPECT_EQ(mm_book.thread_count, 0);
  EXPECT_EQ(mm_book.arrays[0], nullptr);
  for (pthread_key_t key : keys) pthread_key_delete(key);
  void *b = qor_serv_allocate(100, 64);
  EXPECT_EQ(mm_thread_record()->number, 1);
  qor_serv_deallocate(b);
}

TEST(MemRegistry, ExclusiveLockKeepsThreadsOut) {
  mm_setup();
  std::atomic<bool> released{false}, seen{false};
  mm_book_lock_exclusive();
  std::thread t([&] {
    void *b = qor_serv_allocate(100, 64);
    seen = released.load();
    qor_serv_deallocate(b);
  });
  usleep(20000);
  released = true;
  mm_book_unlock_exclusive();
  t.join();
  EXPECT_TRUE(seen);
}

TEST(MemRegistry, ConcurrentFirstCallsGetDistinctNumbers) {
  const int n = 16;
  std::vector<int> numbers(n);
  std::vector<std::thread> ts;
  std::atomic<int> ready{0};
  for (int i = 0; i < n; ++i)
    ts.emplace_back([&, i] {
      ++ready;
      while (ready < n) std::this_thread::yield();
      void *b = qor_serv_allocate(64, 64);
      numbers[i] = mm_thread_record()->number;
      qor_serv_deallocate(b);
    });
  for (auto &t : ts) t.join();
  std::sort(numbers.begin(), numbers.end());
  for (int i = 0; i < n; ++i) EXPECT_EQ(numbers[i], i + 1);
  EXPECT_EQ(mm_book.thread_count, n);
}

}  // namespace
