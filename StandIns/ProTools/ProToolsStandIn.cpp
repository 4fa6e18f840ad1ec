#include "StandIns/ProTools/ProToolsStandIn.h"

#include <grpcpp/grpcpp.h>

#include <condition_variable>
#include <deque>
#include <atomic>
#include <map>
#include <mutex>
#include <stdexcept>
#include <stop_token>
#include <thread>

#include "Platform/Accessibility/EndpointServer.h"
#include "Platform/Concurrency/SteadyClock.h"
#include "Platform/Concurrency/TaskGroup.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Workspace/Workspace.h"
#include "StandIns/ProTools/StandInLog.h"
#include "StandIns/ProTools/UI/Desktop.h"
#include "VardaProToolsKit/Proto/ptsl.grpc.pb.h"

namespace standin {
namespace {

// A canned reply for one command. The first `passing` calls go to the host, the next `remaining`
// get this reply, and then the entry is erased. With passing = 2 and remaining = 1, calls one and
// two are answered as usual, the third gets the reply and the fourth is normal again.
struct Injection {
  ptsl::TaskStatus status = ptsl::Failed;
  std::string body;
  std::string errorJson;
  int remaining = 0;
  // Calls answered as usual before the injection starts.
  int passing = 0;
};

// What one open PollEvents stream shares with the stand-in. The reactor itself belongs to gRPC; the
// stand-in reaches it only through this state, whose lock is never held across a gRPC call.
class StreamState {
 public:
  // The reactor is borrowed and the request is copied: a thread delivering an event may hold this
  // state for a moment after the stream, and the request that came with it, are gone.
  StreamState(grpc::ServerWriteReactor<ptsl::Response>* reactor, ptsl::Request request)
      : reactor_(reactor), request_(std::move(request)) {}

  const ptsl::Request& request() const { return request_; }

  // Events queue up while a write is in flight, because gRPC allows one outstanding write per
  // stream. Once an end has been requested the response is dropped, which also keeps late events
  // away from a reactor that may already be deleted.
  void push(ptsl::Response response) {
    std::unique_lock lock(mutex_);
    if (finishRequested_) return;
    queue_.push_back(std::move(response));
    startNextLocked(lock);
  }

  // The first status wins and later calls do nothing. Events still queued are dropped, while a
  // write already in flight is allowed to complete.
  void finish(grpc::Status status) {
    std::unique_lock lock(mutex_);
    if (finishRequested_) return;
    finishRequested_ = true;
    status_ = std::move(status);
    queue_.clear();
    if (writing_) return;  // finished when the write in flight completes
    finishCalled_ = true;
    auto* reactor = reactor_;
    lock.unlock();
    // Reading status_ without the lock works because nothing writes it once finishRequested_ is
    // set.
    reactor->Finish(status_);
  }

  void writeDone(bool ok) {
    std::unique_lock lock(mutex_);
    writing_ = false;
    // A failed write means the stream is broken. gRPC still expects a Finish before it calls
    // OnDone, so the stream ends here as cancelled.
    if (!ok && !finishRequested_) {
      finishRequested_ = true;
      status_ = grpc::Status::CANCELLED;
      queue_.clear();
    }
    if (finishRequested_) {
      // finishRequested_ closes the stream to new work, and finishCalled_ makes sure that the
      // reactor's Finish is called just once, as gRPC requires.
      if (finishCalled_) return;
      finishCalled_ = true;
      auto* reactor = reactor_;
      lock.unlock();
      reactor->Finish(status_);
      return;
    }
    startNextLocked(lock);
  }

 private:
  // Call with the lock held. It releases the lock when it starts a write and leaves it held when
  // there is nothing to do, so a caller must not touch guarded state afterwards.
  void startNextLocked(std::unique_lock<std::mutex>& lock) {
    if (writing_ || queue_.empty()) return;
    // Set before the lock is released, so that a push or finish on another thread sees the write
    // and waits for writeDone.
    writing_ = true;
    inFlight_ = std::move(queue_.front());
    queue_.pop_front();
    auto* reactor = reactor_;
    lock.unlock();
    reactor->StartWrite(&inFlight_);
  }

