// Subnormal scans of a strided vector, every set: subnormals of either sign and in either part
// count, wherever they fall among the visited elements; zeros, normals, infinities, NaNs and
// values between the visited elements do not; n <= 0 reads nothing.
#include <float.h>

#include <limits>

#include "trsm_test.h"

namespace {
using namespace tt;

template <class T> struct scans {
  static std::vector<scan_fn<T> *> all() {
    if constexpr (std::is_same_v<T, float>) return TT_SETS(strsm_has_denormal);
    else if constexpr (std::is_same_v<T, double>) return TT_SETS(dtrsm_has_denormal);
    else if constexpr (std::is_same_v<T, c8>) return TT_SETS(ctrsm_has_denormal);
    else return TT_SETS(ztrsm_has_denormal);
  }
};

template <class T> void check_type() {
  typedef real_of<T> R;
  const R tiny = std::numeric_limits<R>::denorm_min(), big_sub = std::numeric_limits<R>::min() * (R)0.5;
  const R minnorm = std::numeric_limits<R>::min();
  const R quiet[] = {0, (R)-0.0, 1, -2, minnorm, -minnorm, std::numeric_limits<R>::max(), (R)INFINITY, (R)-INFINITY,
                     (R)NAN};
  const R subs[] = {tiny, -tiny, big_sub, -big_sub};
  const auto fns = scans<T>::all();
  for (size_t set = 0; set < fns.size(); set++) {
    auto scan = fns[set];
    SCOPED_TRACE(set_names()[set]);
    for (int64_t inc : {1, 2, 5})
      for (int64_t n = 0; n <= 9; n++) {
        buffer<T> x(n > 0 ? (size_t)((n - 1) * inc + 1) : 0, 8);
        rng r(7);
        for (size_t k = 0; k < x.count; k++) x[k] = mk<T>(quiet[r.next() % 10], quiet[r.next() % 10]);
        EXPECT_EQ(scan(&n, x.data, &inc), 0) << "n=" << n << " inc=" << inc;
        if (inc > 1 && n > 1) {
          // Between the visited elements: not examined.
          x[1] = mk<T>(tiny, 0);
          EXPECT_EQ(scan(&n, x.data, &inc), 0);
          x[1] = mk<T>(0, 0);
        }
        for (int64_t pos = 0; pos < n; pos++)
          for (R s : subs)
            for (int part = 0; part < (is_cplx<T> ? 2 : 1); part++) {
              T save = x[(size_t)(pos * inc)];
              x[(size_t)(pos * inc)] = part ? mk<T>(1, s) : mk<T>(s, is_cplx<T> ? 0 : 0);
              EXPECT_EQ(scan(&n, x.data, &inc), 1) << "n=" << n << " pos=" << pos << " part=" << part;
              x[(size_t)(pos * inc)] = save;
            }
      }
    int64_t n0 = 0, nneg = -3, inc = 1;
    EXPECT_EQ(scan(&n0, nullptr, &inc), 0);
    EXPECT_EQ(scan(&nneg, nullptr, &inc), 0);
  }
}

TEST(SubnormalScan, AllTypesAllSets) {
  check_type<float>();
  check_type<double>();
  check_type<c8>();
  check_type<c16>();
}

// Either part alone: a single-complex element (1, 2^-140) or (2^-140, 0) counts.
TEST(SubnormalScan, ComplexParts) {
  int64_t n = 1, inc = 1;
  c8 a = {1, ldexpf(1, -140)}, b = {ldexpf(1, -140), 0}, c = {ldexpf(1, -126), 0};
  EXPECT_EQ(qor_blas_def_ctrsm_has_denormal(&n, &a, &inc), 1);
  EXPECT_EQ(qor_blas_def_ctrsm_has_denormal(&n, &b, &inc), 1);
  EXPECT_EQ(qor_blas_def_ctrsm_has_denormal(&n, &c, &inc), 0);
  double d = ldexp(1, -1022), e = ldexp(1, -1074);
  EXPECT_EQ(qor_blas_def_dtrsm_has_denormal(&n, &d, &inc), 0);
  EXPECT_EQ(qor_blas_def_dtrsm_has_denormal(&n, &e, &inc), 1);
}

}  // namespace
