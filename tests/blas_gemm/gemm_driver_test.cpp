// The GEMM drivers of the generic set in every kernel set, bit for bit against a model of their
// blocking and order of operations: the inner-kernel chains and packs are modelled from their
// stated order; the strips the drivers hand to the unbuffered GEMM and to GEMV are modelled by
// the real unbuffered model, and by the set's own complex unbuffered GEMM and GEMV on the same
// arguments. Shapes cross every blocking constant; a long-double reference checks the models.
#include <stdint.h>

#include "gemm_test.h"
#include "service/mem.h"
#include "service_cpu/recorded_cpus.h"

using namespace gg;

namespace {

qor_int min_i(qor_int a, qor_int b) { return a < b ? a : b; }
qor_int round4(qor_int k) { return (k + 3) / 4 * 4; }

template <class T> const T *op_ptr(const T *x, qor_int ld, bool trans, qor_int i, qor_int l) {
  return trans ? x + l + i * ld : x + i + l * ld;
}

// ---- Models.

// Double: beta first, then the k blocks in ascending order, each a chain from +0 over the padded
// depth added into C; the odd row through the unbuffered GEMM per k block; the last n mod 4
// columns through the set's GEMV.
void model_dgemm(const qor_blas_kernel_set &ks, bool buffered, char ta, char tb, qor_int m, qor_int n, qor_int k,
                 double alpha, const double *a, qor_int lda, const double *b, qor_int ldb, double beta, double *c,
                 qor_int ldc) {
  if (m <= 0 || n <= 0) return;
  if (beta != 1)
    for (qor_int j = 0; j < n; j++)
      for (qor_int i = 0; i < m; i++) c[i + j * ldc] = beta == 0 ? 0 : beta * c[i + j * ldc];
  if (alpha == 0) return;
  if (m < 2 || n < 2 || k < 2 || !buffered) {
    model_real_pst<double>(ta, tb, m, n, k, alpha, a, lda, b, ldb, 1.0, c, ldc);
    return;
  }
  const bool tra = op_of(ta) != OP_N, trb = op_of(tb) != OP_N;
  const qor_int kb = k > 128 && k <= 256 ? 4 * (k / 8) : 128, u = min_i(n, 4992);
  const qor_int t = n - n % 4, m2 = m - m % 2;
  for (qor_int c0 = 0; c0 < t; c0 += u) {
    const qor_int ncur = min_i(c0 + u, t) - c0;
    for (qor_int k0 = 0; k0 < k; k0 += kb) {
      const qor_int kcur = min_i(k, k0 + kb) - k0, kpad = round4(kcur);
      for (qor_int j = c0; j < c0 + ncur; j++)
        for (qor_int i = 0; i < m2; i++) {
          double s = 0;
          for (qor_int d = 0; d < kpad; d++) {
            double ap = d < kcur ? alpha * *op_ptr(a, lda, tra, i, k0 + d) : 0;
            double bp = d < kcur ? *op_ptr(b, ldb, !trb, j, k0 + d) : 0;
            s = s + bp * ap;
          }
          c[i + j * ldc] = s + c[i + j * ldc];
        }
      if (m % 2)
        model_real_pst<double>(ta, tb, 1, ncur, kcur, alpha, op_ptr(a, lda, tra, m - 1, k0), lda,
                               op_ptr(b, ldb, !trb, c0, k0), ldb, 1.0, c + (m - 1) + c0 * ldc, ldc);
    }
  }
  const double one = 1;
  const qor_int rows = tra ? k : m, cols = tra ? m : k, ione = 1;
  for (qor_int j = t; j < n; j++)
    ks.xdgemv(&ta, &rows, &cols, &alpha, a, &lda, trb ? b + j : b + j * ldb, trb ? &ldb : &ione, &one, c + j * ldc,
              &ione, 1);
}

// Complex packs and kernel chains, real ones as the degenerate case.
template <class T> T pack_a_value(T alpha, T x, op_kind op) {
  if constexpr (is_cplx<T>) {
    typedef real_of<T> R;
    R rr = alpha.re * x.re, ii = alpha.im * x.im, xa = x.re * alpha.im, xr = x.im * alpha.re;
    return op == OP_C ? T{rr + ii, xa - xr} : T{rr - ii, xa + xr};
  } else {
    return alpha * x;
  }
}
template <class T> T pack_b_value(T x, op_kind op) {
  if constexpr (is_cplx<T>) return op == OP_C ? T{x.re, -x.im} : x;
  else return x;
}
// The chain of one element over depth steps [k0, k0 + kpad), steps from k0 + kcur on zero.
template <class T>
T kernel_chain(qor_int i, qor_int j, qor_int k0, qor_int kcur, qor_int kpad, T alpha, const T *a, qor_int lda, op_kind oa,
               const T *b, qor_int ldb, op_kind ob) {
  typedef real_of<T> R;
  R sr = 0, si = 0;
  for (qor_int d = 0; d < kpad; d++) {
    T x = d < kcur ? pack_a_value(alpha, op_get(a, lda, oa == OP_N ? OP_N : OP_T, i, k0 + d), oa) : mk<T>(0, 0);
    T y = d < kcur ? pack_b_value(op_get(b, ldb, ob == OP_N ? OP_N : OP_T, k0 + d, j), ob) : mk<T>(0, 0);
    if constexpr (is_cplx<T>) {
      sr = sr + y.re * x.re;
      sr = sr - y.im * x.im;
      si = si + y.re * x.im;
      si = si + y.im * x.re;
    } else {
      sr = sr + x * y;
    }
  }
  return mk<T>(sr, si);
}
// The first block's merge: C + S (beta one), S (beta zero), S + beta*C.
template <class T> T merge_first(T s, T cv, T beta) {
  if (is_one(beta)) return add(s, cv);
  if (is_zero(beta)) return s;
  if constexpr (is_cplx<T>) {
    typedef real_of<T> R;
    R tr = cv.re * beta.re - cv.im * beta.im, ti = cv.im * beta.re + cv.re * beta.im;
    return T{s.re + tr, s.im + ti};
  } else {
    return s + cv * beta;
  }
}

template <class T> struct sc_consts;
template <> struct sc_consts<float> { static const qor_int KB = 112, MB = 640, R = 8, M0 = 8; };
template <> struct sc_consts<c16> { static const qor_int KB = 64, MB = 320, R = 2, M0 = 4; };
template <> struct sc_consts<c8> { static const qor_int KB = 64, MB = 320, R = 4, M0 = 4; };

template <class T> void set_pst(int set, char ta, char tb, qor_int m, qor_int n, qor_int k, T alpha, const T *a, qor_int lda,
                                const T *b, qor_int ldb, T beta, T *c, qor_int ldc) {
  if constexpr (std::is_same<T, float>::value) {
    (void)set;
    model_real_pst<float>(ta, tb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc);
  } else if constexpr (std::is_same<T, c16>::value) {
    parts_of(set).zgemm_pst(&ta, &tb, &m, &n, &k, &alpha, a, &lda, b, &ldb, &beta, c, &ldc, 1, 1);
  } else {
    parts_of(set).cgemm_pst(&ta, &tb, &m, &n, &k, &alpha, a, &lda, b, &ldb, &beta, c, &ldc, 1, 1);
  }
}
template <class T> void set_gemv(int set, char ta, qor_int rows, qor_int cols, T alpha, const T *a, qor_int lda,
                                 const T *x, qor_int incx, T beta, T *y) {
  const qor_blas_kernel_set &ks = qor_blas_kernel_sets[set];
  const qor_int ione = 1;
  if constexpr (std::is_same<T, float>::value) ks.xsgemv(&ta, &rows, &cols, &alpha, a, &lda, x, &incx, &beta, y, &ione, 1);
  else if constexpr (std::is_same<T, c16>::value) ks.xzgemv(&ta, &rows, &cols, &alpha, a, &lda, x, &incx, &beta, y, &ione, 1);
  else ks.xcgemv(&ta, &rows, &cols, &alpha, a, &lda, x, &incx, &beta, y, &ione, 1);
}

// Single and complex: alpha zero clears or scales; beta folded into the first block processed,
// the partial block at the end of k; then the full blocks from 0 upward.
template <class T>
void model_sc(int set, bool buffered, char ta, char tb, qor_int m, qor_int n, qor_int k, T alpha, const T *a,
              qor_int lda, const T *b, qor_int ldb, T beta, T *c, qor_int ldc) {
  typedef sc_consts<T> P;
  if (m <= 0 || n <= 0) return;
  if (is_zero(alpha)) {
    if (is_one(beta)) return;
    for (qor_int j = 0; j < n; j++)
      for (qor_int i = 0; i < m; i++) {
        T &e = c[i + j * ldc];
        e = is_zero(beta) ? mk<T>(0, 0) : mul(beta, e);
      }
    return;
  }
  if (m < P::M0 || k < 8 || n < 8 || !buffered) {
    set_pst(set, ta, tb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc);
    return;
  }
  const op_kind oa = is_cplx<T> ? op_of(ta) : (op_of(ta) == OP_N ? OP_N : OP_T);
  const op_kind ob = is_cplx<T> ? op_of(tb) : (op_of(tb) == OP_N ? OP_N : OP_T);
  const bool tra = oa != OP_N, trb = ob != OP_N;
  const qor_int u = min_i(n, 2000), kr = k % P::KB ? k % P::KB : P::KB, krpad = round4(kr);
  const qor_int mrest = m % P::R, mR = m - mrest, nR = n - n % 4;
  const T one = mk<T>(1, 0);
  for (qor_int c0 = 0; c0 < nR; c0 += u) {
    const qor_int ncur = min_i(c0 + u, nR) - c0;
    for (qor_int j = c0; j < c0 + ncur; j++)
      for (qor_int i = 0; i < mR; i++) {
        T &e = c[i + j * ldc];
        e = merge_first(kernel_chain(i, j, k - kr, kr, krpad, alpha, a, lda, oa, b, ldb, ob), e, beta);
      }
    if (mrest)
      set_pst(set, ta, tb, mrest, ncur, kr, alpha, op_ptr(a, lda, tra, mR, k - kr), lda, op_ptr(b, ldb, !trb, c0, k - kr),
              ldb, beta, c + mR + c0 * ldc, ldc);
    for (qor_int k0 = 0; k0 < k - kr; k0 += P::KB) {
      for (qor_int j = c0; j < c0 + ncur; j++)
        for (qor_int i = 0; i < mR; i++) {
          T &e = c[i + j * ldc];
          e = add(kernel_chain(i, j, k0, P::KB, P::KB, alpha, a, lda, oa, b, ldb, ob), e);
        }
      if (mrest)
        set_pst(set, ta, tb, mrest, ncur, P::KB, alpha, op_ptr(a, lda, tra, mR, k0), lda, op_ptr(b, ldb, !trb, c0, k0), ldb,
                one, c + mR + c0 * ldc, ldc);
    }
  }
  if (nR < n) {
    if (is_cplx<T> && ob == OP_C) {
      set_pst(set, ta, tb, m, n - nR, k, alpha, a, lda, b + nR, ldb, beta, c + nR * ldc, ldc);
    } else {
      for (qor_int j = nR; j < n; j++)
        set_gemv(set, ta, tra ? k : m, tra ? m : k, alpha, a, lda, trb ? b + j : b + j * ldb, trb ? ldb : 1, beta,
                 c + j * ldc);
    }
  }
}

// ---- Harness.

struct shape {
  qor_int m, n, k;
};
struct scalars {
  double ar, ai, br, bi;
};

template <class T> gemm_fn<T> driver_of(int set) {
  const qor_blas_kernel_set &ks = qor_blas_kernel_sets[set];
  if constexpr (std::is_same<T, double>::value) return ks.xdgemm;
  else if constexpr (std::is_same<T, float>::value) return ks.xsgemm;
  else if constexpr (std::is_same<T, c16>::value) return ks.xzgemm;
  else return ks.xcgemm;
}

template <class T>
void model_of(int set, bool buffered, char ta, char tb, qor_int m, qor_int n, qor_int k, T alpha, const T *a,
              qor_int lda, const T *b, qor_int ldb, T beta, T *c, qor_int ldc) {
  if constexpr (std::is_same<T, double>::value) {
    model_dgemm(qor_blas_kernel_sets[set], buffered, ta, tb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc);
  } else {
    model_sc<T>(set, buffered, ta, tb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc);
  }
}

// One call of the driver of `set` against the model; with `buffered` false the model is the
// unbuffered path (the allocation seam is then set by the caller).
template <class T>
void run_case(int set, bool buffered, shape s, char ta, char tb, T alpha, T beta, size_t off, int seed) {
  bool tra = op_of(ta) != OP_N, trb = op_of(tb) != OP_N;
  qor_int ar = tra ? s.k : s.m, ac = tra ? s.m : s.k, br = trb ? s.n : s.k, bc = trb ? s.k : s.n;
  mat<T> A(ar, ac, odd_ld(ar), off), B(br, bc, odd_ld(br) + 2, 8 - off % 8), C(s.m, s.n, odd_ld(s.m) + 2, off);
  A.buf.fill_random(seed);
  B.buf.fill_random(seed + 1);
  C.buf.fill_random(seed + 2);
  if (is_zero(beta)) C.buf.fill_nan();
  // The model works on a copy at the same offset from a 16-byte boundary: the GEMV and complex
  // single strips may group their sums by the placement of C.
  std::vector<T> c0 = snapshot(C.buf);
  mat<T> W(s.m, s.n, C.ld, off);
  if (W.size()) memcpy((void *)W.p(), c0.data(), W.size() * sizeof(T));
  model_of<T>(set, buffered, ta, tb, s.m, s.n, s.k, alpha, A.p(), A.ld, B.p(), B.ld, beta, W.p(), C.ld);
  driver_of<T>(set)(&ta, &tb, &s.m, &s.n, &s.k, &alpha, A.p(), &A.ld, B.p(), &B.ld, &beta, C.p(), &C.ld, 1, 1);
  ASSERT_TRUE(same_storage(C.p(), W.p(), C.size(), C.ld))
      << qor_blas_kernel_sets[set].name << " " << ta << tb << " m=" << s.m << " n=" << s.n << " k=" << s.k << " alpha=("
      << re_of(alpha) << "," << im_of(alpha) << ") beta=(" << re_of(beta) << "," << im_of(beta) << ") off=" << off;
  if (finite(alpha) && finite(beta) && s.m > 0 && s.n > 0) {
    ASSERT_TRUE(near_reference(ta, tb, s.m, s.n, s.k, alpha, A.p(), A.ld, B.p(), B.ld, beta, c0.data(), C.p(), C.ld))
        << ta << tb << " m=" << s.m << " n=" << s.n << " k=" << s.k;
  }
}

// Every shape with a few letter pairs and scalars at both offsets; the small shapes with every
// pair of alpha and beta specials; the large shapes once.
template <class T>
void run_table(int set, const std::vector<shape> &shapes, const std::vector<shape> &small, const std::vector<shape> &large) {
  const char *pairs_real[] = {"NN", "nT", "Tn", "Ct", "cc"};
  const char *pairs_cplx[] = {"NN", "NT", "NC", "TN", "tc", "CN", "CT", "cC", "Tt"};
  const bool cplx = is_cplx<T>;
  const int npairs = cplx ? 9 : 5;
  const char *const *pairs = cplx ? pairs_cplx : pairs_real;
  const scalars sc[] = {{2.5, -0.75, 0, 0}, {-1, 0, 1, 0}, {0.75, 0.5, -2.5, 1.25}, {1, 0, NAN, 0}};
  int seed = 100;
  for (shape s : shapes)
    for (int pi = 0; pi < npairs; pi++)
      for (size_t off : {0, 8})
        for (const scalars &v : sc) {
          run_case<T>(set, true, s, pairs[pi][0], pairs[pi][1], mk<T>(v.ar, v.ai), mk<T>(v.br, v.bi), off, seed += 3);
          if (::testing::Test::HasFatalFailure()) return;
        }
  for (shape s : small)
    for (T alpha : specials<T>())
      for (T beta : specials<T>()) {
        seed += 3;
        const char *p = pairs[seed % npairs];
        run_case<T>(set, true, s, p[0], p[1], alpha, beta, 8, seed);
        if (::testing::Test::HasFatalFailure()) return;
      }
  for (shape s : large) {
    seed += 3;
    const char *p = pairs[seed % npairs];
    run_case<T>(set, true, s, p[0], p[1], mk<T>(0.5, 0.25), mk<T>(-1.5, 0.5), 0, seed);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

class Drivers : public ::testing::TestWithParam<int> {};
INSTANTIATE_TEST_SUITE_P(Sets, Drivers, ::testing::Range(0, 8), [](const ::testing::TestParamInfo<int> &i) {
  return std::string(qor_blas_kernel_sets[i.param].name);
});

// k blocks of 100; 125 and 127 padded to 128; 130 as 64 + 64 + 2; 200 as 100 + 100; 256 as two
// full blocks; 300 as 128 + 128 + 44. Small shapes for the unbuffered and GEMV-only cases.
TEST_P(Drivers, Double) {
  run_table<double>(GetParam(),
                    {{0, 5, 3}, {5, 0, 3}, {1, 5, 3}, {5, 1, 3}, {4, 4, 1}, {4, 4, 0}, {2, 2, 2}, {3, 3, 5}, {2, 4, 2},
                     {7, 13, 9}, {6, 12, 100}, {5, 20, 125}, {4, 16, 127}, {8, 24, 128}, {3, 9, 130}, {6, 8, 200},
                     {4, 12, 256}, {9, 17, 300}},
                    {{5, 6, 3}, {3, 5, 0}},
                    // Row blocks of 512; of 1536, 1024 and 768 when m + n = 10000 (by the depth);
                    // 512 again for m + n = 9999; column panels of 4992.
                    {{514, 6, 3}, {9992, 8, 10}, {9992, 8, 20}, {9992, 8, 40}, {9991, 8, 10}, {3, 5000, 2}});
}

// k blocks of 112 with the partial block first (250: 26 at the end, then 112 and 112); row
// blocks of 640 and column panels of 2000.
TEST_P(Drivers, Single) {
  run_table<float>(GetParam(),
                   {{0, 9, 9}, {7, 9, 9}, {8, 9, 7}, {8, 7, 9}, {8, 8, 8}, {9, 11, 13}, {16, 12, 112}, {15, 13, 113},
                    {24, 8, 224}, {17, 9, 250}},
                   {{9, 8, 8}, {8, 8, 0}},
                   {{650, 8, 9}, {8, 2003, 8}});
}

TEST_P(Drivers, ComplexDouble) {
  run_table<c16>(GetParam(),
                 {{3, 8, 8}, {4, 7, 8}, {4, 8, 7}, {4, 8, 8}, {5, 9, 9}, {6, 12, 64}, {7, 13, 65}, {8, 8, 128}, {9, 10, 130}},
                 {{5, 8, 8}, {4, 9, 0}},
                 {{330, 8, 9}, {4, 2003, 8}});
}

TEST_P(Drivers, ComplexSingle) {
  run_table<c8>(GetParam(),
                {{3, 8, 8}, {4, 8, 8}, {5, 9, 9}, {7, 13, 65}, {12, 8, 129}, {6, 11, 64}},
                {{7, 8, 8}, {4, 9, 0}},
                {{330, 8, 9}, {4, 2003, 8}});
}

// Without scratch memory every driver takes its unbuffered path for the whole call: the double
// driver after scaling C by beta, with beta one; the others with the caller's beta.
template <class T> void run_unbuffered(int set) {
  const shape shapes[] = {{9, 13, 17}, {16, 12, 130}};
  const char *pairs[] = {"NN", "TC", "CT"};
  int seed = 500;
  for (shape s : shapes)
    for (const char *p : pairs)
      for (double br : {0.0, 1.0, -2.5}) {
        run_case<T>(set, false, s, p[0], p[1], mk<T>(1.5, -0.5), mk<T>(br, 0.25 * (br != 1)), 8, seed += 3);
        if (::testing::Test::HasFatalFailure()) return;
      }
}
TEST_P(Drivers, FailedAllocationTakesUnbufferedPath) {
  qor_serv_free_buffers();
  qor_serv_test_fail_allocations(1);
  run_unbuffered<double>(GetParam());
  run_unbuffered<float>(GetParam());
  run_unbuffered<c16>(GetParam());
  run_unbuffered<c8>(GetParam());
  qor_serv_test_fail_allocations(0);
}

// On a class-0 processor of the Barcelona or Bulldozer family the drivers hand the call to those
// paths, which must still compute the product.
template <class T> void run_vendor() {
  const shape shapes[] = {{9, 13, 17}, {33, 21, 300}, {2, 3, 4}};
  int seed = 700;
  for (shape s : shapes)
    for (const char *p : {"NN", "TC"}) {
      bool tra = op_of(p[0]) != OP_N, trb = op_of(p[1]) != OP_N;
      qor_int ar = tra ? s.k : s.m, ac = tra ? s.m : s.k, br = trb ? s.n : s.k, bc = trb ? s.k : s.n;
      mat<T> A(ar, ac, odd_ld(ar), 8), B(br, bc, odd_ld(br), 0), C(s.m, s.n, odd_ld(s.m), 8);
      A.buf.fill_random(seed++);
      B.buf.fill_random(seed++);
      C.buf.fill_random(seed++);
      std::vector<T> c0 = snapshot(C.buf);
      T alpha = mk<T>(0.5, 1), beta = mk<T>(-2, 0.5);
      driver_of<T>(0)(p, p + 1, &s.m, &s.n, &s.k, &alpha, A.p(), &A.ld, B.p(), &B.ld, &beta, C.p(), &C.ld, 1, 1);
      ASSERT_TRUE(near_reference(p[0], p[1], s.m, s.n, s.k, alpha, A.p(), A.ld, B.p(), B.ld, beta, c0.data(), C.p(), C.ld));
    }
}
TEST(VendorPaths, Barcelona) {
  use_cpu(kAmdBarcelona);
  ASSERT_EQ(qor_serv_cpu_detect(), 0);
  ASSERT_NE(qor_serv_cpuisitbarcelona(), 0);
  run_vendor<double>();
  run_vendor<float>();
  run_vendor<c16>();
  run_vendor<c8>();
}
TEST(VendorPaths, Bulldozer) {
  use_cpu(kAmdBulldozer);
  ASSERT_EQ(qor_serv_cpu_detect(), 0);
  ASSERT_NE(qor_serv_cpuisbulldozer(), 0);
  run_vendor<double>();
  run_vendor<float>();
  run_vendor<c16>();
  run_vendor<c8>();
}

}  // namespace
