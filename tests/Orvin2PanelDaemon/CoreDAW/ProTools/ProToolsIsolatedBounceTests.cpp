// The isolated bounce against the workstation stand-in over real gRPC, with the files the stand-in
// really renders (and, where a bounce goes through the Bounce Mix dialog, files a scripted dialog
// writes into the session's bounce folder): what is sent for a request, which road is taken, the
// failures and that each comes after the isolation is undone, settling on the virtual clock, the
// format check, MP3 copies nobody asked for, delivery into the final folder, normalising and
// re-import, the solo and mute the user had, cancellation, and the names a bounce refuses.
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsIsolatedBounce.h"

#include "Orvin2PanelDaemon/CoreDAW/BounceCompletion.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/BouncedFileFormatMismatch.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ExportFileNaming.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsBounceRequest.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsBouncedFiles.h"
#include "Orvin2Shared/CoreErrors/CoreError.h"
#include <nlohmann/json.hpp>

#include "Platform/Accessibility/LocalEndpointBackend.h"
#include "Platform/Coding/JsonCoding.h"
#include "Platform/Defaults/AtomicFile.h"
#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Concurrency/SteadyClock.h"
#include "Platform/Concurrency/VirtualClock.h"
#include "StandIns/ProTools/ProToolsStandIn.h"
#include "StandIns/ProTools/ScriptingHost.h"
#include "VardaProToolsKit/Client/GRPCChannelPTSLTransport.h"
#include "VardaProToolsKit/Client/GRPCPTSLClient.h"
#include "VardaProToolsKit/Errors/PTSLError.h"
#include "tests/StandIns/ProTools/WavFiles.h"
#include "tests/Support/TemporaryFolder.h"

namespace orvin2 {
namespace {

namespace fs = std::filesystem;
namespace pt = varda::protools;
using namespace std::chrono_literals;
using pt::PTSLCommand;
using standin::SessionDocument;
using standin::StandInAudioFile;
using standin::StandInClip;
using standin::StandInTrack;
using standin::testing::readWav;
using standin::testing::writeWav;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// ---- What is sent for a request -------------------------------------------------------------------

// The text at `path` in a value tree, or "<absent>".
std::string field(const platform::Value& root, const std::vector<std::string_view>& path) {
  // The walk keeps a pointer into `root`, so nothing is copied. A step into something that is not
  // a dictionary gives null just as a missing key does, so "<absent>" stands for both. An empty
  // path would stay at `root` itself.
  const platform::Value* value = &root;
  for (const auto key : path) {
    const auto* dictionary = value->dictionaryIf();
    value = dictionary ? dictionary->find(key) : nullptr;
    if (!value) return "<absent>";
  }
  // A key that exists but holds something other than text gives "<not text>". A row that expects
  // "<absent>" therefore still fails when the key was sent with another type.
  const auto* text = value->stringIf();
  return text ? *text : "<not text>";
}

// The common starting point of both request tables and of the fixture's request(). A value changed
// here moves the expectations of the rows that leave that field alone, such as "Bit24" and
// "SR_48000" in the table of bodies.
IsolatedBounceRequest baseRequest() {
  IsolatedBounceRequest request;
  request.fileName = "Mix";
  request.sources = {pt::ExportSource{pt::PTSLExportSourceType::output, "Out 1-2"}};
  // The fields not named here keep their defaults, and the first row of each table leans on that:
  // it changes nothing and still expects an interleaved, offline bounce.
  request.format = FormatBounceRequest{.audioFormat = AudioFormat::wav, .bitDepth = 24, .sampleRate = 48000};
  return request;
}

// One row of the body table: `change` edits a fresh base request, and `expected` pairs a path of
// keys with the text that must be found there. Paths that a row does not list are not checked.
struct BodyCase {
  const char* label;
  std::function<void(IsolatedBounceRequest&)> change;
  // The keys are views, so they must point at text that outlives the table. The string literals in
  // the rows do; a key built from a temporary string would dangle.
  std::vector<std::pair<std::vector<std::string_view>, std::string>> expected;
};
// GoogleTest finds this by argument-dependent lookup and prints the label where it would otherwise
// dump the bytes of the row. It has to stay in the namespace of the type to be found.
void PrintTo(const BodyCase& c, std::ostream* os) { *os << c.label; }

class ExportMixBodyTest : public testing::TestWithParam<BodyCase> {};

TEST_P(ExportMixBodyTest, CarriesTheRequest) {
  IsolatedBounceRequest request = baseRequest();
  GetParam().change(request);
  // The request is turned into the message and then into a value tree without a client or a
  // server, so these rows check the mapping alone.
  const platform::Value body = ProToolsBounceRequest::exportMixBody(request).encode();
  // The check in the loop is not fatal, so a row with several wrong fields reports all of them in
  // one run, each with its path.
  for (const auto& [path, value] : GetParam().expected) {
    EXPECT_EQ(field(body, path), value) << testing::PrintToString(path);
  }
}

// The last argument makes the label part of the test's name, so a label must be unique and hold
// only letters, digits and underscores. In the range rows each end gets its time type from its own
// shape: "01:00:00:00" is timecode, "96000" samples, "1|1|000" bars and beats, "0:02.500" minutes
// and seconds. Text of no known shape, the empty string included, is sent as timecode.
INSTANTIATE_TEST_SUITE_P(
    Requests, ExportMixBodyTest,
    testing::Values(
        BodyCase{"wavStereo24At48k",
                 [](auto&) {},
                 {{{"file_name"}, "Mix"},
                  {{"file_type"}, "EM_WAV"},
                  {{"audio_info", "export_format"}, "EF_Interleaved"},
                  {{"audio_info", "bit_depth"}, "Bit24"},
                  {{"audio_info", "sample_rate"}, "SR_48000"},
                  {{"audio_info", "pad_to_frame_boundary"}, "TB_False"},
                  {{"audio_info", "delivery_format"}, "EM_DF_SingleFile"},
                  {{"audio_info", "compression_type"}, "<absent>"},
                  {{"video_info", "include_video"}, "TB_False"},
                  {{"location_info", "file_destination"}, "EM_FD_SessionFolder"},
                  {{"location_info", "directory"}, ""},
                  {{"location_info", "import_after_bounce"}, "TB_False"},
                  {{"offline_bounce"}, "TB_True"},
                  {{"audio_encoding_options"}, "<absent>"},
                  {{"start_time"}, "<absent>"},
                  {{"end_time"}, "<absent>"}}},
        BodyCase{"aiffMono16At44k",
                 [](auto& r) {
                   r.format.audioFormat = AudioFormat::aiff;
                   r.format.bitDepth = 16;
                   r.format.sampleRate = 44100;
                   // Mono takes effect here because the file format is left at its default; the
                   // next row shows that a file format of multiple mono outranks the channel
                   // setting.
                   r.channel = Channel::mono;
                 },
                 {{{"file_type"}, "EM_AIFF"},
                  {{"audio_info", "export_format"}, "EF_Mono"},
                  {{"audio_info", "bit_depth"}, "Bit16"},
                  {{"audio_info", "sample_rate"}, "SR_44100"}}},
        BodyCase{"multipleMonoWinsOverMono32Float",
                 [](auto& r) {
                   // The two settings contradict each other on purpose. The file format decides,
                   // so the body says EF_MultipleMono and the mono channel has no effect on that
                   // field.
                   r.format.fileFormat = FileFormat::multipleMono;
                   r.channel = Channel::mono;
                   // A depth of 32 is sent as floating point, "Bit32Float"; there is no separate
                   // request for 32-bit integers in these rows.
                   r.format.bitDepth = 32;
                   r.format.sampleRate = 192000;
                 },
                 {{{"audio_info", "export_format"}, "EF_MultipleMono"},
                  {{"audio_info", "bit_depth"}, "Bit32Float"},
                  {{"audio_info", "sample_rate"}, "SR_192000"}}},
        BodyCase{"oddDepthAndRateFallBack",
                 [](auto& r) {
                   // Neither 20 bits nor 32000 Hz has a counterpart in the message, so 24 bits and
                   // 48 kHz are sent. The request itself keeps the odd values, which is why the
                   // format check later refuses a file bounced at the fallback rate.
                   r.format.bitDepth = 20;
                   r.format.sampleRate = 32000;
                 },
                 {{{"audio_info", "bit_depth"}, "Bit24"}, {{"audio_info", "sample_rate"}, "SR_48000"}}},
        BodyCase{"onlineMethodIsRealTime", [](auto& r) { r.method = Method::online; }, {{{"offline_bounce"}, "TB_False"}}},
        BodyCase{"autoIsOffline", [](auto& r) { r.method = Method::automatic; }, {{{"offline_bounce"}, "TB_True"}}},
        BodyCase{"forcedOnline", [](auto& r) { r.forceOnline = true; }, {{{"offline_bounce"}, "TB_False"}}},
        BodyCase{"mp3LowQuality",
                 [](auto& r) {
                   // Choosing MP3 adds the "audio_encoding_options" block, which the WAV row
                   // expects to be absent. Bit rate and quality both come from the one quality
                   // setting.
                   r.format.audioFormat = AudioFormat::mp3;
                   r.format.mp3Quality = MP3Quality::low;
                 },
                 {{{"file_type"}, "EM_MP3"},
                  {{"audio_encoding_options", "encoding_options_mp3", "bit_rate"}, "MP3EOCBRate_128kbps"},
                  {{"audio_encoding_options", "encoding_options_mp3", "quality"}, "MP3EOQuality_Low"}}},
        BodyCase{"mp3MediumQuality",
                 [](auto& r) {
                   r.format.audioFormat = AudioFormat::mp3;
                   // Bit rate and quality do not rise in step: low gives 128 kbps with "Low",
                   // while medium already gives 256 kbps with "Highest".
                   r.format.mp3Quality = MP3Quality::medium;
                 },
                 {{{"audio_encoding_options", "encoding_options_mp3", "bit_rate"}, "MP3EOCBRate_256kbps"},
                  {{"audio_encoding_options", "encoding_options_mp3", "quality"}, "MP3EOQuality_Highest"}}},
        BodyCase{"rangeOfTimecodeAndSamples",
                 [](auto& r) { r.timeline = BounceTimeline{"01:00:00:00", "96000"}; },
                 {{{"start_time", "location"}, "01:00:00:00"},
                  {{"start_time", "time_type"}, "TLType_TimeCode"},
                  {{"end_time", "location"}, "96000"},
                  {{"end_time", "time_type"}, "TLType_Samples"}}},
        BodyCase{"rangeOfBarsAndMinSecs",
                 [](auto& r) { r.timeline = BounceTimeline{"1|1|000", "0:02.500"}; },
                 {{{"start_time", "time_type"}, "TLType_BarsBeats"}, {{"end_time", "time_type"}, "TLType_MinSecs"}}},
        BodyCase{"rangeOfUnknownShape",
                 [](auto& r) { r.timeline = BounceTimeline{"", "soon"}; },
                 {{{"start_time", "time_type"}, "TLType_TimeCode"}, {{"end_time", "time_type"}, "TLType_TimeCode"}}}),
    [](const auto& info) { return std::string(info.param.label); });

// The dialog road is given the labels of the dialog's choices, such as "24 Bit" and "48 kHz",
// where the export road sends protocol names. No row asks for bypassed effects, yet the plan
// bypasses them in every row, since that is what this road is for.
TEST(BounceDialogPlanTest, CarriesTheRequestWithEffectsBypassed) {
  struct Case {
    const char* label;
    std::function<void(IsolatedBounceRequest&)> change;
    // The rows fill the plan by position, so reordering its fields or putting a new one among them
    // changes what a row means. The first of the two flags turns false for an online or forced
    // online bounce; the second is the bypass of effects.
    ProToolsBounceDialogPlan expected;
  };
  const Case cases[] = {
      {"wavStereo", [](auto&) {},
       {"Mix", "WAV", "Interleaved", "24 Bit", "48 kHz", true, true, "Out 1-2", std::nullopt, std::nullopt}},
      {"aiffMonoOnline16",
       [](auto& r) {
         r.format.audioFormat = AudioFormat::aiff;
         r.channel = Channel::mono;
         r.method = Method::online;
         r.format.bitDepth = 16;
         // Whole kilohertz are written without a fraction, "48 kHz", and others with one: 88200
         // becomes "88.2 kHz".
         r.format.sampleRate = 88200;
       },
       {"Mix", "AIFF", "Mono", "16 Bit", "88.2 kHz", false, true, "Out 1-2", std::nullopt, std::nullopt}},
      {"mp3HasNoDepthAndKeepsTheRange",
       [](auto& r) {
         // The request still says 24 bits, but an MP3 has no bit depth to choose, so the plan
         // holds no value there instead of a default.
         r.format.audioFormat = AudioFormat::mp3;
         r.format.fileFormat = FileFormat::multipleMono;
         // Without a source the plan names none, so the expected source is empty. The two ends of
         // the range go over as the text they were given, "0" and "4800".
         r.sources.clear();
         r.timeline = BounceTimeline{"0", "4800"};
       },
       {"Mix", "MP3", "Multiple mono", std::nullopt, "48 kHz", true, true, std::nullopt, "0", "4800"}},
      {"float32ForcedOnline",
       [](auto& r) {
         r.format.bitDepth = 32;
         // The method is left alone here, so the row shows that this flag on its own is enough to
         // turn the offline setting off.
         r.forceOnline = true;
       },
       {"Mix", "WAV", "Interleaved", "32 Bit Float", "48 kHz", false, true, "Out 1-2", std::nullopt, std::nullopt}},
  };
  for (const Case& c : cases) {
    IsolatedBounceRequest request = baseRequest();
    // Set before the row's change runs, and copied into the expected plan afterwards, so the rows
    // do not have to repeat the folder.
    request.bounceDirectory = "/sessions/Song/Bounced Files";
    c.change(request);
    ProToolsBounceDialogPlan expected = c.expected;
    // The driver watches the bounce folder for the bounce's files.
    expected.bounceFolder = request.bounceDirectory;
    // Whole plans are compared, so a field that a row did not mean to change fails it too. The
    // body table, by contrast, looks at the listed paths alone.
    EXPECT_EQ(ProToolsBounceRequest::dialogPlan(request), expected) << c.label;
  }
}

// ---- Against the stand-in -------------------------------------------------------------------------

// The Bounce Mix dialog as a test scripts it: records each plan and does what the test says (write
// files into the bounce folder, fail).
class ScriptedDialog final : public ProToolsBounceDialogDriving {
 public:
  // This runs on the thread of the bounce, so a test should read `plans` once the bounce has
  // ended. What it returns ends up among the warnings of the bounce. Without a script it writes
  // nothing and reports nothing, which is how a bounce that leaves no file is staged.
  std::vector<std::string> bounce(const ProToolsBounceDialogPlan& plan, std::stop_token) override {
    // The plan is recorded before the script runs, so a script that throws still leaves its plan
    // behind.
    plans.push_back(plan);
    return onBounce ? onBounce(plan) : std::vector<std::string>{};
  }
  void turnOffAddMp3() override {
    // The call is counted before the hook runs, so an attempt that throws counts as an attempt.
    // The test of the failing switch relies on this.
    ++turnOffCalls;
    if (onTurnOff) onTurnOff();
  }

