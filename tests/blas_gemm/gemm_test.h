// Shared pieces of the GEMM tests: the generic set's GEMM building blocks of every kernel set by
// name, element helpers, matrices at chosen offsets with odd leading dimensions, the scalar model
// of the real unbuffered GEMM, and comparisons (bit for bit, and against a long-double product).
#pragma once
#include <gtest/gtest.h>
#include <math.h>
#include <string.h>

#include <string>
#include <type_traits>
#include <vector>

#include "blas/kernels/kernel_set.h"
#include "common/blas_test.h"

typedef qor_complex8 c8;
typedef qor_complex16 c16;

template <class T>
using gemm_fn = void (*)(const char *, const char *, const qor_int *, const qor_int *, const qor_int *,
                         const T *, const T *, const qor_int *, const T *, const qor_int *, const T *, T *,
                         const qor_int *, int, int);
template <class T> using zerom_fn = void (*)(const qor_int *, const qor_int *, T *, const qor_int *);
template <class T> using scale_fn = void (*)(const qor_int *, const qor_int *, const T *, T *, const qor_int *);
template <class T>
using copya_fn = void (*)(const qor_int *, const qor_int *, const T *, const qor_int *, void *, const T *);
template <class T> using copyb_fn = void (*)(const qor_int *, const qor_int *, const T *, const qor_int *, void *);
typedef void (*copyb6_fn)(const qor_int *, const qor_int *, const double *, const qor_int *, void *, const qor_int *);
template <class R>
using inner_fn = void (*)(const qor_int *, const qor_int *, const qor_int *, const R *, const R *, const qor_int *,
                          void *, const qor_int *, R *, const R *);

// The building blocks of one set, by their exported names.
struct gemm_parts {
  gemm_fn<double> dgemm_pst, dgemm_pst_brc;
  gemm_fn<float> sgemm_pst, sgemm_pst_brc;
  gemm_fn<c16> zgemm_pst;
  gemm_fn<c8> cgemm_pst;
  zerom_fn<float> sgemm_zerom;
  zerom_fn<c8> cgemm_zerom;
  zerom_fn<c16> zgemm_zerom;
  scale_fn<float> sgemm_scalm, sgemm_mscale_brc, sgemm_mscale;
  scale_fn<c8> cgemm_scalm, cgemm_mscale;
  scale_fn<c16> zgemm_scalm, zgemm_mscale;
  scale_fn<double> dgemm_scalm, dgemm_mscale_brc;
  copya_fn<float> sgemm_copyan, sgemm_copyat;
  copyb_fn<float> sgemm_copybn, sgemm_copybt;
  copya_fn<double> dgemm_copyan, dgemm_copyat;
  copyb6_fn dgemm_copybn, dgemm_copybt;
  copya_fn<c8> cgemm_copyan, cgemm_copyat, cgemm_copyac;
  copyb_fn<c8> cgemm_copybn, cgemm_copybt, cgemm_copybc;
  copya_fn<c16> zgemm_copyan, zgemm_copyat, zgemm_copyac;
  copyb_fn<c16> zgemm_copybn, zgemm_copybt, zgemm_copybc;
  inner_fn<double> dgemm_inner, dgemm_inner_general;
  inner_fn<float> sgemm_inner, sgemm_inner_roll, sgemm_inner_z_roll, sgemm_inner_b_roll;
};

#define GT_GEMM_PARTS(X)                                                                         \
  X(dgemm_pst) X(dgemm_pst_brc) X(sgemm_pst) X(sgemm_pst_brc) X(zgemm_pst) X(cgemm_pst)          \
  X(sgemm_zerom) X(cgemm_zerom) X(zgemm_zerom) X(sgemm_scalm) X(sgemm_mscale_brc)                \
  X(sgemm_mscale) X(cgemm_scalm) X(cgemm_mscale) X(zgemm_scalm) X(zgemm_mscale) X(dgemm_scalm)   \
  X(dgemm_mscale_brc) X(sgemm_copyan) X(sgemm_copyat) X(sgemm_copybn) X(sgemm_copybt)            \
  X(dgemm_copyan) X(dgemm_copyat) X(dgemm_copybn) X(dgemm_copybt) X(cgemm_copyan)                \
  X(cgemm_copyat) X(cgemm_copyac) X(cgemm_copybn) X(cgemm_copybt) X(cgemm_copybc)                \
  X(zgemm_copyan) X(zgemm_copyat) X(zgemm_copyac) X(zgemm_copybn) X(zgemm_copybt)                \
  X(zgemm_copybc) X(dgemm_inner) X(dgemm_inner_general) X(sgemm_inner) X(sgemm_inner_roll)       \
  X(sgemm_inner_z_roll) X(sgemm_inner_b_roll)

