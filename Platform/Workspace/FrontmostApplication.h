// FrontmostApplication: the desktop record of which application is in front.
//
// The desktop's owner (the workstation stand-in in an end-to-end run, the fake desktop of an
// in-process test) writes it as "frontmost.json" in the workspace registry's folder whenever the
// front changes (Workspace::setFrontmost); everyone else only reads it (Workspace::frontmost),
// to learn where HID input goes and whether an activation took. The stored form:
//
//   {"bundleIdentifier":"com.avid.ProTools","pid":4242}
//
// A plain value: copyable, comparable; safe to use from any thread.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct FrontmostApplication {
  // The largest stored record read, in bytes.
  static constexpr std::size_t kMaxDocumentSize = 4096;

  std::string bundleIdentifier;
  pid_t pid = 0;

  // A valid bundle identifier (RunningApplication::isValidBundleIdentifier) and a pid above 0.
  bool isValid() const;

  // The stored form. Throws std::invalid_argument for a record that is not valid.
  std::string encode() const;
  // The record stored as `document`; nothing when it is too large, not of the stored shape or
  // not valid.
  static std::optional<FrontmostApplication> decode(std::string_view document);

  friend bool operator==(const FrontmostApplication&, const FrontmostApplication&) = default;
};

}  // namespace platform
