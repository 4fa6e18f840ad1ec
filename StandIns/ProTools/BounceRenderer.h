// BounceRenderer: the stand-in workstation's one bounce engine. Both ways of bouncing reach it: the
// scripting interface's ExportMix (MediaTransfer reads the request into a BounceJob) and the Bounce
// Mix dialog of the user interface (which builds its job from the session's persistent bounce
// settings, StandInBounceSettings). It renders real audio files from the session's clips:
//
//   - the range: the job's, else the timeline selection, else session start to the last clip end;
//   - the audible tracks: the soloed ones when any is soloed, else all, minus muted and inactive
//     ones;
//   - each mix source sums the audible tracks whose output it is, directly or through chains of
//     buses into aux inputs or routing folders in which every hop is audible; an inactive bus or
//     output path (StandInIOPath::active) carries nothing, as a source or along the way;
//   - a mono track's first channel panned (left min(1, 1 - p/100), right min(1, 1 + p/100)), a
//     stereo track's two channels (a mono file on both, one file of a split-stereo pair on its own
//     side), each track's effect gain unless the job bypasses effects;
//   - converted to the job's sample rate (libsoxr), written as WAV, AIFF (PCM 16 or 24 bit, or
//     32-bit float) or MP3 (constant bit rate), interleaved, mono (the average of both sides) or
//     multiple mono (".L" and ".R" files); a file of the same name is replaced;
//   - with the session's "Add MP3" setting on, a WAV or AIFF bounce also writes "<name>.mp3".
//
// Offline the files are written as fast as they can be; in real time they are written
// progressively over the mix's length times the real-time factor, on the stand-in's clock, so tests
// on a VirtualClock step through a real-time bounce without sleeping. Progress goes to a callback
// after every written block; a stop request ends the bounce between blocks, leaving what was
// written (a valid but short file).
//
// Switches (RenderingSwitches, set through the user interface's switches) bend the outcome for the
// helper's failure paths: another real-time factor, files that keep growing after the answer, an
// empty file, a wrong rate or channel count, a refused mix source, a bounce held mid-way until the
// switch is cleared or the bounce is stopped.
//
// The renderer keeps what it wrote (BouncedFileRecord) and which files are still growing, for the
// stand-in's observable state.
//
// Thread-safe: render() may be called from any thread, holding no lock of the session store (the
// caller passes a copy of the session). Bounces run one at a time, as the workstation has one bounce
// engine: a render waits for the one in progress (files still growing after their answer do not
// count).
// The destructor (or stop()) ends every bounce in progress and every growing file, and joins the
// threads that grow them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "Platform/Concurrency/Sleeper.h"
#include "StandIns/ProTools/AudioFileIO.h"
#include "StandIns/ProTools/CommandRefusal.h"
#include "StandIns/ProTools/SessionDocument.h"

namespace standin {

// How a bounce lays its channels out.
enum class BounceLayout : std::uint8_t {
  interleaved,   // one stereo file
  mono,          // one mono file, the average of both sides
  multipleMono,  // "<name>.L.<ext>" and "<name>.R.<ext>"
};

// What a mix source names: an output path or a bus of the session's I/O configuration.
enum class MixSourceKind : std::uint8_t { output, bus };

struct BounceMixSource {
  MixSourceKind kind = MixSourceKind::output;
  std::string name;

  friend bool operator==(const BounceMixSource&, const BounceMixSource&) = default;
};

// A range of the timeline in samples of the session's rate, [start, end).
struct BounceRange {
  std::int64_t start = 0;
  std::int64_t end = 0;

  friend bool operator==(const BounceRange&, const BounceRange&) = default;
};

// What one bounce renders.
struct BounceJob {
  // The file's name as asked: the type's extension is added unless the name already ends in one of
  // that type (any letter case).
  std::string fileName;
  BounceFileType fileType = BounceFileType::wav;
  BounceLayout layout = BounceLayout::interleaved;
  // 16, 24, or 32 (float); not used for MP3.
  std::int32_t bitDepth = 24;
  std::int32_t sampleRate = 48000;
  // MP3's constant bit rate in kbit/s (128, 256 or 320); also the Add MP3 copy's.
  std::int32_t mp3BitRateKbps = 320;
  // Mixed together in order; each must name an output path or bus of its kind.
  std::vector<BounceMixSource> sources;
  // None: the timeline selection, or session start to the last clip end when nothing is selected.
  std::optional<BounceRange> range;
  bool offline = true;
  // Leaves every track's effect gain out (the dialog's "Bypass Effects").
  bool bypassEffects = false;
  // Where the files go; empty: the session's "Bounced Files" folder (created when missing).
  std::filesystem::path folder;
};

// The rendering switches (see UiSwitches: "rendering").
struct RenderingSwitches {
  // Seconds of clock time per second of audio in a real-time bounce; none: the environment's
  // PROTOOLS_STANDIN_REALTIME_FACTOR, else 0.05.
  std::optional<double> realtimeFactor;
  // The last half of each file is written over this long after the bounce has answered, in blocks
  // every 100 ms, as a workstation still flushing its file.
  std::int64_t keepsGrowingMs = 0;
  // Every file of the bounce stays 0 bytes long.
  bool zeroByteFile = false;
  // When not 0, the files are written (and their headers say) this sample rate / channel count
  // instead of the job's.
  std::int32_t wrongSampleRate = 0;
  std::int32_t wrongChannels = 0;
  // Mix sources refused as if the session had none of that name: "<name>" refuses both kinds,
  // "<name> (Output)" or "<name> (Bus)" one kind only.
  std::set<std::string> refusedSources;
  // A bounce writes the first half of its files and then waits until this is cleared or the
  // bounce is stopped.
  bool held = false;
  // How many held bounces, counted from the renderer's first, have been let go with `held` still
  // set: raising it to n lets the held bounces up to the n-th go on while every later one is held
  // as it reaches its half, so a caller can release the bounces of a job one by one without a
  // moment in which the next one starts unheld. A count, not a step, so that setting it again
  // changes nothing.
  std::int64_t releasedHeld = 0;
  // From the moment this is set, the bounces together write this many more bytes of audio, then
  // the disk is out of space:
  // the bounce's files stop there (left as they are, cut short), and the bounce fails with the
  // drive's "No space left on device". None: room enough.
  std::optional<std::int64_t> noSpaceLeftAfterBytes;

