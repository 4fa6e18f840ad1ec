/*
 * Follows the output devices of a PipeWire server and keeps a list of them that callers can copy
 * at any time. Server events arrive on the thread loop's own thread, where the callback tables
 * below turn them into changes to the nodes and the default sink held by Connection. These changes
 * end in republish(), which builds a new list, swaps it in under a mutex and calls the observers
 * only if it differs. connect() sets the notifier first and then open(), which starts the thread
 * and waits for two round trips. close() undoes this in reverse.
 */
#include "Platform/AudioOutput/PipeWireDeviceRegistry.h"

#include <pipewire/extensions/metadata.h>
#include <pipewire/pipewire.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <mutex>
#include <vector>

#include <nlohmann/json.hpp>

#include "Platform/AudioOutput/NullAudioDeviceRegistry.h"
#include "Platform/Logging/Logger.h"

// PipeWire's method macros are GNU statement expressions; this file calls them and nothing else
// after it in a unity build sees the allowance.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wgnu-statement-expression-from-macro-expansion"
#endif

namespace platform {

namespace {

const Logger& audioLog() {
  static const Logger logger("com.varda.platform", "audio");
  return logger;
}

constexpr std::string_view kDefaultMetadataName = "default";
constexpr std::string_view kDefaultSinkKey = "default.audio.sink";

bool isOutputClass(std::string_view mediaClass) { return mediaClass == "Audio/Sink" || mediaClass == "Audio/Duplex"; }

// Copies keys and values into owned strings, because the dictionary belongs to the library and
// need not outlive the callback that received it. A null dictionary gives an empty map, and a
// repeated key keeps its last value.
PipeWireDeviceRegistry::Properties propertiesOf(const spa_dict* dict) {
  PipeWireDeviceRegistry::Properties properties;
  if (dict == nullptr) return properties;
  const spa_dict_item* item;
  spa_dict_for_each(item, dict) {
    if (item->key != nullptr && item->value != nullptr) properties.insert_or_assign(item->key, item->value);
  }
  return properties;
}

// Folds ASCII letters only, so the result does not depend on the locale and the bytes of UTF-8
// characters pass through unchanged.
std::string lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
  return text;
}

// Decides whether republish() has news. Order counts, and so does the id: a device that comes back
// under a new global id is a change even if its uid and name are the same.
bool sameList(const AudioOutputDeviceList& a, const AudioOutputDeviceList& b) {
  const auto sameDevice = [](const AudioOutputDevice& x, const AudioOutputDevice& y) {
    return x.id == y.id && x.uid == y.uid && x.name == y.name && x.transport == y.transport;
  };
  return a.systemDefaultUid == b.systemDefaultUid &&
         std::equal(a.devices.begin(), a.devices.end(), b.devices.begin(), b.devices.end(), sameDevice);
}

void initialiseLibrary() {
  // Several registries may be opened from different threads; the flag makes the first one
  // initialise the library while the others wait for it to finish.
  static std::once_flag once;
  std::call_once(once, [] { pw_init(nullptr, nullptr); });
}

}  // namespace

// The client's objects on the server, touched only on the event thread or under the thread loop's
// lock. The published list has a lock of its own, so readers never wait for the event thread.
struct PipeWireDeviceRegistry::Connection {
  // One bound output node. The server's event list links to `listener` and passes the Node's
  // address to the callbacks, so a Node must stay where it was made. That is why it cannot be
  // copied and why `nodes` holds pointers: the vector may grow without moving the Node itself.
  struct Node {
    Connection* owner = nullptr;
    std::uint32_t id = 0;
    Properties properties;
    pw_proxy* proxy = nullptr;
    spa_hook listener{};

    Node() = default;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    ~Node() {
      // Without a proxy the listener was never linked, so there is nothing to remove. Otherwise
      // the hook goes first, while the proxy whose list it is linked into still exists.
      if (proxy == nullptr) return;
      spa_hook_remove(&listener);
      pw_proxy_destroy(proxy);
    }
  };

