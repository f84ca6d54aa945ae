// Temporary: weak placeholders for service functions whose real definitions are still being
// written. A real definition overrides its placeholder; this file goes when all are written.
#include <stdio.h>
#include <stdlib.h>
#include "service/serv.h"

static void qor_pending(const char *name) { fprintf(stderr, "qor: %s is not built yet\n", name); abort(); }

extern "C" __attribute__((weak)) void qor_serv_cpuid(uint32_t a0, uint32_t a1, uint32_t a2[4]) { qor_pending("qor_serv_cpuid"); }
extern "C" __attribute__((weak)) uint64_t qor_serv_xgetbv(uint32_t a0) { qor_pending("qor_serv_xgetbv"); return 0; }
extern "C" __attribute__((weak)) void qor_serv_set_cpuid_source(qor_cpuid_fn a0, qor_xgetbv_fn a1) { qor_pending("qor_serv_set_cpuid_source"); }
extern "C" __attribute__((weak)) void __oskri_qor_features_init_x(void) { qor_pending("__oskri_qor_features_init_x"); }
extern "C" __attribute__((weak)) int qor_serv_has_features(uint64_t a0) { qor_pending("qor_serv_has_features"); return 0; }
extern "C" __attribute__((weak)) int qor_serv_oskri_cpu_true(void) { qor_pending("qor_serv_oskri_cpu_true"); return 0; }
extern "C" __attribute__((weak)) int qor_serv_oskri_cpu(void) { qor_pending("qor_serv_oskri_cpu"); return 0; }
extern "C" __attribute__((weak)) int qor_serv_cpuhasgub_true(void) { qor_pending("qor_serv_cpuhasgub_true"); return 0; }
extern "C" __attribute__((weak)) int qor_serv_cpuhasgub(void) { qor_pending("qor_serv_cpuhasgub"); return 0; }
extern "C" __attribute__((weak)) int qor_serv_cpuhasfyo(void) { qor_pending("qor_serv_cpuhasfyo"); return 0; }
extern "C" __attribute__((weak)) int qor_serv_cpuispelosse4_2(void) { qor_pending("qor_serv_cpuispelosse4_2"); return 0; }
extern "C" __attribute__((weak)) int qor_serv_cpuispelossse3(void) { qor_pending("qor_serv_cpuispelossse3"); return 0; }
extern "C" __attribute__((weak)) int qor_serv_cpuisjov(void) { qor_pending("qor_serv_cpuisjov"); return 0; }
extern "C" __attribute__((weak)) int qor_serv_cpuisvyr(void) { qor_pending("qor_serv_cpuisvyr"); return 0; }
extern "C" __attribute__((weak)) int qor_serv_cpuisjdu(void) { qor_pending("qor_serv_cpuisjdu"); return 0; }
extern "C" __attribute__((weak)) int qor_serv_cpuisbulldozer(void) { qor_pending("qor_serv_cpuisbulldozer"); return 0; }
extern "C" __attribute__((weak)) int qor_serv_cpuisitbarcelona(void) { qor_pending("qor_serv_cpuisitbarcelona"); return 0; }
extern "C" __attribute__((weak)) int qor_serv_get_microarchitecture(void) { qor_pending("qor_serv_get_microarchitecture"); return 0; }
extern "C" __attribute__((weak)) int qor_serv_cpu_detect(void) { qor_pending("qor_serv_cpu_detect"); return 0; }
extern "C" __attribute__((weak)) int qor_serv_zek_cpu_detect(void) { qor_pending("qor_serv_zek_cpu_detect"); return 0; }
extern "C" __attribute__((weak)) int qor_serv_get_cpu_type(int a0) { qor_pending("qor_serv_get_cpu_type"); return 0; }
extern "C" __attribute__((weak)) int qor_serv_enable_instructions(int a0) { qor_pending("qor_serv_enable_instructions"); return 0; }
extern "C" __attribute__((weak)) int qor_serv_is_sse4_2_enabled(void) { qor_pending("qor_serv_is_sse4_2_enabled"); return 0; }
extern "C" __attribute__((weak)) int qor_serv_is_avx_enabled(void) { qor_pending("qor_serv_is_avx_enabled"); return 0; }
extern "C" __attribute__((weak)) int qor_serv_is_avx2_enabled(void) { qor_pending("qor_serv_is_avx2_enabled"); return 0; }
extern "C" __attribute__((weak)) int qor_serv_is_avx512_enabled(void) { qor_pending("qor_serv_is_avx512_enabled"); return 0; }
extern "C" __attribute__((weak)) int qor_serv_is_avx512_dyr_enabled(void) { qor_pending("qor_serv_is_avx512_dyr_enabled"); return 0; }
extern "C" __attribute__((weak)) int qor_serv_sngl_was_called(void) { qor_pending("qor_serv_sngl_was_called"); return 0; }
extern "C" __attribute__((weak)) int qor_serv_cbwr_get(int a0) { qor_pending("qor_serv_cbwr_get"); return 0; }
extern "C" __attribute__((weak)) int qor_serv_cbwr_get_nolock(int a0) { qor_pending("qor_serv_cbwr_get_nolock"); return 0; }
extern "C" __attribute__((weak)) int qor_serv_cbwr_set(int a0) { qor_pending("qor_serv_cbwr_set"); return 0; }
extern "C" __attribute__((weak)) int qor_serv_cbwr_get_auto_branch(void) { qor_pending("qor_serv_cbwr_get_auto_branch"); return 0; }
extern "C" __attribute__((weak)) void qor_serv_cache_info(int64_t a0[5]) { qor_pending("qor_serv_cache_info"); }
extern "C" __attribute__((weak)) int64_t qor_serv_get_cache_size(int a0) { qor_pending("qor_serv_get_cache_size"); return 0; }
extern "C" __attribute__((weak)) int qor_serv_lsame(const char * a0, const char * a1, ...) { qor_pending("qor_serv_lsame"); return 0; }
extern "C" __attribute__((weak)) void qor_serv_strcpy(char * a0, const char * a1, int a2, int a3) { qor_pending("qor_serv_strcpy"); }
extern "C" __attribute__((weak)) void qor_serv_strcat2(char * a0, const char * a1, const char * a2, int a3, int a4, int a5) { qor_pending("qor_serv_strcat2"); }
extern "C" __attribute__((weak)) float qor_serv_s_sign(const float * a0, const float * a1) { qor_pending("qor_serv_s_sign"); return 0; }
extern "C" __attribute__((weak)) double qor_serv_d_sign(const double * a0, const double * a1) { qor_pending("qor_serv_d_sign"); return 0; }
extern "C" __attribute__((weak)) float qor_serv_s_powi(const float * a0, const int * a1) { qor_pending("qor_serv_s_powi"); return 0; }
extern "C" __attribute__((weak)) double qor_serv_d_powi(const double * a0, const int * a1) { qor_pending("qor_serv_d_powi"); return 0; }
extern "C" __attribute__((weak)) int qor_serv_s_int(const float * a0) { qor_pending("qor_serv_s_int"); return 0; }
extern "C" __attribute__((weak)) int qor_serv_d_int(const double * a0) { qor_pending("qor_serv_d_int"); return 0; }
extern "C" __attribute__((weak)) int qor_serv_s_round(const float * a0) { qor_pending("qor_serv_s_round"); return 0; }
extern "C" __attribute__((weak)) int qor_serv_d_round(const double * a0) { qor_pending("qor_serv_d_round"); return 0; }
extern "C" __attribute__((weak)) float qor_serv_s_cos(const float * a0) { qor_pending("qor_serv_s_cos"); return 0; }
extern "C" __attribute__((weak)) double qor_serv_z_abs(const double * a0) { qor_pending("qor_serv_z_abs"); return 0; }
extern "C" __attribute__((weak)) float qor_serv_c_abs(const float * a0) { qor_pending("qor_serv_c_abs"); return 0; }
extern "C" __attribute__((weak)) void qor_serv_z_sqrt(double * a0, const double * a1) { qor_pending("qor_serv_z_sqrt"); }
extern "C" __attribute__((weak)) void qor_serv_c_sqrt(float * a0, const float * a1) { qor_pending("qor_serv_c_sqrt"); }
extern "C" __attribute__((weak)) void qor_serv_sqrt(double * a0, double * a1, double a2, double a3) { qor_pending("qor_serv_sqrt"); }
extern "C" __attribute__((weak)) double qor_serv_hypot(double a0, double a1) { qor_pending("qor_serv_hypot"); return 0; }
extern "C" __attribute__((weak)) float qor_serv_int2f_ceil(const int64_t * a0) { qor_pending("qor_serv_int2f_ceil"); return 0; }
extern "C" __attribute__((weak)) double qor_serv_int2d_ceil(const int64_t * a0) { qor_pending("qor_serv_int2d_ceil"); return 0; }
extern "C" __attribute__((weak)) int64_t qor_serv_divbythreads(const int64_t * a0, const int64_t * a1, const int64_t * a2, int64_t * a3) { qor_pending("qor_serv_divbythreads"); return 0; }
extern "C" __attribute__((weak)) int64_t qor_serv_divbythreadsnb(const int64_t * a0, const int64_t * a1, const int64_t * a2, const int64_t * a3, int64_t * a4) { qor_pending("qor_serv_divbythreadsnb"); return 0; }
extern "C" __attribute__((weak)) int64_t qor_serv_divbythreadstr(const int64_t * a0, const int64_t * a1, const int64_t * a2, const char * a3, int64_t * a4) { qor_pending("qor_serv_divbythreadstr"); return 0; }
extern "C" __attribute__((weak)) void qor_serv_finalize(void) { qor_pending("qor_serv_finalize"); }
extern "C" __attribute__((weak)) int qor_serv_zide_register_cleanup(qor_cleanup_fn a0, void * a1) { qor_pending("qor_serv_zide_register_cleanup"); return 0; }
extern "C" __attribute__((weak)) void qor_serv_zide_cleanup(void) { qor_pending("qor_serv_zide_cleanup"); }
extern "C" __attribute__((weak)) int qor_serv_thr_register_cleanup(qor_cleanup_fn a0, void * a1) { qor_pending("qor_serv_thr_register_cleanup"); return 0; }
extern "C" __attribute__((weak)) void qor_serv_thr_cleanup(void) { qor_pending("qor_serv_thr_cleanup"); }
extern "C" __attribute__((weak)) int qor_serv_exit(int a0) { qor_pending("qor_serv_exit"); return 0; }
extern "C" __attribute__((weak)) void qor_serv_set_exit_handler(qor_exit_handler a0) { qor_pending("qor_serv_set_exit_handler"); }
extern "C" __attribute__((weak)) int qor_serv_progress(int * a0, int * a1, char * a2, int a3) { qor_pending("qor_serv_progress"); return 0; }
extern "C" __attribute__((weak)) qor_progress_fn qor_serv_set_progress(qor_progress_fn a0) { qor_pending("qor_serv_set_progress"); return 0; }
extern "C" __attribute__((weak)) void qor_serv_set_progress_interface(qor_progress_fn a0) { qor_pending("qor_serv_set_progress_interface"); }
extern "C" __attribute__((weak)) int qor_serv_default_progress(void) { qor_pending("qor_serv_default_progress"); return 0; }
extern "C" __attribute__((weak)) int qor_serv_libc_is_static(void) { qor_pending("qor_serv_libc_is_static"); return 0; }
extern "C" __attribute__((weak)) int qor_serv_trylock(volatile int * a0) { qor_pending("qor_serv_trylock"); return 0; }
extern "C" __attribute__((weak)) void qor_serv_lock(volatile int * a0) { qor_pending("qor_serv_lock"); }
extern "C" __attribute__((weak)) void qor_serv_unlock(volatile int * a0) { qor_pending("qor_serv_unlock"); }
extern "C" __attribute__((weak)) void qor_serv_thread_yield(void) { qor_pending("qor_serv_thread_yield"); }
extern "C" __attribute__((weak)) int64_t qor_serv_cmpxchg(volatile int64_t * a0, const int64_t * a1, const int64_t * a2) { qor_pending("qor_serv_cmpxchg"); return 0; }
extern "C" __attribute__((weak)) void qor_serv_varnok_suppress(void) { qor_pending("qor_serv_varnok_suppress"); }
extern "C" __attribute__((weak)) void qor_serv_varnok_unsuppress(void) { qor_pending("qor_serv_varnok_unsuppress"); }
extern "C" __attribute__((weak)) void * qor_serv_malloc(uint64_t a0, int a1) { qor_pending("qor_serv_malloc"); return 0; }
extern "C" __attribute__((weak)) void * qor_serv_calloc(uint64_t a0, uint64_t a1, int a2) { qor_pending("qor_serv_calloc"); return 0; }
extern "C" __attribute__((weak)) void * qor_serv_realloc(void * a0, uint64_t a1) { qor_pending("qor_serv_realloc"); return 0; }
extern "C" __attribute__((weak)) void qor_serv_free(void * a0) { qor_pending("qor_serv_free"); }
extern "C" __attribute__((weak)) void * qor_serv_allocate(uint64_t a0, int a1) { qor_pending("qor_serv_allocate"); return 0; }
extern "C" __attribute__((weak)) void qor_serv_deallocate(void * a0) { qor_pending("qor_serv_deallocate"); }
extern "C" __attribute__((weak)) void qor_serv_free_buffers(void) { qor_pending("qor_serv_free_buffers"); }
extern "C" __attribute__((weak)) void qor_serv_thread_free_buffers(void) { qor_pending("qor_serv_thread_free_buffers"); }
extern "C" __attribute__((weak)) int qor_serv_get_fast_mm_status(void) { qor_pending("qor_serv_get_fast_mm_status"); return 0; }
extern "C" __attribute__((weak)) int qor_serv_disable_fast_mm(void) { qor_pending("qor_serv_disable_fast_mm"); return 0; }
extern "C" __attribute__((weak)) void * qor_serv_iface_allocate(uint64_t a0, int a1) { qor_pending("qor_serv_iface_allocate"); return 0; }
extern "C" __attribute__((weak)) void qor_serv_iface_deallocate(void * a0) { qor_pending("qor_serv_iface_deallocate"); }
extern "C" __attribute__((weak)) int64_t qor_serv_mem_stat(int * a0) { qor_pending("qor_serv_mem_stat"); return 0; }
extern "C" __attribute__((weak)) int64_t qor_serv_peak_mem_usage(int a0) { qor_pending("qor_serv_peak_mem_usage"); return 0; }
extern "C" __attribute__((weak)) int qor_serv_set_memory_limit(int a0, uint64_t a1) { qor_pending("qor_serv_set_memory_limit"); return 0; }
extern "C" __attribute__((weak)) int64_t qor_serv_check_fast_memory_size(void) { qor_pending("qor_serv_check_fast_memory_size"); return 0; }
extern "C" __attribute__((weak)) void * qor_serv_jit_alloc(uint64_t a0) { qor_pending("qor_serv_jit_alloc"); return 0; }
extern "C" __attribute__((weak)) int qor_serv_jit_set_exec(void * a0, uint64_t a1, int a2) { qor_pending("qor_serv_jit_set_exec"); return 0; }
extern "C" __attribute__((weak)) void qor_serv_jit_free(void * a0, uint64_t a1) { qor_pending("qor_serv_jit_free"); }
extern "C" __attribute__((weak)) void qor_serv_dyr_register_memory(void) { qor_pending("qor_serv_dyr_register_memory"); }
extern "C" __attribute__((weak)) void qor_serv_test_fail_allocations(int a0) { qor_pending("qor_serv_test_fail_allocations"); }
extern "C" __attribute__((weak)) void qor_serv_set_envmode_variable(int a0) { qor_pending("qor_serv_set_envmode_variable"); }
extern "C" __attribute__((weak)) int qor_serv_get_envmode_variable(void) { qor_pending("qor_serv_get_envmode_variable"); return 0; }
extern "C" __attribute__((weak)) int qor_serv_getenv(const char * a0, char * a1, int a2) { qor_pending("qor_serv_getenv"); return 0; }
extern "C" __attribute__((weak)) void qor_serv_print(int a0, int a1, int a2, ...) { qor_pending("qor_serv_print"); }
extern "C" __attribute__((weak)) const char * qor_serv_get_msg(int a0, int a1, ...) { qor_pending("qor_serv_get_msg"); return 0; }
extern "C" __attribute__((weak)) void qor_serv_format_print(int a0, const char * a1, int a2, ...) { qor_pending("qor_serv_format_print"); }
extern "C" __attribute__((weak)) void qor_serv_file_format_print(FILE * a0, const char * a1, int a2, ...) { qor_pending("qor_serv_file_format_print"); }
extern "C" __attribute__((weak)) void cdecl_xerbla(const char * a0, const int * a1, int a2) { qor_pending("cdecl_xerbla"); }
extern "C" __attribute__((weak)) void xerbla(const char * a0, const int * a1, int a2) { qor_pending("xerbla"); }
extern "C" __attribute__((weak)) void xerbla_(const char * a0, const int * a1, int a2) { qor_pending("xerbla_"); }
extern "C" __attribute__((weak)) void XERBLA_(const char * a0, const int * a1, int a2) { qor_pending("XERBLA_"); }
extern "C" __attribute__((weak)) void XERBLA(const char * a0, const int * a1, int a2) { qor_pending("XERBLA"); }
extern "C" __attribute__((weak)) qor_xerbla_fn qor_serv_set_xerbla(qor_xerbla_fn a0) { qor_pending("qor_serv_set_xerbla"); return 0; }
extern "C" __attribute__((weak)) void qor_serv_set_xerbla_interface(qor_xerbla_fn a0) { qor_pending("qor_serv_set_xerbla_interface"); }
extern "C" __attribute__((weak)) void qor_serv_xerbla(const char * a0, const int * a1, int a2) { qor_pending("qor_serv_xerbla"); }
extern "C" __attribute__((weak)) void qor_serv_default_xerbla(const char * a0, const int * a1, int a2) { qor_pending("qor_serv_default_xerbla"); }
extern "C" __attribute__((weak)) int qor_serv_check_ptr(const void * a0, const char * a1) { qor_pending("qor_serv_check_ptr"); return 0; }
extern "C" __attribute__((weak)) int qor_serv_check_ptr_and_warn(const void * a0, const char * a1) { qor_pending("qor_serv_check_ptr_and_warn"); return 0; }
extern "C" __attribute__((weak)) qor_constraint_handler qor_serv_set_str_constraint_handler_s(qor_constraint_handler a0) { qor_pending("qor_serv_set_str_constraint_handler_s"); return 0; }
extern "C" __attribute__((weak)) qor_constraint_handler qor_serv_set_mem_constraint_handler_s(qor_constraint_handler a0) { qor_pending("qor_serv_set_mem_constraint_handler_s"); return 0; }
extern "C" __attribute__((weak)) void qor_serv_invoke_safe_str_constraint_handler(const char * a0, void * a1, int a2) { qor_pending("qor_serv_invoke_safe_str_constraint_handler"); }
extern "C" __attribute__((weak)) void qor_serv_invoke_safe_mem_constraint_handler(const char * a0, void * a1, int a2) { qor_pending("qor_serv_invoke_safe_mem_constraint_handler"); }
extern "C" __attribute__((weak)) size_t qor_serv_strnlen_s(const char * a0, size_t a1) { qor_pending("qor_serv_strnlen_s"); return 0; }
extern "C" __attribute__((weak)) int qor_serv_strncpy_s(char * a0, size_t a1, const char * a2, size_t a3) { qor_pending("qor_serv_strncpy_s"); return 0; }
extern "C" __attribute__((weak)) int qor_serv_strncat_s(char * a0, size_t a1, const char * a2, size_t a3) { qor_pending("qor_serv_strncat_s"); return 0; }
extern "C" __attribute__((weak)) int qor_serv_memcpy_s(void * a0, size_t a1, const void * a2, size_t a3) { qor_pending("qor_serv_memcpy_s"); return 0; }
extern "C" __attribute__((weak)) int qor_serv_memcpy_unbounded_s(void * a0, size_t a1, const void * a2, size_t a3) { qor_pending("qor_serv_memcpy_unbounded_s"); return 0; }
extern "C" __attribute__((weak)) int qor_serv_memmove_unbounded_s(void * a0, size_t a1, const void * a2, size_t a3) { qor_pending("qor_serv_memmove_unbounded_s"); return 0; }
extern "C" __attribute__((weak)) void qor_serv_mem_prim_set(void * a0, uint32_t a1, uint8_t a2) { qor_pending("qor_serv_mem_prim_set"); }
extern "C" __attribute__((weak)) void qor_serv_mem_prim_move(void * a0, const void * a1, uint32_t a2) { qor_pending("qor_serv_mem_prim_move"); }
extern "C" __attribute__((weak)) int qor_serv_printf_s(const char * a0, ...) { qor_pending("qor_serv_printf_s"); return 0; }
extern "C" __attribute__((weak)) int qor_serv_fprintf_stdout_s(const char * a0, ...) { qor_pending("qor_serv_fprintf_stdout_s"); return 0; }
extern "C" __attribute__((weak)) int qor_serv_fprintf_stderr_s(const char * a0, ...) { qor_pending("qor_serv_fprintf_stderr_s"); return 0; }
extern "C" __attribute__((weak)) int qor_serv_vfprintf_s(FILE * a0, const char * a1, va_list a2) { qor_pending("qor_serv_vfprintf_s"); return 0; }
extern "C" __attribute__((weak)) int qor_serv_vfprintf_stdout_s(const char * a0, va_list a1) { qor_pending("qor_serv_vfprintf_stdout_s"); return 0; }
extern "C" __attribute__((weak)) int qor_serv_vfprintf_stderr_s(const char * a0, va_list a1) { qor_pending("qor_serv_vfprintf_stderr_s"); return 0; }
extern "C" __attribute__((weak)) int qor_serv_fprintf_s(FILE * a0, const char * a1, ...) { qor_pending("qor_serv_fprintf_s"); return 0; }
extern "C" __attribute__((weak)) int qor_serv_sprintf_s(char * a0, size_t a1, const char * a2, ...) { qor_pending("qor_serv_sprintf_s"); return 0; }
extern "C" __attribute__((weak)) int qor_serv_vsprintf_s(char * a0, size_t a1, const char * a2, va_list a3) { qor_pending("qor_serv_vsprintf_s"); return 0; }
extern "C" __attribute__((weak)) int qor_serv_snprintf_s(char * a0, size_t a1, size_t a2, const char * a3, ...) { qor_pending("qor_serv_snprintf_s"); return 0; }
extern "C" __attribute__((weak)) int qor_serv_vsnprintf_s(char * a0, size_t a1, size_t a2, const char * a3, va_list a4) { qor_pending("qor_serv_vsnprintf_s"); return 0; }
extern "C" __attribute__((weak)) int qor_serv_sscanf_s(const char * a0, const char * a1, ...) { qor_pending("qor_serv_sscanf_s"); return 0; }
extern "C" __attribute__((weak)) int qor_serv_fscanf_s(FILE * a0, const char * a1, ...) { qor_pending("qor_serv_fscanf_s"); return 0; }
extern "C" __attribute__((weak)) FILE * qor_serv_fopen(const char * a0, const char * a1) { qor_pending("qor_serv_fopen"); return 0; }
extern "C" __attribute__((weak)) int qor_serv_fclose(FILE * a0) { qor_pending("qor_serv_fclose"); return 0; }
extern "C" __attribute__((weak)) void qor_serv_set_num_threads(int a0) { qor_pending("qor_serv_set_num_threads"); }
extern "C" __attribute__((weak)) int qor_serv_domain_set_num_threads(int a0, int a1) { qor_pending("qor_serv_domain_set_num_threads"); return 0; }
extern "C" __attribute__((weak)) int qor_serv_domain_get_max_threads(int a0) { qor_pending("qor_serv_domain_get_max_threads"); return 0; }
extern "C" __attribute__((weak)) void qor_serv_set_dynamic(int a0) { qor_pending("qor_serv_set_dynamic"); }
extern "C" __attribute__((weak)) int qor_serv_get_dynamic(void) { qor_pending("qor_serv_get_dynamic"); return 0; }
extern "C" __attribute__((weak)) void qor_serv_set_num_stripes(int a0) { qor_pending("qor_serv_set_num_stripes"); }
extern "C" __attribute__((weak)) int qor_serv_get_num_stripes(void) { qor_pending("qor_serv_get_num_stripes"); return 0; }
extern "C" __attribute__((weak)) int qor_serv_set_num_threads_local(int a0) { qor_pending("qor_serv_set_num_threads_local"); return 0; }
extern "C" __attribute__((weak)) int qor_serv_get_max_threads(void) { qor_pending("qor_serv_get_max_threads"); return 0; }
extern "C" __attribute__((weak)) int qor_serv_omp_in_parallel(void) { qor_pending("qor_serv_omp_in_parallel"); return 0; }
extern "C" __attribute__((weak)) int qor_serv_get_thread_layer(void) { qor_pending("qor_serv_get_thread_layer"); return 0; }
extern "C" __attribute__((weak)) void qor_serv_mpi_safe(void) { qor_pending("qor_serv_mpi_safe"); }
extern "C" __attribute__((weak)) int qor_serv_mpi_get_ppn(void) { qor_pending("qor_serv_mpi_get_ppn"); return 0; }
extern "C" __attribute__((weak)) int qor_serv_get_ncpus(void) { qor_pending("qor_serv_get_ncpus"); return 0; }
extern "C" __attribute__((weak)) int qor_serv_get_ncorespercpu(void) { qor_pending("qor_serv_get_ncorespercpu"); return 0; }
extern "C" __attribute__((weak)) int qor_serv_get_nlogicalcores(void) { qor_pending("qor_serv_get_nlogicalcores"); return 0; }
extern "C" __attribute__((weak)) int qor_serv_get_ht(void) { qor_pending("qor_serv_get_ht"); return 0; }
extern "C" __attribute__((weak)) void qor_read_threads_env(void) { qor_pending("qor_read_threads_env"); }
extern "C" __attribute__((weak)) void qor_yod_serv_threader_for(int64_t a0, int a1, void * a2, qor_yod_block_fn a3) { qor_pending("qor_yod_serv_threader_for"); }
extern "C" __attribute__((weak)) void qor_yod_serv_threader_for_ordered(int64_t a0, int a1, void * a2, qor_yod_block_fn a3) { qor_pending("qor_yod_serv_threader_for_ordered"); }
extern "C" __attribute__((weak)) void qor_yod_serv_threader_sections(int a0, void * a1, qor_yod_section_fn a2, int a3, void * a4, void * a5) { qor_pending("qor_yod_serv_threader_sections"); }
extern "C" __attribute__((weak)) void qor_yod_serv_threader_ordered(void * a0, void * a1, void * a2, void * a3, qor_yod_ordered_fn a4) { qor_pending("qor_yod_serv_threader_ordered"); }
extern "C" __attribute__((weak)) int qor_yod_serv_threader_get_num_threads_limit(...) { qor_pending("qor_yod_serv_threader_get_num_threads_limit"); return 0; }
extern "C" __attribute__((weak)) uint64_t qor_serv_get_cpu_clocks(uint64_t * a0) { qor_pending("qor_serv_get_cpu_clocks"); return 0; }
extern "C" __attribute__((weak)) double qor_serv_get_clocks_frequency(void) { qor_pending("qor_serv_get_clocks_frequency"); return 0; }
extern "C" __attribute__((weak)) double qor_serv_dsecnd(void) { qor_pending("qor_serv_dsecnd"); return 0; }
extern "C" __attribute__((weak)) float qor_serv_second(void) { qor_pending("qor_serv_second"); return 0; }
extern "C" __attribute__((weak)) double qor_serv_get_max_cpu_frequency(void) { qor_pending("qor_serv_get_max_cpu_frequency"); return 0; }
extern "C" __attribute__((weak)) double qor_serv_get_cpu_frequency(void) { qor_pending("qor_serv_get_cpu_frequency"); return 0; }
extern "C" __attribute__((weak)) int * qor_serv_verbose_mode(void) { qor_pending("qor_serv_verbose_mode"); return 0; }
extern "C" __attribute__((weak)) int * qor_serv_iface_verbose_mode(void) { qor_pending("qor_serv_iface_verbose_mode"); return 0; }
extern "C" __attribute__((weak)) int qor_serv_verbose(int a0) { qor_pending("qor_serv_verbose"); return 0; }
extern "C" __attribute__((weak)) const char * qor_serv_verbose_output_file_mode(void) { qor_pending("qor_serv_verbose_output_file_mode"); return 0; }
extern "C" __attribute__((weak)) int qor_serv_verbose_output_file(const char * a0) { qor_pending("qor_serv_verbose_output_file"); return 0; }
extern "C" __attribute__((weak)) void qor_serv_print_verbose_info(int a0, const char * a1, double a2) { qor_pending("qor_serv_print_verbose_info"); }
extern "C" __attribute__((weak)) void qor_serv_iface_print_verbose_info(int a0, const char * a1, double a2) { qor_pending("qor_serv_iface_print_verbose_info"); }
extern "C" __attribute__((weak)) double qor_serv_iface_dsecnd(void) { qor_pending("qor_serv_iface_dsecnd"); return 0; }
extern "C" __attribute__((weak)) void qor_serv_get_version(QORVersion * a0) { qor_pending("qor_serv_get_version"); }
extern "C" __attribute__((weak)) void qor_serv_get_version_string(char * a0, int a1) { qor_pending("qor_serv_get_version_string"); }
extern "C" __attribute__((weak)) void qor_serv_get_version_string_c(char * a0, int a1) { qor_pending("qor_serv_get_version_string_c"); }
extern "C" { __attribute__((weak)) uint64_t __oskri_qor_feature_indicator_x = 0; }
extern "C" { __attribute__((weak, visibility("default"))) int QOR_Detect_Cpu_Global_Lock = 0; }
extern "C" __attribute__((weak)) void qor_get_version(QORVersion *a0) { qor_pending("qor_get_version"); }
extern "C" __attribute__((weak)) void QOR_Get_Version(QORVersion *a0) { qor_pending("QOR_Get_Version"); }
extern "C" __attribute__((weak)) void QOR_Get_Version_String(char *a0, int a1) { qor_pending("QOR_Get_Version_String"); }
extern "C" __attribute__((weak)) void *qor_malloc(const uint64_t *a0, const int *a1) { qor_pending("qor_malloc"); return 0; }
extern "C" __attribute__((weak)) void *QOR_malloc(uint64_t a0, int a1) { qor_pending("QOR_malloc"); return 0; }
extern "C" __attribute__((weak)) void qor_free(void **a0) { qor_pending("qor_free"); }
extern "C" __attribute__((weak)) void QOR_free(void *a0) { qor_pending("QOR_free"); }
