// KeptAside: the one rule for the copy a store keeps of something it could not read, before
// anything replaces it. The copies of "<name>" are "<name>.unreadable", then "<name>.unreadable-2",
// "<name>.unreadable-3" and so on: each new copy takes the first name not yet taken, so a second
// damage never overwrites the copy of the first. Stores that keep a value rather than a file (a
// settings key) name it the same way.
//
// Pure functions and file look-ups; any thread.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class KeptAside {
 public:
  KeptAside() = delete;

  static constexpr std::string_view kSuffix = ".unreadable";

  // The name of the `ordinal`-th copy of `name` (1 for the first).
  static std::string name(std::string_view name, int ordinal);

  // The first copy name of `name` that `taken` says is free. When `sameAs` finds a copy that
  // already holds what is to be kept, that copy's name is returned instead (nothing is kept twice;
  // the caller sees the name exists).
  static std::string firstFree(std::string_view name, const std::function<bool(const std::string&)>& taken,
                               const std::function<bool(const std::string&)>& sameAs = {});

  // The same for a file: the first free path beside `file` (a name that exists in any form, even
  // a dangling link, is taken), or the copy whose bytes are `bytes` when one is. Nothing when a
  // name cannot be looked at (a folder that cannot be read).
  static std::optional<std::filesystem::path> pathFor(const std::filesystem::path& file,
                                                      const std::string* bytes = nullptr);

  // A copy a store has just kept.
  struct Kept {
    // What could not be read, in the store's words ("your recent sessions"); empty for a defaults
    // document, which whoever tells the user names by its domain.
    std::string subject;
    // The file that could not be read, or the document that holds the value that could not.
    std::filesystem::path original;
    // The copy: a file beside the original, or (with `key`) the document that holds it.
    std::filesystem::path copy;
    // For a value kept inside a document: the copy's key; empty for a file.
    std::string key;

    friend bool operator==(const Kept&, const Kept&) = default;
  };

  // Adds `kept` to the process's reports and calls the listener (on this thread, with no lock
  // held).
  static void report(Kept kept);
  // Every report since the last call, oldest first; none are left afterwards.
  static std::vector<Kept> takeReported();
  // Called after each report from then on; replaces the earlier listener (an empty one removes it).
  static void onReport(std::function<void()> listener);
};

}  // namespace platform
