// Call recorder for the front-end tests. The test executable is linked with --wrap for every
// dispatcher, for the services the front ends use and for the framework-layout pack and
// compute, so each call the front ends make lands here: it is recorded with the values its
// arguments point to at the time of the call (locals of the caller included), and answers
// with values the test chooses.
#pragma once
#include <stdint.h>

#include <string>
#include <vector>

#include "blas/blas_types.h"

namespace rec {

// One argument: its address or value, plus what it pointed to at the call.
struct arg {
  uintptr_t ptr = 0;  // the pointer itself (0 for values passed by value)
  int64_t i = 0;      // integer pointed to, or an int passed by value
  double re = 0, im = 0;
  char ch = 0;  // first character of a letter argument
};

struct call {
  std::string name;  // dispatcher without its qor_blas_ prefix, or the service's name
  std::vector<arg> args;
  std::string text;  // name string given to cdecl_xerbla or the pointer check
};

// What the wrapped routines answer.
struct answers {
  int kernel_api_version = 1;
  int cpu_class = 0;
  int threads = 1;
  bool refuse_allocation = false;
  double result = 0;  // result of value-returning dispatchers
};

extern std::vector<call> calls;
extern answers answer;

// Forgets every call and restores the default answers.
void reset();
// Calls named name, in order.
std::vector<call> named(const std::string &name);

}  // namespace rec
