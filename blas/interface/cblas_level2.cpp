// The C wrappers of level 2. Each tests the layout first, then its option codes, then the rules
// of its kind, and calls the Fortran entry body with every argument by address.
//
// A row-major matrix read by columns is its transpose: the wrappers flip the triangle and the
// transposition, exchange the dimensions (and band widths) of the general kinds and the vectors
// of the general rank-1 update. For complex data the transpose of a Hermitian matrix is its
// conjugate, and a conjugate transposition of the stored matrix becomes a plain conjugation of
// the column-major one; since conj(B*v) = conj(B)*conj(v), the wrappers move that conjugation
// onto the vectors and scalars: conjugated copies of the vectors that are only read, in-place
// conjugation (undone on every way out) of the vector that is written.
#include "blas/interface/cblas_frame.h"

namespace qor {
namespace cblas {
namespace {

// ---- conjugated vectors ----

// Scratch for the conjugated copy of n elements, 128-byte aligned; null when none is available.
template <class E>
E *alloc_copy(int n) {
  return static_cast<E *>(qor_serv_iface_allocate((uint64_t)n * sizeof(E), 128));
}

inline int64_t stride(int inc) { return inc < 0 ? -(int64_t)inc : inc; }

// Element i of the copy is the conjugate of logical element i of v (increment inc; for a
// negative increment the logical first element is the one at the highest address), so the copy
// is passed with increment 1. The stored elements are read from the lowest address upwards.
template <class E>
void fill_conj_logical(E *copy, const void *v, int n, int inc) {
  const E *src = static_cast<const E *>(v);
  const int64_t step = stride(inc);
  if (inc > 0) {
    for (int64_t i = 0; i < n; ++i) copy[i] = conj_of(src[i * step]);
  } else {
    for (int64_t i = 0; i < n; ++i) copy[n - 1 - i] = conj_of(src[i * step]);
  }
}

// The copy in address order; passed with increment 1 when inc > 0 and -1 otherwise, it names the
// same logical vector.
template <class E>
void fill_conj_address_order(E *copy, const void *v, int n, int inc) {
  const E *src = static_cast<const E *>(v);
  const int64_t step = stride(inc);
  for (int64_t i = 0; i < n; ++i) copy[i] = conj_of(src[i * step]);
}

// Conjugates each distinct stored position of the vector once (v[0] only when inc is 0); a
// second pass restores the same bits.
template <class E>
void conj_in_place(void *v, int n, int inc) {
  E *p = static_cast<E *>(v);
  if (inc == 0) {
    flip_sign(p[0].im);
    return;
  }
  const int64_t step = stride(inc);
  for (int64_t i = 0; i < n; ++i) flip_sign(p[i * step].im);
}

// y := alpha*conj(B)*x + beta*y, computed as conj(y) := conj(alpha)*B*conj(x) + conj(beta)*conj(y)
// by `call`(conj(alpha), copy of x, conj(beta)) on the caller's y conjugated in place.
template <class E, class Call>
void conj_mv(const char *name, const void *alpha, const void *beta, const void *x, int nx,
             int incx, void *y, int ny, int incy, Call call) {
  const E alpha_conj = conj_of<E>(alpha), beta_conj = conj_of<E>(beta);
  E *copy = alloc_copy<E>(nx);
  if (!copy) {
    qor_cblas_xerbla_malloc_error(name);
    return;
  }
  fill_conj_logical(copy, x, nx, incx);
  conj_in_place<E>(y, ny, incy);
  call(&alpha_conj, copy, &beta_conj);
  qor_serv_iface_deallocate(copy);
  conj_in_place<E>(y, ny, incy);
}

// ---- general matrix-vector products ----

template <class P, class Entry>
void gemv(const char *name, Entry entry, int layout, int trans, int m, int n,
          typename P::scalar alpha, const typename P::data *a, int lda, const typename P::data *x,
          int incx, typename P::scalar beta, typename P::data *y, int incy) {
  if (reject(name, {{!is_layout(layout), 1}})) return;
  const bool row = layout == CblasRowMajor;
  // A complex row-major call looks at its transposition only when there is work to do.
  const bool trans_last = row && is_complex<P>;
  if (!trans_last && reject(name, {{!is_trans(trans), 2}})) return;
  if (reject(name, {{m < 0, 3}, {n < 0, 4}, {lda < max1(row ? n : m), 7}, {incx == 0, 9},
                    {incy == 0, 12}}))
    return;
  if (m == 0 || n == 0 || (is_zero<P>(alpha) && is_one<P>(beta))) return;
  if (trans_last && reject(name, {{!is_trans(trans), 2}})) return;
  if (!row) {
    const char t = trans_letter(trans);
    entry(&t, &m, &n, addr(alpha), a, &lda, x, &incx, addr(beta), y, &incy);
    return;
  }
  if constexpr (is_complex<P>) {
    if (trans == CblasConjTrans) {
      conj_mv<typename P::elem>(name, alpha, beta, x, m, incx, y, n, incy,
                                [&](const void *alpha_conj, const void *copy, const void *beta_conj) {
                                  const char t = 'N';
                                  const int one = 1;
                                  entry(&t, &n, &m, alpha_conj, a, &lda, copy, &one, beta_conj, y,
                                        &incy);
                                });
      return;
    }
  }
  const char t = row_trans_letter(trans);
  entry(&t, &n, &m, addr(alpha), a, &lda, x, &incx, addr(beta), y, &incy);
}

template <class P, class Entry>
void gbmv(const char *name, Entry entry, int layout, int trans, int m, int n, int kl, int ku,
          typename P::scalar alpha, const typename P::data *a, int lda, const typename P::data *x,
          int incx, typename P::scalar beta, typename P::data *y, int incy) {
  if (reject(name, {{!is_layout(layout), 1}})) return;
  const bool row = layout == CblasRowMajor;
  const bool trans_last = row && is_complex<P>;
  if (!trans_last && reject(name, {{!is_trans(trans), 2}})) return;
  if (reject(name, {{m < 0, 3}, {n < 0, 4}, {kl < 0, 5}, {ku < 0, 6},
                    {(int64_t)lda < (int64_t)kl + ku + 1, 9}, {incx == 0, 11}, {incy == 0, 14}}))
    return;
  if (m == 0 || n == 0 || (is_zero<P>(alpha) && is_one<P>(beta))) return;
  if (trans_last && reject(name, {{!is_trans(trans), 2}})) return;
  if (!row) {
    const char t = trans_letter(trans);
    entry(&t, &m, &n, &kl, &ku, addr(alpha), a, &lda, x, &incx, addr(beta), y, &incy);
    return;
  }
  if constexpr (is_complex<P>) {
    if (trans == CblasConjTrans) {
      conj_mv<typename P::elem>(name, alpha, beta, x, m, incx, y, n, incy,
                                [&](const void *alpha_conj, const void *copy, const void *beta_conj) {
                                  const char t = 'N';
                                  const int one = 1;
                                  entry(&t, &n, &m, &ku, &kl, alpha_conj, a, &lda, copy, &one,
                                        beta_conj, y, &incy);
                                });
      return;
    }
  }
  const char t = row_trans_letter(trans);
  entry(&t, &n, &m, &ku, &kl, addr(alpha), a, &lda, x, &incx, addr(beta), y, &incy);
}

// ---- symmetric and Hermitian matrix-vector products ----
// checks(): position of the kind's first failing rule, or 0. call(uplo, alpha, x, incx, beta)
// calls the entry with the kind's own matrix arguments.
template <class P, bool Hermitian, class Checks, class Call>
void sym_mv(const char *name, int layout, int uplo, int n, typename P::scalar alpha,
            const typename P::data *x, int incx, typename P::scalar beta, typename P::data *y,
            int incy, Checks checks, Call call) {
  if (reject(name, {{!is_layout(layout), 1}})) return;
  if constexpr (Hermitian) {
    if (layout == CblasRowMajor) {
      // The stored matrix read by columns is conj(A).
      typedef typename P::elem E;
      const E alpha_conj = conj_of<E>(alpha), beta_conj = conj_of<E>(beta);
      E *copy = nullptr;
      if (n > 0) {
        copy = alloc_copy<E>(n);
        if (!copy) {
          qor_cblas_xerbla_malloc_error(name);
          return;
        }
        fill_conj_logical(copy, x, n, incx);
        conj_in_place<E>(y, n, incy);
      }
      const int bad = is_uplo(uplo) ? checks() : 2;
      if (bad) {
        qor_cblas_xerbla(name, bad);
      } else {
        const char u = flipped_uplo_letter(uplo);
        const int one = 1;
        call(&u, &alpha_conj, copy ? copy : x, copy ? &one : &incx, &beta_conj);
      }
      if (copy) {
        qor_serv_iface_deallocate(copy);
        conj_in_place<E>(y, n, incy);
      }
      return;
    }
  }
  if (reject(name, {{!is_uplo(uplo), 2}})) return;
  if (const int bad = checks()) {
    qor_cblas_xerbla(name, bad);
    return;
  }
  const char u = layout == CblasRowMajor ? flipped_uplo_letter(uplo) : uplo_letter(uplo);
  call(&u, addr(alpha), x, &incx, addr(beta));
}

template <class P, bool Hermitian, class Entry>
void symv(const char *name, Entry entry, int layout, int uplo, int n, typename P::scalar alpha,
          const typename P::data *a, int lda, const typename P::data *x, int incx,
          typename P::scalar beta, typename P::data *y, int incy) {
  sym_mv<P, Hermitian>(
      name, layout, uplo, n, alpha, x, incx, beta, y, incy,
      [&] { return first_bad({{n < 0, 3}, {lda < max1(n), 6}, {incx == 0, 8}, {incy == 0, 11}}); },
      [&](const char *u, auto al, auto xv, const int *ix, auto be) {
        entry(u, &n, al, a, &lda, xv, ix, be, y, &incy);
      });
}

template <class P, bool Hermitian, class Entry>
void sbmv(const char *name, Entry entry, int layout, int uplo, int n, int k,
          typename P::scalar alpha, const typename P::data *a, int lda, const typename P::data *x,
          int incx, typename P::scalar beta, typename P::data *y, int incy) {
  sym_mv<P, Hermitian>(
      name, layout, uplo, n, alpha, x, incx, beta, y, incy,
      [&] {
        return first_bad({{n < 0, 3}, {k < 0, 4}, {(int64_t)lda < (int64_t)k + 1, 7},
                          {incx == 0, 9}, {incy == 0, 12}});
      },
      [&](const char *u, auto al, auto xv, const int *ix, auto be) {
        entry(u, &n, &k, al, a, &lda, xv, ix, be, y, &incy);
      });
}

template <class P, bool Hermitian, class Entry>
void spmv(const char *name, Entry entry, int layout, int uplo, int n, typename P::scalar alpha,
          const typename P::data *ap, const typename P::data *x, int incx,
          typename P::scalar beta, typename P::data *y, int incy) {
  sym_mv<P, Hermitian>(
      name, layout, uplo, n, alpha, x, incx, beta, y, incy,
      [&] { return first_bad({{n < 0, 3}, {incx == 0, 7}, {incy == 0, 10}}); },
      [&](const char *u, auto al, auto xv, const int *ix, auto be) {
        entry(u, &n, al, ap, xv, ix, be, y, &incy);
      });
}

// ---- triangular products and solves ----
// call(uplo, trans, diag) calls the entry with the kind's matrix and the caller's x.
template <class P, class Checks, class Call>
void tr_mv(const char *name, int layout, int uplo, int trans, int diag, int n,
           typename P::data *x, int incx, Checks checks, Call call) {
  if (reject(name, {{!is_layout(layout), 1}, {!is_uplo(uplo), 2}, {!is_trans(trans), 3}}))
    return;
  const bool row = layout == CblasRowMajor;
  // Row-major complex A^H is the conjugate of the stored matrix read by columns:
  // conj(x) := B*conj(x) (or the solve) on x conjugated in place.
  bool conj_x = false;
  if constexpr (is_complex<P>) {
    conj_x = row && trans == CblasConjTrans && n > 0;
    if (conj_x) conj_in_place<typename P::elem>(x, n, incx);
  }
  const int bad = is_diag(diag) ? checks() : 4;
  if (bad) {
    qor_cblas_xerbla(name, bad);
  } else {
    const char u = row ? flipped_uplo_letter(uplo) : uplo_letter(uplo);
    const char t = row ? row_trans_letter(trans) : trans_letter(trans);
    const char d = diag_letter(diag);
    call(&u, &t, &d);
  }
  if constexpr (is_complex<P>) {
    if (conj_x) conj_in_place<typename P::elem>(x, n, incx);
  }
}

template <class P, class Entry>
void trmv(const char *name, Entry entry, int layout, int uplo, int trans, int diag, int n,
          const typename P::data *a, int lda, typename P::data *x, int incx) {
  tr_mv<P>(
      name, layout, uplo, trans, diag, n, x, incx,
      [&] { return first_bad({{n < 0, 5}, {lda < max1(n), 7}, {incx == 0, 9}}); },
      [&](const char *u, const char *t, const char *d) { entry(u, t, d, &n, a, &lda, x, &incx); });
}

template <class P, class Entry>
void tbmv(const char *name, Entry entry, int layout, int uplo, int trans, int diag, int n, int k,
          const typename P::data *a, int lda, typename P::data *x, int incx) {
  tr_mv<P>(
      name, layout, uplo, trans, diag, n, x, incx,
      [&] {
        return first_bad(
            {{n < 0, 5}, {k < 0, 6}, {(int64_t)lda < (int64_t)k + 1, 8}, {incx == 0, 10}});
      },
      [&](const char *u, const char *t, const char *d) {
        entry(u, t, d, &n, &k, a, &lda, x, &incx);
      });
}

template <class P, class Entry>
void tpmv(const char *name, Entry entry, int layout, int uplo, int trans, int diag, int n,
          const typename P::data *ap, typename P::data *x, int incx) {
  tr_mv<P>(
      name, layout, uplo, trans, diag, n, x, incx,
      [&] { return first_bad({{n < 0, 5}, {incx == 0, 8}}); },
      [&](const char *u, const char *t, const char *d) { entry(u, t, d, &n, ap, x, &incx); });
}

// ---- general rank-1 updates ----
// Row-major: A^T += alpha*y*x^T, the update with the vectors exchanged; for the conjugated update
// (x*y^H)^T = conj(y)*x^T, which the unconjugated entry `row_entry` computes from a conjugated
// copy of y.
template <class P, bool Conj, class Entry, class RowEntry>
void ger(const char *name, Entry entry, RowEntry row_entry, int layout, int m, int n,
         typename P::scalar alpha, const typename P::data *x, int incx, const typename P::data *y,
         int incy, typename P::data *a, int lda) {
  if (reject(name, {{!is_layout(layout), 1}})) return;
  const bool row = layout == CblasRowMajor;
  typename P::elem *copy = nullptr;
  if constexpr (Conj) {
    if (row && n > 0) {
      copy = alloc_copy<typename P::elem>(n);
      if (!copy) {
        qor_cblas_xerbla_malloc_error(name);
        return;
      }
      fill_conj_logical(copy, y, n, incy);
    }
  }
  const int bad = first_bad({{m < 0, 2}, {n < 0, 3}, {lda < max1(row ? n : m), 10},
                             {incx == 0, 6}, {incy == 0, 8}});
  const int one = 1;
  if (bad)
    qor_cblas_xerbla(name, bad);
  else if (!row)
    entry(&m, &n, addr(alpha), x, &incx, y, &incy, a, &lda);
  else if (copy)
    row_entry(&n, &m, addr(alpha), copy, &one, x, &incx, a, &lda);
  else
    row_entry(&n, &m, addr(alpha), y, &incy, x, &incx, a, &lda);
  if (copy) qor_serv_iface_deallocate(copy);
}

// ---- symmetric and Hermitian rank-1 updates ----
// Row-major Hermitian: the stored conj(A) receives alpha*conj(x)*conj(x)^H.
// call(uplo, x, incx) calls the entry with the kind's matrix.
template <class P, bool Hermitian, class Checks, class Call>
void rank1(const char *name, int layout, int uplo, int n, const typename P::data *x, int incx,
           Checks checks, Call call) {
  if (reject(name, {{!is_layout(layout), 1}, {!is_uplo(uplo), 2}})) return;
  const bool row = layout == CblasRowMajor;
  typename P::elem *copy = nullptr;
  if constexpr (Hermitian) {
    if (row && n > 0) {
      copy = alloc_copy<typename P::elem>(n);
      if (!copy) {
        qor_cblas_xerbla_malloc_error(name);
        return;
      }
      fill_conj_logical(copy, x, n, incx);
    }
  }
  const int one = 1;
  if (const int bad = checks()) {
    qor_cblas_xerbla(name, bad);
  } else {
    const char u = row ? flipped_uplo_letter(uplo) : uplo_letter(uplo);
    call(&u, copy ? copy : x, copy ? &one : &incx);
  }
  if (copy) qor_serv_iface_deallocate(copy);
}

template <class P, bool Hermitian, class Entry>
void syr(const char *name, Entry entry, int layout, int uplo, int n, typename P::real alpha,
         const typename P::data *x, int incx, typename P::data *a, int lda) {
  rank1<P, Hermitian>(
      name, layout, uplo, n, x, incx,
      [&] { return first_bad({{n < 0, 3}, {lda < max1(n), 8}, {incx == 0, 6}}); },
      [&](const char *u, auto xv, const int *ix) { entry(u, &n, &alpha, xv, ix, a, &lda); });
}

template <class P, bool Hermitian, class Entry>
void spr(const char *name, Entry entry, int layout, int uplo, int n, typename P::real alpha,
         const typename P::data *x, int incx, typename P::data *ap) {
  rank1<P, Hermitian>(
      name, layout, uplo, n, x, incx, [&] { return first_bad({{n < 0, 3}, {incx == 0, 6}}); },
      [&](const char *u, auto xv, const int *ix) { entry(u, &n, &alpha, xv, ix, ap); });
}

// ---- symmetric and Hermitian rank-2 updates ----
// Row-major Hermitian: conj(A) receives conj(alpha)*conj(x)*conj(y)^H + alpha*conj(y)*conj(x)^H,
// the update with alpha of the conjugated vectors exchanged. The packed kind passes its copies in
// address order with increment 1 or -1. call(uplo, x, incx, y, incy) calls the entry.
template <class P, bool Hermitian, bool Packed, class Checks, class Call>
void rank2(const char *name, int layout, int uplo, int n, const typename P::data *x, int incx,
           const typename P::data *y, int incy, Checks checks, Call call) {
  if (reject(name, {{!is_layout(layout), 1}, {!is_uplo(uplo), 2}})) return;
  const bool row = layout == CblasRowMajor;
  typedef typename P::elem E;
  E *x_copy = nullptr, *y_copy = nullptr;
  int x_inc = incx, y_inc = incy;
  if constexpr (Hermitian) {
    if (row && n > 0) {
      x_copy = alloc_copy<E>(n);
      if (!x_copy) {
        qor_cblas_xerbla_malloc_error(name);
        return;
      }
      y_copy = alloc_copy<E>(n);
      if (!y_copy) {
        qor_serv_iface_deallocate(x_copy);
        qor_cblas_xerbla_malloc_error(name);
        return;
      }
      if (Packed) {
        fill_conj_address_order(x_copy, x, n, incx);
        fill_conj_address_order(y_copy, y, n, incy);
        x_inc = incx > 0 ? 1 : -1;
        y_inc = incy > 0 ? 1 : -1;
      } else {
        fill_conj_logical(x_copy, x, n, incx);
        fill_conj_logical(y_copy, y, n, incy);
        x_inc = y_inc = 1;
      }
    }
  }
  if (const int bad = checks()) {
    qor_cblas_xerbla(name, bad);
  } else if (row && Hermitian) {
    const char u = flipped_uplo_letter(uplo);
    call(&u, y_copy ? y_copy : y, &y_inc, x_copy ? x_copy : x, &x_inc);
  } else {
    const char u = row ? flipped_uplo_letter(uplo) : uplo_letter(uplo);
    call(&u, x, &incx, y, &incy);
  }
  if (x_copy) {
    qor_serv_iface_deallocate(x_copy);
    qor_serv_iface_deallocate(y_copy);
  }
}

template <class P, bool Hermitian, class Entry>
void syr2(const char *name, Entry entry, int layout, int uplo, int n, typename P::scalar alpha,
          const typename P::data *x, int incx, const typename P::data *y, int incy,
          typename P::data *a, int lda) {
  rank2<P, Hermitian, false>(
      name, layout, uplo, n, x, incx, y, incy,
      [&] { return first_bad({{n < 0, 3}, {lda < max1(n), 10}, {incx == 0, 6}, {incy == 0, 8}}); },
      [&](const char *u, auto xv, const int *ix, auto yv, const int *iy) {
        entry(u, &n, addr(alpha), xv, ix, yv, iy, a, &lda);
      });
}

template <class P, bool Hermitian, class Entry>
void spr2(const char *name, Entry entry, int layout, int uplo, int n, typename P::scalar alpha,
          const typename P::data *x, int incx, const typename P::data *y, int incy,
          typename P::data *ap) {
  rank2<P, Hermitian, true>(
      name, layout, uplo, n, x, incx, y, incy,
      [&] { return first_bad({{n < 0, 3}, {incx == 0, 6}, {incy == 0, 8}}); },
      [&](const char *u, auto xv, const int *ix, auto yv, const int *iy) {
        entry(u, &n, addr(alpha), xv, ix, yv, iy, ap);
      });
}

}  // namespace
}  // namespace cblas
}  // namespace qor

