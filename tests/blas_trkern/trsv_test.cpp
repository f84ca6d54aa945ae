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

// The leaves' model. Column form (no transpose): x(j) divided, then T(i, j)*x(j) subtracted from
// every later row, in column order. Dot form (transposed): each unknown is t = x(j) minus its k
// terms in a fixed term order, dealt by a summation scheme; with unit stride the unknowns go in
// pairs (F, S), both sums over the same solved rows, and the coupling term T(F, S)*x(F) is
// subtracted from t_S last, after x(F) is solved; an odd unknown is left to a tail of its own.
// Other strides solve one unknown at a time.
//
// A scheme: a peel of p terms one at a time, p set by the address of the peel array's element of
// the first term (0 on a 16-byte boundary, else the elements up to it; an address off the
// element size leaves everything one at a time); then, when at least B terms remain, a vector
// part of B*floor((k - p)/B) terms dealt into partial sums (t after the peel in the first, the
// others from zero), reduced in the scheme's order; then the leftover one at a time.
enum class sch { dF, dS, dT, sF, sS, sG, cF, cT, cL };

struct scheme_shape {
  int block;      // B
  int accs, lanes; // accumulators and lanes of each
};
inline scheme_shape shape_of(sch s) {
  switch (s) {
    case sch::dF: return {8, 2, 2};
    case sch::dS: return {8, 1, 2};
    case sch::dT: return {8, 4, 2};
    case sch::sF: return {8, 2, 4};
    case sch::sS: return {8, 1, 4};
    case sch::sG: return {8, 8, 1};
    case sch::cF: return {4, 1, 2};
    default: return {8, 1, 2};  // cT, cL
  }
}
// Accumulator of vector-part term q (its lane is q mod lanes).
inline int acc_of(sch s, int64_t q) {
  switch (s) {
    case sch::dF: return (q % 8 == 2 || q % 8 == 3 || q % 8 == 6 || q % 8 == 7) ? 1 : 0;
    case sch::dT: return (int)(q % 8 / 2);
    case sch::sF: return q % 8 < 4 ? 0 : 1;
    case sch::sG: return (int)(q % 8);
    default: return 0;
  }
}
// acc[a][l] reduced in the scheme's order.
template <class T> T reduce_accs(sch s, const std::vector<std::vector<T>> &acc) {
  switch (s) {
    case sch::dF: return add(add(acc[0][0], acc[1][0]), add(acc[0][1], acc[1][1]));
    case sch::dT: {
      T v[2];
      for (int l = 0; l < 2; l++) v[l] = add(add(acc[0][l], acc[1][l]), add(acc[2][l], acc[3][l]));
      return add(v[0], v[1]);
    }
    case sch::sF: {
      T w[4];
      for (int l = 0; l < 4; l++) w[l] = add(acc[0][l], acc[1][l]);
      return add(add(w[0], w[2]), add(w[1], w[3]));
    }
    case sch::sS: return add(add(acc[0][0], acc[0][2]), add(acc[0][1], acc[0][3]));
    case sch::sG: {
      T r = acc[0][0];
      for (int a = 1; a < 8; a++) r = add(r, acc[a][0]);
      return r;
    }
    default: return add(acc[0][0], acc[0][1]);  // dS, cF, cT, cL
  }
}

// The secondary pass of cT and cL over the r terms e[from..from + r): four or more go pairwise
// into two fresh lanes (lane 0 from t, lane 1 from zero, the first term to lane 0), reduced as
// lane 0 + lane 1, an odd last one alone; fewer than four one at a time.
template <class T> T secondary_pass(T t, const std::vector<T> &e, size_t from, size_t r) {
  if (r < 4) {
    for (size_t i = from; i < from + r; i++) t = sub(t, e[i]);
    return t;
  }
  T lane[2] = {t, zero<T>()};
  size_t even = r / 2 * 2;
  for (size_t q = 0; q < even; q++) lane[q % 2] = sub(lane[q % 2], e[from + q]);
  t = add(lane[0], lane[1]);
  if (r % 2) t = sub(t, e[from + r - 1]);
  return t;
}

