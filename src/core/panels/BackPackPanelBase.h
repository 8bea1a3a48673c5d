#pragma once
// What the panel manager needs from the backpack panel: its current view and its two opening
// forms. The backpack panel derives from this; it is opened only through these Init forms (the
// base Init() of PanelBase stays the plain activation).

#include <vector>

#include "core/Enums.h"
#include "core/items/ItemDataBase.h"
#include "core/panels/PanelBase.h"

class BackPackPanelBase : public PanelBase {
 public:
  // The view shown since the last Init (0 backpack only, 1 with the warehouse, 2 with loot).
  // The panel manager saves the game when the panel is left in view 1.
  BP_PanelType nowOpenType = BP_PanelType::仅背包;

  using PanelBase::Init;
  // Views 0 and 1.
  virtual void Init(BP_PanelType openType) = 0;
  // View 2: `enemyData` is the opened container's own list; the panel keeps a reference to it
  // and edits it (the caller keeps it alive while the panel may show it).
  virtual void Init(std::vector<ItemPtr>& enemyData, BP_PanelType openType) = 0;
};
