// The twelve complex double triangular-solve leaves of every kernel set: bit for bit against a
// scalar model of their order of operations, against a long-double residual, and the special
// cases (quotients in extended range, conjugation, NaN through zero entries, addressing).
#include "ztrsv_model.h"

#define TV_LEAF_NAMES(X, S) \
  X(S, unu) X(S, unn) X(S, utu) X(S, utn) X(S, ucu) X(S, ucn) X(S, lnu) X(S, lnn) X(S, ltu) X(S, ltn) X(S, lcu) X(S, lcn)
#define TV_EACH_SET(X)                                                                                 \
  TV_LEAF_NAMES(X, def) TV_LEAF_NAMES(X, cnr_def) TV_LEAF_NAMES(X, vq) TV_LEAF_NAMES(X, vq3)          \
  TV_LEAF_NAMES(X, avx) TV_LEAF_NAMES(X, avx2) TV_LEAF_NAMES(X, avx512_dyr) TV_LEAF_NAMES(X, avx512)
#define TV_DECLARE(S, L)                                                                               \
  extern "C" void qor_blas_##S##_ztrsv_##L(const qor_int *, const qor_complex16 *, const qor_int *,    \
                                           qor_complex16 *, const qor_int *);
TV_EACH_SET(TV_DECLARE)