  // Scripts mostly capture the test's locals by reference and run on the bounce's thread, so those
  // locals must live until the bounce has returned. A test may replace the script between two
  // bounces.
  std::function<std::vector<std::string>(const ProToolsBounceDialogPlan&)> onBounce;
  std::function<void()> onTurnOff;
  std::vector<ProToolsBounceDialogPlan> plans;
  int turnOffCalls = 0;
};

// Selects the whole session the way the helper does it, through the stand-in's own "Edit" ▸
// "Select All", reached over its accessibility endpoint.
class StandInSelectAll final : public ProToolsSessionSelecting {
 public:
  // The endpoint is given the steady clock and not the fixture's virtual one. A wait in here would
  // otherwise show up as a sleeper, and run() would take it for a pause of the bounce.
  explicit StandInSelectAll(standin::ProToolsStandIn& standIn)
      : ax_(standIn.ui(), platform::SteadyClock::shared(), standIn.ui().pid()), pid_(standIn.ui().pid()) {}

  void selectWholeSession(std::stop_token) override {
    // Counted before the menu is searched, so `calls` says how often the selection was asked for,
    // whether or not it worked.
    ++calls;
    // The item is looked up again for each call, so no element is kept from one call to the next.
    // A missing item and a press that does not succeed end in the same error.
    const auto item = menuItem({"Edit", "Select All"});
    if (!item || ax_.perform(*item, "AXPress") != platform::ax::AxError::success) {
      throw CoreError::automationFailed("no Select All");
    }
  }

  int calls = 0;

 private:
  // A missing attribute and one that is not a list both come back as no children. The walk through
  // the menus then ends without a match and needs no error handling of its own.
  std::vector<platform::ax::Element> children(const platform::ax::Element& e) {
    const auto value = ax_.copy(e, "AXChildren");
    return value ? value->asElements().value_or(std::vector<platform::ax::Element>{})
                 : std::vector<platform::ax::Element>{};
  }
  std::optional<std::string> text(const platform::ax::Element& e, std::string_view attribute) {
    const auto value = ax_.copy(e, attribute);
    return value ? value->asString() : std::nullopt;
  }
  // Follows the titles down from the menu bar. For {"Edit", "Select All"} the first round finds
  // "Edit" in the bar and takes the items of its menu as the next level; the second finds "Select
  // All" among them. A title that is not found on its level gives nothing.
  std::optional<platform::ax::Element> menuItem(const std::vector<std::string>& path) {
    const auto bar = ax_.copy(ax_.appElement(pid_), "AXMenuBar");
    if (!bar || !bar->asElement()) return std::nullopt;
    std::vector<platform::ax::Element> level = children(*bar->asElement());
    std::optional<platform::ax::Element> current;
    for (const auto& title : path) {
      // Cleared for each title, or a missing entry would return its parent: with "Edit" found and
      // "Select All" gone, "Edit" itself would be pressed.
      current.reset();
      for (const auto& item : level) {
        if (text(item, "AXTitle") == title) current = item;
      }
      if (!current) return std::nullopt;
      // Emptied before the descent, so an item without a menu leaves no level to search and the
      // next title cannot match among the item's own neighbours.
      level.clear();
      for (const auto& child : children(*current)) {
        // The entries do not hang directly below a menu item: a child with the role AXMenu lies
        // between them, so this goes down two steps for one title.
        if (text(child, "AXRole") == "AXMenu") level = children(child);
      }
    }
    return current;
  }

  platform::ax::LocalEndpointBackend ax_;
  pid_t pid_;
};

// Writes `frames` frames of `channels` channels at `level` in the format given by libsndfile's
// `format`; 0 frames makes an empty audio file, a negative count a file of no bytes at all.
void writeAudio(const fs::path& file, int rate, int channels, sf_count_t frames, float level,
                int format = SF_FORMAT_WAV | SF_FORMAT_PCM_24) {
  // A file of no bytes lacks even a header, whereas 0 frames would still give a valid audio file.
  // The case of the file that stays empty needs the former.
  if (frames < 0) {
    std::ofstream(file).close();
    return;
  }
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = format;
  SNDFILE* handle = sf_open(file.c_str(), SFM_WRITE, &info);
  // A fatal check in a helper leaves the helper only, so the calling test goes on, marked as
  // failed and without the file.
  ASSERT_NE(handle, nullptr) << sf_strerror(nullptr);
  // Each sample of each channel has the same value, so the peak of the file equals `level`. The
  // buffer is interleaved: 4800 frames in stereo are 9600 samples.
  std::vector<float> samples(static_cast<std::size_t>(frames * channels), level);
  // The count is in frames, not samples. Passing the size of the buffer would read past its end
  // for more than one channel.
  sf_writef_float(handle, samples.data(), frames);
  sf_close(handle);
}

// Names come back sorted by byte value, and the expectations written with ElementsAre depend on
// that order. Folders are listed beside files, and a folder that cannot be opened gives an empty
// set.
std::set<std::string> namesIn(const fs::path& folder) {
  std::set<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) names.insert(entry.path().filename().string());
  return names;
}

// Members are public: the failure table's rows arrange the fixture.
class IsolatedBounceTest : public testing::Test {
 public:
  IsolatedBounceTest() {
    standin::StandInOptions options;
    options.sessionFolder = folder.path() / "Song";
    standIn = std::make_unique<standin::ProToolsStandIn>(std::move(options));
    auto transport = std::make_shared<pt::GRPCChannelPTSLTransport>("127.0.0.1", standIn->port());
    client = std::make_shared<pt::GRPCPTSLClient>("127.0.0.1", standIn->port(), transport, "bounce-test",
                                                  pt::PTSLHeaderVersion::current);
    client->connect("Varda!", "Orvin 2");
    selectAll = std::make_unique<StandInSelectAll>(*standIn);
    // The bouncer works with this very `dialog` and `clock`, so a test can set a script after
    // construction and run() can move the time the bouncer waits on.
    bouncer = std::make_unique<ProToolsIsolatedBounce>(client, dialog, *selectAll, clock);
    bounceDir = standIn->session()->bounceFolder();
    finalDir = folder.path() / "Delivery";
    fs::create_directories(finalDir);
    fs::create_directories(bounceDir);
  }

