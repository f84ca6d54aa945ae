// The walk of the x-level complex double TRSM, seen through the linker: the routines it calls
// (block kernels, GEMM, subnormal scan, the solver that divides) are wrapped (-Wl,--wrap in
// CMakeLists.txt) and recorded, the kernels and GEMM stubbed. The recorded calls are compared
// with a sequence generated from the table of cases and the block boundaries of the description
// (one GEMM after every block, also when its update is empty), and with its worked example.
#include <algorithm>

#include "ztrsm_test.h"

namespace {
using namespace zt;

// One recorded call: routine, sizes, letters (as pointers: the caller's strings must travel
// unchanged to the kernels), operand addresses and scalars.
struct event {
  std::string fn;
  int64_t m = 0, n = 0, k = 0;
  const char *s[4] = {};
  std::string ta, tb;
  const void *p1 = nullptr, *p2 = nullptr, *p3 = nullptr;
  const void *alpha = nullptr;  // kernels and the divider: the caller's alpha pointer
  std::string scal;             // GEMM: alpha and beta bits
  const void *ld1 = nullptr, *ld2 = nullptr;  // kernels and the divider: the caller's lda, ldb
  int64_t lds[3] = {};                         // GEMM: its three leading dimensions
  bool operator==(const event &o) const {
    return fn == o.fn && m == o.m && n == o.n && k == o.k && std::equal(s, s + 4, o.s) && ta == o.ta &&
           tb == o.tb && p1 == o.p1 && p2 == o.p2 && p3 == o.p3 && alpha == o.alpha && scal == o.scal &&
           ld1 == o.ld1 && ld2 == o.ld2 && std::equal(lds, lds + 3, o.lds);
  }
};

struct recorder {
  bool active = false;
  int denormal_answer = 0;
  const void *a = nullptr, *b = nullptr;
  int64_t lda = 1, ldb = 1;
  std::vector<event> events;
} rec;

std::string pos(const void *p) {
  if (!p) return "null";
  auto off = [](const void *base, const void *q) { return ((const char *)q - (const char *)base) / 16; };
  int64_t oa = off(rec.a, p), ob = off(rec.b, p);
  char buf[64];
  // B lies far from A (separate allocations); take the nearer base.
  if (llabs(oa) <= llabs(ob)) snprintf(buf, sizeof buf, "A(%lld,%lld)", (long long)(oa % rec.lda), (long long)(oa / rec.lda));
  else snprintf(buf, sizeof buf, "B(%lld,%lld)", (long long)(ob % rec.ldb), (long long)(ob / rec.ldb));
  return buf;
}
std::string show(const event &e) {
  char buf[320];
  snprintf(buf, sizeof buf, "%s m=%lld n=%lld k=%lld %s%s %s %s %s %s", e.fn.c_str(), (long long)e.m, (long long)e.n,
           (long long)e.k, e.ta.c_str(), e.tb.c_str(), pos(e.p1).c_str(), pos(e.p2).c_str(), pos(e.p3).c_str(),
           e.scal.c_str());
  return buf;
}
std::string bits(const c16 *v) {
  char buf[64];
  snprintf(buf, sizeof buf, "(%a,%a)", v->re, v->im);
  return buf;
}

}  // namespace

#define STD_ARGS                                                                                          \
  const char *side, const char *uplo, const char *transa, const char *diag, const qor_int *m, const qor_int *n, \
      const c16 *alpha, const c16 *a, const qor_int *lda, c16 *b, const qor_int *ldb, int l1, int l2, int l3, int l4
#define WRAP_STD(name)                                                         \
  extern "C" void __real_qor_blas_def_##name(STD_ARGS);                        \
  extern "C" void __wrap_qor_blas_def_##name(STD_ARGS) {                       \
    if (!rec.active) return __real_qor_blas_def_##name(side, uplo, transa, diag, m, n, alpha, a, lda, b, ldb, l1, l2, l3, l4); \
    event e;                                                                   \
    e.fn = #name;                                                              \
    e.m = *m, e.n = *n;                                                        \
    e.s[0] = side, e.s[1] = uplo, e.s[2] = transa, e.s[3] = diag;              \
    e.p1 = a, e.p2 = b, e.alpha = alpha, e.ld1 = lda, e.ld2 = ldb;             \
    rec.events.push_back(e);                                                   \
  }
