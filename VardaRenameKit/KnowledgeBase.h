// KnowledgeBase: the compiled keyword vocabulary of the track-name classifier.
//
// Its source is "knowledge_base.json" (product data shipped with the kit): instruments, general
// information words, their categories and options. Building one decodes the JSON strictly,
// normalises every keyword form (Normalizer), compiles the forms into an Aho-Corasick automaton and
// writes everything into one flat image (KBSerializer), which is read back through the validating
// reader (CompiledKB). With a cache folder the image is kept there under the JSON's SHA-256
// (KBCache), so a later build from the same JSON maps the file instead of compiling: a warm start
// is one digest, one mapping and one validation pass.
//
// Where the bundled JSON is found (locateResource): the caller's resources folder, then
// ORVIN_RENAME_KB (which, when set, stands alone), then beside the library holding the kit's code,
// the running bundle's Resources and the folder fixed at build time (ResourceLocator). bundled()
// logs one line naming the place it loads from.
//
// Errors: loaders that fail for the caller's reasons throw: VardaRenameError (no resource),
// std::filesystem::filesystem_error (unreadable file), platform::DecodingError (JSON that does not
// decode: malformed, a missing "version", "instruments", "generalInfo" or "category", or a value of
// the wrong type). A missing, damaged or foreign cache file is never an error: it is replaced.
//
// Immutable once built and cheap to copy (the tables and file bytes are shared); any number of
// threads may read one at once, and several may be built at once.
#pragma once

#include "VardaRenameKit/CompiledAutomaton.h"
#include "VardaRenameKit/CompiledKB.h"
#include "VardaRenameKit/FormOwner.h"
#include "VardaRenameKit/KBCache.h"
#include "VardaRenameKit/KBEntry.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace varda::rename {

class KnowledgeBase {
 public:
  using Entry = KBEntry;

  static constexpr std::string_view kResourceName = "knowledge_base.json";
  static constexpr const char* kResourceEnvironmentVariable = "ORVIN_RENAME_KB";

  // The bundled JSON (see locateResource), built with the default cache folder. Logs where it was
  // found.
  static KnowledgeBase bundled(const std::optional<std::filesystem::path>& resourcesFolder = std::nullopt);
  // The JSON file at `path`, built with the default cache folder.
  static KnowledgeBase contentsOf(const std::filesystem::path& path);
  // JSON text, built without cache: the outcome is always `disabled`.
  static KnowledgeBase fromData(std::string_view json);

  // The builder behind the three above.
  KnowledgeBase(std::string_view json, const std::optional<std::filesystem::path>& cacheDirectory);

  // A knowledge base over a file that already passed validation (the fuzz target and tools that
  // read compiled files directly).
  KnowledgeBase(CompiledKB compiled, KBCache::Outcome outcome);

  // The bytes of the compiled file for `json` with `sha256` in its header.
  static std::vector<std::uint8_t> compile(std::string_view json, std::span<const std::uint8_t> sha256);

  // The location of the bundled JSON, or none.
  static std::optional<std::filesystem::path> locateResource(
      const std::optional<std::filesystem::path>& resourcesFolder = std::nullopt);

  // The SHA-256 of `bytes` (32 bytes).
  static std::vector<std::uint8_t> sha256(std::span<const std::uint8_t> bytes);

  const std::vector<Entry>& entries() const { return shared_->entries; }
  // Per pattern index, its owners in registration order.
  const std::vector<std::vector<FormOwner>>& patternOwners() const { return shared_->patternOwners; }
  // Per pattern index, the number of distinct categories among its owners.
  const std::vector<std::int32_t>& formCategoryCount() const { return shared_->formCategoryCount; }
  const CompiledAutomaton& automaton() const { return shared_->automaton; }
  std::int32_t version() const { return shared_->version; }
  KBCache::Outcome cacheOutcome() const { return outcome_; }

 private:
  std::shared_ptr<const CompiledKB> shared_;
  KBCache::Outcome outcome_ = KBCache::Outcome::disabled;
};

}  // namespace varda::rename
