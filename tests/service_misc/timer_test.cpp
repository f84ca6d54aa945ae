// Timers and clock frequency. Every case runs in a process of its own, so each starts with an
// uncalibrated clock.
#include <gtest/gtest.h>
#include <math.h>
#include <pthread.h>
#include <stdio.h>
#include <string.h>
#include <time.h>
#include <unistd.h>
#include <string>
#include "service/cpu.h"
#include "service/threading.h"
#include "service/timer.h"

namespace {

// Brand-string tail served for leaf 0x80000004 (16 bytes); other leaves are the processor's.
char brand_tail[17];

void real_cpuid(uint32_t leaf, uint32_t subleaf, uint32_t out[4])
{
    __asm__ __volatile__("cpuid" : "=a"(out[0]), "=b"(out[1]), "=c"(out[2]), "=d"(out[3]) : "a"(leaf), "c"(subleaf));
}

void fake_cpuid(uint32_t leaf, uint32_t subleaf, uint32_t out[4])
{
    if (leaf == 0x80000000u) {
        memset(out, 0, 16);
        out[0] = 0x80000004u;
    } else if (leaf == 0x80000004u) {
        memcpy(out, brand_tail, 16);
    } else {
        real_cpuid(leaf, subleaf, out);
    }
}

void use_brand(const char *tail16)
{
    ASSERT_EQ(strlen(tail16), 16u);
    memcpy(brand_tail, tail16, 16);
    qor_serv_set_cpuid_source(fake_cpuid, nullptr);
}

std::string write_cpuinfo(const char *text)
{
    char path[] = "/tmp/qor_cpuinfo_XXXXXX";
    int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, text, strlen(text)), (ssize_t)strlen(text));
    close(fd);
    return path;
}

uint64_t frozen_counter(void)
{
    return 123456789;
}

TEST(TimerClocks, NullPointerStoresNothingAndTheCountAdvances)
{
    uint64_t a = qor_serv_get_cpu_clocks(nullptr);
    uint64_t stored = 0;
    uint64_t b = qor_serv_get_cpu_clocks(&stored);
    EXPECT_EQ(stored, b);
    EXPECT_GT(b, a);
    qor_serv_set_clock_source(frozen_counter);
    EXPECT_EQ(qor_serv_get_cpu_clocks(&stored), 123456789u);
    EXPECT_EQ(stored, 123456789u);
    qor_serv_set_clock_source(nullptr);
}

TEST(TimerNominal, BrandStringWithFractionalGigahertz)
{
    use_brand("xxxxxx @ 3.40GHz");
    EXPECT_DOUBLE_EQ(qor_serv_get_max_cpu_frequency(), 3.4);
}

TEST(TimerNominal, BrandStringInMegahertz)
{
    use_brand("xxxxxxxxx2400MHz");
    EXPECT_DOUBLE_EQ(qor_serv_get_max_cpu_frequency(), 2.4);
    use_brand("xxxxxxxx 1.20THz");
    EXPECT_DOUBLE_EQ(qor_serv_get_max_cpu_frequency(), 1200.0);
}

TEST(TimerNominal, BrandWithoutUnitFallsThroughToCpuinfo)
{
    use_brand("  EPYC Processor");
    std::string path = write_cpuinfo("processor\t: 0\nmodel name\t: x\ncpu MHz\t\t: 2100.500\n"
                                     "processor\t: 1\ncpu MHz\t\t: 999\n");
    qor_serv_set_cpuinfo_path(path.c_str());
    EXPECT_DOUBLE_EQ(qor_serv_get_max_cpu_frequency(), 2.1005);
    unlink(path.c_str());
}

// No unit in the brand string and no readable description: the timed loop decides.
TEST(TimerNominal, NoBrandNoCpuinfoMeasures)
{
    use_brand("  EPYC Processor");
    qor_serv_set_cpuinfo_path("/nonexistent/qor/cpuinfo");
    double f = qor_serv_get_max_cpu_frequency();
    EXPECT_TRUE(isfinite(f));
    EXPECT_GT(f, 0.05);
    EXPECT_LT(f, 50.0);
    EXPECT_GT(qor_clocks_freq, 0.0);  // the loop's timing calibrated the clock first
}

// dsecnd measures the same interval as the monotonic clock once the rate is calibrated.
TEST(TimerSeconds, AgreesWithTheMonotonicClock)
{
    EXPECT_EQ(qor_clocks_freq, -1.0);
    double rate = qor_serv_get_clocks_frequency();
    EXPECT_GT(rate, 0.0);
    EXPECT_EQ(qor_clocks_freq, rate);
    EXPECT_EQ(qor_serv_get_clocks_frequency(), rate);

    struct timespec m0, m1;
    clock_gettime(CLOCK_MONOTONIC, &m0);
    double t0 = qor_serv_dsecnd();
    usleep(300000);
    double t1 = qor_serv_dsecnd();
    clock_gettime(CLOCK_MONOTONIC, &m1);
    double mono = (m1.tv_sec - m0.tv_sec) + (m1.tv_nsec - m0.tv_nsec) * 1e-9;
    EXPECT_NEAR((t1 - t0) / mono, 1.0, 0.02);
    float s = qor_serv_second();
    EXPECT_NEAR(s, (float)qor_serv_dsecnd(), fabsf(s) * 1e-6f + 1.0f);
}

// A counter that never moves with a brand frequency: the calibration takes the brand's.
TEST(TimerCalibration, StillCounterUsesTheNominalFrequency)
{
    qor_serv_set_clock_source(frozen_counter);
    use_brand("xxxxxx @ 3.40GHz");
    EXPECT_DOUBLE_EQ(qor_serv_get_clocks_frequency(), 3.4);
    EXPECT_DOUBLE_EQ(qor_serv_dsecnd(), 123456789 / 3.4e9);
}

// Every source fails: the counter stands still, the brand string names no frequency and the
// processor description cannot be read. The measured loop times itself with dsecnd, which would
// start the calibration again; the chain must end with a usable rate.
TEST(TimerCalibration, EverySourceFailingEndsWithAFallbackRate)
{
    qor_serv_set_clock_source(frozen_counter);
    use_brand("  EPYC Processor");
    qor_serv_set_cpuinfo_path("/nonexistent/qor/cpuinfo");
    double rate = qor_serv_get_clocks_frequency();
    EXPECT_TRUE(isfinite(rate));
    EXPECT_GT(rate, 0.0);
    EXPECT_EQ(qor_clocks_freq, rate);
    EXPECT_TRUE(isfinite(qor_serv_dsecnd()));
}

// Threads that calibrate together each get a usable rate; one of them is kept.
void *calibrate_in_thread(void *out)
{
    *(double *)out = qor_serv_get_clocks_frequency();
    return nullptr;
}

TEST(TimerCalibration, ConcurrentCalibrationsAgree)
{
    pthread_t threads[3];
    double rates[3];
    for (int k = 0; k < 3; k++)
        ASSERT_EQ(pthread_create(&threads[k], nullptr, calibrate_in_thread, &rates[k]), 0);
    double mine = qor_serv_get_clocks_frequency();
    for (int k = 0; k < 3; k++) {
        pthread_join(threads[k], nullptr);
        EXPECT_NEAR(rates[k] / mine, 1.0, 0.01);
    }
    EXPECT_GT(qor_clocks_freq, 0.0);
}

}  // namespace
