// Reproducibility branch: "QOR_CBWR", qor_serv_cbwr_set and the branch a processor supports.
#include <string>

#include "recorded_cpus.h"

namespace {

struct env_case {
    const char *name;
    const recorded_cpu *cpu;
    const char *value;
    int branch;
};
void PrintTo(const env_case &c, std::ostream *os) { *os << c.name; }

// Auto branches: avx2 10, avx 9, avx512_vnni 14, avx512 12, dyr_e1 13, dyr 11, sse41 7,
// ssse3 6, sse2 4, another vendor 2.
const env_case kEnv[] = {
    {"avx2_keyword", &kOskriAvx2, "AVX2", 10},
    {"avx2_branch_prefix", &kOskriAvx2, "BRANCH=AVX2", 10},
    {"avx_only_avx2", &kOskriAvx, "AVX2", 2},
    {"avx_only_branch_avx2", &kOskriAvx, "BRANCH=AVX2", 2},
    {"off_text", &kOskriAvx2, "OFF", 2},
    {"lower_case", &kOskriAvx2, "avx2", 2},
    {"trailing_option", &kOskriAvx2, "AVX2,STRICT", 2},
    {"empty_after_prefix", &kOskriAvx2, "BRANCH=", 2},
    {"lower_case_prefix", &kOskriAvx2, "branch=AVX2", 2},
    {"leading_blank", &kOskriAvx2, " AVX2", 2},
    {"auto", &kOskriAvx2, "AUTO", 2},
    {"compatible", &kOskriAvx2, "COMPATIBLE", 3},
    {"sse2", &kOskriAvx2, "SSE2", 4},
    {"sse3", &kOskriAvx2, "SSE3", 4},
    {"ssse3", &kOskriAvx2, "SSSE3", 6},
    {"sse4_1", &kOskriAvx2, "SSE4_1", 7},
    {"sse4_2", &kOskriAvx2, "SSE4_2", 8},
    {"avx", &kOskriAvx2, "AVX", 9},
    {"avx2_avx512", &kOskriAvx2, "AVX512", 2},
    {"avx2_avx512_dyr", &kOskriAvx2, "AVX512_DYR", 2},
    {"vnni_avx512_dyr", &kOskriAvx512Vnni, "AVX512_DYR", 2},
    {"vnni_avx512_dyr_e1", &kOskriAvx512Vnni, "AVX512_DYR_E1", 2},
    {"vnni_avx512", &kOskriAvx512Vnni, "AVX512", 12},
    {"vnni_avx512_e1", &kOskriAvx512Vnni, "AVX512_E1", 14},
    {"vnni_branch_avx512_e1", &kOskriAvx512Vnni, "BRANCH=AVX512_E1", 14},
    {"vnni_avx2", &kOskriAvx512Vnni, "AVX2", 10},
    {"avx512_avx512_dyr", &kOskriAvx512, "AVX512_DYR", 2},
    {"avx512_avx512", &kOskriAvx512, "AVX512", 12},
    {"avx512_avx512_e1", &kOskriAvx512, "AVX512_E1", 2},
    {"dyr_e1_avx512", &kOskriDyrE1, "AVX512", 2},
    {"dyr_e1_avx512_dyr", &kOskriDyrE1, "AVX512_DYR", 11},
    {"dyr_e1_avx512_dyr_e1", &kOskriDyrE1, "AVX512_DYR_E1", 13},
    {"dyr_e1_avx512_e1", &kOskriDyrE1, "AVX512_E1", 2},
    {"dyr_avx512_dyr", &kOskriDyr, "AVX512_DYR", 11},
    {"dyr_avx512_dyr_e1", &kOskriDyr, "AVX512_DYR_E1", 2},
    {"sse41_sse4_1", &kOskriSse41, "SSE4_1", 7},
    {"sse41_sse4_2", &kOskriSse41, "SSE4_2", 2},
    {"ssse3_ssse3", &kOskriSsse3, "SSSE3", 6},
    {"ssse3_sse4_1", &kOskriSsse3, "SSE4_1", 2},
    {"sse2_sse3", &kOskriSse2, "SSE3", 4},
    {"sse2_ssse3", &kOskriSse2, "SSSE3", 2},
    {"sse2_compatible", &kOskriSse2, "COMPATIBLE", 3},
    {"other_vendor_compatible", &kAmdAvx512, "COMPATIBLE", 3},
    {"other_vendor_sse2", &kAmdAvx512, "SSE2", 2},
    {"other_vendor_avx2", &kAmdAvx512, "AVX2", 2},
    {"other_vendor_auto", &kAmdAvx512, "AUTO", 2},
};

class BranchFromEnvironment : public CpuTest, public ::testing::WithParamInterface<env_case> {};

TEST_P(BranchFromEnvironment, ReadsKeyword)
{
    const env_case &c = GetParam();
    use_cpu(*c.cpu);
    setenv("QOR_CBWR", c.value, 1);
    EXPECT_EQ(qor_serv_cbwr_get(1), c.branch);
    EXPECT_EQ(qor_serv_cbwr_get(-1), c.branch);
}

TEST_P(BranchFromEnvironment, ReadsKeywordWithoutLock)
{
    const env_case &c = GetParam();
    use_cpu(*c.cpu);
    setenv("QOR_CBWR", c.value, 1);
    EXPECT_EQ(qor_serv_cbwr_get_nolock(1), c.branch);
    EXPECT_EQ(QOR_Detect_Cpu_Global_Lock, 0);
}

INSTANTIATE_TEST_SUITE_P(Recorded, BranchFromEnvironment, ::testing::ValuesIn(kEnv),
                         [](const ::testing::TestParamInfo<env_case> &i) { return std::string(i.param.name); });

TEST_F(CpuTest, UnsetBranchReadsOff)
{
    use_cpu(kOskriAvx2);
    EXPECT_EQ(qor_serv_cbwr_get(1), 1);
    EXPECT_EQ(qor_serv_cbwr_get(-1), 0);
}

TEST_F(CpuTest, EmptyBranchReadsOff)
{
    use_cpu(kOskriAvx2);
    setenv("QOR_CBWR", "", 1);
    EXPECT_EQ(qor_serv_cbwr_get(1), 1);
}

// A value too long for the reader is still an unrecognised value: AUTO, not OFF.
TEST_F(CpuTest, OverlongBranchReadsAuto)
{
    use_cpu(kOskriAvx2);
    setenv("QOR_CBWR", std::string(200, 'A').c_str(), 1);
    EXPECT_EQ(qor_serv_cbwr_get(1), 2);
}

TEST_F(CpuTest, RawQueryDoesNotReadEnvironment)
{
    use_cpu(kOskriAvx2);
    setenv("QOR_CBWR", "AVX2", 1);
    EXPECT_EQ(qor_serv_cbwr_get(-1), 0);
    EXPECT_EQ(qor_serv_cbwr_get(1), 10);
    EXPECT_EQ(qor_serv_cbwr_get(-1), 10);
}

TEST_F(CpuTest, OtherQueriesAreRefused)
{
    use_cpu(kOskriAvx2);
    for (int what : {0, 2, -2, 3})
        EXPECT_EQ(qor_serv_cbwr_get(what), -2) << what;
    EXPECT_EQ(qor_serv_cbwr_get_nolock(0), -2);
}

TEST_F(CpuTest, EnvironmentIsReadOnce)
{
    use_cpu(kOskriAvx2);
    setenv("QOR_CBWR", "AVX", 1);
    EXPECT_EQ(qor_serv_cbwr_get(1), 9);
    setenv("QOR_CBWR", "AVX2", 1);
    EXPECT_EQ(qor_serv_cbwr_get(1), 9);
}

// The cap narrows what the processor supports, so a branch above it is not kept.
TEST_F(CpuTest, CapLowersAutoBranch)
{
    use_cpu(kOskriAvx512Vnni);
    setenv("QOR_ENABLE_INSTRUCTIONS", "AVX", 1);
    setenv("QOR_CBWR", "AVX2", 1);
    EXPECT_EQ(qor_serv_cbwr_get_auto_branch(), 9);
    EXPECT_EQ(qor_serv_cbwr_get(1), 2);
}

TEST_F(CpuTest, OverrideSetsAutoBranch)
{
    use_cpu(kOskriAvx512Vnni);
    setenv("QOR_CPU_CLASS", "1", 1);
    EXPECT_EQ(qor_serv_cbwr_get_auto_branch(), 4);
}

TEST_F(CpuTest, OverrideOutsideLevelsGivesNoAutoBranch)
{
    use_cpu(kOskriAvx512Vnni);
    setenv("QOR_CPU_CLASS", "12", 1);
    EXPECT_EQ(qor_serv_cbwr_get_auto_branch(), -4);
}

struct set_case {
    const char *name;
    const recorded_cpu *cpu;
    int code, result, stored;
};
void PrintTo(const set_case &c, std::ostream *os) { *os << c.name; }

const set_case kSet[] = {
    {"avx", &kOskriAvx512Vnni, 9, 0, 9},
    {"masked_to_avx", &kOskriAvx512Vnni, 73, 0, 9},
    {"no_branch_15", &kOskriAvx512Vnni, 15, -4, 0},
    {"masked_to_63", &kOskriAvx512Vnni, -1, -4, 0},
    {"masked_to_0", &kOskriAvx512Vnni, 64, -4, 0},
    {"off_0", &kOskriAvx512Vnni, 0, 0, 0},
    {"off_1", &kOskriAvx512Vnni, 1, 0, 0},
    {"auto", &kOskriAvx512Vnni, 2, 0, 2},
    {"compatible", &kOskriAvx512Vnni, 3, 0, 3},
    {"sse3", &kOskriAvx512Vnni, 5, 0, 5},
    {"avx512", &kOskriAvx512Vnni, 12, 0, 12},
    {"avx512_e1", &kOskriAvx512Vnni, 14, 0, 14},
    {"vnni_excludes_dyr", &kOskriAvx512Vnni, 11, -3, 0},
    {"vnni_excludes_dyr_e1", &kOskriAvx512Vnni, 13, -3, 0},
    {"avx512_excludes_dyr", &kOskriAvx512, 11, -3, 0},
    {"avx512_above", &kOskriAvx512, 14, -3, 0},
    {"dyr_e1_excludes_avx512", &kOskriDyrE1, 12, -3, 0},
    {"dyr_e1_dyr", &kOskriDyrE1, 11, 0, 11},
    {"dyr_e1_dyr_e1", &kOskriDyrE1, 13, 0, 13},
    {"dyr_e1_above", &kOskriDyrE1, 14, -3, 0},
    {"avx_above", &kOskriAvx, 10, -3, 0},
    {"avx_avx", &kOskriAvx, 9, 0, 9},
    {"sse2_sse3_above", &kOskriSse2, 5, -3, 0},
    {"sse2_sse2", &kOskriSse2, 4, 0, 4},
    {"ssse3_sse3", &kOskriSsse3, 5, 0, 5},
    {"ssse3_above", &kOskriSsse3, 7, -3, 0},
    {"other_vendor_compatible", &kAmdAvx512, 3, 0, 3},
    {"other_vendor_auto", &kAmdAvx512, 2, 0, 2},
    {"other_vendor_sse2", &kAmdAvx512, 4, -3, 0},
    {"other_vendor_sse3", &kAmdAvx512, 5, -3, 0},
    {"other_vendor_avx2", &kAmdAvx512, 10, -3, 0},
    {"other_vendor_15", &kAmdAvx512, 15, -4, 0},
};

class BranchSet : public CpuTest, public ::testing::WithParamInterface<set_case> {};

TEST_P(BranchSet, ResultAndStoredCode)
{
    const set_case &c = GetParam();
    use_cpu(*c.cpu);
    EXPECT_EQ(qor_serv_cbwr_set(c.code), c.result);
    EXPECT_EQ(qor_serv_cbwr_get(-1), c.stored);
    EXPECT_EQ(QOR_Detect_Cpu_Global_Lock, 0);
}

INSTANTIATE_TEST_SUITE_P(Recorded, BranchSet, ::testing::ValuesIn(kSet),
                         [](const ::testing::TestParamInfo<set_case> &i) { return std::string(i.param.name); });

TEST_F(CpuTest, HostBranchIsFrozen)
{
    use_cpu(kOskriAvx2);
    EXPECT_EQ(qor_serv_cbwr_set(9), 0);
    EXPECT_EQ(qor_serv_cbwr_set(10), -8);
    EXPECT_EQ(qor_serv_cbwr_set(9), 0);
    EXPECT_EQ(qor_serv_cbwr_set(0), -8);
    EXPECT_EQ(qor_serv_cbwr_get(1), 9);
}

TEST_F(CpuTest, HostAutoIsFrozenAndHidesEnvironment)
{
    use_cpu(kOskriAvx2);
    setenv("QOR_CBWR", "AVX2", 1);
    EXPECT_EQ(qor_serv_cbwr_set(2), 0);
    EXPECT_EQ(qor_serv_cbwr_get(1), 2);
    EXPECT_EQ(qor_serv_cbwr_set(9), -8);
}

TEST_F(CpuTest, BranchFixedAfterDetection)
{
    use_cpu(kOskriAvx2);
    EXPECT_EQ(qor_serv_cpu_detect(), 5);
    EXPECT_EQ(qor_serv_cbwr_set(0), 0);
    EXPECT_EQ(qor_serv_cbwr_set(1), -8);
    EXPECT_EQ(qor_serv_cbwr_set(10), -8);
    EXPECT_EQ(qor_serv_cbwr_get(1), 1);
}

TEST_F(CpuTest, EnvironmentBranchFixedAfterDetection)
{
    use_cpu(kOskriAvx2);
    setenv("QOR_CBWR", "AVX2", 1);
    EXPECT_EQ(qor_serv_cpu_detect(), 5);
    EXPECT_EQ(qor_serv_cbwr_set(10), 0);
    EXPECT_EQ(qor_serv_cbwr_set(9), -8);
}

// A branch from the environment may be replaced by the host until detection.
TEST_F(CpuTest, EnvironmentBranchCanBeReplaced)
{
    use_cpu(kOskriAvx2);
    setenv("QOR_CBWR", "AVX2", 1);
    EXPECT_EQ(qor_serv_cbwr_get(1), 10);
    EXPECT_EQ(qor_serv_cbwr_set(9), 0);
    EXPECT_EQ(qor_serv_cbwr_get(1), 9);
    EXPECT_EQ(qor_serv_cbwr_set(4), 0);
    EXPECT_EQ(qor_serv_cbwr_get(1), 4);
    EXPECT_EQ(qor_serv_cpu_detect(), 0);
}

// OFF set by the host stops the environment from being read, and stays replaceable.
TEST_F(CpuTest, HostOffHidesEnvironment)
{
    use_cpu(kOskriAvx2);
    setenv("QOR_CBWR", "AVX2", 1);
    EXPECT_EQ(qor_serv_cbwr_set(1), 0);
    EXPECT_EQ(qor_serv_cbwr_get(1), 1);
    EXPECT_EQ(qor_serv_cbwr_set(9), 0);
    EXPECT_EQ(qor_serv_cbwr_get(1), 9);
}

TEST_F(CpuTest, RefusedSetLeavesBranch)
{
    use_cpu(kOskriAvx);
    EXPECT_EQ(qor_serv_cbwr_set(10), -3);
    EXPECT_EQ(qor_serv_cbwr_get(-1), 0);
    setenv("QOR_CBWR", "SSE4_2", 1);
    EXPECT_EQ(qor_serv_cbwr_get(1), 8);
}

} // namespace
