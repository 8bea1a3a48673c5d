/*
 * Sets a rogue map's video pick-ups out and adds teammates beside the player. Start turns the two
 * template paths into the strings vedioPrefab and teammatePrefab; while one is empty, InsVedio or
 * InsTeammate creates nothing from it. InitLevel runs the base population first and then places
 * the pick-ups. InsTeammate adds one teammate per call and records it in teammatesList.
 */
#include "levels/rouge/Rouge_Level.h"

#include <string>

#include "combat/Player.h"
#include "combat/Teammate.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"
#include "platform/scene/Node.h"
#include "platform/scene/Templates.h"
#include "platform/scene/World.h"

namespace {

// One axis of a new teammate's offset: even odds for either side, then a distance in range.
float DrawAxis(platform::Random& random) {
  // A draw of 0.3 gives a distance from 1.5 to 5, a draw of 0.7 one from -5 to -1.5. Nothing falls
  // between, so the teammate stands about 2.1 units or more from the player in a straight line.
  const float side = random.Range(0.0f, 1.0f);
  return side < 0.5f
             ? random.Range(Rouge_Level::kTeammateOffsetMin, Rouge_Level::kTeammateOffsetMax)
             : random.Range(-Rouge_Level::kTeammateOffsetMax, -Rouge_Level::kTeammateOffsetMin);
}

// The template path when the game has it, else empty (logged).
std::string Found(platform::Templates& templates, std::string_view path) {
  if (templates.Has(path)) return std::string(path);
  platform::Log::Error("没找到对应类型: " + std::string(path));
  return {};
}

}  // namespace

void Rouge_Level::Start() {
  LeavePointLevel::Start();
  platform::Templates& templates = GetWorld().GetTemplates();
  vedioPrefab = Found(templates, kVedioTemplate);
  teammatePrefab = Found(templates, kTeammateTemplate);
}

void Rouge_Level::InitLevel() {
  setOnTarget(false);
  Level::InitLevel();
  InsVedio();
}

platform::Vec3 Rouge_Level::DrawTeammateOffset() {
  platform::Random& random = platform::Random::Shared();
  const float x = DrawAxis(random);
  const float y = DrawAxis(random);
  return {x, y, 0};
}

void Rouge_Level::InsTeammate() {
  Player* player = m_player.Get();
  if (!player || teammatePrefab.empty() || !teammateInsT) {
    platform::Log::Error("数据错误: 无法生成队友");
    return;
  }
  const platform::Vec3 offset = DrawTeammateOffset();
  platform::Node* node = GetWorld().GetTemplates().Instantiate(teammatePrefab, *teammateInsT);
  Teammate* mate = node ? node->GetComponent<Teammate>() : nullptr;
  if (!mate) {
    // An instance without a Teammate component is removed again, so that it does not stay under
    // teammateInsT without being in teammatesList.
    if (node) node->Destroy();
    platform::Log::Error("数据错误: 队友没有生成");
    return;
  }
  // At the player's position + offset, armed and dressed by the skin.
  mate->InitTeammate(offset);
  teammatesList.push_back(mate);
}

void Rouge_Level::InsVedio() {
  if (vedioPrefab.empty() || !vedioT) return;
  platform::Templates& templates = GetWorld().GetTemplates();
  for (const platform::Ref<platform::Node>& point : vedioPoints) {
    if (!point) continue;
    // The point gives only the position. The parent is vedioT, because VedioMarker searches that
    // node's children for pick-ups.
    if (platform::Node* node = templates.Instantiate(vedioPrefab, *vedioT))
      node->SetPosition(point->Position());
  }
}
