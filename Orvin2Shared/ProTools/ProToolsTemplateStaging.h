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
// when it staged), written before the template is copied, and a sweep removes only groups whose
// owning process is gone or that are older than kOrphanAge, never one this instance staged and has
// not unstaged. A group without a readable record (one being made this very moment, or one left
// by a crash between making the folder and writing the record) is left alone until its folder is
// older than kUnrecordedGrace. Entries with the prefix that are not plain folders (files, symbolic
// links) are never staged by anyone and are removed at once; a link is removed itself, never what
// it points to.
//
// The owner record is the file ".owner" in the group folder (FolderOwnerRecord), shared by every
// process that stages here, whatever its version; its time is when the group was staged.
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

#include "Orvin2Shared/CoreUtils/FolderOwnerRecord.h"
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

  // Sweeps orphans, then makes a new group (a name no other folder has: the next counter value
  // is tried when another stager made the same name), writes its owner record and copies
  // `templateFile` into it as its name without extension plus ".ptxt". Throws Failure, after
  // removing the group it was making.
  Staged stage(const std::filesystem::path& templateFile);
  // Removes the group with everything in it; a failure (or a group already gone) is ignored.
  void unstage(const Staged& staged) noexcept;
  // Removes every orphaned group directly under the templates root (see above), logging each
  // ("template: swept orphan group '<name>'", automation category); a missing folder or a failed
  // removal is ignored.
  void sweepOrphans() noexcept;

  // A group is swept once it is older than this, even while its owner lives: no create takes so
  // long, so such a group was left behind by a stager that is still running (a failed unstage).
  static constexpr std::chrono::hours kOrphanAge{12};
  // A group without a readable owner record is swept once its folder is older than this; a stage
  // writes the record right after making the folder.
  static constexpr std::chrono::seconds kUnrecordedGrace{60};
  // The owner record's file name inside a group folder (hidden, so Pro Tools lists no template
  // for it).
  static constexpr std::string_view kOwnerRecordName = FolderOwnerRecord::kFileName;

 private:
  // Makes a new group folder (exclusively, the templates root first when missing) and notes it as
  // this instance's own; returns its name. Throws std::filesystem::filesystem_error.
  std::string makeOwnGroup();
  void forgetOwnGroup(const std::string& group);
  std::set<std::string> ownGroups() const;

  std::filesystem::path templatesRoot_;
  const platform::Clock& clock_;
  mutable std::mutex mutex_;
  std::int64_t counter_ = 0;
  // Groups this instance staged and has not unstaged: never swept by it.
  std::set<std::string> ownGroups_;
};

}  // namespace orvin2
