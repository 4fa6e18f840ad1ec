// PTSLTransportState: the state of Pro Tools' transport as the host reports it (stopped, playing,
// recording, playing at half speed), or the reported token itself for any other state.
//
// The client's transport-state query returns one; callers mostly ask `isStopped` before they
// start or stop playback. Only PTSL's four first-named states are recognised; every other token
// (the prefixed second names, cueing, scrubbing, ...) is kept as `other` with its text, so nothing
// reported is lost. Never written into a request.
//
// A plain value; copy and compare it on any thread.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace varda::protools {

class PTSLTransportState {
 public:
  enum class Kind { stopped, playing, recording, playingHalfSpeed, other };

  // A recognised state; `other` here carries the empty token.
  explicit PTSLTransportState(Kind kind) : kind_(kind) {}
  // An unrecognised state carrying `token` as given.
  static PTSLTransportState other(std::string token);

  // The state a reply's token names. Tabs and Unicode space separators are trimmed from both ends
  // (line breaks are kept); the rest is compared whole and case-sensitively with
  // "TS_TransportStopped", "TS_TransportPlaying", "TS_TransportRecording" and
  // "TS_TransportPlayingHalfSpeed". Anything else, the empty text included, gives `other` with the
  // trimmed text. Never fails.
  static PTSLTransportState fromToken(std::string_view token);

  Kind kind() const { return kind_; }
  // The token of an `other` state; empty for the recognised states.
  const std::string& token() const { return token_; }
  bool isStopped() const { return kind_ == Kind::stopped; }

  // Equal when of the same kind, and for `other` when the tokens are equal texts.
  friend bool operator==(const PTSLTransportState&, const PTSLTransportState&) = default;

 private:
  PTSLTransportState(Kind kind, std::string token) : kind_(kind), token_(std::move(token)) {}

  Kind kind_;
  std::string token_;
};

}  // namespace varda::protools
