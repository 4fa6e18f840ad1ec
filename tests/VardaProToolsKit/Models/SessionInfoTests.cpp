/*
 * Checks session facts (name, optional path, sample rate and bit depth) as comparable values and
 * in their stored form. The path is stored as a percent-encoded file URL, so much of the work is
 * in the round trip and in which URLs are refused. The same encoded value also goes through JSON
 * and the binary property list.
 */
#include "VardaProToolsKit/Models/SessionInfo.h"

#include <gtest/gtest.h>

#include <string>

#include "Platform/Coding/BinaryPropertyList.h"
#include "Platform/Coding/JsonCoding.h"

namespace varda::protools {
namespace {

using platform::JsonCoding;

SessionInfo decodeInfo(std::string_view json) { return platform::decodeValue<SessionInfo>(JsonCoding::read(json)); }

TEST(SessionInfoTest, EqualityComparesAllFourFields) {
  const SessionInfo base{"Song", std::filesystem::path("/Sessions/Song/Song.ptx"), 48000, 24};
  // Each unequal row changes one field of `base`. The doubled slash matters: std::filesystem::path
  // compares element by element and would call the two paths equal, so equality here has to go by
  // the spelling.
  const struct {
    const char* what;
    SessionInfo other;
    bool equal;
  } cases[] = {
      {"the same facts", base, true},
      {"one path absent", {"Song", std::nullopt, 48000, 24}, false},
      {"another path", {"Song", std::filesystem::path("/Sessions/Song/Song 2.ptx"), 48000, 24}, false},
      {"the same path spelled differently", {"Song", std::filesystem::path("/Sessions//Song/Song.ptx"), 48000, 24}, false},
      {"another bit depth", {"Song", base.path, 48000, 32}, false},
      {"another sample rate", {"Song", base.path, 44100, 24}, false},
      {"another name", {"song", base.path, 48000, 24}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(base == c.other, c.equal);
  }
  EXPECT_EQ((SessionInfo{"Song", std::nullopt, 48000, 24}), (SessionInfo{"Song", std::nullopt, 48000, 24}));
  // Names that differ only in how the accent is composed are equal, though their bytes differ.
  EXPECT_EQ((SessionInfo{"Caf\u00e9", std::nullopt, 48000, 24}), (SessionInfo{"Cafe\u0301", std::nullopt, 48000, 24}));
}

TEST(SessionInfoTest, JsonFormWritesThePathAsAFileUrlAndLeavesAnAbsentPathOut) {
  // The path holds characters a URL must escape: the accented letter becomes its UTF-8 bytes
  // %C3%A9, the space %20, "#" %23 and "%" %25. Left bare, "#" would start a fragment and "%" an
  // escape. JSON then writes each slash as "\/".
  const SessionInfo info{"Mix 1", std::filesystem::path("/Sessions/Caf\u00e9 #1/Mix 1%.ptx"), 96000, 32};
  const std::string json = JsonCoding::write(info.encode());
  EXPECT_EQ(json,
            R"({"name":"Mix 1","path":"file:\/\/\/Sessions\/Caf%C3%A9%20%231\/Mix%201%25.ptx","sampleRate":96000,)"
            R"("bitDepth":32})");
  EXPECT_EQ(decodeInfo(json), info);
  EXPECT_EQ(platform::decodeValue<SessionInfo>(platform::BinaryPropertyList::decode(platform::BinaryPropertyList::encode(
                info.encode()))),
            info);

  // With no path the key is left out, not written as null; on reading, a null counts as absent.
  const SessionInfo noPath{"Untitled", std::nullopt, 44100, 24};
  EXPECT_EQ(JsonCoding::write(noPath.encode()), R"({"name":"Untitled","sampleRate":44100,"bitDepth":24})");
  EXPECT_EQ(decodeInfo(R"({"name":"Untitled","path":null,"sampleRate":44100,"bitDepth":24})"), noPath);
  // The host "localhost" is accepted as the local machine, and an escape may use lowercase hex:
  // %2f is decoded to a slash, giving /a/b.
  EXPECT_EQ(decodeInfo(R"({"name":"A","path":"file://localhost/a%2fb","sampleRate":1,"bitDepth":2})").path,
            std::filesystem::path("/a/b"));
}

TEST(SessionInfoTest, JsonFormRefusesMissingFactsAndPathsThatAreNoFileUrls) {
  // A missing path is no error and so is not listed, but a path that is present must be a valid
  // file URL. Refused are a bare path, another scheme, a foreign host, a cut-off or non-hex
  // escape, an escaped zero byte and a number.
  for (const char* json : {
           R"({"path":"file:///a","sampleRate":48000,"bitDepth":24})",
           R"({"name":"A","sampleRate":48000})",
           R"({"name":"A","bitDepth":24})",
           R"({"name":"A","path":"/Sessions/A.ptx","sampleRate":48000,"bitDepth":24})",
           R"({"name":"A","path":"http://host/a","sampleRate":48000,"bitDepth":24})",
           R"({"name":"A","path":"file://host/a","sampleRate":48000,"bitDepth":24})",
           R"({"name":"A","path":"file:///a%2","sampleRate":48000,"bitDepth":24})",
           R"({"name":"A","path":"file:///a%zz","sampleRate":48000,"bitDepth":24})",
           R"({"name":"A","path":"file:///a%00b","sampleRate":48000,"bitDepth":24})",
           R"({"name":"A","path":7,"sampleRate":48000,"bitDepth":24})",
       }) {
    SCOPED_TRACE(json);
    EXPECT_THROW(decodeInfo(json), platform::DecodingError);
  }
}

}  // namespace
}  // namespace varda::protools
