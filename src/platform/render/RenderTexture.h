#pragma once
// An off-screen picture a camera draws into (the small map), which the UI can show.
// Game code creates it with its pixel size and hands the same pointer to the camera and to the
// UI image; the GPU texture behind it is made by the renderer on the first frame it is drawn.

#include <memory>

namespace platform {

class RenderTexture;
using RenderTexturePtr = std::shared_ptr<RenderTexture>;

class RenderTexture final {
 public:
  // Sizes are clamped to 1..4096 pixels.
  static RenderTexturePtr Create(int width, int height);
  RenderTexture(int width, int height);
  ~RenderTexture();
  RenderTexture(const RenderTexture&) = delete;
  RenderTexture& operator=(const RenderTexture&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }

  // Inside platform/ only. The SDL_Texture* that holds the picture for `sdlRenderer` (an
  // SDL_Renderer*), made on first call and remade if asked for another renderer; owned by this
  // object. nullptr when it cannot be made (the renderer lacks render targets).
  void* TextureFor(void* sdlRenderer);
  // The texture made by the last TextureFor, or nullptr. What a UI image draws.
  void* NativeTexture() const { return texture_; }
  // What shows the picture (a UI image while it is drawn on an active node, or anything else that
  // says so). A camera draws into the texture only while there is at least one viewer, so a
  // closed small map costs nothing. Every AddViewer needs its RemoveViewer.
  void AddViewer() { ++viewers_; }
  void RemoveViewer() {
    if (viewers_ > 0) --viewers_;
  }
  int Viewers() const { return viewers_; }

  // True once a camera has drawn into it.
  bool HasContent() const { return hasContent_; }
  void MarkDrawn() { hasContent_ = true; }

  // Drops textures made for `sdlRenderer` (called before that renderer is destroyed).
  static void ForgetRenderer(void* sdlRenderer);

 private:
  void DropTexture();
  int width_, height_;
  void* owner_ = nullptr;    // SDL_Renderer*
  void* texture_ = nullptr;  // SDL_Texture*
  bool hasContent_ = false;
  int viewers_ = 0;
};

}  // namespace platform
