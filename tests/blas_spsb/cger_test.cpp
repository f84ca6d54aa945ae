// Single-complex rank-one updates (CGERU, CGERC) of every kernel set: bit for bit against a
// scalar model of the multiplier and element formulas and of each routine's zero tests (which
// columns are skipped decides where x(i)*0 is added), and against a long-double update.
#include "spsb_check.h"

namespace {
using namespace sp;
typedef qor_complex8 c8;

struct cger_args {
  bool conj;
  int64_t m, n, lda;
  c8 alpha;
  int64_t incx, incy;
};

bool is0(c8 v) { return v.re == 0 && v.im == 0; }

void model(const cger_args &c, const c8 *x, const c8 *y, c8 *a) {
  int64_t m = c.m, n = c.n;
  if (m == 0 || n == 0 || is0(c.alpha)) return;
  auto X = [&](int64_t i) { return x[vidx(i - 1, m, c.incx)]; };
  auto Y = [&](int64_t j) { return y[vidx(j - 1, n, c.incy)]; };
  auto update = [&](int64_t j) {
    c8 yj = Y(j);
    float yr = yj.re, yi = c.conj ? -yj.im : yj.im, ar = c.alpha.re, ai = c.alpha.im;
    c8 t = {yr * ar + yi * (-ai), yr * ai + yi * ar};
    for (int64_t i = 1; i <= m; i++) {
      c8 xi = X(i), &e = a[(i - 1) + (j - 1) * c.lda];
      c8 p = {t.re * xi.re + t.im * (-xi.im), t.re * xi.im + t.im * xi.re};
      e.re = e.re + p.re;
      e.im = e.im + p.im;
    }
  };
  if (c.incx != 1 || c.incy != 1) {
    for (int64_t j = 1; j <= n; j++)
      if (!is0(Y(j))) update(j);
    return;
  }
  int64_t j = 1;
  for (; j + 3 <= n - n % 4; j += 4) {
    if (!is0(Y(j)) && !is0(Y(j + 1)) && !is0(Y(j + 2)) && !is0(Y(j + 3))) {
      for (int k = 0; k < 4; k++) update(j + k);
    } else if (c.conj) {
      for (int k = 0; k < 4; k++)
        if (!is0(Y(j + k))) update(j + k);
    } else {
      if (!is0(Y(j))) update(j);
      for (int k = 1; k < 4; k++) update(j + k);
    }
  }
  for (; j <= n; j++)
    if (!c.conj || !is0(Y(j))) update(j);
}

void call(int s, const cger_args &c, const c8 *x, const c8 *y, c8 *a) {
  const qor_blas_kernel_set &ks = qor_blas_kernel_sets[s];
  (c.conj ? ks.xcgerc : ks.xcgeru)(&c.m, &c.n, &c.alpha, x, &c.incx, y, &c.incy, a, &c.lda);
}

void run(const cger_args &c, const std::vector<size_t> &off, uint64_t seed, fail_count &fc, bool inf_x) {
  int64_t m = c.m, n = c.n;
  buffer<c8> a0(n ? c.lda * (n - 1) + m : 0, off[2]), x(vlen(m, c.incx), off[0]), y(vlen(n, c.incy), off[1]);
  a0.fill_random(seed);
  x.fill_random(seed + 1);
  y.fill_random(seed + 2);
  // Zero y elements in changing places (zero groups, a zero first column, zeros elsewhere in a
  // group, zero leftovers), -0 parts among them; negative zeros in A show where x*0 is added.
  rng r(seed + 3);
  for (int64_t j = 0; j < n; j++) {
    uint64_t u = r.next() % 7;
    c8 &v = y[vidx(j, n, c.incy)];
    if (u == 0) v = c8{0, 0};
    if (u == 1) v = c8{-0.0f, 0};
    if (u == 2) v = c8{0, -0.0f};
    if (u == 3) v.re = 0;
  }
  for (size_t k = 0; k < a0.count; k += 3) a0[k] = c8{-0.0f, -0.0f};
  if (inf_x && m > 1) x[vidx(1, m, c.incx)] = c8{INFINITY, 0};
  buffer<c8> am;
  copy_to(am, a0);
  model(c, x.data, y.data, am.data);
  char what[240];
  snprintf(what, sizeof what, "%s m=%lld n=%lld lda=%lld alpha=(%g,%g) incx=%lld incy=%lld offsets x,y,a=%zu,%zu,%zu",
           c.conj ? "cgerc" : "cgeru", (long long)m, (long long)n, (long long)c.lda, (double)c.alpha.re,
           (double)c.alpha.im, (long long)c.incx, (long long)c.incy, off[0], off[1], off[2]);
  for (int s = 0; s < 8 && fc.more(); s++) {
    buffer<c8> ak;
    copy_to(ak, a0);
    call(s, c, x.data, y.data, ak.data);
    std::string d = diff(ak.data, am.data, ak.count);
    if (!d.empty()) {
      fc.n++;
      ADD_FAILURE() << set_name(s) << " " << what << ": " << d;
    }
  }
  if (inf_x || !isfinite(c.alpha.re) || !isfinite(c.alpha.im)) return;
  for (int64_t j = 1; j <= n; j++)
    for (int64_t i = 1; i <= m && fc.more(); i++) {
      ld yj = to_ld(y[vidx(j - 1, n, c.incy)]);
      if (c.conj) yj = conj(yj);
      ld xi = to_ld(x[vidx(i - 1, m, c.incx)]), al = to_ld(c.alpha);
      size_t k = (size_t)((i - 1) + (j - 1) * c.lda);
      ld want = to_ld(a0[k]) + al * xi * yj;
      long double mag = fabsl(a0[k].re) + fabsl(a0[k].im) +
                        (fabsl(al.re) + fabsl(al.im)) * (fabsl(xi.re) + fabsl(xi.im)) * (fabsl(yj.re) + fabsl(yj.im));
      if (!within(am[k].re, want.re, mag, 4) || !within(am[k].im, want.im, mag, 4)) {
        fc.n++;
        ADD_FAILURE() << "reference " << what << ": A(" << i << "," << j << ")";
      }
    }
}

TEST(Cger, AgainstModelAndReference) {
  fail_count fc;
  uint64_t seed = 1, idx = 0;
  const int64_t ms[] = {0, 1, 2, 3, 7, 8, 9, 16, 17, 25};
  const int64_t ns[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 12, 13};
  const c8 alphas[] = {{2.5f, -1}, {-1, 0.5f}, {0, 1}};
  for (bool cj : {false, true})
    for (int64_t m : ms)
      for (int64_t n : ns)
        for (const inc_pair &ic : inc_pairs())
          for (const auto &o : offset_triples<float>())
            for (int rep = 0; rep < 2; rep++) {
              int64_t lda = std::max<int64_t>(1, m) + (int64_t)(idx % 3);  // m, m+1, m+2: odd and even
              const c8 &al = alphas[idx % 3];
              idx++;
              run(cger_args{cj, m, n, lda, al, ic.x, ic.y}, o, seed++, fc, rep == 1);
            }
  // alpha: zeros of every sign (quick return), one, NaN or infinite parts (no quick return).
  const c8 specials[] = {{0, 0}, {-0.0f, 0}, {0, -0.0f}, {-0.0f, -0.0f}, {1, 0}, {-1, 0}, {2.5f, 0},
                         {NAN, 0}, {0, NAN}, {INFINITY, 0}, {0, -INFINITY}};
  for (bool cj : {false, true})
    for (int64_t m : {0, 3, 9})
      for (int64_t n : {0, 3, 8})
        for (const inc_pair &ic : {inc_pair{1, 1}, inc_pair{1, 2}})
          for (const c8 &al : specials)
            run(cger_args{cj, m, n, std::max<int64_t>(1, m) + 1, al, ic.x, ic.y}, offset_triples<float>()[2], seed++,
                fc, false);
}

// Unit strides, n = 4, y = (1, 0, 1, 1), x(1) infinite: CGERU updates column 2 with a zero
// multiplier and writes NaN into A(1, 2); CGERC skips it. With y(1) = 0 both skip column 1.
// m = 0, n = 0 and alpha = 0 read nothing beyond what they need.
TEST(Cger, ZeroTestsDiffer) {
  for (int s = 0; s < 8; s++) {
    const qor_blas_kernel_set &ks = qor_blas_kernel_sets[s];
    int64_t m = 2, n = 4, lda = 2, one = 1;
    c8 al = {1, 0}, x[2] = {{INFINITY, 0}, {1, 0}}, y[4] = {{1, 0}, {0, 0}, {1, 0}, {1, 0}};
    c8 au[8], ac[8];
    for (int k = 0; k < 8; k++) au[k] = ac[k] = c8{(float)k, 0};
    ks.xcgeru(&m, &n, &al, x, &one, y, &one, au, &lda);
    ks.xcgerc(&m, &n, &al, x, &one, y, &one, ac, &lda);
    EXPECT_TRUE(isnan(au[2].re) || isnan(au[2].im)) << set_name(s);
    EXPECT_TRUE(ac[2].re == 2 && ac[2].im == 0 && ac[3].re == 3) << set_name(s);
    y[0] = c8{0, 0};
    y[1] = c8{1, 0};
    for (int k = 0; k < 8; k++) au[k] = ac[k] = c8{(float)k, 0};
    ks.xcgeru(&m, &n, &al, x, &one, y, &one, au, &lda);
    ks.xcgerc(&m, &n, &al, x, &one, y, &one, ac, &lda);
    for (const c8 *a : {au, ac}) EXPECT_TRUE(a[0].re == 0 && a[0].im == 0 && a[1].re == 1) << set_name(s);
    int64_t zero = 0;
    c8 zal = {-0.0f, 0};
    ks.xcgeru(&zero, &n, &al, nullptr, &one, nullptr, &one, nullptr, &lda);
    ks.xcgerc(&m, &zero, &al, nullptr, &one, nullptr, &one, nullptr, &lda);
    ks.xcgeru(&m, &n, &zal, nullptr, &one, nullptr, &one, nullptr, &lda);
    ks.xcgerc(&m, &n, &zal, nullptr, &one, nullptr, &one, nullptr, &lda);
  }
}

}  // namespace
