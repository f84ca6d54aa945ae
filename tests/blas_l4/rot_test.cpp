// Plane rotations of every kernel set: the constructions SROTG/DROTG, CROTG/ZROTG and
// SROTMG/DROTMG bit for bit against models of their fixed formulas and constants, with
// known examples; the mended faults (sums of magnitudes that overflow, |ca| formed without
// rescaling, rescaling loops that never end on an infinite or negative weight); and the
// applications SROT/DROT/ZDROT and SROTM/DROTM against models over sizes, increments 1, 2, -1,
// -3 and 0, and offsets.
#include "l4_test.h"

namespace {
using namespace l4;

template <class R> R from_bits(uint64_t b) {
  R v;
  if constexpr (sizeof(R) == 4) {
    uint32_t w = (uint32_t)b;
    memcpy(&v, &w, 4);
  } else {
    memcpy(&v, &b, 8);
  }
  return v;
}

// ---- Real construction.

template <class R> void model_rotg(R &a, R &b, R &c, R &s) {
  R roe = fabs(a) > fabs(b) ? a : b;
  R scale = fabs(a) + fabs(b);
  if (isinf(scale) && isfinite(a) && isfinite(b)) scale = fabs(a) * (R)0.5 + fabs(b) * (R)0.5;
  R r, z;
  if (scale == 0) {
    c = 1, s = 0, r = 0, z = 0;
  } else {
    R as = a / scale, bs = b / scale;
    r = scale * sqrt(as * as + bs * bs);
    if (roe < 0) r = -r;
    c = a / r, s = b / r;
    z = fabs(a) > fabs(b) ? s : (R)1;
    if (fabs(b) >= fabs(a) && !(c == 0)) z = 1 / c;
  }
  a = r, b = z;
}

template <class R> void check_rotg(const qor_blas_kernel_set &set, tally &t) {
  auto rotg = [&](R *a, R *b, R *c, R *s) {
    if constexpr (sizeof(R) == 4) set.srotg(a, b, c, s);
    else set.drotg(a, b, c, s);
  };
  rng r(11);
  const R big = sizeof(R) == 4 ? (R)3e38 : (R)1.7e308;
  std::vector<std::pair<R, R>> cases = {{0, 0}, {0, 2}, {-3, 4}, {3, -4}, {1, -1}, {-0.0, 5}, {2, 0}, {NAN, 1},
                                        {INFINITY, 1}, {big, big}, {-big, big / 2}, {(R)1e-30, (R)-3e-31}};
  for (int i = 0; i < 300; i++) cases.push_back({rnd<R>(r), rnd<R>(r)});
  for (auto &p : cases) {
    R a = p.first, b = p.second, c = 7, s = 7, ma = a, mb = b, mc = 7, ms = 7;
    rotg(&a, &b, &c, &s);
    model_rotg(ma, mb, mc, ms);
    if (!same(a, ma) || !same(b, mb) || !same(c, mc) || !same(s, ms))
      t.fail("rotg(" + show(p.first) + ", " + show(p.second) + ") = r " + show(a) + " z " + show(b) + " c " + show(c) +
             " s " + show(s) + ", model r " + show(ma) + " z " + show(mb));
  }
}

// ---- Complex construction. In the range where the squares of the parts are safe the model is
// the fixed formula; outside it the results are checked as a rotation in long double.

template <class T> void model_crotg(T &ca, T cb, real_of<T> &c, T &s) {
  typedef real_of<T> R;
  R aa = sqrt(ca.re * ca.re + ca.im * ca.im);
  if (aa == 0) {
    c = 0, s = T{1, 0}, ca = cb;
    return;
  }
  R ab = sqrt(cb.re * cb.re + cb.im * cb.im), scale = ab + aa;
  R u = ca.re / scale, v = ca.im / scale, w = cb.re / scale, x = cb.im / scale;
  R norm = scale * sqrt(((u * u + v * v) + w * w) + x * x);
  c = aa / norm;
  T al = {ca.re / aa, ca.im / aa};
  s = T{(al.re * cb.re + al.im * cb.im) / norm, (al.im * cb.re - al.re * cb.im) / norm};
  ca = T{al.re * norm, al.im * norm};
}

template <class T> void crotg_of(const qor_blas_kernel_set &set, T *a, T *b, real_of<T> *c, T *s) {
  if constexpr (is_single<T>) set.crotg(a, b, c, s);
  else set.zrotg(a, b, c, s);
}

template <class T> void check_crotg(const qor_blas_kernel_set &set, tally &t) {
  rng r(12);
  std::vector<std::pair<T, T>> cases = {{mk<T>(0), mk<T>(3, 4)}, {mk<T>(0, -0.0), mk<T>(NAN, 1)}, {mk<T>(3, 4), mk<T>(0)}};
  for (int i = 0; i < 300; i++) cases.push_back({rnd<T>(r), i % 7 == 0 ? mk<T>(0) : rnd<T>(r)});
  for (auto &p : cases) {
    T a = p.first, b = p.second, s = mk<T>(7), ma = a, ms = s;
    real_of<T> c = 7, mc = 7;
    crotg_of(set, &a, &b, &c, &s);
    model_crotg(ma, p.second, mc, ms);
    if (!same(a, ma) || !same(c, mc) || !same(s, ms) || !same_bits(b, p.second))
      t.fail("crotg(" + show(p.first) + ", " + show(p.second) + ") = r " + show(a) + " c " + show(c) + " s " + show(s) +
             ", model r " + show(ma) + " c " + show(mc) + " s " + show(ms));
  }
}

// Finite inputs whose squares overflow or underflow: a finite rotation with c >= 0,
// c^2 + |s|^2 = 1, r = ca/|ca| * sqrt(|ca|^2 + |cb|^2) and [c s; -conj(s) c] [ca; cb] = [r; 0].
template <class T> void check_crotg_range(const qor_blas_kernel_set &set, tally &t) {
  typedef real_of<T> R;
  const R huge = is_single<T> ? (R)1e30 : (R)1e200, tiny = is_single<T> ? (R)1e-30 : (R)1e-200;
  const R top = is_single<T> ? (R)3e38 : (R)1.7e308, sub = is_single<T> ? (R)1e-44 : (R)4e-323;
  const std::vector<std::pair<T, T>> cases = {
      {T{huge, 0}, T{1, 0}},      {T{0, huge}, T{huge, -huge}}, {T{tiny, 0}, T{1, 0}},     {T{tiny, -tiny}, T{tiny, 0}},
      {T{sub, 0}, T{1, 1}},       {T{(R)(top * 0.7), 0}, T{0, (R)(top * 0.6)}}, {T{1, 1}, T{huge, huge}},
      {T{tiny, 0}, T{huge, 1}},
      {T{-huge, tiny}, T{tiny, 0}}};
  for (auto &p : cases) {
    T a = p.first, b = p.second, s;
    R c;
    crotg_of(set, &a, &b, &c, &s);
    std::string what = "crotg(" + show(p.first) + ", " + show(p.second) + ")";
    if (!(finite_v(a) && isfinite(c) && finite_v(s))) {
      t.fail(what + ": not finite: r " + show(a) + " c " + show(c) + " s " + show(s));
      continue;
    }
    ld f = to_ld(p.first), g = to_ld(p.second), ls = to_ld(s), lr = to_ld(a);
    long double nf = hypotl(f.re, f.im), ng = hypotl(g.re, g.im), h = hypotl(nf, ng);
    ld want_r = {f.re / nf * h, f.im / nf * h};
    long double e = 64 * eps<T>();
    // c may underflow (tiny ca against a huge cb): an absolute slack of the smallest subnormal.
    long double c_min = is_single<T> ? 0x1p-149L : 0x1p-1074L;
    if (!(c >= 0) || fabsl((long double)c - nf / h) > e * (nf / h) + c_min) t.fail(what + ": c " + show(c));
    if (mag(lr - want_r) > e * h) t.fail(what + ": r " + show(a));
    // Second component -conj(s) ca + c cb = 0, relative to h.
    ld second = ld{0, 0} - conj(ls) * f + ld{(long double)c, 0} * g;
    if (mag(second) > e * h) t.fail(what + ": not a rotation");
  }
}

// ---- Modified construction.

template <class R> struct mg {
  static R rgamsq() { return sizeof(R) == 4 ? from_bits<R>(0x33800000) : from_bits<R>(0x3E6FFFFFFFFFFFA2ull); }
  static R up() { return sizeof(R) == 4 ? from_bits<R>(0x3980000D) : (R)0x1p-12; }
};

template <class R> void model_rotmg(R &d1, R &d2, R &x1, R y1, R *param) {
  const R gam = 4096, gamsq = 16777216, rg = mg<R>::rgamsq(), up = mg<R>::up();
  R flag = 0, h11 = 0, h21 = 0, h12 = 0, h22 = 0;
  auto all_zero = [&] {
    param[0] = -1, param[1] = param[2] = param[3] = param[4] = 0;
    d1 = d2 = x1 = 0;
  };
  if (d1 < 0) return all_zero();
  R p2 = d2 * y1;
  if (p2 == 0) {
    param[0] = -2;
    return;
  }
  R p1 = d1 * x1, q1 = x1 * p1, q2 = p2 * y1;
  if (fabs(q1) > fabs(q2)) {
    R tt = y1 / p1;
    h21 = -(d1 * tt), h12 = tt * d2;
    R u = 1 - h21 * h12, r = 1 / u;
    d1 = d1 * r, d2 = r * d2, x1 = u * x1, flag = 0;
  } else if (q2 < 0) {
    return all_zero();
  } else {
    R tt = x1 / p2;
    h11 = d1 * tt, h22 = tt * d2;
    R u = h11 * h22 + 1, r = 1 / u, old = d1;
    d1 = d2 * r, d2 = r * old, x1 = u * y1, flag = 1;
  }
  auto full = [&] {
    if (flag == 0) h11 = h22 = 1;
    else if (flag > 0) h21 = -1, h12 = 1;
    flag = -1;
  };
  if (d1 != 0 && !(d1 > rg && d1 < gamsq)) {
    full();
    if (!(d1 > rg)) {
      do d1 = d1 * gamsq, x1 = x1 * up, h11 = h11 * up, h12 = h12 * up;
      while (d1 <= rg && !isinf(d1));
    } else {
      do d1 = d1 * rg, x1 = x1 * gam, h11 = h11 * gam, h12 = h12 * gam;
      while (d1 >= gamsq && !isinf(d1));
    }
  }
  if (d2 != 0 && !(fabs(d2) > rg && fabs(d2) < gamsq)) {
    if (!(flag < 0)) full();
    if (!(fabs(d2) > rg)) {
      do d2 = d2 * gamsq, h21 = h21 * up, h22 = h22 * up;
      while (fabs(d2) <= rg && !isinf(d2));
    } else {
      do d2 = d2 * rg, h21 = h21 * gam, h22 = h22 * gam;
      while (fabs(d2) >= gamsq && !isinf(d2));
    }
  }
  if (flag < 0) param[1] = h11, param[2] = h21, param[3] = h12, param[4] = h22;
  else if (flag == 0) param[2] = h21, param[3] = h12;
  else param[1] = h11, param[4] = h22;
  param[0] = flag;
}

template <class R> void rotmg_of(const qor_blas_kernel_set &set, R *d1, R *d2, R *x1, const R *y1, R *p) {
  if constexpr (sizeof(R) == 4) set.srotmg(d1, d2, x1, y1, p);
  else set.drotmg(d1, d2, x1, y1, p);
}

template <class R> void check_rotmg(const qor_blas_kernel_set &set, tally &t) {
  rng r(13);
  struct in {
    R d1, d2, x1, y1;
  };
  std::vector<in> cases = {{-1, 2, 3, 4}, {1, 2, 3, 0}, {0, 2, 3, 4}, {NAN, 1, 1, 1}, {1, NAN, 1, 2}, {INFINITY, 1, 1, 1},
                           {1, INFINITY, 1, (R)1e-3}};
  for (int i = 0; i < 600; i++) {
    R scale = (R)ldexp(1.0, (int)(r.next() % 80) - 40);
    cases.push_back({(R)fabs(rnd<R>(r)) * scale, rnd<R>(r) * (i % 3 ? 1 : scale), rnd<R>(r), rnd<R>(r)});
  }
  for (auto &c : cases) {
    R d1 = c.d1, d2 = c.d2, x1 = c.x1, y1 = c.y1, p[5] = {9, 9, 9, 9, 9};
    R md1 = c.d1, md2 = c.d2, mx1 = c.x1, mp[5] = {9, 9, 9, 9, 9};
    rotmg_of(set, &d1, &d2, &x1, &y1, p);
    model_rotmg(md1, md2, mx1, c.y1, mp);
    bool ok = same(d1, md1) && same(d2, md2) && same(x1, mx1) && same(y1, c.y1);
    for (int k = 0; k < 5; k++) ok = ok && same(p[k], mp[k]);
    if (!ok)
      t.fail("rotmg(" + show(c.d1) + ", " + show(c.d2) + ", " + show(c.x1) + ", " + show(c.y1) + ") = flag " + show(p[0]) +
             " d1 " + show(d1) + " d2 " + show(d2) + " x1 " + show(x1) + ", model flag " + show(mp[0]) + " d1 " +
             show(md1) + " d2 " + show(md2) + " x1 " + show(mx1));
  }
}

using Rotations = SetTest;
TEST_P(Rotations, RealConstruction) {
  tally t;
  check_rotg<float>(set(), t);
  check_rotg<double>(set(), t);
  EXPECT_EQ(t.failures, 0);
}
TEST_P(Rotations, ComplexConstruction) {
  tally t;
  check_crotg<c8>(set(), t);
  check_crotg<c16>(set(), t);
  check_crotg_range<c8>(set(), t);
  check_crotg_range<c16>(set(), t);
  EXPECT_EQ(t.failures, 0);
}
TEST_P(Rotations, ModifiedConstruction) {
  tally t;
  check_rotmg<float>(set(), t);
  check_rotmg<double>(set(), t);
  EXPECT_EQ(t.failures, 0);
}

// ---- Applications.

template <class T> void check_rot(const qor_blas_kernel_set &set, tally &t) {
  typedef real_of<T> R;
  rng r(14);
  const int64_t incs[][2] = {{1, 1}, {2, -1}, {-1, 1}, {-3, 2}, {0, 1}, {1, 0}, {2, 2}};
  int count = 0;
  for (int64_t n : {0, 1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 33})
    for (auto &ip : incs)
      for (size_t ox : offsets<T>()) {
        size_t oy = offsets<T>()[(size_t)count++ % offsets<T>().size()];
        R c = (R)0.6, s = count % 2 ? (R)0.8 : (R)-0.8;
        held<T> x(vlen(n, ip[0]) + (ip[0] == 0 && n > 0), ox, r), y(vlen(n, ip[1]) + (ip[1] == 0 && n > 0), oy, r);
        std::vector<T> mx(x.orig), my(y.orig);
        for (int64_t i = 0; i < n; i++) {
          size_t px = ip[0] == 0 ? 0 : vidx(i, n, ip[0]), py = ip[1] == 0 ? 0 : vidx(i, n, ip[1]);
          T a = mx[px], b = my[py];
          if constexpr (is_cplx<T>) {
            mx[px] = T{a.re * c + b.re * s, a.im * c + b.im * s};
            my[py] = T{c * b.re - s * a.re, c * b.im - s * a.im};
          } else {
            mx[px] = a * c + b * s;
            my[py] = c * b - s * a;
          }
        }
        if constexpr (std::is_same<T, float>::value) set.xsrot(&n, x.p(), &ip[0], y.p(), &ip[1], &c, &s);
        else if constexpr (std::is_same<T, double>::value) set.xdrot(&n, x.p(), &ip[0], y.p(), &ip[1], &c, &s);
        else set.xzdrot(&n, x.p(), &ip[0], y.p(), &ip[1], &c, &s);
        for (size_t k = 0; k < x.b.count; k++)
          if (!same(x.b[k], mx[k])) t.fail("rot n=" + std::to_string(n) + " incx=" + std::to_string(ip[0]) + ": x");
        for (size_t k = 0; k < y.b.count; k++)
          if (!same(y.b[k], my[k])) t.fail("rot n=" + std::to_string(n) + " incy=" + std::to_string(ip[1]) + ": y");
      }
}

template <class R> void check_rotm(const qor_blas_kernel_set &set, tally &t) {
  rng r(15);
  const int64_t incs[][2] = {{1, 1}, {2, 2}, {2, -1}, {-1, -3}, {0, 1}};
  for (R flag : {(R)-2, (R)-1, (R)0, (R)1, (R)0.5, (R)NAN})
    for (int64_t n : {0, 1, 2, 5, 8, 9, 17})
      for (auto &ip : incs)
        for (size_t ox : offsets<R>()) {
          // Entries a flag's form does not use are NaN: they must not be read.
          R h11 = rnd<R>(r), h21 = rnd<R>(r), h12 = rnd<R>(r), h22 = rnd<R>(r);
          R p[5] = {flag, h11, h21, h12, h22};
          if (flag == 0) p[1] = p[4] = NAN;
          if (flag > 0 || flag != flag) p[2] = p[3] = NAN;
          if (flag == -2) p[1] = p[2] = p[3] = p[4] = NAN;
          held<R> x(vlen(n, ip[0]) + (ip[0] == 0 && n > 0), ox, r), y(vlen(n, ip[1]), 0, r);
          std::vector<R> mx(x.orig), my(y.orig);
          if (flag != -2)
            for (int64_t i = 0; i < n; i++) {
              size_t px = ip[0] == 0 ? 0 : vidx(i, n, ip[0]), py = vidx(i, n, ip[1]);
              R w = mx[px], z = my[py];
              if (flag < 0) mx[px] = h11 * w + h12 * z, my[py] = w * h21 + z * h22;
              else if (flag == 0) mx[px] = w + h12 * z, my[py] = w * h21 + z;
              else mx[px] = h11 * w + z, my[py] = z * h22 - w;
            }
          if constexpr (sizeof(R) == 4) set.xsrotm(&n, x.p(), &ip[0], y.p(), &ip[1], p);
          else set.xdrotm(&n, x.p(), &ip[0], y.p(), &ip[1], p);
          std::string what = "rotm flag " + show(flag) + " n=" + std::to_string(n) + " incx=" + std::to_string(ip[0]);
          for (size_t k = 0; k < x.b.count; k++)
            if (!same(x.b[k], mx[k])) t.fail(what + ": x");
          for (size_t k = 0; k < y.b.count; k++)
            if (!same(y.b[k], my[k])) t.fail(what + ": y");
        }
}

TEST_P(Rotations, Application) {
  tally t;
  check_rot<float>(set(), t);
  check_rot<double>(set(), t);
  check_rot<c16>(set(), t);
  check_rotm<float>(set(), t);
  check_rotm<double>(set(), t);
  EXPECT_EQ(t.failures, 0);
}
L4_SETS(Rotations);

// ---- Known examples and mended faults.

TEST(RotationRules, RealExamples) {
  const qor_blas_kernel_set &set = qor_blas_kernel_sets[0];
  double a = 0, b = 0, c, s;
  set.drotg(&a, &b, &c, &s);
  EXPECT_TRUE(c == 1 && s == 0 && a == 0 && b == 0);
  a = 0, b = 2;
  set.drotg(&a, &b, &c, &s);
  EXPECT_TRUE(a == 2 && c == 0 && s == 1 && b == 1);
  // The scaled formula rounds: the exact values hold to a few ulps.
  a = -3, b = 4;
  set.drotg(&a, &b, &c, &s);
  EXPECT_DOUBLE_EQ(a, 5);
  EXPECT_DOUBLE_EQ(c, -0.6);
  EXPECT_DOUBLE_EQ(s, 0.8);
  EXPECT_EQ(b, 1 / c);
  a = 3, b = -4;
  set.drotg(&a, &b, &c, &s);
  EXPECT_DOUBLE_EQ(a, -5);
  a = 1, b = -1;
  set.drotg(&a, &b, &c, &s);
  EXPECT_DOUBLE_EQ(a, -sqrt(2.0));
  // |a| + |b| overflows for finite inputs: still a finite rotation.
  a = 1.0e308, b = 0.9e308;
  set.drotg(&a, &b, &c, &s);
  EXPECT_TRUE(isfinite(a) && isfinite(c) && isfinite(s));
  EXPECT_NEAR(a / hypot(1.0e154, 0.9e154) / 1e154, 1.0, 1e-15);
  float fa = 2e38f, fb = 1.8e38f, fc, fs;
  set.srotg(&fa, &fb, &fc, &fs);
  EXPECT_TRUE(isfinite(fa) && isfinite(fc) && isfinite(fs));
}

TEST(RotationRules, ComplexExamples) {
  const qor_blas_kernel_set &set = qor_blas_kernel_sets[0];
  // ca = 0: c = 0, s = 1, ca := cb, whatever cb is.
  c16 ca = {0, 0}, cb = {NAN, 2}, s;
  double c;
  set.zrotg(&ca, &cb, &c, &s);
  EXPECT_TRUE(c == 0 && s.re == 1 && s.im == 0 && isnan(ca.re) && ca.im == 2);
  // Re ca = 1e200, cb = 1: |ca| is formed with rescaling, so c, s and the new ca are finite.
  ca = {1e200, 0}, cb = {1, 0};
  set.zrotg(&ca, &cb, &c, &s);
  EXPECT_EQ(c, 1.0);
  EXPECT_NEAR(s.re / 1e-200, 1.0, 1e-15);
  EXPECT_EQ(s.im, 0.0);
  EXPECT_EQ(ca.re, 1e200);
  // A tiny nonzero ca is not taken for zero (its square underflows).
  ca = {1e-200, 0}, cb = {1, 0};
  set.zrotg(&ca, &cb, &c, &s);
  EXPECT_NEAR(c / 1e-200, 1.0, 1e-15);
  EXPECT_EQ(s.re, 1.0);
  EXPECT_EQ(ca.re, 1.0);
  c8 fa = {1e-30f, 0}, fb = {1, 0}, fs;
  float fc;
  set.crotg(&fa, &fb, &fc, &fs);
  EXPECT_GT(fc, 0.0f);
  EXPECT_EQ(fa.re, 1.0f);
  // |ca| + |cb| overflows while the norm does not.
  fa = {2.1e38f, 0}, fb = {0, 1.8e38f};
  set.crotg(&fa, &fb, &fc, &fs);
  EXPECT_TRUE(isfinite(fa.re) && isfinite(fa.im) && isfinite(fc) && isfinite(fs.re) && isfinite(fs.im));
}

TEST(RotationRules, ModifiedExamples) {
  const qor_blas_kernel_set &set = qor_blas_kernel_sets[0];
  double p[5] = {9, 9, 9, 9, 9}, d1 = -1, d2 = 2, x1 = 3, y1 = 4;
  set.drotmg(&d1, &d2, &x1, &y1, p);
  EXPECT_TRUE(p[0] == -1 && p[1] == 0 && p[2] == 0 && p[3] == 0 && p[4] == 0 && d1 == 0 && d2 == 0 && x1 == 0);
  double q[5] = {9, 9, 9, 9, 9};
  d1 = 1, d2 = 2, x1 = 3, y1 = 0;
  set.drotmg(&d1, &d2, &x1, &y1, q);
  EXPECT_TRUE(q[0] == -2 && q[1] == 9 && q[2] == 9 && d1 == 1 && d2 == 2 && x1 == 3);
  // Flag 1 whose new d1 = d2/u is 2^30: one scale-down step, d1 just below 64, x1, h11 and h12
  // times 4096, H in full form with flag -1.
  d1 = 1, d2 = 0x1p30, x1 = 0x1p-20, y1 = 1;
  double r[5];
  set.drotmg(&d1, &d2, &x1, &y1, r);
  EXPECT_EQ(r[0], -1);
  EXPECT_LT(d1, 64.0);
  EXPECT_GT(d1, 63.99);
  EXPECT_EQ(r[2], -1);
  EXPECT_EQ(r[3], 4096.0);
  // Single precision, d1 just below 2^-30 after the update: one scale-up step by the float just
  // above 2^-12, applied to the filled-in h11 = 1.
  float f1 = 0x1p-30f, f2 = 1, fx = 1, fy = 0x1p-20f, fp[5];
  set.srotmg(&f1, &f2, &fx, &fy, fp);
  EXPECT_EQ(fp[0], -1.0f);
  uint32_t bits;
  memcpy(&bits, &fp[1], 4);
  EXPECT_EQ(bits, 0x3980000Du);
  EXPECT_EQ(fp[3], 1024.0f * 0.000244141f);
}

// Inputs for which u = 1 - h21*h12 rounds to 0 or below: 1/u makes d1 infinite or negative, and
// the rescaling must still end (plain loops on the weight never would).
TEST(RotationRules, RescalingEndsOnInfiniteOrNegativeWeights) {
  const qor_blas_kernel_set &set = qor_blas_kernel_sets[0];
  const double in[][4] = {{0x1.6e21fb4452e3ap+0, -0x1.3d9abb38db725p+1, 0x1.63c5ab66b09f0p+0, 0x1.0e1aef0813e26p+0},
                          {0x1.7d1defca92fe8p+2, -0x1.dc35ea0e28ca3p-10, -0x1.f54d1ca88e900p-6, 0x1.c076fcd53e18ap+0},
                          {0x1.ab45de415a8b3p+2, -0x1.e16ff995478a9p+3, 0x1.94e74d3295876p+0, 0x1.0db94d5a9430ap+0}};
  for (auto &v : in) {
    double d1 = v[0], d2 = v[1], x1 = v[2], y1 = v[3], p[5], m1 = v[0], m2 = v[1], mx = v[2], mp[5];
    set.drotmg(&d1, &d2, &x1, &y1, p);
    model_rotmg(m1, m2, mx, v[3], mp);
    EXPECT_TRUE(same(d1, m1) && same(d2, m2) && same(x1, mx) && same(p[0], mp[0]));
    EXPECT_TRUE(isinf(d1) || d1 < 0) << d1;
  }
}

}  // namespace
