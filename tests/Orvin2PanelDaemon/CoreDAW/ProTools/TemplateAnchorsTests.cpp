// What each track is tied to: its template track, its track preset and its anchor in the session.
#include "Orvin2PanelDaemon/CoreDAW/ProTools/TemplateAnchors.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/Orvin2PanelDaemon/CoreDAW/ProTools/JobContextHarness.h"

namespace orvin2 {
namespace {

using Anchors = TemplateAnchors;
using Choice = std::optional<std::string>;

// The type doubles as the category that is looked up. An omitted templateTrack lets the category
// decide, while an empty string is a choice of its own that means no template.
Instrument anchorsTrack(std::string type, Choice templateTrack = std::nullopt) {
  Instrument instrument;
  instrument.name = "Track";
  instrument.type = std::move(type);
  instrument.templateTrack = std::move(templateTrack);
  return instrument;
}

// One category map serves both the template and the preset mode; the import mode decides which of
// the two references reads it.
MultiTrackImportData anchorsJob(ImportMode mode, CategoryNameMap<std::string> byCategory) {
  MultiTrackImportData data;
  data.importMode = mode;
  data.templateTrackByCategory = std::move(byCategory);
  return data;
}

// A per-track choice comes before the category entry, and an empty text at either level means
// none. So "Vox" with "" gives nothing although its category maps to "Backing Vox", and "drum "
// reaches "Drums" because categories compare by normal form.
TEST(TemplateAnchorsTest, ReferencesFollowTheModeThePerTrackChoiceAndTheCategory) {
  const CategoryNameMap<std::string> byCategory{{"Drums", "Drum Kit"}, {"Vox", "Backing Vox"}, {"Keys", ""}};
  const struct {
    const char* label;
    ImportMode mode;
    Instrument track;
    Choice templateReference;
    Choice presetReference;
  } cases[] = {
      {"routing mode", ImportMode::routing, anchorsTrack("Vox", "Lead Vox"), std::nullopt, std::nullopt},
      {"per-track wins", ImportMode::matchTemplate, anchorsTrack("vox", "Lead Vox"), "Lead Vox", std::nullopt},
      {"empty per-track is none", ImportMode::matchTemplate, anchorsTrack("Vox", ""), std::nullopt, std::nullopt},
      {"category by normal form", ImportMode::matchTemplate, anchorsTrack("drum "), "Drum Kit", std::nullopt},
      {"empty category entry", ImportMode::matchTemplate, anchorsTrack("Keys"), std::nullopt, std::nullopt},
      {"unknown category", ImportMode::matchTemplate, anchorsTrack("Bass"), std::nullopt, std::nullopt},
      {"preset per track", ImportMode::trackPreset, anchorsTrack("Vox", "Vocal Chain"), std::nullopt, "Vocal Chain"},
      {"preset by category", ImportMode::trackPreset, anchorsTrack("Drums"), std::nullopt, "Drum Kit"},
  };
  // Both references are asked in each case, so a row also proves that the other mode's reference
  // stays empty.
  for (const auto& c : cases) {
    const auto data = anchorsJob(c.mode, byCategory);
    EXPECT_EQ(Anchors::templateReference(data)(c.track), c.templateReference) << c.label;
    EXPECT_EQ(Anchors::presetReference(data)(c.track), c.presetReference) << c.label;
  }
}

// Keys ignore case and a trailing format tag: "Kick (Mono)" and "kick" both match "KICK", and
// session order picks between them. "(Quad Mix)" is not taken for a format, so it stays part of
// the key and nothing matches.
TEST(TemplateAnchorsTest, AnchorsAreTheFirstSessionTrackWithTheMatchingKey) {
  const struct {
    const char* label;
    std::vector<std::string> session;
    Choice anchor;
  } cases[] = {
      {"format tag first", {"Kick (Mono)", "kick"}, "Kick (Mono)"},
      {"plain first", {"kick", "Kick (Mono)"}, "kick"},
      {"a tag that is no format", {"KICK (Quad Mix)"}, std::nullopt},
      {"none", {"Snare"}, std::nullopt},
  };
  for (const auto& c : cases) {
    // The result is keyed by the name as it was asked for and holds the track name as the session
    // spells it. A name without a match gets no entry, rather than an empty one.
    const auto anchors = Anchors::resolveTemplateAnchors({"KICK", "Absent"}, c.session);
    const auto found = anchors.find("KICK");
    EXPECT_EQ(found == anchors.end() ? Choice{} : Choice{found->second}, c.anchor) << c.label;
    EXPECT_FALSE(anchors.contains("Absent")) << c.label;
  }
}

// Anchors can come from a per-track choice or from the category map, and both are covered by one
// resolver built from the job.
TEST(TemplateAnchorsTest, TheAnchorResolverReadsTheSessionOnceAndOnlyWhenANameIsChosen) {
  testsupport::JobContextHarness harness(nlohmann::json::object(), [](standin::SessionDocument& session) {
    session.tracks = {standin::StandInTrack{.id = "a", .name = "Lead Vox (Stereo)"},
                      standin::StandInTrack{.id = "b", .name = "Drum Kit"}};
  });
  const Anchors anchors(harness.context());
  auto data = anchorsJob(ImportMode::matchTemplate, {{"Drums", "drum kit"}});
  // The job lists just the Vox track, yet "Drum" resolves below, so the names in the category map
  // are looked up as well.
  data.tracks = {anchorsTrack("Vox", "lead vox")};

  const auto resolver = harness.drivers->run([&] { return anchors.templateAnchorResolver(data); });
  // The choice "lead vox" comes back as "Lead Vox (Stereo)", the session's full name with its tag.
  EXPECT_EQ(resolver(anchorsTrack("Vox", "lead vox")), "Lead Vox (Stereo)");
  EXPECT_EQ(resolver(anchorsTrack("Drum")), "Drum Kit");
  // The empty choice blocks the category entry that gave "Drum Kit" one line earlier.
  EXPECT_EQ(resolver(anchorsTrack("Drum", "")), std::nullopt);
  EXPECT_EQ(resolver(anchorsTrack("Bass")), std::nullopt);

  // The matchTemplate run above has already read the session, so its requests are cleared before
  // counting. The job keeps its tracks and map, leaving the mode as the one difference.
  harness.drivers->standIn->clearRequests();
  data.importMode = ImportMode::routing;
  const auto routingResolver = harness.drivers->run([&] { return anchors.templateAnchorResolver(data); });
  EXPECT_EQ(routingResolver(anchorsTrack("Vox", "lead vox")), std::nullopt);
  EXPECT_TRUE(harness.drivers->standIn->requests().empty()) << "nothing is read in routing mode";
}

}  // namespace
}  // namespace orvin2
