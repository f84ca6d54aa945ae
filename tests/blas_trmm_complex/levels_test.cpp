// The blocking levels of the complex TRMM in every kernel set: the first levels ctrmm_l1 and
// ztrmm_l1 and the second level ctrmm_l2 of the single precision.
//
// Every routine they call (the next level, the diagonal-block kernels, the set's GEMM, the
// allocator) is wrapped at link time (-Wl,--wrap in CMakeLists.txt). While the recorder is on,
// the calls a level makes are recorded and skipped, and compared with a sequence planned here
// from the tables of panel and block sizes, visiting directions and GEMM updates, and with
// worked examples. While it is off the wrappers pass every call on, and the results are checked
// bit for bit against a replay of the planned sequence on the generic set's routines, against
// the long-double product, and across the sets.
#include <string.h>

#include <map>

#include "service/mem.h"
#include "trmm_test.h"
#include "common/blas_wrap_args.h"

namespace {
using namespace trt;

// ---- recorder -------------------------------------------------------------------------------

struct recorder {
  bool active = false;  // record (and skip) the calls made by the routine under test
  int depth = 0;
  const void *a = nullptr, *b = nullptr;
  size_t a_bytes = 0, elem = 8;
  int64_t lda = 1, ldb = 1;
  const void *alpha = nullptr;
  const char *strings[4] = {};
  std::vector<std::string> events;
  int64_t allocations = 0, refused = 0;
} rec;

// Position of an operand: A(row, column) or B(row, column), counted from 0.
std::string where(const void *p) {
  const char *q = (const char *)p;
  const bool in_a = q >= (const char *)rec.a && q < (const char *)rec.a + rec.a_bytes;
  const int64_t off = (q - (const char *)(in_a ? rec.a : rec.b)) / (int64_t)rec.elem;
  const int64_t ld = in_a ? rec.lda : rec.ldb;
  char buf[64];
  snprintf(buf, sizeof buf, "%c(%lld,%lld)", in_a ? 'A' : 'B', (long long)(off % ld), (long long)(off / ld));
  return buf;
}
std::string notes(bool ok, const char *what) { return ok ? "" : std::string(" !") + what; }
template <class T> bool is_one_bits(const T *v) { return same_bits(v->re, (real<T>)1) && same_bits(v->im, (real<T>)0); }
bool caller_string(const char *s) {
  for (const char *c : rec.strings)
    if (s == c) return true;
  return false;
}

}  // namespace

#define LEVEL_ARGS(T)                                                                                          \
  const char *side, const char *uplo, const char *transa, const char *diag, const qor_int *m, const qor_int *n, \
      const T *alpha, const T *a, const qor_int *lda, T *b, const qor_int *ldb, int l1, int l2, int l3, int l4
#define WRAP_LEVEL(name, T)                                                                                   \
  extern "C" void __real_qor_blas_def_##name(LEVEL_ARGS(T));                                                  \
  extern "C" void __wrap_qor_blas_def_##name(LEVEL_ARGS(T)) {                                                 \
    if (rec.active && rec.depth == 1) {                                                                       \
      std::string e = std::string(#name) + " " + std::to_string(*m) + "x" + std::to_string(*n) + " " + where(a) + \
                      " " + where(b);                                                                         \
      e += notes(alpha == rec.alpha, "alpha");                                                                \
      e += notes(side == rec.strings[0] && uplo == rec.strings[1] && transa == rec.strings[2] &&              \
                     diag == rec.strings[3],                                                                  \
                 "strings");                                                                                  \
      e += notes(l1 == 1 && l2 == 1 && l3 == 1 && l4 == 1, "lengths");                                        \
      e += notes(*lda == rec.lda && *ldb == rec.ldb, "ld");                                                   \
      rec.events.push_back(e);                                                                                \
    }                                                                                                         \
    if (rec.active && rec.depth >= 1) return;                                                                 \
    rec.depth++;                                                                                              \
    __real_qor_blas_def_##name(side, uplo, transa, diag, m, n, alpha, a, lda, b, ldb, l1, l2, l3, l4);       \
    rec.depth--;                                                                                              \
  }
WRAP_LEVEL(ctrmm_l1, c8)
WRAP_LEVEL(ztrmm_l1, c16)
WRAP_LEVEL(ctrmm_l2, c8)

#define KERN_ARGS(T)                                                                                           \
  const qor_int *m, const qor_int *n, const T *alpha, const T *a, const qor_int *lda, T *b, const qor_int *ldb, \
      const qor_int *upper, const qor_int *nonunit
#define WRAP_KERN(name, T)                                                                                    \
  extern "C" void __real_qor_blas_def_##name(KERN_ARGS(T));                                                   \
  extern "C" void __wrap_qor_blas_def_##name(KERN_ARGS(T)) {                                                  \
    if (rec.active && rec.depth == 1) {                                                                       \
      std::string e = std::string(#name) + " " + std::to_string(*m) + "x" + std::to_string(*n) + " " + where(a) + \
                      " " + where(b) + " u" + std::to_string(*upper) + " n" + std::to_string(*nonunit);       \
      e += notes(alpha == rec.alpha, "alpha");                                                                \
      e += notes(*lda == rec.lda && *ldb == rec.ldb, "ld");                                                   \
      rec.events.push_back(e);                                                                                \
    }                                                                                                         \
    if (rec.active && rec.depth >= 1) return;                                                                 \
    rec.depth++;                                                                                              \
    __real_qor_blas_def_##name(m, n, alpha, a, lda, b, ldb, upper, nonunit);                                  \
    rec.depth--;                                                                                              \
  }
