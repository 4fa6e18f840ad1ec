// The drop-task vocabulary's behaviour: families, the host edit mode, the requests' rules, results,
// failures, progress, the terminal recorder and the handler's default answers.
#include <cmath>
#include <cstdio>
#include <string>

#include "Platform/Coding/Encoder.h"
#include "Platform/Coding/NumberText.h"
#include "Platform/Text/Graphemes.h"
#include "VardaAAXPanelKit/AAXPanel/PanelHostEditMode.h"
#include "VardaAAXPanelKit/AAXPanel/PanelHostEditModeError.h"
#include "VardaAAXPanelKit/AAXPanel/PanelTaskFailure.h"
#include "VardaAAXPanelKit/AAXPanel/PanelTaskFamily.h"
#include "VardaAAXPanelKit/AAXPanel/PanelTaskHandler.h"
#include "VardaAAXPanelKit/AAXPanel/PanelTaskProgress.h"
#include "VardaAAXPanelKit/AAXPanel/PanelTaskRequestError.h"
#include "VardaAAXPanelKit/AAXPanel/PanelTaskRequests.h"
#include "VardaAAXPanelKit/AAXPanel/PanelTaskResult.h"
#include "VardaAAXPanelKit/AAXPanel/PanelTaskResultError.h"
#include "VardaAAXPanelKit/AAXPanel/PanelTaskTerminalRecorder.h"

