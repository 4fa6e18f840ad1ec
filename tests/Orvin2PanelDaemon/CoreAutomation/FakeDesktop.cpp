/*
 * Answers activation and hide requests for several pretend applications from one object. They
 * share one endpoint, so handle() tells them apart by the bundle identifier in the request. An
 * activation runs through the refusal and steal counters that tests set, and its outcome is
 * written to the workspace's frontmost record, which frontmost() reads back. The mutex guards the
 * registrations, counters and hidden list; the frontmost record is written without holding it.
 */
#include "tests/Orvin2PanelDaemon/CoreAutomation/FakeDesktop.h"

#include <unistd.h>

#include <algorithm>
#include <utility>

#include "Platform/Accessibility/EndpointProtocol.h"

namespace orvin2::testsupport {

namespace ax = platform::ax;

FakeDesktop::FakeDesktop(const std::filesystem::path& folder, platform::Sleeper& sleeper,
                         std::vector<std::string> running)
    : workspace_(folder / "registry"),
      client_(std::make_shared<ax::LocalEndpointClient>(sleeper)),
      endpoint_(folder / "desktop.ax") {
  // The endpoint is added and the workspace given its client before the loop, since setRunning()
  // registers the applications through workspace_.
  client_->addEndpoint(endpoint_.string(), *this);
  workspace_ = workspace_.withEndpointClient(client_);
  for (const std::string& identifier : running) setRunning(identifier, true);
}

// The client is shared and holds a reference to this object, so the endpoint must go before the
// desktop does.
FakeDesktop::~FakeDesktop() { client_->removeEndpoint(endpoint_.string()); }

pid_t FakeDesktop::pid() const { return ::getpid(); }

// Repeating a call changes nothing: a registered application is not added twice, and removing an
// absent one is ignored.
void FakeDesktop::setRunning(const std::string& bundleIdentifier, bool running) {
  std::lock_guard lock(mutex_);
  const auto found = std::find_if(registrations_.begin(), registrations_.end(),
                                  [&](const auto& entry) { return entry.first == bundleIdentifier; });
  if (!running) {
    if (found != registrations_.end()) registrations_.erase(found);
    return;
  }
  if (found != registrations_.end()) return;
  platform::RunningApplication application;
  application.bundleIdentifier = bundleIdentifier;
  application.pid = ::getpid();
  application.accessibilityEndpoint = endpoint_;
  // Gives the applications registered at construction distinct launch times in list order: 1 s, 2
  // s and 3 s after the epoch.
  application.launchTime = std::chrono::system_clock::time_point(std::chrono::seconds(registrations_.size() + 1));
  registrations_.emplace_back(bundleIdentifier, workspace_.registerApplication(application));
}

void FakeDesktop::setFrontmost(const std::optional<std::string>& bundleIdentifier) {
  if (!bundleIdentifier) {
    workspace_.setFrontmost(std::nullopt);
    return;
  }
  workspace_.setFrontmost(platform::FrontmostApplication{*bundleIdentifier, ::getpid()});
}

std::optional<std::string> FakeDesktop::frontmost() const {
  const std::optional<platform::FrontmostApplication> front = workspace_.frontmost();
  if (!front) return std::nullopt;
  return front->bundleIdentifier;
}

void FakeDesktop::refuseActivations(int count) {
  std::lock_guard lock(mutex_);
  refusals_ = count;
}

void FakeDesktop::avidLinkStealsFront(int count) {
  std::lock_guard lock(mutex_);
  steals_ = count;
}

int FakeDesktop::activationRequests() const {
  std::lock_guard lock(mutex_);
  return activations_;
}

std::vector<std::string> FakeDesktop::hidden() const {
  std::lock_guard lock(mutex_);
  return hidden_;
}

void FakeDesktop::handle(const ax::EndpointRequest& request, ax::EndpointResponder responder) {
  const std::string identifier = request.bundleIdentifier().value_or("");
  if (request.op() == ax::EndpointProtocol::kActivate) {
    bool accept = false;
    bool steal = false;
    {
      std::lock_guard lock(mutex_);
      ++activations_;
      hidden_.erase(std::remove(hidden_.begin(), hidden_.end(), identifier), hidden_.end());
      // Avid Link bypasses both counters. With one refusal and one steal set, the workstation's
      // first activation is refused, the second is accepted but puts Avid Link in front, and the
      // third succeeds.
      if (refusals_ > 0 && identifier != kAvidLink) {
        --refusals_;
      } else {
        accept = true;
        if (steals_ > 0 && identifier != kAvidLink) {
          --steals_;
          steal = true;
        }
      }
    }
    if (accept) setFrontmost(steal ? std::string(kAvidLink) : identifier);
    // A stolen activation still replies true, so the caller learns of the theft only by reading
    // the frontmost application.
    responder.reply(nlohmann::json(accept));
    return;
  }
  if (request.op() == ax::EndpointProtocol::kHide) {
    {
      std::lock_guard lock(mutex_);
      hidden_.push_back(identifier);
    }
    // Hiding the application in front leaves none in front; hiding another keeps the front as it
    // is.
    if (frontmost() == identifier) setFrontmost(std::nullopt);
    responder.reply(nlohmann::json(true));
    return;
  }
  responder.fail(ax::AxError::illegalArgument);
}

}  // namespace orvin2::testsupport
