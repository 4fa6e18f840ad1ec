// The real scripting client over real gRPC against the workstation stand-in: one walk through the
// operations the helper relies on, on every host generation, asserting what the stand-in received
// and what the client returned; then the failure paths a real host can take.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Concurrency/VirtualClock.h"
#include "Platform/Paths/Paths.h"
#include "StandIns/ProTools/AudioFileIO.h"
#include "StandIns/ProTools/ProToolsStandIn.h"
#include "VardaProToolsKit/Client/GRPCChannelPTSLTransport.h"
#include "VardaProToolsKit/Client/GRPCPTSLClient.h"
#include "tests/Support/ReservedLoopbackPort.h"
#include "tests/Support/TemporaryFolder.h"

namespace {

using namespace varda::protools;
using namespace std::chrono_literals;
using standin::HostProfile;
using standin::ProToolsStandIn;
using standin::RecordedRequest;
using testing::ElementsAre;
using testing::HasSubstr;

using testsupport::TemporaryFolder;

// Holds the three version numbers a request carried. Defaulted equality lets a whole list of
// attempts be compared in one expectation, for instance 2025/10/0 followed by 5/0/0.
struct Header {
  std::int32_t major, minor, revision;
  friend bool operator==(const Header&, const Header&) = default;
};
// GoogleTest finds this by argument-dependent lookup, so a failed comparison prints 5/0/0 instead
// of raw bytes.
void PrintTo(const Header& h, std::ostream* os) { *os << h.major << "/" << h.minor << "/" << h.revision; }

Header headerOf(const RecordedRequest& request) {
  return {request.version, request.versionMinor, request.versionRevision};
}

std::vector<Header> headersOf(const std::vector<RecordedRequest>& requests) {
  std::vector<Header> headers;
  for (const auto& request : requests) headers.push_back(headerOf(request));
  return headers;
}

// Every sample is 0.25 in one channel at 24 bits. The callers depend on the rate and the length
// only, so the sound itself does not matter.
void writeTone(const std::filesystem::path& file, std::int32_t sampleRate, std::int64_t frames) {
  standin::AudioFileIO::write(file, standin::BounceFileType::wav, 24, sampleRate, 1,
                              std::vector<float>(static_cast<std::size_t>(frames), 0.25f));
}

// The range runs from sample 48000 to 96000, one second at the 48 kHz set here, so a finished
// export must hold 96000 - 48000 = 48000 frames. Changing either end means changing the frame
// count and the request text that the walk expects.
BodyExportMix stereoMix(const std::string& fileName) {
  BodyExportMix body;
  body.file_name = fileName;
  body.file_type = PTSLExportFileType::wav;
  body.audio_info = ExportAudioInfo{.export_format = PTSLExportFormat::interleaved,
                                    .bit_depth = PTSLBitDepth::bit24,
                                    .sample_rate = PTSLSampleRate::sr48000,
                                    .pad_to_frame_boundary = PTSLTripleBool::off,
                                    .delivery_format = PTSLDeliveryFormat::singleFile};
  body.video_info = ExportVideoInfo{.include_video = PTSLTripleBool::off};
  body.location_info = ExportLocationInfo{.file_destination = PTSLFileDestination::sessionFolder,
                                          .directory = "",
                                          .import_after_bounce = PTSLTripleBool::off};
  body.offline_bounce = PTSLTripleBool::on;
  body.mix_source_list = {ExportSource{.source_type = PTSLExportSourceType::output, .name = "Out 1-2"}};
  body.start_time = PTSLTimelineLocation{.location = "48000", .time_type = PTSLTimelineLocationType::samples};
  body.end_time = PTSLTimelineLocation{.location = "96000", .time_type = PTSLTimelineLocationType::samples};
  return body;
}

// One row of the walk's table: the host to imitate and what the client is expected to do against
// it. The two flags at the end choose between the older and newer request spellings and
// behaviours.
struct HostCase {
  const char* label;
  HostProfile profile;
  // Empty when the client is expected to know no host version after connecting.
  std::optional<PTSLVersion> detected;
  // In the order sent, with the accepted one last. It must not be empty, because the walk takes
  // its last element as the header for all that follows.
  std::vector<Header> registrationHeaders;
  bool asksVersion;
  bool modern;   // 2025.6 and later
  bool current;  // 2025.10 and later
};
void PrintTo(const HostCase& c, std::ostream* os) { *os << c.label; }

// Shared by the parameterised walk and by the failure tests derived from it. Those run as plain
// TEST_F without a parameter, so nothing here may call GetParam; the profile is passed to
// startStandIn instead.
class ScriptingOverGrpcTest : public testing::TestWithParam<HostCase> {
 protected:
  void startStandIn(HostProfile profile) {
    standIn_ = std::make_unique<ProToolsStandIn>(
        standin::StandInOptions{.port = 0, .profile = profile, .sessionFolder = folder_.path() / "Song"});
    transport_ = std::make_shared<GRPCChannelPTSLTransport>("127.0.0.1", standIn_->port());
    client_ = std::make_shared<GRPCPTSLClient>("127.0.0.1", standIn_->port(), transport_, "e2e",
                                               PTSLHeaderVersion::current);
  }
  void TearDown() override {
    client_.reset();
    transport_.reset();
    standIn_.reset();
  }

