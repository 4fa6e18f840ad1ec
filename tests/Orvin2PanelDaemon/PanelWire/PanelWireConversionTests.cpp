/*
 * Checks how the daemon's results, errors and progress reports turn into the frames and progress
 * bodies sent to the panel. Most tests build a model value, convert it and compare the frame after
 * a trip through PanelCodec, while a few look at the encoded dictionary to see which keys are
 * present. Progress has two layers: a pair of counts for the bar, and an encoded frame carried as
 * detail. The counts are adjusted to be displayable, but the frame keeps the values it was given.
 */
#include "Orvin2PanelDaemon/PanelWire/PanelWireConversion.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Uuid/Uuid.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelCodec.h"

namespace orvin2 {
namespace {

using Conversion = PanelWireConversion;
using varda::panelkit::PanelCodec;

// The reply frames must survive the trip through the wire's encoding; every conversion test checks
// the frame it built also as the panel decodes it.
template <class Frame>
Frame overTheWire(const Frame& frame) {
  // A field left out by either direction comes back with its default value, so the tests give
  // fields values that differ from the default wherever a loss should show.
  return PanelCodec::decode<Frame>(PanelCodec::encode(frame));
}

TEST(PanelWireConversionTest, AutomationOutcomeCarriesEveryField) {
  // The three counts differ from one another and each list holds its own text, so two fields
  // swapped in the conversion cannot pass unnoticed.
  const AutomationOutcome outcome{.requested = 5,
                                  .applied = 3,
                                  .skipped = {"Kick"},
                                  .routingFailures = {"Drum Bus"},
                                  .routedTrackCount = 2,
                                  .failedRouteAssignments = {{"Snare", "Drum Bus"}, {"Bass", "Bass Bus"}},
                                  .warnings = {"tempo"},
                                  .notApplied = {"track height"},
                                  .deletionFailures = {"Old Vox"}};
  const PanelOutcomeFrame frame = overTheWire(Conversion::frame(outcome));
  EXPECT_EQ(frame.requested, 5);
  EXPECT_EQ(frame.applied, 3);
  EXPECT_EQ(frame.skipped, outcome.skipped);
  EXPECT_EQ(frame.routingFailures, outcome.routingFailures);
  EXPECT_EQ(frame.routedTrackCount, 2);
  // Two pairs are used so that their order, and which name comes first within a pair, are both
  // compared.
  EXPECT_EQ(frame.failedRouteAssignments, outcome.failedRouteAssignments);
  EXPECT_EQ(frame.warnings, outcome.warnings);
  EXPECT_EQ(frame.notApplied, outcome.notApplied);
  EXPECT_EQ(frame.deletionFailures, outcome.deletionFailures);
}

TEST(PanelWireConversionTest, ExportOutcomeTable) {
  struct Case {
    const char* name;
    std::optional<platform::FileUrl> outputDirectory;
    std::optional<std::string> error;
    std::string expectedDirectory;
  };
  // An absent folder becomes an empty string on the wire, but an absent error stays absent. An
  // error with empty text is therefore a different result from no error: the first marks a failed
  // bounce, the second a clean one.
  const std::vector<Case> cases{
      {"folder and failed bounce", platform::FileUrl(std::filesystem::path("/Users/me/Bounces")), "disk full",
       "/Users/me/Bounces"},
      {"no folder, clean bounce", std::nullopt, std::nullopt, ""},
      {"empty error text is still an error", std::nullopt, std::string{}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExportOutcome outcome;
    outcome.requestedBounces = 4;
    // Only the first bounce takes the row's error. The second never has one, which shows that a
    // failure stays with its own result. The random identifiers need no expected value because the
    // result frame has no place for them.
    outcome.results = {{platform::Uuid::random(), "Mix", "WAV 48k", "Mix.wav", c.error},
                       {platform::Uuid::random(), "Inst", "MP3", "Inst.mp3", std::nullopt}};
    outcome.skippedPrints = {"Acapella"};
    outcome.warnings = {"slow disk"};
    outcome.outputDirectory = c.outputDirectory;

    const PanelExportOutcomeFrame frame = overTheWire(Conversion::frame(outcome));
    EXPECT_EQ(frame.requestedBounces, 4);
    ASSERT_EQ(frame.results.size(), 2u);
    EXPECT_EQ(frame.results[0], (PanelBounceResultFrame{"Mix", "WAV 48k", "Mix.wav", c.error}));
    EXPECT_EQ(frame.results[1], (PanelBounceResultFrame{"Inst", "MP3", "Inst.mp3", std::nullopt}));
    EXPECT_EQ(frame.skippedPrints, outcome.skippedPrints);
    EXPECT_EQ(frame.warnings, outcome.warnings);
    EXPECT_EQ(frame.outputDirectory, c.expectedDirectory);
  }
}

// Looks at the encoded dictionary because a decoded frame could not tell a key that was left out
// from one that was written and then ignored.
TEST(PanelWireConversionTest, BounceResultLeavesIdentifierAndAbsentErrorOffTheWire) {
  ExportOutcome outcome;
  outcome.results = {{platform::Uuid::random(), "Mix", "WAV", "Mix.wav", std::nullopt}};
  // Kept in a named variable because the pointers taken below refer into it.
  const platform::Value encoded = Conversion::frame(outcome).encode();
  const platform::Value* results = encoded.dictionaryIf()->find("results");
  ASSERT_NE(results, nullptr);
  const platform::Dictionary* result = results->arrayIf()->at(0).dictionaryIf();
  ASSERT_NE(result, nullptr);
  EXPECT_FALSE(result->contains("error"));
  EXPECT_FALSE(result->contains("id"));
  // Shows that the dictionary examined is a real bounce result. The two absence checks above would
  // also pass on an empty one.
  EXPECT_TRUE(result->contains("printName"));
}

TEST(PanelWireConversionTest, TemplateContentPathsOptionalsAndKinds) {
  // The folder without a bus and the tracks without a folder cover the absent values. The numbers
  // include 0 and 0xFFFFFFFF, the ends of the unsigned 32-bit range, and the larger one would not
  // fit a signed 32-bit integer.
  ProToolsTemplateContent content{platform::FileUrl(std::filesystem::path("/Templates/Band.ptxt")),
                                  platform::FileUrl(std::filesystem::path("/Sessions/Read/Read.ptx")),
                                  {{"Drums", TemplateFolderKind::routing, "Drum Bus", 0xFF112233u},
                                   {"Keys", TemplateFolderKind::basic, std::nullopt, 0x00000000u}},
                                  {{"Kick", 0xFFFFFFFFu, "Drums", TemplateTrackKind::audio},
                                   {"FX Return", 0xFF000000u, std::nullopt, TemplateTrackKind::aux},
                                   {"All", 0xFF000001u, std::nullopt, TemplateTrackKind::vca}},
                                  {RouteOutput{"Out 1-2", std::nullopt, std::nullopt}}};
  const PanelTemplateContentFrame frame = overTheWire(Conversion::frame(content));
  EXPECT_EQ(frame.sourcePath, "/Templates/Band.ptxt");
  EXPECT_EQ(frame.sessionPath, "/Sessions/Read/Read.ptx");
  // The kind moves to the last place and travels as its case name. An absent bus becomes an empty
  // string, as does an absent folder name in the tracks below.
  EXPECT_EQ(frame.folders, (std::vector<PanelTemplateFolderFrame>{{"Drums", "Drum Bus", 0xFF112233u, "routing"},
                                                                  {"Keys", "", 0x00000000u, "basic"}}));
  EXPECT_EQ(frame.tracks, (std::vector<PanelTemplateTrackFrame>{{"Kick", 0xFFFFFFFFu, "Drums", "audio"},
                                                                {"FX Return", 0xFF000000u, "", "aux"},
                                                                {"All", 0xFF000001u, "", "vca"}}));
  // Routes use the model's own type on the wire, so their absent values stay absent instead of
  // turning into empty strings.
  EXPECT_EQ(frame.routes, content.routes);
}

TEST(PanelWireConversionTest, TemplateReadErrorTable) {
  struct Case {
    SessionTemplateReadError error;
    std::string code;
    std::string detail;
  };
  // The code is the case name and the detail is the one piece of text the case carries. A list is
  // joined with line feeds, so {"a", "b"} gives "a\nb" with none at the end. An empty list and a
  // case that carries nothing both give an empty detail, and only the code tells them apart.
  const std::vector<Case> cases{
      {SessionTemplateReadError::templateFolderNotWritable("denied"), "templateFolderNotWritable", "denied"},
      {SessionTemplateReadError::createSessionFailed("no disk"), "createSessionFailed", "no disk"},
      {SessionTemplateReadError::readFailed("timeout"), "readFailed", "timeout"},
      {SessionTemplateReadError::readIncomplete({"a", "b"}), "readIncomplete", "a\nb"},
      {SessionTemplateReadError::readIncomplete({}), "readIncomplete", ""},
      {SessionTemplateReadError::sessionNotRestored("/Sessions/Mine.ptx"), "sessionNotRestored",
       "/Sessions/Mine.ptx"},
      {SessionTemplateReadError::proToolsUnavailable(), "proToolsUnavailable", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code + " / " + c.detail);
    EXPECT_EQ(overTheWire(Conversion::frame(c.error)), (PanelTemplateErrorFrame{c.code, c.detail}));
  }
}

TEST(PanelWireConversionTest, ClassificationKeepsAbsentNamingCategoryAndDropsFileName) {
  for (const std::optional<std::string>& category : {std::optional<std::string>("Drums"),
                                                     std::optional<std::string>()}) {
    SCOPED_TRACE(category.value_or("<absent>"));
    AudioClassification classification;
    classification.label = "kick";
    // 0.875 and 0.125 are exact in binary floating point, so the frames can be compared for
    // equality without a tolerance.
    classification.confidence = 0.875;
    classification.candidates = {{"kick", 0.875}, {"tom", 0.125}};
    classification.namingCategory = category;
    classification.instruments = {"Kick In", "Kick Out"};
    // Set on purpose, so that its absence from the encoded frame below shows it was dropped and
    // not merely empty.
    classification.fileName = "Kick.wav";
    classification.isConfident = true;

    const PanelClassificationFrame frame = Conversion::frame(classification);
    EXPECT_EQ(overTheWire(frame),
              (PanelClassificationFrame{"kick", 0.875, {{"kick", 0.875}, {"tom", 0.125}}, true, category,
                                        {"Kick In", "Kick Out"}}));
    // The comparison above shows that an absent category decodes as absent. This also shows that
    // its key is left out, not written with an empty value.
    const platform::Value encoded = frame.encode();
    EXPECT_EQ(encoded.dictionaryIf()->contains("namingCategory"), category.has_value());
    EXPECT_FALSE(encoded.dictionaryIf()->contains("fileName"));
  }
}

TEST(PanelWireConversionTest, RoutingPassKeepsOrder) {
  const RoutingPassResult result{{"Drum Bus", "Vox Bus"}, {{"Snare", "Drum Bus"}, {"Lead", "Vox Bus"}}};
  EXPECT_EQ(overTheWire(Conversion::frame(result)),
            (PanelRoutingPassReply{{"Drum Bus", "Vox Bus"}, {{"Snare", "Drum Bus"}, {"Lead", "Vox Bus"}}}));
  // A clean pass equals a default-constructed reply, so the panel sees two empty lists.
  EXPECT_EQ(overTheWire(Conversion::frame(RoutingPassResult::clean())), PanelRoutingPassReply{});
}

TEST(PanelWireConversionTest, ImportPhasesTravelByCaseNameInDeclarationOrder) {
  ImportProgress progress;
  // Takes every phase the enumeration has, so adding, removing, renaming or moving one fails here
  // until the list below is changed to match.
  progress.phases = platform::allCases<ImportPhase>();
  const PanelProgressFrame frame = Conversion::frame(progress);
  // These names are the text the panel receives. Renaming a case in the code therefore changes the
  // wire and not just the source.
  EXPECT_EQ(frame.phases,
            (std::vector<std::string>{"preparingSession", "connecting", "importingTemplateData", "processingAudio",
                                      "deletingRemovedTracks", "combiningStereoPairs", "organizingTracks",
                                      "placingInFolders", "orderingTracks", "importingTracks",
                                      "matchingTemplateTracks", "recallingTrackPresets", "routing",
                                      "applyingTrackHeight", "strippingSilence", "settingSessionMeter",
                                      "settingSessionTempo"}));
}

// Progress bodies: the counts the kit shows and the frame carried as detail.
TEST(PanelWireConversionTest, ImportProgressBodyTable) {
  struct Case {
    const char* name;
    std::vector<ImportPhase> phases;
    std::int64_t phaseIndex;
    std::uint64_t completed;
    std::uint64_t total;
  };
  // The completed count is the phase index raised to at least 0, and the total is the number of
  // phases raised to at least 1. An index of -3 with two phases gives 0 of 2, and an empty plan
  // gives 0 of 1. There is no upper limit: index 4 in a plan of one phase gives 4 of 1.
  const std::vector<Case> cases{
      {"mid-plan", {ImportPhase::connecting, ImportPhase::routing, ImportPhase::settingSessionTempo}, 1, 1, 3},
      {"no phases", {}, 0, 0, 1},
      {"negative index", {ImportPhase::routing, ImportPhase::connecting}, -3, 0, 2},
      {"index past the plan", {ImportPhase::routing}, 4, 4, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The last two numbers belong to the frame alone. The bar's counts come from the phases, so 2
    // and 9 must not turn up in them.
    const ImportProgress progress{c.phases, c.phaseIndex, "Routing Kick", 2, 9};
    const varda::panelkit::PanelProgress body = Conversion::panelProgress(progress);
    EXPECT_EQ(body.completed, c.completed);
    EXPECT_EQ(body.total, c.total);
    const auto frame = PanelCodec::decode<PanelProgressFrame>(body.detail);
    EXPECT_EQ(frame, Conversion::frame(progress));
    EXPECT_EQ(frame.phaseIndex, c.phaseIndex);  // the frame keeps the value as given
  }
}

TEST(PanelWireConversionTest, ExportProgressBodyTable) {
  struct Case {
    std::int64_t total;
    std::int64_t completed;
    std::uint64_t bodyCompleted;
    std::uint64_t bodyTotal;
  };
  // The same lower limits apply to bounces: a total of -2 with -1 completed gives 0 of 1. Ordinary
  // values such as 2 of 6 pass through as they are.
  const std::vector<Case> cases{{6, 2, 2, 6}, {0, 0, 0, 1}, {1, 1, 1, 1}, {-2, -1, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.total << "/" << c.completed);
    const ExportProgress progress{c.total, c.completed, "Mix", "WAV 48k", 1, 3};
    const varda::panelkit::PanelProgress body = Conversion::panelProgress(progress);
    EXPECT_EQ(body.completed, c.bodyCompleted);
    EXPECT_EQ(body.total, c.bodyTotal);
    // The frame repeats the raw totals, negative ones included, although the body's counts were
    // raised.
    EXPECT_EQ(PanelCodec::decode<PanelExportProgressFrame>(body.detail),
              (PanelExportProgressFrame{c.total, c.completed, "Mix", "WAV 48k", 1, 3}));
  }
}

TEST(PanelWireConversionTest, TemplatePhaseBodyIsPositionOfSeven) {
  const std::vector<std::string> names{"readingCache",  "waitingForProTools", "closingSession", "creatingSession",
                                       "readingTracks", "readingRouting",     "restoringSession"};
  const auto phases = platform::allCases<SessionTemplateReadPhase>();
  // Stops the test if the enumeration has grown or shrunk, since the loop below uses the same
  // index for both lists and would otherwise read past the end of the names.
  ASSERT_EQ(phases.size(), names.size());
  for (std::size_t index = 0; index < phases.size(); ++index) {
    SCOPED_TRACE(names[index]);
    const varda::panelkit::PanelProgress body = Conversion::panelProgress(phases[index]);
    // The count is the phase's zero-based position, meaning the phases already finished. The last
    // phase therefore shows 6 of 7, and no phase fills the bar.
    EXPECT_EQ(body.completed, index);
    EXPECT_EQ(body.total, 7u);
    EXPECT_EQ(PanelCodec::decode<PanelTemplateProgressFrame>(body.detail).phase, names[index]);
  }
}

TEST(PanelWireConversionTest, UnencodableFrameTravelsWithCountsAndEmptyDetail) {
  // The 0xFF byte makes the text invalid UTF-8, so the frame cannot be encoded. The conversion
  // must not throw: phase index 1 of two phases still gives 1 of 2, and the empty detail tells the
  // receiver that no frame came with it.
  const ImportProgress progress{{ImportPhase::routing, ImportPhase::connecting}, 1, "bad \xff text", 0, 0};
  const varda::panelkit::PanelProgress body = Conversion::panelProgress(progress);
  EXPECT_EQ(body.completed, 1u);
  EXPECT_EQ(body.total, 2u);
  EXPECT_TRUE(body.detail.empty());
}

}  // namespace
}  // namespace orvin2
