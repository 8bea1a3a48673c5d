#pragma once
// The interface texts in Chinese and English. A plain object, created on first use: it reads the
// language table "My/lang" once, picks the language from the preference store (key "lang"; on the
// very first start "en" on the publisher's "overseas" channel, "zh" otherwise) and answers lookups.
// LocalizationText and LocalizationImage keep UI elements in the current language; texts the
// code writes itself go through LocalizedText, item names through ItemDisplayName.
//
// The language table: rows separated by "\n"; each row split at every '=' into key, Chinese
// text, English text (further fields ignored), so texts cannot contain '='. A row with fewer than
// three fields, or a key already used by an earlier row, makes the whole table unusable: the row
// is logged and every lookup answers its own key, so a broken table shows keys, never nothing.
// A carriage return before a line feed and empty rows (a trailing line break, blank lines) are
// tolerated, so a table saved by a Windows editor reads the same.
//
// Main thread only.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

// Hash for string keys that also looks up by string_view, so a lookup allocates nothing.
struct LocalizationKeyHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using LocalizationDic =
    std::unordered_map<std::string, std::string, LocalizationKeyHash, std::equal_to<>>;

class LocalizationManager final {
 public:
  static constexpr std::string_view chinese = "zh";
  static constexpr std::string_view english = "en";
  // The preference store key of the language code.
  static constexpr std::string_view kLangKey = "lang";
  // The text resource of the table.
  static constexpr std::string_view kTablePath = "My/lang";

  // The one instance, created on first access (reads the table and the store then).
  static LocalizationManager& GetInstance();
  // Drops the instance so that the next GetInstance reads the table and the store again
  // (tests; a restarted game). References to the old instance must not be used afterwards.
  static void ResetInstance();

  // Makes `lan` the current language and writes it to the store under "lang".
  void setLang(std::string_view lan);
  // The switch offered by the publisher's own interface: "en" when the stored language is "zh",
  // "zh" otherwise.
  void ToggleLang();

  // The text of `key` in the current language ("zh" reads Chinese, every other code English);
  // nullopt when the table has no such key. With an unusable table: `key` itself. The view stays
  // valid as long as the manager (for a table text) or the caller's `key` (for the fallback).
  std::optional<std::string_view> GetValue(std::string_view key) const;

  // The result of reading a language table.
  struct ParseResult {
    bool usable = true;
    int badRow = 0;        // 1-based row that made the table unusable (0 when usable)
    std::string error;     // what was wrong with it
    LocalizationDic dic1;  // key -> Chinese
    LocalizationDic dic2;  // key -> English
  };
  // Reads a table without any scene, store or file (the fuzz target uses it). Never throws,
  // logs nothing; an unusable table comes back with empty dictionaries.
  static ParseResult ParseTable(std::string_view text);

  // Whether the table read at construction can be used (false: lookups answer their keys).
  bool TableUsable() const { return tableUsable_; }

  std::string language = std::string(chinese);  // the current language code
  LocalizationDic dic1;                         // key -> Chinese text
  LocalizationDic dic2;                         // key -> English text

 private:
  LocalizationManager();

  static std::unique_ptr<LocalizationManager> _instance;
  bool tableUsable_ = true;
};
