// The template reader against a scripted scripting client and route discovery, on a virtual clock
// and in temporary folders: the open-session read and its assembly, template and session file
// reads with the user's session closed and put back, the read cache, and the folders it may touch.
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTemplateReader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/Concurrency/VirtualClock.h"
#include "Platform/Logging/LogCapture.h"
#include "VardaProToolsKit/Errors/PTSLError.h"
#include "tests/Orvin2PanelDaemon/Support/ScriptedRouteReadings.h"
#include "tests/Support/TemporaryFolder.h"
#include "tests/VardaProToolsKit/Support/FakePTSLClient.h"

namespace orvin2 {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using Phase = SessionTemplateReadPhase;
using varda::protools::PTSLError;
using varda::protools::SessionInfo;
using varda::protools::Track;
using varda::protools::TrackType;

// The session's routes as the reader's discovery answers them.
const std::vector<RouteOutput> kReaderCatalogue{RouteOutput{.name = "Out 1-2", .type = RouteOutputType::output},
                                               RouteOutput{.name = "Drums Bus", .type = RouteOutputType::bus},
                                               RouteOutput{.name = "Brass Bus", .type = RouteOutputType::bus}};
// "Brass Bus Inactive." matches no name in the catalogue as it stands. The reader has to strip the
// marker to reach "Brass Bus", which the open-session test expects as that folder's input.
const FolderInputs kReaderFolders{{"Drums", "Drums Bus"}, {"Brass", "Brass Bus Inactive."}};

// An empty parent stands for a track at the top level. The default colour is an arbitrary opaque
// value that the assembly test expects back unchanged, so changing it here means changing the
// expectations there.
Track readerTrack(std::string name, TrackType type, std::string parent = {}, std::uint32_t color = 0xFF112233) {
  Track track;
  track.name = std::move(name);
  track.type = type;
  track.parent = std::move(parent);
  track.color = color;
  return track;
}

// The template the tests read: two routing folders, a basic folder, placeable tracks of every kind
// and tracks that are neither.
std::vector<Track> readerTemplateTracks() {
  // The order is part of the tests: folders are checked by index as Drums, Brass, FX, and the
  // open-state call is expected as "Drums|Brass". Of the nine tracks three are folders, three
  // (Kick, Verb, Music) are kept as placeable and three are dropped.
  return {readerTrack("Drums", TrackType::routingFolder), readerTrack("Kick", TrackType::audio, "Drums"),
          readerTrack("Brass", TrackType::routingFolder),  readerTrack("FX", TrackType::basicFolder),
          readerTrack("Verb", TrackType::aux, "FX"),       readerTrack("Keys MIDI", TrackType::midi, "FX"),
          readerTrack("Synth", TrackType::instrument),     readerTrack("Music", TrackType::vca),
          readerTrack("Master", TrackType::master)};
}

// Public: the tables' arrange steps change the fixture's state.
class TemplateReaderTest : public ::testing::Test {
 public:
  // The staging root has to exist before any test looks into it, because iterating a missing
  // directory throws. The template is written here so that a plain read has a real file to stamp.
  TemplateReaderTest() {
    fs::create_directories(templatesRoot());
    fs::create_directories(sources());
    writeFile(templateFile(), "template v1");
    reset();
  }

  // A new client answering as Pro Tools with the user's "Song" open, a complete discovery, and a
  // new reader.
  void reset() {
    // Dropping the reader first makes reader() build the next one with the client created below; a
    // reader kept across a reset would go on using the previous client. Files on disk, the clock
    // and waitTimeoutMs_ are left alone, so a test that needs a clean disk clears it itself.
    reader_.reset();
    client_ = std::make_shared<::testsupport::FakePTSLClient>();
    // Assigning a whole new reading, not just its value, also clears the `missing` notes that an
    // earlier table case may have set.
    discovery_.catalogue = {.value = kReaderCatalogue};
    discovery_.folders = {.value = kReaderFolders};
    userSession_ = fs::path("/Users/me/Song/Song.ptx");
    desktopCalls_.clear();
    client_->onGetTrackList([] { return readerTemplateTracks(); });
    client_->onSetTrackOpenState([](const std::vector<std::string>&, bool) {});
    client_->onCloseSession([](bool) {});
    // A name that isn't empty is enough to end the wait for a session. That is why this one answer
    // also serves the cases that open Mix.ptx or create a session from Loud.PTXT.
    client_->onSessionName([] { return std::string("Band"); });
    // The handler looks at userSession_ each time it is called, so a test can change the open
    // session after reset() or even in the middle of a read. Without a value the path keeps its
    // default: the open-session read takes that as unsaved, and the file read finds nothing to
    // close or put back.
    client_->onSessionInfo([this] {
      SessionInfo info;
      info.name = "Song";
      if (userSession_) info.path = *userSession_;
      return info;
    });
  }

