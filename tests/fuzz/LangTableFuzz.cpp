// libFuzzer target: the language table reader on arbitrary bytes. It must never crash, and a
// table it calls usable must answer every one of its keys in both languages.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/localization/LocalizationManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  LocalizationManager::ParseResult r = LocalizationManager::ParseTable(text);
  if (r.usable) {
    if (r.dic1.size() != r.dic2.size()) std::abort();
    for (const auto& [key, zh] : r.dic1) {
      if (!r.dic2.contains(key)) std::abort();
      if (key.find('\n') != std::string_view::npos || zh.find('=') != std::string_view::npos)
        std::abort();
    }
  } else if (r.badRow <= 0 || r.error.empty() || !r.dic1.empty()) {
    std::abort();
  }
  return 0;
}