// ---- the wrappers, one row per routine ----
namespace qc = qor::cblas;

#define QOR_CBLAS_GEMV(name, P)                                                                 \
  QOR_API void cblas_##name(const CBLAS_LAYOUT layout, const CBLAS_TRANSPOSE trans,             \
                            const int m, const int n, const P::scalar alpha, const P::data *a,  \
                            const int lda, const P::data *x, const int incx,                    \
                            const P::scalar beta, P::data *y, const int incy) {                 \
    qc::gemv<P>("cblas_" #name, qor_blas__##name, layout, trans, m, n, alpha, a, lda, x, incx,  \
                beta, y, incy);                                                                 \
  }
QOR_CBLAS_GEMV(sgemv, qc::prec_s)
QOR_CBLAS_GEMV(dgemv, qc::prec_d)
QOR_CBLAS_GEMV(cgemv, qc::prec_c)
QOR_CBLAS_GEMV(zgemv, qc::prec_z)

#define QOR_CBLAS_GBMV(name, P)                                                                 \
  QOR_API void cblas_##name(const CBLAS_LAYOUT layout, const CBLAS_TRANSPOSE trans,             \
                            const int m, const int n, const int kl, const int ku,               \
                            const P::scalar alpha, const P::data *a, const int lda,             \
                            const P::data *x, const int incx, const P::scalar beta, P::data *y, \
                            const int incy) {                                                   \
    qc::gbmv<P>("cblas_" #name, qor_blas__##name, layout, trans, m, n, kl, ku, alpha, a, lda,   \
                x, incx, beta, y, incy);                                                        \
  }
