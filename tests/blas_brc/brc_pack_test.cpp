// The Barcelona paths' panel copies, blocking queries and scratch queries in every kernel set:
// every panel element (and every element between strips, which must keep its contents) against
// a model of the layout; block sizes against their rules; the scratch carving and request sizes.
#include <cmath>

#include "brc_test.h"

using namespace bt;

namespace {

class BrcPacks : public ::testing::TestWithParam<int> {};
INSTANTIATE_TEST_SUITE_P(Sets, BrcPacks, ::testing::Range(0, 8),
                         [](const ::testing::TestParamInfo<int> &i) { return std::string(qt::set_names()[i.param]); });

// A value no copy writes (not a NaN, so an untouched slot compares exactly).
template <class R> R sentinel() { return (R)-1234.5; }

template <class T> struct dest {
  typedef real_of<T> R;
  buffer<R> got;
  std::vector<R> want;
  explicit dest(size_t reals) : got(reals, 0), want(reals, sentinel<R>()) {
    for (size_t i = 0; i < reals; i++) got[i] = sentinel<R>();
  }
  void put(size_t element, T v) {
    if constexpr (is_cplx<T>) {
      want[2 * element] = v.re;
      want[2 * element + 1] = v.im;
    } else {
      want[element] = v;
    }
  }
  ::testing::AssertionResult same_as_model() const {
    for (size_t i = 0; i < want.size(); i++)
      if (!same_real(got[i], want[i]))
        return ::testing::AssertionFailure()
               << "real " << i << ": got " << (double)got[i] << ", want " << (double)want[i];
    return ::testing::AssertionSuccess();
  }
};

// ---- A copies.

// Model of an A pack of `strips` strips of MR rows at stride ldp: alpha*op(A)(row, l) for rows
// below m and l below k, zero elsewhere up to kp.
template <class T>
void model_a(dest<T> &d, qor_int strips, qor_int MR, qor_int m, qor_int k, qor_int ldp, const mat<T> &A, op_kind op,
             T alpha) {
  const qor_int kp = up4(k);
  for (qor_int p = 0; p < strips; p++)
    for (qor_int l = 0; l < kp; l++)
      for (qor_int i = 0; i < MR; i++) {
        const qor_int row = p * MR + i;
        T v = mk<T>(0, 0);
        if (row < m && l < k) v = pack_a_at(alpha, const_cast<mat<T> &>(A).p(), A.ld, op, row, l);
        d.put((size_t)(p * ldp + l * MR + i), v);
      }
}

struct a_case {
  qor_int m, k, extra;  // extra: stride beyond the strip's own length
};

template <class T>
void check_copya(brc_copya_fn<T> f, qor_int MR, op_kind op, bool whole_strips_only, const char *name) {
  const a_case cases[] = {{1, 1, 0},  {3, 3, 4},  {4, 4, 0},   {5, 6, 8},   {8, 1, 0}, {9, 3, 0},
                          {12, 6, 0}, {15, 7, 2}, {16, 16, 0}, {17, 10, 4}, {24, 5, 0}, {25, 9, 6}};
  const std::vector<T> alphas = {mk<T>(1, 0), mk<T>(2, 0), mk<T>(-0.5, 0.75), mk<T>(-0.0, 0), mk<T>(NAN, 0)};
  int seed = 11;
  for (a_case cs : cases)
    for (size_t off : offsets<T>())
      for (T alpha : alphas) {
        const qor_int ar = op == OP_N ? cs.m : cs.k, ac = op == OP_N ? cs.k : cs.m;
        mat<T> A(ar, ac, odd_ld(ar), off);
        A.buf.fill_random(seed++);
        A.at(0, 0) = mk<T>(INFINITY, 0);
        const qor_int kp = up4(cs.k), ldp = kp * MR + cs.extra;
        const qor_int strips = whole_strips_only ? cs.m / MR : (cs.m + MR - 1) / MR;
        const qor_int elems = strips ? (strips - 1) * ldp + kp * MR : 1;
        dest<T> d((size_t)elems * (is_cplx<T> ? 2 : 1));
        model_a(d, strips, MR, cs.m, cs.k, ldp, A, op, alpha);
        f(&cs.m, &cs.k, A.p(), &A.ld, d.got.data, &ldp, &alpha);
        ASSERT_TRUE(d.same_as_model()) << name << " m=" << cs.m << " k=" << cs.k << " ldp=" << ldp << " offset=" << off
                                       << " alpha=(" << (double)re_of(alpha) << ", " << (double)im_of(alpha) << ")";
      }
}

TEST_P(BrcPacks, ACopies) {
  const brc_parts &p = brc_of(GetParam());
  check_copya<double>(p.dgemm_copyan_0_brc, 4, OP_N, true, "dgemm_copyan_0_brc");
  check_copya<double>(p.dgemm_copyan_1_brc, 4, OP_N, false, "dgemm_copyan_1_brc");
  check_copya<double>(p.dgemm_copyat_1_brc, 4, OP_T, false, "dgemm_copyat_1_brc");
  check_copya<float>(p.sgemm_copyan_1_0_brc, 8, OP_N, true, "sgemm_copyan_1_0_brc");
  check_copya<float>(p.sgemm_copyan_1_brc, 8, OP_N, false, "sgemm_copyan_1_brc");
  check_copya<float>(p.sgemm_copyat_1_brc, 8, OP_T, false, "sgemm_copyat_1_brc");
  check_copya<c16>(p.zgemm_copyan_brc, 2, OP_N, false, "zgemm_copyan_brc");
  check_copya<c16>(p.zgemm_copyat_brc, 2, OP_T, false, "zgemm_copyat_brc");
  check_copya<c16>(p.zgemm_copyac_brc, 2, OP_C, false, "zgemm_copyac_brc");
  check_copya<c8>(p.cgemm_copyan_brc, 4, OP_N, false, "cgemm_copyan_brc");
  check_copya<c8>(p.cgemm_copyat_brc, 4, OP_T, false, "cgemm_copyat_brc");
  check_copya<c8>(p.cgemm_copyac_brc, 4, OP_C, false, "cgemm_copyac_brc");
}

// The double transposed copy stores the values as read when alpha is 1 (a signalling NaN keeps
// its bits); the strip copies write nothing for fewer rows than one strip, and no copy writes
// for m or k not positive.
TEST_P(BrcPacks, ACopyEdges) {
  const brc_parts &p = brc_of(GetParam());
  const qor_int m = 2, k = 1, lda = 1, ldp = 16;
  double a[2] = {0, 0};
  const uint64_t snan = 0x7FF4000000000001ull;
  memcpy(&a[1], &snan, 8);
  double one = 1.0, pack[16];
  for (double &v : pack) v = -7;
  p.dgemm_copyat_1_brc(&m, &k, a, &lda, pack, &ldp, &one);
  uint64_t bits;
  memcpy(&bits, &pack[0], 8);
  EXPECT_EQ(bits, 0u);
  memcpy(&bits, &pack[1], 8);
  EXPECT_EQ(bits, snan);  // row 1 of step 0 is A(0, 1)
  EXPECT_EQ(pack[4], 0.0);
  EXPECT_EQ(pack[15], 0.0);

  for (double &v : pack) v = -7;
  const qor_int three = 3, four = 4, zero = 0, neg = -1;
  double src[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  p.dgemm_copyan_0_brc(&three, &four, src, &four, pack, &ldp, &one);
  p.dgemm_copyan_1_brc(&zero, &four, src, &four, pack, &ldp, &one);
  p.dgemm_copyan_1_brc(&four, &neg, src, &four, pack, &ldp, &one);
  p.dgemm_copyat_1_brc(&neg, &four, src, &four, pack, &ldp, &one);
  for (double v : pack) EXPECT_EQ(v, -7);
  float fpack[8], fone = 1, fsrc[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  for (float &v : fpack) v = -7;
  const qor_int seven = 7, one_i = 1;
  p.sgemm_copyan_1_0_brc(&seven, &one_i, fsrc, &seven, fpack, &ldp, &fone);
  for (float v : fpack) EXPECT_EQ(v, -7);
}

// ---- B copies.

template <class T>
void model_b(dest<T> &d, qor_int k, qor_int n, qor_int ldp, qor_int NR, qor_int Dup, const mat<T> &B, op_kind op) {
  const qor_int kp = up4(k);
  mat<T> &Bm = const_cast<mat<T> &>(B);
  auto val = [&](qor_int l, qor_int j) { return l < k && j < n ? op_get(Bm.p(), B.ld, op, l, j) : mk<T>(0, 0); };
  if constexpr (!is_cplx<T>) {
    const qor_int q = n / 4, r = n % 4;
    for (qor_int s = 0; s < q; s++)
      for (qor_int l = 0; l < kp; l++)
        for (qor_int j = 0; j < 4; j++)
          for (qor_int t = 0; t < Dup; t++) d.put((size_t)(s * ldp + (4 * l + j) * Dup + t), val(l, 4 * s + j));
    for (qor_int l = 0; l < kp; l++)
      for (qor_int j = 0; j < r; j++) d.put((size_t)(q * ldp + r * l + j), val(l, 4 * q + j));
  } else if constexpr (sizeof(real_of<T>) == 8) {
    for (qor_int q = 0; 2 * q < n; q++)
      for (qor_int l = 0; l < kp; l++)
        for (qor_int e = 0; e < 2; e++) d.put((size_t)(q * ldp + 2 * l + e), val(l, 2 * q + e));
  } else {
    // Complex single: in floats, re re im im per column; ldp counts 8-byte units.
    for (qor_int q = 0; 2 * q < n; q++)
      for (qor_int l = 0; l < kp; l++)
        for (qor_int e = 0; e < 2; e++) {
          const T v = val(l, 2 * q + e);
          const size_t f = (size_t)(2 * q * ldp + 8 * l + 4 * e);
          d.want[f] = d.want[f + 1] = v.re;
          d.want[f + 2] = d.want[f + 3] = v.im;
        }
  }
  (void)NR;
}

template <class T> void check_copyb(brc_copyb_fn<T> f, op_kind op, const char *name) {
  constexpr qor_int NR = path<T>::NR, Dup = path<T>::Dup;
  const a_case cases[] = {{1, 1, 0}, {3, 9, 8}, {3, 6, 0}, {4, 4, 0}, {5, 3, 4}, {8, 8, 0},
                          {6, 7, 2}, {9, 2, 0}, {12, 5, 0}, {1, 13, 6}, {16, 12, 4}};
  int seed = 33;
  for (a_case cs : cases)
    for (size_t off : offsets<T>()) {
      const qor_int k = cs.m, n = cs.k, kp = up4(k);
      const qor_int br = op == OP_N ? k : n, bc = op == OP_N ? n : k;
      mat<T> B(br, bc, odd_ld(br), off);
      B.buf.fill_random(seed++);
      B.at(0, 0) = mk<T>(-0.0, -0.0);
      // Stride in the copy's units (complex single: 8-byte units, each value twice per part).
      const qor_int unit_per_step = is_cplx<T> ? 2 * Dup : NR * Dup;
      const qor_int ldp = kp * unit_per_step + cs.extra;
      const qor_int strips = is_cplx<T> ? (n + 1) / 2 : (n + 3) / 4;
      size_t reals = (size_t)((strips - 1) * ldp + kp * unit_per_step) * (is_cplx<T> ? 2 : 1);
      if (!is_cplx<T> && n % 4) reals = (size_t)((strips - 1) * ldp + kp * (n % 4));
      dest<T> d(reals);
      model_b(d, k, n, ldp, NR, Dup, B, op);
      f(&k, &n, B.p(), &B.ld, d.got.data, &ldp, nullptr);
      ASSERT_TRUE(d.same_as_model()) << name << " k=" << k << " n=" << n << " ldp=" << ldp << " offset=" << off;
    }
}

TEST_P(BrcPacks, BCopies) {
  const brc_parts &p = brc_of(GetParam());
  check_copyb<double>(p.dgemm_copybn_brc, OP_N, "dgemm_copybn_brc");
  check_copyb<double>(p.dgemm_copybt_brc, OP_T, "dgemm_copybt_brc");
  check_copyb<float>(p.sgemm_copybn_brc, OP_N, "sgemm_copybn_brc");
  check_copyb<float>(p.sgemm_copybt_brc, OP_T, "sgemm_copybt_brc");
  check_copyb<c16>(p.zgemm_copybn_brc, OP_N, "zgemm_copybn_brc");
  check_copyb<c16>(p.zgemm_copybt_brc, OP_T, "zgemm_copybt_brc");
  check_copyb<c16>(p.zgemm_copybc_brc, OP_C, "zgemm_copybc_brc");
  check_copyb<c8>(p.cgemm_copybn_brc, OP_N, "cgemm_copybn_brc");
  check_copyb<c8>(p.cgemm_copybt_brc, OP_T, "cgemm_copybt_brc");
  check_copyb<c8>(p.cgemm_copybc_brc, OP_C, "cgemm_copybc_brc");
}

// Two layouts written out by hand: double k = 3, n = 9 at stride 24, and single k = 3, n = 6 at
// stride 40; and the conjugating copies turn an imaginary +0 into -0.
TEST_P(BrcPacks, BCopyLayoutsByHand) {
  const brc_parts &p = brc_of(GetParam());
  {
    const qor_int k = 3, n = 9, ldb = 3, ldp = 24;
    double b[27], pack[52];
    for (int i = 0; i < 27; i++) b[i] = 100 + i;  // B(l, j) = 100 + l + 3j
    for (double &v : pack) v = -1;
    p.dgemm_copybn_brc(&k, &n, b, &ldb, pack, &ldp, nullptr);
    for (int s = 0; s < 2; s++) {
      for (int l = 0; l < 3; l++)
        for (int j = 0; j < 4; j++) EXPECT_EQ(pack[24 * s + 4 * l + j], 100 + l + 3 * (4 * s + j));
      for (int e = 12; e < 16; e++) EXPECT_EQ(pack[24 * s + e], 0.0);
      for (int e = 16; e < 24; e++) EXPECT_EQ(pack[24 * s + e], -1.0);
    }
    const double narrow[4] = {124, 125, 126, 0};
    for (int e = 0; e < 4; e++) EXPECT_EQ(pack[48 + e], narrow[e]);
  }
  {
    const qor_int k = 3, n = 6, ldb = 3, ldp = 40;
    float b[18], pack[48];
    for (int i = 0; i < 18; i++) b[i] = (float)(100 + i);
    for (float &v : pack) v = -1;
    p.sgemm_copybn_brc(&k, &n, b, &ldb, pack, &ldp, nullptr);
    for (int l = 0; l < 4; l++)
      for (int j = 0; j < 4; j++) {
        const float want = l < 3 ? (float)(100 + l + 3 * j) : 0.f;
        EXPECT_EQ(pack[8 * l + 2 * j], want);
        EXPECT_EQ(pack[8 * l + 2 * j + 1], want);
      }
    for (int e = 32; e < 40; e++) EXPECT_EQ(pack[e], -1.f);
    const float narrow[8] = {112, 115, 113, 116, 114, 117, 0, 0};
    for (int e = 0; e < 8; e++) EXPECT_EQ(pack[40 + e], narrow[e]);
  }
  {
    const qor_int k = 1, n = 1, ld = 1, ldpz = 8, ldpc = 8;
    c16 bz = {2, 0}, packz[8];
    p.zgemm_copybc_brc(&k, &n, &bz, &ld, packz, &ldpz, nullptr);
    EXPECT_TRUE(std::signbit(packz[0].im));
    EXPECT_FALSE(std::signbit(packz[1].im));  // the pad column
    c8 bc = {2, 0}, packc[16];
    p.cgemm_copybc_brc(&k, &n, &bc, &ld, packc, &ldpc, nullptr);
    EXPECT_TRUE(std::signbit(packc[1].re) && std::signbit(packc[1].im));  // im, im of column 0
  }
}

// ---- Blocking queries.

struct blk_case {
  qor_int m, n, k, mb, nb, kb;
};

void check_query(brc_query_fn f, bool fills_only_zero, qor_int mr, qor_int nr, const blk_case *cases, size_t count,
                 const char *name) {
  for (size_t i = 0; i < count; i++) {
    const blk_case &c = cases[i];
    qor_int mb = 0, nb = 0, kb = 0, r1 = -1, r2 = -1, r3 = -1;
    f(&c.m, &c.n, &c.k, &mb, &nb, &kb, &r1, &r2, &r3);
    EXPECT_EQ(mb, c.mb) << name << " m=" << c.m;
    EXPECT_EQ(nb, c.nb) << name << " n=" << c.n;
    EXPECT_EQ(kb, c.kb) << name << " k=" << c.k;
    EXPECT_EQ(r1, mr) << name;
    EXPECT_EQ(r2, nr) << name;
    EXPECT_EQ(r3, 4) << name;
    // Sizes already set: kept by the real queries, overwritten by the complex ones.
    mb = 7, nb = 9, kb = 11;
    f(&c.m, &c.n, &c.k, &mb, &nb, &kb, &r1, &r2, &r3);
    EXPECT_EQ(mb, fills_only_zero ? 7 : c.mb) << name;
    EXPECT_EQ(nb, fills_only_zero ? 9 : c.nb) << name;
    EXPECT_EQ(kb, fills_only_zero ? 11 : c.kb) << name;
  }
}

TEST_P(BrcPacks, BlockingQueries) {
  const brc_parts &p = brc_of(GetParam());
  const blk_case d[] = {{3, 5, 5, 4, 5, 128},       {1, 1, 10, 4, 4, 128},      {2, 3, 1, 4, 4, 128},
                        {128, 384, 128, 128, 384, 128}, {129, 385, 129, 128, 384, 132}, {130, 4, 253, 128, 4, 256},
                        {5, 6, 255, 8, 6, 256},      {5, 6, 256, 8, 6, 256},     {5, 6, 257, 8, 6, 128},
                        {5, 6, 258, 8, 6, 132},      {5, 6, 300, 8, 6, 152},     {5, 6, 511, 8, 6, 256},
                        {5, 6, 512, 8, 6, 256},      {5, 6, 600, 8, 6, 256},     {1000, 1000, 100000, 128, 384, 256}};
  check_query(p.dgemm_blk_info_1_brc, true, 4, 4, d, sizeof d / sizeof d[0], "dgemm_blk_info_1_brc");
  const blk_case s[] = {{5, 3, 3, 8, 4, 128},   {9, 4, 130, 16, 4, 132},  {250, 511, 300, 256, 511, 152},
                        {257, 513, 256, 256, 512, 256}, {256, 512, 257, 256, 512, 128}, {1, 2, 600, 8, 4, 256}};
  check_query(p.sgemm_blk_info_1_brc, true, 8, 4, s, sizeof s / sizeof s[0], "sgemm_blk_info_1_brc");
  const blk_case z[] = {{3, 3, 5, 4, 192, 128},   {63, 1, 129, 64, 192, 132}, {65, 500, 200, 64, 192, 200},
                        {1, 2, 255, 2, 192, 256}, {64, 3, 256, 64, 192, 256}, {7, 3, 300, 8, 192, 256}};
  check_query(p.zgemm_get_blks_size_brc, false, 2, 2, z, sizeof z / sizeof z[0], "zgemm_get_blks_size_brc");
  const blk_case c[] = {{5, 3, 5, 8, 192, 128},     {127, 1, 129, 128, 192, 132}, {130, 500, 200, 128, 192, 200},
                        {1, 2, 255, 4, 192, 256},   {128, 3, 256, 128, 192, 256}, {9, 3, 300, 12, 192, 256}};
  check_query(p.cgemm_get_blks_size_brc, false, 4, 2, c, sizeof c / sizeof c[0], "cgemm_get_blks_size_brc");
}

// ---- Scratch queries.

struct carve {
  uint64_t ea, eb, o, g, w, c1;
  bool partial_any_kb;
};

uintptr_t up(uintptr_t x, uintptr_t a) { return (x + a - 1) / a * a; }

void check_bufs(brc_bufs_fn f, brc_free_fn release, const carve &K, const char *name) {
  struct req {
    qor_int mb, nb, kb;
  };
  const req reqs[] = {{4, 5, 128}, {128, 384, 256}, {64, 192, 132}, {4, 0, 128}, {0, 5, 128},
                      {0, 0, 128}, {4, 5, 0},       {4, 0, 0},      {0, 5, 0},   {0, 0, 0}};
  void *const unset = (void *)0x1234;
  for (req r : reqs) {
    const uint64_t mb = (uint64_t)r.mb, nb = (uint64_t)r.nb, kb = (uint64_t)r.kb;
    const bool partial = kb || K.partial_any_kb;
    uint64_t size;
    int kind;  // 0 both, 1 A only, 2 B only, 3 work only
    if (mb && nb && kb) kind = 0, size = (mb * K.ea + nb * K.eb + K.c1) * kb + 21760;
    else if (mb && !nb && partial) kind = 1, size = (mb * K.ea + K.c1) * kb + 13056;
    else if (!mb && nb && partial) kind = 2, size = (nb * K.eb + K.c1) * kb + 13568;
    else kind = 3, size = kb * K.c1 + 4864;
    void *base = unset, *ap = unset, *bp = unset, *work = unset;
    const int64_t held = held_by([&] { f(&r.mb, &r.nb, &r.kb, &base, &ap, &bp, &work); });
    ASSERT_NE(base, nullptr) << name;
    const uintptr_t pb = (uintptr_t)base;
    EXPECT_EQ(pb % 128, 0u) << name;
    if (kind <= 1) {
      const uintptr_t a = up(pb, 4096), e = up(a + mb * kb * K.ea, 128);
      EXPECT_EQ((uintptr_t)ap, a) << name << " mb=" << mb << " nb=" << nb << " kb=" << kb;
      EXPECT_EQ((uintptr_t)work, e + K.o) << name;
      if (kind == 0) EXPECT_EQ((uintptr_t)bp, up(e + K.g + kb * K.w, 4096)) << name;
      else EXPECT_EQ(bp, unset) << name;
    } else if (kind == 2) {
      const uintptr_t e = up(pb, 128);
      EXPECT_EQ(ap, unset) << name;
      EXPECT_EQ((uintptr_t)work, e + K.o) << name;
      EXPECT_EQ((uintptr_t)bp, up(e + K.g + kb * K.w, 4096)) << name;
    } else {
      EXPECT_EQ(ap, unset) << name;
      EXPECT_EQ(bp, unset) << name;
      EXPECT_EQ((uintptr_t)work, up(pb, 128) + K.o) << name;
    }
    if (release) release(base);
    else qor_serv_deallocate(base);
    const int64_t want = held_by([&] {
      void *q = qor_serv_allocate(size, 128);
      qor_serv_deallocate(q);
    });
    EXPECT_EQ(held, want) << name << " request of mb=" << mb << " nb=" << nb << " kb=" << kb << " should be " << size;
  }
  // A request whose size wraps is refused like a failed allocation.
  const qor_int huge = (qor_int)1 << 61, kb = 256, zero = 0;
  void *base = unset, *ap = unset, *bp = unset, *work = unset;
  f(&huge, &huge, &kb, &base, &ap, &bp, &work);
  EXPECT_EQ(base, nullptr) << name;
  f(&zero, &zero, &huge, &base, &ap, &bp, &work);
  EXPECT_EQ(base, nullptr) << name;
}

TEST(BrcBuffers, CarvingAndSizes) {
  const brc_parts &p = brc_of(0);
  check_bufs(p.dgemm_getbufs_brc, p.dgemm_freebufs_brc, {8, 8, 256, 768, 64, 64, false}, "dgemm_getbufs_brc");
  check_bufs(p.sgemm_getbufs_brc, p.sgemm_freebufs_brc, {4, 8, 128, 640, 64, 64, false}, "sgemm_getbufs_brc");
  check_bufs(p.zgemm_get_bufs_brc, nullptr, {16, 16, 512, 1024, 128, 128, true}, "zgemm_get_bufs_brc");
  check_bufs(p.cgemm_get_bufs_brc, nullptr, {8, 16, 256, 768, 64, 64, false}, "cgemm_get_bufs_brc");
}

// A failed allocation leaves base null (the paths then take their unbuffered GEMM).
TEST(BrcBuffers, FailedAllocationLeavesBaseNull) {
  const brc_parts &p = brc_of(0);
  qor_serv_free_buffers();
  qor_serv_test_fail_allocations(1);
  const qor_int mb = 64, nb = 192, kb = 256;
  for (brc_bufs_fn f : {p.dgemm_getbufs_brc, p.sgemm_getbufs_brc, p.zgemm_get_bufs_brc, p.cgemm_get_bufs_brc}) {
    void *base = (void *)1, *ap, *bp, *work;
    f(&mb, &nb, &kb, &base, &ap, &bp, &work);
    EXPECT_EQ(base, nullptr);
  }
  qor_serv_test_fail_allocations(0);
}

}  // namespace
