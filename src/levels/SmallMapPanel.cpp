/*
 * Shows the live level as a map by letting a second camera draw into a texture that the panel's
 * picture displays. Build makes the widgets and the texture; Init prepares an opening by finding
 * or making the camera, adding markers, centring on the player and fitting the drag speed. Update
 * then moves that camera by drag, keys or stick. Closing by click, cancel or the map key runs
 * through mapBtn, whose listener calls Back. The camera's node is kept in mapCameraT, which the
 * methods share.
 */
#include "levels/SmallMapPanel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/GameManager.h"
#include "core/LevelBase.h"
#include "core/audio/AudioManager.h"
#include "core/localization/LocalizationText.h"
#include "core/localization/LocalizedText.h"
#include "core/panels/PanelManager.h"
#include "core/panels/PanelWidgets.h"
#include "platform/assets/MapBuilder.h"
#include "platform/input/ActionMap.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/scene/World.h"
#include "platform/time/Time.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/FocusScope.h"
#include "platform/ui/Widgets.h"

namespace ui = platform::ui;
namespace style = platform::ui::style;
using panel_widgets::AddLabel;
using platform::Color;
using platform::Node;
using platform::Vec2;
using platform::Vec3;

namespace {

constexpr const char* kMarkerName = "SmallMapMarker";
// Over the ground and the floor marks, under the characters (10 and up) and what they carry.
constexpr int kUnderCharacters = 5;
// Under the containers and dropped items (4 and 5), so a container's own open or closed look
// shows inside its halo.
constexpr int kUnderContainers = 3;
// Over everything in the world: the way out is never hidden.
constexpr int kOverEverything = 40;

// A sprite only the map camera draws, on a child of `owner` (once: an owner that has one keeps
// it).
void AddMarker(Node& owner, const char* sprite, Vec2 size, int order) {
  // The markers are requested again at each opening; without this check they would pile up on the
  // same owner.
  if (owner.Find(kMarkerName)) return;
  Node& marker = owner.CreateChild(kMarkerName);
  // This layer is what Init takes out of the screen cameras' masks, so a marker left on another
  // layer would show up in the fight.
  marker.SetRenderLayer(SmallMapPanel::kMapOnlyLayer);
  auto* renderer = marker.AddComponent<platform::SpriteRenderer>(platform::Sprite::Load(sprite));
  renderer->SetSize(size);
  renderer->SetSortingOrder(order);
}

platform::MapScene* MapOfScene(platform::Scene& scene) {
  // Looks at the root's direct children and takes the first that carries a map; one nested deeper
  // is not found.
  for (const auto& child : scene.Root().Children()) {
    if (auto* map = child->GetComponent<platform::MapScene>()) return map;
  }
  return nullptr;
}

}  // namespace

platform::Camera* SmallMapPanel::MapCamera() const {
  Node* node = mapCameraT.Get();
  // Null has two meanings here: no camera node is known, or the node has no camera on it yet.
  return node ? node->GetComponent<platform::Camera>() : nullptr;
}

Node* SmallMapPanel::FindMapCamera(LevelBase& level) {
  // A node that is already known is used again; otherwise the map is searched for its point.
  // Nothing is stored here, Init does that once it has a node.
  if (Node* node = mapCameraT.Get()) return node;
  platform::MapScene* map = MapOfScene(level.GetNode().GetScene());
  if (!map) return nullptr;
  platform::Ref<Node> point = map->FindPoint("mapCameraT");
  return point.Get();
}

