// Recorder for the C-wrapper tests. The test executable is linked with --wrap for every Fortran
// entry body (qor_blas__<name>), for cdecl_xerbla and for the interface allocator, so each call
// a wrapper makes lands here: it is recorded with the values its arguments point to at the time
// of the call, and `on_call` may look at the caller's memory while the call is in progress.
#pragma once
#include <stdint.h>

#include <string>
#include <vector>

namespace rec {

// One argument: its address, and what it pointed to at the call.
struct arg {
  uintptr_t ptr = 0;
  int64_t i = 0;     // an integer argument
  double re = 0;     // a real argument, or the first complex element's real part
  double im = 0;     // the first complex element's imaginary part
  char ch = 0;       // an option letter
};

struct call {
  std::string name;  // routine name without the qor_blas__ prefix
  std::vector<arg> args;
};

struct report {
  std::string name;
  int position = 0;     // the int the reporter reads
  int64_t wide = 0;     // the 64 bits at the same address
  int name_len = 0;
};

struct allocation {
  uint64_t size = 0;
  int alignment = 0;
  void *block = nullptr;
};

extern std::vector<call> calls;
extern std::vector<report> reports;
extern std::vector<allocation> allocations;
extern std::vector<void *> releases;
// Called inside each recorded entry call, after it has been recorded.
extern void (*on_call)(const call &);
// What value-returning entries answer.
extern double result;
// 1-based number of the allocation that fails (0: none fails).
extern int fail_allocation;

// Forgets everything recorded and restores the defaults.
void reset();

}  // namespace rec
