#pragma once
// The market (PanelType 4): twelve category buttons, each showing a fixed list of goods as
// tiles; a tile opens the purchase window (PropBuyPanel), and purchases go to the warehouse.
// It always opens on the helmets with the purchase window closed. Its return button (and Escape
// or the pad's B) leads to the main menu; its video button pays 10000 coins per earned reward.
//
// The goods lists hold item indices of the item table in display order and never change. An
// index the table lacks, or whose kind is none of weapons, armour, ammunition and healing, makes
// no tile and is logged with the index ("key值错误" / "类型错误"); the rest of the list shows.
//
// Build() makes the layout (1920 x 1080 reference pixels) and sets the references, as a scene's
// authoring data would.

#include <array>
#include <vector>

#include "core/panels/PanelBase.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Ref.h"

namespace platform {
class Node;
}
namespace platform::ui {
class Button;
class Text;
}  // namespace platform::ui

class PropBuyPanel;

class MarketPanel final : public PanelBase {
 public:
  MarketPanel();

  // The twelve categories, in the order of their buttons.
  platform::Ref<platform::ui::Button> HA_Btn, BA_Btn, AR_Btn, SG_Btn, HG_Btn, RF_Btn, CBG_Btn,
      SMG_Btn, LMG_Btn, SAR_Btn, bullet_Btn, heal_Btn;
  std::vector<int> HA_IndexList, BA_IndexList, AR_IndexList, SG_IndexList, HG_IndexList,
      RF_IndexList, CBG_IndexList, SMG_IndexList, LMG_IndexList, SAR_IndexList, bullet_IndexList,
      heal_IndexList;
  platform::Ref<platform::Node> marketItemListT;  // the container of the goods tiles
  platform::SpritePtr btnNormal;                  // a category button's look, not selected
  platform::SpritePtr btnSelected;                // and selected
  platform::Ref<platform::ui::Button> returnBtn;
  platform::Ref<platform::ui::Button> nowSelected;  // none before the first opening
  platform::Ref<platform::ui::Button> addCoinBtn;
  platform::Ref<platform::ui::Text> coinText;  // written by GameManager::ChangeCoin
  platform::Ref<PropBuyPanel> propBuyPanel;

  // One category: its button and its goods list (members of this class), the language key of
  // its label and the name of its button node.
  struct Category {
    platform::Ref<platform::ui::Button> MarketPanel::*button;
    std::vector<int> MarketPanel::*list;
    const char* labelKey;
    const char* nodeName;
  };
  static const std::array<Category, 12> kCategories;

  // Each opening: activates the panel, selects the helmets and shows them, closes the window.
  void Init() override;
  // The look of the selected category moves to `select`.
  void InitBtnSelected(platform::ui::Button* select);
  // Replaces the tiles at once by one tile per good of `newList`, in order.
  void InitMarketList(const std::vector<int>& newList);

  // Builds the market under `parent` (the UI root), inactive until the panel manager opens it.
  static MarketPanel& Build(platform::Node& parent);

 protected:
  // Registers the button actions (once), each after the click sound.
  void Start() override;

 private:
  void SetLook(platform::ui::Button& button, bool selected) const;
};
