// The track preset catalogue: which folder is searched, and the presets under it in display order,
// each name once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "Orvin2PanelUI/CoreDAW/ProTools/ProToolsTrackPresetCatalogue.h"
#include "tests/Support/TemporaryFolder.h"

namespace orvin2 {
namespace {

namespace fs = std::filesystem;
using Presets = std::vector<ProToolsTrackPreset>;

// Parents are created first because an output stream creates no folders. The stream is a
// temporary, so the file is closed on disk when the statement ends.
void trackPresetTouch(const fs::path& file) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << "preset";
}

// Without a folder argument the preset has no folder, as for a file directly in the searched
// folder.
ProToolsTrackPreset presetAt(const char* name, std::optional<std::string> folder = std::nullopt) {
  return ProToolsTrackPreset{name, std::move(folder)};
}

TEST(ProToolsTrackPresetCatalogueTest, PresetsListInDisplayOrderEachNameOnce) {
  testsupport::TemporaryFolder root("track-presets");
  const fs::path& r = root.path();
  trackPresetTouch(r / "Vocals" / "Vox.ptxp");  // the same name directly in the folder wins
  trackPresetTouch(r / "Vox.ptxp");
  trackPresetTouch(r / "Drums 10" / "Snare.ptxp");
  trackPresetTouch(r / "Drums 9" / "Kick 10.ptxp");
  trackPresetTouch(r / "Drums 9" / "Kick 2.ptxp");
  trackPresetTouch(r / "Drums 9" / "Acoustic" / "Room.ptxp");
  trackPresetTouch(r / "Bus" / "SNARE.ptxp");      // Snare of "Drums 10" sorts later, so this wins
  trackPresetTouch(r / "Lead.PTXP");
  trackPresetTouch(r / ".Hidden.ptxp");
  trackPresetTouch(r / ".Old" / "Old.ptxp");
  trackPresetTouch(r / "Lead.ptxp.bak");
  trackPresetTouch(r / "Notes.txt");
  fs::create_directory_symlink(r, r / "Drums 9" / "Loop");  // never entered
  fs::create_symlink("Self.ptxp", r / "Self.ptxp");        // a link loop is listed by its name only

  // Presets without a folder come first, then those of each folder in order. Numbers compare by
  // value, so "Kick 2" precedes "Kick 10". "Snare" and "SNARE" count as one name: Bus sorts before
  // "Drums 10", so its spelling stays and "Drums 10" drops out entirely.
  const Presets expected = {
      presetAt("Lead"), presetAt("Self"), presetAt("Vox"),   presetAt("SNARE", "Bus"),
      presetAt("Kick 2", "Drums 9"), presetAt("Kick 10", "Drums 9"), presetAt("Room", "Drums 9/Acoustic"),
  };
  EXPECT_EQ(ProToolsTrackPresetCatalogue::presets(r), expected);
  EXPECT_TRUE(ProToolsTrackPresetCatalogue::presets(r / "missing").empty());
}

TEST(ProToolsTrackPresetCatalogueTest, FilesOutsideTheSearchedFolderHaveNoFolder) {
  const fs::path root = "/presets/Avid";
  // Nothing creates these files, so the result has to come from the path text alone.
  // "./Keys/../Keys" reduces to "Keys", while Pad and Pluck lie outside the root and sort among
  // the presets without a folder.
  const Presets listed = ProToolsTrackPresetCatalogue::presets(
      {"/presets/Avid/./Keys/../Keys/Organ.ptxp", "/elsewhere/Pad.ptxp", "/presets/Avid/Bass.ptxp", "/presets/Pluck.ptxp"},
      root);
  EXPECT_EQ(listed, (Presets{presetAt("Bass"), presetAt("Pad"), presetAt("Pluck"), presetAt("Organ", "Keys")}));
}

TEST(ProToolsTrackPresetCatalogueTest, TheSearchedFolderIsTheUsersChoiceElseTheAvidFolder) {
  testsupport::TemporaryFolder home("track-presets-home");
  const char* previous = std::getenv("HOME");
  // Copied into a string because the pointer from getenv may not survive the setenv below.
  const std::optional<std::string> saved = previous ? std::optional<std::string>(previous) : std::nullopt;
  ::setenv("HOME", home.path().c_str(), 1);

  EXPECT_EQ(ProToolsTrackPresetCatalogue::searchFolder(std::nullopt),
            home.path() / "Documents" / "Pro Tools" / "Track Presets" / "Avid");
  // The user's choice comes back unchanged, with its tilde unexpanded.
  EXPECT_EQ(ProToolsTrackPresetCatalogue::searchFolder(std::string("~/Presets")), fs::path("~/Presets"));
  trackPresetTouch(home.path() / "Documents" / "Pro Tools" / "Track Presets" / "Avid" / "Mine.ptxp");
  EXPECT_EQ(ProToolsTrackPresetCatalogue::presets(ProToolsTrackPresetCatalogue::searchFolder(std::nullopt)),
            (Presets{presetAt("Mine")}));

  // The checks above are EXPECTs, which carry on after a failure, so HOME is still put back for
  // later tests.
  if (saved) {
    ::setenv("HOME", saved->c_str(), 1);
  } else {
    ::unsetenv("HOME");
  }
}

TEST(ProToolsTrackPresetCatalogueTest, PresetsAreEqualAndHashAlikeByBothFields) {
  const std::hash<ProToolsTrackPreset> hash;
  EXPECT_EQ(presetAt("Kick", "Drums"), presetAt("Kick", "Drums"));
  EXPECT_EQ(hash(presetAt("Kick", "Drums")), hash(presetAt("Kick", "Drums")));
  EXPECT_NE(presetAt("Kick", "Drums"), presetAt("Kick"));
  // Equality respects case, unlike the listing, where names differing only in case count as
  // duplicates.
  EXPECT_NE(presetAt("Kick"), presetAt("kick"));
}

}  // namespace
}  // namespace orvin2