  // Declared first and so destroyed last: the session files outlive everything that works on them.
  TemporaryFolder folder_;
  std::unique_ptr<ProToolsStandIn> standIn_;
  std::shared_ptr<GRPCChannelPTSLTransport> transport_;
  std::shared_ptr<GRPCPTSLClient> client_;
};

// The steps build on each other in one session: the selection needs the created tracks, and the
// import and export need the 48 kHz session. Requests are cleared between some steps, so a count
// covers only what was sent since the last clearing.
TEST_P(ScriptingOverGrpcTest, TheHelpersRoadThroughTheClient) {
  const HostCase& host = GetParam();
  startStandIn(host.profile);

  // Registration with header fallback and version detection.
  client_->connect("Varda!", "Orvin 2");
  // The version has to be known, or known to be missing, as soon as connect returns.
  EXPECT_EQ(client_->hostVersion(), host.detected);
  const auto registrations = standIn_->requests(PTSLCommand::registerConnection);
  EXPECT_EQ(headersOf(registrations), host.registrationHeaders);
  // A repeated registration changes the header only. The body stays the same, and no attempt
  // carries a session id, since none has been accepted yet.
  for (const auto& request : registrations) {
    EXPECT_EQ(request.body, R"({"company_name":"Varda!","application_name":"Orvin 2"})");
    EXPECT_EQ(request.sessionId, "");
  }
  // In the table, the hosts that refuse the first header are the ones asked for their version; a
  // host that accepts 2025/10/0 gets no such request.
  EXPECT_EQ(standIn_->requests(PTSLCommand::getPTSLVersion).size(), host.asksVersion ? 1u : 0u);
  const Header accepted = host.registrationHeaders.back();

  // Session info: four queries without bodies, all under the accepted header and the session id.
  standIn_->clearRequests();
  const SessionInfo info = client_->sessionInfo();
  EXPECT_EQ(info.name, "Song");
  ASSERT_TRUE(info.path.has_value());
  EXPECT_EQ(info.path->filename(), "Song.ptx");
  EXPECT_EQ(info.sampleRate, 48000);
  EXPECT_EQ(info.bitDepth, 24);
  const auto queries = standIn_->requests();
  ASSERT_EQ(queries.size(), 4u);
  for (const auto& request : queries) {
    EXPECT_EQ(request.body, "");
    EXPECT_EQ(headerOf(request), accepted);
    EXPECT_FALSE(request.sessionId.empty());
  }

  // Tracks: create two, select one, read back the list and the selection.
  standIn_->clearRequests();
  const auto created = client_->createTracks(2, "Gtr", PTSLTrackFormat::mono, PTSLNewTrackType::audio,
                                             PTSLTrackTimebase::samples, PTSLTrackInsertionPoint::last, std::nullopt);
  EXPECT_THAT(created, ElementsAre("Gtr 1", "Gtr 2"));
  // The whole body is compared as text, so field order and the pagination block count as well.
  // Only the track type differs between hosts: TType_Audio on newer ones, TT_Audio on older ones.
  EXPECT_EQ(standIn_->requests(PTSLCommand::createNewTracks).at(0).body,
            std::string(R"({"number_of_tracks":2,"track_name":"Gtr","track_format":"TF_Mono","track_type":")") +
                (host.modern ? "TType_Audio" : "TT_Audio") +
                R"(","track_timebase":"TTB_Samples","pagination_request":{"limit":0,"offset":0},)"
                R"("insertion_point_position":"TIPoint_Last"})");
  // Replacing, not adding, is what leaves exactly one selected track for the read below.
  client_->selectTracksByName({"Gtr 2"}, PTSLSelectionMode::replace);
  const auto tracks = client_->getTrackList();
  ASSERT_EQ(tracks.size(), 2u);
  EXPECT_EQ(tracks[0].name, "Gtr 1");
  EXPECT_EQ(tracks[1].format, TrackFormat::mono);
  const auto selected = client_->getSelectedTracks();
  ASSERT_EQ(selected.size(), 1u);
  EXPECT_EQ(selected[0].name, "Gtr 2");
  // Reading the selection is a second track list request with another filter, hence two lists: the
  // first for all tracks, the second for the selected ones.
  const auto lists = standIn_->requests(PTSLCommand::getTrackList);
  ASSERT_EQ(lists.size(), 2u);
  EXPECT_THAT(lists[0].body, HasSubstr(host.modern ? R"("filter":"TLFilter_All")" : R"("filter":"All")"));
  EXPECT_THAT(lists[1].body,
              HasSubstr(host.modern ? R"("filter":"TLFilter_Selected")" : R"("filter":"Selected")"));

