// Load-time check, finalisation, cleanup registries, exit and progress hooks.
#include <gtest/gtest.h>
#include <dlfcn.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <string>
#include <vector>
#include "service/life.h"

namespace {

std::vector<std::string> ran;

int record(void *arg)
{
    ran.push_back((const char *)arg);
    return 0;
}

int registers_another(void *arg)
{
    ran.push_back((const char *)arg);
    qor_serv_zide_register_cleanup(record, (void *)"late");
    return 0;
}

std::vector<int> exit_codes;

int returning_handler(int code)
{
    exit_codes.push_back(code);
    return 99;
}

TEST(LifeRegistry, FinalizeRunsThreadingThenServiceNewestFirstOnce)
{
    qor_serv_zide_register_cleanup(record, (void *)"A");
    qor_serv_zide_register_cleanup(record, (void *)"B");
    qor_serv_thr_register_cleanup(record, (void *)"T1");
    qor_serv_zide_register_cleanup(record, (void *)"C");
    qor_serv_thr_register_cleanup(record, (void *)"T2");
    qor_serv_finalize();
    EXPECT_EQ(ran, (std::vector<std::string>{"T2", "T1", "C", "B", "A"}));

    ran.clear();
    qor_serv_zide_register_cleanup(record, (void *)"D");
    qor_serv_finalize();
    EXPECT_TRUE(ran.empty());
    // The registry is not lost: it runs when asked directly.
    qor_serv_zide_cleanup();
    EXPECT_EQ(ran, (std::vector<std::string>{"D"}));
}

TEST(LifeRegistry, EntryRegisteredByARunningCallbackRunsInTheSamePass)
{
    qor_serv_zide_register_cleanup(record, (void *)"first");
    qor_serv_zide_register_cleanup(registers_another, (void *)"second");
    qor_serv_zide_cleanup();
    EXPECT_EQ(ran, (std::vector<std::string>{"second", "late", "first"}));
    ran.clear();
    qor_serv_zide_cleanup();
    EXPECT_TRUE(ran.empty());
}

// A full registry reports code 3 to the host's handler; when the handler returns, the extra
// registration is dropped and nothing past the capacity is written.
void fill_until_full(int (*reg)(qor_cleanup_fn, void *), void (*run)(void), int capacity)
{
    static char names[64][8];
    qor_serv_set_exit_handler(returning_handler);
    for (int k = 0; k < capacity; k++) {
        snprintf(names[k], sizeof names[k], "%d", k);
        ASSERT_EQ(reg(record, names[k]), 0) << k;
    }
    EXPECT_TRUE(exit_codes.empty());
    EXPECT_NE(reg(record, (void *)"extra"), 0);
    EXPECT_EQ(exit_codes, (std::vector<int>{3}));
    EXPECT_NE(reg(record, (void *)"extra2"), 0);
    EXPECT_EQ(exit_codes, (std::vector<int>{3, 3}));

    run();
    ASSERT_EQ(ran.size(), (size_t)capacity);
    for (int k = 0; k < capacity; k++)
        EXPECT_EQ(ran[k], std::to_string(capacity - 1 - k));

    // Emptied, the registry takes registrations again.
    ran.clear();
    EXPECT_EQ(reg(record, (void *)"again"), 0);
    run();
    EXPECT_EQ(ran, (std::vector<std::string>{"again"}));
    qor_serv_set_exit_handler(nullptr);
}

TEST(LifeRegistry, FullServiceRegistryDropsThe33rd)
{
    fill_until_full(qor_serv_zide_register_cleanup, qor_serv_zide_cleanup, 32);
}

TEST(LifeRegistry, FullThreadingRegistryDropsThe9th)
{
    fill_until_full(qor_serv_thr_register_cleanup, qor_serv_thr_cleanup, 8);
}

TEST(LifeRegistry, FullRegistryEndsTheProcessWithCode3)
{
    EXPECT_EXIT(
        {
            for (int k = 0; k < 33; k++)
                qor_serv_zide_register_cleanup(record, nullptr);
            _exit(0);
        },
        testing::ExitedWithCode(3), "");
    EXPECT_EXIT(
        {
            for (int k = 0; k < 9; k++)
                qor_serv_thr_register_cleanup(record, nullptr);
            _exit(0);
        },
        testing::ExitedWithCode(3), "");
}

TEST(LifeExit, HostHandlerTakesTheCodeAndItsResultComesBack)
{
    qor_serv_set_exit_handler(returning_handler);
    EXPECT_EQ(qor_serv_exit(7), 99);
    EXPECT_EQ(exit_codes, (std::vector<int>{7}));
    qor_serv_set_exit_handler(nullptr);
    EXPECT_EXIT(qor_serv_exit(5), testing::ExitedWithCode(5), "");
}

int hook_args[2];
char *hook_stage;
int hook_len;

int hook_one(int *thread, int *step, char *stage, int len)
{
    hook_args[0] = *thread, hook_args[1] = *step, hook_stage = stage, hook_len = len;
    return 1;
}

int hook_two(int *, int *, char *, int)
{
    return 2;
}

TEST(LifeProgress, HooksAndDefault)
{
    int thread = 3, step = 11;
    char stage[] = "POTRF";
    EXPECT_EQ(qor_serv_default_progress(), 0);
    EXPECT_EQ(qor_serv_progress(&thread, &step, stage, 5), 0);

    // Installed only while none is: the interface form never replaces a host's hook.
    qor_serv_set_progress_interface(hook_two);
    EXPECT_EQ(qor_serv_progress(&thread, &step, stage, 5), 2);
    qor_serv_set_progress_interface(hook_one);
    EXPECT_EQ(qor_serv_progress(&thread, &step, stage, 5), 2);

    EXPECT_EQ(qor_serv_set_progress(hook_one), hook_two);
    EXPECT_EQ(qor_serv_progress(&thread, &step, stage, 5), 1);
    EXPECT_EQ(hook_args[0], 3);
    EXPECT_EQ(hook_args[1], 11);
    EXPECT_EQ(hook_stage, stage);
    EXPECT_EQ(hook_len, 5);
    EXPECT_EQ(qor_serv_set_progress(nullptr), hook_one);
    EXPECT_EQ(qor_serv_progress(&thread, &step, stage, 5), 0);
}

TEST(LifeProgress, FirstSetReturnsTheDefault)
{
    EXPECT_EQ((void *)qor_serv_set_progress(hook_one), (void *)qor_serv_default_progress);
    EXPECT_EQ(qor_serv_set_progress(hook_two), hook_one);
}

TEST(LifeLibc, DynamicCLibraryIsFound)
{
    EXPECT_EQ(qor_serv_libc_is_static(), 0);
}

// Loading the library from a directory that no longer exists: message 1 naming the library,
// exit status 2.
TEST(LifeLoader, RemovedWorkingDirectoryEndsTheLoadWithStatus2)
{
    EXPECT_EXIT(
        {
            char dir[] = "/tmp/qor_cwd_XXXXXX";
            if (!mkdtemp(dir) || chdir(dir) != 0 || rmdir(dir) != 0)
                _exit(90);
            dlopen(QOR_LIBRARY_PATH, RTLD_NOW);
            _exit(91);
        },
        testing::ExitedWithCode(2),
        "^Oskri QOR FATAL ERROR: Cannot load " QOR_LIBRARY_PATH "\\.\n$");
}

TEST(LifeLoader, LoadsFromAnExistingDirectory)
{
    EXPECT_EXIT(
        {
            void *lib = dlopen(QOR_LIBRARY_PATH, RTLD_NOW);
            _exit(lib ? 0 : 1);
        },
        testing::ExitedWithCode(0), "^$");
}

}  // namespace
