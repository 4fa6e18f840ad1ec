/*
 * Runs one bounce on a thread of its own and turns the session's stored settings into the job it
 * renders. jobFor maps the dialog's labels to a BounceJob; the constructor hands job, session and
 * stop token to the render function, whose progress callback updates what progressText shows. The
 * thread and its readers share remaining_ and result_ under mutex_, while finished_ is atomic. The
 * thread works through this, so the destructor must join it before the members go.
 */
#include "StandIns/ProTools/UI/DialogBounce.h"

#include <algorithm>
#include <exception>

#include <fmt/format.h>

namespace standin::ui {

namespace {

// The label must match exactly: an empty or unknown one, or "96kHz" without the space, gives
// 48000.
std::int32_t dialogBounceRate(std::string_view label) {
  if (label == "44.1 kHz") return 44100;
  if (label == "88.2 kHz") return 88200;
  if (label == "96 kHz") return 96000;
  if (label == "176.4 kHz") return 176400;
  if (label == "192 kHz") return 192000;
  return 48000;
}

// Only the first two characters count, and a label that starts with neither 16 nor 32 gives 24.
std::int32_t dialogBounceDepth(std::string_view label) {
  if (label.starts_with("16")) return 16;
  if (label.starts_with("32")) return 32;
  return 24;
}

}  // namespace

BounceJob DialogBounce::jobFor(const SessionDocument& session) {
  const StandInBounceSettings& settings = session.bounceSettings;
  BounceJob job;
  job.fileName = settings.lastFileName.empty() ? std::string("Untitled") : settings.lastFileName;
  job.fileType = settings.fileType == "AIFF"  ? BounceFileType::aiff
                 : settings.fileType == "MP3" ? BounceFileType::mp3
                                              : BounceFileType::wav;
  job.layout = settings.fileFormat == "Mono"            ? BounceLayout::mono
               : settings.fileFormat == "Multiple mono" ? BounceLayout::multipleMono
                                                        : BounceLayout::interleaved;
  job.bitDepth = dialogBounceDepth(settings.bitDepth);
  job.sampleRate = dialogBounceRate(settings.sampleRate);
  // Decides the source's kind by exact name; with no outputs, or no match, the name is taken as a
  // bus.
  const bool isOutput = std::any_of(session.outputs.begin(), session.outputs.end(),
                                    [&](const StandInIOPath& path) { return path.name == settings.mixSource; });
  job.sources = {BounceMixSource{isOutput ? MixSourceKind::output : MixSourceKind::bus, settings.mixSource}};
  job.offline = settings.offline;
  job.bypassEffects = settings.bypassEffects;
  return job;
}

std::string DialogBounce::progressText(std::chrono::milliseconds remaining) {
  // Rounds up to whole seconds, so 2001 ms reads 0:03 and 0:00 appears only when nothing is left;
  // a negative rest counts as zero.
  const auto seconds = std::max<std::int64_t>(0, (remaining.count() + 999) / 1000);
  return fmt::format("Bouncing\u2026 Time Remaining {}:{:02}", seconds / 60, seconds % 60);
}

DialogBounce::DialogBounce(Render render, SessionDocument session, BounceJob job) : job_(std::move(job)) {
  thread_ = std::jthread([this, render = std::move(render), session = std::move(session)](std::stop_token stop) {
    std::string result;
    try {
      const BounceOutcome outcome = render(session, job_, stop, [this](const BounceProgress& progress) {
        const std::lock_guard lock(mutex_);
        remaining_ = std::chrono::duration_cast<std::chrono::milliseconds>(progress.remaining);
      });
      result = outcome.stopped ? "stopped" : "complete";
    } catch (const CommandRefusal& refusal) {
      result = refusal.type + ": " + refusal.message;
    } catch (const std::exception& error) {
      result = error.what();
    }
    {
      // Result first, finished_ after: a reader that sees finished() true then finds the final
      // text in result().
      const std::lock_guard lock(mutex_);
      result_ = std::move(result);
      remaining_ = std::chrono::milliseconds(0);
    }
    finished_ = true;
  });
}

DialogBounce::~DialogBounce() {
  thread_.request_stop();
  if (thread_.joinable()) thread_.join();
}

std::string DialogBounce::progressText() const {
  const std::lock_guard lock(mutex_);
  return progressText(remaining_);
}

std::string DialogBounce::result() const {
  const std::lock_guard lock(mutex_);
  return result_;
}

}  // namespace standin::ui
