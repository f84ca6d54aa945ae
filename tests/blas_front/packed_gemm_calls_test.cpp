// Packed GEMM front ends: the format-1 header and layout, the calls that pack and compute
// make, the version-2 routing, and the sizes that cannot be served.
#include <gtest/gtest.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "blas/interface/frontends.h"
#include "blas/interface/packed_gemm.h"
#include "call_recorder.h"

namespace {

constexpr uintptr_t MiB2 = 2097152;
constexpr unsigned char fill = 0x5a;

// An 8 MiB block starting on a 2 MiB boundary, filled with a pattern.
struct PackedCalls : ::testing::Test {
  unsigned char *block = nullptr;
  static constexpr size_t size = 4 * MiB2;
  void SetUp() override {
    rec::reset();
    block = (unsigned char *)aligned_alloc(MiB2, size);
    memset(block, fill, size);
  }
  void TearDown() override { free(block); }
  qor_int word(const void *dest, int w) { return qor_blas_pack_header(dest)[w]; }
  // Every byte of the block other than the given header words still holds the pattern.
  ::testing::AssertionResult untouched_except(const void *dest, std::initializer_list<int> words) {
    const unsigned char *h = (const unsigned char *)qor_blas_pack_header(dest);
    for (size_t i = 0; i < size; ++i) {
      bool exempt = false;
      for (int w : words) exempt |= block + i >= h + 8 * w && block + i < h + 8 * (w + 1);
      if (!exempt && block[i] != fill) return ::testing::AssertionFailure() << "byte " << i << " written";
    }
    return ::testing::AssertionSuccess();
  }
};

const float s_alpha = 2.5f;
const double d_alpha = 2.5;
float s_src[16];
double d_src[16];

void spack(const char *id, float *dest, qor_int m, qor_int n, qor_int k) {
  const qor_int ld = 16;
  qor_blas_sgemm_pack(id, "T", &m, &n, &k, &s_alpha, s_src, &ld, dest, 1, 1);
}
void dpack(const char *id, double *dest, qor_int m, qor_int n, qor_int k) {
  const qor_int ld = 16;
  qor_blas_dgemm_pack(id, "N", &m, &n, &k, &d_alpha, d_src, &ld, dest, 1, 1);
}

TEST_F(PackedCalls, HeaderAndDataOfABufferOnA2MiBBoundary) {
  float *sdest = (float *)block;
  spack("A", sdest, 4, 5, 6);
  EXPECT_EQ(word(sdest, 0), 1024);
  EXPECT_EQ(word(sdest, 12), 1);
  EXPECT_TRUE(untouched_except(sdest, {0, 12}));
  ASSERT_EQ(rec::named("xsgemm_pack").size(), 1u);
  EXPECT_EQ(rec::named("xsgemm_pack")[0].args[8].ptr, (uintptr_t)(block + 4096));

  memset(block, fill, 256);
  double *ddest = (double *)block;
  dpack("B", ddest, 4, 5, 6);
  EXPECT_EQ(word(ddest, 0), 512);
  EXPECT_EQ(word(ddest, 12), 1);
  EXPECT_TRUE(untouched_except(ddest, {0, 12}));
  EXPECT_EQ(rec::named("xdgemm_pack")[0].args[8].ptr, (uintptr_t)(block + 4096));
}

TEST_F(PackedCalls, HeaderIsAtTheNext128BytesAndDataPastTheNext2MiBBoundary) {
  // 8 bytes past a boundary: header 120 bytes on, data 4096 bytes past the next boundary.
  float *sdest = (float *)(block + 8);
  spack("a", sdest, 4, 5, 6);
  EXPECT_EQ((uintptr_t)qor_blas_pack_header(sdest), (uintptr_t)(block + 128));
  EXPECT_EQ(word(sdest, 0), 525310);
  EXPECT_EQ(rec::named("xsgemm_pack")[0].args[8].ptr, (uintptr_t)(block + MiB2 + 4096));
  EXPECT_TRUE(untouched_except(sdest, {0, 12}));

  // 64 bytes below a boundary: the header is on the boundary itself.
  rec::reset();
  memset(block, fill, size);
  sdest = (float *)(block + MiB2 - 64);
  spack("A", sdest, 4, 5, 6);
  EXPECT_EQ((uintptr_t)qor_blas_pack_header(sdest), (uintptr_t)(block + MiB2));
  EXPECT_EQ(word(sdest, 0), 16 + 1024);
  EXPECT_EQ(rec::named("xsgemm_pack")[0].args[8].ptr, (uintptr_t)(block + MiB2 + 4096));

  // The same in double precision: the distance is counted in 8-byte elements.
  rec::reset();
  memset(block, fill, size);
  double *ddest = (double *)(block + 8);
  dpack("A", ddest, 4, 5, 6);
  EXPECT_EQ(word(ddest, 0), (qor_int)((MiB2 - 8) / 8 + 512));
  EXPECT_EQ(rec::named("xdgemm_pack")[0].args[8].ptr, (uintptr_t)(block + MiB2 + 4096));
}

TEST_F(PackedCalls, PackDispatcherGetsTheCallersArgumentsThePaddedLeadingDimensionAndLengthsOne) {
  const qor_int m = 3, n = 4, k = 5, ld = 16;
  float *dest = (float *)block;
  qor_blas_sgemm_pack("b", "c", &m, &n, &k, &s_alpha, s_src, &ld, dest, 7, 7);
  ASSERT_EQ(rec::calls.size(), 2u);  // the version query, then the pack
  EXPECT_EQ(rec::calls[0].name, "get_kernel_api_version");
  const rec::call &p = rec::calls[1];
  EXPECT_EQ(p.name, "xsgemm_pack");
  ASSERT_EQ(p.args.size(), 12u);
  EXPECT_EQ(p.args[0].ch, 'b');
  EXPECT_EQ(p.args[1].ch, 'c');
  const void *want[] = {&m, &n, &k, &s_alpha, s_src, &ld};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(p.args[i + 2].ptr, (uintptr_t)want[i]);
  EXPECT_EQ(p.args[9].i, 640);  // from k = 5 for a B buffer
  EXPECT_EQ(p.args[10].i, 1);
  EXPECT_EQ(p.args[11].i, 1);
}

TEST_F(PackedCalls, PaddedLeadingDimensionComesFromMForAAndFromKOtherwise) {
  struct row { char id; qor_int m, n, k, single, dbl; };
  const row rows[] = {{'A', 512, 3, 3, 640, 576},   {'A', 513, 3, 3, 1152, 832}, {'A', 1, 3, 3, 640, 320},
                      {'A', 0, 3, 3, 128, 64},      {'A', 256, 9, 9, 640, 320},  {'A', 257, 9, 9, 640, 576},
                      {'B', 3, 513, 512, 640, 576}, {'b', 3, 2, 513, 1152, 832}, {'X', 1000, 1, 1, 640, 320}};
  for (const row &r : rows) {
    rec::reset();
    const char id[2] = {r.id, 0};
    spack(id, (float *)block, r.m, r.n, r.k);
    dpack(id, (double *)block, r.m, r.n, r.k);
    ASSERT_EQ(rec::named("xsgemm_pack").size(), 1u);
    EXPECT_EQ(rec::named("xsgemm_pack")[0].args[9].i, r.single) << r.id << " " << r.m << " " << r.k;
    EXPECT_EQ(rec::named("xdgemm_pack")[0].args[9].i, r.dbl) << r.id << " " << r.m << " " << r.k;
  }
}

// The data end within 2 MiB - 1 + 4096 bytes plus the padded matrix from the buffer address,
// whatever its alignment, and never overlap the header.
TEST_F(PackedCalls, DataEndWithinTheFormatOneBoundAtEveryBufferAlignment) {
  const qor_int m = 37, n = 11, k = 19;
  const uintptr_t bound_a = 2097151 + 4096 + 640 * 19 * 4, bound_b = 2097151 + 4096 + 320 * 11 * 8;
  for (uintptr_t offset : {(uintptr_t)0, (uintptr_t)8, (uintptr_t)64, (uintptr_t)120, (uintptr_t)128,
                           MiB2 - 128, MiB2 - 64, MiB2 - 8, MiB2 - 4}) {
    rec::reset();
    unsigned char *dest = block + offset;
    spack("A", (float *)dest, m, n, k);
    const rec::call &p = rec::named("xsgemm_pack")[0];
    EXPECT_EQ(p.args[9].i, 640);
    EXPECT_LE(p.args[8].ptr + (uintptr_t)(640 * k * 4), (uintptr_t)dest + bound_a) << "offset " << offset;
    EXPECT_LE((uintptr_t)qor_blas_pack_header(dest) + 13 * 8, p.args[8].ptr);
    if (offset % 8 == 0) {
      rec::reset();
      dpack("B", (double *)dest, m, n, k);
      const rec::call &q = rec::named("xdgemm_pack")[0];
      EXPECT_EQ(q.args[9].i, 320);
      EXPECT_LE(q.args[8].ptr + (uintptr_t)(320 * n * 8), (uintptr_t)dest + bound_b) << "offset " << offset;
    }
  }
}

TEST_F(PackedCalls, ComputeReadsAPackedOperandAsAnUntransposedMatrixWithAlphaOne) {
  const qor_int m = 5, n = 4, k = 3, lda = 9, ldb = 3, ldc = 5;
  float *pa = (float *)(block + 64);
  spack("A", pa, m, n, k);
  rec::reset();
  static float b[64], c[64];
  const float beta = 0.5f;
  const char *transb = "n";
  qor_blas_sgemm_compute("p", transb, &m, &n, &k, pa, &lda, b, &ldb, &beta, c, &ldc, 1, 1);
  const auto g = rec::named("xsgemm");
  ASSERT_EQ(g.size(), 1u);
  const std::vector<rec::arg> &a = g[0].args;
  EXPECT_EQ(a[0].ch, 'N');
  EXPECT_EQ(a[1].ptr, (uintptr_t)transb);  // the caller's letter as given
  EXPECT_EQ(a[5].re, 1.0);  // alpha
  EXPECT_EQ(a[6].ptr, (uintptr_t)(pa + word(pa, 0)));
  EXPECT_EQ(a[7].i, 640);
  EXPECT_EQ(a[8].ptr, (uintptr_t)b);
  EXPECT_EQ(a[9].i, 3);
  EXPECT_EQ(a[10].ptr, (uintptr_t)&beta);
  EXPECT_EQ(a[11].ptr, (uintptr_t)c);
  EXPECT_EQ(a[12].ptr, (uintptr_t)&ldc);
}

TEST_F(PackedCalls, ComputeWithBothOperandsPackedTakesLdaFromMAndLdbFromK) {
  const qor_int m = 300, n = 4, k = 3, unused = 0, ldc = 300;
  double *pa = (double *)block, *pb = (double *)(block + MiB2 + 8192);
  dpack("A", pa, m, n, k);
  dpack("B", pb, m, n, k);
  rec::reset();
  static double c[4096];
  const double beta = 1;
  qor_blas_dgemm_compute("P", "p", &m, &n, &k, pa, &unused, pb, &unused, &beta, c, &ldc, 1, 1);
  const auto g = rec::named("xdgemm");
  ASSERT_EQ(g.size(), 1u);
  EXPECT_EQ(g[0].args[0].ch, 'N');
  EXPECT_EQ(g[0].args[1].ch, 'N');
  EXPECT_EQ(g[0].args[6].ptr, (uintptr_t)(pa + word(pa, 0)));
  EXPECT_EQ(g[0].args[7].i, 576);
  EXPECT_EQ(g[0].args[8].ptr, (uintptr_t)(pb + word(pb, 0)));
  EXPECT_EQ(g[0].args[9].i, 320);
}

TEST_F(PackedCalls, ComputeWithNothingPackedIsGemmWithAlphaOne) {
  const qor_int m = 5, n = 4, k = 3, ld = 5;
  static double a[64], b[64], c[64];
  const double beta = 2;
  for (int version : {1, 2}) {
    rec::reset();
    rec::answer.kernel_api_version = version;
    qor_blas_dgemm_compute("N", "t", &m, &n, &k, a, &ld, b, &ld, &beta, c, &ld, 1, 1);
    const auto g = rec::named("xdgemm");
    ASSERT_EQ(g.size(), 1u);
    EXPECT_EQ(g[0].args[0].ch, 'N');
    EXPECT_EQ(g[0].args[1].ch, 't');
    EXPECT_EQ(g[0].args[5].re, 1.0);
    EXPECT_EQ(g[0].args[6].ptr, (uintptr_t)a);
    EXPECT_EQ(g[0].args[7].i, 5);
  }
}

TEST(PackLayoutChoice, ClassesFiveAndSevenKeepSmallAndSkinnyShapesInFormatOne) {
  struct row { int cls; qor_int m, n, k; int threads, framework; };
  const row rows[] = {
      {5, 100, 100, 50, 1, 0},  {5, 200, 10, 10, 1, 1},   {7, 200, 10, 10, 1, 1},  {6, 1, 1, 1, 1, 1},
      {6, 100, 100, 50, 1, 1},  {5, 50, 50, 378, 1, 1},   {5, 50, 50, 377, 1, 0}, {5, 379, 2, 378, 1, 1},
      {5, 96, 2, 96, 1, 1},     {5, 96, 2, 96, 2, 0},     {5, 192, 2, 192, 2, 1},  {5, 200, 1, 500, 1, 0},
      {7, 1, 500, 500, 1, 0},   {5, 129, 2, 2, 2, 0},     {5, 10, 129, 2, 1, 1},   {5, 10, 129, 1, 1, 0},
      {3, 500, 500, 500, 1, 0}, {4, 500, 500, 500, 1, 0}, {0, 500, 500, 500, 1, 0}};
  for (const row &r : rows)
    EXPECT_EQ(qor_blas_gemm_pack_uses_framework(r.cls, r.m, r.n, r.k, r.threads), r.framework)
        << "class " << r.cls << " " << r.m << "x" << r.n << "x" << r.k << " threads " << r.threads;
}

TEST_F(PackedCalls, VersionTwoPacksSmallShapesInFormatOneAndOthersInTheFramework) {
  rec::answer.kernel_api_version = 2;
  rec::answer.cpu_class = 5;
  double *dest = (double *)block;
  dpack("A", dest, 100, 100, 50);
  EXPECT_EQ(rec::named("xdgemm_pack").size(), 1u);
  EXPECT_EQ(word(dest, 12), 1);
  EXPECT_EQ(rec::named("domain_get_max_threads")[0].args[0].i, 1);

  rec::reset();
  memset(block, fill, size);
  rec::answer.kernel_api_version = 2;
  rec::answer.cpu_class = 5;
  dpack("A", dest, 200, 10, 10);
  EXPECT_TRUE(rec::named("xdgemm_pack").empty());
  ASSERT_EQ(rec::named("dgemm_pack_framework").size(), 1u);
  EXPECT_EQ(rec::named("dgemm_pack_framework")[0].args[8].ptr, (uintptr_t)dest);
  EXPECT_TRUE(untouched_except(dest, {}));

  rec::reset();
  rec::answer.kernel_api_version = 2;
  rec::answer.cpu_class = 6;
  spack("b", (float *)dest, 2, 2, 2);
  ASSERT_EQ(rec::named("sgemm_pack_framework").size(), 1u);
  EXPECT_EQ(rec::named("sgemm_pack_framework")[0].args[0].ch, 'b');
}

TEST_F(PackedCalls, AnIdentifierOtherThanAOrBIsBOnVersionOneAndNothingOnVersionTwo) {
  double *dest = (double *)block;
  dpack("Q", dest, 5, 6, 7);
  ASSERT_EQ(rec::named("xdgemm_pack").size(), 1u);
  EXPECT_EQ(rec::named("xdgemm_pack")[0].args[9].i, 320);

  rec::reset();
  memset(block, fill, size);
  rec::answer.kernel_api_version = 2;
  rec::answer.cpu_class = 6;
  dpack("Q", dest, 500, 500, 500);
  ASSERT_EQ(rec::calls.size(), 1u);
  EXPECT_EQ(rec::calls[0].name, "get_kernel_api_version");
  EXPECT_TRUE(untouched_except(dest, {}));
}

// Version 2: each packed operand's layout mark decides who computes.
TEST_F(PackedCalls, VersionTwoComputeFollowsTheLayoutMarks) {
  const qor_int m = 200, n = 150, k = 100, lda = 7, ldb = 8, ldc = 200;
  double *pa = (double *)(block + 8), *pb = (double *)(block + MiB2);
  static double c[8];
  const double beta = 0.5;
  auto mark = [&](double *buffer, qor_int layout, qor_int offset) {
    qor_blas_pack_header(buffer)[QOR_PACK_WORD_LAYOUT] = layout;
    qor_blas_pack_header(buffer)[QOR_PACK_WORD_DATA_OFFSET] = offset;
  };
  auto compute = [&](const char *ta, const char *tb) {
    rec::reset();
    rec::answer.kernel_api_version = 2;
    qor_blas_dgemm_compute(ta, tb, &m, &n, &k, pa, &lda, pb, &ldb, &beta, c, &ldc, 1, 1);
  };

  // Format 1 alone: the adapter.
  mark(pa, 1, 40);
  compute("P", "N");
  ASSERT_EQ(rec::named("xdgemm").size(), 1u);
  EXPECT_EQ(rec::named("xdgemm")[0].args[6].ptr, (uintptr_t)(pa + 40));
  mark(pb, 1, 60);
  compute("P", "P");
  ASSERT_EQ(rec::named("xdgemm").size(), 1u);
  EXPECT_TRUE(rec::named("dgemm_compute_framework").empty());

  // Framework alone, or on both sides: the framework with the caller's arguments.
  mark(pa, 0, 40);
  compute("p", "T");
  auto f = rec::named("dgemm_compute_framework");
  ASSERT_EQ(f.size(), 1u);
  EXPECT_EQ(f[0].args[0].ch, 'p');
  EXPECT_EQ(f[0].args[1].ch, 'T');
  EXPECT_EQ(f[0].args[5].ptr, (uintptr_t)pa);
  EXPECT_EQ(f[0].args[6].ptr, (uintptr_t)&lda);
  EXPECT_EQ(f[0].args[7].ptr, (uintptr_t)pb);
  EXPECT_TRUE(rec::named("xdgemm").empty());
  mark(pb, 0, 60);
  compute("P", "P");
  ASSERT_EQ(rec::named("dgemm_compute_framework").size(), 1u);

  // Mixed: the format-1 operand becomes an ordinary untransposed matrix.
  mark(pa, 1, 40);
  compute("P", "P");
  f = rec::named("dgemm_compute_framework");
  ASSERT_EQ(f.size(), 1u);
  EXPECT_EQ(f[0].args[0].ch, 'N');
  EXPECT_EQ(f[0].args[5].ptr, (uintptr_t)(pa + 40));
  EXPECT_EQ(f[0].args[6].i, 256 + 64);  // from m = 200
  EXPECT_EQ(f[0].args[1].ch, 'P');
  EXPECT_EQ(f[0].args[7].ptr, (uintptr_t)pb);
  mark(pa, 0, 40);
  mark(pb, 1, 60);
  compute("P", "P");
  f = rec::named("dgemm_compute_framework");
  ASSERT_EQ(f.size(), 1u);
  EXPECT_EQ(f[0].args[0].ch, 'P');
  EXPECT_EQ(f[0].args[1].ch, 'N');
  EXPECT_EQ(f[0].args[7].ptr, (uintptr_t)(pb + 60));
  EXPECT_EQ(f[0].args[8].i, 256 + 64);  // from k = 100

  // Version 1 never reads the mark.
  mark(pa, 0, 40);
  rec::reset();
  qor_blas_dgemm_compute("P", "N", &m, &n, &k, pa, &lda, pb, &ldb, &beta, c, &ldc, 1, 1);
  ASSERT_EQ(rec::named("xdgemm").size(), 1u);
  EXPECT_EQ(rec::named("xdgemm")[0].args[6].ptr, (uintptr_t)(pa + 40));
}

// Mend: a format-1 operand whose buffer would need more bytes than a signed 64-bit count holds
// (the largest 32-bit shapes already do) cannot be held by any buffer; instead of packing into
// a buffer sized by a wrapped count, the dimension is reported through the error hook and
// nothing is written.
TEST_F(PackedCalls, PackOfAnOperandTooLargeForAnyBufferIsReportedNotWritten) {
  const qor_int big = 2147483647, huge = (qor_int)1 << 61;
  struct row { char id; qor_int m, n, k; int position; };
  const row rows[] = {{'A', big, 5, big, 3}, {'A', 5, 5, huge, 5}, {'B', 5, big, big, 5},
                      {'b', 5, huge, 7, 4},  {'A', INT64_MAX, 1, 1, 3}};
  for (const row &r : rows) {
    SCOPED_TRACE(testing::Message() << r.id << " " << r.m << " " << r.n << " " << r.k);
    rec::reset();
    const char id[2] = {r.id, 0};
    dpack(id, (double *)block, r.m, r.n, r.k);
    EXPECT_TRUE(rec::named("xdgemm_pack").empty());
    const auto report = rec::named("cdecl_xerbla");
    ASSERT_EQ(report.size(), 1u);
    EXPECT_EQ(report[0].text, "DGEMM_PACK ");
    EXPECT_EQ(report[0].args[0].i, r.position);
    EXPECT_EQ(report[0].args[1].i, 11);
    EXPECT_TRUE(untouched_except(block, {}));
  }
  // 2^31 x 2^31 single-precision elements are 2^64 bytes too.
  rec::reset();
  spack("B", (float *)block, 3, big, big);
  ASSERT_EQ(rec::named("cdecl_xerbla").size(), 1u);
  EXPECT_EQ(rec::named("cdecl_xerbla")[0].text, "SGEMM_PACK ");
  EXPECT_TRUE(rec::named("xsgemm_pack").empty());
  // Just inside the limit the pack goes ahead.
  rec::reset();
  dpack("A", (double *)block, (qor_int)1 << 40, 1, 1);
  EXPECT_TRUE(rec::named("cdecl_xerbla").empty());
  ASSERT_EQ(rec::named("xdgemm_pack").size(), 1u);
  EXPECT_EQ(rec::named("xdgemm_pack")[0].args[9].i, ((qor_int)1 << 40) + 64);
}

TEST_F(PackedCalls, ComputeReportsAPackedOperandTooLargeForAnyBuffer) {
  const qor_int big = 2147483647, five = 5, huge = (qor_int)1 << 61, ld = 5;
  static double c[8];
  const double beta = 1;
  double *buffer = (double *)block;
  qor_blas_dgemm_compute("P", "N", &big, &five, &big, buffer, &ld, buffer, &ld, &beta, c, &ld, 1, 1);
  qor_blas_dgemm_compute("N", "p", &five, &huge, &five, buffer, &ld, buffer, &ld, &beta, c, &ld, 1, 1);
  const auto report = rec::named("cdecl_xerbla");
  ASSERT_EQ(report.size(), 2u);
  EXPECT_EQ(report[0].text, "DGEMM_COMPUTE ");
  EXPECT_EQ(report[0].args[0].i, 3);
  EXPECT_EQ(report[0].args[1].i, 14);
  EXPECT_EQ(report[1].args[0].i, 4);
  EXPECT_TRUE(rec::named("xdgemm").empty());
  EXPECT_TRUE(untouched_except(block, {}));
}

}  // namespace
