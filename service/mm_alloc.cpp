// Aligned allocation: the once-only set-up of the memory manager, the region layer (internal
// allocator with a 32-byte header per region) and the aligned blocks with their 24-byte header.
#include <stdlib.h>
#include <string.h>
#include "service/lock.h"
#include "service/mem.h"
#include "service/mm_internal.h"
#include "service/msg.h"
#include "service/strings.h"

void *(*i_malloc)(size_t) = malloc;
void *(*i_calloc)(size_t, size_t) = calloc;
void *(*i_realloc)(void *, size_t) = realloc;
void (*i_free)(void *) = free;

int mm_init_done = -1;
int env_has_been_cached = -1;
int disable_fast_mm = -1;
int64_t mm_fast_memory_limit = -1;
int mm_fast_memory_initialized = 0;
volatile int qor_fast_mm_lock;

static volatile int qor_init_lock;
static int fail_allocations;

// The active allocator, fixed at set-up.
static void *(*sys_alloc)(size_t);
static void *(*sys_realloc)(void *, size_t);
static void (*sys_free)(void *);

enum { MM_REGION_HEADER = 32, MM_BLOCK_HEADER = 24 };

static mm_block_header *block_header(void *block) {
  return (mm_block_header *)((char *)block - MM_BLOCK_HEADER);
}

static mm_internal_header *region_header(void *data) {
  return (mm_internal_header *)((char *)data - MM_REGION_HEADER);
}

void qor_serv_test_fail_allocations(int fail) { __atomic_store_n(&fail_allocations, fail, __ATOMIC_RELAXED); }

void *mm_sys_alloc(uint64_t size) {
  if (__atomic_load_n(&fail_allocations, __ATOMIC_RELAXED)) return NULL;
  return sys_alloc(size);
}

void *mm_sys_realloc(void *raw, uint64_t size) {
  if (__atomic_load_n(&fail_allocations, __ATOMIC_RELAXED)) return NULL;
  return sys_realloc(raw, size);
}

void mm_sys_free(void *raw) { sys_free(raw); }

// Megabytes to bytes; a budget beyond the 64-bit range is as good as unlimited but stays a
// budget, so it saturates instead of wrapping to a small or negative value.
static int64_t megabytes_to_bytes(int64_t mb) {
  return mb > (INT64_MAX >> 20) ? INT64_MAX : mb << 20;
}

void mm_read_settings(void) {
  if (__atomic_load_n(&env_has_been_cached, __ATOMIC_ACQUIRE) != -1) return;
  qor_serv_lock(&qor_fast_mm_lock);
  if (__atomic_load_n(&env_has_been_cached, __ATOMIC_RELAXED) == -1) {
    char value[32];
    int disable = qor_serv_getenv("QOR_DISABLE_FAST_MM", value, (int)sizeof value) > 0;
    __atomic_store_n(&disable_fast_mm, disable, __ATOMIC_RELAXED);
    if (qor_serv_getenv("QOR_FAST_MEMORY_LIMIT", value, (int)sizeof value) > 0) {
      long mb = strtol(value, NULL, 10);
      __atomic_store_n(&mm_fast_memory_limit, mb < 0 ? (int64_t)-1 : megabytes_to_bytes(mb), __ATOMIC_RELAXED);
    }
    __atomic_store_n(&env_has_been_cached, 1, __ATOMIC_RELEASE);
  }
  qor_serv_unlock(&qor_fast_mm_lock);
}

void mm_setup(void) {
  if (__atomic_load_n(&mm_init_done, __ATOMIC_ACQUIRE) != -1) return;
  qor_serv_lock(&qor_init_lock);
  if (__atomic_load_n(&mm_init_done, __ATOMIC_RELAXED) == -1) {
    mm_read_settings();
    mm_hbw_probe();
    // i_calloc is compared, never called: blocks are zeroed by qor_serv_calloc itself.
    if (i_malloc == malloc && i_free == free && i_realloc == realloc && i_calloc == calloc) {
      sys_alloc = mm_internal_malloc;
      sys_realloc = mm_internal_realloc;
      sys_free = mm_internal_free;
    } else {
      sys_alloc = i_malloc;
      sys_realloc = i_realloc;
      sys_free = i_free;
    }
    __atomic_store_n(&mm_init_done, 1, __ATOMIC_RELEASE);
  }
  qor_serv_unlock(&qor_init_lock);
}

int mm_normalise_alignment(int alignment) {
  if (alignment >= 64 && (alignment & (alignment - 1)) == 0) return alignment;
  return 64;
}

void *mm_internal_malloc(uint64_t size) {
  if (size > UINT64_MAX - MM_REGION_HEADER) return NULL;
  uint64_t s = size + MM_REGION_HEADER;
  void *region;
  int hbw = 0;
  uint64_t page_size = 4096;
  if (__atomic_load_n(&mm_fast_memory_initialized, __ATOMIC_RELAXED) == 1)
    region = mm_hbw_region_alloc(s, &hbw, &page_size);
  else
    region = malloc(s);
  if (!region) return NULL;
  mm_internal_header *h = (mm_internal_header *)region;
  h->self = region;
  h->hbw = hbw;
  h->reserved = 0;
  h->size = s;
  h->page_size = page_size;
  return (char *)region + MM_REGION_HEADER;
}

