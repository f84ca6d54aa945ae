// BLAS benchmark driver: times libqor.so under each processor class this machine can run against
// the serial OpenBLAS (at its own choice of core and at an SSE2-era core) and BLIS, single-threaded
// on one core, and prints one table. Each (library, routine) pair runs in a child process of this
// program, since the processor class is fixed per process and a library that dies must only lose
// its own rows.
#include "bench.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <strings.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

const char *kMultiarch = "/usr/lib/x86_64-linux-gnu/";
const char *kClassNames[8] = {"def (SSE2)",   "cnr_def (SSE2)",  "vq (SSSE3)",
                              "vq3 (SSE4.2)", "avx (AVX)",       "avx2 (AVX2, FMA)",
                              "avx512",       "avx512_dyr"};
// Core types of the SSE2/SSE3 era, tried in order for the fair comparison with qor's class 0.
const char *kSse2Cores[] = {"Prescott", "Core2"};

struct Lib {
    std::string name;      // as in --libs and the table
    std::string path;
    int qor_class;         // QOR_CPU_CLASS for a qor entry, -1 otherwise
    std::string coretype;  // OPENBLAS_CORETYPE to force, empty for none
    std::string desc;      // what the library said about itself
    std::string failure;   // set when the whole entry cannot run
};

struct Row {
    bool done = false;
    double seconds = 0, flops = 0, bytes = 0;
    int samples = 0;
    std::string note;
};

struct Options {
    std::vector<std::string> libs, only;
    std::string qor_path, openblas_path, blis_path, coretype;
    int cpu = -2;  // -2: choose, -1: do not pin
    double budget = 0.5, max_call = 10, timeout = 300;
    long max_n = 0;
};

double now()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

std::vector<std::string> split(const std::string &s)
{
    std::vector<std::string> out;
    size_t at = 0;
    while (at <= s.size()) {
        size_t comma = s.find(',', at);
        if (comma == std::string::npos)
            comma = s.size();
        if (comma > at)
            out.push_back(s.substr(at, comma - at));
        at = comma + 1;
    }
    return out;
}

std::string self_path()
{
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n <= 0)
        return "";
    buf[n] = 0;
    return buf;
}

std::string dir_of(const std::string &p)
{
    size_t slash = p.rfind('/');
    return slash == std::string::npos ? "." : p.substr(0, slash);
}

std::string first_existing(const std::vector<std::string> &candidates)
{
    for (const std::string &c : candidates)
        if (access(c.c_str(), R_OK) == 0)
            return c;
    return "";
}

bool class_runnable(int k)
{
    __builtin_cpu_init();
    switch (k) {
    case 0:
    case 1: return true;
    case 2: return __builtin_cpu_supports("ssse3");
    case 3: return __builtin_cpu_supports("sse4.2") && __builtin_cpu_supports("popcnt");
    case 4: return __builtin_cpu_supports("avx");
    case 5: return __builtin_cpu_supports("x86-64-v3");
    case 6: return __builtin_cpu_supports("x86-64-v4");
    case 7:
        return __builtin_cpu_supports("x86-64-v3") && __builtin_cpu_supports("avx512f") &&
               __builtin_cpu_supports("avx512cd");
    }
    return false;
}

int default_cpu()
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof(set), &set) != 0)
        return -1;
    for (int c = CPU_SETSIZE - 1; c >= 0; --c)
        if (CPU_ISSET(c, &set))
            return c;
    return -1;
}

std::string cpu_model()
{
    FILE *f = fopen("/proc/cpuinfo", "r");
    if (!f)
        return "unknown processor";
    char line[512];
    std::string model = "unknown processor";
    while (fgets(line, sizeof(line), f)) {
        if (!strncmp(line, "model name", 10)) {
            const char *colon = strchr(line, ':');
            model = colon ? colon + 2 : line;
            if (!model.empty() && model.back() == '\n')
                model.pop_back();
            break;
        }
    }
    fclose(f);
    return model;
}

// Output of one child, parsed.
struct ChildRun {
    std::string info, failure, last_line;
    bool check_done = false;
    double check = 0;
    bool timed_out = false;
    int status = 0;
};

