#include "core/panels/MainHintPanel.h"

#include "core/audio/AudioManager.h"
#include "core/localization/LocalizationText.h"
#include "platform/scene/Node.h"
#include "platform/ui/FocusScope.h"
#include "platform/ui/Widgets.h"

namespace ui = platform::ui;

namespace {

constexpr platform::Vec2 kBoxSize{1040, 400};

}  // namespace

void MainHintPanel::Start() {
  BindButton();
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

void MainHintPanel::OpenMainHintPanel(std::string_view hint) {
  BindButton();
  if (hintText) hintText->SetText(hint);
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

  ui::Button& button = ui::AddScrimButton(root, "TouchBtn");
  platform::Node& btnNode = button.GetNode();

  ui::Image& box = ui::AddPanel(btnNode, "Box", ui::anchor::kCenter, {0, 0}, kBoxSize);
  box.SetRaycastTarget(false);
  platform::Node& boxNode = box.GetNode();
  ui::AddImage(boxNode, "Accent", ui::anchor::kTop, {0, 0},
               {kBoxSize.x - 2 * ui::style::kCorner, 8}, ui::style::kAccent, 4)
      .SetRaycastTarget(false);

  ui::Text& text = ui::AddText(boxNode, "HintText", "", ui::anchor::kTop, {0, 56},
                               {kBoxSize.x - 120, 230}, ui::style::kBodySize, ui::style::kText);
  text.SetWrap(true);
  text.SetRaycastTarget(false);

  ui::Text& tap = ui::AddText(boxNode, "TapHint", "", ui::anchor::kBottom, {0, -36},
                              {kBoxSize.x - 120, 50}, ui::style::kSmallSize, ui::style::kTextDim);
  tap.SetRaycastTarget(false);
  tap.GetNode().AddComponent<LocalizationText>("common.tapToClose");

  panel->hintText = &text;
  panel->touchBtn = &button;
  // Over every menu: Escape, the pad's B, Enter and A close it as a tap does.
  auto* scope = root.AddComponent<ui::FocusScope>();
  scope->SetModal(true);
  scope->SetCancelButton(&button);
  root.SetActive(false);
  return *panel;
}
