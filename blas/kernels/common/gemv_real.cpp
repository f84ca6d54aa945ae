// Real GEMV of the generic set, y := alpha*op(A)*x + beta*y, single and double precision.
//
// The order of every operation is fixed, so the bits of y are defined. y is scaled by beta in a
// pass of its own, so the products only add. Without transposition each y element receives the
// column contributions in column order, except its leading elements before the first 16-byte
// boundary of y in a block of eight columns (unit strides), which group the upper four columns
// first as the vector loop does. Transposed, each dot product starts from the product of row 1
// and spreads the following rows over partial sums whose layout follows the column's kind (block
// of four, pair, single) and, through a short lead-in, the alignment of one reference address.
#include <stdint.h>

#include "blas/kernels/common/gemv_real.h"
#include "blas/kernels/common/ref_common.h"

QOR_CLASS_BEGIN

// Elements from address r up to the next 16-byte boundary; -1 when r is not on an element
// boundary (then the vector loops cannot run and the sums stay sequential).
template <class T> static qor_int gemv_lead(uintptr_t r) {
  uintptr_t o = r % 16;
  if (o == 0) return 0;
  if (o % sizeof(T) != 0) return -1;
  return (qor_int)((16 - o) / sizeof(T));
}

// ---- No transposition: y(i) := a(i, j)*t(j) + y(i), columns in order.

// NC columns from column a0 (column factors t) into rows [lo, m) of y.
template <int NC, bool Unit, class T>
static void gemv_cols(qor_int lo, qor_int m, const T *a0, qor_int lda, const T *t, T *y,
                      qor_int incy) {
  const T *c[NC];
  for (int k = 0; k < NC; k++) c[k] = a0 + k * lda;
  for (qor_int i = lo; i < m; i++) {
    T *yi = Unit ? y + i : y + i * incy;
    T v = *yi;
    for (int k = 0; k < NC; k++) v = c[k][i] * t[k] + v;
    *yi = v;
  }
}

// Rows [0, head) of a block of eight: the upper four columns are summed apart and added last.
template <class T>
static void gemv_cols8_head(qor_int head, const T *a0, qor_int lda, const T *t, T *y) {
  for (qor_int i = 0; i < head; i++) {
    T p[8];
    for (int k = 0; k < 8; k++) p[k] = a0[i + k * lda] * t[k];
    T upper = ((p[4] + p[5]) + p[6]) + p[7];
    T lower = (((p[0] + y[i]) + p[1]) + p[2]) + p[3];
    y[i] = upper + lower;
  }
}

// Elements of y before its first 16-byte boundary that take the grouped form: only when y lies
// on an element boundary off a 16-byte one and m leaves at least one full vector after them.
template <class T> static qor_int gemv_head(const T *y, qor_int m) {
  qor_int k = gemv_lead<T>((uintptr_t)y);
  if (k <= 0) return 0;
  return m >= k + (qor_int)(16 / sizeof(T)) ? k : 0;
}

template <class T>
static void gemv_notrans(qor_int m, qor_int n, T alpha, const T *a, qor_int lda, const T *x,
                         qor_int incx, T *y, qor_int incy) {
  T t[8];
  qor_int nb = n - n % 4, j = 0;
  if (incx == 1 && incy == 1) {
    qor_int head = gemv_head(y, m);
    for (; j + 8 <= nb; j += 8) {
      for (int k = 0; k < 8; k++) t[k] = x[j + k] * alpha;
      gemv_cols8_head(head, a + j * lda, lda, t, y);
      gemv_cols<8, true>(head, m, a + j * lda, lda, t, y, 1);
    }
    if (j < nb) {
      for (int k = 0; k < 4; k++) t[k] = x[j + k] * alpha;
      gemv_cols<4, true>(0, m, a + j * lda, lda, t, y, 1);
      j += 4;
    }
    for (; j + 2 <= n; j += 2) {
      for (int k = 0; k < 2; k++) t[k] = x[j + k] * alpha;
      gemv_cols<2, true>(0, m, a + j * lda, lda, t, y, 1);
    }
    if (j < n) {
      t[0] = x[j] * alpha;
      gemv_cols<1, true>(0, m, a + j * lda, lda, t, y, 1);
    }
    return;
  }
  for (; j < nb; j += 4) {
    for (int k = 0; k < 4; k++) t[k] = x[(j + k) * incx] * alpha;
    gemv_cols<4, false>(0, m, a + j * lda, lda, t, y, incy);
  }
  for (; j < n; j++) {
    t[0] = x[j * incx] * alpha;
    gemv_cols<1, false>(0, m, a + j * lda, lda, t, y, incy);
  }
}

