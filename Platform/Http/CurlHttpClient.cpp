/*
 * Sends one HTTP request through libcurl and blocks the caller until the transfer ends or a stop
 * request interrupts it. send validates the request, builds the header list and the easy handle,
 * then drives that handle through a multi handle of its own, because a multi handle's wait can be
 * woken from another thread. While curl_multi_perform runs, onHeader and onBody fill a Transfer on
 * send's stack and count its bytes against the limit. Once libcurl is done, its result code
 * becomes either the response or an HttpError.
 */
#include "Platform/Http/CurlHttpClient.h"

#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Http/HttpError.h"
#include "Platform/Http/HttpResponse.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace platform {
namespace {

// How long one wait for socket activity may last before the stop token is looked at again. A stop
// request wakes the wait at once (curl_multi_wakeup), so this only bounds a missed wake-up.
constexpr int kPollIntervalMilliseconds = 1000;

void initialiseCurlOnce() {
  static std::once_flag once;
  // Threads creating their first client together wait here for one initialisation. If the lambda
  // throws, the flag stays unset and the next constructor tries again.
  std::call_once(once, [] {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
      throw HttpError(HttpError::Code::other, "the HTTP layer could not be initialised");
    }
  });
}

struct EasyDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct MultiDeleter {
  void operator()(CURLM* handle) const { curl_multi_cleanup(handle); }
};
struct SlistDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;
using MultiHandle = std::unique_ptr<CURLM, MultiDeleter>;
using HeaderList = std::unique_ptr<curl_slist, SlistDeleter>;
using UrlHandle = std::unique_ptr<CURLU, UrlDeleter>;

bool isTokenCharacter(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  // strchr also finds the string's terminating NUL, so without the second test '\0' would count as
  // a token character.
  return std::strchr("!#$%&'*+-.^_`|~", c) != nullptr && c != '\0';
}

bool isToken(std::string_view text) {
  // all_of is true for an empty range, so emptiness needs its own test.
  return !text.empty() && std::all_of(text.begin(), text.end(), isTokenCharacter);
}

