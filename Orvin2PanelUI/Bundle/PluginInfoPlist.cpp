// orvin2-plugin-info-plist: the build step that writes the plug-in bundle's Info.plist.
//
//     orvin2-plugin-info-plist <output file> <executable name> <version>
//
// Writes the binary property list the plug-in bundle carries: the identity's bundle identifier, the
// package's full name, the executable's name and the version keys, taken from the same declaration
// the plug-in and the panel library are built from. Exits 0 on success, 2 with a line on standard
// error otherwise.
#include <cstdio>
#include <exception>
#include <fstream>
#include <string>

#include "Orvin2PanelUI/PanelShell/Orvin2Panel.h"
#include "Platform/Bundle/Bundle.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: orvin2-plugin-info-plist <output> <executable name> <version>\n");
    return 2;
  }
  using platform::Bundle;
  try {
    const varda::panelkit::PanelIdentity& identity = orvin2::Orvin2Panel::identity();
    const platform::Dictionary info{
        {std::string(Bundle::kIdentifierKey), identity.bundleID()},
        {std::string(Bundle::kNameKey), identity.packageNames().full()},
        {std::string(Bundle::kExecutableKey), std::string(argv[2])},
        {std::string(Bundle::kShortVersionKey), std::string(argv[3])},
        {"CFBundleVersion", std::string(argv[3])},
        {"CFBundlePackageType", std::string("TDMw")},
    };
    const platform::Data bytes = Bundle::encodeInfoPlist(info);
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      std::fprintf(stderr, "orvin2-plugin-info-plist: cannot write %s\n", argv[1]);
      return 2;
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "orvin2-plugin-info-plist: %s\n", error.what());
    return 2;
  }
  return 0;
}
