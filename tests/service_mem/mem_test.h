// Shared helpers of the memory-manager tests: header views, the calling thread's pool, and
// running code on a thread of its own.
#pragma once
#include <pthread.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <functional>

#include "service/mem.h"
#include "service/mm_internal.h"

namespace mt {

inline mm_block_header *header(void *block) { return (mm_block_header *)((char *)block - 24); }
inline mm_internal_header *region(void *data) { return (mm_internal_header *)((char *)data - 32); }

// Runs fn on a new thread and waits for it to end (its key destructor has run by then).
inline void on_thread(std::function<void()> fn) {
  pthread_t t;
  auto *arg = new std::function<void()>(std::move(fn));
  pthread_create(
      &t, nullptr,
      [](void *p) -> void * {
        auto *f = (std::function<void()> *)p;
        (*f)();
        delete f;
        return nullptr;
      },
      arg);
  pthread_join(t, nullptr);
}

// The calling thread's registry entry, looked up as the library does (creating it when needed);
// the lookup's lock is released before returning, so only read what the thread itself owns.
inline mm_book_entry *own_entry() {
  mm_setup();
  mm_thread_id_record *rec = mm_thread_record();
  if (!rec) return nullptr;
  mm_thread_pool **field = mm_account_ptr_by_tid(rec->number, rec->generation, MM_BOOK_CREATE);
  if (!field) return nullptr;
  mm_book_release(field);
  return (mm_book_entry *)((char *)field - offsetof(mm_book_entry, pool));
}

inline mm_thread_pool *own_pool() {
  mm_book_entry *e = own_entry();
  return e ? e->pool : nullptr;
}

// Registry entry of a thread number (1-based), or null when its array does not exist.
inline mm_book_entry *entry_of(int number) {
  int k = number - 1;
  if (k < 1024) return mm_book.arrays[0] ? &mm_book.arrays[0][k] : nullptr;
  int top = 31 - __builtin_clz((unsigned)k);
  mm_book_entry *a = mm_book.arrays[top - 9];
  return a ? &a[k - (1 << top)] : nullptr;
}

// Bytes and blocks the library reports as held.
struct held {
  int64_t bytes;
  int blocks;
};
inline held mem_stat() {
  held h;
  h.bytes = qor_serv_mem_stat(&h.blocks);
  return h;
}

// Slot of a block in a pool, or -1.
inline int slot_of(const mm_thread_pool *pool, const void *block) {
  for (int i = 0; i < pool->count; ++i)
    if (pool->block[i] == block) return i;
  return -1;
}

}  // namespace mt
