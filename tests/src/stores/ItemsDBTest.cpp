// The item catalog: loading, defaults, grades, type classes, sockets and pictures.

#include "src/core/packaged_asset.h"
#include "tests/src/stores/items_test_kit.h"

namespace {

using engine::Value;
using game::ItemsDB;
using items_test::ItemsFixture;
namespace fs = std::filesystem;
namespace val = engine::val;

// Each test writes definitions and pictures below the fixture's root, calls start_items() to load
// them, then compares what the catalog answers and what it logged. Definitions have to be on disk
// before that call, while an icon is read when first asked for, so a picture may still be added
// afterwards. Several tests count warnings to show that a problem is reported once and not on each
// request.
class ItemsDBTest : public ItemsFixture {};

TEST_F(ItemsDBTest, LoadsEveryValidFileAndWarnsAboutTheRest) {
    write_def({{"id", "stone"}});
    write_def({{"id", "iron_sword"},
               {"type", "weapon"},
               {"rarity", "rare"},
               {"quality", "epic"},
               {"max_sockets", 9},
               {"hands", 2},
               {"attack", 7},
               {"crit_chance", 2.5},
               {"value", 120},
               {"weight", 3.5},
               {"lore", "kept as it is"}});
    // Three files fail in three ways: one does not parse, one is an object without an id, one is
    // an array instead of an object. They account for the three content_invalid warnings below.
    write_text("data/items/broken.json", "{ not json");
    write_text("data/items/no_id.json", R"({"type": "weapon"})");
    write_text("data/items/list.json", "[1, 2]");
    write_text("data/items/readme.txt", "not an item");
    // A folder whose name ends in .json has to be passed over like readme.txt; if either were
    // treated as an item file, the warning count would rise above three.
    fs::create_directories(root / "data/items/sub.json");
    ItemsDB& db = start_items();

    EXPECT_EQ(db.all_ids(), (std::vector<std::string>{"iron_sword", "stone"}));
    EXPECT_EQ(warnings_with("content_invalid"), 3);
    EXPECT_TRUE(capture.contains(engine::MessageChannel::PRINT, "content_loaded kind=items count=2"));

    // A minimal definition answers every reader with its default.
    EXPECT_EQ(db.get_def("stone"), (Value{{"id", "stone"}}));
    EXPECT_EQ(db.item_quality("stone"), "common");
    EXPECT_EQ(db.item_rarity("stone"), "common");
    EXPECT_EQ(ItemsDB::socket_capacity(db.get_def("stone")), 0);
    EXPECT_FALSE(db.is_equippable("stone"));
    EXPECT_EQ(db.inventory_sort_group("stone"), 4);
    EXPECT_TRUE(db.light_states("stone").empty());
    EXPECT_EQ(db.light_frame_size("stone"), 32);
    EXPECT_FALSE(db.is_bonfire("stone"));

    // A full one is kept exactly as parsed, unknown keys included.
    const Value& sword = db.get_def("iron_sword");
    EXPECT_EQ(val::get_string(sword, "lore"), "kept as it is");
    EXPECT_EQ(db.item_quality("iron_sword"), "epic");
    EXPECT_EQ(db.item_rarity("iron_sword"), "rare");
    EXPECT_EQ(ItemsDB::socket_capacity(sword), 6);
    EXPECT_TRUE(db.is_equippable("iron_sword"));
    EXPECT_TRUE(db.is_socketable_target("iron_sword"));
    EXPECT_EQ(db.inventory_sort_group("iron_sword"), 1);

    // Unknown ids answer as nothing.
    EXPECT_TRUE(db.get_def("nothing").empty());
    EXPECT_EQ(db.get_display_name("nothing"), "nothing");
    EXPECT_EQ(db.get_display_name(""), "");
}

TEST_F(ItemsDBTest, AMissingFolderIsAnErrorAndLeavesTheCatalogEmpty) {
    fs::remove_all(root / "data" / "items");
    ItemsDB& db = start_items();
    EXPECT_TRUE(db.all_ids().empty());
    EXPECT_TRUE(capture.contains(engine::MessageChannel::ERROR, "content_missing kind=items"));
}

TEST_F(ItemsDBTest, DisplayNamesComeFromTheTranslations) {
    write_def({{"id", "iron_sword"}});
    // The key is ITEMS_ followed by the id in capitals. "oak_club" has neither a definition nor a
    // translation, so its name falls back to the id.
    translate("ITEMS_IRON_SWORD", "Iron sword");
    ItemsDB& db = start_items();
    EXPECT_EQ(db.get_display_name("iron_sword"), "Iron sword");
    EXPECT_EQ(db.get_display_name("oak_club"), "oak_club");
}

TEST_F(ItemsDBTest, GradesAreNormalisedAndInstancesOverrideTheKind) {
    write_def({{"id", "gem"}, {"rarity", "epic"}, {"quality", "Rare"}});
    ItemsDB& db = start_items();
    EXPECT_EQ(ItemsDB::normalize_item_grade(Value("EPIC")), "epic");
    // A word that is no known grade counts as "common", just as empty text and a null value do.
    EXPECT_EQ(ItemsDB::normalize_item_grade(Value("golden")), "common");
    EXPECT_EQ(ItemsDB::normalize_item_grade(Value("")), "common");
    EXPECT_EQ(ItemsDB::normalize_item_grade(Value()), "common");
    // The second argument is one instance's own data: its "Rare" wins over the kind's "epic" and
    // is put in lower case too. Without it the kind's grade applies.
    EXPECT_EQ(db.item_rarity("gem", {{"rarity", "Rare"}}), "rare");
    EXPECT_EQ(db.item_rarity("gem"), "epic");
    EXPECT_EQ(db.item_quality("gem"), "rare");

    const std::pair<const char*, engine::Color> colours[] = {
        {"poor", {0.52f, 0.52f, 0.52f}},    {"common", {0.82f, 0.82f, 0.78f}}, {"uncommon", {0.35f, 0.82f, 0.42f}},
        {"rare", {0.3f, 0.58f, 0.96f}},     {"epic", {0.69f, 0.38f, 0.92f}},   {"legendary", {0.96f, 0.58f, 0.18f}},
        {"mythic", {0.96f, 0.3f, 0.42f}},   {"golden", {0.82f, 0.82f, 0.78f}},
    };
    for (const auto& [grade, colour] : colours) EXPECT_EQ(ItemsDB::item_grade_color(grade), colour) << grade;

    // One glow per grade, shared; bright at the centre, clear at the rim.
    const engine::TextureRef glow = db.grade_glow("rare");
    // Normalising comes before the lookup: "RARE" finds the texture made for "rare" instead of
    // making a second one.
    EXPECT_EQ(glow, db.grade_glow("RARE"));
    const engine::Image image = glow->get_image();
    EXPECT_EQ(image.get_size(), engine::Vector2i(64, 64));
    EXPECT_NEAR(image.get_pixel(32, 32).a, 0.52f, 0.02f);
    EXPECT_NEAR(image.get_pixel(32, 32).b, 0.96f, 0.01f);
    EXPECT_LT(image.get_pixel(63, 32).a, 0.02f);
    // The corner is about 45 pixels from the centre, beyond the 32 pixel half width, so it has to
    // be exactly clear, not merely faint.
    EXPECT_EQ(image.get_pixel(0, 0).a, 0.0f);
}

TEST_F(ItemsDBTest, TypeClassesAndSortGroups) {
    struct Case {
        const char* type;
        bool equippable, socketable, upgrade, consumable;
        int group;
    };
    // The classes do not follow from one another: "ammo" and "light" can be equipped but take no
    // sockets, and "tool" sorts with weapons in group 1 though it cannot be equipped.
    const Case cases[] = {
        {"weapon", true, true, false, false, 1},       {"ammo", true, false, false, false, 1},
        {"light", true, false, false, false, 2},       {"ring", true, true, false, false, 2},
        {"container", true, true, false, false, 2},    {"tool", false, false, false, false, 1},
        {"socket_attack", false, false, true, false, 3}, {"socket_defense", false, false, true, false, 3},
        {"consumable", false, false, false, true, 0},  {"quest", false, false, false, false, 4},
    };
    for (const Case& c : cases) write_def({{"id", std::string("k_") + c.type}, {"type", c.type}});
    ItemsDB& db = start_items();
    for (const Case& c : cases) {
        const std::string id = std::string("k_") + c.type;
        EXPECT_EQ(db.is_equippable(id), c.equippable) << c.type;
        EXPECT_EQ(db.is_socketable_target(id), c.socketable) << c.type;
        EXPECT_EQ(db.is_socket_upgrade(id), c.upgrade) << c.type;
        EXPECT_EQ(db.is_consumable(id), c.consumable) << c.type;
        EXPECT_EQ(db.inventory_sort_group(id), c.group) << c.type;
    }
    // The table holds only five equippable and three socketable types, so the list sizes are
    // pinned as well; adding a type to either list means changing these numbers.
    EXPECT_EQ(ItemsDB::EQUIPPABLE_TYPES.size(), 13u);
    EXPECT_EQ(ItemsDB::SOCKETABLE_TARGET_TYPES.size(), 11u);
}

TEST_F(ItemsDBTest, SocketRules) {
    write_def({{"id", "ruby"}, {"type", "socket_attack"}});
    write_def({{"id", "cap"}, {"type", "helmet"}});
    ItemsDB& db = start_items();
    EXPECT_EQ(ItemsDB::socket_capacity({{"sockets", 9}}), 6);
    EXPECT_EQ(ItemsDB::socket_capacity({{"sockets", -2}}), 0);
    EXPECT_EQ(ItemsDB::socket_capacity({{"max_sockets", 3}}), 3);
    // "sockets" takes precedence when it is present, even as 0; "max_sockets" counts only without
    // it.
    EXPECT_EQ(ItemsDB::socket_capacity({{"sockets", 0}, {"max_sockets", 4}}), 0);
    // Empty names are free sockets: of "ruby" and "" one is filled, and with a capacity of 3 the
    // marker reads 1/3.
    EXPECT_EQ(ItemsDB::socket_marker({{"sockets", 3}, {"socketed", {"ruby", ""}}}), "\u25C61/3");
    // No capacity, no marker. The method is static and is given only this value, so naming "cap"
    // does not bring in that definition.
    EXPECT_EQ(ItemsDB::socket_marker({{"def", "cap"}}), "");
    // A string, a number or an object becomes an empty array; a real array keeps its order and
    // loses only the empty names.
    EXPECT_EQ(ItemsDB::normalize_socketed("ruby"), Value::array());
    EXPECT_EQ(ItemsDB::normalize_socketed(4), Value::array());
    EXPECT_EQ(ItemsDB::normalize_socketed(Value{{"a", 1}}), Value::array());
    EXPECT_EQ(ItemsDB::normalize_socketed(Value::array({"a", "", "b"})), Value::array({"a", "b"}));

    const Value helmet = {{"def", "cap"}};
    const Value from_inventory = {{"loc", {{"loc", "inv"}, {"tab", 0}, {"slot", 1}}}, {"item_data", {{"def", "ruby"}}}};
    Value from_depot = from_inventory;
    from_depot["loc"]["loc"] = "depot";
    // A drop needs an upgrade dragged from the inventory onto an item. The helmet declares no
    // sockets anywhere and is still accepted, so a free socket is not part of this check.
    EXPECT_TRUE(db.is_socket_drop(from_inventory, helmet));
    EXPECT_FALSE(db.is_socket_drop(from_depot, helmet));
    EXPECT_FALSE(db.is_socket_drop(from_inventory, Value::object()));
    EXPECT_FALSE(db.is_socket_drop({{"loc", "inv"}, {"item_data", {{"def", "ruby"}}}}, helmet));
    EXPECT_FALSE(db.is_socket_drop({{"loc", {{"loc", "inv"}}}, {"item_data", {{"def", "cap"}}}}, helmet));
}

TEST_F(ItemsDBTest, IconsAreSharedAndAMissingOneIsWarnedAboutOnce) {
    write_def({{"id", "cap"}});
    write_def({{"id", "ghost"}});
    write_icon("cap");
    ItemsDB& db = start_items();
    EXPECT_EQ(ItemsDB::icon_path("cap"), "assets/items/cap.png");
    const engine::TextureRef icon = db.get_icon("cap");
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon, db.get_icon("cap"));
    EXPECT_EQ(db.get_icon("ghost"), nullptr);
    // The miss is remembered: "ghost" has a definition but no picture, and the second request must
    // not log again.
    EXPECT_EQ(db.get_icon("ghost"), nullptr);
    EXPECT_EQ(warnings_with("asset_missing path=assets/items/ghost.png"), 1);
}