  // The reader is built on first use, so whatever a case arranges after reset() is in place before
  // it exists. A later change to waitTimeoutMs_ has no effect until reset() has dropped the
  // reader.
  ProToolsTemplateReader& reader() {
    if (!reader_) {
      reader_ = std::make_unique<ProToolsTemplateReader>(ProToolsTemplateReader::Dependencies{
          .ptsl = client_,
          .discovery = discovery_,
          .staging = staging_,
          .sleeper = clock_,
          .desktop = {.launchProToolsIfNeeded = [this] { desktopCalls_.push_back("launch"); },
                      .activateProTools = [this] { desktopCalls_.push_back("activate"); },
                      .returnFocus = [this](std::chrono::milliseconds settle) {
                        // The settle time goes into the entry as a count of milliseconds, so that
                        // a test can check the wait as well as the call, as in "focus 900".
                        desktopCalls_.push_back("focus " + std::to_string(settle.count()));
                      }},
          .supportRoot = supportRoot(),
          .sessionWaitTimeoutMs = waitTimeoutMs_,
      });
    }
    return *reader_;
  }

  fs::path supportRoot() const { return folder_.path() / "support"; }
  fs::path templatesRoot() const { return folder_.path() / "Session Templates"; }
  fs::path sources() const { return folder_.path() / "sources"; }
  fs::path templateFile() const { return sources() / "Band.ptxt"; }
  // `base` is the file name without its extension: Band.ptxt leads to
  // support/varda_templates/Band, which holds both Band.ptx and the cache entry content-v2.json.
  fs::path materialized(const std::string& base) const { return supportRoot() / "varda_templates" / base; }

  // Any former content is replaced whole. The temporary stream closes at the end of the statement,
  // so the text is on disk before a caller goes on to set the file's time; a later flush would
  // overwrite that time.
  static void writeFile(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
  }
  // A file that is gone reads as an empty string, so comparing with "precious" also fails when the
  // file was deleted.
  static std::string readText(const fs::path& file) {
    std::ifstream stream(file, std::ios::binary);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
  }

  // Either the outcome or the error is set, never both. The phases are collected while the read
  // runs, so they are there for a failed read too.
  struct Read {
    std::optional<SessionTemplateReadOutcome> outcome;
    std::optional<SessionTemplateReadError> error;
    std::vector<Phase> phases;
  };
  // Just the reader's own error type is caught. Any other exception leaves this method and fails
  // the test, which would show that the reader let a foreign error through.
  Read readFile(const fs::path& file, TemplateCachePolicy policy) {
    Read read;
    try {
      read.outcome = reader().readTemplate(platform::FileUrl(file), policy,
                                           [&](Phase phase) { read.phases.push_back(phase); }, {});
    } catch (const SessionTemplateReadError& error) {
      read.error = error;
    }
    return read;
  }
  Read readCurrent() {
    Read read;
    try {
      read.outcome = reader().readCurrentSession([&](Phase phase) { read.phases.push_back(phase); }, {});
    } catch (const SessionTemplateReadError& error) {
      read.error = error;
    }
    return read;
  }

  // Lists whatever still lies in the staging root after a read. Directory order is unspecified, so
  // the tests compare the result with an empty list and nothing more.
  std::vector<std::string> stagingGroups() const {
    std::vector<std::string> groups;
    for (const auto& entry : fs::directory_iterator(templatesRoot())) groups.push_back(entry.path().filename().string());
    return groups;
  }

