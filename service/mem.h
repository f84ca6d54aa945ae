// Memory manager: aligned allocation, per-thread buffer pool, statistics, high-bandwidth and
// executable memory, thread registry.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include "service/export.h"

// Aligned blocks with a 24-byte header before them; alignment is normalised to a power of two
// of at least 64. Blocks go back through qor_serv_free.
QOR_INTERNAL void *qor_serv_malloc(uint64_t size, int alignment);
QOR_INTERNAL void *qor_serv_calloc(uint64_t count, uint64_t size, int alignment);
QOR_INTERNAL void *qor_serv_realloc(void *block, uint64_t size);
QOR_INTERNAL void qor_serv_free(void *block);

// Per-thread scratch pool; blocks go back through qor_serv_deallocate.
QOR_INTERNAL void *qor_serv_allocate(uint64_t size, int alignment);
QOR_INTERNAL void qor_serv_deallocate(void *block);
QOR_API void qor_serv_free_buffers(void);
QOR_API void qor_serv_thread_free_buffers(void);
QOR_INTERNAL int qor_serv_get_fast_mm_status(void);
QOR_API int qor_serv_disable_fast_mm(void);
QOR_API void *qor_serv_iface_allocate(uint64_t size, int alignment);
QOR_API void qor_serv_iface_deallocate(void *block);

QOR_API int64_t qor_serv_mem_stat(int *blocks);
QOR_API int64_t qor_serv_peak_mem_usage(int mode);

QOR_API int qor_serv_set_memory_limit(int type, uint64_t limit_mb);
QOR_INTERNAL int64_t qor_serv_check_fast_memory_size(void);
QOR_INTERNAL void *qor_serv_jit_alloc(uint64_t size);
QOR_INTERNAL int qor_serv_jit_set_exec(void *mapping, uint64_t length, int flag);
QOR_INTERNAL void qor_serv_jit_free(void *mapping, uint64_t size);
QOR_API void qor_serv_dyr_register_memory(void);

// Test seam: makes every raw allocation of the memory manager fail while set (internal).
// Buffers already in a thread's pool are still handed out: give them back first
// (qor_serv_free_buffers) to make qor_serv_allocate fail.
QOR_INTERNAL void qor_serv_test_fail_allocations(int fail);

// Replaceable allocator: a host may store its own functions here before the first use of the
// memory manager; they are read once.
QOR_EXTERN_C QOR_VISIBLE void *(*i_malloc)(size_t);
QOR_EXTERN_C QOR_VISIBLE void *(*i_calloc)(size_t, size_t);
QOR_EXTERN_C QOR_VISIBLE void *(*i_realloc)(void *, size_t);
QOR_EXTERN_C QOR_VISIBLE void (*i_free)(void *);

// Public spellings of the aligned allocator: qor_malloc_ and QOR_MALLOC share the body of
// qor_malloc, qor_free_ and QOR_FREE that of qor_free (arguments by address).
QOR_API void *qor_malloc(const uint64_t *size, const int *alignment);
QOR_API void *qor_malloc_(const uint64_t *size, const int *alignment);
QOR_API void *QOR_MALLOC(const uint64_t *size, const int *alignment);
QOR_API void *QOR_malloc(uint64_t size, int alignment);
QOR_API void qor_free(void **block);
QOR_API void qor_free_(void **block);
QOR_API void QOR_FREE(void **block);
QOR_API void QOR_free(void *block);
