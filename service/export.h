// Linkage markers. The library is built with hidden visibility: only what is marked QOR_API
// (or aliased with QOR_ALIAS) is exported from libqor.so.
#pragma once

#ifdef __cplusplus
#define QOR_EXTERN_C extern "C"
#else
#define QOR_EXTERN_C
#endif

#define QOR_VISIBLE __attribute__((visibility("default")))
#define QOR_API QOR_EXTERN_C QOR_VISIBLE
// Internal C-linkage names: callable across the library's own sources, never exported.
#define QOR_INTERNAL QOR_EXTERN_C __attribute__((visibility("hidden")))
// Routines of the BLAS kernel sets (qor_blas_<set>_<name>): exported under their set's name.
#define QOR_KERNEL_API QOR_EXTERN_C QOR_VISIBLE
// Another exported name for the same body: `QOR_ALIAS(qor_blas__dgemm) void dgemm(...)`.
#define QOR_ALIAS(target) __attribute__((alias(#target), visibility("default")))
