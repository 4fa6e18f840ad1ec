// PanelDaemonBench: what the helper's socket server costs while nobody asks it anything, and how
// long one exchange with it takes, beside what the bare socket allows.
//
// Every benchmark talks to a real PanelDaemonServer bound in a temporary folder, serving on its own
// thread with run() on the steady clock, as the helper does; the panel's end is a blocking client
// socket that has completed the handshake.
//
//   Idle/server          one idle panel connected; the benchmark sleeps and then reads the CPU time
//                        the server's loop thread used (pthread_getcpuclockid) and the number of
//                        times it was scheduled (its context switches, /proc/self/task/<tid>/status),
//                        and the CPU time of the whole process (getrusage), every server thread included.
//                        The window is 10 s; under CTest (ORVIN_BENCH_SMOKE set) 0.1 s.
//   PingRoundTrip/server         ping frame out, pong frame back, through the server.
//   PingRoundTrip/bare_echo      the same 16 bytes out and back over a socketpair, a thread echoing:
//                                what the socket and two thread wake-ups cost without any server.
//   RequestRoundTrip/server      a 16-byte product request answered by the router with its payload
//                                (a request worker is started, and its result hops back to the loop).
#include <benchmark/benchmark.h>

#include <pthread.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Concurrency/SteadyClock.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/PanelDaemonConfiguration.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/PanelDaemonRouter.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/PanelDaemonServer.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/UnixSocketListener.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelCodec.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelFrameReassembler.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelHello.h"

namespace {

using namespace varda::panelkit;
namespace fs = std::filesystem;

constexpr const char* kProduct = "com.example.orvin-bench";
constexpr PanelOpcode kEcho{0x10};

bool smoke() { return std::getenv("ORVIN_BENCH_SMOKE") != nullptr; }

[[noreturn]] void fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

void writeAll(int fd, const platform::Data& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) fail("send");
    sent += static_cast<std::size_t>(n);
  }
}

void readExactly(int fd, std::uint8_t* into, std::size_t count) {
  std::size_t got = 0;
  while (got < count) {
    const ssize_t n = ::recv(fd, into + got, count - got, 0);
    if (n <= 0) fail("recv");
    got += static_cast<std::size_t>(n);
  }
}

// Answers every request with its payload.
class EchoRouter final : public PanelDaemonRouter {
 public:
  platform::Data route(PanelOpcode, std::uint64_t, const platform::Data& payload, const Progress&,
                       std::stop_token) override {
    return payload;
  }
  void cancel(std::uint64_t) noexcept override {}
  void shutdownWhenIdle() noexcept override {}
};

// A serving helper and one panel connected to it, its handshake done.
class ServedPanel {
 public:
  ServedPanel() {
    std::string pattern = (fs::temp_directory_path() / "orvin-daemon-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) fail("mkdtemp");
    folder_ = pattern;
    fs::create_directories(folder_ / "data");
    fs::create_directories(folder_ / "run");
    const PanelPaths paths("Orvin Bench", "Orvin Bench Helper.app", "orvin-bench-helper", "orvin-bench.sock");
    auto listener = std::make_unique<UnixSocketListener>(paths, ::getuid(), 1'048'576, folder_ / "data",
                                                         folder_ / "run", ::getuid(), nullptr);
    PanelDaemonConfiguration configuration(
        PanelCapabilities::progress | PanelCapabilities::cancellation | PanelCapabilities::gracefulShutdown, 4,
        1'048'576, "0.8.0", 8);
    server_ = std::make_unique<PanelDaemonServer>(std::move(listener), std::move(configuration),
                                                  std::make_shared<EchoRouter>(),
                                                  *PanelBundleIdentifier::make(kProduct), clock_);
    std::promise<void> started;
    loop_ = std::thread([this, &started] {
      loopTid_ = static_cast<pid_t>(::syscall(SYS_gettid));
      if (::pthread_getcpuclockid(::pthread_self(), &loopCpuClock_) != 0) std::abort();
      started.set_value();
      server_->run();
    });
    started.get_future().wait();
    connect();
  }

  ~ServedPanel() {
    ::close(fd_);
    server_->stop();
    loop_.join();
    server_.reset();
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  ServedPanel(const ServedPanel&) = delete;
  ServedPanel& operator=(const ServedPanel&) = delete;

  int fd() const { return fd_; }

  // The next whole frame from the helper.
  PanelFrame next() {
    while (true) {
      if (!pending_.empty()) {
        PanelFrame frame = std::move(pending_.front());
        pending_.erase(pending_.begin());
        return frame;
      }
      std::uint8_t buffer[4096];
      const ssize_t n = ::recv(fd_, buffer, sizeof(buffer), 0);
      if (n <= 0) fail("recv from the helper");
      for (PanelFrame& frame :
           reassembler_.append(std::span<const std::uint8_t>(buffer, static_cast<std::size_t>(n)))) {
        pending_.push_back(std::move(frame));
      }
    }
  }

  // CPU time the loop thread has used so far.
  std::chrono::nanoseconds loopCpuTime() const {
    timespec now{};
    ::clock_gettime(loopCpuClock_, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
  }

  // How many times the loop thread has been switched out so far (each wake-up ends in one).
  long loopContextSwitches() const {
    std::ifstream status("/proc/self/task/" + std::to_string(loopTid_) + "/status");
    std::string line;
    long total = 0;
    while (std::getline(status, line)) {
      for (const char* key : {"voluntary_ctxt_switches:", "nonvoluntary_ctxt_switches:"}) {
        if (line.rfind(key, 0) == 0) total += std::strtol(line.c_str() + std::strlen(key), nullptr, 10);
      }
    }
    return total;
  }

 private:
  void connect() {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) fail("socket");
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, server_->socketPath().c_str(), sizeof(address.sun_path) - 1);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) fail("connect");
    const PanelHello hello = PanelHello::current(*PanelBundleIdentifier::make(kProduct), ::getpid());
    writeAll(fd_, PanelCodec::frame(PanelOpcode::hello, 1, hello).encoded());
    if (next().opcode != PanelOpcode::helloAck) throw std::runtime_error("the helper refused the hello");
  }

