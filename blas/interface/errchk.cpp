// Argument checks of the level-2 and level-3 Fortran entries. Each family's rules are written
// once; the 104 checks are generated from the entry table. The rules are tested in the order of
// their argument's position and the first failing one is reported, so every combination of bad
// arguments gives the position the reference error-exit tests expect. Row counts are computed
// when their leading-dimension rule is reached (their letters are valid by then), so an integer
// that no rule reaches is never read.
#include "blas/interface/errchk.h"
#include "service/serv.h"

namespace {

// The name handed to the hook: upper case, blank-padded to 6 characters, or followed by one
// blank when longer; the length counts the blanks.
struct report_name {
  char text[24];
  int len;
};

constexpr report_name pad_name(const char *upper) {
  report_name r{};
  int n = 0;
  while (upper[n] != '\0') {
    r.text[n] = upper[n];
    ++n;
  }
  if (n < 6) {
    while (n < 6) r.text[n++] = ' ';
  } else if (n > 6) {
    r.text[n++] = ' ';
  }
  r.text[n] = '\0';
  r.len = n;
  return r;
}

int report(const report_name &name, int info) {
  if (info == 0) return 0;
  // Through the exported chain, so that a host's own xerbla receives the report.
  cdecl_xerbla(name.text, &info, name.len);
  return 1;
}

bool is(const char *option, const char *letter) { return qor_serv_lsame(option, letter, 1, 1) != 0; }
bool is_trans(const char *t) { return is(t, "N") || is(t, "T") || is(t, "C"); }
bool is_uplo(const char *u) { return is(u, "U") || is(u, "L"); }
bool is_diag(const char *d) { return is(d, "U") || is(d, "N"); }
bool is_side(const char *s) { return is(s, "L") || is(s, "R"); }
bool is_operand(const char *id) { return is(id, "A") || is(id, "B"); }

// ld >= max(1, rows), in 64 bits.
bool ld_ok(const int *ld, int64_t rows) { return *ld >= (rows > 1 ? rows : 1); }

// ---- level 3 ----
int check_gemm(const report_name &name, const char *transa, const char *transb, const int *m,
               const int *n, const int *k, const void *, const void *, const int *lda,
               const void *, const int *ldb, const void *, const void *, const int *ldc) {
  int info = 0;
  if (!is_trans(transa)) info = 1;
  else if (!is_trans(transb)) info = 2;
  else if (*m < 0) info = 3;
  else if (*n < 0) info = 4;
  else if (*k < 0) info = 5;
  else if (!ld_ok(lda, is(transa, "N") ? *m : *k)) info = 8;
  else if (!ld_ok(ldb, is(transb, "N") ? *k : *n)) info = 10;
  else if (!ld_ok(ldc, *m)) info = 13;
  return report(name, info);
}

int check_gemmt(const report_name &name, const char *uplo, const char *transa, const char *transb,
                const int *n, const int *k, const void *, const void *, const int *lda,
                const void *, const int *ldb, const void *, const void *, const int *ldc) {
  int info = 0;
  if (!is_uplo(uplo)) info = 1;
  else if (!is_trans(transa)) info = 2;
  else if (!is_trans(transb)) info = 3;
  else if (*n < 0) info = 4;
  else if (*k < 0) info = 5;
  else if (!ld_ok(lda, is(transa, "N") ? *n : *k)) info = 8;
  else if (!ld_ok(ldb, is(transb, "N") ? *k : *n)) info = 10;
  else if (!ld_ok(ldc, *n)) info = 13;
  return report(name, info);
}

int check_symm(const report_name &name, const char *side, const char *uplo, const int *m,
               const int *n, const void *, const void *, const int *lda, const void *,
               const int *ldb, const void *, const void *, const int *ldc) {
  int info = 0;
  if (!is_side(side)) info = 1;
  else if (!is_uplo(uplo)) info = 2;
  else if (*m < 0) info = 3;
  else if (*n < 0) info = 4;
  else if (!ld_ok(lda, is(side, "L") ? *m : *n)) info = 7;
  else if (!ld_ok(ldb, *m)) info = 9;
  else if (!ld_ok(ldc, *m)) info = 12;
  return report(name, info);
}

// Transposition letters of the rank-k and rank-2k updates: real N, T, C; complex symmetric N, T;
// Hermitian N, C.
enum rank_trans { trans_ntc, trans_nt, trans_nc };

bool rank_trans_ok(const char *t, rank_trans accepted) {
  if (is(t, "N")) return true;
  switch (accepted) {
    case trans_ntc: return is(t, "T") || is(t, "C");
    case trans_nt: return is(t, "T");
    case trans_nc: return is(t, "C");
  }
  return false;
}

int check_syrk(const report_name &name, rank_trans accepted, const char *uplo, const char *trans,
               const int *n, const int *k, const void *, const void *, const int *lda,
               const void *, const void *, const int *ldc) {
  int info = 0;
  if (!is_uplo(uplo)) info = 1;
  else if (!rank_trans_ok(trans, accepted)) info = 2;
  else if (*n < 0) info = 3;
  else if (*k < 0) info = 4;
  else if (!ld_ok(lda, is(trans, "N") ? *n : *k)) info = 7;
  else if (!ld_ok(ldc, *n)) info = 10;
  return report(name, info);
}

int check_syr2k(const report_name &name, rank_trans accepted, const char *uplo, const char *trans,
                const int *n, const int *k, const void *, const void *, const int *lda,
                const void *, const int *ldb, const void *, const void *, const int *ldc) {
  int info = 0;
  if (!is_uplo(uplo)) info = 1;
  else if (!rank_trans_ok(trans, accepted)) info = 2;
  else if (*n < 0) info = 3;
  else if (*k < 0) info = 4;
  else if (!ld_ok(lda, is(trans, "N") ? *n : *k)) info = 7;
  else if (!ld_ok(ldb, is(trans, "N") ? *n : *k)) info = 9;
  else if (!ld_ok(ldc, *n)) info = 12;
  return report(name, info);
}

template <class... A>
int check_syrk_ntc(const report_name &name, A... args) {
  return check_syrk(name, trans_ntc, args...);
}
template <class... A>
int check_syrk_nt(const report_name &name, A... args) {
  return check_syrk(name, trans_nt, args...);
}
template <class... A>
int check_syrk_nc(const report_name &name, A... args) {
  return check_syrk(name, trans_nc, args...);
}
template <class... A>
int check_syr2k_ntc(const report_name &name, A... args) {
  return check_syr2k(name, trans_ntc, args...);
}
template <class... A>
int check_syr2k_nt(const report_name &name, A... args) {
  return check_syr2k(name, trans_nt, args...);
}
template <class... A>
int check_syr2k_nc(const report_name &name, A... args) {
  return check_syr2k(name, trans_nc, args...);
}

int check_trmm(const report_name &name, const char *side, const char *uplo, const char *transa,
               const char *diag, const int *m, const int *n, const void *, const void *,
               const int *lda, const void *, const int *ldb) {
  int info = 0;
  if (!is_side(side)) info = 1;
  else if (!is_uplo(uplo)) info = 2;
  else if (!is_trans(transa)) info = 3;
  else if (!is_diag(diag)) info = 4;
  else if (*m < 0) info = 5;
  else if (*n < 0) info = 6;
  else if (!ld_ok(lda, is(side, "L") ? *m : *n)) info = 9;
  else if (!ld_ok(ldb, *m)) info = 11;
  return report(name, info);
}

int check_gemm_pack(const report_name &name, const char *identifier, const char *trans,
                    const int *m, const int *n, const int *k, const void *, const void *,
                    const int *ld, const void *) {
  int info = 0;
  if (!is_operand(identifier)) info = 1;
  else if (!is_trans(trans)) info = 2;
  else if (*m < 0) info = 3;
  else if (*n < 0) info = 4;
  else if (*k < 0) info = 5;
  else if (!ld_ok(ld, is(identifier, "A") ? (is(trans, "N") ? *m : *k) : (is(trans, "N") ? *k : *n)))
    info = 8;
  return report(name, info);
}

int check_gemm_compute(const report_name &name, const char *transa, const char *transb,
                       const int *m, const int *n, const int *k, const void *, const int *lda,
                       const void *, const int *ldb, const void *, const void *, const int *ldc) {
  // "P": the operand is a packed buffer, whose layout fixes its own leading dimension.
  int info = 0;
  if (!is_trans(transa) && !is(transa, "P")) info = 1;
  else if (!is_trans(transb) && !is(transb, "P")) info = 2;
  else if (*m < 0) info = 3;
  else if (*n < 0) info = 4;
  else if (*k < 0) info = 5;
  else if (!is(transa, "P") && !ld_ok(lda, is(transa, "N") ? *m : *k)) info = 7;
  else if (!is(transb, "P") && !ld_ok(ldb, is(transb, "N") ? *k : *n)) info = 9;
  else if (!ld_ok(ldc, *m)) info = 12;
  return report(name, info);
}

// The packed operand op(A) is m x k, op(B) is k x n. A byte count below rows x cols x element size
// (or beyond 64 bits) cannot be right: the position reported is the operand's larger dimension
// (the first of them on a tie). Returns 0 when bytes covers the elements.
int pack_bytes_position(const char *identifier, const int *m, const int *n, const int *k,
                        unsigned element_size, __int128 bytes) {
  const bool a = is(identifier, "A");
  const int rows = a ? *m : *k, cols = a ? *k : *n;
  const int rows_pos = a ? 2 : 4, cols_pos = a ? 4 : 3;
  const __int128 need = static_cast<__int128>(rows) * cols * element_size;
  if (need <= INT64_MAX && bytes >= need) return 0;
  if (rows != cols) return rows > cols ? rows_pos : cols_pos;
  return rows_pos < cols_pos ? rows_pos : cols_pos;
}

int check_pack_size(const report_name &name, unsigned element_size, const char *identifier,
                    const int *m, const int *n, const int *k) {
  int info = 0;
  if (!is_operand(identifier)) info = 1;
  else if (*m < 0) info = 2;
  else if (*n < 0) info = 3;
  else if (*k < 0) info = 4;
  // No 64-bit size can hold the operand: report rather than let the size wrap.
  else info = pack_bytes_position(identifier, m, n, k, element_size, INT64_MAX);
  return report(name, info);
}

template <class... A>
int check_pack_size_float(const report_name &name, A... args) {
  return check_pack_size(name, sizeof(float), args...);
}
template <class... A>
int check_pack_size_double(const report_name &name, A... args) {
  return check_pack_size(name, sizeof(double), args...);
}

// ---- level 2 ----
int check_gemv(const report_name &name, const char *trans, const int *m, const int *n,
               const void *, const void *, const int *lda, const void *, const int *incx,
               const void *, const void *, const int *incy) {
  int info = 0;
  if (!is_trans(trans)) info = 1;
  else if (*m < 0) info = 2;
  else if (*n < 0) info = 3;
  else if (!ld_ok(lda, *m)) info = 6;
  else if (*incx == 0) info = 8;
  else if (*incy == 0) info = 11;
  return report(name, info);
}

int check_gbmv(const report_name &name, const char *trans, const int *m, const int *n,
               const int *kl, const int *ku, const void *, const void *, const int *lda,
               const void *, const int *incx, const void *, const void *, const int *incy) {
  int info = 0;
  if (!is_trans(trans)) info = 1;
  else if (*m < 0) info = 2;
  else if (*n < 0) info = 3;
  else if (*kl < 0) info = 4;
  else if (*ku < 0) info = 5;
  else if (*lda < int64_t{*kl} + *ku + 1) info = 8;
  else if (*incx == 0) info = 10;
  else if (*incy == 0) info = 13;
  return report(name, info);
}

int check_symv(const report_name &name, const char *uplo, const int *n, const void *,
               const void *, const int *lda, const void *, const int *incx, const void *,
               const void *, const int *incy) {
  int info = 0;
  if (!is_uplo(uplo)) info = 1;
  else if (*n < 0) info = 2;
  else if (!ld_ok(lda, *n)) info = 5;
  else if (*incx == 0) info = 7;
  else if (*incy == 0) info = 10;
  return report(name, info);
}

int check_sbmv(const report_name &name, const char *uplo, const int *n, const int *k,
               const void *, const void *, const int *lda, const void *, const int *incx,
               const void *, const void *, const int *incy) {
  int info = 0;
  if (!is_uplo(uplo)) info = 1;
  else if (*n < 0) info = 2;
  else if (*k < 0) info = 3;
  else if (*lda < int64_t{*k} + 1) info = 6;
  else if (*incx == 0) info = 8;
  else if (*incy == 0) info = 11;
  return report(name, info);
}

int check_spmv(const report_name &name, const char *uplo, const int *n, const void *,
               const void *, const void *, const int *incx, const void *, const void *,
               const int *incy) {
  int info = 0;
  if (!is_uplo(uplo)) info = 1;
  else if (*n < 0) info = 2;
  else if (*incx == 0) info = 6;
  else if (*incy == 0) info = 9;
  return report(name, info);
}

int check_trmv(const report_name &name, const char *uplo, const char *trans, const char *diag,
               const int *n, const void *, const int *lda, const void *, const int *incx) {
  int info = 0;
  if (!is_uplo(uplo)) info = 1;
  else if (!is_trans(trans)) info = 2;
  else if (!is_diag(diag)) info = 3;
  else if (*n < 0) info = 4;
  else if (!ld_ok(lda, *n)) info = 6;
  else if (*incx == 0) info = 8;
  return report(name, info);
}

int check_tbmv(const report_name &name, const char *uplo, const char *trans, const char *diag,
               const int *n, const int *k, const void *, const int *lda, const void *,
               const int *incx) {
  int info = 0;
  if (!is_uplo(uplo)) info = 1;
  else if (!is_trans(trans)) info = 2;
  else if (!is_diag(diag)) info = 3;
  else if (*n < 0) info = 4;
  else if (*k < 0) info = 5;
  else if (*lda < int64_t{*k} + 1) info = 7;
  else if (*incx == 0) info = 9;
  return report(name, info);
}

int check_tpmv(const report_name &name, const char *uplo, const char *trans, const char *diag,
               const int *n, const void *, const void *, const int *incx) {
  int info = 0;
  if (!is_uplo(uplo)) info = 1;
  else if (!is_trans(trans)) info = 2;
  else if (!is_diag(diag)) info = 3;
  else if (*n < 0) info = 4;
  else if (*incx == 0) info = 7;
  return report(name, info);
}

int check_ger(const report_name &name, const int *m, const int *n, const void *, const void *,
              const int *incx, const void *, const int *incy, const void *, const int *lda) {
  int info = 0;
  if (*m < 0) info = 1;
  else if (*n < 0) info = 2;
  else if (*incx == 0) info = 5;
  else if (*incy == 0) info = 7;
  else if (!ld_ok(lda, *m)) info = 9;
  return report(name, info);
}

int check_syr(const report_name &name, const char *uplo, const int *n, const void *,
              const void *, const int *incx, const void *, const int *lda) {
  int info = 0;
  if (!is_uplo(uplo)) info = 1;
  else if (*n < 0) info = 2;
  else if (*incx == 0) info = 5;
  else if (!ld_ok(lda, *n)) info = 7;
  return report(name, info);
}

int check_spr(const report_name &name, const char *uplo, const int *n, const void *, const void *,
              const int *incx, const void *) {
  int info = 0;
  if (!is_uplo(uplo)) info = 1;
  else if (*n < 0) info = 2;
  else if (*incx == 0) info = 5;
  return report(name, info);
}

int check_syr2(const report_name &name, const char *uplo, const int *n, const void *,
               const void *, const int *incx, const void *, const int *incy, const void *,
               const int *lda) {
  int info = 0;
  if (!is_uplo(uplo)) info = 1;
  else if (*n < 0) info = 2;
  else if (*incx == 0) info = 5;
  else if (*incy == 0) info = 7;
  else if (!ld_ok(lda, *n)) info = 9;
  return report(name, info);
}

int check_spr2(const report_name &name, const char *uplo, const int *n, const void *,
               const void *, const int *incx, const void *, const int *incy, const void *) {
  int info = 0;
  if (!is_uplo(uplo)) info = 1;
  else if (*n < 0) info = 2;
  else if (*incx == 0) info = 5;
  else if (*incy == 0) info = 7;
  return report(name, info);
}

constexpr report_name sgemm_pack_get_size_name = pad_name("SGEMM_PACK_GET_SIZE");
constexpr report_name dgemm_pack_get_size_name = pad_name("DGEMM_PACK_GET_SIZE");

}  // namespace

