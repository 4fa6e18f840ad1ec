// FileUrl: the location of a file or folder on this machine, as the shared records store it: a
// "file://" URL text such as "file:///Users/ana/Sessions/Mix%201.ptx".
//
// Import destinations, template content and outcomes name sessions, templates and folders this
// way, in JSON documents and in the binary property lists of the panel socket alike; the helper and
// the panel turn them into paths with path(). The stored form is the URL's absolute text; reading
// accepts only a "file://" URL with an empty host or "localhost" and no query or fragment, so a
// stored or received location can never point anywhere but at a local path.
//
// A plain value: copyable, comparable; safe to use from any thread.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"

namespace platform {

class FileUrl {
 public:
  // What reading a text that is not a file URL fails with (dataCorrupted).
  static constexpr std::string_view kInvalidUrlDescription = "Invalid URL string.";

  // The URL of `path`, kept as given (a trailing "/" of a folder included). A relative path is
  // taken from the current folder, as a file URL cannot be relative.
  explicit FileUrl(const std::filesystem::path& path);

  // The URL written as `text`: "file://", an optional "localhost", then an absolute path whose
  // bytes other than letters, digits and "-._~!$&'()*+,;=:@/" are percent-escaped. Nothing for
  // any other text: another scheme, a host, a query or fragment, a malformed escape or an escaped
  // NUL byte.
  static std::optional<FileUrl> parse(std::string_view text);

  const std::filesystem::path& path() const { return path_; }

  // The URL's absolute text, percent-escaped, with upper-case hexadecimal digits.
  std::string absoluteString() const;

  // Reads the absolute text; a text that parse() refuses is dataCorrupted "Invalid URL string.".
  static FileUrl decode(const Decoder& decoder);
  // Writes the absolute text.
  Value encode() const;

  // Two URLs are equal when their paths are spelled the same, byte for byte ("/a/b" and "/a//b",
  // or "/a/b" and "/a/b/", are different URLs).
  friend bool operator==(const FileUrl& a, const FileUrl& b) { return a.path_.native() == b.path_.native(); }

 private:
  std::filesystem::path path_;
};

}  // namespace platform
