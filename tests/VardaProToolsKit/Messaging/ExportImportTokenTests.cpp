// The option tokens of the export mix and import bodies: every case's spelling in declaration
// order, the spelling each host version gets, and the exact, case-sensitive raw-value lookup.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Coding/RawValueEnumeration.h"
#include "VardaProToolsKit/Messaging/Export/Enums/PTSLBitDepth.h"
#include "VardaProToolsKit/Messaging/Export/Enums/PTSLCompressionType.h"
#include "VardaProToolsKit/Messaging/Export/Enums/PTSLDeliveryFormat.h"
#include "VardaProToolsKit/Messaging/Export/Enums/PTSLExportFileType.h"
#include "VardaProToolsKit/Messaging/Export/Enums/PTSLExportFormat.h"
#include "VardaProToolsKit/Messaging/Export/Enums/PTSLExportSourceType.h"
#include "VardaProToolsKit/Messaging/Export/Enums/PTSLFileDestination.h"
#include "VardaProToolsKit/Messaging/Export/Enums/PTSLMP3BitRate.h"
#include "VardaProToolsKit/Messaging/Export/Enums/PTSLMP3Quality.h"
#include "VardaProToolsKit/Messaging/Export/Enums/PTSLPropertyValueType.h"
#include "VardaProToolsKit/Messaging/Export/Enums/PTSLSampleRate.h"
#include "VardaProToolsKit/Messaging/Export/Enums/PTSLTripleBool.h"
#include "VardaProToolsKit/Messaging/Export/Enums/PTSLVideoExportOption.h"
#include "VardaProToolsKit/Messaging/Import/Enums/PTSLAudioMediaOptions.h"
#include "VardaProToolsKit/Messaging/Import/Enums/PTSLAudioOperation.h"
#include "VardaProToolsKit/Messaging/Import/Enums/PTSLImportType.h"
#include "VardaProToolsKit/Messaging/Import/Enums/PTSLMainPlaylistOptions.h"
#include "VardaProToolsKit/Messaging/Import/Enums/PTSLMatchTrackOptions.h"
#include "VardaProToolsKit/Messaging/Import/Enums/PTSLMediaDestination.h"
#include "VardaProToolsKit/Messaging/Import/Enums/PTSLMediaLocation.h"
#include "VardaProToolsKit/Messaging/Import/Enums/PTSLSpotLocationType.h"
#include "VardaProToolsKit/Messaging/Import/Enums/PTSLTimeCodeMappingOptions.h"
#include "VardaProToolsKit/Messaging/Import/Enums/PTSLVideoMediaOptions.h"
#include "tests/VardaProToolsKit/Messaging/BodyTestSupport.h"

