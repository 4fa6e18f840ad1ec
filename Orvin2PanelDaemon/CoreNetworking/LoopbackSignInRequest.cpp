#include "Orvin2PanelDaemon/CoreNetworking/LoopbackSignInRequest.h"

#include <llhttp.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace orvin2 {

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Percent-decodes a query component; a "%" not followed by two hex digits stays as it is.
std::string percentDecoded(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = hexValue(text[i + 1]);
      const int low = hexValue(text[i + 2]);
      if (high >= 0 && low >= 0) {
        decoded += static_cast<char>(high * 16 + low);
        i += 2;
        continue;
      }
    }
    decoded += text[i];
  }
  return decoded;
}

struct QueryItem {
  std::string name;
  std::optional<std::string> value;  // none for an item without "="
};

std::vector<QueryItem> queryItems(std::string_view query) {
  std::vector<QueryItem> items;
  while (!query.empty()) {
    const std::size_t end = query.find('&');
    const std::string_view item = query.substr(0, end);
    query = end == std::string_view::npos ? std::string_view() : query.substr(end + 1);
    if (item.empty()) continue;
    const std::size_t equals = item.find('=');
    if (equals == std::string_view::npos) items.push_back({percentDecoded(item), std::nullopt});
    else items.push_back({percentDecoded(item.substr(0, equals)), percentDecoded(item.substr(equals + 1))});
  }
  return items;
}

const QueryItem* firstNamed(const std::vector<QueryItem>& items, std::string_view name) {
  for (const QueryItem& item : items) {
    if (item.name == name) return &item;
  }
  return nullptr;
}

}  // namespace

struct LoopbackSignInRequest::Parser {
  llhttp_settings_t settings{};
  llhttp_t parser{};
  std::string target;
  bool targetComplete = false;
  bool malformed = false;
  std::size_t received = 0;

  static int onUrl(llhttp_t* parser, const char* at, std::size_t length) {
    static_cast<Parser*>(parser->data)->target.append(at, length);
    return 0;
  }

  static int onUrlComplete(llhttp_t* parser) {
    static_cast<Parser*>(parser->data)->targetComplete = true;
    return HPE_PAUSED;  // the rest of the request is not needed
  }
};

LoopbackSignInRequest::LoopbackSignInRequest() : parser_(std::make_unique<Parser>()) {
  llhttp_settings_init(&parser_->settings);
  parser_->settings.on_url = Parser::onUrl;
  parser_->settings.on_url_complete = Parser::onUrlComplete;
  llhttp_init(&parser_->parser, HTTP_REQUEST, &parser_->settings);
  parser_->parser.data = parser_.get();
}

LoopbackSignInRequest::~LoopbackSignInRequest() = default;

std::size_t LoopbackSignInRequest::room() const {
  if (parser_->targetComplete || parser_->malformed) return 0;
  return kMaxBytes - parser_->received;
}

void LoopbackSignInRequest::read(std::string_view bytes) {
  bytes = bytes.substr(0, room());
  if (bytes.empty()) return;
  parser_->received += bytes.size();
  const llhttp_errno_t status = llhttp_execute(&parser_->parser, bytes.data(), bytes.size());
  parser_->malformed = status != HPE_OK && status != HPE_PAUSED;
}

bool LoopbackSignInRequest::hasTarget() const { return parser_->targetComplete; }

bool LoopbackSignInRequest::isMalformed() const { return parser_->malformed; }

std::size_t LoopbackSignInRequest::received() const { return parser_->received; }

const std::string& LoopbackSignInRequest::target() const { return parser_->target; }

LoopbackSignInRequest::Judgement LoopbackSignInRequest::judge(std::string_view target,
                                                              const std::function<bool(std::string_view)>& isOurState) {
  target = target.substr(0, target.find('#'));
  const std::size_t question = target.find('?');
  if (target.substr(0, question) != kPath) return {Verdict::notFound, {}};
  const auto items = queryItems(question == std::string_view::npos ? std::string_view() : target.substr(question + 1));

  const QueryItem* state = firstNamed(items, "state");
  if (state == nullptr || !state->value || !isOurState(*state->value)) return {Verdict::foreign, {}};
  const QueryItem* token = firstNamed(items, "token");
  if (token == nullptr || !token->value || token->value->empty()) return {Verdict::notFinished, {}};
  return {Verdict::signedIn, *token->value};
}

}  // namespace orvin2
