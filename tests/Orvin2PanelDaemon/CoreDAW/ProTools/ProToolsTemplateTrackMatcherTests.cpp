// Template matching against the in-process stand-in on one virtual clock: the helper's real
// matcher, duplication and finishing steps over the stand-in's menus, dialogs and scripting
// interface. Each test builds a small session and reads the outcome, the session and the log.
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTemplateTrackMatcher.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTemplateTrackWork.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTrackDuplication.h"
#include "Platform/Logging/LogCapture.h"
#include "StandIns/ProTools/ScriptingHost.h"
#include "VardaProToolsKit/Envelope/PTSLCommand.h"
#include "tests/Orvin2PanelDaemon/CoreAutomation/AutomationHarness.h"
#include "tests/Orvin2PanelDaemon/Support/StandInDrivers.h"

namespace orvin2 {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using json = nlohmann::json;
namespace pt = varda::protools;
using Matcher = ProToolsTemplateTrackMatcher;

// Each file addClip registers is one second long at this rate, so the same number serves as the
// file's rate, its length and the clip's sourceEnd. Clip starts are counted at the session's own
// rate instead, which longSessionAt192k raises to 192000.
constexpr std::int64_t kRate = 48000;

// A track of the stand-in's session; type and format in the stand-in's tokens.
standin::StandInTrack sessionTrack(std::string name, std::string type = "TT_Audio", std::string format = "TF_Mono",
                                   std::string parent = {}) {
  standin::StandInTrack track;
  // The id is built before `name` is moved from on the next line; the other way round it could
  // come out as a bare "track-". ImportsLandOnMonoCopiesOfAStereoTemplateTrack relies on this
  // "track-<name>" form to tell an imported track from a copy that took over its name.
  track.id = "track-" + name;
  track.name = std::move(name);
  track.type = std::move(type);
  track.format = std::move(format);
  track.parent = std::move(parent);
  return track;
}

// One clip of one second on `track`, starting at `startSeconds`.
void addClip(standin::SessionDocument& session, const std::string& track, double startSeconds) {
  // The running clip count keeps ids apart when one track gets several clips: the first two on
  // "Vox 1" become "clip-Vox 1-0" and "clip-Vox 1-1". The file id is derived from it, so each clip
  // has a file of its own.
  const std::string id = "clip-" + track + "-" + std::to_string(session.clips.size());
  session.files.push_back(standin::StandInAudioFile{"file-" + id, session.folder / (id + ".wav"), kRate, 1,
                                                    static_cast<std::int32_t>(kRate)});
  standin::StandInClip clip;
  clip.id = id;
  clip.name = id;
  clip.fileId = "file-" + id;
  clip.track = track;
  // Counted at the session's rate and in 64 bits: four hours at 192 kHz is 14400 * 192000 =
  // 2764800000 samples, more than a 32-bit signed integer holds.
  clip.start = static_cast<std::int64_t>(startSeconds * static_cast<double>(session.sampleRate));
  clip.sourceEnd = kRate;
  session.clips.push_back(clip);
}

class TemplateTrackMatcherTest : public ::testing::Test {
 protected:
  // Builds the workstation from the switches and the session callback, then connects the client
  // and creates the matcher on top. A further call replaces both, which gives each row of a table
  // test a new session; `progress` is not reset here, so the tables that run whole jobs clear it
  // themselves.
  void start(const std::function<void(standin::SessionDocument&)>& session, json switches = json::object(),
             std::optional<standin::HostProfile> host = std::nullopt) {
    drivers = std::make_unique<testsupport::StandInDrivers>(std::move(switches), session);
    // The profile is set before connect(), so the client meets the chosen host from its first
    // exchange on.
    if (host) drivers->standIn->setProfile(*host);
    drivers->client->connect("Varda!", "Orvin");
    matcher = std::make_unique<Matcher>(drivers->client, *drivers->windowOps, *drivers->automator,
                                        *drivers->languageGate, &drivers->workstationGate);
  }

  // Runs the job through drivers->run and records each progress report as a (done, total) pair.
  // The default stop token has no stop state and so can never ask for a stop;
  // AStopIsHonouredBetweenGroups calls the matcher directly because its callback must do more than
  // record.
  Matcher::Outcome match(const std::vector<Matcher::Request>& requests, std::stop_token stop = {}) {
    return drivers->run([&] {
      return matcher->match(
          requests, [&](int done, int total) { progress.emplace_back(done, total); }, stop);
    });
  }

  std::vector<std::string> trackNames() const {
    std::vector<std::string> names;
    for (const auto& track : drivers->session().tracks) names.push_back(track.name);
    return names;
  }

  // Clips are counted by track name, not by track id. After a finished match, clipsOn("Vox 1")
  // therefore speaks of the copy that took that name, and after a failed one of the import itself.
  std::size_t clipsOn(const std::string& track) const {
    const auto clips = drivers->session().clips;
    return static_cast<std::size_t>(
        std::count_if(clips.begin(), clips.end(), [&](const standin::StandInClip& clip) { return clip.track == track; }));
  }

