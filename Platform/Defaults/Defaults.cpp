/*
 * Gives typed access to one domain's settings, leaving storage, file writes and observer calls to
 * a DefaultsStore held by shared pointer. A constructor checks the domain name, then obtains the
 * store for the resulting document path, or a private one for memory-only use. The converting
 * getters fetch a value from the store and pass it through the helpers below, where text goes
 * through one number parser, so that integer, double and bool agree on what counts as numeric. An
 * Observation shares ownership of the store, so it can still unregister after the Defaults object
 * that made it is gone.
 */
#include "Platform/Defaults/Defaults.h"

#include "Platform/Defaults/DefaultsError.h"
#include "Platform/Defaults/DefaultsStore.h"
#include "Platform/Paths/Paths.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kDocumentExtension = ".json";
constexpr std::string_view kAsciiSpaces = " \t\n\v\f\r";

std::string validatedDomain(std::string domain) {
  if (!Paths::isValidName(domain) || domain.size() > Defaults::kMaxDomainLength) {
    throw DefaultsError(DefaultsError::Kind::invalidDomain, "\"" + domain + "\"");
  }
  return domain;
}

// Returns a view into the argument's own characters, so the text must outlive the result. Text
// made up of spaces alone gives an empty view.
std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(kAsciiSpaces);
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(kAsciiSpaces);
  return text.substr(first, last - first + 1);
}

// A whole-string decimal number (an integer or a real), or nullopt.
std::optional<Value> parseNumber(std::string_view text) {
  text = trimmed(text);
  // from_chars takes a minus sign but not a plus.
  const bool plus = !text.empty() && text.front() == '+';
  // Once a plus is removed, a following minus is not accepted as a sign: "+-5" leaves "-5", whose
  // first character fails the digit check below.
  if (plus) text.remove_prefix(1);
  const bool minus = !plus && !text.empty() && text.front() == '-';
  // Digits must follow the sign: from_chars would also take "inf" and "nan", which are not
  // numbers a user writes.
  const std::string_view digits = minus ? text.substr(1) : text;
  // A leading point is let through for reals such as ".5"; a lone "." passes here too but then
  // fails both parses.
  if (digits.empty() || !(std::isdigit(static_cast<unsigned char>(digits.front())) || digits.front() == '.')) {
    return std::nullopt;
  }
  const char* end = text.data() + text.size();
  std::int64_t integer = 0;
  // Integers are tried first so that large ones keep all their digits, which a double cannot hold
  // above 2^53. The parse must reach the end of the text: "1e3" stops at the "e" and falls through
  // to the real parse, giving 1000, as does an integer too large for int64.
  if (auto [next, error] = std::from_chars(text.data(), end, integer); error == std::errc() && next == end) {
    return Value(integer);
  }
  double real = 0;
  if (auto [next, error] = std::from_chars(text.data(), end, real); error == std::errc() && next == end) {
    return Value(real);
  }
  return std::nullopt;
}

// Casting a double outside the int64 range is undefined behaviour, so the limits are tested first.
// The upper test uses >= because 2^63 is exact as a double while INT64_MAX is not; the lower uses
// < because -2^63 itself fits. So -3.7 gives -3 and 1e300 gives INT64_MAX.
std::int64_t truncatedInteger(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
  if (value < -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(value);
}

std::int64_t integerFrom(const Value& value) {
  switch (value.kind()) {
    case Value::Kind::boolean: return *value.boolIf() ? 1 : 0;
    case Value::Kind::signedInteger: return value.signedInteger();
    // This kind holds only integers above INT64_MAX, so clamping needs no look at the number.
    case Value::Kind::unsignedInteger: return std::numeric_limits<std::int64_t>::max();
    case Value::Kind::real: return truncatedInteger(value.real());
    case Value::Kind::string:
      // The recursion is one level deep, since parseNumber yields an integer or a real and no
      // string. "18446744073709551615" overflows the integer parse, comes back as a real and is
      // clamped to INT64_MAX.
      if (auto number = parseNumber(*value.stringIf())) return integerFrom(*number);
      return 0;
    default: return 0;
  }
}

double doubleFrom(const Value& value) {
  switch (value.kind()) {
    case Value::Kind::boolean: return *value.boolIf() ? 1.0 : 0.0;
    case Value::Kind::signedInteger: return static_cast<double>(value.signedInteger());
    case Value::Kind::unsignedInteger: return static_cast<double>(value.unsignedInteger());
    case Value::Kind::real: return value.real();
    case Value::Kind::string:
      if (auto number = parseNumber(*value.stringIf())) return doubleFrom(*number);
      return 0.0;
    default: return 0.0;
  }
}

// The second argument must already be lowercase, as only the first is folded. Folding by hand
// keeps the result independent of the locale.
bool equalsIgnoringAsciiCase(std::string_view text, std::string_view lowercase) {
  if (text.size() != lowercase.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = (text[i] >= 'A' && text[i] <= 'Z') ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
    if (c != lowercase[i]) return false;
  }
  return true;
}

bool boolFrom(const Value& value) {
  switch (value.kind()) {
    case Value::Kind::boolean: return *value.boolIf();
    case Value::Kind::signedInteger: return value.signedInteger() != 0;
    case Value::Kind::unsignedInteger: return true;
    // NaN compares unequal to 0.0, so without the first test it would read as true.
    case Value::Kind::real: return !std::isnan(value.real()) && value.real() != 0.0;
    case Value::Kind::string: {
      const std::string_view text = trimmed(*value.stringIf());
      if (equalsIgnoringAsciiCase(text, "true") || equalsIgnoringAsciiCase(text, "yes")) return true;
      // Other words, "no" and "false" among them, are not numbers and end as false; "0.0" parses
      // to zero and is false, while " 2 " is true.
      if (auto number = parseNumber(text)) return boolFrom(*number);
      return false;
    }
    default: return false;
  }
}

template <typename Number>
std::string numberText(Number number) {
  // 64 characters are ample: a 64-bit integer needs at most 20 and the shortest round-trip form of
  // a double at most 24.
  char buffer[64];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, number);
  return error == std::errc() ? std::string(buffer, end) : std::string();
}

