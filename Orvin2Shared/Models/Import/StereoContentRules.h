// StereoContentRules: the user's choice of what to do with each kind of stereo content found in
// dropped audio: a stereo file with mono content, a stereo file hard-panned left or right, and a
// pair of mono files that are the two halves of one stereo source.
//
// Part of the import settings, kept in the panel's stored settings; the panel's stereo-content
// service applies it to every batch of dropped files before they become tracks. A file whose
// verdict is "true stereo or mono" is never converted: no rule covers it.
//
// Stored form: a keyed object with "monoContent", "hardLeft", "hardRight" and
// "splitStereoContent". Reading never fails over a bad action: each missing, null, mistyped or
// unknown action falls back to its rule's default. Rules from an earlier version may carry the
// retired flag "isActive"; false turns the three file rules off.
//
// A plain value: copyable, comparable; not hashable.
#pragma once

#include <string_view>

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/RawValueEnumeration.h"
#include "Platform/Coding/Value.h"

namespace orvin2 {

// What to do with one kind of stereo content; offered by the import settings in this order, under
// these labels. Its identity is its stored text.
enum class StereoContentAction { noConversion, monoSum, monoLeft, monoRight, splitStereo, interleavedStereo };
inline constexpr platform::RawValueTable<StereoContentAction, 6> kStereoContentActionCases{
    "StereoContentAction",
    {{{StereoContentAction::noConversion, "noConversion", "No Conversion"},
      {StereoContentAction::monoSum, "monoSum", "Convert (Mono Sum)"},
      {StereoContentAction::monoLeft, "monoLeft", "Convert (Mono Left)"},
      {StereoContentAction::monoRight, "monoRight", "Convert (Mono Right)"},
      {StereoContentAction::splitStereo, "splitStereo", "Convert (Split Stereo)"},
      {StereoContentAction::interleavedStereo, "interleavedStereo", "Convert (Interleaved Stereo)"}}}};
constexpr const auto& rawValueTable(StereoContentAction) { return kStereoContentActionCases; }

struct StereoContentRules {
  // The texts under which the import settings show each rule.
  static constexpr std::string_view kMonoContentTitle = "Stereo file, mono content";
  static constexpr std::string_view kHardLeftTitle = "Stereo file, hard-panned L";
  static constexpr std::string_view kHardRightTitle = "Stereo file, hard-panned R";
  static constexpr std::string_view kSplitStereoContentTitle = "Split Stereo, stereo content";

  // The defaults are a new user's rules and what a missing or unreadable stored action becomes.

  // A stereo file whose two channels carry the same content.
  StereoContentAction monoContent = StereoContentAction::monoSum;
  // A stereo file with content in the left channel only.
  StereoContentAction hardLeft = StereoContentAction::monoLeft;
  // A stereo file with content in the right channel only.
  StereoContentAction hardRight = StereoContentAction::monoRight;
  // A pair of mono files that are the left and right of one stereo source.
  StereoContentAction splitStereoContent = StereoContentAction::interleavedStereo;

  // Whether any rule for single stereo files converts; when not, the stereo-content service leaves
  // single files unexamined. The pair rule takes no part.
  bool canConvert() const;

  // Fails only when the value is not a keyed object. Each of the four actions that is missing, null,
  // not a text or no known action takes its default; then a stored "isActive" of false sets the
  // three file rules to noConversion (anything else under it changes nothing).
  static StereoContentRules decode(const platform::Decoder& decoder);
  // Always writes the four actions, in field order; never "isActive".
  platform::Value encode() const;

  friend bool operator==(const StereoContentRules&, const StereoContentRules&) = default;
};

}  // namespace orvin2
