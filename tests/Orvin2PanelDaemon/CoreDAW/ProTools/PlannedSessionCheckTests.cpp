// The check that the open session is still the one a job planned on, over a scripted client: the
// one read it makes, what it makes of another session, of none and of a read that fails with and
// without the session watching's word; and the failures the export and the import say with it.
#include "Orvin2PanelDaemon/CoreDAW/ProTools/PlannedSessionCheck.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsAutomation.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsExportRun.h"
#include "VardaProToolsKit/Errors/PTSLError.h"
#include "tests/VardaProToolsKit/Support/FakePTSLClient.h"

namespace orvin2 {
namespace {

using varda::protools::PTSLError;
using varda::protools::SessionInfo;
using testsupport::FakePTSLClient;

// The path is built from the name, so "Mix A" and "Mix B" differ in both. Rows that must separate
// the two overwrite the path afterwards.
SessionInfo mixSession(const std::string& name) {
  return SessionInfo{.name = name, .path = "/Sessions/" + name + "/" + name + ".ptx", .sampleRate = 48000, .bitDepth = 24};
}

// What check() made of the open session: "passes", or the sentence of the switch it threw.
std::string checkOutcome(const PlannedSessionCheck& check) {
  // Only a switch is caught. Any other exception leaving check() fails the test, so "passes" for a
  // timed-out read also shows that the time-out was swallowed.
  try {
    check.check({});
    return "passes";
  } catch (const PlannedSessionCheck::Switched& switched) {
    return switched.sentence("the export");
  }
}

// Sessions are told apart by path, not by name: "/Sessions/Mix B/../Mix A/Mix A.ptx" still counts
// as the planned one, while a "Mix A" under "/Elsewhere" is a switch even though the sentence then
// shows the same name twice.
TEST(PlannedSessionCheckTest, TheOpenSessionIsComparedWithThePlannedOneByOneRead) {
  struct Case {
    const char* what;
    // Answers the session-info request and also supplies the name, so a row that throws here fails
    // both requests.
    std::function<SessionInfo()> open;
    // The last session the watching reported; empty when it reported none. It matters when the
    // read itself fails.
    std::optional<SessionInfo> published;
    std::string expected;
  };
  // The return type is spelled out because a body that only throws would otherwise be deduced as
  // void and not fit the field.
  const auto failing = [](PTSLError error) { return [error]() -> SessionInfo { throw error; }; };
  const std::vector<Case> cases{
      {"the planned session", [] { return mixSession("Mix A"); }, std::nullopt, "passes"},
      {"the planned one reached through '..'",
       [] {
         SessionInfo linked = mixSession("Mix A");
         linked.path = "/Sessions/Mix B/../Mix A/Mix A.ptx";
         return linked;
       },
       std::nullopt, "passes"},
      {"another session", [] { return mixSession("Mix B"); }, std::nullopt,
       "Pro Tools switched from \u201cMix A\u201d to \u201cMix B\u201d during the export."},
      {"another session of the same name elsewhere",
       [] {
         SessionInfo other = mixSession("Mix A");
         other.path = "/Elsewhere/Mix A/Mix A.ptx";
         return other;
       },
       std::nullopt, "Pro Tools switched from \u201cMix A\u201d to \u201cMix A\u201d during the export."},
      {"no session open", failing(PTSLError::noOpenSession("no session")), std::nullopt,
       "\u201cMix A\u201d was closed in Pro Tools during the export."},
      // The step goes on to fail on its own.
      {"a read that times out", failing(PTSLError::timeout("busy")), std::nullopt, "passes"},
      {"a read that times out after the watching saw another session", failing(PTSLError::timeout("busy")),
       mixSession("Mix B"), "Pro Tools switched from \u201cMix A\u201d to \u201cMix B\u201d during the export."},
      {"a read that times out after the watching saw the planned session again", failing(PTSLError::timeout("busy")),
       mixSession("Mix A"), "passes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakePTSLClient ptsl;
    ptsl.onSessionName([&] { return c.open().name; });
    PlannedSessionCheck check(ptsl);
    // Before plan() there is nothing to compare with, so the check passes without sending the
    // client a single request.
    EXPECT_EQ(checkOutcome(check), "passes") << "nothing is planned yet";
    EXPECT_THAT(ptsl.calls(), ::testing::IsEmpty());
    check.plan(mixSession("Mix A"));
    ptsl.onSessionInfo(c.open);
    if (c.published) {
      // "Mix B" is always reported first, so the row that ends on "Mix A" shows that the latest
      // report replaces the earlier one instead of a switch being remembered.
      check.notePublished(mixSession("Mix B"));
      check.notePublished(c.published);
    }
    EXPECT_EQ(checkOutcome(check), c.expected);
    // One read of the path; the name only to say which session is open instead.
    EXPECT_EQ(ptsl.callCount("sessionInfo"), 1u);
    // At most one, not exactly one: after a time-out the name request would throw too, yet the
    // sentence says "Mix B", which can then only come from the report. A closed session or a pass
    // needs no name at all.
    EXPECT_LE(ptsl.callCount("sessionName"), c.expected.starts_with("Pro Tools switched") ? 1u : 0u);
  }
}

// The texts are built from the switch and the progress alone, so no client is needed.
TEST(PlannedSessionCheckTest, AStoppedJobSaysWhatWasDeliveredOrDoneAndThatTheOtherSessionWasLeftAlone) {
  const PlannedSessionCheck::Switched toMixB("Mix A", "Mix B");
  // No second name means that no session is open, and the closing clause about the other session
  // drops out.
  const PlannedSessionCheck::Switched closed("Mix A", std::nullopt);
  EXPECT_EQ(ProToolsExportRun::stoppedText(toMixB, 1, 4, {"Stems_Kick.wav"}),
            "Pro Tools switched from \u201cMix A\u201d to \u201cMix B\u201d during the export. 1 of 4 files was "
            "delivered (Stems_Kick.wav); nothing was done to \u201cMix B\u201d.");
  // Files and delivered names are counted separately: 2 of 3 files here, with three names listed.
  // The verb follows the first number, "was" for 1 and "were" for 2.
  EXPECT_EQ(ProToolsExportRun::stoppedText(toMixB, 2, 3, {"Kick.wav", "Kick.mp3", "Snare.wav"}),
            "Pro Tools switched from \u201cMix A\u201d to \u201cMix B\u201d during the export. 2 of 3 files were "
            "delivered (Kick.wav, Kick.mp3, Snare.wav); nothing was done to \u201cMix B\u201d.");
  // A job with a single file gets its own wording instead of "None of the 1 files".
  EXPECT_EQ(ProToolsExportRun::stoppedText(closed, 0, 1, {}),
            "\u201cMix A\u201d was closed in Pro Tools during the export. Its file was not delivered.");
  EXPECT_EQ(ProToolsExportRun::stoppedText(toMixB, 0, 2, {}),
            "Pro Tools switched from \u201cMix A\u201d to \u201cMix B\u201d during the export. None of the 2 files "
            "was delivered; nothing was done to \u201cMix B\u201d.");
  // The flag selects the word for the job: false gives "the import", true "the organize". Either
  // way the text says that earlier changes stay in the planned session, so nobody expects them to
  // be undone.
  EXPECT_EQ(ProToolsAutomation::stoppedText(toMixB, false),
            "Pro Tools switched from \u201cMix A\u201d to \u201cMix B\u201d during the import. What was done before it "
            "stays in \u201cMix A\u201d; nothing was done to \u201cMix B\u201d.");
  EXPECT_EQ(ProToolsAutomation::stoppedText(closed, true),
            "\u201cMix A\u201d was closed in Pro Tools during the organize. What was done before it stays in "
            "\u201cMix A\u201d.");
}

}  // namespace
}  // namespace orvin2