  // A selection write keeps the session's pre- and post-roll where the host allows it, and says so
  // where it cannot.
  standIn_->editSession([](standin::SessionDocument& session) {
    // The range differs from the one written next, and the two roll lengths differ from each
    // other, so an unchanged range or swapped rolls would show.
    session.selection = standin::StandInSelection{48000, 96000, 48000, 24000, 12000, true, false};
  });
  const PTSLNotes selectionNotes = client_->setTimelineSelection("96000", "144000");
  const auto selection = standIn_->session()->selection;
  EXPECT_EQ(selection.in, 96000);
  EXPECT_EQ(selection.out, 144000);
  if (host.modern) {
    EXPECT_TRUE(selectionNotes.empty());
    EXPECT_EQ(selection.preRollLength, 24000);
    EXPECT_EQ(selection.postRollLength, 12000);
    EXPECT_TRUE(selection.preRollEnabled);
  } else {
    // The write still succeeds on an older host. The roll is lost, and the note is how the caller
    // learns of it.
    ASSERT_EQ(selectionNotes.size(), 1u);
    EXPECT_THAT(selectionNotes[0], HasSubstr("pre-roll"));
    EXPECT_EQ(selection.preRollLength, 0);
  }
  if (host.current) {
    // One write without roll fields: the host keeps its rolls itself.
    const auto writes = standIn_->requests(PTSLCommand::setTimelineSelection);
    // Counts since the clearing before the tracks were created, so it also shows that selecting
    // tracks by name sent no timeline write.
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_THAT(writes[0].body, testing::Not(HasSubstr("pre_roll")));
  }

  // Audio import: a file at another sample rate is imported with a note from the host.
  const auto tone = folder_.path() / "tone.wav";
  // 44100 Hz against the session's 48000 Hz forces the mismatch; 4410 frames are a tenth of a
  // second.
  writeTone(tone, 44100, 4410);
  const auto notes = client_->importAudioAsTrack({tone}, PTSLAudioOperation::copy, PTSLMediaDestination::newTrack,
                                                 PTSLMediaLocation::sessionStart, std::nullopt, std::nullopt);
  EXPECT_EQ(notes.size(), 1u);
  const auto import = standIn_->requests(PTSLCommand::importAudio).at(0);
  EXPECT_THAT(import.body, HasSubstr(host.modern ? R"("destination":"MDestination_NewTrack")"
                                                 : R"("destination":"MD_NewTrack")"));
  // The copy operation must leave the file in the session's own audio folder, not just refer to
  // the temporary one.
  EXPECT_TRUE(std::filesystem::exists(standIn_->session()->audioFolder() / "tone.wav"));

