// The outfit catalog: sheets of 16 x 55 frames cut into eight-direction
// animations by their rows, decoded on loader threads after the catalog is
// usable, the warnings of unusable sheets, denied outfits.
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "engine/render/AtlasTexture.h"
#include "src/stores/outfit_colorizer.h"
#include "src/stores/outfit_db.h"
#include "tests/src/stores/looks_fixture.h"
#include "tests/src/stores/stores_test_kit.h"

namespace {

using engine::Value;
using game::OutfitDB;

class OutfitDBTest : public stores_test::StoresTest {
protected:
    static void SetUpTestSuite() {
        looks = std::make_unique<stores_test::LooksRoot>();
        engine::Image sheet(16 * 64, 55 * 64);
        sheet.fill_rect({2 * 64 + 10, 0, 20, 50}, {1, 0, 0, 1});  // idle_down's first frame
        looks->write_picture("assets/outfits/Knight_Male.png", sheet);
        looks->write_picture("assets/outfits/tall.png", engine::Image(1024, 3584));
        looks->write_picture("assets/outfits/small.png", engine::Image(16 * 8, 55 * 8));
    }
    static void TearDownTestSuite() { looks.reset(); }
    void SetUp() override {
        StoresTest::SetUp();
        looks->activate();
    }
    static Value rows(std::initializer_list<int> list, const Value& fps = nullptr) {
        Value entry = {{"frames", Value::array()}};
        for (int r : list) entry["frames"].push_back(r);
        if (!fps.is_null()) entry["fps"] = fps;
        return entry;
    }

