// Packed triangular solve and multiply of every kernel set: STPSV, DTPSV, CTPSV, STPMV, DTPMV,
// CTPMV bit for bit against scalar models of their order of operations (groups of four and the
// leftovers, lane heads up to a 16-byte boundary of ap, every option letter, strides 1, 2, -1,
// -3, data at every 4 or 8 bytes past a 16-byte boundary, unit diagonals holding NaN), against
// long-double references, and the special cases: empty calls, zero vector elements meeting
// infinite matrix elements, zero divisors, the double-precision complex division, alignment.
#include <gtest/gtest.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <type_traits>
#include <vector>

#include "blas/kernels/kernel_set.h"
#include "common/blas_test.h"

namespace {

typedef qor_complex8 c8;
using qt::vidx;
using qt::vlen;

template <class T> constexpr bool cplx = std::is_same<T, c8>::value;
template <class T> constexpr bool single_real = std::is_same<T, float>::value;

// ---- Model arithmetic: single-precision complex products with every product rounded.
float M(float a, float b) { return a * b; }
double M(double a, double b) { return a * b; }
c8 M(c8 a, c8 b) {
  float rr = a.re * b.re, ii = a.im * b.im, ri = a.re * b.im, ir = a.im * b.re;
  return c8{rr - ii, ri + ir};
}
float A(float a, float b) { return a + b; }
double A(double a, double b) { return a + b; }
c8 A(c8 a, c8 b) { return c8{a.re + b.re, a.im + b.im}; }
float S(float a, float b) { return a - b; }
double S(double a, double b) { return a - b; }
c8 S(c8 a, c8 b) { return c8{a.re - b.re, a.im - b.im}; }
float CJ(float a) { return a; }
double CJ(double a) { return a; }
c8 CJ(c8 a) { return c8{a.re, -a.im}; }
// b / d: real division; complex in double, b*conj(d) / (dr^2 + di^2), each part rounded once.
float Q(float b, float d) { return b / d; }
double Q(double b, double d) { return b / d; }
c8 Q(c8 b, c8 d) {
  double br = b.re, bi = b.im, dr = d.re, di = d.im;
  double nr = dr * br + di * bi, ni = dr * bi - di * br, den = dr * dr + di * di;
  return c8{(float)(nr / den), (float)(ni / den)};
}
template <class T> T Z() { return qt::from_ld<T>(qt::ld{0, 0}); }

// ---- Packed triangle, 1-based, as the model reads it.
template <class T> struct packed {
  const T *ap;
  int n;
  bool up;
  bool cj;
  size_t pos(int i, int j) const {  // 1-based position of A(i, j)
    return up ? (size_t)i + (size_t)j * (j - 1) / 2 : (size_t)i + (size_t)(j - 1) * (2 * n - j) / 2;
  }
  T a(int i, int j) const { return cj ? CJ(ap[pos(i, j) - 1]) : ap[pos(i, j) - 1]; }
  const T *addr(int i, int j) const { return ap + (pos(i, j) - 1); }
};

// The lane split of an inner product keyed to element e: head = elements to the next 16-byte
// boundary; lanes only when len >= L, len >= head + L and e is aligned to its element size.
struct split {
  int head;
  bool use;
};
template <class T> split split_at(const T *e, int len, int L) {
  uintptr_t ad = (uintptr_t)e;
  int h = (int)(((16 - ad % 16) % 16) / sizeof(T));
  return split{h, len >= L && len >= h + L && ad % sizeof(T) == 0};
}
// s combined with the terms in order: head one at a time, then lane q mod L from lane 0 = s and
// zero lanes, lanes combined ((l0 + l2) + (l1 + l3)) or l0 + l1, the rest one at a time.
template <class T> T lanes(T s, const std::vector<T> &t, int L, split sp, bool sub) {
  auto op = [&](T u, T v) { return sub ? S(u, v) : A(u, v); };
  size_t q = 0;
  if (sp.use) {
    for (; q < (size_t)sp.head; q++) s = op(s, t[q]);
    T l[4] = {s, Z<T>(), Z<T>(), Z<T>()};
    size_t m = (t.size() - sp.head) / L * L;
    for (size_t u = 0; u < m; u++) l[u % L] = op(l[u % L], t[sp.head + u]);
    s = L == 4 ? A(A(l[0], l[2]), A(l[1], l[3])) : A(l[0], l[1]);
    q = sp.head + m;
  }
  for (; q < t.size(); q++) s = op(s, t[q]);
  return s;
}

struct letters {
  char uplo, trans, diag;
};
bool is(char c, char up) { return c == up || c == up + 32; }
int op_of(char t, bool complex) { return is(t, 'N') ? 0 : (!complex || is(t, 'T')) ? 1 : 2; }

// ---- Solve model, x 1-based; unit = incx 1.
template <class T> void m_tpsv(letters o, int n, const T *ap, std::vector<T> &x, bool unit) {
  int op = op_of(o.trans, cplx<T>);
  bool nu = is(o.diag, 'N');
  packed<T> P{ap, n, is(o.uplo, 'U'), op == 2};
  auto a = [&](int i, int j) { return P.a(i, j); };
  auto dv = [&](T b, int j) { return nu ? Q(b, a(j, j)) : b; };
  int ng = n / 4 * 4, r = n - ng;
  if (op == 0 && P.up) {
    for (int c = n - 3; c >= r + 1; c -= 4) {
      T b0 = x[c], b1 = x[c + 1], b2 = x[c + 2], b3 = x[c + 3];
      x[c + 3] = dv(b3, c + 3);
      x[c + 2] = dv(S(b2, M(a(c + 2, c + 3), x[c + 3])), c + 2);
      if (unit) {
        x[c + 1] = dv(S(S(b1, M(a(c + 1, c + 3), x[c + 3])), M(a(c + 1, c + 2), x[c + 2])), c + 1);
        x[c] = dv(S(S(S(b0, M(a(c, c + 3), x[c + 3])), M(a(c, c + 2), x[c + 2])), M(a(c, c + 1), x[c + 1])), c);
      } else {
        x[c + 1] = dv(S(S(b1, M(a(c + 1, c + 2), x[c + 2])), M(a(c + 1, c + 3), x[c + 3])), c + 1);
        x[c] = dv(S(S(S(b0, M(a(c, c + 2), x[c + 2])), M(a(c, c + 1), x[c + 1])), M(a(c, c + 3), x[c + 3])), c);
      }
      for (int i = 1; i < c; i++)
        for (int k = 0; k < 4; k++) x[i] = S(x[i], M(a(i, c + k), x[c + k]));
    }
    for (int j = r; j >= 1; j--) {
      x[j] = dv(x[j], j);
      for (int i = 1; i < j; i++) x[i] = S(x[i], M(a(i, j), x[j]));
    }
  } else if (op == 0) {
    for (int c = 1; c <= ng - 3; c += 4) {
      T b0 = x[c], b1 = x[c + 1], b2 = x[c + 2], b3 = x[c + 3];
      x[c] = dv(b0, c);
      x[c + 1] = dv(S(b1, M(a(c + 1, c), x[c])), c + 1);
      x[c + 2] = dv(S(S(b2, M(a(c + 2, c + 1), x[c + 1])), M(a(c + 2, c), x[c])), c + 2);
      x[c + 3] = dv(S(S(S(b3, M(a(c + 3, c + 2), x[c + 2])), M(a(c + 3, c + 1), x[c + 1])), M(a(c + 3, c), x[c])), c + 3);
      for (int i = c + 4; i <= n; i++)
        for (int k = 0; k < 4; k++) x[i] = S(x[i], M(a(i, c + k), x[c + k]));
    }
    for (int j = ng + 1; j <= n; j++) {
      x[j] = dv(x[j], j);
      for (int i = j + 1; i <= n; i++) x[i] = S(x[i], M(a(i, j), x[j]));
    }
  } else if (P.up) {
    const int L = 16 / sizeof(T);
    for (int j = 1; j <= r; j++) {
      T s = x[j];
      if (single_real<T> && !unit)
        for (int i = j - 1; i >= 1; i--) s = S(s, M(a(i, j), x[i]));
      else
        for (int i = 1; i < j; i++) s = S(s, M(a(i, j), x[i]));
      x[j] = dv(s, j);
    }
    for (int c = r + 1; c <= n - 3; c += 4) {
      split sp = split_at(P.addr(1, c + 3), c - 1, L);
      T s[4];
      for (int k = 0; k < 4; k++) {
        std::vector<T> t;
        for (int i = 1; i < c; i++) t.push_back(M(a(i, c + k), x[i]));
        s[k] = lanes(x[c + k], t, L, sp, true);
      }
      x[c] = dv(s[0], c);
      x[c + 1] = dv(S(s[1], M(a(c, c + 1), x[c])), c + 1);
      x[c + 2] = dv(S(S(s[2], M(a(c, c + 2), x[c])), M(a(c + 1, c + 2), x[c + 1])), c + 2);
      x[c + 3] = dv(S(S(S(s[3], M(a(c, c + 3), x[c])), M(a(c + 1, c + 3), x[c + 1])), M(a(c + 2, c + 3), x[c + 2])), c + 3);
    }
  } else {
    for (int j = n; j >= ng + 1; j--) {
      T s = x[j];
      for (int i = n; i > j; i--) s = S(s, M(a(i, j), x[i]));
      x[j] = dv(s, j);
    }
    for (int c = ng - 3; c >= 1; c -= 4) {
      int len = n - c - 3;
      split sp{0, !single_real<T> && len >= 2};
      T s[4];
      for (int k = 0; k < 4; k++) {
        std::vector<T> t;
        for (int i = n; i >= c + 4; i--) t.push_back(M(a(i, c + k), x[i]));
        s[k] = lanes(x[c + k], t, 2, sp, true);
      }
      x[c + 3] = dv(s[3], c + 3);
      x[c + 2] = dv(S(s[2], M(a(c + 3, c + 2), x[c + 3])), c + 2);
      x[c + 1] = dv(S(S(s[1], M(a(c + 3, c + 1), x[c + 3])), M(a(c + 2, c + 1), x[c + 2])), c + 1);
      x[c] = dv(S(S(S(s[0], M(a(c + 3, c), x[c + 3])), M(a(c + 2, c), x[c + 2])), M(a(c + 1, c), x[c + 1])), c);
    }
  }
}

// ---- Multiply model, real elements.
template <class T> void m_tpmv_real(letters o, int n, const T *ap, std::vector<T> &x, bool unit) {
  int op = op_of(o.trans, false);
  bool nu = is(o.diag, 'N');
  packed<T> P{ap, n, is(o.uplo, 'U'), false};
  auto a = [&](int i, int j) { return P.a(i, j); };
  const int L = 16 / sizeof(T);
  int ng = n / 4 * 4, r = n - ng;
  if (op == 0 && P.up) {
    for (int j = 1; j <= ng - 3; j += 4) {
      T t[4], d[4];
      for (int k = 0; k < 4; k++) {
        t[k] = x[j + k];
        d[k] = nu ? M(a(j + k, j + k), t[k]) : t[k];
      }
      for (int i = 1; i < j; i++)
        x[i] = A(A(A(A(M(a(i, j), t[0]), M(a(i, j + 1), t[1])), M(a(i, j + 2), t[2])), M(a(i, j + 3), t[3])), x[i]);
      T p1 = M(a(j, j + 1), t[1]), p2 = M(a(j, j + 2), t[2]), p3 = M(a(j, j + 3), t[3]);
      x[j] = unit ? A(d[0], A(A(p1, p2), p3)) : A(A(A(d[0], p1), p2), p3);
      x[j + 1] = A(A(d[1], M(a(j + 1, j + 2), t[2])), M(a(j + 1, j + 3), t[3]));
      x[j + 2] = A(d[2], M(a(j + 2, j + 3), t[3]));
      x[j + 3] = d[3];
    }
    for (int j = ng + 1; j <= n; j++) {
      T t = x[j];
      for (int i = 1; i < j; i++) x[i] = A(M(a(i, j), t), x[i]);
      if (nu) x[j] = M(x[j], a(j, j));
    }
  } else if (op == 0) {
    for (int j = n - 3; j >= r + 1; j -= 4) {
      T t[4], d[4];
      for (int k = 0; k < 4; k++) {
        t[k] = x[j + k];
        d[k] = nu ? M(a(j + k, j + k), t[k]) : t[k];
      }
      x[j + 3] = A(A(A(M(a(j + 3, j), t[0]), M(a(j + 3, j + 1), t[1])), M(a(j + 3, j + 2), t[2])), d[3]);
      x[j + 2] = A(A(M(a(j + 2, j), t[0]), M(a(j + 2, j + 1), t[1])), d[2]);
      x[j + 1] = A(d[1], M(a(j + 1, j), t[0]));
      x[j] = d[0];
      for (int i = j + 4; i <= n; i++)
        x[i] = A(A(A(A(M(a(i, j), t[0]), M(a(i, j + 1), t[1])), M(a(i, j + 2), t[2])), M(a(i, j + 3), t[3])), x[i]);
    }
    for (int j = r; j >= 1; j--) {
      T t = x[j];
      if (nu) x[j] = M(a(j, j), t);
      for (int i = j + 1; i <= n; i++) x[i] = A(M(a(i, j), t), x[i]);
    }
  } else if (P.up) {
    for (int j = n - 3; j >= r + 1; j -= 4) {
      T t[4], d[4];
      for (int k = 0; k < 4; k++) {
        t[k] = x[j + k];
        d[k] = nu ? M(a(j + k, j + k), t[k]) : t[k];
      }
      // p(r, c) = A(j+r, j+c)*t_r
      auto p = [&](int rr, int cc) { return M(a(j + rr, j + cc), t[rr]); };
      T s[4] = {d[0], A(d[1], p(0, 1))};
      if (nu && unit) {
        s[2] = A(A(d[2], p(1, 2)), p(0, 2));
        s[3] = A(A(d[3], A(p(2, 3), p(1, 3))), p(0, 3));
      } else if (nu) {
        s[2] = A(d[2], A(p(1, 2), p(0, 2)));
        s[3] = A(A(A(p(1, 3), p(0, 3)), p(2, 3)), d[3]);
      } else if (unit) {
        s[2] = A(A(d[2], p(1, 2)), p(0, 2));
        s[3] = A(A(A(d[3], p(1, 3)), p(2, 3)), p(0, 3));
      } else {
        s[2] = A(A(d[2], p(0, 2)), p(1, 2));
        s[3] = A(A(A(d[3], p(0, 3)), p(1, 3)), p(2, 3));
      }
      split sp = split_at(P.addr(1, j + 3), j - 1, L);
      for (int k = 0; k < 4; k++) {
        std::vector<T> tt;
        for (int i = 1; i < j; i++) tt.push_back(M(a(i, j + k), x[i]));
        s[k] = lanes(s[k], tt, L, sp, false);
      }
      for (int k = 0; k < 4; k++) x[j + k] = s[k];
    }
    for (int j = r; j >= 1; j--) {
      T s = nu ? M(a(j, j), x[j]) : x[j];
      if (single_real<T> && !unit)
        for (int i = j - 1; i >= 1; i--) s = A(s, M(a(i, j), x[i]));
      else
        for (int i = 1; i < j; i++) s = A(s, M(a(i, j), x[i]));
      x[j] = s;
    }
  } else {
    for (int j = 1; j <= ng - 3; j += 4) {
      T t[4], d[4];
      for (int k = 0; k < 4; k++) {
        t[k] = x[j + k];
        d[k] = nu ? M(a(j + k, j + k), t[k]) : t[k];
      }
      T s[4] = {A(A(A(d[0], M(a(j + 1, j), t[1])), M(a(j + 2, j), t[2])), M(a(j + 3, j), t[3])),
                A(A(d[1], M(a(j + 2, j + 1), t[2])), M(a(j + 3, j + 1), t[3])), A(d[2], M(a(j + 3, j + 2), t[3])),
                d[3]};
      split sp = split_at(P.addr(j + 4, single_real<T> ? j + 3 : j + 2), n - j - 3, L);
      for (int k = 0; k < 4; k++) {
        std::vector<T> tt;
        for (int i = j + 4; i <= n; i++) tt.push_back(M(a(i, j + k), x[i]));
        s[k] = lanes(s[k], tt, L, sp, false);
      }
      for (int k = 0; k < 4; k++) x[j + k] = s[k];
    }
    for (int j = ng + 1; j <= n; j++) {
      T s = nu ? M(a(j, j), x[j]) : x[j];
      if (single_real<T> && !unit)
        for (int i = n; i > j; i--) s = A(s, M(a(i, j), x[i]));
      else
        for (int i = j + 1; i <= n; i++) s = A(s, M(a(i, j), x[i]));
      x[j] = s;
    }
  }
}

// ---- Multiply model, single complex.
void m_tpmv_cplx(letters o, int n, const c8 *ap, std::vector<c8> &x, bool unit) {
  int op = op_of(o.trans, true);
  bool nu = is(o.diag, 'N'), H = op == 2;
  packed<c8> P{ap, n, is(o.uplo, 'U'), H};
  auto a = [&](int i, int j) { return P.a(i, j); };
  const c8 z0 = Z<c8>();
  int ng = n / 4 * 4, r = n - ng;
  if (op == 0 && P.up) {
    if (!unit) {
      for (int j = 1; j <= ng - 1; j += 2) {
        c8 t0 = x[j], t1 = x[j + 1];
        for (int i = 1; i < j; i++) x[i] = A(A(M(a(i, j), t0), M(a(i, j + 1), t1)), x[i]);
        c8 d0 = nu ? M(a(j, j), t0) : t0, d1 = nu ? M(a(j + 1, j + 1), t1) : t1;
        x[j] = A(d0, M(a(j, j + 1), t1));
        x[j + 1] = d1;
      }
    } else {
      for (int j = 1; j <= ng - 3; j += 4) {
        c8 t[4], d[4];
        for (int k = 0; k < 4; k++) {
          t[k] = x[j + k];
          d[k] = nu ? M(a(j + k, j + k), t[k]) : t[k];
        }
        for (int i = 1; i < j; i++)
          x[i] = A(A(A(A(M(a(i, j), t[0]), M(a(i, j + 1), t[1])), M(a(i, j + 2), t[2])), M(a(i, j + 3), t[3])), x[i]);
        auto p = [&](int rr, int cc) { return M(a(j + rr, j + cc), t[cc]); };
        x[j] = A(A(A(p(0, 1), p(0, 2)), p(0, 3)), d[0]);
        x[j + 1] = A(A(d[1], p(1, 2)), p(1, 3));
        x[j + 2] = A(d[2], p(2, 3));
        x[j + 3] = d[3];
      }
    }
    for (int j = ng + 1; j <= n; j++) {
      c8 t = x[j];
      for (int i = 1; i < j; i++) x[i] = A(M(a(i, j), t), x[i]);
      if (nu) x[j] = M(a(j, j), x[j]);
    }
  } else if (op == 0) {
    for (int j = n - 3; j >= r + 1; j -= 4) {
      c8 t[4], d[4];
      for (int k = 0; k < 4; k++) {
        t[k] = x[j + k];
        d[k] = nu ? M(a(j + k, j + k), t[k]) : t[k];
      }
      auto p = [&](int rr, int cc) { return M(a(j + rr, j + cc), t[cc]); };
      x[j + 3] = A(A(A(p(3, 0), p(3, 1)), p(3, 2)), d[3]);
      x[j + 2] = A(A(p(2, 0), p(2, 1)), d[2]);
      x[j + 1] = A(d[1], p(1, 0));
      x[j] = d[0];
      for (int i = j + 4; i <= n; i++)
        x[i] = A(A(A(A(M(a(i, j), t[0]), M(a(i, j + 1), t[1])), M(a(i, j + 2), t[2])), M(a(i, j + 3), t[3])), x[i]);
    }
    for (int j = r; j >= 1; j--) {
      c8 t = x[j];
      if (nu) x[j] = M(a(j, j), t);
      for (int i = j + 1; i <= n; i++) x[i] = A(M(a(i, j), t), x[i]);
    }
  } else if (P.up) {
    for (int j = n - 3; j >= r + 1; j -= 4) {
      c8 t[4], d[4];
      for (int k = 0; k < 4; k++) {
        t[k] = x[j + k];
        d[k] = nu ? M(a(j + k, j + k), t[k]) : t[k];
      }
      auto p = [&](int rr, int cc) { return M(a(j + rr, j + cc), t[rr]); };
      int c = j - 1;
      c8 res[4];
      if (!unit) {
        c8 b[4] = {d[0], A(d[1], p(0, 1))};
        if (nu) {
          b[2] = A(A(p(0, 2), p(1, 2)), d[2]);
          b[3] = A(A(A(p(0, 3), p(1, 3)), p(2, 3)), d[3]);
        } else {
          b[2] = A(A(d[2], p(0, 2)), p(1, 2));
          b[3] = A(A(A(d[3], p(0, 3)), p(1, 3)), p(2, 3));
        }
        for (int k = 0; k < 4; k++) {
          if (c >= 2) {
            c8 l0 = b[k], l1 = z0;
            int i = j - 1;
            for (; i >= 2; i -= 2) {
              l0 = A(l0, M(a(i, j + k), x[i]));
              l1 = A(l1, M(a(i - 1, j + k), x[i - 1]));
            }
            c8 s = A(l0, l1);
            if (c % 2) s = A(s, M(a(1, j + k), x[1]));
            res[k] = s;
          } else if (c == 1) {
            res[k] = A(b[k], M(a(1, j + k), x[1]));
          } else {
            res[k] = b[k];
          }
        }
      } else {
        c8 b3;
        if (!nu)
          b3 = A(A(A(d[3], p(1, 3)), p(2, 3)), p(0, 3));
        else if (H)
          b3 = A(A(A(p(1, 3), p(2, 3)), d[3]), p(0, 3));
        else
          b3 = A(A(d[3], p(1, 3)), A(p(0, 3), p(2, 3)));
        if (c == 0) {
          res[0] = d[0];
          res[1] = A(d[1], p(0, 1));
          res[2] = A(A(d[2], p(1, 2)), p(0, 2));
          res[3] = b3;
        } else {
          split sp = split_at(P.addr(1, j + 3), c, 2);
          c8 O[4];
          for (int k = 0; k < 4; k++) {
            std::vector<c8> tt;
            for (int i = 1; i < j; i++) tt.push_back(M(a(i, j + k), x[i]));
            O[k] = lanes(z0, tt, 2, sp, false);
          }
          res[0] = A(d[0], O[0]);
          res[1] = A(A(d[1], O[1]), p(0, 1));
          res[2] = A(A(A(d[2], p(1, 2)), O[2]), p(0, 2));
          res[3] = A(b3, O[3]);
        }
      }
      for (int k = 0; k < 4; k++) x[j + k] = res[k];
    }
    for (int j = r; j >= 1; j--) {
      c8 s = nu ? M(a(j, j), x[j]) : x[j];
      if (!unit)
        for (int i = j - 1; i >= 1; i--) s = A(s, M(a(i, j), x[i]));
      else
        for (int i = 1; i < j; i++) s = A(s, M(a(i, j), x[i]));
      x[j] = s;
    }
  } else {
    for (int j = 1; j <= ng - 3; j += 4) {
      c8 t[4], d[4];
      for (int k = 0; k < 4; k++) {
        t[k] = x[j + k];
        d[k] = nu ? M(a(j + k, j + k), t[k]) : t[k];
      }
      auto p = [&](int rr, int cc) { return M(a(j + rr, j + cc), t[rr]); };
      c8 b[4] = {A(A(A(d[0], p(1, 0)), p(2, 0)), p(3, 0)), A(A(d[1], p(2, 1)), p(3, 1)), A(d[2], p(3, 2)), d[3]};
      split sp = split_at(P.addr(j + 4, j + 2), n - j - 3, 2);
      for (int k = 0; k < 4; k++) {
        std::vector<c8> tt;
        for (int i = j + 4; i <= n; i++) tt.push_back(M(a(i, j + k), x[i]));
        b[k] = lanes(b[k], tt, 2, sp, false);
      }
      for (int k = 0; k < 4; k++) x[j + k] = b[k];
    }
    for (int j = ng + 1; j <= n; j++) {
      c8 s = nu ? M(a(j, j), x[j]) : x[j];
      for (int i = j + 1; i <= n; i++) s = A(s, M(a(i, j), x[i]));
      x[j] = s;
    }
  }
}

template <class T> void model(bool solve, letters o, int n, const T *ap, std::vector<T> &x, bool unit) {
  if (solve)
    m_tpsv(o, n, ap, x, unit);
  else if constexpr (cplx<T>)
    m_tpmv_cplx(o, n, ap, x, unit);
  else
    m_tpmv_real(o, n, ap, x, unit);
}

// ---- Kernels of a set.
template <class T>
using tp_fn = void (*)(const char *, const char *, const char *, const qor_int *, const T *, T *, const qor_int *,
                       int, int, int);
template <class T> tp_fn<T> kernel(int set, bool solve);
template <> tp_fn<float> kernel<float>(int s, bool solve) {
  return solve ? qor_blas_kernel_sets[s].stpsv : qor_blas_kernel_sets[s].stpmv;
}
template <> tp_fn<double> kernel<double>(int s, bool solve) {
  return solve ? qor_blas_kernel_sets[s].dtpsv : qor_blas_kernel_sets[s].dtpmv;
}
template <> tp_fn<c8> kernel<c8>(int s, bool solve) {
  return solve ? qor_blas_kernel_sets[s].ctpsv : qor_blas_kernel_sets[s].ctpmv;
}
template <class T> const char *rname(bool solve) {
  if (single_real<T>) return solve ? "stpsv" : "stpmv";
  if (cplx<T>) return solve ? "ctpsv" : "ctpmv";
  return solve ? "dtpsv" : "dtpmv";
}
template <class T> void call(int set, bool solve, letters o, qor_int n, const T *ap, T *x, qor_int inc) {
  kernel<T>(set, solve)(&o.uplo, &o.trans, &o.diag, &n, ap, x, &inc, 1, 1, 1);
}

// ---- Data.
template <class T> T scaled(qt::rng &r, double s) {
  T v = qt::random_elem<T>(r);
  qt::ld l = qt::to_ld(v);
  return qt::from_ld<T>(qt::ld{l.re * s, l.im * s});
}
// A diagonal element of modulus at least 1, so the solves stay well within range.
template <class T> T diag_elem(qt::rng &r) {
  double u = r.uniform(), w = r.uniform();
  return qt::from_ld<T>(qt::ld{(u < 0 ? -1.0L : 1.0L) * (1 + fabs(u)), w});
}
template <class T> T nan_elem() { return qt::from_ld<T>(qt::ld{(long double)NAN, (long double)NAN}); }

// The packed triangle: off-diagonal elements uniform times offscale, the diagonal of modulus >= 1
// for a solve, uniform for a multiply, NaN for a unit diagonal (which must not be read).
template <class T>
void fill_packed(qt::buffer<T> &ap, int n, bool up, bool solve, bool unit_diag, uint64_t seed, double offscale) {
  qt::rng r(seed);
  packed<T> P{ap.data, n, up, false};
  for (int j = 1; j <= n; j++)
    for (int i = up ? 1 : j; i <= (up ? j : n); i++) {
      T v = i != j ? scaled<T>(r, offscale) : unit_diag ? nan_elem<T>() : solve ? diag_elem<T>(r) : qt::random_elem<T>(r);
      ap[P.pos(i, j) - 1] = v;
    }
}

template <class T> std::vector<T> gather(const T *buf, int n, qor_int inc) {
  std::vector<T> x((size_t)n + 1);
  for (int k = 0; k < n; k++) x[k + 1] = buf[vidx(k, n, inc)];
  return x;
}
template <class T> void scatter(const std::vector<T> &x, T *buf, int n, qor_int inc) {
  for (int k = 0; k < n; k++) buf[vidx(k, n, inc)] = x[k + 1];
}

template <class T> std::vector<size_t> offsets() {
  if (sizeof(typename qt::elem<T>::real) == 4) return {0, 4, 8, 12};
  return {0, 8};
}
template <class T> std::vector<letters> all_letters() {
  std::vector<letters> v;
  const char *tr = cplx<T> ? "NTC" : "NT";
  for (char u : {'U', 'L'})
    for (const char *t = tr; *t; t++)
      for (char d : {'N', 'U'}) v.push_back(letters{u, *t, d});
  return v;
}
std::string describe(const char *r, letters o, int n, qor_int inc, size_t oa, size_t ox) {
  char b[160];
  snprintf(b, sizeof b, "%s uplo=%c trans=%c diag=%c n=%d incx=%lld ap+%zu x+%zu", r, o.uplo, o.trans, o.diag, n,
           (long long)inc, oa, ox);
  return b;
}

const int shape_n[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 19, 22, 25, 30, 37};
const qor_int shape_inc[] = {1, 2, -1, -3};

// Every set against the model, bit for bit over the whole x buffer (elements between the strided
// ones included), over the table of shapes, letters, strides and offsets.
template <class T> void model_table(bool solve) {
  int bad = 0;
  uint64_t seed = 1;
  for (int n : shape_n)
    for (qor_int inc : shape_inc)
      for (letters o : all_letters<T>())
        for (size_t oa : offsets<T>())
          for (size_t ox : offsets<T>()) {
            seed++;
            bool up = o.uplo == 'U', unit_diag = o.diag == 'U';
            size_t np = (size_t)n * (n + 1) / 2, nx = vlen(n, inc);
            qt::buffer<T> ap(np, oa);
            fill_packed(ap, n, up, solve, unit_diag, seed, 1.0);
            qt::buffer<T> x0(nx, ox);
            x0.fill_random(seed * 7 + 3);
            std::vector<T> want(x0.data, x0.data + nx);
            std::vector<T> lx = gather(x0.data, n, inc);
            model(solve, o, n, ap.data, lx, inc == 1);
            scatter(lx, want.data(), n, inc);
            for (int s = 0; s < QOR_SET_COUNT; s++) {
              qt::buffer<T> x(nx, ox);
              if (nx) memcpy((void *)x.data, x0.data, nx * sizeof(T));
              call(s, solve, o, n, ap.data, x.data, inc);
              if (nx && memcmp(x.data, want.data(), nx * sizeof(T)) != 0) {
                size_t k = 0;
                while (qt::same_bits(x[k], want[k])) k++;
                ADD_FAILURE() << qor_blas_kernel_sets[s].name << ' ' << describe(rname<T>(solve), o, n, inc, oa, ox)
                              << ": first difference at storage element " << k;
                if (++bad > 10) return;
              }
            }
          }
}

TEST(blas_tp, stpsv_model) { model_table<float>(true); }
TEST(blas_tp, dtpsv_model) { model_table<double>(true); }
TEST(blas_tp, ctpsv_model) { model_table<c8>(true); }
TEST(blas_tp, stpmv_model) { model_table<float>(false); }
TEST(blas_tp, dtpmv_model) { model_table<double>(false); }
TEST(blas_tp, ctpmv_model) { model_table<c8>(false); }

// ---- Long-double references.
qt::ld ld_div(qt::ld b, qt::ld d) {
  long double den = d.re * d.re + d.im * d.im;
  qt::ld q = b * qt::conj(d);
  return qt::ld{q.re / den, q.im / den};
}
long double mag(qt::ld v) { return fabsl(v.re) + fabsl(v.im); }

// x := op(A)*x or inv(op(A))*x in long double from the same data; bound[i] is the sum of the
// magnitudes that meet in element i (multiply) or max |x| (solve).
template <class T>
void reference(bool solve, letters o, int n, const T *ap, std::vector<qt::ld> &x, std::vector<long double> &bound) {
  int op = op_of(o.trans, cplx<T>);
  bool up = is(o.uplo, 'U'), nu = is(o.diag, 'N');
  packed<T> P{ap, n, up, false};
  // op(A)(i, j)
  auto e = [&](int i, int j) -> qt::ld {
    int r = op ? j : i, c = op ? i : j;
    if (r == c && !nu) return qt::ld{1, 0};
    if (up ? r > c : r < c) return qt::ld{0, 0};
    qt::ld v = qt::to_ld(ap[P.pos(r, c) - 1]);
    return op == 2 ? qt::conj(v) : v;
  };
  bool lower_op = up == (op != 0);  // op(A) is lower triangular
  bound.assign((size_t)n + 1, 0);
  if (!solve) {
    std::vector<qt::ld> y((size_t)n + 1, qt::ld{0, 0});
    for (int i = 1; i <= n; i++)
      for (int j = 1; j <= n; j++) {
        qt::ld p = e(i, j) * x[j];
        y[i] = y[i] + p;
        bound[i] += mag(e(i, j)) * mag(x[j]);
      }
    x = y;
    return;
  }
  for (int s = 0; s < n; s++) {
    int i = lower_op ? s + 1 : n - s;
    qt::ld v = x[i];
    if (lower_op)
      for (int j = 1; j < i; j++) v = v - e(i, j) * x[j];
    else
      for (int j = n; j > i; j--) v = v - e(i, j) * x[j];
    x[i] = ld_div(v, e(i, i));
  }
  long double m = 0;
  for (int i = 1; i <= n; i++) m = fmaxl(m, mag(x[i]));
  for (int i = 1; i <= n; i++) bound[i] = m;
}

template <class T> void reference_table(bool solve) {
  typedef typename qt::elem<T>::real R;
  const long double eps = (long double)(sizeof(R) == 4 ? 0x1p-24 : 0x1p-53);
  int bad = 0;
  uint64_t seed = 1000;
  for (int n : {1, 3, 4, 7, 8, 13, 21, 40, 63})
    for (qor_int inc : {(qor_int)1, (qor_int)-3})
      for (letters o : all_letters<T>())
        for (size_t oa : offsets<T>()) {
          seed++;
          // Off-diagonal elements of order 1/n keep the solves well conditioned.
          qt::buffer<T> ap((size_t)n * (n + 1) / 2, oa);
          fill_packed(ap, n, o.uplo == 'U', solve, o.diag == 'U', seed, solve ? 1.0 / n : 1.0);
          size_t nx = vlen(n, inc);
          qt::buffer<T> x(nx, 0);
          x.fill_random(seed + 99);
          std::vector<T> in = gather(x.data, n, inc);
          std::vector<qt::ld> ref((size_t)n + 1);
          for (int k = 1; k <= n; k++) ref[k] = qt::to_ld(in[k]);
          std::vector<long double> bound;
          reference(solve, o, n, ap.data, ref, bound);
          call(QOR_SET_DEF, solve, o, n, ap.data, x.data, inc);
          std::vector<T> got = gather(x.data, n, inc);
          long double factor = (cplx<T> ? 4 : 2) * (n + 4) * eps * (solve ? 4 : 1);
          for (int k = 1; k <= n; k++) {
            qt::ld g = qt::to_ld(got[k]);
            long double err = mag(g - ref[k]);
            if (!(err <= factor * bound[k] + 1e-300L)) {
              ADD_FAILURE() << describe(rname<T>(solve), o, n, inc, oa, 0) << ": element " << k << " error "
                            << (double)err << " bound " << (double)(factor * bound[k]);
              if (++bad > 10) return;
            }
          }
        }
}

TEST(blas_tp, stpsv_reference) { reference_table<float>(true); }
TEST(blas_tp, dtpsv_reference) { reference_table<double>(true); }
TEST(blas_tp, ctpsv_reference) { reference_table<c8>(true); }
TEST(blas_tp, stpmv_reference) { reference_table<float>(false); }
TEST(blas_tp, dtpmv_reference) { reference_table<double>(false); }
TEST(blas_tp, ctpmv_reference) { reference_table<c8>(false); }

// ---- n = 0 reads nothing but the letters (the solve) or nothing at all (the multiply): the
// other arguments may be null.
template <class T> void empty_calls() {
  qor_int n = 0;
  for (int s = 0; s < QOR_SET_COUNT; s++) {
    for (letters o : all_letters<T>())
      kernel<T>(s, true)(&o.uplo, &o.trans, &o.diag, &n, nullptr, nullptr, nullptr, 1, 1, 1);
    kernel<T>(s, false)(nullptr, nullptr, nullptr, &n, nullptr, nullptr, nullptr, 1, 1, 1);
  }
}
TEST(blas_tp, empty_call_reads_nothing) {
  empty_calls<float>();
  empty_calls<double>();
  empty_calls<c8>();
}

// ---- Option letters: first character only; every letter but the named ones takes the
// remaining case.
template <class T> void letter_variants() {
  struct variant {
    letters canon, given;
  };
  std::vector<variant> vs;
  const char *trans_c = cplx<T> ? "NTC" : "NT";
  for (char u : {'U', 'L'})
    for (const char *t = trans_c; *t; t++)
      for (char d : {'N', 'U'}) {
        letters c{u, *t, d};
        std::vector<char> us = {(char)(u + 32)}, ts = {(char)(*t + 32)}, ds = {(char)(d + 32)};
        if (u == 'L') us.insert(us.end(), {'X', ' ', 'u' + 1});
        if (*t == 'T' && !cplx<T>) ts.insert(ts.end(), {'C', 'c', 'X', '*'});
        if (*t == 'C') ts.insert(ts.end(), {'X', 'r', '*'});
        if (d == 'U') ds.insert(ds.end(), {'X', 'n' + 1});
        for (char uu : us) vs.push_back(variant{c, letters{uu, *t, d}});
        for (char tt : ts) vs.push_back(variant{c, letters{u, tt, d}});
        for (char dd : ds) vs.push_back(variant{c, letters{u, *t, dd}});
      }
  const int n = 11;
  for (bool solve : {true, false})
    for (qor_int inc : {(qor_int)1, (qor_int)2})
      for (const variant &v : vs) {
        qt::buffer<T> ap((size_t)n * (n + 1) / 2, 0);
        fill_packed(ap, n, v.canon.uplo == 'U', solve, false, 77, 1.0);
        size_t nx = vlen(n, inc);
        qt::buffer<T> x1(nx, 0), x2(nx, 0);
        x1.fill_random(5);
        x2.fill_random(5);
        call(QOR_SET_DEF, solve, v.canon, n, ap.data, x1.data, inc);
        call(QOR_SET_DEF, solve, v.given, n, ap.data, x2.data, inc);
        EXPECT_EQ(0, memcmp(x1.data, x2.data, nx * sizeof(T)))
            << describe(rname<T>(solve), v.given, n, inc, 0, 0) << " differs from " << v.canon.uplo << v.canon.trans
            << v.canon.diag;
      }
}
TEST(blas_tp, option_letters) {
  letter_variants<float>();
  letter_variants<double>();
  letter_variants<c8>();
}

// "T" and "C" differ for a matrix with non-real elements, and "C" gives what "T" gives on the
// conjugated matrix, the diagonal included.
TEST(blas_tp, conjugate_transpose_conjugates_every_element) {
  const int n = 10;
  for (bool solve : {true, false})
    for (char u : {'U', 'L'})
      for (char d : {'N', 'U'}) {
        qt::buffer<c8> ap((size_t)n * (n + 1) / 2, 0), apc((size_t)n * (n + 1) / 2, 0);
        fill_packed(ap, n, u == 'U', solve, false, 31, 1.0);
        for (size_t k = 0; k < ap.count; k++) apc[k] = CJ(ap[k]);
        qt::buffer<c8> xt(n, 0), xc(n, 0), xtc(n, 0);
        xt.fill_random(8);
        xc.fill_random(8);
        xtc.fill_random(8);
        call(QOR_SET_DEF, solve, letters{u, 'T', d}, n, ap.data, xt.data, 1);
        call(QOR_SET_DEF, solve, letters{u, 'C', d}, n, ap.data, xc.data, 1);
        call(QOR_SET_DEF, solve, letters{u, 'T', d}, n, apc.data, xtc.data, 1);
        EXPECT_NE(0, memcmp(xt.data, xc.data, n * sizeof(c8))) << (solve ? "ctpsv " : "ctpmv ") << u << d;
        // The upper unit-stride multiply associates the last block term of A^H otherwise than
        // that of A^T; everywhere else the two agree to the bit.
        bool exact = solve || !(u == 'U' && d == 'N');
        for (int k = 0; k < n; k++) {
          if (exact) {
            EXPECT_TRUE(qt::same_bits(xc[k], xtc[k])) << k;
          } else {
            EXPECT_NEAR(xc[k].re, xtc[k].re, 1e-5 * (1 + fabs(xtc[k].re))) << k;
            EXPECT_NEAR(xc[k].im, xtc[k].im, 1e-5 * (1 + fabs(xtc[k].im))) << k;
          }
        }
      }
}

// ---- A zero vector element does not skip its column: it meets an infinite matrix element.
// Solve: the first unknown solved is zero (zero right-hand side); multiply: an input element is
// zero. Every result it reaches through the infinite element is NaN.
template <class T> bool has_nan(T v) {
  qt::ld l = qt::to_ld(v);
  return isnan((double)l.re) || isnan((double)l.im);
}
template <class T> void zero_meets_inf() {
  typedef typename qt::elem<T>::real R;
  const R inf = (R)INFINITY;
  for (int s = 0; s < QOR_SET_COUNT; s++)
    for (bool solve : {true, false})
      for (int n : {8, 9})
        for (qor_int inc : {(qor_int)1, (qor_int)-3})
          for (letters o : all_letters<T>()) {
            bool up = o.uplo == 'U', tr = o.trans != 'N';
            bool lower_op = up == tr;
            // The element of x that is zero, and, for each other m, the matrix element that
            // carries it into result m: op(A)(m, k) = A(m, k) or A(k, m).
            std::vector<int> ks = {1, 4, 5, n};
            if (solve) ks = {lower_op ? 1 : n};
            for (int k : ks) {
              for (int m = 1; m <= n; m++) {
                if (m == k) continue;
                bool reaches = lower_op ? m > k : m < k;
                if (!reaches) continue;
                qt::buffer<T> ap((size_t)n * (n + 1) / 2, 0);
                fill_packed(ap, n, up, solve, false, 3 + m, 0.5);
                packed<T> P{ap.data, n, up, false};
                int r = tr ? k : m, c = tr ? m : k;
                ap[P.pos(r, c) - 1] = qt::from_ld<T>(qt::ld{inf, 0});
                size_t nx = vlen(n, inc);
                qt::buffer<T> x(nx, 0);
                x.fill_random(m);
                x[vidx(k - 1, n, inc)] = Z<T>();
                call(s, solve, o, n, ap.data, x.data, inc);
                std::vector<T> got = gather(x.data, n, inc);
                EXPECT_TRUE(has_nan(got[m])) << qor_blas_kernel_sets[s].name << ' '
                                             << describe(rname<T>(solve), o, n, inc, 0, 0) << " zero x(" << k
                                             << ") result " << m;
                EXPECT_FALSE(has_nan(got[k])) << k;
              }
            }
          }
}
TEST(blas_tp, zero_element_does_not_skip_column) {
  zero_meets_inf<float>();
  zero_meets_inf<double>();
  zero_meets_inf<c8>();
}

// ---- A zero diagonal element: that unknown is infinite (real) or NaN in both parts (complex),
// and every unknown solved after it through nonzero elements is no longer finite.
template <class T> bool finite(T v) {
  qt::ld l = qt::to_ld(v);
  return isfinite((double)l.re) && isfinite((double)l.im);
}
template <class T> void zero_divisor() {
  const int n = 9;
  for (letters o : all_letters<T>()) {
    if (o.diag != 'N') continue;
    bool up = o.uplo == 'U', lower_op = up == (o.trans != 'N');
    for (int j : {1, 4, 5, 9}) {
      for (qor_int inc : {(qor_int)1, (qor_int)2}) {
        qt::buffer<T> ap((size_t)n * (n + 1) / 2, 0);
        fill_packed(ap, n, up, true, false, 40 + j, 1.0);
        packed<T> P{ap.data, n, up, false};
        ap[P.pos(j, j) - 1] = Z<T>();
        size_t nx = vlen(n, inc);
        qt::buffer<T> x(nx, 0);
        x.fill_random(j);
        for (int k = 0; k < n; k++) x[vidx(k, n, inc)] = qt::from_ld<T>(qt::ld{0.5L + k, 0.25L});
        call(QOR_SET_DEF, true, o, n, ap.data, x.data, inc);
        std::vector<T> got = gather(x.data, n, inc);
        std::string what = describe(rname<T>(true), o, n, inc, 0, 0) + " zero a(" + std::to_string(j) + ")";
        if (cplx<T>) {
          qt::ld g = qt::to_ld(got[j]);
          EXPECT_TRUE(isnan((double)g.re) && isnan((double)g.im)) << what;
        } else {
          EXPECT_TRUE(isinf((double)qt::to_ld(got[j]).re)) << what;
        }
        for (int i = 1; i <= n; i++) {
          bool later = lower_op ? i > j : i < j;
          if (later) {
            EXPECT_FALSE(finite(got[i])) << what << " unknown " << i;
          } else if (i != j) {
            EXPECT_TRUE(finite(got[i])) << what << " unknown " << i;
          }
        }
      }
    }
  }
}
TEST(blas_tp, zero_divisor_gives_nonfinite_and_runs_on) {
  zero_divisor<float>();
  zero_divisor<double>();
  zero_divisor<c8>();
}

// ---- Complex division by the diagonal in double precision.
TEST(blas_tp, ctpsv_division) {
  qt::rng r(9);
  const qor_int n = 1, inc = 1;
  for (int t = 0; t < 2000; t++) {
    // A real divisor: each part is the correctly rounded single quotient.
    float dr = (float)(r.uniform() * 8);
    c8 d{dr, t % 2 ? 0.0f : -0.0f}, b{(float)r.uniform(), (float)r.uniform()};
    for (char tr : {'N', 'T', 'C'}) {
      c8 x = b;
      call(QOR_SET_DEF, true, letters{'U', tr, 'N'}, n, &d, &x, inc);
      EXPECT_EQ(b.re / dr, x.re) << t << tr;
      EXPECT_EQ(b.im / dr, x.im) << t << tr;
    }
  }
  // Divisors near the single overflow threshold and in the subnormal range: the squares live in
  // double, so the quotient comes out correctly scaled.
  struct pair {
    c8 b, d;
  };
  const pair cases[] = {{{3e38f, 1e38f}, {3e38f, 3e38f}},
                        {{1e30f, -2e30f}, {3.2e38f, -2.9e38f}},
                        {{1e-38f, 3e-39f}, {2e-40f, 1e-40f}},
                        {{1e30f, -2e30f}, {1e-5f, 3e-5f}}};
  for (const pair &c : cases)
    for (char tr : {'N', 'T', 'C'}) {
      c8 x = c.b, d = c.d;
      call(QOR_SET_DEF, true, letters{'L', tr, 'N'}, n, &d, &x, inc);
      qt::ld want = ld_div(qt::to_ld(c.b), tr == 'C' ? qt::conj(qt::to_ld(c.d)) : qt::to_ld(c.d));
      EXPECT_LE(qt::ulps(x.re, want.re), 1.0) << tr << ' ' << x.re << ' ' << (double)want.re;
      EXPECT_LE(qt::ulps(x.im, want.im), 1.0) << tr << ' ' << x.im << ' ' << (double)want.im;
    }
  // A zero divisor turns even a nonzero right-hand side into NaN in both parts.
  c8 x{1.0f, 2.0f}, d{0.0f, 0.0f};
  call(QOR_SET_DEF, true, letters{'U', 'N', 'N'}, n, &d, &x, inc);
  EXPECT_TRUE(isnan(x.re) && isnan(x.im));
}

// ---- Alignment: the column sweeps give the same bits wherever ap and x lie; so do the paths
// that take no alignment into account (lower transposed solves, the single-complex upper
// transposed multiply with a general stride). The lane splits keyed to ap do change bits for
// some placement.
template <class T> void alignment() {
  const int n = 37;
  for (bool solve : {true, false})
    for (letters o : all_letters<T>())
      for (qor_int inc : {(qor_int)1, (qor_int)2}) {
        bool up = o.uplo == 'U', tr = o.trans != 'N';
        bool independent = !tr || (solve && !up) || (!solve && cplx<T> && up && inc != 1);
        bool differed = false;
        for (uint64_t seed = 1; seed <= (independent ? 2u : 12u) && !differed; seed++) {
          std::vector<T> first;
          for (size_t oa : offsets<T>())
            for (size_t ox : offsets<T>()) {
              qt::buffer<T> ap((size_t)n * (n + 1) / 2, oa);
              fill_packed(ap, n, up, solve, o.diag == 'U', seed, 1.0);
              size_t nx = vlen(n, inc);
              qt::buffer<T> x(nx, ox);
              x.fill_random(seed);
              call(QOR_SET_DEF, solve, o, n, ap.data, x.data, inc);
              std::vector<T> got(x.data, x.data + nx);
              if (first.empty())
                first = got;
              else if (memcmp(first.data(), got.data(), nx * sizeof(T)) != 0)
                differed = true;
              if (independent) {
                EXPECT_FALSE(differed) << describe(rname<T>(solve), o, n, inc, oa, ox);
              }
            }
        }
        if (!independent) {
          EXPECT_TRUE(differed) << describe(rname<T>(solve), o, n, inc, 0, 0) << " never changed";
        }
      }
}
TEST(blas_tp, alignment_dependence) {
  alignment<float>();
  alignment<double>();
  alignment<c8>();
}

}  // namespace
