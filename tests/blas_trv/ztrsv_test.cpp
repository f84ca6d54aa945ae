// The blocked complex double triangular solve of every kernel set: bit for bit against the model
// of its blocking (model leaves on the diagonal blocks, the GEMV front end on the panels),
// against a long-double residual, and how a NaN spreads through the blocks.
#include <ctype.h>

#include "ztrsv_model.h"

namespace {
using namespace tv;

const z minus_one = {-1, 0}, one = {1, 0};

// x := x - op(panel)*source through the front end, as the solve applies its panels.
void gemv(const char *trans, qor_int m, qor_int b, const z *panel, qor_int lda, const z *src, z *dst, qor_int inc) {
  qor_blas_zgemv(trans, &m, &b, &minus_one, panel, &lda, src, &inc, &one, dst, &inc, 1);
}

// Blocks of 32 aligned with the row where the solve starts, the rest solved last; no transpose
// applies each panel after its block, the transposed solves before it.
void model_ztrsv(const char *uplo, const char *trans, const char *diag, tri<z> &a, vec<z> &x) {
  qor_int n = a.n, lda = a.lda, inc = x.inc;
  if (n <= 0) return;
  bool upper = toupper(*uplo) == 'U', notrans = toupper(*trans) == 'N';
  std::string name = {upper ? 'u' : 'l', (char)tolower(*trans), toupper(*diag) == 'N' ? 'n' : 'u'};
  kind k = kind_of((int)(std::find(leaf_names, leaf_names + 12, name) - leaf_names));
  auto A = [&](qor_int i, qor_int j) { return &a.at(i, j); };
  auto low = [&](qor_int i1, qor_int i2) { return inc > 0 ? &x.el(i1) : &x.el(i2); };
  auto solve = [&](qor_int j1, qor_int j2) { model_leaf(k, j2 - j1 + 1, A(j1, j1), lda, &x.el(j1), inc); };
  if (notrans && upper) {
    qor_int s = n - 31;
    for (; s >= 1; s -= 32) {
      solve(s, s + 31);
      if (s > 1) gemv(trans, s - 1, 32, A(1, s), lda, low(s, s + 31), low(1, s - 1), inc);
    }
    if (s + 31 >= 1) solve(1, s + 31);
  } else if (notrans) {
    qor_int s = 1;
    for (; s + 31 <= n; s += 32) {
      solve(s, s + 31);
      if (s + 31 < n) gemv(trans, n - s - 31, 32, A(s + 32, s), lda, low(s, s + 31), low(s + 32, n), inc);
    }
    if (s <= n) solve(s, n);
  } else if (upper) {
    for (qor_int j1 = 1; j1 <= n; j1 += 32) {
      qor_int j2 = std::min(n, j1 + 31);
      if (j1 > 1) gemv(trans, j1 - 1, j2 - j1 + 1, A(1, j1), lda, low(1, j1 - 1), low(j1, j2), inc);
      solve(j1, j2);
    }
  } else {
    for (qor_int j2 = n; j2 >= 1; j2 -= 32) {
      qor_int j1 = std::max<qor_int>(1, j2 - 31);
      if (j2 < n) gemv(trans, n - j2, j2 - j1 + 1, A(j2 + 1, j1), lda, low(j2 + 1, n), low(j1, j2), inc);
      solve(j1, j2);
    }
  }
}

struct letters {
  const char *uplo, *trans, *diag;
};
// Every triangle, operation and diagonal; the lower-case letters travel together.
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

const std::vector<qor_int> sizes = {1, 5, 31, 32, 33, 40, 63, 64, 65, 97, 100};

class Ztrsv : public SetTest {};
TV_SETS(Ztrsv);

TEST_P(Ztrsv, MatchModel) {
  const qor_blas_kernel_set &set = qor_blas_kernel_sets[GetParam()];
  failures f;
  uint64_t seed = 7;
  for (const letters &l : all_letters())
    for (qor_int n : sizes)
      for (qor_int inc : incs())
        for (auto off : offsets<z>()) {
          qor_int lda = odd_lda(n);
          bool upper = toupper(*l.uplo) == 'U', unit = toupper(*l.diag) == 'U';
          tri<z> a(n, lda, upper, unit, off.second, seed++, 4);
          vec<z> x(n, inc, off.first, seed++), want(n, inc, off.first, 0);
          copy_storage(want.buf, x.buf);
          model_ztrsv(l.uplo, l.trans, l.diag, a, want);
          set.xztrsv(l.uplo, l.trans, l.diag, &n, a.p(), &lda, x.low(), &inc, 1, 1, 1);
          if (!same_storage(x.buf, want.buf)) {
            f.where = describe(l, n, inc) + " xoff=" + std::to_string(off.first) + " aoff=" + std::to_string(off.second);
            f.add("differs from the model");
          }
        }
}

TEST_P(Ztrsv, Residual) {
  const qor_blas_kernel_set &set = qor_blas_kernel_sets[GetParam()];
  failures f;
  uint64_t seed = 70;
  for (const letters &l : all_letters())
    for (qor_int n : {33, 100})
      for (qor_int inc : {1, -3}) {
        qor_int lda = odd_lda(n);
        bool upper = toupper(*l.uplo) == 'U', unit = toupper(*l.diag) == 'U';
        // A diagonal of about n/4 keeps the triangle well conditioned.
        tri<z> a(n, lda, upper, unit, 8, seed++, 2 + n / 4.0);
        vec<z> x(n, inc, 0, seed++), b(n, inc, 0, 0);
        copy_storage(b.buf, x.buf);
        set.xztrsv(l.uplo, l.trans, l.diag, &n, a.p(), &lda, x.low(), &inc, 1, 1, 1);
        char op = (char)toupper(*l.trans);
        for (qor_int i = 1; i <= n; i++) {
          ld r = ld{0, 0} - to_ld(b.el(i));
          long double gauge = mag(to_ld(b.el(i)));
          for (qor_int j = 1; j <= n; j++) {
            r = r + a.op(op, i, j) * to_ld(x.el(j));
            gauge += mag(a.op(op, i, j)) * mag(to_ld(x.el(j)));
          }
          if (!(mag(r) <= 8 * (n + 2) * eps<z>() * gauge)) {
            f.where = describe(l, n, inc) + " i=" + std::to_string(i);
            f.add("residual too large");
          }
        }
      }
}

// A NaN in b(j) reaches exactly the entries that depend on x(j), across every block boundary.
TEST_P(Ztrsv, NanSpreadsToDependentEntries) {
  const qor_blas_kernel_set &set = qor_blas_kernel_sets[GetParam()];
  failures f;
  qor_int n = 100, lda = odd_lda(n);
  for (const letters &l : all_letters())
    for (qor_int j : {1, 32, 33, 68, 69, 100})
      for (qor_int inc : {1, -1}) {
        bool upper = toupper(*l.uplo) == 'U', unit = toupper(*l.diag) == 'U', notrans = toupper(*l.trans) == 'N';
        tri<z> a(n, lda, upper, unit, 0, 5, 2 + n / 4.0);
        vec<z> x(n, inc, 0, 6);
        x.el(j) = z{NAN, 0};
        set.xztrsv(l.uplo, l.trans, l.diag, &n, a.p(), &lda, x.low(), &inc, 1, 1, 1);
        // Upper with no transpose and lower transposed solve backward: entries above j depend on it.
        bool above = upper == notrans;
        for (qor_int i = 1; i <= n; i++) {
          bool dep = above ? i <= j : i >= j;
          bool got = isnan(x.el(i).re) || isnan(x.el(i).im);
          if (got != dep) {
            f.where = describe(l, n, inc) + " j=" + std::to_string(j) + " i=" + std::to_string(i);
            f.add(dep ? "NaN did not arrive" : "NaN where it does not belong");
          }
        }
      }
}

// n = 0 and negative n read neither A nor x.
TEST_P(Ztrsv, EmptyReadsNothing) {
  const qor_blas_kernel_set &set = qor_blas_kernel_sets[GetParam()];
  for (qor_int n : {0, -1, -40})
    for (const letters &l : all_letters()) {
      qor_int lda = 1, inc = 1;
      set.xztrsv(l.uplo, l.trans, l.diag, &n, nullptr, &lda, nullptr, &inc, 1, 1, 1);
    }
}

}  // namespace
