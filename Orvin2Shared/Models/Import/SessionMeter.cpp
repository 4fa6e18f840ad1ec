/*
 * Gives a meter its text, its stored form and its hash, all from the same two numbers.
 */
#include "Orvin2Shared/Models/Import/SessionMeter.h"

#include "Platform/Coding/Encoder.h"

namespace orvin2 {

std::string SessionMeter::text() const { return std::to_string(beats) + "/" + std::to_string(noteValue); }

SessionMeter SessionMeter::decode(const platform::Decoder& decoder) {
  decoder.container();
  // Filled by position: both fields are std::int64_t, so a swap would compile and turn 6/8 into
  // 8/6.
  return SessionMeter{decoder.decode<std::int64_t>("beats"), decoder.decode<std::int64_t>("note_value")};
}

platform::Value SessionMeter::encode() const {
  return platform::KeyedEncoder().encode("beats", beats).encode("note_value", noteValue).value();
}

}  // namespace orvin2

std::size_t std::hash<orvin2::SessionMeter>::operator()(const orvin2::SessionMeter& meter) const noexcept {
  const std::hash<std::int64_t> number;
  std::size_t seed = number(meter.beats);
  // A plain XOR of the two hashes would give 0 for 4/4 and 8/8 alike; the shifts and the constant
  // prevent that.
  seed ^= number(meter.noteValue) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
  return seed;
}
