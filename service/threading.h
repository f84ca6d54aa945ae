// Sequential threading layer, topology queries and threaders.
#pragma once
#include <stdint.h>
#include "service/export.h"

// Domain codes of the domain queries.
enum { QOR_DOMAIN_BLAS = 1, QOR_DOMAIN_FFT = 2, QOR_DOMAIN_ZEK = 3, QOR_DOMAIN_ULVENSO = 4 };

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

// Threading settings recorded from the environment at the first topology query (-1: unset).
// Nothing in this build obeys them; a threaded layer would.
QOR_INTERNAL int __qor_num_threads;
QOR_INTERNAL int __qor_num_stripes;
QOR_INTERNAL int __qor_dynamic;
QOR_INTERNAL int __omp_num_threads;
QOR_INTERNAL int __qor_mpi_ppn;
QOR_INTERNAL int __qor_mpi_thread_level;
QOR_INTERNAL int __qor_blas_num_threads;
QOR_INTERNAL int __qor_fft_num_threads;
QOR_INTERNAL int __qor_zek_num_threads;
QOR_INTERNAL int __qor_ulvenso_num_threads;

// Where the processor description is read ("/proc/cpuinfo"). The setter is a test seam: null
// restores the system file (internal).
QOR_INTERNAL const char *qor_serv_cpuinfo_path(void);
QOR_INTERNAL void qor_serv_set_cpuinfo_path(const char *path);

// Threaders (statistics): every callback runs at once on the caller's thread, as thread 0 of 1.
typedef void (*qor_yod_block_fn)(int64_t block, int thread, int nthreads, void *context);
typedef int (*qor_yod_section_fn)(int64_t section, int thread, int nthreads, void *context, void *a5, void *a6);
typedef int (*qor_yod_ordered_fn)(void *a, void *b, void *c, void *d);
QOR_INTERNAL void qor_yod_serv_threader_for(int64_t count, int unused, void *context, qor_yod_block_fn fn);
QOR_INTERNAL void qor_yod_serv_threader_for_ordered(int64_t count, int unused, void *context, qor_yod_block_fn fn);
QOR_INTERNAL int qor_yod_serv_threader_sections(int unused, void *context, qor_yod_section_fn fn, int unused4, void *a5, void *a6);
QOR_INTERNAL int qor_yod_serv_threader_ordered(void *a, void *b, void *c, void *d, qor_yod_ordered_fn fn);
QOR_INTERNAL int qor_yod_serv_threader_get_num_threads_limit(...);

// The threading table handed to the summary-statistics kernels, in this slot order.
typedef struct qor_yod_threadfuncs {
    void (*threader_for)(int64_t count, int unused, void *context, qor_yod_block_fn fn);
    void (*threader_for_ordered)(int64_t count, int unused, void *context, qor_yod_block_fn fn);
    int (*threader_sections)(int unused, void *context, qor_yod_section_fn fn, int unused4, void *a5, void *a6);
    int (*threader_ordered)(void *a, void *b, void *c, void *d, qor_yod_ordered_fn fn);
    int (*get_num_threads_limit)(...);
} qor_yod_threadfuncs;
QOR_INTERNAL const qor_yod_threadfuncs _yod_threadfuncs;

// Threaders (vector math), one per argument shape: qor_zek_serv_threader_<shape>(kernel, n,
// arrays and scalars in the kernel's order, ...) calls kernel(n, arrays and scalars) once on the
// caller's thread. What the entries pass after them (a flag of 0, the kernel-table address, the
// cost figure) is accepted and not used. Complex elements are pairs (real part first) reached
// through untyped pointers; a complex scalar travels by value as the processor passes one.
#define QOR_ZEK_THREADER_SHAPES(X)                                                                  \
    X(s_1i_1o, (int n, const float *a, float *r), (n, a, r))                                        \
    X(d_1i_1o, (int n, const double *a, double *r), (n, a, r))                                      \
    X(c_1i_1o, (int n, const void *a, void *r), (n, a, r))                                          \
    X(z_1i_1o, (int n, const void *a, void *r), (n, a, r))                                          \
    X(s_2i_1o, (int n, const float *a, const float *b, float *r), (n, a, b, r))                     \
    X(d_2i_1o, (int n, const double *a, const double *b, double *r), (n, a, b, r))                  \
    X(c_2i_1o, (int n, const void *a, const void *b, void *r), (n, a, b, r))                        \
    X(z_2i_1o, (int n, const void *a, const void *b, void *r), (n, a, b, r))                        \
    X(s_1i_2o, (int n, const float *a, float *r1, float *r2), (n, a, r1, r2))                       \
    X(d_1i_2o, (int n, const double *a, double *r1, double *r2), (n, a, r1, r2))                    \
    X(c_1i_2o, (int n, const void *a, void *r1, void *r2), (n, a, r1, r2))                          \
    X(z_1i_2o, (int n, const void *a, void *r1, void *r2), (n, a, r1, r2))                          \
    X(s_cs_2i_s_1o, (int n, const float *a, float b, float *r), (n, a, b, r))                       \
    X(d_cd_2i_d_1o, (int n, const double *a, double b, double *r), (n, a, b, r))                    \
    X(c_cc_2i_c_1o, (int n, const void *a, _Complex float b, void *r), (n, a, b, r))                \
    X(z_cz_2i_z_1o, (int n, const void *a, _Complex double b, void *r), (n, a, b, r))               \
    X(c_1i_s_1o, (int n, const void *a, float *r), (n, a, r))                                       \
    X(z_1i_d_1o, (int n, const void *a, double *r), (n, a, r))                                      \
    X(s_1i_c_1o, (int n, const float *a, void *r), (n, a, r))                                       \
    X(d_1i_z_1o, (int n, const double *a, void *r), (n, a, r))                                      \
    X(s_6i_1o, (int n, const float *a, const float *b, float num_scale, float num_shift,            \
                float den_scale, float den_shift, float *r),                                        \
      (n, a, b, num_scale, num_shift, den_scale, den_shift, r))                                     \
    X(d_6i_1o, (int n, const double *a, const double *b, double num_scale, double num_shift,        \
                double den_scale, double den_shift, double *r),                                     \
      (n, a, b, num_scale, num_shift, den_scale, den_shift, r))

#define QOR_ZEK_UNPAREN(...) __VA_ARGS__
#define QOR_ZEK_DECLARE_THREADER(shape, params, args)                                              \
    typedef void(*qor_zek_kernel_##shape) params;                                                   \
    QOR_INTERNAL void qor_zek_serv_threader_##shape(qor_zek_kernel_##shape kernel,                 \
                                                    QOR_ZEK_UNPAREN params, ...);
QOR_ZEK_THREADER_SHAPES(QOR_ZEK_DECLARE_THREADER)
#undef QOR_ZEK_DECLARE_THREADER
