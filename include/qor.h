/* qor: public service interface (version, memory, configuration, error hook). */
#ifndef QOR_H
#define QOR_H

#include <stddef.h>
#include <stdint.h>
#include "qor_types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- version ---- */
void qor_get_version(QORVersion *version);
void QOR_Get_Version(QORVersion *version);
void qor_get_version_(QORVersion *version);
void QOR_GET_VERSION(QORVersion *version);
void QOR_Get_Version_String(char *buffer, int length);

/* ---- aligned memory ---- */
void *QOR_malloc(size_t size, int alignment);
void QOR_free(void *block);
void *qor_malloc(const size_t *size, const int *alignment);
void qor_free(void **block);

/* Replaceable allocator pointers: set all four before the first call into the library. */
extern void *(*i_malloc)(size_t);
extern void *(*i_calloc)(size_t, size_t);
extern void *(*i_realloc)(void *, size_t);
extern void (*i_free)(void *);

/* ---- error hook ---- */
/* A host may define its own xerbla (or xerbla_, XERBLA_, XERBLA) to receive every report. */
void xerbla(const char *name, const int *info, int name_len);

/* ---- exported service calls ---- */
typedef void (*qor_xerbla_fn)(const char *name, const int *info, int name_len);
typedef int (*qor_exit_handler)(int);
typedef int (*qor_progress_fn)(int *thread, int *step, char *stage, int stage_len);
int qor_serv_oskri_cpu(void);
int qor_serv_cpu_detect(void);
int qor_serv_zek_cpu_detect(void);
int qor_serv_get_cpu_type(int fresh);
int qor_serv_enable_instructions(int code);
int qor_serv_is_sse4_2_enabled(void);
int qor_serv_is_avx_enabled(void);
int qor_serv_is_avx2_enabled(void);
int qor_serv_is_avx512_enabled(void);
int qor_serv_is_avx512_dyr_enabled(void);
int qor_serv_cbwr_get(int what);
int qor_serv_cbwr_set(int code);
int qor_serv_cbwr_get_auto_branch(void);
void qor_serv_cache_info(int64_t sizes[5]);
int64_t qor_serv_get_cache_size(int level);
void qor_serv_finalize(void);
void qor_serv_set_exit_handler(qor_exit_handler handler);
qor_progress_fn qor_serv_set_progress(qor_progress_fn hook);
void qor_serv_free_buffers(void);
void qor_serv_thread_free_buffers(void);
int qor_serv_disable_fast_mm(void);
void *qor_serv_iface_allocate(uint64_t size, int alignment);
void qor_serv_iface_deallocate(void *block);
int64_t qor_serv_mem_stat(int *blocks);
int64_t qor_serv_peak_mem_usage(int mode);
int qor_serv_set_memory_limit(int type, uint64_t limit_mb);
void qor_serv_dyr_register_memory(void);
qor_xerbla_fn qor_serv_set_xerbla(qor_xerbla_fn reporter);
void qor_serv_set_num_threads(int n);
int qor_serv_domain_set_num_threads(int n, int domain);
int qor_serv_domain_get_max_threads(int domain);
void qor_serv_set_dynamic(int flag);
int qor_serv_get_dynamic(void);
void qor_serv_set_num_stripes(int n);
int qor_serv_get_num_stripes(void);
int qor_serv_set_num_threads_local(int n);
int qor_serv_get_max_threads(void);
int qor_serv_get_ncpus(void);
int qor_serv_get_ncorespercpu(void);
int qor_serv_get_nlogicalcores(void);
int qor_serv_get_ht(void);
uint64_t qor_serv_get_cpu_clocks(uint64_t *out);
double qor_serv_get_clocks_frequency(void);
double qor_serv_dsecnd(void);
float qor_serv_second(void);
double qor_serv_get_max_cpu_frequency(void);
double qor_serv_get_cpu_frequency(void);
int qor_serv_verbose(int enable);
int qor_serv_verbose_output_file(const char *name);

#ifdef __cplusplus
}
#endif
#endif
