// The C wrappers of level 3 and of GEMM on packed operands. Each checks its option codes, then
// its dimensions, then the layout, then its leading dimensions, and calls the Fortran entry body.
// A row-major call is the column-major call of the transposed problem on the same storage:
// (op(A)*op(B))^T = op(B)^T*op(A)^T, so the operands (or the side) and the dimensions change
// places and the triangles flip.
#include "blas/interface/cblas_frame.h"

namespace qor {
namespace cblas {
namespace {

// Transposition codes each rank-k update accepts, and how a row-major call rewrites them.
enum rank_kind {
  rank_real,     // s, d SYRK/SYR2K: N, T, C
  rank_complex,  // c, z SYRK/SYR2K: N, T
  rank_hermitian // HERK/HER2K: N, C
};

template <rank_kind K>
inline bool is_rank_trans(int v) {
  if (K == rank_real) return is_trans(v);
  if (K == rank_complex) return v == CblasNoTrans || v == CblasTrans;
  return v == CblasNoTrans || v == CblasConjTrans;
}

// Row-major: C^T = op(A)^T*op(A), so no transpose becomes T (C for the Hermitian kinds), and a
// transposition becomes none.
template <rank_kind K>
inline char row_rank_trans_letter(int v) {
  return K == rank_hermitian ? "CNN"[v - CblasNoTrans] : "TNN"[v - CblasNoTrans];
}

template <class P, class Entry>
void gemm(const char *name, Entry entry, int layout, int transa, int transb, int m, int n, int k,
          typename P::scalar alpha, const typename P::data *a, int lda,
          const typename P::data *b, int ldb, typename P::scalar beta, typename P::data *c,
          int ldc) {
  if (reject(name, {{!is_trans(transa), 2}, {!is_trans(transb), 3}, {m < 0, 4}, {n < 0, 5},
                    {k < 0, 6}, {!is_layout(layout), 1}}))
    return;
  const bool row = layout == CblasRowMajor;
  const bool na = transa == CblasNoTrans, nb = transb == CblasNoTrans;
  const int rows_a = row ? (na ? k : m) : (na ? m : k);
  const int rows_b = row ? (nb ? n : k) : (nb ? k : n);
  if (reject(name, {{lda < max1(rows_a), 9}, {ldb < max1(rows_b), 11},
                    {ldc < max1(row ? n : m), 14}}))
    return;
  const char ta = trans_letter(transa), tb = trans_letter(transb);
  if (row)
    entry(&tb, &ta, &n, &m, &k, addr(alpha), b, &ldb, a, &lda, addr(beta), c, &ldc);
  else
    entry(&ta, &tb, &m, &n, &k, addr(alpha), a, &lda, b, &ldb, addr(beta), c, &ldc);
}

template <class P, class Entry>
void gemmt(const char *name, Entry entry, int layout, int uplo, int transa, int transb, int n,
           int k, typename P::scalar alpha, const typename P::data *a, int lda,
           const typename P::data *b, int ldb, typename P::scalar beta, typename P::data *c,
           int ldc) {
  if (reject(name, {{!is_uplo(uplo), 2}, {!is_trans(transa), 3}, {!is_trans(transb), 4},
                    {n < 0, 5}, {k < 0, 6}, {!is_layout(layout), 1}}))
    return;
  const bool row = layout == CblasRowMajor;
  const bool na = transa == CblasNoTrans, nb = transb == CblasNoTrans;
  const int rows_a = row ? (na ? k : n) : (na ? n : k);
  const int rows_b = row ? (nb ? n : k) : (nb ? k : n);
  if (reject(name, {{lda < max1(rows_a), 9}, {ldb < max1(rows_b), 11}, {ldc < max1(n), 14}}))
    return;
  const char ta = trans_letter(transa), tb = trans_letter(transb);
  if (row) {
    const char u = flipped_uplo_letter(uplo);
    entry(&u, &tb, &ta, &n, &k, addr(alpha), b, &ldb, a, &lda, addr(beta), c, &ldc);
  } else {
    const char u = uplo_letter(uplo);
    entry(&u, &ta, &tb, &n, &k, addr(alpha), a, &lda, b, &ldb, addr(beta), c, &ldc);
  }
}

// SYMM and HEMM: the stored triangle of a symmetric or Hermitian A read by columns is the other
// triangle of A^T, itself symmetric or Hermitian, so only side and triangle flip.
template <class P, class Entry>
void symm(const char *name, Entry entry, int layout, int side, int uplo, int m, int n,
          typename P::scalar alpha, const typename P::data *a, int lda,
          const typename P::data *b, int ldb, typename P::scalar beta, typename P::data *c,
          int ldc) {
  if (reject(name, {{!is_side(side), 2}, {!is_uplo(uplo), 3}, {m < 0, 4}, {n < 0, 5},
                    {!is_layout(layout), 1}}))
    return;
  const bool row = layout == CblasRowMajor;
  const int rows_c = row ? n : m;
  if (reject(name, {{lda < max1(side == CblasLeft ? m : n), 8}, {ldb < max1(rows_c), 10},
                    {ldc < max1(rows_c), 13}}))
    return;
  if (row) {
    const char s = flipped_side_letter(side), u = flipped_uplo_letter(uplo);
    entry(&s, &u, &n, &m, addr(alpha), a, &lda, b, &ldb, addr(beta), c, &ldc);
  } else {
    const char s = side_letter(side), u = uplo_letter(uplo);
    entry(&s, &u, &m, &n, addr(alpha), a, &lda, b, &ldb, addr(beta), c, &ldc);
  }
}

template <class P, rank_kind K, class Entry, class SA, class SB>
void syrk(const char *name, Entry entry, int layout, int uplo, int trans, int n, int k, SA alpha,
          const typename P::data *a, int lda, SB beta, typename P::data *c, int ldc) {
  if (reject(name, {{!is_uplo(uplo), 2}, {!is_rank_trans<K>(trans), 3}, {n < 0, 4}, {k < 0, 5},
                    {!is_layout(layout), 1}}))
    return;
  const bool row = layout == CblasRowMajor;
  const bool nt = trans == CblasNoTrans;
  const int rows_a = row ? (nt ? k : n) : (nt ? n : k);
  if (reject(name, {{lda < max1(rows_a), 8}, {ldc < max1(n), 11}})) return;
  const char u = row ? flipped_uplo_letter(uplo) : uplo_letter(uplo);
  const char t = row ? row_rank_trans_letter<K>(trans) : trans_letter(trans);
  entry(&u, &t, &n, &k, addr(alpha), a, &lda, addr(beta), c, &ldc);
}

template <class P, rank_kind K, class Entry, class SB>
void syr2k(const char *name, Entry entry, int layout, int uplo, int trans, int n, int k,
           typename P::scalar alpha, const typename P::data *a, int lda,
           const typename P::data *b, int ldb, SB beta, typename P::data *c, int ldc) {
  if (reject(name, {{!is_uplo(uplo), 2}, {!is_rank_trans<K>(trans), 3}, {n < 0, 4}, {k < 0, 5},
                    {!is_layout(layout), 1}}))
    return;
  const bool row = layout == CblasRowMajor;
  const bool nt = trans == CblasNoTrans;
  const int rows_ab = row ? (nt ? k : n) : (nt ? n : k);
  if (reject(name, {{lda < max1(rows_ab), 8}, {ldb < max1(rows_ab), 10}, {ldc < max1(n), 13}}))
    return;
  const char u = row ? flipped_uplo_letter(uplo) : uplo_letter(uplo);
  const char t = row ? row_rank_trans_letter<K>(trans) : trans_letter(trans);
  if constexpr (K == rank_hermitian) {
    // C^T = conj(C) = conj(alpha)*conj(A)*conj(B)^H + alpha*conj(B)*conj(A)^H: the transposed
    // problem keeps A and B in place with the conjugate of alpha.
    if (row) {
      const typename P::elem alpha_conj = conj_of<typename P::elem>(alpha);
      entry(&u, &t, &n, &k, &alpha_conj, a, &lda, b, &ldb, addr(beta), c, &ldc);
      return;
    }
  }
  entry(&u, &t, &n, &k, addr(alpha), a, &lda, b, &ldb, addr(beta), c, &ldc);
}

template <class P, class Entry>
void trmm(const char *name, Entry entry, int layout, int side, int uplo, int transa, int diag,
          int m, int n, typename P::scalar alpha, const typename P::data *a, int lda,
          typename P::data *b, int ldb) {
  if (reject(name, {{!is_side(side), 2}, {!is_uplo(uplo), 3}, {!is_trans(transa), 4},
                    {!is_diag(diag), 5}, {m < 0, 6}, {n < 0, 7}, {!is_layout(layout), 1}}))
    return;
  const bool row = layout == CblasRowMajor;
  if (reject(name, {{lda < max1(side == CblasLeft ? m : n), 10}, {ldb < max1(row ? n : m), 12}}))
    return;
  const char t = trans_letter(transa), d = diag_letter(diag);
  if (row) {
    const char s = flipped_side_letter(side), u = flipped_uplo_letter(uplo);
    entry(&s, &u, &t, &d, &n, &m, addr(alpha), a, &lda, b, &ldb);
  } else {
    const char s = side_letter(side), u = uplo_letter(uplo);
    entry(&s, &u, &t, &d, &m, &n, addr(alpha), a, &lda, b, &ldb);
  }
}

template <class P, class Entry>
void gemm_pack(const char *name, Entry entry, int layout, int identifier, int trans, int m, int n,
               int k, typename P::scalar alpha, const typename P::data *src, int ld,
               typename P::data *dest) {
  if (reject(name, {{!is_identifier(identifier), 2}, {!is_trans(trans), 3}, {m < 0, 4},
                    {n < 0, 5}, {k < 0, 6}, {!is_layout(layout), 1}}))
    return;
  const bool row = layout == CblasRowMajor;
  const bool nt = trans == CblasNoTrans;
  // Rows of the stored operand: A is m x k, B is k x n before the transposition.
  const int rows = identifier == CblasAMatrix ? (row ? (nt ? k : m) : (nt ? m : k))
                                              : (row ? (nt ? n : k) : (nt ? k : n));
  if (reject(name, {{ld < max1(rows), 9}})) return;
  const char t = trans_letter(trans);
  if (row) {
    // The operand of the row-major product is the other operand of the transposed product.
    const char id = flipped_identifier_letter(identifier);
    entry(&id, &t, &n, &m, &k, addr(alpha), src, &ld, dest);
  } else {
    const char id = identifier_letter(identifier);
    entry(&id, &t, &m, &n, &k, addr(alpha), src, &ld, dest);
  }
}

inline bool is_compute_trans(int v) { return is_trans(v) || v == CblasPacked; }
inline char compute_trans_letter(int v) { return v == CblasPacked ? 'P' : trans_letter(v); }

template <class P, class Entry>
void gemm_compute(const char *name, Entry entry, int layout, int transa, int transb, int m, int n,
                  int k, const typename P::data *a, int lda, const typename P::data *b, int ldb,
                  typename P::scalar beta, typename P::data *c, int ldc) {
  if (reject(name, {{!is_compute_trans(transa), 2}, {!is_compute_trans(transb), 3}, {m < 0, 4},
                    {n < 0, 5}, {k < 0, 6}, {!is_layout(layout), 1}}))
    return;
  const bool row = layout == CblasRowMajor;
  const bool na = transa == CblasNoTrans, nb = transb == CblasNoTrans;
  const int rows_a = row ? (na ? k : m) : (na ? m : k);
  const int rows_b = row ? (nb ? n : k) : (nb ? k : n);
  // A packed operand carries its own layout: its leading dimension is not used.
  if (reject(name, {{transa != CblasPacked && lda < max1(rows_a), 8},
                    {transb != CblasPacked && ldb < max1(rows_b), 10},
                    {ldc < max1(row ? n : m), 13}}))
    return;
  const char ta = compute_trans_letter(transa), tb = compute_trans_letter(transb);
  if (row)
    entry(&tb, &ta, &n, &m, &k, b, &ldb, a, &lda, addr(beta), c, &ldc);
  else
    entry(&ta, &tb, &m, &n, &k, a, &lda, b, &ldb, addr(beta), c, &ldc);
}

template <class Entry>
size_t gemm_pack_get_size(const char *name, Entry entry, int identifier, int m, int n, int k) {
  if (reject(name, {{!is_identifier(identifier), 1}, {m < 0, 2}, {n < 0, 3}, {k < 0, 4}}))
    return 0;
  const char id = identifier_letter(identifier);
  return (size_t)entry(&id, &m, &n, &k);
}

}  // namespace
}  // namespace cblas
}  // namespace qor

