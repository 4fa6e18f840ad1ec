// DropPayloadText: the host's reading of a dragged clip's payload, as the stand-in prints it:
//   clip type <1|2> stemFormat <n> sampleRate <n> duration <d> unit <1|2> tempo <t> file "<path>"
//   name "<name>" instance <n>
// A plain clip's payload carries no unit or tempo; they read as 1 (seconds) and 0. Shared by the
// drag-payload command and the drop target, so both print a clip the same way.
#pragma once

#include <string>
#include <string_view>

namespace standin {

// The line for `payload` (no newline); throws std::exception for text that is not a payload.
std::string DropPayloadLine(std::string_view payload);

}  // namespace standin
