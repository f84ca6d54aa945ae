// A host linked against libqor.so: the exported allocation spellings, the replaceable allocator
// pointers, the exported pool and statistics calls, and the load-time working-directory check.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "qor.h"

namespace {

void *sym(const char *name) { return dlsym(RTLD_DEFAULT, name); }

TEST(MemAbi, SpellingsShareTheirBodies) {
  ASSERT_NE(sym("qor_malloc"), nullptr);
  EXPECT_EQ(sym("qor_malloc_"), sym("qor_malloc"));
  EXPECT_EQ(sym("QOR_MALLOC"), sym("qor_malloc"));
  ASSERT_NE(sym("qor_free"), nullptr);
  EXPECT_EQ(sym("qor_free_"), sym("qor_free"));
  EXPECT_EQ(sym("QOR_FREE"), sym("qor_free"));
  EXPECT_NE(sym("QOR_malloc"), nullptr);
  EXPECT_NE(sym("QOR_free"), nullptr);
  // Internal services stay hidden.
  EXPECT_EQ(sym("qor_serv_malloc"), nullptr);
  EXPECT_EQ(sym("qor_serv_test_fail_allocations"), nullptr);

  typedef void *(*by_address_malloc)(const size_t *, const int *);
  typedef void (*by_address_free)(void **);
  size_t size = 300;
  int align = 512;
  void *b = ((by_address_malloc)sym("QOR_MALLOC"))(&size, &align);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ((uintptr_t)b % 512, 0u);
  int blocks;
  EXPECT_EQ(qor_serv_mem_stat(&blocks), 300 + 512 + 24);
  EXPECT_EQ(blocks, 1);
  ((by_address_free)sym("qor_free_"))(&b);
  EXPECT_EQ(qor_serv_mem_stat(&blocks), 0);
  EXPECT_EQ(blocks, 0);
}

struct counting {
  std::vector<std::pair<size_t, void *>> mallocs;
  std::vector<void *> frees;
  int callocs = 0, reallocs = 0;
};
counting *seen;

void *count_malloc(size_t n) {
  void *p = malloc(n);
  if (seen) seen->mallocs.push_back({n, p});
  return p;
}
void *count_calloc(size_t n, size_t s) {
  if (seen) ++seen->callocs;
  return calloc(n, s);
}
void *count_realloc(void *p, size_t n) {
  if (seen) ++seen->reallocs;
  return realloc(p, n);
}
void count_free(void *p) {
  if (seen) seen->frees.push_back(p);
  free(p);
}

TEST(MemAbi, HostAllocatorInstalledBeforeTheFirstCall) {
  counting log;
  seen = &log;
  i_malloc = count_malloc;
  i_calloc = count_calloc;
  i_realloc = count_realloc;
  i_free = count_free;
  void *b = QOR_malloc(1000, 64);
  ASSERT_NE(b, nullptr);
  void *raw = nullptr;
  for (auto &m : log.mallocs)
    if (m.first == 1000 + 64 + 24 && (char *)m.second < (char *)b && (char *)b + 1000 <= (char *)m.second + m.first)
      raw = m.second;
  ASSERT_NE(raw, nullptr);
  QOR_free(b);
  ASSERT_FALSE(log.frees.empty());
  EXPECT_EQ(log.frees.back(), raw);

  void *p = qor_serv_iface_allocate(2000, 128);
  ASSERT_NE(p, nullptr);
  bool pooled_from_host = false;
  for (auto &m : log.mallocs) pooled_from_host |= m.first == 2000 + 128;
  EXPECT_TRUE(pooled_from_host);
  qor_serv_iface_deallocate(p);
  size_t frees = log.frees.size();
  qor_serv_free_buffers();
  EXPECT_GT(log.frees.size(), frees);
  EXPECT_EQ(log.callocs, 0);
  seen = nullptr;
}

TEST(MemAbi, StatisticsAndPoolSwitch) {
  EXPECT_EQ(qor_serv_disable_fast_mm(), 1);
  EXPECT_EQ(qor_serv_peak_mem_usage(1), 0);
  void *p = qor_serv_iface_allocate(1000, 64);  // the pool is off: an ordinary block
  EXPECT_EQ(qor_serv_peak_mem_usage(2), 1088);
  qor_serv_iface_deallocate(p);
  int blocks;
  EXPECT_EQ(qor_serv_mem_stat(&blocks), 0);
  EXPECT_EQ(qor_serv_peak_mem_usage(-1), 1088);
  EXPECT_EQ(qor_serv_peak_mem_usage(2), 0);
  EXPECT_EQ(qor_serv_set_memory_limit(1, 64), 0);  // no high-bandwidth memory here
  qor_serv_thread_free_buffers();
  qor_serv_dyr_register_memory();
}

// The library records the working directory when it is loaded; a process whose working
// directory is gone cannot use it and ends with status 2 after the fatal message.
TEST(MemAbi, LoadFailsWithoutAWorkingDirectory) {
  int err[2];
  ASSERT_EQ(pipe(err), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    dup2(err[1], 2);
    close(err[0]);
    char dir[] = "/tmp/qor_mem_cwd_XXXXXX";
    if (!mkdtemp(dir) || chdir(dir) != 0 || rmdir(dir) != 0) _exit(99);
    execl("/proc/self/exe", "abi_test", "--gtest_list_tests", (char *)nullptr);
    _exit(98);
  }
  close(err[1]);
  std::string text;
  char buf[512];
  ssize_t n;
  while ((n = read(err[0], buf, sizeof buf)) > 0) text.append(buf, (size_t)n);
  close(err[0]);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_NE(text.find("Oskri QOR FATAL ERROR: Cannot load "), std::string::npos) << text;
  EXPECT_NE(text.find("libqor.so"), std::string::npos) << text;
}

}  // namespace
