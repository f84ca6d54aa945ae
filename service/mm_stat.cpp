// Memory statistics: live counters per thread (always kept), a process-wide current and peak
// pair (kept while statistics are on), and the counters carried over from discarded pools.
#include "service/lock.h"
#include "service/mem.h"
#include "service/mm_internal.h"

struct mm_stat_pair {
  int64_t bytes;
  int blocks;
};

static mm_stat_pair current_stat, max_stat, gc_stat;
static int enable_global_stat = -1;
static volatile int mem_stat_lock;
static volatile int stats_gc_lock;

void mm_stat_thread(int64_t bytes, int blocks) {
  mm_thread_id_record *rec = mm_thread_record();
  if (!rec) return;
  mm_thread_pool **field = mm_account_ptr_by_tid(rec->number, rec->generation, MM_BOOK_CREATE);
  if (!field) return;
  mm_thread_pool *pool = *field;
  if (pool) {
    pool->live_bytes += bytes;
    pool->live_blocks += blocks;
  }
  mm_book_release(field);
}

// The peak is read without the lock (mode 2), so its bytes are stored atomically.
static void copy_to_peak(void) {
  __atomic_store_n(&max_stat.bytes, current_stat.bytes, __ATOMIC_RELAXED);
  max_stat.blocks = current_stat.blocks;
}

// Blocks obtained while statistics were off and released while they are on take the current
// pair below what it counted, possibly below zero; the pair stays signed and the peak only
// follows it upwards.
void mm_stat_process(int64_t bytes, int blocks) {
  if (__atomic_load_n(&enable_global_stat, __ATOMIC_RELAXED) != 1) return;
  qor_serv_lock(&mem_stat_lock);
  if (__atomic_load_n(&enable_global_stat, __ATOMIC_RELAXED) == 1) {
    current_stat.bytes += bytes;
    current_stat.blocks += blocks;
    if (current_stat.bytes > max_stat.bytes) copy_to_peak();
  }
  qor_serv_unlock(&mem_stat_lock);
}

void mm_stat_carry_over(mm_thread_pool *pool) {
  qor_serv_lock(&stats_gc_lock);
  gc_stat.bytes += pool->live_bytes;
  gc_stat.blocks += pool->live_blocks;
  qor_serv_unlock(&stats_gc_lock);
  pool->live_bytes = 0;
  pool->live_blocks = 0;
}

static int add_pool(mm_book_entry *entry, int index, void *ctx) {
  mm_stat_pair *sum = (mm_stat_pair *)ctx;
  mm_thread_pool *pool = entry->pool;
  if (!pool) return 0;
  sum->bytes += pool->live_bytes;
  sum->blocks += pool->live_blocks;
  for (int i = 0; i < pool->count; ++i) {
    if (pool->raw[i]) {
      sum->bytes += (int64_t)pool->reserved[i];
      sum->blocks += 1;
    }
  }
  return 0;
}

int64_t qor_serv_mem_stat(int *blocks) {
  if (!blocks) return 0;
  mm_stat_pair sum = {0, 0};
  mm_book_lock_exclusive();
  mm_book_walk(add_pool, &sum);
  // Pools are carried over only under the exclusive lock: reading the carried-over pair inside
  // the same hold counts a pool discarded meanwhile neither twice nor not at all.
  qor_serv_lock(&stats_gc_lock);
  sum.bytes += gc_stat.bytes;
  sum.blocks += gc_stat.blocks;
  qor_serv_unlock(&stats_gc_lock);
  mm_book_unlock_exclusive();
  *blocks = sum.blocks;
  return sum.bytes;
}

int64_t qor_serv_peak_mem_usage(int mode) {
  int64_t result = -1;
  switch (mode) {
  case 1:
    qor_serv_lock(&mem_stat_lock);
    __atomic_store_n(&enable_global_stat, 1, __ATOMIC_RELAXED);
    __atomic_store_n(&max_stat.bytes, (int64_t)0, __ATOMIC_RELAXED);
    max_stat.blocks = 0;
    qor_serv_unlock(&mem_stat_lock);
    return 0;
  case 0:
    qor_serv_lock(&mem_stat_lock);
    __atomic_store_n(&enable_global_stat, -1, __ATOMIC_RELAXED);
    qor_serv_unlock(&mem_stat_lock);
    return 0;
  case 2:
    if (__atomic_load_n(&enable_global_stat, __ATOMIC_RELAXED) == 1) result = __atomic_load_n(&max_stat.bytes, __ATOMIC_RELAXED);
    return result;
  case -1:
    qor_serv_lock(&mem_stat_lock);
    if (__atomic_load_n(&enable_global_stat, __ATOMIC_RELAXED) == 1) {
      result = max_stat.bytes;
      copy_to_peak();
    }
    qor_serv_unlock(&mem_stat_lock);
    return result;
  default:
    return -1;
  }
}
