// The outfit catalog: sheets of 16 x 55 frames cut into eight-direction
// animations by their rows, decoded on loader threads after the catalog is
// usable, the warnings of unusable sheets, denied outfits.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "engine/core/Clock.h"
#include "engine/render/AtlasTexture.h"
#include "src/stores/outfit_colorizer.h"
#include "src/stores/outfit_db.h"
#include "tests/src/stores/looks_fixture.h"
#include "tests/src/stores/stores_test_kit.h"
#include "tests/support/fixtures/real_time_wait.h"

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
        looks->write_picture("assets/outfits/crowd.png", crowd_sheet());
    }
    // Idle down (row 0), walk down (rows 2-5) and every attack, cast and run frame facing down
    // painted apart, so what a frame draws tells which cell it is.
    static engine::Image crowd_sheet() {
        engine::Image sheet(16 * 32, 55 * 32);
        const auto paint = [&sheet](int row, int width, const engine::Color& color) {
            sheet.fill_rect({2 * 32 + 4, row * 32 + 2, width, 20}, color);
            sheet.fill_rect({10 * 32 + 4, row * 32 + 2, width, 20}, {1, 0, 0, 1});  // the body in the mask
        };
        paint(0, 10, {0.2f, 0.2f, 0.9f, 1});
        for (int row : {2, 3, 4, 5}) paint(row, 11 + row, {0.9f, 0.9f, 0.2f, 1});
        for (int row : {6, 7}) paint(row, 20 + row, {0.1f, 0.8f, 0.1f, 1});
        for (int row : {45, 46, 47, 48, 49, 50}) paint(row, 4 + row - 45, {0.8f, 0.1f, 0.8f, 1});
        for (int row : {11, 12, 13, 14, 15, 16}) paint(row, 14, {0.5f, 0.3f, 0.1f, 1});
        return sheet;
    }
    // The cell of the crowd sheet at a row, facing down.
    static engine::Image crowd_cell(int row) {
        engine::Image cell(32, 32);
        cell.blit_rect(crowd_sheet(), {2 * 32, row * 32, 32, 32}, {0, 0});
        return cell;
    }
    // What a character's frame draws now, read as the draw reads it.
    static engine::Image drawn(const std::shared_ptr<engine::SpriteFrames>& frames, const std::string& name, int i) {
        const engine::TextureRef frame = frames->get_frame_texture(name, i);
        EXPECT_EQ(frame->get_size(), engine::Vector2(32, 32)) << name;
        return frame->get_image();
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
        ASSERT_TRUE(testfixture::poll_within([&] { return outfits.poll_sheets(-1); })) << "the outfit sheets did not come in";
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

// A crowd of 200 in two outfits of one sheet file starts an attack in the same frame: each
// frame draws the facing's idle frame until the catalog's frame step has placed the attack, once
// for all of them, from the sheet decoded again on a loader thread, and the right cells after;
// the sheet is let go once nothing asked of it waits. A run stands in with the walk.
TEST_F(OutfitDBTest, ACrowdsFirstAttackIsPlacedOnceAndDrawsTheIdleFrameUntilThen) {
    outfits.apply_catalog(Value::parse(R"([{"id": "Crowd_Male", "sprite": "crowd.png"}, {"id": "Crowd_Female", "sprite": "crowd.png"}])"));
    collect_sheets();
    std::vector<std::pair<std::string, std::string>> placed;
    outfits.group_placed.connect([&](const std::string& path, const std::string& group) { placed.emplace_back(path, group); });
    std::vector<std::shared_ptr<engine::SpriteFrames>> crowd;
    for (int c = 0; c < 200; ++c) crowd.push_back(outfits.frames_for(c % 2 ? "Crowd_Female" : "Crowd_Male"));
    ASSERT_NE(crowd.front(), nullptr);
    EXPECT_EQ(drawn(crowd[0], "idle_down", 0), crowd_cell(0));
    const engine::Texture* page = crowd[0]->get_frame_texture("idle_down", 0)->get_source();
    ASSERT_NE(page, nullptr);
    const std::uint64_t version = page->get_version();
    for (const auto& frames : crowd) {
        EXPECT_EQ(drawn(frames, "attack_down", 0), crowd_cell(0));  // asked for: the idle frame meanwhile
        EXPECT_EQ(drawn(frames, "attack_down", 1), crowd_cell(0));
    }
    EXPECT_EQ(drawn(crowd[1], "run_down", 2), drawn(crowd[1], "walk_down", 2));
    EXPECT_TRUE(placed.empty());  // using a frame never places it, nor changes a page mid-draw
    EXPECT_EQ(page->get_version(), version);
    collect_sheets();
    EXPECT_EQ(placed, (std::vector<std::pair<std::string, std::string>>{{"assets/outfits/crowd.png", "attack"},
                                                                         {"assets/outfits/crowd.png", "run"}}));
    for (const auto& frames : crowd) {
        EXPECT_EQ(drawn(frames, "attack_down", 0), crowd_cell(6));
        EXPECT_EQ(drawn(frames, "attack_down", 2), crowd_cell(7));
    }
    EXPECT_EQ(drawn(crowd[1], "run_down", 2), crowd_cell(12));  // the idle frame leads every stepping kind
    EXPECT_EQ(drawn(crowd[0], "cast_down", 0), crowd_cell(0));  // not played before: asked for now
    collect_sheets();
    EXPECT_EQ(placed.size(), 3u);
    EXPECT_EQ(drawn(crowd[0], "cast_down", 3), crowd_cell(48));
    const std::weak_ptr<engine::Texture> decoded = outfits.get_sheet("Crowd_Male");
    EXPECT_TRUE(decoded.expired());  // nothing waits: nothing holds the sheet
}

// However many groups are asked for at once, no frame step spends past the budget placing
// them (each placing here costs 1.2 ms of the manual clock), one is placed a frame at least,
// and every one is placed once in the end.
TEST_F(OutfitDBTest, NoFrameStepSpendsPastTheBudgetPlacingAskedGroups) {
    outfits.apply_catalog(Value::parse(R"([{"id": "Crowd_Male", "sprite": "crowd.png"}, {"id": "Knight_Male"}])"));
    collect_sheets();
    constexpr std::uint64_t COST_US = 1200;
    int placed = 0;
    outfits.group_placed.connect([&](const std::string&, const std::string&) {
        ++placed;
        engine::Clock::advance_usec(COST_US);
    });
    int asked = 0;
    for (const char* id : {"Crowd_Male", "Knight_Male"}) {
        const auto frames = outfits.frames_for(id);
        for (const OutfitDB::AnimationKind& kind : OutfitDB::ANIMATION_KINDS) {
            if (OutfitDB::placed_later(std::string(kind.kind) + "_down").empty()) continue;
            (void)frames->get_frame_texture(std::string(kind.kind) + "_down", 0)->get_size();
            ++asked;
        }
    }
    ASSERT_EQ(asked, 20);
    int frames_placing = 0;
    for (int frame = 0; frame < 5000 && placed < asked; ++frame) {
        const int before = placed;
        const std::uint64_t start = engine::Clock::ticks_usec();
        outfits.poll_sheets(OutfitDB::SHEET_BUDGET_US);
        const std::uint64_t spent = engine::Clock::ticks_usec() - start;
        EXPECT_LE(spent, static_cast<std::uint64_t>(OutfitDB::SHEET_BUDGET_US)) << "frame " << frame;
        if (placed > before) ++frames_placing;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(placed, asked);
    EXPECT_GE(frames_placing, asked / 2);  // two of 1.2 ms fit a 3 ms budget, a third does not
    EXPECT_TRUE(outfits.poll_sheets(OutfitDB::SHEET_BUDGET_US));
}

// A sheet whose file is cut short after it first arrived: the animation asked of it says so once,
// in a clear warning with its path, keeps drawing the idle frame, and nothing waits for it after.
TEST_F(OutfitDBTest, ASheetCutShortBeforeItsAnimationIsPlacedWarnsAndKeepsTheIdleFrame) {
    const std::filesystem::path file = engine::Paths::data_root() / "assets/outfits/fragile.png";
    looks->write_picture("assets/outfits/fragile.png", crowd_sheet());
    outfits.apply_catalog(Value::parse(R"([{"id": "Fragile", "sprite": "fragile.png"}])"));
    collect_sheets();
    const auto frames = outfits.frames_for("Fragile");
    ASSERT_NE(frames, nullptr);
    std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
    EXPECT_EQ(drawn(frames, "attack_down", 0), crowd_cell(0));
    collect_sheets();
    EXPECT_EQ(warnings_with("asset_invalid path=assets/outfits/fragile.png reason=sheet_decode"), 1);
    EXPECT_EQ(drawn(frames, "attack_down", 0), crowd_cell(0));
    EXPECT_EQ(drawn(outfits.frames_for("Fragile"), "attack_down", 3), crowd_cell(0));
    EXPECT_TRUE(outfits.poll_sheets(-1));
    std::filesystem::remove(file);
}

}  // namespace
