// Message catalog files built with gencat and selected through NLSPATH and LANG. Each case
// runs in a process of its own, so the catalog is opened afresh by its first message.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <string>
#include "capture.h"
#include "service/msg.h"

namespace {
class Catalog : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/qor_catalog_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { (void)!system(("rm -rf '" + dir_ + "'").c_str()); }

  // Builds <dir>/<sub>/qor_msg.cat from message lines of set 1.
  void MakeCatalog(const std::string &sub, const std::string &lines) {
    std::string where = dir_ + "/" + sub;
    ASSERT_EQ(system(("mkdir -p '" + where + "'").c_str()), 0);
    std::string source = dir_ + "/source.msg";
    FILE *f = fopen(source.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fprintf(f, "$set 1\n%s", lines.c_str());
    fclose(f);
    ASSERT_EQ(system(("gencat '" + where + "/qor_msg.cat' '" + source + "'").c_str()), 0);
  }

  static std::string PrintParameterError() {
    return Captured(1, [] { qor_serv_print(0, 6, 2, 3, "DGEMM"); });
  }

  std::string dir_;
};

const char kBuiltIn6[] = "Oskri QOR ERROR: Parameter 3 was incorrect on entry to DGEMM.\n";
}  // namespace

TEST_F(Catalog, LangSelectsTheCatalog) {
  MakeCatalog("xx_YY", "6 Parametre %d incorrect a l'entree de %s.\n1213 Processeur %d non pris en charge.\n");
  setenv("NLSPATH", (dir_ + "/%L/%N").c_str(), 1);
  setenv("LANG", "xx_YY", 1);
  EXPECT_EQ(PrintParameterError(), "Parametre 3 incorrect a l'entree de DGEMM.\n");
  EXPECT_STREQ(qor_serv_get_msg(1213, 0), "Processeur %d non pris en charge.");
  EXPECT_STREQ(qor_serv_get_msg(1213, 1, 9), "Processeur 9 non pris en charge.");
  // An id missing from the catalog keeps its built-in text.
  EXPECT_STREQ(qor_serv_get_msg(7, 2, 4, "X"), "Oskri QOR INTERNAL ERROR: Condition 4 detected in function X.");
}

// A text whose conversions differ from the built-in one would read the wrong arguments (or
// write through %n): the built-in text is used instead.
TEST_F(Catalog, TextsWithOtherConversionsAreNotUsedAsFormats) {
  MakeCatalog("xx_YY",
              "6 Routine %s, parametre %d.\n"
              "1213 CPU %d%n\n"
              "1 Chargement %1$s impossible.\n"
              "8 Espace insuffisant dans %s %d.\n"
              "9 Options incompatibles.\n"
              "1089 Memoire insuffisante dans %-12s!\n"
              "7 Condition %+d dans %.8s.\n");
  setenv("NLSPATH", (dir_ + "/%L/%N").c_str(), 1);
  setenv("LANG", "xx_YY", 1);
  EXPECT_EQ(PrintParameterError(), kBuiltIn6);
  EXPECT_STREQ(qor_serv_get_msg(1213, 1, 3), "Oskri QOR ERROR: CPU 3 is not supported.");
  EXPECT_STREQ(qor_serv_get_msg(1, 1, "a"), "Oskri QOR FATAL ERROR: Cannot load a.");
  EXPECT_STREQ(qor_serv_get_msg(8, 0), "Oskri QOR INTERNAL ERROR: Insufficient workspace available in function %s.");
  EXPECT_STREQ(qor_serv_get_msg(9, 0), "Oskri QOR ERROR: Incompatible optional parameters on entry to %s.");
  // Flags, widths and precisions change no argument: these texts are used.
  EXPECT_STREQ(qor_serv_get_msg(1089, 1, "ZSYRK"), "Memoire insuffisante dans ZSYRK       !");
  EXPECT_STREQ(qor_serv_get_msg(7, 2, 4, "DPOTRF_LONG"), "Condition +4 dans DPOTRF_L.");
}

