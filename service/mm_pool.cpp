// Per-thread buffer pool: up to five reusable scratch buffers per thread, reused by exact size
// or best fit, given back by the release paths (all threads, one thread, a thread's end).
#include <stdlib.h>
#include "service/lock.h"
#include "service/mem.h"
#include "service/mm_internal.h"

// block, count and the in-use flags are read by other threads searching for the owner of a
// block they release; the owner never changes a slot whose flag is set.
static int64_t slot_in_use(const mm_thread_pool *pool, int i) { return __atomic_load_n(&pool->in_use[i], __ATOMIC_ACQUIRE); }
static void set_in_use(mm_thread_pool *pool, int i, int64_t v) { __atomic_store_n(&pool->in_use[i], v, __ATOMIC_RELEASE); }
static void *slot_block(const mm_thread_pool *pool, int i) { return __atomic_load_n(&pool->block[i], __ATOMIC_ACQUIRE); }
static void set_block(mm_thread_pool *pool, int i, void *b) { __atomic_store_n(&pool->block[i], b, __ATOMIC_RELEASE); }
static int pool_count(const mm_thread_pool *pool) { return __atomic_load_n(&pool->count, __ATOMIC_ACQUIRE); }
static void set_count(mm_thread_pool *pool, int n) { __atomic_store_n(&pool->count, n, __ATOMIC_RELEASE); }

struct mm_released {
  int64_t bytes;
  int blocks;
};

static void *take_slot(mm_thread_pool *pool, int i, uint64_t size, int a) {
  uintptr_t raw = (uintptr_t)pool->raw[i];
  void *block = (void *)((raw + (uintptr_t)a - 1) & ~((uintptr_t)a - 1));
  pool->requested[i] = size;
  set_block(pool, i, block);
  set_in_use(pool, i, 1);
  return block;
}

// The buffer holds size + a bytes, so the block rounded up inside it always has room.
static void *obtain_buffer(mm_thread_pool *pool, int i, uint64_t size, int a) {
  uint64_t w = size + (uint64_t)a;
  void *raw = mm_sys_alloc(w);
  if (!raw) return NULL;
  pool->raw[i] = raw;
  pool->reserved[i] = w;
  mm_stat_process((int64_t)w, 1);
  return take_slot(pool, i, size, a);
}

static void release_buffer(mm_thread_pool *pool, int i, mm_released *out) {
  if (!pool->raw[i]) return;
  mm_sys_free(pool->raw[i]);
  out->bytes += (int64_t)pool->reserved[i];
  out->blocks += 1;
  pool->raw[i] = NULL;
  set_block(pool, i, NULL);
  pool->requested[i] = 0;
  pool->reserved[i] = 0;
}

// Releases the free buffers and tells whether any is still handed out.
static int release_free_buffers(mm_thread_pool *pool) {
  mm_released out = {0, 0};
  int busy = 0;
  int count = pool_count(pool);
  for (int i = 0; i < count; ++i) {
    if (slot_in_use(pool, i))
      busy = 1;
    else
      release_buffer(pool, i, &out);
  }
  if (out.blocks) mm_stat_process(-out.bytes, -out.blocks);
  return busy;
}

// Under the exclusive lock: gives back what is free and, when nothing is handed out, the record.
static int discard_pool(mm_book_entry *entry) {
  mm_thread_pool *pool = entry->pool;
  if (release_free_buffers(pool)) return 0;
  set_count(pool, 0);
  mm_stat_carry_over(pool);
  mm_sys_free(pool);
  __atomic_store_n(&entry->pool, (mm_thread_pool *)NULL, __ATOMIC_RELEASE);
  return 1;
}

int qor_serv_get_fast_mm_status(void) {
  mm_read_settings();
  return __atomic_load_n(&disable_fast_mm, __ATOMIC_RELAXED);
}

int qor_serv_disable_fast_mm(void) {
  if (__atomic_load_n(&env_has_been_cached, __ATOMIC_ACQUIRE) != -1) return 0;
  int done = 0;
  qor_serv_lock(&qor_fast_mm_lock);
  if (__atomic_load_n(&env_has_been_cached, __ATOMIC_RELAXED) == -1) {
    __atomic_store_n(&disable_fast_mm, 1, __ATOMIC_RELAXED);
    __atomic_store_n(&env_has_been_cached, 1, __ATOMIC_RELEASE);
    done = 1;
  }
  qor_serv_unlock(&qor_fast_mm_lock);
  return done;
}

void *qor_serv_allocate(uint64_t size, int alignment) {
  if (size == 0) return NULL;
  mm_setup();
  if (qor_serv_get_fast_mm_status() == 1 || size > MM_POOL_MAX_REQUEST) return qor_serv_malloc(size, alignment);
  mm_thread_id_record *rec = mm_thread_record();
  if (!rec) return qor_serv_malloc(size, alignment);
  mm_thread_pool **field = mm_account_ptr_by_tid(rec->number, rec->generation, MM_BOOK_CREATE);
  if (!field) return qor_serv_malloc(size, alignment);
  mm_thread_pool *pool = *field;
  if (!pool) {
    mm_book_release(field);
    return qor_serv_malloc(size, alignment);
  }
  int a = mm_normalise_alignment(alignment);
  uint64_t w = size + (uint64_t)a;
  int count = pool_count(pool);
  int exact = -1, best = -1, victim = -1;
  for (int i = 0; i < count; ++i) {
    if (slot_in_use(pool, i)) continue;
    uint64_t r = pool->reserved[i];
    if (r == w) {
      exact = i;
      break;
    }
    if (r > w) {
      if (best < 0 || r < pool->reserved[best]) best = i;
    } else if (victim < 0) {
      victim = i;
    }
  }
  if (exact >= 0) best = exact;
  void *block;
  if (best >= 0) {
    block = take_slot(pool, best, size, a);
  } else if (count < MM_POOL_SLOTS) {
    block = obtain_buffer(pool, count, size, a);
    if (block) set_count(pool, count + 1);
  } else if (victim < 0) {
    // Every slot is handed out: this block is not pooled.
    mm_book_release(field);
    return qor_serv_malloc(size, alignment);
  } else {
    mm_released out = {0, 0};
    release_buffer(pool, victim, &out);
    if (out.blocks) mm_stat_process(-out.bytes, -out.blocks);
    block = obtain_buffer(pool, victim, size, a);
  }
  mm_book_release(field);
  return block;
}