// ---- the wrappers, one row per routine ----
namespace qc = qor::cblas;

#define QOR_CBLAS_GEMM(name, P)                                                                 \
  QOR_API void cblas_##name(const CBLAS_LAYOUT layout, const CBLAS_TRANSPOSE transa,            \
                            const CBLAS_TRANSPOSE transb, const int m, const int n, const int k, \
                            const P::scalar alpha, const P::data *a, const int lda,             \
                            const P::data *b, const int ldb, const P::scalar beta, P::data *c,  \
                            const int ldc) {                                                    \
    qc::gemm<P>("cblas_" #name, qor_blas__##name, layout, transa, transb, m, n, k, alpha, a,    \
                lda, b, ldb, beta, c, ldc);                                                     \
  }
QOR_CBLAS_GEMM(sgemm, qc::prec_s)
QOR_CBLAS_GEMM(dgemm, qc::prec_d)
QOR_CBLAS_GEMM(cgemm, qc::prec_c)
QOR_CBLAS_GEMM(zgemm, qc::prec_z)

#define QOR_CBLAS_GEMMT(name, P)                                                                \
  QOR_API void cblas_##name(const CBLAS_LAYOUT layout, const CBLAS_UPLO uplo,                   \
                            const CBLAS_TRANSPOSE transa, const CBLAS_TRANSPOSE transb,         \
                            const int n, const int k, const P::scalar alpha, const P::data *a,  \
                            const int lda, const P::data *b, const int ldb,                     \
                            const P::scalar beta, P::data *c, const int ldc) {                  \
    qc::gemmt<P>("cblas_" #name, qor_blas__##name, layout, uplo, transa, transb, n, k, alpha,   \
                 a, lda, b, ldb, beta, c, ldc);                                                 \
  }
