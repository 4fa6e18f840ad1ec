// ProToolsTemplateStaging: makes a session template file that lies anywhere on disk visible to Pro
// Tools for the length of one create, by copying it into a fresh group folder of Pro Tools'
// Session Templates folder, and removes the group again afterwards.
//
// Pro Tools' scripting interface creates a session from a template named by template group (a
// folder of the Session Templates folder) and template name (a ".ptxt" file in it). stage() copies
// the file, as its own name plus ".ptxt", into a new group folder "_varda_" + 8 lower-case
// hexadecimal digits; unstage() removes that folder with everything in it.
//
// Leftover groups of earlier runs (a crash between stage and unstage) are swept by sweepOrphans(),
// which the session manager calls when it starts watching and stage() calls first. The helper and
// the panel each stage into the same folder with the same prefix, so a sweep must never take a
// group that is still in use: every group carries a hidden owner record (the staging process and
// when it staged), and a sweep removes only groups whose owning process is gone or that are older
// than kOrphanAge, never one this instance staged and has not unstaged.
//
// Threads: safe to call from any thread; the instance's own bookkeeping is guarded by a mutex
// held only around it.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>

#include "Platform/Concurrency/Clock.h"

namespace orvin2 {

class ProToolsTemplateStaging {
 public:
  static constexpr std::string_view kGroupPrefix = "_varda_";
  static constexpr std::string_view kTemplateExtension = ".ptxt";

  // One staged template: the group Pro Tools shows, the template's name in it, the group folder.
  struct Staged {
    std::string group;
    std::string name;
    std::filesystem::path groupURL;

    friend bool operator==(const Staged&, const Staged&) = default;
  };

  // The stage failed on the file system; nothing was left behind. what() is the user text
  // "Couldn’t write into Pro Tools’ Session Templates folder: " + reason().
  class Failure : public std::runtime_error {
   public:
    static Failure notWritable(std::string reason);
    const std::string& reason() const noexcept { return reason_; }

   private:
    explicit Failure(std::string reason);
    std::string reason_;
  };

  // "Documents/Pro Tools/Session Templates" in the user's home folder ($HOME).
  static std::filesystem::path defaultTemplatesRoot();

  // Stages into `templatesRoot` (defaultTemplatesRoot() when absent); neither creates nor tests
  // the folder. `clock` (wall-clock time) names the groups and dates their owner records; it
  // must outlive the stager.
  explicit ProToolsTemplateStaging(std::optional<std::filesystem::path> templatesRoot = std::nullopt);
  ProToolsTemplateStaging(std::optional<std::filesystem::path> templatesRoot, const platform::Clock& clock);

  ProToolsTemplateStaging(const ProToolsTemplateStaging&) = delete;
  ProToolsTemplateStaging& operator=(const ProToolsTemplateStaging&) = delete;

  const std::filesystem::path& templatesRoot() const { return templatesRoot_; }

  // Sweeps orphans, then copies `templateFile` into a new group. Throws Failure.
  Staged stage(const std::filesystem::path& templateFile);
  // Removes the group with everything in it; a failure (or a group already gone) is ignored.
  void unstage(const Staged& staged) noexcept;
  // Removes every orphaned group directly under the templates root (see above), logging each
  // ("template: swept orphan group '<name>'"); a missing folder or a failed removal is ignored.
  void sweepOrphans() noexcept;

  // A group whose owner cannot be told is swept once it is older than this.
  static constexpr std::chrono::hours kOrphanAge{12};

 private:
  std::filesystem::path templatesRoot_;
  const platform::Clock& clock_;
  std::mutex mutex_;
  std::int64_t counter_ = 0;
  // Groups this instance staged and has not unstaged: never swept by it.
  std::set<std::string> ownGroups_;
};

}  // namespace orvin2
