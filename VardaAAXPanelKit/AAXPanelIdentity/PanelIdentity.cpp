#include "VardaAAXPanelKit/AAXPanelIdentity/PanelIdentity.h"

#include <utility>

#include "Platform/Coding/Encoder.h"
#include "Platform/Text/Normalization.h"
#include "VardaAAXPanelKit/AAXPanelIdentity/PanelIdentityDomainValidator.h"

namespace varda::panelkit {
namespace {

using platform::sameText;

}  // namespace

PanelIdentity::Manufacturer PanelIdentity::Manufacturer::decode(const platform::Decoder& decoder) {
  decoder.container();
  return Manufacturer{decoder.decode<FourCharID>("id"), decoder.decode<std::string>("name")};
}

platform::Value PanelIdentity::Manufacturer::encode() const {
  return platform::KeyedEncoder().encode("id", id).encode("name", name).value();
}

bool operator==(const PanelIdentity::Manufacturer& a, const PanelIdentity::Manufacturer& b) {
  return a.id == b.id && sameText(a.name, b.name);
}

PanelIdentity::Product PanelIdentity::Product::decode(const platform::Decoder& decoder) {
  decoder.container();
  return Product{decoder.decode<FourCharID>("id"), decoder.decode<FourCharID>("native")};
}

platform::Value PanelIdentity::Product::encode() const {
  return platform::KeyedEncoder().encode("id", id).encode("native", native).value();
}

PanelIdentity::InsertTwin PanelIdentity::InsertTwin::decode(const platform::Decoder& decoder) {
  decoder.container();
  return InsertTwin(decoder.decode<Product>("product"), decoder.decode<PanelNames>("name"));
}

platform::Value PanelIdentity::InsertTwin::encode() const {
  return platform::KeyedEncoder().encode("product", product_).encode("name", name_).value();
}

PanelIdentity::PanelIdentity(PanelNames names, Manufacturer manufacturer, Product product, std::string bundleID,
                             std::optional<InsertTwin> insert, std::optional<PanelNames> packageNames,
                             std::optional<std::string> logSubsystem, std::optional<std::string> preferencesDomain)
    : names_(names),
      manufacturer_(std::move(manufacturer)),
      product_(product),
      bundleID_(std::move(bundleID)),
      insert_(std::move(insert)),
      packageNames_(packageNames ? std::move(*packageNames) : std::move(names)),
      logSubsystem_(logSubsystem ? std::move(*logSubsystem) : bundleID_),
      preferencesDomain_(preferencesDomain ? std::move(*preferencesDomain) : bundleID_) {}

void PanelIdentity::validatedForBuild() const { PanelIdentityDomainValidator::validateIdentity(*this); }

PanelIdentity PanelIdentity::decode(const platform::Decoder& decoder) {
  decoder.container();
  return PanelIdentity(decoder.decode<PanelNames>("names"), decoder.decode<Manufacturer>("manufacturer"),
                       decoder.decode<Product>("product"), decoder.decode<std::string>("bundleID"),
                       decoder.decodeIfPresent<InsertTwin>("insert"), decoder.decode<PanelNames>("packageNames"),
                       decoder.decode<std::string>("logSubsystem"), decoder.decode<std::string>("preferencesDomain"));
}

platform::Value PanelIdentity::encode() const {
  return platform::KeyedEncoder()
      .encode("names", names_)
      .encode("manufacturer", manufacturer_)
      .encode("product", product_)
      .encode("bundleID", bundleID_)
      .encodeIfPresent("insert", insert_)
      .encode("packageNames", packageNames_)
      .encode("logSubsystem", logSubsystem_)
      .encode("preferencesDomain", preferencesDomain_)
      .value();
}

bool operator==(const PanelIdentity& a, const PanelIdentity& b) {
  return a.names_ == b.names_ && a.manufacturer_ == b.manufacturer_ && a.product_ == b.product_ &&
         sameText(a.bundleID_, b.bundleID_) && a.insert_ == b.insert_ && a.packageNames_ == b.packageNames_ &&
         sameText(a.logSubsystem_, b.logSubsystem_) && sameText(a.preferencesDomain_, b.preferencesDomain_);
}

}  // namespace varda::panelkit
