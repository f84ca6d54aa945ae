// Definitions of the wrapped routines (see call_recorder.h).
#include "call_recorder.h"

#include <stdlib.h>
#include <string.h>

#include <type_traits>

#include "blas/interface/packed_gemm.h"

namespace rec {

std::vector<call> calls;
answers answer;

void reset() {
  calls.clear();
  answer = answers();
}

std::vector<call> named(const std::string &name) {
  std::vector<call> out;
  for (const call &c : calls)
    if (c.name == name) out.push_back(c);
  return out;
}

namespace {

arg capture(const char *p) {
  arg a;
  a.ptr = (uintptr_t)p;
  if (p) a.ch = *p;
  return a;
}
arg capture(const qor_int *p) {
  arg a;
  a.ptr = (uintptr_t)p;
  if (p) a.i = *p;
  return a;
}
arg capture(const float *p) {
  arg a;
  a.ptr = (uintptr_t)p;
  if (p) a.re = *p;
  return a;
}
arg capture(const double *p) {
  arg a;
  a.ptr = (uintptr_t)p;
  if (p) a.re = *p;
  return a;
}
arg capture(const qor_complex8 *p) {
  arg a;
  a.ptr = (uintptr_t)p;
  if (p) {
    a.re = p->re;
    a.im = p->im;
  }
  return a;
}
arg capture(const qor_complex16 *p) {
  arg a;
  a.ptr = (uintptr_t)p;
  if (p) {
    a.re = p->re;
    a.im = p->im;
  }
  return a;
}
arg capture(int v) {
  arg a;
  a.i = v;
  return a;
}
arg capture(const void *p) {
  arg a;
  a.ptr = (uintptr_t)p;
  return a;
}

struct recorder {
  const char *name;
  template <typename... A> void operator()(A... a) const { calls.push_back(call{name, {capture(a)...}, ""}); }
};

template <typename R> R result(const char *name) {
  if constexpr (std::is_void_v<R>) {
    return;
  } else {
    if (strcmp(name, "get_kernel_api_version") == 0) return (R)answer.kernel_api_version;
    return (R)answer.result;
  }
}

}  // namespace
}  // namespace rec

#define QOR_KERNEL(ret, name, params, args)            \
  extern "C" ret __wrap_qor_blas_##name params {        \
    rec::recorder{#name} args;                          \
    return rec::result<ret>(#name);                     \
  }
#include "blas/kernels/exports.inc"
#undef QOR_KERNEL

extern "C" {

void __wrap_qor_blas_sgemm_pack_framework(const char *identifier, const char *trans, const qor_int *m, const qor_int *n, const qor_int *k, const float *alpha, const float *src, const qor_int *ld, float *dest) {
  rec::recorder{"sgemm_pack_framework"}(identifier, trans, m, n, k, alpha, src, ld, (const void *)dest);
}
void __wrap_qor_blas_dgemm_pack_framework(const char *identifier, const char *trans, const qor_int *m, const qor_int *n, const qor_int *k, const double *alpha, const double *src, const qor_int *ld, double *dest) {
  rec::recorder{"dgemm_pack_framework"}(identifier, trans, m, n, k, alpha, src, ld, (const void *)dest);
}
void __wrap_qor_blas_sgemm_compute_framework(const char *transa, const char *transb, const qor_int *m, const qor_int *n, const qor_int *k, const float *a, const qor_int *lda, const float *b, const qor_int *ldb, const float *beta, float *c, const qor_int *ldc) {
  rec::recorder{"sgemm_compute_framework"}(transa, transb, m, n, k, (const void *)a, lda, (const void *)b, ldb, beta, (const void *)c, ldc);
}
void __wrap_qor_blas_dgemm_compute_framework(const char *transa, const char *transb, const qor_int *m, const qor_int *n, const qor_int *k, const double *a, const qor_int *lda, const double *b, const qor_int *ldb, const double *beta, double *c, const qor_int *ldc) {
  rec::recorder{"dgemm_compute_framework"}(transa, transb, m, n, k, (const void *)a, lda, (const void *)b, ldb, beta, (const void *)c, ldc);
}

int __wrap_qor_serv_cpu_detect(void) {
  rec::recorder{"cpu_detect"}();
  return rec::answer.cpu_class;
}

int __wrap_qor_serv_domain_get_max_threads(int domain) {
  rec::recorder{"domain_get_max_threads"}(domain);
  return rec::answer.threads;
}

void *__wrap_qor_serv_allocate(uint64_t size, int alignment) {
  rec::arg s, al;
  s.i = (int64_t)size;
  al.i = alignment;
  rec::calls.push_back(rec::call{"allocate", {s, al}, ""});
  if (rec::answer.refuse_allocation) return nullptr;
  return aligned_alloc((size_t)alignment, (size + alignment - 1) / alignment * alignment);
}

void __wrap_qor_serv_deallocate(void *block) {
  rec::recorder{"deallocate"}((const void *)block);
  free(block);
}

int __wrap_qor_serv_check_ptr_and_warn(const void *ptr, const char *name) {
  rec::calls.push_back(rec::call{"check_ptr_and_warn", {rec::capture(ptr)}, name});
  return ptr == nullptr;
}

void __wrap_cdecl_xerbla(const char *name, const int *info, int name_len) {
  rec::arg code, len;
  code.i = *info;
  len.i = name_len;
  rec::calls.push_back(rec::call{"cdecl_xerbla", {code, len}, std::string(name, (size_t)name_len)});
}

}  // extern "C"
