// Unblocked real TRMM, the leaf of the right-side diagonal blocks of the blocked multiply: the
// column loops of the standard algorithm for all eight cases, with every product formed (no
// element is tested for zero) and each factor alpha*x rounded once before use. The right side
// takes the other columns two at a time, one pass over the rows applying both updates (the lower
// index first), which gives the results of the single-column loops. Only the inner products of
// the left transposed cases regroup their terms, by the 16-byte alignment of the B column (tsum).
#include <stdint.h>

#include "blas/kernels/common/trmm_kernels.h"
#include "service/helpers.h"

QOR_CLASS_BEGIN
namespace {

// t + sum over k < len of a[k]*x[k]. Sums of eight terms or more whose x is aligned to its element
// size take the terms up to the next 16-byte boundary of x one by one, then blocks of eight in
// partial sums, then the rest one by one. Single: two four-lane sums (terms l and 4 + l of a
// block into lane l of the first and of the second, the first starting from t), combined as
// (v0 + v2) + (v1 + v3) with v = first + second.
inline float tsum(float t, const float *a, const float *x, qor_int len) {
  const uintptr_t q = (uintptr_t)x % 16;
  const qor_int h = q ? (qor_int)(16 - q) / 4 : 0;
  qor_int k = 0;
  if (len <= 7 || q % 4 || len < h + 8) {
    for (; k < len; k++) t = t + a[k] * x[k];
    return t;
  }
  for (; k < h; k++) t = t + a[k] * x[k];
  float f[4] = {t, 0, 0, 0}, s[4] = {0, 0, 0, 0};
  for (; k + 8 <= len; k += 8)
    for (int l = 0; l < 4; l++) {
      f[l] = f[l] + a[k + l] * x[k + l];
      s[l] = s[l] + a[k + 4 + l] * x[k + 4 + l];
    }
  const float v0 = f[0] + s[0], v1 = f[1] + s[1], v2 = f[2] + s[2], v3 = f[3] + s[3];
  t = (v0 + v2) + (v1 + v3);
  for (; k < len; k++) t = t + a[k] * x[k];
  return t;
}
// Double: one term alone when x lies 8 bytes past a 16-byte boundary; four two-lane sums, pair l
// of a block into sum l (the first starting as (t, 0)), combined lane by lane as
// (u0 + u1) + (u2 + u3), then lane 0 + lane 1.
inline double tsum(double t, const double *a, const double *x, qor_int len) {
  const uintptr_t q = (uintptr_t)x % 16;
  const qor_int h = q == 8 ? 1 : 0;
  qor_int k = 0;
  if (len <= 7 || q % 8 || len < h + 8) {
    for (; k < len; k++) t = t + a[k] * x[k];
    return t;
  }
  for (; k < h; k++) t = t + a[k] * x[k];
  double u[4][2] = {{t, 0}, {0, 0}, {0, 0}, {0, 0}};
  for (; k + 8 <= len; k += 8)
    for (int l = 0; l < 4; l++) {
      u[l][0] = u[l][0] + a[k + 2 * l] * x[k + 2 * l];
      u[l][1] = u[l][1] + a[k + 2 * l + 1] * x[k + 2 * l + 1];
    }
  const double w0 = (u[0][0] + u[1][0]) + (u[2][0] + u[3][0]);
  const double w1 = (u[0][1] + u[1][1]) + (u[2][1] + u[3][1]);
  t = w0 + w1;
  for (; k < len; k++) t = t + a[k] * x[k];
  return t;
}

// Column helpers over m rows: y += s*x; y += s1*x1 then + s2*x2 per row; x := s*x.
template <class T> inline void col_axpy(qor_int m, T s, const T *x, T *y) {
  for (qor_int i = 0; i < m; i++) y[i] = y[i] + s * x[i];
}
template <class T> inline void col_axpy2(qor_int m, T s1, const T *x1, T s2, const T *x2, T *y) {
  for (qor_int i = 0; i < m; i++) y[i] = (y[i] + s1 * x1[i]) + s2 * x2[i];
}
template <class T> inline void col_scale(qor_int m, T s, T *x) {
  for (qor_int i = 0; i < m; i++) x[i] = s * x[i];
}

template <class T>
void trmm_inn(const char *side, const char *uplo, const char *transa, const char *diag, qor_int m, qor_int n,
              const T *palpha, const T *a, qor_int lda, T *b, qor_int ldb) {
  const bool left = qor_serv_lsame(side, "L", 1, 1) == 1, nounit = qor_serv_lsame(diag, "N", 1, 1) == 1;
  const bool upper = qor_serv_lsame(uplo, "U", 1, 1) == 1, trans = qor_serv_lsame(transa, "N", 1, 1) != 1;
  if (n <= 0) return;
  const T alpha = *palpha;
  auto A = [a, lda](qor_int i, qor_int j) { return a[i + j * lda]; };
  auto col = [b, ldb](qor_int j) { return b + j * ldb; };
  if (left) {
    for (qor_int j = 0; j < n; j++) {
      T *x = col(j);
      if (!trans && upper) {
        for (qor_int k = 0; k < m; k++) {
          const T t = alpha * x[k];
          col_axpy(k, t, a + k * lda, x);
          x[k] = nounit ? t * A(k, k) : t;
        }
      } else if (!trans) {
        for (qor_int k = m - 1; k >= 0; k--) {
          const T t = alpha * x[k];
          x[k] = nounit ? t * A(k, k) : t;
          col_axpy(m - k - 1, t, a + k + 1 + k * lda, x + k + 1);
        }
      } else if (upper) {
        for (qor_int i = m - 1; i >= 0; i--) {
          const T t = nounit ? x[i] * A(i, i) : x[i];
          x[i] = alpha * tsum(t, a + i * lda, x, i);
        }
      } else {
        for (qor_int i = 0; i < m; i++) {
          const T t = nounit ? x[i] * A(i, i) : x[i];
          x[i] = alpha * tsum(t, a + i + 1 + i * lda, x + i + 1, m - i - 1);
        }
      }
    }
  } else if (!trans) {
    // Column j takes the columns k that op(A)(k, j) couples to it, in ascending k, taken while they
    // still hold their input values.
    for (qor_int t = 0; t < n; t++) {
      const qor_int j = upper ? n - 1 - t : t;
      T *y = col(j);
      col_scale(m, nounit ? alpha * A(j, j) : alpha, y);
      const qor_int hi = upper ? j : n;
      qor_int k = upper ? 0 : j + 1;
      for (; k + 1 < hi; k += 2) col_axpy2(m, alpha * A(k, j), col(k), alpha * A(k + 1, j), col(k + 1), y);
      if (k < hi) col_axpy(m, alpha * A(k, j), col(k), y);
    }
  } else {
    // Column k feeds the columns j that op(A)(k, j) reaches, then is scaled unless its factor is 1.
    for (qor_int t = 0; t < n; t++) {
      const qor_int k = upper ? t : n - 1 - t;
      const T *x = col(k);
      const qor_int hi = upper ? k : n;
      qor_int j = upper ? 0 : k + 1;
      for (; j + 1 < hi; j += 2) {
        const T s1 = alpha * A(j, k), s2 = alpha * A(j + 1, k);
        T *y1 = col(j), *y2 = col(j + 1);
        for (qor_int i = 0; i < m; i++) {
          y1[i] = y1[i] + s1 * x[i];
          y2[i] = y2[i] + s2 * x[i];
        }
      }
      if (j < hi) col_axpy(m, alpha * A(j, k), x, col(j));
      const T f = nounit ? alpha * A(k, k) : alpha;
      if (!(f == 1)) col_scale(m, f, col(k));
    }
  }
}

}  // namespace
QOR_CLASS_END

#define QOR_TRMM_INN(name, T)                                                              \
  QOR_TRSM_STD(name, T) { qor::QOR_CLASS::trmm_inn(side, uplo, transa, diag, *m, *n, alpha, a, *lda, b, *ldb); }
QOR_TRMM_INN(strmm_inn, float)
QOR_TRMM_INN(dtrmm_inn, double)
