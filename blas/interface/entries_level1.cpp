// Fortran entries of level 1: unchecked frame (no reporter, no check); the front ends take the
// quick returns for degenerate arguments.
#include "qor_blas.h"
#include "blas/interface/entries.inc"
#include "blas/interface/entry_frame.h"
#include "blas/interface/frontends.h"

QOR_LEVEL1_ENTRIES(QOR_UNCHECKED_ENTRY)