  std::mutex mutex_;
  grpc::ServerWriteReactor<ptsl::Response>* reactor_;
  const ptsl::Request request_;
  std::deque<ptsl::Response> queue_;
  // StartWrite takes a pointer, so the message must stay here unchanged until the write is done;
  // writing_ prevents the next one from replacing it sooner.
  ptsl::Response inFlight_;
  bool writing_ = false;
  bool finishRequested_ = false;
  bool finishCalled_ = false;
  grpc::Status status_;
};

// The interface's options with the desktop record kept in the workspace's folder when the stand-in
// registers there and nothing else writes it.
ui::UiOptions uiOptions(const StandInOptions& options, std::function<void(std::chrono::milliseconds)> quit,
                        BounceRenderer& renderer, std::function<nlohmann::json()> scriptingLog) {
  ui::UiOptions result = options.ui;
  result.quit = std::move(quit);
  result.renderer = &renderer;
  result.scriptingLog = std::move(scriptingLog);
  // A desktop record the caller supplied is kept. The folder is copied into the callback, which
  // outlives the options passed in here.
  if (!result.desktopRecord && options.workspaceFolder && options.accessibilityEndpoint) {
    const auto folder = *options.workspaceFolder;
    result.desktopRecord = [folder](const std::optional<std::string>& application, pid_t pid) {
      try {
        std::optional<platform::FrontmostApplication> record;
        if (application) record = platform::FrontmostApplication{*application, pid};
        // A failure to write the record is logged and goes no further, so it cannot interrupt
        // whatever the interface was doing.
        platform::Workspace(folder).setFrontmost(record);
      } catch (const std::exception& e) {
        log().error("stand-in: cannot write the desktop record: {}", e.what());
      }
    };
  }
  return result;
}

}  // namespace

class ProToolsStandIn::Impl final : public ptsl::PTSL::CallbackService {
 public:
  // The members take their parts out of `options` piece by piece. templatesRootOf reads a field
  // that none of the moves beside it touch, so the order in which those arguments are evaluated
  // does not matter. The renderer copies onActivity before onActivity_ moves it out.
  explicit Impl(StandInOptions options)
      : host_(std::move(options.profile), std::move(options.sessionFolder),
              [this](const SessionEvent& event) { deliver(event); }, std::move(options.sessionInfoText),
              templatesRootOf(options)),
        clock_(options.clock ? *options.clock : platform::SteadyClock::shared()),
        renderer_(clock_, options.onActivity),
        ui_(host_, clock_,
            uiOptions(
                options, [this](std::chrono::milliseconds delay) { scheduleQuit(delay); }, renderer_,
                [this] { return scriptingLog(); })),
        hooks_(ui_),
        onQuit_(std::move(options.onQuit)),
        onActivity_(std::move(options.onActivity)) {
    host_.setHooks(&hooks_);
    host_.setRenderer(&renderer_);
    host_.setClock(&clock_);
    // Until the server listens, port() answers the requested number; serve replaces it with the
    // bound one.
    port_ = options.port;
    const bool delayed = options.scriptingDelay > std::chrono::milliseconds::zero();
    // Without a delay the port is open before the constructor returns, and a failure to bind is
    // thrown to the caller.
    if (!delayed) serve(options.port);
    try {
      if (options.accessibilityEndpoint) {
        endpoint_ = std::make_unique<platform::ax::EndpointServer>(*options.accessibilityEndpoint, ui_);
        log().info("stand-in: user interface on {}", options.accessibilityEndpoint->string());
      }
      if (options.workspaceFolder) registerInWorkspace(options);
    } catch (...) {
      // The destructor does not run for an object whose constructor throws, so a server that is
      // already listening has to be shut down here.
      endpoint_.reset();
      if (server_) {
        server_->Shutdown();
        server_->Wait();
      }
      throw;
    }
    if (delayed) {
      log().info("stand-in: the scripting interface listens in {} ms", options.scriptingDelay.count());
      // Started last, after the steps above that can throw. Destroying a joinable std::thread ends
      // the program, and a throwing constructor would leave nobody to join it.
      starter_ = std::thread([this, port = options.port, delay = options.scriptingDelay] { serveAfter(port, delay); });
    }
  }

  static std::filesystem::path templatesRootOf(const StandInOptions& options) {
    if (options.templatesRoot) return *options.templatesRoot;
    try {
      return ScriptingHost::defaultTemplatesRoot();
    } catch (const std::exception& e) {
      log().error("stand-in: no Session Templates folder: {}", e.what());
      return {};
    }
  }

