/*
 * Classifies names by chaining the normaliser, the pipeline and the confidence score, then copying
 * the outcome into a result. An optional resolver is asked only when the rules leave no instrument
 * hit. Batches run the same classification on several threads, which share the pipeline and the
 * resolver but write to separate result slots. A resolver must therefore stand being called from
 * several threads at once.
 */
#include "VardaRenameKit/VardaClassifier.h"

#include "VardaRenameKit/Confidence.h"
#include "VardaRenameKit/Normalizer.h"

#include "Platform/Text/CaseMapping.h"
#include "Platform/Text/Utf8.h"

#include <algorithm>
#include <set>
#include <system_error>
#include <thread>
#include <utility>

namespace varda::rename {

namespace {

constexpr std::string_view kUnknownCategory = "UNKNOWN";
constexpr unsigned kMaxBatchThreads = 8;

InstrumentMatch matchOf(const Hit& hit, std::span<const std::uint8_t> normalized) {
  InstrumentMatch match;
  match.category = hit.category.value_or(std::string(kUnknownCategory));
  match.instrument = hit.instrument;
  match.keyword = hit.keyword;
  // An empty or out-of-range stretch cannot be cut from the name. A merged hit with range [0, 0]
  // comes this way and shows its joined keyword.
  if (hit.start < hit.end && hit.start >= 0 && static_cast<std::size_t>(hit.end) <= normalized.size()) {
    const auto* bytes = reinterpret_cast<const char*>(normalized.data()) + hit.start;
    match.matchedText = platform::Utf8::repaired(std::string_view(bytes, static_cast<std::size_t>(hit.end - hit.start)));
  } else {
    match.matchedText = hit.keyword;
  }
  match.range = {hit.start, hit.end};
  match.confidence = hit.score;
  return match;
}

}  // namespace

VardaClassifier::VardaClassifier(ModelResolver modelResolver,
                                 const std::optional<std::filesystem::path>& resourcesFolder)
    : VardaClassifier(KnowledgeBase::bundled(resourcesFolder), std::move(modelResolver)) {}

VardaClassifier::VardaClassifier(KnowledgeBase knowledgeBase, ModelResolver modelResolver)
    : pipeline_(std::move(knowledgeBase)), modelResolver_(std::move(modelResolver)) {}

RenameResult VardaClassifier::classify(std::string_view name, ProcessingLevel level) const {
  const Normalizer::Result normalized = Normalizer::normalizeBytes(name);
  Pipeline::Output output = pipeline_.run(normalized.cleaned, normalized.normalized, level);
  const Confidence::Score score = Confidence::score(output.instruments, output.generalInfo, output.normalized);

  RenameResult result;
  result.input = std::string(name);
  result.level = level;
  result.confidence = score.confidence;
  result.categoryScores = score.categoryScores;
  for (const auto& hit : output.instruments) {
    // The three lists need not have equal length: a hit without a category adds nothing here, and
    // one without an instrument name either adds only its keyword.
    if (hit->category) result.categories.push_back(*hit->category);
    if (hit->instrument) {
      result.instruments.push_back(*hit->instrument);
    } else if (hit->category) {
      result.instruments.push_back(*hit->category);
    }
    result.keywords.push_back(hit->keyword);
  }
  // Hits of one category were already merged by the rules, so two DRUMS hits count as one and are
  // certain, while DRUMS beside BASS is uncertain.
  result.isUncertain = output.instruments.size() != 1;

  if (output.instruments.empty() && modelResolver_) {
    ResolutionContext context;
    context.cleanedName = platform::CaseMapping::uppercased(normalized.cleaned);
    std::set<std::string> seen;
    for (const auto& hit : output.leftoverCategorizable) {
      if (hit->category && seen.insert(*hit->category).second) context.candidateCategories.push_back(*hit->category);
    }
    for (const auto& hit : output.generalInfo) context.generalInfoKeywords.push_back(hit->keyword);
    // A guess replaces the categories, instruments, scores and confidence, and clears the
    // keywords. The matches stay empty and the names remain those of the pipeline, because both
    // come from its output. Without a guess the result stays uncertain.
    if (auto guess = modelResolver_(context)) {
      const std::string category = platform::CaseMapping::uppercased(guess->category);
      result.categories = {category};
      result.instruments = {guess->instrument};
      result.keywords.clear();
      result.categoryScores = {{category, 1.0}};
      result.confidence = guess->confidence;
      result.isUncertain = false;
    }
  }

  if (level != ProcessingLevel::classify) {
    for (const auto& hit : output.instruments) result.matches.push_back(matchOf(*hit, output.normalized));
    // Only the matches are sorted by confidence; equal ones keep their hit order. The categories
    // stay in hit order, so the first match may belong to another category than topCategory.
    std::stable_sort(result.matches.begin(), result.matches.end(),
                     [](const InstrumentMatch& a, const InstrumentMatch& b) { return a.confidence > b.confidence; });
    result.cleanedName = std::move(output.cleanedName);
  }
  if (level == ProcessingLevel::rename) result.name = std::move(output.name);
  return result;
}

// The std::jthread constructor throws std::system_error when no thread can be started, which is
// the exception classifyBatch catches.
std::jthread VardaClassifier::standardThreadStarter(std::function<void()> work) { return std::jthread(std::move(work)); }

std::vector<RenameResult> VardaClassifier::classifyBatch(const std::vector<std::string>& names,
                                                         ProcessingLevel level) const {
  return classifyBatch(names, level, standardThreadStarter);
}

std::vector<RenameResult> VardaClassifier::classifyBatch(const std::vector<std::string>& names, ProcessingLevel level,
                                                         const ThreadStarter& startThread) const {
  // Sized in advance so that every index has its slot: threads fill them in any order, and the
  // results still line up with the names.
  std::vector<RenameResult> results(names.size());
  // The threshold must stay above 0, since an empty batch getting past this point would make the
  // thread count, and so the divisor below, 0.
  if (names.size() < kConcurrentBatchThreshold) {
    for (std::size_t i = 0; i < names.size(); ++i) results[i] = classify(names[i], level);
    return results;
  }
  // A small fixed pool over contiguous index ranges; each thread writes only its own slots, and
  // the pool is joined before the results are read. When the system refuses a thread, asking again
  // would most likely be refused too: the calling thread takes every range not yet handed out.
  const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t threadCount = std::min<std::size_t>({hardware, kMaxBatchThreads, names.size()});
  // Rounds up so that the ranges cover every name: 10 names on 4 threads give a chunk of 3 and the
  // ranges 0-3, 3-6, 6-9 and 9-10. Rounding can also leave fewer ranges than threads, never more.
  const std::size_t chunk = (names.size() + threadCount - 1) / threadCount;
  {
    // Declared after the results and in its own block: closing the block joins the threads, also
    // when an exception leaves it, while the names and slots they refer to still exist.
    std::vector<std::jthread> pool;
    pool.reserve(threadCount);  // no reallocation can throw once a thread runs
    std::size_t first = 0;
    for (; first < names.size(); first += chunk) {
      const std::size_t last = std::min(names.size(), first + chunk);
      try {
        // The bounds are captured by value because the loop goes on changing its index while the
        // thread runs.
        pool.push_back(startThread([this, &names, &results, level, first, last] {
          for (std::size_t i = first; i < last; ++i) results[i] = classify(names[i], level);
        }));
      } catch (const std::system_error&) {
        break;
      }
    }
    // After a refusal the index still marks the range that was not started: with a chunk of 3 and
    // the third start refused, it is 6. When all ranges were handed out it is past the end and
    // nothing runs here.
    for (std::size_t i = first; i < names.size(); ++i) results[i] = classify(names[i], level);
  }
  return results;
}

}  // namespace varda::rename
