/*
 * Turns a command line into an exit status and two texts, without printing anything itself. The
 * run method checks the arguments, fetches the whole domain through the reader it is given, and
 * picks the one key afterwards. Values are rendered by a recursive describe that appends to a
 * single string and carries the depth and whether it is inside a collection.
 */
#include "StandIns/ProTools/Defaults/DefaultsTool.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <iomanip>
#include <sstream>

namespace standin {

namespace {

constexpr std::string_view kIndent = "    ";
constexpr std::string_view kUsage =
    "usage: standin-defaults read <domain> [<key>]\n"
    "       standin-defaults read -g [<key>]\n";

bool isPlainWord(std::string_view text) {
  // An empty text is not a plain word, so inside a collection it shows as a pair of quotation
  // marks.
  if (text.empty()) return false;
  for (const char c : text) {
    const bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!letterOrDigit) return false;
  }
  return true;
}

// A text inside an array or dictionary: bare when it is a plain word, else quoted with its
// quotation marks, backslashes and control characters escaped.
std::string asPlistText(std::string_view text) {
  if (isPlainWord(text)) return std::string(text);
  std::string out = "\"";
  for (const char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        // The cast keeps bytes from 0x80 up, as in UTF-8 text, from counting as negative and being
        // escaped. Byte 0x1b becomes \U001b.
        if (static_cast<unsigned char>(c) < 0x20) {
          std::ostringstream escaped;
          escaped << "\\U" << std::hex << std::setw(4) << std::setfill('0') << static_cast<int>(c);
          out += escaped.str();
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

std::string number(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  // The shortest text that reads back as the same number.
  std::string text;
  // Seventeen significant digits are enough for any double, so the loop ends with an exact text.
  // For 0.25, one digit gives 0.2, which reads back differently, and two digits give 0.25.
  for (int precision = 1; precision <= 17; ++precision) {
    std::ostringstream out;
    out << std::setprecision(precision) << value;
    text = out.str();
    if (std::strtod(text.c_str(), nullptr) == value) break;
  }
  return text;
}

std::string date(const platform::Date& value) {
  // Rounds down rather than toward zero, so half a second before 1970 shows as 23:59:59 of the day
  // before.
  const double seconds = std::floor(value.unixTime());
  const std::time_t time = static_cast<std::time_t>(seconds);
  std::tm parts{};
  // A time whose year does not fit the calendar fields is shown as plain seconds.
  if (::gmtime_r(&time, &parts) == nullptr) return number(value.unixTime());
  std::ostringstream out;
  out << std::put_time(&parts, "%Y-%m-%d %H:%M:%S +0000");
  return out.str();
}

// Writes no indentation before the value's own first line; that is the caller's part. The depth
// sets where the closing bracket stands, and items go one level deeper. With nested false, texts
// and dates come out unquoted.
void describe(const platform::Value& value, std::size_t depth, bool nested, std::string& out) {
  std::string indent;
  for (std::size_t i = 0; i < depth; ++i) indent += kIndent;
  using Kind = platform::Value::Kind;
  switch (value.kind()) {
    case Kind::null:
      out += nested ? "\"\"" : "";
      return;
    case Kind::boolean:
      out += *value.boolIf() ? "1" : "0";
      return;
    case Kind::signedInteger:
      out += std::to_string(value.signedInteger());
      return;
    case Kind::unsignedInteger:
      out += std::to_string(value.unsignedInteger());
      return;
    case Kind::real:
      out += number(value.real());
      return;
    case Kind::string:
      out += nested ? asPlistText(*value.stringIf()) : *value.stringIf();
      return;
    case Kind::data: {
      const platform::Data& bytes = *value.dataIf();
      std::ostringstream text;
      text << "{length = " << bytes.size() << ", bytes = 0x";
      // The width applies to one output only, so it is set again for every byte, while the length
      // above was written before the switch to hexadecimal. Converting to int prints a number
      // instead of a character.
      for (const std::uint8_t byte : bytes) text << std::hex << std::setw(2) << std::setfill('0') << int{byte};
      text << "}";
      out += text.str();
      return;
    }
    case Kind::date:
      out += nested ? asPlistText(date(*value.dateIf())) : date(*value.dateIf());
      return;
    case Kind::array: {
      const platform::Array& items = *value.arrayIf();
      out += "(\n";
      for (std::size_t i = 0; i < items.size(); ++i) {
        out += indent;
        out += kIndent;
        describe(items[i], depth + 1, true, out);
        // Commas separate array items, so the last has none; dictionary entries each end with a
        // semicolon.
        out += i + 1 < items.size() ? ",\n" : "\n";
      }
      out += indent + ")";
      return;
    }
    case Kind::dictionary: {
      out += "{\n";
      for (const auto& [key, item] : *value.dictionaryIf()) {
        out += indent;
        out += kIndent;
        out += asPlistText(key) + " = ";
        // As the system tool does, a collection value starts indented to its own depth.
        if (item.arrayIf() != nullptr || item.dictionaryIf() != nullptr) out += indent + std::string(kIndent);
        describe(item, depth + 1, true, out);
        out += ";\n";
      }
      out += indent + "}";
      return;
    }
  }
}

}  // namespace

std::string DefaultsTool::describe(const platform::Value& value) {
  std::string out;
  // The qualified name reaches the free function; inside the class the plain name would find this
  // one-argument method.
  standin::describe(value, 0, false, out);
  return out;
}

DefaultsTool::Result DefaultsTool::run(const std::vector<std::string>& arguments, const DomainReader& readDomain) {
  // The count is tested first, so that arguments[0] is not read from an empty list.
  if (arguments.size() < 2 || arguments.size() > 3 || arguments[0] != "read") {
    return {kUsageStatus, {}, std::string(kUsage)};
  }
  const std::string domain = arguments[1] == "-g" ? std::string(kGlobalDomain) : arguments[1];
  platform::Dictionary values;
  try {
    values = readDomain(domain);
  } catch (const std::exception& error) {
    return {1, {}, "Domain " + domain + " cannot be read: " + error.what() + "\n"};
  }
  if (arguments.size() == 2) {
    // Only a whole read reports an empty domain this way; asking it for a key gives the missing
    // pair message below.
    if (values.empty()) return {1, {}, "Domain " + domain + " does not exist\n"};
    return {0, describe(platform::Value(values)) + "\n", {}};
  }
  const std::string& key = arguments[2];
  const platform::Value* value = values.find(key);
  if (value == nullptr) return {1, {}, "The domain/default pair of (" + domain + ", " + key + ") does not exist\n"};
  return {0, describe(*value) + "\n", {}};
}

}  // namespace standin
