/*
 * Picks a template from the language table or the fallback, then fills its numbered marks one
 * argument at a time.
 */
#include "core/localization/LocalizedText.h"

#include "core/localization/LocalizationManager.h"

std::string LocalizedText(std::string_view key, std::string_view fallback,
                          std::initializer_list<std::string_view> args) {
  LocalizationManager& lang = LocalizationManager::GetInstance();
  const auto value = lang.TableUsable() ? lang.GetValue(key) : std::nullopt;
  std::string text(value ? *value : fallback);
  int n = 1;
  for (std::string_view arg : args) {
    // With args "3" and "10", "%1/%2" becomes "3/%2", then "3/10"; an absent mark is skipped.
    const std::string mark = "%" + std::to_string(n++);
    if (const auto at = text.find(mark); at != std::string::npos)
      text.replace(at, mark.size(), arg);
  }
  return text;
}
