// Runs with LD_LIBRARY_PATH pointing at the stand-in notification library.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include "service/lock.h"

namespace {
struct Standin {
  int *pushes, *pops, *last_push;
};

Standin Loaded() {
  void *lib = dlopen("libvbxnotify.so", RTLD_LAZY | RTLD_NOLOAD);
  Standin s{nullptr, nullptr, nullptr};
  if (!lib) return s;
  s.pushes = (int *)dlsym(lib, "vbx_standin_pushes");
  s.pops = (int *)dlsym(lib, "vbx_standin_pops");
  s.last_push = (int *)dlsym(lib, "vbx_standin_last_push");
  return s;
}
}  // namespace

// The library is searched for on the first lock (unless a load-time lock already did it).
TEST(LockNotify, FirstLockLoadsTheLibraryAndPushes255) {
  Standin before = Loaded();
  const int pushes = before.pushes ? *before.pushes : 0, pops = before.pops ? *before.pops : 0;
  volatile int word = 0;
  qor_serv_lock(&word);
  Standin s = Loaded();
  ASSERT_NE(s.pushes, nullptr);
  EXPECT_EQ(*s.pushes - pushes, 1);
  EXPECT_EQ(*s.last_push, 255);
  EXPECT_EQ(*s.pops - pops, 0);
  qor_serv_unlock(&word);
  EXPECT_EQ(*s.pushes - pushes, 1);
  EXPECT_EQ(*s.pops - pops, 1);
}

TEST(LockNotify, PushesAndPopsPairUpPerHold) {
  qor_serv_varnok_suppress();
  qor_serv_varnok_unsuppress();
  Standin s = Loaded();
  ASSERT_NE(s.pushes, nullptr);
  const int pushes = *s.pushes, pops = *s.pops;
  volatile int a = 0, b = 0;
  for (int i = 0; i < 10; ++i) {
    qor_serv_lock(&a);
    qor_serv_lock(&b);
    EXPECT_EQ(*s.pushes - pushes, 2 * i + 2);
    qor_serv_unlock(&b);
    qor_serv_unlock(&a);
    EXPECT_EQ(*s.pops - pops, 2 * i + 2);
  }
  // A bare try is not a hold: it is not bracketed.
  EXPECT_EQ(qor_serv_trylock(&a), 1);
  EXPECT_EQ(*s.pushes - pushes, 20);
  EXPECT_EQ(*s.last_push, 255);
}
