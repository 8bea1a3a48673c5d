/*
 * Routes an interaction by thisType to the matching component on the same node, taking a dropped
 * item or opening a container.
 */
#include "levels/RewardBase.h"

#include "levels/RewardBox.h"
#include "levels/RewardProp.h"
#include "platform/scene/Node.h"

void RewardBase::Interaction() {
  switch (thisType) {
    case RewardType::道具:
      if (RewardProp* prop = GetNode().GetComponent<RewardProp>()) prop->GetProp();
      break;
    case RewardType::箱子:
      if (RewardBox* box = GetNode().GetComponent<RewardBox>()) box->OpenBox();
      break;
  }
}
