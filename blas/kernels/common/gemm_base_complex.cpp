// Unbuffered complex GEMM (zgemm_pst, cgemm_pst), one body for both precisions:
// C := alpha*op(A)*op(B) + beta*C in place on the caller's arrays, no work area, every shape.
// Option letters: 'N'/'n' as stored, 'T'/'t' transposed, any other letter conjugate-transposed.
//
// Cases NN, NT, NC and TC update C column by column (beta step, then one multiplier
// t_l = alpha*op(B)(l, j) per l added down the column); TN, TT, CN, CT and CC form one dot
// product per element and apply alpha to the finished sum. Every product and sum is rounded in
// the element's precision; the grouping of the additions is fixed below:
//  - NN/NT/NC apply the updates in passes of 8, then 4, over the first 4*floor(k/4) steps, then
//    passes of 2 and 1; a pass of eight adds its last four products among themselves and that
//    sum last. Complex single does this grouping only on the element it peels alone at the head
//    of a column of C that starts 8 bytes past a 16-byte boundary (the others go two to a
//    vector and add the eight products one at a time).
//  - Complex double: TT, and TN past its groups of four rows, sum in four interleaved partial
//    sums; every other dot product adds its terms one at a time.
//  - Complex single: TN and CN take rows in groups of four, each sum one term at a time; every
//    other dot product long enough for the vector loop pairs its terms in two interleaved sums
//    after a lead-in of one term when the column of A starts 8 bytes past a 16-byte boundary,
//    and adds the last one or two terms after.
// Complex double results therefore do not depend on where the arrays lie; complex single ones
// may, in the last bits.
#include <stdint.h>

#include "blas/kernels/common/complex_ops.h"
#include "blas/kernels/common/gemm_routines.h"

QOR_CLASS_BEGIN

enum pst_op { PST_N, PST_T, PST_C };

// First character compared exactly: N/n, T/t, anything else the conjugate transpose.
static inline pst_op pst_decode(const char *p) {
  char c = *p;
  if (c == 'N' || c == 'n') return PST_N;
  if (c == 'T' || c == 't') return PST_T;
  return PST_C;
}

template <class T> constexpr bool pst_single = sizeof(real_t<T>) == 4;

// Column j of C starts 8 bytes past a 16-byte boundary and is long enough for the pair loop
// behind its peeled head element: complex single then peels that element.
template <class T> static inline bool pst_peels(const T *cj, qor_int m) {
  uintptr_t addr = (uintptr_t)cj;
  return pst_single<T> && (addr & 15) == 8 && m - 1 >= 2;
}

// Beta step of the column-update form: zeros without reading C, or beta*C unless beta is one.
template <class T> static void pst_beta_col(qor_int m, T beta, T *cj) {
  if (is_zero(beta)) {
    for (qor_int i = 0; i < m; i++) cj[i] = zero<T>();
  } else if (!is_one(beta)) {
    for (qor_int i = 0; i < m; i++) cj[i] = mul(beta, cj[i]);
  }
}

// Multiplier of step l for column j: alpha*op(B)(l, j).
template <pst_op OB, class T>
static inline T pst_mult(T alpha, const T *b, qor_int ldb, qor_int l, qor_int j) {
  if (OB == PST_N) return mul(alpha, b[l + j * ldb]);
  if (OB == PST_T) return mul(alpha, b[j + l * ldb]);
  return mul(alpha, conj(b[j + l * ldb]));
}

// A pass of w <= 4 steps from l on: each element adds its w products one at a time. Returns the
// next step.
template <pst_op OB, class T>
static qor_int pst_pass(int w, qor_int m, qor_int j, qor_int l, T alpha, const T *a, qor_int lda, const T *b,
                        qor_int ldb, T *cj) {
  T t[4];
  for (int q = 0; q < w; q++) t[q] = pst_mult<OB>(alpha, b, ldb, l + q, j);
  const T *al = a + l * lda;
  for (qor_int i = 0; i < m; i++) {
    T v = cj[i];
    for (int q = 0; q < w; q++) v = add(v, mul(al[i + q * lda], t[q]));
    cj[i] = v;
  }
  return l + w;
}

