/*
 * Builds interface nodes in code by stacking small steps: a child node gets its RectTransform
 * first, then the widget, then the widget's settings. AddRect and AddStretch do the placing, and
 * the other builders mostly start from one of them or from AddImage. Composite widgets add inner
 * children with fixed names, and each builder returns the component a caller is most likely to
 * adjust next, which need not sit on the node that was named.
 */
#include "platform/ui/Widgets.h"

#include <utility>

#include "platform/render/Sprite.h"
#include "platform/scene/Node.h"

namespace platform::ui {

RectTransform& AddRect(Node& parent, std::string name, Vec2 point, Vec2 offset, Vec2 size) {
  Node& node = parent.CreateChild(std::move(name));
  auto* rt = node.AddComponent<RectTransform>();
  rt->Place(point, offset, size);
  return *rt;
}

RectTransform& AddStretch(Node& parent, std::string name, Insets insets) {
  Node& node = parent.CreateChild(std::move(name));
  auto* rt = node.AddComponent<RectTransform>();
  rt->Stretch(insets);
  return *rt;
}

Image& AddImage(Node& parent, std::string name, Vec2 point, Vec2 offset, Vec2 size, Color color,
                float corner) {
  RectTransform& rt = AddRect(parent, std::move(name), point, offset, size);
  auto* image = rt.GetNode().AddComponent<Image>();
  image->SetColor(color);
  image->SetCornerRadius(corner);
  return *image;
}

Image& AddPanel(Node& parent, std::string name, Vec2 point, Vec2 offset, Vec2 size) {
  Image& image =
      AddImage(parent, std::move(name), point, offset, size, style::kPanel, style::kCorner);
  // The outline is set after AddImage because that builder takes only a fill colour and a corner.
  image.SetOutline(style::kOutline, 2);
  return image;
}

// The minimum font size stays at its default of 0, so unlike a button's label this text does not
// shrink when it is too wide.
Text& AddText(Node& parent, std::string name, std::string_view text, Vec2 point, Vec2 offset,
              Vec2 size, float fontSize, Color color, TextAlign align) {
  RectTransform& rt = AddRect(parent, std::move(name), point, offset, size);
  auto* label = rt.GetNode().AddComponent<Text>();
  label->SetText(text);
  label->SetFontSize(fontSize);
  label->SetColor(color);
  label->SetAlignment(align);
  return *label;
}

Button& AddButton(Node& parent, std::string name, std::string_view label, Vec2 point, Vec2 offset,
                  Vec2 size, const style::ButtonLook& look) {
  Image& image = AddImage(parent, std::move(name), point, offset, size, look.fill, look.corner);
  // Looks from FilledButton have an outline width of 0 and skip this.
  if (look.outlineWidth > 0) image.SetOutline(look.outline, look.outlineWidth);
  Node& node = image.GetNode();
  // LabelOf finds the label by this name, so the two must change together. Text turns off its own
  // raycast target, which keeps the label from catching presses meant for the button.
  Node& textNode = node.CreateChild("Text");
  textNode.AddComponent<RectTransform>()->Stretch({12, 6, 12, 6});
  auto* text = textNode.AddComponent<Text>();
  text->SetText(label);
  text->SetFontSize(look.fontSize);
  // A label longer than its button (an English name, another skin's name) shrinks to fit.
  text->SetMinFontSize(look.fontSize * 0.6f);
  text->SetColor(look.label);
  auto* button = node.AddComponent<Button>();
  button->SetLook(look);
  return *button;
}

Text* LabelOf(Button& button) {
  // Looks the label up on each call, so a caller need not keep a pointer that a destroyed child
  // would leave dangling. A child of that name without a Text component also gives nullptr.
  Node* label = button.GetNode().Find("Text");
  return label ? label->GetComponent<Text>() : nullptr;
}

Button& AddScrimButton(Node& parent, std::string name) {
  // Stretched with no insets, so it covers the whole parent.
  Node& node = AddStretch(parent, std::move(name)).GetNode();
  node.AddComponent<Image>()->SetColor(style::kScrim);
  auto* button = node.AddComponent<Button>();
  button->SetLook(style::kScrimButton);
  return *button;
}

Image& AddIcon(Node& parent, std::string name, std::string_view sprite, Vec2 point, Vec2 offset,
               Vec2 size) {
  // White is the neutral tint, leaving the sprite's own colours as they are.
  Image& image = AddImage(parent, std::move(name), point, offset, size, Color::White());
  image.SetSprite(Sprite::Load(sprite));
  image.SetPreserveAspect(true);
  image.SetRaycastTarget(false);
  return image;
}

Image& AddBar(Node& parent, std::string name, Vec2 point, Vec2 offset, Vec2 size, Color fill) {
  // Half the height makes fully rounded ends, capped at 12: a bar 10 high gets 5, one 40 high gets
  // 12.
  const float corner = size.y * 0.5f < 12 ? size.y * 0.5f : 12;
  Image& track = AddImage(parent, std::move(name), point, offset, size, style::kBarTrack, corner);
  Node& fillNode = track.GetNode().CreateChild("Fill");
  // A thin bar has no room for a 4 pixel rim, so it gets 1.
  const float inset = size.y > 12 ? 4 : 1;
  fillNode.AddComponent<RectTransform>()->Stretch({inset, inset, inset, inset});
  auto* image = fillNode.AddComponent<Image>();
  image->SetColor(fill);
  // Taking the inset off the radius keeps the fill's curve parallel to the track's: 12 - 4 = 8 for
  // a tall bar, 5 - 1 = 4 for one 10 high. The floor of 0 covers bars under 2 high.
  image->SetCornerRadius(corner - inset > 0 ? corner - inset : 0);
  image->SetRaycastTarget(false);
  // This is the fill, so moving or hiding the whole bar means going through its node's parent, the
  // track.
  return *image;
}

FixedJoystick& AddJoystick(Node& parent, std::string name, StickRole role, Vec2 point, Vec2 offset,
                           Vec2 size) {
  RectTransform& rt = AddRect(parent, std::move(name), point, offset, size);
  auto* stick = rt.GetNode().AddComponent<FixedJoystick>();
  stick->SetRole(role);
  return *stick;
}

// The grid starts empty; its settings are in place before a caller adds cells.
GridLayout& AddGrid(Node& parent, std::string name, Vec2 point, Vec2 offset, Vec2 size, int columns,
                    Vec2 cellSize, Vec2 spacing) {
  RectTransform& rt = AddRect(parent, std::move(name), point, offset, size);
  auto* grid = rt.GetNode().AddComponent<GridLayout>();
  grid->SetColumns(columns);
  grid->SetCellSize(cellSize);
  grid->SetSpacing(spacing);
  return *grid;
}

ScrollView& AddScrollView(Node& parent, std::string name, Vec2 point, Vec2 offset, Vec2 size) {
  // The viewport's image is fully transparent, so the view shows no background of its own.
  Image& viewport = AddImage(parent, std::move(name), point, offset, size, Color{0, 0, 0, 0});
  Node& node = viewport.GetNode();
  Node& content = node.CreateChild("Content");
  auto* contentRect = content.AddComponent<RectTransform>();
  // The content starts exactly as large as the view and pinned to its top-left corner, and is
  // placed before the view receives it. Rows belong under this child rather than under the
  // returned view's own node.
  contentRect->Place(anchor::kTopLeft, {0, 0}, size);
  auto* view = node.AddComponent<ScrollView>();
  view->SetContent(contentRect);
  return *view;
}

}  // namespace platform::ui