  // Builds and starts the gRPC server on `port`. Throws std::runtime_error when it cannot bind.
  void serve(std::uint16_t port) {
    grpc::ServerBuilder builder;
    int bound = 0;
    // Port 0 lets the system choose a free port; `bound` receives the number actually used, and
    // stays 0 when the bind fails.
    builder.AddListeningPort("127.0.0.1:" + std::to_string(port), grpc::InsecureServerCredentials(), &bound);
    // One workstation per port: a port another process serves is a failure, not a shared port.
    builder.AddChannelArgument(GRPC_ARG_ALLOW_REUSEPORT, 0);
    builder.RegisterService(this);
    auto server = builder.BuildAndStart();
    if (!server || bound <= 0) {
      if (server) server->Shutdown();
      throw std::runtime_error("cannot serve the scripting interface on 127.0.0.1:" + std::to_string(port));
    }
    {
      // The three fields change together under the lock, so whoever sees serving_ also sees the
      // bound port.
      std::lock_guard lock(mutex_);
      server_ = std::move(server);
      port_ = static_cast<std::uint16_t>(bound);
      serving_ = true;
    }
    lifecycle_.notify_all();
    log().info("stand-in: scripting interface on 127.0.0.1:{} as host {}", bound, host_.profile().name);
  }

  // The starter thread: the scripting port listens `delay` from now, unless the stand-in stops first.
  void serveAfter(std::uint16_t port, std::chrono::milliseconds delay) {
    {
      std::unique_lock lock(mutex_);
      // The predicate form also covers a stop that came before the wait began: it returns at once
      // and no server is started.
      if (lifecycle_.wait_for(lock, delay, [this] { return stopping_; })) return;
    }
    try {
      serve(port);
    } catch (const std::exception& e) {
      // An exception that left a thread's function would end the program. The failure is logged
      // and kept in startFailed_ instead, which also ends the wait of waitUntilServing early.
      log().error("stand-in: {}", e.what());
      {
        std::lock_guard lock(mutex_);
        startFailed_ = true;
      }
      lifecycle_.notify_all();
    }
  }

  bool waitUntilServing(std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    // Returns at once when the server is already up, as it is without a scriptingDelay. A timeout,
    // a failed start and a stop all answer false; failedToServe tells the failed start apart.
    lifecycle_.wait_for(lock, limit, [this] { return serving_ || stopping_ || startFailed_; });
    return serving_ && !stopping_;
  }

  bool failedToServe() const {
    std::lock_guard lock(mutex_);
    return startFailed_;
  }

  // Asked by the interface (under the session store's lock): the program quits `delay` from now.
  void scheduleQuit(std::chrono::milliseconds delay) {
    std::lock_guard lock(mutex_);
    // One quit is enough: a second request while the first is pending does nothing, and the first
    // delay stands.
    if (stopping_ || quitter_.joinable()) return;
    // Needs a thread of its own, because the caller holds the session store's lock and must not
    // wait for the shutdown. stop() does not join this thread, since this thread calls stop()
    // itself.
    quitter_ = std::thread([this, delay] {
      {
        std::unique_lock lock(mutex_);
        if (lifecycle_.wait_for(lock, delay, [this] { return stopping_; })) return;
      }
      log().info("stand-in: quitting, as a switch asked");
      stop();
      if (onQuit_) onQuit_();
    });
  }

  // The workstation's entry, and with a published interface the phantom applications' entries
  // (the same process and endpoint), so that the desktop's requests for them reach it.
  void registerInWorkspace(const StandInOptions& options) {
    const platform::Workspace workspace(*options.workspaceFolder);
    const auto& identifier = ui_.bundleIdentifier();
    registrations_.push_back(workspace.registerRunningApplication(identifier, options.accessibilityEndpoint,
                                                                  options.bundlePath, clock_));
    // Without an endpoint there is no interface to reach, so the other entries and the desktop are
    // left unpublished.
    if (options.accessibilityEndpoint) {
      for (const std::string_view phantom : {ui::Desktop::kAvidLink, ui::Desktop::kOtherApplication}) {
        platform::RunningApplication entry;
        entry.bundleIdentifier = std::string(phantom);
        entry.pid = ui_.pid();
        entry.accessibilityEndpoint = options.accessibilityEndpoint;
        entry.launchTime = clock_.systemNow();
        registrations_.push_back(workspace.registerApplication(entry));
      }
      ui_.publishDesktop();
    }
    log().info("stand-in: registered as {} in {}", identifier, options.workspaceFolder->string());
  }