#define QOR_ERRCHK_DEFINE(FAM, lname, UNAME, T, S, ret, rule)                                    \
  int qor_blas_errchk_##lname(QOR_ENTRY_##FAM##_PARAMS(T, S) QOR_ENTRY_##FAM##_LENS) {           \
    static constexpr report_name name = pad_name(#UNAME);                                        \
    return check_##rule(name, QOR_ENTRY_##FAM##_ARGS);                                           \
  }
#define QOR_ERRCHK_NONE(FAM, lname, UNAME, T, S, ret)
QOR_LEVEL2_ENTRIES(QOR_ERRCHK_DEFINE)
QOR_LEVEL3_ENTRIES(QOR_ERRCHK_DEFINE, QOR_ERRCHK_NONE)

int qor_blas_errchk_sgemm_pack_bytes(const char *identifier, const int *m, const int *n,
                                     const int *k, qor_int bytes) {
  return report(sgemm_pack_get_size_name,
                pack_bytes_position(identifier, m, n, k, sizeof(float), bytes));
}

int qor_blas_errchk_dgemm_pack_bytes(const char *identifier, const int *m, const int *n,
                                     const int *k, qor_int bytes) {
  return report(dgemm_pack_get_size_name,
                pack_bytes_position(identifier, m, n, k, sizeof(double), bytes));
}
