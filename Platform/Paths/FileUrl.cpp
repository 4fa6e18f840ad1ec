#include "Platform/Paths/FileUrl.h"

namespace platform {
namespace {

constexpr std::string_view kFileScheme = "file://";
constexpr std::string_view kLocalhost = "localhost";

// Bytes a URL path carries as they are; every other byte is percent-escaped.
bool isPathCharacter(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("-._~!$&'()*+,;=:@/").find(static_cast<char>(c)) != std::string_view::npos;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The bytes of a percent-escaped URL path; nothing for a malformed escape or an escaped NUL.
std::optional<std::string> unescaped(std::string_view escaped) {
  std::string bytes;
  bytes.reserve(escaped.size());
  for (std::size_t i = 0; i < escaped.size(); ++i) {
    // A raw NUL could be read but never written back (it escapes to the refused "%00").
    if (escaped[i] == '\0') return std::nullopt;
    if (escaped[i] != '%') {
      bytes.push_back(escaped[i]);
      continue;
    }
    if (escaped.size() - i < 3) return std::nullopt;
    const int high = hexValue(escaped[i + 1]);
    const int low = hexValue(escaped[i + 2]);
    if (high < 0 || low < 0 || (high == 0 && low == 0)) return std::nullopt;
    bytes.push_back(static_cast<char>(high * 16 + low));
    i += 2;
  }
  return bytes;
}

}  // namespace

FileUrl::FileUrl(const std::filesystem::path& path) : path_(path.is_absolute() ? path : std::filesystem::absolute(path)) {}

std::optional<FileUrl> FileUrl::parse(std::string_view text) {
  if (!text.starts_with(kFileScheme)) return std::nullopt;
  text.remove_prefix(kFileScheme.size());
  if (text.starts_with(kLocalhost)) text.remove_prefix(kLocalhost.size());
  if (!text.starts_with('/')) return std::nullopt;  // a host other than localhost, or no path
  if (text.find_first_of("?#") != std::string_view::npos) return std::nullopt;
  const auto path = unescaped(text);
  if (!path) return std::nullopt;
  return FileUrl(std::filesystem::path(*path));
}

std::string FileUrl::absoluteString() const {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const std::string& text = path_.native();
  std::string url(kFileScheme);
  url.reserve(url.size() + text.size());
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

FileUrl FileUrl::decode(const Decoder& decoder) {
  const std::string text = decoder.decodeSingle<std::string>();
  if (auto url = parse(text)) return std::move(*url);
  throw decoder.dataCorrupted(std::string(kInvalidUrlDescription));
}

Value FileUrl::encode() const { return Value(absoluteString()); }

}  // namespace platform
