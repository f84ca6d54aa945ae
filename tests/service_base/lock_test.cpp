#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdint.h>
#include <unistd.h>
#include <atomic>
#include <thread>
#include <vector>
#include "service/lock.h"

TEST(Lock, TrylockTakesAFreeWordAndFailsOnAHeldOne) {
  volatile int word = 0;
  EXPECT_EQ(qor_serv_trylock(&word), 1);
  EXPECT_EQ(word, 1);
  EXPECT_EQ(qor_serv_trylock(&word), 0);
  EXPECT_EQ(word, 1);
  qor_serv_unlock(&word);
  EXPECT_EQ(word, 0);
}

TEST(Lock, LockAndUnlockSetAndClearTheWord) {
  volatile int word = 0;
  qor_serv_lock(&word);
  EXPECT_EQ(word, 1);
  EXPECT_EQ(qor_serv_trylock(&word), 0);
  qor_serv_unlock(&word);
  EXPECT_EQ(word, 0);
}

TEST(Lock, CmpxchgSwapsOnlyOnAMatch) {
  volatile int64_t word = INT64_C(0x123456789abcdef0);
  const int64_t wrong = 5, desired = INT64_C(-0x7000000000000001);
  EXPECT_EQ(qor_serv_cmpxchg(&word, &wrong, &desired), INT64_C(0x123456789abcdef0));
  EXPECT_EQ(word, INT64_C(0x123456789abcdef0));
  const int64_t right = INT64_C(0x123456789abcdef0);
  EXPECT_EQ(qor_serv_cmpxchg(&word, &right, &desired), INT64_C(0x123456789abcdef0));
  EXPECT_EQ(word, desired);
}

// The waiter must not return from qor_serv_lock before the holder's unlock. The holder keeps
// the lock long enough that the waiter passes its pause steps and yields.
TEST(Lock, WaiterReturnsOnlyAfterTheHolderUnlocks) {
  static volatile int word = 0;
  std::atomic<int> released{0}, seen{-1}, waiting{0};
  qor_serv_lock(&word);
  std::thread waiter([&] {
    waiting = 1;
    qor_serv_lock(&word);
    seen = released.load();
    qor_serv_unlock(&word);
  });
  while (!waiting) std::this_thread::yield();
  usleep(20000);
  released = 1;
  qor_serv_unlock(&word);
  waiter.join();
  EXPECT_EQ(seen.load(), 1);
  EXPECT_EQ(word, 0);
}

TEST(Lock, GuardsAPlainCounterAcrossThreads) {
  static volatile int word = 0;
  static long counter = 0;
  const int threads = 4, rounds = 20000;
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t)
    pool.emplace_back([&] {
      for (int i = 0; i < rounds; ++i) {
        qor_serv_lock(&word);
        counter = counter + 1;
        qor_serv_unlock(&word);
      }
    });
  for (auto &t : pool) t.join();
  EXPECT_EQ(counter, (long)threads * rounds);
}

// Without the notification library on the search path the brackets load nothing.
TEST(Lock, NoNotificationLibraryWhenAbsent) {
  volatile int word = 0;
  qor_serv_lock(&word);
  qor_serv_unlock(&word);
  qor_serv_varnok_suppress();
  qor_serv_varnok_unsuppress();
  EXPECT_EQ(dlopen("libvbxnotify.so", RTLD_LAZY | RTLD_NOLOAD), nullptr);
}
