/*
 * Runs the in-raid HUD through simulated keys, pad buttons, wheel notches and taps, and reads the
 * outcome from the player, the open panel, the click sounds and the hint chips. The fixture builds
 * the world in order: scene, level, guns, player, and only then the HUD, ending with the main
 * weapon in hand. Weapons, rounds and the open panel are reached through the GameManager and
 * PanelManager singletons, so tests that press several things restore or account for what earlier
 * presses changed. The last two tests cover the chips: which text each device shows, and that
 * unchanged frames rebuild none of it.
 */
#include "levels/HudKeys.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "../combat/CombatTestKit.h"
#include "combat/Player.h"
#include "core/GameManager.h"
#include "core/panels/PanelManager.h"
#include "levels/ControllerPanel.h"
#include "platform/audio/AudioOutput.h"
#include "platform/backend/Input.h"
#include "platform/input/ActionMap.h"
#include "platform/scene/Node.h"
#include "platform/scene/Templates.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/Widgets.h"
#include "support/AllocationCounter.h"
#include "support/GameWorld.h"

using platform::Input;
using platform::Key;
using platform::PadButton;

namespace {

// The least a level needs to stand behind the HUD: it hands out the player's node and reports no
// magazines. The 70 rounds expected in the going-home tests therefore cannot come from
// PlayerMagazines.
class KeysLevel final : public LevelBase {
 public:
  // A Ref rather than a raw pointer, because going home destroys the player while this level may
  // still be asked for it.
  platform::Ref<platform::Node> player;
  std::optional<MagazineCounts> PlayerMagazines() const override { return std::nullopt; }
  platform::Node* PlayerNode() const override { return player.Get(); }
};

// The real first scene with the real HUD open and a player from its template, every slot
// equipped; keys and pad buttons pressed as a player presses them.
class HudKeysTest : public GameWorld {
 public:
  // The start is held back so that the constructor can add its own panel while BuildScene puts the
  // first scene together.
  HudKeysTest() : GameWorld(Start::Later) {
    // A stand-in for the small map, which the HUD's map button opens.
    BuildScene([](FirstSceneParts& parts) {
      platform::Node& canvas = parts.canvas->GetNode();
      platform::Node& node = platform::ui::AddStretch(canvas, "SmallMapPanel").GetNode();
      // thisType ties this node to SmallMapPanel, the panel the M and Back cases expect to see
      // open. It starts inactive, as a closed panel.
      node.AddComponent<PanelBase>()->thisType = PanelType::SmallMapPanel;
      node.SetActive(false);
    });
    platform::AudioOutput::Of(world()).ClearHistory();
    input().SetScreenSize({1920, 1080});
    map = &world().CreateScene("Frontier");
    level = map->CreateNode("Level").AddComponent<KeysLevel>();
    GameManager::instance->nowPlayLevel = level;
    // All the gun slots are filled so that a step lands on the neighbouring slot.
    // AStepPassesOverEmptySlots empties two of them again.
    gm().nowUseMainWeapon = MakeGun(ItemType::突击步枪, BulletType::七点六二子弹, 6, 22, 10, 30);
    gm().nowUseSupWeapon = MakeGun(ItemType::霰弹枪, BulletType::霰弹枪子弹, 5, 8, 2, 6);
    gm().nowUseHandGun = MakeGun(ItemType::手枪, BulletType::手枪子弹, 3, 12, 4, 15);
    // The player is created under a node of the map's own scene, so unloading that scene takes the
    // player with it.
    platform::Node* node =
        world().GetTemplates().Instantiate(Player::kTemplatePath, map->CreateNode("Root"));
    player = node->GetComponent<Player>();
    level->player = node;
    player->SetHP(player->HPMax);
    player->InitPlayerState();
    PanelManager::instance->OpenPanel(PanelType::ControllerPanel);
    Step(2);
    hud = parts().controllerPanel.Get();
    keys = hud->GetNode().GetComponent<HudKeys>();
    // The main weapon in hand by its button, half a magazine loaded, rounds in stock.
    Tap(hud->mainWeaponBtn->GetNode());
    // Later checks build on these two numbers: going home must give 60 + 10 = 70 rounds in stock,
    // and a press that does nothing must leave 60.
    player->mainWeaponBulletNum = 10;
    gm().ARBulletNum = 60;
  }

