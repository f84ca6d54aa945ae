// The error reports of the C interface: an invalid argument by its position in the C argument
// list, or a failed workspace allocation (code 1000).
#include "blas/interface/cblas_frame.h"

namespace {

void report(const char *name, int64_t code) {
  qor_serv_set_xerbla_interface(cdecl_xerbla);
  // The code is held in 64 bits; a reporter with 32-bit integers reads its low half, which on
  // this little-endian target is the same value.
  cdecl_xerbla(name, reinterpret_cast<const int *>(&code),
               (int)qor_serv_strnlen_s(name, QOR_STR_MAX));
}

}  // namespace

void qor_cblas_xerbla(const char *name, int position) { report(name, position); }

void qor_cblas_xerbla_malloc_error(const char *name) { report(name, 1000); }

QOR_ALIAS(qor_cblas_xerbla) void cblas_xerbla(const char *name, int position);
QOR_ALIAS(qor_cblas_xerbla_malloc_error) void cblas_xerbla_malloc_error(const char *name);
