// The measured routines: for each, the sizes, the problem set up for timing, and a small check
// against a naive long-double reference with a componentwise error bound, so that a library
// computing wrong results cannot report a speed.
#include "bench.h"

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

typedef std::complex<float> cfloat;
typedef std::complex<double> cdouble;
typedef long double ld;
typedef std::complex<long double> cld;

const double kInf = std::numeric_limits<double>::infinity();

// Deterministic fill in [-0.5, 0.5): every library sees the same operands.
struct Rng {
    uint64_t s;
};

double rng_next(Rng *r)
{
    r->s = r->s * 6364136223846793005ULL + 1442695040888963407ULL;
    return (double)(r->s >> 11) * (1.0 / 9007199254740992.0) - 0.5;
}

// Element traits: random value, magnitude and long-double widening for real and complex types.
template <class T> struct Elem {
    static const bool complex = false;
    typedef ld wide;
    static T make(Rng *r) { return (T)rng_next(r); }
    static wide widen(T v) { return (ld)v; }
    static ld mag(T v) { return std::fabs((ld)v); }
    static ld magw(wide v) { return std::fabs(v); }
    static wide fma(wide a, wide b, wide c) { return a * b + c; }
    static double eps() { return std::numeric_limits<T>::epsilon(); }
};
template <class R> struct Elem<std::complex<R>> {
    static const bool complex = true;
    typedef cld wide;
    static std::complex<R> make(Rng *r)
    {
        R re = (R)rng_next(r);
        return std::complex<R>(re, (R)rng_next(r));
    }
    static wide widen(std::complex<R> v) { return cld(v.real(), v.imag()); }
    static ld mag(std::complex<R> v) { return std::abs(widen(v)); }
    static ld magw(wide v) { return std::abs(v); }
    // Written out: the library's complex multiply handles infinities at a high price per call.
    static wide fma(wide a, wide b, wide c)
    {
        return wide(a.real() * b.real() - a.imag() * b.imag() + c.real(),
                    a.real() * b.imag() + a.imag() * b.real() + c.imag());
    }
    static double eps() { return std::numeric_limits<R>::epsilon(); }
};

template <class T> T *alloc_array(size_t count)
{
    void *p = nullptr;
    if (posix_memalign(&p, 64, (count ? count : 1) * sizeof(T)) != 0)
        return nullptr;
    return (T *)p;
}

template <class T> void fill(T *x, size_t count, uint64_t seed)
{
    Rng r = {seed};
    for (size_t i = 0; i < count; ++i)
        x[i] = Elem<T>::make(&r);
}

// err / bound; an exact match always passes and a non-finite error always fails.
double ratio(ld err, ld bound)
{
    if (!std::isfinite((double)err))
        return kInf;
    if (err == 0)
        return 0;
    if (bound <= 0)
        return kInf;
    return (double)(err / bound);
}

double worse(double a, double b)
{
    if (std::isnan(a) || std::isnan(b))
        return kInf;
    return a > b ? a : b;
}

// Written into memory the routine must not touch (row padding, the other triangle).
const double kSentinel = -1234.5;

// Fails unless rows [m, ld) of every column are unchanged.
template <class T> double padding_kept(const T *x, const T *x0, int m, int ld, int n)
{
    for (int j = 0; j < n; ++j)
        for (int i = m; i < ld; ++i)
            if (memcmp(&x[i + (size_t)j * ld], &x0[i + (size_t)j * ld], sizeof(T)) != 0)
                return kInf;
    return 0;
}

// ---------------------------------------------------------------- gemm

template <class T> bench_gemm_fn gemm_of(const BenchBlas *b);
template <> bench_gemm_fn gemm_of<float>(const BenchBlas *b) { return b->sgemm; }
template <> bench_gemm_fn gemm_of<double>(const BenchBlas *b) { return b->dgemm; }
template <> bench_gemm_fn gemm_of<cfloat>(const BenchBlas *b) { return b->cgemm; }
template <> bench_gemm_fn gemm_of<cdouble>(const BenchBlas *b) { return b->zgemm; }

