// Placeholders so the interface builds and links while the implementations are written.
#include <stdexcept>

#include "Platform/Accessibility/BackendEndpointService.h"
#include "Platform/Accessibility/EndpointBackend.h"
#include "Platform/Accessibility/EndpointProtocol.h"
#include "Platform/Accessibility/EndpointServer.h"
#include "Platform/Accessibility/LocalEndpointBackend.h"
#include "Platform/Accessibility/LocalEndpointClient.h"
#include "Platform/Accessibility/SocketEndpointClient.h"
#include "Platform/Accessibility/TreeBackend.h"

namespace platform::ax {
namespace {
[[noreturn]] void notYet() { throw std::logic_error("not built yet"); }
}  // namespace

TreeBackend::TreeBackend(pid_t pid, std::string endpoint) : pid_(pid), endpoint_(std::move(endpoint)) {}
Element TreeBackend::application() const { notYet(); }
Element TreeBackend::addElement(const Element&, std::string, std::optional<std::string>) { notYet(); }
void TreeBackend::setAttribute(const Element&, std::string, Value) { notYet(); }
void TreeBackend::setNoValue(const Element&, std::string) { notYet(); }
void TreeBackend::removeAttribute(const Element&, std::string_view) { notYet(); }
void TreeBackend::setSettable(const Element&, std::string, bool, SetHandler) { notYet(); }
void TreeBackend::setAction(const Element&, std::string, ActionHandler) { notYet(); }
void TreeBackend::failWith(const Element&, std::string, AxError) { notYet(); }
void TreeBackend::failWith(const Element&, AxError) { notYet(); }
void TreeBackend::remove(const Element&) { notYet(); }
void TreeBackend::removeChildren(const Element&) { notYet(); }
bool TreeBackend::contains(const Element&) const { notYet(); }
std::optional<Value> TreeBackend::storedValue(const Element&, std::string_view) const { notYet(); }
std::optional<Clock::Duration> TreeBackend::messagingTimeout(const Element&) const { notYet(); }
std::size_t TreeBackend::requestCount() const { notYet(); }
Element TreeBackend::appElement(pid_t) { notYet(); }
Result<Value> TreeBackend::copy(const Element&, std::string_view) { notYet(); }
Result<std::vector<Result<Value>>> TreeBackend::copyMulti(const Element&, const std::vector<std::string>&) { notYet(); }
AxError TreeBackend::set(const Element&, std::string_view, const Value&) { notYet(); }
Result<bool> TreeBackend::isSettable(const Element&, std::string_view) { notYet(); }
AxError TreeBackend::perform(const Element&, std::string_view) { notYet(); }
Result<std::vector<std::string>> TreeBackend::attributeNames(const Element&) { notYet(); }
Result<std::vector<std::string>> TreeBackend::actionNames(const Element&) { notYet(); }
Result<pid_t> TreeBackend::pid(const Element&) { notYet(); }
void TreeBackend::setMessagingTimeout(const Element&, Clock::Duration) { notYet(); }

nlohmann::json EndpointProtocol::encodeValue(const Value&) { notYet(); }
std::optional<Value> EndpointProtocol::decodeValue(const nlohmann::json&, std::string_view) { notYet(); }
nlohmann::json EndpointProtocol::encodeSlot(const Result<Value>&) { notYet(); }
std::optional<Result<Value>> EndpointProtocol::decodeSlot(const nlohmann::json&, std::string_view) { notYet(); }
std::optional<std::vector<std::string>> EndpointProtocol::decodeTexts(const nlohmann::json&) { notYet(); }
std::string EndpointProtocol::encodeRequest(std::uint64_t, nlohmann::json) { notYet(); }
std::string EndpointProtocol::encodeValueReply(std::uint64_t, const nlohmann::json&) { notYet(); }
std::string EndpointProtocol::encodeErrorReply(std::optional<std::uint64_t>, AxError) { notYet(); }
std::optional<EndpointProtocol::Reply> EndpointProtocol::decodeReply(std::string_view) { notYet(); }
std::optional<std::uint64_t> EndpointProtocol::requestId(const nlohmann::json&) { notYet(); }

EndpointRequest::EndpointRequest(std::uint64_t id, std::string op, nlohmann::json message)
    : id_(id), op_(std::move(op)), message_(std::move(message)) {}
std::optional<std::string> EndpointRequest::text(std::string_view) const { notYet(); }
std::optional<bool> EndpointRequest::flag(std::string_view) const { notYet(); }
std::optional<std::vector<std::string>> EndpointRequest::texts(std::string_view) const { notYet(); }
std::optional<std::string> EndpointRequest::element() const { notYet(); }
std::optional<std::string> EndpointRequest::attribute() const { notYet(); }
std::optional<std::string> EndpointRequest::action() const { notYet(); }
std::optional<std::string> EndpointRequest::bundleIdentifier() const { notYet(); }
std::optional<Value> EndpointRequest::value() const { notYet(); }

struct EndpointResponder::State {};
EndpointResponder::EndpointResponder(std::uint64_t, Sink) { notYet(); }
void EndpointResponder::reply(const nlohmann::json&) const { notYet(); }
void EndpointResponder::reply(const Value&) const { notYet(); }
void EndpointResponder::done() const { notYet(); }
void EndpointResponder::fail(AxError) const { notYet(); }
void EndpointResponder::reply(const Result<Value>&) const { notYet(); }
bool EndpointResponder::answered() const { notYet(); }
std::uint64_t EndpointResponder::id() const { notYet(); }

BackendEndpointService::BackendEndpointService(Backend& backend, std::string backendEndpoint)
    : backend_(backend), backendEndpoint_(std::move(backendEndpoint)) {}
void BackendEndpointService::handle(const EndpointRequest&, EndpointResponder) { notYet(); }
bool BackendEndpointService::handleAccessibility(const EndpointRequest&, const EndpointResponder&) { notYet(); }

class EndpointServer::Impl {};
EndpointServer::EndpointServer(std::filesystem::path, EndpointService&) { notYet(); }
EndpointServer::EndpointServer(std::filesystem::path, EndpointService&, Options) { notYet(); }
EndpointServer::~EndpointServer() = default;
const std::filesystem::path& EndpointServer::path() const { notYet(); }
std::filesystem::path EndpointServer::defaultPath(std::string_view) { notYet(); }
std::size_t EndpointServer::connectionCount() const { notYet(); }

EndpointClient::EndpointClient(Sleeper& sleeper) : sleeper_(sleeper) {}
EndpointClient::~EndpointClient() = default;
Result<nlohmann::json> EndpointClient::call(const std::string&, nlohmann::json, std::optional<Clock::Duration>) {
  notYet();
}
void EndpointClient::setDefaultTimeout(Clock::Duration) { notYet(); }
Clock::Duration EndpointClient::defaultTimeout() const { notYet(); }
std::size_t EndpointClient::pendingCount() const { notYet(); }
void EndpointClient::deliver(const std::string&, std::string_view) { notYet(); }
void EndpointClient::endpointClosed(const std::string&) { notYet(); }

class SocketEndpointClient::Connection {};
SocketEndpointClient::SocketEndpointClient(Sleeper& sleeper) : EndpointClient(sleeper) {}
SocketEndpointClient::~SocketEndpointClient() = default;
void SocketEndpointClient::disconnect(const std::string&) { notYet(); }
AxError SocketEndpointClient::transmit(const std::string&, const std::string&) { notYet(); }

struct LocalEndpointClient::Route {};
LocalEndpointClient::LocalEndpointClient(Sleeper& sleeper) : EndpointClient(sleeper) {}
LocalEndpointClient::~LocalEndpointClient() = default;
void LocalEndpointClient::addEndpoint(const std::string&, EndpointService&) { notYet(); }
void LocalEndpointClient::removeEndpoint(const std::string&) { notYet(); }
AxError LocalEndpointClient::transmit(const std::string&, const std::string&) { notYet(); }

EndpointBackend::EndpointBackend(std::shared_ptr<EndpointClient> client, EndpointResolver resolver)
    : EndpointBackend(std::move(client), std::move(resolver), Options{}) {}
EndpointBackend::EndpointBackend(std::shared_ptr<EndpointClient> client, EndpointResolver resolver, Options options)
    : client_(std::move(client)), resolver_(std::move(resolver)), options_(std::move(options)) {}
EndpointBackend::~EndpointBackend() = default;
Element EndpointBackend::appElement(pid_t) { notYet(); }
Result<Value> EndpointBackend::copy(const Element&, std::string_view) { notYet(); }
Result<std::vector<Result<Value>>> EndpointBackend::copyMulti(const Element&, const std::vector<std::string>&) {
  notYet();
}
AxError EndpointBackend::set(const Element&, std::string_view, const Value&) { notYet(); }
Result<bool> EndpointBackend::isSettable(const Element&, std::string_view) { notYet(); }
AxError EndpointBackend::perform(const Element&, std::string_view) { notYet(); }
Result<std::vector<std::string>> EndpointBackend::attributeNames(const Element&) { notYet(); }
Result<std::vector<std::string>> EndpointBackend::actionNames(const Element&) { notYet(); }
Result<pid_t> EndpointBackend::pid(const Element&) { notYet(); }
void EndpointBackend::setMessagingTimeout(const Element&, Clock::Duration) { notYet(); }
Clock::Duration EndpointBackend::messagingTimeout(const Element&) const { notYet(); }
Result<nlohmann::json> EndpointBackend::request(const Element&, nlohmann::json) { notYet(); }

LocalEndpointBackend::LocalEndpointBackend(std::shared_ptr<LocalEndpointClient> client, EndpointResolver resolver)
    : EndpointBackend(client, std::move(resolver)), localClient_(std::move(client)) {}
LocalEndpointBackend::LocalEndpointBackend(EndpointService&, Sleeper& sleeper, pid_t, std::string)
    : EndpointBackend(std::make_shared<LocalEndpointClient>(sleeper), nullptr) {
  notYet();
}

}  // namespace platform::ax
