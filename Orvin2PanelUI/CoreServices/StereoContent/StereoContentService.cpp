/*
 * Runs the resolver's phases on the panel's worker pool and records the results once the waiting
 * coroutine resumes. A call carries the generation number it began with; reset() raises the
 * number, and a phase that comes back to a different one still returns its files but leaves the
 * records alone. resolve() chains both phases under one number, while the separate entry points
 * each take the current one. The `interleaved` set links the phases: merging adds its files, and
 * converting looks its inputs up there.
 */
#include "Orvin2PanelUI/CoreServices/StereoContent/StereoContentService.h"

#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

#include <string>
#include <utility>

#include "Orvin2PanelUI/CoreExtensions/PanelWorkers.h"
#include "Orvin2PanelUI/CoreServices/StereoContent/StereoContentResolver.h"
#include "Platform/Coding/RawValueEnumeration.h"
#include "Platform/Logging/Logger.h"

namespace orvin2 {
namespace {

const platform::Logger& serviceLog() {
  static const platform::Logger logger("com.varda.Orvin2", "audio");
  return logger;
}

}  // namespace

StereoContentService::StereoContentService(std::function<StereoContentRules()> rules, ImportTempFiles temporary,
                                           std::optional<Path> mergeRoot, QObject* parent)
    : QObject(parent), rules_(std::move(rules)), temporary_(std::move(temporary)), mergeRoot_(std::move(mergeRoot)) {}

// Only converted files are recorded, under their output paths, so a file that was analysed and
// left alone reads the same as one never seen, or as no file. verdict() works alike.
StereoContentAction StereoContentService::action(const std::optional<Path>& file) const {
  if (!file) return StereoContentAction::noConversion;
  const auto found = actions_.find(*file);
  return found == actions_.end() ? StereoContentAction::noConversion : found->second;
}

FakeToMono StereoContentService::verdict(const std::optional<Path>& file) const {
  if (!file) return FakeToMono::none;
  const auto found = verdicts_.find(*file);
  return found == verdicts_.end() ? FakeToMono::none : found->second;
}

void StereoContentService::reset() {
  // Clearing alone would not do: a call still waiting would fill the maps again when it resumes.
  ++generation_;
  verdicts_.clear();
  actions_.clear();
  originals_.clear();
  interleaved.clear();
}

bool StereoContentService::maySplitFiles() const {
  const StereoContentRules rules = rules_();
  // These are the three rules a verdict can select. splitStereoContent is left out because it
  // decides only about merging pairs.
  for (const StereoContentAction action : {rules.monoContent, rules.hardLeft, rules.hardRight}) {
    if (action == StereoContentAction::splitStereo) return true;
  }
  return false;
}

QCoro::Task<std::vector<StereoContentService::Path>> StereoContentService::resolve(std::vector<Path> files) {
  // Taken before the first wait and given to both phases, so a reset during the merge also keeps
  // the later conversion from recording.
  const std::int64_t generation = generation_;
  QPointer<StereoContentService> self(this);
  QCoro::Task<std::vector<Path>> merging = mergePairsSince(std::move(files), generation);
  std::vector<Path> merged = co_await std::move(merging);
  // With the service gone, the conversion cannot start, as it reads members; the merged files are
  // the answer.
  if (!self) co_return merged;
  QCoro::Task<std::vector<StereoReplacement>> converting = convertSince(merged, generation);
  const std::vector<StereoReplacement> replacements = co_await std::move(converting);
  // The pointers lead into `replacements`, which must outlive this map. For an input listed twice
  // the first replacement is kept and used at both places.
  std::map<Path, const StereoReplacement*> replaced;
  for (const StereoReplacement& replacement : replacements) replaced.emplace(replacement.input, &replacement);
  std::vector<Path> result;
  // Replacements go in at their input's place: a, b, c with b split into b1 and b2 gives a, b1,
  // b2, c.
  for (const Path& file : merged) {
    const auto found = replaced.find(file);
    if (found == replaced.end()) {
      result.push_back(file);
    } else {
      result.insert(result.end(), found->second->outputs.begin(), found->second->outputs.end());
    }
  }
  co_return result;
}

// The generation is read at the call, so a convert() begun after a reset records again, even for
// files merged before it.
QCoro::Task<std::vector<StereoContentService::Path>> StereoContentService::mergePairs(std::vector<Path> files) {
  return mergePairsSince(std::move(files), generation_);
}

QCoro::Task<std::vector<StereoReplacement>> StereoContentService::convert(std::vector<Path> files) {
  return convertSince(std::move(files), generation_);
}

QCoro::Task<std::vector<StereoContentService::Path>> StereoContentService::mergePairsSince(std::vector<Path> files,
                                                                                           std::int64_t generation) {
  const StereoContentRules rules = rules_();
  const std::size_t width = StereoContentResolver::concurrencyWidth();
  QPointer<StereoContentService> self(this);
  // (Named, not temporaries of the co_await expressions: g++ 12 destroys such temporaries twice.)
  const auto merging = [files = std::move(files), rules, width, root = mergeRoot_] {
    return StereoContentResolver::mergePairs(files, rules, width, root);
  };
  QFuture<StereoContentResolver::Merged> mergeFuture = QtConcurrent::run(&panelWorkers(), merging);
  const StereoContentResolver::Merged merged = co_await mergeFuture;
  // `self` is tested first because generation_ may be read only while the service exists.
  if (self && generation_ == generation) interleaved.insert(merged.merged.begin(), merged.merged.end());
  co_return merged.files;
}

QCoro::Task<std::vector<StereoReplacement>> StereoContentService::convertSince(std::vector<Path> files,
                                                                              std::int64_t generation) {
  const StereoContentRules rules = rules_();
  // When no rule can convert, the files are not even analysed and no worker is taken.
  if (!rules.canConvert()) co_return std::vector<StereoReplacement>{};
  const std::size_t width = StereoContentResolver::concurrencyWidth();
  QPointer<StereoContentService> self(this);
  const auto converting = [files = std::move(files), rules, width, temporary = temporary_] {
    return StereoContentResolver::convert(files, rules, width, temporary);
  };
  QFuture<std::vector<StereoContentResolver::Conversion>> convertFuture = QtConcurrent::run(&panelWorkers(),
                                                                                            converting);
  const std::vector<StereoContentResolver::Conversion> conversions = co_await convertFuture;

  // Built from local data before the checks below, so the caller gets the produced files even
  // after a reset or the end of the service.
  std::vector<StereoReplacement> replacements;
  for (const auto& conversion : conversions) {
    if (conversion.converted) replacements.push_back({conversion.input, conversion.outputs});
  }
  if (!self) co_return replacements;
  if (generation_ != generation) {
    serviceLog().info("stereo-to-mono: resolve superseded by reset — dropping {} verdict(s)", replacements.size());
    co_return replacements;
  }
  for (const auto& conversion : conversions) {
    if (!conversion.converted) continue;
    // A copy made from a merged pair counts as interleaved too. This depends on the merge having
    // been recorded before the conversion gets here.
    const bool fromPair = interleaved.contains(conversion.input);
    for (const Path& output : conversion.outputs) {
      // Keyed by the produced file, so both halves of a split carry the same verdict, action and
      // original.
      verdicts_[output] = conversion.verdict;
      actions_[output] = conversion.action;
      originals_[output] = conversion.input;
      if (fromPair) interleaved.insert(output);
    }
    serviceLog().info("stereo-to-mono: '{}' ({}) → {} [{} file(s)]", conversion.input.filename().string(),
                      platform::rawValue(conversion.verdict), platform::rawValue(conversion.action),
                      conversion.outputs.size());
  }
  co_return replacements;
}

}  // namespace orvin2
