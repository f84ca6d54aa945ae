// Fatal detection outcomes: an unsupported override value and a processor without SSE2 print
// their messages and end the process with status 1, or return -1 to a host exit handler.
#include <unistd.h>

#include "recorded_cpus.h"
#include "service/life.h"

namespace {

int exit_calls;
int exit_code;

int recording_exit(int code)
{
    exit_calls++;
    exit_code = code;
    return 0;
}

const char kNoSse2[] = "Oskri QOR FATAL ERROR: This system does not meet the minimum requirements for use of the "
                       "Oskri(R) Qorvane.\nThe processor must support the Oskri(R) Streaming SIMD 2 Extensions "
                       "(Oskri(R) SSE2) instructions.\n";

// Runs statement in a death-test child whose standard output goes to the checked stream.
#define EXPECT_EXIT_1_PRINTING(statement, regex)                                                                  \
    EXPECT_EXIT(                                                                                                  \
        {                                                                                                         \
            dup2(2, 1);                                                                                           \
            statement;                                                                                            \
        },                                                                                                        \
        ::testing::ExitedWithCode(1), regex)

TEST_F(CpuTest, OverrideTenEndsProcess)
{
    use_cpu(kOskriAvx2);
    setenv("QOR_CPU_CLASS", "10", 1);
    EXPECT_EXIT_1_PRINTING(qor_serv_cpu_detect(), "Oskri QOR ERROR: CPU 10 is not supported\\.");
}

TEST_F(CpuTest, OverrideTenEndsProcessFromSlotQuery)
{
    use_cpu(kAmdAvx512);
    setenv("QOR_CPU_CLASS", "0xA", 1);
    EXPECT_EXIT_1_PRINTING(qor_serv_zek_cpu_detect(), "Oskri QOR ERROR: CPU 10 is not supported\\.");
}

TEST_F(CpuTest, NoSse2EndsProcess)
{
    use_cpu(kOskriNoFxsr);
    EXPECT_EXIT_1_PRINTING(qor_serv_cpu_detect(), "minimum requirements.*\n.*SSE2\\) instructions\\.");
}

TEST_F(CpuTest, NoSse2EndsProcessFromFreshLevel)
{
    use_cpu(kOskriLeaf0Only);
    EXPECT_EXIT_1_PRINTING(qor_serv_get_cpu_type(1), "minimum requirements.*\n.*SSE2\\) instructions\\.");
}

struct bad_override {
    const char *name;
    const char *value;
    const char *message;
};
void PrintTo(const bad_override &c, std::ostream *os) { *os << c.name; }

const bad_override kBadOverrides[] = {
    {"ten", "10", "Oskri QOR ERROR: CPU 10 is not supported.\n"},
    {"hex_ten", "0xA", "Oskri QOR ERROR: CPU 10 is not supported.\n"},
    {"octal_ten", "012", "Oskri QOR ERROR: CPU 10 is not supported.\n"},
    {"eleven", "11", "Oskri QOR ERROR: CPU 11 is not supported.\n"},
    {"negative", "-1", "Oskri QOR ERROR: CPU -1 is not supported.\n"},
};

class BadOverride : public CpuTest, public ::testing::WithParamInterface<bad_override> {
  protected:
    void SetUp() override
    {
        CpuTest::SetUp();
        exit_calls = 0;
        qor_serv_set_exit_handler(recording_exit);
    }
};

// With a host handler that returns, nothing is stored and the next call tries again.
TEST_P(BadOverride, HandlerReturnsMinusOne)
{
    use_cpu(kOskriAvx2);
    setenv("QOR_CPU_CLASS", GetParam().value, 1);
    int cls = 0;
    std::string out = captured_stdout([&] { cls = qor_serv_cpu_detect(); });
    EXPECT_EQ(cls, -1);
    EXPECT_EQ(out, GetParam().message);
    EXPECT_EQ(exit_calls, 1);
    EXPECT_EQ(exit_code, 1);
    EXPECT_EQ(qor_serv_get_cpu_type(0), -1);
    ASSERT_EQ(QOR_Detect_Cpu_Global_Lock, 0);  // a held lock would hang the next call
    out = captured_stdout([&] { cls = qor_serv_zek_cpu_detect(); });
    EXPECT_EQ(cls, -1);
    EXPECT_EQ(out, GetParam().message);
    EXPECT_EQ(exit_calls, 2);
}

INSTANTIATE_TEST_SUITE_P(Values, BadOverride, ::testing::ValuesIn(kBadOverrides),
                         [](const ::testing::TestParamInfo<bad_override> &i) { return std::string(i.param.name); });

TEST_F(CpuTest, NoSse2WithReturningHandler)
{
    use_cpu(kOskriNoFxsr);
    exit_calls = 0;
    qor_serv_set_exit_handler(recording_exit);
    int cls = 0;
    std::string out = captured_stdout([&] { cls = qor_serv_cpu_detect(); });
    EXPECT_EQ(cls, -1);
    EXPECT_EQ(out, kNoSse2);
    EXPECT_EQ(exit_calls, 1);
    EXPECT_EQ(exit_code, 1);
    EXPECT_EQ(qor_serv_get_cpu_type(0), -1);
    ASSERT_EQ(QOR_Detect_Cpu_Global_Lock, 0);  // a held lock would hang the next call

    int level = 0;
    out = captured_stdout([&] { level = qor_serv_get_cpu_type(1); });
    EXPECT_EQ(level, -1);
    EXPECT_EQ(out, kNoSse2);
    EXPECT_EQ(exit_calls, 2);
}

// Another vendor's processor is never refused, and a fixed branch does not ask the detector.
TEST_F(CpuTest, CompatibleBranchOnProcessorWithoutSse2)
{
    use_cpu(kOskriLeaf0Only);
    setenv("QOR_CBWR", "COMPATIBLE", 1);
    EXPECT_EQ(qor_serv_cpu_detect(), 1);
}

} // namespace
