/*
 * Spreads each phase's files over a few threads and gathers the answers by index, so the input
 * order survives whatever order the work finishes in. Merging first turns the file list into
 * sources, single files or detected pairs, then flattens the outcomes into one list. Converting
 * analyses each file, looks its verdict up in the rules and runs the downmix or split they name.
 * The phases share no state: whoever calls them hands the merged files on to the conversion.
 */
#include "Orvin2PanelUI/CoreServices/StereoContent/StereoContentResolver.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <string>
#include <thread>
#include <type_traits>
#include <variant>

#include "Orvin2Shared/CoreErrors/CoreError.h"
#include "Orvin2PanelUI/CoreAudio/ChannelDownmixer.h"
#include "Orvin2PanelUI/CoreAudio/StereoContentAnalyzer.h"
#include "Orvin2PanelUI/CoreDAW/ProTools/StereoMergeError.h"
#include "Orvin2PanelUI/CoreDAW/ProTools/StereoPairMerger.h"
#include "Platform/Coding/RawValueEnumeration.h"
#include "Platform/Logging/Logger.h"

namespace orvin2 {
namespace {

const platform::Logger& stereoLog() {
  static const platform::Logger logger("com.varda.Orvin2", "audio");
  return logger;
}

// work(i) for every i below `count`, on at most `width` threads: each takes the next index as soon
// as it is done with one. Results land at their own index.
template <class Result>
std::vector<Result> boundedMap(std::size_t count, std::size_t width, const std::function<Result(std::size_t)>& work) {
  // Sized up front so that each index has its own element and the workers need no lock. `Result`
  // must be default constructible, and not bool, whose packed vector elements would share bytes
  // between threads.
  std::vector<Result> results(count);
  std::atomic<std::size_t> next{0};
  const auto worker = [&] {
    // The atomic increment hands out each index once. `work` must not let an exception out:
    // leaving a spawned thread, it would end the process.
    for (std::size_t i = next++; i < count; i = next++) results[i] = work(i);
  };
  // Declared after `results` and `next`, which the workers reach by reference.
  std::vector<std::jthread> threads;
  // Counts from 1 because the calling thread is a worker too: 10 files at width 4 start 3 threads,
  // and one file or none starts no thread.
  for (std::size_t t = 1; t < std::min(width, count); ++t) threads.emplace_back(worker);
  worker();
  return results;  // the threads join here, before the results leave
}

std::string raw(FakeToMono verdict) { return std::string(platform::rawValue(verdict)); }

}  // namespace

std::size_t StereoContentResolver::concurrencyWidth() {
  static const std::size_t width = [] {
    // The library may answer 0 when it cannot tell; that falls under the minimum of 2. 3
    // processors give 2, 7 give 3.
    const std::size_t processors = std::thread::hardware_concurrency();
    return processors < 4 ? std::size_t{2} : processors / 2;
  }();
  return width;
}

StereoContentAction StereoContentResolver::action(FakeToMono verdict, const StereoContentRules& rules) {
  switch (verdict) {
    case FakeToMono::none: return StereoContentAction::noConversion;
    case FakeToMono::fakeStereo: return rules.monoContent;
    case FakeToMono::hardPannedLeft: return rules.hardLeft;
    case FakeToMono::hardPannedRight: return rules.hardRight;
  }
  // Reached only by a value outside the enumerators; the file is then left as it is.
  return StereoContentAction::noConversion;
}

StereoContentResolver::Merged StereoContentResolver::mergePairs(const std::vector<Path>& files,
                                                                const StereoContentRules& rules, std::size_t width,
                                                                const std::optional<Path>& mergeRoot) {
  std::vector<StereoPairMerger::ImportSource> sources;
  // Pairs are looked for only under this rule. Under another one, even a matching left and right
  // file stay two singles.
  if (rules.splitStereoContent == StereoContentAction::interleavedStereo) {
    sources = StereoPairMerger::detectPairs(files);
  } else {
    for (const Path& file : files) sources.emplace_back(StereoPairMerger::Single{file});
  }
  struct Outcome {
    std::vector<Path> files;
    bool isInterleaved = false;
  };
  // A single or a merged pair yields one file, a pair that failed to merge yields its two halves,
  // unmarked, so they never count as interleaved.
  const std::vector<Outcome> outcomes = boundedMap<Outcome>(sources.size(), width, [&](std::size_t i) -> Outcome {
    if (const auto* single = std::get_if<StereoPairMerger::Single>(&sources[i])) return {{single->file}, false};
    const auto& pair = std::get<StereoPairMerger::StereoPair>(sources[i]);
    try {
      return {{StereoPairMerger::run(pair.left, pair.right, pair.baseName, StereoPairMerger::MergeMode::interleave,
                                     mergeRoot)},
              true};
    } catch (const std::exception& error) {
      // Caught as std::exception so that one bad pair costs only its own merge; the cast fetches
      // the merger's own description for the log where there is one.
      const auto* mergeError = dynamic_cast<const StereoMergeError*>(&error);
      stereoLog().notice("StereoPairMerger: '{}' not merged ({}) — loading L/R as two lanes", pair.baseName,
                         mergeError != nullptr ? mergeError->description() : std::string(error.what()));
      return {{pair.left, pair.right}, false};
    }
  });
  // Back on one thread, so no lock is needed. A single a, a pair merged to b and a failed pair c
  // give files a, b, c left, c right, and only b in `merged`.
  Merged merged;
  for (const Outcome& outcome : outcomes) {
    merged.files.insert(merged.files.end(), outcome.files.begin(), outcome.files.end());
    if (outcome.isInterleaved) merged.merged.insert(outcome.files.begin(), outcome.files.end());
  }
  return merged;
}

std::vector<StereoContentResolver::Conversion> StereoContentResolver::convert(const std::vector<Path>& files,
                                                                              const StereoContentRules& rules,
                                                                              std::size_t width,
                                                                              const ImportTempFiles& temporary) {
  return boundedMap<Conversion>(files.size(), width, [&](std::size_t i) {
    // Starts out as the unconverted answer, so a step that produces nothing, or a caught
    // CoreError, leaves the input as its own output.
    Conversion conversion{.input = files[i], .outputs = {files[i]}};
    // Verdict and action stay filled in even when no file is made; `converted` alone tells whether
    // `outputs` are new files.
    conversion.verdict = StereoContentAnalyzer::detect(files[i], kSilenceThreshold);
    conversion.action = action(conversion.verdict, rules);
    try {
      std::optional<Path> mono;
      switch (conversion.action) {
        case StereoContentAction::monoSum:
          mono = ChannelDownmixer::run(files[i], ChannelDownmixer::Mode::average, temporary);
          break;
        case StereoContentAction::monoLeft:
          mono = ChannelDownmixer::run(files[i], ChannelDownmixer::Mode::first, temporary);
          break;
        case StereoContentAction::monoRight:
          mono = ChannelDownmixer::run(files[i], ChannelDownmixer::Mode::second, temporary);
          break;
        case StereoContentAction::splitStereo:
          if (const auto halves = ChannelDownmixer::split(files[i], temporary)) {
            conversion.outputs = {halves->first, halves->second};
            conversion.converted = true;
          }
          break;
        // interleavedStereo has its effect in mergePairs; as the action for a verdict it changes
        // nothing.
        case StereoContentAction::noConversion:
        case StereoContentAction::interleavedStereo:
          break;
      }
      // Set only by the three mono actions; a split has already stored its two outputs above.
      if (mono) {
        conversion.outputs = {*mono};
        conversion.converted = true;
      }
    } catch (const CoreError& error) {
      stereoLog().error("stereo-to-mono: '{}' ({}) not converted: {}", files[i].filename().string(),
                        raw(conversion.verdict), error.description());
    }
    return conversion;
  });
}

}  // namespace orvin2