QOR_CBLAS_GEMMT(sgemmt, qc::prec_s)
QOR_CBLAS_GEMMT(dgemmt, qc::prec_d)

#define QOR_CBLAS_SYMM(name, P)                                                                 \
  QOR_API void cblas_##name(const CBLAS_LAYOUT layout, const CBLAS_SIDE side,                   \
                            const CBLAS_UPLO uplo, const int m, const int n,                    \
                            const P::scalar alpha, const P::data *a, const int lda,             \
                            const P::data *b, const int ldb, const P::scalar beta, P::data *c,  \
                            const int ldc) {                                                    \
    qc::symm<P>("cblas_" #name, qor_blas__##name, layout, side, uplo, m, n, alpha, a, lda, b,   \
                ldb, beta, c, ldc);                                                             \
  }
QOR_CBLAS_SYMM(ssymm, qc::prec_s)
QOR_CBLAS_SYMM(dsymm, qc::prec_d)
QOR_CBLAS_SYMM(csymm, qc::prec_c)
QOR_CBLAS_SYMM(zsymm, qc::prec_z)
QOR_CBLAS_SYMM(chemm, qc::prec_c)
QOR_CBLAS_SYMM(zhemm, qc::prec_z)

// SA, SB: how alpha and beta arrive (HERK takes both real, HER2K a real beta).
#define QOR_CBLAS_SYRK(name, P, K, SA, SB)                                                      \
  QOR_API void cblas_##name(const CBLAS_LAYOUT layout, const CBLAS_UPLO uplo,                   \
                            const CBLAS_TRANSPOSE trans, const int n, const int k,              \
                            const SA alpha, const P::data *a, const int lda, const SB beta,     \
                            P::data *c, const int ldc) {                                        \
    qc::syrk<P, qc::K>("cblas_" #name, qor_blas__##name, layout, uplo, trans, n, k, alpha, a,   \
                       lda, beta, c, ldc);                                                      \
  }
