// Triangular-solve leaves in single, double and single-complex precision: op(T)*x = b solved
// in place for one diagonal block. A stored diagonal is divided by (single complex: widened to
// double, numerator t*conj(d) over dr^2 + di^2 there, each part rounded back once); nothing is
// tested for zero, so a zero diagonal gives IEEE infinities or NaNs that travel on.
//
// No transpose, the column form: x(j) is divided, then x(j)*T(i, j) is subtracted from every
// later row. Each x(i) receives its subtractions in column order whatever the path, so these
// results depend on no address.
//
// Transposed, the dot form: x(j) := (x(j) - sum of T(i, j)*x(i) over the solved rows) / T(j, j),
// the sum taken as t minus k terms in a fixed term order by a summation scheme: a peel of p
// terms one at a time, a vector part of B*floor((k - p)/B) terms dealt into partial sums (t in
// the first, the others from zero), their reduction in a fixed order, then the leftover terms.
// The peel reaches a 16-byte boundary of one array (the peel array), so the last bits of a
// dot-form result can depend on where A or x lies. With unit stride two unknowns are solved per
// pass (both sums over the same solved rows, one peel for both), the odd one last on its own;
// other strides solve one unknown per pass.
#include "blas/kernels/common/complex_ops.h"
#include "blas/kernels/common/trsv_leaves.h"

