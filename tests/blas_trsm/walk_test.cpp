// The walk of the blocked TRSM levels, seen through the linker: every routine a level calls (the
// set's GEMM, the next level, the leaves, the scans, the dividing solvers, the allocator) is
// wrapped (-Wl,--wrap in CMakeLists.txt). A routine called from the test runs for real; the calls
// it makes are recorded and either stubbed (the call sequence alone) or carried out (GEMM by a
// naive loop here, so the solves can be checked independently of the set's GEMM).
//
// The recorded sequences are compared with an independent generator written from the tables of
// sizes and GEMM updates, and with worked examples.
#include <functional>
#include <map>

#include "trsm_test.h"
#include "common/blas_wrap_args.h"

namespace {
using namespace tt;

// One recorded call: the routine, its sizes, its operands as (row, column) positions in the
// test's A and B (1-based), the scalars and option letters it received.
struct event {
  std::string fn;
  int64_t m = 0, n = 0, k = 0;
  char ta = 0, tb = 0;
  std::string p1, p2, p3;  // leaf: A, B; GEMM: first operand, second operand, C
  std::string scal;        // leaf: alpha; GEMM: alpha and beta
  bool operator==(const event &o) const {
    return fn == o.fn && m == o.m && n == o.n && k == o.k && ta == o.ta && tb == o.tb && p1 == o.p1 && p2 == o.p2 &&
           p3 == o.p3 && scal == o.scal;
  }
};
std::string show(const event &e) {
  char buf[256];
  snprintf(buf, sizeof buf, "%s %c%c m=%lld n=%lld k=%lld %s %s %s %s", e.fn.c_str(), e.ta ? e.ta : '-',
           e.tb ? e.tb : '-', (long long)e.m, (long long)e.n, (long long)e.k, e.p1.c_str(), e.p2.c_str(),
           e.p3.c_str(), e.scal.c_str());
  return buf;
}

enum gemm_mode { GEMM_STUB, GEMM_NAIVE };
struct recorder {
  int depth = 0;
  bool stub = true;
  gemm_mode gemm = GEMM_STUB;
  std::vector<event> events;
  // Bases of the test's matrices, to name operand positions.
  const void *a = nullptr, *b = nullptr;
  int64_t lda = 1, ldb = 1;
  size_t elem = 8;
  const char *strings[4] = {};  // the caller's option strings, which must travel unchanged
  int64_t allocations = 0;
} rec;

std::string where(const void *p) {
  auto pos = [](const void *base, int64_t ld, const void *q, char name) {
    int64_t off = ((const char *)q - (const char *)base) / (int64_t)rec.elem;
    char buf[64];
    snprintf(buf, sizeof buf, "%c(%lld,%lld)", name, (long long)(off % ld + 1), (long long)(off / ld + 1));
    return std::string(buf);
  };
  const char *q = (const char *)p;
  // B lies far above A (separate regions of the fake or real address space).
  if (q >= (const char *)rec.b) return pos(rec.b, rec.ldb, p, 'B');
  return pos(rec.a, rec.lda, p, 'A');
}
template <class T> std::string sval(const T *v) { return str(*v); }

// Names the option strings a leaf received: the caller's own, or a literal.
std::string opts(const char *s, const char *u, const char *t, const char *d) {
  std::string out;
  const char *got[4] = {s, u, t, d};
  for (int i = 0; i < 4; i++) out += got[i] == rec.strings[i] ? "=" : std::string("'") + got[i][0] + "'";
  return out;
}

}  // namespace

// ---- wrappers -------------------------------------------------------------------------------
#define WRAP_STD(name, T)                                                                    \
  extern "C" void __real_qor_blas_def_##name(STD_ARGS(T));                                   \
  extern "C" void __wrap_qor_blas_def_##name(STD_ARGS(T)) {                                  \
    if (rec.depth == 1) {                                                                    \
      event e;                                                                               \
      e.fn = #name;                                                                          \
      e.m = *m, e.n = *n;                                                                    \
      e.p1 = where(a), e.p2 = where(b);                                                      \
      e.scal = sval(alpha) + " " + opts(side, uplo, transa, diag);                           \
      rec.events.push_back(e);                                                               \
    }                                                                                        \
    if (rec.depth >= 1 && rec.stub) return;                                                  \
    rec.depth++;                                                                             \
    __real_qor_blas_def_##name(STD_PASS);                                                    \
    rec.depth--;                                                                             \
  }