// Cases NN, NT, NC: column j of C gathers columns of A.
template <pst_op OB, class T>
static void pst_column_update(qor_int m, qor_int j, qor_int k, T alpha, const T *a, qor_int lda, const T *b,
                              qor_int ldb, T *cj) {
  qor_int kq = k - k % 4, l = 0;
  bool peel = pst_peels(cj, m);
  // Passes of eight.
  for (; kq - l >= 8; l += 8) {
    T t[8];
    for (int q = 0; q < 8; q++) t[q] = pst_mult<OB>(alpha, b, ldb, l + q, j);
    const T *al = a + l * lda;
    for (qor_int i = 0; i < m; i++) {
      T p[8];
      for (int q = 0; q < 8; q++) p[q] = mul(al[i + q * lda], t[q]);
      T lo = cj[i];
      for (int q = 0; q < 4; q++) lo = add(lo, p[q]);
      if (!pst_single<T> || (peel && i == 0)) {
        T hi = add(add(add(p[4], p[5]), p[6]), p[7]);
        cj[i] = add(hi, lo);
      } else {
        for (int q = 4; q < 8; q++) lo = add(lo, p[q]);
        cj[i] = lo;
      }
    }
  }
  // Then a pass of four when one is left of the first 4*floor(k/4) steps, and passes of two
  // and one for the rest.
  if (kq - l == 4) l = pst_pass<OB>(4, m, j, l, alpha, a, lda, b, ldb, cj);
  if (k - l >= 2) l = pst_pass<OB>(2, m, j, l, alpha, a, lda, b, ldb, cj);
  if (k - l == 1) pst_pass<OB>(1, m, j, l, alpha, a, lda, b, ldb, cj);
}

// Case TC: A(l, i) runs along row l of A; passes of two, a last pass of one for odd k.
template <class T>
static void pst_column_update_tc(qor_int m, qor_int j, qor_int k, T alpha, const T *a, qor_int lda, const T *b,
                                 qor_int ldb, T *cj) {
  qor_int l = 0;
  for (; k - l >= 2; l += 2) {
    T t0 = pst_mult<PST_C>(alpha, b, ldb, l, j), t1 = pst_mult<PST_C>(alpha, b, ldb, l + 1, j);
    for (qor_int i = 0; i < m; i++) {
      const T *ai = a + l + i * lda;
      cj[i] = add(add(cj[i], mul(ai[0], t0)), mul(ai[1], t1));
    }
  }
  if (l < k) {
    T t0 = pst_mult<PST_C>(alpha, b, ldb, l, j);
    for (qor_int i = 0; i < m; i++) cj[i] = add(cj[i], mul(a[l + i * lda], t0));
  }
}

// Term l of a dot product: op(A)(i, l)*op(B)(l, j), with column i of A at ai.
template <bool CA, pst_op OB, class T>
static inline T pst_term(const T *ai, const T *b, qor_int ldb, qor_int l, qor_int j) {
  T x = CA ? conj(ai[l]) : ai[l];
  T y = OB == PST_N ? b[l + j * ldb] : OB == PST_T ? b[j + l * ldb] : conj(b[j + l * ldb]);
  return mul(x, y);
}

// Dot product over column i of A, terms one at a time from zero.
template <bool CA, pst_op OB, class T>
static inline T pst_dot_seq(const T *ai, const T *b, qor_int ldb, qor_int k, qor_int j) {
  T s = zero<T>();
  for (qor_int l = 0; l < k; l++) s = add(s, pst_term<CA, OB>(ai, b, ldb, l, j));
  return s;
}

// Dot product of one row taken alone, with the grouping of its precision (see the top).
template <bool CA, pst_op OB, class T>
static T pst_dot_alone(const T *ai, const T *b, qor_int ldb, qor_int k, qor_int j) {
  if (!pst_single<T>) {
    if (CA) return pst_dot_seq<CA, OB>(ai, b, ldb, k, j);
    qor_int kq = k - k % 4;
    T s[4] = {zero<T>(), zero<T>(), zero<T>(), zero<T>()};
    for (qor_int l = 0; l < kq; l++) s[l % 4] = add(s[l % 4], pst_term<CA, OB>(ai, b, ldb, l, j));
    T r = add(add(add(s[0], s[1]), s[2]), s[3]);
    for (qor_int l = kq; l < k; l++) r = add(r, pst_term<CA, OB>(ai, b, ldb, l, j));
    return r;
  }
  uintptr_t addr = (uintptr_t)ai;
  qor_int lead = (addr & 15) == 8 ? 1 : 0;
  if ((addr & 7) != 0 || k - lead < 3) return pst_dot_seq<CA, OB>(ai, b, ldb, k, j);
  T r = zero<T>();
  if (lead) r = add(r, pst_term<CA, OB>(ai, b, ldb, 0, j));
  qor_int pairs = (k - lead - 1) / 2, l = lead;
  T v0 = zero<T>(), v1 = zero<T>();
  for (qor_int q = 0; q < pairs; q++, l += 2) {
    v0 = add(v0, pst_term<CA, OB>(ai, b, ldb, l, j));
    v1 = add(v1, pst_term<CA, OB>(ai, b, ldb, l + 1, j));
  }
  r = add(r, add(v0, v1));
  for (; l < k; l++) r = add(r, pst_term<CA, OB>(ai, b, ldb, l, j));
  return r;
}