namespace varda::panelkit {

namespace {

// Lower case without leading zeros: 5 gives "5" and 0xFFF8 gives "fff8". A 32-bit value needs at
// most eight digits and the closing NUL, so the 16-byte buffer cannot cut it short.
std::string TaskModelHex(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%x", value);
  return text;
}

// A std::string may hold a NUL within its length; find() searches the full length, where a C
// string function would stop at the first one.
bool TaskModelHasNUL(const std::string& text) { return text.find('\0') != std::string::npos; }

// Shared by the four request constructors. The error names the field "drag_data", not the coding
// key "dragData".
void CheckTaskDragData(const std::string& dragData) {
  if (TaskModelHasNUL(dragData)) throw PanelTaskRequestError::embeddedNUL("drag_data");
}

// Preserving unknown modifiers lets a request be decoded and encoded again with the host's word
// unchanged. A base above 4 still throws PanelHostEditModeError from here.
PanelHostEditMode DecodeTaskEditMode(const platform::Decoder& decoder, std::string_view key) {
  return PanelHostEditMode(decoder.decode<std::uint32_t>(key), PanelHostEditMode::UnknownModifierPolicy::preserve);
}

}  // namespace

// ---- Families ----

std::optional<PanelTaskFamily> panelTaskFamily(std::uint32_t rawValue) {
  // Searches the list rather than casting, so a family added to the enum is refused here until it
  // is also in kAllPanelTaskFamilies.
  for (PanelTaskFamily family : kAllPanelTaskFamilies) {
    if (static_cast<std::uint32_t>(family) == rawValue) return family;
  }
  return std::nullopt;
}

std::string_view panelTaskFamilyName(PanelTaskFamily family) {
  switch (family) {
    case PanelTaskFamily::dropToTrack: return "dropToTrack";
    case PanelTaskFamily::dropToTimeline: return "dropToTimeline";
    case PanelTaskFamily::dropToHost: return "dropToHost";
    case PanelTaskFamily::dropToFile: return "dropToFile";
  }
  // Reached only by a value cast into the enum that matches no enumerator.
  return "unknown";
}

// ---- Host edit mode ----

PanelHostEditModeError::PanelHostEditModeError(Kind kind, std::uint16_t value)
    : std::runtime_error(kind == Kind::unsupportedBase ? "unsupported host edit mode base 0x" + TaskModelHex(value)
                                                       : "unknown host edit mode modifiers 0x" + TaskModelHex(value)),
      kind_(kind),
      value_(value) {}

std::optional<PanelHostEditMode::Base> panelHostEditModeBase(std::uint16_t rawValue) {
  // The bases run from 0 to 4 without a gap, so one upper bound is enough to make the cast land on
  // a named case. Zero is accepted and means Base::unknown.
  if (rawValue > 4) return std::nullopt;
  return static_cast<PanelHostEditMode::Base>(rawValue);
}

PanelHostEditMode::PanelHostEditMode(std::uint32_t rawValue, UnknownModifierPolicy policy) {
  const auto baseValue = static_cast<std::uint16_t>(rawValue & 0xFFFFu);
  const auto decodedBase = panelHostEditModeBase(baseValue);
  if (!decodedBase) throw PanelHostEditModeError(PanelHostEditModeError::Kind::unsupportedBase, baseValue);
  // The mask clears the three known flags from the upper half. For the word 0x000D0003 the upper
  // half is 0x000D: override (1) and snap to grid (4) are known, 0x0008 is left as unknown, and
  // the base is 3, spot. Under reject the same word throws with the value 0x0008.
  const auto unknown = static_cast<std::uint16_t>((rawValue >> 16) & 0xFFF8u);
  if (policy == UnknownModifierPolicy::reject && unknown != 0) {
    throw PanelHostEditModeError(PanelHostEditModeError::Kind::unknownModifierBits, unknown);
  }
  base = *decodedBase;
  isOverride = (rawValue & (1u << 16)) != 0;
  isRelative = (rawValue & (1u << 17)) != 0;
  snapsToGrid = (rawValue & (1u << 18)) != 0;
  unknownModifierBits = unknown;
}

// Rebuilds the word from its parts: 0x0008 with override and snap to grid gives 0x000D, and with
// base spot 0x000D0003. The three low bits of unknownModifierBits have to be clear, since a bit
// set there would come out as one of the known flags.
std::uint32_t PanelHostEditMode::rawValue() const {
  std::uint32_t upper = unknownModifierBits;
  if (isOverride) upper |= 1u;
  if (isRelative) upper |= 2u;
  if (snapsToGrid) upper |= 4u;
  return static_cast<std::uint32_t>(base) | (upper << 16);
}

// ---- Requests ----

PanelTaskRequestError PanelTaskRequestError::emptyTrackIdentifier(std::size_t index) {
  // The index counts from zero and is also kept as text in the error's detail, so the first track
  // is reported as "track identifier 0 is empty".
  return PanelTaskRequestError(Kind::emptyTrackIdentifier, std::to_string(index),
                               "track identifier " + std::to_string(index) + " is empty");
}

PanelTaskRequestError PanelTaskRequestError::embeddedNUL(std::string field) {
  // The message is built before the call because field is moved in the same argument list, where
  // the order of evaluation is not fixed.
  const std::string message = field + " contains a NUL byte";
  return PanelTaskRequestError(Kind::embeddedNUL, std::move(field), message);
}

PanelTaskRequestError PanelTaskRequestError::directoryNotAbsoluteFileURL(std::string url) {
  // The message names only the scheme, or "no scheme"; the full URL travels in the error's detail.
  // As above, the text is read before it is moved away.
  const std::string message = PanelURL(url).scheme().value_or("no scheme") + " is not an absolute file directory";
  return PanelTaskRequestError(Kind::directoryNotAbsoluteFileURL, std::move(url), message);
}

PanelTaskRequestError PanelTaskRequestError::noTargetTracks() {
  return PanelTaskRequestError(Kind::noTargetTracks, {}, "the task named no target track");
}

PanelTrackTarget PanelTrackTarget::decode(const platform::Decoder& decoder) {
  // Takes the values as they come: the stem format is not compared with the supported set, and an
  // empty identifier is caught later by the request that holds the target.
  return PanelTrackTarget{decoder.decode<std::string>("identifier"), decoder.decode<std::uint32_t>("stemFormatRawValue")};
}

platform::Value PanelTrackTarget::encode() const {
  return platform::KeyedEncoder().encode("identifier", identifier).encode("stemFormatRawValue", stemFormatRawValue).value();
}

PanelDropToTrackRequest::PanelDropToTrackRequest(std::vector<PanelTrackTarget> tracks, PanelHostEditMode hostEditMode,
                                                 std::int64_t timeSamples, std::string dragData)
    : tracks_(std::move(tracks)), hostEditMode_(hostEditMode), timeSamples_(timeSamples), dragData_(std::move(dragData)) {
  // The checks read the members, because the parameters have been moved from by now. An empty list
  // is refused first, then the tracks are checked in order, so the lowest faulty index is the one
  // reported; the drag data comes last.
  if (tracks_.empty()) throw PanelTaskRequestError::noTargetTracks();
  for (std::size_t i = 0; i < tracks_.size(); ++i) {
    if (tracks_[i].identifier.empty()) throw PanelTaskRequestError::emptyTrackIdentifier(i);
    if (TaskModelHasNUL(tracks_[i].identifier)) throw PanelTaskRequestError::embeddedNUL("track_id");
  }
  CheckTaskDragData(dragData_);
}

// Goes through the checking constructor, so a decoded request obeys the same rules as one built in
// code, and a broken rule surfaces as PanelTaskRequestError rather than as a decoding error.
PanelDropToTrackRequest PanelDropToTrackRequest::decode(const platform::Decoder& decoder) {
  return PanelDropToTrackRequest(decoder.decode<std::vector<PanelTrackTarget>>("tracks"),
                                 DecodeTaskEditMode(decoder, "hostEditMode"), decoder.decode<std::int64_t>("timeSamples"),
                                 decoder.decode<std::string>("dragData"));
}

// The edit mode is written as its single raw word, the form DecodeTaskEditMode reads, so unknown
// modifier bits survive the trip.
platform::Value PanelDropToTrackRequest::encode() const {
  return platform::KeyedEncoder()
      .encode("tracks", tracks_)
      .encode("hostEditMode", hostEditMode_.rawValue())
      .encode("timeSamples", timeSamples_)
      .encode("dragData", dragData_)
      .value();
}

PanelDropToTimelineRequest::PanelDropToTimelineRequest(PanelHostEditMode hostEditMode, std::int64_t timeSamples,
                                                       std::string dragData)
    : hostEditMode_(hostEditMode), timeSamples_(timeSamples), dragData_(std::move(dragData)) {
  // Only the drag data has a rule; timeSamples may be any signed 64-bit number, negative ones
  // included.
  CheckTaskDragData(dragData_);
}

PanelDropToTimelineRequest PanelDropToTimelineRequest::decode(const platform::Decoder& decoder) {
  return PanelDropToTimelineRequest(DecodeTaskEditMode(decoder, "hostEditMode"),
                                    decoder.decode<std::int64_t>("timeSamples"), decoder.decode<std::string>("dragData"));
}

platform::Value PanelDropToTimelineRequest::encode() const {
  return platform::KeyedEncoder()
      .encode("hostEditMode", hostEditMode_.rawValue())
      .encode("timeSamples", timeSamples_)
      .encode("dragData", dragData_)
      .value();
}

PanelDropToHostRequest::PanelDropToHostRequest(PanelHostEditMode hostEditMode, std::string dragData)
    : hostEditMode_(hostEditMode), dragData_(std::move(dragData)) {
  // A drop onto the host carries neither tracks nor a time, so the drag data is all there is to
  // check.
  CheckTaskDragData(dragData_);
}

PanelDropToHostRequest PanelDropToHostRequest::decode(const platform::Decoder& decoder) {
  return PanelDropToHostRequest(DecodeTaskEditMode(decoder, "hostEditMode"), decoder.decode<std::string>("dragData"));
}

platform::Value PanelDropToHostRequest::encode() const {
  return platform::KeyedEncoder().encode("hostEditMode", hostEditMode_.rawValue()).encode("dragData", dragData_).value();
}

PanelDropToFileRequest::PanelDropToFileRequest(std::optional<PanelURL> directoryURL, std::string dragData)
    : directoryURL_(std::move(directoryURL)), dragData_(std::move(dragData)) {
  // No directory at all is a valid request. One that is given must be a file URL whose path starts
  // with "/", and only then is that path searched for a NUL, so a URL breaking both rules is
  // reported as not absolute.
  if (directoryURL_) {
    const std::string path = directoryURL_->path();
    if (!directoryURL_->isFileURL() || !path.starts_with('/')) {
      throw PanelTaskRequestError::directoryNotAbsoluteFileURL(directoryURL_->text());
    }
    if (TaskModelHasNUL(path)) throw PanelTaskRequestError::embeddedNUL("file_directory");
  }
  CheckTaskDragData(dragData_);
}

PanelDropToFileRequest PanelDropToFileRequest::decode(const platform::Decoder& decoder) {
  // A missing key leaves the directory empty, matching encode(), which leaves the key out when
  // there is none.
  std::optional<PanelURL> directory;
  if (auto text = decoder.decodeIfPresent<std::string>("directoryURL")) directory = PanelURL(std::move(*text));
  return PanelDropToFileRequest(std::move(directory), decoder.decode<std::string>("dragData"));
}

platform::Value PanelDropToFileRequest::encode() const {
  platform::KeyedEncoder encoder;
  // The returned value is ignored here: encode() adds the key to this encoder, and the next
  // statement continues with the same one.
  if (directoryURL_) encoder.encode("directoryURL", directoryURL_->text());
  return encoder.encode("dragData", dragData_).value();
}

// ---- Failures and results ----

std::optional<PanelTaskFailure::Code> panelTaskFailureCode(std::uint32_t rawValue) {
  // The codes are contiguous from 1 to 6 and zero is not one of them. A new code needs this upper
  // bound raised, or decode() will refuse it.
  if (rawValue < 1 || rawValue > 6) return std::nullopt;
  return static_cast<PanelTaskFailure::Code>(rawValue);
}

// NULs are dropped before the length is measured, so they do not count against the limit: 513
// bytes with one NUL among them become 512 and are returned uncut. Bounding a text that is already
// bounded changes nothing.
std::string PanelTaskFailure::bounded(std::string_view message) {
  std::string withoutNUL;
  withoutNUL.reserve(message.size());
  for (char c : message) {
    if (c != '\0') withoutNUL.push_back(c);
  }
  if (withoutNUL.size() <= maximumMessageByteCount) return withoutNUL;
  return platform::Graphemes::truncatedToBytes(withoutNUL, maximumMessageByteCount);
}

// The base class and message_ each get the bounded text, so what() and message() agree; without
// NULs, what() shows the message to its end.
PanelTaskFailure::PanelTaskFailure(Code code, std::string_view message)
    : std::runtime_error(bounded(message)), code_(code), message_(bounded(message)) {}

PanelTaskFailure PanelTaskFailure::unsupported(PanelTaskFamily family) {
  return PanelTaskFailure(Code::unsupportedTask,
                          "task family " + std::string(panelTaskFamilyName(family)) + " is not implemented by this panel");
}

// The code is read and checked first, so a bad one is reported before the message is looked at.
// The constructor bounds the message again, which means an overlong one is shortened on reading,
// not refused.
PanelTaskFailure PanelTaskFailure::decode(const platform::Decoder& decoder) {
  const auto raw = decoder.decode<std::uint32_t>("code");
  const auto code = panelTaskFailureCode(raw);
  if (!code) throw decoder.dataCorrupted("code", "Cannot initialize Code from invalid UInt32 value " + std::to_string(raw));
  return PanelTaskFailure(*code, decoder.decode<std::string>("message"));
}

platform::Value PanelTaskFailure::encode() const {
  return platform::KeyedEncoder().encode("code", static_cast<std::uint32_t>(code_)).encode("message", message_).value();
}

// The URL is accepted but goes neither into the message nor to the error's constructor.
PanelTaskResultError PanelTaskResultError::fileNotAbsolute(std::string url) {
  (void)url;
  return PanelTaskResultError(Kind::fileNotAbsolute, "a result file is not an absolute file path");
}

// The message gives the counts in the opposite order to the parameters: 3 files and 2 semitones
// read "2 semitone values for 3 files".
PanelTaskResultError PanelTaskResultError::transposeCountMismatch(std::size_t files, std::size_t semitones) {
  return PanelTaskResultError(Kind::transposeCountMismatch,
                              std::to_string(semitones) + " semitone values for " + std::to_string(files) + " files");
}

PanelTaskResultError PanelTaskResultError::transposeNotFinite(std::size_t index) {
  return PanelTaskResultError(Kind::transposeNotFinite, "semitone value " + std::to_string(index) + " is not finite");
}

PanelTaskResultError PanelTaskResultError::transposeUnsupported(PanelTaskFamily family) {
  return PanelTaskResultError(Kind::transposeUnsupported,
                              std::string(panelTaskFamilyName(family)) + " has no transpose_semitones result field");
}

// Stores what it is given without checking it; the rules depend on the task's family, which is
// known only when validated() is called.
PanelTaskResult PanelTaskResult::completed(std::vector<PanelURL> files,
                                           std::optional<std::vector<float>> transposeSemitones) {
  PanelTaskResult result(Outcome::completed);
  result.completed_.files = std::move(files);
  result.completed_.transposeSemitones = std::move(transposeSemitones);
  return result;
}

// Setting the failure together with Outcome::failed is what lets operator== dereference failure_
// without testing it.
PanelTaskResult PanelTaskResult::failed(PanelTaskFailure failure) {
  PanelTaskResult result(Outcome::failed);
  result.failure_.emplace(std::move(failure));
  return result;
}

PanelTaskResult PanelTaskResult::cancelled() { return PanelTaskResult(Outcome::cancelled); }

// Compares just the part that belongs to the shared outcome; two cancelled results have nothing
// further to compare and are equal.
bool operator==(const PanelTaskResult& a, const PanelTaskResult& b) {
  if (a.outcome_ != b.outcome_) return false;
  if (a.outcome_ == PanelTaskResult::Outcome::completed) return a.completed_ == b.completed_;
  if (a.outcome_ == PanelTaskResult::Outcome::failed) return *a.failure_ == *b.failure_;
  return true;
}

// Checks a completed result against the family it answers and returns this same object, so the
// reference lives no longer than the result it was called on. A result with no completed part
// passes unchecked, and so does an empty file list.
const PanelTaskResult& PanelTaskResult::validated(PanelTaskFamily family) const {
  const Completed* completed = asCompleted();
  if (completed == nullptr) return *this;
  for (const PanelURL& file : completed->files) {
    if (!file.isFileURL() || !file.path().starts_with('/')) throw PanelTaskResultError::fileNotAbsolute(file.text());
  }
  // Absent semitones and an empty list differ: without any the result is done here, while an empty
  // list still throws for a family other than dropToFile.
  if (!completed->transposeSemitones) return *this;
  const std::vector<float>& semitones = *completed->transposeSemitones;
  if (family != PanelTaskFamily::dropToFile) throw PanelTaskResultError::transposeUnsupported(family);
  // One semitone value belongs to each file: two files with 0 and -3.5 pass, two files with a
  // single value throw.
  if (semitones.size() != completed->files.size()) {
    throw PanelTaskResultError::transposeCountMismatch(completed->files.size(), semitones.size());
  }
  for (std::size_t i = 0; i < semitones.size(); ++i) {
    // NaN and both infinities are refused; the size of a finite value is not limited.
    if (!std::isfinite(semitones[i])) throw PanelTaskResultError::transposeNotFinite(i);
  }
  return *this;
}

// ---- Progress ----

const PanelTaskProgress PanelTaskProgress::start{0.0};
const PanelTaskProgress PanelTaskProgress::finished{1.0};

std::optional<PanelTaskProgress> PanelTaskProgress::make(double fraction) {
  // The finiteness test is needed for NaN, which is neither below 0 nor above 1 and would pass
  // both comparisons. The ends 0 and 1 are themselves valid.
  if (!std::isfinite(fraction) || fraction < 0 || fraction > 1) return std::nullopt;
  return PanelTaskProgress(fraction);
}

// Progress is coded as one bare number. make() applies the same range rule as for live reports,
// but here a bad value becomes a decoding error instead of an empty answer.
PanelTaskProgress PanelTaskProgress::decode(const platform::Decoder& decoder) {
  const auto fraction = decoder.decodeSingle<double>();
  auto progress = make(fraction);
  if (!progress) {
    throw decoder.dataCorrupted("progress " + platform::NumberText::shortest(fraction) + " is outside 0...1");
  }
  return *progress;
}

platform::Value PanelTaskProgress::encode() const { return platform::encodeValue(fraction_); }

// ---- Recorder ----

PanelTaskTerminalRecorder::PanelTaskTerminalRecorder(OnProgress onProgress, OnCancel onCancel)
    : onProgress_(std::move(onProgress)), onCancel_(std::move(onCancel)) {}

// Passes on a fraction only if it is valid, higher than the last accepted one and ahead of the
// terminal result: 0.2, 0.5, 0.5, 0.4, 0.7 lets through 0.2, 0.5 and 0.7. The others return false
// and change nothing.
bool PanelTaskTerminalRecorder::report(double fraction) {
  std::lock_guard guard(mutex_);
  if (terminal_) return false;
  const auto progress = PanelTaskProgress::make(fraction);
  if (!progress) return false;
  if (lastProgress_ && !(*progress > *lastProgress_)) return false;
  lastProgress_ = progress;
  // Called with the mutex held, which keeps callbacks in rising order and stops one from following
  // a terminal result. The callback must therefore not wait for another thread that is calling
  // this recorder.
  if (onProgress_) onProgress_(*progress);
  return true;
}

// The first terminal result wins, whether it comes from here or from cancel(); a later one is
// dropped and answered with false.
bool PanelTaskTerminalRecorder::finish(PanelTaskResult result) {
  std::lock_guard guard(mutex_);
  if (terminal_) return false;
  // Read before the move on the next line, after which result no longer holds a dependable value.
  const bool cancelled = result.isCancelled();
  terminal_ = std::move(result);
  // The callback is taken out whatever the outcome, so it can run at most once and what it
  // captured is released when this call ends. The explicit reset matters because a moved-from
  // std::function is not guaranteed to be empty.
  OnCancel onCancel = std::move(onCancel_);
  onCancel_ = nullptr;
  if (cancelled && onCancel) onCancel();
  return true;
}

bool PanelTaskTerminalRecorder::cancel() {
  std::lock_guard guard(mutex_);
  if (terminal_) return false;
  // The result is recorded before the callback runs, so a handler that finishes afterwards gets
  // false from finish() and its answer is discarded.
  terminal_ = PanelTaskResult::cancelled();
  OnCancel onCancel = std::move(onCancel_);
  onCancel_ = nullptr;
  if (onCancel) onCancel();
  return true;
}

std::optional<PanelTaskResult> PanelTaskTerminalRecorder::terminalResult() const {
  // The copy is made under the lock, so the caller's result is unaffected by other threads. It is
  // empty while the task is still open.
  std::lock_guard guard(mutex_);
  return terminal_;
}

bool PanelTaskTerminalRecorder::isTerminal() const {
  std::lock_guard guard(mutex_);
  return terminal_.has_value();
}

std::optional<PanelTaskProgress> PanelTaskTerminalRecorder::progress() const {
  std::lock_guard guard(mutex_);
  // The last accepted fraction, empty until there is one. A terminal result leaves it alone: a
  // task that completes after reporting 0.7 still shows 0.7.
  return lastProgress_;
}

// ---- Handler defaults ----

PanelTaskResult PanelTaskHandler::handle(const PanelDropToTrackRequest&, const Progress&, std::stop_token) {
  // The refusal is returned as a failed result, not thrown, and neither progress nor stop is used.
  // The request's type picks the overload, so each default has to name its own family. A subclass
  // overriding one overload hides the others for calls made through the subclass type, though not
  // for calls through PanelTaskHandler.
  return PanelTaskResult::failed(PanelTaskFailure::unsupported(PanelTaskFamily::dropToTrack));
}

PanelTaskResult PanelTaskHandler::handle(const PanelDropToTimelineRequest&, const Progress&, std::stop_token) {
  return PanelTaskResult::failed(PanelTaskFailure::unsupported(PanelTaskFamily::dropToTimeline));
}

PanelTaskResult PanelTaskHandler::handle(const PanelDropToHostRequest&, const Progress&, std::stop_token) {
  return PanelTaskResult::failed(PanelTaskFailure::unsupported(PanelTaskFamily::dropToHost));
}

PanelTaskResult PanelTaskHandler::handle(const PanelDropToFileRequest&, const Progress&, std::stop_token) {
  return PanelTaskResult::failed(PanelTaskFailure::unsupported(PanelTaskFamily::dropToFile));
}

}  // namespace varda::panelkit
