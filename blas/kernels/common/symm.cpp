// The blocked SYMM drivers of every precision: C := alpha*A*B + beta*C (left) or alpha*B*A +
// beta*C (right), A symmetric (never conjugated) with only its uplo triangle read.
//
// SYMM is reduced to GEMM. C is scaled by beta once, first, and every product then accumulates
// with beta one. Each diagonal block of A is expanded into a full square, alpha folded in, in the
// call's one scratch block and multiplied from there with alpha one; every off-diagonal part is
// multiplied by GEMM straight from the stored triangle, once as stored and once transposed. The
// precisions differ in how they walk the blocks (the shape table below), which fixes the order in
// which each block of C receives its terms.
#include "blas/kernels/common/symm.h"

#include "blas/kernels/common/complex_ops.h"
#include "blas/kernels/common/gemm_call.h"
#include "service/mem.h"
#include "service/msg.h"

QOR_CLASS_BEGIN

namespace {

// Left side: scattering (each block sends its transposed strip to the other rows in its own
// turn) or gathering (each block of rows receives all its terms in its own turn, in column
// panels of B and C).
enum symm_left_form { SYMM_SCATTER, SYMM_GATHER };

// One precision's walk. Left blocks of 256 rows; the single-complex left side first halves m
// while it exceeds 256. The right side halves n while it exceeds 512, then walks blocks of
// right_block columns, gathering in single precision and scattering otherwise.
template <class T> struct symm_shape;
template <> struct symm_shape<float> {
  static constexpr symm_left_form left = SYMM_GATHER;
  static constexpr bool left_split = false;
  static constexpr qor_int panel_upper = 5000, panel_lower = 512;
  static constexpr bool right_gather = true;
  static constexpr qor_int right_block = 192;
  static constexpr const char *name = "SSYMM";
};
template <> struct symm_shape<double> {
  static constexpr symm_left_form left = SYMM_SCATTER;
  static constexpr bool left_split = false;
  static constexpr qor_int panel_upper = 0, panel_lower = 0;
  static constexpr bool right_gather = false;
  static constexpr qor_int right_block = 256;
  static constexpr const char *name = "DSYMM";
};
template <> struct symm_shape<qor_complex8> {
  static constexpr symm_left_form left = SYMM_SCATTER;
  static constexpr bool left_split = true;
  static constexpr qor_int panel_upper = 0, panel_lower = 0;
  static constexpr bool right_gather = false;
  static constexpr qor_int right_block = 256;
  static constexpr const char *name = "CSYMM";
};
template <> struct symm_shape<qor_complex16> {
  static constexpr symm_left_form left = SYMM_GATHER;
  static constexpr bool left_split = false;
  static constexpr qor_int panel_upper = 5000, panel_lower = 1000;
  static constexpr bool right_gather = false;
  static constexpr qor_int right_block = 256;
  static constexpr const char *name = "ZSYMM";
};

const qor_int left_block = 256, left_split_above = 256, right_split_above = 512;

// The scratch block holds one expanded diagonal block of the largest order the call expands.
template <class T> uint64_t symm_scratch_bytes(bool left) {
  qor_int b = left ? left_block : symm_shape<T>::right_block;
  return (uint64_t)(b * b) * sizeof(T);
}

inline bool symm_left(const char *side) { return (*side & ~0x20) == 'L'; }
inline bool symm_upper(const char *uplo) { return (*uplo & ~0x20) == 'U'; }

// C := beta*C for beta other than one; zeros without reading C when beta is zero.
template <class T> void symm_scal(qor_int m, qor_int n, T beta, T *c, qor_int ldc) {
  bool beta0 = is_zero(beta);
  for (qor_int j = 0; j < n; j++) {
    T *cj = c + j * ldc;
    for (qor_int i = 0; i < m; i++) cj[i] = beta0 ? zero<T>() : mul(beta, cj[i]);
  }
}

// W (order nb, leading dimension nb) := alpha * the symmetric block whose stored triangle
// starts at a. Each stored element is multiplied once and written to both mirrored positions.
// Columns go in groups of four: one pass over their stored rows also fills the four mirrored
// rows of W.
template <bool Upper, class T> void symm_expand(qor_int nb, const T *a, qor_int lda, T *w, T alpha) {
  auto pair = [&](qor_int r, qor_int col) {
    T v = mul(alpha, a[r + col * lda]);
    w[r + col * nb] = v;
    w[col + r * nb] = v;
  };
  auto diag = [&](qor_int d) { w[d + d * nb] = mul(alpha, a[d + d * lda]); };
  qor_int g = nb - nb % 4;
  for (qor_int j = 0; j < g; j += 4) {
    qor_int lo = Upper ? 0 : j + 4, hi = Upper ? j : nb;
    for (qor_int r = lo; r < hi; r++)
      for (qor_int c = 0; c < 4; c++) pair(r, j + c);
    for (qor_int c = 0; c < 4; c++) {
      diag(j + c);
      for (qor_int d = c + 1; d < 4; d++) {
        if (Upper) pair(j + c, j + d);
        else pair(j + d, j + c);
      }
    }
  }
  for (qor_int col = g; col < nb; col++) {
    qor_int lo = Upper ? 0 : col + 1, hi = Upper ? col : nb;
    for (qor_int r = lo; r < hi; r++) pair(r, col);
  }
  for (qor_int col = g; col < nb; col++) diag(col);
}

template <class T> struct symm_call {
  bool upper;
  qor_int m, n;
  const T *alpha, *a;
  qor_int lda;
  T *w;
  const T *b;
  qor_int ldb;
  T *c;
  qor_int ldc;

  const T *A(qor_int r, qor_int col) const { return a + r + col * lda; }
  const T *B(qor_int r, qor_int col) const { return b + r + col * ldb; }
  T *C(qor_int r, qor_int col) const { return c + r + col * ldc; }

  // The expanded diagonal block of order nb at A(i, i).
  void expand(qor_int i, qor_int nb) const {
    if (upper) symm_expand<true>(nb, A(i, i), lda, w, *alpha);
    else symm_expand<false>(nb, A(i, i), lda, w, *alpha);
  }
  // C(i:i+nb, j0:j0+cols) += W * B(i:i+nb, j0:j0+cols), alpha already in W.
  void diag_left(qor_int i, qor_int nb, qor_int j0, qor_int cols) const {
    const T one_c = one<T>();
    expand(i, nb);
    gemm_call("N", "N", nb, cols, nb, &one_c, w, nb, B(i, j0), ldb, &one_c, C(i, j0), ldc);
  }
  // C(:, j:j+nb) += B(:, j:j+nb) * W.
  void diag_right(qor_int j, qor_int nb) const {
    const T one_c = one<T>();
    expand(j, nb);
    gemm_call("N", "N", m, nb, nb, &one_c, B(0, j), ldb, w, nb, &one_c, C(0, j), ldc);
  }
  void gemm(const char *ta, const char *tb, qor_int mm, qor_int nn, qor_int kk, const T *x, qor_int ldx,
            const T *y, qor_int ldy, T *z) const {
    const T one_c = one<T>();
    gemm_call(ta, tb, mm, nn, kk, alpha, x, ldx, y, ldy, &one_c, z, ldc);
  }

  void left_scatter() const {
    for (qor_int i = 0; i < m; i += left_block) {
      qor_int nb = m - i < left_block ? m - i : left_block, rest = m - i - nb;
      if (upper) {
        diag_left(i, nb, 0, n);
        if (rest > 0) {
          gemm("T", "N", rest, n, nb, A(i, i + nb), lda, B(i, 0), ldb, C(i + nb, 0));
          gemm("N", "N", nb, n, rest, A(i, i + nb), lda, B(i + nb, 0), ldb, C(i, 0));
        }
      } else {
        if (i > 0) {
          gemm("N", "N", nb, n, i, A(i, 0), lda, B(0, 0), ldb, C(i, 0));
          gemm("T", "N", i, n, nb, A(i, 0), lda, B(i, 0), ldb, C(0, 0));
        }
        diag_left(i, nb, 0, n);
      }
    }
  }

  void left_gather(qor_int panel) const {
    for (qor_int j0 = 0; j0 < n; j0 += panel) {
      qor_int cols = n - j0 < panel ? n - j0 : panel;
      for (qor_int i = 0; i < m; i += left_block) {
        qor_int nb = m - i < left_block ? m - i : left_block, rest = m - i - nb;
        if (upper) {
          if (i > 0) gemm("T", "N", nb, cols, i, A(0, i), lda, B(0, j0), ldb, C(i, j0));
          diag_left(i, nb, j0, cols);
          if (rest > 0) gemm("N", "N", nb, cols, rest, A(i, i + nb), lda, B(i + nb, j0), ldb, C(i, j0));
        } else {
          if (i > 0) gemm("N", "N", nb, cols, i, A(i, 0), lda, B(0, j0), ldb, C(i, j0));
          diag_left(i, nb, j0, cols);
          if (rest > 0) gemm("T", "N", nb, cols, rest, A(i + nb, i), lda, B(i + nb, j0), ldb, C(i, j0));
        }
      }
    }
  }

  // The cross products of the two halves of a left split (h1 leading rows, h2 trailing).
  void left_split(qor_int h1, qor_int h2) const {
    if (upper) {
      gemm("N", "N", h1, n, h2, A(0, h1), lda, B(h1, 0), ldb, C(0, 0));
      gemm("T", "N", h2, n, h1, A(0, h1), lda, B(0, 0), ldb, C(h1, 0));
    } else {
      gemm("N", "N", h2, n, h1, A(h1, 0), lda, B(0, 0), ldb, C(h1, 0));
      gemm("T", "N", h1, n, h2, A(h1, 0), lda, B(h1, 0), ldb, C(0, 0));
    }
  }

  // The cross products of the two halves of a right split (h1 leading columns, h2 trailing). B
  // is the first operand of every right-side product.
  void right_split(qor_int h1, qor_int h2) const {
    if (upper) {
      gemm("N", "N", m, h2, h1, B(0, 0), ldb, A(0, h1), lda, C(0, h1));
      gemm("N", "T", m, h1, h2, B(0, h1), ldb, A(0, h1), lda, C(0, 0));
    } else {
      gemm("N", "N", m, h1, h2, B(0, h1), ldb, A(h1, 0), lda, C(0, 0));
      gemm("N", "T", m, h2, h1, B(0, 0), ldb, A(h1, 0), lda, C(0, h1));
    }
  }

  void right_scatter(qor_int block) const {
    for (qor_int j = 0; j < n; j += block) {
      qor_int nb = n - j < block ? n - j : block, rest = n - j - nb;
      if (upper) {
        diag_right(j, nb);
        if (rest > 0) {
          gemm("N", "N", m, rest, nb, B(0, j), ldb, A(j, j + nb), lda, C(0, j + nb));
          gemm("N", "T", m, nb, rest, B(0, j + nb), ldb, A(j, j + nb), lda, C(0, j));
        }
      } else {
        diag_right(j, nb);
        if (j > 0) {
          gemm("N", "T", m, nb, j, B(0, 0), ldb, A(j, 0), lda, C(0, j));
          gemm("N", "N", m, j, nb, B(0, j), ldb, A(j, 0), lda, C(0, 0));
        }
      }
    }
  }

  void right_gather(qor_int block) const {
    for (qor_int j = 0; j < n; j += block) {
      qor_int nb = n - j < block ? n - j : block, rest = n - j - nb;
      if (upper) {
        if (j > 0) gemm("N", "N", m, nb, j, B(0, 0), ldb, A(0, j), lda, C(0, j));
        diag_right(j, nb);
        if (rest > 0) gemm("N", "T", m, nb, rest, B(0, j + nb), ldb, A(j, j + nb), lda, C(0, j));
      } else {
        if (j > 0) gemm("N", "T", m, nb, j, B(0, 0), ldb, A(j, 0), lda, C(0, j));
        diag_right(j, nb);
        if (rest > 0) gemm("N", "N", m, nb, rest, B(0, j + nb), ldb, A(j + nb, j), lda, C(0, j));
      }
    }
  }
};

template <class T>
void symm_recursive(const char *side, const char *uplo, qor_int m, qor_int n, const T *alpha, const T *a,
                    qor_int lda, T *w, const T *b, qor_int ldb, const T *beta, T *c, qor_int ldc) {
  typedef symm_shape<T> S;
  if (m <= 0 || n <= 0) return;
  if (is_zero(*alpha) && is_one(*beta)) return;
  if (!is_one(*beta)) symm_scal(m, n, *beta, c, ldc);
  if (is_zero(*alpha)) return;
  bool left = symm_left(side);
  symm_call<T> p = {symm_upper(uplo), m, n, alpha, a, lda, w, b, ldb, c, ldc};
  const T one_c = one<T>();
  if (left && S::left_split && m > left_split_above) {
    qor_int h2 = m / 2, h1 = m - h2;
    p.left_split(h1, h2);
    symm_recursive(side, uplo, h1, n, alpha, a, lda, w, b, ldb, &one_c, c, ldc);
    symm_recursive(side, uplo, h2, n, alpha, p.A(h1, h1), lda, w, p.B(h1, 0), ldb, &one_c, p.C(h1, 0), ldc);
    return;
  }
  if (!left && n > right_split_above) {
    qor_int h2 = n / 2, h1 = n - h2;
    p.right_split(h1, h2);
    symm_recursive(side, uplo, m, h1, alpha, a, lda, w, b, ldb, &one_c, c, ldc);
    symm_recursive(side, uplo, m, h2, alpha, p.A(h1, h1), lda, w, p.B(0, h1), ldb, &one_c, p.C(0, h1), ldc);
    return;
  }
  if (left) {
    if (S::left == SYMM_GATHER) p.left_gather(p.upper ? S::panel_upper : S::panel_lower);
    else p.left_scatter();
  } else {
    if (S::right_gather) p.right_gather(S::right_block);
    else p.right_scatter(S::right_block);
  }
}

// The entry: one scratch block per call, or the whole call to the unbuffered routine when the
// block cannot be had (C is untouched at that point, so beta goes along as received).
template <class T, class Pst>
void symm_entry(const char *side, const char *uplo, const qor_int *m, const qor_int *n, const T *alpha,
                const T *a, const qor_int *lda, const T *b, const qor_int *ldb, const T *beta, T *c,
                const qor_int *ldc, Pst pst) {
  T *w = (T *)qor_serv_allocate(symm_scratch_bytes<T>(symm_left(side)), 64);
  if (qor_serv_check_ptr_and_warn(w, symm_shape<T>::name)) {
    pst(side, uplo, m, n, alpha, a, lda, b, ldb, beta, c, ldc, 1, 1);
    return;
  }
  symm_recursive(side, uplo, *m, *n, alpha, a, *lda, w, b, *ldb, beta, c, *ldc);
  qor_serv_deallocate(w);
}

}  // namespace

