/* The standard C interface of BLAS, as qor provides it (see qor_cblas.h). */
#ifndef QOR_CBLAS_STANDARD_HEADER
#define QOR_CBLAS_STANDARD_HEADER 1
#endif
#include "qor_cblas.h"
