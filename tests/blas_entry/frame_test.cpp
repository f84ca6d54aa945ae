// The entry frame, with every front end, the verbose services, the timer and the report entry
// replaced at link time (--wrap) by recorders: for all 158 entries, what reaches the front end
// (the caller's addresses, 64-bit copies of the integers, one length 1 per option letter), when
// the timer is read and what line is printed, and the order of check, computation and trace.
//
// The front-end recorders take sixteen 8-byte slots whatever the front end's parameters: every
// front-end argument is an address or an int, each in one slot of the x86-64 calling convention.
#include <gtest/gtest.h>
#include <limits.h>
#include <stdint.h>
#include <stdio.h>
#include <map>
#include <string>
#include <vector>
#include "entry_support.h"

namespace {

struct Event {
  std::string what;  // "fe:<name>", "report", "time", "print"
  uintptr_t slot[16];
  std::string text;
  double seconds;
  int code;
  int64_t value[16];  // integers read through their slots during the call
};
std::vector<Event> g_events;
std::string g_kinds;  // kinds of the arguments of the call under test ('i': an integer)
int64_t g_fe_result = 0;
int g_flag = 0;
int g_mode_calls = 0;
int g_install_calls = 0;
double g_clock = 100.0;

std::vector<Event> Only(const char *prefix) {
  std::vector<Event> out;
  for (const Event &e : g_events)
    if (e.what.rfind(prefix, 0) == 0) out.push_back(e);
  return out;
}

void Reset(int flag) {
  g_events.clear();
  g_flag = flag;
  g_fe_result = 0;
  g_clock = 100.0;
}

}  // namespace

namespace {
uintptr_t RecordFrontEnd(const char *name, const uintptr_t (&slot)[16]) {
  Event e{name, {}, "", 0, 0, {}};
  for (int i = 0; i < 16; ++i) {
    e.slot[i] = slot[i];
    // The 64-bit copies live in the entry's frame: read them while the call lasts.
    if (i < static_cast<int>(g_kinds.size()) && g_kinds[i] == 'i')
      e.value[i] = *reinterpret_cast<const int64_t *>(slot[i]);
  }
  g_events.push_back(e);
  return static_cast<uintptr_t>(g_fe_result);
}
}  // namespace

#define QOR_TEST_WRAP_FRONT_END(lname)                                                          \
  extern "C" uintptr_t __wrap_qor_blas_##lname(                                                 \
      uintptr_t a0, uintptr_t a1, uintptr_t a2, uintptr_t a3, uintptr_t a4, uintptr_t a5,       \
      uintptr_t a6, uintptr_t a7, uintptr_t a8, uintptr_t a9, uintptr_t a10, uintptr_t a11,     \
      uintptr_t a12, uintptr_t a13, uintptr_t a14, uintptr_t a15) {                             \
    return RecordFrontEnd("fe:" #lname, {a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11,     \
                                         a12, a13, a14, a15});                                  \
  }
#define QOR_TEST_WRAP_CHECKED(FAM, lname, UNAME, T, S, ret, rule) QOR_TEST_WRAP_FRONT_END(lname)
#define QOR_TEST_WRAP_UNCHECKED(FAM, lname, UNAME, T, S, ret) QOR_TEST_WRAP_FRONT_END(lname)
QOR_LEVEL1_ENTRIES(QOR_TEST_WRAP_UNCHECKED)
QOR_LEVEL2_ENTRIES(QOR_TEST_WRAP_CHECKED)
QOR_LEVEL3_ENTRIES(QOR_TEST_WRAP_CHECKED, QOR_TEST_WRAP_UNCHECKED)

extern "C" {
int *__wrap_qor_serv_iface_verbose_mode(void) {
  ++g_mode_calls;
  return &g_flag;
}
double __wrap_qor_serv_iface_dsecnd(void) {
  g_events.push_back({"time", {}, "", g_clock, 0, {}});
  const double now = g_clock;
  g_clock += 0.25;
  return now;
}
void __wrap_qor_serv_iface_print_verbose_info(int code, const char *text, double seconds) {
  g_events.push_back({"print", {}, text, seconds, code, {}});
}
typedef void (*reporter)(const char *, const int *, int);
void __wrap_qor_serv_set_xerbla_interface(reporter) { ++g_install_calls; }
void __wrap_cdecl_xerbla(const char *name, const int *info, int len) {
  g_events.push_back({"report", {}, std::string(name, len), 0, *info, {}});
}
}