namespace varda::protools {
namespace {

using namespace bodytests;
using Tokens = std::vector<std::string_view>;

// The raw values in declaration order; also checks that each one looks itself up again (so no two
// cases share a token) and is non-empty printable ASCII without spaces.
template <class E>
Tokens rawValues() {
  // The list holds views and not copies, so it relies on the texts from rawValue outliving this
  // function.
  Tokens result;
  for (const E value : platform::allCases<E>()) {
    const std::string_view raw = platform::rawValue(value);
    // If two cases shared a token, the lookup could return just one of them, and the check would
    // fail for the other. A token that is not found gives no value and fails as well.
    EXPECT_EQ(platform::fromRawValue<E>(raw), value) << raw;
    EXPECT_FALSE(raw.empty());
    // Shuts out spaces, control characters and the delete character. A byte above ASCII fails on
    // either kind of platform: as a negative number where char is signed, and as one above 0x7f
    // where it is not.
    for (const char c : raw) EXPECT_TRUE(c > ' ' && c < 0x7f) << raw;
    result.push_back(raw);
  }
  return result;
}

// The token each case gets for one host, in the same declaration order as rawValues, so the two
// lists can be compared place by place.
template <class E>
Tokens tokensFor(const HostVersion& version) {
  Tokens result;
  for (const E value : platform::allCases<E>()) result.push_back(token(value, version));
  return result;
}

// modernToken takes no host version and must give the newer spelling by itself. The export mix
// depends on fixed spellings of this kind, as its records carry no version.
template <class E>
Tokens modernTokens() {
  Tokens result;
  for (const E value : platform::allCases<E>()) result.push_back(modernToken(value));
  return result;
}

// Whole lists are compared, so a case that is added, dropped, renamed or moved fails here. The
// parentheses around each Tokens list are needed because the preprocessor would otherwise split
// the macro arguments at the commas inside the braces.
TEST(ExportImportTokenTests, SingleSpellingTokensInDeclarationOrder) {
  EXPECT_EQ(rawValues<PTSLBitDepth>(), (Tokens{"Bit16", "Bit24", "Bit32Float", "Bit_None"}));
  EXPECT_EQ(rawValues<PTSLSampleRate>(),
            (Tokens{"SR_44100", "SR_48000", "SR_88200", "SR_96000", "SR_176400", "SR_192000", "SR_None"}));
  EXPECT_EQ(rawValues<PTSLCompressionType>(), (Tokens{"CT_PCM", "CT_None"}));
  EXPECT_EQ(rawValues<PTSLDeliveryFormat>(), (Tokens{"EM_DF_SingleFile", "EM_DF_FilePerMixSource", "EM_DF_None"}));
  EXPECT_EQ(rawValues<PTSLExportFileType>(),
            (Tokens{"EM_WAV", "EM_AIFF", "EM_MP3", "EM_MOV", "EM_MXFOPAtom", "EM_WAVADM", "EMFType_M4A", "EM_None"}));
  EXPECT_EQ(rawValues<PTSLExportFormat>(), (Tokens{"EF_Interleaved", "EF_Mono", "EF_MultipleMono", "EF_None"}));
  // The last token has a prefix the others lack, so a token cannot be worked out from its
  // neighbours.
  EXPECT_EQ(rawValues<PTSLExportSourceType>(), (Tokens{"Output", "Bus", "PhysicalOut", "EMSType_Renderer"}));
  EXPECT_EQ(rawValues<PTSLFileDestination>(), (Tokens{"EM_FD_SessionFolder", "EM_FD_Directory", "EM_FD_None"}));
  // The rates rise from 16 to 320 but not in even steps, so a missing or swapped rate is easy to
  // overlook by eye and shows up in this comparison.
  EXPECT_EQ(rawValues<PTSLMP3BitRate>(),
            (Tokens{"MP3EOCBRate_16kbps", "MP3EOCBRate_18kbps", "MP3EOCBRate_20kbps", "MP3EOCBRate_24kbps",
                    "MP3EOCBRate_32kbps", "MP3EOCBRate_40kbps", "MP3EOCBRate_48kbps", "MP3EOCBRate_56kbps",
                    "MP3EOCBRate_64kbps", "MP3EOCBRate_80kbps", "MP3EOCBRate_96kbps", "MP3EOCBRate_112kbps",
                    "MP3EOCBRate_128kbps", "MP3EOCBRate_160kbps", "MP3EOCBRate_192kbps", "MP3EOCBRate_224kbps",
                    "MP3EOCBRate_256kbps", "MP3EOCBRate_320kbps"}));
  EXPECT_EQ(rawValues<PTSLMP3Quality>(), (Tokens{"MP3EOQuality_Low", "MP3EOQuality_Highest"}));
  EXPECT_EQ(rawValues<PTSLPropertyValueType>(),
            (Tokens{"DP_VT_double", "DP_VT_float", "DP_VT_int32", "DP_VT_int64", "DP_VT_uint32", "DP_VT_uint64",
                    "DP_VT_sint32", "DP_VT_sint64", "DP_VT_fixed32", "DP_VT_fixed64", "DP_VT_sfixed32",
                    "DP_VT_sfixed64", "DP_VT_bool", "DP_VT_string", "DP_VT_bytes", "DP_VT_enum", "DP_VT_object"}));
  EXPECT_EQ(rawValues<PTSLTripleBool>(), (Tokens{"TB_True", "TB_False", "TB_None"}));
  EXPECT_EQ(rawValues<PTSLVideoExportOption>(), (Tokens{"VE_SameAsSource", "VE_Transcode", "VE_None"}));
  EXPECT_EQ(rawValues<PTSLAudioOperation>(), (Tokens{"AddAudio", "CopyAudio", "ConvertAudio", "Default"}));
  EXPECT_EQ(rawValues<PTSLImportType>(), (Tokens{"Audio", "Session"}));
}

// The older and the newer spelling of a two-spelling enumeration, each in declaration order.
struct Spellings {
  // Both lists must have the same length and order: the entries at one position spell the same
  // case, as with MT_None and MTOptions_None.
  Tokens older;
  Tokens newer;
};

// The minor number here is 0, below the 6 of 2025.6.0. A comparison that looked at the minor
// number without letting the year decide first would take this host for an old one.
const HostVersion k2026_0_0 = PTSLVersion{2026, 0, 0};

// token() gives the older spelling to an unknown host and to 2025.5.9, the newer one from 2025.6.0;
// fromRawValue knows only the spelling the raw value holds.
template <class E>
void expectSpellings(const Spellings& spellings, bool rawIsOlder) {
  // The checks below run for many enumerations from the same lines, so the trace adds the type's
  // name to a failure. The E{} value serves just to choose the right table by its type.
  SCOPED_TRACE(rawValueTable(E{}).typeName);
  EXPECT_EQ(tokensFor<E>(kUnknown), spellings.older);
  // This check and the next sit on either side of the change: 2025.5.9 is the last version tested
  // with the older tokens, and 2025.6.0 must already get the newer ones.
  EXPECT_EQ(tokensFor<E>(k2025_5_9), spellings.older);
  EXPECT_EQ(tokensFor<E>(k2025_6_0), spellings.newer);
  EXPECT_EQ(tokensFor<E>(k2025_10_0), spellings.newer);
  EXPECT_EQ(tokensFor<E>(k2026_0_0), spellings.newer);
  // rawIsOlder says which of the two columns the enumeration stores as its raw value; token()
  // supplies the other one.
  EXPECT_EQ(rawValues<E>(), rawIsOlder ? spellings.older : spellings.newer);
  // Goes through the column that is not the raw value and expects each lookup to fail. With older
  // raw values, "LinkToSourceAudio" is found but "AMOptions_LinkToSourceAudio" is not. An
  // enumeration with a token common to both columns would fail here and could not use this helper.
  for (const std::string_view other : rawIsOlder ? spellings.newer : spellings.older) {
    EXPECT_EQ(platform::fromRawValue<E>(other), std::nullopt) << other;
  }
}

// For enumerations that store the older spelling and also offer modernToken. The two that store
// the newer spelling call expectSpellings directly.
template <class E>
void expectOlderRawWithModernToken(const Spellings& spellings) {
  expectSpellings<E>(spellings, true);
  EXPECT_EQ(modernTokens<E>(), spellings.newer);
}

// In each call the first braced list is the older column and the second the newer one. Swapping
// them fails at once, since an unknown host must get the first.
TEST(ExportImportTokenTests, TwoSpellingTokensByHostVersion) {
  expectOlderRawWithModernToken<PTSLAudioMediaOptions>(
      {{"LinkToSourceAudio", "CopyFromSourceAudio", "ConsolidateFromSourceAudio", "ForceToTargetSessionFormat"},
       {"AMOptions_LinkToSourceAudio", "AMOptions_CopyFromSourceAudio", "AMOptions_ConsolidateFromSourceAudio",
        "AMOptions_ForceToTargetSessionFormat"}});
  expectOlderRawWithModernToken<PTSLMainPlaylistOptions>(
      {{"ImportReplaceExistingPlaylists", "ImportOverlayNewOnExistingPlaylists", "DoNotImport"},
       {"MPOptions_ImportReplaceExistingPlaylists", "MPOptions_ImportOverlayNewOnExistingPlaylists",
        "MPOptions_DoNotImport"}});
  // Here the newer spelling replaces a short prefix, MT_ by MTOptions_, while the two enumerations
  // above put a prefix before the bare older token. The newer token is thus not always the older
  // one with something added.
  expectOlderRawWithModernToken<PTSLMatchTrackOptions>(
      {{"MT_None", "MT_MatchTracks", "MT_ImportAsNewTrack"},
       {"MTOptions_None", "MTOptions_MatchTracks", "MTOptions_ImportAsNewTrack"}});
  expectOlderRawWithModernToken<PTSLMediaDestination>(
      {{"MD_NewTrack", "MD_ClipList", "MD_MainVideoTrack", "MD_None"},
       {"MDestination_NewTrack", "MDestination_ClipList", "MDestination_MainVideoTrack", "MDestination_None"}});
  expectOlderRawWithModernToken<PTSLMediaLocation>(
      {{"ML_SessionStart", "ML_SongStart", "ML_Selection", "ML_Spot", "ML_None"},
       {"MLocation_SessionStart", "MLocation_SongStart", "MLocation_Selection", "MLocation_Spot", "MLocation_None"}});
  expectOlderRawWithModernToken<PTSLSpotLocationType>(
      {{"Start", "SyncPoint", "End"}, {"SLType_Start", "SLType_SyncPoint", "SLType_End"}});
  // These two hold the newer spelling as their raw value.
  expectSpellings<PTSLTimeCodeMappingOptions>(
      {{"MaintainAbsoluteTimeCodeValues", "MaintainRelativeTimeCodeValues", "MapStartTimeCodeTo"},
       {"TCMOptions_MaintainAbsoluteTimeCodeValues", "TCMOptions_MaintainRelativeTimeCodeValues",
        "TCMOptions_MapStartTimeCodeTo"}},
      false);
  // The counterpart for audio above stores the older tokens, this one the newer, so the flag is
  // false. The text "LinkToSourceAudio" can be looked up, "LinkToSourceVideo" cannot.
  expectSpellings<PTSLVideoMediaOptions>(
      {{"LinkToSourceVideo", "CopyFromSourceVideo"}, {"VMOptions_LinkToSourceVideo", "VMOptions_CopyFromSourceVideo"}},
      false);
}

TEST(ExportImportTokenTests, RawValueLookupIsExactAndCaseSensitive) {
  // The exact token must be found first; without this check, a lookup that found nothing at all
  // would pass the loop below.
  EXPECT_EQ(platform::fromRawValue<PTSLSampleRate>("SR_48000"), PTSLSampleRate::sr48000);
  // Each entry misses by one detail, such as another prefix, lower case, a space at one end or a
  // line feed. The lookup must neither trim nor fold case to make them fit.
  for (const std::string_view near : {"SRate_48000", "sr_48000", " SR_48000", "SR_48000 ", "SR_48000\n", ""}) {
    // The quotes in the message make a leading or trailing space visible when a row fails.
    EXPECT_EQ(platform::fromRawValue<PTSLSampleRate>(near), std::nullopt) << '"' << near << '"';
  }
  // PTSLBitDepth::none is a real case with its own token, so the lookup returns a value. A lookup
  // that fails returns no value at all, and callers must not confuse the two.
  EXPECT_EQ(platform::fromRawValue<PTSLBitDepth>("Bit_None"), PTSLBitDepth::none);
  EXPECT_EQ(platform::fromRawValue<PTSLBitDepth>("BitNone"), std::nullopt);
  EXPECT_EQ(platform::fromRawValue<PTSLBitDepth>("BDepth_24"), std::nullopt);
  // The prefixed first names are not this enumeration's tokens, except M4A's only name.
  EXPECT_EQ(platform::fromRawValue<PTSLExportFileType>("EMFType_WAV"), std::nullopt);
  EXPECT_EQ(platform::fromRawValue<PTSLExportFileType>("EMFType_M4A"), PTSLExportFileType::m4a);
  EXPECT_EQ(platform::fromRawValue<PTSLExportSourceType>("EMSType_Output"), std::nullopt);
  EXPECT_EQ(platform::fromRawValue<PTSLExportSourceType>("EMSType_Renderer"), PTSLExportSourceType::renderer);
  EXPECT_EQ(platform::fromRawValue<PTSLTripleBool>("TBool_True"), std::nullopt);
  // The underscore in default_ is needed because default is a C++ keyword, as with bool_ below. It
  // is no part of the token, which is "Default" with a capital letter.
  EXPECT_EQ(platform::fromRawValue<PTSLAudioOperation>("Default"), PTSLAudioOperation::default_);
  EXPECT_EQ(platform::fromRawValue<PTSLAudioOperation>("default"), std::nullopt);
  EXPECT_EQ(platform::fromRawValue<PTSLPropertyValueType>("DP_VT_bool"), PTSLPropertyValueType::bool_);
  EXPECT_EQ(platform::fromRawValue<PTSLPropertyValueType>("DPVTypes_Bool"), std::nullopt);
  EXPECT_EQ(platform::fromRawValue<PTSLImportType>("IType_Audio"), std::nullopt);
  EXPECT_EQ(platform::fromRawValue<PTSLAudioMediaOptions>("LinkToSourceAudio"), PTSLAudioMediaOptions::linkToSource);
  EXPECT_EQ(platform::fromRawValue<PTSLAudioMediaOptions>("AMOptions_LinkToSourceAudio"), std::nullopt);
  EXPECT_EQ(platform::fromRawValue<PTSLTimeCodeMappingOptions>("TCMOptions_MapStartTimeCodeTo"),
            PTSLTimeCodeMappingOptions::mapStartTimeCodeTo);
  // The older token has no lookup here, although token() still gives it to older hosts. Text in
  // the older spelling therefore cannot be turned back into this enumeration through fromRawValue.
  EXPECT_EQ(platform::fromRawValue<PTSLTimeCodeMappingOptions>("MapStartTimeCodeTo"), std::nullopt);
  EXPECT_EQ(platform::fromRawValue<PTSLVideoMediaOptions>("CopyFromSourceVideo"), std::nullopt);
}

}  // namespace
}  // namespace varda::protools