  std::function<void()> notify;
  pw_thread_loop* loop = nullptr;
  pw_context* context = nullptr;
  pw_core* core = nullptr;
  pw_registry* registry = nullptr;
  spa_hook coreListener{};
  spa_hook registryListener{};
  std::vector<std::unique_ptr<Node>> nodes;
  pw_proxy* metadata = nullptr;
  // SPA_ID_INVALID while no metadata is bound, so that removeGlobal() cannot take an ordinary
  // node's id for the metadata's.
  std::uint32_t metadataId = SPA_ID_INVALID;
  spa_hook metadataListener{};
  std::optional<std::string> defaultSink;
  // The sequence number of the latest sync request; a `done` event with another number is an
  // answer to an earlier one and is ignored.
  int pendingSync = -1;
  bool synced = false;
  // Set once when the server connection breaks and not cleared again; it ends the wait in
  // syncAndWait() and makes open() fail.
  bool lost = false;

  mutable std::mutex publishedMutex;
  AudioOutputDeviceList published;

  ~Connection() { close(); }

  bool open();
  void close();
  void syncAndWait(std::chrono::steady_clock::time_point deadline);
  void republish();

  void addNode(std::uint32_t id, const spa_dict* props);
  void removeGlobal(std::uint32_t id);
  void bindMetadata(std::uint32_t id);

  // PipeWire keeps the address of an event table rather than a copy, so the tables are static and
  // outlive every listener.
  static const pw_core_events kCoreEvents;
  static const pw_registry_events kRegistryEvents;
  static const pw_node_events kNodeEvents;
  static const pw_metadata_events kMetadataEvents;
};

// Callbacks left null in the zeroed table are skipped by the library. `done` answers the sync sent
// by syncAndWait(), and `error` handles the loss of the server.
const pw_core_events PipeWireDeviceRegistry::Connection::kCoreEvents = [] {
  pw_core_events events{};
  events.version = PW_VERSION_CORE_EVENTS;
  events.done = [](void* data, std::uint32_t id, int seq) {
    auto* self = static_cast<Connection*>(data);
    if (id == PW_ID_CORE && seq == self->pendingSync) {
      self->synced = true;
      pw_thread_loop_signal(self->loop, false);
    }
  };
  events.error = [](void* data, std::uint32_t id, int, int res, const char* message) {
    auto* self = static_cast<Connection*>(data);
    // Only a broken pipe on the core object means that the connection is gone. Errors about other
    // objects, or with other codes, leave the list as it is.
    if (id != PW_ID_CORE || res != -EPIPE) return;
    audioLog().notice("The sound server went away: {}", message ? message : "");
    self->lost = true;
    self->nodes.clear();
    self->defaultSink.reset();
    // Wakes a caller still waiting in open(), which would otherwise sleep until its timed wait ran
    // out. The core, registry and metadata proxies stay in place until close().
    pw_thread_loop_signal(self->loop, false);
    self->republish();
  };
  return events;
}();

const pw_registry_events PipeWireDeviceRegistry::Connection::kRegistryEvents = [] {
  pw_registry_events events{};
  events.version = PW_VERSION_REGISTRY_EVENTS;
  events.global = [](void* data, std::uint32_t id, std::uint32_t, const char* type, std::uint32_t,
                     const spa_dict* props) {
    auto* self = static_cast<Connection*>(data);
    if (std::strcmp(type, PW_TYPE_INTERFACE_Node) == 0) {
      self->addNode(id, props);
    } else if (std::strcmp(type, PW_TYPE_INTERFACE_Metadata) == 0) {
      const char* name = props ? spa_dict_lookup(props, PW_KEY_METADATA_NAME) : nullptr;
      // Only the first metadata object named "default" is bound. A second one is ignored while the
      // first exists, since there is one proxy and one hook to hold it.
      if (name != nullptr && name == kDefaultMetadataName && self->metadata == nullptr) self->bindMetadata(id);
    }
  };
  events.global_remove = [](void* data, std::uint32_t id) { static_cast<Connection*>(data)->removeGlobal(id); };
  return events;
}();

