// The unbuffered SYMM (every precision) and HEMM (complex) of every kernel set: bit for bit
// against a scalar model of the reference loop order, against a long-double product, and the
// special cases (scalars, letters, unread triangle and diagonal imaginary parts, C not read for
// beta zero, the short orders 3 to 5).
#include "symm_test.h"

namespace {
using namespace sy;

template <class T>
using direct_fn = void(SY_SYMM_ARGS(T));

template <bool Herm, class T>
direct_fn<T> *direct_of(int s) {
  if constexpr (Herm) {
    static direct_fn<c8> *const ct[nsets] = SY_TABLE(chemm_nobufs);
    static direct_fn<c16> *const zt[nsets] = SY_TABLE(zhemm_nobufs);
    if constexpr (std::is_same<T, c8>::value)
      return ct[s];
    else
      return zt[s];
  } else {
    static direct_fn<float> *const st[nsets] = SY_TABLE(ssymm_pst);
    static direct_fn<double> *const dt[nsets] = SY_TABLE(dsymm_pst);
    static direct_fn<c8> *const ct[nsets] = SY_TABLE(csymm_pst);
    static direct_fn<c16> *const zt[nsets] = SY_TABLE(zsymm_pst);
    if constexpr (std::is_same<T, float>::value)
      return st[s];
    else if constexpr (std::is_same<T, double>::value)
      return dt[s];
    else if constexpr (std::is_same<T, c8>::value)
      return ct[s];
    else
      return zt[s];
  }
}

// The reference loops: every element of C receives its terms in this order.
template <bool Herm, class T>
void model(bool left, bool upper, qor_int m, qor_int n, T alpha, const mat<T> &a, const mat<T> &b, T beta,
           mat<T> &c) {
  if (m == 0 || n == 0) return;
  if (zero_p(alpha)) {
    if (one_p(beta)) return;
    for (qor_int j = 0; j < n; j++)
      for (qor_int i = 0; i < m; i++) c(i, j) = zero_p(beta) ? mk<T>(0) : mul(beta, c(i, j));
    return;
  }
  // The element of A at (k, i) for k in the stored triangle of column i.
  auto stored = [&](qor_int k, qor_int i) { return Herm ? conj(a(k, i)) : a(k, i); };
  for (qor_int j = 0; j < n; j++) {
    if (left) {
      for (qor_int step = 0; step < m; step++) {
        qor_int i = upper ? step : m - 1 - step;
        T t1 = mul(alpha, b(i, j)), s = mk<T>(0);
        for (qor_int k = upper ? 0 : i + 1; k < (upper ? i : m); k++) {
          c(k, j) = add(c(k, j), mul(t1, a(k, i)));
          s = add(s, mul(b(k, j), stored(k, i)));
        }
        T d = Herm ? rmul(re_of(a(i, i)), t1) : mul(t1, a(i, i));
        T v = zero_p(beta) ? d : add(mul(beta, c(i, j)), d);
        bool empty_first = m >= 3 && m <= 5 && step == 0;
        c(i, j) = empty_first ? v : add(v, mul(alpha, s));
      }
    } else {
      T t = Herm ? rmul(re_of(a(j, j)), alpha) : mul(alpha, a(j, j));
      for (qor_int i = 0; i < m; i++)
        c(i, j) = zero_p(beta) ? mul(t, b(i, j)) : add(mul(beta, c(i, j)), mul(t, b(i, j)));
      for (qor_int k = 0; k < n; k++) {
        if (k == j) continue;
        T akj = full_elem<Herm>(a, upper, k, j);
        T tk = mul(alpha, akj);
        for (qor_int i = 0; i < m; i++) c(i, j) = add(c(i, j), mul(tk, b(i, k)));
      }
    }
  }
}

struct letters {
  const char *side, *uplo;
  bool left, upper;
};
const letters letter_table[] = {{"L", "U", true, true},   {"L", "L", true, false}, {"R", "U", false, true},
                                {"R", "L", false, false}, {"l", "u", true, true},  {"r", "l", false, false},
                                {"x", "x", false, false}};

template <class T>
std::vector<size_t> offsets() {
  if (sizeof(T) == 4) return {0, 4, 8, 12};
  return {0, 8};
}

// One case on every set: the routine against the model (same bits) and, for finite scalars,
// against the long-double product.
template <bool Herm, class T>
void run_case(report &r, const letters &l, qor_int m, qor_int n, T alpha, T beta, size_t off, uint64_t seed) {
  qor_int ma = l.left ? m : n;
  mat<T> a(ma, ma, odd_ld(ma), off), b(m, n, odd_ld(m) + 2, off), c0(m, n, odd_ld(m), off);
  fill_stored<Herm>(a, l.upper, seed);
  b.fill_random(seed + 1);
  c0.fill_random(seed + 2);
  // Unread operands hold NaN: A and B when alpha is zero, C when beta is zero.
  if (zero_p(alpha)) {
    a.fill(nan_elem<T>());
    b.fill(nan_elem<T>());
  }
  if (zero_p(beta)) c0.fill(nan_elem<T>());
  mat<T> want;
  want.copy_from(c0);
  model<Herm>(l.left, l.upper, m, n, alpha, a, b, beta, want);
  for (int s = 0; s < nsets; s++) {
    r.ctx = std::string(prec_name<T>()) + (Herm ? "hemm" : "symm") + " set " + qor_blas_kernel_sets[s].name +
            " side " + l.side + " uplo " + l.uplo + " m " + std::to_string(m) + " n " + std::to_string(n) +
            " alpha " + str(alpha) + " beta " + str(beta) + " offset " + std::to_string(off);
    mat<T> got;
    got.copy_from(c0);
    direct_of<Herm, T>(s)(l.side, l.uplo, &m, &n, &alpha, a.p(), &a.ld, b.p(), &b.ld, &beta, got.p(), &got.ld, 1, 1);
    same_mat(r, got, want, "C");
    if (s == 0 && finite_p(alpha) && finite_p(beta) && !zero_p(alpha))
      symm_reference<Herm>(r, l.left, l.upper, alpha, a, b, beta, c0, got);
    if (r.failures) return;
  }
}

template <bool Herm, class T>
void shapes_and_letters() {
  report r;
  const qor_int sizes[] = {1, 2, 3, 4, 5, 6, 9, 17};
  size_t k = 0;
  for (const letters &l : letter_table)
    for (qor_int m : sizes)
      for (qor_int n : sizes)
        for (size_t off : offsets<T>()) {
          run_case<Herm>(r, l, m, n, ordinary_alpha<T>(k), ordinary_beta<T>(k), off, 100 + k);
          k++;
          if (r.failures) return;
        }
}

template <bool Herm, class T>
void scalars() {
  report r;
  const qor_int shapes[][2] = {{4, 3}, {6, 5}, {1, 2}};
  uint64_t seed = 7;
  for (const letters &l : letter_table)
    for (auto &sh : shapes)
      for (T alpha : special_scalars<T>())
        for (T beta : special_scalars<T>()) {
          run_case<Herm>(r, l, sh[0], sh[1], alpha, beta, 8, seed++);
          if (r.failures) return;
        }
}

TEST(SymmPst, ShapesAndLetters) {
  shapes_and_letters<false, float>();
  shapes_and_letters<false, double>();
  shapes_and_letters<false, c8>();
  shapes_and_letters<false, c16>();
}
TEST(HemmNobufs, ShapesAndLetters) {
  shapes_and_letters<true, c8>();
  shapes_and_letters<true, c16>();
}
TEST(SymmPst, Scalars) {
  scalars<false, float>();
  scalars<false, double>();
  scalars<false, c8>();
  scalars<false, c16>();
}
TEST(HemmNobufs, Scalars) {
  scalars<true, c8>();
  scalars<true, c16>();
}

// Fixed values: orders 3 to 5 add no empty dot product to the first row, so an infinite real
// alpha leaves it finite; order 6 adds it (alpha times zero) and gets NaN. m = 1 reads A(0, 0)
// only.
template <bool Herm, class T>
void fixed_values() {
  if constexpr (!is_cplx<T>)
    for (qor_int m : {3, 5, 6}) {
      qor_int n = 1, lda = m, ldb = m, ldc = m;
      std::vector<T> a((size_t)(m * m), mk<T>(0.5)), b((size_t)m, mk<T>(1)), c((size_t)m, mk<T>(0));
      T alpha = mk<T>(INFINITY), beta = mk<T>(0);
      for (int s = 0; s < nsets; s++) {
        direct_of<Herm, T>(s)("L", "U", &m, &n, &alpha, a.data(), &lda, b.data(), &ldb, &beta, c.data(), &ldc, 1, 1);
        // Row 0 is the first row of the upper walk: inf*1*0.5, plus alpha*0 only from order 6 on.
        bool nan0 = isnan(re_of(c[0]));
        EXPECT_EQ(nan0, m == 6) << prec_name<T>() << " m " << m << " set " << s;
      }
    }
  {
    qor_int m = 1, n = 2, lda = 1, ldb = 1, ldc = 1;
    T a = mk<T>(3, 0), b[2] = {mk<T>(2), mk<T>(-1)}, c[2] = {mk<T>(1), mk<T>(5)};
    T alpha = mk<T>(0.5), beta = mk<T>(2);
    for (int s = 0; s < nsets; s++) {
      T cc[2] = {c[0], c[1]};
      direct_of<Herm, T>(s)("L", "L", &m, &n, &alpha, &a, &lda, b, &ldb, &beta, cc, &ldc, 1, 1);
      EXPECT_TRUE(same_elem(cc[0], mk<T>(2 + 3))) << str(cc[0]);
      EXPECT_TRUE(same_elem(cc[1], mk<T>(10 - 1.5))) << str(cc[1]);
    }
  }
}
TEST(SymmPst, FixedValues) {
  fixed_values<false, float>();
  fixed_values<false, double>();
  fixed_values<false, c8>();
  fixed_values<false, c16>();
}
TEST(HemmNobufs, FixedValues) {
  fixed_values<true, c8>();
  fixed_values<true, c16>();
}

// m or n zero: nothing is touched, not even alpha and beta.
TEST(SymmPst, EmptyShapes) {
  for (int s = 0; s < nsets; s++) {
    qor_int zero = 0, one = 1;
    direct_of<false, double>(s)("L", "U", &zero, &one, nullptr, nullptr, &one, nullptr, &one, nullptr, nullptr, &one,
                                1, 1);
    direct_of<false, c8>(s)("R", "L", &one, &zero, nullptr, nullptr, &one, nullptr, &one, nullptr, nullptr, &one, 1,
                            1);
    direct_of<true, c16>(s)("L", "L", &zero, &zero, nullptr, nullptr, &one, nullptr, &one, nullptr, nullptr, &one, 1,
                            1);
  }
}

}  // namespace
