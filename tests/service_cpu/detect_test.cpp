// Processor class detection: detector levels, classes and slots, the override, caps and branches.
#include <thread>
#include <vector>

#include "recorded_cpus.h"

namespace {

struct detect_case {
    const char *name;
    const recorded_cpu *cpu;
    uint64_t xcr0;  // 0: the processor's own
    int level, cls, slot, auto_branch;
};
void PrintTo(const detect_case &c, std::ostream *os) { *os << c.name; }

const detect_case kDetect[] = {
    {"sse2", &kOskriSse2, 0, 0, 0, 0, 4},
    {"ssse3", &kOskriSsse3, 0, 2, 2, 3, 6},
    {"sse41", &kOskriSse41, 0, 2, 2, 3, 7},
    {"sse42", &kOskriSse42, 0, 3, 3, 5, 8},
    {"avx", &kOskriAvx, 0, 4, 4, 6, 9},
    {"avx2", &kOskriAvx2, 0, 5, 5, 7, 10},
    {"mpx", &kOskriMpx, 0, 5, 5, 7, 10},
    {"avx512", &kOskriAvx512, 0, 7, 7, 9, 12},
    {"avx512_vnni", &kOskriAvx512Vnni, 0, 9, 7, 9, 14},
    {"avx512_full", &kOskriAvx512Full, 0, 9, 7, 9, 14},
    {"dyr", &kOskriDyr, 0, 6, 6, 8, 11},
    {"dyr_e1", &kOskriDyrE1, 0, 8, 6, 8, 13},
    {"low_power_ssse3", &kOskriLowPowerSsse3, 0, 2, 2, 3, 6},
    {"low_power_sse42", &kOskriLowPowerSse42, 0, 3, 3, 5, 8},
    // An OS that does not save the ZMM (or any AVX) state cannot run those kernels.
    {"avx512_vnni_no_zmm_state", &kOskriAvx512Vnni, 0x7, 5, 5, 7, 10},
    {"avx2_no_ymm_state", &kOskriAvx2, 0x3, 3, 3, 5, 8},
    // Another vendor's processors run the baseline whatever they have.
    {"amd_avx512", &kAmdAvx512, 0, 0, 0, 0, 2},
    {"amd_bulldozer", &kAmdBulldozer, 0, 0, 0, 0, 2},
    {"amd_barcelona", &kAmdBarcelona, 0, 0, 0, 0, 2},
};

class Detect : public CpuTest, public ::testing::WithParamInterface<detect_case> {
  protected:
    void SetUp() override
    {
        CpuTest::SetUp();
        const detect_case &c = GetParam();
        if (c.xcr0)
            use_cpu(*c.cpu, c.xcr0);
        else
            use_cpu(*c.cpu);
    }
};

TEST_P(Detect, ClassAndSlot)
{
    const detect_case &c = GetParam();
    EXPECT_EQ(qor_serv_get_cpu_type(0), -1);
    EXPECT_EQ(qor_serv_get_cpu_type(1), c.level);
    EXPECT_EQ(qor_serv_get_cpu_type(0), -1);  // a fresh level is not stored
    EXPECT_EQ(qor_serv_cpu_detect(), c.cls);
    EXPECT_EQ(qor_serv_zek_cpu_detect(), c.slot);
    EXPECT_EQ(qor_serv_get_cpu_type(0), c.cls);
    EXPECT_EQ(qor_serv_get_cpu_type(1), c.level);
    EXPECT_EQ(qor_serv_cbwr_get_auto_branch(), c.auto_branch);
}

TEST_P(Detect, SlotFirst)
{
    const detect_case &c = GetParam();
    EXPECT_EQ(qor_serv_zek_cpu_detect(), c.slot);
    EXPECT_EQ(qor_serv_cpu_detect(), c.cls);
}

INSTANTIATE_TEST_SUITE_P(Recorded, Detect, ::testing::ValuesIn(kDetect),
                         [](const ::testing::TestParamInfo<detect_case> &i) { return std::string(i.param.name); });

// The override "QOR_CPU_CLASS": read with "%i", it wins over everything, even the vendor rule.
struct override_case {
    const char *name;
    const char *value;
    int level, cls, slot;
};
void PrintTo(const override_case &c, std::ostream *os) { *os << c.name; }

const override_case kOverrides[] = {
    {"v0", "0", 0, 0, 0},         {"v1", "1", 1, 1, 1},           {"v2", "2", 2, 2, 3},
    {"v3", "3", 3, 3, 5},         {"v4", "4", 4, 4, 6},           {"v5", "5", 5, 5, 7},
    {"v6", "6", 6, 6, 8},         {"v7", "7", 7, 7, 9},           {"v8", "8", 8, 6, 8},
    {"v9", "9", 9, 7, 9},         {"hex", "0x7", 7, 7, 9},        {"hex_upper", "0X3", 3, 3, 5},
    {"octal", "010", 8, 6, 8},    {"octal_small", "06", 6, 6, 8}, {"leading_blank", " 4", 4, 4, 6},
    {"plus", "+2", 2, 2, 3},      {"trailing_text", "5th", 5, 5, 7},
};

class Override : public CpuTest, public ::testing::WithParamInterface<override_case> {};

TEST_P(Override, OnOtherVendorsProcessor)
{
    const override_case &c = GetParam();
    use_cpu(kAmdAvx512);
    setenv("QOR_CPU_CLASS", c.value, 1);
    EXPECT_EQ(qor_serv_get_cpu_type(1), c.level);
    EXPECT_EQ(qor_serv_cpu_detect(), c.cls);
    EXPECT_EQ(qor_serv_zek_cpu_detect(), c.slot);
    EXPECT_EQ(qor_serv_enable_instructions(2), 0);
}

TEST_P(Override, OnOskriProcessorWithBranchAndCap)
{
    const override_case &c = GetParam();
    use_cpu(kOskriAvx2);
    setenv("QOR_CPU_CLASS", c.value, 1);
    setenv("QOR_CBWR", "AVX", 1);
    setenv("QOR_ENABLE_INSTRUCTIONS", "SSE4_2", 1);
    EXPECT_EQ(qor_serv_cpu_detect(), c.cls);
    EXPECT_EQ(qor_serv_zek_cpu_detect(), c.slot);
    EXPECT_EQ(qor_serv_get_cpu_type(1), c.level);
}

INSTANTIATE_TEST_SUITE_P(Values, Override, ::testing::ValuesIn(kOverrides),
                         [](const ::testing::TestParamInfo<override_case> &i) { return std::string(i.param.name); });

// Values that are not an integer, or too long for the reader, leave the override unset.
class OverrideIgnored : public CpuTest, public ::testing::WithParamInterface<const char *> {};

TEST_P(OverrideIgnored, DetectionRuns)
{
    use_cpu(kOskriAvx2);
    setenv("QOR_CPU_CLASS", GetParam(), 1);
    EXPECT_EQ(qor_serv_cpu_detect(), 5);
    EXPECT_EQ(qor_serv_zek_cpu_detect(), 7);
    EXPECT_EQ(qor_serv_enable_instructions(1), 1);
}

INSTANTIATE_TEST_SUITE_P(Values, OverrideIgnored,
                         ::testing::Values("", "abc", "  ", "x5", "0000000000000000000000000000007"));

TEST_F(CpuTest, OverrideIsReadOnce)
{
    use_cpu(kOskriAvx2);
    setenv("QOR_CPU_CLASS", "2", 1);
    EXPECT_EQ(qor_serv_get_cpu_type(1), 2);
    setenv("QOR_CPU_CLASS", "4", 1);
    EXPECT_EQ(qor_serv_get_cpu_type(1), 2);
    EXPECT_EQ(qor_serv_cpu_detect(), 2);
}

// Caps from "QOR_ENABLE_INSTRUCTIONS": exact keywords, applied only when the processor has them.
struct cap_env_case {
    const char *name;
    const recorded_cpu *cpu;
    const char *value;
    int level, cls;
};
void PrintTo(const cap_env_case &c, std::ostream *os) { *os << c.name; }

const cap_env_case kCapEnv[] = {
    {"vnni_e1", &kOskriAvx512Vnni, "AVX512_E1", 9, 7},
    {"vnni_avx512", &kOskriAvx512Vnni, "AVX512", 7, 7},
    {"vnni_dyr_refused", &kOskriAvx512Vnni, "AVX512_DYR", 9, 7},
    {"vnni_dyr_e1_refused", &kOskriAvx512Vnni, "AVX512_DYR_E1", 9, 7},
    {"vnni_avx2", &kOskriAvx512Vnni, "AVX2", 5, 5},
    {"vnni_avx", &kOskriAvx512Vnni, "AVX", 4, 4},
    {"vnni_sse4_2", &kOskriAvx512Vnni, "SSE4_2", 3, 3},
    {"vnni_unknown", &kOskriAvx512Vnni, "SSSE3", 9, 7},
    {"avx512_e1_refused", &kOskriAvx512, "AVX512_E1", 7, 7},
    {"dyr_e1_dyr_e1", &kOskriDyrE1, "AVX512_DYR_E1", 8, 6},
    {"dyr_e1_dyr", &kOskriDyrE1, "AVX512_DYR", 6, 6},
    {"dyr_e1_avx512_refused", &kOskriDyrE1, "AVX512", 8, 6},
    {"dyr_e1_e1_refused", &kOskriDyrE1, "AVX512_E1", 8, 6},
    {"dyr_e1_avx2", &kOskriDyrE1, "AVX2", 5, 5},
    {"dyr_dyr_e1_refused", &kOskriDyr, "AVX512_DYR_E1", 6, 6},
    {"avx2_avx", &kOskriAvx2, "AVX", 4, 4},
    {"avx2_lower_case", &kOskriAvx2, "avx", 5, 5},
    {"avx2_trailing_blank", &kOskriAvx2, "AVX ", 5, 5},
    {"avx2_avx512_refused", &kOskriAvx2, "AVX512", 5, 5},
    {"avx2_sse4_2", &kOskriAvx2, "SSE4_2", 3, 3},
    {"avx_avx2_refused", &kOskriAvx, "AVX2", 4, 4},
    {"avx_sse4_2", &kOskriAvx, "SSE4_2", 3, 3},
    {"sse42_sse4_2", &kOskriSse42, "SSE4_2", 3, 3},
    {"sse42_avx_refused", &kOskriSse42, "AVX", 3, 3},
    {"ssse3_sse4_2_refused", &kOskriSsse3, "SSE4_2", 2, 2},
    {"amd_avx2", &kAmdAvx512, "AVX2", 0, 0},
};

class CapEnv : public CpuTest, public ::testing::WithParamInterface<cap_env_case> {};

TEST_P(CapEnv, LimitsDetection)
{
    const cap_env_case &c = GetParam();
    use_cpu(*c.cpu);
    setenv("QOR_ENABLE_INSTRUCTIONS", c.value, 1);
    EXPECT_EQ(qor_serv_get_cpu_type(1), c.level);
    EXPECT_EQ(qor_serv_cpu_detect(), c.cls);
}

INSTANTIATE_TEST_SUITE_P(Recorded, CapEnv, ::testing::ValuesIn(kCapEnv),
                         [](const ::testing::TestParamInfo<cap_env_case> &i) { return std::string(i.param.name); });

// qor_serv_enable_instructions: result, the five queryable flags and the level it leaves.
struct cap_call_case {
    const char *name;
    const recorded_cpu *cpu;
    int code, result;
    int sse4_2, avx, avx2, avx512_dyr, avx512;
    int level;
};
void PrintTo(const cap_call_case &c, std::ostream *os) { *os << c.name; }

const cap_call_case kCapCalls[] = {
    {"sse4_2", &kOskriAvx512Vnni, 0, 1, 1, 0, 0, 0, 0, 3},
    {"avx", &kOskriAvx512Vnni, 1, 1, 1, 1, 0, 0, 0, 4},
    {"avx2", &kOskriAvx512Vnni, 2, 1, 1, 1, 1, 0, 0, 5},
    {"avx512_dyr", &kOskriDyrE1, 3, 1, 1, 1, 1, 1, 0, 6},
    {"avx512", &kOskriAvx512Vnni, 4, 1, 1, 1, 1, 0, 1, 7},
    {"avx512_dyr_e1", &kOskriDyrE1, 5, 1, 1, 1, 1, 1, 0, 8},
    {"avx512_e1", &kOskriAvx512Vnni, 6, 1, 1, 1, 1, 0, 1, 9},
    // Refusals leave every flag as it was.
    {"dyr_on_vnni", &kOskriAvx512Vnni, 3, 0, 1, 1, 1, 1, 1, 9},
    {"dyr_e1_on_vnni", &kOskriAvx512Vnni, 5, 0, 1, 1, 1, 1, 1, 9},
    {"e1_on_dyr_e1", &kOskriDyrE1, 6, 0, 1, 1, 1, 1, 1, 8},
    {"avx512_on_avx2", &kOskriAvx2, 4, 0, 1, 1, 1, 1, 1, 5},
    {"below_range", &kOskriAvx512Vnni, -1, 0, 1, 1, 1, 1, 1, 9},
    {"above_range", &kOskriAvx512Vnni, 7, 0, 1, 1, 1, 1, 1, 9},
    {"other_vendor", &kAmdAvx512, 2, 0, 1, 1, 1, 1, 1, 0},
};

class CapCall : public CpuTest, public ::testing::WithParamInterface<cap_call_case> {};

TEST_P(CapCall, SetsFlagsOfItsRow)
{
    const cap_call_case &c = GetParam();
    use_cpu(*c.cpu);
    EXPECT_EQ(qor_serv_enable_instructions(c.code), c.result);
    EXPECT_EQ(qor_serv_is_sse4_2_enabled(), c.sse4_2);
    EXPECT_EQ(qor_serv_is_avx_enabled(), c.avx);
    EXPECT_EQ(qor_serv_is_avx2_enabled(), c.avx2);
    EXPECT_EQ(qor_serv_is_avx512_dyr_enabled(), c.avx512_dyr);
    EXPECT_EQ(qor_serv_is_avx512_enabled(), c.avx512);
    EXPECT_EQ(qor_serv_get_cpu_type(1), c.level);
}

INSTANTIATE_TEST_SUITE_P(Recorded, CapCall, ::testing::ValuesIn(kCapCalls),
                         [](const ::testing::TestParamInfo<cap_call_case> &i) { return std::string(i.param.name); });

TEST_F(CpuTest, QueriesReadCapFromEnvironment)
{
    use_cpu(kOskriAvx512Vnni);
    setenv("QOR_ENABLE_INSTRUCTIONS", "AVX", 1);
    EXPECT_EQ(qor_serv_is_avx2_enabled(), 0);
    EXPECT_EQ(qor_serv_is_avx_enabled(), 1);
    EXPECT_EQ(qor_serv_sngl_was_called(), 0);
}

TEST_F(CpuTest, RefusedCapFromEnvironmentLeavesFlags)
{
    use_cpu(kOskriAvx2);
    setenv("QOR_ENABLE_INSTRUCTIONS", "AVX512", 1);
    EXPECT_EQ(qor_serv_is_avx512_enabled(), 1);
    EXPECT_EQ(qor_serv_is_avx512_dyr_enabled(), 1);
    EXPECT_EQ(qor_serv_is_avx2_enabled(), 1);
    EXPECT_EQ(qor_serv_cpu_detect(), 5);
}

// After a cap call (by the host, or on its behalf from the environment) the variable is not read.
TEST_F(CpuTest, HostCapHidesEnvironment)
{
    use_cpu(kOskriAvx512Vnni);
    EXPECT_EQ(qor_serv_enable_instructions(2), 1);
    setenv("QOR_ENABLE_INSTRUCTIONS", "AVX", 1);
    EXPECT_EQ(qor_serv_cpu_detect(), 5);
}

TEST_F(CpuTest, EnvironmentReadOnlyOnce)
{
    use_cpu(kOskriAvx512Vnni);
    EXPECT_EQ(qor_serv_is_avx_enabled(), 1);  // variable unset: nothing applied
    setenv("QOR_ENABLE_INSTRUCTIONS", "AVX", 1);
    EXPECT_EQ(qor_serv_get_cpu_type(1), 9);
}

TEST_F(CpuTest, EachCapReplacesAllFlags)
{
    use_cpu(kOskriAvx512Vnni);
    EXPECT_EQ(qor_serv_enable_instructions(1), 1);
    EXPECT_EQ(qor_serv_get_cpu_type(1), 4);
    EXPECT_EQ(qor_serv_enable_instructions(6), 1);
    EXPECT_EQ(qor_serv_get_cpu_type(1), 9);
    EXPECT_EQ(qor_serv_enable_instructions(4), 1);
    EXPECT_EQ(qor_serv_get_cpu_type(1), 7);
    EXPECT_EQ(qor_serv_cpu_detect(), 7);
}

TEST_F(CpuTest, CapAfterDetectionKeepsClass)
{
    use_cpu(kOskriAvx512Vnni);
    EXPECT_EQ(qor_serv_cpu_detect(), 7);
    EXPECT_EQ(qor_serv_enable_instructions(1), 1);
    EXPECT_EQ(qor_serv_cpu_detect(), 7);
    EXPECT_EQ(qor_serv_zek_cpu_detect(), 9);
    EXPECT_EQ(qor_serv_get_cpu_type(1), 4);
}

// A fixed branch fixes the class; only a cap from the environment below it lowers it.
struct branch_class_case {
    const char *name;
    const recorded_cpu *cpu;
    const char *branch;  // "QOR_CBWR"
    const char *cap;     // "QOR_ENABLE_INSTRUCTIONS" or null
    int cls, slot;
};
void PrintTo(const branch_class_case &c, std::ostream *os) { *os << c.name; }

const branch_class_case kBranchClasses[] = {
    {"compatible", &kOskriAvx512Vnni, "COMPATIBLE", nullptr, 1, 1},
    {"sse2", &kOskriAvx512Vnni, "SSE2", nullptr, 0, 0},
    {"sse3", &kOskriAvx512Vnni, "SSE3", nullptr, 0, 0},
    {"ssse3", &kOskriAvx512Vnni, "SSSE3", nullptr, 2, 3},
    {"sse4_1", &kOskriAvx512Vnni, "SSE4_1", nullptr, 2, 3},
    {"sse4_2", &kOskriAvx512Vnni, "SSE4_2", nullptr, 3, 5},
    {"avx", &kOskriAvx512Vnni, "AVX", nullptr, 4, 6},
    {"avx2", &kOskriAvx512Vnni, "AVX2", nullptr, 5, 7},
    {"avx512", &kOskriAvx512Vnni, "AVX512", nullptr, 7, 9},
    {"avx512_e1", &kOskriAvx512Vnni, "AVX512_E1", nullptr, 7, 9},
    {"avx512_dyr", &kOskriDyrE1, "AVX512_DYR", nullptr, 6, 8},
    {"avx512_dyr_e1", &kOskriDyrE1, "AVX512_DYR_E1", nullptr, 6, 8},
    {"auto", &kOskriAvx512Vnni, "AUTO", nullptr, 7, 9},
    {"compatible_on_other_vendor", &kAmdAvx512, "COMPATIBLE", nullptr, 1, 1},
    {"compatible_with_cap", &kOskriAvx2, "COMPATIBLE", "AVX", 1, 1},
    {"avx2_with_cap_avx", &kOskriAvx2, "AVX2", "AVX", 4, 6},
    {"avx_with_cap_avx2", &kOskriAvx2, "AVX", "AVX2", 4, 6},
    {"avx512_with_cap_avx2", &kOskriAvx512Vnni, "AVX512", "AVX2", 5, 7},
    {"avx512_e1_with_cap_avx512", &kOskriAvx512Vnni, "AVX512_E1", "AVX512", 7, 9},
    {"sse4_2_with_cap_sse4_2", &kOskriAvx2, "SSE4_2", "SSE4_2", 3, 5},
    {"avx2_with_refused_cap", &kOskriAvx2, "AVX2", "AVX512_DYR", 5, 7},
    {"avx2_with_unknown_cap", &kOskriAvx2, "AVX2", "avx", 5, 7},
    {"auto_with_cap_avx", &kOskriAvx2, "AUTO", "AVX", 4, 6},
};

class BranchClass : public CpuTest, public ::testing::WithParamInterface<branch_class_case> {};

TEST_P(BranchClass, FixesClass)
{
    const branch_class_case &c = GetParam();
    use_cpu(*c.cpu);
    setenv("QOR_CBWR", c.branch, 1);
    if (c.cap)
        setenv("QOR_ENABLE_INSTRUCTIONS", c.cap, 1);
    EXPECT_EQ(qor_serv_cpu_detect(), c.cls);
    EXPECT_EQ(qor_serv_zek_cpu_detect(), c.slot);
}

INSTANTIATE_TEST_SUITE_P(Recorded, BranchClass, ::testing::ValuesIn(kBranchClasses),
                         [](const ::testing::TestParamInfo<branch_class_case> &i) { return std::string(i.param.name); });

// Branch 5 exists only through the call; it runs the SSE2 class.
TEST_F(CpuTest, CalledBranch5RunsSse2Class)
{
    use_cpu(kOskriAvx512Vnni);
    ASSERT_EQ(qor_serv_cbwr_set(5), 0);
    EXPECT_EQ(qor_serv_cpu_detect(), 0);
    EXPECT_EQ(qor_serv_zek_cpu_detect(), 0);
}

// A host cap does not lower a fixed branch: only the cap read from the environment does.
TEST_F(CpuTest, HostCapUnderFixedBranch)
{
    use_cpu(kOskriAvx2);
    ASSERT_EQ(qor_serv_cbwr_set(10), 0);
    EXPECT_EQ(qor_serv_enable_instructions(1), 1);
    EXPECT_EQ(qor_serv_cpu_detect(), 5);
}

TEST_F(CpuTest, ConcurrentFirstCallsAgree)
{
    use_cpu(kOskriAvx2);
    setenv("QOR_CBWR", "AUTO", 1);
    std::vector<std::thread> threads;
    int classes[8], slots[8], branches[8];
    for (int t = 0; t < 8; t++)
        threads.emplace_back([&, t] {
            // Half the threads read the branch first (its first read takes the same lock).
            if (t % 2)
                branches[t] = qor_serv_cbwr_get(1);
            classes[t] = qor_serv_cpu_detect();
            slots[t] = qor_serv_zek_cpu_detect();
            if (t % 2 == 0)
                branches[t] = qor_serv_cbwr_get(1);
        });
    for (auto &th : threads)
        th.join();
    for (int t = 0; t < 8; t++) {
        EXPECT_EQ(classes[t], 5);
        EXPECT_EQ(slots[t], 7);
        EXPECT_EQ(branches[t], 2);
    }
    EXPECT_EQ(QOR_Detect_Cpu_Global_Lock, 0);
}

TEST_F(CpuTest, RealProcessorOfOtherVendorRunsBaseline)
{
    EXPECT_EQ(qor_serv_cpu_detect(), 0);
    EXPECT_EQ(qor_serv_zek_cpu_detect(), 0);
    EXPECT_EQ(qor_serv_enable_instructions(2), 0);
}

} // namespace