QOR_CLASS_BEGIN
namespace {

typedef qor_complex8 c8;

// t - a*v for the matrix element a: P(a, v) = (ar*vr - ai*vi, ai*vr + ar*vi), or with Conj
// C(a, v) = (ar*vr + ai*vi, ar*vi - ai*vr); the term is formed whole, then subtracted.
template <bool Conj> inline float term(float a, float v) { return a * v; }
template <bool Conj> inline double term(double a, double v) { return a * v; }
template <bool Conj> inline c8 term(c8 a, c8 v) {
  if (Conj) return c8{rounded(a.re * v.re) + rounded(a.im * v.im), rounded(a.re * v.im) - rounded(a.im * v.re)};
  return c8{rounded(a.re * v.re) - rounded(a.im * v.im), rounded(a.im * v.re) + rounded(a.re * v.im)};
}
inline float minus(float t, float u) { return t - u; }
inline double minus(double t, double u) { return t - u; }
inline c8 minus(c8 t, c8 u) { return c8{t.re - u.re, t.im - u.im}; }
inline float plus(float t, float u) { return t + u; }
inline double plus(double t, double u) { return t + u; }
inline c8 plus(c8 t, c8 u) { return c8{t.re + u.re, t.im + u.im}; }

// t / d (conj(d) for the conjugate-transposed leaves). Single complex in double: products of
// widened floats are exact there, and nothing a single-precision d can hold overflows or
// underflows in dr^2 + di^2.
template <bool Conj> inline float quot(float t, float d) { return t / d; }
template <bool Conj> inline double quot(double t, double d) { return t / d; }
template <bool Conj> inline c8 quot(c8 t, c8 d) {
  double dr = d.re, di = Conj ? -(double)d.im : (double)d.im, tr = t.re, ti = t.im;
  double den = rounded(dr * dr) + rounded(di * di);
  return c8{(float)((rounded(dr * tr) + rounded(di * ti)) / den), (float)((rounded(dr * ti) - rounded(di * tr)) / den)};
}

// Summation schemes. Partial sums are numbered by how the reduction reads them.
enum scheme { dF, dS, dT, sF, sS, sG, cF, cT, cL };

constexpr int block_of(scheme s) { return s == cF ? 4 : 8; }
constexpr int partials_of(scheme s) {
  return s == dF || s == sS ? 4 : s == dS || s == cF || s == cT || s == cL ? 2 : 8;
}

// Partial sum of vector-part term q.
constexpr int partial_of(scheme s, qor_int q) {
  switch (s) {
    case dF: return (int)((q % 8 / 2) % 2 * 2 + q % 2);  // P0 P1 Q0 Q1 P0 P1 Q0 Q1
    case dT: return (int)(q % 8);                         // U0 lanes 0,1, U1 lanes 0,1, ...
    case sF: return (int)(q % 8);                         // P lanes 0-3, Q lanes 0-3
    case sS: return (int)(q % 4);
    case sG: return (int)(q % 8);
    default: return (int)(q % 2);                         // dS, cF, cT, cL: two lanes
  }
}

template <scheme S, class T> T reduce(const T *u) {
  switch (S) {
    case dF: return plus(plus(u[0], u[2]), plus(u[1], u[3]));
    case dT: {
      T v0 = plus(plus(u[0], u[2]), plus(u[4], u[6])), v1 = plus(plus(u[1], u[3]), plus(u[5], u[7]));
      return plus(v0, v1);
    }
    case sF: {
      T w[4];
      for (int l = 0; l < 4; l++) w[l] = plus(u[l], u[4 + l]);
      return plus(plus(w[0], w[2]), plus(w[1], w[3]));
    }
    case sS: return plus(plus(u[0], u[2]), plus(u[1], u[3]));
    case sG: {
      T s = u[0];
      for (int l = 1; l < 8; l++) s = plus(s, u[l]);
      return s;
    }
    default: return plus(u[0], u[1]);
  }
}

// The secondary pass of cT and cL over terms [from, from + r): 2*floor(r/2) of them alternately
// into a fresh pair of lanes (the first from t, the second from zero) when r >= 4, then a last
// odd one alone; fewer than four one at a time.
template <class T, class Term> T secondary(T t, qor_int from, qor_int r, Term e) {
  if (r < 4) {
    for (qor_int i = from; i < from + r; i++) t = minus(t, e(i));
    return t;
  }
  T l[2] = {t, T{}};
  qor_int m = r / 2 * 2;
  for (qor_int i = 0; i < m; i++) l[i % 2] = minus(l[i % 2], e(from + i));
  t = plus(l[0], l[1]);
  if (r % 2 == 1) t = minus(t, e(from + r - 1));
  return t;
}

// t minus the k terms e(0..k-1) by scheme S; peel_at is the peel array's element of the first
// term, or null for a scheme without a peel array.
template <scheme S, class T, class Term> T scheme_sum(T t, qor_int k, const void *peel_at, Term e) {
  constexpr int B = block_of(S), NP = partials_of(S);
  qor_int p = 0;
  bool vector = true;
  if (peel_at) {
    uintptr_t ad = (uintptr_t)peel_at, o = ad % 16;
    if (o != 0) {
      if (ad % sizeof(T) == 0) p = (qor_int)((16 - o) / sizeof(T));
      else vector = false;
    }
  }
  if (!vector || k < p + B) {
    if (S == sG) {
      for (qor_int i = k - 1; i >= 0; i--) t = minus(t, e(i));
    } else if (S == cL && k >= 4) {
      t = secondary(t, 0, k, e);
    } else {
      for (qor_int i = 0; i < k; i++) t = minus(t, e(i));
    }
    return t;
  }
  for (qor_int i = 0; i < p; i++) t = minus(t, e(i));
  qor_int nv = (k - p) / B * B;
  T u[NP];
  u[0] = t;
  for (int l = 1; l < NP; l++) u[l] = T{};
  for (qor_int q = 0; q < nv; q++) u[partial_of(S, q)] = minus(u[partial_of(S, q)], e(p + q));
  t = reduce<S>(u);
  qor_int from = p + nv, r = k - from;
  if (S == sG) {
    for (qor_int i = k - 1; i >= from; i--) t = minus(t, e(i));
  } else if (S == cT || S == cL) {
    t = secondary(t, from, r, e);
  } else {
    for (qor_int i = from; i < k; i++) t = minus(t, e(i));
  }
  return t;
}

// Element k (0-based) of x, k*inc from element 1; Contig builds in inc = 1.
template <class T, bool Contig> struct xvec {
  T *p;
  qor_int inc;
  T &operator()(qor_int k) const { return Contig ? p[k] : p[k * inc]; }
};

// T(i, j), 0-based.
template <class T> struct tmat {
  const T *a;
  qor_int lda;
  const T *at(qor_int i, qor_int j) const { return a + i + j * lda; }
  T operator()(qor_int i, qor_int j) const { return a[i + j * lda]; }
};

// Column form.
template <class T, bool Upper, bool Unit, class X> void column_form(qor_int n, tmat<T> A, X x) {
  for (qor_int jj = 0; jj < n; jj++) {
    qor_int j = Upper ? n - 1 - jj : jj;
    if (!Unit) x(j) = quot<false>(x(j), A(j, j));
    T v = x(j);
    qor_int lo = Upper ? 0 : j + 1, hi = Upper ? j : n;
    for (qor_int i = lo; i < hi; i++) x(i) = minus(x(i), term<false>(A(i, j), v));
  }
}

// The schemes of each precision: unit-stride first and second unknowns, odd tail, general
// stride of the upper and of the lower leaves.
template <class T> struct schemes;
template <> struct schemes<float> {
  static constexpr scheme first = sF, second = sS, tail = sF, gen_upper = sG, gen_lower = sG;
  static constexpr bool gen_upper_peel = false;
};
template <> struct schemes<double> {
  static constexpr scheme first = dF, second = dS, tail = dT, gen_upper = dT, gen_lower = dT;
  static constexpr bool gen_upper_peel = true;
};
template <> struct schemes<c8> {
  static constexpr scheme first = cF, second = cF, tail = cT, gen_upper = cT, gen_lower = cL;
  static constexpr bool gen_upper_peel = true;
};

template <bool Conj, bool Unit, class T> inline T finish(T t, T d) { return Unit ? t : quot<Conj>(t, d); }

// Dot form, unit stride: pair passes, then the odd unknown.
template <class T, bool Upper, bool Conj, bool Unit> void dot_unit(qor_int n, tmat<T> A, T *x) {
  typedef schemes<T> S;
  qor_int j = Upper ? 0 : n - 1;
  for (qor_int left = n; left >= 2; left -= 2) {
    // First unknown f, second s; terms over the rows solved before (ascending).
    qor_int f = j, s = Upper ? j + 1 : j - 1;
    qor_int lo = Upper ? 0 : f + 1, k = Upper ? f : n - 1 - f;
    const void *peel = A.at(lo, s);
    T tf = scheme_sum<S::first>(x[f], k, peel, [&](qor_int q) { return term<Conj>(A(lo + q, f), x[lo + q]); });
    T ts = scheme_sum<S::second>(x[s], k, peel, [&](qor_int q) { return term<Conj>(A(lo + q, s), x[lo + q]); });
    x[f] = finish<Conj, Unit>(tf, A(f, f));
    // The coupling element T(F, S) couples the second unknown to the first, solved just now.
    x[s] = finish<Conj, Unit>(minus(ts, term<Conj>(A(f, s), x[f])), A(s, s));
    j = Upper ? j + 2 : j - 2;
  }
  if (n % 2 == 1) {
    qor_int o = Upper ? n - 1 : 0, lo = Upper ? 0 : 1, k = n - 1;
    T t = scheme_sum<S::tail>(x[o], k, x + lo, [&](qor_int q) { return term<Conj>(A(lo + q, o), x[lo + q]); });
    x[o] = finish<Conj, Unit>(t, A(o, o));
  }
}

// Dot form, other strides: one unknown per pass; upper terms ascending, lower descending.
template <class T, bool Upper, bool Conj, bool Unit, class X> void dot_strided(qor_int n, tmat<T> A, X x) {
  typedef schemes<T> S;
  for (qor_int jj = 0; jj < n; jj++) {
    qor_int j = Upper ? jj : n - 1 - jj;
    T t;
    if (Upper)
      t = scheme_sum<S::gen_upper>(x(j), j, S::gen_upper_peel ? (const void *)A.at(0, j) : nullptr,
                                   [&](qor_int q) { return term<Conj>(A(q, j), x(q)); });
    else
      t = scheme_sum<S::gen_lower>(x(j), n - 1 - j, nullptr,
                                   [&](qor_int q) { return term<Conj>(A(n - 1 - q, j), x(n - 1 - q)); });
    x(j) = finish<Conj, Unit>(t, A(j, j));
  }
}

template <class T, bool Upper, char Op, bool Unit>
void leaf(const qor_int *pn, const T *a, const qor_int *plda, T *x, const qor_int *pincx) {
  qor_int n = *pn;
  if (n <= 0) return;
  qor_int lda = *plda, incx = *pincx;
  tmat<T> A{a, lda};
  if (Op == 'N') {
    if (incx == 1) column_form<T, Upper, Unit>(n, A, xvec<T, true>{x, 1});
    else column_form<T, Upper, Unit>(n, A, xvec<T, false>{x, incx});
    return;
  }
  constexpr bool Conj = Op == 'C';
  if (incx == 1) {
    dot_unit<T, Upper, Conj, Unit>(n, A, x);
    return;
  }
  // The upper transposed leaves are handed the lowest-addressed element.
  if (Upper && incx < 0) x -= (n - 1) * incx;
  dot_strided<T, Upper, Conj, Unit>(n, A, xvec<T, false>{x, incx});
}

}  // namespace
QOR_CLASS_END