WRAP_STD(ztrsmlun)
WRAP_STD(ztrsmlln)
WRAP_STD(ztrsmlt)
WRAP_STD(ztrsmrn)
WRAP_STD(ztrsmrt)
WRAP_STD(ztrsm_pst)

extern "C" int __real_qor_blas_def_ztrsm_has_denormal(const qor_int *n, const c16 *x, const qor_int *inc);
extern "C" int __wrap_qor_blas_def_ztrsm_has_denormal(const qor_int *n, const c16 *x, const qor_int *inc) {
  if (!rec.active) return __real_qor_blas_def_ztrsm_has_denormal(n, x, inc);
  event e;
  e.fn = "ztrsm_has_denormal";
  e.m = *n, e.k = *inc, e.p1 = x;
  rec.events.push_back(e);
  return rec.denormal_answer;
}

#define GEMM_ARGS                                                                                              \
  const char *ta, const char *tb, const qor_int *m, const qor_int *n, const qor_int *k, const c16 *alpha, const c16 *a, \
      const qor_int *lda, const c16 *b, const qor_int *ldb, const c16 *beta, c16 *c, const qor_int *ldc, int l1, int l2
extern "C" void __real_qor_blas_def_xzgemm(GEMM_ARGS);
extern "C" void __wrap_qor_blas_def_xzgemm(GEMM_ARGS) {
  if (!rec.active) return __real_qor_blas_def_xzgemm(ta, tb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc, l1, l2);
  event e;
  e.fn = "xzgemm";
  e.m = *m, e.n = *n, e.k = *k;
  e.ta = ta, e.tb = tb;
  e.p1 = a, e.p2 = b, e.p3 = c;
  e.scal = bits(alpha) + " " + bits(beta);
  e.lds[0] = *lda, e.lds[1] = *ldb, e.lds[2] = *ldc;
  rec.events.push_back(e);
}

