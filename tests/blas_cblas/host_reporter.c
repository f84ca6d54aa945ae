/* A host that defines the reporters of other BLAS interfaces: the standard C interface's
   cblas_xerbla (whose argument list differs from this library's) and the Fortran xerbla_. */
#include <string.h>

/* Tests are built with hidden visibility: these must be seen by the dynamic linker. */
#define HOST_VISIBLE __attribute__((visibility("default")))

int host_cblas_xerbla_calls;
char host_xerbla_name[32];
int host_xerbla_info, host_xerbla_len;

HOST_VISIBLE void cblas_xerbla(int info, const char *rout, const char *form, ...) {
  (void)info;
  (void)rout;
  (void)form;
  ++host_cblas_xerbla_calls;
}

HOST_VISIBLE void xerbla_(const char *name, const int *info, int len) {
  int n = len < 31 ? len : 31;
  memcpy(host_xerbla_name, name, (size_t)n);
  host_xerbla_name[n] = '\0';
  host_xerbla_info = *info;
  host_xerbla_len = len;
}
