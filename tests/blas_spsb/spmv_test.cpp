// Packed symmetric matrix-vector product (SSPMV, DSPMV) of every kernel set: bit for bit against
// a scalar model of the paired-column form (unit increments, lane sums after a head that aligns
// y, products added to y one after the other in the lane rows) and the single-column form
// (other increments, two partial sums), and against a long-double product.
#include "spsb_check.h"

namespace {
using namespace sp;

template <class T> struct spmv_args {
  char uplo;
  int64_t n;
  T alpha, beta;
  int64_t incx, incy;
};

template <class T> void model(const spmv_args<T> &c, const T *ap, const T *x, T *y) {
  int64_t n = c.n;
  T alpha = c.alpha, beta = c.beta;
  if (n == 0 || (alpha == 0 && beta == 1)) return;
  auto X = [&](int64_t i) { return x[vidx(i - 1, n, c.incx)]; };
  auto Y = [&](int64_t i) -> T & { return y[vidx(i - 1, n, c.incy)]; };
  if (beta != 1)
    for (int64_t i = 1; i <= n; i++) Y(i) = beta == 0 ? T(0) : beta * Y(i);
  if (alpha == 0) return;
  bool up = c.uplo == 'U' || c.uplo == 'u';
  auto A = [&](int64_t i, int64_t j) { return up ? ap[i + j * (j - 1) / 2 - 1] : ap[i + (j - 1) * (2 * n - j) / 2 - 1]; };
  const int64_t L = 16 / sizeof(T);
  if (c.incx != 1 || c.incy != 1) {
    for (int64_t j = 1; j <= n; j++) {
      T t = X(j) * alpha, s0 = 0, s1 = 0;
      int64_t i0 = up ? 1 : j + 1, i1 = up ? j - 1 : n;
      if (!up) Y(j) = A(j, j) * t + Y(j);
      int64_t i = i0;
      for (; i + 1 <= i1; i += 2) {
        Y(i) = t * A(i, j) + Y(i);
        Y(i + 1) = t * A(i + 1, j) + Y(i + 1);
        s0 = s0 + X(i) * A(i, j);
        s1 = s1 + X(i + 1) * A(i + 1, j);
      }
      T u = s0 + s1;
      if (i == i1) {
        Y(i) = t * A(i, j) + Y(i);
        u = u + X(i) * A(i, j);
      }
      if (up) Y(j) = (A(j, j) * t + Y(j)) + u * alpha;
      else Y(j) = Y(j) + u * alpha;
    }
    return;
  }
  for (int64_t p = 1; p <= n / 2; p++) {
    int64_t j0 = 2 * p - 1, j1 = 2 * p;
    // Rows of the pair's loop: 1..j0-1 (upper) or j1+1..n (lower).
    int64_t r0 = up ? 1 : j1 + 1, r1 = up ? j0 - 1 : n;
    int64_t len = r1 - r0 + 1;
    const T *first = y + (r0 - 1);  // both increments are 1 here
    lane_shape sh = shape_of<T>(first, len, L);
    std::vector<T> p0, p1;
    if (up) {
      T t0 = alpha * X(j0), t1 = X(j1) * alpha;
      for (int64_t i = r0; i <= r1; i++) {
        Y(i) = in_body(sh, i - r0) ? (t0 * A(i, j0) + Y(i)) + t1 * A(i, j1) : (t0 * A(i, j0) + t1 * A(i, j1)) + Y(i);
        p0.push_back(A(i, j0) * X(i));
        p1.push_back(A(i, j1) * X(i));
      }
      T u0 = lane_model(T(0), p0, first, L, 1), u1 = lane_model(X(j0) * A(j0, j1), p1, first, L, 1);
      Y(j1) = (A(j1, j1) * t1 + Y(j1)) + u1 * alpha;
      Y(j0) = ((A(j0, j0) * t0 + Y(j0)) + t1 * A(j0, j1)) + u0 * alpha;
    } else {
      T t0 = X(j0) * alpha, t1 = alpha * X(j1);
      T u0s = X(j1) * A(j1, j0);
      Y(j1) = (A(j1, j1) * t1 + A(j1, j0) * t0) + Y(j1);
      Y(j0) = A(j0, j0) * t0 + Y(j0);
      for (int64_t i = r0; i <= r1; i++) {
        Y(i) = in_body(sh, i - r0) ? (t1 * A(i, j1) + Y(i)) + t0 * A(i, j0) : (t1 * A(i, j1) + t0 * A(i, j0)) + Y(i);
        p0.push_back(A(i, j0) * X(i));
        p1.push_back(A(i, j1) * X(i));
      }
      T u0 = lane_model(u0s, p0, first, L, 1), u1 = lane_model(T(0), p1, first, L, 1);
      Y(j1) = Y(j1) + u1 * alpha;
      Y(j0) = Y(j0) + u0 * alpha;
    }
  }
  if (n % 2 == 1) {
    if (up) {
      T t = X(n) * alpha;
      std::vector<T> pr;
      for (int64_t i = 1; i < n; i++) {
        Y(i) = t * A(i, n) + Y(i);
        pr.push_back(X(i) * A(i, n));
      }
      T u = lane_model(T(0), pr, y, 8, 2);
      Y(n) = (A(n, n) * t + Y(n)) + alpha * u;
    } else {
      Y(n) = (X(n) * alpha) * A(n, n) + Y(n);
    }
  }
}

template <class T> void call(int s, const spmv_args<T> &c, const T *ap, const T *x, T *y) {
  const qor_blas_kernel_set &k = qor_blas_kernel_sets[s];
  if constexpr (std::is_same<T, float>::value)
    k.sspmv(&c.uplo, &c.n, &c.alpha, ap, x, &c.incx, &c.beta, y, &c.incy, 1);
  else
    k.dspmv(&c.uplo, &c.n, &c.alpha, ap, x, &c.incx, &c.beta, y, &c.incy, 1);
}

std::string describe(char uplo, int64_t n, double al, double be, int64_t ix, int64_t iy, const std::vector<size_t> &o) {
  char b[200];
  snprintf(b, sizeof b, "uplo=%c n=%lld alpha=%g beta=%g incx=%lld incy=%lld offsets x,y,ap=%zu,%zu,%zu", uplo,
           (long long)n, al, be, (long long)ix, (long long)iy, o[0], o[1], o[2]);
  return b;
}

// One case on all eight sets against the model; with finite scalars also against long double.
template <class T> void run(const spmv_args<T> &c, const std::vector<size_t> &off, uint64_t seed, fail_count &fc) {
  int64_t n = c.n, np = n * (n + 1) / 2;
  buffer<T> ap(np, off[2]), x(vlen(n, c.incx), off[0]), y0(vlen(n, c.incy), off[1]);
  ap.fill_random(seed);
  x.fill_random(seed + 1);
  y0.fill_random(seed + 2);
  // What the call must not read holds NaN: y under beta = 0, A and x under alpha = 0.
  if (c.beta == 0) y0.fill_nan();
  if (c.alpha == 0) {
    ap.fill_nan();
    x.fill_nan();
  }
  buffer<T> ym;
  copy_to(ym, y0);
  model(c, ap.data, x.data, ym.data);
  std::string what = describe(c.uplo, n, c.alpha, c.beta, c.incx, c.incy, off);
  for (int s = 0; s < 8 && fc.more(); s++) {
    buffer<T> yk;
    copy_to(yk, y0);
    call(s, c, ap.data, x.data, yk.data);
    std::string d = diff(yk.data, ym.data, yk.count);
    if (!d.empty()) {
      fc.n++;
      ADD_FAILURE() << set_name(s) << " " << what << ": " << d;
    }
  }
  if (!finite(c.alpha) || !finite(c.beta) || c.alpha == 0 || n == 0) return;
  bool up = c.uplo == 'U' || c.uplo == 'u';
  auto A = [&](int64_t i, int64_t j) -> long double {
    if (up ? i > j : i < j) std::swap(i, j);
    return up ? ap[i + j * (j - 1) / 2 - 1] : ap[i + (j - 1) * (2 * n - j) / 2 - 1];
  };
  for (int64_t i = 1; i <= n && fc.more(); i++) {
    long double sum = 0, mag = 0;
    for (int64_t j = 1; j <= n; j++) {
      long double xj = x[vidx(j - 1, n, c.incx)];
      sum += A(i, j) * xj;
      mag += fabsl(A(i, j) * xj);
    }
    long double yv = c.beta == 0 ? 0 : (long double)y0[vidx(i - 1, n, c.incy)];
    long double want = (long double)c.alpha * sum + (long double)c.beta * yv;
    mag = fabsl((long double)c.alpha) * mag + fabsl((long double)c.beta * yv);
    T got = ym[vidx(i - 1, n, c.incy)];
    if (!within(got, want, mag, n)) {
      fc.n++;
      ADD_FAILURE() << "reference " << what << ": y(" << i << ") = " << show(got) << ", want " << (double)want;
    }
  }
}

const int64_t sizes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 17, 19, 23, 24, 25, 31, 32, 33, 40, 41};
const char letters[] = {'U', 'u', 'L', 'l', 'x'};

