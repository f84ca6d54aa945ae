// General band matrix-vector product (SGBMV, DGBMV) of every kernel set: bit for bit against a
// scalar model of the three column ranges (unit increments: column pairs, transposed sums in
// lanes after a head that aligns column j+1 of A or x; other increments: the middle range's row
// pairs and the edge ranges' partial sums), and against a long-double product. Band-array
// places outside the matrix hold NaN.
#include "spsb_check.h"

namespace {
using namespace sp;

template <class T> struct gbmv_args {
  char trans;
  int64_t m, n, kl, ku, lda;
  T alpha, beta;
  int64_t incx, incy;
};

template <class T> void model(const gbmv_args<T> &c, const T *a, const T *x, T *y) {
  int64_t m = c.m, n = c.n, kl = c.kl, ku = c.ku, lda = c.lda;
  T alpha = c.alpha, beta = c.beta;
  if (m == 0 || n == 0 || (alpha == 0 && beta == 1)) return;
  bool notrans = c.trans == 'N' || c.trans == 'n';
  int64_t lenx = notrans ? n : m, leny = notrans ? m : n;
  auto X = [&](int64_t i) { return x[vidx(i - 1, lenx, c.incx)]; };
  auto Y = [&](int64_t i) -> T & { return y[vidx(i - 1, leny, c.incy)]; };
  if (beta != 1)
    for (int64_t i = 1; i <= leny; i++) Y(i) = beta == 0 ? T(0) : beta * Y(i);
  if (alpha == 0) return;
  auto at = [&](int64_t i, int64_t j) { return a + (ku + i - j) + (j - 1) * lda; };
  auto A = [&](int64_t i, int64_t j) { return *at(i, j); };
  auto lo = [&](int64_t j) { return std::max<int64_t>(1, j - ku); };
  auto hi = [&](int64_t j) { return std::min(m, j + kl); };
  int64_t n1 = std::min(n, ku), n2 = std::max(n1, std::min(m, n) - kl);
  const int L = 16 / sizeof(T);
  if (c.incx == 1 && c.incy == 1) {
    const int64_t ranges[3][2] = {{1, n1}, {n1 + 1, n2}, {n2 + 1, n}};
    for (int rg = 0; rg < 3; rg++) {
      bool lead = rg == 0;
      int64_t b = ranges[rg][0], e = ranges[rg][1], j = b;
      for (; j + 1 <= e; j += 2) {
        int64_t r = std::min(m, j + 1 + kl), i0 = lead ? 1 : lo(j) + 1;
        if (notrans) {
          T t1 = alpha * X(j), t2 = alpha * X(j + 1);
          if (!lead && lo(j) <= hi(j)) Y(lo(j)) = Y(lo(j)) + t1 * A(lo(j), j);
          for (int64_t i = i0; i <= hi(j); i++) Y(i) = (Y(i) + t1 * A(i, j)) + t2 * A(i, j + 1);
          if (r != hi(j)) Y(r) = Y(r) + t2 * A(r, j + 1);
        } else {
          T t1 = !lead && lo(j) <= hi(j) ? X(lo(j)) * A(lo(j), j) : T(0), t2 = 0;
          std::vector<T> p1, p2;
          for (int64_t i = i0; i <= hi(j); i++) {
            p1.push_back(A(i, j) * X(i));
            p2.push_back(A(i, j + 1) * X(i));
          }
          const T *first = at(i0, j + 1);
          t1 = lane_model(t1, p1, first, 8, 2);
          t2 = lane_model(t2, p2, first, 8, 1);
          if (r != hi(j)) t2 = t2 + X(r) * A(r, j + 1);
          Y(j) = Y(j) + alpha * t1;
          Y(j + 1) = Y(j + 1) + alpha * t2;
        }
      }
      if (j == e) {
        if (notrans) {
          T t = alpha * X(j);
          for (int64_t i = lo(j); i <= hi(j); i++) Y(i) = Y(i) + t * A(i, j);
        } else {
          std::vector<T> p;
          for (int64_t i = lo(j); i <= hi(j); i++) p.push_back(A(i, j) * X(i));
          T t = lane_model(T(0), p, x + (lo(j) - 1), 8, 8 / L);
          Y(j) = Y(j) + alpha * t;
        }
      }
    }
    return;
  }
  for (int64_t j = 1; j <= n; j++) {
    if (notrans) {
      T t = alpha * X(j);
      for (int64_t i = lo(j); i <= hi(j); i++) Y(i) = Y(i) + t * A(i, j);
      continue;
    }
    std::vector<T> p;
    for (int64_t i = lo(j); i <= hi(j); i++) p.push_back(A(i, j) * X(i));
    int64_t cnt = (int64_t)p.size();
    T temp = 0;
    if (j > n1 && j <= n2) {
      // Middle: pair sums q_k, then the odd last row.
      int64_t P = cnt / 2;
      std::vector<T> q;
      for (int64_t k = 0; k < P; k++) q.push_back(p[2 * k] + p[2 * k + 1]);
      if (is_single<T>) {
        T f = 0, g = 0;
        for (int64_t k = 0; k < P / 2 * 2; k++) (k % 2 == 0 ? f : g) = (k % 2 == 0 ? f : g) + q[k];
        temp = f + g;
        if (P % 2 == 1) temp = temp + q[P - 1];
      } else {
        int64_t k = 0;
        if (P >= 8) {
          T S[4] = {0, 0, 0, 0};
          for (; k < P / 8 * 8; k++) S[k % 4] = S[k % 4] + q[k];
          temp = (S[0] + S[2]) + (S[1] + S[3]);
        }
        for (; k < P; k++) temp = temp + q[k];
      }
      if (cnt % 2 == 1) temp = temp + p[cnt - 1];
    } else if (is_single<T>) {
      T s[8] = {0, 0, 0, 0, 0, 0, 0, 0};
      int64_t full = cnt / 8 * 8;
      for (int64_t q = 0; q < full; q++) s[q % 8] = s[q % 8] + p[q];
      temp = ((((((s[0] + s[1]) + s[2]) + s[3]) + s[4]) + s[5]) + s[6]) + s[7];
      for (int64_t q = cnt - 1; q >= full; q--) temp = temp + p[q];
    } else {
      temp = lane_model(T(0), p, lo(j) <= hi(j) ? at(lo(j), j) : a, 8, 4);
    }
    Y(j) = Y(j) + alpha * temp;
  }
}

template <class T> void call(int s, const gbmv_args<T> &c, const T *a, const T *x, T *y) {
  const qor_blas_kernel_set &ks = qor_blas_kernel_sets[s];
  if constexpr (std::is_same<T, float>::value)
    ks.sgbmv(&c.trans, &c.m, &c.n, &c.kl, &c.ku, &c.alpha, a, &c.lda, x, &c.incx, &c.beta, y, &c.incy, 1);
  else
    ks.dgbmv(&c.trans, &c.m, &c.n, &c.kl, &c.ku, &c.alpha, a, &c.lda, x, &c.incx, &c.beta, y, &c.incy, 1);
}

template <class T> bool in_band(const gbmv_args<T> &c, int64_t i, int64_t j) {
  return i >= 1 && i <= c.m && i >= j - c.ku && i <= j + c.kl;
}

template <class T> void run(const gbmv_args<T> &c, const std::vector<size_t> &off, uint64_t seed, fail_count &fc) {
  int64_t m = c.m, n = c.n, bw = c.kl + c.ku + 1;
  bool notrans = c.trans == 'N' || c.trans == 'n';
  int64_t lenx = notrans ? n : m, leny = notrans ? m : n;
  // The band array ends after band row kl+ku+1 of column n; corners outside the matrix and the
  // rows past the band hold NaN.
  buffer<T> a(n ? c.lda * (n - 1) + bw : 0, off[2]), x(vlen(lenx, c.incx), off[0]), y0(vlen(leny, c.incy), off[1]);
  a.fill_nan();
  rng r(seed);
  for (int64_t j = 1; j <= n; j++)
    for (int64_t i = std::max<int64_t>(1, j - c.ku); i <= std::min(m, j + c.kl); i++)
      a[(c.ku + i - j) + (j - 1) * c.lda] = random_elem<T>(r);
  x.fill_random(seed + 1);
  y0.fill_random(seed + 2);
  if (c.beta == 0) y0.fill_nan();
  if (c.alpha == 0) {
    a.fill_nan();
    x.fill_nan();
  }
  buffer<T> ym;
  copy_to(ym, y0);
  model(c, a.data, x.data, ym.data);
  char what[260];
  snprintf(what, sizeof what,
           "trans=%c m=%lld n=%lld kl=%lld ku=%lld lda=%lld alpha=%g beta=%g incx=%lld incy=%lld offsets x,y,a=%zu,%zu,%zu",
           c.trans, (long long)m, (long long)n, (long long)c.kl, (long long)c.ku, (long long)c.lda, (double)c.alpha,
           (double)c.beta, (long long)c.incx, (long long)c.incy, off[0], off[1], off[2]);
  for (int s = 0; s < 8 && fc.more(); s++) {
    buffer<T> yk;
    copy_to(yk, y0);
    call(s, c, a.data, x.data, yk.data);
    std::string d = diff(yk.data, ym.data, yk.count);
    if (!d.empty()) {
      fc.n++;
      ADD_FAILURE() << set_name(s) << " " << what << ": " << d;
    }
  }
  if (!finite(c.alpha) || !finite(c.beta) || c.alpha == 0 || m == 0 || n == 0) return;
  for (int64_t k = 1; k <= leny && fc.more(); k++) {
    long double sum = 0, mag = 0;
    for (int64_t l = 1; l <= lenx; l++) {
      int64_t i = notrans ? k : l, j = notrans ? l : k;
      if (!in_band(c, i, j)) continue;
      long double p = (long double)a[(c.ku + i - j) + (j - 1) * c.lda] * (long double)x[vidx(l - 1, lenx, c.incx)];
      sum += p;
      mag += fabsl(p);
    }
    long double yv = c.beta == 0 ? 0 : (long double)y0[vidx(k - 1, leny, c.incy)];
    long double want = (long double)c.alpha * sum + (long double)c.beta * yv;
    mag = fabsl((long double)c.alpha) * mag + fabsl((long double)c.beta * yv);
    T got = ym[vidx(k - 1, leny, c.incy)];
    if (!within(got, want, mag, bw + 2)) {
      fc.n++;
      ADD_FAILURE() << "reference " << what << ": y(" << k << ") = " << show(got) << ", want " << (double)want;
    }
  }
}

template <class T> void table() {
  fail_count fc;
  uint64_t seed = 1, idx = 0;
  const int64_t dims[] = {0, 1, 2, 3, 4, 7, 8, 9, 13, 17, 24, 33};
  const int64_t bands[][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {2, 3}, {3, 2}, {4, 9}, {9, 4},
                              {12, 13}, {0, 20}, {20, 0}, {17, 18}, {40, 40}};
  const char notr[] = {'N', 'n'}, tr[] = {'T', 't', 'C', 'c'};
  const T pairs[][2] = {{T(2.5), T(-1)}, {T(-1), T(0)}, {T(0.75), T(1)}};
  std::vector<std::vector<size_t>> offs = offset_triples<T>();
  for (int64_t m : dims)
    for (int64_t n : dims)
      for (const auto &b : bands)
        for (bool t : {false, true})
          for (const inc_pair &ic : inc_pairs())
            for (int rep = 0; rep < 3; rep++) {
              char letter = t ? tr[idx % 4] : notr[idx % 2];
              int64_t lda = b[0] + b[1] + 1 + (int64_t)(idx % 3);
              const auto &ab = pairs[idx % 3];
              const auto &o = offs[(idx * 7 + rep) % offs.size()];
              idx++;
              run(gbmv_args<T>{letter, m, n, b[0], b[1], lda, ab[0], ab[1], ic.x, ic.y}, o, seed++, fc);
            }
  for (int64_t m : {0, 3, 9})
    for (int64_t n : {0, 4, 13})
      for (char letter : {'N', 'T'})
        for (const inc_pair &ic : {inc_pair{1, 1}, inc_pair{-1, 2}})
          for (T al : specials<T>())
            for (T be : specials<T>())
              run(gbmv_args<T>{letter, m, n, 2, 1, 5, al, be, ic.x, ic.y}, offs[1], seed++, fc);
}

TEST(Gbmv, SingleAgainstModelAndReference) { table<float>(); }
TEST(Gbmv, DoubleAgainstModelAndReference) { table<double>(); }

// m = 0 or n = 0 leaves y alone even for beta = 0; kl = ku = 0 transposed with n > m adds
// alpha*(+0) to y(j), j > m, so an infinite alpha makes those NaN; a zero x(j) does not skip an
// infinite A(i, j).
TEST(Gbmv, EdgeCases) {
  for (int s = 0; s < 8; s++) {
    const qor_blas_kernel_set &ks = qor_blas_kernel_sets[s];
    int64_t m = 0, n = 3, kl = 0, ku = 0, lda = 1, one = 1;
    float al = 1, be = 0, y[3] = {5, 6, 7};
    ks.sgbmv("N", &m, &n, &kl, &ku, &al, nullptr, &lda, nullptr, &one, &be, y, &one, 1);
    ks.sgbmv("T", &n, &m, &kl, &ku, &al, nullptr, &lda, nullptr, &one, &be, y, &one, 1);
    EXPECT_TRUE(y[0] == 5 && y[1] == 6 && y[2] == 7) << set_name(s);
    m = 2;
    al = INFINITY;
    be = 1;
    float a[3] = {1, 1, NAN}, x[2] = {1, 1}, yt[3] = {0, 0, 0};
    ks.sgbmv("t", &m, &n, &kl, &ku, &al, a, &lda, x, &one, &be, yt, &one, 1);
    EXPECT_TRUE(yt[0] == INFINITY && yt[1] == INFINITY && isnan(yt[2])) << set_name(s);
    double da[4] = {1, INFINITY, 1, 1}, dx[2] = {1, 0}, dy[2] = {0, 0}, dal = 1, dbe = 0;
    int64_t two = 2, lda2 = 2;
    kl = 1;
    ks.dgbmv("N", &two, &two, &kl, &ku, &dal, da, &lda2, dx, &one, &dbe, dy, &one, 1);
    EXPECT_EQ(dy[0], 1) << set_name(s);
    EXPECT_EQ(dy[1], INFINITY) << set_name(s);
    dx[0] = 0;
    ks.dgbmv("N", &two, &two, &kl, &ku, &dal, da, &lda2, dx, &one, &dbe, dy, &one, 1);
    EXPECT_TRUE(isnan(dy[1])) << set_name(s);
  }
}

// op(A) = A gives the same bits on the unit and the general path for the same logical data.
TEST(Gbmv, NoTransposePathsAgree) {
  const int64_t m = 29, n = 31, kl = 6, ku = 11, lda = 19;
  buffer<double> a(lda * n, 8), x1(n, 8), x2(2 * n - 1, 0), y1(m, 0), y2(2 * m - 1, 8);
  a.fill_random(3);
  x1.fill_random(4);
  y1.fill_random(5);
  for (int64_t i = 0; i < n; i++) x2[2 * i] = x1[i];
  for (int64_t i = 0; i < m; i++) y2[2 * i] = y1[i];
  for (int s = 0; s < 8; s++) {
    buffer<double> ya, yb;
    copy_to(ya, y1);
    copy_to(yb, y2);
    int64_t one = 1, two = 2;
    double al = 0.3, be = -1.7;
    qor_blas_kernel_sets[s].dgbmv("N", &m, &n, &kl, &ku, &al, a.data, &lda, x1.data, &one, &be, ya.data, &one, 1);
    qor_blas_kernel_sets[s].dgbmv("N", &m, &n, &kl, &ku, &al, a.data, &lda, x2.data, &two, &be, yb.data, &two, 1);
    for (int64_t i = 0; i < m; i++) EXPECT_TRUE(same_val(ya[i], yb[2 * i])) << set_name(s) << " row " << i;
  }
}

}  // namespace
