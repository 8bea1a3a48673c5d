#pragma once
// Keeps the UI text next to it (a platform::ui::Text on the same node) in the current language:
// when it starts and on every frame tick, the text becomes the language table's text of `key`
// (empty when the table has no such key). A language change therefore shows on the next frame.
// Put it only on labels the code never writes itself: it would overwrite them every frame.
// Nothing is allocated while the text is already right.

#include <string>
#include <utility>

#include "platform/scene/Component.h"

namespace platform::ui {
class Text;
}

class LocalizationText final : public platform::Component {
 public:
  LocalizationText() = default;
  explicit LocalizationText(std::string tableKey) : key(std::move(tableKey)) {}

  // The table key of the text; a single space until the authoring data sets it.
  std::string key = " ";

 protected:
  void Start() override;
  void Update() override;

 private:
  // Sets the text to the table's text of `key` if it differs.
  void Apply();
};