QOR_CBLAS_SYRK(ssyrk, qc::prec_s, rank_real, float, float)
QOR_CBLAS_SYRK(dsyrk, qc::prec_d, rank_real, double, double)
QOR_CBLAS_SYRK(csyrk, qc::prec_c, rank_complex, qc::prec_c::scalar, qc::prec_c::scalar)
QOR_CBLAS_SYRK(zsyrk, qc::prec_z, rank_complex, qc::prec_z::scalar, qc::prec_z::scalar)
QOR_CBLAS_SYRK(cherk, qc::prec_c, rank_hermitian, float, float)
QOR_CBLAS_SYRK(zherk, qc::prec_z, rank_hermitian, double, double)

#define QOR_CBLAS_SYR2K(name, P, K, SB)                                                         \
  QOR_API void cblas_##name(const CBLAS_LAYOUT layout, const CBLAS_UPLO uplo,                   \
                            const CBLAS_TRANSPOSE trans, const int n, const int k,              \
                            const P::scalar alpha, const P::data *a, const int lda,             \
                            const P::data *b, const int ldb, const SB beta, P::data *c,         \
                            const int ldc) {                                                    \
    qc::syr2k<P, qc::K>("cblas_" #name, qor_blas__##name, layout, uplo, trans, n, k, alpha, a,  \
                        lda, b, ldb, beta, c, ldc);                                             \
  }
