/*
 * Decides whether an import that asks for conversion can run as a plain copy, and whether its
 * sample rates call for a warning. resolveOperation() reads the format of each file once and hands
 * the same list to downgraded(), logDecision() and mismatch(). A file whose format could not be
 * read stays in that list as an empty entry, which prevents the downgrade and is counted apart in
 * the messages.
 */
#include "Orvin2Shared/ProTools/ImportConversion.h"

#include <algorithm>
#include <set>
#include <string_view>
#include <utility>

#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/AudioFile/AudioFileError.h"
#include "Platform/AudioFile/AudioFileReader.h"

namespace orvin2 {

namespace {

// Callers subtract this from the size of the list to get the number of unreadable files.
std::int64_t importConversionReadableCount(const std::vector<std::optional<ImportConversion::AudioFormat>>& formats) {
  return static_cast<std::int64_t>(std::count_if(formats.begin(), formats.end(), [](const auto& f) { return f.has_value(); }));
}

// A template because it is used with both a vector and a set. The separator depends on the text so
// far being non-empty, so a leading empty piece would get none; the pieces passed here always hold
// text.
template <typename Range>
std::string importConversionJoined(const Range& pieces, std::string_view separator) {
  std::string text;
  for (const auto& piece : pieces) {
    if (!text.empty()) text += separator;
    text += piece;
  }
  return text;
}

}  // namespace

std::optional<ImportConversion::AudioFormat> ImportConversion::readFormat(const std::filesystem::path& file) {
  try {
    // The reader refuses a file whose header states no positive sample rate, so every rate that
    // comes through is a whole number the format can hold as it stands.
    const platform::AudioFileReader reader(file);
    const std::int32_t bits = reader.info().bitsPerSample();
    // Without a bit depth the file cannot be compared with the session, so it counts as
    // unreadable: it keeps a requested conversion in place, and its sample rate is left out of the
    // mismatch.
    if (bits == 0) return std::nullopt;
    return AudioFormat{.sampleRate = reader.info().sampleRate, .bitDepth = bits};
  } catch (const platform::AudioFileError&) {
    return std::nullopt;
  }
}

// Only convert can change, and only to copy. An empty entry never equals the session's format, so
// a single unreadable file is enough to keep the conversion. An empty list would count as all
// matching, which is why resolveOperation() and mismatch() return before passing one.
ImportConversion::PTSLAudioOperation ImportConversion::downgraded(
    PTSLAudioOperation requested, const std::vector<std::optional<AudioFormat>>& formats, const AudioFormat& session) {
  if (requested != PTSLAudioOperation::convert) return requested;
  const bool allMatch =
      std::all_of(formats.begin(), formats.end(), [&](const auto& format) { return format == session; });
  return allMatch ? PTSLAudioOperation::copy : requested;
}

ImportConversion::Resolution ImportConversion::resolveOperation(PTSLAudioOperation requested,
                                                                const std::vector<std::filesystem::path>& files,
                                                                const AudioFormat& session) {
  if (files.empty()) return {.operation = requested, .warning = std::nullopt};
  std::vector<std::optional<AudioFormat>> formats;
  formats.reserve(files.size());
  for (const auto& file : files) formats.push_back(readFormat(file));

  const PTSLAudioOperation resolved = downgraded(requested, formats, session);
  logDecision(requested, resolved, formats, files, session);

  Resolution resolution{.operation = resolved, .warning = std::nullopt};
  const auto hazard = mismatch(formats, session, requested);
  // A hazard carries the operation that will really run. A file at another rate also rules out the
  // downgrade, so a requested convert stays convert and gets no warning; the warning is for
  // requests that were something else from the start.
  if (hazard && hazard->operation != PTSLAudioOperation::convert) resolution.warning = hazardWarning(*hazard);
  return resolution;
}

// Compares sample rates only; a different bit depth is no mismatch here. For a 48000 session and
// files at 96000, 44100, 44100 and one unreadable, the result holds the rates 44100 and 96000,
// three divergent files and one unreadable. The set removes repeated rates and puts them in
// ascending order.
std::optional<ImportConversion::FormatMismatch> ImportConversion::mismatch(
    const std::vector<std::optional<AudioFormat>>& formats, const AudioFormat& session, PTSLAudioOperation requested) {
  if (formats.empty()) return std::nullopt;
  std::set<std::int64_t> rates;
  std::int64_t divergentFiles = 0;
  for (const auto& format : formats) {
    if (!format || format->sampleRate == session.sampleRate) continue;
    rates.insert(format->sampleRate);
    ++divergentFiles;
  }
  // Unreadable files alone do not make a mismatch; their number is reported only beside a rate
  // known to differ.
  if (divergentFiles == 0) return std::nullopt;
  return FormatMismatch{
      .sessionSampleRate = session.sampleRate,
      .divergentRates = {rates.begin(), rates.end()},
      .divergentFileCount = divergentFiles,
      .unreadableCount = static_cast<std::int64_t>(formats.size()) - importConversionReadableCount(formats),
      .operation = downgraded(requested, formats, session),
  };
}

// Rates 44100 and 96000 with three files and a 48000 session begin the text as "3 file(s) at
// 44100Hz | 96000Hz go into a 48000Hz session"; the note in brackets is added only when a file
// could not be read.
std::string ImportConversion::hazardWarning(const FormatMismatch& mismatch) {
  std::vector<std::string> rates;
  for (const std::int64_t rate : mismatch.divergentRates) rates.push_back(std::to_string(rate) + "Hz");
  std::string text = std::to_string(mismatch.divergentFileCount) + " file(s) at " + importConversionJoined(rates, " | ") +
                     " go into a " + std::to_string(mismatch.sessionSampleRate) +
                     "Hz session without conversion — they will play back at the wrong speed and pitch";
  if (mismatch.unreadableCount >= 1) {
    text += " (" + std::to_string(mismatch.unreadableCount) + " more couldn't be read)";
  }
  return text;
}

// Logs one line for a requested convert, giving the reason it was kept or downgraded. Other
// requests involve no decision and log nothing.
void ImportConversion::logDecision(PTSLAudioOperation requested, PTSLAudioOperation resolved,
                                   const std::vector<std::optional<AudioFormat>>& formats,
                                   const std::vector<std::filesystem::path>& files, const AudioFormat& session) {
  if (requested != PTSLAudioOperation::convert) return;
  if (resolved != PTSLAudioOperation::convert) {
    Log::automation().notice(
        "import: Copy & Convert downgraded to Copy — all {} file(s) are already {}Hz/{}-bit, so converting would "
        "rewrite them unchanged (~0.9s per file)",
        files.size(), session.sampleRate, session.bitDepth);
    return;
  }
  // Sorted as text, as the line has always shown them.
  std::set<std::string> differing;
  std::int64_t differingFiles = 0;
  for (const auto& format : formats) {
    // Bit depth counts here, unlike in mismatch(): a 48000Hz/16-bit file differs from a
    // 48000Hz/24-bit session. Two such files add one entry to the set but two to the count.
    if (!format || *format == session) continue;
    differing.insert(std::to_string(format->sampleRate) + "Hz/" + std::to_string(format->bitDepth) + "-bit");
    ++differingFiles;
  }
  // When unreadable files are all that prevents the copy, the line shows 0 files and empty
  // brackets, and this number in the suffix is what explains the conversion.
  const std::int64_t unreadable = static_cast<std::int64_t>(formats.size()) - importConversionReadableCount(formats);
  const std::string suffix = unreadable > 0 ? ", " + std::to_string(unreadable) + " unreadable" : std::string();
  Log::automation().notice("import: converting — {} file(s) are [{}] against a session at {}Hz/{}-bit{}",
                           differingFiles, importConversionJoined(differing, " | "), session.sampleRate,
                           session.bitDepth, suffix);
}

}  // namespace orvin2
