// The session template catalogue: groups of templates as the disk holds them, one level deep,
// bounded whatever the folder holds, and never changing the disk.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "Orvin2PanelUI/CoreDAW/ProTools/ProToolsTemplateCatalog.h"
#include "tests/Support/TemporaryFolder.h"

namespace orvin2 {
namespace {

namespace fs = std::filesystem;
using Groups = std::vector<SessionTemplateGroup>;

void templateCatalogTouch(const fs::path& file) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << "template";
}

// Every path under `root`, links listed but not followed, with its kind.
std::vector<std::string> templateCatalogTree(const fs::path& root) {
  std::vector<std::string> tree;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    tree.push_back(entry.path().lexically_relative(root).string() + (entry.is_symlink() ? " link" : ""));
  }
  std::sort(tree.begin(), tree.end());
  return tree;
}

TEST(ProToolsTemplateCatalogTest, ListsCategoryFoldersThenLooseTemplates) {
  testsupport::TemporaryFolder root("template-catalog");
  const fs::path& r = root.path();
  templateCatalogTouch(r / "Music" / "Band.ptxt");
  templateCatalogTouch(r / "Music" / "alpha.ptxt");
  templateCatalogTouch(r / "Music" / "Live" / "Gig.ptxt");  // two levels down: not listed
  templateCatalogTouch(r / "Music" / ".Hidden.ptxt");
  fs::create_directories(r / "Music" / "Strings.ptxt");      // a folder inside a category counts
  templateCatalogTouch(r / "Music" / "Mix.v2.ptxt");
  fs::create_directories(r / "Post");
  templateCatalogTouch(r / "Zeta" / "Z.PtXt");
  templateCatalogTouch(r / "Docs" / "readme.txt");            // only other files: no group
  templateCatalogTouch(r / "Secret" / ".only.ptxt");          // only hidden files: no group
  templateCatalogTouch(r / ".hidden" / "H.ptxt");             // hidden category folder
  templateCatalogTouch(r / "Quick.PTXT");
  templateCatalogTouch(r / "aaa.ptxt");
  templateCatalogTouch(r / "notes.txt");
  fs::create_directories(r / "Empty.ptxt");                   // a top-level folder is never a template

  const Groups expected = {
      {"Music", {"Band", "Mix.v2", "Strings", "alpha"}},
      {"Zeta", {"Z"}},
      {"", {"Quick", "aaa"}},  // the loose templates come last, whatever their names
  };
  EXPECT_EQ(ProToolsTemplateCatalog(r).templateGroups(), expected);
  // Nothing is cached: a new template shows on the next listing.
  templateCatalogTouch(r / "Post" / "Dub.ptxt");
  EXPECT_EQ(ProToolsTemplateCatalog(r).templateGroups()[1], (SessionTemplateGroup{"Post", {"Dub"}}));

  EXPECT_TRUE(ProToolsTemplateCatalog(r / "missing").templateGroups().empty());
  EXPECT_TRUE(ProToolsTemplateCatalog::templateNames(r / "missing").empty());
}

TEST(ProToolsTemplateCatalogTest, WithoutARootListsTheSessionTemplatesOfTheHomeFolder) {
  testsupport::TemporaryFolder home("template-home");
  testsupport::TemporaryFolder other("template-other");
  const char* previous = std::getenv("HOME");
  const std::optional<std::string> saved = previous ? std::optional<std::string>(previous) : std::nullopt;
  ::setenv("HOME", home.path().c_str(), 1);
  templateCatalogTouch(home.path() / "Documents" / "Pro Tools" / "Session Templates" / "Film" / "Stems.ptxt");
  templateCatalogTouch(other.path() / "Radio" / "Show.ptxt");

  const ProToolsTemplateCatalog byDefault;
  const ProToolsTemplateCatalog explicitRoot(other.path());
  EXPECT_EQ(byDefault.root(), home.path() / "Documents" / "Pro Tools" / "Session Templates");
  EXPECT_EQ(byDefault.templateGroups(), (Groups{{"Film", {"Stems"}}}));
  EXPECT_EQ(explicitRoot.templateGroups(), (Groups{{"Radio", {"Show"}}}));

  if (saved) {
    ::setenv("HOME", saved->c_str(), 1);
  } else {
    ::unsetenv("HOME");
  }
}

// Outside input the catalogue must survive: a folder of 10,000 entries, link loops, dangling and
// escaping links. Every listing ends with a definite result and leaves the disk as it was.
TEST(ProToolsTemplateCatalogTest, HostileFoldersGiveABoundedResultAndAreLeftUntouched) {
  testsupport::TemporaryFolder root("template-hostile");
  testsupport::TemporaryFolder outside("template-outside");
  const fs::path& r = root.path();
  templateCatalogTouch(outside.path() / "Elsewhere.ptxt");

  std::vector<std::string> many;
  for (int i = 0; i < 10000; ++i) {
    const std::string name = "T" + std::to_string(100000 + i);
    templateCatalogTouch(r / "Many" / (name + ".ptxt"));
    many.push_back(name);
  }
  fs::create_directories(r / "Loops");
  fs::create_symlink("Loop.ptxt", r / "Loops" / "Loop.ptxt");  // a link to itself
  fs::create_symlink("B.ptxt", r / "Loops" / "A.ptxt");        // two links to each other
  fs::create_symlink("A.ptxt", r / "Loops" / "B.ptxt");
  fs::create_symlink("..", r / "Loops" / "Up.ptxt");           // back to the templates folder
  fs::create_directory_symlink(r, r / "Again");                 // the templates folder inside itself
  fs::create_symlink(r / "Self.ptxt", r / "Self.ptxt");         // a loose template that loops
  fs::create_symlink(r / "nowhere", r / "Dangling.ptxt");
  fs::create_directory_symlink(outside.path(), r / "Outside");
  const std::vector<std::string> treeBefore = templateCatalogTree(r);
  const std::vector<std::string> outsideBefore = templateCatalogTree(outside.path());

  const Groups groups = ProToolsTemplateCatalog(r).templateGroups();
  // "Again" is the templates folder once more, listed one level deep like any category folder: its
  // own loose templates.
  ASSERT_EQ(groups.size(), 5u);
  EXPECT_EQ(groups[0], (SessionTemplateGroup{"Again", {"Dangling", "Self"}}));
  EXPECT_EQ(groups[1], (SessionTemplateGroup{"Loops", {"A", "B", "Loop", "Up"}}));
  EXPECT_EQ(groups[2], (SessionTemplateGroup{"Many", many}));
  EXPECT_EQ(groups[3], (SessionTemplateGroup{"Outside", {"Elsewhere"}}));
  EXPECT_EQ(groups[4], (SessionTemplateGroup{"", {"Dangling", "Self"}}));

  EXPECT_EQ(templateCatalogTree(r), treeBefore);
  EXPECT_EQ(templateCatalogTree(outside.path()), outsideBefore);
}

TEST(ProToolsTemplateCatalogTest, GroupsAreEqualAndHashAlikeByNameAndTemplatesInOrder) {
  const SessionTemplateGroup a{"Music", {"Band", "alpha"}};
  const std::hash<SessionTemplateGroup> hash;
  EXPECT_EQ(a, (SessionTemplateGroup{"Music", {"Band", "alpha"}}));
  EXPECT_EQ(hash(a), hash(SessionTemplateGroup{"Music", {"Band", "alpha"}}));
  EXPECT_NE(a, (SessionTemplateGroup{"music", {"Band", "alpha"}}));
  EXPECT_NE(a, (SessionTemplateGroup{"Music", {"alpha", "Band"}}));
}

}  // namespace
}  // namespace orvin2
