#pragma once
// Registers the templates of the things a level leaves for the player to take with the world's
// template registry: "Prefabs/GameCore/RewardBox" (a loot container) and
// "Prefabs/GameCore/RewardProp" (a dropped item). The first scene calls it at start-up, beside
// the templates of a fight.

namespace platform {
class Templates;
}

void RegisterRewardTemplates(platform::Templates& templates);
