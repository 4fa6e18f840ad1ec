/*
 * Streams one channel through a soxr converter. process() and finish() both go through run(),
 * which appends to the caller's vector until the converter has no more to give; finish() passes a
 * null input, which ends the stream, and process() throws from then on.
 */
#include "Platform/AudioFile/SampleRateConverter.h"

#include <soxr.h>

#include <cmath>
#include <string>

#include "Platform/AudioFile/AudioFileError.h"

namespace platform {

namespace {

soxr_t converter(void* handle) { return static_cast<soxr_t>(handle); }

}  // namespace

SampleRateConverter::SampleRateConverter(double inputRate, double outputRate, Quality quality) {
  // Written as negations so that NaN is refused too.
  if (!(inputRate > 0) || !(outputRate > 0)) throw AudioFileError("Sample rates must be positive.");
  ratio_ = outputRate / inputRate;
  const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
  const soxr_quality_spec_t spec = soxr_quality_spec(quality == Quality::veryHigh ? SOXR_VHQ : SOXR_HQ, 0);
  soxr_error_t error = nullptr;
  soxr_t made = soxr_create(inputRate, outputRate, 1, &error, &io, &spec, nullptr);
  if (error != nullptr || made == nullptr) {
    if (made != nullptr) soxr_delete(made);
    throw AudioFileError(std::string("The sample-rate converter cannot be made: ") + (error ? error : "unknown"));
  }
  handle_ = made;
}

SampleRateConverter::~SampleRateConverter() {
  if (handle_ != nullptr) soxr_delete(converter(handle_));
}

void SampleRateConverter::process(const float* input, std::size_t count, std::vector<float>& output) {
  if (finished_) throw AudioFileError("The sample-rate converter has already finished.");
  // An empty chunk is skipped, since a null pointer with no samples would end the stream early.
  if (count > 0) run(input, count, output);
}

void SampleRateConverter::finish(std::vector<float>& output) {
  if (finished_) return;
  // Set before the run, so a finish() that threw is not tried again.
  finished_ = true;
  run(nullptr, 0, output);
}

void SampleRateConverter::run(const float* input, std::size_t count, std::vector<float>& output) {
  // Room for what this input yields plus what the filter still holds; loop until it has all come
  // out (a null input tells the converter the stream has ended).
  const std::size_t room = static_cast<std::size_t>(std::ceil(static_cast<double>(count) * ratio_)) + 4096;
  // From 44100 to 48000, 1000 samples get ceil(1088.4) + 4096 = 5185 places a round.
  std::size_t consumed = 0;
  while (true) {
    const std::size_t start = output.size();
    output.resize(start + room);
    std::size_t taken = 0;
    std::size_t produced = 0;
    // Stays non-null once the input is used up, so a further round drains output without ending
    // the stream.
    const float* in = input == nullptr ? nullptr : input + consumed;
    const soxr_error_t error =
        soxr_process(converter(handle_), in, input == nullptr ? 0 : count - consumed, &taken, output.data() + start,
                     room, &produced);
    // Cut back before the error check, so a failure leaves no unfilled samples at the end.
    output.resize(start + produced);
    if (error != nullptr) throw AudioFileError(std::string("Sample-rate conversion failed: ") + error);
    consumed += taken;
    const bool inputDone = input == nullptr || consumed >= count;
    // A completely filled round may have left output waiting, so it goes round again even with the
    // input done.
    if (inputDone && produced < room) return;
  }
}

}  // namespace platform
