/*
 * Turns the feed's JSON into notifications in two stages: decodeWire() checks the JSON types and
 * throws DecodingError, then mapped() judges the content and gives none for a record it can't use.
 * recent() and latest() both open the envelope first and then share these stages. recent() catches
 * a record's decoding error and goes on to the next element, while latest() lets it reach the
 * caller. No state is kept between calls.
 */
#include "Orvin2PanelUI/Screens/Notifications/InAppNotification.h"

#include <algorithm>
#include <cctype>

#include "Platform/Coding/CodingError.h"
#include "Platform/Coding/JsonCoding.h"
#include "Platform/Coding/Value.h"
#include "Platform/Text/CharacterSet.h"

namespace orvin2 {

namespace {

using platform::DecodingError;
using platform::Dictionary;
using platform::Value;

// Never returns, so callers may use a pointer right after testing it, and optionalNumber() may end
// without a return. `why` continues the sentence begun here, so it has to start with a verb.
[[noreturn]] void refuseAnswer(DecodingError::Kind kind, const std::string& why) {
  throw DecodingError(kind, {}, "The notification answer " + why);
}

// A present, non-null member of the wire record must be text.
std::optional<std::string> optionalText(const Dictionary& record, std::string_view key) {
  const Value* value = record.find(key);
  // A missing key and an explicit null both read as absent, so {"title": null} and {} give the
  // same Wire.
  if (value == nullptr || value->isNull()) return std::nullopt;
  const std::string* text = value->stringIf();
  if (text == nullptr) refuseAnswer(DecodingError::Kind::typeMismatch, "holds a non-text \"" + std::string(key) + "\"");
  return *text;
}

// Takes all three number kinds, so 480 and 480.0 both give 480.0; text such as "480" is refused,
// not parsed.
std::optional<double> optionalNumber(const Dictionary& record, std::string_view key) {
  const Value* value = record.find(key);
  if (value == nullptr || value->isNull()) return std::nullopt;
  if (value->kind() == Value::Kind::real) return value->real();
  if (value->kind() == Value::Kind::signedInteger) return static_cast<double>(value->signedInteger());
  if (value->kind() == Value::Kind::unsignedInteger) return static_cast<double>(value->unsignedInteger());
  refuseAnswer(DecodingError::Kind::typeMismatch, "holds a non-number \"" + std::string(key) + "\"");
}

// Absent text becomes empty text, so one empty() test covers absent, empty and all white space.
std::string trimmed(const std::optional<std::string>& text) {
  return text ? platform::CharacterSet::whitespacesAndNewlines().trim(*text) : std::string();
}

std::optional<std::string> unlessBlank(std::string text) {
  if (text.empty()) return std::nullopt;
  return text;
}

// The cast matters: the <cctype> functions are undefined for negative values, and a UTF-8 byte is
// negative where char is signed.
bool isHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// A URL reference as RFC 3986 writes it: only its characters (unreserved, reserved, "%" with two
// hex digits), and a scheme, when there is one, of a letter followed by letters, digits, "+", "-"
// or ".". None for the empty text.
std::optional<std::string> parsedLink(std::string text) {
  if (text.empty()) return std::nullopt;
  static constexpr std::string_view kAllowed = "-._~:/?#[]@!$&'()*+,;=";
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%') {
      // Both digits must lie inside the text: in "a%2" the "%" is at 1 and the size is 3, so 1 + 2
      // >= 3 refuses it before text[3] is read.
      if (i + 2 >= text.size()) return std::nullopt;
      if (!isHex(text[i + 1]) || !isHex(text[i + 2])) return std::nullopt;
      // Moves to the second digit; the loop's own ++i then steps past it.
      i += 2;
      continue;
    }
    if (std::isalnum(static_cast<unsigned char>(c)) == 0 && kAllowed.find(c) == std::string_view::npos) {
      return std::nullopt;
    }
  }
  const std::size_t colon = text.find(':');
  const std::size_t first = text.find_first_of("/?#");
  if (colon != std::string::npos && (first == std::string::npos || colon < first)) {
    if (colon == 0 || std::isalpha(static_cast<unsigned char>(text[0])) == 0) return std::nullopt;
    for (std::size_t i = 1; i < colon; ++i) {
      const char c = text[i];
      if (std::isalnum(static_cast<unsigned char>(c)) == 0 && c != '+' && c != '-' && c != '.') return std::nullopt;
    }
  }
  return text;
}

