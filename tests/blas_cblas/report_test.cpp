// The C interface's reports through the library's default reporter: the exact text, the
// reporter left installed, and the report of a failed workspace allocation.
#include <gtest/gtest.h>
#include <math.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "qor_cblas.h"
#include "service/serv.h"

namespace {

// Redirects file descriptor 1 into a temporary file until Stop.
struct StdoutCapture {
  int saved = -1;
  FILE *file = nullptr;
  void Start() {
    fflush(nullptr);
    file = tmpfile();
    saved = dup(1);
    dup2(fileno(file), 1);
  }
  std::string Stop() {
    fflush(nullptr);
    dup2(saved, 1);
    close(saved);
    rewind(file);
    std::string text;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, file)) > 0) text.append(buf, n);
    fclose(file);
    return text;
  }
};

std::string Message(int position, const char *name) {
  return "\nOskri QOR ERROR: Parameter " + std::to_string(position) + " was incorrect on entry to " +
         name + ".\n";
}

TEST(CblasReport, DefaultText) {
  double a[16] = {}, c[16] = {};
  StdoutCapture out;
  out.Start();
  cblas_dgemm(CblasRowMajor, CblasNoTrans, CblasNoTrans, 3, 2, 5, 1, a, 4, a, 2, 0, c, 2);
  cblas_zhpr2(CblasColMajor, CblasUpper, 2, a, a, 1, a, 0, c);
  cblas_dgemv(static_cast<CBLAS_LAYOUT>(0), CblasNoTrans, 2, 2, 1, a, 2, a, 1, 0, c, 1);
  // The default reporter prints at most 20 characters of a name.
  EXPECT_EQ(cblas_dgemm_pack_get_size(static_cast<CBLAS_IDENTIFIER>(160), 1, 1, 1), 0u);
  cblas_xerbla("cblas_mine", 7);
  EXPECT_EQ(out.Stop(), Message(9, "cblas_dgemm") + Message(8, "cblas_zhpr2") + Message(1, "cblas_dgemv") +
                            Message(1, "cblas_dgemm_pack_get") + Message(7, "cblas_mine"));
  for (double v : c) EXPECT_EQ(v, 0.0);
}

TEST(CblasReport, InstallsTheReporter) {
  cblas_xerbla("cblas_dgemm", 3);
  // The previous reporter, as the set call returns it, is the one the report installed.
  EXPECT_EQ(qor_serv_set_xerbla(nullptr), cdecl_xerbla);
}

TEST(CblasReport, WorkspaceText) {
  StdoutCapture out;
  out.Start();
  cblas_xerbla_malloc_error("cblas_zhemv");
  EXPECT_EQ(out.Stop(), "\nOskri QOR INTERNAL ERROR: Insufficient workspace available in function cblas_zhemv.\n");
}

// With no memory, the conjugated copy cannot be made: reported, nothing computed or changed.
TEST(CblasReport, NoWorkspace) {
  const float alpha[2] = {1, 2}, beta[2] = {0, 1}, a[18] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
  const float x[6] = {1, 2, 3, 4, 5, 6};
  float y[6] = {-0.0f, 0.0f, NAN, -1, 2, -3};
  float y0[6];
  memcpy(y0, y, sizeof y);
  qor_serv_test_fail_allocations(1);
  StdoutCapture out;
  out.Start();
  cblas_chemv(CblasRowMajor, CblasUpper, 3, alpha, a, 3, x, 1, beta, y, 1);
  const std::string text = out.Stop();
  qor_serv_test_fail_allocations(0);
  EXPECT_EQ(text, "\nOskri QOR INTERNAL ERROR: Insufficient workspace available in function cblas_chemv.\n");
  EXPECT_EQ(memcmp(y, y0, sizeof y), 0);
}

}  // namespace
