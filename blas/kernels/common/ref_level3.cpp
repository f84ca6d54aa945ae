// Level-3 kernels other than the triangular ones: GEMM, GEMMT, the rank-1 GEMM (GEMMGER), SYMM
// and HEMM, SYRK and HERK, SYR2K and HER2K. beta = 0 stores into C without reading it; alpha = 0
// or k = 0 only scales C by beta.
#include "blas/kernels/common/ref_common.h"

QOR_CLASS_BEGIN

// Rows of column j that a product computes: all m, or the upper or lower triangle of n x n.
enum part_kind { PART_ALL, PART_UPPER, PART_LOWER };
struct part {
  part_kind kind;
  qor_int m;
  qor_int lo(qor_int j) const { return kind == PART_LOWER ? j : 0; }
  qor_int hi(qor_int j) const { return kind == PART_UPPER ? j + 1 : m; }
};

// Element (l, j) of op(B) and element (l, i) of op(A)^T, with the transposition fixed at
// compile time.
template <bool Trans, bool Conj, class T>
static inline T op_at(const T *b, qor_int ldb, qor_int l, qor_int j) {
  return Trans ? conj_if<Conj>(b[j + l * ldb]) : b[l + j * ldb];
}

// C := alpha*op(A)*op(B) + beta*C on the rows p selects; op(A) is m x k, op(B) k x n.
template <bool TA, bool CA, bool TB, bool CB, class T>
static void gemm_loops(part p, qor_int n, qor_int k, T alpha, const T *a, qor_int lda, const T *b,
                       qor_int ldb, T beta, T *c, qor_int ldc) {
  for (qor_int j = 0; j < n; j++) {
    T *cj = c + j * ldc;
    qor_int lo = p.lo(j), hi = p.hi(j);
    if (!TA) {
      // Column j of C gathers the columns of A, unit stride.
      scale_range(cj, lo, hi, beta);
      for (qor_int l = 0; l < k; l++) {
        T temp = mul(alpha, op_at<TB, CB>(b, ldb, l, j));
        const T *al = a + l * lda;
        for (qor_int i = lo; i < hi; i++) cj[i] = add(cj[i], mul(temp, al[i]));
      }
    } else {
      // Element (i, j) is a dot product down column i of A.
      for (qor_int i = lo; i < hi; i++) {
        const T *ai = a + i * lda;
        T temp = zero<T>();
        for (qor_int l = 0; l < k; l++) temp = add(temp, mul(conj_if<CA>(ai[l]), op_at<TB, CB>(b, ldb, l, j)));
        cj[i] = is_zero(beta) ? mul(alpha, temp) : add(mul(alpha, temp), mul(beta, cj[i]));
      }
    }
  }
}

template <bool TA, bool CA, class T>
static void gemm_b(op_code ob, part p, qor_int n, qor_int k, T alpha, const T *a, qor_int lda, const T *b,
                   qor_int ldb, T beta, T *c, qor_int ldc) {
  if (!ob.trans) gemm_loops<TA, CA, false, false>(p, n, k, alpha, a, lda, b, ldb, beta, c, ldc);
  else if (ob.conj) gemm_loops<TA, CA, true, true>(p, n, k, alpha, a, lda, b, ldb, beta, c, ldc);
  else gemm_loops<TA, CA, true, false>(p, n, k, alpha, a, lda, b, ldb, beta, c, ldc);
}

template <class T>
static void gemm(op_code oa, op_code ob, part p, qor_int n, qor_int k, T alpha, const T *a, qor_int lda,
                 const T *b, qor_int ldb, T beta, T *c, qor_int ldc) {
  if (p.m <= 0 || n <= 0) return;
  if ((is_zero(alpha) || k <= 0) && is_one(beta)) return;
  if (is_zero(alpha) || k <= 0) {
    for (qor_int j = 0; j < n; j++) scale_range(c + j * ldc, p.lo(j), p.hi(j), beta);
    return;
  }
  if (!oa.trans) gemm_b<false, false>(ob, p, n, k, alpha, a, lda, b, ldb, beta, c, ldc);
  else if (oa.conj) gemm_b<true, true>(ob, p, n, k, alpha, a, lda, b, ldb, beta, c, ldc);
  else gemm_b<true, false>(ob, p, n, k, alpha, a, lda, b, ldb, beta, c, ldc);
}

