#pragma once
// What the two result panels (GameClearPanel, GameOverPanel) share: the ways out of the raid
// their buttons take, the heading for the mode just played, and their layout — a dimmed screen over
// the level, a card with a title, a line under it and a column of buttons, of which only those
// shown take a place (Arrange, after each opening).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Enums.h"
#include "platform/scene/Math.h"
#include "platform/scene/Ref.h"

namespace platform {
class Node;
namespace ui {
class Button;
}
}  // namespace platform
class LevelBase;

namespace ResultPanelKit {

// --- the ways out ---
// Each returns the rounds in the live player's magazines to the stock (before the save, so the
// save holds them, and before the unload, which takes the player away), saves, starts unloading
// the live level through the game state (which then releases what the level alone used; the
// level stays usable until the unload is done) and goes on:
void PlayAgain();         // the same map again (nothing without a live level)
void BackToMenu();        // the main menu
void ToDeathmatch();      // the deathmatch map
void ToDarkZoneChoice();  // the dark-zone map choice
void ToRogueRun();        // a new rogue run: the run's values back to their start, its first map
// While the dark-zone map choice or the rogue run is not in the game, their way out logs that it
// cannot be taken yet and leaves everything as it is.

// `action` on every click of `button` (if set), after the click sound.
void OnClick(const platform::Ref<platform::ui::Button>& button, std::function<void()> action);
// The whole game state to the store.
void Save();
void OpenPanel(PanelType type);

// --- the layout ---
struct Card {
  platform::Node* panel = nullptr;    // the panel's root (stretched over the screen)
  platform::Node* buttons = nullptr;  // the column the buttons go in
};
// The root `name` under `uiRoot` with its scrim, card, title and subtitle (language table keys),
// inactive. `accent` colours the title and the card's top stripe.
Card BuildCard(platform::Node& uiRoot, std::string_view name, std::string_view titleKey,
               std::string_view subtitleKey, platform::Color accent);
// A button of the column with its label from the language table; `primary` in the accent look.
platform::ui::Button& AddButton(const Card& card, std::string_view name, std::string_view labelKey,
                                bool primary);
// Done with the buttons: the card becomes the scope the keys and the pad move through, starting
// on `first`, and its buttons are arranged.
void FinishCard(const Card& card, platform::ui::Button* first);
// Places the active buttons of the column one under the other, from the top, in child order.
void Arrange(platform::Node& column);
// Shows or hides a button.
void Show(const platform::Ref<platform::ui::Button>& button, bool shown);
// The heading of the card under `panel` (made by BuildCard) for the mode just played, set at each
// opening from the language table keys "<panelKey>.title" and "<panelKey>.subtitle": the
// deathmatch ends on a score, not on a way out, so after one the title is
// "<panelKey>.chickenTitle" and the line under it the final score in the player's language
// ("比分　我方 10 : 4 敌方").
void SetModeHeading(platform::Node& panel, std::string_view panelKey);

// Reference pixels.
inline constexpr platform::Vec2 kButtonSize{640, 118};
inline constexpr float kButtonGap = 22;

}  // namespace ResultPanelKit
