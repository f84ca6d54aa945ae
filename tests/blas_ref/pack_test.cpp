// Packed GEMM routines and the kernel-interface routines of every kernel set.
#include <stdint.h>

#include "ref_test.h"
#include "service/mem.h"

namespace {
using namespace rt;

class Pack : public SetTest {};
RT_SETS(Pack);

// Padded leading dimension of the generic layout.
template <class R> int64_t padded(int64_t x) {
  return sizeof(R) == 4 ? ((x + 511) / 512) * 512 + 128 : ((x + 255) / 256) * 256 + 64;
}

template <class R> void check_size(const qor_blas_kernel_set &set) {
  auto size = RT_FN2(R, sgemm_pack_get_size, dgemm_pack_get_size);
  const int64_t es = sizeof(R), extra = 4096 + 4194432;
  for (int64_t m : {0, 1, 255, 256, 257, 512, 513, 1000})
    for (int64_t n : {0, 3, 600})
      for (int64_t k : {0, 1, 300}) {
        SCOPED_TRACE("m=" + std::to_string(m) + " n=" + std::to_string(n) + " k=" + std::to_string(k));
        EXPECT_EQ(size("A", &m, &n, &k, 1), padded<R>(m) * es * padded<R>(k) + extra);
        EXPECT_EQ(size("a", &m, &n, &k, 1), padded<R>(m) * es * padded<R>(k) + extra);
        EXPECT_EQ(size("B", &m, &n, &k, 1), padded<R>(n) * es * padded<R>(k) + extra);
        EXPECT_EQ(size("b", &m, &n, &k, 1), padded<R>(n) * es * padded<R>(k) + extra);
      }
  // A size that cannot be expressed is 0, never a wrapped small number.
  const int64_t big = INT64_MAX, half = (int64_t)1 << 40, one = 1, neg = -1;
  for (const char *id : {"A", "B"}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(size(id, &big, &big, &one, 1), 0);
    EXPECT_EQ(size(id, &one, &one, &big, 1), 0);
    EXPECT_EQ(size(id, &half, &half, &half, 1), 0);
    EXPECT_EQ(size(id, &neg, &neg, &one, 1), 0);
    EXPECT_EQ(size(id, &one, &one, &neg, 1), 0);
  }
}

// alpha*op(src) lands column-major at dest with leading dimension ldp; the padding rows are not
// written.
template <class R> void check_pack(const qor_blas_kernel_set &set) {
  auto pack = RT_FN2(R, xsgemm_pack, xdgemm_pack);
  rng r(41);
  for (const char *id : {"A", "b", "a", "B"})
    for (const char *trans : trans_letters())
      for (int64_t m : {0, 1, 7})
        for (int64_t n : {0, 2, 5})
          for (int64_t k : {0, 1, 6})
            for (R alpha : {(R)1, (R)-2.5, (R)0}) {
              bool is_a = (*id & ~0x20) == 'A';
              int64_t rows = is_a ? m : k, cols = is_a ? k : n, ldp = rows + 3;
              smat<R> src(is_trans(trans) ? cols : rows, is_trans(trans) ? rows : cols, 2, r);
              std::vector<R> dest((size_t)(ldp * cols + 1), (R)NAN);
              SCOPED_TRACE(std::string("id=") + id + " trans=" + trans + " m=" + std::to_string(m) +
                           " n=" + std::to_string(n) + " k=" + std::to_string(k));
              pack(id, trans, &m, &n, &k, &alpha, src.p(), &src.lead, dest.data(), &ldp, 1, 1);
              int bad = 0;
              for (int64_t j = 0; j < cols; j++)
                for (int64_t i = 0; i < ldp; i++) {
                  R got = dest[(size_t)(i + j * ldp)];
                  if (i >= rows) bad += !isnan(got);
                  else bad += got != alpha * (is_trans(trans) ? src.at(j, i) : src.at(i, j));
                }
              EXPECT_EQ(bad, 0);
              EXPECT_TRUE(isnan(dest.back()));
            }
  // A shape whose buffer size is not expressible is refused without writing.
  R dest[4] = {7, 7, 7, 7}, src[4] = {1, 2, 3, 4}, alpha = 1;
  int64_t big = INT64_MAX, one = 1;
  pack("A", "N", &big, &one, &one, &alpha, src, &one, dest, &one, 1, 1);
  pack("B", "N", &one, &big, &big, &alpha, src, &one, dest, &one, 1, 1);
  EXPECT_EQ(dest[0], 7);
}

TEST_P(Pack, SizeQuery) {
  const qor_blas_kernel_set &set = qor_blas_kernel_sets[GetParam()];
  RT_EACH_REAL(check_size, set);
}
TEST_P(Pack, PacksScaledOperand) {
  const qor_blas_kernel_set &set = qor_blas_kernel_sets[GetParam()];
  RT_EACH_REAL(check_pack, set);
}

// The release hands the block back to the memory manager: once the free buffers are released,
// none of the two blocks is left.
TEST_P(Pack, FreeReleasesTheBlock) {
  const qor_blas_kernel_set &set = qor_blas_kernel_sets[GetParam()];
  int before = 0, after = 0;
  qor_serv_free_buffers();
  qor_serv_mem_stat(&before);
  float *s = (float *)qor_serv_allocate(1 << 16, 64);
  double *d = (double *)qor_serv_allocate(1 << 16, 64);
  ASSERT_NE(s, nullptr);
  ASSERT_NE(d, nullptr);
  set.sgemm_free(s);
  set.dgemm_free(d);
  qor_serv_free_buffers();
  qor_serv_mem_stat(&after);
  EXPECT_EQ(after, before);
}

// Interface version 1: the set-up routines of version 2 are empty and touch nothing.
TEST_P(Pack, KernelInterfaceVersionOne) {
  const qor_blas_kernel_set &set = qor_blas_kernel_sets[GetParam()];
  EXPECT_EQ(set.get_kernel_api_version(), 1);
  unsigned char rec[6][512];
  memset(rec, 0xa5, sizeof rec);
  auto *opts = (qor_blas_thread_options *)rec[0];
  auto *strategy = (qor_blas_gemm_strategy *)rec[1];
  auto *args = (qor_blas_l3_args *)rec[2];
  auto *desc = (qor_blas_matrix_desc *)rec[3];
  auto *info = (qor_blas_gemm_kernel_info *)rec[4];
  auto *buffers = (qor_blas_gemm_buffers *)rec[5];
  set.sgemm_map_thread_to_kernel(opts, strategy);
  set.dgemm_map_thread_to_kernel(opts, strategy);
  set.sgemm_initialize_kernel_info(args, desc, desc, desc, strategy, info);
  set.dgemm_initialize_kernel_info(args, desc, desc, desc, strategy, info);
  set.sgemm_initialize_buffers(desc, desc, strategy, buffers);
  set.dgemm_initialize_buffers(desc, desc, strategy, buffers);
  for (auto &row : rec)
    for (unsigned char b : row) ASSERT_EQ(b, 0xa5);
}

}  // namespace