  // Export: a real file of the range's length; older hosts get the range as a selection first.
  standIn_->clearRequests();
  const PTSLNotes exportNotes = client_->exportMix(stereoMix("mix"));
  const auto bounced = standin::AudioFileIO::probe(standIn_->session()->bounceFolder() / "mix.wav");
  ASSERT_TRUE(bounced.has_value());
  // The length is read from the written file, not from the reply, so it proves the range was
  // honoured on both paths: in the export body or through the selection.
  EXPECT_EQ(bounced->frames, 48000);
  const auto exportBody = standIn_->requests(PTSLCommand::exportMix).at(0).body;
  if (host.modern) {
    EXPECT_THAT(exportBody, HasSubstr(R"("start_time":{"location":"48000","time_type":"TLType_Samples"})"));
    EXPECT_TRUE(exportNotes.empty());
  } else {
    EXPECT_THAT(exportBody, testing::Not(HasSubstr("start_time")));
    // The selection write from the earlier step was cleared before the export, so what is found
    // here was sent by exportMix itself.
    EXPECT_FALSE(standIn_->requests(PTSLCommand::setTimelineSelection).empty());
    EXPECT_FALSE(exportNotes.empty());
  }

  // Session events: by subscription on newer hosts, by polling the name on older ones.
  auto clock = std::make_shared<platform::VirtualClock>();
  // Set before the stream is opened, so that the polling on older hosts sleeps on the virtual
  // clock and moves only when the test advances it.
  client_->setSleeperForEvents(clock);
  auto events = client_->sessionEventStream();
  EXPECT_EQ(events->next({}), ProToolsSessionEvent::subscribed);
  if (host.modern) {
    ASSERT_TRUE(standIn_->waitForEventStreams(1));
    standIn_->emitSessionEvent({"EId_SessionClosed", "{}"});
    EXPECT_EQ(events->next({}), ProToolsSessionEvent::closed);
    EXPECT_THAT(standIn_->requests(PTSLCommand::subscribeToEvents).at(0).body, HasSubstr("EId_SessionOpened"));
  } else {
    // Once the first name is read the poll sleeps; a session with another name then opens.
    clock->waitForSleepers(1);
    // The rename has to come after the first name was read. Done earlier, "Song 2" would be the
    // first name seen and there would be no change to report.
    standIn_->editSession([](standin::SessionDocument& session) { session.name = "Song 2"; });
    clock->advance(2s);
    EXPECT_EQ(events->next({}), ProToolsSessionEvent::opened);
    EXPECT_TRUE(standIn_->requests(PTSLCommand::subscribeToEvents).empty());
  }
  events->cancel();
  // After cancelling, an empty result marks the end of the stream; it is not an error.
  EXPECT_EQ(events->next({}), std::nullopt);
}

// The first two rows refuse 2025/10/0 and accept 5/0/0; the last two accept the first header. The
// 2025.6 row is modern but not current, which keeps the two flags apart. GoogleTest needs labels
// that are unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Hosts, ScriptingOverGrpcTest,
    testing::Values(HostCase{"noVersion", HostProfile::noVersion(), std::nullopt, {{2025, 10, 0}, {5, 0, 0}}, true,
                             false, false},
                    HostCase{"v2024_10", HostProfile::v2024_10(), PTSLVersion{2024, 10, 0},
                             {{2025, 10, 0}, {5, 0, 0}}, true, false, false},
                    HostCase{"v2025_6_0", HostProfile::v2025_6_0(), PTSLVersion{2025, 6, 0}, {{2025, 10, 0}}, false,
                             true, false},
                    HostCase{"v2025_10_0", HostProfile::v2025_10_0(), PTSLVersion{2025, 10, 0}, {{2025, 10, 0}},
                             false, true, true}),
    [](const auto& info) { return std::string(info.param.label); });

