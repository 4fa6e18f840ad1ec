/*
 * Validates registry entries and converts them to and from their JSON documents. Encoding checks
 * the entry first and throws on a bad one. Decoding works from the outside in: size, JSON shape,
 * field types, numeric ranges, then the same validity test on the finished entry. The ranges have
 * to be settled before the narrowing and unit conversions, because an out-of-range number could
 * turn into a plausible one.
 */
#include "Platform/Workspace/RunningApplication.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace platform {
namespace {

constexpr const char* kBundleIdentifierKey = "bundleIdentifier";
constexpr const char* kPidKey = "pid";
constexpr const char* kEndpointKey = "accessibilityEndpoint";
constexpr const char* kBundlePathKey = "bundlePath";
constexpr const char* kLaunchTimeKey = "launchTime";

// Explicit ASCII ranges keep the answer independent of the locale, which isalnum would not. The
// underscore and the slash are refused.
bool isIdentifierCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// Endpoints and bundle paths alike: absolute, bounded, without NUL.
bool isValidPath(const std::filesystem::path& endpoint) {
  const std::string& text = endpoint.native();
  // JSON strings can carry a NUL through an escape, and a system call taking the path would stop
  // reading there.
  return !text.empty() && text.size() <= RunningApplication::kMaxEndpointLength && endpoint.is_absolute() &&
         text.find('\0') == std::string::npos;
}

}  // namespace

bool RunningApplication::isValidBundleIdentifier(std::string_view identifier) {
  if (identifier.empty() || identifier.size() > kMaxBundleIdentifierLength) return false;
  if (identifier.front() == '.' || identifier.back() == '.') return false;
  // An interior double dot, as in "a..b", passes the end checks above and is caught here.
  if (identifier.find("..") != std::string_view::npos) return false;
  for (const char c : identifier) {
    if (!isIdentifierCharacter(c)) return false;
  }
  return true;
}

bool RunningApplication::isValid() const {
  if (!isValidBundleIdentifier(bundleIdentifier) || pid <= 0) return false;
  // An absent path is acceptable; one that is present must pass, so an empty path is not a way to
  // say "none".
  return (!accessibilityEndpoint || isValidPath(*accessibilityEndpoint)) && (!bundlePath || isValidPath(*bundlePath));
}

std::string RunningApplication::fileName() const {
  // Identifiers hold no slash, so the result is a single path component. The longest, with a
  // ten-digit pid, is 200 + 1 + 10 + 5 = 216 bytes. The pid is the part between the last two dots,
  // so different entries get different names even when an identifier ends in digits.
  return bundleIdentifier + "." + std::to_string(pid) + ".json";
}

std::string RunningApplication::encode() const {
  if (!isValid()) throw std::invalid_argument("Not a valid running application entry: \"" + bundleIdentifier + "\"");
  nlohmann::ordered_json document;
  document[kBundleIdentifierKey] = bundleIdentifier;
  document[kPidKey] = static_cast<std::int64_t>(pid);
  // An absent path leaves its key out instead of writing null, which decode would refuse as a
  // non-string.
  if (accessibilityEndpoint) document[kEndpointKey] = accessibilityEndpoint->native();
  if (bundlePath) document[kBundlePathKey] = bundlePath->native();
  // Anything finer than a millisecond is dropped, so an entry with such a launch time does not
  // compare equal after a round trip.
  document[kLaunchTimeKey] =
      std::chrono::duration_cast<std::chrono::milliseconds>(launchTime.time_since_epoch()).count();
  try {
    return document.dump();
  } catch (const nlohmann::json::exception&) {
    // Only a path that is not UTF-8 can get here.
    throw std::invalid_argument("The accessibility endpoint or bundle path is not UTF-8 text");
  }
}

std::optional<RunningApplication> RunningApplication::decode(std::string_view text) {
  // Checked before parsing, so an oversized document costs no parsing work.
  if (text.size() > kMaxDocumentSize) return std::nullopt;
  const nlohmann::json document = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!document.is_object()) return std::nullopt;

  const auto identifier = document.find(kBundleIdentifierKey);
  const auto pid = document.find(kPidKey);
  const auto launchTime = document.find(kLaunchTimeKey);
  const auto endpoint = document.find(kEndpointKey);
  const auto bundlePath = document.find(kBundlePathKey);
  if (identifier == document.end() || !identifier->is_string()) return std::nullopt;
  if (pid == document.end() || !pid->is_number_integer()) return std::nullopt;
  if (launchTime == document.end() || !launchTime->is_number_integer()) return std::nullopt;
  // The two paths are optional: a missing key passes, a key of the wrong type rejects the whole
  // document.
  if (endpoint != document.end() && !endpoint->is_string()) return std::nullopt;
  if (bundlePath != document.end() && !bundlePath->is_string()) return std::nullopt;

  // Integers are compared in the type they were read as, so a huge unsigned value cannot wrap.
  const bool pidInRange = pid->is_number_unsigned()
                              ? pid->get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<pid_t>::max())
                              : pid->get<std::int64_t>() > 0 &&
                                    pid->get<std::int64_t>() <= std::numeric_limits<pid_t>::max();
  // A pid of 0 read as unsigned gets through here and is stopped by the final isValid.
  if (!pidInRange) return std::nullopt;
  // Milliseconds within the system clock's range (about ±292 years around 1970 in nanoseconds).
  constexpr std::int64_t kMaxMilliseconds = std::numeric_limits<std::int64_t>::max() / 1'000'000;
  // This has to come before the signed read below: 18446744073709551615 would be read there as -1
  // and look like a time just before 1970. The limit works out to 9223372036854.
  if (launchTime->is_number_unsigned() && launchTime->get<std::uint64_t>() > static_cast<std::uint64_t>(kMaxMilliseconds)) {
    return std::nullopt;
  }
  const std::int64_t milliseconds = launchTime->get<std::int64_t>();
  // Negative times are allowed, down to the mirrored limit.
  if (milliseconds > kMaxMilliseconds || milliseconds < -kMaxMilliseconds) return std::nullopt;

  RunningApplication application;
  application.bundleIdentifier = identifier->get<std::string>();
  application.pid = static_cast<pid_t>(pid->get<std::int64_t>());
  if (endpoint != document.end()) application.accessibilityEndpoint = std::filesystem::path(endpoint->get<std::string>());
  if (bundlePath != document.end()) application.bundlePath = std::filesystem::path(bundlePath->get<std::string>());
  // Going to nanoseconds multiplies by 1,000,000, which the bound above keeps within 64 bits.
  application.launchTime = Clock::WallTime(
      std::chrono::duration_cast<Clock::WallTime::duration>(std::chrono::milliseconds(milliseconds)));
  // Catches what the type checks let through, such as a relative path or an identifier with a
  // space.
  if (!application.isValid()) return std::nullopt;
  return application;
}

}  // namespace platform
