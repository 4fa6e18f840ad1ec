/*
 * Converts the front-application record to and from a small JSON object. Both directions end in
 * the same validity test, so an invalid record is neither written nor handed out: encode throws,
 * decode returns nothing.
 */
#include "Platform/Workspace/FrontmostApplication.h"

#include <cstdint>
#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "Platform/Workspace/RunningApplication.h"

namespace platform {
namespace {

constexpr const char* kBundleIdentifierKey = "bundleIdentifier";
constexpr const char* kPidKey = "pid";

}  // namespace

bool FrontmostApplication::isValid() const {
  return RunningApplication::isValidBundleIdentifier(bundleIdentifier) && pid > 0;
}

std::string FrontmostApplication::encode() const {
  if (!isValid()) throw std::invalid_argument("Not a valid frontmost application: \"" + bundleIdentifier + "\"");
  // ordered_json keeps insertion order, so the identifier is written before the pid.
  nlohmann::ordered_json document;
  document[kBundleIdentifierKey] = bundleIdentifier;
  document[kPidKey] = static_cast<std::int64_t>(pid);
  return document.dump();
}

std::optional<FrontmostApplication> FrontmostApplication::decode(std::string_view text) {
  if (text.size() > kMaxDocumentSize) return std::nullopt;
  // With exceptions off, malformed text yields a discarded value, which is not an object and so
  // fails the next test.
  const nlohmann::json document = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!document.is_object()) return std::nullopt;
  const auto identifier = document.find(kBundleIdentifierKey);
  const auto pid = document.find(kPidKey);
  if (identifier == document.end() || !identifier->is_string()) return std::nullopt;
  if (pid == document.end() || !pid->is_number_integer()) return std::nullopt;
  // The parser stores non-negative integers as unsigned and negative ones as signed, so each is
  // compared in its own type before the narrowing cast. With a 32-bit pid_t, 4294967297 would
  // otherwise become pid 1. Zero passes this test and is refused by isValid below.
  if (pid->is_number_unsigned() ? pid->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<pid_t>::max())
                                : pid->get<std::int64_t>() <= 0 ||
                                      pid->get<std::int64_t>() > std::numeric_limits<pid_t>::max()) {
    return std::nullopt;
  }
  FrontmostApplication application{identifier->get<std::string>(), static_cast<pid_t>(pid->get<std::int64_t>())};
  if (!application.isValid()) return std::nullopt;
  return application;
}

}  // namespace platform