bool isHeaderValue(std::string_view text) {
  // CR or LF would end the header line and begin another, and a NUL would cut the text short when
  // it is passed on as a C string. An empty value is accepted.
  return std::none_of(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

// Refuses what must never reach the wire: a URL that is not absolute http(s), a method or header
// that could smuggle a second request.
void validate(const HttpRequest& request) {
  // The explicit length 4 keeps the NUL and the space in the set; without it the view would end
  // after "\r\n". A NUL inside the URL matters because c_str() shows libcurl only the text before
  // it.
  if (request.url.empty() || request.url.find_first_of(std::string_view("\r\n\0 ", 4)) != std::string::npos) {
    throw HttpError(HttpError::Code::badURL, "the URL is empty or holds spaces or line breaks");
  }
  UrlHandle url(curl_url());
  if (!url) throw HttpError(HttpError::Code::other, "out of memory");
  // With flags 0 libcurl does not guess a missing scheme, so "example.com/a" fails here. A scheme
  // libcurl knows but this client does not want, such as ftp, gets as far as the comparison below.
  if (curl_url_set(url.get(), CURLUPART_URL, request.url.c_str(), 0) != CURLUE_OK) {
    throw HttpError(HttpError::Code::badURL, "the URL cannot be parsed");
  }
  char* scheme = nullptr;
  if (curl_url_get(url.get(), CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK || scheme == nullptr) {
    throw HttpError(HttpError::Code::badURL, "the URL has no scheme");
  }
  // Copied so that libcurl's string can be freed before the check that may throw.
  const std::string schemeText(scheme);
  curl_free(scheme);
  if (schemeText != "http" && schemeText != "https") {
    throw HttpError(HttpError::Code::unsupportedURL, "only http and https URLs are supported");
  }
  char* host = nullptr;
  // host stays null when the call fails, and curl_free accepts null, so the one call below serves
  // both outcomes.
  const bool hasHost = curl_url_get(url.get(), CURLUPART_HOST, &host, 0) == CURLUE_OK && host != nullptr && *host;
  curl_free(host);
  if (!hasHost) throw HttpError(HttpError::Code::badURL, "the URL has no host");

  if (!isToken(request.method)) throw HttpError(HttpError::Code::other, "the request method is not an HTTP token");
  for (const auto& [name, value] : request.headers) {
    if (!isToken(name) || !isHeaderValue(value)) {
      throw HttpError(HttpError::Code::other, "a request header has an invalid name or value");
    }
  }
}

// What one transfer collects while it runs; the callbacks below write into it.
struct Transfer {
  std::uint64_t limit = 0;
  // Header and body bytes together. Nothing resets it, so the headers of interim and redirect
  // responses count too.
  std::uint64_t received = 0;
  bool tooLarge = false;
  // The request's sink, when it streams the content; false once it refused a chunk.
  const std::function<bool(std::string_view)>* sink = nullptr;
  // libcurl reports a refused chunk as a plain write error; this flag lets send tell it from other
  // failures.
  bool sinkRefused = false;
  HttpResponse response;

  // Reaching the limit exactly is allowed: with limit 10 and 8 received, 2 more bytes pass and 3
  // more set tooLarge. Once set, tooLarge stays set.
  bool account(std::size_t bytes) {
    received += bytes;
    if (received > limit) tooLarge = true;
    return !tooLarge;
  }
};

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* context) {
  auto& transfer = *static_cast<Transfer*>(context);
  const std::size_t bytes = size * count;
  if (!transfer.account(bytes)) return 0;  // anything short of `bytes` aborts the transfer
  // Content given to a sink is not kept as well, so response.body stays empty for a streamed
  // request.
  if (transfer.sink != nullptr) {
    if (!(*transfer.sink)(std::string_view(data, bytes))) {
      transfer.sinkRefused = true;
      return 0;
    }
    return bytes;
  }
  transfer.response.body.append(data, bytes);
  return bytes;
}

std::string_view trimmed(std::string_view text) {
  const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return text;
}

// libcurl passes one whole header line per call, line ending included and without a terminating
// NUL. As in onBody, a return value short of the line's size aborts the transfer.
std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* context) {
  auto& transfer = *static_cast<Transfer*>(context);
  const std::size_t bytes = size * count;
  if (!transfer.account(bytes)) return 0;
  const std::string_view line(data, bytes);
  auto& headers = transfer.response.headers;
  if (line.rfind("HTTP/", 0) == 0) {
    // A new status line: an interim (1xx) or redirect response came before; keep only the last.
    headers.clear();
    return bytes;
  }
  if (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
    // An obsolete folded continuation of the previous field.
    if (!headers.empty()) {
      const auto more = trimmed(line);
      // "a: b" followed by a line " c" becomes the value "b c".
      if (!more.empty()) headers.back().second.append(" ").append(more);
    }
    return bytes;
  }
  const auto colon = line.find(':');
  if (colon == std::string_view::npos) return bytes;  // the blank line ending the header block
  headers.emplace_back(std::string(trimmed(line.substr(0, colon))), std::string(trimmed(line.substr(colon + 1))));
  return bytes;
}

HttpError errorFor(CURLcode code, const Transfer& transfer) {
  using Code = HttpError::Code;
  // Tested before the code, because an abort by a callback arrives as CURLE_WRITE_ERROR, which the
  // switch would turn into Code::other.
  if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
    return HttpError(Code::responseTooLarge, "the response is larger than allowed");
  }
  const std::string detail = curl_easy_strerror(code);
  switch (code) {
    case CURLE_URL_MALFORMAT: return HttpError(Code::badURL, detail);
    case CURLE_UNSUPPORTED_PROTOCOL: return HttpError(Code::unsupportedURL, detail);
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return HttpError(Code::cannotFindHost, detail);
    case CURLE_COULDNT_CONNECT: return HttpError(Code::cannotConnectToHost, detail);
    case CURLE_OPERATION_TIMEDOUT: return HttpError(Code::timedOut, detail);
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM: return HttpError(Code::networkConnectionLost, detail);
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_SHUTDOWN_FAILED: return HttpError(Code::secureConnectionFailed, detail);
    default: return HttpError(Code::other, detail);
  }
}

