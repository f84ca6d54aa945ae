// The generic set's packed-GEMM entries (size query, allocation with its header, packing
// through the copies, release, interface levels, empty version-2 entries), the copies
// themselves, and the inactive entries of the other level-3 designs, for every kernel set.
// Every size is a product of caller dimensions: the ones that cannot be expressed in 64 bits
// give 0 or a null block and pack nothing.
#include <stdint.h>

#include "l4_test.h"
#include "service/mem.h"

#define L4_COPY_PARAMS(R) \
  (const int64_t *rows, const int64_t *cols, const R *src, const int64_t *ld, const R *alpha, R *dst, const int64_t *ldd)
L4_DECLARE(void, dgemm_dcopy_notrans, L4_COPY_PARAMS(double))
L4_DECLARE(void, dgemm_dcopy_trans, L4_COPY_PARAMS(double))
L4_DECLARE(void, sgemm_scopy_notrans, L4_COPY_PARAMS(float))
L4_DECLARE(void, sgemm_scopy_trans, L4_COPY_PARAMS(float))
L4_DECLARE(double *, dgemm_alloc, (const char *identifier, const int64_t *m, const int64_t *n, const int64_t *k))
L4_DECLARE(float *, sgemm_alloc, (const char *identifier, const int64_t *m, const int64_t *n, const int64_t *k))
L4_DECLARE(int, get_ikernel_api_version, (void))
L4_DECLARE(void, xdgemm_internal, (void))
L4_DECLARE(void, xdgemm_internal_team, (void))
L4_DECLARE(void, xsgemm_internal, (void))
L4_DECLARE(void, xsgemm_internal_team, (void))

#define L4_INACTIVE_VOID(X)                                                                                        \
  X(dsyrk_4k) X(ssyrk_4k) X(ssyrk_pst) X(dsyrk_pst) X(cherk_pst) X(csyrk_pst) X(zherk_pst) X(zsyrk_pst)            \
  X(xdtrmv_in_thread) X(xstrmv_in_thread) X(xctrmv_in_thread) X(xztrmv_in_thread) X(xdsyr_in_thread)              \
  X(xdsyr2_in_thread) X(xssyr_in_thread) X(xssyr2_in_thread) X(cgemm_zero_desc) X(cgemm_get_optimal_kernel)        \
  X(cgemm_get_blks_size) X(cgemm_set_blks_size) X(cgemm_num_kernels) X(cgemm_free_bufs) X(zgemm_zero_desc)         \
  X(zgemm_get_optimal_kernel) X(zgemm_get_blks_size) X(zgemm_set_blks_size) X(zgemm_num_kernels)                  \
  X(zgemm_free_bufs) X(dgemm_zero_desc) X(dgemm_get_optimal_kernel) X(dgemm_get_blks_size) X(dgemm_set_blks_size) \
  X(dgemm_num_kernels) X(dgemm_free_bufs) X(sgemm_zero_desc) X(sgemm_get_optimal_kernel) X(sgemm_get_blks_size)   \
  X(sgemm_set_blks_size) X(sgemm_num_kernels) X(sgemm_free_bufs)
#define L4_INACTIVE_ZERO(X)                                                                                        \
  X(xcgemm_par) X(cgemm_get_bufs_size) X(cgemm_get_kernel) X(cgemm_get_bufs) X(xzgemm_par) X(zgemm_get_bufs_size) \
  X(zgemm_get_kernel) X(zgemm_get_bufs) X(xdgemm_par) X(dgemm_get_bufs_size) X(dgemm_get_kernel) X(dgemm_get_bufs) \
  X(xsgemm_par) X(sgemm_get_bufs_size) X(sgemm_get_kernel) X(sgemm_get_bufs) X(sgemm_api_support)                  \
  X(dgemm_api_support)
#define L4_DECLARE_VOID(name) L4_DECLARE(void, name, (void))
#define L4_DECLARE_ZERO(name) L4_DECLARE(int, name, (void))
L4_INACTIVE_VOID(L4_DECLARE_VOID)
L4_INACTIVE_ZERO(L4_DECLARE_ZERO)