  // How many presses of a button so titled the workstation took.
  long buttonPresses(std::string_view title) const {
    // Title and action must match exactly and the press must have succeeded, so an attempt that
    // failed does not count. The count runs over all windows: an "OK" in the Duplicate dialog and
    // one in a confirmation add up.
    const auto records = drivers->workstation().accessibilityLog();
    return std::count_if(records.begin(), records.end(), [&](const auto& record) {
      return record.role == "AXButton" && record.title == title && record.name == "AXPress" &&
             record.result == "success";
    });
  }

  // Gives the clip-move tests the moving step alone, on the same client, window operations and
  // gate the matcher uses. No duplicating, renaming or deleting happens around it, so the clip
  // counts show the move and nothing else.
  ProToolsTemplateTrackWork work() const {
    return ProToolsTemplateTrackWork(drivers->client, *drivers->windowOps, *drivers->automator,
                                     &drivers->workstationGate);
  }

  // Runs a clip move; the failure it ends with, if any.
  std::optional<ClipMoveError> moveClips(const std::string& source, const std::string& target) {
    // Only ClipMoveError becomes a return value; any other exception is not caught here. The error
    // is handed back whole so that a test can ask restored(), which tells clips put back on the
    // source from clips that were not.
    return drivers->run([&]() -> std::optional<ClipMoveError> {
      try {
        work().moveClips(source, target);
        return std::nullopt;
      } catch (const ClipMoveError& error) {
        return error;
      }
    });
  }