using namespace qor::QOR_CLASS;

#define QOR_TRSV_LEAF_DEF(p, T, tri, op, dg, Upper, Op, Unit) \
  QOR_TRSV_LEAF(p##trsv_##tri##op##dg, T) { leaf<T, Upper, Op, Unit>(n, a, lda, x, incx); }
#define QOR_TRSV_LEAF_DEFS(p, T)                                \
  QOR_TRSV_LEAF_DEF(p, T, u, n, u, true, 'N', true)             \
  QOR_TRSV_LEAF_DEF(p, T, u, n, n, true, 'N', false)            \
  QOR_TRSV_LEAF_DEF(p, T, l, n, u, false, 'N', true)            \
  QOR_TRSV_LEAF_DEF(p, T, l, n, n, false, 'N', false)           \
  QOR_TRSV_LEAF_DEF(p, T, u, t, u, true, 'T', true)             \
  QOR_TRSV_LEAF_DEF(p, T, u, t, n, true, 'T', false)            \
  QOR_TRSV_LEAF_DEF(p, T, l, t, u, false, 'T', true)            \
  QOR_TRSV_LEAF_DEF(p, T, l, t, n, false, 'T', false)
QOR_TRSV_LEAF_DEFS(s, float)
QOR_TRSV_LEAF_DEFS(d, double)
QOR_TRSV_LEAF_DEFS(c, qor_complex8)
QOR_TRSV_LEAF_DEF(c, qor_complex8, u, c, u, true, 'C', true)
QOR_TRSV_LEAF_DEF(c, qor_complex8, u, c, n, true, 'C', false)
QOR_TRSV_LEAF_DEF(c, qor_complex8, l, c, u, false, 'C', true)
QOR_TRSV_LEAF_DEF(c, qor_complex8, l, c, n, false, 'C', false)