TEST_F(ItemsDBTest, AnIdThatCannotNameAPackagedFileGetsTheFallbackIcon) {
    write_icon("fallback/unknown");
    fs::create_directories(root.parent_path() / "outside_items");
    ItemsDB& db = start_items();
    // "a/b" is asked for here and again in the loop. The eight ids make 17 icon requests in all
    // and still only eight warnings.
    const engine::TextureRef fallback = db.get_icon("a/b");
    ASSERT_TRUE(fallback);
    // One character over the limit is refused; a name of exactly MAX_NAME_LENGTH passes further
    // down.
    const std::string too_long(game::PackagedAsset::MAX_NAME_LENGTH + 1, 'a');
    for (const char* id : {"../../etc/passwd", "a/b", "..", "x..y", "name with space", "", "ok\n", too_long.c_str()}) {
        EXPECT_EQ(ItemsDB::icon_path(id), ItemsDB::FALLBACK_ICON) << id;
        EXPECT_EQ(db.get_icon(id), fallback) << id;
        EXPECT_EQ(db.get_icon(id), fallback) << id;
    }
    EXPECT_TRUE(ItemsDB::is_safe_id("Torch-2.v1_x"));
    EXPECT_TRUE(ItemsDB::is_safe_id(std::string(game::PackagedAsset::MAX_NAME_LENGTH, 'a')));
    EXPECT_EQ(warnings_with("item_id_rejected"), 8);  // once per id

    // A link inside the packaged folder that leads out of it is not followed.
    engine::Image outside(8, 8);
    outside.fill(engine::Color(1, 0, 0));
    ASSERT_TRUE(outside.save_png((root.parent_path() / "outside_items" / "x.png").string()));
    // "escape" is an acceptable name by itself; only following where the file leads shows that it
    // leaves the folder.
    fs::create_symlink(root.parent_path() / "outside_items" / "x.png", root / "assets" / "items" / "escape.png");
    EXPECT_EQ(db.get_icon("escape"), fallback);
    EXPECT_EQ(db.get_icon("escape"), fallback);
    EXPECT_EQ(warnings_with("item_id_rejected id=escape"), 1);
    EXPECT_EQ(warnings_with("asset_missing"), 0);
    // This folder lies beside root, not below it, so the test removes it itself.
    fs::remove_all(root.parent_path() / "outside_items");
}

