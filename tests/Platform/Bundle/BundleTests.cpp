// Bundle: reading a bundle's Info.plist and finding its resources, with real folders on disk.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Platform/Bundle/Bundle.h"
#include "Platform/Coding/BinaryPropertyList.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Builds a minimal bundle, Helper.app with its two folders, inside a new temporary root for each
// test. There is no Info.plist until a test writes one, and the root leaves room beside the bundle
// for files that must not be found.
class BundleTest : public ::testing::Test {
 protected:
  BundleTest() {
    std::string pattern = (fs::temp_directory_path() / "bundle-test.XXXXXX").string();
    // Throwing ends the test before its body runs. The destructor does not run for an object whose
    // constructor threw, so remove_all() is never called with a path that was not set.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    bundle_ = root_ / "Helper.app";
    fs::create_directories(bundle_ / "Contents" / "MacOS");
    fs::create_directories(bundle_ / "Contents" / "Resources");
  }
  ~BundleTest() override { fs::remove_all(root_); }

  static void write(const fs::path& file, const std::string& bytes) {
    // Truncating lets one test write the same file again with shorter contents. The stream closes
    // when the function returns, so the bytes are on disk before a bundle reads them.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  static void write(const fs::path& file, const Data& bytes) {
    write(file, std::string(bytes.begin(), bytes.end()));
  }
  // Goes through Bundle's own encoder, so these tests also hold the encoder and the reader to the
  // same format.
  void writeInfo(const Dictionary& info) { write(bundle_ / "Contents" / "Info.plist", Bundle::encodeInfoPlist(info)); }

  fs::path root_;
  fs::path bundle_;
};

TEST_F(BundleTest, ReadsTheInfoPlistTheBuildWrites) {
  writeInfo(Dictionary{{"CFBundleIdentifier", "com.example.helper"},
                       {"CFBundleShortVersionString", "1.2.3"},
                       {"CFBundleName", "Helper"},
                       {"LSNumber", 7}});
  const auto bundle = Bundle::at(bundle_);
  ASSERT_TRUE(bundle.has_value());
  EXPECT_EQ(bundle->location(), bundle_);
  EXPECT_EQ(bundle->identifier(), "com.example.helper");
  EXPECT_EQ(bundle->shortVersion(), "1.2.3");
  EXPECT_EQ(bundle->infoString(Bundle::kNameKey), "Helper");
  // The entry is in the dictionary, and counts among the four below, but infoString() does not
  // turn a number into text.
  EXPECT_EQ(bundle->infoString("LSNumber"), std::nullopt) << "not a text";
  EXPECT_EQ(bundle->infoString("Missing"), std::nullopt);
  EXPECT_EQ(bundle->infoDictionary().size(), 4u);
  EXPECT_EQ(bundle->executableFolder(), bundle_ / "Contents" / "MacOS");
  EXPECT_EQ(bundle->resourcesFolder(), bundle_ / "Contents" / "Resources");
}

// Whatever is wrong with Info.plist, the folder still opens as a bundle, only with an empty
// dictionary. Callers therefore can't take a bundle that opened as proof that its description was
// read.
TEST_F(BundleTest, AnUnreadableInfoPlistDescribesNothing) {
  const fs::path info = bundle_ / "Contents" / "Info.plist";
  const struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"not a property list", "<plist>hello</plist>"},
      {"an array at the top", [] {
         // A well-formed property list whose top level is an array: it decodes without error, so
         // the reader has to check the type of the root as well.
         const Data bytes = BinaryPropertyList::encode(Value(Array{Value("com.example.helper")}));
         return std::string(bytes.begin(), bytes.end());
       }()},
      {"truncated", [] {
         // A binary property list ends in a trailer that says where its objects are. Keeping only
         // the first half cuts that off.
         const Data bytes = Bundle::encodeInfoPlist(Dictionary{{"CFBundleIdentifier", "com.example.helper"}});
         return std::string(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 2));
       }()},
      {"over the size bound", std::string(Bundle::kMaxInfoPlistBytes + 1, 'x')},
  };
  for (const Case& entry : cases) {
    SCOPED_TRACE(entry.name);
    // Each case replaces the file the one before it left, so the order of the cases does not
    // matter.
    write(info, entry.bytes);
    const auto bundle = Bundle::at(bundle_);
    ASSERT_TRUE(bundle.has_value()) << "the folder is still a bundle";
    EXPECT_TRUE(bundle->infoDictionary().empty());
    EXPECT_EQ(bundle->identifier(), std::nullopt);
  }
  fs::remove(info);
  EXPECT_TRUE(Bundle::at(bundle_)->infoDictionary().empty()) << "no Info.plist at all";
}