// --- Failure paths over the wire

class ScriptingFaultTest : public ScriptingOverGrpcTest {};

// The fallback happens once, in connect. The first command after it already goes out under 5/0/0
// and does not try the newer header again.
TEST_F(ScriptingFaultTest, TheLegacyHeaderOnceAcceptedIsKept) {
  startStandIn(HostProfile::v2024_10());
  client_->connect("Varda!", "Orvin 2");
  client_->sessionName();
  EXPECT_EQ(headerOf(standIn_->requests(PTSLCommand::getSessionName).at(0)), (Header{5, 0, 0}));
  EXPECT_EQ(client_->headerVersion(), PTSLHeaderVersion::legacy(5));
}

// Requests are cleared after the restart, so the list starts with the call made under the old
// registration. The caller sees none of the repair, only the session name.
TEST_F(ScriptingFaultTest, ARestartedHostCostsExactlyOneRegistrationAndOneRetry) {
  startStandIn(HostProfile::v2025_10_0());
  client_->connect("Varda!", "Orvin 2");
  standIn_->restart();
  standIn_->clearRequests();
  EXPECT_EQ(client_->sessionName(), "Song");
  std::vector<std::optional<PTSLCommand>> sent;
  for (const auto& request : standIn_->requests()) sent.push_back(request.command);
  EXPECT_THAT(sent, ElementsAre(PTSLCommand::getSessionName, PTSLCommand::registerConnection,
                                PTSLCommand::getSessionName));
}

// The error is injected twice, once for the first call and once for its retry; with a single one
// the retry would succeed. The result is two name requests with one new registration between them,
// then the error reaches the caller.
TEST_F(ScriptingFaultTest, ASecondRefusalIsNotRetried) {
  startStandIn(HostProfile::v2025_10_0());
  client_->connect("Varda!", "Orvin 2");
  standIn_->injectError(PTSLCommand::getSessionName,
                        R"({"errors":[{"command_error_type":"PT_UnknownError","command_error_message":"Call RegisterConnection first"}]})",
                        2);
  standIn_->clearRequests();
  EXPECT_THROW(client_->sessionName(), PTSLError);
  EXPECT_EQ(standIn_->requests(PTSLCommand::getSessionName).size(), 2u);
  EXPECT_EQ(standIn_->requests(PTSLCommand::registerConnection).size(), 1u);
}

// Status and payload are judged together: warnings with a completed status succeed and are kept as
// notes, warnings with a failed status throw, and a failed status with a payload that is not JSON
// throws as a failed command.
TEST_F(ScriptingFaultTest, PayloadsAndStatusesAreJudged) {
  startStandIn(HostProfile::v2025_10_0());
  client_->connect("Varda!", "Orvin 2");
  const std::string warnings = R"({"errors":[{"command_error_type":"PT_Info","command_error_message":"note","is_warning":true}]})";

  // The host sends no body with an error payload, so a command whose reply body is not read shows it.
  standIn_->injectError(PTSLCommand::cut, warnings, 1, ptsl::Completed);
  EXPECT_NO_THROW(client_->cut());
  EXPECT_THAT(client_->warningsOfLastCommand(), ElementsAre("note"));

  standIn_->injectError(PTSLCommand::getSessionName, warnings, 1, ptsl::Failed);
  try {
    client_->sessionName();
    ADD_FAILURE() << "succeeded";
  } catch (const PTSLError& error) {
    EXPECT_EQ(error.message(), "PTSL GetSessionName failed (status failed) with warnings-only error payload");
  }

  standIn_->injectError(PTSLCommand::getSessionName, "<html>busy</html>", 1, ptsl::Failed);
  try {
    client_->sessionName();
    ADD_FAILURE() << "succeeded";
  } catch (const PTSLError& error) {
    EXPECT_EQ(error.kind(), PTSLError::Kind::commandFailed);
    EXPECT_THAT(error.message(), HasSubstr("Pro Tools could not complete the import"));
  }

  // A status the published enumeration does not know reads as completed.
  standIn_->injectStatus(PTSLCommand::cut, static_cast<ptsl::TaskStatus>(99));
  EXPECT_NO_THROW(client_->cut());
}

