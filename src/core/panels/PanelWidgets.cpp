/*
 * Builds ready-styled widgets under a node the caller passes in: labels, buttons, a background and
 * the parts of a top bar. The bar and the coin box are put together from the simpler helpers,
 * which in turn dress up the plain widgets of the ui library. Nothing is kept between calls; what
 * the caller needs later comes back as a reference or pointer to a widget in the node tree. Call
 * AddTopBar before AddCoinBox, which hangs its widgets on the bar's node.
 */
#include "core/panels/PanelWidgets.h"

#include "core/localization/LocalizationText.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Node.h"
#include "platform/ui/Widgets.h"

namespace ui = platform::ui;
namespace style = platform::ui::style;
using platform::Color;
using platform::Vec2;

namespace panel_widgets {

namespace {
// Slicing keeps the bevelled edges at their own size while the middle stretches, so one sprite
// serves buttons of different sizes.
constexpr float kSliceBorder = 40;  // of btn_primary / btn_secondary
// Leaves room for the 120 high buttons placed in the bar.
constexpr float kBarHeight = 130;
}  // namespace

ui::Text& AddLabel(platform::Node& parent, std::string name, std::string key, Vec2 point,
                   Vec2 offset, Vec2 size, float fontSize, Color color, ui::TextAlign align) {
  // The text starts empty; the LocalizationText added below supplies it from the key.
  ui::Text& text =
      ui::AddText(parent, std::move(name), "", point, offset, size, fontSize, color, align);
  // A label must not catch presses meant for the widget under it.
  text.SetRaycastTarget(false);
  text.GetNode().AddComponent<LocalizationText>(std::move(key));
  return text;
}

ui::Button& AddStyledButton(platform::Node& parent, std::string name, std::string key, Vec2 point,
                            Vec2 offset, Vec2 size, bool primary, float fontSize,
                            ui::Insets labelInsets) {
  const style::ButtonLook& look = primary ? style::kPrimaryButton : style::kSecondaryButton;
  ui::Button& button = ui::AddButton(parent, std::move(name), "", point, offset, size, look);
  // Used without a null check: this relies on AddButton putting an Image on the button's own node.
  auto* image = button.GetNode().GetComponent<ui::Image>();
  image->SetSprite(platform::Sprite::Load(primary ? kPrimarySprite : kSecondarySprite));
  image->SetSliceBorder(kSliceBorder);
  // White leaves the sprite's colours untinted, and the zero outline drops the border, as the
  // sprite brings its own edge.
  image->SetColor(Color::White());
  image->SetOutline(Color::White(), 0);
  if (ui::Text* text = ui::LabelOf(button)) {
    // With the default insets a 220 by 120 button leaves the label 196 by 100, its centre 4 above
    // the button's.
    text->GetRectTransform()->Stretch(labelInsets);
    text->SetRaycastTarget(false);
    if (fontSize > 0) text->SetFontSize(fontSize);
    if (key.empty()) {
      // Without a key the label is only hidden, so LabelOf can still find it.
      text->GetNode().SetActive(false);
    } else {
      text->GetNode().AddComponent<LocalizationText>(std::move(key));
    }
  }
  return button;
}

ui::Button& AddIconButton(platform::Node& parent, std::string name, std::string_view icon,
                          Vec2 point, Vec2 offset, float side) {
  ui::Button& button = ui::AddButton(parent, std::move(name), "", point, offset, {side, side},
                                     style::kSecondaryButton);
  auto* image = button.GetNode().GetComponent<ui::Image>();
  image->SetSprite(platform::Sprite::Load("UI/btn_round"));
  image->SetColor(Color::White());
  image->SetOutline(Color::White(), 0);
  if (ui::Text* label = ui::LabelOf(button)) label->GetNode().SetActive(false);
  // The picture takes 62% of the side, about 74 for a side of 120, and sits 3 above the middle.
  ui::AddIcon(button.GetNode(), "Icon", icon, ui::anchor::kCenter, {0, -3},
              {side * 0.62f, side * 0.62f});
  return button;
}

void AddBackground(platform::Node& panel) {
  // Call this before adding the panel's other widgets: the veil would otherwise lie over them and
  // take their presses. Both images start with size zero and get their real size from Stretch.
  ui::Image& bg =
      ui::AddImage(panel, "Background", ui::anchor::kCenter, {0, 0}, {0, 0}, Color::White());
  bg.GetRectTransform()->Stretch();
  bg.SetSprite(platform::Sprite::Load("UI/menu_bg"));
  bg.SetRaycastTarget(false);
  // A veil, so the goods read well over the picture; it takes the presses no widget takes.
  ui::Image& veil = ui::AddImage(panel, "Veil", ui::anchor::kCenter, {0, 0}, {0, 0},
                                 Color{0.04f, 0.06f, 0.08f, 0.72f});
  veil.GetRectTransform()->Stretch();
}

TopBar AddTopBar(platform::Node& panel, std::string titleKey, std::string subtitleKey) {
  const float m = style::kSafeMargin;
  ui::RectTransform& top = ui::AddRect(panel, "TopBar", ui::anchor::kTop, {0, m}, {0, kBarHeight});
  // The anchors span the panel's width, so the width in the size delta is added to it: with a
  // margin of 40, a 1920 wide panel gets a bar of 1840.
  top.SetAnchors({0, 0}, {1, 0});
  top.SetSizeDelta({-2 * m, kBarHeight});
  platform::Node& node = top.GetNode();

  TopBar bar;
  bar.node = &node;
  ui::Button& back = AddStyledButton(node, "ReturnBtn", "common.return", ui::anchor::kLeft, {0, 0},
                                     {220, 120}, false);
  ui::AddIcon(back.GetNode(), "Icon", "UI/arrow_left", ui::anchor::kLeft, {18, -4}, {40, 54});
  // Replaces the insets AddStyledButton has just set. The larger left inset makes room for the
  // arrow and narrows the label from 196 to 152.
  if (ui::Text* label = ui::LabelOf(back)) label->GetRectTransform()->Stretch({56, 6, 12, 14});
  bar.returnBtn = &back;

  ui::Image& mark =
      ui::AddImage(node, "TitleMark", ui::anchor::kLeft, {252, 0}, {10, 76}, style::kAccent, 5);
  mark.SetRaycastTarget(false);
  const bool sub = !subtitleKey.empty();
  // The title moves up 20 when a subtitle goes below it and stays centred otherwise.
  ui::Text& title =
      AddLabel(node, "Title", std::move(titleKey), ui::anchor::kLeft, {282, sub ? -20.0f : 0.0f},
               {900, 80}, style::kTitleSize, style::kText, ui::TextAlign::MiddleLeft);
  title.SetShadow(true);
  if (sub) {
    AddLabel(node, "Subtitle", std::move(subtitleKey), ui::anchor::kLeft, {284, 38}, {900, 44},
             style::kSmallSize, style::kTextDim, ui::TextAlign::MiddleLeft);
  }
  return bar;
}

CoinBox AddCoinBox(platform::Node& topBar) {
  CoinBox box;
  box.addCoinBtn =
      &AddIconButton(topBar, "AddCoinBtn", "UI/icon_video", ui::anchor::kRight, {0, 0}, 120);
  const float coinW = 360;
  // The offset is the video button's width of 120 plus a gap of 12.
  ui::Image& frame =
      ui::AddPanel(topBar, "CoinBox", ui::anchor::kRight, {-120 - 12, 0}, {coinW, 96});
  frame.SetColor(style::kBarTrack);
  // Half the height of 96, which makes the ends fully round.
  frame.SetCornerRadius(48);
  frame.SetRaycastTarget(false);
  ui::AddIcon(frame.GetNode(), "CoinIcon", "UI/icon_coin", ui::anchor::kLeft, {10, 0}, {76, 76});
  // A plain text without a language key, since its content is a number that the caller sets
  // through coinText. Its width of 240 and right margin of 30 leave 90 at the left, where the coin
  // picture reaches to 86.
  ui::Text& coins =
      ui::AddText(frame.GetNode(), "CoinText", "0", ui::anchor::kRight, {-30, 0}, {coinW - 120, 90},
                  style::kNumberSize * 1.15f, style::kGold, ui::TextAlign::MiddleRight);
  coins.SetRaycastTarget(false);
  box.coinText = &coins;
  return box;
}

}  // namespace panel_widgets
