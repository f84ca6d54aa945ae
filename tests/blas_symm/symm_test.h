// Helpers of the SYMM, HEMM and GEMMT tests: element arithmetic of the models (every product
// rounded before it is added), matrices at chosen offsets that end exactly at their data, the
// routines of every kernel set by precision, scalar tables, bitwise comparison and the
// long-double error bound.
#pragma once
#include <gtest/gtest.h>
#include <math.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <type_traits>
#include <vector>

#include "blas/kernels/kernel_set.h"
#include "common/blas_test.h"
#include "service/mem.h"

typedef qor_complex8 c8;
typedef qor_complex16 c16;

// The routines of the kernel sets that are not in the set table, for every set.
#define SY_SYMM_ARGS(T)                                                                                           \
  const char *, const char *, const qor_int *, const qor_int *, const T *, const T *, const qor_int *, const T *, \
      const qor_int *, const T *, T *, const qor_int *, int, int
#define SY_SCAL_ARGS(T) const qor_int *, const qor_int *, const T *, T *, const qor_int *
#define SY_COPY_ARGS(T) const qor_int *, const T *, const qor_int *, T *, const T *
#define SY_GEMMT_ARGS(T)                                                                                             \
  const char *, const char *, const char *, const qor_int *, const qor_int *, const T *, const T *, const qor_int *, \
      const T *, const qor_int *, const T *, T *, const qor_int *, int, int, int
#define SY_DECLARE(S)                                                 \
  extern "C" void qor_blas_##S##_ssymm_pst(SY_SYMM_ARGS(float));      \
  extern "C" void qor_blas_##S##_dsymm_pst(SY_SYMM_ARGS(double));     \
  extern "C" void qor_blas_##S##_csymm_pst(SY_SYMM_ARGS(c8));         \
  extern "C" void qor_blas_##S##_zsymm_pst(SY_SYMM_ARGS(c16));        \
  extern "C" void qor_blas_##S##_chemm_nobufs(SY_SYMM_ARGS(c8));      \
  extern "C" void qor_blas_##S##_zhemm_nobufs(SY_SYMM_ARGS(c16));     \
  extern "C" void qor_blas_##S##_ssymm_scal(SY_SCAL_ARGS(float));     \
  extern "C" void qor_blas_##S##_dsymm_scal(SY_SCAL_ARGS(double));    \
  extern "C" void qor_blas_##S##_csymm_scal(SY_SCAL_ARGS(c8));        \
  extern "C" void qor_blas_##S##_zsymm_scal(SY_SCAL_ARGS(c16));       \
  extern "C" void qor_blas_##S##_ssymm_copyau(SY_COPY_ARGS(float));   \
  extern "C" void qor_blas_##S##_dsymm_copyau(SY_COPY_ARGS(double));  \
  extern "C" void qor_blas_##S##_csymm_copyau(SY_COPY_ARGS(c8));      \
  extern "C" void qor_blas_##S##_zsymm_copyau(SY_COPY_ARGS(c16));     \
  extern "C" void qor_blas_##S##_ssymm_copyal(SY_COPY_ARGS(float));   \
  extern "C" void qor_blas_##S##_dsymm_copyal(SY_COPY_ARGS(double));  \
  extern "C" void qor_blas_##S##_csymm_copyal(SY_COPY_ARGS(c8));      \
  extern "C" void qor_blas_##S##_zsymm_copyal(SY_COPY_ARGS(c16));     \
  extern "C" void qor_blas_##S##_sgemmt_nobufs(SY_GEMMT_ARGS(float)); \
  extern "C" void qor_blas_##S##_dgemmt_nobufs(SY_GEMMT_ARGS(double));
// In the order of the set table.
#define SY_SETS(X) X(def) X(cnr_def) X(vq) X(vq3) X(avx) X(avx2) X(avx512_dyr) X(avx512)
SY_SETS(SY_DECLARE)
#define SY_ENTRY_OF(S, name) qor_blas_##S##_##name,
#define SY_TABLE(name)                                                                             \
  {                                                                                                \
    SY_ENTRY_OF(def, name)                                                                         \
    SY_ENTRY_OF(cnr_def, name) SY_ENTRY_OF(vq, name) SY_ENTRY_OF(vq3, name) SY_ENTRY_OF(avx, name) \
        SY_ENTRY_OF(avx2, name) SY_ENTRY_OF(avx512_dyr, name) SY_ENTRY_OF(avx512, name)            \
  }

