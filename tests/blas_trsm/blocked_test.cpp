// The blocked TRSM: x-level routines (xstrsm, xdtrsm, xctrsm through the set table) and their
// two blocking levels, against the long-double residual of the solve over shapes that cross
// every block and panel size of all levels, every option letter, odd leading dimensions and
// offsets 0 and 8; single-block shapes bit for bit against the leaf they reach; the special
// values of alpha (zero over a NaN-filled B); the routing of subnormal diagonals, and of
// diagonals whose reciprocals underflow, to the solver that divides; failing allocations; the
// same bits in every set.
#include <xmmintrin.h>

#include "service/mem.h"
#include "trsm_test.h"

namespace {
using namespace tt;

template <class T> std::vector<std_fn<T> *> xlevel() {
  std::vector<std_fn<T> *> out;
  for (int s = 0; s < 8; s++) {
    const qor_blas_kernel_set &k = qor_blas_kernel_sets[s];
    if constexpr (std::is_same_v<T, float>) out.push_back(k.xstrsm);
    else if constexpr (std::is_same_v<T, double>) out.push_back(k.xdtrsm);
    else out.push_back(k.xctrsm);
  }
  return out;
}
template <class T> std::vector<std_fn<T> *> level(int l) {
  if constexpr (std::is_same_v<T, float>) return l == 1 ? TT_SETS(strsm_l1) : TT_SETS(strsm_l2);
  else if constexpr (std::is_same_v<T, double>) return l == 1 ? TT_SETS(dtrsm_l1) : TT_SETS(dtrsm_l2);
  else return l == 1 ? TT_SETS(ctrsm_l1) : TT_SETS(ctrsm_l2);
}
template <class T> std_fn<T> *divider() {
  if constexpr (std::is_same_v<T, float>) return qor_blas_def_strsm_pst;
  else if constexpr (std::is_same_v<T, double>) return qor_blas_def_dtrsm_pst;
  else return qor_blas_def_ctrsm_pst;
}

template <class T> std::vector<letters> all_letters(bool both_diags = true) {
  std::vector<letters> out;
  std::vector<const char *> ops = {"N", "T"};
  if (is_cplx<T>) ops.push_back("C");
  for (const char *side : {"L", "R"})
    for (const char *uplo : {"U", "L"})
      for (const char *op : ops)
        for (const char *diag : {"N", "U"})
          if (both_diags || diag[0] == 'N') out.push_back({side, uplo, op, diag});
  return out;
}

struct call_shape {
  bool left, upper, unit;
  int op;
};
inline call_shape shape_of(const letters &l) {
  return {l.side[0] == 'L', l.uplo[0] == 'U', l.diag[0] == 'U', l.transa[0]};
}

// The independent columns (left side) or rows (right side) whose residual is checked: all of a
// small matrix; of a large one the first and last, those around every multiple of 256 and every
// 97th.
inline bool sampled(int64_t k, int64_t count) {
  if (count <= 64 || k < 3 || k >= count - 3 || k % 97 == 0) return true;
  int64_t r = k % 256;
  return r == 0 || r == 255;
}

// Residual of X against alpha*B0 on the sampled columns or rows.
template <class T>
std::string check_solution(const letters &l, T alpha, const mat<T> &a, const mat<T> &b0, const mat<T> &x, int64_t m,
                           int64_t n) {
  call_shape c = shape_of(l);
  const int64_t order = c.left ? m : n;
  const long double tol = 4 * (order + 2) * eps_of(T());
  for (int64_t j = 0; j < n; j++) {
    if (c.left && !sampled(j, n)) continue;
    for (int64_t i = 0; i < m; i++) {
      if (!c.left && !sampled(i, m)) continue;
      ld sum = {0, 0};
      long double bound = 0;
      for (int64_t k = 0; k < order; k++) {
        ld f = c.left ? to_ld(op_a(a, c.upper, c.op, c.unit, i, k)) : to_ld(x.get(i, k));
        ld g = c.left ? to_ld(x.get(k, j)) : to_ld(op_a(a, c.upper, c.op, c.unit, k, j));
        sum = sum + f * g;
        bound += mag(f) * mag(g);
      }
      ld rhs = to_ld(alpha) * to_ld(b0.get(i, j));
      ld r = sum - rhs;
      bound += mag(rhs);
      if (!(mag(r) <= tol * bound)) {
        char buf[200];
        snprintf(buf, sizeof buf, "%s m=%lld n=%lld element (%lld, %lld): residual %Lg bound %Lg", str(l).c_str(),
                 (long long)m, (long long)n, (long long)i, (long long)j, mag(r), tol * bound);
        return buf;
      }
    }
  }
  return "";
}

// Runs `fn` on a fresh problem and checks the residual; returns the solution.
template <class T>
bool solve_and_check(std_fn<T> *fn, const letters &l, int64_t m, int64_t n, T alpha, size_t off, uint64_t seed,
                     mat<T> *out = nullptr, bool check = true) {
  call_shape c = shape_of(l);
  int64_t order = c.left ? m : n, lda = order + 1 + order % 2, ldb = m + 2 - m % 2;
  mat<T> a(order, order, lda, off), b(m, n, ldb, off), x(m, n, ldb, off);
  fill_triangle(a, c.upper, c.unit, seed);
  fill_random(b, seed + 1);
  x.load(b.copy());
  fn(l.side, l.uplo, l.transa, l.diag, &m, &n, &alpha, a.p(), &lda, x.p(), &ldb, 1, 1, 1, 1);
  // Rows past m keep their values.
  for (int64_t j = 0; j + 1 < n; j++)
    for (int64_t i = m; i < ldb; i++)
      if (!same_value(x.get(i, j), b.get(i, j))) {
        ADD_FAILURE() << str(l) << " wrote row " << i << " past m";
        return false;
      }
  std::string err = check ? check_solution(l, alpha, a, b, x, m, n) : "";
  if (!err.empty()) {
    ADD_FAILURE() << err << " alpha=" << str(alpha) << " off=" << off;
    return false;
  }
  if (out) out->load(x.copy());
  return true;
}

// Shapes crossing every block (rows or columns of the triangle) and panel size of the x-level
// (256, 512, 1024; panels 512, 1024, 2048) and of both levels below, by side: (m, n).
const std::vector<std::pair<int64_t, int64_t>> left_shapes = {{1, 1}, {7, 5}, {65, 33}, {260, 40}, {600, 3}, {1100, 3}, {70, 2050}};
const std::vector<std::pair<int64_t, int64_t>> right_shapes = {{1, 1}, {7, 5}, {33, 65}, {40, 260}, {3, 300}, {1030, 70}};

template <class T> void xlevel_residuals() {
  auto fn = xlevel<T>()[0];
  uint64_t seed = 1;
  for (const letters &l : all_letters<T>())
    for (auto [m, n] : l.side[0] == 'L' ? left_shapes : right_shapes) {
      bool big = m * n > 10000;
      if (big && l.diag[0] == 'U' && l.transa[0] == 'C') continue;
      if (!solve_and_check<T>(fn, l, m, n, mk<T>(2.5, -1), big ? 8 : 0, seed++)) return;
      if (!big && !solve_and_check<T>(fn, l, m, n, mk<T>(-1), 8, seed++)) return;
    }
}
TEST(XLevel, SingleResiduals) { xlevel_residuals<float>(); }
TEST(XLevel, DoubleResiduals) { xlevel_residuals<double>(); }
TEST(XLevel, ComplexResiduals) { xlevel_residuals<c8>(); }

// The two levels called directly are complete solves of their own (alpha is not read).
template <class T> void level_residuals() {
  const std::vector<std::pair<int64_t, int64_t>> left = {{130, 70}, {300, 3}, {1100, 3}, {20, 2100}},
                                                 right = {{70, 130}, {3, 300}, {300, 130}, {2100, 20}};
  uint64_t seed = 100;
  for (int lv : {1, 2}) {
    auto fn = level<T>(lv)[0];
    SCOPED_TRACE(lv);
    for (const letters &l : all_letters<T>(false))
      for (auto [m, n] : l.side[0] == 'L' ? left : right)
        if (!solve_and_check<T>(fn, l, m, n, mk<T>(1), 8, seed++)) return;
  }
}
TEST(Levels, SingleResiduals) { level_residuals<float>(); }
TEST(Levels, DoubleResiduals) { level_residuals<double>(); }
TEST(Levels, ComplexResiduals) { level_residuals<c8>(); }

// A problem inside one block of every level reaches a single leaf call on alpha*B: the x-level
// gives the bits of that leaf.
template <class T> void single_block_bits() {
  for (const letters &l : all_letters<T>())
    for (int64_t m : {13, 30})
      for (int64_t n : {9, 20}) {
        call_shape c = shape_of(l);
        int64_t order = c.left ? m : n, lda = order + 1, ldb = m + 1;
        mat<T> a(order, order, lda, 8), b(m, n, ldb, 8), want(m, n, ldb, 8);
        fill_triangle(a, c.upper, c.unit, (uint64_t)(m * n));
        fill_random(b, 3);
        T alpha = mk<T>(2.5, 0.5), one = mk<T>(1);
        want.load(b.copy());
        for (int64_t j = 0; j < n; j++)
          for (int64_t i = 0; i < m; i++) want.at(i, j) = mul(alpha, want.at(i, j));
        const bool even = m % 2 == 0 && n % 2 == 0;
        if constexpr (std::is_same_v<T, double>) {
          if (c.left) {
            dleaf_fn *f = c.upper ? (c.op == 'N' ? (even ? qor_blas_def_dtrsml2x2_lun : qor_blas_def_dtrsml_lun)
                                                 : (even ? qor_blas_def_dtrsml2x2_lut : qor_blas_def_dtrsml_lut))
                                  : (c.op == 'N' ? (even ? qor_blas_def_dtrsml2x2_lln : qor_blas_def_dtrsml_lln)
                                                 : (even ? qor_blas_def_dtrsml2x2_llt : qor_blas_def_dtrsml_llt));
            f(l.diag, &m, &n, &one, a.p(), &lda, want.p(), &ldb, 1);
          } else {
            qor_blas_def_dtrsm_i(l.side, l.uplo, l.transa, l.diag, &m, &n, &one, a.p(), &lda, want.p(), &ldb, 1, 1, 1, 1);
          }
        } else {
          std_fn<T> *f;
          if constexpr (std::is_same_v<T, float>)
            f = !c.left ? qor_blas_def_strsm_i : c.op != 'N' ? qor_blas_def_strsmlt : c.upper ? qor_blas_def_strsmlun : qor_blas_def_strsmlln;
          else
            f = !c.left ? (c.op == 'N' ? qor_blas_def_ctrsmrn : qor_blas_def_ctrsmrt)
                        : c.op != 'N' ? qor_blas_def_ctrsmlt : c.upper ? qor_blas_def_ctrsmlun : qor_blas_def_ctrsmlln;
          f(l.side, l.uplo, l.transa, l.diag, &m, &n, &one, a.p(), &lda, want.p(), &ldb, 1, 1, 1, 1);
        }
        auto fns = xlevel<T>();
        for (size_t set = 0; set < fns.size(); set++) {
          mat<T> got(m, n, ldb, 8);
          got.load(b.copy());
          fns[set](l.side, l.uplo, l.transa, l.diag, &m, &n, &alpha, a.p(), &lda, got.p(), &ldb, 1, 1, 1, 1);
          for (size_t k = 0; k < got.buf.count; k++)
            if (!same_value(got.buf[k], want.buf[k])) {
              ADD_FAILURE() << set_names()[set] << " " << str(l) << " m=" << m << " n=" << n << " element " << k
                            << ": got " << str(got.buf[k]) << " want " << str(want.buf[k]);
              return;
            }
        }
      }
}
TEST(XLevel, SingleBlockBitsOfTheLeaf) {
  single_block_bits<float>();
  single_block_bits<double>();
  single_block_bits<c8>();
}

// Every set gives the bits of def on multi-block problems while it instantiates the generic
// templates (GEMM included).
template <class T> void same_bits_all_sets() {
  const int64_t shapes[][2] = {{300, 70}, {70, 300}};
  auto fns = xlevel<T>();
  uint64_t seed = 50;
  for (const letters &l : all_letters<T>(false))
    for (auto &s : shapes) {
      mat<T> ref(s[0], s[1], s[0] + 1, 8);
      if (!solve_and_check<T>(fns[0], l, s[0], s[1], mk<T>(-2), 8, seed, &ref)) return;
      for (size_t set = 1; set < fns.size(); set++) {
        mat<T> got(s[0], s[1], s[0] + 1, 8);
        if (!solve_and_check<T>(fns[set], l, s[0], s[1], mk<T>(-2), 8, seed, &got, false)) return;
        for (size_t k = 0; k < got.buf.count; k++)
          if (!same_value(got.buf[k], ref.buf[k])) {
            ADD_FAILURE() << set_names()[set] << " " << str(l) << " differs from def at " << k;
            return;
          }
      }
      seed++;
    }
}
TEST(XLevel, SameBitsInEverySet) {
  same_bits_all_sets<float>();
  same_bits_all_sets<double>();
  same_bits_all_sets<c8>();
}

template <class T> bool finite(T v) {
  if constexpr (is_cplx<T>) return std::isfinite(v.re) && std::isfinite(v.im);
  else return std::isfinite(v);
}
template <class T> bool has_nan(T v) {
  if constexpr (is_cplx<T>) return v.re != v.re || v.im != v.im;
  else return v != v;
}

// alpha: zero (either sign) clears B over NaN without reading A; NaN gives NaN everywhere;
// infinity leaves nothing finite; 1, -1 and 2.5 solve.
template <class T> void alpha_specials() {
  auto fns = xlevel<T>();
  for (const letters &l : all_letters<T>())
    for (T alpha : {mk<T>(0), mk<T>(-0.0), mk<T>(NAN), mk<T>(INFINITY), mk<T>(1), mk<T>(-1), mk<T>(2.5)}) {
      int64_t m = 70, n = 67, ld = 71;
      call_shape c = shape_of(l);
      int64_t order = c.left ? m : n;
      mat<T> a(order, order, ld, 8), b(m, n, ld, 8);
      fill_triangle(a, c.upper, c.unit, 9);
      for (size_t set = 0; set < fns.size(); set += 7) {
        if (is_zero(alpha)) {
          for (size_t k = 0; k < b.buf.count; k++) b.buf[k] = nanv<T>();
          // With a unit diagonal A is not read at all.
          fns[set](l.side, l.uplo, l.transa, l.diag, &m, &n, &alpha, c.unit ? nullptr : a.p(), &ld, b.p(), &ld, 1, 1, 1, 1);
          for (int64_t j = 0; j < n; j++)
            for (int64_t i = 0; i < m; i++) ASSERT_TRUE(same_value(b.get(i, j), mk<T>(0))) << str(l);
        } else if (!finite(alpha)) {
          fill_random(b, 4);
          fns[set](l.side, l.uplo, l.transa, l.diag, &m, &n, &alpha, a.p(), &ld, b.p(), &ld, 1, 1, 1, 1);
          const bool nan = has_nan(alpha);
          for (int64_t j = 0; j < n; j++)
            for (int64_t i = 0; i < m; i++)
              ASSERT_TRUE(nan ? has_nan(b.get(i, j)) : !finite(b.get(i, j))) << str(l) << " alpha " << str(alpha);
        } else {
          ASSERT_TRUE(solve_and_check<T>(fns[set], l, m, n, alpha, 8, 11));
        }
      }
    }
}
TEST(XLevel, AlphaSpecials) {
  alpha_specials<float>();
  alpha_specials<double>();
  alpha_specials<c8>();
}

// n = 0 reads nothing but n and the options; m = 0 writes nothing.
TEST(XLevel, EmptyShapes) {
  int64_t zero = 0, five = 5, ld = 5;
  double b[25], alpha = 2;
  for (double &v : b) v = 7;
  for (int s = 0; s < 8; s++) {
    qor_blas_kernel_sets[s].xdtrsm("L", "U", "N", "N", nullptr, &zero, nullptr, nullptr, nullptr, nullptr, nullptr, 1, 1, 1, 1);
    double a[25];
    for (int k = 0; k < 25; k++) a[k] = k % 6 == 0 ? 1 : 0.5;
    qor_blas_kernel_sets[s].xdtrsm("R", "L", "T", "N", &zero, &five, &alpha, a, &ld, b, &ld, 1, 1, 1, 1);
    qor_blas_kernel_sets[s].xdtrsm("L", "L", "T", "N", &zero, &five, &alpha, a, &ld, b, &ld, 1, 1, 1, 1);
  }
  for (double v : b) EXPECT_EQ(v, 7);
}

// A subnormal on a non-unit diagonal (complex: in either part alone) sends the unchanged call
// to the solver that divides: the bits of that solver. With diag 'U' the blocked path runs.
template <class T> void subnormal_routing() {
  typedef real_of<T> R;
  const R sub = std::numeric_limits<R>::denorm_min() * 3;
  for (const letters &l : all_letters<T>())
    for (int part = 0; part < (is_cplx<T> ? 2 : 1); part++) {
      call_shape c = shape_of(l);
      int64_t m = 40, n = 150, order = c.left ? m : n, lda = order + 1, ldb = m + 1;
      mat<T> a(order, order, lda, 8), b(m, n, ldb, 8), want(m, n, ldb, 8), got(m, n, ldb, 8);
      fill_triangle(a, c.upper, c.unit, 21);
      if (c.unit) a.at(order / 2, order / 2) = mk<T>(sub, sub);
      else a.at(order / 2, order / 2) = part ? mk<T>(1, sub) : mk<T>(sub, 0);
      fill_random(b, 22);
      T alpha = mk<T>(1.5, -0.5);
      for (T al : {alpha, mk<T>(0)}) {
        want.load(b.copy());
        got.load(b.copy());
        if (!c.unit) divider<T>()(l.side, l.uplo, l.transa, l.diag, &m, &n, &al, a.p(), &lda, want.p(), &ldb, 1, 1, 1, 1);
        for (int s = 0; s < 8; s++) {
          got.load(b.copy());
          xlevel<T>()[s](l.side, l.uplo, l.transa, l.diag, &m, &n, &al, a.p(), &lda, got.p(), &ldb, 1, 1, 1, 1);
          if (c.unit) {
            if (!is_zero(al) && s == 0) {
              ASSERT_EQ(check_solution(l, al, a, b, got, m, n), "");
            }
            continue;
          }
          for (size_t k = 0; k < got.buf.count; k++)
            ASSERT_TRUE(same_value(got.buf[k], want.buf[k])) << set_names()[s] << " " << str(l) << " part " << part;
        }
      }
    }
}
TEST(XLevel, SubnormalDiagonalGoesToTheDivider) {
  subnormal_routing<float>();
  subnormal_routing<double>();
  subnormal_routing<c8>();
}

// Flush-to-zero and denormals-are-zero on for the scope.
struct ftz_scope {
  unsigned saved;
  ftz_scope() : saved(_mm_getcsr()) { _mm_setcsr(saved | 0x8040); }
  ~ftz_scope() { _mm_setcsr(saved); }
};

// A diagonal element so large that its reciprocal is subnormal: the blocked leaves would multiply
// by a reciprocal flushed to zero and return zeros; the x-level sends the call to the divider,
// which solves it.
template <class T> void huge_routing(T huge, double bscale) {
  for (bool ftz : {false, true})
    for (const letters &l : all_letters<T>(false)) {
      call_shape c = shape_of(l);
      int64_t m = 70, n = 66, order = c.left ? m : n, lda = order + 1, ldb = m + 1;
      mat<T> a(order, order, lda, 8), b(m, n, ldb, 8), want(m, n, ldb, 8), got(m, n, ldb, 8), leaf(m, n, ldb, 8);
      fill_triangle(a, c.upper, false, 31);
      a.at(3, 3) = huge;
      fill_random(b, 32);
      // The equation of the huge element has a right-hand side of its size: its unknowns are of
      // order one, while 1/d is subnormal.
      for (int64_t k = 0; k < (c.left ? n : m); k++) {
        T &v = c.left ? b.at(3, k) : b.at(k, 3);
        v = scaled(v, bscale);
      }
      T alpha = mk<T>(1), one = mk<T>(1);
      want.load(b.copy());
      got.load(b.copy());
      leaf.load(b.copy());
      {
        ftz_scope *scope = ftz ? new ftz_scope : nullptr;
        divider<T>()(l.side, l.uplo, l.transa, l.diag, &m, &n, &alpha, a.p(), &lda, want.p(), &ldb, 1, 1, 1, 1);
        for (int s = 0; s < 8; s++) {
          got.load(b.copy());
          xlevel<T>()[s](l.side, l.uplo, l.transa, l.diag, &m, &n, &alpha, a.p(), &lda, got.p(), &ldb, 1, 1, 1, 1);
          for (size_t k = 0; k < got.buf.count; k++)
            ASSERT_TRUE(same_value(got.buf[k], want.buf[k])) << set_names()[s] << " " << str(l) << " ftz " << ftz;
        }
        // What the blocked levels alone give: the row (or column) of the huge element is zero
        // under flush-to-zero.
        level<T>(2)[0](l.side, l.uplo, l.transa, l.diag, &m, &n, &one, a.p(), &lda, leaf.p(), &ldb, 1, 1, 1, 1);
        delete scope;
      }
      T x = c.left ? want.get(3, 0) : want.get(0, 3), y = c.left ? leaf.get(3, 0) : leaf.get(0, 3);
      EXPECT_FALSE(is_zero(x)) << str(l);
      if (ftz) {
        EXPECT_TRUE(is_zero(y)) << str(l);
      }
      EXPECT_EQ(check_solution(l, alpha, a, b, want, m, n), "") << "ftz " << ftz;
    }
}
TEST(XLevel, HugeDiagonalGoesToTheDivider) {
  huge_routing<float>(ldexpf(1.5f, 126), 1e38);
  huge_routing<double>(ldexp(1.5, 1022), 1e307);
  huge_routing<c8>(c8{3.0e38f, 3.0e38f}, 1e38);
}

// The blocked path allocates nothing: with every allocation failing (GEMM then takes its
// unbuffered road) the solves are still right.
TEST(XLevel, FailingAllocations) {
  qor_serv_free_buffers();
  qor_serv_test_fail_allocations(1);
  ASSERT_EQ(qor_serv_allocate(4096, 64), nullptr);
  const std::vector<std::pair<int64_t, int64_t>> left = {{300, 70}, {1100, 3}}, right = {{70, 300}, {1030, 20}};
  uint64_t seed = 70;
  auto shapes = [&](const letters &l) { return l.side[0] == 'L' ? left : right; };
  for (const letters &l : all_letters<float>(false))
    for (auto [m, n] : shapes(l)) ASSERT_TRUE(solve_and_check<float>(xlevel<float>()[0], l, m, n, 2.5f, 8, seed++));
  for (const letters &l : all_letters<double>(false))
    for (auto [m, n] : shapes(l)) ASSERT_TRUE(solve_and_check<double>(xlevel<double>()[0], l, m, n, 2.5, 8, seed++));
  for (const letters &l : all_letters<c8>(false))
    for (auto [m, n] : shapes(l)) ASSERT_TRUE(solve_and_check<c8>(xlevel<c8>()[0], l, m, n, c8{2.5f, 1}, 8, seed++));
  qor_serv_test_fail_allocations(0);
}

}  // namespace
