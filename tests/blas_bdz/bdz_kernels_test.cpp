// The building blocks of the GEMM paths for processors with FMA4, called directly in every kernel set:
// blocking queries, pack buffers, panel packs and copy entries (layout and scaling bits), and
// the three micro-kernels bit for bit against scalar models of their fused chains.
#include <stdint.h>

#include <cmath>
#include <utility>

#include "bdz_test.h"
#include "service/mem.h"

using namespace bz;

namespace {

// ---- Blocking queries.

struct blk_rule {
  const char *name;
  qor_int mr, nr, kr, mb_max, nb_min, nb_max;
};
const blk_rule kDouble = {"double", 12, 4, 2, 504, 4, 5000};
const blk_rule kSingle = {"single", 24, 4, 1, 10000, 4, 512};
const blk_rule kComplex = {"complex", 6, 1, 1, 2500, 1, 128};

qor_int up(qor_int x, qor_int r) { return (x + r - 1) / r * r; }
qor_int want_kb(const blk_rule &r, qor_int k) {
  if (k < 256) return up(k, r.kr) < 128 ? 128 : up(k, r.kr);
  if (k >= 257 && k <= 511) return up(k / 2, r.kr);
  return 256;
}
qor_int want_mb(const blk_rule &r, qor_int m) { return up(m, r.mr) < r.mb_max ? up(m, r.mr) : r.mb_max; }
qor_int want_nb(const blk_rule &r, qor_int n) { return n <= r.nb_min ? r.nb_min : n < r.nb_max ? n : r.nb_max; }

TEST(BdzBlocking, QueriesFillEachEmptySize) {
  const qor_int ms[] = {1, 11, 12, 13, 17, 23, 24, 25, 130, 503, 504, 505, 2499, 2500, 2600, 9990, 10000, 10001};
  const qor_int ns[] = {1, 2, 3, 4, 5, 127, 128, 129, 200, 511, 512, 513, 4999, 5000, 5001};
  const qor_int ks[] = {1, 2, 10, 127, 128, 129, 199, 200, 255, 256, 257, 300, 301, 510, 511, 512, 600};
  for (int set = 0; set < 8; set++) {
    const bdz_routines &p = bdz_of(set);
    const struct {
      const blk_rule &rule;
      bdz_blk_fn fn;
    } queries[] = {{kDouble, p.dgemm_blk_info_bdz}, {kSingle, p.sgemm_blk_info_bdz}, {kComplex, p.zgemm_blk_info_bdz}};
    for (auto &q : queries)
      for (qor_int m : ms)
        for (qor_int n : ns)
          for (qor_int k : ks) {
            qor_int mb = 0, nb = 0, kb = 0, mr = -1, nr = -1, kr = -1;
            q.fn(&m, &n, &k, &mb, &nb, &kb, &mr, &nr, &kr);
            ASSERT_EQ(mr, q.rule.mr);
            ASSERT_EQ(nr, q.rule.nr);
            ASSERT_EQ(kr, q.rule.kr);
            ASSERT_EQ(mb, want_mb(q.rule, m)) << q.rule.name << " m=" << m;
            ASSERT_EQ(nb, want_nb(q.rule, n)) << q.rule.name << " n=" << n;
            ASSERT_EQ(kb, want_kb(q.rule, k)) << q.rule.name << " k=" << k;
            // Sizes already set are kept.
            qor_int mb2 = 7, nb2 = 9, kb2 = 11;
            q.fn(&m, &n, &k, &mb2, &nb2, &kb2, &mr, &nr, &kr);
            ASSERT_TRUE(mb2 == 7 && nb2 == 9 && kb2 == 11);
          }
  }
}

TEST(BdzBlocking, KnownBlockSizes) {
  const bdz_routines &p = bdz_of(0);
  struct ex {
    bdz_blk_fn fn;
    qor_int m, n, k, mb, nb, kb;
  } cases[] = {
      {p.dgemm_blk_info_bdz, 25, 7, 3, 36, 7, 128},   {p.dgemm_blk_info_bdz, 12, 4, 300, 12, 4, 150},
      {p.dgemm_blk_info_bdz, 12, 4, 301, 12, 4, 150}, {p.dgemm_blk_info_bdz, 12, 4, 255, 12, 4, 256},
      {p.dgemm_blk_info_bdz, 12, 4, 263, 12, 4, 132}, {p.sgemm_blk_info_bdz, 23, 3, 300, 24, 4, 150},
      {p.sgemm_blk_info_bdz, 12, 4, 200, 24, 4, 200}, {p.sgemm_blk_info_bdz, 12, 4, 263, 24, 4, 131},
      {p.zgemm_blk_info_bdz, 12, 4, 129, 12, 4, 129}, {p.zgemm_blk_info_bdz, 13, 4, 2, 18, 4, 128},
      {p.zgemm_blk_info_bdz, 17, 200, 301, 18, 128, 150}, {p.zgemm_blk_info_bdz, 2600, 4, 512, 2500, 4, 256},
      // An m whose rounding up would pass the largest integer still gets the capped block.
      {p.dgemm_blk_info_bdz, INT64_MAX, INT64_MAX, INT64_MAX, 504, 5000, 256},
      {p.sgemm_blk_info_bdz, INT64_MAX, 5, 2, 10000, 5, 128},
      {p.zgemm_blk_info_bdz, INT64_MAX - 1, 1, 2, 2500, 1, 128},
  };
  for (auto &c : cases) {
    qor_int mb = 0, nb = 0, kb = 0, mr, nr, kr;
    c.fn(&c.m, &c.n, &c.k, &mb, &nb, &kb, &mr, &nr, &kr);
    EXPECT_EQ(mb, c.mb);
    EXPECT_EQ(nb, c.nb);
    EXPECT_EQ(kb, c.kb);
  }
}

// ---- Pack buffers.

uintptr_t page_up(uintptr_t x) { return (x + 4095) & ~(uintptr_t)4095; }

TEST(BdzBuffers, LayoutOfThePackRegions) {
  for (int set = 0; set < 8; set++) {
    const bdz_routines &p = bdz_of(set);
    const struct {
      bdz_bufs_fn get;
      bdz_free_fn release;
      qor_int mb, nb, kx, ea, eb, bused;  // bused: bytes of one B-pack element
    } cases[] = {
        {p.dgemm_getbufs_bdz, p.dgemm_freebufs_bdz, 12, 4, 2, 8, 8, 8},
        {p.dgemm_getbufs_bdz, p.dgemm_freebufs_bdz, 504, 5000, 300, 8, 8, 8},
        {p.sgemm_getbufs_bdz, p.sgemm_freebufs_bdz, 24, 4, 128, 4, 8, 4},
        {p.sgemm_getbufs_bdz, p.sgemm_freebufs_bdz, 10000, 512, 256, 4, 8, 4},
        {p.zgemm_getbufs_bdz, p.zgemm_freebufs_bdz, 12, 4, 2, 16, 16, 16},
        {p.zgemm_getbufs_bdz, p.zgemm_freebufs_bdz, 2500, 128, 256, 16, 16, 16},
    };
    for (auto &c : cases) {
      void *base = (void *)1, *ap = nullptr, *bp = nullptr, *spare = (void *)1;
      c.get(&c.mb, &c.nb, &c.kx, &base, &ap, &bp, &spare);
      ASSERT_NE(base, nullptr);
      EXPECT_EQ(spare, nullptr);
      const uintptr_t b0 = (uintptr_t)base;
      EXPECT_EQ(b0 % 128, 0u);
      EXPECT_EQ((uintptr_t)ap, page_up(b0));
      EXPECT_EQ((uintptr_t)bp, page_up((uintptr_t)ap + (uintptr_t)(c.mb * c.kx * c.ea)));
      // Both regions lie inside the block the size formula asks for.
      const uint64_t size = (uint64_t)(c.kx * (c.mb * c.ea + c.nb * c.eb) + 16896);
      EXPECT_LE((uintptr_t)bp + (uintptr_t)(c.nb * c.kx * c.bused), b0 + size);
      memset(ap, 0x5a, (size_t)(c.mb * c.kx * c.ea));
      memset(bp, 0xa5, (size_t)(c.nb * c.kx * c.bused));
      c.release(base);
    }
    p.dgemm_freebufs_bdz(nullptr);
    p.sgemm_freebufs_bdz(nullptr);
    p.zgemm_freebufs_bdz(nullptr);
  }
}

// A zero block size requests nothing; a negative one or a size past 64 bits is refused (base
// null, the paths then fall back) instead of wrapping into a small block.
TEST(BdzBuffers, EmptyNegativeAndOversizedRequests) {
  const qor_int big = INT64_MAX / 4;
  const qor_int bad[][3] = {{0, 4, 2}, {12, 0, 2}, {12, 4, 0}, {-12, 4, 2}, {12, -4, 2}, {12, 4, -2},
                            {big, 4, 1024}, {12, big, 1024}, {1 << 20, 1 << 20, big}, {big, big, big}};
  for (int set = 0; set < 8; set++) {
    const bdz_routines &p = bdz_of(set);
    for (bdz_bufs_fn get : {p.dgemm_getbufs_bdz, p.sgemm_getbufs_bdz, p.zgemm_getbufs_bdz})
      for (auto &s : bad) {
        void *base = (void *)1, *ap = (void *)2, *bp = (void *)3, *spare = (void *)4;
        get(&s[0], &s[1], &s[2], &base, &ap, &bp, &spare);
        EXPECT_EQ(base, nullptr) << s[0] << " " << s[1] << " " << s[2];
        EXPECT_EQ(spare, nullptr);
        if (s[0] == 0 || s[1] == 0 || s[2] == 0) {
          EXPECT_EQ(ap, (void *)2);
          EXPECT_EQ(bp, (void *)3);
        }
      }
  }
}

TEST(BdzBuffers, FailedAllocationLeavesBaseNull) {
  qor_serv_free_buffers();
  qor_serv_test_fail_allocations(1);
  const qor_int mb = 12, nb = 4, kb = 128;
  for (bdz_bufs_fn get : {bdz_of(0).dgemm_getbufs_bdz, bdz_of(0).sgemm_getbufs_bdz, bdz_of(0).zgemm_getbufs_bdz}) {
    void *base = (void *)1, *ap, *bp, *spare = (void *)1;
    get(&mb, &nb, &kb, &base, &ap, &bp, &spare);
    EXPECT_EQ(base, nullptr);
    EXPECT_EQ(spare, nullptr);
  }
  qor_serv_test_fail_allocations(0);
}

// ---- Panel packs and copy entries.

// Source values with signed zeros among them, so sign flips show.
template <class T> void fill_source(buffer<T> &b, int seed) {
  b.fill_random((uint64_t)seed);
  for (size_t e = 0; e < b.count; e += 5) b[e] = e % 10 ? mk<T>(-0.0, 0.0) : mk<T>(0.0, -0.0);
}

template <class T> bool same_scaled(T got, T want, T alpha) {
  // Copies and sign flips are exact to the bit (NaN payloads included); products compare as values.
  const bool exact = is_one(alpha) || (re_of(alpha) == -1 && im_of(alpha) == 0);
  return exact ? same_bits(got, want) : same(got, want);
}

// Pack (k, mn) of the source at the given offset with `alpha`, against the layout model; the
// destination is followed by guard values that must stay untouched.
template <class T>
::testing::AssertionResult check_pack(bdz_pack_fn<T> pack, qor_int w, std::initializer_list<qor_int> rest, bool down,
                                      bool conj, qor_int k, qor_int mn, T alpha, size_t offset, int seed) {
  const qor_int rows = down ? mn : k, cols = down ? k : mn, ld = odd_ld(rows + 2);
  mat<T> src(rows, cols, ld, offset);
  fill_source(src.buf, seed);
  const size_t count = (size_t)(mn * k), guard = 8;
  std::vector<T> dst(count + guard, mk<T>(1234.5, -6.5));
  pack(&k, &mn, src.p(), &ld, &alpha, dst.data(), nullptr);
  const std::vector<qor_int> widths = panel_widths(mn, w, rest);
  for (qor_int p = 0; p < mn; p++)
    for (qor_int l = 0; l < k; l++) {
      T x = down ? src.at(p, l) : src.at(l, p);
      T want = pack_value(alpha, x, conj), got = dst[panel_offset(widths, k, p, l)];
      if (!same_scaled(got, want, alpha))
        return ::testing::AssertionFailure() << "value (" << p << ", " << l << ") mn=" << mn << " k=" << k;
    }
  for (size_t g = count; g < count + guard; g++)
    if (!same(dst[g], mk<T>(1234.5, -6.5))) return ::testing::AssertionFailure() << "wrote past mn*k, mn=" << mn;
  return ::testing::AssertionSuccess();
}

TEST(BdzPacks, SinglePanelLayoutsAndScaling) {
  const qor_int mns[] = {1, 2, 3, 4, 5, 7, 8, 15, 16, 23, 24, 25, 31, 47, 48, 49, 61};
  const qor_int ks[] = {1, 2, 3, 4, 5, 8, 9, 17};
  const float alphas[] = {1.0f, -1.0f, 2.5f, NAN, 0.0f, -0.0f, INFINITY};
  int seed = 1;
  for (int set = 0; set < 8; set++) {
    const bdz_routines &p = bdz_of(set);
    for (qor_int mn : mns)
      for (qor_int k : ks)
        for (float al : alphas) {
          size_t off = offsets<float>()[(size_t)seed % 4];
          seed++;
          ASSERT_TRUE(check_pack<float>(p.sgemm_scopy_down24_bdz, 24, {16, 8, 4, 2, 1}, true, false, k, mn, al, off, seed));
          ASSERT_TRUE(check_pack<float>(p.sgemm_scopy_right24_bdz, 24, {16, 8, 4, 2, 1}, false, false, k, mn, al, off, seed));
          ASSERT_TRUE(check_pack<float>(p.sgemm_scopy_right4_bdz, 4, {2, 1}, false, false, k, mn, al, off, seed));
          ASSERT_TRUE(check_pack<float>(p.sgemm_scopy_down4_bdz, 4, {2, 1}, true, false, k, mn, al, off, seed));
        }
  }
}

TEST(BdzPacks, ComplexPanelLayoutsAndScaling) {
  const qor_int mns[] = {1, 2, 3, 4, 5, 6, 7, 11, 12, 13, 17, 23};
  const qor_int ks[] = {1, 2, 3, 5, 8, 9};
  const double nan = NAN;
  const c16 alphas[] = {{1, 0}, {-1, 0}, {1, -0.0}, {-1, -0.0}, {2.5, -0.75}, {nan, 0}, {0, 1}, {0, 0}, {1, 1e-300}};
  int seed = 1;
  for (int set = 0; set < 8; set++) {
    const bdz_routines &p = bdz_of(set);
    for (qor_int mn : mns)
      for (qor_int k : ks)
        for (c16 al : alphas) {
          size_t off = (size_t)(seed % 2) * 8;
          seed++;
          ASSERT_TRUE(check_pack<c16>(p.zgemm_zcopy_down6_bdz, 6, {4, 2, 1}, true, false, k, mn, al, off, seed));
          ASSERT_TRUE(check_pack<c16>(p.zgemm_zcopy_right6_bdz, 6, {4, 2, 1}, false, false, k, mn, al, off, seed));
          ASSERT_TRUE(check_pack<c16>(p.zgemm_zccopy_right6_bdz, 6, {4, 2, 1}, false, true, k, mn, al, off, seed));
          ASSERT_TRUE(check_pack<c16>(p.zgemm_zcopy_right1_bdz, 1, {}, false, false, k, mn, al, off, seed));
          ASSERT_TRUE(check_pack<c16>(p.zgemm_zcopy_down1_bdz, 1, {}, true, false, k, mn, al, off, seed));
          ASSERT_TRUE(check_pack<c16>(p.zgemm_zccopy_down1_bdz, 1, {}, true, true, k, mn, al, off, seed));
        }
  }
}

// Sign bits of the shortcuts: -1 turns +0 into -0; the conjugating B pack turns an imaginary +0 into -0.
TEST(BdzPacks, SignBitsOfTheShortcuts) {
  const bdz_routines &p = bdz_of(0);
  const qor_int k = 1, mn = 1, ld = 1;
  float x = 0.0f, y = 1.0f, m1 = -1.0f;
  p.sgemm_scopy_down24_bdz(&k, &mn, &x, &ld, &m1, &y, nullptr);
  EXPECT_TRUE(std::signbit(y) && y == 0.0f);
  c16 z = {3.0, 0.0}, out = {0, 0}, one = {1, 0};
  p.zgemm_zccopy_down1_bdz(&k, &mn, &z, &ld, &one, &out, nullptr);
  EXPECT_EQ(out.re, 3.0);
  EXPECT_TRUE(std::signbit(out.im) && out.im == 0.0);
  // The B copy entries pack with the factor 1 whatever alpha they are given.
  const double nan = NAN;
  const c16 bad = {nan, nan};
  p.zgemm_copybc_bdz(&k, &mn, &z, &ld, &out, nullptr, &bad);
  EXPECT_EQ(out.re, 3.0);
  EXPECT_TRUE(std::signbit(out.im) && out.im == 0.0);
}

// Copy entries: A entries pack (rows, steps) through their panel pack with alpha, B entries
// (steps, columns) with the factor 1, ignoring their alpha.
template <class T>
void check_entry(bdz_copy_fn<T> entry, bool is_a, qor_int w, std::initializer_list<qor_int> rest, bool down, bool conj,
                 qor_int rows, qor_int cols, T alpha, int seed) {
  const qor_int mn = is_a ? rows : cols, k = is_a ? cols : rows;
  const qor_int srows = down ? mn : k, scols = down ? k : mn, ld = odd_ld(srows);
  mat<T> src(srows, scols, ld, 8);
  fill_source(src.buf, seed);
  buffer<T> dst((size_t)(mn * k), 0);
  entry(&rows, &cols, src.p(), &ld, dst.data, nullptr, &alpha);
  const std::vector<qor_int> widths = panel_widths(mn, w, rest);
  const T scale = is_a ? alpha : mk<T>(1, 0);
  for (qor_int p = 0; p < mn; p++)
    for (qor_int l = 0; l < k; l++) {
      T x = down ? src.at(p, l) : src.at(l, p);
      ASSERT_TRUE(same_scaled(dst[panel_offset(widths, k, p, l)], pack_value(scale, x, conj), scale))
          << "value (" << p << ", " << l << ") rows=" << rows << " cols=" << cols;
    }
}

TEST(BdzPacks, CopyEntries) {
  const qor_int shapes[][2] = {{1, 1}, {5, 3}, {12, 7}, {23, 4}, {30, 9}, {7, 26}};
  int seed = 40;
  for (int set = 0; set < 8; set++) {
    const bdz_routines &p = bdz_of(set);
    for (auto &s : shapes)
      for (double a : {1.0, -1.0, 0.75}) {
        seed++;
        const float fa = (float)a;
        check_entry<float>(p.sgemm_copyan_bdz, true, 24, {16, 8, 4, 2, 1}, true, false, s[0], s[1], fa, seed);
        check_entry<float>(p.sgemm_copyat_bdz, true, 24, {16, 8, 4, 2, 1}, false, false, s[0], s[1], fa, seed);
        check_entry<float>(p.sgemm_copybn_bdz, false, 4, {2, 1}, false, false, s[0], s[1], fa, seed);
        check_entry<float>(p.sgemm_copybt_bdz, false, 4, {2, 1}, true, false, s[0], s[1], fa, seed);
        const c16 za = {a, a == 0.75 ? -2.0 : 0.0};
        check_entry<c16>(p.zgemm_copyan_bdz, true, 6, {4, 2, 1}, true, false, s[0], s[1], za, seed);
        check_entry<c16>(p.zgemm_copyat_bdz, true, 6, {4, 2, 1}, false, false, s[0], s[1], za, seed);
        check_entry<c16>(p.zgemm_copyac_bdz, true, 6, {4, 2, 1}, false, true, s[0], s[1], za, seed);
        check_entry<c16>(p.zgemm_copybn_bdz, false, 1, {}, false, false, s[0], s[1], za, seed);
        check_entry<c16>(p.zgemm_copybt_bdz, false, 1, {}, true, false, s[0], s[1], za, seed);
        check_entry<c16>(p.zgemm_copybc_bdz, false, 1, {}, true, true, s[0], s[1], za, seed);
        if (::testing::Test::HasFatalFailure()) return;
      }
  }
}

// Double packs: strips of 12 rows (A, alpha applied) or 4 columns (B), the values of each k index
// in turn, an odd last index followed by a zero index.
TEST(BdzPacks, DoubleStripsInPairsOfSteps) {
  int seed = 90;
  for (int set = 0; set < 8; set++) {
    const bdz_routines &p = bdz_of(set);
    for (qor_int strips : {1, 2, 3})
      for (qor_int kcur : {1, 2, 3, 7, 8})
        for (bool trans : {false, true}) {
          const qor_int kpad = kcur + kcur % 2, mcur = 12 * strips, ncur = 4 * strips;
          const double alpha = -1.5;
          // A: op(A) is mcur x kcur.
          mat<double> a(trans ? kcur : mcur, trans ? mcur : kcur, odd_ld((trans ? kcur : mcur) + 1), 8);
          a.buf.fill_random(seed++);
          buffer<double> apack((size_t)(mcur * kpad), 0);
          (trans ? p.dgemm_copyat_bdz : p.dgemm_copyan_bdz)(&mcur, &kcur, a.p(), &a.ld, apack.data, &alpha);
          for (qor_int s = 0; s < strips; s++)
            for (qor_int l = 0; l < kpad; l++)
              for (qor_int i = 0; i < 12; i++) {
                double want = l < kcur ? alpha * (trans ? a.at(l, 12 * s + i) : a.at(12 * s + i, l)) : 0.0;
                ASSERT_TRUE(same_bits(apack[(size_t)(s * kpad * 12 + l * 12 + i)], want));
              }
          // B: op(B) is kcur x ncur.
          mat<double> b(trans ? ncur : kcur, trans ? kcur : ncur, odd_ld((trans ? ncur : kcur) + 2), 0);
          b.buf.fill_random(seed++);
          buffer<double> bpack((size_t)(ncur * kpad), 8);
          const qor_int zero = 0;
          (trans ? p.dgemm_copybt_bdz : p.dgemm_copybn_bdz)(&kcur, &ncur, b.p(), &b.ld, bpack.data, &zero);
          for (qor_int s = 0; s < strips; s++)
            for (qor_int l = 0; l < kpad; l++)
              for (qor_int j = 0; j < 4; j++) {
                double want = l < kcur ? (trans ? b.at(4 * s + j, l) : b.at(l, 4 * s + j)) : 0.0;
                ASSERT_TRUE(same_bits(bpack[(size_t)(s * kpad * 4 + l * 4 + j)], want));
              }
        }
  }
}

// ---- Micro-kernels.

// C blocks have a leading dimension past their rows: the gap rows must come back untouched.
inline qor_int c_ld(qor_int m) { return odd_ld(m + 2); }

TEST(BdzKernels, DoubleFusesIntoCStepByStep) {
  int seed = 200;
  for (int set = 0; set < 8; set++) {
    const bdz_routines &p = bdz_of(set);
    for (qor_int rows : {12, 24, 36})
      for (qor_int cols : {4, 8})
        for (qor_int kcur : {1, 2, 3, 5, 8, 9, 31}) {
          const qor_int kpad = kcur + kcur % 2;
          buffer<double> a((size_t)(rows * kpad), 0), b((size_t)(cols * kpad), 8);
          a.fill_random(seed++);
          b.fill_random(seed++);
          // The packs' padding index holds zeros.
          for (qor_int l = kcur; l < kpad; l++) {
            for (qor_int s = 0; s < rows / 12; s++)
              for (int i = 0; i < 12; i++) a[(size_t)(s * kpad * 12 + l * 12 + i)] = 0;
            for (qor_int s = 0; s < cols / 4; s++)
              for (int j = 0; j < 4; j++) b[(size_t)(s * kpad * 4 + l * 4 + j)] = 0;
          }
          mat<double> c(rows, cols, c_ld(rows), (size_t)(seed % 2) * 8);
          c.buf.fill_random(seed);
          std::vector<double> want = snapshot(c.buf);
          for (qor_int j = 0; j < cols; j++)
            for (qor_int i = 0; i < rows; i++) {
              double v = want[(size_t)(i + j * c.ld)];
              for (qor_int l = 0; l < kpad; l++)
                v = fused(a[(size_t)((i / 12) * kpad * 12 + l * 12 + i % 12)], b[(size_t)((j / 4) * kpad * 4 + l * 4 + j % 4)], v);
              want[(size_t)(i + j * c.ld)] = v;
            }
          const dgemm_bdz_record rec = {a.data, b.data, c.p(), rows, cols, kcur, c.ld};
          p.dgemm_kernel_bdz(&rec, nullptr);
          ASSERT_TRUE(same_storage(c.buf.data, want.data(), c.size(), c.ld))
              << "set " << set << " rows=" << rows << " cols=" << cols << " k=" << kcur;
        }
  }
}

// The single kernel's model: element (i, j) takes the block shape of its row panel and column
// panel, the step values from its panels, and is added into C once.
void model_single_kernel(qor_int m, qor_int n, qor_int k, const float *a, const float *b, float *c, qor_int ldc) {
  const std::vector<qor_int> rw = panels24(m), cw = panels4(n);
  for (qor_int j = 0; j < n; j++)
    for (qor_int i = 0; i < m; i++) {
      bool two = single_two_sums(panel_width_at(rw, i), panel_width_at(cw, j));
      float s = single_chain(
          k, two, [&](qor_int l) { return a[panel_offset(rw, k, i, l)]; },
          [&](qor_int l) { return b[panel_offset(cw, k, j, l)]; });
      c[i + j * ldc] = c[i + j * ldc] + s;
    }
}

template <class T>
::testing::AssertionResult run_kernel(bdz_kernel_fn<T> kernel, qor_int m, qor_int n, qor_int k, int seed,
                                      void (*model)(qor_int, qor_int, qor_int, const T *, const T *, T *, qor_int)) {
  buffer<T> a((size_t)(m * k), (size_t)(seed % 2) * 8), b((size_t)(k * n), (size_t)((seed / 2) % 2) * 8);
  a.fill_random((uint64_t)seed);
  b.fill_random((uint64_t)seed + 1);
  mat<T> c(m, n, c_ld(m), (size_t)((seed / 4) % 2) * 8);
  c.buf.fill_random((uint64_t)seed + 2);
  std::vector<T> want = snapshot(c.buf);
  model(m, n, k, a.data, b.data, want.data(), c.ld);
  const T nan_alpha = mk<T>(NAN, NAN);
  kernel(&m, &n, &k, &nan_alpha, a.data, b.data, c.p(), c.ld);
  ::testing::AssertionResult r = same_storage(c.buf.data, want.data(), c.size(), c.ld);
  if (!r) r << " m=" << m << " n=" << n << " k=" << k;
  return r;
}

TEST(BdzKernels, SingleBlocksChainsAndSplitSums) {
  const qor_int ms[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 15, 16, 17, 19, 23, 24, 25, 31, 40, 47, 48, 71};
  const qor_int ks[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 13};
  int seed = 300;
  for (int set = 0; set < 8; set++) {
    const bdz_routines &p = bdz_of(set);
    for (qor_int m : ms)
      for (qor_int n = 1; n <= 9; n++)
        for (qor_int k : ks) ASSERT_TRUE(run_kernel<float>(p.sgemm_kernel_0_bdz, m, n, k, seed++, model_single_kernel));
    // Long k, around the write-prefetch point of the 24 x 4 loop, and the largest m block.
    for (qor_int k : {131, 132, 133, 256}) ASSERT_TRUE(run_kernel<float>(p.sgemm_kernel_0_bdz, 31, 7, k, seed++, model_single_kernel));
    ASSERT_TRUE(run_kernel<float>(p.sgemm_kernel_0_bdz, 10000, 4, 3, seed++, model_single_kernel));
  }
}

// A split shape by hand: an 8 x 4 block with k = 6 sums
// ((a0b0 + a2b2) + (a1b1 + a3b3)), each pair fused, then fuses a4b4 and a5b5.
TEST(BdzKernels, SingleSplitExample) {
  const qor_int m = 8, n = 4, k = 6;
  float a[48], b[24], c[32];
  for (int i = 0; i < 48; i++) a[i] = 1.0f + (float)i * 0x1p-10f;
  for (int i = 0; i < 24; i++) b[i] = 1.0f - (float)i * 0x1p-12f;
  for (int i = 0; i < 32; i++) c[i] = 0.5f;
  const float alpha = 0;
  bdz_of(0).sgemm_kernel_0_bdz(&m, &n, &k, &alpha, a, b, c, m);
  for (int j = 0; j < 4; j++)
    for (int i = 0; i < 8; i++) {
      auto ab = [&](int l) { return std::make_pair(a[l * 8 + i], b[l * 4 + j]); };
      float even = fmaf(ab(2).first, ab(2).second, fmaf(ab(0).first, ab(0).second, 0.0f));
      float odd = fmaf(ab(3).first, ab(3).second, fmaf(ab(1).first, ab(1).second, 0.0f));
      float s = fmaf(ab(5).first, ab(5).second, fmaf(ab(4).first, ab(4).second, even + odd));
      EXPECT_TRUE(same_bits(c[i + 8 * j], 0.5f + s)) << i << "," << j;
    }
}

void model_complex_kernel(qor_int m, qor_int n, qor_int k, const c16 *a, const c16 *b, c16 *c, qor_int ldc) {
  const std::vector<qor_int> rw = panels6(m);
  for (qor_int j = 0; j < n; j++)
    for (qor_int i = 0; i < m; i++)
      c[i + j * ldc] = complex_update(
          c[i + j * ldc], k, [&](qor_int l) { return a[panel_offset(rw, k, i, l)]; },
          [&](qor_int l) { return b[j * k + l]; });
}

TEST(BdzKernels, ComplexFourFusedChainsPerElement) {
  int seed = 600;
  for (int set = 0; set < 8; set++) {
    const bdz_routines &p = bdz_of(set);
    for (qor_int m : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 17, 18, 23})
      for (qor_int n : {1, 2, 3, 5})
        for (qor_int k : {1, 2, 3, 4, 5, 8, 9})
          ASSERT_TRUE(run_kernel<c16>(p.zgemm_kernel_0_bdz, m, n, k, seed++, model_complex_kernel));
    ASSERT_TRUE(run_kernel<c16>(p.zgemm_kernel_0_bdz, 2500, 1, 2, seed++, model_complex_kernel));
  }
}

}  // namespace
