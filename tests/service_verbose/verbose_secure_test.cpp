// In a set-user-ID process the environment must not choose the file that verbose output is
// written to with the program's rights.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <string>
#include "verbose_support.h"

namespace {

TEST(VerboseSecure, SetuidProcessIgnoresOutputFileVariable) {
  ScratchDir dir;
  // Writable by the unprivileged owner of the copy, so only the library's refusal keeps the
  // file from being created.
  ASSERT_EQ(chmod(dir.path.c_str(), 0777), 0);
  std::string exe = dir.File("child"), out = dir.File("trace.log");
  WriteFile(exe, ReadFile(QOR_SECURE_CHILD));
  if (chown(exe.c_str(), 65534, 65534) != 0 || chmod(exe.c_str(), 04755) != 0)
    GTEST_SKIP() << "cannot make a set-user-ID copy (not root)";

  int pipefd[2];
  ASSERT_EQ(pipe(pipefd), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    dup2(pipefd[1], 1);
    dup2(pipefd[1], 2);
    close(pipefd[0]);
    setenv("QOR_VERBOSE_OUTPUT_FILE", out.c_str(), 1);
    execl(exe.c_str(), exe.c_str(), (char *)nullptr);
    _exit(127);
  }
  close(pipefd[1]);
  std::string text;
  char buf[1024];
  ssize_t n;
  while ((n = read(pipefd[0], buf, sizeof buf)) > 0) text.append(buf, (size_t)n);
  close(pipefd[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
  if (text.rfind("secure=1\n", 0) != 0) GTEST_SKIP() << "set-user-ID bit not honoured here: " << text;

  EXPECT_FALSE(Exists(out));
  EXPECT_NE(text.find("\nQOR_VERBOSE CHILD(1) 2.50s CNR:"), std::string::npos) << text;
  EXPECT_EQ(text.find("WARNING"), std::string::npos) << text;
}

}  // namespace
