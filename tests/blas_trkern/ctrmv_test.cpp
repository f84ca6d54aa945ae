// The blocked single-complex triangular multiply of every set: bit for bit against a model that
// visits the stated blocks of 64 in the stated order, multiplies each diagonal block with the
// scalar model of the inner kernel and adds each rectangle with the same set's complex GEMV on
// a copy of x with the same layout; and against a long-double product. Sizes cross the block
// size, every letter, increments 1, 2, -1, -3, offsets within a 16-byte boundary, odd and even
// leading dimensions; the opposite triangle, rows past n and a unit diagonal hold NaN.
#include "trmv_in_model.h"

namespace {
using namespace tk;

void model_ctrmv(int set, const letters &l, int64_t n, const c8 *a, int64_t lda, c8 *x, int64_t inc) {
  if (n <= 0) return;
  trmv_case<c8> c = decode<c8>(l, n, inc, a, lda);
  const int64_t B = 64;
  const c8 one = {1, 0};
  c8 *x1 = inc > 0 ? x : x - (n - 1) * inc;
  auto X = [&](int64_t i) { return x1 + (i - 1) * inc; };
  auto seg = [&](int64_t p, int64_t q) { return inc > 0 ? X(p) : X(q); };
  auto A = [&](int64_t i, int64_t j) { return a + (i - 1) + (j - 1) * lda; };
  auto inner = [&](int64_t js, int64_t je) {
    int64_t nb = je - js + 1;
    trmv_case<c8> b = decode<c8>(l, nb, inc, A(js, js), lda);
    std::vector<c8> v((size_t)nb);
    for (int64_t i = js; i <= je; i++) v[(size_t)(i - js)] = *X(i);
    v = model_trmv_in(b, v);
    for (int64_t i = js; i <= je; i++) *X(i) = v[(size_t)(i - js)];
  };
  auto rect = [&](int64_t i, int64_t js, int64_t m, int64_t nb, c8 *xin, c8 *yout) {
    qor_blas_kernel_sets[set].xcgemv(l.trans, &m, &nb, &one, A(i, js), &lda, xin, &inc, &one, yout, &inc, 1);
  };
  std::vector<std::pair<int64_t, int64_t>> blocks;
  bool top = !c.trans == c.upper;
  if (top) {
    for (int64_t js = 1; js <= n; js += B) blocks.push_back({js, js + B - 1 < n ? js + B - 1 : n});
  } else {
    for (int64_t je = n; je >= 1; je -= B) blocks.push_back({je - B + 1 > 1 ? je - B + 1 : 1, je});
  }
  for (auto [js, je] : blocks) {
    int64_t nb = je - js + 1;
    if (!c.trans) {
      if (c.upper && js > 1) rect(1, js, js - 1, nb, seg(js, je), seg(1, js - 1));
      if (!c.upper && je < n) rect(je + 1, js, n - je, nb, seg(js, je), seg(je + 1, n));
      inner(js, je);
    } else {
      inner(js, je);
      if (c.upper && js > 1) rect(1, js, js - 1, nb, seg(1, js - 1), seg(js, je));
      if (!c.upper && je < n) rect(je + 1, js, n - je, nb, seg(je + 1, n), seg(js, je));
    }
  }
}

TEST(Ctrmv, BlocksAgainstModelAndReference) {
  int failed = 0;
  uint64_t seed = 7;
  const std::pair<size_t, size_t> offs[] = {{0, 0}, {8, 8}, {4, 12}};
  for (int64_t n : {0, 1, 5, 63, 64, 65, 129, 150})
    for (int64_t pad = 0; pad < 2; pad++)
      for (const letters &l : letter_table())
        for (int64_t inc : {1, 2, -1, -3})
          for (auto [aoff, xoff] : offs) {
            if (failed >= 10) return;
            int64_t lda = (n > 1 ? n : 1) + pad;
            matrix<c8> a(n, lda, aoff);
            trmv_case<c8> c = decode<c8>(l, n, inc, a.buf.data, lda);
            rng r(seed++);
            fill_triangle(a, c.upper, c.unit, [&](int64_t, int64_t) { return rnd<c8>(r); });
            std::vector<c8> abits(a.buf.data, a.buf.data + a.buf.count);
            std::vector<c8> b((size_t)n);
            for (auto &v : b) v = rnd<c8>(r);
            std::vector<ld> want;
            std::vector<long double> scale;
            reference_trmv(c, b, want, scale);
            std::string what = letters_str(l) + " n=" + std::to_string(n) + " lda=" + std::to_string(lda) +
                               " inc=" + std::to_string(inc) + " aoff=" + std::to_string(aoff) +
                               " xoff=" + std::to_string(xoff);
            for (int set = 0; set < 8; set++) {
              vector<c8> x(n, inc, xoff), xm(n, inc, xoff);
              x.set(b);
              xm.set(b);
              model_ctrmv(set, l, n, a.buf.data, lda, xm.ptr(), inc);
              qor_blas_kernel_sets[set].xctrmv(l.uplo, l.trans, l.diag, &n, a.buf.data, &lda, x.ptr(), &inc, 1, 1, 1);
              std::vector<c8> got = x.logical(), model = xm.logical();
              const char *name = qor_blas_kernel_sets[set].name;
              if (!x.gaps_intact() || memcmp(abits.data(), a.buf.data, abits.size() * sizeof(c8)) != 0) {
                ADD_FAILURE() << name << " wrote outside x: " << what;
                failed++;
              }
              for (int64_t i = 0; i < n; i++) {
                if (!same_value(got[(size_t)i], model[(size_t)i])) {
                  ADD_FAILURE() << name << " vs model: x[" << i << "] = " << str(got[(size_t)i]) << ", expected "
                                << str(model[(size_t)i]) << "; " << what;
                  failed++;
                  break;
                }
                if (set == 0 && !within(got[(size_t)i], want[(size_t)i], scale[(size_t)i], (n + 4) * 4 * eps<c8>())) {
                  ADD_FAILURE() << "vs long double: x[" << i << "] = " << str(got[(size_t)i]) << "; " << what;
                  failed++;
                  break;
                }
              }
            }
          }
}

}  // namespace
