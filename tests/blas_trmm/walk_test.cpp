// The walk of the blocked TRMM routines, seen through the linker: every routine they call (the
// set's GEMM, the next level, the leaves) and the scratch allocator are wrapped (-Wl,--wrap in
// CMakeLists.txt). While a recording runs, the routine called from the test runs for real and
// the calls it makes are recorded and stubbed; otherwise every wrapper hands the call straight on.
//
// The recorded sequences are compared with an independent generator written from the tables of
// sizes and GEMM updates, and with the worked examples.
#include <map>
#include <string>

#include "trmm_models.h"
#include "common/blas_wrap_args.h"

namespace {
using namespace tm_test;

// One recorded call: the routine, its sizes, its operands as (row, column) positions in the
// test's A and B (1-based), the scalars and option strings it received.
struct event {
  std::string fn;
  int64_t m = 0, n = 0, k = 0;
  std::string ta, tb;      // GEMM letters as received (whole strings)
  std::string p1, p2, p3;  // leaf: A, B; GEMM: first operand, second operand, C
  std::string scal;        // alpha ("=" for the caller's own), GEMM's beta, "=" per caller's string
  bool operator==(const event &o) const {
    return fn == o.fn && m == o.m && n == o.n && k == o.k && ta == o.ta && tb == o.tb && p1 == o.p1 && p2 == o.p2 &&
           p3 == o.p3 && scal == o.scal;
  }
};
std::string show(const event &e) {
  char buf[300];
  snprintf(buf, sizeof buf, "%s %s,%s m=%lld n=%lld k=%lld %s %s %s %s", e.fn.c_str(), e.ta.c_str(), e.tb.c_str(),
           (long long)e.m, (long long)e.n, (long long)e.k, e.p1.c_str(), e.p2.c_str(), e.p3.c_str(), e.scal.c_str());
  return buf;
}

struct recorder {
  bool active = false;
  int depth = 0;
  std::vector<event> events;
  // Bases of the test's matrices, to name operand positions; the caller's alpha and strings.
  const void *a = nullptr, *b = nullptr, *alpha = nullptr;
  int64_t lda = 1, ldb = 1;
  size_t elem = 8;
  const char *strings[4] = {};
  int64_t allocations = 0;
} rec;

std::string where(const void *p) {
  auto pos = [](const void *base, int64_t ld, const void *q, char name) {
    int64_t off = ((const char *)q - (const char *)base) / (int64_t)rec.elem;
    char buf[64];
    snprintf(buf, sizeof buf, "%c(%lld,%lld)", name, (long long)(off % ld + 1), (long long)(off / ld + 1));
    return std::string(buf);
  };
  // B lies far above A (separate regions of a fake address space).
  if ((const char *)p >= (const char *)rec.b) return pos(rec.b, rec.ldb, p, 'B');
  return pos(rec.a, rec.lda, p, 'A');
}
template <class T> std::string alpha_of(const T *v) { return (const void *)v == rec.alpha ? "=" : str(*v); }
std::string opts(std::initializer_list<const char *> got) {
  std::string out;
  int i = 4 - (int)got.size();
  for (const char *s : got) out += s == rec.strings[i++] ? "=" : std::string("'") + s + "'";
  return out;
}

}  // namespace

// ---- wrappers -------------------------------------------------------------------------------
#define WRAP_STD(name, T)                                                                    \
  extern "C" void __real_qor_blas_def_##name(STD_ARGS(T));                                   \
  extern "C" void __wrap_qor_blas_def_##name(STD_ARGS(T)) {                                  \
    if (rec.active && rec.depth == 1) {                                                      \
      event e;                                                                               \
      e.fn = #name;                                                                          \
      e.m = *m, e.n = *n;                                                                    \
      e.p1 = where(a), e.p2 = where(b);                                                      \
      e.scal = alpha_of(alpha) + " " + opts({side, uplo, transa, diag});                     \
      rec.events.push_back(e);                                                               \
      return;                                                                                \
    }                                                                                        \
    rec.depth++;                                                                             \
    __real_qor_blas_def_##name(STD_PASS);                                                    \
    rec.depth--;                                                                             \
  }
