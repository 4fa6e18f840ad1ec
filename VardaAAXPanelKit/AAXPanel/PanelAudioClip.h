// PanelAudioClip: a plain audio clip a panel offers the host by drag and drop: the file, the name the
// host shows, the sample rate, the length in seconds and the channel layout. Every constructor and
// the decoder run the clip checks (PanelDragValidation), so a clip that exists is well-formed; only
// the file's presence is checked later, by validatedForDrag() when a drag starts.
// Written as "fileURL", "name", "sampleRate", "duration", "stemFormat". A plain value; any thread.
#pragma once

#include <cstdint>
#include <string>

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"
#include "VardaAAXPanelKit/AAXPanel/PanelStemFormat.h"
#include "VardaAAXPanelKit/AAXPanel/PanelURL.h"

namespace varda::panelkit {

class PanelAudioClip {
 public:
  // Checks in order: URL, name, sample rate, duration, stem format; throws PanelDragValidationError.
  PanelAudioClip(PanelURL fileURL, std::string name, std::uint32_t sampleRate, double duration,
                 PanelStemFormat stemFormat);
  // The duration from a whole sample count, converted first (before any other check).
  static PanelAudioClip fromSamples(PanelURL fileURL, std::string name, std::uint32_t sampleRate, double lengthSamples,
                                    PanelStemFormat stemFormat);

  const PanelURL& fileURL() const { return fileURL_; }
  const std::string& name() const { return name_; }
  std::uint32_t sampleRate() const { return sampleRate_; }
  double duration() const { return duration_; }
  PanelStemFormat stemFormat() const { return stemFormat_; }

  // A copy, once the file check passes (fileMissing, fileNotRegular).
  PanelAudioClip validatedForDrag() const;

  static PanelAudioClip decode(const platform::Decoder& decoder);
  platform::Value encode() const;

  friend bool operator==(const PanelAudioClip&, const PanelAudioClip&) = default;

 private:
  PanelURL fileURL_;
  std::string name_;
  std::uint32_t sampleRate_;
  double duration_;
  PanelStemFormat stemFormat_;
};

}  // namespace varda::panelkit