QOR_CBLAS_GBMV(sgbmv, qc::prec_s)
QOR_CBLAS_GBMV(dgbmv, qc::prec_d)
QOR_CBLAS_GBMV(cgbmv, qc::prec_c)
QOR_CBLAS_GBMV(zgbmv, qc::prec_z)

// H: the matrix is Hermitian (complex), so a row-major call conjugates.
#define QOR_CBLAS_SYMV(name, P, H)                                                              \
  QOR_API void cblas_##name(const CBLAS_LAYOUT layout, const CBLAS_UPLO uplo, const int n,      \
                            const P::scalar alpha, const P::data *a, const int lda,             \
                            const P::data *x, const int incx, const P::scalar beta, P::data *y, \
                            const int incy) {                                                   \
    qc::symv<P, H>("cblas_" #name, qor_blas__##name, layout, uplo, n, alpha, a, lda, x, incx,   \
                   beta, y, incy);                                                              \
  }
QOR_CBLAS_SYMV(ssymv, qc::prec_s, false)
QOR_CBLAS_SYMV(dsymv, qc::prec_d, false)
QOR_CBLAS_SYMV(chemv, qc::prec_c, true)
QOR_CBLAS_SYMV(zhemv, qc::prec_z, true)

#define QOR_CBLAS_SBMV(name, P, H)                                                              \
  QOR_API void cblas_##name(const CBLAS_LAYOUT layout, const CBLAS_UPLO uplo, const int n,      \
                            const int k, const P::scalar alpha, const P::data *a,               \
                            const int lda, const P::data *x, const int incx,                    \
                            const P::scalar beta, P::data *y, const int incy) {                 \
    qc::sbmv<P, H>("cblas_" #name, qor_blas__##name, layout, uplo, n, k, alpha, a, lda, x,      \
                   incx, beta, y, incy);                                                        \
  }
