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
// times sqrt(|f|^2 + |g|^2) (r = |g| when f = 0); b is left unchanged.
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
        if (ng == 0) {
          if (!(cc == 1 && ls.re == 0 && ls.im == 0 && same_bits(a, f0))) c.fail("g = 0");
          continue;
        }
        if (!(cc >= 0)) c.fail("c < 0");
        c.near(cc * cc + (R)(ls.re * ls.re + ls.im * ls.im), ldr(1), 1, 4, "c^2 + |s|^2");
        ld want_r = nf == 0 ? ldr(ng) : ld{f.re / nf * h, f.im / nf * h};
        c.near(a, want_r, h, 4, "r");
        ld first = ldr(cc) * f + ls * gg, second = ldr(0) - conj(ls) * f + ldr(cc) * gg;
        c.near(from_ld<T>(ld{first.re / h, first.im / h}), ld{r.re / h, r.im / h}, 2, 4, "first component");
        c.near(from_ld<T>(ld{second.re / h, second.im / h}), ldr(0), 2, 4, "second component");
      }
}

// Modified rotation: with H from param, H [x1; y1] = [x1'; 0] and H^T diag(d1', d2') H =
// diag(d1, d2).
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
      // H^T D' H = D, entry by entry.
      long double e11 = D1 * h11 * h11 + D2 * h21 * h21, e12 = D1 * h11 * h12 + D2 * h21 * h22,
                  e22 = D1 * h12 * h12 + D2 * h22 * h22;
      c.near((R)e11, ldr(d10), e11, 8, "D(1,1)");
      c.near((R)e12, ldr(0), D1 * fabsl(h11 * h12) + D2 * fabsl(h21 * h22), 8, "D(1,2)");
      c.near((R)e22, ldr(d20), e22, 8, "D(2,2)");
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