// ---- Transposition: dot products with partial sums.

// How the partial sums of a dot product combine (their number follows from the kind).
enum { GEMV_SUM2, GEMV_SUM4, GEMV_SUM8_TREE, GEMV_SUM8_SEQ, GEMV_SUM8_QUAD };

template <int K> constexpr int gemv_parts() { return K == GEMV_SUM2 ? 2 : K == GEMV_SUM4 ? 4 : 8; }

template <int K, class T> static inline T gemv_combine(const T *p) {
  if constexpr (K == GEMV_SUM2) {
    return p[0] + p[1];
  } else if constexpr (K == GEMV_SUM4) {
    return (p[0] + p[2]) + (p[1] + p[3]);
  } else if constexpr (K == GEMV_SUM8_TREE) {
    return ((p[0] + p[2]) + (p[4] + p[6])) + ((p[1] + p[3]) + (p[5] + p[7]));
  } else if constexpr (K == GEMV_SUM8_SEQ) {
    return ((((((p[0] + p[1]) + p[2]) + p[3]) + p[4]) + p[5]) + p[6]) + p[7];
  } else {
    T q0 = p[0] + p[4], q1 = p[1] + p[5], q2 = p[2] + p[6], q3 = p[3] + p[7];
    return (q0 + q2) + (q1 + q3);
  }
}

// Dot products of the NC columns from a0 with x (element 0 at x, step incx), into s. Row 0 starts
// each sum; the next `lead` rows are added in turn (lead < 0: no vector loop, all rows in turn);
// then groups of G rows, row g of a group going to partial sum g mod parts, the first partial
// sum continuing s and the others starting at +0; column 0 combines its sums as KA, the others
// as KB; the rows after the last group are added in turn, from the last one when RevTail.
template <class T, int G, int KA, int KB, int NC, bool RevTail, bool Unit>
static void gemv_dots(const T *a0, qor_int lda, const T *x, qor_int incx, qor_int m, qor_int lead,
                      T *s) {
  const T *c[NC];
  for (int k = 0; k < NC; k++) c[k] = a0 + k * lda;
  const qor_int step = Unit ? 1 : incx;
  for (int k = 0; k < NC; k++) s[k] = c[k][0] * x[0];
  qor_int i = 1;
  if (lead >= 0 && m - 1 >= lead + G) {
    for (; i <= lead; i++) {
      T xi = x[i * step];
      for (int k = 0; k < NC; k++) s[k] = s[k] + c[k][i] * xi;
    }
    T p[NC][8];
    for (int k = 0; k < NC; k++) {
      p[k][0] = s[k];
      for (int q = 1; q < 8; q++) p[k][q] = 0;
    }
    qor_int end = i + (m - i) / G * G;
    for (; i < end; i += G) {
      for (int g = 0; g < G; g++) {
        T xi = x[(i + g) * step];
        for (int k = 0; k < NC; k++) {
          T &acc = p[k][g % (k == 0 ? gemv_parts<KA>() : gemv_parts<KB>())];
          acc = acc + c[k][i + g] * xi;
        }
      }
    }
    for (int k = 0; k < NC; k++) s[k] = k == 0 ? gemv_combine<KA>(p[k]) : gemv_combine<KB>(p[k]);
    if (RevTail) {
      for (qor_int r = m - 1; r >= i; r--) {
        T xr = x[r * step];
        for (int k = 0; k < NC; k++) s[k] = s[k] + c[k][r] * xr;
      }
      return;
    }
  }
  for (; i < m; i++) {
    T xi = x[i * step];
    for (int k = 0; k < NC; k++) s[k] = s[k] + c[k][i] * xi;
  }
}

