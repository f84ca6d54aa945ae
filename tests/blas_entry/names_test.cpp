// The exported names: four per routine sharing one address (632 for the 158 routines), no
// upper-case name with a trailing underscore, no complex dot product.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <ctype.h>
#include <stdio.h>
#include <set>
#include <string>
#include "entry_support.h"

extern "C" int qor_test_header_in_c(void);

namespace {

std::set<std::string> DynamicNames() {
  std::set<std::string> names;
  const std::string cmd = std::string("nm -D --defined-only '") + QOR_LIBRARY_FILE + "'";
  FILE *p = popen(cmd.c_str(), "r");
  EXPECT_NE(p, nullptr);
  if (!p) return names;
  char line[512];
  while (fgets(line, sizeof line, p)) {
    std::string s(line);
    while (!s.empty() && isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
    const size_t sp = s.rfind(' ');
    names.insert(sp == std::string::npos ? s : s.substr(sp + 1));
  }
  EXPECT_EQ(pclose(p), 0);
  return names;
}

std::string Upper(std::string s) {
  for (char &c : s) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  return s;
}

TEST(Names, AllFortranSpellingsExported) {
  const std::set<std::string> names = DynamicNames();
  ASSERT_GT(names.size(), 632u);
  size_t found = 0;
  for (const EntryRow &r : kEntryRows) {
    const std::string lower = r.name;
    EXPECT_EQ(Upper(lower), r.upper);
    for (const std::string &n : {lower, lower + "_", std::string(r.upper), "qor_blas__" + lower}) {
      EXPECT_TRUE(names.count(n)) << n;
      found += names.count(n);
    }
    EXPECT_FALSE(names.count(std::string(r.upper) + "_")) << r.upper << "_";
  }
  EXPECT_EQ(found, 632u);
  EXPECT_EQ(sizeof kEntryRows / sizeof kEntryRows[0], 158u);
}

TEST(Names, NoComplexDotProduct) {
  const std::set<std::string> names = DynamicNames();
  for (const std::string &n : names) {
    const std::string u = Upper(n);
    for (const char *dot : {"CDOTC", "CDOTU", "ZDOTC", "ZDOTU"})
      EXPECT_EQ(u.find(dot), std::string::npos) << n;
  }
}

TEST(Names, FourNamesOneAddress) {
  void *lib = dlopen(QOR_LIBRARY_FILE, RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(lib, nullptr);
  for (const EntryRow &r : kEntryRows) {
    const std::string lower = r.name;
    void *body = dlsym(lib, ("qor_blas__" + lower).c_str());
    ASSERT_NE(body, nullptr) << lower;
    EXPECT_EQ(dlsym(lib, lower.c_str()), body) << lower;
    EXPECT_EQ(dlsym(lib, (lower + "_").c_str()), body) << lower;
    EXPECT_EQ(dlsym(lib, r.upper), body) << r.upper;
  }
  dlclose(lib);
}

// The header's prototypes are the library's: taking every spelling's address compiles (here and
// in C) and gives the exported body.
#define QOR_TEST_ADDRESSES(lname, UNAME) \
  {reinterpret_cast<void *>(&lname), reinterpret_cast<void *>(&lname##_),   \
   reinterpret_cast<void *>(&UNAME), reinterpret_cast<void *>(&qor_blas__##lname)},
#define QOR_TEST_CHECKED_ADDR(FAM, lname, UNAME, T, S, ret, rule) QOR_TEST_ADDRESSES(lname, UNAME)
#define QOR_TEST_UNCHECKED_ADDR(FAM, lname, UNAME, T, S, ret) QOR_TEST_ADDRESSES(lname, UNAME)

TEST(Names, HeaderDeclaresEverySpelling) {
  void *const addresses[][4] = {QOR_LEVEL1_ENTRIES(QOR_TEST_UNCHECKED_ADDR)
                                    QOR_LEVEL2_ENTRIES(QOR_TEST_CHECKED_ADDR)
                                        QOR_LEVEL3_ENTRIES(QOR_TEST_CHECKED_ADDR,
                                                           QOR_TEST_UNCHECKED_ADDR)};
  ASSERT_EQ(sizeof addresses / sizeof addresses[0], 158u);
  for (const auto &a : addresses) {
    EXPECT_EQ(a[0], a[3]);
    EXPECT_EQ(a[1], a[3]);
    EXPECT_EQ(a[2], a[3]);
  }
  EXPECT_EQ(qor_test_header_in_c(), 1);
}

}  // namespace
