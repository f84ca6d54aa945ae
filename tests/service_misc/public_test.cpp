// What a host linked against libqor.so sees of the helpers, life-cycle hooks, timers and the
// threading layer.
#include <gtest/gtest.h>
#include <dlfcn.h>
#include "qor.h"

namespace {

int last_code;
int keep_going(int code)
{
    last_code = code;
    return 0;
}

int stop_now(int *, int *, char *, int)
{
    return 1;
}

TEST(PublicServices, ThreadingAnswersOneThread)
{
    qor_serv_set_num_threads(8);
    EXPECT_EQ(qor_serv_get_max_threads(), 1);
    EXPECT_EQ(qor_serv_domain_get_max_threads(1), 1);
    EXPECT_EQ(qor_serv_domain_set_num_threads(4, 2), 1);
    EXPECT_EQ(qor_serv_get_dynamic(), 1);
    EXPECT_EQ(qor_serv_get_num_stripes(), 1);
    EXPECT_EQ(qor_serv_set_num_threads_local(3), 1);
    int logical = qor_serv_get_nlogicalcores();
    EXPECT_GE(logical, 1);
    EXPECT_GE(logical, qor_serv_get_ncpus() * qor_serv_get_ncorespercpu());
    EXPECT_TRUE(qor_serv_get_ht() == 0 || qor_serv_get_ht() == 1);
}

TEST(PublicServices, TimersAndHooks)
{
    double t0 = qor_serv_dsecnd();
    double t1 = qor_serv_dsecnd();
    EXPECT_GE(t1, t0);
    EXPECT_GT(qor_serv_get_clocks_frequency(), 0.0);
    uint64_t c = 0;
    EXPECT_GT(qor_serv_get_cpu_clocks(&c), 0u);
    EXPECT_GT(c, 0u);

    qor_serv_set_exit_handler(keep_going);
    qor_serv_set_exit_handler(nullptr);
    // The first installation hands back the library's default hook, which answers "go on".
    qor_progress_fn first = qor_serv_set_progress(stop_now);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first(nullptr, nullptr, nullptr, 0), 0);
    EXPECT_EQ(qor_serv_set_progress(first), stop_now);
    EXPECT_EQ(last_code, 0);
    qor_serv_finalize();
    qor_serv_finalize();
}

// Internal services, the threaders and the recorded settings are not part of the library's face.
TEST(PublicServices, InternalNamesAreNotExported)
{
    const char *internal[] = {
        "qor_serv_exit", "qor_serv_lsame", "qor_serv_hypot", "qor_serv_zide_register_cleanup",
        "qor_serv_progress", "qor_serv_default_progress", "qor_read_threads_env",
        "qor_serv_mpi_get_ppn", "qor_yod_serv_threader_for", "_yod_threadfuncs",
        "qor_zek_serv_threader_d_1i_1o", "qor_zek_serv_threader_z_cz_2i_z_1o", "__qor_num_threads",
        "qor_clocks_freq", "qor_serv_set_clock_source", "qor_serv_set_cpuinfo_path", "_Init_QOR_Loader",
    };
    for (const char *name : internal)
        EXPECT_EQ(dlsym(RTLD_DEFAULT, name), nullptr) << name;
    EXPECT_NE(dlsym(RTLD_DEFAULT, "qor_serv_finalize"), nullptr);
    EXPECT_NE(dlsym(RTLD_DEFAULT, "qor_serv_get_ncorespercpu"), nullptr);
}

}  // namespace