// t minus the terms e in term order by scheme s; peel is the address of the peel array's
// element of the first term, or 0 where the scheme has no peel array.
template <class T> T run_scheme(sch s, T t, const std::vector<T> &e, uintptr_t peel) {
  const scheme_shape sh = shape_of(s);
  const size_t k = e.size(), size = sizeof(T);
  size_t p = 0;
  bool vector_ok = true;
  if (peel != 0 && peel % 16 != 0) {
    if (peel % size == 0) p = (16 - peel % 16) / size;
    else vector_ok = false;
  }
  if (!vector_ok || k < p + (size_t)sh.block) {
    if (s == sch::sG) {
      for (size_t i = k; i-- > 0;) t = sub(t, e[i]);
    } else if (s == sch::cL && k >= 4) {
      t = secondary_pass(t, e, 0, k);
    } else {
      for (size_t i = 0; i < k; i++) t = sub(t, e[i]);
    }
    return t;
  }
  for (size_t i = 0; i < p; i++) t = sub(t, e[i]);
  std::vector<std::vector<T>> acc((size_t)sh.accs, std::vector<T>((size_t)sh.lanes, zero<T>()));
  acc[0][0] = t;
  size_t vec = (k - p) / (size_t)sh.block * (size_t)sh.block;
  for (size_t q = 0; q < vec; q++) {
    T &slot = acc[(size_t)acc_of(s, (int64_t)q)][q % (size_t)sh.lanes];
    slot = sub(slot, e[p + q]);
  }
  t = reduce_accs(s, acc);
  size_t from = p + vec;
  if (s == sch::sG) {
    for (size_t i = k; i-- > from;) t = sub(t, e[i]);
  } else if (s == sch::cT || s == sch::cL) {
    t = secondary_pass(t, e, from, k - from);
  } else {
    for (size_t i = from; i < k; i++) t = sub(t, e[i]);
  }
  return t;
}

// The schemes of a precision: unit-stride first and second unknowns, odd tail, general stride
// of the upper and of the lower leaves, and whether the upper general stride peels on A.
struct leaf_schemes {
  sch first, second, tail, gen_upper, gen_lower;
  bool gen_upper_peel;
};
template <class T> leaf_schemes schemes_of() {
  if constexpr (std::is_same_v<T, float>) return {sch::sF, sch::sS, sch::sF, sch::sG, sch::sG, false};
  else if constexpr (std::is_same_v<T, double>) return {sch::dF, sch::dS, sch::dT, sch::dT, sch::dT, true};
  else return {sch::cF, sch::cF, sch::cT, sch::cT, sch::cL, true};
}