namespace {

// A valid argument list per family: distinct integers (negative increments among them) and
// distinct addresses, so that any exchange of two arguments shows.
struct Arg {
  char kind;  // 'c' letter, 'i' integer, 'p' address
  int value;
};
constexpr Arg P{'p', 0};
Arg C(char c) { return {'c', c}; }
Arg I(int v) { return {'i', v}; }

const std::map<std::string, std::vector<Arg>> &Valid() {
  static const std::map<std::string, std::vector<Arg>> v = {
      {"GEMM", {C('N'), C('T'), I(4), I(3), I(2), P, P, I(5), P, I(6), P, P, I(7)}},
      {"GEMMT", {C('U'), C('N'), C('T'), I(4), I(2), P, P, I(5), P, I(6), P, P, I(7)}},
      {"SYMM", {C('L'), C('U'), I(4), I(3), P, P, I(5), P, I(6), P, P, I(7)}},
      {"SYRK", {C('U'), C('N'), I(4), I(2), P, P, I(5), P, P, I(6)}},
      {"SYR2K", {C('U'), C('N'), I(4), I(2), P, P, I(5), P, I(6), P, P, I(7)}},
      {"TRMM", {C('L'), C('U'), C('N'), C('N'), I(4), I(3), P, P, I(5), P, I(6)}},
      {"GEMM_PACK", {C('A'), C('N'), I(4), I(3), I(2), P, P, I(5), P}},
      {"GEMM_COMPUTE", {C('N'), C('N'), I(4), I(3), I(2), P, I(5), P, I(6), P, P, I(7)}},
      {"GEMM_PACK_GET_SIZE", {C('A'), I(4), I(3), I(2)}},
      {"GEMM_FREE", {P}},
      {"GEMV", {C('N'), I(4), I(3), P, P, I(5), P, I(-2), P, P, I(3)}},
      {"GBMV", {C('N'), I(4), I(3), I(1), I(2), P, P, I(5), P, I(-2), P, P, I(3)}},
      {"SYMV", {C('U'), I(4), P, P, I(5), P, I(-2), P, P, I(3)}},
      {"SBMV", {C('U'), I(4), I(1), P, P, I(5), P, I(-2), P, P, I(3)}},
      {"SPMV", {C('U'), I(4), P, P, P, I(-2), P, P, I(3)}},
      {"TRMV", {C('U'), C('N'), C('N'), I(4), P, I(5), P, I(-2)}},
      {"TBMV", {C('U'), C('N'), C('N'), I(4), I(1), P, I(5), P, I(-2)}},
      {"TPMV", {C('U'), C('N'), C('N'), I(4), P, P, I(-2)}},
      {"GER", {I(4), I(3), P, P, I(-2), P, I(3), P, I(5)}},
      {"SYR", {C('U'), I(4), P, P, I(-2), P, I(5)}},
      {"SPR", {C('U'), I(4), P, P, I(-2), P}},
      {"SYR2", {C('U'), I(4), P, P, I(-2), P, I(3), P, I(5)}},
      {"SPR2", {C('U'), I(4), P, P, I(-2), P, I(3), P}},
      {"DOT", {I(4), P, I(-2), P, I(3)}},
      {"SDSDOT", {I(4), P, P, I(-2), P, I(3)}},
      {"AXPY", {I(4), P, P, I(-2), P, I(3)}},
      {"AXPBY", {I(4), P, P, I(-2), P, P, I(3)}},
      {"COPY", {I(4), P, I(-2), P, I(3)}},
      {"SWAP", {I(4), P, I(-2), P, I(3)}},
      {"SCAL", {I(4), P, P, I(-2)}},
      {"VEC", {I(-4), P, I(-2)}},
      {"ROT", {I(4), P, I(-2), P, I(3), P, P}},
      {"ROTM", {I(4), P, I(-2), P, I(3), P}},
      {"ROTG", {P, P, P, P}},
      {"ROTMG", {P, P, P, P, P}},
  };
  return v;
}

double g_arrays[16];  // the addresses passed for scalars and arrays (never read)

struct Call {
  std::vector<Arg> args;
  char letters[16] = {};
  int ints[16] = {};
  void *addr[16] = {};

