#include "Platform/AudioOutput/PipeWireAudioOutput.h"

#include <pipewire/pipewire.h>
#include <spa/param/audio/format-utils.h>
#include <spa/param/props.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>

#include "Platform/AudioOutput/AudioOutputError.h"
#include "Platform/AudioOutput/NullAudioOutput.h"
#include "Platform/Logging/Logger.h"

// PipeWire's builder and method macros are GNU statement expressions; this file calls them and
// nothing after it in a unity build sees the allowance.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wgnu-statement-expression-from-macro-expansion"
#pragma clang diagnostic ignored "-Wmissing-field-initializers"
#endif
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif

namespace platform {

namespace {

const Logger& outputLog() {
  static const Logger logger("com.varda.platform", "audio");
  return logger;
}

constexpr double kFallbackClockRate = 48'000;

timespec timespecOf(std::chrono::nanoseconds delay) {
  // A zero timeout disarms a loop timer: the shortest wait is one nanosecond.
  const auto ns = std::max<std::int64_t>(delay.count(), 1);
  return timespec{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
}

void initialisePipeWire() {
  static std::once_flag once;
  std::call_once(once, [] { pw_init(nullptr, nullptr); });
}

}  // namespace

struct PipeWireAudioOutput::Connection {
  pw_thread_loop* loop = nullptr;
  pw_context* context = nullptr;
  pw_core* core = nullptr;
  spa_hook coreListener{};
  pw_stream* stream = nullptr;
  spa_hook streamListener{};
  spa_source* recovery = nullptr;
  double clockRate = kFallbackClockRate;

  // Loop thread, or the owner's under the loop's lock: whether the server went away, and the
  // failures (server gone, stream in error) since the stream last streamed.
  bool coreLost = false;
  int failures = 0;

  std::optional<std::string> device;
  AudioStreamFormat format;
  AudioRenderCallback render;
  std::function<void()> changed;
  bool running = false;

  // Touched by the real-time thread.
  std::atomic<std::uint32_t> quantum{0};
  std::atomic<std::uint64_t> xruns{0};
  std::atomic<bool> streamed{false};

  ~Connection() { close(); }
  bool open();
  bool connectCore();
  void disconnectCore();
  void close();
  void destroyStream();
  void process();
  void failed(std::string_view what);
  void recover();
  bool reconnect();
  void cancelRecovery();

