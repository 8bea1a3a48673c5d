#include "levels/RewardTemplates.h"

#include "levels/RewardBox.h"
#include "levels/RewardProp.h"

void RegisterRewardTemplates(platform::Templates& templates) {
  RewardBox::RegisterTemplate(templates);
  RewardProp::RegisterTemplate(templates);
}