// Scalars that are not 1 (and not real for complex types), so no shortcut hides an error.
template <class T> T scalar(uint64_t seed, double shift)
{
    Rng r = {seed};
    return Elem<T>::make(&r) + T(shift);
}

template <class T> double gemm_check(const BenchBlas *blas)
{
    typedef typename Elem<T>::wide W;
    const int m = 203, n = 197, k = 211, lda = m + 3, ldb = k + 2, ldc = m + 5;
    T *a = alloc_array<T>((size_t)lda * k), *b = alloc_array<T>((size_t)ldb * n);
    T *c = alloc_array<T>((size_t)ldc * n), *c0 = alloc_array<T>((size_t)ldc * n);
    fill(a, (size_t)lda * k, 11);
    fill(b, (size_t)ldb * n, 12);
    fill(c0, (size_t)ldc * n, 13);
    for (int j = 0; j < n; ++j)
        for (int i = m; i < ldc; ++i)
            c0[i + (size_t)j * ldc] = T(kSentinel);
    memcpy(c, c0, sizeof(T) * ldc * n);
    T alpha = scalar<T>(21, 0.7), beta = scalar<T>(22, 1.1);
    gemm_of<T>(blas)("N", "N", &m, &n, &k, &alpha, a, &lda, b, &ldb, &beta, c, &ldc, 1, 1);

    // Widened operands and their magnitudes, taken once: the reference loop stays plain arithmetic.
    std::vector<W> wa((size_t)m * k), wb((size_t)k * n);
    std::vector<ld> ma((size_t)m * k), mb((size_t)k * n);
    for (int p = 0; p < k; ++p)
        for (int i = 0; i < m; ++i) {
            wa[i * (size_t)k + p] = Elem<T>::widen(a[i + (size_t)p * lda]);
            ma[i * (size_t)k + p] = Elem<T>::mag(a[i + (size_t)p * lda]);
        }
    for (int j = 0; j < n; ++j)
        for (int p = 0; p < k; ++p) {
            wb[p + (size_t)j * k] = Elem<T>::widen(b[p + (size_t)j * ldb]);
            mb[p + (size_t)j * k] = Elem<T>::mag(b[p + (size_t)j * ldb]);
        }
    const double tol = 8.0 * (k + 2) * Elem<T>::eps();
    W walpha = Elem<T>::widen(alpha), wbeta = Elem<T>::widen(beta);
    double worst = padding_kept(c, c0, m, ldc, n);
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < m; ++i) {
            W sum = 0;
            ld absum = 0;
            for (int p = 0; p < k; ++p) {
                sum = Elem<T>::fma(wa[i * (size_t)k + p], wb[p + (size_t)j * k], sum);
                absum += ma[i * (size_t)k + p] * mb[p + (size_t)j * k];
            }
            size_t at = i + (size_t)j * ldc;
            W ref = Elem<T>::fma(walpha, sum, Elem<T>::fma(wbeta, Elem<T>::widen(c0[at]), W(0)));
            ld bound = tol * (Elem<T>::magw(walpha) * absum + Elem<T>::magw(wbeta) * Elem<T>::mag(c0[at]));
            worst = worse(worst, ratio(Elem<T>::magw(ref - Elem<T>::widen(c[at])), bound));
        }
    }
    free(a);
    free(b);
    free(c);
    free(c0);
    return worst;
}

template <class T> struct GemmState {
    int n;
    T alpha, beta;
    T *a, *b, *c;
};

template <class T> void gemm_run(const BenchBlas *blas, void *s)
{
    GemmState<T> *g = (GemmState<T> *)s;
    gemm_of<T>(blas)("N", "N", &g->n, &g->n, &g->n, &g->alpha, g->a, &g->n, g->b, &g->n, &g->beta,
                     g->c, &g->n, 1, 1);
}

template <class T> void gemm_release(void *s)
{
    GemmState<T> *g = (GemmState<T> *)s;
    free(g->a);
    free(g->b);
    free(g->c);
    free(g);
}

