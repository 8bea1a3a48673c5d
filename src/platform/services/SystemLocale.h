#pragma once
// What the system says about its user's language, for a desktop build that has no publisher
// service to name a distribution channel.
//
// A game that picks its first language from the channel ("overseas" starts in English, any other
// channel in the game's own Chinese) gets, on the desktop, the channel that matches the system:
// a system whose first preferred language is Chinese keeps Chinese, any other starts in English.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The channel names of the rule above.
inline constexpr std::string_view kHomeChannel = "none";
inline constexpr std::string_view kOverseasChannel = "overseas";

// The language codes the system prefers, best first ("zh", "en", "fr"...; lower case, without
// the country); empty when the system does not say.
std::vector<std::string> PreferredLanguages();

// kHomeChannel when the first of `languages` is Chinese ("zh") or there is none, else
// kOverseasChannel. Codes are compared without case and without a country part ("zh_CN",
// "zh-Hant" and "ZH" are all Chinese).
std::string ChannelForLanguages(const std::vector<std::string>& languages);

}  // namespace platform
