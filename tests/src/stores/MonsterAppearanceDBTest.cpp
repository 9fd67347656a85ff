// Monster looks: the packaged animation set of a type with the catalog's
// speeds and tint, the anchor drop, and the sheets that cannot be tinted.
#include "engine/render/ShaderMaterial.h"
#include "src/stores/monster_appearance_db.h"
#include "tests/src/stores/looks_fixture.h"
#include "tests/src/stores/stores_test_kit.h"

namespace {

using engine::Value;
using game::MonsterAppearanceDB;

class MonsterAppearanceDBTest : public stores_test::StoresTest {
protected:
    static void SetUpTestSuite() {
        looks = std::make_unique<stores_test::LooksRoot>();
        looks->write_monster("wolf", "wolf.png", 64, 16, 19, 4, 9);
        looks->write_monster("rat", "vermin.png", 32, 8, 19);
        looks->write_monster("mouse", "vermin.png", 32, 8, 19);
        looks->write_monster("blob", "blob.png", 32, 9, 19);
    }
    static void TearDownTestSuite() { looks.reset(); }
    void SetUp() override {
        StoresTest::SetUp();
        looks->activate();
        booked = 0;
        monsters.note_frame_detail = [this](const std::string& kind, double) { booked += kind == "monster look"; };
    }
    static inline std::unique_ptr<stores_test::LooksRoot> looks;
    MonsterAppearanceDB monsters;
    int booked = 0;
};

TEST_F(MonsterAppearanceDBTest, SpeedsOfTheCatalogAndOfTheAnimationSet) {
    monsters.set_catalog(Value::parse(R"([{"id": "wolf", "idle_fps": 6, "attack_fps": 0}, {"id": "rat", "idle_fps": 0}])"));
    const auto wolf = monsters.sprite_frames("wolf");
    ASSERT_NE(wolf, nullptr);
    for (const char* dir : {"up", "right", "down", "left"}) {
        EXPECT_DOUBLE_EQ(wolf->get_animation_speed(std::string("idle_") + dir), 6.0);
        EXPECT_DOUBLE_EQ(wolf->get_animation_speed(std::string("attack_") + dir), 5.0);
    }
    EXPECT_DOUBLE_EQ(monsters.sprite_frames("rat")->get_animation_speed("idle_down"), 5.0);
    EXPECT_EQ(booked, 2);
    EXPECT_EQ(monsters.sprite_frames("wolf"), wolf);  // kept until the next catalog
    EXPECT_EQ(booked, 2);
}

TEST_F(MonsterAppearanceDBTest, OnlyValidColoursOnAMaskedSheetMakeAMaterial) {
    monsters.set_catalog(Value::parse(R"([
        {"id": "wolf", "colors": {"body": "#ff8800", "head": "red", "legs": "#f8", "feet": 7}},
        {"id": "rat", "colors": {"body": "#ff8800"}}, {"id": "mouse", "colors": {"body": "#00ff00"}},
        {"id": "blob", "colors": {"body": "green"}}])"));
    const auto colors = monsters.colors_of("wolf");
    ASSERT_EQ(colors.size(), 1u);
    EXPECT_EQ(colors.at("body"), (engine::Color::from_rgba8(255, 136, 0)));
    const auto material = monsters.material("wolf");  // a 16 x 19 sheet with every frame on its left half
    ASSERT_NE(material, nullptr);
    const engine::Color body = colors.at("body");
    EXPECT_EQ(std::get<engine::Vector3f>(material->get_shader_parameter("outfit_body")),
              (engine::Vector3f{body.r, body.g, body.b}));
    // A region without a valid colour is drawn as it is.
    EXPECT_EQ(std::get<engine::Vector3f>(material->get_shader_parameter("outfit_head")), (engine::Vector3f{1, 1, 1}));
    EXPECT_EQ(monsters.material("blob"), nullptr);  // no valid colour
    EXPECT_EQ(monsters.material("rat"), nullptr);   // an 8-wide sheet has no mask half
    EXPECT_EQ(monsters.material("mouse"), nullptr);
    EXPECT_EQ(warnings_with("monster_sheet_without_mask"), 1);  // one per sheet, however many types use it
    EXPECT_TRUE(monsters.colors_of("nobody").empty());
}

TEST_F(MonsterAppearanceDBTest, TheAnchorDropIsTheEmptyMarginRightOfAndBelowIdleDown) {
    EXPECT_EQ(monsters.sprite_drop("wolf"), (engine::Vector2{0, 0}));  // never requested
    ASSERT_NE(monsters.sprite_frames("wolf"), nullptr);
    EXPECT_EQ(monsters.sprite_drop("wolf"), (engine::Vector2{4, 9}));
    ASSERT_NE(monsters.sprite_frames("blob"), nullptr);
    EXPECT_EQ(monsters.sprite_drop("blob"), (engine::Vector2{0, 0}));  // a 9 x 19 grid is none of the known ones
}

TEST_F(MonsterAppearanceDBTest, ATypeRequestedBeforeTheFirstCatalogIsLoadedAgainAfterIt) {
    const auto plain = monsters.sprite_frames("wolf");
    EXPECT_EQ(monsters.material("wolf"), nullptr);
    monsters.set_catalog(Value::parse(R"([{"id": "wolf", "idle_fps": 2, "colors": {"legs": "#123456"}}])"));
    EXPECT_EQ(monsters.sprite_drop("wolf"), (engine::Vector2{0, 0}));
    const auto dressed = monsters.sprite_frames("wolf");
    EXPECT_NE(dressed, plain);
    EXPECT_DOUBLE_EQ(dressed->get_animation_speed("idle_left"), 2.0);
    EXPECT_DOUBLE_EQ(plain->get_animation_speed("idle_left"), 5.0);  // monsters already drawn keep their look
    EXPECT_NE(monsters.material("wolf"), nullptr);
}

TEST_F(MonsterAppearanceDBTest, TypesWithoutAnAnimationSetWarnOnceAndAreNotLookedForAgain) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(monsters.sprite_frames("dragon"), nullptr);
        EXPECT_EQ(monsters.sprite_frames("../wolf"), nullptr);
    }
    EXPECT_EQ(warnings_with("asset_missing"), 2);
    EXPECT_EQ(warnings_with("monster=dragon asset=animation"), 1);
    EXPECT_EQ(booked, 2);
}

// Looks made ahead, one a call, are the ones monsters then get: no sheet is read twice, and a
// type without a set is tried once like any other.
TEST_F(MonsterAppearanceDBTest, LooksMadeAheadOneACallAreTheOnesMonstersGetWithoutReadingAgain) {
    monsters.set_catalog(Value::parse(R"([{"id": "wolf", "idle_fps": 6}, {"id": "dragon"}, {"id": "rat"}])"));
    int warmed = 0;
    while (monsters.warm_next_look()) {
        ++warmed;
        EXPECT_EQ(booked, warmed) << "one look a call";
        ASSERT_LE(warmed, 3);
    }
    EXPECT_EQ(warmed, 3);
    const auto wolf = monsters.sprite_frames("wolf");
    ASSERT_NE(wolf, nullptr);
    EXPECT_DOUBLE_EQ(wolf->get_animation_speed("idle_down"), 6.0);
    EXPECT_NE(monsters.sprite_frames("rat"), nullptr);
    EXPECT_EQ(monsters.sprite_frames("dragon"), nullptr);
    EXPECT_EQ(booked, 3) << "nothing read again";
    EXPECT_EQ(warnings_with("monster=dragon asset=animation"), 1);
    EXPECT_FALSE(monsters.warm_next_look());
}

}  // namespace
