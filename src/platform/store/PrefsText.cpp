/*
 * Turns preference text into a map of typed values and back. A Reader walks the text once with a
 * single position, pos_: Run checks the opening brace and loops over the members, Member reads a
 * key and picks the value reader by the first byte of the value, and Put stores the result. Errors
 * pass through Problem, which marks the parse as not sound, and Resync then looks for a later
 * member to go on from. The writer's line layout is also the first thing Resync searches for, so
 * the two have to change together.
 */
#include "platform/store/PrefsText.h"

#include <charconv>
#include <nlohmann/json.hpp>
#include <optional>

namespace platform {
namespace {

using nlohmann::json;

// These four are the blanks JSON allows between tokens. A wider test such as std::isspace would
// also skip vertical tabs and form feeds.
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Length of the UTF-8 sequence at s[i] when it is valid, 0 otherwise.
std::size_t Utf8Length(std::string_view s, std::size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  std::size_t extra = 0;
  std::uint32_t cp = 0;
  if (c < 0x80) return 1;
  if ((c & 0xE0) == 0xC0) {
    extra = 1;
    cp = c & 0x1Fu;
  } else if ((c & 0xF0) == 0xE0) {
    extra = 2;
    cp = c & 0x0Fu;
  } else if ((c & 0xF8) == 0xF0) {
    extra = 3;
    cp = c & 0x07u;
  } else {
    return 0;
  }
  // i + extra is the index of the last byte of the sequence, so it has to lie inside the text
  // before the loop below reads it.
  if (i + extra >= s.size()) return 0;
  for (std::size_t k = 1; k <= extra; ++k) {
    const auto cc = static_cast<unsigned char>(s[i + k]);
    if ((cc & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (cc & 0x3Fu);
  }
  // The bits alone would let through longer spellings of a smaller value: C0 80 decodes to 0,
  // which fits in one byte, so it is refused. ED A0 80 decodes to the surrogate D800 and is
  // refused too. E2 82 AC gives 20AC, at least 0x800 for a three-byte form, and passes.
  if ((extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) ||
      (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
    return 0;
  }
  return extra + 1;
}

// Does not check cp: callers replace lone surrogates first and pass nothing above 10FFFF. For 20AC
// the third branch writes E2, 82, AC.
void AppendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

constexpr std::uint32_t kReplacement = 0xFFFD;

// Reads exactly four hex digits at i, in either case, and gives nothing when the text is too short
// or a digit is wrong. The caller then treats the escape as a bad one.
std::optional<std::uint32_t> Hex4(std::string_view s, std::size_t i) {
  if (i + 4 > s.size()) return std::nullopt;
  std::uint32_t v = 0;
  for (std::size_t k = 0; k < 4; ++k) {
    const char c = s[i + k];
    v <<= 4;
    if (c >= '0' && c <= '9') {
      v |= static_cast<std::uint32_t>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      v |= static_cast<std::uint32_t>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      v |= static_cast<std::uint32_t>(c - 'A' + 10);
    } else {
      return std::nullopt;
    }
  }
  return v;
}

struct ScannedString {
  std::string value;
  std::size_t end = 0;  // index after the closing quote (text.size() when cut off)
  bool closed = false;  // false: the end of the text came first
  bool clean = true;    // nothing had to be repaired
};

// The string whose opening quote is at text[start]; never fails.
ScannedString ScanString(std::string_view text, std::size_t start) {
  ScannedString out;
  std::size_t i = start + 1;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '"') {
      out.closed = true;
      out.end = i + 1;
      return out;
    }
    if (c == '\\') {
      // A backslash as the very last byte has nothing to escape. It is dropped, and the string
      // ends as cut off.
      if (i + 1 >= text.size()) {
        out.clean = false;
        ++i;
        break;
      }
      const char e = text[i + 1];
      switch (e) {
        case '"':
        case '\\':
        case '/':
          out.value += e;
          i += 2;
          continue;
        case 'b':
          out.value += '\b';
          i += 2;
          continue;
        case 'f':
          out.value += '\f';
          i += 2;
          continue;
        case 'n':
          out.value += '\n';
          i += 2;
          continue;
        case 'r':
          out.value += '\r';
          i += 2;
          continue;
        case 't':
          out.value += '\t';
          i += 2;
          continue;
        case 'u': {
          auto cp = Hex4(text, i + 2);
          // Leaves the switch only, and so lands in the handling of bad escapes below with i still
          // on the backslash.
          if (!cp) break;
          i += 6;
          // Characters above FFFF are written as two escapes. D83D followed by DE00 gives 10000 +
          // (3D << 10) + 200 = 1F600. Without a matching low half only the first escape is
          // consumed, so whatever follows is read on its own.
          if (*cp >= 0xD800 && *cp <= 0xDBFF) {
            std::optional<std::uint32_t> low;
            if (i + 1 < text.size() && text[i] == '\\' && text[i + 1] == 'u')
              low = Hex4(text, i + 2);
            if (low && *low >= 0xDC00 && *low <= 0xDFFF) {
              i += 6;
              AppendUtf8(out.value, 0x10000 + ((*cp - 0xD800) << 10) + (*low - 0xDC00));
            } else {
              out.clean = false;
              AppendUtf8(out.value, kReplacement);
            }
          } else if (*cp >= 0xDC00 && *cp <= 0xDFFF) {
            out.clean = false;
            AppendUtf8(out.value, kReplacement);
          } else {
            AppendUtf8(out.value, *cp);
          }
          continue;
        }
        default:
          break;
      }
      // A bad escape: the backslash is kept as it stands.
      out.clean = false;
      out.value += '\\';
      // Only the backslash is passed over; the byte after it is read again as ordinary text. Thus
      // \q comes out as the two characters \q.
      ++i;
      continue;
    }
    if (static_cast<unsigned char>(c) < 0x20) {
      out.clean = false;  // JSON wants control bytes escaped; the byte itself is kept
      out.value += c;
      ++i;
      continue;
    }
    const std::size_t n = Utf8Length(text, i);
    if (n == 0) {
      out.clean = false;
      AppendUtf8(out.value, kReplacement);
      // Moves on by one byte only. A sequence broken off just before the closing quote therefore
      // cannot swallow that quote.
      ++i;
      continue;
    }
    out.value.append(text.substr(i, n));
    i += n;
  }
  // Reached only without a closing quote: closed stays false, and value holds what was read so
  // far.
  out.end = text.size();
  return out;
}

// Tells whether a token is spelled as a JSON integer, whatever its size; Token checks the range
// afterwards.
bool IsIntegerToken(std::string_view t) {
  std::size_t i = 0;
  if (i < t.size() && t[i] == '-') ++i;
  if (i >= t.size()) return false;
  // JSON allows no leading zeros: 0 and -0 pass, 007 does not.
  if (t[i] == '0') return i + 1 == t.size();
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return false;
  }
  return true;
}

// The position only moves forward. Methods that return bool say whether reading can go on, not
// whether the value was good: a lost value in the middle of the text may still give true.
class Reader {
 public:
  Reader(std::string_view text, PrefsParse& out) : text_(text), out_(out) {}

