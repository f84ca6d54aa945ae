// The triangular multiply inner kernels (single, double, single complex) of every set, bit for bit
// against the scalar model of their order and against a long-double reference, over sizes that
// cross the four-column groups, the register lanes and the eight-wide strided sums, every option
// letter, increments 1, 2, -1, -3, odd and even leading dimensions and data offsets within a
// 16-byte boundary. The opposite triangle, the rows past n and a unit diagonal hold NaN.
#include "trmv_in_model.h"

namespace {
using namespace tk;

const std::vector<int64_t> sizes = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 19, 23, 32, 33, 37, 64};
const std::vector<int64_t> incs = {1, 2, -1, -3};

template <class T> std::vector<size_t> offsets() {
  if constexpr (std::is_same_v<T, double>) return {0, 8};
  else return {0, 4, 8, 12};
}

struct failures {
  int count = 0;
  bool stop() const { return count >= 10; }
};

// Runs one case on every set: the def set against the model and the reference, every other set
// against the def set's bits.
template <class T>
void check_case(const letters &l, int64_t n, int64_t lda, int64_t inc, size_t aoff, size_t xoff, uint64_t seed,
                failures &f) {
  matrix<T> a(n, lda, aoff);
  rng r(seed);
  trmv_case<T> c = decode<T>(l, n, inc, a.buf.data, lda);
  fill_triangle(a, c.upper, c.unit, [&](int64_t, int64_t) { return rnd<T>(r); });
  std::vector<T> abits(a.buf.data, a.buf.data + a.buf.count);
  vector<T> x(n, inc, xoff);
  std::vector<T> entry((size_t)n);
  for (auto &v : entry) v = rnd<T>(r);
  std::string what = letters_str(l) + " n=" + std::to_string(n) + " lda=" + std::to_string(lda) +
                     " inc=" + std::to_string(inc) + " aoff=" + std::to_string(aoff) + " xoff=" + std::to_string(xoff);

  std::vector<T> model = model_trmv_in(c, entry);
  std::vector<ld> want;
  std::vector<long double> scale;
  reference_trmv(c, entry, want, scale);
  std::vector<T> def_result;
  for (int set = 0; set < 8 && !f.stop(); set++) {
    x.set(entry);
    trmv_in_of<T>(set)(l.uplo, l.trans, l.diag, &n, a.buf.data, &lda, x.ptr(), &inc, 1, 1, 1);
    std::vector<T> got = x.logical();
    const char *name = qor_blas_kernel_sets[set].name;
    if (!x.gaps_intact() || memcmp(abits.data(), a.buf.data, abits.size() * sizeof(T)) != 0) {
      ADD_FAILURE() << name << " wrote outside x: " << what;
      f.count++;
    }
    const std::vector<T> &expect = set == 0 ? model : def_result;
    for (int64_t i = 0; i < n; i++) {
      if (!same_value(got[(size_t)i], expect[(size_t)i])) {
        ADD_FAILURE() << name << (set == 0 ? " vs model" : " vs def") << ": x[" << i << "] = " << str(got[(size_t)i])
                      << ", expected " << str(expect[(size_t)i]) << "; " << what;
        f.count++;
        break;
      }
      if (set == 0 && !within(got[(size_t)i], want[(size_t)i], scale[(size_t)i], (n + 4) * 4 * eps<T>())) {
        ADD_FAILURE() << "def vs long double: x[" << i << "] = " << str(got[(size_t)i]) << "; " << what;
        f.count++;
        break;
      }
    }
    if (set == 0) def_result = got;
  }
}

template <class T> void run_table() {
  failures f;
  std::vector<letters> ls = letter_table();
  std::vector<size_t> offs = offsets<T>();
  uint64_t seed = 1;
  for (int64_t n : sizes)
    for (int64_t pad = 0; pad < 2; pad++)
      for (const letters &l : ls)
        for (int64_t inc : incs)
          for (size_t ai = 0; ai < offs.size(); ai++)
            for (size_t k = 0; k < 2; k++) {
              if (f.stop()) return;
              int64_t lda = (n > 1 ? n : 1) + pad;
              check_case<T>(l, n, lda, inc, offs[ai], offs[(ai + k) % offs.size()], seed++, f);
            }
}

