// Complex GEMM inner kernels (zgemm_inner*, cgemm_inner*) of every kernel set: panels packed by
// the test in the documented layouts, results against a scalar model of the accumulation order
// bit for bit (each element summed from +0 in ascending k, then combined with C once), the
// expanded-B work area, C alignment and leading dimension, the untouched rest of C, and the beta
// members' special values.
#include "gemm_complex_check.h"

namespace {
using namespace gc;

// Rows per A strip: 2 (complex double), 4 (complex single).
template <class T> constexpr int64_t strip_rows = is_single<T> ? 4 : 2;
// Copies of each B value in the expanded area.
template <class T> constexpr int64_t dup = is_single<T> ? 4 : 2;

// One kernel call's operands: x = the m x kt values of the A panel, y = the kt x n values of the
// B panel (zero beyond kt up to K), packed; the work area and the beta vector.
template <class T> struct operands {
  typedef real_of<T> R;
  int64_t m, n, kt, K;
  std::vector<T> x, y;
  qt::buffer<R> a, b, work, beta;
  operands(int64_t m_, int64_t n_, int64_t kt_, int64_t K_, size_t offb, uint64_t seed)
      : m(m_), n(n_), kt(kt_), K(K_), x(m_ * kt_), y(kt_ * n_) {
    qt::rng r(seed);
    for (auto &v : x) v = qt::random_elem<T>(r);
    for (auto &v : y) v = qt::random_elem<T>(r);
    const int64_t MR = strip_rows<T>;
    // A: per strip and step, the strip's real parts then its imaginary parts; 16-byte aligned and
    // ending exactly at the panel.
    a.reset((size_t)(m / MR * K * 2 * MR), 0);
    for (int64_t i = 0; i < m / MR * MR; i++)
      for (int64_t l = 0; l < K; l++) {
        T v = l < kt ? x[i + l * m] : T{0, 0};
        size_t at = (size_t)((i / MR * K + l) * 2 * MR + i % MR);
        a[at] = v.re;
        a[at + MR] = v.im;
      }
    // B: per group of four columns and step, the four values as (re, im).
    b.reset((size_t)(n / 4 * K * 8), offb);
    for (int64_t j = 0; j < n / 4 * 4; j++)
      for (int64_t l = 0; l < K; l++) {
        T v = l < kt ? y[l + j * kt] : T{0, 0};
        size_t at = (size_t)((j / 4 * K + l) * 8 + 2 * (j % 4));
        b[at] = v.re;
        b[at + 1] = v.im;
      }
    work.reset((size_t)(128 * K / sizeof(R)), 0);
    work.fill_nan();
    beta.reset(8, 0);
  }
  void set_beta(T bv) {
    if (is_single<T>) {
      for (int q = 0; q < 4; q++) beta[q] = bv.re, beta[4 + q] = bv.im;
    } else {
      beta[0] = beta[1] = bv.re;
      beta[2] = bv.im;
      beta[3] = -bv.im;
    }
  }
};

// New C(i, j): the block sum from +0 over all K steps, combined by the member's rule.
template <class T> T model(const operands<T> &o, int member, T bv, int64_t i, int64_t j, T c) {
  typedef real_of<T> R;
  R re = 0, im = 0;
  for (int64_t l = 0; l < o.kt; l++) {
    T a = o.x[i + l * o.m], b = o.y[l + j * o.kt];
    re = re + b.re * a.re;
    re = re - b.im * a.im;
    im = im + b.re * a.im;
    im = im + b.im * a.re;
  }
  // The padded steps add zero products to sums that started from +0 and so are never -0: they
  // change nothing.
  if (member <= 1) return T{re + c.re, im + c.im};
  if (member == 2) return T{re, im};
  R tr = c.re * bv.re + -(c.im * bv.im), ti = c.im * bv.re + c.re * bv.im;
  return T{re + tr, im + ti};
}

// Calls `member` of every set on C (m x n at ldc, offset offc) and checks the block, the rest of
// C and the work area. Returns the def result.
template <class T>
std::vector<T> run(int member, int64_t m, int64_t n, int64_t kt, int64_t K, qor_int k_arg, int64_t ldc, size_t offc,
                   size_t offb, T bv, bool nan_c, uint64_t seed, bool compare_model = true) {
  operands<T> o(m, n, kt, K, offb, seed);
  o.set_beta(bv);
  matrix<T> C(m, n, ldc, offc);
  if (nan_c) C.buf.fill_nan();
  else C.fill(seed + 3);
  std::vector<T> c0(C.buf.data, C.buf.data + C.buf.count), want(c0), def_result;
  for (int64_t j = 0; j < n / 4 * 4; j++)
    for (int64_t i = 0; i < m; i++) want[i + j * ldc] = model(o, member, bv, i, j, c0[i + j * ldc]);
  for (int s = 0; s < 8; s++) {
    std::copy(c0.begin(), c0.end(), C.buf.data);
    o.work.fill_nan();
    qor_int M = m, N = n, KA = k_arg, KB = 64, LDC = ldc;
    inner_of<T>(s, member)(&M, &N, &KA, o.a.data, o.b.data, &KB, C.p(), &LDC, o.work.data, o.beta.data);
    if (s == 0) def_result.assign(C.buf.data, C.buf.data + C.buf.count);
    if (compare_model) {
      for (size_t e = 0; e < c0.size(); e++)
        EXPECT_TRUE(same_elem(C.buf[e], want[e]))
            << qt::set_names()[s] << " member " << member << " m=" << m << " n=" << n << " kt=" << kt << " K=" << K
            << " ldc=" << ldc << " offc=" << offc << " element " << e << ": got " << show(C.buf[e]) << " want "
            << show(want[e]);
    }
    // The work area holds the expansion of the last column group: every value of its K steps
    // repeated dup times.
    const int64_t g = n / 4 - 1, D = dup<T>;
    for (int64_t l = 0; l < K; l++)
      for (int64_t c = 0; c < 4; c++) {
        T v = l < kt ? o.y[l + (4 * g + c) * kt] : T{0, 0};
        for (int64_t d = 0; d < D; d++) {
          EXPECT_TRUE(qt::same_bits(o.work[(size_t)((l * 8 + 2 * c) * D + d)], v.re)) << "work re step " << l;
          EXPECT_TRUE(qt::same_bits(o.work[(size_t)((l * 8 + 2 * c + 1) * D + d)], v.im)) << "work im step " << l;
        }
      }
    if (::testing::Test::HasFailure()) break;
  }
  return def_result;
}

template <class T> void kernel_table() {
  std::vector<int64_t> ms = is_single<T> ? std::vector<int64_t>{4, 8, 12} : std::vector<int64_t>{2, 4, 6, 10};
  const int64_t ns[] = {4, 6, 8, 12};
  const int64_t kts[] = {1, 3, 4, 5, 8, 30, 61, 64};
  const std::pair<size_t, int64_t> placements[] = {{0, 0}, {8, 1}, {0, 3}, {8, 2}};
  std::vector<T> betas = special_scalars<T>();
  int v = 0;
  for (int member = 0; member < 4; member++)
    for (int64_t m : ms)
      for (int64_t n : ns)
        for (int64_t kt : kts)
          for (const auto &pl : placements) {
            v++;
            int64_t K = member == 0 ? 64 : (kt + 3) / 4 * 4;
            // The plain member runs 64 steps whatever its k argument holds.
            qor_int k_arg = member == 0 ? 4 : K;
            T bv = member == 3 ? betas[v % betas.size()] : T{0, 0};
            run<T>(member, m, n, kt, K, k_arg, m + pl.second, pl.first, v % 2 ? 8 : 0, bv, member == 2,
                   (uint64_t)v);
            if (::testing::Test::HasFailure()) return;
          }
}

TEST(GemmInner, ComplexDoubleAgainstModel) { kernel_table<c16>(); }
TEST(GemmInner, ComplexSingleAgainstModel) { kernel_table<c8>(); }

template <class T> void member_relations() {
  for (size_t offc : {0, 8}) {
    // _roll with k = 64 and the plain member give the same bits.
    auto plain = run<T>(0, 8, 8, 64, 64, 64, 9, offc, 0, T{0, 0}, false, 11);
    auto roll = run<T>(1, 8, 8, 64, 64, 64, 9, offc, 0, T{0, 0}, false, 11);
    for (size_t e = 0; e < plain.size(); e++) ASSERT_TRUE(qt::same_bits(plain[e], roll[e]));
    // _b_roll with beta (1, 0) and finite C gives the bits of _roll.
    auto roll2 = run<T>(1, 4, 8, 20, 20, 20, 5, offc, 0, T{0, 0}, false, 12);
    auto b1 = run<T>(3, 4, 8, 20, 20, 20, 5, offc, 0, T{1, 0}, false, 12);
    for (size_t e = 0; e < roll2.size(); e++) ASSERT_TRUE(qt::same_bits(roll2[e], b1[e]));
    // _b_roll with beta (0, 0) gives exactly the block sum for finite C (that of _z_roll), and NaN
    // where C holds NaN.
    auto z = run<T>(2, 4, 4, 9, 12, 12, 4, offc, 0, T{0, 0}, false, 13);
    auto b0 = run<T>(3, 4, 4, 9, 12, 12, 4, offc, 0, T{0, 0}, false, 13);
    for (size_t e = 0; e < z.size(); e++) ASSERT_TRUE(qt::same_bits(z[e], b0[e]));
    auto bnan = run<T>(3, 4, 4, 9, 12, 12, 4, offc, 0, T{0, 0}, true, 13);
    for (const T &e : bnan) ASSERT_TRUE(isnan(e.re) && isnan(e.im));
  }
}

TEST(GemmInner, ComplexDoubleMemberRelations) { member_relations<c16>(); }
TEST(GemmInner, ComplexSingleMemberRelations) { member_relations<c8>(); }

// _z_roll with an all-zero A panel over NaN stores +0 in both parts of every element.
template <class T> void zero_panel_gives_plus_zero() {
  typedef real_of<T> R;
  const int64_t m = 2 * strip_rows<T>, n = 8, K = 16;
  operands<T> o(m, n, 16, K, 0, 3);
  for (size_t e = 0; e < o.a.count; e++) o.a[e] = 0;
  for (size_t e = 0; e < o.b.count; e++) o.b[e] = e % 3 ? (R)-1.5 : (R)-0.0;
  matrix<T> C(m, n, m, 0);
  for (int s = 0; s < 8; s++) {
    C.buf.fill_nan();
    qor_int M = m, N = n, KA = K, KB = 64, LDC = m;
    inner_of<T>(s, 2)(&M, &N, &KA, o.a.data, o.b.data, &KB, C.p(), &LDC, o.work.data, o.beta.data);
    for (size_t e = 0; e < C.buf.count; e++) {
      R re = C.buf[e].re, im = C.buf[e].im;
      ASSERT_TRUE(re == 0 && !signbit(re) && im == 0 && !signbit(im)) << qt::set_names()[s] << " " << e;
    }
  }
}

TEST(GemmInner, ComplexDoubleZeroPanelGivesPlusZero) { zero_panel_gives_plus_zero<c16>(); }
TEST(GemmInner, ComplexSingleZeroPanelGivesPlusZero) { zero_panel_gives_plus_zero<c8>(); }

// The complex single driver's largest block: 320 rows, 2000 columns, 80 x 500 tiles.
TEST(GemmInner, ComplexSingleLargestBlock) { run<c8>(0, 320, 2000, 64, 64, 64, 321, 8, 0, c8{0, 0}, false, 21); }

}  // namespace
