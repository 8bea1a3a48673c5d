// A UI image showing what a second camera draws (the small map's picture).

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/PixelProbe.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/UiTestSupport.h"
#include "platform/ui/Widgets.h"

using namespace platform;
using namespace platform::ui;

namespace {

// Ties one render texture to both ends of the path: a camera far from the scene fills it with a
// flat background colour, and a UI image shows it. The tests render the world into a snapshot and
// count pixels of that colour inside the image's rectangle. They also check that the camera draws
// only while the texture has a viewer, and that the camera list follows enabling and disabling.
class RenderTextureImageTest : public ui_test::UiTest {
 protected:
  // A camera far from everything, drawing only its background into a 200 x 100 picture.
  Camera& MapCamera(Color background) {
    Node& node = scene().CreateNode("MapCamera");
    node.SetLocalPosition({500, 500, -10});
    Camera* camera = node.AddComponent<Camera>();
    camera->SetTargetTexture(texture_);
    camera->SetBackground(background);
    Step();  // cameras join the renderer once started
    return *camera;
  }
  // Covers x 100 to 500 and y 100 to 300 in a 1920 x 1080 snapshot, the same region Near counts by
  // default, so the two must change together.
  Image& MapImage() {
    Image& image =
        AddImage(root(), "SmallMap", anchor::kTopLeft, {100, 100}, {400, 200}, Color::White());
    image.SetRenderTexture(texture_);
    return image;
  }
  int Near(const Snapshot& shot, Color c, int x0 = 100, int x1 = 500) {
    return ui_test::CountNear(shot, x0, 100, x1, 300, c);
  }

  RenderTexturePtr texture_ = RenderTexture::Create(200, 100);
  const Color green_ = Color::Rgba(0, 255, 0), blue_ = Color::Rgba(0, 0, 255);
};

TEST_F(RenderTextureImageTest, ShowsWhatTheCameraDrewStretchedOverItsRectangle) {
  MapImage();
  Camera& camera = MapCamera(green_);
  Snapshot shot(1920, 1080);
  shot.Render(world());
  // At least 76,000 of the 80,000 pixels must match; the 5 percent slack leaves room for blended
  // edges.
  EXPECT_GE(Near(shot, green_), 400 * 200 * 95 / 100) << "the picture covers the image";
  EXPECT_EQ(ui_test::CountNear(shot, 600, 100, 900, 300, green_), 0) << "and nothing beside it";

  camera.SetBackground(blue_);  // the picture is live: the next frame shows the new view
  shot.Render(world());
  EXPECT_GE(Near(shot, blue_), 400 * 200 * 95 / 100);
  EXPECT_EQ(Near(shot, green_), 0);
}

TEST_F(RenderTextureImageTest, FillAmountCutsThePictureLikeASprite) {
  Image& image = MapImage();
  image.SetFillAmount(0.5f);
  MapCamera(green_);
  Snapshot shot(1920, 1080);
  shot.Render(world());
  EXPECT_GE(Near(shot, green_, 100, 300), 200 * 200 * 95 / 100);
  // Half of the 400 wide image ends at x = 300. Counting starts at 301, so a blended column on the
  // cut cannot fail the test.
  EXPECT_EQ(Near(shot, green_, 301, 500), 0);
}

TEST_F(RenderTextureImageTest, NothingIsDrawnBeforeACameraHasDrawnIntoIt) {
  Image& image = MapImage();  // no camera renders into the picture
  Step();
  Snapshot shot(1920, 1080);
  shot.Render(world());
  // Black here means the image drew nothing at all, not even its white tint.
  EXPECT_TRUE(ui_test::FindInk(shot, 100, 100, 500, 300, Color::Black()).Empty());

  image.SetRenderTexture(nullptr);  // back to a plain white rectangle
  shot.Render(world());
  EXPECT_GE(Near(shot, Color::White()), 400 * 200 * 95 / 100);
}

TEST_F(RenderTextureImageTest, TheCameraDrawsOnlyWhileTheImageIsShown) {
  Image& image = MapImage();
  MapCamera(green_);
  Renderer& renderer = world().Service<Renderer>();
  Snapshot shot(1920, 1080);
  shot.Render(world());
  EXPECT_EQ(renderer.LastTextureCameraCount(), 1);
  // The count is 1 although MapCamera has already stepped the world, so that step drew nothing
  // into the texture.
  EXPECT_EQ(texture_->DrawCount(), 1);
  shot.Render(world());
  EXPECT_EQ(texture_->DrawCount(), 2) << "drawn again every frame it is shown";
  image.GetNode().SetActive(false);  // the small map closes
  shot.Render(world());
  EXPECT_EQ(renderer.LastTextureCameraCount(), 0);
  EXPECT_EQ(texture_->Viewers(), 0);
  EXPECT_EQ(texture_->DrawCount(), 2);
  image.GetNode().SetActive(true);
  // The node is active again, so this shows that disabling the image component alone also stops
  // the camera.
  image.SetEnabled(false);
  shot.Render(world());
  EXPECT_EQ(renderer.LastTextureCameraCount(), 0);
  image.SetEnabled(true);
  // Another picture on the image: the old one loses its viewer, the new one gains it.
  RenderTexturePtr other = RenderTexture::Create(16, 16);
  image.SetRenderTexture(other);
  // The viewer counts move as soon as the texture is swapped, before another frame is rendered.
  EXPECT_EQ(texture_->Viewers(), 0);
  EXPECT_EQ(other->Viewers(), 1);
  shot.Render(world());
  EXPECT_EQ(renderer.LastTextureCameraCount(), 0);  // nothing draws into `other`
  image.SetRenderTexture(texture_);
  shot.Render(world());
  EXPECT_EQ(renderer.LastTextureCameraCount(), 1);
  EXPECT_GE(Near(shot, green_), 400 * 200 * 95 / 100);
}

TEST_F(RenderTextureImageTest, AllCamerasListsTheEnabledOnes) {
  MapImage();
  Node& eye = scene().CreateNode("Eye");
  eye.SetLocalPosition({0, 0, -10});
  Camera* screen = eye.AddComponent<Camera>();
  // The Step() inside MapCamera starts the "Eye" camera too, so it has to come after both are
  // created.
  Camera& map = MapCamera(green_);
  auto listed = [&](const Camera* c) {
    // Fetched anew on each call, so every check sees the list as it is after the latest change.
    const std::vector<Camera*>& all = Camera::All(world());
    return std::find(all.begin(), all.end(), c) != all.end();
  };
  EXPECT_TRUE(listed(screen));
  EXPECT_TRUE(listed(&map));
  map.SetEnabled(false);
  EXPECT_FALSE(listed(&map));
  EXPECT_TRUE(listed(screen));
  eye.SetActive(false);
  EXPECT_FALSE(listed(screen));
}

}  // namespace
