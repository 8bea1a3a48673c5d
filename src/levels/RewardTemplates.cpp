/*
 * Passes the one registry to each pick-up class in turn; what a template contains is decided
 * there.
 */
#include "levels/RewardTemplates.h"

#include "levels/RewardBox.h"
#include "levels/RewardProp.h"
#include "levels/rouge/VedioPrefab.h"

void RegisterRewardTemplates(platform::Templates& templates) {
  RewardBox::RegisterTemplate(templates);
  RewardProp::RegisterTemplate(templates);
  VedioPrefab::RegisterTemplate(templates);
}
