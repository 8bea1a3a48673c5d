// The main menu in the real first scene: skin cycling, the equipment overlay, the settings window,
// the coin video and the entries whose panels are not in the game yet.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "core/audio/SettingPanel.h"
#include "core/items/ItemDicManager.h"
#include "core/localization/LocalizationManager.h"
#include "core/localization/LocalizationText.h"
#include "core/panels/BackPackPanelBase.h"
#include "core/panels/PanelManager.h"
#include "inventory/MainMenuPanel.h"
#include "platform/assets/SceneLoader.h"
#include "platform/audio/AudioOutput.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Node.h"
#include "platform/services/Publisher.h"
#include "platform/store/PrefStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/GameWorld.h"

namespace {

using platform::LogLevel;

constexpr const char* kClick = "Audio/click";

// A panel of a type the game does not have yet, registered like a real one.
class StandInPanel final : public PanelBase {
 public:
  // Counts openings, so a test can tell a panel that was initialised once from one initialised
  // twice.
  int inits = 0;
  void Init() override {
    PanelBase::Init();
    ++inits;
  }
};

// Builds the panel under the canvas, stretched over it, and sets thisType, the value by which the
// tests later expect the panel manager to open it. The node belongs to the scene; the returned
// reference is only good while that scene lives.
StandInPanel& AddStandIn(FirstSceneParts& parts, PanelType type) {
  platform::Node& node =
      parts.canvas->GetNode().CreateChild("StandIn" + std::to_string(ToInt(type)));
  node.AddComponent<platform::ui::RectTransform>()->Stretch();
  auto* panel = node.AddComponent<StandInPanel>();
  panel->thisType = type;
  // Left inactive like a closed panel, so that it neither covers the menu nor takes its taps
  // before it is opened.
  node.SetActive(false);
  return *panel;
}

std::string SpritePath(const platform::ui::Image* image) {
  // A missing image or sprite gives an empty path, so a comparison fails with a readable message
  // instead of dereferencing null.
  return image && image->GetSprite() ? image->GetSprite()->Path() : std::string();
}

class MainMenuTest : public GameWorld {
 protected:
  // Hands the start mode on, so a derived fixture can choose Start::Later and then call BuildScene
  // itself, after setting preferences or with panels of its own.
  explicit MainMenuTest(Start when = Start::Now) : GameWorld(when) {}