// LANG with a codeset finds the catalog of the bare locale, and LANG itself is left alone.
TEST_F(Catalog, CutLangFindsTheCatalogWithoutChangingTheEnvironment) {
  MakeCatalog("de_DE", "6 Parameter %d falsch beim Eintritt in %s.\n");
  setenv("NLSPATH", (dir_ + "/%L/%N").c_str(), 1);
  setenv("LANG", "de_DE.UTF-8", 1);
  EXPECT_EQ(PrintParameterError(), "Parameter 3 falsch beim Eintritt in DGEMM.\n");
  EXPECT_STREQ(getenv("LANG"), "de_DE.UTF-8");
}

// Language, territory and codeset of the cut name: the codeset is gone, so only the cut
// name's lookup reaches <dir>/de/DE//qor_msg.cat.
TEST_F(Catalog, CutLangExpandsLanguageTerritoryAndCodeset) {
  MakeCatalog("de/DE", "6 Parameter %d falsch in %s.\n");
  setenv("NLSPATH", (dir_ + "/nothing/%N:" + dir_ + "/%l/%t/%c/%N").c_str(), 1);
  setenv("LANG", "de_DE.UTF-8", 1);
  EXPECT_EQ(PrintParameterError(), "Parameter 3 falsch in DGEMM.\n");
}

TEST_F(Catalog, NoCatalogUsesTheBuiltInTextsAndLeavesLangAlone) {
  setenv("NLSPATH", (dir_ + "/%L/%N").c_str(), 1);
  setenv("LANG", "de_DE.UTF-8", 1);
  EXPECT_EQ(PrintParameterError(), kBuiltIn6);
  EXPECT_STREQ(getenv("LANG"), "de_DE.UTF-8");
  setenv("LANG", "C", 1);
  EXPECT_EQ(PrintParameterError(), kBuiltIn6);
  EXPECT_STREQ(getenv("LANG"), "C");
}

TEST_F(Catalog, LangWithoutPeriodIsLeftUnchanged) {
  setenv("NLSPATH", (dir_ + "/%L/%N").c_str(), 1);
  setenv("LANG", "C", 1);
  EXPECT_EQ(PrintParameterError(), kBuiltIn6);
  EXPECT_STREQ(getenv("LANG"), "C");
}

// The cut-down name is a locale, never a path: a slash in it must not lead the lookup into
// another directory.
TEST_F(Catalog, CutLangWithASlashIsNotFollowed) {
  MakeCatalog("b", "6 Untrusted %d %s.\n");
  ASSERT_EQ(system(("mkdir -p '" + dir_ + "/a'").c_str()), 0);
  setenv("NLSPATH", (dir_ + "/a/%L/%N").c_str(), 1);
  setenv("LANG", "../b.UTF-8", 1);
  EXPECT_EQ(PrintParameterError(), kBuiltIn6);
}

// The catalog is looked for once: a catalog that appears later is not picked up.
TEST_F(Catalog, OpenedAtMostOnce) {
  setenv("NLSPATH", (dir_ + "/%L/%N").c_str(), 1);
  setenv("LANG", "xx_YY", 1);
  EXPECT_EQ(PrintParameterError(), kBuiltIn6);
  MakeCatalog("xx_YY", "6 Later %d %s.\n");
  EXPECT_EQ(PrintParameterError(), kBuiltIn6);
}

// In the restricted reading mode the library itself reads no NLSPATH.
TEST_F(Catalog, RestrictedModeKeepsNlspathUnread) {
  MakeCatalog("de_DE", "6 Parameter %d falsch beim Eintritt in %s.\n");
  setenv("NLSPATH", (dir_ + "/%L/%N").c_str(), 1);
  setenv("LANG", "de_DE.UTF-8", 1);
  qor_serv_set_envmode_variable(1);
  EXPECT_EQ(PrintParameterError(), kBuiltIn6);
}
