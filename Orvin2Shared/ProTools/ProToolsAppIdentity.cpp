#include "Orvin2Shared/ProTools/ProToolsAppIdentity.h"

#include <algorithm>
#include <utility>

#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Text/CaseMapping.h"

namespace orvin2 {

const std::vector<std::string>& ProToolsAppIdentity::bundleIdentifierCandidates() {
  static const std::vector<std::string> candidates = {std::string(kProTools), std::string(kProToolsDeveloper)};
  return candidates;
}

bool ProToolsAppIdentity::isProTools(std::string_view bundleIdentifier) {
  const auto& candidates = bundleIdentifierCandidates();
  return std::find(candidates.begin(), candidates.end(), bundleIdentifier) != candidates.end();
}

ProToolsAppIdentity::ProToolsAppIdentity(platform::Workspace workspace, platform::Sleeper& sleeper)
    : ProToolsAppIdentity(std::move(workspace), sleeper, Surface{}) {}

ProToolsAppIdentity::ProToolsAppIdentity(platform::Workspace workspace, platform::Sleeper& sleeper, Surface surface)
    : workspace_(std::move(workspace)), sleeper_(sleeper), surface_(std::move(surface)) {}

std::vector<std::string> ProToolsAppIdentity::runningBundleIdentifiers() const {
  std::vector<std::string> running;
  for (const std::string& candidate : bundleIdentifierCandidates()) {
    if (!workspace_.runningApplications(candidate).empty()) running.push_back(candidate);
  }
  return running;
}

std::string ProToolsAppIdentity::bundleIdentifier() {
  {
    std::lock_guard lock(mutex_);
    if (cachedBundleIdentifier_ && !workspace_.runningApplications(*cachedBundleIdentifier_).empty()) {
      return *cachedBundleIdentifier_;
    }
  }
  std::string resolved = resolveBundleIdentifier();
  std::lock_guard lock(mutex_);
  cachedBundleIdentifier_ = resolved;
  return resolved;
}

std::string ProToolsAppIdentity::resolveBundleIdentifier() const {
  if (const std::optional<std::string> front = frontmostBundleIdentifier(); front && isProTools(*front)) return *front;
  const std::vector<std::string> running = runningBundleIdentifiers();
  if (!running.empty()) return running.front();
  return std::string(kProTools);
}

std::optional<std::filesystem::path> ProToolsAppIdentity::applicationURL() const {
  std::vector<std::string> order = runningBundleIdentifiers();
  for (const std::string& candidate : bundleIdentifierCandidates()) {
    if (std::find(order.begin(), order.end(), candidate) == order.end()) order.push_back(candidate);
  }
  for (const std::string& identifier : order) {
    if (std::optional<std::filesystem::path> url = workspace_.appURL(identifier)) return url;
  }
  return std::nullopt;
}

std::optional<std::filesystem::path> ProToolsAppIdentity::bundleLocation(std::string_view bundleIdentifier) const {
  return workspace_.appURL(bundleIdentifier);
}

bool ProToolsAppIdentity::isUserFacingSurface() const {
  if (const platform::Value* value = surface_.info.find(kBackgroundOnlyKey)) {
    bool backgroundOnly = false;
    if (const bool* flag = value->boolIf()) {
      backgroundOnly = *flag;
    } else if (const std::string* text = value->stringIf()) {
      backgroundOnly = *text == "1" || platform::CaseMapping::lowercased(*text) == "true";
    } else if (value->kind() == platform::Value::Kind::real) {
      backgroundOnly = value->real() != 0;
    } else if (value->kind() == platform::Value::Kind::signedInteger) {
      backgroundOnly = value->signedInteger() != 0;
    } else if (value->kind() == platform::Value::Kind::unsignedInteger) {
      backgroundOnly = value->unsignedInteger() != 0;
    }
    if (backgroundOnly) return false;
  }
  return surface_.hasApplicationObject;
}

void ProToolsAppIdentity::returnFocusToThisApp(std::chrono::milliseconds settleTime, std::stop_token stop) {
  const auto activateSelf = [this] {
    if (isUserFacingSurface() && surface_.activateSelf) surface_.activateSelf();
  };
  activateSelf();
  try {
    sleeper_.sleepFor(settleTime, stop);
  } catch (const platform::CancellationError&) {
    // A cancelled wait only ends the settling early.
  }
  if (isProToolsFrontmost()) activateSelf();
}

std::optional<std::string> ProToolsAppIdentity::frontmostBundleIdentifier() const {
  const std::optional<platform::FrontmostApplication> front = workspace_.frontmost();
  if (!front || front->bundleIdentifier.empty()) return std::nullopt;
  return front->bundleIdentifier;
}

bool ProToolsAppIdentity::isProToolsFrontmost() const {
  const std::optional<std::string> front = frontmostBundleIdentifier();
  return front && isProTools(*front);
}

}  // namespace orvin2