  GameManager& gm() { return *GameManager::instance; }
  // Counts since the last ClearHistory, so clear the history right before the press under test or
  // earlier taps are counted too.
  int Clicks() { return platform::AudioOutput::Of(world()).CountPlayed("Audio/click"); }
  // Keeps two failures apart: "<no chip>" means the button has no hint at all, while an empty
  // string means the chip, the text's parent node, is not visible. ActiveInHierarchy also takes
  // the nodes above into account, so a hidden ancestor gives an empty string as well.
  std::string HintText(const platform::Ref<platform::ui::Button>& button) {
    const platform::ui::Text* text = keys->HintOf(*button);
    if (!text) return "<no chip>";
    return text->GetNode().Parent()->ActiveInHierarchy() ? text->GetText() : "";
  }
  // A wheel notch (positive away from the user) in a frame of its own, then a quiet frame.
  void Wheel(float notches) {
    input().BeginFrame();
    input().AddWheel(notches);
    Step(1);
    // A new input frame starts before the second step, so the notch is not seen twice and moves
    // one slot only.
    input().BeginFrame();
    Step(1);
  }

  platform::Scene* map = nullptr;
  KeysLevel* level = nullptr;
  Player* player = nullptr;
  ControllerPanel* hud = nullptr;
  HudKeys* keys = nullptr;
};

TEST_F(HudKeysTest, EachKeyAndPadButtonPressesItsHudButton) {
  ASSERT_NE(keys, nullptr);
  // One row of the table: optional preparation, the press, and a check of its effect. Each
  // function takes the fixture as an argument, so the rows hold no state of their own.
  struct Case {
    const char* name;
    std::function<void(HudKeysTest&)> press;
    std::function<void(HudKeysTest&)> before;  // may be empty
    std::function<bool(HudKeysTest&)> effect;
  };
  // These helpers return closures that outlive the call, so they capture their argument by value.
  auto weapon = [](NowUseWeaponType t) {
    return [t](HudKeysTest& f) { return f.player->nowUseWeaponType == t; };
  };
  auto key = [](Key k) { return [k](HudKeysTest& f) { f.PressKey(k); }; };
  auto pad = [](PadButton b) { return [b](HudKeysTest& f) { f.PressPad(b); }; };
  auto open = [](PanelType t) {
    return [t](HudKeysTest&) { return PanelManager::instance->nowOpenPanel == t; };
  };
  auto reloading = [](HudKeysTest& f) { return f.player->nowState == CharacterState::换弹; };
  // The loop puts the main weapon in hand before each case. Without the knife first, the "1" case
  // would pass even if the key did nothing.
  auto holdKnife = [](HudKeysTest& f) { f.Tap(f.hud->knifeBtn->GetNode()); };
  auto showPickUp = [](HudKeysTest& f) { f.hud->getBtn->GetNode().SetActive(true); };
  // The skill's button back in place of its countdown, the player not yet invincible.
  auto offerSkill = [](HudKeysTest& f) {
    // Cleared so that skillOn proves this press made the player invincible, not an earlier one.
    f.player->muteki = false;
    f.hud->mutekiShowObjs->SetActive(false);
    f.hud->mutekiBtnObjs->SetActive(true);
  };
  auto skillOn = [](HudKeysTest& f) { return f.Clicks() == 1 && f.player->muteki; };
  auto showSummon = [](HudKeysTest& f) { f.hud->freeTeammatesBtn->GetNode().SetActive(true); };
  // The slots form a ring: main, second, handgun, knife. From the main weapon, wheel down and RB
  // go to the second weapon, while wheel up and LB wrap back to the knife. Order matters for "Q
  // (counting down)": it has no preparation and the loop does not reset the skill, so it runs in
  // the state the skill cases before it left behind.
  const Case cases[] = {
      {"2", key(Key::Num2), {}, weapon(NowUseWeaponType::副武器)},
      {"3", key(Key::Num3), {}, weapon(NowUseWeaponType::手枪)},
      {"4", key(Key::Num4), {}, weapon(NowUseWeaponType::近战武器)},
      {"1", key(Key::Num1), holdKnife, weapon(NowUseWeaponType::主武器)},
      {"wheel down", [](HudKeysTest& f) { f.Wheel(-1); }, {}, weapon(NowUseWeaponType::副武器)},
      {"wheel up", [](HudKeysTest& f) { f.Wheel(1); }, {}, weapon(NowUseWeaponType::近战武器)},
      {"RB", pad(PadButton::RightShoulder), {}, weapon(NowUseWeaponType::副武器)},
      {"LB", pad(PadButton::LeftShoulder), {}, weapon(NowUseWeaponType::近战武器)},
      {"RB from the knife wraps", pad(PadButton::RightShoulder), holdKnife,
       weapon(NowUseWeaponType::主武器)},
      {"R", key(Key::R), {}, reloading},
      {"pad X", pad(PadButton::X), {}, reloading},
      {"F (shown)", key(Key::F), showPickUp, [](HudKeysTest& f) { return f.Clicks() == 1; }},
      {"E (shown)", key(Key::E), showPickUp, [](HudKeysTest& f) { return f.Clicks() == 1; }},
      {"pad A (shown)", pad(PadButton::A), showPickUp,
       [](HudKeysTest& f) { return f.Clicks() == 1; }},
      {"F (hidden)", key(Key::F), {}, [](HudKeysTest& f) { return f.Clicks() == 0; }},
      // The backpack panel is not built yet: its button clicks and the manager refuses.
      {"Tab", key(Key::Tab), {}, [](HudKeysTest& f) { return f.Clicks() == 1; }},
      {"pad Y", pad(PadButton::Y), {}, [](HudKeysTest& f) { return f.Clicks() == 1; }},
      {"M", key(Key::M), {}, open(PanelType::SmallMapPanel)},
      {"pad Back", pad(PadButton::Back), {}, open(PanelType::SmallMapPanel)},
      // The skill top right, and the summon beside it on rogue maps.
      {"Q", key(Key::Q), offerSkill, skillOn},
      {"pad B", pad(PadButton::B), offerSkill, skillOn},
      {"Q (counting down)", key(Key::Q), {}, [](HudKeysTest& f) { return f.Clicks() == 0; }},
      {"G (shown)", key(Key::G), showSummon, [](HudKeysTest& f) { return f.Clicks() == 1; }},
      {"pad D-Up (shown)", pad(PadButton::DpadUp), showSummon,
       [](HudKeysTest& f) { return f.Clicks() == 1; }},
      {"G (hidden)", key(Key::G), {}, [](HudKeysTest& f) { return f.Clicks() == 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Closes the small map if the case before opened it; HUD keys do nothing under another panel.
    PanelManager::instance->OpenPanel(PanelType::ControllerPanel);
    Step(1);
    Tap(hud->mainWeaponBtn->GetNode());
    StepSeconds(3);  // any reload of the case before ends
    // An earlier reload may have changed both counts, so each case starts from 10 loaded and 60 in
    // stock.
    player->mainWeaponBulletNum = 10;
    gm().ARBulletNum = 60;
    // Hidden by default, which is what the "(hidden)" cases rely on; the "(shown)" ones turn their
    // button on in the preparation.
    hud->getBtn->GetNode().SetActive(false);
    hud->freeTeammatesBtn->GetNode().SetActive(false);
    // Calling an empty std::function throws, so rows without preparation are skipped here.
    if (c.before) c.before(*this);
    // Cleared after the preparation, whose taps may click too, so that Clicks() counts the press
    // alone.
    platform::AudioOutput::Of(world()).ClearHistory();
    c.press(*this);
    EXPECT_TRUE(c.effect(*this));
  }
}

// Home unloads the level with its player: one press per fixture.
TEST_F(HudKeysTest, EscapeGoesHomeAsTheHomeButtonDoes) {
  // The Ref turns false once the player is destroyed, whereas the fixture's raw pointer would
  // dangle.
  platform::Ref<Player> alive = player;
  PressKey(Key::Escape);
  EXPECT_EQ(gm().ARBulletNum, 70) << "the magazine went back to the stock";
  EXPECT_EQ(PanelManager::instance->nowOpenPanel, PanelType::MainMenuPanel);
  // The level is given a few frames to unload before the player is expected to be gone.
  Step(10);
  EXPECT_FALSE(alive);
}

TEST_F(HudKeysTest, PadStartGoesHomeAsTheHomeButtonDoes) {
  PressPad(PadButton::Start);
  EXPECT_EQ(gm().ARBulletNum, 70);
  EXPECT_EQ(PanelManager::instance->nowOpenPanel, PanelType::MainMenuPanel);
}

TEST_F(HudKeysTest, AStepPassesOverEmptySlots) {
  // Only main and knife remain. RB skips two empty slots to the knife, wheel down wraps to main,
  // and wheel up skips the same slots backwards to the knife.
  gm().nowUseSupWeapon = nullptr;
  gm().nowUseHandGun = nullptr;
  PressPad(PadButton::RightShoulder);
  EXPECT_EQ(player->nowUseWeaponType, NowUseWeaponType::近战武器);
  Wheel(-1);
  EXPECT_EQ(player->nowUseWeaponType, NowUseWeaponType::主武器);
  Wheel(1);
  EXPECT_EQ(player->nowUseWeaponType, NowUseWeaponType::近战武器);
}

TEST_F(HudKeysTest, NothingIsPressedWhileAnotherPanelIsOpen) {
  PanelManager::instance->OpenPanel(PanelType::SmallMapPanel);
  Step(1);
  ASSERT_NE(PanelManager::instance->nowOpenPanel, PanelType::ControllerPanel);
  for (Key k : {Key::Num2, Key::R, Key::Escape, Key::Tab}) PressKey(k);
  // The presses are chosen not to cancel out: if 2, RB and wheel down all worked, the player would
  // end on the knife. A notch the other way could undo the RB step and hide it.
  PressPad(PadButton::RightShoulder);
  Wheel(-1);
  EXPECT_EQ(player->nowUseWeaponType, NowUseWeaponType::主武器);
  EXPECT_EQ(player->nowState, CharacterState::无);
  EXPECT_EQ(PanelManager::instance->nowOpenPanel, PanelType::SmallMapPanel);
  EXPECT_EQ(gm().ARBulletNum, 60) << "no reload, no return of the magazine";
}

TEST_F(HudKeysTest, HintsShowTheDeviceInUseAndHideOnTouch) {
  // The fixture's last input was a tap, so touch is the device in use from the start.
  EXPECT_EQ(HintText(hud->loadBulletBtn), "") << "touch: no chips";
  EXPECT_EQ(HintText(hud->homeBtn), "");

  hud->getBtn->GetNode().SetActive(true);            // as when something is in reach
  hud->freeTeammatesBtn->GetNode().SetActive(true);  // as on a rogue map
  // W is none of the keys hinted below; it just makes the keyboard the device in use.
  PressKey(Key::W);
  EXPECT_EQ(HintText(hud->mainWeaponBtn), "1");
  EXPECT_EQ(HintText(hud->supWeaponBtn), "2");
  EXPECT_EQ(HintText(hud->handgunBtn), "3");
  EXPECT_EQ(HintText(hud->knifeBtn), "4");
  EXPECT_EQ(HintText(hud->loadBulletBtn), "R");
  EXPECT_EQ(HintText(hud->getBtn), "F");
  EXPECT_EQ(HintText(hud->backpackBtn), "Tab");
  EXPECT_EQ(HintText(hud->mapBtn), "M");
  EXPECT_EQ(HintText(hud->homeBtn), "Esc");
  EXPECT_EQ(HintText(hud->mutekiModeBtn), "Q");
  EXPECT_EQ(HintText(hud->freeTeammatesBtn), "G");

  // On a pad the shoulders reach the slots on either side of the one in hand.
  PressPad(PadButton::DpadLeft);
  EXPECT_EQ(HintText(hud->loadBulletBtn), "X");
  EXPECT_EQ(HintText(hud->getBtn), "A");
  EXPECT_EQ(HintText(hud->backpackBtn), "Y");
  EXPECT_EQ(HintText(hud->mapBtn), "Back");
  EXPECT_EQ(HintText(hud->homeBtn), "Start");
  EXPECT_EQ(HintText(hud->mutekiModeBtn), "B");
  EXPECT_EQ(HintText(hud->freeTeammatesBtn), "D-Up");
  // With main in hand, RB leads to the second weapon and LB wraps to the knife. The handgun is two
  // steps away, so it has no chip.
  EXPECT_EQ(HintText(hud->mainWeaponBtn), "") << "in hand";
  EXPECT_EQ(HintText(hud->supWeaponBtn), "RB");
  EXPECT_EQ(HintText(hud->handgunBtn), "");
  EXPECT_EQ(HintText(hud->knifeBtn), "LB");
  PressPad(PadButton::RightShoulder);
  EXPECT_EQ(HintText(hud->supWeaponBtn), "");
  EXPECT_EQ(HintText(hud->mainWeaponBtn), "LB");
  EXPECT_EQ(HintText(hud->handgunBtn), "RB");

  // A rebinding shows once the HUD opens again.
  platform::ActionMap::Of(world()).SetBindings(
      platform::Action::Reload,
      {platform::Binding::OfKey(Key::G), platform::Binding::OfPad(PadButton::B)});
  PanelManager::instance->OpenPanel(PanelType::SmallMapPanel);
  PanelManager::instance->OpenPanel(PanelType::ControllerPanel);
  Step(1);
  // The pad is still the device in use, so the new pad binding B shows and not the key G.
  EXPECT_EQ(HintText(hud->loadBulletBtn), "B");

  Tap(hud->handgunBtn->GetNode());
  EXPECT_EQ(HintText(hud->loadBulletBtn), "") << "touch again";
  EXPECT_EQ(HintText(hud->supWeaponBtn), "");
}

TEST_F(HudKeysTest, SteadyFramesMakeNoHintText) {
  PressKey(Key::W);
  ASSERT_EQ(HintText(hud->loadBulletBtn), "R");
  // Lets the texts built for the keyboard settle before the baseline is taken.
  Step(5);
  const int builds = keys->LabelBuilds();
  // Counting begins at construction and ends at Stop(), so nothing but the stepped frames may
  // stand between them.
  AllocationCounter count;
  Step(60);
  EXPECT_EQ(count.Stop(), 0);
  EXPECT_EQ(keys->LabelBuilds(), builds) << "the same device: the texts stay as they are";
  // Two pad presses but one rebuild: the first changes the device, the second finds it unchanged.
  PressPad(PadButton::DpadUp);
  PressPad(PadButton::DpadDown);
  EXPECT_EQ(keys->LabelBuilds(), builds + 1) << "once for the new device";
}

}  // namespace
