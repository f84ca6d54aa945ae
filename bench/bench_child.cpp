// The measuring side: one process loads one library and times one routine at each of its sizes,
// so that a library that dies (or a placeholder that aborts) loses only its own rows.
#include "bench.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <sched.h>
#include <time.h>

namespace {

double now()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

void say(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
void say(const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    fputs("@@ ", stdout);
    vfprintf(stdout, fmt, ap);
    fputc('\n', stdout);
    fflush(stdout);
    va_end(ap);
}

template <class F> F sym(void *h, const char *name) { return (F)dlsym(h, name); }

void *entry_of(const BenchBlas *b, const char *entry)
{
    if (!strcmp(entry, "sgemm_")) return (void *)b->sgemm;
    if (!strcmp(entry, "dgemm_")) return (void *)b->dgemm;
    if (!strcmp(entry, "cgemm_")) return (void *)b->cgemm;
    if (!strcmp(entry, "zgemm_")) return (void *)b->zgemm;
    if (!strcmp(entry, "dtrsm_")) return (void *)b->dtrsm;
    if (!strcmp(entry, "dsyrk_")) return (void *)b->dsyrk;
    if (!strcmp(entry, "dgemv_")) return (void *)b->dgemv;
    if (!strcmp(entry, "ddot_")) return (void *)b->ddot;
    if (!strcmp(entry, "daxpy_")) return (void *)b->daxpy;
    return nullptr;
}

// Times `p` and returns the median seconds per call; `samples` gets the number of timed samples.
// Short calls are batched so that one sample lasts at least a millisecond.
double measure(const BenchBlas *blas, BenchProblem *p, double budget, int *samples)
{
    if (p->reset)
        p->reset(p->state);
    double t0 = now();
    p->run(blas, p->state);
    double first = now() - t0;

    std::vector<double> times;
    double spent = 0;
    long inner = 1;
    if (first >= 1.0) {
        // A call this long makes first-call costs negligible: count it.
        times.push_back(first);
        spent = first;
    } else if (!p->reset) {
        while (true) {
            t0 = now();
            for (long i = 0; i < inner; ++i)
                p->run(blas, p->state);
            double t = now() - t0;
            if (t >= 1e-3 || inner >= (1L << 30))
                break;
            inner = t <= 0 ? inner * 16 : std::max(inner * 2, (long)(inner * 2e-3 / t));
        }
    }
    const int min_samples = first >= 1.0 ? 1 : 3, max_samples = 21;
    while ((int)times.size() < max_samples && (spent < budget || (int)times.size() < min_samples)) {
        if (p->reset)
            p->reset(p->state);
        t0 = now();
        for (long i = 0; i < inner; ++i)
            p->run(blas, p->state);
        double t = now() - t0;
        spent += t;
        times.push_back(t / inner);
    }
    std::sort(times.begin(), times.end());
    *samples = (int)times.size();
    size_t h = times.size() / 2;
    return times.size() % 2 ? times[h] : 0.5 * (times[h - 1] + times[h]);
}

}  // namespace

bool bench_load_blas(const char *path, BenchBlas *blas, std::string *why)
{
    memset(blas, 0, sizeof(*blas));
    void *h = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        const char *e = dlerror();
        *why = e ? e : "dlopen failed";
        return false;
    }
    blas->handle = h;
    blas->sgemm = sym<bench_gemm_fn>(h, "sgemm_");
    blas->dgemm = sym<bench_gemm_fn>(h, "dgemm_");
    blas->cgemm = sym<bench_gemm_fn>(h, "cgemm_");
    blas->zgemm = sym<bench_gemm_fn>(h, "zgemm_");
    blas->dtrsm = sym<bench_trsm_fn>(h, "dtrsm_");
    blas->dsyrk = sym<bench_syrk_fn>(h, "dsyrk_");
    blas->dgemv = sym<bench_gemv_fn>(h, "dgemv_");
    blas->ddot = sym<bench_dot_fn>(h, "ddot_");
    blas->daxpy = sym<bench_axpy_fn>(h, "daxpy_");
    return true;
}

