#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTrackRename.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/Concurrency/CancellationError.h"
#include "StandIns/ProTools/ScriptingHost.h"
#include "VardaProToolsKit/Errors/PTSLError.h"
#include "tests/Orvin2PanelDaemon/Support/StandInDrivers.h"

namespace orvin2 {
namespace {

using testing::ElementsAreArray;
using testsupport::StandInDrivers;
using UsedNames = ProToolsTrackRename::UsedNames;
using varda::protools::PTSLCommand;

std::unique_ptr<StandInDrivers> renameWorkstation(const std::vector<std::string>& tracks) {
  auto drivers = std::make_unique<StandInDrivers>(nlohmann::json::object(), [&](standin::SessionDocument& session) {
    session.tracks.clear();
    session.clips.clear();
    for (const std::string& name : tracks) {
      session.tracks.push_back(standin::StandInTrack{.id = "id-" + name, .name = name});
    }
  });
  drivers->client->connect("Varda!", "Orvin");
  return drivers;
}

std::vector<std::string> renameSessionNames(const StandInDrivers& drivers) {
  std::vector<std::string> names;
  for (const auto& track : drivers.session().tracks) names.push_back(track.name);
  return names;
}

TEST(TrackRenameRetryName, IsTheFirstNumberedVariantNoNameInUseHoldsIgnoringCase) {
  struct Case {
    std::string wanted;
    UsedNames used;
    std::string retry;
  };
  // A name ending in a digit gets its number in brackets, starting at 2, so "Vox 2" becomes "Vox 2
  // (2)" and not "Vox 2 1". A bracketed number counts on: "Kick (3)" gives "Kick (4)". "Gtr" gets
  // a number although no name is in use, because the retry must differ from the name just tried.
  const std::vector<Case> cases = {
      {"Bass", {"Bass", "Bass 1"}, "Bass 2"},
      {"Gtr", {}, "Gtr 1"},
      {"Vox 2", {"Vox 2"}, "Vox 2 (2)"},
      {"Vox 2", {"VOX 2 (2)"}, "Vox 2 (3)"},
      {"Kick (3)", {"Kick (3)"}, "Kick (4)"},
      {"Pad", {"pad 1", "PAD 2"}, "Pad 3"},
  };
  for (const Case& c : cases) EXPECT_EQ(ProToolsTrackRename::retryName(c.wanted, c.used), c.retry) << c.wanted;
}

TEST(TrackRenameCleanName, PathSeparatorsAndControlCharactersBecomeUnderscoresAndTheRestStays) {
  struct Case {
    std::string name;
    std::string cleaned;
  };
  // One underscore stands for one character, not one byte: U+2028 takes three bytes in UTF-8 and
  // still gives a single "_". The en dash shares its first two bytes with U+2028 and must stay, so
  // cleaning can't go by single bytes.
  const std::vector<Case> cases = {
      {"AC/DC", "AC_DC"},
      {"../../Escape", ".._.._Escape"},
      {"Line\nBreak\x01", "Line_Break_"},
      {"Tab\tBell\x07", "Tab_Bell_"},
      {"Del\x7F", "Del_"},
      {"C1\u0085 and \u2028 separators\u2029", "C1_ and _ separators_"},
      {"Kick (Stereo) 2", "Kick (Stereo) 2"},
      {"Stimme – Sopran ♪", "Stimme – Sopran ♪"},
      {"Back\\slash: kept", "Back\\slash: kept"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ProToolsTrackRename::cleanName(c.name), c.cleaned) << c.name;
}

// Each case on a session of its own. `refusals` renames are refused before the session is asked,
// whatever the name (a busy host, say): a case that expects nothing sent refuses every request.
TEST(TrackRenameOnTheWorkstation, GivesTheWantedOrTheFirstFreeNumberedNameAndKeepsTheNamesInUseCurrent) {
  struct Case {
    std::string label;
    std::vector<std::string> session;
    UsedNames used;
    std::string current;
    std::string wanted;
    int refusals;
    std::string given;
    // The set after the rename: the old name is gone and the given one is in, so that the next
    // rename in a batch sees the true state.
    UsedNames usedAfter;
    std::vector<std::string> sessionAfter;
  };
  // In the first row two refusals would fail both the attempt and its retry, so getting "Kick"
  // back shows that no request was sent. A change of case alone is a real rename. In the last row
  // "Bass" is free, yet one refusal is enough to move on to "Bass 1"; the same name isn't tried
  // twice.
  const std::vector<Case> cases = {
      {"same name: nothing sent", {"Kick"}, {"Kick"}, "Kick", "Kick", 2, "Kick", {"Kick"}, {"Kick"}},
      {"case only: sent", {"Kick"}, {"Kick"}, "Kick", "KICK", 0, "KICK", {"KICK"}, {"KICK"}},
      {"free name; the old one is free again", {"Kick", "Snare"}, {"Kick", "Snare"}, "Kick", "Kick In", 0,
       "Kick In", {"Kick In", "Snare"}, {"Kick In", "Snare"}},
      {"clash", {"Bass", "Bass 1", "Bass DI"}, {"Bass", "Bass 1", "Bass DI"}, "Bass DI", "Bass", 0, "Bass 2",
       {"Bass", "Bass 1", "Bass 2"}, {"Bass", "Bass 1", "Bass 2"}},
      {"clash on a name ending in a digit", {"Vox 2", "vox 2 (2)", "Lead"}, {"Vox 2", "vox 2 (2)", "Lead"}, "Lead",
       "Vox 2", 0, "Vox 2 (3)", {"Vox 2", "vox 2 (2)", "Vox 2 (3)"}, {"Vox 2", "vox 2 (2)", "Vox 2 (3)"}},
      {"any refusal retries numbered", {"Kick"}, {"Kick"}, "Kick", "Bass", 1, "Bass 1", {"Bass 1"}, {"Bass 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto drivers = renameWorkstation(c.session);
    if (c.refusals > 0) {
      drivers->standIn->injectError(PTSLCommand::renameTargetTrack,
                                    standin::ScriptingHost::errorPayload("PT_HostIsBusy", "busy"), c.refusals);
    }
    // A copy, because renameTrack updates the set in place.
    UsedNames used = c.used;
    const ProToolsTrackRename rename(drivers->jobContext());
    EXPECT_EQ(drivers->run([&] { return rename.renameTrack(c.current, c.wanted, used); }), c.given);
    EXPECT_EQ(used, c.usedAfter);
    EXPECT_THAT(renameSessionNames(*drivers), ElementsAreArray(c.sessionAfter));
  }
}

TEST(TrackRenameOnTheWorkstation, ASecondRefusalReachesTheCallerWithTheNamesInUseUnchanged) {
  auto drivers = renameWorkstation({"Kick", "Snare"});
  // Two refusals use up the first attempt and the only retry, so the error has to come out.
  drivers->standIn->injectError(PTSLCommand::renameTargetTrack,
                                standin::ScriptingHost::errorPayload("PT_HostIsBusy", "busy"), 2);
  UsedNames used = {"Kick", "Snare"};
  const ProToolsTrackRename rename(drivers->jobContext());
  EXPECT_THROW(drivers->run([&] { return rename.renameTrack("Kick", "Bass", used); }), varda::protools::PTSLError);
  EXPECT_EQ(used, (UsedNames{"Kick", "Snare"}));
  EXPECT_THAT(renameSessionNames(*drivers), ElementsAreArray({"Kick", "Snare"}));
}

TEST(TrackRenameOnTheWorkstation, AStoppedJobIsPassedUpWithoutARetry) {
  auto drivers = renameWorkstation({"Kick"});
  std::stop_source stopped;
  // The stop is requested before the call, so the rename must end with the cancellation. Taking it
  // for a refusal would send a numbered name on behalf of a job that was stopped.
  stopped.request_stop();
  UsedNames used = {"Kick"};
  const ProToolsTrackRename rename(drivers->jobContext());
  EXPECT_THROW(drivers->run([&] { return rename.renameTrack("Kick", "Bass", used, stopped.get_token()); }),
               platform::CancellationError);
  EXPECT_EQ(used, (UsedNames{"Kick"}));
  EXPECT_THAT(renameSessionNames(*drivers), ElementsAreArray({"Kick"}));
}

}  // namespace
}  // namespace orvin2