  std::unique_ptr<testsupport::StandInDrivers> drivers;
  std::unique_ptr<Matcher> matcher;
  std::vector<std::pair<int, int>> progress;
};

// --- The job's gates ----------------------------------------------------------------------------------

TEST_F(TemplateTrackMatcherTest, RequestsWithoutNamesDoNothingAtAll) {
  // A French menu bar would stop a job that looked at the language; this one never does.
  start([](standin::SessionDocument& session) { session.tracks = {sessionTrack("Vox 1")}; },
        json{{"menuLanguage", "fr"}});
  const platform::LogCapture log = testsupport::automationLog();
  EXPECT_EQ(match({}), Matcher::Outcome{});
  // Each of the two requests lacks one side, the first the imported track and the second the
  // template track. Neither forms a group, so the outcome equals a default one, with no warning,
  // no progress and no log line.
  EXPECT_EQ(match({{"", "Lead Vox"}, {"Vox 1", ""}}), Matcher::Outcome{});
  EXPECT_THAT(progress, IsEmpty());
  EXPECT_THAT(log.messages(), IsEmpty());
}

TEST_F(TemplateTrackMatcherTest, AnInterfaceInAnotherLanguageSkipsTheWholeJob) {
  start([](standin::SessionDocument& session) { session.tracks = {sessionTrack("Lead Vox"), sessionTrack("Vox 1")}; },
        json{{"menuLanguage", "fr"}});
  const platform::LogCapture log = testsupport::automationLog();
  const Matcher::Outcome outcome = match({{"Vox 1", "Lead Vox"}});
  EXPECT_THAT(outcome.moved, IsEmpty());
  EXPECT_THAT(outcome.warnings, ElementsAre(std::string(Matcher::kNotEnglishWarning)));
  // The language check ends the job before any group is counted, so even a valid request yields no
  // progress report, and the closing "moved onto template duplicates" line is not logged either.
  EXPECT_THAT(progress, IsEmpty());
  EXPECT_THAT(log.messages(), Contains(HasSubstr("templateMatch: Pro Tools UI is not English")));
  EXPECT_THAT(log.messages(), Not(Contains(HasSubstr("moved onto template duplicates"))));
  EXPECT_THAT(trackNames(), ElementsAre("Lead Vox", "Vox 1"));
}

// --- A group that stops before duplicating ------------------------------------------------------------

TEST_F(TemplateTrackMatcherTest, GroupsThatCannotBeDuplicatedWarnAndLeaveTheSessionAlone) {
  start([](standin::SessionDocument& session) {
    session.tracks = {sessionTrack("Drums", "TT_BasicFolder", "TF_Unknown"), sessionTrack("Keys", "TT_Midi"),
                      sessionTrack("FX", "TT_Aux", "TF_Stereo"), sessionTrack("Kick"), sessionTrack("Snare"),
                      sessionTrack("Pad", "TT_Midi")};
  });
  // Seven requests name five different templates, so they form five groups. The template is judged
  // before its imports: "Gone" under "Keys" is only covered by the warning about Keys, while under
  // "Kick", a usable template, it gets a warning of its own. "fx" finds the track "FX" regardless
  // of case, yet the warning keeps the requested spelling.
  const Matcher::Outcome outcome = match({{"Kick", "Drums"},
                                          {"Snare", "Drums"},
                                          {"Kick", "Nowhere"},
                                          {"Snare", "fx"},
                                          {"Gone", "Keys"},
                                          {"Gone", "Kick"},
                                          {"Pad", "Kick"}});
  EXPECT_THAT(outcome.moved, IsEmpty());
  EXPECT_THAT(
      outcome.warnings,
      ElementsAre(
          "Match template: template track \u201CDrums\u201D is a folder, not an audio track, so Kick, Snare were left "
          "as imported",
          "Match template: template track \u201CNowhere\u201D isn't in the session, so Kick were left as imported",
          "Match template: template track \u201Cfx\u201D is a aux, not an audio track, so Snare were left as imported",
          "Match template: template track \u201CKeys\u201D is a midi, not an audio track, so Gone were left as imported",
          "Match template: \u201CGone\u201D isn't in the session any more, so it wasn't matched",
          "Match template: \u201CPad\u201D is a midi, not an audio track, so it wasn't matched"));
  // Progress counts groups, not requests, and moves on after a group that failed as well;
  // otherwise a job with bad templates would never reach 5 of 5.
  EXPECT_THAT(progress, ElementsAre(std::pair(1, 5), std::pair(2, 5), std::pair(3, 5), std::pair(4, 5),
                                    std::pair(5, 5)));
  EXPECT_THAT(trackNames(), ElementsAre("Drums", "Keys", "FX", "Kick", "Snare", "Pad"));
  // With no import left to match in any group, not one menu item is pressed: all the checks come
  // before the Duplicate gesture.
  EXPECT_THAT(drivers->workstation().menuPresses(), IsEmpty());
}

TEST_F(TemplateTrackMatcherTest, AnUnreadableTrackListLeavesTheGroupAsImported) {
  start([](standin::SessionDocument& session) { session.tracks = {sessionTrack("Lead Vox"), sessionTrack("Vox 1")}; });
  // Eight errors cover every attempt the job makes at reading the track list. With fewer, a later
  // attempt would succeed and the group would go ahead.
  drivers->standIn->injectError(pt::PTSLCommand::getTrackList,
                                standin::ScriptingHost::errorPayload("PT_HostIsBusy", "busy"), 8);
  const long before = drivers->elapsedMs();
  const Matcher::Outcome outcome = match({{"Vox 1", "Lead Vox"}, {"Vox 2", "Lead Vox"}});
  // "Vox 2" is not in the session, yet it is counted among the two left as imported: without a
  // track list no import can be checked by itself, so the warning gives the size of the group.
  EXPECT_THAT(outcome.warnings,
              ElementsAre("Match template: couldn't read the session's tracks — 2 track(s) left as imported"));
  // Each of the eight failed readings costs 750 ms, 6000 ms in all. This is the workstation's
  // virtual time, so the test does not really wait. A change to the number of attempts or the
  // pause between them shows up here, and the count of 8 in
  // ATrackListUnreadableAfterDuplicatingKeepsTheCopiesAndSaysToCheck has to follow it.
  EXPECT_EQ(drivers->elapsedMs() - before, 8 * 750);
}

TEST_F(TemplateTrackMatcherTest, ADuplicateGestureThatFailsNamesTheTemplateAndTheImports) {
  // Both spellings of the menu item are taken away, the one with the ellipsis character and the
  // one with three full stops. Hiding just one would not fail the gesture, as the other spelling
  // is accepted too.
  start(
      [](standin::SessionDocument& session) {
        session.tracks = {sessionTrack("Lead Vox", "TT_Audio", "TF_Stereo"), sessionTrack("Vox 1"),
                          sessionTrack("Vox 2")};
      },
      json{{"menuItems", {{"Track > Duplicate\u2026", "missing"}, {"Track > Duplicate...", "missing"}}}});
  const platform::LogCapture log = testsupport::automationLog();
  const Matcher::Outcome outcome = match({{"Vox 1", "Lead Vox"}, {"Vox 2", "Lead Vox"}});
  EXPECT_THAT(outcome.moved, IsEmpty());
  EXPECT_THAT(outcome.warnings, ElementsAre("Match template: Pro Tools' Duplicate dialog couldn't be driven for "
                                            "\u201CLead Vox\u201D — Vox 1, Vox 2 were left as imported"));
  // The cause, a menu item that was not found, goes to the log only; the warning in the outcome
  // names the template and the imports but not the technical reason.
  EXPECT_THAT(log.messages(),
              Contains("templateMatch: duplicating 'Lead Vox' ×2 failed: Automation failed: Track ▸ Duplicate… not "
                       "found in the menu bar"));
  EXPECT_THAT(trackNames(), ElementsAre("Lead Vox", "Vox 1", "Vox 2"));
}

// --- Moving clips ---------------------------------------------------------------------------------------

// An import with a clip at the start and one four hours in, at 192 kHz: the second lies beyond
// 2^31 - 1 samples, which a fixed whole-timeline span would not reach.
void longSessionAt192k(standin::SessionDocument& session) {
  // The high rate is what pushes the second clip past the limit: 14400 s * 192000 is 2764800000
  // samples, against 2147483647 for 2^31 - 1. At 48 kHz the same clip would start at 691200000,
  // well inside, and the tests built on this session would no longer show the difference.
  session.sampleRate = 192000;
  session.tracks = {sessionTrack("Vox 1"), sessionTrack("Vox 1.dup1")};
  addClip(session, "Vox 1", 0);
  addClip(session, "Vox 1", 4 * 3600);
}

TEST_F(TemplateTrackMatcherTest, AClipMoveTakesEveryClipUpToTheSessionsEnd) {
  start(longSessionAt192k);
  EXPECT_EQ(moveClips("Vox 1", "Vox 1.dup1"), std::nullopt);
  // Both counts are needed: zero on the source shows that nothing was left behind, two on the
  // target that nothing was lost on the way.
  EXPECT_EQ(clipsOn("Vox 1"), 0U);
  EXPECT_EQ(clipsOn("Vox 1.dup1"), 2U);
}

TEST_F(TemplateTrackMatcherTest, AMoveThatLeavesClipsBehindIsPastedBack) {
  // The session's end does not read, so the selection stops at the usual span, short of the clip
  // four hours in: the move must not count as done while the import still holds a clip.
  start(longSessionAt192k);
  // One error is enough to make the end of the session unknown for this move.
  drivers->standIn->injectError(pt::PTSLCommand::exportSessionInfoAsText,
                                standin::ScriptingHost::errorPayload("PT_HostIsBusy", "busy"), 1);
  const std::optional<ClipMoveError> failure = moveClips("Vox 1", "Vox 1.dup1");
  ASSERT_TRUE(failure.has_value());
  EXPECT_TRUE(failure->restored());
  // Two clips again: the first was cut and came back, the one four hours in was never selected.
  // The failure is reported although the paste itself worked, because the source is checked after
  // the move.
  EXPECT_EQ(clipsOn("Vox 1"), 2U);
}

TEST_F(TemplateTrackMatcherTest, AFailedPasteIsRetriedThenPastedBack) {
  // failedPastes uses up pastes in the order the move makes them: the first paste, its retry, then
  // the paste back onto the source. With 1 the retry succeeds, with 2 only the paste back does,
  // and with 3 the clips end up on neither track. retryLines stays 1 throughout, since just the
  // first failure is logged as "failed once".
  struct Case {
    const char* name;
    int failedPastes;
    std::optional<bool> restored;  // nothing: the move succeeded
    std::size_t onSource;
    std::size_t onTarget;
    std::size_t retryLines;
  };
  const std::vector<Case> cases = {
      {"the retry works", 1, std::nullopt, 0, 2, 1},
      {"both fail, the paste back works", 2, true, 2, 0, 1},
      {"the paste back fails too", 3, false, 0, 0, 1},
  };
  for (const Case& c : cases) {
    // A new workstation for each case, so the count of pastes to fail starts afresh and the clips
    // are back on "Vox 1".
    start(longSessionAt192k, json{{"trackEdits", {{"failPastes", c.failedPastes}}}});
    const platform::LogCapture log = testsupport::automationLog();
    const std::optional<ClipMoveError> failure = moveClips("Vox 1", "Vox 1.dup1");
    // Folds the result into three states: nothing for a move that succeeded, true for clips put
    // back, false for clips that could not be. Comparing has_value() alone would let the second
    // and third case pass for each other.
    EXPECT_EQ(failure ? std::optional(failure->restored()) : std::nullopt, c.restored) << c.name;
    EXPECT_EQ(clipsOn("Vox 1"), c.onSource) << c.name;
    EXPECT_EQ(clipsOn("Vox 1.dup1"), c.onTarget) << c.name;
    const auto messages = log.messages();
    EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                            [](const std::string& line) { return line.find("failed once") != std::string::npos; }),
              static_cast<long>(c.retryLines))
        << c.name;
  }
}

