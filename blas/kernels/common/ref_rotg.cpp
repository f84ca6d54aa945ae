// Rotation generators: the plane rotation (real and complex) and the modified rotation.
#include "blas/kernels/common/ref_common.h"

QOR_CLASS_BEGIN

// safmin is the smallest normal number whose reciprocal safmax is representable.
template <class R> struct rotg_consts;
template <> struct rotg_consts<float> {
  static constexpr float safmin = 0x1p-126f, safmax = 0x1p126f;
};
template <> struct rotg_consts<double> {
  static constexpr double safmin = 0x1p-1022, safmax = 0x1p1022;
};

template <class R> static inline R rmax(R a, R b) { return a > b ? a : b; }
template <class R> static inline R rmin(R a, R b) { return a < b ? a : b; }

// Real rotation: r = +-sqrt(a^2 + b^2) formed on values scaled into the safe range; a := r,
// b := z (s when |a| > |b|, else 1/c, or 1 when c = 0).
template <class R> static void rotg(R *a, R *b, R *c, R *s) {
  typedef rotg_consts<R> K;
  R anorm = rabs(*a), bnorm = rabs(*b);
  if (bnorm == 0) {
    *c = 1;
    *s = 0;
    *b = 0;
  } else if (anorm == 0) {
    *c = 0;
    *s = 1;
    *a = *b;
    *b = 1;
  } else {
    R scl = rmin(K::safmax, rmax(K::safmin, rmax(anorm, bnorm)));
    R sigma = __builtin_copysign((R)1, anorm > bnorm ? *a : *b);
    R as = *a / scl, bs = *b / scl;
    R r = sigma * (scl * sqroot(as * as + bs * bs));
    *c = *a / r;
    *s = *b / r;
    R z = anorm > bnorm ? *s : (*c != 0 ? 1 / *c : (R)1);
    *a = r;
    *b = z;
  }
}

template <class T> static inline real_t<T> abssq(T t) { return t.re * t.re + t.im * t.im; }
template <class T> static inline T cdivr(T t, real_t<T> r) { return T{t.re / r, t.im / r}; }

// Complex rotation with real c: r = f/|f| * sqrt(|f|^2 + |g|^2), s = conj(g) * f / (|f| r'),
// computed unscaled when every square is safely inside the range and on scaled values otherwise.
template <class T> static void crotg(T *a, const T *b, real_t<T> *c, T *s) {
  typedef real_t<T> R;
  typedef rotg_consts<R> K;
  const R rtmin = sqroot(K::safmin);
  T f = *a, g = *b, r;
  if (is_zero(g)) {
    *c = 1;
    *s = zero<T>();
    r = f;
  } else if (is_zero(f)) {
    *c = 0;
    if (g.re == 0) {
      R d = rabs(g.im);
      *s = cdivr(conj(g), d);
      r = make<T>(d, 0);
    } else if (g.im == 0) {
      R d = rabs(g.re);
      *s = cdivr(conj(g), d);
      r = make<T>(d, 0);
    } else {
      R g1 = rmax(rabs(g.re), rabs(g.im));
      const R rtmax = sqroot(K::safmax / 2);
      if (g1 > rtmin && g1 < rtmax) {
        R d = sqroot(abssq(g));
        *s = cdivr(conj(g), d);
        r = make<T>(d, 0);
      } else {
        R u = rmin(K::safmax, rmax(K::safmin, g1));
        T gs = cdivr(g, u);
        R d = sqroot(abssq(gs));
        *s = cdivr(conj(gs), d);
        r = make<T>(d * u, 0);
      }
    }
  } else {
    R f1 = rmax(rabs(f.re), rabs(f.im)), g1 = rmax(rabs(g.re), rabs(g.im));
    R rtmax = sqroot(K::safmax / 4);
    // Unscaled when both fit, otherwise f and g scaled (f separately when it is much smaller).
    R u = 1, w = 1;
    T fs = f, gs = g;
    if (!(f1 > rtmin && f1 < rtmax && g1 > rtmin && g1 < rtmax)) {
      u = rmin(K::safmax, rmax(K::safmin, rmax(f1, g1)));
      gs = cdivr(g, u);
      if (f1 / u < rtmin) {
        R v = rmin(K::safmax, rmax(K::safmin, f1));
        w = v / u;
        fs = cdivr(f, v);
      } else {
        fs = cdivr(f, u);
      }
    }
    R f2 = abssq(fs), g2 = abssq(gs);
    R h2 = f2 * (w * w) + g2;
    R cc;
    if (f2 >= h2 * K::safmin) {
      cc = sqroot(f2 / h2);
      r = cdivr(fs, cc);
      rtmax = rtmax * 2;
      if (f2 > rtmin && h2 < rtmax) {
        *s = mul(conj(gs), cdivr(fs, sqroot(f2 * h2)));
      } else {
        *s = mul(conj(gs), cdivr(r, h2));
      }
    } else {
      R d = sqroot(f2 * h2);
      cc = f2 / d;
      r = cc >= K::safmin ? cdivr(fs, cc) : smul(h2 / d, fs);
      *s = mul(conj(gs), cdivr(fs, d));
    }
    *c = cc * w;
    r = smul(u, r);
  }
  *a = r;
}

