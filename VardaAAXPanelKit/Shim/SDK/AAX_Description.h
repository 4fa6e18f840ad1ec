// AAX_Description: how a plug-in describes its effects to the host at registration. The host hands
// the plug-in a collection (ACFRegisterPlugin); the plug-in asks it for effect descriptors, fills
// them with names, categories, components (audio fields, the native process procedure and its
// properties), proc pointers, resources and properties, and adds them under their effect ids, then
// names its manufacturer and package.
//
// The interfaces are what the plug-in calls. The AAX_C* classes are the recording implementation
// both sides use: the host builds an AAX_CCollection (with the faults it wants to inject and its
// description host), the plug-in fills it, and the host reads back what was recorded. A collection
// owns every descriptor and property map it handed out.
//
// Not thread-safe: a description runs on one thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "VardaAAXPanelKit/Shim/SDK/AAX.h"

// The native process procedure: the host calls it on its audio thread with the contexts of all the
// instances to process, from `instancesBegin` up to (not including) `instancesEnd`.
using AAX_CProcessProc = void (*)(void* const instancesBegin[], const void* instancesEnd);
// A proc pointer: a function without arguments that creates one object of the effect.
using AAX_CProcPtr = void* (*)();

// The index of a context field, for the component's field calls: contexts hold one pointer per field.
#define AAX_FIELD_INDEX(contextType, member) \
  static_cast<AAX_CTypeID>(offsetof(contextType, member) / sizeof(void*))

class AAX_IFeatureInfo {
 public:
  virtual ~AAX_IFeatureInfo() = default;
  // The host's support level of the feature (AAX_eSupportLevel_Supported is 2).
  virtual AAX_Result SupportLevel(std::int32_t* level) const = 0;
};

class AAX_IDescriptionHost {
 public:
  virtual ~AAX_IDescriptionHost() = default;
  // A new feature-info object for `feature`, which the caller deletes; or a failed result.
  virtual AAX_Result AcquireFeatureProperties(AAX_CTypeID feature, AAX_IFeatureInfo** info) = 0;
};

class AAX_IPropertyMap {
 public:
  virtual ~AAX_IPropertyMap() = default;
  virtual AAX_Result AddProperty(AAX_CTypeID id, AAX_CPropertyValue value) = 0;
};

class AAX_IComponentDescriptor {
 public:
  virtual ~AAX_IComponentDescriptor() = default;
  virtual AAX_Result AddAudioIn(AAX_CTypeID field) = 0;
  virtual AAX_Result AddAudioOut(AAX_CTypeID field) = 0;
  virtual AAX_Result AddAudioBufferLength(AAX_CTypeID field) = 0;
  virtual AAX_Result AddPrivateData(AAX_CTypeID field, std::int32_t size, std::uint32_t options) = 0;
  virtual AAX_IPropertyMap* NewPropertyMap() = 0;
  // The native process procedure with its properties; the instance-initialisation and background
  // procedures and the procedure-id output are optional (null).
  virtual AAX_Result AddProcessProc_Native(AAX_CProcessProc proc, AAX_IPropertyMap* properties, void* initProc,
                                           void* backgroundProc, AAX_CTypeID* procID) = 0;

  template <class Context>
  AAX_Result AddProcessProc_Native(void (*proc)(Context* const[], const void*), AAX_IPropertyMap* properties,
                                   void* initProc, void* backgroundProc, AAX_CTypeID* procID) {
    return AddProcessProc_Native(reinterpret_cast<AAX_CProcessProc>(proc), properties, initProc, backgroundProc,
                                 procID);
  }
};

class AAX_IEffectDescriptor {
 public:
  virtual ~AAX_IEffectDescriptor() = default;
  virtual AAX_IComponentDescriptor* NewComponentDescriptor() = 0;
  virtual AAX_Result AddName(const char* name) = 0;
  virtual AAX_Result AddCategory(std::uint32_t category) = 0;
  virtual AAX_Result SetEffectRole(std::uint32_t role) = 0;
  virtual AAX_Result AddComponent(AAX_IComponentDescriptor* component) = 0;
  virtual AAX_Result AddProcPtr(AAX_CProcPtr create, AAX_CTypeID procID) = 0;
  virtual AAX_Result AddResourceInfo(AAX_CTypeID type, const char* info) = 0;
  virtual AAX_IPropertyMap* NewPropertyMap() = 0;
  virtual AAX_Result SetProperties(AAX_IPropertyMap* properties) = 0;
};

class AAX_ICollection {
 public:
  virtual ~AAX_ICollection() = default;
  // A new descriptor owned by the collection, or null when the host refuses one.
  virtual AAX_IEffectDescriptor* NewDescriptor() = 0;
  virtual AAX_Result AddEffect(const char* effectID, AAX_IEffectDescriptor* descriptor) = 0;
  virtual AAX_Result SetManufacturerName(const char* name) = 0;
  virtual AAX_Result AddPackageName(const char* name) = 0;
  virtual AAX_Result SetPackageVersion(std::uint32_t version) = 0;
  // The host's description services, or null when it offers none.
  virtual AAX_IDescriptionHost* DescriptionHost() = 0;
};

// ---- The recording implementation ----------------------------------------------------------------

