// orvin-codesign: signs bundles with the detached Ed25519 signature that the release signature
// policy checks, and makes the keys to do it with.
//
//     orvin-codesign keygen <private key file> <public key file>
//     orvin-codesign sign <bundle> <private key file>
//     orvin-codesign verify <bundle> <public key file>
//
// The private key file is written with mode 0600. Exits 0 on success, 1 when verify refuses the
// bundle, 2 with a line on standard error for wrong usage or any other failure.
#include <sys/stat.h>

#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/CodeSigning/CodeSignature.h"
#include "Platform/CodeSigning/CodeSigningError.h"
#include "tools/CommandLine/ToolCommandLine.h"

namespace {

std::string readText(const char* file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error(std::string("cannot read ") + file);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeText(const char* file, const std::string& text, mode_t mode) {
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) throw std::runtime_error(std::string("cannot write ") + file);
  }
  ::chmod(file, mode);
}

constexpr std::string_view kUsage =
    "usage: orvin-codesign keygen <private key> <public key>\n"
    "       orvin-codesign sign <bundle> <private key>\n"
    "       orvin-codesign verify <bundle> <public key>\n";

}  // namespace

int main(int argc, char** argv) {
  using platform::CodeSignature;
  const orvintools::ToolCommandLine line = orvintools::ToolCommandLine::read(argc, argv, {});
  if (const std::optional<int> status = orvintools::endBeforeWork(line, "orvin-codesign", kUsage)) return *status;
  const std::vector<std::string>& words = line.operands();
  if (words.size() != 3) return orvintools::refuseUsage("orvin-codesign", "a command and two files are needed", kUsage);
  const std::string_view command = words[0];
  try {
    if (command == "keygen") {
      const CodeSignature::KeyPair keys = CodeSignature::generateKeyPair();
      writeText(words[1].c_str(), keys.privateKeyPem, 0600);
      writeText(words[2].c_str(), keys.publicKeyPem, 0644);
    } else if (command == "sign") {
      CodeSignature::sign(words[1], readText(words[2].c_str()));
    } else if (command == "verify") {
      try {
        CodeSignature::verify(words[1], readText(words[2].c_str()));
      } catch (const platform::CodeSigningError& refused) {
        std::fprintf(stderr, "orvin-codesign: %s\n", refused.what());
        return 1;
      }
      std::printf("%s: valid\n", words[1].c_str());
    } else {
      return orvintools::refuseUsage("orvin-codesign", "unknown command " + std::string(command), kUsage);
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "orvin-codesign: %s\n", error.what());
    return 2;
  }
  return 0;
}
