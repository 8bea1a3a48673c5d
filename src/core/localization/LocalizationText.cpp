/*
 * Start and Update both poll the language table through Apply, so changing the key needs no
 * further call.
 */
#include "core/localization/LocalizationText.h"

#include <string_view>

#include "core/localization/LocalizationManager.h"
#include "platform/scene/Node.h"
#include "platform/ui/Text.h"

void LocalizationText::Start() {
  Apply();
}

void LocalizationText::Update() {
  Apply();
}

void LocalizationText::Apply() {
  platform::ui::Text* text = GetNode().GetComponent<platform::ui::Text>();
  // Without a Text on the node, nothing happens.
  if (text == nullptr) return;
  std::string_view value = LocalizationManager::GetInstance().GetValue(key).value_or("");
  if (text->GetText() != value) text->SetText(value);
}