TEST_F(ItemsDBTest, GroundPaddingCountsFullyTransparentRowsFromTheBottom) {
    for (const char* id : {"three", "none", "faint", "clear"}) write_def({{"id", id}});
    write_icon("three", 32, 1, 3);
    write_icon("none", 32, 1, 0);
    {
        engine::Image faint(8, 8);
        // Rows 0 to 3 are opaque and the rest starts clear. The near-invisible pixel in row 6 then
        // leaves row 7 as the only empty one, hence a padding of 1.
        faint.fill_rect({0, 0, 8, 4}, engine::Color(1, 1, 1, 1));
        faint.set_pixel(5, 6, engine::Color(1, 1, 1, 0.01f));  // alpha above 0 ends the count
        ASSERT_TRUE(faint.save_png((root / "assets/items/faint.png").string()));
        ASSERT_TRUE(engine::Image(8, 5).save_png((root / "assets/items/clear.png").string()));
    }
    ItemsDB& db = start_items();
    EXPECT_EQ(db.ground_bottom_padding("three"), 3);
    EXPECT_EQ(db.ground_bottom_padding("none"), 0);
    EXPECT_EQ(db.ground_bottom_padding("faint"), 1);
    EXPECT_EQ(db.ground_bottom_padding("clear"), 5);
    EXPECT_EQ(db.ground_bottom_padding("unknown"), 0);
}

