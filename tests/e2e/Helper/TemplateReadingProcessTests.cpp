// Whole-process tests of template reading: the real orvin2-panel-daemon beside the real
// `protools-standin` program (from its assembled bundle), both children of the test in its
// temporary XDG folders and home folder, asked over the panel socket to read the default session
// template, a template file in the stand-in's own format whose routing folders carry the factory
// categories' names. The helper stages the template in the home folder's Session Templates, has the
// stand-in create a session from it, reads its tracks through the scripting interface and its
// routing through I/O Setup and the Edit window, and puts the user's session back, saved first so
// that nothing the user had not saved yet is lost.
//
// Both programs run on the real clock; the stand-in's delays are its defaults (a few hundred ms).
#include <sys/stat.h>

#include <chrono>
#include <memory>
#include <set>
#include <string>

#include "Orvin2Shared/PanelWire/PanelTemplateReply.h"
#include "Orvin2Shared/PanelWire/PanelTemplateRequest.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/JsonCoding.h"
#include "StandIns/ProTools/SessionDocument.h"
#include "VardaProToolsKit/Client/GRPCChannelPTSLTransport.h"
#include "VardaProToolsKit/Client/GRPCPTSLClient.h"
#include "tests/Support/StandInProcess.h"
#include "tests/e2e/Helper/HelperBesideStandIn.h"

namespace orvin2::e2e {
namespace {

using ::testing::Contains;
using ::testing::IsEmpty;

const fs::path kDefaultTemplate = PROTOOLS_STANDIN_DEFAULT_TEMPLATE;
// The panel ships the default template with this read of it, made in advance.
const fs::path kShippedBakedRead = ORVIN2_DEFAULT_TEMPLATE_BAKED_READ;

const std::vector<std::string> kFactoryCategories{
    "Drums", "Percussion", "Bass", "Guitars", "Keyboards", "Vocals", "Backing Vocals", "Strings", "Brass", "Woodwinds",
    "SFX",   "Others",     "LV BUSS", "LV FX", "ACCAPPELLA", "INSTRUMENTAL"};

class TemplateReadingProcessTest : public HelperBesideStandInTest {
 protected:
  TemplateReadingProcessTest() {
    // The stand-in's Session Templates folder and the helper's staging folder are both here.
    fs::create_directories(home() / "Documents" / "Pro Tools" / "Session Templates");
    setVariable("HOME", home().string());
    fs::create_directories(templates());
    fs::copy_file(kDefaultTemplate, templateFile());
    // The user's own session, open in the stand-in.
    auto song = standin::SessionDocument::create("Song", base_ / "Song", 48000, "Bit24");
    standin::StandInTrack track;
    track.id = "Lead";
    track.name = "Lead";
    song.tracks.push_back(track);
    song.save();
  }

  void start(const nlohmann::json& switches = nlohmann::json::object()) {
    startBesideStandIn(base_ / "Song", switches);
  }

  fs::path home() const { return base_ / "home"; }
  fs::path templates() const { return base_ / "templates"; }
  fs::path templateFile() const { return templates() / "Default.ptxt"; }
  // Where the helper keeps its own files (Application Support is XDG_DATA_HOME here).
  fs::path supportRoot() const { return base_ / "data" / "Orvin2"; }

  struct Read {
    std::vector<std::string> progress;
    std::optional<PanelTemplateReply> reply;
  };
  // Sends a template request and collects its progress frames (by phase position) and its reply.
  Read read(std::uint64_t requestId, const PanelTemplateRequest& request) {
    return read(commandFrame(Orvin2Command::readTemplate, requestId, request));
  }
  Read read(const PanelFrame& frame) {
    const std::uint64_t requestId = frame.requestId;
    Read read;
    panel_->send(frame);
    for (const std::string& frame : untilAnswered(*panel_, requestId)) {
      if (frame.starts_with("progress ")) read.progress.push_back(frame);
    }
    EXPECT_EQ(lastAnswer_.opcode, PanelOpcode::result) << describe(lastAnswer_);
    if (lastAnswer_.opcode == PanelOpcode::result) read.reply = PanelCodec::decode<PanelTemplateReply>(lastAnswer_.payload);
    return read;
  }

