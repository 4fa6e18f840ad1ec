// ProToolsBounceRequest: turns one isolated bounce's request into what the workstation is sent:
// the body of the scripting interface's export-mix command, or the plan of a bounce through the
// Bounce Mix dialog, and the names of the files the bounce writes.
//
// Used by ProToolsIsolatedBounce only; kept apart so the translation can be read (and checked)
// as the table it is. Stateless and pure; any thread.
#pragma once

#include <string>
#include <vector>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsBounceDialogPlan.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsIsolatedBouncing.h"
#include "VardaProToolsKit/Messaging/Export/BodyExportMix.h"
#include "VardaProToolsKit/Messaging/Export/Enums/PTSLSampleRate.h"

namespace orvin2 {

class ProToolsBounceRequest {
 public:
  ProToolsBounceRequest() = delete;

  // 44100, 88200, 96000, 176400 and 192000 Hz as themselves; every other rate as 48 kHz.
  static varda::protools::PTSLSampleRate sampleRate(long long rateHz);

  // The export-mix body: written by the workstation into the session's bounce folder, offline
  // unless the bounce is online or forced online, the request's range when it has one (its time
  // type judged from each text's shape), MP3 encoder settings for an MP3 bounce only.
  static varda::protools::BodyExportMix exportMixBody(const IsolatedBounceRequest& request);

  // The Bounce Mix dialog plan, effects bypassed, with the request's range when it has one.
  static ProToolsBounceDialogPlan dialogPlan(const IsolatedBounceRequest& request);

  // " format=WAV 2ch 48000Hz 24-bit (interleaved)", for the bounce's opening log line.
  static std::string formatDescription(const FormatBounceRequest& format, Channel channel);

  // "aiff", "wav" or "mp3".
  static std::string extension(AudioFormat format);

  // The bounce's audio files by name: "<fileName>.L.<ext>" and "<fileName>.R.<ext>" for a
  // multiple-mono bounce, otherwise "<fileName>.<ext>".
  static std::vector<std::string> audioFileNames(const std::string& fileName, const FormatBounceRequest& format);
};

}  // namespace orvin2
