// The 28 triangular-solve leaves (single, double and single complex): bit for bit against a
// model of the column form and of the dot form with its pair passes and summation schemes,
// over sizes that cross the blocks of 4 and 8 and every peel, increments 1, 2, -1 and -3,
// array offsets and odd leading dimensions; the residual in long double; and the special
// cases: empty solves, unit diagonals never read, zero diagonals, the double-precision complex
// quotient, the conjugated divisor, and which results move with the arrays.
#include "l4_test.h"

#define L4_TRSV_PARAMS(T) (const int64_t *n, const T *a, const int64_t *lda, T *x, const int64_t *incx)
#define L4_TRSV_DECLARE(p, T)                                                                      \
  L4_DECLARE(void, p##trsv_unu, L4_TRSV_PARAMS(T))                                                 \
  L4_DECLARE(void, p##trsv_unn, L4_TRSV_PARAMS(T))                                                 \
  L4_DECLARE(void, p##trsv_lnu, L4_TRSV_PARAMS(T))                                                 \
  L4_DECLARE(void, p##trsv_lnn, L4_TRSV_PARAMS(T))                                                 \
  L4_DECLARE(void, p##trsv_utu, L4_TRSV_PARAMS(T))                                                 \
  L4_DECLARE(void, p##trsv_utn, L4_TRSV_PARAMS(T))                                                 \
  L4_DECLARE(void, p##trsv_ltu, L4_TRSV_PARAMS(T))                                                 \
  L4_DECLARE(void, p##trsv_ltn, L4_TRSV_PARAMS(T))
L4_TRSV_DECLARE(s, float)
L4_TRSV_DECLARE(d, double)
L4_TRSV_DECLARE(c, qor_complex8)
L4_DECLARE(void, ctrsv_ucu, L4_TRSV_PARAMS(qor_complex8))
L4_DECLARE(void, ctrsv_ucn, L4_TRSV_PARAMS(qor_complex8))
L4_DECLARE(void, ctrsv_lcu, L4_TRSV_PARAMS(qor_complex8))
L4_DECLARE(void, ctrsv_lcn, L4_TRSV_PARAMS(qor_complex8))

namespace {
using namespace l4;

template <class T> using leaf_fn = void L4_TRSV_PARAMS(T);

struct leaf_kind {
  const char *name;
  bool upper;
  char op;
  bool unit;
};
const leaf_kind kinds[12] = {{"unu", true, 'N', true},  {"unn", true, 'N', false}, {"lnu", false, 'N', true},
                             {"lnn", false, 'N', false}, {"utu", true, 'T', true},  {"utn", true, 'T', false},
                             {"ltu", false, 'T', true},  {"ltn", false, 'T', false}, {"ucu", true, 'C', true},
                             {"ucn", true, 'C', false},  {"lcu", false, 'C', true},  {"lcn", false, 'C', false}};

template <class T> leaf_fn<T> *leaf_of(int set, int kind) {
  static leaf_fn<float> *const s[8][8] = {L4_PER_SET(strsv_unu), L4_PER_SET(strsv_unn), L4_PER_SET(strsv_lnu),
                                          L4_PER_SET(strsv_lnn), L4_PER_SET(strsv_utu), L4_PER_SET(strsv_utn),
                                          L4_PER_SET(strsv_ltu), L4_PER_SET(strsv_ltn)};
  static leaf_fn<double> *const d[8][8] = {L4_PER_SET(dtrsv_unu), L4_PER_SET(dtrsv_unn), L4_PER_SET(dtrsv_lnu),
                                           L4_PER_SET(dtrsv_lnn), L4_PER_SET(dtrsv_utu), L4_PER_SET(dtrsv_utn),
                                           L4_PER_SET(dtrsv_ltu), L4_PER_SET(dtrsv_ltn)};
  static leaf_fn<c8> *const c[12][8] = {L4_PER_SET(ctrsv_unu), L4_PER_SET(ctrsv_unn), L4_PER_SET(ctrsv_lnu),
                                        L4_PER_SET(ctrsv_lnn), L4_PER_SET(ctrsv_utu), L4_PER_SET(ctrsv_utn),
                                        L4_PER_SET(ctrsv_ltu), L4_PER_SET(ctrsv_ltn), L4_PER_SET(ctrsv_ucu),
                                        L4_PER_SET(ctrsv_ucn), L4_PER_SET(ctrsv_lcu), L4_PER_SET(ctrsv_lcn)};
  if constexpr (std::is_same<T, float>::value) return s[kind][set];
  else if constexpr (std::is_same<T, double>::value) return d[kind][set];
  else return c[kind][set];
}

// ---- The model.

// The term of matrix element a and vector element v: a*v, or for complex P(a, v) =
// (ar vr - ai vi, ai vr + ar vi) and, conjugated, C(a, v) = (ar vr + ai vi, ar vi - ai vr).
template <class T> T mterm(T a, T v, bool cj) {
  if constexpr (is_cplx<T>) {
    if (cj) return T{a.re * v.re + a.im * v.im, a.re * v.im - a.im * v.re};
    return T{a.re * v.re - a.im * v.im, a.im * v.re + a.re * v.im};
  } else {
    return a * v;
  }
}
// t / d; single complex in double, numerator (dr tr + di ti, dr ti - di tr) over dr^2 + di^2,
// di negated for the conjugate.
template <class T> T mdiv(T t, T d, bool cj) {
  if constexpr (is_cplx<T>) {
    double dr = d.re, di = cj ? -(double)d.im : (double)d.im, tr = t.re, ti = t.im;
    double den = dr * dr + di * di;
    return T{(float)((dr * tr + di * ti) / den), (float)((dr * ti - di * tr) / den)};
  } else {
    return t / d;
  }
}

enum sch { dF, dS, dT, sF, sS, sG, cF, cT, cL };

// t minus the terms e by scheme s; peel is the peel array's address at the first term, 0 when
// the scheme has none.
template <class T> T msum(sch s, T t, const std::vector<T> &e, uintptr_t peel) {
  const size_t k = e.size(), es = is_cplx<T> ? 8 : sizeof(T);
  const size_t B = s == cF ? 4 : 8;
  size_t p = 0;
  bool vec = true;
  if (peel != 0 && peel % 16 != 0) {
    if (peel % es == 0) p = (16 - peel % 16) / es;
    else vec = false;
  }
  const T z = mk<T>(0);
  auto fwd = [&](T v, size_t from, size_t to) {
    for (size_t i = from; i < to; i++) v = sub(v, e[i]);
    return v;
  };
  auto bwd = [&](T v, size_t from, size_t to) {
    for (size_t i = to; i > from; i--) v = sub(v, e[i - 1]);
    return v;
  };
  auto second = [&](T v, size_t from, size_t r) {
    if (r < 4) return fwd(v, from, from + r);
    T l0 = v, l1 = z;
    for (size_t i = 0; i < r / 2 * 2; i++) {
      if (i % 2 == 0) l0 = sub(l0, e[from + i]);
      else l1 = sub(l1, e[from + i]);
    }
    v = add(l0, l1);
    if (r % 2 == 1) v = sub(v, e[from + r - 1]);
    return v;
  };
  if (!vec || k < p + B) {
    if (s == sG) return bwd(t, 0, k);
    if (s == cL && k >= 4) return second(t, 0, k);
    return fwd(t, 0, k);
  }
  t = fwd(t, 0, p);
  const size_t nv = (k - p) / B * B;
  auto E = [&](size_t q) { return e[p + q]; };
  switch (s) {
    case dF: {
      T P[2] = {t, z}, Q[2] = {z, z};
      for (size_t q = 0; q < nv; q++) {
        size_t m8 = q % 8;
        T *acc = (m8 == 0 || m8 == 1 || m8 == 4 || m8 == 5) ? P : Q;
        acc[q % 2] = sub(acc[q % 2], E(q));
      }
      t = add(add(P[0], Q[0]), add(P[1], Q[1]));
      break;
    }
    case dS: {
      T R[2] = {t, z};
      for (size_t q = 0; q < nv; q++) R[q % 2] = sub(R[q % 2], E(q));
      t = add(R[0], R[1]);
      break;
    }
    case dT: {
      T U[4][2] = {{t, z}, {z, z}, {z, z}, {z, z}};
      for (size_t q = 0; q < nv; q++) U[q % 8 / 2][q % 2] = sub(U[q % 8 / 2][q % 2], E(q));
      T V0 = add(add(U[0][0], U[1][0]), add(U[2][0], U[3][0])), V1 = add(add(U[0][1], U[1][1]), add(U[2][1], U[3][1]));
      t = add(V0, V1);
      break;
    }
    case sF: {
      T P[4] = {t, z, z, z}, Q[4] = {z, z, z, z};
      for (size_t q = 0; q < nv; q++) {
        T *acc = q % 8 < 4 ? P : Q;
        acc[q % 4] = sub(acc[q % 4], E(q));
      }
      T W[4];
      for (int l = 0; l < 4; l++) W[l] = add(P[l], Q[l]);
      t = add(add(W[0], W[2]), add(W[1], W[3]));
      break;
    }
    case sS: {
      T R[4] = {t, z, z, z};
      for (size_t q = 0; q < nv; q++) R[q % 4] = sub(R[q % 4], E(q));
      t = add(add(R[0], R[2]), add(R[1], R[3]));
      break;
    }
    case sG: {
      T S[8] = {t, z, z, z, z, z, z, z};
      for (size_t q = 0; q < nv; q++) S[q % 8] = sub(S[q % 8], E(q));
      t = add(add(add(add(add(add(add(S[0], S[1]), S[2]), S[3]), S[4]), S[5]), S[6]), S[7]);
      break;
    }
    default: {
      T L[2] = {t, z};
      for (size_t q = 0; q < nv; q++) L[q % 2] = sub(L[q % 2], E(q));
      t = add(L[0], L[1]);
    }
  }
  const size_t from = p + nv;
  if (s == sG) return bwd(t, from, k);
  if (s == cT || s == cL) return second(t, from, k - from);
  return fwd(t, from, k);
}

// The leaf on logical x (0-based), A(i, j) at a[i + j*lda]; xaddr(k) is the memory address of
// x's element k, used for the odd tail's peel.
template <class T>
void model_leaf(const leaf_kind &kd, int64_t n, const T *a, int64_t lda, std::vector<T> &x, int64_t inc,
                uintptr_t x_base) {
  auto A = [&](int64_t i, int64_t j) { return a[i + j * lda]; };
  auto addr = [&](int64_t i, int64_t j) { return (uintptr_t)(a + i + j * lda); };
  const bool cj = kd.op == 'C', up = kd.upper, unit = kd.unit;
  auto fin = [&](T t, int64_t j) { return unit ? t : mdiv(t, A(j, j), cj); };
  if (kd.op == 'N') {
    for (int64_t s = 0; s < n; s++) {
      int64_t j = up ? n - 1 - s : s;
      if (!unit) x[j] = mdiv(x[j], A(j, j), false);
      for (int64_t i = up ? 0 : j + 1; i < (up ? j : n); i++) x[i] = sub(x[i], mterm(A(i, j), x[j], false));
    }
    return;
  }
  const bool single = std::is_same<T, float>::value, dbl = std::is_same<T, double>::value;
  auto terms = [&](int64_t j, int64_t lo, int64_t hi, bool descending) {
    std::vector<T> e;
    if (descending)
      for (int64_t i = hi; i >= lo; i--) e.push_back(mterm(A(i, j), x[i], cj));
    else
      for (int64_t i = lo; i <= hi; i++) e.push_back(mterm(A(i, j), x[i], cj));
    return e;
  };
  if (inc == 1) {
    sch first = single ? sF : dbl ? dF : cF, second = single ? sS : dbl ? dS : cF, tail = single ? sF : dbl ? dT : cT;
    int64_t j = up ? 0 : n - 1;
    for (int64_t left = n; left >= 2; left -= 2) {
      int64_t f = j, s = up ? j + 1 : j - 1, lo = up ? 0 : f + 1, hi = up ? f - 1 : n - 1;
      uintptr_t peel = addr(lo, s);
      T tf = msum(first, x[f], terms(f, lo, hi, false), peel);
      T ts = msum(second, x[s], terms(s, lo, hi, false), peel);
      x[f] = fin(tf, f);
      x[s] = fin(sub(ts, mterm(A(f, s), x[f], cj)), s);
      j = up ? j + 2 : j - 2;
    }
    if (n % 2 == 1) {
      int64_t o = up ? n - 1 : 0, lo = up ? 0 : 1, hi = up ? n - 2 : n - 1;
      uintptr_t peel = x_base + (uintptr_t)lo * sizeof(T);
      x[o] = fin(msum(tail, x[o], terms(o, lo, hi, false), peel), o);
    }
    return;
  }
  for (int64_t s = 0; s < n; s++) {
    int64_t j = up ? s : n - 1 - s;
    T t;
    if (up) t = msum(single ? sG : dbl ? dT : cT, x[j], terms(j, 0, j - 1, false), single ? 0 : addr(0, j));
    else t = msum(single ? sG : dbl ? dT : cL, x[j], terms(j, j + 1, n - 1, true), 0);
    x[j] = fin(t, j);
  }
}

// A triangle with a dominant diagonal, so the solves are well conditioned.
template <class T> void fill_triangle(std::vector<T> &a, int64_t n, int64_t lda, bool upper, rng &r) {
  for (int64_t j = 0; j < n; j++)
    for (int64_t i = 0; i < n; i++) {
      bool in = upper ? i <= j : i >= j;
      T v = rnd<T>(r);
      if (i == j) v = add(v, mk<T>(re_of(v) < 0 ? -3 : 3));
      else if (in) v = mk<T>(re_of(v) / 2, im_of(v) / 2);
      else v = mk<T>(NAN, NAN);  // never read
      a[(size_t)(i + j * lda)] = v;
    }
}

template <class T> void sweep(int set) {
  rng r(sizeof(T) * 3 + 17);
  tally t;
  const int nk = is_cplx<T> ? 12 : 8;
  const int64_t ns[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 17, 20, 21, 32, 33};
  for (int kind = 0; kind < nk; kind++)
    for (int64_t n : ns)
      for (int64_t inc : {1, 2, -1, -3})
        for (size_t oa : offsets<T>())
          for (int64_t extra : {0, 1}) {
            const leaf_kind &kd = kinds[kind];
            size_t ox = offsets<T>()[r.next() % offsets<T>().size()];
            int64_t lda = n + extra + (n == 0 ? 1 : 0);
            buffer<T> a(mat_len(n, n, lda), oa);
            std::vector<T> av(a.count);
            fill_triangle(av, n, lda, kd.upper, r);
            for (size_t i = 0; i < a.count; i++) a[i] = av[i];
            // Unit leaves never read the diagonal: NaN there.
            if (kd.unit)
              for (int64_t i = 0; i < n; i++) a[(size_t)(i + i * lda)] = mk<T>(NAN, NAN);
            held<T> x(vlen(n, inc), ox, r);
            std::vector<T> want(n), b(n);
            for (int64_t k = 0; k < n; k++) want[k] = b[k] = x.orig[vidx(k, n, inc)];
            model_leaf(kd, n, a.data, lda, want, inc, (uintptr_t)x.p());
            // First-element addressing: element 1 handed over; the upper transposed leaves take
            // the lowest address.
            T *arg = x.p();
            if (inc < 0 && !(kd.upper && kd.op != 'N')) arg = x.p() + (n - 1) * -inc;
            leaf_of<T>(set, kind)(&n, n ? a.data : nullptr, &lda, n ? arg : nullptr, &inc);
            char what[160];
            snprintf(what, sizeof what, "%ctrsv_%s n=%lld inc=%lld lda=%lld off a=%zu x=%zu",
                     std::is_same<T, float>::value ? 's' : std::is_same<T, double>::value ? 'd' : 'c', kd.name,
                     (long long)n, (long long)inc, (long long)lda, oa, ox);
            std::vector<bool> hit(x.b.count, false);
            for (int64_t k = 0; k < n; k++) {
              size_t at = vidx(k, n, inc);
              hit[at] = true;
              if (!same(x.b[at], want[k]))
                t.fail(std::string(what) + ": x(" + std::to_string(k + 1) + ") = " + show(x.b[at]) + ", model " +
                       show(want[k]));
              // Residual: row k of op(T) times the solution against b, in long double.
              ld s = {0, 0};
              long double g = 0;
              for (int64_t i = 0; i < n; i++) {
                int64_t ri = kd.op == 'N' ? k : i, ci = kd.op == 'N' ? i : k;
                bool in = kd.upper ? ri <= ci : ri >= ci;
                if (!in) continue;
                ld e = ri == ci && kd.unit ? ld{1, 0} : to_ld(av[(size_t)(ri + ci * lda)]);
                if (kd.op == 'C') e = conj(e);
                ld xv = to_ld(x.b[vidx(i, n, inc)]);
                s = s + e * xv;
                g += mag(e) * mag(xv);
              }
              if (!(mag(s - to_ld(b[k])) <= 16 * eps<T>() * (long double)(n + 2) * (g + mag(to_ld(b[k])))))
                t.fail(std::string(what) + ": residual of row " + std::to_string(k + 1) + " too large");
            }
            for (size_t k = 0; k < x.b.count; k++)
              if (!hit[k] && !x.unchanged(k)) t.fail(std::string(what) + ": x storage between elements changed");
          }
  EXPECT_EQ(t.failures, 0);
}

using TrsvLeaves = SetTest;
TEST_P(TrsvLeaves, SingleAgainstModel) { sweep<float>(set_index()); }
TEST_P(TrsvLeaves, DoubleAgainstModel) { sweep<double>(set_index()); }
TEST_P(TrsvLeaves, ComplexAgainstModel) { sweep<c8>(set_index()); }
L4_SETS(TrsvLeaves);

// ---- Special cases.

TEST(TrsvLeavesRules, SmallCases) {
  int64_t zero = 0, one = 1, two = 2, lda = 2;
  // n = 0: nothing read.
  qor_blas_def_dtrsv_ltn(&zero, nullptr, &lda, nullptr, &one);
  qor_blas_def_ctrsv_ucn(&zero, nullptr, &lda, nullptr, &one);
  // n = 2, lower transposed: x(2) / T(2,2), then (x(1) - T(2,1) x(2)) / T(1,1).
  double a[4] = {2, 3, NAN, 5}, x[2] = {7, 10};
  qor_blas_def_dtrsv_ltn(&two, a, &lda, x, &one);
  EXPECT_EQ(x[1], 2.0);
  EXPECT_EQ(x[0], (7.0 - 3.0 * 2.0) / 2.0);
  // Unit diagonal: the NaN diagonal is never read.
  double au[4] = {NAN, 3, NAN, NAN}, xu[2] = {7, 10};
  qor_blas_def_dtrsv_ltu(&two, au, &lda, xu, &one);
  EXPECT_EQ(xu[1], 10.0);
  EXPECT_EQ(xu[0], 7.0 - 30.0);
  // A zero x(j) over a zero diagonal: NaN, spreading to every later unknown.
  float az[4] = {0, 1, NAN, 1}, xz[2] = {0, 1};
  qor_blas_def_strsv_lnn(&two, az, &lda, xz, &one);
  EXPECT_TRUE(isnan(xz[0]));
  EXPECT_TRUE(isnan(xz[1]));
}

TEST(TrsvLeavesRules, ComplexQuotient) {
  int64_t one = 1;
  // The denominator 2e60 formed in double, where it does not overflow.
  c8 d = {1e30f, 1e30f}, t = {1e30f, 0};
  qor_blas_def_ctrsv_lnn(&one, &d, &one, &t, &one);
  EXPECT_EQ(t.re, 0.5f);
  EXPECT_EQ(t.im, -0.5f);
  // T(j,j) = i, t = 1: plain transpose gives -i, conjugate transpose i.
  c8 di = {0, 1}, u = {1, 0}, v = {1, 0}, w = {1, 0}, s = {1, 0};
  qor_blas_def_ctrsv_utn(&one, &di, &one, &u, &one);
  qor_blas_def_ctrsv_ucn(&one, &di, &one, &v, &one);
  qor_blas_def_ctrsv_ltn(&one, &di, &one, &w, &one);
  qor_blas_def_ctrsv_lcn(&one, &di, &one, &s, &one);
  EXPECT_EQ(u.re, 0.0f);
  EXPECT_EQ(u.im, -1.0f);
  EXPECT_EQ(w.im, -1.0f);
  EXPECT_EQ(v.re, 0.0f);
  EXPECT_EQ(v.im, 1.0f);
  EXPECT_EQ(s.im, 1.0f);
}

// dtrsv_ltn with n = 13: moving A by 8 bytes moves only x(1)..x(5) (the passes with 8 terms or
// more change between the vector and the one-at-a-time sum); moving x by 8 bytes moves only the
// odd tail x(1). The column form is the same for every placement.
TEST(TrsvLeavesRules, WhatMovesWithTheArrays) {
  const int64_t n = 13, lda = 13, one = 1;
  rng r(99);
  std::vector<double> av((size_t)(n * lda));
  fill_triangle(av, n, lda, false, r);
  std::vector<double> b(n);
  for (auto &v : b) v = rnd<double>(r);
  int moved_a = 0, moved_x = 0;
  for (int trial = 0; trial < 40; trial++) {
    for (auto &v : b) v = rnd<double>(r);
    std::vector<double> res[3];
    for (int place = 0; place < 3; place++) {
      buffer<double> a(av.size(), place == 1 ? 8 : 0), x((size_t)n, place == 2 ? 8 : 0);
      for (size_t i = 0; i < av.size(); i++) a[i] = av[i];
      for (int64_t i = 0; i < n; i++) x[i] = b[i];
      qor_blas_def_dtrsv_ltn(&n, a.data, &lda, x.data, &one);
      res[place].assign(x.data, x.data + n);
    }
    for (int64_t i = 0; i < n; i++) {
      if (!same_bits(res[0][i], res[1][i])) {
        moved_a++;
        EXPECT_LT(i, 5) << "moving A changed x(" << i + 1 << ")";
      }
      if (!same_bits(res[0][i], res[2][i])) {
        moved_x++;
        EXPECT_EQ(i, 0) << "moving x changed x(" << i + 1 << ")";
      }
    }
    // Column form: no placement changes anything.
    std::vector<double> cres[2];
    for (int place = 0; place < 2; place++) {
      buffer<double> a(av.size(), place * 8), x((size_t)n, place * 8);
      for (size_t i = 0; i < av.size(); i++) a[i] = av[i];
      for (int64_t i = 0; i < n; i++) x[i] = b[i];
      qor_blas_def_dtrsv_lnn(&n, a.data, &lda, x.data, &one);
      cres[place].assign(x.data, x.data + n);
    }
    for (int64_t i = 0; i < n; i++) EXPECT_TRUE(same_bits(cres[0][i], cres[1][i]));
  }
  EXPECT_GT(moved_a, 0);
  EXPECT_GT(moved_x, 0);
}

}  // namespace
