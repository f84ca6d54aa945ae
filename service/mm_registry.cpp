// Thread registry of the memory manager: thread numbers kept under a thread-specific key, one
// 64-byte entry per number in arrays of doubling size, a private lock word per thread for the
// first 1024 numbers, a counted shared word for the others, and an exclusive lock over all.
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include "service/life.h"
#include "service/lock.h"
#include "service/mem.h"
#include "service/mm_internal.h"

enum { MM_FIRST_ARRAY = 1024, MM_ARRAY_ALIGN = 4096 };

mm_book_t mm_book = {56, 0, 0, {}, {}, {}};

// The thread-key record.
struct mm_tid_t {
  pthread_key_t key;
  void (*destructor)(void *);
  volatile int lock;
  int flags;  // bit 0: the key exists
};

static mm_tid_t mm_tid;
static volatile int mm_vector_lock;

// Registry lock words spin with pauses only: holders never block for long.
static void spin_acquire(int *word) {
  int expected = 0;
  while (!__atomic_compare_exchange_n(word, &expected, 1, false, __ATOMIC_ACQUIRE, __ATOMIC_RELAXED)) {
    expected = 0;
    __builtin_ia32_pause();
  }
}

static int key_exists(void) { return __atomic_load_n(&mm_tid.flags, __ATOMIC_ACQUIRE) & 1; }

static void mm_key_ensure(void) {
  if (key_exists()) return;
  qor_serv_lock(&mm_tid.lock);
  if (!(__atomic_load_n(&mm_tid.flags, __ATOMIC_RELAXED) & 1) && pthread_key_create(&mm_tid.key, mm_cleanup_thread_cbk) == 0) {
    mm_tid.destructor = mm_cleanup_thread_cbk;
    __atomic_store_n(&mm_tid.flags, 1, __ATOMIC_RELEASE);
    qor_serv_zide_register_cleanup(qor_tls_destroy, &mm_tid);
  }
  qor_serv_unlock(&mm_tid.lock);
}

// Deleting the key runs no destructor: the calling thread's record would be lost with it, so it
// is freed here (the thread gets a new one under the next key).
int qor_tls_destroy(void *tid) {
  mm_tid_t *t = (mm_tid_t *)tid;
  qor_serv_lock(&t->lock);
  if (__atomic_load_n(&t->flags, __ATOMIC_RELAXED) & 1) {
    __atomic_store_n(&t->flags, 0, __ATOMIC_RELEASE);
    void *own = pthread_getspecific(t->key);
    pthread_setspecific(t->key, NULL);
    free(own);
    pthread_key_delete(t->key);
  }
  qor_serv_unlock(&t->lock);
  return 0;
}

// Without a key a record could not be found again: every call would take a new number and a
// new entry. The caller then goes without a record (its documented fallback).
mm_thread_id_record *mm_thread_record(void) {
  mm_key_ensure();
  if (!key_exists()) return NULL;
  mm_thread_id_record *rec = (mm_thread_id_record *)pthread_getspecific(mm_tid.key);
  if (rec) return rec;
  rec = (mm_thread_id_record *)malloc(sizeof *rec);
  if (!rec) return NULL;
  rec->number = 0;
  rec->generation = 0;
  if (pthread_setspecific(mm_tid.key, rec) != 0) {
    free(rec);
    return NULL;
  }
  return rec;
}

void mm_book_lock_exclusive(void) {
  qor_serv_varnok_suppress();
  spin_acquire(&mm_book.shared.word);
  for (int n = 0; n < MM_BOOK_SLOT_LOCKS; ++n) {
    qor_serv_varnok_suppress();
    spin_acquire(&mm_book.slot[n].word);
  }
}

void mm_book_unlock_exclusive(void) {
  for (int n = 0; n < MM_BOOK_SLOT_LOCKS; ++n) {
    __atomic_store_n(&mm_book.slot[n].word, 0, __ATOMIC_RELEASE);
    qor_serv_varnok_unsuppress();
  }
  __atomic_sub_fetch(&mm_book.shared.word, 1, __ATOMIC_RELEASE);
  qor_serv_varnok_unsuppress();
}

static void lock_number(int n) {
  qor_serv_varnok_suppress();
  if (n >= 1 && n <= MM_BOOK_SLOT_LOCKS) {
    spin_acquire(&mm_book.slot[n - 1].word);
  } else {
    __atomic_add_fetch(&mm_book.shared.word, 2, __ATOMIC_ACQUIRE);
    while (__atomic_load_n(&mm_book.shared.word, __ATOMIC_ACQUIRE) & 1) __builtin_ia32_pause();
  }
}

static void unlock_number(int n) {
  if (n >= 1 && n <= MM_BOOK_SLOT_LOCKS)
    __atomic_store_n(&mm_book.slot[n - 1].word, 0, __ATOMIC_RELEASE);
  else
    __atomic_sub_fetch(&mm_book.shared.word, 2, __ATOMIC_RELEASE);
  qor_serv_varnok_unsuppress();
}

static void release(int mode, int n) {
  if (mode & MM_BOOK_EXCLUSIVE)
    mm_book_unlock_exclusive();
  else
    unlock_number(n);
}

void mm_book_release(mm_thread_pool **pool_field) {
  mm_book_entry *entry = (mm_book_entry *)((char *)pool_field - offsetof(mm_book_entry, pool));
  unlock_number(entry->lock_number);
}