TEST_F(TemplateTrackMatcherTest, APasteConfirmationIsAnswered) {
  start(longSessionAt192k, json{{"trackEdits", {{"pasteConfirmation", true}}}});
  EXPECT_EQ(moveClips("Vox 1", "Vox 1.dup1"), std::nullopt);
  EXPECT_EQ(clipsOn("Vox 1.dup1"), 2U);
  // A bare clip move brings up no Duplicate or width dialog, so the single OK can only be the
  // answer to the paste confirmation.
  EXPECT_EQ(buttonPresses("OK"), 1);
  EXPECT_THAT(drivers->windowTitles(), Not(Contains(HasSubstr("Automation"))));
}

// --- Whole groups ---------------------------------------------------------------------------------------

// A stereo template track and two mono imports, each with one clip.
void leadVoxSession(standin::SessionDocument& session) {
  // The widths differ on purpose: copies of a stereo track must be made mono before mono imports
  // fit them, so every whole-group test on this session passes through the width conversion. The
  // template holds no clips, hence any clip found on a copy came from an import.
  session.tracks = {sessionTrack("Lead Vox", "TT_Audio", "TF_Stereo"), sessionTrack("Vox 1"), sessionTrack("Vox 2")};
  addClip(session, "Vox 1", 0);
  addClip(session, "Vox 2", 10);
}

