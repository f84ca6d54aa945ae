// Packed GEMM on the real kernels of the class under test: a buffer of the queried size holds
// the packed operand (header and layout as documented), and products from packed operands
// equal the plain products.
#include "blas/interface/packed_gemm.h"
#include "front_results.h"

namespace {

using fr::ForcedClass;
using fr::gemm_matches;

template <typename T> struct pk;
template <> struct pk<float> {
  static constexpr auto pack = qor_blas_sgemm_pack;
  static constexpr auto compute = qor_blas_sgemm_compute;
  static constexpr auto size = qor_blas_sgemm_pack_get_size;
  static constexpr qor_int round = 512, pad = 128;
};
template <> struct pk<double> {
  static constexpr auto pack = qor_blas_dgemm_pack;
  static constexpr auto compute = qor_blas_dgemm_compute;
  static constexpr auto size = qor_blas_dgemm_pack_get_size;
  static constexpr qor_int round = 256, pad = 64;
};

constexpr unsigned char guard = 0xc3;
constexpr size_t guard_bytes = 256;

// A caller's buffer of exactly the queried size, offset bytes past a 128-byte boundary, with
// guard bytes after it.
template <typename T> struct packed_buffer {
  unsigned char *raw;
  T *dest;
  qor_int size;
  packed_buffer(const char *id, qor_int m, qor_int n, qor_int k, size_t offset) {
    size = pk<T>::size(id, &m, &n, &k, 1);
    raw = (unsigned char *)aligned_alloc(128, (size_t)((size + offset + guard_bytes + 127) / 128 * 128));
    dest = (T *)(raw + offset);
    memset((unsigned char *)dest + size, guard, guard_bytes);
  }
  ~packed_buffer() { free(raw); }
  bool guard_intact() const {
    for (size_t i = 0; i < guard_bytes; ++i)
      if (((const unsigned char *)dest)[size + i] != guard) return false;
    return true;
  }
  const T *data() const { return dest + qor_blas_pack_header(dest)[QOR_PACK_WORD_DATA_OFFSET]; }
};

template <typename T> struct PackedResults : ForcedClass {};
using RealPrecisions = ::testing::Types<float, double>;
TYPED_TEST_SUITE(PackedResults, RealPrecisions);

TYPED_TEST(PackedResults, PackedOperandHasTheDocumentedHeaderAndLayout) {
  using T = TypeParam;
  const qor_int m = 37, n = 23, k = 29, ld = 40;
  qt::buffer<T> src(ld * 40, 0);
  src.fill_random(30);
  const T alpha = (T)2.5;
  struct row { const char *id, *trans; size_t offset; };
  const row rows[] = {{"A", "N", 8}, {"a", "T", 72}, {"B", "N", 0}, {"b", "C", 120}};
  for (const row &r : rows) {
    SCOPED_TRACE(testing::Message() << r.id << r.trans << " offset " << r.offset);
    packed_buffer<T> buf(r.id, m, n, k, r.offset);
    pk<T>::pack(r.id, r.trans, &m, &n, &k, &alpha, src.data, &ld, buf.dest, 1, 1);
    ASSERT_TRUE(buf.guard_intact());
    const qor_int *header = qor_blas_pack_header(buf.dest);
    EXPECT_EQ((uintptr_t)header % 128, 0u);
    EXPECT_LT((uintptr_t)header - (uintptr_t)buf.dest, 128u);
    if (qor_blas_get_kernel_api_version() != 2) {
      EXPECT_EQ(header[QOR_PACK_WORD_LAYOUT], 1);
    }
    // Data 4096 bytes past the first 2 MiB boundary at or after the header.
    const uintptr_t boundary = ((uintptr_t)header + 2097151) & ~(uintptr_t)2097151;
    EXPECT_EQ((uintptr_t)buf.data(), boundary + 4096);
    // alpha op(src), rows x cols, leading dimension rounded up and padded.
    const bool is_a = (*r.id & ~0x20) == 'A';
    const qor_int rows_n = is_a ? m : k, cols = is_a ? k : n;
    const qor_int ldp = (rows_n + pk<T>::round - 1) / pk<T>::round * pk<T>::round + pk<T>::pad;
    bool exact = true;
    for (qor_int j = 0; j < cols; ++j)
      for (qor_int i = 0; i < rows_n; ++i) {
        const T s = *r.trans == 'N' ? src[i + j * ld] : src[j + i * ld];
        exact &= buf.data()[i + j * ldp] == (T)(alpha * s);
      }
    EXPECT_TRUE(exact);
  }
}

TYPED_TEST(PackedResults, ProductsFromPackedOperandsArePlainProducts) {
  using T = TypeParam;
  const qor_int m = 37, n = 23, k = 29, ld = 40, ldc = 38;
  qt::buffer<T> a(ld * 40, 0), b(ld * 40, 8), c0(ldc * n, 0), c1(ldc * n, 0);
  a.fill_random(31);
  b.fill_random(32);
  c0.fill_random(33);
  const T alpha_a = (T)1.5, alpha_b = (T)-0.75, beta = (T)0.5, one = 1;
  for (const char *ta : {"N", "T"}) {
    for (const char *tb : {"N", "T"}) {
      SCOPED_TRACE(testing::Message() << ta << tb);
      packed_buffer<T> pa("A", m, n, k, 24), pb("B", m, n, k, 96);
      pk<T>::pack("A", ta, &m, &n, &k, &alpha_a, a.data, &ld, pa.dest, 1, 1);
      pk<T>::pack("B", tb, &m, &n, &k, &alpha_b, b.data, &ld, pb.dest, 1, 1);
      EXPECT_TRUE(pa.guard_intact() && pb.guard_intact());
      const qor_int unused = 0;
      // A packed: alpha_a op(A) op(B) + beta C.
      memcpy(c1.data, c0.data, ldc * n * sizeof(T));
      pk<T>::compute("P", tb, &m, &n, &k, pa.dest, &unused, b.data, &ld, &beta, c1.data, &ldc, 1, 1);
      EXPECT_TRUE(gemm_matches(ta, tb, m, n, k, alpha_a, a.data, ld, b.data, ld, beta, c0.data, c1.data, ldc));
      // B packed, lower-case letter.
      memcpy(c1.data, c0.data, ldc * n * sizeof(T));
      pk<T>::compute(ta, "p", &m, &n, &k, a.data, &ld, pb.dest, &unused, &beta, c1.data, &ldc, 1, 1);
      EXPECT_TRUE(gemm_matches(ta, tb, m, n, k, alpha_b, a.data, ld, b.data, ld, beta, c0.data, c1.data, ldc));
      // Both packed: both alphas.
      memcpy(c1.data, c0.data, ldc * n * sizeof(T));
      pk<T>::compute("P", "P", &m, &n, &k, pa.dest, &unused, pb.dest, &unused, &beta, c1.data, &ldc, 1, 1);
      EXPECT_TRUE(gemm_matches(ta, tb, m, n, k, (T)(alpha_a * alpha_b), a.data, ld, b.data, ld, beta, c0.data,
                               c1.data, ldc));
      // Nothing packed: GEMM with alpha 1.
      memcpy(c1.data, c0.data, ldc * n * sizeof(T));
      pk<T>::compute(ta, tb, &m, &n, &k, a.data, &ld, b.data, &ld, &beta, c1.data, &ldc, 1, 1);
      EXPECT_TRUE(gemm_matches(ta, tb, m, n, k, one, a.data, ld, b.data, ld, beta, c0.data, c1.data, ldc));
    }
  }
}

// The size query never answers a wrapped (too small) count: a shape whose buffer cannot be
// counted in 64 bits gets 0, and the pack refuses it without writing.
TYPED_TEST(PackedResults, SizeQueryOfAnOperandTooLargeForAnyBufferIsZero) {
  using T = TypeParam;
  const qor_int big = 2147483647, five = 5;
  struct row { const char *id; qor_int m, n, k; };
  for (const row &r : {row{"A", big, five, big}, row{"B", five, big, big}, row{"a", (qor_int)1 << 61, five, five}}) {
    const long double needed = (long double)((r.id[0] & ~0x20) == 'A' ? r.m : r.k) *
                               ((r.id[0] & ~0x20) == 'A' ? r.k : r.n) * sizeof(T);
    ASSERT_GT(needed, 9.3e18L);
    EXPECT_EQ(pk<T>::size(r.id, &r.m, &r.n, &r.k, 1), 0) << r.id << " " << r.m << " " << r.n << " " << r.k;
  }
  // Within range the size covers the data at the worst alignment.
  const qor_int m = 3000, n = 7, k = 5000;
  EXPECT_GE(pk<T>::size("A", &m, &n, &k, 1),
            2097151 + 4096 + ((m + pk<T>::round - 1) / pk<T>::round * pk<T>::round + pk<T>::pad) * k * (qor_int)sizeof(T));
  EXPECT_GE(pk<T>::size("B", &m, &n, &k, 1),
            2097151 + 4096 + ((k + pk<T>::round - 1) / pk<T>::round * pk<T>::round + pk<T>::pad) * n * (qor_int)sizeof(T));
}

// A packed operand of one row or one column still goes through the GEMM front end's shapes.
TYPED_TEST(PackedResults, PackedSkinnyShapesArePlainProducts) {
  using T = TypeParam;
  const qor_int ld = 8, ldc = 8;
  qt::buffer<T> a(64, 0), b(64, 8), c0(64, 0), c1(64, 0);
  a.fill_random(34);
  b.fill_random(35);
  c0.fill_random(36);
  const T alpha = (T)2, beta = (T)-1;
  struct row { qor_int m, n, k; };
  for (const row &r : {row{1, 5, 4}, row{6, 1, 3}, row{7, 5, 1}, row{4, 4, 0}}) {
    SCOPED_TRACE(testing::Message() << r.m << "x" << r.n << "x" << r.k);
    packed_buffer<T> pa("A", r.m, r.n, r.k, 0);
    pk<T>::pack("A", "N", &r.m, &r.n, &r.k, &alpha, a.data, &ld, pa.dest, 1, 1);
    memcpy(c1.data, c0.data, 64 * sizeof(T));
    pk<T>::compute("P", "N", &r.m, &r.n, &r.k, pa.dest, &ld, b.data, &ld, &beta, c1.data, &ldc, 1, 1);
    EXPECT_TRUE(gemm_matches("N", "N", r.m, r.n, r.k, alpha, a.data, ld, b.data, ld, beta, c0.data, c1.data, ldc));
  }
}

}  // namespace