struct mm_owner_search {
  void *block;
  mm_thread_pool *own;
  int found;
  int ended;
  int index;
};

// Runs under the caller's own registry lock, which keeps the exclusive holder (and so every
// discard of a pool or an entry array) away; the other pools are read without their locks.
static int find_owner(mm_book_entry *entry, int index, void *ctx) {
  mm_owner_search *s = (mm_owner_search *)ctx;
  mm_thread_pool *pool = __atomic_load_n(&entry->pool, __ATOMIC_ACQUIRE);
  if (!pool || pool == s->own) return 0;
  int count = pool_count(pool);
  for (int i = 0; i < count; ++i) {
    if (slot_block(pool, i) == s->block) {
      set_in_use(pool, i, 0);
      s->found = 1;
      s->ended = pool->ended;
      s->index = index;
      return 1;
    }
  }
  return 0;
}

struct mm_ended_owner {
  int index;
};

static int discard_ended(mm_book_entry *entry, int index, void *ctx) {
  mm_ended_owner *owner = (mm_ended_owner *)ctx;
  if (index != owner->index) return 0;
  if (entry->pool) discard_pool(entry);
  return 1;
}

void qor_serv_deallocate(void *block) {
  if (!block) return;
  mm_setup();
  if (qor_serv_get_fast_mm_status() == 1) {
    qor_serv_free(block);
    return;
  }
  mm_thread_id_record *rec = mm_thread_record();
  if (!rec) return;
  mm_thread_pool **field = mm_account_ptr_by_tid(rec->number, rec->generation, MM_BOOK_CREATE);
  if (!field) return;
  mm_thread_pool *own = *field;
  if (own) {
    int count = pool_count(own);
    for (int i = 0; i < count; ++i) {
      if (slot_block(own, i) == block) {
        set_in_use(own, i, 0);
        mm_book_release(field);
        return;
      }
    }
  }
  mm_owner_search search = {block, own, 0, 0, -1};
  mm_book_walk(find_owner, &search);
  int generation = __atomic_load_n(&mm_book.generation, __ATOMIC_RELAXED);
  mm_book_release(field);
  if (!search.found) {
    qor_serv_free(block);
    return;
  }
  if (!search.ended) return;
  // The owner ended while this buffer was out: its pool goes once nothing of it is handed out.
  mm_book_lock_exclusive();
  if (generation == __atomic_load_n(&mm_book.generation, __ATOMIC_RELAXED)) {
    mm_ended_owner owner = {search.index};
    mm_book_walk(discard_ended, &owner);
  }
  mm_book_unlock_exclusive();
}

static int free_pool_buffers(mm_book_entry *entry, int index, void *ctx) {
  int *emptied = (int *)ctx;
  mm_thread_pool *pool = entry->pool;
  if (!pool) return 0;
  if (pool->ended || !discard_pool(entry)) *emptied = 0;
  return 0;
}

void qor_serv_free_buffers(void) {
  mm_read_settings();
  mm_setup();
  mm_book_lock_exclusive();
  int emptied = 1;
  mm_book_walk(free_pool_buffers, &emptied);
  if (emptied) mm_book_empty();
  mm_book_unlock_exclusive();
}

void qor_serv_thread_free_buffers(void) {
  mm_thread_id_record *rec = mm_thread_record();
  if (!rec) return;
  mm_read_settings();
  mm_setup();
  mm_thread_pool **field = mm_account_ptr_by_tid(rec->number, rec->generation, MM_BOOK_LOOKUP_ONLY);
  if (!field) return;
  mm_thread_pool *pool = *field;
  if (pool && !release_free_buffers(pool)) set_count(pool, 0);
  mm_book_release(field);
}

void mm_cleanup_thread_cbk(void *record) {
  mm_thread_id_record *rec = (mm_thread_id_record *)record;
  if (!rec) return;
  mm_read_settings();
  mm_setup();
  mm_thread_pool **field = mm_account_ptr_by_tid(rec->number, rec->generation, MM_BOOK_EXCLUSIVE | MM_BOOK_LOOKUP_ONLY);
  if (field) {
    mm_book_entry *entry = (mm_book_entry *)((char *)field - offsetof(mm_book_entry, pool));
    mm_thread_pool *pool = entry->pool;
    if (pool && !discard_pool(entry)) {
      // Buffers still handed out keep the pool; the release of the last one discards it.
      mm_stat_carry_over(pool);
      pool->ended = 1;
    }
    mm_book_unlock_exclusive();
  }
  free(rec);
}

void *qor_serv_iface_allocate(uint64_t size, int alignment) { return qor_serv_allocate(size, alignment); }

void qor_serv_iface_deallocate(void *block) { qor_serv_deallocate(block); }
