// Single, double and single-complex triangular solves with one vector, blocked: diagonal
// blocks of 32 go to the leaves, every off-diagonal panel to GEMV through the common front end
// (so the panels run in whatever GEMV the dispatcher picks for the process) with alpha = -1,
// beta = 1. The driver itself does no arithmetic; the block size is part of the rounding.
//
// The no-transpose solves apply each panel right after its diagonal block (the solved block
// updates every open row), the n mod 32 rows left over being solved last, at the narrow end of
// the triangle. The transposed solves apply one panel right before each block (every solved
// row updates the block in one pass), starting at the end where the solve starts, so the short
// block comes last there too.
#include "blas/interface/frontends.h"
#include "blas/kernels/common/ref_common.h"
#include "blas/kernels/common/trsv_leaves.h"

QOR_CLASS_BEGIN
namespace {

typedef qor_complex8 c8;
template <class T> using leaf_fn = void(const qor_int *, const T *, const qor_int *, T *, const qor_int *);

const qor_int block = 32;

const float s_minus_one = -1, s_one = 1;
const double d_minus_one = -1, d_one = 1;
const c8 c_minus_one = {-1, 0}, c_one = {1, 0};

// The leaf of a case, op being 'N', 'T' or (complex only) 'C'; the element pointer picks the
// precision.
#define QOR_LEAF_PICK(p, upper, op, unit)                                                        \
  (op == 'N' ? (upper ? (unit ? QOR_BLAS_NAME(p##trsv_unu) : QOR_BLAS_NAME(p##trsv_unn))         \
                      : (unit ? QOR_BLAS_NAME(p##trsv_lnu) : QOR_BLAS_NAME(p##trsv_lnn)))        \
             : (upper ? (unit ? QOR_BLAS_NAME(p##trsv_utu) : QOR_BLAS_NAME(p##trsv_utn))         \
                      : (unit ? QOR_BLAS_NAME(p##trsv_ltu) : QOR_BLAS_NAME(p##trsv_ltn))))
inline leaf_fn<float> *leaf_of(const float *, bool upper, char op, bool unit) {
  return QOR_LEAF_PICK(s, upper, op, unit);
}
inline leaf_fn<double> *leaf_of(const double *, bool upper, char op, bool unit) {
  return QOR_LEAF_PICK(d, upper, op, unit);
}
inline leaf_fn<c8> *leaf_of(const c8 *, bool upper, char op, bool unit) {
  if (op != 'C') return QOR_LEAF_PICK(c, upper, op, unit);
  if (upper) return unit ? QOR_BLAS_NAME(ctrsv_ucu) : QOR_BLAS_NAME(ctrsv_ucn);
  return unit ? QOR_BLAS_NAME(ctrsv_lcu) : QOR_BLAS_NAME(ctrsv_lcn);
}
#undef QOR_LEAF_PICK

// y := y - op(B)*v through the precision's GEMV front end.
inline void gemv_sub(const char *trans, const qor_int *m, const qor_int *n, const float *b, const qor_int *lda,
                     const float *v, const qor_int *inc, float *y) {
  qor_blas_sgemv(trans, m, n, &s_minus_one, b, lda, v, inc, &s_one, y, inc, 1);
}
inline void gemv_sub(const char *trans, const qor_int *m, const qor_int *n, const double *b, const qor_int *lda,
                     const double *v, const qor_int *inc, double *y) {
  qor_blas_dgemv(trans, m, n, &d_minus_one, b, lda, v, inc, &d_one, y, inc, 1);
}
inline void gemv_sub(const char *trans, const qor_int *m, const qor_int *n, const c8 *b, const qor_int *lda,
                     const c8 *v, const qor_int *inc, c8 *y) {
  qor_blas_cgemv(trans, m, n, &c_minus_one, b, lda, v, inc, &c_one, y, inc, 1);
}

// x with the BLAS standard's addressing: element i (1-based) at x1 + (i-1)*inc, x1 being the
// address of element 1 (the highest address when inc < 0).
template <class T> struct xvec {
  T *x1;
  qor_int inc;
  T *at(qor_int i) const { return x1 + (i - 1) * inc; }
  // Lowest-addressed element of elements i1 .. i2, the form GEMV and the upper transposed leaves
  // take.
  T *low(qor_int i1, qor_int i2) const { return inc > 0 ? at(i1) : at(i2); }
};

template <class T>
void trsv(const char *uplo, const char *trans, const char *diag, qor_int n, const T *a, const qor_int *plda, T *x,
          const qor_int *pincx) {
  if (n <= 0) return;
  qor_int lda = *plda, incx = *pincx;
  bool upper = opt_is(uplo, 'U');
  char op = opt_is(trans, 'N') ? 'N' : !is_complex_v<T> || opt_is(trans, 'T') ? 'T' : 'C';
  leaf_fn<T> *leaf = leaf_of(a, upper, op, !opt_is(diag, 'N'));
  xvec<T> v{incx > 0 ? x : x - (n - 1) * incx, incx};
  auto at = [a, lda](qor_int i, qor_int j) { return a + (i - 1) + (j - 1) * lda; };

  if (op == 'N') {
    qor_int nb = n / block, r = n - block * nb;
    if (upper) {
      for (qor_int k = 1; k <= nb; k++) {
        qor_int s = n - block * k + 1, m = s - 1;
        leaf(&block, at(s, s), &lda, v.at(s), &incx);
        if (m > 0) gemv_sub(trans, &m, &block, at(1, s), &lda, v.low(s, s + block - 1), &incx, v.low(1, m));
      }
      if (r > 0) leaf(&r, at(1, 1), &lda, v.at(1), &incx);
    } else {
      for (qor_int k = 1; k <= nb; k++) {
        qor_int s = block * (k - 1) + 1, m = n - block * k;
        leaf(&block, at(s, s), &lda, v.at(s), &incx);
        if (m > 0)
          gemv_sub(trans, &m, &block, at(s + block, s), &lda, v.low(s, s + block - 1), &incx, v.low(s + block, n));
      }
      if (r > 0) leaf(&r, at(block * nb + 1, block * nb + 1), &lda, v.at(block * nb + 1), &incx);
    }
    return;
  }
  if (upper) {
    for (qor_int s = 1; s <= n; s += block) {
      qor_int e = s + block - 1 < n ? s + block - 1 : n, w = e - s + 1, m = s - 1;
      if (m > 0) gemv_sub(trans, &m, &w, at(1, s), &lda, v.low(1, m), &incx, v.low(s, e));
      leaf(&w, at(s, s), &lda, v.low(s, e), &incx);
    }
  } else {
    for (qor_int e = n; e >= 1; e -= block) {
      qor_int s = e >= block ? e - block + 1 : 1, w = e - s + 1, m = n - e;
      if (m > 0) gemv_sub(trans, &m, &w, at(e + 1, s), &lda, v.low(e + 1, n), &incx, v.low(s, e));
      leaf(&w, at(s, s), &lda, v.at(s), &incx);
    }
  }
}

}  // namespace
QOR_CLASS_END

#define QOR_TRSV(name, T)                                                                         \
  QOR_KERNEL_API void QOR_BLAS_NAME(name)(const char *uplo, const char *trans, const char *diag,    \
                                        const qor_int *n, const T *a, const qor_int *lda, T *x,   \
                                        const qor_int *incx, int uplo_len, int trans_len,         \
                                        int diag_len) {                                           \
    qor::QOR_CLASS::trsv(uplo, trans, diag, *n, a, lda, x, incx);                                 \
  }
QOR_TRSV(xstrsv, float)
QOR_TRSV(xdtrsv, double)
QOR_TRSV(xctrsv, qor_complex8)