// Turns a refused option into an exception, so no transfer starts with a setting silently missing.
void require(CURLcode code) {
  if (code != CURLE_OK) throw HttpError(HttpError::Code::other, curl_easy_strerror(code));
}

// Builds the easy handle for `request`; every option that makes the transfer safe is set here.
EasyHandle makeEasy(const HttpRequest& request, const CurlHttpClient::Options& options, Transfer& transfer,
                    curl_slist* headers) {
  EasyHandle easy(curl_easy_init());
  if (!easy) throw HttpError(HttpError::Code::other, "out of memory");
  CURL* h = easy.get();
  // Keeps libcurl from using signals for its time-outs, which would affect the whole process and
  // its other threads.
  require(curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L));
  require(curl_easy_setopt(h, CURLOPT_URL, request.url.c_str()));
  require(curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https"));
  // Covers redirect targets, which validate does not see.
  require(curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https"));
  require(curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, options.followRedirects ? 1L : 0L));
  require(curl_easy_setopt(h, CURLOPT_MAXREDIRS, CurlHttpClient::kMaximumRedirects));
  require(curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L));
  // 2 requires the certificate to match the host name; VERIFYPEER alone would accept a valid
  // certificate issued for another host.
  require(curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L));
  // libcurl reads 0 as no time-out at all, so zero and negative values become 1 ms. The upper
  // bound below keeps the value within a 32-bit long.
  const auto timeout = std::max<long long>(1, request.timeout.count());
  require(curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(std::min<long long>(timeout, 0x7fffffffLL))));
  // Stops a response early when it announces a larger size; Transfer::account catches those that
  // announce none.
  require(curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(transfer.limit)));
  require(curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &onBody));
  require(curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer));
  require(curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &onHeader));
  require(curl_easy_setopt(h, CURLOPT_HEADERDATA, &transfer));
  // libcurl keeps the pointer without copying the list, so the list must outlive the transfer.
  require(curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers));

  if (request.method == "HEAD") {
    // Besides sending HEAD, this tells libcurl not to wait for a body, which changing the method's
    // name alone would not do.
    require(curl_easy_setopt(h, CURLOPT_NOBODY, 1L));
  } else if (request.method != "GET" || !request.body.empty()) {
    require(curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, request.method.c_str()));
  }
  // A request that may carry a body always sends its length, also when it is empty: without a
  // Content-Length a server waits for a body that never comes.
  if (request.method != "GET" && request.method != "HEAD") {
    require(curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size())));
    // The body is not copied either, so the request must stay unchanged until the transfer ends.
    // The size set above lets the body contain NUL bytes.
    require(curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body.data()));
  }
  return easy;
}

HeaderList makeHeaders(const HttpRequest& request) {
  curl_slist* list = nullptr;
  auto append = [&list](const std::string& line) {
    curl_slist* grown = curl_slist_append(list, line.c_str());
    // A failed append leaves the old list intact, and no HeaderList owns it before the return, so
    // it is freed here.
    if (grown == nullptr) {
      curl_slist_free_all(list);
      throw HttpError(HttpError::Code::other, "out of memory");
    }
    list = grown;
  };
  // Both flags decide which of libcurl's own headers are suppressed below: a line with nothing
  // after the colon tells libcurl to leave that header out.
  bool hasExpect = false;
  bool hasContentType = false;
  for (const auto& [name, value] : request.headers) {
    hasExpect = hasExpect || equalsIgnoringAsciiCase(name, "Expect");
    hasContentType = hasContentType || equalsIgnoringAsciiCase(name, "Content-Type");
    // "Name;" is libcurl's way of sending a header with an empty value.
    append(value.empty() ? name + ";" : name + ": " + value);
  }
  // No "Expect: 100-continue" round trip unless the caller asks for one.
  if (!hasExpect) append("Expect:");
  // No form content type made up for a body the caller did not describe.
  if (!request.body.empty() && !hasContentType) append("Content-Type:");
  return HeaderList(list);
}

}  // namespace

