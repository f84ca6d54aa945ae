// The GEMM building blocks of the generic set in every kernel set: unbuffered real GEMM, clearing
// and scaling of C, panel copies, the double and single inner kernels, and the rank-one GEMM,
// each bit for bit against a scalar model of its stated order.
#include <stdint.h>
#include <stdlib.h>

#include "gemm_test.h"

using namespace gg;

namespace {

class Parts : public ::testing::TestWithParam<int> {
 protected:
  int set() const { return GetParam(); }
  const gemm_parts &parts() const { return parts_of(GetParam()); }
};
INSTANTIATE_TEST_SUITE_P(Sets, Parts, ::testing::Range(0, 8), [](const ::testing::TestParamInfo<int> &i) {
  return std::string(qor_blas_kernel_sets[i.param].name);
});

// A 16-byte-aligned scratch area of exactly `bytes`, for packs and work areas.
struct aligned_area {
  void *p;
  explicit aligned_area(size_t bytes) { p = aligned_alloc(16, (bytes + 15) & ~(size_t)15); }
  ~aligned_area() { free(p); }
};

// ---- Unbuffered real GEMM.

struct shape {
  qor_int m, n, k;
};

template <class T> void check_base(const gemm_parts &pp, gemm_fn<T> fn) {
  const shape shapes[] = {{0, 3, 2}, {3, 0, 2}, {1, 5, 7}, {5, 3, 0}, {7, 6, 9}, {13, 4, 17}, {4, 2, 13}, {9, 3, 33}};
  const char tas[] = {'N', 't', 'C', 'n', 'T'}, tbs[] = {'n', 'T', 'c', 'N', 't'};
  int seed = 1;
  for (shape s : shapes)
    for (int lt = 0; lt < 5; lt++)
      for (size_t off : offsets<T>()) {
        char ta = tas[lt], tb = tbs[(lt * 3) % 5];
        bool tra = !(ta == 'N' || ta == 'n'), trb = !(tb == 'N' || tb == 'n');
        qor_int ar = tra ? s.k : s.m, ac = tra ? s.m : s.k, br = trb ? s.n : s.k, bc = trb ? s.k : s.n;
        mat<T> A(ar, ac, odd_ld(ar), off), B(br, bc, odd_ld(br), 8 - off % 8), C(s.m, s.n, odd_ld(s.m) + 2, off);
        A.buf.fill_random(seed++);
        B.buf.fill_random(seed++);
        for (T alpha : specials<T>())
          for (T beta : specials<T>()) {
            C.buf.fill_random(seed++);
            if (beta == 0) C.buf.fill_nan();
            std::vector<T> c0 = snapshot(C.buf), want = c0;
            model_real_pst<T>(ta, tb, s.m, s.n, s.k, alpha, A.p(), A.ld, B.p(), B.ld, beta, want.data(), C.ld);
            fn(&ta, &tb, &s.m, &s.n, &s.k, &alpha, A.p(), &A.ld, B.p(), &B.ld, &beta, C.p(), &C.ld, 1, 1);
            ASSERT_TRUE(same_storage(C.p(), want.data(), C.size(), C.ld))
                << ta << tb << " m=" << s.m << " n=" << s.n << " k=" << s.k << " alpha=" << alpha << " beta=" << beta;
            if (finite(alpha) && finite(beta) && s.m > 0 && s.n > 0) {
              ASSERT_TRUE(near_reference(ta, tb, s.m, s.n, s.k, alpha, A.p(), A.ld, B.p(), B.ld, beta, c0.data(), C.p(), C.ld));
            }
          }
      }
  // No element is read when n is 0.
  qor_int m = 3, n = 0, k = 2, ld = 3;
  T one = 1;
  fn("N", "N", &m, &n, &k, &one, nullptr, &ld, nullptr, &ld, &one, nullptr, &ld, 1, 1);
  fn("T", "T", &m, &n, &k, &one, nullptr, &ld, nullptr, &ld, &one, nullptr, &ld, 1, 1);
  (void)pp;
}

TEST_P(Parts, UnbufferedRealGemm) {
  const gemm_parts &p = parts();
  check_base<double>(p, p.dgemm_pst);
  check_base<double>(p, p.dgemm_pst_brc);
  check_base<float>(p, p.sgemm_pst);
  check_base<float>(p, p.sgemm_pst_brc);
}

// No element of B is skipped: an infinite A(i, l) meets B(l, j) = 0 and gives NaN.
TEST_P(Parts, UnbufferedGemmSkipsNothing) {
  const gemm_parts &p = parts();
  double a[4] = {INFINITY, 1, 2, 3}, b[4] = {0, 1, 1, 1}, c[4] = {0, 0, 0, 0}, alpha = 0, beta = 1;
  qor_int m = 2, n = 2, k = 2, ld = 2;
  p.dgemm_pst("N", "N", &m, &n, &k, &alpha, a, &ld, b, &ld, &beta, c, &ld, 1, 1);
  EXPECT_TRUE(isnan(c[0]) && isnan(c[2]));
  EXPECT_EQ(c[1], 0.0);
}

// ---- Clearing and scaling of C.

template <class T> void check_scale(zerom_fn<T> zero, scale_fn<T> plain, scale_fn<T> guarded1, scale_fn<T> guarded2) {
  const shape shapes[] = {{0, 3, 0}, {3, 0, 0}, {3, 6, 0}, {5, 4, 0}, {1, 1, 0}, {6, 9, 0}};
  int seed = 7;
  for (shape s : shapes)
    for (size_t off : offsets<T>()) {
      mat<T> C(s.m, s.n, s.m + 3, off);
      auto fill = [&]() {
        C.buf.fill_random(seed++);
        if (C.size() > 3) {
          C.buf[1] = mk<T>(NAN, 1);
          C.buf[2] = mk<T>(INFINITY, 0);
        }
      };
      for (T beta : specials<T>()) {
        for (int kind = 0; kind < 4; kind++) {
          scale_fn<T> fn = kind == 1 ? plain : kind == 2 ? guarded1 : guarded2;
          if (kind == 0 ? !zero : !fn) continue;
          fill();
          std::vector<T> want = snapshot(C.buf);
          for (qor_int j = 0; j < s.n; j++)
            for (qor_int i = 0; i < s.m; i++) {
              T &w = want[(size_t)(i + j * C.ld)];
              bool clear = kind == 0 || (kind >= 2 && is_zero(beta));
              w = clear ? mk<T>(0, 0) : mul(beta, w);
            }
          if (kind == 0) zero(&s.m, &s.n, C.p(), &C.ld);
          else fn(&s.m, &s.n, &beta, C.p(), &C.ld);
          ASSERT_TRUE(same_storage(C.p(), want.data(), C.size(), C.ld))
              << "kind " << kind << " m=" << s.m << " n=" << s.n << " beta=(" << re_of(beta) << "," << im_of(beta) << ")";
        }
      }
    }
}

TEST_P(Parts, ClearAndScale) {
  const gemm_parts &p = parts();
  check_scale<float>(p.sgemm_zerom, p.sgemm_scalm, p.sgemm_mscale_brc, p.sgemm_mscale);
  check_scale<c8>(p.cgemm_zerom, p.cgemm_scalm, p.cgemm_mscale, nullptr);
  check_scale<c16>(p.zgemm_zerom, p.zgemm_scalm, p.zgemm_mscale, nullptr);
  check_scale<double>(nullptr, nullptr, p.dgemm_scalm, p.dgemm_mscale_brc);
}

// The full complex product: (Inf + 0i)*(2 + 0i) has a NaN imaginary part.
TEST_P(Parts, ComplexScaleUsesFullProduct) {
  const gemm_parts &p = parts();
  c16 c = {INFINITY, 0}, beta = {2, 0};
  qor_int one = 1;
  p.zgemm_mscale(&one, &one, &beta, &c, &one);
  EXPECT_EQ(c.re, INFINITY);
  EXPECT_TRUE(isnan(c.im));
}

// ---- Panel copies.

template <class T> T scaled(T alpha, T x, bool conj_x) {
  if constexpr (is_cplx<T>) {
    typedef real_of<T> R;
    R rr = alpha.re * x.re, ii = alpha.im * x.im, xa = x.re * alpha.im, xr = x.im * alpha.re;
    return conj_x ? T{rr + ii, xa - xr} : T{rr - ii, xa + xr};
  } else {
    return alpha * x;
  }
}

// The A panel as the inner kernels read it, in reals: strips of MR rows, steps of MR values
// (complex: MR real parts, then MR imaginary parts), k padded with +0 to a multiple of 4.
template <class T>
std::vector<real_of<T>> model_pack_a(int MR, qor_int m, qor_int k, const T *a, qor_int lda, op_kind op, T alpha) {
  typedef real_of<T> R;
  qor_int kp = (k + 3) / 4 * 4, W = is_cplx<T> ? 2 * MR : MR;
  std::vector<R> v((size_t)(m / MR * kp * W), (R)0);
  for (qor_int i = 0; i < m / MR * MR; i++)
    for (qor_int kk = 0; kk < k; kk++) {
      T x = op == OP_N ? a[i + kk * lda] : a[kk + i * lda];
      T y = scaled(alpha, x, op == OP_C);
      size_t at = (size_t)((i / MR * kp + kk) * W + i % MR);
      v[at] = re_of(y);
      if (is_cplx<T>) v[at + MR] = im_of(y);
    }
  return v;
}

// The B panel in elements: strips of 4 (double: 12, then one of 8 or 4), one step of w values.
template <class T> std::vector<T> model_pack_b(qor_int k, qor_int n, const T *b, qor_int ldb, op_kind op) {
  qor_int kp = (k + 3) / 4 * 4;
  std::vector<qor_int> widths;
  qor_int j0 = 0;
  if (std::is_same<T, double>::value) {
    for (; j0 + 12 <= n; j0 += 12) widths.push_back(12);
    if (n - j0 >= 8) widths.push_back(8);
    else if (n - j0 >= 4) widths.push_back(4);
  } else {
    for (; j0 + 4 <= n; j0 += 4) widths.push_back(4);
  }
  qor_int cols = 0;
  for (qor_int w : widths) cols += w;
  std::vector<T> v((size_t)(cols * kp), mk<T>(0, 0));
  qor_int c0 = 0;
  for (qor_int w : widths) {
    for (qor_int kk = 0; kk < k; kk++)
      for (qor_int l = 0; l < w; l++) {
        T x = op == OP_N ? b[kk + (c0 + l) * ldb] : b[c0 + l + kk * ldb];
        if (op == OP_C) x = mk<T>(re_of(x), -im_of(x));
        v[(size_t)(c0 * kp + kk * w + l)] = x;
      }
    c0 += w;
  }
  return v;
}

template <class T> void check_copy_a(int MR, op_kind op, copya_fn<T> fn) {
  const qor_int ms[] = {0, 1, MR - 1, MR, 2 * MR + 1, 3 * MR}, ks[] = {1, 3, 4, 5, 8};
  const T alphas[] = {mk<T>(2.5, -0.75), mk<T>(0, 1), mk<T>(1, 0)};
  int seed = 3;
  for (qor_int m : ms)
    for (qor_int k : ks)
      for (size_t off : offsets<T>())
        for (T alpha : alphas) {
          qor_int rows = op == OP_N ? m : k, cols = op == OP_N ? k : m;
          mat<T> A(rows, cols, odd_ld(rows) + 2, off);
          A.buf.fill_random(seed++);
          std::vector<real_of<T>> want = model_pack_a<T>(MR, m, k, A.p(), A.ld, op, alpha);
          buffer<real_of<T>> out(want.size(), off % 16);
          for (size_t e = 0; e < want.size(); e++) out[e] = NAN;
          fn(&m, &k, A.p(), &A.ld, out.data, &alpha);
          for (size_t e = 0; e < want.size(); e++)
            ASSERT_TRUE(same_bits(out[e], want[e])) << "MR=" << MR << " m=" << m << " k=" << k << " at " << e;
        }
}

template <class T, class F> void check_copy_b(op_kind op, F fn) {
  const qor_int ns[] = {0, 3, 4, 7, 8, 12, 16, 20, 22, 25}, ks[] = {1, 3, 4, 5, 8};
  int seed = 5;
  for (qor_int n : ns)
    for (qor_int k : ks)
      for (size_t off : offsets<T>()) {
        qor_int rows = op == OP_N ? k : n, cols = op == OP_N ? n : k;
        mat<T> B(rows, cols, odd_ld(rows), off);
        B.buf.fill_random(seed++);
        std::vector<T> want = model_pack_b<T>(k, n, B.p(), B.ld, op);
        buffer<T> out(want.size(), off % 16);
        out.fill_nan();
        qor_int unused = 0;
        if constexpr (std::is_same<F, copyb6_fn>::value) fn(&k, &n, B.p(), &B.ld, out.data, &unused);
        else fn(&k, &n, B.p(), &B.ld, out.data);
        for (size_t e = 0; e < want.size(); e++)
          ASSERT_TRUE(same_bits(out[e], want[e])) << "n=" << n << " k=" << k << " at " << e;
      }
}

TEST_P(Parts, PanelCopies) {
  const gemm_parts &p = parts();
  check_copy_a<float>(8, OP_N, p.sgemm_copyan);
  check_copy_a<float>(8, OP_T, p.sgemm_copyat);
  check_copy_a<double>(2, OP_N, p.dgemm_copyan);
  check_copy_a<double>(2, OP_T, p.dgemm_copyat);
  check_copy_a<c8>(4, OP_N, p.cgemm_copyan);
  check_copy_a<c8>(4, OP_T, p.cgemm_copyat);
  check_copy_a<c8>(4, OP_C, p.cgemm_copyac);
  check_copy_a<c16>(2, OP_N, p.zgemm_copyan);
  check_copy_a<c16>(2, OP_T, p.zgemm_copyat);
  check_copy_a<c16>(2, OP_C, p.zgemm_copyac);
  check_copy_b<float>(OP_N, p.sgemm_copybn);
  check_copy_b<float>(OP_T, p.sgemm_copybt);
  check_copy_b<double>(OP_N, p.dgemm_copybn);
  check_copy_b<double>(OP_T, p.dgemm_copybt);
  check_copy_b<c8>(OP_N, p.cgemm_copybn);
  check_copy_b<c8>(OP_T, p.cgemm_copybt);
  check_copy_b<c8>(OP_C, p.cgemm_copybc);
  check_copy_b<c16>(OP_N, p.zgemm_copybn);
  check_copy_b<c16>(OP_T, p.zgemm_copybt);
  check_copy_b<c16>(OP_C, p.zgemm_copybc);
}

// The double B panel for n = 22, k = 3 holds 12 + 8 columns of 4 steps: 80 doubles.
TEST_P(Parts, DoubleBPanelWidths) {
  mat<double> B(3, 22, 3, 0);
  B.buf.fill_random(9);
  EXPECT_EQ(model_pack_b<double>(3, 22, B.p(), B.ld, OP_N).size(), 80u);
  buffer<double> out(80, 0);
  qor_int k = 3, n = 22, unused = 0;
  parts().dgemm_copybn(&k, &n, B.p(), &B.ld, out.data, &unused);
  EXPECT_EQ(out[0], B.at(0, 0));
  EXPECT_EQ(out[12], B.at(1, 0));
  EXPECT_EQ(out[48], B.at(0, 12));
  EXPECT_TRUE(same_bits(out[79], 0.0));
}

// ---- Double inner kernels.

// S(i, j) from +0 over the Kr steps in order, each product b*a' rounded, then S + C.
void model_dgemm_inner(qor_int R, qor_int N, qor_int kr, const double *ap, const double *bp, double *c, qor_int ldc) {
  qor_int col = 0;
  const double *panel = bp;
  while (N - col >= 4) {
    qor_int w = N - col >= 12 ? 12 : N - col >= 8 ? 8 : 4;
    for (qor_int i = 0; i < R; i++)
      for (qor_int j = 0; j < w; j++) {
        double s = 0;
        for (qor_int t = 0; t < kr; t++) s = s + panel[t * w + j] * ap[(i / 2) * 2 * kr + 2 * t + i % 2];
        double &e = c[i + (col + j) * ldc];
        e = s + e;
      }
    panel += kr * w;
    col += w;
    if (w < 12) break;
  }
}

TEST_P(Parts, DoubleInnerKernels) {
  const gemm_parts &p = parts();
  const qor_int Rs[] = {0, 2, 6}, Ns[] = {3, 4, 6, 8, 12, 16, 20, 23, 24}, Krs[] = {4, 8, 124, 128};
  int seed = 11;
  for (qor_int R : Rs)
    for (qor_int N : Ns)
      for (qor_int kr : Krs)
        for (size_t off : {0, 8})
          for (qor_int extra : {0, 1, 2, 3}) {
            // ldc even and odd with C at 0 or 8 mod 16: 8 mod 16 with an odd ldc has both
            // residues nonzero (summing to 16) and must take the split update.
            qor_int ldc = (R < 1 ? 1 : R) + extra;
            aligned_area ap((size_t)(R * kr * 8 + 8)), work((size_t)(192 * kr));
            qor_int bcols = N / 12 * 12 + (N % 12 >= 8 ? 8 : N % 12 >= 4 ? 4 : 0);
            buffer<double> bp((size_t)(bcols * kr), 8);
            double *a = (double *)ap.p;
            rng r(seed++);
            for (qor_int e = 0; e < R * kr; e++) a[e] = r.uniform();
            bp.fill_random(seed++);
            mat<double> C(R, N, ldc, off);
            C.buf.fill_random(seed++);
            if (C.size() > 2) C.buf[1] = NAN;
            std::vector<double> want = snapshot(C.buf);
            model_dgemm_inner(R, N, kr, a, bp.data, want.data(), ldc);
            qor_int zero = 0;
            double betapair[2] = {7, 7};
            std::vector<double> c0 = snapshot(C.buf);
            p.dgemm_inner(&R, &N, &kr, a, bp.data, &zero, C.p(), &ldc, (double *)work.p, betapair);
            ASSERT_TRUE(same_storage(C.p(), want.data(), C.size(), ldc))
                << "inner R=" << R << " N=" << N << " Kr=" << kr << " off=" << off << " ldc=" << ldc;
            if (kr == 128) {
              memcpy((void *)C.p(), c0.data(), c0.size() * 8);
              p.dgemm_inner_general(&R, &N, &kr, a, bp.data, &zero, C.p(), &ldc, (double *)work.p, betapair);
              ASSERT_TRUE(same_storage(C.p(), want.data(), C.size(), ldc))
                  << "general R=" << R << " N=" << N << " off=" << off << " ldc=" << ldc;
            }
          }
}

// The block sum is formed before C is read: 2^53 + (1 + 1) = 2^53 + 2. A narrow call touches
// neither C nor the work area.
TEST_P(Parts, DoubleInnerSumsBeforeAdding) {
  const gemm_parts &p = parts();
  qor_int R = 2, N = 4, kr = 4, ldc = 2, zero = 0;
  aligned_area ap(64), work(192 * 4);
  double *a = (double *)ap.p, b[16] = {0}, c[8];
  for (int e = 0; e < 8; e++) a[e] = 0;
  a[0] = 1;
  a[2] = 1;  // row 0, steps 0 and 1
  b[0] = 1;
  b[4] = 1;  // column 0, steps 0 and 1
  for (int e = 0; e < 8; e++) c[e] = 9007199254740992.0;
  p.dgemm_inner(&R, &N, &kr, a, b, &zero, c, &ldc, (double *)work.p, nullptr);
  EXPECT_EQ(c[0], 9007199254740994.0);
  EXPECT_EQ(c[1], 9007199254740992.0);
  qor_int narrow = 3;
  memset(work.p, 0x5a, 192 * 4);
  double c2[8];
  memcpy(c2, c, sizeof c);
  p.dgemm_inner(&R, &narrow, &kr, nullptr, nullptr, &zero, c, &ldc, (double *)work.p, nullptr);
  EXPECT_EQ(memcmp(c, c2, sizeof c), 0);
  for (int e = 0; e < 192 * 4; e++) ASSERT_EQ(((unsigned char *)work.p)[e], 0x5a);
}

// ---- Single inner kernels.

enum { S_FULL, S_ROLL, S_ZERO, S_BETA };

void model_sgemm_inner(int kind, qor_int m, qor_int n, qor_int kp, const float *ap, const float *bp, float beta,
                       float *c, qor_int ldc) {
  for (qor_int j = 0; j < n / 4 * 4; j++)
    for (qor_int i = 0; i < m; i++) {
      float s = 0;
      for (qor_int t = 0; t < kp; t++) s = s + ap[(i / 8) * 8 * kp + 8 * t + i % 8] * bp[(j / 4) * 4 * kp + 4 * t + j % 4];
      float &e = c[i + j * ldc];
      e = kind == S_ZERO ? s : kind == S_BETA ? s + e * beta : s + e;
    }
}

TEST_P(Parts, SingleInnerKernels) {
  const gemm_parts &p = parts();
  inner_fn<float> fns[4] = {p.sgemm_inner, p.sgemm_inner_roll, p.sgemm_inner_z_roll, p.sgemm_inner_b_roll};
  const qor_int ms[] = {8, 16, 24}, ns[] = {4, 6, 8, 13}, kps[] = {4, 8, 112};
  int seed = 21;
  for (int kind = 0; kind < 4; kind++)
    for (qor_int m : ms)
      for (qor_int n : ns)
        for (qor_int kp : kps) {
          if (kind == S_FULL && kp != 112) continue;
          for (size_t off : {0, 4, 8, 12})
            for (qor_int extra : {0, 1, 4})
              for (float beta : {0.0f, 1.0f, -2.5f, NAN}) {
                if (kind != S_BETA && beta != 0.0f) continue;
                qor_int ldc = m + extra;
                aligned_area ap((size_t)(m * kp * 4)), work((size_t)(64 * kp));
                buffer<float> bp((size_t)(n / 4 * 4 * kp), 4);
                float *a = (float *)ap.p;
                rng r(seed++);
                for (qor_int e = 0; e < m * kp; e++) a[e] = (float)r.uniform();
                bp.fill_random(seed++);
                mat<float> C(m, n, ldc, off);
                C.buf.fill_random(seed++);
                if (kind == S_ZERO) C.buf.fill_nan();
                std::vector<float> want = snapshot(C.buf);
                model_sgemm_inner(kind, m, n, kp, a, bp.data, beta, want.data(), ldc);
                alignas(16) float bv[4] = {beta, beta, beta, beta};
                // The full-depth member runs 112 steps whatever its depth argument says.
                qor_int kp_arg = kind == S_FULL ? 4 : kp, p6 = 112;
                fns[kind](&m, &n, &kp_arg, a, bp.data, &p6, C.p(), &ldc, (float *)work.p, bv);
                ASSERT_TRUE(same_storage(C.p(), want.data(), C.size(), ldc))
                    << "kind " << kind << " m=" << m << " n=" << n << " kp=" << kp << " off=" << off << " ldc=" << ldc;
              }
        }
}

// ---- Rank-one GEMM. The front end passes positive increments; a negative one addresses the
// vector from its far end.

template <class T>
void model_gemmger(bool cx, bool cy, qor_int m, qor_int n, T alpha, const T *x, qor_int incx, const T *y, qor_int incy,
                   T beta, T *c, qor_int ldc) {
  if (m <= 0 || n <= 0) return;
  for (qor_int j = 0; j < n; j++)
    for (qor_int i = 0; i < m; i++) {
      T &e = c[i + j * ldc];
      if (is_zero(alpha)) {
        if (is_zero(beta)) e = mk<T>(0, 0);
        else if (!is_one(beta)) e = mul(beta, e);
        continue;
      }
      T yv = y[vidx(j, n, incy)], xv = x[vidx(i, m, incx)];
      T yj = cy ? conj(yv) : yv, xi = cx ? conj(xv) : xv;
      T term = mul(xi, mul(yj, alpha));
      e = is_zero(beta) ? term : is_one(beta) ? add(e, term) : add(mul(beta, e), term);
    }
}

template <class T, class F> void check_gemmger(F fn) {
  const shape shapes[] = {{1, 1, 0}, {5, 3, 0}, {17, 4, 0}, {0, 2, 0}};
  const char *letters[] = {"NN", "CN", "Nc", "tc", "Tn"};
  int seed = 31;
  for (shape s : shapes)
    for (const char *lt : letters)
      for (qor_int incx : {1, 3, -2})
        for (qor_int incy : {1, 2, -1})
          for (T alpha : specials<T>())
            for (T beta : specials<T>()) {
              bool cx = is_cplx<T> && op_of(lt[0]) == OP_C, cy = is_cplx<T> && op_of(lt[1]) == OP_C;
              buffer<T> x(vlen(s.m, incx), 8), y(vlen(s.n, incy), 0);
              x.fill_random(seed++);
              y.fill_random(seed++);
              mat<T> C(s.m, s.n, s.m + 1, 8);
              C.buf.fill_random(seed++);
              if (is_zero(beta)) C.buf.fill_nan();
              std::vector<T> want = snapshot(C.buf);
              model_gemmger(cx, cy, s.m, s.n, alpha, x.data, incx, y.data, incy, beta, want.data(), C.ld);
              fn(lt, lt + 1, &s.m, &s.n, &alpha, x.data, &incx, y.data, &incy, &beta, C.p(), &C.ld, 1, 1);
              ASSERT_TRUE(same_storage(C.p(), want.data(), C.size(), C.ld)) << lt << " m=" << s.m << " n=" << s.n;
            }
}

TEST_P(Parts, RankOneGemm) {
  const qor_blas_kernel_set &ks = qor_blas_kernel_sets[set()];
  check_gemmger<double>(ks.xdgemmger);
  check_gemmger<float>(ks.xsgemmger);
  check_gemmger<c16>(ks.xzgemmger);
}

}  // namespace