const pw_node_events PipeWireDeviceRegistry::Connection::kNodeEvents = [] {
  pw_node_events events{};
  events.version = PW_VERSION_NODE_EVENTS;
  events.info = [](void* data, const pw_node_info* info) {
    auto* node = static_cast<Node*>(data);
    if (info == nullptr || info->props == nullptr) return;
    // The update is merged over what the registry announced: new values win, and keys missing from
    // the update keep their earlier value.
    for (auto& [key, value] : propertiesOf(info->props)) node->properties.insert_or_assign(key, value);
    node->owner->republish();
  };
  return events;
}();

const pw_metadata_events PipeWireDeviceRegistry::Connection::kMetadataEvents = [] {
  pw_metadata_events events{};
  events.version = PW_VERSION_METADATA_EVENTS;
  events.property = [](void* data, std::uint32_t subject, const char* key, const char*, const char* value) -> int {
    auto* self = static_cast<Connection*>(data);
    // Entries about the core apply to the whole server; the default sink is one of them. Entries
    // about other subjects are ignored.
    if (subject != PW_ID_CORE) return 0;
    if (key == nullptr) {
      self->defaultSink.reset();  // every entry removed
    } else if (key == kDefaultSinkKey) {
      // A null value means that the entry was removed, which leaves no default, as does a value
      // that defaultSinkName() cannot read.
      self->defaultSink = value ? PipeWireDeviceRegistry::defaultSinkName(value) : std::nullopt;
    } else {
      return 0;
    }
    self->republish();
    return 0;
  };
  return events;
}();

// Returns false at the first step that fails and leaves what was already built in the members;
// close(), called by the destructor, copes with any such partial state.
bool PipeWireDeviceRegistry::Connection::open() {
  initialiseLibrary();
  loop = pw_thread_loop_new("orvin-audio-devices", nullptr);
  if (loop == nullptr) return false;
  context = pw_context_new(pw_thread_loop_get_loop(loop), nullptr, 0);
  if (context == nullptr) {
    audioLog().info("No sound server client: {}", std::strerror(errno));
    return false;
  }
  if (pw_thread_loop_start(loop) != 0) return false;
  // From here on the event thread is running, so the connection and its listeners are set up under
  // the loop's lock. No event can be dispatched until the first wait releases it, by which time
  // the listeners are in place.
  pw_thread_loop_lock(loop);
  core = pw_context_connect(context, nullptr, 0);
  if (core == nullptr) {
    pw_thread_loop_unlock(loop);
    audioLog().info("No sound server answers: {}", std::strerror(errno));
    return false;
  }
  pw_core_add_listener(core, &coreListener, &kCoreEvents, this);
  registry = pw_core_get_registry(core, PW_VERSION_REGISTRY, 0);
  pw_registry_add_listener(registry, &registryListener, &kRegistryEvents, this);
  // The first round brings the globals; the second the details of the nodes and the metadata they
  // were bound for.
  const auto deadline = std::chrono::steady_clock::now() + kFirstReadLimit;
  syncAndWait(deadline);
  syncAndWait(deadline);
  pw_thread_loop_unlock(loop);
  republish();
  return !lost;
}

// Waits until the server has handled everything sent before this call. The caller must hold the
// loop's lock, so the answer cannot be dispatched before `pendingSync` holds its number.
void PipeWireDeviceRegistry::Connection::syncAndWait(std::chrono::steady_clock::time_point deadline) {
  synced = false;
  pendingSync = pw_core_sync(core, PW_ID_CORE, pendingSync);
  while (!synced && !lost && std::chrono::steady_clock::now() < deadline) {
    // Releases the lock while it sleeps, which lets the event thread run the callbacks. The loop
    // checks the flags again after each wake-up, because a wait may end by timeout or for another
    // reason.
    pw_thread_loop_timed_wait(loop, 1);
  }
}

