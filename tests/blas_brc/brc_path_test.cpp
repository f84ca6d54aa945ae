// The Barcelona GEMM paths: their entries in every kernel set bit for bit against a model of the
// path (beta scaling, alpha zero, small shapes through the unbuffered GEMM with beta one, k
// blocks in increasing order with their block sums added into C); alpha and beta specials with
// NaN in a C that beta 0 must not read; a failed scratch allocation taking the unbuffered GEMM
// silently. Then the routing: with recorded answers of a class-0 Barcelona processor the GEMM
// dispatchers reach the paths, on class 1 they do not, and the generic drivers on another
// processor agree with the paths within the error bound.
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include "blas/interface/dispatch.h"
#include "blas/kernels/kernel_set.h"
#include "brc_test.h"
#include "service/msg.h"
#include "service_cpu/recorded_cpus.h"

using namespace bt;

namespace {

struct shape {
  qor_int m, n, k;
};

class BrcPaths : public ::testing::TestWithParam<int> {};
INSTANTIATE_TEST_SUITE_P(Sets, BrcPaths, ::testing::Range(0, 8),
                         [](const ::testing::TestParamInfo<int> &i) { return std::string(qt::set_names()[i.param]); });

// Shapes around the thresholds of each path and across its block sizes; the large ones (row and
// column blocks) run on the generic set only.
template <class T> std::vector<shape> small_shapes();
template <> std::vector<shape> small_shapes<double>() {
  return {{2, 5, 5}, {3, 4, 5}, {3, 5, 4}, {3, 5, 5}, {5, 9, 10}, {9, 13, 17}, {13, 7, 129}, {6, 5, 300}, {7, 6, 600}, {25, 7, 3}};
}
template <> std::vector<shape> small_shapes<float>() {
  return {{4, 3, 3}, {5, 2, 3}, {5, 3, 2}, {5, 3, 3}, {9, 7, 10}, {17, 13, 130}, {12, 6, 300}, {7, 5, 600}};
}
template <> std::vector<shape> small_shapes<c16>() {
  return {{2, 3, 5}, {3, 2, 5}, {3, 3, 4}, {3, 3, 5}, {5, 7, 10}, {9, 5, 129}, {6, 4, 300}};
}
template <> std::vector<shape> small_shapes<c8>() {
  return {{4, 3, 5}, {5, 2, 5}, {5, 3, 4}, {5, 3, 5}, {9, 7, 10}, {13, 5, 129}, {6, 4, 300}};
}
template <class T> std::vector<shape> large_shapes();
template <> std::vector<shape> large_shapes<double>() { return {{130, 390, 20}, {131, 9, 257}}; }
template <> std::vector<shape> large_shapes<float>() { return {{260, 515, 12}, {9, 9, 511}}; }
template <> std::vector<shape> large_shapes<c16>() { return {{65, 193, 12}, {66, 194, 40}}; }
template <> std::vector<shape> large_shapes<c8>() { return {{130, 193, 12}, {129, 3, 256}}; }

template <class T> std::vector<const char *> letters() {
  if (is_cplx<T>) return {"NN", "NT", "NC", "TN", "TT", "TC", "CN", "CT", "CC", "nt", "tc", "cn"};
  return {"NN", "NT", "TN", "TT", "nc", "Ct", "tn"};
}

template <class T> T alpha_of() { return mk<T>(0.5, -1.25); }
template <class T> T beta_of() { return mk<T>(-1.5, 0.25); }

template <class T>
::testing::AssertionResult path_case(const brc_parts &p, gemm_fn<T> f, bool buffered, shape s, const char *ab, T alpha,
                                     T beta, size_t off, uint64_t seed, bool nan_c = false) {
  operands<T> o(s.m, s.n, s.k, ab[0], ab[1], off, seed);
  if (nan_c) o.C.buf.fill_nan();
  const std::vector<T> c0 = snapshot(o.C.buf);
  const std::vector<T> want = o.model(p, buffered, alpha, beta, c0);
  o.run(f, alpha, beta);
  ::testing::AssertionResult r = same_storage(o.C.p(), want.data(), o.C.size(), o.C.ld);
  if (!r) r << " (" << ab << ", m=" << s.m << ", n=" << s.n << ", k=" << s.k << ", offset " << off << ")";
  if (r && finite(alpha) && finite(beta) && !nan_c)
    r = near_reference(ab[0], ab[1], s.m, s.n, s.k, alpha, o.A.p(), o.A.ld, o.B.p(), o.B.ld, beta, c0.data(),
                       o.C.p(), o.C.ld);
  return r;
}

template <class T> void run_model(int set) {
  const brc_parts &p = brc_of(set);
  std::vector<shape> shapes = small_shapes<T>();
  uint64_t seed = 100;
  size_t o = 0;
  const std::vector<size_t> offs = offsets<T>();
  for (shape s : shapes)
    for (const char *ab : letters<T>())
      ASSERT_TRUE(path_case<T>(p, path<T>::entry(p), true, s, ab, alpha_of<T>(), beta_of<T>(), offs[o++ % offs.size()],
                               seed += 5));
  if (set != 0) return;
  for (shape s : large_shapes<T>())
    for (const char *ab : {"NN", "TC"})
      ASSERT_TRUE(path_case<T>(p, path<T>::entry(p), true, s, ab, alpha_of<T>(), beta_of<T>(), 8, seed += 5));
}

TEST_P(BrcPaths, AgainstModel) {
  run_model<double>(GetParam());
  run_model<float>(GetParam());
  run_model<c16>(GetParam());
  run_model<c8>(GetParam());
}

// The double and single path drivers behind the entries give the same bits.
TEST_P(BrcPaths, RealDriversBehindTheEntries) {
  const brc_parts &p = brc_of(GetParam());
  ASSERT_TRUE(path_case<double>(p, p.xdgemm1_0_brc, true, {9, 13, 300}, "TN", 1.5, -2.0, 8, 7));
  ASSERT_TRUE(path_case<float>(p, p.xsgemm1_0_brc, true, {17, 5, 140}, "Nt", 1.5f, 0.0f, 4, 9, true));
}

// Every alpha and beta special, blocked and unblocked; beta 0 on a C full of NaN.
template <class T> void run_specials(int set) {
  const brc_parts &p = brc_of(set);
  const shape shapes[] = {{9, 7, 10}, {2, 3, 4}};
  const char *ab = is_cplx<T> ? "CT" : "TN";
  uint64_t seed = 300;
  for (shape s : shapes)
    for (T alpha : specials<T>())
      for (T beta : specials<T>())
        ASSERT_TRUE(path_case<T>(p, path<T>::entry(p), true, s, ab, alpha, beta, 8, seed += 3, is_zero(beta)))
            << "alpha (" << (double)re_of(alpha) << ", " << (double)im_of(alpha) << "), beta (" << (double)re_of(beta)
            << ", " << (double)im_of(beta) << ")";
}

TEST_P(BrcPaths, AlphaBetaSpecials) {
  run_specials<double>(GetParam());
  run_specials<float>(GetParam());
  run_specials<c16>(GetParam());
  run_specials<c8>(GetParam());
}

// alpha 0 with beta 1 leaves C as it is and allocates nothing; beta 0 with alpha 0 clears it.
template <class T> void run_alpha_zero() {
  const brc_parts &p = brc_of(0);
  operands<T> o(9, 7, 10, 'N', 'N', 8, 5);
  o.C.buf.fill_nan();
  const std::vector<T> c0 = snapshot(o.C.buf);
  EXPECT_EQ(held_by([&] { o.run(path<T>::entry(p), mk<T>(0, 0), mk<T>(1, 0)); }), 0);
  for (size_t i = 0; i < c0.size(); i++) ASSERT_TRUE(same_bits(o.C.buf[i], c0[i]));
  EXPECT_EQ(held_by([&] { o.run(path<T>::entry(p), mk<T>(-0.0, 0), mk<T>(0, 0)); }), 0);
  for (qor_int j = 0; j < 7; j++)
    for (qor_int i = 0; i < 9; i++) ASSERT_TRUE(same_bits(o.C.at(i, j), mk<T>(0, 0)));
}
TEST(BrcPathEdges, AlphaZero) {
  run_alpha_zero<double>();
  run_alpha_zero<float>();
  run_alpha_zero<c16>();
  run_alpha_zero<c8>();
}

// A failed scratch allocation: the unbuffered GEMM on beta*C with beta one, without a message.
int hook_calls = 0;
void count_hook(const char *, const int *, int) { hook_calls++; }

template <class T> void run_unbuffered(int set) {
  const brc_parts &p = brc_of(set);
  std::vector<shape> shapes = small_shapes<T>();
  uint64_t seed = 900;
  for (shape s : shapes)
    for (const char *ab : {"NN", "TC", "CT"}) {
      ::testing::AssertionResult r = ::testing::AssertionSuccess();
      const std::string out = captured_stdout([&] {
        r = path_case<T>(p, path<T>::entry(p), false, s, ab, alpha_of<T>(), beta_of<T>(), 8, seed += 3);
      });
      ASSERT_TRUE(r);
      ASSERT_EQ(out, "");
    }
}
TEST_P(BrcPaths, FailedAllocationTakesUnbufferedPath) {
  qor_serv_set_xerbla(count_hook);
  qor_serv_free_buffers();
  qor_serv_test_fail_allocations(1);
  run_unbuffered<double>(GetParam());
  run_unbuffered<float>(GetParam());
  run_unbuffered<c16>(GetParam());
  run_unbuffered<c8>(GetParam());
  qor_serv_test_fail_allocations(0);
  EXPECT_EQ(hook_calls, 0);
}

// ---- Routing.

template <class T> gemm_fn<T> dispatcher();
template <> gemm_fn<double> dispatcher<double>() { return qor_blas_xdgemm; }
template <> gemm_fn<float> dispatcher<float>() { return qor_blas_xsgemm; }
template <> gemm_fn<c16> dispatcher<c16>() { return qor_blas_xzgemm; }
template <> gemm_fn<c8> dispatcher<c8>() { return qor_blas_xcgemm; }
template <class T> gemm_fn<T> generic_driver(const qor_blas_kernel_set &ks);
template <> gemm_fn<double> generic_driver<double>(const qor_blas_kernel_set &ks) { return ks.xdgemm; }
template <> gemm_fn<float> generic_driver<float>(const qor_blas_kernel_set &ks) { return ks.xsgemm; }
template <> gemm_fn<c16> generic_driver<c16>(const qor_blas_kernel_set &ks) { return ks.xzgemm; }
template <> gemm_fn<c8> generic_driver<c8>(const qor_blas_kernel_set &ks) { return ks.xcgemm; }

// On a class-0 Barcelona processor the dispatcher and every set's generic driver give the
// path's bits.
template <class T> void run_routed() {
  const shape shapes[] = {{9, 13, 17}, {33, 21, 300}, {2, 3, 4}};
  uint64_t seed = 40;
  for (shape s : shapes)
    for (const char *ab : {"NN", "TC"}) {
      ASSERT_TRUE(path_case<T>(brc_of(0), dispatcher<T>(), true, s, ab, alpha_of<T>(), beta_of<T>(), 8, seed += 3));
      for (int set = 0; set < QOR_SET_COUNT; set++)
        ASSERT_TRUE(path_case<T>(brc_of(0), generic_driver<T>(qor_blas_kernel_sets[set]), true, s, ab, alpha_of<T>(),
                                 beta_of<T>(), 0, seed += 3));
    }
}
TEST(BrcRouting, Class0BarcelonaTakesThePaths) {
  clear_cpu_environment();
  use_cpu(kAmdBarcelona);
  ASSERT_EQ(qor_serv_cpu_detect(), 0);
  ASSERT_NE(qor_serv_cpuisitbarcelona(), 0);
  run_routed<double>();
  run_routed<float>();
  run_routed<c16>();
  run_routed<c8>();
}

// Class 1 never takes the paths: the generic driver's blocking gives other last bits.
template <class T> void run_class1() {
  const shape s = {33, 21, 300};
  operands<T> o(s.m, s.n, s.k, 'N', 'T', 8, 77);
  const std::vector<T> c0 = snapshot(o.C.buf);
  const std::vector<T> brc = o.model(brc_of(0), true, alpha_of<T>(), beta_of<T>(), c0);
  o.run(generic_driver<T>(qor_blas_kernel_sets[QOR_SET_DEF]), alpha_of<T>(), beta_of<T>());
  EXPECT_FALSE(same_storage(o.C.p(), brc.data(), o.C.size(), o.C.ld));
  EXPECT_TRUE(near_reference('N', 'T', s.m, s.n, s.k, alpha_of<T>(), o.A.p(), o.A.ld, o.B.p(), o.B.ld, beta_of<T>(),
                             c0.data(), o.C.p(), o.C.ld));
}
TEST(BrcRouting, Class1KeepsTheGenericDriver) {
  clear_cpu_environment();
  setenv("QOR_CPU_CLASS", "1", 1);
  use_cpu(kAmdBarcelona);
  ASSERT_EQ(qor_serv_cpu_detect(), 1);
  run_class1<double>();
  run_class1<float>();
  run_class1<c16>();
  run_class1<c8>();
}

// GEMM through the generic drivers (another class-0 processor of the same vendor) agrees with
// GEMM through the paths (a Barcelona processor, in a child process, since the processor answers
// are cached per process), within the error bound; the child's results are the paths' bits.
template <class T> std::vector<shape> agree_shapes();
template <> std::vector<shape> agree_shapes<double>() { return {{9, 13, 17}, {33, 21, 300}, {130, 390, 20}, {7, 6, 600}}; }
template <> std::vector<shape> agree_shapes<float>() { return {{17, 13, 130}, {260, 515, 12}, {12, 6, 300}}; }
template <> std::vector<shape> agree_shapes<c16>() { return {{9, 5, 129}, {65, 193, 12}, {6, 4, 300}}; }
template <> std::vector<shape> agree_shapes<c8>() { return {{13, 5, 129}, {130, 193, 12}, {6, 4, 300}}; }

template <class T, class F> void for_agree_cases(F f) {
  uint64_t seed = 2000;
  for (shape s : agree_shapes<T>())
    for (const char *ab : is_cplx<T> ? std::vector<const char *>{"NN", "CT", "TC"} : std::vector<const char *>{"NN", "TT", "NT"}) {
      operands<T> o(s.m, s.n, s.k, ab[0], ab[1], 8, seed += 3);
      f(o);
      if (::testing::Test::HasFatalFailure()) return;
    }
}

template <class T> size_t agree_bytes() {
  size_t total = 0;
  for_agree_cases<T>([&](operands<T> &o) { total += o.C.size() * sizeof(T); });
  return total;
}
template <class T> void agree_run_paths(unsigned char *region, size_t &pos) {
  for_agree_cases<T>([&](operands<T> &o) {
    o.run(dispatcher<T>(), alpha_of<T>(), beta_of<T>());
    memcpy(region + pos, o.C.p(), o.C.size() * sizeof(T));
    pos += o.C.size() * sizeof(T);
  });
}
template <class T> void agree_check(const unsigned char *region, size_t &pos) {
  for_agree_cases<T>([&](operands<T> &o) {
    const std::vector<T> c0 = snapshot(o.C.buf);
    const std::vector<T> model = o.model(brc_of(0), true, alpha_of<T>(), beta_of<T>(), c0);
    std::vector<T> brc(o.C.size());
    memcpy((void *)brc.data(), region + pos, brc.size() * sizeof(T));
    pos += brc.size() * sizeof(T);
    ASSERT_TRUE(same_storage(brc.data(), model.data(), brc.size(), o.C.ld)) << "routed result is not the path's";
    o.run(dispatcher<T>(), alpha_of<T>(), beta_of<T>());
    const T al = alpha_of<T>(), be = beta_of<T>();
    ASSERT_TRUE(near_reference(o.ta, o.tb, o.m, o.n, o.k, al, o.A.p(), o.A.ld, o.B.p(), o.B.ld, be, c0.data(), o.C.p(),
                               o.C.ld));
    ASSERT_TRUE(near_reference(o.ta, o.tb, o.m, o.n, o.k, al, o.A.p(), o.A.ld, o.B.p(), o.B.ld, be, c0.data(),
                               brc.data(), o.C.ld));
  });
}

TEST(BrcRouting, GenericDriversAgreeWithThePaths) {
  clear_cpu_environment();
  const size_t bytes = agree_bytes<double>() + agree_bytes<float>() + agree_bytes<c16>() + agree_bytes<c8>();
  void *mapped = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(mapped, MAP_FAILED);
  unsigned char *region = (unsigned char *)mapped;
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    use_cpu(kAmdBarcelona);
    if (qor_serv_cpu_detect() != 0 || !qor_serv_cpuisitbarcelona()) _exit(3);
    size_t pos = 0;
    agree_run_paths<double>(region, pos);
    agree_run_paths<float>(region, pos);
    agree_run_paths<c16>(region, pos);
    agree_run_paths<c8>(region, pos);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  use_cpu(kAmdAvx512);
  ASSERT_EQ(qor_serv_cpu_detect(), 0);
  ASSERT_EQ(qor_serv_cpuisitbarcelona(), 0);
  ASSERT_EQ(qor_serv_cpuisbulldozer(), 0);
  size_t pos = 0;
  agree_check<double>(region, pos);
  agree_check<float>(region, pos);
  agree_check<c16>(region, pos);
  agree_check<c8>(region, pos);
  munmap(mapped, bytes);
}

}  // namespace
