// PanelTempoAudioClip: an audio clip with a tempo, its duration in seconds or beats. Checked like
// PanelAudioClip, the tempo before the duration. Written as "fileURL", "name", "sampleRate",
// "tempo", "duration", "durationUnit", "stemFormat". A plain value; any thread.
#pragma once

#include <cstdint>
#include <string>

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"
#include "VardaAAXPanelKit/AAXPanel/PanelDurationUnit.h"
#include "VardaAAXPanelKit/AAXPanel/PanelStemFormat.h"
#include "VardaAAXPanelKit/AAXPanel/PanelURL.h"

namespace varda::panelkit {

class PanelTempoAudioClip {
 public:
  // Checks in order: URL, name, sample rate, tempo, duration, stem format.
  PanelTempoAudioClip(PanelURL fileURL, std::string name, std::uint32_t sampleRate, double tempo, double duration,
                      PanelDurationUnit durationUnit, PanelStemFormat stemFormat);
  // The duration in seconds from a whole sample count, converted first.
  static PanelTempoAudioClip fromSamples(PanelURL fileURL, std::string name, std::uint32_t sampleRate, double tempo,
                                         double lengthSamples, PanelStemFormat stemFormat);

  const PanelURL& fileURL() const { return fileURL_; }
  const std::string& name() const { return name_; }
  std::uint32_t sampleRate() const { return sampleRate_; }
  double tempo() const { return tempo_; }
  double duration() const { return duration_; }
  PanelDurationUnit durationUnit() const { return durationUnit_; }
  PanelStemFormat stemFormat() const { return stemFormat_; }

  PanelTempoAudioClip validatedForDrag() const;

  static PanelTempoAudioClip decode(const platform::Decoder& decoder);
  platform::Value encode() const;

  friend bool operator==(const PanelTempoAudioClip&, const PanelTempoAudioClip&) = default;

 private:
  PanelURL fileURL_;
  std::string name_;
  std::uint32_t sampleRate_;
  double tempo_;
  double duration_;
  PanelDurationUnit durationUnit_;
  PanelStemFormat stemFormat_;
};

}  // namespace varda::panelkit
