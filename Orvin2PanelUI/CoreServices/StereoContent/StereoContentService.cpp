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
  ++generation_;
  verdicts_.clear();
  actions_.clear();
  originals_.clear();
  interleaved.clear();
}

QCoro::Task<std::vector<StereoContentService::Path>> StereoContentService::resolve(std::vector<Path> files) {
  const std::int64_t generation = generation_;
  const StereoContentRules rules = rules_();
  const std::size_t width = StereoContentResolver::concurrencyWidth();
  QPointer<StereoContentService> self(this);

  // (Named, not temporaries of the co_await expressions: g++ 12 destroys such temporaries twice.)
  const auto merging = [files, rules, width, root = mergeRoot_] {
    return StereoContentResolver::mergePairs(files, rules, width, root);
  };
  QFuture<StereoContentResolver::Merged> mergeFuture = QtConcurrent::run(&panelWorkers(), merging);
  const StereoContentResolver::Merged merged = co_await mergeFuture;
  if (!self) co_return merged.files;
  if (generation_ == generation) interleaved.insert(merged.merged.begin(), merged.merged.end());
  if (!rules.canConvert()) co_return merged.files;

  const auto converting = [files = merged.files, rules, width, temporary = temporary_] {
    return StereoContentResolver::convert(files, rules, width, temporary);
  };
  QFuture<std::vector<StereoContentResolver::Conversion>> convertFuture = QtConcurrent::run(&panelWorkers(),
                                                                                            converting);
  const std::vector<StereoContentResolver::Conversion> conversions = co_await convertFuture;

  std::vector<Path> result;
  std::size_t convertedCount = 0;
  for (const auto& conversion : conversions) {
    result.insert(result.end(), conversion.outputs.begin(), conversion.outputs.end());
    if (conversion.converted) ++convertedCount;
  }
  if (!self) co_return result;
  if (generation_ != generation) {
    serviceLog().info("stereo-to-mono: resolve superseded by reset — dropping {} verdict(s)", convertedCount);
    co_return result;
  }
  for (const auto& conversion : conversions) {
    if (!conversion.converted) continue;
    const bool fromPair = merged.merged.contains(conversion.input);
    for (const Path& output : conversion.outputs) {
      verdicts_[output] = conversion.verdict;
      actions_[output] = conversion.action;
      originals_[output] = conversion.input;
      if (fromPair) interleaved.insert(output);
    }
    serviceLog().info("stereo-to-mono: '{}' ({}) → {} [{} file(s)]", conversion.input.filename().string(),
                      platform::rawValue(conversion.verdict), platform::rawValue(conversion.action),
                      conversion.outputs.size());
  }
  co_return result;
}

}  // namespace orvin2
