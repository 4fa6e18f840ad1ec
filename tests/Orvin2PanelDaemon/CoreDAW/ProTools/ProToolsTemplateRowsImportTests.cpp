/*
 * Runs the whole template row import against a simulated Pro Tools host and then reads the host's
 * session back to see what was left in it. The fixture's start() has to come first, since it
 * builds the host, the drivers and the services that each import is given. A test then sends a job
 * through importRows() and compares the warnings or the error, the track layout and the logged
 * requests. Refused commands and a held import show how the session is restored when a job fails
 * or is stopped midway.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTemplateRowsImport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsRouteDiscovery.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsRouting.h"
#include "Orvin2Shared/CoreErrors/CoreError.h"
#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Defaults/Defaults.h"
#include "StandIns/ProTools/HostProfile.h"
#include "StandIns/ProTools/ScriptingHost.h"
#include "tests/Orvin2PanelDaemon/Support/StandInDrivers.h"

namespace orvin2 {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;
using testsupport::StandInDrivers;
using Rows = ProToolsTemplateRowsImport;
using Row = MultiTrackImportData::TemplateRow;
using varda::protools::PTSLCommand;

const std::filesystem::path kDefaultTemplate = PROTOOLS_STANDIN_DEFAULT_TEMPLATE;

// One session row: a track, or a folder (its members name it as `parent`).
struct SessionRow {
  std::string name;
  std::string parent;
  // It comes last so that plain tracks can leave it out; a top-level folder therefore has to spell
  // out its empty parent, as in {"Guitars", "", true}.
  bool folder = false;
};

// The Default template's rows as a job carries them, but for those named in `unlisted`.
std::vector<Row> defaultRows(const std::vector<std::string>& unlisted = {}) {
  std::vector<Row> rows;
  for (const auto& track : standin::SessionDocument::load(kDefaultTemplate).tracks) {
    // Leaving a row out changes only the job. The template on disk still contains the track, so
    // the host imports it all the same.
    if (std::find(unlisted.begin(), unlisted.end(), track.name) != unlisted.end()) continue;
    // The session document marks the top level with an empty parent, while a job row marks it with
    // no folder, so the empty string must not be passed on as a folder name.
    rows.push_back(Row{track.name, track.parent.empty() ? std::nullopt : std::optional(track.parent)});
  }
  return rows;
}

// The path is a parameter so that a test can pass an empty one; by default the job points at the
// same template that defaultRows() reads.
MultiTrackImportData jobOf(std::vector<Row> rows, std::optional<std::string> path = kDefaultTemplate.string()) {
  MultiTrackImportData job;
  job.importsTemplateTracks = true;
  job.templatePath = std::move(path);
  job.templateRows = std::move(rows);
  return job;
}

// The stand-in with the session's rows, and the job context of the helper's drivers over it.
class TemplateRowsTest : public ::testing::Test {
 protected:
  // May be called again within a test, as the loop over host profiles does: it replaces the host
  // and everything built over it, so no session, request log or injected error carries over.
  void start(const std::vector<SessionRow>& rows, standin::HostProfile profile = standin::HostProfile::v2025_10_0()) {
    drivers = std::make_unique<StandInDrivers>(
        nlohmann::json::object(),
        [&](standin::SessionDocument& session) {
          // Whatever the session document starts with is dropped, so that the layout checks can
          // list each track exactly. Clips go as well, as the tracks they belonged to are gone.
          session.tracks.clear();
          session.clips.clear();
          for (const SessionRow& row : rows) {
            // The id is made from the name, so the rows given to start() need distinct names, even
            // across folders.
            session.tracks.push_back(standin::StandInTrack{.id = "id-" + row.name,
                                                           .name = row.name,
                                                           .type = row.folder ? "TT_RoutingFolder" : "TT_Audio",
                                                           .parent = row.parent});
          }
        },
        [&](standin::StandInOptions& options) { options.profile = std::move(profile); });
    routing = std::make_unique<ProToolsRouting>(ProToolsRouting::Dependencies{
        .automator = *drivers->automator, .windowOps = *drivers->windowOps, .selectTracks = {}, .workstationGate = {}});
    routes = std::make_unique<ProToolsRouteDiscovery>(ProToolsRouteDiscovery::Dependencies{
        .automator = *drivers->automator, .windowOps = *drivers->windowOps, .workstationGate = {}});
    defaults = std::make_unique<platform::Defaults>("com.varda.tests.template-rows", drivers->folder.path());
    drivers->client->connect("Varda-Co", "Orvin");
  }

  // Each job gets a new import object over the same services, so what passes from one job to the
  // next in a test is held by the session and the drivers, not by this object.
  Rows rowsImport() {
    return Rows(ProToolsJobContext{.ptsl = drivers->client,
                                   .windowOps = *drivers->windowOps,
                                   .routing = *routing,
                                   .routeDiscovery = *routes,
                                   .automator = *drivers->automator,
                                   .workstationGate = &drivers->workstationGate,
                                   .languageGate = nullptr,
                                   .defaults = *defaults,
                                   .clock = drivers->clock});
  }

  // Returns the warnings of a job that ran to its end. Errors thrown by the import come through to
  // the caller, which the refusal test relies on.
  std::vector<std::string> importRows(const MultiTrackImportData& job) {
    return drivers->run([&] { return rowsImport().importTemplateSessionData(job); });
  }

  // The session as "folder/name" rows, in order.
  std::vector<std::string> layout() const {
    // Only the direct folder is shown, so a track two levels down reads "inner/name" without the
    // outer folder.
    std::vector<std::string> shown;
    for (const auto& track : drivers->session().tracks) {
      shown.push_back(track.parent.empty() ? track.name : track.parent + "/" + track.name);
    }
    return shown;
  }
  std::vector<std::string> topLevel() const {
    std::vector<std::string> shown;
    for (const auto& track : drivers->session().tracks) {
      if (track.parent.empty()) shown.push_back(track.name);
    }
    return shown;
  }
  std::vector<std::string> membersOf(const std::string& folder) const {
    // An empty result can mean an empty folder or no folder of that name; topLevel() tells the two
    // apart.
    std::vector<std::string> shown;
    for (const auto& track : drivers->session().tracks) {
      if (track.parent == folder) shown.push_back(track.name);
    }
    return shown;
  }

  // How many top anchors the helper asked for.
  long anchorsMade() const {
    // The log is used because the anchor is deleted again before the job ends, so the final
    // session can't show that there was one. Keeping the returned list in a variable also makes
    // begin() and end() refer to the same list.
    const auto requests = drivers->standIn->requests();
    return std::count_if(requests.begin(), requests.end(), [](const auto& r) {
      return r.command == PTSLCommand::createNewTracks && r.body.find("Orvin Anchor") != std::string::npos;
    });
  }

  // Members are destroyed in reverse order, so at the end of a test drivers goes last, after the
  // objects that were built over its automator, window operations and folder.
  std::unique_ptr<StandInDrivers> drivers;
  std::unique_ptr<ProToolsRouting> routing;
  std::unique_ptr<ProToolsRouteDiscovery> routes;
  std::unique_ptr<platform::Defaults> defaults;
};

const std::vector<SessionRow> kSongRows = {{"Lead Vocal"}, {"Keyboards", "", true}, {"My Keys", "Keyboards"},
                                           {"Guitars", "", true}, {"Gtr L", "Guitars"}, {"Mix Print"}};

TEST_F(TemplateRowsTest, EarlyWaysOutLeaveTheSessionAsItWas) {
  struct Case {
    const char* what;
    MultiTrackImportData job;
    std::vector<std::string> warnings;
  };
  MultiTrackImportData off = jobOf(defaultRows());
  // The rows and the path stay filled in, so the flag alone has to stop the import.
  off.importsTemplateTracks = false;
  // The spelling differs in case on purpose, as rows match the session by key. Session tracks that
  // the job doesn't name, such as "Mix Print", don't count against it.
  std::vector<Row> present = {{"lead vocal", std::nullopt}, {"KEYBOARDS", std::nullopt}, {"Gtr L", "Guitars"}};
  const std::vector<Case> cases = {
      {"rows not asked for", off, {}},
      {"an empty template path", jobOf(defaultRows(), ""), {std::string(Rows::kNoTemplateWarning)}},
      {"no rows in the job", jobOf({}), {std::string(Rows::kNoRowsWarning)}},
      {"every row present already", jobOf(present), {}},
  };
  start(kSongRows);
  // One reading serves all the cases, because each of them must leave the session unchanged for
  // the next.
  const std::vector<std::string> before = layout();
  for (const Case& c : cases) {
    EXPECT_EQ(importRows(c.job), c.warnings) << c.what;
    EXPECT_EQ(layout(), before) << c.what;
  }
}

TEST_F(TemplateRowsTest, CollidingRowsAreSetAsideAndRestoredCopiesDeletedAndMissingTopLevelRowsPlaced) {
  // Deleted by the scripting interface, and through Track ▸ Delete on an older host.
  for (const auto& profile : {standin::HostProfile::v2025_10_0(), standin::HostProfile::v2025_6_0()}) {
    SCOPED_TRACE(profile.name);
    start(kSongRows, profile);
    // The job does not list "Mix Print": its copy ("Mix Print.1") goes too.
    const std::vector<std::string> warnings = importRows(jobOf(defaultRows({"Mix Print"})));
    EXPECT_THAT(warnings, ElementsAre());
    EXPECT_EQ(anchorsMade(), 1);

    for (const std::string& row : layout()) {
      EXPECT_THAT(row, Not(HasSubstr("-ov")));
      EXPECT_THAT(row, Not(HasSubstr("Mix Print.")));
      EXPECT_THAT(row, Not(HasSubstr("Orvin Anchor")));
    }
    // The session's rows stay where they were, once each, with their contents; the rows a set-aside
    // folder holds in the template were moved into it.
    EXPECT_THAT(membersOf("Keyboards"), ElementsAre("My Keys", "Piano", "Keys MIDI", "Synth"));
    EXPECT_THAT(membersOf("Guitars"), ElementsAre("Gtr L"));
    EXPECT_THAT(membersOf("Vocals"), ElementsAre());
    EXPECT_THAT(membersOf("Drums"), ElementsAre("Kick", "Snare", "Overheads"));
    EXPECT_THAT(membersOf("FX Returns"), ElementsAre("Reverb", "Delay"));
    // Each missing top-level row follows its nearest earlier top-level row of the template, or leads.
    EXPECT_THAT(topLevel(), ElementsAre("Rhythm Section", "Lead Vocal", "Keyboards", "Vocals", "Backing Vocals",
                                        "Strings", "Brass", "Woodwinds", "SFX", "Others", "Stem Buses", "FX Returns",
                                        "Music VCA", "Guitars", "Mix Print"));
  }
}

TEST_F(TemplateRowsTest, ARefusedImportSaysWhatUndoingItLeftBehind) {
  start({{"Lead Vocal"}, {"Mix Print"}});
  const auto refusal = standin::ScriptingHost::errorPayload("PT_UnknownError", "the template is damaged");
  drivers->standIn->injectError(PTSLCommand::importAudio, refusal);
  // Both rows are set aside; the first rename back is refused.
  drivers->standIn->injectErrorAfter(PTSLCommand::renameTargetTrack, 2, refusal);

  try {
    importRows(jobOf(defaultRows()));
    FAIL() << "the refused import should end the job";
  } catch (const CoreError& error) {
    EXPECT_EQ(error.kind(), CoreError::Kind::automationFailed);
    EXPECT_THAT(error.localizedDescription(), testing::StartsWith(std::string(Rows::kImportFailedLeftMessage)));
    // With a track still under its temporary name, that wording would be false, so the message has
    // to switch to the one that lists what is left.
    EXPECT_THAT(error.localizedDescription(), Not(HasSubstr("nothing was changed")));
    EXPECT_THAT(error.localizedDescription(),
                HasSubstr("Some tracks kept a temporary name — rename Lead Vocal-ov (drop the “-ov”)"));
  }
  // Shows that the anchor had been made before the import was refused, so its absence from the
  // layout below means it was cleaned up.
  EXPECT_EQ(anchorsMade(), 1);
  // The anchor went; the one row Pro Tools would not rename back is what the error names.
  EXPECT_THAT(layout(), ElementsAre("Lead Vocal-ov", "Mix Print"));
}

TEST_F(TemplateRowsTest, ARefusedSetAsideGivesTheEarlierNamesBackAndTriesNoFurther) {
  start({{"Lead Vocal"}, {"Keyboards", "", true}, {"Guitars", "", true}});
  // The rename of "Lead Vocal" passes and that of "Keyboards" is refused. "Lead Vocal" then gets
  // its name back and "Guitars" is never tried. As the template hasn't been imported yet, the job
  // ends with a warning instead of an error.
  drivers->standIn->injectErrorAfter(PTSLCommand::renameTargetTrack, 1,
                                     standin::ScriptingHost::errorPayload("PT_UnknownError", "busy"));
  EXPECT_THAT(importRows(jobOf(defaultRows())),
              ElementsAre("Template tracks: the session's “Keyboards” couldn't be set aside, so the template wasn't "
                          "imported"));
  EXPECT_THAT(layout(), ElementsAre("Lead Vocal", "Keyboards", "Guitars"));
}

TEST_F(TemplateRowsTest, AStopDuringTheImportEndsTheStepAndStillRestoresTheNamesAndTheAnchor) {
  start(kSongRows);
  // Has to be in place before the job starts. It stops the import request at the host, so the stop
  // is sure to arrive during the import and not before or after it.
  const auto held = drivers->standIn->hold(PTSLCommand::importAudio);
  std::stop_source stop;
  // The job occupies the test's own thread until it ends, so the stop has to come from another
  // one.
  std::thread stopper([&] {
    if (held->waitUntilArrived()) stop.request_stop();
    // Released even if the request never arrived, so that a held import can't block the job for
    // good.
    held->release();
  });
  EXPECT_THROW(drivers->run([&] { return rowsImport().importTemplateSessionData(jobOf(defaultRows()), stop.get_token()); }),
               platform::CancellationError);
  // The thread uses held and stop by reference, so it must finish before they go out of scope;
  // destroying a std::thread that is still joinable would also end the whole program.
  stopper.join();

  // The anchor is gone and the session's rows have their names back, once each: the template's
  // copies of them went. Nothing else of the reconciliation ran once the job was stopped: the rows
  // the template keeps inside "Keyboards" were not moved into the session's folder, so the
  // template's own "Keyboards" still holds them and keeps the name.
  const std::vector<std::string> rows = layout();
  for (const std::string& row : rows) EXPECT_THAT(row, Not(HasSubstr("Orvin Anchor")));
  for (const char* name : {"Lead Vocal", "Guitars", "Guitars/Gtr L", "Mix Print"}) {
    // A count of 0 would mean the row kept its "-ov" name or left its folder, and 2 that the
    // template's copy is still beside it.
    EXPECT_EQ(std::count(rows.begin(), rows.end(), name), 1) << name;
  }
  // A finished import gathers these four tracks in one "Keyboards"; here they stay split between
  // the two folders, and no track is lost.
  EXPECT_THAT(membersOf("Keyboards-ov"), ElementsAre("My Keys"));
  EXPECT_THAT(membersOf("Keyboards"), ElementsAre("Piano", "Keys MIDI", "Synth"));
}

TEST_F(TemplateRowsTest, AnEmptySessionTakesTheWholeTemplateWithoutAnAnchor) {
  start({});
  EXPECT_THAT(importRows(jobOf(defaultRows())), ElementsAre());
  // The anchor helps to place rows among existing tracks, and an empty session has none to place
  // them around.
  EXPECT_EQ(anchorsMade(), 0);
  std::vector<std::string> wanted;
  // Built in the same "folder/name" form as layout(), so the comparison covers names, folders and
  // order at once.
  for (const Row& row : defaultRows()) wanted.push_back(row.folder ? *row.folder + "/" + row.name : row.name);
  EXPECT_EQ(layout(), wanted);
}

TEST(TemplateRowsMessages, ARefusedImportClaimsNothingChangedOnlyWhenNothingWasLeft) {
  EXPECT_EQ(Rows::importFailedMessage("busy", {}),
            "Pro Tools couldn't import the template's tracks, so nothing was changed. busy");
  // Anything left behind is added after the host's reason, and the claim that nothing was changed
  // is dropped. The texts are compared in full because the user reads them as they are.
  EXPECT_EQ(Rows::importFailedMessage("busy", {"A placement helper track is left in the session — delete “Ov DELETE ME”"}),
            "Pro Tools couldn't import the template's tracks. busy — A placement helper track is left in the session — "
            "delete “Ov DELETE ME”");
}

}  // namespace
}  // namespace orvin2
