// AccessibilityTrust: whether the running process is trusted to drive other applications' user
// interfaces through Accessibility, and the system's prompt that asks the user to grant it.
//
// The helper asks at start (with the prompt when it is not trusted) and before every command that
// drives Pro Tools' windows (without). On this platform the system keeps the user's grants in a
// per-user trust list, and the "prompt" is a request the system records for the user to act on.
//
// Trust list: $XDG_CONFIG_HOME/orvin-accessibility/trusted.json (see platform::Paths for the
// configuration root), a JSON object
//     {"trusted": ["/opt/Orvin Extension.app/Contents/MacOS/orvin2-panel-daemon", ...]}
// holding absolute executable paths. The process is trusted when its own executable
// (/proc/self/exe, links resolved) equals an entry after the entry's links are resolved too.
// The list is written by the system (and by grant(), which tests and tools use) as a file of mode
// 0600 in a folder of mode 0700. Because anyone who can write the list grants trust, a list is
// only believed when it is a regular file (not a link), owned by this user, not writable by group
// or others, and at most kMaxTrustListBytes long; anything else, malformed JSON, a missing
// "trusted" array or entries that are not absolute paths (those entries alone) grant nothing.
//
// Prompt log: <runtime folder>/orvin-accessibility/prompts.log (see platform::Paths), one line per
// prompt shown, appended:
//     2026-12-17T01:02:03Z pid=4242 /opt/Orvin Extension.app/Contents/MacOS/orvin2-panel-daemon
// (UTC time in ISO 8601 with whole seconds, the process id, the executable). The folder is made
// with mode 0700 and the file with 0600. A prompt is also logged (subsystem kLogSubsystem,
// category "accessibility"). Failing to write the prompt never fails the question.
//
// Thread safety: every function may be called from any thread; they read the environment (see
// platform::Paths), so they must not run while another thread changes it. Concurrent prompts each
// append one whole line.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>

namespace platform {

class AccessibilityTrust {
 public:
  AccessibilityTrust() = delete;

  static constexpr std::string_view kFolderName = "orvin-accessibility";
  static constexpr std::string_view kTrustListFileName = "trusted.json";
  static constexpr std::string_view kPromptLogFileName = "prompts.log";
  static constexpr std::string_view kTrustedKey = "trusted";
  static constexpr std::size_t kMaxTrustListBytes = 1024 * 1024;
  static constexpr std::string_view kLogSubsystem = "com.varda.platform";
  static constexpr std::string_view kLogCategory = "accessibility";

  // Whether this process is trusted now. With `prompt` set and the process not trusted, the
  // system's prompt is shown (one line in the prompt log) before answering false. Reads the trust
  // list afresh at every call. Never throws.
  static bool isProcessTrusted(bool prompt) noexcept;

  // Whether `executable` is in the trust list at `trustList`, under the rules above. Never throws.
  static bool isTrusted(const std::filesystem::path& executable, const std::filesystem::path& trustList) noexcept;

  // The trust list's location: <configuration root>/orvin-accessibility/trusted.json. Throws
  // PathError when there is no configuration root (no home folder).
  static std::filesystem::path trustListFile();
  // The prompt log's location: <runtime folder>/orvin-accessibility/prompts.log (the folder is not
  // made here). Throws runtime()'s PathError.
  static std::filesystem::path promptLogFile();

  // This process's executable, links resolved; nothing when it cannot be read.
  static std::optional<std::filesystem::path> currentExecutable() noexcept;

  // Adds `executable` (made absolute, links resolved when it exists) to the trust list as the
  // system would: the folder made 0700, the list rewritten whole as a 0600 file. Existing entries
  // are kept; an unreadable list is replaced. Throws std::system_error or PathError when the list
  // cannot be written.
  static void grant(const std::filesystem::path& executable);
};

}  // namespace platform