WRAP_STD(xstrsm, float)
WRAP_STD(xdtrsm, double)
WRAP_STD(xctrsm, c8)
WRAP_STD(strsm_l1, float)
WRAP_STD(strsm_l2, float)
WRAP_STD(dtrsm_l1, double)
WRAP_STD(dtrsm_l2, double)
WRAP_STD(ctrsm_l1, c8)
WRAP_STD(ctrsm_l2, c8)
WRAP_STD(strsmlun, float)
WRAP_STD(strsmlln, float)
WRAP_STD(strsmlt, float)
WRAP_STD(strsm_i, float)
WRAP_STD(dtrsm_i, double)
WRAP_STD(ctrsmlun, c8)
WRAP_STD(ctrsmlln, c8)
WRAP_STD(ctrsmlt, c8)
WRAP_STD(ctrsmrn, c8)
WRAP_STD(ctrsmrt, c8)
WRAP_STD(strsm_pst, float)
WRAP_STD(dtrsm_pst, double)
WRAP_STD(ctrsm_pst, c8)

#define DLEAF_ARGS                                                                                            \
  const char *diag, const qor_int *m, const qor_int *n, const double *alpha, const double *a, const qor_int *lda, \
      double *b, const qor_int *ldb, int l1
#define WRAP_DLEAF(name)                                                                     \
  extern "C" void __real_qor_blas_def_##name(DLEAF_ARGS);                                    \
  extern "C" void __wrap_qor_blas_def_##name(DLEAF_ARGS) {                                   \
    if (rec.depth == 1) {                                                                    \
      event e;                                                                               \
      e.fn = #name;                                                                          \
      e.m = *m, e.n = *n;                                                                    \
      e.p1 = where(a), e.p2 = where(b);                                                      \
      e.scal = sval(alpha) + " " + (diag == rec.strings[3] ? "=" : "'?'");                   \
      rec.events.push_back(e);                                                               \
    }                                                                                        \
    if (rec.depth >= 1 && rec.stub) return;                                                  \
    rec.depth++;                                                                             \
    __real_qor_blas_def_##name(diag, m, n, alpha, a, lda, b, ldb, l1);                       \
    rec.depth--;                                                                             \
  }
WRAP_DLEAF(dtrsml_lun)
WRAP_DLEAF(dtrsml_lln)
WRAP_DLEAF(dtrsml_lut)
WRAP_DLEAF(dtrsml_llt)
WRAP_DLEAF(dtrsml2x2_lun)
WRAP_DLEAF(dtrsml2x2_lln)
WRAP_DLEAF(dtrsml2x2_lut)
WRAP_DLEAF(dtrsml2x2_llt)

#define WRAP_SCAN(name, T)                                                                   \
  extern "C" int __real_qor_blas_def_##name(const qor_int *n, const T *x, const qor_int *inc); \
  extern "C" int __wrap_qor_blas_def_##name(const qor_int *n, const T *x, const qor_int *inc) { \
    if (rec.depth == 1) {                                                                    \
      event e;                                                                               \
      e.fn = #name;                                                                          \
      e.m = *n, e.k = *inc;                                                                  \
      e.p1 = where(x);                                                                       \
      rec.events.push_back(e);                                                               \
    }                                                                                        \
    return __real_qor_blas_def_##name(n, x, inc);                                            \
  }
WRAP_SCAN(strsm_has_denormal, float)
WRAP_SCAN(dtrsm_has_denormal, double)
WRAP_SCAN(ctrsm_has_denormal, c8)

namespace {
// C := alpha*op(A)*op(B) + beta*C by plain loops in long double (one rounding per element).
template <class T>
void naive_gemm(char ta, char tb, int64_t m, int64_t n, int64_t k, T alpha, const T *a, int64_t lda, const T *b,
                int64_t ldb, T beta, T *c, int64_t ldc) {
  auto op = [](const T *x, int64_t ld, char t, int64_t i, int64_t j) {
    T v = (t == 'N' || t == 'n') ? x[i + j * ld] : x[j + i * ld];
    return (t == 'C' || t == 'c') ? conjv(v) : v;
  };
  for (int64_t j = 0; j < n; j++)
    for (int64_t i = 0; i < m; i++) {
      ld s = {0, 0};
      for (int64_t l = 0; l < k; l++) s = s + to_ld(op(a, lda, ta, i, l)) * to_ld(op(b, ldb, tb, l, j));
      c[i + j * ldc] = from_ld<T>(to_ld(alpha) * s + to_ld(beta) * to_ld(c[i + j * ldc]));
    }
}
}  // namespace

