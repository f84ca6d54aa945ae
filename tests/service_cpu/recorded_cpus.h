// Recorded CPUID/XGETBV answers of the processors the detection tests run on, and the fake
// source that answers from them (installed through the library's CPUID seam).
#pragma once
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "service/cpu.h"

struct cpuid_row {
    uint32_t leaf, subleaf, eax, ebx, ecx, edx;
};

struct recorded_cpu {
    const char *name;
    const cpuid_row *rows;
    size_t count;
    uint64_t xcr0;
};

// Oskri processors.
extern const recorded_cpu kOskriSse2;         // SSE2 only, CPUID up to leaf 2
extern const recorded_cpu kOskriSsse3;        // SSSE3, no SSE4.1
extern const recorded_cpu kOskriSse41;        // SSSE3 and SSE4.1
extern const recorded_cpu kOskriSse42;        // SSE4.2 with AES, no MOVBE
extern const recorded_cpu kOskriAvx;          // AVX, no AVX2
extern const recorded_cpu kOskriAvx2;         // AVX2 level
extern const recorded_cpu kOskriMpx;          // AVX2 level with MPX, no AVX-512
extern const recorded_cpu kOskriAvx512;       // AVX-512 F/DQ/BW/VL/CD with MPX, no VNNI
extern const recorded_cpu kOskriAvx512Vnni;   // as above with VNNI
extern const recorded_cpu kOskriAvx512Full;   // most optional leaf-7 and extended features
extern const recorded_cpu kOskriDyr;          // AVX-512 F/ER/PF/CD, no 4FMAPS/4VNNIW
extern const recorded_cpu kOskriDyrE1;        // AVX-512 F/ER/PF/CD with 4FMAPS and 4VNNIW
extern const recorded_cpu kOskriLowPowerSsse3; // low-power model 0x1C: SSSE3 and MOVBE
extern const recorded_cpu kOskriLowPowerSse42; // low-power SSE4.2 part (model 0x37)
extern const recorded_cpu kOskriNoFxsr;       // reports SSE and SSE2 but not FXSR
extern const recorded_cpu kOskriLeaf0Only;    // CPUID leaf 0 reports no higher leaf
extern const recorded_cpu kOskriFiveCaches;   // leaf 4: L1d, L1i, L2, L3, L4, another unified
extern const recorded_cpu kOskriEndlessLeaf4; // leaf 4 answers "instruction cache" for every sub-leaf
// Another vendor's processors.
extern const recorded_cpu kAmdAvx512;         // AVX-512 with VNNI; leaf 4 reserved (zeros)
extern const recorded_cpu kAmdBulldozer;      // family 0x15, AVX and FMA4
extern const recorded_cpu kAmdBarcelona;      // family 0x10

// Answers CPUID and XGETBV from `cpu` from now on. Leaves above the reported maximum answer as
// the highest basic leaf does, as real processors of this vendor do.
void use_cpu(const recorded_cpu &cpu);
// The same with another XCR0 (an OS that does not enable some register state).
void use_cpu(const recorded_cpu &cpu, uint64_t xcr0);
// Number of CPUID executions of `leaf` since use_cpu.
int cpuid_calls(uint32_t leaf);
int cpuid_calls_total(void);

// Every case starts with none of the variables the processor services read.
void clear_cpu_environment(void);

class CpuTest : public ::testing::Test {
  protected:
    void SetUp() override { clear_cpu_environment(); }
};

// Captures what fn writes to standard output.
template <class Fn>
std::string captured_stdout(Fn fn)
{
    fflush(nullptr);
    FILE *tmp = tmpfile();
    int saved = dup(1);
    dup2(fileno(tmp), 1);
    fn();
    fflush(nullptr);
    dup2(saved, 1);
    close(saved);
    std::string text;
    rewind(tmp);
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, tmp)) > 0)
        text.append(buf, n);
    fclose(tmp);
    return text;
}
