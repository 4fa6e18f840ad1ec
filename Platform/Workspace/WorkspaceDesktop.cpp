// The desktop side of Workspace: the frontmost record, activation and hiding through the
// application's endpoint, where applications are installed, and opening them.
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#include "Platform/Accessibility/EndpointProtocol.h"
#include "Platform/Bundle/Bundle.h"
#include "Platform/Defaults/AtomicFile.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Paths/Paths.h"
#include "Platform/Workspace/ChildReaper.h"
#include "Platform/Workspace/DesktopOpener.h"
#include "Platform/Workspace/Workspace.h"

extern char** environ;

namespace platform {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using P = ax::EndpointProtocol;

const Logger& logger() {
  static const Logger instance("com.varda.platform", "workspace");
  return instance;
}

json requestFor(std::string_view op, const std::string& bundleIdentifier) {
  json request = json::object();
  request[std::string(P::kOp)] = std::string(op);
  request[std::string(P::kBundleIdentifier)] = bundleIdentifier;
  return request;
}

WorkspaceOpenResult failure(WorkspaceOpenError::Kind kind, std::string message) {
  logger().error("open: {}", message);
  return WorkspaceOpenResult{std::nullopt, WorkspaceOpenError{kind, std::move(message)}};
}

bool isExecutableFile(const fs::path& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// This process's environment with `overrides` put in (replacing variables of the same name).
std::vector<std::string> childEnvironment(const std::map<std::string, std::string>& overrides) {
  std::vector<std::string> variables;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string_view variable(*entry);
    const std::string name(variable.substr(0, variable.find('=')));
    if (!overrides.contains(name)) variables.emplace_back(variable);
  }
  for (const auto& [name, value] : overrides) variables.push_back(name + "=" + value);
  return variables;
}

std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> list;
  list.reserve(texts.size() + 1);
  for (std::string& text : texts) list.push_back(text.data());
  list.push_back(nullptr);
  return list;
}

}  // namespace

std::string_view rawValue(WorkspaceOpenError::Kind kind) {
  switch (kind) {
    case WorkspaceOpenError::Kind::notABundle: return "notABundle";
    case WorkspaceOpenError::Kind::noExecutable: return "noExecutable";
    case WorkspaceOpenError::Kind::launchFailed: return "launchFailed";
    case WorkspaceOpenError::Kind::requestFailed: return "requestFailed";
  }
  return "launchFailed";
}

Workspace Workspace::withEndpointClient(std::shared_ptr<ax::EndpointClient> client) const {
  Workspace copy = *this;
  copy.endpointClient_ = std::move(client);
  return copy;
}

Workspace Workspace::withApplicationsFolder(fs::path folder) const {
  Workspace copy = *this;
  copy.applicationsFolder_ = std::move(folder);
  return copy;
}

Workspace Workspace::withFolderOpener(FolderOpener opener) const {
  Workspace copy = *this;
  copy.folderOpener_ = std::move(opener);
  return copy;
}

namespace {

// Starts the desktop's folder opener on `folder` and leaves it to the reaper.
bool startFolderOpener(const fs::path& folder) {
  pid_t pid = 0;
  if (const int result = spawnDesktopOpener(folder.string(), pid); result != 0) {
    logger().error("openFolder: {} could not be started: {}", kDesktopOpenerProgram, std::strerror(result));
    return false;
  }
  ChildReaper::shared().watch(pid);
  return true;
}

}  // namespace

bool Workspace::openFolder(const fs::path& folder) const {
  std::error_code error;
  // An absolute path, so that the opener never reads a folder named "-x" as an option.
  const fs::path absolute = fs::absolute(folder, error).lexically_normal();
  if (error || !fs::is_directory(absolute, error)) {
    logger().notice("openFolder: {} is not a folder", folder.string());
    return false;
  }
  if (folderOpener_) return folderOpener_(absolute);
  return startFolderOpener(absolute);
}

