#pragma once
// The text of the preference file: one JSON object whose members are the stored keys. Reading is
// key by key and forgiving, so that one damaged byte costs at most the value it sits in:
//   - integers in the 64-bit range are integers; strings are strings; any other JSON value
//     (a fraction, true, null, an array, an integer past the 64-bit range, ...) is kept as its
//     exact text and written back unchanged;
//   - a string with bytes JSON does not allow (a raw control byte such as NUL, invalid UTF-8, a
//     bad escape) is kept with those bytes repaired (bad UTF-8 becomes U+FFFD); a string cut off
//     by the end of the file keeps what is there; both count as repaired;
//   - a value that cannot be read at all (a number cut off by the end of the file, an array
//     that never closes, garbage) is lost, and so is its key;
//   - after a syntax error the reader looks for the start of the next member (as this writer
//     lays it out: a line break, two blanks, a quote; or a comma and a quote) and goes on there;
//   - a byte order mark before the object is skipped; a key given twice keeps its last value.
// Pure functions, no files: the store reads and writes through these, fuzz targets call them.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

// A stored value that is neither an integer nor a string: its JSON text, kept verbatim.
struct RawJson {
  std::string text;
  bool operator==(const RawJson&) const = default;
};
using PrefValue = std::variant<std::int64_t, std::string, RawJson>;
using PrefMap = std::map<std::string, PrefValue, std::less<>>;

struct PrefsParse {
  PrefMap values;
  bool sound = true;                    // nothing was lost, repaired or given twice
  bool isObject = true;                 // the text (after blanks and a BOM) begins with '{'
  bool hadBom = false;                  // a byte order mark was skipped
  std::vector<std::string> lost;        // keys whose value could not be read ("" for a key cut off)
  std::vector<std::string> repaired;    // keys whose string was repaired or cut off
  std::vector<std::string> duplicates;  // keys given more than once
  std::vector<std::string> problems;    // what was wrong, one English line each, for the log
};

PrefsParse ParsePrefsText(std::string_view text);

// The file's text: "{", one member a line indented by two blanks, "}" and a line break. Strings
// that are not valid UTF-8 are written with U+FFFD in place of the bad bytes.
std::string WritePrefsText(const PrefMap& values);

// True when `s` is valid UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool IsValidUtf8(std::string_view s);

}  // namespace platform
