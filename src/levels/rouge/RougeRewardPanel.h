#pragma once
// The buff choice after a cleared rogue map (PanelType 9): three cards dealt by the rogue
// manager. The first card chosen is free; choosing it shows the confirm button and lays a video
// mask over each of the two others, which can then be taken only through their mask's video
// button. Confirming applies every chosen card left to right, counts the map as done and starts
// the change to the next rogue map. The panel pauses the game and cannot be left otherwise.
//
// With keys or a gamepad the panel is a menu (FocusScope): a masked card cannot take the focus,
// its video button can.
//
// Build() makes the layout (1920 x 1080 reference pixels) and fills the references below, as a
// scene's authoring data would.

#include "core/panels/PanelBase.h"
#include "levels/rouge/RougeManager.h"
#include "platform/scene/Ref.h"

namespace platform {
class Node;
}
namespace platform::ui {
class Button;
class Image;
class Text;
}  // namespace platform::ui

class RougeRewardPanel;

// One card slot of the panel.
class BuffCardItem final : public platform::Component {
 public:
  platform::Ref<platform::ui::Image> buffImg;
  platform::Ref<platform::ui::Text> buffText;
  platform::Ref<platform::ui::Button> clickBtn;
  RougeRewardCard saveBuff;
  platform::Ref<platform::Node> vedioMask;  // covers the card while it waits for its video
  platform::Ref<platform::Node> selectImg;  // the mark of a chosen card
  platform::Ref<platform::ui::Button> vedioBtn;
  platform::Ref<RougeRewardPanel> panel;  // told of the first choice

  // Shows `buff`: its picture and text, not chosen, no mask.
  void InitCard(const RougeRewardCard& buff);
  bool isSelect() const { return IsSelect; }
  // Shows the selection mark exactly when chosen.
  void SetSelect(bool select);
  void VeidoMaskOn();
  void VedioMaskOff();

 protected:
  // Registers the two button actions.
  void Start() override;

 private:
  bool IsSelect = false;
  bool registered_ = false;
  void Click();
  void WatchVideo();
};

class RougeRewardPanel final : public PanelBase {
 public:
  platform::Ref<BuffCardItem> leftCard, midCard, rightCard;
  platform::Ref<platform::ui::Button> confrimBtn;

  // Each opening: three new cards, none chosen, the confirm button hidden.
  void Init() override;
  // The first card chosen on this opening masks the two others and shows the confirm button.
  void CheckFirstChoose(BuffCardItem& card);

  static RougeRewardPanel& Build(platform::Node& uiRoot);

 protected:
  void Start() override;

 private:
  bool isFirstChoose = true;
  bool registered_ = false;
  void Confirm();
};