  // A clip playing all of a new mono file of `frames` frames at `level`, at `start` on `track` (made,
  // in `format`, when the session has none of that name).
  void place(const std::string& track, const std::string& name, std::int64_t start, std::int64_t frames, float level,
             const std::string& format = "TF_Mono", std::int32_t channel = 0) {
    const auto file = standIn->session()->audioFolder() / (name + ".wav");
    fs::create_directories(file.parent_path());
    // Files are mono at 48 kHz, so 4800 frames last a tenth of a second. The audio is written
    // before the session mentions it, so the session does not refer to a file that is not there
    // yet.
    writeWav(file, 48000, 1, frames, level);
    standIn->editSession([&](SessionDocument& session) {
      // `format` counts only when the track is new. A second call for the same track adds another
      // clip to it, which is how the normalising test builds a stereo track from a left and a
      // right clip.
      if (!session.track(track)) session.tracks.push_back(StandInTrack{.id = track, .name = track, .format = format});
      session.files.push_back(StandInAudioFile{.id = name, .path = file, .frames = frames});
      // `name` serves as the id of both the file and the clip, so calls within one session need
      // different names. The clip plays its source from 0 to `frames` without trimming.
      session.clips.push_back(StandInClip{.id = name, .name = name, .fileId = name, .track = track, .start = start,
                                          .sourceStart = 0, .sourceEnd = frames, .channel = channel});
    });
  }

  // Each call takes a new snapshot of the session and returns a reference into it. The next call
  // replaces that snapshot, so the reference must not be kept across calls.
  const StandInTrack& track(const std::string& name) {
    session_ = standIn->session();
    const StandInTrack* found = session_->track(name);
    EXPECT_NE(found, nullptr) << name;
    // A wrong name fails the test through the check above, and the caller still gets a track to
    // read in place of a null pointer. It is static because a reference to it is returned.
    static const StandInTrack none;
    return found ? *found : none;
  }

  // A solo print of "Kick" over the first 4800 samples into the final folder.
  IsolatedBounceRequest request() {
    // The folders come from the fixture, so this is the request to start from whenever something
    // is really bounced. Clearing `isolate` turns it into a print of the whole mix, and bypassing
    // effects sends it through the dialog.
    IsolatedBounceRequest r = baseRequest();
    r.isolate = {"Kick"};
    r.timeline = BounceTimeline{"0", "4800"};
    r.bounceDirectory = bounceDir;
    r.finalDirectory = finalDir;
    return r;
  }

  // Runs the bounce on a thread of its own, moving virtual time on to the next wake whenever it
  // pauses; `eachPause` runs first with the number of the pause (from 0).
  std::vector<std::string> run(const IsolatedBounceRequest& r, std::stop_token stop = {},
                               const std::function<void(int)>& eachPause = {}) {
    // The bounce sleeps on the virtual clock, which this thread alone moves on, so it cannot run
    // here without waiting for ever. The captures by reference hold because the result is fetched
    // before this function returns.
    auto bouncing = std::async(std::launch::async, [&] { return bouncer->bounce(r, stop); });
    // The wait of 1 ms is real time and only sets how often the bounce is looked at. The pause is
    // counted in the body and not in the loop header, because many looks find nobody asleep.
    for (int pause = 0; bouncing.wait_for(1ms) != std::future_status::ready;) {
      if (clock.sleeperCount() == 0) continue;
      // Called while the bounce is asleep, so a test can change files between two looks of the
      // settling without racing it.
      if (eachPause) eachPause(pause);
      ++pause;
      clock.advanceToNextWake();
    }
    // This also rethrows whatever the bounce threw, so the tests can treat run() like a direct
    // call.
    return bouncing.get();
  }

  std::size_t sent(PTSLCommand command) const { return standIn->requests(command).size(); }

  ::testsupport::TemporaryFolder folder{"isolated-bounce"};
  platform::VirtualClock clock;
  std::unique_ptr<standin::ProToolsStandIn> standIn;
  std::shared_ptr<pt::GRPCPTSLClient> client;
  ScriptedDialog dialog;
  std::unique_ptr<StandInSelectAll> selectAll;
  std::unique_ptr<ProToolsIsolatedBounce> bouncer;
  fs::path bounceDir;
  fs::path finalDir;

