/*
 * Describes the plug-in's effects to the host when it calls GetEffectDescriptions. DescribeGroups
 * registers the insert effect, then the panel effect if the host reports support for it, and
 * finally the manufacturer and package details. DescribeEffect fills the descriptor for either one
 * from an EffectVariant, which holds the codes, the names and the flag that separates them. Inside
 * a description, assigning a failing result to AAX_CheckedResult throws, so a step runs only if
 * those before it succeeded.
 */
#include "VardaAAXPanelKit/Shim/AAXPanelDescription.h"

#include <exception>
#include <memory>

#include "VardaAAXPanelKit/Shim/AAXPanelGenerated.h"
#include "VardaAAXPanelKit/Shim/AAXPanel_Algorithm.h"
#include "VardaAAXPanelKit/Shim/AAXPanel_GUI.h"
#include "VardaAAXPanelKit/Shim/AAXPanel_Parameters.h"
#include "VardaAAXPanelKit/Shim/AAXPanel_TaskAgent.h"
#include "VardaAAXPanelKit/Shim/SDK/AAX_ACF.h"
#include "VardaAAXPanelKit/Shim/SDK/AAX_Exception.h"
#include "VardaAAXPanelKit/Shim/SDK/AAX_Trace.h"

namespace varda::panelkit {

namespace {

// Property ids and values the host reads from a component and an effect.
constexpr AAX_CTypeID kPropertyManufacturerID = 11;
constexpr AAX_CTypeID kPropertyProductID = 12;
constexpr AAX_CTypeID kPropertyNativePluginID = 13;
constexpr AAX_CTypeID kPropertyStemFormat = 20001;
constexpr AAX_CTypeID kPropertyEffect1152 = 1152;
constexpr AAX_CTypeID kPropertyEffect351 = 351;
constexpr AAX_CPropertyValue kManufacturerCode = static_cast<AAX_CPropertyValue>(AAX_FourCharCode("AVID"));
constexpr std::uint32_t kPackageVersion = 1;

constexpr const char* kDescribeFunction = "DescribeCollection";

EffectVariant MakeVariant(const PanelIdentity::Product& product, const PanelNames& names, bool isPanel) {
  return EffectVariant{product.id.packed(), product.native.packed(), names.ordered(), isPanel};
}

template <class Object>
AAX_Result NonNull(Object* object) {
  // Turns a null pointer into an error code, so that assigning it to a checked result throws
  // before the pointer is used.
  return object != nullptr ? AAX_SUCCESS : AAX_ERROR_NULL_OBJECT;
}

AAX_Result DescribeGroups(AAX_ICollection* collection) {
  const PanelIdentity& identity = AAXPanelGenerated::Identity();
  AAX_Result result = AAX_SUCCESS;

  // Each group of calls has its own capture, so an SDK error in one is recorded in result and the
  // following groups still run.
  AAX_CAPTURE(result, kDescribeFunction, {
    AAX_CheckedResult checked;
    AAX_IEffectDescriptor* descriptor = collection->NewDescriptor();
    if (descriptor == nullptr) {
      AAX_Trace(kAAX_Trace_Priority_Normal, "AAXPanel: the collection refused a descriptor for the Insert twin");
      result = AAX_ERROR_NULL_OBJECT;
    } else {
      // If the description fails, the assignment throws and AddEffect is skipped, so a half-filled
      // descriptor is not registered.
      checked = DescribeEffect(descriptor, InsertVariant());
      checked = collection->AddEffect(identity.insertEffectID().c_str(), descriptor);
      result = AAX_SUCCESS;
    }
  });

  AAX_IDescriptionHost* host = collection->DescriptionHost();
  std::int32_t level = 0;
  // Starts as an error, so a missing host interface or a failed feature lookup leaves the panel
  // effect out without changing result.
  AAX_Result query = AAX_ERROR_NULL_OBJECT;
  if (host != nullptr) {
    AAX_IFeatureInfo* info = nullptr;
    if (host->AcquireFeatureProperties(AAXATTR_ClientFeature_Panel, &info) == AAX_SUCCESS && info != nullptr) {
      // The acquired feature object belongs to the caller; the unique_ptr deletes it when this
      // block ends.
      std::unique_ptr<AAX_IFeatureInfo> owned(info);
      query = owned->SupportLevel(&level);
    }
  }
  // Both tests are needed: the query has to succeed, and the level it wrote has to be full
  // support. Otherwise only the insert is registered.
  if (query == AAX_SUCCESS && level == AAX_eSupportLevel_Supported) {
    AAX_CAPTURE(result, kDescribeFunction, {
      AAX_CheckedResult checked;
      AAX_IEffectDescriptor* descriptor = collection->NewDescriptor();
      if (descriptor == nullptr) {
        AAX_Trace(kAAX_Trace_Priority_Normal, "AAXPanel: the collection refused a descriptor for the panel");
        result = AAX_ERROR_NULL_OBJECT;
      } else {
        checked = DescribeEffect(descriptor, PanelVariant());
        // result is not set on success here, unlike in the insert block, so that an insert failure
        // is not overwritten with success.
        checked = collection->AddEffect(identity.panelEffectID().c_str(), descriptor);
      }
    });
  }

  AAX_CAPTURE(result, kDescribeFunction, {
    AAX_CheckedResult checked;
    checked = collection->SetManufacturerName(identity.manufacturer().name.c_str());
    for (const std::string& name : identity.packageNames().ordered()) checked = collection->AddPackageName(name.c_str());
    checked = collection->SetPackageVersion(kPackageVersion);
  });
  return result;
}

}  // namespace

const EffectVariant& InsertVariant() {
  // Built on the first call and kept for the life of the process, so the returned reference stays
  // valid; C++ makes this initialisation happen once even with concurrent callers.
  static const EffectVariant variant = [] {
    const PanelIdentity& identity = AAXPanelGenerated::Identity();
    // A product without its own twin lists its panel's codes and names for the insert too.
    if (!identity.insert()) return MakeVariant(identity.product(), identity.names(), false);
    return MakeVariant(identity.insert()->product(), identity.insert()->name(), false);
  }();
  return variant;
}

const EffectVariant& PanelVariant() {
  static const EffectVariant variant = [] {
    const PanelIdentity& identity = AAXPanelGenerated::Identity();
    // Uses the main product's codes. When the identity has no insert twin, InsertVariant carries
    // the same codes and names, and only isPanel differs.
    return MakeVariant(identity.product(), identity.names(), true);
  }();
  return variant;
}

// Fills an empty descriptor for one variant and reports SDK failures as a result code. Only
// ResultError is caught, so an exception of another type reaches the caller. The descriptor may be
// partly filled after a failure and should not be registered then.
AAX_Result DescribeEffect(AAX_IEffectDescriptor* descriptor, const EffectVariant& variant) {
  AAX_CheckedResult checked;
  try {
    AAX_IComponentDescriptor* component = descriptor->NewComponentDescriptor();
    checked = NonNull(component);
    for (const std::string& name : variant.names) checked = descriptor->AddName(name.c_str());
    checked = descriptor->AddCategory(0);
    if (variant.isPanel) checked = descriptor->SetEffectRole(kPanelEffectRole);
    // The field indexes come from the context structure the algorithm receives, so ports and
    // structure must change together: the host places each pointer by its index.
    checked = component->AddAudioIn(AAX_FIELD_INDEX(SAAXPanel_Alg_Context, inputs));
    checked = component->AddAudioOut(AAX_FIELD_INDEX(SAAXPanel_Alg_Context, outputs));
    checked = component->AddAudioBufferLength(AAX_FIELD_INDEX(SAAXPanel_Alg_Context, bufferLength));
    // Reserves 4 bytes of private data for each instance, with no option flags.
    checked = component->AddPrivateData(AAX_FIELD_INDEX(SAAXPanel_Alg_Context, privateData), 4, 0);
    AAX_IPropertyMap* properties = component->NewPropertyMap();
    checked = NonNull(properties);
    checked = properties->AddProperty(kPropertyManufacturerID, kManufacturerCode);
    checked = properties->AddProperty(kPropertyProductID, static_cast<AAX_CPropertyValue>(variant.productID));
    checked = properties->AddProperty(kPropertyNativePluginID, static_cast<AAX_CPropertyValue>(variant.nativePluginID));
    checked = properties->AddProperty(kPropertyStemFormat, static_cast<AAX_CPropertyValue>(AAX_eStemFormat_Stereo));
    // The property map is filled before it is passed along with the process function. The three
    // null arguments mean no instance-initialisation callback, no background callback and no
    // request for the procedure's id.
    checked = component->AddProcessProc_Native(AAXPanel_AlgorithmProcessFunction, properties, nullptr, nullptr, nullptr);
    checked = descriptor->AddComponent(component);
    // Both variants register the same three factories for parameters, GUI and task agent; the
    // variants differ in codes, names, role and tab icon.
    checked = descriptor->AddProcPtr(&AAXPanel_Parameters::Create, AAX_ProcPtrID_Create_EffectParameters);
    checked = descriptor->AddProcPtr(&AAXPanel_GUI::Create, AAX_ProcPtrID_Create_EffectGUI);
    checked = descriptor->AddProcPtr(&AAXPanel_TaskAgent::Create, AAX_ProcPtrID_Create_TaskAgent);
    if (variant.isPanel) checked = descriptor->AddResourceInfo(kPanelTabIconResourceType, kPanelTabIconFileName);
    // A second map, separate from the component's: these properties apply to the effect as a
    // whole.
    AAX_IPropertyMap* effectProperties = descriptor->NewPropertyMap();
    checked = NonNull(effectProperties);
    checked = effectProperties->AddProperty(kPropertyEffect1152, 1);
    checked = effectProperties->AddProperty(kPropertyEffect351, 1);
    checked = descriptor->SetProperties(effectProperties);
  } catch (const AAX::Exception::ResultError& error) {
    return error.Result();
  }
  return checked.Result();
}

}  // namespace varda::panelkit

AAX_Result GetEffectDescriptions(AAX_ICollection* collection) {
  if (collection == nullptr) return AAX_ERROR_NULL_OBJECT;
  // The host calls this entry point, so no C++ exception may leave it; each one is traced and
  // turned into a result code.
  try {
    return varda::panelkit::DescribeGroups(collection);
  } catch (const AAX::Exception::ResultError& error) {
    AAX_Trace(kAAX_Trace_Priority_Normal, "AAXPanel: GetEffectDescriptions caught %s", error.what());
    // An exception that carries the success code must not be reported as success, so it is
    // replaced by a generic error.
    return error.Result() != AAX_SUCCESS ? error.Result() : AAX_ERROR_UNKNOWN_EXCEPTION;
  } catch (...) {
    AAX_Trace(kAAX_Trace_Priority_Normal, "AAXPanel: GetEffectDescriptions caught an exception it cannot describe");
    return AAX_ERROR_UNKNOWN_EXCEPTION;
  }
}
