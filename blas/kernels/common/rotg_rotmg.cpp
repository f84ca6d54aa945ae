// Construction of plane rotations: the Givens rotation in real and complex precision and the
// modified rotation. The formulas are evaluated as written here, which fixes every rounding.
//
// Two sums of magnitudes can exceed the range while the rotation itself is representable: the
// scale |a| + |b| of the real rotation and the scale |ca| + |cb| of the complex one. When such a
// sum overflows with finite terms, half of each term is taken instead (exact for all but
// subnormal terms, and the ratios then stay below 2), so finite inputs give finite results.
// Likewise |ca| and |cb| are formed as sqrt(re^2 + im^2) only where neither square can
// overflow or underflow; elsewhere the larger part is divided out first, so that a huge value
// keeps a finite magnitude and a tiny nonzero one does not look like zero.
#include "blas/kernels/common/level1_lanes.h"

QOR_CLASS_BEGIN
using namespace level1;

template <class R> static inline bool finite(R a) { return __builtin_isfinite(a); }

// |a| + |b|, or |a|/2 + |b|/2 when the sum of finite terms overflows.
template <class R> static inline R scale_sum(R a, R b) {
  R s = a + b;
  if (!finite(s) && finite(a) && finite(b)) s = a * (R)0.5 + b * (R)0.5;
  return s;
}

template <class R> static void rotg(R *pa, R *pb, R *pc, R *ps) {
  R a = *pa, b = *pb;
  R roe = rabs(a) > rabs(b) ? a : b;
  R scale = scale_sum(rabs(a), rabs(b));
  R r, z;
  if (scale == 0) {
    *pc = 1;
    *ps = 0;
    r = 0;
    z = 0;
  } else {
    R as = a / scale, bs = b / scale;
    r = scale * sqroot(as * as + bs * bs);
    if (roe < 0) r = -r;
    R c = a / r, s = b / r;
    z = rabs(a) > rabs(b) ? s : (R)1;
    if (rabs(b) >= rabs(a) && !(c == 0)) z = 1 / c;
    *pc = c;
    *ps = s;
  }
  *pa = r;
  *pb = z;
}

// Bounds of the magnitudes whose squares stay normal and finite.
template <class R> struct abs_range;
template <> struct abs_range<float> {
  static constexpr float lo = 0x1p-63f, hi = 0x1p63f;
};
template <> struct abs_range<double> {
  static constexpr double lo = 0x1p-511, hi = 0x1p511;
};

// sqrt(re^2 + im^2). Non-finite parts take the direct form (Inf stays Inf, NaN stays NaN).
template <class T> static real_t<T> cabs_scaled(T v) {
  typedef real_t<T> R;
  R ar = rabs(v.re), ai = rabs(v.im), m = ar > ai ? ar : ai;
  if ((m >= abs_range<R>::lo && m <= abs_range<R>::hi) || m == 0 || !finite(m))
    return sqroot(v.re * v.re + v.im * v.im);
  R u = v.re / m, w = v.im / m;
  return m * sqroot(u * u + w * w);
}

template <class T> static void crotg(T *ca, const T *cb, real_t<T> *pc, T *ps) {
  typedef real_t<T> R;
  T a = *ca, b = *cb;
  R aa = cabs_scaled(a);
  if (aa == 0) {
    *pc = 0;
    *ps = T{1, 0};
    *ca = b;
    return;
  }
  R ab = cabs_scaled(b);
  R scale = scale_sum(ab, aa);
  R ar = a.re / scale, ai = a.im / scale, br = b.re / scale, bi = b.im / scale;
  R norm = scale * sqroot(((ar * ar + ai * ai) + br * br) + bi * bi);
  *pc = aa / norm;
  T alpha = T{a.re / aa, a.im / aa};
  *ps = T{(rounded(alpha.re * b.re) + rounded(alpha.im * b.im)) / norm,
          (rounded(alpha.im * b.re) - rounded(alpha.re * b.im)) / norm};
  *ca = T{alpha.re * norm, alpha.im * norm};
}

// Constants of the modified rotation: the rescaling thresholds GAMSQ and RGAMSQ, the scale-down
// factor GAM and the scale-up factor (the single-precision one is the float nearest 0.000244141,
// just above 2^-12; RGAMSQ in double is the double just below 2^-24).
template <class R> struct rotmg_consts;
template <> struct rotmg_consts<float> {
  static float rgamsq() { return 0x1p-24f; }
  static float up() {
    uint32_t bits = 0x3980000Du;
    float v;
    memcpy(&v, &bits, 4);
    return v;
  }
};
template <> struct rotmg_consts<double> {
  static double rgamsq() {
    uint64_t bits = 0x3E6FFFFFFFFFFFA2ull;
    double v;
    memcpy(&v, &bits, 8);
    return v;
  }
  static double up() { return 0x1p-12; }
};

template <class R> struct rotmg_h {
  R flag, h11, h21, h12, h22;
};

