/*
 * Brings text into one of three normal forms through ICU and compares texts by their NFC bytes.
 * Each conversion runs through normalized, which returns ASCII at once, repairs other input where
 * needed and rewrites it only if the quick check does not find it in the wanted form already.
 */
#include "Platform/Text/Normalization.h"

#include "Platform/Text/IcuText.h"
#include "Platform/Text/Utf8.h"

#include <unicode/bytestream.h>
#include <unicode/normalizer2.h>

namespace platform {
namespace {

enum class Form { nfc, nfd, nfkd };

const icu::Normalizer2& normalizer(Form form) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* instance = nullptr;
  switch (form) {
    case Form::nfc: instance = icu::Normalizer2::getNFCInstance(status); break;
    case Form::nfd: instance = icu::Normalizer2::getNFDInstance(status); break;
    case Form::nfkd: instance = icu::Normalizer2::getNFKDInstance(status); break;
  }
  // A failed lookup may leave no instance, so the status is checked before the dereference. ICU
  // owns the instance; it must not be deleted.
  icutext::check(status, "Normalizer2 instance");
  return *instance;
}

std::string normalized(std::string_view text, Form form) {
  // ASCII is in every normal form; most names are plain ASCII.
  if (Utf8::isAscii(text)) return std::string(text);
  const std::string valid = Utf8::repaired(text);
  const icu::Normalizer2& n = normalizer(form);
  UErrorCode status = U_ZERO_ERROR;
  const icu::StringPiece piece = icutext::toPiece(valid);
  if (n.isNormalizedUTF8(piece, status) && U_SUCCESS(status)) return valid;
  // A failed quick check is not fatal, but ICU functions do nothing when handed a failing status,
  // so it is cleared before the conversion.
  status = U_ZERO_ERROR;
  std::string out;
  icu::StringByteSink<std::string> sink(&out, static_cast<int32_t>(valid.size()));
  n.normalizeUTF8(0, piece, sink, nullptr, status);
  icutext::check(status, "normalizeUTF8");
  return out;
}

}  // namespace

std::string Normalization::toNFC(std::string_view text) { return normalized(text, Form::nfc); }
std::string Normalization::toNFD(std::string_view text) { return normalized(text, Form::nfd); }
std::string Normalization::toNFKD(std::string_view text) { return normalized(text, Form::nfkd); }

bool Normalization::canonicallyEqual(std::string_view a, std::string_view b) {
  if (a == b) return true;
  return toNFC(a) == toNFC(b);
}

// Composition affects the order: "e" plus a combining acute accent (65 CC 81) would sort before
// "f" (66) as bytes, but composed to C3 A9 it sorts after.
std::strong_ordering Normalization::compareCanonically(std::string_view a, std::string_view b) {
  // std::string compares bytes as unsigned values, and UTF-8 byte order is code point order.
  return toNFC(a) <=> toNFC(b);
}

}  // namespace platform