QOR_CBLAS_SYR2K(ssyr2k, qc::prec_s, rank_real, float)
QOR_CBLAS_SYR2K(dsyr2k, qc::prec_d, rank_real, double)
QOR_CBLAS_SYR2K(csyr2k, qc::prec_c, rank_complex, qc::prec_c::scalar)
QOR_CBLAS_SYR2K(zsyr2k, qc::prec_z, rank_complex, qc::prec_z::scalar)
QOR_CBLAS_SYR2K(cher2k, qc::prec_c, rank_hermitian, float)
QOR_CBLAS_SYR2K(zher2k, qc::prec_z, rank_hermitian, double)

#define QOR_CBLAS_TRMM(name, P)                                                                 \
  QOR_API void cblas_##name(const CBLAS_LAYOUT layout, const CBLAS_SIDE side,                   \
                            const CBLAS_UPLO uplo, const CBLAS_TRANSPOSE transa,                \
                            const CBLAS_DIAG diag, const int m, const int n,                    \
                            const P::scalar alpha, const P::data *a, const int lda, P::data *b, \
                            const int ldb) {                                                    \
    qc::trmm<P>("cblas_" #name, qor_blas__##name, layout, side, uplo, transa, diag, m, n,       \
                alpha, a, lda, b, ldb);                                                         \
  }
QOR_CBLAS_TRMM(strmm, qc::prec_s)
QOR_CBLAS_TRMM(dtrmm, qc::prec_d)
QOR_CBLAS_TRMM(ctrmm, qc::prec_c)
QOR_CBLAS_TRMM(ztrmm, qc::prec_z)
QOR_CBLAS_TRMM(strsm, qc::prec_s)
QOR_CBLAS_TRMM(dtrsm, qc::prec_d)
QOR_CBLAS_TRMM(ctrsm, qc::prec_c)
QOR_CBLAS_TRMM(ztrsm, qc::prec_z)

#define QOR_CBLAS_GEMM_PACK(name, P)                                                            \
  QOR_API void cblas_##name(const CBLAS_LAYOUT layout, const CBLAS_IDENTIFIER identifier,       \
                            const CBLAS_TRANSPOSE trans, const int m, const int n, const int k, \
                            const P::scalar alpha, const P::data *src, const int ld,            \
                            P::data *dest) {                                                    \
    qc::gemm_pack<P>("cblas_" #name, qor_blas__##name, layout, identifier, trans, m, n, k,      \
                     alpha, src, ld, dest);                                                     \
  }
QOR_CBLAS_GEMM_PACK(sgemm_pack, qc::prec_s)
QOR_CBLAS_GEMM_PACK(dgemm_pack, qc::prec_d)

#define QOR_CBLAS_GEMM_COMPUTE(name, P)                                                         \
  QOR_API void cblas_##name(const CBLAS_LAYOUT layout, const int transa, const int transb,      \
                            const int m, const int n, const int k, const P::data *a,            \
                            const int lda, const P::data *b, const int ldb,                     \
                            const P::scalar beta, P::data *c, const int ldc) {                  \
    qc::gemm_compute<P>("cblas_" #name, qor_blas__##name, layout, transa, transb, m, n, k, a,   \
                        lda, b, ldb, beta, c, ldc);                                             \
  }
QOR_CBLAS_GEMM_COMPUTE(sgemm_compute, qc::prec_s)
QOR_CBLAS_GEMM_COMPUTE(dgemm_compute, qc::prec_d)

#define QOR_CBLAS_GEMM_PACK_GET_SIZE(name)                                                      \
  QOR_API size_t cblas_##name(const CBLAS_IDENTIFIER identifier, const int m, const int n,      \
                              const int k) {                                                    \
    return qc::gemm_pack_get_size("cblas_" #name, qor_blas__##name, identifier, m, n, k);       \
  }
QOR_CBLAS_GEMM_PACK_GET_SIZE(sgemm_pack_get_size)
QOR_CBLAS_GEMM_PACK_GET_SIZE(dgemm_pack_get_size)

QOR_API void cblas_sgemm_free(float *dest) { qor_blas__sgemm_free(dest); }
QOR_API void cblas_dgemm_free(double *dest) { qor_blas__dgemm_free(dest); }
