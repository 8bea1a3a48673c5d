/*
 * Reduces the system's locale list to bare language codes, keeping its order, and chooses a
 * channel from the first code that names a language.
 */
#include "platform/services/SystemLocale.h"

#include <SDL2/SDL.h>

#include <cctype>

namespace platform {

namespace {

// "zh_CN.UTF-8", "zh-Hant", "ZH" -> "zh".
std::string LanguageOf(std::string_view code) {
  std::string language;
  for (char c : code) {
    if (c == '_' || c == '-' || c == '.' || c == '@') break;
    // The cast matters because `tolower` is undefined for a negative `char`, which a non-ASCII
    // byte may be.
    language += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return language;
}

}  // namespace

std::vector<std::string> PreferredLanguages() {
  std::vector<std::string> languages;
  SDL_Locale* locales = SDL_GetPreferredLocales();
  if (!locales) return languages;
  // SDL ends the array with an entry whose `language` is null.
  for (const SDL_Locale* l = locales; l->language; ++l) {
    std::string language = LanguageOf(l->language);
    if (!language.empty()) languages.push_back(std::move(language));
  }
  // The array belongs to the caller; the codes were copied out above.
  SDL_free(locales);
  return languages;
}

std::string ChannelForLanguages(const std::vector<std::string>& languages) {
  for (const std::string& code : languages) {
    // {"C", "en_US"} skips "c" and answers kOverseasChannel for "en".
    const std::string language = LanguageOf(code);
    // The POSIX "C" locale says nothing about the user's language.
    if (language.empty() || language == "c" || language == "posix") continue;
    return std::string(language == "zh" ? kHomeChannel : kOverseasChannel);
  }
  return std::string(kHomeChannel);
}

}  // namespace platform
