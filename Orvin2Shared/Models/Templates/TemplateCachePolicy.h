// TemplateCachePolicy: whether a template read may answer from a stored earlier reading of the same
// template.
//
// The settings pass it to SessionTemplateReading::readTemplate, and the panel's adapter carries it
// to the helper as the "stored reading may be used" flag of its template request. Never stored.
#pragma once

namespace orvin2 {

enum class TemplateCachePolicy {
  // Read the template from Pro Tools even when a stored reading exists.
  fresh,
  // Answer from a stored reading of the same template when there is one.
  cacheIfAvailable,
};

}  // namespace orvin2