void SmallMapPanel::Init() {
  PanelBase::Init();
  // A drag that was cut off by closing the map must not go on at the next opening.
  onDrag = false;
  // Update compares against this frame, so that the key press that opened the map does not close
  // it at once.
  openedFrame_ = GetTime().FrameCount();

  LevelBase* level = LiveLevel();
  if (!level) {
    platform::Log::Info("小地图: 没有进行中的关卡");
    return;
  }
  Node* cameraNode = FindMapCamera(*level);
  // A missing camera point does not end the opening: the markers and masks are still set, and the
  // later steps check for the camera themselves.
  if (!cameraNode) {
    platform::Log::Info("小地图: 关卡 " + std::string(EnumName(level->thisMapName)) +
                        " 没有地图相机点(mapCameraT)");
  } else {
    mapCameraT = cameraNode;
    auto* camera = cameraNode->GetComponent<platform::Camera>();
    // The camera is made once per point. At a later opening it is found here and keeps its view
    // height and background.
    if (!camera) {
      camera = cameraNode->AddComponent<platform::Camera>();
      float height = kDefaultViewHeight;
      if (auto* point = cameraNode->GetComponent<platform::MapPoint>()) {
        // The map can set its own zoom: a point with viewHeight 30 shows 30 world units from top
        // to bottom, and one without the property gets the default.
        height = static_cast<float>(point->Properties().Float("viewHeight").value_or(height));
      }
      camera->SetViewHeight(height);
      camera->SetBackground(style::kBackground);
    }
    // Must come before the mask loop below, which knows a screen camera by its lack of a target.
    // Without a target this camera would lose the marker layer too, and the map would show no
    // markers.
    camera->SetTargetTexture(mapTexture);
  }
  AddMarkers(*level, MapOfScene(level->GetNode().GetScene()));
  // The markers are the map's alone: every camera that draws to the screen (the menu's, the
  // player's own) leaves their layer out.
  for (platform::Camera* camera : platform::Camera::All(GetWorld())) {
    // Clears the marker layer's bits and leaves the others: a mask of 0111 with the marker bit
    // 0100 becomes 0011. Doing it again changes nothing, and a camera added since the last opening
    // is covered as well.
    if (!camera->TargetTexture()) camera->SetCullingMask(camera->CullingMask() & ~kMapOnlyMask);
  }

  // Centred on the player, wherever it was panned to before; the camera keeps its own z.
  if (Node* player = level->PlayerNode(); player && cameraNode) {
    const Vec3 at = player->Position();
    cameraNode->SetPosition({at.x, at.y, cameraNode->Position().z});
  }
  // Comes after the camera's set-up, because the speed depends on its visible height.
  FitMoveSpeed();
}

void SmallMapPanel::AddMarkers(LevelBase& level, platform::MapScene* map) {
  // The player is marked before the map is checked, so its marker appears even in a scene without
  // a map.
  if (Node* player = level.PlayerNode()) {
    AddMarker(*player, "SmallMap/player", {kPlayerMarkerSize, kPlayerMarkerSize}, kUnderCharacters);
  }
  if (!map) return;
  if (Node* leave = map->FindPoint("LeavePoint").Get()) {
    Vec2 size{kLeaveMarkerMinSize, kLeaveMarkerMinSize};
    if (auto* point = leave->GetComponent<platform::MapPoint>()) {
      // The longer side is used for both, which keeps the marker square: a 6 x 2 area gets a 6 x 6
      // marker, unless the minimum is larger.
      const float side = std::max(point->Size().x, point->Size().y);
      size = {std::max(side, size.x), std::max(side, size.y)};
    }
    AddMarker(*leave, "SmallMap/leave", size, kOverEverything);
  }
  if (Node* boxes = map->FindPoint("boxInsT").Get()) {
    for (const auto& box : boxes->Children()) {
      // A child that is itself a marker is no container and gets no marker of its own.
      if (box->Name() == kMarkerName) continue;
      AddMarker(*box, "SmallMap/box", {kBoxMarkerSize, kBoxMarkerSize}, kUnderContainers);
    }
  }
}

// Works out how many world units one output pixel of drag is worth, so that the map stays under
// the finger. If the camera shows 18 units on a picture 900 pixels high, the speed is 18 / 900 =
// 0.02, and a drag of 50 pixels moves the view by 1 unit. Without a camera, a canvas or a height
// above 0, the former speed stays.
void SmallMapPanel::FitMoveSpeed() {
  platform::Camera* camera = MapCamera();
  ui::Image* image = mapImage.Get();
  ui::RectTransform* rect = image ? image->GetRectTransform() : nullptr;
  ui::Canvas* canvas = rect ? rect->GetCanvas() : nullptr;
  if (!camera || !canvas) return;
  const float shownHeight = rect->WorldRect().h * canvas->ScaleFactor();  // output pixels
  if (shownHeight > 0) cameraMoveSpeed = camera->VisibleHeight() / shownHeight;
}

void SmallMapPanel::Start() {
  // The listener holds a Ref instead of the bare pointer and checks it on each click, so a click
  // after the panel is gone does nothing.
  platform::Ref<SmallMapPanel> self = this;
  if (ui::Button* button = mapBtn.Get()) {
    button->OnClick().AddListener([self] {
      if (self) self->Back();
    });
  }
}