WRAP_KERN(ztrmln, c16)
WRAP_KERN(ztrmlt, c16)
WRAP_KERN(ztrmlc, c16)
WRAP_KERN(ztrmrn, c16)
WRAP_KERN(ztrmrt, c16)
WRAP_KERN(ztrmrc, c16)
WRAP_KERN(ctrmln, c8)
WRAP_KERN(ctrmlt, c8)
WRAP_KERN(ctrmlc, c8)
WRAP_KERN(ctrmrn, c8)
WRAP_KERN(ctrmrt, c8)
WRAP_KERN(ctrmrc, c8)

// GEMM: letters as their first character, never the caller's strings; the caller's alpha
// pointer, beta exactly one, C with the leading dimension of B, the operands' own ones.
#define WRAP_GEMM(name, T)                                                                                    \
  extern "C" void __real_qor_blas_def_##name(GEMM_ARGS(T));                                                   \
  extern "C" void __wrap_qor_blas_def_##name(GEMM_ARGS(T)) {                                                  \
    if (rec.active && rec.depth == 1) {                                                                       \
      const std::string p1 = where(a), p2 = where(b);                                                         \
      std::string e = std::string(#name) + " " + ta[0] + tb[0] + " " + std::to_string(*m) + "x" +             \
                      std::to_string(*n) + "x" + std::to_string(*k) + " " + p1 + " " + p2 + " C" +            \
                      where(c).substr(1);                                                                     \
      e += notes(alpha == rec.alpha, "alpha");                                                                \
      e += notes(is_one_bits(beta), "beta");                                                                  \
      e += notes(!caller_string(ta) && !caller_string(tb) && l1 == 1 && l2 == 1, "letters");                  \
      e += notes(*lda == (p1[0] == 'A' ? rec.lda : rec.ldb) && *ldb == (p2[0] == 'A' ? rec.lda : rec.ldb) &&  \
                     *ldc == rec.ldb && where(c)[0] == 'B',                                                   \
                 "ld");                                                                                       \
      rec.events.push_back(e);                                                                                \
    }                                                                                                         \
    if (rec.active && rec.depth >= 1) return;                                                                 \
    rec.depth++;                                                                                              \
    __real_qor_blas_def_##name(ta, tb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc, l1, l2);                \
    rec.depth--;                                                                                              \
  }
WRAP_GEMM(xcgemm, c8)
WRAP_GEMM(xzgemm, c16)

extern "C" void *__real_qor_serv_allocate(uint64_t size, int alignment);
extern "C" void *__wrap_qor_serv_allocate(uint64_t size, int alignment) {
  void *p = __real_qor_serv_allocate(size, alignment);
  rec.allocations++;
  if (!p) rec.refused++;
  return p;
}

