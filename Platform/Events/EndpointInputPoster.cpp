#include "Platform/Events/EndpointInputPoster.h"

#include <utility>

#include "Platform/Events/InputEventCoding.h"
#include "Platform/Logging/Logger.h"

namespace platform {
namespace {

const Logger& logger() {
  static const Logger instance("com.varda.platform", "events");
  return instance;
}

}  // namespace

EndpointInputPoster::EndpointInputPoster(Workspace workspace, std::shared_ptr<ax::EndpointClient> client)
    : workspace_(std::move(workspace)), client_(std::move(client)) {}

namespace {

// Where a HID event goes: the frontmost application's entry, when it has an endpoint.
std::optional<RunningApplication> frontmostEntry(const Workspace& workspace) {
  const std::optional<FrontmostApplication> front = workspace.frontmost();
  if (!front) {
    logger().notice("input event dropped: no application is frontmost");
    return std::nullopt;
  }
  for (RunningApplication& application : workspace.runningApplications(front->bundleIdentifier)) {
    if (application.pid == front->pid && application.accessibilityEndpoint) return std::move(application);
  }
  logger().notice("input event dropped: the frontmost application {} (pid {}) has no endpoint",
                  front->bundleIdentifier, front->pid);
  return std::nullopt;
}

bool send(ax::EndpointClient& client, const RunningApplication& application, nlohmann::json request) {
  const ax::Result<nlohmann::json> reply = client.call(application.accessibilityEndpoint->string(), std::move(request));
  if (!reply.ok()) {
    logger().notice("input event to {} (pid {}) not delivered: {}", application.bundleIdentifier, application.pid,
                    ax::rawValue(reply.error()));
    return false;
  }
  return true;
}

}  // namespace

bool EndpointInputPoster::post(const KeyEvent& event) {
  if (const std::optional<pid_t> pid = event.target.pid()) {
    const std::optional<RunningApplication> application = workspace_.applicationWithEndpoint(*pid);
    if (!application) {
      logger().notice("key event dropped: no application with an endpoint runs as pid {}", *pid);
      return false;
    }
    return send(*client_, *application, InputEventCoding::encode(event, std::nullopt));
  }
  const std::optional<RunningApplication> application = frontmostEntry(workspace_);
  if (!application) return false;
  return send(*client_, *application, InputEventCoding::encode(event, application->bundleIdentifier));
}

bool EndpointInputPoster::post(const MouseEvent& event) {
  const std::optional<RunningApplication> application = frontmostEntry(workspace_);
  if (!application) return false;
  return send(*client_, *application, InputEventCoding::encode(event, application->bundleIdentifier));
}

}  // namespace platform
