// Helpers of the recorder tests: expected reports, expected entry calls and their arguments.
#pragma once
#include <gtest/gtest.h>
#include <stdint.h>
#include <string.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "entry_recorder.h"
#include "qor_cblas.h"

namespace ct {

// An argument the entry should have received.
struct want {
  enum kind { letter, integer, pointer, real, complex, any } k;
  char ch = 0;
  int64_t i = 0;
  uintptr_t p = 0;
  double re = 0, im = 0;
};
inline want L(char c) { want w{want::letter}; w.ch = c; return w; }
inline want I(int64_t v) { want w{want::integer}; w.i = v; return w; }
inline want P(const void *p) { want w{want::pointer}; w.p = (uintptr_t)p; return w; }
// A real scalar passed by the address of a copy: only its value is known.
inline want R(double v) { want w{want::real}; w.re = v; return w; }
// A complex scalar at some address: its value.
inline want C(double re, double im) { want w{want::complex}; w.re = re; w.im = im; return w; }
inline want Any() { return want{want::any}; }

inline void ExpectArgs(const rec::call &c, const std::vector<want> &wanted, const std::string &label) {
  ASSERT_EQ(c.args.size(), wanted.size()) << label << ": " << c.name;
  size_t k = 0;
  for (const want &w : wanted) {
    const rec::arg &a = c.args[k];
    const std::string where = label + ": " + c.name + " argument " + std::to_string(k + 1);
    switch (w.k) {
      case want::letter: EXPECT_EQ(a.ch, w.ch) << where; break;
      case want::integer: EXPECT_EQ(a.i, w.i) << where; break;
      case want::pointer: EXPECT_EQ(a.ptr, w.p) << where; break;
      case want::real:
        EXPECT_NE(a.ptr, 0u) << where;
        EXPECT_EQ(a.re, w.re) << where;
        break;
      case want::complex:
        EXPECT_NE(a.ptr, 0u) << where;
        EXPECT_EQ(a.re, w.re) << where;
        EXPECT_EQ(a.im, w.im) << where;
        break;
      case want::any: break;
    }
    ++k;
  }
}

// One wrapper call with an invalid argument: one report, for `name` and `position`, and no call
// of any entry.
struct error_case {
  const char *label;
  std::function<void()> run;
  const char *name;
  int position;
};

inline void ExpectReports(std::initializer_list<error_case> cases) {
  for (const error_case &c : cases) {
    rec::reset();
    c.run();
    ASSERT_EQ(rec::reports.size(), 1u) << c.label;
    EXPECT_EQ(rec::reports[0].name, c.name) << c.label;
    EXPECT_EQ(rec::reports[0].position, c.position) << c.label;
    EXPECT_EQ(rec::reports[0].wide, c.position) << c.label << ": the code is held in 64 bits";
    EXPECT_EQ(rec::reports[0].name_len, (int)strlen(c.name)) << c.label;
    EXPECT_TRUE(rec::calls.empty()) << c.label << ": " << rec::calls[0].name << " was called";
  }
}

// One wrapper call that passes: no report and exactly one entry call, which is returned.
inline rec::call OneCall(const std::function<void()> &run, const std::string &label) {
  rec::reset();
  run();
  EXPECT_TRUE(rec::reports.empty()) << label << ": reported position " << rec::reports[0].position;
  EXPECT_EQ(rec::calls.size(), 1u) << label;
  return rec::calls.empty() ? rec::call() : rec::calls[0];
}

inline void ExpectNoCall(const std::function<void()> &run, const std::string &label) {
  rec::reset();
  run();
  EXPECT_TRUE(rec::reports.empty()) << label;
  EXPECT_TRUE(rec::calls.empty()) << label;
}

}  // namespace ct