  fs::path folder_;
  platform::SteadyClock clock_;
  std::unique_ptr<PanelDaemonServer> server_;
  std::thread loop_;
  pid_t loopTid_ = 0;
  clockid_t loopCpuClock_{};
  int fd_ = -1;
  PanelFrameReassembler reassembler_;
  std::vector<PanelFrame> pending_;
};

// CPU time the whole process has used so far (every thread of the server included).
std::chrono::nanoseconds processCpuTime() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return std::chrono::seconds(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         std::chrono::microseconds(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

void Idle_server(benchmark::State& state) {
  ServedPanel panel;
  const auto window = smoke() ? std::chrono::milliseconds(100) : std::chrono::milliseconds(10'000);
  // Let the handshake's own work settle before measuring.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  for (auto _ : state) {
    const auto loopBefore = panel.loopCpuTime();
    const auto processBefore = processCpuTime();
    const long switchesBefore = panel.loopContextSwitches();
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(window);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double loopSeconds = std::chrono::duration<double>(panel.loopCpuTime() - loopBefore).count();
    const double processSeconds = std::chrono::duration<double>(processCpuTime() - processBefore).count();
    const auto switches = static_cast<double>(panel.loopContextSwitches() - switchesBefore);
    state.SetIterationTime(seconds);
    state.counters["loop_cpu_percent"] = 100.0 * loopSeconds / seconds;
    state.counters["process_cpu_percent"] = 100.0 * processSeconds / seconds;
    state.counters["loop_wakeups_per_s"] = switches / seconds;
  }
}

void PingRoundTrip_server(benchmark::State& state) {
  ServedPanel panel;
  std::uint64_t id = 100;
  for (auto _ : state) {
    writeAll(panel.fd(), PanelCodec::frame(PanelOpcode::ping, ++id).encoded());
    const PanelFrame pong = panel.next();
    if (pong.opcode != PanelOpcode::pong || pong.requestId != id) throw std::runtime_error("not the pong");
  }
}

void RequestRoundTrip_server(benchmark::State& state) {
  ServedPanel panel;
  std::uint64_t id = 100;
  const platform::Data body(16, 0x5A);
  for (auto _ : state) {
    writeAll(panel.fd(), PanelFrame(kEcho, ++id, body).encoded());
    const PanelFrame result = panel.next();
    if (result.opcode != PanelOpcode::result || result.requestId != id) throw std::runtime_error("not the result");
  }
}

// The floor: the same 16 bytes over a Unix stream socket pair, echoed by a thread blocked in recv.
void PingRoundTrip_bare_echo(benchmark::State& state) {
  int pair[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) fail("socketpair");
  std::thread echo([fd = pair[1]] {
    std::uint8_t frame[PanelFrame::headerLength];
    while (true) {
      std::size_t got = 0;
      while (got < sizeof(frame)) {
        const ssize_t n = ::recv(fd, frame + got, sizeof(frame) - got, 0);
        if (n <= 0) return;
        got += static_cast<std::size_t>(n);
      }
      if (::send(fd, frame, sizeof(frame), MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof(frame))) return;
    }
  });
  const platform::Data ping = PanelCodec::frame(PanelOpcode::ping, 7).encoded();
  std::uint8_t answer[PanelFrame::headerLength];
  for (auto _ : state) {
    writeAll(pair[0], ping);
    readExactly(pair[0], answer, sizeof(answer));
  }
  ::shutdown(pair[0], SHUT_RDWR);
  echo.join();
  ::close(pair[0]);
  ::close(pair[1]);
}

BENCHMARK(Idle_server)->Name("Idle/server")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(PingRoundTrip_server)->Name("PingRoundTrip/server")->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(PingRoundTrip_bare_echo)->Name("PingRoundTrip/bare_echo")->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(RequestRoundTrip_server)->Name("RequestRoundTrip/server")->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
