// RecognitionBook: the rules and the state behind the recognition manager, without Qt.
//
// It keeps the verdict of every recognised file, the files whose verdict is being worked out and the
// batch progress count, and decides which files of a call are pending, when a call is superseded by a
// reset, and what the file-name judge says of a file. RecognitionManager drives it from the GUI
// thread and publishes what changes; fileNameVerdicts runs on a worker thread.
//
// Not thread-safe: one thread (the GUI thread) uses a book; fileNameVerdicts touches no book.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Orvin2Shared/Models/Classification/AudioClassification.h"
#include "VardaRenameKit/VardaClassifier.h"

namespace orvin2 {

class RecognitionBook {
 public:
  using Path = std::filesystem::path;

  // The label of a file the file-name judge could not settle.
  static constexpr std::string_view kUnclassifiedLabel = "unclassified";

  // One call's files that need a verdict, and the generation the call began in.
  struct Call {
    std::vector<Path> pending;
    std::uint64_t generation = 0;
  };

  // Starts a call: the listed files (in order, each once) that have no verdict and are not in
  // progress become in progress and join the running batch, or start a new one (counters from 0)
  // when nothing was in progress. None when no file is pending; then nothing changes.
  std::optional<Call> begin(const std::vector<Path>& files);

  // Whether a call that began in `generation` still counts (no reset since).
  bool isCurrent(std::uint64_t generation) const { return generation == generation_; }

  // Stores `verdict` for `file`.
  void store(const Path& file, AudioClassification verdict);
  // `file` is done, with or without a verdict: it leaves the files in progress and counts as completed.
  void complete(const Path& file);

  // Forgets every verdict and every file in progress, zeroes the counters and supersedes every call.
  void reset();

  std::optional<AudioClassification> classification(const std::optional<Path>& file) const;
  const std::map<Path, AudioClassification>& results() const { return results_; }
  const std::set<Path>& inProgress() const { return inProgress_; }
  std::size_t batchTotal() const { return batchTotal_; }
  std::size_t batchCompleted() const { return batchCompleted_; }

  // --- Verdicts ---

  // What the file-name judge says of each file, in order, from its base name classified at level
  // classify: confident (label of the top category, confidence 1) when the top category is neither
  // OTHERS nor INFO and has a label; open ("unclassified", 0, no candidates) otherwise, or for every
  // file when there is no classifier. Safe on any thread.
  static std::vector<AudioClassification> fileNameVerdicts(const varda::rename::VardaClassifier* classifier,
                                                          const std::vector<Path>& files);
  // The sound classifier's verdict, keeping what the file name said (instruments, file name).
  static AudioClassification soundVerdict(const AudioClassification& helper, const AudioClassification& fileName);
  // The helper's confidence as the log prints it: times 100, cut to a whole number; 0 when not finite,
  // bounded to 0..100 otherwise.
  static long percent(double confidence);

 private:
  std::map<Path, AudioClassification> results_;
  std::set<Path> inProgress_;
  std::size_t batchTotal_ = 0;
  std::size_t batchCompleted_ = 0;
  std::uint64_t generation_ = 0;
};

}  // namespace orvin2
