// Memory manager internals shared by its sources (region layer, pool, statistics, high-bandwidth
// memory, thread registry) and by the internal tests. Not part of the service interface.
#pragma once
#include <pthread.h>
#include <stddef.h>
#include <stdint.h>
#include "service/export.h"

// The 32 bytes at the start of every region of the internal allocator; the user gets start + 32.
struct mm_internal_header {
  void *self;          // the region's start; null: nothing to release
  int hbw;             // 1 when the region came from the high-bandwidth library
  int reserved;
  uint64_t size;       // size asked of the region layer + 32
  uint64_t page_size;  // 2 MB or 4 KB for high-bandwidth regions, 4 KB for malloc regions
};
static_assert(sizeof(mm_internal_header) == 32, "region header is 32 bytes");

// The 24 bytes just before every block of qor_serv_malloc.
struct mm_block_header {
  void *raw;        // what the active allocator returned
  uint64_t total;   // bytes asked of it: size + alignment + 24
  uint32_t zero;
  int alignment;    // normalised alignment
};
static_assert(sizeof(mm_block_header) == 24, "block header is 24 bytes");

enum { MM_POOL_SLOTS = 5 };
#define MM_POOL_MAX_REQUEST ((uint64_t)134217728)

// A thread's pool record. block, in_use and count are also read (and in_use cleared) by other
// threads that release one of this thread's buffers, so they are accessed with atomics.
struct mm_thread_pool {
  void *raw[MM_POOL_SLOTS];
  void *block[MM_POOL_SLOTS];
  uint64_t requested[MM_POOL_SLOTS];
  uint64_t reserved[MM_POOL_SLOTS];
  int64_t in_use[MM_POOL_SLOTS];
  int count;
  int live_blocks;
  int64_t live_bytes;
  int ended;
};

// Value of the thread key: the thread's number and the registry generation it belongs to.
struct mm_thread_id_record {
  int number;
  int generation;
};

// One registry entry per thread number, each on a 64-byte line of its own.
struct mm_book_entry {
  int lock_number;  // the registry lock word its current user holds (what it must release)
  int reserved;
  mm_thread_pool *pool;
  char pad[48];
};
static_assert(sizeof(mm_book_entry) == 64, "registry entries are 64 bytes");

enum { MM_BOOK_ARRAYS = 54, MM_BOOK_SLOT_LOCKS = 1024 };

struct alignas(64) mm_lock_line {
  int word;
};

struct mm_book_t {
  int64_t entry_payload_size;  // 56: entries are this + 8 bytes apart
  int generation;
  int thread_count;
  mm_book_entry *arrays[MM_BOOK_ARRAYS];
  mm_lock_line shared;                       // bit 0 exclusive holder, shared holders count by 2
  mm_lock_line slot[MM_BOOK_SLOT_LOCKS];     // slot[n - 1] is the lock of thread n
};

// Lookup modes of mm_account_ptr_by_tid.
enum { MM_BOOK_CREATE = 1, MM_BOOK_EXCLUSIVE = 2, MM_BOOK_LOOKUP_ONLY = 4 };

typedef int (*mm_book_visit_fn)(mm_book_entry *entry, int index, void *ctx);

// Settings and allocator state (region layer).
QOR_EXTERN_C __attribute__((visibility("hidden"))) int mm_init_done;
QOR_EXTERN_C __attribute__((visibility("hidden"))) int env_has_been_cached;
QOR_EXTERN_C __attribute__((visibility("hidden"))) int disable_fast_mm;
QOR_EXTERN_C __attribute__((visibility("hidden"))) int64_t mm_fast_memory_limit;
QOR_EXTERN_C __attribute__((visibility("hidden"))) int mm_fast_memory_initialized;
QOR_EXTERN_C __attribute__((visibility("hidden"))) volatile int qor_fast_mm_lock;
QOR_EXTERN_C __attribute__((visibility("hidden"))) mm_book_t mm_book;

QOR_INTERNAL void mm_setup(void);
QOR_INTERNAL void mm_read_settings(void);
QOR_INTERNAL int mm_normalise_alignment(int alignment);
// Raw memory of the active allocator (they honour the allocation-failure test seam).
QOR_INTERNAL void *mm_sys_alloc(uint64_t size);
QOR_INTERNAL void *mm_sys_realloc(void *raw, uint64_t size);
QOR_INTERNAL void mm_sys_free(void *raw);
QOR_INTERNAL void *mm_internal_malloc(uint64_t size);
QOR_INTERNAL void *mm_internal_realloc(void *data, uint64_t size);
QOR_INTERNAL void mm_internal_free(void *data);

// High-bandwidth memory.
QOR_INTERNAL void mm_hbw_probe(void);
QOR_INTERNAL void *mm_hbw_region_alloc(uint64_t size, int *hbw, uint64_t *page_size);
QOR_INTERNAL void mm_hbw_region_free(mm_internal_header *header);

// Statistics.
QOR_INTERNAL void mm_stat_thread(int64_t bytes, int blocks);
QOR_INTERNAL void mm_stat_process(int64_t bytes, int blocks);
QOR_INTERNAL void mm_stat_carry_over(mm_thread_pool *pool);

// Thread registry.
QOR_INTERNAL mm_thread_id_record *mm_thread_record(void);
QOR_INTERNAL mm_thread_pool **mm_account_ptr_by_tid(int number, int generation, int mode);
QOR_INTERNAL void mm_book_release(mm_thread_pool **pool_field);
QOR_INTERNAL void mm_book_lock_exclusive(void);
QOR_INTERNAL void mm_book_unlock_exclusive(void);
QOR_INTERNAL void mm_book_walk(mm_book_visit_fn visit, void *ctx);
QOR_INTERNAL void mm_book_empty(void);
QOR_INTERNAL int qor_tls_destroy(void *tid);

// Pool.
QOR_INTERNAL void mm_cleanup_thread_cbk(void *record);