QOR_CBLAS_SBMV(ssbmv, qc::prec_s, false)
QOR_CBLAS_SBMV(dsbmv, qc::prec_d, false)
QOR_CBLAS_SBMV(chbmv, qc::prec_c, true)
QOR_CBLAS_SBMV(zhbmv, qc::prec_z, true)

#define QOR_CBLAS_SPMV(name, P, H)                                                              \
  QOR_API void cblas_##name(const CBLAS_LAYOUT layout, const CBLAS_UPLO uplo, const int n,      \
                            const P::scalar alpha, const P::data *ap, const P::data *x,         \
                            const int incx, const P::scalar beta, P::data *y,                   \
                            const int incy) {                                                   \
    qc::spmv<P, H>("cblas_" #name, qor_blas__##name, layout, uplo, n, alpha, ap, x, incx, beta, \
                   y, incy);                                                                    \
  }
QOR_CBLAS_SPMV(sspmv, qc::prec_s, false)
QOR_CBLAS_SPMV(dspmv, qc::prec_d, false)
QOR_CBLAS_SPMV(chpmv, qc::prec_c, true)
QOR_CBLAS_SPMV(zhpmv, qc::prec_z, true)

#define QOR_CBLAS_TRMV(name, P)                                                                 \
  QOR_API void cblas_##name(const CBLAS_LAYOUT layout, const CBLAS_UPLO uplo,                   \
                            const CBLAS_TRANSPOSE trans, const CBLAS_DIAG diag, const int n,    \
                            const P::data *a, const int lda, P::data *x, const int incx) {      \
    qc::trmv<P>("cblas_" #name, qor_blas__##name, layout, uplo, trans, diag, n, a, lda, x,      \
                incx);                                                                          \
  }
