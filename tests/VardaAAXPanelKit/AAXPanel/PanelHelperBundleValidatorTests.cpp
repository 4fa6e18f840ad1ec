/*
 * Writes helper bundles to temporary folders, damages or signs them, and checks which error or
 * identity the validator returns. Most tests start from the fixture's valid default bundle and
 * change one thing, so that the error can be traced to that change. Layout and property-list cases
 * run under the development policy, which lets unsigned bundles through. The signature cases
 * create key pairs and run the real signing tool as a child process, then compare the release
 * policy with the development policy on the same bundles.
 */
#include "VardaAAXPanelKit/AAXPanel/PanelHelperBundleValidator.h"

#include <gtest/gtest.h>
#include <openssl/sha.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "HelperBundleFixture.h"
#include "VardaAAXPanelKit/AAXPanel/PanelHelperError.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/TemporaryFolder.h"

namespace varda::panelkit {
namespace {

namespace fs = std::filesystem;
using testing::HelperBundleSpec;
using testing::writeHelperBundle;
using Kind = PanelHelperError::Kind;

// Uses the same packaging values that writeHelperBundle writes by default, so an unmodified
// fixture bundle matches the identifier, executable name and path this validator expects.
PanelHelperBundleValidator validatorWith(PanelHelperSignaturePolicy policy) {
  return PanelHelperBundleValidator::forHelper(testing::fakeHelperPaths(), testing::fakeHelperPackaging(),
                                               std::move(policy));
}

// Reduces a validation to its error kind, or nothing when the bundle is accepted; the returned
// identity is dropped. Exceptions other than PanelHelperError are not caught and fail the test.
std::optional<Kind> failureOf(const PanelHelperBundleValidator& validator, const fs::path& bundle) {
  try {
    validator.validate(bundle);
    return std::nullopt;
  } catch (const PanelHelperError& error) {
    return error.kind();
  }
}

// One damaged bundle and the error it must produce. `prepare` runs only once the loop has made a
// fresh folder for it.
struct BundleEdge {
  std::string name;
  // Prepares what is validated inside `folder` and returns its path.
  std::function<fs::path(const fs::path& folder)> prepare;
  Kind expected;
};

TEST(PanelHelperBundleValidatorTest, EachEdgeEndsWithItsOwnError) {
  // Starts from the valid default spec and applies one change, so each edge states only what is
  // wrong with it.
  const auto spec = [](auto change) {
    HelperBundleSpec result;
    change(result);
    return result;
  };
  const std::vector<BundleEdge> edges = {
      {"missing path", [](const fs::path& f) { return f / "Absent.app"; }, Kind::executableMissing},
      {"symbolic link to a valid bundle",
       [](const fs::path& f) {
         // The bundle behind the link is valid, so the refusal is due to the link alone.
         writeHelperBundle(f / "Real.app");
         fs::create_directory_symlink(f / "Real.app", f / "Link.app");
         return f / "Link.app";
       },
       Kind::invalidBundle},
      {"a file", [](const fs::path& f) { testing::writeFileText(f / "File.app", "x"); return f / "File.app"; },
       Kind::invalidBundle},
      {"extension in capitals", [](const fs::path& f) { return writeHelperBundle(f / "Helper.APP"); },
       Kind::invalidBundle},
      {"no Info.plist",
       [](const fs::path& f) {
         writeHelperBundle(f / "H.app");
         fs::remove(f / "H.app/Contents/Info.plist");
         return f / "H.app";
       },
       Kind::invalidBundle},
      {"Info.plist not a property list",
       [](const fs::path& f) {
         writeHelperBundle(f / "H.app");
         testing::writeFileText(f / "H.app/Contents/Info.plist", "<plist>no</plist>");
         return f / "H.app";
       },
       Kind::invalidBundle},
      {"Info.plist a link to a valid one",
       [](const fs::path& f) {
         writeHelperBundle(f / "Other.app");
         writeHelperBundle(f / "H.app");
         // The existing file has to go first, because create_symlink fails when its path is
         // already taken. The link then leads to a perfectly readable property list, which must
         // still be refused.
         fs::remove(f / "H.app/Contents/Info.plist");
         fs::create_symlink(f / "Other.app/Contents/Info.plist", f / "H.app/Contents/Info.plist");
         return f / "H.app";
       },
       Kind::invalidBundle},
      {"identifier checked before an unreadable version",
       [&](const fs::path& f) {
         return writeHelperBundle(f / "H.app", spec([](auto& s) {
                                    // Both entries are bad: the identifier belongs to another
                                    // helper and "1.0b2" is not a readable version. The mismatch
                                    // must win, which fixes the order of the two checks.
                                    s.identifier = platform::Value("com.example.other");
                                    s.version = platform::Value("1.0b2");
                                  }));
       },
       Kind::bundleIdentifierMismatch},
      {"empty identifier",
       [&](const fs::path& f) {
         return writeHelperBundle(f / "H.app", spec([](auto& s) { s.identifier = platform::Value(""); }));
       },
       Kind::invalidBundle},
      {"no identifier",
       [&](const fs::path& f) {
         return writeHelperBundle(f / "H.app", spec([](auto& s) { s.identifier.reset(); }));
       },
       Kind::invalidBundle},
      {"version as a number",
       [&](const fs::path& f) {
         // The string "3" would be a readable version; it is the integer type that is refused.
         return writeHelperBundle(f / "H.app", spec([](auto& s) { s.version = platform::Value(3); }));
       },
       Kind::invalidBundle},
      {"unreadable version",
       [&](const fs::path& f) {
         return writeHelperBundle(f / "H.app", spec([](auto& s) { s.version = platform::Value("1..2"); }));
       },
       Kind::invalidBundle},
      {"no executable entry",
       [&](const fs::path& f) {
         return writeHelperBundle(f / "H.app", spec([](auto& s) { s.executable.reset(); }));
       },
       Kind::invalidBundle},
      {"another executable name",
       [&](const fs::path& f) {
         return writeHelperBundle(f / "H.app", spec([](auto& s) { s.executable = platform::Value("other"); }));
       },
       Kind::invalidBundle},
      {"executable missing",
       [](const fs::path& f) {
         writeHelperBundle(f / "H.app");
         // Info.plist still names the executable correctly, so validation gets as far as looking
         // for the file. The error is the same as for a bundle path that doesn't exist at all.
         fs::remove(f / "H.app/Contents/MacOS" / testing::kFakeExecutableName);
         return f / "H.app";
       },
       Kind::executableMissing},
      {"executable a link to an executable file",
       [](const fs::path& f) {
         writeHelperBundle(f / "H.app");
         const fs::path executable = f / "H.app/Contents/MacOS" / testing::kFakeExecutableName;
         // The program stays in the folder under another name, and the relative link "real"
         // resolves next to the link itself. The target is a regular executable file, so only the
         // link is at fault.
         fs::rename(executable, f / "H.app/Contents/MacOS/real");
         fs::create_symlink("real", executable);
         return f / "H.app";
       },
       Kind::executableNotRegular},
      {"executable without execute permission",
       [&](const fs::path& f) {
         return writeHelperBundle(f / "H.app", spec([](auto& s) { s.executableMode = 0644; }));
       },
       Kind::executableNotExecutable},
  };
  // None of these bundles is signed, so a release policy could hide the intended error behind a
  // signature error.
  const PanelHelperBundleValidator validator = validatorWith(PanelHelperSignaturePolicy::development());
  for (const BundleEdge& edge : edges) {
    SCOPED_TRACE(edge.name);
    // A new folder for each edge, because most of them write to the same H.app name and would
    // otherwise find the previous edge's files.
    testsupport::TemporaryFolder folder("validator");
    EXPECT_EQ(failureOf(validator, edge.prepare(folder.path())), edge.expected);
  }
}

TEST(PanelHelperBundleValidatorTest, AnExecutableNameLeadingOutOfTheBundleIsOutsideItsContainer) {
  testsupport::TemporaryFolder folder("validator");
  // Counted from H.app/Contents/MacOS, the three steps up lead to Contents, then H.app, then the
  // temporary folder, so the path ends at the file "escaped" beside the bundle.
  const std::string escaping = "../../../escaped";
  HelperBundleSpec spec;
  spec.executable = platform::Value(escaping);
  writeHelperBundle(folder.path() / "H.app", spec);
  // The target exists and gets execute permission, so neither a missing file nor a missing
  // permission can be the reason for the refusal.
  testing::writeFileText(folder.path() / "escaped", "#!/bin/sh\n");
  ::chmod((folder.path() / "escaped").c_str(), 0755);
  // Built directly instead of through validatorWith, because the expected executable name must
  // equal the one in Info.plist. With the usual packaging the name comparison would fail first, as
  // in the "another executable name" edge.
  const PanelHelperBundleValidator validator(
      testing::kFakeBundleIdentifier, escaping, PanelHelperSignaturePolicy::development(),
      [&escaping](const fs::path& bundle) { return bundle / "Contents/MacOS" / escaping; });

  EXPECT_EQ(failureOf(validator, folder.path() / "H.app"), Kind::pathOutsideContainer);
}

TEST(PanelHelperBundleValidatorTest, IdentityIsIdentifierVersionAndTheExecutablesDigest) {
  testsupport::TemporaryFolder folder("validator");
  HelperBundleSpec spec;
  spec.executableContent = "";
  const fs::path empty = writeHelperBundle(folder.path() / "Empty.app", spec);
  spec.executableContent = std::string(200'000, 'a');
  const fs::path large = writeHelperBundle(folder.path() / "Large.app", spec);
  // Changes one byte far into the file while the identifier and version stay the same. The two
  // identities can then differ only through the digest, and only if it covers the content beyond
  // the first 150,000 bytes.
  spec.executableContent[150'000] = 'b';
  const fs::path oneByteOff = writeHelperBundle(folder.path() / "Other.app", spec);
  const PanelHelperBundleValidator validator = validatorWith(PanelHelperSignaturePolicy::development());

  const InstalledPanelHelperIdentity emptyIdentity = validator.validate(empty);
  // The expected digest is computed here independently with OpenSSL, so an empty executable must
  // yield the SHA-256 of zero bytes and not an error.
  InstalledPanelHelperIdentity::Digest emptyDigest{};
  ::SHA256(nullptr, 0, emptyDigest.data());
  EXPECT_EQ(emptyIdentity, (InstalledPanelHelperIdentity{testing::kFakeBundleIdentifier, "1.0.0", emptyDigest}));

  const InstalledPanelHelperIdentity largeIdentity = validator.validate(large);
  InstalledPanelHelperIdentity::Digest largeDigest{};
  const std::string content(200'000, 'a');
  ::SHA256(reinterpret_cast<const unsigned char*>(content.data()), content.size(), largeDigest.data());
  EXPECT_EQ(largeIdentity.executableSHA256, largeDigest);
  EXPECT_NE(validator.validate(oneByteOff), largeIdentity);
}

TEST(PanelHelperBundleValidatorTest, ReadableVersionsAreOneToFourPiecesOfAsciiDigits) {
  // The refused rows cover an empty string, empty pieces at the start, middle and end, a fifth
  // piece, letters, a leading blank, and U+0663, which is a digit in Unicode but not in ASCII.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"7", true},      {"1.2", true},   {"10.0.3.4", true}, {"", false},       {".1", false},
      {"1.", false},    {"1..2", false}, {"1.2.3.4.5", false}, {"1.0b2", false}, {"1.\u0663", false},
      {" 1", false},    {"0.8.0", true},
  };
  for (const auto& [version, readable] : cases) {
    EXPECT_EQ(PanelHelperBundleValidator::isReadableVersion(version), readable) << '"' << version << '"';
  }
}

// Signs with the signing tool, as a build would.
class PanelHelperSignatureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    keygen(privateKey_, publicKey_);
    keygen(otherPrivateKey_, otherPublicKey_);
  }

  // Runs the signing tool to its end and returns its exit status, so each step's files are
  // complete before the next step reads them.
  int runTool(const std::vector<std::string>& arguments) {
    testsupport::ChildProcess tool(ORVIN_CODESIGN_TOOL, arguments, folder_.path() / "tool.log");
    return tool.waitForExit();
  }
  // Returns nothing because ASSERT_EQ may only be used in a function returning void; signedBundle
  // returns a path and therefore uses EXPECT_EQ.
  void keygen(const fs::path& privateKey, const fs::path& publicKey) {
    ASSERT_EQ(runTool({"keygen", privateKey.string(), publicKey.string()}), 0);
  }
  fs::path signedBundle(const std::string& name, const fs::path& privateKey) {
    const fs::path bundle = writeHelperBundle(folder_.path() / name);
    // Has to be written before signing so that the signature covers it. The changed-bundle case
    // later rewrites exactly this file.
    testing::writeFileText(bundle / "Contents/Frameworks/Nested.framework/Nested", "nested code");
    EXPECT_EQ(runTool({"sign", bundle.string(), privateKey.string()}), 0);
    return bundle;
  }

  // Declared before the key paths because members are initialised in declaration order and the
  // paths are built from this folder.
  testsupport::TemporaryFolder folder_{"signature"};
  fs::path privateKey_ = folder_.path() / "test.key";
  fs::path publicKey_ = folder_.path() / "test.pub";
  fs::path otherPrivateKey_ = folder_.path() / "other.key";
  fs::path otherPublicKey_ = folder_.path() / "other.pub";
};

TEST_F(PanelHelperSignatureTest, ReleaseAcceptsOnlyAnUnchangedBundleSignedWithTheTrustedKey) {
  const fs::path good = signedBundle("Good.app", privateKey_);
  const fs::path changed = signedBundle("Changed.app", privateKey_);
  // Alters nested code after signing and leaves the main executable and Info.plist alone, so the
  // rejection shows that the signature covers the whole bundle.
  testing::writeFileText(changed / "Contents/Frameworks/Nested.framework/Nested", "nested code, changed");
  const fs::path otherKey = signedBundle("OtherKey.app", otherPrivateKey_);
  const fs::path unsignedBundle = writeHelperBundle(folder_.path() / "Unsigned.app");

  // The policy takes the text of the public key, not the path of its file.
  const auto release = validatorWith(PanelHelperSignaturePolicy::release(testing::readFileText(publicKey_)));
  const auto development = validatorWith(PanelHelperSignaturePolicy::development());
  const std::vector<std::pair<fs::path, std::optional<Kind>>> releaseCases = {
      {good, std::nullopt},
      {changed, Kind::codeSignatureRejected},
      {otherKey, Kind::codeSignatureRejected},
      {unsignedBundle, Kind::codeSignatureRejected},
  };
  for (const auto& [bundle, expected] : releaseCases) {
    SCOPED_TRACE(bundle.filename().string());
    EXPECT_EQ(failureOf(release, bundle), expected);
    // The development policy accepts all four bundles, which shows that their layout is valid and
    // that the release rejections come from the signature alone.
    EXPECT_EQ(failureOf(development, bundle), std::nullopt);
  }
  // The tool's own verdict must agree with the validator: exit status 0 for the intact bundle and
  // 1 for the changed one.
  EXPECT_EQ(runTool({"verify", good.string(), publicKey_.string()}), 0);
  EXPECT_EQ(runTool({"verify", changed.string(), publicKey_.string()}), 1);
}

TEST_F(PanelHelperSignatureTest, ReleaseWithARequirementThatIsNoKeyRejectsEvenASignedBundle) {
  const fs::path good = signedBundle("Good.app", privateKey_);
  // The policy and validator are created before failureOf is entered, so they must accept this
  // text without throwing. The rejection comes from validating the bundle.
  EXPECT_EQ(failureOf(validatorWith(PanelHelperSignaturePolicy::release("anchor apple")), good),
            Kind::codeSignatureRejected);
}

}  // namespace
}  // namespace varda::panelkit
