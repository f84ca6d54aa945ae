// The complex GEMM drivers (xzgemm, xcgemm) with the inner kernels and the unbuffered path under
// them: blocked shapes against a long-double reference in all nine cases (crossing the depth
// block of 64, the odd rows, the leftover columns and the 320-row and 2000-column blocks), beta
// zero over NaN, and a failed scratch allocation, which must give exactly the unbuffered result.
#include "gemm_complex_check.h"
#include "service/mem.h"

namespace {
using namespace gc;

template <class T> auto driver_of(int set) {
  if constexpr (is_single<T>) return qor_blas_kernel_sets[set].xcgemm;
  else return qor_blas_kernel_sets[set].xzgemm;
}

template <class T> struct gemm_data {
  char oa, ob;
  int64_t m, n, k;
  matrix<T> A, B, C;
  std::vector<T> c0;
  gemm_data(const char *ta, const char *tb, int64_t m_, int64_t n_, int64_t k_, size_t off, bool nan_c, uint64_t seed)
      : oa(letter(ta)), ob(letter(tb)), m(m_), n(n_), k(k_),
        A(oa == 'N' ? m_ : k_, oa == 'N' ? k_ : m_, (oa == 'N' ? m_ : k_) + 1, off),
        B(ob == 'N' ? k_ : n_, ob == 'N' ? n_ : k_, (ob == 'N' ? k_ : n_) + 1, 8 - off),
        C(m_, n_, m_ + 1, off) {
    A.fill(seed);
    B.fill(seed + 1);
    if (nan_c) C.buf.fill_nan();
    else C.fill(seed + 2);
    c0.assign(C.buf.data, C.buf.data + C.buf.count);
  }
  static char letter(const char *s) { return (*s == 'N' || *s == 'n') ? 'N' : (*s == 'T' || *s == 't') ? 'T' : 'C'; }
  T a_op(int64_t i, int64_t l) {
    if (oa == 'N') return A.at(i, l);
    return oa == 'T' ? A.at(l, i) : cj(A.at(l, i));
  }
  T b_op(int64_t l, int64_t j) {
    if (ob == 'N') return B.at(l, j);
    return ob == 'T' ? B.at(j, l) : cj(B.at(j, l));
  }
  void reset() { std::copy(c0.begin(), c0.end(), C.buf.data); }
  void call(void (*f)(const char *, const char *, const qor_int *, const qor_int *, const qor_int *, const T *,
                      const T *, const qor_int *, const T *, const qor_int *, const T *, T *, const qor_int *, int,
                      int),
            const char *ta, const char *tb, T alpha, T beta) {
    qor_int M = m, N = n, K = k, LDA = A.ld, LDB = B.ld, LDC = C.ld;
    f(ta, tb, &M, &N, &K, &alpha, A.p(), &LDA, B.p(), &LDB, &beta, C.p(), &LDC, 1, 1);
  }
  // The block against the long-double product, the rows past m unchanged.
  void check(T alpha, T beta, const std::string &what) {
    typedef real_of<T> R;
    const long double eps = std::numeric_limits<R>::epsilon();
    auto mag = [](qt::ld v) { return fabsl(v.re) + fabsl(v.im); };
    for (int64_t j = 0; j < n; j++) {
      for (int64_t i = 0; i < m; i++) {
        qt::ld s{0, 0};
        long double scale = 0;
        for (int64_t l = 0; l < k; l++) {
          qt::ld x = qt::to_ld(a_op(i, l)), y = qt::to_ld(b_op(l, j));
          s = s + x * y;
          scale += mag(x) * mag(y);
        }
        qt::ld al = qt::to_ld(alpha), be = qt::to_ld(beta), c = qt::to_ld(c0[(size_t)(i + j * C.ld)]);
        qt::ld want = al * s;
        scale *= mag(al);
        if (!zero_c(beta)) {
          want = want + be * c;
          scale += mag(be) * mag(c);
        }
        long double tol = 8 * (k + 4) * eps * scale + 1e-30L;
        T g = C.at(i, j);
        ASSERT_LE(fabsl(g.re - want.re), tol) << what << " re at (" << i << "," << j << ")";
        ASSERT_LE(fabsl(g.im - want.im), tol) << what << " im at (" << i << "," << j << ")";
      }
      if (j + 1 < n) {
        ASSERT_TRUE(same_elem(C.at(m, j), c0[(size_t)(m + j * C.ld)])) << what << " row past m";
      }
    }
  }
};

template <class T> void blocked_shapes() {
  struct shape {
    int64_t m, n, k;
  };
  // Depth: one partial block, exactly 64, 64 + 1, three blocks; rows: odd, m mod 4 = 1..3;
  // columns: leftovers 1..3; one call over two row blocks and one over two column panels.
  const shape shapes[] = {{4, 8, 8},   {5, 9, 63},  {6, 11, 64},   {7, 10, 65}, {10, 8, 130},
                          {13, 12, 9}, {322, 8, 9}, {4, 2003, 8}};
  const char *const la[] = {"N", "T", "C"};
  const T betas[] = {T{0, 0}, T{1, 0}, T{0.5f, -1.5f}, T{-0.0f, 0}};
  int v = 0;
  for (const shape &sh : shapes)
    for (const char *ta : la)
      for (const char *tb : la) {
        v++;
        T alpha{0.75f, -0.25f}, beta = betas[v % 4];
        bool big = sh.m > 100 || sh.n > 100;
        if (big && v % 3) continue;  // the large blocks in a few cases only
        gemm_data<T> d(ta, tb, sh.m, sh.n, sh.k, v % 2 ? 8 : 0, zero_c(beta), (uint64_t)v);
        d.call(driver_of<T>(0), ta, tb, alpha, beta);
        d.check(alpha, beta, std::string(ta) + tb + " m=" + std::to_string(sh.m) + " n=" + std::to_string(sh.n) +
                                 " k=" + std::to_string(sh.k));
        if (::testing::Test::HasFatalFailure()) return;
      }
}

TEST(GemmDriver, ComplexDoubleBlockedAgainstReference) { blocked_shapes<c16>(); }
TEST(GemmDriver, ComplexSingleBlockedAgainstReference) { blocked_shapes<c8>(); }

// With the scratch allocation failing, every set's driver hands the call to the unbuffered path:
// bit for bit the result of the unbuffered routine, for every beta form and all nine cases.
template <class T> void failed_allocation() {
  qor_serv_free_buffers();
  qor_serv_test_fail_allocations(1);
  const char *const la[] = {"N", "t", "C"};
  std::vector<T> sc = special_scalars<T>();
  int v = 0;
  for (const char *ta : la)
    for (const char *tb : la)
      for (size_t q = 0; q < sc.size(); q += 2) {
        v++;
        T alpha{-0.5f, 1.25f}, beta = sc[q];
        gemm_data<T> d(ta, tb, 9, 10, 70, v % 2 ? 8 : 0, zero_c(beta), (uint64_t)v);
        d.call(pst_of<T>(0), ta, tb, alpha, beta);
        std::vector<T> want(d.C.buf.data, d.C.buf.data + d.C.buf.count);
        for (int s = 0; s < 8; s++) {
          d.reset();
          d.call(driver_of<T>(s), ta, tb, alpha, beta);
          for (size_t e = 0; e < want.size(); e++)
            ASSERT_TRUE(same_elem(d.C.buf[e], want[e]))
                << qt::set_names()[s] << " " << ta << tb << " beta " << show(beta) << " element " << e;
        }
      }
  qor_serv_test_fail_allocations(0);
}

TEST(GemmDriver, ComplexDoubleFailedAllocationTakesUnbufferedPath) { failed_allocation<c16>(); }
TEST(GemmDriver, ComplexSingleFailedAllocationTakesUnbufferedPath) { failed_allocation<c8>(); }

}  // namespace