#define WRAP_GEMM(name, T)                                                                   \
  extern "C" void __wrap_qor_blas_def_##name(GEMM_ARGS(T)) {                                 \
    if (rec.depth == 1) {                                                                    \
      event e;                                                                               \
      e.fn = #name;                                                                          \
      e.m = *m, e.n = *n, e.k = *k;                                                          \
      e.ta = ta == rec.strings[2] ? '=' : ta[0];                                             \
      e.tb = tb == rec.strings[2] ? '=' : tb[0];                                             \
      e.p1 = where(a), e.p2 = where(b), e.p3 = where(c);                                     \
      e.scal = sval(alpha) + " " + sval(beta);                                               \
      rec.events.push_back(e);                                                               \
    }                                                                                        \
    if (rec.gemm == GEMM_NAIVE && *m > 0 && *n > 0)                                          \
      naive_gemm<T>(ta[0], tb[0], *m, *n, *k, *alpha, a, *lda, b, *ldb, *beta, c, *ldc);     \
  }
WRAP_GEMM(xsgemm, float)
WRAP_GEMM(xdgemm, double)
WRAP_GEMM(xcgemm, c8)

extern "C" void *__real_qor_serv_allocate(uint64_t size, int alignment);
extern "C" void *__wrap_qor_serv_allocate(uint64_t size, int alignment) {
  rec.allocations++;
  return __real_qor_serv_allocate(size, alignment);
}

