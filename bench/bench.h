// Shared declarations of the BLAS benchmark: the Fortran entry points it loads, the routines and
// their sizes, and the line protocol between the driver and the child that measures one library.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Fortran BLAS entry points with 32-bit integers. Every argument is an address; each option letter
// carries a hidden length after the last argument.
typedef void (*bench_gemm_fn)(const char *transa, const char *transb, const int *m, const int *n,
                              const int *k, const void *alpha, const void *a, const int *lda,
                              const void *b, const int *ldb, const void *beta, void *c,
                              const int *ldc, size_t transa_len, size_t transb_len);
typedef void (*bench_trsm_fn)(const char *side, const char *uplo, const char *transa,
                              const char *diag, const int *m, const int *n, const double *alpha,
                              const double *a, const int *lda, double *b, const int *ldb,
                              size_t side_len, size_t uplo_len, size_t transa_len, size_t diag_len);
typedef void (*bench_syrk_fn)(const char *uplo, const char *trans, const int *n, const int *k,
                              const double *alpha, const double *a, const int *lda,
                              const double *beta, double *c, const int *ldc, size_t uplo_len,
                              size_t trans_len);
typedef void (*bench_gemv_fn)(const char *trans, const int *m, const int *n, const double *alpha,
                              const double *a, const int *lda, const double *x, const int *incx,
                              const double *beta, double *y, const int *incy, size_t trans_len);
typedef double (*bench_dot_fn)(const int *n, const double *x, const int *incx, const double *y,
                               const int *incy);
typedef void (*bench_axpy_fn)(const int *n, const double *alpha, const double *x, const int *incx,
                              double *y, const int *incy);

struct BenchBlas {
    void *handle;
    bench_gemm_fn sgemm, dgemm, cgemm, zgemm;
    bench_trsm_fn dtrsm;
    bench_syrk_fn dsyrk;
    bench_gemv_fn dgemv;
    bench_dot_fn ddot;
    bench_axpy_fn daxpy;
};

// One measurable problem: `prepare` allocates and fills it, `run` makes one call, `reset` (may be
// null) restores the operands a call overwrites in a way that would drift, `release` frees it.
struct BenchProblem {
    void *state;
    void (*run)(const BenchBlas *blas, void *state);
    void (*reset)(void *state);
    void (*release)(void *state);
    double flops;  // per call
    double bytes;  // per call, 0 where the routine is compute-bound
};

struct BenchSize {
    const char *label;  // as printed: "2048", "4096x4096 T", ...
    long n;             // matrix order or vector length
    int variant;        // routine-specific (the transpose of gemv)
    bool level3;        // subject to --max-n
};

struct BenchRoutine {
    const char *name;
    const char *entry;  // the Fortran symbol it needs
    std::vector<BenchSize> sizes;
    // Small problem against a naive reference; returns the largest error relative to its bound
    // (above 1, or NaN, means wrong).
    double (*check)(const BenchBlas *blas);
    bool (*prepare)(BenchProblem *p, const BenchSize &size);
};

const std::vector<BenchRoutine> &bench_routines();
const BenchRoutine *bench_find_routine(const std::string &name);

// Loads `path` with RTLD_LOCAL and resolves the entries; on failure returns false and a reason.
bool bench_load_blas(const char *path, BenchBlas *blas, std::string *why);
// One-line description of the loaded library (core type, configuration, active class).
std::string bench_describe_blas(const BenchBlas *blas);

struct BenchChildOptions {
    std::string lib_path;
    std::string routine;
    int cpu;              // core to pin to, -1 for none
    double budget;        // seconds of timed calls per size
    double max_call;      // skip a size whose single call is predicted to take longer
    long max_n;           // skip level-3 sizes above this, 0 for none
    int expect_class;     // class the qor library must report, -1 for other libraries
};

// Measures one routine of one library; writes protocol lines ("@@ ...") to standard output.
int bench_child_main(const BenchChildOptions &opt);
