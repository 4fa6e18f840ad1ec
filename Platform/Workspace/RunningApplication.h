// RunningApplication: one entry of the workspace registry, what the system knows of a running
// application: its bundle identifier, its process, where it publishes its accessibility endpoint,
// the bundle folder it was started from and when it started.
//
// The registry (Workspace) stores each entry as a small JSON document in its folder; the session
// watcher and the Pro Tools detection read them to learn whether Pro Tools runs. The stored form:
//
//   {"bundleIdentifier":"com.avid.ProTools","pid":4242,
//    "accessibilityEndpoint":"/run/user/1000/protools.ax",
//    "bundlePath":"/opt/apps/Pro Tools.app","launchTime":1765929600123}
//
// with "accessibilityEndpoint" and "bundlePath" left out when there is none and "launchTime" in
// whole milliseconds since 1970-01-01 UTC. Documents come from other processes, so reading checks
// everything: size, shape, types, the identifier's characters, the pid's range and the paths' form.
//
// A plain value: copyable, comparable; safe to use from any thread.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Concurrency/Clock.h"

namespace platform {

struct RunningApplication {
  // The longest bundle identifier accepted, in bytes; it leaves room for the pid and the
  // extension in the entry's file name.
  static constexpr std::size_t kMaxBundleIdentifierLength = 200;
  // The longest endpoint path accepted, in bytes.
  static constexpr std::size_t kMaxEndpointLength = 4095;
  // The largest stored document read, in bytes.
  static constexpr std::size_t kMaxDocumentSize = 16384;

  std::string bundleIdentifier;
  pid_t pid = 0;
  std::optional<std::filesystem::path> accessibilityEndpoint;
  // The application's bundle folder (".app"), when it was started from one.
  std::optional<std::filesystem::path> bundlePath;
  // Wall-clock time, kept to the millisecond (the stored form's precision).
  Clock::WallTime launchTime{};

  // Whether `identifier` is a bundle identifier the registry accepts: 1 to
  // kMaxBundleIdentifierLength bytes of ASCII letters, digits, "-" and ".", neither starting nor
  // ending with "." and without "..".
  static bool isValidBundleIdentifier(std::string_view identifier);

  // Whether every field is acceptable: a valid bundle identifier, a pid above 0, and an endpoint
  // (when present) and bundle path (when present) that are absolute paths of at most
  // kMaxEndpointLength bytes without NUL.
  bool isValid() const;

  // The file name the registry stores this entry under: "<bundleIdentifier>.<pid>.json". Only
  // meaningful for a valid entry.
  std::string fileName() const;

  // The stored form. Throws std::invalid_argument for an entry that is not valid.
  std::string encode() const;
  // The entry stored as `document`; nothing when the text is larger than kMaxDocumentSize, is not
  // a JSON object of the stored shape (unknown keys are ignored) or holds an invalid entry.
  static std::optional<RunningApplication> decode(std::string_view document);

  friend bool operator==(const RunningApplication&, const RunningApplication&) = default;
};

}  // namespace platform
