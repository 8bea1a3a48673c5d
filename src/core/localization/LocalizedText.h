#pragma once
// A text the code writes itself (a hint, a line of a detail window), in the player's language:
// the language table's text of `key` with "%1", "%2" ... replaced by `args` in order. Without
// such a key (or with an unusable table) `fallback` is used, with the same replacements, so a
// Chinese text that the game must show exactly is given as the fallback and as the table's
// Chinese text alike.

#include <initializer_list>
#include <string>
#include <string_view>

std::string LocalizedText(std::string_view key, std::string_view fallback,
                          std::initializer_list<std::string_view> args = {});