std::vector<RunningApplication> Workspace::runningApplications(std::string_view bundleIdentifier) const {
  std::vector<RunningApplication> running = runningApplications();
  std::erase_if(running, [&](const RunningApplication& application) {
    return application.bundleIdentifier != bundleIdentifier;
  });
  return running;
}

std::optional<RunningApplication> Workspace::applicationWithEndpoint(pid_t pid) const {
  for (RunningApplication& application : runningApplications()) {
    if (application.pid == pid && application.accessibilityEndpoint) return std::move(application);
  }
  return std::nullopt;
}

ax::EndpointBackend::EndpointResolver Workspace::endpointResolver() const {
  const Workspace registry(*this);
  return [registry](pid_t pid) -> std::optional<std::string> {
    const std::optional<RunningApplication> application = registry.applicationWithEndpoint(pid);
    if (!application) return std::nullopt;
    return application->accessibilityEndpoint->string();
  };
}

bool Workspace::isTerminated(const RunningApplication& application) { return !isProcessAlive(application.pid); }

std::optional<FrontmostApplication> Workspace::frontmost() const {
  const fs::path file = folder_ / kFrontmostFileName;
  std::error_code error;
  // Only a plain file: a link could make us read anything the user can.
  if (fs::symlink_status(file, error).type() != fs::file_type::regular) return std::nullopt;
  const std::optional<std::string> document = AtomicFile::read(file, FrontmostApplication::kMaxDocumentSize);
  if (!document) return std::nullopt;
  std::optional<FrontmostApplication> application = FrontmostApplication::decode(*document);
  if (!application || !isProcessAlive(application->pid)) return std::nullopt;
  return application;
}

void Workspace::setFrontmost(const std::optional<FrontmostApplication>& application) const {
  const fs::path file = folder_ / kFrontmostFileName;
  if (!application) {
    if (::unlink(file.c_str()) != 0 && errno != ENOENT) {
      throw std::system_error(errno, std::generic_category(), "unlink " + file.string());
    }
    return;
  }
  AtomicFile::write(file, application->encode());
}

ax::Result<json> Workspace::request(const RunningApplication& application, json request) const {
  if (!endpointClient_ || !application.accessibilityEndpoint) return ax::AxError::invalidElement;
  return endpointClient_->call(application.accessibilityEndpoint->string(), std::move(request));
}

bool Workspace::activate(const RunningApplication& application, bool ignoringOthers) const {
  json message = requestFor(P::kActivate, application.bundleIdentifier);
  message[std::string(P::kIgnoringOthers)] = ignoringOthers;
  const ax::Result<json> reply = request(application, std::move(message));
  if (!reply.ok()) {
    logger().notice("activate {} (pid {}): {}", application.bundleIdentifier, application.pid, rawValue(reply.error()));
    return false;
  }
  return reply.value() == json(true);
}

bool Workspace::hide(const RunningApplication& application) const {
  const ax::Result<json> reply = request(application, requestFor(P::kHide, application.bundleIdentifier));
  if (!reply.ok()) {
    logger().notice("hide {} (pid {}): {}", application.bundleIdentifier, application.pid, rawValue(reply.error()));
    return false;
  }
  return reply.value() == json(true);
}

fs::path Workspace::applicationsFolder() const {
  if (applicationsFolder_) return *applicationsFolder_;
  return Paths::applicationSupport() / kApplicationsFolderName;
}

std::optional<fs::path> Workspace::appURL(std::string_view bundleIdentifier) const {
  for (const RunningApplication& application : runningApplications(bundleIdentifier)) {
    if (application.bundlePath) return application.bundlePath;
  }
  std::vector<fs::path> candidates;
  try {
    std::error_code error;
    fs::directory_iterator entries(applicationsFolder(), error);
    if (error) return std::nullopt;
    for (const fs::directory_iterator end; entries != end && candidates.size() < kMaxEntries;
         entries.increment(error)) {
      if (error) break;
      candidates.push_back(entries->path());
    }
  } catch (const std::exception& error) {
    logger().info("no installed-applications folder: {}", error.what());
    return std::nullopt;
  }
  std::sort(candidates.begin(), candidates.end());
  for (const fs::path& candidate : candidates) {
    const std::optional<Bundle> bundle = Bundle::at(candidate);
    if (bundle && bundle->identifier() == bundleIdentifier) return candidate;
  }
  return std::nullopt;
}