  explicit Call(const std::vector<Arg> &a) : args(a) {
    g_kinds.clear();
    for (const Arg &arg : args) g_kinds += arg.kind;
    for (size_t i = 0; i < args.size(); ++i) {
      if (args[i].kind == 'c') {
        letters[i] = static_cast<char>(args[i].value);
        addr[i] = &letters[i];
      } else if (args[i].kind == 'i') {
        ints[i] = args[i].value;
        addr[i] = &ints[i];
      } else {
        addr[i] = &g_arrays[i];
      }
    }
  }
  size_t Letters() const {
    size_t n = 0;
    for (const Arg &a : args) n += a.kind == 'c';
    return n;
  }
  // The line the frame must print, built independently with the C library's conversions.
  std::string Line(const char *upper) const {
    std::string s = std::string(upper) + "(";
    for (size_t i = 0; i < args.size(); ++i) {
      char buf[64];
      if (args[i].kind == 'c') snprintf(buf, sizeof buf, "%c", addr[i] ? letters[i] : '?');
      else if (args[i].kind == 'i') snprintf(buf, sizeof buf, "%d", addr[i] ? ints[i] : 0);
      else snprintf(buf, sizeof buf, "%p", addr[i]);
      s += (i ? "," : "") + std::string(buf);
    }
    return s + ")";
  }
};

class EveryEntry : public ::testing::TestWithParam<const EntryRow *> {};

// Verbose off: one front-end call with the caller's addresses, the integers as the addresses of
// 64-bit copies, and one length 1 per letter; no timer, no line; the reporter is installed by
// checked entries only.
TEST_P(EveryEntry, ForwardsToFrontEnd) {
  const EntryRow &row = *GetParam();
  Call call(Valid().at(row.family));
  Reset(0);
  g_fe_result = int64_t{1} << 40;  // a size query's count must pass its own check
  g_install_calls = 0;
  row.invoke(call.addr);
  ASSERT_EQ(Only("fe:").size(), 1u) << row.name;
  EXPECT_TRUE(Only("report").empty());
  EXPECT_TRUE(Only("time").empty());
  EXPECT_TRUE(Only("print").empty());
  EXPECT_EQ(g_install_calls, row.checked ? 1 : 0);

  const Event fe = Only("fe:")[0];
  EXPECT_EQ(fe.what, std::string("fe:") + row.name);
  for (size_t i = 0; i < call.args.size(); ++i) {
    if (call.args[i].kind == 'i') {
      EXPECT_NE(fe.slot[i], reinterpret_cast<uintptr_t>(call.addr[i])) << row.name << " " << i;
      EXPECT_EQ(fe.value[i], int64_t{call.ints[i]})
          << row.name << " argument " << i + 1;
    } else {
      EXPECT_EQ(fe.slot[i], reinterpret_cast<uintptr_t>(call.addr[i]))
          << row.name << " argument " << i + 1;
    }
  }
  for (size_t l = 0; l < call.Letters(); ++l)
    EXPECT_EQ(static_cast<int>(fe.slot[call.args.size() + l]), 1) << row.name << " length " << l;
}

// Verbose on: the timer read just before and after the front end, then one line built from the
// argument types, with interface code 1 and the elapsed time.
TEST_P(EveryEntry, TracesCall) {
  const EntryRow &row = *GetParam();
  Call call(Valid().at(row.family));
  Reset(1);
  g_fe_result = int64_t{1} << 40;
  row.invoke(call.addr);
  ASSERT_EQ(g_events.size(), 4u) << row.name;
  EXPECT_EQ(g_events[0].what, "time");
  EXPECT_EQ(g_events[1].what, std::string("fe:") + row.name);
  EXPECT_EQ(g_events[2].what, "time");
  EXPECT_EQ(g_events[3].what, "print");
  EXPECT_EQ(g_events[3].text, call.Line(row.upper));
  EXPECT_EQ(g_events[3].code, 1);
  EXPECT_EQ(g_events[3].seconds, 0.25);
}

std::vector<const EntryRow *> AllRows() {
  std::vector<const EntryRow *> rows;
  for (const EntryRow &r : kEntryRows) rows.push_back(&r);
  return rows;
}

INSTANTIATE_TEST_SUITE_P(Entries, EveryEntry, ::testing::ValuesIn(AllRows()),
                         [](const auto &info) { return std::string(info.param->name); });

const EntryRow &Row(const std::string &name) {
  for (const EntryRow &r : kEntryRows)
    if (name == r.name) return r;
  ADD_FAILURE() << name;
  return kEntryRows[0];
}

// The formats of a few routines, spelled out.
TEST(Frame, FormatsSpelledOut) {
  struct {
    const char *routine;
    const char *format;
  } cases[] = {
      {"dgemm", "DGEMM(%c,%c,%d,%d,%d,%p,%p,%d,%p,%d,%p,%p,%d)"},
      {"dtrsm", "DTRSM(%c,%c,%c,%c,%d,%d,%p,%p,%d,%p,%d)"},
      {"dsyrk", "DSYRK(%c,%c,%d,%d,%p,%p,%d,%p,%p,%d)"},
      {"dgemm_free", "DGEMM_FREE(%p)"},
      {"ddot", "DDOT(%d,%p,%d,%p,%d)"},
      {"drotg", "DROTG(%p,%p,%p,%p)"},
      {"dgemm_pack_get_size", "DGEMM_PACK_GET_SIZE(%c,%d,%d,%d)"},
      {"dgemm_compute", "DGEMM_COMPUTE(%c,%c,%d,%d,%d,%p,%d,%p,%d,%p,%p,%d)"},
      {"zher", "ZHER(%c,%d,%p,%p,%d,%p,%d)"},
      {"csscal", "CSSCAL(%d,%p,%p,%d)"},
      {"sdsdot", "SDSDOT(%d,%p,%p,%d,%p,%d)"},
      {"dgbmv", "DGBMV(%c,%d,%d,%d,%d,%p,%p,%d,%p,%d,%p,%p,%d)"},
      {"zgerc", "ZGERC(%d,%d,%p,%p,%d,%p,%d,%p,%d)"},
  };
  for (const auto &c : cases) {
    const EntryRow &row = Row(c.routine);
    std::string format = std::string(row.upper) + "(";
    const std::vector<Arg> &args = Valid().at(row.family);
    for (size_t i = 0; i < args.size(); ++i)
      format += std::string(i ? "," : "") + "%" + (args[i].kind == 'c' ? "c" : args[i].kind == 'i' ? "d" : "p");
    EXPECT_EQ(format + ")", c.format);
  }
}

// A failed check: the report, then (verbose on) two timer readings and the line; no front end.
TEST(Frame, FailedCheckTraced) {
  Call call(Valid().at("GEMM"));
  call.letters[0] = 'X';
  Reset(1);
  Row("dgemm").invoke(call.addr);
  ASSERT_EQ(g_events.size(), 4u);
  EXPECT_EQ(g_events[0].what, "report");
  EXPECT_EQ(g_events[0].code, 1);
  EXPECT_EQ(g_events[0].text, "DGEMM ");
  EXPECT_EQ(g_events[1].what, "time");
  EXPECT_EQ(g_events[2].what, "time");
  EXPECT_EQ(g_events[3].what, "print");
  EXPECT_EQ(g_events[3].text, call.Line("DGEMM"));
  EXPECT_EQ(g_events[3].text.rfind("DGEMM(X,T,4,3,2,", 0), 0u);
  EXPECT_EQ(g_events[3].seconds, 0.25);
}

TEST(Frame, FailedCheckUntraced) {
  Call call(Valid().at("GEMV"));
  call.ints[7] = 0;  // incx
  Reset(0);
  Row("zgemv").invoke(call.addr);
  ASSERT_EQ(g_events.size(), 1u);
  EXPECT_EQ(g_events[0].what, "report");
  EXPECT_EQ(g_events[0].code, 8);
}

// A null option letter fails its rule and shows as '?' in the line instead of being read; a null
// integer that the check never reached shows as 0.
TEST(Frame, NullAddressesInLine) {
  Call gemm(Valid().at("GEMM"));
  gemm.addr[1] = nullptr;
  Reset(1);
  Row("dgemm").invoke(gemm.addr);
  ASSERT_EQ(Only("report").size(), 1u);
  EXPECT_EQ(Only("report")[0].code, 2);
  ASSERT_EQ(Only("print").size(), 1u);
  EXPECT_EQ(Only("print")[0].text.rfind("DGEMM(N,?,4,3,2,", 0), 0u);

  Call size(Valid().at("GEMM_PACK_GET_SIZE"));
  size.letters[0] = 'X';
  size.addr[1] = nullptr;
  Reset(1);
  EXPECT_EQ(dgemm_pack_get_size_(static_cast<const char *>(size.addr[0]),
                                 static_cast<const int *>(size.addr[1]),
                                 static_cast<const int *>(size.addr[2]),
                                 static_cast<const int *>(size.addr[3])),
            0);
  ASSERT_EQ(Only("print").size(), 1u);
  EXPECT_EQ(Only("print")[0].text, "DGEMM_PACK_GET_SIZE(X,0,3,2)");

  Call ger(Valid().at("GER"));
  ger.ints[0] = -1;
  ger.addr[1] = nullptr;
  Reset(1);
  Row("dger").invoke(ger.addr);
  ASSERT_EQ(Only("print").size(), 1u);
  EXPECT_EQ(Only("print")[0].text, ger.Line("DGER"));
  EXPECT_EQ(Only("print")[0].text.rfind("DGER(-1,0,", 0), 0u);
}

// The flag's address is asked for once per body; a change of the flag takes effect at the next
// call, also for a body already called with verbose mode off.
TEST(Frame, FlagResolvedOnceAndFollowed) {
  Call call(Valid().at("DOT"));
  g_mode_calls = 0;
  Reset(0);
  for (int i = 0; i < 3; ++i) Row("ddot").invoke(call.addr);
  EXPECT_EQ(g_mode_calls, 1);
  EXPECT_TRUE(Only("print").empty());
  g_flag = 1;
  Row("ddot").invoke(call.addr);
  EXPECT_EQ(Only("print").size(), 1u);
  EXPECT_EQ(g_mode_calls, 1);

  Call gemm(Valid().at("GEMM"));
  gemm.letters[0] = 'X';
  Reset(0);
  Row("sgemm").invoke(gemm.addr);  // a failed check resolves the flag too
  Row("sgemm").invoke(gemm.addr);
  EXPECT_EQ(g_mode_calls, 2);
}

// A size query's count reaches the caller whole, traced or not; a count below the operand's
// elements (wrapped arithmetic) is reported and gives 0.
TEST(Frame, PackSizeResult) {
  const char a = 'A', b = 'b';
  const int m = 4, n = 3, k = 2;
  for (int flag : {0, 1}) {
    Reset(flag);
    g_fe_result = (int64_t{5} << 32) + 12;
    EXPECT_EQ(dgemm_pack_get_size(&a, &m, &n, &k), (int64_t{5} << 32) + 12);
    EXPECT_EQ(qor_blas__sgemm_pack_get_size(&a, &m, &n, &k), (int64_t{5} << 32) + 12);
    EXPECT_TRUE(Only("report").empty());
  }
  struct {
    const char *id;
    int64_t count;
    int position;  // 0: accepted
  } cases[] = {{&a, 4 * 2 * 8, 0}, {&a, 4 * 2 * 8 - 1, 2}, {&a, -8, 2},
               {&b, 2 * 3 * 8, 0}, {&b, 2 * 3 * 8 - 1, 3}};
  for (const auto &c : cases) {
    Reset(1);
    g_fe_result = c.count;
    const int64_t got = DGEMM_PACK_GET_SIZE(c.id, &m, &n, &k);
    EXPECT_EQ(got, c.position ? 0 : c.count);
    ASSERT_EQ(Only("report").size(), c.position ? 1u : 0u);
    if (c.position) {
      EXPECT_EQ(Only("report")[0].code, c.position);
      EXPECT_EQ(Only("report")[0].text, "DGEMM_PACK_GET_SIZE ");
    }
    EXPECT_EQ(Only("print").size(), 1u);
  }
  Reset(0);
  g_fe_result = 4 * 2 * 4 - 1;  // single precision: 4 bytes per element
  EXPECT_EQ(sgemm_pack_get_size(&a, &m, &n, &k), 0);
  EXPECT_EQ(Only("report")[0].text, "SGEMM_PACK_GET_SIZE ");
  Reset(0);
  g_fe_result = 4 * 2 * 4;
  EXPECT_EQ(sgemm_pack_get_size(&a, &m, &n, &k), 4 * 2 * 4);
}

// Results of the front ends reach the caller: the index searches as a 32-bit int.
TEST(Frame, IndexResult) {
  const int n = 9, inc = 1;
  const double x[1] = {};
  for (int flag : {0, 1}) {
    Reset(flag);
    g_fe_result = 7;
    EXPECT_EQ(idamax_(&n, x, &inc), 7);
    EXPECT_EQ(IZAMIN(&n, x, &inc), 7);
  }
}

}  // namespace