template <class T> bool gemm_prepare(BenchProblem *p, const BenchSize &size)
{
    GemmState<T> *g = (GemmState<T> *)calloc(1, sizeof(GemmState<T>));
    size_t nn = (size_t)size.n * size.n;
    g->n = (int)size.n;
    g->alpha = T(1);
    g->beta = T(1);
    g->a = alloc_array<T>(nn);
    g->b = alloc_array<T>(nn);
    g->c = alloc_array<T>(nn);
    p->state = g;
    p->run = gemm_run<T>;
    p->reset = nullptr;
    p->release = gemm_release<T>;
    if (!g->a || !g->b || !g->c)
        return false;
    fill(g->a, nn, 1);
    fill(g->b, nn, 2);
    fill(g->c, nn, 3);
    double cube = (double)size.n * size.n * size.n;
    p->flops = Elem<T>::complex ? 8 * cube : 2 * cube;
    p->bytes = 0;
    return true;
}

// ---------------------------------------------------------------- dtrsm (left, lower, N, non-unit)

// Lower triangle with a dominant diagonal in [1, 2] and off-diagonal entries of order 1/m, so the
// solution neither grows nor shrinks; the strict upper triangle holds `upper`.
void fill_lower(double *a, int m, int lda, double upper, uint64_t seed)
{
    Rng r = {seed};
    for (int j = 0; j < m; ++j)
        for (int i = 0; i < lda; ++i) {
            double v = rng_next(&r);
            if (i < j || i >= m)
                a[i + (size_t)j * lda] = upper;
            else if (i == j)
                a[i + (size_t)j * lda] = 1.5 + v;
            else
                a[i + (size_t)j * lda] = v / m;
        }
}

double trsm_check(const BenchBlas *blas)
{
    const int m = 203, n = 97, lda = m + 2, ldb = m + 4;
    const double alpha = 0.8;
    double *a = alloc_array<double>((size_t)lda * m), *b = alloc_array<double>((size_t)ldb * n);
    double *b0 = alloc_array<double>((size_t)ldb * n);
    // A NaN above the diagonal poisons the result if the routine reads the wrong triangle.
    fill_lower(a, m, lda, std::numeric_limits<double>::quiet_NaN(), 31);
    fill(b0, (size_t)ldb * n, 32);
    for (int j = 0; j < n; ++j)
        for (int i = m; i < ldb; ++i)
            b0[i + (size_t)j * ldb] = kSentinel;
    memcpy(b, b0, sizeof(double) * ldb * n);
    blas->dtrsm("L", "L", "N", "N", &m, &n, &alpha, a, &lda, b, &ldb, 1, 1, 1, 1);

    // Componentwise backward error: |A x - alpha b| within a multiple of |A| |x|.
    const double tol = 8.0 * (m + 2) * std::numeric_limits<double>::epsilon();
    double worst = padding_kept(b, b0, m, ldb, n);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < m; ++i) {
            ld sum = 0, absum = 0;
            for (int p = 0; p <= i; ++p) {
                ld x = b[p + (size_t)j * ldb], y = a[i + (size_t)p * lda];
                sum += y * x;
                absum += std::fabs(y * x);
            }
            ld rhs = (ld)alpha * b0[i + (size_t)j * ldb];
            worst = worse(worst, ratio(std::fabs(sum - rhs), tol * (absum + std::fabs(rhs))));
        }
    free(a);
    free(b);
    free(b0);
    return worst;
}

struct TrsmState {
    int n;
    double alpha;
    double *a, *b, *b0;
};

void trsm_run(const BenchBlas *blas, void *s)
{
    TrsmState *t = (TrsmState *)s;
    blas->dtrsm("L", "L", "N", "N", &t->n, &t->n, &t->alpha, t->a, &t->n, t->b, &t->n, 1, 1, 1, 1);
}

// Solving again in place on the previous solution would drift towards denormals.
void trsm_reset(void *s)
{
    TrsmState *t = (TrsmState *)s;
    memcpy(t->b, t->b0, sizeof(double) * t->n * t->n);
}

void trsm_release(void *s)
{
    TrsmState *t = (TrsmState *)s;
    free(t->a);
    free(t->b);
    free(t->b0);
    free(t);
}

