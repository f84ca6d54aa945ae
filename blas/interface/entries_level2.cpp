// Fortran entries of level 2: checked frame.
#include "qor_blas.h"
#include "blas/interface/entries.inc"
#include "blas/interface/entry_frame.h"
#include "blas/interface/errchk.h"
#include "blas/interface/frontends.h"

QOR_LEVEL2_ENTRIES(QOR_CHECKED_ENTRY)