  ::testsupport::TemporaryFolder folder_{"template-reader"};
  platform::VirtualClock clock_;
  std::shared_ptr<::testsupport::FakePTSLClient> client_;
  orvin2::testsupport::ScriptedRouteReadings discovery_{kReaderCatalogue, kReaderFolders};
  // templatesRoot() uses folder_, so folder_ has to be declared before this member.
  ProToolsTemplateStaging staging_{templatesRoot()};
  std::optional<fs::path> userSession_ = fs::path("/Users/me/Song/Song.ptx");
  std::vector<std::string> desktopCalls_;
  // The value is copied into the reader's dependencies when the reader is built. A negative value
  // makes the wait for a session give up before its first question.
  int waitTimeoutMs_ = ProToolsTemplateReader::kSessionWaitTimeoutMs;
  // Declared last and so destroyed first, while the clock, discovery and staging it was built with
  // are still alive.
  std::unique_ptr<ProToolsTemplateReader> reader_;
};

// --- Assembling the content ----------------------------------------------------------------------

TEST(TemplateContentAssemblyTest, FoldersGetTheirResolvedInputBusAndOnlyPlaceableTracksAreKept) {
  // The assembly is a static function of plain values, so this test needs neither the fixture nor
  // a client, and the two paths merely have to come back unchanged.
  const platform::FileUrl source(fs::path("/T/Band.ptxt"));
  const platform::FileUrl session(fs::path("/S/Band/Band.ptx"));
  const std::vector<RouteOutput> catalogue{RouteOutput{.name = "Out 1-2", .type = RouteOutputType::output},
                                           RouteOutput{.name = "Drums Bus", .type = RouteOutputType::bus},
                                           RouteOutput{.name = "Brass Bus", .type = RouteOutputType::bus}};
  // `drums` and `brass` are the expected input buses, and no value means the folder must have
  // none. The inactive marker may stand at either end of an input: "Brass Bus Inactive." gives
  // "Brass Bus", and "Inactive.  Anything  " gives "Anything" once the outer spaces are gone too.
  const struct Case {
    const char* name;
    FolderInputs inputs;
    std::vector<RouteOutput> catalogue;
    std::optional<std::string> drums;
    std::optional<std::string> brass;
  } cases[] = {
      {"inputs resolved against the catalogue", {{"Drums", "Drums Bus"}, {"Brass", "Brass Bus Inactive."}}, catalogue,
       "Drums Bus", "Brass Bus"},
      {"a folder name differing in case still finds its input", {{"DRUMS", "Drums Bus"}}, catalogue, "Drums Bus",
       std::nullopt},
      {"without a catalogue the input is kept as scrubbed text", {{"Drums", "Inactive.  Anything  "}}, {},
       "Anything", std::nullopt},
      {"an input naming no route is dropped", {{"Drums", "Nowhere Bus"}, {"Brass", "Brass Bus"}}, catalogue,
       std::nullopt, "Brass Bus"},
      {"an empty input gives no bus", {{"Drums", ""}}, catalogue, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProToolsTemplateContent content =
        ProToolsTemplateReader::content(source, session, readerTemplateTracks(), c.inputs, c.catalogue);
    EXPECT_EQ(content.sourcePath, source);
    EXPECT_EQ(content.sessionPath, session);
    // This has to be an ASSERT: the lines below index into the list, and going on with fewer than
    // three folders would read past its end.
    ASSERT_EQ(content.folders.size(), 3u);
    EXPECT_EQ(content.folders[0].name, "Drums");
    EXPECT_EQ(content.folders[0].kind, TemplateFolderKind::routing);
    EXPECT_EQ(content.folders[0].inputBus, c.drums);
    EXPECT_EQ(content.folders[1].name, "Brass");
    EXPECT_EQ(content.folders[1].inputBus, c.brass);
    EXPECT_EQ(content.folders[2].name, "FX");
    EXPECT_EQ(content.folders[2].kind, TemplateFolderKind::basic);
    // No case lists an input for FX, and a basic folder is expected without a bus even where the
    // routing folders have one.
    EXPECT_EQ(content.folders[2].inputBus, std::nullopt);
    EXPECT_EQ(content.folders[2].colorArgb, 0xFF112233u);
    // The catalogue is passed on as it was given, also when it is empty.
    EXPECT_EQ(content.routes, c.catalogue);
  }
  // MIDI, instrument and master tracks are neither folders nor placeable tracks.
  const ProToolsTemplateContent content =
      ProToolsTemplateReader::content(source, session, readerTemplateTracks(), {}, catalogue);
  using TemplateTrack = ProToolsTemplateContent::TemplateTrack;
  // The kept tracks stay in session order and carry the name of their folder. Music lies at the
  // top level, so its empty parent becomes no value, not an empty name.
  EXPECT_THAT(content.tracks,
              ElementsAre(TemplateTrack{"Kick", 0xFF112233, "Drums", TemplateTrackKind::audio},
                          TemplateTrack{"Verb", 0xFF112233, "FX", TemplateTrackKind::aux},
                          TemplateTrack{"Music", 0xFF112233, std::nullopt, TemplateTrackKind::vca}));
}

// --- Reading the open session ----------------------------------------------------------------------

TEST_F(TemplateReaderTest, TheCurrentSessionIsReadWithItsRoutingFoldersOpenedAndTheClientClosed) {
  const Read read = readCurrent();
  ASSERT_TRUE(read.outcome.has_value()) << (read.error ? read.error->message() : "");
  EXPECT_EQ(read.outcome->warning, std::nullopt);
  EXPECT_EQ(read.phases, (std::vector<Phase>{Phase::waitingForProTools, Phase::readingTracks, Phase::readingRouting}));
  EXPECT_EQ(read.outcome->content.sourcePath, platform::FileUrl(*userSession_));
  // Index 1 is Brass, whose input was given as "Brass Bus Inactive.", so this shows that the
  // open-session read resolves inputs against the discovered catalogue.
  EXPECT_EQ(read.outcome->content.folders[1].inputBus, "Brass Bus");
  // The session is asked for twice on purpose: the second answer, after the folders were opened,
  // is what reveals a switch to another session during the read. The track list has to come before
  // the open-state call, which takes its folder names from it.
  EXPECT_THAT(client_->calls(), ElementsAre("connect Varda!/Orvin", "sessionInfo", "getTrackList",
                                            "setTrackOpenState Drums|Brass open", "sessionInfo", "close"));
  // Neither launched, activated nor focused, and nothing cached.
  EXPECT_THAT(desktopCalls_, IsEmpty());
  // The fixture never creates the support folder itself, so its absence shows that this read wrote
  // nothing there.
  EXPECT_FALSE(fs::exists(supportRoot()));
}

// A partial result is never handed out: each case must end in its exact error, without an outcome,
// and with the client closed as the last call.
TEST_F(TemplateReaderTest, ACurrentSessionReadFailsWithoutContentWhenItCannotBeReadWhole) {
  struct Case {
    const char* name;
    std::function<void(TemplateReaderTest&)> arrange;
    SessionTemplateReadError expected;
  };
  // These are the notes a discovery leaves about what it could not read. They have to reach the
  // user's message word for word and in this order, catalogue first.
  const std::string catalogueMissing = "the route catalogue (I/O Setup couldn\u2019t be opened)";
  const std::string foldersMissing = "the routing folders\u2019 input buses (the Edit window couldn\u2019t be read)";
  const Case cases[] = {
      {"unsaved session", [](TemplateReaderTest& t) { t.userSession_.reset(); },
       SessionTemplateReadError::readFailed(std::string(ProToolsTemplateReader::kUnsavedSessionText))},
      {"track list unreadable",
       [](TemplateReaderTest& t) {
         t.client_->onGetTrackList([]() -> std::vector<Track> { throw PTSLError::commandFailed("no tracks"); });
       },
       SessionTemplateReadError::readFailed("no tracks")},
      {"both readings incomplete",
       [&](TemplateReaderTest& t) {
         // The values set by reset() stay in place, so the notes alone must be enough to make the
         // read fail.
         t.discovery_.catalogue.missing = {catalogueMissing};
         t.discovery_.folders.missing = {foldersMissing};
       },
       SessionTemplateReadError::readIncomplete({catalogueMissing, foldersMissing})},
      // A discovery that could not reach its reader and said nothing: no session has no route.
      {"empty catalogue", [](TemplateReaderTest& t) { t.discovery_.catalogue = {}; },
       SessionTemplateReadError::readIncomplete({std::string(ProToolsTemplateReader::kEmptyCatalogueText)})},
      {"session switched during the read",
       [](TemplateReaderTest& t) {
         // The first sessionInfo has already answered Song.ptx when the folders are opened; the
         // second then answers Other.ptx, and the reader must refuse to mix the two sessions.
         t.client_->onSetTrackOpenState(
             [&t](const std::vector<std::string>&, bool) { t.userSession_ = fs::path("/Users/me/Other.ptx"); });
       },
       SessionTemplateReadError::readFailed(std::string(ProToolsTemplateReader::kSessionChangedText))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    // Has to run after reset(), which would undo it, and before the read, which builds the reader.
    c.arrange(*this);
    const Read read = readCurrent();
    EXPECT_FALSE(read.outcome.has_value());
    ASSERT_TRUE(read.error.has_value());
    EXPECT_EQ(*read.error, c.expected);
    EXPECT_EQ(client_->calls().back(), "close");
  }
  // The user's text lists what stayed unread.
  EXPECT_THAT(SessionTemplateReadError::readIncomplete({catalogueMissing, foldersMissing}).message(),
              HasSubstr("Still unread: " + catalogueMissing + "; " + foldersMissing + "."));
}

// --- Reading a template file ----------------------------------------------------------------------

TEST_F(TemplateReaderTest, ATemplateIsMaterialisedAndReadWithTheUsersSessionSavedClosedAndPutBack) {
  const Read read = readFile(templateFile(), TemplateCachePolicy::fresh);
  ASSERT_TRUE(read.outcome.has_value()) << (read.error ? read.error->message() : "");
  EXPECT_EQ(read.outcome->warning, std::nullopt);
  EXPECT_EQ(read.phases, (std::vector<Phase>{Phase::waitingForProTools, Phase::closingSession, Phase::creatingSession,
                                             Phase::readingTracks, Phase::readingRouting, Phase::restoringSession}));
  const std::string folder = (supportRoot() / "varda_templates").string();
  // The order protects the user's work: their session is saved and closed before the new one is
  // created, and reopened once the template's session is closed. The staging group has eight
  // random-looking hex digits in its name, so that one call is matched by pattern. A single
  // sessionName call means the wait ended at its first question.
  EXPECT_THAT(client_->calls(),
              ElementsAre("connect Varda!/Orvin", "sessionInfo",
                          // The user's changes not saved yet are kept: closing without saving would lose them.
                          "closeSession save",
                          testing::MatchesRegex("createSession Band\\|" + folder +
                                                "\\|SR_48000\\|Bit24\\|_varda_[0-9a-f]{8}/Band"),
                          "sessionName", "getTrackList", "setTrackOpenState Drums|Brass open",
                          "closeSession save", "openSession /Users/me/Song/Song.ptx", "close"));
  EXPECT_EQ(read.outcome->content.sourcePath, platform::FileUrl(templateFile()));
  // The source stays the template the user chose, while the session path names the session created
  // from it under the support folder.
  EXPECT_EQ(read.outcome->content.sessionPath, platform::FileUrl(materialized("Band") / "Band.ptx"));
  // The `_varda_` group that createSession was given existed just for this read and must be gone
  // afterwards.
  EXPECT_THAT(stagingGroups(), IsEmpty());
  EXPECT_THAT(desktopCalls_, ElementsAre("launch", "activate", "focus 900"));
  // The cache entry lies inside the materialised session's folder, so removing that folder removes
  // the entry with it.
  EXPECT_TRUE(fs::exists(materialized("Band") / "content-v2.json"));
}

TEST_F(TemplateReaderTest, ATemplateFileReadHandlesEachStateOfProTools) {
  struct Case {
    const char* name;
    std::function<void(TemplateReaderTest&)> arrange;
    fs::path file;
    // `calls` holds shortened entries: the loop below cuts most calls down to the operation name.
    // `error` and `warning` are separate because a failed restore still gives content.
    std::vector<std::string> calls;
    std::optional<SessionTemplateReadError> error;
    std::optional<SessionTemplateReadError> warning;
  };
  const fs::path sessionFile = sources() / "Mix.ptx";
  const Case cases[] = {
      {"no session open: nothing closed or restored", [](TemplateReaderTest& t) { t.userSession_.reset(); },
       templateFile(),
       {"connect Varda!/Orvin", "sessionInfo", "createSession", "sessionName", "getTrackList", "setTrackOpenState",
        "closeSession save", "close"},
       std::nullopt, std::nullopt},
      {"the user's session cannot be saved: nothing changes",
       [](TemplateReaderTest& t) {
         // Closing without saving would succeed here. If the reader fell back to it, a further
         // closeSession would show up in the calls, and the user's changes would be lost.
         t.client_->onCloseSession([](bool save) {
           if (save) throw PTSLError::commandFailed("the disk is full");
         });
       },
       templateFile(), {"connect Varda!/Orvin", "sessionInfo", "closeSession save", "close"},
       SessionTemplateReadError::createSessionFailed(
           "your session \u201CSong\u201D couldn\u2019t be saved and closed (the disk is full). "
           "Save or close it in Pro Tools, then load the template again."),
       std::nullopt},
      {"the user's session cannot be saved before a session file is opened: nothing changes",
       [](TemplateReaderTest& t) {
         // The same rule on the other path: the calls must stop before openSession, since opening
         // another session over one that wasn't saved could lose its changes.
         t.client_->onCloseSession([](bool save) {
           if (save) throw PTSLError::commandFailed("the disk is full");
         });
       },
       sessionFile, {"connect Varda!/Orvin", "sessionInfo", "closeSession save", "close"},
       SessionTemplateReadError::createSessionFailed(
           "your session \u201CSong\u201D couldn\u2019t be saved and closed (the disk is full). "
           "Save or close it in Pro Tools, then load the template again."),
       std::nullopt},
      {"Pro Tools refuses the create: the user's session is put back",
       [](TemplateReaderTest& t) {
         // The user's session is already closed when the create fails, so the openSession expected
         // here is the restore. No second closeSession comes before it because no template session
         // was opened.
         t.client_->onCreateSession(
             [](const ::testsupport::FakePTSLClient::CreateSessionCall&) { throw PTSLError::commandFailed("disk full"); });
       },
       templateFile(),
       {"connect Varda!/Orvin", "sessionInfo", "closeSession save", "createSession", "openSession", "close"},
       SessionTemplateReadError::createSessionFailed("disk full"), std::nullopt},
      {"the restore fails: content with a warning",
       [](TemplateReaderTest& t) {
         // With a template file, openSession is used just to put the user's session back, so this
         // handler breaks nothing but the restore. The content read before it is kept, and the
         // failure becomes a warning that names the session to reopen.
         t.client_->onOpenSession([](const std::string&) { throw PTSLError::commandFailed("gone"); });
       },
       templateFile(),
       {"connect Varda!/Orvin", "sessionInfo", "closeSession save", "createSession", "sessionName", "getTrackList",
        "setTrackOpenState", "closeSession save", "openSession", "close"},
       std::nullopt, SessionTemplateReadError::sessionNotRestored("/Users/me/Song/Song.ptx")},
      {"Pro Tools cannot be reached",
       [](TemplateReaderTest& t) { t.client_->onConnect([] { throw PTSLError::connectionFailed("refused"); }); },
       templateFile(), {"connect Varda!/Orvin"}, SessionTemplateReadError::proToolsUnavailable(), std::nullopt},
      {"a session file is opened, not materialised, after the user's session is saved and closed",
       [](TemplateReaderTest&) {}, sessionFile,
       {"connect Varda!/Orvin", "sessionInfo", "closeSession save", "openSession", "sessionName", "getTrackList",
        "setTrackOpenState", "openSession", "close"},
       std::nullopt, std::nullopt},
      {"the session file already open is read as it is",
       [sessionFile](TemplateReaderTest& t) { t.userSession_ = sessionFile; }, sessionFile,
       {"connect Varda!/Orvin", "sessionInfo", "getTrackList", "setTrackOpenState", "close"}, std::nullopt,
       std::nullopt},
      {"an upper-case extension is a template all the same", [](TemplateReaderTest& t) { t.userSession_.reset(); },
       sources() / "Loud.PTXT",
       {"connect Varda!/Orvin", "sessionInfo", "createSession", "sessionName", "getTrackList", "setTrackOpenState",
        "closeSession save", "close"},
       std::nullopt, std::nullopt},
  };
  // Written once, before the loop: reset() doesn't touch the disk, so both files last through all
  // cases.
  writeFile(sessionFile, "a session");
  writeFile(sources() / "Loud.PTXT", "a template");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    c.arrange(*this);
    // Several cases read the same template, and the support folder outlives reset(). With `fresh`,
    // an entry cached by an earlier case can't answer in place of Pro Tools.
    const Read read = readFile(c.file, TemplateCachePolicy::fresh);
    std::vector<std::string> operations;
    // "createSession Band|…" becomes "createSession", while connect and closeSession stay whole
    // because their arguments matter here. A call without a space, such as "close", is kept
    // entire: find() gives npos and substr() then takes the full string.
    for (const std::string& call : client_->calls()) {
      operations.push_back(call.starts_with("connect") || call.starts_with("closeSession")
                               ? call
                               : call.substr(0, call.find(' ')));
    }
    EXPECT_EQ(operations, c.calls);
    EXPECT_EQ(read.error, c.error);
    if (!c.error) {
      ASSERT_TRUE(read.outcome.has_value());
      EXPECT_EQ(read.outcome->warning, c.warning);
      EXPECT_EQ(read.outcome->content.sourcePath, platform::FileUrl(c.file));
    }
    // Checked for the failing cases as well: a refused create must not leave its staging group
    // behind.
    EXPECT_THAT(stagingGroups(), IsEmpty());
  }
}

// --- The read cache --------------------------------------------------------------------------------

TEST_F(TemplateReaderTest, AnUnchangedTemplateIsAnsweredFromTheCacheWithoutTouchingProTools) {
  // Nothing is cached yet, so this read goes through Pro Tools despite its policy and writes the
  // entry that the second read uses.
  const Read first = readFile(templateFile(), TemplateCachePolicy::cacheIfAvailable);
  ASSERT_TRUE(first.outcome.has_value());
  // Both counts are taken between the reads, so that any later call to the client or the discovery
  // would show as a difference.
  const std::size_t calls = client_->calls().size();
  const int readings = discovery_.readings;

  const Read cached = readFile(templateFile(), TemplateCachePolicy::cacheIfAvailable);
  ASSERT_TRUE(cached.outcome.has_value());
  EXPECT_EQ(cached.phases, std::vector<Phase>{Phase::readingCache});
  // The cached content went through JSON and back, so equality here covers the paths, colours,
  // folders, tracks and routes.
  EXPECT_EQ(cached.outcome->content, first.outcome->content);
  EXPECT_EQ(client_->calls().size(), calls);
  EXPECT_EQ(discovery_.readings, readings);

  // `fresh` reads through Pro Tools again, replacing the materialised session.
  platform::LogCapture log({.subsystem = std::string(Log::kSubsystem), .category = "automation"});
  const Read fresh = readFile(templateFile(), TemplateCachePolicy::fresh);
  ASSERT_TRUE(fresh.outcome.has_value());
  EXPECT_THAT(fresh.phases, Contains(Phase::readingTracks));
  EXPECT_THAT(log.messages(), Contains("template: removed the previous materialization of 'Band'"));
}

TEST_F(TemplateReaderTest, TheCacheAnswersOnlyForTheVeryFileItWasReadFrom) {
  const fs::path cacheFile = materialized("Band") / "content-v2.json";
  // Changes the first occurrence. If the key isn't in the file, find() gives npos and replace()
  // throws, so a renamed key fails the test instead of leaving the entry intact.
  const auto replaceInCache = [cacheFile](const std::string& from, const std::string& to) {
    std::string text = readText(cacheFile);
    text.replace(text.find(from), from.size(), to);
    writeFile(cacheFile, text);
  };
  // The base name is still Band, so this file shares its folder and cache entry with the original
  // template.
  const fs::path moved = sources() / "elsewhere" / "Band.ptxt";
  struct Case {
    const char* name;
    std::function<void()> change;
    fs::path readAgain;
    bool answeredFromCache;
  };
  const Case cases[] = {
      {"unchanged", [] {}, templateFile(), true},
      {"saved again", [&] { fs::last_write_time(templateFile(), fs::last_write_time(templateFile()) + 10s); },
       templateFile(), false},
      {"replaced by an older copy of the same length",
       [&] {
         // The time is read first because writing the file changes it. Both texts have 11
         // characters and the new time is an hour earlier, so a check for "newer than the entry"
         // would wrongly accept this file; any difference in time has to count.
         const auto before = fs::last_write_time(templateFile());
         writeFile(templateFile(), "template v0");
         fs::last_write_time(templateFile(), before - 1h);
       },
       templateFile(), false},
      {"same time, another length",
       [&] {
         // Here the time is put back and just the length differs: 12 characters against 11.
         const auto before = fs::last_write_time(templateFile());
         writeFile(templateFile(), "template v10");
         fs::last_write_time(templateFile(), before);
       },
       templateFile(), false},
      {"moved to another folder under the same name",
       [&] {
         // A copy may get a new time, so the original's is set on it by hand. Length and time then
         // agree, and the source path alone tells the two files apart.
         fs::create_directories(moved.parent_path());
         fs::copy_file(templateFile(), moved, fs::copy_options::overwrite_existing);
         fs::last_write_time(moved, fs::last_write_time(templateFile()));
       },
       moved, false},
      {"entry that is not JSON", [&] { writeFile(cacheFile, "{not json"); }, templateFile(), false},
      {"entry without a required key", [&] { replaceInCache("\"routes\"", "\"ruotes\""); }, templateFile(), false},
      {"entry without its stamp", [&] { replaceInCache("\"sourceStamp\"", "\"oldStamp\""); }, templateFile(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    // The case before leaves its entry, its file text and its file time behind. Clearing the
    // support folder and rewriting the template gives each case the same start.
    fs::remove_all(supportRoot());
    writeFile(templateFile(), "template v1");
    ASSERT_TRUE(readFile(templateFile(), TemplateCachePolicy::fresh).outcome.has_value());
    c.change();
    const Read again = readFile(c.readAgain, TemplateCachePolicy::cacheIfAvailable);
    // An entry that is stale or damaged must not surface as an error: the reader falls back to Pro
    // Tools and still succeeds.
    ASSERT_TRUE(again.outcome.has_value());
    EXPECT_EQ(again.phases == std::vector<Phase>{Phase::readingCache}, c.answeredFromCache);
    EXPECT_EQ(again.outcome->content.sourcePath, platform::FileUrl(c.readAgain));
    // A read through Pro Tools rewrites the entry, which then answers for the file as it is now.
    const Read third = readFile(c.readAgain, TemplateCachePolicy::cacheIfAvailable);
    EXPECT_EQ(third.phases, std::vector<Phase>{Phase::readingCache});
  }
}

// --- What a read may touch on disk ------------------------------------------------------------------

TEST_F(TemplateReaderTest, ABaseNameThatNamesNoFolderIsRefusedBeforeAnythingHappens) {
  // The two files lie just where a wrong path would lead. "...ptxt" has the base name "..", so its
  // folder would be the support root itself; "..ptxt" has ".", which would be varda_templates.
  // Removing the previous materialisation there would wipe out everything beneath.
  writeFile(supportRoot() / "keep.txt", "precious");
  writeFile(supportRoot() / "varda_templates" / "keep.txt", "precious");
  for (const std::string name : {"...ptxt", "..ptxt", "...ptx"}) {
    SCOPED_TRACE(name);
    reset();
    // The file really exists, so the refusal comes from its name and not from a failed look-up on
    // disk.
    writeFile(sources() / name, "template");
    // Both policies are tried because the name has to be refused before the cache is looked at
    // too; the empty phase list shows that not even readingCache was reported.
    for (const TemplateCachePolicy policy : {TemplateCachePolicy::fresh, TemplateCachePolicy::cacheIfAvailable}) {
      const Read read = readFile(sources() / name, policy);
      ASSERT_TRUE(read.error.has_value());
      EXPECT_EQ(read.error->kind(), SessionTemplateReadError::Kind::readFailed);
      EXPECT_THAT(read.error->message(), HasSubstr("\u201C" + name + "\u201D"));
      EXPECT_THAT(read.phases, IsEmpty());
    }
    EXPECT_THAT(client_->calls(), IsEmpty());
    EXPECT_EQ(readText(supportRoot() / "keep.txt"), "precious");
    EXPECT_EQ(readText(supportRoot() / "varda_templates" / "keep.txt"), "precious");
  }
  // An empty base would also lead to varda_templates itself. Leading dots alone do no harm:
  // "..Band" is an ordinary folder name.
  EXPECT_FALSE(ProToolsTemplateReader::isUsableBaseName(""));
  EXPECT_TRUE(ProToolsTemplateReader::isUsableBaseName("..Band"));
}

TEST_F(TemplateReaderTest, APreviousMaterialisationThatLinksElsewhereLosesOnlyTheLink) {
  const fs::path outside = folder_.path() / "outside";
  writeFile(outside / "precious.txt", "precious");
  fs::create_directories(supportRoot() / "varda_templates");
  // The link sits where the previous materialisation would be, so the reader meets it when it
  // clears the place for the new session. Following it would delete the contents of `outside`.
  fs::create_directory_symlink(outside, materialized("Band"));
  const Read read = readFile(templateFile(), TemplateCachePolicy::fresh);
  ASSERT_TRUE(read.outcome.has_value());
  EXPECT_EQ(readText(outside / "precious.txt"), "precious");
  // The place must have been cleared, not reused: writing through a link left there would put the
  // new session's files into the outside folder.
  EXPECT_FALSE(fs::is_symlink(materialized("Band")));
}

// --- Waiting for the created session ----------------------------------------------------------------

TEST_F(TemplateReaderTest, TheWaitForTheCreatedSessionBacksOffOnTheClockAndGivesUp) {
  // Asked at 0, 0.5, 1.5, 3.5 and 7.5 s: the fifth answer names the session.
  int asked = 0;
  // The first question fails with an error and the next three get an empty name, meaning no
  // session is open yet. None of these may end the wait. The pauses between the five questions are
  // 500, 1000, 2000 and 4000 ms, 7500 ms together.
  client_->onSessionName([&] {
    ++asked;
    if (asked == 1) throw PTSLError::connectionFailed("tooManyWaiters: try later");
    return std::string(asked < 5 ? "" : "Band");
  });
  platform::LogCapture log({.subsystem = std::string(Log::kSubsystem), .category = "automation"});
  const auto start = clock_.now();
  // The read blocks in the virtual clock's sleep, so it needs a thread of its own while this one
  // moves the time.
  auto pending = std::async(std::launch::async, [&] { return readFile(templateFile(), TemplateCachePolicy::fresh); });
  // The 1 ms is real time and just paces the polling. Virtual time moves when a sleeper is
  // waiting, and then exactly to its wake-up, so the 7500 ms below can be compared exactly.
  while (pending.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
    if (clock_.sleeperCount() > 0) clock_.advanceToNextWake();
  }
  const Read read = pending.get();
  ASSERT_TRUE(read.outcome.has_value());
  EXPECT_EQ(asked, 5);
  EXPECT_EQ(clock_.now() - start, std::chrono::milliseconds(7500));
  EXPECT_THAT(log.messages(),
              Contains("template: PTSL connection saturated while waiting for the session — backing off to 1000ms"));

  // With a negative time-out the wait gives up at once: the user's session is put back.
  waitTimeoutMs_ = -1;
  // Needed for the new time-out to count, as the reader holds the old one. It also brings a new
  // client, whose sessionName calls start again from zero.
  reset();
  // Runs on this thread without anyone advancing the clock, which works because the wait gives up
  // before it sleeps.
  const Read gaveUp = readFile(templateFile(), TemplateCachePolicy::fresh);
  EXPECT_EQ(gaveUp.error,
            SessionTemplateReadError::readFailed(std::string(ProToolsTemplateReader::kTemplateNeverOpenedText)));
  // The limit is checked before the first question, so Pro Tools isn't asked even once.
  EXPECT_EQ(client_->callCount("sessionName"), 0u);
  EXPECT_THAT(client_->calls(), Contains("openSession /Users/me/Song/Song.ptx"));
  // The limit is logged in whole seconds, so -1 ms appears as 0s.
  EXPECT_THAT(log.messages(), Contains("template: Pro Tools never opened a session within 0s"));
  EXPECT_THAT(stagingGroups(), IsEmpty());
}

}  // namespace
}  // namespace orvin2