 private:
  // Keeps alive the snapshot into which track() hands out references.
  std::optional<SessionDocument> session_;
};

TEST_F(IsolatedBounceTest, TheExportMixRoadSendsTheBodyAndDeliversTheRenderedFile) {
  place("Kick", "Kick", 0, 4800, 0.25f);
  const IsolatedBounceRequest r = request();

  EXPECT_THAT(run(r), IsEmpty());

  const auto exports = standIn->requests(PTSLCommand::exportMix);
  ASSERT_EQ(exports.size(), 1u);
  // The body is read back from what reached the server, so this covers the way over the wire,
  // where the table of bodies above stops at the encoding.
  const platform::Value sentBody = platform::JsonCoding::read(exports.front().body);
  EXPECT_EQ(field(sentBody, {"file_name"}), "Mix");
  EXPECT_EQ(field(sentBody, {"start_time", "location"}), "0");
  EXPECT_TRUE(dialog.plans.empty());
  EXPECT_EQ(selectAll->calls, 0);  // the range is its own selection
  EXPECT_THAT(namesIn(finalDir), ElementsAre("Mix.wav"));
  EXPECT_THAT(namesIn(bounceDir), IsEmpty());
  const auto mix = readWav(finalDir / "Mix.wav");
  // The length is that of the range. The clip itself is mono; the two channels come from bouncing
  // the stereo output as an interleaved file.
  EXPECT_EQ(mix.info.frames, 4800);
  EXPECT_EQ(mix.info.channels, 2);
  EXPECT_FALSE(track("Kick").soloed);
}

TEST_F(IsolatedBounceTest, BypassedEffectsGoThroughTheDialogWithTheRangeSelectedFirst) {
  place("Kick", "Kick", 0, 48000, 0.25f);
  IsolatedBounceRequest r = request();
  // This flag alone chooses the road: with it the bounce drives the dialog, without it the export
  // command is sent.
  r.format.bypassEffects = true;
  // The range covers half of the clip, so a selection of the whole session or of the whole clip
  // would show up as a wrong end point in the script.
  r.timeline = BounceTimeline{"0", "24000"};
  dialog.onBounce = [&](const ProToolsBounceDialogPlan&) {
    // The range is on the timeline by the time the dialog is driven.
    EXPECT_EQ(standIn->session()->selection.in, 0);
    EXPECT_EQ(standIn->session()->selection.out, 24000);
    writeAudio(bounceDir / "Mix.wav", 48000, 2, 24000, 0.25f);
    return std::vector<std::string>{"Bounce dialog: a warning"};
  };

  EXPECT_THAT(run(r), ElementsAre("Bounce dialog: a warning"));

  EXPECT_EQ(sent(PTSLCommand::exportMix), 0u);
  ASSERT_EQ(dialog.plans.size(), 1u);
  EXPECT_EQ(dialog.plans[0].timelineStart, "0");
  EXPECT_TRUE(dialog.plans[0].bypassEffects);
  EXPECT_THAT(namesIn(finalDir), ElementsAre("Mix.wav"));
}

TEST_F(IsolatedBounceTest, WithoutARangeTheWholeSessionIsBouncedNotTheUsersSelection) {
  place("Kick", "Kick", 0, 48000, 0.25f);
  // Snare starts where Kick ends, at sample 48000, and lasts as long, so the session is 96000
  // samples long. A bounce of the leftover selection would give 4800 frames.
  place("Snare", "Snare", 48000, 48000, 0.25f);
  standIn->editSession([](SessionDocument& session) {
    session.selection.in = 0;
    session.selection.out = 4800;  // what the user left selected
  });
  IsolatedBounceRequest r = request();
  r.isolate.clear();
  // Without a range there is nothing to send along as start and end, so the whole session has to
  // be selected first; the count of one below checks that this happened.
  r.timeline.reset();

  EXPECT_THAT(run(r), IsEmpty());

  EXPECT_EQ(selectAll->calls, 1);
  EXPECT_EQ(readWav(finalDir / "Mix.wav").info.frames, 96000);
}

TEST_F(IsolatedBounceTest, TheUsersSoloAndMuteSurviveAndDoNotLeakIntoThePrint) {
  // The four levels are different powers of two, so each mix of tracks has a peak of its own and
  // the peak tells exactly which tracks were heard.
  place("Kick", "Kick", 0, 4800, 0.125f);
  place("Snare", "Snare", 0, 4800, 0.25f);
  place("Bass", "Bass", 0, 4800, 0.0625f);
  place("Pad", "Pad", 0, 4800, 0.5f);
  standIn->editSession([](SessionDocument& session) {
    session.track("Snare")->soloed = true;  // left soloed, not part of the print
    session.track("Bass")->soloed = true;   // part of the print, soloed before it
    session.track("Pad")->muted = true;
  });

  IsolatedBounceRequest soloPrint = request();
  soloPrint.isolate = {"Kick", "Bass"};
  // Kick at 0.125 and Bass at 0.0625 add up to 0.1875. If the solo left on Snare leaked in, its
  // 0.25 would raise the peak to 0.4375.
  EXPECT_THAT(run(soloPrint), IsEmpty());
  // Only the print's tracks are heard: Kick and Bass on both sides, no Snare.
  EXPECT_NEAR(readWav(finalDir / "Mix.wav").peak, 0.1875f, 0.001f);
  EXPECT_FALSE(track("Kick").soloed);
  // Bass was part of the print and soloed before it, so putting back means restoring the earlier
  // state and not switching off the solo of each printed track.
  EXPECT_TRUE(track("Bass").soloed);
  EXPECT_TRUE(track("Snare").soloed);
  EXPECT_TRUE(track("Pad").muted);

  IsolatedBounceRequest mutePrint = request();
  mutePrint.fileName = "Without";
  mutePrint.useSolo = false;
  // Pad was muted beforehand and Kick was not. Simply unmuting what the print muted would lose the
  // user's mute on Pad.
  mutePrint.isolate = {"Pad", "Kick"};
  EXPECT_THAT(run(mutePrint), IsEmpty());
  EXPECT_TRUE(track("Pad").muted);
  EXPECT_FALSE(track("Kick").muted);
  EXPECT_TRUE(track("Snare").soloed);

  // A mute print is everything but its tracks, whatever the user left soloed: Kick, Snare and Bass.
  IsolatedBounceRequest allButPad = request();
  allButPad.fileName = "AllButPad";
  allButPad.useSolo = false;
  allButPad.isolate = {"Pad"};
  EXPECT_THAT(run(allButPad), IsEmpty());
  // Kick, Snare and Bass give 0.125 + 0.25 + 0.0625 = 0.4375. With the user's solos on Snare and
  // Bass still active the peak would be 0.3125, so they have to be lifted for the print and set
  // again after it.
  EXPECT_NEAR(readWav(finalDir / "AllButPad.wav").peak, 0.4375f, 0.001f);
  EXPECT_TRUE(track("Pad").muted);
  EXPECT_TRUE(track("Snare").soloed);
  EXPECT_TRUE(track("Bass").soloed);
}

// Kick and Snare feed "Drum Aux" through "Drums Bus"; the user left Vox soloed and made Click
// solo-safe.
void routeDrumsThroughAnAux(IsolatedBounceTest& t) {
  t.place("Kick", "Kick", 0, 4800, 0.25f);
  t.place("Snare", "Snare", 0, 4800, 0.125f);
  t.place("Vox", "Vox", 0, 4800, 0.5f);
  t.place("Click", "Click", 0, 4800, 0.0625f);
  t.standIn->editSession([](SessionDocument& session) {
    // Once sent to the bus, Kick reaches the output through the aux alone, so the aux must be
    // audible for Kick to be heard.
    session.track("Kick")->output = "Drums Bus";
    session.track("Snare")->output = "Drums Bus";
    session.track("Vox")->soloed = true;
    // A solo-safe track stays audible while others are soloed, so soloing Kick does not silence
    // it. It has to be muted for the print.
    session.track("Click")->soloSafe = true;
    session.tracks.push_back(StandInTrack{.id = "aux", .name = "Drum Aux", .type = "TT_Aux", .format = "TF_Stereo",
                                          .input = "Drums Bus", .output = "Out 1-2"});
  });
}

TEST_F(IsolatedBounceTest, ASoloPrintIsHeardThroughTheAuxOnItsWayAndEveryRowIsPutBack) {
  routeDrumsThroughAnAux(*this);
  IsolatedBounceRequest kick = request();
  kick.isolate = {"Kick"};
  // These are the tracks that must not be heard in the print. Naming them lets the bounce mute one
  // that a solo elsewhere leaves audible, as Click is here.
  kick.otherSources = {"Snare", "Vox", "Click"};

  // Kick alone soloed: the aux it reaches the output through is silenced with the rest, and only
  // the solo-safe Click, muted for the bounce, would have been heard.
  kick.fileName = "Kick Alone";
  EXPECT_THAT(run(kick), IsEmpty());
  // The silence is exact: even Click's 0.0625 would show. It is the counterpart of the second
  // print, which differs in its path.
  EXPECT_EQ(readWav(finalDir / "Kick Alone.wav").peak, 0.0f);

  kick.fileName = "Kick";
  // The path names the rows the sound passes on its way out, and they are soloed along with the
  // track. The result is Kick's 0.25; Snare through the same aux would make it 0.375 and Click
  // 0.3125.
  kick.path = {"Drum Aux"};
  EXPECT_THAT(run(kick), IsEmpty());
  // Kick through its aux, nothing of Snare, which feeds the same aux, nor of the user's Vox or Click.
  EXPECT_NEAR(readWav(finalDir / "Kick.wav").peak, 0.25f, 0.001f);
  EXPECT_FALSE(track("Kick").soloed);
  EXPECT_FALSE(track("Drum Aux").soloed);
  EXPECT_TRUE(track("Vox").soloed);
  EXPECT_TRUE(track("Click").soloSafe);
  // The mute put on Click was the bounce's own, so it has to be gone again while the solo-safe
  // flag stays.
  EXPECT_FALSE(track("Click").muted);
}

TEST_F(IsolatedBounceTest, ARowOnTheWayThatWillNotSoloIsNamedAndTheBounceGoesOn) {
  routeDrumsThroughAnAux(*this);
  standIn->editSession([](SessionDocument& session) {
    session.tracks.push_back(StandInTrack{.id = "folder", .name = "Drums", .type = "TT_BasicFolder"});
  });
  IsolatedBounceRequest kick = request();
  kick.isolate = {"Kick"};
  // The folder is listed before the aux, so the test also shows that a row which fails does not
  // keep the rows after it from being tried.
  kick.path = {"Drums", "Drum Aux"};
  kick.otherSources = {"Snare", "Vox", "Click"};
  // The tracks solo; the path's call fails, and so does "Drums" on its own.
  standIn->injectErrorAfter(PTSLCommand::setTrackSoloState, 1,
                            standin::ScriptingHost::errorPayload("PT_InvalidParameter", "cannot solo a folder"), 2);

  // Four solo calls isolate the print: Kick goes through, the two path rows together fail, "Drums"
  // alone fails, and "Drum Aux" alone succeeds. That last one is why Kick is still heard at 0.25.
  const auto warnings = run(kick);

  // Two calls failed but there is one warning, because the failed joint call is tried again row by
  // row and only a row that fails on its own is reported.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_THAT(warnings[0], HasSubstr(std::string(ProToolsIsolatedBounce::kPathSoloWarningStart) + "Drums" +
                                     std::string(ProToolsIsolatedBounce::kPathSoloWarningEnd)));
  EXPECT_THAT(warnings[0], HasSubstr("cannot solo a folder"));
  EXPECT_NEAR(readWav(finalDir / "Mix.wav").peak, 0.25f, 0.001f);
  EXPECT_FALSE(track("Drum Aux").soloed);
  EXPECT_FALSE(track("Kick").soloed);
  EXPECT_TRUE(track("Vox").soloed);
}

TEST_F(IsolatedBounceTest, AStopDuringTheIsolatingCallPutsBackWhatTheCallMayHaveChanged) {
  place("Kick", "Kick", 0, 4800, 0.25f);
  const auto gate = standIn->hold(PTSLCommand::setTrackSoloState);
  std::stop_source stop;
  // run() is not used here: the bounce hangs in a held call, not in a sleep on the virtual clock,
  // and the test has to act while it hangs.
  auto bouncing = std::async(std::launch::async, [&] { return bouncer->bounce(request(), stop.get_token()); });
  while (standIn->answering(PTSLCommand::setTrackSoloState) == 0) std::this_thread::yield();
  // The stop comes once the solo call has arrived but has no answer. The bounce cannot know
  // whether Kick was soloed, so it must assume that it was.
  stop.request_stop();
  // The put-back is asked for although the solo call never answered (bounded, so that a helper that
  // asks for nothing fails the expectations below instead of hanging).
  const auto limit = std::chrono::steady_clock::now() + 10s;
  while (standIn->answering(PTSLCommand::setTrackSoloState) < 2 && std::chrono::steady_clock::now() < limit) {
    std::this_thread::yield();
  }
  // Both calls have been held until now. Releasing the gate lets the put-back finish, and the
  // cancellation then reaches the caller.
  gate->release();
  EXPECT_THROW(bouncing.get(), platform::CancellationError);

  const auto calls = standIn->requests(PTSLCommand::setTrackSoloState);
  ASSERT_EQ(calls.size(), 2u);
  // Both sides are parsed first, so the order of the keys and the spacing do not matter. The
  // second call is the put-back: the same track with solo off.
  EXPECT_EQ(nlohmann::json::parse(calls[1].body), nlohmann::json::parse(R"({"track_names":["Kick"],"enabled":false})"));
  EXPECT_EQ(sent(PTSLCommand::exportMix), 0u);
}

TEST_F(IsolatedBounceTest, APutBackThatFailsBecomesAWarning) {
  place("Kick", "Kick", 0, 4800, 0.25f);
  IsolatedBounceRequest r = request();
  r.format.bypassEffects = true;
  dialog.onBounce = [&](const ProToolsBounceDialogPlan&) {
    writeAudio(bounceDir / "Mix.wav", 48000, 2, 4800, 0.25f);
    // Injected from inside the dialog, after the solo for the print has gone through, so the call
    // that fails is the put-back.
    standIn->injectError(PTSLCommand::setTrackSoloState, standin::ScriptingHost::errorPayload("PT_HostIsBusy", "busy"));
    return std::vector<std::string>{};
  };

  const auto warnings = run(r);

  // The bounce itself worked, so the failure is returned beside the result and not thrown. The
  // text names the bounce, the reason and the tracks the user should look at.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_THAT(warnings[0], HasSubstr(std::string(ProToolsIsolatedBounce::kRestoreWarningStart) + "'Mix': "));
  EXPECT_THAT(warnings[0], HasSubstr("busy"));
  EXPECT_THAT(warnings[0], HasSubstr(std::string(ProToolsIsolatedBounce::kRestoreWarningCheck) + "Kick"));
}

// ---- The isolation journal: the user's solo and mute outlive a helper that dies mid-bounce ---------

class IsolationJournalTest : public IsolatedBounceTest {
 public:
  IsolationJournalTest() {
    // The base class has already built a bouncer without a journal; it is replaced here by one
    // that records. The journal has to exist first, because the bouncer is given a plain pointer
    // to it.
    journal = std::make_unique<IsolationJournal>(journalFile);
    bouncer = std::make_unique<ProToolsIsolatedBounce>(client, dialog, *selectAll, clock,
                                                       ProToolsIsolatedBounce::fileSystemNow, journal.get());
  }

  // Its initialiser may use `folder`, since the members of the base class are complete before
  // those of this class are set.
  fs::path journalFile = folder.path() / "Support" / std::string(IsolationJournal::kFileName);
  std::unique_ptr<IsolationJournal> journal;
};

