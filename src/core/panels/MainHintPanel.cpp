#include "core/panels/MainHintPanel.h"

#include <algorithm>
#include <cstddef>

#include "core/audio/AudioManager.h"
#include "core/localization/LocalizedText.h"
#include "platform/scene/Node.h"
#include "platform/ui/FocusScope.h"
#include "platform/ui/Widgets.h"

namespace ui = platform::ui;

namespace {

constexpr platform::Vec2 kBoxSize{1040, 400};
constexpr float kTextTop = 56;         // from the box's top edge to the message
constexpr float kTextHeight = 230;     // the message's height in the box as built
constexpr float kMaxTextHeight = 800;  // the most the box grows to for a long message
constexpr float kLineHeight = 1.25f;   // a line's height for a font size of 1

// Roughly how many lines `text` takes at `fontSize` in `width` reference pixels: Chinese and
// full-width characters take about a font size each, Latin ones about half of one.
int EstimatedLines(std::string_view text, float fontSize, float width) {
  int lines = 1;
  float x = 0;
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      ++lines;
      x = 0;
      ++i;
      continue;
    }
    const std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    const float w = fontSize * (n == 1 ? 0.55f : n == 2 ? 0.6f : 1.0f);
    if (x + w > width) {
      ++lines;
      x = 0;
    }
    x += w;
    i += n;
  }
  return lines;
}

}  // namespace

void MainHintPanel::Start() {
  BindButton();
}

void MainHintPanel::Update() {
  RefreshCloseLine();
}

void MainHintPanel::RefreshCloseLine() {
  ui::Text* line = tapHint.Get();
  if (!line) return;
  const auto device = closeLine_.Due(GetWorld());
  if (!device) return;
  // Escape and B are the menus' own keys for going back (not bindings of the game's actions).
  switch (*device) {
    case platform::InputDevice::Touch:
      line->SetText(LocalizedText("common.tapToClose", "点击任意处关闭"));
      break;
    case platform::InputDevice::MouseKeyboard:
      line->SetText(LocalizedText("common.closeKeys", "点击或按 Esc 关闭"));
      break;
    case platform::InputDevice::Gamepad:
      line->SetText(LocalizedText("common.closePad", "按 A 或 B 关闭"));
      break;
  }
}

void MainHintPanel::BindButton() {
  // Also bound on the first opening: a box opened in the frame it was built has not started yet,
  // and a tap in the next frame's input comes before Start.
  if (bound_ || !touchBtn) return;
  bound_ = true;
  touchBtn->OnClick().AddListener([this] {
    AudioManager::Click();
    CloseMainHintPanel();
  });
}

void MainHintPanel::FitBox(std::string_view hint) {
  ui::RectTransform* textRect = hintText->GetNode().GetComponent<ui::RectTransform>();
  platform::Node* boxNode = hintText->GetNode().Parent();
  ui::RectTransform* boxRect = boxNode ? boxNode->GetComponent<ui::RectTransform>() : nullptr;
  if (!textRect || !boxRect) return;
  const float width = textRect->Size().x;
  float size = ui::style::kBodySize;
  float needed = EstimatedLines(hint, size, width) * size * kLineHeight;
  if (needed > kMaxTextHeight) {
    size = ui::style::kSmallSize;
    needed = EstimatedLines(hint, size, width) * size * kLineHeight;
  }
  const float height = std::clamp(needed, kTextHeight, kMaxTextHeight);
  hintText->SetFontSize(size);
  textRect->SetSize({width, height});
  boxRect->SetSize({kBoxSize.x, kBoxSize.y + height - kTextHeight});
}

void MainHintPanel::OpenMainHintPanel(std::string_view hint) {
  BindButton();
  if (hintText) {
    hintText->SetText(hint);
    FitBox(hint);  // a long message (a repaired save's report) grows the box
  }
  RefreshCloseLine();  // drawn in this frame already
  GetNode().SetActive(true);
  GetNode().SetAsLastSibling();
}

void MainHintPanel::CloseMainHintPanel() {
  GetNode().SetActive(false);
}

bool MainHintPanel::IsOpen() const {
  return GetNode().ActiveInHierarchy();
}

MainHintPanel& MainHintPanel::Build(platform::Node& uiRoot) {
  ui::RectTransform& rootRect = ui::AddStretch(uiRoot, "MainHintPanel");
  platform::Node& root = rootRect.GetNode();
  auto* panel = root.AddComponent<MainHintPanel>();

  // The screen is dimmed around the box, but only the box takes a tap: a tap anywhere else
  // closes the message (see the scope below) and still reaches the button the player aimed at.
  ui::Button& button = ui::AddScrimButton(root, "TouchBtn");
  platform::Node& btnNode = button.GetNode();
  if (auto* scrim = btnNode.GetComponent<ui::Image>()) scrim->SetRaycastTarget(false);

  ui::Image& box = ui::AddPanel(btnNode, "Box", ui::anchor::kCenter, {0, 0}, kBoxSize);
  platform::Node& boxNode = box.GetNode();
  ui::AddImage(boxNode, "Accent", ui::anchor::kTop, {0, 0},
               {kBoxSize.x - 2 * ui::style::kCorner, 8}, ui::style::kAccent, 4)
      .SetRaycastTarget(false);

  ui::Text& text =
      ui::AddText(boxNode, "HintText", "", ui::anchor::kTop, {0, kTextTop},
                  {kBoxSize.x - 120, kTextHeight}, ui::style::kBodySize, ui::style::kText);
  text.SetWrap(true);
  text.SetRaycastTarget(false);

  ui::Text& tap = ui::AddText(boxNode, "TapHint", "", ui::anchor::kBottom, {0, -36},
                              {kBoxSize.x - 120, 50}, ui::style::kSmallSize, ui::style::kTextDim);
  tap.SetRaycastTarget(false);

  panel->hintText = &text;
  panel->tapHint = &tap;
  panel->touchBtn = &button;
  // Over every menu: Escape, the pad's B, Enter and A close it as a tap does. A passing scope:
  // a press outside the box closes it too, and goes on to what is beneath.
  auto* scope = root.AddComponent<ui::FocusScope>();
  scope->SetModal(true);
  scope->SetCancelButton(&button);
  scope->SetWindow(box.GetRectTransform());
  scope->SetPassing(true);
  root.SetActive(false);
  return *panel;
}