// Leaf model on a block of order w at a0, the block's x element k (1-based) at xs[(k-1)*inc]
// whatever the sign of inc.
template <class T>
void leaf_model(bool upper, char op, bool unit, int64_t w, const T *a0, int64_t lda, T *xs, int64_t inc) {
  auto A = [&](int64_t i, int64_t j) { return a0[(i - 1) + (j - 1) * lda]; };
  auto Aaddr = [&](int64_t i, int64_t j) { return (uintptr_t)a0 + (uintptr_t)((i - 1) + (j - 1) * lda) * sizeof(T); };
  auto X = [&](int64_t k) -> T & { return xs[(k - 1) * inc]; };
  const bool cj = op == 'C';
  // The term of matrix element (i, j) with x(i): P(a, v), or C(a, v) = P(conj(a), v).
  auto term = [&](int64_t i, int64_t j) { return mul(cj ? conjv(A(i, j)) : A(i, j), X(i)); };
  auto finish = [&](T t, int64_t j) { return unit ? t : divide(t, A(j, j), cj); };
  if (op == 'N') {
    for (int64_t step = 0; step < w; step++) {
      int64_t j = upper ? w - step : step + 1;
      if (!unit) X(j) = divide(X(j), A(j, j), false);
      for (int64_t i = upper ? 1 : j + 1; i <= (upper ? j - 1 : w); i++) X(i) = sub(X(i), mul(A(i, j), X(j)));
    }
    return;
  }
  const leaf_schemes ls = schemes_of<T>();
  // Terms of column j over rows lo..hi, ascending or descending.
  auto terms = [&](int64_t j, int64_t lo, int64_t hi, bool descending) {
    std::vector<T> e;
    for (int64_t r = 0; r <= hi - lo; r++) e.push_back(term(descending ? hi - r : lo + r, j));
    return e;
  };
  if (inc != 1) {
    for (int64_t step = 0; step < w; step++) {
      int64_t j = upper ? step + 1 : w - step;
      T t = upper ? run_scheme(ls.gen_upper, X(j), terms(j, 1, j - 1, false), ls.gen_upper_peel ? Aaddr(1, j) : 0)
                  : run_scheme(ls.gen_lower, X(j), terms(j, j + 1, w, true), 0);
      X(j) = finish(t, j);
    }
    return;
  }
  int64_t F = upper ? 1 : w;
  for (int64_t left = w; left >= 2; left -= 2, F += upper ? 2 : -2) {
    int64_t S = upper ? F + 1 : F - 1, lo = upper ? 1 : F + 1, hi = upper ? F - 1 : w;
    uintptr_t peel = Aaddr(lo, S);
    T tF = run_scheme(ls.first, X(F), terms(F, lo, hi, false), peel);
    T tS = run_scheme(ls.second, X(S), terms(S, lo, hi, false), peel);
    X(F) = finish(tF, F);
    T coupling = mul(cj ? conjv(A(F, S)) : A(F, S), X(F));
    X(S) = finish(sub(tS, coupling), S);
  }
  if (w % 2 == 1) {
    int64_t j = upper ? w : 1, lo = upper ? 1 : 2, hi = upper ? w - 1 : w;
    uintptr_t peel = (uintptr_t)xs + (uintptr_t)(lo - 1) * sizeof(T);
    X(j) = finish(run_scheme(ls.tail, X(j), terms(j, lo, hi, false), peel), j);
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

// Each leaf on its own, in every set, against the model: sizes around the schemes' block sizes
// and peels, every increment, A and x at every offset within 16 bytes (the dot forms depend on
// them), odd leading dimensions. A negative increment is handed over by the leaf's convention:
// x(1) for the un, ln, lt and lc leaves, the lowest address (x(n)) for the ut and uc leaves.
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

#define TK_L8(set, p)                                                                                         \
  qor_blas_##set##_##p##trsv_unu, qor_blas_##set##_##p##trsv_unn, qor_blas_##set##_##p##trsv_lnu,           \
      qor_blas_##set##_##p##trsv_lnn, qor_blas_##set##_##p##trsv_utu, qor_blas_##set##_##p##trsv_utn,       \
      qor_blas_##set##_##p##trsv_ltu, qor_blas_##set##_##p##trsv_ltn
#define TK_REAL_ROW(set, p) {TK_L8(set, p)}
#define TK_CPLX_ROW(set, p) \
  {TK_L8(set, c), qor_blas_##set##_ctrsv_ucu, qor_blas_##set##_ctrsv_ucn, qor_blas_##set##_ctrsv_lcu, qor_blas_##set##_ctrsv_lcn}
#define TK_EACH_SET(M, p) \
  {M(def, p), M(cnr_def, p), M(vq, p), M(vq3, p), M(avx, p), M(avx2, p), M(avx512_dyr, p), M(avx512, p)}
// Leaf k of leaf_table in set `set` (set-table order).
template <class T> leaf_fn<T> *leaf_of(int set, int k) {
  static leaf_fn<float> *const s[8][8] = TK_EACH_SET(TK_REAL_ROW, s);
  static leaf_fn<double> *const d[8][8] = TK_EACH_SET(TK_REAL_ROW, d);
  static leaf_fn<c8> *const c[8][12] = TK_EACH_SET(TK_CPLX_ROW, c);
  if constexpr (std::is_same_v<T, float>) return s[set][k];
  else if constexpr (std::is_same_v<T, double>) return d[set][k];
  else return c[set][k];
}
#undef TK_EACH_SET
#undef TK_CPLX_ROW
#undef TK_REAL_ROW
#undef TK_L8

template <class T> void leaves_alone() {
  int count = is_cplx<T> ? 12 : 8, failed = 0;
  uint64_t seed = 7;
  for (int k = 0; k < count; k++) {
    const leaf_entry &e = leaf_table[k];
    for (int64_t n : {0, 1, 2, 3, 5, 8, 9, 12, 13, 16, 19, 32, 37})
      for (int64_t pad = 0; pad < 2; pad++)
        for (int64_t inc : {1, 2, -1, -3})
          for (auto [aoff, xoff] : offset_pairs<T>()) {
            if (failed >= 10) return;
            int64_t lda = (n > 1 ? n : 1) + pad;
            matrix<T> a(n, lda, aoff);
            rng r(seed++);
            fill_triangle(a, e.upper, e.unit, [&](int64_t i, int64_t j) { return tri_elem<T>(r, i, j, n); });
            std::vector<T> abits(a.buf.data, a.buf.data + a.buf.count);
            std::vector<T> b((size_t)n);
            for (auto &v : b) v = rnd<T>(r);
            vector<T> xm(n, inc, xoff);
            xm.set(b);
            // The model steps from the logical first element.
            leaf_model(e.upper, e.op, e.unit, n, a.buf.data, lda, xm.ptr() + vidx(0, n, inc), inc);
            std::vector<T> want = xm.logical();
            for (int set = 0; set < 8 && failed < 10; set++) {
              vector<T> x(n, inc, xoff);
              x.set(b);
              T *arg = e.upper && e.op != 'N' ? x.ptr() : x.ptr() + vidx(0, n, inc);
              leaf_of<T>(set, k)(&n, a.buf.data, &lda, arg, &inc);
              std::vector<T> got = x.logical();
              std::string what = std::string(qor_blas_kernel_sets[set].name) + " " + e.name + " n=" +
                                 std::to_string(n) + " lda=" + std::to_string(lda) + " inc=" + std::to_string(inc) +
                                 " aoff=" + std::to_string(aoff) + " xoff=" + std::to_string(xoff);
              if (!x.gaps_intact() || memcmp(abits.data(), a.buf.data, abits.size() * sizeof(T)) != 0) {
                ADD_FAILURE() << "wrote outside x: " << what;
                failed++;
              }
              for (int64_t i = 0; i < n; i++)
                if (!same_value(got[(size_t)i], want[(size_t)i])) {
                  ADD_FAILURE() << what << ": x[" << i << "] = " << str(got[(size_t)i]) << ", model "
                                << str(want[(size_t)i]);
                  failed++;
                  break;
                }
            }
          }
  }
}
TEST(TrsvLeaves, AddressingAndOrder) {
  leaves_alone<float>();
  leaves_alone<double>();
  leaves_alone<c8>();
}

// Values fixed independently of any model: the single complex division is taken in double, so
// (1e30, 0) / (1e30, 1e30) does not overflow; the conjugate-transposed leaves divide by the
// conjugate of the diagonal; a pair pass of two unknowns subtracts the coupling term after
// solving the first.
TEST(TrsvLeaves, StatedValues) {
  int64_t one = 1, two = 2, inc = 1;
  c8 d = {1e30f, 1e30f}, x = {1e30f, 0};
  qor_blas_def_ctrsv_lnn(&one, &d, &one, &x, &inc);
  EXPECT_TRUE(same_bits(x, c8{0.5f, -0.5f})) << str(x);
  c8 i_diag = {0, 1};
  for (auto leaf : {qor_blas_def_ctrsv_utn, qor_blas_def_ctrsv_ltn, qor_blas_def_ctrsv_ucn, qor_blas_def_ctrsv_lcn}) {
    c8 t = {1, 0};
    leaf(&one, &i_diag, &one, &t, &inc);
    bool conj = leaf == qor_blas_def_ctrsv_ucn || leaf == qor_blas_def_ctrsv_lcn;
    EXPECT_TRUE(same_bits(t, c8{0, conj ? 1.0f : -1.0f})) << str(t);
  }
  // Lower, transposed, n = 2: x(2) := x(2)/T(2, 2), then x(1) := (x(1) - T(2, 1)*x(2))/T(1, 1).
  double a[4] = {4, 3, NAN, 2}, v[2] = {10, 5};
  qor_blas_def_dtrsv_ltn(&two, a, &two, v, &inc);
  EXPECT_EQ(v[1], 2.5);
  EXPECT_EQ(v[0], (10 - 3 * 2.5) / 4);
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
