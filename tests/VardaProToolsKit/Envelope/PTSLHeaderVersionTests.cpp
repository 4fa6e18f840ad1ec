#include "VardaProToolsKit/Envelope/PTSLHeaderVersion.h"

#include <gtest/gtest.h>

#include "VardaProToolsKit/Session/PTSLVersion.h"

namespace varda::protools {
namespace {

const PTSLHeaderVersion kGeneration5 = PTSLHeaderVersion::legacy(5);

TEST(PTSLHeaderVersionTests, CurrentMatchesTheNewestKnownHostAndLegacyHasNoMinorOrRevision) {
  EXPECT_EQ(PTSLHeaderVersion::current, (PTSLHeaderVersion{2025, 10, 0}));
  EXPECT_EQ(PTSLHeaderVersion::current.major, PTSLVersion::current.major);
  EXPECT_EQ(PTSLHeaderVersion::current.minor, PTSLVersion::current.minor);
  EXPECT_EQ(PTSLHeaderVersion::current.revision, PTSLVersion::current.revision);
  EXPECT_EQ(kGeneration5.major, 5);
  EXPECT_EQ(kGeneration5.minor, std::nullopt);
  EXPECT_EQ(kGeneration5.revision, std::nullopt);
  // Absent is not 0.
  EXPECT_NE(kGeneration5, (PTSLHeaderVersion{5, 0, 0}));
  EXPECT_NE(kGeneration5, (PTSLHeaderVersion{5, std::nullopt, 0}));
  EXPECT_EQ(kGeneration5, (PTSLHeaderVersion{5, std::nullopt, std::nullopt}));
}

TEST(PTSLHeaderVersionTests, PreferredForProToolsVersion) {
  struct Row {
    std::optional<std::string_view> version;
    PTSLHeaderVersion expected;
  };
  const PTSLHeaderVersion current = PTSLHeaderVersion::current;
  const Row rows[] = {
      {std::nullopt, current},
      {"Pro Tools", current},     // first piece not a number
      {"", current},              // first piece empty
      {".6", current},            // first piece empty
      {"2025.6", current},
      {"2025.10.1", current},
      {"2026", current},          // a later year needs no month
      {"2025.06", current},
      {"99.1", current},          // two-digit year: 2099
      {"+2025.6", current},
      {"2025.5", kGeneration5},
      {"2025", kGeneration5},     // month missing
      {"2025.", kGeneration5},    // month empty
      {"2025.x", kGeneration5},   // month unreadable
      {"2025.+-6", kGeneration5}, // one sign only
      {"2024.12", kGeneration5},
      {"24.10", kGeneration5},    // 2024
      {"24.10.1", kGeneration5},
      {"100.1", kGeneration5},    // three digits are taken as the year itself
      {"-5.9", kGeneration5},     // 1995
      {"+-2030.1", current},      // not a number at all
      {"2025 .6", current},       // no spaces inside a number
  };
  for (const auto& row : rows) {
    EXPECT_EQ(PTSLHeaderVersion::preferred(row.version), row.expected)
        << (row.version ? std::string(*row.version) : std::string("<absent>"));
  }
}

TEST(PTSLHeaderVersionTests, DescriptionShowsOnlyThePartsPresent) {
  EXPECT_EQ(PTSLHeaderVersion::current.description(), "2025/10/0");
  EXPECT_EQ(kGeneration5.description(), "5");
}

}  // namespace
}  // namespace varda::protools