  MainMenuPanel& menu() { return *parts().mainMenu; }
  GameManager& gm() { return *GameManager::instance; }
  PanelManager& pm() { return *PanelManager::instance; }
  // The cast holds only while a NullPublisher is installed. Tests that install another service
  // must keep their own pointer to it, as the deferred video test and ClickFirstTest do.
  platform::NullPublisher& publisher() {
    return static_cast<platform::NullPublisher&>(platform::Publisher::Get());
  }
  // Reads the node's own flag and not the state inherited from its parents, so the answer does not
  // depend on whether the menu itself is visible. A null image counts as not shown.
  bool Shown(const platform::Ref<platform::ui::Image>& image) {
    return image && image->GetNode().ActiveSelf();
  }
  // Uses the window's own flag as well: a window merely hidden along with its menu would still
  // count as open, which is what the leave-and-return test must be able to notice.
  bool SettingsOpen() { return menu().settingPanel->GetNode().ActiveSelf(); }
  // The menu opened again through the panel manager, as after a raid.
  void Reopen() { pm().OpenPanel(PanelType::MainMenuPanel); }
};

// --- start-up ------------------------------------------------------------------------------

class MainMenuStartTest : public MainMenuTest {
 protected:
  MainMenuStartTest() : MainMenuTest(Start::Later) {}
};

TEST_F(MainMenuStartTest, OpensFirstWithTheStoredCoinsAndTheNewGameWeapon) {
  // Stored before BuildScene, so the value has to reach the text through loading and not through a
  // later change.
  prefs().SetInt("coinNum", 4321);
  BuildScene();
  EXPECT_EQ(pm().nowOpenPanel, PanelType::MainMenuPanel);
  EXPECT_TRUE(menu().GetNode().ActiveInHierarchy());
  EXPECT_EQ(menu().coinText->GetText(), "4321");
  EXPECT_FALSE(SettingsOpen());
  EXPECT_EQ(SpritePath(menu().playerSkin.Get()), "PlayerSkin/猴");
  // A new game holds weapon 101, which the overlay shows with its icon.
  ASSERT_EQ(gm().nowUseMainWeapon->itemIndex, 101);
  EXPECT_TRUE(Shown(menu().dogMainWeapon));
  EXPECT_EQ(menu().dogMainWeapon->GetSprite(), ItemDicManager::instance->TryToFindItemImg(101));
  // Start-up reports nothing wrong, and the object pool finds both of its templates.
  for (const platform::LogRecord& r : log().Records()) {
    // Adds one failure for each error record without ending the loop, so a single run lists all of
    // them.
    if (r.level == LogLevel::Error) ADD_FAILURE() << "start-up logged: " << r.message;
  }
  EXPECT_EQ(log().Count(LogLevel::Info, "config/pools.json"), 0);
}

TEST_F(MainMenuTest, CoinTextFollowsEveryChange) {
  // The starting amount is read and not assumed; the expectations below are offsets from it, +250
  // and then 250 - 50 = +200.
  const int before = gm().coinNum;
  gm().ChangeCoin(250);
  EXPECT_EQ(menu().coinText->GetText(), std::to_string(before + 250));
  // Also while the menu is hidden.
  menu().GetNode().SetActive(false);
  gm().ChangeCoin(-50);
  EXPECT_EQ(menu().coinText->GetText(), std::to_string(before + 200));
}

// --- skins ---------------------------------------------------------------------------------

struct SkinCase {
  // Start and expect are skin numbers from 0 to 4. The case {0, -1, 4} sets skin 0, presses the
  // left arrow once and expects the wrap to skin 4.
  int start;
  int step;  // -1 left arrow, +1 right arrow
  int expect;
};

class SkinCycleTest : public MainMenuTest, public ::testing::WithParamInterface<SkinCase> {};

TEST_P(SkinCycleTest, StepsAndWraps) {
  const SkinCase c = GetParam();
  // Written straight to the manager without refreshing the portrait, so the step has to work from
  // the stored skin and not from the picture on show.
  gm().nowSkin = static_cast<PlayerSkin>(c.start);
  if (c.step < 0) {
    menu().LastSkin();
  } else {
    menu().NextSkin();
  }
  EXPECT_EQ(ToInt(gm().nowSkin), c.expect);
  EXPECT_EQ(SpritePath(menu().playerSkin.Get()),
            MainMenuPanel::SkinPath(static_cast<PlayerSkin>(c.expect)));
  // The portrait takes the sprite's own size.
  const platform::Vec2 size = menu().playerSkin->GetRectTransform()->Size();
  const auto& sprite = menu().playerSkin->GetSprite();
  ASSERT_TRUE(sprite);
  // Exact float comparison is fine here, since whole numbers of this size convert to float without
  // rounding.
  EXPECT_EQ(size.x, static_cast<float>(sprite->Width()));
  EXPECT_EQ(size.y, static_cast<float>(sprite->Height()));
}

// Covers the wrap at both ends, 0 left to 4 and 4 right to 0, along with ordinary steps in both
// directions. The name joins start and direction, which stays unique as long as no two cases share
// both.
INSTANTIATE_TEST_SUITE_P(Arrows, SkinCycleTest,
                         ::testing::Values(SkinCase{0, -1, 4}, SkinCase{4, +1, 0},
                                           SkinCase{0, +1, 1}, SkinCase{2, -1, 1},
                                           SkinCase{3, +1, 4}, SkinCase{1, -1, 0}),
                         [](const auto& p) {
                           return "from" + std::to_string(p.param.start) +
                                  (p.param.step < 0 ? "Left" : "Right");
                         });

TEST_F(MainMenuTest, FiveStepsEitherWayComeBackAfterVisitingEverySkin) {
  std::vector<int> right, left;
  for (int i = 0; i < 5; ++i) {
    menu().NextSkin();
    right.push_back(ToInt(gm().nowSkin));
  }
  // Starts from skin 0, where the five steps to the right have just ended, so the left sequence
  // begins with the wrap to 4.
  for (int i = 0; i < 5; ++i) {
    menu().LastSkin();
    left.push_back(ToInt(gm().nowSkin));
  }
  EXPECT_EQ(right, (std::vector<int>{1, 2, 3, 4, 0}));
  EXPECT_EQ(left, (std::vector<int>{4, 3, 2, 1, 0}));
  // The choice is not saved.
  EXPECT_FALSE(prefs().HasKey("nowSkin"));
}

// Each skin's own picture, named as the game's resources name them, at the picture's own size
// whatever size the portrait had before.
struct PortraitCase {
  int skin;
  const char* path;
};

// GoogleTest finds this overload through the argument's type and prints the path in its messages;
// without it the struct would appear as raw bytes.
void PrintTo(const PortraitCase& c, std::ostream* os) {
  *os << c.path;
}

class PortraitTest : public MainMenuTest, public ::testing::WithParamInterface<PortraitCase> {};

TEST_P(PortraitTest, LoadsTheSkinsPictureAtItsNativeSize) {
  const PortraitCase c = GetParam();
  platform::ui::RectTransform& rect = *menu().playerSkin->GetRectTransform();
  // A deliberately wrong size, so a match with the sprite afterwards can only come from
  // UpdateSkin.
  rect.SetSize({123, 45});
  gm().nowSkin = static_cast<PlayerSkin>(c.skin);
  menu().UpdateSkin();
  const auto& sprite = menu().playerSkin->GetSprite();
  ASSERT_TRUE(sprite) << c.path;
  EXPECT_EQ(sprite->Path(), c.path);
  EXPECT_EQ(rect.Size().x, static_cast<float>(sprite->Width()));
  EXPECT_EQ(rect.Size().y, static_cast<float>(sprite->Height()));
  // Guards the test itself: if the picture were 123 wide, the width check would pass even with the
  // portrait left untouched.
  EXPECT_GT(sprite->Width(), 123);
}

// The cases are named by number because GoogleTest allows only ASCII letters, digits and
// underscores in these names, and the paths hold a slash and Chinese characters.
INSTANTIATE_TEST_SUITE_P(Skins, PortraitTest,
                         ::testing::Values(PortraitCase{0, "PlayerSkin/猴"},
                                           PortraitCase{1, "PlayerSkin/狗"},
                                           PortraitCase{2, "PlayerSkin/猫"},
                                           PortraitCase{3, "PlayerSkin/卡嘉"},
                                           PortraitCase{4, "PlayerSkin/奥八嘎"}),
                         [](const auto& p) { return "skin" + std::to_string(p.param.skin); });

TEST_F(MainMenuTest, AnUnknownSkinKeepsThePortrait) {
  gm().nowSkin = PlayerSkin::猫;
  menu().UpdateSkin();
  // Taken by value, so it still refers to the old sprite if the portrait is given another one. A
  // reference would follow the change and the comparison below would prove nothing.
  const auto before = menu().playerSkin->GetSprite();
  // Outside the range 0 to 4 that the arrows move through, so no picture belongs to it.
  gm().nowSkin = static_cast<PlayerSkin>(9);
  // Set to a false size so that the last checks can show the resize still happens when no new
  // picture is loaded.
  menu().playerSkin->GetRectTransform()->SetSize({50, 50});
  menu().UpdateSkin();
  EXPECT_EQ(menu().playerSkin->GetSprite(), before);
  // Only resized, to the kept picture's own size.
  ASSERT_TRUE(before);
  EXPECT_EQ(menu().playerSkin->GetRectTransform()->Size().x, static_cast<float>(before->Width()));
  EXPECT_EQ(menu().playerSkin->GetRectTransform()->Size().y, static_cast<float>(before->Height()));
}

TEST_F(MainMenuTest, TheSecondBodyArmourShapeIsForExactlyTheThreeListedArmours) {
  // Vector equality fixes the number and order of the entries too, so adding an armour to the list
  // has to be matched here.
  EXPECT_EQ(menu().body400List, (std::vector<int>{1204, 1207, 1209}));
}

// --- equipment overlay ---------------------------------------------------------------------

struct BodyCase {
  int index;  // -1: none
  // Expected visibility of dogBodyArmor300 and dogBodyArmor400, in that order. No case sets both,
  // and the body of the test relies on that when it picks the shape whose sprite it checks.
  bool first, second;
};

class BodyArmourTest : public MainMenuTest, public ::testing::WithParamInterface<BodyCase> {};

TEST_P(BodyArmourTest, ShapeByIndex) {
  const BodyCase c = GetParam();
  if (c.index == -1) {
    // An empty slot is a default-constructed item and not a null pointer, so code that reads the
    // slot can still dereference it.
    gm().nowUseBodyArmor = std::make_shared<ArmorItemData>();
  } else {
    gm().nowUseBodyArmor = ItemDicManager::instance->GetArmorByIndex(c.index);
    ASSERT_TRUE(gm().nowUseBodyArmor);
  }
  // Shown the other shape before, so each case must switch it.
  menu().dogBodyArmor300->GetNode().SetActive(!c.first);
  menu().dogBodyArmor400->GetNode().SetActive(!c.second);
  // The menu reads the equipment when it is opened, so changing the manager's slot alone would not
  // move the overlay. The menu is already shown, which makes this the re-initialising path.
  Reopen();
  EXPECT_EQ(Shown(menu().dogBodyArmor300), c.first) << c.index;
  EXPECT_EQ(Shown(menu().dogBodyArmor400), c.second) << c.index;
  if (c.index != -1) {
    const auto& shown = c.second ? menu().dogBodyArmor400 : menu().dogBodyArmor300;
    EXPECT_EQ(shown->GetSprite(), ItemDicManager::instance->TryToFindItemImg(c.index));
    // Needed next to the equality above, which would also hold if the lookup and the image were
    // both empty.
    EXPECT_TRUE(shown->GetSprite());
  }
}

// The indices 1205 and 1208 lie between the listed ones and expect the first shape, so a rule such
// as "1204 and above" would fail. The case 1204 expects first hidden and second shown.
INSTANTIATE_TEST_SUITE_P(Table, BodyArmourTest,
                         ::testing::Values(BodyCase{-1, false, false}, BodyCase{1201, true, false},
                                           BodyCase{1204, false, true}, BodyCase{1205, true, false},
                                           BodyCase{1207, false, true}, BodyCase{1208, true, false},
                                           BodyCase{1209, false, true}),
                         [](const auto& p) {
                           // A minus sign is not allowed in a GoogleTest name, so -1 gets a word
                           // instead.
                           return p.param.index == -1 ? std::string("none")
                                                      : std::to_string(p.param.index);
                         });

TEST_F(MainMenuTest, EveryOverlayFollowsTheEquipmentEachTimeTheMenuOpens) {
  // Dresses three slots first, so that the second half has visible overlays to hide; starting from
  // an empty set, those checks would pass without any work done.
  gm().nowUseMainWeapon = ItemDicManager::instance->GetGunByIndex(101);
  gm().nowUseHeadArmor = ItemDicManager::instance->GetArmorByIndex(1103);
  gm().nowUseBodyArmor = ItemDicManager::instance->GetArmorByIndex(1202);
  Reopen();
  EXPECT_TRUE(Shown(menu().dogMainWeapon));
  EXPECT_TRUE(Shown(menu().dogHeadArmor));
  EXPECT_TRUE(Shown(menu().dogBodyArmor300));
  EXPECT_EQ(menu().dogHeadArmor->GetSprite(), ItemDicManager::instance->TryToFindItemImg(1103));

  // Everything taken off: all four hidden.
  gm().nowUseMainWeapon = std::make_shared<GunItemData>();
  gm().nowUseHeadArmor = std::make_shared<ArmorItemData>();
  gm().nowUseBodyArmor = std::make_shared<ArmorItemData>();
  Reopen();
  EXPECT_FALSE(Shown(menu().dogMainWeapon));
  EXPECT_FALSE(Shown(menu().dogHeadArmor));
  EXPECT_FALSE(Shown(menu().dogBodyArmor300));
  EXPECT_FALSE(Shown(menu().dogBodyArmor400));
  // The portrait stays.
  EXPECT_TRUE(menu().playerSkin->GetNode().ActiveInHierarchy());
}

// --- settings window -----------------------------------------------------------------------

class MenuWithStandInsTest : public MainMenuTest {
 protected:
  MenuWithStandInsTest() : MainMenuTest(Start::Later) {
    BuildScene([this](FirstSceneParts& p) {
      shop_ = &AddStandIn(p, PanelType::ShopPanel);
      market_ = &AddStandIn(p, PanelType::MarketPanel);
      darkChoice_ = &AddStandIn(p, PanelType::DarkLevelChoosePanel);
    });
  }
  // Not owned: the components live on nodes under the canvas, and these pointers must not be used
  // after the scene is gone.
  StandInPanel* shop_ = nullptr;
  StandInPanel* market_ = nullptr;
  StandInPanel* darkChoice_ = nullptr;
};

TEST_F(MenuWithStandInsTest, SettingsWindowIsClosedAfterLeavingAndComingBack) {
  // Drops whatever start-up reported, so the list compared below holds just the result of this
  // tap.
  publisher().ClearReports();
  ASSERT_TRUE(Tap(menu().settingBtn->GetNode()));
  EXPECT_TRUE(SettingsOpen());
  EXPECT_EQ(publisher().Reports(), (std::vector<int>{4}));

  // Opened through the panel manager because the settings window lies over the menu, where a tap
  // on the shop button could land on the window instead.
  pm().OpenPanel(PanelType::ShopPanel);
  EXPECT_FALSE(menu().GetNode().ActiveSelf());
  pm().OpenPanel(PanelType::MainMenuPanel);
  EXPECT_TRUE(menu().GetNode().ActiveSelf());
  EXPECT_FALSE(SettingsOpen());
}

TEST_F(MainMenuTest, OpeningTheMenuAgainWhileShownClosesTheSettingsWindow) {
  ASSERT_TRUE(Tap(menu().settingBtn->GetNode()));
  // Makes sure the window really opened, otherwise the closed state checked after Reopen would
  // prove nothing.
  ASSERT_TRUE(SettingsOpen());
  Reopen();
  EXPECT_FALSE(SettingsOpen());
  EXPECT_TRUE(log().Contains(LogLevel::Error, "试图打开已打开的板"));
}

// --- entries -------------------------------------------------------------------------------

struct EntryCase {
  const char* name;
  // A pointer to member names the button without needing a menu, so the table can be a constant
  // built before any scene exists; the test applies it to the menu of its own world.
  platform::Ref<platform::ui::Button> MainMenuPanel::*button;
  const char* logged;  // part of the information line
};

// (The dark-zone card's map choice is in the game: tests/levels/DarkLevelChoosePanelTest; the
// market and the weapon shop: tests/market; the deathmatch: tests/levels/ChickenLevelTest;
// the warehouse: tests/inventory.)
const EntryCase kEntries[] = {
    {"rougeZone", &MainMenuPanel::rougeZoneEnter, "RougeMap1"},
};

class MissingEntryTest : public MainMenuTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(MissingEntryTest, LogsAndChangesNothing) {
  const EntryCase& c = GetParam();
  // The entry's map is not in the game (a build without it).
  platform::SceneLoader::Of(world()).Unregister(c.logged);
  publisher().ClearReports();
  log().Clear();
  prefs().Flush();
  // A snapshot of the stored backpack: an entry that leads nowhere must leave the saved data as it
  // was.
  const std::string bpBefore = prefs().GetString("BPData");
  const int clicks =
      platform::AudioOutput::Of(world()).CountPlayed(kClick, platform::AudioOutput::Kind::OneShot);