void mm_internal_free(void *data) {
  mm_internal_header *h = region_header(data);
  if (!h->self) return;
  // The flag alone decides: the budget may have changed since the region was taken.
  if (h->hbw == 1)
    mm_hbw_region_free(h);
  else
    free(h->self);
}

// Always moves: a region is never resized in place.
void *mm_internal_realloc(void *data, uint64_t size) {
  if (!data) return size ? mm_internal_malloc(size) : NULL;
  if (size == 0) {
    mm_internal_free(data);
    return NULL;
  }
  void *moved = mm_internal_malloc(size);
  if (!moved) return NULL;
  uint64_t old = region_header(data)->size - MM_REGION_HEADER;
  uint64_t keep = old < size ? old : size;
  if (keep) qor_serv_memcpy_unbounded_s(moved, size, data, keep);
  mm_internal_free(data);
  return moved;
}

static void *align_block(void *raw, int a) {
  return (void *)(((uintptr_t)raw + (uintptr_t)a + MM_BLOCK_HEADER) & ~((uintptr_t)a - 1));
}

void *qor_serv_malloc(uint64_t size, int alignment) {
  if (size == 0) return NULL;
  mm_setup();
  int a = mm_normalise_alignment(alignment);
  // With the internal allocator the region header adds 32 more; mm_internal_malloc refuses that.
  if (size > UINT64_MAX - (uint64_t)a - MM_BLOCK_HEADER) return NULL;
  uint64_t total = size + (uint64_t)a + MM_BLOCK_HEADER;
  void *raw = mm_sys_alloc(total);
  if (!raw) return NULL;
  void *block = align_block(raw, a);
  mm_block_header *h = block_header(block);
  h->raw = raw;
  h->total = total;
  h->zero = 0;
  h->alignment = a;
  mm_stat_thread((int64_t)total, 1);
  mm_stat_process((int64_t)total, 1);
  return block;
}

void qor_serv_free(void *block) {
  if (!block) return;
  mm_setup();
  mm_block_header *h = block_header(block);
  void *raw = h->raw;
  if (!raw) return;
  // The releasing thread is charged, whichever thread obtained the block.
  mm_stat_thread(-(int64_t)h->total, -1);
  mm_stat_process(-(int64_t)h->total, -1);
  mm_sys_free(raw);
}

void *qor_serv_realloc(void *block, uint64_t size) {
  mm_setup();
  if (!block) return qor_serv_malloc(size, 64);
  mm_block_header *h = block_header(block);
  char *raw = (char *)h->raw;
  if (!raw) return NULL;
  int a = mm_normalise_alignment(h->alignment);
  uint64_t old_total = h->total;
  uint64_t offset = (uint64_t)((char *)block - raw);
  uint64_t usable = old_total - offset;
  // Blocks grow, they never shrink.
  if (size <= usable) return block;
  if (size > UINT64_MAX - (uint64_t)a - MM_BLOCK_HEADER) return NULL;
  uint64_t new_total = size + (uint64_t)a + MM_BLOCK_HEADER;
  char *new_raw = (char *)mm_sys_realloc(raw, new_total);
  if (!new_raw) return NULL;
  if (new_raw != raw) {
    // The old contents now lie at new_raw + offset; the aligned spot may differ, and the two
    // ranges may overlap.
    block = align_block(new_raw, a);
    qor_serv_memmove_unbounded_s(block, usable, new_raw + offset, usable);
    h = block_header(block);
    h->raw = new_raw;
    h->alignment = a;
  }
  mm_stat_thread((int64_t)(new_total - old_total), 0);
  mm_stat_process((int64_t)(new_total - old_total), 0);
  h->total = new_total;
  h->zero = 0;
  return block;
}

void *qor_serv_calloc(uint64_t count, uint64_t size, int alignment) {
  uint64_t n;
  if (__builtin_mul_overflow(count, size, &n)) return NULL;
  void *block = qor_serv_malloc(n, alignment);
  if (block) memset(block, 0, n);
  return block;
}

void *qor_malloc(const uint64_t *size, const int *alignment) { return qor_serv_malloc(*size, *alignment); }
QOR_EXTERN_C QOR_ALIAS(qor_malloc) void *qor_malloc_(const uint64_t *size, const int *alignment);
QOR_EXTERN_C QOR_ALIAS(qor_malloc) void *QOR_MALLOC(const uint64_t *size, const int *alignment);

void *QOR_malloc(uint64_t size, int alignment) { return qor_serv_malloc(size, alignment); }

void qor_free(void **block) { qor_serv_free(*block); }
QOR_EXTERN_C QOR_ALIAS(qor_free) void qor_free_(void **block);
QOR_EXTERN_C QOR_ALIAS(qor_free) void QOR_FREE(void **block);

void QOR_free(void *block) { qor_serv_free(block); }
