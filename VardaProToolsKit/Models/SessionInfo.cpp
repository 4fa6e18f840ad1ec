#include "VardaProToolsKit/Models/SessionInfo.h"

#include <string_view>

#include "Platform/Coding/Encoder.h"
#include "Platform/Text/Normalization.h"

namespace varda::protools {
namespace {

constexpr std::string_view kFileScheme = "file://";

// Characters a URL path carries as they are; every other byte is percent-escaped.
bool isPathCharacter(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("-._~!$&'()*+,;=:@/").find(static_cast<char>(c)) != std::string_view::npos;
}

// The "file://" URL of an absolute path: "/Sessions/Mix 1.ptx" is "file:///Sessions/Mix%201.ptx".
// A relative path is taken from the current folder, as a file URL cannot be relative.
std::string fileUrlText(const std::filesystem::path& path) {
  const std::string text = path.is_absolute() ? path.string() : std::filesystem::absolute(path).string();
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url(kFileScheme);
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (isPathCharacter(byte)) {
      url.push_back(c);
    } else {
      url.push_back('%');
      url.push_back(kHex[byte >> 4]);
      url.push_back(kHex[byte & 0x0F]);
    }
  }
  return url;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The path of a "file://" URL text with an empty host or "localhost"; nothing for anything else.
std::optional<std::filesystem::path> pathOfFileUrl(std::string_view url) {
  if (!url.starts_with(kFileScheme)) return std::nullopt;
  url.remove_prefix(kFileScheme.size());
  if (url.starts_with("localhost/")) url.remove_prefix(std::string_view("localhost").size());
  if (!url.starts_with('/')) return std::nullopt;
  std::string path;
  for (std::size_t i = 0; i < url.size(); ++i) {
    if (url[i] != '%') {
      path.push_back(url[i]);
      continue;
    }
    if (i + 2 >= url.size()) return std::nullopt;
    const int high = hexValue(url[i + 1]);
    const int low = hexValue(url[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    const char byte = static_cast<char>(high * 16 + low);
    if (byte == '\0') return std::nullopt;
    path.push_back(byte);
    i += 2;
  }
  return std::filesystem::path(path);
}

}  // namespace

platform::Value SessionInfo::encode() const {
  platform::KeyedEncoder encoder;
  encoder.encode("name", name);
  if (path) encoder.encode("path", fileUrlText(*path));
  encoder.encode("sampleRate", sampleRate).encode("bitDepth", bitDepth);
  return std::move(encoder).value();
}

SessionInfo SessionInfo::decode(const platform::Decoder& decoder) {
  decoder.container();
  SessionInfo info;
  info.name = decoder.decode<std::string>("name");
  if (const auto url = decoder.decodeIfPresent<std::string>("path")) {
    info.path = pathOfFileUrl(*url);
    if (!info.path) throw decoder.dataCorrupted("path", "Invalid file URL string.");
  }
  info.sampleRate = decoder.decode<std::int64_t>("sampleRate");
  info.bitDepth = decoder.decode<std::int64_t>("bitDepth");
  return info;
}

bool operator==(const SessionInfo& a, const SessionInfo& b) {
  if (!platform::Normalization::canonicallyEqual(a.name, b.name)) return false;
  if (a.path.has_value() != b.path.has_value()) return false;
  if (a.path && a.path->native() != b.path->native()) return false;
  return a.sampleRate == b.sampleRate && a.bitDepth == b.bitDepth;
}

}  // namespace varda::protools
