// VardaClassifier: the track-name classifier's single entry point.
//
// Turns a raw track or file name into a RenameResult: the categories and instruments it speaks of,
// a confidence and, on request, a cleaned name and a new track name. The panel's naming service
// builds one when it is created and classifies dropped file names at level rename; the recognition
// batches and the export screen classify at level classify and read topCategory.
//
// An optional model resolver may supply a guess for names in which no instrument was found; it is
// called on the classifying thread, so it must tolerate calls from any thread.
//
// Immutable after construction: classify and classifyBatch may run on any number of threads at
// once without locks (the knowledge base is read-only and every call makes its own hits).
#pragma once

#include "VardaRenameKit/KnowledgeBase.h"
#include "VardaRenameKit/ModelGuess.h"
#include "VardaRenameKit/Pipeline.h"
#include "VardaRenameKit/ProcessingLevel.h"
#include "VardaRenameKit/RenameResult.h"
#include "VardaRenameKit/ResolutionContext.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace varda::rename {

class VardaClassifier {
 public:
  using ModelResolver = std::function<std::optional<ModelGuess>(const ResolutionContext&)>;

  // Batches of at least this many names are spread over a small pool of threads.
  static constexpr std::size_t kConcurrentBatchThreshold = 64;

  // Builds from the bundled knowledge base (KnowledgeBase::locateResource, with `resourcesFolder`
  // tried first) through the default cache. Throws VardaRenameError when there is no resource, and
  // the knowledge base's own errors (unreadable file, undecodable JSON).
  explicit VardaClassifier(ModelResolver modelResolver = {},
                           const std::optional<std::filesystem::path>& resourcesFolder = std::nullopt);

  // From a knowledge base already built; cannot fail.
  explicit VardaClassifier(KnowledgeBase knowledgeBase, ModelResolver modelResolver = {});

  // Never fails: every name, an empty one included, gives a result.
  RenameResult classify(std::string_view name, ProcessingLevel level) const;

  // Starts one thread running `work` and hands it back; throws std::system_error when the system
  // cannot start one (as std::thread does when it is out of threads).
  using ThreadStarter = std::function<std::jthread(std::function<void()> work)>;

  // One result per name, in input order, each equal to classify(name, level). Batches of at least
  // kConcurrentBatchThreshold names are split over a few threads started with `startThread`
  // (standardThreadStarter when none is given); when a thread cannot be started, the calling
  // thread classifies the names that were meant for it and for the threads not yet started, so a
  // batch never fails for want of threads.
  std::vector<RenameResult> classifyBatch(const std::vector<std::string>& names, ProcessingLevel level) const;
  std::vector<RenameResult> classifyBatch(const std::vector<std::string>& names, ProcessingLevel level,
                                          const ThreadStarter& startThread) const;

  // Starts a std::jthread.
  static std::jthread standardThreadStarter(std::function<void()> work);

  const KnowledgeBase& knowledgeBase() const { return pipeline_.knowledgeBase(); }
  const ModelResolver& modelResolver() const { return modelResolver_; }

 private:
  Pipeline pipeline_;
  ModelResolver modelResolver_;
};

}  // namespace varda::rename
