/*
 * Pins how a host's PTSL version decides which capabilities are reported and which token strings
 * are chosen. Version ordering is checked first, since the steps at 2025.6 and 2025.10 rest on it.
 * A table of versions around both steps then drives the capability functions, and the token
 * functions are called with an absent, an older and a newer version. An absent version gives the
 * same answers as an old one.
 */
#include "VardaProToolsKit/Session/PTSLVocabulary.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace varda::protools {
namespace {

using namespace PTSLVocabulary;

// Parts compare as numbers from the major down: minor 10 beats 6 although revision 0 is below 5,
// where comparing text would put "10" before "6".
TEST(PTSLVersionTests, OrdersByMajorMinorRevisionAndDescribesItself) {
  EXPECT_GT((PTSLVersion{2025, 10, 0}), (PTSLVersion{2025, 6, 5}));
  EXPECT_EQ((PTSLVersion{2025, 6, 0}), (PTSLVersion{2025, 6, 0}));
  EXPECT_LT((PTSLVersion{2024, 12, 9}), (PTSLVersion{2025, 0, 0}));
  EXPECT_LE((PTSLVersion{2025, 6, 0}), (PTSLVersion{2025, 6, 0}));
  EXPECT_EQ(PTSLVersion::current.description(), "PTSL 2025.10.0");
}

struct CapabilityRow {
  std::optional<PTSLVersion> version;
  bool modern, clipList, events, locationType, deleteTracks, colors, rollsRequired;
};

TEST(PTSLVocabularyTests, CapabilitiesFollowTheThresholds) {
  // 2025.5.99 and 2025.6.0 sit on either side of the first step, 2025.9.9 and 2025.10.0 on either
  // side of the second. 2026.0.0 has minor 0, so a check that looked at the minor without the
  // major would fail there. Timeline rolls run the other way: required until 2025.10.
  const CapabilityRow rows[] = {
      {std::nullopt, false, false, false, false, false, false, true},
      {PTSLVersion{2024, 12, 0}, false, false, false, false, false, false, true},
      {PTSLVersion{2025, 5, 99}, false, false, false, false, false, false, true},
      {PTSLVersion{2025, 6, 0}, true, true, true, true, false, false, true},
      {PTSLVersion{2025, 9, 9}, true, true, true, true, false, false, true},
      {PTSLVersion{2025, 10, 0}, true, true, true, true, true, true, false},
      {PTSLVersion{2025, 11, 0}, true, true, true, true, true, true, false},
      {PTSLVersion{2026, 0, 0}, true, true, true, true, true, true, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.version ? row.version->description() : std::string("absent"));
    EXPECT_EQ(usesModernTokens(row.version), row.modern);
    EXPECT_EQ(hasClipList(row.version), row.clipList);
    EXPECT_EQ(hasEvents(row.version), row.events);
    EXPECT_EQ(hasTimelineLocationType(row.version), row.locationType);
    EXPECT_EQ(hasDeleteTracks(row.version), row.deleteTracks);
    EXPECT_EQ(hasTrackColors(row.version), row.colors);
    EXPECT_EQ(requiresTimelineRolls(row.version), row.rollsRequired);
  }
}

TEST(PTSLVocabularyTests, TokenChoicesSwitchAtTwentyTwentyFiveSix) {
  const HostVersion absent;
  const HostVersion legacy = PTSLVersion{2025, 5, 99};
  const HostVersion modern = PTSLVersion{2025, 6, 0};
  for (const auto& version : {absent, legacy}) {
    EXPECT_EQ(exportSessionInfoOutputTypeString(version), "ESI_String");
    EXPECT_EQ(exportSessionInfoTextFormatUTF8(version), "UTF8");
    // The field name switches along with its value, so both have to come from the same TimeField.
    EXPECT_EQ(exportSessionInfoTimeField(version), (TimeField{"track_offset_options", "MinSecs"}));
    EXPECT_EQ(tripleBool(true, version), "TB_True");
    EXPECT_EQ(tripleBool(false, version), "TB_False");
    EXPECT_EQ(trackFilterSelected(version), "Selected");
    EXPECT_EQ(trackFilterAll(version), "All");
  }
  EXPECT_EQ(exportSessionInfoOutputTypeString(modern), "ESIOType_String");
  EXPECT_EQ(exportSessionInfoTextFormatUTF8(modern), "TFFormat_UTF8");
  EXPECT_EQ(exportSessionInfoTimeField(modern), (TimeField{"location_type", "TLType_MinSecs"}));
  EXPECT_EQ(tripleBool(true, modern), "TBool_True");
  EXPECT_EQ(tripleBool(false, modern), "TBool_False");
  EXPECT_EQ(trackFilterSelected(modern), "TLFilter_Selected");
  EXPECT_EQ(trackFilterAll(modern), "TLFilter_All");
}

}  // namespace
}  // namespace varda::protools
