/*
 * Parses the language table into one dictionary per language and answers lookups from the one the
 * current language selects. The constructor reads the table; GetInstance then takes the language
 * from the preference store, writing a default there first if none is stored. Switching language
 * changes only the code and the store, as both dictionaries stay loaded.
 */
#include "core/localization/LocalizationManager.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/assets/Resources.h"
#include "platform/log/Log.h"
#include "platform/services/Publisher.h"
#include "platform/store/PrefStore.h"

std::unique_ptr<LocalizationManager> LocalizationManager::_instance;

namespace {

// At most `limit` bytes of `s` for a log line, cut at a UTF-8 character boundary.
std::string Excerpt(std::string_view s, std::size_t limit = 80) {
  if (s.size() <= limit) return std::string(s);
  // Bytes of the form 10xxxxxx continue a UTF-8 character, so the cut moves back to its first
  // byte: a character filling bytes 79 to 81 is dropped whole.
  std::size_t cut = limit;
  while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
  return std::string(s.substr(0, cut)) + "…";
}

}  // namespace

// Rows and fields are views into the text; strings are made only when a row is stored, so the
// result does not depend on the text's lifetime.
LocalizationManager::ParseResult LocalizationManager::ParseTable(std::string_view text) {
  ParseResult result;
  std::vector<std::string_view> fields;
  int rowNumber = 0;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view row = text.substr(start, end - start);
    start = end + 1;
    // Counted before blank rows are skipped, so the logged number matches the line seen in an
    // editor.
    ++rowNumber;
    if (!row.empty() && row.back() == '\r') row.remove_suffix(1);
    if (row.empty()) continue;  // a trailing line break or a blank line

    fields.clear();
    std::size_t fieldStart = 0;
    while (true) {
      std::size_t eq = row.find('=', fieldStart);
      if (eq == std::string_view::npos) {
        // The rest after the last '=' is a field even when empty: "a=b=" has three fields and is
        // accepted, "a=b" has two and is not.
        fields.push_back(row.substr(fieldStart));
        break;
      }
      fields.push_back(row.substr(fieldStart, eq - fieldStart));
      fieldStart = eq + 1;
    }

    std::string problem;
    if (fields.size() < 3) {
      problem = "has " + std::to_string(fields.size()) +
                (fields.size() == 1 ? " field" : " fields") + ", needs key=中文=English";
    } else if (result.dic1.find(fields[0]) != result.dic1.end()) {
      problem = "repeats the key \"" + Excerpt(fields[0], 40) + "\" of an earlier row";
    }
    if (!problem.empty()) {
      result.usable = false;
      result.badRow = rowNumber;
      result.error =
          "row " + std::to_string(rowNumber) + " " + problem + ": \"" + Excerpt(row) + "\"";
      // Rows already stored are dropped too, so a bad row never leaves half a table.
      result.dic1.clear();
      result.dic2.clear();
      return result;
    }
    result.dic1.emplace(std::string(fields[0]), std::string(fields[1]));
    result.dic2.emplace(std::string(fields[0]), std::string(fields[2]));
    if (end == text.size()) break;
  }
  return result;
}

LocalizationManager::LocalizationManager() {
  std::optional<std::string> text = platform::Resources::LoadText(kTablePath);
  if (!text) {
    tableUsable_ = false;
    platform::Log::Error(std::string("数据错误: the language table ") + std::string(kTablePath) +
                         ".txt is missing under " + platform::Resources::Root().string() +
                         "/Resources; texts show their keys");
    return;
  }
  ParseResult parsed = ParseTable(*text);
  if (!parsed.usable) {
    tableUsable_ = false;
    platform::Log::Error("数据错误: " + std::string(kTablePath) + ".txt " + parsed.error +
                         "; the language table is not used, texts show their keys");
    return;
  }
  dic1 = std::move(parsed.dic1);
  dic2 = std::move(parsed.dic2);
}

LocalizationManager& LocalizationManager::GetInstance() {
  if (_instance) return *_instance;
  // The instance must exist before setLang below can give it the stored language.
  _instance.reset(new LocalizationManager());
  platform::PrefStore& store = platform::PrefStore::Shared();
  if (!store.HasKey(kLangKey)) {
    const bool overseas = platform::Publisher::Get().ChannelName() == "overseas";
    // Storing the default fixes the choice: later starts find the key and no longer ask for the
    // channel.
    store.SetString(kLangKey, overseas ? english : chinese);
  }
  _instance->setLang(store.GetString(kLangKey, chinese));
  return *_instance;
}

void LocalizationManager::ResetInstance() {
  _instance.reset();
}

void LocalizationManager::setLang(std::string_view lan) {
  language = std::string(lan);
  platform::PrefStore::Shared().SetString(kLangKey, lan);
}

void LocalizationManager::ToggleLang() {
  // Decides by the stored code rather than the public language field, which can be changed without
  // the store.
  const bool storedChinese = platform::PrefStore::Shared().GetString(kLangKey, chinese) == chinese;
  setLang(storedChinese ? english : chinese);
}

std::optional<std::string_view> LocalizationManager::GetValue(std::string_view key) const {
  if (!tableUsable_) return key;
  const LocalizationDic& dic = language == chinese ? dic1 : dic2;
  auto it = dic.find(key);
  if (it == dic.end()) return std::nullopt;
  return std::string_view(it->second);
}