TEST_F(ScriptingFaultTest, NothingListeningIsUnavailable) {
  // A port nothing listens on, and that no test beside this one can start serving on meanwhile.
  const testsupport::ReservedLoopbackPort nothingListens;
  const std::uint16_t port = nothingListens.port();
  // The transport is given a plain pointer to this clock, so the clock is declared before it and
  // outlives it.
  platform::VirtualClock clock;
  auto transport = std::make_shared<GRPCChannelPTSLTransport>(
      "127.0.0.1", port, GRPCChannelPTSLTransport::Options{.connectionWaitLimit = 30s, .sleeper = &clock});
  auto client = std::make_shared<GRPCPTSLClient>("127.0.0.1", port, transport, "e2e", PTSLHeaderVersion::current);
  // connect blocks until the clock moves, so it runs on its own thread while the test advances the
  // time.
  auto connecting = std::async(std::launch::async, [&] { client->connect("Varda!", "Orvin 2"); });
  // Advancing before the transport sleeps could leave it waiting on time that has already passed.
  // The 30 seconds then match the wait limit exactly and cost no real time.
  clock.waitForSleepers(1);
  clock.advance(30s);
  try {
    connecting.get();
    ADD_FAILURE() << "connected";
  } catch (const PTSLError& error) {
    EXPECT_EQ(error, PTSLError::connectionFailed("gRPC status unavailable (14)"));
  }
}

TEST_F(ScriptingFaultTest, ACancelledReadOfTheEventStreamEndsItsProducerAndItsPoll) {
  startStandIn(HostProfile::v2025_10_0());
  auto events = client_->sessionEventStream();
  EXPECT_EQ(events->next({}), ProToolsSessionEvent::subscribed);
  // Without an open stream seen here, the later wait for no streams could pass because none had
  // ever started.
  ASSERT_TRUE(standIn_->waitForEventStreams(1, 1s));
  // The running producer keeps the client: with the test's own reference gone, the client lives
  // exactly as long as the producer does.
  const std::weak_ptr<GRPCPTSLClient> client = client_;
  client_.reset();

  // A stop request stays set, so the read must throw whether the stop comes before it starts
  // waiting or during the wait.
  std::stop_source reader;
  auto reading = std::async(std::launch::async, [&] { return events->next(reader.get_token()); });
  reader.request_stop();
  EXPECT_THROW(reading.get(), platform::CancellationError);

  // The streamed poll ends on the workstation's side, the producer lets go of the client, and the
  // stream has nothing more to give, while it still exists.
  EXPECT_TRUE(standIn_->waitForNoEventStreams(1s));
  // A weak pointer gives no signal when it expires, so the test looks repeatedly, for one second
  // of real time at most.
  const auto deadline = std::chrono::steady_clock::now() + 1s;
  while (!client.expired() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  ASSERT_TRUE(client.expired()) << "the producer still runs";
  EXPECT_EQ(events->next({}), std::nullopt);
  // A single poll request shows that the cancelled poll was not opened again.
  EXPECT_EQ(standIn_->requests(PTSLCommand::pollEvents).size(), 1u);
}

// The gate holds back the host's answer, so the call can end only through its stop token.
TEST_F(ScriptingFaultTest, CancellingAWaitingCallEndsItAtOnce) {
  startStandIn(HostProfile::v2025_10_0());
  client_->connect("Varda!", "Orvin 2");
  auto gate = standIn_->hold(PTSLCommand::exportMix);
  std::stop_source stop;
  auto bouncing = std::async(std::launch::async, [&] { client_->exportMix(stereoMix("never"), stop.get_token()); });
  // Stopping before the request arrived would test a call that never started, not one waiting for
  // its reply.
  gate->waitUntilArrived();
  stop.request_stop();
  EXPECT_THROW(bouncing.get(), platform::CancellationError);
  gate->release();
}

}  // namespace
