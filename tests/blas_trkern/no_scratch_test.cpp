// The triangular solves and multiplies take no scratch memory: with every allocation of the
// memory manager failing (and no pooled buffer left to reuse) each routine of every set gives
// the bits it gives with memory available.
#include "service/mem.h"
#include "trmv_in_model.h"

namespace {
using namespace tk;

// Runs every routine on one shape and returns the concatenated results.
std::vector<unsigned char> run_all(int set) {
  std::vector<unsigned char> out;
  auto keep = [&](const void *p, size_t bytes) {
    out.insert(out.end(), (const unsigned char *)p, (const unsigned char *)p + bytes);
  };
  const qor_blas_kernel_set &k = qor_blas_kernel_sets[set];
  for (const letters &l : letter_table())
    for (int64_t inc : {1, -2}) {
      int64_t n = 150, lda = 151;
      auto one = [&](auto tag) {
        typedef decltype(tag) T;
        matrix<T> a(n, lda, 8);
        rng r(3);
        fill_triangle(a, l.uplo[0] == 'U' || l.uplo[0] == 'u', false, [&](int64_t i, int64_t j) {
          return i == j ? mk<T>(2.0, 0.5) : mul(rnd<T>(r), mk<T>(1.0 / 150));
        });
        vector<T> x(n, inc, 0), y(n, inc, 0);
        for (int64_t i = 0; i < n; i++) x[i] = y[i] = rnd<T>(r);
        int64_t nb = 37;
        if constexpr (std::is_same_v<T, float>) {
          k.xstrsv(l.uplo, l.trans, l.diag, &n, a.buf.data, &lda, x.ptr(), &inc, 1, 1, 1);
          trmv_in_of<T>(set)(l.uplo, l.trans, l.diag, &nb, a.buf.data, &lda, y.ptr(), &inc, 1, 1, 1);
        } else if constexpr (std::is_same_v<T, double>) {
          k.xdtrsv(l.uplo, l.trans, l.diag, &n, a.buf.data, &lda, x.ptr(), &inc, 1, 1, 1);
          trmv_in_of<T>(set)(l.uplo, l.trans, l.diag, &nb, a.buf.data, &lda, y.ptr(), &inc, 1, 1, 1);
        } else {
          k.xctrsv(l.uplo, l.trans, l.diag, &n, a.buf.data, &lda, x.ptr(), &inc, 1, 1, 1);
          k.xctrmv(l.uplo, l.trans, l.diag, &n, a.buf.data, &lda, y.ptr(), &inc, 1, 1, 1);
        }
        keep(x.buf.data, x.buf.count * sizeof(T));
        keep(y.buf.data, y.buf.count * sizeof(T));
      };
      one(0.0f);
      one(0.0);
      one(c8{});
    }
  return out;
}

TEST(NoScratch, SameBitsWhenAllocationsFail) {
  std::vector<std::vector<unsigned char>> normal;
  for (int set = 0; set < 8; set++) normal.push_back(run_all(set));
  qor_serv_free_buffers();
  qor_serv_test_fail_allocations(1);
  ASSERT_EQ(qor_serv_allocate(4096, 64), nullptr);
  for (int set = 0; set < 8; set++)
    EXPECT_TRUE(run_all(set) == normal[(size_t)set]) << qor_blas_kernel_sets[set].name;
  qor_serv_test_fail_allocations(0);
}

}  // namespace
