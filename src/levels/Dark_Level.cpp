/*
 * Puts the extra ammunition box and the leave countdown around the base level's steps.
 */
#include "levels/Dark_Level.h"

#include "platform/scene/Node.h"

void Dark_Level::InitLevel() {
  setOnTarget(false);
  Level::InitLevel();
  if (enterBoxT) SpawnBox(BoxType::BulletBox, enterBoxT->Position());
}

void Dark_Level::Update() {
  CountdownStep();
  Level::Update();
}