QOR_CBLAS_TRMV(strmv, qc::prec_s)
QOR_CBLAS_TRMV(dtrmv, qc::prec_d)
QOR_CBLAS_TRMV(ctrmv, qc::prec_c)
QOR_CBLAS_TRMV(ztrmv, qc::prec_z)
QOR_CBLAS_TRMV(strsv, qc::prec_s)
QOR_CBLAS_TRMV(dtrsv, qc::prec_d)
QOR_CBLAS_TRMV(ctrsv, qc::prec_c)
QOR_CBLAS_TRMV(ztrsv, qc::prec_z)

#define QOR_CBLAS_TBMV(name, P)                                                                 \
  QOR_API void cblas_##name(const CBLAS_LAYOUT layout, const CBLAS_UPLO uplo,                   \
                            const CBLAS_TRANSPOSE trans, const CBLAS_DIAG diag, const int n,    \
                            const int k, const P::data *a, const int lda, P::data *x,           \
                            const int incx) {                                                   \
    qc::tbmv<P>("cblas_" #name, qor_blas__##name, layout, uplo, trans, diag, n, k, a, lda, x,   \
                incx);                                                                          \
  }
QOR_CBLAS_TBMV(stbmv, qc::prec_s)
QOR_CBLAS_TBMV(dtbmv, qc::prec_d)
QOR_CBLAS_TBMV(ctbmv, qc::prec_c)
QOR_CBLAS_TBMV(ztbmv, qc::prec_z)
QOR_CBLAS_TBMV(stbsv, qc::prec_s)
QOR_CBLAS_TBMV(dtbsv, qc::prec_d)
QOR_CBLAS_TBMV(ctbsv, qc::prec_c)
QOR_CBLAS_TBMV(ztbsv, qc::prec_z)

