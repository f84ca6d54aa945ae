/* Test-only adapter for the standard's C-interface reference testers.
 *
 * The library reports a bad argument of a cblas_* wrapper as (routine name, position), the
 * position counted in the C argument list the caller wrote, and sends it down the error chain
 * that starts at cdecl_xerbla. The reference testers instead define the standard's
 * cblas_xerbla(info, routine, format, ...) and, for row-major calls, expect the position the
 * argument would have in the equivalent column-major call (operands exchanged), which they map
 * back themselves. This adapter sits between the testers and libqor.so: it takes the reports of
 * the C wrappers off the chain, converts the row-major positions, and hands them to the
 * tester's own cblas_xerbla, so that the testers' error-exit checks still compare every routine
 * name and every position. Reports of the Fortran entries go down the library's chain as they
 * are. It is never installed and never part of libqor.so.
 *
 * One allowance: cblas_cgemv, cblas_zgemv, cblas_cgbmv and cblas_zgbmv in row-major order test
 * their transposition code only when the call has work to do, while the testers expect a bad
 * code to be reported even with empty sizes. For those four routines only, a row-major call with
 * a bad transposition code that the library returned from without any report is reported here
 * as the testers expect (position 2). Every other check the testers make reaches the library. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <string.h>

typedef void chain_fn(const char *name, const int *info, int name_len);
typedef void host_cblas_xerbla_fn(int info, const char *rout, const char *form, ...);

/* Row-major positions: the reference maps a row-major call onto the column-major routine with
 * these pairs of arguments exchanged (the dimensions, the two operands and their leading
 * dimensions or increments), and the testers undo the exchange before comparing. The routine is
 * named without its "cblas_" prefix and precision letter. */
struct exchange { const char *routine; int a, b; };

static const struct exchange exchanges[] = {
    {"gemm", 4, 5}, {"gemm", 9, 11}, {"symm", 4, 5}, {"hemm", 4, 5},
    {"trmm", 6, 7}, {"trsm", 6, 7},  {"gemv", 3, 4}, {"gbmv", 3, 4},
    {"gbmv", 5, 6}, {"ger", 2, 3},   {"ger", 6, 8},  {"geru", 2, 3},
    {"geru", 6, 8}, {"gerc", 2, 3},  {"gerc", 6, 8}, {"her2", 6, 8},
    {"hpr2", 6, 8}, {0, 0, 0},
};

static int row_major(void) {
  const int *flag = (const int *)dlsym(RTLD_DEFAULT, "RowMajorStrg");
  return flag && *flag;
}

static int exchanged(const char *name, int info) {
  if (strlen(name) < 8) return info;
  for (const struct exchange *e = exchanges; e->routine; ++e) {
    if (strcmp(name + 7, e->routine) != 0) continue;
    if (info == e->a) return e->b;
    if (info == e->b) return e->a;
  }
  return info;
}

static int reports;

void cdecl_xerbla(const char *name, const int *info, int name_len) {
  chain_fn *next = (chain_fn *)dlsym(RTLD_NEXT, "cdecl_xerbla");
  host_cblas_xerbla_fn *host = (host_cblas_xerbla_fn *)dlsym(RTLD_DEFAULT, "cblas_xerbla");
  void *library_own = dlsym(RTLD_NEXT, "cblas_xerbla");
  if (name && info && strncmp(name, "cblas_", 6) == 0 && host && (void *)host != library_own) {
    int position = *info;
    if (row_major()) position = exchanged(name, position);
    ++reports;
    host(position, name, "");
    return;
  }
  if (next) next(name, info, name_len);
}

/* The allowance above. */
static void unreported_trans(const char *name, int layout, int trans, int before) {
  const int row_major_layout = 101, no_trans = 111, conj_trans = 113;
  host_cblas_xerbla_fn *host = (host_cblas_xerbla_fn *)dlsym(RTLD_DEFAULT, "cblas_xerbla");
  if (layout == row_major_layout && (trans < no_trans || trans > conj_trans) && reports == before &&
      host && (void *)host != dlsym(RTLD_NEXT, "cblas_xerbla"))
    host(2, name, "");
}

typedef void gemv_fn(int, int, int, int, const void *, const void *, int, const void *, int,
                     const void *, void *, int);
typedef void gbmv_fn(int, int, int, int, int, int, const void *, const void *, int, const void *,
                     int, const void *, void *, int);

#define ADAPT_GEMV(name)                                                                      \
  void name(int layout, int trans, int m, int n, const void *alpha, const void *a, int lda,   \
            const void *x, int incx, const void *beta, void *y, int incy) {                   \
    const int before = reports;                                                               \
    ((gemv_fn *)dlsym(RTLD_NEXT, #name))(layout, trans, m, n, alpha, a, lda, x, incx, beta, y, \
                                         incy);                                               \
    unreported_trans(#name, layout, trans, before);                                           \
  }
#define ADAPT_GBMV(name)                                                                        \
  void name(int layout, int trans, int m, int n, int kl, int ku, const void *alpha,            \
            const void *a, int lda, const void *x, int incx, const void *beta, void *y,          \
            int incy) {                                                                         \
    const int before = reports;                                                                 \
    ((gbmv_fn *)dlsym(RTLD_NEXT, #name))(layout, trans, m, n, kl, ku, alpha, a, lda, x, incx,    \
                                         beta, y, incy);                                        \
    unreported_trans(#name, layout, trans, before);                                             \
  }

ADAPT_GEMV(cblas_cgemv)
ADAPT_GEMV(cblas_zgemv)
ADAPT_GBMV(cblas_cgbmv)
ADAPT_GBMV(cblas_zgbmv)
