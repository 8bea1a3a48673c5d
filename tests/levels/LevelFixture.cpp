/*
 * Writes small tile maps as JSON text and drives the game through raids on them for the level
 * tests. FixtureMap turns its fields into map text, Register hands that text to the level scenes
 * under the map's name, and StartRaid asks the game for the level and steps frames until the HUD
 * is open. A map has to be registered before the raid that should load it. The waiting helpers
 * share one frame-stepping loop, and the log filter gathers what went wrong on the way.
 */
#include "levels/LevelFixture.h"

#include <nlohmann/json.hpp>
#include <utility>

#include "inventory/MainMenuPanel.h"
#include "levels/DarkLevelChoosePanel.h"
#include "platform/store/PrefStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Widgets.h"

namespace {

constexpr int kTile = 64;
constexpr int kWidth = 40, kHeight = 30;

// A Tiled object at world position `at` (pixels y down from the top-left).
nlohmann::json PointObject(int id, const std::string& name, const std::string& type,
                           platform::Vec2 at) {
  // World y runs up and Tiled's runs down, so y is flipped against the map height: the start at
  // (10, 15) becomes pixel (640, 960), and an enemy point at y = 25 becomes pixel y 320.
  return {{"id", id},       {"name", name},      {"type", type},
          {"point", true},  {"x", at.x * kTile}, {"y", (kHeight - at.y) * kTile},
          {"width", 0},     {"height", 0},       {"rotation", 0},
          {"visible", true}};
}

nlohmann::json Rect(int id, const std::string& name, const std::string& type, platform::Vec2 min,
                    platform::Vec2 size) {
  // Tiled places a rectangle by its top-left corner while `min` is the bottom-left, so the height
  // is subtracted too. The leave point, min (30, 13) and size 4 x 4, lands at pixel (1920, 832),
  // 256 pixels wide.
  return {{"id", id},
          {"name", name},
          {"type", type},
          {"x", min.x * kTile},
          {"y", (kHeight - min.y - size.y) * kTile},
          {"width", size.x * kTile},
          {"height", size.y * kTile},
          {"rotation", 0},
          {"visible", true}};
}

nlohmann::json Property(const std::string& name, const std::string& type, nlohmann::json value) {
  return {{"name", name}, {"type", type}, {"value", std::move(value)}};
}

}  // namespace

std::string FixtureMap::Json() const {
  // One counter numbers the objects of both layers, so ids stay unique and its final value serves
  // as nextobjectid.
  int id = 1;
  nlohmann::json walls = nlohmann::json::array();
  const float w = kWidth, h = kHeight;
  walls.push_back(Rect(id++, "", "Wall", {0, 0}, {w, 1}));
  walls.push_back(Rect(id++, "", "Wall", {0, h - 1}, {w, 1}));
  // The side walls start at y = 1 and are 28 high, so they meet the full-width rows without
  // overlapping them in the corners.
  walls.push_back(Rect(id++, "", "Wall", {0, 1}, {1, h - 2}));
  walls.push_back(Rect(id++, "", "Wall", {w - 1, 1}, {1, h - 2}));

  nlohmann::json points = nlohmann::json::array();
  // A cleared flag leaves the object out entirely, which is how the bad-map tests get a map that
  // fails to load.
  if (startPoint) points.push_back(PointObject(id++, "originalPointer", "StartPoint", start));
  if (enterBox) points.push_back(PointObject(id++, "enterBoxT", "EnterBoxPoint", kEnterBox));
  if (leavePoint) {
    nlohmann::json leave =
        Rect(id++, "LeavePoint", "LeavePoint", kLeave - platform::Vec2{2, 2}, {4, 4});
    leave["properties"] = {Property("collider", "bool", true), Property("trigger", "bool", true),
                           Property("tag", "string", "LeavePoint")};
    points.push_back(leave);
  }
  // Names count from 1 but positions from 0: "EnemyPoint 1" stands at (22, 25). Nothing limits the
  // count to the map's width; the ninth point, at x = 38, is the last one inside the right wall.
  for (int i = 0; i < enemyPoints; ++i)
    points.push_back(
        PointObject(id++, "EnemyPoint " + std::to_string(i + 1), "EnemyPoint", EnemyPoint(i)));
  for (int i = 0; i < boxPoints; ++i)
    points.push_back(
        PointObject(id++, "BoxPoint " + std::to_string(i + 1), "BoxPoint", BoxPoint(i)));
  if (parents) {
    for (const char* parent : {"enemyInsT", "boxInsT", "propInsT"})
      points.push_back(PointObject(id++, parent, "Parent", {0, 0}));
  }
  if (type == 2) {
    if (parents) {
      for (const char* parent : {"vedioT", "teammateInsT"})
        points.push_back(PointObject(id++, parent, "Parent", {0, 0}));
    }
    for (int i = 0; i < vedioPoints; ++i)
      points.push_back(
          PointObject(id++, "VedioPoint " + std::to_string(i + 1), "VedioPoint", VedioPoint(i)));
  }

  nlohmann::json map = {
      {"type", "map"},
      {"orientation", "orthogonal"},
      {"renderorder", "right-down"},
      {"infinite", false},
      {"width", kWidth},
      {"height", kHeight},
      {"tilewidth", kTile},
      {"tileheight", kTile},
      {"nextobjectid", id},
      {"tilesets", nlohmann::json::array()},
      {"properties",
       {Property("thisMapName", "string", name), Property("thisMapType", "int", type),
        Property("enemyInsNum", "int", enemyInsNum)}},
      {"layers",
       {{{"type", "objectgroup"}, {"name", "Walls"}, {"objects", walls}, {"visible", true}},
        {{"type", "objectgroup"}, {"name", "Points"}, {"objects", points}, {"visible", true}}}}};
  return map.dump(1);
}

