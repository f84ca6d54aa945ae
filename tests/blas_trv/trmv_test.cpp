// The blocked triangular multiplies (single, double, complex double) of every kernel set: bit
// for bit against the model of their blocking (the set's own unblocked multiply on each
// diagonal block, which is what the routine does for an order up to the block size, and the
// set's own GEMV on each panel), against a long-double reference, and how a NaN spreads.
#include <ctype.h>

#include "trv_test.h"

namespace {
using namespace tv;

template <class T> struct trmv_traits;
template <> struct trmv_traits<float> {
  static constexpr qor_int nb = 32;
  static constexpr auto trmv = &qor_blas_kernel_set::xstrmv;
  static constexpr auto gemv = &qor_blas_kernel_set::xsgemv;
};
template <> struct trmv_traits<double> {
  static constexpr qor_int nb = 64;
  static constexpr auto trmv = &qor_blas_kernel_set::xdtrmv;
  static constexpr auto gemv = &qor_blas_kernel_set::xdgemv;
};
template <> struct trmv_traits<z> {
  static constexpr qor_int nb = 32;
  static constexpr auto trmv = &qor_blas_kernel_set::xztrmv;
  static constexpr auto gemv = &qor_blas_kernel_set::xzgemv;
};

struct letters {
  const char *uplo, *trans, *diag;
};
std::vector<letters> all_letters() {
  std::vector<letters> v;
  for (const char *t : {"N", "T", "C", "n", "t", "c"}) {
    bool lc = islower(*t);
    for (const char *u : {"U", "L"})
      for (const char *d : {"N", "U"})
        v.push_back({lc ? (*u == 'U' ? "u" : "l") : u, t, lc ? (*d == 'N' ? "n" : "u") : d});
  }
  return v;
}
std::string describe(const letters &l, qor_int n, qor_int inc) {
  return std::string(l.uplo) + l.trans + l.diag + " n=" + std::to_string(n) + " inc=" + std::to_string(inc);
}

// The blocking: no transpose, upper: blocks of NB from the top, each panel above a block added
// before the block is multiplied; no transpose, lower: blocks from the bottom, panel below
// first; transposed, upper: blocks from the bottom, block first, then the panel above it into
// the block; transposed, lower: blocks from the top, block first, then the panel below it.
template <class T>
void model_trmv(const qor_blas_kernel_set &set, const letters &l, tri<T> &a, vec<T> &x) {
  typedef trmv_traits<T> tr;
  qor_int n = a.n, lda = a.lda, inc = x.inc, nb = tr::nb;
  if (n <= 0) return;
  const T one = elem_of<T>(1, 0);
  auto low = [&](qor_int i1, qor_int i2) { return inc > 0 ? &x.el(i1) : &x.el(i2); };
  auto block = [&](qor_int j1, qor_int j2) {
    qor_int b = j2 - j1 + 1;
    (set.*tr::trmv)(l.uplo, l.trans, l.diag, &b, &a.at(j1, j1), &lda, low(j1, j2), &inc, 1, 1, 1);
  };
  auto panel = [&](qor_int m, qor_int b, qor_int pi, qor_int pj, T *src, T *dst) {
    (set.*tr::gemv)(l.trans, &m, &b, &one, &a.at(pi, pj), &lda, src, &inc, &one, dst, &inc, 1);
  };
  bool upper = toupper(*l.uplo) == 'U';
  if (toupper(*l.trans) == 'N' && upper) {
    for (qor_int j1 = 1; j1 <= n; j1 += nb) {
      qor_int j2 = std::min(n, j1 + nb - 1);
      if (j1 > 1) panel(j1 - 1, j2 - j1 + 1, 1, j1, low(j1, j2), low(1, j1 - 1));
      block(j1, j2);
    }
  } else if (toupper(*l.trans) == 'N') {
    for (qor_int j2 = n; j2 >= 1; j2 -= nb) {
      qor_int j1 = std::max<qor_int>(1, j2 - nb + 1);
      if (j2 < n) panel(n - j2, j2 - j1 + 1, j2 + 1, j1, low(j1, j2), low(j2 + 1, n));
      block(j1, j2);
    }
  } else if (upper) {
    for (qor_int j2 = n; j2 >= 1; j2 -= nb) {
      qor_int j1 = std::max<qor_int>(1, j2 - nb + 1);
      block(j1, j2);
      if (j1 > 1) panel(j1 - 1, j2 - j1 + 1, 1, j1, low(1, j1 - 1), low(j1, j2));
    }
  } else {
    for (qor_int j1 = 1; j1 <= n; j1 += nb) {
      qor_int j2 = std::min(n, j1 + nb - 1);
      block(j1, j2);
      if (j2 < n) panel(n - j2, j2 - j1 + 1, j2 + 1, j1, low(j2 + 1, n), low(j1, j2));
    }
  }
}

const std::vector<qor_int> sizes = {1, 2, 5, 31, 32, 33, 63, 64, 65, 100, 129};

template <class T> void match_model(const qor_blas_kernel_set &set) {
  failures f;
  uint64_t seed = 11;
  for (const letters &l : all_letters())
    for (qor_int n : sizes)
      for (qor_int inc : incs())
        for (auto off : offsets<T>()) {
          qor_int lda = odd_lda(n);
          bool upper = toupper(*l.uplo) == 'U', unit = toupper(*l.diag) == 'U';
          tri<T> a(n, lda, upper, unit, off.second, seed++, 0);
          vec<T> x(n, inc, off.first, seed++), want(n, inc, off.first, 0);
          copy_storage(want.buf, x.buf);
          model_trmv(set, l, a, want);
          (set.*trmv_traits<T>::trmv)(l.uplo, l.trans, l.diag, &n, a.p(), &lda, x.low(), &inc, 1, 1, 1);
          if (!same_storage(x.buf, want.buf)) {
            f.where = std::to_string(sizeof(T)) + "-byte " + describe(l, n, inc) +
                      " xoff=" + std::to_string(off.first) + " aoff=" + std::to_string(off.second);
            f.add("differs from the model");
          }
        }
}

template <class T> void reference(const qor_blas_kernel_set &set) {
  failures f;
  uint64_t seed = 12;
  for (const letters &l : all_letters())
    for (qor_int n : {5, 33, 65, 129})
      for (qor_int inc : {1, -3}) {
        qor_int lda = odd_lda(n);
        bool upper = toupper(*l.uplo) == 'U', unit = toupper(*l.diag) == 'U';
        char op = (char)toupper(*l.trans);
        if (!is_cplx<T> && op == 'C') op = 'T';
        tri<T> a(n, lda, upper, unit, 8 * (seed % 2), seed, 0);
        seed++;
        vec<T> x(n, inc, 8, seed++), x0(n, inc, 8, 0);
        copy_storage(x0.buf, x.buf);
        (set.*trmv_traits<T>::trmv)(l.uplo, l.trans, l.diag, &n, a.p(), &lda, x.low(), &inc, 1, 1, 1);
        for (qor_int i = 1; i <= n; i++) {
          ld want{0, 0};
          long double gauge = 0;
          for (qor_int j = 1; j <= n; j++) {
            want = want + a.op(op, i, j) * to_ld(x0.el(j));
            gauge += mag(a.op(op, i, j)) * mag(to_ld(x0.el(j)));
          }
          if (!(mag(to_ld(x.el(i)) - want) <= 4 * (n + 2) * eps<T>() * gauge)) {
            f.where = std::to_string(sizeof(T)) + "-byte " + describe(l, n, inc) + " i=" + std::to_string(i);
            f.add("too far from the long-double product");
          }
        }
      }
}

// A NaN in x(j) reaches exactly the entries whose row of op(A) holds column j.
template <class T> void nan_spread(const qor_blas_kernel_set &set) {
  failures f;
  qor_int n = 129, lda = odd_lda(n);
  for (const letters &l : all_letters())
    for (qor_int j : {1, 32, 33, 64, 65, 100, 129})
      for (qor_int inc : {1, -2}) {
        bool upper = toupper(*l.uplo) == 'U', unit = toupper(*l.diag) == 'U', notrans = toupper(*l.trans) == 'N';
        tri<T> a(n, lda, upper, unit, 0, 3, 0);
        vec<T> x(n, inc, 0, 4);
        x.el(j) = elem_of<T>(NAN, 0);
        (set.*trmv_traits<T>::trmv)(l.uplo, l.trans, l.diag, &n, a.p(), &lda, x.low(), &inc, 1, 1, 1);
        bool above = upper == notrans;
        for (qor_int i = 1; i <= n; i++) {
          bool dep = above ? i <= j : i >= j;
          ld v = to_ld(x.el(i));
          bool got = isnan(v.re) || isnan(v.im);
          if (got != dep) {
            f.where = std::to_string(sizeof(T)) + "-byte " + describe(l, n, inc) + " j=" + std::to_string(j) +
                      " i=" + std::to_string(i);
            f.add(dep ? "NaN did not arrive" : "NaN where it does not belong");
          }
        }
      }
}

template <class T> void empty(const qor_blas_kernel_set &set) {
  for (qor_int n : {0, -1, -70})
    for (const letters &l : all_letters()) {
      qor_int lda = 1, inc = 1;
      (set.*trmv_traits<T>::trmv)(l.uplo, l.trans, l.diag, &n, nullptr, &lda, nullptr, &inc, 1, 1, 1);
    }
}

class Trmv : public SetTest {};
TV_SETS(Trmv);

TEST_P(Trmv, MatchModelSingle) { match_model<float>(qor_blas_kernel_sets[GetParam()]); }
TEST_P(Trmv, MatchModelDouble) { match_model<double>(qor_blas_kernel_sets[GetParam()]); }
TEST_P(Trmv, MatchModelComplexDouble) { match_model<z>(qor_blas_kernel_sets[GetParam()]); }

TEST_P(Trmv, Reference) {
  const qor_blas_kernel_set &set = qor_blas_kernel_sets[GetParam()];
  reference<float>(set);
  reference<double>(set);
  reference<z>(set);
}

TEST_P(Trmv, NanSpreadsToDependentEntries) {
  const qor_blas_kernel_set &set = qor_blas_kernel_sets[GetParam()];
  nan_spread<float>(set);
  nan_spread<double>(set);
  nan_spread<z>(set);
}

TEST_P(Trmv, EmptyReadsNothing) {
  const qor_blas_kernel_set &set = qor_blas_kernel_sets[GetParam()];
  empty<float>(set);
  empty<double>(set);
  empty<z>(set);
}

}  // namespace
