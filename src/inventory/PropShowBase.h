#pragma once
// The common part of the two item detail windows (the backpack's item window and the market's
// purchase window): it fills the window with an item's name, icon, ammunition kind, effect line,
// two stat bars and price, by the item's kind, and shows the window.
//
//   kind          ammunition line  effect line                 bar 1           bar 2
//   weapons 1-8   shown            hidden                      damage / 10     fire rate / 10
//   armour 11,12  hidden           hidden                      level / 5       durability / 400
//   ammunition 13 hidden           "使用补充<saveNum>发子弹"     row hidden      row hidden
//   healing 14    hidden           "使用回复生命<healNum>点"     row hidden      row hidden
//   valuables 21  hidden           hidden                      row hidden      row hidden
//
// Every kind shows the name, the icon at the sprite's own size (shrunk, keeping its aspect, when
// it is larger than the icon's frame) and the full price. Any other kind logs "类型错误" and only
// shows the window. The texts the window writes follow the player's language (Chinese as above).
//
// The component sits on the window's own node: OpenShow activates that node. The references are
// set by the window's builder (BuildDetails lays out the usual set); missing ones are skipped.

#include <string>

#include "core/Enums.h"
#include "core/items/ItemDataBase.h"
#include "platform/scene/Component.h"
#include "platform/scene/Math.h"
#include "platform/scene/Ref.h"

namespace platform {
class Node;
}
namespace platform::ui {
class Image;
class Text;
}  // namespace platform::ui

class PropShowBase : public platform::Component {
 public:
  platform::Ref<platform::ui::Text> titleName;   // item name
  platform::Ref<platform::ui::Image> showIcon;   // item icon
  platform::Ref<platform::ui::Text> bulletName;  // ammunition kind of a weapon
  platform::Ref<platform::ui::Text> effetText;   // effect line of ammunition and healing items
  platform::Ref<platform::ui::Image> slider1;    // first stat bar (a filled image)
  platform::Ref<platform::ui::Text> slider1Text;
  platform::Ref<platform::ui::Image> slider2;  // second stat bar
  platform::Ref<platform::ui::Text> slider2Text;
  platform::Ref<platform::ui::Text> priceText;  // the full price
  // The rows holding each bar and its label, shown or hidden as a whole; unset, the bar's own
  // parent is the row.
  platform::Ref<platform::Node> slider1Row;
  platform::Ref<platform::Node> slider2Row;
  // The largest the icon may be (reference pixels); 0 x 0 leaves the native size alone.
  platform::Vec2 iconMaxSize{};

  // The ammunition line of a weapon of `type`: the name of the item table's ammunition of that
  // kind ("7.62子弹", "手枪子弹" ...), "无" for none or without the table (in the player's
  // language).
  static std::string BulletKindName(BulletType type);

  // Lays out the usual detail set inside `area` (a node with a rectangle, at least 900 x 420
  // reference pixels): the icon in a frame on the left, name, ammunition, effect, the two bars
  // and the price on the right; and sets the references above.
  void BuildDetails(platform::Node& area);

 protected:
  // Fills the window by the kind of `showItem` (see the table above) and activates it.
  void OpenShow(const ItemDataBase& showItem);

 private:
  void ShowRow(const platform::Ref<platform::ui::Image>& bar,
               const platform::Ref<platform::Node>& row, bool shown);
  static void SetBar(const platform::Ref<platform::ui::Image>& bar,
                     const platform::Ref<platform::ui::Text>& label, std::string_view text,
                     float fill);
};