// The implied entries of the flag 0 and flag 1 forms written out; flag -1.
template <class R> static inline void full_form(rotmg_h<R> &h) {
  if (h.flag == 0) {
    h.h11 = 1;
    h.h22 = 1;
  } else if (h.flag > 0) {
    h.h21 = -1;
    h.h12 = 1;
  }
  h.flag = -1;
}

// Brings w (d1, or d2 through its magnitude) into (RGAMSQ, GAMSQ) by steps of GAMSQ, scaling
// the nf factors f along. A NaN weight takes one scale-up step. An infinite weight ends the
// scaling: no step brings it into range, and the loop must end.
template <class R> static void rescale(R &w, bool magnitude, R *const *f, int nf) {
  typedef rotmg_consts<R> K;
  const R gam = 4096, gamsq = 16777216, rgamsq = K::rgamsq(), up = K::up();
  auto m = [&] { return magnitude ? rabs(w) : w; };
  bool small = !(m() > rgamsq);
  do {
    w = w * (small ? gamsq : rgamsq);
    for (int i = 0; i < nf; i++) *f[i] = *f[i] * (small ? up : gam);
  } while ((small ? m() <= rgamsq : m() >= gamsq) && finite(w));
}

template <class R> static void rotmg(R *pd1, R *pd2, R *px1, const R *py1, R *param) {
  typedef rotmg_consts<R> K;
  const R gamsq = 16777216, rgamsq = K::rgamsq();
  R d1 = *pd1, d2 = *pd2, x1 = *px1, y1 = *py1;
  rotmg_h<R> h = {0, 0, 0, 0, 0};
  bool zero_all = d1 < 0;
  if (!zero_all) {
    R p2 = d2 * y1;
    if (p2 == 0) {
      param[0] = -2;
      return;
    }
    R p1 = d1 * x1, q1 = x1 * p1, q2 = p2 * y1;
    if (rabs(q1) > rabs(q2)) {
      R t = y1 / p1;
      h.h21 = -(d1 * t);
      h.h12 = t * d2;
      R u = 1 - h.h21 * h.h12, r = 1 / u;
      d1 = d1 * r;
      d2 = r * d2;
      x1 = u * x1;
      h.flag = 0;
    } else if (q2 < 0) {
      zero_all = true;
    } else {
      R t = x1 / p2;
      h.h11 = d1 * t;
      h.h22 = t * d2;
      R u = h.h11 * h.h22 + 1, r = 1 / u, d1_old = d1;
      d1 = d2 * r;
      d2 = r * d1_old;
      x1 = u * y1;
      h.flag = 1;
    }
  }
  if (zero_all) {
    h = rotmg_h<R>{-1, 0, 0, 0, 0};
    d1 = d2 = x1 = 0;
  } else {
    if (d1 != 0 && !(d1 > rgamsq && d1 < gamsq)) {
      full_form(h);
      R *const f[3] = {&x1, &h.h11, &h.h12};
      rescale(d1, false, f, 3);
    }
    if (d2 != 0 && !(rabs(d2) > rgamsq && rabs(d2) < gamsq)) {
      if (!(h.flag < 0)) full_form(h);
      R *const f[2] = {&h.h21, &h.h22};
      rescale(d2, true, f, 2);
    }
  }
  if (h.flag < 0) {
    param[1] = h.h11;
    param[2] = h.h21;
    param[3] = h.h12;
    param[4] = h.h22;
  } else if (h.flag == 0) {
    param[2] = h.h21;
    param[3] = h.h12;
  } else {
    param[1] = h.h11;
    param[4] = h.h22;
  }
  param[0] = h.flag;
  *pd1 = d1;
  *pd2 = d2;
  *px1 = x1;
}

QOR_CLASS_END

using namespace qor::QOR_CLASS;

QOR_KERNEL_API void QOR_BLAS_NAME(srotg)(float *a, float *b, float *c, float *s) { rotg(a, b, c, s); }
QOR_KERNEL_API void QOR_BLAS_NAME(drotg)(double *a, double *b, double *c, double *s) { rotg(a, b, c, s); }
QOR_KERNEL_API void QOR_BLAS_NAME(crotg)(qor_complex8 *a, qor_complex8 *b, float *c, qor_complex8 *s) {
  crotg(a, b, c, s);
}
QOR_KERNEL_API void QOR_BLAS_NAME(zrotg)(qor_complex16 *a, qor_complex16 *b, double *c, qor_complex16 *s) {
  crotg(a, b, c, s);
}
QOR_KERNEL_API void QOR_BLAS_NAME(srotmg)(float *d1, float *d2, float *x1, const float *y1, float *param) {
  rotmg(d1, d2, x1, y1, param);
}
QOR_KERNEL_API void QOR_BLAS_NAME(drotmg)(double *d1, double *d2, double *x1, const double *y1, double *param) {
  rotmg(d1, d2, x1, y1, param);
}
