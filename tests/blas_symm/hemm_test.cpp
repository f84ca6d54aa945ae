// The blocked HEMM drivers of every kernel set: bit for bit against a model that replays their
// walk over diagonal blocks of 128 with the set's own GEMM, against a long-double product, the
// scalar cases, and the unbuffered path when the work block cannot be had.
#include "symm_test.h"

namespace {
using namespace sy;

template <class T>
using hemm_fn = void(SY_SYMM_ARGS(T));

template <class T>
hemm_fn<T> *driver_of(int s) {
  if constexpr (std::is_same<T, c8>::value)
    return qor_blas_kernel_sets[s].xchemm;
  else
    return qor_blas_kernel_sets[s].xzhemm;
}
template <class T>
hemm_fn<T> *nobufs_of(int s) {
  static hemm_fn<c8> *const ct[nsets] = SY_TABLE(chemm_nobufs);
  static hemm_fn<c16> *const zt[nsets] = SY_TABLE(zhemm_nobufs);
  if constexpr (std::is_same<T, c8>::value)
    return ct[s];
  else
    return zt[s];
}

// C scaled by beta, then for each diagonal block of 128: the block as a full Hermitian square
// times B, and (after the first block) the stored panel beside it as stored and conjugate-
// transposed, all with the caller's alpha and beta one.
template <class T>
void model(int set, bool left, bool upper, T alpha, const mat<T> &a, const mat<T> &b, T beta, mat<T> &c) {
  qor_int m = c.rows, n = c.cols, lda = a.ld, ldb = b.ld, ldc = c.ld;
  if (zero_p(alpha) && one_p(beta)) return;
  if (!one_p(beta))
    for (qor_int j = 0; j < n; j++)
      for (qor_int i = 0; i < m; i++) c(i, j) = zero_p(beta) ? mk<T>(0) : mul(beta, c(i, j));
  aligned<T> w(128 * 128);
  T one = mk<T>(1);
  auto A = [&](qor_int r, qor_int q) { return a.p() + r + q * lda; };
  auto B = [&](qor_int r, qor_int q) { return b.p() + r + q * ldb; };
  auto C = [&](qor_int r, qor_int q) { return c.p() + r + q * ldc; };
  qor_int order = left ? m : n;
  for (qor_int p = 0; p < order; p += 128) {
    qor_int pb = std::min<qor_int>(128, order - p);
    for (qor_int q = 0; q < pb; q++)
      for (qor_int r = 0; r < pb; r++) w.p[r + q * 128] = full_elem<true>(a, upper, p + r, p + q);
    if (left)
      set_gemm(set, "N", "N", pb, n, pb, &alpha, (const T *)w.p, 128, B(p, 0), ldb, &one, C(p, 0), ldc);
    else
      set_gemm(set, "N", "N", m, pb, pb, &alpha, B(0, p), ldb, (const T *)w.p, 128, &one, C(0, p), ldc);
    if (p == 0) continue;
    if (left && upper) {
      set_gemm(set, "N", "N", p, n, pb, &alpha, A(0, p), lda, B(p, 0), ldb, &one, C(0, 0), ldc);
      set_gemm(set, "C", "N", pb, n, p, &alpha, A(0, p), lda, B(0, 0), ldb, &one, C(p, 0), ldc);
    } else if (left) {
      set_gemm(set, "N", "N", pb, n, p, &alpha, A(p, 0), lda, B(0, 0), ldb, &one, C(p, 0), ldc);
      set_gemm(set, "C", "N", p, n, pb, &alpha, A(p, 0), lda, B(p, 0), ldb, &one, C(0, 0), ldc);
    } else if (upper) {
      set_gemm(set, "N", "N", m, pb, p, &alpha, B(0, 0), ldb, A(0, p), lda, &one, C(0, p), ldc);
      set_gemm(set, "N", "C", m, p, pb, &alpha, B(0, p), ldb, A(0, p), lda, &one, C(0, 0), ldc);
    } else {
      set_gemm(set, "N", "N", m, p, pb, &alpha, B(0, p), ldb, A(p, 0), lda, &one, C(0, 0), ldc);
      set_gemm(set, "N", "C", m, pb, p, &alpha, B(0, 0), ldb, A(p, 0), lda, &one, C(0, p), ldc);
    }
  }
}

struct letters {
  const char *side, *uplo;
  bool left, upper;
};
const letters letter_table[] = {
    {"L", "U", true, true}, {"l", "L", true, false}, {"R", "u", false, true}, {"x", "x", false, false}};

template <class T>
void run_case(report &r, const letters &l, qor_int m, qor_int n, T alpha, T beta, size_t off, uint64_t seed) {
  qor_int ma = l.left ? m : n;
  mat<T> a(ma, ma, odd_ld(ma), off), b(m, n, odd_ld(m), off), c0(m, n, odd_ld(m) + 2, off);
  fill_stored<true>(a, l.upper, seed);
  b.fill_random(seed + 1);
  c0.fill_random(seed + 2);
  if (zero_p(beta)) c0.fill(nan_elem<T>());
  mat<T> first;
  for (int s = 0; s < nsets; s++) {
    r.ctx = std::string(prec_name<T>()) + "hemm set " + qor_blas_kernel_sets[s].name + " side " + l.side + " uplo " +
            l.uplo + " m " + std::to_string(m) + " n " + std::to_string(n) + " alpha " + str(alpha) + " beta " +
            str(beta) + " offset " + std::to_string(off);
    mat<T> got, want;
    got.copy_from(c0);
    want.copy_from(c0);
    driver_of<T>(s)(l.side, l.uplo, &m, &n, &alpha, a.p(), &a.ld, b.p(), &b.ld, &beta, got.p(), &got.ld, 1, 1);
    model(s, l.left, l.upper, alpha, a, b, beta, want);
    same_mat(r, got, want, "C");
    if (s == 0) {
      first.copy_from(got);
      if (finite_p(alpha) && finite_p(beta)) symm_reference<true>(r, l.left, l.upper, alpha, a, b, beta, c0, got);
    } else {
      same_mat(r, got, first, "C against the def set");
    }
    if (r.failures) return;
  }
}

// Orders crossing the diagonal blocks of 128.
template <class T>
void shapes() {
  report r;
  const qor_int pairs[][2] = {{1, 1}, {5, 3},   {128, 4}, {129, 3}, {257, 2}, {300, 40},
                              {3, 5}, {4, 128}, {3, 129}, {2, 385}, {40, 300}};
  size_t k = 0;
  for (const letters &l : letter_table)
    for (auto &pr : pairs) {
      bool left_pair = pr[0] >= pr[1];
      if (left_pair != l.left && !(pr[0] == 1 && pr[1] == 1)) continue;
      for (size_t off : {0, 8}) {
        run_case(r, l, pr[0], pr[1], ordinary_alpha<T>(k), ordinary_beta<T>(k), off, 500 + k);
        k++;
        if (r.failures) return;
      }
    }
}
TEST(Hemm, ShapesSingleComplex) { shapes<c8>(); }
TEST(Hemm, ShapesDoubleComplex) { shapes<c16>(); }

template <class T>
void scalars() {
  report r;
  uint64_t seed = 21;
  for (const letters &l : {letter_table[0], letter_table[3]})
    for (T alpha : special_scalars<T>())
      for (T beta : special_scalars<T>()) {
        run_case(r, l, l.left ? 130 : 3, l.left ? 2 : 130, alpha, beta, 8, seed++);
        if (r.failures) return;
      }
}
TEST(Hemm, Scalars) {
  scalars<c8>();
  scalars<c16>();
}

// Without the work block the unbuffered routine takes the whole call, beta as received.
template <class T>
void without_work_block() {
  report r;
  uint64_t seed = 40;
  for (const letters &l : letter_table)
    for (T beta : {mk<T>(0), mk<T>(1), mk<T>(0.5, -1)}) {
      qor_int m = l.left ? 140 : 5, n = l.left ? 3 : 131, ma = l.left ? m : n;
      mat<T> a(ma, ma, odd_ld(ma), 8), b(m, n, odd_ld(m), 0), c0(m, n, odd_ld(m), 8);
      fill_stored<true>(a, l.upper, seed++);
      b.fill_random(seed++);
      c0.fill_random(seed++);
      if (zero_p(beta)) c0.fill(nan_elem<T>());
      T alpha = mk<T>(-1.25, 0.5);
      for (int s = 0; s < nsets; s++) {
        r.ctx = std::string(prec_name<T>()) + "hemm without work block, set " + qor_blas_kernel_sets[s].name +
                " side " + l.side + " uplo " + l.uplo + " beta " + str(beta);
        mat<T> got, want;
        got.copy_from(c0);
        want.copy_from(c0);
        nobufs_of<T>(s)(l.side, l.uplo, &m, &n, &alpha, a.p(), &a.ld, b.p(), &b.ld, &beta, want.p(), &want.ld, 1, 1);
        {
          failing_allocations fail;
          driver_of<T>(s)(l.side, l.uplo, &m, &n, &alpha, a.p(), &a.ld, b.p(), &b.ld, &beta, got.p(), &got.ld, 1, 1);
        }
        same_mat(r, got, want, "C");
        if (s == 0) symm_reference<true>(r, l.left, l.upper, alpha, a, b, beta, c0, got);
        if (r.failures) return;
      }
    }
}
TEST(Hemm, WithoutWorkBlock) {
  without_work_block<c8>();
  without_work_block<c16>();
}

// m or n zero, and alpha zero with beta one: nothing is read or written.
TEST(Hemm, QuickReturns) {
  qor_int zero = 0, one = 1;
  c8 a0 = {0, 0}, b1 = {1, 0};
  c16 za0 = {0, 0}, zb1 = {1, 0};
  for (int s = 0; s < nsets; s++) {
    driver_of<c8>(s)("L", "U", &zero, &one, nullptr, nullptr, &one, nullptr, &one, nullptr, nullptr, &one, 1, 1);
    driver_of<c16>(s)("R", "L", &one, &zero, nullptr, nullptr, &one, nullptr, &one, nullptr, nullptr, &one, 1, 1);
    driver_of<c8>(s)("L", "U", &one, &one, &a0, nullptr, &one, nullptr, &one, &b1, nullptr, &one, 1, 1);
    driver_of<c16>(s)("R", "U", &one, &one, &za0, nullptr, &one, nullptr, &one, &zb1, nullptr, &one, 1, 1);
  }
}

}  // namespace
