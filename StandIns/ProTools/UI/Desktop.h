// Desktop: the applications the workstation stand-in's desktop knows and which of them is in
// front: the workstation itself and the phantom applications the stand-in hosts under its own
// process ("com.avid.link", Avid Link, which may steal the front; "org.orvin.standin.other", another
// application that records what lands in it).
//
// The stand-in owns the desktop in an end-to-end run: every change of the front is written to the
// desktop record (frontmost.json in the workspace registry's folder, through the writer the owner
// gives) so that the helper's Workspace::frontmost() reads it. HID input goes to the frontmost
// application only.
//
// Not thread-safe: the interface model uses it under the session store's lock.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace standin::ui {

class Desktop {
 public:
  static constexpr std::string_view kAvidLink = "com.avid.link";
  static constexpr std::string_view kOtherApplication = "org.orvin.standin.other";

  // Writes the desktop record: the frontmost application's identifier and pid, or none.
  using RecordWriter = std::function<void(const std::optional<std::string>& bundleIdentifier, pid_t pid)>;

  Desktop(std::string workstation, pid_t pid, RecordWriter writer);

  const std::string& workstation() const { return workstation_; }
  pid_t pid() const { return pid_; }
  // The workstation and the phantom applications.
  std::vector<std::string> applications() const;
  bool knows(std::string_view bundleIdentifier) const;

  const std::optional<std::string>& frontmost() const { return frontmost_; }
  bool isFrontmost(std::string_view bundleIdentifier) const { return frontmost_ && *frontmost_ == bundleIdentifier; }
  bool isHidden(std::string_view bundleIdentifier) const { return hidden_.contains(std::string(bundleIdentifier)); }
  const std::set<std::string>& hidden() const { return hidden_; }
  // Every application that was in front, oldest first.
  const std::vector<std::string>& history() const { return history_; }

  // `bundleIdentifier` comes to the front (and is no longer hidden).
  void bringToFront(const std::string& bundleIdentifier);
  // `bundleIdentifier` hides; when it was in front, the front passes to the application in front
  // before it that is not hidden, or to none.
  void hide(const std::string& bundleIdentifier);
  // Writes the record as it stands (at start, and to repair it).
  void publish() const;

 private:
  std::string workstation_;
  pid_t pid_;
  RecordWriter writer_;
  std::optional<std::string> frontmost_;
  std::set<std::string> hidden_;
  std::vector<std::string> history_;
};

}  // namespace standin::ui
