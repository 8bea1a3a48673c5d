#pragma once
// What the bots look up among the first scene's panels.

#include "core/panels/PanelManager.h"

// The panel of `type` as a T (nullptr when there is none, or it is of another class).
template <class T>
T* PanelOf(PanelManager& panels, PanelType type) {
  auto it = panels.panelDic.find(type);
  return it == panels.panelDic.end() ? nullptr : dynamic_cast<T*>(it->second.Get());
}