bool trsm_prepare(BenchProblem *p, const BenchSize &size)
{
    TrsmState *t = (TrsmState *)calloc(1, sizeof(TrsmState));
    size_t nn = (size_t)size.n * size.n;
    t->n = (int)size.n;
    t->alpha = 1.0;
    t->a = alloc_array<double>(nn);
    t->b = alloc_array<double>(nn);
    t->b0 = alloc_array<double>(nn);
    p->state = t;
    p->run = trsm_run;
    p->reset = trsm_reset;
    p->release = trsm_release;
    if (!t->a || !t->b || !t->b0)
        return false;
    fill_lower(t->a, t->n, t->n, 0.0, 4);
    fill(t->b0, nn, 5);
    memcpy(t->b, t->b0, sizeof(double) * nn);
    p->flops = (double)size.n * size.n * size.n;
    p->bytes = 0;
    return true;
}

// ---------------------------------------------------------------- dsyrk (lower, no transpose)

double syrk_check(const BenchBlas *blas)
{
    const int n = 203, k = 97, lda = n + 3, ldc = n + 1;
    const double alpha = 0.6, beta = 1.1;
    double *a = alloc_array<double>((size_t)lda * k), *c = alloc_array<double>((size_t)ldc * n);
    double *c0 = alloc_array<double>((size_t)ldc * n);
    fill(a, (size_t)lda * k, 41);
    fill(c0, (size_t)ldc * n, 42);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < ldc; ++i)
            if (i < j || i >= n)
                c0[i + (size_t)j * ldc] = kSentinel;
    memcpy(c, c0, sizeof(double) * ldc * n);
    blas->dsyrk("L", "N", &n, &k, &alpha, a, &lda, &beta, c, &ldc, 1, 1);

    const double tol = 8.0 * (k + 2) * std::numeric_limits<double>::epsilon();
    double worst = 0;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < ldc; ++i) {
            size_t at = i + (size_t)j * ldc;
            if (i < j || i >= n) {
                if (memcmp(&c[at], &c0[at], sizeof(double)) != 0)
                    worst = kInf;
                continue;
            }
            ld sum = 0, absum = 0;
            for (int p = 0; p < k; ++p) {
                ld x = a[i + (size_t)p * lda], y = a[j + (size_t)p * lda];
                sum += x * y;
                absum += std::fabs(x * y);
            }
            ld ref = alpha * sum + beta * (ld)c0[at];
            ld bound = tol * (std::fabs(alpha) * absum + std::fabs(beta * (ld)c0[at]));
            worst = worse(worst, ratio(std::fabs(ref - c[at]), bound));
        }
    free(a);
    free(c);
    free(c0);
    return worst;
}

struct SyrkState {
    int n;
    double alpha, beta;
    double *a, *c;
};

void syrk_run(const BenchBlas *blas, void *s)
{
    SyrkState *y = (SyrkState *)s;
    blas->dsyrk("L", "N", &y->n, &y->n, &y->alpha, y->a, &y->n, &y->beta, y->c, &y->n, 1, 1);
}

void syrk_release(void *s)
{
    SyrkState *y = (SyrkState *)s;
    free(y->a);
    free(y->c);
    free(y);
}

bool syrk_prepare(BenchProblem *p, const BenchSize &size)
{
    SyrkState *y = (SyrkState *)calloc(1, sizeof(SyrkState));
    size_t nn = (size_t)size.n * size.n;
    y->n = (int)size.n;
    y->alpha = 1.0;
    y->beta = 1.0;
    y->a = alloc_array<double>(nn);
    y->c = alloc_array<double>(nn);
    p->state = y;
    p->run = syrk_run;
    p->reset = nullptr;
    p->release = syrk_release;
    if (!y->a || !y->c)
        return false;
    fill(y->a, nn, 6);
    fill(y->c, nn, 7);
    p->flops = (double)size.n * (size.n + 1) * size.n;
    p->bytes = 0;
    return true;
}

// ---------------------------------------------------------------- dgemv