// C := alpha*x*y^T + beta*C, x conjugated when cx, y when cy (complex only).
template <class T>
static void gemmger(bool cx, bool cy, qor_int m, qor_int n, T alpha, const T *x, qor_int incx, const T *y,
                    qor_int incy, T beta, T *c, qor_int ldc) {
  if (m <= 0 || n <= 0 || (is_zero(alpha) && is_one(beta))) return;
  vec<const T> vx = vec_of(x, m, incx), vy = vec_of(y, n, incy);
  for (qor_int j = 0; j < n; j++) {
    T *cj = c + j * ldc;
    scale_range(cj, 0, m, beta);
    if (is_zero(alpha)) continue;
    T temp = mul(alpha, cy ? conj(vy[j]) : vy[j]);
    for (qor_int i = 0; i < m; i++) cj[i] = add(cj[i], mul(temp, cx ? conj(vx[i]) : vx[i]));
  }
}

// Diagonal element of a symmetric (Herm false) or Hermitian matrix times a scalar: a Hermitian
// diagonal contributes its real part only.
template <bool Herm, class T> static inline T diag_times(T d, T s) {
  return Herm ? smul(re(d), s) : mul(s, d);
}

// C := alpha*A*B + beta*C (left) or alpha*B*A + beta*C (right), A symmetric or Hermitian and
// stored as its upper or lower triangle.
template <bool Herm, class T>
static void symm(bool left, bool upper, qor_int m, qor_int n, T alpha, const T *a, qor_int lda, const T *b,
                 qor_int ldb, T beta, T *c, qor_int ldc) {
  if (m <= 0 || n <= 0 || (is_zero(alpha) && is_one(beta))) return;
  if (is_zero(alpha)) {
    for (qor_int j = 0; j < n; j++) scale_range(c + j * ldc, 0, m, beta);
    return;
  }
  bool beta0 = is_zero(beta);
  if (left) {
    for (qor_int j = 0; j < n; j++) {
      const T *bj = b + j * ldb;
      T *cj = c + j * ldc;
      // Row i of A is column i read through the stored triangle: rows k above i (upper) or
      // below it (lower), each used once for C(k, j) and once for C(i, j).
      for (qor_int t = 0; t < m; t++) {
        qor_int i = upper ? t : m - 1 - t;
        const T *ai = a + i * lda;
        T temp1 = mul(alpha, bj[i]), temp2 = zero<T>();
        qor_int lo = upper ? 0 : i + 1, hi = upper ? i : m;
        for (qor_int kk = lo; kk < hi; kk++) {
          cj[kk] = add(cj[kk], mul(temp1, ai[kk]));
          temp2 = add(temp2, mul(bj[kk], conj_if<Herm>(ai[kk])));
        }
        T v = diag_times<Herm>(ai[i], temp1);
        cj[i] = beta0 ? add(v, mul(alpha, temp2)) : add(add(mul(beta, cj[i]), v), mul(alpha, temp2));
      }
    }
  } else {
    for (qor_int j = 0; j < n; j++) {
      T *cj = c + j * ldc;
      T temp1 = diag_times<Herm>(a[j + j * lda], alpha);
      const T *bj = b + j * ldb;
      if (beta0) {
        for (qor_int i = 0; i < m; i++) cj[i] = mul(temp1, bj[i]);
      } else {
        for (qor_int i = 0; i < m; i++) cj[i] = add(mul(beta, cj[i]), mul(temp1, bj[i]));
      }
      for (qor_int kk = 0; kk < n; kk++) {
        if (kk == j) continue;
        // A(kk, j) from the stored triangle.
        bool stored = upper ? kk < j : kk > j;
        T akj = stored ? a[kk + j * lda] : conj_if<Herm>(a[j + kk * lda]);
        T temp = mul(alpha, akj);
        const T *bk = b + kk * ldb;
        for (qor_int i = 0; i < m; i++) cj[i] = add(cj[i], mul(temp, bk[i]));
      }
    }
  }
}

// beta*C on the stored triangle of column j; a Hermitian diagonal element becomes real.
template <bool Herm, class T, class S>
static inline void scale_sym_col(T *cj, qor_int lo, qor_int hi, qor_int j, S beta) {
  scale_range(cj, lo, hi, beta);
  if (Herm) cj[j] = make<T>(re(cj[j]), 0);
}