    // The main thread's side of the loader: takes what the loader's threads decoded.
    void collect_sheets() {
        for (int i = 0; i < 5000 && !outfits.poll_sheets(-1); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(outfits.poll_sheets(-1));
    }

    static inline std::unique_ptr<stores_test::LooksRoot> looks;
    OutfitDB outfits;
};

TEST_F(OutfitDBTest, TheCatalogIsUsableBeforeItsSheetsArriveFromTheLoader) {
    {  // a file whose header names a good grid but whose picture does not decode
        std::ifstream good(engine::Paths::data_root() / "assets/outfits/Knight_Male.png", std::ios::binary);
        std::string head(33, '\0');
        good.read(head.data(), 33);
        looks->write_text("assets/outfits/broken.png", head + "not a picture");
    }
    int catalogs = 0;
    std::vector<std::string> arrived;
    outfits.catalog_changed.connect([&] { ++catalogs; });
    outfits.sheet_loaded.connect([&](const std::string& id) { arrived.push_back(id); });
    outfits.apply_catalog(Value::parse(R"([{"id": "Old", "sprite": "small.png"}])"));  // replaced while its sheet is on the way
    outfits.apply_catalog(Value::parse(R"([
        {"id": "Knight_Male"}, {"id": "Copy", "sprite": "Knight_Male.png"}, {"id": "Broken", "sprite": "broken.png"}])"));
    EXPECT_EQ(outfits.get_outfit_ids(), (std::vector<std::string>{"Broken", "Copy", "Knight_Male"}));
    EXPECT_EQ(engine::val::get_int(outfits.get_descriptor("Copy"), "frame_size"), 64);
    for (const char* id : {"Knight_Male", "Copy", "Broken"}) {
        EXPECT_TRUE(outfits.is_loading(id)) << id;
        EXPECT_EQ(outfits.get_sheet(id), nullptr) << id;  // nothing decoded while the catalog was applied
        EXPECT_EQ(outfits.frames_for(id), nullptr) << id;
        EXPECT_EQ(outfits.preview_texture(id), nullptr) << id;
    }
    EXPECT_TRUE(arrived.empty());

    collect_sheets();
    std::sort(arrived.begin(), arrived.end());
    EXPECT_EQ(arrived, (std::vector<std::string>{"Copy", "Knight_Male"}));
    ASSERT_NE(outfits.get_sheet("Knight_Male"), nullptr);
    EXPECT_EQ(outfits.get_sheet("Copy"), outfits.get_sheet("Knight_Male"));  // one decode for both
    EXPECT_FALSE(outfits.is_loading("Knight_Male"));
    EXPECT_NE(outfits.frames_for("Copy"), nullptr);
    // The decoded sheet is let go once its frames are on the pages (decoded again when asked for).
    const std::weak_ptr<engine::Texture> decoded = outfits.get_sheet("Knight_Male");
    EXPECT_TRUE(decoded.expired());
    EXPECT_EQ(outfits.get_outfit_ids(), (std::vector<std::string>{"Copy", "Knight_Male"}));
    EXPECT_EQ(warnings_with("asset_missing path=assets/outfits/broken.png"), 1);
    EXPECT_EQ(catalogs, 3);  // two catalogs, and the outfit whose picture failed leaving
    EXPECT_FALSE(outfits.has_outfit("Old"));
}

TEST_F(OutfitDBTest, SheetsLoadByIdOrSpriteAndAreCheckedForTheirGrid) {
    outfits.apply_catalog(Value::parse(R"([
        {"id": "Knight_Male", "gender": 1, "display_name_key": "OUTFIT_KNIGHT"},
        {"id": "Small_Female", "sprite": "small.png"},
        {"id": "Tall", "sprite": "tall.png"},
        {"id": "Gone", "sprite": "gone.png"},
        {"id": "Sneaky", "sprite": "../../secret.png"},
        {"gender": 1}, "junk"])"));
    EXPECT_EQ(outfits.get_outfit_ids(), (std::vector<std::string>{"Knight_Male", "Small_Female"}));
    EXPECT_EQ(engine::val::get_int(outfits.get_descriptor("Knight_Male"), "frame_size"), 64);
    EXPECT_EQ(warnings_with("reason=sheet_size"), 1);
    EXPECT_EQ(warnings_with("asset_missing"), 2);
    EXPECT_EQ(warnings_with("secret"), 1);
    EXPECT_EQ(outfits.get_outfit_ids_for_gender(1), (std::vector<std::string>{"Knight_Male"}));
    EXPECT_EQ(outfits.get_outfit_gender("Tall"), 0);
    EXPECT_EQ(outfits.get_name_key("Knight_Male"), "OUTFIT_KNIGHT");
    EXPECT_EQ(outfits.get_name_key("Small_Female"), "Small Female");
    EXPECT_EQ(outfits.family_outfit("Small", 0), "Small_Female");
    EXPECT_EQ(outfits.family_outfit("Small", 1), "");
    EXPECT_EQ(OutfitDB::family_of("Mage_Female"), "Mage");
    EXPECT_EQ(OutfitDB::family_of("Mage"), "Mage");
    EXPECT_EQ(outfits.get_outfit_offset("Knight_Male"), (engine::Vector2{-10, -9}));
    EXPECT_EQ(outfits.get_outfit_offset("Small_Female"), (engine::Vector2{18, 19}));
    EXPECT_EQ(outfits.get_outfit_offset("unknown"), (engine::Vector2{-10, -9}));
    EXPECT_EQ(outfits.frames_for("Tall"), nullptr);
}

TEST_F(OutfitDBTest, UsableAnimationsAndTheirDefaults) {
    auto kinds = [](const Value& usable) {
        std::string out;
        for (const auto& [kind, entry] : usable.items()) out += kind + " ";
        return out;
    };
    const std::string all = kinds(OutfitDB::sheet_animations(Value::object()));
    EXPECT_EQ(all, "idle walk attack cast hurt death run slowwalk jump roll dash sit ");
    EXPECT_EQ(kinds(OutfitDB::sheet_animations({{"idle", rows({0})}})), all);
    EXPECT_EQ(kinds(OutfitDB::sheet_animations({{"idle", rows({0})}, {"walk", rows({2, 55})}})), all);
    const Value own = OutfitDB::sheet_animations(
        {{"walk", rows({3, 4}, 5)}, {"idle", rows({1})}, {"sit", rows({55})}, {"dance", rows({1})}, {"jump", rows({})}});
    EXPECT_EQ(kinds(own), "idle walk ");
    EXPECT_EQ(own["idle"]["fps"], 8.0);
    EXPECT_EQ(own["walk"]["fps"], 5.0);
}

TEST_F(OutfitDBTest, AnEntryWithUnknownKindsLoadsWithAWarning) {
    outfits.apply_catalog(Value::array(
        {{{"id", "Knight_Male"}, {"animations", {{"idle", rows({0})}, {"walk", rows({2})}, {"dance", rows({3})}}}}}));
    EXPECT_TRUE(outfits.has_outfit("Knight_Male"));
    EXPECT_EQ(warnings_with("reason=animation_rows"), 1);
    EXPECT_EQ(outfits.get_descriptor("Knight_Male")["animations"]["walk_left"]["frames"], (Value{3, 19}));
}

TEST_F(OutfitDBTest, TheSheetIsCutIntoEightDirectionsOfTheRightRegions) {
    outfits.apply_catalog(Value::array({{{"id", "Knight_Male"}}}));
    const Value& walk = outfits.get_descriptor("Knight_Male")["animations"]["walk_down"];
    EXPECT_EQ(walk["frames"], (Value{2, 18, 26, 34, 42}));
    EXPECT_EQ(walk["fps"], 8.0);
    EXPECT_EQ(walk["loop"], true);
    EXPECT_EQ(outfits.get_descriptor("Knight_Male")["animations"]["attack_up_left"]["loop"], false);
    collect_sheets();
    const auto frames = outfits.frames_for("Knight_Male");
    ASSERT_NE(frames, nullptr);
    EXPECT_EQ(frames, outfits.frames_for("Knight_Male"));  // made once
    EXPECT_EQ(frames->get_animation_names().size(), 12u * 8u);
    EXPECT_FALSE(frames->has_animation("default"));
    ASSERT_EQ(frames->get_frame_count("walk_down"), 5);
    // The sheet's cells by the descriptor; the frames drawn are the same pictures, from a shared page.
    const auto cut = game::OutfitColorizer::build_sprite_frames(outfits.get_sheet("Knight_Male"),
                                                                outfits.get_descriptor("Knight_Male"));
    const auto* second = dynamic_cast<const engine::AtlasTexture*>(cut->get_frame_texture("walk_down", 1).get());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->get_region(), engine::Rect2(engine::Vector2(128, 128), engine::Vector2(64, 64)));
    const auto* up_right = dynamic_cast<const engine::AtlasTexture*>(cut->get_frame_texture("sit_up_right", 3).get());
    EXPECT_EQ(up_right->get_region().position, engine::Vector2(4 * 64, 54 * 64));
    EXPECT_NE(frames->get_frame_texture("idle_down", 0)->get_source(), outfits.get_sheet("Knight_Male").get());
    for (const std::string& name : {std::string("idle_down"), std::string("walk_down"), std::string("sit_up_right")})
        for (int i = 0; i < cut->get_frame_count(name); ++i)
            EXPECT_EQ(frames->get_frame_texture(name, i)->get_image(), cut->get_frame_texture(name, i)->get_image())
                << name << " " << i;
    EXPECT_DOUBLE_EQ(frames->get_animation_speed("idle_down"), 3.0);
    const auto preview = outfits.preview_texture("Knight_Male");
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->get_sizei(), (engine::Vector2i{20, 50}));
    EXPECT_EQ(outfits.preview_texture("nothing"), nullptr);
}

TEST_F(OutfitDBTest, AccessListsReplaceEachOtherAndOutliveCatalogs) {
    int changes = 0;
    outfits.access_changed.connect([&] { ++changes; });
    outfits.apply_access(Value{"Knight_Male", "Mage_Female"});
    outfits.apply_access(Value{"Mage_Female"});
    EXPECT_FALSE(outfits.is_denied("Knight_Male"));
    outfits.apply_catalog(Value::array({{{"id", "Knight_Male"}}}));
    EXPECT_TRUE(outfits.is_denied("Mage_Female"));
    EXPECT_EQ(changes, 2);
}

}  // namespace
