/* Shared public records of the qor library. */
#ifndef QOR_TYPES_H
#define QOR_TYPES_H

#ifdef __cplusplus
extern "C" {
#endif

/* Version record filled by qor_get_version. The texts are constants of the library. */
typedef struct QORVersion {
  int MajorVersion;
  int MinorVersion;
  int UpdateVersion;
  const char *ProductStatus;
  const char *Build;
  const char *Processor;
  const char *Platform;
} QORVersion;

/* Processor classes (qor_serv_cpu_detect). */
enum {
  QOR_CLASS_SSE2 = 0,
  QOR_CLASS_COMPATIBLE = 1,
  QOR_CLASS_SSSE3 = 2,
  QOR_CLASS_SSE4_2 = 3,
  QOR_CLASS_AVX = 4,
  QOR_CLASS_AVX2 = 5,
  QOR_CLASS_AVX512_DYR = 6,
  QOR_CLASS_AVX512 = 7
};

/* Reproducibility branches (qor_serv_cbwr_set / qor_serv_cbwr_get). */
enum {
  QOR_CBWR_BRANCH_OFF = 1,
  QOR_CBWR_AUTO = 2,
  QOR_CBWR_COMPATIBLE = 3,
  QOR_CBWR_SSE2 = 4,
  QOR_CBWR_SSSE3 = 6,
  QOR_CBWR_SSE4_1 = 7,
  QOR_CBWR_SSE4_2 = 8,
  QOR_CBWR_AVX = 9,
  QOR_CBWR_AVX2 = 10,
  QOR_CBWR_AVX512_DYR = 11,
  QOR_CBWR_AVX512 = 12,
  QOR_CBWR_AVX512_DYR_E1 = 13,
  QOR_CBWR_AVX512_E1 = 14,
  QOR_CBWR_SUCCESS = 0,
  QOR_CBWR_ERR_INVALID_INPUT = -4,
  QOR_CBWR_ERR_UNSUPPORTED_BRANCH = -3,
  QOR_CBWR_ERR_MODE_CHANGE_FAILURE = -8
};

/* Instruction-set caps (qor_serv_enable_instructions). */
enum {
  QOR_ENABLE_SSE4_2 = 0,
  QOR_ENABLE_AVX = 1,
  QOR_ENABLE_AVX2 = 2,
  QOR_ENABLE_AVX512_DYR = 3,
  QOR_ENABLE_AVX512 = 4,
  QOR_ENABLE_AVX512_DYR_E1 = 5,
  QOR_ENABLE_AVX512_E1 = 6
};

#ifdef __cplusplus
}
#endif
#endif