// C := alpha*op(A)*op(A)^H + beta*C (Herm, alpha and beta real) or alpha*op(A)*op(A)^T + beta*C,
// on the upper or lower triangle; op(A) is n x k, A itself when not trans.
template <bool Herm, class T, class S>
static void syrk(bool upper, bool trans, qor_int n, qor_int k, S alpha, const T *a, qor_int lda, S beta, T *c,
                 qor_int ldc) {
  if (n <= 0 || ((is_zero(alpha) || k <= 0) && is_one(beta))) return;
  part p = {upper ? PART_UPPER : PART_LOWER, n};
  if (is_zero(alpha) || k <= 0) {
    for (qor_int j = 0; j < n; j++) scale_sym_col<Herm>(c + j * ldc, p.lo(j), p.hi(j), j, beta);
    return;
  }
  bool beta0 = is_zero(beta);
  for (qor_int j = 0; j < n; j++) {
    T *cj = c + j * ldc;
    qor_int lo = p.lo(j), hi = p.hi(j);
    if (!trans) {
      scale_sym_col<Herm>(cj, lo, hi, j, beta);
      for (qor_int l = 0; l < k; l++) {
        const T *al = a + l * lda;
        T temp = scl(alpha, conj_if<Herm>(al[j]));
        for (qor_int i = lo; i < hi; i++) cj[i] = add(cj[i], mul(temp, al[i]));
        if (Herm) cj[j] = real_part(cj[j]);
      }
    } else {
      const T *aj = a + j * lda;
      for (qor_int i = lo; i < hi; i++) {
        const T *ai = a + i * lda;
        T temp = zero<T>();
        for (qor_int l = 0; l < k; l++) temp = add(temp, mul(conj_if<Herm>(ai[l]), aj[l]));
        if (Herm && i == j) {
          real_t<T> v = re(scl(alpha, real_part(temp)));
          cj[i] = make<T>(beta0 ? v : v + re(scl(beta, real_part(cj[i]))), 0);
        } else {
          T v = scl(alpha, temp);
          cj[i] = beta0 ? v : add(v, scl(beta, cj[i]));
        }
      }
    }
  }
}

// C := alpha*op(A)*op(B)^H + conj(alpha)*op(B)*op(A)^H + beta*C (Herm, beta real) or
// alpha*op(A)*op(B)^T + alpha*op(B)*op(A)^T + beta*C, on one triangle.
template <bool Herm, class T, class S>
static void syr2k(bool upper, bool trans, qor_int n, qor_int k, T alpha, const T *a, qor_int lda, const T *b,
                  qor_int ldb, S beta, T *c, qor_int ldc) {
  if (n <= 0 || ((is_zero(alpha) || k <= 0) && is_one(beta))) return;
  part p = {upper ? PART_UPPER : PART_LOWER, n};
  if (is_zero(alpha) || k <= 0) {
    for (qor_int j = 0; j < n; j++) scale_sym_col<Herm>(c + j * ldc, p.lo(j), p.hi(j), j, beta);
    return;
  }
  bool beta0 = is_zero(beta);
  for (qor_int j = 0; j < n; j++) {
    T *cj = c + j * ldc;
    qor_int lo = p.lo(j), hi = p.hi(j);
    if (!trans) {
      scale_sym_col<Herm>(cj, lo, hi, j, beta);
      for (qor_int l = 0; l < k; l++) {
        const T *al = a + l * lda, *bl = b + l * ldb;
        T temp1 = mul(alpha, conj_if<Herm>(bl[j]));
        T temp2 = conj_if<Herm>(mul(alpha, al[j]));
        for (qor_int i = lo; i < hi; i++) cj[i] = add(add(cj[i], mul(al[i], temp1)), mul(bl[i], temp2));
        if (Herm) cj[j] = real_part(cj[j]);
      }
    } else {
      const T *aj = a + j * lda, *bj = b + j * ldb;
      for (qor_int i = lo; i < hi; i++) {
        const T *ai = a + i * lda, *bi = b + i * ldb;
        T temp1 = zero<T>(), temp2 = zero<T>();
        for (qor_int l = 0; l < k; l++) {
          temp1 = add(temp1, mul(conj_if<Herm>(ai[l]), bj[l]));
          temp2 = add(temp2, mul(conj_if<Herm>(bi[l]), aj[l]));
        }
        T v = add(mul(alpha, temp1), mul(conj_if<Herm>(alpha), temp2));
        if (Herm && i == j) {
          cj[i] = make<T>(beta0 ? re(v) : re(v) + re(scl(beta, real_part(cj[i]))), 0);
        } else {
          cj[i] = beta0 ? v : add(v, scl(beta, cj[i]));
        }
      }
    }
  }
}

QOR_CLASS_END

using namespace qor::QOR_CLASS;
typedef qor_complex8 c8;
typedef qor_complex16 c16;

#define GEMM(name, T)                                                                            \
  QOR_REF_ROUTINE void QOR_BLAS_NAME(name)(const char *transa, const char *transb, const qor_int *m, \
                                        const qor_int *n, const qor_int *k, const T *alpha,      \
                                        const T *a, const qor_int *lda, const T *b,              \
                                        const qor_int *ldb, const T *beta, T *c,                 \
                                        const qor_int *ldc, int transa_len, int transb_len) {    \
    gemm(op_of<T>(transa), op_of<T>(transb), part{PART_ALL, *m}, *n, *k, *alpha, a, *lda, b,     \
         *ldb, *beta, c, *ldc);                                                                  \
  }
