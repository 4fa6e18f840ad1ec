/*
 * Fixes the import phases against one table that gives their declaration order, raw names, titles
 * and progress weights, then checks that reading a name accepts nothing but the exact raw text.
 * The table is walked in step with allCases, so its rows must stand in declaration order. The
 * second test also sends phases through the generic Value coding, where a phase is a plain string.
 */
#include "Orvin2Shared/Models/Import/ImportPhase.h"

#include <gtest/gtest.h>

#include <string>

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"

namespace orvin2 {
namespace {

TEST(ImportPhaseTest, CasesInOrderWithTitlesAndWeights) {
  // Titles do not follow from the raw names: combiningStereoPairs reads "Merging stereo pairs".
  // The weights 2, 40 and 15 of connecting, importingTracks and routing are also worked into the
  // fractions that ImportProgressTest expects, so a change to one of them has to be made in both
  // places.
  const struct {
    ImportPhase phase;
    const char* rawValue;
    const char* title;
    int weight;
  } cases[] = {
      {ImportPhase::preparingSession, "preparingSession", "Preparing session", 10},
      {ImportPhase::connecting, "connecting", "Connecting to Pro Tools", 2},
      {ImportPhase::importingTemplateData, "importingTemplateData", "Importing template data", 5},
      {ImportPhase::processingAudio, "processingAudio", "Processing audio", 10},
      {ImportPhase::deletingRemovedTracks, "deletingRemovedTracks", "Deleting removed tracks", 3},
      {ImportPhase::combiningStereoPairs, "combiningStereoPairs", "Merging stereo pairs", 8},
      {ImportPhase::organizingTracks, "organizingTracks", "Organizing tracks", 30},
      {ImportPhase::placingInFolders, "placingInFolders", "Placing tracks in folders", 10},
      {ImportPhase::orderingTracks, "orderingTracks", "Ordering tracks", 5},
      {ImportPhase::importingTracks, "importingTracks", "Importing tracks", 40},
      {ImportPhase::matchingTemplateTracks, "matchingTemplateTracks", "Matching template tracks", 20},
      {ImportPhase::recallingTrackPresets, "recallingTrackPresets", "Recalling track presets", 20},
      {ImportPhase::routing, "routing", "Routing tracks", 15},
      {ImportPhase::applyingTrackHeight, "applyingTrackHeight", "Applying track height", 3},
      {ImportPhase::strippingSilence, "strippingSilence", "Stripping silence", 8},
      {ImportPhase::settingSessionMeter, "settingSessionMeter", "Setting time signature", 3},
      {ImportPhase::settingSessionTempo, "settingSessionTempo", "Setting session tempo", 3},
  };
  const auto all = platform::allCases<ImportPhase>();
  // The loop indexes the table with positions from all, so a difference in size must stop the test
  // here, before a read could run past the end of the table.
  ASSERT_EQ(all.size(), std::size(cases));
  for (std::size_t i = 0; i < all.size(); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.rawValue);
    EXPECT_EQ(all[i], c.phase);
    EXPECT_EQ(platform::rawValue(c.phase), c.rawValue);
    EXPECT_EQ(platform::fromRawValue<ImportPhase>(c.rawValue), c.phase);
    EXPECT_EQ(title(c.phase), c.title);
    EXPECT_EQ(progressWeight(c.phase), c.weight);
  }
}

TEST(ImportPhaseTest, NamesFromTheWireAreReadExactly) {
  // Reading neither trims nor folds case: a leading or trailing space, a newline or a capital
  // makes the name unknown, and the result is nullopt, not an exception.
  for (const char* notAPhase : {"Routing", "routing ", " routing", "ROUTING", "", "settingSessionTempo\n", "routingTracks"}) {
    EXPECT_EQ(platform::fromRawValue<ImportPhase>(notAPhase), std::nullopt) << '"' << notAPhase << '"';
  }
  const platform::Value names{platform::Array{"connecting", "strippingSilence"}};
  EXPECT_EQ(platform::decodeValue<std::vector<ImportPhase>>(names),
            (std::vector<ImportPhase>{ImportPhase::connecting, ImportPhase::strippingSilence}));
  EXPECT_EQ(platform::encodeValue(ImportPhase::routing), platform::Value("routing"));
}

}  // namespace
}  // namespace orvin2