template <class T>
static void gemv_trans(qor_int m, qor_int n, T alpha, const T *a, qor_int lda, const T *x,
                       qor_int incx, T *y, qor_int incy) {
  constexpr bool dbl = sizeof(T) == 8;
  const bool unit = incx == 1 && incy == 1;
  T s[4];
  qor_int nb = n - n % 4, j = 0;
  // Blocks of four: the lead-in of all four columns follows the fourth column's row 2.
  for (; j < nb; j += 4) {
    const T *c = a + j * lda;
    qor_int lead = gemv_lead<T>((uintptr_t)c + (uintptr_t)(3 * lda + 1) * sizeof(T));
    if constexpr (dbl)
      gemv_dots<T, 2, GEMV_SUM2, GEMV_SUM2, 4, false, false>(c, lda, x, incx, m, lead, s);
    else
      gemv_dots<T, 4, GEMV_SUM4, GEMV_SUM4, 4, false, false>(c, lda, x, incx, m, lead, s);
    for (int k = 0; k < 4; k++) y[(j + k) * incy] = s[k] * alpha + y[(j + k) * incy];
  }
  if (unit) {
    // Pairs, then a last single column, all led in by the alignment of x(2).
    qor_int lead = gemv_lead<T>((uintptr_t)x + sizeof(T));
    for (; j + 2 <= n; j += 2) {
      const T *c = a + j * lda;
      if constexpr (dbl)
        gemv_dots<T, 8, GEMV_SUM4, GEMV_SUM2, 2, false, true>(c, lda, x, 1, m, lead, s);
      else
        gemv_dots<T, 8, GEMV_SUM8_QUAD, GEMV_SUM4, 2, false, true>(c, lda, x, 1, m, lead, s);
      y[j] = s[0] * alpha + y[j];
      y[j + 1] = s[1] * alpha + y[j + 1];
    }
    if (j < n) {
      const T *c = a + j * lda;
      if constexpr (dbl)
        gemv_dots<T, 8, GEMV_SUM8_TREE, GEMV_SUM8_TREE, 1, false, true>(c, lda, x, 1, m, lead, s);
      else
        gemv_dots<T, 8, GEMV_SUM8_QUAD, GEMV_SUM8_QUAD, 1, false, true>(c, lda, x, 1, m, lead, s);
      y[j] = s[0] * alpha + y[j];
    }
    return;
  }
  for (; j < n; j++) {
    const T *c = a + j * lda;
    if constexpr (dbl) {
      qor_int lead = gemv_lead<T>((uintptr_t)c + sizeof(T));
      gemv_dots<T, 8, GEMV_SUM8_TREE, GEMV_SUM8_TREE, 1, false, false>(c, lda, x, incx, m, lead,
                                                                      s);
    } else {
      // The single-precision strided column ignores alignment and takes its tail backwards.
      gemv_dots<T, 8, GEMV_SUM8_SEQ, GEMV_SUM8_SEQ, 1, true, false>(c, lda, x, incx, m, 0, s);
    }
    y[j * incy] = s[0] * alpha + y[j * incy];
  }
}

template <class T>
void gemv_real(const char *trans, const qor_int *m, const qor_int *n, const T *alpha, const T *a,
               const qor_int *lda, const T *x, const qor_int *incx, const T *beta, T *y,
               const qor_int *incy) {
  qor_int M = *m, N = *n;
  if (M == 0 || N == 0) return;
  T al = *alpha, be = *beta;
  if (al == 0 && be == 1) return;
  bool notrans = opt_is(trans, 'N');
  qor_int lenx = notrans ? N : M, leny = notrans ? M : N;
  qor_int ix = *incx, iy = *incy;
  T *yp = iy > 0 ? y : y - (leny - 1) * iy;
  if (be != 1) {
    // beta = 0 stores +0 without reading y, so NaN and infinity there vanish.
    if (be == 0) {
      for (qor_int k = 0; k < leny; k++) yp[k * iy] = 0;
    } else {
      for (qor_int k = 0; k < leny; k++) yp[k * iy] = be * yp[k * iy];
    }
  }
  if (al == 0) return;
  const T *xp = ix > 0 ? x : x - (lenx - 1) * ix;
  if (notrans) gemv_notrans(M, N, al, a, *lda, xp, ix, yp, iy);
  else gemv_trans(M, N, al, a, *lda, xp, ix, yp, iy);
}

template void gemv_real<float>(const char *, const qor_int *, const qor_int *, const float *,
                               const float *, const qor_int *, const float *, const qor_int *,
                               const float *, float *, const qor_int *);
template void gemv_real<double>(const char *, const qor_int *, const qor_int *, const double *,
                                const double *, const qor_int *, const double *, const qor_int *,
                                const double *, double *, const qor_int *);

QOR_CLASS_END

QOR_KERNEL_API void QOR_BLAS_NAME(xsgemv)(const char *trans, const qor_int *m, const qor_int *n,
                                        const float *alpha, const float *a, const qor_int *lda,
                                        const float *x, const qor_int *incx, const float *beta,
                                        float *y, const qor_int *incy, int trans_len) {
  qor::QOR_CLASS::gemv_real<float>(trans, m, n, alpha, a, lda, x, incx, beta, y, incy);
}
QOR_KERNEL_API void QOR_BLAS_NAME(xdgemv)(const char *trans, const qor_int *m, const qor_int *n,
                                        const double *alpha, const double *a, const qor_int *lda,
                                        const double *x, const qor_int *incx, const double *beta,
                                        double *y, const qor_int *incy, int trans_len) {
  qor::QOR_CLASS::gemv_real<double>(trans, m, n, alpha, a, lda, x, incx, beta, y, incy);
}
