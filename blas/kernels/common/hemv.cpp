// Hermitian matrix-vector product y := alpha*A*x + beta*y in complex double precision, A stored
// as one triangle of a column-major array. Columns go four at a time: one pass over the rows
// outside a 4x4 diagonal block updates y for the four columns and accumulates their four dot
// products, each one sequential sum. Only the real part of a diagonal element is read.
#include "blas/kernels/common/ref_common.h"

QOR_CLASS_BEGIN

namespace {

typedef qor_complex16 z;

// conj(u)*v, each product rounded before it is added.
inline z hemv_cmul(z u, z v) { return mul(conj(u), v); }

// A row outside the block: y_i gets the four products in decreasing column order, and every
// s_k the conjugated element times x_i.
template <class VX, class VY>
inline void hemv_row(const z *const col[4], qor_int i, const z t[4], VX x, VY y, z s[4]) {
  z a0 = col[0][i], a1 = col[1][i], a2 = col[2][i], a3 = col[3][i], xi = x[i];
  y[i] = add(add(add(add(y[i], mul(t[3], a3)), mul(t[2], a2)), mul(t[1], a1)), mul(t[0], a0));
  s[0] = add(s[0], hemv_cmul(a0, xi));
  s[1] = add(s[1], hemv_cmul(a1, xi));
  s[2] = add(s[2], hemv_cmul(a2, xi));
  s[3] = add(s[3], hemv_cmul(a3, xi));
}

// The diagonal block element a_rk = A(c_r, c_k) is col[k][j + r]; its diagonal only by its real
// part, so Re(a_rr)*t_r is two products.
template <bool Unit, class VX, class VY>
void hemv_upper(qor_int n, z alpha, const z *a, qor_int lda, VX x, VY y) {
  qor_int nb = n - n % 4;
  for (qor_int j = 0; j < nb; j += 4) {
    const z *col[4] = {a + j * lda, a + (j + 1) * lda, a + (j + 2) * lda, a + (j + 3) * lda};
    z t[4], s[4];
    for (int k = 0; k < 4; k++) t[k] = mul(alpha, x[j + k]);
    s[0] = zero<z>();
    s[1] = hemv_cmul(col[1][j], x[j]);
    s[2] = add(hemv_cmul(col[2][j], x[j]), hemv_cmul(col[2][j + 1], x[j + 1]));
    s[3] = add(add(hemv_cmul(col[3][j], x[j]), hemv_cmul(col[3][j + 1], x[j + 1])),
               hemv_cmul(col[3][j + 2], x[j + 2]));
    for (qor_int i = 0; i < j; i++) hemv_row(col, i, t, x, y, s);
    // y_c0: the diagonal term first in the strided path, after the row's three others in the
    // unit-stride path.
    z d0 = smul(col[0][j].re, t[0]), y0 = y[j];
    if (!Unit) y0 = add(y0, d0);
    y0 = add(add(add(y0, mul(t[1], col[1][j])), mul(t[2], col[2][j])), mul(t[3], col[3][j]));
    if (Unit) y0 = add(y0, d0);
    y[j] = add(y0, mul(alpha, s[0]));
    for (int r = 1; r < 4; r++) {
      z yr = add(y[j + r], smul(col[r][j + r].re, t[r]));
      for (int k = r + 1; k < 4; k++) yr = add(yr, mul(t[k], col[k][j + r]));
      y[j + r] = add(yr, mul(alpha, s[r]));
    }
  }
  for (qor_int j = nb; j < n; j++) {
    const z *c = a + j * lda;
    z temp1 = mul(alpha, x[j]), temp2 = zero<z>();
    for (qor_int i = 0; i < j; i++) {
      z ci = c[i];
      y[i] = add(y[i], mul(temp1, ci));
      temp2 = add(temp2, hemv_cmul(ci, x[i]));
    }
    y[j] = add(add(y[j], smul(c[j].re, temp1)), mul(alpha, temp2));
  }
}

template <class VX, class VY> void hemv_lower(qor_int n, z alpha, const z *a, qor_int lda, VX x, VY y) {
  qor_int nb = n - n % 4;
  for (qor_int j = 0; j < nb; j += 4) {
    const z *col[4] = {a + j * lda, a + (j + 1) * lda, a + (j + 2) * lda, a + (j + 3) * lda};
    z t[4], s[4];
    for (int k = 0; k < 4; k++) t[k] = mul(alpha, x[j + k]);
    for (int r = 0; r < 4; r++) {
      z yr = y[j + r];
      for (int k = 0; k < r; k++) yr = add(yr, mul(t[k], col[k][j + r]));
      y[j + r] = add(yr, smul(col[r][j + r].re, t[r]));
    }
    s[0] = add(add(hemv_cmul(col[0][j + 1], x[j + 1]), hemv_cmul(col[0][j + 2], x[j + 2])),
               hemv_cmul(col[0][j + 3], x[j + 3]));
    s[1] = add(hemv_cmul(col[1][j + 2], x[j + 2]), hemv_cmul(col[1][j + 3], x[j + 3]));
    s[2] = hemv_cmul(col[2][j + 3], x[j + 3]);
    s[3] = zero<z>();
    for (qor_int i = j + 4; i < n; i++) hemv_row(col, i, t, x, y, s);
    for (int k = 0; k < 4; k++) y[j + k] = add(y[j + k], mul(alpha, s[k]));
  }
  for (qor_int j = nb; j < n; j++) {
    const z *c = a + j * lda;
    z temp1 = mul(alpha, x[j]), temp2 = zero<z>();
    y[j] = add(y[j], smul(c[j].re, temp1));
    for (qor_int i = j + 1; i < n; i++) {
      z ci = c[i];
      y[i] = add(y[i], mul(temp1, ci));
      temp2 = add(temp2, hemv_cmul(ci, x[i]));
    }
    y[j] = add(y[j], mul(alpha, temp2));
  }
}

void zhemv(const char *uplo, qor_int n, z alpha, const z *a, qor_int lda, const z *x, qor_int incx, z beta, z *y,
           qor_int incy) {
  if (n == 0) return;
  if (is_zero(alpha) && is_one(beta)) return;
  vec<const z> vx = vec_of(x, n, incx);
  vec<z> vy = vec_of(y, n, incy);
  scale_vec(n, beta, vy);
  if (is_zero(alpha)) return;
  bool unit = incx == 1 && incy == 1;
  if (opt_is(uplo, 'U')) {
    if (unit)
      hemv_upper<true>(n, alpha, a, lda, x, y);
    else
      hemv_upper<false>(n, alpha, a, lda, vx, vy);
  } else {
    if (unit)
      hemv_lower(n, alpha, a, lda, x, y);
    else
      hemv_lower(n, alpha, a, lda, vx, vy);
  }
}

}  // namespace

QOR_CLASS_END

using namespace qor::QOR_CLASS;

QOR_KERNEL_API void QOR_BLAS_NAME(zhemv)(const char *uplo, const qor_int *n, const qor_complex16 *alpha,
                                       const qor_complex16 *a, const qor_int *lda, const qor_complex16 *x,
                                       const qor_int *incx, const qor_complex16 *beta, qor_complex16 *y,
                                       const qor_int *incy, int uplo_len) {
  zhemv(uplo, *n, *alpha, a, *lda, x, *incx, *beta, y, *incy);
}
