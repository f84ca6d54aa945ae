// The unbuffered symmetric and Hermitian matrix products: C := alpha*A*B + beta*C (left) or
// alpha*B*A + beta*C (right), A symmetric (never conjugated) or Hermitian (real diagonal, the
// unstored triangle the conjugate of the stored one), only the uplo triangle of A read. Direct
// loops on the caller's arrays in the column order of the standard's reference loops, no memory
// of their own: the path the blocked drivers take when their scratch block cannot be had.
#pragma once
#include "blas/kernels/common/complex_ops.h"
#include "service/helpers.h"

QOR_CLASS_BEGIN

// s times the diagonal element d; a Hermitian diagonal counts by its real part, which scales
// both parts of s.
template <bool Herm, class T> inline T symm_diag_mul(T s, T d) { return Herm ? smul(re(d), s) : mul(s, d); }

template <bool Herm, class T>
void symm_direct(const char *side, const char *uplo, qor_int m, qor_int n, const T *alpha_p, const T *a,
                 qor_int lda, const T *b, qor_int ldb, const T *beta_p, T *c, qor_int ldc) {
  bool upper = qor_serv_lsame(uplo, "U", 1, 1) != 0;
  if (m <= 0 || n <= 0) return;
  const T alpha = *alpha_p, beta = *beta_p;
  bool beta0 = is_zero(beta);
  if (is_zero(alpha)) {
    if (is_one(beta)) return;
    for (qor_int j = 0; j < n; j++) {
      T *cj = c + j * ldc;
      for (qor_int i = 0; i < m; i++) cj[i] = beta0 ? zero<T>() : mul(beta, cj[i]);
    }
    return;
  }
  if (qor_serv_lsame(side, "L", 1, 1)) {
    // Orders 3 to 5 leave the empty dot product out of the first row of each column, so an
    // infinite alpha gives no NaN there.
    bool short_order = m >= 3 && m <= 5;
    for (qor_int j = 0; j < n; j++) {
      const T *bj = b + j * ldb;
      T *cj = c + j * ldc;
      // Rows ascending (upper) or descending (lower): the rows k that row i updates are already
      // final in beta, so each element is scaled once, at its own turn, before it accumulates.
      for (qor_int t = 0; t < m; t++) {
        qor_int i = upper ? t : m - 1 - t;
        const T *ai = a + i * lda;
        T t1 = mul(alpha, bj[i]), s = zero<T>();
        qor_int lo = upper ? 0 : i + 1, hi = upper ? i : m;
        for (qor_int k = lo; k < hi; k++) {
          cj[k] = add(cj[k], mul(t1, ai[k]));
          s = add(s, mul(bj[k], conj_if<Herm>(ai[k])));
        }
        T d = symm_diag_mul<Herm>(t1, ai[i]);
        T v = beta0 ? d : add(mul(beta, cj[i]), d);
        cj[i] = short_order && t == 0 ? v : add(v, mul(alpha, s));
      }
    }
    return;
  }
  for (qor_int j = 0; j < n; j++) {
    T *cj = c + j * ldc;
    const T *bj = b + j * ldb;
    T t = symm_diag_mul<Herm>(alpha, a[j + j * lda]);
    if (beta0) {
      for (qor_int i = 0; i < m; i++) cj[i] = mul(t, bj[i]);
    } else {
      for (qor_int i = 0; i < m; i++) cj[i] = add(mul(beta, cj[i]), mul(t, bj[i]));
    }
    for (qor_int k = 0; k < n; k++) {
      if (k == j) continue;
      // Element (k, j) of the full matrix from the stored triangle.
      T akj = (k < j) == upper ? a[k + j * lda] : conj_if<Herm>(a[j + k * lda]);
      T tk = mul(alpha, akj);
      const T *bk = b + k * ldb;
      for (qor_int i = 0; i < m; i++) cj[i] = add(cj[i], mul(tk, bk[i]));
    }
  }
}

QOR_CLASS_END