// The first rescaling step turns H into its full form (flag -1) by filling in the implied unit
// entries; later steps find it full already and must leave its entries alone.
template <class R> static inline void to_full_form(R &flag, R &h11, R &h12, R &h21, R &h22) {
  if (flag == 0) {
    h11 = h22 = 1;
  } else if (flag > 0) {
    h21 = -1;
    h12 = 1;
  }
  flag = -1;
}

// Modified rotation: param = (flag, h11, h21, h12, h22) with d1, d2 and x1 rescaled by gam^2
// steps until d1 and |d2| lie in [1/gam^2, gam^2].
template <class R> static void rotmg(R *d1, R *d2, R *x1, const R *y1, R *param) {
  const R gam = 4096, gamsq = 16777216, rgamsq = (R)5.9604645e-8;
  R flag, h11 = 0, h12 = 0, h21 = 0, h22 = 0;
  if (*d1 < 0) {
    flag = -1;
    *d1 = *d2 = *x1 = 0;
  } else {
    R p2 = *d2 * *y1;
    if (p2 == 0) {
      param[0] = -2;
      return;
    }
    R p1 = *d1 * *x1, q2 = p2 * *y1, q1 = p1 * *x1;
    if (rabs(q1) > rabs(q2)) {
      h21 = -*y1 / *x1;
      h12 = p2 / p1;
      R u = 1 - h12 * h21;
      if (u > 0) {
        flag = 0;
        *d1 = *d1 / u;
        *d2 = *d2 / u;
        *x1 = *x1 * u;
      } else {
        flag = -1;
        h12 = h21 = 0;
        *d1 = *d2 = *x1 = 0;
      }
    } else if (q2 < 0) {
      flag = -1;
      *d1 = *d2 = *x1 = 0;
    } else {
      flag = 1;
      h11 = p1 / p2;
      h22 = *x1 / *y1;
      R u = 1 + h11 * h22, t = *d2 / u;
      *d2 = *d1 / u;
      *d1 = t;
      *x1 = *y1 * u;
    }
    // Rescaling stops at an infinite weight, which no power of gam brings into range.
    if (*d1 != 0) {
      while ((*d1 <= rgamsq || *d1 >= gamsq) && rabs(*d1) < __builtin_huge_val()) {
        to_full_form(flag, h11, h12, h21, h22);
        if (*d1 <= rgamsq) {
          *d1 = *d1 * (gam * gam);
          *x1 = *x1 / gam;
          h11 = h11 / gam;
          h12 = h12 / gam;
        } else {
          *d1 = *d1 / (gam * gam);
          *x1 = *x1 * gam;
          h11 = h11 * gam;
          h12 = h12 * gam;
        }
      }
    }
    if (*d2 != 0) {
      while ((rabs(*d2) <= rgamsq || rabs(*d2) >= gamsq) && rabs(*d2) < __builtin_huge_val()) {
        to_full_form(flag, h11, h12, h21, h22);
        if (rabs(*d2) <= rgamsq) {
          *d2 = *d2 * (gam * gam);
          h21 = h21 / gam;
          h22 = h22 / gam;
        } else {
          *d2 = *d2 / (gam * gam);
          h21 = h21 * gam;
          h22 = h22 * gam;
        }
      }
    }
  }
  if (flag < 0) {
    param[1] = h11;
    param[2] = h21;
    param[3] = h12;
    param[4] = h22;
  } else if (flag == 0) {
    param[2] = h21;
    param[3] = h12;
  } else {
    param[1] = h11;
    param[4] = h22;
  }
  param[0] = flag;
}

QOR_CLASS_END

using namespace qor::QOR_CLASS;

QOR_REF_ROUTINE void QOR_BLAS_NAME(srotg)(float *a, float *b, float *c, float *s) { rotg(a, b, c, s); }
QOR_REF_ROUTINE void QOR_BLAS_NAME(drotg)(double *a, double *b, double *c, double *s) { rotg(a, b, c, s); }
QOR_REF_ROUTINE void QOR_BLAS_NAME(crotg)(qor_complex8 *a, qor_complex8 *b, float *c, qor_complex8 *s) {
  crotg(a, b, c, s);
}
QOR_REF_ROUTINE void QOR_BLAS_NAME(zrotg)(qor_complex16 *a, qor_complex16 *b, double *c, qor_complex16 *s) {
  crotg(a, b, c, s);
}
QOR_REF_ROUTINE void QOR_BLAS_NAME(srotmg)(float *d1, float *d2, float *x1, const float *y1, float *param) {
  rotmg(d1, d2, x1, y1, param);
}
QOR_REF_ROUTINE void QOR_BLAS_NAME(drotmg)(double *d1, double *d2, double *x1, const double *y1, double *param) {
  rotmg(d1, d2, x1, y1, param);
}
