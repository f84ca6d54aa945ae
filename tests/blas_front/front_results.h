// Shared by the result tests of the front ends: the class check, per-precision front ends
// and a long-double GEMM reference.
#pragma once
#include <gtest/gtest.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "blas/interface/frontends.h"
#include "service/cpu.h"
#include "tests/common/blas_test.h"

namespace fr {

// The class forced by QOR_CPU_CLASS is the one that runs: a silent fallback would test
// another set.
struct ForcedClass : ::testing::Test {
  void SetUp() override {
    const char *forced = getenv("QOR_CPU_CLASS");
    if (forced) {
      ASSERT_EQ(qor_serv_cpu_detect(), atoi(forced));
    }
  }
};

template <typename T> struct fe;
template <> struct fe<float> {
  static constexpr auto gemm = qor_blas_sgemm;
  static constexpr auto gemv = qor_blas_sgemv;
  static constexpr auto gemmger = qor_blas_sgemmger;
  static constexpr auto trsm = qor_blas_strsm;
  static constexpr auto trsv = qor_blas_strsv;
  static constexpr auto trmm = qor_blas_strmm;
  static constexpr auto trmv = qor_blas_strmv;
  static constexpr double eps = 0x1p-24;
};
template <> struct fe<double> {
  static constexpr auto gemm = qor_blas_dgemm;
  static constexpr auto gemv = qor_blas_dgemv;
  static constexpr auto gemmger = qor_blas_dgemmger;
  static constexpr auto trsm = qor_blas_dtrsm;
  static constexpr auto trsv = qor_blas_dtrsv;
  static constexpr auto trmm = qor_blas_dtrmm;
  static constexpr auto trmv = qor_blas_dtrmv;
  static constexpr double eps = 0x1p-53;
};
template <> struct fe<qor_complex8> {
  static constexpr auto gemm = qor_blas_cgemm;
  static constexpr auto gemv = qor_blas_cgemv;
  static constexpr auto gemmger = qor_blas_cgemmger;
  static constexpr auto trsm = qor_blas_ctrsm;
  static constexpr auto trsv = qor_blas_ctrsv;
  static constexpr auto trmm = qor_blas_ctrmm;
  static constexpr auto trmv = qor_blas_ctrmv;
  static constexpr double eps = 0x1p-24;
};
template <> struct fe<qor_complex16> {
  static constexpr auto gemm = qor_blas_zgemm;
  static constexpr auto gemv = qor_blas_zgemv;
  static constexpr auto gemmger = qor_blas_zgemmger;
  static constexpr auto trsm = qor_blas_ztrsm;
  static constexpr auto trsv = qor_blas_ztrsv;
  static constexpr auto trmm = qor_blas_ztrmm;
  static constexpr auto trmv = qor_blas_ztrmv;
  static constexpr double eps = 0x1p-53;
};

template <typename T> T scalar(double re, double im = 0) { return qt::from_ld<T>({re, im}); }

template <typename T> bool same_array(const T *a, const T *b, size_t n) { return memcmp(a, b, n * sizeof(T)) == 0; }

// Element (i, j) of op(X) for a column-major X with leading dimension ld.
template <typename T> qt::ld op_elem(const char *trans, const T *x, qor_int ld, qor_int i, qor_int j) {
  if ((*trans & ~0x20) == 'N') return qt::to_ld(x[i + j * ld]);
  const qt::ld v = qt::to_ld(x[j + i * ld]);
  return (*trans & ~0x20) == 'C' ? qt::conj(v) : v;
}

// got (m x n, ldc) against alpha op(A) op(B) + beta c0, in long double, within a bound of a
// few rounding errors per term.
template <typename T>
::testing::AssertionResult gemm_matches(const char *ta, const char *tb, qor_int m, qor_int n, qor_int k, T alpha,
                                        const T *a, qor_int lda, const T *b, qor_int ldb, T beta, const T *c0,
                                        const T *got, qor_int ldc) {
  for (qor_int j = 0; j < n; ++j) {
    for (qor_int i = 0; i < m; ++i) {
      qt::ld sum = {0, 0};
      long double size = 0;
      for (qor_int p = 0; p < k; ++p) {
        const qt::ld t = op_elem(ta, a, lda, i, p) * op_elem(tb, b, ldb, p, j);
        sum = sum + t;
        size += fabsl(t.re) + fabsl(t.im);
      }
      const qt::ld bc = qt::to_ld(beta) * qt::to_ld(c0[i + j * ldc]);
      const qt::ld want = qt::to_ld(alpha) * sum + bc;
      const qt::ld al = qt::to_ld(alpha);
      const long double scale = (fabsl(al.re) + fabsl(al.im)) * size + fabsl(bc.re) + fabsl(bc.im);
      const long double tol = 8 * (k + 4) * fe<T>::eps * scale + 1e-300L;
      const qt::ld g = qt::to_ld(got[i + j * ldc]);
      if (fabsl(g.re - want.re) > tol || fabsl(g.im - want.im) > tol)
        return ::testing::AssertionFailure() << "element (" << i << ", " << j << "): got " << (double)g.re << ","
                                             << (double)g.im << " want " << (double)want.re << "," << (double)want.im;
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace fr
