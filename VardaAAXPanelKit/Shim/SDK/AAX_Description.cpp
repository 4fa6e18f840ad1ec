/*
 * Records what a plug-in describes about itself so that the host can look it up afterwards. The
 * collection owns the effect descriptors, and these own their components and property maps; the
 * plug-in only gets raw pointers to fill in. Creating an object does not yet make it part of the
 * description: it must be handed back through AddEffect, AddComponent, SetProperties or
 * AddProcessProc_Native. Those calls accept only objects made by the same owner, and refuse others
 * with AAX_ERROR_INVALID_ARGUMENT.
 */
#include "VardaAAXPanelKit/Shim/SDK/AAX_Description.h"

#include <algorithm>

namespace {

// Finds the owned object behind an interface pointer by comparing addresses, so a foreign pointer
// is never dereferenced and no downcast is needed. A null `given` matches nothing.
template <class Owned, class Given>
Owned* AAXDescriptionOwnedAmong(const std::vector<std::unique_ptr<Owned>>& owned, Given* given) {
  for (const auto& candidate : owned) {
    if (static_cast<Given*>(candidate.get()) == given) return candidate.get();
  }
  return nullptr;
}

}  // namespace

// Does not look for an earlier entry with the same id. After adding 5 and then 7 under one id both
// are stored, and Property answers 5.
AAX_Result AAX_CPropertyMap::AddProperty(AAX_CTypeID id, AAX_CPropertyValue value) {
  properties_.emplace_back(id, value);
  return AAX_SUCCESS;
}

std::optional<AAX_CPropertyValue> AAX_CPropertyMap::Property(AAX_CTypeID id) const {
  for (const auto& [key, value] : properties_) {
    if (key == id) return value;
  }
  return std::nullopt;
}

AAX_Result AAX_CComponentDescriptor::AddAudioIn(AAX_CTypeID field) {
  audioIn = field;
  return AAX_SUCCESS;
}

AAX_Result AAX_CComponentDescriptor::AddAudioOut(AAX_CTypeID field) {
  audioOut = field;
  return AAX_SUCCESS;
}

AAX_Result AAX_CComponentDescriptor::AddAudioBufferLength(AAX_CTypeID field) {
  bufferLength = field;
  return AAX_SUCCESS;
}

// A component holds one private data field, so a second call replaces the first.
AAX_Result AAX_CComponentDescriptor::AddPrivateData(AAX_CTypeID field, std::int32_t size, std::uint32_t options) {
  privateData = PrivateData{field, size, options};
  return AAX_SUCCESS;
}

AAX_IPropertyMap* AAX_CComponentDescriptor::NewPropertyMap() {
  // Held by unique_ptr so that the address given out stays the same when the vector grows.
  return maps_.emplace_back(std::make_unique<AAX_CPropertyMap>()).get();
}

// Null properties are allowed and leave the process without a map, but a map from another
// component is refused. The three unnamed arguments are ignored, and a later successful call
// replaces both the proc and its map.
AAX_Result AAX_CComponentDescriptor::AddProcessProc_Native(AAX_CProcessProc proc, AAX_IPropertyMap* properties,
                                                           void*, void*, AAX_CTypeID*) {
  if (proc == nullptr) return AAX_ERROR_NULL_ARGUMENT;
  const AAX_CPropertyMap* map = AAXDescriptionOwnedAmong(maps_, properties);
  if (properties != nullptr && map == nullptr) return AAX_ERROR_INVALID_ARGUMENT;
  processProc = proc;
  processProperties = map;
  return AAX_SUCCESS;
}

AAX_IComponentDescriptor* AAX_CEffectDescriptor::NewComponentDescriptor() {
  return ownedComponents_.emplace_back(std::make_unique<AAX_CComponentDescriptor>()).get();
}