// The scene is built here rather than by the base, so the teaching keys are already stored when it
// comes up.
LevelFixture::LevelFixture() : GameWorld(Start::Later) {
  // A player who was taught the controls already: the teaching overlay has tests of its own
  // (ForgetTeaching brings it back).
  for (std::string_view key : kTeachKeys) platform::PrefStore::Shared().SetInt(key, 1);
  BuildScene([this](FirstSceneParts& parts) {
    platform::Node& canvas = parts.canvas->GetNode();
    bool hasClear = false;
    for (platform::Node* n : PanelManager::FindAllChildren<PanelBase>(canvas))
      hasClear = hasClear || n->GetComponent<PanelBase>()->thisType == PanelType::GameClearPanel;
    // When the scene already has a clear panel, clearPanel stays null.
    if (!hasClear) {
      platform::Node& node = platform::ui::AddStretch(canvas, "StandInClearPanel").GetNode();
      node.SetActive(false);
      clearPanel = node.AddComponent<StandInPanel>();
      clearPanel->thisType = PanelType::GameClearPanel;
    }
  });
}

void LevelFixture::ForgetTeaching() {
  for (std::string_view key : kTeachKeys) platform::PrefStore::Shared().DeleteKey(key);
}

bool LevelFixture::TapModeEntry(MapType kind) {
  auto* menu = dynamic_cast<MainMenuPanel*>(panels().mainMenuPanel.Get());
  if (!menu) return false;
  switch (kind) {
    case MapType::ChickenZone:
      return Tap(menu->chickenZoneEnter->GetNode());
    case MapType::RougeZone:
      return Tap(menu->rougeZoneEnter->GetNode());
    case MapType::DarkZone:
      break;
  }
  // The dark zone needs two taps, and the second is tried only if the first reached its button.
  if (!Tap(menu->darkZoneEnter->GetNode())) return false;
  auto it = panels().panelDic.find(PanelType::DarkLevelChoosePanel);
  auto* choice = it == panels().panelDic.end()
                     ? nullptr
                     : dynamic_cast<DarkLevelChoosePanel*>(it->second.Get());
  return choice && Tap(choice->startBtn->GetNode());
}

void LevelFixture::Register(const FixtureMap& map) {
  RegisterJson(map.name, map.Json());
}

void LevelFixture::RegisterJson(const std::string& scene, std::string json) {
  // The callable owns its copies of the name and text, so it outlives the caller's strings.
  // Parsing waits until it is run, so registering malformed text does not fail here.
  LevelScenes::Register(world(), scene, [scene, json = std::move(json)] {
    return platform::MapReader::Parse(json, scene + ".tmj");
  });
}

Dark_Level* LevelFixture::Live() const {
  GameManager* gm = GameManager::instance.Get();
  return gm ? dynamic_cast<Dark_Level*>(gm->nowPlayLevel.Get()) : nullptr;
}

bool LevelFixture::StepUntil(const std::function<bool()>& done, double maxSeconds) {
  // The division truncates; the added frame makes up for the lost fraction and gives at least one
  // frame for zero seconds.
  const int frames = static_cast<int>(maxSeconds / kStep) + 1;
  for (int i = 0; i < frames; ++i) {
    if (done()) return true;
    Step();
  }
  // Looks once more, so a condition met by the last step still counts.
  return done();
}

bool LevelFixture::StartRaid(MapName map, double maxSeconds,
                             const std::function<void()>& eachFrame) {
  game().InsLevel(map);
  // Since `eachFrame` sits in the condition, it also runs once before the first step, and it still
  // sees the frame in which the HUD opens.
  return StepUntil(
      [&] {
        if (eachFrame) eachFrame();
        return OpenPanel() == PanelType::ControllerPanel;
      },
      maxSeconds);
}

std::string LevelFixture::LevelErrors() {
  static constexpr const char* kLevelMessages[] = {"生成点不够",   "没有空闲",   "没找到对应类型",
                                                   "地图无法加载", "点位不匹配", "类型错误",
                                                   "数据错误",     "Scene",      "scene"};
  std::string out;
  for (const platform::LogRecord& r : log().Records()) {
    if (r.level != platform::LogLevel::Error) continue;
    for (const char* m : kLevelMessages)
      if (r.message.find(m) != std::string::npos) {
        out += r.message + "\n";
        // A record matching several fragments is listed once.
        break;
      }
  }
  return out;
}