  ~Impl() override {
    // Stopping comes first, as it wakes a quitter that is still in its delay; joining before that
    // would wait out the whole delay.
    stop();
    if (quitter_.joinable()) quitter_.join();
  }

  // ---- gRPC

  grpc::ServerUnaryReactor* SendGrpcRequest(grpc::CallbackServerContext*, const ptsl::Request* request,
                                            ptsl::Response* response) override {
    // gRPC wants a reactor back at once, so the work goes to a worker thread. The request and
    // response stay valid until Finish, and the reactor deletes itself in OnDone, so nothing may
    // touch it after Finish.
    auto* reactor = new UnaryCall();
    // Recorded on arrival, so requests() also lists calls that are still held at a gate or are
    // turned away during shutdown.
    record(*request, false);
    const bool started = workers_.spawn([this, reactor, request, response](std::stop_token) {
      {
        // Counted as answered before the caller can have the answer.
        const Answering inProgress(*this, varda::protools::commandForId(request->header().command()));
        *response = answer(*request, reactor->cancelled());
      }
      reactor->Finish(grpc::Status::OK);
    });
    // A group that no longer takes work answers false. The call still has to be finished, or the
    // server's shutdown would wait for it.
    if (!started) reactor->Finish(grpc::Status(grpc::StatusCode::UNAVAILABLE, "the workstation is shutting down"));
    return reactor;
  }

  grpc::ServerWriteReactor<ptsl::Response>* SendGrpcStreamingRequest(grpc::CallbackServerContext*,
                                                                     const ptsl::Request* request) override {
    record(*request, true);
    return new EventStream(*this, *request);
  }

  // ---- switches

  void inject(PTSLCommand command, Injection injection) {
    std::lock_guard lock(mutex_);
    // A count of zero or less clears the command's injection; otherwise a new one replaces
    // whatever is left of the old one.
    if (injection.remaining <= 0) {
      injections_.erase(command);
    } else {
      injections_[command] = std::move(injection);
    }
  }

  std::shared_ptr<CommandGate> hold(PTSLCommand command) {
    auto gate = std::make_shared<CommandGate>();
    std::lock_guard lock(mutex_);
    // Shutdown releases just the gates it finds in the map, so one made after that is handed out
    // already open and cannot block a worker.
    if (stopping_) {
      gate->release();
    } else {
      gates_[command] = gate;
    }
    return gate;
  }

  std::shared_ptr<CommandGate> holdMediaTransfers() {
    auto gate = std::make_shared<CommandGate>();
    {
      std::lock_guard lock(mutex_);
      if (stopping_) {
        gate->release();
      } else {
        transferGate_ = gate;
      }
    }
    host_.holdMediaTransfers(gate);
    return gate;
  }

  void deliver(const SessionEvent& event) {
    // Works on a snapshot of the streams, so no lock of this class is held while the host is asked
    // and the writes are started.
    for (const auto& stream : liveStreams()) {
      const auto& request = stream->request();
      if (host_.isSubscribed(request.header().session_id(), event.eventId)) {
        stream->push(host_.eventResponse(request, event));
      }
    }
  }

  void restart() {
    // Registrations go first, so a client that sees its stream end and calls straight back already
    // finds itself forgotten. The server and its port stay up.
    host_.forgetRegistrations();
    for (const auto& stream : liveStreams())
      stream->finish(grpc::Status(grpc::StatusCode::UNAVAILABLE, "the workstation restarted"));
    log().info("stand-in: restarted; registrations forgotten");
  }

  std::size_t openEventStreams() const {
    std::lock_guard lock(mutex_);
    return streams_.size();
  }

  bool waitForEventStreams(std::size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    return streamsChanged_.wait_for(lock, limit, [&] { return streams_.size() >= count; });
  }

  bool waitForNoEventStreams(std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    return streamsChanged_.wait_for(lock, limit, [&] { return streams_.empty(); });
  }

  std::vector<RecordedRequest> requests(std::optional<PTSLCommand> command) const {
    std::lock_guard lock(mutex_);
    std::vector<RecordedRequest> result;
    for (const auto& r : recorded_) {
      // A request whose id matches no known command has an empty `command`, so it appears in the
      // full list but under no single command.
      if (!command || r.command == command) result.push_back(r);
    }
    return result;
  }

