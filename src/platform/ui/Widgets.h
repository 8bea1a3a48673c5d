#pragma once
// Builders for the panels' layouts in code, in the one style of the game (see Style.h). Each adds
// a child node named `name` under `parent` with a RectTransform and the widget, and returns the
// widget; sizes and offsets are reference pixels. `point` is both the anchor in the parent and the
// pivot ((0, 0) top-left, (0.5, 0.5) centre, (1, 1) bottom-right).

#include <string>
#include <string_view>

#include "platform/scene/Math.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FixedJoystick.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Style.h"
#include "platform/ui/Text.h"

namespace platform {
class Node;
}

namespace platform::ui {

namespace anchor {
inline constexpr Vec2 kTopLeft{0, 0}, kTop{0.5f, 0}, kTopRight{1, 0};
inline constexpr Vec2 kLeft{0, 0.5f}, kCenter{0.5f, 0.5f}, kRight{1, 0.5f};
inline constexpr Vec2 kBottomLeft{0, 1}, kBottom{0.5f, 1}, kBottomRight{1, 1};
}  // namespace anchor

// A node that only holds a rectangle (a group).
RectTransform& AddRect(Node& parent, std::string name, Vec2 point, Vec2 offset, Vec2 size);
// A group filling the parent less `insets`.
RectTransform& AddStretch(Node& parent, std::string name, Insets insets = {});

// A plain rectangle (rounded with `corner` > 0) or, with SetSprite, a picture.
Image& AddImage(Node& parent, std::string name, Vec2 point, Vec2 offset, Vec2 size, Color color,
                float corner = 0);
// A panel: a rounded rectangle in the panel colours with a thin outline.
Image& AddPanel(Node& parent, std::string name, Vec2 point, Vec2 offset, Vec2 size);

Text& AddText(Node& parent, std::string name, std::string_view text, Vec2 point, Vec2 offset,
              Vec2 size, float fontSize = style::kBodySize, Color color = style::kText,
              TextAlign align = TextAlign::MiddleCenter);

// A button in `look`: an Image and a Button on the node, its label a child "Text" that shrinks
// (to 0.6 of its size at the least) rather than run out of the button.
Button& AddButton(Node& parent, std::string name, std::string_view label, Vec2 point, Vec2 offset,
                  Vec2 size, const style::ButtonLook& look = style::kSecondaryButton);

// The label of a button made by AddButton (its child "Text"); nullptr once that child is gone.
Text* LabelOf(Button& button);

// A dimmed button filling the parent in the kScrimButton look, without a label.
Button& AddScrimButton(Node& parent, std::string name);

// A picture of the sprite resource `sprite`, its aspect kept inside the rectangle, letting every
// touch through to what is under it (a glyph on a button, an icon beside a text).
Image& AddIcon(Node& parent, std::string name, std::string_view sprite, Vec2 point, Vec2 offset,
               Vec2 size);

// A bar: a dark track with a child "Fill" image; returns the fill (set its fill amount).
Image& AddBar(Node& parent, std::string name, Vec2 point, Vec2 offset, Vec2 size, Color fill);

// A stick of `role` (its touch area is the rectangle).
FixedJoystick& AddJoystick(Node& parent, std::string name, StickRole role, Vec2 point, Vec2 offset,
                           Vec2 size);

// A grid: the node with a GridLayout, laid out from its top-left corner.
GridLayout& AddGrid(Node& parent, std::string name, Vec2 point, Vec2 offset, Vec2 size, int columns,
                    Vec2 cellSize, Vec2 spacing);

// A vertical scroll view filling `size`, with a content child "Content" as wide as the view.
ScrollView& AddScrollView(Node& parent, std::string name, Vec2 point, Vec2 offset, Vec2 size);

}  // namespace platform::ui