CurlHttpClient::CurlHttpClient() : CurlHttpClient(Options{}) {}

CurlHttpClient::CurlHttpClient(Options options) : options_(options) { initialiseCurlOnce(); }

HttpResponse CurlHttpClient::send(const HttpRequest& request, std::stop_token stop) {
  checkCancellation(stop);
  validate(request);

  Transfer transfer;
  // A request limit of 0 means the client's own limit applies.
  transfer.limit = request.maximumResponseBytes > 0 ? request.maximumResponseBytes : options_.maximumResponseBytes;
  if (request.bodySink) transfer.sink = &request.bodySink;
  // Declared after transfer and before easy, so the easy handle is destroyed before the data it
  // points to.
  HeaderList headers = makeHeaders(request);
  EasyHandle easy = makeEasy(request, options_, transfer, headers.get());
  MultiHandle multi(curl_multi_init());
  if (!multi) throw HttpError(HttpError::Code::other, "out of memory");
  if (curl_multi_add_handle(multi.get(), easy.get()) != CURLM_OK) {
    throw HttpError(HttpError::Code::other, "the transfer could not be started");
  }
  // Takes the easy handle out of the multi handle on every exit, exceptions included, before
  // either is freed.
  struct Detach {
    CURLM* multi;
    CURL* easy;
    ~Detach() { curl_multi_remove_handle(multi, easy); }
  } detach{multi.get(), easy.get()};

  // A stop request wakes the poll below at once; curl_multi_wakeup may be called from any thread.
  CURLM* multiHandle = multi.get();
  // Declared last, so it is destroyed first; its destructor waits for a callback running on
  // another thread, so the wake-up cannot reach a freed multi handle. If a stop was already
  // requested, the callback runs right here and the next poll returns at once.
  std::stop_callback wake(stop, [multiHandle] { curl_multi_wakeup(multiHandle); });

  int running = 1;
  while (running > 0) {
    if (curl_multi_perform(multiHandle, &running) != CURLM_OK) {
      throw HttpError(HttpError::Code::other, "the transfer failed");
    }
    // Leaves before the stop check, so a transfer that has just finished still gives its result.
    if (running == 0) break;
    checkCancellation(stop);
    if (curl_multi_poll(multiHandle, nullptr, 0, kPollIntervalMilliseconds, nullptr) != CURLM_OK) {
      throw HttpError(HttpError::Code::other, "the transfer failed");
    }
    checkCancellation(stop);
  }

  CURLcode result = CURLE_OK;
  int queued = 0;
  // No running transfer means finished, not successful; the outcome is in the DONE message.
  while (CURLMsg* message = curl_multi_info_read(multiHandle, &queued)) {
    if (message->msg == CURLMSG_DONE) result = message->data.result;
  }
  // Must come before the check of result, which a refusal also sets, or the error would carry only
  // libcurl's general text.
  if (transfer.sinkRefused) throw HttpError(HttpError::Code::other, "the response's content could not be kept");
  if (result != CURLE_OK) throw errorFor(result, transfer);
  if (transfer.tooLarge) throw errorFor(CURLE_WRITE_ERROR, transfer);

  long status = 0;
  curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &status);
  // An error status such as 404 is returned like any other, not thrown.
  transfer.response.status = static_cast<int>(status);
  // A member is not moved implicitly on return; without std::move the whole body would be copied.
  return std::move(transfer.response);
}

}  // namespace platform