double gemv_check_one(const BenchBlas *blas, const char *trans)
{
    const int m = 203, n = 197, lda = m + 2;
    const double alpha = 0.9, beta = -0.4;
    const bool t = trans[0] == 'T';
    const int lenx = t ? m : n, leny = t ? n : m;
    double *a = alloc_array<double>((size_t)lda * n), *x = alloc_array<double>(lenx);
    double *y = alloc_array<double>(leny), *y0 = alloc_array<double>(leny);
    fill(a, (size_t)lda * n, 51);
    fill(x, lenx, 52);
    fill(y0, leny, 53);
    memcpy(y, y0, sizeof(double) * leny);
    const int one = 1;
    blas->dgemv(trans, &m, &n, &alpha, a, &lda, x, &one, &beta, y, &one, 1);

    const double tol = 8.0 * (lenx + 2) * std::numeric_limits<double>::epsilon();
    double worst = 0;
    for (int i = 0; i < leny; ++i) {
        ld sum = 0, absum = 0;
        for (int p = 0; p < lenx; ++p) {
            ld v = t ? a[p + (size_t)i * lda] : a[i + (size_t)p * lda];
            sum += v * x[p];
            absum += std::fabs(v * x[p]);
        }
        ld ref = alpha * sum + beta * (ld)y0[i];
        ld bound = tol * (std::fabs(alpha) * absum + std::fabs(beta * (ld)y0[i]));
        worst = worse(worst, ratio(std::fabs(ref - y[i]), bound));
    }
    free(a);
    free(x);
    free(y);
    free(y0);
    return worst;
}

double gemv_check(const BenchBlas *blas)
{
    return worse(gemv_check_one(blas, "N"), gemv_check_one(blas, "T"));
}

struct GemvState {
    int n;
    char trans[2];
    double alpha, beta;
    double *a, *x, *y;
};

void gemv_run(const BenchBlas *blas, void *s)
{
    GemvState *g = (GemvState *)s;
    const int one = 1;
    blas->dgemv(g->trans, &g->n, &g->n, &g->alpha, g->a, &g->n, g->x, &one, &g->beta, g->y, &one, 1);
}

void gemv_release(void *s)
{
    GemvState *g = (GemvState *)s;
    free(g->a);
    free(g->x);
    free(g->y);
    free(g);
}

bool gemv_prepare(BenchProblem *p, const BenchSize &size)
{
    GemvState *g = (GemvState *)calloc(1, sizeof(GemvState));
    const int n = (int)size.n;
    size_t nn = (size_t)n * n;
    g->n = n;
    g->trans[0] = size.variant ? 'T' : 'N';
    g->alpha = 1.0;
    g->beta = 1.0;
    g->a = alloc_array<double>(nn);
    g->x = alloc_array<double>(n);
    g->y = alloc_array<double>(n);
    p->state = g;
    p->run = gemv_run;
    p->reset = nullptr;
    p->release = gemv_release;
    if (!g->a || !g->x || !g->y)
        return false;
    fill(g->a, nn, 8);
    fill(g->x, n, 9);
    fill(g->y, n, 10);
    p->flops = 2.0 * n * n;
    p->bytes = 8.0 * ((double)n * n + 3.0 * n);  // A and x read, y read and written
    return true;
}

// ---------------------------------------------------------------- ddot, daxpy

double dot_check(const BenchBlas *blas)
{
    const int n = 1001, one = 1;
    double *x = alloc_array<double>(n), *y = alloc_array<double>(n);
    fill(x, n, 61);
    fill(y, n, 62);
    double got = blas->ddot(&n, x, &one, y, &one);
    ld sum = 0, absum = 0;
    for (int i = 0; i < n; ++i) {
        sum += (ld)x[i] * y[i];
        absum += std::fabs((ld)x[i] * y[i]);
    }
    free(x);
    free(y);
    return ratio(std::fabs(sum - got), 4.0 * (n + 2) * std::numeric_limits<double>::epsilon() * absum);
}

