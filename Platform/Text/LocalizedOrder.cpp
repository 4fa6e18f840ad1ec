#include "Platform/Text/LocalizedOrder.h"

#include "Platform/Text/IcuText.h"
#include "Platform/Text/Utf8.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/stsearch.h>
#include <unicode/tblcoll.h>

#include <cstdint>
#include <memory>
#include <new>

namespace platform {

struct LocalizedOrder::Impl {
  std::unique_ptr<icu::Collator> order;              // tertiary strength, numeric
  std::unique_ptr<icu::RuleBasedCollator> matching;  // primary strength, not numeric: base letters only
};

namespace {

std::unique_ptr<icu::Collator> rootCollator(UColAttributeValue strength, UColAttributeValue numeric) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(icu::Locale::getRoot(), status));
  icutext::check(status, "Collator::createInstance");
  collator->setAttribute(UCOL_NUMERIC_COLLATION, numeric, status);
  collator->setAttribute(UCOL_NORMALIZATION_MODE, UCOL_ON, status);
  collator->setAttribute(UCOL_STRENGTH, strength, status);
  icutext::check(status, "Collator::setAttribute");
  return collator;
}

}  // namespace

LocalizedOrder::LocalizedOrder() : impl_(std::make_unique<Impl>()) {
  impl_->order = rootCollator(UCOL_TERTIARY, UCOL_ON);
  // String search does not support numeric collation; digits match digit for digit anyway.
  std::unique_ptr<icu::Collator> matching = rootCollator(UCOL_PRIMARY, UCOL_OFF);
  auto* ruleBased = dynamic_cast<icu::RuleBasedCollator*>(matching.get());
  if (ruleBased == nullptr) icutext::check(U_UNSUPPORTED_ERROR, "RuleBasedCollator for the root locale");
  matching.release();
  impl_->matching.reset(ruleBased);
}

LocalizedOrder::~LocalizedOrder() = default;
LocalizedOrder::LocalizedOrder(LocalizedOrder&&) noexcept = default;
LocalizedOrder& LocalizedOrder::operator=(LocalizedOrder&&) noexcept = default;

const LocalizedOrder& LocalizedOrder::shared() {
  static const LocalizedOrder order;
  return order;
}

std::weak_ordering LocalizedOrder::compare(std::string_view a, std::string_view b) const {
  // compareUTF8 reads ill-formed bytes as U+FFFD, as the kit's policy asks.
  UErrorCode status = U_ZERO_ERROR;
  const UCollationResult result = impl_->order->compareUTF8(icutext::toPiece(a), icutext::toPiece(b), status);
  icutext::check(status, "Collator::compareUTF8");
  if (result == UCOL_LESS) return std::weak_ordering::less;
  if (result == UCOL_GREATER) return std::weak_ordering::greater;
  return std::weak_ordering::equivalent;
}

bool LocalizedOrder::contains(std::string_view haystack, std::string_view needle) const {
  if (needle.empty()) return false;
  const icu::UnicodeString pattern = icutext::toUnicode(needle);
  const icu::UnicodeString text = icutext::toUnicode(haystack);
  if (text.isEmpty()) return false;
  // ICU does not promise that a string search leaves the collator it is given untouched, so each
  // search gets its own copy; copies share the immutable rule data and are cheap.
  std::unique_ptr<icu::RuleBasedCollator> collator(impl_->matching->clone());
  if (!collator) throw std::bad_alloc();
  UErrorCode status = U_ZERO_ERROR;
  icu::StringSearch search(pattern, text, collator.get(), nullptr, status);
  icutext::check(status, "StringSearch");
  const std::int32_t found = search.first(status);
  icutext::check(status, "StringSearch::first");
  return found != USEARCH_DONE;
}

}  // namespace platform
