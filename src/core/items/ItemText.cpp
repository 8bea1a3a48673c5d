/*
 * Parses decimal integers strictly: blanks are trimmed, one sign is taken, and every remaining
 * character must be a digit. ToInt wraps this for callers that need a plain number.
 */
#include "core/items/ItemText.h"

#include <cstdint>
#include <string>

#include "platform/log/Log.h"

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

}  // namespace

std::optional<int> ItemText::ParseInt(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // Catches empty text, blanks alone and a lone sign, which would otherwise pass the digit loop as
  // 0.
  if (text.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    // The limit is tested after each digit, so the 64-bit value cannot overflow however long the
    // text is.
    value = value * 10 + (c - '0');
    // One past INT32_MAX is still needed for INT32_MIN; anything beyond cannot fit either way.
    if (value > std::int64_t{INT32_MAX} + 1) return std::nullopt;
  }
  if (negative) value = -value;
  // The loop lets 2147483648 through: with a minus sign it fits, without one it is rejected here.
  if (value > INT32_MAX || value < INT32_MIN) return std::nullopt;
  return static_cast<int>(value);
}

int ItemText::ToInt(std::string_view text) {
  if (auto value = ParseInt(text)) return *value;
  platform::Log::Error("数据错误: \"" + std::string(text) + "\" 不是整数");
  return 0;
}
