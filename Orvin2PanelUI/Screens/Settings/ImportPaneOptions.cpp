/*
 * Turns the import settings into pop-up rows and writes a row's choice back into them. One table,
 * forEachField, ties each key to its title, its offered values and an accessor for the setting;
 * all() runs describe() over the table and choosing() runs choose() over it, so listing and
 * writing share the same keys and order. An index passed between the two is therefore a place in a
 * field's offered list, not the enum's numeric value. No state is kept between calls.
 */
#include "Orvin2PanelUI/Screens/Settings/ImportPaneOptions.h"

#include <functional>

#include "Orvin2PanelUI/Models/Settings/Enums/RenameMode.h"
#include "Platform/Coding/RawValueEnumeration.h"

namespace orvin2 {
namespace {

// One option: its offered values and where it lives in the settings.
template <typename E>
struct Field {
  // Must differ from every other key in the table: choosing() stops at the first match, so a
  // second field with the same key could never be written.
  std::string_view key;
  std::string_view title;
  std::vector<E> offered;
  // Returns a reference into the settings it is given, so one accessor serves both reading in
  // describe() and writing in choose().
  std::function<E&(ImportDefaults&)> at;
  std::string_view help = {};
};

// Takes the settings by value because the accessor needs a mutable object, while all() only has a
// const one.
template <typename E>
ImportPaneOption describe(const Field<E>& field, ImportDefaults defaults) {
  // The -1 survives when the loop finds no match: a hardLeft of monoRight yields three labels,
  // chosen -1 and monoRight's own label as currentLabel.
  ImportPaneOption option{std::string(field.key), std::string(field.title), {}, -1, {}, std::string(field.help)};
  const E current = field.at(defaults);
  for (std::size_t i = 0; i < field.offered.size(); ++i) {
    option.labels.emplace_back(platform::label(field.offered[i]));
    if (field.offered[i] == current) option.chosen = static_cast<int>(i);
  }
  // Taken from the stored value rather than from labels[chosen], which would be out of bounds at
  // -1.
  option.currentLabel = std::string(platform::label(current));
  return option;
}

// The result says whether the key belongs to this field, not whether anything was written: a
// matching key with a bad index still returns true and leaves the setting alone.
template <typename E>
bool choose(const Field<E>& field, ImportDefaults& defaults, std::string_view key, int index) {
  if (key != field.key) return false;
  // The sign is tested before the cast to unsigned. With the two values of splitStereoContent, 0
  // and 1 write; 2 and -1 do not.
  if (index >= 0 && static_cast<std::size_t>(index) < field.offered.size()) {
    field.at(defaults) = field.offered[static_cast<std::size_t>(index)];
  }
  return true;
}

using SCA = StereoContentAction;

// Calls `visit` with every option field in the pane's order.
template <typename Visit>
void forEachField(Visit&& visit) {
  // Fields built from allCases take their menu order, and so the meaning of an index, from that
  // enumeration's order.
  visit(Field<ImportAudioMode>{"importAudio", "Import audio", platform::allCases<ImportAudioMode>(),
                               [](ImportDefaults& d) -> ImportAudioMode& { return d.proTools.importAudio; }});
  visit(Field<ClipRenaming>{"clipRenaming", "Clip renaming", platform::allCases<ClipRenaming>(),
                            [](ImportDefaults& d) -> ClipRenaming& { return d.proTools.clipRenaming; }});
  visit(Field<TrackHeight>{"trackHeight", "Track height", platform::allCases<TrackHeight>(),
                           [](ImportDefaults& d) -> TrackHeight& { return d.proTools.trackHeight; }});
  visit(Field<RenameMode>{"rename", "Rename", platform::allCases<RenameMode>(),
                          [](ImportDefaults& d) -> RenameMode& { return d.naming.rename; }});
  visit(Field<NamingStyle>{"namingStyle", "Naming style", platform::allCases<NamingStyle>(),
                           [](ImportDefaults& d) -> NamingStyle& { return d.naming.namingStyle; }});
  visit(Field<ColourStyle>{"colourStyle", "Color style", platform::allCases<ColourStyle>(),
                           [](ImportDefaults& d) -> ColourStyle& { return d.naming.colourStyle; }});
  visit(Field<NormalizeMode>{"normalizeMode", "Measure", platform::allCases<NormalizeMode>(),
                             [](ImportDefaults& d) -> NormalizeMode& { return d.audioNormalize.mode; }});
  // The four stereo fields share one enum but list their values by hand, so index 0 means monoSum
  // here, monoLeft for hardLeft, monoRight for hardRight and interleavedStereo for
  // splitStereoContent. Reordering a list changes both the menu and what an index writes.
  visit(Field<SCA>{"monoContent", StereoContentRules::kMonoContentTitle,
                   {SCA::monoSum, SCA::noConversion, SCA::monoLeft, SCA::monoRight, SCA::splitStereo},
                   [](ImportDefaults& d) -> SCA& { return d.stereoContent.monoContent; }});
  visit(Field<SCA>{"hardLeft", StereoContentRules::kHardLeftTitle, {SCA::monoLeft, SCA::noConversion, SCA::splitStereo},
                   [](ImportDefaults& d) -> SCA& { return d.stereoContent.hardLeft; }});
  visit(Field<SCA>{"hardRight", StereoContentRules::kHardRightTitle,
                   {SCA::monoRight, SCA::noConversion, SCA::splitStereo},
                   [](ImportDefaults& d) -> SCA& { return d.stereoContent.hardRight; }});
  visit(Field<SCA>{"splitStereoContent", StereoContentRules::kSplitStereoContentTitle,
                   {SCA::interleavedStereo, SCA::noConversion},
                   [](ImportDefaults& d) -> SCA& { return d.stereoContent.splitStereoContent; },
                   kSplitStereoContentHelp});
}

}  // namespace

std::vector<ImportPaneOption> ImportPaneOptions::all(const ImportDefaults& defaults) {
  std::vector<ImportPaneOption> options;
  // The lambda is generic because each field has its own enum type, so the table cannot be a plain
  // vector.
  forEachField([&](const auto& field) { options.push_back(describe(field, defaults)); });
  return options;
}

ImportDefaults ImportPaneOptions::choosing(const ImportDefaults& defaults, std::string_view key, int index) {
  ImportDefaults chosen = defaults;
  bool found = false;
  // Once a field has claimed the key, the short circuit skips choose() for the rest.
  forEachField([&](const auto& field) { found = found || choose(field, chosen, key, index); });
  (void)found;
  return chosen;
}

}  // namespace orvin2
