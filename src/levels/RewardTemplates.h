#pragma once
// Registers the templates of the things a level leaves for the player to take with the world's
// template registry: "Prefabs/GameCore/RewardBox" (a loot container),
// "Prefabs/GameCore/RewardProp" (a dropped item) and "Prefabs/GameCore/VedioPrefab" (the rogue
// maps' video pick-up). The first scene calls it at start-up, beside the templates of a fight.

namespace platform {
class Templates;
}

void RegisterRewardTemplates(platform::Templates& templates);