namespace {

// ---- planned sequences ----------------------------------------------------------------------

// One planned call, positions counted from 0.
struct call {
  std::string fn;  // "l2", a kernel name, or "gemm"
  int64_t m = 0, n = 0, k = 0;
  char ta = 0, tb = 0;
  char x1 = 'A', x2 = 'B';  // matrices of the operands
  int64_t r1 = 0, c1 = 0, r2 = 0, c2 = 0, r3 = 0, c3 = 0;
  int64_t upper = 0, nonunit = 0;
};

template <class T> const char *gemm_name();
template <> const char *gemm_name<c8>() { return "xcgemm"; }
template <> const char *gemm_name<c16>() { return "xzgemm"; }

template <class T> std::string show(const call &c) {
  char buf[200];
  if (c.fn == "gemm")
    snprintf(buf, sizeof buf, "%s %c%c %lldx%lldx%lld %c(%lld,%lld) %c(%lld,%lld) C(%lld,%lld)", gemm_name<T>(), c.ta,
             c.tb, (long long)c.m, (long long)c.n, (long long)c.k, c.x1, (long long)c.r1, (long long)c.c1, c.x2,
             (long long)c.r2, (long long)c.c2, (long long)c.r3, (long long)c.c3);
  else if (c.fn == "l2")
    snprintf(buf, sizeof buf, "ctrmm_l2 %lldx%lld A(%lld,%lld) B(%lld,%lld)", (long long)c.m, (long long)c.n,
             (long long)c.r1, (long long)c.c1, (long long)c.r2, (long long)c.c2);
  else
    snprintf(buf, sizeof buf, "%s %lldx%lld A(%lld,%lld) B(%lld,%lld) u%lld n%lld", c.fn.c_str(), (long long)c.m,
             (long long)c.n, (long long)c.r1, (long long)c.c1, (long long)c.r2, (long long)c.c2, (long long)c.upper,
             (long long)c.nonunit);
  return buf;
}

// The case of a call: side, uplo and transa as 'L'/'R', 'U'/'L', 'N'/'T'/'C'.
std::string case_of(const letters &l) {
  return std::string(1, l.left() ? 'L' : 'R') + (l.upper() ? 'U' : 'L') + (char)l.op();
}

// The first level. Panel / block sizes (complex single, complex double) and the complex double
// kernel of each case; whether its blocks are visited downwards (rightwards).
struct l1_row {
  const char *name;
  int64_t pc, sc, pz, sz;
  const char *zkernel;
  bool forward;
};
const l1_row l1_table[] = {
    {"LUN", 1024, 128, 256, 32, "ztrmln", true},   {"LLN", 1024, 128, 256, 32, "ztrmln", false},
    {"LUT", 1024, 64, 256, 64, "ztrmlt", false},   {"LLT", 1024, 128, 256, 32, "ztrmlt", true},
    {"LUC", 1024, 64, 512, 32, "ztrmlc", false},   {"LLC", 1024, 64, 1024, 32, "ztrmlc", true},
    {"RUN", 1024, 64, 256, 32, "ztrmrn", false},   {"RLN", 1024, 64, 256, 32, "ztrmrn", true},
    {"RUT", 1024, 32, 512, 32, "ztrmrt", true},    {"RLT", 1024, 32, 256, 32, "ztrmrt", false},
    {"RUC", 1024, 64, 512, 32, "ztrmrc", true},    {"RLC", 1024, 64, 256, 32, "ztrmrc", false},
};

// Diagonal blocks of a triangle of the given order, counted from 1 as (first, size), in the
// order visited: forward from the first row, the short block last; backward aligned to the last
// row, the short block last.
std::vector<std::pair<int64_t, int64_t>> blocks_from_1(int64_t order, int64_t S, bool forward) {
  std::vector<std::pair<int64_t, int64_t>> out;
  if (forward)
    for (int64_t i0 = 1; i0 <= order; i0 += S) out.push_back({i0, std::min(S, order - i0 + 1)});
  else
    for (int64_t i1 = order; i1 >= 1; i1 -= S) out.push_back({i1 - std::min(S, i1) + 1, std::min(S, i1)});
  return out;
}

template <class T> std::vector<call> plan_l1(const letters &l, int64_t m, int64_t n) {
  const bool dbl = sizeof(T) == sizeof(c16);
  std::vector<call> out;
  if (n == 0) return out;
  const std::string cs = case_of(l);
  const l1_row *row = nullptr;
  for (const l1_row &r : l1_table)
    if (cs == r.name) row = &r;
  const int64_t P = dbl ? row->pz : row->pc, S = dbl ? row->sz : row->sc;
  const char op = cs[2];
  const bool left = cs[0] == 'L', upper = cs[1] == 'U';
  const int64_t width = left ? n : m, order = left ? m : n;
  for (int64_t p0 = 1; p0 <= width; p0 += P) {
    const int64_t w = std::min(P, width - p0 + 1);
    for (auto blk : blocks_from_1(order, S, row->forward)) {
      const int64_t i0 = blk.first, s = blk.second, i1 = i0 + s - 1;
      call leaf;
      leaf.fn = dbl ? row->zkernel : "l2";
      leaf.m = left ? s : w, leaf.n = left ? w : s;
      leaf.r1 = i0 - 1, leaf.c1 = i0 - 1;
      leaf.r2 = left ? i0 - 1 : p0 - 1, leaf.c2 = left ? p0 - 1 : i0 - 1;
      leaf.upper = upper, leaf.nonunit = !l.unit();
      out.push_back(leaf);
      // The update, with rows and columns counted from 1 here.
      call g;
      g.fn = "gemm";
      int64_t k, r1, c1, r2, c2;
      if (left) {
        g.ta = op, g.tb = 'N', g.x1 = 'A', g.x2 = 'B';
        if (op == 'N' && upper) k = m - i1, r1 = i0, c1 = i1 + 1, r2 = i1 + 1;
        else if (op == 'N') k = i0 - 1, r1 = i0, c1 = 1, r2 = 1;
        else if (upper) k = i0 - 1, r1 = 1, c1 = i0, r2 = 1;
        else k = m - i1, r1 = i1 + 1, c1 = i0, r2 = i1 + 1;
        c2 = p0;
        g.m = s, g.n = w, g.r3 = i0 - 1, g.c3 = p0 - 1;
      } else {
        g.ta = 'N', g.tb = op, g.x1 = 'B', g.x2 = 'A';
        r1 = p0;
        if (op == 'N' && upper) k = i0 - 1, c1 = 1, r2 = 1, c2 = i0;
        else if (op == 'N') k = n - i1, c1 = i1 + 1, r2 = i1 + 1, c2 = i0;
        else if (upper) k = n - i1, c1 = i1 + 1, r2 = i0, c2 = i1 + 1;
        else k = i0 - 1, c1 = 1, r2 = i0, c2 = 1;
        g.m = w, g.n = s, g.r3 = p0 - 1, g.c3 = i0 - 1;
      }
      g.k = k, g.r1 = r1 - 1, g.c1 = c1 - 1, g.r2 = r2 - 1, g.c2 = c2 - 1;
      if (k >= 1) out.push_back(g);
    }
  }
  return out;
}

// The second level: blocks of 32 rows (left) or 16 columns (right), chunks of 1024 columns or
// rows of B (256 rows for the right side, lower, not transposed), counted from 0.
std::vector<call> plan_l2(const letters &l, int64_t m, int64_t n) {
  std::vector<call> out;
  if (n == 0) return out;
  const bool left = l.left(), upper = l.upper();
  const char op = (char)l.op();
  const std::string kern = std::string(left ? "ctrml" : "ctrmr") + (char)(op == 'N' ? 'n' : op == 'T' ? 't' : 'c');
  const int64_t B = left ? 32 : 16, chunk = (!left && !upper && op == 'N') ? 256 : 1024;
  const int64_t order = left ? m : n, width = left ? n : m;
  // Top-down (left to right) when op(A) is upper (left side) or lower (right side) triangular.
  const bool op_upper = upper == (op == 'N');
  const bool forward = left ? op_upper : !op_upper;
  for (int64_t p0 = 0; p0 < width; p0 += chunk) {
    const int64_t pw = std::min(chunk, width - p0);
    std::vector<std::pair<int64_t, int64_t>> blocks;
    if (forward)
      for (int64_t i0 = 0; i0 < order; i0 += B) blocks.push_back({i0, std::min(B, order - i0)});
    else
      for (int64_t e = order; e > 0; e -= std::min(B, e)) blocks.push_back({e - std::min(B, e), std::min(B, e)});
    for (auto blk : blocks) {
      const int64_t i0 = blk.first, s = blk.second;
      call kc;
      kc.fn = kern;
      kc.m = left ? s : pw, kc.n = left ? pw : s;
      kc.r1 = i0, kc.c1 = i0;
      kc.r2 = left ? i0 : p0, kc.c2 = left ? p0 : i0;
      kc.upper = upper, kc.nonunit = !l.unit();
      out.push_back(kc);
      call g;
      g.fn = "gemm";
      const int64_t after = order - i0 - s;
      if (left) {
        g.ta = op, g.tb = 'N', g.x1 = 'A', g.x2 = 'B', g.m = s, g.n = pw, g.r3 = i0, g.c3 = p0, g.c2 = p0;
        if (upper && op == 'N') g.k = after, g.r1 = i0, g.c1 = i0 + s, g.r2 = i0 + s;
        else if (op == 'N') g.k = i0, g.r1 = i0, g.c1 = 0, g.r2 = 0;
        else if (upper) g.k = i0, g.r1 = 0, g.c1 = i0, g.r2 = 0;
        else g.k = after, g.r1 = i0 + s, g.c1 = i0, g.r2 = i0 + s;
      } else {
        g.ta = 'N', g.tb = op, g.x1 = 'B', g.x2 = 'A', g.m = pw, g.n = s, g.r3 = p0, g.c3 = i0, g.r1 = p0;
        if (upper && op == 'N') g.k = i0, g.c1 = 0, g.r2 = 0, g.c2 = i0;
        else if (op == 'N') g.k = after, g.c1 = i0 + s, g.r2 = i0 + s, g.c2 = i0;
        else if (upper) g.k = after, g.c1 = i0 + s, g.r2 = i0, g.c2 = i0 + s;
        else g.k = i0, g.c1 = 0, g.r2 = i0, g.c2 = 0;
      }
      if (g.k >= 1) out.push_back(g);
    }
  }
  return out;
}

enum level { CTRMM_L1, ZTRMM_L1, CTRMM_L2 };
template <class T> std::vector<call> plan(level lv, const letters &l, int64_t m, int64_t n) {
  return lv == CTRMM_L2 ? plan_l2(l, m, n) : plan_l1<T>(l, m, n);
}
const char *level_name(level lv) { return lv == CTRMM_L1 ? "ctrmm_l1" : lv == ZTRMM_L1 ? "ztrmm_l1" : "ctrmm_l2"; }

// The level's routine of every set, in set-table order.
template <class T> std::vector<std_fn<T> *> level_sets(level lv);
template <> std::vector<std_fn<c8> *> level_sets<c8>(level lv) {
  return lv == CTRMM_L1 ? std::vector<std_fn<c8> *>(TM_SETS(ctrmm_l1)) : std::vector<std_fn<c8> *>(TM_SETS(ctrmm_l2));
}
template <> std::vector<std_fn<c16> *> level_sets<c16>(level) { return TM_SETS(ztrmm_l1); }

// Replays a planned sequence on the generic set's routines.
template <class T> kern_fn<T> *kernel_named(const std::string &name);
template <> kern_fn<c8> *kernel_named<c8>(const std::string &name) {
  const std::map<std::string, kern_fn<c8> *> k = {
      {"ctrmln", qor_blas_def_ctrmln}, {"ctrmlt", qor_blas_def_ctrmlt}, {"ctrmlc", qor_blas_def_ctrmlc},
      {"ctrmrn", qor_blas_def_ctrmrn}, {"ctrmrt", qor_blas_def_ctrmrt}, {"ctrmrc", qor_blas_def_ctrmrc}};
  return k.at(name);
}
template <> kern_fn<c16> *kernel_named<c16>(const std::string &name) {
  const std::map<std::string, kern_fn<c16> *> k = {
      {"ztrmln", qor_blas_def_ztrmln}, {"ztrmlt", qor_blas_def_ztrmlt}, {"ztrmlc", qor_blas_def_ztrmlc},
      {"ztrmrn", qor_blas_def_ztrmrn}, {"ztrmrt", qor_blas_def_ztrmrt}, {"ztrmrc", qor_blas_def_ztrmrc}};
  return k.at(name);
}
typedef void gemm_c8_fn(const char *, const char *, const qor_int *, const qor_int *, const qor_int *, const c8 *,
                        const c8 *, const qor_int *, const c8 *, const qor_int *, const c8 *, c8 *, const qor_int *,
                        int, int);
typedef void gemm_c16_fn(const char *, const char *, const qor_int *, const qor_int *, const qor_int *, const c16 *,
                         const c16 *, const qor_int *, const c16 *, const qor_int *, const c16 *, c16 *,
                         const qor_int *, int, int);
}  // namespace
extern "C" gemm_c8_fn qor_blas_def_xcgemm;
extern "C" gemm_c16_fn qor_blas_def_xzgemm;
namespace {
inline void def_gemm(const char *ta, const char *tb, const qor_int *m, const qor_int *n, const qor_int *k,
                     const c8 *alpha, const c8 *a, const qor_int *lda, const c8 *b, const qor_int *ldb, const c8 *beta,
                     c8 *c, const qor_int *ldc) {
  qor_blas_def_xcgemm(ta, tb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc, 1, 1);
}
inline void def_gemm(const char *ta, const char *tb, const qor_int *m, const qor_int *n, const qor_int *k,
                     const c16 *alpha, const c16 *a, const qor_int *lda, const c16 *b, const qor_int *ldb,
                     const c16 *beta, c16 *c, const qor_int *ldc) {
  qor_blas_def_xzgemm(ta, tb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc, 1, 1);
}

template <class T>
void replay(const std::vector<call> &calls, const letters &l, T alpha, mat<T> &a, mat<T> &b) {
  const T one = {1, 0};
  const qor_int lda = a.ld, ldb = b.ld;
  auto at = [&](char x, int64_t r, int64_t c) { return x == 'A' ? &a.at(r, c) : &b.at(r, c); };
  for (const call &c : calls) {
    const qor_int m = c.m, n = c.n, k = c.k;
    if (c.fn == "gemm") {
      const char ta[2] = {c.ta, 0}, tb[2] = {c.tb, 0};
      def_gemm(ta, tb, &m, &n, &k, &alpha, at(c.x1, c.r1, c.c1), c.x1 == 'A' ? &lda : &ldb, at(c.x2, c.r2, c.c2),
               c.x2 == 'A' ? &lda : &ldb, &one, &b.at(c.r3, c.c3), &ldb);
    } else if (c.fn == "l2") {
      qor_blas_def_ctrmm_l2(l.side, l.uplo, l.transa, l.diag, &m, &n, (const c8 *)&alpha, (const c8 *)&a.at(c.r1, c.c1),
                            &lda, (c8 *)&b.at(c.r2, c.c2), &ldb, 1, 1, 1, 1);
    } else {
      kernel_named<T>(c.fn)(&m, &n, &alpha, &a.at(c.r1, c.c1), &lda, &b.at(c.r2, c.c2), &ldb, &c.upper, &c.nonunit);
    }
  }
}

// Runs a level of the generic set with the recorder on; returns what it called.
template <class T>
std::vector<std::string> record(level lv, const letters &given, int64_t m, int64_t n, const T *alpha, mat<T> &a,
                                mat<T> &b) {
  // The letters from writable storage: a literal could share its address with the library's own.
  char s[4][2] = {{given.side[0], 0}, {given.uplo[0], 0}, {given.transa[0], 0}, {given.diag[0], 0}};
  const letters l = {s[0], s[1], s[2], s[3]};
  rec.events.clear();
  rec.a = a.p(), rec.a_bytes = a.buf.count * sizeof(T), rec.b = b.p(), rec.elem = sizeof(T);
  rec.lda = a.ld, rec.ldb = b.ld, rec.alpha = alpha;
  rec.strings[0] = l.side, rec.strings[1] = l.uplo, rec.strings[2] = l.transa, rec.strings[3] = l.diag;
  qor_int mm = m, nn = n, la = a.ld, lb = b.ld;
  rec.active = true;
  level_sets<T>(lv)[0](l.side, l.uplo, l.transa, l.diag, &mm, &nn, alpha, a.p(), &la, b.p(), &lb, 1, 1, 1, 1);
  rec.active = false;
  return rec.events;
}

template <class T> std::vector<std::string> shown(const std::vector<call> &calls) {
  std::vector<std::string> out;
  for (const call &c : calls) out.push_back(show<T>(c));
  return out;
}

void compare(const std::vector<std::string> &got, const std::vector<std::string> &want, const std::string &what) {
  for (size_t i = 0; i < std::max(got.size(), want.size()); i++) {
    const std::string g = i < got.size() ? got[i] : "(none)", w = i < want.size() ? want[i] : "(none)";
    ASSERT_EQ(g, w) << what << ", call " << i << " of " << got.size() << " (" << want.size() << " planned)";
  }
}

// Odd leading dimensions past the order and the rows.
int64_t odd_ld(int64_t rows) { return rows + (rows % 2 == 0 ? 1 : 2); }

// ---- call sequences -------------------------------------------------------------------------

template <class T> void sequences(level lv, const std::vector<int64_t> &orders, const std::vector<int64_t> &widths) {
  const T alpha = {2, -1};
  std::vector<std::pair<int64_t, int64_t>> shapes;
  for (int64_t t : orders)
    for (int64_t w : widths) shapes.push_back({t, w});
  // Empty and negative sizes call nothing.
  for (auto e : std::vector<std::pair<int64_t, int64_t>>{{0, 5}, {5, 0}, {0, 0}, {-1, 5}, {5, -1}}) shapes.push_back(e);
  for (auto s : shapes) {
    for (bool left : {true, false}) {
      const int64_t m = left ? s.first : s.second, n = left ? s.second : s.first, order = std::max<int64_t>(s.first, 1);
      mat<T> a(order, order, odd_ld(order), 0), b(std::max<int64_t>(m, 1), std::max<int64_t>(n, 1), odd_ld(m), 8);
      for (const letters &l : all_letters(true)) {
        if (l.left() != left) continue;
        const std::string what = std::string(level_name(lv)) + " " + str(l) + " m=" + std::to_string(m) +
                                 " n=" + std::to_string(n);
        compare(record(lv, l, m, n, &alpha, a, b), shown<T>(plan<T>(lv, l, m, n)), what);
        if (::testing::Test::HasFatalFailure()) return;
      }
    }
  }
}

TEST(Levels, CallSequences) {
  sequences<c8>(CTRMM_L1, {1, 31, 32, 33, 63, 64, 65, 127, 128, 129, 130, 257}, {1, 7, 1024, 1025, 2049});
  sequences<c16>(ZTRMM_L1, {1, 31, 32, 33, 63, 64, 65, 97, 128}, {1, 3, 256, 257, 512, 513, 1024, 1025});
  sequences<c8>(CTRMM_L2, {1, 15, 16, 17, 31, 32, 33, 70, 128}, {1, 255, 256, 257, 1024, 1025, 2100});
}

// Worked examples, written out by hand.
TEST(Levels, WorkedExamples) {
  auto run = [](level lv, const letters &l, int64_t m, int64_t n, const std::vector<std::string> &want) {
    const int64_t order = l.left() ? m : n;
    if (lv == ZTRMM_L1) {
      mat<c16> a(order, order, order + 1, 0), b(m, n, m + 1, 0);
      const c16 alpha = {1, 0};
      compare(record(lv, l, m, n, &alpha, a, b), want, str(l));
    } else {
      mat<c8> a(order, order, order + 1, 0), b(m, n, m + 1, 0);
      const c8 alpha = {1, 0};
      compare(record(lv, l, m, n, &alpha, a, b), want, str(l));
    }
  };
  // First level, complex single, LUN with m = 130: rows 1-128, then 129-130; LLN: 3-130, then 1-2.
  run(CTRMM_L1, {"L", "U", "N", "N"}, 130, 3,
      {"ctrmm_l2 128x3 A(0,0) B(0,0)", "xcgemm NN 128x3x2 A(0,128) B(128,0) C(0,0)", "ctrmm_l2 2x3 A(128,128) B(128,0)"});
  run(CTRMM_L1, {"L", "L", "N", "N"}, 130, 3,
      {"ctrmm_l2 128x3 A(2,2) B(2,0)", "xcgemm NN 128x3x2 A(2,0) B(0,0) C(2,0)", "ctrmm_l2 2x3 A(0,0) B(0,0)"});
  // n = 1025: panels of 1024 columns and of 1, each with the whole sweep; a single block per
  // panel makes no GEMM call.
  run(CTRMM_L1, {"L", "U", "T", "U"}, 64, 1025, {"ctrmm_l2 64x1024 A(0,0) B(0,0)", "ctrmm_l2 64x1 A(0,0) B(0,1024)"});
  run(CTRMM_L1, {"L", "U", "T", "U"}, 65, 1025,
      {"ctrmm_l2 64x1024 A(1,1) B(1,0)", "xcgemm TN 64x1024x1 A(0,1) B(0,0) C(1,0)", "ctrmm_l2 1x1024 A(0,0) B(0,0)",
       "ctrmm_l2 64x1 A(1,1) B(1,1024)", "xcgemm TN 64x1x1 A(0,1) B(0,1024) C(1,1024)",
       "ctrmm_l2 1x1 A(0,0) B(0,1024)"});
  // Complex double: LLC panels of 1024, blocks of 32; RUT panels of 512.
  run(ZTRMM_L1, {"L", "L", "C", "N"}, 40, 1025,
      {"ztrmlc 32x1024 A(0,0) B(0,0) u0 n1", "xzgemm CN 32x1024x8 A(32,0) B(32,0) C(0,0)",
       "ztrmlc 8x1024 A(32,32) B(32,0) u0 n1", "ztrmlc 32x1 A(0,0) B(0,1024) u0 n1",
       "xzgemm CN 32x1x8 A(32,0) B(32,1024) C(0,1024)", "ztrmlc 8x1 A(32,32) B(32,1024) u0 n1"});
  run(ZTRMM_L1, {"R", "U", "T", "U"}, 513, 33,
      {"ztrmrt 512x32 A(0,0) B(0,0) u1 n0", "xzgemm NT 512x32x1 B(0,32) A(0,32) C(0,0)",
       "ztrmrt 512x1 A(32,32) B(0,32) u1 n0", "ztrmrt 1x32 A(0,0) B(512,0) u1 n0",
       "xzgemm NT 1x32x1 B(512,32) A(0,32) C(512,0)", "ztrmrt 1x1 A(32,32) B(512,32) u1 n0"});
  // Second level, left, m = 70: upper 'N' blocks 0-31, 32-63, 64-69 with GEMM k = 38, 6;
  // lower 'N' and upper 'C' blocks 38-69, 6-37, 0-5 with k = 38, 6.
  run(CTRMM_L2, {"L", "U", "N", "N"}, 70, 4,
      {"ctrmln 32x4 A(0,0) B(0,0) u1 n1", "xcgemm NN 32x4x38 A(0,32) B(32,0) C(0,0)",
       "ctrmln 32x4 A(32,32) B(32,0) u1 n1", "xcgemm NN 32x4x6 A(32,64) B(64,0) C(32,0)",
       "ctrmln 6x4 A(64,64) B(64,0) u1 n1"});
  run(CTRMM_L2, {"L", "L", "N", "U"}, 70, 4,
      {"ctrmln 32x4 A(38,38) B(38,0) u0 n0", "xcgemm NN 32x4x38 A(38,0) B(0,0) C(38,0)",
       "ctrmln 32x4 A(6,6) B(6,0) u0 n0", "xcgemm NN 32x4x6 A(6,0) B(0,0) C(6,0)", "ctrmln 6x4 A(0,0) B(0,0) u0 n0"});
  run(CTRMM_L2, {"L", "U", "C", "N"}, 70, 4,
      {"ctrmlc 32x4 A(38,38) B(38,0) u1 n1", "xcgemm CN 32x4x38 A(0,38) B(0,0) C(38,0)",
       "ctrmlc 32x4 A(6,6) B(6,0) u1 n1", "xcgemm CN 32x4x6 A(0,6) B(0,0) C(6,0)", "ctrmlc 6x4 A(0,0) B(0,0) u1 n1"});
  // m = 33: a block of 32 and one of 1 with k = 1 between them.
  run(CTRMM_L2, {"L", "L", "T", "N"}, 33, 2,
      {"ctrmlt 32x2 A(0,0) B(0,0) u0 n1", "xcgemm TN 32x2x1 A(32,0) B(32,0) C(0,0)", "ctrmlt 1x2 A(32,32) B(32,0) u0 n1"});
  // Right, n = 40: upper 'N' blocks 24-39, 8-23, 0-7 with k = 24, 8; lower 'N' 0-15, 16-31,
  // 32-39 with k = 24, 8.
  run(CTRMM_L2, {"R", "U", "N", "N"}, 3, 40,
      {"ctrmrn 3x16 A(24,24) B(0,24) u1 n1", "xcgemm NN 3x16x24 B(0,0) A(0,24) C(0,24)",
       "ctrmrn 3x16 A(8,8) B(0,8) u1 n1", "xcgemm NN 3x16x8 B(0,0) A(0,8) C(0,8)", "ctrmrn 3x8 A(0,0) B(0,0) u1 n1"});
  run(CTRMM_L2, {"R", "L", "N", "N"}, 3, 40,
      {"ctrmrn 3x16 A(0,0) B(0,0) u0 n1", "xcgemm NN 3x16x24 B(0,16) A(16,0) C(0,0)",
       "ctrmrn 3x16 A(16,16) B(0,16) u0 n1", "xcgemm NN 3x16x8 B(0,32) A(32,16) C(0,16)",
       "ctrmrn 3x8 A(32,32) B(0,32) u0 n1"});
  // Right, m = 2100: chunks of 1024, 1024 and 52 rows; lower 'N' eight of 256 and one of 52.
  {
    std::vector<std::string> want;
    for (int64_t r0 : {0, 1024, 2048})
      want.push_back("ctrmrt " + std::to_string(r0 < 2048 ? 1024 : 52) + "x5 A(0,0) B(" + std::to_string(r0) +
                     ",0) u1 n0");
    run(CTRMM_L2, {"R", "U", "T", "U"}, 2100, 5, want);
    want.clear();
    for (int64_t r0 = 0; r0 < 2100; r0 += 256)
      want.push_back("ctrmrn " + std::to_string(r0 < 2048 ? 256 : 52) + "x5 A(0,0) B(" + std::to_string(r0) +
                     ",0) u0 n0");
    run(CTRMM_L2, {"R", "L", "N", "U"}, 2100, 5, want);
  }
  // n = 0 calls nothing, whatever m is.
  run(CTRMM_L1, {"L", "U", "N", "N"}, 5, 0, {});
  run(CTRMM_L2, {"R", "U", "N", "N"}, 5, 0, {});
  run(ZTRMM_L1, {"L", "L", "N", "N"}, 5, 0, {});
}

// ---- results --------------------------------------------------------------------------------

// One call of a level on fresh data (offsets and odd leading dimensions as given): the generic
// set against the replay of its planned sequence bit for bit and against the long-double
// product (finite alpha); every other set against the generic one.
template <class T>
void check_level(level lv, const letters &l, int64_t m, int64_t n, T alpha, size_t off_a, size_t off_b, uint64_t seed,
                 bool nan_b = false) {
  const int64_t order = l.left() ? m : n, lda = odd_ld(order), ldb = odd_ld(m);
  mat<T> a(order, order, lda, off_a), b(m, n, ldb, off_b), want(m, n, ldb, off_b);
  fill_triangle(a, l.upper(), l.unit(), seed);
  b.fill(seed + 1);
  if (nan_b)
    for (int64_t j = 0; j < n; j++) b.at(0, j) = T{NAN, INFINITY};
  const std::vector<T> b0 = b.copy();
  const std::string what = std::string(level_name(lv)) + " " + str(l) + " m=" + std::to_string(m) +
                           " n=" + std::to_string(n) + " offsets " + std::to_string(off_a) + "/" +
                           std::to_string(off_b) + " alpha=" + str(alpha);
  want.load(b0);
  if (lv == ZTRMM_L1 && alpha.re == 0 && alpha.im == 0) {
    for (int64_t j = 0; j < n; j++)
      for (int64_t i = 0; i < m; i++) want.at(i, j) = T{0, 0};
  } else {
    replay(plan<T>(lv, l, m, n), l, alpha, a, want);
  }
  const std::vector<std_fn<T> *> sets = level_sets<T>(lv);
  qor_int mm = m, nn = n, la = lda, lb = ldb;
  sets[0](l.side, l.uplo, l.transa, l.diag, &mm, &nn, &alpha, a.p(), &la, b.p(), &lb, 1, 1, 1, 1);
  for (size_t e = 0; e < b.buf.count; e++)
    ASSERT_TRUE(same_value(b.buf[e], want.buf[e])) << what << " element " << e % ldb << "," << e / ldb << ": got "
                                                   << str(b.buf[e]) << " want " << str(want.buf[e]);
  if (isfinite(alpha.re) && isfinite(alpha.im) && !nan_b) {
    mat<T> orig(m, n, ldb, 0);
    orig.load(b0);
    ASSERT_EQ(check_product(l.left(), l.upper(), l.op(), l.unit(), alpha, a, orig, b, m, n), "") << what;
  }
  const std::vector<T> got0 = b.copy();
  for (size_t s = 1; s < sets.size(); s++) {
    b.load(b0);
    sets[s](l.side, l.uplo, l.transa, l.diag, &mm, &nn, &alpha, a.p(), &la, b.p(), &lb, 1, 1, 1, 1);
    for (size_t e = 0; e < b.buf.count; e++)
      ASSERT_TRUE(same_value(b.buf[e], got0[e])) << what << " set " << set_names()[s] << " element " << e;
  }
}

// Shapes as (order of the triangle, other dimension); every letter combination, lower-case and
// outside letters included, runs the small shapes, the upper-case ones the large shapes as well.
template <class T>
void results(level lv, const std::vector<std::pair<int64_t, int64_t>> &small,
             const std::vector<std::pair<int64_t, int64_t>> &large) {
  const T alpha = {0.75, -1.25};
  uint64_t seed = 1;
  const std::vector<letters> everything = all_letters(true), upper_case = all_letters();
  for (int pass = 0; pass < 2; pass++)
    for (const letters &l : pass == 0 ? everything : upper_case)
      for (auto s : pass == 0 ? small : large) {
        const int64_t m = l.left() ? s.first : s.second, n = l.left() ? s.second : s.first;
        check_level(lv, l, m, n, alpha, (seed % 2) * 8, (seed / 2 % 2) * 8, seed);
        seed++;
        if (::testing::Test::HasFatalFailure()) return;
      }
}

// Blocks of 128, 64 and 32 in the triangle; panels of 1024 (and the second level's 256-row
// chunks of the right side, lower, not transposed).
TEST(Levels, ComplexSingleFirstLevel) {
  results<c8>(CTRMM_L1, {{1, 1}, {5, 3}, {31, 2}, {33, 3}, {64, 2}, {65, 3}, {129, 2}},
              {{130, 5}, {200, 2}, {70, 1025}});
}
// Blocks of 32 and 64; panels of 256, 512 and 1024.
TEST(Levels, ComplexDoubleFirstLevel) {
  results<c16>(ZTRMM_L1, {{1, 1}, {4, 3}, {31, 2}, {33, 5}, {64, 3}, {65, 4}, {97, 3}},
               {{40, 257}, {70, 513}, {35, 1025}});
}
// Blocks of 32 rows and 16 columns; chunks of 1024, and of 256 rows for the right side, lower 'N'.
TEST(Levels, ComplexSingleSecondLevel) {
  results<c8>(CTRMM_L2, {{1, 1}, {5, 3}, {15, 2}, {16, 3}, {17, 4}, {32, 2}, {33, 3}, {70, 2}},
              {{40, 257}, {20, 1025}, {128, 6}});
}

// The special alphas on every level; the complex double level clears B for a zero alpha, NaN
// and infinity in B included, and takes the multiply path for a NaN or subnormal part.
TEST(Levels, SpecialAlphas) {
  uint64_t seed = 900;
  for (const letters &l : all_letters()) {
    for (c8 alpha : special_alphas<c8>()) {
      check_level(CTRMM_L1, l, 70, 3, alpha, 8, 0, seed++);
      check_level(CTRMM_L2, l, 37, 18, alpha, 0, 8, seed++);
      if (HasFatalFailure()) return;
    }
    std::vector<c16> zalphas = special_alphas<c16>();
    for (c16 extra : std::vector<c16>{{0, -0.0}, {-0.0, -0.0}, {0, NAN}, {NAN, 0}, {0, 4.9e-324}, {1e-310, 0}})
      zalphas.push_back(extra);
    for (c16 alpha : zalphas) {
      check_level(ZTRMM_L1, l, 40, 37, alpha, 8, 8, seed++);
      check_level(ZTRMM_L1, l, 40, 37, alpha, 0, 8, seed++, true);
      if (HasFatalFailure()) return;
    }
  }
  // A zero alpha calls nothing; a NaN or subnormal part runs the multiply path.
  mat<c16> a(33, 33, 35, 0), b(33, 4, 35, 0);
  for (c16 alpha : std::vector<c16>{{0, 0}, {-0.0, 0}, {0, -0.0}, {0, NAN}, {NAN, 0}, {0, 4.9e-324}}) {
    const bool zero = alpha.re == 0 && alpha.im == 0;
    const std::vector<std::string> got = record(ZTRMM_L1, {"L", "U", "N", "N"}, 33, 4, &alpha, a, b);
    EXPECT_EQ(got.size(), zero ? 0u : 3u) << str(alpha);
  }
}

// Scratch memory that cannot be had: the set's GEMM takes its unbuffered path under every
// level, which must still give the replayed sequence's bits and the product.
TEST(Levels, FailedAllocations) {
  uint64_t seed = 2000;
  for (const letters &l : all_letters()) {
    qor_serv_free_buffers();
    qor_serv_test_fail_allocations(1);
    rec.allocations = rec.refused = 0;
    check_level(CTRMM_L1, l, 150, 40, c8{0.5, 2}, 8, 0, seed++);
    check_level(ZTRMM_L1, l, 70, 40, c16{-1.5, 0.25}, 0, 8, seed++);
    check_level(CTRMM_L2, l, 70, 40, c8{1, 0}, 8, 8, seed++);
    qor_serv_test_fail_allocations(0);
    if (HasFatalFailure()) return;
    EXPECT_GT(rec.allocations, 0) << str(l);
    EXPECT_EQ(rec.refused, rec.allocations) << str(l);
  }
}

}  // namespace
