// Processor facts: feature word, predicates, class detection, reproducibility branch, caches.
#pragma once
#include <stdint.h>
#include "service/export.h"

// The one reader of CPUID and XGETBV. Tests replace it with recorded answers through
// qor_serv_set_cpuid_source (internal, not exported); null restores the real instructions.
typedef void (*qor_cpuid_fn)(uint32_t leaf, uint32_t subleaf, uint32_t out[4]);
typedef uint64_t (*qor_xgetbv_fn)(uint32_t xcr);
QOR_INTERNAL void qor_serv_cpuid(uint32_t leaf, uint32_t subleaf, uint32_t out[4]);
QOR_INTERNAL uint64_t qor_serv_xgetbv(uint32_t xcr);
QOR_INTERNAL void qor_serv_set_cpuid_source(qor_cpuid_fn cpuid, qor_xgetbv_fn xgetbv);

// Feature word (0 until filled; the filler always sets bit 0).
QOR_EXTERN_C uint64_t __oskri_qor_feature_indicator_x;
QOR_INTERNAL void __oskri_qor_features_init_x(void);
// True when every bit of mask is set in the feature word (filling it on first use).
QOR_INTERNAL int qor_serv_has_features(uint64_t mask);

QOR_INTERNAL int qor_serv_oskri_cpu_true(void);
QOR_API int qor_serv_oskri_cpu(void);
QOR_INTERNAL int qor_serv_cpuhasgub_true(void);
QOR_INTERNAL int qor_serv_cpuhasgub(void);
QOR_INTERNAL int qor_serv_cpuhasfyo(void);
QOR_INTERNAL int qor_serv_cpuispelosse4_2(void);
QOR_INTERNAL int qor_serv_cpuispelossse3(void);
QOR_INTERNAL int qor_serv_cpuisjov(void);
QOR_INTERNAL int qor_serv_cpuisvyr(void);
QOR_INTERNAL int qor_serv_cpuisjdu(void);
QOR_INTERNAL int qor_serv_cpuisbulldozer(void);
QOR_INTERNAL int qor_serv_cpuisitbarcelona(void);
QOR_INTERNAL int qor_serv_get_microarchitecture(void);

// Class detection and instruction-set caps.
QOR_EXTERN_C QOR_VISIBLE int QOR_Detect_Cpu_Global_Lock;
QOR_API int qor_serv_cpu_detect(void);
QOR_API int qor_serv_zek_cpu_detect(void);
QOR_API int qor_serv_get_cpu_type(int fresh);
QOR_API int qor_serv_enable_instructions(int code);
QOR_API int qor_serv_is_sse4_2_enabled(void);
QOR_API int qor_serv_is_avx_enabled(void);
QOR_API int qor_serv_is_avx2_enabled(void);
QOR_API int qor_serv_is_avx512_enabled(void);
QOR_API int qor_serv_is_avx512_dyr_enabled(void);
QOR_INTERNAL int qor_serv_sngl_was_called(void);

// Reproducibility branch.
QOR_API int qor_serv_cbwr_get(int what);
QOR_INTERNAL int qor_serv_cbwr_get_nolock(int what);
QOR_API int qor_serv_cbwr_set(int code);
QOR_API int qor_serv_cbwr_get_auto_branch(void);

// Cache information.
QOR_API void qor_serv_cache_info(int64_t sizes[5]);
QOR_API int64_t qor_serv_get_cache_size(int level);
