/*
 * Reads a level from its coded integer, checked at 64 bits so that 258 is refused and not narrowed
 * to 2.
 */
#include "VardaRenameKit/ProcessingLevel.h"

#include <string>

varda::rename::ProcessingLevel platform::Coding<varda::rename::ProcessingLevel>::decode(
    const platform::Decoder& decoder) {
  const auto raw = decoder.decodeSingle<std::int64_t>();
  const auto level = varda::rename::processingLevelFromRaw(raw);
  if (!level) {
    throw decoder.dataCorrupted("Cannot initialize ProcessingLevel from invalid Int value " + std::to_string(raw));
  }
  return *level;
}
