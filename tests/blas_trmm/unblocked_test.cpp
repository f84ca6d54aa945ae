// The unblocked real TRMM (strmm_inn, dtrmm_inn): bit for bit against a scalar model of the
// column loops (the left transposed sums grouped by the 16-byte alignment of the B column) over
// every case and option letter, sizes across the eight-term groups of the sums and both parities
// of the column pairs, data offsets and odd leading dimensions, the special values of alpha and
// of B; the same bits in every set; the long-double product within its error bound.
#include "trmm_models.h"

namespace {
using namespace tm_test;

template <class T> std::vector<std_fn<T> *> inn_sets() {
  if constexpr (std::is_same_v<T, float>) return TM_SETS(strmm_inn);
  else return TM_SETS(dtrmm_inn);
}

struct inn_letters {
  const char *side, *uplo, *transa;
};
// Every case, each in upper and lower case and with letters that are none of the standard ones.
const inn_letters inn_cases[] = {{"L", "U", "N"}, {"l", "u", "n"}, {"L", "L", "N"}, {"L", "x", "n"},
                                 {"L", "U", "T"}, {"l", "U", "C"}, {"L", "L", "T"}, {"L", "l", "x"},
                                 {"R", "U", "N"}, {"x", "u", "N"}, {"R", "L", "N"}, {"r", "l", "n"},
                                 {"R", "U", "T"}, {"R", "u", "c"}, {"R", "L", "T"}, {"q", "L", "t"}};

inline call_shape decode(const inn_letters &l, const char *diag) {
  auto is = [](const char *s, char c) { return s[0] == c || s[0] == c - 'A' + 'a'; };
  return {is(l.side, 'L'), is(l.uplo, 'U'), !is(diag, 'N'), is(l.transa, 'N') ? 'N' : 'T'};
}

template <class T> void unblocked_bits() {
  auto fns = inn_sets<T>();
  const std::vector<size_t> offsets = sizeof(T) == 4 ? std::vector<size_t>{0, 4, 8, 12} : std::vector<size_t>{0, 8};
  const double alphas[] = {2.5, -1, 1, 0, -0.0, NAN, INFINITY};
  const int64_t ms[] = {0, 1, 2, 3, 7, 8, 9, 10, 11, 15, 16, 17, 24, 33};
  const int64_t ns[] = {0, 1, 2, 3, 4, 5, 9};
  uint64_t seed = 1;
  int failures = 0;
  for (const inn_letters &l : inn_cases)
    for (const char *diag : {"N", "U", "n", "x"})
      for (int64_t m : ms)
        for (int64_t n : ns)
          for (size_t off : offsets) {
            const call_shape c = decode(l, diag);
            const int64_t order = c.left ? m : n;
            const int64_t lda = order + 3 - (order % 2), ldb = m + 1 + (m % 2);  // both odd
            mat<T> a(order, order, lda, off), b(m, n, ldb, (16 - off) % 16);
            fill_triangle(a, c.upper, c.unit, seed);
            fill_random(b, seed + 1);
            // Special values in B for some shapes: they must reach every element they combine with.
            if (seed % 5 == 0 && m > 1 && n > 1) b.at(m / 2, n / 2) = (T)INFINITY, b.at(0, n - 1) = (T)NAN;
            seed++;
            const std::vector<T> b0 = b.copy();
            for (double al : alphas) {
              const T alpha = (T)al;
              // The model sums over the same addresses mod 16 as the routine.
              mat<T> want(m, n, ldb, (16 - off) % 16);
              want.load(b0);
              model_inn(c, m, n, alpha, a.p(), lda, want.p(), ldb);
              for (int s = 0; s < 8; s++) {
                b.load(b0);
                fns[(size_t)s](l.side, l.uplo, l.transa, diag, &m, &n, &alpha, a.p(), &lda, b.p(), &ldb, 1, 1, 1, 1);
                // The model is exact for the def set; the other sets run the same template.
                for (size_t k = 0; k < b.buf.count; k++)
                  if (!same_value(b.buf[k], want.buf[k])) {
                    if (failures++ < 5)
                      ADD_FAILURE() << "set " << s << " " << l.side << l.uplo << l.transa << diag << " m=" << m
                                    << " n=" << n << " off=" << off << " alpha=" << al << " element " << k << ": got "
                                    << str(b.buf[k]) << " want " << str(want.buf[k]);
                    break;
                  }
              }
            }
          }
  EXPECT_EQ(failures, 0);
}
TEST(Unblocked, SingleBitsAgainstModel) { unblocked_bits<float>(); }
TEST(Unblocked, DoubleBitsAgainstModel) { unblocked_bits<double>(); }

// The product against the long-double reference, larger shapes, every case.
template <class T> void unblocked_reference() {
  std_fn<T> *fn = inn_sets<T>()[0];
  uint64_t seed = 7;
  for (const inn_letters &l : inn_cases)
    for (const char *diag : {"N", "U"})
      for (auto [m, n] : {std::pair<int64_t, int64_t>{70, 33}, {31, 66}}) {
        const call_shape c = decode(l, diag);
        const int64_t order = c.left ? m : n, lda = order + 1, ldb = m + 2;
        mat<T> a(order, order, lda, 8), b(m, n, ldb, 0);
        fill_triangle(a, c.upper, c.unit, seed);
        fill_random(b, seed + 1);
        seed++;
        mat<T> b0(m, n, ldb, 0);
        b0.load(b.copy());
        const T alpha = (T)-1.75;
        fn(l.side, l.uplo, l.transa, diag, &m, &n, &alpha, a.p(), &lda, b.p(), &ldb, 1, 1, 1, 1);
        EXPECT_EQ(check_product(c, alpha, a, b0, b, m, n, every), "") << l.side << l.uplo << l.transa << diag;
      }
}
TEST(Unblocked, SingleAgainstReference) { unblocked_reference<float>(); }
TEST(Unblocked, DoubleAgainstReference) { unblocked_reference<double>(); }

// A zero or negative n returns at once without reading anything; a zero m changes nothing.
TEST(Unblocked, EmptyShapes) {
  for (int64_t n : {0, -3}) {
    int64_t m = 4, ld = 4;
    qor_blas_def_dtrmm_inn("R", "U", "N", "N", &m, &n, nullptr, nullptr, &ld, nullptr, &ld, 1, 1, 1, 1);
    qor_blas_def_strmm_inn("L", "L", "T", "N", &m, &n, nullptr, nullptr, &ld, nullptr, &ld, 1, 1, 1, 1);
  }
  int64_t m = 0, n = 3, ld = 1;
  double alpha = 2, a[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9}, b[1] = {5};
  qor_blas_def_dtrmm_inn("R", "U", "N", "N", &m, &n, &alpha, a, &n, b, &ld, 1, 1, 1, 1);
  EXPECT_EQ(b[0], 5);
}

}  // namespace