void SmallMapPanel::Back() {
  AudioManager::Click();
  // Leaving the map means opening the fight's controls; the click sound is heard even if there is
  // no panel manager.
  if (PanelManager* panels = PanelManager::instance.Get())
    panels->OpenPanel(PanelType::ControllerPanel);
}

void SmallMapPanel::RefreshDragHint() {
  ui::Text* hint = dragHint.Get();
  if (!hint) return;
  // Due names a device when the line has to be written; otherwise the text stays untouched in this
  // frame.
  const auto device = dragLine_.Due(GetWorld());
  if (!device) return;
  switch (*device) {
    case platform::InputDevice::Touch:
      hint->SetText(LocalizedText("smallMap.dragHint", "拖动查看地图"));
      break;
    case platform::InputDevice::MouseKeyboard: {
      const auto keys = platform::ActionMap::Of(GetWorld())
                            .HintFor(platform::Action::Move, platform::InputDevice::MouseKeyboard);
      // The bound keys' own label is put in place of %1, so the hint follows the binding; with no
      // binding to show it reads "?".
      hint->SetText(LocalizedText("smallMap.dragHint.keys", "%1 查看地图",
                                  {keys ? keys->Label() : std::string("?")}));
      break;
    }
    case platform::InputDevice::Gamepad:
      hint->SetText(LocalizedText("smallMap.dragHint.pad", "左摇杆查看地图"));
      break;
  }
}

void SmallMapPanel::Update() {
  Node* cameraNode = mapCameraT.Get();
  const ui::PrimaryPointer& pointer = ui::EventSystem::Of(GetWorld()).Primary();
  const Vec3 position{pointer.screenPosition.x, pointer.screenPosition.y, 0};
  // A press starts the drag wherever it lands on the screen, not just on the picture.
  if (pointer.wentDown) {
    onDrag = true;
    dragStartPos = position;
  }
  // Tested after the press, so a tap that goes down and up within one frame leaves no drag behind.
  // The frame of the release does not move the camera.
  if (pointer.wentUp) {
    onDrag = false;
  } else if (onDrag && cameraNode) {
    // Screen y runs down, world y up: the camera goes against the finger on both axes.
    const Vec3 moved = position - dragStartPos;
    const Vec3 at = cameraNode->Position();
    // At a speed of 0.02, a finger moving 10 pixels right and 5 down shifts the camera 0.2 left
    // and 0.1 up, so the ground seems to follow the finger.
    cameraNode->SetPosition(
        {at.x - moved.x * cameraMoveSpeed, at.y + moved.y * cameraMoveSpeed, at.z});
    // The start moves along each frame, so moved holds one frame's step. Left at the first touch,
    // the whole distance would be added again every frame.
    dragStartPos = position;
  }

  RefreshDragHint();
  const platform::ActionState& actions = platform::ActionMap::Of(GetWorld()).State();
  // M closes the map it opened, but not in the very frame its press opened it.
  if (actions.Pressed(platform::Action::SmallMap) && GetTime().FrameCount() != openedFrame_) {
    // Goes through the button, so the key has the same sound and effect as a click. The return
    // keeps the closing map from being panned in the same frame.
    if (ui::Button* button = mapBtn.Get()) button->Click();
    return;
  }
  // A camera here means cameraNode is set too, as both come from mapCameraT. A drag takes
  // precedence over keys and stick, so the two never add up.
  if (platform::Camera* camera = MapCamera(); camera && !onDrag) {
    const Vec2 stick = actions.move;
    if (stick.x != 0 || stick.y != 0) {
      // The step is a share of the visible height, so a far view and a near one pan equally fast
      // on screen. Unscaled time keeps the map moving while game time is slowed or stopped.
      const float step = kKeyPanSpeed * camera->VisibleHeight() * GetTime().UnscaledDeltaTime();
      const Vec3 at = cameraNode->Position();
      cameraNode->SetPosition({at.x + stick.x * step, at.y + stick.y * step, at.z});
    }
  }
}

// ------------------------------------------------------------------ layout

