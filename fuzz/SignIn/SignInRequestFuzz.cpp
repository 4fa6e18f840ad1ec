// Fuzz target of the loopback sign-in listener's reading of the browser's request: any bytes, as
// a connection to the listener sends them.
//
// The bytes are read whole and again cut into pieces (their sizes drawn from the first byte):
// both readings must end alike, with the same target, and neither may take more than the
// request's limit. A target read whole is judged against one state value: "signed in" only for
// the listener's path, with that state and a token that is not empty; the path and the state
// checked first, so a request that is not the sign-in's never ends it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Orvin2PanelDaemon/CoreNetworking/LoopbackSignInRequest.h"

namespace {

using orvin2::LoopbackSignInRequest;
using Verdict = LoopbackSignInRequest::Verdict;

constexpr std::string_view kState = "0123456789abcdef0123456789abcdef0123456789abcdef";

[[noreturn]] void fail(const char* what, std::string_view detail = {}) {
  std::fprintf(stderr, "SignInRequestFuzz: %s\n%.*s\n", what, static_cast<int>(detail.size()), detail.data());
  std::abort();
}

// Reads `bytes` as they would come in pieces of 1 to 16 bytes, the sizes cycling from `seed`.
void readInPieces(LoopbackSignInRequest& request, std::string_view bytes, std::uint8_t seed) {
  std::size_t piece = seed % 16 + 1;
  while (!bytes.empty() && request.room() > 0) {
    const std::size_t taken = std::min(piece, bytes.size());
    request.read(bytes.substr(0, taken));
    bytes.remove_prefix(taken);
    piece = piece * 7 % 16 + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

  LoopbackSignInRequest whole;
  whole.read(bytes);
  LoopbackSignInRequest pieces;
  readInPieces(pieces, bytes, data[0]);
  if (whole.hasTarget() != pieces.hasTarget() || whole.isMalformed() != pieces.isMalformed()) {
    fail("the request reads differently when cut into pieces", bytes);
  }
  if (whole.hasTarget() && whole.target() != pieces.target()) fail("the target differs when cut into pieces", bytes);
  if (whole.received() > LoopbackSignInRequest::kMaxBytes) fail("more than the limit read");
  if (whole.room() > 0 && whole.received() != bytes.size()) fail("bytes left unread while there is room");
  if (!whole.hasTarget()) return 0;

  const std::string& target = whole.target();
  bool askedForState = false;
  const LoopbackSignInRequest::Judgement judgement = LoopbackSignInRequest::judge(target, [&](std::string_view candidate) {
    askedForState = true;
    return candidate == kState;
  });
  const std::string_view path = std::string_view(target).substr(0, target.find_first_of("?#"));
  if (path != LoopbackSignInRequest::kPath) {
    if (judgement.verdict != Verdict::notFound || askedForState) fail("another path judged as the sign-in's", target);
    return 0;
  }
  if (judgement.verdict == Verdict::notFound) fail("the sign-in's path not found", target);
  if (judgement.verdict == Verdict::signedIn) {
    if (judgement.token.empty()) fail("signed in without a token", target);
  } else if (!judgement.token.empty()) {
    fail("a token kept from a request that did not sign in", target);
  }
  // Only our own state gets past "foreign".
  if (judgement.verdict != Verdict::foreign && !askedForState) fail("judged without its state asked for", target);
  return 0;
}
