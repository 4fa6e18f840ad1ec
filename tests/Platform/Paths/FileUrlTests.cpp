/*
 * Checks how a local path turns into a file URL and back: percent-escaping by byte, refusal of
 * anything but a plain local file URL, and equality. FileUrl::parse reports bad text as an empty
 * optional, while decoding the same kind of text surfaces a DecodingError. Paths are compared
 * through native(), because std::filesystem::path equality goes by elements and would hide a
 * doubled slash.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Platform/Paths/FileUrl.h"
#include "tests/Support/RecordCodingSupport.h"

namespace platform {
namespace {

using namespace testsupport;

TEST(FileUrlTest, PathsAreEscapedAndReadBack) {
  const struct {
    const char* path;
    const char* url;
  } cases[] = {
      {"/Sessions/Mix 1.ptx", "file:///Sessions/Mix%201.ptx"},
      {"/Sessions/", "file:///Sessions/"},  // a folder keeps its trailing slash
      {"/a/Caf\xC3\xA9/100%?#.ptx", "file:///a/Caf%C3%A9/100%25%3F%23.ptx"},
      {"/keep-._~!$&'()*+,;=:@", "file:///keep-._~!$&'()*+,;=:@"},
  };
  for (const auto& c : cases) {
    const FileUrl url{std::filesystem::path(c.path)};
    EXPECT_EQ(url.absoluteString(), c.url);
    const auto parsed = FileUrl::parse(c.url);
    ASSERT_TRUE(parsed) << c.url;
    EXPECT_EQ(parsed->path().native(), c.path);
    EXPECT_EQ(*parsed, url);
  }
  // The localhost host is dropped and lower-case hex is read too: %2f becomes a slash, so x%2fy
  // gives /x/y.
  EXPECT_EQ(FileUrl::parse("file://localhost/x%2fy")->path().native(), "/x/y");
  EXPECT_TRUE(FileUrl(std::filesystem::path("relative/name")).path().is_absolute());
}

TEST(FileUrlTest, OnlyLocalFileUrlsAreAccepted) {
  for (const char* text : {"", "/Sessions/a.ptx", "http://host/a", "file:/a", "file://server/a", "file://localhostx/a",
                           "file://", "file:///a?b", "file:///a#b", "file:///a%2", "file:///a%zz", "file:///a%00b",
                           "FILE:///a"}) {
    EXPECT_EQ(FileUrl::parse(text), std::nullopt) << text;
  }
  // A raw NUL (a property list string can hold one) is refused like its escaped form.
  EXPECT_EQ(FileUrl::parse(std::string("file:///\0sers/a", 16)), std::nullopt);
  // A string with a foreign host is corrupt data; a number, which is no string, is a type
  // mismatch.
  const DecodingError error = failureOf<FileUrl>(R"("file://server/share")");
  EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
  EXPECT_EQ(error.debugDescription(), "Invalid URL string.");
  EXPECT_EQ(failureOf<FileUrl>("7").kind(), DecodingError::Kind::typeMismatch);
}

TEST(FileUrlTest, EqualityIsThePathSpelling) {
  // %62 is the letter b, so both sides hold /a/b although the URL texts differ.
  EXPECT_EQ(FileUrl(std::filesystem::path("/a/b")), *FileUrl::parse("file:///a/%62"));
  EXPECT_NE(FileUrl(std::filesystem::path("/a/b")), FileUrl(std::filesystem::path("/a/b/")));
  EXPECT_NE(FileUrl(std::filesystem::path("/a/b")), FileUrl(std::filesystem::path("/a//b")));
}

}  // namespace
}  // namespace platform
