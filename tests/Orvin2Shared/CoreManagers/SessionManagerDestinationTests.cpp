// Preparing an import's destination (reuse, open, create, templates), the refused request that
// ends a wait at once, the cancellable launch and readiness waits, the organize entry's deletion
// guard, and the scripting-port probe.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "Orvin2Shared/CoreManagers/PTSLPortProbe.h"
#include "tests/Orvin2Shared/CoreManagers/SessionManagerHarness.h"
#include "VardaProToolsKit/Envelope/ProToolsImportErrors.h"
#include "VardaProToolsKit/Errors/PTSLError.h"

namespace orvin2::sessiontest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using varda::protools::PTSLError;

platform::FileUrl url(const std::filesystem::path& path) { return platform::FileUrl(path); }

// Only the file's existence matters to these tests, so the content is a single character. The
// parent folders come first because an output stream doesn't create them.
void writeFile(const std::filesystem::path& file) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << "x";
}

// With the error code overload a missing root yields an empty range in place of an exception, so
// "no folder" and "nothing staged" both come back as an empty list.
std::vector<std::string> stagedGroups(const std::filesystem::path& templatesRoot) {
  std::vector<std::string> groups;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(templatesRoot, ignored)) {
    groups.push_back(entry.path().filename().string());
  }
  return groups;
}

// Lays the paths out as a created session would be: a session named "Song" in `sessions()` lands
// at Sessions/Song/Song.ptx, which is exactly `song()`. The expectations on the current session
// rely on that match.
class DestinationTest : public SessionManagerTest {
 protected:
  std::filesystem::path sessions() const { return folder.path() / "Sessions"; }
  std::filesystem::path song() const { return sessions() / "Song" / "Song.ptx"; }
  std::filesystem::path templateFile() const { return folder.path() / "Band.ptxt"; }
  // Pro Tools creates (or opens) the session it is asked for.
  void createsWhatItIsAsked() {
    // Shows the session at folder/name/name.ptx before the request returns, so a wait that follows
    // has something to find. Tests that need a late or refused session set their own handlers.
    repository.onCreate = [this](const FakeRepository::Create& create) {
      repository.show(sessionAt(create.folder / create.name / (create.name + ".ptx")));
    };
    repository.onOpen = [this](const std::filesystem::path& file) { repository.show(sessionAt(file)); };
  }
};

// --- Refusing to overwrite ---

struct OverwriteCase {
  const char* name;
  bool existingIsFolder;
  // An index into the `destinations` list of the test below, so the order there must match these
  // numbers.
  int destinationKind;  // 0 new, 1 template, 2 template file
};

class OverwriteTest : public DestinationTest, public ::testing::WithParamInterface<OverwriteCase> {};

TEST_P(OverwriteTest, AnExistingSessionAtTheExpectedPlaceIsRefusedBeforeAnythingStarts) {
  if (GetParam().existingIsFolder) {
    // Makes a folder that is itself called Song.ptx, to show that anything at the expected path
    // counts as an existing session, not just a regular file.
    std::filesystem::create_directories(song());
  } else {
    writeFile(song());
  }
  // All three kinds lead to the same expected path, which is why one message can be checked for
  // every row.
  const std::vector<ImportDestination> destinations{
      ImportDestination::NewSession{"Song", url(sessions())},
      ImportDestination::Template{"Group", "Band", "Song", url(sessions())},
      ImportDestination::TemplateFile{url(templateFile()), "Song", url(sessions())}};
  make();
  try {
    manager->prepareDestination(destinations[static_cast<std::size_t>(GetParam().destinationKind)], std::nullopt);
    FAIL() << "not refused";
  } catch (const CoreError& error) {
    EXPECT_EQ(error.kind(), CoreError::Kind::invalidState);
    EXPECT_EQ(error.localizedDescription(),
              "A session named “Song” already exists in “Sessions”. Choose another name or folder — or pick Existing "
              "Session to import into it.");
  }
  EXPECT_TRUE(launcher.opens().empty());
  // Not even the question whether Pro Tools is running was asked, so the refusal comes ahead of
  // any launch work.
  EXPECT_EQ(launcher.checks, 0);
}

