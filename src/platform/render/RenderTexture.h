#pragma once
// An off-screen picture a camera draws into (the small map), which the UI can show.
// Game code creates it with its pixel size and hands the same pointer to the camera and to the
// UI image. The GPU texture behind it belongs to the renderer that draws it (the world's
// Renderer keeps one per SDL renderer in its texture cache, made on the first frame the camera
// draws and dropped with the cache or once this object is gone); nothing here is shared between
// worlds or held in static state.

#include <memory>

namespace platform {

class RenderTexture;
using RenderTexturePtr = std::shared_ptr<RenderTexture>;

class RenderTexture final : public std::enable_shared_from_this<RenderTexture> {
 public:
  // Sizes are clamped to 1..4096 pixels. Always held by a RenderTexturePtr.
  static RenderTexturePtr Create(int width, int height);
  RenderTexture(int width, int height);
  RenderTexture(const RenderTexture&) = delete;
  RenderTexture& operator=(const RenderTexture&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }

  // What shows the picture (a UI image while it is drawn on an active node, or anything else that
  // says so). A camera draws into the texture only while there is at least one viewer, so a
  // closed small map costs nothing. Every AddViewer needs its RemoveViewer.
  void AddViewer() { ++viewers_; }
  void RemoveViewer() {
    if (viewers_ > 0) --viewers_;
  }
  int Viewers() const { return viewers_; }

  // True once a camera has drawn into it.
  bool HasContent() const { return drawCount_ > 0; }
  // How many frames a camera has drawn into it (so a test or a tool sees whether it is drawn
  // while shown and left alone while not).
  long long DrawCount() const { return drawCount_; }
  void MarkDrawn() { ++drawCount_; }

 private:
  int width_, height_;
  long long drawCount_ = 0;
  int viewers_ = 0;
};

}  // namespace platform
