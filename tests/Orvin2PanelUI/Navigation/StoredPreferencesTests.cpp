// The shell's small stored preferences over a real defaults document: the app variant, the editor's
// start defaults, the default destination folder and the waveform detail, each with what a missing,
// foreign or stale stored value reads as.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "Orvin2PanelUI/Navigation/AppVariant.h"
#include "Orvin2PanelUI/Navigation/DefaultDestinationFolder.h"
#include "Orvin2PanelUI/Navigation/EditorStartDefaults.h"
#include "Orvin2PanelUI/Navigation/WaveformDetail.h"
#include "Platform/Defaults/Defaults.h"
#include "tests/Support/TemporaryFolder.h"

namespace orvin2 {
namespace {

class StoredPreferencesTest : public ::testing::Test {
 protected:
  void store(std::string_view key, std::optional<platform::Value> value) {
    if (value) {
      defaults_.set(key, *value);
    } else {
      defaults_.remove(key);
    }
  }

  testsupport::TemporaryFolder folder_{"stored-preferences"};
  platform::Defaults defaults_{"com.varda-co.orvin2", folder_.path() / "config"};
};

TEST_F(StoredPreferencesTest, AppVariantReadsOnlyItsRawValues) {
  struct Case {
    std::optional<platform::Value> stored;
    AppVariant expected;
  };
  const Case cases[] = {
      {std::nullopt, AppVariant::panel},
      {platform::Value("normal"), AppVariant::normal},
      {platform::Value("panel"), AppVariant::panel},
      {platform::Value("Normal"), AppVariant::panel},
      {platform::Value(0), AppVariant::panel},
  };
  for (const Case& c : cases) {
    store(AppVariantSetting::kDefaultsKey, c.stored);
    EXPECT_EQ(AppVariantSetting::read(defaults_), c.expected);
  }
  AppVariantSetting::write(defaults_, AppVariant::normal);
  EXPECT_EQ(defaults_.string(AppVariantSetting::kDefaultsKey), "normal");
}

TEST_F(StoredPreferencesTest, EditorStartsOnTheSecondsGridOnlyForExactlySeconds) {
  using D = EditorStartDefaults;
  struct Case {
    const char* name;
    std::optional<platform::Value> mode, spacing, snap;
    EditorStartDefaults expected;
  };
  const Case cases[] = {
      {"nothing stored", {}, {}, {}, {false, 0.25, true}},
      {"seconds, 0.5, snap off", platform::Value("seconds"), platform::Value(0.5), platform::Value(false), {true, 0.5, false}},
      {"another case is musical", platform::Value("Seconds"), platform::Value(1), {}, {false, 1, true}},
      {"bpm", platform::Value("bpm"), {}, {}, {false, 0.25, true}},
      {"empty and unknown texts are musical", platform::Value(""), {}, {}, {false, 0.25, true}},
      {"negative spacing is passed on", platform::Value("seconds"), platform::Value(-2), {}, {true, -2, true}},
      {"values of the wrong kind read as defaults", platform::Value(1), platform::Value("0.5"), platform::Value("no"),
       {false, 0.25, true}},
  };
  for (const Case& c : cases) {
    store(D::kGridModeKey, c.mode);
    store(D::kSecondsGridKey, c.spacing);
    store(D::kSnapEnabledKey, c.snap);
    EXPECT_EQ(D::read(defaults_), c.expected) << c.name;
  }
}

TEST_F(StoredPreferencesTest, DefaultDestinationIsTheStoredFolderWhileItIsOne) {
  const auto home = folder_.path() / "home";
  std::filesystem::create_directories(home);
  ::setenv("HOME", home.c_str(), 1);
  const auto chosen = folder_.path() / "Sessions";
  const auto file = folder_.path() / "notes.txt";
  std::ofstream(file) << "x";

  // No Documents folder yet: new sessions go to the home folder.
  EXPECT_EQ(DefaultDestinationFolder::url(defaults_), std::nullopt);
  EXPECT_EQ(DefaultDestinationFolder::resolvedURL(defaults_), home);
  std::filesystem::create_directory(home / "Documents");

  struct Case {
    const char* name;
    std::optional<platform::Value> stored;
    std::optional<std::filesystem::path> expected;
  };
  const Case cases[] = {
      {"nothing stored", {}, std::nullopt},
      {"empty", platform::Value(""), std::nullopt},
      {"a folder that does not exist", platform::Value(chosen.string()), std::nullopt},
      {"a file", platform::Value(file.string()), std::nullopt},
  };
  for (const Case& c : cases) {
    store(DefaultDestinationFolder::kDefaultsKey, c.stored);
    EXPECT_EQ(DefaultDestinationFolder::url(defaults_), c.expected) << c.name;
    EXPECT_EQ(DefaultDestinationFolder::resolvedURL(defaults_), home / "Documents") << c.name;
  }
  // The path stays stored and counts again once the folder is there.
  std::filesystem::create_directory(chosen);
  store(DefaultDestinationFolder::kDefaultsKey, platform::Value(chosen.string()));
  EXPECT_EQ(DefaultDestinationFolder::url(defaults_), chosen);
  EXPECT_EQ(DefaultDestinationFolder::resolvedURL(defaults_), chosen);
}

TEST_F(StoredPreferencesTest, WaveformDetailSimplifiedAloneSelectsTheMinMaxMode) {
  using orvin::editor::WaveformRenderMode;
  struct Case {
    std::optional<platform::Value> stored;
    WaveformDetail shown;
    WaveformRenderMode mode;
  };
  const Case cases[] = {
      {std::nullopt, WaveformDetail::detailed, WaveformRenderMode::full},
      {platform::Value("detailed"), WaveformDetail::detailed, WaveformRenderMode::full},
      {platform::Value("simplified"), WaveformDetail::simplified, WaveformRenderMode::minMax},
      {platform::Value("Simplified"), WaveformDetail::detailed, WaveformRenderMode::full},
      {platform::Value("simplified "), WaveformDetail::detailed, WaveformRenderMode::full},
      {platform::Value(1), WaveformDetail::detailed, WaveformRenderMode::full},
  };
  for (const Case& c : cases) {
    store(WaveformDetailSetting::kDefaultsKey, c.stored);
    EXPECT_EQ(WaveformDetailSetting::read(defaults_), c.shown);
    EXPECT_EQ(WaveformDetailSetting::renderMode(defaults_), c.mode);
  }
  EXPECT_EQ(platform::allCases<WaveformDetail>(),
            (std::vector<WaveformDetail>{WaveformDetail::detailed, WaveformDetail::simplified}));

  WaveformDetailSetting::write(defaults_, WaveformDetail::simplified);
  EXPECT_EQ(defaults_.string(WaveformDetailSetting::kDefaultsKey), "simplified");
  EXPECT_EQ(WaveformDetailSetting::renderMode(defaults_), WaveformRenderMode::minMax);
}

}  // namespace
}  // namespace orvin2