// Both imports name one template, so they make a single group: one Duplicate gesture asking for 2
// copies, and a progress of (1, 1). Request order decides the pairing, with "Vox 1" going to "Lead
// Vox.dup1" and "Vox 2" to "Lead Vox.dup2".
const std::vector<Matcher::Request> kLeadVoxRequests = {{"Vox 1", "Lead Vox"}, {"Vox 2", "Lead Vox"}};

TEST_F(TemplateTrackMatcherTest, ImportsLandOnMonoCopiesOfAStereoTemplateTrack) {
  start(leadVoxSession);
  const platform::LogCapture log = testsupport::automationLog();
  const Matcher::Outcome outcome = match(kLeadVoxRequests);

  EXPECT_EQ(outcome.moved, (std::set<std::string>{"Vox 1", "Vox 2"}));
  EXPECT_THAT(outcome.warnings, IsEmpty());
  EXPECT_THAT(progress, ElementsAre(std::pair(1, 1)));
  const standin::SessionDocument session = drivers->session();
  // Three tracks, not five: the emptied imports are gone and the two copies stand in their place.
  ASSERT_EQ(session.tracks.size(), 3U);
  EXPECT_EQ(session.tracks[0].name, "Lead Vox");
  // The template itself must stay stereo. The conversion acts on the copies alone, and a selection
  // that still included the template would change it here.
  EXPECT_EQ(session.tracks[0].format, "TF_Stereo");
  for (const std::string name : {"Vox 1", "Vox 2"}) {
    const auto copy = std::find_if(session.tracks.begin(), session.tracks.end(),
                                   [&](const standin::StandInTrack& track) { return track.name == name; });
    ASSERT_NE(copy, session.tracks.end()) << name;
    EXPECT_EQ(copy->format, "TF_Mono") << name;
    // The copy bears the import's name by now, so the name proves nothing. An id of "track-Vox 1"
    // would mean that the import was still there and had not been replaced.
    EXPECT_NE(copy->id, "track-" + name) << name << " is still the imported track";
    EXPECT_EQ(clipsOn(name), 1U) << name;
  }
  EXPECT_THAT(log.messages(), Contains("templateMatch: 'Lead Vox' ×2 → [Lead Vox.dup1 | Lead Vox.dup2]"));
  EXPECT_THAT(log.messages(), Contains("templateMatch: 'Vox 1' ← 'Lead Vox' (via 'Lead Vox.dup1')"));
  EXPECT_THAT(log.messages(), Contains("templateMatch: 'Vox 2' ← 'Lead Vox' (via 'Lead Vox.dup2')"));
  EXPECT_THAT(log.messages(),
              Contains("templateMatch: 2/2 track(s) moved onto template duplicates across 1 template(s)"));
}

TEST_F(TemplateTrackMatcherTest, ATrackListUnreadableAfterDuplicatingKeepsTheCopiesAndSaysToCheck) {
  start(leadVoxSession);
  // The group's first reading goes through; every attempt after the Duplicate gesture fails.
  drivers->standIn->injectErrorAfter(pt::PTSLCommand::getTrackList, 1,
                                     standin::ScriptingHost::errorPayload("PT_HostIsBusy", "busy"), 8);
  const Matcher::Outcome outcome = match(kLeadVoxRequests);

  EXPECT_THAT(outcome.moved, IsEmpty());
  EXPECT_THAT(outcome.warnings, ElementsAre("Match template: couldn't read the session after duplicating "
                                            "\u201CLead Vox\u201D — check it for extra copies"));
  // The copies stay under their temporary names. Without a fresh list the job cannot tell which
  // tracks the gesture added, so it neither moves clips nor deletes anything and leaves the check
  // to the user.
  EXPECT_THAT(trackNames(), ElementsAre("Lead Vox", "Lead Vox.dup1", "Lead Vox.dup2", "Vox 1", "Vox 2"));
}

TEST_F(TemplateTrackMatcherTest, AnOlderHostDeletesTheEmptiedImportsThroughItsMenu) {
  start(leadVoxSession, json::object(), standin::HostProfile::v2024_10());
  const Matcher::Outcome outcome = match(kLeadVoxRequests);
  // Two presses for two imports: on this host each emptied track is deleted by its own pass
  // through the menu, not both in one go.
  const auto presses = drivers->workstation().menuPresses();
  EXPECT_EQ(std::count_if(presses.begin(), presses.end(), [](const auto& press) { return press.path == "Track > Delete"; }),
            2);
  EXPECT_EQ(outcome.moved, (std::set<std::string>{"Vox 1", "Vox 2"}));
  EXPECT_THAT(outcome.warnings, IsEmpty());
  // The imports are deleted before the copies are renamed, so the names are free and the copies
  // end up as plain "Vox 1" and "Vox 2" right after the template.
  EXPECT_THAT(trackNames(), ElementsAre("Lead Vox", "Vox 1", "Vox 2"));
  EXPECT_EQ(clipsOn("Vox 1"), 1U);
  EXPECT_EQ(clipsOn("Vox 2"), 1U);
}

