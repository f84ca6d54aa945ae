// Symmetric band matrix-vector product (SSBMV, DSBMV) of every kernel set: bit for bit against a
// scalar model of the clipped and full-band blocks (unit increments: column pairs, lane sums
// after a head that aligns y) and of the strided form (two partial sums), and against a
// long-double product. Band-array places outside the band hold NaN.
#include "spsb_check.h"

namespace {
using namespace sp;

template <class T> struct sbmv_args {
  char uplo;
  int64_t n, k, lda;
  T alpha, beta;
  int64_t incx, incy;
};

template <class T> void model(const sbmv_args<T> &c, const T *a, const T *x, T *y) {
  int64_t n = c.n, k = c.k, lda = c.lda;
  T alpha = c.alpha, beta = c.beta;
  if (n == 0 || (alpha == 0 && beta == 1)) return;
  auto X = [&](int64_t i) { return x[vidx(i - 1, n, c.incx)]; };
  auto Y = [&](int64_t i) -> T & { return y[vidx(i - 1, n, c.incy)]; };
  if (beta != 1)
    for (int64_t i = 1; i <= n; i++) Y(i) = beta == 0 ? T(0) : Y(i) * beta;
  if (alpha == 0) return;
  bool up = c.uplo == 'U' || c.uplo == 'u';
  auto A = [&](int64_t i, int64_t j) { return a[(up ? k + i - j : i - j) + (j - 1) * lda]; };
  const int64_t L = 16 / sizeof(T);
  if (c.incx != 1 || c.incy != 1) {
    for (int64_t j = 1; j <= n; j++) {
      T t = alpha * X(j);
      int64_t i0 = up ? std::max<int64_t>(1, j - k) : j + 1, i1 = up ? j - 1 : std::min(n, j + k);
      if (!up) Y(j) = Y(j) + t * A(j, j);
      T first = 0, second = 0;
      int64_t i = i0;
      for (; i + 1 <= i1; i += 2) {
        Y(i) = Y(i) + t * A(i, j);
        Y(i + 1) = Y(i + 1) + t * A(i + 1, j);
        first = first + A(i, j) * X(i);
        second = second + A(i + 1, j) * X(i + 1);
      }
      T s = first + second;
      if (i == i1) {
        Y(i) = Y(i) + t * A(i, j);
        s = s + A(i, j) * X(i);
      }
      Y(j) = up ? (Y(j) + t * A(j, j)) + alpha * s : Y(j) + alpha * s;
    }
    return;
  }
  // Unit increments: Y(i) is y[i - 1].
  auto single = [&](int64_t j) {
    T t = alpha * X(j);
    int64_t i0 = up ? std::max<int64_t>(1, j - k) : j + 1, i1 = up ? j - 1 : std::min(n, j + k);
    if (!up) Y(j) = Y(j) + t * A(j, j);
    std::vector<T> p;
    for (int64_t i = i0; i <= i1; i++) {
      Y(i) = Y(i) + t * A(i, j);
      p.push_back(A(i, j) * X(i));
    }
    T s = lane_model(T(0), p, y + (i0 - 1), 8, 2);
    Y(j) = up ? (Y(j) + t * A(j, j)) + alpha * s : Y(j) + alpha * s;
  };
  // Rows i0..i1 common to columns j and j+1.
  auto pair_rows = [&](int64_t j, int64_t i0, int64_t i1, T t1, T t2, T &s1, T &s2) {
    std::vector<T> p1, p2;
    for (int64_t i = i0; i <= i1; i++) {
      Y(i) = (Y(i) + t1 * A(i, j)) + t2 * A(i, j + 1);
      p1.push_back(A(i, j) * X(i));
      p2.push_back(A(i, j + 1) * X(i));
    }
    s1 = lane_model(s1, p1, y + (i0 - 1), L, 1);
    s2 = lane_model(s2, p2, y + (i0 - 1), L, 1);
  };
  if (up) {
    int64_t m = std::min(n, k);
    for (int64_t j = 1; j + 1 <= m; j += 2) {
      T c1 = A(j, j + 1), t1 = alpha * X(j), t2 = alpha * X(j + 1);
      T s1 = X(j + 1) * c1, s2 = 0;
      pair_rows(j, 1, j - 1, t1, t2, s1, s2);
      Y(j) = (Y(j) + t1 * A(j, j)) + alpha * s1;
      Y(j + 1) = ((Y(j + 1) + t1 * c1) + t2 * A(j + 1, j + 1)) + alpha * s2;
    }
    if (m % 2 == 1) single(m);
    for (int64_t j = k + 1; j + 1 <= n; j += 2) {
      T t1 = alpha * X(j), t2 = alpha * X(j + 1), s1 = 0, s2 = 0;
      if (k > 0) {
        T c1 = A(j, j + 1);
        Y(j - k) = Y(j - k) + t1 * A(j - k, j);
        s1 = X(j - k) * A(j - k, j) + X(j + 1) * c1;
        s2 = X(j) * c1;
        pair_rows(j, j - k + 1, j - 1, t1, t2, s1, s2);
      }
      Y(j) = (Y(j) + t1 * A(j, j)) + alpha * s1;
      Y(j + 1) = (Y(j + 1) + t2 * A(j + 1, j + 1)) + alpha * s2;
    }
    if (n - k > 0 && (n - k) % 2 == 1) single(n);
  } else {
    for (int64_t j = 1; j + 1 <= n - k; j += 2) {
      T t1 = alpha * X(j), t2 = alpha * X(j + 1), s1 = 0, s2 = 0;
      Y(j) = Y(j) + t1 * A(j, j);
      Y(j + 1) = Y(j + 1) + t2 * A(j + 1, j + 1);
      if (k > 0) {
        T c1 = A(j + 1, j), e = A(j + k + 1, j + 1);
        s1 = X(j + 1) * c1;
        s2 = X(j + k + 1) * e + X(j) * c1;
        Y(j + k + 1) = Y(j + k + 1) + t2 * e;
        pair_rows(j, j + 2, j + k, t1, t2, s1, s2);
      }
      Y(j) = Y(j) + alpha * s1;
      Y(j + 1) = Y(j + 1) + alpha * s2;
    }
    if (n - k > 0 && (n - k) % 2 == 1) single(n - k);
    for (int64_t j = std::max<int64_t>(1, n - k + 1); j <= n; j++) single(j);
  }
}

template <class T> void call(int s, const sbmv_args<T> &c, const T *a, const T *x, T *y) {
  const qor_blas_kernel_set &ks = qor_blas_kernel_sets[s];
  if constexpr (std::is_same<T, float>::value)
    ks.ssbmv(&c.uplo, &c.n, &c.k, &c.alpha, a, &c.lda, x, &c.incx, &c.beta, y, &c.incy, 1);
  else
    ks.dsbmv(&c.uplo, &c.n, &c.k, &c.alpha, a, &c.lda, x, &c.incx, &c.beta, y, &c.incy, 1);
}

// The band array: exactly lda*(n-1) + k+1 elements, stored band elements random, every other
// place (corners outside the matrix, rows past k+1) NaN.
template <class T> void fill_band(buffer<T> &a, const sbmv_args<T> &c, uint64_t seed) {
  a.fill_nan();
  rng r(seed);
  bool up = c.uplo == 'U' || c.uplo == 'u';
  for (int64_t j = 1; j <= c.n; j++)
    for (int64_t i = up ? std::max<int64_t>(1, j - c.k) : j; i <= (up ? j : std::min(c.n, j + c.k)); i++)
      a[(up ? c.k + i - j : i - j) + (j - 1) * c.lda] = random_elem<T>(r);
}

template <class T> void run(const sbmv_args<T> &c, const std::vector<size_t> &off, uint64_t seed, fail_count &fc) {
  int64_t n = c.n;
  buffer<T> a(n ? c.lda * (n - 1) + c.k + 1 : 0, off[2]), x(vlen(n, c.incx), off[0]), y0(vlen(n, c.incy), off[1]);
  fill_band(a, c, seed);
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
  char what[240];
  snprintf(what, sizeof what, "uplo=%c n=%lld k=%lld lda=%lld alpha=%g beta=%g incx=%lld incy=%lld offsets x,y,a=%zu,%zu,%zu",
           c.uplo, (long long)n, (long long)c.k, (long long)c.lda, (double)c.alpha, (double)c.beta, (long long)c.incx,
           (long long)c.incy, off[0], off[1], off[2]);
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
  if (!finite(c.alpha) || !finite(c.beta) || c.alpha == 0) return;
  bool up = c.uplo == 'U' || c.uplo == 'u';
  auto A = [&](int64_t i, int64_t j) -> long double {
    if (up ? i > j : i < j) std::swap(i, j);
    if (std::max(i, j) - std::min(i, j) > c.k) return 0;
    return a[(up ? c.k + i - j : i - j) + (j - 1) * c.lda];
  };
  for (int64_t i = 1; i <= n && fc.more(); i++) {
    long double sum = 0, mag = 0;
    for (int64_t j = 1; j <= n; j++) {
      long double p = A(i, j) * (long double)x[vidx(j - 1, n, c.incx)];
      sum += p;
      mag += fabsl(p);
    }
    long double yv = c.beta == 0 ? 0 : (long double)y0[vidx(i - 1, n, c.incy)];
    long double want = (long double)c.alpha * sum + (long double)c.beta * yv;
    mag = fabsl((long double)c.alpha) * mag + fabsl((long double)c.beta * yv);
    T got = ym[vidx(i - 1, n, c.incy)];
    if (!within(got, want, mag, 2 * c.k + 2)) {
      fc.n++;
      ADD_FAILURE() << "reference " << what << ": y(" << i << ") = " << show(got) << ", want " << (double)want;
    }
  }
}

template <class T> void table() {
  fail_count fc;
  uint64_t seed = 1, idx = 0;
  const int64_t sizes[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 12, 13, 16, 17, 20, 24, 33, 40};
  const char uppers[] = {'U', 'u'}, lowers[] = {'L', 'l', 'x'};
  const T pairs[][2] = {{T(2.5), T(-1)}, {T(-1), T(0)}, {T(0.75), T(1)}};
  for (int64_t n : sizes) {
    std::vector<int64_t> ks = {0, 1, 2, 3, 4, 5, 8, 11, 12, 19, 27, n - 1, n, n + 3};
    for (int64_t k : ks) {
      if (k < 0 || (k > n + 3)) continue;
      for (bool up : {true, false})
        for (const inc_pair &ic : inc_pairs())
          for (const auto &o : offset_triples<T>())
            for (const auto &ab : pairs) {
              char u = up ? uppers[idx % 2] : lowers[idx % 3];
              int64_t lda = k + 1 + (int64_t)(idx % 3);  // k+1, k+2, k+3: odd and even
              idx++;
              run(sbmv_args<T>{u, n, k, lda, ab[0], ab[1], ic.x, ic.y}, o, seed++, fc);
            }
    }
  }
  for (int64_t n : {0, 1, 4, 9, 17})
    for (int64_t k : {0, 2, 20})
      for (char u : {'u', 'L'})
        for (const inc_pair &ic : {inc_pair{1, 1}, inc_pair{2, -1}})
          for (T al : specials<T>())
            for (T be : specials<T>())
              run(sbmv_args<T>{u, n, k, k + 2, al, be, ic.x, ic.y}, offset_triples<T>()[1], seed++, fc);
}

TEST(Sbmv, SingleAgainstModelAndReference) { table<float>(); }
TEST(Sbmv, DoubleAgainstModelAndReference) { table<double>(); }

// k = 0 adds alpha times the empty dot sum: an infinite alpha makes y NaN although every
// product t*A(j, j) is finite or infinite alone; n = 0 reads nothing.
TEST(Sbmv, DiagonalWithInfiniteAlpha) {
  for (int s = 0; s < 8; s++) {
    const qor_blas_kernel_set &ks = qor_blas_kernel_sets[s];
    int64_t n = 0, k = 0, lda = 1, one = 1;
    double al = INFINITY, be = 0;
    ks.dsbmv("U", &n, &k, &al, nullptr, &lda, nullptr, &one, &be, nullptr, &one, 1);
    n = 3;
    for (const char *u : {"U", "L"}) {
      double a[3] = {1, 2, 3}, x[3] = {1, 1, 1}, y[3] = {NAN, NAN, NAN};
      ks.dsbmv(u, &n, &k, &al, a, &lda, x, &one, &be, y, &one, 1);
      for (double v : y) EXPECT_TRUE(isnan(v)) << set_name(s) << " " << u;
    }
  }
}

}  // namespace