namespace {
using namespace tv;

typedef void leaf_fn(const qor_int *, const z *, const qor_int *, z *, const qor_int *);
#define TV_ENTRY(S, L) qor_blas_##S##_ztrsv_##L,
// Rows in the order of the kernel-set table.
leaf_fn *const leaf_table[QOR_SET_COUNT * 12] = {TV_EACH_SET(TV_ENTRY)};
const char *const set_order[QOR_SET_COUNT] = {"def", "cnr_def", "vq", "vq3", "avx", "avx2", "avx512_dyr", "avx512"};

leaf_fn *leaf(int set, int k) { return leaf_table[set * 12 + k]; }

// The address a leaf takes for its vector.
z *leaf_address(const kind &k, vec<z> &v) { return k.standard() ? v.low() : v.first(); }

const std::vector<qor_int> sizes = {1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 13, 15, 16, 17, 31, 32, 33, 37};

class Leaves : public SetTest {};
TV_SETS(Leaves);

TEST(LeafTable, SetOrder) {
  for (int s = 0; s < (int)QOR_SET_COUNT; s++) EXPECT_STREQ(qor_blas_kernel_sets[s].name, set_order[s]);
}

// Bit for bit against the model, every leaf, size, increment, offset; the storage outside the
// elements and the unread parts of A (NaN) must not matter.
TEST_P(Leaves, MatchModel) {
  int set = GetParam();
  failures f;
  uint64_t seed = 1;
  for (int lk = 0; lk < 12; lk++) {
    kind k = kind_of(lk);
    for (qor_int n : sizes)
      for (qor_int inc : incs())
        for (auto off : offsets<z>()) {
          qor_int lda = odd_lda(n);
          tri<z> a(n, lda, k.upper, k.unit, off.second, seed++, 2.5);
          vec<z> x(n, inc, off.first, seed++), want(n, inc, off.first, 0);
          copy_storage(want.buf, x.buf);
          model_leaf(k, n, a.p(), lda, want.first(), inc);
          leaf(set, lk)(&n, a.p(), &lda, leaf_address(k, x), &inc);
          if (!same_storage(x.buf, want.buf)) {
            f.where = k.name + " n=" + std::to_string(n) + " inc=" + std::to_string(inc) +
                      " xoff=" + std::to_string(off.first) + " aoff=" + std::to_string(off.second);
            f.add("differs from the model");
          }
        }
  }
}

// op(A)*x - b against the right-hand side in long double, relative to |op(A)|*|x| + |b|.
TEST_P(Leaves, Residual) {
  int set = GetParam();
  failures f;
  uint64_t seed = 99;
  for (int lk = 0; lk < 12; lk++) {
    kind k = kind_of(lk);
    for (qor_int n : {1, 4, 7, 32, 37})
      for (qor_int inc : incs()) {
        qor_int lda = odd_lda(n);
        tri<z> a(n, lda, k.upper, k.unit, 0, seed++, 4);
        vec<z> x(n, inc, 8, seed++), b(n, inc, 8, 0);
        copy_storage(b.buf, x.buf);
        leaf(set, lk)(&n, a.p(), &lda, leaf_address(k, x), &inc);
        for (qor_int i = 1; i <= n; i++) {
          ld r = ld{0, 0} - to_ld(b.el(i));
          long double gauge = mag(to_ld(b.el(i)));
          for (qor_int j = 1; j <= n; j++) {
            ld p = a.op(k.op, i, j) * to_ld(x.el(j));
            r = r + p;
            gauge += mag(a.op(k.op, i, j)) * mag(to_ld(x.el(j)));
          }
          if (!(mag(r) <= 8 * (n + 2) * eps<z>() * gauge)) {
            f.where = k.name + " n=" + std::to_string(n) + " inc=" + std::to_string(inc) + " i=" + std::to_string(i);
            f.add("residual too large");
          }
        }
      }
  }
}

// n <= 0 reads neither A nor x.
TEST_P(Leaves, EmptyReadsNothing) {
  int set = GetParam();
  for (qor_int n : {0, -1, -5})
    for (int lk = 0; lk < 12; lk++) {
      qor_int lda = 1, inc = 1;
      leaf(set, lk)(&n, nullptr, &lda, nullptr, &inc);
    }
}

int index_of(const char *name) {
  for (int k = 0; k < 12; k++)
    if (std::string(leaf_names[k]) == name) return k;
  return -1;
}
z solve1(int set, const char *name, z a11, z x1) {
  qor_int n = 1, lda = 1, inc = 1;
  leaf(set, index_of(name))(&n, &a11, &lda, &x1, &inc);
  return x1;
}

TEST_P(Leaves, OrderOne) {
  int set = GetParam();
  z a{0.75, -1.5}, b{3, 1};
  for (int lk = 0; lk < 12; lk++) {
    kind k = kind_of(lk);
    z got = solve1(set, leaf_names[lk], a, b);
    z want = k.unit ? b : mdiv(b, a, k.conj);
    EXPECT_TRUE(same_bits(got, want)) << k.name;
  }
  // The conjugate leaves divide by conj(a): 1 / conj(i) = i, 1 / i = -i.
  z i{0, 1}, one{1, 0};
  z c = solve1(set, "ucn", i, one), t = solve1(set, "utn", i, one);
  EXPECT_EQ(c.re, 0);
  EXPECT_EQ(c.im, 1);
  EXPECT_EQ(t.re, 0);
  EXPECT_EQ(t.im, -1);
}

// |a|^2 = 2^1201 exceeds the double range; the extended quotient does not overflow.
TEST_P(Leaves, ExtendedRangeQuotient) {
  int set = GetParam();
  z a{0x1p600, 0x1p600}, one{1, 0};
  for (const char *name : {"unn", "utn", "lnn", "ltn"}) {
    z q = solve1(set, name, a, one);
    EXPECT_EQ(q.re, 0x1p-601) << name;
    EXPECT_EQ(q.im, -0x1p-601) << name;
  }
  for (const char *name : {"ucn", "lcn"}) {
    z q = solve1(set, name, a, one);
    EXPECT_EQ(q.re, 0x1p-601) << name;
    EXPECT_EQ(q.im, 0x1p-601) << name;
  }
  // A zero divisor gives NaN in both parts.
  z q = solve1(set, "unn", z{0, 0}, one);
  EXPECT_TRUE(isnan(q.re) && isnan(q.im));
}

// A solved entry equal to zero still multiplies its matrix elements: a NaN there reaches the
// entry being updated, in groups and short columns, column and row form.
TEST_P(Leaves, ZeroEntryStillMultiplies) {
  int set = GetParam();
  for (int lk = 0; lk < 12; lk++) {
    kind k = kind_of(lk);
    for (qor_int n : {3, 4, 5, 9}) {
      qor_int lda = n, inc = 1;
      // Identity triangle: every entry solves to its right-hand side.
      std::vector<z> a((size_t)(n * n), z{0, 0});
      for (qor_int i = 0; i < n; i++) a[(size_t)(i + i * n)] = z{1, 0};
      for (qor_int j = 1; j <= n; j++)
        for (qor_int i = 1; i <= n; i++) {
          if (i == j || (k.upper ? i > j : i < j)) continue;
          std::vector<z> m = a, x((size_t)n, z{1, 0});
          m[(size_t)((i - 1) + (j - 1) * n)] = z{NAN, NAN};
          // Column form: x(j) solved first and zero, updates x(i); row form: x(i) solved first
          // and zero, updates x(j).
          qor_int src = k.op == 'N' ? j : i, dst = k.op == 'N' ? i : j;
          x[(size_t)(src - 1)] = z{0, 0};
          leaf(set, lk)(&n, m.data(), &lda, x.data(), &inc);
          EXPECT_TRUE(isnan(x[(size_t)(dst - 1)].re)) << k.name << " n=" << n << " A(" << i << "," << j << ")";
        }
    }
  }
}

// incx = -2, n = 3: element-1 leaves walk down from the given address, the upper transposed
// ones start at the far end.
TEST_P(Leaves, NegativeIncrementAddressing) {
  int set = GetParam();
  qor_int n = 3, lda = 3, inc = -2;
  // Diagonal 2, off-diagonal zero: every element halves in place.
  std::vector<z> a(9, z{0, 0});
  for (int i = 0; i < 3; i++) a[(size_t)(i * 4)] = z{2, 0};
  for (const char *name : {"unn", "utn"}) {
    z buf[5];
    for (int i = 0; i < 5; i++) buf[i] = z{(double)(i + 1), 0};
    z *p = std::string(name) == "unn" ? &buf[4] : &buf[0];
    leaf(set, index_of(name))(&n, a.data(), &lda, p, &inc);
    for (int i = 0; i < 5; i++) {
      double want = i % 2 == 0 ? (i + 1) / 2.0 : i + 1;
      EXPECT_EQ(buf[i].re, want) << name << " at " << i;
    }
  }
  // The element order: with A(1, 2) = 1 for the upper no-transpose leaf, x(1) -= x(2), and
  // element 2 lies at offset -2 from the given address.
  a[3] = z{1, 0};
  z buf[5] = {{100, 0}, {0, 0}, {10, 0}, {0, 0}, {1, 0}};
  leaf(set, index_of("unn"))(&n, a.data(), &lda, &buf[4], &inc);
  EXPECT_EQ(buf[4].re, (1 - 5) / 2.0);
  // The upper transposed leaf: element 1 at +4, element 2 at +2 receives A(1, 2)*x(1).
  z buf2[5] = {{100, 0}, {0, 0}, {10, 0}, {0, 0}, {1, 0}};
  leaf(set, index_of("utn"))(&n, a.data(), &lda, &buf2[0], &inc);
  EXPECT_EQ(buf2[2].re, (10 - 0.5) / 2.0);
}

}  // namespace
