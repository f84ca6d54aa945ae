// Hermitian matrix-vector product y := alpha*A*x + beta*y with A's upper or lower triangle packed
// column by column, in complex double and complex single precision. Columns go in blocks of
// four or two (by path), one pass over the rows outside a block serving all its columns; the
// leftover columns follow one at a time. The order of every product and sum is fixed per path
// and precision. Single precision splits the unit-stride passes into a head, a body whose dot
// products keep two lanes (even and odd rows), and a tail, the head reaching a 16-byte boundary
// of y, so its results depend on where y sits. Only the real part of a diagonal is read.
#include <stdint.h>

#include "blas/kernels/common/ref_common.h"

QOR_CLASS_BEGIN

namespace {

template <class T> inline T hpmv_cmul(T u, T v) { return mul(conj(u), v); }

// Packed columns as pointers indexed by row: col(j)[i] is element (i, j) of the stored triangle.
template <class T> struct hpmv_packed {
  const T *ap;
  qor_int n;
  bool upper;
  const T *col(qor_int j) const { return upper ? ap + j * (j + 1) / 2 : ap + j * (2 * n - j - 1) / 2; }
};

// Rows [r0, r1) of a section: the body is [body, end), with body = end = r1 when there is none.
struct hpmv_split {
  qor_int body, end;
};
inline hpmv_split hpmv_section(bool lanes, const void *ref, qor_int r0, qor_int r1, qor_int group) {
  uintptr_t off = (uintptr_t)ref % 16;
  qor_int rows = r1 - r0, p = off == 0 ? 0 : off == 8 ? 1 : -1;
  if (!lanes || p < 0 || rows < p + group) return hpmv_split{r1, r1};
  return hpmv_split{r0 + p, r0 + p + (rows - p) / group * group};
}

// ---- Blocks of four columns (unit stride).

// A row handled on its own: the four products summed first, then added to y_i.
template <class T> inline void hpmv_row4(const T *const col[4], qor_int i, const T t[4], const T *x, T *y, T s[4]) {
  T a0 = col[0][i], a1 = col[1][i], a2 = col[2][i], a3 = col[3][i], xi = x[i];
  y[i] = add(y[i], add(add(add(mul(t[0], a0), mul(t[1], a1)), mul(t[2], a2)), mul(t[3], a3)));
  s[0] = add(s[0], hpmv_cmul(a0, xi));
  s[1] = add(s[1], hpmv_cmul(a1, xi));
  s[2] = add(s[2], hpmv_cmul(a2, xi));
  s[3] = add(s[3], hpmv_cmul(a3, xi));
}
// A row of a vector body: each product added to y_i in turn, the dot products into lane s.
template <class T>
inline void hpmv_row4_body(const T *const col[4], qor_int i, const T t[4], const T *x, T *y, T s[4]) {
  T a0 = col[0][i], a1 = col[1][i], a2 = col[2][i], a3 = col[3][i], xi = x[i];
  y[i] = add(add(add(add(y[i], mul(t[1], a1)), mul(t[0], a0)), mul(t[2], a2)), mul(t[3], a3));
  s[0] = add(s[0], hpmv_cmul(a0, xi));
  s[1] = add(s[1], hpmv_cmul(a1, xi));
  s[2] = add(s[2], hpmv_cmul(a2, xi));
  s[3] = add(s[3], hpmv_cmul(a3, xi));
}
template <class T>
void hpmv_rows4(bool lanes, const T *const col[4], qor_int r0, qor_int r1, const T t[4], const T *x, T *y, T s[4]) {
  hpmv_split sp = hpmv_section(lanes, y + r0, r0, r1, 2);
  qor_int i = r0;
  for (; i < sp.body; i++) hpmv_row4(col, i, t, x, y, s);
  if (sp.end > sp.body) {
    T odd[4] = {zero<T>(), zero<T>(), zero<T>(), zero<T>()};
    for (; i < sp.end; i += 2) {
      hpmv_row4_body(col, i, t, x, y, s);
      hpmv_row4_body(col, i + 1, t, x, y, odd);
    }
    for (int k = 0; k < 4; k++) s[k] = add(s[k], odd[k]);
  }
  for (; i < r1; i++) hpmv_row4(col, i, t, x, y, s);
}

// Row i of a single column c: y_i += temp1*c_i, and its product added to the dot product.
template <class T> inline void hpmv_row1(const T *c, qor_int i, T temp1, const T *x, T *y, T &temp2) {
  T ci = c[i];
  y[i] = add(y[i], mul(temp1, ci));
  temp2 = add(temp2, hpmv_cmul(ci, x[i]));
}
// Rows [r0, r1) of a single column, their dot product returned.
template <class T> T hpmv_rows1(bool lanes, const T *c, qor_int r0, qor_int r1, T temp1, const T *x, T *y) {
  hpmv_split sp = hpmv_section(lanes, y + r0, r0, r1, 4);
  T temp2 = zero<T>();
  qor_int i = r0;
  for (; i < sp.body; i++) hpmv_row1(c, i, temp1, x, y, temp2);
  if (sp.end > sp.body) {
    T odd = zero<T>();
    for (; i < sp.end; i += 2) {
      hpmv_row1(c, i, temp1, x, y, temp2);
      hpmv_row1(c, i + 1, temp1, x, y, odd);
    }
    temp2 = add(temp2, odd);
  }
  for (; i < r1; i++) hpmv_row1(c, i, temp1, x, y, temp2);
  return temp2;
}

// Upper triangle, unit stride: blocks of four, then leftover columns. The block's own triangle
// enters the dot products only after the rows above it.
template <class T> void hpmv_upper4(bool lanes, qor_int n, T alpha, hpmv_packed<T> a, const T *x, T *y) {
  qor_int nb = n - n % 4;
  for (qor_int j = 0; j < nb; j += 4) {
    const T *col[4] = {a.col(j), a.col(j + 1), a.col(j + 2), a.col(j + 3)};
    T t[4], s[4];
    for (int k = 0; k < 4; k++) {
      t[k] = mul(alpha, x[j + k]);
      s[k] = zero<T>();
    }
    hpmv_rows4(lanes, col, 0, j, t, x, y, s);
    // a_rk = A(c_r, c_k) = col[k][j + r]
    const T a01 = col[1][j], a02 = col[2][j], a03 = col[3][j], a12 = col[2][j + 1], a13 = col[3][j + 1],
            a23 = col[3][j + 2];
    const T x0 = x[j], x1 = x[j + 1], x2 = x[j + 2];
    y[j] = add(add(add(add(add(y[j], mul(t[1], a01)), mul(t[2], a02)), mul(t[3], a03)), mul(alpha, s[0])),
               smul(col[0][j].re, t[0]));
    y[j + 1] = add(add(add(add(y[j + 1], smul(col[1][j + 1].re, t[1])), mul(t[2], a12)), mul(t[3], a13)),
                   mul(alpha, add(s[1], hpmv_cmul(a01, x0))));
    y[j + 2] = add(add(add(y[j + 2], smul(col[2][j + 2].re, t[2])), mul(t[3], a23)),
                   mul(alpha, add(add(hpmv_cmul(a12, x1), hpmv_cmul(a02, x0)), s[2])));
    y[j + 3] = add(add(y[j + 3], smul(col[3][j + 3].re, t[3])),
                   mul(alpha, add(add(add(hpmv_cmul(a13, x1), hpmv_cmul(a23, x2)), hpmv_cmul(a03, x0)), s[3])));
  }
  for (qor_int j = nb; j < n; j++) {
    const T *c = a.col(j);
    T temp1 = mul(alpha, x[j]);
    T temp2 = hpmv_rows1(lanes, c, 0, j, temp1, x, y);
    y[j] = add(add(y[j], mul(alpha, temp2)), smul(c[j].re, temp1));
  }
}

// Lower triangle, unit stride, complex single: blocks of four, then leftover columns.
template <class T> void hpmv_lower4(qor_int n, T alpha, hpmv_packed<T> a, const T *x, T *y) {
  qor_int nb = n - n % 4;
  for (qor_int j = 0; j < nb; j += 4) {
    const T *col[4] = {a.col(j), a.col(j + 1), a.col(j + 2), a.col(j + 3)};
    T t[4], s[4];
    for (int k = 0; k < 4; k++) t[k] = mul(alpha, x[j + k]);
    const T a10 = col[0][j + 1], a20 = col[0][j + 2], a30 = col[0][j + 3], a21 = col[1][j + 2], a31 = col[1][j + 3],
            a32 = col[2][j + 3];
    y[j] = add(y[j], smul(col[0][j].re, t[0]));
    y[j + 1] = add(y[j + 1], add(smul(col[1][j + 1].re, t[1]), mul(t[0], a10)));
    y[j + 2] = add(y[j + 2], add(add(mul(t[1], a21), mul(t[0], a20)), smul(col[2][j + 2].re, t[2])));
    y[j + 3] = add(y[j + 3], add(add(add(mul(t[1], a31), mul(t[0], a30)), mul(t[2], a32)), smul(col[3][j + 3].re, t[3])));
    s[0] = add(add(hpmv_cmul(a10, x[j + 1]), hpmv_cmul(a20, x[j + 2])), hpmv_cmul(a30, x[j + 3]));
    s[1] = add(hpmv_cmul(a21, x[j + 2]), hpmv_cmul(a31, x[j + 3]));
    s[2] = hpmv_cmul(a32, x[j + 3]);
    s[3] = zero<T>();
    hpmv_rows4(true, col, j + 4, n, t, x, y, s);
    for (int k = 0; k < 4; k++) y[j + k] = add(y[j + k], mul(alpha, s[k]));
  }
  for (qor_int j = nb; j < n; j++) {
    const T *c = a.col(j);
    T temp1 = mul(alpha, x[j]);
    y[j] = add(y[j], smul(c[j].re, temp1));
    T temp2 = hpmv_rows1(true, c, j + 1, n, temp1, x, y);
    y[j] = add(y[j], mul(alpha, temp2));
  }
}

// ---- Blocks of two columns.

// A row outside the block: the two products summed first, then added to y_i.
template <class T, class VX, class VY>
inline void hpmv_row2(const T *c0, const T *c1, qor_int i, T t0, T t1, VX x, VY y, T &s0, T &s1) {
  T a0 = c0[i], a1 = c1[i], xi = x[i];
  y[i] = add(y[i], add(mul(t0, a0), mul(t1, a1)));
  s0 = add(s0, hpmv_cmul(a0, xi));
  s1 = add(s1, hpmv_cmul(a1, xi));
}

// Upper triangle, strided: the one leftover column (n odd) comes last.
template <class T, class VX, class VY> void hpmv_upper2(qor_int n, T alpha, hpmv_packed<T> a, VX x, VY y) {
  constexpr bool dbl = sizeof(T) == 16;
  qor_int nb = n - n % 2;
  for (qor_int j = 0; j < nb; j += 2) {
    const T *c0 = a.col(j), *c1 = a.col(j + 1);
    T t0 = mul(alpha, x[j]), t1 = mul(alpha, x[j + 1]), s0 = zero<T>(), s1 = zero<T>();
    for (qor_int i = 0; i < j; i++) hpmv_row2(c0, c1, i, t0, t1, x, y, s0, s1);
    T a01 = c1[j], d0 = smul(c0[j].re, t0);
    if (dbl)
      y[j] = add(add(add(y[j], d0), mul(t1, a01)), mul(alpha, s0));
    else
      y[j] = add(add(add(y[j], mul(alpha, s0)), d0), mul(t1, a01));
    y[j + 1] = add(add(y[j + 1], smul(c1[j + 1].re, t1)), mul(alpha, add(s1, hpmv_cmul(a01, x[j]))));
  }
  if (nb < n) {
    qor_int j = nb;
    const T *c = a.col(j);
    T temp1 = mul(alpha, x[j]), temp2 = zero<T>();
    for (qor_int i = 0; i < j; i++) {
      T ci = c[i];
      y[i] = add(y[i], mul(temp1, ci));
      temp2 = add(temp2, hpmv_cmul(ci, x[i]));
    }
    T d = smul(c[j].re, temp1);
    if (dbl)
      y[j] = add(add(y[j], d), mul(alpha, temp2));
    else
      y[j] = add(add(y[j], mul(alpha, temp2)), d);
  }
}

// Lower triangle in blocks of two; Pairs takes the rows below a block two at a time (complex
// double, unit stride), forming the real part of each dot product's step as one sum of four
// products and its imaginary part as four terms added in turn.
template <bool Pairs, class T, class VX, class VY> void hpmv_lower2(qor_int n, T alpha, hpmv_packed<T> a, VX x, VY y) {
  typedef real_t<T> R;
  qor_int nb = n - n % 2;
  for (qor_int j = 0; j < nb; j += 2) {
    const T *c0 = a.col(j), *c1 = a.col(j + 1);
    T t0 = mul(alpha, x[j]), t1 = mul(alpha, x[j + 1]);
    T a10 = c0[j + 1];
    y[j] = add(y[j], smul(c0[j].re, t0));
    y[j + 1] = add(y[j + 1], add(smul(c1[j + 1].re, t1), mul(t0, a10)));
    T s0 = hpmv_cmul(a10, x[j + 1]), s1 = zero<T>();
    qor_int i = j + 2;
    if (Pairs) {
      for (; i + 1 < n; i += 2) {
        T p0 = c0[i], p1 = c1[i], q0 = c0[i + 1], q1 = c1[i + 1], xi = x[i], xn = x[i + 1];
        y[i] = add(y[i], add(mul(t0, p0), mul(t1, p1)));
        y[i + 1] = add(add(y[i + 1], mul(t1, q1)), mul(t0, q0));
        T *s[2] = {&s0, &s1};
        const T p[2] = {p0, p1}, q[2] = {q0, q1};
        for (int k = 0; k < 2; k++) {
          R re = rounded(p[k].re * xi.re) + rounded(p[k].im * xi.im);
          re = re + rounded(q[k].re * xn.re);
          re = re + rounded(q[k].im * xn.im);
          R im = s[k]->im + rounded(p[k].re * xi.im);
          im = im - rounded(p[k].im * xi.re);
          im = im + rounded(q[k].re * xn.im);
          im = im - rounded(q[k].im * xn.re);
          *s[k] = make<T>(s[k]->re + re, im);
        }
      }
    }
    for (; i < n; i++) hpmv_row2(c0, c1, i, t0, t1, x, y, s0, s1);
    y[j] = add(y[j], mul(alpha, s0));
    y[j + 1] = add(y[j + 1], mul(alpha, s1));
  }
  if (nb < n) y[nb] = add(y[nb], smul(a.col(nb)[nb].re, mul(alpha, x[nb])));
}

template <class T>
void hpmv(const char *uplo, qor_int n, T alpha, const T *ap, const T *x, qor_int incx, T beta, T *y, qor_int incy) {
  if (n == 0) return;
  if (is_zero(alpha) && is_one(beta)) return;
  vec<const T> vx = vec_of(x, n, incx);
  vec<T> vy = vec_of(y, n, incy);
  scale_vec(n, beta, vy);
  if (is_zero(alpha)) return;
  constexpr bool dbl = sizeof(T) == 16;
  bool upper = opt_is(uplo, 'U'), unit = incx == 1 && incy == 1;
  hpmv_packed<T> a{ap, n, upper};
  if (upper) {
    if (unit)
      hpmv_upper4(!dbl, n, alpha, a, x, y);
    else
      hpmv_upper2(n, alpha, a, vx, vy);
  } else {
    if (!unit)
      hpmv_lower2<false>(n, alpha, a, vx, vy);
    else if (dbl)
      hpmv_lower2<true>(n, alpha, a, x, y);
    else
      hpmv_lower4(n, alpha, a, x, y);
  }
}

}  // namespace

QOR_CLASS_END

using namespace qor::QOR_CLASS;

QOR_KERNEL_API void QOR_BLAS_NAME(zhpmv)(const char *uplo, const qor_int *n, const qor_complex16 *alpha,
                                       const qor_complex16 *ap, const qor_complex16 *x, const qor_int *incx,
                                       const qor_complex16 *beta, qor_complex16 *y, const qor_int *incy,
                                       int uplo_len) {
  hpmv<qor_complex16>(uplo, *n, *alpha, ap, x, *incx, *beta, y, *incy);
}

QOR_KERNEL_API void QOR_BLAS_NAME(chpmv)(const char *uplo, const qor_int *n, const qor_complex8 *alpha,
                                       const qor_complex8 *ap, const qor_complex8 *x, const qor_int *incx,
                                       const qor_complex8 *beta, qor_complex8 *y, const qor_int *incy,
                                       int uplo_len) {
  hpmv<qor_complex8>(uplo, *n, *alpha, ap, x, *incx, *beta, y, *incy);
}
