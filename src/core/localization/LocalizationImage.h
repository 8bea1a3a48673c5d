#pragma once
// Shows the Chinese or the English picture on the UI image next to it (a platform::ui::Image on
// the same node), following the current language: chosen when it starts and again on the first
// frame tick after the language changed. A language code other than "zh" and "en" leaves the
// picture as it is.

#include <string>

#include "platform/render/Sprite.h"
#include "platform/scene/Component.h"

class LocalizationImage final : public platform::Component {
 public:
  // The language code last applied; empty until it starts.
  std::string key;
  // The two pictures (authoring data).
  platform::SpritePtr zh;
  platform::SpritePtr en;

 protected:
  void Start() override;
  void Update() override;

 private:
  void ShowPicture();
};
