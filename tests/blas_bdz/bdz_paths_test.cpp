// The double, single and complex double GEMM paths for processors with FMA4: their entries called
// directly in every kernel set, bit for bit against models of their blocking and fused chains
// (the strips they hand to the unbuffered GEMM and GEMV modelled by the set's own routines) and
// within the error bound of a long-double product; the size of their scratch block; the fallback
// on a failed allocation, with the message of the single and complex double paths; the generic
// drivers' routing to them, decided by the class, the vendor and the family tests of recorded
// processor answers; and the agreement of the generic, Bulldozer and unbuffered results.
#include <signal.h>
#include <stdint.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <type_traits>

#include "bdz_test.h"
#include "service/cpu.h"
#include "service/mem.h"
#include "service/msg.h"
#include "service_cpu/recorded_cpus.h"

using namespace bz;

namespace {

qor_int up(qor_int x, qor_int r) { return (x + r - 1) / r * r; }
qor_int min_i(qor_int a, qor_int b) { return a < b ? a : b; }
bool trans_of(char c) { return (c & ~0x20) != 'N'; }

template <class T> const T *op_ptr(const T *x, qor_int ld, bool trans, qor_int i, qor_int l) {
  return trans ? x + l + i * ld : x + i + l * ld;
}

// ---- Models of the three paths.

// Double: beta first; the kernel rows (a multiple of 12) fuse every step of each k block, the
// block padded to an even count with a zero step, into C itself; the other rows go to the
// unbuffered GEMM per (n block, k block), the columns past a multiple of 4 to one GEMV each.
void model_xdgemm(int set, bool buffered, char ta, char tb, qor_int m, qor_int n, qor_int k, double alpha,
                  const double *a, qor_int lda, const double *b, qor_int ldb, double beta, double *c, qor_int ldc) {
  const bdz_routines &p = bdz_of(set);
  model_scale(m, n, beta, c, ldc);
  if (alpha == 0) return;
  const double one = 1;
  if (m < 12 || n < 4 || k < 2 || !buffered) {
    p.dgemm_pst_brc(&ta, &tb, &m, &n, &k, &alpha, a, &lda, b, &ldb, &one, c, &ldc, 1, 1);
    return;
  }
  const qor_int kb = k <= 128 ? 128 : k < 256 ? up(k, 2) : k <= 511 && k >= 257 ? up(k / 2, 2) : 256;
  const qor_int nb = n <= 4 ? 4 : min_i(n, 5000);
  const bool tra = trans_of(ta), trb = trans_of(tb);
  const qor_int mfull = m - m % 12, nfull = n - n % 4;
  for (qor_int j0 = 0; j0 < nfull; j0 += nb) {
    const qor_int ncur = min_i(nb, nfull - j0);
    for (qor_int l0 = 0; l0 < k; l0 += kb) {
      const qor_int kcur = min_i(kb, k - l0), kpad = up(kcur, 2);
      for (qor_int j = j0; j < j0 + ncur; j++)
        for (qor_int i = 0; i < mfull; i++) {
          double v = c[i + j * ldc];
          for (qor_int l = 0; l < kpad; l++) {
            double av = l < kcur ? alpha * *op_ptr(a, lda, tra, i, l0 + l) : 0;
            double bv = l < kcur ? *op_ptr(b, ldb, !trb, j, l0 + l) : 0;
            v = fused(av, bv, v);
          }
          c[i + j * ldc] = v;
        }
      if (m > mfull) {
        const qor_int rest = m - mfull;
        p.dgemm_pst_brc(&ta, &tb, &rest, &ncur, &kcur, &alpha, op_ptr(a, lda, tra, mfull, l0), &lda,
                        op_ptr(b, ldb, !trb, j0, l0), &ldb, &one, c + mfull + j0 * ldc, &ldc, 1, 1);
      }
    }
  }
  const qor_int rows = tra ? k : m, cols = tra ? m : k, ione = 1;
  for (qor_int j = nfull; j < n; j++)
    qor_blas_kernel_sets[set].xdgemv(&ta, &rows, &cols, &alpha, a, &lda, trb ? b + j : b + j * ldb, trb ? &ldb : &ione,
                                     &one, c + j * ldc, &ione, 1);
}

// Single and complex double: beta first; per k block (ascending), m block and n block, every
// element sums its steps by the micro-kernel's chains (shape from its row and column panels in
// the block) and adds the sum into C.
template <class T> struct sz_rules;
template <> struct sz_rules<float> {
  static constexpr qor_int mr = 24, mb_max = 10000, nb_min = 4, nb_max = 512;
  static std::vector<qor_int> rows(qor_int m) { return panels24(m); }
  static std::vector<qor_int> cols(qor_int n) { return panels4(n); }
};
template <> struct sz_rules<c16> {
  static constexpr qor_int mr = 6, mb_max = 2500, nb_min = 1, nb_max = 128;
  static std::vector<qor_int> rows(qor_int m) { return panels6(m); }
  static std::vector<qor_int> cols(qor_int n) { return std::vector<qor_int>((size_t)n, 1); }
};
void pst_of(int set, const char *ta, const char *tb, qor_int m, qor_int n, qor_int k, float alpha, const float *a,
            qor_int lda, const float *b, qor_int ldb, float beta, float *c, qor_int ldc) {
  bdz_of(set).sgemm_pst(ta, tb, &m, &n, &k, &alpha, a, &lda, b, &ldb, &beta, c, &ldc, 1, 1);
}
void pst_of(int set, const char *ta, const char *tb, qor_int m, qor_int n, qor_int k, c16 alpha, const c16 *a,
            qor_int lda, const c16 *b, qor_int ldb, c16 beta, c16 *c, qor_int ldc) {
  bdz_of(set).zgemm_pst(ta, tb, &m, &n, &k, &alpha, a, &lda, b, &ldb, &beta, c, &ldc, 1, 1);
}

template <class T>
void model_sz(int set, bool buffered, char ta, char tb, qor_int m, qor_int n, qor_int k, T alpha, const T *a,
              qor_int lda, const T *b, qor_int ldb, T beta, T *c, qor_int ldc) {
  typedef sz_rules<T> R;
  model_scale(m, n, beta, c, ldc);
  if (is_zero(alpha)) return;
  if (m < 12 || n < 4 || k < 2 || !buffered) {
    pst_of(set, &ta, &tb, m, n, k, alpha, a, lda, b, ldb, mk<T>(1, 0), c, ldc);
    return;
  }
  const qor_int kb = k <= 128 ? 128 : k < 256 ? k : k <= 511 && k >= 257 ? k / 2 : 256;
  const qor_int mb = min_i(up(m, R::mr), R::mb_max), nb = n <= R::nb_min ? R::nb_min : min_i(n, R::nb_max);
  const char la = (char)(ta & ~0x20), lb = (char)(tb & ~0x20);
  // Complex: 'N' as stored, 'C' conjugated, any other letter transposed.
  const bool tra = la != 'N', trb = lb != 'N', cja = is_cplx<T> && la == 'C', cjb = is_cplx<T> && lb == 'C';
  const T one = mk<T>(1, 0);
  for (qor_int l0 = 0; l0 < k; l0 += kb) {
    const qor_int kk = min_i(kb, k - l0);
    for (qor_int i0 = 0; i0 < m; i0 += mb) {
      const qor_int mm = min_i(mb, m - i0);
      const std::vector<qor_int> rw = R::rows(mm);
      for (qor_int j0 = 0; j0 < n; j0 += nb) {
        const qor_int nn = min_i(nb, n - j0);
        const std::vector<qor_int> cw = R::cols(nn);
        for (qor_int j = 0; j < nn; j++)
          for (qor_int i = 0; i < mm; i++) {
            auto av = [&](qor_int l) { return pack_value(alpha, *op_ptr(a, lda, tra, i0 + i, l0 + l), cja); };
            auto bv = [&](qor_int l) { return pack_value(one, *op_ptr(b, ldb, !trb, j0 + j, l0 + l), cjb); };
            T &e = c[(i0 + i) + (j0 + j) * ldc];
            if constexpr (is_cplx<T>) {
              e = complex_update(e, kk, av, bv);
            } else {
              e = e + single_chain(kk, single_two_sums(panel_width_at(rw, i), panel_width_at(cw, j)), av, bv);
            }
          }
      }
    }
  }
}

void model_of(int set, bool buffered, char ta, char tb, qor_int m, qor_int n, qor_int k, double alpha, const double *a,
              qor_int lda, const double *b, qor_int ldb, double beta, double *c, qor_int ldc) {
  model_xdgemm(set, buffered, ta, tb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc);
}
template <class T>
void model_of(int set, bool buffered, char ta, char tb, qor_int m, qor_int n, qor_int k, T alpha, const T *a,
              qor_int lda, const T *b, qor_int ldb, T beta, T *c, qor_int ldc) {
  model_sz<T>(set, buffered, ta, tb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc);
}

template <class T> gemm_fn<T> path_of(int set);
template <> gemm_fn<double> path_of<double>(int set) { return bdz_of(set).xdgemm_bdz; }
template <> gemm_fn<float> path_of<float>(int set) { return bdz_of(set).xsgemm_bdz; }
template <> gemm_fn<c16> path_of<c16>(int set) { return bdz_of(set).xzgemm_bdz; }
template <class T> gemm_fn<T> driver_of(int set);
template <> gemm_fn<double> driver_of<double>(int set) { return qor_blas_kernel_sets[set].xdgemm; }
template <> gemm_fn<float> driver_of<float>(int set) { return qor_blas_kernel_sets[set].xsgemm; }
template <> gemm_fn<c16> driver_of<c16>(int set) { return qor_blas_kernel_sets[set].xzgemm; }
template <> gemm_fn<c8> driver_of<c8>(int set) { return qor_blas_kernel_sets[set].xcgemm; }

struct shape {
  qor_int m, n, k;
};

// Operands of one call: op(A) m x k, op(B) k x n, C m x n, odd leading dimensions, storage at
// the given offset and ending at its last element.
template <class T> struct operands {
  mat<T> A, B, C;
  operands(shape s, char ta, char tb, size_t off, int seed)
      : A(trans_of(ta) ? s.k : s.m, trans_of(ta) ? s.m : s.k, odd_ld((trans_of(ta) ? s.k : s.m) + 1), off),
        B(trans_of(tb) ? s.n : s.k, trans_of(tb) ? s.k : s.n, odd_ld(trans_of(tb) ? s.n : s.k), off ^ 8),
        C(s.m, s.n, odd_ld(s.m + 2), off) {
    A.buf.fill_random((uint64_t)seed);
    B.buf.fill_random((uint64_t)seed + 1);
    C.buf.fill_random((uint64_t)seed + 2);
  }
};

// One call of `fn` against the model (and, for finite scalars, the long-double reference).
template <class T>
::testing::AssertionResult run_case(int set, gemm_fn<T> fn, bool buffered, shape s, char ta, char tb, T alpha, T beta,
                                    size_t off, int seed) {
  operands<T> o(s, ta, tb, off, seed);
  if (is_zero(beta)) o.C.buf.fill_nan();
  std::vector<T> c0 = snapshot(o.C.buf);
  // The model's C lies at the same offset from a 16-byte boundary: the GEMV and unbuffered GEMM
  // it calls peel by alignment.
  buffer<T> want(o.C.size(), off);
  std::copy(c0.begin(), c0.end(), want.data);
  model_of(set, buffered, ta, tb, s.m, s.n, s.k, alpha, o.A.p(), o.A.ld, o.B.p(), o.B.ld, beta, want.data, o.C.ld);
  fn(&ta, &tb, &s.m, &s.n, &s.k, &alpha, o.A.p(), &o.A.ld, o.B.p(), &o.B.ld, &beta, o.C.p(), &o.C.ld, 1, 1);
  ::testing::AssertionResult r = same_storage(o.C.buf.data, want.data, o.C.size(), o.C.ld);
  if (r && finite(alpha) && finite(beta))
    r = near_reference(ta, tb, s.m, s.n, s.k, alpha, o.A.p(), o.A.ld, o.B.p(), o.B.ld, beta, c0.data(), o.C.p(), o.C.ld);
  if (!r)
    r << " set " << set << " " << ta << tb << " m=" << s.m << " n=" << s.n << " k=" << s.k << " alpha=("
      << (double)re_of(alpha) << "," << (double)im_of(alpha) << ") beta=(" << (double)re_of(beta) << ","
      << (double)im_of(beta) << ") offset " << off;
  return r;
}

// Shapes across every blocking constant of each path.
const shape kDoubleShapes[] = {{11, 5, 7},   {12, 3, 7},   {12, 4, 1},    {12, 4, 2},    {25, 7, 3},
                               {13, 9, 129}, {36, 8, 255}, {24, 4, 256},  {24, 5, 257},  {12, 4, 300},
                               {14, 6, 301}, {12, 6, 512}, {12, 4, 600},  {505, 4, 3},   {517, 5, 2},
                               {12, 5003, 2}, {12, 10003, 2}};
const shape kSingleShapes[] = {{11, 4, 5},  {12, 3, 5},    {12, 4, 1},    {12, 4, 2},     {23, 7, 6},
                               {47, 13, 131}, {71, 5, 257}, {24, 6, 300}, {25, 4, 511},   {13, 4, 600},
                               {10001, 4, 2}, {12, 513, 3}, {12, 1030, 2}, {9990, 5, 2}};
const shape kComplexShapes[] = {{11, 4, 5},  {12, 3, 5},   {12, 4, 1},    {12, 4, 2},   {13, 5, 129},
                                {17, 4, 130}, {12, 200, 3}, {2600, 4, 2}, {19, 6, 301}, {12, 4, 512}};

template <class T> void run_table(const shape *shapes, size_t count, const std::vector<std::string> &pairs) {
  int seed = 1000;
  for (int set = 0; set < 8; set++)
    for (size_t i = 0; i < count; i++)
      for (const std::string &pr : pairs) {
        seed += 3;
        const T alpha = mk<T>(0.75, -1.25), beta = mk<T>(-1.5, 0.5);
        ASSERT_TRUE(run_case<T>(set, path_of<T>(set), true, shapes[i], pr[0], pr[1], alpha, beta,
                                (size_t)(seed % 2) * 8, seed));
      }
}

TEST(BdzPaths, DoubleBitForBit) {
  run_table<double>(kDoubleShapes, sizeof kDoubleShapes / sizeof *kDoubleShapes, {"NN", "NT", "TN", "TT", "nc", "Ct"});
}
TEST(BdzPaths, SingleBitForBit) {
  run_table<float>(kSingleShapes, sizeof kSingleShapes / sizeof *kSingleShapes, {"NN", "NT", "TN", "TT", "nc", "Ct"});
}
TEST(BdzPaths, ComplexBitForBit) {
  run_table<c16>(kComplexShapes, sizeof kComplexShapes / sizeof *kComplexShapes,
                 {"NN", "NT", "NC", "TN", "TT", "TC", "CN", "CT", "CC", "nc", "ct", "tn"});
}

// alpha and beta specials, C full of NaN where beta is 0 (it must not be read).
template <class T> void run_specials() {
  const shape shapes[] = {{11, 5, 3}, {12, 4, 2}, {25, 7, 9}};
  int seed = 5000;
  for (int set = 0; set < 8; set++)
    for (shape s : shapes)
      for (T alpha : specials<T>())
        for (T beta : specials<T>()) {
          seed++;
          const char *pr = seed % 2 ? "NT" : "CN";
          ASSERT_TRUE(run_case<T>(set, path_of<T>(set), true, s, pr[0], pr[1], alpha, beta, (size_t)(seed % 2) * 8, seed));
        }
}
TEST(BdzPaths, AlphaBetaSpecials) {
  run_specials<double>();
  run_specials<float>();
  run_specials<c16>();
}

// alpha 0 with beta 1 leaves C untouched and allocates nothing (with allocations failing, the
// single and complex paths stay silent).
TEST(BdzPaths, AlphaZeroBetaOneTouchesNothing) {
  qor_serv_free_buffers();
  qor_serv_test_fail_allocations(1);
  const shape s = {30, 9, 20};
  std::string out = captured_stdout([&] {
    operands<double> d(s, 'N', 'N', 0, 1);
    operands<float> f(s, 'N', 'N', 0, 2);
    operands<c16> z(s, 'N', 'N', 0, 3);
    std::vector<double> d0 = snapshot(d.C.buf);
    std::vector<float> f0 = snapshot(f.C.buf);
    std::vector<c16> z0 = snapshot(z.C.buf);
    const double da = 0, db = 1;
    const float fa = -0.0f, fb = 1;
    const c16 za = {0, -0.0}, zb = {1, 0};
    const char N = 'N';
    bdz_of(0).xdgemm_bdz(&N, &N, &s.m, &s.n, &s.k, &da, d.A.p(), &d.A.ld, d.B.p(), &d.B.ld, &db, d.C.p(), &d.C.ld, 1, 1);
    bdz_of(0).xsgemm_bdz(&N, &N, &s.m, &s.n, &s.k, &fa, f.A.p(), &f.A.ld, f.B.p(), &f.B.ld, &fb, f.C.p(), &f.C.ld, 1, 1);
    bdz_of(0).xzgemm_bdz(&N, &N, &s.m, &s.n, &s.k, &za, z.A.p(), &z.A.ld, z.B.p(), &z.B.ld, &zb, z.C.p(), &z.C.ld, 1, 1);
    EXPECT_EQ(memcmp(d0.data(), d.C.buf.data, d0.size() * sizeof(double)), 0);
    EXPECT_EQ(memcmp(f0.data(), f.C.buf.data, f0.size() * sizeof(float)), 0);
    EXPECT_EQ(memcmp(z0.data(), z.C.buf.data, z0.size() * sizeof(c16)), 0);
  });
  qor_serv_test_fail_allocations(0);
  EXPECT_EQ(out, "");
}

// ---- The one scratch block of a call.

// Its size, seen as the memory manager's peak (counted from an empty pool, statistics on while
// the pool is emptied): the double path sizes it by the whole k rounded up to an even count, the
// single and complex double paths by their k block.
template <class T>
void scratch_of(gemm_fn<T> path, shape s, uint64_t want, const char *what) {
  operands<T> o(s, 'N', 'N', 0, 31);
  const T alpha = mk<T>(1.5, -1), beta = mk<T>(0.5, 0);
  const char N = 'N';
  qor_serv_free_buffers();
  qor_serv_peak_mem_usage(1);
  path(&N, &N, &s.m, &s.n, &s.k, &alpha, o.A.p(), &o.A.ld, o.B.p(), &o.B.ld, &beta, o.C.p(), &o.C.ld, 1, 1);
  const int64_t peak = qor_serv_peak_mem_usage(2);
  // The manager adds its alignment and bookkeeping, well below a page.
  EXPECT_GE(peak, (int64_t)want) << what;
  EXPECT_LE(peak, (int64_t)want + 4096) << what;
}
TEST(BdzPaths, ScratchBlockSizes) {
  const bdz_routines &p = bdz_of(0);
  qor_serv_free_buffers();
  qor_serv_peak_mem_usage(1);
  scratch_of<double>(p.xdgemm_bdz, {12, 4, 300}, 300 * (12 + 4) * 8 + 16896, "double, k = 300");
  scratch_of<double>(p.xdgemm_bdz, {25, 7, 301}, 302 * (36 + 7) * 8 + 16896, "double, k = 301");
  scratch_of<double>(p.xdgemm_bdz, {12, 4, 3}, 4 * (12 + 4) * 8 + 16896, "double, k = 3");
  scratch_of<float>(p.xsgemm_bdz, {12, 4, 300}, (4 * 8 + 24 * 4) * 150 + 16896, "single, k = 300");
  scratch_of<float>(p.xsgemm_bdz, {25, 600, 3}, (512 * 8 + 48 * 4) * 128 + 16896, "single, n = 600");
  scratch_of<c16>(p.xzgemm_bdz, {12, 4, 300}, 150 * (12 + 4) * 16 + 16896, "complex, k = 300");
  scratch_of<c16>(p.xzgemm_bdz, {13, 200, 129}, 129 * (18 + 128) * 16 + 16896, "complex, k = 129");
  qor_serv_peak_mem_usage(0);
}

// ---- A failed scratch allocation.

int hook_calls = 0, hook_code = 0;
std::string hook_name;
void record_hook(const char *name, const int *info, int len) {
  hook_calls++;
  hook_code = *info;
  hook_name.assign(name, (size_t)len);
}

// The whole call on the unbuffered path: the same bits as the model's unbuffered branch. The
// single and complex double paths report code 1089 once, before computing.
template <class T> void run_failed(const char *name) {
  const shape shapes[] = {{30, 9, 20}, {13, 4, 300}};
  int seed = 7000;
  for (int set = 0; set < 8; set++)
    for (shape s : shapes) {
      seed++;
      std::string out = captured_stdout([&] {
        ASSERT_TRUE(run_case<T>(set, path_of<T>(set), false, s, 'T', 'N', mk<T>(1.5, 0.5), mk<T>(-2, 0.25), 8, seed));
      });
      if (name) {
        EXPECT_NE(out.find(std::string("Oskri QOR INTERNAL ERROR: Not enough work memory in function ") + name),
                  std::string::npos)
            << out;
        // Once per call.
        EXPECT_EQ(out.find("Not enough work memory", out.find("Not enough work memory") + 1), std::string::npos);
      } else {
        EXPECT_EQ(out, "");
      }
      // The report goes through the error hook with code 1089.
      hook_calls = 0;
      qor_xerbla_fn previous = qor_serv_set_xerbla(record_hook);
      ASSERT_TRUE(run_case<T>(set, path_of<T>(set), false, s, 'N', 'T', mk<T>(-1, 0), mk<T>(0, 0), 0, seed));
      qor_serv_set_xerbla(previous);
      if (name) {
        EXPECT_EQ(hook_calls, 1);
        EXPECT_EQ(hook_code, 1089);
        EXPECT_EQ(hook_name, name);
      } else {
        EXPECT_EQ(hook_calls, 0);
      }
    }
}
TEST(BdzPaths, FailedAllocationTakesUnbufferedPath) {
  qor_serv_free_buffers();
  qor_serv_test_fail_allocations(1);
  run_failed<double>(nullptr);
  run_failed<float>("SGEMM");
  run_failed<c16>("ZGEMM");
  qor_serv_test_fail_allocations(0);
}

// ---- Routing through recorded processor answers.

// On a class-0 processor of the Bulldozer family, the generic drivers of every set hand double,
// single and complex double calls to these paths: the same bits as the path's entry.
template <class T> void run_routed(const shape *shapes, size_t count) {
  int seed = 9000;
  for (int set = 0; set < 8; set++)
    for (size_t i = 0; i < count; i++) {
      seed += 3;
      const char *pr = seed % 2 ? "TN" : "NC";
      ASSERT_TRUE(run_case<T>(set, driver_of<T>(set), true, shapes[i], pr[0], pr[1], mk<T>(-0.5, 2), mk<T>(0.25, -1),
                              (size_t)(seed % 2) * 8, seed));
    }
}
TEST(BdzRouting, BulldozerTakesThePaths) {
  clear_cpu_environment();
  use_cpu(kAmdBulldozer);
  ASSERT_EQ(qor_serv_cpu_detect(), 0);
  ASSERT_EQ(qor_serv_cpuisitbarcelona(), 0);
  ASSERT_NE(qor_serv_cpuisbulldozer(), 0);
  const shape shapes[] = {{11, 5, 3}, {25, 7, 3}, {13, 9, 300}, {40, 6, 130}};
  run_routed<double>(shapes, 4);
  run_routed<float>(shapes, 4);
  run_routed<c16>(shapes, 4);
}

// ---- Routing decided by the class, the vendor and the family tests.

// Processors only these tests need, beside the recorded ones: another vendor's processor that
// reports AVX and the FMA4 bit, and a family-10h processor of this vendor that reports them too
// (both family tests pass, and the Barcelona one must win).
constexpr uint32_t word_of(const char *s) {
  return (uint32_t)(unsigned char)s[0] | (uint32_t)(unsigned char)s[1] << 8 | (uint32_t)(unsigned char)s[2] << 16 |
         (uint32_t)(unsigned char)s[3] << 24;
}
constexpr cpuid_row vendor_row(uint32_t max_leaf, const char *v) {
  return {0, 0, max_leaf, word_of(v), word_of(v + 8), word_of(v + 4)};
}
// Leaf 1 ECX: SSE3, SSSE3, CX16, SSE4.1, SSE4.2, POPCNT, XSAVE, OSXSAVE, AVX. EDX: FPU, TSC,
// CMOV, MMX, FXSR, SSE, SSE2. Leaf 0x80000001 ECX: LAHF, LZCNT, SSE4A, PREFETCHW, XOP, FMA4.
const uint32_t kAvxEcx = 1u | 1u << 9 | 1u << 13 | 1u << 19 | 1u << 20 | 1u << 23 | 1u << 26 | 1u << 27 | 1u << 28;
const uint32_t kBaseEdx = 1u | 1u << 4 | 1u << 15 | 1u << 23 | 1u << 24 | 1u << 25 | 1u << 26;
const uint32_t kFma4Ext = 1u | 1u << 5 | 1u << 6 | 1u << 8 | 1u << 11 | 1u << 16;
const cpuid_row oskri_fma4_rows[] = {
    vendor_row(0xD, "GenuineOskri"),
    {1, 0, 0x00600F12, 0x00020800, kAvxEcx, kBaseEdx},
    {7, 0, 0, 0, 0, 0},
    {0x80000000, 0, 0x8000001E, 0, 0, 0},
    {0x80000001, 0, 0x00600F12, 0, kFma4Ext, 0},
};
const cpuid_row family10h_fma4_rows[] = {
    vendor_row(0xD, "AuthenticAMD"),
    {1, 0, 0x00100F22, 0x00020800, kAvxEcx, kBaseEdx},
    {7, 0, 0, 0, 0, 0},
    {0x80000000, 0, 0x8000001E, 0, 0, 0},
    {0x80000001, 0, 0x00100F22, 0, kFma4Ext, 0},
};
const recorded_cpu kOskriFma4 = {"oskri_fma4", oskri_fma4_rows, sizeof oskri_fma4_rows / sizeof *oskri_fma4_rows, 0x7};
const recorded_cpu kFamily10hFma4 = {"family10h_fma4", family10h_fma4_rows,
                                     sizeof family10h_fma4_rows / sizeof *family10h_fma4_rows, 0x7};

enum route { ROUTE_GENERIC, ROUTE_BULLDOZER, ROUTE_BARCELONA };
struct routing_config {
  const char *name;
  const recorded_cpu *cpu;
  uint64_t xcr0;          // 0: the record's own
  const char *cpu_class;  // "QOR_CPU_CLASS", or null
  const char *cbwr;       // "QOR_CBWR", or null
  int cls, barcelona, bulldozer;  // what the service layer must answer
  route want;
};
// The first line is the generic reference: a class-0 processor of the same vendor without FMA4.
const routing_config kRoutingConfigs[] = {
    {"amd_avx512", &kAmdAvx512, 0, nullptr, nullptr, 0, 0, 0, ROUTE_GENERIC},
    {"bulldozer", &kAmdBulldozer, 0, nullptr, nullptr, 0, 0, 1, ROUTE_BULLDOZER},
    {"bulldozer, branch AUTO", &kAmdBulldozer, 0, nullptr, "AUTO", 0, 0, 1, ROUTE_BULLDOZER},
    {"bulldozer, class 1", &kAmdBulldozer, 0, "1", nullptr, 1, 0, 1, ROUTE_GENERIC},
    {"bulldozer, branch COMPATIBLE", &kAmdBulldozer, 0, "0", "COMPATIBLE", 0, 0, 0, ROUTE_GENERIC},
    {"bulldozer, AVX state off", &kAmdBulldozer, 0x3, "0", nullptr, 0, 0, 0, ROUTE_GENERIC},
    {"other vendor with FMA4", &kOskriFma4, 0, "0", nullptr, 0, 0, 0, ROUTE_GENERIC},
    {"family 10h with FMA4", &kFamily10hFma4, 0, "0", nullptr, 0, 1, 1, ROUTE_BARCELONA},
};
const size_t kRoutingConfigCount = sizeof kRoutingConfigs / sizeof *kRoutingConfigs;

// One GEMM call through a set's generic driver, with the operands made before any process forks.
template <class T> struct route_case {
  int set;
  shape s;
  char ta, tb;
  operands<T> o;
  std::vector<T> c0;
  size_t pos = 0;  // byte offset of its result inside one configuration's share of the region
  route_case(int st, shape sh, const char *pr, int seed)
      : set(st), s(sh), ta(pr[0]), tb(pr[1]), o(sh, pr[0], pr[1], (size_t)(seed % 2) * 8, seed), c0(snapshot(o.C.buf)) {}
  // C in place (its offset from a 16-byte boundary decides peeling), from its initial values.
  const T *run(gemm_fn<T> fn) {
    std::copy(c0.begin(), c0.end(), o.C.buf.data);
    const T alpha = mk<T>(-0.5, 2), beta = mk<T>(0.25, -1);
    fn(&ta, &tb, &s.m, &s.n, &s.k, &alpha, o.A.p(), &o.A.ld, o.B.p(), &o.B.ld, &beta, o.C.p(), &o.C.ld, 1, 1);
    return o.C.buf.data;
  }
  size_t bytes() const { return c0.size() * sizeof(T); }
};
template <class T> using route_cases = std::vector<std::unique_ptr<route_case<T>>>;

// The entry a routed call must reach (null: the generic driver itself).
gemm_fn<double> routed_entry(route r, int set, double *) {
  return r == ROUTE_BULLDOZER ? bdz_of(set).xdgemm_bdz : r == ROUTE_BARCELONA ? bdz_of(set).xdgemm1_brc : nullptr;
}
gemm_fn<float> routed_entry(route r, int set, float *) {
  return r == ROUTE_BULLDOZER ? bdz_of(set).xsgemm_bdz : r == ROUTE_BARCELONA ? bdz_of(set).xsgemm1_brc : nullptr;
}
gemm_fn<c16> routed_entry(route r, int set, c16 *) {
  return r == ROUTE_BULLDOZER ? bdz_of(set).xzgemm_bdz : r == ROUTE_BARCELONA ? bdz_of(set).xzgemm_brc : nullptr;
}
// No Bulldozer path in complex single.
gemm_fn<c8> routed_entry(route r, int set, c8 *) { return r == ROUTE_BARCELONA ? bdz_of(set).xcgemm_brc : nullptr; }

template <class T> void make_route_cases(route_cases<T> &cases, size_t &pos, int &seed) {
  const shape shapes[] = {{30, 9, 40}, {13, 6, 300}};
  const char *pairs[] = {"NT", "CN"};
  for (int set = 0; set < 8; set++)
    for (int i = 0; i < 2; i++) {
      cases.emplace_back(new route_case<T>(set, shapes[i], pairs[i], seed++));
      cases.back()->pos = pos;
      pos += cases.back()->bytes();
    }
}
template <class T> void run_route_cases(route_cases<T> &cases, unsigned char *share) {
  for (auto &c : cases) memcpy(share + c->pos, c->run(driver_of<T>(c->set)), c->bytes());
}
// Each configuration's results against the entry it must route to, or the reference's bits.
template <class T>
void check_route_cases(route_cases<T> &cases, const unsigned char *region, size_t share_bytes, const char *prec) {
  bool bdz_differs = false, brc_differs = false;
  for (auto &c : cases) {
    const T *reference = (const T *)(region + c->pos);
    const T alpha = mk<T>(-0.5, 2), beta = mk<T>(0.25, -1);
    EXPECT_TRUE(near_reference(c->ta, c->tb, c->s.m, c->s.n, c->s.k, alpha, c->o.A.p(), c->o.A.ld, c->o.B.p(),
                               c->o.B.ld, beta, c->c0.data(), reference, c->o.C.ld))
        << prec << " set " << c->set;
    if (gemm_fn<T> bdz = routed_entry(ROUTE_BULLDOZER, c->set, (T *)nullptr))
      bdz_differs = bdz_differs || !same_storage(c->run(bdz), reference, c->c0.size(), c->o.C.ld);
    brc_differs = brc_differs || !same_storage(c->run(routed_entry(ROUTE_BARCELONA, c->set, (T *)nullptr)), reference,
                                               c->c0.size(), c->o.C.ld);
    for (size_t g = 0; g < kRoutingConfigCount; g++) {
      const routing_config &cfg = kRoutingConfigs[g];
      const T *got = (const T *)(region + g * share_bytes + c->pos);
      const gemm_fn<T> entry = routed_entry(cfg.want, c->set, (T *)nullptr);
      const T *want = entry ? c->run(entry) : reference;
      EXPECT_TRUE(same_storage(got, want, c->c0.size(), c->o.C.ld))
          << prec << " on " << cfg.name << ", set " << c->set << " " << c->ta << c->tb << " m=" << c->s.m;
    }
  }
  // The comparisons tell the routes apart: neither path gives the generic bits.
  if constexpr (!std::is_same<T, c8>::value) {
    EXPECT_TRUE(bdz_differs) << prec;
  }
  EXPECT_TRUE(brc_differs) << prec;
}

TEST(BdzRouting, ClassVendorAndFamilyTestsDecide) {
  clear_cpu_environment();
  route_cases<double> dc;
  route_cases<float> sc;
  route_cases<c16> zc;
  route_cases<c8> cc;
  size_t share = 0;
  int seed = 13000;
  make_route_cases(dc, share, seed);
  make_route_cases(sc, share, seed);
  make_route_cases(zc, share, seed);
  make_route_cases(cc, share, seed);
  const size_t total = share * kRoutingConfigCount;
  void *mem = mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(mem, MAP_FAILED);
  unsigned char *region = (unsigned char *)mem;
  // Processor facts are cached per process: one child per configuration, this process none.
  for (size_t g = 0; g < kRoutingConfigCount; g++) {
    const routing_config &cfg = kRoutingConfigs[g];
    fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (cfg.cpu_class) setenv("QOR_CPU_CLASS", cfg.cpu_class, 1);
      if (cfg.cbwr) setenv("QOR_CBWR", cfg.cbwr, 1);
      if (cfg.xcr0) use_cpu(*cfg.cpu, cfg.xcr0);
      else use_cpu(*cfg.cpu);
      const int cls = qor_serv_cpu_detect(), brc = qor_serv_cpuisitbarcelona(), bdz = qor_serv_cpuisbulldozer();
      if (cls != cfg.cls || (brc != 0) != (cfg.barcelona != 0) || (bdz != 0) != (cfg.bulldozer != 0)) {
        fprintf(stderr, "%s: class %d, Barcelona %d, Bulldozer %d\n", cfg.name, cls, brc, bdz);
        _exit(3);
      }
      unsigned char *mine = region + g * share;
      run_route_cases(dc, mine);
      run_route_cases(sc, mine);
      run_route_cases(zc, mine);
      run_route_cases(cc, mine);
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cfg.name << ": child status " << status;
  }
  check_route_cases(dc, region, share, "double");
  check_route_cases(sc, region, share, "single");
  check_route_cases(zc, region, share, "complex double");
  check_route_cases(cc, region, share, "complex single");
  munmap(mem, total);
}

// ---- Agreement of the generic, Bulldozer and unbuffered GEMMs.

// Generic results come from a child process answering as a class-0 processor of the same vendor
// without FMA4 (its processor facts are cached per process); the Bulldozer results from this
// process, routed through the recorded Bulldozer answers, once with the scratch block and once
// with allocations failing (the unbuffered GEMM). Every two of them must agree within twice the
// error bound of the product.
template <class T>
::testing::AssertionResult agree(char ta, char tb, shape s, T alpha, const mat<T> &A, const mat<T> &B, T beta,
                                 const T *c0, const T *x, const T *y, qor_int ldc, const char *what) {
  const double eps = sizeof(real_of<T>) == 4 ? 5.96e-8 : 1.11e-16;
  const op_kind oa = op_of(ta), ob = op_of(tb);
  for (qor_int j = 0; j < s.n; j++)
    for (qor_int i = 0; i < s.m; i++) {
      long double mag = 0;
      for (qor_int l = 0; l < s.k; l++) {
        T u = op_get(A.buf.data, A.ld, oa, i, l), v = op_get(B.buf.data, B.ld, ob, l, j);
        mag += (fabsl(re_of(u)) + fabsl(im_of(u))) * (fabsl(re_of(v)) + fabsl(im_of(v)));
      }
      const T cv = c0[i + j * ldc];
      long double bound = mag * (fabsl(re_of(alpha)) + fabsl(im_of(alpha))) +
                          (fabsl(re_of(beta)) + fabsl(im_of(beta))) * (fabsl(re_of(cv)) + fabsl(im_of(cv)));
      bound = 2 * bound * eps * (4.0L * (s.k + 2));
      const T g = x[i + j * ldc], h = y[i + j * ldc];
      if (fabsl((long double)re_of(g) - re_of(h)) > bound || fabsl((long double)im_of(g) - im_of(h)) > bound)
        return ::testing::AssertionFailure() << what << ", element (" << i << ", " << j << "): ("
                                             << (double)re_of(g) << ", " << (double)im_of(g) << ") against ("
                                             << (double)re_of(h) << ", " << (double)im_of(h) << ")";
    }
  return ::testing::AssertionSuccess();
}

template <class T> struct agreement_case {
  shape s;
  char ta, tb;
  operands<T> o;
  std::vector<T> c0, bulldozer;
  T *shared;  // generic result, written by the child
  agreement_case(shape sh, char a, char b, int seed, T *out) : s(sh), ta(a), tb(b), o(sh, a, b, 8, seed), shared(out) {
    c0 = snapshot(o.C.buf);
  }
  void compute(T *into) {
    std::copy(c0.begin(), c0.end(), into);
    const T alpha = mk<T>(1.25, -0.5), beta = mk<T>(-0.75, 0.25);
    driver_of<T>(0)(&ta, &tb, &s.m, &s.n, &s.k, &alpha, o.A.p(), &o.A.ld, o.B.p(), &o.B.ld, &beta, into, &o.C.ld, 1, 1);
  }
  ::testing::AssertionResult check() {
    compute(o.C.buf.data);
    bulldozer = snapshot(o.C.buf);
    qor_serv_free_buffers();
    qor_serv_test_fail_allocations(1);
    captured_stdout([&] { compute(o.C.buf.data); });
    qor_serv_test_fail_allocations(0);
    const T alpha = mk<T>(1.25, -0.5), beta = mk<T>(-0.75, 0.25);
    ::testing::AssertionResult r =
        agree(ta, tb, s, alpha, o.A, o.B, beta, c0.data(), shared, bulldozer.data(), o.C.ld, "generic/Bulldozer");
    if (r)
      r = agree(ta, tb, s, alpha, o.A, o.B, beta, c0.data(), shared, o.C.buf.data, o.C.ld, "generic/unbuffered");
    if (r)
      r = agree(ta, tb, s, alpha, o.A, o.B, beta, c0.data(), bulldozer.data(), o.C.buf.data, o.C.ld,
                "Bulldozer/unbuffered");
    return r;
  }
};

TEST(BdzRouting, GenericBulldozerAndUnbufferedAgree) {
  clear_cpu_environment();
  const shape shapes[] = {{40, 20, 300}, {130, 9, 17}, {12, 4, 2}, {61, 33, 600}};
  const char *pairs[] = {"NN", "TC", "CT", "NT"};
  // Room for the generic results of every case in all three precisions.
  size_t total = 0;
  for (shape s : shapes) total += 4 * (size_t)(odd_ld(s.m + 2) * (s.n - 1) + s.m) * (sizeof(double) + sizeof(float) + sizeof(c16));
  void *mem = mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(mem, MAP_FAILED);
  std::vector<std::unique_ptr<agreement_case<double>>> dc;
  std::vector<std::unique_ptr<agreement_case<float>>> sc;
  std::vector<std::unique_ptr<agreement_case<c16>>> zc;
  char *p = (char *)mem;
  int seed = 11000;
  for (shape s : shapes)
    for (const char *pr : pairs) {
      const size_t count = (size_t)(odd_ld(s.m + 2) * (s.n - 1) + s.m);
      dc.emplace_back(new agreement_case<double>(s, pr[0], pr[1], seed++, (double *)p));
      p += count * sizeof(double);
      sc.emplace_back(new agreement_case<float>(s, pr[0], pr[1], seed++, (float *)p));
      p += count * sizeof(float);
      zc.emplace_back(new agreement_case<c16>(s, pr[0], pr[1], seed++, (c16 *)p));
      p += count * sizeof(c16);
    }
  fflush(nullptr);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    use_cpu(kAmdAvx512);
    if (qor_serv_cpu_detect() != 0 || qor_serv_cpuisbulldozer() || qor_serv_cpuisitbarcelona()) _exit(3);
    for (auto &c : dc) c->compute(c->shared);
    for (auto &c : sc) c->compute(c->shared);
    for (auto &c : zc) c->compute(c->shared);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  use_cpu(kAmdBulldozer);
  ASSERT_EQ(qor_serv_cpu_detect(), 0);
  ASSERT_NE(qor_serv_cpuisbulldozer(), 0);
  for (auto &c : dc) EXPECT_TRUE(c->check()) << "double " << c->ta << c->tb << " m=" << c->s.m << " k=" << c->s.k;
  for (auto &c : sc) EXPECT_TRUE(c->check()) << "single " << c->ta << c->tb << " m=" << c->s.m << " k=" << c->s.k;
  for (auto &c : zc) EXPECT_TRUE(c->check()) << "complex " << c->ta << c->tb << " m=" << c->s.m << " k=" << c->s.k;
  // The paths differ from the generic ones in their rounding: the double results are not all
  // bit-identical, so the comparison above did compare two computations.
  bool differs = false;
  for (auto &c : dc) differs = differs || memcmp(c->shared, c->bulldozer.data(), c->o.C.size() * sizeof(double)) != 0;
  EXPECT_TRUE(differs);
  munmap(mem, total);
}

}  // namespace