  // The transport and the requests received, oldest first, for the interface's "scripting" log.
  nlohmann::json scriptingLog() const {
    const auto transport = host_.transport();
    nlohmann::json requests = nlohmann::json::array();
    // The `this->` is needed because the local JSON array has the same name as the method.
    for (const auto& r : this->requests(std::nullopt)) {
      requests.push_back({{"command", r.command ? std::string(platform::rawValue(*r.command))
                                                : std::to_string(r.commandId)},
                          {"body", r.body},
                          {"streaming", r.streaming}});
    }
    return {{"transport", {{"playing", transport.playing}, {"position", transport.position}}},
            {"requests", requests}};
  }

  void clearRequests() {
    std::lock_guard lock(mutex_);
    recorded_.clear();
  }

  void stop() {
    std::call_once(stopped_, [this] { stopServing(); });
  }

  // The order matters: first no new work is let in, then everything that could be waiting is
  // released, then the calls are drained, and only after that are the endpoint and registrations
  // withdrawn.
  void stopServing() {
    std::map<PTSLCommand, std::shared_ptr<CommandGate>> gates;
    std::shared_ptr<CommandGate> transferGate;
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
      // The gates are taken out under the lock and released after it, so releasing them does not
      // hold up calls that need mutex_.
      gates.swap(gates_);
      transferGate.swap(transferGate_);
    }
    lifecycle_.notify_all();
    // A starter that is past its delay may still be building the server. Once it is joined,
    // server_ can no longer change and can be read without the lock.
    if (starter_.joinable()) starter_.join();
    // Workers held at a gate would otherwise never finish, and stopAndJoin below would hang.
    for (auto& [command, gate] : gates) gate->release();
    if (transferGate) transferGate->release();
    // A bounce in progress (held, or in real time on a clock nobody advances) ends now.
    renderer_.stop();
    for (const auto& stream : liveStreams())
      stream->finish(grpc::Status(grpc::StatusCode::UNAVAILABLE, "the workstation quit"));
    workers_.requestStop();
    // Calls get five seconds to finish before gRPC cancels them. The streams were ended above, as
    // an open one would use up that time.
    if (server_) server_->Shutdown(std::chrono::system_clock::now() + std::chrono::seconds(5));
    workers_.stopAndJoin();
    if (server_) server_->Wait();
    {
      // Shutdown waits for every call, so every stream has said goodbye by now.
      std::unique_lock lock(mutex_);
      streamsChanged_.wait(lock, [&] { return streams_.empty(); });
    }
    if (endpoint_) {
      // The interface stays reachable until the calls are done, since a request in progress may
      // still use it.
      endpoint_.reset();
      ui_.resignFront();
    }
    // Only the first caller gets here, so the registrations have one user.
    for (auto& registration : registrations_) registration.end();
    log().info("stand-in: stopped");
  }

  std::optional<std::filesystem::path> endpointPath() const {
    if (!endpoint_) return std::nullopt;
    return endpoint_->path();
  }

  std::uint16_t port() const {
    std::lock_guard lock(mutex_);
    return port_;
  }

  std::size_t answering(PTSLCommand command) const {
    std::lock_guard lock(mutex_);
    const auto found = answering_.find(command);
    return found == answering_.end() ? 0 : found->second;
  }

  ScriptingHost host_;
  platform::Sleeper& clock_;
  // The order of these members is their order of construction: renderer_ takes clock_, ui_ takes
  // host_, clock_ and renderer_, and hooks_ further down takes ui_. Moving one changes that order,
  // whatever the constructor's list says.
  BounceRenderer renderer_;
  ui::WorkstationUi ui_;

