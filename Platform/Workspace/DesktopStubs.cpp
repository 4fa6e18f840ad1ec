// Placeholders so the interface builds and links while the implementations are written.
#include <stdexcept>

#include "Platform/Workspace/FrontmostApplication.h"
#include "Platform/Workspace/Workspace.h"
#include "Platform/Workspace/WorkspaceOpenResult.h"

namespace platform {
namespace {
// Being [[noreturn]], it lets the value-returning functions below consist of this call alone, with
// no return statement and no invented result. Callers meet a std::logic_error.
[[noreturn]] void notYet() { throw std::logic_error("not built yet"); }
}  // namespace

// Throws instead of answering false, so a caller cannot mistake this for a record judged invalid.
bool FrontmostApplication::isValid() const { notYet(); }
std::string FrontmostApplication::encode() const { notYet(); }
// An empty optional would read as a malformed document; the exception keeps the two apart.
std::optional<FrontmostApplication> FrontmostApplication::decode(std::string_view) { notYet(); }
std::string_view rawValue(WorkspaceOpenError::Kind) { notYet(); }

Workspace Workspace::withEndpointClient(std::shared_ptr<ax::EndpointClient>) const { notYet(); }
Workspace Workspace::withApplicationsFolder(std::filesystem::path) const { notYet(); }
RunningApplicationRegistration Workspace::registerRunningApplication(std::string_view, std::optional<std::filesystem::path>,
                                                                     std::optional<std::filesystem::path>,
                                                                     const Clock&) const {
  notYet();
}
std::vector<RunningApplication> Workspace::runningApplications(std::string_view) const { notYet(); }
std::optional<RunningApplication> Workspace::applicationWithEndpoint(pid_t) const { notYet(); }
ax::EndpointBackend::EndpointResolver Workspace::endpointResolver() const { notYet(); }
bool Workspace::isTerminated(const RunningApplication&) { notYet(); }
std::optional<FrontmostApplication> Workspace::frontmost() const { notYet(); }
// With no return value, the exception is the one sign that nothing was recorded.
void Workspace::setFrontmost(const std::optional<FrontmostApplication>&) const { notYet(); }
bool Workspace::activate(const RunningApplication&, bool) const { notYet(); }
bool Workspace::hide(const RunningApplication&) const { notYet(); }
std::filesystem::path Workspace::applicationsFolder() const { notYet(); }
std::optional<std::filesystem::path> Workspace::appURL(std::string_view) const { notYet(); }
// The two overloads of open differ in their last parameter, OpenConfiguration here and bool below;
// each throws by itself and neither forwards to the other.
WorkspaceOpenResult Workspace::open(const std::filesystem::path&, const std::vector<std::filesystem::path>&,
                                    const OpenConfiguration&) const {
  notYet();
}
WorkspaceOpenResult Workspace::open(const std::filesystem::path&, const std::vector<std::filesystem::path>&, bool) const {
  notYet();
}
// Fails by exception and not through the ax::Result, so inspecting the result does not catch it.
ax::Result<nlohmann::json> Workspace::request(const RunningApplication&, nlohmann::json) const { notYet(); }

}  // namespace platform
