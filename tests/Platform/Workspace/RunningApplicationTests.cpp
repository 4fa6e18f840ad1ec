/*
 * Fixes the stored JSON form of a running application's entry and what is refused when writing and
 * reading it. encode() throws std::invalid_argument for an entry that breaks the rules, whereas
 * decode() answers an empty optional for malformed text, so a reader can pass over a bad document
 * without catching anything. Both sides require a well-formed identifier, a positive pid and
 * absolute paths. The tests start from one valid entry and mostly change a single field.
 */
#include "Platform/Workspace/RunningApplication.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>

namespace platform {
namespace {

// A valid entry with bundlePath left unset, so that key is absent from its encoded form.
RunningApplication sample() {
  RunningApplication application;
  application.bundleIdentifier = "com.avid.ProTools";
  application.pid = 4242;
  application.accessibilityEndpoint = "/run/user/1000/protools.ax";
  // Given in whole milliseconds, the unit of the stored number, so the value read back can compare
  // equal.
  application.launchTime = Clock::WallTime(std::chrono::milliseconds(1765929600123));
  return application;
}

TEST(RunningApplicationTest, StoredFormIsCompactInKeyOrderAndReadsBack) {
  const RunningApplication application = sample();
  // The text is compared exactly, which makes key order and the absence of spaces part of the
  // format.
  EXPECT_EQ(application.encode(),
            R"({"bundleIdentifier":"com.avid.ProTools","pid":4242,)"
            R"("accessibilityEndpoint":"/run/user/1000/protools.ax","launchTime":1765929600123})");
  EXPECT_EQ(RunningApplication::decode(application.encode()), application);
  // The pid in the name keeps two processes of the same application in separate files.
  EXPECT_EQ(application.fileName(), "com.avid.ProTools.4242.json");

  RunningApplication withoutEndpoint = application;
  // An unset optional is left out of the document, not written as null.
  withoutEndpoint.accessibilityEndpoint.reset();
  EXPECT_EQ(withoutEndpoint.encode(),
            R"({"bundleIdentifier":"com.avid.ProTools","pid":4242,"launchTime":1765929600123})");
  EXPECT_EQ(RunningApplication::decode(withoutEndpoint.encode()), withoutEndpoint);

  RunningApplication withBundle = application;
  withBundle.bundlePath = "/opt/apps/Pro Tools.app";
  EXPECT_EQ(withBundle.encode(),
            R"({"bundleIdentifier":"com.avid.ProTools","pid":4242,)"
            R"("accessibilityEndpoint":"/run/user/1000/protools.ax","bundlePath":"/opt/apps/Pro Tools.app",)"
            R"("launchTime":1765929600123})");
  EXPECT_EQ(RunningApplication::decode(withBundle.encode()), withBundle);
}

TEST(RunningApplicationTest, BundleIdentifiers) {
  struct Case {
    std::string identifier;
    bool valid;
  };
  // Accepted are ASCII letters, digits and hyphens in parts separated by single dots, with no dot
  // at either end. The two long entries test the length limit from both sides: the maximum passes
  // and one more fails. The identifier becomes part of a file name, so a slash must not get
  // through. The NUL entry passes its length of 9, since a plain literal would end at the NUL.
  const Case cases[] = {
      {"com.avid.ProTools", true},
      {"com.avid.ProToolsDeveloper", true},
      {"com.varda-audio.Orvin2", true},
      {"x", true},
      {std::string(RunningApplication::kMaxBundleIdentifierLength, 'a'), true},
      {std::string(RunningApplication::kMaxBundleIdentifierLength + 1, 'a'), false},
      {"", false},
      {".com.avid", false},
      {"com.avid.", false},
      {"com..avid", false},
      {"com/avid", false},
      {"com.avid ProTools", false},
      {"com.avid_ProTools", false},
      {std::string("com.av\0id", 9), false},
      {"com.\xC3\xA9vid", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RunningApplication::isValidBundleIdentifier(c.identifier), c.valid) << c.identifier;
  }
}

TEST(RunningApplicationTest, RefusesToWriteAnInvalidEntry) {
  RunningApplication badIdentifier = sample();
  // fileName() starts with the identifier, so this value would lead out of the folder it is joined
  // to.
  badIdentifier.bundleIdentifier = "../escape";
  EXPECT_THROW(badIdentifier.encode(), std::invalid_argument);
  RunningApplication badPid = sample();
  // Zero is the nearest value below the valid range, since pids start at 1.
  badPid.pid = 0;
  EXPECT_THROW(badPid.encode(), std::invalid_argument);
  RunningApplication relativeEndpoint = sample();
  relativeEndpoint.accessibilityEndpoint = "run/protools.ax";
  EXPECT_THROW(relativeEndpoint.encode(), std::invalid_argument);
  RunningApplication relativeBundle = sample();
  relativeBundle.bundlePath = "Pro Tools.app";
  EXPECT_THROW(relativeBundle.encode(), std::invalid_argument);
}

TEST(RunningApplicationTest, ReadingRefusesEveryMalformedDocument) {
  // The entries cover text that is not an object, missing keys, wrong types, relative or empty
  // paths and numbers out of range. 2147483648 is one more than a 32-bit signed pid can hold. The
  // lowest signed 64-bit launchTime is refused although it fits its type, while the small negative
  // value at the end of this test is accepted. The last entry lacks its closing brace.
  const std::string documents[] = {
      "",
      "not json",
      "[]",
      "\"com.avid.ProTools\"",
      R"({"pid":1,"launchTime":0})",
      R"({"bundleIdentifier":"com.avid.ProTools","launchTime":0})",
      R"({"bundleIdentifier":"com.avid.ProTools","pid":1})",
      R"({"bundleIdentifier":7,"pid":1,"launchTime":0})",
      R"({"bundleIdentifier":"com.avid.ProTools","pid":"1","launchTime":0})",
      R"({"bundleIdentifier":"com.avid.ProTools","pid":1.5,"launchTime":0})",
      R"({"bundleIdentifier":"com.avid.ProTools","pid":1,"launchTime":"today"})",
      R"({"bundleIdentifier":"com.avid.ProTools","pid":1,"launchTime":0,"accessibilityEndpoint":3})",
      R"({"bundleIdentifier":"com.avid.ProTools","pid":1,"launchTime":0,"accessibilityEndpoint":"relative"})",
      R"({"bundleIdentifier":"com.avid.ProTools","pid":1,"launchTime":0,"accessibilityEndpoint":""})",
      R"({"bundleIdentifier":"com.avid.ProTools","pid":1,"launchTime":0,"bundlePath":["/a.app"]})",
      R"({"bundleIdentifier":"com.avid.ProTools","pid":1,"launchTime":0,"bundlePath":"Pro Tools.app"})",
      // pids that kill() would read as process groups or that do not fit
      R"({"bundleIdentifier":"com.avid.ProTools","pid":0,"launchTime":0})",
      R"({"bundleIdentifier":"com.avid.ProTools","pid":-1,"launchTime":0})",
      R"({"bundleIdentifier":"com.avid.ProTools","pid":2147483648,"launchTime":0})",
      R"({"bundleIdentifier":"com.avid.ProTools","pid":18446744073709551615,"launchTime":0})",
      R"({"bundleIdentifier":"com.avid.ProTools","pid":1,"launchTime":18446744073709551615})",
      R"({"bundleIdentifier":"com.avid.ProTools","pid":1,"launchTime":-9223372036854775808})",
      R"({"bundleIdentifier":"../../etc","pid":1,"launchTime":0})",
      R"({"bundleIdentifier":"com.avid.ProTools","pid":1,"launchTime":0)",
  };
  for (const std::string& document : documents) {
    EXPECT_FALSE(RunningApplication::decode(document).has_value()) << document;
  }

  // The size bound holds even for an otherwise good document.
  std::string padded = sample().encode();
  // Position 1 is just behind the opening brace, so the result is still valid JSON. The padding
  // alone is as long as the limit, and since unknown keys are ignored, only the size can cause the
  // refusal.
  padded.insert(1, R"("padding":")" + std::string(RunningApplication::kMaxDocumentSize, 'x') + "\",");
  EXPECT_FALSE(RunningApplication::decode(padded).has_value());
  // Unknown keys are ignored.
  EXPECT_TRUE(RunningApplication::decode(
                  R"({"extra":[1,2],"bundleIdentifier":"com.avid.ProTools","pid":1,"launchTime":-5})")
                  .has_value());
}

}  // namespace
}  // namespace platform
