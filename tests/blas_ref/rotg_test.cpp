// Rotation generators of every kernel set: the defining properties of the rotation, checked in
// long double, over ordinary values and values whose squares overflow or underflow.
#include "ref_test.h"

namespace {
using namespace rt;

class Rotg : public SetTest {};
RT_SETS(Rotg);

// Ordinary values and values whose squares underflow or overflow.
template <class R> std::vector<double> magnitudes() {
  if (std::is_same_v<R, float>) return {1, 1e-30, 1e30};
  return {1, 1e-300, 1e300};
}

// Real: [c s; -s c] [a; b] = [r; 0], c^2 + s^2 = 1, r takes the sign of the larger input, and z
// recovers the rotation (s when |a| > |b|, 1/c otherwise, 1 when c = 0).
template <class R> void check_rotg(const qor_blas_kernel_set &set, checker &c) {
  auto rotg = RT_FN2(R, srotg, drotg);
  rng g(31);
  for (double sa : magnitudes<R>())
    for (double sb : magnitudes<R>())
      for (int rep = 0; rep < 20; rep++) {
        R a0 = (R)(g.uniform() * sa), b0 = (R)(g.uniform() * sb);
        if (rep == 0) a0 = 0;
        if (rep == 1) b0 = 0;
        R a = a0, b = b0, cc = 7, s = 7;
        c.context = [&] { return "rotg a=" + std::to_string((double)a0) + " b=" + std::to_string((double)b0); };
        rotg(&a, &b, &cc, &s);
        if (b0 == 0) {
          if (!(cc == 1 && s == 0 && b == 0 && a == a0)) c.fail("b = 0");
          continue;
        }
        if (a0 == 0) {
          if (!(cc == 0 && s == 1 && a == b0 && b == 1)) c.fail("a = 0");
          continue;
        }
        long double lc = cc, ls = s, la = a0, lb = b0;
        long double h = sqrtl(la * la + lb * lb);
        c.near(cc * cc + s * s, ldr(1), 1, 2, "c^2 + s^2");
        c.near(a, ldr(lc * la + ls * lb), fabsl(lc * la) + fabsl(ls * lb), 2, "r");
        c.near((R)(-ls * la + lc * lb) / (R)h, ldr(0), 1, 2, "second component");
        c.near(a, ldr((fabsl(la) > fabsl(lb) ? copysignl(1, la) : copysignl(1, lb)) * h), h, 2, "r magnitude and sign");
        R z = fabsl(la) > fabsl(lb) ? s : (cc != 0 ? 1 / cc : (R)1);
        c.near(b, ldr(z), fabsl(z), 2, "z");
      }
}

// Complex: [c s; -conj(s) c] [f; g] = [r; 0] with real c >= 0, c^2 + |s|^2 = 1, and r = f/|f|
// times sqrt(|f|^2 + |g|^2); b is left unchanged. f = 0 gives c = 0, s = 1 and r = g itself,
// whatever g holds (zero, infinity or NaN included).
template <class T> void check_crotg(const qor_blas_kernel_set &set, checker &c) {
  typedef real_of<T> R;
  auto rotg = RT_FN2(T, crotg, zrotg);
  rng g(32);
  for (double sf : magnitudes<R>())
    for (double sg : magnitudes<R>())
      for (int rep = 0; rep < 20; rep++) {
        T f0 = make<T>(g.uniform() * sf, g.uniform() * sf), g0 = make<T>(g.uniform() * sg, g.uniform() * sg);
        if (rep == 0) f0 = make<T>(0);
        if (rep == 1) g0 = make<T>(0);
        if (rep == 2) g0 = make<T>(0, g.uniform() * sg);
        if (rep == 3) f0 = make<T>(0), g0 = make<T>(g.uniform() * sg);
        if (rep == 4) f0 = make<T>(0), g0 = make<T>(0);
        if (rep == 5) f0 = make<T>(-0.0, 0), g0 = make<T>(INFINITY, NAN);
        T a = f0, b = g0, s = make<T>(7);
        R cc = 7;
        c.context = [&] {
          return "crotg f=(" + std::to_string((double)f0.re) + "," + std::to_string((double)f0.im) + ") g=(" +
                 std::to_string((double)g0.re) + "," + std::to_string((double)g0.im) + ")";
        };
        rotg(&a, &b, &cc, &s);
        c.same(b, g0, "b");
        ld f = to_ld(f0), gg = to_ld(g0), ls = to_ld(s), r = to_ld(a);
        long double nf = sqrtl(f.re * f.re + f.im * f.im), ng = sqrtl(gg.re * gg.re + gg.im * gg.im);
        long double h = sqrtl(nf * nf + ng * ng);
        if (nf == 0) {
          if (!(cc == 0 && same_bits(s, make<T>(1)) && same_bits(a, g0))) c.fail("f = 0");
          continue;
        }
        // g = 0 takes no shortcut: s is exactly zero, c and r are rounded as any others.
        if (ng == 0 && !(ls.re == 0 && ls.im == 0)) c.fail("g = 0");
        if (!(cc >= 0)) c.fail("c < 0");
        c.near(cc * cc + (R)(ls.re * ls.re + ls.im * ls.im), ldr(1), 1, 4, "c^2 + |s|^2");
        ld want_r = ld{f.re / nf * h, f.im / nf * h};
        c.near(a, want_r, h, 4, "r");
        ld first = ldr(cc) * f + ls * gg, second = ldr(0) - conj(ls) * f + ldr(cc) * gg;
        c.near(from_ld<T>(ld{first.re / h, first.im / h}), ld{r.re / h, r.im / h}, 2, 4, "first component");
        c.near(from_ld<T>(ld{second.re / h, second.im / h}), ldr(0), 2, 4, "second component");
      }
}

// Each rescaling step multiplies a weight by GAMSQ = 2^24 (or RGAMSQ) and the two entries of H
// that it weighs by the scale-up factor (or GAM = 4096), so a term d*h*h' of H^T D' H changes
// by GAMSQ*up^2 (or RGAMSQ*GAM^2) per step. That is 1 only where both factors are powers of two:
// the double RGAMSQ lies 94 units of 2^-53 below 2^-24 and the single scale-up factor 13 units
// of 2^-23 above 2^-12, so each step moves the term by that much relative to itself, plus the
// roundings of the step (the weight once, each entry of H once).
template <class R> long double rescale_drift() {
  long double rgamsq, up;
  if (std::is_same_v<R, float>) {
    uint32_t bits = 0x3980000Du;
    float v;
    memcpy(&v, &bits, 4);
    rgamsq = 0x1p-24L, up = v;
  } else {
    uint64_t bits = 0x3E6FFFFFFFFFFFA2ull;
    double v;
    memcpy(&v, &bits, 8);
    rgamsq = v, up = 0x1p-12L;
  }
  long double down_step = fabsl(1 - rgamsq * 4096 * 4096), up_step = fabsl(1 - 16777216.0L * up * up);
  return fmaxl(down_step, up_step) + 4 * eps<R>();
}

// Steps by 2^24 that bring a weight into (2^-24, 2^24); a weight within a hair of a threshold
// counts the step it may or may not take.
inline int rescale_steps(long double w) {
  w = fabsl(w);
  int steps = 0;
  if (w == 0 || isinf(w) || isnan(w)) return 0;
  for (; w <= 0x1p-24L * (1 + 1e-6L); w *= 0x1p24L) steps++;
  for (; w >= 0x1p24L * (1 - 1e-6L); w *= 0x1p-24L) steps++;
  return steps;
}

// Modified rotation: with H from param, H [x1; y1] = [x1'; 0] and H^T diag(d1', d2') H =
// diag(d1, d2), the latter to within the drift of the rescaling steps each weight took.
template <class R> void check_rotmg(const qor_blas_kernel_set &set, checker &c) {
  auto rotmg = RT_FN2(R, srotmg, drotmg);
  rng g(33);
  for (double sd : {1.0, 1e-9, 1e9})
    for (int rep = 0; rep < 200; rep++) {
      R d1 = (R)(fabs(g.uniform()) * sd + 1e-3), d2 = (R)(fabs(g.uniform()) + 1e-3), x1 = (R)g.uniform(), y1 = (R)g.uniform();
      if (rep % 7 == 0) d2 = (R)(d2 * 1e-12);
      const R d10 = d1, d20 = d2, x10 = x1, y10 = y1;
      R param[5] = {9, 9, 9, 9, 9};
      c.context = [&] {
        return "rotmg d1=" + std::to_string((double)d10) + " d2=" + std::to_string((double)d20) + " x1=" +
               std::to_string((double)x10) + " y1=" + std::to_string((double)y10);
      };
      rotmg(&d1, &d2, &x1, &y1, param);
      if (y1 != y10) c.fail("y1 changed");
      long double h11 = param[1], h21 = param[2], h12 = param[3], h22 = param[4];
      if (param[0] == 0) h11 = h22 = 1;
      else if (param[0] == 1) h21 = -1, h12 = 1;
      else if (param[0] != -1) {
        c.fail("flag");
        continue;
      }
      long double X = x10, Y = y10, D1 = d1, D2 = d2;
      c.near((R)(h11 * X + h12 * Y), ldr(x1), fabsl(h11 * X) + fabsl(h12 * Y), 4, "x1'");
      c.near((R)(h21 * X + h22 * Y), ldr(0), fabsl(h21 * X) + fabsl(h22 * Y), 4, "second component");
      // The weights before rescaling in closed form: with q1 = d1*x1^2 and q2 = d2*y1^2,
      // (d1/u, d2/u) for u = 1 + q2/q1 when |q1| > |q2|, else (d2/u, d1/u) for u = 1 + q1/q2.
      long double q1 = (long double)d10 * X * X, q2 = (long double)d20 * Y * Y, w1, w2;
      if (fabsl(q1) > fabsl(q2)) w1 = d10 / (1 + q2 / q1), w2 = d20 / (1 + q2 / q1);
      else w1 = d20 / (1 + q1 / q2), w2 = d10 / (1 + q1 / q2);
      const long double drift1 = rescale_steps(w1) * rescale_drift<R>(), drift2 = rescale_steps(w2) * rescale_drift<R>();
      // H^T D' H = D, entry by entry: the usual bound on the sum of two terms, plus each term's
      // drift.
      auto weight = [&](long double e, long double want, long double t1, long double t2, const char *what) {
        long double err = fabsl((long double)(R)e - want),
                    bound = 8 * eps<R>() * 10 * (t1 + t2) + drift1 * t1 + drift2 * t2;
        if (!(err <= bound)) {
          char msg[160];
          snprintf(msg, sizeof msg, "%s: got %.17Lg want %.17Lg (bound %.3Lg)", what, e, want, bound);
          c.fail(msg);
        }
      };
      weight(D1 * h11 * h11 + D2 * h21 * h21, d10, D1 * h11 * h11, D2 * h21 * h21, "D(1,1)");
      weight(D1 * h11 * h12 + D2 * h21 * h22, 0, D1 * fabsl(h11 * h12), D2 * fabsl(h21 * h22), "D(1,2)");
      weight(D1 * h12 * h12 + D2 * h22 * h22, d20, D1 * h12 * h12, D2 * h22 * h22, "D(2,2)");
      // The weights come back rescaled into [1/gam^2, gam^2] (gam = 4096).
      if (d1 != 0 && !(d1 >= 0x1p-24 * 0.99 && d1 <= 0x1p24)) c.fail("d1 not rescaled");
    }
  // d1 < 0: the zero rotation with flag -1 and zeroed weights; d2*y1 = 0: flag -2, nothing else.
  R d1 = -1, d2 = 2, x1 = 3, y1 = 4, param[5] = {9, 9, 9, 9, 9};
  c.context = [] { return std::string("rotmg special"); };
  rotmg(&d1, &d2, &x1, &y1, param);
  if (!(param[0] == -1 && param[1] == 0 && param[2] == 0 && param[3] == 0 && param[4] == 0 && d1 == 0 && d2 == 0 && x1 == 0))
    c.fail("d1 < 0");
  d1 = 1, d2 = 2, x1 = 3, y1 = 0;
  R p2[5] = {9, 9, 9, 9, 9};
  rotmg(&d1, &d2, &x1, &y1, p2);
  if (!(p2[0] == -2 && p2[1] == 9 && d1 == 1 && d2 == 2 && x1 == 3)) c.fail("d2*y1 = 0");
  // An infinite weight cannot be rescaled: the generator must still return.
  d1 = INFINITY, d2 = 1, x1 = 1, y1 = 1;
  rotmg(&d1, &d2, &x1, &y1, p2);
  d1 = 1, d2 = INFINITY, x1 = 1, y1 = 1e-3f;
  rotmg(&d1, &d2, &x1, &y1, p2);
}

TEST_P(Rotg, Real) {
  const qor_blas_kernel_set &set = qor_blas_kernel_sets[GetParam()];
  checker c;
  RT_EACH_REAL(check_rotg, set, c);
  EXPECT_EQ(c.failures, 0);
}
TEST_P(Rotg, Complex) {
  const qor_blas_kernel_set &set = qor_blas_kernel_sets[GetParam()];
  checker c;
  check_crotg<qor_complex8>(set, c), check_crotg<qor_complex16>(set, c);
  EXPECT_EQ(c.failures, 0);
}
TEST_P(Rotg, Modified) {
  const qor_blas_kernel_set &set = qor_blas_kernel_sets[GetParam()];
  checker c;
  RT_EACH_REAL(check_rotmg, set, c);
  EXPECT_EQ(c.failures, 0);
}

}  // namespace
