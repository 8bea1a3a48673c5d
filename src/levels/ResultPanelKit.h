#pragma once
// What the two result panels (GameClearPanel, GameOverPanel) share: the steps their buttons are
// made of, in the order each button lists them, and their layout — a dimmed screen over the
// level, a card with a title, a line under it and a column of buttons, of which only those shown
// take a place (Arrange, after each opening).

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

// --- the steps of the buttons ---
// The rounds in the live player's magazines back to the stock.
void ReturnRounds();
// The whole game state to the store.
void Save();
// Starts unloading the live level's scene through the game state (which then releases what the
// level alone used); the level stays usable until the unload is done.
void UnloadLevel();
// Whether the panel manager has `type` registered; when not, logs that `what` cannot be done
// yet and answers false (the caller then leaves everything as it is).
bool PanelPresent(PanelType type, std::string_view what);
void OpenPanel(PanelType type);
// Starts a raid on `map` (the loading panel loads it beside the level still unloading).
void LoadMap(MapName map);
// Whether a new rogue run can be started: the run's manager and its first map are in the game.
// When not, logs that `what` cannot be done yet and answers false (the caller then leaves
// everything as it is).
bool RogueRunPresent(std::string_view what);
// A new rogue run: the run's values back to their start, then its first map.
void StartRogueRun();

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
// Places the active buttons of the column one under the other, from the top, in child order.
void Arrange(platform::Node& column);
// Shows or hides a button.
void Show(const platform::Ref<platform::ui::Button>& button, bool shown);
// The heading of the card under `panel` (made by BuildCard): the title of `titleKey` and under it
// the line of `subtitleKey` or, when `line` is not empty, `line` as it is (a text the panel
// writes itself, such as a final score). Each opening sets it for the mode just played.
void SetHeading(platform::Node& panel, std::string_view titleKey, std::string_view subtitleKey,
                const std::string& line = {});
// The deathmatch's final score in the player's language ("比分　我方 10 : 4 敌方"), empty when
// the live level is not a deathmatch.
std::string ChickenScoreLine();

// Reference pixels.
inline constexpr platform::Vec2 kButtonSize{640, 118};
inline constexpr float kButtonGap = 22;

}  // namespace ResultPanelKit
