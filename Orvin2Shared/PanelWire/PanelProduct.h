// PanelProduct: the maker's panel products, as the helper's account service names them.
//
// No message body carries a product; the helper's account service holds one value (orvin in this
// product's helper) and uses its raw text to name the product's schema on the account back-end.
// Travels as its raw text; any other text fails the reading.
#pragma once

#include "Platform/Coding/RawValueEnumeration.h"

namespace orvin2 {

enum class PanelProduct {
  orvin,  // this product
  marlo,  // the maker's other panel product
};
inline constexpr platform::RawValueTable<PanelProduct, 2> kPanelProductCases{
    "PanelProduct", {{{PanelProduct::orvin, "orvin"}, {PanelProduct::marlo, "marlo"}}}};
constexpr const auto& rawValueTable(PanelProduct) { return kPanelProductCases; }

}  // namespace orvin2