// Read ahead one kind a call, the pictures are the ones the items then get: with the files gone
// from the disk, the icons, the paddings and the bubbles are all still there, each bubble shared.
TEST_F(ItemsDBTest, PicturesReadAheadOneKindACallAreTheOnesItemsGetWithoutReadingAgain) {
    write_def({{"id", "cap"}, {"rarity", "rare"}});
    write_def({{"id", "ruby"}});
    write_icon("cap", 32, 1, 3);
    write_icon("ruby");
    fs::create_directories(root / "assets" / "loot_bubbles");
    for (const char* name : {"rare_back", "rare_front", "common_back", "common_front"})
        ASSERT_TRUE(engine::Image(16, 16).save_png((root / "assets" / "loot_bubbles" / (std::string(name) + ".png")).string()));
    ItemsDB& db = start_items();
    EXPECT_TRUE(db.warm_next_picture());
    EXPECT_TRUE(db.warm_next_picture());
    // Two kinds take two calls; false means nothing is left to read.
    EXPECT_FALSE(db.warm_next_picture());
    // With the files deleted, a picture still read from disk at this point would come back empty
    // or raise an asset_missing warning.
    fs::remove_all(root / "assets" / "items");
    fs::remove_all(root / "assets" / "loot_bubbles");
    EXPECT_TRUE(db.get_icon("cap"));
    EXPECT_TRUE(db.get_icon("ruby"));
    EXPECT_EQ(db.ground_bottom_padding("cap"), 3);
    for (const char* rarity : {"rare", "common"})
        for (const bool back : {true, false}) {
            const engine::TextureRef bubble = db.bubble_picture(rarity, back);
            EXPECT_TRUE(bubble) << rarity << back;
            EXPECT_EQ(db.bubble_picture(rarity, back), bubble) << rarity << back;
        }
    // Back and front of one rarity are two pictures; a cache keyed by rarity alone would mix them
    // up.
    EXPECT_NE(db.bubble_picture("rare", true), db.bubble_picture("rare", false));
    EXPECT_EQ(warnings_with("asset_missing"), 0);
}

}  // namespace
