// Sequential threading layer, topology queries and threaders.
#pragma once
#include <stdint.h>
#include "service/export.h"

QOR_API void qor_serv_set_num_threads(int n);
QOR_API int qor_serv_domain_set_num_threads(int n, int domain);
QOR_API int qor_serv_domain_get_max_threads(int domain);
QOR_API void qor_serv_set_dynamic(int flag);
QOR_API int qor_serv_get_dynamic(void);
QOR_API void qor_serv_set_num_stripes(int n);
QOR_API int qor_serv_get_num_stripes(void);
QOR_API int qor_serv_set_num_threads_local(int n);
QOR_API int qor_serv_get_max_threads(void);
QOR_INTERNAL int qor_serv_omp_in_parallel(void);
QOR_INTERNAL int qor_serv_get_thread_layer(void);
QOR_INTERNAL void qor_serv_mpi_safe(void);
QOR_INTERNAL int qor_serv_mpi_get_ppn(void);
QOR_API int qor_serv_get_ncpus(void);
QOR_API int qor_serv_get_ncorespercpu(void);
QOR_API int qor_serv_get_nlogicalcores(void);
QOR_API int qor_serv_get_ht(void);
QOR_INTERNAL void qor_read_threads_env(void);

// Threaders (statistics): block callback receives (block, thread, thread count, context).
typedef void (*qor_yod_block_fn)(int64_t block, int thread, int nthreads, void *context);
typedef void (*qor_yod_section_fn)(int section, int thread, int nthreads, void *context, void *a5, void *a6);
typedef void (*qor_yod_ordered_fn)(void *a, void *b, void *c, void *d);
QOR_INTERNAL void qor_yod_serv_threader_for(int64_t count, int unused, void *context, qor_yod_block_fn fn);
QOR_INTERNAL void qor_yod_serv_threader_for_ordered(int64_t count, int unused, void *context, qor_yod_block_fn fn);
QOR_INTERNAL void qor_yod_serv_threader_sections(int unused, void *context, qor_yod_section_fn fn, int unused4, void *a5, void *a6);
QOR_INTERNAL void qor_yod_serv_threader_ordered(void *a, void *b, void *c, void *d, qor_yod_ordered_fn fn);
QOR_INTERNAL int qor_yod_serv_threader_get_num_threads_limit(...);