class AAX_CPropertyMap final : public AAX_IPropertyMap {
 public:
  AAX_Result AddProperty(AAX_CTypeID id, AAX_CPropertyValue value) override;
  // The properties in the order they were added.
  const std::vector<std::pair<AAX_CTypeID, AAX_CPropertyValue>>& Properties() const { return properties_; }
  std::optional<AAX_CPropertyValue> Property(AAX_CTypeID id) const;

 private:
  std::vector<std::pair<AAX_CTypeID, AAX_CPropertyValue>> properties_;
};

class AAX_CComponentDescriptor final : public AAX_IComponentDescriptor {
 public:
  struct PrivateData {
    AAX_CTypeID field;
    std::int32_t size;
    std::uint32_t options;
  };

  using AAX_IComponentDescriptor::AddProcessProc_Native;
  AAX_Result AddAudioIn(AAX_CTypeID field) override;
  AAX_Result AddAudioOut(AAX_CTypeID field) override;
  AAX_Result AddAudioBufferLength(AAX_CTypeID field) override;
  AAX_Result AddPrivateData(AAX_CTypeID field, std::int32_t size, std::uint32_t options) override;
  AAX_IPropertyMap* NewPropertyMap() override;
  AAX_Result AddProcessProc_Native(AAX_CProcessProc proc, AAX_IPropertyMap* properties, void* initProc,
                                   void* backgroundProc, AAX_CTypeID* procID) override;

  std::optional<AAX_CTypeID> audioIn, audioOut, bufferLength;
  std::optional<PrivateData> privateData;
  AAX_CProcessProc processProc = nullptr;
  const AAX_CPropertyMap* processProperties = nullptr;

 private:
  std::vector<std::unique_ptr<AAX_CPropertyMap>> maps_;
};

class AAX_CEffectDescriptor final : public AAX_IEffectDescriptor {
 public:
  AAX_IComponentDescriptor* NewComponentDescriptor() override;
  AAX_Result AddName(const char* name) override;
  AAX_Result AddCategory(std::uint32_t category) override;
  AAX_Result SetEffectRole(std::uint32_t role) override;
  AAX_Result AddComponent(AAX_IComponentDescriptor* component) override;
  AAX_Result AddProcPtr(AAX_CProcPtr create, AAX_CTypeID procID) override;
  AAX_Result AddResourceInfo(AAX_CTypeID type, const char* info) override;
  AAX_IPropertyMap* NewPropertyMap() override;
  AAX_Result SetProperties(AAX_IPropertyMap* properties) override;

  // The creator registered under `procID`, or null.
  AAX_CProcPtr ProcPtr(AAX_CTypeID procID) const;

  std::vector<std::string> names;
  std::vector<std::uint32_t> categories;
  std::optional<std::uint32_t> role;
  std::vector<const AAX_CComponentDescriptor*> components;
  std::vector<std::pair<AAX_CTypeID, AAX_CProcPtr>> procPtrs;
  std::vector<std::pair<AAX_CTypeID, std::string>> resources;
  const AAX_CPropertyMap* properties = nullptr;

 private:
  // Component descriptors and maps are only ever handed out by this descriptor, so the casts in
  // AddComponent and SetProperties are checked against these lists.
  std::vector<std::unique_ptr<AAX_CComponentDescriptor>> ownedComponents_;
  std::vector<std::unique_ptr<AAX_CPropertyMap>> maps_;
};

// Faults a host can make its collection show, to see how the plug-in copes.
struct AAX_CCollectionFaults {
  // NewDescriptor answers null on these calls, counted from 1.
  std::set<int> refusedDescriptorCalls;
  // AddPackageName answers this result when it is not AAX_SUCCESS.
  AAX_Result packageNameResult = AAX_SUCCESS;
};

class AAX_CCollection final : public AAX_ICollection {
 public:
  struct Effect {
    std::string id;
    const AAX_CEffectDescriptor* descriptor;
  };

  explicit AAX_CCollection(AAX_IDescriptionHost* host = nullptr, AAX_CCollectionFaults faults = {});

  AAX_IEffectDescriptor* NewDescriptor() override;
  AAX_Result AddEffect(const char* effectID, AAX_IEffectDescriptor* descriptor) override;
  AAX_Result SetManufacturerName(const char* name) override;
  AAX_Result AddPackageName(const char* name) override;
  AAX_Result SetPackageVersion(std::uint32_t version) override;
  AAX_IDescriptionHost* DescriptionHost() override { return host_; }

  // The effects in the order they were added.
  const std::vector<Effect>& Effects() const { return effects_; }
  const AAX_CEffectDescriptor* EffectNamed(const std::string& effectID) const;
  const std::string& ManufacturerName() const { return manufacturer_; }
  const std::vector<std::string>& PackageNames() const { return packageNames_; }
  std::optional<std::uint32_t> PackageVersion() const { return packageVersion_; }

 private:
  AAX_IDescriptionHost* host_;
  AAX_CCollectionFaults faults_;
  int descriptorCalls_ = 0;
  std::vector<std::unique_ptr<AAX_CEffectDescriptor>> descriptors_;
  std::vector<Effect> effects_;
  std::string manufacturer_;
  std::vector<std::string> packageNames_;
  std::optional<std::uint32_t> packageVersion_;
};