TEST(TrmvIn, SingleAgainstModelAndReference) { run_table<float>(); }
TEST(TrmvIn, DoubleAgainstModelAndReference) { run_table<double>(); }
TEST(TrmvIn, ComplexAgainstModelAndReference) { run_table<c8>(); }

// A zero x element does not skip its products: an infinity it multiplies turns the result it
// reaches into NaN, in every form, and the rest still follows the model. Plus n = 1 by hand.
template <class T> void zero_times_inf() {
  std::vector<letters> ls = letter_table();
  for (int64_t n : {2, 4, 5, 9, 13, 20})
    for (const letters &l : ls)
      for (int64_t inc : {1, -2}) {
        int64_t lda = n + 1;
        matrix<T> a(n, lda, 8);
        rng r((uint64_t)n * 31 + (uint64_t)inc);
        trmv_case<T> c = decode<T>(l, n, inc, a.buf.data, lda);
        fill_triangle(a, c.upper, c.unit, [&](int64_t, int64_t) { return rnd<T>(r); });
        // An off-diagonal element of the triangle: (row, col) = (0, n-1) upper, (n-1, 0) lower.
        int64_t row = c.upper ? 0 : n - 1, col = c.upper ? n - 1 : 0;
        a.at(row, col) = mk<T>(INFINITY, 0);
        std::vector<T> entry((size_t)n);
        for (auto &v : entry) v = rnd<T>(r);
        // Without transpose A(row, col) multiplies x_col into row; transposed x_row into col.
        int64_t zero_at = c.trans ? row : col, hit = c.trans ? col : row;
        entry[(size_t)zero_at] = mk<T>(0, 0);
        vector<T> x(n, inc, 0);
        x.set(entry);
        trmv_in_of<T>(0)(l.uplo, l.trans, l.diag, &n, a.buf.data, &lda, x.ptr(), &inc, 1, 1, 1);
        std::vector<T> got = x.logical(), model = model_trmv_in(c, entry);
        std::string what = letters_str(l) + " n=" + std::to_string(n) + " inc=" + std::to_string(inc);
        ld h = to_ld(got[(size_t)hit]);
        EXPECT_TRUE(h.re != h.re || h.im != h.im) << "x[" << hit << "] = " << str(got[(size_t)hit]) << "; " << what;
        for (int64_t i = 0; i < n; i++) EXPECT_TRUE(same_value(got[(size_t)i], model[(size_t)i])) << i << " " << what;
      }
}
TEST(TrmvIn, ZeroElementTimesInfinityGivesNaN) {
  zero_times_inf<float>();
  zero_times_inf<double>();
  zero_times_inf<c8>();
}

// n = 1: x_1 := op(A(1,1))*x_1 for a non-unit diagonal, unchanged for a unit one (whose NaN
// diagonal is never read).
template <class T> void order_one() {
  for (const letters &l : letter_table()) {
    int64_t n = 1, lda = 1, inc = -3;
    matrix<T> a(1, 1, 4 % sizeof(T) == 0 ? 4 : 8);
    trmv_case<T> c = decode<T>(l, n, inc, a.buf.data, lda);
    a.at(0, 0) = c.unit ? nanv<T>() : mk<T>(1.5, -2.0);
    vector<T> x(1, inc, 0);
    x[0] = mk<T>(3.0, 0.25);
    trmv_in_of<T>(0)(l.uplo, l.trans, l.diag, &n, a.buf.data, &lda, x.ptr(), &inc, 1, 1, 1);
    T expect = c.unit ? mk<T>(3.0, 0.25) : is_cplx<T> ? (c.conj ? mk<T>(4.5 - 0.5, 0.375 + 6.0) : mk<T>(4.5 + 0.5, 0.375 - 6.0)) : mk<T>(4.5);
    EXPECT_TRUE(same_value(x[0], expect)) << str(x[0]) << " " << letters_str(l);
  }
}
TEST(TrmvIn, OrderOne) {
  order_one<float>();
  order_one<double>();
  order_one<c8>();
}

}  // namespace
