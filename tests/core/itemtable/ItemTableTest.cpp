// The item table the game ships with, read with a few lines of its own (so a fault in the game's
// reader cannot hide a fault in the data), then once more through the game's own reader.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/items/ItemCatalog.h"
#include "platform/log/Log.h"

namespace fs = std::filesystem;

namespace {

const fs::path kResources = fs::path(RAIDLINE_ASSETS_DIR) / "Resources";

struct Row {
  int line = 0;
  std::vector<std::string> f;
  int Int(std::size_t i) const { return std::stoi(f.at(i)); }
  int index() const { return Int(0); }
  const std::string& name() const { return f.at(1); }
  int kind() const { return Int(2); }
  int price() const { return Int(3); }
};

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<Row> ReadRows() {
  std::vector<Row> rows;
  std::istringstream in(ReadFile(kResources / "Data" / "ItemDataDic.txt"));
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    Row r;
    r.line = n;
    std::size_t start = 0;
    while (true) {
      std::size_t colon = line.find(':', start);
      r.f.push_back(line.substr(start, colon - start));
      if (colon == std::string::npos) break;
      start = colon + 1;
    }
    rows.push_back(r);
  }
  return rows;
}

bool IsWeapon(int kind) {
  return kind >= 1 && kind <= 8;
}

std::size_t FieldsNeeded(int kind) {
  if (IsWeapon(kind)) return 9;
  if (kind == 11 || kind == 12 || kind == 13 || kind == 14) return 5;
  return 4;
}

std::string Folder(int kind) {
  static const std::map<int, std::string> folders = {
      {1, "突击步枪"}, {2, "霰弹枪"}, {3, "手枪"},     {4, "栓动步枪"}, {5, "卡宾枪"},
      {6, "冲锋枪"},   {7, "轻机枪"}, {8, "射手步枪"}, {11, "头盔"},    {12, "防弹衣"},
      {13, "子弹"},    {14, "药品"},  {21, "换金道具"}};
  return folders.at(kind);
}

std::map<int, Row> ByIndex(const std::vector<Row>& rows) {
  std::map<int, Row> m;
  for (const Row& r : rows) m.emplace(r.index(), r);
  return m;
}

// Width, height and colour type from a PNG's header; zeros when it is no PNG.
std::array<std::uint32_t, 3> PngHeader(const fs::path& p) {
  std::string bytes = ReadFile(p);
  if (bytes.size() < 26 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return {0, 0, 0};
  auto be32 = [&](std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
  };
  return {be32(16), be32(20), static_cast<unsigned char>(bytes[25])};
}

TEST(ItemTable, EveryRowIsWellFormed) {
  std::vector<Row> rows = ReadRows();
  ASSERT_GE(rows.size(), 80u);
  std::set<int> indexes;
  std::set<std::string> names;
  for (const Row& r : rows) {
    SCOPED_TRACE("line " + std::to_string(r.line));
    ASSERT_GE(r.f.size(), 3u);
    for (const std::string& field : r.f) EXPECT_FALSE(field.empty());
    // Exactly the fields the kind needs: an extra field would mean a ':' in the name.
    EXPECT_EQ(r.f.size(), FieldsNeeded(r.kind()));
    for (std::size_t i = 0; i < r.f.size(); ++i) {
      if (i == 1) continue;
      EXPECT_EQ(r.f[i].find_first_not_of("0123456789"), std::string::npos) << r.f[i];
    }
    EXPECT_TRUE(indexes.insert(r.index()).second) << "index " << r.index() << " repeats";
    // Names are icon file names: distinct, no path separators, no blanks at the ends.
    EXPECT_TRUE(names.insert(r.name()).second) << r.name() << " repeats";
    EXPECT_EQ(r.name().find_first_of("/\\:*?\"<>|"), std::string::npos) << r.name();
    EXPECT_NE(r.name().front(), ' ');
    EXPECT_NE(r.name().back(), ' ');
    // kind x 100 + a running number
    EXPECT_EQ(r.index() / 100, r.kind()) << r.index();
    EXPECT_TRUE(IsWeapon(r.kind()) || r.kind() == 11 || r.kind() == 12 || r.kind() == 13 ||
                r.kind() == 14 || r.kind() == 21)
        << r.kind();
    EXPECT_GT(r.price(), 0);
  }
}

TEST(ItemTable, HoldsEveryIndexThePanelsName) {
  std::map<int, Row> rows = ByIndex(ReadRows());
  struct Range {
    int first, last, kind;
  };
  for (Range g : {Range{101, 120, 1}, Range{201, 204, 2}, Range{301, 309, 3}, Range{401, 406, 4},
                  Range{501, 502, 5}, Range{601, 607, 6}, Range{701, 701, 7}, Range{801, 802, 8},
                  Range{1101, 1108, 11}, Range{1201, 1209, 12}, Range{1301, 1305, 13},
                  Range{1401, 1406, 14}, Range{2101, 2108, 21}}) {
    for (int i = g.first; i <= g.last; ++i) {
      ASSERT_TRUE(rows.contains(i)) << "missing index " << i;
      EXPECT_EQ(rows.at(i).kind(), g.kind) << i;
    }
  }
  // The weapon shop's goods are weapons.
  for (int i : {107, 108, 401, 109, 110, 111, 112, 307}) EXPECT_TRUE(IsWeapon(rows.at(i).kind()));
  // The main menu draws these body armours with its second shape.
  for (int i : {1204, 1207, 1209}) EXPECT_EQ(rows.at(i).kind(), 12);
}

TEST(ItemTable, AmmunitionRowsAreOnePerKindInOrder) {
  std::map<int, Row> rows = ByIndex(ReadRows());
  const std::array<const char*, 5> names = {"手枪子弹", "霰弹枪子弹", "7.62子弹", "狙击枪子弹",
                                            "5.56子弹"};
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(rows.at(1301 + k).name(), names[k]);
    EXPECT_GT(rows.at(1301 + k).Int(4), 0);
  }
  int ammoRows = 0;
  for (const auto& [i, r] : rows) ammoRows += r.kind() == 13;
  EXPECT_EQ(ammoRows, 5);
}