  // Reads the "rendering" switch object: every member optional, as the names above
  // ("realtimeFactor", "keepsGrowingMs", "zeroByteFile", "wrongSampleRate", "wrongChannels",
  // "refusedSources", "held", "releasedHeld", "noSpaceLeftAfterBytes", which takes null for none); unknown members and wrong types throw std::invalid_argument. Members
  // absent keep the values of `current`.
  static RenderingSwitches decode(const nlohmann::json& json, RenderingSwitches current);
  nlohmann::json encode() const;
  friend bool operator==(const RenderingSwitches&, const RenderingSwitches&) = default;
};

// One bounce's progress, after each written block.
struct BounceProgress {
  std::int64_t framesWritten = 0;  // at the job's rate
  std::int64_t totalFrames = 0;
  // Clock time still to go in a real-time bounce; 0 offline.
  platform::Clock::Duration remaining{};
};

// A file a bounce wrote, as the observable state lists it.
struct BouncedFileRecord {
  std::filesystem::path path;
  BounceFileType fileType = BounceFileType::wav;
  std::int32_t channels = 0;
  std::int32_t sampleRate = 0;
  std::int32_t bitDepth = 0;  // 0 for MP3
  std::int64_t frames = 0;    // as written so far; the full length once complete
  platform::Clock::WallTime written{};
  // Whether the file is finished whole: false while it is still being written (by its bounce, or
  // growing after the answer) and for good when its bounce was stopped before the end.
  bool complete = true;
};

// What render() made.
struct BounceOutcome {
  std::vector<std::filesystem::path> files;  // the bounce's own files, then the Add MP3 copy
  std::int64_t frames = 0;                   // the mix's length at the job's rate
  bool stopped = false;                      // stopped before the end; the files are incomplete
};

class BounceRenderer {
 public:
  using ProgressCallback = std::function<void(const BounceProgress&)>;

  // The default real-time factor, and the environment variable that changes it.
  static constexpr double kDefaultRealtimeFactor = 0.05;
  static constexpr std::string_view kRealtimeFactorVariable = "PROTOOLS_STANDIN_REALTIME_FACTOR";

  // Waits (real time, growing files, holds) on `clock`, which must outlive the renderer. Calls
  // `onActivity` (when given; holding none of its locks) whenever a file starts or stops growing.
  explicit BounceRenderer(platform::Sleeper& clock, std::function<void()> onActivity = {});
  ~BounceRenderer();
  BounceRenderer(const BounceRenderer&) = delete;
  BounceRenderer& operator=(const BounceRenderer&) = delete;

  // Renders `job` from `session` (a copy the caller owns). Checks first, writing nothing when a
  // check fails (CommandRefusal, the scripting interface's error type and message): each mix source
  // exists as its kind and is not refused by a switch ("PT_InvalidParameter", "Invalid mix source
  // '<name>' (<Output|Bus>)"), the range is not empty ("PT_NoSelection"). `beforeWriting` runs once
  // the checks have passed. Then writes the files, calling `progress` after every block, until done
  // or `stop` (or stop()) asks it to end. Throws CommandRefusal ("PT_RecordDrive") when a file
  // cannot be written.
  BounceOutcome render(const SessionDocument& session, const BounceJob& job, std::stop_token stop = {},
                       const ProgressCallback& progress = {}, const std::function<void()>& beforeWriting = {});

  // The switches from now on; clearing `held` lets held bounces go on.
  void setSwitches(RenderingSwitches switches);
  RenderingSwitches switches() const;

  // Every file written so far, oldest first (a file written again appears again).
  std::vector<BouncedFileRecord> bouncedFiles() const;
  // The files still being written: by a bounce in progress, or growing after its answer.
  std::vector<std::filesystem::path> growingFiles() const;
  // Both of the above as the observable state shows them:
  // {"bounced": [{"path", "format", "frames", "written", "complete"}], "growing": [paths]}.
  nlohmann::json state() const;

  // Ends every bounce in progress (as stopped) and every growing file at once, and joins their
  // threads; a later bounce stops before it writes anything. For the stand-in's end. Idempotent.
  void stop();

  // The real-time factor a bounce uses under `switches`.
  static double realtimeFactor(const RenderingSwitches& switches);

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace standin
