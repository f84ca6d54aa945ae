// Dot products, absolute sums and single-precision norms: bit for bit against scalar models of
// their partial sums, and against long-double references.
#include "level1_model.h"

namespace {
using namespace l1;

// ---- models ------------------------------------------------------------------------------

// Real dot product. Contiguous for increments (1, 1) or (-1, -1), read from the bases upward:
// products before y's boundary into lane 0 of A0 (the result if they exhaust the vector); then
// group q of L elements with q*L < 8*floor(m/8) into A(q mod 4), further whole groups into A0,
// the rest into lane 0 of A0 (single precision with x and y at different offsets: one group into
// A0, the rest singly). Double reduces lanes as l0 + l1, single as (l0 + l2) + (l1 + l3).
template <class R>
R model_dot(int64_t n, const R *x, int64_t incx, size_t offx, const R *y, int64_t incy, size_t offy) {
  const int L = sizeof(R) == 8 ? 2 : 4;
  if (n <= 0) return 0;
  if ((incx == 1 && incy == 1) || (incx == -1 && incy == -1)) {
    R a[4][4] = {};
    int64_t p = to_boundary(offy, sizeof(R), n);
    for (int64_t i = 0; i < p; i++) a[0][0] = a[0][0] + x[i] * y[i];
    if (p == n) return a[0][0];
    const R *xs = x + p, *ys = y + p;
    int64_t m = n - p, i = 0;
    if (L == 2 || offx % 16 == offy % 16) {
      int64_t b = m / 8 * 8;
      for (int64_t q = 0; q * L < b; q++)
        for (int l = 0; l < L; l++) a[q % 4][l] = a[q % 4][l] + xs[q * L + l] * ys[q * L + l];
      for (i = b; i + L <= m; i += L)
        for (int l = 0; l < L; l++) a[0][l] = a[0][l] + xs[i + l] * ys[i + l];
    } else if (m >= L) {
      for (int l = 0; l < L; l++) a[0][l] = a[0][l] + xs[l] * ys[l];
      i = L;
    }
    for (; i < m; i++) a[0][0] = a[0][0] + xs[i] * ys[i];
    R t[4];
    for (int l = 0; l < L; l++) t[l] = ((a[0][l] + a[1][l]) + a[2][l]) + a[3][l];
    return L == 2 ? t[0] + t[1] : (t[0] + t[2]) + (t[1] + t[3]);
  }
  if (L == 2) {
    R s0 = 0, s1 = 0;
    int64_t k = 0;
    for (; k + 2 <= n; k += 2) {
      s0 = s0 + x[vidx(k, n, incx)] * y[vidx(k, n, incy)];
      s1 = s1 + x[vidx(k + 1, n, incx)] * y[vidx(k + 1, n, incy)];
    }
    if (k < n) s0 = s0 + x[vidx(k, n, incx)] * y[vidx(k, n, incy)];
    return s0 + s1;
  }
  R s = 0;
  for (int64_t k = 0; k < n; k++) s = s + x[vidx(k, n, incx)] * y[vidx(k, n, incy)];
  return s;
}

// Double absolute sum. Contiguous for increment +-1 on an 8-byte-aligned x.
double model_dasum(int64_t n, const double *x, int64_t inc, size_t off) {
  if (n <= 0) return 0;
  if (unit(inc) && off % 8 == 0) {
    double a[4][2] = {};
    int64_t i = 0;
    auto addp = [&](int acc, int64_t k) {
      a[acc][0] = a[acc][0] + fabs(x[k]);
      a[acc][1] = a[acc][1] + fabs(x[k + 1]);
    };
    if (off % 16 == 8) a[0][0] = a[0][0] + fabs(x[i++]);
    for (; n - i >= 16; i += 16)
      for (int j = 0; j < 8; j++) addp(j % 2, i + 2 * j);
    if (n - i >= 8) {
      addp(0, i);
      addp(1, i + 2);
      addp(3, i + 4);
      addp(2, i + 6);
      i += 8;
    }
    if (n - i >= 4) {
      addp(0, i);
      addp(1, i + 2);
      i += 4;
    }
    if (n - i >= 2) {
      addp(0, i);
      i += 2;
    }
    if (i < n) a[0][0] = a[0][0] + fabs(x[i]);
    double t0 = ((a[0][0] + a[1][0]) + a[2][0]) + a[3][0], t1 = ((a[0][1] + a[1][1]) + a[2][1]) + a[3][1];
    return t0 + t1;
  }
  double s = 0;
  for (int64_t k = 0; k < n; k++) s = s + fabs(x[vidx(k, n, inc)]);
  return s;
}

// Single absolute sum: contiguous for +-1, peel into lane 0 of A0, groups of four as in the dot.
float model_sasum(int64_t n, const float *x, int64_t inc, size_t off) {
  if (n <= 0) return 0;
  if (unit(inc)) {
    float a[4][4] = {};
    int64_t p = to_boundary(off, 4, n);
    for (int64_t i = 0; i < p; i++) a[0][0] = a[0][0] + fabsf(x[i]);
    if (p == n) return a[0][0];
    const float *xs = x + p;
    int64_t m = n - p, b = m / 8 * 8, i;
    for (int64_t q = 0; 4 * q < b; q++)
      for (int l = 0; l < 4; l++) a[q % 4][l] = a[q % 4][l] + fabsf(xs[4 * q + l]);
    for (i = b; i + 4 <= m; i += 4)
      for (int l = 0; l < 4; l++) a[0][l] = a[0][l] + fabsf(xs[i + l]);
    for (; i < m; i++) a[0][0] = a[0][0] + fabsf(xs[i]);
    float t[4];
    for (int l = 0; l < 4; l++) t[l] = ((a[0][l] + a[1][l]) + a[2][l]) + a[3][l];
    return (t[0] + t[2]) + (t[1] + t[3]);
  }
  float s = 0;
  for (int64_t k = 0; k < n; k++) s = s + fabsf(x[vidx(k, n, inc)]);
  return s;
}
double model_asum(int64_t n, const double *x, int64_t inc, size_t off) { return model_dasum(n, x, inc, off); }
float model_asum(int64_t n, const float *x, int64_t inc, size_t off) { return model_sasum(n, x, inc, off); }

// Complex absolute sum: increment 1 is the real sum of the 2n parts; otherwise c(k) alternately
// into S0 and S1, S0 + S1, then the odd last element.
template <class T> real_of<T> model_casum(int64_t n, const T *x, int64_t inc, size_t off) {
  typedef real_of<T> R;
  if (n <= 0) return 0;
  if (inc == 1) return model_asum(2 * n, (const R *)x, 1, off);
  auto c = [&](int64_t k) {
    T v = x[vidx(k, n, inc)];
    return (R)(fabs(v.re) + fabs(v.im));
  };
  R s0 = 0, s1 = 0;
  int64_t k = 0;
  for (; k + 2 <= n; k += 2) {
    s0 = s0 + c(k);
    s1 = s1 + c(k + 1);
  }
  if (n >= 2) s0 = s0 + s1;
  if (k < n) s0 = s0 + c(k);
  return s0;
}

// Single norms: squares in double into eight two-lane accumulators.
struct nrm2_acc {
  double a[8][2] = {};
  void add(int acc, int lane, float v) { a[acc][lane] = a[acc][lane] + (double)v * (double)v; }
  void add(int acc, qor_complex8 v) {
    add(acc, 0, v.re);
    add(acc, 1, v.im);
  }
  float result() const {
    double f[2];
    for (int l = 0; l < 2; l++)
      f[l] = ((a[0][l] + a[1][l]) + (a[2][l] + a[3][l])) + ((a[4][l] + a[5][l]) + (a[6][l] + a[7][l]));
    return (float)sqrt(f[0] + f[1]);
  }
};
void model_add(nrm2_acc &a, int acc, float v) { a.add(acc, 0, v); }
void model_add(nrm2_acc &a, int acc, qor_complex8 v) { a.add(acc, v); }

// Increments other than +-1: 0 adds element 0 n times to A0; otherwise four at a time to A0..A3,
// then two to A0 and A1, then one to A0 (lane 0 for reals, both lanes for complex).
template <class T> float model_nrm2_strided(int64_t n, const T *x, int64_t inc) {
  nrm2_acc a;
  if (inc == 0) {
    for (int64_t k = 0; k < n; k++) model_add(a, 0, x[0]);
    return a.result();
  }
  int64_t k = 0;
  for (; n - k >= 4; k += 4)
    for (int j = 0; j < 4; j++) model_add(a, j, x[vidx(k + j, n, inc)]);
  if (n - k >= 2) {
    model_add(a, 0, x[vidx(k, n, inc)]);
    model_add(a, 1, x[vidx(k + 1, n, inc)]);
    k += 2;
  }
  if (k < n) model_add(a, 0, x[vidx(k, n, inc)]);
  return a.result();
}

float model_snrm2(int64_t n, const float *x, int64_t inc, size_t off) {
  if (n <= 0) return 0;
  if (!unit(inc)) return model_nrm2_strided(n, x, inc);
  nrm2_acc a;
  int64_t p = to_boundary(off, 4, n);
  for (int64_t i = 0; i < p; i++) a.add(0, 0, x[i]);
  const float *xs = x + p;
  int64_t m = n - p, b = m / 8 * 8, i;
  for (int64_t q = 0; 2 * q < b; q++) {
    a.add(q % 8, 0, xs[2 * q]);
    a.add(q % 8, 1, xs[2 * q + 1]);
  }
  i = b;
  if (m - i >= 4) {
    a.add(0, 0, xs[i]), a.add(0, 1, xs[i + 1]);
    a.add(1, 0, xs[i + 2]), a.add(1, 1, xs[i + 3]);
    i += 4;
  }
  if (m - i >= 2) {
    a.add(0, 0, xs[i]), a.add(0, 1, xs[i + 1]);
    i += 2;
  }
  if (i < m) a.add(0, 0, xs[i]);
  return a.result();
}

float model_scnrm2(int64_t n, const qor_complex8 *x, int64_t inc, size_t off) {
  if (n <= 0) return 0;
  if (!unit(inc)) return model_nrm2_strided(n, x, inc);
  nrm2_acc a;
  const qor_complex8 *xs = x;
  int64_t m = n;
  bool aligned = off % 8 == 0;
  if (off % 16 == 8) {
    a.add(0, x[0]);
    xs++, m--;
  }
  int64_t b = m / 4 * 4, e = 0;
  for (; e < b; e++) a.add(e % 8, xs[e]);
  if (aligned && m - e >= 2) {
    a.add(0, xs[e]);
    a.add(1, xs[e + 1]);
    e += 2;
  }
  for (; e < m; e++) a.add(0, xs[e]);
  return a.result();
}

// ---- bit-for-bit tables -------------------------------------------------------------------

class Reductions : public SetTest {};
L1_SETS(Reductions);

template <class R> void check_dot(const qor_blas_kernel_set &set) {
  auto dot = L1_FN(R, xsdot, xddot, xsdot, xddot);
  rng r(11);
  int bad = 0;
  for (int64_t n : sizes())
    for (int64_t incx : incs(true))
      for (int64_t incy : incs(false))
        for (size_t ox : offsets())
          for (size_t oy : offsets()) {
            placed<R> x(n, incx, ox, r), y(n, incy, oy, r);
            R got = dot(&n, x.p(), &incx, y.p(), &incy);
            R want = model_dot(n, x.orig.data(), incx, ox, y.orig.data(), incy, oy);
            long double ref = 0, gauge = 0;
            for (int64_t k = 0; k < n; k++) {
              long double t = (long double)x.orig[x.at(k)] * y.orig[y.at(k)];
              ref += t;
              gauge += fabsl(t);
            }
            bool ok = same_bits(got, want) && fabsl(got - ref) <= sum_bound<R>(n, gauge) &&
                      x.matches_model() && y.matches_model();
            if (!ok && ++bad <= 5)
              ADD_FAILURE() << "dot " << sizeof(R) << "-byte x: " << x.describe() << " y: " << y.describe()
                            << " got " << got << " model " << want << " ref " << (double)ref;
          }
}
TEST_P(Reductions, DotMatchesModel) {
  const qor_blas_kernel_set &set = set_;
  check_dot<float>(set);
  check_dot<double>(set);
}

template <class T> real_of<T> call_asum(const qor_blas_kernel_set &set, int64_t n, const T *x, int64_t inc) {
  auto asum = L1_FN(T, xsasum, xdasum, xscasum, xdzasum);
  return asum(&n, x, &inc);
}
template <class T> real_of<T> model_any_asum(int64_t n, const T *x, int64_t inc, size_t off) {
  if constexpr (is_cplx<T>)
    return model_casum(n, x, inc, off);
  else
    return model_asum(n, x, inc, off);
}

template <class T> void check_asum(const qor_blas_kernel_set &set) {
  typedef real_of<T> R;
  rng r(12);
  int bad = 0;
  for (int64_t n : sizes())
    for (int64_t inc : incs(true))
      for (size_t off : offsets()) {
        placed<T> x(n, inc, off, r);
        R got = call_asum(set, n, x.p(), inc);
        R want = model_any_asum(n, x.orig.data(), inc, off);
        long double ref = 0;
        for (int64_t k = 0; k < n; k++) {
          ld v = to_ld(x.orig[x.at(k)]);
          ref += fabsl(v.re) + fabsl(v.im);
        }
        bool ok = same_bits(got, want) && fabsl(got - ref) <= sum_bound<R>(2 * n, ref) && x.matches_model();
        if (!ok && ++bad <= 5)
          ADD_FAILURE() << "asum " << sizeof(T) << "-byte " << x.describe() << " got " << got << " model "
                        << want << " ref " << (double)ref;
      }
}
TEST_P(Reductions, AsumMatchesModel) {
  check_asum<float>(set_);
  check_asum<double>(set_);
  check_asum<qor_complex8>(set_);
  check_asum<qor_complex16>(set_);
}

template <class T> void check_nrm2(const qor_blas_kernel_set &set) {
  auto nrm2 = L1_FN(T, xsnrm2, xsnrm2, xscnrm2, xscnrm2);
  rng r(13);
  int bad = 0;
  for (int64_t n : sizes())
    for (int64_t inc : incs(true))
      for (size_t off : offsets()) {
        placed<T> x(n, inc, off, r);
        float got = nrm2(&n, x.p(), &inc);
        float want;
        if constexpr (is_cplx<T>)
          want = model_scnrm2(n, x.orig.data(), inc, off);
        else
          want = model_snrm2(n, x.orig.data(), inc, off);
        long double ss = 0;
        for (int64_t k = 0; k < n; k++) {
          ld v = to_ld(x.orig[x.at(k)]);
          ss += v.re * v.re + v.im * v.im;
        }
        bool ok = same_bits(got, want) && ulps(got, sqrtl(ss)) <= 1 && x.matches_model();
        if (!ok && ++bad <= 5)
          ADD_FAILURE() << "nrm2 " << sizeof(T) << "-byte " << x.describe() << " got " << got << " model "
                        << want << " ref " << (double)sqrtl(ss);
      }
}
TEST_P(Reductions, Nrm2MatchesModel) {
  check_nrm2<float>(set_);
  check_nrm2<qor_complex8>(set_);
}

// Random data hardly ever show the order of the double additions in a single result, so these
// vectors sit on a rounding edge: 1, two elements 2^-12 (together 2^-23) and small elements
// t*2^-e whose squares lie below half an ulp of 1, about 2^-48 in all. The norm is 1 + 2^-24, the
// midpoint between two floats, plus or minus what the additions keep of the small squares:
// small squares added one at a time to the partial sum holding 1 vanish, summed apart from it
// they count, so the rounded norm follows the assignment of elements to partial sums.
template <class T> void edge_vector(placed<T> &x, rng &r) {
  typedef real_of<T> R;
  int64_t parts = is_cplx<T> ? 2 * x.n : x.n;
  std::vector<R> v((size_t)parts);
  // Expected sum of the small squares near 2^-48: choose the scale and the share of nonzero ones.
  int e = 26;
  while (e < 40 && (double)(parts - 3) * 21.0 * ldexp(1, -2 * e) > ldexp(1, -47)) e++;
  double share = ldexp(1, -48) / ((double)(parts - 3) * 21.0 * ldexp(1, -2 * e));
  for (R &p : v) {
    const int t[4] = {1, 3, 5, 7};
    p = (double)(r.next() % 1000) < share * 1000 ? (R)ldexp(t[r.next() % 4], -e) : 0;
  }
  size_t i1 = r.next() % (size_t)parts, i2 = r.next() % (size_t)parts, i3 = r.next() % (size_t)parts;
  v[i2] = (R)0x1p-12, v[i3] = (R)0x1p-12, v[i1] = 1;
  for (int64_t k = 0; k < x.n; k++) {
    T e_;
    memcpy(&e_, &v[(size_t)(k * (is_cplx<T> ? 2 : 1))], sizeof(T));
    x.set_elem(k, e_);
  }
}

template <class T> void check_nrm2_edges(const qor_blas_kernel_set &set) {
  auto nrm2 = L1_FN(T, xsnrm2, xsnrm2, xscnrm2, xscnrm2);
  rng r(14);
  int bad = 0, up = 0, total = 0;
  for (int64_t n : sizes())
    for (int64_t inc : incs(false))
      for (size_t off : offsets())
        for (int trial = 0; n >= 8 && trial < 24; trial++) {
          placed<T> x(n, inc, off, r);
          edge_vector(x, r);
          float got = nrm2(&n, x.p(), &inc), want;
          if constexpr (is_cplx<T>)
            want = model_scnrm2(n, x.orig.data(), inc, off);
          else
            want = model_snrm2(n, x.orig.data(), inc, off);
          total++;
          up += want > 1;
          if (!same_bits(got, want) && ++bad <= 5)
            ADD_FAILURE() << "nrm2 edge " << sizeof(T) << "-byte " << x.describe() << " got " << got
                          << " model " << want;
        }
  // The vectors fall on both sides of the edge.
  EXPECT_GT(up, total / 8);
  EXPECT_LT(up, total - total / 8);
}
TEST_P(Reductions, Nrm2OrderOnRoundingEdge) {
  check_nrm2_edges<float>(set_);
  check_nrm2_edges<qor_complex8>(set_);
}

// ---- edge cases -----------------------------------------------------------------------------

// A vector of given values at an offset, increment 1.
template <class T> struct fixed {
  buffer<T> buf;
  fixed(std::initializer_list<T> v, size_t off) : buf(v.size(), off) {
    size_t i = 0;
    for (T e : v) setu(buf.data, i++, e);
  }
  T *p() { return buf.data; }
};

TEST_P(Reductions, DotEdgeCases) {
  const qor_blas_kernel_set &set = set_;
  int64_t n = 0, one = 1, m1 = -1;
  // n <= 0 reads nothing.
  EXPECT_TRUE(same_bits(set.xddot(&n, nullptr, &one, nullptr, &one), 0.0));
  n = -3;
  EXPECT_TRUE(same_bits(set.xsdot(&n, nullptr, &one, nullptr, &one), 0.0f));
  // n = 1: the product rounded once.
  n = 1;
  fixed<double> a({1 + 0x1p-30}, 8), b({1 + 0x1p-30}, 0);
  EXPECT_EQ(set.xddot(&n, a.p(), &one, b.p(), &one), (1 + 0x1p-30) * (1 + 0x1p-30));
  // (-1, -1) gives the bits of (1, 1) on the same bases.
  rng r(5);
  for (int64_t len : {5, 17, 40})
    for (size_t off : {0, 4, 8}) {
      placed<float> x(len, 1, off, r), y(len, 1, 0, r);
      placed<double> u(len, 1, off & 8, r), v(len, 1, 8, r);
      EXPECT_TRUE(
          same_bits(set.xsdot(&len, x.p(), &one, y.p(), &one), set.xsdot(&len, x.p(), &m1, y.p(), &m1)));
      EXPECT_TRUE(
          same_bits(set.xddot(&len, u.p(), &one, v.p(), &one), set.xddot(&len, u.p(), &m1, v.p(), &m1)));
    }
  // (1, -1) pairs x_0 with y's highest-addressed element.
  n = 2;
  fixed<double> c({2, 0}, 0), d({3, 5}, 0);
  EXPECT_EQ(set.xddot(&n, c.p(), &one, d.p(), &m1), 10.0);
  // NaN and infinity propagate; 0 * Inf is NaN.
  n = 3;
  fixed<double> e({1, 0, 2}, 0), f({1, INFINITY, 2}, 0), g({1, NAN, 2}, 8);
  EXPECT_TRUE(isnan(set.xddot(&n, e.p(), &one, f.p(), &one)));
  EXPECT_TRUE(isnan(set.xddot(&n, g.p(), &one, f.p(), &one)));
  fixed<float> h({1, 3, 2}, 4), k({1, INFINITY, 2}, 12);
  EXPECT_EQ(set.xsdot(&n, h.p(), &one, k.p(), &one), INFINITY);
}

TEST_P(Reductions, AsumEdgeCases) {
  const qor_blas_kernel_set &set = set_;
  int64_t n = 0, one = 1, m1 = -1, two = 2;
  EXPECT_TRUE(same_bits(set.xdasum(&n, nullptr, &one), 0.0));
  n = 3;
  // -0 contributes +0; a NaN anywhere gives NaN; an infinity +Inf unless a NaN is present.
  fixed<double> z({-0.0, -0.0, -0.0}, 8);
  EXPECT_TRUE(same_bits(set.xdasum(&n, z.p(), &one), 0.0));
  fixed<float> zs({-0.0f, -0.0f, -0.0f}, 4);
  EXPECT_TRUE(same_bits(set.xsasum(&n, zs.p(), &m1), 0.0f));
  fixed<double> nn({1, NAN, -INFINITY}, 0), in({1, -INFINITY, 2}, 0);
  EXPECT_TRUE(isnan(set.xdasum(&n, nn.p(), &one)));
  EXPECT_EQ(set.xdasum(&n, in.p(), &one), INFINITY);
  fixed<qor_complex8> ci({{1, 2}, {-INFINITY, 0}, {0, 3}}, 8);
  EXPECT_EQ(set.xscasum(&n, ci.p(), &one), INFINITY);
  // Complex, n = 4, increment 2: (c0 + c2) + (c1 + c3); n = 3: (c0 + c1) + c2.
  fixed<qor_complex16> w({{1, 0x1p-53}, {0, 0}, {0x1p-53, 0}, {0, 0}, {1, 0}, {0, 0}, {0x1p-53, 0}}, 0);
  n = 4;
  double c0 = 1 + 0x1p-53, c1 = 0x1p-53, c2 = 1, c3 = 0x1p-53;
  EXPECT_TRUE(same_bits(set.xdzasum(&n, w.p(), &two), (c0 + c2) + (c1 + c3)));
  n = 3;
  EXPECT_TRUE(same_bits(set.xdzasum(&n, w.p(), &two), (c0 + c1) + c2));
  // Increment 0 sums the first magnitude n times.
  n = 5;
  fixed<float> t({0.1f}, 0);
  int64_t zero = 0;
  float s = 0;
  for (int i = 0; i < 5; i++) s += 0.1f;
  EXPECT_TRUE(same_bits(set.xsasum(&n, t.p(), &zero), s));
}

TEST_P(Reductions, Nrm2EdgeCases) {
  const qor_blas_kernel_set &set = set_;
  int64_t n = 0, one = 1, zero = 0;
  EXPECT_TRUE(same_bits(set.xsnrm2(&n, nullptr, &one), 0.0f));
  // Near the single maximum: no overflow; subnormals: a nonzero norm (the sum is in double).
  n = 4;
  fixed<float> big({1e38f, -1e38f, 1e38f, 1e38f}, 0);
  EXPECT_EQ(set.xsnrm2(&n, big.p(), &one), 2e38f);
  fixed<qor_complex8> tiny({{0x1p-149f, 0}, {0, 0x1p-149f}, {0x1p-149f, 0x1p-149f}, {0, 0}}, 8);
  EXPECT_EQ(set.xscnrm2(&n, tiny.p(), &one), 0x1p-148f);
  // NaN gives NaN; infinity without NaN gives +Inf.
  n = 3;
  fixed<float> nn({1, NAN, INFINITY}, 4), in({1, -INFINITY, 2}, 4);
  EXPECT_TRUE(isnan(set.xsnrm2(&n, nn.p(), &one)));
  EXPECT_EQ(set.xsnrm2(&n, in.p(), &one), INFINITY);
  // n = 1 returns |x0| exactly.
  n = 1;
  fixed<float> v({-0.3f}, 12);
  EXPECT_EQ(set.xsnrm2(&n, v.p(), &one), 0.3f);
  // Increment 0: x0^2 added n times in double.
  n = 7;
  double s = 0;
  for (int i = 0; i < 7; i++) s += (double)0.3f * (double)0.3f;
  EXPECT_TRUE(same_bits(set.xsnrm2(&n, v.p(), &zero), (float)sqrt(s)));
}

}  // namespace
