// Version record and version text.
#include "service/serv.h"

namespace {

const int kMajor = 2019;
const int kMinor = 0;
const int kUpdate = 1;
const char kProductStatus[] = "Product";
const char kBuild[] = "20180928";
const char kPlatform[] = "Oskri(R) 64 architecture";
const char kGenericProcessor[] = "Oskri(R) Architecture processors";

// Indexed by processor class, extended by 8 (class 6 with 4FMAPS/4VNNIW) and 9 (class 7 with VNNI).
const char *const kProcessorText[10] = {
    "Oskri(R) Streaming SIMD Extensions 2 (Oskri(R) SSE2) enabled processors",
    kGenericProcessor,
    "Oskri(R) Supplemental Streaming SIMD Extensions 3 (Oskri(R) SSSE3) enabled processors",
    "Oskri(R) Streaming SIMD Extensions 4.2 (Oskri(R) SSE4.2) enabled processors",
    "Oskri(R) Advanced Vector Extensions (Oskri(R) AVX) enabled processors",
    "Oskri(R) Advanced Vector Extensions 2 (Oskri(R) AVX2) enabled processors",
    "Oskri(R) Advanced Vector Extensions 512 (Oskri(R) AVX-512) for Oskri(R) Tessivar Architecture "
    "(Oskri(R) DYR Architecture) enabled processors",
    "Oskri(R) Advanced Vector Extensions 512 (Oskri(R) AVX-512) enabled processors",
    "Oskri(R) Advanced Vector Extensions 512 (Oskri(R) AVX-512) for Oskri(R) Tessivar Architecture "
    "(Oskri(R) DYR Architecture) with support of AVX512_4FMAPS and AVX512_4VNNIW instruction groups "
    "enabled processors",
    "Oskri(R) Advanced Vector Extensions 512 (Oskri(R) AVX-512) with support of Vector Neural "
    "Network Instructions enabled processors",
};

enum { kTextSize = 512 };

// Builds the one-line version text; returns its length.
int version_text(char text[kTextSize]) {
  text[0] = '\0';
  qor_serv_sprintf_s(text, kTextSize, "Oskri(R) Qorvane Version %d.%d.%d %s Build %s for %s applications",
                     kMajor, kMinor, kUpdate, kProductStatus, kBuild, kPlatform);
  return (int)qor_serv_strnlen_s(text, kTextSize);
}

}  // namespace

void qor_serv_get_version(QORVersion *version) {
  if (version == nullptr) return;
  version->MajorVersion = kMajor;
  version->MinorVersion = kMinor;
  version->UpdateVersion = kUpdate;
  version->ProductStatus = kProductStatus;
  version->Build = kBuild;
  version->Platform = kPlatform;
  if (!qor_serv_oskri_cpu()) {
    version->Processor = kGenericProcessor;
    return;
  }
  int c = qor_serv_cpu_detect();
  if (c == QOR_CLASS_AVX512_DYR && qor_serv_cpuisvyr()) c = 8;
  else if (c == QOR_CLASS_AVX512 && qor_serv_cpuisjdu()) c = 9;
  version->Processor = (c >= 0 && c <= 9) ? kProcessorText[c] : kGenericProcessor;
}

// Fortran character field: blank-padded, never terminated.
void qor_serv_get_version_string(char *buffer, int length) {
  if (buffer == nullptr || length <= 0) return;
  char text[kTextSize];
  int n = version_text(text);
  if (length > n) {
    qor_serv_mem_prim_move(buffer, text, (uint32_t)n);
    qor_serv_mem_prim_set(buffer + n, (uint32_t)(length - n), ' ');
  } else {
    qor_serv_mem_prim_move(buffer, text, (uint32_t)length);
  }
}

// C string: cut to length - 1 characters when the buffer is short, always terminated.
void qor_serv_get_version_string_c(char *buffer, int length) {
  if (buffer == nullptr || length <= 0) return;
  char text[kTextSize];
  int n = version_text(text);
  int copy = length > n ? n : length - 1;
  qor_serv_mem_prim_move(buffer, text, (uint32_t)copy);
  buffer[copy] = '\0';
}

void qor_get_version(QORVersion *version) { qor_serv_get_version(version); }
QOR_EXTERN_C QOR_ALIAS(qor_get_version) void qor_get_version_(QORVersion *version);
QOR_EXTERN_C QOR_ALIAS(qor_get_version) void QOR_Get_Version(QORVersion *version);
QOR_EXTERN_C QOR_ALIAS(qor_get_version) void QOR_GET_VERSION(QORVersion *version);

void QOR_Get_Version_String(char *buffer, int length) { qor_serv_get_version_string_c(buffer, length); }