TEST_F(BundleTest, AnEmptyIdentifierIsNoIdentifier) {
  writeInfo(Dictionary{{"CFBundleIdentifier", ""}});
  EXPECT_EQ(Bundle::at(bundle_)->identifier(), std::nullopt);
}

TEST_F(BundleTest, OnlyAFolderIsABundle) {
  EXPECT_FALSE(Bundle::at(root_ / "Absent.app").has_value());
  // The name looks like a bundle's, but a regular file is refused: existing at the path is not
  // enough.
  write(root_ / "File.app", std::string("not a folder"));
  EXPECT_FALSE(Bundle::at(root_ / "File.app").has_value());
}

TEST_F(BundleTest, FindsResourcesByNameAndExtensionOnly) {
  write(bundle_ / "Contents" / "Resources" / "Secrets.plist", std::string("x"));
  write(bundle_ / "Contents" / "Resources" / "LICENSE", std::string("x"));
  // This file really exists at the place "../../../outside" leads to from Resources: up through
  // Contents and Helper.app to the root. The lookup below must therefore fail because of the name
  // itself and not because nothing is there.
  write(root_ / "outside.plist", std::string("x"));
  fs::create_directories(bundle_ / "Contents" / "Resources" / "Folder.model");
  const auto bundle = Bundle::at(bundle_);
  ASSERT_TRUE(bundle.has_value());

  EXPECT_EQ(bundle->pathForResource("Secrets", "plist"), bundle_ / "Contents" / "Resources" / "Secrets.plist");
  EXPECT_EQ(bundle->pathForResource("LICENSE", ""), bundle_ / "Contents" / "Resources" / "LICENSE");
  EXPECT_EQ(bundle->pathForResource("Secrets", "json"), std::nullopt);
  EXPECT_EQ(bundle->pathForResource("Folder", "model"), std::nullopt) << "a folder is not a resource file";
  // Neither part may steer the path: separators and ".." are refused in the extension as well as
  // in the name.
  for (const auto& [name, extension] : {std::pair{"../../../outside", "plist"}, std::pair{"..", ""},
                                        std::pair{"", "plist"}, std::pair{"Secrets", "/plist"},
                                        std::pair{"Secrets", ".."}}) {
    EXPECT_EQ(bundle->pathForResource(name, extension), std::nullopt) << name << " . " << extension;
  }
}

TEST_F(BundleTest, TheBundleOfAnExecutableIsThreeLevelsAboveIt) {
  writeInfo(Dictionary{{"CFBundleIdentifier", "com.example.helper"}});
  // No file called helper is ever written, so the bundle is found from the path alone: up from
  // helper to MacOS, to Contents, to Helper.app.
  const auto bundle = Bundle::containing(bundle_ / "Contents" / "MacOS" / "helper");
  ASSERT_TRUE(bundle.has_value());
  EXPECT_EQ(bundle->location(), bundle_);
  EXPECT_EQ(bundle->identifier(), "com.example.helper");
}

TEST(BundleMainTest, TheRunningExecutablesBundleIsThreeLevelsAboveIt) {
  const auto bundle = Bundle::main();
  ASSERT_TRUE(bundle.has_value());
  // /proc/self/exe is a link to the running program, and canonical() resolves it to the real path.
  // The bundle's location has to be spelled the same way for the two to match. Only the location
  // is checked, so the test program needs no Info.plist.
  EXPECT_EQ(bundle->location(), fs::canonical("/proc/self/exe").parent_path().parent_path().parent_path());
}

}  // namespace
}  // namespace platform