WorkspaceOpenResult Workspace::open(const fs::path& appURL, const std::vector<fs::path>& documents,
                                    bool activates) const {
  OpenConfiguration configuration;
  configuration.activates = activates;
  return open(appURL, documents, configuration);
}

WorkspaceOpenResult Workspace::open(const fs::path& appURL, const std::vector<fs::path>& documents,
                                    const OpenConfiguration& configuration) const {
  const std::optional<Bundle> bundle = Bundle::at(appURL);
  const std::optional<std::string> identifier = bundle ? bundle->identifier() : std::nullopt;
  if (!identifier || !RunningApplication::isValidBundleIdentifier(*identifier)) {
    return failure(WorkspaceOpenError::Kind::notABundle, appURL.string() + " is not an application bundle");
  }

  // A running instance gets the documents instead of a second process being started.
  const std::vector<RunningApplication> running = runningApplications(*identifier);
  if (!running.empty()) {
    const RunningApplication& application = running.front();
    json message = requestFor(P::kOpenDocuments, application.bundleIdentifier);
    json paths = json::array();
    for (const fs::path& document : documents) paths.push_back(document.string());
    message[std::string(P::kDocuments)] = std::move(paths);
    message[std::string(P::kActivates)] = configuration.activates;
    const ax::Result<json> reply = request(application, std::move(message));
    if (!reply.ok()) {
      return failure(WorkspaceOpenError::Kind::requestFailed,
                     *identifier + " (pid " + std::to_string(application.pid) +
                         ") did not take the documents: " + std::string(rawValue(reply.error())));
    }
    return WorkspaceOpenResult{application, std::nullopt};
  }

  const std::optional<std::string> executableName = bundle->infoString(kBundleExecutableKey);
  if (!executableName || !Paths::isValidName(*executableName)) {
    return failure(WorkspaceOpenError::Kind::noExecutable, appURL.string() + " names no executable");
  }
  const fs::path executable = bundle->executableFolder() / *executableName;
  if (!isExecutableFile(executable)) {
    return failure(WorkspaceOpenError::Kind::noExecutable, executable.string() + " is not an executable file");
  }

  std::vector<std::string> arguments{executable.string()};
  for (const fs::path& document : documents) {
    arguments.emplace_back(kOpenArgument);
    arguments.push_back(document.string());
  }
  std::map<std::string, std::string> overrides = configuration.environment;
  overrides[std::string(kActivatesEnvironmentVariable)] = configuration.activates ? "1" : "0";
  std::vector<std::string> environment = childEnvironment(overrides);
  std::vector<char*> argv = pointers(arguments);
  std::vector<char*> envp = pointers(environment);

  // The child starts with no signal blocked, whatever this thread blocks.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
  pid_t pid = 0;
  const int result = ::posix_spawn(&pid, executable.c_str(), nullptr, &attributes, argv.data(), envp.data());
  posix_spawnattr_destroy(&attributes);
  if (result != 0) {
    return failure(WorkspaceOpenError::Kind::launchFailed,
                   executable.string() + " could not be started: " + std::strerror(result));
  }
  ChildReaper::shared().watch(pid);

  RunningApplication application;
  application.bundleIdentifier = *identifier;
  application.pid = pid;
  application.bundlePath = fs::absolute(appURL).lexically_normal();
  application.launchTime = std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
  logger().notice("open: started {} as pid {} with {} document(s)", *identifier, pid, documents.size());
  return WorkspaceOpenResult{std::move(application), std::nullopt};
}

}  // namespace platform