AAX_Result AAX_CEffectDescriptor::AddName(const char* name) {
  if (name == nullptr) return AAX_ERROR_NULL_ARGUMENT;
  names.emplace_back(name);
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectDescriptor::AddCategory(std::uint32_t category) {
  categories.push_back(category);
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectDescriptor::SetEffectRole(std::uint32_t effectRole) {
  role = effectRole;
  return AAX_SUCCESS;
}

// Keeps a pointer, not a copy, so what the plug-in adds to the component later is still seen.
// Adding the same component twice lists it twice.
AAX_Result AAX_CEffectDescriptor::AddComponent(AAX_IComponentDescriptor* component) {
  const AAX_CComponentDescriptor* owned = AAXDescriptionOwnedAmong(ownedComponents_, component);
  if (owned == nullptr) return AAX_ERROR_INVALID_ARGUMENT;
  components.push_back(owned);
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectDescriptor::AddProcPtr(AAX_CProcPtr create, AAX_CTypeID procID) {
  if (create == nullptr) return AAX_ERROR_NULL_ARGUMENT;
  // Stored with the id first, the reverse of the argument order. When an id is added twice,
  // ProcPtr finds the first creator.
  procPtrs.emplace_back(procID, create);
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectDescriptor::AddResourceInfo(AAX_CTypeID type, const char* info) {
  if (info == nullptr) return AAX_ERROR_NULL_ARGUMENT;
  resources.emplace_back(type, info);
  return AAX_SUCCESS;
}

AAX_IPropertyMap* AAX_CEffectDescriptor::NewPropertyMap() {
  return maps_.emplace_back(std::make_unique<AAX_CPropertyMap>()).get();
}

AAX_Result AAX_CEffectDescriptor::SetProperties(AAX_IPropertyMap* map) {
  // Unlike in AddProcessProc_Native, a null map is refused here, because it matches no owned one.
  const AAX_CPropertyMap* owned = AAXDescriptionOwnedAmong(maps_, map);
  if (owned == nullptr) return AAX_ERROR_INVALID_ARGUMENT;
  properties = owned;
  return AAX_SUCCESS;
}

AAX_CProcPtr AAX_CEffectDescriptor::ProcPtr(AAX_CTypeID procID) const {
  for (const auto& [id, create] : procPtrs) {
    if (id == procID) return create;
  }
  return nullptr;
}

AAX_CCollection::AAX_CCollection(AAX_IDescriptionHost* host, AAX_CCollectionFaults faults)
    : host_(host), faults_(std::move(faults)) {}

AAX_IEffectDescriptor* AAX_CCollection::NewDescriptor() {
  // Calls are counted from 1, refused ones included. With 2 in the set, the first call gives a
  // descriptor, the second null and the third a descriptor again.
  if (faults_.refusedDescriptorCalls.contains(++descriptorCalls_)) return nullptr;
  return descriptors_.emplace_back(std::make_unique<AAX_CEffectDescriptor>()).get();
}

AAX_Result AAX_CCollection::AddEffect(const char* effectID, AAX_IEffectDescriptor* descriptor) {
  if (effectID == nullptr) return AAX_ERROR_NULL_ARGUMENT;
  const AAX_CEffectDescriptor* owned = AAXDescriptionOwnedAmong(descriptors_, descriptor);
  if (owned == nullptr) return AAX_ERROR_INVALID_ARGUMENT;
  // The id is copied but not checked for duplicates: a repeated id is listed again, yet
  // EffectNamed returns only the first.
  effects_.push_back(Effect{effectID, owned});
  return AAX_SUCCESS;
}

AAX_Result AAX_CCollection::SetManufacturerName(const char* name) {
  if (name == nullptr) return AAX_ERROR_NULL_ARGUMENT;
  manufacturer_ = name;
  return AAX_SUCCESS;
}

AAX_Result AAX_CCollection::AddPackageName(const char* name) {
  // The configured fault comes before the null check, so it is answered for any name, and nothing
  // is recorded.
  if (faults_.packageNameResult != AAX_SUCCESS) return faults_.packageNameResult;
  if (name == nullptr) return AAX_ERROR_NULL_ARGUMENT;
  packageNames_.emplace_back(name);
  return AAX_SUCCESS;
}

AAX_Result AAX_CCollection::SetPackageVersion(std::uint32_t version) {
  // The last version set wins, as with the manufacturer name, whereas package names add up.
  packageVersion_ = version;
  return AAX_SUCCESS;
}

// The match is exact and case-sensitive; null means that no such effect was added.
const AAX_CEffectDescriptor* AAX_CCollection::EffectNamed(const std::string& effectID) const {
  const auto found = std::find_if(effects_.begin(), effects_.end(), [&](const Effect& e) { return e.id == effectID; });
  return found == effects_.end() ? nullptr : found->descriptor;
}
