// Run set-user-ID by the secure-execution test: reports whether the process runs in secure
// mode, then traces one call.
#include <stdio.h>
#include <sys/auxv.h>
#include "service/serv.h"

int main() {
  printf("secure=%lu\n", getauxval(AT_SECURE));
  fflush(stdout);
  qor_serv_print_verbose_info(1, "CHILD(1)", 2.5);
  return 0;
}
