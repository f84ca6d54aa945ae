// Complex GEMV leaves of the generic set, y := y + alpha*op(A)*x, double and single complex.
//
// The order of operations depends only on m, n, the precision and the operation, never on the
// addresses or the increments, so a plain leaf and its _any twin give the same bits. Columns go
// in blocks of four, then one of two, then one single column. Without transposition each y
// element receives the products of a block in the block's column order (single complex takes a
// block of four as j+2, j, j+1, j+3, the order its two-column registers deliver them). Transposed,
// each column keeps four real sums (re*re, im*im, re*im, im*re); double complex forms each as one
// chain from row 0, single complex as two chains (row 0 and the odd rows; +0 and the even rows
// from row 2) added at the end, and alpha is applied once to the finished sum.
#include <type_traits>

#include "blas/kernels/common/complex_ops.h"
#include "blas/kernels/common/gemv_complex_leaves.h"

QOR_CLASS_BEGIN

template <class T>
static void gemv_leaf_n(qor_int m, qor_int n, T alpha, const T *a, qor_int lda, const T *x,
                        qor_int incx, T *y, qor_int incy) {
  constexpr bool single = std::is_same<T, qor_complex8>::value;
  static constexpr int order4[4] = {single ? 2 : 0, single ? 0 : 1, single ? 1 : 2, 3};
  qor_int j = 0;
  while (j < n) {
    qor_int width = n - j >= 4 ? 4 : n - j >= 2 ? 2 : 1;
    const T *c[4];
    T t[4];
    for (int k = 0; k < width; k++) {
      int col = width == 4 ? order4[k] : k;
      c[k] = a + (j + col) * lda;
      t[k] = mul(x[(j + col) * incx], alpha);
    }
    for (qor_int i = 0; i < m; i++) {
      T v = y[i * incy];
      for (int k = 0; k < width; k++) v = add(v, mul(c[k][i], t[k]));
      y[i * incy] = v;
    }
    j += width;
  }
}

// Four real sums of one column against x.
template <class R> struct gemv_sums {
  R rr, ii, ri, ir;
};

template <class T, bool Conj>
static void gemv_leaf_t(qor_int m, qor_int n, T alpha, const T *a, qor_int lda, const T *x,
                        qor_int incx, T *y, qor_int incy) {
  typedef real_t<T> R;
  constexpr bool single = std::is_same<T, qor_complex8>::value;
  for (qor_int j = 0; j < n; j++) {
    const T *c = a + j * lda;
    gemv_sums<R> s1 = {c[0].re * x[0].re, c[0].im * x[0].im, c[0].re * x[0].im,
                       c[0].im * x[0].re};
    gemv_sums<R> s2 = {0, 0, 0, 0};
    for (qor_int i = 1; i < m; i++) {
      T ai = c[i], xi = x[i * incx];
      gemv_sums<R> &s = (single && i % 2 == 0) ? s2 : s1;
      s.rr = s.rr + ai.re * xi.re;
      s.ii = s.ii + ai.im * xi.im;
      s.ri = s.ri + ai.re * xi.im;
      s.ir = s.ir + ai.im * xi.re;
    }
    if (single) {
      s1.rr = s1.rr + s2.rr;
      s1.ii = s1.ii + s2.ii;
      s1.ri = s1.ri + s2.ri;
      s1.ir = s1.ir + s2.ir;
    }
    T s = Conj ? T{s1.rr + s1.ii, s1.ri - s1.ir} : T{s1.rr - s1.ii, s1.ri + s1.ir};
    y[j * incy] = add(y[j * incy], mul(s, alpha));
  }
}

enum { GEMV_LEAF_N, GEMV_LEAF_T, GEMV_LEAF_C };

template <int Op, class T>
static void gemv_leaf(qor_int m, qor_int n, T alpha, const T *a, qor_int lda, const T *x,
                      qor_int incx, T *y, qor_int incy) {
  if constexpr (Op == GEMV_LEAF_N) gemv_leaf_n(m, n, alpha, a, lda, x, incx, y, incy);
  else gemv_leaf_t<T, Op == GEMV_LEAF_C>(m, n, alpha, a, lda, x, incx, y, incy);
}

QOR_CLASS_END

using namespace qor::QOR_CLASS;

#define GEMV_LEAF(name, T, op, any)                                                               \
  QOR_GEMV_LEAF(name, T) { gemv_leaf<op>(*m, *n, *alpha, a, *lda, x, any ? *incx : 1, y, any ? *incy : 1); }
GEMV_LEAF(zgemv_n, qor_complex16, GEMV_LEAF_N, false)
GEMV_LEAF(zgemv_t, qor_complex16, GEMV_LEAF_T, false)
GEMV_LEAF(zgemv_c, qor_complex16, GEMV_LEAF_C, false)
GEMV_LEAF(zgemv_n_any, qor_complex16, GEMV_LEAF_N, true)
GEMV_LEAF(zgemv_t_any, qor_complex16, GEMV_LEAF_T, true)
GEMV_LEAF(zgemv_c_any, qor_complex16, GEMV_LEAF_C, true)
GEMV_LEAF(cgemv_n, qor_complex8, GEMV_LEAF_N, false)
GEMV_LEAF(cgemv_t, qor_complex8, GEMV_LEAF_T, false)
GEMV_LEAF(cgemv_c, qor_complex8, GEMV_LEAF_C, false)
GEMV_LEAF(cgemv_n_any, qor_complex8, GEMV_LEAF_N, true)
GEMV_LEAF(cgemv_t_any, qor_complex8, GEMV_LEAF_T, true)
GEMV_LEAF(cgemv_c_any, qor_complex8, GEMV_LEAF_C, true)