// Does nothing when there is no loop, so a second call is harmless. It must not run on the event
// thread, because stopping the loop joins that thread.
void PipeWireDeviceRegistry::Connection::close() {
  if (loop == nullptr) return;
  pw_thread_loop_lock(loop);
  // Proxies belong to the core connection, so the nodes, the metadata and the registry go before
  // the core is disconnected. Holding the lock keeps callbacks from running on half-removed state.
  nodes.clear();
  if (metadata != nullptr) {
    spa_hook_remove(&metadataListener);
    pw_proxy_destroy(metadata);
    metadata = nullptr;
  }
  if (registry != nullptr) {
    spa_hook_remove(&registryListener);
    pw_proxy_destroy(reinterpret_cast<pw_proxy*>(registry));
    registry = nullptr;
  }
  if (core != nullptr) {
    spa_hook_remove(&coreListener);
    pw_core_disconnect(core);
    core = nullptr;
  }
  // The lock must be released before the stop, since the event thread needs it to finish and the
  // stop waits for that thread. The context uses the loop, so it is destroyed after the thread has
  // ended but before the loop.
  pw_thread_loop_unlock(loop);
  pw_thread_loop_stop(loop);
  if (context != nullptr) pw_context_destroy(context);
  pw_thread_loop_destroy(loop);
  context = nullptr;
  loop = nullptr;
}

// Runs for every node announced, and keeps those with an output media class. The properties
// announced here are a subset; binding the node brings the full set through kNodeEvents.
void PipeWireDeviceRegistry::Connection::addNode(std::uint32_t id, const spa_dict* props) {
  const char* mediaClass = props ? spa_dict_lookup(props, PW_KEY_MEDIA_CLASS) : nullptr;
  if (mediaClass == nullptr || !isOutputClass(mediaClass)) return;
  auto node = std::make_unique<Node>();
  node->owner = this;
  node->id = id;
  node->properties = propertiesOf(props);
  node->proxy = static_cast<pw_proxy*>(pw_registry_bind(registry, id, PW_TYPE_INTERFACE_Node, PW_VERSION_NODE, 0));
  // A node that could not be bound is still listed, with the announced properties alone and no
  // later updates.
  if (node->proxy != nullptr) {
    pw_proxy_add_object_listener(node->proxy, &node->listener, &kNodeEvents, node.get());
  }
  nodes.push_back(std::move(node));
  republish();
}

void PipeWireDeviceRegistry::Connection::removeGlobal(std::uint32_t id) {
  // The metadata is a global like the nodes but is not in `nodes`, so it is checked first. Its
  // default sink goes with it, and clearing `metadata` lets a later "default" object be bound.
  if (id == metadataId) {
    spa_hook_remove(&metadataListener);
    pw_proxy_destroy(metadata);
    metadata = nullptr;
    metadataId = SPA_ID_INVALID;
    defaultSink.reset();
    republish();
    return;
  }
  const auto removed = std::find_if(nodes.begin(), nodes.end(), [&](const auto& node) { return node->id == id; });
  if (removed == nodes.end()) return;
  nodes.erase(removed);
  republish();
}

void PipeWireDeviceRegistry::Connection::bindMetadata(std::uint32_t id) {
  metadata = static_cast<pw_proxy*>(pw_registry_bind(registry, id, PW_TYPE_INTERFACE_Metadata, PW_VERSION_METADATA, 0));
  if (metadata == nullptr) return;
  metadataId = id;
  pw_proxy_add_object_listener(metadata, &metadataListener, &kMetadataEvents, this);
}

// Builds the list from scratch out of `nodes` and `defaultSink`, so callers only change those and
// then call this. Calling it without a real change costs a comparison and tells nobody.
void PipeWireDeviceRegistry::Connection::republish() {
  AudioOutputDeviceList list;
  for (const auto& node : nodes) {
    const auto value = [&](std::string_view key) -> std::string {
      const auto found = node->properties.find(key);
      return found == node->properties.end() ? std::string() : found->second;
    };
    AudioOutputDevice device{.id = node->id, .uid = value(PW_KEY_NODE_NAME), .name = value(PW_KEY_NODE_DESCRIPTION),
                             .transport = PipeWireDeviceRegistry::transportOf(node->properties)};
    if (device.uid.empty()) continue;  // a node without a name has no lasting identity
    if (device.name.empty()) device.name = value(PW_KEY_NODE_NICK);
    if (device.name.empty()) device.name = device.uid;
    list.devices.push_back(std::move(device));
  }
  // Taken as the server gave it, without checking that a listed device has this uid; the default
  // may be known before its node is.
  list.systemDefaultUid = defaultSink;
  {
    std::lock_guard lock(publishedMutex);
    if (sameList(published, list)) return;
    published = std::move(list);
  }
  // Called after the mutex is released, so an observer may call devices(), which takes the same
  // mutex, without deadlock.
  if (notify) notify();
}