  // The brackets are required, because -> binds more tightly than .* and would otherwise be
  // applied to c.button itself.
  ASSERT_TRUE(Tap((menu().*c.button)->GetNode())) << c.name;

  EXPECT_EQ(
      platform::AudioOutput::Of(world()).CountPlayed(kClick, platform::AudioOutput::Kind::OneShot),
      clicks + 1)
      << c.name;
  EXPECT_TRUE(log().Contains(LogLevel::Info, c.logged)) << c.name;
  EXPECT_FALSE(log().Contains(LogLevel::Error, "")) << c.name;
  EXPECT_EQ(pm().nowOpenPanel, PanelType::MainMenuPanel) << c.name;
  EXPECT_TRUE(menu().GetNode().ActiveSelf()) << c.name;
  EXPECT_TRUE(publisher().Reports().empty()) << c.name;
  // Opening another panel can stop time, so a scale still at 1 shows that the failed entry did not
  // leave the game paused.
  EXPECT_EQ(world().GetTime().TimeScale(), 1.0f) << c.name;
  EXPECT_EQ(prefs().GetString("BPData"), bpBefore) << c.name;
  // The menu still answers.
  const PlayerSkin skin = gm().nowSkin;
  // A second tap shows that the menu was not left blocked. The skins form a ring of five, so one
  // step must give a different one.
  ASSERT_TRUE(Tap(menu().RightChangeSkinBtn->GetNode()));
  EXPECT_NE(gm().nowSkin, skin) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Entries, MissingEntryTest, ::testing::ValuesIn(kEntries),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(MenuWithStandInsTest, PanelEntriesOpenTheirPanelOnceItIsInTheGame) {
  struct Case {
    platform::Ref<platform::ui::Button> MainMenuPanel::*button;
    PanelType type;
    StandInPanel* panel;
  };
  // Built inside the test and not as a file constant like the entry table, since it holds panels
  // that exist only once this fixture has built its scene.
  const Case cases[] = {
      {&MainMenuPanel::shopBtn, PanelType::ShopPanel, shop_},
      {&MainMenuPanel::marketBtn, PanelType::MarketPanel, market_},
      {&MainMenuPanel::darkZoneEnter, PanelType::DarkLevelChoosePanel, darkChoice_},
  };
  for (const Case& c : cases) {
    // Cleared on each pass, so the single report expected below belongs to this entry and not to
    // the one before.
    publisher().ClearReports();
    ASSERT_TRUE(Tap((menu().*c.button)->GetNode())) << EnumName(c.type);
    EXPECT_EQ(pm().nowOpenPanel, c.type);
    // Each case has its own panel, so the count starts at zero each time; a 2 would mean the panel
    // was initialised twice for one tap.
    EXPECT_EQ(c.panel->inits, 1);
    EXPECT_TRUE(c.panel->GetNode().ActiveSelf());
    EXPECT_FALSE(menu().GetNode().ActiveSelf());
    EXPECT_EQ(publisher().Reports(), (std::vector<int>{5}));
    // Brings the menu back for the next pass, because its buttons cannot be tapped while another
    // panel is open.
    pm().OpenPanel(PanelType::MainMenuPanel);
  }
}

// --- every button clicks first ------------------------------------------------------------

// The world whose clicks the noting stand-ins count (the publisher service has no world of its
// own); set by the fixture below.
platform::World* gClickWorld = nullptr;

// Reads the running total in the world set by the fixture. gClickWorld must be set before the
// first call, as it is dereferenced without a check.
int Clicks() {
  return platform::AudioOutput::Of(*gClickWorld)
      .CountPlayed(kClick, platform::AudioOutput::Kind::OneShot);
}

// Notes how many clicks had sounded when an action reached the service.
class ClickNotingPublisher final : public platform::PublisherService {
 public:
  // One entry for each arrival, holding the click total at that moment. The reported state itself
  // is not kept, since only the order of sound and action matters here.
  std::vector<int> clicksAtReport;
  std::vector<int> clicksAtVideo;
  void ReportState(int) override { clicksAtReport.push_back(Clicks()); }
  // Notes the clicks before paying, so nothing the reward sets off can alter the number, and then
  // pays at once. Calling an empty std::function would throw, hence the test.
  void RequestRewardedVideo(std::function<void()> onRewardEarned) override {
    clicksAtVideo.push_back(Clicks());
    if (onRewardEarned) onRewardEarned();
  }
  std::string ChannelName() const override { return "none"; }
};

// A panel that notes the clicks at its opening.
class ClickNotingPanel final : public PanelBase {
 public:
  std::vector<int> clicksAtInit;
  void Init() override {
    // The base class goes first, so the panel is set up like a real one; the note that follows
    // still shows whether the click came before the opening.
    PanelBase::Init();
    clicksAtInit.push_back(Clicks());
  }
};

// The backpack panel's seam: notes the clicks, the view and whether the state was saved
// before it was initialised.
class ClickNotingBackPack final : public BackPackPanelBase {
 public:
  using BackPackPanelBase::Init;
  std::vector<int> clicksAtInit;
  std::vector<BP_PanelType> views;
  bool savedBeforeInit = false;
  // Records the state at the moment of opening, which the test could not rebuild later: a save
  // made after this call would make the store look just as correct.
  void Init(BP_PanelType openType) override {
    nowOpenType = openType;
    PanelBase::Init();
    views.push_back(openType);
    clicksAtInit.push_back(Clicks());
    const GameManager& gm = *GameManager::instance;
    // The default of -1 tells a missing key apart from a stored zero. After the test adds 123
    // coins without saving, the two sides agree only if the button's action saved first.
    savedBeforeInit = platform::PrefStore::Shared().GetInt("coinNum", -1) == gm.coinNum;
  }
  // The item list is ignored; forwarding keeps the notes the same whichever overload opens the
  // panel.
  void Init(std::vector<ItemPtr>&, BP_PanelType openType) override { Init(openType); }
  bool TryToGetPropItem(const ItemPtr&) override { return false; }
};

// Same steps as AddStandIn, but templated so that the caller gets the concrete type back and can
// reach its notes without a cast.
template <class T>
T& AddNoting(FirstSceneParts& parts, PanelType type) {
  platform::Node& node =
      parts.canvas->GetNode().CreateChild("Noting" + std::to_string(ToInt(type)));
  node.AddComponent<platform::ui::RectTransform>()->Stretch();
  auto* panel = node.AddComponent<T>();
  panel->thisType = type;
  node.SetActive(false);
  return *panel;
}

class ClickFirstTest : public MainMenuTest {
 protected:
  ClickFirstTest() : MainMenuTest(Start::Later) {
    // Set before BuildScene, because a noting panel initialised during the build would call
    // Clicks() and dereference this pointer.
    gClickWorld = &world();
    BuildScene([this](FirstSceneParts& p) {
      panels_[PanelType::ShopPanel] = &AddNoting<ClickNotingPanel>(p, PanelType::ShopPanel);
      panels_[PanelType::MarketPanel] = &AddNoting<ClickNotingPanel>(p, PanelType::MarketPanel);
      panels_[PanelType::DarkLevelChoosePanel] =
          &AddNoting<ClickNotingPanel>(p, PanelType::DarkLevelChoosePanel);
      backpack_ = &AddNoting<ClickNotingBackPack>(p, PanelType::BackpackPanel);
    });
    auto owned = std::make_unique<ClickNotingPublisher>();
    // The raw pointer is taken before the move, which leaves owned empty. From then on the
    // installed service belongs to the publisher, and service_ only looks at it.
    service_ = owned.get();
    platform::Publisher::Install(std::move(owned));
  }
  std::map<PanelType, ClickNotingPanel*> panels_;
  ClickNotingBackPack* backpack_ = nullptr;
  ClickNotingPublisher* service_ = nullptr;
};

// Each of the menu's buttons plays the click once, and the click has sounded by the time its
// action reaches the rest of the game.
TEST_F(ClickFirstTest, EveryMenuButtonClicksOnceBeforeItsAction) {
  using Btn = platform::Ref<platform::ui::Button> MainMenuPanel::*;
  // Local to the test because noted captures the fixture: each function fetches the notes of
  // whichever service or panel the button is meant to reach.
  struct Case {
    const char* name;
    Btn button;
    // The clicks noted when the action arrived; empty when it leaves no note.
    std::function<std::vector<int>()> noted;
  };
  // Entries with an empty function reach nothing that takes notes, so for them only the single
  // click is checked and not its order.
  const std::vector<Case> cases = {
      {"setting", &MainMenuPanel::settingBtn, [this] { return service_->clicksAtReport; }},
      {"addCoin", &MainMenuPanel::addCoinBtn, [this] { return service_->clicksAtVideo; }},
      {"darkZone", &MainMenuPanel::darkZoneEnter,
       [this] { return panels_[PanelType::DarkLevelChoosePanel]->clicksAtInit; }},
      {"chickenZone", &MainMenuPanel::chickenZoneEnter, {}},
      {"rougeZone", &MainMenuPanel::rougeZoneEnter, {}},
      {"shop", &MainMenuPanel::shopBtn,
       [this] { return panels_[PanelType::ShopPanel]->clicksAtInit; }},
      {"market", &MainMenuPanel::marketBtn,
       [this] { return panels_[PanelType::MarketPanel]->clicksAtInit; }},
      {"warehouse", &MainMenuPanel::wareHourseBtn, [this] { return backpack_->clicksAtInit; }},
      {"leftSkin", &MainMenuPanel::leftChangeSkinBtn, {}},
      {"rightSkin", &MainMenuPanel::RightChangeSkinBtn, {}},
  };
  for (const Case& c : cases) {
    // The previous case may have opened another panel, and the next button can be tapped only with
    // the menu in front.
    if (pm().nowOpenPanel != PanelType::MainMenuPanel) pm().OpenPanel(PanelType::MainMenuPanel);
    // The first case opens the settings window, which lies over the menu and could take the taps
    // meant for the buttons beneath it.
    menu().settingPanel->CloseSettingPanel();
    service_->clicksAtReport.clear();
    service_->clicksAtVideo.clear();
    // Cleared after the menu has been brought back, so that the first note found below was made by
    // this tap.
    for (auto& [type, panel] : panels_) panel->clicksAtInit.clear();
    backpack_->clicksAtInit.clear();
    const int before = Clicks();
    ASSERT_TRUE(Tap((menu().*c.button)->GetNode())) << c.name;
    EXPECT_EQ(Clicks(), before + 1) << c.name;
    if (c.noted) {
      // Fetched only now, after the tap; the function returns a copy, so reading it during the
      // setup would have given an empty list.
      const std::vector<int> noted = c.noted();
      ASSERT_FALSE(noted.empty()) << c.name << ": the action did not run";
      // With 3 clicks before the tap, the action must note 4. A note of 3 would mean that it ran
      // before the sound was played.
      EXPECT_EQ(noted.front(), before + 1) << c.name << ": the click must come first";
    }
  }
}

TEST_F(ClickFirstTest, WarehouseButtonSavesThenOpensTheWarehouseView) {
  // Changed directly and not through ChangeCoin, so that the live amount and the stored one differ
  // until the button's action saves.
  gm().coinNum += 123;  // not in the store until saved
  ASSERT_TRUE(Tap(menu().wareHourseBtn->GetNode()));
  EXPECT_EQ(pm().nowOpenPanel, PanelType::BackpackPanel);
  // Comparing the whole list also proves that the panel was initialised exactly once.
  EXPECT_EQ(backpack_->views, std::vector<BP_PanelType>{BP_PanelType::背包和仓库});
  EXPECT_TRUE(backpack_->savedBeforeInit);
  EXPECT_FALSE(menu().GetNode().ActiveSelf());
  // Time stands still while the warehouse is open.
  EXPECT_FLOAT_EQ(world().GetTime().TimeScale(), 0);
  EXPECT_FALSE(log().Contains(LogLevel::Error, ""));
}

// --- coin video ----------------------------------------------------------------------------

TEST_F(MainMenuTest, CoinVideoPaysAtOnceWithoutAService) {
  const int before = gm().coinNum;
  ASSERT_TRUE(Tap(menu().addCoinBtn->GetNode()));
  EXPECT_EQ(gm().coinNum, before + 10000);
  EXPECT_EQ(menu().coinText->GetText(), std::to_string(before + 10000));
  // Checked between the two taps: one tap makes one request, so the 10000 coins were not paid
  // twice or without asking.
  EXPECT_EQ(publisher().VideoRequests(), 1);
  ASSERT_TRUE(Tap(menu().addCoinBtn->GetNode()));
  EXPECT_EQ(gm().coinNum, before + 20000);
}

TEST_F(MainMenuTest, CoinVideoPaysOnlyWhenTheVideoIsFinished) {
  auto owned = std::make_unique<platform::DeferredPublisher>();
  // Kept before ownership moves to the publisher, since the test has to finish the videos by hand.
  // From here on publisher() must not be used, as its cast expects the other type.
  platform::DeferredPublisher* videos = owned.get();
  platform::Publisher::Install(std::move(owned));
  const int before = gm().coinNum;

  ASSERT_TRUE(Tap(menu().addCoinBtn->GetNode()));
  ASSERT_TRUE(videos->HasPending());
  // Lets the world run on with the video still pending, to show that time passing alone does not
  // pay.
  Step(30);
  EXPECT_EQ(gm().coinNum, before);
  EXPECT_EQ(menu().coinText->GetText(), std::to_string(before));

  videos->FinishOldest(true);
  EXPECT_EQ(gm().coinNum, before + 10000);
  EXPECT_EQ(menu().coinText->GetText(), std::to_string(before + 10000));

  // A skipped video pays nothing; each earned one exactly 10000.
  ASSERT_TRUE(Tap(menu().addCoinBtn->GetNode()));
  ASSERT_TRUE(Tap(menu().addCoinBtn->GetNode()));
  // Requests are finished in the order they were made: the first of the two is skipped and the
  // second earned. Together with the earlier payment that makes 10000 + 0 + 10000 = 20000.
  videos->FinishOldest(false);
  videos->FinishOldest(true);
  EXPECT_FALSE(videos->HasPending());
  EXPECT_EQ(gm().coinNum, before + 20000);
}

}  // namespace

// --- layout --------------------------------------------------------------------------------

namespace layout {

// The true asks for inactive children as well, so a button counts even if it is hidden at the
// moment.
std::vector<platform::ui::Button*> ButtonsUnder(platform::Node& node) {
  std::vector<platform::ui::Button*> buttons;
  node.GetComponentsInChildren(buttons, true);
  return buttons;
}

// Strict comparisons, so rectangles that only share an edge do not overlap: with a from 0 to 110
// and b starting at 110, the test 110 < 110 is false.
bool Overlap(const platform::ui::Rect& a, const platform::ui::Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

}  // namespace layout

TEST_F(MainMenuTest, EveryButtonIsAFullTouchTargetOnScreenAndApartFromTheOthers) {
  const platform::Vec2 screen = parts().canvas->Size();
  platform::Node& settingsNode = menu().settingPanel->GetNode();
  // Opened first, so that its buttons are measured in the state in which a player would touch
  // them.
  menu().settingPanel->OpenSettingPanel();
  std::vector<platform::ui::Rect> menuRects;
  int count = 0;
  for (platform::ui::Button* b : layout::ButtonsUnder(menu().GetNode())) {
    const platform::ui::Rect r =
        b->GetNode().GetComponent<platform::ui::RectTransform>()->WorldRect();
    const std::string& name = b->GetNode().Name();
    ++count;
    EXPECT_GE(r.w, 110) << name;
    EXPECT_GE(r.h, 110) << name;
    EXPECT_GE(r.x, 0) << name;
    EXPECT_GE(r.y, 0) << name;
    EXPECT_LE(r.x + r.w, screen.x) << name;
    EXPECT_LE(r.y + r.h, screen.y) << name;
    // The settings window lies over the menu on purpose; within the menu nothing overlaps.
    bool inSettings = false;
    // Walks from the button up to the root. The |= keeps a match once found, so the depth of the
    // button inside the window does not matter.
    for (platform::Node* n = &b->GetNode(); n; n = n->Parent()) inSettings |= n == &settingsNode;
    if (inSettings) continue;
    // The list holds the menu buttons already visited, so each pair is compared once and no button
    // with itself.
    for (const platform::ui::Rect& other : menuRects)
      EXPECT_FALSE(layout::Overlap(r, other)) << name;
    menuRects.push_back(r);
  }
  // Ten of the menu and the settings window's seven.
  EXPECT_EQ(menuRects.size(), 10u);
  // 10 + 7 = 17. The exact totals also stop the loop from passing with nothing to check, and they
  // must be changed whenever a button is added or removed.
  EXPECT_EQ(count, 17);
}

TEST_F(MainMenuTest, EveryFixedLabelReadsFromTheLanguageTableInBothLanguages) {
  for (const char* lang : {"zh", "en"}) {
    LocalizationManager::GetInstance().setLang(lang);
    // Opened on each pass because the search below takes active objects only; closed, the window's
    // labels would be left out.
    menu().settingPanel->OpenSettingPanel();
    // Lets a frame pass after the language change before the labels are read.
    Step(1);
    std::vector<platform::ui::Text*> texts;
    menu().GetNode().GetComponentsInChildren(texts, false);
    int localized = 0;
    for (platform::ui::Text* text : texts) {
      if (text == menu().coinText.Get()) continue;  // a number the game writes
      const std::string& name = text->GetNode().Name();
      auto* key = text->GetNode().GetComponent<LocalizationText>();
      // Asserted and not merely expected, since key is dereferenced on the next line.
      ASSERT_NE(key, nullptr) << name << " has a fixed text not from the table";
      EXPECT_TRUE(LocalizationManager::GetInstance().GetValue(key->key).has_value()) << key->key;
      EXPECT_FALSE(text->GetText().empty()) << lang << " " << key->key;
      ++localized;
    }
    // Without a lower bound the test would pass if the search found no labels. At least 16 must be
    // checked in each language.
    EXPECT_GT(localized, 15) << lang;
  }
}