TEST(ItemTable, WeaponsFireTheAmmunitionOfTheirKind) {
  for (const Row& r : ReadRows()) {
    if (!IsWeapon(r.kind())) continue;
    SCOPED_TRACE(r.name());
    const int bullet = r.Int(7);
    switch (r.kind()) {
      case 3:
        EXPECT_EQ(bullet, 1);
        break;
      case 2:
        EXPECT_EQ(bullet, 2);
        break;
      case 4:
        EXPECT_EQ(bullet, 4);
        break;
      default:
        EXPECT_TRUE(bullet == 3 || bullet == 4 || bullet == 5) << bullet;
    }
  }
  EXPECT_EQ(ByIndex(ReadRows()).at(101).Int(7), 3) << "the starting weapon fires 7.62";
}

TEST(ItemTable, StatsStayInTheRangesTheBarsShow) {
  for (const Row& r : ReadRows()) {
    SCOPED_TRACE(r.name());
    if (IsWeapon(r.kind())) {
      const int damage = r.Int(4), speed = r.Int(5), range = r.Int(6), magazine = r.Int(8);
      EXPECT_GE(damage, 1);
      // Only sniper rifles go beyond the full damage bar (10).
      EXPECT_LE(damage, r.kind() == 4 ? 40 : 14);
      EXPECT_GE(speed, 1);
      EXPECT_LE(speed, 12);
      EXPECT_GT(range, 0);
      EXPECT_GT(magazine, 0);
      EXPECT_LE(magazine, 100);
    } else if (r.kind() == 11 || r.kind() == 12) {
      EXPECT_GE(r.Int(4), 1);
      EXPECT_LE(r.Int(4), 6);
    } else if (r.kind() == 14) {
      EXPECT_GE(r.Int(4), 1);
      EXPECT_LE(r.Int(4), 100) << "more than a full 1000 hit points";
    }
  }
}

// The detail bars show damage and rate as value / 10: most weapons sit inside 1-12, so only a
// few (the sniper rifles) run past a full bar.
TEST(ItemTable, MostWeaponsFitTheDetailBars) {
  int weapons = 0, damageInBar = 0, rateInBar = 0;
  for (const Row& r : ReadRows()) {
    if (!IsWeapon(r.kind())) continue;
    ++weapons;
    damageInBar += r.Int(4) >= 1 && r.Int(4) <= 12;
    rateInBar += r.Int(5) >= 1 && r.Int(5) <= 12;
  }
  ASSERT_GT(weapons, 0);
  EXPECT_GE(damageInBar * 5, weapons * 4) << damageInBar << " of " << weapons;
  EXPECT_EQ(rateInBar, weapons);
}

