// Spin locks on plain 32-bit words, a 64-bit compare-and-swap, and the brackets that tell a
// thread-analysis tool (when its notification library is loaded) to ignore our lock spinning.
#include <dlfcn.h>
#include <sched.h>
#include "service/lock.h"

// Pause steps a waiting thread makes before it starts giving up its time slice: the guarded
// sections are a few stores or one once-only initialisation, so a short spin usually wins.
static const int QOR_BARRIER_YIELD_MAX_CYCLES = 5000;

typedef void (*vbx_push_fn)(int);
typedef void (*vbx_pop_fn)(void);

static int vbx_search_done;
static volatile int vbx_search_lock;
static vbx_push_fn vbx_push;
static vbx_pop_fn vbx_pop;

int qor_serv_trylock(volatile int *lock) {
  // Plain read first: a held lock costs no locked instruction (and no cache-line steal).
  if (__atomic_load_n(lock, __ATOMIC_RELAXED) != 0) return 0;
  int expected = 0;
  return __atomic_compare_exchange_n(lock, &expected, 1, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST) ? 1 : 0;
}

// The counter is never reset: once 5000 tries have failed, every further failed try yields.
static void spin_until_taken(volatile int *lock) {
  int tries = 0;
  while (!qor_serv_trylock(lock)) {
    if (tries < QOR_BARRIER_YIELD_MAX_CYCLES) {
      ++tries;
      __builtin_ia32_pause();
    } else {
      qor_serv_thread_yield();
    }
  }
}

void qor_serv_lock(volatile int *lock) {
  qor_serv_varnok_suppress();
  spin_until_taken(lock);
}

void qor_serv_unlock(volatile int *lock) {
  // A release store is a plain mov on x86-64.
  __atomic_store_n(lock, 0, __ATOMIC_RELEASE);
  qor_serv_varnok_unsuppress();
}

void qor_serv_thread_yield(void) { sched_yield(); }

int64_t qor_serv_cmpxchg(volatile int64_t *word, const int64_t *expected, const int64_t *desired) {
  int64_t previous = *expected;
  __atomic_compare_exchange_n(word, &previous, *desired, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
  return previous;
}

// The notification library is searched for once per process; the handle is never closed.
static void vbx_search(void) {
  spin_until_taken(&vbx_search_lock);
  if (!__atomic_load_n(&vbx_search_done, __ATOMIC_RELAXED)) {
    void *lib = dlopen("libvbxnotify.so", RTLD_LAZY | RTLD_GLOBAL);
    if (lib) {
      __atomic_store_n(&vbx_push, (vbx_push_fn)dlsym(lib, "__vbx_suppress_push"), __ATOMIC_RELAXED);
      __atomic_store_n(&vbx_pop, (vbx_pop_fn)dlsym(lib, "__vbx_suppress_pop"), __ATOMIC_RELAXED);
    }
    __atomic_store_n(&vbx_search_done, 1, __ATOMIC_RELEASE);
  }
  __atomic_store_n(&vbx_search_lock, 0, __ATOMIC_RELEASE);
}

void qor_serv_varnok_suppress(void) {
  if (!__atomic_load_n(&vbx_search_done, __ATOMIC_ACQUIRE)) vbx_search();
  vbx_push_fn push = __atomic_load_n(&vbx_push, __ATOMIC_RELAXED);
  if (push) push(255);
}

void qor_serv_varnok_unsuppress(void) {
  vbx_pop_fn pop = __atomic_load_n(&vbx_pop, __ATOMIC_RELAXED);
  if (pop) pop();
}
