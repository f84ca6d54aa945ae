// The feature word: which CPUID bit lands where, under which OS register-state condition.
#include <initializer_list>

#include "recorded_cpus.h"

namespace {

uint64_t bits(std::initializer_list<int> list)
{
    uint64_t w = 0;
    for (int b : list)
        w |= (uint64_t)1 << b;
    return w;
}

// Bits lo..hi inclusive.
uint64_t span(int lo, int hi) { return (hi == 63 ? ~(uint64_t)0 : ((uint64_t)1 << (hi + 1)) - 1) & ~(((uint64_t)1 << lo) - 1); }

struct word_case {
    const char *name;
    const recorded_cpu *cpu;
    uint64_t xcr0;  // 0: the processor's own
    uint64_t word;
};
void PrintTo(const word_case &c, std::ostream *os) { *os << c.name; }

// Bit numbers: 0 filled, 1 FPU, 2 CMOV, 3 MMX, 4 FXSR, 5 SSE, 6 SSE2, 7 SSE3, 8 SSSE3, 9 SSE4.1,
// 10 SSE4.2, 11 MOVBE, 12 POPCNT, 13 PCLMULQDQ, 14 AES, 15 F16C, 16 AVX, 17 RDRAND, 18 FMA,
// 19 BMI1+BMI2, 20 LZCNT, 21 HLE, 22 RTM, 23 AVX2, 24 DQ, 25 PTWRITE, 27 F, 28 ADX, 29 RDSEED,
// 30 IFMA, 31 low-power model, 32 ER, 33 PF, 34 CD, 35 SHA, 36 MPX, 37 BW, 38 VL, 39 VBMI,
// 40 4FMAPS, 41 4VNNIW, 42 VPOPCNTDQ, 43 BITALG, 44 VBMI2, 45 GFNI, 46 VAES, 47 VPCLMULQDQ,
// 48 VNNI, 49 CLWB, 50 RDPID, 51 CET-IBT, 52 CET-SS, 53 SGX, 54 WBNOINVD, 55 PCONFIG.
const word_case kWords[] = {
    {"sse2", &kOskriSse2, 0, span(0, 6)},
    {"ssse3", &kOskriSsse3, 0, span(0, 8)},
    {"sse41", &kOskriSse41, 0, span(0, 9)},
    {"sse42", &kOskriSse42, 0, span(0, 10) | bits({12, 13, 14})},
    {"avx", &kOskriAvx, 0, span(0, 10) | bits({12, 13, 14, 16})},
    {"avx2", &kOskriAvx2, 0, span(0, 23)},
    // The OS saves only x87 and SSE state: nothing that needs the YMM state may be reported.
    {"avx2_no_ymm_state", &kOskriAvx2, 0x3, span(0, 23) & ~bits({15, 16, 18, 23})},
    {"mpx", &kOskriMpx, 0, span(0, 23) | bits({28, 29, 36, 53})},
    {"mpx_no_bound_state", &kOskriMpx, 0x7, span(0, 23) | bits({28, 29, 53})},
    {"avx512", &kOskriAvx512, 0, span(0, 24) | bits({27, 28, 29, 34, 36, 37, 38, 49})},
    {"avx512_vnni", &kOskriAvx512Vnni, 0, span(0, 24) | bits({27, 28, 29, 34, 36, 37, 38, 48, 49})},
    {"avx512_vnni_no_zmm_state", &kOskriAvx512Vnni, 0x7, span(0, 23) | bits({28, 29, 49})},
    {"avx512_full", &kOskriAvx512Full, 0,
     span(0, 25) | bits({27, 28, 29, 30, 34, 35, 37, 38, 39, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55})},
    // Without the ZMM state the AVX-512 bits go; VAES, VPCLMULQDQ and GFNI need only AVX or nothing.
    {"avx512_full_no_zmm_state", &kOskriAvx512Full, 0x7,
     span(0, 23) | bits({25, 28, 29, 35, 45, 46, 47, 49, 50, 51, 52, 53, 54, 55})},
    // VAES and VPCLMULQDQ need the YMM state as well.
    {"avx512_full_sse_state_only", &kOskriAvx512Full, 0x3,
     span(0, 14) | bits({17, 19, 20, 21, 22, 25, 28, 29, 35, 45, 49, 50, 51, 52, 53, 54, 55})},
    {"dyr", &kOskriDyr, 0, span(0, 20) | bits({23, 27, 28, 29, 32, 33, 34})},
    {"dyr_e1", &kOskriDyrE1, 0, span(0, 20) | bits({23, 27, 28, 29, 32, 33, 34, 40, 41, 42})},
    {"low_power_ssse3", &kOskriLowPowerSsse3, 0, span(0, 8) | bits({11, 31})},
    {"low_power_sse42", &kOskriLowPowerSse42, 0, span(0, 14) | bits({17})},
    // SSE and SSE2 reported without FXSR cannot be used.
    {"no_fxsr", &kOskriNoFxsr, 0, bits({0, 1, 2, 3})},
    {"leaf0_only", &kOskriLeaf0Only, 0, bits({0})},
    {"amd_avx512", &kAmdAvx512, 0,
     span(0, 20) | bits({23, 24, 27, 28, 29, 30, 34, 35, 37, 38, 39, 42, 43, 44, 45, 46, 47, 48, 49, 50, 54})},
    {"amd_bulldozer", &kAmdBulldozer, 0, span(0, 10) | bits({12, 13, 14, 16, 20})},
    {"amd_barcelona", &kAmdBarcelona, 0, span(0, 7) | bits({12, 20})},
};

class FeatureWord : public CpuTest, public ::testing::WithParamInterface<word_case> {};

TEST_P(FeatureWord, BitsFollowCpuidAndRegisterState)
{
    const word_case &c = GetParam();
    if (c.xcr0)
        use_cpu(*c.cpu, c.xcr0);
    else
        use_cpu(*c.cpu);
    ASSERT_EQ(__oskri_qor_feature_indicator_x, 0u);
    __oskri_qor_features_init_x();
    EXPECT_EQ(__oskri_qor_feature_indicator_x, c.word) << std::hex << "differs in 0x"
                                                        << (__oskri_qor_feature_indicator_x ^ c.word);
}

INSTANTIATE_TEST_SUITE_P(Recorded, FeatureWord, ::testing::ValuesIn(kWords),
                         [](const ::testing::TestParamInfo<word_case> &i) { return std::string(i.param.name); });

// The first test fills the word; later tests read it without executing CPUID again.
TEST_F(CpuTest, FirstTestFillsWordOnce)
{
    use_cpu(kOskriAvx2);
    EXPECT_EQ(__oskri_qor_feature_indicator_x, 0u);
    EXPECT_EQ(qor_serv_has_features(0x9C2000), 1);
    EXPECT_EQ(__oskri_qor_feature_indicator_x, span(0, 23));
    EXPECT_EQ(qor_serv_has_features(0x6009000000), 0);
    EXPECT_EQ(qor_serv_has_features(0x400 | 0x10000), 1);
    EXPECT_EQ(cpuid_calls(1), 1);
}

TEST_F(CpuTest, PredicateFillsWordThatWasNeverFilled)
{
    use_cpu(kOskriMpx);
    EXPECT_EQ(qor_serv_cpuisjov(), 1);
    EXPECT_EQ(__oskri_qor_feature_indicator_x, span(0, 23) | bits({28, 29, 36, 53}));
    int leaf1 = cpuid_calls(1), leaf7 = cpuid_calls(7);
    EXPECT_EQ(qor_serv_cpuisjov(), 1);
    EXPECT_EQ(qor_serv_cpuhasgub_true(), 1);
    EXPECT_EQ(cpuid_calls(1), leaf1);
    EXPECT_EQ(cpuid_calls(7), leaf7);
}

// A filled word always has bit 0, so even a processor without features is not refilled.
TEST_F(CpuTest, WordWithBitZeroAloneIsNotRefilled)
{
    use_cpu(kOskriLeaf0Only);
    EXPECT_EQ(qor_serv_has_features((uint64_t)1 << 6), 0);
    EXPECT_EQ(qor_serv_has_features((uint64_t)1 << 6), 0);
    EXPECT_EQ(__oskri_qor_feature_indicator_x, 1u);
    EXPECT_EQ(cpuid_calls(0), 1);
}

// Leaves above the reported maximum answer unrelated data: they must not be read as features.
TEST_F(CpuTest, LeavesAboveMaximumAreNotRead)
{
    use_cpu(kOskriSse2);
    __oskri_qor_features_init_x();
    EXPECT_EQ(cpuid_calls(7), 0);
    EXPECT_EQ(cpuid_calls(0x14), 0);
    EXPECT_EQ(cpuid_calls(0x80000008u), 0);
}

TEST_F(CpuTest, RealProcessorHasBaseline)
{
    // No recorded source: the real instructions. Every x86-64 processor has SSE2.
    EXPECT_EQ(qor_serv_has_features(bits({0, 1, 4, 5, 6})), 1);
}

} // namespace