  void Run() {
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") {
      out_.hadBom = true;
      pos_ = 3;
    }
    SkipBlanks();
    if (pos_ >= text_.size() || text_[pos_] != '{') {
      out_.isObject = false;
      Problem(pos_ >= text_.size() ? "holds no JSON object (it is empty)" : "is not a JSON object");
      return;
    }
    ++pos_;
    bool first = true;
    while (true) {
      SkipBlanks();
      if (pos_ >= text_.size()) {
        Problem("ends before the object is closed");
        return;
      }
      if (text_[pos_] == '}') {
        ++pos_;
        // Text after the closing brace is reported but not read, so members in it are not stored.
        SkipBlanks();
        if (pos_ < text_.size()) {
          Problem("has text after the object");
        }
        return;
      }
      if (!first) {
        if (text_[pos_] != ',') {
          // Resync has already read a whole member when it returns true, so the loop starts over
          // and expects a comma or the closing brace again.
          if (!Resync("expected ',' or '}'")) return;
          continue;
        }
        ++pos_;
        SkipBlanks();
      }
      first = false;
      if (!Member()) return;
    }
  }

 private:
  void SkipBlanks() {
    while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
  }

  // The byte given is where the reader stands now, which for a repaired string is just after it
  // rather than at the bad byte.
  void Problem(std::string what) {
    out_.sound = false;
    out_.problems.push_back(std::move(what) + " (at byte " + std::to_string(pos_) + ")");
  }