TEST_F(TemplateTrackMatcherTest, AStopIsHonouredBetweenGroups) {
  start([](standin::SessionDocument& session) { session.tracks = {sessionTrack("Kick"), sessionTrack("Bass")}; });
  const platform::LogCapture log = testsupport::automationLog();
  std::stop_source stopper;
  const Matcher::Outcome outcome = drivers->run([&] {
    return matcher->match(
        {{"Kick", "Drums"}, {"Bass", "Low End"}},
        [&](int done, int total) {
          progress.emplace_back(done, total);
          // Asking for the stop inside the first progress report fixes the moment exactly: group
          // one is finished and group two has not begun. No second thread or timing is involved.
          stopper.request_stop();
        },
        stopper.get_token());
  });
  // One warning only. "Low End" is not in the session either, so a second warning would show that
  // the next group was still looked at.
  EXPECT_THAT(outcome.warnings, ElementsAre(HasSubstr("\u201CDrums\u201D isn't in the session")));
  EXPECT_THAT(progress, ElementsAre(std::pair(1, 2)));
  // The closing line is written after a stop too, and its totals cover the whole job, 2 tracks and
  // 2 templates, not just the group that was reached.
  EXPECT_THAT(log.messages(),
              Contains("templateMatch: 0/2 track(s) moved onto template duplicates across 2 template(s)"));
}

TEST_F(TemplateTrackMatcherTest, TheDuplicateDialogsVariants) {
  // `failure` empty means duplicate() returned normally; otherwise it is the exact text of the
  // exception. `tracks` is checked in both cases, because a thrown error does not imply an
  // untouched session.
  struct Case {
    const char* name;
    json switches;
    std::optional<std::string> failure;
    std::vector<std::string> tracks;  // afterwards
  };
  const std::vector<std::string> copied = {"Lead Vox", "Lead Vox.dup1", "Lead Vox.dup2", "Vox 1", "Vox 2"};
  const std::vector<std::string> untouched = {"Lead Vox", "Vox 1", "Vox 2"};
  // The two delays bracket the wait for the dialog: one that opens after 4900 ms is still driven,
  // one after 5200 ms is given up. A count field that still reads 1 is caught before the dialog is
  // confirmed, so no copy is made, whereas a dialog that does not close has already made its
  // copies and the error leaves them in place.
  const std::vector<Case> cases = {
      {"as it comes", json::object(), std::nullopt, copied},
      {"the menu spells it with full stops", {{"menuItems", {{"Track > Duplicate\u2026", "otherSpelling"}}}},
       std::nullopt, copied},
      {"the count takes typing only", {{"trackEdits", {{"duplicateCount", "typingOnly"}}}}, std::nullopt, copied},
      {"no Markers box", {{"trackEdits", {{"duplicateMissingCheckboxes", {"Markers"}}}}}, std::nullopt, copied},
      {"no OK button", {{"trackEdits", {{"duplicateNoOk", true}}}}, std::nullopt, copied},
      {"the dialog shows late", {{"trackEdits", {{"duplicateOpenDelayMs", 4900}}}}, std::nullopt, copied},
      {"the dialog shows too late",
       {{"trackEdits", {{"duplicateOpenDelayMs", 5200}}}},
       "Automation failed: the Duplicate Tracks dialog never appeared",
       untouched},
      {"the count keeps its value",
       {{"trackEdits", {{"duplicateCount", "keepsValue"}}}},
       "Automation failed: the Duplicate Tracks count field reads '1' after asking for 2",
       untouched},
      {"the dialog never closes",
       {{"trackEdits", {{"duplicateNeverCloses", true}}}},
       "Automation failed: the Duplicate Tracks dialog did not close",
       copied},
  };
  for (const Case& c : cases) {
    start(leadVoxSession, c.switches);
    // The duplication step is driven without the matcher, so its own error text can be compared;
    // the matcher would turn it into a warning that leaves the cause out.
    const ProToolsTrackDuplication duplication(drivers->client, *drivers->windowOps, *drivers->automator,
                                               &drivers->workstationGate);
    const std::optional<std::string> failure = drivers->run([&]() -> std::optional<std::string> {
      try {
        duplication.duplicate("Lead Vox", 2);
        return std::nullopt;
      } catch (const std::exception& error) {
        return error.what();
      }
    });
    EXPECT_EQ(failure, c.failure) << c.name;
    EXPECT_EQ(trackNames(), c.tracks) << c.name;
    // Holds for the cases that throw as well: whatever went wrong, the step may not leave its
    // dialog open on the workstation.
    EXPECT_THAT(drivers->windowTitles(), Not(Contains(HasSubstr("Duplicate Tracks")))) << c.name;
  }
}