WRAP_STD(xstrmm, float)
WRAP_STD(xdtrmm, double)
WRAP_STD(xctrmm, c8)
WRAP_STD(xztrmm, c16)
WRAP_STD(strmm_l1, float)
WRAP_STD(strmm_l2, float)
WRAP_STD(dtrmm_l1, double)
WRAP_STD(dtrmm_l2, double)
WRAP_STD(ctrmm_l1, c8)
WRAP_STD(ztrmm_l1, c16)
WRAP_STD(strmm_inn, float)
WRAP_STD(dtrmm_inn, double)

#define WRAP_LEFT(name, T)                                                                   \
  extern "C" void __real_qor_blas_def_##name(const char *diag, const qor_int *m, const qor_int *n, const T *alpha, \
                                             const T *a, const qor_int *lda, T *b, const qor_int *ldb, int l1); \
  extern "C" void __wrap_qor_blas_def_##name(const char *diag, const qor_int *m, const qor_int *n, const T *alpha, \
                                             const T *a, const qor_int *lda, T *b, const qor_int *ldb, int l1) { \
    if (rec.active && rec.depth == 1) {                                                      \
      event e;                                                                               \
      e.fn = #name;                                                                          \
      e.m = *m, e.n = *n;                                                                    \
      e.p1 = where(a), e.p2 = where(b);                                                      \
      e.scal = alpha_of(alpha) + " " + opts({diag});                                         \
      rec.events.push_back(e);                                                               \
      return;                                                                                \
    }                                                                                        \
    rec.depth++;                                                                             \
    __real_qor_blas_def_##name(diag, m, n, alpha, a, lda, b, ldb, l1);                       \
    rec.depth--;                                                                             \
  }
WRAP_LEFT(strmml_lun, float)
WRAP_LEFT(strmml_lln, float)
WRAP_LEFT(strmml_lut, float)
WRAP_LEFT(strmml_llt, float)
WRAP_LEFT(dtrmml_lun, double)
WRAP_LEFT(dtrmml_lln, double)
WRAP_LEFT(dtrmml_lut, double)
WRAP_LEFT(dtrmml_llt, double)
WRAP_LEFT(dtrmml2x2_lun, double)
WRAP_LEFT(dtrmml2x2_lln, double)
WRAP_LEFT(dtrmml2x2_lut, double)
WRAP_LEFT(dtrmml2x2_llt, double)

#define WRAP_GEMM(name, T)                                                                   \
  extern "C" void __real_qor_blas_def_##name(GEMM_ARGS(T));                                  \
  extern "C" void __wrap_qor_blas_def_##name(GEMM_ARGS(T)) {                                 \
    if (rec.active && rec.depth == 1) {                                                      \
      event e;                                                                               \
      e.fn = #name;                                                                          \
      e.m = *m, e.n = *n, e.k = *k;                                                          \
      e.ta = ta, e.tb = tb;                                                                  \
      e.p1 = where(a), e.p2 = where(b), e.p3 = where(c);                                     \
      e.scal = alpha_of(alpha) + " " + str(*beta);                                           \
      rec.events.push_back(e);                                                               \
      return;                                                                                \
    }                                                                                        \
    rec.depth++;                                                                             \
    __real_qor_blas_def_##name(ta, tb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc, l1, l2); \
    rec.depth--;                                                                             \
  }
WRAP_GEMM(xsgemm, float)
WRAP_GEMM(xdgemm, double)
WRAP_GEMM(xcgemm, c8)
WRAP_GEMM(xzgemm, c16)

extern "C" void *__real_qor_serv_allocate(uint64_t size, int alignment);
extern "C" void *__wrap_qor_serv_allocate(uint64_t size, int alignment) {
  if (rec.active) rec.allocations++;
  return __real_qor_serv_allocate(size, alignment);
}