namespace {

// The calls the description gives for one case (alpha nonzero, no routing).
std::vector<event> expected(const letters &l, int64_t m, int64_t n, const c16 *alpha, const c16 *a, const int64_t *lda,
                            c16 *b, const int64_t *ldb) {
  const bool left = l.left(), upper = l.upper();
  const int op = l.op();
  // The table: kernel, direction.
  std::string kernel;
  bool forward;
  if (left && op == 'N') kernel = upper ? "ztrsmlun" : "ztrsmlln", forward = !upper;
  else if (left) kernel = "ztrsmlt", forward = upper;
  else if (op == 'N') kernel = "ztrsmrn", forward = upper;
  else kernel = "ztrsmrt", forward = !upper;
  const std::string t = op == 'N' ? "N" : op == 'T' ? "T" : "C";
  const int64_t size = left ? m : n;
  auto A = [&](int64_t i, int64_t j) { return (const void *)(a + i + j * *lda); };
  auto B = [&](int64_t i, int64_t j) { return (const void *)(b + i + j * *ldb); };
  const c16 minus_one = {-1, -0.0}, one = {1, 0};
  std::vector<std::pair<int64_t, int64_t>> blocks;
  if (forward)
    for (int64_t k = 0; 32 * k <= size - 1; k++) blocks.push_back({32 * k, std::min(32 * k + 31, size - 1)});
  else
    for (int64_t e = size - 1; e >= 0; e -= 32) blocks.push_back({std::max<int64_t>(0, e - 31), e});
  std::vector<event> out;
  for (auto blk : blocks) {
    const int64_t F = blk.first, e = blk.second + 1, nb = e - F;
    event kv;
    kv.fn = kernel;
    kv.m = left ? nb : m, kv.n = left ? n : nb;
    kv.s[0] = l.side, kv.s[1] = l.uplo, kv.s[2] = l.transa, kv.s[3] = l.diag;
    kv.p1 = A(F, F), kv.p2 = left ? B(F, 0) : B(0, F);
    kv.alpha = alpha, kv.ld1 = lda, kv.ld2 = ldb;
    out.push_back(kv);
    event g;
    g.fn = "xzgemm";
    g.scal = bits(&minus_one) + " " + bits(&one);
    // "after": forward walks update what follows the block, backward ones what precedes it.
    const bool after = forward;
    if (left) {
      g.m = after ? size - e : F, g.n = n, g.k = nb;
      g.ta = t, g.tb = "N";
      // N: A(rows, J); T/C: transpose of A(J, rows).
      g.p1 = op == 'N' ? (after ? A(e, F) : A(0, F)) : (after ? A(F, e) : A(F, 0));
      g.p2 = B(F, 0);
      g.p3 = after ? B(e, 0) : B(0, 0);
      g.lds[0] = *lda, g.lds[1] = *ldb, g.lds[2] = *ldb;
    } else {
      g.m = m, g.n = after ? size - e : F, g.k = nb;
      g.ta = "N", g.tb = t;
      g.p1 = B(0, F);
      // N: A(J, columns); T/C: transpose of A(columns, J).
      g.p2 = op == 'N' ? (after ? A(F, e) : A(F, 0)) : (after ? A(e, F) : A(0, F));
      g.p3 = after ? B(0, e) : B(0, 0);
      g.lds[0] = *ldb, g.lds[1] = *lda, g.lds[2] = *ldb;
    }
    out.push_back(g);
  }
  return out;
}

void compare(const std::vector<event> &got, const std::vector<event> &want, const std::string &what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t i = 0; i < got.size(); i++)
    ASSERT_TRUE(got[i] == want[i]) << what << " call " << i << ": " << show(got[i]) << " want " << show(want[i]);
}

// Sizes around the block of 32; n (or m) small, as the stubs compute nothing.
TEST(Walk, CallsFollowTheTable) {
  const int64_t sizes[] = {1, 31, 32, 33, 64, 65, 70, 100};
  for (const letters &l : all_letters(true))
    for (int64_t size : sizes) {
      int64_t m = l.left() ? size : 3, n = l.left() ? 2 : size, lda = size + 1, ldb = m + 2;
      mat a(size, size, lda, 0), b(m, n, ldb, 8);
      fill_triangle(a, l.upper(), l.unit(), (uint64_t)size);
      b.fill(5);
      const c16 alpha = {2, 1};
      rec = recorder();
      rec.a = a.p(), rec.b = b.p(), rec.lda = lda, rec.ldb = ldb;
      rec.active = true;
      qor_blas_kernel_sets[0].xztrsm(l.side, l.uplo, l.transa, l.diag, &m, &n, &alpha, a.p(), &lda, b.p(), &ldb, 1,
                                     1, 1, 1);
      rec.active = false;
      std::vector<event> want;
      if (!l.unit()) {
        event s;
        s.fn = "ztrsm_has_denormal";
        s.m = size, s.k = lda + 1, s.p1 = a.p();
        want.push_back(s);
      }
      for (const event &e : expected(l, m, n, &alpha, a.p(), &lda, b.p(), &ldb)) want.push_back(e);
      compare(rec.events, want, str(l) + " size " + std::to_string(size));
      if (HasFatalFailure()) return;
    }
}

