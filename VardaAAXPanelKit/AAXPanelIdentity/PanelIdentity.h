// PanelIdentity: who a panel product is to the host and to the system: the names the host lists
// the panel effect under, the manufacturer's code and name, the product's four-character codes,
// the product's bundle identifier (and the two effect identifiers derived from it), an optional
// insert twin with codes and names of its own, the package names, the log subsystem and the
// preferences domain.
//
// A product declares one identity as a constant of its panel declaration; the plug-in declares
// the same values to the host, the helper's packaging names are derived from it
// (PanelDaemonPackaging) and the build manifest records it. Construction checks only what the
// member types enforce themselves (codes, name lists); the build rules run in validatedForBuild.
//
// An immutable value compared field-wise (texts under canonical equivalence); any thread may use it.
#pragma once

#include <optional>
#include <string>

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"
#include "VardaAAXPanelKit/AAXPanelIdentity/FourCharID.h"
#include "VardaAAXPanelKit/AAXPanelIdentity/PanelNames.h"

namespace varda::panelkit {

class PanelIdentity {
 public:
  static constexpr std::string_view kPanelEffectSuffix = ".panel";
  static constexpr std::string_view kInsertEffectSuffix = ".insert";

  // The manufacturer's code and its name as the host shows it. Coded as "id" and "name".
  struct Manufacturer {
    FourCharID id;
    std::string name;

    static Manufacturer decode(const platform::Decoder& decoder);
    platform::Value encode() const;
    friend bool operator==(const Manufacturer& a, const Manufacturer& b);
  };

  // An effect's product code and native plug-in code. Coded as "id" and "native".
  struct Product {
    FourCharID id;
    FourCharID native;

    static Product decode(const platform::Decoder& decoder);
    platform::Value encode() const;
    friend bool operator==(const Product&, const Product&) = default;
  };

  // The second effect a product may ship beside the panel: an insert with its own codes and names.
  // Coded as "product" and "name".
  class InsertTwin {
   public:
    // The only way to make one; nothing is checked.
    static InsertTwin development(Product product, PanelNames name) { return InsertTwin(product, std::move(name)); }

    const Product& product() const { return product_; }
    const PanelNames& name() const { return name_; }

    static InsertTwin decode(const platform::Decoder& decoder);
    platform::Value encode() const;
    friend bool operator==(const InsertTwin&, const InsertTwin&) = default;

   private:
    InsertTwin(Product product, PanelNames name) : product_(product), name_(std::move(name)) {}

    Product product_;
    PanelNames name_;
  };

  // Absent packageNames become `names`; absent logSubsystem and preferencesDomain become
  // `bundleID`. Nothing is checked.
  PanelIdentity(PanelNames names, Manufacturer manufacturer, Product product, std::string bundleID,
                std::optional<InsertTwin> insert = std::nullopt, std::optional<PanelNames> packageNames = std::nullopt,
                std::optional<std::string> logSubsystem = std::nullopt,
                std::optional<std::string> preferencesDomain = std::nullopt);

  const PanelNames& names() const { return names_; }
  const Manufacturer& manufacturer() const { return manufacturer_; }
  const Product& product() const { return product_; }
  const std::string& bundleID() const { return bundleID_; }
  const std::optional<InsertTwin>& insert() const { return insert_; }
  const PanelNames& packageNames() const { return packageNames_; }
  const std::string& logSubsystem() const { return logSubsystem_; }
  const std::string& preferencesDomain() const { return preferencesDomain_; }

  // bundleID followed by ".panel" and by ".insert".
  std::string panelEffectID() const { return bundleID_ + std::string(kPanelEffectSuffix); }
  std::string insertEffectID() const { return bundleID_ + std::string(kInsertEffectSuffix); }

  // The build rules, in this order: bundleID, logSubsystem and preferencesDomain are reverse-DNS
  // identifiers, the manufacturer's name is a non-empty text without NUL. Throws the first
  // PanelIdentityValidationError met.
  void validatedForBuild() const;

  // Every key required except "insert" (absent or null: no twin); codes and name lists are
  // checked, the build rules are not.
  static PanelIdentity decode(const platform::Decoder& decoder);
  // All keys, the resolved package names, log subsystem and preferences domain included; "insert"
  // only when there is a twin.
  platform::Value encode() const;

  friend bool operator==(const PanelIdentity& a, const PanelIdentity& b);

 private:
  PanelNames names_;
  Manufacturer manufacturer_;
  Product product_;
  std::string bundleID_;
  std::optional<InsertTwin> insert_;
  PanelNames packageNames_;
  std::string logSubsystem_;
  std::string preferencesDomain_;
};

}  // namespace varda::panelkit
