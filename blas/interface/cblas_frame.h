// The frame shared by the C wrappers: option codes and their letters, the ordered argument
// checks that report through cblas_xerbla, element types per precision, and the sign-bit
// conjugation used around the row-major complex calls.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "blas/blas_types.h"
#include "qor_blas.h"
#include "qor_cblas.h"
#include "service/serv.h"

// The bodies of cblas_xerbla and cblas_xerbla_malloc_error. The wrappers call these hidden names,
// so they always reach the library's reporter: a host's cblas_xerbla (the standard one has a
// different argument list) is never called with arguments it does not expect.
QOR_INTERNAL void qor_cblas_xerbla(const char *name, int position);
QOR_INTERNAL void qor_cblas_xerbla_malloc_error(const char *name);

namespace qor {
namespace cblas {

// ---- element types per precision ----
// data: the pointee type of an array in the C prototypes; scalar: how alpha and beta arrive
// (real by value, complex by address); elem: the element as the wrappers handle it.
struct prec_s { typedef float data; typedef float real; typedef float scalar; typedef float elem; };
struct prec_d { typedef double data; typedef double real; typedef double scalar; typedef double elem; };
struct prec_c { typedef void data; typedef float real; typedef const void *scalar; typedef qor_complex8 elem; };
struct prec_z { typedef void data; typedef double real; typedef const void *scalar; typedef qor_complex16 elem; };

template <class P>
constexpr bool is_complex = sizeof(typename P::elem) == 2 * sizeof(typename P::real);

// ---- codes ----
inline bool is_layout(int v) { return v == CblasRowMajor || v == CblasColMajor; }
inline bool is_trans(int v) { return v >= CblasNoTrans && v <= CblasConjTrans; }
inline bool is_uplo(int v) { return v == CblasUpper || v == CblasLower; }
inline bool is_diag(int v) { return v == CblasNonUnit || v == CblasUnit; }
inline bool is_side(int v) { return v == CblasLeft || v == CblasRight; }
inline bool is_identifier(int v) { return v == CblasAMatrix || v == CblasBMatrix; }

// Letters of valid codes. A row-major matrix is the transpose of the column-major matrix on the
// same storage: its triangle, side and operand are the other one, and a transposition becomes
// none (and none a transposition).
inline char trans_letter(int v) { return "NTC"[v - CblasNoTrans]; }
inline char row_trans_letter(int v) { return "TNN"[v - CblasNoTrans]; }
inline char uplo_letter(int v) { return "UL"[v - CblasUpper]; }
inline char flipped_uplo_letter(int v) { return "LU"[v - CblasUpper]; }
inline char diag_letter(int v) { return "NU"[v - CblasNonUnit]; }
inline char side_letter(int v) { return "LR"[v - CblasLeft]; }
inline char flipped_side_letter(int v) { return "RL"[v - CblasLeft]; }
inline char identifier_letter(int v) { return "AB"[v - CblasAMatrix]; }
inline char flipped_identifier_letter(int v) { return "BA"[v - CblasAMatrix]; }

inline int max1(int v) { return v > 1 ? v : 1; }

// ---- ordered checks ----
// One argument rule: `bad` holds when the argument at `position` is invalid.
struct check {
  bool bad;
  int position;
};

// Position of the first failing rule in the given order, or 0.
template <size_t N>
inline int first_bad(const check (&rules)[N]) {
  for (size_t i = 0; i < N; ++i)
    if (rules[i].bad) return rules[i].position;
  return 0;
}

// Reports the first failing rule through cblas_xerbla; true when one failed.
template <size_t N>
inline bool reject(const char *name, const check (&rules)[N]) {
  int position = first_bad(rules);
  if (position) qor_cblas_xerbla(name, position);
  return position != 0;
}

// ---- scalars ----
// The Fortran entries take every scalar by address: a real one by the address of the wrapper's
// own copy (its parameter), a complex one as the caller's address.
inline const float *addr(const float &v) { return &v; }
inline const double *addr(const double &v) { return &v; }
inline const void *addr(const void *p) { return p; }

// Ordered comparisons, so a NaN equals neither zero nor one.
template <class P>
inline bool is_zero(const void *p) {
  const typename P::real *v = static_cast<const typename P::real *>(p);
  return v[0] == 0 && v[1] == 0;
}
template <class P>
inline bool is_one(const void *p) {
  const typename P::real *v = static_cast<const typename P::real *>(p);
  return v[0] == 1 && v[1] == 0;
}
template <class P>
inline bool is_zero(typename P::real v) {
  return v == 0;
}
template <class P>
inline bool is_one(typename P::real v) {
  return v == 1;
}

// ---- conjugation ----
// Conjugation flips the sign bit of the imaginary part and nothing else, so conjugating twice
// gives back the same bits (signed zeros and NaN payloads included; no arithmetic is done).
inline void flip_sign(float &v) {
  uint32_t bits;
  memcpy(&bits, &v, sizeof bits);
  bits ^= UINT32_C(0x80000000);
  memcpy(&v, &bits, sizeof bits);
}
inline void flip_sign(double &v) {
  uint64_t bits;
  memcpy(&bits, &v, sizeof bits);
  bits ^= UINT64_C(0x8000000000000000);
  memcpy(&v, &bits, sizeof bits);
}

template <class E>
inline E conj_of(E v) {
  flip_sign(v.im);
  return v;
}

template <class E>
inline E conj_of(const void *p) {
  E v;
  memcpy(&v, p, sizeof v);
  return conj_of(v);
}

}  // namespace cblas
}  // namespace qor
