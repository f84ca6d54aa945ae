// Cache information: measured under OFF, fixed under any other branch.
#include <thread>
#include <vector>

#include "recorded_cpus.h"

namespace {

struct cache_case {
    const char *name;
    const recorded_cpu *cpu;
    const char *branch;  // "QOR_CBWR", or null for none (OFF)
    int64_t sizes[5];
    int measured;  // whether CPUID leaf 4 is read
};
void PrintTo(const cache_case &c, std::ostream *os) { *os << c.name; }

const int64_t K = 1024, M = 1024 * 1024;

const cache_case kCaches[] = {
    // L1 data, L2, L3; the L1 instruction cache is skipped.
    {"measured_three_levels", &kOskriAvx2, nullptr, {3, 32 * K, 256 * K, 8 * M, 0}, 1},
    // Four levels at most; the L3 has two physical line partitions.
    {"measured_four_levels", &kOskriFiveCaches, nullptr, {4, 48 * K, 1280 * K, 24 * M, 128 * M}, 1},
    // No leaf-4 data (another vendor reports its caches elsewhere).
    {"measured_nothing", &kAmdAvx512, nullptr, {0, 0, 0, 0, 0}, 1},
    // Leaf 4 lies above the highest leaf: nothing to measure.
    {"measured_leaf4_missing", &kOskriSse2, nullptr, {0, 0, 0, 0, 0}, 0},
    // A leaf 4 that never reports its end still ends.
    {"measured_endless", &kOskriEndlessLeaf4, nullptr, {0, 0, 0, 0, 0}, 1},
    {"auto_class5", &kOskriAvx2, "AUTO", {3, 32768, 262144, 4194304, 0}, 0},
    {"auto_class3", &kOskriSse42, "AUTO", {3, 32768, 262144, 4194304, 0}, 0},
    {"auto_class2", &kOskriSsse3, "AUTO", {2, 32768, 262144, 0, 0}, 0},
    {"auto_other_vendor", &kAmdAvx512, "AUTO", {2, 32768, 262144, 0, 0}, 0},
    {"compatible", &kOskriAvx2, "COMPATIBLE", {2, 32768, 262144, 0, 0}, 0},
    {"sse2", &kOskriAvx2, "SSE2", {2, 32768, 262144, 0, 0}, 0},
    {"ssse3", &kOskriAvx2, "SSSE3", {2, 32768, 262144, 0, 0}, 0},
    {"sse4_1", &kOskriAvx2, "SSE4_1", {2, 32768, 262144, 0, 0}, 0},
    {"sse4_2", &kOskriAvx2, "SSE4_2", {3, 32768, 262144, 4194304, 0}, 0},
    {"avx2", &kOskriAvx2, "AVX2", {3, 32768, 262144, 4194304, 0}, 0},
    {"avx512_e1", &kOskriAvx512Vnni, "AVX512_E1", {3, 32768, 262144, 4194304, 0}, 0},
    {"avx512_dyr", &kOskriDyr, "AVX512_DYR", {3, 32768, 262144, 4194304, 0}, 0},
};

class Caches : public CpuTest, public ::testing::WithParamInterface<cache_case> {
  protected:
    void SetUp() override
    {
        CpuTest::SetUp();
        use_cpu(*GetParam().cpu);
        if (GetParam().branch)
            setenv("QOR_CBWR", GetParam().branch, 1);
    }
};

TEST_P(Caches, Table)
{
    const cache_case &c = GetParam();
    int64_t sizes[5] = {-7, -7, -7, -7, -7};
    qor_serv_cache_info(sizes);
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(sizes[i], c.sizes[i]) << "entry " << i;
    EXPECT_EQ(cpuid_calls(4) > 0, c.measured == 1);
}

TEST_P(Caches, SizeByLevel)
{
    const cache_case &c = GetParam();
    int64_t n = c.sizes[0];
    // Level 0 is the last recorded level (entry 0 itself when nothing is recorded).
    EXPECT_EQ(qor_serv_get_cache_size(0), c.sizes[n]);
    for (int level = 1; level <= 4; level++)
        EXPECT_EQ(qor_serv_get_cache_size(level), level <= n ? c.sizes[level] : -1) << "level " << level;
    EXPECT_EQ(qor_serv_get_cache_size(5), -1);
    EXPECT_EQ(qor_serv_get_cache_size(-1), -1);
}

INSTANTIATE_TEST_SUITE_P(Recorded, Caches, ::testing::ValuesIn(kCaches),
                         [](const ::testing::TestParamInfo<cache_case> &i) { return std::string(i.param.name); });

// The branch in force at the first query decides for the rest of the process.
TEST_F(CpuTest, MeasuredSizesStayAfterBranchChange)
{
    use_cpu(kOskriAvx2);
    EXPECT_EQ(qor_serv_get_cache_size(0), 8 * M);
    ASSERT_EQ(qor_serv_cbwr_set(8), 0);
    EXPECT_EQ(qor_serv_get_cache_size(0), 8 * M);
    int calls = cpuid_calls(4);
    EXPECT_EQ(qor_serv_get_cache_size(1), 32 * K);
    EXPECT_EQ(cpuid_calls(4), calls);
}

TEST_F(CpuTest, FixedSizesStayAfterBranchChange)
{
    use_cpu(kOskriAvx2);
    setenv("QOR_CBWR", "AVX2", 1);
    EXPECT_EQ(qor_serv_get_cache_size(0), 4194304);
    ASSERT_EQ(qor_serv_cbwr_set(1), 0);
    EXPECT_EQ(qor_serv_cbwr_get(1), 1);
    EXPECT_EQ(qor_serv_get_cache_size(0), 4194304);
    EXPECT_EQ(cpuid_calls(4), 0);
}

TEST_F(CpuTest, ConcurrentFirstQueriesAgree)
{
    use_cpu(kOskriFiveCaches);
    std::vector<std::thread> threads;
    int64_t last[8], l2[8];
    for (int t = 0; t < 8; t++)
        threads.emplace_back([&, t] {
            last[t] = qor_serv_get_cache_size(0);
            l2[t] = qor_serv_get_cache_size(2);
        });
    for (auto &th : threads)
        th.join();
    for (int t = 0; t < 8; t++) {
        EXPECT_EQ(last[t], 128 * M);
        EXPECT_EQ(l2[t], 1280 * K);
    }
    // Measured once: six descriptors and the end marker are never reached (four recorded).
    EXPECT_EQ(cpuid_calls(4), 5);
}

TEST_F(CpuTest, RealProcessorCacheTableIsConsistent)
{
    int64_t sizes[5];
    qor_serv_cache_info(sizes);
    ASSERT_GE(sizes[0], 0);
    ASSERT_LE(sizes[0], 4);
    for (int i = 1; i <= 4; i++) {
        if (i <= sizes[0])
            EXPECT_GT(sizes[i], 0);
        else
            EXPECT_EQ(sizes[i], 0);
    }
}

} // namespace
