/*
 * Holds the rules for drag clips as free functions without state, which return on success and
 * throw on the first broken rule. Three of them judge values alone, while the last one asks the
 * file system, so its answer holds only for the moment of the call.
 */
#include "VardaAAXPanelKit/AAXPanel/PanelDragValidation.h"

#include <sys/stat.h>

#include <cmath>

#include "VardaAAXPanelKit/AAXPanel/PanelDragValidationError.h"

namespace varda::panelkit::PanelDragValidation {

namespace {

[[noreturn]] void RefuseDragClip(PanelDragValidationError::Kind kind) { throw PanelDragValidationError(kind); }

}  // namespace

// The path is tested after decoding, so a NUL hidden behind percent-encoding is found too. The
// search covers the whole std::string, which can hold bytes past a NUL that a C string would lose.
const PanelURL& fileURL(const PanelURL& url) {
  if (!url.isFileURL()) RefuseDragClip(PanelDragValidationError::Kind::urlNotAFileURL);
  const std::string path = url.path();
  if (!path.starts_with('/')) RefuseDragClip(PanelDragValidationError::Kind::pathNotAbsolute);
  if (path.find('\0') != std::string::npos) RefuseDragClip(PanelDragValidationError::Kind::pathNotRepresentableAsUTF8);
  return url;
}

const std::string& name(const std::string& name) {
  if (name.empty()) RefuseDragClip(PanelDragValidationError::Kind::emptyName);
  if (name.find('\0') != std::string::npos) RefuseDragClip(PanelDragValidationError::Kind::nameNotRepresentableAsUTF8);
  return name;
}

// The division may round, so the result is multiplied back and compared. 72000 samples at 48000
// give 1.5, and 48000 × 1.5 is 72000 again, so it passes. One sample at a rate of 49 is refused,
// because 49 × (1/49) falls just short of 1 in double arithmetic.
double seconds(double samples, std::uint32_t sampleRate) {
  using Kind = PanelDragValidationError::Kind;
  if (sampleRate == 0) RefuseDragClip(Kind::invalidSampleRate);
  if (!std::isfinite(samples) || !(samples > 0) || std::trunc(samples) != samples) RefuseDragClip(Kind::inexactSampleConversion);
  const double rate = static_cast<double>(sampleRate);
  const double result = samples / rate;
  if (!(result > 0) || !std::isfinite(result)) RefuseDragClip(Kind::inexactSampleConversion);
  if (rate * result != samples) RefuseDragClip(Kind::inexactSampleConversion);
  return result;
}

void existingRegularFile(const PanelURL& url) {
  const std::string path = url.path();
  struct stat followed {};
  // Following links first makes a dangling link count as missing. Any other stat failure, such as
  // a folder that may not be searched, is reported the same way.
  if (::stat(path.c_str(), &followed) != 0) RefuseDragClip(PanelDragValidationError::Kind::fileMissing);
  if (S_ISDIR(followed.st_mode)) RefuseDragClip(PanelDragValidationError::Kind::fileNotRegular);
  // The item's own type: a final symbolic link is described as a link, never as its target.
  struct stat own {};
  if (::lstat(path.c_str(), &own) != 0 || !S_ISREG(own.st_mode)) RefuseDragClip(PanelDragValidationError::Kind::fileNotRegular);
}

}  // namespace varda::panelkit::PanelDragValidation