std::optional<std::string> stringFrom(const Value& value) {
  switch (value.kind()) {
    case Value::Kind::string: return *value.stringIf();
    case Value::Kind::boolean: return std::string(*value.boolIf() ? "1" : "0");
    case Value::Kind::signedInteger: return numberText(value.signedInteger());
    case Value::Kind::unsignedInteger: return numberText(value.unsignedInteger());
    case Value::Kind::real: return numberText(value.real());
    default: return std::nullopt;
  }
}

}  // namespace

Defaults::Observation::Observation(std::shared_ptr<DefaultsStore> store, std::shared_ptr<DefaultsObserver> observer)
    : store_(std::move(store)), observer_(std::move(observer)) {}

// Unregisters the observer held so far before taking over the other's; a defaulted move would drop
// it while still registered. Without the self-check, cancel would clear the very pointers about to
// be moved.
Defaults::Observation& Defaults::Observation::operator=(Observation&& other) noexcept {
  if (this != &other) {
    cancel();
    store_ = std::move(other.store_);
    observer_ = std::move(other.observer_);
  }
  return *this;
}

Defaults::Observation::~Observation() { cancel(); }

// Both pointers are empty after a default construction, a move or an earlier cancel, so calling
// this again does nothing.
void Defaults::Observation::cancel() {
  if (store_ && observer_) store_->removeObserver(observer_);
  store_.reset();
  observer_.reset();
}

Defaults::Defaults(std::string domain) : Defaults(std::move(domain), Paths::configuration()) {}

Defaults::Defaults(std::string domain, const fs::path& folder) : domain_(validatedDomain(std::move(domain))) {
  // Uses domain_, since the parameter has been moved from. Normalising makes spellings such as
  // "a/./b" and "a/b" yield one path, so they name the same document; it works on the text alone
  // and does not resolve symbolic links.
  store_ = DefaultsStore::forDocument((folder / (domain_ + std::string(kDocumentExtension))).lexically_normal());
}

Defaults::Defaults(std::string domain, std::shared_ptr<DefaultsStore> store)
    : domain_(validatedDomain(std::move(domain))), store_(std::move(store)) {}

Defaults Defaults::inMemory(std::string domain) {
  // Builds the store directly instead of asking forDocument, which keeps it private to this object
  // and its copies.
  return Defaults(std::move(domain), std::make_shared<DefaultsStore>(fs::path()));
}

const fs::path& Defaults::documentPath() const { return store_->document(); }

std::optional<Value> Defaults::object(std::string_view key) const { return store_->value(key); }

std::optional<std::string> Defaults::string(std::string_view key) const {
  auto value = store_->value(key);
  return value ? stringFrom(*value) : std::nullopt;
}

bool Defaults::boolValue(std::string_view key) const {
  auto value = store_->value(key);
  return value && boolFrom(*value);
}

std::int64_t Defaults::integer(std::string_view key) const {
  auto value = store_->value(key);
  return value ? integerFrom(*value) : 0;
}

double Defaults::doubleValue(std::string_view key) const {
  auto value = store_->value(key);
  return value ? doubleFrom(*value) : 0.0;
}

std::optional<Data> Defaults::data(std::string_view key) const {
  auto value = store_->value(key);
  if (!value || value->dataIf() == nullptr) return std::nullopt;
  return *value->dataIf();
}

std::optional<Date> Defaults::date(std::string_view key) const {
  auto value = store_->value(key);
  if (!value || value->dateIf() == nullptr) return std::nullopt;
  return *value->dateIf();
}

std::optional<Array> Defaults::array(std::string_view key) const {
  auto value = store_->value(key);
  if (!value || value->arrayIf() == nullptr) return std::nullopt;
  // The optional is local and ends with this call, so its array is moved out rather than copied.
  return std::move(*value->arrayIf());
}

std::optional<Dictionary> Defaults::dictionary(std::string_view key) const {
  auto value = store_->value(key);
  if (!value || value->dictionaryIf() == nullptr) return std::nullopt;
  return std::move(*value->dictionaryIf());
}

Dictionary Defaults::dictionaryRepresentation() const { return store_->values(); }

void Defaults::set(std::string_view key, Value value) { store_->set(key, std::move(value)); }

void Defaults::remove(std::string_view key) { store_->set(key, Value()); }

void Defaults::reload() { store_->reload(); }

Defaults::Observation Defaults::observe(Observer observer) {
  // The caller must keep the returned Observation: discarding it destroys it at once, which
  // unregisters the observer.
  return Observation(store_, store_->addObserver(std::move(observer)));
}

}  // namespace platform
