// The left diagonal-block kernels of the real TRMM (strmml_, dtrmml_, dtrmml2x2_ in the forms lun,
// lln, lut, llt): bit for bit against the scalar model of the row-pair order over sizes across
// the pairs, the column pairs, the lanes of the sums and the work area (the two-by-two forms,
// which the second level hands even sizes only, at odd sizes too), every diag letter, the
// special values of alpha and B, data offsets and odd leading dimensions, in every set; the
// long-double product within its error bound; the quick returns.
#include "trmm_models.h"

namespace {
using namespace tm_test;

struct kernel {
  const char *name;
  bool upper, trans;
  std::vector<left_fn<float> *> s;
  std::vector<left_fn<double> *> d;
};
std::vector<kernel> kernels() {
  return {{"lun", true, false, TM_SETS(strmml_lun), TM_SETS(dtrmml_lun)},
          {"lln", false, false, TM_SETS(strmml_lln), TM_SETS(dtrmml_lln)},
          {"lut", true, true, TM_SETS(strmml_lut), TM_SETS(dtrmml_lut)},
          {"llt", false, true, TM_SETS(strmml_llt), TM_SETS(dtrmml_llt)},
          {"2x2_lun", true, false, {}, TM_SETS(dtrmml2x2_lun)},
          {"2x2_lln", false, false, {}, TM_SETS(dtrmml2x2_lln)},
          {"2x2_lut", true, true, {}, TM_SETS(dtrmml2x2_lut)},
          {"2x2_llt", false, true, {}, TM_SETS(dtrmml2x2_llt)}};
}
template <class T> const std::vector<left_fn<T> *> &fns(const kernel &k) {
  if constexpr (std::is_same_v<T, float>) return k.s;
  else return k.d;
}

template <class T> void block_bits() {
  const std::vector<size_t> offsets = sizeof(T) == 4 ? std::vector<size_t>{0, 4, 8, 12} : std::vector<size_t>{0, 8};
  const double alphas[] = {2.5, -1, 1, 0, -0.0, NAN, INFINITY};
  // Up to the largest blocks the second level hands over (128 rows).
  const int64_t ms[] = {0, 1, 2, 3, 4, 5, 6, 9, 10, 16, 17, 33, 64, 127, 128};
  const int64_t ns[] = {0, 1, 2, 3, 4, 7};
  uint64_t seed = 11;
  int failures = 0;
  for (const kernel &k : kernels()) {
    if (fns<T>(k).empty()) continue;
    for (const char *diag : {"N", "U", "u", "n", "x"})
      for (int64_t m : ms)
        for (int64_t n : ns) {
          const size_t off = offsets[(size_t)seed % offsets.size()];
          const int64_t lda = m + 2 - (m % 2), ldb = m + 1 + (m % 2);  // both odd
          const bool unit = diag[0] == 'U' || diag[0] == 'u';
          mat<T> a(m, m, lda, off), b(m, n, ldb, (off + 8) % 16);
          fill_triangle(a, k.upper, unit, seed);
          fill_random(b, seed + 1);
          if (seed % 4 == 0 && m > 2 && n > 1) b.at(m / 2, n - 1) = (T)INFINITY, b.at(m - 1, 0) = (T)NAN;
          seed++;
          const std::vector<T> b0 = b.copy();
          for (double al : alphas) {
            const T alpha = (T)al;
            mat<T> want(m, n, ldb, 0);
            want.load(b0);
            model_block(k.upper, k.trans, diag, m, n, alpha, a.p(), lda, want.p(), ldb);
            for (int s = 0; s < 8; s++) {
              b.load(b0);
              fns<T>(k)[(size_t)s](diag, &m, &n, &alpha, a.p(), &lda, b.p(), &ldb, 1);
              for (size_t e = 0; e < b.buf.count; e++)
                if (!same_value(b.buf[e], want.buf[e])) {
                  if (failures++ < 5)
                    ADD_FAILURE() << "set " << s << " " << k.name << " diag " << diag << " m=" << m << " n=" << n
                                  << " alpha=" << al << " element " << e << ": got " << str(b.buf[e]) << " want "
                                  << str(want.buf[e]);
                  break;
                }
            }
          }
        }
  }
  EXPECT_EQ(failures, 0);
}
TEST(Blocks, SingleBitsAgainstModel) { block_bits<float>(); }
TEST(Blocks, DoubleBitsAgainstModel) { block_bits<double>(); }

// The products against the long-double reference, the two-by-two forms giving the bits of their
// general form, and orders past the second level's blocks: the single upper form up to the 1024
// rows of its work area, every form beyond its work area.
TEST(Blocks, ReferenceAndLargeOrders) {
  uint64_t seed = 90;
  auto one = [&](auto tag, const kernel &k, left_fn<decltype(tag)> *fn, left_fn<decltype(tag)> *twin, int64_t m,
                 int64_t n, const char *diag) {
    typedef decltype(tag) T;
    const int64_t lda = m + 3, ldb = m + 1;
    const bool unit = diag[0] == 'U';
    mat<T> a(m, m, lda, 8), b(m, n, ldb, 0), b0(m, n, ldb, 0), want(m, n, ldb, 0);
    fill_triangle(a, k.upper, unit, seed);
    fill_random(b, seed + 1);
    seed += 2;
    b0.load(b.copy());
    want.load(b.copy());
    const T alpha = (T)-0.75;
    fn(diag, &m, &n, &alpha, a.p(), &lda, b.p(), &ldb, 1);
    const call_shape c = {true, k.upper, unit, k.trans ? 'T' : 'N'};
    EXPECT_EQ(check_product(c, alpha, a, b0, b, m, n, every), "") << k.name << " m=" << m << " n=" << n << diag;
    model_block(k.upper, k.trans, diag, m, n, alpha, a.p(), lda, want.p(), ldb);
    EXPECT_TRUE(memcmp(b.p(), want.p(), b.buf.count * sizeof(T)) == 0) << k.name << " m=" << m;
    if (twin) {
      b.load(b0.copy());
      twin(diag, &m, &n, &alpha, a.p(), &lda, b.p(), &ldb, 1);
      EXPECT_TRUE(memcmp(b.p(), want.p(), b.buf.count * sizeof(T)) == 0) << "2x2 " << k.name << " m=" << m;
    }
  };
  auto ks = kernels();
  for (int f = 0; f < 4; f++) {
    const kernel &k = ks[(size_t)f];
    for (const char *diag : {"N", "U"}) {
      for (auto [m, n] : {std::pair<int64_t, int64_t>{128, 128}, {66, 32}, {131, 5}, {250, 3}}) {
        one(0.0f, k, k.s[0], nullptr, m, n, diag);
        one(0.0, k, k.d[0], m % 2 == 0 && n % 2 == 0 ? ks[(size_t)f + 4].d[0] : nullptr, m, n, diag);
      }
    }
  }
  // The single upper form's work area holds 1024 columns; past it the rows are read in place.
  for (int64_t m : {1024, 1027}) one(0.0f, ks[0], ks[0].s[0], nullptr, m, 3, "N");
}

// n = 0 reads nothing (not even alpha); alpha = 0 clears the block without reading A, whatever B
// held; m = 0 changes nothing.
TEST(Blocks, QuickReturns) {
  int64_t m = 3, n = 0, ld = 3;
  for (const kernel &k : kernels()) {
    if (!k.s.empty()) k.s[0]("N", &m, &n, nullptr, nullptr, &ld, nullptr, &ld, 1);
    k.d[0]("N", &m, &n, nullptr, nullptr, &ld, nullptr, &ld, 1);
  }
  for (const kernel &k : kernels()) {
    int64_t mm = 4, nn = 2, ldb = 5;
    double b[10], zero = 0;
    float bs[10], zs = -0.0f;
    for (int i = 0; i < 10; i++) b[i] = i % 2 ? NAN : INFINITY, bs[i] = NAN;
    k.d[0]("N", &mm, &nn, &zero, nullptr, &ldb, b, &ldb, 1);
    for (int i = 0; i < 10; i++) EXPECT_TRUE(i % 5 == 4 ? !(b[i] == 0) : same_bits(b[i], 0.0)) << k.name << " " << i;
    if (!k.s.empty()) {
      k.s[0]("N", &mm, &nn, &zs, nullptr, &ldb, bs, &ldb, 1);
      for (int i = 0; i < 10; i++) EXPECT_TRUE(i % 5 == 4 ? isnan(bs[i]) : same_bits(bs[i], 0.0f)) << k.name;
    }
  }
  for (const kernel &k : kernels()) {
    int64_t mm = 0, nn = 3, ldb = 1;
    double alpha = 2, a[1] = {3}, b[3] = {1, 2, 3};
    k.d[0]("N", &mm, &nn, &alpha, a, &ldb, b, &ldb, 1);
    EXPECT_TRUE(b[0] == 1 && b[1] == 2 && b[2] == 3) << k.name;
  }
}

}  // namespace