TEST_F(IsolationJournalTest, ARunThatDiesMidBounceIsPutBackByTheNextStartInItsOwnSessionOnly) {
  place("Kick", "Kick", 0, 4800, 0.25f);
  place("Snare", "Snare", 0, 4800, 0.125f);
  standIn->editSession([](SessionDocument& session) {
    // Both states work against the print: Snare's solo has to be lifted, and Kick, the printed
    // track, starts out muted.
    session.track("Snare")->soloed = true;
    session.track("Kick")->muted = true;
  });
  const std::string session = IsolationJournal::sessionIdentity(*client, {});
  // The record is filed under the session's identity, and the put-back further down succeeds only
  // when it is given the same one.
  journal->setSession(session);
  // What a helper killed during the bounce leaves: the file on disk and the session as isolated.
  std::optional<std::string> leftFile;
  SessionDocument leftSession;
  IsolatedBounceRequest r = request();
  r.format.bypassEffects = true;
  dialog.onBounce = [&](const ProToolsBounceDialogPlan&) {
    // Read while the dialog is being driven, which is after the isolation and before the put-back,
    // so this is the record as a killed helper would leave it.
    leftFile = platform::AtomicFile::read(journalFile, 1 << 20);
    leftSession = *standIn->session();
    writeAudio(bounceDir / "Mix.wav", 48000, 2, 4800, 0.25f);
    return std::vector<std::string>{};
  };
  EXPECT_THAT(run(r), IsEmpty());
  journal->endJob();
  EXPECT_FALSE(fs::exists(journalFile));  // a bounce and its job that ended leave no record
  // Fatal, because the text is written back to disk below and there would be nothing to
  // dereference.
  ASSERT_TRUE(leftFile);
  EXPECT_TRUE(leftSession.track("Kick")->soloed);
  EXPECT_FALSE(leftSession.track("Snare")->soloed);

  // The crash: the session stays as the dead run left it, and so does the record.
  standIn->editSession([&](SessionDocument& s) {
    s.track("Kick")->soloed = true;
    s.track("Snare")->soloed = false;
  });
  platform::AtomicFile::write(journalFile, *leftFile);

  // The next start, with another session open: the record is kept.
  {
    // A new journal on the same path stands for a new start of the helper: all it knows is what
    // the file says.
    IsolationJournal restarted(journalFile);
    EXPECT_EQ(restarted.putBackLeftover(*client, "/elsewhere/Other.ptx", {}), IsolationJournal::Leftover::none);
    EXPECT_TRUE(fs::exists(journalFile));
    EXPECT_TRUE(track("Kick").soloed);
  }
  // With its session open: the user's own states again, the dead bounce's partial file set aside
  // (it would take the next run's name), and the record gone.
  writeAudio(bounceDir / "Mix.wav", 48000, 2, 100, 0.25f);
  // The user's own file of a like name, older than the dead bounce: left alone.
  writeAudio(bounceDir / "Mixdown.wav", 48000, 2, 100, 0.25f);
  // Its name also begins with "Mix", so the time is what tells it from the dead bounce's file.
  // Moving it back an hour from "Mix.wav" makes the difference clear whatever the resolution of
  // the file system.
  fs::last_write_time(bounceDir / "Mixdown.wav", fs::last_write_time(bounceDir / "Mix.wav") - std::chrono::hours(1));
  IsolationJournal restarted(journalFile);
  EXPECT_THAT(restarted.setAsideDeadRunFiles(), ElementsAre("Mix.wav"));
  EXPECT_THAT(namesIn(bounceDir), ElementsAre(std::string(IsolationJournal::kSetAsideFolderName), "Mixdown.wav"));
  EXPECT_TRUE(fs::exists(bounceDir / std::string(IsolationJournal::kSetAsideFolderName) / "Mix.wav"));
  // Asking a second time finds nothing left to move, so repeating the step does no harm. The
  // record of solo and mute is still there for the put-back on the next line.
  EXPECT_THAT(restarted.setAsideDeadRunFiles(), IsEmpty());
  EXPECT_EQ(restarted.putBackLeftover(*client, session, {}), IsolationJournal::Leftover::putBack);
  EXPECT_FALSE(track("Kick").soloed);
  EXPECT_TRUE(track("Kick").muted);
  // Snare's solo was lifted for the print and Kick's was added by it, so the put-back has to
  // switch one on and the other off.
  EXPECT_TRUE(track("Snare").soloed);
  EXPECT_FALSE(track("Snare").muted);
  EXPECT_FALSE(fs::exists(journalFile));
}

TEST_F(IsolationJournalTest, ASoloTheHelperLeftOnIsNeverTheUsersNorHeardInAMasterPrint) {
  place("Kick", "Kick", 0, 4800, 0.25f);
  place("Snare", "Snare", 0, 4800, 0.125f);
  // Marks the start of a run. The solos found at its first bounce count as the user's, and what
  // the helper itself leaves on later must not be mistaken for one of them.
  bouncer->beginRun();
  // A solo print of Kick whose put-back fails: Kick stays soloed, recorded as not the user's.
  IsolatedBounceRequest kick = request();
  kick.fileName = "Kick";
  kick.format.bypassEffects = true;
  dialog.onBounce = [&](const ProToolsBounceDialogPlan& plan) {
    writeAudio(bounceDir / (plan.fileName + ".wav"), 48000, 2, 4800, 0.25f);
    // The script serves both bounces of a run, so the error is tied to the print of Kick. It comes
    // after Kick was soloed and hits the put-back.
    if (plan.fileName == "Kick") {
      standIn->injectError(PTSLCommand::setTrackSoloState, standin::ScriptingHost::errorPayload("PT_HostIsBusy", "busy"));
    }
    return std::vector<std::string>{};
  };
  EXPECT_THAT(run(kick), ElementsAre(HasSubstr(std::string(ProToolsIsolatedBounce::kRestoreWarningStart))));
  EXPECT_TRUE(track("Kick").soloed);
  // The record outlives the failed put-back, since it is what still says that Kick's solo is not
  // the user's.
  EXPECT_TRUE(fs::exists(journalFile));

  // The Master, whose first attempt to put Kick back fails as well: it clears Kick's solo all the
  // same, so the mix holds both tracks, and Kick is left as the user had it.
  standIn->injectError(PTSLCommand::setTrackSoloState, standin::ScriptingHost::errorPayload("PT_HostIsBusy", "busy"));
  IsolatedBounceRequest master = request();
  master.fileName = "Master";
  // With nothing to isolate this is a print of the whole mix, in which a leftover solo would
  // silence all the other tracks.
  master.isolate.clear();
  EXPECT_THAT(run(master), IsEmpty());
  // Both tracks together give 0.25 + 0.125 = 0.375. With Kick still soloed the peak would be 0.25.
  EXPECT_NEAR(readWav(finalDir / "Master.wav").peak, 0.375f, 0.001f);
  EXPECT_FALSE(track("Kick").soloed);
  journal->endJob();
  EXPECT_FALSE(fs::exists(journalFile));
}

TEST_F(IsolationJournalTest, AMasterPrintClearsSolosTheRunDidNotFindAsTheUsers) {
  place("Kick", "Kick", 0, 4800, 0.25f);
  place("Snare", "Snare", 0, 4800, 0.125f);
  // Set before the run begins, so it is the user's own choice and belongs in the master print.
  standIn->editSession([](SessionDocument& session) { session.track("Snare")->soloed = true; });
  bouncer->beginRun();
  IsolatedBounceRequest snare = request();
  snare.fileName = "Snare Alone";
  // This first bounce of the run fixes which solos count as the user's: Snare at this point, and
  // not Kick.
  snare.isolate = {"Snare"};
  EXPECT_THAT(run(snare), IsEmpty());
  // Soloed behind the run's back after its first bounce (by nobody the run knows of).
  standIn->editSession([](SessionDocument& session) { session.track("Kick")->soloed = true; });

  IsolatedBounceRequest master = request();
  master.fileName = "Master";
  master.isolate.clear();
  EXPECT_THAT(run(master), IsEmpty());
  // The user's own Snare solo is the mix; Kick is not in it.
  EXPECT_NEAR(readWav(finalDir / "Master.wav").peak, 0.125f, 0.001f);
  // Kick's solo is cleared and not set again afterwards, whereas Snare's is kept. Had both stayed
  // on, the peak would have been 0.375.
  EXPECT_FALSE(track("Kick").soloed);
  EXPECT_TRUE(track("Snare").soloed);
}

// A job's deliveries are recorded as they reach the delivery folder and forgotten when it ends; a
// run that dies leaves them, and a later print that would be numbered only because of them sets
// them aside and takes its plain name, unless the user changed the file since.
TEST_F(IsolationJournalTest, FilesADeadRunDeliveredAreSetAsideOnlyWhenNamedAgainAndUnchanged) {
  place("Kick", "Kick", 0, 4800, 0.25f);
  bouncer->beginRun();
  // All four hold the same audio; only their names matter here. Each takes a different way later:
  // Bass is named again, Keys is changed, Vox meets an older copy and Mix is not asked for again.
  for (const std::string name : {"Bass", "Keys", "Vox", "Mix"}) {
    IsolatedBounceRequest r = request();
    r.fileName = name;
    EXPECT_THAT(run(r), IsEmpty()) << name;
  }
  // Read before the job ends, because ending it removes the file. The text is written back below
  // to stage the crash.
  const std::optional<std::string> left = platform::AtomicFile::read(journalFile, 1 << 20);
  ASSERT_TRUE(left);
  EXPECT_THAT(*left, HasSubstr("Vox.wav"));
  // A job that ended, even a failed one, is no dead run.
  journal->endJob();
  EXPECT_FALSE(fs::exists(journalFile));
  EXPECT_THAT(IsolationJournal(journalFile).deadRunDeliveries(), IsEmpty());

  // The crash: the record stays. The user rewrites Keys meanwhile; a copy of Vox is set aside already.
  platform::AtomicFile::write(journalFile, *left);
  // The rewritten file has 100 frames in place of 4800, so it no longer matches what was recorded
  // at delivery and counts as the user's.
  writeWav(finalDir / "Keys.wav", 48000, 2, 100, 0.5f);
  const fs::path aside = finalDir / std::string(IsolationJournal::kSetAsideFolderName);
  fs::create_directories(aside);
  // Only 10 frames long, so that it can be told from the delivered file of 4800 frames once both
  // lie in the same folder.
  writeWav(aside / "Vox.wav", 48000, 1, 10, 0.1f);
  // Gives the name an export would take after looking in both folders, so a leftover of that name
  // is what leads to a number.
  const auto freeName = [&](const std::string& name) {
    return ExportFileNaming::freeFileName(name, {bounceDir, finalDir});
  };
  {
    IsolationJournal restarted(journalFile);
    // Four files were delivered and Keys has changed since, which leaves Bass, Vox and Mix.
    EXPECT_EQ(restarted.deadRunDeliveries().size(), 3u);  // Keys has changed: the user's
    EXPECT_THAT(restarted.setAsideDeadDeliveries("Bass", finalDir), ElementsAre("Bass.wav"));
    // The plain name is free again now that the leftover is out of the way. Keys stays where it
    // is, so an export of that name becomes "Keys_1".
    EXPECT_EQ(freeName("Bass"), "Bass");
    EXPECT_THAT(restarted.setAsideDeadDeliveries("Keys", finalDir), IsEmpty());
    EXPECT_EQ(freeName("Keys"), "Keys_1");
  }
  // Kept across another start until named again; a copy there already is never overwritten.
  IsolationJournal again(journalFile);
  // Bass was taken off the record when it was moved, and the record on disk says so too: the new
  // journal finds Vox and Mix.
  EXPECT_EQ(again.deadRunDeliveries().size(), 2u);
  EXPECT_THAT(again.setAsideDeadDeliveries("Vox", finalDir), ElementsAre("Vox.wav"));
  EXPECT_EQ(readWav(aside / "Vox.wav").info.frames, 10);
  // The delivery gets a number because the name is taken in the set-aside folder; the 10 frames of
  // the older copy are untouched.
  EXPECT_EQ(readWav(aside / "Vox 1.wav").info.frames, 4800);
  // "Vox 1.wav" sorts before "Vox.wav" because a space has a lower byte value than a full stop.
  EXPECT_THAT(namesIn(aside), ElementsAre("Bass.wav", "Vox 1.wav", "Vox.wav"));
  // What no later export names stays where the user can see it.
  EXPECT_THAT(namesIn(finalDir), ElementsAre(std::string(IsolationJournal::kSetAsideFolderName), "Keys.wav", "Mix.wav"));
}

