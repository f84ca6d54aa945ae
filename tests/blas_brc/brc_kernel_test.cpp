// The Barcelona micro-kernels in every kernel set, bit for bit against a scalar model of their
// order of operations: per element one chain from +0 in increasing step (complex: four chains
// and one combination), then C added once. Packs are built here in the kernels' layouts, with
// NaN in every place a kernel must not let reach C (padded rows and columns, gaps between
// strips, the readable slack after the packs); C sits at an offset with a leading dimension
// larger than m, and everything outside the block must keep its bits.
#include <cmath>

#include "brc_test.h"

using namespace bt;

namespace {

class BrcKernels : public ::testing::TestWithParam<int> {};
INSTANTIATE_TEST_SUITE_P(Sets, BrcKernels, ::testing::Range(0, 8),
                         [](const ::testing::TestParamInfo<int> &i) { return std::string(qt::set_names()[i.param]); });

const qor_int k_all[] = {4, 8, 12, 28, 32, 36, 60, 64, 68, 96, 124, 252, 256};

// Packs in the layout of the kernel of T, with lda and ldb a little beyond their minimum.
template <class T> struct packs {
  typedef real_of<T> R;
  static constexpr qor_int MR = path<T>::MR;
  qor_int m, n, k, lda, ldb;
  buffer<R> a, b;  // 16-byte aligned, NaN where no operand value lies
  packs(qor_int m_, qor_int n_, qor_int k_, uint64_t seed) : m(m_), n(n_), k(k_) {
    rng r(seed);
    // A: strips of MR rows; lda in reals (real) or complex elements (complex).
    const qor_int astep = is_cplx<T> ? 2 * MR : MR;  // reals per step
    lda = MR * k + (is_cplx<T> ? 2 : (qor_int)(16 / sizeof(R)));
    const qor_int lda_r = is_cplx<T> ? 2 * lda : lda;
    const qor_int strips = (m + MR - 1) / MR;
    a.reset((size_t)((strips - 1) * lda_r + astep * k) + 64 / sizeof(R), 0);
    a.fill_nan();
    for (qor_int i = 0; i < m; i++)
      for (qor_int l = 0; l < k; l++) set_a(i, l, random_elem<T>(r));
    if constexpr (is_cplx<T>) {
      // B: column pairs; ldb in complex elements (double) or 8-byte units (single).
      const qor_int bstep = sizeof(R) == 8 ? 4 : 8;
      ldb = (bstep / 2) * k + 3;
      const qor_int pairs = (n + 1) / 2;
      b.reset((size_t)((pairs - 1) * 2 * ldb + bstep * k) + 64 / sizeof(R), 0);
    } else {
      const qor_int q = n / 4, w = n % 4, full = 4 * path<T>::Dup * k;
      ldb = full + 5;
      b.reset((size_t)(q * ldb + (w ? w * k : 0)) + 64 / sizeof(R), 0);
    }
    b.fill_nan();
    for (qor_int l = 0; l < k; l++)
      for (qor_int j = 0; j < n; j++) set_b(l, j, random_elem<T>(r));
  }
  R *a_at(qor_int i, qor_int l) {
    const qor_int s = i / MR;
    if constexpr (is_cplx<T>) return a.data + 2 * (s * lda + MR * l + i % MR);
    else return a.data + s * lda + MR * l + i % MR;
  }
  void set_a(qor_int i, qor_int l, T v) {
    R *p = a_at(i, l);
    if constexpr (is_cplx<T>) p[0] = v.re, p[1] = v.im;
    else *p = v;
  }
  T get_a(qor_int i, qor_int l) {
    R *p = a_at(i, l);
    if constexpr (is_cplx<T>) return T{p[0], p[1]};
    else return *p;
  }
  void set_b(qor_int l, qor_int j, T v) {
    if constexpr (!is_cplx<T>) {
      const qor_int q = n / 4;
      if (j < 4 * q)
        for (qor_int t = 0; t < path<T>::Dup; t++) b[(size_t)((j / 4) * ldb + (4 * l + j % 4) * path<T>::Dup + t)] = v;
      else
        b[(size_t)(q * ldb + (n % 4) * l + (j - 4 * q))] = v;
    } else if constexpr (sizeof(R) == 8) {
      R *p = b.data + 2 * ((j / 2) * ldb + 2 * l + j % 2);
      p[0] = v.re, p[1] = v.im;
    } else {
      R *p = b.data + 2 * (j / 2) * ldb + 8 * l + 4 * (j % 2);
      p[0] = p[1] = v.re;
      p[2] = p[3] = v.im;
    }
  }
  T get_b(qor_int l, qor_int j) {
    if constexpr (!is_cplx<T>) {
      const qor_int q = n / 4;
      return j < 4 * q ? b[(size_t)((j / 4) * ldb + (4 * l + j % 4) * path<T>::Dup)]
                       : b[(size_t)(q * ldb + (n % 4) * l + (j - 4 * q))];
    } else if constexpr (sizeof(R) == 8) {
      R *p = b.data + 2 * ((j / 2) * ldb + 2 * l + j % 2);
      return T{p[0], p[1]};
    } else {
      R *p = b.data + 2 * (j / 2) * ldb + 8 * l + 4 * (j % 2);
      return T{p[0], p[2]};
    }
  }
};

template <class T> void kernel_case(brc_kernel_fn<T> f, qor_int m, qor_int n, qor_int k, size_t off, uint64_t seed) {
  typedef real_of<T> R;
  packs<T> P(m, n, k, seed);
  mat<T> C(m, n, odd_ld(m + 2), off);
  C.buf.fill_random(seed + 7);
  C.at(0, 0) = mk<T>(-0.0, -0.0);
  std::vector<T> want = snapshot(C.buf);
  for (qor_int j = 0; j < n; j++)
    for (qor_int i = 0; i < m; i++) {
      chain<T> s;
      for (qor_int l = 0; l < k; l++) s.add(P.get_a(i, l), P.get_b(l, j));
      want[(size_t)(i + j * C.ld)] = s.into(want[(size_t)(i + j * C.ld)]);
    }
  // Work area for the column tail of the real kernels: 16 bytes per tail value and step, plus one
  // step; left untouched when n is a multiple of 4. The complex kernels never read it.
  const size_t wreals = (size_t)(16 * 3 * (k + 1)) / sizeof(R);
  buffer<R> work(wreals, 0);
  for (size_t i = 0; i < wreals; i++) work[i] = (R)-3.0;
  f(nullptr, nullptr, &m, &n, &k, nullptr, P.a.data, &P.lda, P.b.data, &P.ldb, nullptr, C.p(), &C.ld,
    is_cplx<T> ? nullptr : work.data);
  ASSERT_TRUE(same_storage(C.p(), want.data(), C.size(), C.ld)) << "m=" << m << " n=" << n << " k=" << k
                                                                << " offset=" << off;
  if (!is_cplx<T> && n % 4 == 0) {
    for (size_t i = 0; i < wreals; i++) ASSERT_EQ(work[i], (R)-3.0) << "work area written for n=" << n;
  }
}

template <class T>
void run_kernel(brc_kernel_fn<T> f, std::initializer_list<qor_int> ms, std::initializer_list<qor_int> ns,
                std::initializer_list<qor_int> sweep_mn) {
  uint64_t seed = 1;
  const std::vector<size_t> offs = offsets<T>();
  size_t o = 0;
  for (qor_int m : ms)
    for (qor_int n : ns)
      for (qor_int k : {4, 60}) {
        kernel_case<T>(f, m, n, k, offs[o++ % offs.size()], seed += 11);
        if (::testing::Test::HasFatalFailure()) return;
      }
  // Every stretch of the step schedule alone and combined, in each column path.
  const qor_int *mn = sweep_mn.begin();
  for (size_t c = 0; c + 1 < sweep_mn.size(); c += 2)
    for (qor_int k : k_all) {
      kernel_case<T>(f, mn[c], mn[c + 1], k, offs[o++ % offs.size()], seed += 11);
      if (::testing::Test::HasFatalFailure()) return;
    }
}

TEST_P(BrcKernels, Double) {
  run_kernel<double>(brc_of(GetParam()).dgemm_kernel1_0_brc, {1, 2, 3, 4, 5, 7, 8, 9, 13}, {1, 2, 3, 4, 5, 7, 8, 9},
                     {5, 7, 3, 4, 128, 6});
}
TEST_P(BrcKernels, Single) {
  run_kernel<float>(brc_of(GetParam()).sgemm_kernel1_0_brc, {1, 3, 7, 8, 9, 15, 16, 17}, {1, 2, 3, 4, 5, 7, 8, 9},
                    {9, 7, 8, 3, 256, 5});
}
TEST_P(BrcKernels, ComplexDouble) {
  run_kernel<c16>(brc_of(GetParam()).zgemm_kernel_0_brc, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, {3, 3, 2, 2, 64, 5});
}
TEST_P(BrcKernels, ComplexSingle) {
  run_kernel<c8>(brc_of(GetParam()).cgemm_kernel_0_brc, {1, 2, 3, 4, 5, 7, 8, 9}, {1, 2, 3, 4, 5}, {5, 3, 4, 2, 128, 7});
}

// The complex kernels take k = 0: C keeps its values except that -0 parts become +0 (the empty
// sums are added to them).
TEST_P(BrcKernels, ComplexEmptyDepth) {
  const brc_parts &p = brc_of(GetParam());
  const qor_int m = 3, n = 3, k = 0, ld = 3, lda = 4, ldb = 4;
  alignas(16) double pack[8] = {0};
  c16 c[9];
  for (int i = 0; i < 9; i++) c[i] = c16{(double)i, -0.0};
  p.zgemm_kernel_0_brc(nullptr, nullptr, &m, &n, &k, nullptr, pack, &lda, pack, &ldb, nullptr, c, &ld, nullptr);
  for (int i = 0; i < 9; i++) {
    EXPECT_EQ(c[i].re, (double)i);
    EXPECT_FALSE(std::signbit(c[i].im));
    EXPECT_FALSE(std::signbit(c[i].re));
  }
  alignas(16) float fpack[8] = {0};
  c8 f[9];
  for (int i = 0; i < 9; i++) f[i] = c8{-0.0f, (float)i};
  p.cgemm_kernel_0_brc(nullptr, nullptr, &m, &n, &k, nullptr, fpack, &lda, fpack, &ldb, nullptr, f, &ld, nullptr);
  for (int i = 0; i < 9; i++) {
    EXPECT_FALSE(std::signbit(f[i].re));
    EXPECT_EQ(f[i].im, (float)i);
  }
}

// A real part that cancels exactly in every term comes out exactly 0: the two sums are formed on
// their own and subtracted once.
TEST_P(BrcKernels, ComplexCancellation) {
  const brc_parts &p = brc_of(GetParam());
  const qor_int m = 1, n = 1, k = 4, lda = 16, ldb = 16;
  alignas(16) float ap[4 * 4 * 2];
  alignas(16) float bp[8 * 4];
  for (float &v : ap) v = NAN;  // rows 1..3 of the strip are padding
  for (int l = 0; l < 4; l++) {
    const float x = 1.0f + 0.1f * l, y = 3.0f - 0.2f * l;
    ap[8 * l] = x, ap[8 * l + 1] = y;  // a = x + y i
    float *s = bp + 8 * l;
    s[0] = s[1] = y, s[2] = s[3] = x;  // b = y + x i: Re a Re b = x y = Im a Im b
    s[4] = s[5] = s[6] = s[7] = NAN;   // second column of the pair: padding
  }
  c8 c = {0.0f, 0.0f};
  p.cgemm_kernel_0_brc(nullptr, nullptr, &m, &n, &k, nullptr, ap, &lda, bp, &ldb, nullptr, &c, &m, nullptr);
  EXPECT_EQ(c.re, 0.0f);
  EXPECT_FALSE(std::signbit(c.re));
}

}  // namespace