// Array 0 holds indices 0-1023; array j >= 1 holds 1024 * 2^(j-1) entries from index 1024 * 2^(j-1).
static int64_t array_start(int j) { return j == 0 ? 0 : (int64_t)MM_FIRST_ARRAY << (j - 1); }
static int64_t array_entries(int j) { return j == 0 ? (int64_t)MM_FIRST_ARRAY : (int64_t)MM_FIRST_ARRAY << (j - 1); }

static mm_book_entry *load_array(int j) { return __atomic_load_n(&mm_book.arrays[j], __ATOMIC_ACQUIRE); }

// Entries start at the first 4096-byte boundary strictly above what the allocator returned;
// that pointer is kept just before them for the release.
static mm_book_entry *create_array(int j) {
  uint64_t bytes = (uint64_t)array_entries(j) * sizeof(mm_book_entry);
  char *raw = (char *)mm_sys_alloc(bytes + MM_ARRAY_ALIGN);
  if (!raw) return NULL;
  char *start = (char *)(((uintptr_t)raw / MM_ARRAY_ALIGN + 1) * MM_ARRAY_ALIGN);
  ((void **)start)[-1] = raw;
  memset(start, 0, bytes);
  return (mm_book_entry *)start;
}

static mm_book_entry *locate(int k, int mode) {
  int j = 0;
  int64_t index = k;
  if (k >= MM_FIRST_ARRAY) {
    int top = 31 - __builtin_clz((unsigned)k);
    j = top - 9;
    index = k - ((int64_t)1 << top);
  }
  mm_book_entry *array = load_array(j);
  if (!array) {
    if (mode & MM_BOOK_LOOKUP_ONLY) return NULL;
    qor_serv_lock(&mm_vector_lock);
    array = load_array(j);
    if (!array) {
      array = create_array(j);
      if (array) __atomic_store_n(&mm_book.arrays[j], array, __ATOMIC_RELEASE);
    }
    qor_serv_unlock(&mm_vector_lock);
    if (!array) return NULL;
  }
  return &array[index];
}

// Hands out the next number; none is left once the 32-bit count is exhausted (a wrapped count
// would give negative numbers and indices before array 0).
static int next_number(void) {
  int count = __atomic_load_n(&mm_book.thread_count, __ATOMIC_RELAXED);
  do {
    if (count == INT_MAX) return 0;
  } while (!__atomic_compare_exchange_n(&mm_book.thread_count, &count, count + 1, true, __ATOMIC_RELAXED, __ATOMIC_RELAXED));
  return count + 1;
}

mm_thread_pool **mm_account_ptr_by_tid(int number, int generation, int mode) {
  if (mode & MM_BOOK_EXCLUSIVE)
    mm_book_lock_exclusive();
  else
    lock_number(number);
  int m = number;
  if (number == 0 || generation != __atomic_load_n(&mm_book.generation, __ATOMIC_RELAXED)) {
    if (!(mode & MM_BOOK_CREATE)) {
      release(mode, number);
      return NULL;
    }
    m = next_number();
    if (m == 0) {
      release(mode, number);
      return NULL;
    }
    int gen = __atomic_load_n(&mm_book.generation, __ATOMIC_RELAXED);
    mm_thread_id_record *rec = mm_thread_record();
    if (rec) {
      rec->number = m;
      rec->generation = gen;
    }
  }
  if (m - 1 >= __atomic_load_n(&mm_book.thread_count, __ATOMIC_RELAXED)) {
    release(mode, number);
    return NULL;
  }
  mm_book_entry *entry = locate(m - 1, mode);
  if (!entry) {
    release(mode, number);
    return NULL;
  }
  // After a renumbering the lock held is still the one of the old number.
  entry->lock_number = number;
  if (!__atomic_load_n(&entry->pool, __ATOMIC_RELAXED) && (mode & MM_BOOK_CREATE)) {
    mm_thread_pool *pool = (mm_thread_pool *)mm_sys_alloc(sizeof(mm_thread_pool));
    if (pool) {
      memset(pool, 0, sizeof *pool);
      __atomic_store_n(&entry->pool, pool, __ATOMIC_RELEASE);
    }
  }
  return &entry->pool;
}

void mm_book_walk(mm_book_visit_fn visit, void *ctx) {
  int64_t count = __atomic_load_n(&mm_book.thread_count, __ATOMIC_RELAXED);
  for (int j = 0; j < MM_BOOK_ARRAYS && array_start(j) < count; ++j) {
    mm_book_entry *array = load_array(j);
    if (!array) continue;
    int64_t start = array_start(j), n = array_entries(j);
    for (int64_t i = 0; i < n && start + i < count; ++i)
      if (visit(&array[i], (int)(start + i), ctx)) return;
  }
}

void mm_book_empty(void) {
  for (int j = 0; j < MM_BOOK_ARRAYS; ++j) {
    mm_book_entry *array = load_array(j);
    if (!array) continue;
    mm_sys_free(((void **)array)[-1]);
    __atomic_store_n(&mm_book.arrays[j], (mm_book_entry *)NULL, __ATOMIC_RELAXED);
  }
  __atomic_add_fetch(&mm_book.generation, 1, __ATOMIC_RELAXED);
  __atomic_store_n(&mm_book.thread_count, 0, __ATOMIC_RELAXED);
}