TEST_F(TemplateTrackMatcherTest, TooFewCopiesAreRemovedAndTheImportsStay) {
  // The group asks for 2 copies and gets 1. A group is matched whole or not at all at this point:
  // the lone copy is removed instead of being given to "Vox 1". Unlike after an unreadable list,
  // the job knows here which track is the new one and can delete it.
  start(leadVoxSession, json{{"trackEdits", {{"duplicateMakesAtMost", 1}}}});
  const Matcher::Outcome outcome = match(kLeadVoxRequests);
  EXPECT_THAT(outcome.moved, IsEmpty());
  EXPECT_THAT(outcome.warnings,
              ElementsAre("Match template: Pro Tools made 1 copies of \u201CLead Vox\u201D where 2 were asked for — "
                          "the copies were removed and Vox 1, Vox 2 left as imported"));
  EXPECT_THAT(trackNames(), ElementsAre("Lead Vox", "Vox 1", "Vox 2"));
  EXPECT_EQ(clipsOn("Vox 1"), 1U);
  EXPECT_EQ(clipsOn("Vox 2"), 1U);
}

TEST_F(TemplateTrackMatcherTest, AFailedClipMoveSaysWhetherTheClipsWentBack) {
  // The failing pastes are shared by the whole job, and "Vox 1" goes first. With 2, its paste and
  // retry fail, the paste back works, and "Vox 2" then moves normally. With 3, the paste back
  // fails too and the group ends there. onVox1 and onVox2 count by name, so they show the import
  // or the finished copy, whichever bears it.
  struct Case {
    const char* name;
    int failedPastes;
    std::set<std::string> moved;
    std::vector<std::string> tracks;  // afterwards
    std::size_t onVox1;
    std::size_t onVox2;
    std::vector<std::string> warnings;
  };
  // In the first case the unused copy for "Vox 1" is deleted while the copy for "Vox 2" keeps its
  // place behind the template, hence the order "Lead Vox", "Vox 2", "Vox 1". In the second both
  // copies are kept, as deleting is left to the user.
  const std::vector<Case> cases = {
      {"the paste back works", 2, {"Vox 2"}, {"Lead Vox", "Vox 2", "Vox 1"}, 1, 1,
       {"Match template: \u201CVox 1\u201D couldn't be moved onto its template copy — it was left as imported"}},
      // Vox 1's clips may be only on the clipboard: nothing more is cut, so Vox 2 stays as imported.
      {"the paste back fails", 3, {}, {"Lead Vox", "Lead Vox.dup1", "Lead Vox.dup2", "Vox 1", "Vox 2"}, 0, 1,
       {"Match template: \u201CVox 1\u201D couldn't be moved onto its template copy and its clips couldn't be put "
        "back — check \u201CVox 1\u201D and \u201CLead Vox.dup1\u201D, which was kept (the clips may be only on Pro "
        "Tools' clipboard)",
        "Match template: stopped so that Pro Tools' clipboard keeps those clips — Vox 2 were left as imported; the "
        "unused copies Lead Vox.dup2 can be deleted"}},
  };
  for (const Case& c : cases) {
    progress.clear();
    start(leadVoxSession, json{{"trackEdits", {{"failPastes", c.failedPastes}}}});
    const Matcher::Outcome outcome = match(kLeadVoxRequests);
    EXPECT_EQ(outcome.moved, c.moved) << c.name;
    EXPECT_THAT(outcome.warnings, testing::ElementsAreArray(c.warnings)) << c.name;
    EXPECT_EQ(trackNames(), c.tracks) << c.name;
    EXPECT_EQ(clipsOn("Vox 1"), c.onVox1) << c.name;
    EXPECT_EQ(clipsOn("Vox 2"), c.onVox2) << c.name;
  }
}

TEST_F(TemplateTrackMatcherTest, WidthConfirmationVariants) {
  const std::string notMono =
      "Match template: the copies for Vox 1, Vox 2 couldn't be made mono — those tracks were left as imported";
  // okPresses counts the width confirmations alone; the check below adds the press that closes the
  // Duplicate dialog.
  struct Case {
    const char* name;
    json trackEdits;
    std::set<std::string> moved;
    std::vector<std::string> warnings;
    long okPresses;
  };
  // A pressed OK is not taken as proof: where it converts nothing, the copies are found to be
  // still stereo and both imports stay. The verdict falls per copy, so with only the first
  // converted "Vox 1" moves and "Vox 2" does not. A confirmation that arrives after 2000 ms comes
  // too late to be answered, so it adds no press.
  const std::vector<Case> cases = {
      {"one confirmation", json::object(), {"Vox 1", "Vox 2"}, {}, 1},
      {"one per track", {{"widthConfirmation", "perTrack"}}, {"Vox 1", "Vox 2"}, {}, 2},
      {"no confirmation", {{"widthConfirmation", "none"}}, {"Vox 1", "Vox 2"}, {}, 0},
      {"OK converts nothing", {{"widthOkIgnored", true}}, {}, {notMono}, 1},
      {"only the first converts",
       {{"widthConvertsFirst", 1}},
       {"Vox 1"},
       {"Match template: the copies for Vox 2 couldn't be made mono — those tracks were left as imported"},
       1},
      {"a confirmation after the sweep gave up", {{"widthConfirmationDelayMs", 2000}}, {}, {notMono}, 0},
  };
  for (const Case& c : cases) {
    progress.clear();
    start(leadVoxSession, json{{"trackEdits", c.trackEdits}});
    const Matcher::Outcome outcome = match(kLeadVoxRequests);
    EXPECT_EQ(outcome.moved, c.moved) << c.name;
    EXPECT_EQ(outcome.warnings, c.warnings) << c.name;
    // "one per track" thus expects 3 presses and "no confirmation" 1.
    EXPECT_EQ(buttonPresses("OK"), c.okPresses + 1) << c.name;  // and the Duplicate dialog's
    // True whether or not the import moved: the one clip is on the finished copy or still on the
    // import, and both go by the same name.
    for (const std::string name : {"Vox 1", "Vox 2"}) EXPECT_EQ(clipsOn(name), 1U) << c.name << " " << name;
    // Copies that could not be made mono are deleted, so no temporary name remains in any of the
    // cases.
    EXPECT_THAT(trackNames(), Not(Contains(HasSubstr(".dup")))) << c.name;
  }
}