double axpy_check(const BenchBlas *blas)
{
    const int n = 1001, one = 1;
    const double alpha = 0.75;
    double *x = alloc_array<double>(n), *y = alloc_array<double>(n);
    fill(x, n, 71);
    fill(y, n, 72);
    double *y0 = alloc_array<double>(n);
    memcpy(y0, y, sizeof(double) * n);
    blas->daxpy(&n, &alpha, x, &one, y, &one);
    double worst = 0;
    for (int i = 0; i < n; ++i) {
        ld ref = (ld)y0[i] + (ld)alpha * x[i];
        ld bound = 4.0 * std::numeric_limits<double>::epsilon() * (std::fabs((ld)y0[i]) + std::fabs(alpha * (ld)x[i]));
        worst = worse(worst, ratio(std::fabs(ref - y[i]), bound));
    }
    free(x);
    free(y);
    free(y0);
    return worst;
}

struct VecState {
    int n;
    double alpha;
    double *x, *y;
};

// Keeps the dot product's result observable.
volatile double dot_sink;

void dot_run(const BenchBlas *blas, void *s)
{
    VecState *v = (VecState *)s;
    const int one = 1;
    dot_sink = blas->ddot(&v->n, v->x, &one, v->y, &one);
}

void axpy_run(const BenchBlas *blas, void *s)
{
    VecState *v = (VecState *)s;
    const int one = 1;
    blas->daxpy(&v->n, &v->alpha, v->x, &one, v->y, &one);
}

void vec_release(void *s)
{
    VecState *v = (VecState *)s;
    free(v->x);
    free(v->y);
    free(v);
}

bool vec_prepare(BenchProblem *p, long n, double bytes_per_elem)
{
    VecState *v = (VecState *)calloc(1, sizeof(VecState));
    v->n = (int)n;
    v->alpha = 1e-3;  // y drifts slowly over many calls, never towards overflow or denormals
    v->x = alloc_array<double>(n);
    v->y = alloc_array<double>(n);
    p->state = v;
    p->reset = nullptr;
    p->release = vec_release;
    if (!v->x || !v->y)
        return false;
    fill(v->x, n, 14);
    fill(v->y, n, 15);
    p->flops = 2.0 * n;
    p->bytes = bytes_per_elem * n;
    return true;
}

bool dot_prepare(BenchProblem *p, const BenchSize &size)
{
    p->run = dot_run;
    return vec_prepare(p, size.n, 16.0);
}

bool axpy_prepare(BenchProblem *p, const BenchSize &size)
{
    p->run = axpy_run;
    return vec_prepare(p, size.n, 24.0);  // x read, y read and written
}

}  // namespace

const std::vector<BenchRoutine> &bench_routines()
{
    static const std::vector<BenchSize> gemm_sizes = {
        {"64", 64, 0, true}, {"256", 256, 0, true}, {"1024", 1024, 0, true}, {"2048", 2048, 0, true}};
    static const std::vector<BenchRoutine> table = {
        {"dgemm", "dgemm_", gemm_sizes, gemm_check<double>, gemm_prepare<double>},
        {"sgemm", "sgemm_", gemm_sizes, gemm_check<float>, gemm_prepare<float>},
        {"zgemm", "zgemm_", gemm_sizes, gemm_check<cdouble>, gemm_prepare<cdouble>},
        {"cgemm", "cgemm_", gemm_sizes, gemm_check<cfloat>, gemm_prepare<cfloat>},
        {"dtrsm", "dtrsm_", {{"2048", 2048, 0, true}}, trsm_check, trsm_prepare},
        {"dsyrk", "dsyrk_", {{"2048", 2048, 0, true}}, syrk_check, syrk_prepare},
        {"dgemv", "dgemv_", {{"4096x4096 N", 4096, 0, false}, {"4096x4096 T", 4096, 1, false}}, gemv_check, gemv_prepare},
        {"ddot", "ddot_", {{"1000", 1000, 0, false}, {"10000000", 10000000, 0, false}}, dot_check, dot_prepare},
        {"daxpy", "daxpy_", {{"1000", 1000, 0, false}, {"10000000", 10000000, 0, false}}, axpy_check, axpy_prepare},
    };
    return table;
}

const BenchRoutine *bench_find_routine(const std::string &name)
{
    for (const BenchRoutine &r : bench_routines())
        if (name == r.name)
            return &r;
    return nullptr;
}
