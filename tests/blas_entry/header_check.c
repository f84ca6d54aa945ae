/* The public header compiles as C, and its prototypes reach the library. */
#include "qor_blas.h"

int qor_test_header_in_c(void) {
  const int zero = 0, one = 1, inc = 1;
  const double x[1] = {1};
  const float s = 2.0f;
  return ddot_(&zero, x, &inc, x, &inc) == 0.0 && ISAMAX(&one, &s, &inc) == 1;
}