#define QOR_CBLAS_TPMV(name, P)                                                                 \
  QOR_API void cblas_##name(const CBLAS_LAYOUT layout, const CBLAS_UPLO uplo,                   \
                            const CBLAS_TRANSPOSE trans, const CBLAS_DIAG diag, const int n,    \
                            const P::data *ap, P::data *x, const int incx) {                    \
    qc::tpmv<P>("cblas_" #name, qor_blas__##name, layout, uplo, trans, diag, n, ap, x, incx);   \
  }
QOR_CBLAS_TPMV(stpmv, qc::prec_s)
QOR_CBLAS_TPMV(dtpmv, qc::prec_d)
QOR_CBLAS_TPMV(ctpmv, qc::prec_c)
QOR_CBLAS_TPMV(ztpmv, qc::prec_z)
QOR_CBLAS_TPMV(stpsv, qc::prec_s)
QOR_CBLAS_TPMV(dtpsv, qc::prec_d)
QOR_CBLAS_TPMV(ctpsv, qc::prec_c)
QOR_CBLAS_TPMV(ztpsv, qc::prec_z)

// C: the update conjugates y; row: the entry of the row-major call.
#define QOR_CBLAS_GER(name, P, C, row)                                                          \
  QOR_API void cblas_##name(const CBLAS_LAYOUT layout, const int m, const int n,                \
                            const P::scalar alpha, const P::data *x, const int incx,            \
                            const P::data *y, const int incy, P::data *a, const int lda) {      \
    qc::ger<P, C>("cblas_" #name, qor_blas__##name, qor_blas__##row, layout, m, n, alpha, x,    \
                  incx, y, incy, a, lda);                                                       \
  }
