/*
 * Checks GzipArchive from inside and outside: the fixed header, the trailer with checksum and
 * length, the round trip through inflate, and acceptance by the gzip tools. Damaged, truncated or
 * oversized input must come back as nullopt, not as partial text.
 */
#include "Orvin2PanelDaemon/CoreServices/Diagnostics/GzipArchive.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/Orvin2PanelDaemon/CoreServices/Diagnostics/DiagnosticsTestSupport.h"
#include "tests/Orvin2PanelDaemon/Support/DaemonTestSupport.h"

namespace orvin2 {
namespace {

TEST(GzipArchiveTest, EmptyInputGivesTheTwentyByteMember) {
  // The explicit length is needed because the text holds zero bytes, at which a plain C string
  // would end. The 20 bytes are 10 of header, 2 of empty deflate data and 8 of trailer.
  const std::string expected("\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\xFF\x03\x00\x00\x00\x00\x00\x00\x00\x00\x00", 20);
  EXPECT_EQ(GzipArchive::gzip(""), expected);
  EXPECT_EQ(GzipArchive::rawDeflate(""), std::string("\x03\x00", 2));
}

TEST(GzipArchiveTest, TheChecksumIsGzipsCrc32) {
  EXPECT_EQ(GzipArchive::crc32(""), 0u);
  EXPECT_EQ(GzipArchive::crc32("123456789"), 0xCBF43926u);
}

TEST(GzipArchiveTest, TheMemberHasTheFixedHeaderAndTheLittleEndianTrailer) {
  std::string text;
  for (int i = 0; i < 5000; ++i) text += "100000.100 pt e Session probe failed \xE2\x80\xA6\n";
  const auto archive = GzipArchive::gzip(text);
  ASSERT_TRUE(archive.has_value());
  EXPECT_EQ(archive->substr(0, 10), std::string("\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\xFF", 10));
  // The step through unsigned char keeps bytes of 0x80 and above from being sign-extended, which
  // would set the upper bits of the assembled number.
  const auto byteAt = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>((*archive)[i])); };
  const std::size_t n = archive->size();
  // Lowest byte first: the bytes 78 56 34 12 read as 0x12345678.
  const std::uint32_t crc = byteAt(n - 8) | byteAt(n - 7) << 8 | byteAt(n - 6) << 16 | byteAt(n - 5) << 24;
  const std::uint32_t size = byteAt(n - 4) | byteAt(n - 3) << 8 | byteAt(n - 2) << 16 | byteAt(n - 1) << 24;
  EXPECT_EQ(crc, GzipArchive::crc32(text));
  EXPECT_EQ(size, text.size());
  EXPECT_LT(n, text.size() / 10) << "repetitive text compresses";
  EXPECT_EQ(GzipArchive::inflate(*archive, text.size()), text);
  // The limit may equal the real size, as the line before shows, but one byte less fails outright.
  EXPECT_EQ(GzipArchive::inflate(*archive, text.size() - 1), std::nullopt) << "bounded expansion";
}

TEST(GzipArchiveTest, TheGzipToolsAcceptTheArchive) {
  daemontest::ScopedTemporaryFolder folder;
  const std::string text = "091502.117 pt e first\n091502.118 kp i second\n";
  const auto file = folder.path() / "orvin2-20250314.log.gz";
  daemontest::writeFile(file, GzipArchive::gzip(text).value());
  EXPECT_TRUE(daemontest::archiveIsIntact(file));
  EXPECT_EQ(daemontest::archiveContents(file), text);
}

TEST(GzipArchiveTest, DamagedArchivesDoNotInflate) {
  std::string archive = GzipArchive::gzip("some log text\n").value();
  EXPECT_EQ(GzipArchive::inflate(archive.substr(0, archive.size() - 3), 1024), std::nullopt) << "truncated";
  // Eight bytes from the end the stored checksum begins, so the compressed data stays whole and
  // only the comparison can fail.
  archive[archive.size() - 8] ^= 0x01;
  EXPECT_EQ(GzipArchive::inflate(archive, 1024), std::nullopt) << "checksum mismatch";
  EXPECT_EQ(GzipArchive::inflate("", 1024), std::nullopt);
}

}  // namespace
}  // namespace orvin2
