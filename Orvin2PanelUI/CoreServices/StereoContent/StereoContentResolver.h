// StereoContentResolver: the two phases of preparing dropped files by the user's stereo rules,
// without Qt: merging left/right mono pairs into stereo files, then analysing every file and
// converting fake-stereo and hard-panned ones to mono copies or splitting them.
//
// StereoContentService runs each phase on a worker thread and records the outcome; each phase runs
// its files on at most `width` threads of its own and answers in input order. Neither phase fails:
// a pair that cannot be merged stays two files, a file that cannot be converted stays as it is
// (both logged, category "audio"). Stateless; any thread.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <set>
#include <vector>

#include "Orvin2Shared/CoreUtils/ImportTempFiles.h"
#include "Orvin2Shared/Models/Import/ImportTrackVocabulary.h"
#include "Orvin2Shared/Models/Import/StereoContentRules.h"

namespace orvin2 {

class StereoContentResolver final {
 public:
  StereoContentResolver() = delete;

  using Path = std::filesystem::path;

  // The RMS level under which a channel counts as silent and two channels as equal (-80 dBFS).
  static constexpr float kSilenceThreshold = 0.0001f;

  struct Merged {
    std::vector<Path> files;  // in input order, each pair at its earlier member's place
    std::set<Path> merged;    // the files that are merged pairs
  };

  struct Conversion {
    Path input;
    std::vector<Path> outputs;  // the input alone when not converted
    FakeToMono verdict = FakeToMono::none;
    StereoContentAction action = StereoContentAction::noConversion;
    bool converted = false;
  };

  // Half the processors, at least 2: how many files a phase works on at once.
  static std::size_t concurrencyWidth();

  // With the pair rule interleavedStereo, pairs (StereoPairMerger::detectPairs) are merged into
  // `mergeRoot` (the merger's own folder when none); otherwise every file stays as it is.
  static Merged mergePairs(const std::vector<Path>& files, const StereoContentRules& rules, std::size_t width,
                           const std::optional<Path>& mergeRoot);

  // The verdict of every file and its conversion by the rules, into `temporary`.
  static std::vector<Conversion> convert(const std::vector<Path>& files, const StereoContentRules& rules,
                                         std::size_t width, const ImportTempFiles& temporary);

  // The action the rules give a verdict.
  static StereoContentAction action(FakeToMono verdict, const StereoContentRules& rules);
};

}  // namespace orvin2
