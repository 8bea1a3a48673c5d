#pragma once
// The level of the extraction maps (MapType DarkZone: Frontier, Arena, ForbiddenZone): the base
// level plus an eleventh container, always an ammunition box, at enterBoxT near the entry, and
// the evacuation countdown of LeavePointLevel: standing alive on the leave point for
// needOnTargetTime seconds clears the map (the clear panel opens).

#include "levels/LeavePointLevel.h"

class Dark_Level final : public LeavePointLevel {
 public:
  platform::Ref<platform::Node> enterBoxT;  // authoring: the extra bullet box's point

  // The base population framed by the extraction map's own steps (the extra bullet box).
  void InitLevel() override;

 protected:
  // The countdown, then the base frame hook.
  void Update() override;
};
