/*
 * Supplies the fixed log text for each reason a clip is refused. The constructor in the header
 * copies that text into the std::runtime_error base, so what() and message(kind()) agree.
 */
#include "VardaAAXPanelKit/AAXPanel/PanelDragValidationError.h"

namespace varda::panelkit {

// The views point at string literals, which live as long as the program, so callers may keep them.
// The switch has no default, which lets a compiler warn when a new kind has no text.
std::string_view PanelDragValidationError::message(Kind kind) {
  switch (kind) {
    case Kind::urlNotAFileURL: return "the clip URL is not a file URL: the host opens the file itself";
    case Kind::pathNotAbsolute: return "the clip path is relative: the host resolves it from its own working directory";
    // Truncation means that a path of "/a", a NUL and "b" would be read as "/a".
    case Kind::pathNotRepresentableAsUTF8: return "the clip path contains a NUL byte and would be truncated as a C string";
    case Kind::fileMissing: return "there is no file at the clip path";
    case Kind::fileNotRegular: return "the clip path is not a regular file";
    case Kind::emptyName: return "the clip name is empty and the payload requires one";
    case Kind::nameNotRepresentableAsUTF8: return "the clip name contains a NUL byte and would be truncated as a C string";
    case Kind::invalidSampleRate: return "the sample rate must be greater than zero";
    case Kind::invalidDuration: return "the duration must be finite and greater than zero";
    case Kind::invalidTempo: return "the tempo must be finite and greater than zero";
    case Kind::unsupportedStemFormat: return "the stem format is not one the SDK can put in a payload";
    case Kind::inexactSampleConversion: return "the sample count does not convert to a duration exactly at this rate";
    case Kind::instanceIDNotRepresentable: return "the plug-in instance identifier is the AAX undefined sentinel";
  }
  // Only a value outside the enumeration gets here.
  return "the clip cannot be dragged";
}

}  // namespace varda::panelkit
