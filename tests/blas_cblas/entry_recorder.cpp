// Definitions of the wrapped routines (see entry_recorder.h).
#include "entry_recorder.h"

#include <string.h>

#include "blas/interface/entries.inc"

namespace rec {

std::vector<call> calls;
std::vector<report> reports;
std::vector<allocation> allocations;
std::vector<void *> releases;
void (*on_call)(const call &) = nullptr;
double result = 0;
int fail_allocation = 0;

void reset() {
  calls.clear();
  reports.clear();
  allocations.clear();
  releases.clear();
  on_call = nullptr;
  result = 0;
  fail_allocation = 0;
}

namespace {

// Complex arguments travel untyped: the precision letter of the routine tells their reals.
bool single_precision(const char *name) {
  const char p = name[0] == 'i' ? name[1] : name[0];
  return p == 's' || p == 'c';
}

arg capture(const char *, const char *p) {
  arg a;
  a.ptr = (uintptr_t)p;
  if (p) a.ch = *p;
  return a;
}
arg capture(const char *, const int *p) {
  arg a;
  a.ptr = (uintptr_t)p;
  if (p) a.i = *p;
  return a;
}
arg capture(const char *, const float *p) {
  arg a;
  a.ptr = (uintptr_t)p;
  if (p) a.re = *p;
  return a;
}
arg capture(const char *, const double *p) {
  arg a;
  a.ptr = (uintptr_t)p;
  if (p) a.re = *p;
  return a;
}
arg capture(const char *name, const void *p) {
  arg a;
  a.ptr = (uintptr_t)p;
  if (!p) return a;
  if (single_precision(name)) {
    const float *v = static_cast<const float *>(p);
    a.re = v[0];
    a.im = v[1];
  } else {
    const double *v = static_cast<const double *>(p);
    a.re = v[0];
    a.im = v[1];
  }
  return a;
}

template <class... A>
void record(const char *name, A... args) {
  call c;
  c.name = name;
  c.args = {capture(name, args)...};
  calls.push_back(c);
  if (on_call) on_call(calls.back());
}

template <class R>
R answer() {
  return (R)result;
}
template <>
void answer<void>() {}

}  // namespace
}  // namespace rec

#define REC_CHECKED(FAM, name, NAME, T, S, result, rule)                  \
  extern "C" result __wrap_qor_blas__##name(QOR_ENTRY_##FAM##_PARAMS(T, S)) { \
    rec::record(#name, QOR_ENTRY_##FAM##_ARGS);                            \
    return rec::answer<result>();                                          \
  }
#define REC_UNCHECKED(FAM, name, NAME, T, S, result) REC_CHECKED(FAM, name, NAME, T, S, result, )
QOR_LEVEL1_ENTRIES(REC_UNCHECKED)
QOR_LEVEL2_ENTRIES(REC_CHECKED)
QOR_LEVEL3_ENTRIES(REC_CHECKED, REC_UNCHECKED)

extern "C" void __wrap_cdecl_xerbla(const char *name, const int *info, int name_len) {
  rec::report r;
  r.name.assign(name, (size_t)name_len);
  r.position = *info;
  memcpy(&r.wide, info, sizeof r.wide);
  r.name_len = name_len;
  rec::reports.push_back(r);
}

extern "C" void *__real_qor_serv_iface_allocate(uint64_t size, int alignment);
extern "C" void __real_qor_serv_iface_deallocate(void *block);

extern "C" void *__wrap_qor_serv_iface_allocate(uint64_t size, int alignment) {
  rec::allocation a;
  a.size = size;
  a.alignment = alignment;
  if ((int)rec::allocations.size() + 1 != rec::fail_allocation)
    a.block = __real_qor_serv_iface_allocate(size, alignment);
  rec::allocations.push_back(a);
  return a.block;
}

extern "C" void __wrap_qor_serv_iface_deallocate(void *block) {
  rec::releases.push_back(block);
  __real_qor_serv_iface_deallocate(block);
}
