#pragma once
// Reading the numeric fields of the item table: a decimal integer with an optional leading sign
// and surrounding blanks (spaces, tabs, line-end characters). Anything else, and a value outside
// the 32-bit range, is not a number.

#include <optional>
#include <string_view>

class ItemText final {
 public:
  ItemText() = delete;

  static std::optional<int> ParseInt(std::string_view text);
  // ParseInt for the record constructors: a text that is not a number logs "数据错误" (naming
  // the text) and gives 0. The table reader checks every numeric field before it builds a record,
  // so records read from the table never take this path.
  static int ToInt(std::string_view text);
};