  // A scripting client of the test's own on the stand-in, as another program of the user's would be.
  std::shared_ptr<varda::protools::GRPCPTSLClient> scriptingClient() {
    using namespace varda::protools;
    auto transport = std::make_shared<GRPCChannelPTSLTransport>("127.0.0.1", standIn_->port());
    auto client = std::make_shared<GRPCPTSLClient>("127.0.0.1", standIn_->port(), transport, "e2e",
                                                   PTSLHeaderVersion::current);
    client->connect("Varda!", "Orvin e2e");
    return client;
  }

  // A change the user has not saved: a new track in the open session, not yet in its file.
  static void addTrackUnsaved(varda::protools::PTSLClient& client, const std::string& name) {
    using namespace varda::protools;
    client.createTracks(1, name, PTSLTrackFormat::mono, PTSLNewTrackType::audio, PTSLTrackTimebase::samples,
                        PTSLTrackInsertionPoint::last, std::nullopt);
  }

  // Whether the user's session file holds a track of that name.
  bool songFileHasTrack(const std::string& name) const {
    return standin::SessionDocument::load(base_ / "Song" / "Song.ptx").track(name) != nullptr;
  }

  static std::string failureText(const Read& read) {
    if (!read.reply || !read.reply->failure) return std::string();
    return read.reply->failure->toReadError().message();
  }

};

std::map<std::string, std::optional<std::string>> routingFolderBuses(const ProToolsTemplateContent& content) {
  std::map<std::string, std::optional<std::string>> buses;
  for (const auto& folder : content.routingFolders()) buses.emplace(folder.name, folder.inputBus);
  return buses;
}

std::vector<std::string> trackNames(const ProToolsTemplateContent& content) {
  std::vector<std::string> names;
  for (const auto& track : content.tracks) names.push_back(track.name);
  return names;
}

TEST_F(TemplateReadingProcessTest, TheDefaultTemplateIsReadWithProgressAndAnUnchangedCopyComesFromTheCache) {
  start();
  const PanelTemplateRequest request{.path = templateFile().string(), .useCache = true};

  // Through the stand-in: waiting, closing the user's session, creating, tracks, routing, restoring.
  const Read first = read(3, request);
  ASSERT_TRUE(first.reply && first.reply->content) << failureText(first) << stderrOf("helper.err");
  EXPECT_EQ(first.progress, (std::vector<std::string>{"progress 1/7", "progress 2/7", "progress 3/7", "progress 4/7",
                                                      "progress 5/7", "progress 6/7"}));
  EXPECT_FALSE(first.reply->warning.has_value());
  const ProToolsTemplateContent content = first.reply->content->toTemplateContent();
  EXPECT_EQ(content.sourcePath.path(), templateFile());
  EXPECT_EQ(content.sessionPath.path(), supportRoot() / "varda_templates" / "Default" / "Default.ptx");

  // Every factory category is a routing folder fed by its bus (the print buses by a bus of their own
  // name); the inactive buses resolve too.
  std::map<std::string, std::optional<std::string>> expected;
  for (const std::string& category : kFactoryCategories) {
    const bool printBus = category == "LV BUSS" || category == "LV FX" || category == "ACCAPPELLA" || category == "INSTRUMENTAL";
    expected.emplace(category, printBus ? category : category + " Bus");
  }
  EXPECT_EQ(routingFolderBuses(content), expected);
  std::vector<std::string> basic;
  for (const auto& folder : content.folders) {
    if (folder.kind == TemplateFolderKind::basic) basic.push_back(folder.name);
  }
  EXPECT_EQ(basic, (std::vector<std::string>{"Rhythm Section", "Stem Buses", "FX Returns"}));
  // Audio, aux and VCA tracks are placeable; the MIDI and instrument tracks are dropped.
  EXPECT_EQ(trackNames(content), (std::vector<std::string>{"Kick", "Snare", "Overheads", "Bass DI", "Piano",
                                                           "Lead Vocal", "Reverb", "Delay", "Music VCA", "Mix Print"}));
  EXPECT_FALSE(content.routes.empty());
  // The staging group is gone again and the user's session is open once more.
  EXPECT_TRUE(fs::is_empty(home() / "Documents" / "Pro Tools" / "Session Templates"));
  EXPECT_THAT(standIn_->call({{"op", "standin.state"}}).dump(), testing::HasSubstr("Edit: Song"));

  // Replaced by an older copy of itself with one track renamed: read afresh, not from the cache.
  std::string older = readFile(templateFile());
  older.replace(older.find("\"Snare\""), 7, "\"Snare 2\"");
  const auto written = fs::last_write_time(templateFile());
  std::ofstream(templateFile(), std::ios::binary | std::ios::trunc) << older;
  fs::last_write_time(templateFile(), written - std::chrono::hours(24));
  const Read replaced = read(4, request);
  ASSERT_TRUE(replaced.reply && replaced.reply->content) << failureText(replaced);
  EXPECT_THAT(replaced.progress, Contains("progress 4/7"));
  EXPECT_THAT(trackNames(replaced.reply->content->toTemplateContent()), Contains("Snare 2"));

  // The unchanged file again, with Pro Tools gone: only the cache phase, and the same content, so
  // no scripting request was needed.
  standIn_.reset();
  const Read cached = read(5, request);
  ASSERT_TRUE(cached.reply && cached.reply->content) << failureText(cached);
  EXPECT_EQ(cached.progress, std::vector<std::string>{"progress 0/7"});
  EXPECT_EQ(cached.reply->content, replaced.reply->content);
}

TEST_F(TemplateReadingProcessTest, AFreshReadOfTheShippedTemplateAgreesWithItsShippedBakedRead) {
  // The template as the panel ships it: a session file, opened for reading.
  const fs::path shipped = templates() / "Varda_Template.ptx";
  fs::copy_file(kDefaultTemplate, shipped);
  start();
  const Read fresh = read(3, PanelTemplateRequest{.path = shipped.string()});
  ASSERT_TRUE(fresh.reply && fresh.reply->content) << failureText(fresh) << stderrOf("helper.err");
  ProToolsTemplateContent content = fresh.reply->content->toTemplateContent();

  const platform::Value stored = platform::JsonCoding::read(readFile(kShippedBakedRead));
  const ProToolsTemplateContent baked = ProToolsTemplateContent::decode(platform::Decoder(stored));
  // Where a read came from is not part of the baked read; its folders, tracks and routes are.
  content.sourcePath = baked.sourcePath;
  content.sessionPath = baked.sessionPath;
  EXPECT_EQ(content, baked) << "the template and its baked read differ; a fresh read gives:\n"
                            << platform::JsonCoding::write(content.encode(), {.prettyPrinted = true});
}

TEST_F(TemplateReadingProcessTest, ReadingAFileKeepsWhatTheUserHadNotSavedYetInTheirSessionFile) {
  // Another session file to read besides the template.
  auto other = standin::SessionDocument::create("Other", base_ / "Other", 48000, "Bit24");
  standin::StandInTrack track;
  track.id = "Pad";
  track.name = "Pad";
  other.tracks.push_back(track);
  other.save();
  start();
  const auto client = scriptingClient();

  // A template is materialised in place of the user's session.
  addTrackUnsaved(*client, "Chorus");
  ASSERT_FALSE(songFileHasTrack("Chorus")) << "the change must be unsaved for this test to mean anything";
  const Read templateRead = read(3, PanelTemplateRequest{.path = templateFile().string()});
  ASSERT_TRUE(templateRead.reply && templateRead.reply->content) << failureText(templateRead);
  EXPECT_TRUE(songFileHasTrack("Chorus"));

  // Another session file is opened in place of it.
  addTrackUnsaved(*client, "Bridge");
  ASSERT_FALSE(songFileHasTrack("Bridge"));
  const Read sessionRead = read(4, PanelTemplateRequest{.path = other.filePath().string()});
  ASSERT_TRUE(sessionRead.reply && sessionRead.reply->content) << failureText(sessionRead);
  EXPECT_THAT(trackNames(sessionRead.reply->content->toTemplateContent()), Contains("Pad"));
  EXPECT_TRUE(songFileHasTrack("Bridge"));

  // The user's session is open again, with both changes; the files read were left as they were.
  std::vector<std::string> open;
  for (const auto& each : client->getTrackList()) open.push_back(each.name);
  EXPECT_THAT(open, testing::IsSupersetOf({"Lead", "Chorus", "Bridge"}));
  EXPECT_EQ(standin::SessionDocument::load(other.filePath()), other);
  EXPECT_EQ(readFile(templateFile()), readFile(kDefaultTemplate));
}

TEST_F(TemplateReadingProcessTest, AReadingThatComesBackIncompleteFailsWithTheIncompleteReadText) {
  // I/O Setup left open: the Edit window's folder inputs are not read behind it.
  start({{"ioSetupOpen", true}});
  const Read current = read(3, PanelTemplateRequest{});
  ASSERT_TRUE(current.reply.has_value());
  EXPECT_FALSE(current.reply->content.has_value());
  EXPECT_EQ(failureText(current),
            "The template couldn\u2019t be fully read, so nothing was applied or saved. Still unread: the routing "
            "folders\u2019 input buses (Pro Tools\u2019 I/O Setup window is open \u2014 close it and try again). Make "
            "sure the Pro Tools Edit window is open, then load the template again.");
  EXPECT_THAT(current.progress, Contains("progress 5/7"));
}

TEST_F(TemplateReadingProcessTest, BadNamesReadNothingOutsideTheProductsFoldersAndDeleteNothing) {
  // A sentinel in the support root and one beside it that a ".." would reach.
  fs::create_directories(supportRoot());
  std::ofstream(supportRoot() / "keep.txt") << "precious";
  std::ofstream(base_ / "data" / "keep.txt") << "precious";
  // A template whose tracks are named with "/" and "..".
  standin::SessionDocument odd = standin::SessionDocument::load(kDefaultTemplate);
  for (const std::string name : {"../../Victim", "a/b", ".."}) {
    standin::StandInTrack track;
    track.id = name;
    track.name = name;
    track.parent = "Drums";
    odd.tracks.push_back(track);
  }
  odd.folder = templates() / "odd";
  odd.name = "Odd";
  fs::create_directories(odd.folder);
  odd.save();
  fs::copy_file(odd.filePath(), templates() / "Odd.ptxt");
  fs::copy_file(templateFile(), templates() / "...ptxt");
  start();

  const Read oddRead = read(3, PanelTemplateRequest{.path = (templates() / "Odd.ptxt").string()});
  ASSERT_TRUE(oddRead.reply && oddRead.reply->content) << failureText(oddRead);
  EXPECT_THAT(trackNames(oddRead.reply->content->toTemplateContent()), Contains("../../Victim"));
  EXPECT_THAT(trackNames(oddRead.reply->content->toTemplateContent()), Contains("a/b"));

  // "...ptxt" has the base name "..": refused before anything is staged, closed or removed.
  const Read dots = read(4, PanelTemplateRequest{.path = (templates() / "...ptxt").string()});
  EXPECT_THAT(failureText(dots), testing::HasSubstr("\u201C...ptxt\u201D can\u2019t be used as a session name"));
  EXPECT_THAT(dots.progress, IsEmpty());
  EXPECT_EQ(readFile(supportRoot() / "keep.txt"), "precious");
  EXPECT_EQ(readFile(base_ / "data" / "keep.txt"), "precious");
  EXPECT_TRUE(fs::exists(supportRoot() / "varda_templates" / "Odd" / "Odd.ptx"));
  EXPECT_TRUE(fs::exists(base_ / "Song" / "Song.ptx"));
}

// The scripting requests the stand-in was asked, past what the helper asks on its own whatever the
// panel asks: its registrations and its watch of the open session (which its start-up begins, and
// which may still be under way as the test looks: its read of the session asks for the name, the
// path, the sample rate and the bit depth). A template read asks for more than these: it saves,
// closes and opens sessions.
std::size_t workstationRequests(testsupport::StandInProcess& standIn) {
  static const std::set<std::string> helpersOwn{"RegisterConnection",   "GetSessionName",     "GetSessionPath",
                                                "GetSessionSampleRate", "GetSessionBitDepth", "SubscribeToEvents",
                                                "PollEvents"};
  std::size_t count = 0;
  const nlohmann::json log = standIn.log("scripting");
  for (const auto& request : log["requests"]) {
    if (!helpersOwn.contains(request.value("command", ""))) ++count;
  }
  return count;
}

// The user's own session as a template: a request without a body is read as one naming no file,
// from the session open in the workstation, which stays open.
TEST_F(TemplateReadingProcessTest, ARequestWithoutABodyReadsTheSessionOpenInTheWorkstation) {
  start();
  const Read bare = read(commandFrame(Orvin2Command::readTemplate, 3, platform::Data{}));
  ASSERT_TRUE(bare.reply && bare.reply->content) << failureText(bare) << stderrOf("helper.err");
  EXPECT_FALSE(bare.reply->warning.has_value());
  const ProToolsTemplateContent content = bare.reply->content->toTemplateContent();
  EXPECT_EQ(content.sourcePath.path(), base_ / "Song" / "Song.ptx");
  EXPECT_EQ(trackNames(content), std::vector<std::string>{"Lead"});

  const Read named = read(4, PanelTemplateRequest{});
  ASSERT_TRUE(named.reply && named.reply->content) << failureText(named);
  EXPECT_EQ(*named.reply, *bare.reply) << "the same answer as a request with an empty path";
  EXPECT_EQ(named.progress, bare.progress);
  EXPECT_THAT(standIn_->call({{"op", "standin.state"}}).dump(), testing::HasSubstr("Edit: Song"));
}

TEST_F(TemplateReadingProcessTest, AnUndecodableRequestIsRefusedAndTheWorkstationIsNeverAsked) {
  start();
  const std::size_t before = workstationRequests(*standIn_);
  panel_->send(commandFrame(Orvin2Command::readTemplate, 3, platform::Data{1, 2, 3}));
  const std::vector<std::string> seen = untilAnswered(*panel_, 3);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), "error badPayload: undecodable template request: malformedPropertyList");
  EXPECT_FALSE(readState(*panel_, 4).isBusy);
  EXPECT_EQ(workstationRequests(*standIn_), before) << standIn_->log("scripting")["requests"].dump();
}

