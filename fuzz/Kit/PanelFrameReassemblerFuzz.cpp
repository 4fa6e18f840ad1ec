// Fuzz target for the panel frame reassembler: an arbitrary byte stream in arbitrary chunkings.
//
// Input: byte 0 picks the chunk sizes, byte 1 an opcode the filter refuses (when byte 0 has bit 7
// set), the rest is the stream. Whatever the chunking, the reassembler must cut the same frames
// and end in the same error as when it is handed the whole stream at once; nothing but
// PanelFrameError may escape. Every frame cut must encode back to the bytes it came from (the
// header's version aside, which the encoder always writes as 1), and between calls no more than one
// incomplete frame may stay buffered.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <vector>

#include "VardaAAXPanelKit/AAXPanelWire/PanelFrame.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelFrameError.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelFrameReassembler.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelWire.h"

namespace {

using varda::panelkit::PanelFrame;
using varda::panelkit::PanelFrameError;
using varda::panelkit::PanelFrameReassembler;
using varda::panelkit::PanelOpcode;

struct Outcome {
  std::vector<PanelFrame> frames;
  std::optional<PanelFrameError> error;
};

PanelFrameReassembler::OpcodeFilter filterFor(bool refuses, std::uint8_t refused) {
  if (!refuses) return PanelFrameReassembler::acceptsEveryOpcode;
  return [refused](PanelOpcode opcode) { return opcode.rawValue != refused; };
}

Outcome feed(std::span<const std::uint8_t> stream, const PanelFrameReassembler::OpcodeFilter& filter,
             std::uint8_t chunkSeed) {
  PanelFrameReassembler reassembler(filter);
  Outcome outcome;
  std::size_t at = 0;
  std::uint32_t state = chunkSeed;
  while (at < stream.size()) {
    // A small pseudo-random walk of chunk sizes from 1 to 64 bytes; seed 0 means all at once.
    state = state * 1103515245u + 12345u;
    const std::size_t chunk = chunkSeed == 0 ? stream.size() : 1 + ((state >> 16) % 64);
    const std::size_t n = std::min(chunk, stream.size() - at);
    try {
      for (auto& frame : reassembler.append(stream.subspan(at, n))) outcome.frames.push_back(std::move(frame));
    } catch (const PanelFrameError& error) {
      outcome.error = error;
      return outcome;
    }
    at += n;
    if (reassembler.bufferedByteCount() >= PanelFrame::headerLength + varda::panelkit::PanelWire::maxPayloadLength) {
      std::abort();
    }
  }
  return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint8_t chunkSeed = static_cast<std::uint8_t>(data[0] & 0x7F);
  const auto filter = filterFor((data[0] & 0x80) != 0, data[1]);
  const std::span<const std::uint8_t> stream(data + 2, size - 2);

  const Outcome chunked = feed(stream, filter, chunkSeed);
  const Outcome whole = feed(stream, filter, 0);

  // Cutting must not depend on how the bytes arrived, except that a call that throws discards the
  // frames it cut: the chunked run may have delivered more frames before the error than the whole
  // run, never different ones.
  if (chunked.error != whole.error) std::abort();
  if (!whole.error && chunked.frames != whole.frames) std::abort();
  if (chunked.frames.size() < whole.frames.size()) std::abort();
  for (std::size_t i = 0; i < whole.frames.size(); ++i) {
    if (chunked.frames[i] != whole.frames[i]) std::abort();
  }

  // The frames are the stream's bytes, in order.
  std::size_t at = 0;
  for (const auto& frame : chunked.frames) {
    const std::vector<std::uint8_t> bytes = frame.encoded();  // a cut frame is always encodable
    if (at + bytes.size() > stream.size()) std::abort();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (i == 6 || i == 7) continue;  // the version: 0 or 1 on the wire, always 1 when encoded
      if (bytes[i] != stream[at + i]) std::abort();
    }
    at += bytes.size();
  }
  return 0;
}
