// Fortran entries of level 3 and of GEMM on packed operands: checked frame, except the release
// of a packed buffer.
#include "qor_blas.h"
#include "blas/interface/entries.inc"
#include "blas/interface/entry_frame.h"
#include "blas/interface/errchk.h"
#include "blas/interface/frontends.h"

// A size query hands back the front end's byte count at full width; a count that cannot cover
// the operand (the size arithmetic wrapped) is reported and returns 0 instead of letting the
// caller allocate too little.
template <>
struct qor::blas_entry::result_check<qor_blas_sgemm_pack_get_size> {
  static qor_int apply(qor_int bytes, const char *identifier, const int *m, const int *n,
                       const int *k) {
    return qor_blas_errchk_sgemm_pack_bytes(identifier, m, n, k, bytes) ? 0 : bytes;
  }
};
template <>
struct qor::blas_entry::result_check<qor_blas_dgemm_pack_get_size> {
  static qor_int apply(qor_int bytes, const char *identifier, const int *m, const int *n,
                       const int *k) {
    return qor_blas_errchk_dgemm_pack_bytes(identifier, m, n, k, bytes) ? 0 : bytes;
  }
};

QOR_LEVEL3_ENTRIES(QOR_CHECKED_ENTRY, QOR_UNCHECKED_ENTRY)
