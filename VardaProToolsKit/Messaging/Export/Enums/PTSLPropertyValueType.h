// PTSLPropertyValueType: how the text value of an export property entry is to be read (one of
// PTSL's 17 DP_ValueTypes), carried by each property container of the export mix body. The raw value
// is the token sent, whatever the host version. Cases whose word is a C++ keyword carry a trailing
// underscore (`double_`, `float_`, `bool_`, `enum_`); their tokens are unaffected.
// Plain value; every function may be called from any thread.
#pragma once

#include "Platform/Coding/RawValueEnumeration.h"

namespace varda::protools {

enum class PTSLPropertyValueType {
  double_,
  float_,
  int32,
  int64,
  uint32,
  uint64,
  sint32,
  sint64,
  fixed32,
  fixed64,
  sfixed32,
  sfixed64,
  bool_,
  string,
  bytes,
  enum_,
  object,
};

inline constexpr platform::RawValueTable<PTSLPropertyValueType, 17> kPTSLPropertyValueTypeCases{
    "PTSLPropertyValueType",
    {{{PTSLPropertyValueType::double_, "DP_VT_double"},
      {PTSLPropertyValueType::float_, "DP_VT_float"},
      {PTSLPropertyValueType::int32, "DP_VT_int32"},
      {PTSLPropertyValueType::int64, "DP_VT_int64"},
      {PTSLPropertyValueType::uint32, "DP_VT_uint32"},
      {PTSLPropertyValueType::uint64, "DP_VT_uint64"},
      {PTSLPropertyValueType::sint32, "DP_VT_sint32"},
      {PTSLPropertyValueType::sint64, "DP_VT_sint64"},
      {PTSLPropertyValueType::fixed32, "DP_VT_fixed32"},
      {PTSLPropertyValueType::fixed64, "DP_VT_fixed64"},
      {PTSLPropertyValueType::sfixed32, "DP_VT_sfixed32"},
      {PTSLPropertyValueType::sfixed64, "DP_VT_sfixed64"},
      {PTSLPropertyValueType::bool_, "DP_VT_bool"},
      {PTSLPropertyValueType::string, "DP_VT_string"},
      {PTSLPropertyValueType::bytes, "DP_VT_bytes"},
      {PTSLPropertyValueType::enum_, "DP_VT_enum"},
      {PTSLPropertyValueType::object, "DP_VT_object"}}}};

constexpr const auto& rawValueTable(PTSLPropertyValueType) { return kPTSLPropertyValueTypeCases; }

}  // namespace varda::protools