namespace {

std::string at(char name, int64_t i, int64_t j) {
  char buf[64];
  snprintf(buf, sizeof buf, "%c(%lld,%lld)", name, (long long)i, (long long)j);
  return buf;
}
template <class T> const char *prefix() {
  return std::is_same_v<T, float> ? "s" : std::is_same_v<T, double> ? "d" : std::is_same_v<T, c8> ? "c" : "z";
}

// The calls of one routine for one case, 1-based, straight from the tables of sizes and GEMM
// updates. The routine under test receives the alpha 2.5 (complex (2.5, -1)) and the caller's
// strings; every leaf and GEMM must receive that alpha by the caller's address.
template <class T> std::vector<event> expected(level_id level, const call_shape &c, int64_t m, int64_t n) {
  std::vector<event> out;
  if (n == 0) return out;
  const int cas = case_index(c);
  const level_sizes z = sizes<T>(level, cas);
  const bool fw = forward_walk(cas);
  const int64_t order = c.left ? m : n, width = c.left ? n : m;
  const std::string p = prefix<T>();
  const std::string form = std::string(c.upper ? "u" : "l") + (c.op == 'N' ? "n" : "t");
  const bool real_x = level == LX && !is_cplx<T>;
  const std::string none = real_x ? "No transpose" : "N",
                    t = real_x ? "Transpose" : std::string(1, (char)c.op);
  for (int64_t c0 = 1; c0 <= width; c0 += z.P) {
    const int64_t w = std::min(z.P, width - c0 + 1);
    std::vector<std::pair<int64_t, int64_t>> blocks;  // (first, last)
    if (fw)
      for (int64_t i0 = 1; i0 <= order; i0 += z.S) blocks.push_back({i0, std::min(order, i0 + z.S - 1)});
    else
      for (int64_t i1 = order; i1 >= 1; i1 -= z.S) blocks.push_back({std::max<int64_t>(1, i1 - z.S + 1), i1});
    for (auto [i0, i1] : blocks) {
      const int64_t s = i1 - i0 + 1;
      event leaf;
      leaf.m = c.left ? s : w, leaf.n = c.left ? w : s;
      leaf.p1 = at('A', i0, i0);
      leaf.p2 = c.left ? at('B', i0, c0) : at('B', c0, i0);
      leaf.scal = "= ====";
      if (level == LX) leaf.fn = p + "trmm_l1";
      else if (level == L1) leaf.fn = p + "trmm_l2";
      else if (!c.left) leaf.fn = p + "trmm_inn";
      else {
        leaf.fn = p + "trmml" + (p == "d" && s % 2 == 0 && w % 2 == 0 ? "2x2" : "") + "_l" + form;
        leaf.scal = "= =";
      }
      out.push_back(leaf);
      const int64_t k = fw ? order - i1 : i0 - 1;
      if (k == 0 && !z.always) continue;
      event g;
      g.fn = std::string("x") + p + "gemm";
      g.scal = "= " + str(mk<T>(1));
      g.k = k;
      g.m = c.left ? s : w, g.n = c.left ? w : s;
      g.p3 = c.left ? at('B', i0, c0) : at('B', c0, i0);
      // The conjugate transposes update as the transposes: LUC as LUT, LLC as LLT, RUC as RUT,
      // RLC as RLT.
      switch (cas < 8 ? cas : cas < 10 ? cas - 6 : cas - 4) {
        case 0: g.ta = none, g.tb = none, g.p1 = at('A', i0, i1 + 1), g.p2 = at('B', i1 + 1, c0); break;
        case 1: g.ta = none, g.tb = none, g.p1 = at('A', i0, 1), g.p2 = at('B', 1, c0); break;
        case 2: g.ta = t, g.tb = none, g.p1 = at('A', 1, i0), g.p2 = at('B', 1, c0); break;
        case 3: g.ta = t, g.tb = none, g.p1 = at('A', i1 + 1, i0), g.p2 = at('B', i1 + 1, c0); break;
        case 4: g.ta = none, g.tb = none, g.p1 = at('B', c0, 1), g.p2 = at('A', 1, i0); break;
        case 5: g.ta = none, g.tb = none, g.p1 = at('B', c0, i1 + 1), g.p2 = at('A', i1 + 1, i0); break;
        case 6: g.ta = none, g.tb = t, g.p1 = at('B', c0, i1 + 1), g.p2 = at('A', i0, i1 + 1); break;
        default: g.ta = none, g.tb = t, g.p1 = at('B', c0, 1), g.p2 = at('A', i0, 1); break;
      }
      out.push_back(g);
    }
  }
  return out;
}

// Runs one routine of the def set with every callee stubbed, on fake bases (nothing but alpha
// is read), and returns what it called.
template <class T>
std::vector<event> record(std_fn<T> *fn, const letters &l, int64_t m, int64_t n, int64_t lda, int64_t ldb,
                          T alpha_value = mk<T>(2.5, -1)) {
  rec = recorder();
  rec.a = (const void *)(uintptr_t)0x100000000ull;
  rec.b = (const void *)(uintptr_t)0x10000000000ull;
  rec.lda = lda, rec.ldb = ldb, rec.elem = sizeof(T);
  // The caller's strings in writable storage, so no literal of the library can share their
  // address.
  static char s[4][2];
  const char *src[4] = {l.side, l.uplo, l.transa, l.diag};
  for (int i = 0; i < 4; i++) s[i][0] = src[i][0], s[i][1] = 0, rec.strings[i] = s[i];
  static T alpha;
  alpha = alpha_value;
  rec.alpha = &alpha;
  rec.active = true;
  fn(s[0], s[1], s[2], s[3], &m, &n, &alpha, (const T *)rec.a, &lda, (T *)rec.b, &ldb, 1, 1, 1, 1);
  rec.active = false;
  EXPECT_EQ(rec.allocations, 0) << "the walk allocates nothing";
  return rec.events;
}

bool same_sequence(const std::vector<event> &got, const std::vector<event> &want, const std::string &what) {
  for (size_t i = 0; i < std::max(got.size(), want.size()); i++) {
    if (i >= got.size() || i >= want.size() || !(got[i] == want[i])) {
      ADD_FAILURE() << what << ": call " << i << " of " << got.size() << " got "
                    << (i < got.size() ? show(got[i]) : "nothing") << "\n  want "
                    << (i < want.size() ? show(want[i]) : "nothing");
      return false;
    }
  }
  return true;
}

// Every routine, every case: two full blocks and a short one by two full panels and a narrow
// one, one block by one panel, one more than a block, 1 x 1, m or n zero.
template <class T> void all_walks(const std::vector<std::pair<level_id, std_fn<T> *>> &routines) {
  std::vector<const char *> ops = {"N", "T"};
  if (is_cplx<T>) ops.push_back("C");
  for (auto &[level, fn] : routines)
    for (const char *side : {"L", "R"})
      for (const char *uplo : {"U", "L"})
        for (const char *op : ops) {
          const letters l = {side, uplo, op, "U"};
          const call_shape c = {side[0] == 'L', uplo[0] == 'U', true, op[0]};
          const level_sizes z = sizes<T>(level, case_index(c));
          const int64_t orders[] = {2 * z.S + 5, z.S, z.S + 1, 1, 0, 7, 4},
                        widths[] = {2 * z.P + 3, z.P, 1, 1, 5, 0, z.P + 1};
          for (int v = 0; v < 7; v++) {
            const int64_t order = orders[v], width = widths[v];
            const int64_t m = c.left ? order : width, n = c.left ? width : order;
            const int64_t lda = std::max<int64_t>(order, 1) + 3, ldb = std::max<int64_t>(m, 1) + 1;
            if (!same_sequence(record<T>(fn, l, m, n, lda, ldb), expected<T>(level, c, m, n),
                               std::string(prefix<T>()) + " level " + std::to_string(level) + " " + str(l) +
                                   " m=" + std::to_string(m) + " n=" + std::to_string(n)))
              return;
          }
        }
}

TEST(Walk, SingleEveryRoutineAndCase) {
  all_walks<float>({{LX, qor_blas_kernel_sets[0].xstrmm}, {L1, qor_blas_def_strmm_l1}, {L2, qor_blas_def_strmm_l2}});
}
TEST(Walk, DoubleEveryRoutineAndCase) {
  all_walks<double>({{LX, qor_blas_kernel_sets[0].xdtrmm}, {L1, qor_blas_def_dtrmm_l1}, {L2, qor_blas_def_dtrmm_l2}});
}
TEST(Walk, ComplexXLevelEveryCase) {
  all_walks<c8>({{LX, qor_blas_kernel_sets[0].xctrmm}});
  all_walks<c16>({{LX, qor_blas_kernel_sets[0].xztrmm}});
}

// Worked examples, call by call.
TEST(Walk, WorkedExamples) {
  auto only = [](const std::vector<event> &ev, bool gemm) {
    std::vector<event> out;
    for (const event &e : ev)
      if ((e.fn[0] == 'x') == gemm) out.push_back(e);
    return out;
  };
  {
    // strmm_l1, LLN, m = 600, n = 1100: panels of columns 1-512, 513-1024, 1025-1100; in each,
    // blocks of rows 345-600, 89-344, 1-88, with GEMM k = 344, 88 and 0.
    auto ev = record<float>(qor_blas_def_strmm_l1, {"L", "L", "N", "N"}, 600, 1100, 600, 600);
    ASSERT_EQ(ev.size(), 18u);
    const int64_t c0[3] = {1, 513, 1025}, w[3] = {512, 512, 76}, i0[3] = {345, 89, 1}, k[3] = {344, 88, 0};
    for (int p = 0; p < 3; p++)
      for (int b = 0; b < 3; b++) {
        const event &lf = ev[(size_t)(6 * p + 2 * b)], &g = ev[(size_t)(6 * p + 2 * b + 1)];
        EXPECT_EQ(show(lf), "strmm_l2 , m=" + std::to_string(b == 2 ? 88 : 256) + " n=" + std::to_string(w[p]) +
                                " k=0 " + at('A', i0[b], i0[b]) + " " + at('B', i0[b], c0[p]) + "  = ====");
        EXPECT_EQ(show(g), "xsgemm N,N m=" + std::to_string(b == 2 ? 88 : 256) + " n=" + std::to_string(w[p]) +
                               " k=" + std::to_string(k[b]) + " " + at('A', i0[b], 1) + " " + at('B', 1, c0[p]) + " " +
                               at('B', i0[b], c0[p]) + " = 1");
      }
  }
  {
    // strmm_l1, LUN, m = 600: blocks of rows 1-256, 257-512, 513-600, GEMM k = 344 and 88, no
    // GEMM after the last block.
    auto ev = record<float>(qor_blas_def_strmm_l1, {"L", "U", "N", "N"}, 600, 7, 600, 600);
    ASSERT_EQ(ev.size(), 5u);
    EXPECT_EQ(show(ev[0]), "strmm_l2 , m=256 n=7 k=0 A(1,1) B(1,1)  = ====");
    EXPECT_EQ(show(ev[1]), "xsgemm N,N m=256 n=7 k=344 A(1,257) B(257,1) B(1,1) = 1");
    EXPECT_EQ(show(ev[2]), "strmm_l2 , m=256 n=7 k=0 A(257,257) B(257,1)  = ====");
    EXPECT_EQ(show(ev[3]), "xsgemm N,N m=256 n=7 k=88 A(257,513) B(513,1) B(257,1) = 1");
    EXPECT_EQ(show(ev[4]), "strmm_l2 , m=88 n=7 k=0 A(513,513) B(513,1)  = ====");
  }
  {
    // dtrmm_l2, RUT, m = 150, n = 21: row panels 1-32, 33-64, 65-96, 97-128, 129-150; in each the
    // unblocked routine on columns 1-16, GEMM ('N', 'T', h, 16, 5) with B(r0, 17) and A(1, 17),
    // then the unblocked routine on columns 17-21 and a GEMM with k = 0.
    auto ev = record<double>(qor_blas_def_dtrmm_l2, {"R", "U", "T", "N"}, 150, 21, 21, 150);
    ASSERT_EQ(ev.size(), 20u);
    const int64_t r0[5] = {1, 33, 65, 97, 129};
    for (int p = 0; p < 5; p++) {
      const std::string h = std::to_string(p < 4 ? 32 : 22), r = std::to_string(r0[p]);
      EXPECT_EQ(show(ev[(size_t)(4 * p)]), "dtrmm_inn , m=" + h + " n=16 k=0 A(1,1) B(" + r + ",1)  = ====");
      EXPECT_EQ(show(ev[(size_t)(4 * p + 1)]),
                "xdgemm N,T m=" + h + " n=16 k=5 B(" + r + ",17) A(1,17) B(" + r + ",1) = 1");
      EXPECT_EQ(show(ev[(size_t)(4 * p + 2)]), "dtrmm_inn , m=" + h + " n=5 k=0 A(17,17) B(" + r + ",17)  = ====");
      EXPECT_EQ(show(ev[(size_t)(4 * p + 3)]),
                "xdgemm N,T m=" + h + " n=5 k=0 B(" + r + ",22) A(17,22) B(" + r + ",17) = 1");
    }
  }
  {
    // dtrmm_l2, LUN, m = 301, n = 271: blocks of 128, 128 and 45 rows in panels of 128, 128 and
    // 15 columns; the two-by-two kernel serves the 128 x 128 blocks, the general one the 45-row
    // blocks and every block of the 15-column panel.
    auto ev = only(record<double>(qor_blas_def_dtrmm_l2, {"L", "U", "N", "N"}, 301, 271, 301, 301), false);
    ASSERT_EQ(ev.size(), 9u);
    for (int p = 0; p < 3; p++)
      for (int b = 0; b < 3; b++) {
        const event &e = ev[(size_t)(3 * p + b)];
        EXPECT_EQ(e.m, b < 2 ? 128 : 45);
        EXPECT_EQ(e.n, p < 2 ? 128 : 15);
        EXPECT_EQ(e.fn, b < 2 && p < 2 ? "dtrmml2x2_lun" : "dtrmml_lun") << p << " " << b;
        EXPECT_EQ(e.p1, at('A', 1 + 128 * b, 1 + 128 * b));
      }
  }
  {
    // xdtrmm, left, no transposition, m = 300, one chunk. Lower: rows 45-300 first, adding
    // alpha*A(45:300, 1:44)*B(1:44, :); then rows 1-44 with no update. Upper: rows 1-256 with
    // alpha*A(1:256, 257:300)*B(257:300, :), then rows 257-300 with no update.
    auto lo = record<double>(qor_blas_kernel_sets[0].xdtrmm, {"L", "L", "N", "N"}, 300, 9, 300, 300);
    ASSERT_EQ(lo.size(), 3u);
    EXPECT_EQ(show(lo[0]), "dtrmm_l1 , m=256 n=9 k=0 A(45,45) B(45,1)  = ====");
    EXPECT_EQ(show(lo[1]), "xdgemm No transpose,No transpose m=256 n=9 k=44 A(45,1) B(1,1) B(45,1) = 1");
    EXPECT_EQ(show(lo[2]), "dtrmm_l1 , m=44 n=9 k=0 A(1,1) B(1,1)  = ====");
    auto up = record<double>(qor_blas_kernel_sets[0].xdtrmm, {"L", "U", "N", "N"}, 300, 9, 300, 300);
    ASSERT_EQ(up.size(), 3u);
    EXPECT_EQ(show(up[1]), "xdgemm No transpose,No transpose m=256 n=9 k=44 A(1,257) B(257,1) B(1,1) = 1");
    EXPECT_EQ(show(up[2]), "dtrmm_l1 , m=44 n=9 k=0 A(257,257) B(257,1)  = ====");
  }
  {
    // A triangle no larger than the block is one block: the leaf does all the work, no GEMM.
    for (const letters &l : {letters{"L", "L", "T", "N"}, letters{"R", "L", "T", "U"}})
      EXPECT_TRUE(only(record<double>(qor_blas_kernel_sets[0].xdtrmm, l, 128, 128, 128, 128), true).empty());
    // The complex members hand the caller's conjugate transpose to GEMM as "C", a plain transpose
    // as "T", whatever case the caller used.
    auto ev = only(record<c16>(qor_blas_kernel_sets[0].xztrmm, {"r", "u", "c", "n"}, 3, 70, 70, 3), true);
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(show(ev[0]), "xzgemm N,C m=3 n=64 k=6 B(1,65) A(1,65) B(1,1) = (1, 0)");
    ev = only(record<c8>(qor_blas_kernel_sets[0].xctrmm, {"l", "l", "t", "n"}, 300, 2, 300, 300), true);
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(show(ev[0]), "xcgemm T,N m=256 n=2 k=44 A(257,1) B(257,1) B(1,1) = (1, 0)");
  }
}

// n = 0 calls nothing and reads neither alpha nor anything else; m = 0 with n > 0 calls nothing;
// alpha = 0 clears B without reading A and calls nothing.
template <class T> void quick_returns(std_fn<T> *fn) {
  int64_t m = 5, n = 0, ld = 5;
  rec = recorder();
  rec.active = true;
  fn("L", "U", "N", "N", &m, &n, nullptr, nullptr, &ld, nullptr, &ld, 1, 1, 1, 1);
  m = 0, n = 4;
  T alpha = mk<T>(3, 1), b[1] = {mk<T>(7)};
  fn("R", "L", "T", "N", &m, &n, &alpha, nullptr, &ld, b, &ld, 1, 1, 1, 1);
  EXPECT_TRUE(same_value(b[0], mk<T>(7)));
  EXPECT_TRUE(rec.events.empty());
  // Complex alpha (0, -0) and real -0 are zero.
  const int64_t ldb = 7;
  mat<T> bm(5, 3, ldb, 8);
  for (size_t k = 0; k < bm.buf.count; k++) bm.buf[k] = k % 3 ? nanv<T>() : mk<T>(INFINITY, -INFINITY);
  const std::vector<T> before = bm.copy();
  m = 5, n = 3, ld = 7;
  for (const char *side : {"L", "R"}) {
    alpha = mk<T>(-0.0, -0.0);
    fn(side, "U", "T", "N", &m, &n, &alpha, nullptr, &ld, bm.p(), &ld, 1, 1, 1, 1);
    for (int64_t j = 0; j < 3; j++)
      for (int64_t i = 0; i < 7; i++) {
        if (i < 5) {
          EXPECT_TRUE(same_bits(bm.get(i, j), mk<T>(0))) << i << " " << j;
        } else if (j < 2) {
          EXPECT_TRUE(same_value(bm.get(i, j), before[(size_t)(i + j * ldb)])) << "past m";
        }
      }
  }
  EXPECT_TRUE(rec.events.empty());
  rec.active = false;
}
TEST(Walk, QuickReturns) {
  quick_returns<float>(qor_blas_kernel_sets[0].xstrmm);
  quick_returns<double>(qor_blas_kernel_sets[0].xdtrmm);
  quick_returns<c8>(qor_blas_kernel_sets[0].xctrmm);
  quick_returns<c16>(qor_blas_kernel_sets[0].xztrmm);
  // The levels below take n = 0 as their only quick return (alpha is not read).
  for (std_fn<float> *fn : {qor_blas_def_strmm_l1, qor_blas_def_strmm_l2}) {
    int64_t m = 5, n = 0, ld = 5;
    rec = recorder();
    rec.active = true;
    fn("L", "U", "N", "N", &m, &n, nullptr, nullptr, &ld, nullptr, &ld, 1, 1, 1, 1);
    EXPECT_TRUE(rec.events.empty());
    rec.active = false;
  }
  // A complex alpha with a zero real part and a nonzero imaginary part is not zero; a NaN part
  // runs the whole product.
  for (c16 alpha : {c16{0, 1}, c16{NAN, 0}, c16{0, NAN}}) {
    auto ev = record<c16>(qor_blas_kernel_sets[0].xztrmm, {"L", "U", "N", "N"}, 3, 2, 3, 3, alpha);
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(show(ev[0]), "ztrmm_l1 , m=3 n=2 k=0 A(1,1) B(1,1)  = ====");
  }
}

}  // namespace