void parse_line(const std::string &line, ChildRun *run, std::vector<Row> *rows)
{
    if (line.compare(0, 3, "@@ ") != 0) {
        if (!line.empty())
            run->last_line = line;
        return;
    }
    std::string body = line.substr(3);
    size_t sp = body.find(' ');
    std::string word = body.substr(0, sp), rest = sp == std::string::npos ? "" : body.substr(sp + 1);
    if (word == "info") {
        run->info = rest;
    } else if (word == "fail") {
        run->failure = rest;
    } else if (word == "note") {
        fprintf(stderr, "  note: %s\n", rest.c_str());
    } else if (word == "check") {
        run->check_done = true;
        run->check = strtod(rest.c_str(), nullptr);
    } else if (word == "result" || word == "skip") {
        char *end = nullptr;
        unsigned long i = strtoul(rest.c_str(), &end, 10);
        if (!rows || i >= rows->size())
            return;
        Row &r = (*rows)[i];
        r.done = true;
        if (word == "skip") {
            r.note = "skipped: " + std::string(end + (*end == ' '));
        } else {
            r.seconds = strtod(end, &end);
            r.samples = (int)strtol(end, &end, 10);
            r.flops = strtod(end, &end);
            r.bytes = strtod(end, &end);
        }
    }
}

// Runs this program as a child measuring `routine` (empty: only describe the library) of `lib`.
ChildRun run_child(const std::string &self, const Lib &lib, const std::string &routine,
                   const Options &opt, int cpu, std::vector<Row> *rows)
{
    ChildRun run;
    int fds[2];
    if (pipe(fds) != 0) {
        run.failure = std::string("pipe: ") + strerror(errno);
        return run;
    }
    std::vector<std::string> args = {self, "--child", "--lib", lib.path, "--routine", routine,
                                      "--cpu", std::to_string(cpu), "--budget",
                                      std::to_string(opt.budget), "--max-call",
                                      std::to_string(opt.max_call), "--max-n",
                                      std::to_string(opt.max_n), "--expect-class",
                                      std::to_string(lib.qor_class)};
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);

    fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) {
        run.failure = std::string("fork: ") + strerror(errno);
        close(fds[0]);
        close(fds[1]);
        return run;
    }
    if (pid == 0) {
        dup2(fds[1], 1);
        dup2(fds[1], 2);
        close(fds[0]);
        close(fds[1]);
        setenv("OPENBLAS_NUM_THREADS", "1", 1);
        setenv("BLIS_NUM_THREADS", "1", 1);
        setenv("OMP_NUM_THREADS", "1", 1);
        setenv("QOR_NUM_THREADS", "1", 1);
        // A core type inherited from the environment would silently replace OpenBLAS's own choice.
        unsetenv("OPENBLAS_CORETYPE");
        unsetenv("OPENBLAS_L2_SIZE");
        unsetenv("QOR_CPU_CLASS");
        if (lib.qor_class >= 0)
            setenv("QOR_CPU_CLASS", std::to_string(lib.qor_class).c_str(), 1);
        if (!lib.coretype.empty())
            setenv("OPENBLAS_CORETYPE", lib.coretype.c_str(), 1);
        execv(self.c_str(), argv.data());
        _exit(127);
    }
    close(fds[1]);

    double deadline = now() + opt.timeout;
    std::string pending;
    char buf[4096];
    while (true) {
        int left_ms = (int)((deadline - now()) * 1000);
        if (left_ms <= 0) {
            run.timed_out = true;
            kill(pid, SIGKILL);
            break;
        }
        pollfd pfd = {fds[0], POLLIN, 0};
        int ready = poll(&pfd, 1, left_ms);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            continue;
        ssize_t n = read(fds[0], buf, sizeof(buf));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        pending.append(buf, (size_t)n);
        size_t nl;
        while ((nl = pending.find('\n')) != std::string::npos) {
            parse_line(pending.substr(0, nl), &run, rows);
            pending.erase(0, nl + 1);
        }
    }
    if (!pending.empty())
        parse_line(pending, &run, rows);
    close(fds[0]);
    while (waitpid(pid, &run.status, 0) < 0 && errno == EINTR) {
    }
    return run;
}

// Why a row that has no result has none.
std::string failure_note(const ChildRun &run)
{
    if (!run.failure.empty())
        return run.failure;
    if (run.check_done && !(run.check <= 1.0)) {
        char b[96];
        snprintf(b, sizeof(b), "WRONG result (error %.3g x bound)", run.check);
        return b;
    }
    std::string why;
    if (run.timed_out)
        why = "timed out";
    else if (WIFSIGNALED(run.status))
        why = std::string("died: ") + strsignal(WTERMSIG(run.status));
    else if (WIFEXITED(run.status) && WEXITSTATUS(run.status) != 0)
        why = "exit status " + std::to_string(WEXITSTATUS(run.status));
    else
        why = "no result";
    if (!run.last_line.empty())
        why += " (" + run.last_line.substr(0, 80) + ")";
    return why;
}