 private:
  // What the host asks the interface about each request.
  class Hooks final : public ScriptingHost::RequestHooks {
   public:
    explicit Hooks(ui::WorkstationUi& ui) : ui_(ui) {}
    OpenFate takeOverOpen(const std::string& label, DeferredOpen perform) override {
      switch (ui_.takeOverOpen(label, std::move(perform))) {
        case ui::WorkstationUi::OpenFate::proceed: return OpenFate::proceed;
        case ui::WorkstationUi::OpenFate::refusedButDone: return OpenFate::refusedButDone;
        case ui::WorkstationUi::OpenFate::quitting: return OpenFate::quitting;
      }
      return OpenFate::proceed;
    }
    void sessionOpened() override { ui_.sessionOpened(); }
    Readability readability() override {
      const auto readability = ui_.readability();
      return Readability{readability.readable, readability.noSessionText};
    }
    std::optional<Refusal> pasteRefusal() override {
      auto refusal = ui_.pasteRefusal();
      if (!refusal) return std::nullopt;
      return Refusal{std::move(refusal->first), std::move(refusal->second)};
    }
    void pasted() override { ui_.pasted(); }
    MediaTransfer::ImportVariant importVariant() override {
      const ui::ImportSwitches switches = ui_.importSwitches();
      MediaTransfer::ImportVariant variant;
      variant.formatWord = switches.formatWord;
      variant.heightStep = switches.newTrackHeightStep;
      // With no names listed the function stays empty, which commitAudioImport reads as no
      // duplicates. Otherwise the switches are captured by value, because the local ones end with
      // this call.
      if (!switches.duplicateIdentifiers.empty()) {
        variant.duplicateIdentifier = [switches](std::string_view fileName) {
          return switches.duplicateIdentifier(fileName);
        };
      }
      return variant;
    }
    void importFinished(ImportKind kind) override { ui_.importFinished(kind == ImportKind::sessionData); }
    ui::ScriptingSwitches::Call scriptingCall(PTSLCommand command) override { return ui_.scriptingCall(command); }

   private:
    ui::WorkstationUi& ui_;
  };

  // One unary call. A caller that goes away (cancels, or its deadline passes) asks the work it
  // started to stop: a bounce it asked for stops as the dialog's Escape stops one. The call is
  // finished all the same, and deletes itself once gRPC is done with it.
  class UnaryCall final : public grpc::ServerUnaryReactor {
   public:
    std::stop_token cancelled() const { return cancelled_.get_token(); }
    void OnCancel() override { cancelled_.request_stop(); }
    // gRPC calls this last, after the call is finished, so no other callback can follow the
    // deletion.
    void OnDone() override { delete this; }

   private:
    std::stop_source cancelled_;
  };

  class EventStream final : public grpc::ServerWriteReactor<ptsl::Response> {
   public:
    EventStream(Impl& owner, const ptsl::Request& request)
        : owner_(owner), state_(std::make_shared<StreamState>(this, request)) {
      if (auto refusal = owner_.host_.refuseEventStream(request)) {
        // The refusal goes out as the stream's one message. push starts the write, and finish sees
        // it in flight and leaves the closing to writeDone, so the client gets the refusal before
        // the OK status.
        state_->push(std::move(*refusal));
        state_->finish(grpc::Status::OK);
      } else if (!owner_.addStream(state_)) {
        state_->finish(grpc::Status(grpc::StatusCode::UNAVAILABLE, "the workstation is shutting down"));
      }
    }
    void OnWriteDone(bool ok) override { state_->writeDone(ok); }
    // Cancelling does not end the call by itself: OnDone comes only after Finish, so a cancelled
    // stream has to be finished too, or it would stay in the list.
    void OnCancel() override { state_->finish(grpc::Status::CANCELLED); }
    void OnDone() override {
      // For a refused stream there is nothing to erase. A thread in deliver may still hold the
      // state, which is why it is shared and outlives this object.
      owner_.removeStream(state_);
      delete this;
    }

   private:
    Impl& owner_;
    std::shared_ptr<StreamState> state_;
  };

  ptsl::Response answer(const ptsl::Request& request, std::stop_token cancelled) {
    const auto command = varda::protools::commandForId(request.header().command());
    std::shared_ptr<CommandGate> gate;
    std::optional<Injection> injection;
    {
      std::lock_guard lock(mutex_);
      // An id that matches no known command has neither gate nor injection and goes straight to
      // the host.
      if (command) {
        if (const auto it = gates_.find(*command); it != gates_.end()) gate = it->second;
      }
    }
    // Waits with mutex_ released. Holding it here would block every other call, and also
    // stopServing, which needs it to reach the gates.
    if (gate) gate->pass();
    {
      // Looked up only after the gate, so a test can hold a command, set up an injection and
      // release it, and the held call gets that reply.
      std::lock_guard lock(mutex_);
      if (command) {
        const auto it = injections_.find(*command);
        if (it != injections_.end() && it->second.passing > 0) {
          --it->second.passing;
        } else if (it != injections_.end()) {
          injection = it->second;
          // The reply was copied out on the line before, so the entry can be erased with its last
          // use.
          if (--it->second.remaining <= 0) injections_.erase(it);
        }
      }
    }
    if (!injection) return host_.handle(request, std::move(cancelled));
    ptsl::Response response;
    auto* header = response.mutable_header();
    // An injected reply echoes the task and command ids of the request, so the client can match it
    // like a genuine one.
    header->set_task_id(request.header().task_id());
    header->set_command(request.header().command());
    header->set_status(injection->status);
    response.set_response_body_json(injection->body);
    response.set_response_error_json(injection->errorJson);
    return response;
  }

