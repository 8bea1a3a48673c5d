#pragma once
// Registers the object templates of a fight with the world's template registry:
// "Prefabs/GameCore/Bullet", the player, the enemy, the teammate and the muzzle flash. The first
// scene calls it before the object pool starts, so the pool finds the templates it names.

namespace platform {
class Templates;
}

void RegisterCombatTemplates(platform::Templates& templates);
