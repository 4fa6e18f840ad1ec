// ImportConversion: decides, before audio files are imported into a Pro Tools session, which import
// operation is really used and whether the user must be warned about the files' sample rates.
//
// Two rules:
// - Copy & Convert (`convert`) is downgraded to a plain copy when every file already has exactly
//   the session's sample rate and bit depth: converting would only rewrite the files unchanged,
//   which costs Pro Tools about 0.9 s per file.
// - When files are added or copied without conversion and some have another sample rate than the
//   session, the import goes ahead as asked, but a warning says that those files will play back at
//   the wrong speed and pitch. A difference in bit depth alone never warns.
//
// The import pipeline calls resolveOperation() once per import with every file it is about to
// import; the panel's import screen calls mismatch() with formats it has already read. A file whose
// format cannot be read (missing, not audio, or compressed so that it has no fixed bits per sample)
// counts as unreadable: it keeps a requested Copy & Convert and is counted in the warning and the
// log, and never fails the decision.
//
// A stateless namespace of pure functions, apart from reading file headers and logging (category
// "automation"); call from any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "VardaProToolsKit/Messaging/Import/Enums/PTSLAudioOperation.h"

namespace orvin2 {

class ImportConversion final {
 public:
  ImportConversion() = delete;

  using PTSLAudioOperation = varda::protools::PTSLAudioOperation;

  // A file's or a session's sample rate (Hz) and bit depth (bits per sample).
  struct AudioFormat {
    std::int64_t sampleRate = 0;
    std::int64_t bitDepth = 0;

    friend bool operator==(const AudioFormat&, const AudioFormat&) = default;
  };

  // A sample-rate hazard: readable files whose rate is not the session's.
  struct FormatMismatch {
    std::int64_t sessionSampleRate = 0;
    // The distinct rates, other than the session's, of the readable files; ascending.
    std::vector<std::int64_t> divergentRates;
    // How many readable files have a rate other than the session's.
    std::int64_t divergentFileCount = 0;
    // How many files' formats could not be read.
    std::int64_t unreadableCount = 0;
    // The operation the import will use (the requested one after the downgrade rule).
    PTSLAudioOperation operation = PTSLAudioOperation::default_;

    friend bool operator==(const FormatMismatch&, const FormatMismatch&) = default;
  };

  // What an import uses, and the warning for the job's outcome when there is one.
  struct Resolution {
    PTSLAudioOperation operation = PTSLAudioOperation::default_;
    std::optional<std::string> warning;

    friend bool operator==(const Resolution&, const Resolution&) = default;
  };

  // Reads every file's header (once, in order), applies the downgrade rule, logs a Copy & Convert
  // decision and builds the warning: present only when the import will not convert and at least
  // one readable file has another rate than `session`. An empty list answers the requested
  // operation without reading or logging anything.
  static Resolution resolveOperation(PTSLAudioOperation requested, const std::vector<std::filesystem::path>& files,
                                     const AudioFormat& session);

  // The hazard, if any, of already-read formats (one entry per file, absent for an unreadable
  // one): nothing when there are no formats or no readable file has another rate than the session.
  static std::optional<FormatMismatch> mismatch(const std::vector<std::optional<AudioFormat>>& formats,
                                                const AudioFormat& session, PTSLAudioOperation requested);

  // The format of one file as the decision reads it from its header; absent when the file cannot
  // be opened as audio, or when its encoding has no fixed bits per sample (compressed formats).
  static std::optional<AudioFormat> readFormat(const std::filesystem::path& file);

 private:
  // `requested`, except that `convert` becomes `copy` when every format is present and equal to
  // the session's.
  static PTSLAudioOperation downgraded(PTSLAudioOperation requested, const std::vector<std::optional<AudioFormat>>& formats,
                                       const AudioFormat& session);
  // The user text of a hazard.
  static std::string hazardWarning(const FormatMismatch& mismatch);
  // The log line of a Copy & Convert decision; nothing for other requests.
  static void logDecision(PTSLAudioOperation requested, PTSLAudioOperation resolved,
                          const std::vector<std::optional<AudioFormat>>& formats,
                          const std::vector<std::filesystem::path>& files, const AudioFormat& session);
};

}  // namespace orvin2
