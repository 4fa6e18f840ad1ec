// orvin2-helper-info-plist: the build step that writes the helper app's Info.plist.
//
//     orvin2-helper-info-plist <output file>
//
// Writes the binary property list the helper bundle carries: its bundle identifier, name,
// executable, short version and bundle version, taken from the same constants the helper itself uses, so the
// assembled bundle can never disagree with the program inside it. Exits 0 on success, 2 with a
// line on standard error otherwise.
#include <cstdio>
#include <exception>
#include <fstream>
#include <string>

#include "Orvin2PanelDaemon/Daemon/DaemonBuild.h"
#include "Orvin2Shared/PanelWire/Orvin2Wire.h"
#include "Platform/Bundle/Bundle.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: orvin2-helper-info-plist <output>\n");
    return 2;
  }
  using orvin2::Orvin2Wire;
  using platform::Bundle;
  try {
    const platform::Dictionary info{
        {std::string(Bundle::kIdentifierKey), Orvin2Wire::kHelperBundleIdentifier},
        {std::string(Bundle::kNameKey), Orvin2Wire::kHelperDisplayName},
        {std::string(Bundle::kExecutableKey), Orvin2Wire::kHelperExecutableName},
        {std::string(Bundle::kShortVersionKey), orvin2::DaemonBuild::version()},
        {std::string(Bundle::kVersionKey), orvin2::DaemonBuild::version()},
    };
    const platform::Data bytes = Bundle::encodeInfoPlist(info);
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      std::fprintf(stderr, "orvin2-helper-info-plist: cannot write %s\n", argv[1]);
      return 2;
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "orvin2-helper-info-plist: %s\n", error.what());
    return 2;
  }
  return 0;
}