namespace {

// ---- expected sequences, from the tables ------------------------------------------------------
struct level_sizes {
  int64_t P, S;
  std::string leaf;
};
// Panel / block size and the routine for a diagonal block of each routine and case (LUN, LLN,
// LUT, LLT, then the four right cases).
std::map<std::string, std::vector<level_sizes>> tables() {
  auto same_r = [](std::vector<level_sizes> v, level_sizes r) {
    for (int i = 0; i < 4; i++) v.push_back(r);
    return v;
  };
  std::map<std::string, std::vector<level_sizes>> t;
  t["xstrsm"] = same_r({{1024, 256, "strsm_l2"}, {2048, 256, "strsm_l2"}, {2048, 256, "strsm_l2"}, {2048, 256, "strsm_l2"}},
                       {1024, 256, "strsm_l1"});
  t["xdtrsm"] = same_r({{512, 1024, "dtrsm_l1"}, {512, 1024, "dtrsm_l1"}, {1024, 256, "dtrsm_l1"}, {1024, 512, "dtrsm_l1"}},
                       {1024, 256, "dtrsm_l1"});
  t["xctrsm"] = same_r({{1024, 256, "ctrsm_l1"}, {1024, 256, "ctrsm_l2"}, {1024, 256, "ctrsm_l2"}, {1024, 256, "ctrsm_l2"}},
                       {1024, 256, "ctrsm_l1"});
  t["strsm_l1"] = same_r({{1024, 1024, "strsm_l2"}, {128, 256, "strsm_l2"}, {2048, 256, "strsm_l2"}, {512, 256, "strsm_l2"}},
                         {1024, 128, "strsm_l2"});
  t["strsm_l2"] = same_r({{1024, 64, "strsmlun"}, {2048, 64, "strsmlln"}, {2048, 64, "strsmlt"}, {2048, 64, "strsmlt"}},
                         {256, 64, "strsm_i"});
  t["dtrsm_l1"] = same_r({{128, 256, "dtrsm_l2"}, {128, 256, "dtrsm_l2"}, {512, 128, "dtrsm_l2"}, {512, 256, "dtrsm_l2"}},
                         {1024, 128, "dtrsm_l2"});
  t["dtrsm_l2"] = same_r({{64, 64, "dtrsml_lun"}, {128, 128, "dtrsml_lln"}, {128, 64, "dtrsml_lut"}, {64, 64, "dtrsml_llt"}},
                         {256, 64, "dtrsm_i"});
  t["ctrsm_l1"] = same_r({{1024, 64, "ctrsm_l2"}, {1024, 64, "ctrsm_l2"}, {1024, 64, "ctrsm_l2"}, {1024, 64, "ctrsm_l2"}},
                         {1024, 64, "ctrsm_l2"});
  t["ctrsm_l2"] = {{1024, 32, "ctrsmlun"}, {1024, 32, "ctrsmlln"}, {1024, 32, "ctrsmlt"}, {1024, 32, "ctrsmlt"},
                   {1024, 32, "ctrsmrn"},  {1024, 32, "ctrsmrn"},  {1024, 32, "ctrsmrt"}, {1024, 32, "ctrsmrt"}};
  return t;
}

std::string at(char name, int64_t i, int64_t j) {
  char buf[64];
  snprintf(buf, sizeof buf, "%c(%lld,%lld)", name, (long long)i, (long long)j);
  return buf;
}

// The calls of one level for one case, 1-based, straight from the table of GEMM updates.
// trans_letter: what the GEMM receives for a transposed operand ('T', or '=' for the caller's
// own string in the complex routines).
std::vector<event> expected(const std::string &routine, bool left, bool upper, bool trans, int64_t m, int64_t n,
                            char trans_letter, const std::string &gemm, const std::string &one,
                            const std::string &minus_one) {
  int cas = (left ? 0 : 4) + (upper ? 0 : 1) + (trans ? 2 : 0);
  level_sizes ls = tables()[routine][(size_t)cas];
  std::vector<event> out;
  const int64_t order = left ? m : n, width = left ? n : m;
  // Direction of the case: LUN upwards, LLN downwards, LUT downwards, LLT upwards; RUN
  // rightwards, RLN leftwards, RUT leftwards, RLT rightwards.
  static const bool down[8] = {false, true, true, false, true, false, false, true};
  std::vector<std::pair<int64_t, int64_t>> blocks;  // (first, last), 1-based
  if (down[cas]) {
    for (int64_t i0 = 1; i0 <= order; i0 += ls.S) blocks.push_back({i0, std::min(order, i0 + ls.S - 1)});
  } else {
    for (int64_t i1 = order; i1 >= 1; i1 -= ls.S) blocks.push_back({std::max<int64_t>(1, i1 - ls.S + 1), i1});
  }
  for (auto [b0, b1] : blocks) {
    const int64_t s = b1 - b0 + 1;
    for (int64_t c0 = 1; c0 <= width; c0 += ls.P) {
      const int64_t w = std::min(ls.P, width - c0 + 1);
      event leaf;
      leaf.fn = ls.leaf;
      if (ls.leaf.rfind("dtrsml_", 0) == 0 && s % 2 == 0 && w % 2 == 0) leaf.fn = "dtrsml2x2_" + ls.leaf.substr(7);
      leaf.m = left ? s : w, leaf.n = left ? w : s;
      leaf.p1 = at('A', b0, b0);
      leaf.p2 = left ? at('B', b0, c0) : at('B', c0, b0);
      leaf.scal = one + (leaf.fn.rfind("dtrsml", 0) == 0 ? " =" : " ====");
      out.push_back(leaf);
      event g;
      g.fn = gemm;
      g.scal = minus_one + " " + one;
      switch (cas) {
        case 0: g.ta = 'N', g.tb = 'N', g.m = b0 - 1, g.n = w, g.k = s, g.p1 = at('A', 1, b0), g.p2 = at('B', b0, c0), g.p3 = at('B', 1, c0); break;
        case 1: g.ta = 'N', g.tb = 'N', g.m = m - b1, g.n = w, g.k = s, g.p1 = at('A', b1 + 1, b0), g.p2 = at('B', b0, c0), g.p3 = at('B', b1 + 1, c0); break;
        case 2: g.ta = trans_letter, g.tb = 'N', g.m = m - b1, g.n = w, g.k = s, g.p1 = at('A', b0, b1 + 1), g.p2 = at('B', b0, c0), g.p3 = at('B', b1 + 1, c0); break;
        case 3: g.ta = trans_letter, g.tb = 'N', g.m = b0 - 1, g.n = w, g.k = s, g.p1 = at('A', b0, 1), g.p2 = at('B', b0, c0), g.p3 = at('B', 1, c0); break;
        case 4: g.ta = 'N', g.tb = 'N', g.m = w, g.n = n - b1, g.k = s, g.p1 = at('B', c0, b0), g.p2 = at('A', b0, b1 + 1), g.p3 = at('B', c0, b1 + 1); break;
        case 5: g.ta = 'N', g.tb = 'N', g.m = w, g.n = b0 - 1, g.k = s, g.p1 = at('B', c0, b0), g.p2 = at('A', b0, 1), g.p3 = at('B', c0, 1); break;
        case 6: g.ta = 'N', g.tb = trans_letter, g.m = w, g.n = b0 - 1, g.k = s, g.p1 = at('B', c0, b0), g.p2 = at('A', 1, b0), g.p3 = at('B', c0, 1); break;
        default: g.ta = 'N', g.tb = trans_letter, g.m = w, g.n = n - b1, g.k = s, g.p1 = at('B', c0, b0), g.p2 = at('A', b1 + 1, b0), g.p3 = at('B', c0, b1 + 1); break;
      }
      out.push_back(g);
    }
  }
  return out;
}

// Runs one routine of the def set with every callee stubbed (diag 'U', alpha one: the routine
// itself reads no element) on fake bases, and returns what it called.
template <class T>
std::vector<event> record(std_fn<T> *fn, const letters &l, int64_t m, int64_t n, int64_t lda, int64_t ldb) {
  rec = recorder();
  rec.a = (const void *)(uintptr_t)0x100000000ull;
  rec.b = (const void *)(uintptr_t)0x10000000000ull;
  rec.lda = lda, rec.ldb = ldb, rec.elem = sizeof(T);
  // The caller's strings in writable storage, so no literal of the library can share their
  // address.
  static char s[4][2];
  const char *src[4] = {l.side, l.uplo, l.transa, l.diag};
  for (int i = 0; i < 4; i++) s[i][0] = src[i][0], s[i][1] = 0, rec.strings[i] = s[i];
  T one = mk<T>(1);
  fn(s[0], s[1], s[2], s[3], &m, &n, &one, (const T *)rec.a, &lda, (T *)rec.b, &ldb, 1, 1, 1, 1);
  return rec.events;
}

bool same_sequence(const std::vector<event> &got, const std::vector<event> &want, const std::string &what) {
  for (size_t i = 0; i < std::max(got.size(), want.size()); i++) {
    if (i >= got.size() || i >= want.size() || !(got[i] == want[i])) {
      ADD_FAILURE() << what << ": call " << i << " got " << (i < got.size() ? show(got[i]) : "nothing") << "\n  want "
                    << (i < want.size() ? show(want[i]) : "nothing");
      return false;
    }
  }
  return true;
}

template <class T> std::string gemm_name() {
  return std::is_same_v<T, float> ? "xsgemm" : std::is_same_v<T, double> ? "xdgemm" : "xcgemm";
}

// Every routine, every case: shapes of two blocks and a short one by two panels and a narrow
// one, one block by one panel, 1 x 1, m or n zero.
template <class T> void all_walks(const std::vector<std::pair<std::string, std_fn<T> *>> &routines) {
  auto t = tables();
  std::vector<const char *> ops = {"N", "T"};
  if (is_cplx<T>) ops.push_back("C");
  for (auto &[name, fn] : routines)
    for (const char *side : {"L", "R"})
      for (const char *uplo : {"U", "L"})
        for (const char *op : ops) {
          letters l = {side, uplo, op, "U"};
          bool left = side[0] == 'L', upper = uplo[0] == 'U', trans = op[0] != 'N';
          level_sizes ls = t[name][(size_t)((left ? 0 : 4) + (upper ? 0 : 1) + (trans ? 2 : 0))];
          const int64_t orders[] = {2 * ls.S + 5, ls.S, 1, 0, 7, 0, 4}, widths[] = {2 * ls.P + 3, ls.P, 1, 0, 5, 4, 0};
          for (int v = 0; v < 7; v++) {
            int64_t order = orders[v], width = widths[v];
            int64_t m = left ? order : width, n = left ? width : order;
            int64_t lda = std::max<int64_t>(order, 1) + 3, ldb = std::max<int64_t>(m, 1) + 1;
            std::vector<event> want;
            // x-level routines and levels alike call nothing when n = 0; m = 0 leaves no block
            // (left) or no panel (right).
            if (n != 0)
              want = expected(name, left, upper, trans, m, n, is_cplx<T> ? '=' : 'T', gemm_name<T>(), str(mk<T>(1)),
                              str(is_cplx<T> ? mk<T>(-1, -0.0) : mk<T>(-1)));
            if (!same_sequence(record<T>(fn, l, m, n, lda, ldb), want,
                               name + " " + str(l) + " m=" + std::to_string(m) + " n=" + std::to_string(n)))
              return;
          }
        }
}

TEST(Walk, SingleEveryRoutineAndCase) {
  all_walks<float>({{"xstrsm", qor_blas_kernel_sets[0].xstrsm}, {"strsm_l1", qor_blas_def_strsm_l1}, {"strsm_l2", qor_blas_def_strsm_l2}});
}
TEST(Walk, DoubleEveryRoutineAndCase) {
  all_walks<double>({{"xdtrsm", qor_blas_kernel_sets[0].xdtrsm}, {"dtrsm_l1", qor_blas_def_dtrsm_l1}, {"dtrsm_l2", qor_blas_def_dtrsm_l2}});
}
TEST(Walk, ComplexEveryRoutineAndCase) {
  all_walks<c8>({{"xctrsm", qor_blas_kernel_sets[0].xctrsm}, {"ctrsm_l1", qor_blas_def_ctrsm_l1}, {"ctrsm_l2", qor_blas_def_ctrsm_l2}});
}

// Worked examples, call by call.
TEST(Walk, WorkedExamples) {
  auto gemms = [](const std::vector<event> &ev) {
    std::vector<event> out;
    for (const event &e : ev)
      if (e.fn[0] == 'x') out.push_back(e);
    return out;
  };
  auto leaves = [](const std::vector<event> &ev) {
    std::vector<event> out;
    for (const event &e : ev)
      if (e.fn[0] != 'x') out.push_back(e);
    return out;
  };
  {
    // strsm_l1, LUN, m = 2500, n = 2700: blocks of rows 1477-2500, 453-1476, 1-452, each in panels
    // of columns 1-1024, 1025-2048, 2049-2700, GEMM ('N', 'N') with m = 1476, 452, 0.
    auto ev = record<float>(qor_blas_def_strsm_l1, {"L", "U", "N", "U"}, 2500, 2700, 2500, 2500);
    ASSERT_EQ(ev.size(), 18u);
    const int64_t rows[3][2] = {{1477, 2500}, {453, 1476}, {1, 452}}, cols[3][2] = {{1, 1024}, {1025, 2048}, {2049, 2700}};
    for (int bl = 0; bl < 3; bl++)
      for (int p = 0; p < 3; p++) {
        const event &lf = ev[(size_t)(6 * bl + 2 * p)], &g = ev[(size_t)(6 * bl + 2 * p + 1)];
        EXPECT_EQ(lf.fn, "strsm_l2");
        EXPECT_EQ(lf.m, rows[bl][1] - rows[bl][0] + 1);
        EXPECT_EQ(lf.n, cols[p][1] - cols[p][0] + 1);
        EXPECT_EQ(lf.p2, at('B', rows[bl][0], cols[p][0]));
        EXPECT_EQ(g.fn, "xsgemm");
        EXPECT_EQ(g.ta, 'N');
        EXPECT_EQ(g.tb, 'N');
        EXPECT_EQ(g.m, rows[bl][0] - 1);
      }
  }
  {
    // strsm_l2, RUT, m = 300, n = 130: blocks of columns 67-130, 3-66, 1-2, panels of rows 1-256 and
    // 257-300; the first GEMM is ('N', 'T', 256, 66, 64) on B(1,67), A(1,67) into B(1,1); the GEMM
    // after the last block has n = 0.
    auto ev = record<float>(qor_blas_def_strsm_l2, {"R", "U", "T", "U"}, 300, 130, 130, 300);
    ASSERT_EQ(ev.size(), 12u);
    EXPECT_EQ(ev[0].fn, "strsm_i");
    EXPECT_EQ(ev[0].p2, at('B', 1, 67));
    EXPECT_EQ(ev[0].m, 256);
    EXPECT_EQ(ev[0].n, 64);
    event g = ev[1];
    EXPECT_TRUE(g.ta == 'N' && g.tb == 'T' && g.m == 256 && g.n == 66 && g.k == 64) << show(g);
    EXPECT_EQ(g.p1, at('B', 1, 67));
    EXPECT_EQ(g.p2, at('A', 1, 67));
    EXPECT_EQ(g.p3, at('B', 1, 1));
    EXPECT_EQ(ev[2].p2, at('B', 257, 67));
    EXPECT_EQ(ev[4].p2, at('B', 1, 3));
    EXPECT_EQ(ev[8].p2, at('B', 1, 1));
    EXPECT_EQ(ev[8].n, 2);
    EXPECT_EQ(ev[11].n, 0);
  }
  {
    // dtrsm_l2, LUN, m = 301, n = 129: blocks of rows 238-301, 174-237, 110-173, 46-109, 1-45; the
    // two-by-two kernel serves the 64 x 64 blocks, the general one the 64 x 1 blocks of the last
    // panel and every block of rows 1-45.
    auto ev = leaves(record<double>(qor_blas_def_dtrsm_l2, {"L", "U", "N", "U"}, 301, 129, 301, 301));
    ASSERT_EQ(ev.size(), 15u);
    const int64_t first[5] = {238, 174, 110, 46, 1};
    for (int bl = 0; bl < 5; bl++)
      for (int p = 0; p < 3; p++) {
        const event &e = ev[(size_t)(3 * bl + p)];
        EXPECT_EQ(e.p1, at('A', first[bl], first[bl]));
        bool two = bl < 4 && p < 2;
        EXPECT_EQ(e.fn, two ? "dtrsml2x2_lun" : "dtrsml_lun") << bl << " " << p;
        EXPECT_EQ(e.m, bl < 4 ? 64 : 45);
        EXPECT_EQ(e.n, p < 2 ? 64 : 1);
      }
  }
  {
    // ctrsm_l2, RLT with transa 'C': ctrsmrt receives the caller's 'C' string and every GEMM ('N', 'C').
    static const char C[] = "C";
    auto ev = record<c8>(qor_blas_def_ctrsm_l2, {"R", "L", C, "U"}, 40, 70, 70, 40);
    ASSERT_FALSE(ev.empty());
    for (const event &e : ev) {
      if (e.fn == "xcgemm") {
        EXPECT_TRUE(e.ta == 'N' && e.tb == '=') << show(e);
      } else {
        EXPECT_EQ(e.fn, "ctrsmrt");
        EXPECT_EQ(e.scal, "(1, 0) ====");
      }
    }
  }
  {
    // m = n = 1, every case: one 1 x 1 leaf call and one GEMM with m = 0 (left) or n = 0 (right).
    for (const char *side : {"L", "R"})
      for (const char *uplo : {"U", "L"})
        for (const char *op : {"N", "T"}) {
          auto ev = record<double>(qor_blas_def_dtrsm_l2, {side, uplo, op, "U"}, 1, 1, 1, 1);
          ASSERT_EQ(ev.size(), 2u);
          EXPECT_TRUE(ev[0].m == 1 && ev[0].n == 1);
          EXPECT_EQ(side[0] == 'L' ? ev[1].m : ev[1].n, 0);
        }
  }
  {
    // xdtrsm, LUN, m = 1300, n = 600: rows 277-1300 first (1024 rows), in chunks of columns 1-512
    // and 513-600; each GEMM subtracts A(1:276, 277:1300) times the solved chunk from B(1:276,
    // chunk); then rows 1-276, whose GEMM has m = 0.
    auto ev = record<double>(qor_blas_kernel_sets[0].xdtrsm, {"L", "U", "N", "U"}, 1300, 600, 1300, 1300);
    ASSERT_EQ(ev.size(), 8u);
    EXPECT_EQ(show(ev[0]), "dtrsm_l1 -- m=1024 n=512 k=0 A(277,277) B(277,1)  1 ====");
    EXPECT_EQ(show(ev[1]), "xdgemm NN m=276 n=512 k=1024 A(1,277) B(277,1) B(1,1) -1 1");
    EXPECT_EQ(show(ev[2]), "dtrsm_l1 -- m=1024 n=88 k=0 A(277,277) B(277,513)  1 ====");
    EXPECT_EQ(show(ev[3]), "xdgemm NN m=276 n=88 k=1024 A(1,277) B(277,513) B(1,513) -1 1");
    EXPECT_EQ(show(ev[4]), "dtrsm_l1 -- m=276 n=512 k=0 A(1,1) B(1,1)  1 ====");
    EXPECT_EQ(ev[5].m, 0);
    // Left, transposed, lower, m = 600: blocks of 512 from the bottom; upper: 256 from the top.
    auto lo = leaves(record<double>(qor_blas_kernel_sets[0].xdtrsm, {"L", "L", "T", "U"}, 600, 5, 600, 600));
    ASSERT_EQ(lo.size(), 2u);
    EXPECT_EQ(lo[0].p1, at('A', 89, 89));
    EXPECT_EQ(lo[1].p1, at('A', 1, 1));
    EXPECT_EQ(lo[1].m, 88);
    auto up = leaves(record<double>(qor_blas_kernel_sets[0].xdtrsm, {"L", "U", "T", "U"}, 600, 5, 600, 600));
    ASSERT_EQ(up.size(), 3u);
    EXPECT_EQ(up[1].p1, at('A', 257, 257));
    EXPECT_EQ(up[2].m, 88);
  }
  {
    // A triangle no larger than the block is one block: every GEMM has a zero dimension.
    for (const letters &l : {letters{"L", "U", "N", "U"}, letters{"R", "L", "T", "U"}}) {
      auto ev = gemms(record<float>(qor_blas_kernel_sets[0].xstrsm, l, 200, 200, 200, 200));
      for (const event &e : ev) EXPECT_TRUE(e.m == 0 || e.n == 0) << show(e);
    }
  }
}

// The x-level scan: with diag 'N' the diagonal of A is examined (order m on the left, n on the
// right, stride lda + 1), also when m = 0; a subnormal on it sends the unchanged call to the
// divider and nothing else is called.
TEST(Walk, XLevelScanAndDivider) {
  const int64_t lda = 12;
  std::vector<double> a(12 * 10, 0.5), b(12 * 10, 1.0);
  for (int i = 0; i < 10; i++) a[(size_t)(i * 13)] = 2;
  auto run = [&](const char *side, int64_t m, int64_t n, double alpha) {
    rec = recorder();
    rec.a = a.data(), rec.b = b.data(), rec.lda = lda, rec.ldb = lda, rec.elem = 8;
    static char s[4][2] = {{0, 0}, {'U', 0}, {'N', 0}, {'N', 0}};
    s[0][0] = side[0];
    for (int i = 0; i < 4; i++) rec.strings[i] = s[i];
    int64_t ld = lda;
    qor_blas_kernel_sets[0].xdtrsm(s[0], s[1], s[2], s[3], &m, &n, &alpha, a.data(), &ld, b.data(), &ld, 1, 1, 1, 1);
    return rec.events;
  };
  auto ev = run("R", 0, 9, 1);
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_EQ(show(ev[0]), "dtrsm_has_denormal -- m=9 n=0 k=13 A(1,1)   ");
  ev = run("L", 7, 3, 1);
  ASSERT_FALSE(ev.empty());
  EXPECT_EQ(show(ev[0]), "dtrsm_has_denormal -- m=7 n=0 k=13 A(1,1)   ");
  a[4 * 13] = 4.9e-324;
  for (double alpha : {1.0, 0.0}) {
    ev = run("L", 7, 3, alpha);
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[1].fn, "dtrsm_pst");
    EXPECT_EQ(ev[1].scal, str(alpha) + " ====");
    EXPECT_EQ(ev[1].p2, "B(1,1)");
  }
  // A reciprocal that underflows goes the same way.
  a[4 * 13] = 0x1p1023;
  ev = run("L", 7, 3, 1);
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(ev[1].fn, "dtrsm_pst");
}

