#pragma once
// The small map of a dark-zone raid (PanelType 11), opened by the HUD's map button or the M key.
// A second camera of the level scene (on the map's `mapCameraT` point) draws into a picture
// that the panel shows; opening centres it on the player, and dragging pans it: the map follows
// the finger. The panel manager pauses the game while it is open; the pan reads no frame time,
// so it works paused. Its button (also M, Escape and the pad's B) returns to the HUD.
//
// The camera: when the panel opens and the level's mapCameraT has no Camera yet, one is added
// there, drawing into the panel's picture and showing the point's float property `viewHeight`
// world units from top to bottom (kDefaultViewHeight without it). A camera already on that
// node keeps its settings and is given the picture. The camera draws only in frames in which
// the panel is shown (the picture's image is a viewer of its texture only while active), so a
// closed map costs nothing.
//
// Markers that only the map camera sees (render layer kMapOnlyLayer, which the main camera
// leaves out): a ring under the player, a flag on the leave point, a halo under each container
// under the level's `boxInsT`. They are added as children of those nodes when the panel opens
// (once each) and go with them.
//
// Dragging: the primary pointer (first finger or left mouse button); a press starts a drag, a
// lift ends it, and every frame in between moves mapCameraT by the pointer's motion times
// cameraMoveSpeed (world units per output pixel), against the motion, so the ground under the
// finger stays under it. A press and lift in one frame moves nothing. The pan is not bounded:
// reopening the map centres it on the player again. On desktop and pad the move keys and the
// left stick pan too, at kKeyPanSpeed map heights per real second.
//
// Build() makes the layout (1920 x 1080 reference pixels) and fills the references below, as a
// scene's authoring data would.

#include "core/localization/DeviceText.h"
#include "core/panels/PanelBase.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Math.h"
#include "platform/scene/Ref.h"

namespace platform {
class Camera;
class MapScene;
class Node;
}  // namespace platform
namespace platform::ui {
class Button;
class Image;
class Text;
}  // namespace platform::ui

class LevelBase;

class SmallMapPanel final : public PanelBase {
 public:
  // The render layer of what only the small map shows.
  static constexpr int kMapOnlyLayer = 8;
  static constexpr unsigned kMapOnlyMask = 1u << kMapOnlyLayer;
  // World units from top to bottom of the map when the map point does not say.
  static constexpr float kDefaultViewHeight = 40;
  // The picture, in pixels (the size it is shown at on a 1080-pixel-high screen).
  static constexpr int kPictureWidth = 1600, kPictureHeight = 900;
  // Map heights per second the move keys and the left stick pan by.
  static constexpr float kKeyPanSpeed = 0.6f;
  // Marker sizes in world units.
  static constexpr float kPlayerMarkerSize = 2.6f;
  static constexpr float kBoxMarkerSize = 1.9f;
  static constexpr float kLeaveMarkerMinSize = 5.0f;

  platform::Ref<platform::ui::Button> mapBtn;   // back to the HUD
  platform::Ref<platform::Node> mapCameraT;     // the map camera's node (found when unset)
  float cameraMoveSpeed = 0.05f;                // world units per output pixel of drag
  platform::Ref<platform::ui::Image> mapImage;  // shows the camera's picture
  platform::Ref<platform::ui::Text> dragHint;   // how to look around, on the device in use
  platform::RenderTexturePtr mapTexture;        // the picture the camera draws into

  // Each opening: activates the panel, ends any drag, finds (or sets up) the map camera, adds the
  // markers, moves the camera onto the player (keeping its z) and sets cameraMoveSpeed so that
  // the map follows the finger exactly at the picture's current size on screen.
  void Init() override;

  // The map camera in use (nullptr before the first opening or without a map).
  platform::Camera* MapCamera() const;

  static SmallMapPanel& Build(platform::Node& uiRoot);

 protected:
  // Registers the button action.
  void Start() override;
  // The drag, the pan keys and the M key; the look-around line kept to the device.
  void Update() override;

 private:
  platform::Node* FindMapCamera(LevelBase& level);
  void AddMarkers(LevelBase& level, platform::MapScene* map);
  void FitMoveSpeed();
  void Back();
  void RefreshDragHint();

  bool onDrag = false;
  DeviceText dragLine_;
  platform::Vec3 dragStartPos;  // output pixels, at the last step of the drag
  long long openedFrame_ = -1;  // the frame Init ran in (its M press opened the map)
};