QOR_CBLAS_GER(sger, qc::prec_s, false, sger)
QOR_CBLAS_GER(dger, qc::prec_d, false, dger)
QOR_CBLAS_GER(cgeru, qc::prec_c, false, cgeru)
QOR_CBLAS_GER(zgeru, qc::prec_z, false, zgeru)
QOR_CBLAS_GER(cgerc, qc::prec_c, true, cgeru)
QOR_CBLAS_GER(zgerc, qc::prec_z, true, zgeru)

#define QOR_CBLAS_SYR(name, P, H)                                                               \
  QOR_API void cblas_##name(const CBLAS_LAYOUT layout, const CBLAS_UPLO uplo, const int n,      \
                            const P::real alpha, const P::data *x, const int incx, P::data *a,  \
                            const int lda) {                                                    \
    qc::syr<P, H>("cblas_" #name, qor_blas__##name, layout, uplo, n, alpha, x, incx, a, lda);   \
  }
QOR_CBLAS_SYR(ssyr, qc::prec_s, false)
QOR_CBLAS_SYR(dsyr, qc::prec_d, false)
QOR_CBLAS_SYR(cher, qc::prec_c, true)
QOR_CBLAS_SYR(zher, qc::prec_z, true)

#define QOR_CBLAS_SPR(name, P, H)                                                               \
  QOR_API void cblas_##name(const CBLAS_LAYOUT layout, const CBLAS_UPLO uplo, const int n,      \
                            const P::real alpha, const P::data *x, const int incx,              \
                            P::data *ap) {                                                      \
    qc::spr<P, H>("cblas_" #name, qor_blas__##name, layout, uplo, n, alpha, x, incx, ap);       \
  }
QOR_CBLAS_SPR(sspr, qc::prec_s, false)
QOR_CBLAS_SPR(dspr, qc::prec_d, false)
QOR_CBLAS_SPR(chpr, qc::prec_c, true)
QOR_CBLAS_SPR(zhpr, qc::prec_z, true)

#define QOR_CBLAS_SYR2(name, P, H)                                                              \
  QOR_API void cblas_##name(const CBLAS_LAYOUT layout, const CBLAS_UPLO uplo, const int n,      \
                            const P::scalar alpha, const P::data *x, const int incx,            \
                            const P::data *y, const int incy, P::data *a, const int lda) {      \
    qc::syr2<P, H>("cblas_" #name, qor_blas__##name, layout, uplo, n, alpha, x, incx, y, incy,  \
                   a, lda);                                                                     \
  }
QOR_CBLAS_SYR2(ssyr2, qc::prec_s, false)
QOR_CBLAS_SYR2(dsyr2, qc::prec_d, false)
QOR_CBLAS_SYR2(cher2, qc::prec_c, true)
QOR_CBLAS_SYR2(zher2, qc::prec_z, true)

#define QOR_CBLAS_SPR2(name, P, H)                                                              \
  QOR_API void cblas_##name(const CBLAS_LAYOUT layout, const CBLAS_UPLO uplo, const int n,      \
                            const P::scalar alpha, const P::data *x, const int incx,            \
                            const P::data *y, const int incy, P::data *ap) {                    \
    qc::spr2<P, H>("cblas_" #name, qor_blas__##name, layout, uplo, n, alpha, x, incx, y, incy,  \
                   ap);                                                                         \
  }
QOR_CBLAS_SPR2(sspr2, qc::prec_s, false)
QOR_CBLAS_SPR2(dspr2, qc::prec_d, false)
QOR_CBLAS_SPR2(chpr2, qc::prec_c, true)
QOR_CBLAS_SPR2(zhpr2, qc::prec_z, true)
