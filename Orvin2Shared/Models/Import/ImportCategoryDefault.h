// ImportCategoryDefault: one import category of the user's ordered list (drums, vocals and the
// like), with the defaults an import applies to every track placed in it, and the text rules by
// which names are matched against categories.
//
// The user's list is part of the import settings: the panel keeps it in its settings documents
// (JSON) and sends it to the helper inside import jobs, under the keys below in both places. The
// import screens, the editor and the settings panes edit and read it. Besides the record, this type
// holds the normal form in which labels, category names and instrument words are compared in both
// processes (`normalizedLabel`, which the helper also uses during an import), two ways of cutting
// a name into words, the category a name stands for, whether a category owns an instrument word,
// and the order of tracks by category and instrument.
//
// A plain value; every operation here is pure and may run on any thread, although the panel calls
// them on its main thread. The record is identified by `id` but deliberately not hashable: lists
// of categories are told apart by id, and two categories are equal only when all nine fields are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Orvin2Shared/Models/Import/InstrumentType.h"
#include "Orvin2Shared/Models/Import/StripSilenceParams.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"

namespace orvin2 {

struct ImportCategoryDefault {
  // The colour that stands for "no colour": opaque black.
  static constexpr std::uint32_t kNoColorArgb = 0xFF000000;

  // Stable identity of the category.
  std::string id;
  // The name as the user typed it.
  std::string name;
  // 0xAARRGGBB.
  std::uint32_t colorArgb = kNoColorArgb;
  // The words that put a track into this category, in the user's order.
  std::vector<InstrumentType> instruments;
  // The template track the category's tracks are matched to; empty for none.
  std::string templateTrack;
  // The track preset recalled on the category's tracks; empty for none.
  std::string trackPreset;
  // Whether Strip Silence runs on the category's tracks, and with which settings.
  bool stripSilence = false;
  // The output or bus the category's tracks are routed to; empty for none.
  std::string route;
  StripSilenceParams stripParams;

  // ---- Stored form ----

  // Never fails for a missing key: a missing or null key takes its default (a fresh random UUID
  // text for "id", so reading {} twice gives two different ids; 0xFF000000 for "colorArgb"; the
  // decoded template track for "trackPreset", which older categories did not store; empty texts
  // and lists, false and the standard Strip Silence settings otherwise). A present "trackPreset"
  // is used as stored, even when empty. A present value of the wrong type, a colour outside the
  // unsigned 32-bit range, or an instrument or "stripParams" that fails, fails the category.
  static ImportCategoryDefault decode(const platform::Decoder& decoder);
  // Always writes all nine keys, in field order.
  platform::Value encode() const;

  // ---- Text rules ----

  // The normal form of a label, category name or instrument word: fully lower-cased, trimmed of
  // horizontal white space at both ends (line breaks stay), and, when that leaves 4 or more
  // user-perceived characters ending in "s", without that one final "s" ("Drums" and " drums "
  // give "drum", "Bass" gives "bas", "gas" and "FX" keep their form). The result is in canonical
  // composition, so two normal forms compare as canonically equivalent texts with plain ==.
  static std::string normalizedLabel(std::string_view text);

  // The set of normalised runs of 3 or more characters between characters that are neither
  // letters nor numbers; letters and digits that follow each other stay together
  // ("Lead Vox 2 (DBL)" gives lead, vox, dbl).
  static std::set<std::string> significantTokens(std::string_view text);

  // The normalised words of a name, in order with repeats kept: cut at every character that is
  // neither a letter nor a number and between a number and a letter that follow each other
  // ("Kick2_Top" gives kick, 2, top; "808Snares" gives 808, snare).
  static std::vector<std::string> nameWords(std::string_view text);

  // The category `name` stands for: the first category whose name has the same normal form, else
  // what the category resolver chooses for `name` as its only label; none when neither finds one.
  static std::optional<ImportCategoryDefault> categoryNamed(std::string_view name,
                                                            const std::vector<ImportCategoryDefault>& categories);

  // Whether one of this category's instruments has the normal form of `word` as the normal form
  // of its id or of its name. Always false for a category without instruments.
  bool claimsInstrument(std::string_view word) const;

  // `items` sorted by the position in `order` of their category (found with categoryNamed for the
  // name byCategory(item) gives), then by the position within that category's instruments of the
  // first instrument that one of byInstruments(item)'s words names, then by input position. Items
  // whose category is not found go last, and within a category items whose words name no
  // instrument go after those that do, each keeping their input order. Each function is called
  // once per item, in input order.
  template <class Item, class CategoryOf, class InstrumentsOf>
  static std::vector<Item> ordered(std::vector<Item> items, CategoryOf&& byCategory, InstrumentsOf&& byInstruments,
                                   const std::vector<ImportCategoryDefault>& order) {
    std::vector<std::string> categoryNames;
    std::vector<std::vector<std::string>> instrumentWords;
    categoryNames.reserve(items.size());
    instrumentWords.reserve(items.size());
    for (const Item& item : items) {
      categoryNames.emplace_back(byCategory(item));
      instrumentWords.emplace_back(byInstruments(item));
    }
    std::vector<Item> result;
    result.reserve(items.size());
    for (std::size_t position : orderedPositions(categoryNames, instrumentWords, order)) {
      result.push_back(std::move(items[position]));
    }
    return result;
  }

  // Equal when all nine fields are equal, the instrument lists element by element in order. An
  // instrument word compares by its id alone, so two categories whose words differ only in display
  // name or custom flag are equal.
  friend bool operator==(const ImportCategoryDefault&, const ImportCategoryDefault&) = default;

 private:
  // The input positions of the items described by their category names and instrument words, in
  // the order `ordered` sorts them.
  static std::vector<std::size_t> orderedPositions(const std::vector<std::string>& categoryNames,
                                                   const std::vector<std::vector<std::string>>& instrumentWords,
                                                   const std::vector<ImportCategoryDefault>& order);
};

}  // namespace orvin2