SmallMapPanel& SmallMapPanel::Build(Node& uiRoot) {
  Node& node = ui::AddStretch(uiRoot, "SmallMapPanel").GetNode();
  // Hidden from the start; the panel shows once it is opened.
  node.SetActive(false);
  auto* panel = node.AddComponent<SmallMapPanel>();
  panel->thisType = PanelType::SmallMapPanel;
  // One texture joins the two halves: the picture below displays it, and Init makes it the
  // camera's target. It belongs to the panel, so it serves whichever level is live.
  panel->mapTexture = platform::RenderTexture::Create(kPictureWidth, kPictureHeight);

  ui::Image& bg = ui::AddImage(node, "Background", ui::anchor::kCenter, {0, 0}, {0, 0},
                               Color{0.03f, 0.05f, 0.07f, 0.94f});
  bg.GetRectTransform()->Stretch();

  const float m = style::kSafeMargin;
  ui::Image& mark = ui::AddImage(node, "TitleMark", ui::anchor::kTopLeft, {m + 8, m + 17}, {10, 76},
                                 style::kAccent, 5);
  mark.SetRaycastTarget(false);
  ui::Text& title = AddLabel(node, "Title", "smallMap.title", ui::anchor::kTopLeft, {m + 38, m},
                             {300, 110}, 64, style::kText, ui::TextAlign::MiddleLeft);
  title.SetShadow(true);

  // What the markers mean, beside the title.
  struct Legend {
    const char* name;
    const char* sprite;
    const char* key;
  };
  const Legend legend[] = {{"You", "SmallMap/player", "smallMap.you"},
                           {"Leave", "SmallMap/leave", "smallMap.leave"},
                           {"Box", "SmallMap/box", "smallMap.box"}};
  // Entries start at m + 330, m + 600 and m + 870. An icon 56 wide with its text 66 further on and
  // 200 wide takes 266 of each 270 step, so a wider text would run into the next entry.
  float x = m + 330;
  for (const Legend& l : legend) {
    ui::AddIcon(node, std::string("Legend") + l.name, l.sprite, ui::anchor::kTopLeft, {x, m + 27},
                {56, 56});
    AddLabel(node, std::string("Legend") + l.name + "Text", l.key, ui::anchor::kTopLeft,
             {x + 66, m}, {200, 110}, style::kSmallSize, style::kTextDim,
             ui::TextAlign::MiddleLeft);
    x += 270;
  }

  panel->mapBtn = &ui::AddButton(node, "MapBtn", "", ui::anchor::kTopRight, {-m, m}, {380, 110},
                                 style::kPrimaryButton);
  if (ui::Text* label = ui::LabelOf(*panel->mapBtn))
    label->GetNode().AddComponent<LocalizationText>("smallMap.back");

  // The picture in a frame, filling the rest of the screen.
  const Vec2 size{static_cast<float>(kPictureWidth), static_cast<float>(kPictureHeight)};
  // Measured from the bottom of the 1080-high layout, so the picture's lower edge keeps the margin
  // m. The frame starts 6 higher and is 12 larger each way, which leaves a border of 6 all round.
  const float top = 1080 - m - size.y;
  ui::Image& frame = ui::AddImage(node, "MapFrame", ui::anchor::kTop, {0, top - 6},
                                  {size.x + 12, size.y + 12}, style::kOutline, 10);
  frame.SetRaycastTarget(false);
  ui::Image& picture =
      ui::AddImage(node, "MapImage", ui::anchor::kTop, {0, top}, size, Color::White());
  picture.SetRenderTexture(panel->mapTexture);
  panel->mapImage = &picture;
  // A child of the picture, so the hint moves with it if the layout changes. The text stays empty
  // until RefreshDragHint writes it for the device in use.
  ui::Text& hint = ui::AddText(picture.GetNode(), "DragHint", "", ui::anchor::kBottom, {0, -16},
                               {600, 56}, style::kSmallSize, style::kText);
  hint.SetRaycastTarget(false);
  hint.SetShadow(true);
  panel->dragHint = &hint;

  // Keys and the pad: Escape / B (and M, see Update) go back to the fight.
  auto* scope = node.AddComponent<ui::FocusScope>();
  // The same button is first choice and cancel target, so confirming and cancelling both end in
  // Back.
  scope->SetFirstSelected(panel->mapBtn.Get());
  scope->SetCancelButton(panel->mapBtn.Get());
  return *panel;
}
