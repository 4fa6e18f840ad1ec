#include "Orvin2PanelUI/Models/Settings/VardaLegacyPreset.h"

#include <utility>

#include "Platform/Uuid/Uuid.h"

namespace orvin2 {
namespace {

// The threshold and minimum duration every category of an older file gets.
StripSilenceParams legacyStripParams(const VardaLegacyPreset& preset) {
  StripSilenceParams params;
  params.thresholdDBFS = preset.stripTreshold.value_or(StripSilenceParams::kDefaultThresholdDBFS);
  params.minDurationSeconds =
      preset.stripDuration ? *preset.stripDuration / 1000.0 : StripSilenceParams::kDefaultMinDurationSeconds;
  params.startPadMs = 0;
  params.endPadMs = 0;
  return params;
}

// The instrument words of one class: labelled by id, else by name; empty and repeated labels are
// skipped, the first of a label wins.
std::vector<InstrumentType> legacyInstruments(const std::vector<VardaLegacyPreset::LegacyType>& types) {
  std::vector<InstrumentType> instruments;
  for (const VardaLegacyPreset::LegacyType& type : types) {
    const std::string label = type.id ? *type.id : type.name.value_or(std::string());
    if (label.empty()) continue;
    bool taken = false;
    for (const InstrumentType& instrument : instruments) taken = taken || instrument.id == label;
    if (taken) continue;
    instruments.push_back(InstrumentType{label, type.name.value_or(label), false});
  }
  return instruments;
}

ImportCategoryDefault legacyCategory(const VardaLegacyPreset::LegacyClass& legacyClass, bool stripSilence,
                                     const StripSilenceParams& params) {
  ImportCategoryDefault category;
  category.id = legacyClass.id ? *legacyClass.id : platform::Uuid::random().text();
  category.name = legacyClass.id.value_or(std::string());
  category.colorArgb = legacyClass.color.value_or(ImportCategoryDefault::kNoColorArgb);
  if (legacyClass.types) category.instruments = legacyInstruments(*legacyClass.types);
  category.stripSilence = stripSilence;
  category.route = legacyClass.route.value_or(std::string());
  category.stripParams = params;
  return category;
}

NamingAndColour legacyNaming(const VardaLegacyPreset& preset) {
  NamingAndColour naming;
  naming.rename = preset.trackRenameSettings == "2" ? RenameMode::keepOriginal : RenameMode::vardaRename;
  if (preset.renamingStyle == "2") {
    naming.namingStyle = NamingStyle::uppercased;
  } else if (preset.renamingStyle == "3") {
    naming.namingStyle = NamingStyle::capitalizedFirst;
  } else if (preset.renamingStyle == "4") {
    naming.namingStyle = NamingStyle::lowercased;
  } else {
    naming.namingStyle = NamingStyle::titleCased;
  }
  if (preset.colorCodeSettings == "Monochrome") {
    naming.colourStyle = ColourStyle::monochrome;
  } else if (preset.colorCodeSettings == "None") {
    naming.colourStyle = ColourStyle::none;
  } else {
    naming.colourStyle = ColourStyle::colorPalette;
  }
  return naming;
}

ProToolsImportOptions legacyProToolsOptions(const VardaLegacyPreset& preset) {
  ProToolsImportOptions options;
  if (preset.importSettings == "2") {
    options.importAudio = ImportAudioMode::copy;
  } else if (preset.importSettings == "3") {
    options.importAudio = ImportAudioMode::addWithoutCopying;
  }
  if (preset.clipRenameSettings == "2" || preset.clipRenameSettings == "3") {
    options.clipRenaming = ClipRenaming::fromTrackName;
  }
  options.trackHeight = TrackHeight::small;
  return options;
}

}  // namespace

VardaLegacyPreset::LegacyType VardaLegacyPreset::LegacyType::decode(const platform::Decoder& decoder) {
  decoder.container();
  return LegacyType{decoder.decodeIfPresent<std::string>("id"), decoder.decodeIfPresent<std::string>("name")};
}

VardaLegacyPreset::LegacyClass VardaLegacyPreset::LegacyClass::decode(const platform::Decoder& decoder) {
  decoder.container();
  return LegacyClass{decoder.decodeIfPresent<std::string>("id"), decoder.decodeIfPresent<std::uint32_t>("color"),
                     decoder.decodeIfPresent<std::string>("route"),
                     decoder.decodeIfPresent<std::vector<LegacyType>>("types")};
}

VardaLegacyPreset VardaLegacyPreset::decode(const platform::Decoder& decoder) {
  decoder.container();
  VardaLegacyPreset preset;
  preset.isStripSilenceActive = decoder.decodeIfPresent<bool>("isStripSilenceActive");
  preset.isStereoMonoActive = decoder.decodeIfPresent<bool>("isStereoMonoActive");
  preset.colorCodeSettings = decoder.decodeIfPresent<std::string>("colorCodeSettings");
  preset.instrumentClasses = decoder.decodeIfPresent<std::vector<LegacyClass>>("instrument_classes");
  preset.stripTreshold = decoder.decodeIfPresent<float>("stripTreshold");
  preset.stripDuration = decoder.decodeIfPresent<double>("stripDuration");
  preset.renamingStyle = decoder.decodeIfPresent<std::string>("renamingStyle");
  preset.trackRenameSettings = decoder.decodeIfPresent<std::string>("trackRenameSettings");
  preset.importSettings = decoder.decodeIfPresent<std::string>("importSettings");
  preset.clipRenameSettings = decoder.decodeIfPresent<std::string>("clipRenameSettings");
  return preset;
}

ImportDefaults VardaLegacyPreset::toImportDefaults() const {
  ImportDefaults settings;
  const StripSilenceParams params = legacyStripParams(*this);
  const bool stripSilence = isStripSilenceActive.value_or(false);
  std::vector<ImportCategoryDefault> categories;
  if (instrumentClasses) {
    for (const LegacyClass& legacyClass : *instrumentClasses) {
      categories.push_back(legacyCategory(legacyClass, stripSilence, params));
    }
  }
  if (!categories.empty()) settings.categories = std::move(categories);

  if (!isStereoMonoActive.value_or(false)) {
    settings.stereoContent.monoContent = StereoContentAction::noConversion;
    settings.stereoContent.hardLeft = StereoContentAction::noConversion;
    settings.stereoContent.hardRight = StereoContentAction::noConversion;
  }
  settings.naming = legacyNaming(*this);
  settings.proTools = legacyProToolsOptions(*this);
  return settings;
}

}  // namespace orvin2
