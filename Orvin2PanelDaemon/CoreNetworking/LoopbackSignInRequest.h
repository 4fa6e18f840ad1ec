// LoopbackSignInRequest: one browser request to the sign-in listener, read as its bytes arrive, and
// what its target asks for.
//
// read() hands the bytes, in pieces of any size, to the HTTP request parser until the request
// line's target has arrived whole, the bytes stop being an HTTP request (isMalformed) or kMaxBytes
// have come; the rest of the request is never needed, and room() says how many more bytes may be
// read. The same bytes give the same outcome however they are cut.
//
// judge() reads a target: the part before any "#" is a path and, after the first "?", a query of
// items split at "&", each an optional "=" between a name and a value, both percent-decoded (a "%"
// not followed by two hexadecimal digits stays as it is). A path other than kPath is notFound; else
// the first "state" item decides, through `isOurState`: a missing one, one without "=", or one that
// is not ours is foreign. With our state, the first "token" item with a non-empty value signs in
// with that value; none, or an empty one, is notFinished.
//
// A plain object of one thread; judge() is a pure function.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace orvin2 {

class LoopbackSignInRequest {
 public:
  static constexpr std::string_view kPath = "/signin";
  static constexpr std::size_t kMaxBytes = 16384;

  enum class Verdict { notFound, foreign, notFinished, signedIn };
  struct Judgement {
    Verdict verdict = Verdict::notFound;
    std::string token;  // signedIn only: never empty then
  };

  LoopbackSignInRequest();
  ~LoopbackSignInRequest();
  LoopbackSignInRequest(const LoopbackSignInRequest&) = delete;
  LoopbackSignInRequest& operator=(const LoopbackSignInRequest&) = delete;

  // How many more bytes read() takes: none once the target is whole, the request is malformed or
  // kMaxBytes have been read.
  std::size_t room() const;
  // Reads the next bytes of the request; of `bytes`, only the first room() count.
  void read(std::string_view bytes);

  bool hasTarget() const;
  bool isMalformed() const;
  std::size_t received() const;
  // The target as far as it has arrived (whole once hasTarget()).
  const std::string& target() const;

  static Judgement judge(std::string_view target, const std::function<bool(std::string_view)>& isOurState);

 private:
  struct Parser;
  std::unique_ptr<Parser> parser_;
};

}  // namespace orvin2