// C(i, j) from its finished sum: alpha*s, plus beta*C unless beta is zero.
template <class T> static inline void pst_store(T *cij, T alpha, T beta, T s) {
  *cij = is_zero(beta) ? mul(alpha, s) : add(mul(beta, *cij), mul(alpha, s));
}

// Cases TN, TT, CN, CT, CC.
template <bool CA, pst_op OB, class T>
static void pst_dot_column(qor_int m, qor_int j, qor_int k, T alpha, const T *a, qor_int lda, const T *b,
                           qor_int ldb, T beta, T *cj) {
  qor_int i = 0;
  if (OB == PST_N) {
    // Four rows at once over the same column of B.
    for (; m - i >= 4; i += 4) {
      const T *a0 = a + i * lda;
      T s[4] = {zero<T>(), zero<T>(), zero<T>(), zero<T>()};
      for (qor_int l = 0; l < k; l++)
        for (int r = 0; r < 4; r++) s[r] = add(s[r], pst_term<CA, OB>(a0 + r * lda, b, ldb, l, j));
      for (int r = 0; r < 4; r++) pst_store(cj + i + r, alpha, beta, s[r]);
    }
  }
  for (; i < m; i++) pst_store(cj + i, alpha, beta, pst_dot_alone<CA, OB>(a + i * lda, b, ldb, k, j));
}

template <class T>
static void gemm_pst(const char *transa, const char *transb, qor_int m, qor_int n, qor_int k, T alpha, const T *a,
                     qor_int lda, const T *b, qor_int ldb, T beta, T *c, qor_int ldc) {
  pst_op oa = pst_decode(transa), ob = pst_decode(transb);
  if (n <= 0 || m <= 0) return;
  for (qor_int j = 0; j < n; j++) {
    T *cj = c + j * ldc;
    if (oa == PST_N || (oa == PST_T && ob == PST_C)) {
      pst_beta_col(m, beta, cj);
      if (oa == PST_T) pst_column_update_tc(m, j, k, alpha, a, lda, b, ldb, cj);
      else if (ob == PST_N) pst_column_update<PST_N>(m, j, k, alpha, a, lda, b, ldb, cj);
      else if (ob == PST_T) pst_column_update<PST_T>(m, j, k, alpha, a, lda, b, ldb, cj);
      else pst_column_update<PST_C>(m, j, k, alpha, a, lda, b, ldb, cj);
    } else if (oa == PST_T) {
      if (ob == PST_N) pst_dot_column<false, PST_N>(m, j, k, alpha, a, lda, b, ldb, beta, cj);
      else pst_dot_column<false, PST_T>(m, j, k, alpha, a, lda, b, ldb, beta, cj);
    } else {
      if (ob == PST_N) pst_dot_column<true, PST_N>(m, j, k, alpha, a, lda, b, ldb, beta, cj);
      else if (ob == PST_T) pst_dot_column<true, PST_T>(m, j, k, alpha, a, lda, b, ldb, beta, cj);
      else pst_dot_column<true, PST_C>(m, j, k, alpha, a, lda, b, ldb, beta, cj);
    }
  }
}

QOR_CLASS_END

QOR_KERNEL_API void QOR_BLAS_NAME(zgemm_pst) QOR_GEMM_ARGS(qor_complex16) {
  qor::QOR_CLASS::gemm_pst(transa, transb, *m, *n, *k, *alpha, a, *lda, b, *ldb, *beta, c, *ldc);
}
QOR_KERNEL_API void QOR_BLAS_NAME(cgemm_pst) QOR_GEMM_ARGS(qor_complex8) {
  qor::QOR_CLASS::gemm_pst(transa, transb, *m, *n, *k, *alpha, a, *lda, b, *ldb, *beta, c, *ldc);
}