void usage(FILE *f)
{
    fputs("usage: qor_bench [options]\n"
          "  --libs LIST       libraries to time, comma-separated (default: every qor class this\n"
          "                    processor runs, openblas, openblas-sse2, blis): qor (all classes),\n"
          "                    qor0 ... qor7, openblas, openblas-sse2, blis\n"
          "  --only LIST       routines (dgemm sgemm zgemm cgemm dtrsm dsyrk dgemv ddot daxpy);\n"
          "                    'gemm' selects the four GEMMs\n"
          "  --qor PATH        libqor.so (default: next to this program or one directory up)\n"
          "  --openblas PATH   serial OpenBLAS (default: ref/ next to this program, then the system)\n"
          "  --blis PATH       serial BLIS (likewise)\n"
          "  --coretype NAME   OPENBLAS_CORETYPE for openblas-sse2 (default: Prescott, else Core2,\n"
          "                    whichever the library takes)\n"
          "  --cpu N           core to pin to (default: the last allowed core; -1: do not pin)\n"
          "  --budget SEC      timed seconds per size (default 0.5)\n"
          "  --max-call SEC    skip a size whose single call is predicted longer (default 10)\n"
          "  --max-n N         skip level-3 sizes above N\n"
          "  --timeout SEC     limit per child process (default 300)\n",
          f);
}

bool parse_options(int argc, char **argv, Options *opt)
{
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            usage(stdout);
            exit(0);
        }
        if (i + 1 >= argc) {
            fprintf(stderr, "qor_bench: %s needs a value\n", a.c_str());
            return false;
        }
        std::string v = argv[++i];
        char *end = nullptr;
        if (a == "--libs") {
            opt->libs = split(v);
        } else if (a == "--only") {
            opt->only = split(v);
        } else if (a == "--qor") {
            opt->qor_path = v;
        } else if (a == "--openblas") {
            opt->openblas_path = v;
        } else if (a == "--blis") {
            opt->blis_path = v;
        } else if (a == "--coretype") {
            opt->coretype = v;
        } else if (a == "--cpu") {
            opt->cpu = (int)strtol(v.c_str(), &end, 10);
        } else if (a == "--budget") {
            opt->budget = strtod(v.c_str(), &end);
        } else if (a == "--max-call") {
            opt->max_call = strtod(v.c_str(), &end);
        } else if (a == "--max-n") {
            opt->max_n = strtol(v.c_str(), &end, 10);
        } else if (a == "--timeout") {
            opt->timeout = strtod(v.c_str(), &end);
        } else {
            fprintf(stderr, "qor_bench: unknown option %s\n", a.c_str());
            return false;
        }
        if (end && (*end || end == v.c_str())) {
            fprintf(stderr, "qor_bench: bad number for %s: %s\n", a.c_str(), v.c_str());
            return false;
        }
    }
    return true;
}

int child_entry(int argc, char **argv)
{
    BenchChildOptions c = {"", "", -1, 0.5, 10, 0, -1};
    for (int i = 2; i + 1 < argc; i += 2) {
        std::string a = argv[i], v = argv[i + 1];
        if (a == "--lib") c.lib_path = v;
        else if (a == "--routine") c.routine = v;
        else if (a == "--cpu") c.cpu = atoi(v.c_str());
        else if (a == "--budget") c.budget = atof(v.c_str());
        else if (a == "--max-call") c.max_call = atof(v.c_str());
        else if (a == "--max-n") c.max_n = atol(v.c_str());
        else if (a == "--expect-class") c.expect_class = atoi(v.c_str());
    }
    return bench_child_main(c);
}