TEST_F(IsolationJournalTest, AJournalWrittenBeforeDeliveriesWereRecordedStillReads) {
  // Nothing has used the journal yet in this test, so the folder for the file has to be made by
  // hand.
  fs::create_directories(journalFile.parent_path());
  platform::AtomicFile::write(
      journalFile, R"({"sessions": [{"session": "/s/Song.ptx", "tracks": [{"name": "Kick", "soloed": true, "muted": false}]}]})");
  IsolationJournal old(journalFile);
  // Chooses whose record recorded() returns; the name must be the one in the text above.
  old.setSession("/s/Song.ptx");
  EXPECT_EQ(old.recorded().at("Kick"), (IsolationJournal::UserState{.soloed = true, .muted = false}));
  // The older text has no entry for deliveries. That reads as an empty list and does not make the
  // rest of the record unreadable.
  EXPECT_THAT(old.deadRunDeliveries(), IsEmpty());
  EXPECT_THAT(old.setAsideDeadDeliveries("Mix", finalDir), IsEmpty());
}

// ---- Failures: each thrown only after the isolation is undone, the first error kept --------------

// files: a failure of the file system, whose text the user reads as it stands (no prefix).
enum class Thrown { scripting, core, mismatch, files };

// One way for a bounce to fail. `arrange` gets the fixture and the request after Kick has been
// placed, so it may break either. `thrown` and `text` say which kind of error must come out and
// what it says.
struct FailureCase {
  const char* label;
  std::function<void(IsolatedBounceTest&, IsolatedBounceRequest&)> arrange;
  Thrown thrown;
  std::string text;  // contained in what()
  // False only in the row whose put-back fails as well, where Kick does stay soloed.
  bool isolationUndone = true;
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.label; }

class IsolatedBounceFailureTest : public IsolatedBounceTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(IsolatedBounceFailureTest, IsThrownAfterTheIsolationIsUndone) {
  const FailureCase& c = GetParam();
  place("Kick", "Kick", 0, 4800, 0.25f);
  IsolatedBounceRequest r = request();
  c.arrange(*this, r);

  // The error is kept and looked at afterwards, so a bounce that returns normally is caught by the
  // check below and does not pass by skipping the handlers.
  std::exception_ptr error;
  try {
    run(r);
  } catch (...) {
    error = std::current_exception();
  }
  ASSERT_TRUE(error);
  try {
    // Thrown again to sort it by type. The handlers for the special errors stand before the
    // general one, so each is reported as its own kind, and an error of a type not listed leaves
    // the test as a failure.
    std::rethrow_exception(error);
  } catch (const pt::PTSLError& e) {
    EXPECT_EQ(c.thrown, Thrown::scripting) << e.what();
    EXPECT_THAT(e.what(), HasSubstr(c.text));
  } catch (const BouncedFileFormatMismatch& e) {
    EXPECT_EQ(c.thrown, Thrown::mismatch) << e.what();
    EXPECT_THAT(e.what(), HasSubstr(c.text));
  } catch (const BouncedFilesError& e) {
    EXPECT_EQ(c.thrown, Thrown::files) << e.what();
    // Compared from the first character, where the other kinds may have the text anywhere, since a
    // prefix is exactly what must not be there.
    EXPECT_THAT(e.what(), testing::StartsWith(c.text));
  } catch (const CoreError& e) {
    EXPECT_EQ(c.thrown, Thrown::core) << e.what();
    EXPECT_THAT(e.what(), HasSubstr(c.text));
  }
  if (c.isolationUndone) {
    EXPECT_FALSE(track("Kick").soloed);
  }
  // Nothing reached the destination.
  EXPECT_THAT(namesIn(finalDir), IsEmpty());
}

// The same answer reads differently by command: a refused solo or selection becomes "Pro Tools is
// busy", while a refused export keeps the workstation's own words after "could not complete the
// export".
const auto kBusy = [] { return standin::ScriptingHost::errorPayload("PT_HostIsBusy", "the host is busy"); };

