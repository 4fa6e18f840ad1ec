// NumberText: numbers written as text the same way in every locale, for every number this system
// stores, compares, sends or puts into a file name or a message.
//
// The C library's printf family, std::to_string of a floating value and iostreams follow the
// process's locale, and a Qt application sets that from the environment at start
// (setlocale(LC_ALL, "")): under a German locale "%.1f" writes 44.1 as "44,1", so a bounce's file
// name and the panel's preview of it would disagree. These functions always write a "." and never
// group digits, whatever the locale: they are built on std::to_chars, which never consults it.
// (Integers written with std::to_string or fmt, and anything written with fmt without the "L"
// option, are locale-independent already; reading numbers back uses std::from_chars for the same
// reason.)
//
// Pure; safe from any thread.
#pragma once

#include <string>

namespace platform {

class NumberText {
 public:
  NumberText() = delete;

  // The shortest text that reads back as exactly `value`, always with a fraction or an exponent so
  // that it reads as a real: "0.5", "44100.0", "-0.0", "1e-05", "1e+20"; "nan", "inf" and "-inf"
  // for those.
  static std::string shortest(double value);
  static std::string shortest(float value);

  // `value` with exactly `fractionDigits` digits after the point (no point for 0 or less), rounded
  // to nearest with ties to even on the exact binary value, as "%.*f" writes it in the C locale:
  // 44.1 to one digit "44.1", 11.025 "11.0", 0.25 "0.2"; "nan", "inf" and "-inf" for those.
  static std::string fixed(double value, int fractionDigits);
};

}  // namespace platform
