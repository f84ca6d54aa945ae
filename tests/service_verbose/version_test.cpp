// Version record and version strings.
#include <gtest/gtest.h>
#include <string.h>
#include <string>
#include "verbose_support.h"

namespace {

const std::string kText =
    "Oskri(R) Qorvane Version 2019.0.1 Product Build 20180928 for Oskri(R) 64 architecture "
    "applications";
const int kLen = (int)kText.size();
const char kGeneric[] = "Oskri(R) Architecture processors";

TEST(Version, RecordOnThisMachine) {
  // This machine is another vendor's processor: the generic processor text, whatever its
  // instruction set.
  ASSERT_EQ(qor_serv_oskri_cpu_true(), 0);
  QORVersion v;
  memset(&v, 0, sizeof v);
  qor_serv_get_version(&v);
  EXPECT_EQ(v.MajorVersion, 2019);
  EXPECT_EQ(v.MinorVersion, 0);
  EXPECT_EQ(v.UpdateVersion, 1);
  EXPECT_STREQ(v.ProductStatus, "Product");
  EXPECT_STREQ(v.Build, "20180928");
  EXPECT_STREQ(v.Processor, kGeneric);
  EXPECT_STREQ(v.Platform, "Oskri(R) 64 architecture");

  // The texts are constants: a second caller gets the same pointers.
  QORVersion w;
  qor_serv_get_version(&w);
  EXPECT_EQ(v.Processor, w.Processor);
  EXPECT_EQ(v.ProductStatus, w.ProductStatus);
}

TEST(Version, RecordFieldOrder) {
  // Hosts read the record by offset.
  EXPECT_EQ(offsetof(QORVersion, MajorVersion), 0u);
  EXPECT_EQ(offsetof(QORVersion, MinorVersion), 4u);
  EXPECT_EQ(offsetof(QORVersion, UpdateVersion), 8u);
  EXPECT_EQ(offsetof(QORVersion, ProductStatus), 16u);
  EXPECT_EQ(offsetof(QORVersion, Build), 24u);
  EXPECT_EQ(offsetof(QORVersion, Processor), 32u);
  EXPECT_EQ(offsetof(QORVersion, Platform), 40u);
}

TEST(Version, NullRecordRunsNoDetection) {
  qor_serv_get_version(nullptr);
  EXPECT_EQ(qor_serv_get_cpu_type(0), -1);
}

struct ProcessorCase {
  const char *override_value;
  const char *text;
};

void PrintTo(const ProcessorCase &c, std::ostream *os) { *os << "QOR_CPU_CLASS=" << c.override_value; }

class VersionProcessor : public ::testing::TestWithParam<ProcessorCase> {};

TEST_P(VersionProcessor, TextOfForcedClassOnOskriProcessor) {
  setenv("QOR_CPU_CLASS", GetParam().override_value, 1);
  PretendOskri();
  QORVersion v;
  qor_serv_get_version(&v);
  EXPECT_STREQ(v.Processor, GetParam().text);
}

TEST_P(VersionProcessor, GenericTextOnAnotherVendor) {
  setenv("QOR_CPU_CLASS", GetParam().override_value, 1);
  QORVersion v;
  qor_serv_get_version(&v);
  EXPECT_STREQ(v.Processor, kGeneric);
}

// Overrides 8 and 9 select classes 6 and 7 with the detector levels that name the extended sets.
INSTANTIATE_TEST_SUITE_P(
    Classes, VersionProcessor,
    ::testing::Values(
        ProcessorCase{"0", "Oskri(R) Streaming SIMD Extensions 2 (Oskri(R) SSE2) enabled processors"},
        ProcessorCase{"1", "Oskri(R) Architecture processors"},
        ProcessorCase{"2", "Oskri(R) Supplemental Streaming SIMD Extensions 3 (Oskri(R) SSSE3) enabled "
                           "processors"},
        ProcessorCase{"3", "Oskri(R) Streaming SIMD Extensions 4.2 (Oskri(R) SSE4.2) enabled processors"},
        ProcessorCase{"4", "Oskri(R) Advanced Vector Extensions (Oskri(R) AVX) enabled processors"},
        ProcessorCase{"5", "Oskri(R) Advanced Vector Extensions 2 (Oskri(R) AVX2) enabled processors"},
        ProcessorCase{"6", "Oskri(R) Advanced Vector Extensions 512 (Oskri(R) AVX-512) for Oskri(R) "
                           "Tessivar Architecture (Oskri(R) DYR Architecture) enabled processors"},
        ProcessorCase{"7", "Oskri(R) Advanced Vector Extensions 512 (Oskri(R) AVX-512) enabled processors"},
        ProcessorCase{"8", "Oskri(R) Advanced Vector Extensions 512 (Oskri(R) AVX-512) for Oskri(R) "
                           "Tessivar Architecture (Oskri(R) DYR Architecture) with support of "
                           "AVX512_4FMAPS and AVX512_4VNNIW instruction groups enabled processors"},
        ProcessorCase{"9", "Oskri(R) Advanced Vector Extensions 512 (Oskri(R) AVX-512) with support of "
                           "Vector Neural Network Instructions enabled processors"}),
    [](const ::testing::TestParamInfo<ProcessorCase> &info) {
      return std::string("class") + info.param.override_value;
    });

TEST(Version, CompatibleBranchGivesGenericText) {
  setenv("QOR_CBWR", "COMPATIBLE", 1);
  setenv("QOR_CPU_CLASS", "5", 1);
  PretendOskri();
  QORVersion v;
  qor_serv_get_version(&v);
  EXPECT_STREQ(v.Processor, kGeneric);
}

TEST(VersionString, WholeText) {
  char buf[512];
  qor_serv_get_version_string_c(buf, (int)sizeof buf);
  EXPECT_EQ(std::string(buf), kText);
  char pub[512];
  QOR_Get_Version_String(pub, (int)sizeof pub);
  EXPECT_EQ(std::string(pub), kText);
}

// Terminated form: `length` bytes available; bytes past them must stay untouched.
struct CutCase {
  int length;
  std::string expect;  // terminated text written; "-" when nothing may be written
};

void PrintTo(const CutCase &c, std::ostream *os) { *os << "length " << c.length; }

class VersionStringC : public ::testing::TestWithParam<CutCase> {};

TEST_P(VersionStringC, CutAndTerminated) {
  std::vector<char> buf(20000, '#');
  qor_serv_get_version_string_c(buf.data(), GetParam().length);
  if (GetParam().expect == "-") {
    EXPECT_EQ(buf[0], '#');
    return;
  }
  const std::string &e = GetParam().expect;
  EXPECT_EQ(std::string(buf.data()), e);
  EXPECT_EQ(buf[e.size() + 1], '#');
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, VersionStringC,
    ::testing::Values(CutCase{kLen + 1, kText}, CutCase{kLen, kText.substr(0, kLen - 1)},
                      CutCase{kLen + 100, kText}, CutCase{10000, kText},
                      CutCase{9, "Oskri(R)"}, CutCase{1, ""}, CutCase{0, "-"}, CutCase{-5, "-"}));

TEST(VersionStringC, ShortBufferEndsWithoutLastLetter) {
  std::vector<char> buf(kLen);
  qor_serv_get_version_string_c(buf.data(), kLen);
  std::string got(buf.data());
  EXPECT_EQ(got.substr(got.size() - 12), " application");
}

TEST(VersionStringC, NullBufferIgnored) { qor_serv_get_version_string_c(nullptr, 100); }

TEST(VersionStringBlank, PaddedWithoutTerminator) {
  std::vector<char> buf(kLen + 20, '#');
  qor_serv_get_version_string(buf.data(), kLen + 10);
  EXPECT_EQ(std::string(buf.data(), kLen), kText);
  EXPECT_EQ(std::string(buf.data() + kLen, 10), std::string(10, ' '));
  EXPECT_EQ(buf[kLen + 10], '#');
}

TEST(VersionStringBlank, ExactAndShortLengthsCopyOnly) {
  std::vector<char> buf(kLen + 5, '#');
  qor_serv_get_version_string(buf.data(), kLen);
  EXPECT_EQ(std::string(buf.data(), kLen), kText);
  EXPECT_EQ(buf[kLen], '#');

  std::vector<char> shortbuf(20, '#');
  qor_serv_get_version_string(shortbuf.data(), 8);
  EXPECT_EQ(std::string(shortbuf.data(), 9), "Oskri(R)#");
}

TEST(VersionStringBlank, NothingForZeroOrNegativeLengthOrNullBuffer) {
  char buf[8] = "#######";
  qor_serv_get_version_string(buf, 0);
  qor_serv_get_version_string(buf, -3);
  qor_serv_get_version_string(nullptr, 10);
  EXPECT_STREQ(buf, "#######");
}

}  // namespace
