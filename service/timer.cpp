// Timers: seconds from the time-stamp counter divided by its rate, calibrated once per process
// against the time of day, and the processor-frequency estimates behind that rate.
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/time.h>
#include <time.h>
#include "service/cpu.h"
#include "service/threading.h"
#include "service/timer.h"

double qor_clocks_freq = -1.0;

static qor_clock_source_fn clock_source;

// Rate assumed when no source gives a usable one (the counter stands still, no time elapses,
// and neither the brand string nor the system names a frequency).
static const double QOR_FALLBACK_GHZ = 1.0;

// Set while this thread calibrates: the measured loop times itself with qor_serv_dsecnd, which
// would otherwise start the same calibration again, without end when every source fails.
static __thread int calibrating;

void qor_serv_set_clock_source(qor_clock_source_fn source)
{
    clock_source = source;
}

uint64_t qor_serv_get_cpu_clocks(uint64_t *out)
{
    uint64_t count;
    if (clock_source) {
        count = clock_source();
    } else {
        // CPUID serialises: no earlier instruction is still in flight when the counter is read.
        uint32_t lo, hi;
        __asm__ __volatile__("cpuid\n\trdtsc"
                             : "=a"(lo), "=d"(hi)
                             : "a"(0)
                             : "ebx", "ecx");
        count = ((uint64_t)hi << 32) | lo;
    }
    if (out)
        *out = count;
    return count;
}

// Counter ticks over the time of day until the calendar second next changes.
static double calibrate(void)
{
    time_t s0 = time(NULL);
    uint64_t c0 = qor_serv_get_cpu_clocks(NULL);
    struct timeval t0, t1;
    gettimeofday(&t0, NULL);
    while (difftime(time(NULL), s0) < 0.005) {
    }
    uint64_t c1 = qor_serv_get_cpu_clocks(NULL);
    gettimeofday(&t1, NULL);
    double e = ((double)t1.tv_sec + (double)t1.tv_usec / 1000000.0) - (double)t0.tv_sec -
               (double)t0.tv_usec / 1000000.0;
    double rate;
    if (e < 0.0001 || c1 == c0)
        rate = qor_serv_get_max_cpu_frequency();
    else
        rate = (double)(c1 - c0) / e * 1e-9;
    if (!(rate > 0.0) || isinf(rate))
        rate = QOR_FALLBACK_GHZ;
    return rate;
}

// No lock: threads that calibrate at the same time each measure and store; the last store wins.
double qor_serv_get_clocks_frequency(void)
{
    double f;
    __atomic_load(&qor_clocks_freq, &f, __ATOMIC_RELAXED);
    if (f != -1.0)
        return f;
    if (calibrating)
        return QOR_FALLBACK_GHZ;
    calibrating = 1;
    f = calibrate();
    calibrating = 0;
    __atomic_store(&qor_clocks_freq, &f, __ATOMIC_RELAXED);
    return f;
}

// Uses the rate the call returned rather than re-reading the global, which still holds -1.0
// while this thread calibrates.
double qor_serv_dsecnd(void)
{
    double f = qor_serv_get_clocks_frequency();
    uint64_t count = qor_serv_get_cpu_clocks(NULL);
    return (double)count / (f / 1e-9);
}

float qor_serv_second(void)
{
    return (float)qor_serv_dsecnd();
}

static int digit(const unsigned char *b, int k)
{
    return (int)b[k] - '0';
}

// The brand string ends in the nominal frequency ("... @ 3.40GHz" or "... 2400MHz").
static double brand_frequency(void)
{
    uint32_t r[4];
    unsigned char b[16];
    memset(b, 0, sizeof b);
    qor_serv_cpuid(0x80000000u, 0, r);
    if (r[0] >= 0x80000004u) {
        qor_serv_cpuid(0x80000004u, 0, r);
        memcpy(b, r, sizeof b);
    }
    if (b[0] == 0)
        return 0.0;
    for (int i = 4; i <= 13; i++) {
        if (b[i + 1] != 'H' || b[i + 2] != 'z')
            continue;
        int m = b[i] == 'M' ? 1 : b[i] == 'G' ? 1000 : b[i] == 'T' ? 1000000 : 0;
        if (m == 0)
            continue;
        int mhz;
        if (b[i - 3] == '.')
            mhz = digit(b, i - 4) * m + digit(b, i - 2) * (m / 10) + digit(b, i - 1) * (m / 100);
        else
            mhz = digit(b, i - 4) * 1000 + digit(b, i - 3) * 100 + digit(b, i - 2) * 10 + digit(b, i - 1);
        return mhz > 0 ? mhz * 0.001 : 0.0;
    }
    return 0.0;
}

static double cpuinfo_frequency(void)
{
    FILE *f = fopen(qor_serv_cpuinfo_path(), "r");
    if (!f)
        return 0.0;
    char line[512];
    double ghz = 0.0;
    while (fgets(line, sizeof line, f)) {
        if (strncmp(line, "cpu MHz", 7) == 0) {
            const char *colon = strchr(line, ':');
            if (colon)
                ghz = strtod(colon + 1, NULL) * 0.001;
            break;
        }
    }
    fclose(f);
    return ghz;
}

double qor_serv_get_max_cpu_frequency(void)
{
    double ghz = brand_frequency();
    if (ghz > 0.0)
        return ghz;
    ghz = cpuinfo_frequency();
    if (ghz > 0.0)
        return ghz;
    return qor_serv_get_cpu_frequency();
}

// 1000 passes of a chain of 1000 dependent single-cycle decrements: 1000000 cycles. The chain
// is spelled out by the assembler so no compiler can shorten it.
static inline __attribute__((always_inline)) void fixed_loop_body(void)
{
    __asm__ __volatile__("xor %%eax, %%eax\n\t"
                         "cpuid\n\t"
                         "mov $1000, %%esi\n"
                         "1:\n\t"
                         ".rept 1000\n\t"
                         "dec %%eax\n\t"
                         ".endr\n\t"
                         "dec %%esi\n\t"
                         "jnz 1b\n\t"
                         :
                         :
                         : "eax", "ebx", "ecx", "edx", "esi", "cc");
}

static __attribute__((noinline)) void fixedloop(void)
{
    fixed_loop_body();
}

double qor_serv_get_cpu_frequency(void)
{
    double d1, d2, d3;
    do {
        double t = qor_serv_dsecnd();
        fixedloop();
        d1 = qor_serv_dsecnd() - t;
        t = qor_serv_dsecnd();
        fixed_loop_body();
        d2 = qor_serv_dsecnd() - t;
        t = qor_serv_dsecnd();
        fixedloop();
        d3 = qor_serv_dsecnd() - t;
    } while (d1 < 0.0 || d2 < 0.0 || d3 < 0.0);
    double t = d1 < d2 ? d1 : d2;
    if (d3 < t)
        t = d3;
    return 1000000.0 / t * 1e-9;
}