TEST(ItemTable, WeaponKindsAreToldApartByRangeAndRate) {
  std::map<int, std::vector<Row>> byKind;
  for (const Row& r : ReadRows())
    if (IsWeapon(r.kind())) byKind[r.kind()].push_back(r);
  auto minOf = [&](int kind, int field) {
    int v = 1 << 30;
    for (const Row& r : byKind.at(kind)) v = std::min(v, r.Int(field));
    return v;
  };
  auto maxOf = [&](int kind, int field) {
    int v = -1;
    for (const Row& r : byKind.at(kind)) v = std::max(v, r.Int(field));
    return v;
  };
  constexpr int kSpeed = 5, kRange = 6;
  // Sniper rifles reach farther than anything else and fire slowest.
  for (int kind : {1, 2, 3, 5, 6, 7, 8}) {
    EXPECT_GT(minOf(4, kRange), maxOf(kind, kRange)) << kind;
    EXPECT_LE(maxOf(4, kSpeed), minOf(kind, kSpeed)) << kind;
  }
  // Submachine guns are short and fast, shotguns the shortest of all.
  EXPECT_GT(minOf(6, kSpeed), maxOf(4, kSpeed));
  EXPECT_GE(minOf(6, kSpeed), 9);
  EXPECT_LT(maxOf(6, kRange), minOf(1, kRange));
  for (int kind : {1, 3, 4, 5, 6, 7, 8}) EXPECT_LT(maxOf(2, kRange), minOf(kind, kRange)) << kind;
  // Marksman rifles and carbines sit between assault rifles and sniper rifles.
  EXPECT_GT(minOf(8, kRange), maxOf(1, kRange));
  EXPECT_GT(minOf(5, kRange), maxOf(1, kRange));
  // The light machine gun has the biggest magazine.
  for (int kind : {1, 2, 3, 4, 5, 6, 8}) EXPECT_GT(minOf(7, 8), maxOf(kind, 8)) << kind;
}

TEST(ItemTable, SellingIsWorthItAndTheShopWeaponsAreSpecial) {
  std::map<int, Row> rows = ByIndex(ReadRows());
  int valuables = 0;
  for (const auto& [i, r] : rows) valuables += r.kind() == 21;
  EXPECT_GE(valuables, 8);
  // The starting weapon is among the cheap assault rifles; every shop weapon is worth more than
  // every market weapon of its kind.
  for (int shop : {107, 108, 109, 110, 111, 112}) {
    for (int market : {101, 102, 103, 104, 105, 106, 113, 114, 115, 116, 117, 118, 119, 120})
      EXPECT_GT(rows.at(shop).price(), rows.at(market).price()) << shop << " vs " << market;
  }
  for (int market : {301, 302, 303, 304, 305, 306, 308, 309})
    EXPECT_GT(rows.at(307).price(), rows.at(market).price());
  for (int market : {402, 403, 404, 405, 406})
    EXPECT_GT(rows.at(401).price(), rows.at(market).price());
  // Better armour costs more.
  for (int kind : {11, 12}) {
    for (const auto& [i, a] : rows)
      for (const auto& [j, b] : rows)
        if (a.kind() == kind && b.kind() == kind && a.Int(4) < b.Int(4)) {
          EXPECT_LT(a.price(), b.price()) << a.name() << " vs " << b.name();
        }
  }
}

TEST(ItemTable, EveryRowHasItsIcon) {
  for (const Row& r : ReadRows()) {
    const fs::path icon = kResources / "物品Icon" / Folder(r.kind()) / (r.name() + ".png");
    ASSERT_TRUE(fs::is_regular_file(icon)) << icon;
    std::array<std::uint32_t, 3> h = PngHeader(icon);
    EXPECT_EQ(h[0], 128u) << icon;
    EXPECT_EQ(h[1], 128u) << icon;
    EXPECT_EQ(h[2], 6u) << icon << " is not RGBA";
  }
  for (const char* icon :
       {"默认/无武器", "默认/无手枪", "默认/无头盔", "默认/无护甲", "刀/金箍棒", "刀/M3军刀"}) {
    const fs::path p = kResources / "物品Icon" / (std::string(icon) + ".png");
    EXPECT_TRUE(fs::is_regular_file(p)) << p;
    EXPECT_EQ(PngHeader(p)[0], 128u) << p;
  }
}

TEST(ItemTable, TheGamesReaderTakesEveryRow) {
  platform::LogCapture log;
  ItemCatalog catalog;
  ItemCatalog::ReadResult result =
      catalog.ReadTable(ReadFile(kResources / "Data" / "ItemDataDic.txt"));
  EXPECT_TRUE(result.complete) << result.error;
  EXPECT_EQ(static_cast<std::size_t>(result.rowsRead), ReadRows().size());
  EXPECT_FALSE(log.Contains(platform::LogLevel::Error, "")) << "e.g. an ammunition name";
  for (int k = 1; k <= 5; ++k) {
    BulletPtr ammo = catalog.TryToFindBullet(static_cast<BulletType>(k));
    ASSERT_TRUE(ammo);
    EXPECT_EQ(static_cast<int>(ammo->bulletType), k);
  }
}

}  // namespace