namespace sy {
using namespace qt;

const int nsets = QOR_SET_COUNT;

template <class T>
using real_of = typename elem<T>::real;
template <class T>
constexpr bool is_cplx = elem<T>::complex;

template <class T>
inline T mk(double re, double im = 0) {
  if constexpr (is_cplx<T>)
    return T{(real_of<T>)re, (real_of<T>)im};
  else
    return (T)re;
}
template <class T>
inline T nan_elem() {
  return mk<T>(NAN, NAN);
}

// ---- Arithmetic of the models.
template <class T>
inline T add(T a, T b) {
  if constexpr (is_cplx<T>)
    return T{a.re + b.re, a.im + b.im};
  else
    return a + b;
}
template <class T>
inline T mul(T u, T v) {
  if constexpr (is_cplx<T>)
    return T{u.re * v.re - u.im * v.im, u.re * v.im + u.im * v.re};
  else
    return u * v;
}
template <class T>
inline T conj(T a) {
  if constexpr (is_cplx<T>)
    return T{a.re, -a.im};
  else
    return a;
}
// Real r times both parts of v.
template <class T>
inline T rmul(real_of<T> r, T v) {
  if constexpr (is_cplx<T>)
    return T{r * v.re, r * v.im};
  else
    return r * v;
}
template <class T>
inline real_of<T> re_of(T a) {
  if constexpr (is_cplx<T>)
    return a.re;
  else
    return a;
}
template <class T>
inline bool zero_p(T a) {
  if constexpr (is_cplx<T>)
    return a.re == 0 && a.im == 0;
  else
    return a == 0;
}
template <class T>
inline bool one_p(T a) {
  if constexpr (is_cplx<T>)
    return a.re == 1 && a.im == 0;
  else
    return a == 1;
}
template <class T>
inline bool finite_p(T a) {
  if constexpr (is_cplx<T>)
    return isfinite(a.re) && isfinite(a.im);
  else
    return isfinite(a);
}

// ---- Comparison: the same bits, or NaN in the same places (a NaN's payload is not a result).
template <class R>
inline bool same_real(R a, R b) {
  return (a != a && b != b) || memcmp(&a, &b, sizeof(R)) == 0;
}
template <class T>
inline bool same_elem(T a, T b) {
  if constexpr (is_cplx<T>)
    return same_real(a.re, b.re) && same_real(a.im, b.im);
  else
    return same_real(a, b);
}
inline std::string str(float v) {
  char b[40];
  snprintf(b, sizeof b, "%.9g", v);
  return b;
}
inline std::string str(double v) {
  char b[40];
  snprintf(b, sizeof b, "%.17g", v);
  return b;
}
inline std::string str(c8 v) { return "(" + str(v.re) + "," + str(v.im) + ")"; }
inline std::string str(c16 v) { return "(" + str(v.re) + "," + str(v.im) + ")"; }

// Counts mismatches and reports the first few with the case that produced them.
struct report {
  int failures = 0;
  std::string ctx;
  void fail(const std::string &what) {
    if (++failures <= 8) ADD_FAILURE() << what << " in " << ctx;
  }
};

// ---- Column-major matrices whose storage ends exactly at element (rows-1, cols-1).
template <class T>
struct mat {
  buffer<T> buf;
  qor_int rows = 0, cols = 0, ld = 1;
  size_t offset = 0;
  mat() {}
  mat(qor_int r, qor_int c, qor_int l, size_t off) { reset(r, c, l, off); }
  void reset(qor_int r, qor_int c, qor_int l, size_t off) {
    rows = r, cols = c, ld = l, offset = off;
    buf.reset(r > 0 && c > 0 ? (size_t)(l * (c - 1) + r) : 0, off);
  }
  T *p() { return buf.data; }
  const T *p() const { return buf.data; }
  T &operator()(qor_int i, qor_int j) { return buf.data[i + j * ld]; }
  const T &operator()(qor_int i, qor_int j) const { return buf.data[i + j * ld]; }
  void fill_random(uint64_t seed) { buf.fill_random(seed); }
  void fill(T v) {
    for (size_t q = 0; q < buf.count; q++) buf[q] = v;
  }
  // The same shape, offset and contents.
  void copy_from(const mat &o) {
    reset(o.rows, o.cols, o.ld, o.offset);
    if (buf.count) memcpy((void *)buf.data, (const void *)o.buf.data, buf.count * sizeof(T));
  }
};

// Compares the first rows x cols elements of two matrices of the same shape; `only` selects
// the elements compared (all when null).
template <class T, class F>
void same_mat(report &r, const mat<T> &got, const mat<T> &want, const char *what, F only) {
  for (qor_int j = 0; j < got.cols; j++)
    for (qor_int i = 0; i < got.rows; i++) {
      if (!only(i, j)) continue;
      if (!same_elem(got(i, j), want(i, j))) {
        r.fail(std::string(what) + "(" + std::to_string(i) + "," + std::to_string(j) + "): got " + str(got(i, j)) +
               " want " + str(want(i, j)));
        return;
      }
    }
}
template <class T>
void same_mat(report &r, const mat<T> &got, const mat<T> &want, const char *what) {
  same_mat(r, got, want, what, [](qor_int, qor_int) { return true; });
}

// A scratch area at a 128-byte boundary, as the memory manager hands them out.
template <class T>
struct aligned {
  T *p = nullptr;
  explicit aligned(size_t count) { p = (T *)aligned_alloc(128, (count * sizeof(T) + 127) / 128 * 128); }
  ~aligned() { free(p); }
  aligned(const aligned &) = delete;
  aligned &operator=(const aligned &) = delete;
};

// ---- Scalars.
// alpha and beta: 0, -0, 1, -1, 2.5, NaN, Inf (complex: as real parts, and values that show that
// both parts take part in the tests for 0 and 1).
template <class T>
std::vector<T> special_scalars() {
  std::vector<T> v = {mk<T>(0), mk<T>(-0.0), mk<T>(1), mk<T>(-1), mk<T>(2.5), mk<T>(NAN), mk<T>(INFINITY)};
  if constexpr (is_cplx<T>) {
    v.push_back(mk<T>(-0.0, 0));
    v.push_back(mk<T>(0, 1));
    v.push_back(mk<T>(1, 1e-30));
    v.push_back(mk<T>(0, NAN));
    v.push_back(mk<T>(2.5, -0.75));
  }
  return v;
}
template <class T>
T ordinary_alpha(size_t k) {
  static const double re[] = {0.75, -1.25, 1, 2.5};
  static const double im[] = {-0.5, 0.25, 0, 1.5};
  return mk<T>(re[k % 4], im[k % 4]);
}
template <class T>
T ordinary_beta(size_t k) {
  static const double re[] = {-1.5, 0, 1, 0.5};
  static const double im[] = {0.25, 0, 0, -1};
  return mk<T>(re[k % 4], im[k % 4]);
}

template <class T>
const char *prec_name() {
  if constexpr (std::is_same<T, float>::value)
    return "s";
  else if constexpr (std::is_same<T, double>::value)
    return "d";
  else if constexpr (std::is_same<T, c8>::value)
    return "c";
  else
    return "z";
}

// ---- The set's GEMM, by precision.
template <class T>
void set_gemm(int s, const char *ta, const char *tb, qor_int m, qor_int n, qor_int k, const T *alpha, const T *a,
              qor_int lda, const T *b, qor_int ldb, const T *beta, T *c, qor_int ldc) {
  const qor_blas_kernel_set &k_set = qor_blas_kernel_sets[s];
  if constexpr (std::is_same<T, float>::value)
    k_set.xsgemm(ta, tb, &m, &n, &k, alpha, a, &lda, b, &ldb, beta, c, &ldc, 1, 1);
  else if constexpr (std::is_same<T, double>::value)
    k_set.xdgemm(ta, tb, &m, &n, &k, alpha, a, &lda, b, &ldb, beta, c, &ldc, 1, 1);
  else if constexpr (std::is_same<T, c8>::value)
    k_set.xcgemm(ta, tb, &m, &n, &k, alpha, a, &lda, b, &ldb, beta, c, &ldc, 1, 1);
  else
    k_set.xzgemm(ta, tb, &m, &n, &k, alpha, a, &lda, b, &ldb, beta, c, &ldc, 1, 1);
}

// ---- The long-double bound: |got - want| <= 8*eps*(terms + 2)*gauge, gauge the sum of the
// magnitudes of the terms of the element.
template <class T>
long double eps_of() {
  return sizeof(real_of<T>) == 4 ? 0x1p-24L : 0x1p-53L;
}
inline long double mag(ld a) { return fabsl(a.re) + fabsl(a.im); }
inline ld ld_scale(long double r, ld a) { return {r * a.re, r * a.im}; }
template <class T>
void near(report &r, T got, ld want, long double gauge, qor_int terms, const char *what) {
  ld g = to_ld(got);
  long double bound = 8 * eps_of<T>() * (long double)(terms + 2) * gauge + 1e-300L;
  if (!(mag(g - want) <= bound))
    r.fail(std::string(what) + ": got " + str(got) + " want (" + std::to_string((double)want.re) + "," +
           std::to_string((double)want.im) + ")");
}

// ---- Symmetric and Hermitian A stored as one triangle.
// Element (r, c) of the full matrix: the stored triangle, its mirror (conjugated when
// Hermitian), a Hermitian diagonal by its real part.
template <bool Herm, class T>
T full_elem(const mat<T> &a, bool upper, qor_int r, qor_int c) {
  if (Herm && r == c) return mk<T>(re_of(a(r, r)), 0);
  if ((r <= c) == upper) return a(r, c);
  return Herm ? conj(a(c, r)) : a(c, r);
}
// The stored triangle random, the other one NaN; a Hermitian diagonal has a NaN imaginary part.
template <bool Herm, class T>
void fill_stored(mat<T> &a, bool upper, uint64_t seed) {
  rng g(seed);
  for (qor_int j = 0; j < a.cols; j++)
    for (qor_int i = 0; i < a.rows; i++) {
      a(i, j) = (i <= j) == upper || i == j ? random_elem<T>(g) : nan_elem<T>();
      if constexpr (is_cplx<T>)
        if (Herm && i == j) a(i, j).im = NAN;
    }
}
// C (rows m, cols n) against alpha*A*B + beta*C0 (left) or alpha*B*A + beta*C0 in long double;
// C0 is not used when beta is zero.
template <bool Herm, class T>
void symm_reference(report &r, bool left, bool upper, T alpha, const mat<T> &a, const mat<T> &b, T beta,
                    const mat<T> &c0, const mat<T> &c) {
  qor_int m = c.rows, n = c.cols, ma = left ? m : n;
  ld al = to_ld(alpha), be = to_ld(beta);
  for (qor_int j = 0; j < n; j++)
    for (qor_int i = 0; i < m; i++) {
      ld sum = {0, 0};
      long double gauge = 0;
      for (qor_int k = 0; k < ma; k++) {
        ld x = left ? to_ld(full_elem<Herm>(a, upper, i, k)) : to_ld(b(i, k));
        ld y = left ? to_ld(b(k, j)) : to_ld(full_elem<Herm>(a, upper, k, j));
        sum = sum + x * y;
        gauge += mag(x) * mag(y);
      }
      ld want = al * sum;
      gauge *= mag(al);
      if (!zero_p(beta)) {
        want = want + be * to_ld(c0(i, j));
        gauge += mag(be) * mag(to_ld(c0(i, j)));
      }
      near(r, c(i, j), want, gauge, ma, "reference");
      if (r.failures) return;
    }
}

// Leading dimension of at least `rows`, odd.
inline qor_int odd_ld(qor_int rows) { return rows % 2 ? rows + 2 : rows + 1; }

// The memory manager refuses every allocation while a scope lives.
struct failing_allocations {
  failing_allocations() {
    qor_serv_free_buffers();
    qor_serv_test_fail_allocations(1);
  }
  ~failing_allocations() { qor_serv_test_fail_allocations(0); }
};

}  // namespace sy
