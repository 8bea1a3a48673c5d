#pragma once
// Registers the object templates of a fight with the world's template registry:
// "Prefabs/GameCore/Bullet" (and, as they exist, the player, enemy and muzzle flash). The first
// scene calls it before the object pool starts, so the pool finds the templates it names.

namespace platform {
class Templates;
}

void RegisterCombatTemplates(platform::Templates& templates);