TEST_F(TemplateReadingProcessTest, AReadWhosePanelClosesStopsAndGivesTheUserTheirSessionBack) {
  start();
  const PanelTemplateRequest request{.path = templateFile().string(), .useCache = false};
  // A whole read, for the number of scripting requests it takes.
  const std::size_t before = standIn_->log("scripting")["requests"].size();
  const Read whole = read(3, request);
  ASSERT_TRUE(whole.reply && whole.reply->content) << failureText(whole);
  const std::size_t wholeRequests = standIn_->log("scripting")["requests"].size() - before;

  // The same read again, its panel closed at its first step.
  const std::size_t cutFrom = standIn_->log("scripting")["requests"].size();
  panel_->send(commandFrame(Orvin2Command::readTemplate, 4, request));
  for (;;) {
    const std::optional<PanelFrame> frame = panel_->next();
    ASSERT_TRUE(frame) << "the read ended before its first step";
    if (frame->opcode == PanelOpcode::progress && frame->requestId == 4) break;
  }
  panel_.reset();

  // Another panel finds the slot free again once the read has put the user's session back.
  panel_ = connect(*helper_, "helper.err");
  ASSERT_NE(panel_, nullptr);
  std::uint64_t id = 10;
  while (readState(*panel_, ++id).isBusy) ::poll(nullptr, 0, 20);
  EXPECT_LT(standIn_->log("scripting")["requests"].size() - cutFrom, wholeRequests);
  EXPECT_THAT(standIn_->call({{"op", "standin.state"}}).dump(), testing::HasSubstr("Edit: Song"));
  EXPECT_TRUE(fs::is_empty(home() / "Documents" / "Pro Tools" / "Session Templates"));
}

}  // namespace
}  // namespace orvin2::e2e