template <class T> void table() {
  fail_count fc;
  uint64_t seed = 1;
  const T pairs[][2] = {{T(2.5), T(-1)}, {T(-1), T(0)}, {T(0.75), T(1)}};
  for (int64_t n : sizes)
    for (char u : letters)
      for (const inc_pair &ic : inc_pairs())
        for (const auto &o : offset_triples<T>())
          for (const auto &ab : pairs) run(spmv_args<T>{u, n, ab[0], ab[1], ic.x, ic.y}, o, seed++, fc);
  // Every alpha and beta, including the shortcuts and the non-finite values.
  for (int64_t n : {0, 1, 2, 5, 9, 18})
    for (char u : {'U', 'l'})
      for (const inc_pair &ic : {inc_pair{1, 1}, inc_pair{-3, 2}})
        for (T al : specials<T>())
          for (T be : specials<T>()) run(spmv_args<T>{u, n, al, be, ic.x, ic.y}, offset_triples<T>()[1], seed++, fc);
}

TEST(Spmv, SingleAgainstModelAndReference) { table<float>(); }
TEST(Spmv, DoubleAgainstModelAndReference) { table<double>(); }

// Quick returns read nothing they need not: n = 0 with null arrays; alpha = 0 and beta = 1
// leaves y's bits alone.
TEST(Spmv, QuickReturns) {
  for (int s = 0; s < 8; s++) {
    int64_t n = 0, one = 1;
    double al = 2, be = 3;
    qor_blas_kernel_sets[s].dspmv("U", &n, &al, nullptr, nullptr, &one, &be, nullptr, &one, 1);
    n = 3;
    al = 0;
    be = 1;
    double ap[6], x[3], y[3];
    memset(ap, 0xff, sizeof ap);
    memset(x, 0xff, sizeof x);
    memset(y, 0x7f, sizeof y);
    qor_blas_kernel_sets[s].dspmv("L", &n, &al, ap, x, &one, &be, y, &one, 1);
    for (double v : y) {
      uint64_t b;
      memcpy(&b, &v, 8);
      EXPECT_EQ(b, 0x7f7f7f7f7f7f7f7full) << set_name(s);
    }
  }
}

// n = 1: upper, y(1) := (A(1,1)*t + y(1)) + alpha*0, so an infinite alpha gives NaN even where
// the product alone would not; lower y(1) := (x(1)*alpha)*A(1,1) + y(1).
TEST(Spmv, OrderOne) {
  for (int s = 0; s < 8; s++) {
    int64_t n = 1, one = 1;
    float al = INFINITY, be = 1, a = 2, x = 1, y = 0;
    qor_blas_kernel_sets[s].sspmv("U", &n, &al, &a, &x, &one, &be, &y, &one, 1);
    EXPECT_TRUE(isnan(y)) << set_name(s);
    y = 0;
    qor_blas_kernel_sets[s].sspmv("L", &n, &al, &a, &x, &one, &be, &y, &one, 1);
    EXPECT_EQ(y, INFINITY) << set_name(s);
  }
}

}  // namespace
