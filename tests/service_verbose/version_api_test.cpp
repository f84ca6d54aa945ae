// The exported version spellings, called through libqor.so as a host would.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <string>
#include <qor.h>

namespace {

TEST(VersionApi, FourRecordSpellingsShareOneBody) {
  void *lower = dlsym(RTLD_DEFAULT, "qor_get_version");
  ASSERT_NE(lower, nullptr);
  for (const char *name : {"qor_get_version_", "QOR_Get_Version", "QOR_GET_VERSION"})
    EXPECT_EQ(dlsym(RTLD_DEFAULT, name), lower) << name;
}

TEST(VersionApi, FortranSpellingFillsRecord) {
  auto fortran = (void (*)(QORVersion *))dlsym(RTLD_DEFAULT, "qor_get_version_");
  ASSERT_NE(fortran, nullptr);
  QORVersion v = {};
  fortran(&v);
  EXPECT_EQ(v.MajorVersion, 2019);
  EXPECT_EQ(v.UpdateVersion, 1);
  EXPECT_STREQ(v.Build, "20180928");
  EXPECT_STREQ(v.Processor, "Oskri(R) Architecture processors");
}

TEST(VersionApi, VersionString) {
  char text[200];
  QOR_Get_Version_String(text, (int)sizeof text);
  EXPECT_STREQ(text,
               "Oskri(R) Qorvane Version 2019.0.1 Product Build 20180928 for Oskri(R) 64 "
               "architecture applications");
}

TEST(VersionApi, InternalNamesStayHidden) {
  EXPECT_EQ(dlsym(RTLD_DEFAULT, "qor_serv_get_version"), nullptr);
  EXPECT_EQ(dlsym(RTLD_DEFAULT, "qor_serv_print_verbose_info"), nullptr);
  EXPECT_NE(dlsym(RTLD_DEFAULT, "qor_serv_verbose"), nullptr);
  EXPECT_NE(dlsym(RTLD_DEFAULT, "qor_serv_verbose_output_file"), nullptr);
}

}  // namespace