INSTANTIATE_TEST_SUITE_P(Destinations, OverwriteTest,
                         ::testing::Values(OverwriteCase{"new_session_file", false, 0},
                                           OverwriteCase{"new_session_folder_named_like_the_file", true, 0},
                                           OverwriteCase{"template", false, 1},
                                           OverwriteCase{"template_file", false, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DestinationTest, TheCurrentSessionMustBeOpenAndNothingIsLaunched) {
  make();
  launcher.setRunning(true);
  // The inner handler checks the message and rethrows, so the outer macro can still confirm that
  // the call failed. Without the rethrow a missing exception and a checked one would look the
  // same.
  EXPECT_THROW(
      {
        try {
          manager->prepareDestination(ImportDestination::CurrentSession{}, std::nullopt);
        } catch (const CoreError& error) {
          EXPECT_EQ(error.localizedDescription(), "No session is open in Pro Tools");
          throw;
        }
      },
      CoreError);
  repository.show(sessionAt(song()));
  // The same call succeeds once a session is shown, and the launcher still has nothing to open.
  manager->prepareDestination(ImportDestination::CurrentSession{}, std::nullopt);
  EXPECT_EQ(manager->currentSession(), sessionAt(song()));
  EXPECT_TRUE(launcher.opens().empty());
}

TEST_F(DestinationTest, TheNameIsCheckedAfterProToolsHasBeenStartedAndNothingIsCreated) {
  launcher.onOpen = [&] { launcher.setRunning(true); };
  make();
  try {
    // The slash occurs twice here, yet the message names it once. The session folder is empty, so
    // the check for an existing session does not get in the way.
    manager->prepareDestination(ImportDestination::NewSession{"Live/Set:2/", url(sessions())}, std::nullopt);
    FAIL() << "not refused";
  } catch (const CoreError& error) {
    EXPECT_EQ(error.localizedDescription(), "The session name can’t contain: / :");
  }
  ASSERT_EQ(launcher.opens().size(), 1u);
  // Pro Tools is started on its own, without a document and without being brought to the front,
  // and only then is the name refused.
  EXPECT_EQ(launcher.opens()[0].document, std::nullopt);
  EXPECT_FALSE(launcher.opens()[0].activates);
  EXPECT_TRUE(repository.creates().empty());
}

TEST(SessionNameRule, RefusesTheNineCharactersOnceEachInOrder) {
  const std::vector<std::pair<std::string, std::string>> rows{
      {"Song 2 (final) – mix", ""},
      {"a/b:c/d", "The session name can’t contain: / :"},
      {"<>|\"*?\\", "The session name can’t contain: \" * < > ? \\ |"},
      // Each would make the expected path leave the chosen folder or name none of its own.
      {"", "The session name can’t be blank."},
      {"   ", "The session name can’t be blank."},
      {".", "The session name can’t be “.” or “..”."},
      {"..", "The session name can’t be “.” or “..”."},
  };
  // Both outcomes are compared with the same column: a name that passes must have an empty
  // expectation, and a refused one must give exactly that text. The characters are listed in the
  // rule's own order, not the order typed: `<>|"*?\` is reported starting with the quote and
  // ending with the bar.
  for (const auto& [name, expected] : rows) {
    try {
      SessionManager::validateSessionName(name);
      EXPECT_EQ(expected, "") << name;
    } catch (const CoreError& error) {
      EXPECT_EQ(error.localizedDescription(), expected) << name;
    }
  }
}

TEST_F(DestinationTest, SessionsAreCreatedAt48kHz24BitFromTheNamedTemplate) {
  launcher.setRunning(true);
  createsWhatItIsAsked();
  make();
  manager->prepareDestination(ImportDestination::Template{"Group", "Band", "Song", url(sessions())}, std::nullopt);

  ASSERT_EQ(repository.creates().size(), 1u);
  const FakeRepository::Create create = repository.creates()[0];
  EXPECT_EQ(create.name, "Song");
  EXPECT_EQ(create.folder, sessions());
  EXPECT_EQ(create.sampleRate, 48000);
  EXPECT_EQ(create.bitDepth, 24);
  EXPECT_EQ(create.fromTemplate, (varda::protools::PTSLSessionTemplate{"Group", "Band"}));
  EXPECT_EQ(manager->currentSession(), sessionAt(song()));
  EXPECT_EQ(launcher.checks, 1);  // running: neither launched nor probed
  EXPECT_TRUE(recorded(ptslChecks).empty());
}

TEST_F(DestinationTest, AnExistingSessionIsOpenedByLaunchingProToolsWithIt) {
  launcher.onOpen = [&] {
    launcher.setRunning(true);
    // The session appears as part of the launch, because the file travels with the launch request.
    // That is why the repository must see no open request of its own.
    repository.show(sessionAt(song()));
  };
  make();
  manager->prepareDestination(ImportDestination::ExistingSession{url(song())}, std::nullopt);
  ASSERT_EQ(launcher.opens().size(), 1u);
  EXPECT_EQ(launcher.opens()[0].document, song());
  EXPECT_TRUE(repository.opens().empty());
}

struct TemplateFileCase {
  const char* name;
  bool templateExists;
  bool createRefused;
  // Compared as a prefix, since the staging error goes on with details that the table can't know
  // beforehand.
  std::string expectedStart;
};

class TemplateFileTest : public DestinationTest, public ::testing::WithParamInterface<TemplateFileCase> {};

TEST_P(TemplateFileTest, TheStagedGroupLivesOnlyForTheCreate) {
  if (GetParam().templateExists) writeFile(templateFile());
  launcher.setRunning(true);
  std::vector<std::string> groupsDuringCreate;
  // The staged group has to be looked at from inside the create request, the one moment it is
  // promised to exist. The assertion in here leaves only this handler, not the test.
  repository.onCreate = [&](const FakeRepository::Create& create) {
    groupsDuringCreate = stagedGroups(staging.templatesRoot());
    ASSERT_TRUE(create.fromTemplate);
    EXPECT_TRUE(std::filesystem::exists(staging.templatesRoot() / create.fromTemplate->group / "Band.ptxt"));
    // Throwing from the request checks that the staged group is removed on the failing path too.
    if (GetParam().createRefused) throw PTSLError::commandFailed("The template could not be used.");
    repository.show(sessionAt(song()));
  };
  make();
  // The call runs on a worker because its waits sleep on the test clock, which `driveToEnd` moves
  // forward from this thread.
  auto prepare = runAsync([&] {
    manager->prepareDestination(ImportDestination::TemplateFile{url(templateFile()), "Song", url(sessions())},
                                std::nullopt);
  });
  driveToEnd(prepare);

  EXPECT_THAT(outcomeText(prepare), StartsWith(GetParam().expectedStart));
  if (GetParam().templateExists) {
    ASSERT_EQ(groupsDuringCreate.size(), 1u);
    EXPECT_THAT(groupsDuringCreate[0], StartsWith("_varda_"));
  } else {
    // Without the template file the staging fails first, so no create request reaches Pro Tools.
    EXPECT_TRUE(repository.creates().empty());
  }
  // Holds for all three rows: created, refused and not stageable.
  EXPECT_TRUE(stagedGroups(staging.templatesRoot()).empty());
}

INSTANTIATE_TEST_SUITE_P(
    TemplateFiles, TemplateFileTest,
    ::testing::Values(TemplateFileCase{"created", true, false, ""},
                      TemplateFileCase{"refused", true, true, "The template could not be used."},
                      TemplateFileCase{"not_stageable", false, false,
                                       "Couldn’t write into Pro Tools’ Session Templates folder: "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DestinationTest, TheWaitNamesWhatItWaitsForHowLongAndTheDialogShown) {
  // Equal initial and maximum intervals keep the polls at 0, 12 and 24 seconds. The first reports
  // "0s" without a dialog, the second "12s" with one, and the third finds the session and reports
  // nothing, hence two details.
  settings.sessionWaitInitialPollMs = 12000;
  settings.sessionWaitMaxPollMs = 12000;
  launcher.setRunning(true);
  // Serves as a timed hook: it is asked during the wait, so it can make the session appear once
  // the clock reaches 24 seconds.
  alive = [&] {
    if (seconds() >= 24) repository.show(sessionAt(song()));
    return true;
  };
  dialog = [&]() -> std::optional<std::string> {
    if (seconds() >= 12) return "Save changes?";
    return std::nullopt;
  };
  std::vector<std::string> details;
  const ImportProgressReporter reporter({ImportPhase::preparingSession, ImportPhase::connecting},
                                        [&](const ImportProgress& progress) {
                                          // Both details belong to the first phase, since
                                          // preparing the destination is all that this call does.
                                          EXPECT_EQ(progress.phaseIndex, 0);
                                          details.push_back(progress.detail);
                                        });
  make();
  auto prepare = runAsync([&] {
    manager->prepareDestination(ImportDestination::Template{"Group", "Band", "Song", url(sessions())}, reporter);
  });
  driveToEnd(prepare);

  EXPECT_EQ(outcomeText(prepare), "");
  EXPECT_THAT(details, ElementsAre("Creating “Song” from the template… 0s",
                                   "Creating “Song” from the template… 12s — Pro Tools is asking: “Save changes?”"));
}

// --- A refused request: the poll decides, and ends early only when Pro Tools is plainly idle ---

struct RefusalCase {
  const char* name;
  bool viaOpen;  // openSession of a job, else prepareDestination of a new session
  // Held as an exception pointer so that a row can carry any error and the fake can throw it from
  // either request.
  std::exception_ptr failure;
  bool loading;
  std::optional<std::string> firstDialog;  // at the first probe only
  double doneAt;                           // when Pro Tools carries the request out all the same; -1 never
  std::string expected;
  // Test clock seconds at which the job must be over, compared exactly.
  double endsAt;
};

void PrintTo(const RefusalCase& row, std::ostream* out) { *out << row.name; }

class RefusalTest : public DestinationTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusalTest, ARefusalEndsTheWaitOnlyWhenItIsDefinitiveOrProToolsStaysIdle) {
  const RefusalCase& row = GetParam();
  launcher.setRunning(true);
  repository.onOpen = [&](const std::filesystem::path&) { std::rethrow_exception(row.failure); };
  repository.onCreate = [&](const FakeRepository::Create&) { std::rethrow_exception(row.failure); };
  // Carries out the refused request after all: from `doneAt` on the session is shown, although the
  // request itself threw. With -1 it stays away.
  alive = [&] {
    if (row.doneAt >= 0 && seconds() >= row.doneAt) repository.show(sessionAt(song()));
    return true;
  };
  loading = [&] { return row.loading; };
  int probes = 0;
  // Counts its own calls, so the row's dialog is seen by the first probe and by no later one.
  dialog = [&] { return probes++ == 0 ? row.firstDialog : std::nullopt; };
  make();
  auto job = runAsync([&] {
    if (row.viaOpen) {
      manager->openSession(song());
    } else {
      manager->prepareDestination(ImportDestination::NewSession{"Song", url(sessions())}, std::nullopt);
    }
  });
  driveToEnd(job);
  EXPECT_EQ(outcomeText(job), row.expected);
  // Exact equality works because the test clock jumps from one wake-up to the next and doesn't
  // drift.
  EXPECT_EQ(seconds(), row.endsAt);
  // Only `openSession` is checked for a load phase. A failure must stay visible there with the
  // same message the caller got, and a success must return it to idle.
  if (row.viaOpen && !row.expected.empty()) {
    ASSERT_EQ(manager->loadPhase().kind(), LoadPhase::Kind::failed);
    EXPECT_EQ(manager->loadPhase().failure()->message, row.expected);
  } else if (row.viaOpen) {
    EXPECT_EQ(manager->loadPhase(), LoadPhase::idle());
  }
}

// The client's sentences for a request rejected as asked, and for one Pro Tools did not answer in time.
const std::string kRejectedAsAskedText =
    std::string(varda::protools::ProToolsImportErrors::rejectedParameterSentence) +
    " (Session location not found). Close any open Pro Tools dialog/window, then try again.";
// Variables in one file are initialised from top to bottom, so each text has to stand above the
// exception built from it.
const std::exception_ptr kRejectedAsAsked = std::make_exception_ptr(PTSLError::commandFailed(kRejectedAsAskedText));
// Runs a raw timeout answer through the client's own wording, so the rows compare with the
// sentence that the client would really give.
const std::string kNotAnsweredInTimeText = varda::protools::ProToolsImportErrors::humanize(
    R"({"errors":[{"command_error_type":"PT_UnknownError","command_error_message":"Command timed out","is_warning":false}]})");
const std::exception_ptr kNotAnsweredInTime = std::make_exception_ptr(PTSLError::commandFailed(kNotAnsweredInTimeText));
// Gives no reason, unlike the rejected text above with its telling first sentence. The rows expect
// a wait here even when Pro Tools looks idle.
const std::exception_ptr kRefused = std::make_exception_ptr(PTSLError::commandFailed("Pro Tools refused the request."));
const std::exception_ptr kConnectionLost = std::make_exception_ptr(PTSLError::connectionFailed("No connection."));

// After the name come the request used, the failure, the loading state, the first dialog,
// `doneAt`, the expected text and the end time. Compare "create_rejected_idle" with
// "create_rejected_while_loading": the same failure ends at 0 seconds in one, while loading keeps
// the other waiting until the session arrives at 3. The suite keeps the harness's poll settings,
// so changing those can shift the 11 and 19 seconds.
INSTANTIATE_TEST_SUITE_P(
    Refusals, RefusalTest,
    ::testing::Values(
        // Rejected as asked, with Pro Tools idle: it will never come, so the job ends at once.
        RefusalCase{"open_rejected_idle", true, kRejectedAsAsked, false, std::nullopt, -1, kRejectedAsAskedText, 0},
        RefusalCase{"create_rejected_idle", false, kRejectedAsAsked, false, std::nullopt, -1, kRejectedAsAskedText, 0},
        RefusalCase{"create_rejected_while_loading", false, kRejectedAsAsked, true, std::nullopt, 3, "", 3},
        // Refused without saying why, or not answered in time, and carried out all the same without
        // a loading window: the session comes, and the job goes on.
        RefusalCase{"open_timed_out_then_done", true, kNotAnsweredInTime, false, std::nullopt, 3, "", 3},
        RefusalCase{"create_timed_out_then_done", false, kNotAnsweredInTime, false, std::nullopt, 3, "", 3},
        RefusalCase{"open_refused_then_done", true, kRefused, false, std::nullopt, 3, "", 3},
        RefusalCase{"create_refused_then_done", false, kRefused, false, std::nullopt, 3, "", 3},
        RefusalCase{"open_refused_while_loading", true, kRefused, true, std::nullopt, 3, "", 3},
        RefusalCase{"create_refused_behind_a_dialog", false, kRefused, false, "Save changes?", 3, "", 3},
        RefusalCase{"create_unreachable", false, kConnectionLost, false, std::nullopt, 3, "", 3},
        // Never carried out: idle at the probes at 0 s and 11 s ends it at the second.
        RefusalCase{"open_timed_out_never_done", true, kNotAnsweredInTime, false, std::nullopt, -1,
                    kNotAnsweredInTimeText, 11},
        RefusalCase{"create_refused_never_done", false, kRefused, false, std::nullopt, -1,
                    "Pro Tools refused the request.", 11},
        // A dialog at the first probe restarts the count: idle at 11 s and 19 s.
        RefusalCase{"create_refused_never_done_behind_a_dialog_first", false, kRefused, false, "Save changes?", -1,
                    "Pro Tools refused the request.", 19}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The launch and readiness waits end on the caller's stop ---

struct StopCase {
  const char* name;
  // False leaves the caller waiting for the process to show up; true moves it on to the second
  // wait, for a port that stays silent.
  bool processAppears;
};

class LaunchStopTest : public DestinationTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(LaunchStopTest, StoppingTheCallerEndsTheWaitAtOnce) {
  if (GetParam().processAppears) launcher.onOpen = [&] { launcher.setRunning(true); };
  ptslListening = [] { return false; };
  make();
  std::stop_source stop;
  auto prepare = runAsync([&] {
    manager->prepareDestination(ImportDestination::NewSession{"Song", url(sessions())}, std::nullopt, stop.get_token());
  });
  // One sleeper at a time: step it to 3 s and stop it while it sleeps there.
  while (seconds() < 3) {
    awaitSleeper();
    clock.advanceToNextWake();
  }
  awaitSleeper();
  stop.request_stop();
  // Time stands still: only the stop can end the wait now.
  const bool endedAtOnce = prepare.wait_for(std::chrono::seconds(1)) == std::future_status::ready;
  // If the stop didn't end the wait, the job is driven to its end anyway; otherwise the test could
  // hang on the worker instead of reporting the failure.
  if (!endedAtOnce) driveToEnd(prepare);
  EXPECT_TRUE(endedAtOnce);
  EXPECT_EQ(outcomeText(prepare), "cancelled");
  // Unchanged test time proves that the stop ended the sleep, not the next scheduled poll.
  EXPECT_EQ(seconds(), 3);
}

INSTANTIATE_TEST_SUITE_P(Waits, LaunchStopTest,
                         ::testing::Values(StopCase{"launch", false}, StopCase{"scripting_port", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DestinationTest, TheScriptingPortIsTriedEverySecondForTwoMinutes) {
  // The process appears at once, so the whole time is spent in the wait for the port.
  launcher.onOpen = [&] { launcher.setRunning(true); };
  ptslListening = [] { return false; };
  make();
  auto prepare = runAsync(
      [&] { manager->prepareDestination(ImportDestination::NewSession{"Song", url(sessions())}, std::nullopt); });
  driveToEnd(prepare);
  EXPECT_EQ(outcomeText(prepare), SessionManager::kNotAnsweringMessage);
  const std::vector<double> checks = recorded(ptslChecks);
  ASSERT_EQ(checks.size(), 120u);
  // The first try comes at 0 seconds and the last at 119, which makes 120 tries; the wait gives up
  // at 120 seconds without another.
  for (std::size_t index = 0; index < checks.size(); ++index) EXPECT_EQ(checks[index], static_cast<double>(index));
  EXPECT_TRUE(logged("prepareDestination: PTSL never answered within 120s of launching Pro Tools"));
}

// --- The organize entry ---

struct OrganizeCase {
  const char* name;
  bool deletes;
  int jobSession;       // 0 none, 1 Song, 2 Song through a link, 3 Song as another file was at its path
  bool recordedSong;    // the loaded tracks were read from Song
  int openSession;      // 0 none, 1 Song through a link, 2 Other, 3 an unsaved session without a path, 4 Song
  // Empty means that the organize runs; any other text means that it is refused with exactly that
  // message.
  std::string expected;
  // Has a default so that rows may leave it out; only the row with a job session and nothing open
  // sets it.
  bool opensSong = false;  // the organize asks Pro Tools to open Song first
};

class OrganizeGuardTest : public DestinationTest, public ::testing::WithParamInterface<OrganizeCase> {};

TEST_P(OrganizeGuardTest, AnOrganizeRunsOnlyInTheSessionItWasMadeFor) {
  const OrganizeCase& row = GetParam();
  writeFile(song());
  // Gives the same file a second path, Linked/Song/Song.ptx. Rows that use it show that sessions
  // are compared by the file they lead to and not by how the path is spelled.
  std::filesystem::create_directory_symlink(sessions(), folder.path() / "Linked");
  const std::filesystem::path other = folder.path() / "Other" / "Other.ptx";
  launcher.setRunning(true);
  switch (row.openSession) {
    case 1: repository.show(sessionAt(folder.path() / "Linked" / "Song" / "Song.ptx")); break;
    case 2: repository.show(sessionAt(other)); break;
    // An unsaved session has a name but no path, so it can't be matched with the job's file.
    case 3: repository.show(SessionInfo{"Untitled", std::nullopt, 48000, 24}); break;
    case 4: repository.show(sessionAt(song())); break;
    default: break;
  }
  createsWhatItIsAsked();
  make();
  // Records Song as the session the tracks were read from, which is the baseline for deletions
  // when the job itself names no session.
  if (row.recordedSong) manager->recordLoadedTracks({"Kick"}, {}, song());
  MultiTrackImportData data;
  if (row.deletes) data.tracksToDelete = {"Old Kick", "Old Snare"};
  std::optional<PlannedSession> planned;
  if (row.jobSession == 1) planned = PlannedSession::of(sessionAt(song()));
  if (row.jobSession == 2) planned = PlannedSession::of(sessionAt(folder.path() / "Linked" / "Song" / "Song.ptx"));
  if (row.jobSession == 3) {
    // Planned against the file that stood at Song's path then; another has taken its place since.
    planned = PlannedSession::of(sessionAt(song()));
    // The new file is written while the old one still exists and is then renamed over it. The two
    // therefore can't share a file identity, as a delete followed by a rewrite might. `planned`
    // was taken before this, so it describes the old file.
    const std::filesystem::path replacement = song().string() + ".new";
    writeFile(replacement);
    std::filesystem::rename(replacement, song());
  }
  std::vector<ImportProgress> progress;

  // Deferred, so the organize runs on this thread when `outcomeText` asks for the result. Nothing
  // touches `progress` concurrently, and the checks below must come after that call.
  auto run = std::async(std::launch::deferred, [&] {
    return manager->runOrganize(data, [&](const ImportProgress& record) { progress.push_back(record); }, planned);
  });
  EXPECT_EQ(outcomeText(run), row.expected);
  // A refused job must not reach the automation at all, and an accepted one reaches it once.
  EXPECT_EQ(automation.organizes, row.expected.empty() ? 1 : 0);
  EXPECT_EQ(repository.opens(), row.opensSong ? std::vector{song()} : std::vector<std::filesystem::path>{});
  // Progress is expected in refused rows too, because the first record is sent before the session
  // is checked.
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress[0].detail, "Preparing session…");
}

// This refusal comes from the recorded baseline and applies to deletions.
const std::string kRefusedInOther =
    "The session open in Pro Tools (“Other”) isn’t the one these changes were read from, so Orvin won’t delete "
    "tracks in it. Reopen “Song” and organize again.";
// This one comes from the session the job names, and applies to renames as well as deletions.
const std::string kMadeForSongInOther = "This job was made for “Song”, but Pro Tools has “Other” open. Nothing was changed.";

// The job's own session is judged first: with deletions, a job made for Song, Song recorded and
// Other open, the row expects the job's message, not the baseline's. Without a job session the
// baseline decides, and only for deletions: the same recorded Song with Other open lets a job
// without deletions run. With neither, deletions go ahead and are logged, as the next test shows.
INSTANTIATE_TEST_SUITE_P(
    Guard, OrganizeGuardTest,
    ::testing::Values(
        OrganizeCase{"no_session_open", false, 0, false, 0, "No session is open in Pro Tools"},
        OrganizeCase{"no_session_open_opens_the_job_session", true, 1, false, 0, "", true},
        OrganizeCase{"renames_in_another_session_than_the_job_names", false, 1, false, 2, kMadeForSongInOther},
        OrganizeCase{"nothing_named_in_another_session", false, 0, true, 2, ""},
        OrganizeCase{"deletions_without_a_baseline", true, 0, false, 2, ""},
        OrganizeCase{"deletions_in_the_job_session_through_a_link", true, 1, false, 1, ""},
        OrganizeCase{"deletions_named_through_a_link", true, 2, false, 4, ""},
        OrganizeCase{"deletions_in_another_session_than_the_job_names", true, 1, true, 2, kMadeForSongInOther},
        OrganizeCase{"deletions_in_another_session_than_the_recorded_one", true, 0, true, 2, kRefusedInOther},
        OrganizeCase{"deletions_in_a_replaced_session_file", true, 3, false, 4,
                     "This job was made for “Song”, but its file was replaced since it was read. Nothing was changed."},
        OrganizeCase{"deletions_in_an_unsaved_session", true, 1, false, 3,
                     "This job was made for “Song”, but Pro Tools has “Untitled” open. Nothing was changed."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DestinationTest, DeletionsWithoutABaselineAreLoggedWithTheirCount) {
  launcher.setRunning(true);
  repository.show(sessionAt(song()));
  make();
  MultiTrackImportData data;
  data.tracksToDelete = {"Old Kick", "Old Snare"};
  // Takes no progress callback and names no planned session, so neither is required for an
  // organize.
  manager->runOrganize(data, nullptr);
  EXPECT_TRUE(logged("runOrganize: deleting 2 track(s) without a recorded session identity"));
}

// --- The scripting-port probe, on a real socket ---

TEST(PTSLPortProbe, AnswersWhetherSomethingListens) {
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in address{};
  // The port stays 0 from the initialisation above, which lets the system pick a free one. That
  // avoids clashes with other programs or parallel test runs.
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  socklen_t length = sizeof address;
  // Reads back the address to learn which port was picked; it is in network byte order, hence the
  // conversion below.
  ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
  const std::uint16_t port = ntohs(address.sin_port);
  // Bound but not listening: refused.
  EXPECT_FALSE(tcpPortAcceptsConnections("127.0.0.1", port));
  ASSERT_EQ(::listen(listener, 4), 0);
  // No accept call is needed: the system completes connections for a listening socket on its own,
  // up to the backlog.
  EXPECT_TRUE(tcpPortAcceptsConnections("127.0.0.1", port));
  // The port is listening by now, so the false answer can only come from the unusable address,
  // which is reported as "not reachable" and not as an exception.
  EXPECT_FALSE(tcpPortAcceptsConnections("not an address", port));
  ::close(listener);
}

}  // namespace
}  // namespace orvin2::sessiontest
