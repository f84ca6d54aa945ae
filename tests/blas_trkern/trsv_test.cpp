// The blocked triangular solves (single, double, single complex) of every set and their leaves.
// Bit for bit against a model that cuts the triangle into the stated blocks of 32, solves each
// diagonal block with a scalar model of the leaves and hands every off-diagonal panel to the same
// GEMV front end with the same addresses (a copy of x with the same layout); and against a
// long-double solve. Sizes cross the block size, every letter and increments 1, 2, -1, -3,
// offsets within a 16-byte boundary and odd leading dimensions; the opposite triangle, the
// rows past n and a unit diagonal hold NaN.
#include "blas/interface/frontends.h"
#include "trmv_in_model.h"

namespace {
using namespace tk;

// t / op(d): real one division; single complex widened to double, t*conj(d) / (dr^2 + di^2),
// each part rounded once.
inline float divide(float t, float d, bool) { return t / d; }
inline double divide(double t, double d, bool) { return t / d; }
inline c8 divide(c8 t, c8 d, bool conj) {
  double dr = d.re, di = conj ? -(double)d.im : (double)d.im;
  double den = dr * dr + di * di;
  double nr = (double)t.re * dr + (double)t.im * di, ni = (double)t.im * dr - (double)t.re * di;
  return c8{(float)(nr / den), (float)(ni / den)};
}

// Leaf model on a block of order w at a0, the block's x element k at xs[k*inc] (k 0-based).
template <class T>
void leaf_model(bool upper, char op, bool unit, int64_t w, const T *a0, int64_t lda, T *xs, int64_t inc) {
  auto A = [&](int64_t i, int64_t j) { return a0[i + j * lda]; };
  auto X = [&](int64_t k) -> T & { return xs[k * inc]; };
  bool cj = op == 'C';
  auto oa = [&](int64_t i, int64_t j) { return cj ? conjv(A(i, j)) : A(i, j); };
  if (op == 'N') {
    for (int64_t t = 0; t < w; t++) {
      int64_t j = upper ? w - 1 - t : t;
      if (!unit) X(j) = divide(X(j), A(j, j), false);
      for (int64_t i = upper ? 0 : j + 1; i < (upper ? j : w); i++) X(i) = sub(X(i), mul(X(j), A(i, j)));
    }
    return;
  }
  for (int64_t t = 0; t < w; t++) {
    int64_t j = upper ? t : w - 1 - t;
    T s = X(j);
    for (int64_t i = upper ? 0 : j + 1; i < (upper ? j : w); i++) s = sub(s, mul(oa(i, j), X(i)));
    X(j) = unit ? s : divide(s, A(j, j), cj);
  }
}

template <class T>
void front_gemv(const char *trans, int64_t m, int64_t n, const T *a, int64_t lda, const T *v, int64_t inc, T *y) {
  T minus = mk<T>(-1), one = mk<T>(1);
  if constexpr (std::is_same_v<T, float>) qor_blas_sgemv(trans, &m, &n, &minus, a, &lda, v, &inc, &one, y, &inc, 1);
  else if constexpr (std::is_same_v<T, double>) qor_blas_dgemv(trans, &m, &n, &minus, a, &lda, v, &inc, &one, y, &inc, 1);
  else qor_blas_cgemv(trans, &m, &n, &minus, a, &lda, v, &inc, &one, y, &inc, 1);
}

// The blocked solve as stated, on the model's own copy of x (element i, 1-based, at x1 +
// (i-1)*inc; GEMV gets each segment's lowest address).
template <class T>
void model_trsv(const letters &l, int64_t n, const T *a, int64_t lda, T *x, int64_t inc) {
  if (n <= 0) return;
  trmv_case<T> c = decode<T>(l, n, inc, a, lda);
  char op = !c.trans ? 'N' : c.conj ? 'C' : 'T';
  T *x1 = inc > 0 ? x : x - (n - 1) * inc;
  auto X = [&](int64_t i) { return x1 + (i - 1) * inc; };
  auto low = [&](int64_t p, int64_t q) { return inc > 0 ? X(p) : X(q); };
  auto A = [&](int64_t i, int64_t j) { return a + (i - 1) + (j - 1) * lda; };
  auto leaf = [&](int64_t s, int64_t w) { leaf_model(c.upper, op, c.unit, w, A(s, s), lda, X(s), inc); };
  const int64_t B = 32;
  int64_t nb = n / B, r = n % B;
  if (op == 'N' && !c.upper) {
    for (int64_t j = 1; j <= nb; j++) {
      int64_t s = B * (j - 1) + 1;
      leaf(s, B);
      if (n - B * j > 0) front_gemv(l.trans, n - B * j, B, A(s + B, s), lda, low(s, s + B - 1), inc, low(s + B, n));
    }
    if (r > 0) leaf(B * nb + 1, r);
  } else if (op == 'N') {
    for (int64_t j = 1; j <= nb; j++) {
      int64_t s = n - B * j + 1;
      leaf(s, B);
      if (s > 1) front_gemv(l.trans, s - 1, B, A(1, s), lda, low(s, s + B - 1), inc, low(1, s - 1));
    }
    if (r > 0) leaf(1, r);
  } else if (!c.upper) {
    for (int64_t e = n; e >= 1; e -= B) {
      int64_t s = e >= B ? e - B + 1 : 1, w = e - s + 1;
      if (e < n) front_gemv(l.trans, n - e, w, A(e + 1, s), lda, low(e + 1, n), inc, low(s, e));
      leaf(s, w);
    }
  } else {
    for (int64_t s = 1; s <= n; s += B) {
      int64_t e = s + B - 1 < n ? s + B - 1 : n, w = e - s + 1;
      if (s > B) front_gemv(l.trans, s - 1, w, A(1, s), lda, low(1, s - 1), inc, low(s, e));
      leaf(s, w);
    }
  }
}

// Long-double solve of op(A) z = b.
template <class T> std::vector<ld> reference_trsv(const trmv_case<T> &c, const std::vector<T> &b) {
  int64_t n = c.n;
  std::vector<ld> z((size_t)n);
  for (int64_t i = 0; i < n; i++) z[(size_t)i] = to_ld(b[(size_t)i]);
  // op(A)(i, k) as a long double, 0-based.
  auto M = [&](int64_t i, int64_t k) {
    int64_t r = c.trans ? k : i, q = c.trans ? i : k;
    ld v = r == q && c.unit ? ld{1, 0} : to_ld(c.get(r, q));
    return c.conj ? conjl(v) : v;
  };
  // op(A) is upper triangular for (upper, N) and (lower, T/C): back substitution.
  bool back = c.upper != c.trans;
  for (int64_t t = 0; t < n; t++) {
    int64_t i = back ? n - 1 - t : t;
    ld s = z[(size_t)i];
    for (int64_t k = back ? i + 1 : 0; k < (back ? n : i); k++) s = s - M(i, k) * z[(size_t)k];
    ld d = M(i, i);
    long double den = d.re * d.re + d.im * d.im;
    z[(size_t)i] = ld{(s.re * d.re + s.im * d.im) / den, (s.im * d.re - s.re * d.im) / den};
  }
  return z;
}

template <class T> auto trsv_of(int set) {
  const qor_blas_kernel_set &k = qor_blas_kernel_sets[set];
  if constexpr (std::is_same_v<T, float>) return k.xstrsv;
  else if constexpr (std::is_same_v<T, double>) return k.xdtrsv;
  else return k.xctrsv;
}

template <class T> std::vector<std::pair<size_t, size_t>> offset_pairs() {
  if constexpr (std::is_same_v<T, double>) return {{0, 0}, {8, 8}, {0, 8}};
  else return {{0, 0}, {8, 8}, {4, 12}, {12, 4}};
}

// A well-conditioned triangle: off-diagonal elements of size at most 1/n, a diagonal of size at
// least 1, so the solution stays within a small factor of the right-hand side.
template <class T> T tri_elem(rng &r, int64_t i, int64_t j, int64_t n) {
  T v = rnd<T>(r);
  if (i != j) return mul(v, mk<T>(1.0 / (double)n));
  ld u = to_ld(v);
  return mk<T>(u.re < 0 ? -1 + (double)u.re : 1 + (double)u.re, 0.5 * (double)u.im);
}

template <class T> void run_trsv_table() {
  int failed = 0;
  uint64_t seed = 100;
  for (int64_t n : {0, 1, 5, 31, 32, 33, 40, 63, 64, 65, 97})
    for (int64_t pad = 0; pad < 2; pad++)
      for (const letters &l : letter_table())
        for (int64_t inc : {1, 2, -1, -3})
          for (auto [aoff, xoff] : offset_pairs<T>()) {
            if (failed >= 10) return;
            int64_t lda = (n > 1 ? n : 1) + pad;
            matrix<T> a(n, lda, aoff);
            trmv_case<T> c = decode<T>(l, n, inc, a.buf.data, lda);
            rng r(seed++);
            fill_triangle(a, c.upper, c.unit, [&](int64_t i, int64_t j) { return tri_elem<T>(r, i, j, n); });
            std::vector<T> abits(a.buf.data, a.buf.data + a.buf.count);
            std::vector<T> b((size_t)n);
            for (auto &v : b) v = rnd<T>(r);
            std::string what = letters_str(l) + " n=" + std::to_string(n) + " lda=" + std::to_string(lda) +
                               " inc=" + std::to_string(inc) + " aoff=" + std::to_string(aoff) +
                               " xoff=" + std::to_string(xoff);
            vector<T> xm(n, inc, xoff);
            xm.set(b);
            model_trsv(l, n, a.buf.data, lda, xm.ptr(), inc);
            std::vector<T> model = xm.logical();
            std::vector<ld> want = reference_trsv(c, b);
            long double top = 0;
            for (const ld &v : want) top = fmaxl(top, mag(v));
            for (int set = 0; set < 8; set++) {
              vector<T> x(n, inc, xoff);
              x.set(b);
              trsv_of<T>(set)(l.uplo, l.trans, l.diag, &n, a.buf.data, &lda, x.ptr(), &inc, 1, 1, 1);
              std::vector<T> got = x.logical();
              const char *name = qor_blas_kernel_sets[set].name;
              if (!x.gaps_intact() || memcmp(abits.data(), a.buf.data, abits.size() * sizeof(T)) != 0) {
                ADD_FAILURE() << name << " wrote outside x: " << what;
                failed++;
              }
              for (int64_t i = 0; i < n; i++) {
                if (!same_value(got[(size_t)i], model[(size_t)i])) {
                  ADD_FAILURE() << name << " vs model: x[" << i << "] = " << str(got[(size_t)i]) << ", expected "
                                << str(model[(size_t)i]) << "; " << what;
                  failed++;
                  break;
                }
                if (set == 0 && !within(got[(size_t)i], want[(size_t)i], top, 16 * (n + 2) * eps<T>())) {
                  ADD_FAILURE() << "vs long double: x[" << i << "] = " << str(got[(size_t)i]) << "; " << what;
                  failed++;
                  break;
                }
              }
            }
          }
}

TEST(Trsv, SingleBlocksAgainstModelAndReference) { run_trsv_table<float>(); }
TEST(Trsv, DoubleBlocksAgainstModelAndReference) { run_trsv_table<double>(); }
TEST(Trsv, ComplexBlocksAgainstModelAndReference) { run_trsv_table<c8>(); }

// Each leaf on its own, with the addressing of its convention for a negative increment: x(1)
// for the un, ln, lt and lc leaves, the lowest address (x(n)) for the ut and uc leaves.
struct leaf_entry {
  const char *name;
  bool upper;
  char op;
  bool unit;
};
const leaf_entry leaf_table[] = {
    {"unu", true, 'N', true},   {"unn", true, 'N', false},  {"lnu", false, 'N', true},  {"lnn", false, 'N', false},
    {"utu", true, 'T', true},   {"utn", true, 'T', false},  {"ltu", false, 'T', true},  {"ltn", false, 'T', false},
    {"ucu", true, 'C', true},   {"ucn", true, 'C', false},  {"lcu", false, 'C', true},  {"lcn", false, 'C', false}};

template <class T> leaf_fn<T> *leaf_of(int k) {
#define TK_REAL_LEAVES(p) \
  {qor_blas_def_##p##trsv_unu, qor_blas_def_##p##trsv_unn, qor_blas_def_##p##trsv_lnu, qor_blas_def_##p##trsv_lnn, \
   qor_blas_def_##p##trsv_utu, qor_blas_def_##p##trsv_utn, qor_blas_def_##p##trsv_ltu, qor_blas_def_##p##trsv_ltn}
  static leaf_fn<float> *const s[8] = TK_REAL_LEAVES(s);
  static leaf_fn<double> *const d[8] = TK_REAL_LEAVES(d);
  static leaf_fn<c8> *const c[12] = {qor_blas_def_ctrsv_unu, qor_blas_def_ctrsv_unn, qor_blas_def_ctrsv_lnu,
                                     qor_blas_def_ctrsv_lnn, qor_blas_def_ctrsv_utu, qor_blas_def_ctrsv_utn,
                                     qor_blas_def_ctrsv_ltu, qor_blas_def_ctrsv_ltn, qor_blas_def_ctrsv_ucu,
                                     qor_blas_def_ctrsv_ucn, qor_blas_def_ctrsv_lcu, qor_blas_def_ctrsv_lcn};
#undef TK_REAL_LEAVES
  if constexpr (std::is_same_v<T, float>) return s[k];
  else if constexpr (std::is_same_v<T, double>) return d[k];
  else return c[k];
}

template <class T> void leaves_alone() {
  int count = is_cplx<T> ? 12 : 8;
  for (int k = 0; k < count; k++) {
    const leaf_entry &e = leaf_table[k];
    for (int64_t n : {1, 3, 7, 32})
      for (int64_t inc : {1, -2}) {
        int64_t lda = n + 1;
        matrix<T> a(n, lda, 8);
        rng r((uint64_t)(k * 100 + n));
        fill_triangle(a, e.upper, e.unit, [&](int64_t i, int64_t j) { return tri_elem<T>(r, i, j, n); });
        std::vector<T> b((size_t)n);
        for (auto &v : b) v = rnd<T>(r);
        vector<T> x(n, inc, 0), xm(n, inc, 0);
        x.set(b);
        xm.set(b);
        // The model steps from the logical first element.
        T *first = inc > 0 ? xm.ptr() : xm.ptr() - (n - 1) * inc;
        leaf_model(e.upper, e.op, e.unit, n, a.buf.data, lda, first, inc);
        T *arg = e.upper && e.op != 'N' ? x.ptr() : (inc > 0 ? x.ptr() : x.ptr() - (n - 1) * inc);
        leaf_of<T>(k)(&n, a.buf.data, &lda, arg, &inc);
        std::vector<T> got = x.logical(), want = xm.logical();
        for (int64_t i = 0; i < n; i++)
          EXPECT_TRUE(same_value(got[(size_t)i], want[(size_t)i]))
              << e.name << " n=" << n << " inc=" << inc << " x[" << i << "] = " << str(got[(size_t)i]) << " vs "
              << str(want[(size_t)i]);
        EXPECT_TRUE(x.gaps_intact()) << e.name;
      }
  }
}
TEST(TrsvLeaves, AddressingAndOrder) {
  leaves_alone<float>();
  leaves_alone<double>();
  leaves_alone<c8>();
}

// A zero diagonal element is divided by: infinities and NaNs come out and travel on through
// the later blocks.
TEST(Trsv, ZeroDiagonalPropagates) {
  int64_t n = 40, lda = 41, inc = 1;
  for (const char *uplo : {"U", "L"}) {
    matrix<float> a(n, lda, 0);
    rng r(5);
    fill_triangle(a, uplo[0] == 'U', false, [&](int64_t i, int64_t j) { return tri_elem<float>(r, i, j, n); });
    // The element solved first: the last for an upper triangle, the first for a lower one.
    int64_t first = uplo[0] == 'U' ? n - 1 : 0;
    a.at(first, first) = 0;
    vector<float> x(n, inc, 0);
    for (int64_t i = 0; i < n; i++) x[i] = 1;
    qor_blas_kernel_sets[0].xstrsv(uplo, "N", "N", &n, a.buf.data, &lda, x.ptr(), &inc, 1, 1, 1);
    EXPECT_TRUE(isinf(x[first])) << uplo;
    // Every other element takes an infinite product in the same block or through a panel.
    int64_t other = uplo[0] == 'U' ? 0 : n - 1;
    EXPECT_FALSE(isfinite(x[other])) << uplo << " " << x[other];
  }
}

}  // namespace