INSTANTIATE_TEST_SUITE_P(
    Failures, IsolatedBounceFailureTest,
    testing::Values(
        FailureCase{"isolationCallFails",
                    [](IsolatedBounceTest& t, auto&) { t.standIn->injectError(PTSLCommand::setTrackSoloState, kBusy()); },
                    Thrown::scripting, "Pro Tools is busy"},
        FailureCase{"theDiskIsFull",
                    [](IsolatedBounceTest& t, auto&) {
                      // The limit is far below what the print needs: 4800 frames of two channels
                      // at 3 bytes are 28800 bytes. The file is cut short after the render has
                      // begun.
                      t.standIn->ui().set(nlohmann::json{{"rendering", {{"noSpaceLeftAfterBytes", 1000}}}});
                    },
                    Thrown::files, "the disk is full: no space left in '"},
        FailureCase{"exportMixFails",
                    [](IsolatedBounceTest& t, auto&) { t.standIn->injectError(PTSLCommand::exportMix, kBusy()); },
                    Thrown::scripting, "Pro Tools could not complete the export: the host is busy"},
        FailureCase{"timelineSelectionFails",
                    [](IsolatedBounceTest& t, auto& r) {
                      // The dialog road is needed here, because the export road sends the range
                      // with its command and has no selection to fail.
                      r.format.bypassEffects = true;
                      t.standIn->injectError(PTSLCommand::setTimelineSelection, kBusy());
                    },
                    Thrown::scripting, "Pro Tools is busy"},
        FailureCase{"dialogFails",
                    [](IsolatedBounceTest& t, auto& r) {
                      r.format.bypassEffects = true;
                      // The return type is spelled out because the body does nothing but throw,
                      // and a lambda without a return statement would be taken to return nothing.
                      t.dialog.onBounce = [](const ProToolsBounceDialogPlan&) -> std::vector<std::string> {
                        throw CoreError::automationFailed("Bounce dialog: confirm button not found");
                      };
                    },
                    Thrown::core, "Bounce dialog: confirm button not found"},
        FailureCase{"dialogFailsAndThePutBackFailsToo",
                    [](IsolatedBounceTest& t, auto& r) {
                      r.format.bypassEffects = true;
                      t.dialog.onBounce = [&t](const ProToolsBounceDialogPlan&) -> std::vector<std::string> {
                        // Set up just before the dialog's own failure, so two errors meet. The
                        // first must reach the caller, as the one that says why the bounce failed.
                        t.standIn->injectError(PTSLCommand::setTrackSoloState, kBusy());
                        throw CoreError::automationFailed("Bounce dialog: confirm button not found");
                      };
                    },
                    Thrown::core, "Bounce dialog: confirm button not found", /*isolationUndone=*/false},
        FailureCase{"nothingWritten",
                    [](IsolatedBounceTest&, auto& r) { r.format.bypassEffects = true; },
                    Thrown::core, "Automation failed: Pro Tools wrote no file for Mix \u2014 nothing of that name in '"},
        FailureCase{"fileStaysEmpty",
                    [](IsolatedBounceTest& t, auto& r) {
                      r.format.bypassEffects = true;
                      t.dialog.onBounce = [&t](const ProToolsBounceDialogPlan&) {
                        // The file has the right name but no content, so it is found and waited
                        // for. That ends in a different error from the row before it, where there
                        // is no file at all.
                        writeAudio(t.bounceDir / "Mix.wav", 48000, 2, -1, 0);
                        return std::vector<std::string>{};
                      };
                    },
                    Thrown::core, "Bounce file never settled: Mix"},
        FailureCase{"wrongSampleRate",
                    [](IsolatedBounceTest&, auto& r) { r.format.sampleRate = 32000; },  // bounced at 48 kHz
                    Thrown::mismatch, "Mix.wav: 48 kHz instead of 32 kHz — not moved to the destination, left in '"},
        FailureCase{"wrongChannelsAndDepth",
                    [](IsolatedBounceTest& t, auto& r) {
                      r.format.bypassEffects = true;
                      t.dialog.onBounce = [&t](const ProToolsBounceDialogPlan&) {
                        // Three properties differ at once, and the message has to list them all,
                        // in the order channels, rate, depth.
                        writeAudio(t.bounceDir / "Mix.wav", 44100, 1, 4800, 0.25f, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
                        return std::vector<std::string>{};
                      };
                    },
                    Thrown::mismatch, "Mix.wav: 1 channels instead of 2, 44.1 kHz instead of 48 kHz, 16-bit instead of 24-bit"},
        FailureCase{"finalFolderMissing",
                    [](IsolatedBounceTest& t, auto& r) { r.finalDirectory = t.finalDir / "gone"; },
                    Thrown::files, "Bounce 'Mix' not delivered to '"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(IsolatedBounceTest, AFileOfTheWrongFormatStaysInTheBounceFolder) {
  place("Kick", "Kick", 0, 4800, 0.25f);
  IsolatedBounceRequest r = request();
  // The rate sent falls back to 48 kHz, but the file is measured against the 32 kHz that was asked
  // for, so the bounce is refused even though the workstation did as it was told.
  r.format.sampleRate = 32000;  // the stand-in writes 48 kHz
  EXPECT_THROW(run(r), BouncedFileFormatMismatch);
  EXPECT_THAT(namesIn(bounceDir), ElementsAre("Mix.wav"));
  EXPECT_THAT(namesIn(finalDir), IsEmpty());
}

// ---- Settling ------------------------------------------------------------------------------------

TEST_F(IsolatedBounceTest, AFileStillGrowingIsWaitedForUntilItStops) {
  IsolatedBounceRequest r = request();
  // No track is placed and none is isolated, so the pauses counted below belong to the settling
  // alone.
  r.isolate.clear();
  r.format.bypassEffects = true;
  const fs::path file = bounceDir / "Mix.wav";
  dialog.onBounce = [&](const ProToolsBounceDialogPlan&) {
    writeAudio(file, 48000, 2, 4800, 0.25f);
    return std::vector<std::string>{};
  };
  int pauses = 0;
  // The file grows over the first three looks, then settles once it has stayed the same for the
  // span a file seen growing is given.
  EXPECT_THAT(run(r, {},
                  [&](int pause) {
                    pauses = pause + 1;
                    // Pauses 0, 1 and 2 rewrite the file with 9600, 14400 and 19200 frames, each
                    // longer than the last. From pause 3 on it is left alone.
                    if (pause < 3) writeAudio(file, 48000, 2, 4800 * (pause + 2), 0.25f);
                  }),
              IsEmpty());
  // Three looks see the file grow, and then it must stay the same for the whole quiet span, so the
  // count is 3 plus the number of looks that fit into that span. It is worked out from the
  // constants, so it follows them when they change.
  EXPECT_EQ(pauses, (3 * BounceCompletion::kLookInterval + BounceCompletion::kGrowingQuietSpan) /
                        BounceCompletion::kLookInterval);
  // The last rewrite was 4800 * 4 = 19200 frames. A shorter file here would mean that the bounce
  // was delivered while it still grew.
  EXPECT_EQ(readWav(finalDir / "Mix.wav").info.frames, 4800 * 4);
}

// ---- Cancellation --------------------------------------------------------------------------------

TEST_F(IsolatedBounceTest, AStopDuringTheExportMixEndsTheBounceAfterPuttingTheSoloBack) {
  place("Kick", "Kick", 0, 4800, 0.25f);
  // Keeps the export from finishing, so the stop is sure to meet a bounce that is waiting for it.
  const auto gate = standIn->holdMediaTransfers();
  std::stop_source stop;
  auto bouncing = std::async(std::launch::async, [&] { return bouncer->bounce(request(), stop.get_token()); });
  while (sent(PTSLCommand::exportMix) == 0) std::this_thread::yield();
  stop.request_stop();
  // The gate is still closed at this point: the bounce must end, and have its solo put back,
  // without waiting for the export to complete.
  EXPECT_THROW(bouncing.get(), platform::CancellationError);
  EXPECT_FALSE(track("Kick").soloed);
  gate->release();
  EXPECT_THAT(namesIn(finalDir), IsEmpty());
}

TEST_F(IsolatedBounceTest, AStopDuringTheSettleWaitLeavesTheBounceInTheBounceFolder) {
  place("Kick", "Kick", 0, 4800, 0.25f);
  std::stop_source stop;
  // The stop comes in the first pause, when the render is written and the bounce is waiting for it
  // to settle. The finished file is left for the user to find and is not delivered.
  EXPECT_THROW(run(request(), stop.get_token(), [&](int) { stop.request_stop(); }), platform::CancellationError);
  EXPECT_FALSE(track("Kick").soloed);
  EXPECT_THAT(namesIn(bounceDir), ElementsAre("Mix.wav"));
  EXPECT_THAT(namesIn(finalDir), IsEmpty());
}

// ---- MP3 copies nobody asked for -----------------------------------------------------------------

TEST_F(IsolatedBounceTest, UnaskedMp3CopiesGoAndAddMp3IsSwitchedOffOncePerRun) {
  IsolatedBounceRequest r = request();
  r.isolate.clear();
  r.format.bypassEffects = true;
  // With the bounce folder as the destination nothing moves, so one listing shows both what was
  // removed and what was kept.
  r.finalDirectory = bounceDir;
  const auto old = fs::file_time_type::clock::now() - 1h;
  dialog.onBounce = [&](const ProToolsBounceDialogPlan& plan) {
    writeAudio(bounceDir / (plan.fileName + ".wav"), 48000, 2, 4800, 0.25f);
    std::ofstream(bounceDir / (plan.fileName + ".mp3")) << "id3";
    // A longer name and an extension in capitals: the clean-up goes by the start of the name and
    // ignores the case of the extension.
    std::ofstream(bounceDir / (plan.fileName + " copy.MP3")) << "id3";
    std::ofstream(bounceDir / "Other.mp3") << "id3";  // another bounce's
    return std::vector<std::string>{};
  };
  std::ofstream(bounceDir / "Mix old.mp3") << "id3";
  fs::last_write_time(bounceDir / "Mix old.mp3", old);  // written before this bounce

  // Starts the count of one attempt per run. The same call before the third bounce allows a new
  // attempt.
  bouncer->beginRun();
  EXPECT_THAT(run(r), IsEmpty());
  EXPECT_EQ(namesIn(bounceDir), (std::set<std::string>{"Mix.wav", "Mix old.mp3", "Other.mp3"}));
  EXPECT_EQ(dialog.turnOffCalls, 1);

  r.fileName = "Second";
  EXPECT_THAT(run(r), IsEmpty());
  // The copies are removed after each bounce, even when the switch is not tried again.
  EXPECT_FALSE(fs::exists(bounceDir / "Second.mp3"));
  EXPECT_EQ(dialog.turnOffCalls, 1);  // not again in the same run

  bouncer->beginRun();
  r.fileName = "Third";
  EXPECT_THAT(run(r), IsEmpty());
  EXPECT_EQ(dialog.turnOffCalls, 2);
}

TEST_F(IsolatedBounceTest, AnMp3BounceKeepsItsMp3) {
  IsolatedBounceRequest r = request();
  r.isolate.clear();
  r.format.bypassEffects = true;
  r.format.audioFormat = AudioFormat::mp3;
  dialog.onBounce = [&](const ProToolsBounceDialogPlan&) {
    // The encoder of libsndfile writes a real MP3, so the file can also stand up to the format
    // check.
    writeAudio(bounceDir / "Mix.mp3", 48000, 2, 48000, 0.25f, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III);
    return std::vector<std::string>{};
  };
  EXPECT_THAT(run(r), IsEmpty());
  EXPECT_THAT(namesIn(finalDir), ElementsAre("Mix.mp3"));
  // The format asked for is MP3 itself, so there is no unasked copy to look for and the option is
  // left alone.
  EXPECT_EQ(dialog.turnOffCalls, 0);
}

TEST_F(IsolatedBounceTest, AFailedAttemptToSwitchAddMp3OffIsNotRepeatedAndWarnsOnlyOfCopiesLeft) {
  dialog.onTurnOff = [] { throw CoreError::automationFailed("Bounce dialog: Add MP3 checkbox not found"); };
  // A minute back, so the files written next count as newer than the start of the bounce.
  const auto since = fs::file_time_type::clock::now() - 1min;
  std::ofstream(bounceDir / "Mix.mp3") << "id3";
  std::ofstream(bounceDir / "Mix 2.mp3") << "id3";

  // Every copy went: nothing to report although the option stays on.
  EXPECT_THAT(bouncer->removeUnaskedMp3(bounceDir, "Mix", since), IsEmpty());
  EXPECT_THAT(namesIn(bounceDir), IsEmpty());
  EXPECT_EQ(dialog.turnOffCalls, 1);
  // The failed attempt counts as the one attempt of the run, so a dialog that cannot be driven is
  // not opened again after each bounce.
  EXPECT_TRUE(bouncer->triedTurningOffAddMp3());

  std::ofstream(bounceDir / "Mix.mp3") << "id3";
  EXPECT_THAT(bouncer->removeUnaskedMp3(bounceDir, "Mix", since), IsEmpty());
  EXPECT_EQ(dialog.turnOffCalls, 1);
}

// ---- Delivery into the final folder --------------------------------------------------------------

TEST_F(IsolatedBounceTest, TheBounceFolderAsFinalFolderKeepsTheFileWhereItIs) {
  place("Kick", "Kick", 0, 4800, 0.25f);
  const fs::path throughLink = folder.path() / "Linked";
  fs::create_directory_symlink(bounceDir, throughLink);
  struct Case {
    const char* label;
    // The folder is written in three ways that lead to the same place: the same text, a path with
    // "." and a trailing separator, and a link. Comparing the text alone would recognise just the
    // first.
    fs::path finalDirectory;
  } cases[] = {{"sameText", bounceDir}, {"otherSpelling", bounceDir / "." / ""}, {"symbolicLink", throughLink}};
  for (const Case& c : cases) {
    IsolatedBounceRequest r = request();
    // Each case has a name of its own, so a file left by an earlier case cannot pass for the
    // result of a later one.
    r.fileName = std::string("Mix ") + c.label;
    r.finalDirectory = c.finalDirectory;
    EXPECT_THAT(run(r), IsEmpty()) << c.label;
    const auto mix = readWav(bounceDir / (r.fileName + ".wav"));
    EXPECT_EQ(mix.info.frames, 4800) << c.label;
  }
}

TEST_F(IsolatedBounceTest, AMoveThatFailsFailsTheBounceAndNamesTheFilesLeftBehind) {
  place("Kick", "Kick", 0, 4800, 0.25f);
  IsolatedBounceRequest r = request();
  // Gives two files, "Mix.L.wav" and "Mix.R.wav", so one can be delivered while the other fails.
  r.format.fileFormat = FileFormat::multipleMono;
  // Something that is not a file already holds the right channel's name in the destination.
  fs::create_directories(finalDir / "Mix.R.wav" / "keep");

  try {
    run(r);
    // Reached only if nothing was thrown. The solo and the folders are checked after the handler,
    // so a failure must also leave the session and both folders in a known state.
    FAIL() << "the bounce was reported as delivered";
  } catch (const BouncedFilesError& e) {
    const std::string text = e.what();
    EXPECT_THAT(text, testing::StartsWith("Bounce 'Mix' not delivered to '" + finalDir.string() + "': "));
    EXPECT_THAT(text, HasSubstr("Mix.R.wav: "));
    EXPECT_THAT(text, HasSubstr("left in '" + bounceDir.string() + "'"));
  }
  EXPECT_FALSE(track("Kick").soloed);
  // The left channel has already moved and is not brought back; the right one stays in the bounce
  // folder, which is what the message tells the user.
  EXPECT_THAT(namesIn(bounceDir), ElementsAre("Mix.R.wav"));
  EXPECT_EQ(namesIn(finalDir), (std::set<std::string>{"Mix.L.wav", "Mix.R.wav"}));
  // The folder in the way still stands, so the move neither removed nor replaced it.
  EXPECT_TRUE(fs::is_directory(finalDir / "Mix.R.wav"));
}

TEST_F(IsolatedBounceTest, ASameNamedFileInTheDestinationIsReplacedAndOlderFilesOfTheNameMoveToo) {
  place("Kick", "Kick", 0, 4800, 0.25f);
  // 10 frames, so the check on 4800 frames below can tell the old file from the new one.
  writeAudio(finalDir / "Mix.wav", 48000, 2, 10, 0.5f);
  // Its name begins with that of the bounce, and that is enough for it to be delivered along with
  // the new file.
  writeAudio(bounceDir / "Mix (earlier).wav", 48000, 2, 10, 0.5f);
  EXPECT_THAT(run(request()), IsEmpty());
  EXPECT_EQ(readWav(finalDir / "Mix.wav").info.frames, 4800);
  EXPECT_EQ(namesIn(finalDir), (std::set<std::string>{"Mix.wav", "Mix (earlier).wav"}));
}

// ---- Normalising and re-import -------------------------------------------------------------------

TEST_F(IsolatedBounceTest, NormalisingGivesAMultipleMonoPairOneGainAndReimportsBothFiles) {
  place("Bass", "Bass.L", 0, 4800, 0.25f, "TF_Stereo", 1);
  // The right side is twice as loud as the left, so a gain worked out per file would show: it
  // would bring both to 1.0 and lose the balance between them.
  place("Bass", "Bass.R", 0, 4800, 0.5f, "TF_Stereo", 2);
  struct Case {
    const char* label;
    FileFormat fileFormat;
    // On raises the louder side to full scale: 0.5 needs a gain of 2, which takes the pair to 0.5
    // and 1.0. Overload acts only on peaks that are too high, so 0.25 and 0.5 stay as they are,
    // just as with off.
    Normalize normalize;
    std::vector<std::pair<std::string, std::vector<float>>> peaks;  // file -> channel peaks
  } cases[] = {
      {"stereoOn", FileFormat::interleaved, Normalize::on, {{"stereoOn.wav", {0.5f, 1.0f}}}},
      {"pairOn", FileFormat::multipleMono, Normalize::on, {{"pairOn.L.wav", {0.5f}}, {"pairOn.R.wav", {1.0f}}}},
      {"pairOverloadOnlyLowers", FileFormat::multipleMono, Normalize::overload,
       {{"pairOverloadOnlyLowers.L.wav", {0.25f}}, {"pairOverloadOnlyLowers.R.wav", {0.5f}}}},
      {"pairOff", FileFormat::multipleMono, Normalize::off, {{"pairOff.L.wav", {0.25f}}, {"pairOff.R.wav", {0.5f}}}},
  };
  for (const Case& c : cases) {
    // Forgets the imports of the cases before, so the count of one below belongs to this case.
    standIn->clearRequests();
    IsolatedBounceRequest r = request();
    r.isolate = {"Bass"};  // the tracks earlier cases imported stay silent
    r.fileName = c.label;
    r.format.fileFormat = c.fileFormat;
    r.format.addToProject = true;
    r.normalize = c.normalize;
    EXPECT_THAT(run(r), IsEmpty()) << c.label;
    for (const auto& [name, peaks] : c.peaks) {
      const auto file = readWav(finalDir / name);
      ASSERT_EQ(file.channelPeaks.size(), peaks.size()) << name;
      for (std::size_t i = 0; i < peaks.size(); ++i) EXPECT_NEAR(file.channelPeaks[i], peaks[i], 0.001f) << name;
    }
    const auto imports = standIn->requests(PTSLCommand::importAudio);
    // A pair goes back in one call with two files and not in two calls.
    ASSERT_EQ(imports.size(), 1u) << c.label;
    std::vector<std::string> imported;
    const platform::Value body = platform::JsonCoding::read(imports.front().body);
    if (const auto* audio = body.dictionaryIf()->find("audio_data")) {
      for (const auto& file : *audio->dictionaryIf()->find("file_list")->arrayIf()) imported.push_back(*file.stringIf());
    }
    std::vector<std::string> expected;
    // The paths are those in the final folder, left before right, so the session refers to the
    // delivered files and not to the place they were bounced to.
    for (const auto& [name, peaks] : c.peaks) expected.push_back((finalDir / name).string());
    EXPECT_EQ(imported, expected) << c.label;
  }
}

TEST_F(IsolatedBounceTest, AFailedNormaliseOrReimportIsAWarningOnTheDeliveredBounce) {
  place("Kick", "Kick", 0, 4800, 0.25f);
  struct Case {
    const char* label;
    // Whether the workstation writes a file no audio reader can open (normalising then fails).
    bool unreadableFile;
    // Whether the workstation refuses the re-import.
    bool importRefused;
    std::vector<std::string> warningStarts;
  } cases[] = {
      {"both go through", false, false, {}},
      // Neither the normaliser nor the workstation can read it.
      {"unreadable file", true, false,
       {"Mix: not normalised \u2014 ", "Mix: not re-imported into the session \u2014 "}},
      {"re-import refused", false, true, {"Mix: not re-imported into the session \u2014 "}},
  };
  for (const Case& c : cases) {
    // Each case starts with an empty destination, so a file found there at the end was delivered
    // by that case.
    fs::remove_all(finalDir);
    fs::create_directories(finalDir);
    IsolatedBounceRequest r = request();
    r.format.bypassEffects = true;
    r.format.addToProject = true;
    r.normalize = Normalize::on;
    dialog.onBounce = [&](const ProToolsBounceDialogPlan&) {
      if (c.unreadableFile) {
        // The file has a size, so it settles like any other, but no reader can make sense of it.
        // It is still delivered, so the format check must let through what it cannot measure.
        std::ofstream(bounceDir / "Mix.wav") << std::string(4096, 'x');
      } else {
        writeAudio(bounceDir / "Mix.wav", 48000, 2, 4800, 0.25f);
      }
      return std::vector<std::string>{};
    };
    // Injected once for this case. In the case of the unreadable file the import fails without it,
    // because the workstation cannot read the file either.
    if (c.importRefused) standIn->injectError(PTSLCommand::importAudio, kBusy());

    const std::vector<std::string> warnings = run(r);
    // Fatal, because the loop below uses the same index for both lists.
    ASSERT_EQ(warnings.size(), c.warningStarts.size()) << c.label << ": " << testing::PrintToString(warnings);
    for (std::size_t i = 0; i < warnings.size(); ++i) {
      EXPECT_THAT(warnings[i], testing::StartsWith(c.warningStarts[i])) << c.label;
      // The text must go on after the fixed beginning, since that is where the user learns why it
      // failed.
      EXPECT_GT(warnings[i].size(), c.warningStarts[i].size()) << c.label << ": the reason is missing";
    }
    // The file is delivered either way.
    EXPECT_EQ(namesIn(finalDir), (std::set<std::string>{"Mix.wav"})) << c.label;
  }
}

// ---- Names that cannot be one file name ----------------------------------------------------------

TEST_F(IsolatedBounceTest, ANameThatIsNotOneSafeFileNameIsRefusedBeforeAnythingIsTouched) {
  place("Kick", "Kick", 0, 4800, 0.25f);
  // A file name may have 255 bytes, and the ending counts: 252 + 4 for ".wav" and 250 + 6 for
  // ".L.wav" both make 256. The name with the zero byte is given its length of 10, or it would end
  // at "Mix" and be accepted.
  struct Case {
    std::string fileName;
    FileFormat fileFormat;
  } cases[] = {
      {"", FileFormat::interleaved},
      {".", FileFormat::interleaved},
      {"..", FileFormat::interleaved},
      {"../Escape", FileFormat::interleaved},
      {"Sub/Mix", FileFormat::interleaved},
      {std::string("Mix\0Hidden", 10), FileFormat::interleaved},
      {std::string(252, 'a'), FileFormat::interleaved},   // 256 bytes with ".wav"
      {std::string(250, 'a'), FileFormat::multipleMono},  // 256 bytes with ".L.wav"
  };
  for (const Case& c : cases) {
    // Makes the counts of zero at the end of the loop speak for this name alone.
    standIn->clearRequests();
    IsolatedBounceRequest r = request();
    r.fileName = c.fileName;
    r.format.fileFormat = c.fileFormat;
    try {
      run(r);
      // Not fatal, so the names that follow are still tried after one has been accepted.
      ADD_FAILURE() << "accepted '" << c.fileName << "'";
    } catch (const CoreError& e) {
      EXPECT_EQ(e.kind(), CoreError::Kind::invalidState);
      EXPECT_THAT(e.localizedDescription(), testing::StartsWith(std::string(ProToolsBouncedFiles::kUnsafeNamePrefix)));
    }
    // No solo call means the name was refused before the isolation, so there is nothing in the
    // session to put back.
    EXPECT_EQ(sent(PTSLCommand::setTrackSoloState), 0u);
    EXPECT_EQ(sent(PTSLCommand::exportMix), 0u);
  }
  // The longest names that fit are bounced.
  IsolatedBounceRequest longest = request();
  // 251 bytes and the 4 of ".wav" make exactly 255, one less than the refused name of 252. This
  // guards the limit from the other side.
  longest.fileName = std::string(251, 'a');
  EXPECT_THAT(run(longest), IsEmpty());
  EXPECT_TRUE(fs::exists(finalDir / (longest.fileName + ".wav")));
}

}  // namespace
}  // namespace orvin2