  // One call being answered, counted in answering_ while it lasts.
  class Answering {
   public:
    Answering(Impl& impl, std::optional<PTSLCommand> command) : impl_(impl), command_(command) {
      if (command_) impl_.countAnswering(*command_, +1);
    }
    ~Answering() {
      if (command_) impl_.countAnswering(*command_, -1);
    }
    Answering(const Answering&) = delete;
    Answering& operator=(const Answering&) = delete;

   private:
    Impl& impl_;
    std::optional<PTSLCommand> command_;
  };

  void countAnswering(PTSLCommand command, int step) {
    {
      std::lock_guard lock(mutex_);
      auto& count = answering_[command];
      // Counted up in Answering's constructor and down in its destructor, so the unsigned count
      // does not drop below zero. An entry stays in the map at 0.
      count = step > 0 ? count + 1 : count - 1;
    }
    // Called after the lock is released, so the callback may ask answering() or requests() without
    // deadlocking.
    if (onActivity_) onActivity_();
  }

  void record(const ptsl::Request& request, bool streaming) {
    const auto& h = request.header();
    RecordedRequest r{h.task_id(),
                      h.command(),
                      varda::protools::commandForId(h.command()),
                      h.session_id(),
                      h.version(),
                      h.version_minor(),
                      h.version_revision(),
                      request.request_body_json(),
                      streaming};
    std::lock_guard lock(mutex_);
    // Drops the oldest request once the limit is reached, so a long run does not grow without
    // bound.
    if (recorded_.size() >= kMaxRecordedRequests) recorded_.pop_front();
    recorded_.push_back(std::move(r));
  }

  bool addStream(const std::shared_ptr<StreamState>& state) {
    {
      std::lock_guard lock(mutex_);
      // Tested under the same lock that stopServing sets it under. A stream is therefore either in
      // the list when the goodbyes are sent or refused here, and none is left open.
      if (stopping_) return false;
      streams_.push_back(state);
    }
    streamsChanged_.notify_all();
    return true;
  }

  void removeStream(const std::shared_ptr<StreamState>& state) {
    {
      std::lock_guard lock(mutex_);
      std::erase(streams_, state);
    }
    streamsChanged_.notify_all();
  }

  std::vector<std::shared_ptr<StreamState>> liveStreams() const {
    // Returns a copy, because finishing a stream can lead to removeStream, which needs mutex_ and
    // changes the list.
    std::lock_guard lock(mutex_);
    return streams_;
  }

  Hooks hooks_;
  const std::function<void()> onQuit_;
  const std::function<void()> onActivity_;
  std::map<PTSLCommand, std::size_t> answering_;
  // Guards the counts, the flags, port_, the injections, the gates, the streams and the recorded
  // requests. Both condition variables wait on it, and it is mutable so that the const queries can
  // lock it.
  mutable std::mutex mutex_;
  mutable std::condition_variable streamsChanged_;
  // Serving started or failed, stopping began.
  mutable std::condition_variable lifecycle_;
  std::once_flag stopped_;
  bool stopping_ = false;
  bool serving_ = false;
  bool startFailed_ = false;
  std::uint16_t port_ = 0;
  std::map<PTSLCommand, Injection> injections_;
  std::map<PTSLCommand, std::shared_ptr<CommandGate>> gates_;
  std::shared_ptr<CommandGate> transferGate_;
  std::vector<std::shared_ptr<StreamState>> streams_;
  std::deque<RecordedRequest> recorded_;
  // Set once serving starts, under mutex_; read by stop() after the starter thread has ended.
  std::unique_ptr<grpc::Server> server_;
  // Starts the server after a scriptingDelay; joined by stop().
  std::thread starter_;
  // Stops the stand-in after a switch asked it to quit; joined by the destructor.
  std::thread quitter_;
  // The published interface; closed by stop().
  std::unique_ptr<platform::ax::EndpointServer> endpoint_;
  // Set by the constructor, ended by stop().
  std::vector<platform::RunningApplicationRegistration> registrations_;
  // Last: its threads end before anything they use is destroyed.
  platform::TaskGroup workers_;
};