std::string bench_describe_blas(const BenchBlas *blas)
{
    std::string d;
    void *h = blas->handle;
    auto add = [&d](const std::string &part) { d += (d.empty() ? "" : "; ") + part; };
    typedef char *(*str_fn)(void);
    if (str_fn core = sym<str_fn>(h, "openblas_get_corename"))
        add(std::string("core ") + core());
    if (str_fn config = sym<str_fn>(h, "openblas_get_config"))
        add(config());
    typedef int (*arch_id_fn)(void);
    typedef const char *(*arch_name_fn)(int);
    arch_id_fn arch_id = sym<arch_id_fn>(h, "bli_arch_query_id");
    arch_name_fn arch_name = sym<arch_name_fn>(h, "bli_arch_string");
    if (arch_id && arch_name)
        add(std::string("arch ") + arch_name(arch_id()));
    typedef int (*class_fn)(void);
    if (class_fn cls = sym<class_fn>(h, "qor_serv_cpu_detect"))
        add("class " + std::to_string(cls()));
    return d;
}

int bench_child_main(const BenchChildOptions &opt)
{
    setvbuf(stdout, nullptr, _IOLBF, 0);
    if (opt.cpu >= 0) {
        cpu_set_t set;
        CPU_ZERO(&set);
        CPU_SET(opt.cpu, &set);
        if (sched_setaffinity(0, sizeof(set), &set) != 0)
            say("note cannot pin to cpu %d", opt.cpu);
    }
    const BenchRoutine *r = nullptr;
    if (!opt.routine.empty() && !(r = bench_find_routine(opt.routine))) {
        say("fail unknown routine %s", opt.routine.c_str());
        return 2;
    }
    BenchBlas blas;
    std::string why;
    if (!bench_load_blas(opt.lib_path.c_str(), &blas, &why)) {
        say("fail %s", why.c_str());
        return 2;
    }
    say("info %s", bench_describe_blas(&blas).c_str());
    if (opt.expect_class >= 0) {
        typedef int (*class_fn)(void);
        class_fn cls = sym<class_fn>(blas.handle, "qor_serv_cpu_detect");
        if (!cls) {
            say("fail no qor_serv_cpu_detect in the library: cannot confirm class %d",
                opt.expect_class);
            return 3;
        }
        int active = cls();
        if (active != opt.expect_class) {
            say("fail class %d not active (library runs class %d)", opt.expect_class, active);
            return 3;
        }
    }
    if (!r)
        return 0;  // a probe: the description is all that was asked for
    if (!entry_of(&blas, r->entry)) {
        say("fail no %s in the library", r->entry);
        return 2;
    }

    double err = r->check(&blas);
    say("check %.3g", err);
    if (!(err <= 1.0))
        return 4;

    double prev_time = 0, prev_flops = 0;
    for (size_t i = 0; i < r->sizes.size(); ++i) {
        const BenchSize &size = r->sizes[i];
        if (size.level3 && opt.max_n > 0 && size.n > opt.max_n) {
            say("skip %zu above --max-n", i);
            continue;
        }
        BenchProblem p;
        memset(&p, 0, sizeof(p));
        if (!r->prepare(&p, size)) {
            if (p.release)
                p.release(p.state);
            say("skip %zu out of memory", i);
            continue;
        }
        double predicted = prev_flops > 0 ? prev_time * p.flops / prev_flops : 0;
        if (predicted > opt.max_call) {
            p.release(p.state);
            say("skip %zu est. %.0f s per call", i, predicted);
            continue;
        }
        int samples = 0;
        double t = measure(&blas, &p, opt.budget, &samples);
        say("result %zu %.6e %d %.6e %.6e", i, t, samples, p.flops, p.bytes);
        prev_time = t;
        prev_flops = p.flops;
        p.release(p.state);
    }
    return 0;
}