// Resolves --libs into entries, with paths; unknown names are a usage error.
bool make_libs(const Options &opt, const std::string &self, std::vector<Lib> *libs)
{
    std::string here = dir_of(self);
    std::string qor = !opt.qor_path.empty() ? opt.qor_path
                                            : first_existing({here + "/libqor.so",
                                                              here + "/../libqor.so"});
    std::string openblas =
        !opt.openblas_path.empty()
            ? opt.openblas_path
            : first_existing({here + "/ref" + kMultiarch + "openblas-serial/libopenblas.so.0",
                              std::string(kMultiarch) + "openblas-serial/libopenblas.so.0"});
    std::string blis = !opt.blis_path.empty()
                           ? opt.blis_path
                           : first_existing({here + "/ref" + kMultiarch + "blis-serial/libblis.so.4",
                                             std::string(kMultiarch) + "blis-serial/libblis.so.4"});
    std::vector<std::string> names = opt.libs;
    if (names.empty())
        names = {"openblas", "openblas-sse2", "blis", "qor"};
    for (const std::string &n : names) {
        Lib l;
        l.name = n;
        l.qor_class = -1;
        if (n == "qor") {
            for (int k = 0; k < 8; ++k)
                if (class_runnable(k)) {
                    Lib q = {"qor" + std::to_string(k), qor, k, "", "", ""};
                    libs->push_back(q);
                }
            continue;
        }
        if (n.size() == 4 && n.compare(0, 3, "qor") == 0 && n[3] >= '0' && n[3] <= '7') {
            l.path = qor;
            l.qor_class = n[3] - '0';
            if (!class_runnable(l.qor_class))
                l.failure = "this processor cannot run class " + n.substr(3);
        } else if (n == "openblas" || n == "openblas-sse2") {
            l.path = openblas;
        } else if (n == "blis") {
            l.path = blis;
        } else {
            fprintf(stderr, "qor_bench: unknown library %s\n", n.c_str());
            return false;
        }
        libs->push_back(l);
    }
    for (Lib &l : *libs)
        if (l.path.empty() && l.failure.empty())
            l.failure = "library not found (see --" +
                        (l.qor_class >= 0 ? std::string("qor") : l.name.substr(0, l.name.find('-'))) +
                        ")";
    return true;
}

// Finds an OPENBLAS_CORETYPE value the library really takes: its reported core must match.
void choose_coretype(const std::string &self, Lib *lib, const Options &opt, int cpu)
{
    std::vector<std::string> tries;
    if (!opt.coretype.empty())
        tries.push_back(opt.coretype);
    else
        tries.assign(std::begin(kSse2Cores), std::end(kSse2Cores));
    std::string seen;
    for (const std::string &t : tries) {
        Lib probe = *lib;
        probe.coretype = t;
        ChildRun run = run_child(self, probe, "", opt, cpu, nullptr);
        std::string core;
        if (run.info.compare(0, 5, "core ") == 0)
            core = run.info.substr(5, run.info.find(';') - 5);
        if (!core.empty() && strcasecmp(core.c_str(), t.c_str()) == 0) {
            lib->coretype = t;
            return;
        }
        seen += (seen.empty() ? "" : ", ") + t + " -> " + (core.empty() ? "?" : core);
    }
    lib->failure = "no SSE2-era core type taken (" + seen + ")";
}

std::string fmt(const char *f, double v)
{
    char b[64];
    snprintf(b, sizeof(b), f, v);
    return b;
}

