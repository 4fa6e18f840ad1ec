/*
 * Tracks files from claim to verdict: begin() marks them in progress, store() and complete() are
 * separate steps for each file, and reset() empties the book and moves to a new generation. The
 * book accepts a verdict whatever call it comes from, so a caller keeps the generation from
 * begin() and checks isCurrent() before storing. The static functions use no book state; they
 * build, merge and format verdicts.
 */
#include "Orvin2PanelUI/CoreManagers/RecognitionBook.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Orvin2PanelUI/CoreAudio/RecognitionVocabulary.h"

namespace orvin2 {
namespace {

// Drops the folder and only the last extension: "Kick.L.wav" gives "Kick.L".
std::string baseNameOf(const std::filesystem::path& file) { return file.stem().string(); }

}  // namespace

std::optional<RecognitionBook::Call> RecognitionBook::begin(const std::vector<Path>& files) {
  Call call{.pending = {}, .generation = generation_};
  for (const Path& file : files) {
    if (results_.contains(file) || inProgress_.contains(file)) continue;
    // Catches repeats within this list, which inProgress_ cannot show yet because it is filled
    // after the loop: [a, b, a] gives [a, b].
    if (std::find(call.pending.begin(), call.pending.end(), file) != call.pending.end()) continue;
    call.pending.push_back(file);
  }
  if (call.pending.empty()) return std::nullopt;
  // Must be tested before the insert below, or the counters would never restart. With 2 of 5 done,
  // a call adding 3 files makes it 2 of 8; once all are done, the next call starts from 0.
  if (inProgress_.empty()) {
    batchTotal_ = 0;
    batchCompleted_ = 0;
  }
  batchTotal_ += call.pending.size();
  inProgress_.insert(call.pending.begin(), call.pending.end());
  return call;
}

void RecognitionBook::store(const Path& file, AudioClassification verdict) { results_[file] = std::move(verdict); }

void RecognitionBook::complete(const Path& file) {
  inProgress_.erase(file);
  // Counts even if the file was not in progress, so call it once per file claimed by begin() to
  // keep the count within batchTotal_.
  ++batchCompleted_;
}

void RecognitionBook::reset() {
  // Raised, never zeroed like the counters: returning to an earlier number would make a superseded
  // call look current again.
  ++generation_;
  results_.clear();
  inProgress_.clear();
  batchTotal_ = 0;
  batchCompleted_ = 0;
}

std::optional<AudioClassification> RecognitionBook::classification(const std::optional<Path>& file) const {
  if (!file) return std::nullopt;
  const auto found = results_.find(*file);
  if (found == results_.end()) return std::nullopt;
  return found->second;
}

std::vector<AudioClassification> RecognitionBook::fileNameVerdicts(const varda::rename::VardaClassifier* classifier,
                                                                  const std::vector<Path>& files) {
  // Each file yields exactly one verdict at its own index; recognize() relies on this to pair the
  // two lists.
  std::vector<AudioClassification> verdicts;
  verdicts.reserve(files.size());
  for (const Path& file : files) {
    AudioClassification open{.label = std::string(kUnclassifiedLabel), .fileName = baseNameOf(file)};
    if (classifier == nullptr) {
      verdicts.push_back(std::move(open));
      continue;
    }
    const varda::rename::RenameResult result =
        classifier->classify(baseNameOf(file), varda::rename::ProcessingLevel::classify);
    // Set before the category is judged, so an open verdict still carries the instruments that
    // soundVerdict() later keeps.
    open.instruments = result.instruments;
    const std::optional<std::string> category = result.topCategory();
    const std::optional<std::string> label =
        category && *category != "OTHERS" && *category != "INFO" ? RecognitionVocabulary::label(*category) : std::nullopt;
    if (!label) {
      verdicts.push_back(std::move(open));
      continue;
    }
    verdicts.push_back(AudioClassification{.label = *label,
                                           .confidence = 1.0,
                                           .candidates = {Candidate{*label, 1.0}},
                                           .namingCategory = category,
                                           .instruments = result.instruments,
                                           .fileName = baseNameOf(file),
                                           .isConfident = true});
  }
  return verdicts;
}

AudioClassification RecognitionBook::soundVerdict(const AudioClassification& helper,
                                                  const AudioClassification& fileName) {
  AudioClassification verdict = helper;
  verdict.instruments = fileName.instruments;
  verdict.fileName = fileName.fileName;
  return verdict;
}

long RecognitionBook::percent(double confidence) {
  // Must come before the cast, which is undefined for NaN. Infinity gives 0, while 1.7 is clamped
  // to 100 and 0.876 gives 87.
  if (!std::isfinite(confidence)) return 0;
  return static_cast<long>(std::clamp(confidence, 0.0, 1.0) * 100.0);
}

}  // namespace orvin2
