// ExportData: everything an export job needs besides the session itself: how bounced files are
// named, the audio format or formats, the bounce options, where the files go, the session's default
// mix source, the prints to bounce and the session's tracks as the panel saw them.
//
// The export screen builds it when the user commits an export; it travels to the helper inside the
// export job's payload, is held with the queued job and comes back into the export screen when a
// queued export is reopened. The panel also keeps the user's default export settings as one
// JSON-encoded ExportData.
//
// The single format. `audioFormat`, `includeMp3`, `fileFormat`, `mp3Quality`, `bitDepth` and
// `sampleRate` (with `addToProject`) describe one audio format. When `multipleAudioFormats` is empty,
// every print is bounced in that one format without a format suffix; otherwise the list alone decides
// and these fields only mirror its first format. A default-made record, like one read from an empty
// object, holds the export screen's built-in format.
//
// Read tolerantly: every key may be missing or null and takes the default of a default-made record.
// A present value of the wrong kind, an unknown raw value or a failing nested record (a format that
// lacks a required key, a print without "format", ...) fails the whole record; no partial record
// results. A plain value.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Orvin2Shared/Models/Export/BounceFormat.h"
#include "Orvin2Shared/Models/Export/ExportLocation.h"
#include "Orvin2Shared/Models/Export/MultipleAudioFormat.h"
#include "Orvin2Shared/Models/Export/Print.h"
#include "Orvin2Shared/Models/Import/ImportTrackVocabulary.h"
#include "Orvin2Shared/Models/Routes/RouteOutput.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"
#include "VardaProToolsKit/Models/Track.h"

namespace orvin2 {

struct ExportData {
  // The name every export bounces after its listed prints when `includeMaster` is set.
  static constexpr const char* kMasterPrintName = "Master";

  // Base and suffix text of the bounced files' names.
  std::string baseFileName;
  std::string fileSuffixes;
  // The single format's file type.
  AudioFormat audioFormat = AudioFormat::wav;
  Method method = Method::automatic;
  // Single format: also bounce an MP3 beside a non-MP3 file.
  bool includeMp3 = false;
  // Also bounce a print named "Master" after the listed prints.
  bool includeMaster = true;
  bool bounceSecondCyclePass = false;
  bool includeAudioTail = true;
  // Import the bounced files back into the session, for every format.
  bool addToProject = false;
  PrintImportPosition addToProjectPosition = PrintImportPosition::sessionStart;
  bool includeAutomations = false;
  bool bypassEffects = false;
  Normalize normalize = Normalize::off;
  FileFormat fileFormat = FileFormat::interleaved;
  // Also give the first format of the list its format suffix.
  bool usePrefixSampleRate = false;
  MP3Quality mp3Quality = MP3Quality::high;
  std::int64_t bitDepth = 24;
  // In hertz.
  std::int64_t sampleRate = 44100;
  // Take a print's bounce range from its stored start and stop times.
  bool timelineRecall = true;
  // Applied to the bounced files' names.
  NamingStyle namingStyle = NamingStyle::none;
  // The destination folder choice; absent means the session's bounce folder.
  std::optional<ExportLocation> location;
  // Project identifier and name carried with the record.
  std::optional<std::string> selectedProjectID;
  std::optional<std::string> selectedProjectName;
  // The session's default mix source: what a print is bounced from when it names none of its own.
  std::optional<RouteOutput> routeOutput;
  // The formats every print is bounced in, in order.
  std::vector<MultipleAudioFormat> multipleAudioFormats;
  // The prints to bounce, in order, and the favourite prints carried with the record.
  std::vector<Print> prints;
  std::vector<Print> favoritePrints;
  // The session's tracks as the panel read them.
  std::vector<varda::protools::Track> sessionTracks;

  // The folder the bounced files go to instead of the session's bounce folder, as stored; absent when
  // there is no location or it does not use its custom directory (see ExportLocation).
  std::optional<std::string> customBounceDirectory() const;

  // Reads the keys in field order, each with the default above when missing or null; the first
  // failing key ends the read with the decoder's error.
  static ExportData decode(const platform::Decoder& decoder);
  // Writes "baseFileName", "fileSuffixes", "audioFormat", "method", "includeMp3", "includeMaster",
  // "bounceSecondCyclePass", "includeAudioTail", "addToProject", "addToProjectPosition",
  // "includeAutomations", "bypassEffects", "normalize", "fileFormat", "mp3Quality", "bitDepth",
  // "sampleRate", "location", "prints", "sessionTracks", "routeOutput", "favoritePrints",
  // "multipleAudioFormats", "usePrefixSampleRate", "timelineRecall", "namingStyle",
  // "selectedProjectID", "selectedProjectName" in that order (not the field order); "location",
  // "routeOutput" and the two project keys only when present, every list even when empty.
  platform::Value encode() const;

  // All twenty-eight fields; lists element by element in order, texts under canonical equivalence,
  // nested records by their own equality.
  friend bool operator==(const ExportData& a, const ExportData& b);
};

}  // namespace orvin2