namespace {
using namespace l4;

// r(x): x rounded up to 256 plus 64 (double) or to 512 plus 128 (single).
template <class R> int64_t padded(int64_t x) {
  return sizeof(R) == 4 ? (x + 511) / 512 * 512 + 128 : (x + 255) / 256 * 256 + 64;
}

template <class R> using copy_fn = void L4_COPY_PARAMS(R);
template <class R> copy_fn<R> *copy_of(int set, bool trans) {
  static copy_fn<double> *const d[2][8] = {L4_PER_SET(dgemm_dcopy_notrans), L4_PER_SET(dgemm_dcopy_trans)};
  static copy_fn<float> *const s[2][8] = {L4_PER_SET(sgemm_scopy_notrans), L4_PER_SET(sgemm_scopy_trans)};
  if constexpr (sizeof(R) == 4) return s[trans][set];
  else return d[trans][set];
}

using PackedGemm = SetTest;

template <class R> void check_size(const qor_blas_kernel_set &set) {
  auto size = [&](const char *id, int64_t m, int64_t n, int64_t k) {
    if constexpr (sizeof(R) == 4) return set.sgemm_pack_get_size(id, &m, &n, &k, 1);
    else return set.dgemm_pack_get_size(id, &m, &n, &k, 1);
  };
  const int64_t es = sizeof(R), extra = 4096 + 4194432;
  for (int64_t m : {0, 1, 255, 256, 257, 511, 512, 513, 1000})
    for (int64_t n : {0, 3, 600})
      for (int64_t k : {0, 1, 300, 257}) {
        SCOPED_TRACE("m=" + std::to_string(m) + " n=" + std::to_string(n) + " k=" + std::to_string(k));
        for (const char *a : {"A", "a"}) EXPECT_EQ(size(a, m, n, k), padded<R>(m) * es * padded<R>(k) + extra);
        for (const char *b : {"B", "b", "X"}) EXPECT_EQ(size(b, m, n, k), padded<R>(n) * es * padded<R>(k) + extra);
      }
  if (sizeof(R) == 8) {
    EXPECT_EQ(size("A", 1, 1, 1), 320 * 8 * 320 + 4096 + 4194432);
  }
  // Sizes beyond 64 bits and negative dimensions: 0, never a wrapped small count.
  const int64_t big = INT64_MAX, half = (int64_t)1 << 31, third = (int64_t)3037000499;
  for (const char *id : {"A", "B"}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(size(id, big, big, 1), 0);
    EXPECT_EQ(size(id, 1, 1, big), 0);
    EXPECT_EQ(size(id, half * half, half * half, 2), 0);
    EXPECT_EQ(size(id, third, third, third), 0);
    EXPECT_EQ(size(id, -1, -1, 1), 0);
    EXPECT_EQ(size(id, 1, 1, -1), 0);
  }
}
TEST_P(PackedGemm, SizeQuery) {
  check_size<double>(set());
  check_size<float>(set());
}

template <class R> void check_alloc(int set) {
  R *(*fn)(const char *, const int64_t *, const int64_t *, const int64_t *);
  if constexpr (sizeof(R) == 8) {
    static double *(*const d[8])(const char *, const int64_t *, const int64_t *, const int64_t *) = L4_PER_SET(dgemm_alloc);
    fn = d[set];
  } else {
    static float *(*const s[8])(const char *, const int64_t *, const int64_t *, const int64_t *) = L4_PER_SET(sgemm_alloc);
    fn = s[set];
  }
  for (const char *id : {"A", "b"}) {
    int64_t m = 300, n = 20, k = 7;
    R *p = fn(id, &m, &n, &k);
    ASSERT_NE(p, nullptr);
    const int64_t *h = (const int64_t *)p;
    uintptr_t base = (uintptr_t)p, boundary = (base + 2097151) & ~(uintptr_t)2097151;
    EXPECT_EQ(base % 128, 0u);
    EXPECT_EQ(h[0], (int64_t)((boundary - base) / sizeof(R)) + 4096 / (int64_t)sizeof(R));
    EXPECT_EQ((uintptr_t)(p + h[0]) - boundary, 4096u);
    EXPECT_EQ(h[1], m);
    EXPECT_EQ(h[2], n);
    EXPECT_EQ(h[3], k);
    EXPECT_EQ(h[4], padded<R>(m));
    EXPECT_EQ(h[5], padded<R>(n));
    EXPECT_EQ(h[6], padded<R>(k));
    // The data area holds r(rows) x r(k) elements after its start.
    int64_t rows = *id == 'A' ? padded<R>(m) : padded<R>(n);
    R *data = p + h[0];
    data[0] = 1;
    data[rows * padded<R>(k) - 1] = 2;
    qor_serv_deallocate(p);
  }
  // A size beyond 64 bits and a failed allocation give null, with no message.
  int64_t big = INT64_MAX, one = 1;
  EXPECT_EQ(fn("A", &big, &one, &big), nullptr);
  qor_serv_free_buffers();
  qor_serv_test_fail_allocations(1);
  int64_t m = 10;
  EXPECT_EQ(fn("A", &m, &m, &m), nullptr);
  qor_serv_test_fail_allocations(0);
}
TEST_P(PackedGemm, Allocation) {
  check_alloc<double>(set_index());
  check_alloc<float>(set_index());
}

// The pack entry: alpha*op(src) at dest with leading dimension ldp, the padding untouched; an
// operand whose buffer size cannot be expressed is not packed.
template <class R> void check_pack(const qor_blas_kernel_set &set) {
  auto pack = [&](const char *id, const char *tr, int64_t m, int64_t n, int64_t k, R alpha, const R *src, int64_t ld,
                  R *dst, int64_t ldp) {
    if constexpr (sizeof(R) == 4) set.xsgemm_pack(id, tr, &m, &n, &k, &alpha, src, &ld, dst, &ldp, 1, 1);
    else set.xdgemm_pack(id, tr, &m, &n, &k, &alpha, src, &ld, dst, &ldp, 1, 1);
  };
  rng r(31);
  for (const char *id : {"A", "a", "B", "b", "X"})
    for (const char *tr : {"N", "n", "T", "t", "C", "c"})
      for (int64_t m : {0, 1, 7})
        for (int64_t n : {0, 2, 5})
          for (int64_t k : {0, 1, 6})
            for (R alpha : {(R)1, (R)-2.5, (R)0}) {
              bool is_a = *id == 'A' || *id == 'a', trans = !(*tr == 'N' || *tr == 'n');
              int64_t rows = is_a ? m : k, cols = is_a ? k : n, ldp = rows + 3, ld = (trans ? cols : rows) + 2;
              std::vector<R> src((size_t)(ld * (trans ? rows : cols) + 1));
              for (auto &v : src) v = rnd<R>(r);
              std::vector<R> dst((size_t)(ldp * cols + 1), (R)NAN);
              pack(id, tr, m, n, k, alpha, src.data(), ld, dst.data(), ldp);
              int bad = 0;
              for (int64_t j = 0; j < cols; j++)
                for (int64_t i = 0; i < ldp; i++) {
                  R got = dst[(size_t)(i + j * ldp)];
                  if (i >= rows) bad += !isnan(got);
                  else bad += !same(got, alpha * (trans ? src[(size_t)(j + i * ld)] : src[(size_t)(i + j * ld)]));
                }
              EXPECT_EQ(bad, 0) << id << tr << " m=" << m << " n=" << n << " k=" << k;
              EXPECT_TRUE(isnan(dst.back()));
            }
  R dst[4] = {7, 7, 7, 7}, src[4] = {1, 2, 3, 4};
  pack("A", "N", INT64_MAX, 1, 1, 1, src, 1, dst, 1);
  pack("B", "T", 1, INT64_MAX, INT64_MAX, 1, src, 1, dst, 1);
  EXPECT_EQ(dst[0], 7);
}
TEST_P(PackedGemm, Pack) {
  check_pack<double>(set());
  check_pack<float>(set());
}

// The copies: exactly rows x cols values change, each the alpha-scaled source value, whatever
// the element-aligned placement; alpha = 1 quiets a signalling NaN, alpha = 0 gives -0 for
// negative sources and NaN for NaN and infinite ones.
template <class R> void check_copies(int set, tally &t) {
  rng r(32);
  R snan;
  if constexpr (sizeof(R) == 4) {
    uint32_t b = 0x7fa00000u;
    memcpy(&snan, &b, 4);
  } else {
    uint64_t b = 0x7ff4000000000000ull;
    memcpy(&snan, &b, 8);
  }
  for (bool trans : {false, true})
    for (int64_t rows = 0; rows <= 20; rows += (rows < 9 ? 1 : 5))
      for (int64_t cols = 0; cols <= 20; cols += (cols < 9 ? 1 : 6))
        for (R alpha : {(R)1, (R)0, (R)-1.5}) {
          int64_t ld = (trans ? cols : rows) + 1 + rows % 2, ldd = rows + 2;
          size_t off = sizeof(R) * (size_t)(1 + 2 * ((rows + cols) % 2));
          buffer<R> src(mat_len(trans ? cols : rows, trans ? rows : cols, ld) + 1, 0), dst((size_t)(ldd * cols + 3), off);
          for (size_t i = 0; i < src.count; i++) src[i] = rnd<R>(r);
          if (src.count > 3) src[0] = snan, src[1] = -2, src[2] = INFINITY;
          for (size_t i = 0; i < dst.count; i++) dst[i] = (R)12345;
          copy_of<R>(set, trans)(&rows, &cols, src.data, &ld, &alpha, dst.data, &ldd);
          int bad = 0;
          for (int64_t j = 0; j < cols; j++)
            for (int64_t i = 0; i < ldd; i++) {
              R got = dst[(size_t)(i + j * ldd)];
              if (i >= rows) {
                bad += got != (R)12345;
                continue;
              }
              R v = trans ? src[(size_t)(j + i * ld)] : src[(size_t)(i + j * ld)];
              R want = alpha * v;
              bad += !same(got, want);
              if (isnan(v)) {
                uint64_t bits = 0;
                memcpy(&bits, &got, sizeof(R));
                bad += sizeof(R) == 4 ? !(bits & 0x00400000u) : !(bits & 0x0008000000000000ull);
              }
            }
          for (size_t i = (size_t)(ldd * cols); i < dst.count; i++) bad += dst[i] != (R)12345;
          if (bad) t.fail(std::string(trans ? "trans" : "notrans") + " rows=" + std::to_string(rows) + " cols=" + std::to_string(cols));
        }
}
TEST_P(PackedGemm, Copies) {
  tally t;
  check_copies<double>(set_index(), t);
  check_copies<float>(set_index(), t);
  EXPECT_EQ(t.failures, 0);
}

TEST_P(PackedGemm, ReleaseAndInterfaceLevel) {
  int before = 0, after = 0;
  qor_serv_free_buffers();
  qor_serv_mem_stat(&before);
  float *s = (float *)qor_serv_allocate(1 << 16, 64);
  double *d = (double *)qor_serv_allocate(1 << 16, 64);
  ASSERT_NE(s, nullptr);
  ASSERT_NE(d, nullptr);
  set().sgemm_free(s);
  set().dgemm_free(d);
  qor_serv_free_buffers();
  qor_serv_mem_stat(&after);
  EXPECT_EQ(after, before);
  EXPECT_EQ(set().get_kernel_api_version(), 1);
  static int (*const ik[8])(void) = L4_PER_SET(get_ikernel_api_version);
  EXPECT_EQ(ik[set_index()](), 1);
  // The version-2 set-up routines and the internal GEMM entries touch nothing.
  unsigned char rec[6][256];
  memset(rec, 0xa5, sizeof rec);
  set().dgemm_map_thread_to_kernel((qor_blas_thread_options *)rec[0], (qor_blas_gemm_strategy *)rec[1]);
  set().sgemm_initialize_kernel_info((qor_blas_l3_args *)rec[2], (qor_blas_matrix_desc *)rec[3],
                                     (qor_blas_matrix_desc *)rec[3], (qor_blas_matrix_desc *)rec[3],
                                     (qor_blas_gemm_strategy *)rec[1], (qor_blas_gemm_kernel_info *)rec[4]);
  set().dgemm_initialize_buffers((qor_blas_matrix_desc *)rec[3], (qor_blas_matrix_desc *)rec[3],
                                 (qor_blas_gemm_strategy *)rec[1], (qor_blas_gemm_buffers *)rec[5]);
  static void (*const internal[4][8])(void) = {L4_PER_SET(xdgemm_internal), L4_PER_SET(xdgemm_internal_team),
                                               L4_PER_SET(xsgemm_internal), L4_PER_SET(xsgemm_internal_team)};
  for (auto &f : internal) f[set_index()]();
  for (auto &row : rec)
    for (unsigned char b : row) ASSERT_EQ(b, 0xa5);
}

// The 58 inactive entries: 40 return nothing, 18 return 0, the GEMM interface-level queries
// among them, so callers stay off the descriptor path.
TEST_P(PackedGemm, InactiveEntries) {
#define L4_TABLE(name) L4_PER_SET(name),
  static void (*const voids[][8])(void) = {L4_INACTIVE_VOID(L4_TABLE)};
  static int (*const zeros[][8])(void) = {L4_INACTIVE_ZERO(L4_TABLE)};
#undef L4_TABLE
  EXPECT_EQ(sizeof voids / sizeof voids[0], 40u);
  EXPECT_EQ(sizeof zeros / sizeof zeros[0], 18u);
  for (auto &f : voids) f[set_index()]();
  for (auto &f : zeros) EXPECT_EQ(f[set_index()](), 0);
}
L4_SETS(PackedGemm);

}  // namespace