// Seconds with a unit that keeps three or four significant digits readable.
std::string fmt_time(double s)
{
    if (s < 1e-6)
        return fmt("%.1f ns", s * 1e9);
    if (s < 1e-3)
        return fmt("%.2f us", s * 1e6);
    if (s < 1)
        return fmt("%.2f ms", s * 1e3);
    return fmt("%.2f s", s);
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && !strcmp(argv[1], "--child"))
        return child_entry(argc, argv);

    Options opt;
    if (!parse_options(argc, argv, &opt)) {
        usage(stderr);
        return 2;
    }
    std::string self = self_path();
    std::vector<Lib> libs;
    if (self.empty() || !make_libs(opt, self, &libs))
        return 2;
    std::vector<const BenchRoutine *> routines;
    for (const BenchRoutine &r : bench_routines()) {
        bool want = opt.only.empty();
        for (const std::string &o : opt.only) {
            std::string name = r.name;
            if (o == name || (o == "gemm" && name.size() == 5 && name.compare(1, 4, "gemm") == 0))
                want = true;
        }
        if (want)
            routines.push_back(&r);
    }
    for (const std::string &o : opt.only)
        if (o != "gemm" && !bench_find_routine(o)) {
            fprintf(stderr, "qor_bench: unknown routine %s\n", o.c_str());
            return 2;
        }
    int cpu = opt.cpu == -2 ? default_cpu() : opt.cpu;

    for (Lib &l : libs)
        if (l.name == "openblas-sse2" && l.failure.empty())
            choose_coretype(self, &l, opt, cpu);

    // results[lib][routine] = one row per size
    std::vector<std::vector<std::vector<Row>>> results(libs.size());
    double start = now();
    for (size_t li = 0; li < libs.size(); ++li) {
        Lib &l = libs[li];
        results[li].resize(routines.size());
        for (size_t ri = 0; ri < routines.size(); ++ri) {
            std::vector<Row> &rows = results[li][ri];
            rows.resize(routines[ri]->sizes.size());
            if (!l.failure.empty()) {
                for (Row &r : rows)
                    r.note = l.failure;
                continue;
            }
            double t0 = now();
            ChildRun run = run_child(self, l, routines[ri]->name, opt, cpu, &rows);
            if (l.desc.empty())
                l.desc = run.info;
            for (Row &r : rows)
                if (!r.done)
                    r.note = failure_note(run);
            bool failed = run.status != 0 || run.timed_out || !run.failure.empty();
            std::string how = failed ? failure_note(run) : fmt("check %.2g x bound", run.check);
            fprintf(stderr, "%-14s %-6s %6.1f s  %s\n", l.name.c_str(), routines[ri]->name,
                    now() - t0, how.c_str());
        }
    }

    printf("BLAS benchmark, single-threaded, %s, %s\n", cpu_model().c_str(),
           cpu >= 0 ? ("pinned to cpu " + std::to_string(cpu)).c_str() : "not pinned");
    printf("Median of repeated calls (%.2g s of timed calls per size); total run %.0f s.\n",
           opt.budget, now() - start);
    printf("Libraries:\n");
    for (const Lib &l : libs) {
        std::string what;
        if (l.qor_class >= 0)
            what = std::string("QOR_CPU_CLASS=") + std::to_string(l.qor_class) + " " +
                   kClassNames[l.qor_class];
        if (!l.coretype.empty())
            what = "OPENBLAS_CORETYPE=" + l.coretype;
        printf("  %-14s %s%s%s\n", l.name.c_str(), l.path.empty() ? "(not found)" : l.path.c_str(),
               what.empty() ? "" : ("  " + what).c_str(),
               l.desc.empty() ? "" : ("  [" + l.desc + "]").c_str());
    }
    size_t base = libs.size();
    for (size_t li = 0; li < libs.size(); ++li)
        if (libs[li].name == "openblas")
            base = li;

    printf("\n%-6s %-12s %-14s %9s %8s %10s %5s %11s  %s\n", "func", "size", "library", "GFLOP/s",
           "GB/s", "time/call", "runs", "vs openblas", "note");
    bool first_group = true;
    for (size_t ri = 0; ri < routines.size(); ++ri) {
        bool blank = !first_group;
        for (size_t si = 0; si < routines[ri]->sizes.size(); ++si) {
            const BenchSize &size = routines[ri]->sizes[si];
            if (size.level3 && opt.max_n > 0 && size.n > opt.max_n)
                continue;
            if (blank)
                printf("\n");
            blank = false;
            first_group = false;
            const Row *ref = base < libs.size() ? &results[base][ri][si] : nullptr;
            double ref_rate = ref && ref->seconds > 0 ? ref->flops / ref->seconds : 0;
            for (size_t li = 0; li < libs.size(); ++li) {
                const Row &r = results[li][ri][si];
                std::string gf = "-", gb = "-", ms = "-", runs = "-", vs = "-";
                if (r.seconds > 0) {
                    double rate = r.flops / r.seconds;
                    gf = fmt("%.2f", rate * 1e-9);
                    if (r.bytes > 0)
                        gb = fmt("%.2f", r.bytes / r.seconds * 1e-9);
                    ms = fmt_time(r.seconds);
                    runs = std::to_string(r.samples);
                    if (ref_rate > 0)
                        vs = fmt("%.2f", rate / ref_rate);
                }
                printf("%-6s %-12s %-14s %9s %8s %10s %5s %11s  %s\n", routines[ri]->name,
                       size.label, libs[li].name.c_str(), gf.c_str(), gb.c_str(), ms.c_str(),
                       runs.c_str(), vs.c_str(), r.note.c_str());
            }
        }
    }
    return 0;
}