// The record's keys read with their JSON types checked, before anything is judged.
struct Wire {
  std::int64_t id = 0;
  // Texts stay untrimmed at this stage, since a page's source has to be passed on as received.
  std::optional<std::string> delivery, type, title, body, ctaText, ctaUrl;
  struct CustomWire {
    std::optional<std::string> format, content, clickUrl;
    std::optional<double> width, height;
  };
  std::optional<CustomWire> custom;
};

// Reads every key whatever "type" says, so a standard record with a number under "custom" is
// refused too.
Wire decodeWire(const Dictionary& record) {
  Wire wire;
  const Value* id = record.find("id");
  // The one member a record can't do without. Missing, null and non-integer each get their own
  // error kind, which a caller of latest() can tell apart.
  if (id == nullptr) refuseAnswer(DecodingError::Kind::keyNotFound, "has a record without \"id\"");
  if (id->isNull()) refuseAnswer(DecodingError::Kind::valueNotFound, "has a record whose \"id\" is null");
  const std::optional<std::int64_t> number = id->asInt64();
  if (!number) refuseAnswer(DecodingError::Kind::typeMismatch, "has a record whose \"id\" is not an integer");
  wire.id = *number;
  wire.delivery = optionalText(record, "delivery");
  wire.type = optionalText(record, "type");
  wire.title = optionalText(record, "title");
  wire.body = optionalText(record, "body");
  wire.ctaText = optionalText(record, "ctaText");
  wire.ctaUrl = optionalText(record, "ctaUrl");
  if (const Value* custom = record.find("custom"); custom != nullptr && !custom->isNull()) {
    const Dictionary* page = custom->dictionaryIf();
    if (page == nullptr) refuseAnswer(DecodingError::Kind::typeMismatch, "holds a \"custom\" that is not an object");
    // The arguments follow the declaration order of CustomWire. Several neighbours share a type,
    // so the compiler would not notice a swap; reorder both places together.
    wire.custom = Wire::CustomWire{optionalText(*page, "format"), optionalText(*page, "content"),
                                   optionalText(*page, "clickUrl"), optionalNumber(*page, "width"),
                                   optionalNumber(*page, "height")};
  }
  return wire;
}

// Either title or body is enough: a title of spaces with the body "Hi" gives an empty title and
// "Hi", while two blank texts give none.
std::optional<InAppNotification::Content> standardContent(const Wire& wire) {
  InAppNotification::Standard standard{trimmed(wire.title), trimmed(wire.body), std::nullopt, std::nullopt};
  if (standard.title.empty() && standard.body.empty()) return std::nullopt;
  std::string label = trimmed(wire.ctaText);
  std::optional<std::string> link = parsedLink(trimmed(wire.ctaUrl));
  // Label and address are set together or not at all. A bad address costs the button, not the
  // notification.
  if (!label.empty() && link) {
    standard.callToActionTitle = std::move(label);
    standard.callToActionURL = std::move(link);
  }
  return standard;
}

// Only format and content can reject a page. The rest degrades: sizes fall back to a default or a
// bound, and a bad link or a blank text becomes none.
std::optional<InAppNotification::Content> customContent(const Wire& wire) {
  if (!wire.custom) return std::nullopt;
  const Wire::CustomWire& page = *wire.custom;
  InAppNotification::Custom custom;
  const std::string format = page.format.value_or("");
  if (format == "html") {
    custom.format = InAppNotification::CustomFormat::html;
  } else if (format == "markdown") {
    custom.format = InAppNotification::CustomFormat::markdown;
  } else {
    return std::nullopt;
  }
  // Trimming serves the blank test alone; the source is copied whole, as leading spaces can carry
  // meaning in Markdown. Missing content also trims to empty and returns here, which makes the
  // dereference below valid.
  if (trimmed(page.content).empty()) return std::nullopt;
  custom.source = *page.content;
  // std::clamp keeps a NaN; the wire's JSON cannot carry one.
  custom.width = std::clamp(page.width.value_or(InAppNotification::kDefaultWidth), InAppNotification::kMinWidth,
                            InAppNotification::kMaxWidth);
  // Absent gives 360, 50 is raised to 200 and 5000 is lowered to 600.
  custom.height = std::clamp(page.height.value_or(InAppNotification::kDefaultHeight), InAppNotification::kMinHeight,
                             InAppNotification::kMaxHeight);
  custom.clickURL = parsedLink(trimmed(page.clickUrl));
  custom.title = unlessBlank(trimmed(wire.title));
  custom.summary = unlessBlank(trimmed(wire.body));
  return custom;
}