// The parts of set i (0..7, the dispatchers' order).
const gemm_parts &parts_of(int set);

namespace gg {
using namespace qt;

template <class T> using real_of = typename elem<T>::real;
template <class T> constexpr bool is_cplx = elem<T>::complex;

template <class T> T mk(double re, double im = 0) {
  if constexpr (is_cplx<T>) return T{(real_of<T>)re, (real_of<T>)im};
  else return (T)re;
}
template <class T> real_of<T> re_of(T v) {
  if constexpr (is_cplx<T>) return v.re;
  else return v;
}
template <class T> real_of<T> im_of(T v) {
  if constexpr (is_cplx<T>) return v.im;
  else return 0;
}
template <class T> bool is_zero(T v) { return re_of(v) == 0 && im_of(v) == 0; }
template <class T> bool is_one(T v) { return re_of(v) == 1 && im_of(v) == 0; }
template <class T> bool finite(T v) { return isfinite(re_of(v)) && isfinite(im_of(v)); }

// Element arithmetic of the models, every product and sum rounded on its own.
template <class T> T add(T a, T b) {
  if constexpr (is_cplx<T>) return T{a.re + b.re, a.im + b.im};
  else return a + b;
}
template <class T> T mul(T a, T b) {
  if constexpr (is_cplx<T>) {
    real_of<T> rr = a.re * b.re, ii = a.im * b.im, ri = a.re * b.im, ir = a.im * b.re;
    return T{rr - ii, ri + ir};
  } else {
    return a * b;
  }
}
template <class T> T conj(T a) {
  if constexpr (is_cplx<T>) return T{a.re, -a.im};
  else return a;
}

// Bit for bit, any NaN equal to any NaN (their sign and payload follow operand order, which the
// order of operations leaves open for commutative operations).
inline bool same_real(float a, float b) { return (isnan(a) && isnan(b)) || same_bits(a, b); }
inline bool same_real(double a, double b) { return (isnan(a) && isnan(b)) || same_bits(a, b); }
template <class T> bool same(T a, T b) { return same_real(re_of(a), re_of(b)) && same_real(im_of(a), im_of(b)); }

// alpha and beta specials: 0, -0, 1, -1, 2.5, NaN, Inf (complex: also a complex value, and NaN
// or a nonzero in one part only).
template <class T> std::vector<T> specials() {
  const double nan = NAN, inf = INFINITY;
  if constexpr (is_cplx<T>) {
    return {mk<T>(0, 0), mk<T>(-0.0, -0.0), mk<T>(1, 0), mk<T>(-1, 0), mk<T>(2.5, 0), mk<T>(2.5, -0.75),
            mk<T>(nan, 0), mk<T>(inf, 0), mk<T>(0, nan), mk<T>(1, 1e-30), mk<T>(0, 1)};
  } else {
    return {mk<T>(0), mk<T>(-0.0), mk<T>(1), mk<T>(-1), mk<T>(2.5), mk<T>(nan), mk<T>(inf)};
  }
}

template <class T> std::vector<size_t> offsets() {
  if (sizeof(real_of<T>) == 4 && !is_cplx<T>) return {0, 4, 8, 12};
  return {0, 8};
}

// An odd leading dimension of at least rows (at least 1).
inline qor_int odd_ld(qor_int rows) {
  qor_int ld = rows < 1 ? 1 : rows;
  return ld % 2 ? ld : ld + 1;
}

// A column-major matrix of rows x cols with leading dimension ld, the storage ending at its
// last element.
template <class T> struct mat {
  qor_int rows = 0, cols = 0, ld = 1;
  buffer<T> buf;
  mat(qor_int r, qor_int c, qor_int l, size_t offset) : rows(r), cols(c), ld(l) {
    buf.reset(r > 0 && c > 0 ? (size_t)(l * (c - 1) + r) : 0, offset);
  }
  T *p() { return buf.count ? buf.data : nullptr; }
  T &at(qor_int i, qor_int j) { return buf[(size_t)(i + j * ld)]; }
  size_t size() const { return buf.count; }
};

// Copies of the storage, for the model to work on.
template <class T> std::vector<T> snapshot(const buffer<T> &b) {
  return std::vector<T>(b.data, b.data + b.count);
}

// op(X)(i, l) of a stored matrix: 'N' as stored, 'T' transposed, anything else conjugate
// transposed (for real data the transpose).
enum op_kind { OP_N, OP_T, OP_C };
inline op_kind op_of(char c) {
  c = (char)(c & ~0x20);
  return c == 'N' ? OP_N : c == 'T' ? OP_T : OP_C;
}
template <class T> T op_get(const T *x, qor_int ld, op_kind op, qor_int i, qor_int l) {
  if (op == OP_N) return x[i + l * ld];
  T v = x[l + i * ld];
  return op == OP_C ? conj(v) : v;
}

// Scalar model of the real unbuffered GEMM: column updates (A not transposed) with beta applied
// to the column first, dot products (A transposed) summed from +0 in ascending l.
template <class T>
void model_real_pst(char ta, char tb, qor_int m, qor_int n, qor_int k, T alpha, const T *a, qor_int lda,
                    const T *b, qor_int ldb, T beta, T *c, qor_int ldc) {
  if (n <= 0 || m <= 0) return;
  bool tra = !(ta == 'N' || ta == 'n'), trb = !(tb == 'N' || tb == 'n');
  for (qor_int j = 0; j < n; j++) {
    T *cj = c + j * ldc;
    if (!tra) {
      if (beta == 0) {
        for (qor_int i = 0; i < m; i++) cj[i] = 0;
      } else if (beta != 1) {
        for (qor_int i = 0; i < m; i++) cj[i] = beta * cj[i];
      }
      for (qor_int l = 0; l < k; l++) {
        T t = alpha * (trb ? b[j + l * ldb] : b[l + j * ldb]);
        for (qor_int i = 0; i < m; i++) cj[i] = cj[i] + t * a[i + l * lda];
      }
    } else {
      for (qor_int i = 0; i < m; i++) {
        T s = 0;
        for (qor_int l = 0; l < k; l++) s = s + a[l + i * lda] * (trb ? b[j + l * ldb] : b[l + j * ldb]);
        cj[i] = beta == 0 ? alpha * s : beta * cj[i] + alpha * s;
      }
    }
  }
}

// Long-double reference of alpha*op(A)*op(B) + beta*C (beta 0: C not read) and the usual bound:
// a few ulps of the magnitudes times the inner dimension.
template <class T>
::testing::AssertionResult near_reference(char ta, char tb, qor_int m, qor_int n, qor_int k, T alpha,
                                          const T *a, qor_int lda, const T *b, qor_int ldb, T beta,
                                          const T *c0, const T *c, qor_int ldc) {
  const double eps = sizeof(real_of<T>) == 4 ? 5.96e-8 : 1.11e-16;
  op_kind oa = op_of(ta), ob = op_of(tb);
  for (qor_int j = 0; j < n; j++) {
    for (qor_int i = 0; i < m; i++) {
      ld s = {0, 0};
      long double mag = 0;
      for (qor_int l = 0; l < k; l++) {
        ld x = to_ld(op_get(a, lda, oa, i, l)), y = to_ld(op_get(b, ldb, ob, l, j));
        s = s + x * y;
        mag += (fabsl(x.re) + fabsl(x.im)) * (fabsl(y.re) + fabsl(y.im));
      }
      ld al = to_ld(alpha), be = to_ld(beta), cv = to_ld(c0[i + j * ldc]);
      ld want = al * s;
      long double bound = mag * (fabsl(al.re) + fabsl(al.im));
      if (!is_zero(beta)) {
        want = want + be * cv;
        bound += (fabsl(be.re) + fabsl(be.im)) * (fabsl(cv.re) + fabsl(cv.im));
      }
      bound = bound * eps * (4.0L * (k + 2)) + 1e-300L;
      ld got = to_ld(c[i + j * ldc]);
      if (fabsl(got.re - want.re) > bound || fabsl(got.im - want.im) > bound)
        return ::testing::AssertionFailure() << "element (" << i << ", " << j << ") = (" << (double)got.re
                                             << ", " << (double)got.im << "), want (" << (double)want.re
                                             << ", " << (double)want.im << ") within " << (double)bound;
    }
  }
  return ::testing::AssertionSuccess();
}

// Elementwise bitwise comparison of two storages, reporting the first difference.
template <class T>
::testing::AssertionResult same_storage(const T *got, const T *want, size_t count, qor_int ld) {
  for (size_t e = 0; e < count; e++) {
    if (!same(got[e], want[e]))
      return ::testing::AssertionFailure()
             << "element (" << (qor_int)e % ld << ", " << (qor_int)e / ld << "): got (" << (double)re_of(got[e])
             << ", " << (double)im_of(got[e]) << "), want (" << (double)re_of(want[e]) << ", "
             << (double)im_of(want[e]) << ")";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace gg