  // After a syntax error: go on at the next member, found as the writer lays members out (a line
  // break, two blanks, a quote) or, in a file written otherwise, as a comma and a quote.
  bool Resync(const std::string& what) {
    Problem(what);
    std::size_t next = std::string_view::npos;
    // Steps over the line break and the two blanks, so next is the index of the quote that opens
    // the key.
    if (const std::size_t laid = text_.find("\n  \"", pos_); laid != std::string_view::npos)
      next = laid + 3;
    // Takes a comma and quote only if the comma comes before the place found above, so the earlier
    // candidate wins. npos is the largest value, so the same test also ends the loop when no comma
    // is left.
    for (std::size_t comma = text_.find(',', pos_); comma < next;
         comma = text_.find(',', comma + 1)) {
      std::size_t q = comma + 1;
      while (q < text_.size() && IsBlank(text_[q])) ++q;
      if (q < text_.size() && text_[q] == '"') {
        next = q;
        break;
      }
    }
    // The new position must lie further on; this keeps Resync and Member, which call each other,
    // from trying the same place twice.
    if (next == std::string_view::npos || next <= pos_) return false;
    pos_ = next;
    return Member();
  }

  void Lost(const std::string& key, const std::string& why) {
    out_.lost.push_back(key);
    Problem("the value of \"" + key + "\" " + why);
  }

  // One "key": value at pos_. False when nothing more can be read.
  bool Member() {
    if (pos_ >= text_.size() || text_[pos_] != '"') return Resync("expected a key");
    ScannedString key = ScanString(text_, pos_);
    pos_ = key.end;
    if (!key.closed) {
      out_.lost.push_back(std::string());
      Problem("ends inside a key");
      return false;
    }
    if (!key.clean) {
      out_.repaired.push_back(key.value);
      Problem("the key \"" + key.value + "\" had bytes that were repaired");
    }
    SkipBlanks();
    if (pos_ >= text_.size() || text_[pos_] != ':') {
      Lost(key.value, "is missing");
      return Resync("expected ':'");
    }
    ++pos_;
    SkipBlanks();
    if (pos_ >= text_.size()) {
      Lost(key.value, "is cut off");
      return false;
    }
    const char c = text_[pos_];
    if (c == '"') {
      ScannedString value = ScanString(text_, pos_);
      pos_ = value.end;
      if (!value.closed) {
        out_.repaired.push_back(key.value);
        Problem("the string \"" + key.value + "\" is cut off; what is there is kept");
      } else if (!value.clean) {
        out_.repaired.push_back(key.value);
        Problem("the string \"" + key.value + "\" had bytes that were repaired");
      }
      // A cut-off string is stored as well, but the false below ends the reading, since the scan
      // has reached the end of the text.
      Put(key.value, std::move(value.value));
      return value.closed;
    }
    if (c == '{' || c == '[') return Container(key.value);
    return Token(key.value);
  }