std::optional<InAppNotification> mapped(const Wire& wire) {
  InAppNotification notification;
  const std::string delivery = wire.delivery.value_or("");
  if (delivery == "bell") {
    notification.delivery = InAppNotification::Delivery::bell;
  } else if (delivery == "popup") {
    notification.delivery = InAppNotification::Delivery::popup;
  } else {
    return std::nullopt;
  }
  std::optional<InAppNotification::Content> content;
  // An empty optional compares unequal to any text, so a missing type matches neither branch and
  // leaves `content` empty, just like an unknown one.
  if (wire.type == "standard") {
    content = standardContent(wire);
  } else if (wire.type == "custom") {
    content = customContent(wire);
  }
  if (!content) return std::nullopt;
  notification.id = wire.id;
  notification.content = std::move(*content);
  return notification;
}

// The result points into `root`, which must outlive it; both callers keep the Value in a local
// variable.
const Dictionary& envelope(const Value& root) {
  const Dictionary* top = root.dictionaryIf();
  if (top == nullptr) refuseAnswer(DecodingError::Kind::typeMismatch, "is not an object");
  return *top;
}

}  // namespace

// Gives back the words mapped() accepts. A third enumerator would come out as "bell" until it is
// handled here.
std::string_view rawValue(InAppNotification::Delivery delivery) {
  return delivery == InAppNotification::Delivery::popup ? "popup" : "bell";
}

std::string_view rawValue(InAppNotification::CustomFormat format) {
  return format == InAppNotification::CustomFormat::html ? "html" : "markdown";
}

std::string InAppNotification::listTitle() const {
  if (const Standard* text = standard()) return text->title;
  // The variant has two alternatives, so custom() is not null once standard() is.
  return custom()->title.value_or("");
}

std::optional<InAppNotification> InAppNotification::fromWire(const Dictionary& record) {
  return mapped(decodeWire(record));
}

std::vector<InAppNotification> InAppNotification::recent(std::string_view body) {
  const Value root = platform::JsonCoding::read(body);
  const Value* list = envelope(root).find("notifications");
  if (list == nullptr) refuseAnswer(DecodingError::Kind::keyNotFound, "has no \"notifications\"");
  if (list->isNull()) refuseAnswer(DecodingError::Kind::valueNotFound, "has a null \"notifications\"");
  if (list->arrayIf() == nullptr) {
    refuseAnswer(DecodingError::Kind::typeMismatch, "has a \"notifications\" that is not an array");
  }
  std::vector<InAppNotification> kept;
  for (const Value& element : *list->arrayIf()) {
    const Dictionary* record = element.dictionaryIf();
    if (record == nullptr) continue;
    // Declared outside the try block so that mapped() can use it afterwards; the catch covers
    // decoding alone.
    std::optional<Wire> wire;
    try {
      wire = decodeWire(*record);
    } catch (const DecodingError&) {
      continue;  // an element that is no record is skipped, not the list
    }
    if (std::optional<InAppNotification> notification = mapped(*wire)) kept.push_back(std::move(*notification));
  }
  // Ids 3, 7, 3 become 7, 3, 3 with the two 3s in the order they arrived, which a plain sort would
  // not promise.
  std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.id > b.id; });
  return kept;
}

std::optional<InAppNotification> InAppNotification::latest(std::string_view body) {
  const Value root = platform::JsonCoding::read(body);
  const Value* record = envelope(root).find("notification");
  if (record == nullptr) refuseAnswer(DecodingError::Kind::keyNotFound, "has no \"notification\"");
  // Null is a normal "nothing to show" answer here, unlike a null list in recent(), which throws.
  if (record->isNull()) return std::nullopt;
  const Dictionary* object = record->dictionaryIf();
  if (object == nullptr) {
    refuseAnswer(DecodingError::Kind::typeMismatch, "has a \"notification\" that is not an object");
  }
  return fromWire(*object);
}

}  // namespace orvin2
