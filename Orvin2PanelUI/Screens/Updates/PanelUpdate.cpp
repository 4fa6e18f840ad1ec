/*
 * Decodes a JSON answer listing products and picks the update for one of them. Two outcomes are
 * kept apart: a malformed answer throws a DecodingError, while a well-formed one with nothing
 * usable to offer yields nullopt. Every entry is decoded before the product is looked up, so a
 * malformed entry of another product refuses the whole answer.
 */
#include "Orvin2PanelUI/Screens/Updates/PanelUpdate.h"

#include <algorithm>

#include "Orvin2PanelUI/Screens/Updates/PanelVersionNumber.h"
#include "Platform/Coding/CodingError.h"
#include "Platform/Coding/JsonCoding.h"
#include "Platform/Coding/Value.h"
#include "Platform/Text/CharacterSet.h"

#ifndef ORVIN2_PANEL_DOWNLOAD_KEY
// Used when the build does not define its own key; it names a member of an entry's "platforms"
// object.
#define ORVIN2_PANEL_DOWNLOAD_KEY "linux_x86_64"
#endif

namespace orvin2 {

namespace {

using platform::Dictionary;
using platform::Value;

// Being noreturn, it lets callers dereference a pointer right after the check that calls it.
[[noreturn]] void refuse(const std::string& why) {
  throw platform::DecodingError(platform::DecodingError::Kind::dataCorrupted, {}, "The panel update answer " + why);
}

// A missing member and an explicit null are both reported as absent. The result refers into
// `value`, which must outlive it.
const Dictionary& objectAt(const Value* value, const std::string& what) {
  if (value == nullptr || value->isNull()) refuse("has no " + what);
  const Dictionary* object = value->dictionaryIf();
  if (object == nullptr) refuse("holds " + what + " that is not an object");
  return *object;
}

// A present, non-null member must be text.
const std::string* optionalText(const Dictionary& object, std::string_view key) {
  const Value* value = object.find(key);
  if (value == nullptr || value->isNull()) return nullptr;
  const std::string* text = value->stringIf();
  if (text == nullptr) refuse("holds a non-text \"" + std::string(key) + "\"");
  return text;
}

// The pointers refer into the decoded JSON tree, so an entry is valid only while that tree lives;
// published() keeps it in `root` until it returns.
struct Entry {
  std::string product;
  const std::string* version = nullptr;
  const std::string* notes = nullptr;
  bool mandatory = false;
  std::vector<const std::string*> addresses;  // by preferred key, null when absent
};

Entry readEntry(const Value& value, const PanelUpdate::DownloadKeys& keys) {
  const Dictionary& object = objectAt(&value, "product entry");
  Entry entry;
  const std::string* product = optionalText(object, "product");
  if (product == nullptr) refuse("has an entry without \"product\"");
  entry.product = *product;
  entry.version = optionalText(object, "version");
  entry.notes = optionalText(object, "notes");
  if (const Value* mandatory = object.find("mandatory"); mandatory != nullptr && !mandatory->isNull()) {
    if (mandatory->boolIf() == nullptr) refuse("holds a non-boolean \"mandatory\"");
    entry.mandatory = *mandatory->boolIf();
  }
  const Dictionary& platforms = objectAt(object.find("platforms"), "\"platforms\"");
  // Called for its type check alone: a number under a checked key refuses the answer, even though
  // that key is never offered as a download.
  for (const std::string& key : keys.checked) optionalText(platforms, key);
  for (const std::string& key : keys.preferred) entry.addresses.push_back(optionalText(platforms, key));
  return entry;
}

// An address the browser could be handed: printable, no spaces, a scheme before ":".
bool isAddress(std::string_view text) {
  if (text.empty()) return false;
  // Bytes outside ASCII fail on either signedness of char: they are negative when signed and above
  // 0x7f when unsigned.
  if (!std::all_of(text.begin(), text.end(), [](char c) { return c > 0x20 && c < 0x7f; })) return false;
  const std::size_t colon = text.find(':');
  // "app:x" passes, while ":x" fails because its colon is at position 0.
  return colon != std::string_view::npos && colon > 0;
}

}  // namespace

const PanelUpdate::DownloadKeys& PanelUpdate::macKeys() {
  static const DownloadKeys keys{{"macos_universal", "macos_intel"}, {"macos_silicon"}};
  return keys;
}

const PanelUpdate::DownloadKeys& PanelUpdate::buildKeys() {
  static const DownloadKeys keys{{ORVIN2_PANEL_DOWNLOAD_KEY}, {"macos_universal", "macos_silicon", "macos_intel"}};
  return keys;
}

std::optional<PanelUpdate> PanelUpdate::published(std::string_view product, std::string_view body,
                                                  const DownloadKeys& keys) {
  const Value root = platform::JsonCoding::read(body);
  const Dictionary& top = objectAt(&root, "top-level object");
  const Value* products = top.find("products");
  if (products == nullptr || products->arrayIf() == nullptr) refuse("has no \"products\" array");
  std::vector<Entry> entries;
  for (const Value& value : *products->arrayIf()) entries.push_back(readEntry(value, keys));

  // The first entry wins if a product is listed twice.
  const auto match = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.product == product; });
  if (match == entries.end() || match->version == nullptr) return std::nullopt;
  PanelUpdate update;
  update.version = PanelVersionNumber::trimmed(*match->version);
  if (update.version.empty()) return std::nullopt;
  // Takes the first address present in order of preference. If that one is unusable the result is
  // nullopt; later keys are not tried.
  const auto address = std::find_if(match->addresses.begin(), match->addresses.end(),
                                     [](const std::string* a) { return a != nullptr; });
  if (address == match->addresses.end() || !isAddress(**address)) return std::nullopt;
  update.downloadURL = **address;
  if (match->notes) {
    // Notes made only of whitespace trim to nothing and are left unset.
    std::string notes = platform::CharacterSet::whitespacesAndNewlines().trim(*match->notes);
    if (!notes.empty()) update.notes = std::move(notes);
  }
  update.isMandatory = match->mandatory;
  return update;
}

}  // namespace orvin2
