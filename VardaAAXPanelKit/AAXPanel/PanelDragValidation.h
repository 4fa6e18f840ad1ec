// PanelDragValidation: the checks every drag clip passes, each throwing one
// PanelDragValidationError. The clip constructors and decoders run them in a fixed order, so a clip
// that exists satisfies them; only the file check waits for drag time (validatedForDrag).
#pragma once

#include <cstdint>
#include <string>

#include "VardaAAXPanelKit/AAXPanel/PanelURL.h"

namespace varda::panelkit::PanelDragValidation {

// A file URL whose decoded path begins with "/" and holds no NUL byte; returned unchanged.
const PanelURL& fileURL(const PanelURL& url);
// A non-empty name without NUL bytes; returned unchanged.
const std::string& name(const std::string& name);
// The seconds of a whole, positive sample count at a non-zero rate, refused unless rate × seconds
// gives the count back exactly.
double seconds(double samples, std::uint32_t sampleRate);
// An item exists at the URL's path (links followed) that is not a folder, and the item itself (a
// final link not followed) is a regular file.
void existingRegularFile(const PanelURL& url);

}  // namespace varda::panelkit::PanelDragValidation
