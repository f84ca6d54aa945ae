// Argument checks of the level-2 and level-3 Fortran entries: qor_blas_errchk_<name> takes the
// entry's argument addresses as received and one length per option letter (not read), reports the
// first invalid argument through cdecl_xerbla by its 1-based position, and returns 1 after a
// report, 0 when every argument is valid.
#pragma once
#include <stdint.h>
#include "blas/blas_types.h"
#include "blas/interface/entries.inc"
#include "service/export.h"

#define QOR_ERRCHK_DECLARE(FAM, lname, UNAME, T, S, ret, rule)                                   \
  QOR_INTERNAL int qor_blas_errchk_##lname(QOR_ENTRY_##FAM##_PARAMS(T, S) QOR_ENTRY_##FAM##_LENS);
#define QOR_ERRCHK_NONE(FAM, lname, UNAME, T, S, ret)
QOR_LEVEL2_ENTRIES(QOR_ERRCHK_DECLARE)
QOR_LEVEL3_ENTRIES(QOR_ERRCHK_DECLARE, QOR_ERRCHK_NONE)
#undef QOR_ERRCHK_DECLARE
#undef QOR_ERRCHK_NONE

// The byte count that a packed-buffer size query's front end returned must cover the operand's
// elements; a smaller one means the size arithmetic wrapped. Reports and returns 1 in that case.
QOR_INTERNAL int qor_blas_errchk_sgemm_pack_bytes(const char *identifier, const int *m,
                                                  const int *n, const int *k, qor_int bytes);
QOR_INTERNAL int qor_blas_errchk_dgemm_pack_bytes(const char *identifier, const int *m,
                                                  const int *n, const int *k, qor_int bytes);