PipeWireDeviceRegistry::PipeWireDeviceRegistry() : connection_(std::make_unique<Connection>()) {}

// Ends the event thread in the destructor's body, while the base class and its observers still
// exist, because the notifier calls notifyObservers() through a raw pointer.
PipeWireDeviceRegistry::~PipeWireDeviceRegistry() { connection_.reset(); }

std::shared_ptr<PipeWireDeviceRegistry> PipeWireDeviceRegistry::connect() {
  std::shared_ptr<PipeWireDeviceRegistry> registry(new PipeWireDeviceRegistry());
  // Set before the event thread starts; nobody observes the first list yet.
  registry->connection_->notify = [raw = registry.get()] { raw->notifyObservers(); };
  if (!registry->connection_->open()) return nullptr;
  return registry;
}

AudioOutputDeviceList PipeWireDeviceRegistry::devices() const {
  std::lock_guard lock(connection_->publishedMutex);
  return connection_->published;
}

// The tests run from the most specific to the most general, and the first match wins. For example,
// "alsa_output.pci-0000_01_00.1.hdmi-stereo" with api "alsa" would also pass the built-in test,
// but the HDMI test comes first. Values are lowered before comparison, so the literals must be
// lower case.
AudioDeviceTransport PipeWireDeviceRegistry::transportOf(const Properties& properties) {
  const auto value = [&](std::string_view key) {
    const auto found = properties.find(key);
    return found == properties.end() ? std::string() : lowered(found->second);
  };
  const std::string api = value("device.api");
  const std::string bus = value("device.bus");
  const std::string name = value("node.name");
  const std::string description = value("node.description");
  const std::string profile = value("device.profile.name");
  const std::string alsaPath = value("api.alsa.path");
  const auto has = [](const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; };

  if (api == "bluez5" || name.starts_with("bluez_output.")) return AudioDeviceTransport::bluetooth;
  if (name.starts_with("raop_sink.") || has(api, "raop")) return AudioDeviceTransport::airPlay;
  if (value("factory.name") == "support.null-audio-sink" || value("node.virtual") == "true") {
    return AudioDeviceTransport::virtualDevice;
  }
  if (has(name, "combine")) return AudioDeviceTransport::aggregate;
  // A description such as "HDMI / DisplayPort" names both connectors and proves neither, so it is
  // left to the HDMI tests below.
  if (has(description, "displayport") && !has(description, "hdmi")) return AudioDeviceTransport::displayPort;
  if (has(profile, "hdmi") || alsaPath.starts_with("hdmi") || has(name, "hdmi")) return AudioDeviceTransport::hdmi;
  if (bus == "usb" || has(name, ".usb-")) return AudioDeviceTransport::usb;
  if (api == "alsa" && (bus == "pci" || has(name, ".pci-") || has(name, ".platform-"))) return AudioDeviceTransport::builtIn;
  return AudioDeviceTransport::other;
}

std::optional<std::string> PipeWireDeviceRegistry::defaultSinkName(std::string_view value) {
  // With exceptions off, malformed JSON gives a discarded value, for which is_object() is false.
  // This matters because the function is called from a PipeWire callback, and an exception must
  // not pass through the C library.
  const nlohmann::json parsed = nlohmann::json::parse(value, nullptr, /*allow_exceptions=*/false);
  if (!parsed.is_object()) return std::nullopt;
  const auto name = parsed.find("name");
  if (name == parsed.end() || !name->is_string() || name->get<std::string>().empty()) return std::nullopt;
  return name->get<std::string>();
}

std::shared_ptr<AudioDeviceRegistry> AudioDeviceRegistry::system() {
  // A failed connection still gives callers a registry object, so they need no null check.
  if (auto registry = PipeWireDeviceRegistry::connect()) return registry;
  return std::make_shared<NullAudioDeviceRegistry>();
}

}  // namespace platform

#if defined(__clang__)
#pragma clang diagnostic pop
#endif
