/*
 * Polls the language every tick and swaps the sprite when it differs from the code last applied,
 * so no change notification is needed.
 */
#include "core/localization/LocalizationImage.h"

#include "core/localization/LocalizationManager.h"
#include "platform/scene/Node.h"
#include "platform/ui/Image.h"

void LocalizationImage::Start() {
  key = LocalizationManager::GetInstance().language;
  ShowPicture();
}

void LocalizationImage::Update() {
  const std::string& language = LocalizationManager::GetInstance().language;
  // An unchanged language ends the tick here, before the image component is looked up.
  if (key == language) return;
  key = language;
  ShowPicture();
}

void LocalizationImage::ShowPicture() {
  platform::ui::Image* image = GetNode().GetComponent<platform::ui::Image>();
  if (image == nullptr) return;
  if (key == LocalizationManager::chinese) {
    image->SetSprite(zh);
  } else if (key == LocalizationManager::english) {
    image->SetSprite(en);
  }
}