// The description's example: backward with m = 70 solves rows 38-69, 6-37, then 0-5.
TEST(Walk, BackwardBlocksOfSeventy) {
  int64_t m = 70, n = 4, lda = 71, ldb = 72;
  mat a(m, m, lda, 0), b(m, n, ldb, 0);
  fill_triangle(a, true, false, 1);
  const c16 alpha = {1, 0};
  rec = recorder();
  rec.a = a.p(), rec.b = b.p(), rec.lda = lda, rec.ldb = ldb;
  rec.active = true;
  qor_blas_kernel_sets[0].xztrsm("L", "U", "N", "N", &m, &n, &alpha, a.p(), &lda, b.p(), &ldb, 1, 1, 1, 1);
  rec.active = false;
  const int64_t first[] = {38, 6, 0}, rows[] = {32, 32, 6}, above[] = {38, 6, 0};
  ASSERT_EQ(rec.events.size(), 7u);
  for (int i = 0; i < 3; i++) {
    const event &k = rec.events[1 + 2 * i], &g = rec.events[2 + 2 * i];
    EXPECT_EQ(k.p1, a.p() + first[i] * (lda + 1));
    EXPECT_EQ(k.m, rows[i]);
    EXPECT_EQ(g.m, above[i]);  // the last update is empty
    EXPECT_EQ(g.k, rows[i]);
  }
}

// A subnormal diagonal (the scan answers 1), or a huge one (the scan answers 0): the eleven
// arguments go unchanged to the solver that divides and nothing else is called; a unit diagonal
// is not scanned; alpha zero after a clean scan calls nothing more.
TEST(Walk, Routing) {
  int64_t m = 40, n = 36;
  for (const letters &l : all_letters()) {
    const int64_t order = l.left() ? m : n;
    int64_t lda = order + 2, ldb = m + 1;
    mat a(order, order, lda, 0), b(m, n, ldb, 0);
    fill_triangle(a, l.upper(), l.unit(), 2);
    b.fill(3);
    const c16 alpha = {0.5, 0};
    for (int answer : {1, 0}) {
      if (l.unit() && answer == 1) continue;
      c16 saved = a.at(order - 1, order - 1);
      if (answer == 0 && !l.unit()) a.at(order - 1, order - 1) = c16{1.7e308, 0};
      rec = recorder();
      rec.a = a.p(), rec.b = b.p(), rec.lda = lda, rec.ldb = ldb;
      rec.denormal_answer = answer;
      rec.active = true;
      qor_blas_kernel_sets[0].xztrsm(l.side, l.uplo, l.transa, l.diag, &m, &n, &alpha, a.p(), &lda, b.p(), &ldb, 1,
                                     1, 1, 1);
      rec.active = false;
      a.at(order - 1, order - 1) = saved;
      if (l.unit()) {
        ASSERT_FALSE(rec.events.empty());
        EXPECT_NE(rec.events[0].fn, "ztrsm_has_denormal") << str(l);
        continue;
      }
      ASSERT_EQ(rec.events.size(), 2u) << str(l);
      EXPECT_EQ(rec.events[0].fn, "ztrsm_has_denormal");
      const event &p = rec.events[1];
      EXPECT_EQ(p.fn, "ztrsm_pst");
      EXPECT_TRUE(p.s[0] == l.side && p.s[1] == l.uplo && p.s[2] == l.transa && p.s[3] == l.diag) << str(l);
      EXPECT_EQ(p.m, m);
      EXPECT_EQ(p.n, n);
      EXPECT_TRUE(p.alpha == &alpha && p.p1 == a.p() && p.ld1 == &lda && p.p2 == b.p() && p.ld2 == &ldb) << str(l);
    }
    // alpha zero: the scan (stored diagonal) and nothing else.
    const c16 zero = {0, 0};
    rec = recorder();
    rec.a = a.p(), rec.b = b.p(), rec.lda = lda, rec.ldb = ldb;
    rec.active = true;
    qor_blas_kernel_sets[0].xztrsm(l.side, l.uplo, l.transa, l.diag, &m, &n, &zero, a.p(), &lda, b.p(), &ldb, 1, 1,
                                   1, 1);
    rec.active = false;
    EXPECT_EQ(rec.events.size(), l.unit() ? 0u : 1u) << str(l);
  }
}

}  // namespace
