/*
 * Builds, checks, encodes and decodes the two kinds of drag clip, and forwards calls on the
 * either-or clip to the one it holds. Direct construction, fromSamples and decode all end in the
 * checking constructors, so the field rules hold however a clip was made. The file on disk is
 * looked at only by validatedForDrag, which leaves the clip's fields unchanged.
 */
#include "VardaAAXPanelKit/AAXPanel/PanelDragClip.h"

#include <cmath>

#include "Platform/Coding/Encoder.h"
#include "VardaAAXPanelKit/AAXPanel/PanelDragValidation.h"
#include "VardaAAXPanelKit/AAXPanel/PanelDragValidationError.h"

namespace varda::panelkit {

namespace {

using DragCheck = PanelDragValidationError::Kind;

void CheckSampleRate(std::uint32_t sampleRate) {
  if (sampleRate == 0) throw PanelDragValidationError(DragCheck::invalidSampleRate);
}

// NaN and the infinities fail isfinite; zero and negative values fail the comparison. The caller
// names the kind, so a bad tempo and a bad duration stay distinguishable.
void CheckPositive(double value, DragCheck kind) {
  if (!std::isfinite(value) || !(value > 0)) throw PanelDragValidationError(kind);
}

void CheckStemFormat(PanelStemFormat format) {
  if (!format.isDroppable()) throw PanelDragValidationError(DragCheck::unsupportedStemFormat);
}

PanelURL DecodeClipURL(const platform::Decoder& decoder) { return PanelURL(decoder.decode<std::string>("fileURL")); }

}  // namespace

// The checks read the members, not the parameters, because the URL and the name have been moved
// out of by then. Their order decides which error is reported: an empty name together with a rate
// of 0 throws emptyName.
PanelAudioClip::PanelAudioClip(PanelURL fileURL, std::string name, std::uint32_t sampleRate, double duration,
                               PanelStemFormat stemFormat)
    : fileURL_(std::move(fileURL)), name_(std::move(name)), sampleRate_(sampleRate), duration_(duration),
      stemFormat_(stemFormat) {
  PanelDragValidation::fileURL(fileURL_);
  PanelDragValidation::name(name_);
  CheckSampleRate(sampleRate_);
  CheckPositive(duration_, DragCheck::invalidDuration);
  CheckStemFormat(stemFormat_);
}

// The conversion runs before the constructor, so a bad rate or sample count is reported ahead of a
// bad URL or name. 72000 samples at 48000 give a duration of 1.5.
PanelAudioClip PanelAudioClip::fromSamples(PanelURL fileURL, std::string name, std::uint32_t sampleRate,
                                           double lengthSamples, PanelStemFormat stemFormat) {
  const double duration = PanelDragValidation::seconds(lengthSamples, sampleRate);
  return PanelAudioClip(std::move(fileURL), std::move(name), sampleRate, duration, stemFormat);
}

// The disk is examined here and not in the constructor, so a clip can be made or decoded before
// its file exists. On success the caller gets an equal copy.
PanelAudioClip PanelAudioClip::validatedForDrag() const {
  PanelDragValidation::existingRegularFile(fileURL_);
  return *this;
}

// Ends in the public constructor, so decoded data passes the same checks as a clip built in code;
// a stored duration of 0, for example, throws invalidDuration.
PanelAudioClip PanelAudioClip::decode(const platform::Decoder& decoder) {
  PanelURL url = DecodeClipURL(decoder);
  auto name = decoder.decode<std::string>("name");
  const auto sampleRate = decoder.decode<std::uint32_t>("sampleRate");
  const auto duration = decoder.decode<double>("duration");
  const auto stemFormat = decoder.decode<PanelStemFormat>("stemFormat");
  return PanelAudioClip(std::move(url), std::move(name), sampleRate, duration, stemFormat);
}

// The keys must stay the same as those decode() reads. The URL goes out as its text, from which
// DecodeClipURL rebuilds it.
platform::Value PanelAudioClip::encode() const {
  return platform::KeyedEncoder()
      .encode("fileURL", fileURL_.text())
      .encode("name", name_)
      .encode("sampleRate", sampleRate_)
      .encode("duration", duration_)
      .encode("stemFormat", stemFormat_)
      .value();
}

// The tempo is checked before the duration, so a clip with both wrong throws invalidTempo. The
// duration only has to be finite and positive; it is in durationUnit and is not converted.
PanelTempoAudioClip::PanelTempoAudioClip(PanelURL fileURL, std::string name, std::uint32_t sampleRate, double tempo,
                                         double duration, PanelDurationUnit durationUnit, PanelStemFormat stemFormat)
    : fileURL_(std::move(fileURL)), name_(std::move(name)), sampleRate_(sampleRate), tempo_(tempo),
      duration_(duration), durationUnit_(durationUnit), stemFormat_(stemFormat) {
  PanelDragValidation::fileURL(fileURL_);
  PanelDragValidation::name(name_);
  CheckSampleRate(sampleRate_);
  CheckPositive(tempo_, DragCheck::invalidTempo);
  CheckPositive(duration_, DragCheck::invalidDuration);
  CheckStemFormat(stemFormat_);
}

// Dividing samples by the rate gives seconds, so the unit is fixed to seconds here. The tempo is
// stored but takes no part in the conversion. A clip measured in beats has to come through the
// constructor or decode().
PanelTempoAudioClip PanelTempoAudioClip::fromSamples(PanelURL fileURL, std::string name, std::uint32_t sampleRate,
                                                     double tempo, double lengthSamples, PanelStemFormat stemFormat) {
  const double duration = PanelDragValidation::seconds(lengthSamples, sampleRate);
  return PanelTempoAudioClip(std::move(fileURL), std::move(name), sampleRate, tempo, duration,
                             PanelDurationUnit::seconds, stemFormat);
}

PanelTempoAudioClip PanelTempoAudioClip::validatedForDrag() const {
  PanelDragValidation::existingRegularFile(fileURL_);
  return *this;
}

PanelTempoAudioClip PanelTempoAudioClip::decode(const platform::Decoder& decoder) {
  PanelURL url = DecodeClipURL(decoder);
  auto name = decoder.decode<std::string>("name");
  const auto sampleRate = decoder.decode<std::uint32_t>("sampleRate");
  const auto tempo = decoder.decode<double>("tempo");
  const auto duration = decoder.decode<double>("duration");
  const auto unit = decoder.decode<PanelDurationUnit>("durationUnit");
  const auto stemFormat = decoder.decode<PanelStemFormat>("stemFormat");
  return PanelTempoAudioClip(std::move(url), std::move(name), sampleRate, tempo, duration, unit, stemFormat);
}

// Writes two keys more than the plain clip, tempo and durationUnit. The unit must travel with the
// duration, since 4 may mean seconds or beats.
platform::Value PanelTempoAudioClip::encode() const {
  return platform::KeyedEncoder()
      .encode("fileURL", fileURL_.text())
      .encode("name", name_)
      .encode("sampleRate", sampleRate_)
      .encode("tempo", tempo_)
      .encode("duration", duration_)
      .encode("durationUnit", durationUnit_)
      .encode("stemFormat", stemFormat_)
      .value();
}

// The lambda spells out its reference return type because plain deduction would return a copy, and
// the reference this function returns would then dangle.
const PanelURL& PanelDragClip::fileURL() const {
  return std::visit([](const auto& clip) -> const PanelURL& { return clip.fileURL(); }, clip_);
}

const std::string& PanelDragClip::name() const {
  return std::visit([](const auto& clip) -> const std::string& { return clip.name(); }, clip_);
}

// Both alternatives are wrapped in PanelDragClip because std::visit needs one return type for all
// of them. An error from the held clip's file check passes through to the caller.
PanelDragClip PanelDragClip::validatedForDrag() const {
  return std::visit([](const auto& clip) { return PanelDragClip(clip.validatedForDrag()); }, clip_);
}

}  // namespace varda::panelkit
