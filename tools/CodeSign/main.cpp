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
#include <string>
#include <string_view>

#include "Platform/CodeSigning/CodeSignature.h"
#include "Platform/CodeSigning/CodeSigningError.h"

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

int usage() {
  std::fprintf(stderr,
               "usage: orvin-codesign keygen <private key> <public key>\n"
               "       orvin-codesign sign <bundle> <private key>\n"
               "       orvin-codesign verify <bundle> <public key>\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using platform::CodeSignature;
  if (argc != 4) return usage();
  const std::string_view command = argv[1];
  try {
    if (command == "keygen") {
      const CodeSignature::KeyPair keys = CodeSignature::generateKeyPair();
      writeText(argv[2], keys.privateKeyPem, 0600);
      writeText(argv[3], keys.publicKeyPem, 0644);
    } else if (command == "sign") {
      CodeSignature::sign(argv[2], readText(argv[3]));
    } else if (command == "verify") {
      try {
        CodeSignature::verify(argv[2], readText(argv[3]));
      } catch (const platform::CodeSigningError& refused) {
        std::fprintf(stderr, "orvin-codesign: %s\n", refused.what());
        return 1;
      }
      std::printf("%s: valid\n", argv[2]);
    } else {
      return usage();
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "orvin-codesign: %s\n", error.what());
    return 2;
  }
  return 0;
}