  static const pw_stream_events kStreamEvents;
  static const pw_core_events kCoreEvents;
};

std::chrono::milliseconds PipeWireAudioOutput::retryDelay(int failures) {
  if (failures <= 1) return std::chrono::milliseconds(0);
  const int doublings = std::min(failures - 2, 10);
  return std::min<std::chrono::milliseconds>(kFirstRetryDelay * (1 << doublings), kLongestRetryDelay);
}

// Loop thread: the stream failed or the server went away. The owner hears of it (and restarts the
// stream) after a delay that grows with each failure in a row, so a stream that keeps failing, or
// a server that is gone, is not retried in a tight loop.
void PipeWireAudioOutput::Connection::failed(std::string_view what) {
  if (streamed.exchange(false, std::memory_order_relaxed)) failures = 0;
  ++failures;
  const auto delay = retryDelay(failures);
  outputLog().error("{}: the output tries again in {} ms", what, delay.count());
  timespec timeout = timespecOf(delay);
  pw_loop_update_timer(pw_thread_loop_get_loop(loop), recovery, &timeout, nullptr, false);
}

// Loop thread, when the retry delay has passed: reconnects to a server that went away, then tells
// the owner, whose configuration-change handling restarts the stream. While the server stays away
// the owner hears of it once (its restart then fails and it stops), and again once it answers.
void PipeWireAudioOutput::Connection::recover() {
  if (coreLost && !reconnect()) {
    const bool first = failures == 1;
    failed("The sound server does not answer");
    if (first && changed) changed();
    return;
  }
  if (changed) changed();
}

// Under the loop's lock: a new connection in place of the lost one (its stream goes with it).
bool PipeWireAudioOutput::Connection::reconnect() {
  destroyStream();
  disconnectCore();
  if (!connectCore()) return false;
  outputLog().info("The sound server answers again");
  return true;
}

// Under the loop's lock: a started stream makes a pending notice moot.
void PipeWireAudioOutput::Connection::cancelRecovery() {
  timespec never{0, 0};
  pw_loop_update_timer(pw_thread_loop_get_loop(loop), recovery, &never, nullptr, false);
}

const pw_core_events PipeWireAudioOutput::Connection::kCoreEvents = [] {
  pw_core_events events{};
  events.version = PW_VERSION_CORE_EVENTS;
  events.error = [](void* data, std::uint32_t id, int, int res, const char* message) {
    auto* self = static_cast<Connection*>(data);
    if (id != PW_ID_CORE || res != -EPIPE || self->coreLost) return;
    self->coreLost = true;
    self->failed(std::string("The sound server went away: ") + (message ? message : ""));
  };
  return events;
}();

const pw_stream_events PipeWireAudioOutput::Connection::kStreamEvents = [] {
  pw_stream_events events{};
  events.version = PW_VERSION_STREAM_EVENTS;
  events.process = [](void* data) { static_cast<Connection*>(data)->process(); };
  events.state_changed = [](void* data, pw_stream_state, pw_stream_state state, const char* error) {
    auto* self = static_cast<Connection*>(data);
    if (state != PW_STREAM_STATE_ERROR || self->coreLost) return;
    self->failed(std::string("The output stream failed: ") + (error ? error : ""));
  };
  events.param_changed = [](void* data, std::uint32_t id, const spa_pod* param) {
    auto* self = static_cast<Connection*>(data);
    if (param == nullptr || id != SPA_PARAM_Format) return;
    spa_audio_info_raw info{};
    if (spa_format_audio_raw_parse(param, &info) < 0) return;
    if (info.rate != 0 && static_cast<double>(info.rate) != self->format.sampleRate && self->changed) self->changed();
  };
  return events;
}();

bool PipeWireAudioOutput::Connection::open() {
  initialisePipeWire();
  loop = pw_thread_loop_new("orvin-audio-output", nullptr);
  if (loop == nullptr) return false;
  context = pw_context_new(pw_thread_loop_get_loop(loop), nullptr, 0);
  if (context == nullptr) return false;
  if (const pw_properties* properties = pw_context_get_properties(context)) {
    if (const char* rate = pw_properties_get(properties, "default.clock.rate")) {
      const double parsed = std::strtod(rate, nullptr);
      if (parsed > 0) clockRate = parsed;
    }
  }
  recovery = pw_loop_add_timer(pw_thread_loop_get_loop(loop), [](void* data, std::uint64_t) {
    static_cast<Connection*>(data)->recover();
  }, this);
  if (recovery == nullptr) return false;
  if (pw_thread_loop_start(loop) != 0) return false;
  pw_thread_loop_lock(loop);
  const bool connected = connectCore();
  pw_thread_loop_unlock(loop);
  return connected;
}

// Under the loop's lock.
bool PipeWireAudioOutput::Connection::connectCore() {
  core = pw_context_connect(context, nullptr, 0);
  if (core == nullptr) return false;
  pw_core_add_listener(core, &coreListener, &kCoreEvents, this);
  coreLost = false;
  return true;
}

// Under the loop's lock.
void PipeWireAudioOutput::Connection::disconnectCore() {
  if (core == nullptr) return;
  spa_hook_remove(&coreListener);
  pw_core_disconnect(core);
  core = nullptr;
}

void PipeWireAudioOutput::Connection::destroyStream() {
  if (stream == nullptr) return;
  spa_hook_remove(&streamListener);
  pw_stream_destroy(stream);
  stream = nullptr;
}

void PipeWireAudioOutput::Connection::close() {
  if (loop == nullptr) return;
  pw_thread_loop_lock(loop);
  destroyStream();
  disconnectCore();
  if (recovery != nullptr) pw_loop_destroy_source(pw_thread_loop_get_loop(loop), recovery);
  recovery = nullptr;
  pw_thread_loop_unlock(loop);
  pw_thread_loop_stop(loop);
  if (context != nullptr) pw_context_destroy(context);
  pw_thread_loop_destroy(loop);
  context = nullptr;
  loop = nullptr;
}

// Real-time thread: only the stream's own buffers and the callback's tables.
void PipeWireAudioOutput::Connection::process() {
  pw_buffer* buffer = pw_stream_dequeue_buffer(stream);
  if (buffer == nullptr) {
    xruns.fetch_add(1, std::memory_order_relaxed);
    return;
  }
  spa_buffer* data = buffer->buffer;
  const auto channels = static_cast<std::uint32_t>(std::min<std::int64_t>(format.channels, data->n_datas));
  std::uint32_t frames = UINT32_MAX;
  float* planes[kMaxChannels] = {};
  for (std::uint32_t c = 0; c < channels; ++c) {
    planes[c] = static_cast<float*>(data->datas[c].data);
    if (planes[c] == nullptr) frames = 0;
    frames = std::min<std::uint32_t>(frames, data->datas[c].maxsize / sizeof(float));
  }
  if (buffer->requested != 0) frames = std::min<std::uint64_t>(frames, buffer->requested);
  if (channels == 0 || frames == UINT32_MAX) frames = 0;
  if (frames > 0) render(planes, frames);
  for (std::uint32_t c = 0; c < channels; ++c) {
    data->datas[c].chunk->offset = 0;
    data->datas[c].chunk->stride = sizeof(float);
    data->datas[c].chunk->size = frames * sizeof(float);
  }
  quantum.store(frames, std::memory_order_relaxed);
  streamed.store(true, std::memory_order_relaxed);
  pw_stream_queue_buffer(stream, buffer);
}

PipeWireAudioOutput::PipeWireAudioOutput() : connection_(std::make_unique<Connection>()) {}

PipeWireAudioOutput::~PipeWireAudioOutput() {
  stop();
  connection_.reset();
}

std::unique_ptr<PipeWireAudioOutput> PipeWireAudioOutput::connect() {
  std::unique_ptr<PipeWireAudioOutput> output(new PipeWireAudioOutput());
  if (!output->connection_->open()) {
    outputLog().info("No sound server answers for playback: {}", std::strerror(errno));
    return nullptr;
  }
  return output;
}

double PipeWireAudioOutput::deviceSampleRate() const { return connection_->clockRate; }

void PipeWireAudioOutput::setDevice(std::optional<std::string> uid) { connection_->device = std::move(uid); }

void PipeWireAudioOutput::setRender(AudioStreamFormat format, AudioRenderCallback render) {
  connection_->format = format;
  connection_->render = std::move(render);
}

void PipeWireAudioOutput::setConfigurationChangeHandler(std::function<void()> handler) {
  // The loop's thread calls it: swap it under the loop's lock, and drop the old one outside it.
  Connection& c = *connection_;
  pw_thread_loop_lock(c.loop);
  std::swap(c.changed, handler);
  pw_thread_loop_unlock(c.loop);
}

void PipeWireAudioOutput::start() {
  Connection& c = *connection_;
  if (c.running) return;
  if (!c.render) throw AudioOutputError("The output has nothing to play.");
  if (c.format.channels < 1 || c.format.channels > kMaxChannels || !(c.format.sampleRate > 0)) {
    throw AudioOutputError("The output cannot play this format.");
  }
  pw_thread_loop_lock(c.loop);
  // The server went away: a start tries it once more at once (the retry timer keeps trying).
  if ((c.core == nullptr || c.coreLost) && !c.reconnect()) {
    pw_thread_loop_unlock(c.loop);
    throw AudioOutputError("No sound server answers.");
  }
  pw_properties* properties =
      pw_properties_new(PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CATEGORY, "Playback", PW_KEY_MEDIA_ROLE, "Music",
                        PW_KEY_NODE_NAME, "orvin-editor-mix", PW_KEY_APP_NAME, "Orvin Editor", nullptr);
  if (c.device && !c.device->empty()) pw_properties_set(properties, PW_KEY_TARGET_OBJECT, c.device->c_str());
  c.stream = pw_stream_new(c.core, "Orvin editor mix", properties);
  if (c.stream == nullptr) {
    const int status = -errno;
    pw_thread_loop_unlock(c.loop);
    throw AudioOutputError("The sound server refused the output stream.", status);
  }
  pw_stream_add_listener(c.stream, &c.streamListener, &Connection::kStreamEvents, &c);

  std::uint8_t podBuffer[1024];
  spa_pod_builder builder{};
  spa_pod_builder_init(&builder, podBuffer, sizeof(podBuffer));
  spa_audio_info_raw info{};
  info.format = SPA_AUDIO_FORMAT_F32P;
  info.rate = static_cast<std::uint32_t>(c.format.sampleRate);
  info.channels = static_cast<std::uint32_t>(c.format.channels);
  const spa_pod* params[1] = {spa_format_audio_raw_build(&builder, SPA_PARAM_EnumFormat, &info)};
  const auto flags =
      static_cast<pw_stream_flags>(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS | PW_STREAM_FLAG_RT_PROCESS);
  const int status = pw_stream_connect(c.stream, PW_DIRECTION_OUTPUT, PW_ID_ANY, flags, params, 1);
  if (status < 0) {
    c.destroyStream();
    pw_thread_loop_unlock(c.loop);
    throw AudioOutputError(std::string("The output stream could not connect: ") + std::strerror(-status), status);
  }
  c.running = true;
  c.cancelRecovery();
  pw_thread_loop_unlock(c.loop);
}

void PipeWireAudioOutput::stop() {
  Connection& c = *connection_;
  if (!c.running || c.loop == nullptr) return;
  // Destroying the stream under the loop's lock waits out a process call in progress.
  pw_thread_loop_lock(c.loop);
  c.destroyStream();
  c.running = false;
  pw_thread_loop_unlock(c.loop);
}

bool PipeWireAudioOutput::isRunning() const { return connection_->running; }

AudioOutput::Statistics PipeWireAudioOutput::statistics() const {
  Connection& c = *connection_;
  Statistics statistics{.latencyMs = 0,
                        .quantum = c.quantum.load(std::memory_order_relaxed),
                        .xruns = c.xruns.load(std::memory_order_relaxed)};
  if (c.loop == nullptr) return statistics;
  pw_thread_loop_lock(c.loop);
  pw_time time{};
  if (c.stream != nullptr && pw_stream_get_time_n(c.stream, &time, sizeof(time)) == 0 && time.rate.denom != 0) {
    const double delaySeconds = static_cast<double>(time.delay) * time.rate.num / time.rate.denom;
    statistics.latencyMs = 1000.0 * (delaySeconds + statistics.quantum / c.format.sampleRate);
  }
  pw_thread_loop_unlock(c.loop);
  return statistics;
}

std::unique_ptr<AudioOutput> AudioOutput::system() {
  if (auto output = PipeWireAudioOutput::connect()) return output;
  return std::make_unique<NullAudioOutput>(48'000, NullAudioOutput::Mode::freeRunning);
}

}  // namespace platform

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