QOR_CLASS_END

using namespace qor::QOR_CLASS;

#define QOR_SYMM_DRIVER(name, recursive, pst, T)                                                 \
  QOR_KERNEL_API void QOR_BLAS_NAME(name) QOR_SYMM_ARGS(T) {                                     \
    symm_entry(side, uplo, m, n, alpha, a, lda, b, ldb, beta, c, ldc, QOR_BLAS_NAME(pst));       \
  }                                                                                              \
  QOR_KERNEL_API void QOR_BLAS_NAME(recursive) QOR_SYMM_RECURSIVE_ARGS(T) {                      \
    symm_recursive(side, uplo, *m, *n, alpha, a, *lda, scratch, b, *ldb, beta, c, *ldc);         \
  }
QOR_SYMM_DRIVER(xssymm, xssymm_recursive, ssymm_pst, float)
QOR_SYMM_DRIVER(xdsymm, xdsymm_recursive, dsymm_pst, double)
QOR_SYMM_DRIVER(xcsymm, xcsymm_recursive, csymm_pst, qor_complex8)
QOR_SYMM_DRIVER(xzsymm, xzsymm_recursive, zsymm_pst, qor_complex16)

#define QOR_SYMM_SCAL(name, T)                                                                   \
  QOR_KERNEL_API void QOR_BLAS_NAME(name) QOR_SYMM_SCAL_ARGS(T) {                                \
    if (is_one(*beta)) return;                                                                   \
    symm_scal(*m, *n, *beta, c, *ldc);                                                           \
  }
QOR_SYMM_SCAL(ssymm_scal, float)
QOR_SYMM_SCAL(dsymm_scal, double)
QOR_SYMM_SCAL(csymm_scal, qor_complex8)
QOR_SYMM_SCAL(zsymm_scal, qor_complex16)

#define QOR_SYMM_COPY(name, upper, T)                                                            \
  QOR_KERNEL_API void QOR_BLAS_NAME(name) QOR_SYMM_COPY_ARGS(T) {                                \
    symm_expand<upper>(*nb, adiag, *lda, scratch, *alpha);                                       \
  }
QOR_SYMM_COPY(ssymm_copyau, true, float)
QOR_SYMM_COPY(ssymm_copyal, false, float)
QOR_SYMM_COPY(dsymm_copyau, true, double)
QOR_SYMM_COPY(dsymm_copyal, false, double)
QOR_SYMM_COPY(csymm_copyau, true, qor_complex8)
QOR_SYMM_COPY(csymm_copyal, false, qor_complex8)
QOR_SYMM_COPY(zsymm_copyau, true, qor_complex16)
QOR_SYMM_COPY(zsymm_copyal, false, qor_complex16)
