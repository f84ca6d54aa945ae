// Complex double band GEMV of the generic set, y := alpha*op(A)*x + beta*y, A m x n with kl
// sub- and ku superdiagonals in band storage (element (i, j) in row ku + i - j of column j).
//
// Without transposition every y element receives its columns' products in column order, on
// both stride paths. Transposed, each column's dot product starts at (0, 0) and its layout
// decides the rounding: the columns split into range 1 (band cut at the top), range 2 (the full
// kl + ku + 1 rows) and range 3 (band cut at row m). On the strided path range 2 adds its rows
// in pairs and ranges 1 and 3 use four partial sums ('T') or a running sum (conjugate); on the
// unit-stride path every column takes a running sum except the last column of a range with an
// odd number of columns, which for 'T' uses four partial sums.
#include "blas/kernels/common/ref_common.h"

QOR_CLASS_BEGIN

typedef qor_complex16 zgbmv_c16;

// conj(a)*x, each part one rounded sum of two rounded products.
static inline zgbmv_c16 zgbmv_conj_mul(zgbmv_c16 a, zgbmv_c16 x) {
  return zgbmv_c16{rounded(a.re * x.re) + rounded(a.im * x.im),
                   rounded(a.re * x.im) - rounded(a.im * x.re)};
}

enum { ZGBMV_RUNNING, ZGBMV_FOUR, ZGBMV_PAIRS };

// Dot product of band rows [lo, hi) of column c (c[i] is element (i, j)) with x.
template <bool Conj>
static zgbmv_c16 zgbmv_dot(int kind, const zgbmv_c16 *c, qor_int lo, qor_int hi,
                           const zgbmv_c16 *x, qor_int incx) {
  auto prod = [&](qor_int i) {
    return Conj ? zgbmv_conj_mul(c[i], x[i * incx]) : mul(c[i], x[i * incx]);
  };
  zgbmv_c16 s = {0, 0};
  qor_int i = lo;
  if (kind == ZGBMV_FOUR) {
    zgbmv_c16 p[4] = {{0, 0}, {0, 0}, {0, 0}, {0, 0}};
    for (; i + 4 <= hi; i += 4)
      for (int q = 0; q < 4; q++) p[q] = add(p[q], prod(i + q));
    s = add(s, add(add(add(p[0], p[1]), p[2]), p[3]));
  } else if (kind == ZGBMV_PAIRS) {
    for (; i + 2 <= hi; i += 2) s = add(s, add(prod(i), prod(i + 1)));
  }
  for (; i < hi; i++) s = add(s, prod(i));
  return s;
}

static void zgbmv(const char *trans, const qor_int *m, const qor_int *n, const qor_int *kl,
                  const qor_int *ku, const zgbmv_c16 *alpha, const zgbmv_c16 *a,
                  const qor_int *lda, const zgbmv_c16 *x, const qor_int *incx,
                  const zgbmv_c16 *beta, zgbmv_c16 *y, const qor_int *incy) {
  qor_int M = *m, N = *n;
  if (M == 0 || N == 0) return;
  zgbmv_c16 al = *alpha, be = *beta;
  bool alpha_zero = al.re == 0 && al.im == 0, beta_one = be.re == 1 && be.im == 0;
  if (alpha_zero && beta_one) return;
  bool notrans = opt_is(trans, 'N'), conj = !notrans && !opt_is(trans, 'T');
  qor_int lenx = notrans ? N : M, leny = notrans ? M : N;
  qor_int ix = *incx, iy = *incy;
  zgbmv_c16 *yp = iy > 0 ? y : y - (leny - 1) * iy;
  if (!beta_one) {
    // beta = 0 stores exact zeros without reading y, so NaN and infinity there vanish.
    if (be.re == 0 && be.im == 0) {
      for (qor_int k = 0; k < leny; k++) yp[k * iy] = zgbmv_c16{0, 0};
    } else {
      for (qor_int k = 0; k < leny; k++) yp[k * iy] = mul(be, yp[k * iy]);
    }
  }
  if (alpha_zero) return;
  const zgbmv_c16 *xp = ix > 0 ? x : x - (lenx - 1) * ix;
  qor_int KL = *kl, KU = *ku, LD = *lda;
  // Column j's band rows are [max(0, j - ku), min(m, j + kl + 1)); c[i] = element (i, j).
  auto column = [&](qor_int j) { return a + j * LD + KU - j; };
  auto lo_of = [&](qor_int j) { return j > KU ? j - KU : 0; };
  auto hi_of = [&](qor_int j) { return j + KL + 1 < M ? j + KL + 1 : M; };
  if (notrans) {
    for (qor_int j = 0; j < N; j++) {
      zgbmv_c16 t = mul(al, xp[j * ix]);
      const zgbmv_c16 *c = column(j);
      for (qor_int i = lo_of(j), hi = hi_of(j); i < hi; i++)
        yp[i * iy] = add(yp[i * iy], mul(c[i], t));
    }
    return;
  }
  qor_int c1 = N < KU ? N : KU, mn = M < N ? M : N;
  qor_int c2 = mn - KL > c1 ? mn - KL : c1;
  bool unit = ix == 1 && iy == 1;
  for (qor_int j = 0; j < N; j++) {
    int kind;
    if (!unit) {
      kind = (j >= c1 && j < c2) ? ZGBMV_PAIRS : conj ? ZGBMV_RUNNING : ZGBMV_FOUR;
    } else {
      // Pairs from the start of each range; a lone last column of a range stands apart.
      qor_int r0 = j < c1 ? 0 : j < c2 ? c1 : c2, r1 = j < c1 ? c1 : j < c2 ? c2 : N;
      bool lone = (r1 - r0) % 2 == 1 && j == r1 - 1;
      kind = lone && !conj ? ZGBMV_FOUR : ZGBMV_RUNNING;
    }
    const zgbmv_c16 *c = column(j);
    zgbmv_c16 s = conj ? zgbmv_dot<true>(kind, c, lo_of(j), hi_of(j), xp, ix)
                       : zgbmv_dot<false>(kind, c, lo_of(j), hi_of(j), xp, ix);
    yp[j * iy] = add(yp[j * iy], mul(al, s));
  }
}

QOR_CLASS_END

QOR_KERNEL_API void QOR_BLAS_NAME(zgbmv)(const char *trans, const qor_int *m, const qor_int *n,
                                       const qor_int *kl, const qor_int *ku,
                                       const qor_complex16 *alpha, const qor_complex16 *a,
                                       const qor_int *lda, const qor_complex16 *x,
                                       const qor_int *incx, const qor_complex16 *beta,
                                       qor_complex16 *y, const qor_int *incy, int trans_len) {
  qor::QOR_CLASS::zgbmv(trans, m, n, kl, ku, alpha, a, lda, x, incx, beta, y, incy);
}