// The solves through the walk with a naive GEMM (independent of the set's GEMM) satisfy the
// residual bound, and the blocked path allocates nothing.
template <class T> void naive_residuals() {
  const std::vector<std::pair<int64_t, int64_t>> left = {{260, 40}, {1100, 3}, {70, 2050}},
                                                 right = {{40, 260}, {3, 300}, {1030, 30}};
  auto fn = std::is_same_v<T, float> ? (std_fn<T> *)qor_blas_kernel_sets[0].xstrsm
            : std::is_same_v<T, double> ? (std_fn<T> *)qor_blas_kernel_sets[0].xdtrsm
                                        : (std_fn<T> *)qor_blas_kernel_sets[0].xctrsm;
  std::vector<const char *> ops = {"N", "T"};
  if (is_cplx<T>) ops.push_back("C");
  uint64_t seed = 1;
  for (const char *side : {"L", "R"})
    for (auto [sm, sn] : side[0] == 'L' ? left : right)
      for (const char *uplo : {"U", "L"})
        for (const char *op : ops) {
          letters l = {side, uplo, op, "N"};
          int64_t m = sm, n = sn, order = side[0] == 'L' ? m : n, lda = order + 1, ldb = m + 1;
          bool upper = uplo[0] == 'U';
          mat<T> a(order, order, lda, 8), b(m, n, ldb, 8), x(m, n, ldb, 8);
          fill_triangle(a, upper, false, seed);
          fill_random(b, seed + 1);
          seed++;
          x.load(b.copy());
          rec = recorder();
          rec.stub = false, rec.gemm = GEMM_NAIVE, rec.a = a.p(), rec.b = x.p(), rec.lda = lda, rec.ldb = ldb;
          rec.elem = sizeof(T);
          T alpha = mk<T>(-1.5, 0.5);
          fn(l.side, l.uplo, l.transa, l.diag, &m, &n, &alpha, a.p(), &lda, x.p(), &ldb, 1, 1, 1, 1);
          ASSERT_EQ(rec.allocations, 0);
          // Sampled columns (left) or rows (right), the independent units of the solve.
          mat<T> xs(side[0] == 'L' ? m : std::min<int64_t>(m, 40), side[0] == 'L' ? std::min<int64_t>(n, 40) : n,
                    side[0] == 'L' ? ldb : 41, 0);
          mat<T> bs(xs.m, xs.n, xs.ld, 0);
          for (int64_t j = 0; j < xs.n; j++)
            for (int64_t i = 0; i < xs.m; i++) {
              int64_t si = side[0] == 'L' ? i : i * (m - 1) / std::max<int64_t>(xs.m - 1, 1);
              int64_t sj = side[0] == 'L' ? j * (n - 1) / std::max<int64_t>(xs.n - 1, 1) : j;
              xs.at(i, j) = x.get(si, sj), bs.at(i, j) = b.get(si, sj);
            }
          std::string err = residual(side[0] == 'L', upper, op[0], false, alpha, a, bs, xs, xs.m, xs.n);
          ASSERT_EQ(err, "") << str(l) << " m=" << m << " n=" << n;
        }
}
TEST(Walk, SingleNaiveGemmResiduals) { naive_residuals<float>(); }
TEST(Walk, DoubleNaiveGemmResiduals) { naive_residuals<double>(); }
TEST(Walk, ComplexNaiveGemmResiduals) { naive_residuals<c8>(); }

}  // namespace
