// Through libqor.so: the real processor, and what the library exports of this area.
#include <dlfcn.h>
#include <stdlib.h>

#include <gtest/gtest.h>

#include "service/cpu.h"

namespace {

class SharedCpu : public ::testing::Test {
  protected:
    void SetUp() override
    {
        unsetenv("QOR_CPU_CLASS");
        unsetenv("QOR_CBWR");
        unsetenv("QOR_ENABLE_INSTRUCTIONS");
    }
};

// No processor of another vendor is detected as anything but the baseline.
TEST_F(SharedCpu, RealProcessorRunsBaseline)
{
    EXPECT_EQ(qor_serv_cpu_detect(), 0);
    EXPECT_EQ(qor_serv_zek_cpu_detect(), 0);
    EXPECT_EQ(qor_serv_cbwr_get_auto_branch(), 2);
}

TEST_F(SharedCpu, OverrideForcesClass)
{
    setenv("QOR_CPU_CLASS", "7", 1);
    EXPECT_EQ(qor_serv_cpu_detect(), 7);
    EXPECT_EQ(qor_serv_zek_cpu_detect(), 9);
}

TEST_F(SharedCpu, LockWordIsExportedAndSeamIsNot)
{
    void *self = dlopen(nullptr, RTLD_NOW);
    ASSERT_NE(self, nullptr);
    EXPECT_NE(dlsym(self, "QOR_Detect_Cpu_Global_Lock"), nullptr);
    EXPECT_NE(dlsym(self, "qor_serv_cbwr_set"), nullptr);
    for (const char *hidden : {"qor_serv_set_cpuid_source", "qor_serv_cpuid", "qor_serv_xgetbv",
                               "__oskri_qor_features_init_x", "qor_serv_cbwr_get_nolock"})
        EXPECT_EQ(dlsym(self, hidden), nullptr) << hidden;
    dlclose(self);
}

} // namespace
