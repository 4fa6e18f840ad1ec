// The phase plan of import and organize jobs, and the strip-silence test it uses: one table of
// job settings with the plan each must give.
#include "Orvin2Shared/CoreDAW/ImportPhasePlan.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace orvin2 {
namespace {

using P = ImportPhase;

Instrument trackOfType(std::string type) {
  Instrument track;
  track.name = "Track";
  track.type = std::move(type);
  return track;
}

// Having at least one track is what takes a plan past connecting, so the default gives one. Pass
// an empty list for a job without tracks.
MultiTrackImportData withTracks(std::vector<std::string> types = {"drums"}) {
  MultiTrackImportData data;
  for (std::string& type : types) data.tracks.push_back(trackOfType(std::move(type)));
  return data;
}

// Every optional setting on: what an empty job must still ignore.
MultiTrackImportData everythingSet(MultiTrackImportData data) {
  data.routing = true;
  data.moveTracks = true;
  data.trackHeight = TrackHeight::jumbo;
  // The key is plural and capitalised on purpose: it still matches the types "Drum" and "drums" in
  // the rows below, so the strip-silence phase belongs in their plans.
  data.stripSilenceParams.emplace("Drums", StripSilenceParams{});
  data.sessionMeter = SessionMeter{.beats = 6, .noteValue = 8};
  data.sessionTempoBPM = 96.0;
  data.templatePath = "/Templates/Band.ptxt";
  data.importsTemplateTracks = true;
  // Matching needs the mode and the path together. With this mode the full rows expect
  // `matchingTemplateTracks` and no `recallingTrackPresets`, since a job has one import mode.
  data.importMode = ImportMode::matchTemplate;
  return data;
}

// One row of the plan table. `data` is a function so that each row builds its settings when its
// test runs, and `expected` is the complete plan, not just the phases the row is about.
struct PlanCase {
  const char* description;
  std::function<MultiTrackImportData()> data;
  bool isOrganize;
  std::vector<ImportPhase> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// `PlanCase`. It prints the description for a failing row in place of the raw bytes of the struct.
void PrintTo(const PlanCase& row, std::ostream* out) { *out << row.description; }

class ImportPhasePlanTable : public ::testing::TestWithParam<PlanCase> {};

TEST_P(ImportPhasePlanTable, GivesThePhasesInOrder) {
  const PlanCase& row = GetParam();
  const std::vector<ImportPhase> plan = importPhasePlan(row.data(), row.isOrganize);
  // Comparing the vectors checks order and length too, so an additional phase fails a row as
  // surely as a missing one.
  EXPECT_EQ(plan, row.expected) << row.description;
  // A set drops repeats, so the sizes agree only if each phase occurs once. This also catches a
  // row whose own expected list repeats a phase, which the comparison above would let through.
  EXPECT_EQ(std::set<ImportPhase>(plan.begin(), plan.end()).size(), plan.size()) << "no phase twice";
}

// Rows are best read against the two plain ones. A plain import is prepare, connect, process
// audio, import tracks; a plain organize is prepare, connect, organize, order. The other rows
// change a few settings from there and list the whole resulting plan, so a new phase has to be
// added to each row whose settings call for it.
INSTANTIATE_TEST_SUITE_P(
    Jobs, ImportPhasePlanTable,
    ::testing::Values(
        PlanCase{"an import without tracks ends after connecting, whatever is set",
                 [] { return everythingSet(MultiTrackImportData{}); }, false,
                 {P::preparingSession, P::connecting}},
        PlanCase{"a plain import", [] { return withTracks(); }, false,
                 {P::preparingSession, P::connecting, P::processingAudio, P::importingTracks}},
        PlanCase{"matching a template needs a template path",
                 [] {
                   MultiTrackImportData data = withTracks();
                   data.importMode = ImportMode::matchTemplate;
                   // The empty path outweighs both the mode and `importsTemplateTracks`: neither
                   // template phase appears, and the plan equals that of a plain import.
                   data.templatePath = "";
                   data.importsTemplateTracks = true;
                   return data;
                 },
                 false, {P::preparingSession, P::connecting, P::processingAudio, P::importingTracks}},
        PlanCase{"an import from a template brings its tracks in first and matches them",
                 [] {
                   MultiTrackImportData data = withTracks();
                   data.importMode = ImportMode::matchTemplate;
                   // Same settings as the row before except for the path, which brings in two
                   // phases: the template data ahead of the audio work, and the matching once the
                   // tracks are in.
                   data.templatePath = "/Templates/Band.ptxt";
                   data.importsTemplateTracks = true;
                   return data;
                 },
                 false,
                 {P::preparingSession, P::connecting, P::importingTemplateData, P::processingAudio,
                  P::importingTracks, P::matchingTemplateTracks}},
        PlanCase{"track presets are recalled without a template",
                 [] {
                   MultiTrackImportData data = withTracks();
                   // No template path is set, so recalling presets follows from the mode alone.
                   data.importMode = ImportMode::trackPreset;
                   return data;
                 },
                 false,
                 {P::preparingSession, P::connecting, P::processingAudio, P::importingTracks,
                  P::recallingTrackPresets}},
        PlanCase{"an import with every setting ends in the common tail in its order",
                 [] { return everythingSet(withTracks({"Drum"})); }, false,
                 {P::preparingSession, P::connecting, P::importingTemplateData, P::processingAudio,
                  P::importingTracks, P::matchingTemplateTracks, P::routing, P::applyingTrackHeight,
                  P::strippingSilence, P::settingSessionMeter, P::settingSessionTempo}},
        PlanCase{"an organize without tracks or tracks to delete",
                 [] { return everythingSet(MultiTrackImportData{}); }, true,
                 {P::preparingSession, P::connecting}},
        PlanCase{"an organize without tracks still deletes",
                 [] {
                   MultiTrackImportData data;
                   data.tracksToDelete = {"Old Kick"};
                   // Routing is set to show that it is ignored without tracks, while the deletion
                   // depends only on `tracksToDelete`.
                   data.routing = true;
                   return data;
                 },
                 true, {P::preparingSession, P::connecting, P::deletingRemovedTracks}},
        PlanCase{"a plain organize", [] { return withTracks(); }, true,
                 {P::preparingSession, P::connecting, P::organizingTracks, P::orderingTracks}},
        PlanCase{"moving tracks alone places nothing in folders",
                 [] {
                   MultiTrackImportData data = withTracks();
                   // This row and the next set one of `moveTracks` and `routing` each. In this
                   // table an organize places tracks in folders only where both are set, as in the
                   // full organize below.
                   data.moveTracks = true;
                   return data;
                 },
                 true, {P::preparingSession, P::connecting, P::organizingTracks, P::orderingTracks}},
        PlanCase{"routing alone routes but places nothing in folders",
                 [] {
                   MultiTrackImportData data = withTracks();
                   data.routing = true;
                   return data;
                 },
                 true,
                 {P::preparingSession, P::connecting, P::organizingTracks, P::orderingTracks, P::routing}},
        PlanCase{"an organize with every setting",
                 [] {
                   // Adds deletions and a stereo pair to the full settings, which gives all 14
                   // phases of an organize. Deleting and combining come before the tracks are
                   // organized, and placing in folders before they are ordered. The last five
                   // phases, from routing to tempo, stand in the same order as in the full import.
                   MultiTrackImportData data = everythingSet(withTracks({"drums"}));
                   data.tracksToDelete = {"Old Kick"};
                   data.stereoPairs = {StereoTrackPair{.base = "OH", .left = "OH L", .right = "OH R"}};
                   return data;
                 },
                 true,
                 {P::preparingSession, P::connecting, P::importingTemplateData, P::deletingRemovedTracks,
                  P::combiningStereoPairs, P::organizingTracks, P::matchingTemplateTracks, P::placingInFolders,
                  P::orderingTracks, P::routing, P::applyingTrackHeight, P::strippingSilence,
                  P::settingSessionMeter, P::settingSessionTempo}},
        PlanCase{"an organize recalling presets",
                 [] {
                   MultiTrackImportData data = withTracks();
                   data.importMode = ImportMode::trackPreset;
                   // A path alone brings in no template phase: the mode is `trackPreset`, so
                   // presets are recalled at the point where matching stands in the full organize,
                   // before the ordering.
                   data.templatePath = "/Templates/Band.ptxt";
                   return data;
                 },
                 true,
                 {P::preparingSession, P::connecting, P::organizingTracks, P::recallingTrackPresets,
                  P::orderingTracks}}));

// Keys and track types are given as raw text, and the row expects true as soon as one key matches
// one type.
struct StripCase {
  const char* description;
  std::vector<std::string> keys;
  std::vector<std::string> trackTypes;
  bool expected;
};

void PrintTo(const StripCase& row, std::ostream* out) { *out << row.description; }

class StripsSilenceTable : public ::testing::TestWithParam<StripCase> {};

TEST_P(StripsSilenceTable, MatchesCategoriesAsTheStepDoes) {
  const StripCase& row = GetParam();
  MultiTrackImportData data = withTracks(row.trackTypes);
  for (const std::string& key : row.keys) data.stripSilenceParams.emplace(key, StripSilenceParams{});
  EXPECT_EQ(stripsSilence(data), row.expected) << row.description;
  // Ties the test to the plan, so the two can't drift apart. The row without tracks agrees as
  // well: its import plan stops after connecting and so holds no strip-silence phase.
  const std::vector<ImportPhase> plan = importPhasePlan(data, false);
  EXPECT_EQ(std::find(plan.begin(), plan.end(), P::strippingSilence) != plan.end(), row.expected)
      << "the plan holds the phase exactly when the test says so: " << row.description;
}

// Each text is folded before comparing: spaces and tabs at the ends go, case goes, and a final "s"
// goes if the text has more than three letters. "Drums " becomes "drum", and "\tVOCALS" and
// "Vocal\t" both become "vocal". "FXs" has three letters and keeps its "s", so it differs from
// "FX". In "drums\n" the line break stays and shields the "s", so it doesn't match "drum". "Cafés"
// matches although one side stores the accent as a separate character.
INSTANTIATE_TEST_SUITE_P(
    Categories, StripsSilenceTable,
    ::testing::Values(StripCase{"no categories", {}, {"drums"}, false},
                      StripCase{"a plural key with a trailing space matches the singular type", {"Drums "}, {"drum"},
                                true},
                      StripCase{"a tab and upper case fold away", {"\tVOCALS"}, {"Vocal\t"}, true},
                      StripCase{"a three-letter text keeps its s", {"FX"}, {"FXs"}, false},
                      StripCase{"bus stays bus", {"bus"}, {"bu"}, false},
                      StripCase{"bus matches Bus", {"bus"}, {"Bus"}, true},
                      StripCase{"line breaks are not trimmed", {"drums\n"}, {"drum"}, false},
                      StripCase{"one matching track among others is enough", {"Guitars"}, {"bass", "guitar"}, true},
                      StripCase{"no track of the category", {"Guitars"}, {"bass", "keys"}, false},
                      StripCase{"canonically equivalent spellings match", {"Caf\u00e9s"}, {"cafe\u0301"}, true},
                      StripCase{"a category without tracks", {"drums"}, {}, false}));

}  // namespace
}  // namespace orvin2
