#pragma once
// A scene component carrying one equipment index. Nothing in the game reads it; it exists so
// that authoring data naming it can be built.

#include "platform/scene/Component.h"

class EquipmentData final : public platform::Component {
 public:
  explicit EquipmentData(int equipIndex) : equipmentIndex(equipIndex) {}

  int equipmentIndex;
};
