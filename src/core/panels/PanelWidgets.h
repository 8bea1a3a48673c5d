#pragma once
// Layout pieces shared by the game's panels, in the look of the main menu: the
// bevelled buttons, labels from the language table, and the top bar with its return button,
// title and (for the market) the coin counter with its video button. Sizes are reference pixels.

#include <string>
#include <string_view>

#include "platform/scene/Math.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Text.h"

namespace platform {
class Node;
}
namespace platform::ui {
class Button;
}  // namespace platform::ui

namespace panel_widgets {

// A label whose text is the language table's text of `key` (kept in the current language).
platform::ui::Text& AddLabel(platform::Node& parent, std::string name, std::string key,
                             platform::Vec2 point, platform::Vec2 offset, platform::Vec2 size,
                             float fontSize, platform::Color color, platform::ui::TextAlign align);

// The label's room inside a styled button: the bevel is at the bottom of the sprite, so the label
// sits a little higher than the middle.
inline constexpr platform::ui::Insets kButtonLabelInsets{12, 6, 12, 14};

// A button in the game's one style (btn_primary or btn_secondary stretched over its rectangle),
// labelled with the language table's text of `key` (no label for an empty key). A `fontSize` of 0
// keeps the look's size.
platform::ui::Button& AddStyledButton(platform::Node& parent, std::string name, std::string key,
                                      platform::Vec2 point, platform::Vec2 offset,
                                      platform::Vec2 size, bool primary, float fontSize = 0,
                                      platform::ui::Insets labelInsets = kButtonLabelInsets);

// A round button with the picture `icon` on it.
platform::ui::Button& AddIconButton(platform::Node& parent, std::string name, std::string_view icon,
                                    platform::Vec2 point, platform::Vec2 offset, float side);

// The sprite paths of the two button looks.
inline constexpr std::string_view kPrimarySprite = "UI/btn_primary";
inline constexpr std::string_view kSecondarySprite = "UI/btn_secondary";

// The panel's background: the menu picture under a dark veil, filling `panel`.
void AddBackground(platform::Node& panel);

// The top bar "TopBar" across `panel`: the return button "TopBar/ReturnBtn", the accent mark and
// the title (language key `titleKey`) with a smaller line under it (`subtitleKey`, may be empty).
struct TopBar {
  platform::Node* node = nullptr;
  platform::ui::Button* returnBtn = nullptr;
};
TopBar AddTopBar(platform::Node& panel, std::string titleKey, std::string subtitleKey);

// At the right end of the top bar: the video button "AddCoinBtn" and, left of it, the coin box
// "CoinBox" with its counter "CoinBox/CoinText".
struct CoinBox {
  platform::ui::Button* addCoinBtn = nullptr;
  platform::ui::Text* coinText = nullptr;
};
CoinBox AddCoinBox(platform::Node& topBar);

}  // namespace panel_widgets