GEMM(xsgemm, float)
GEMM(xdgemm, double)
GEMM(xcgemm, c8)
GEMM(xzgemm, c16)

#define GEMMT(name, T)                                                                           \
  QOR_REF_ROUTINE void QOR_BLAS_NAME(name)(const char *uplo, const char *transa, const char *transb, \
                                        const qor_int *n, const qor_int *k, const T *alpha,      \
                                        const T *a, const qor_int *lda, const T *b,              \
                                        const qor_int *ldb, const T *beta, T *c,                 \
                                        const qor_int *ldc, int uplo_len, int transa_len,        \
                                        int transb_len) {                                        \
    part p = {opt_is(uplo, 'U') ? PART_UPPER : PART_LOWER, *n};                                  \
    gemm(op_of<T>(transa), op_of<T>(transb), p, *n, *k, *alpha, a, *lda, b, *ldb, *beta, c,      \
         *ldc);                                                                                  \
  }
GEMMT(xsgemmt, float)
GEMMT(xdgemmt, double)

#define GEMMGER(name, T)                                                                         \
  QOR_REF_ROUTINE void QOR_BLAS_NAME(name)(const char *transa, const char *transb, const qor_int *m, \
                                        const qor_int *n, const T *alpha, const T *x,            \
                                        const qor_int *incx, const T *y, const qor_int *incy,    \
                                        const T *beta, T *c, const qor_int *ldc, int transa_len, \
                                        int transb_len) {                                        \
    gemmger(op_of<T>(transa).conj, op_of<T>(transb).conj, *m, *n, *alpha, x, *incx, y, *incy,    \
            *beta, c, *ldc);                                                                     \
  }
GEMMGER(xsgemmger, float)
GEMMGER(xdgemmger, double)
GEMMGER(xcgemmger, c8)
GEMMGER(xzgemmger, c16)

#define SYMM(name, herm, T)                                                                      \
  QOR_REF_ROUTINE void QOR_BLAS_NAME(name)(const char *side, const char *uplo, const qor_int *m,    \
                                        const qor_int *n, const T *alpha, const T *a,            \
                                        const qor_int *lda, const T *b, const qor_int *ldb,      \
                                        const T *beta, T *c, const qor_int *ldc, int side_len,   \
                                        int uplo_len) {                                          \
    symm<herm>(opt_is(side, 'L'), opt_is(uplo, 'U'), *m, *n, *alpha, a, *lda, b, *ldb, *beta, c, \
               *ldc);                                                                            \
  }
SYMM(xssymm, false, float)
SYMM(xdsymm, false, double)
SYMM(xcsymm, false, c8)
SYMM(xzsymm, false, c16)
SYMM(xchemm, true, c8)
SYMM(xzhemm, true, c16)

#define SYRK(name, herm, S, T)                                                                   \
  QOR_REF_ROUTINE void QOR_BLAS_NAME(name)(const char *uplo, const char *trans, const qor_int *n,   \
                                        const qor_int *k, const S *alpha, const T *a,            \
                                        const qor_int *lda, const S *beta, T *c,                 \
                                        const qor_int *ldc, int uplo_len, int trans_len) {       \
    syrk<herm, T, S>(opt_is(uplo, 'U'), !opt_is(trans, 'N'), *n, *k, *alpha, a, *lda, *beta, c,  \
                     *ldc);                                                                      \
  }
SYRK(xssyrk, false, float, float)
SYRK(xdsyrk, false, double, double)
SYRK(xcsyrk, false, c8, c8)
SYRK(xzsyrk, false, c16, c16)
SYRK(xcherk, true, float, c8)
SYRK(xzherk, true, double, c16)

#define SYR2K(name, herm, S, T)                                                                  \
  QOR_REF_ROUTINE void QOR_BLAS_NAME(name)(const char *uplo, const char *trans, const qor_int *n,   \
                                        const qor_int *k, const T *alpha, const T *a,            \
                                        const qor_int *lda, const T *b, const qor_int *ldb,      \
                                        const S *beta, T *c, const qor_int *ldc, int uplo_len,   \
                                        int trans_len) {                                         \
    syr2k<herm, T, S>(opt_is(uplo, 'U'), !opt_is(trans, 'N'), *n, *k, *alpha, a, *lda, b, *ldb,  \
                      *beta, c, *ldc);                                                           \
  }
SYR2K(xssyr2k, false, float, float)
SYR2K(xdsyr2k, false, double, double)
SYR2K(xcsyr2k, false, c8, c8)
SYR2K(xzsyr2k, false, c16, c16)
SYR2K(xcher2k, true, float, c8)
SYR2K(xzher2k, true, double, c16)