  // Finds the end of an object or array by counting brackets of both kinds together, ignoring
  // those inside strings. For [1,{"a":"]"}] the depth goes 1, 2, 1, 0 and the quoted bracket is
  // not counted.
  bool Container(const std::string& key) {
    const std::size_t start = pos_;
    std::size_t depth = 0;
    bool inString = false, escaped = false;
    for (; pos_ < text_.size(); ++pos_) {
      const char c = text_[pos_];
      if (inString) {
        if (escaped) {
          escaped = false;
        } else if (c == '\\') {
          escaped = true;
        } else if (c == '"') {
          inString = false;
        }
        continue;
      }
      if (c == '"') {
        inString = true;
      } else if (c == '{' || c == '[') {
        ++depth;
      } else if (c == '}' || c == ']') {
        if (--depth == 0) {
          ++pos_;
          const std::string_view span = text_.substr(start, pos_ - start);
          // Counting does not tell a brace from a square bracket, so [1} gets this far and is
          // refused here. The position is already past it, so the next member can still be read.
          if (!json::accept(span)) {
            Lost(key, "is not valid JSON");
            return true;
          }
          Put(key, RawJson{std::string(span)});
          return true;
        }
      }
    }
    Lost(key, "is cut off");
    return false;
  }

  bool Token(const std::string& key) {
    const std::size_t start = pos_;
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      // The byte that ends the token is left in place, because Run needs to see the comma or
      // brace.
      if (c == ',' || c == '}' || c == ']' || IsBlank(c)) break;
      ++pos_;
    }
    const std::string_view token = text_.substr(start, pos_ - start);
    if (pos_ >= text_.size()) {
      // Nothing after it: the number may have lost digits, so it is not trusted.
      Lost(key, "is cut off");
      return false;
    }
    if (IsIntegerToken(token)) {
      std::int64_t v = 0;
      const auto [ptr, ec] = std::from_chars(token.data(), token.data() + token.size(), v);
      // from_chars reports an error for 9223372036854775808, one more than the largest 64-bit
      // value, and the digits are then kept as text instead of being cut down.
      if (ec == std::errc() && ptr == token.data() + token.size()) {
        Put(key, v);
      } else {
        Put(key, RawJson{std::string(token)});  // past the 64-bit range: kept as written
      }
      return true;
    }
    // Takes the other plain values, such as 1.5, true and null. The token is empty when a comma
    // follows the colon directly, and then the value is lost.
    if (!token.empty() && json::accept(token)) {
      Put(key, RawJson{std::string(token)});
      return true;
    }
    Lost(key, "is not a JSON value");
    return Resync("expected a value");
  }

  // All values are stored through here, so a repeated key is noticed whatever kinds its values
  // have. The old value is replaced even when the new one is of another kind.
  void Put(const std::string& key, PrefValue value) {
    auto [it, added] = out_.values.insert_or_assign(key, std::move(value));
    if (!added) {
      out_.duplicates.push_back(key);
      Problem("the key \"" + key + "\" is given more than once; the last value is used");
    }
  }

  std::string_view text_;
  PrefsParse& out_;
  std::size_t pos_ = 0;
};

}  // namespace

// An empty string is valid.
bool IsValidUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = Utf8Length(s, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

PrefsParse ParsePrefsText(std::string_view text) {
  PrefsParse out;
  Reader(text, out).Run();
  return out;
}

std::string WritePrefsText(const PrefMap& values) {
  auto quoted = [](const std::string& s) {
    // No indent, and characters outside ASCII are written as they are. With the default error
    // handler dump would throw on invalid UTF-8.
    return json(s).dump(-1, ' ', false, json::error_handler_t::replace);
  };
  std::string text = "{";
  bool first = true;
  // The map is sorted by key, so equal contents give the same text whatever order they were set
  // in.
  for (const auto& [key, value] : values) {
    text += first ? "\n  " : ",\n  ";
    first = false;
    text += quoted(key);
    text += ": ";
    if (const auto* i = std::get_if<std::int64_t>(&value)) {
      text += std::to_string(*i);
    } else if (const auto* s = std::get_if<std::string>(&value)) {
      text += quoted(*s);
    } else {
      text += std::get<RawJson>(value).text;
    }
  }
  // An empty map gives {} on one line; otherwise the closing brace gets a line of its own.
  text += first ? "}\n" : "\n}\n";
  return text;
}

}  // namespace platform