TEST_F(TemplateTrackMatcherTest, WhatCannotBeFinishedIsReported) {
  using Tweak = std::function<void(standin::SessionDocument&)>;
  // Captures by value, because the returned function runs after widthOf's parameters are gone. A
  // name that matches no track changes nothing and raises no error, so a misspelt one would leave
  // the session as it was.
  const auto widthOf = [](std::string track, std::string format) -> Tweak {
    return [=](standin::SessionDocument& session) {
      for (auto& listed : session.tracks) {
        if (listed.name == track) listed.format = format;
      }
    };
  };
  // `moved` tells where the clips are, not whether the finishing worked: a failed delete or rename
  // still lists both imports there and adds a warning.
  struct Case {
    const char* name;
    Tweak tweak;
    std::optional<pt::PTSLCommand> failing;  // fails twice
    std::set<std::string> moved;
    std::vector<std::string> warnings;
    std::vector<std::string> tracks;
  };
  // An unknown width is handled by whose it is. If it is the template's, nothing is converted, the
  // clips still move and the user is told to check. If it is an import's, only that import is left
  // out, since there is no width to give its copy, and the other one goes on.
  const std::vector<Case> cases = {
      {"the emptied import stays",
       {},
       pt::PTSLCommand::deleteTracks,
       {"Vox 1", "Vox 2"},
       {"Match template: the emptied \u201CVox 1\u201D couldn't be deleted — its clips are on \u201CLead "
        "Vox.dup1\u201D, which keeps that name"},
       {"Lead Vox", "Lead Vox.dup1", "Vox 2", "Vox 1"}},
      {"the rename fails",
       {},
       pt::PTSLCommand::renameTargetTrack,
       {"Vox 1", "Vox 2"},
       {"Match template: the copy holding \u201CVox 1\u201D's clips couldn't be renamed — it is still called "
        "\u201CLead Vox.dup1\u201D",
        "Match template: the copy holding \u201CVox 2\u201D's clips couldn't be renamed — it is still called "
        "\u201CLead Vox.dup2\u201D"},
       {"Lead Vox", "Lead Vox.dup1", "Lead Vox.dup2"}},
      {"the template's width is unknown",
       widthOf("Lead Vox", "TF_Unknown"),
       std::nullopt,
       {"Vox 1", "Vox 2"},
       {"Match template: Pro Tools didn't report the width of \u201CLead Vox\u201D, so its copies weren't converted "
        "— check Vox 1, Vox 2 are mono/stereo as intended"},
       {"Lead Vox", "Vox 1", "Vox 2"}},
      {"an import's width is unknown",
       widthOf("Vox 2", "TF_Unknown"),
       std::nullopt,
       {"Vox 1"},
       {"Match template: the width of Vox 2 couldn't be read, so they were left as imported"},
       {"Lead Vox", "Vox 1", "Vox 2"}},
  };
  for (const Case& c : cases) {
    progress.clear();
    start([&](standin::SessionDocument& session) {
      // The session is filled first, as a tweak looks its track up by name and would find none in
      // an empty list.
      leadVoxSession(session);
      // Calling an empty std::function throws std::bad_function_call, and the cases without a
      // tweak hold just that.
      if (c.tweak) c.tweak(session);
    });
    if (c.failing) {
      // Two errors spread differently by command. Deleting is tried twice per track, so both are
      // spent on "Vox 1" and "Vox 2" is deleted normally. Renaming is tried once per track, so
      // each copy takes one error and both keep their temporary names.
      drivers->standIn->injectError(*c.failing, standin::ScriptingHost::errorPayload("PT_HostIsBusy", "busy"), 2);
    }
    const Matcher::Outcome outcome = match(kLeadVoxRequests);
    EXPECT_EQ(outcome.moved, c.moved) << c.name;
    EXPECT_EQ(outcome.warnings, c.warnings) << c.name;
    EXPECT_EQ(trackNames(), c.tracks) << c.name;
  }
}

}  // namespace
}  // namespace orvin2
