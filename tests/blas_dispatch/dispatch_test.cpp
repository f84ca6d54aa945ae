// Which kernel set each dispatcher reaches, for every processor class forced with QOR_CPU_CLASS
// under the reproducibility branches OFF (unset), AUTO and COMPATIBLE; and the unsupported-class
// path. Class and branch are fixed per process, so every combination runs in a child process of
// this program.
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdio.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "blas/interface/dispatch.h"
#include "blas/kernels/kernel_set.h"
#include "service/serv.h"

extern char **environ;
static const char *self_path;

namespace {

const int kRoutines = (int)((sizeof(qor_blas_kernel_set) - sizeof(const char *)) / sizeof(void (*)(void)));

// Routine pointer i of a set, in exports.inc order.
void *set_routine(const qor_blas_kernel_set &s, int i) {
  void *p;
  memcpy(&p, (const char *)&s + sizeof(const char *) + i * sizeof(void (*)(void)), sizeof p);
  return p;
}

// Child: make a first call through a few dispatchers of each kind, then print, for every
// dispatcher that has chosen, the set whose routine it cached.
int child_main() {
  qor_int n = 3, inc = 1, one = 1;
  double x[3] = {1, 2, 3}, y[3] = {4, 5, 6};
  double d = qor_blas_xddot(&n, x, &inc, y, &inc);
  if (d != 32.0) return 3;
  double a = 3, b = 4, c, s;
  qor_blas_drotg(&a, &b, &c, &s);
  qor_complex16 alpha = {1, 0}, beta = {0, 0}, za = {1, 1}, zb = {2, 0}, zc = {0, 0};
  qor_blas_xzgemm("N", "N", &one, &one, &one, &alpha, &za, &one, &zb, &one, &beta, &zc, &one, 1, 1);
  if (zc.re != 2 || zc.im != 2) return 4;
  int version = qor_blas_get_kernel_api_version();
  (void)version;
  printf("class %d\n", qor_serv_cpu_detect());
  for (int i = 0; i < kRoutines; ++i) {
    void *p = qor_blas_dispatch_cached(i);
    if (!p) continue;
    const char *which = "?";
    for (int k = 0; k < QOR_SET_COUNT; ++k)
      if (set_routine(qor_blas_kernel_sets[k], i) == p) which = qor_blas_kernel_sets[k].name;
    printf("%d %s\n", i, which);
  }
  return 0;
}

struct result {
  int status;
  std::string out;
};

result run_child(const std::vector<std::string> &env_extra, const char *mode) {
  std::vector<std::string> env;
  for (char **e = environ; *e; ++e)
    if (strncmp(*e, "QOR_CPU_CLASS=", 14) && strncmp(*e, "QOR_CBWR=", 9)) env.push_back(*e);
  for (auto &e : env_extra) env.push_back(e);
  std::vector<char *> envp;
  for (auto &e : env) envp.push_back(&e[0]);
  envp.push_back(nullptr);
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
  posix_spawn_file_actions_addclose(&fa, fds[0]);
  char *argv[] = {(char *)self_path, (char *)mode, nullptr};
  pid_t pid;
  EXPECT_EQ(posix_spawn(&pid, self_path, &fa, nullptr, argv, envp.data()), 0);
  close(fds[1]);
  result r;
  char buf[4096];
  ssize_t got;
  while ((got = read(fds[0], buf, sizeof buf)) > 0) r.out.append(buf, (size_t)got);
  close(fds[0]);
  int st = 0;
  waitpid(pid, &st, 0);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  posix_spawn_file_actions_destroy(&fa);
  return r;
}

// The set the dispatchers must take for a class and a branch setting (nullptr = unset = OFF).
const char *expected_set(int cls, const char *branch) {
  bool off = branch == nullptr;
  static const char *const fixed[] = {"def", "def", "vq", "vq3", "avx", "avx2", "avx512_dyr", "avx512"};
  if (cls <= 2 && !off) return "cnr_def";
  return fixed[cls];
}

TEST(Dispatch, EveryClassAndBranchReachesItsSet) {
  const char *branches[] = {nullptr, "AUTO", "COMPATIBLE"};
  for (int cls = 0; cls <= 7; ++cls) {
    for (const char *branch : branches) {
      std::vector<std::string> env = {"QOR_CPU_CLASS=" + std::to_string(cls)};
      if (branch) env.push_back(std::string("QOR_CBWR=") + branch);
      result r = run_child(env, "--child");
      SCOPED_TRACE("class " + std::to_string(cls) + " branch " + (branch ? branch : "unset"));
      ASSERT_EQ(r.status, 0) << r.out;
      // The forced class is the one that runs: no silent fallback.
      ASSERT_EQ(r.out.rfind("class " + std::to_string(cls) + "\n", 0), 0u) << r.out;
      int lines = 0;
      size_t pos = r.out.find('\n') + 1;
      while (pos < r.out.size()) {
        size_t end = r.out.find('\n', pos);
        std::string line = r.out.substr(pos, end - pos);
        std::string set = line.substr(line.find(' ') + 1);
        EXPECT_EQ(set, expected_set(cls, branch)) << line;
        ++lines;
        pos = end + 1;
      }
      // xddot, drotg, xzgemm (through the GEMM kernel) and the kernel-API version at least.
      EXPECT_GE(lines, 4);
    }
  }
}

// Class 10 is refused by detection with message 1213 and status 1 before any kernel runs.
TEST(Dispatch, UnsupportedClassPrintsMessageAndExitsWithStatus1) {
  result r = run_child({"QOR_CPU_CLASS=10"}, "--child");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("Oskri QOR ERROR: CPU 10 is not supported.\n"), std::string::npos) << r.out;
}

// With a host exit handler that returns, the dispatcher itself meets the unsupported class:
// it prints message 1213 with the class it was given, calls the handler with 1, and returns
// without computing (a dot product gives 0.0); the next call does it again.
int handler_calls[4], handler_count;
int recording_exit(int code) {
  if (handler_count < 4) handler_calls[handler_count] = code;
  ++handler_count;
  return 0;
}

int child_handler_main() {
  qor_serv_set_exit_handler(recording_exit);
  qor_int n = 2, inc = 1;
  double x[2] = {1, 2}, y[2] = {3, 4};
  double d1 = qor_blas_xddot(&n, x, &inc, y, &inc);
  double d2 = qor_blas_xddot(&n, x, &inc, y, &inc);
  printf("results %g %g calls %d codes %d %d %d %d cached %p\n", d1, d2, handler_count, handler_calls[0],
         handler_calls[1], handler_calls[2], handler_calls[3], qor_blas_dispatch_cached(0));
  return 0;
}

TEST(Dispatch, ReturningExitHandlerLeavesTheCacheEmpty) {
  result r = run_child({"QOR_CPU_CLASS=10"}, "--child-handler");
  ASSERT_EQ(r.status, 0) << r.out;
  // Each call: detection refuses 10 (message with 10), then the dispatcher refuses the -1 it got.
  EXPECT_NE(r.out.find("Oskri QOR ERROR: CPU 10 is not supported.\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Oskri QOR ERROR: CPU -1 is not supported.\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("results 0 0 calls 4 codes 1 1 1 1 cached (nil)"), std::string::npos) << r.out;
}

}  // namespace

int main(int argc, char **argv) {
  self_path = argv[0];
  if (argc > 1 && strcmp(argv[1], "--child") == 0) return child_main();
  if (argc > 1 && strcmp(argv[1], "--child-handler") == 0) return child_handler_main();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
