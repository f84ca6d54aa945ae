// Processor predicates, with and without a reproducibility branch that fixes the instruction set.
#include "recorded_cpus.h"

namespace {

struct predicate_case {
    const char *name;
    const recorded_cpu *cpu;
    int oskri, hasgub, hasfyo, pelo_sse4_2, pelo_ssse3, jov, vyr, jdu, bulldozer, barcelona, microarchitecture;
};
void PrintTo(const predicate_case &c, std::ostream *os) { *os << c.name; }

// With no branch set (OFF). Microarchitecture codes: class 3 with AES 66, class 4 128, class 2 33
// with SSE4.1 and 32 without; 0 otherwise and on other vendors.
const predicate_case kPredicates[] = {
    {"sse2", &kOskriSse2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {"ssse3", &kOskriSsse3, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 32},
    {"sse41", &kOskriSse41, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 33},
    {"sse42", &kOskriSse42, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 66},
    {"avx", &kOskriAvx, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 128},
    // A big core has every instruction of the low-power sets: the feature test says so too.
    {"avx2", &kOskriAvx2, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0},
    {"mpx", &kOskriMpx, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0},
    {"avx512_vnni", &kOskriAvx512Vnni, 1, 1, 1, 1, 1, 0, 0, 1, 0, 0, 0},
    {"dyr_e1", &kOskriDyrE1, 1, 1, 1, 1, 1, 0, 1, 0, 0, 0, 0},
    {"dyr", &kOskriDyr, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0},
    {"low_power_ssse3", &kOskriLowPowerSsse3, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 32},
    {"low_power_sse42", &kOskriLowPowerSse42, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 66},
    {"amd_avx512", &kAmdAvx512, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {"amd_bulldozer", &kAmdBulldozer, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0},
    {"amd_barcelona", &kAmdBarcelona, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0},
};

class Predicates : public CpuTest, public ::testing::WithParamInterface<predicate_case> {};

TEST_P(Predicates, AnswerForTheProcessor)
{
    const predicate_case &c = GetParam();
    use_cpu(*c.cpu);
    EXPECT_EQ(qor_serv_oskri_cpu_true(), c.oskri);
    EXPECT_EQ(qor_serv_oskri_cpu(), c.oskri);
    EXPECT_EQ(qor_serv_cpuhasgub_true(), c.hasgub);
    EXPECT_EQ(qor_serv_cpuhasgub(), c.hasgub);
    EXPECT_EQ(qor_serv_cpuhasfyo(), c.hasfyo);
    EXPECT_EQ(qor_serv_cpuispelosse4_2(), c.pelo_sse4_2);
    EXPECT_EQ(qor_serv_cpuispelossse3(), c.pelo_ssse3);
    EXPECT_EQ(qor_serv_cpuisjov(), c.jov);
    EXPECT_EQ(qor_serv_cpuisvyr(), c.vyr);
    EXPECT_EQ(qor_serv_cpuisjdu(), c.jdu);
    EXPECT_EQ(qor_serv_cpuisbulldozer(), c.bulldozer);
    EXPECT_EQ(qor_serv_cpuisitbarcelona(), c.barcelona);
    EXPECT_EQ(qor_serv_get_microarchitecture(), c.microarchitecture);
}

INSTANTIATE_TEST_SUITE_P(Recorded, Predicates, ::testing::ValuesIn(kPredicates),
                         [](const ::testing::TestParamInfo<predicate_case> &i) { return std::string(i.param.name); });

// COMPATIBLE fixes no instruction set at all: every predicate answers 0 without asking the processor.
TEST_F(CpuTest, CompatibleBranchAnswersWithoutProcessor)
{
    use_cpu(kOskriMpx);
    setenv("QOR_CBWR", "COMPATIBLE", 1);
    EXPECT_EQ(qor_serv_cbwr_get(1), 3);
    EXPECT_EQ(qor_serv_oskri_cpu(), 0);
    EXPECT_EQ(qor_serv_cpuhasgub(), 0);
    EXPECT_EQ(qor_serv_cpuhasfyo(), 0);
    EXPECT_EQ(qor_serv_cpuispelosse4_2(), 0);
    EXPECT_EQ(qor_serv_cpuispelossse3(), 0);
    EXPECT_EQ(qor_serv_cpuisjov(), 0);
    EXPECT_EQ(qor_serv_cpuisbulldozer(), 0);
    EXPECT_EQ(qor_serv_cpuisitbarcelona(), 0);
    EXPECT_EQ(qor_serv_get_microarchitecture(), 0);
    EXPECT_EQ(cpuid_calls_total(), 0);
    // The unbranched answers stay available.
    EXPECT_EQ(qor_serv_oskri_cpu_true(), 1);
    EXPECT_EQ(qor_serv_cpuhasgub_true(), 1);
}

TEST_F(CpuTest, CompatibleBranchOnOtherVendorsPart)
{
    use_cpu(kAmdBulldozer);
    setenv("QOR_CBWR", "COMPATIBLE", 1);
    EXPECT_EQ(qor_serv_cpuisbulldozer(), 0);
    EXPECT_EQ(qor_serv_cpuisitbarcelona(), 0);
    EXPECT_EQ(qor_serv_oskri_cpu(), 0);
}

TEST_F(CpuTest, VyrIsZeroUnderCompatible)
{
    use_cpu(kOskriDyrE1);
    setenv("QOR_CBWR", "COMPATIBLE", 1);
    EXPECT_EQ(qor_serv_cpuisvyr(), 0);
}

TEST_F(CpuTest, VyrUnderItsBranch)
{
    use_cpu(kOskriDyrE1);
    setenv("QOR_CBWR", "AVX512_DYR_E1", 1);
    EXPECT_EQ(qor_serv_cbwr_get(1), 13);
    EXPECT_EQ(qor_serv_cpuisvyr(), 1);
}

TEST_F(CpuTest, VyrUnderLowerBranch)
{
    use_cpu(kOskriDyrE1);
    setenv("QOR_CBWR", "AVX512_DYR", 1);
    EXPECT_EQ(qor_serv_cbwr_get(1), 11);
    EXPECT_EQ(qor_serv_cpuisvyr(), 0);
}

TEST_F(CpuTest, JduUnderItsBranch)
{
    use_cpu(kOskriAvx512Vnni);
    setenv("QOR_CBWR", "AVX512_E1", 1);
    EXPECT_EQ(qor_serv_cpuisjdu(), 1);
}

TEST_F(CpuTest, JduUnderAvx512Branch)
{
    use_cpu(kOskriAvx512Vnni);
    setenv("QOR_CBWR", "AVX512", 1);
    EXPECT_EQ(qor_serv_cpuisjdu(), 0);
}

// vyr and jdu keep the answer of their first call even when the branch changes later.
TEST_F(CpuTest, VyrKeepsFirstAnswer)
{
    use_cpu(kOskriDyrE1);
    EXPECT_EQ(qor_serv_cpuisvyr(), 1);
    ASSERT_EQ(qor_serv_cbwr_set(11), 0);
    EXPECT_EQ(qor_serv_cbwr_get(1), 11);
    EXPECT_EQ(qor_serv_cpuisvyr(), 1);
}

TEST_F(CpuTest, JduKeepsFirstAnswer)
{
    use_cpu(kOskriAvx512Vnni);
    EXPECT_EQ(qor_serv_cpuisjdu(), 1);
    ASSERT_EQ(qor_serv_cbwr_set(12), 0);
    EXPECT_EQ(qor_serv_cpuisjdu(), 1);
}

TEST_F(CpuTest, JduUnderFixedBranchAtFirstCall)
{
    use_cpu(kOskriAvx512Vnni);
    ASSERT_EQ(qor_serv_cbwr_set(12), 0);
    EXPECT_EQ(qor_serv_cpuisjdu(), 0);
}

// A branch other than OFF/AUTO replaces the processor's answer.
TEST_F(CpuTest, Sse41BranchFixesGubAndFyo)
{
    use_cpu(kOskriAvx2);
    setenv("QOR_CBWR", "SSE4_1", 1);
    EXPECT_EQ(qor_serv_cpuhasgub(), 1);
    EXPECT_EQ(qor_serv_cpuhasfyo(), 0);
    EXPECT_EQ(qor_serv_oskri_cpu(), 1);
}

TEST_F(CpuTest, Sse2BranchOnOskriProcessor)
{
    use_cpu(kOskriAvx512Vnni);
    setenv("QOR_CBWR", "SSE2", 1);
    EXPECT_EQ(qor_serv_cbwr_get(1), 4);
    EXPECT_EQ(qor_serv_oskri_cpu(), 1);
    EXPECT_EQ(qor_serv_cpuhasgub(), 0);
    EXPECT_EQ(qor_serv_cpuhasfyo(), 0);
    EXPECT_EQ(qor_serv_cpuispelosse4_2(), 0);
    EXPECT_EQ(qor_serv_cpuisjdu(), 0);
}

TEST_F(CpuTest, Sse42BranchGivesFyoAndBaseMicroarchitecture)
{
    use_cpu(kOskriSse42);
    setenv("QOR_CBWR", "SSE4_2", 1);
    EXPECT_EQ(qor_serv_cpuhasfyo(), 1);
    // Class 3 with AES, but the branch is not OFF: the AES variant is not chosen.
    EXPECT_EQ(qor_serv_get_microarchitecture(), 64);
    EXPECT_EQ(qor_serv_get_microarchitecture(), 64);
}

TEST_F(CpuTest, AutoBranchGivesBaseMicroarchitecture)
{
    use_cpu(kOskriSse42);
    setenv("QOR_CBWR", "AUTO", 1);
    EXPECT_EQ(qor_serv_get_microarchitecture(), 64);
    // AUTO is not a fixed branch: the predicates still ask the processor.
    EXPECT_EQ(qor_serv_cpuhasgub(), 1);
    EXPECT_EQ(qor_serv_oskri_cpu(), 1);
}

// On another vendor's processor the microarchitecture is 0 under OFF and AUTO.
TEST_F(CpuTest, OtherVendorMicroarchitectureUnderAuto)
{
    use_cpu(kAmdAvx512);
    setenv("QOR_CBWR", "AUTO", 1);
    EXPECT_EQ(qor_serv_get_microarchitecture(), 0);
    EXPECT_EQ(qor_serv_cpuispelosse4_2(), 0);
}

// The vendor test runs CPUID leaf 0 once; the feature word once; bulldozer's FMA4 test once.
TEST_F(CpuTest, CachedPredicatesDoNotAskAgain)
{
    use_cpu(kAmdBulldozer);
    EXPECT_EQ(qor_serv_cpuisbulldozer(), 1);
    EXPECT_EQ(qor_serv_cpuisitbarcelona(), 0);
    int total = cpuid_calls_total();
    EXPECT_EQ(qor_serv_cpuisbulldozer(), 1);
    EXPECT_EQ(qor_serv_cpuisitbarcelona(), 0);
    EXPECT_EQ(qor_serv_oskri_cpu_true(), 0);
    EXPECT_EQ(qor_serv_oskri_cpu_true(), 0);
    EXPECT_EQ(cpuid_calls_total(), total + 1);  // only the first Oskri vendor test
}

TEST_F(CpuTest, JovNeedsMpxStateFromOs)
{
    use_cpu(kOskriMpx, 0x7);
    EXPECT_EQ(qor_serv_cpuisjov(), 0);
}

TEST_F(CpuTest, BulldozerNeedsUsableAvx)
{
    use_cpu(kAmdBulldozer, 0x3);
    EXPECT_EQ(qor_serv_cpuisbulldozer(), 0);
}

TEST_F(CpuTest, RealProcessorIsNotOskri)
{
    EXPECT_EQ(qor_serv_oskri_cpu_true(), 0);
    EXPECT_EQ(qor_serv_get_microarchitecture(), 0);
}

} // namespace