ProToolsStandIn::ProToolsStandIn(StandInOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}

// Stops while impl_ is still whole; the stop in Impl's own destructor then finds the work done.
ProToolsStandIn::~ProToolsStandIn() { impl_->stop(); }

std::uint16_t ProToolsStandIn::port() const { return impl_->port(); }

// With a scriptingDelay and a requested port of 0, this ends in ":0" until the server listens, so
// call waitUntilServing first.
std::string ProToolsStandIn::address() const { return "127.0.0.1:" + std::to_string(impl_->port()); }

bool ProToolsStandIn::waitUntilServing(std::chrono::milliseconds limit) const { return impl_->waitUntilServing(limit); }

bool ProToolsStandIn::failedToServe() const { return impl_->failedToServe(); }

void ProToolsStandIn::stop() { impl_->stop(); }

HostProfile ProToolsStandIn::profile() const { return impl_->host_.profile(); }

void ProToolsStandIn::setProfile(HostProfile profile) { impl_->host_.setProfile(std::move(profile)); }

void ProToolsStandIn::injectError(PTSLCommand command, std::string errorJson, int times, ptsl::TaskStatus status) {
  impl_->inject(command, Injection{status, "", std::move(errorJson), times});
}

void ProToolsStandIn::injectErrorAfter(PTSLCommand command, int passing, std::string errorJson, int times) {
  // Always answers with the Failed status, where injectError lets the caller choose one. Both
  // share one slot per command, so the later call replaces the earlier.
  impl_->inject(command, Injection{ptsl::Failed, "", std::move(errorJson), times, passing});
}

void ProToolsStandIn::injectStatus(PTSLCommand command, ptsl::TaskStatus status, int times) {
  impl_->inject(command, Injection{status, "", "", times});
}

void ProToolsStandIn::injectBody(PTSLCommand command, std::string body, int times) {
  // Reported as Completed, so the client takes the given body for a successful answer, and the
  // host does not see the request.
  impl_->inject(command, Injection{ptsl::Completed, std::move(body), "", times});
}

std::shared_ptr<CommandGate> ProToolsStandIn::hold(PTSLCommand command) { return impl_->hold(command); }

std::shared_ptr<CommandGate> ProToolsStandIn::holdMediaTransfers() { return impl_->holdMediaTransfers(); }

// Takes the same path as the host's own events, so streams that have not subscribed to this event
// do not receive it.
void ProToolsStandIn::emitSessionEvent(const SessionEvent& event) { impl_->deliver(event); }

void ProToolsStandIn::restart() { impl_->restart(); }

std::size_t ProToolsStandIn::openEventStreams() const { return impl_->openEventStreams(); }

bool ProToolsStandIn::waitForEventStreams(std::size_t count, std::chrono::milliseconds limit) const {
  return impl_->waitForEventStreams(count, limit);
}

bool ProToolsStandIn::waitForNoEventStreams(std::chrono::milliseconds limit) const {
  return impl_->waitForNoEventStreams(limit);
}

std::vector<RecordedRequest> ProToolsStandIn::requests() const { return impl_->requests(std::nullopt); }

std::vector<RecordedRequest> ProToolsStandIn::requests(PTSLCommand command) const { return impl_->requests(command); }
std::size_t ProToolsStandIn::answering(PTSLCommand command) const { return impl_->answering(command); }

void ProToolsStandIn::clearRequests() { impl_->clearRequests(); }

ScriptingHost::TransportReading ProToolsStandIn::transport() const { return impl_->host_.transport(); }

std::optional<SessionDocument> ProToolsStandIn::session() const { return impl_->host_.session(); }

bool ProToolsStandIn::hasUnsavedChanges() const { return impl_->host_.hasUnsavedChanges(); }

void ProToolsStandIn::editSession(const std::function<void(SessionDocument&)>& edit) { impl_->host_.editSession(edit); }

ui::WorkstationUi& ProToolsStandIn::ui() { return impl_->ui_; }

BounceRenderer& ProToolsStandIn::renderer() { return impl_->renderer_; }

std::optional<std::filesystem::path> ProToolsStandIn::accessibilityEndpoint() const { return impl_->endpointPath(); }

}  // namespace standin
